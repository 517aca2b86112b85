/*
 * Shows a month of hall bookings as a table, with one row per hall and one column per day, and
 * each cell draws its bookings as stacked coloured blocks. Ay_Goster reads a month into
 * Tbl_Takvim, and every change signal of that dataset runs rebuild. Rebuild regroups the rows into
 * hucreler_ by hall id and day, sizes all rows to the fullest day, resets the model and puts the
 * cursor back on its hall, day and block. The model and the delegate ask the window for everything
 * about a cell, such as its blocks, names, tips and status, and read Tbl_Takvim at each block's
 * row. block_ picks one booking inside the current cell: keys and clicks move it, and opening,
 * adding or deleting goes through the komutlar_ callbacks, followed by a reread of that booking's
 * row.
 */
#include "Frm_Doluluk_Takvimi.h"

#include "Codes.h"
#include "Command.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "Formats.h"
#include "Frm_DataModule_Rapor.h"
#include "HeadingStrip.h"
#include "Icons.h"
#include "MessageService.h"
#include "ReportPreview.h"
#include "ReservationStatus.h"
#include "XlsWriter.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Height in pixels of one booking block. Cell and row heights are multiples of it plus 2 * kPad +
// 2; for example, three blocks give 3 * 18 + 4 + 2 = 60.
constexpr int kBlockHeight = 18;
constexpr int kPad = 2;
// Day and month names always come from this Turkish locale, whatever the system locale is.
const QLocale kTurkish(QLocale::Turkish, QLocale::Turkey);

// Auto-default is off, so Enter does not press the button. Focus comes by Tab only, so clicking a
// button leaves keyboard focus on the calendar, whose keys go through the event filter. The
// accessible name drops '&' mnemonic marks from the text.
QPushButton* button(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// Fill and frame of a block: confirmed green, awaiting amber, cancelled grey.
struct Colours {
    QColor fill, frame;
};
// Status 1 and 2 have their own colours. Any other value, including the 0 that statusOf returns
// when the status cannot be read, gets the amber pair.
Colours coloursOf(int status)
{
    switch (status) {
    case 1: return {QColor(200, 230, 201), QColor(46, 125, 50)};
    case 2: return {QColor(224, 224, 224), QColor(117, 117, 117)};
    default: return {QColor(255, 224, 178), QColor(239, 108, 0)};
    }
}

// Qt numbers Saturday 6 and Sunday 7, so the test is true for those two days only.
bool weekend(const QDate& d) { return d.dayOfWeek() >= Qt::Saturday; }

// Text handed to the report module is filled as a template: braces of names stay text.
QString htmlText(const QString& s)
{
    // Escaping runs first, so the '&' of the inserted character references is not escaped again;
    // for example, "{A}" becomes "&#123;A&#125;".
    return s.toHtmlEscaped().replace(QLatin1Char('{'), QStringLiteral("&#123;")).replace(QLatin1Char('}'), QStringLiteral("&#125;"));
}

}  // namespace

// Halls by days of the window's month; what a cell holds comes from the window's month dataset.
class TakvimModel : public QAbstractTableModel {
public:
    // Holds no data of its own. Every answer is read from the window, which is also its QObject
    // parent.
    explicit TakvimModel(TFrm_Doluluk_Takvimi& w) : QAbstractTableModel(&w), w_(w) {}

