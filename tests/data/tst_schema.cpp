// The databases' own rules: defaults, derived amounts, cascades, keys and generated statements.
#include "DataFolder.h"
#include "Schema.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// Binds a company to one of its transactions, so a test's statements and reads share that
// transaction and see its uncommitted writes, which another transaction does not see.
struct Sql {
    testdb::Company& c;
    db::Transaction& tr;
    void run(const QString& sql, const QVariantMap& params = {}) const { testdb::run(c.dm.Database, tr, sql, params); }
    QVariant value(const QString& sql) const { return testdb::value(c.dm.Database, tr, sql); }
};

// Derived columns of reservation 1 as "menu/ozel/servis/ekipman/susleme/toplam/tahsilat/bakiye".
QString amounts(const Sql& sql, int id = 1)
{
    // Reads through the transaction held in sql, so uncommitted sums are included.
    db::Statement s(sql.c.dm.Database, sql.tr);
    s.prepare(QStringLiteral("select MENU_TUTAR, OZEL_ISTEK_TUTAR, SERVIS_HIZMET_TUTAR, EKIPMAN_TUTAR, "
                             "OZEL_SUSLEME_TUTAR, TOPLAM_TUTAR, TAHSILAT_TUTAR, BAKIYE_TUTAR "
                             "from REZERVASYON where ID = :id"));
    s.setParameter(QStringLiteral("id"), id);
    s.execute();
    QStringList parts;
    for (int i = 0; i < 8; ++i)
        parts << QString::number(s.value(i).toDouble());
    return parts.join(QLatin1Char('/'));
}

}  // namespace

// Every slot that touches a database makes its own testdb::Company or testdb::Folder, so no rows
// carry over between slots.
class TstSchema : public QObject {
    Q_OBJECT
private slots:
    void statementsFollowColumnOrder();
    void defaultsOfNewRows();
    void derivedAmounts_data();
    void derivedAmounts();
    void derivedAmountsUndoneByRollback();
    void staleDerivedValuesAreNotKept();
    void expenseAmount_data();
    void expenseAmount();
    void expenseAmountFollowsUntilTyped_data();
    void expenseAmountFollowsUntilTyped();
    void physicalDeleteTakesDetailRows();
    void companiesAndUsersShareGenerator();
    void missingCatalogueRowLeavesNameEmpty();
    void templateHoldsOneSettingsRow();
    void slotAndHallBringTheirValues_data();
    void slotAndHallBringTheirValues();
    void olderDatabaseIsUpgradedOnce();
    void versionTwoDatabaseIsUpgraded();
    void versionThreeDatabaseIsUpgraded();
    void versionSixDatabaseIsUpgraded();
};

void TstSchema::statementsFollowColumnOrder()
{
    const schema::Table& t = schema::table(QStringLiteral("SALON_TANIM"));
    // The statements follow SALON_TANIM's column order. The insert names ID, the update leaves ID
    // out of SET, and both the update and the delete find the row by :OLD_ID.
    QCOMPARE(t.insertSql(), QStringLiteral("INSERT INTO SALON_TANIM (ID, SALON, FIYAT) VALUES(:ID, :SALON, :FIYAT)"));
    QCOMPARE(t.updateSql(), QStringLiteral("UPDATE SALON_TANIM SET SALON = :SALON, FIYAT = :FIYAT WHERE ID = :OLD_ID"));
    QCOMPARE(t.deleteSql(), QStringLiteral("DELETE FROM SALON_TANIM WHERE ID = :OLD_ID"));
    // The parts are a base select, a condition and a key column.
    const schema::Select detail{QStringLiteral("select * from taksit"), QStringLiteral("taksit.rezervasyon_id=:id"),
                                QStringLiteral("taksit.id")};
    // The expected text adds the condition with where and joins TAKSIT.ID = :OLD_ID with and,
    // taking the table name given here.
    QCOMPARE(detail.refreshSql(QStringLiteral("TAKSIT")),
             QStringLiteral("select * from taksit where taksit.rezervasyon_id=:id and TAKSIT.ID = :OLD_ID"));
    // Pins REZERVASYON at 39 columns, so any column added or dropped shows up here first.
    QCOMPARE(schema::table(QStringLiteral("REZERVASYON")).columns.size(), size_t(39));
    // Generator names are read from the schema as they stand. KULLANICI draws from the companies'
    // generator, and TANIMLAR, the single settings row, has none.
    QCOMPARE(schema::table(QStringLiteral("REZERVASYON_SERVIS_HIZMET")).generator,
             QStringLiteral("GEN_REZERVASYON_S_H_ID"));
    QCOMPARE(schema::table(QStringLiteral("KULLANICI")).generator, QStringLiteral("GEN_FIRMA_TANIM_ID"));
    QVERIFY(schema::table(QStringLiteral("TANIMLAR")).generator.isEmpty());
}

