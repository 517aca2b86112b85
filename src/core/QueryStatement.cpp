/*
 * Composes and opens a query window's statement from its lines and bound parameters, reads a named
 * column of the current row, and gives the period of a month.
 */
#include "QueryStatement.h"

#include "Dataset.h"

namespace query {

void run(Dataset& rapor, const Statement& s, const Period& period, const QVariant& status)
{
    // Each condition needs both its line and its values, and a parameter is bound only when its
    // line was added, so no parameter is set without a line that names it.
    const bool withStatus = !s.statusLine.isEmpty() && status.isValid() && !status.isNull();
    const bool withPeriod = !s.periodLine.isEmpty() && period.applies();
    rapor.close();
    rapor.clearSql();
    rapor.addSql(QString());
    for (const QString& line : s.fixedLines)
        rapor.addSql(line);
    if (withStatus)
        rapor.addSql(s.statusLine);
    if (withPeriod)
        rapor.addSql(s.periodLine);
    if (!s.closingLine.isEmpty())
        rapor.addSql(s.closingLine);
    if (withStatus)
        rapor.setParam(QStringLiteral("T3"), status.toInt());
    if (withPeriod) {
        rapor.setParam(QStringLiteral("T1"), period.from);
        rapor.setParam(QStringLiteral("T2"), period.to);
    }
    rapor.open();
}

QVariant lastField(Dataset& rapor, const QString& name)
{
    if (!rapor.isOpen() || rapor.isEmpty() || rapor.currentRow() < 0)
        return {};
    // Scanning from the last column backwards lets the later of two columns with the same name
    // win.
    for (int c = rapor.fieldCount() - 1; c >= 0; --c)
        if (rapor.fieldName(c).compare(name, Qt::CaseInsensitive) == 0)
            return rapor.field(c);
    return {};
}

Period monthOf(const QDate& day)
{
    const QDate first(day.year(), day.month(), 1);
    // Adding a month to the first day and stepping back one day gives the month's last day: a
    // February of a leap year gives the 1st to the 29th.
    return {first, first.addMonths(1).addDays(-1)};
}

}  // namespace query
