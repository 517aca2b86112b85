// The packed row store on its own: every kind of column read back as fetched and as stored from
// values, texts kept once or in the row, blank rows, blobs read once, rows found by their key.
#include "RowStore.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// Rows of a select over `rows` numbers (I from 1), fetched into a fresh store.
struct Fetched {
    testdb::Company c;
    db::Transaction tr{c.dm.Database};
    RowStore store;

    db::BlobAccess blobs() { return {&c.dm.Database, &tr}; }

    void load(const QString& columns, int rows, const QVariant& param = {})
    {
        db::Statement s(c.dm.Database, tr);
        s.prepare(QStringLiteral("with recursive n as (select 1 as i from rdb$database union all select i + 1 from n where i < %1)"
                                 " select %2 from n order by i")
                      .arg(rows)
                      .arg(columns));
        if (param.isValid())
            s.setParameter(QStringLiteral("v"), param);
        s.open();
        store.reset(s.columns());
        while (s.fetch())
            store.append(s);
        s.closeCursor();
    }
};

// The texts a select below makes for row i.
QString customer(int i) { return QStringLiteral("Müşteri %1").arg(i); }
QString longText(int i) { return QString(300, QLatin1Char('x')) + QString::number(i); }

}  // namespace

class TstRowStore : public QObject {
    Q_OBJECT
private slots:
    void valuesReadBack_data();
    void valuesReadBack();
    void textsKeptOnceOrInTheRow();
    void blankRowsAndPlaces();
    void blobReadOnceAndKept();
    void rowsFoundByStoredKey_data();
    void rowsFoundByStoredKey();
};

void TstRowStore::valuesReadBack_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("varchar") << "varchar(40)" << QVariant(QStringLiteral("Işık Salonu"));
    QTest::newRow("varchar empty") << "varchar(40)" << QVariant(QString(""));
    QTest::newRow("char without its blanks") << "char(10)" << QVariant(QStringLiteral("ab"));
    QTest::newRow("smallint") << "smallint" << QVariant(-7);
    QTest::newRow("integer") << "integer" << QVariant(2147483647);
    QTest::newRow("bigint") << "bigint" << QVariant(qlonglong(1) << 40);
    QTest::newRow("amount") << "numeric(18,2)" << QVariant(1234.56);
    QTest::newRow("double") << "double precision" << QVariant(0.1);
    QTest::newRow("date") << "date" << QVariant(QDate(2027, 6, 14));
    QTest::newRow("time") << "time" << QVariant(QTime(18, 30));
    QTest::newRow("timestamp") << "timestamp" << QVariant(QDateTime(QDate(2027, 6, 14), QTime(9, 5, 7)));
    QTest::newRow("text blob") << "blob sub_type text" << QVariant(QStringLiteral("İlk satır\nikinci satır"));
    QTest::newRow("binary blob") << "blob sub_type binary" << QVariant(QByteArray("\x00\x01\xff png", 8));
    QTest::newRow("null text") << "varchar(40)" << QVariant();
    QTest::newRow("null integer") << "integer" << QVariant();
    QTest::newRow("null blob") << "blob sub_type text" << QVariant();
}

// Each value between an integer and a text, so a fixed and a variable-length value sit on either
// side of it; as the engine sent it, then as stored from values over the same row.
void TstRowStore::valuesReadBack()
{
    QFETCH(QString, type);
    QFETCH(QVariant, value);
    Fetched f;
    const QString cast = value.isValid() ? QStringLiteral("cast(:v as %1)") : QStringLiteral("cast(null as %1)");
    f.load(QStringLiteral("i, %1 as v, 'son' as t").arg(cast.arg(type)), 2, value);
    QCOMPARE(f.store.size(), 2);
    QCOMPARE(f.store.columnCount(), 3);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(f.store.value(row, 0, f.blobs()).toInt(), row + 1);
        QCOMPARE(f.store.value(row, 1, f.blobs()), value);
        QCOMPARE(f.store.value(row, 2, f.blobs()).toString(), QStringLiteral("son"));
    }
    f.store.replace(1, std::vector<QVariant>{9, value, QStringLiteral("yeni")});
    QCOMPARE(f.store.values(1, f.blobs()), (std::vector<QVariant>{9, value, QStringLiteral("yeni")}));
    QCOMPARE(f.store.value(0, 1, f.blobs()), value);  // the row beside it is untouched
}

// A column repeating a few texts, one of more texts than a dictionary keeps, texts longer than
// a dictionary takes, and rows whose variable-length part needs wider ends: all read back.
void TstRowStore::textsKeptOnceOrInTheRow()
{
    Fetched f;
    const int rows = 600;
    f.load(QStringLiteral("'Salon ' || mod(i, 3), 'Müşteri ' || i, cast(rpad('', 300, 'x') || i as varchar(400)),"
                          " iif(mod(i, 2) = 0, null, 'tek')"),
           rows);
    QCOMPARE(f.store.size(), rows);
    for (int r = 0; r < rows; ++r) {
        const int i = r + 1;
        QCOMPARE(f.store.value(r, 0, f.blobs()).toString(), QStringLiteral("Salon %1").arg(i % 3));
        QCOMPARE(f.store.value(r, 1, f.blobs()).toString(), customer(i));
        QCOMPARE(f.store.value(r, 2, f.blobs()).toString(), longText(i));
        QCOMPARE(f.store.value(r, 3, f.blobs()), i % 2 == 0 ? QVariant() : QVariant(QStringLiteral("tek")));
    }
    // Stored from values: a repeated text, a new one and a long one sit beside the fetched rows.
    f.store.replace(0, std::vector<QVariant>{QStringLiteral("Salon 2"), QStringLiteral("Yeni Müşteri"), longText(9999), QVariant()});
    QCOMPARE(f.store.values(0, f.blobs()),
             (std::vector<QVariant>{QStringLiteral("Salon 2"), QStringLiteral("Yeni Müşteri"), longText(9999), QVariant()}));
    QCOMPARE(f.store.value(1, 1, f.blobs()).toString(), customer(2));
}

