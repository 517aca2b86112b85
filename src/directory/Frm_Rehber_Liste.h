// "Telefon Rehberi": the directory entries found by name, bride and groom; opened for a reservation
// it hands the chosen entry over to it.
#pragma once

#include "Directory.h"
#include "SearchListWindow.h"

class TFrm_DataModule;

class TFrm_Rehber_Liste : public SearchListWindow {
    Q_OBJECT
public:
    // Creates the list, shows it modally and returns when it has closed. Opened for the
    // reservation being edited (`Rehber_Mod` Picking) it offers "Rezervasyona Aktar".
    static void Ac(RehberMod Rehber_Mod, TFrm_DataModule& dm, QWidget* parent);

    TFrm_Rehber_Liste(RehberMod Rehber_Mod, TFrm_DataModule& dm, QWidget* parent = nullptr);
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

private:
    TFrm_DataModule& dm_;
    QPushButton* transfer_ = nullptr;
};
