// "Grafikler" as its user works it: the four tabs' tables against sums made here from the rows,
// a year chosen with "<", ">" and by typing it, the value a hovered bar tells, the picture saved
// as PNG and PDF, the page printed through the preview and the table exported to a workbook.
#include "../core/GrafiklerFixture.h"
#include "Formats.h"
#include "Frm_Grafikler.h"
#include "HeadingStrip.h"
#include "Modal.h"
#include "ReportPreview.h"
#include "ScriptedMessages.h"

#include <QAbstractBarSeries>
#include <QAccessible>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using grafiklerfixture::Fixture;

namespace {

// The twelve month headings in calendar order, index 0 being the first month; the first three
// tabs' table headers and the exported sheet's header are compared against them.
const char* const kMonths[] = {"Oca", "Şub", "Mar", "Nis", "May", "Haz", "Tem", "Ağu", "Eyl", "Eki", "Kas", "Ara"};

// Each test builds its own Window, so every case starts from fresh fixture data and a newly opened
// window. messages is declared before w, so it is constructed before the window and destroyed
// after it, covering the window's whole life.
struct Window : Fixture {
    ScriptedMessages messages;
    std::unique_ptr<TFrm_Grafikler> w;

    Window()
    {
        // The window gets no parent, so the unique_ptr alone owns it. The third argument fixes the
        // day the window treats as today, and the tests' expected opening year of 2026 follows
        // from the fixture's value, not from the clock.
        w = std::make_unique<TFrm_Grafikler>(dm, nullptr, grafiklerfixture::today());
        w->show();
        // Input is simulated only after the window is exposed, so clicks and key presses reach
        // widgets that are already laid out.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

    // Searches every descendant push button and returns the first whose visible text equals
    // caption exactly; returns nullptr when none does.
    QPushButton* button(const QString& caption) const
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
};

// Converts integer cents to the money text the tables show, through the ",0.00" pattern; for
// example 123456 becomes 1234.56 before formatting.
QString amount(qint64 cents) { return fmt::number(double(cents) / 100.0, QStringLiteral(",0.00")); }

// Produces one formatted cell per entry, then a total cell, so a twelve-month array gives thirteen
// strings: the twelve month columns plus the total. The total is summed in integer cents before
// formatting, so it is exact rather than a sum of rounded texts. For example {100, 250} gives
// cells for 1.00, 2.50 and 3.50.
template <size_t N>
QStringList amounts(const std::array<qint64, N>& cents)
{
    QStringList out;
    qint64 sum = 0;
    for (qint64 c : cents) {
        out << amount(c);
        sum += c;
    }
    return out << amount(sum);
}

// Each row of a tab's table as the user reads it: its name, then every cell.
QList<QStringList> expectedTable(const Fixture& f, int tab, int year)
{
    QList<QStringList> out;
    switch (tab) {
    // Income and expense tab: three rows, for collections, spending and net. Net is computed here
    // month by month from the two arrays, so the window's own subtraction is checked
    // independently; for example 5000 collected and 1200 spent gives 3800 cents.
    case 0: {
        std::array<qint64, 12> net{};
        for (size_t m = 0; m < 12; ++m)
            net[m] = f.collected(year)[m] - f.spent(year)[m];
        out << (QStringList{"Tahsilat"} << amounts(f.collected(year))) << (QStringList{"Gider"} << amounts(f.spent(year)))
            << (QStringList{"Net"} << amounts(net));
        break;
    }
    case 1: {
        const auto booked = f.booked(year);
        // The rows follow the table's order (approved, pending, cancelled), not the codes' numeric
        // order 1, 0, 2. Each code indexes that month's count array, and the last cell is the
        // year's count, all formatted with ",0".
        for (const auto& [code, word] : {std::pair{1, "Onaylandı"}, std::pair{0, "Onay Bekliyor"}, std::pair{2, "İptal Edildi"}}) {
            QStringList row{QString::fromUtf8(word)};
            int sum = 0;
            for (const auto& month : booked) {
                row << fmt::number(month[size_t(code)], QStringLiteral(",0"));
                sum += month[size_t(code)];
            }
            out << (row << fmt::number(sum, QStringLiteral(",0")));
        }
        break;
    }
    case 2: {
        const auto busy = f.busyDays(year);
        // The rows are ordered by hall name, giving ids 2, 3, 1, not by id.
        for (const auto& [hall, name] : {std::pair{2, "Bahçe Salonu"}, std::pair{3, "Boş Salon"}, std::pair{1, "Kristal Salon"}}) {
            QStringList row{QString::fromUtf8(name)};
            int full = 0;
            for (int m = 0; m < 12; ++m) {
                // A month's occupancy is busy days divided by that month's length, so 15 busy days
                // in a 30-day month gives 50.0. February takes 29 days in a leap year.
                const int days = QDate(year, m + 1, 1).daysInMonth();
                row << fmt::number(100.0 * busy.at(hall)[size_t(m)] / days, QStringLiteral(",0.0"));
                full += busy.at(hall)[size_t(m)];
            }
            // The total divides the year's busy days by the year's length (365 or 366); it is not
            // a mean of the monthly percentages. For example 73 days in 2026 gives 20.0.
            out << (row << fmt::number(100.0 * full / QDate(year, 1, 1).daysInYear(), QStringLiteral(",0.0")));
        }
        break;
    }
    // Instalment tab: a single row of unpaid amounts over a span that starts in today's month of
    // the chosen year, with the same thirteen-cell shape as the money rows.
    case 3:
        out << (QStringList{QStringLiteral("Ödenmemiş Taksitler")}
                << amounts(f.expected(QDate(year, grafiklerfixture::today().month(), 1))));
        break;
    }
    // Any other tab number returns an empty list.
    return out;
}

// Reads a table back in expectedTable's shape: the row's vertical header text, then each cell's
// text from left to right. It dereferences every header item and cell, so each must exist.
QList<QStringList> shownTable(QTableWidget* t)
{
    QList<QStringList> out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList row{t->verticalHeaderItem(r)->text()};
        for (int c = 0; c < t->columnCount(); ++c)
            row << t->item(r, c)->text();
        out << row;
    }
    return out;
}

// Waits up to 60 seconds. On a timeout or a nonzero exit it logs the program and its stderr as a
// warning, yet still returns whatever stdout was produced, so a failed tool surfaces as a later
// comparison failure with the warning beside it.
QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qWarning() << program << p.readAllStandardError();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// With -layout the text keeps its page positions; "-" sends the output to stdout, where run
// captures it.
QString pdfText(const QString& pdf) { return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

// Width and height of the first page, in points.
QSizeF pdfPage(const QString& pdf)
{
    // pdfinfo prints a line such as "Page size: 841.89 x 595.28 pts", which gives QSizeF(841.89,
    // 595.28). With no match the size is empty and the landscape checks fail.
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

}  // namespace

class TstGrafiklerPenceresi : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodaysYear();
    void tablesEqualTheRows_data();
    void tablesEqualTheRows();
    void hoverTellsTheValue_data();
    void hoverTellsTheValue();
    void savesThePicture_data();
    void savesThePicture();
    void printsThroughThePreview();
    void exportsTheTable();
    void escapeKeepsTheWindow();
};

void TstGrafiklerPenceresi::opensOnTodaysYear()
{
    Window f;
    TFrm_Grafikler& w = *f.w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Grafikler"));
    QCOMPARE(w.findChild<HeadingStrip*>()->label()->text(), QStringLiteral("Grafikler"));
    // The year field starts on the fixture's today, which falls in 2026.
    QCOMPARE(w.yearField()->text(), QStringLiteral("2026"));
    QStringList tabs;
    for (int i = 0; i < w.tabs()->count(); ++i)
        tabs << w.tabs()->tabText(i);
    QCOMPARE(tabs, (QStringList{"Gelir ve Gider", "Rezervasyonlar", "Salon Doluluğu", "Tahsilat Beklentisi"}));
    QStringList buttons;
    // Each push button's accessible name must equal its caption, so a screen reader announces the
    // word the user sees. The captions are sorted before comparing, so child order does not
    // matter; "<" and ">" sort first.
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        QCOMPARE(b->accessibleName(), b->text());
        buttons << b->text();
    }
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"<", ">", "Excel'e Aktar", "Kapat", "Resmi Kaydet...", "Yazdır"}));

    const QStringList titles{"Gelir ve Gider 2026", "Rezervasyonlar 2026", "Salon Doluluğu 2026",
                             "Tahsilat Beklentisi Haz 2026 - May 2027"};
    // Each of the four pages must have a title naming its year or span, a visible legend, and
    // exactly two axes, each with a title.
    for (int i = 0; i < 4; ++i) {
        QChart* chart = w.page(i)->chart();
        QCOMPARE(chart->title(), titles[i]);
        QVERIFY(chart->legend()->isVisible());
        const auto axes = chart->axes();
        QCOMPARE(axes.size(), 2);
        for (QAbstractAxis* a : axes)
            QVERIFY2(!a->titleText().isEmpty(), qPrintable(titles[i]));
        // The table's header names the months the chart's axis names.
        QTableWidget* t = w.page(i)->table();
        QStringList months;
        for (int c = 0; c < 12; ++c)
            months << t->horizontalHeaderItem(c)->text();
        // The first three tabs head their columns with calendar months. The instalment tab's
        // columns are month-year labels of a twelve-month span that starts in today's month, so
        // only its first and last labels are checked.
        if (i < 3) {
            QStringList expected;
            for (const char* m : kMonths)
                expected << QString::fromUtf8(m);
            QCOMPARE(months, expected);
        } else {
            QCOMPARE(months.first(), QStringLiteral("Haz 2026"));
            QCOMPARE(months.last(), QStringLiteral("May 2027"));
        }
    }
    // The figures are what a screen reader reads from the table.
    QTableWidget* t = w.page(0)->table();
    // The accessible interface must offer the table interface, and cell (0, 2) must read the same
    // text as the widget's item; the table's accessible name is fixed.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(t);
    QVERIFY(table && table->tableInterface());
    QCOMPARE(table->tableInterface()->cellAt(0, 2)->text(QAccessible::Name), t->item(0, 2)->text());
    QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Gelir ve Gider tablosu"));
}

