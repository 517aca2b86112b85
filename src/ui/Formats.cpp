#include "Formats.h"

#include "Firebird.h"
#include "Schema.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>
#include <cmath>

namespace fmt {

namespace {

struct Section {
    QString prefix, suffix;
    int decimals = 0;
    bool grouping = false;
    int minIntegerDigits = 1;
};

// The first run of '0', '#', ',' and '.' is the pattern; the text before it is the prefix and the
// text after it is the suffix. For example, "Kayıt : ,0" gives prefix "Kayıt : ", grouping and no
// decimals, and ",0.00 " gives two decimals and suffix " ". A section with no pattern is all
// prefix, followed by a whole number.
Section parseSection(const QString& s)
{
    Section out;
    int start = -1, end = -1;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (start < 0)
                start = i;
            end = i + 1;
        } else if (start >= 0) {
            break;
        }
    }
    if (start < 0) {
        out.prefix = s;
        return out;
    }
    out.prefix = s.left(start);
    out.suffix = s.mid(end);
    const QString pattern = s.mid(start, end - start);
    out.grouping = pattern.contains(QLatin1Char(','));
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    const QString integer = dot < 0 ? pattern : pattern.left(dot);
    // Only '0's count, so "#.##" gives 0 and a zero integer part is dropped: 0.5 renders as ",50".
    out.minIntegerDigits = int(integer.count(QLatin1Char('0')));
    if (dot >= 0)
        out.decimals = int(pattern.size()) - dot - 1;
    return out;
}

QString render(double value, const Section& s)
{
    const double factor = std::pow(10.0, s.decimals);
    // Works on the absolute value; the sign is added by number(). std::round rounds halves away
    // from zero.
    const double rounded = std::round(std::fabs(value) * factor) / factor;
    // QString::number writes '.' as the decimal point whatever the locale, so splitting on '.' is
    // reliable.
    QString digits = QString::number(rounded, 'f', s.decimals);
    QString integer = digits, fraction;
    const int dot = int(digits.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        integer = digits.left(dot);
        fraction = digits.mid(dot + 1);
    }
    if (integer == QLatin1String("0") && s.minIntegerDigits == 0)
        integer.clear();
    while (integer.size() < s.minIntegerDigits)
        integer.prepend(QLatin1Char('0'));
    if (s.grouping)
        for (int i = int(integer.size()) - 3; i > 0; i -= 3)
            integer.insert(i, QLatin1Char('.'));
    return s.prefix + integer + (fraction.isEmpty() ? QString() : QLatin1Char(',') + fraction) + s.suffix;
}

bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

}  // namespace

QString number(double value, const QString& format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    // Negativity is judged after rounding to the first section's decimals, so -0.004 with two
    // decimals shows as "0,00", not "-0,00".
    const double factorCheck = std::pow(10.0, parseSection(sections[0]).decimals);
    const bool negative = std::round(value * factorCheck) < 0;
    // A second section replaces the minus sign entirely: ",0.00 ;-,0.00 " renders -1234.5 as
    // "-1.234,50 ".
    if (negative && sections.size() > 1 && !sections[1].isEmpty())
        return render(value, parseSection(sections[1]));
    const QString text = render(value, parseSection(sections[0]));
    // Without a second section, '-' goes before the prefix.
    return negative ? QLatin1Char('-') + text : text;
}

QString amount(const QVariant& v) { return isNull(v) ? QString() : number(v.toDouble(), QStringLiteral(",0.00 ;-,0.00 ")); }
QString count(const QVariant& v) { return isNull(v) ? QString() : number(v.toDouble(), QStringLiteral(",0")); }
QString date(const QVariant& v) { return isNull(v) ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy")); }
QString time(const QVariant& v) { return isNull(v) ? QString() : v.toTime().toString(QStringLiteral("hh:mm")); }

std::optional<double> parseAmount(const QString& text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return std::nullopt;
    static const QRegularExpression thousandsOnly(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})+$"));
    // With a comma present, dots are grouping and the comma is the decimal point: "1.234,56"
    // becomes "1234.56". Without one, only strict groups of three drop their dots ("1.234" becomes
    // 1234), so "1234.56" and "1.5" keep the dot as a decimal point.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    } else if (thousandsOnly.match(t).hasMatch()) {
        t.remove(QLatin1Char('.'));
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QDate> parseDate(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    // After the mask blanks are removed, an untouched date mask leaves only "..", which means no
    // date.
    if (t.isEmpty() || t == QLatin1String(".."))
        return std::nullopt;
    // Formats are tried in order and the first valid one wins. QDate reads "yy" into the 1900s, so
    // years before 1950 move forward a century: "05.03.24" gives 2024, while "05.03.87" stays
    // 1987.
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "dd.MM.yy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d.year() < 1950 && QLatin1String(f) == QLatin1String("dd.MM.yy") ? d.addYears(100) : d;
    }
    return std::nullopt;
}

std::optional<QTime> parseTime(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
    if (t.isEmpty() || t == QLatin1String(":"))
        return std::nullopt;
    // A bare "hh" accepts an hour alone, with minute 0.
    for (const char* f : {"hh:mm", "h:mm", "hh:m", "h:m", "hh"}) {
        const QTime v = QTime::fromString(t, QLatin1String(f));
        if (v.isValid())
            return v;
    }
    return std::nullopt;
}

bool nothingTyped(const QString& text)
{
    // Any letter or digit counts as typed; a mask such as "__.__.____" counts as nothing.
    for (QChar c : text)
        if (c.isLetterOrNumber())
            return false;
    return true;
}

