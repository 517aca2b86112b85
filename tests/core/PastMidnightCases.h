// Bookings that run past midnight beside bookings of the same, the day before and the next day:
// one table of cases for the clash check and the free hall search alike.
#pragma once

#include <QDate>
#include <QTest>
#include <QTime>

namespace pastmidnight {

// The booking already saved is on `bookedDay` from `bookedStart` to `bookedEnd` in hall 1; the
// one tried (or the search window) is on `day` from `start` to `end`. `clash`: they touch or
// overlap, so the clash check finds it and the search does not list hall 1.
inline void addColumns()
{
    QTest::addColumn<QDate>("bookedDay");
    QTest::addColumn<QTime>("bookedStart");
    QTest::addColumn<QTime>("bookedEnd");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<bool>("clash");
}

inline void addRows(const QDate& d)
{
    const QDate next = d.addDays(1), before = d.addDays(-1);
    auto t = [](int h, int m = 0) { return QTime(h, m); };
    QTest::newRow("wedding to 01:00, same evening inside it") << d << t(20) << t(1) << d << t(21) << t(23) << true;
    QTest::newRow("wedding to 01:00, next day before its end") << d << t(20) << t(1) << next << t(0, 30) << t(2) << true;
    QTest::newRow("wedding to 01:00, next day from its end") << d << t(20) << t(1) << next << t(1) << t(3) << true;
    QTest::newRow("wedding to 01:00, next day after its end") << d << t(20) << t(1) << next << t(1, 1) << t(3) << false;
    QTest::newRow("wedding to 01:00, same day before it") << d << t(20) << t(1) << d << t(18) << t(19) << false;
    QTest::newRow("wedding to 01:00, next evening") << d << t(20) << t(1) << next << t(20) << t(23) << false;
    QTest::newRow("wedding to 01:00, two days on") << d << t(20) << t(1) << d.addDays(2) << t(0, 30) << t(2) << false;
    QTest::newRow("day before runs into early hours") << before << t(22) << t(2) << d << t(1) << t(3) << true;
    QTest::newRow("day before ended at midnight's far side") << before << t(22) << t(2) << d << t(10) << t(14) << false;
    QTest::newRow("tried one runs into next day's early one") << next << t(0, 30) << t(2) << d << t(20) << t(1) << true;
    QTest::newRow("tried one ends before next day's") << next << t(3) << t(5) << d << t(20) << t(1) << false;
    QTest::newRow("both past midnight, same day") << d << t(21) << t(2) << d << t(23) << t(3) << true;
    QTest::newRow("both past midnight, a day apart") << d << t(21) << t(2) << next << t(21) << t(2) << false;
    QTest::newRow("same day, shared end point") << d << t(18) << t(23) << d << t(23) << t(23, 30) << true;
}

}  // namespace pastmidnight