    // Only a full reset is used. The window signals no finer changes, so after any change to the
    // halls or to the month's cells the view asks everything again.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    // Column 0 is the first of the month. The result is invalid while no month is set.
    QDate dayOf(int column) const { return w_.ay_.ilk.addDays(column); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : w_.hallCount(); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        // Zero columns until a month has been shown, because ay_.ilk is invalid before then.
        return parent.isValid() || !w_.ay_.ilk.isValid() ? 0 : w_.ay_.ilk.daysInMonth();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QDate day = dayOf(index.column());
        switch (role) {
        case Qt::AccessibleTextRole:
            return w_.cellName(index.row(), day);
        case Qt::AccessibleDescriptionRole: {
            // The current cell describes the booking under block_, and every other cell describes
            // its first booking. A cell with no bookings gives an empty variant; for example, with
            // two blocks and block_ 1, the second booking is described.
            const auto blocks = w_.blocks(index.row(), day);
            const bool current = w_.view_ && w_.view_->currentIndex() == index;
            const int b = current ? w_.block_ : 0;
            return b < blocks.size() ? w_.blockName(blocks.at(b)) : QVariant();
        }
        case Qt::ToolTipRole: {
            QStringList tips;
            for (const takvim::Blok& b : w_.blocks(index.row(), day))
                tips << w_.blockTip(b);
            return tips.isEmpty() ? QVariant() : QVariant(tips.join(QStringLiteral("\n\n")));
        }
        case Qt::BackgroundRole:
            return weekend(day) ? QVariant(QColor(232, 240, 250)) : QVariant();
        case Qt::SizeHintRole: {
            // At least one block high. For example, two blocks give 2 * 18 + 4 + 2 = 42. Rows have
            // fixed heights, so the height the view shows comes from rebuild's default section
            // size.
            const int n = std::max<qsizetype>(1, w_.blocks(index.row(), day).size());
            return QSize(30, int(n) * kBlockHeight + 2 * kPad + 2);
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Halls name the rows. Days carry the day number over the short weekday, a long accessible
        // name, a weekend tint and bold type for today.
        if (orientation == Qt::Vertical) {
            if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                return w_.hallName(section);
            return {};
        }
        const QDate day = dayOf(section);
        switch (role) {
        case Qt::DisplayRole:
            return QStringLiteral("%1\n%2").arg(day.day()).arg(kTurkish.dayName(day.dayOfWeek(), QLocale::ShortFormat));
        case Qt::AccessibleTextRole:
            return kTurkish.toString(day, QStringLiteral("d MMMM dddd"));
        case Qt::BackgroundRole:
            return weekend(day) ? QVariant(QColor(200, 216, 238)) : QVariant();
        case Qt::FontRole:
            if (day == QDate::currentDate()) {
                QFont f;
                f.setBold(true);
                return f;
            }
            return {};
        default:
            return {};
        }
    }

private:
    TFrm_Doluluk_Takvimi& w_;
};

namespace {

// Draws a cell's bookings as stacked blocks with their status icons; today's cells are outlined
// and the booking the cursor is on is framed.
class BlockDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the window. It uses the model only to turn columns into days.
    BlockDelegate(TFrm_Doluluk_Takvimi& w, TakvimModel& m) : QStyledItemDelegate(&w), w_(w), m_(m) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // This draws the standard item background, meaning the weekend tint and the selection,
        // with the text cleared and the focus rectangle removed. The thicker frame of the current
        // block shows the cursor instead.
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        o.text.clear();
        o.state &= ~QStyle::State_HasFocus;
        QStyle* style = o.widget ? o.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
        const QDate day = m_.dayOf(index.column());
        const auto blocks = w_.blocks(index.row(), day);
        const bool current = w_.view()->currentIndex() == index;
        p->save();
        // Small enough that a slot's name fits a day's column on a 1366-pixel screen.
        QFont small = option.font;
        // The point size is capped at 7.5, and smaller fonts are kept as they are.
        small.setPointSizeF(std::min(7.5, small.pointSizeF()));
        p->setFont(small);
        // This is the first block's rectangle, inset by kPad and kBlockHeight - 2 high, which
        // leaves a 2-pixel gap. Each turn of the loop moves it down by kBlockHeight. Rows are as
        // high as the month's fullest day, so every block fits.
        QRect r(option.rect.left() + kPad, option.rect.top() + kPad, option.rect.width() - 2 * kPad, kBlockHeight - 2);
        for (int i = 0; i < blocks.size(); ++i, r.translate(0, kBlockHeight)) {
            const takvim::Blok& b = blocks.at(i);
            const int status = w_.statusOf(b);
            const Colours c = coloursOf(status);
            p->setPen(QPen(c.frame, current && i == w_.currentBlock() ? 2 : 1));
            // A booking carried over from the previous day (ertesiGun) gets a fill 10 percent
            // lighter than its status colour.
            p->setBrush(b.ertesiGun ? c.fill.lighter(110) : c.fill);
            p->drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
            QRect text = r.adjusted(2, 0, -1, 0);
            const QString label = w_.blockLabel(b);
            // The status icon where the label still fits beside it; the colour says it anyway.
            if (p->fontMetrics().horizontalAdvance(label) + 14 <= text.width()) {
                status::icon(status).paint(p, QRect(text.left(), r.top() + (r.height() - 12) / 2, 12, 12));
                text.setLeft(text.left() + 14);
            }
            // Cancelled bookings (status 2) get grey text to match their grey fill.
            p->setPen(status == 2 ? QColor(90, 90, 90) : Qt::black);
            p->drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                        p->fontMetrics().elidedText(label, Qt::ElideRight, text.width()));
        }
        // Today's outline is drawn after the blocks, so it stays visible over them.
        if (day == QDate::currentDate()) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(QColor(31, 78, 121), 2));
            p->drawRect(option.rect.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    TFrm_Doluluk_Takvimi& w_;
    TakvimModel& m_;
};

}  // namespace

