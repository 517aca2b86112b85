// The search lists' statements: the conditions of the boxes the user filled, joined after
// " where " by " and ", each typed text a bound LIKE pattern.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Dataset;

namespace search {

// A text as the searches compare it: upper case under Turkish rules (i to İ, ı to I) with the
// Turkish letters' marks dropped (Ç to C, Ğ to G, İ to I, Ö to O, Ş to S, Ü to U), so "yilmaz",
// "YILMAZ" and "Yılmaz" read alike and "cay" finds "Çay". Other characters are upper-cased as
// the database's upper() does; digits, '%', '_' and the apostrophe stay.
QString fold(const QString& text);

// The same folding of a column, in the statement: the database's upper() (which makes ı, i I
// and ç Ç), then the marked capitals replaced by their plain letters. `column` is a column name
// of the program's own.
QString foldedColumn(const QString& column);

// What a box's text matches: any value containing it. The text reaches the database as a value,
// so an apostrophe is a character like any other, while '%' and '_' typed by the user keep their
// wildcard meaning.
QString containsPattern(const QString& text);

using Params = QList<QPair<QString, QVariant>>;

// A select composed only from the program's own fragments; what the user typed is bound.
class Statement {
public:
    explicit Statement(const QString& head);

    // The folded column "LIKE :Sn" with the pattern of `text` bound; nothing for an empty text.
    void contains(const QString& column, const QString& text);
    // A condition with its own bound values, added as it stands.
    void condition(const QString& fragment, const Params& params = {});
    void setTail(const QString& tail) { tail_ = tail; }

    QString sql() const { return head_ + body_ + tail_; }
    const Params& params() const { return params_; }

    // Closes `list`, gives it this statement as its one line with the values bound and opens it.
    void open(Dataset& list) const;

private:
    QString head_;
    QString body_;
    QString tail_;
    QString joiner_ = QStringLiteral(" where ");
    Params params_;
    int conditions_ = 0;
    int patterns_ = 0;
};

}  // namespace search
