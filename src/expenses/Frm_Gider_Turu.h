// "Gider Türü": the expense types, edited in the shared catalogue editor.
#pragma once

#include "CatalogueEditor.h"

class TFrm_Gider_Turu : public CatalogueEditor {
    Q_OBJECT
public:
    // Creates the editor, shows it modally and returns when it has closed. Opened from the expense
    // editor, whose drop-down keeps the types open: the editor neither opens nor closes them.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    // `Tablo_Ac` 1: the editor opens the types and closes them again.
    explicit TFrm_Gider_Turu(TFrm_DataModule& dm, int Tablo_Ac = 0, QWidget* parent = nullptr);
};
