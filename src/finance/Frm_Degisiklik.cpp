/*
 * Shows change-log records in two windows that share one column set from changeview::columns. The
 * history dialog reads one reservation's changes once, in its constructor, through the query
 * transaction, into a read-only grid. The records window is a list query window with period, user
 * and text filters, reading through the same transaction. It can open the current row's
 * reservation and print the grid's shown rows as an HTML template previewed through the report
 * module. Each change cell decodes the stored change and shows its old and new values in the
 * program's formats.
 */
#include "Frm_Degisiklik.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "Formats.h"
#include "Frm_DataModule_Rapor.h"
#include "ReportPreview.h"
#include "ReservationStatus.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace changeview {

namespace {

// The approval column is checked before the value's type, so its codes become status words rather
// than numbers.
QString shown(const changelog::Change& c, const QVariant& v)
{
    if (v.isNull())
        return {};
    if (c.column == QLatin1String("REZERVASYON_ONAY"))
        return status::word(v);
    switch (v.typeId()) {
    case QMetaType::Double:
        // The formatted amount is trimmed so no padding sits beside the arrow.
        return fmt::amount(v).trimmed();
    case QMetaType::QDate:
        return fmt::date(v);
    case QMetaType::QTime:
        return fmt::time(v);
    default:
        return v.toString();
    }
}

}  // namespace

QString shownChange(const QVariant& degisim)
{
    const changelog::Change c = changelog::change(degisim);
    // A null side shows as nothing, and the whole text is trimmed: a value set from nothing to
    // 1237.5 reads "→ 1.237,50".
    return QStringLiteral("%1 → %2").arg(shown(c, c.before), shown(c, c.after)).trimmed();
}

// With withBooking, three right-band columns follow the shared seven. The history dialog passes
// false and the records list passes true.
QList<GridColumn> columns(bool withBooking)
{
    using querycolumns::column;
    using Kind = GridColumn::Kind;
    using Band = GridColumn::Band;
    GridColumn what = column("NE", "Ne", Kind::Text, Band::Middle, 220);
    // NE and DEGISIM cells show changelog's reading of the stored value rather than the value
    // itself.
    what.text = [](const QVariant& v) { return changelog::what(v); };
    GridColumn change = column("DEGISIM", "Eski → Yeni", Kind::Text, Band::Middle, 220);
    change.text = [](const QVariant& v) { return shownChange(v); };
    QList<GridColumn> out{querycolumns::counted(column("TARIH", "Tarih", Kind::Date, Band::Left, 90)),
                          column("SAAT", "Saat", Kind::Time, Band::Left, 60),
                          column("KULLANICI", "Kullanıcı", Kind::Text, Band::Middle, 110),
                          column("ISTASYON", "İş İstasyonu", Kind::Text, Band::Middle, 110),
                          column("ISLEM", "İşlem", Kind::Text, Band::Middle, 80),
                          what,
                          change};
    if (withBooking) {
        out << column("VT_KULLANICI", "Veri Tabanı Kullanıcısı", Kind::Text, Band::Middle, 110)
            << column("REZERVASYON_NO", "Rez. No", Kind::Text, Band::Right, 70)
            << column("AD_UNVAN", "Adı/Ünvanı", Kind::Text, Band::Right, 160);
    }
    return out;
}

}  // namespace changeview

void TFrm_Degisiklik_Gecmisi::Ac(TFrm_DataModule& dm, const QVariant& reservation, QWidget* parent)
{
    TFrm_Degisiklik_Gecmisi w(dm, reservation, parent);
    w.exec();
}

// Read through the query transaction: what the record holds is what was stored, not the editor's
// work in progress, which its "Vazgeç" may still give up.
TFrm_Degisiklik_Gecmisi::TFrm_Degisiklik_Gecmisi(TFrm_DataModule& dm, const QVariant& reservation, QWidget* parent)
    : QDialog(parent), Tbl_Degisiklik(dm.Database, dm.TR_SORGU, QStringLiteral("Tbl_Degisiklik"))
{
    setObjectName(QStringLiteral("Frm_Degisiklik_Gecmisi"));
    setWindowTitle(QStringLiteral("Değişiklik Geçmişi"));
    setAccessibleName(windowTitle());
    auto* v = new QVBoxLayout(this);
    grid_ = new DataGrid(this);
    grid_->setAccessibleName(windowTitle());
    // Built without the booking's number and customer, since every row belongs to the one
    // reservation.
    grid_->setDataset(Tbl_Degisiklik, changeview::columns(false));
    grid_->setReadOnly(true);
    v->addWidget(grid_);
    auto* h = new QHBoxLayout;
    h->addStretch();
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    close->setAccessibleName(close->text());
    // Without auto-default, Enter does not press this button.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    h->addWidget(close);
    v->addLayout(h);
    resize(980, 480);
    // Loaded once here; the dialog has no other read, so later changes appear only when it is
    // opened again.
    ui::runCommand(this, [&] { changelog::history(Tbl_Degisiklik, reservation); });
}

