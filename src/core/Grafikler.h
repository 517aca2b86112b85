// The figures of "Grafikler": a year of the business per month, each chart read by one grouped
// statement over its first and last day, never a statement per month or hall.
#pragma once

#include "QueryStatement.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>

class TFrm_DataModule;

namespace grafikler {

enum class Grafik { GelirGider, Rezervasyonlar, SalonDolulugu, TahsilatBeklentisi };

// The calendar year the first three charts cover.
query::Period yearOf(int year);
// The twelve months the expected collections cover: from the month of `today` in `year` on, so
// the current year shows the next twelve months and each other year the same months moved.
query::Period expectationOf(int year, const QDate& today);

// The first day of each of the twelve months of a period that starts on a month's first day.
std::array<QDate, 12> monthsOf(const query::Period& period);

// Amounts are in cents, exact as the database keeps them.
struct GelirGider {
    std::array<qint64, 12> tahsilat{};  // collections by their date, as "Tahsilat Sorgulama" counts them
    std::array<qint64, 12> gider{};     // every expense by its date, as the expense list counts them
    qint64 net(int month) const { return tahsilat[size_t(month)] - gider[size_t(month)]; }
};

// Bookings by event date, not retired, in each status (indexed by the stored status code).
struct Rezervasyonlar {
    std::array<std::array<int, 3>, 12> adet{};
};

// Days of each month on which a hall has at least one live booking (neither retired nor cancelled).
struct SalonDolulugu {
    struct Salon {
        QVariant id;
        QString ad;
        std::array<int, 12> doluGun{};
    };
    QList<Salon> salonlar;  // every hall of the catalogue, those without bookings too, by name
    std::array<int, 12> gunSayisi{};  // days of each month

    // The share of the month's days, 0 to 100.
    double oran(int salon, int month) const;
    // The share of the period's days.
    double yillikOran(int salon) const;
};

// Unpaid instalments by due date, of bookings neither retired nor cancelled, as "Taksit Sorgula"
// counts them.
struct TahsilatBeklentisi {
    std::array<qint64, 12> tutar{};
    std::array<int, 12> adet{};
};

// Each reads its one statement in Transaction1, the read side of the report windows.
GelirGider gelirGider(TFrm_DataModule& dm, const query::Period& year);
Rezervasyonlar rezervasyonlar(TFrm_DataModule& dm, const query::Period& year);
SalonDolulugu salonDolulugu(TFrm_DataModule& dm, const query::Period& year);
TahsilatBeklentisi tahsilatBeklentisi(TFrm_DataModule& dm, const query::Period& months);

// The grouped statement of a chart, its period bound as T1 and T2.
const QString& statementOf(Grafik grafik);

// The month index (0 to 11) of a year and month within a period starting on a month's first day;
// -1 outside it.
int monthIndex(const query::Period& period, int year, int month);

}  // namespace grafikler
