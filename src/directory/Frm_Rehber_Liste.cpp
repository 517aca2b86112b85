/*
 * A search list over the directory records: three search fields (name, bride, groom) feed
 * directory::Sorgula, which fills the results shown in five grid columns. Ac runs the window
 * modally. In picking mode an extra command moves the focused entry to the reservation and closes
 * the window. The editor opened from the list requeries it with the saved record's key.
 */
#include "Frm_Rehber_Liste.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "Frm_Rehber.h"
#include "MessageService.h"

#include <QPushButton>

namespace {

using Kind = GridColumn::Kind;

SearchListWindow::Config config(TFrm_DataModule& dm)
{
    SearchListWindow::Config c;
    c.objectName = QStringLiteral("Frm_Rehber_Liste");
    c.caption = QStringLiteral("Telefon Rehberi");
    c.heading = QStringLiteral("TELEFON REHBERİ");
    // These search field names differ from the record columns below (ADI, not AD_UNVANI); query
    // reads them back by these names.
    for (auto [field, caption] : {std::pair{"ADI", "Adı/Ünvanı"}, {"GELINADI", "Gelin Adı"}, {"DAMATADI", "Damat Adı"}})
        c.fields.append({QLatin1String(field), QStringLiteral("varchar(200)"), QString::fromUtf8(caption)});
    for (auto [field, caption] : {std::pair{"AD_UNVANI", "Adı/Ünvanı"}, {"DAMAT_ISIM", "Damat Adı"},
                                  {"GELIN_ISIM", "Gelin Adı"}, {"TELEFON", "Telefon No"}, {"GSM", "Gsm No"}})
        c.columns.append({QLatin1String(field), QString::fromUtf8(caption), Kind::Text});
    c.records = directory::recordSet(dm);
    return c;
}

}  // namespace

// The window lives on the stack, so exec blocks until it closes and the window is destroyed on
// return.
void TFrm_Rehber_Liste::Ac(RehberMod Rehber_Mod, TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Rehber_Liste w(Rehber_Mod, dm, parent);
    w.exec();
}

TFrm_Rehber_Liste::TFrm_Rehber_Liste(RehberMod Rehber_Mod, TFrm_DataModule& dm, QWidget* parent)
    : SearchListWindow(config(dm), parent), dm_(dm)
{
    // In every other mode transfer_ stays null, which makes RezervasyonaAktar return at once.
    if (Rehber_Mod == RehberMod::Picking) {
        transfer_ = addCommand(QStringLiteral("Rezervasyona Aktar"));
        transfer_->setMinimumHeight(44);
        ui::onCommand(transfer_, &QPushButton::clicked, this, [this] { RezervasyonaAktar(); });
    }
}

TFrm_Rehber_Liste::~TFrm_Rehber_Liste() { finish(); }

void TFrm_Rehber_Liste::query(Dataset& search)
{
    // Sorgula gets the values in this order: name, bride name, groom name.
    directory::Sorgula(results(), {search.field(QStringLiteral("ADI")).toString(),
                                   search.field(QStringLiteral("GELINADI")).toString(),
                                   search.field(QStringLiteral("DAMATADI")).toString()});
}

void TFrm_Rehber_Liste::openEditor()
{
    TFrm_Rehber editor(dm_, this);
    // Requerying with the saved key brings the saved record into the list after the editor closes.
    editor.setAfterSave([this](const QVariant& key) { requery(key); });
    editor.exec();
}

void TFrm_Rehber_Liste::ExcelAktar() { Excel_Aktar(this, *grid()); }

void TFrm_Rehber_Liste::RezervasyonaAktar()
{
    if (!transfer_)
        return;
    // The focused row of the list, whatever the user's sorting.
    if (const int row = grid()->currentSourceRow(); row >= 0 && results().isOpen())
        results().moveTo(row);
    // When the transfer fails, the window stays open and no message is shown; it closes only after
    // success.
    if (!directory::Rezervasyona_Aktar(dm_))
        return;
    ui::message(this, QStringLiteral("Bilgiler Rezervasyona Aktarıldı ."), QStringLiteral("Bilgi"),
                MessageService::Icon::Information);
    Kapat();
}
