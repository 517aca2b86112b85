/*
 * A dialog built around a one-row parameter record, Tbl_Sorgu, whose columns depend on which
 * captions in Fields are non-null. Property grids, and optionally a status combo, are bound to
 * that record, with "Sorgula" and "Kapat" below them. Each non-spontaneous show resets the period
 * and may run the subclass's query at once. Sorgula stores what is being typed before query reads
 * the chosen values. finish runs once, from Kapat, closeEvent or the destructor: it calls release,
 * then closes Tbl_Sorgu. hasPeriod and hasTimes are read from period_ and periodEnd_, so every
 * later choice follows which grids were built.
 */
#include "QueryWindow.h"

#include "Codes.h"
#include "Command.h"
#include "DataModules.h"
#include "PropertyGrid.h"
#include "QueryKeys.h"
#include "ReservationStatus.h"
#include "WindowChrome.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFromDate = QStringLiteral("F_TARIH");
const QString kToDate = QStringLiteral("E_TARIH");
const QString kFromTime = QStringLiteral("F_SAAT");
const QString kToTime = QStringLiteral("E_SAAT");
const QString kStatus = QStringLiteral("ONAY");

// Example: "F_TARIH" gives "vg_f_tarih". The grids' row names and every editor lookup go through
// this one function, so the two always match.
QString rowOf(const QString& field) { return QStringLiteral("vg_") + field.toLower(); }

}  // namespace

namespace querycolumns {

// The field name and caption go into the braced initialiser; kind, band and width are set
// afterwards.
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind, GridColumn::Band band, int width)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption)};
    c.kind = kind;
    c.band = band;
    c.width = width;
    return c;
}

// Takes the column by value and returns the changed copy, so calls can be nested around
// column(...).
GridColumn counted(GridColumn c, const char* format)
{
    c.footer = GridColumn::Footer::Count;
    c.footerFormat = QLatin1String(format);
    return c;
}

GridColumn summed(GridColumn c, const char* format)
{
    c.footer = GridColumn::Footer::Sum;
    c.footerFormat = QLatin1String(format);
    return c;
}

}  // namespace querycolumns

QueryWindow::QueryWindow(TFrm_DataModule& dm, const char* objectName, const char* title, const Fields& fields,
                         QWidget* parent, const char* results)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      dm_(dm),
      Tbl_Sorgu(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Sorgu")),
      Tbl_Rapor(dm.Database, dm.Transaction1, QLatin1String(results))
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(QString::fromUtf8(title));
    setAccessibleName(windowTitle());

    auto* root = new QVBoxLayout(this);
    // Without a "from" caption no parameter record is opened and period_ stays null. hasPeriod is
    // then false, and Sorgula, chosenPeriod and showEvent's reset do nothing.
    if (fields.from)
        root->addWidget(buildParameters(fields));
    scope_ = new QLabel(this);
    scope_->setObjectName(QStringLiteral("kapsam"));
    scope_->setStyleSheet(QStringLiteral("color: #505050; font-style: italic;"));
    scope_->setWordWrap(true);  // a narrow window keeps the whole sentence
    scope_->hide();
    root->addWidget(scope_);
    body_ = new QVBoxLayout;
    root->addLayout(body_, 1);

    close_ = ui::commandButton(QStringLiteral("Kapat"), this);
    connect(close_, &QPushButton::clicked, this, &QueryWindow::Kapat);
    commands_ = new QHBoxLayout;
    commands_->addStretch();
    commands_->addWidget(close_);
    // periodEnd_ exists only after buildPeriodWithTimes ran. That layout parents query_ to the
    // window instead of placing it in the parameter box, so it goes first in the command row.
    // Counting it in leftCommands_ keeps later left commands after it.
    if (hasTimes()) {
        commands_->insertWidget(0, query_);
        ++leftCommands_;
    }
    root->addLayout(commands_);
}

// A window destroyed while it is still shown hands the focus on as it goes: its fields must not
// write into a record that is already gone.
QueryWindow::~QueryWindow()
{
    if (!finished_)
        finish();
}

