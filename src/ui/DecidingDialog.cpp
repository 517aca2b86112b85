#include "DecidingDialog.h"

#include <QCloseEvent>

DecidingDialog::DecidingDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {}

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

void DecidingDialog::reject()
{
    if (decided_)
        QDialog::reject();
    else
        Vazgec();
}
