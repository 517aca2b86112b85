// The codes the program stores as small integers, one type each; the enumerators' values are
// the values in the database and in the opening marks.
#pragma once

#include <QString>
#include <QVariant>
#include <optional>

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

// "Nikah Var", "Nikah Yok", empty for anything else: the words of the form and the documents.
inline QString nikahText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.toInt()) {
    case code(NikahDurum::Var): return QStringLiteral("Nikah Var");
    case code(NikahDurum::Yok): return QStringLiteral("Nikah Yok");
    default: return {};
    }
}

// Who opened the free hall search (its opening mark Cagiran).
enum class BosSalonCagiran : int {
    MainWindow = 0,
    ReservationEditor = 3,  // the search only shows free halls then
};
