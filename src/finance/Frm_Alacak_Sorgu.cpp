/*
 * Serves the three receivables lists with one window class. layoutOf chooses each list's window
 * name, title, period captions and columns. The constructor sets the list's scope and its initial
 * sort. Queries, and the reservation key of the current row, are passed to receivables functions
 * together with the chosen list, so this file holds only the layouts.
 */
#include "Frm_Alacak_Sorgu.h"

#include "Command.h"
#include "DataGrid.h"

using receivables::Liste;

namespace {

using Kind = GridColumn::Kind;
using Band = GridColumn::Band;
using querycolumns::column;
using querycolumns::summed;

// Every list counts its rows under the customer's name. The list the window orders by name sorts
// it as the engine did, on opening and on a click alike.
GridColumn customer(Liste liste)
{
    GridColumn c = querycolumns::counted(column("AD_UNVAN", "Adı/Ünvanı", Kind::Text, Band::Left, 200));
    // databaseOrder is true only when receivables::listOrder names this column's field; for
    // example, it is true for a list ordered by AD_UNVAN.
    c.databaseOrder = receivables::listOrder(liste) == c.field;
    return c;
}

ListQueryWindow::Layout layoutOf(Liste liste)
{
    // Tahsilat breaks out to the layout after the switch, so any Liste value not handled by a case
    // also gets the collections layout.
    switch (liste) {
    case Liste::Taksit:
        // The period captions read as due dates, and only the instalment amount at the right edge
        // is summed.
        return {"Frm_Odeme_Sorgu", "Taksit Sorgulama", {"Vade Tarihi (Başlangıç) :", "Vade Tarihi (Bitiş) :"},
                "Rezervasyon İncele", "Excel'e Aktar",
                {customer(liste), column("EVRAK_TIPI", "Evrak Tipi"), column("EVRAK_NO", "Evrak No"),
                 column("TELEFON", "Telefon"), column("GSM", "Gsm No"), column("REZERVASYON_NO", "Rez. No"),
                 column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
                 column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
                 column("TAHSILAT_TUTAR", "Tahsilat Tutarı", Kind::Amount),
                 column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount),
                 column("VADE_TARIHI", "Vade Tarihi", Kind::Date, Band::Right),
                 summed(column("TUTAR", "Taksit Tutar", Kind::Amount, Band::Right))}};
    case Liste::Bakiye:
        // This list is given no period captions, unlike the other two lists.
        return {"Frm_Bakiye_Sorgu", "Bakiyesi Olanlar", {}, "Rezervasyon İncele", "Excel'e Aktar",
                {customer(liste), column("TELEFON", "Telefon"), column("GSM", "Gsm No"),
                 column("REZERVASYON_NO", "Rez. No"), column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
                 column("BANKET", "Rezervasyon Türü"), column("NOTLAR", "Notlar", Kind::Memo),
                 column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
                 column("TAHSILAT_TUTAR", "Tahsilat Tutarı", Kind::Amount),
                 summed(column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount, Band::Right))}};
    case Liste::Tahsilat:
        break;
    }
    return {"Frm_Tahsilat_Sorgu", "Tahsilat Sorgulama", {"İşlem Tarihi (Başlangıç) :", "İşlem Tarihi (Bitiş) :"},
            "Rezervasyon İncele", "Excel'e Aktar",
            {customer(liste), column("TARIH", "İşlem Tarihi", Kind::Date), column("EVRAK_TIPI", "Evrak Tipi"),
             column("EVRAK_NO", "Evrak No"), column("VADE_TARIHI", "Evrak Vade Tarihi", Kind::Date),
             column("TELEFON", "Telefon"), column("GSM", "Gsm No"), column("REZERVASYON_NO", "Rez. No"),
             column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
             column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
             column("TAHSILAT_TUTAR", "Toplam Tahsilat ", Kind::Amount),
             column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount),
             summed(column("TUTAR", "Tahsilat Tutarı", Kind::Amount, Band::Right))}};
}

}  // namespace

void TFrm_Alacak_Sorgu::Ac(TFrm_DataModule& dm, Liste liste, const OpenEditor& openEditor, QWidget* parent)
{
    TFrm_Alacak_Sorgu w(dm, liste, openEditor, parent);
    w.exec();
}

TFrm_Alacak_Sorgu::TFrm_Alacak_Sorgu(TFrm_DataModule& dm, Liste liste, OpenEditor openEditor, QWidget* parent)
    : ListQueryWindow(dm, layoutOf(liste), std::move(openEditor), parent),
      liste_(liste)
{
    // Set before any query runs, including the one the constructor may start below.
    setScope(receivables::scopeOf(liste));
    // Sorted before the rows arrive: the rows are put in order once, as they come.
    if (const QString order = receivables::listOrder(liste); !order.isEmpty())
        grid()->sortByColumn(grid()->columnOf(order), Qt::AscendingOrder);
    // The list without a period shows the state at opening: it is read once, here.
    if (!period())
        ui::runCommand(this, [this] { query(); });
}

// The period choice is read again on every query, and the result fills the base window's
// Tbl_Rapor.
void TFrm_Alacak_Sorgu::query() { receivables::Sorgula(Tbl_Rapor, liste_, chosenPeriod()); }

// receivables reads the key from Tbl_Rapor's current row in the way that suits the chosen list, so
// opening a reservation works the same in all three layouts.
QVariant TFrm_Alacak_Sorgu::reservationKey() { return receivables::reservationKey(Tbl_Rapor, liste_); }
