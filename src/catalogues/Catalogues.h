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
