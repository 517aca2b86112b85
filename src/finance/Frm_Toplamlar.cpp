/*
 * Fills in the list window for the general totals report: its captions, its grid columns with a
 * row count under the name and a summed balance footer, and what fills Tbl_Rapor. ListQueryWindow
 * builds the window from listLayout(). Sorgula then calls query(), which hands the chosen period
 * and status to summaries::Sorgula, and reviewing a row reads its key through reservationKey().
 */
#include "Frm_Toplamlar.h"

#include "ReservationStatus.h"
#include "Summaries.h"

namespace {

using Kind = GridColumn::Kind;
using Band = GridColumn::Band;
using querycolumns::column;

ListQueryWindow::Layout listLayout()
{
    GridColumn status = column("REZERVASYON_ONAY", "Rezervasyon Durumu", Kind::Text, Band::Middle, 140);
    // The grid shows the stored status value as its word, not the raw value.
    status.text = [](const QVariant& v) { return status::word(v); };
    return {"Frm_Toplamlar",
            "Genel Toplam Raporu",
            {"Rez. Tarihi (Başlangıç) :", "Rez. Tarihi (Bitiş) :", "Rezervasyon Durumu :"},
            "Rezervasyon İncele",
            "Excel'e Aktar",
            {querycolumns::counted(column("AD_UNVAN", "Adı/Ünvanı", Kind::Text, Band::Left, 200)), status,
             column("TELEFON", "Telefon"), column("GSM", "Gsm No"), column("REZERVASYON_NO", "Rez. No"),
             column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
             column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
             column("TAHSILAT_TUTAR", "Tahsilat Tutarı", Kind::Amount),
             querycolumns::summed(column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount, Band::Right))}};
}

}  // namespace

void TFrm_Toplamlar::Ac(TFrm_DataModule& dm, const OpenEditor& openEditor, QWidget* parent)
{
    // The window lives on the stack, so it is destroyed once exec() returns after it closes.
    TFrm_Toplamlar w(dm, openEditor, parent);
    w.exec();
}

TFrm_Toplamlar::TFrm_Toplamlar(TFrm_DataModule& dm, OpenEditor openEditor, QWidget* parent)
    : ListQueryWindow(dm, listLayout(), std::move(openEditor), parent)
{
    setScope(summaries::scopeOf(summaries::Rapor::Toplamlar));
}

void TFrm_Toplamlar::query()
{
    summaries::Sorgula(Tbl_Rapor, summaries::Rapor::Toplamlar, {chosenPeriod(), chosenStatus()});
}

// RezervasyonIncele turns this key into an int to find the reservation before it opens the editor.
QVariant TFrm_Toplamlar::reservationKey() { return summaries::reservationKey(Tbl_Rapor); }
