// The receivables query windows "Taksit Sorgulama", "Bakiyesi Olanlar" and "Tahsilat Sorgulama":
// one list window configured per list.
#pragma once

#include "ListQueryWindow.h"
#include "Receivables.h"

class TFrm_Alacak_Sorgu : public ListQueryWindow {
    Q_OBJECT
public:
    // Creates the window of `liste`, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, receivables::Liste liste, const OpenEditor& openEditor, QWidget* parent);

    TFrm_Alacak_Sorgu(TFrm_DataModule& dm, receivables::Liste liste, OpenEditor openEditor,
                      QWidget* parent = nullptr);

    receivables::Liste liste() const { return liste_; }

protected:
    void query() override;
    QVariant reservationKey() override;

private:
    receivables::Liste liste_;
};
