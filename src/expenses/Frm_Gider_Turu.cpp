/*
 * Configures the expense-type catalogue: one editable name column, 300 wide, over the types table,
 * with add and delete commands. It is marked as used by expenses and passed through
 * withCatalogueRules before the shared catalogue editor takes it.
 */
#include "Frm_Gider_Turu.h"

#include "DataModules.h"

namespace {

CatalogueConfig config(TFrm_DataModule& dm)
{
    GridColumn name{QStringLiteral("GIDER_TURU"), QStringLiteral("Gider Türü"), GridColumn::Kind::Text,
                    GridColumn::Band::Middle, 300};
    name.editable = true;
    CatalogueConfig c{QStringLiteral("Frm_Gider_Turu"), QStringLiteral("Gider Türü"), &dm.Tbl_Gider_Turu, {name},
                      QStringLiteral("Gider Türü &Ekle"), QStringLiteral("Gider Türü &Sil"), {}, {}};
    c.usedBy = catalogueuse::Entry::ExpenseType;
    return withCatalogueRules(c, dm);
}

}  // namespace

void TFrm_Gider_Turu::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    // Tablo_Ac 0 leaves the types table open or closed as the caller left it.
    TFrm_Gider_Turu w(dm, 0, parent);
    w.exec();
}

TFrm_Gider_Turu::TFrm_Gider_Turu(TFrm_DataModule& dm, int Tablo_Ac, QWidget* parent)
    : CatalogueEditor(config(dm), Tablo_Ac, dm, parent)
{
}