void TstRowStore::blankRowsAndPlaces()
{
    Fetched f;
    f.load(QStringLiteral("i, 'Müşteri ' || i"), 3);
    f.store.insertBlank(1);
    QCOMPARE(f.store.size(), 4);
    QCOMPARE(f.store.values(1, f.blobs()), (std::vector<QVariant>{QVariant(), QVariant()}));
    QCOMPARE(f.store.value(2, 1, f.blobs()).toString(), customer(2));
    f.store.replace(1, std::vector<QVariant>{7, QStringLiteral("Araya giren")});
    QCOMPARE(f.store.value(1, 1, f.blobs()).toString(), QStringLiteral("Araya giren"));
    f.store.remove(0);
    QCOMPARE(f.store.size(), 3);
    QCOMPARE(f.store.value(0, 0, f.blobs()).toInt(), 7);
    QCOMPARE(f.store.value(2, 1, f.blobs()).toString(), customer(3));
    f.store.clearRows();
    QVERIFY(f.store.empty());
    QCOMPARE(f.store.columnCount(), 2);
    f.store.clear();
    QCOMPARE(f.store.columnCount(), 0);
}

// A blob made by the select lives as long as the transaction that made it: once read, the store
// answers from what it read, and never asks the engine again.
void TstRowStore::blobReadOnceAndKept()
{
    Fetched f;
    const QString text = QStringLiteral("Sözleşme maddeleri\n1. Ödeme");
    f.load(QStringLiteral("i, cast(:v as blob sub_type text)"), 3, text);
    QCOMPARE(f.store.value(0, 1, f.blobs()).toString(), text);
    f.store.readBlobsNow(1, f.blobs());
    f.tr.rollback();
    db::Transaction other(f.c.dm.Database);
    const db::BlobAccess elsewhere{&f.c.dm.Database, &other};
    QCOMPARE(f.store.value(0, 1, elsewhere).toString(), text);
    QCOMPARE(f.store.value(1, 1, elsewhere).toString(), text);
    QVERIFY_THROWS_EXCEPTION(db::Error, f.store.value(2, 1, elsewhere));  // never read: gone with its transaction
}

void TstRowStore::rowsFoundByStoredKey_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("wanted");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("stored");  // searched in the stored form
    QTest::addColumn<int>("found");
    QTest::newRow("integer") << "integer" << QVariant(150) << -1 << true << 149;
    QTest::newRow("integer as a double") << "integer" << QVariant(150.0) << -1 << true << 149;
    QTest::newRow("integer as a text") << "integer" << QVariant(QStringLiteral("150")) << -1 << true << 149;
    QTest::newRow("smallint") << "smallint" << QVariant(3) << -1 << true << 2;
    QTest::newRow("bigint") << "bigint" << QVariant(299) << -1 << true << 298;
    QTest::newRow("skipping the first holder") << "integer" << QVariant(151) << 150 << true << 450;
    QTest::newRow("none holds it") << "integer" << QVariant(301) << -1 << true << -1;
    QTest::newRow("too wide for smallint") << "smallint" << QVariant(70000) << -1 << true << -1;
    QTest::newRow("too wide for integer") << "integer" << QVariant(qlonglong(1) << 40) << -1 << true << -1;
    QTest::newRow("not a whole number") << "integer" << QVariant(150.5) << -1 << false << -1;
    QTest::newRow("not an integer column") << "numeric(18,2)" << QVariant(150) << -1 << false << -1;
    QTest::newRow("null") << "integer" << QVariant() << -1 << false << -1;
}

// Keys 1..300, then 1..300 again, with NULL in every tenth row of the second half.
void TstRowStore::rowsFoundByStoredKey()
{
    QFETCH(QString, type);
    QFETCH(QVariant, wanted);
    QFETCH(int, skip);
    QFETCH(bool, stored);
    QFETCH(int, found);
    Fetched f;
    f.load(QStringLiteral("cast(iif(i > 300 and mod(i, 10) = 0, null, mod(i - 1, 300) + 1) as %1)").arg(type), 600);
    const auto form = f.store.storedForm(0, wanted);
    QCOMPARE(form.has_value(), stored);
    if (!form)
        return;
    QCOMPARE(f.store.find(0, *form, skip), found);
    for (int r = 0; r < f.store.size(); ++r) {
        const QVariant v = f.store.value(r, 0, f.blobs());
        const bool holds = !v.isNull() && v.toLongLong() == wanted.toLongLong() && !form->empty();
        QCOMPARE(f.store.holds(r, 0, *form), holds);
    }
}

QTEST_GUILESS_MAIN(TstRowStore)
#include "tst_rowstore.moc"
