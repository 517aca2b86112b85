/*
 * Draws four yearly charts, each on a ChartPage that holds a chart view, a figures table and a
 * scope note. TFrm_Grafikler loads one year's data from grafikler for every page at once. The
 * builders here turn that data into ChartFigures (columns, named rows, totals, number format), and
 * each page is handed its figures. The year buttons and the year field reload all four pages. A
 * page keeps its figures, so hovering, saving as PNG or PDF, Excel export and printing all use the
 * same numbers that are drawn. The commands act on the page of the current tab.
 */
#include "Frm_Grafikler.h"

#include "Command.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "Failure.h"
#include "Formats.h"
#include "Frm_DataModule_Rapor.h"
#include "Grafikler.h"
#include "HeadingStrip.h"
#include "MessageService.h"
#include "ReportPreview.h"
#include "XlsWriter.h"
#include "WholeFile.h"

#include <QAbstractBarSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

namespace {

// Short month names in calendar order; monthName indexes them by month() − 1, so a date in March
// gives "Mar".
const char* const kMonths[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};

QString monthName(const QDate& first) { return QString::fromUtf8(kMonths[first.month() - 1]); }

// Formats for fmt::number: amounts with two decimals, counts as whole numbers, shares with one
// decimal.
const QString kAmount = QStringLiteral(",0.00");
const QString kCount = QStringLiteral(",0");
const QString kShare = QStringLiteral(",0.0");

QStringList yearColumns()
{
    QStringList out;
    for (const char* m : kMonths)
        out << QString::fromUtf8(m);
    return out;
}

// Amounts arrive as whole cents: 123456 becomes 1234.56.
QList<double> money(const std::array<qint64, 12>& cents)
{
    QList<double> out;
    for (qint64 c : cents)
        out << double(c) / 100.0;
    return out;
}

// Sums in whole cents after rounding each value, so 0.1 and 0.2 total exactly 0.3 without binary
// drift.
double total(const QList<double>& values)
{
    qint64 cents = 0;
    for (double v : values)
        cents += qRound64(v * 100.0);
    return double(cents) / 100.0;
}

// Totals are appended in row order, the same index the table, the export and the print use to read
// them.
void addTotals(ChartFigures& f)
{
    f.totalCaption = QStringLiteral("Toplam");
    for (const ChartFigures::Row& r : f.rows)
        f.totals << total(r.values);
}

ChartFigures gelirGider(const grafikler::GelirGider& g, int year)
{
    ChartFigures f;
    f.title = QStringLiteral("Gelir ve Gider %1").arg(year);
    f.xCaption = QStringLiteral("Ay");
    f.yCaption = QStringLiteral("Tutar");
    f.scope = QStringLiteral("Tahsilatlar tahsilat tarihine göre; iptal edilen ve silinen rezervasyonların tahsilatları "
                             "dahil değildir. Giderlerin tümü gider tarihine göre dahildir.");
    f.columns = yearColumns();
    // The monthly net is taken from g.net(m) and kept in cents, like the other two rows, until
    // money() converts it.
    std::array<qint64, 12> net{};
    for (int m = 0; m < 12; ++m)
        net[size_t(m)] = g.net(m);
    f.rows = {{QStringLiteral("Tahsilat"), money(g.tahsilat)},
              {QStringLiteral("Gider"), money(g.gider)},
              {QStringLiteral("Net"), money(net), true}};
    f.format = kAmount;
    addTotals(f);
    return f;
}

ChartFigures rezervasyonlar(const grafikler::Rezervasyonlar& r, int year)
{
    ChartFigures f;
    f.title = QStringLiteral("Rezervasyonlar %1").arg(year);
    f.xCaption = QStringLiteral("Ay");
    f.yCaption = QStringLiteral("Rezervasyon Sayısı");
    f.rowCaption = QStringLiteral("Durum");
    f.scope = QStringLiteral("Rezervasyon tarihine göre; silinen rezervasyonlar dahil değildir.");
    f.columns = yearColumns();
    f.kind = ChartFigures::Kind::Stacked;
    // Each status code indexes a month's counts: month[1] is approved, month[0] is waiting and
    // month[2] is cancelled.
    const std::pair<int, const char*> statuses[] = {{1, "Onaylandı"}, {0, "Onay Bekliyor"}, {2, "İptal Edildi"}};
    for (const auto& [code, word] : statuses) {
        ChartFigures::Row row{QString::fromUtf8(word), {}};
        for (const auto& month : r.adet)
            row.values << month[size_t(code)];
        f.rows << row;
    }
    f.format = kCount;
    addTotals(f);
    return f;
}

ChartFigures salonDolulugu(const grafikler::SalonDolulugu& d, int year)
{
    ChartFigures f;
    f.title = QStringLiteral("Salon Doluluğu %1").arg(year);
    f.xCaption = QStringLiteral("Ay");
    f.yCaption = QStringLiteral("Doluluk (%)");
    f.rowCaption = QStringLiteral("Salon");
    f.scope = QStringLiteral("En az bir rezervasyonu olan günlerin ayın günlerine oranı; iptal edilen ve silinen "
                             "rezervasyonlar dahil değildir.");
    f.columns = yearColumns();
    // There is one row per hall. Totals come from yillikOran rather than from summing months,
    // since twelve monthly percentages do not add up to a yearly share.
    for (int s = 0; s < d.salonlar.size(); ++s) {
        ChartFigures::Row row{d.salonlar[s].ad, {}};
        for (int m = 0; m < 12; ++m)
            row.values << d.oran(s, m);
        f.rows << row;
        f.totals << d.yillikOran(s);
    }
    f.format = kShare;
    f.totalCaption = QStringLiteral("Yıl");
    // ceiling fixes the value axis at 0 to 100 instead of fitting it to the data; heat shades the
    // table cells by their value.
    f.ceiling = 100;
    f.heat = true;
    return f;
}

ChartFigures tahsilatBeklentisi(const grafikler::TahsilatBeklentisi& t, const query::Period& months)
{
    ChartFigures f;
    // The columns are the months of the expectation period, each with its year, rather than the
    // calendar year's months, so the title is taken from the first and last column.
    for (const QDate& first : grafikler::monthsOf(months))
        f.columns << QStringLiteral("%1 %2").arg(monthName(first)).arg(first.year());
    f.title = QStringLiteral("Tahsilat Beklentisi %1 - %2").arg(f.columns.first(), f.columns.last());
    f.xCaption = QStringLiteral("Vade Ayı");
    f.yCaption = QStringLiteral("Tutar");
    f.scope = QStringLiteral("Vade tarihine göre ödenmemiş taksitler; iptal edilen ve silinen rezervasyonların taksitleri "
                             "dahil değildir.");
    f.rows = {{QStringLiteral("Ödenmemiş Taksitler"), money(t.tutar)}};
    f.format = kAmount;
    addTotals(f);
    return f;
}

// A text of the program's own inside the printed page: escaped for HTML, and with no braces the
// template filling could take for its tags.
QString pageText(const QString& text)
{
    return text.toHtmlEscaped().replace(QLatin1Char('{'), QStringLiteral("&#123;")).replace(QLatin1Char('}'), QStringLiteral("&#125;"));
}

void writeFile(const QString& path, const QByteArray& bytes) { files::writeWhole(path, bytes); }

// The shade of a share: white at none, the program's blue at a full month.
QColor heatOf(double share)
{
    // The share is a percentage, divided by 100 and clamped to between 0 and 1. Each channel moves
    // linearly from 255 toward the full colour, so 50 gives the midpoint and anything from 100 up
    // gives the full blue.
    const double t = std::clamp(share / 100.0, 0.0, 1.0);
    const QColor full(0x2f, 0x6f, 0xb3);
    return QColor(int(255 + (full.red() - 255) * t), int(255 + (full.green() - 255) * t), int(255 + (full.blue() - 255) * t));
}

}  // namespace

