/*
 * Shows the general-status report as nine read-only amount rows in a property grid bound to the
 * result dataset. The rows are built from kValues: each is named "vg_" plus its lower-cased field,
 * and each editor is styled by its entry. A query fills Tbl_Rapor for the chosen period and
 * status, and the bound rows show its fields.
 */
#include "Frm_Genel_Durum.h"

#include "PropertyGrid.h"
#include "Summaries.h"

#include <QVBoxLayout>

namespace {

struct Value {
    const char* caption;
    const char* field;
    const char* style;  // of the value's text
};

// The hall's fee plain, the lines in blue, then the three amounts a reader looks for first.
constexpr Value kValues[] = {
    {"Salon Tutar", "ST", ""},
    {"Menu Tutar", "MT", "color: #0000ff;"},
    {"Özel İstek Tutar", "OIT", "color: #0000ff;"},
    {"Servis Hizmet Tutar", "SHT", "color: #0000ff;"},
    {"Ekipman Tutar", "ET", "color: #0000ff;"},
    {"Özel Süsleme Tutar", "OST", "color: #0000ff;"},
    {"Toplam Tutar", "TT", "color: #008000; font-weight: bold;"},
    {"Tahsilat Tutar", "TAT", "color: #800000; font-weight: bold;"},
    {"Bakiye Tutar", "BT", "color: #000080; font-weight: bold;"},
};

}  // namespace

void TFrm_Genel_Durum::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Genel_Durum w(dm, parent);
    w.exec();
}

TFrm_Genel_Durum::TFrm_Genel_Durum(TFrm_DataModule& dm, QWidget* parent)
    : QueryWindow(dm, "Frm_Genel_Durum", "Genel Durum Raporu",
                  {"Rez. Tarihi (Başlangıç) :", "Rez. Tarihi (Bitiş) :", "Rezervasyon Durumu :"}, parent)
{
    values_ = new PropertyGrid(this);
    values_->setObjectName(QStringLiteral("degerler"));
    for (const Value& v : kValues) {
        // For example, the field "OIT" gives the row "vg_oit".
        const QString row = QStringLiteral("vg_") + QString::fromLatin1(v.field).toLower();
        values_->addRow(row, QString::fromUtf8(v.caption), QLatin1String(v.field), PropertyGrid::Editor::Amount);
        values_->setRowReadOnly(row, true);
        // An empty style, as the hall's fee has, leaves the editor's default look.
        values_->editor(row)->setStyleSheet(QLatin1String(v.style));
    }
    values_->setDataset(&Tbl_Rapor);
    setScope(summaries::scopeOf(summaries::Rapor::GenelDurum));
    body()->addWidget(values_);
    place(460, 370);
}

// Sums over no reservation are empty: the values show nothing rather than zero.
void TFrm_Genel_Durum::query()
{
    // The period and the status are read from the base window's filters on every query.
    summaries::Sorgula(Tbl_Rapor, summaries::Rapor::GenelDurum, {chosenPeriod(), chosenStatus()});
}
