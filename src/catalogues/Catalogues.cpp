/*
 * Describes the nine catalogue editors. described gives each kind its window name, caption,
 * dataset from the data module, columns and button texts. usedBy adds the entry whose use blocks
 * deletion, and config joins the two. mark maps each kind to the Tablo_Ac that CatalogueWindow
 * names for it; Ac sets that value and builds the editor on the same int, so the editor can read
 * it and reset it. menuEntries gives the menu order, which differs from the enum order.
 */
#include "Catalogues.h"

#include "DataModules.h"
#include "Formats.h"

namespace catalogue {

namespace {

// Every catalogue column is editable in place, sits in the middle band and is 120 wide unless a
// width is given.
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind, int width = 120)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption), kind, GridColumn::Band::Middle, width};
    c.editable = true;
    return c;
}

// Catalogue prices are shown as typed, unrounded: a menu at 12,50 a head must not read "13".
GridColumn price(const char* field, const char* caption)
{
    GridColumn c = column(field, caption, GridColumn::Kind::Number, 100);
    c.text = fmt::plain;
    return c;
}

constexpr auto Text = GridColumn::Kind::Text;
constexpr auto Amount = GridColumn::Kind::Amount;
constexpr auto Time = GridColumn::Kind::Time;

}  // namespace

namespace {

// Each brace list fills CatalogueConfig in field order: object name, caption, dataset, visible
// columns, add text, delete text, memo field and memo caption. usedBy stays empty here and is set
// by config.
CatalogueConfig described(Kind kind, TFrm_DataModule& dm)
{
    switch (kind) {
    case Kind::Salon:
        return {QStringLiteral("Frm_Salon_Tanim"), QStringLiteral("Salon Tanımları"), &dm.Tbl_Salon_Tanim,
                {column("SALON", "Salon Adı", Text, 240), column("FIYAT", "Salon Fiyat", Amount)},
                QStringLiteral("Salon &Ekle"), QStringLiteral("Salon &Sil"), {}, {}};
    case Kind::SalonDuzeni:
        return {QStringLiteral("Frm_Salon_Duzeni"), QStringLiteral("Salon  Düzeni Tanımları"), &dm.Tbl_Salon_Duzeni,
                {column("SALON_DUZENI", "Salon Düzeni", Text, 300)},
                QStringLiteral("Salon Düzeni &Ekle"), QStringLiteral("Salon Düzeni &Sil"), {}, {}};
    case Kind::Banket:
        return {QStringLiteral("Frm_Banket_Tanim"), QStringLiteral("Rezervasyon Türü Tanımları"), &dm.Tbl_Banket,
                {column("BANKET", "Rezervasyon Türü", Text, 300)},
                QStringLiteral("Rezervasyon Türü &Ekle"), QStringLiteral("Rezervasyon Türü &Sil"), {}, {}};
    case Kind::Zaman:
        return {QStringLiteral("Frm_Zaman_Tanim"), QStringLiteral("Zaman Tanımları"), &dm.Tbl_Zaman,
                {column("ZAMAN", "Zaman Adı", Text, 200), column("BASLAMA_SAAT", "Başlangıç Saati", Time),
                 column("BITIS_SAAT", "Bitiş Saati", Time)},
                QStringLiteral("Zaman &Ekle"), QStringLiteral("Zaman &Sil"), {}, {}};
    // Menu is the only kind with a memo: ICINDEKILER is shown beside the list under its caption,
    // which also makes the editor 860 wide instead of 560.
    case Kind::Menu:
        return {QStringLiteral("Frm_Menu_Tanim"), QStringLiteral("Menü Tanımları"), &dm.Tbl_Menu_Tanim,
                {column("MENU", "Menü Adı", Text, 200), price("KISI_FIYAT", "Kişi Fiyat"),
                 price("FIX_FIYAT", "Fix Fiyat")},
                QStringLiteral("Menü &Ekle"), QStringLiteral("Menü &Sil"), QStringLiteral("ICINDEKILER"),
                QStringLiteral("MENÜ İÇİNDEKİLER")};
    case Kind::OzelIstek:
        return {QStringLiteral("Frm_Ozel_Istek"), QStringLiteral("Özel Süsleme Tanımları"), &dm.Tbl_Ozel_Istek,
                {column("OZEL_ISTEK", "Özel İstek", Text, 240), column("FIYAT", "Fiyat", Amount)},
                QStringLiteral("Özel İstek &Ekle"), QStringLiteral("Özel İstek &Sil"), {}, {}};
    case Kind::ServisHizmet:
        return {QStringLiteral("Frm_Servis_Hizmet"), QStringLiteral("Servis/Hizmet Tanımları"), &dm.Tbl_Servis_Hizmet,
                {column("SERVIS_HIZMET", "Servis/Hizmet", Text, 220), price("UCRET_KISI", "Kişi Fiyat"),
                 price("UCRET_FIX", "Fix Fiyat")},
                QStringLiteral("Servis/Hizmet &Ekle"), QStringLiteral("Servis/Hizmet &Sil"), {}, {}};
    case Kind::Ekipman:
        return {QStringLiteral("Frm_Ekipman"), QStringLiteral("Ekipman Tanımları"), &dm.Tbl_Ekipman,
                {column("EKIPMAN", "Ekipman", Text, 240), column("FIYAT", "Fiyat", Amount)},
                QStringLiteral("Ekipman &Ekle"), QStringLiteral("Ekipman &Sil"), {}, {}};
    case Kind::OzelSusleme:
        return {QStringLiteral("Frm_Ozel_Susleme"), QStringLiteral("Özel Süsleme Tanımları"), &dm.Tbl_Ozel_Susleme,
                {column("SUSLEME", "Özel Süsleme", Text, 220), price("BIRIM_FIYAT", "Birim Fiyat"),
                 price("FIX_FIYAT", "Fix Fiyat")},
                QStringLiteral("Süsleme &Ekle"), QStringLiteral("Süsleme &Sil"), {}, {}};
    }
    return {};
}

// Only halls, hall layouts, reservation types and time slots get an entry, so only those four
// editors count uses before deleting.
std::optional<catalogueuse::Entry> usedBy(Kind kind)
{
    switch (kind) {
    case Kind::Salon: return catalogueuse::Entry::Hall;
    case Kind::SalonDuzeni: return catalogueuse::Entry::HallLayout;
    case Kind::Banket: return catalogueuse::Entry::ReservationType;
    case Kind::Zaman: return catalogueuse::Entry::TimeSlot;
    default: return std::nullopt;  // the lines copy what they take from these
    }
}

}  // namespace

