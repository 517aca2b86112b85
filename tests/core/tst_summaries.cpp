// The summary reports' statements over one fixture: which reservations each report counts, of
// which status, in which period, and the sums they give.
#include "Summaries.h"
#include "../finance/ReceivablesFixture.h"

#include <QtTest>

using receivablesfixture::day;
using summaries::Rapor;

Q_DECLARE_METATYPE(summaries::Rapor)

namespace {

// A null QVariant: passed as the status it adds no status filter, so the rows below include
// cancelled bookings.
const QVariant kAll;  // "Tümü"
// Values of REZERVASYON_ONAY as the rows show them, for example "Ayşe Kaya|0" among the awaiting
// bookings and "Cem Yılmaz|2" as the only cancelled one.
const QVariant kAwaiting = 0, kConfirmed = 1, kCancelled = 2;

// A NULL value becomes an empty cell, so a row of nine NULL sums joins to "||||||||". Any other
// value gets fixed two decimals, for example 1900 gives "1900.00".
QString amount(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toDouble(), 'f', 2); }

// Each row as its fields joined by "|", amounts with two decimals, empty for NULL; sorted where
// the report gives no order (a group without a name, "|...", last).
QStringList rowsOf(Dataset& d, const QStringList& fields, bool sorted = false)
{
    QStringList rows;
    for (d.first(); !d.eof(); d.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = d.field(f);
            // Status and count columns are integers that would otherwise go through amount() and
            // read "2.00". Forcing them through toString keeps "2", and string fields keep their
            // own text.
            const bool text = v.typeId() == QMetaType::QString || f == QLatin1String("REZERVASYON_ONAY") ||
                              f == QLatin1String("MIKTAR") || f == QLatin1String("ADET");
            cells << (text ? v.toString() : amount(v));
        }
        rows << cells.join(QLatin1Char('|'));
    }
    // QStringList::sort compares by code unit, and "|" sorts after the plain ASCII letters the
    // group names here begin with, which is what puts the unnamed group last.
    if (sorted)
        rows.sort();
    return rows;
}

}  // namespace

class TstSummaries : public QObject {
    Q_OBJECT
private slots:
    void toplamlar_data();
    void toplamlar();
    void genelDurum_data();
    void genelDurum();
    void karZarar_data();
    void karZarar();
    void reservationKeyIsTheSecondId();
};

void TstSummaries::toplamlar_data()
{
    QTest::addColumn<QVariant>("onay");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");
    // Retired bookings and the one whose SIL is empty never count.
    QTest::newRow("every status, no period: cancelled included")
        << kAll << QDate() << QDate()
        << QStringList{"Ayşe Kaya|0|500.00", "Burak Demir|1|0.00", "Cem Yılmaz|2|1900.00", "Ece Su|1|600.00",
                       "Gül Ay|1|0.00"};
    QTest::newRow("cancelled only") << kCancelled << QDate() << QDate() << QStringList{"Cem Yılmaz|2|1900.00"};
    QTest::newRow("confirmed, June")
        << kConfirmed << day(6, 1) << day(6, 30)
        << QStringList{"Burak Demir|1|0.00", "Ece Su|1|600.00", "Gül Ay|1|0.00"};
    // A period with only one end given is not a period: the awaiting booking counts whatever its
    // date.
    QTest::newRow("awaiting, one date emptied: every date")
        << kAwaiting << QDate() << day(6, 3) << QStringList{"Ayşe Kaya|0|500.00"};
    QTest::newRow("one day, both ends included") << kAll << day(6, 5) << day(6, 5) << QStringList{"Ece Su|1|600.00"};
    QTest::newRow("first three days")
        << kAll << day(6, 1) << day(6, 3)
        << QStringList{"Ayşe Kaya|0|500.00", "Burak Demir|1|0.00", "Cem Yılmaz|2|1900.00"};
    // A reversed period is not swapped; it matches no date at all.
    QTest::newRow("start after end: empty") << kAll << day(6, 30) << day(6, 1) << QStringList{};
}

