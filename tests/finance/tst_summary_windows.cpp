// The three summary windows driven as a user drives them: their captions, the opening on today
// with every status, typed or emptied dates and a chosen status, the list and its footers, the
// nine values, the two lists side by side, opening the reservation of the focused row and the
// export of the list.
#include "DataGrid.h"
#include "Formats.h"
#include "Frm_Alacak_Sorgu.h"
#include "Frm_Gelir_Gider.h"
#include "Frm_Genel_Durum.h"
#include "Frm_Toplamlar.h"
#include "PropertyGrid.h"
#include "ReceivablesFixture.h"
#include "ScriptedMessages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The nine value rows of the status window, in the order in which the captions, the expected
// values and the style checks below read them; each list of nine is matched to them by position.
const char* const kValueRows[] = {"vg_st", "vg_mt", "vg_oit", "vg_sht", "vg_et", "vg_ost", "vg_tt", "vg_tat", "vg_bt"};

// Adds a queue of scripted messages and a record of editor calls to the receivables fixture, so
// one instance gives a test both the data and the windows built on it.
struct Fixture : receivablesfixture::Fixture {
    ScriptedMessages messages;
    // Counts the calls of the editor callback handed to the totals window; the review test expects
    // exactly one call, or none when no row is shown.
    int editorOpened = 0;
    QVariant editorSaw;  // the reservation where Tbl_Rezervasyon stood when the editor opened

    // Builds the window named by its object name. Only the totals window gets an editor callback.
    // Any name other than the first two yields the profit window. Showing it before returning lets
    // visibility, focus and geometry checks work at once.
    std::unique_ptr<QueryWindow> window(const QString& which)
    {
        std::unique_ptr<QueryWindow> w;
        if (which == QLatin1String("Frm_Toplamlar"))
            w = std::make_unique<TFrm_Toplamlar>(dm, [this](QWidget*) {
                ++editorOpened;
                // Read inside the callback, so the value is the record current at the moment the
                // editor would open, not after the window carries on.
                editorSaw = dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
            });
        else if (which == QLatin1String("Frm_Genel_Durum"))
            w = std::make_unique<TFrm_Genel_Durum>(dm);
        else
            w = std::make_unique<TFrm_Gelir_Gider>(dm);
        w->show();
        return w;
    }
    std::unique_ptr<TFrm_Toplamlar> totals()
    {
        // The static_cast holds only because window() builds a TFrm_Toplamlar for exactly this
        // name; release() hands ownership from the base pointer to the derived one.
        return std::unique_ptr<TFrm_Toplamlar>(static_cast<TFrm_Toplamlar*>(window(QStringLiteral("Frm_Toplamlar")).release()));
    }
};

QLineEdit* dateField(QueryWindow& w, const char* row)
{
    // qobject_cast yields null when the row's editor is not a QLineEdit, so callers depend on both
    // date rows having line edits.
    return qobject_cast<QLineEdit*>(w.period()->editor(QLatin1String(row)));
}

// Digits typed into a date field as the user types them ("05062026"); "" empties it with Delete.
void typeDate(QueryWindow& w, const char* row, const QString& digits)
{
    // Focus comes first so the simulated keys reach the field the way a user's keystrokes would.
    QLineEdit* field = dateField(w, row);
    field->setFocus();
    if (digits.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Delete);
        return;
    }
    // Home puts the cursor at the start, so the digits, in day, month and year order as in
    // 05062026, fill the field from its first position. The field otherwise reads as dd.MM.yyyy.
    QTest::keyClick(field, Qt::Key_Home);
    QTest::keyClicks(field, digits);
}

// The status chosen from the keyboard: the first item, then down to the one named.
void chooseStatus(QueryWindow& w, const QString& text)
{
    // Uses the keyboard rather than setCurrentIndex, so the window reacts to the same signals a
    // user triggers.
    QComboBox* status = w.status();
    status->setFocus();
    QTest::keyClick(status, Qt::Key_Home);
    // findText gives the item's index, so "İptal Edildi" at index 3 takes Home and then three Down
    // presses. An unknown text gives -1, which means no presses, and the first item stays
    // selected.
    for (int i = 0; i < status->findText(text); ++i)
        QTest::keyClick(status, Qt::Key_Down);
}

QStringList captions(DataGrid& g)
{
    QStringList out;
    // Only the shown columns count, in the grid's display order, so hidden model columns never
    // reach the expected caption lists.
    for (int c : g.shownColumns())
        out << g.model()->column(c).caption;
    return out;
}

