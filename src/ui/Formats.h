// Turkish display formats for dates, times, amounts and counts, and the parsing of typed values.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace db {
struct Field;
}

namespace fmt {

// Formats a number by a display format of the form the documents use: optional literal text,
// a pattern of ',' (thousands grouping), '0'/'#' and '.', optional literal text, and an optional
// second section after ';' for negative values (",0.00 ;-,0.00 ", "Kayıt : ,0"). Turkish
// separators: "." groups thousands, "," marks decimals.
QString number(double value, const QString& format);

QString amount(const QVariant& v);  // ",0.00 ;-,0.00 ", empty for NULL
QString count(const QVariant& v);   // ",0", empty for NULL
QString date(const QVariant& v);    // "dd.MM.yyyy"
QString time(const QVariant& v);    // "hh:mm"

// A typed amount: "1.234,56", "1234,56", "1234.56" and "1.234" (thousands) are all accepted.
std::optional<double> parseAmount(const QString& text);
std::optional<QDate> parseDate(const QString& text);  // "dd.MM.yyyy", blanks and '_' of a mask ignored
std::optional<QTime> parseTime(const QString& text);  // "hh:mm"

// Only the blanks and separators of a mask, or nothing at all.
bool nothingTyped(const QString& text);

// What to tell the user about a typed date or time that does not parse; empty when it parses or
// when nothing was typed, which means "no value".
QString dateProblem(const QString& text);
QString timeProblem(const QString& text);

// What a typed value must stay within, by the column it is stored in: what the column holds
// exactly and what a hall office ever writes. The same bound holds in every editor of every window.
struct Bound {
    enum class Kind { None, Amount, Count, Quantity, Date };
    Kind kind = Kind::None;
    QString counted;               // a count: what it counts ("Kişi sayısı")
    bool negativeAllowed = false;  // an amount that may go the other way (money paid back)
};
// The bound of a column by its kind in the schema; a column no table describes (a query's
// parameter, an expression) by its type: a date, or a scaled number as an amount.
Bound boundOf(const db::Field& column);
// What to tell the user about a typed value out of its bound; empty when it is within, when
// nothing was typed or when it does not parse (that is told by dateProblem).
QString boundProblem(const Bound& bound, const QString& text);

// A number as the user would type it back: decimal comma, no grouping and no rounding
// ("12,5", "12", "1234,5"); empty for NULL.
QString plain(const QVariant& v);

// Folds Turkish letters and case so that searches find "İSTANBUL" by "istanbul" and "ışık" by "IŞIK".
QString searchKey(const QString& text);

// An input mask written with the documents' conventions ('0' required digit, '9' optional digit,
// '!' and ";1;_" sections) turned into Qt's (where '9' is required and '0' optional).
QString qtInputMask(const QString& documentMask);
// Every phone number is typed in one shape: an optional area code in parentheses, then seven
// digits, stored with its separators.
inline QString phoneMask() { return QStringLiteral("!\\(999\\)000-0000;1;_"); }

}  // namespace fmt
