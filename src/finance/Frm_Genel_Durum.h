// "Genel Durum Raporu": the sums of every amount of the reservations of a period by their event
// date, of one status or of every status, as nine labelled values.
#pragma once

#include "QueryWindow.h"

class TFrm_Genel_Durum : public QueryWindow {
    Q_OBJECT
public:
    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Genel_Durum(TFrm_DataModule& dm, QWidget* parent = nullptr);

    // The nine values, rows "vg_" + the result field ("vg_st" ... "vg_bt").
    PropertyGrid* values() const { return values_; }

protected:
    void query() override;

private:
    PropertyGrid* values_ = nullptr;
};