QStringList buttonTexts(QWidget& w)
{
    QStringList out;
    // The texts are sorted, so the comparison does not depend on child order; the expected lists
    // in layout_data are written in that sorted order.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        out << b->text();
    out.sort();
    return out;
}

// Looks the column up by field name, so a change in column order does not break the footer checks.
QString footer(DataGrid& g, const char* field) { return g.footerText(g.columnOf(QLatin1String(field))); }

QStringList column(DataGrid& g, const char* field)
{
    QStringList out;
    const int c = g.columnOf(QLatin1String(field));
    // Walks the visible source rows in display order, so filtering and sorting in the grid change
    // what is returned.
    for (int row : g.visibleSourceRows())
        out << g.model()->displayText(row, c);
    return out;
}

// Amounts as the program shows them, a blank after a positive one.
QStringList money(const QStringList& amounts)
{
    QStringList out;
    for (const QString& a : amounts)
        out << (a.isEmpty() ? a : a + QLatin1Char(' '));
    return out;
}

QStringList values(TFrm_Genel_Durum& w)
{
    QStringList out;
    // The order of kValueRows decides the order of the returned list, so the expected values in
    // nineValues_data follow it.
    for (const char* row : kValueRows)
        out << w.values()->rowText(QLatin1String(row));
    return out;
}

// Every sheet's rows as texts, read by an independent reader (xlrd).
QList<QStringList> readXls(const QString& path)
{
    // Opens only the first sheet. str() turns a numeric cell into text such as "1900.0", which is
    // the form exportWritesTheShownRows expects for amounts.
    static const char* script = R"(
import json, sys, xlrd
sheet = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)
print(json.dumps([[str(sheet.cell(r, c).value) for c in range(sheet.ncols)] for r in range(sheet.nrows)]))
)";
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QLatin1String(script), path});
    // Waits up to two minutes. On a timeout or a non-zero exit code it only logs stderr, then
    // still parses whatever stdout holds; output that is not a JSON array yields no rows, and the
    // row-count check then fails.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        qWarning() << p.readAllStandardError();
    QList<QStringList> rows;
    for (const QJsonValue& row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

}  // namespace

// Each slot that has a _data partner runs once per row added there, with the columns fetched by
// name through QFETCH.
class TstSummaryWindows : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void opensOnTheMonthWithEveryStatus_data();
    void opensOnTheMonthWithEveryStatus();
    void enterMovesOnLikeTab();
    void totalsRowsAndFooters_data();
    void totalsRowsAndFooters();
    void backToEveryStatus();
    void nineValues_data();
    void nineValues();
    void valuesAreStyledAndNeverFocused();
    void profitAndLoss_data();
    void profitAndLoss();
    void profitAndLossListsArePlain();
    void scopeLineSaysWhatIsCounted_data();
    void scopeLineSaysWhatIsCounted();
    void reviewOpensTheFocusedRowsReservation_data();
    void reviewOpensTheFocusedRowsReservation();
    void exportWritesTheShownRows();
    void closeEndsTheReport_data();
    void closeEndsTheReport();
};

void TstSummaryWindows::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("buttons");
    // Each row gives the object name, the caption, the parameter labels in order (the two period
    // captions, then the status label when there is one) and the sorted button texts.
    QTest::newRow("totals") << "Frm_Toplamlar" << "Genel Toplam Raporu"
                            << QStringList{"Rez. Tarihi (Başlangıç) :", "Rez. Tarihi (Bitiş) :", "Rezervasyon Durumu :"}
                            << QStringList{"Excel'e Aktar", "Kapat", "Rezervasyon İncele", "Sorgula"};
    QTest::newRow("status") << "Frm_Genel_Durum" << "Genel Durum Raporu"
                            << QStringList{"Rez. Tarihi (Başlangıç) :", "Rez. Tarihi (Bitiş) :", "Rezervasyon Durumu :"}
                            << QStringList{"Kapat", "Sorgula"};
    QTest::newRow("profit") << "Frm_Gelir_Gider" << "Kar/Zarar Raporu"
                            << QStringList{"Başlangıç Tarih :", "Bitiş Tarih :"} << QStringList{"Kapat", "Sorgula"};
}

