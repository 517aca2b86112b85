// The receivables lists: unpaid instalments due, open balances and collections, each composed
// from fixed statement lines and the period the user filled.
#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>

class Dataset;

namespace receivables {

enum class Liste { Taksit, Bakiye, Tahsilat };

// The statement of one list, line by line as it is composed.
struct Statement {
    QStringList fixedLines;
    QString periodLine;  // empty: the list has no period
    QString orderLine;
};

const Statement& statementOf(Liste liste);

// A null date is an empty field; the period applies only when both are filled, both end days
// included.
struct Period {
    QDate from, to;
    bool applies() const { return from.isValid() && to.isValid(); }
};

// "Sorgula": closes `rapor`, composes its statement anew and opens it, the dates bound as T1, T2.
void Sorgula(Dataset& rapor, Liste liste, const Period& period = {});

// The reservation behind the current row: in the instalment and collection lists the row's own
// key comes first, so the reservation's key is the second ID column (ID1). Null when empty.
QVariant reservationKey(Dataset& rapor, Liste liste);

}  // namespace receivables