void TstSchema::defaultsOfNewRows()
{
    testdb::Company c;
    // The dataset's insert names every column, so NULLs arrive explicitly.
    Dataset& r = c.dm.Tbl_Rezervasyon;
    r.open();
    r.append();
    r.setField(QStringLiteral("REZERVASYON_NO"), QStringLiteral("000123"));
    r.post();
    // The row is read again, so values set by the server are visible.
    r.refresh();
    QCOMPARE(r.field(QStringLiteral("SIL")), QVariant(0));
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_ONAY")), QVariant(0));
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000123"));
    Dataset& t = c.dm.Tbl_Taksit;
    t.open();
    t.append();
    t.setField(QStringLiteral("REZERVASYON_ID"), r.field(QStringLiteral("ID")));
    t.post();
    t.refresh();
    // An installment inserted without ODENDIMI gets 1.
    QCOMPARE(t.field(QStringLiteral("ODENDIMI")), QVariant(1));
    // A value the program does write is kept.
    t.append();
    t.setField(QStringLiteral("REZERVASYON_ID"), r.field(QStringLiteral("ID")));
    // The default replaces only a NULL, so an explicit 2 survives the refresh.
    t.setField(QStringLiteral("ODENDIMI"), 2);
    t.post();
    t.refresh();
    QCOMPARE(t.field(QStringLiteral("ODENDIMI")), QVariant(2));
}

void TstSchema::derivedAmounts_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expected");  // menu/ozel/servis/ekipman/susleme/toplam/tahsilat/bakiye
    // The columns are ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT and TUTAR, filled in by each
    // case.
    const QString menu = QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT, TUTAR) values (%1)");
    // Reservation 1 carries a hall fee of 1000, so with no lines the total and the balance are
    // both 1000.
    QTest::newRow("hall fee only") << QStringList{} << "0/0/0/0/0/1000/0/1000";
    // With a count, the typed 1 is ignored: 100 x 25.5 = 2550, and with the hall fee the total is
    // 3550.
    QTest::newRow("menu: count x unit price")
        << QStringList{menu.arg("1, 1, 100, 25.5, 1")} << "2550/0/0/0/0/3550/0/3550";
    // With no count, the typed 70 is kept, giving 70 + 1000 = 1070.
    QTest::newRow("menu without count keeps typed amount")
        << QStringList{menu.arg("1, 1, null, 25.5, 70")} << "70/0/0/0/0/1070/0/1070";
    // A special request takes its typed amount of 400. MIKTAR 3 does not multiply it.
    QTest::newRow("special request: typed amount")
        << QStringList{"insert into REZERVASYON_OZEL_ISTEK (ID, REZERVASYON_ID, MIKTAR, TUTAR) values (1, 1, 3, 400)"}
        << "0/400/0/0/0/1400/0/1400";
    // 4 people x 12.25 = 49, so the total is 1049.
    QTest::newRow("service per person")
        << QStringList{"insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, BIRIM_FIYAT, KISI_SAYISI) values (1, 1, 12.25, 4)"}
        << "0/0/49/0/0/1049/0/1049";
    // Equipment lines use their typed amounts, so MIKTAR 2 does not multiply them: 600 + 150.5 =
    // 750.5.
    QTest::newRow("equipment")
        << QStringList{"insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, MIKTAR, TUTAR) values (1, 1, 2, 600)",
                       "insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, TUTAR) values (2, 1, 150.5)"}
        << "0/0/0/750.5/0/1750.5/0/1750.5";
    // A fractional quantity works: 2.5 x 10 = 25.
    QTest::newRow("decoration quantity x unit price")
        << QStringList{"insert into REZERVASYON_SUSLEME (ID, REZERVASYON_ID, MIKTAR, BIRIM_FIYAT) values (1, 1, 2.5, 10)"}
        << "0/0/0/0/25/1025/0/1025";
    // Collections add up to 500 and leave the total alone, so the balance is 1000 - 500 = 500.
    QTest::newRow("collections")
        << QStringList{"insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 1, 300)",
                       "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (2, 1, 200)"}
        << "0/0/0/0/0/1000/500/500";
    // Updating and deleting collections corrects the sum: only 250 is left, so the balance is 750.
    QTest::newRow("collection changed and deleted")
        << QStringList{"insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 1, 300)",
                       "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (2, 1, 200)",
                       "update REZERVASYON_TAHSILAT set TUTAR = 250 where ID = 1", "delete from REZERVASYON_TAHSILAT where ID = 2"}
        << "0/0/0/0/0/1000/250/750";
    // Changing the count makes the amount derived again: 12 x 20 = 240.
    QTest::newRow("count changed")
        << QStringList{menu.arg("1, 1, 10, 20, null"), "update REZERVASYON_MENU set KISI_SAYISI = 12 where ID = 1"}
        << "240/0/0/0/0/1240/0/1240";
    // A deleted line takes its amount out of the menu sum and the total.
    QTest::newRow("line deleted")
        << QStringList{menu.arg("1, 1, 10, 20, null"), "delete from REZERVASYON_MENU where ID = 1"}
        << "0/0/0/0/0/1000/0/1000";
    // The total also follows the hall fee: 200 + 50 = 250.
    QTest::newRow("hall fee changed")
        << QStringList{menu.arg("1, 1, 10, 20, null"), "update REZERVASYON set SALON_TUTAR = 50 where ID = 1"}
        << "200/0/0/0/0/250/0/250";
    // A null hall fee counts as 0 in the total and the balance.
    QTest::newRow("hall fee cleared")
        << QStringList{"update REZERVASYON set SALON_TUTAR = null where ID = 1"} << "0/0/0/0/0/0/0/0";
    // Moving a line changes both reservations. Reservation 1 falls back to 1000, and reservation 2
    // is checked in derivedAmounts.
    QTest::newRow("line moved to another reservation")
        << QStringList{menu.arg("1, 1, 10, 20, null"), "update REZERVASYON_MENU set REZERVASYON_ID = 2 where ID = 1"}
        << "0/0/0/0/0/1000/0/1000";
    // The balance is the total minus collections and is not held at zero: 1000 - 1200 = -200.
    QTest::newRow("overpaid balance goes negative")
        << QStringList{"insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 1, 1200)"}
        << "0/0/0/0/0/1000/1200/-200";
}

