// The users window: users of the installation with their password and rights.
#pragma once

#include "ListFormWindow.h"

class TFrm_DataModule_Firma;

class TFrm_Kullanici : public ListFormWindow {
    Q_OBJECT
public:
    static void Ac(TFrm_DataModule_Firma& registry, QWidget* parent);

    explicit TFrm_Kullanici(TFrm_DataModule_Firma& registry, QWidget* parent = nullptr);
    ~TFrm_Kullanici() override;

    void KullaniciEkle();
    void KullaniciDegistir();
    void KullaniciSil();
    void Kaydet();
    void Vazgec() override;
    void Kapat() override;

private:
    bool save();
    void cancel();

    TFrm_DataModule_Firma& registry_;
};
