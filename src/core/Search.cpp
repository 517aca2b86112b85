#include "Search.h"

#include "Dataset.h"

namespace search {

QString upperAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString containsPattern(const QString& text)
{
    return QLatin1Char('%') + upperAscii(text) + QLatin1Char('%');
}

Statement::Statement(const QString& head) : head_(head) {}

void Statement::contains(const QString& upperColumn, const QString& text)
{
    if (text.isEmpty())
        return;
    const QString name = QStringLiteral("S%1").arg(++patterns_);
    // Uncast, the engine would describe the value with the column's own length, and a text
    // longer than the column would fail instead of finding nothing.
    condition(QStringLiteral("%1 LIKE cast(:%2 as varchar(8191)) ").arg(upperColumn, name),
              {{name, containsPattern(text)}});
}

void Statement::condition(const QString& fragment, const Params& params)
{
    body_ += joiner_ + fragment;
    joiner_ = QStringLiteral(" and ");
    params_ += params;
    ++conditions_;
}

void Statement::open(Dataset& list) const
{
    list.close();
    list.clearSql();
    list.addSql(sql());
    for (const auto& [name, value] : params_)
        list.setParam(name, value);
    list.open();
}

}  // namespace search