// Builds the heading strip, the month bar and the table, then wires the commands and dataset
// signals. It follows the board, sizes the window and only then reads the current month.
// Tbl_Takvim is this window's own dataset on the data module's database and transaction.
TFrm_Doluluk_Takvimi::TFrm_Doluluk_Takvimi(TFrm_DataModule& dm, TFrm_DataModule_Rapor& reports, Komutlar komutlar,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window), dm_(dm), reports_(reports), komutlar_(std::move(komutlar)),
      Tbl_Takvim(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Takvim"))
{
    setObjectName(QStringLiteral("Frm_Doluluk_Takvimi"));
    setWindowTitle(QStringLiteral("Doluluk Takvimi"));
    setAccessibleName(windowTitle());

    auto* heading = new HeadingStrip(QStringLiteral("Doluluk Takvimi"), this);

    auto* bar = new QHBoxLayout;
    QPushButton* previous = button(QStringLiteral("<"), this);
    previous->setToolTip(QStringLiteral("Önceki Ay (PageUp)"));
    QPushButton* next = button(QStringLiteral(">"), this);
    next->setToolTip(QStringLiteral("Sonraki Ay (PageDown)"));
    monthLabel_ = new QLabel(this);
    monthLabel_->setObjectName(QStringLiteral("ay"));
    monthLabel_->setMinimumWidth(140);
    monthLabel_->setAlignment(Qt::AlignCenter);
    monthLabel_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 13pt;"));
    QPushButton* today = button(QStringLiteral("Bugün"), this);
    today->setToolTip(QStringLiteral("Bugün (Home)"));
    iptaller_ = new QCheckBox(QStringLiteral("İptalleri Göster"), this);
    iptaller_->setAccessibleName(iptaller_->text());
    QPushButton* print = button(QStringLiteral("Yazdır"), this);
    print->setIcon(ui::icon(ui::Icon::Yazdir));
    QPushButton* excel = button(QStringLiteral("Excel'e Aktar"), this);
    excel->setIcon(ui::icon(ui::Icon::Excel));
    bar->addWidget(previous);
    bar->addWidget(monthLabel_);
    bar->addWidget(next);
    bar->addWidget(today);
    bar->addSpacing(16);
    // The colours of the blocks, said once beside the month.
    for (int status : {1, 0, 2}) {
        auto* legend = new QLabel(status::word(status), this);
        const Colours c = coloursOf(status);
        legend->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; padding: 1px 6px;")
                                  .arg(c.fill.name(), c.frame.name()));
        bar->addWidget(legend);
    }
    bar->addStretch();
    bar->addWidget(iptaller_);
    bar->addWidget(print);
    bar->addWidget(excel);

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("takvim"));
    view_->setAccessibleName(QStringLiteral("Doluluk Takvimi"));
    model_ = new TakvimModel(*this);
    view_->setModel(model_);
    view_->setItemDelegate(new BlockDelegate(*this, *model_));
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setTabKeyNavigation(false);
    view_->setWordWrap(false);
    view_->setMouseTracking(true);
    // Days stretch to share the width, and no day column gets narrower than 26 pixels.
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view_->horizontalHeader()->setMinimumSectionSize(26);
    view_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // Fixed row heights, which rebuild sets to fit the fullest day of the month.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->horizontalHeader()->setHighlightSections(false);  // bold is today's day
    view_->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The filter on the view handles keys, and the filter on the viewport handles mouse presses.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);
    // Any move to another cell starts at its first booking. setCurrent changes the index before it
    // sets block_, so this reset comes first and setCurrent's chosen block overrides it.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        block_ = 0;
        currentMoved();
    });

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 4);
    root->addWidget(heading);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(6, 0, 6, 0);
    body->addLayout(bar);
    body->addWidget(view_, 1);
    root->addLayout(body, 1);

    // Every button runs its action through ui::onCommand.
    ui::onCommand(previous, &QPushButton::clicked, this, [this] { oncekiAy(); });
    ui::onCommand(next, &QPushButton::clicked, this, [this] { sonrakiAy(); });
    ui::onCommand(today, &QPushButton::clicked, this, [this] { bugun(); });
    ui::onCommand(iptaller_, &QCheckBox::toggled, this, [this] { iptalleriGoster(iptaller_->isChecked()); });
    ui::onCommand(print, &QPushButton::clicked, this, [this] { yazdir(); });
    ui::onCommand(excel, &QPushButton::clicked, this, [this] { excelAktar(); });

    // A month is read once; the editor's and the hall catalogue's changes come in row by row.
    connect(&Tbl_Takvim, &Dataset::rowsReset, this, &TFrm_Doluluk_Takvimi::rebuild);
    connect(&Tbl_Takvim, &Dataset::rowReread, this, &TFrm_Doluluk_Takvimi::rebuild);
    connect(&Tbl_Takvim, &Dataset::rowInserted, this, &TFrm_Doluluk_Takvimi::rebuild);
    connect(&Tbl_Takvim, &Dataset::rowRemoved, this, &TFrm_Doluluk_Takvimi::rebuild);
    connect(&Tbl_Takvim, &Dataset::rowChanged, this, &TFrm_Doluluk_Takvimi::rebuild);
    Dataset& halls = dm_.Tbl_Salon_Tanim;
    connect(&halls, &Dataset::rowsReset, model_, &TakvimModel::reset);
    connect(&halls, &Dataset::rowInserted, model_, &TakvimModel::reset);
    connect(&halls, &Dataset::rowRemoved, model_, &TakvimModel::reset);
    connect(&halls, &Dataset::rowChanged, model_, &TakvimModel::reset);

    // The window follows the board before the first month is read, so board changes made from then
    // on show here.
    followBoard();

    setTabOrder(view_, previous);
    setTabOrder(previous, next);
    setTabOrder(next, today);
    setTabOrder(today, iptaller_);
    setTabOrder(iptaller_, print);
    setTabOrder(print, excel);

    // Beside the board, over most of it: the month wants the width.
    const QRect area = parent ? parent->window()->geometry()
                              : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                  : QRect(0, 0, 1366, 768));
    resize(std::min(area.width() - 40, 1500), std::min(area.height() - 60, 820));
    move(area.center() - rect().center());

    // The hall catalogue is opened first, because hallCount is 0 while it is closed and the table
    // would have no rows.
    ui::runCommand(this, [this] {
        if (!dm_.Tbl_Salon_Tanim.isOpen())
            dm_.Tbl_Salon_Tanim.open();
        Ay_Goster(QDate::currentDate());
    });
    view_->setFocus();
}