QString dateProblem(const QString& text)
{
    return nothingTyped(text) || parseDate(text) ? QString() : QStringLiteral("Geçerli bir tarih giriniz (GG.AA.YYYY).");
}

QString timeProblem(const QString& text)
{
    return nothingTyped(text) || parseTime(text) ? QString() : QStringLiteral("Geçerli bir saat giriniz (SS:DD).");
}

namespace {

// The largest amount in cents, compared against the typed value times 100 after rounding.
constexpr double kMostCents = 99999999999.0;  // 999.999.999,99
constexpr double kMostCount = 100000.0;

const schema::Column* describedColumn(const QString& table, const QString& column)
{
    // Company tables are searched before registry tables, and the first table of that name
    // decides.
    for (const auto* tables : {&schema::companyTables(), &schema::registryTables()})
        for (const schema::Table& t : *tables)
            if (t.name == table)
                for (const schema::Column& c : t.columns)
                    if (c.name == column)
                        return &c;
    return nullptr;
}

QString countedBy(const QString& column)
{
    // Checked by substring of the column name, KISI before GUN; any other count is a plain "Sayı".
    if (column.contains(QLatin1String("KISI")))
        return QStringLiteral("Kişi sayısı");
    if (column.contains(QLatin1String("GUN")))
        return QStringLiteral("Gün sayısı");
    return QStringLiteral("Sayı");
}

}  // namespace

Bound boundOf(const db::Field& column)
{
    Bound b;
    // A described column is judged only by its schema kind: a kind not listed gets no bound, and
    // the type fallback below is not used.
    if (const schema::Column* c = column.relation.isEmpty() ? nullptr : describedColumn(column.relation, column.name)) {
        switch (c->kind) {
        case schema::Kind::Amount:
            b.kind = Bound::Kind::Amount;
            break;
        case schema::Kind::Quantity:
            b.kind = Bound::Kind::Quantity;
            break;
        case schema::Kind::Count:
            b.kind = Bound::Kind::Count;
            b.counted = countedBy(c->name);
            break;
        case schema::Kind::Date:
            b.kind = Bound::Kind::Date;
            break;
        default:
            break;
        }
        return b;
    }
    if (column.isDate())
        b.kind = Bound::Kind::Date;
    else if (column.scale < 0)
        b.kind = Bound::Kind::Amount;
    return b;
}

QString boundProblem(const Bound& bound, const QString& text)
{
    if (bound.kind == Bound::Kind::None || nothingTyped(text))
        return {};
    if (bound.kind == Bound::Kind::Date) {
        const std::optional<QDate> d = parseDate(text);
        // A date that does not parse passes here, because dateProblem reports it.
        if (!d || (*d >= QDate(1990, 1, 1) && *d <= QDate(2099, 12, 31)))
            return {};
        return QStringLiteral("Tarih 01.01.1990 ile 31.12.2099 arasında olmalıdır.");
    }
    const std::optional<double> v = parseAmount(text);
    if (!v)
        return {};
    // Compared as stored: an amount in cents, a count as a whole number. NaN and infinity fail both.
    if (bound.kind == Bound::Kind::Amount) {
        // For example, 999999999.994 rounds to 99999999999 cents and passes, while 999999999.996
        // rounds to 100000000000 and fails. NaN fails every comparison and so gets the message.
        const double cents = std::round(*v * 100.0);
        const double least = bound.negativeAllowed ? -kMostCents : 0.0;
        if (cents >= least && cents <= kMostCents)
            return {};
        return bound.negativeAllowed ? QStringLiteral("Tutar -999.999.999,99 ile 999.999.999,99 arasında olmalıdır.")
                                     : QStringLiteral("Tutar 0 ile 999.999.999,99 arasında olmalıdır.");
    }
    // A count is rounded to a whole number and a quantity to cents, and both must lie in
    // 0..100000: a count of 100000.4 rounds to 100000 and passes.
    const double n = bound.kind == Bound::Kind::Count ? std::round(*v) : std::round(*v * 100.0) / 100.0;
    if (n >= 0.0 && n <= kMostCount)
        return {};
    const QString what = bound.kind == Bound::Kind::Count ? bound.counted : QStringLiteral("Miktar");
    return QStringLiteral("%1 0 ile 100.000 arasında olmalıdır.").arg(what);
}

QString plain(const QVariant& v)
{
    if (isNull(v))
        return {};
    // The shortest digits that read back to the same double, with no grouping: 1234.5 gives
    // "1234,5".
    return QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString searchKey(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case 0x0130:  // İ
        case 0x0131:  // ı
        case 'I':
            c = QLatin1Char('i');
            break;
        default:
            c = c.toLower();
        }
    }
    return out;
}

QString qtInputMask(const QString& documentMask)
{
    const QStringList parts = documentMask.split(QLatin1Char(';'));
    QString mask = parts[0];
    if (mask.startsWith(QLatin1Char('!')))
        mask.remove(0, 1);
    QString out;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        // An escaped character is copied with its backslash and is never swapped.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            out += c;
            out += mask[++i];
        } else if (c == QLatin1Char('0')) {
            out += QLatin1Char('9');
        } else if (c == QLatin1Char('9')) {
            out += QLatin1Char('0');
        } else {
            out += c;
        }
    }
    // The third section gives the blank character, and only its first character is kept; a missing
    // or empty one gives '_'. The second section is not carried over.
    const QString blank = parts.size() > 2 ? parts[2] : QStringLiteral("_");
    return out + QLatin1Char(';') + (blank.isEmpty() ? QStringLiteral("_") : blank.left(1));
}

}  // namespace fmt