void TstSummaryWindows::layout()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, buttons);
    Fixture f;
    auto w = f.window(name);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), title);
    // The window must carry the stay-on-top flag.
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(buttonTexts(*w), buttons);
    QStringList shown{w->period()->captionLabel(QStringLiteral("vg_f_tarih"))->text(),
                      w->period()->captionLabel(QStringLiteral("vg_e_tarih"))->text()};
    // A status combo exists exactly when three labels are expected; the profit window has only the
    // two dates.
    QCOMPARE(w->status() != nullptr, labels.size() == 3);
    if (w->status()) {
        // The status caption has no row name of its own, so it is found as the label whose buddy
        // is the combo.
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->buddy() == w->status())
                shown << label->text();
        QStringList items;
        for (int i = 0; i < w->status()->count(); ++i)
            items << w->status()->itemText(i);
        // Item order matters: chooseStatus counts Down presses from it, so "Tümü" must stay first.
        QCOMPARE(items, (QStringList{"Tümü", "Onay Bekliyor", "Onaylandı", "İptal Edildi"}));
    }
    QCOMPARE(shown, labels);

    if (auto* totals = qobject_cast<TFrm_Toplamlar*>(w.get())) {
        DataGrid& g = *totals->grid();
        QCOMPARE(captions(g), (QStringList{"Adı/Ünvanı", "Rezervasyon Durumu", "Telefon", "Gsm No", "Rez. No", "Rez. Tarihi",
                                           "Toplam Tutar", "Tahsilat Tutarı", "Bakiye Tutar"}));
        // The name column sits in the left band and the balance in the right band.
        QCOMPARE(g.columnBand(g.columnOf(QStringLiteral("AD_UNVAN"))), GridColumn::Band::Left);
        QCOMPARE(g.columnBand(g.columnOf(QStringLiteral("BAKIYE_TUTAR"))), GridColumn::Band::Right);
        QVERIFY(g.isReadOnly());
    } else if (auto* status = qobject_cast<TFrm_Genel_Durum*>(w.get())) {
        QStringList captions;
        for (const char* row : kValueRows)
            captions << status->values()->captionLabel(QLatin1String(row))->text();
        // Read through the same row names as the values, so each caption is checked against its
        // own row.
        QCOMPARE(captions, (QStringList{"Salon Tutar", "Menu Tutar", "Özel İstek Tutar", "Servis Hizmet Tutar",
                                        "Ekipman Tutar", "Özel Süsleme Tutar", "Toplam Tutar", "Tahsilat Tutar",
                                        "Bakiye Tutar"}));
    } else {
        auto* profit = qobject_cast<TFrm_Gelir_Gider*>(w.get());
        QCOMPARE(captions(*profit->income()),
                 (QStringList{"Rezervasyon Türü", "Miktar", "Toplam Tutar", "Tahsilat Tutar", "Bakiye Tutar"}));
        QCOMPARE(captions(*profit->expenses()), (QStringList{"Gider Türü", "Adet", "Miktar", "Toplam Tutar"}));
    }
}

void TstSummaryWindows::opensOnTheMonthWithEveryStatus_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("totals") << "Frm_Toplamlar";
    QTest::newRow("status") << "Frm_Genel_Durum";
    QTest::newRow("profit") << "Frm_Gelir_Gider";
}

