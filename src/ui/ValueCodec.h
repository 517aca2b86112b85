// The one conversion between a stored value and the text a cell or a form row shows or is typed
// into, for every kind of value; the item model, the data grid and the property grid all use it.
#pragma once

#include "Formats.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace codec {

enum class Kind { Text, Date, Time, Amount, Count, Number, Memo };

// A value offered by a drop-down under the text it shows ("Nikah Var" stores 2).
struct Choice {
    QString text;
    QVariant value;
};

bool isEmpty(const QVariant& v);

// What a cell or a row shows when nobody types into it: amounts with thousands and two decimals,
// counts grouped, a memo's first line. A Number follows its display format (",0" when none).
QString shown(Kind kind, const QVariant& value, const QString& numberFormat = {});
// What an editor opens with: the value as the user would type it again, without grouping
// ("1234,50", "1250", "12,5", "01.02.2025", "18:30").
QString typing(Kind kind, const QVariant& value);

// A typed text read back: the value to store (NULL for nothing typed), or what to tell the user
// when it does not parse or leaves its column's bound (the value is then left alone).
struct Typed {
    QVariant value;
    QString problem;
    bool refused() const { return !problem.isEmpty(); }
};
Typed read(Kind kind, const QString& text, const fmt::Bound& bound = {});

// The choice showing a stored value, compared as text, so an integer code read back as a wider
// integer still finds its choice; -1 when the value is none of them.
bool isChoice(const QVariant& choiceValue, const QVariant& stored);
int choiceOf(const QList<Choice>& choices, const QVariant& stored);

// A check row's stored text.
bool checked(const QVariant& stored);
QString checkValue(bool on);

}  // namespace codec
