// The three receivables windows driven as a user drives them: their captions and columns, the
// opening on today, a typed or emptied period, the footers, and opening the reservation of the
// focused row.
#include "DataGrid.h"
#include "Frm_Alacak_Sorgu.h"
#include "PropertyGrid.h"
#include "ReceivablesFixture.h"
#include "ScriptedMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using receivables::Liste;
using receivablesfixture::day;

// Lets Liste be a column type of the data-driven tests.
Q_DECLARE_METATYPE(receivables::Liste)

namespace {

// The window is given a callback in place of opening a reservation itself; each call counts in
// editorOpened.
struct Fixture : receivablesfixture::Fixture {
    int editorOpened = 0;
    QVariant editorSaw;  // the reservation where Tbl_Rezervasyon stood when the editor opened

    std::unique_ptr<TFrm_Alacak_Sorgu> window(Liste liste)
    {
        // Reads Tbl_Rezervasyon's ID at the moment of the call, so a test sees which reservation
        // the window had positioned.
        auto w = std::make_unique<TFrm_Alacak_Sorgu>(dm, liste, [this](QWidget*) {
            ++editorOpened;
            editorSaw = dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
        });
        w->show();
        return w;
    }
};

QStringList captions(DataGrid& g)
{
    QStringList out;
    for (int c : g.shownColumns())
        out << g.model()->column(c).caption;
    return out;
}

// A null value empties the field.
void setPeriod(TFrm_Alacak_Sorgu& w, const QVariant& from, const QVariant& to)
{
    // Writes both bounds in one edit and post, then reloads the period rows so they show the new
    // values; it does not query, so callers click Sorgula or call it.
    w.parameters().edit();
    w.parameters().setField(QStringLiteral("F_TARIH"), from);
    w.parameters().setField(QStringLiteral("E_TARIH"), to);
    w.parameters().post();
    w.period()->reload();
}

QString footer(TFrm_Alacak_Sorgu& w, const char* field)
{
    // The footer of the field's column: a count such as " 3" under AD_UNVAN, a sum such as
    // "850,00" under TUTAR.
    return w.grid()->footerText(w.grid()->columnOf(QLatin1String(field)));
}

}  // namespace

class TstFinance : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void opensOnTheCurrentMonth_data();
    void opensOnTheCurrentMonth();
    void periodRowsAndFooters_data();
    void periodRowsAndFooters();
    void deleteEmptiesTheDate_data();
    void deleteEmptiesTheDate();
    void openBalancesReadOnceAtOpening();
    void openBalancesInTheEnginesNameOrder();
    void reviewOnEmptyListDoesNothing();
    void reviewOpensTheFocusedRowsReservation_data();
    void reviewOpensTheFocusedRowsReservation();
    void closeEndsTheList();
    void reviewOfADeletedReservation_data();
    void reviewOfADeletedReservation();
};

void TstFinance::layout_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("review");
    QTest::addColumn<QString>("excel");
    QTest::addColumn<QStringList>("columns");
    // Each row names a window kind with its object name, title, period captions, button texts and
    // shown columns in order.
    QTest::newRow("taksit") << Liste::Taksit << "Frm_Odeme_Sorgu" << "Taksit Sorgulama"
                            << QStringList{"Vade Tarihi (Başlangıç) :", "Vade Tarihi (Bitiş) :"}
                            << "Rezervasyon İncele" << "Excel'e Aktar"
                            << QStringList{"Adı/Ünvanı", "Evrak Tipi", "Evrak No", "Telefon", "Gsm No", "Rez. No",
                                           "Rez. Tarihi", "Toplam Tutar", "Tahsilat Tutarı", "Bakiye Tutar",
                                           "Vade Tarihi", "Taksit Tutar"};
    // Bakiye has no period: no captions, and layout expects no query button for it.
    QTest::newRow("bakiye") << Liste::Bakiye << "Frm_Bakiye_Sorgu" << "Bakiyesi Olanlar" << QStringList{}
                            << "Rezervasyon İncele" << "Excel'e Aktar"
                            << QStringList{"Adı/Ünvanı", "Telefon", "Gsm No", "Rez. No", "Rez. Tarihi",
                                           "Rezervasyon Türü", "Notlar", "Toplam Tutar", "Tahsilat Tutarı",
                                           "Bakiye Tutar"};
    QTest::newRow("tahsilat") << Liste::Tahsilat << "Frm_Tahsilat_Sorgu" << "Tahsilat Sorgulama"
                              << QStringList{"İşlem Tarihi (Başlangıç) :", "İşlem Tarihi (Bitiş) :"}
                              << "Rezervasyon İncele" << "Excel'e Aktar"
                              << QStringList{"Adı/Ünvanı", "İşlem Tarihi", "Evrak Tipi", "Evrak No",
                                             "Evrak Vade Tarihi", "Telefon", "Gsm No", "Rez. No", "Rez. Tarihi",
                                             "Toplam Tutar", "Toplam Tahsilat ", "Bakiye Tutar", "Tahsilat Tutarı"};
}