QWidget* QueryWindow::buildParameters(const Fields& fields)
{
    QList<QPair<QString, QString>> record{{kFromDate, QStringLiteral("date")}, {kToDate, QStringLiteral("date")}};
    // Times need both captions; with only one of them neither time column is created.
    const bool times = fields.fromTime && fields.toTime;
    if (times)
        record << qMakePair(kFromTime, QStringLiteral("time")) << qMakePair(kToTime, QStringLiteral("time"));
    if (fields.status)
        record.append({kStatus, QStringLiteral("integer")});
    // The record must be open before any grid calls setDataset on it.
    Tbl_Sorgu.openParameterRecord(record);
    // The two-column layout returns here, so no status combo is built in it.
    if (times)
        return buildPeriodWithTimes(fields);

    auto* box = new QWidget(this);
    auto* top = new QHBoxLayout(box);
    top->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    period_ = new PropertyGrid(box);
    period_->addRow(rowOf(kFromDate), QString::fromUtf8(fields.from), kFromDate, PropertyGrid::Editor::Date);
    period_->addRow(rowOf(kToDate), QString::fromUtf8(fields.to), kToDate, PropertyGrid::Editor::Date);
    period_->setDataset(&Tbl_Sorgu);
    period_->setFixedSize(340, 64);
    left->addWidget(period_);

    if (fields.status) {
        // "Tümü" stores nothing: no status condition, cancelled reservations included.
        status_ = new QComboBox(box);
        // An invalid QVariant as item data, so choosing "Tümü" writes NULL into ONAY.
        status_->addItem(QStringLiteral("Tümü"), QVariant());
        // The item data is the numeric code, which is what the activated handler writes into the
        // record.
        for (RezervasyonOnay s : {RezervasyonOnay::Awaiting, RezervasyonOnay::Confirmed, RezervasyonOnay::Cancelled})
            status_->addItem(status::word(code(s)), code(s));
        auto* label = new QLabel(QString::fromUtf8(fields.status), box);
        label->setBuddy(status_);
        status_->setAccessibleName(label->text());
        status_->setFocusPolicy(Qt::StrongFocus);
        ui::refuseWheel(status_);
        // activated fires only on a user's choice, not on setCurrentIndex, so showEvent's reset of
        // the combo writes nothing here.
        connect(status_, &QComboBox::activated, this, [this](int index) {
            ui::runCommand(this, [&] {
                Tbl_Sorgu.edit();
                Tbl_Sorgu.setField(kStatus, status_->itemData(index));
                Tbl_Sorgu.post();
            });
        });
        auto* row = new QHBoxLayout;
        row->addWidget(label);
        row->addWidget(status_, 1);
        auto* statusBox = new QWidget(box);
        statusBox->setFixedWidth(340);
        statusBox->setLayout(row);
        row->setContentsMargins(4, 0, 4, 0);
        left->addWidget(statusBox);
    }

    for (QWidget* field : fieldsInOrder())
        field->installEventFilter(this);  // after the fields' own key handling, so it sees Enter first
    query_ = ui::commandButton(QStringLiteral("Sorgula"), box);
    ui::onCommand(query_, &QPushButton::clicked, this, [this] { Sorgula(); });
    top->addLayout(left);
    top->addWidget(query_, 0, Qt::AlignTop);
    top->addStretch();
    return box;
}

// Two columns side by side, each field named where it stands (a screen reader reads the caption as
// the field's name). Tab walks the fields as Enter does, then reaches "Sorgula"; the calendars stay
// a click away (a date is typed faster than picked).
QWidget* QueryWindow::buildPeriodWithTimes(const Fields& fields)
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto column = [&](const QString& dateField, const char* dateCaption, const QString& timeField,
                      const char* timeCaption) {
        auto* grid = new PropertyGrid(box);
        grid->addRow(rowOf(dateField), QString::fromUtf8(dateCaption), dateField, PropertyGrid::Editor::Date);
        grid->addRow(rowOf(timeField), QString::fromUtf8(timeCaption), timeField, PropertyGrid::Editor::Time);
        grid->setDataset(&Tbl_Sorgu);
        grid->setFixedHeight(64);
        for (QToolButton* calendar : grid->findChildren<QToolButton*>())
            calendar->setFocusPolicy(Qt::NoFocus);
        row->addWidget(grid, 1);
        return grid;
    };
    // The first grid holds the first date over the first time; the second holds the last date over
    // the last time.
    period_ = column(kFromDate, fields.from, kFromTime, fields.fromTime);
    periodEnd_ = column(kToDate, fields.to, kToTime, fields.toTime);

    const QList<QWidget*> fieldList = fieldsInOrder();
    for (QWidget* field : fieldList)
        field->installEventFilter(this);  // after the fields' own key handling, so it sees Enter first
    query_ = ui::commandButton(QStringLiteral("Sorgula"), this);
    ui::onCommand(query_, &QPushButton::clicked, this, [this] { Sorgula(); });
    // The chain follows fieldsInOrder: first date, last date, first time, last time, that is
    // across the two columns and then down. fieldList is never empty here because period_ was just
    // set.
    for (int i = 0; i + 1 < fieldList.size(); ++i)
        setTabOrder(fieldList[i], fieldList[i + 1]);
    setTabOrder(fieldList.last(), query_);
    return box;
}

