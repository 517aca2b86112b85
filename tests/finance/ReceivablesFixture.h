// One company database for the receivables lists: bookings in every status, retired ones, one
// whose SIL is empty, instalments paid and unpaid, collections on several dates and an
// instalment and a collection whose reservation no longer exists.
#pragma once

#include "TestDb.h"

#include <QDate>

namespace receivablesfixture {

inline QDate day(int month, int d) { return QDate(2026, month, d); }

struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;

    void reservation(int id, const char* name, int onay, int sil, double salon)
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN, TELEFON, REZERVASYON_NO, REZERVASYON_TARIHI,"
                                   " REZERVASYON_ONAY, SIL, SALON_TUTAR, BANKET_ID)"
                                   " values (:id, :ad, :tel, :no, :tarih, :onay, :sil, :salon, :banket)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("ad"), QString::fromUtf8(name)},
                     {QStringLiteral("tel"), QStringLiteral("0212 555 00 %1").arg(id, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("no"), QString::asprintf("%.6d", 500 + id)},
                     {QStringLiteral("tarih"), day(6, id)}, {QStringLiteral("onay"), onay},
                     {QStringLiteral("sil"), sil}, {QStringLiteral("salon"), salon}, {QStringLiteral("banket"), 1}});
    }

    void instalment(int id, int rez, const QDate& due, double amount, int odendimi)
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, EVRAK_TIPI, EVRAK_NO,"
                                   " ODENDIMI) values (:id, :rez, :vade, :tutar, :tip, :no, :odendi)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("vade"), due},
                     {QStringLiteral("tutar"), amount}, {QStringLiteral("tip"), QStringLiteral("SENET")},
                     {QStringLiteral("no"), QStringLiteral("S%1").arg(id)}, {QStringLiteral("odendi"), odendimi}});
    }

    void collection(int id, int rez, const QDate& date, double amount, const QString& type)
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR, EVRAK_TIPI)"
                                   " values (:id, :rez, :tarih, :tutar, :tip)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("rez"), rez}, {QStringLiteral("tarih"), date},
                     {QStringLiteral("tutar"), amount}, {QStringLiteral("tip"), type}});
    }

    Fixture()
    {
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (:id, :ad)"),
                    {{QStringLiteral("id"), 1}, {QStringLiteral("ad"), QStringLiteral("Düğün")}});
        reservation(1, "Ayşe Kaya", 0, 0, 1000);    // waiting, balance 500
        reservation(2, "Burak Demir", 1, 0, 2000);  // confirmed, paid in full
        reservation(3, "Cem Yılmaz", 2, 0, 1500);   // cancelled
        reservation(4, "Deniz Ak", 1, 1, 800);      // retired
        reservation(5, "Ece Su", 1, 0, 600);        // confirmed, balance 600
        reservation(7, "Fatma Er", 0, 0, 700);      // SIL emptied below
        reservation(8, "Gül Ay", 1, 0, 100);        // overpaid: balance -50

        instalment(101, 1, day(3, 10), 250, 1);
        instalment(102, 1, day(4, 10), 250, 1);
        instalment(103, 1, day(3, 10), 100, 2);  // paid
        instalment(104, 5, day(3, 10), 300, 1);
        instalment(105, 5, day(3, 20), 300, 1);
        instalment(106, 3, day(3, 10), 500, 1);
        instalment(107, 4, day(3, 10), 400, 1);
        instalment(108, 99, day(3, 10), 999, 1);  // reservation gone
        instalment(109, 7, day(3, 10), 70, 1);

        collection(201, 1, day(3, 1), 300, QStringLiteral("NAKİT"));
        collection(202, 1, day(3, 5), 200, QStringLiteral("ÇEK"));
        collection(203, 2, day(3, 5), 2000, QStringLiteral("HAVALE"));
        collection(204, 3, day(3, 5), 100, QStringLiteral("NAKİT"));
        collection(205, 4, day(3, 5), 50, QStringLiteral("NAKİT"));
        collection(206, 8, day(3, 10), 150, QStringLiteral("NAKİT"));
        collection(207, 99, day(3, 5), 70, QStringLiteral("NAKİT"));  // reservation gone
        collection(208, 7, day(3, 5), 30, QStringLiteral("NAKİT"));

        testdb::run(dm.Database, dm.Transaction, QStringLiteral("update REZERVASYON set SIL = null where ID = :id"),
                    {{QStringLiteral("id"), 7}});
        dm.Transaction.commitRetaining();
    }
};

}  // namespace receivablesfixture
