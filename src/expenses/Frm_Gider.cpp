/*
 * Builds the single-expense editor on the shared record editor. A fixed row layout binds seven
 * fields of the expense record set, and the type row takes its choices from the expense types
 * table and carries a "..." button. Pressing that button opens the type editor modally. When it
 * closes, the types table is reopened or refreshed, so the drop-down offers what the type editor
 * left.
 */
#include "Frm_Gider.h"

#include "Command.h"
#include "DataModules.h"
#include "Expenses.h"
#include "Frm_Gider_Turu.h"

namespace {

// Each row ties a row name to a caption, a field of the expense record and an editor kind; the
// constructor's lookup and button calls refer to rows by these names.
RecordEditorWindow::Config config()
{
    using E = PropertyGrid::Editor;
    RecordEditorWindow::Config c;
    c.objectName = QStringLiteral("Frm_Gider");
    c.caption = QStringLiteral("Gider İşlemler");
    c.giveUpText = QStringLiteral("Vazgeç");
    c.firstRow = QStringLiteral("vg_gider_turu");
    c.rows = {{QStringLiteral("vg_gider_turu"), QStringLiteral("Gider Türü :"), QStringLiteral("GIDER_TURU"), E::Lookup},
              {QStringLiteral("vg_tarih"), QStringLiteral("Evrak Tarihi :"), QStringLiteral("TARIH"), E::Date},
              {QStringLiteral("vg_evrak_no"), QStringLiteral("Evrak No :"), QStringLiteral("EVRAK_NO"), E::Text},
              {QStringLiteral("vg_aciklama"), QStringLiteral("Açıklama :"), QStringLiteral("ACIKLAMA"), E::Text},
              {QStringLiteral("vg_miktar"), QStringLiteral("Miktar :"), QStringLiteral("MIKTAR"), E::Amount},
              {QStringLiteral("vg_birim_fiyat"), QStringLiteral("Birim Fiyat :"), QStringLiteral("BIRIM_FIYAT"), E::Amount},
              {QStringLiteral("vg_tutar"), QStringLiteral("İşlem Tutarı :"), QStringLiteral("TUTAR"), E::Amount}};
    c.notesField = QStringLiteral("NOTLAR");
    // The database may derive the amount from these: what it stored shows at once.
    c.postingRows = {QStringLiteral("vg_miktar"), QStringLiteral("vg_birim_fiyat")};
    return c;
}

}  // namespace

TFrm_Gider::TFrm_Gider(TFrm_DataModule& dm, QWidget* parent)
    : RecordEditorWindow(config(), expenses::recordSet(dm), parent), dm_(dm)
{
    form()->setLookup(QStringLiteral("vg_gider_turu"), dm.Tbl_Gider_Turu, QStringLiteral("GIDER_TURU"));
    form()->addRowButton(QStringLiteral("vg_gider_turu"), QStringLiteral("..."));
    // Every row button reports its row name, and only the type row's name is acted on, so a button
    // added to another row needs its own branch here.
    connect(form(), &PropertyGrid::buttonClicked, this, [this](const QString& row) {
        if (row == QLatin1String("vg_gider_turu"))
            turler();
    });
}

void TFrm_Gider::turler()
{
    TFrm_Gider_Turu::Ac(dm_, this);
    // Read again whatever the type editor kept or gave up, deleted types included.
    ui::runCommand(this, [this] {
        // An open table is refreshed in full, so types deleted in the editor drop out of the list;
        // a closed table is opened instead.
        if (dm_.Tbl_Gider_Turu.isOpen())
            dm_.Tbl_Gider_Turu.fullRefresh();
        else
            dm_.Tbl_Gider_Turu.open();
    });
}
