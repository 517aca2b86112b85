/*
 * Sets up the shared catalogue editor for contract templates: one editable name column over
 * Tbl_Sozlesme_Sablon, with storing and giving up handed to the contract functions, plus two
 * commands of its own. Ac builds the window on the stack and runs it modally. Kapat and Aktar each
 * run inside ui::runCommand and call endTyping before they act. Both end the dialog as accepted.
 * Kapat ends it directly when no template is unsaved; otherwise it asks, and gives up through
 * Vazgec only on a yes.
 */
#include "Frm_Sozlesme.h"

#include "Command.h"
#include "DataModules.h"
#include "Definitions.h"
#include "MessageService.h"
#include "WindowChrome.h"

namespace {

CatalogueConfig config(TFrm_DataModule& dm)
{
    GridColumn name{QStringLiteral("SABLON_ADI"), QStringLiteral("Sözleşme Şablon Adı"), GridColumn::Kind::Text,
                    GridColumn::Band::Middle, 320};
    name.editable = true;
    CatalogueConfig c{QStringLiteral("Frm_Sozlesme"), QStringLiteral("Sözleşme Maddeleri (Şablon)"),
                      &dm.Tbl_Sozlesme_Sablon, {name}, QStringLiteral("Şablon &Ekle"), QStringLiteral("Şablon &Sil"),
                      QStringLiteral("SABLON"), QStringLiteral("SÖZLEŞME MADDELERİ :")};
    c.save = [&dm] { contract::saveTemplates(dm); };
    // The flag the editor passes is ignored: giving up always discards template changes the same
    // way.
    c.giveUp = [&dm](bool) { contract::giveUpTemplates(dm); };
    // Stores and stays: the user goes on with "<< Sözleşmeye Aktar" or another template.
    c.savingCloses = false;
    c.openedAtOnce = true;  // opened by the reservation editor; alone it still has to work
    c.heading = false;
    c.size = QSize(900, 520);
    c.memoShare = 3;
    // Centred on the main window, not on the reservation editor that opens it.
    c.centredOnMainWindow = true;
    // The cast holds because this config is built only by TFrm_Sozlesme's own constructor.
    c.commands = {{QStringLiteral("<< Sözleşmeye Aktar"), [](CatalogueEditor& w) { static_cast<TFrm_Sozlesme&>(w).Aktar(); }},
                  {QStringLiteral("Ka&pat"), [](CatalogueEditor& w) { static_cast<TFrm_Sozlesme&>(w).Kapat(); }, true}};
    return c;
}

}  // namespace

void TFrm_Sozlesme::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Sozlesme window(dm, parent);
    window.exec();
}

TFrm_Sozlesme::TFrm_Sozlesme(TFrm_DataModule& dm, QWidget* parent) : CatalogueEditor(config(dm), 0, dm, parent), dm_(dm) {}

void TFrm_Sozlesme::Kapat()
{
    ui::runCommand(this, [this] {
        endTyping();
        if (!contract::templatesUnsaved(dm_)) {
            end(QDialog::Accepted);
            return;
        }
        if (ui::question(this, QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"), QStringLiteral("Uyarı"),
                         MessageService::Icon::Warning))
            Vazgec();
    });
}

void TFrm_Sozlesme::Aktar()
{
    ui::runCommand(this, [this] {
        endTyping();
        contract::applyTemplate(dm_);
        end(QDialog::Accepted);
    });
}