void TstSchema::derivedAmounts()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, expected);
    testdb::Company c;
    const Sql sql{c, c.dm.Transaction};
    // Reservation 2 is the target of the moved line and shows that one reservation's lines do not
    // reach another.
    sql.run(QStringLiteral("insert into REZERVASYON (ID, SALON_TUTAR) values (1, 1000)"));
    sql.run(QStringLiteral("insert into REZERVASYON (ID, SALON_TUTAR) values (2, 10)"));
    for (const QString& step : steps)
        sql.run(step);
    QCOMPARE(amounts(sql), expected);
    // Only the moved-line case has something to check on reservation 2: its fee of 10 plus 10 x 20
    // = 200 gives 210.
    if (QString(QTest::currentDataTag()) == QLatin1String("line moved to another reservation"))
        QCOMPARE(amounts(sql, 2), QStringLiteral("200/0/0/0/0/210/0/210"));
}

void TstSchema::derivedAmountsUndoneByRollback()
{
    testdb::Company c;
    const Sql sql{c, c.dm.Transaction};
    sql.run(QStringLiteral("insert into REZERVASYON (ID, SALON_TUTAR) values (1, 1000)"));
    // The reservation is committed first, so the rollback below removes only the lines and their
    // sums.
    c.dm.Transaction.commitRetaining();
    sql.run(QStringLiteral("insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, TUTAR) values (1, 1, 99)"));
    sql.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 1, 50)"));
    QCOMPARE(amounts(sql), QStringLiteral("0/0/0/99/0/1099/50/1049"));
    // TR_SORGU sees only committed data, so the sums written in the open transaction do not show
    // there yet.
    QCOMPARE(amounts(Sql{c, c.dm.TR_SORGU}), QStringLiteral("0/0/0/0/0/1000/0/1000"));  // not committed
    // Rolling back undoes the lines and the sums they changed together, leaving the committed
    // 1000.
    c.dm.Transaction.rollbackRetaining();
    QCOMPARE(amounts(sql), QStringLiteral("0/0/0/0/0/1000/0/1000"));
}

void TstSchema::staleDerivedValuesAreNotKept()
{
    testdb::Company c;
    const Sql sql{c, c.dm.Transaction};
    sql.run(QStringLiteral("insert into REZERVASYON (ID, SALON_TUTAR) values (1, 1000)"));
    sql.run(QStringLiteral("insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, TUTAR) values (1, 1, 99)"));
    // A client that writes back every column of an old copy of the row cannot undo the sums.
    sql.run(QStringLiteral("update REZERVASYON set EKIPMAN_TUTAR = 0, TOPLAM_TUTAR = 5, BAKIYE_TUTAR = 5 where ID = 1"));
    QCOMPARE(amounts(sql), QStringLiteral("0/0/0/99/0/1099/0/1099"));
}