// The change dataset is closed when the dialog is destroyed.
TFrm_Degisiklik_Gecmisi::~TFrm_Degisiklik_Gecmisi() { Tbl_Degisiklik.close(); }

namespace {

ListQueryWindow::Layout changesLayout()
{
    return {"Frm_Degisiklik_Kayitlari", "Değişiklik Kayıtları", {"Tarih (Başlangıç) :", "Tarih (Bitiş) :"},
            "Rezervasyon İncele", "Excel'e Aktar", changeview::columns(true)};
}

}  // namespace

void TFrm_Degisiklik_Kayitlari::Ac(TFrm_DataModule& dm, const OpenEditor& openEditor, QWidget* parent)
{
    TFrm_Degisiklik_Kayitlari w(dm, openEditor, parent);
    w.exec();
}

TFrm_Degisiklik_Kayitlari::TFrm_Degisiklik_Kayitlari(TFrm_DataModule& dm, OpenEditor openEditor, QWidget* parent)
    : ListQueryWindow(dm, changesLayout(), std::move(openEditor), parent)
{
    // Stored changes only, as every workstation sees them.
    Tbl_Rapor.setReadTransaction(dm.TR_SORGU);
    auto* filters = new QWidget(this);
    auto* h = new QHBoxLayout(filters);
    h->setContentsMargins(0, 0, 0, 0);
    // Each filter gets a label that points to it as its buddy, and the label's caption becomes the
    // filter's accessible name; then both are added to the filter row.
    const auto caption = [&](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, filters);
        label->setBuddy(buddy);
        buddy->setAccessibleName(text);
        h->addWidget(label);
        h->addWidget(buddy);
    };
    user_ = new QComboBox(filters);
    user_->setObjectName(QStringLiteral("kullanici"));
    user_->setFocusPolicy(Qt::StrongFocus);  // no change on a wheel notch over it
    user_->addItem(QString());  // everyone
    // The user names come through the query transaction too. The empty first item stays selected,
    // so its empty text is what query() passes on.
    ui::runCommand(this, [&] { user_->addItems(changelog::users(dm.Database, dm.TR_SORGU)); });
    caption(QStringLiteral("Kullanıcı :"), user_);
    text_ = new QLineEdit(filters);
    text_->setObjectName(QStringLiteral("metin"));
    caption(QStringLiteral("Aranan :"), text_);
    h->addStretch();
    // Inserted at index 0, above whatever the base window already placed in its body.
    body()->insertWidget(0, filters);
    print_ = addCommand(QStringLiteral("Yazdır"), [this] { Yazdir(); });
}

void TFrm_Degisiklik_Kayitlari::query()
{
    // The search text is trimmed, so text of spaces alone is passed on as empty.
    changelog::list(Tbl_Rapor, {chosenPeriod(), user_->currentText(), text_->text().trimmed()});
}

// Read directly from the current result row's REZERVASYON_ID.
QVariant TFrm_Degisiklik_Kayitlari::reservationKey() { return Tbl_Rapor.field(QStringLiteral("REZERVASYON_ID")); }

QString TFrm_Degisiklik_Kayitlari::printHtml() const
{
    // The text comes from the rows, so it must not read as the template's own tags.
    const auto cell = [](const QString& text) {
        // Example: a description "{x} & y" becomes "&#123;x&#125; &amp; y".
        return text.toHtmlEscaped().replace(u'{', QStringLiteral("&#123;")).replace(u'}', QStringLiteral("&#125;"));
    };
    DatasetModel* model = grid()->model();
    QString html = QStringLiteral("<html><head><meta name=\"sayfa-yonu\" content=\"yatay\"></head><body>"
                                  "<h3>Değişiklik Kayıtları</h3><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><tr>");
    QList<int> shown;
    // Hidden columns are left out of the header and of every row. The indexes of the shown columns
    // are kept so each cell lines up under its heading.
    for (int c = 0; c < model->columnCount(); ++c)
        if (!model->column(c).hidden) {
            shown << c;
            html += QStringLiteral("<th>%1</th>").arg(cell(model->column(c).caption));
        }
    html += QStringLiteral("</tr>");
    // The rows the grid shows, in its order, given as the row numbers that the model's displayText
    // takes.
    for (int row : grid()->visibleSourceRows()) {
        html += QStringLiteral("<tr>");
        for (int c : shown)
            html += QStringLiteral("<td>%1</td>").arg(cell(model->displayText(row, c)));
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table></body></html>");
}

void TFrm_Degisiklik_Kayitlari::Yazdir()
{
    // A new report module is made for each print; the page HTML becomes its template text, and the
    // preview runs with exec().
    TFrm_DataModule_Rapor module;
    module.frxReport().setTemplateText(printHtml());
    ReportPreview preview(module, this);
    preview.exec();
}