TFrm_Doluluk_Takvimi::~TFrm_Doluluk_Takvimi() = default;

// Zero when the hall dataset is closed, so the table then shows no rows.
int TFrm_Doluluk_Takvimi::hallCount() const
{
    Dataset& halls = dm_.Tbl_Salon_Tanim;
    return halls.isOpen() ? halls.recordCount() : 0;
}

QString TFrm_Doluluk_Takvimi::hallName(int hallRow) const
{
    Dataset& halls = dm_.Tbl_Salon_Tanim;
    // Rows at or past the count give an empty name.
    return hallRow < hallCount() ? halls.value(hallRow, halls.fieldIndex(QStringLiteral("SALON"))).toString() : QString();
}

QVariant TFrm_Doluluk_Takvimi::hallId(int hallRow) const
{
    Dataset& halls = dm_.Tbl_Salon_Tanim;
    return hallRow < hallCount() ? halls.value(hallRow, halls.fieldIndex(QStringLiteral("ID"))) : QVariant();
}

// Cells are looked up by hall id and day, not by row, so they stay correct when the hall rows
// reset.
QList<takvim::Blok> TFrm_Doluluk_Takvimi::blocks(int hallRow, const QDate& day) const
{
    return hucreler_.at(hallId(hallRow), day);
}

QString TFrm_Doluluk_Takvimi::monthCaption() const
{
    return kTurkish.standaloneMonthName(ay_.ilk.month()) + QLatin1Char(' ') + QString::number(ay_.ilk.year());
}

// The hall row is taken before the month is read, because the read resets the model and clears the
// current index. ay_ is set before Ay_Oku because the rebuild that read triggers builds cells for
// ay_. Rebuild keeps the old column number in the new month, and the setCurrent below then moves
// to anyDay itself.
void TFrm_Doluluk_Takvimi::Ay_Goster(const QDate& anyDay)
{
    const int hallRow = view_->currentIndex().isValid() ? view_->currentIndex().row() : 0;
    ay_ = takvim::ayOf(anyDay);
    takvim::Ay_Oku(Tbl_Takvim, anyDay);  // its reset rebuilds the cells
    monthLabel_->setText(monthCaption());
    monthLabel_->setAccessibleName(monthLabel_->text());
    setCurrent(hallRow, anyDay);
}

// addMonths keeps the day where it can and clamps it otherwise; for example, 31 March goes back to
// the last day of February.
void TFrm_Doluluk_Takvimi::oncekiAy() { Ay_Goster(currentDay().addMonths(-1)); }

void TFrm_Doluluk_Takvimi::sonrakiAy() { Ay_Goster(currentDay().addMonths(1)); }

void TFrm_Doluluk_Takvimi::bugun() { Ay_Goster(QDate::currentDate()); }

// This can be called from the checkbox or directly. The checkbox is updated with its signals
// blocked, so toggled does not call back in, and rebuild then regroups with or without the
// cancelled bookings.
void TFrm_Doluluk_Takvimi::iptalleriGoster(bool shown)
{
    iptalleriGoster_ = shown;
    if (iptaller_->isChecked() != shown) {
        QSignalBlocker quiet(iptaller_);
        iptaller_->setChecked(shown);
    }
    rebuild();
}

