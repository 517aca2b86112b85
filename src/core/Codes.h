// The codes the program stores as small integers, one type each; the enumerators' values are
// the values in the database and in the opening marks.
#pragma once

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <utility>

// How the reservation editor opens (its opening mark Rez_Mod).
enum class RezMod : int {
    Prepared = 0,      // the row Tbl_Rezervasyon already stands on
    Add = 1,           // a new reservation
    BoardCurrent = 2,  // the board's current reservation
};

// REZERVASYON_ONAY.
enum class RezervasyonOnay : int {
    Awaiting = 0,
    Confirmed = 1,
    Cancelled = 2,
};

// NIKAH_DURUM.
enum class NikahDurum : int {
    Yok = 1,
    Var = 2,
};

// What the main board lists (Liste_Sorgula).
enum class ListeMode : int {
    All = 0,        // every reservation
    DateRange = 1,  // the reservations in the date range
    HallRange = 2,  // the date range, for one hall
};

// The stored value of a code.
template <class E>
constexpr int code(E e)
{
    return static_cast<int>(e);
}

// A stored reservation status read back; nothing for NULL or a value that means nothing.
inline std::optional<RezervasyonOnay> rezervasyonOnay(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    const int c = v.toInt();
    if (c < code(RezervasyonOnay::Awaiting) || c > code(RezervasyonOnay::Cancelled))
        return std::nullopt;
    return static_cast<RezervasyonOnay>(c);
}

// The words of a stored code; empty for NULL or a value that means nothing.
template <class E>
QString codeText(const QVariant& v, std::initializer_list<std::pair<E, const char*>> words)
{
    if (v.isNull() || !v.isValid())
        return {};
    for (const auto& [e, text] : words)
        if (v.toInt() == code(e))
            return QString::fromUtf8(text);
    return {};
}

// "Nikah Var", "Nikah Yok", empty for anything else: the words of the form and the documents.
inline QString nikahText(const QVariant& v)
{
    return codeText<NikahDurum>(v, {{NikahDurum::Var, "Nikah Var"}, {NikahDurum::Yok, "Nikah Yok"}});
}

// ODENDIMI of an instalment.
enum class Odendimi : int {
    Odenmedi = 1,
    Odendi = 2,
};

// "Ödenmedi", "Ödendi", empty for anything else.
inline QString odendimiText(const QVariant& v)
{
    return codeText<Odendimi>(v, {{Odendimi::Odenmedi, "Ödenmedi"}, {Odendimi::Odendi, "Ödendi"}});
}

// Who opened the free hall search (its opening mark Cagiran).
enum class BosSalonCagiran : int {
    MainWindow = 0,
    ReservationEditor = 3,  // the search only shows free halls then
};
