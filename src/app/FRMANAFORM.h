// The main window: the program's home for the whole run.
#pragma once

#include <QMainWindow>
#include <array>

class QLabel;
class QTimer;
class TFrm_DataModule;
class TFrm_DataModule_Firma;

class TFRMANAFORM : public QMainWindow {
    Q_OBJECT
public:
    TFRMANAFORM(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, QWidget* parent = nullptr);

    QLabel* statusPanel(int index) const { return panels_.at(size_t(index)); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setUserPanels();
    void tick();

    TFrm_DataModule_Firma& registry_;
    TFrm_DataModule& company_;
    std::array<QLabel*, 8> panels_{};
    QTimer* clock_;
};