// A cancelled booking today besides a confirmed one: the lists with a status filter count both,
// the income only the confirmed one.
void TstSummaryWindows::opensOnTheMonthWithEveryStatus()
{
    QFETCH(QString, name);
    Fixture f;
    // Two bookings dated today, each with a hall amount of 900 and with confirmation codes 1 and
    // 2. Whether the second one counts is what separates the windows below.
    for (auto [id, onay] : {std::pair{20, 1}, {21, 2}})
        testdb::run(f.dm.Database, f.dm.Transaction,
                    QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN, REZERVASYON_TARIHI, REZERVASYON_ONAY, SALON_TUTAR,"
                                   " BANKET_ID) values (:id, 'Bugün', current_date, :onay, 900, 1)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("onay"), onay}});
    // Committed before the window is built, so the query that opens with the window sees both
    // rows.
    f.dm.Transaction.commitRetaining();
    auto w = f.window(name);
    // The default period runs from the first of the current month to its last day: one month is
    // added and one day taken away, giving the 30th in a month of 30 days.
    const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    QCOMPARE(w->parameters().field(QStringLiteral("F_TARIH")).toDate(), first);
    QCOMPARE(w->parameters().field(QStringLiteral("E_TARIH")).toDate(), first.addMonths(1).addDays(-1));
    QCOMPARE(dateField(*w, "vg_f_tarih")->text(), first.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(dateField(*w, "vg_e_tarih")->text(), first.addMonths(1).addDays(-1).toString(QStringLiteral("dd.MM.yyyy")));
    if (w->status()) {
        // "Tümü" leaves the status parameter null rather than storing a code, so no status filter
        // applies.
        QVERIFY(w->parameters().field(QStringLiteral("ONAY")).isNull());
        QCOMPARE(w->status()->currentText(), QStringLiteral("Tümü"));
    }
    QVERIFY(w->results().isOpen());
    if (auto* totals = qobject_cast<TFrm_Toplamlar*>(w.get()))
        QCOMPARE(footer(*totals->grid(), "BAKIYE_TUTAR"), QStringLiteral("1.800,00"));
    else if (auto* status = qobject_cast<TFrm_Genel_Durum*>(w.get()))
        QCOMPARE(status->values()->rowText(QStringLiteral("vg_tt")), QStringLiteral("1.800,00 "));
    else
        QCOMPARE(footer(*qobject_cast<TFrm_Gelir_Gider*>(w.get())->income(), "TOPLAM"), QStringLiteral("900,00"));
}

void TstSummaryWindows::enterMovesOnLikeTab()
{
    Fixture f;
    auto w = f.totals();
    QLineEdit* from = dateField(*w, "vg_f_tarih");
    from->setFocus();
    // Return moves focus on as Tab would: from the start date to the end date, then to the status,
    // then to the query button.
    QTest::keyClick(from, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), dateField(*w, "vg_e_tarih"));
    QTest::keyClick(w->focusWidget(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->status());
    QTest::keyClick(w->status(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->queryButton());
}

void TstSummaryWindows::totalsRowsAndFooters_data()
{
    QTest::addColumn<QString>("status");
    // Empty means the field is emptied with Delete; judging by these rows, an empty date puts no
    // bound on that side.
    QTest::addColumn<QString>("from");  // digits as typed; empty: emptied with Delete
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("balance");
    QTest::newRow("every status, no period: cancelled included")
        << "Tümü" << "" << "" << QStringList{"Ayşe Kaya", "Burak Demir", "Cem Yılmaz", "Ece Su", "Gül Ay"}
        << QStringList{"Onay Bekliyor", "Onaylandı", "İptal Edildi", "Onaylandı", "Onaylandı"} << " 5" << "3.000,00";
    QTest::newRow("cancelled, end emptied: every date")
        << "İptal Edildi" << "01062026" << "" << QStringList{"Cem Yılmaz"} << QStringList{"İptal Edildi"} << " 1"
        << "1.900,00";
    QTest::newRow("confirmed, June") << "Onaylandı" << "01062026" << "30062026"
                                     << QStringList{"Burak Demir", "Ece Su", "Gül Ay"}
                                     << QStringList{"Onaylandı", "Onaylandı", "Onaylandı"} << " 3" << "600,00";
    QTest::newRow("one day") << "Tümü" << "05062026" << "05062026" << QStringList{"Ece Su"}
                             << QStringList{"Onaylandı"} << " 1" << "600,00";
    // A status with no matches gives " 0" and "0,00" in the footers rather than empty texts.
    QTest::newRow("nothing") << "Onay Bekliyor" << "02062026" << "30062026" << QStringList{} << QStringList{} << " 0"
                             << "0,00";
}

void TstSummaryWindows::totalsRowsAndFooters()
{
    QFETCH(QString, status);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, names);
    QFETCH(QStringList, states);
    QFETCH(QString, count);
    QFETCH(QString, balance);
    Fixture f;
    auto w = f.totals();
    // Dates are typed first and the status chosen last; the query runs only on the click, so
    // everything is entered before anything is fetched.
    typeDate(*w, "vg_f_tarih", from);
    typeDate(*w, "vg_e_tarih", to);
    chooseStatus(*w, status);
    w->queryButton()->click();
    DataGrid& g = *w->grid();
    QCOMPARE(column(g, "AD_UNVAN"), names);
    QCOMPARE(column(g, "REZERVASYON_ONAY"), states);
    QCOMPARE(footer(g, "AD_UNVAN"), count);
    QCOMPARE(footer(g, "BAKIYE_TUTAR"), balance);
}

// "Tümü" after another status stores nothing again: not "Onay Bekliyor", whose code is 0.
void TstSummaryWindows::backToEveryStatus()
{
    Fixture f;
    auto w = f.totals();
    // Only the start date is emptied; the end date keeps its default.
    typeDate(*w, "vg_f_tarih", QString());
    chooseStatus(*w, QStringLiteral("İptal Edildi"));
    w->queryButton()->click();
    // The cancelled filter leaves one booking. Going back to "Tümü" must leave the parameter null
    // and bring back all five; a stored 0 would filter on "Onay Bekliyor" instead.
    QCOMPARE(w->results().recordCount(), 1);
    chooseStatus(*w, QStringLiteral("Tümü"));
    w->queryButton()->click();
    QVERIFY(w->parameters().field(QStringLiteral("ONAY")).isNull());
    QCOMPARE(w->results().recordCount(), 5);
}

void TstSummaryWindows::nineValues_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("every status, no period: cancelled included")
        << "Tümü" << "" << ""
        << QStringList{"5.200,00", "300,00", "40,00", "60,00", "70,00", "80,00", "5.750,00", "2.750,00", "3.000,00"};
    QTest::newRow("cancelled only") << "İptal Edildi" << "" << ""
                                    << QStringList{"1.500,00", "300,00", "40,00", "60,00", "20,00", "80,00",
                                                   "2.000,00", "100,00", "1.900,00"};
    QTest::newRow("one day") << "Tümü" << "05062026" << "05062026"
                             << QStringList{"600,00", "0,00", "0,00", "0,00", "0,00", "0,00", "600,00", "0,00", "600,00"};
    QTest::newRow("nothing matches: nine empty values") << "Onaylandı" << "01072026" << "31072026"
                                                       << QStringList(9, QString());
}

void TstSummaryWindows::nineValues()
{
    QFETCH(QString, status);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, shown);
    Fixture f;
    auto w = f.window(QStringLiteral("Frm_Genel_Durum"));
    typeDate(*w, "vg_f_tarih", from);
    typeDate(*w, "vg_e_tarih", to);
    chooseStatus(*w, status);
    w->queryButton()->click();
    // money() adds the trailing blank that non-empty values are shown with, so the data rows can
    // be written without it.
    QCOMPARE(values(*static_cast<TFrm_Genel_Durum*>(w.get())), money(shown));
}

