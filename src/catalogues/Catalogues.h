// The nine catalogue editors: the shared editor, each with its caption, dataset, columns and buttons.
#pragma once

#include "CatalogueEditor.h"

namespace catalogue {
enum class Kind { Salon, SalonDuzeni, Banket, Zaman, Menu, OzelIstek, ServisHizmet, Ekipman, OzelSusleme };
CatalogueConfig config(Kind kind, TFrm_DataModule& dm);
// The "Tanımlar" menu's entries, in menu order.
QList<std::pair<QString, Kind>> menuEntries();
// Opens one editor modally; `Tablo_Ac` 1 has it open the catalogue and close it again.
void Ac(Kind kind, int Tablo_Ac, TFrm_DataModule& dm, QWidget* parent);
}  // namespace catalogue

// One editor kind with its configuration.
template <catalogue::Kind K>
class CatalogueWindow : public CatalogueEditor {
public:
    explicit CatalogueWindow(TFrm_DataModule& dm, int Tablo_Ac = 0, QWidget* parent = nullptr)
        : CatalogueEditor(catalogue::config(K, dm), Tablo_Ac, dm, parent)
    {
    }
};

// The editors by the names the program knows them.
using TFrm_Salon_Tanim = CatalogueWindow<catalogue::Kind::Salon>;
using TFrm_Salon_Duzeni = CatalogueWindow<catalogue::Kind::SalonDuzeni>;
using TFrm_Banket_Tanim = CatalogueWindow<catalogue::Kind::Banket>;
using TFrm_Zaman_Tanim = CatalogueWindow<catalogue::Kind::Zaman>;
using TFrm_Menu_Tanim = CatalogueWindow<catalogue::Kind::Menu>;
using TFrm_Ozel_Istek = CatalogueWindow<catalogue::Kind::OzelIstek>;
using TFrm_Servis_Hizmet = CatalogueWindow<catalogue::Kind::ServisHizmet>;
using TFrm_Ekipman = CatalogueWindow<catalogue::Kind::Ekipman>;
using TFrm_Ozel_Susleme = CatalogueWindow<catalogue::Kind::OzelSusleme>;