ChartPage::ChartPage(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    view_ = new QChartView(this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setAccessibleName(name);
    view_->setMinimumHeight(300);
    layout->addWidget(view_, 1);
    table_ = new QTableWidget(this);
    table_->setAccessibleName(name + QStringLiteral(" tablosu"));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font height plus 6 pixels; the fixed table height set in setFigures counts
    // on this.
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 6);
    layout->addWidget(table_);
    scope_ = new QLabel(this);
    scope_->setObjectName(QStringLiteral("kapsam"));
    scope_->setStyleSheet(QStringLiteral("color: #505050; font-style: italic;"));
    scope_->setWordWrap(true);
    layout->addWidget(scope_);
}

QChart* ChartPage::chart() const { return view_->chart(); }

void ChartPage::setFigures(const ChartFigures& f)
{
    // The figures are kept for hover text, saving, export and printing.
    figures_ = f;
    auto* chart = new QChart;
    chart->setTitle(f.title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(titleFont.pointSize() + 3);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    // The value axis reads as the rest of the program: "1.234.500".
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    chart->legend()->setAlignment(Qt::AlignBottom);
    // No animation, so the chart is complete as soon as it is set, also for a grab right after a
    // year change.
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* x = new QBarCategoryAxis;
    x->append(f.columns);
    x->setTitleText(f.xCaption);
    auto* y = new QValueAxis;
    y->setTitleText(f.yCaption);
    // Whole-number labels, for amounts and percentages alike.
    y->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);

    // Stacked figures get a stacked series; all others get bars side by side.
    QAbstractBarSeries* bars = f.kind == ChartFigures::Kind::Stacked ? static_cast<QAbstractBarSeries*>(new QStackedBarSeries)
                                                                      : new QBarSeries;
    double low = 0, high = 0;
    QList<int> barRows;
    // Line rows are skipped here and drawn as line series below. barRows maps each bar set's
    // position to its row in the figures: with the rows Tahsilat, Gider and Net, sets 0 and 1 map
    // to rows 0 and 1, and Net has no set.
    for (int r = 0; r < f.rows.size(); ++r) {
        const ChartFigures::Row& row = f.rows[r];
        if (row.line)
            continue;
        auto* set = new QBarSet(row.name);
        for (double v : row.values)
            *set << v;
        bars->append(set);
        barRows << r;
    }
    // Fits the axis column by column. Plain values count one by one, while stacked bars count by
    // their positive and their negative sums. Example: stacked counts of 3, 1 and 2 in one month
    // reach 6, so high becomes at least 6. low and high start at 0, so the fitted axis always
    // includes zero.
    for (int c = 0; c < f.columns.size(); ++c) {
        double stackUp = 0, stackDown = 0;
        for (const ChartFigures::Row& row : f.rows) {
            // value(c) reads 0 where a row is shorter than the columns.
            const double v = row.values.value(c);
            if (f.kind == ChartFigures::Kind::Stacked && !row.line) {
                (v >= 0 ? stackUp : stackDown) += v;
                continue;
            }
            low = std::min(low, v);
            high = std::max(high, v);
        }
        low = std::min(low, stackDown);
        high = std::max(high, stackUp);
    }
    // The hovered set is looked up among the series' sets and mapped through barRows to its
    // figures row. An unknown set gives −1, for which hoverText returns no text.
    connect(bars, &QAbstractBarSeries::hovered, this, [this, bars, barRows](bool on, int index, QBarSet* set) {
        const int r = bars->barSets().indexOf(set);
        hover(r >= 0 ? barRows[r] : -1, index, on);
    });
    chart->addSeries(bars);
    bars->attachAxis(x);
    bars->attachAxis(y);
    for (int r = 0; r < f.rows.size(); ++r) {
        if (!f.rows[r].line)
            continue;
        auto* line = new QLineSeries;
        line->setName(f.rows[r].name);
        line->setPointsVisible(true);
        QPen pen(QColor(0xc0, 0x30, 0x30));
        pen.setWidth(3);
        line->setPen(pen);
        for (int c = 0; c < f.rows[r].values.size(); ++c)
            line->append(c, f.rows[r].values[c]);
        // Line points sit at x equal to the column index, so the rounded x of the hovered point is
        // the column.
        connect(line, &QLineSeries::hovered, this, [this, r](const QPointF& point, bool on) { hover(r, qRound(point.x()), on); });
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    // Shares use the fixed 0–100 axis with ticks every 20. Other figures fit the data, with a span
    // of at least 1, so a year of all zeros still has an axis.
    if (f.ceiling > 0) {
        y->setRange(0, f.ceiling);
        y->setTickCount(6);
    } else {
        y->setRange(low, high > low ? high : low + 1);
        y->applyNiceNumbers();
    }
    // The view releases, but does not delete, the chart it drops, so the old chart is deleted once
    // the new one is set.
    QChart* old = view_->chart();
    view_->setChart(chart);
    delete old;

    // Figures without a total caption get no total column in the table, the export or the print.
    const bool withTotal = !f.totalCaption.isEmpty();
    table_->clear();
    table_->setRowCount(int(f.rows.size()));
    table_->setColumnCount(int(f.columns.size()) + (withTotal ? 1 : 0));
    QStringList captions = f.columns;
    if (withTotal)
        captions << f.totalCaption;
    table_->setHorizontalHeaderLabels(captions);
    QStringList names;
    for (const ChartFigures::Row& row : f.rows)
        names << row.name;
    table_->setVerticalHeaderLabels(names);
    for (int r = 0; r < f.rows.size(); ++r) {
        QList<double> values = f.rows[r].values;
        if (withTotal)
            values << f.totals.value(r);
        for (int c = 0; c < values.size(); ++c) {
            auto* item = new QTableWidgetItem(fmt::number(values[c], f.format));
            // The raw number is kept under UserRole beside the formatted text.
            item->setData(Qt::UserRole, values[c]);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (f.heat) {
                item->setBackground(heatOf(values[c]));
                // Above 55 the shade is dark, so the text turns white.
                item->setForeground(values[c] > 55 ? Qt::white : Qt::black);
            }
            if (withTotal && c == values.size() - 1) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table_->setItem(r, c, item);
        }
    }
    // The table as tall as its rows, so the chart keeps the rest of the page.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() +
                           table_->rowCount() * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() + 2);
    scope_->setText(f.scope);
}