void TstSummaryWindows::valuesAreStyledAndNeverFocused()
{
    Fixture f;
    auto w = f.window(QStringLiteral("Frm_Genel_Durum"));
    PropertyGrid& v = *static_cast<TFrm_Genel_Durum*>(w.get())->values();
    // ensurePolished applies style sheets and palettes before they are read, so the colour and
    // boldness checked are the ones finally shown.
    auto look = [&](const char* row) {
        QWidget* e = v.editor(QLatin1String(row));
        e->ensurePolished();
        return std::pair{e->palette().color(QPalette::Text).name(), e->font().bold()};
    };
    // For the first row only the weight is checked; its colour is left open.
    QCOMPARE(look("vg_st").second, false);
    QCOMPARE(look("vg_mt"), (std::pair{QStringLiteral("#0000ff"), false}));
    QCOMPARE(look("vg_ost"), (std::pair{QStringLiteral("#0000ff"), false}));
    QCOMPARE(look("vg_tt"), (std::pair{QStringLiteral("#008000"), true}));
    QCOMPARE(look("vg_tat"), (std::pair{QStringLiteral("#800000"), true}));
    QCOMPARE(look("vg_bt"), (std::pair{QStringLiteral("#000080"), true}));
    // Every value is read-only and cannot take focus, so the user cannot tab into the results or
    // change them.
    for (const char* row : kValueRows) {
        QVERIFY(v.isRowReadOnly(QLatin1String(row)));
        QCOMPARE(v.editor(QLatin1String(row))->focusPolicy(), Qt::NoFocus);
    }
}

void TstSummaryWindows::profitAndLoss_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("groups");
    QTest::addColumn<QStringList>("incomeFooters");   // Miktar, Toplam, Tahsilat, Bakiye
    QTest::addColumn<QStringList>("expenseFooters");  // Adet, Miktar, Toplam
    // Worked from the first row: 3.750,00 less 10.740,00 is -6.990,00, so loss is true; in the
    // one-day row 600,00 less 590,00 gives 10,00, so loss is false.
    QTest::addColumn<QString>("net");                 // income's Toplam less the expenses' Toplam
    QTest::addColumn<bool>("loss");
    // Counts show two decimals; the cancelled booking never counts.
    QTest::newRow("no period") << "" << "" << 3 << QStringList{"4,00", "3.750,00", "2.650,00", "1.100,00"}
                               << QStringList{"5,00", "8,50", "10.740,00"} << "Net: -6.990,00" << true;
    QTest::newRow("June") << "01062026" << "30062026" << 3 << QStringList{"4,00", "3.750,00", "2.650,00", "1.100,00"}
                          << QStringList{"4,00", "7,50", "5.740,00"} << "Net: -1.990,00" << true;
    QTest::newRow("one day") << "05062026" << "05062026" << 1 << QStringList{"1,00", "600,00", "0,00", "600,00"}
                             << QStringList{"2,00", "5,00", "590,00"} << "Net: 10,00" << false;
    QTest::newRow("nothing") << "01012030" << "31012030" << 0 << QStringList{"0,00", "0,00", "0,00", "0,00"}
                             << QStringList{"0,00", "0,00", "0,00"} << "Net: 0,00" << false;
}