void TstSchema::expenseAmount_data()
{
    QTest::addColumn<QVariant>("miktar");
    QTest::addColumn<QVariant>("birimFiyat");
    QTest::addColumn<QVariant>("tutar");
    QTest::addColumn<double>("expected");
    // With no typed amount, the product is used: 3.5 x 20 = 70.
    QTest::newRow("quantity x unit price") << QVariant(3.5) << QVariant(20.0) << QVariant() << 70.0;
    // A typed amount beats the product of 3 x 100 = 300.
    QTest::newRow("typed with quantity and unit price") << QVariant(3.0) << QVariant(100.0) << QVariant(250.0) << 250.0;
    QTest::newRow("typed, no quantity") << QVariant() << QVariant(20.0) << QVariant(45.0) << 45.0;
    QTest::newRow("typed, no unit price") << QVariant(2.0) << QVariant() << QVariant(45.0) << 45.0;
    // The expected 1.02 equals 3 x 0.34, not 3 x 0.335 = 1.005.
    QTest::newRow("rounded to cents") << QVariant(3.0) << QVariant(0.335) << QVariant() << 1.02;
}

void TstSchema::expenseAmount()
{
    QFETCH(QVariant, miktar);
    QFETCH(QVariant, birimFiyat);
    QFETCH(QVariant, tutar);
    QFETCH(double, expected);
    testdb::Company c;
    // Expenses are written through Transaction1, not the reservation transaction.
    const Sql sql{c, c.dm.Transaction1};
    sql.run(QStringLiteral("insert into GIDER (ID, MIKTAR, BIRIM_FIYAT, TUTAR) values (1, :m, :b, :t)"),
            {{"m", miktar}, {"b", birimFiyat}, {"t", tutar}});
    QCOMPARE(sql.value(QStringLiteral("select TUTAR from GIDER")).toDouble(), expected);
}

// Expense 1 is 3 x 100; each step is one later write of it; the amount after the last one.
void TstSchema::expenseAmountFollowsUntilTyped_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<double>("expected");
    // Expense 1 starts at 3 x 100 = 300, and the amount follows quantity and price while it still
    // matches the product.
    QTest::newRow("derived") << QStringList{} << 300.0;
    QTest::newRow("quantity changed") << QStringList{"MIKTAR = 4"} << 400.0;
    QTest::newRow("unit price changed") << QStringList{"BIRIM_FIYAT = 90"} << 270.0;
    // Once an amount that differs from the product is typed, later changes of quantity or price
    // leave it alone.
    QTest::newRow("typed amount stays") << QStringList{"TUTAR = 250"} << 250.0;
    QTest::newRow("typed amount stays when quantity changes") << QStringList{"TUTAR = 250", "MIKTAR = 4"} << 250.0;
    QTest::newRow("typed amount stays when price changes") << QStringList{"TUTAR = 250", "BIRIM_FIYAT = 90", "MIKTAR = 5"} << 250.0;
    // An amount typed in the same write as a new quantity is kept: 350, not 4 x 100.
    QTest::newRow("typed with the quantity") << QStringList{"MIKTAR = 4, TUTAR = 350"} << 350.0;
    // Clearing the typed amount makes it derived again, from the current 3 x 100.
    QTest::newRow("emptied amount is derived again") << QStringList{"TUTAR = 250", "TUTAR = null"} << 300.0;
    // Writing back the same 300 the rule made does not count as typing, so the new quantity still
    // gives 2 x 100 = 200.
    QTest::newRow("written back unchanged, then quantity") << QStringList{"TUTAR = 300", "MIKTAR = 2"} << 200.0;
}

void TstSchema::expenseAmountFollowsUntilTyped()
{
    QFETCH(QStringList, steps);
    QFETCH(double, expected);
    testdb::Company c;
    const Sql sql{c, c.dm.Transaction1};
    sql.run(QStringLiteral("insert into GIDER (ID, MIKTAR, BIRIM_FIYAT) values (1, 3, 100)"));
    for (const QString& step : steps)
        sql.run(QStringLiteral("update GIDER set %1 where ID = 1").arg(step));
    QCOMPARE(sql.value(QStringLiteral("select TUTAR from GIDER")).toDouble(), expected);
}