void TstFinance::layout()
{
    QFETCH(Liste, liste);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, labels);
    QFETCH(QString, review);
    QFETCH(QString, excel);
    QFETCH(QStringList, columns);
    Fixture f;
    auto w = f.window(liste);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), title);
    QCOMPARE(w->reviewButton()->text(), review);
    QCOMPARE(w->exportButton()->text(), excel);
    QCOMPARE(w->closeButton()->text(), QStringLiteral("Kapat"));
    // A query button exists exactly when the window has a period.
    QCOMPARE(w->queryButton() != nullptr, !labels.isEmpty());
    if (w->queryButton())
        QCOMPARE(w->queryButton()->text(), QStringLiteral("Sorgula"));
    QStringList shownLabels;
    if (w->period())
        for (const char* row : {"vg_f_tarih", "vg_e_tarih"})
            shownLabels << w->period()->captionLabel(QLatin1String(row))->text();
    QCOMPARE(shownLabels, labels);
    QCOMPARE(captions(*w->grid()), columns);
    QVERIFY(w->grid()->isReadOnly());
    // The name column is held in the grid's left band.
    QCOMPARE(w->grid()->columnBand(w->grid()->columnOf(QStringLiteral("AD_UNVAN"))), GridColumn::Band::Left);
}

void TstFinance::opensOnTheCurrentMonth_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::newRow("taksit") << Liste::Taksit;
    QTest::newRow("tahsilat") << Liste::Tahsilat;
}

void TstFinance::opensOnTheCurrentMonth()
{
    QFETCH(Liste, liste);
    Fixture f;
    // Due and collected on the month's first and last day and on the day before it, besides the
    // fixture's past rows.
    const QDate today = QDate::currentDate();
    // The first and last day of the current month; addMonths then addDays(-1) lands on the last
    // day whatever the month's length, 28 to 31.
    const QDate first(today.year(), today.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    f.instalment(110, 1, first, 40, 1);
    f.instalment(111, 1, last, 40, 1);
    f.instalment(112, 1, first.addDays(-1), 40, 1);
    f.collection(210, 1, first, 60, QStringLiteral("EFT"));
    f.collection(211, 1, last, 60, QStringLiteral("EFT"));
    f.collection(212, 1, first.addDays(-1), 60, QStringLiteral("EFT"));
    f.dm.Transaction.commitRetaining();
    auto w = f.window(liste);
    QCOMPARE(w->parameters().field(QStringLiteral("F_TARIH")).toDate(), first);
    QCOMPARE(w->parameters().field(QStringLiteral("E_TARIH")).toDate(), last);
    // The window opens already queried on that month.
    QVERIFY(w->results().isOpen());
    QList<int> keys = testdb::keys(w->results());
    std::sort(keys.begin(), keys.end());
    // Both bounds are inclusive: the rows on the first and last day are in, the one on the day
    // before is out.
    QCOMPARE(keys, liste == Liste::Taksit ? (QList<int>{110, 111}) : (QList<int>{210, 211}));
}

void TstFinance::periodRowsAndFooters_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("sum");
    // Counts carry a leading blank, sums use '.' for thousands and ',' for decimals: 250 + 300 +
    // 300 = 850,00, and on day(3, 10) only 101 and 104, 250 + 300.
    QTest::newRow("taksit, a month") << Liste::Taksit << day(3, 1) << day(3, 31) << QList<int>{101, 104, 105}
                                     << " 3" << "850,00";
    QTest::newRow("taksit, one day") << Liste::Taksit << day(3, 10) << day(3, 10) << QList<int>{101, 104}
                                     << " 2" << "550,00";
    // 300 + 200 + 2000 + 150 = 2.650,00; on day(3, 5) only 202 and 203, 200 + 2000.
    QTest::newRow("tahsilat, a month") << Liste::Tahsilat << day(3, 1) << day(3, 31)
                                       << QList<int>{201, 202, 203, 206} << " 4" << "2.650,00";
    QTest::newRow("tahsilat, one day") << Liste::Tahsilat << day(3, 5) << day(3, 5) << QList<int>{202, 203}
                                       << " 2" << "2.200,00";
    // An empty period still shows a count of 0 and a sum of 0,00.
    QTest::newRow("tahsilat, nothing") << Liste::Tahsilat << day(3, 6) << day(3, 9) << QList<int>{} << " 0"
                                       << "0,00";
}