// With no cursor, the first of the shown month counts as the current day.
QDate TFrm_Doluluk_Takvimi::currentDay() const
{
    const QModelIndex i = view_->currentIndex();
    return i.isValid() ? model_->dayOf(i.column()) : ay_.ilk;
}

// Does nothing when there are no halls or the day is invalid. The row is clamped to the halls, the
// day to the month and the block to the cell's bookings. For example, Left on the 1st stays on the
// 1st, and block -1 or an empty cell gives 0.
void TFrm_Doluluk_Takvimi::setCurrent(int hallRow, const QDate& day, int block)
{
    if (model_->rowCount() == 0 || !day.isValid())
        return;
    const int row = std::clamp(hallRow, 0, model_->rowCount() - 1);
    const QDate inMonth = std::clamp(day, ay_.ilk, ay_.son);
    view_->setCurrentIndex(model_->index(row, int(ay_.ilk.daysTo(inMonth))));
    block_ = std::clamp(block, 0, std::max(0, int(blocks(row, inMonth).size()) - 1));
    currentMoved();
}

// The cells follow the month's dataset; the cursor stays on its hall and day.
void TFrm_Doluluk_Takvimi::rebuild()
{
    // The cursor is saved before the model reset clears it. block_ is also saved, because the
    // currentChanged handler would set it back to 0.
    const QModelIndex at = view_ ? view_->currentIndex() : QModelIndex();
    const int block = block_;
    hucreler_.build(Tbl_Takvim, ay_, iptalleriGoster_);
    if (!model_)
        return;
    // Starts at 1 so that a month with no bookings still gets one block of height. Rows are never
    // lower than 44 pixels: a fullest day of 3 gives 60, and a fullest day of 2 gives 42, which
    // becomes 44.
    int most = 1;
    for (int h = 0; h < hallCount(); ++h)
        most = std::max(most, hucreler_.mostIn(hallId(h)));
    // Every hall as high as the fullest day of the month, so the rows read as one table.
    view_->verticalHeader()->setDefaultSectionSize(std::max(44, most * kBlockHeight + 2 * kPad + 2));
    model_->reset();
    // The cursor is restored only if its row and column still exist, for example after a hall was
    // removed.
    if (at.isValid() && at.row() < model_->rowCount() && at.column() < model_->columnCount())
        setCurrent(at.row(), model_->dayOf(at.column()), block);
}

void TFrm_Doluluk_Takvimi::currentMoved()
{
    const QModelIndex i = view_->currentIndex();
    if (!i.isValid())
        return;
    // The whole viewport is repainted, because moving between blocks of one cell changes the
    // current block's frame without any data change the view would notice.
    view_->viewport()->update();
    // A screen reader hears the booking the cursor moved to within a cell.
    if (QAccessible::isActive()) {
        QAccessibleEvent e(view_, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&e);
    }
}

// Reads as the hall, then the full date with its weekday, then the bookings' names joined by
// semicolons, or "boş" for an empty cell.
QString TFrm_Doluluk_Takvimi::cellName(int hallRow, const QDate& day) const
{
    QStringList names;
    for (const takvim::Blok& b : blocks(hallRow, day))
        names << blockName(b);
    return QStringLiteral("%1, %2: %3")
        .arg(hallName(hallRow), kTurkish.toString(day, QStringLiteral("d MMMM yyyy dddd")),
             names.isEmpty() ? QStringLiteral("boş") : names.join(QStringLiteral("; ")));
}

namespace {
// Reads a field by name at a row of the dataset.
QVariant at(Dataset& d, int row, const char* field) { return d.value(row, d.fieldIndex(QLatin1String(field))); }
}  // namespace

int TFrm_Doluluk_Takvimi::statusOf(const takvim::Blok& b) const
{
    // When rezervasyonOnay gives no value, the status is 0, which is drawn with the awaiting
    // colours.
    const auto s = rezervasyonOnay(at(const_cast<Dataset&>(Tbl_Takvim), b.row, "REZERVASYON_ONAY"));
    return s ? code(*s) : 0;
}

QVariant TFrm_Doluluk_Takvimi::bookingId(const takvim::Blok& b) const { return at(const_cast<Dataset&>(Tbl_Takvim), b.row, "ID"); }

// The slot's name, or its start time; last night's booking says until when it holds the hall.
QString TFrm_Doluluk_Takvimi::blockLabel(const takvim::Blok& b) const
{
    Dataset& d = const_cast<Dataset&>(Tbl_Takvim);
    // A carried-over block shows an ellipsis and its end time instead of a slot name.
    if (b.ertesiGun)
        return QStringLiteral("…%1").arg(fmt::time(at(d, b.row, "BITIS_SAATI")));
    const QString slot = at(d, b.row, "ZAMAN").toString().trimmed();
    // The slot name ZAMAN is trimmed; when it is blank, the start time stands in.
    return slot.isEmpty() ? fmt::time(at(d, b.row, "BASLAMA_SAATI")) : slot;
}

