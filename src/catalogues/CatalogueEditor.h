// One editor for the nine catalogues: an in-place list, add, delete, "&Kaydet" and "&Vazgeç".
#pragma once

#include <optional>

#include "CatalogueUse.h"
#include "DatasetModel.h"

#include "DecidingDialog.h"

class DataGrid;
class QPlainTextEdit;
class TFrm_DataModule;

struct CatalogueConfig {
    QString objectName;
    QString caption;
    Dataset* dataset = nullptr;
    QList<GridColumn> columns;  // the visible ones; the hidden ID is added
    QString addText;
    QString deleteText;
    QString memoField;          // a memo beside the list (the menu contents), or empty
    QString memoCaption;
    // Entries that bookings or expenses point at: one in use is not deleted.
    std::optional<catalogueuse::Entry> usedBy;
};

// The catalogue changes are written and then committed or undone in a transaction of their own,
// so an editor opened from the reservation editor never commits or rolls back the reservation's
// pending changes, and the catalogue is saved or cancelled on its own.
class CatalogueEditor : public DecidingDialog {
    Q_OBJECT
public:
    // `mark` is the editor's Tablo_Ac: 1 opens the dataset at show and closes it at close,
    // 0 leaves it as the caller had it; it is reset to 0 on close.
    CatalogueEditor(const CatalogueConfig& config, int& mark, TFrm_DataModule& dm, QWidget* parent);
    ~CatalogueEditor() override;

    void Ekle();
    void Sil();
    void Kaydet();
    void Vazgec() override;

    DataGrid* list() const { return list_; }
    QPlainTextEdit* memo() const { return memo_; }
    Dataset& dataset() const { return *config_.dataset; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void finish(int result);

    CatalogueConfig config_;
    int& mark_;
    TFrm_DataModule& dm_;
    DataGrid* list_;
    QPlainTextEdit* memo_ = nullptr;
    bool finished_ = false;
    bool opened_ = false;
};