void TstSchema::physicalDeleteTakesDetailRows()
{
    testdb::Company c;
    const Sql sql{c, c.dm.Transaction};
    sql.run(QStringLiteral("insert into REZERVASYON (ID) values (1)"));
    sql.run(QStringLiteral("insert into REZERVASYON (ID) values (2)"));
    // These are all seven tables that hang off a reservation. Each gets one row for reservation 1
    // and one for reservation 2.
    const QStringList details{"REZERVASYON_MENU", "REZERVASYON_OZEL_ISTEK", "REZERVASYON_SERVIS_HIZMET",
                              "REZERVASYON_EKIPMAN", "REZERVASYON_SUSLEME", "REZERVASYON_TAHSILAT", "TAKSIT"};
    for (const QString& t : details) {
        sql.run(QStringLiteral("insert into %1 (ID, REZERVASYON_ID) values (1, 1)").arg(t));
        sql.run(QStringLiteral("insert into %1 (ID, REZERVASYON_ID) values (2, 2)").arg(t));
    }
    // Deleting reservation 1 removes its rows in every detail table, and reservation 2's rows
    // remain.
    sql.run(QStringLiteral("delete from REZERVASYON where ID = 1"));
    for (const QString& t : details) {
        QCOMPARE(sql.value(QStringLiteral("select count(*) from %1 where REZERVASYON_ID = 1").arg(t)).toInt(), 0);
        QCOMPARE(sql.value(QStringLiteral("select count(*) from %1 where REZERVASYON_ID = 2").arg(t)).toInt(), 1);
    }
}

void TstSchema::companiesAndUsersShareGenerator()
{
    // The registry database of a fresh folder, opened through the company data module.
    testdb::Folder folder;
    TFrm_DataModule_Firma m;
    m.setLogin(testdb::login());
    m.IBDatabase.setDatabase(folder.registry());
    m.IBDatabase.open();
    m.Tbl_Firma_Tanim.open();
    m.Tbl_Firma_Tanim.append();
    // The ID is read right after append and before post, so it is given when the row is started.
    const int company = m.Tbl_Firma_Tanim.field(QStringLiteral("ID")).toInt();
    m.Tbl_Firma_Tanim.post();
    m.Tbl_Kullanici.open();
    m.Tbl_Kullanici.append();
    // A user drawn next gets the company's number plus one, because both tables take IDs from the
    // same generator.
    QCOMPARE(m.Tbl_Kullanici.field(QStringLiteral("ID")).toInt(), company + 1);
    // A 120-character password must fit the column.
    m.Tbl_Kullanici.setField(QStringLiteral("SIFRE"), QString(120, QLatin1Char('h')));  // room for a hash
    m.Tbl_Kullanici.post();
    m.Tbl_Firma_Tanim.append();
    // The next company continues after the user, at company + 2.
    QCOMPARE(m.Tbl_Firma_Tanim.field(QStringLiteral("ID")).toInt(), company + 2);
}