QString TFrm_Doluluk_Takvimi::blockName(const takvim::Blok& b) const
{
    Dataset& d = const_cast<Dataset&>(Tbl_Takvim);
    // Booking number, status word and renter. Then either "from the previous day" with start and
    // end times, or the slot name before the times when there is one.
    QString name = QStringLiteral("%1 %2, %3")
                       .arg(at(d, b.row, "REZERVASYON_NO").toString().trimmed(), status::word(statusOf(b)),
                            at(d, b.row, "AD_UNVAN").toString().trimmed());
    const QString times = fmt::time(at(d, b.row, "BASLAMA_SAATI")) + QChar(0x2013) + fmt::time(at(d, b.row, "BITIS_SAATI"));
    if (b.ertesiGun)
        return name + QStringLiteral(", önceki günden, %1").arg(times);
    const QString slot = at(d, b.row, "ZAMAN").toString().trimmed();
    return name + QStringLiteral(", ") + (slot.isEmpty() ? times : slot + QLatin1Char(' ') + times);
}

QString TFrm_Doluluk_Takvimi::blockTip(const takvim::Blok& b) const
{
    Dataset& d = const_cast<Dataset&>(Tbl_Takvim);
    // The hover text for one booking. Amounts use the ",0.00" pattern and the person count uses
    // fmt::count.
    return QStringLiteral("Rezervasyon No: %1\nKiralayan: %2\nSaat: %3%4%5\nRezervasyon Türü: %6\nKişi Sayısı: %7\n"
                          "Toplam Tutar: %8\nBakiye: %9")
        .arg(at(d, b.row, "REZERVASYON_NO").toString().trimmed(), at(d, b.row, "AD_UNVAN").toString().trimmed(),
             fmt::time(at(d, b.row, "BASLAMA_SAATI")), QString(QChar(0x2013)), fmt::time(at(d, b.row, "BITIS_SAATI")),
             at(d, b.row, "BANKET").toString().trimmed(), fmt::count(at(d, b.row, "TOPLAM_KISI")),
             fmt::number(at(d, b.row, "TOPLAM_TUTAR").toDouble(), QStringLiteral(",0.00")),
             fmt::number(at(d, b.row, "BAKIYE_TUTAR").toDouble(), QStringLiteral(",0.00")));
}

// The visible labels, one per line. The Excel export writes this into each cell.
QString TFrm_Doluluk_Takvimi::cellText(int hallRow, const QDate& day) const
{
    QStringList labels;
    for (const takvim::Blok& b : blocks(hallRow, day))
        labels << blockLabel(b);
    return labels.join(QLatin1Char('\n'));
}

// ---------------------------------------------------------------- commands

void TFrm_Doluluk_Takvimi::afterEditor(const QVariant& id)
{
    // A null or invalid id, or a closed dataset, does nothing. Otherwise the booking's row is read
    // again, and its rowReread signal runs rebuild.
    if (!id.isNull() && id.isValid() && Tbl_Takvim.isOpen())
        Tbl_Takvim.rereadRow(id);
}

// What the board's own commands change shows here too: the board reads a booking's row again
// after its editor closes, and retires or deletes its current row; the calendar reads the same
// booking's row again.
void TFrm_Doluluk_Takvimi::followBoard()
{
    Dataset& board = dm_.Tbl_Rezervasyon_Liste;
    // Gives an invalid key for a row out of range or a board without an ID field.
    const auto keyAt = [&board](int row) {
        const int id = board.fieldIndex(QStringLiteral("ID"));
        return row >= 0 && row < board.recordCount() && id >= 0 ? board.value(row, id) : QVariant();
    };
    // The board's row changes before its command is through; the calendar reads what is stored,
    // so it reads once the command is through.
    const auto later = [this](const QVariant& id) {
        // Queued, so the reread runs after the board's command has stored its change, and inside a
        // command like the window's own.
        QMetaObject::invokeMethod(this, [this, id] { ui::runCommand(this, [this, id] { afterEditor(id); }); }, Qt::QueuedConnection);
    };
    // The key is remembered before a row changes, because once it is removed the row can no longer
    // be read; rowRemoved then rereads that remembered key.
    connect(&board, &Dataset::rowAboutToChange, this, [this, keyAt](int row) { boardKey_ = keyAt(row); });
    connect(&board, &Dataset::rowReread, this, [later, keyAt](int row) { later(keyAt(row)); });
    connect(&board, &Dataset::rowChanged, this, [later, keyAt](int row) { later(keyAt(row)); });
    connect(&board, &Dataset::rowRemoved, this, [this, later] {
        later(boardKey_);
        boardKey_.clear();
    });
}

