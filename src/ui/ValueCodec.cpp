/*
 * Converts between stored values and their text for each Kind, in three directions: shown for
 * display, typing for an editor's starting text, and read for typed text back to a value. read
 * first asks the formats for a date or time problem, then checks a column's bound for the bounded
 * kinds, and only parses text that passed both. The choice helpers match a stored value to a
 * drop-down entry by comparing text, and the check helpers map a flag to the stored texts "True"
 * and "False".
 */
#include "ValueCodec.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace codec {

bool isEmpty(const QVariant& v) { return v.isNull() || !v.isValid(); }

QString shown(Kind kind, const QVariant& value, const QString& numberFormat)
{
    switch (kind) {
    case Kind::Date:
        return fmt::date(value);
    case Kind::Time:
        return fmt::time(value);
    case Kind::Amount:
        return fmt::amount(value);
    case Kind::Count:
        return fmt::count(value);
    case Kind::Number:
        // An empty value shows as empty text rather than a formatted zero; with no format given,
        // ",0" is used.
        return isEmpty(value) ? QString() : fmt::number(value.toDouble(), numberFormat.isEmpty() ? QStringLiteral(",0") : numberFormat);
    case Kind::Memo:
        return value.toString().section(QLatin1Char('\n'), 0, 0);
    case Kind::Text:
        break;
    }
    return value.toString();
}

QString typing(Kind kind, const QVariant& value)
{
    switch (kind) {
    case Kind::Date:
        return fmt::date(value);
    case Kind::Time:
        return fmt::time(value);
    case Kind::Amount:
        // Two fixed decimals without grouping, so an amount of 1234.5 opens as "1234,50" under the
        // Turkish locale and can be typed back unchanged.
        return isEmpty(value) ? QString() : fmt::number(value.toDouble(), QStringLiteral("0.00"));
    case Kind::Count:
        return isEmpty(value) ? QString() : fmt::number(value.toDouble(), QStringLiteral("0"));
    case Kind::Number:
        return fmt::plain(value);
    case Kind::Memo:
    case Kind::Text:
        break;
    }
    return value.toString();
}

namespace {

// Only these kinds have a range their column holds; a text never meets one.
bool bounded(Kind kind) { return kind == Kind::Date || kind == Kind::Amount || kind == Kind::Count || kind == Kind::Number; }

QString parseProblem(Kind kind, const QString& text)
{
    if (kind == Kind::Date)
        return fmt::dateProblem(text);
    if (kind == Kind::Time)
        return fmt::timeProblem(text);
    return {};
}

QVariant parsed(Kind kind, const QString& text)
{
    switch (kind) {
    case Kind::Date:
        if (auto d = fmt::parseDate(text))
            return *d;
        return {};
    case Kind::Time:
        if (auto t = fmt::parseTime(text))
            return *t;
        return {};
    case Kind::Amount:
    case Kind::Number:
        if (auto v = fmt::parseAmount(text))
            return *v;
        return {};
    case Kind::Count:
        // Half away from zero, as a count is shown: what the user sees is what is stored.
        if (auto v = fmt::parseAmount(text))
            return QVariant(qlonglong(std::llround(*v)));
        return {};
    case Kind::Text:
    case Kind::Memo:
        break;
    }
    // Empty text stores NULL rather than an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

Typed read(Kind kind, const QString& text, const fmt::Bound& bound)
{
    // The parse check comes first, so the bound check only ever sees text that reads as its kind;
    // a time is never bound-checked.
    QString problem = parseProblem(kind, text);
    if (problem.isEmpty() && bounded(kind))
        problem = fmt::boundProblem(bound, text);
    if (!problem.isEmpty())
        return {QVariant(), problem};
    return {parsed(kind, text), QString()};
}

bool isChoice(const QVariant& choiceValue, const QVariant& stored)
{
    const bool null = isEmpty(choiceValue);
    // Two empty values match and one empty value never matches; otherwise an int 2 and a qlonglong
    // 2 both read as "2" and match.
    return null == isEmpty(stored) && (null || choiceValue.toString() == stored.toString());
}

int choiceOf(const QList<Choice>& choices, const QVariant& stored)
{
    for (int i = 0; i < choices.size(); ++i)
        if (isChoice(choices[i].value, stored))
            return i;
    return -1;
}

// Exact, case-sensitive comparison: "true", "False" and NULL all read as unchecked.
bool checked(const QVariant& stored) { return stored.toString() == QLatin1String("True"); }

QString checkValue(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

}  // namespace codec
