#include "Frm_Bos_Salon.h"

#include "Availability.h"
#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "MessageService.h"
#include "PropertyGrid.h"
#include "QueryKeys.h"
#include "WindowChrome.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFromDate = QStringLiteral("F_TARIH");
const QString kToDate = QStringLiteral("E_TARIH");
const QString kFromTime = QStringLiteral("F_SAAT");
const QString kToTime = QStringLiteral("E_SAAT");

QString rowOf(const QString& field) { return QStringLiteral("vg_") + field.toLower(); }

}  // namespace

void TFrm_Bos_Salon::Ac(TFrm_DataModule& dm, const Adding& adding, QWidget* parent)
{
    TFrm_Bos_Salon w(dm, adding, parent);
    w.exec();
}

TFrm_Bos_Salon::TFrm_Bos_Salon(TFrm_DataModule& dm, Adding adding, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      dm_(dm),
      adding_(std::move(adding)),
      Tbl_Sorgu(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Sorgu")),
      Tbl_Salon_Liste(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Salon_Liste"))
{
    setObjectName(QStringLiteral("Frm_Bos_Salon"));
    setWindowTitle(QStringLiteral("Boş Salon Sorgula"));
    setAccessibleName(windowTitle());
    Tbl_Sorgu.openParameterRecord({{kFromDate, QStringLiteral("date")}, {kToDate, QStringLiteral("date")},
                                   {kFromTime, QStringLiteral("time")}, {kToTime, QStringLiteral("time")}});

    from_ = makeGrid(kFromDate, kFromTime);
    to_ = makeGrid(kToDate, kToTime);
    auto* parametersRow = new QHBoxLayout;
    parametersRow->addWidget(from_, 1);
    parametersRow->addWidget(to_, 1);

    query_ = ui::commandButton(QStringLiteral("Sorgula"), this);
    auto* query = query_;
    ui::onCommand(query, &QPushButton::clicked, this, [this] { Sorgula(); });

    halls_ = new DataGrid(this);
    GridColumn salon{QStringLiteral("SALON"), QStringLiteral("Salon Adı")};
    salon.width = 300;
    salon.filterable = false;
    halls_->setDataset(Tbl_Salon_Liste, {salon});
    halls_->setReadOnly(true);
    halls_->setFilterRowVisible(false);

    add_ = ui::commandButton(QStringLiteral("Rezervasyon Ekle"), this);
    add_->setMinimumHeight(48);
    ui::onCommand(add_, &QPushButton::clicked, this, [this] { RezervasyonEkle(); });
    auto* close = ui::commandButton(QStringLiteral("Kapat"), this);
    connect(close, &QPushButton::clicked, this, &TFrm_Bos_Salon::Kapat);

    auto* commands = new QHBoxLayout;
    commands->addWidget(query);
    commands->addStretch();
    commands->addWidget(add_);
    commands->addWidget(close);

    auto* root = new QVBoxLayout(this);
    root->addLayout(parametersRow);
    root->addWidget(halls_, 1);
    root->addLayout(commands);
    // Tab walks the fields as Enter does, then reaches "Sorgula"; the calendars stay a click away
    // (a date is typed faster than picked).
    const QList<QWidget*> fields = fieldsInOrder();
    for (PropertyGrid* grid : {from_, to_})
        for (QToolButton* calendar : grid->findChildren<QToolButton*>())
            calendar->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i + 1 < fields.size(); ++i)
        setTabOrder(fields[i], fields[i + 1]);
    setTabOrder(fields.last(), query_);
    setFixedSize(460, 420);
    ui::centreOnMainWindow(this, parent);
}

TFrm_Bos_Salon::~TFrm_Bos_Salon()
{
    if (!finished_)
        finish();
}

// One column of the parameter row: a date over a time, the first and the last of the window.
// Both columns carry their captions, so each field is named where it stands (a screen reader
// reads the caption as the field's name).
PropertyGrid* TFrm_Bos_Salon::makeGrid(const QString& dateField, const QString& timeField)
{
    auto* grid = new PropertyGrid(this);
    grid->addRow(rowOf(dateField), QStringLiteral("Tarih"), dateField, PropertyGrid::Editor::Date);
    grid->addRow(rowOf(timeField), QStringLiteral("Saat"), timeField, PropertyGrid::Editor::Time);
    grid->setDataset(&Tbl_Sorgu);
    for (const QString& field : {dateField, timeField}) {
        // Installed after the grid's own key handling, so it sees Enter and Delete first.
        grid->editor(rowOf(field))->installEventFilter(this);
    }
    grid->setFixedHeight(64);
    return grid;
}

void TFrm_Bos_Salon::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    add_->setVisible(Cagiran != BosSalonCagiran::ReservationEditor);
    ui::runCommand(this, [this] {
        Tbl_Sorgu.edit();
        Tbl_Sorgu.setField(kFromDate, QDate::currentDate());
        Tbl_Sorgu.setField(kToDate, QDate::currentDate());
        Tbl_Sorgu.setField(kFromTime, QVariant());
        Tbl_Sorgu.setField(kToTime, QVariant());
        Tbl_Sorgu.post();
    });
    from_->reload();
    to_->reload();
    from_->focusRow(rowOf(kFromDate));
}

// Enter moves on like Tab through the whole window; Delete empties a date or time field.
bool TFrm_Bos_Salon::eventFilter(QObject* watched, QEvent* event)
{
    return ui::queryFieldKey(watched, event, fieldsInOrder(), query_) || QDialog::eventFilter(watched, event);
}

QList<QWidget*> TFrm_Bos_Salon::fieldsInOrder() const
{
    return {from_->editor(rowOf(kFromDate)), to_->editor(rowOf(kToDate)), from_->editor(rowOf(kFromTime)),
            to_->editor(rowOf(kToTime))};
}

// What is still being typed into a field is taken over first.
void TFrm_Bos_Salon::storeParameters()
{
    ui::finishTyping(fieldsInOrder());
    Tbl_Sorgu.storePending();
}

void TFrm_Bos_Salon::Sorgula()
{
    storeParameters();
    availability::Sorgula(Tbl_Salon_Liste, {Tbl_Sorgu.field(kFromDate).toDate(), Tbl_Sorgu.field(kToDate).toDate(),
                                            Tbl_Sorgu.field(kFromTime).toTime(), Tbl_Sorgu.field(kToTime).toTime()});
}

// Starting a reservation is what "Rezervasyon Ekle" of the main window allows only with the EKLE
// right; a refused click leaves nothing pending.
void TFrm_Bos_Salon::RezervasyonEkle()
{
    if (!adding_.allowed || !adding_.allowed()) {
        ui::message(this, QStringLiteral("Yetkiniz Yok !"), QStringLiteral("Bilgi"), MessageService::Icon::Information);
        return;
    }
    storeParameters();
    const bool anyHall = Tbl_Salon_Liste.isOpen() && Tbl_Salon_Liste.currentRow() >= 0;
    availability::startReservation(dm_, anyHall ? Tbl_Salon_Liste.field(QStringLiteral("ID")) : QVariant(),
                                   {Tbl_Sorgu.field(kFromDate).toDate(), {}, Tbl_Sorgu.field(kFromTime).toTime(),
                                    Tbl_Sorgu.field(kToTime).toTime()});
    if (adding_.openEditor)
        adding_.openEditor(this);
    // A hall just booked is no longer free: the list shows what the search finds now.
    if (Tbl_Salon_Liste.isOpen())
        Sorgula();
}

void TFrm_Bos_Salon::Kapat()
{
    finish();
    accept();
}

void TFrm_Bos_Salon::closeEvent(QCloseEvent* event)
{
    finish();
    QDialog::closeEvent(event);
}

void TFrm_Bos_Salon::finish()
{
    if (finished_)
        return;
    finished_ = true;
    Tbl_Sorgu.close();
    Tbl_Salon_Liste.close();
    Cagiran = BosSalonCagiran::MainWindow;
}
