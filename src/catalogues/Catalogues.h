// The nine catalogue editors: the shared editor, each with its caption, dataset, columns and buttons.
#pragma once

#include "CatalogueEditor.h"

namespace catalogue {
enum class Kind { Salon, SalonDuzeni, Banket, Zaman, Menu, OzelIstek, ServisHizmet, Ekipman, OzelSusleme };
CatalogueConfig config(Kind kind, TFrm_DataModule& dm);
int& mark(Kind kind);  // the editor's Tablo_Ac
// The "Tanımlar" menu's entries, in menu order.
QList<std::pair<QString, Kind>> menuEntries();
// Opens one editor modally, with its Tablo_Ac set to `tabloAc` first.
void Ac(Kind kind, int tabloAc, TFrm_DataModule& dm, QWidget* parent);
}  // namespace catalogue

// One editor kind: its own Tablo_Ac, kept for the whole run, and its configuration.
template <catalogue::Kind K>
class CatalogueWindow : public CatalogueEditor {
public:
    static inline int Tablo_Ac = 0;
    explicit CatalogueWindow(TFrm_DataModule& dm, QWidget* parent = nullptr)
        : CatalogueEditor(catalogue::config(K, dm), Tablo_Ac, dm, parent)
    {
    }
};
