// The receivables lists: unpaid instalments due, open balances and collections, each composed
// from fixed statement lines and the period the user filled.
#pragma once

#include "QueryStatement.h"

class Dataset;

namespace receivables {

enum class Liste { Taksit, Bakiye, Tahsilat };

using query::Period;

// The statement of one list; the list of open balances has no period line.
const query::Statement& statementOf(Liste liste);

// The column a list is shown in the order of, ascending, when its statement leaves the order to
// the window; empty when the statement orders the rows itself. The window sorts it as the
// engine's ORDER BY on that column would (UTF8 character codes, NULL first).
QString listOrder(Liste liste);

// The one line a list window shows under its parameters: which rows its statement counts, so two
// reports that count differently are not read as disagreeing.
QString scopeOf(Liste liste);

// "Sorgula": closes `rapor`, composes its statement anew and opens it, the dates bound as T1, T2.
void Sorgula(Dataset& rapor, Liste liste, const Period& period = {});

// The reservation behind the current row: in the instalment and collection lists the row's own
// key comes first, so the reservation's key is the second ID column (ID1). Null when empty.
QVariant reservationKey(Dataset& rapor, Liste liste);

}  // namespace receivables
