/*
 * Sets up the expense search list on the shared search-list window. The search fields cover a date
 * range, document number, description and type, and the result columns show the type by name. A
 * query passes the search fields to expenses::Sorgula, which fills the results. After a save in
 * the editor opened from the list, the list is queried again with the saved key. The constructor
 * opens the expense types table, which both the type column and the type search field read, and
 * closing() closes it again.
 */
#include "Frm_Gider_Liste.h"

#include "DataGrid.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "Expenses.h"
#include "Frm_Gider.h"

namespace {

using E = PropertyGrid::Editor;
using Kind = GridColumn::Kind;

// Captions are decoded as UTF-8 for their Turkish letters; field names are plain ASCII and are
// read as Latin-1.
GridColumn column(const char* field, const char* caption, Kind kind = Kind::Text)
{
    return {QLatin1String(field), QString::fromUtf8(caption), kind};
}

// The type's name for the ID an expense holds; empty for a type that is gone.
QString typeName(Dataset& types, const QVariant& id)
{
    // A closed types table, a null ID or an invalid ID gives an empty name without scanning.
    if (!types.isOpen() || id.isNull() || !id.isValid())
        return {};
    const int key = types.fieldIndex(QStringLiteral("ID")), name = types.fieldIndex(QStringLiteral("GIDER_TURU"));
    // Each call scans the table row by row. IDs are compared as 64-bit integers, so an ID of 7
    // held as text or as a number matches the type row whose ID is 7.
    for (int row = 0; row < types.recordCount(); ++row)
        if (types.value(row, key).toLongLong() == id.toLongLong())
            return types.value(row, name).toString();
    return {};
}

SearchListWindow::Config config(TFrm_DataModule& dm)
{
    SearchListWindow::Config c;
    c.objectName = QStringLiteral("Frm_Gider_Liste");
    c.caption = QStringLiteral("Gider Listesi");
    c.heading = QStringLiteral("GİDER LİSTESİ");
    // The type search field's lookup points at the same types table that the type column reads its
    // names from.
    c.fields = {{QStringLiteral("ftarih"), QStringLiteral("date"), QStringLiteral("Tarih"), E::Date},
                {QStringLiteral("etarih"), QStringLiteral("date"), QString(), E::Date, nullptr, {},
                 QStringLiteral("Tarih (bitiş)")},
                {QStringLiteral("evrakno"), QStringLiteral("varchar(100)"), QStringLiteral("Evrak No"), E::Text},
                {QStringLiteral("aciklama"), QStringLiteral("varchar(200)"), QStringLiteral("Açıklama"), E::Text},
                {QStringLiteral("giderturu"), QStringLiteral("integer"), QStringLiteral("Gider Türü"), E::Lookup,
                 &dm.Tbl_Gider_Turu, QStringLiteral("GIDER_TURU")}};
    GridColumn type = column("GIDER_TURU", "Gider Türü");
    // The lambda keeps a reference to the data module's types table, so each cell's name is looked
    // up in that table's rows at the time the cell is drawn.
    type.text = [&types = dm.Tbl_Gider_Turu](const QVariant& id) { return typeName(types, id); };
    c.columns = {column("TARIH", "Tarih", Kind::Date), column("EVRAK_NO", "Evrak No"), type,
                 column("ACIKLAMA", "Açıklama"), column("MIKTAR", "Miktar", Kind::Amount),
                 column("BIRIM_FIYAT", "Birim Fiyat", Kind::Amount), column("TUTAR", "Tutar", Kind::Amount)};
    c.records = expenses::recordSet(dm);
    return c;
}

}  // namespace

void TFrm_Gider_Liste::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Gider_Liste w(dm, parent);
    w.exec();
}

TFrm_Gider_Liste::TFrm_Gider_Liste(TFrm_DataModule& dm, QWidget* parent) : SearchListWindow(config(dm), parent), dm_(dm)
{
    dm.Tbl_Gider_Turu.open();
}

TFrm_Gider_Liste::~TFrm_Gider_Liste() { finish(); }

void TFrm_Gider_Liste::query(Dataset& search)
{
    expenses::Sorgula(results(), {search.field(QStringLiteral("ftarih")).toDate(),
                                  search.field(QStringLiteral("etarih")).toDate(),
                                  search.field(QStringLiteral("evrakno")).toString(),
                                  search.field(QStringLiteral("aciklama")).toString(),
                                  search.field(QStringLiteral("giderturu"))});
}

void TFrm_Gider_Liste::openEditor()
{
    TFrm_Gider editor(dm_, this);
    // The list is queried again with the key the editor reports after a save.
    editor.setAfterSave([this](const QVariant& key) { requery(key); });
    editor.exec();
}

void TFrm_Gider_Liste::ExcelAktar() { Excel_Aktar(this, *grid()); }

// Pairs with the open() in the constructor.
void TFrm_Gider_Liste::closing() { dm_.Tbl_Gider_Turu.close(); }