void TstSummaryWindows::profitAndLoss()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, groups);
    QFETCH(QStringList, incomeFooters);
    QFETCH(QStringList, expenseFooters);
    QFETCH(QString, net);
    QFETCH(bool, loss);
    Fixture f;
    auto w = f.window(QStringLiteral("Frm_Gelir_Gider"));
    auto* profit = static_cast<TFrm_Gelir_Gider*>(w.get());
    typeDate(*w, "vg_f_tarih", from);
    typeDate(*w, "vg_e_tarih", to);
    w->queryButton()->click();
    DataGrid& income = *profit->income();
    DataGrid& expenses = *profit->expenses();
    // Each visible income row is one group, so the row count is the number of groups.
    QCOMPARE(income.visibleSourceRows().size(), groups);
    QCOMPARE((QStringList{footer(income, "MIKTAR"), footer(income, "TOPLAM"), footer(income, "TAHSILAT"),
                          footer(income, "BAKIYE")}),
             incomeFooters);
    QCOMPARE((QStringList{footer(expenses, "ADET"), footer(expenses, "TMIKTAR"), footer(expenses, "TTUTAR")}),
             expenseFooters);
    // The entry whose type is gone forms a group of its own, with no name.
    if (groups > 0)
        QVERIFY(column(expenses, "GIDER_TURU").contains(QString()));

    // The result below the lists is the difference of the two footers, red for a loss.
    QLabel* result = profit->net();
    QVERIFY(result->isVisible());
    // The label's top must lie at or below the income list's last pixel row, which puts the result
    // beneath the list.
    QVERIFY(result->y() > income.y() + income.height() - 1);
    QCOMPARE(result->text(), net);
    // Recomputes the net from the two footer texts. parseAmount's result is dereferenced without a
    // check, so both footers must parse; the formatted result must then match the label exactly.
    const double difference = *fmt::parseAmount(footer(income, "TOPLAM")) - *fmt::parseAmount(footer(expenses, "TTUTAR"));
    QCOMPARE(result->text(), QStringLiteral("Net: ") + fmt::number(difference, QStringLiteral(",0.00")));
    result->ensurePolished();
    const QColor shown = result->palette().color(QPalette::WindowText);
    // Loss red is tested by its channels (strong red, weak green and blue) rather than one exact
    // colour.
    QCOMPARE(shown.red() > 150 && shown.green() < 80 && shown.blue() < 80, loss);
}

void TstSummaryWindows::scopeLineSaysWhatIsCounted_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("line");
    // True when, with every status and no period, the window includes the cancelled booking.
    QTest::addColumn<bool>("cancelledCounted");  // the cancelled booking's rows, with every status and no period
    QTest::newRow("Taksit Sorgulama")
        << "Taksit" << "Ödenmemiş taksitler; iptal edilen ve silinen rezervasyonların taksitleri dahil değildir." << false;
    QTest::newRow("Bakiyesi Olanlar")
        << "Bakiye" << "Bakiyesi olan rezervasyonlar; iptal edilen ve silinen rezervasyonlar dahil değildir." << false;
    QTest::newRow("Tahsilat Sorgulama")
        << "Tahsilat" << "İptal edilen ve silinen rezervasyonların tahsilatları dahil değildir." << false;
    QTest::newRow("Genel Toplam Raporu")
        << "Frm_Toplamlar" << "Silinen rezervasyonlar dahil değildir; \"Tümü\" seçiliyken iptal edilenler dahildir."
        << true;
    QTest::newRow("Genel Durum Raporu")
        << "Frm_Genel_Durum" << "Silinen rezervasyonlar dahil değildir; \"Tümü\" seçiliyken iptal edilenler dahildir."
        << true;
    QTest::newRow("Kar/Zarar Raporu") << "Frm_Gelir_Gider"
                                      << "Gelire iptal edilen ve silinen rezervasyonlar dahil değildir; giderlerin "
                                         "tümü gider tarihine göre dahildir."
                                      << false;
}

