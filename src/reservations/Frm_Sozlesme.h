// The contract templates: named clause texts kept in Transaction1, apart from the reservation,
// and copied into the clauses of the reservation being edited.
#pragma once

#include "DecidingDialog.h"

class DataGrid;
class QPlainTextEdit;
class TFrm_DataModule;

class TFrm_Sozlesme : public DecidingDialog {
    Q_OBJECT
public:
    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    TFrm_Sozlesme(TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Commands, as their buttons run them.
    void Ekle();           // "Şablon &Ekle"
    void Sil();            // "Şablon &Sil"
    void Kaydet();         // "&Kaydet": stores; the window stays open
    void Vazgec() override;  // "&Vazgeç"
    void Aktar();          // "<< Sözleşmeye Aktar": copies, stores and closes
    void Kapat();          // "Ka&pat": closes; unsaved work only after asking

    DataGrid* list() const { return list_; }
    QPlainTextEdit* clauses() const { return clauses_; }

private:
    void save();
    void endTyping();

    TFrm_DataModule& dm_;
    DataGrid* list_;
    QPlainTextEdit* clauses_;
};
