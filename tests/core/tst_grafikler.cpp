// The figures of the charts against sums made here from the rows, for each of two years, and
// against the lists the office already reads: "Tahsilat Sorgulama", "Taksit Sorgula" and the
// expense list over the same month.
#include "Dataset.h"
#include "Expenses.h"
#include "GrafiklerFixture.h"
#include "Grafikler.h"
#include "Receivables.h"

#include <QtTest>

using grafiklerfixture::Fixture;

// Each private slot with a matching _data slot runs once per row of that table.
class TstGrafikler : public QObject {
    Q_OBJECT
private slots:
    void periods_data();
    void periods();
    void chartsEqualTheRows_data();
    void chartsEqualTheRows();
    void figuresEqualTheLists_data();
    void figuresEqualTheLists();
};

// Rows pair a chosen year and a "today" with the twelve-month window that expectationOf must
// return. For today's own year, the window starts on the first of today's month. For an earlier
// year, it starts on the same month in that year: year 2025 with today 2026-06-15 gives 2025-06-01
// to 2026-05-31.
void TstGrafikler::periods_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::newRow("this year: the next twelve months") << 2026 << QDate(2026, 6, 15) << QDate(2026, 6, 1) << QDate(2027, 5, 31);
    QTest::newRow("December: into the next year") << 2026 << QDate(2026, 12, 31) << QDate(2026, 12, 1) << QDate(2027, 11, 30);
    QTest::newRow("January: one calendar year") << 2026 << QDate(2026, 1, 1) << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("a year back: the same months") << 2025 << QDate(2026, 6, 15) << QDate(2025, 6, 1) << QDate(2026, 5, 31);
}

void TstGrafikler::periods()
{
    QFETCH(int, year);
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    // Only a year and a date go in. The period must come out the same for the whole month of
    // today, since 15 June and 1 June both start the window on 1 June.
    const query::Period p = grafikler::expectationOf(year, today);
    QCOMPARE(p.from, from);
    QCOMPARE(p.to, to);
    // The twelfth month start is the first day of the month that ends on `to`. For example,
    // 2027-05-31 plus one day is 2027-06-01, and one month back is 2027-05-01.
    QCOMPARE(grafikler::monthsOf(p)[11], to.addDays(1).addMonths(-1));
    // yearOf is the plain calendar year, whatever today is.
    QCOMPARE(grafikler::yearOf(year).from, QDate(year, 1, 1));
    QCOMPARE(grafikler::yearOf(year).to, QDate(year, 12, 31));
}

void TstGrafikler::chartsEqualTheRows_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("2025") << 2025;
    QTest::newRow("2026") << 2026;
    QTest::newRow("a year without rows") << 2030;
}

// Each year is summed twice: once by the chart functions and once by the fixture straight from its
// rows. Year 2030 has no rows, so every figure must come out zero.
void TstGrafikler::chartsEqualTheRows()
{
    QFETCH(int, year);
    Fixture f;
    const query::Period period = grafikler::yearOf(year);

    const grafikler::GelirGider gg = grafikler::gelirGider(f.dm, period);
    const auto some = [](const std::array<qint64, 12>& a) { return std::any_of(a.begin(), a.end(), [](qint64 v) { return v != 0; }); };
    // A year with rows must have some non-zero collection. Without that, the equalities below
    // could pass by comparing twelve zeros with twelve zeros.
    QCOMPARE(some(gg.tahsilat), year != 2030);  // the sums below compare something
    QCOMPARE(gg.tahsilat, f.collected(year));
    QCOMPARE(gg.gider, f.spent(year));
    for (int m = 0; m < 12; ++m)
        QCOMPARE(gg.net(m), f.collected(year)[size_t(m)] - f.spent(year)[size_t(m)]);

    QCOMPARE(grafikler::rezervasyonlar(f.dm, period).adet, f.booked(year));

    // Every hall comes, by name, the one never booked too.
    const grafikler::SalonDolulugu d = grafikler::salonDolulugu(f.dm, period);
    QStringList names;
    for (const auto& s : d.salonlar)
        names << s.ad;
    // The expected order is alphabetical by hall name. The hall with no booking still appears,
    // with no busy days.
    QCOMPARE(names, (QStringList{"Bahçe Salonu", "Boş Salon", "Kristal Salon"}));
    const auto busy = f.busyDays(year);
    for (int s = 0; s < d.salonlar.size(); ++s) {
        // The hall id comes back as a variant and is converted to int to index the fixture's
        // busyDays map.
        const int hall = d.salonlar[s].id.toInt();
        QCOMPARE(d.salonlar[s].doluGun, busy.at(hall));
        int days = 0, full = 0;
        for (int m = 0; m < 12; ++m) {
            const int inMonth = QDate(year, m + 1, 1).daysInMonth();
            QCOMPARE(d.gunSayisi[size_t(m)], inMonth);
            // Occupancy is busy days over the days of the month as a percentage. For example, 15
            // busy days in a 30-day month gives 50.0.
            QCOMPARE(d.oran(s, m), 100.0 * busy.at(hall)[size_t(m)] / inMonth);
            days += inMonth;
            full += busy.at(hall)[size_t(m)];
        }
        // The yearly rate weighs months by their length: all busy days over 365 or 366. It is not
        // the mean of the twelve monthly rates.
        QCOMPARE(d.yillikOran(s), 100.0 * full / days);
    }

    // The window is taken from the fixture's fixed today, so the expected instalment sums depend
    // only on its start month.
    const query::Period coming = grafikler::expectationOf(year, grafiklerfixture::today());
    const grafikler::TahsilatBeklentisi t = grafikler::tahsilatBeklentisi(f.dm, coming);
    QCOMPARE(t.tutar, f.expected(coming.from));
}

