// A window of two pages over one dataset: a read-only list with its commands, and a record form
// with "Kaydet" and "Vazgeç"; "Kapat" below. Browsing and editing states switch the pages and
// enable the commands; the windows built on it supply what the commands do.
#pragma once

#include "DecidingDialog.h"

#include <functional>

class DataGrid;
class Dataset;
class PropertyGrid;
class QLabel;
class QPushButton;
class QTabWidget;

class ListFormWindow : public EscapeKeepingDialog {
    Q_OBJECT
public:
    ListFormWindow(const QString& caption, const QString& listPage, const QString& formPage, QWidget* parent);

    DataGrid* list() const { return list_; }
    PropertyGrid* form() const { return form_; }
    QTabWidget* pages() const { return pages_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* listCommand(const QString& text) const;
    bool isEditing() const { return editing_; }
    // The window system's close is a "Kapat", refused while "Kapat" is disabled (a row is being
    // edited: only "Vazgeç" gives it up). Escape never closes the window.
    virtual void Vazgec() = 0;
    virtual void Kapat() = 0;

protected:
    QPushButton* addListCommand(const QString& text);
    void setNotice(const QString& text);
    // Editing: the form page, form and "Kaydet"/"Vazgeç" enabled, "Kapat" disabled, focus on a row.
    void enterEditing(const QString& focusRow);
    // Browsing: back to the list, form and "Kaydet"/"Vazgeç" disabled, "Kapat" enabled.
    void enterBrowsing();
    // The end of "Kapat": a row still being edited is saved (Yes, through the window's own save
    // and its checks) or given up (No) after asking, then the window closes.
    void closeAfterAsking(Dataset& dataset, const std::function<bool()>& save, const std::function<void()>& cancel);
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool closing_ = false;  // set by Kapat when the window may really close

private:
    DataGrid* list_;
    PropertyGrid* form_;
    QTabWidget* pages_;
    QWidget* listButtons_;
    QLabel* notice_;
    QPushButton* save_;
    QPushButton* cancel_;
    QPushButton* close_;
    bool editing_ = false;
};
