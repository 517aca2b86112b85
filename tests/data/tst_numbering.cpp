// Document numbering: No_Artir, and Rez_No/Soz_No on the settings row.
#include "Numbering.h"
#include "TestDb.h"

#include <QtTest>

// Each slot that touches a database builds its own testdb::Company, so numbers written in one slot
// never reach another.
class TstNumbering : public QObject {
    Q_OBJECT
private slots:
    void noArtir_data();
    void noArtir();
    void rezNo_data();
    void rezNo();
    void rezNoDoesNotWriteBack();
    void rezNoSeesAnotherWorkstationsNumber();
    void cancelledReservationOffersSameNumber();
};

void TstNumbering::noArtir_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // The expected results describe No_Artir: the last character steps up and a carry moves left
    // through digits and capital letters, so 000999 gives 001000 and ZZ wraps to AA. The carry
    // crosses '-' and blanks, as in 12-9 to 13-0, but a lowercase or non-ASCII letter stops it and
    // is left as it was, so a9 only becomes a0.
    const char* cases[][2] = {
        {"000000", "000001"}, {"000009", "000010"}, {"000999", "001000"}, {"999999", "000000"},
        {"A9", "B0"},         {"AZ", "BA"},         {"ZZ", "AA"},         {"12-9", "13-0"},
        {"", ""},             {"41", "42"},         {"a9", "a0"},         {"9 9", "0 0"},
        {"Ç9", "Ç0"},         {"00Y", "00Z"},
    };
    for (auto& c : cases)
        QTest::newRow(c[0][0] ? c[0] : "empty") << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]);
}

void TstNumbering::noArtir()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(No_Artir(in), out);
}

void TstNumbering::rezNo_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("storedAfter");
    // A null counter counts as 000000: the next number is 000001, and afterwards the row reads
    // 000000.
    QTest::newRow("null starts at 000000") << QVariant() << "000001" << "000000";
    QTest::newRow("41 with zeros") << QVariant(QStringLiteral("000041")) << "000042" << "000041";
    QTest::newRow("wraps") << QVariant(QStringLiteral("999999")) << "000000" << "999999";
    // No padding is added, so a two-digit counter gives a two-digit number.
    QTest::newRow("plain number keeps its width") << QVariant(QStringLiteral("41")) << "42" << "41";
}

void TstNumbering::rezNo()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, next);
    QFETCH(QString, storedAfter);
    // Both counters run the same cases, each on a fresh company database.
    for (const bool reservation : {true, false}) {
        testdb::Company c;
        const QString column = reservation ? QStringLiteral("REZERVASYON_NO") : QStringLiteral("SOZLESME_NO");
        Dataset& t = c.dm.Tbl_Tanimlar;
        t.open();
        t.edit();
        t.setField(column, stored);
        t.post();
        // The written counter is committed, with the transaction kept open, before a number is
        // asked for.
        c.dm.TR_TANIM.commitRetaining();
        QCOMPARE(reservation ? c.dm.Rez_No() : c.dm.Soz_No(), next);
        // The number asked for is also kept in Yeni_Rez_No or Yeni_Soz_No.
        QCOMPARE(reservation ? c.dm.Yeni_Rez_No : c.dm.Yeni_Soz_No, next);
        // Asking does not advance the row, which still holds the stored value.
        QCOMPARE(t.field(column).toString(), storedAfter);
        // Asking again without a change of the row gives the same number.
        QCOMPARE(reservation ? c.dm.Rez_No() : c.dm.Soz_No(), next);
    }
}

// Rez_No only offers a number. Even after a commit, a separate query in TR_SORGU still finds
// 000000 in the settings row.
void TstNumbering::rezNoDoesNotWriteBack()
{
    testdb::Company c;
    c.dm.Tbl_Tanimlar.open();
    QVERIFY(c.dm.Yeni_Rez_No.isEmpty());
    QCOMPARE(c.dm.Rez_No(), QStringLiteral("000001"));
    c.dm.TR_TANIM.commitRetaining();
    db::Statement s(c.dm.Database, c.dm.TR_SORGU);
    s.prepare(QStringLiteral("select rezervasyon_no from tanimlar"));
    s.execute();
    QCOMPARE(s.value(0).toString(), QStringLiteral("000000"));
}

void TstNumbering::rezNoSeesAnotherWorkstationsNumber()
{
    testdb::Company c;
    c.dm.Tbl_Tanimlar.open();
    QCOMPARE(c.dm.Rez_No(), QStringLiteral("000001"));
    {
        // A second workstation saves a reservation and writes its number back.
        TFrm_DataModule other;
        // A second data module opens the same database file and stands for another workstation.
        other.setLogin(testdb::login());
        other.Database.setDatabase(c.dm.Database.database());
        other.Database.open();
        other.Tbl_Tanimlar.open();
        const QString issued = other.Rez_No();
        other.Tbl_Tanimlar.edit();
        other.Tbl_Tanimlar.setField(QStringLiteral("REZERVASYON_NO"), issued);
        other.Tbl_Tanimlar.post();
        other.TR_TANIM.commitRetaining();
    }
    // The first module's next number follows the other module's committed write, not the 000001 it
    // offered earlier.
    QCOMPARE(c.dm.Rez_No(), QStringLiteral("000002"));
}

// A reservation saved with the offered number and then rolled back leaves the counter untouched,
// so the same number is offered again.
void TstNumbering::cancelledReservationOffersSameNumber()
{
    testdb::Company c;
    c.dm.Tbl_Tanimlar.open();
    c.dm.Tbl_Rezervasyon.open();
    c.dm.Tbl_Rezervasyon.append();
    c.dm.Tbl_Rezervasyon.setField(QStringLiteral("REZERVASYON_NO"), c.dm.Rez_No());
    c.dm.Tbl_Rezervasyon.post();
    c.dm.Tbl_Rezervasyon.discardPending();
    c.dm.Transaction.rollbackRetaining();
    QCOMPARE(c.dm.Rez_No(), QStringLiteral("000001"));
}

QTEST_GUILESS_MAIN(TstNumbering)
#include "tst_numbering.moc"
