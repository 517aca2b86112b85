// The free hall search: halls without a live booking in a window of dates and times, and a new
// reservation started for the chosen one.
#pragma once

#include "Codes.h"
#include "Dataset.h"

#include <QDialog>
#include <functional>

class DataGrid;
class PropertyGrid;
class QPushButton;
class TFrm_DataModule;

class TFrm_Bos_Salon : public QDialog {
    Q_OBJECT
public:
    // Opening mark, set by the caller just before opening and reset when the window closes.
    static inline BosSalonCagiran Cagiran = BosSalonCagiran::MainWindow;

    // What the add button needs from its caller: whether the user may add a reservation, and
    // the reservation editor opened on the row the button prepared.
    struct Adding {
        std::function<bool()> allowed;
        std::function<void(QWidget* parent)> openEditor;
    };

    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, const Adding& adding, QWidget* parent);

    TFrm_Bos_Salon(TFrm_DataModule& dm, Adding adding, QWidget* parent = nullptr);
    ~TFrm_Bos_Salon() override;

    // Commands, as their buttons run them.
    void Sorgula();
    void RezervasyonEkle();
    void Kapat();

    PropertyGrid* from() const { return from_; }
    PropertyGrid* to() const { return to_; }
    DataGrid* halls() const { return halls_; }
    QPushButton* addButton() const { return add_; }
    Dataset& parameters() { return Tbl_Sorgu; }
    Dataset& results() { return Tbl_Salon_Liste; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PropertyGrid* makeGrid(const QString& dateField, const QString& timeField);
    QList<QWidget*> fieldsInOrder() const;
    void storeParameters();
    void finish();

    TFrm_DataModule& dm_;
    Adding adding_;
    Dataset Tbl_Sorgu;
    Dataset Tbl_Salon_Liste;
    PropertyGrid* from_ = nullptr;
    PropertyGrid* to_ = nullptr;
    DataGrid* halls_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* query_ = nullptr;
    bool finished_ = false;
};
