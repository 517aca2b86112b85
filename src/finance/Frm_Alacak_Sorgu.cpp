#include "Frm_Alacak_Sorgu.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "PropertyGrid.h"
#include "QueryKeys.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using receivables::Liste;

namespace {

const QString kFromDate = QStringLiteral("F_TARIH");
const QString kToDate = QStringLiteral("E_TARIH");

QString rowOf(const QString& field) { return QStringLiteral("vg_") + field.toLower(); }

QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(QString(text).simplified());
    b->setAutoDefault(false);
    return b;
}

using Kind = GridColumn::Kind;
using Band = GridColumn::Band;

GridColumn column(const char* field, const char* caption, Kind kind = Kind::Text, Band band = Band::Middle,
                  int width = 100)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption)};
    c.kind = kind;
    c.band = band;
    c.width = width;
    return c;
}

// Every list counts its rows under the customer's name.
GridColumn customer()
{
    GridColumn c = column("AD_UNVAN", "Adı/Ünvanı", Kind::Text, Band::Left, 200);
    c.footer = GridColumn::Footer::Count;
    c.footerFormat = QStringLiteral(" ,0");
    return c;
}

GridColumn summed(GridColumn c)
{
    c.footer = GridColumn::Footer::Sum;
    c.footerFormat = QStringLiteral(",0.00");
    return c;
}

// What differs between the three lists; the window around them is the same.
struct Layout {
    const char* objectName;
    const char* title;
    const char* fromLabel;  // null: no period and no "Sorgula"
    const char* toLabel;
    const char* reviewCaption;
    const char* exportCaption;
    QList<GridColumn> columns;
};

Layout layoutOf(Liste liste)
{
    switch (liste) {
    case Liste::Taksit:
        return {"Frm_Odeme_Sorgu", "Taksit Sorgulama", "Vade Tarihi (Başlangıç) :", "Vade Tarihi (Bitiş) :",
                "Rezervasyon \r\nİncele", "Excel'e\r\nAktar",
                {customer(), column("EVRAK_TIPI", "Evrak Tipi"), column("EVRAK_NO", "Evrak No"),
                 column("TELEFON", "Telefon"), column("GSM", "Gsm No"), column("REZERVASYON_NO", "Rez. No"),
                 column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
                 column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
                 column("TAHSILAT_TUTAR", "Tahsilat Tutarı", Kind::Amount),
                 column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount),
                 column("VADE_TARIHI", "Vade Tarihi", Kind::Date, Band::Right),
                 summed(column("TUTAR", "Taksit Tutar", Kind::Amount, Band::Right))}};
    case Liste::Bakiye:
        return {"Frm_Bakiye_Sorgu", "Bakiyesi Olanlar", nullptr, nullptr, "Rezervasyon İncele", "Excel'e Aktar",
                {customer(), column("TELEFON", "Telefon"), column("GSM", "Gsm No"),
                 column("REZERVASYON_NO", "Rez. No"), column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
                 column("BANKET", "Rezervasyon Türü"), column("NOTLAR", "Notlar", Kind::Memo),
                 column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
                 column("TAHSILAT_TUTAR", "Tahsilat Tutarı", Kind::Amount),
                 summed(column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount, Band::Right))}};
    case Liste::Tahsilat:
        break;
    }
    return {"Frm_Tahsilat_Sorgu", "Tahsilat Sorgulama", "İşlem Tarihi (Başlangıç) :", "İşlem Tarihi (Bitiş) :",
            "Rezervasyon \r\nİncele", "Excel'e\r\nAktar",
            {customer(), column("TARIH", "İşlem Tarihi", Kind::Date), column("EVRAK_TIPI", "Evrak Tipi"),
             column("EVRAK_NO", "Evrak No"), column("VADE_TARIHI", "Evrak Vade Tarihi", Kind::Date),
             column("TELEFON", "Telefon"), column("GSM", "Gsm No"), column("REZERVASYON_NO", "Rez. No"),
             column("REZERVASYON_TARIHI", "Rez. Tarihi", Kind::Date),
             column("TOPLAM_TUTAR", "Toplam Tutar", Kind::Amount),
             column("TAHSILAT_TUTAR", "Toplam Tahsilat ", Kind::Amount),
             column("BAKIYE_TUTAR", "Bakiye Tutar", Kind::Amount),
             summed(column("TUTAR", "Tahsilat Tutarı", Kind::Amount, Band::Right))}};
}

}  // namespace

void TFrm_Alacak_Sorgu::Ac(TFrm_DataModule& dm, Liste liste, const OpenEditor& openEditor, QWidget* parent)
{
    TFrm_Alacak_Sorgu w(dm, liste, openEditor, parent);
    w.exec();
}