void TstGrafiklerPenceresi::tablesEqualTheRows_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("how");  // how the year is chosen
    QTest::addColumn<int>("year");
    const char* const tabs[] = {"Gelir ve Gider", "Rezervasyonlar", "Salon Doluluğu", "Tahsilat Beklentisi"};
    // Each of the four tabs is combined with four ways of choosing the year, giving sixteen rows.
    // "how" is empty for doing nothing, a string of button captions to click, or digits to type.
    for (int tab = 0; tab < 4; ++tab) {
        QTest::addRow("%s, on opening", tabs[tab]) << tab << "" << 2026;
        QTest::addRow("%s, \"<\"", tabs[tab]) << tab << "<" << 2025;
        QTest::addRow("%s, typed", tabs[tab]) << tab << "2025" << 2025;
        // Going back one year and then forward again must return to 2026 with the table rebuilt,
        // not left on 2025's figures.
        QTest::addRow("%s, \"<\" then \">\"", tabs[tab]) << tab << "<>" << 2026;
    }
}

void TstGrafiklerPenceresi::tablesEqualTheRows()
{
    QFETCH(int, tab);
    QFETCH(QString, how);
    QFETCH(int, year);
    Window f;
    TFrm_Grafikler& w = *f.w;
    w.tabs()->setCurrentIndex(tab);
    // In these two cases each character of "how" is itself a button caption and is clicked in
    // turn. Any other non-empty text is typed over the selected field, so it replaces the year
    // rather than appending to it, and Return commits it.
    if (how == QLatin1String("<") || how == QLatin1String("<>")) {
        for (QChar c : how)
            QTest::mouseClick(f.button(c), Qt::LeftButton);
    } else if (!how.isEmpty()) {
        w.yearField()->setFocus();
        w.yearField()->selectAll();
        QTest::keyClicks(w.yearField(), how);
        QTest::keyClick(w.yearField(), Qt::Key_Return);
    }
    // The stored year and the field's text must agree, so a typed year can't be shown without
    // being taken.
    QCOMPARE(w.year(), year);
    QCOMPARE(w.yearField()->text(), QString::number(year));
    QCOMPARE(shownTable(w.page(tab)->table()), expectedTable(f, tab, year));
    QVERIFY(w.page(tab)->chart()->title().contains(QString::number(year)));
    QVERIFY(!w.page(tab)->scope()->text().isEmpty());
    // Choosing a year must raise no message; on failure, the shown texts joined by '|' explain
    // why.
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
}

