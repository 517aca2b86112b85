// General settings: the last reservation and contract numbers, the reminder days, and whether
// the main window switches Caps Lock on (this computer's setting, kept in its settings file).
#pragma once

#include "DecidingDialog.h"

class PropertyGrid;
class QCheckBox;
class TFrm_DataModule;

class TFrm_Tanimlar : public DecidingDialog {
    Q_OBJECT
public:
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent = nullptr);

    void Kaydet();
    void Vazgec() override;
    PropertyGrid* properties() const { return properties_; }
    QCheckBox* capsLock() const { return capsLock_; }

private:
    TFrm_DataModule& dm_;
    PropertyGrid* properties_;
    QCheckBox* capsLock_;
};
