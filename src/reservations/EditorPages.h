// The reservation editor's tab pages after "Notlar": the five line pages, collections and
// instalments, and the contract clauses. Each function adds its pages to the editor's tabs.
#pragma once

#include <QString>

class QTabWidget;
class TFrm_DataModule;
class TFrm_DataModule_Rapor;
class TFrm_Rezervasyon;

namespace editorpages {

// What the editor says when its reservation is gone (deleted by another workstation).
inline QString reservationGone()
{
    return QStringLiteral("Rezervasyon bulunamadı. Başka bir kullanıcı tarafından silinmiş olabilir.");
}

// "Menü Bilgiler", "Özel İstekler", "Servis ve Hizmetler", "Ekipman Bilgileri", "Özel Süslemeler".
void addLinePages(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor);
// "Tahsilatlar", "Taksitler".
void addPaymentPages(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor);
// "Sözleşme Yazdır".
void addContractPage(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor);

}  // namespace editorpages