void TstGrafiklerPenceresi::hoverTellsTheValue_data()
{
    QTest::addColumn<int>("tab");
    // row picks the table cell whose text the tooltip must end with; expected is the "series,
    // month: " prefix.
    QTest::addColumn<int>("row");  // of the table
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a bar") << 0 << 0 << 2 << "Tahsilat, Mar: ";
    // Row 2 of the first tab is the net line, not a bar set, so the hover takes the line branch
    // below.
    QTest::newRow("the net line") << 0 << 2 << 0 << "Net, Oca: ";
    QTest::newRow("a stacked bar") << 1 << 1 << 4 << "Onay Bekliyor, May: ";
    QTest::newRow("a hall") << 2 << 2 << 2 << "Kristal Salon, Mar: ";
}

void TstGrafiklerPenceresi::hoverTellsTheValue()
{
    QFETCH(int, tab);
    QFETCH(int, row);
    QFETCH(int, month);
    QFETCH(QString, expected);
    Window f;
    ChartPage* page = f.w->page(tab);
    const QString value = page->table()->item(row, month)->text();
    // The series hovered, as the chart reports the mouse over it.
    const auto series = page->chart()->series();
    // A bar hover is sent when the first series is a bar series and row is below its bar-set
    // count. Otherwise the last series must be a line, and its point at month is hovered.
    if (auto* bars = qobject_cast<QAbstractBarSeries*>(series.first()); bars && row < bars->count()) {
        // Emitting another object's signal imitates the chart's own hover report without moving
        // the mouse.
        emit bars->hovered(true, month, bars->barSets().at(row));
    } else {
        auto* line = qobject_cast<QLineSeries*>(series.last());
        QVERIFY(line);
        emit line->hovered(line->at(month), true);
    }
    // The tooltip must be the prefix plus the table's exact cell text, so the chart and the table
    // show the same formatted figure.
    QCOMPARE(page->view()->toolTip(), expected + value);
    // A hover-out carrying no bar set must clear the tooltip; it is sent on the first series even
    // when a line was hovered.
    emit qobject_cast<QAbstractBarSeries*>(series.first())->hovered(false, 0, nullptr);
    QVERIFY(page->view()->toolTip().isEmpty());
}

