/*
 * Implements the message service. current() hands out an installed double or else one static box
 * service, and every box call passes through runBox, which builds a modal QMessageBox with Turkish
 * buttons over the owning window and reports the role of the clicked button. The file dialogs take
 * their owner from the same ownerOf lookup.
 */
#include "MessageService.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageService* installed = nullptr;

QMessageBox::Icon boxIcon(MessageService::Icon icon)
{
    switch (icon) {
    case MessageService::Icon::Information:
        return QMessageBox::Information;
    case MessageService::Icon::Warning:
        return QMessageBox::Warning;
    case MessageService::Icon::Error:
        return QMessageBox::Critical;
    case MessageService::Icon::Question:
        return QMessageBox::Question;
    case MessageService::Icon::None:
        break;
    }
    // None, and any value outside the enumeration, gives a box without an icon.
    return QMessageBox::NoIcon;
}

// A box always has a parent: the given window, else the window the user is working in.
QWidget* ownerOf(QWidget* parent)
{
    if (parent)
        return parent->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // This can still be nullptr when no window is active, and the box then has no parent.
    return QApplication::activeWindow();
}

int runBox(QWidget* parent, const QString& text, const QString& caption, MessageService::Icon icon, bool question,
           const QString& details = {})
{
    // NoButton at first, so that only the buttons added below, with their own captions, appear.
    QMessageBox box(boxIcon(icon), caption, text, QMessageBox::NoButton, ownerOf(parent));
    if (!details.isEmpty())
        box.setDetailedText(details);
    box.setAccessibleName(caption);
    box.setAccessibleDescription(text);
    if (question) {
        box.addButton(QStringLiteral("&Evet"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&Hayır"), QMessageBox::NoRole);
        // Escape and closing the box from its frame both count as a click on "Hayır".
        box.setEscapeButton(no);
    } else {
        // The single button's role is returned, but show ignores it.
        box.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    }
    box.exec();
    // With no clicked button the role is InvalidRole, which ask treats as No just like "Hayır".
    return box.buttonRole(box.clickedButton());
}

}  // namespace

MessageService& MessageService::current()
{
    // Built on first use and kept for the program's life; an installed service only shadows it and
    // does not replace it.
    static BoxMessageService boxes;
    return installed ? *installed : boxes;
}

void MessageService::install(MessageService* service) { installed = service; }

void BoxMessageService::show(QWidget* parent, const QString& text, const QString& caption, Icon icon)
{
    runBox(parent, text, caption, icon, false);
}

void BoxMessageService::showDetailed(QWidget* parent, const QString& text, const QString& details,
                                     const QString& caption, Icon icon)
{
    runBox(parent, text, caption, icon, false, details);
}

bool BoxMessageService::ask(QWidget* parent, const QString& text, const QString& caption, Icon icon)
{
    // True only for the YesRole button, "Evet".
    return runBox(parent, text, caption, icon, true) == QMessageBox::YesRole;
}

QString BoxMessageService::saveFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter)
{
    // No overwrite question: choosing an existing file means writing over it.
    return QFileDialog::getSaveFileName(ownerOf(parent), caption, folder, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

QString BoxMessageService::openFileName(QWidget* parent, const QString& caption, const QString& folder,
                                        const QString& filter)
{
    return QFileDialog::getOpenFileName(ownerOf(parent), caption, folder, filter);
}