void TstFinance::periodRowsAndFooters()
{
    QFETCH(Liste, liste);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<int>, keys);
    QFETCH(QString, count);
    QFETCH(QString, sum);
    Fixture f;
    auto w = f.window(liste);
    setPeriod(*w, from, to);
    // The period takes effect only through the query.
    w->queryButton()->click();
    QList<int> got;
    // Read in the results' order, so the keys are checked in order as well.
    for (w->results().first(); !w->results().eof(); w->results().next())
        got << w->results().field(QStringLiteral("ID")).toInt();
    QCOMPARE(got, keys);
    QCOMPARE(footer(*w, "AD_UNVAN"), count);
    QCOMPARE(footer(*w, "TUTAR"), sum);
}

void TstFinance::deleteEmptiesTheDate_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::addColumn<QString>("row");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("sum");
    // With one bound emptied no period applies: the unpaid instalments of live reservations, 101,
    // 102, 104 and 105, 250 + 250 + 300 + 300 = 1.100,00.
    QTest::newRow("taksit, start emptied") << Liste::Taksit << "vg_f_tarih" << 4 << "1.100,00";
    QTest::newRow("taksit, end emptied") << Liste::Taksit << "vg_e_tarih" << 4 << "1.100,00";
    QTest::newRow("tahsilat, end emptied") << Liste::Tahsilat << "vg_e_tarih" << 4 << "2.650,00";
}

void TstFinance::deleteEmptiesTheDate()
{
    QFETCH(Liste, liste);
    QFETCH(QString, row);
    QFETCH(int, rows);
    QFETCH(QString, sum);
    Fixture f;
    auto w = f.window(liste);
    auto* field = qobject_cast<QLineEdit*>(w->period()->editor(row));
    QVERIFY(field);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Delete);
    w->queryButton()->click();
    // row.mid(3).toUpper() turns "vg_f_tarih" into "F_TARIH", the parameter behind the row.
    QVERIFY(w->parameters().field(row.mid(3).toUpper()).isNull());
    QCOMPARE(w->results().recordCount(), rows);
    QCOMPARE(footer(*w, "TUTAR"), sum);
}

void TstFinance::openBalancesReadOnceAtOpening()
{
    Fixture f;
    // Built with an empty callback and not shown yet.
    TFrm_Alacak_Sorgu w(f.dm, Liste::Bakiye, {});
    QVERIFY(w.results().isOpen());  // before it is shown
    // Reservations 1 and 5 with balances 500 + 600 = 1.100,00; the others are paid, cancelled,
    // retired or have no SIL.
    QCOMPARE(w.results().recordCount(), 2);
    QCOMPARE(footer(w, "AD_UNVAN"), QStringLiteral(" 2"));
    QCOMPARE(footer(w, "BAKIYE_TUTAR"), QStringLiteral("1.100,00"));
    // Ordered by name, reservation 1 of type 1 comes first.
    QCOMPARE(w.results().field(QStringLiteral("BANKET")).toString(), QStringLiteral("Düğün"));
    // A later payment is not shown: the list is the state at opening.
    f.collection(211, 5, day(3, 1), 600, QStringLiteral("NAKİT"));
    f.dm.Transaction.commitRetaining();
    w.show();
    // Showing does not query again: the 600 on reservation 5 would clear its balance, yet both
    // rows stay.
    QCOMPARE(w.results().recordCount(), 2);
}