// Each window says under its parameters which bookings it counts, and what it counts agrees:
// the cancelled booking (Cem Yılmaz: 2.000,00, a collection of 100,00 and an instalment of
// 500,00) is in its results exactly when the line says so.
void TstSummaryWindows::scopeLineSaysWhatIsCounted()
{
    QFETCH(QString, window);
    QFETCH(QString, line);
    QFETCH(bool, cancelledCounted);
    Fixture f;
    std::unique_ptr<QueryWindow> w;
    // The three receivable windows are built here with a do-nothing editor callback; the other
    // names go through the fixture, which also shows them.
    if (window == QLatin1String("Taksit"))
        w = std::make_unique<TFrm_Alacak_Sorgu>(f.dm, receivables::Liste::Taksit, [](QWidget*) {});
    else if (window == QLatin1String("Bakiye"))
        w = std::make_unique<TFrm_Alacak_Sorgu>(f.dm, receivables::Liste::Bakiye, [](QWidget*) {});
    else if (window == QLatin1String("Tahsilat"))
        w = std::make_unique<TFrm_Alacak_Sorgu>(f.dm, receivables::Liste::Tahsilat, [](QWidget*) {});
    if (w)
        w->show();
    else
        w = f.window(window);
    QLabel* scope = w->scope();
    QVERIFY(scope && scope->isVisible());
    QCOMPARE(scope->text(), line);
    // The accessible name repeats the text, so assistive tools read the same scope line.
    QCOMPARE(scope->accessibleName(), line);
    // Under the parameters, above the results.
    if (w->period())
        QVERIFY(scope->mapTo(w.get(), QPoint()).y() >= w->period()->mapTo(w.get(), QPoint(0, w->period()->height())).y());
    QWidget* results = w->findChild<DataGrid*>();
    if (!results)
        results = static_cast<TFrm_Genel_Durum*>(w.get())->values();
    QVERIFY(scope->mapTo(w.get(), QPoint(0, scope->height())).y() <= results->mapTo(w.get(), QPoint()).y());

    // Emptying the start date lifts the period, so the cancelled booking can appear if the window
    // counts it at all. Windows without a period keep the rows they opened with.
    if (w->period()) {
        typeDate(*w, "vg_f_tarih", QString());
        w->queryButton()->click();
    }
    bool counted = false;
    if (window == QLatin1String("Frm_Genel_Durum"))
        counted = static_cast<TFrm_Genel_Durum*>(w.get())->values()->rowText(QStringLiteral("vg_tt")).trimmed() == QStringLiteral("5.750,00");
    else if (window == QLatin1String("Frm_Gelir_Gider"))
        counted = footer(*static_cast<TFrm_Gelir_Gider*>(w.get())->income(), "MIKTAR") != QStringLiteral("4,00");
    else
        counted = column(*w->findChild<DataGrid*>(), "AD_UNVAN").contains(QStringLiteral("Cem Yılmaz"));
    QCOMPARE(counted, cancelledCounted);
    // "ptal edilen ve silinen" matches both the capitalised and the lowercase start, so the text
    // of the line and the counting must agree in every window.
    QCOMPARE(line.contains(QStringLiteral("ptal edilen ve silinen")), !cancelledCounted);  // "İptal", "iptal"
}

void TstSummaryWindows::profitAndLossListsArePlain()
{
    Fixture f;
    auto w = f.window(QStringLiteral("Frm_Gelir_Gider"));
    auto* profit = static_cast<TFrm_Gelir_Gider*>(w.get());
    for (DataGrid* g : {profit->income(), profit->expenses()}) {
        QVERIFY(g->isReadOnly());
        QVERIFY(!g->isFilterRowVisible());
        for (int c : g->shownColumns())
            QVERIFY(!g->model()->column(c).filterable);
        QTableView* view = g->view(GridColumn::Band::Middle);
        // No grid lines in the middle band, and its first column stretches to take the free width.
        QVERIFY(!view->showGrid());
        QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    }
}

void TstSummaryWindows::reviewOpensTheFocusedRowsReservation_data()
{
    // Typed into the name column's filter; an empty text leaves the filter alone.
    QTest::addColumn<QString>("filter");  // typed into the name column's filter
    QTest::addColumn<bool>("byBalanceDescending");
    // The position among the visible rows, after filtering and sorting, not an index in the
    // source.
    QTest::addColumn<int>("shownRow");
    QTest::addColumn<int>("reservation");  // 0: the editor does not open
    QTest::newRow("sorted") << "" << true << 0 << 3;
    QTest::newRow("filtered") << "ece" << false << 0 << 5;
    QTest::newRow("filtered and sorted, second row") << "ay" << true << 1 << 8;
    // No row gets through, so shownRow 0 is not below the visible count of 0, no cell is made
    // current and the editor must not open.
    QTest::newRow("filter letting nothing through") << "zzz" << false << 0 << 0;
}