QString ChartPage::hoverText(int row, int column) const
{
    // A row or column out of range, including the −1 from an unmatched bar set, gives empty text.
    if (row < 0 || row >= figures_.rows.size() || column < 0 || column >= figures_.columns.size())
        return {};
    const ChartFigures::Row& r = figures_.rows[row];
    // For example, "Gider, Mar: 1.250,00".
    return QStringLiteral("%1, %2: %3").arg(r.name, figures_.columns[column], fmt::number(r.values.value(column), figures_.format));
}

void ChartPage::hover(int row, int column, bool on)
{
    // Leaving a bar or point hides the tip at once rather than waiting for the tooltip to time
    // out.
    const QString text = on ? hoverText(row, column) : QString();
    view_->setToolTip(text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos(), text, view_);
}

void ChartPage::savePng(const QString& path) const
{
    // The image is encoded in memory first, so a failed encode throws before writeFile is reached.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!view_->grab().save(&buffer, "PNG"))
        throw err::FileError(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
    writeFile(path, buffer.data());
}

void ChartPage::savePdf(const QString& path) const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setPageLayout(report::pageLayout(true));
        pdf.setResolution(300);
        pdf.setTitle(figures_.title);
        pdf.setCreator(QStringLiteral("Nivora"));
        QPainter painter(&pdf);
        // An inactive painter means the PDF could not be started, and the method throws without
        // writing anything.
        if (!painter.isActive())
            throw err::FileError(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
        // The chart is drawn as shapes and text, sharp at any size, filling the page's width.
        view_->render(&painter, QRectF(0, 0, pdf.width(), pdf.height()), view_->viewport()->rect(), Qt::KeepAspectRatio);
    }
    writeFile(path, buffer.data());
}

