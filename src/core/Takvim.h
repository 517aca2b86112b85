// The occupancy calendar's month: the live bookings of every hall on every day of one month.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariant>

class Dataset;

namespace takvim {

// The first and the last day of the month `anyDay` lies in.
struct Ay {
    QDate ilk, son;
};
Ay ayOf(const QDate& anyDay);

// Ay_Oku: composes and opens `month` on the bookings that are not retired (SIL 0) and show in the
// month: dated in it, or dated the day before it and running past midnight into its first day.
// Cancelled ones are read too; whether they show is the window's choice. One statement bound to
// the month's days, on the date index, so a month costs the same however long the company's
// history. The refresh statement reads one booking (":OLD_ID") under the same conditions, so a
// booking read again after the editor comes in, changes, moves or leaves.
void Ay_Oku(Dataset& month, const QDate& anyDay);

// One block of a cell: a row of the month's dataset, on its own day or, for a booking running
// past midnight, on the next morning (`ertesiGun`).
struct Blok {
    int row = -1;
    bool ertesiGun = false;
};

// Where the month's bookings stand: per hall (its ID) and day, the blocks in the order of the
// day (the morning's end of last night's booking first, then by start time). Cancelled bookings
// only when `iptaller`.
class Hucreler {
public:
    void build(Dataset& month, const Ay& ay, bool iptaller);
    QList<Blok> at(const QVariant& hall, const QDate& day) const;
    // The most blocks any cell of the hall holds.
    int mostIn(const QVariant& hall) const { return most_.value(hall.toInt()); }

private:
    QHash<qint64, QList<Blok>> cells_;
    QHash<int, int> most_;
};

}  // namespace takvim