namespace {

// Sums one column in cents, rounding each row before adding. Amounts such as 0.1 and 0.2 therefore
// add to exactly 30. An empty dataset gives 0.
qint64 sumCents(Dataset& d, const QString& field)
{
    qint64 cents = 0;
    for (int r = 0; r < d.recordCount(); ++r)
        cents += qRound64(d.value(r, d.fieldIndex(field)).toDouble() * 100.0);
    return cents;
}

}  // namespace

void TstGrafikler::figuresEqualTheLists_data()
{
    QTest::addColumn<QDate>("month");
    QTest::newRow("January 2025") << QDate(2025, 1, 1);
    QTest::newRow("December 2025: New Year's Eve") << QDate(2025, 12, 1);
    QTest::newRow("January 2026: New Year's Day") << QDate(2026, 1, 1);
    QTest::newRow("February 2026: a vanished booking's money") << QDate(2026, 2, 1);
    QTest::newRow("August 2026") << QDate(2026, 8, 1);
}

// Each month's chart figures must equal the totals of the lists the office reads over that same
// month.
void TstGrafikler::figuresEqualTheLists()
{
    QFETCH(QDate, month);
    Fixture f;
    const query::Period period = query::monthOf(month);
    // This is the index into the twelve-slot yearly arrays: January is 0 and December is 11.
    const int m = month.month() - 1;
    // The year's chart is computed once. Only the slot of the tested month is compared.
    const grafikler::GelirGider gg = grafikler::gelirGider(f.dm, grafikler::yearOf(month.year()));

    // The same dataset is handed to each list query in turn and summed after each one.
    Dataset list(f.dm.Database, f.dm.Transaction1, QStringLiteral("Tbl_Rapor"));
    receivables::Sorgula(list, receivables::Liste::Tahsilat, period);
    QCOMPARE(gg.tahsilat[size_t(m)], sumCents(list, QStringLiteral("TUTAR")));

    // The empty braces leave the expense search's document number, description and type unfilled,
    // so only the month's dates limit the list.
    expenses::Sorgula(list, expenses::Search{period.from, period.to, {}, {}, {}});
    QCOMPARE(gg.gider[size_t(m)], sumCents(list, QStringLiteral("TUTAR")));

    // The expected collections of the month that starts the twelve, as "Taksit Sorgula" lists them.
    const grafikler::TahsilatBeklentisi t = grafikler::tahsilatBeklentisi(f.dm, grafikler::expectationOf(month.year(), month));
    // The window starts on the tested month itself, so slot 0 of the expectation is that month. It
    // is checked against the instalment list over the same month, by total and by row count.
    receivables::Sorgula(list, receivables::Liste::Taksit, period);
    QCOMPARE(t.tutar[0], sumCents(list, QStringLiteral("TUTAR")));
    QCOMPARE(t.adet[0], list.recordCount());
    list.close();
}

QTEST_GUILESS_MAIN(TstGrafikler)
#include "tst_grafikler.moc"