void TstSchema::missingCatalogueRowLeavesNameEmpty()
{
    testdb::Company c;
    const Sql sql{c, c.dm.Transaction};
    sql.run(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (7, 'Kristal')"));
    sql.run(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (8, 'Düğün')"));
    sql.run(QStringLiteral("insert into REZERVASYON (ID, SALON_ID, BANKET_ID) values (1, 7, 8)"));
    // Every hall is deleted while reservation 1 still points to hall 7.
    sql.run(QStringLiteral("delete from SALON_TANIM"));
    Dataset& list = c.dm.Tbl_Rezervasyon_Liste;
    list.open();
    // The list still shows the reservation, with SALON null and BANKET filled from its own
    // catalogue row.
    QCOMPARE(list.recordCount(), 1);
    QVERIFY(list.field(QStringLiteral("SALON")).isNull());
    QCOMPARE(list.field(QStringLiteral("BANKET")).toString(), QStringLiteral("Düğün"));
}

void TstSchema::templateHoldsOneSettingsRow()
{
    testdb::Company c;
    Dataset& t = c.dm.Tbl_Tanimlar;
    t.open();
    // The template database holds exactly one settings row, with both counters at 000000, which is
    // where Rez_No and Soz_No start.
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000000"));
    QCOMPARE(t.field(QStringLiteral("SOZLESME_NO")).toString(), QStringLiteral("000000"));
}

// Each step is one write of reservation 1; the result is "start-end/fee" after the last one.
void TstSchema::slotAndHallBringTheirValues_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("result");
    // Slot 1 brings its times 12:00-17:00. No hall is set, so the fee stays empty.
    QTest::newRow("pick slot") << QStringList{"ZAMAN_ID = 1"} << "12:00-17:00/";
    // Changing the slot replaces times that still came from the old slot.
    QTest::newRow("change slot") << QStringList{"ZAMAN_ID = 1", "ZAMAN_ID = 2"} << "18:00-23:00/";
    // Times typed after picking a slot are kept when the slot changes.
    QTest::newRow("typed times stay") << QStringList{"ZAMAN_ID = 1", "BASLAMA_SAATI = '14:00', BITIS_SAATI = '16:00'", "ZAMAN_ID = 2"}
                                      << "14:00-16:00/";
    // A start time typed in the same write as the slot is kept, and the end time is not filled
    // from the slot either.
    QTest::newRow("times typed with the slot") << QStringList{"ZAMAN_ID = 2, BASLAMA_SAATI = '19:00'"} << "19:00-/";
    // A slot with no times of its own leaves the earlier times in place.
    QTest::newRow("slot without times") << QStringList{"ZAMAN_ID = 1", "ZAMAN_ID = 3"} << "12:00-17:00/";
    // Times set before any slot was chosen are not overwritten by picking one.
    QTest::newRow("free-hall search times stay") << QStringList{"BASLAMA_SAATI = '10:00', BITIS_SAATI = '11:00'", "ZAMAN_ID = 1"}
                                                 << "10:00-11:00/";
    // Picking hall 1 brings its price of 1000 as the fee, and the times stay empty.
    QTest::newRow("pick hall") << QStringList{"SALON_ID = 1"} << "-/1000";
    QTest::newRow("change hall") << QStringList{"SALON_ID = 1", "SALON_ID = 2"} << "-/2500.5";
    // A fee typed after picking a hall is kept when the hall changes.
    QTest::newRow("typed fee stays") << QStringList{"SALON_ID = 1", "SALON_TUTAR = 1500", "SALON_ID = 2"} << "-/1500";
    QTest::newRow("fee typed with the hall") << QStringList{"SALON_ID = 2, SALON_TUTAR = 700"} << "-/700";
    // A fee that was never typed keeps following the hall, back to 2500.5 after 2, 1, 2.
    QTest::newRow("change hall again") << QStringList{"SALON_ID = 2", "SALON_ID = 1", "SALON_ID = 2"} << "-/2500.5";
}

void TstSchema::slotAndHallBringTheirValues()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, result);
    testdb::Company c;
    db::Transaction& tr = c.dm.Transaction;
    const Sql sql{c, tr};
    // Slots 1 and 2 have times and slot 3 has none. Halls 1 and 2 have prices 1000 and 2500.50.
    for (const char* text : {"insert into ZAMAN_TANIM (ID, ZAMAN, BASLAMA_SAAT, BITIS_SAAT) values (1, 'Öğle', '12:00', '17:00')",
                             "insert into ZAMAN_TANIM (ID, ZAMAN, BASLAMA_SAAT, BITIS_SAAT) values (2, 'Akşam', '18:00', '23:00')",
                             "insert into ZAMAN_TANIM (ID, ZAMAN) values (3, 'Serbest')",
                             "insert into SALON_TANIM (ID, SALON, FIYAT) values (1, 'Kristal', 1000)",
                             "insert into SALON_TANIM (ID, SALON, FIYAT) values (2, 'Bahçe', 2500.50)",
                             "insert into REZERVASYON (ID) values (1)"})
        sql.run(QString::fromUtf8(text));
    for (const QString& step : steps)
        sql.run(QStringLiteral("update REZERVASYON set %1 where ID = 1").arg(step));
    db::Statement s(c.dm.Database, tr);
    s.prepare(QStringLiteral("select BASLAMA_SAATI, BITIS_SAATI, SALON_TUTAR, TOPLAM_TUTAR from REZERVASYON where ID = 1"));
    s.execute();
    // A null time prints as an empty string, so "-/1000" means both times are empty.
    auto time = [&](int i) { return s.value(i).isNull() ? QString() : s.value(i).toTime().toString(QStringLiteral("hh:mm")); };
    // QString::number prints 2500.50 as 2500.5.
    const QString fee = s.value(2).isNull() ? QString() : QString::number(s.value(2).toDouble());
    QCOMPARE(time(0) + QLatin1Char('-') + time(1) + QLatin1Char('/') + fee, result);
    // With no lines, the total equals the fee, which shows the fee is added in the same write that
    // set it.
    QCOMPARE(s.value(3).toDouble(), s.value(2).toDouble());  // the fee reaches the total in the same write
}

