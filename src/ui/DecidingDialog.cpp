#include "DecidingDialog.h"

#include <QCloseEvent>
#include <QKeyEvent>

void EscapeKeepingDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

DecidingDialog::DecidingDialog(QWidget* parent) : EscapeKeepingDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

void DecidingDialog::decide(int result)
{
    decided_ = true;
    done(result);
}

void DecidingDialog::closeEvent(QCloseEvent* event)
{
    if (decided_) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    Vazgec();
}

// How QDialog and its callers end a dialog without accepting it; undecided, that is the user's
// "&Vazgeç".
void DecidingDialog::reject()
{
    if (decided_)
        QDialog::reject();
    else
        Vazgec();
}
