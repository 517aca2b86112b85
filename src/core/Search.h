// The search lists' statements: the conditions of the boxes the user filled, joined after
// " where " by " and ", each typed text a bound LIKE pattern.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class Dataset;

namespace search {

// The letters a to z made A to Z; every other character, the Turkish letters among them, stays as
// typed. The column side is upper-cased by the database's upper().
QString upperAscii(const QString& text);

// What a box's text matches: any value containing it. The text reaches the database as a value,
// so an apostrophe is a character like any other, while '%' and '_' typed by the user keep their
// wildcard meaning.
QString containsPattern(const QString& text);

using Params = QList<QPair<QString, QVariant>>;

// A select composed only from the program's own fragments; what the user typed is bound.
class Statement {
public:
    explicit Statement(const QString& head);

    // "COLUMN LIKE :Sn" with the pattern of `text` bound; nothing for an empty text. `upperColumn`
    // is the column side as written, "upper(evrak_no)".
    void contains(const QString& upperColumn, const QString& text);
    // A condition with its own bound values, added as it stands.
    void condition(const QString& fragment, const Params& params = {});
    void setTail(const QString& tail) { tail_ = tail; }

    QString sql() const { return head_ + body_ + tail_; }
    const Params& params() const { return params_; }
    int conditionCount() const { return conditions_; }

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