// A database as the first version made it (no version, a reservation trigger without the slot
// and hall rules) is copied aside and upgraded at its first opening, and only then.
void TstSchema::olderDatabaseIsUpgradedOnce()
{
    testdb::Folder folder;
    const QString path = folder.company(QStringLiteral("ESKI"));
    {
        db::Attachment a;
        testdb::attach(a, path);
        db::Transaction tr(a);
        // A null database comment means no version is recorded.
        a.executeImmediate(QStringLiteral("COMMENT ON DATABASE IS NULL"), tr);
        // Puts back a reservation trigger that sets only the defaults and the total from the hall
        // fee, with no slot or hall rules.
        a.executeImmediate(QStringLiteral(
            "CREATE OR ALTER TRIGGER REZERVASYON_BIU FOR REZERVASYON ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
            "BEGIN\n"
            "  IF (INSERTING) THEN BEGIN IF (NEW.SIL IS NULL) THEN NEW.SIL = 0;\n"
            "    IF (NEW.REZERVASYON_ONAY IS NULL) THEN NEW.REZERVASYON_ONAY = 0; END\n"
            "  NEW.TOPLAM_TUTAR = COALESCE(NEW.SALON_TUTAR, 0);\n"
            "  NEW.TAHSILAT_TUTAR = 0; NEW.BAKIYE_TUTAR = NEW.TOPLAM_TUTAR;\n"
            "END"), tr);
        tr.commit();
        a.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (1, 'Kristal', 1000)"), tr);
        tr.commit();
    }
    // The return value is the version found: 1 here, because the comment was null. The file is
    // also copied aside as .surum1.yedek first.
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), 1);
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".surum1.yedek")));
    // A second call finds the current version and returns it, so the upgrade runs only once.
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), schema::kCurrentVersion);
    db::Attachment a;
    testdb::attach(a, path);
    db::Transaction tr(a);
    a.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, SALON_ID) values (1, 1)"), tr);
    db::Statement s(a, tr);
    s.prepare(QStringLiteral("select SALON_TUTAR from REZERVASYON where ID = 1"));
    s.execute();
    // The hall's price reaches SALON_TUTAR, which the replaced first-version trigger did not do.
    QCOMPARE(s.value(0).toDouble(), 1000.0);  // the new rules work in the upgraded database
    // A registry made new needs no upgrade and already reports the current version.
    QCOMPARE(datafolder::upgradeDatabase(folder.registry(), testdb::login(), schema::DatabaseKind::Registry),
             schema::kCurrentVersion);  // a new registry carries the current version from the start
}

// A database of version 2: the expense amount always derived, and no lock rows for saves. Its
// halls and expenses are kept; the upgrade brings the typed amount rule and the lock rows.
void TstSchema::versionTwoDatabaseIsUpgraded()
{
    testdb::Folder folder;
    const QString path = folder.company(QStringLiteral("IKI"));
    {
        db::Attachment a;
        testdb::attach(a, path);
        db::Transaction tr(a);
        // Rolls a company back to version 2: the hall lock table and its trigger are dropped,
        // GIDER gets a trigger that always sets TUTAR from the product, and the comment records
        // version 2. Each statement is committed on its own.
        for (const char* sql : {"DROP TRIGGER SALON_TANIM_KILIT", "DROP TABLE SALON_KILIT",
                                "CREATE OR ALTER TRIGGER GIDER_BIU FOR GIDER ACTIVE BEFORE INSERT OR UPDATE POSITION 0 AS\n"
                                "BEGIN\n  IF (NEW.MIKTAR IS NOT NULL AND NEW.BIRIM_FIYAT IS NOT NULL) THEN\n"
                                "    NEW.TUTAR = NEW.MIKTAR * NEW.BIRIM_FIYAT;\nEND",
                                "COMMENT ON DATABASE IS 'Nivora şema sürümü 2'"}) {
            a.executeImmediate(QString::fromUtf8(sql), tr);
            tr.commit();
        }
        a.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (1, 'Kristal', 1000)"), tr);
        a.executeImmediate(QStringLiteral("insert into GIDER (ID, MIKTAR, BIRIM_FIYAT) values (1, 3, 100)"), tr);
        tr.commit();
    }
    // Version 2 is found, and its copy is kept as .surum2.yedek.
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), 2);
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".surum2.yedek")));
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), schema::kCurrentVersion);
    db::Attachment a;
    testdb::attach(a, path);
    db::Transaction tr(a);
    a.executeImmediate(QStringLiteral("update GIDER set TUTAR = 250 where ID = 1"), tr);
    a.executeImmediate(QStringLiteral("update GIDER set MIKTAR = 4 where ID = 1"), tr);
    // A typed 250 survives a later quantity change, which the version 2 trigger would have
    // overwritten with 4 x 100.
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select TUTAR from GIDER where ID = 1")).toDouble(), 250.0);
    // A hall made before the upgrade gets its lock row at its first save; a new one at once.
    a.executeImmediate(QStringLiteral("UPDATE OR INSERT INTO SALON_KILIT (SALON_ID) VALUES (1) MATCHING (SALON_ID)"), tr);
    a.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (2, 'Bahçe', 500)"), tr);
    // Hall 2 gets its lock row just by being inserted, so the sorted list reads 1,2.
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select list(SALON_ID, ',') from (select SALON_ID from SALON_KILIT order by 1)")).toString(),
             QStringLiteral("1,2"));
}

