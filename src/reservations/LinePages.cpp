/*
 * Builds the reservation editor's five line tabs from one fixed table of settings, one LinePage
 * per lines::Kind, in the order the table lists them. Each setting gives the catalogue's columns
 * and the lines' columns, and LinePage itself adds the hidden ID and locks the name column. Before
 * a page adds or removes a line, it asks the editor whether writing is allowed.
 */
#include "EditorPages.h"

#include "Frm_Rezervasyon.h"
#include "LinePage.h"

#include <QTabWidget>

namespace editorpages {

namespace {

using Kind = GridColumn::Kind;

// Every column built here is editable and not filterable, so the settings list only the columns to
// show, without these flags.
GridColumn column(const char* field, const char* caption, Kind kind, int width)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption), kind};
    c.width = width;
    c.editable = true;
    c.filterable = false;
    return c;
}

// Widths by kind: names 135, amounts 85, counts 75.
GridColumn name(const char* field, const char* caption) { return column(field, caption, Kind::Text, 135); }
GridColumn amount(const char* field, const char* caption) { return column(field, caption, Kind::Amount, 85); }
GridColumn count(const char* field, const char* caption) { return column(field, caption, Kind::Count, 75); }

// A decoration's quantity may be a fraction (metres of ribbon), so it is not a count.
GridColumn quantity(const char* field, const char* caption)
{
    // Number with two decimals rather than Count, so a quantity such as 2.5 keeps its fraction.
    GridColumn c = column(field, caption, Kind::Number, 70);
    c.numberFormat = QStringLiteral(",0.00");
    return c;
}

GridColumn memo(const char* field, const char* caption) { return column(field, caption, Kind::Memo, 135); }

// Each entry in turn: tab caption, kind, catalogue name, catalogue columns, line columns (the
// first one is the catalogue name), and the cell a new line opens on. An empty last field, as for
// Özel İstekler and Ekipman, means a new line opens no editor.
QList<LinePageConfig> configs()
{
    return {
        {QStringLiteral("Menü Bilgiler"), lines::Kind::Menu, QStringLiteral("Menü"),
         {name("MENU", "Menü Adı"), amount("KISI_FIYAT", "Kişi Fiyat"), amount("FIX_FIYAT", "Fix Fiyat")},
         {name("MENU", "Menü Adı"), count("KISI_SAYISI", "Kişi Sayısı"), amount("BIRIM_FIYAT", "Birim Fiyat"),
          amount("TUTAR", "Tutar"), memo("ICINDEKILER", "İçerik")},
         QStringLiteral("KISI_SAYISI")},
        {QStringLiteral("Özel İstekler"), lines::Kind::OzelIstek, QStringLiteral("Özel İstek"),
         {name("OZEL_ISTEK", "Özel İstek"), amount("FIYAT", "Fiyat")},
         {name("OZEL_ISTEK", "Özel İstek"), amount("MIKTAR", "Miktar"), amount("TUTAR", "Tutar")},
         {}},
        {QStringLiteral("Servis ve Hizmetler"), lines::Kind::Servis, QStringLiteral("Servis/Hizmet"),
         {name("SERVIS_HIZMET", "Servis/Hizmet"), amount("UCRET_KISI", "Kişi Fiyat"), amount("UCRET_FIX", "Fix Fiyat")},
         {name("SERVIS_HIZMET", "Servis/Hizmet"), count("KISI_SAYISI", "Kişi Sayısı"),
          amount("BIRIM_FIYAT", "Birim Fiyat"), amount("TUTAR", "Tutar")},
         QStringLiteral("KISI_SAYISI")},
        {QStringLiteral("Ekipman Bilgileri"), lines::Kind::Ekipman, QStringLiteral("Ekipman"),
         {name("EKIPMAN", "Ekipman"), amount("FIYAT", "Fiyat")},
         {name("EKIPMAN", "Ekipman"), amount("MIKTAR", "Miktar"), amount("TUTAR", "Tutar")},
         {}},
        {QStringLiteral("Özel Süslemeler"), lines::Kind::Susleme, QStringLiteral("Özel Süsleme"),
         {name("SUSLEME", "Özel Süsleme"), amount("BIRIM_FIYAT", "Birim Fiyat"), amount("FIX_FIYAT", "Fix Fiyat")},
         {name("SUSLEME", "Özel Süsleme"), quantity("MIKTAR", "Miktar"), amount("BIRIM_FIYAT", "Birim Fiyat"),
          amount("TUTAR", "Tutar")},
         QStringLiteral("MIKTAR")},
    };
}

}  // namespace

void addLinePages(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor)
{
    for (const LinePageConfig& config : configs()) {
        auto* page = new LinePage(config, dm, pages);
        // The check dereferences editor each time, so the editor must live as long as its pages.
        page->setWriteCheck([editor] { return editor->mayWrite(); });
        pages->addTab(page, config.caption);
    }
}

}  // namespace editorpages
