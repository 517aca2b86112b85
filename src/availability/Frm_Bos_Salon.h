// The free hall search: halls without a live booking in a window of dates and times, and a new
// reservation started for the chosen one.
#pragma once

#include "Codes.h"
#include "QueryWindow.h"

#include <functional>

class DataGrid;

class TFrm_Bos_Salon : public QueryWindow {
    Q_OBJECT
public:
    // What the add button needs from its caller: whether the user may add a reservation, and
    // the reservation editor opened on the row the button prepared.
    struct Adding {
        std::function<bool()> allowed;
        std::function<void(QWidget* parent)> openEditor;
    };

    // Creates the window, shows it modally and returns when it has closed. Opened by the
    // reservation editor (`Cagiran`) it only shows the free halls.
    static void Ac(BosSalonCagiran Cagiran, TFrm_DataModule& dm, const Adding& adding, QWidget* parent);

    TFrm_Bos_Salon(BosSalonCagiran Cagiran, TFrm_DataModule& dm, Adding adding, QWidget* parent = nullptr);

    // Commands, as their buttons run them ("Sorgula" and "Kapat" are the query window's).
    void RezervasyonEkle();

    PropertyGrid* from() const { return period(); }
    PropertyGrid* to() const { return periodEnd(); }
    DataGrid* halls() const { return halls_; }
    QPushButton* addButton() const { return add_; }

protected:
    void query() override;
    query::Period openingPeriod() const override;
    bool queryOnOpening() const override { return false; }  // the list stays empty until "Sorgula"

private:
    Adding adding_;
    DataGrid* halls_ = nullptr;
    QPushButton* add_ = nullptr;
};
