// "Kar/Zarar Raporu": income by reservation type beside expenses by expense type over one period;
// cancelled and retired reservations are never counted.
#pragma once

#include "QueryWindow.h"

class DataGrid;
class QLabel;

class TFrm_Gelir_Gider : public QueryWindow {
    Q_OBJECT
public:
    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Gelir_Gider(TFrm_DataModule& dm, QWidget* parent = nullptr);

    DataGrid* income() const { return income_; }
    DataGrid* expenses() const { return expenses_; }
    Dataset& expenseResults() { return Tbl_Rapor1; }
    QLabel* net() const { return net_; }  // income less expenses of the period

protected:
    void query() override;
    void release() override;

private:
    Dataset Tbl_Rapor1;
    DataGrid* income_ = nullptr;
    DataGrid* expenses_ = nullptr;
    QLabel* net_ = nullptr;
};
