// "Telefon Rehberi": the directory entries found by name, bride and groom; opened for a reservation
// it hands the chosen entry over to it.
#pragma once

#include "Directory.h"
#include "SearchListWindow.h"

class TFrm_DataModule;

class TFrm_Rehber_Liste : public SearchListWindow {
    Q_OBJECT
public:
    // Opening mark, set by the caller just before opening and reset to Normal on close.
    static inline RehberMod Rehber_Mod = RehberMod::Normal;

    // Creates the list, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Rehber_Liste(TFrm_DataModule& dm, QWidget* parent = nullptr);
    ~TFrm_Rehber_Liste() override;

    void ExcelAktar() override;
    // "Rezervasyona Aktar": the focused entry into the reservation being edited, then the list
    // closes. Nothing before a "Sorgula" or on an empty list.
    void RezervasyonaAktar();

    // Null unless opened for a reservation.
    QPushButton* transferButton() const { return transfer_; }

protected:
    void query(Dataset& search) override;
    void openEditor() override;
    void closing() override;

private:
    TFrm_DataModule& dm_;
    QPushButton* transfer_ = nullptr;
};
