// Two years of a company for the charts: bookings in every status, retired ones, two on one day in
// one hall, one on each side of New Year, collections (some of cancelled, retired or vanished
// bookings), expenses, paid and unpaid instalments, and a hall that is never booked. The rows are
// kept beside the database so that a test adds them up itself.
#pragma once

#include "TestDb.h"

#include <QDate>
#include <QList>
#include <array>
#include <map>
#include <set>

namespace grafiklerfixture {

// The day the windows take for today: the expected collections start in its month.
inline QDate today() { return QDate(2026, 6, 15); }

struct Booking {
    int id;
    QDate day;
    int hall;
    int onay;
    int sil;
};
struct Money {
    int id;
    int rez;
    QDate day;
    qint64 cents;
    int odendimi = 0;  // instalments only
};

struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    QList<Booking> bookings;
    QList<Money> collections, expenses, instalments;

    void run(const QString& sql, const QVariantMap& params) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    void booking(int id, const QDate& day, int hall, int onay, int sil)
    {
        bookings << Booking{id, day, hall, onay, sil};
        run(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, AD_UNVAN, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                           " BANKET_ID, REZERVASYON_ONAY, SIL, SALON_TUTAR) values (:id, :no, :ad, :gun, :salon, 1, 1,"
                           " :onay, :sil, 50000)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("no"), QString::asprintf("%.6d", id)},
             {QStringLiteral("ad"), QStringLiteral("Müşteri %1").arg(id)}, {QStringLiteral("gun"), day},
             {QStringLiteral("salon"), hall}, {QStringLiteral("onay"), onay}, {QStringLiteral("sil"), sil}});
    }
    void collection(int id, int rez, const QDate& day, qint64 cents)
    {
        collections << Money{id, rez, day, cents};
        run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR, EVRAK_TIPI)"
                           " values (:id, :rez, :gun, :tutar, 'NAKİT')"),
            {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("gun"), day},
             {QStringLiteral("tutar"), double(cents) / 100.0}});
    }
    // Its amount is the quantity times the unit price, as the database works it out.
    void expense(int id, const QDate& day, int quantity, qint64 priceCents)
    {
        expenses << Money{id, 0, day, quantity * priceCents};
        run(QStringLiteral("insert into GIDER (ID, GIDER_TURU, TARIH, MIKTAR, BIRIM_FIYAT) values (:id, 1, :gun, :miktar, :fiyat)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("gun"), day}, {QStringLiteral("miktar"), quantity},
             {QStringLiteral("fiyat"), double(priceCents) / 100.0}});
    }
    void instalment(int id, int rez, const QDate& due, qint64 cents, int odendimi)
    {
        instalments << Money{id, rez, due, cents, odendimi};
        run(QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, EVRAK_TIPI, ODENDIMI)"
                           " values (:id, :rez, :vade, :tutar, 'SENET', :odendi)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("vade"), due},
             {QStringLiteral("tutar"), double(cents) / 100.0}, {QStringLiteral("odendi"), odendimi}});
    }

    Fixture()
    {
        // Hall 3 sorts between the other two by name and is never booked.
        testdb::addBookingCatalogues(dm.Database, dm.Transaction,
                                     {QStringLiteral("Kristal Salon"), QStringLiteral("Bahçe Salonu"), QStringLiteral("Boş Salon")});
        run(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (1, 'Kira')"), {});
        const QDate first(2025, 1, 4);
        for (int i = 0; i < 62; ++i) {
            const int id = i + 1;
            const QDate day = first.addDays(i * 12);
            booking(id, day, 1 + i % 2, i % 3, i % 7 == 5 ? 1 : 0);
            collection(1000 + id, id, day.addDays(-30), 10025 * (i % 5 + 1));
            instalment(2000 + id, id, day.addDays(-10), 20050 + 100 * i, 1);
            instalment(3000 + id, id, day.addDays(-45), 15000 + 7 * i, i % 2 ? 2 : 1);
        }
        // Two live bookings of one hall on one day count that day once.
        booking(100, QDate(2026, 3, 10), 1, 1, 0);
        booking(101, QDate(2026, 3, 10), 1, 0, 0);
        booking(102, QDate(2026, 3, 11), 1, 2, 0);  // cancelled: the day stays free
        // New Year's Eve and Day.
        booking(103, QDate(2025, 12, 31), 2, 1, 0);
        booking(104, QDate(2026, 1, 1), 2, 1, 0);
        collection(1103, 103, QDate(2025, 12, 31), 77777);
        collection(1104, 104, QDate(2026, 1, 1), 88888);
        // Money of a booking that no longer exists counts nowhere.
        collection(1999, 999, QDate(2026, 2, 2), 55555);
        instalment(2999, 999, QDate(2026, 8, 2), 66666, 1);
        for (int k = 0; k < 45; ++k)
            expense(4000 + k, QDate(2025, 1, 3).addDays(k * 16), 1 + k % 3, 12345 + 1000 * k);
        expense(4100, QDate(2025, 12, 31), 1, 99999);
        expense(4101, QDate(2026, 1, 1), 2, 50);
        dm.Transaction.commit();
    }

    const Booking* bookingOf(int id) const
    {
        for (const Booking& b : bookings)
            if (b.id == id)
                return &b;
        return nullptr;
    }
    // Neither retired nor cancelled, and still there.
    bool live(int rez) const
    {
        const Booking* b = bookingOf(rez);
        return b && b->sil != 1 && b->onay != 2;
    }

    // What the charts must show, added up from the rows: month index 0 to 11 of the period that
    // starts on `from`.
    static int monthOf(const QDate& from, const QDate& day)
    {
        const int i = (day.year() - from.year()) * 12 + day.month() - from.month();
        return i >= 0 && i < 12 ? i : -1;
    }

    std::array<qint64, 12> collected(int year) const
    {
        std::array<qint64, 12> out{};
        for (const Money& m : collections)
            if (m.day.year() == year && live(m.rez))
                out[size_t(m.day.month() - 1)] += m.cents;
        return out;
    }
    std::array<qint64, 12> spent(int year) const
    {
        std::array<qint64, 12> out{};
        for (const Money& m : expenses)
            if (m.day.year() == year)
                out[size_t(m.day.month() - 1)] += m.cents;
        return out;
    }
    // By status code.
    std::array<std::array<int, 3>, 12> booked(int year) const
    {
        std::array<std::array<int, 3>, 12> out{};
        for (const Booking& b : bookings)
            if (b.day.year() == year && b.sil != 1)
                ++out[size_t(b.day.month() - 1)][size_t(b.onay)];
        return out;
    }
    // Days with a live booking, per hall.
    std::map<int, std::array<int, 12>> busyDays(int year) const
    {
        std::map<int, std::array<int, 12>> out{{1, {}}, {2, {}}, {3, {}}};
        std::set<std::pair<int, QDate>> seen;
        for (const Booking& b : bookings)
            if (b.day.year() == year && live(b.id) && seen.insert({b.hall, b.day}).second)
                ++out[b.hall][size_t(b.day.month() - 1)];
        return out;
    }
    std::array<qint64, 12> expected(const QDate& from) const
    {
        std::array<qint64, 12> out{};
        for (const Money& m : instalments) {
            const int i = monthOf(from, m.day);
            if (i >= 0 && m.odendimi == 1 && live(m.rez))
                out[size_t(i)] += m.cents;
        }
        return out;
    }
};

}  // namespace grafiklerfixture
