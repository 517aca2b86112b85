// The receivables lists' statements over one fixture: which rows each list holds, in which
// order, with and without a period.
#include "Receivables.h"
#include "../finance/ReceivablesFixture.h"

#include <QtTest>

using receivables::Liste;
using receivablesfixture::day;

// Registers Liste so it can be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(receivables::Liste)

namespace {

// One row as "name|date|amount": the instalment's due date and amount, the collection's date and
// amount, or the reservation's date and balance.
QStringList rowsOf(Dataset& d, Liste liste)
{
    // Each list keeps its date in its own column: the due date for instalments, the collection
    // date for collections, and the reservation date for balances.
    const QString date = liste == Liste::Taksit ? QStringLiteral("VADE_TARIHI")
                         : liste == Liste::Tahsilat ? QStringLiteral("TARIH")
                                                    : QStringLiteral("REZERVASYON_TARIHI");
    // Only the balance list shows BAKIYE_TUTAR. The other two show their row's TUTAR.
    const QString amount = liste == Liste::Bakiye ? QStringLiteral("BAKIYE_TUTAR") : QStringLiteral("TUTAR");
    QStringList rows;
    // The walk starts from first(), so it reads every row whatever the current row was.
    for (d.first(); !d.eof(); d.next())
        rows << QStringLiteral("%1|%2|%3")
                    .arg(d.field(QStringLiteral("AD_UNVAN")).toString(),
                         d.field(date).toDate().toString(Qt::ISODate),
                         QString::number(d.field(amount).toDouble(), 'f', 2));
    return rows;
}

}  // namespace

class TstReceivables : public QObject {
    Q_OBJECT
private slots:
    void lists_data();
    void lists();
    void reservationKeyIsTheReservations_data();
    void reservationKeyIsTheReservations();
};

// Rows hold a list, an optional period, and the rows expected, in the list's own order.
void TstReceivables::lists_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("rows");

    const QStringList allInstalments{QStringLiteral("Ayşe Kaya|2026-03-10|250.00"),
                                     QStringLiteral("Ayşe Kaya|2026-04-10|250.00"),
                                     QStringLiteral("Ece Su|2026-03-10|300.00"), QStringLiteral("Ece Su|2026-03-20|300.00")};
    // With both dates null, no period filter applies.
    QTest::newRow("taksit, no dates: every unpaid instalment of live bookings")
        << Liste::Taksit << QDate() << QDate() << allInstalments;
    // A period needs both ends. One filled date counts as none, so all four instalments come back.
    QTest::newRow("taksit, one date empty: no period") << Liste::Taksit << day(3, 10) << QDate() << allInstalments;
    // From and to on the same day still find that day's rows, so both ends are inclusive.
    QTest::newRow("taksit, one day, both ends included")
        << Liste::Taksit << day(3, 10) << day(3, 10)
        << QStringList{QStringLiteral("Ayşe Kaya|2026-03-10|250.00"), QStringLiteral("Ece Su|2026-03-10|300.00")};
    QTest::newRow("taksit, a month")
        << Liste::Taksit << day(3, 1) << day(3, 31)
        << QStringList{QStringLiteral("Ayşe Kaya|2026-03-10|250.00"), QStringLiteral("Ece Su|2026-03-10|300.00"),
                       QStringLiteral("Ece Su|2026-03-20|300.00")};
    // A start after the end gives no rows. It is neither an error nor the reversed period.
    QTest::newRow("taksit, start after end: empty") << Liste::Taksit << day(3, 31) << day(3, 1) << QStringList{};

    const QStringList balances{QStringLiteral("Ayşe Kaya|2026-06-01|500.00"), QStringLiteral("Ece Su|2026-06-05|600.00")};
    QTest::newRow("bakiye: positive balances of live bookings") << Liste::Bakiye << QDate() << QDate() << balances;
    // The balance list ignores a period even when both ends are given.
    QTest::newRow("bakiye: a period is ignored") << Liste::Bakiye << day(3, 10) << day(3, 10) << balances;

    QTest::newRow("tahsilat, no dates: every collection of live bookings")
        << Liste::Tahsilat << QDate() << QDate()
        << QStringList{QStringLiteral("Ayşe Kaya|2026-03-01|300.00"), QStringLiteral("Ayşe Kaya|2026-03-05|200.00"),
                       QStringLiteral("Burak Demir|2026-03-05|2000.00"), QStringLiteral("Gül Ay|2026-03-10|150.00")};
    QTest::newRow("tahsilat, one day")
        << Liste::Tahsilat << day(3, 5) << day(3, 5)
        << QStringList{QStringLiteral("Ayşe Kaya|2026-03-05|200.00"), QStringLiteral("Burak Demir|2026-03-05|2000.00")};
    // 6 to 9 March lies between collections, so the list is empty.
    QTest::newRow("tahsilat, a day without collections") << Liste::Tahsilat << day(3, 6) << day(3, 9) << QStringList{};
}

void TstReceivables::lists()
{
    QFETCH(Liste, liste);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, rows);
    // A fresh fixture for each row keeps one list's query from affecting the next.
    receivablesfixture::Fixture f;
    Dataset rapor(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    // The braces form the period from the two dates.
    receivables::Sorgula(rapor, liste, {from, to});
    QCOMPARE(rowsOf(rapor, liste), rows);
}

// Each list's rows carry their own ID: instalment 101, collection 201, reservation 1.
// reservationKey must give the reservation's ID whichever column the list keeps it in.
void TstReceivables::reservationKeyIsTheReservations_data()
{
    QTest::addColumn<Liste>("liste");
    QTest::addColumn<int>("ownKey");
    QTest::addColumn<int>("reservation");
    QTest::newRow("taksit: ID1") << Liste::Taksit << 101 << 1;
    QTest::newRow("bakiye: ID") << Liste::Bakiye << 1 << 1;
    QTest::newRow("tahsilat: ID1") << Liste::Tahsilat << 201 << 1;
}

void TstReceivables::reservationKeyIsTheReservations()
{
    QFETCH(Liste, liste);
    QFETCH(int, ownKey);
    QFETCH(int, reservation);
    receivablesfixture::Fixture f;
    Dataset rapor(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    // With no query run yet, the dataset has no current row and reservationKey gives a null value.
    QVERIFY(receivables::reservationKey(rapor, liste).isNull());  // nothing run yet
    receivables::Sorgula(rapor, liste);
    // The key is read from the first row of the list.
    rapor.first();
    QCOMPARE(rapor.field(QStringLiteral("ID")).toInt(), ownKey);
    QCOMPARE(receivables::reservationKey(rapor, liste).toInt(), reservation);
}

QTEST_GUILESS_MAIN(TstReceivables)
#include "tst_receivables.moc"