CatalogueConfig config(Kind kind, TFrm_DataModule& dm)
{
    CatalogueConfig c = described(kind, dm);
    c.usedBy = usedBy(kind);
    return c;
}

// Each kind returns its own int, so the marks of the nine editors are kept apart. OzelSusleme
// leaves the switch and takes the final return, which also serves any value outside the enum.
int& mark(Kind kind)
{
    switch (kind) {
    case Kind::Salon: return CatalogueWindow<Kind::Salon>::Tablo_Ac;
    case Kind::SalonDuzeni: return CatalogueWindow<Kind::SalonDuzeni>::Tablo_Ac;
    case Kind::Banket: return CatalogueWindow<Kind::Banket>::Tablo_Ac;
    case Kind::Zaman: return CatalogueWindow<Kind::Zaman>::Tablo_Ac;
    case Kind::Menu: return CatalogueWindow<Kind::Menu>::Tablo_Ac;
    case Kind::OzelIstek: return CatalogueWindow<Kind::OzelIstek>::Tablo_Ac;
    case Kind::ServisHizmet: return CatalogueWindow<Kind::ServisHizmet>::Tablo_Ac;
    case Kind::Ekipman: return CatalogueWindow<Kind::Ekipman>::Tablo_Ac;
    case Kind::OzelSusleme: break;
    }
    return CatalogueWindow<Kind::OzelSusleme>::Tablo_Ac;
}

// Banket comes second, ahead of SalonDuzeni, unlike the enum; the pairs carry the text each menu
// entry shows.
QList<std::pair<QString, Kind>> menuEntries()
{
    return {{QStringLiteral("Salon"), Kind::Salon},           {QStringLiteral("Rezervasyon Türü"), Kind::Banket},
            {QStringLiteral("Zaman"), Kind::Zaman},           {QStringLiteral("Salon Düzeni"), Kind::SalonDuzeni},
            {QStringLiteral("Menü"), Kind::Menu},             {QStringLiteral("Özel İstek"), Kind::OzelIstek},
            {QStringLiteral("Servis/Hizmet"), Kind::ServisHizmet}, {QStringLiteral("Ekipman"), Kind::Ekipman},
            {QStringLiteral("Özel Süsleme"), Kind::OzelSusleme}};
}

// The mark is set first, and the editor holds a reference to the same int. For example,
// Ac(Kind::Menu, 1, ...) opens Tbl_Menu_Tanim when shown, closes it on close, and leaves the mark
// at 0 after exec returns.
void Ac(Kind kind, int tabloAc, TFrm_DataModule& dm, QWidget* parent)
{
    mark(kind) = tabloAc;
    CatalogueEditor editor(config(kind, dm), mark(kind), dm, parent);
    editor.exec();
}

}  // namespace catalogue