void ChartPage::exportTable(const QString& path) const
{
    // The heading row is the row caption, then the month columns, then the total caption when
    // there is one.
    QStringList captions{figures_.rowCaption};
    captions << figures_.columns;
    const bool withTotal = !figures_.totalCaption.isEmpty();
    if (withTotal)
        captions << figures_.totalCaption;
    const int months = int(figures_.columns.size());
    // Cells by column: 0 holds the row name, 1 to months hold the values shifted by one, and any
    // later column holds the row's total. With 12 months, column 13 is the total.
    xls::write(path, captions, int(figures_.rows.size()), [&](int row, int column) -> QVariant {
        const ChartFigures::Row& r = figures_.rows[row];
        if (column == 0)
            return r.name;
        if (column <= months)
            return r.values.value(column - 1);
        return figures_.totals.value(row);
    });
}

QString ChartPage::printHtml() const
{
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // The page embeds the view as it appears on screen, as a base64 PNG inside the HTML.
    view_->grab().save(&png, "PNG");
    QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"><meta name=\"sayfa-yonu\" content=\"yatay\">"
                                  "<title>%1</title></head><body>")
                       .arg(pageText(figures_.title));
    html += QStringLiteral("<p align=\"center\"><img src=\"data:image/png;base64,%1\" width=\"960\" /></p>")
                .arg(QString::fromLatin1(png.data().toBase64()));
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
                           "style=\"border-collapse: collapse; font-size: 8pt;\"><tr><th>%1</th>")
                .arg(pageText(figures_.rowCaption));
    const bool withTotal = !figures_.totalCaption.isEmpty();
    for (const QString& c : figures_.columns)
        html += QStringLiteral("<th>%1</th>").arg(pageText(c));
    if (withTotal)
        html += QStringLiteral("<th>%1</th>").arg(pageText(figures_.totalCaption));
    html += QStringLiteral("</tr>");
    for (int r = 0; r < figures_.rows.size(); ++r) {
        html += QStringLiteral("<tr><td>%1</td>").arg(pageText(figures_.rows[r].name));
        QList<double> values = figures_.rows[r].values;
        if (withTotal)
            values << figures_.totals.value(r);
        for (double v : values)
            html += QStringLiteral("<td align=\"right\">%1</td>").arg(pageText(fmt::number(v, figures_.format)));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table><p><i>%1</i></p></body></html>").arg(pageText(figures_.scope));
    return html;
}

