// One company database for the receivables lists and the summary reports: bookings in every
// status, retired ones, one whose SIL is empty, one without a type, priced lines of every kind,
// instalments paid and unpaid, collections on several dates, an instalment and a collection
// whose reservation no longer exists, and expenses of several types, one whose type is gone.
#pragma once

#include "TestDb.h"

#include <QDate>

namespace receivablesfixture {

// Every fixture date lies in 2026; only month and day vary.
inline QDate day(int month, int d) { return QDate(2026, month, d); }

// The constructor writes all rows through dm.Transaction and commits once at the end; tests that
// add rows with the helpers commit them themselves with commitRetaining before opening a window.
struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;

    // Dated June `id`, 2026; `banket` null: no reservation type.
    void reservation(int id, const char* name, int onay, int sil, double salon, const QVariant& banket = 1)
    {
        // Phone and number are derived from id: the phone ends in id as two digits, and the number
        // is 500 + id as six digits, so id 7 gives 000507; the date is day(6, id).
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN, TELEFON, REZERVASYON_NO, REZERVASYON_TARIHI,"
                                   " REZERVASYON_ONAY, SIL, SALON_TUTAR, BANKET_ID)"
                                   " values (:id, :ad, :tel, :no, :tarih, :onay, :sil, :salon, :banket)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("ad"), QString::fromUtf8(name)},
                     {QStringLiteral("tel"), QStringLiteral("0212 555 00 %1").arg(id, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("no"), QString::asprintf("%.6d", 500 + id)},
                     {QStringLiteral("tarih"), day(6, id)}, {QStringLiteral("onay"), onay},
                     {QStringLiteral("sil"), sil}, {QStringLiteral("salon"), salon}, {QStringLiteral("banket"), banket}});
    }

    // EVRAK_TIPI is always "SENET" and EVRAK_NO is "S" plus id, e.g. S101; odendimi 1 is an unpaid
    // instalment and 2 a paid one, as the notes below use it.
    void instalment(int id, int rez, const QDate& due, double amount, int odendimi)
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, EVRAK_TIPI, EVRAK_NO,"
                                   " ODENDIMI) values (:id, :rez, :vade, :tutar, :tip, :no, :odendi)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("vade"), due},
                     {QStringLiteral("tutar"), amount}, {QStringLiteral("tip"), QStringLiteral("SENET")},
                     {QStringLiteral("no"), QStringLiteral("S%1").arg(id)}, {QStringLiteral("odendi"), odendimi}});
    }

    // Binds the row as given; type becomes the EVRAK_TIPI text.
    void collection(int id, int rez, const QDate& date, double amount, const QString& type)
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR, EVRAK_TIPI)"
                                   " values (:id, :rez, :tarih, :tutar, :tip)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("tarih"), date},
                     {QStringLiteral("tutar"), amount}, {QStringLiteral("tip"), type}});
    }

    // A priced line of `table` (REZERVASYON_MENU, ..._EKIPMAN): its amount as typed.
    void line(const char* table, int id, int rez, double amount)
    {
        // The table name is pasted into the statement text, not bound, so it must name a table
        // with ID, REZERVASYON_ID and TUTAR columns.
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into %1 (ID, REZERVASYON_ID, TUTAR) values (:id, :rez, :tutar)")
                        .arg(QLatin1String(table)),
                    {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("tutar"), amount}});
    }

    // type is a QVariant so a key with no GIDER_TURU row, such as 99, can be written.
    void expense(int id, const QVariant& type, const QDate& date, double quantity, double price)
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into GIDER (ID, GIDER_TURU, TARIH, MIKTAR, BIRIM_FIYAT)"
                                   " values (:id, :tur, :tarih, :miktar, :fiyat)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("tur"), type}, {QStringLiteral("tarih"), date},
                     {QStringLiteral("miktar"), quantity}, {QStringLiteral("fiyat"), price}});
    }

    Fixture()
    {
        // Reservation types 1 and 2; reservation() defaults to 1.
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (:id, :ad)"),
                    {{QStringLiteral("id"), 1}, {QStringLiteral("ad"), QStringLiteral("Düğün")}});
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (:id, :ad)"),
                    {{QStringLiteral("id"), 2}, {QStringLiteral("ad"), QStringLiteral("Nişan")}});
        reservation(1, "Ayşe Kaya", 0, 0, 1000);    // waiting, balance 500
        reservation(2, "Burak Demir", 1, 0, 2000);  // confirmed, paid in full
        reservation(3, "Cem Yılmaz", 2, 0, 1500);   // cancelled, lines of every kind
        reservation(4, "Deniz Ak", 1, 1, 800);      // retired
        reservation(5, "Ece Su", 1, 0, 600, 2);     // confirmed, balance 600, an engagement
        reservation(7, "Fatma Er", 0, 0, 700);      // SIL emptied below
        reservation(8, "Gül Ay", 1, 0, 100, {});    // no type; equipment 50, paid 150: balance 0

        // Reservation 3 gets one line in each priced table; reservation 8 one equipment line.
        line("REZERVASYON_MENU", 401, 3, 300);
        line("REZERVASYON_OZEL_ISTEK", 402, 3, 40);
        line("REZERVASYON_SERVIS_HIZMET", 403, 3, 60);
        line("REZERVASYON_EKIPMAN", 404, 3, 20);
        line("REZERVASYON_SUSLEME", 405, 3, 80);
        line("REZERVASYON_EKIPMAN", 406, 8, 50);

        // Unpaid and on a live reservation in month 3: 101, 104 and 105, 250 + 300 + 300 = 850;
        // 103 is paid, and 106, 107, 108 and 109 belong to the cancelled, retired, gone and
        // SIL-emptied reservations.
        instalment(101, 1, day(3, 10), 250, 1);
        instalment(102, 1, day(4, 10), 250, 1);
        instalment(103, 1, day(3, 10), 100, 2);  // paid
        instalment(104, 5, day(3, 10), 300, 1);
        instalment(105, 5, day(3, 20), 300, 1);
        instalment(106, 3, day(3, 10), 500, 1);
        instalment(107, 4, day(3, 10), 400, 1);
        instalment(108, 99, day(3, 10), 999, 1);  // reservation gone
        instalment(109, 7, day(3, 10), 70, 1);

        // Collected in month 3 for live reservations: 201, 202, 203 and 206, 300 + 200 + 2000 +
        // 150 = 2650; 204, 205, 207 and 208 belong to reservations 3, 4, 99 and 7.
        collection(201, 1, day(3, 1), 300, QStringLiteral("NAKİT"));
        collection(202, 1, day(3, 5), 200, QStringLiteral("ÇEK"));
        collection(203, 2, day(3, 5), 2000, QStringLiteral("HAVALE"));
        collection(204, 3, day(3, 5), 100, QStringLiteral("NAKİT"));
        collection(205, 4, day(3, 5), 50, QStringLiteral("NAKİT"));
        collection(206, 8, day(3, 10), 150, QStringLiteral("NAKİT"));
        collection(207, 99, day(3, 5), 70, QStringLiteral("NAKİT"));  // reservation gone
        collection(208, 7, day(3, 5), 30, QStringLiteral("NAKİT"));

        // Types 1 and 2; expense 304 refers to 99, which has no row.
        testdb::run(dm.Database, dm.Transaction, QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (1, 'Kira')"));
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (2, 'Elektrik')"));
        expense(301, 1, day(6, 1), 1, 5000);
        expense(302, 2, day(6, 5), 2, 250);
        expense(303, 2, day(6, 20), 1.5, 100);
        expense(304, 99, day(6, 5), 3, 30);  // its type is gone
        expense(305, 1, day(7, 1), 1, 5000);

        // Reservation 7 was written with SIL 0 and only now emptied, so it exists with no SIL
        // value.
        testdb::run(dm.Database, dm.Transaction, QStringLiteral("update REZERVASYON set SIL = null where ID = :id"),
                    {{QStringLiteral("id"), 7}});
        // Commits every row above while keeping the transaction open for the tests.
        dm.Transaction.commitRetaining();
    }
};

}  // namespace receivablesfixture
