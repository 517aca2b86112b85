// The contract templates: named clause texts kept in Transaction1, apart from the reservation,
// and copied into the clauses of the reservation being edited. The shared catalogue editor, with
// the template rules and two commands of its own.
#pragma once

#include "CatalogueEditor.h"

class TFrm_Sozlesme : public CatalogueEditor {
    Q_OBJECT
public:
    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    TFrm_Sozlesme(TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Commands, as their buttons run them; "Şablon &Ekle", "Şablon &Sil", "&Kaydet" (stores, the
    // window stays open) and "&Vazgeç" are the editor's.
    void Aktar();  // "<< Sözleşmeye Aktar": copies, stores and closes
    void Kapat();  // "Ka&pat": closes; unsaved work only after asking

    QPlainTextEdit* clauses() const { return memo(); }

private:
    TFrm_DataModule& dm_;
};