void TFrm_Doluluk_Takvimi::ac()
{
    const QModelIndex i = view_->currentIndex();
    if (!i.isValid())
        return;
    // A cell with no bookings opens the add command instead.
    const auto here = blocks(i.row(), model_->dayOf(i.column()));
    if (here.isEmpty()) {
        ekle();
        return;
    }
    // block_ is clamped to the cell's last booking in case the cell shrank. The row is reread
    // after the editor whether or not a degistir callback is set.
    const QVariant id = bookingId(here.at(std::min<qsizetype>(block_, here.size() - 1)));
    if (komutlar_.degistir)
        komutlar_.degistir(this, id);
    afterEditor(id);
}

void TFrm_Doluluk_Takvimi::ekle()
{
    const QModelIndex i = view_->currentIndex();
    if (!i.isValid() || !komutlar_.ekle)
        return;
    // The add callback gets the hall id and the day, and the id it returns is reread.
    afterEditor(komutlar_.ekle(this, hallId(i.row()), model_->dayOf(i.column())));
}

void TFrm_Doluluk_Takvimi::sil()
{
    const QModelIndex i = view_->currentIndex();
    const auto here = i.isValid() ? blocks(i.row(), model_->dayOf(i.column())) : QList<takvim::Blok>();
    if (here.isEmpty()) {
        ui::message(this, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Bilgi"), MessageService::Icon::Information);
        return;
    }
    // The id is taken from the block under the cursor, clamped as in ac, and reread once the
    // delete callback returns.
    const QVariant id = bookingId(here.at(std::min<qsizetype>(block_, here.size() - 1)));
    if (komutlar_.sil)
        komutlar_.sil(this, id);
    afterEditor(id);
}

QString TFrm_Doluluk_Takvimi::printHtml() const
{
    // A landscape page, with the month as its title. Every text is passed through htmlText,
    // because the page is used as a report template.
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><meta name=\"sayfa-yonu\" content=\"yatay\"></head><body>");
    html += QStringLiteral("<p style=\"font-size:12pt\"><b>Doluluk Takvimi – %1</b></p>").arg(htmlText(monthCaption()));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"1\" width=\"100%\" style=\"border-collapse:collapse\">");
    // Every day as wide as the others, busy or not; the halls' names take what is left.
    const QString dayWidth = QStringLiteral("3");  // the layout takes whole percents only
    html += QStringLiteral("<tr><th width=\"7%\" style=\"font-size:7pt\">Salon</th>");
    for (QDate d = ay_.ilk; d <= ay_.son; d = d.addDays(1))
        html += QStringLiteral("<th width=\"%4%\" style=\"font-size:7pt\"%1>%2<br>%3</th>")
                    .arg(weekend(d) ? QStringLiteral(" bgcolor=\"#c8d8ee\"") : QString())
                    .arg(d.day())
                    .arg(htmlText(kTurkish.dayName(d.dayOfWeek(), QLocale::ShortFormat)), dayWidth);
    html += QStringLiteral("</tr>");
    for (int h = 0; h < hallCount(); ++h) {
        html += QStringLiteral("<tr><td style=\"font-size:7pt; white-space:nowrap\"><b>%1</b></td>").arg(htmlText(hallName(h)));
        for (QDate d = ay_.ilk; d <= ay_.son; d = d.addDays(1)) {
            QStringList labels;
            for (const takvim::Blok& b : blocks(h, d))
                labels << QStringLiteral("<span style=\"background-color:%1\">%2</span>")
                              .arg(coloursOf(statusOf(b)).fill.name(), htmlText(blockLabel(b)));
            html += QStringLiteral("<td style=\"font-size:5pt; white-space:nowrap\"%1>%2</td>")
                        .arg(weekend(d) ? QStringLiteral(" bgcolor=\"#e8f0fa\"") : QString(), labels.join(QStringLiteral("<br>")));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    return html;
}

// Through the report module's preview, as the board's list prints: the month is its template.
void TFrm_Doluluk_Takvimi::yazdir()
{
    // The report is cleared before and after, so neither an earlier template nor this month's page
    // stays in the shared report.
    Report& report = reports_.frxReport();
    report.clear();
    report.setTemplateText(printHtml());
    ReportPreview preview(reports_, this);
    preview.exec();
    report.clear();
}

void TFrm_Doluluk_Takvimi::exportXls(const QString& path)
{
    // Column 0 holds the hall names, and column k holds day k of the month, for example "1
    // Pzt"-style captions from the Turkish short weekday.
    QStringList captions{QStringLiteral("Salon")};
    for (QDate d = ay_.ilk; d <= ay_.son; d = d.addDays(1))
        captions << QStringLiteral("%1 %2").arg(d.day()).arg(kTurkish.dayName(d.dayOfWeek(), QLocale::ShortFormat));
    xls::write(path, captions, hallCount(), [this](int row, int column) -> QVariant {
        // A hall's cell text comes from cellText, one label per line.
        return column == 0 ? hallName(row) : cellText(row, ay_.ilk.addDays(column - 1));
    });
}

void TFrm_Doluluk_Takvimi::excelAktar()
{
    const QString chosen = MessageService::current().saveFileName(this, QStringLiteral("Excel'e Aktar"), QDir::homePath(),
                                                                   QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    // An empty name means the save dialog was cancelled.
    if (chosen.isEmpty())
        return;
    // The chosen name goes through xlsFileName, and the message reports the resulting path.
    const QString path = xlsFileName(chosen);
    exportXls(path);
    ui::message(this, QStringLiteral("Excel dosyası kaydedildi: %1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                MessageService::Icon::Information);
}

// ---------------------------------------------------------------- keys and mouse

// Left and right go by days; up and down go through the bookings of a cell first, then to the
// hall above or below.
bool TFrm_Doluluk_Takvimi::key(int key)
{
    // Returns true when the key was handled, so the table does not also move the cursor.
    const QModelIndex i = view_->currentIndex();
    const int row = i.isValid() ? i.row() : 0;
    const QDate day = currentDay();
    switch (key) {
    case Qt::Key_Left:
        setCurrent(row, day.addDays(-1));
        return true;
    case Qt::Key_Right:
        setCurrent(row, day.addDays(1));
        return true;
    case Qt::Key_Up:
        // Up goes first to the previous booking in the cell. Otherwise it goes to the same day of
        // the hall above at its last booking; -1 for an empty cell clamps to 0.
        if (block_ > 0)
            setCurrent(row, day, block_ - 1);
        else if (row > 0)
            setCurrent(row - 1, day, int(blocks(row - 1, day).size()) - 1);
        return true;
    case Qt::Key_Down:
        // Down goes through the cell's bookings. Otherwise it goes to the next hall at its first
        // booking, and on the last hall it stays put.
        if (block_ + 1 < blocks(row, day).size())
            setCurrent(row, day, block_ + 1);
        else if (row + 1 < model_->rowCount())
            setCurrent(row + 1, day);
        return true;
    case Qt::Key_PageUp:
        ui::runCommand(this, [this] { oncekiAy(); });
        return true;
    case Qt::Key_PageDown:
        ui::runCommand(this, [this] { sonrakiAy(); });
        return true;
    case Qt::Key_Home:
        ui::runCommand(this, [this] { bugun(); });
        return true;
    // Enter opens the booking under the cursor, or adds one when the cell is empty.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ui::runCommand(this, [this] { ac(); });
        return true;
    case Qt::Key_Insert:
        ui::runCommand(this, [this] { ekle(); });
        return true;
    case Qt::Key_Delete:
        ui::runCommand(this, [this] { sil(); });
        return true;
    default:
        return false;
    }
}

int TFrm_Doluluk_Takvimi::blockAt(const QPoint& pos) const
{
    const QModelIndex i = view_->indexAt(pos);
    if (!i.isValid())
        return -1;
    // The block index comes from the offset inside the cell. For example, y 25 below the cell top
    // gives (25 - 2) / 18 = 1, the second block. Offsets 0 and 1 truncate to 0 and count as the
    // first block. Points below the last block give -1.
    const int b = (pos.y() - view_->visualRect(i).top() - kPad) / kBlockHeight;
    return b >= 0 && b < blocks(i.row(), model_->dayOf(i.column())).size() ? b : -1;
}

bool TFrm_Doluluk_Takvimi::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        // Only keys without modifiers, apart from the keypad flag, are taken. Shifted or control
        // keys fall through to the table's own handling.
        if (!(k->modifiers() & ~Qt::KeypadModifier) && key(k->key()))
            return true;
    }
    if (watched == view_->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* m = static_cast<QMouseEvent*>(event);
        const QModelIndex i = view_->indexAt(m->position().toPoint());
        // A left press sets the cell and the clicked block, or the first block when the click was
        // on empty space. The event is consumed, so the view's own selection handling does not
        // run.
        if (i.isValid() && m->button() == Qt::LeftButton) {
            const int b = blockAt(m->position().toPoint());
            setCurrent(i.row(), model_->dayOf(i.column()), std::max(b, 0));
            view_->setFocus();
            if (event->type() == QEvent::MouseButtonDblClick)
                ui::runCommand(this, [this, b] { b >= 0 ? ac() : ekle(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
