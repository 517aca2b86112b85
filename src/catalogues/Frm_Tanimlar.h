// General settings: the last reservation and contract numbers and the reminder days.
#pragma once

#include <QDialog>

class PropertyGrid;
class TFrm_DataModule;

class TFrm_Tanimlar : public QDialog {
    Q_OBJECT
public:
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Tanimlar(TFrm_DataModule& dm, QWidget* parent = nullptr);

    void Kaydet();
    void Vazgec();
    PropertyGrid* properties() const { return properties_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    TFrm_DataModule& dm_;
    PropertyGrid* properties_;
    bool finished_ = false;
};