void TstSummaryWindows::reviewOpensTheFocusedRowsReservation()
{
    QFETCH(QString, filter);
    QFETCH(bool, byBalanceDescending);
    QFETCH(int, shownRow);
    QFETCH(int, reservation);
    Fixture f;
    auto w = f.totals();
    // The start date is emptied so all five bookings are listed before filtering and sorting.
    typeDate(*w, "vg_f_tarih", QString());
    w->queryButton()->click();
    DataGrid& g = *w->grid();
    const int balance = g.columnOf(QStringLiteral("BAKIYE_TUTAR"));
    // The filter is applied before the sort, and the visible rows are read after both, so shown[]
    // matches what the user sees.
    if (!filter.isEmpty())
        g.setFilterText(g.columnOf(QStringLiteral("AD_UNVAN")), filter);
    if (byBalanceDescending)
        g.sortByColumn(balance, Qt::DescendingOrder);
    const QList<int> shown = g.visibleSourceRows();
    if (shownRow < shown.size())
        g.setCurrentCell(shown[shownRow], balance);
    w->reviewButton()->click();
    QCOMPARE(f.editorOpened, reservation ? 1 : 0);
    if (reservation) {
        QCOMPARE(f.editorSaw.toInt(), reservation);
        // While the editor runs, the reservation table is limited to the one record of the focused
        // row.
        QCOMPARE(f.dm.Tbl_Rezervasyon.recordCount(), 1);
    }
}

void TstSummaryWindows::exportWritesTheShownRows()
{
    Fixture f;
    // Lives until the end of the test, so the file stays in place while readXls reads it, and is
    // then removed.
    QTemporaryDir out;
    auto w = f.totals();
    typeDate(*w, "vg_f_tarih", QString());
    chooseStatus(*w, QStringLiteral("Tümü"));
    w->queryButton()->click();
    // The lowercase "cem" still lets "Cem Yılmaz" through, so the export must write only the
    // filtered row.
    w->grid()->setFilterText(w->grid()->columnOf(QStringLiteral("AD_UNVAN")), QStringLiteral("cem"));
    // The name given in the scripted save dialog has no extension; the confirmation and the file
    // checked both carry ".xls", so the window adds it.
    f.messages.fileNames << out.filePath(QStringLiteral("toplamlar"));
    w->exportButton()->click();
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("Excel dosyası kaydedildi: ") + QDir::toNativeSeparators(out.filePath(QStringLiteral("toplamlar.xls")))});
    const QList<QStringList> rows = readXls(out.filePath(QStringLiteral("toplamlar.xls")));
    // One header row plus the single row that passes the filter.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], (QStringList{"Adı/Ünvanı", "Rezervasyon Durumu", "Telefon", "Gsm No", "Rez. No", "Rez. Tarihi",
                                   "Toplam Tutar", "Tahsilat Tutarı", "Bakiye Tutar"}));
    QCOMPARE(rows[1].value(0), QStringLiteral("Cem Yılmaz"));
    QCOMPARE(rows[1].value(1), QStringLiteral("İptal Edildi"));
    // The balance column is written as a number, so the reader returns "1900.0" and not the
    // "1.900,00" shown in the grid.
    QCOMPARE(rows[1].value(8), QStringLiteral("1900.0"));
}

void TstSummaryWindows::closeEndsTheReport_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("totals") << "Frm_Toplamlar";
    QTest::newRow("status") << "Frm_Genel_Durum";
    QTest::newRow("profit") << "Frm_Gelir_Gider";
}

void TstSummaryWindows::closeEndsTheReport()
{
    QFETCH(QString, name);
    Fixture f;
    auto w = f.window(name);
    auto* totals = qobject_cast<TFrm_Toplamlar*>(w.get());
    if (totals)
        totals->grid()->setFilterText(totals->grid()->columnOf(QStringLiteral("AD_UNVAN")), QStringLiteral("Ayşe"));
    w->closeButton()->click();
    // Closing hides the window without destroying it; the unique_ptr still holds it, so its
    // datasets and grid can be checked afterwards.
    QVERIFY(!w->isVisible());
    QVERIFY(!w->results().isOpen());
    QVERIFY(!w->parameters().isOpen());
    if (totals)
        QVERIFY(totals->grid()->filterText(totals->grid()->columnOf(QStringLiteral("AD_UNVAN"))).isEmpty());
    if (auto* profit = qobject_cast<TFrm_Gelir_Gider*>(w.get()))
        QVERIFY(!profit->expenseResults().isOpen());
}

// QTEST_MAIN creates the application the widgets need and runs each private slot; the .moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstSummaryWindows)
#include "tst_summary_windows.moc"