void TFrm_Grafikler::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Grafikler w(dm, parent);
    w.exec();
}

// today fixes both the opening year and the base of the expectation period.
TFrm_Grafikler::TFrm_Grafikler(TFrm_DataModule& dm, QWidget* parent, const QDate& today)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      dm_(dm),
      today_(today)
{
    setObjectName(QStringLiteral("Frm_Grafikler"));
    setWindowTitle(QStringLiteral("Grafikler"));
    setAccessibleName(windowTitle());
    auto* root = new QVBoxLayout(this);
    root->addWidget(new HeadingStrip(QStringLiteral("Grafikler"), this));

    auto* yearRow = new QHBoxLayout;
    previous_ = new QPushButton(QStringLiteral("<"), this);
    next_ = new QPushButton(QStringLiteral(">"), this);
    yearField_ = new QSpinBox(this);
    yearField_->setRange(1900, 9999);
    yearField_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    yearField_->setAlignment(Qt::AlignCenter);
    yearField_->setAccessibleName(QStringLiteral("Yıl"));
    yearField_->setFixedWidth(70);
    // Without keyboard tracking, a partly typed year does not change the value.
    yearField_->setKeyboardTracking(false);
    for (QPushButton* b : {previous_, next_}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(false);
        b->setFixedWidth(36);
    }
    previous_->setToolTip(QStringLiteral("Önceki yıl"));
    next_->setToolTip(QStringLiteral("Sonraki yıl"));
    ui::onCommand(previous_, &QPushButton::clicked, this, [this] { Onceki_Yil(); });
    ui::onCommand(next_, &QPushButton::clicked, this, [this] { Sonraki_Yil(); });
    // A typed year is shown once it is complete (Enter, or leaving the field).
    connect(yearField_, &QSpinBox::editingFinished, this, [this] {
        // An unchanged year, such as Enter on the year already shown, reloads nothing.
        if (yearField_->value() != year_)
            ui::runCommand(this, [this] { Yil_Goster(yearField_->value()); });
    });
    yearRow->addWidget(previous_);
    yearRow->addWidget(yearField_);
    yearRow->addWidget(next_);
    yearRow->addStretch();
    root->addLayout(yearRow);

    tabs_ = new QTabWidget(this);
    // The tab order is the page order that Yil_Goster fills by index, 0 to 3.
    for (const char* name : {"Gelir ve Gider", "Rezervasyonlar", "Salon Doluluğu", "Tahsilat Beklentisi"}) {
        auto* page = new ChartPage(QString::fromUtf8(name), tabs_);
        tabs_->addTab(page, page->objectName());
        pages_ << page;
    }
    root->addWidget(tabs_, 1);

    auto* commands = new QHBoxLayout;
    commands->addWidget(command(QStringLiteral("Resmi Kaydet..."), &TFrm_Grafikler::Resmi_Kaydet));
    commands->addWidget(command(QStringLiteral("Yazdır"), &TFrm_Grafikler::Yazdir));
    commands->addWidget(command(QStringLiteral("Excel'e Aktar"), &TFrm_Grafikler::Excel_Aktar));
    commands->addStretch();
    commands->addWidget(command(QStringLiteral("Kapat"), &TFrm_Grafikler::Kapat));
    root->addLayout(commands);

    resize(1200, 720);
    // Loaded in the constructor, so the window opens with every page filled.
    Yil_Goster(today_.year());
}

