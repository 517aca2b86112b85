// One company database for the expense ledger: two types, five committed expenses with document
// numbers in both letter cases, a description with an apostrophe, one with wildcard characters,
// one without a description, one with a Turkish capital, one without a type; the generators
// start past the fixture's keys.
#pragma once

#include "TestDb.h"

#include <QDate>
#include <QList>

namespace expensefixture {

inline QDate day(int month, int d) { return QDate(2026, month, d); }

struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;

    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    void expense(int id, const QVariant& type, const QVariant& evrakNo, const QVariant& aciklama, const QDate& date,
                 double miktar, double fiyat, const QVariant& notes = {})
    {
        run(QStringLiteral("insert into GIDER (ID, GIDER_TURU, EVRAK_NO, ACIKLAMA, TARIH, MIKTAR, BIRIM_FIYAT, NOTLAR)"
                           " values (:id, :t, :no, :a, :d, :m, :f, :n)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("t"), type}, {QStringLiteral("no"), evrakNo},
             {QStringLiteral("a"), aciklama}, {QStringLiteral("d"), date}, {QStringLiteral("m"), miktar},
             {QStringLiteral("f"), fiyat}, {QStringLiteral("n"), notes}});
    }

    Fixture()
    {
        run(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (1, 'Kira')"));
        run(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (2, 'Elektrik')"));
        expense(1, 1, QStringLiteral("ab-100"), QString::fromUtf8("Ali'nin faturası"), day(3, 1), 1, 1000,
                QStringLiteral("ilk not"));
        expense(2, 1, QStringLiteral("AB-200"), QStringLiteral("Kira Mart"), day(3, 15), 2, 250);
        expense(3, 2, QStringLiteral("cd-300"), {}, day(4, 1), 3, 10);
        expense(4, 2, {}, QString::fromUtf8("Çay ocağı"), day(4, 10), 1, 40);
        expense(5, {}, QStringLiteral("xAb"), QStringLiteral("elektrik_50%"), day(5, 1), 5, 2);
        run(QStringLiteral("set generator GEN_GIDER_ID to 100"));
        run(QStringLiteral("set generator GEN_GIDER_TURU_ID to 100"));
        dm.Transaction.commitRetaining();
    }

    QVariant committed(const QString& sql) { return testdb::committed(dm.Database, sql); }

    static QList<int> keys(Dataset& d) { return testdb::keys(d); }
};

}  // namespace expensefixture
