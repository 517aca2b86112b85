// The statements of the query windows: fixed lines, the conditions whose parameters the user
// filled, a closing line, composed anew for every run.
#pragma once

#include <QDate>
#include <QStringList>
#include <QVariant>

class Dataset;

namespace query {

// A null date is an empty field; the period applies only when both are filled, both end days
// included.
struct Period {
    QDate from, to;
    bool applies() const { return from.isValid() && to.isValid(); }
};

// The month `day` falls in, its first to its last day: the period a query window opens on, so
// that it opens with the month's rows rather than an empty list.
Period monthOf(const QDate& day);

// One statement, line by line as it is composed. An empty condition line means the statement
// has no such condition.
struct Statement {
    QStringList fixedLines;
    QString statusLine;   // bound as T3
    QString periodLine;   // bound as T1, T2
    QString closingLine;  // order or grouping; may be empty
};

// Closes `rapor` and composes `s` anew: an empty first line, the fixed lines, the status line when
// `status` is filled, the period line when both dates are, the closing line; then opens it. The
// values reach the engine only as the bound parameters T1, T2 and T3.
void run(Dataset& rapor, const Statement& s, const Period& period = {}, const QVariant& status = {});

// The value of the last column called `name` in the current row, null when there is none: a
// column selected twice arrives under one name twice, and the one selected last is the second.
QVariant lastField(Dataset& rapor, const QString& name);

}  // namespace query
