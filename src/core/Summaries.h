// The summary reports over the bookings of a period by their event date: the list of
// reservations with their totals, the sums of every amount, and income beside expenses.
#pragma once

#include "QueryStatement.h"

class Dataset;

namespace summaries {

enum class Rapor {
    Toplamlar,   // one row per reservation, retired ones left out
    GenelDurum,  // one row: the sums of the reservations' stored amounts
    Gelir,       // income by reservation type, cancelled and retired bookings left out
    Gider,       // expenses by expense type, by the expense date
};

const query::Statement& statementOf(Rapor rapor);

// What the user chose. `onay` is a reservation status code, or empty for every status
// (cancelled ones included); the income and expense statements have no status filter.
struct Filter {
    query::Period period;
    QVariant onay;
};

// The line a report window shows under its parameters: which bookings its statement counts. The
// income and expense lists are one window and share one line.
QString scopeOf(Rapor rapor);

// "Sorgula" of one report: closes `rapor`, composes its statement anew and opens it. Sums over no
// rows are empty, not zero.
void Sorgula(Dataset& rapor, Rapor which, const Filter& filter = {});

// The two lists of the profit and loss report, income first, over the same period.
void Kar_Zarar(Dataset& gelir, Dataset& gider, const query::Period& period);

// Income less expenses of the profit and loss lists: the income list's TOPLAM less the expense
// list's TTUTAR, over every row of each, to the cent.
double net(Dataset& gelir, Dataset& gider);

// The reservation of the current row of the general totals: its key is selected twice and the
// second one (ID1) is the one read. Null when the list is empty.
QVariant reservationKey(Dataset& rapor);

}  // namespace summaries