QPushButton* QueryWindow::addCommand(const QString& caption, const std::function<void()>& command, Place place)
{
    QPushButton* b = ui::commandButton(caption, this);
    ui::onCommand(b, &QPushButton::clicked, this, command);
    // close_ is always the row's last item. Example: for the row [query_, stretch, close_],
    // count() is 3, so the new button is inserted at index 2, just before close_.
    if (place == Place::BesideClose)
        commands_->insertWidget(commands_->count() - 1, b);
    else
        commands_->insertWidget(leftCommands_++, b);  // before the stretch
    return b;
}

void QueryWindow::setScope(const QString& text)
{
    scope_->setText(text);
    scope_->setAccessibleName(text);
    // An empty text hides the line entirely.
    scope_->setVisible(!text.isEmpty());
}

void QueryWindow::place(int width, int height)
{
    setFixedSize(width, height);
    ui::centreOnMainWindow(this, parentWidget());
}

query::Period QueryWindow::chosenPeriod()
{
    if (!hasPeriod())
        return {};
    // The dates are read from the record, not from the editors, so storeParameters must run first
    // to catch unfinished typing.
    return {Tbl_Sorgu.field(kFromDate).toDate(), Tbl_Sorgu.field(kToDate).toDate()};
}

// Without a combo this is an invalid QVariant. With "Tümü" chosen the record holds NULL.
QVariant QueryWindow::chosenStatus() { return status_ ? Tbl_Sorgu.field(kStatus) : QVariant(); }

QTime QueryWindow::chosenFromTime() { return hasTimes() ? Tbl_Sorgu.field(kFromTime).toTime() : QTime(); }

QTime QueryWindow::chosenToTime() { return hasTimes() ? Tbl_Sorgu.field(kToTime).toTime() : QTime(); }

query::Period QueryWindow::openingPeriod() const { return query::monthOf(QDate::currentDate()); }

// Every opening starts on the window's opening period, with empty times and every status.
void QueryWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows, such as a restore from minimised, come from the window system; skipping
    // them keeps what the user typed.
    if (!hasPeriod() || event->spontaneous())
        return;
    ui::runCommand(this, [this] {
        Tbl_Sorgu.edit();
        const query::Period opening = openingPeriod();
        Tbl_Sorgu.setField(kFromDate, opening.from);
        Tbl_Sorgu.setField(kToDate, opening.to);
        if (hasTimes()) {
            Tbl_Sorgu.setField(kFromTime, QVariant());
            Tbl_Sorgu.setField(kToTime, QVariant());
        }
        Tbl_Sorgu.post();
    });
    // The grids reload after the post so their editors show the new values.
    period_->reload();
    if (periodEnd_)
        periodEnd_->reload();
    if (status_)
        status_->setCurrentIndex(0);  // "Tümü", as the record's empty status
    period_->focusRow(rowOf(kFromDate));
    // This runs as a second command, so a failing query does not undo the reset that was already
    // posted.
    if (queryOnOpening())
        ui::runCommand(this, [this] { Sorgula(); });
}

// Enter moves on like Tab; Delete empties a date, which drops the period condition.
bool QueryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The list is rebuilt on every event. query_ is the target after the last field.
    return ui::queryFieldKey(watched, event, fieldsInOrder(), query_) || QDialog::eventFilter(watched, event);
}

QList<QWidget*> QueryWindow::fieldsInOrder() const
{
    if (!period_)
        return {};
    QList<QWidget*> fields;
    // With times the order runs across the two columns first, matching the tab order set in
    // buildPeriodWithTimes.
    if (periodEnd_)
        fields << period_->editor(rowOf(kFromDate)) << periodEnd_->editor(rowOf(kToDate))
               << period_->editor(rowOf(kFromTime)) << periodEnd_->editor(rowOf(kToTime));
    else
        fields << period_->editor(rowOf(kFromDate)) << period_->editor(rowOf(kToDate));
    if (status_)
        fields << status_;
    return fields;
}

void QueryWindow::storeParameters()
{
    // Editors write their text on editingFinished, so this must come before storePending, which
    // stores the row.
    ui::finishTyping(fieldsInOrder());
    Tbl_Sorgu.storePending();
}

void QueryWindow::Sorgula()
{
    if (!hasPeriod())
        return;
    storeParameters();
    query();
}

void QueryWindow::release() { Tbl_Rapor.close(); }

void QueryWindow::Kapat()
{
    // finish runs before accept; the finished_ guard keeps a later closeEvent from releasing a
    // second time.
    finish();
    accept();
}

void QueryWindow::closeEvent(QCloseEvent* event)
{
    finish();
    QDialog::closeEvent(event);
}

void QueryWindow::finish()
{
    if (finished_)
        return;
    finished_ = true;
    release();
    Tbl_Sorgu.close();
}
