// General settings: the last reservation and contract numbers and the reminder days.
#pragma once

#include "DecidingDialog.h"

class PropertyGrid;
class TFrm_DataModule;

class TFrm_Tanimlar : public DecidingDialog {
    Q_OBJECT
public:
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent = nullptr);

    void Kaydet();
    void Vazgec() override;
    PropertyGrid* properties() const { return properties_; }

private:
    TFrm_DataModule& dm_;
    PropertyGrid* properties_;
};
