// "Genel Toplam Raporu": the reservations of a period by their event date with their totals, of
// one status or of every status.
#pragma once

#include "ListQueryWindow.h"

class TFrm_Toplamlar : public ListQueryWindow {
    Q_OBJECT
public:
    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, const OpenEditor& openEditor, QWidget* parent);

    TFrm_Toplamlar(TFrm_DataModule& dm, OpenEditor openEditor, QWidget* parent = nullptr);

protected:
    void query() override;
    QVariant reservationKey() override;
};
