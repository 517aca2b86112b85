// One editor for the catalogues and the lists like them: an in-place list, add, delete, "&Kaydet"
// and "&Vazgeç", a memo beside the list where the rows carry a text, and the window's own commands.
#pragma once

#include <functional>
#include <optional>

#include "CatalogueUse.h"
#include "DatasetModel.h"

#include "DecidingDialog.h"

class CatalogueEditor;
class DataGrid;
class QPlainTextEdit;
class TFrm_DataModule;
namespace db {
class Transaction;
}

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

    // The rules that end the editor's work: "&Kaydet" stores and commits, "&Vazgeç" drops and rolls
    // back (told whether the caller keeps using the dataset, which then shows the database again).
    std::function<void()> save;
    std::function<void(bool callerKeepsIt)> giveUp;
    // The transaction the dataset writes in while the editor is open, given back to the data
    // module's Transaction on closing; null leaves the dataset's own.
    db::Transaction* updates = nullptr;
    bool savingCloses = true;   // false: "&Kaydet" stores and the window stays open
    bool openedAtOnce = false;  // the dataset opened as the editor is made, and left open for the caller
    bool heading = true;        // the caption strip on top
    QSize size;                 // empty: 560×460, 860×460 with a memo
    int memoShare = 1;          // the memo's share of the width, beside the list's 2
    bool centredOnMainWindow = false;  // rather than on the window that opened it

    // Commands of the window's own, in the row of "&Kaydet": before it, or after "&Vazgeç".
    struct Command {
        QString caption;
        std::function<void(CatalogueEditor&)> run;  // runs its own work through the error display
        bool afterGiveUp = false;
    };
    QList<Command> commands;
};

// A catalogue's configuration with the catalogue rules: written in TR_KATALOG, a transaction of
// its own, saved and given up there.
CatalogueConfig withCatalogueRules(CatalogueConfig config, TFrm_DataModule& dm);

class CatalogueEditor : public DecidingDialog {
    Q_OBJECT
public:
    // `Tablo_Ac` 1 opens the dataset at show and closes it at close; 0 leaves it as the caller
    // had it.
    CatalogueEditor(const CatalogueConfig& config, int Tablo_Ac, TFrm_DataModule& dm, QWidget* parent);
    ~CatalogueEditor() override;

    void Ekle();
    void Sil();
    void Kaydet();
    void Vazgec() override;
    // Ends the window with a decision taken, as "&Kaydet" or "&Vazgeç" would after their rule.
    void end(int result) { finish(result); }

    DataGrid* list() const { return list_; }
    QPlainTextEdit* memo() const { return memo_; }
    Dataset& dataset() const { return *config_.dataset; }

protected:
    void showEvent(QShowEvent* event) override;
    // A command reached by its mnemonic leaves the focus in the field being typed into; the
    // binding takes the text over when the field loses the focus, so let it go first, or the
    // text would follow the row the command moves to (or outlive a "&Vazgeç").
    void endTyping();

private:
    void finish(int result);

    CatalogueConfig config_;
    int Tablo_Ac_;
    TFrm_DataModule& dm_;
    DataGrid* list_;
    QPlainTextEdit* memo_ = nullptr;
    bool finished_ = false;
    bool opened_ = false;
};