void TstGrafiklerPenceresi::savesThePicture_data()
{
    QTest::addColumn<QString>("chosen");
    // PDF keeps its upper-case extension, a name without an extension gets ".png" added, and an
    // empty choice means cancelling, which writes nothing.
    QTest::addColumn<QString>("written");  // empty: nothing
    QTest::newRow("PNG") << "grafik.png" << "grafik.png";
    QTest::newRow("PDF") << "grafik.PDF" << "grafik.PDF";
    QTest::newRow("no extension: PNG") << "grafik" << "grafik.png";
    QTest::newRow("cancelled") << "" << "";
}

void TstGrafiklerPenceresi::savesThePicture()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Window f;
    QTemporaryDir dir;
    f.w->tabs()->setCurrentIndex(2);
    // The scripted answer to the save dialog: an empty QString means the dialog was cancelled.
    f.messages.fileNames << (chosen.isEmpty() ? QString() : dir.filePath(chosen));
    QTest::mouseClick(f.button(QStringLiteral("Resmi Kaydet...")), Qt::LeftButton);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    if (written.isEmpty()) {
        // A cancelled save leaves the temporary directory empty.
        QVERIFY(QDir(dir.path()).isEmpty());
        return;
    }
    const QString path = dir.filePath(written);
    QVERIFY(QFile::exists(path));
    if (written.endsWith(QLatin1String(".png"))) {
        const QImage image(path);
        // The PNG has the chart view's size in pixels.
        QCOMPARE(image.size(), f.w->page(2)->view()->size());
        return;
    }
    const QString text = pdfText(path);
    // The PDF holds the occupancy chart's title as text and is laid out landscape.
    QVERIFY2(text.contains(QStringLiteral("Salon Doluluğu 2026")), qPrintable(text));
    const QSizeF page = pdfPage(path);
    QVERIFY2(page.width() > page.height(), "A4 landscape");
}

