/*
 * Builds a two-tab dialog over one dataset: the list tab holds a read-only DataGrid above a row of
 * command buttons, the form tab holds a PropertyGrid with a notice and Kaydet/Vazgeç, and Kapat
 * sits below both tabs. enterEditing and enterBrowsing switch the tab and the enabled states
 * together. Derived windows implement Vazgec and Kapat; closeAfterAsking sets closing_, and until
 * then closeEvent and reject turn every close request into Kapat.
 */
#include "ListFormWindow.h"

#include "DataGrid.h"
#include "Dataset.h"
#include "MessageService.h"
#include "PropertyGrid.h"
#include "WindowChrome.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

ListFormWindow::ListFormWindow(const QString& caption, const QString& listPage, const QString& formPage, QWidget* parent)
    : EscapeKeepingDialog(parent)
{
    setWindowTitle(caption);
    setAccessibleName(caption);
    pages_ = new QTabWidget(this);

    auto* listTab = new QWidget(pages_);
    list_ = new DataGrid(listTab);
    list_->setReadOnly(true);
    listButtons_ = new QWidget(listTab);
    auto* buttons = new QHBoxLayout(listButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The stretch is added first and stays last, so every command inserted before it is
    // left-aligned.
    buttons->addStretch();
    auto* listLayout = new QVBoxLayout(listTab);
    listLayout->addWidget(list_, 1);
    listLayout->addWidget(listButtons_);
    pages_->addTab(listTab, listPage);

    auto* formTab = new QWidget(pages_);
    form_ = new PropertyGrid(formTab);
    notice_ = new QLabel(formTab);
    notice_->setStyleSheet(QStringLiteral("color: #a00000;"));
    save_ = ui::commandButton(QStringLiteral("Kaydet"), formTab, 120);
    cancel_ = ui::commandButton(QStringLiteral("Vazgeç"), formTab, 120);
    auto* formButtons = new QHBoxLayout;
    formButtons->addWidget(notice_, 1);
    formButtons->addWidget(save_);
    formButtons->addWidget(cancel_);
    auto* formLayout = new QVBoxLayout(formTab);
    formLayout->addWidget(form_, 1);
    formLayout->addLayout(formButtons);
    pages_->addTab(formTab, formPage);

    close_ = ui::commandButton(QStringLiteral("Kapat"), this, 120);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close_);
    auto* root = new QVBoxLayout(this);
    root->addWidget(pages_, 1);
    root->addLayout(bottom);
    resize(620, 560);
    // Starts in browsing, so the form and Kaydet/Vazgeç begin disabled and Kapat enabled.
    enterBrowsing();
}

QPushButton* ListFormWindow::addListCommand(const QString& text)
{
    auto* b = ui::commandButton(text, listButtons_, 120);
    auto* layout = static_cast<QHBoxLayout*>(listButtons_->layout());
    // Inserting at count() - 1 places each new button before the trailing stretch and after the
    // earlier ones: with two commands the layout is first, second, stretch.
    layout->insertWidget(layout->count() - 1, b);
    return b;
}

QPushButton* ListFormWindow::listCommand(const QString& text) const
{
    // Compares the exact caption, including any '&' mnemonic; the first match wins, and nullptr
    // comes back when none matches.
    for (QPushButton* b : listButtons_->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

void ListFormWindow::setNotice(const QString& text) { notice_->setText(text); }

void ListFormWindow::enterEditing(const QString& focusRow)
{
    editing_ = true;
    pages_->setCurrentIndex(1);
    form_->setEnabled(true);
    save_->setEnabled(true);
    cancel_->setEnabled(true);
    close_->setEnabled(false);
    // Focus is set last, after the form has been enabled, because a disabled widget cannot take
    // the focus.
    form_->focusRow(focusRow);
}

void ListFormWindow::enterBrowsing()
{
    editing_ = false;
    form_->setEnabled(false);
    save_->setEnabled(false);
    cancel_->setEnabled(false);
    close_->setEnabled(true);
    pages_->setCurrentIndex(0);
    // The list takes the focus only after its page is current again.
    list_->setFocus();
}

void ListFormWindow::closeAfterAsking(Dataset& dataset, const std::function<bool()>& save, const std::function<void()>& cancel)
{
    // Asks only while the dataset is being edited; otherwise the window closes at once.
    if (dataset.isEditing()) {
        const bool keep = ui::question(this, QStringLiteral("Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"),
                                       QStringLiteral("Onay"), MessageService::Icon::Information);
        // A save that its checks refuse returns false and leaves the window open and still
        // editing.
        if (keep && !save())
            return;
        if (!keep)
            cancel();
    }
    // Set before accept, so from here on closeEvent and reject take the ordinary dialog path
    // instead of going back to Kapat.
    closing_ = true;
    accept();
}

void ListFormWindow::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        QDialog::closeEvent(event);
        return;
    }
    // Any other close is refused here and turned into Kapat, which decides for itself whether to
    // close.
    event->ignore();
    // While a row is being edited only "Vazgeç" may give it up, never a click on the frame.
    if (close_->isEnabled())
        Kapat();
}

void ListFormWindow::reject()
{
    if (closing_) {
        QDialog::reject();
        return;
    }
    // A reject before closing_ is set goes through close(), so it meets the same rules as the
    // frame's close button.
    close();
}