// A database of version 3: saves lock the whole hall. The upgrade brings the lock rows per hall
// and day, made by the saves as their days come up, and keeps the bookings.
void TstSchema::versionThreeDatabaseIsUpgraded()
{
    testdb::Folder folder;
    const QString path = folder.company(QStringLiteral("UC"));
    {
        db::Attachment a;
        testdb::attach(a, path);
        db::Transaction tr(a);
        // Version 3 has no per-day lock table, and the comment records that version.
        for (const char* sql : {"DROP TABLE SALON_GUN_KILIT", "COMMENT ON DATABASE IS 'Nivora şema sürümü 3'"}) {
            a.executeImmediate(QString::fromUtf8(sql), tr);
            tr.commit();
        }
        a.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI) values (1, 1, '2027-06-12')"), tr);
        tr.commit();
    }
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), 3);
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), schema::kCurrentVersion);
    db::Attachment a;
    testdb::attach(a, path);
    db::Transaction tr(a);
    // The 12th comes twice, and MATCHING on hall and date turns the second write into an update,
    // so only two rows result.
    for (const char* day : {"2027-06-12", "2027-06-13", "2027-06-12"})
        a.executeImmediate(QStringLiteral("UPDATE OR INSERT INTO SALON_GUN_KILIT (SALON_ID, TARIH) VALUES (1, '%1') MATCHING (SALON_ID, TARIH)")
                               .arg(QLatin1String(day)),
                           tr);
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select count(*) from SALON_GUN_KILIT")).toInt(), 2);
    // The booking written before the upgrade is still there.
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select count(*) from REZERVASYON")).toInt(), 1);
}

// A database of version 6: no option dates and no "Girişte göster". The upgrade brings both,
// the reminders shown after sign-in as a new company has them, and keeps the bookings.
void TstSchema::versionSixDatabaseIsUpgraded()
{
    testdb::Folder folder;
    const QString path = folder.company(QStringLiteral("ALTI"));
    {
        db::Attachment a;
        testdb::attach(a, path);
        db::Transaction tr(a);
        // Version 6 setup: the two indexes are dropped before the columns, then OPSIYON_TARIHI and
        // GIRISTE_GOSTER are dropped and the comment records version 6.
        for (const char* sql : {"DROP INDEX IX_REZERVASYON_ONAY_OPSIYON", "DROP INDEX IX_TAKSIT_ODENDI_VADE",
                                "ALTER TABLE REZERVASYON DROP OPSIYON_TARIHI", "ALTER TABLE TANIMLAR DROP GIRISTE_GOSTER",
                                "COMMENT ON DATABASE IS 'Nivora şema sürümü 6'"}) {
            a.executeImmediate(QString::fromUtf8(sql), tr);
            tr.commit();
        }
        a.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_TARIHI) values (1, '2027-06-12')"), tr);
        tr.commit();
    }
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), 6);
    QCOMPARE(datafolder::upgradeDatabase(path, testdb::login(), schema::DatabaseKind::Company), schema::kCurrentVersion);
    db::Attachment a;
    testdb::attach(a, path);
    db::Transaction tr(a);
    // After the upgrade, the settings row's new column reads as the text True.
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select GIRISTE_GOSTER from TANIMLAR")).toString(), QStringLiteral("True"));
    a.executeImmediate(QStringLiteral("update REZERVASYON set OPSIYON_TARIHI = '2027-06-01' where ID = 1"), tr);
    // The restored OPSIYON_TARIHI column takes and returns a date.
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select OPSIYON_TARIHI from REZERVASYON where ID = 1")).toDate(), QDate(2027, 6, 1));
    // Both dropped indexes exist again after the upgrade.
    QCOMPARE(testdb::value(a, tr, QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME in"
                                                 " ('IX_REZERVASYON_ONAY_OPSIYON', 'IX_TAKSIT_ODENDI_VADE')")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