void TstGrafiklerPenceresi::printsThroughThePreview()
{
    Window f;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("yazdir.pdf"));
    bool seen = false;
    int pages = 0;
    // The handler runs when the preview opens: it records the page count, exports the page to PDF
    // and closes the preview, so the click below returns. seen proves that it ran.
    whenOpened<ReportPreview>(
        [&](ReportPreview& preview) {
            pages = preview.pageCount();
            preview.exportTo(ReportPreview::Format::Pdf, pdf);
            preview.close();
        },
        &seen);
    QTest::mouseClick(f.button(QStringLiteral("Yazdır")), Qt::LeftButton);
    QVERIFY(seen);
    QCOMPARE(pages, 1);
    const QSizeF page = pdfPage(pdf);
    QVERIFY2(page.width() > page.height(), "A4 landscape");
    // 842 points is the long side of A4, so the page is A4 and not merely wide.
    QCOMPARE(qRound(page.width()), 842);
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Tahsilat")), qPrintable(text));
    // The table's figures come on the page: the year's net.
    QVERIFY2(text.contains(f.w->page(0)->table()->item(2, 12)->text()), qPrintable(text));
}

void TstGrafiklerPenceresi::exportsTheTable()
{
    Window f;
    QTemporaryDir dir;
    f.w->tabs()->setCurrentIndex(1);
    // A name without an extension; ".xls" must be appended and the native path reported in a
    // single message.
    f.messages.fileNames << dir.filePath(QStringLiteral("rezervasyonlar"));
    QTest::mouseClick(f.button(QStringLiteral("Excel'e Aktar")), Qt::LeftButton);
    const QString path = dir.filePath(QStringLiteral("rezervasyonlar.xls"));
    QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Excel dosyası kaydedildi: %1").arg(QDir::toNativeSeparators(path))});
    // Opens the first sheet with xlrd and prints every cell value as JSON, one array per row; this
    // needs python3 with xlrd at that path.
    static const char* script = R"(
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([[sheet.cell(r, c).value for c in range(sheet.ncols)] for r in range(sheet.nrows)]))
)";
    const QJsonArray rows = QJsonDocument::fromJson(run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), path}).toUtf8()).array();
    // One header row plus the three status rows.
    QCOMPARE(rows.size(), 4);
    QStringList header;
    for (const auto& v : rows[0].toArray())
        header << v.toString();
    QStringList expectedHeader{"Durum"};
    for (const char* m : kMonths)
        expectedHeader << QString::fromUtf8(m);
    QCOMPARE(header, expectedHeader << "Toplam");
    const QList<QStringList> table = expectedTable(f, 1, 2026);
    for (int r = 0; r < 3; ++r) {
        const QJsonArray row = rows[r + 1].toArray();
        QCOMPARE(row[0].toString(), table[r][0]);
        // A string cell turned into a double gives 0, so text cells fail this comparison.
        for (int c = 1; c < row.size(); ++c)
            QCOMPARE(fmt::number(row[c].toDouble(), QStringLiteral(",0")), table[r][c]);  // numbers, not texts
    }
}

// Escape pressed in the year field and then on the window must leave the window shown; only
// "Kapat" hides it.
void TstGrafiklerPenceresi::escapeKeepsTheWindow()
{
    Window f;
    f.w->yearField()->setFocus();
    QTest::keyClick(f.w->yearField(), Qt::Key_Escape);
    QTest::keyClick(f.w.get(), Qt::Key_Escape);
    QVERIFY(f.w->isVisible());
    QTest::mouseClick(f.button(QStringLiteral("Kapat")), Qt::LeftButton);
    QVERIFY(!f.w->isVisible());
}

QTEST_MAIN(TstGrafiklerPenceresi)
#include "tst_grafikler_penceresi.moc"