// The open balances are ordered by name in the window, no longer by the engine: the names show in
// the order "ORDER BY rezervasyon.ad_unvan" gave them (character codes: capitals before small
// letters, Ç and İ after z; a trailing blank not counted). That order left equal names in no
// particular order; here they keep the order they were stored in.
void TstFinance::openBalancesInTheEnginesNameOrder()
{
    Fixture f;
    // Eight more waiting reservations with no payments, so each has a balance of 100 + id; "Ayşe
    // Kaya" appears three times, once with a trailing blank.
    const std::pair<int, const char*> stored[] = {{10, "Zeynep Ak"}, {11, "Çağla Tan"}, {12, "ali Veli"}, {13, "Ayşe Kaya"},
                                                  {14, "Ahmet Şen"}, {15, "Ayşe Kaya"},  {16, "İsmail Er"}, {17, "Ayşe Kaya "}};
    for (auto [id, name] : stored)
        f.reservation(id, name, 0, 0, 100 + id);
    f.dm.Transaction.commitRetaining();

    // The names in the engine's order, read the way the window read them before.
    QStringList engine;
    db::Statement s(f.dm.Database, f.dm.Transaction);
    // The window's fixed statement with the old ORDER BY added, run directly on the same
    // transaction.
    s.prepare(receivables::statementOf(Liste::Bakiye).fixedLines.join(QLatin1Char('\n')) + QStringLiteral("\nORDER BY rezervasyon.ad_unvan"));
    s.open();
    while (s.fetch())
        engine << s.value(QStringLiteral("AD_UNVAN")).toString().trimmed();

    TFrm_Alacak_Sorgu w(f.dm, Liste::Bakiye, {});
    QList<int> ids;
    QStringList names;
    const int id = w.results().fieldIndex(QStringLiteral("ID"));
    const int name = w.results().fieldIndex(QStringLiteral("AD_UNVAN"));
    // The rows in the order the grid shows them.
    for (int row : w.grid()->visibleSourceRows()) {
        ids << w.results().value(row, id).toInt();
        names << w.results().value(row, name).toString().trimmed();
    }
    // Equal names keep their stored order: 1, 13, 15, then 17 with the trailing blank.
    QCOMPARE(ids, (QList<int>{14, 1, 13, 15, 17, 5, 10, 12, 11, 16}));
    QCOMPARE(names, engine);
}

void TstFinance::reviewOnEmptyListDoesNothing()
{
    Fixture f;
    auto w = f.window(Liste::Taksit);  // nothing due today
    QCOMPARE(w->results().recordCount(), 0);
    // With no row the button does nothing: the callback is never called.
    w->reviewButton()->click();
    QCOMPARE(f.editorOpened, 0);
}

void TstFinance::reviewOpensTheFocusedRowsReservation_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::addColumn<int>("sourceRow");
    QTest::addColumn<bool>("sortedByAmountDescending");
    QTest::addColumn<QString>("filter");   // typed into the name column's filter
    QTest::addColumn<int>("reservation");  // 0: the editor does not open
    QTest::newRow("taksit, second row") << Liste::Taksit << 2 << false << "" << 5;
    QTest::newRow("taksit, sorted") << Liste::Taksit << 0 << true << "" << 1;
    QTest::newRow("bakiye, second row") << Liste::Bakiye << 1 << false << "" << 5;
    QTest::newRow("tahsilat, third row") << Liste::Tahsilat << 2 << false << "" << 2;
    QTest::newRow("tahsilat, filtered and sorted") << Liste::Tahsilat << 0 << true << "ay" << 1;
    QTest::newRow("tahsilat, filter letting nothing through") << Liste::Tahsilat << 0 << false << "zzz" << 0;
}