QPushButton* TFrm_Grafikler::command(const QString& caption, void (TFrm_Grafikler::*run)())
{
    auto* b = new QPushButton(caption, this);
    b->setAccessibleName(caption);
    b->setAutoDefault(false);
    // Takes a member pointer, so one helper builds every command button and runs its method
    // through ui::onCommand.
    ui::onCommand(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
    return b;
}

// value() gives a null page for an index with no page, such as −1 when no tab is current.
ChartPage* TFrm_Grafikler::shownPage() const { return pages_.value(tabs_->currentIndex()); }

void TFrm_Grafikler::Yil_Goster(int year)
{
    // Three pages cover the calendar year; the expectation page gets its own period, worked out
    // from the year and today. year_ and the field change only after all four pages have their
    // figures.
    const query::Period period = grafikler::yearOf(year);
    const query::Period coming = grafikler::expectationOf(year, today_);
    pages_[0]->setFigures(gelirGider(grafikler::gelirGider(dm_, period), year));
    pages_[1]->setFigures(rezervasyonlar(grafikler::rezervasyonlar(dm_, period), year));
    pages_[2]->setFigures(salonDolulugu(grafikler::salonDolulugu(dm_, period), year));
    pages_[3]->setFigures(tahsilatBeklentisi(grafikler::tahsilatBeklentisi(dm_, coming), coming));
    year_ = year;
    // setValue does not emit editingFinished, so setting the field here starts no second load.
    yearField_->setValue(year);
}

void TFrm_Grafikler::Onceki_Yil() { Yil_Goster(year_ - 1); }

void TFrm_Grafikler::Sonraki_Yil() { Yil_Goster(year_ + 1); }

void TFrm_Grafikler::Resmi_Kaydet()
{
    const QString chosen = MessageService::current().saveFileName(this, QStringLiteral("Resmi Kaydet"), QDir::homePath(),
                                                                   QStringLiteral("PNG resmi (*.png);;PDF belgesi (*.pdf)"));
    if (chosen.isEmpty())
        return;
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    // Any suffix other than pdf saves a PNG, adding ".png" unless the name already ends with it:
    // "grafik" becomes "grafik.png", and "grafik.jpg" becomes "grafik.jpg.png".
    if (suffix == QLatin1String("pdf"))
        shownPage()->savePdf(chosen);
    else
        shownPage()->savePng(suffix == QLatin1String("png") ? chosen : chosen + QStringLiteral(".png"));
}

void TFrm_Grafikler::Yazdir()
{
    TFrm_DataModule_Rapor module;
    module.frxReport().setTemplateText(shownPage()->printHtml());
    ReportPreview preview(module, this);
    preview.exec();
}

void TFrm_Grafikler::Excel_Aktar()
{
    const QString chosen = MessageService::current().saveFileName(this, QStringLiteral("Excel'e Aktar"), QDir::homePath(),
                                                                   QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    if (chosen.isEmpty())
        return;
    // The export and the confirmation message both use the name that xlsFileName settles on.
    const QString path = xlsFileName(chosen);
    shownPage()->exportTable(path);
    ui::message(this, QStringLiteral("Excel dosyası kaydedildi: %1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                MessageService::Icon::Information);
}

void TFrm_Grafikler::Kapat() { accept(); }

// Escape never closes a window; only "Kapat" and the title bar's button do.
void TFrm_Grafikler::keyPressEvent(QKeyEvent* event)
{
    // Escape pressed with a modifier still goes on to QDialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
