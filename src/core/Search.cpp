#include "Search.h"

#include "Dataset.h"

namespace search {

namespace {

// The marked letters, small and capital, and the plain capital each one is compared as.
constexpr std::pair<char16_t, char16_t> kPlain[] = {
    {u'ç', u'C'}, {u'Ç', u'C'}, {u'ğ', u'G'}, {u'Ğ', u'G'}, {u'ı', u'I'}, {u'İ', u'I'},
    {u'ö', u'O'}, {u'Ö', u'O'}, {u'ş', u'S'}, {u'Ş', u'S'}, {u'ü', u'U'}, {u'Ü', u'U'},
};

}  // namespace

QString fold(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        bool marked = false;
        for (const auto& [letter, plain] : kPlain) {
            if (c.unicode() == letter) {
                c = QChar(plain);
                marked = true;
                break;
            }
        }
        if (!marked)
            c = c.toUpper();  // i becomes I here: İ and I are one letter once the dot is dropped
    }
    return out;
}

QString foldedColumn(const QString& column)
{
    QString sql = QStringLiteral("upper(%1)").arg(column);
    for (const auto& [letter, plain] : kPlain) {
        if (QChar(letter).isUpper())
            sql = QStringLiteral("replace(%1, '%2', '%3')").arg(sql, QChar(letter), QChar(plain));
    }
    return sql;
}

QString containsPattern(const QString& text)
{
    return QLatin1Char('%') + fold(text) + QLatin1Char('%');
}

Statement::Statement(const QString& head) : head_(head) {}

void Statement::contains(const QString& column, const QString& text)
{
    if (text.isEmpty())
        return;
    const QString name = QStringLiteral("S%1").arg(++patterns_);
    // Uncast, the engine would describe the value with the column's own length, and a text
    // longer than the column would fail instead of finding nothing.
    condition(QStringLiteral("%1 LIKE cast(:%2 as varchar(8191)) ").arg(foldedColumn(column), name),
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