void TstSummaries::toplamlar()
{
    QFETCH(QVariant, onay);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    receivablesfixture::Fixture f;
    // Each fixture is built fresh, so every data row starts from the same bookings.
    Dataset rapor(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    // The filter is the period pair followed by the status.
    summaries::Sorgula(rapor, Rapor::Toplamlar, {{from, to}, onay});
    // The rows are not sorted here, so the comparison also checks that the report returns them
    // ordered by name.
    QCOMPARE(rowsOf(rapor, {"AD_UNVAN", "REZERVASYON_ONAY", "BAKIYE_TUTAR"}), rows);
}

void TstSummaries::genelDurum_data()
{
    QTest::addColumn<QVariant>("onay");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("sums");  // ST|MT|OIT|SHT|ET|OST|TT|TAT|BT
    // The expected sums keep TT as the sum of the six columns before it and BT as TT minus TAT.
    // For every status, 5200+300+40+60+70+80 = 5750 and 5750−2750 = 3000.
    QTest::newRow("every status, no period: cancelled included")
        << kAll << QDate() << QDate() << "5200.00|300.00|40.00|60.00|70.00|80.00|5750.00|2750.00|3000.00";
    QTest::newRow("cancelled only")
        << kCancelled << QDate() << QDate() << "1500.00|300.00|40.00|60.00|20.00|80.00|2000.00|100.00|1900.00";
    QTest::newRow("confirmed, June")
        << kConfirmed << day(6, 1) << day(6, 30) << "2700.00|0.00|0.00|0.00|50.00|0.00|2750.00|2150.00|600.00";
    QTest::newRow("one day") << kAll << day(6, 5) << day(6, 5) << "600.00|0.00|0.00|0.00|0.00|0.00|600.00|0.00|600.00";
    // An empty period still gives one row, whose nine values are NULL rather than zero.
    QTest::newRow("no reservation in the period: nine empty values")
        << kAll << day(7, 1) << day(7, 31) << "||||||||";
    QTest::newRow("none of the status in the period: nine empty values")
        << kCancelled << day(6, 4) << day(6, 30) << "||||||||";
    // On June 4 only a retired booking exists, and it is dropped just as if no booking had
    // matched.
    QTest::newRow("a day of a retired booking only: nine empty values")
        << kAll << day(6, 4) << day(6, 4) << "||||||||";
}

void TstSummaries::genelDurum()
{
    QFETCH(QVariant, onay);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, sums);
    receivablesfixture::Fixture f;
    Dataset rapor(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    summaries::Sorgula(rapor, Rapor::GenelDurum, {{from, to}, onay});
    // The report has exactly one row in every case, matched or not.
    QCOMPARE(rapor.recordCount(), 1);
    QCOMPARE(rowsOf(rapor, {"ST", "MT", "OIT", "SHT", "ET", "OST", "TT", "TAT", "BT"}), QStringList{sums});
}

void TstSummaries::karZarar_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("income");    // type|count|total|collected|balance
    QTest::addColumn<QStringList>("expenses");  // type|entries|quantity|amount
    // Cancelled and retired bookings never count; the booking without a type and the expense
    // whose type is gone each form a group with an empty name.
    const QStringList allIncome{"Düğün|2|3000.00|2500.00|500.00", "Nişan|1|600.00|0.00|600.00", "|1|150.00|150.00|0.00"};
    const QStringList allExpenses{"Elektrik|2|3.50|650.00", "Kira|2|2.00|10000.00", "|1|3.00|90.00"};
    // Income rows check balance = total − collected, for example Düğün 3000.00 − 2500.00 = 500.00.
    QTest::newRow("no period: every booking and every expense") << QDate() << QDate() << allIncome << allExpenses;
    // As in the totals report, a period missing one end filters nothing.
    QTest::newRow("one date emptied: no period") << day(6, 5) << QDate() << allIncome << allExpenses;
    // All income falls in June, while one of the two Kira expenses lies outside it, so Kira drops
    // from 2 entries to 1.
    QTest::newRow("June") << day(6, 1) << day(6, 30) << allIncome
                          << QStringList{"Elektrik|2|3.50|650.00", "Kira|1|1.00|5000.00", "|1|3.00|90.00"};
    QTest::newRow("one day, both ends included")
        << day(6, 5) << day(6, 5) << QStringList{"Nişan|1|600.00|0.00|600.00"}
        << QStringList{"Elektrik|1|2.00|500.00", "|1|3.00|90.00"};
    QTest::newRow("nothing in the period") << day(8, 1) << day(8, 31) << QStringList{} << QStringList{};
}

void TstSummaries::karZarar()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, income);
    QFETCH(QStringList, expenses);
    receivablesfixture::Fixture f;
    Dataset gelir(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    Dataset gider(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor1"));
    // One period fills both datasets, and the profit-and-loss report takes no status argument.
    summaries::Kar_Zarar(gelir, gider, {from, to});
    // Both outputs are sorted before comparing because the report gives no order for its groups.
    QCOMPARE(rowsOf(gelir, {"BANKET", "MIKTAR", "TOPLAM", "TAHSILAT", "BAKIYE"}, true), income);
    QCOMPARE(rowsOf(gider, {"GIDER_TURU", "ADET", "TMIKTAR", "TTUTAR"}, true), expenses);
}

void TstSummaries::reservationKeyIsTheSecondId()
{
    receivablesfixture::Fixture f;
    Dataset rapor(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    // Before any query has run, the dataset yields no key.
    QVERIFY(summaries::reservationKey(rapor).isNull());  // nothing run yet
    summaries::Sorgula(rapor, Rapor::Toplamlar, {{day(6, 5), day(6, 5)}, kAll});
    // On June 5 the only row is Ece Su's booking, whose reservation key reads 5.
    QCOMPARE(summaries::reservationKey(rapor).toInt(), 5);
}

QTEST_GUILESS_MAIN(TstSummaries)
#include "tst_summaries.moc"
