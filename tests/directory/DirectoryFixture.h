// One company database for the phone directory: four committed entries with names in mixed
// letter cases, a groom's name with an apostrophe and an entry without a bride; the generator
// starts past the fixture's keys.
#pragma once

#include "TestDb.h"

#include <QList>

namespace directoryfixture {

struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;

    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    void entry(int id, const char* name, const QVariant& gelin, const QVariant& damat, const QVariant& eposta = {})
    {
        run(QStringLiteral("insert into TELEFON_REHBERI (ID, AD_UNVANI, GELIN_ISIM, DAMAT_ISIM, TELEFON, GSM, E_POSTA,"
                           " ADRES, NOTLAR) values (:id, :ad, :g, :d, :tel, :gsm, :e, :adres, :n)"),
            {{QStringLiteral("id"), id}, {QStringLiteral("ad"), QString::fromUtf8(name)}, {QStringLiteral("g"), gelin},
             {QStringLiteral("d"), damat}, {QStringLiteral("tel"), QStringLiteral("0212 555 00 0%1").arg(id)},
             {QStringLiteral("gsm"), QStringLiteral("(532)000-000%1").arg(id)}, {QStringLiteral("e"), eposta},
             {QStringLiteral("adres"), QStringLiteral("Adres %1").arg(id)}, {QStringLiteral("n"), QStringLiteral("not %1").arg(id)}});
    }

    Fixture()
    {
        entry(1, "Zeynep Ak", QString::fromUtf8("Ayşe"), QStringLiteral("Mehmet"), QStringLiteral("zeynep@ornek.com"));
        entry(2, "Ahmet Yılmaz", QString::fromUtf8("AYLİN"), QStringLiteral("Can"));
        entry(3, "Burak Öz", QStringLiteral("Elif"), QStringLiteral("O'Brien"));
        entry(4, "Ceren Kaya", {}, QStringLiteral("Mehmet Can"));
        run(QStringLiteral("set generator GEN_TELEFON_REHBERI_ID to 100"));
        dm.Transaction.commitRetaining();
    }

    QVariant committed(const QString& sql) { return testdb::committed(dm.Database, sql); }

    static QList<int> keys(Dataset& d) { return testdb::keys(d); }
};

}  // namespace directoryfixture