void TstFinance::reviewOpensTheFocusedRowsReservation()
{
    QFETCH(Liste, liste);
    QFETCH(int, sourceRow);
    QFETCH(bool, sortedByAmountDescending);
    QFETCH(QString, filter);
    QFETCH(int, reservation);
    Fixture f;
    auto w = f.window(liste);
    if (w->period()) {
        // Emptying both bounds drops the period, so every live row is listed.
        setPeriod(*w, QVariant(), QVariant());
        w->Sorgula();
    }
    const int amount = w->grid()->columnOf(liste == Liste::Bakiye ? QStringLiteral("BAKIYE_TUTAR") : QStringLiteral("TUTAR"));
    if (!filter.isEmpty())
        w->grid()->setFilterText(w->grid()->columnOf(QStringLiteral("AD_UNVAN")), filter);
    if (sortedByAmountDescending)
        w->grid()->sortByColumn(amount, Qt::DescendingOrder);
    const QList<int> shown = w->grid()->visibleSourceRows();
    // With a filter the row comes from what is shown; when nothing passes, sourceRow stays 0, a
    // filtered-out row, and the click must not call the callback.
    if (!filter.isEmpty() && !shown.isEmpty())
        sourceRow = shown.first();  // the row shown first
    w->grid()->setCurrentCell(sourceRow, amount);
    w->reviewButton()->click();
    QCOMPARE(f.editorOpened, reservation ? 1 : 0);
    if (reservation) {
        QCOMPARE(f.editorSaw.toInt(), reservation);
        // Tbl_Rezervasyon holds just that one reservation when the callback runs.
        QCOMPARE(f.dm.Tbl_Rezervasyon.recordCount(), 1);
    }
}

void TstFinance::closeEndsTheList()
{
    Fixture f;
    auto w = f.window(Liste::Tahsilat);
    // A filter typed into the name column, which closing must clear.
    w->grid()->setFilterText(w->grid()->columnOf(QStringLiteral("AD_UNVAN")), QStringLiteral("Ayşe"));
    w->closeButton()->click();
    QVERIFY(!w->isVisible());
    // Closing closes the results as well as hiding the window.
    QVERIFY(!w->results().isOpen());
    QVERIFY(w->grid()->filterText(w->grid()->columnOf(QStringLiteral("AD_UNVAN"))).isEmpty());
}

void TstFinance::reviewOfADeletedReservation_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::newRow("taksit") << Liste::Taksit;
    QTest::newRow("bakiye") << Liste::Bakiye;
    QTest::newRow("tahsilat") << Liste::Tahsilat;
}

// The list was run; then another workstation deleted the reservations it shows.
void TstFinance::reviewOfADeletedReservation()
{
    QFETCH(Liste, liste);
    // Created before the fixture, so it records the messages of the whole test.
    ScriptedMessages messages;
    Fixture f;
    auto w = f.window(liste);
    if (w->period()) {
        setPeriod(*w, QVariant(), QVariant());
        w->Sorgula();
    }
    // There is a row to act on.
    QVERIFY(!w->results().isEmpty());
    {
        // A second workstation on the same database deletes every reservation in its own
        // transaction and commits; it is gone before the button is clicked.
        testdb::Workstation other(f.dm.Database.database());
        testdb::run(other.dm.Database, other.dm.Transaction, QStringLiteral("delete from REZERVASYON"));
        other.dm.Transaction.commit();
    }
    // The results still hold the rows read before the delete.
    w->grid()->setCurrentCell(0, 0);
    w->reviewButton()->click();
    // The reservation being gone gives a warning with caption "Uyarı" and no callback.
    QCOMPARE(f.editorOpened, 0);
    QCOMPARE(messages.texts(), QStringList{"Rezervasyon bulunamadı. Başka bir kullanıcı tarafından silinmiş olabilir."});
    QCOMPARE(messages.shown[0].caption, QStringLiteral("Uyarı"));
}

QTEST_MAIN(TstFinance)
#include "tst_finance.moc"
