/*
 * Ends edits in three separate transactions: catalogues in TR_KATALOG, general numbers in TR_TANIM
 * and contract templates in Transaction1. Each is saved by storing pending rows and committing
 * with retaining, or given up by discarding them, rolling back with retaining and reading again.
 * Clause edits go into the reservation's own Transaction instead.
 */
#include "Definitions.h"

#include "DataModules.h"
#include "Failure.h"
#include "Settings.h"

namespace {

const QString kSozlesme = QStringLiteral("SOZLESME");

// A dataset counts as standing on a reservation only when it is open and on a row.
bool onReservation(Dataset& r) { return r.isOpen() && r.currentRow() >= 0; }

}  // namespace

namespace definitions {

void saveCatalogue(TFrm_DataModule& dm, Dataset& catalogue)
{
    catalogue.storePending();
    dm.TR_KATALOG.commitRetaining();
    dm.catalogueSaved(catalogue);
}

void giveUpCatalogue(TFrm_DataModule& dm, Dataset& catalogue, bool callerKeepsIt)
{
    catalogue.discardPending();
    dm.TR_KATALOG.rollbackRetaining();
    if (callerKeepsIt && catalogue.isOpen())
        catalogue.fullRefresh();
}

void saveGeneral(TFrm_DataModule& dm, bool capsLockOn)
{
    Dataset& t = dm.Tbl_Tanimlar;
    t.storePending();
    dm.TR_TANIM.commitRetaining();
    t.fullRefresh();
    KeyboardSettings keyboard;
    keyboard.capsLockOn = capsLockOn;
    // The settings file is written after the commit, so a write failure raises with the numbers
    // already saved.
    if (!keyboard.write())
        throw err::FileError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(settingsFile(QStringLiteral("Genel.ini"))));
}

void giveUpGeneral(TFrm_DataModule& dm)
{
    Dataset& t = dm.Tbl_Tanimlar;
    t.discardPending();
    dm.TR_TANIM.rollbackRetaining();
    t.fullRefresh();
}

}  // namespace definitions

namespace contract {

void saveTemplates(TFrm_DataModule& dm)
{
    Dataset& ds = dm.Tbl_Sozlesme_Sablon;
    ds.storePending();
    dm.Transaction1.commitRetaining();
    if (ds.isOpen() && ds.currentRow() >= 0)
        ds.refresh();
}

void giveUpTemplates(TFrm_DataModule& dm)
{
    Dataset& ds = dm.Tbl_Sozlesme_Sablon;
    ds.discardPending();
    dm.Transaction1.rollbackRetaining();
    if (ds.isOpen())
        ds.fullRefresh();
}

bool templatesUnsaved(TFrm_DataModule& dm)
{
    // Pending edits in the form, or writes in Transaction1 since it last ended, count as unsaved.
    return dm.Tbl_Sozlesme_Sablon.isEditing() || dm.Transaction1.writesSinceEnd() > 0;
}

void applyTemplate(TFrm_DataModule& dm)
{
    Dataset& templates = dm.Tbl_Sozlesme_Sablon;
    Dataset& r = dm.Tbl_Rezervasyon;
    // If either dataset is not on a row nothing is copied, yet the templates below are still
    // saved.
    if (onReservation(templates) && onReservation(r)) {
        db::Savepoint scope(dm.Transaction);
        r.edit();
        r.setField(kSozlesme, templates.field(QStringLiteral("SABLON")));
        r.post();
    }
    saveTemplates(dm);
}

void clearClauses(TFrm_DataModule& dm)
{
    Dataset& r = dm.Tbl_Rezervasyon;
    if (!onReservation(r))
        return;
    db::Savepoint scope(dm.Transaction);
    r.edit();
    r.setField(kSozlesme, QVariant());
    r.post();
}

}  // namespace contract