TFrm_Alacak_Sorgu::TFrm_Alacak_Sorgu(TFrm_DataModule& dm, Liste liste, OpenEditor openEditor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      dm_(dm),
      liste_(liste),
      openEditor_(std::move(openEditor)),
      Tbl_Sorgu(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Sorgu")),
      Tbl_Rapor(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Rapor"))
{
    const Layout layout = layoutOf(liste);
    setObjectName(QLatin1String(layout.objectName));
    setWindowTitle(QString::fromUtf8(layout.title));
    setAccessibleName(windowTitle());

    auto* root = new QVBoxLayout(this);
    if (layout.fromLabel) {
        Tbl_Sorgu.openParameterRecord({{kFromDate, QStringLiteral("date")}, {kToDate, QStringLiteral("date")}});
        period_ = new PropertyGrid(this);
        period_->addRow(rowOf(kFromDate), QString::fromUtf8(layout.fromLabel), kFromDate, PropertyGrid::Editor::Date);
        period_->addRow(rowOf(kToDate), QString::fromUtf8(layout.toLabel), kToDate, PropertyGrid::Editor::Date);
        period_->setDataset(&Tbl_Sorgu);
        period_->setFixedSize(340, 64);
        for (QWidget* field : fieldsInOrder())
            field->installEventFilter(this);  // after the grid's own key handling, so it sees Enter first
        query_ = button(QStringLiteral("Sorgula"), this);
        ui::onCommand(query_, &QPushButton::clicked, this, [this] { Sorgula(); });
        auto* top = new QHBoxLayout;
        top->addWidget(period_);
        top->addWidget(query_);
        top->addStretch();
        root->addLayout(top);
    }

    grid_ = new DataGrid(this);
    grid_->setDataset(Tbl_Rapor, layout.columns);
    grid_->setReadOnly(true);
    root->addWidget(grid_, 1);

    review_ = button(QString::fromUtf8(layout.reviewCaption), this);
    export_ = button(QString::fromUtf8(layout.exportCaption), this);
    close_ = button(QStringLiteral("Kapat"), this);
    for (QPushButton* b : {review_, export_})
        b->setMinimumHeight(48);
    ui::onCommand(review_, &QPushButton::clicked, this, [this] { RezervasyonIncele(); });
    ui::onCommand(export_, &QPushButton::clicked, this, [this] { ExcelAktar(); });
    connect(close_, &QPushButton::clicked, this, &TFrm_Alacak_Sorgu::Kapat);
    auto* commands = new QHBoxLayout;
    commands->addWidget(review_);
    commands->addWidget(export_);
    commands->addStretch();
    commands->addWidget(close_);
    root->addLayout(commands);

    setFixedSize(980, 560);
    if (parent)
        move(parent->window()->geometry().center() - rect().center());

    // The list without a period shows the state at opening: it is read once, here.
    if (!hasPeriod())
        ui::runCommand(this, [this] { receivables::Sorgula(Tbl_Rapor, liste_); });
}

TFrm_Alacak_Sorgu::~TFrm_Alacak_Sorgu()
{
    if (!finished_)
        finish();
}

bool TFrm_Alacak_Sorgu::hasPeriod() const { return period_ != nullptr; }

// Every opening starts on today: the list first shows what falls due, or came in, today.
void TFrm_Alacak_Sorgu::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!hasPeriod() || event->spontaneous())
        return;
    ui::runCommand(this, [this] {
        Tbl_Sorgu.edit();
        Tbl_Sorgu.setField(kFromDate, QDate::currentDate());
        Tbl_Sorgu.setField(kToDate, QDate::currentDate());
        Tbl_Sorgu.post();
    });
    period_->reload();
    period_->focusRow(rowOf(kFromDate));
    ui::runCommand(this, [this] { Sorgula(); });
}

// Enter moves on like Tab; Delete empties a date, which drops the period condition.
bool TFrm_Alacak_Sorgu::eventFilter(QObject* watched, QEvent* event)
{
    return ui::queryFieldKey(watched, event, fieldsInOrder(), query_) || QDialog::eventFilter(watched, event);
}

QList<QWidget*> TFrm_Alacak_Sorgu::fieldsInOrder() const
{
    if (!period_)
        return {};
    return {period_->editor(rowOf(kFromDate)), period_->editor(rowOf(kToDate))};
}

// A date still being typed counts.
void TFrm_Alacak_Sorgu::storeParameters()
{
    ui::finishTyping(fieldsInOrder());
    Tbl_Sorgu.storePending();
}

void TFrm_Alacak_Sorgu::Sorgula()
{
    if (!hasPeriod())
        return;
    storeParameters();
    receivables::Sorgula(Tbl_Rapor, liste_,
                         {Tbl_Sorgu.field(kFromDate).toDate(), Tbl_Sorgu.field(kToDate).toDate()});
}

// The rights check belongs to the caller's editor callback; the list is not re-run afterwards.
void TFrm_Alacak_Sorgu::RezervasyonIncele()
{
    if (!Tbl_Rapor.isOpen() || Tbl_Rapor.isEmpty())
        return;
    // The focused row of the grid, whatever the user's sorting or filter.
    const int row = grid_->currentSourceRow();
    if (row >= 0)
        Tbl_Rapor.moveTo(row);
    dm_.positionRezervasyon(receivables::reservationKey(Tbl_Rapor, liste_).toInt());
    if (openEditor_)
        openEditor_(this);
}

void TFrm_Alacak_Sorgu::ExcelAktar() { Excel_Aktar(this, *grid_); }

void TFrm_Alacak_Sorgu::Kapat()
{
    finish();
    accept();
}

void TFrm_Alacak_Sorgu::closeEvent(QCloseEvent* event)
{
    finish();
    QDialog::closeEvent(event);
}

void TFrm_Alacak_Sorgu::finish()
{
    if (finished_)
        return;
    finished_ = true;
    grid_->clearFilters();
    Tbl_Rapor.close();
    if (Tbl_Sorgu.isOpen())
        Tbl_Sorgu.close();
}
