// "Gider Listesi": the expenses found by date, document number, description and type.
#pragma once

#include "SearchListWindow.h"

class TFrm_DataModule;

class TFrm_Gider_Liste : public SearchListWindow {
    Q_OBJECT
public:
    // Creates the list, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Gider_Liste(TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Gider_Liste() override;

    void ExcelAktar() override;

protected:
    void query(Dataset& search) override;
    void openEditor() override;
    void closing() override;

private:
    TFrm_DataModule& dm_;
};
