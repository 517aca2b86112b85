// Dataset operations with the meanings the screens rely on, on real company databases.
#include "TestDb.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Three halls committed in the company database: ids 1, 2, 3.
void addHalls(testdb::Company& c)
{
    // The three halls are IDs 1, 2 and 3 at 100, 200.5 and 300. Halls 1 and 3 differ only in the
    // case of one letter, which the exact-match tests of locate depend on, and Bahçe carries a
    // Turkish letter.
    for (auto [id, name, price] : {std::tuple{1, "Kristal", 100.0}, {2, "Bahçe", 200.5}, {3, "kristal", 300.0}}) {
        db::Statement s(c.dm.Database, c.dm.Transaction);
        s.prepare(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (:id, :s, :f)"));
        s.setParameter(QStringLiteral("id"), id);
        s.setParameter(QStringLiteral("s"), QString::fromUtf8(name));
        s.setParameter(QStringLiteral("f"), price);
        s.execute();
    }
    // The rows are given explicit IDs, so the generator would not have moved. Setting it to 3
    // makes the next key a dataset draws 4, as appendDrawsKeyWithGaps expects.
    c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_SALON_TANIM_ID to 3"), c.dm.Transaction);
    // Commits the halls but keeps the transaction running. Helpers reading through TR_SORGU
    // therefore see them, and datasets on c.dm.Transaction stay usable.
    c.dm.Transaction.commitRetaining();
}

// Reads through TR_SORGU rather than c.dm.Transaction, so the tests use it to see only what has
// been committed. In postIsVisibleOnlyInsideTransaction it reads 0 while the writing transaction
// already sees the row.
int committedCount(testdb::Company& c, const QString& table)
{
    db::Statement s(c.dm.Database, c.dm.TR_SORGU);
    // The table name is pasted into the text. Callers pass fixed table names only.
    s.prepare(QStringLiteral("select count(*) from ") + table);
    s.execute();
    // count(*) returns a single row with a single column, so value(0) after execute is the whole
    // answer.
    return s.value(0).toInt();
}

// Works like committedCount for any one-value query, such as a column of one row picked by its ID.
QVariant committedValue(testdb::Company& c, const QString& sql)
{
    db::Statement s(c.dm.Database, c.dm.TR_SORGU);
    s.prepare(sql);
    s.execute();
    return s.value(0);
}

// Leaves Tbl_Rezervasyon open and standing on the new row. masterMoveRequeriesDetail and
// detailWriteRereadsMaster rely on this, because the detail datasets follow that cursor.
QVariant newReservation(testdb::Company& c, double hallFee)
{
    Dataset& r = c.dm.Tbl_Rezervasyon;
    // Opening an open dataset does nothing, so a second call keeps the rows and the appended ones
    // already there.
    r.open();
    r.append();
    r.setField(QStringLiteral("SALON_TUTAR"), hallFee);
    r.post();
    // The key is read back after post, so it holds the ID the dataset drew for the new row.
    return r.field(QStringLiteral("ID"));
}

}  // namespace

// Each slot builds its own testdb::Company, so no test sees another's rows, keys or open datasets.
class TstDataset : public QObject {
    Q_OBJECT
private slots:
    void openFetchesRowsInOrder();
    void locateMatchesExactly_data();
    void locateMatchesExactly();
    void appendDrawsKeyWithGaps();
    void postIsVisibleOnlyInsideTransaction();
    void editPostAndRefresh();
    void refreshRereadsDerivedValues();
    void fullRefreshReturnsToSameRow();
    void storeAndDiscardPending();
    void retainingKeepsDatasetsOpenAndPositioned();
    void removeDeletesAtOnce();
    void editingEmptyDatasetBeginsRow();
    void settingFieldOutsideEditFails();
    void memoReadOnDemandAndWritten();
    void memosReadTogether();
    void masterMoveRequeriesDetail();
    void detailWriteRereadsMaster();
    void parametersByName();
    void notificationsForModels();
    void listUpdatesOnlyItsColumns();
    void packedRowsReadBackExactly();
    void rereadRowFollowsTheStatement();
    void updateWritesOnlyChangedColumns_data();
    void updateWritesOnlyChangedColumns();
    void unchangedPostWritesNothing();
    void lookupFieldsGiveCatalogueNames();
    void openWithGoingStopsWhereAsked_data();
    void openWithGoingStopsWhereAsked();
};

// With the select set to ID descending, the rows come back as 3, 2, 1.
void TstDataset::openFetchesRowsInOrder()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.setSelectSql(QStringLiteral("select * from SALON_TANIM order by ID desc"));
    d.open();
    d.open();  // opening an open dataset does nothing
    QCOMPARE(d.recordCount(), 3);
    QStringList names;
    for (d.first(); !d.eof(); d.next())
        names << d.field(QStringLiteral("salon")).toString();
    QCOMPARE(names, (QStringList{"kristal", "Bahçe", "Kristal"}));
    // After the loop eof() is true, yet the field reads 100.0, the price of ID 1. Stepping past
    // the last row leaves the cursor on that last row.
    QCOMPARE(d.field(QStringLiteral("FIYAT")).toDouble(), 100.0);
    d.close();
    QVERIFY(!d.isOpen());
    // Closing drops the fetched rows, so recordCount is 0 rather than the last count.
    QCOMPARE(d.recordCount(), 0);
}

// The rows show that locate compares exactly. A case difference, a prefix or a trailing blank all
// fail. The text "3" still finds integer ID 3, so the value is converted to the column's type
// before comparing.
void TstDataset::locateMatchesExactly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("foundId");  // 0: not found
    QTest::newRow("exact text") << "SALON" << QVariant(QStringLiteral("kristal")) << 3;
    QTest::newRow("case differs") << "SALON" << QVariant(QStringLiteral("KRISTAL")) << 0;
    QTest::newRow("prefix only") << "SALON" << QVariant(QStringLiteral("Bah")) << 0;
    QTest::newRow("trailing blank") << "SALON" << QVariant(QStringLiteral("Bahçe ")) << 0;
    QTest::newRow("turkish letters") << "SALON" << QVariant(QStringLiteral("Bahçe")) << 2;
    QTest::newRow("number") << "ID" << QVariant(2) << 2;
    QTest::newRow("amount") << "FIYAT" << QVariant(200.5) << 2;
    QTest::newRow("number as text") << "ID" << QVariant(QStringLiteral("3")) << 3;
}

void TstDataset::locateMatchesExactly()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, foundId);
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    // Row 0 is ID 1 in the dataset's default order. That is why a failed locate is expected to
    // leave ID 1 current.
    d.moveTo(0);
    QCOMPARE(d.locate(field, value), foundId != 0);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), foundId ? foundId : 1);  // not found: stays put
}

// The generator stands at 3 after addHalls. The first append draws 4 and cancel does not give it
// back, so the next append draws 5. Insert at row 1 draws 6, and cancelling it returns to ID 2,
// which was at row 1.
void TstDataset::appendDrawsKeyWithGaps()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    d.append();
    // The new row counts at once: recordCount is 4 before any post, and back to 3 after cancel.
    QCOMPARE(d.state(), Dataset::State::Insert);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 4);  // drawn when the row is begun
    QCOMPARE(d.recordCount(), 4);
    d.cancel();
    QCOMPARE(d.recordCount(), 3);
    d.append();
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 5);  // 4 is never reused
    d.cancel();
    d.moveTo(1);
    d.insert();  // at the cursor, not at the end
    QCOMPARE(d.currentRow(), 1);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 6);
    d.cancel();
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);  // back to the row that was current
}

// Post writes inside c.dm.Transaction without committing. committedCount reads 0 while a second
// dataset on the same transaction sees the row, and the count turns to 1 only after
// commitRetaining.
void TstDataset::postIsVisibleOnlyInsideTransaction()
{
    testdb::Company c;
    Dataset& d = c.dm.Tbl_Banket;
    d.open();
    d.append();
    d.setField(QStringLiteral("BANKET"), QStringLiteral("Düğün"));
    d.post();
    QCOMPARE(d.state(), Dataset::State::Browse);
    QCOMPARE(committedCount(c, QStringLiteral("BANKET_TANIM")), 0);
    Dataset other(c.dm.Database, c.dm.Transaction, QStringLiteral("other"));
    other.setSelectSql(QStringLiteral("select * from BANKET_TANIM"));
    other.open();
    QCOMPARE(other.recordCount(), 1);  // the same transaction sees it
    c.dm.Transaction.commitRetaining();
    QCOMPARE(committedCount(c, QStringLiteral("BANKET_TANIM")), 1);
}

// The edit buffer keeps 1234.567 as typed. After post the field holds 1234.57, so post replaces
// the buffer with the stored value, and the column keeps two decimals.
void TstDataset::editPostAndRefresh()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    d.locate(QStringLiteral("ID"), 2);
    d.edit();
    d.setField(QStringLiteral("FIYAT"), 1234.567);
    QCOMPARE(d.field(QStringLiteral("FIYAT")).toDouble(), 1234.567);  // the edit buffer
    d.post();
    QCOMPARE(d.field(QStringLiteral("FIYAT")).toDouble(), 1234.57);    // as stored: two decimals
    d.refresh();
    QCOMPARE(d.field(QStringLiteral("FIYAT")).toDouble(), 1234.57);
    QCOMPARE(d.field(QStringLiteral("SALON")).toString(), QStringLiteral("Bahçe"));
    c.dm.Transaction.commitRetaining();
    QCOMPARE(committedValue(c, QStringLiteral("select FIYAT from SALON_TANIM where ID = 2")).toDouble(), 1234.57);
}

// With refreshAfterPost off, post only writes, so the columns the database fills stay null in the
// dataset. Refresh then reads TOPLAM_TUTAR and BAKIYE_TUTAR as 500, the hall fee, and SIL as 0.
void TstDataset::refreshRereadsDerivedValues()
{
    testdb::Company c;
    Dataset& r = c.dm.Tbl_Rezervasyon;
    r.setRefreshAfterPost(false);
    newReservation(c, 500);
    QVERIFY(r.field(QStringLiteral("TOPLAM_TUTAR")).isNull());  // a plain post writes, it does not re-read
    QVERIFY(r.field(QStringLiteral("SIL")).isNull());
    r.refresh();
    QCOMPARE(r.field(QStringLiteral("TOPLAM_TUTAR")).toDouble(), 500.0);
    QCOMPARE(r.field(QStringLiteral("BAKIYE_TUTAR")).toDouble(), 500.0);
    QCOMPARE(r.field(QStringLiteral("SIL")).toInt(), 0);
    // Turned back on, the post itself reads the row again: changing the fee to 750 shows a balance
    // of 750 at once.
    r.setRefreshAfterPost(true);
    r.edit();
    r.setField(QStringLiteral("SALON_TUTAR"), 750.0);
    r.post();
    QCOMPARE(r.field(QStringLiteral("BAKIYE_TUTAR")).toDouble(), 750.0);  // read back with the post
    // A row deleted behind the dataset's back leaves it on refresh.
    c.dm.Database.executeImmediate(QStringLiteral("delete from REZERVASYON"), c.dm.Transaction);
    // The row was deleted in the same transaction, so refresh finds it gone and drops it from the
    // dataset.
    r.refresh();
    QCOMPARE(r.recordCount(), 0);
}

// fullRefresh runs the select again and picks up the new row with ID 0, giving 4 rows. It then
// finds ID 3 again by its key, now with its new name.
void TstDataset::fullRefreshReturnsToSameRow()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    d.locate(QStringLiteral("ID"), 3);
    c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (0, 'Yeni')"),
                                   c.dm.Transaction);
    c.dm.Database.executeImmediate(QStringLiteral("update SALON_TANIM set SALON = 'Değişti' where ID = 3"),
                                   c.dm.Transaction);
    d.fullRefresh();
    QCOMPARE(d.recordCount(), 4);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 3);
    QCOMPARE(d.field(QStringLiteral("SALON")).toString(), QStringLiteral("Değişti"));
}

// storePending posts a row being edited or inserted, and discardPending cancels it. While
// browsing, both do nothing.
void TstDataset::storeAndDiscardPending()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    d.storePending();  // browsing: nothing
    d.discardPending();
    QCOMPARE(d.state(), Dataset::State::Browse);

    d.edit();
    d.setField(QStringLiteral("SALON"), QStringLiteral("Vazgeçilen"));
    d.discardPending();
    // The current row is ID 1, so discarding restores its name as read, "Kristal".
    QCOMPARE(d.field(QStringLiteral("SALON")).toString(), QStringLiteral("Kristal"));

    d.append();
    d.setField(QStringLiteral("SALON"), QStringLiteral("Saklanan"));
    d.storePending();
    QCOMPARE(d.state(), Dataset::State::Browse);
    QCOMPARE(d.recordCount(), 4);

    // The cursor is on the row just stored ("Saklanan"), so this edit renames it to "Kayan".
    d.edit();
    d.setField(QStringLiteral("SALON"), QStringLiteral("Kayan"));
    d.first();  // moving away stores the pending edit
    c.dm.Transaction.commitRetaining();
    QCOMPARE(committedValue(c, QStringLiteral("select count(*) from SALON_TANIM where SALON = 'Kayan'")).toInt(), 1);
}

// commitRetaining keeps the dataset open and on ID 2. rollbackRetaining also keeps it open, but
// the dataset still shows the undone edit and row until fullRefresh. After that there are 3 rows
// and ID 2 has its committed name.
void TstDataset::retainingKeepsDatasetsOpenAndPositioned()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    d.locate(QStringLiteral("ID"), 2);
    d.edit();
    d.setField(QStringLiteral("SALON"), QStringLiteral("Kaydedilen"));
    d.post();
    c.dm.Transaction.commitRetaining();
    QVERIFY(d.isOpen());
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);

    d.edit();
    d.setField(QStringLiteral("SALON"), QStringLiteral("Geri alınan"));
    d.post();
    d.append();
    d.post();
    c.dm.Transaction.rollbackRetaining();
    QVERIFY(d.isOpen());
    d.fullRefresh();
    QCOMPARE(d.recordCount(), 3);
    d.locate(QStringLiteral("ID"), 2);
    QCOMPARE(d.field(QStringLiteral("SALON")).toString(), QStringLiteral("Kaydedilen"));
}

// remove deletes in the transaction at once, with no post. Removing ID 3, the last row, moves the
// cursor to ID 2. Removing ID 1 from the front also leaves it on ID 2.
void TstDataset::removeDeletesAtOnce()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    d.locate(QStringLiteral("ID"), 3);
    d.remove();
    QCOMPARE(d.recordCount(), 2);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);  // the last row went: cursor on the new last
    d.first();
    d.remove();
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);
    c.dm.Transaction.commitRetaining();
    QCOMPARE(committedCount(c, QStringLiteral("SALON_TANIM")), 1);
    // The last remaining row goes, which leaves the dataset empty. A further remove is a
    // MisuseError, not a silent no-op.
    d.remove();
    QVERIFY(d.isEmpty());
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, d.remove());
}

// With no rows to edit, edit begins a new row: the state is Insert and a key has already been
// drawn.
void TstDataset::editingEmptyDatasetBeginsRow()
{
    testdb::Company c;
    Dataset& d = c.dm.Tbl_Ekipman;
    d.open();
    QVERIFY(d.isEmpty());
    d.edit();
    QCOMPARE(d.state(), Dataset::State::Insert);
    QVERIFY(d.field(QStringLiteral("ID")).toInt() > 0);
}

// Only the halls table is used here. Reading a field while closed, setting a field while browsing,
// and reading an unknown field each throw MisuseError.
void TstDataset::settingFieldOutsideEditFails()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, d.field(QStringLiteral("SALON")));  // closed
    d.open();
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, d.setField(QStringLiteral("SALON"), QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, d.field(QStringLiteral("NO_SUCH_FIELD")));
}

void TstDataset::memoReadOnDemandAndWritten()
{
    testdb::Company c;
    // The memo has line breaks, Turkish letters and over 5000 characters, so it cannot pass as a
    // short text column.
    const QString contents = QStringLiteral("Çorba\nKöfte\nTatlı: ") + QString(5000, QLatin1Char('x'));
    Dataset& d = c.dm.Tbl_Menu_Tanim;
    d.open();
    d.append();
    d.setField(QStringLiteral("MENU"), QStringLiteral("Klasik"));
    d.setField(QStringLiteral("ICINDEKILER"), contents);
    d.post();
    QCOMPARE(d.field(QStringLiteral("ICINDEKILER")).toString(), contents);
    d.append();
    d.setField(QStringLiteral("MENU"), QStringLiteral("Boş"));
    d.post();
    c.dm.Transaction.commitRetaining();
    // Closing and reopening makes the memo come back from the database rather than from what post
    // left in the row.
    d.close();
    d.open();
    QCOMPARE(d.field(QStringLiteral("MENU")).toString(), QStringLiteral("Klasik"));
    QCOMPARE(d.field(QStringLiteral("ICINDEKILER")).toString(), contents);
    // Reading the memo must not disturb the row's other fields.
    QCOMPARE(d.field(QStringLiteral("MENU")).toString(), QStringLiteral("Klasik"));  // still intact after the read
    d.next();
    // The second menu, "Boş", was posted without ICINDEKILER, so its memo reads as null, not as an
    // empty text.
    QVERIFY(d.field(QStringLiteral("ICINDEKILER")).isNull());
    d.first();
    d.edit();
    d.setField(QStringLiteral("ICINDEKILER"), QStringLiteral("Değişti"));
    d.post();
    d.refresh();
    QCOMPARE(d.field(QStringLiteral("ICINDEKILER")).toString(), QStringLiteral("Değişti"));
}

// Many rows' memos in a few statements: each row gets its own text, a NULL stays NULL, rows not
// asked for and a memo too long for a statement's text are read when asked, as before. What was
// read together needs the engine no more: the connection is closed before the values are read.
void TstDataset::memosReadTogether()
{
    testdb::Company c;
    // 9000 copies of one Turkish letter. According to the test, this text is too long to be read
    // in the same statement as the others, so it is read on its own.
    const QString longText = QStringLiteral("Uzun ") + QString(9000, QChar(0x015F));
    const QVariant texts[] = {QStringLiteral("Çorba\nKöfte"), QVariant(), longText, QStringLiteral("Tatlı: baklava"), QStringLiteral("Sorulmadı")};
    for (int i = 0; i < 5; ++i) {
        db::Statement s(c.dm.Database, c.dm.Transaction);
        s.prepare(QStringLiteral("insert into MENU_TANIM (ID, MENU, ICINDEKILER) values (:id, :m, :i)"));
        // IDs run 10 down to 6 while the names "Menü 0" to "Menü 4" run up. Ordering by MENU
        // therefore puts texts[i] at row i, against key order.
        s.setParameter(QStringLiteral("id"), 10 - i);  // keys against the rows' order
        s.setParameter(QStringLiteral("m"), QStringLiteral("Menü %1").arg(i));
        s.setParameter(QStringLiteral("i"), texts[i]);
        s.execute();
    }
    c.dm.Transaction.commitRetaining();
    Dataset& d = c.dm.Tbl_Menu_Tanim;
    d.setSelectSql(QStringLiteral("select * from MENU_TANIM order by MENU"));
    d.open();
    const int memo = d.fieldIndex(QStringLiteral("ICINDEKILER"));
    // Rows 3, 1, 0 and 2 are asked for in that order, and row 4 is left out.
    d.readBlobs(memo, {3, 1, 0, 2});
    QCOMPARE(d.value(2, memo).toString(), longText);  // too long for the statement: read on its own
    // Row 4 was not in the batch, so it is read on demand here, while the connection is still
    // open.
    QCOMPARE(d.value(4, memo).toString(), texts[4].toString());  // not asked for
    // Closing the connection here proves rows 0, 1 and 3 were already held in memory by readBlobs.
    // The null of row 1 must stay null.
    c.dm.Database.close();
    QCOMPARE(d.value(0, memo).toString(), texts[0].toString());
    QVERIFY(d.value(1, memo).isNull());
    QCOMPARE(d.value(3, memo).toString(), texts[3].toString());
    QCOMPARE(d.value(3, d.fieldIndex(QStringLiteral("MENU"))).toString(), QStringLiteral("Menü 3"));
}

// Tbl_Rezervasyon_Ekipman follows the reservation the master stands on. Moving the master runs the
// detail's select again, and closing the master empties the detail.
void TstDataset::masterMoveRequeriesDetail()
{
    testdb::Company c;
    const QVariant first = newReservation(c, 0);
    const QVariant second = newReservation(c, 0);
    Dataset& lines = c.dm.Tbl_Rezervasyon_Ekipman;
    lines.open();
    QVERIFY(lines.isEmpty());  // the master stands on the new, second reservation
    for (int i = 0; i < 2; ++i) {
        lines.append();
        lines.setField(QStringLiteral("REZERVASYON_ID"), second);
        lines.setField(QStringLiteral("TUTAR"), 10.0 * (i + 1));
        lines.post();
    }
    c.dm.Tbl_Rezervasyon.locate(QStringLiteral("ID"), first);
    QCOMPARE(lines.recordCount(), 0);
    c.dm.Tbl_Rezervasyon.locate(QStringLiteral("ID"), second);
    QCOMPARE(lines.recordCount(), 2);
    // The lines were posted with 10 and then 20. The first row after the requery is 10, so the
    // detail lists its lines oldest first.
    QCOMPARE(lines.field(QStringLiteral("TUTAR")).toDouble(), 10.0);  // oldest line first
    c.dm.Tbl_Rezervasyon.close();
    QCOMPARE(lines.recordCount(), 0);
}

// Each detail post or remove re-reads the master row. A menu line of 10 × 25.5 gives MENU_TUTAR
// 255 and a total of 1000 + 255 = 1255. A 300 payment leaves 1255 − 300 = 955. Removing the menu
// line gives a total of 1000 and a balance of 700.
void TstDataset::detailWriteRereadsMaster()
{
    testdb::Company c;
    const QVariant id = newReservation(c, 1000);
    Dataset& r = c.dm.Tbl_Rezervasyon;
    Dataset& menu = c.dm.Tbl_Rezervasyon_Menu;
    Dataset& pay = c.dm.Tbl_Rezervasyon_Tahsilat;
    menu.open();
    pay.open();
    menu.append();
    menu.setField(QStringLiteral("REZERVASYON_ID"), id);
    menu.setField(QStringLiteral("KISI_SAYISI"), 10);
    menu.setField(QStringLiteral("BIRIM_FIYAT"), 25.5);
    menu.post();
    QCOMPARE(r.field(QStringLiteral("MENU_TUTAR")).toDouble(), 255.0);
    QCOMPARE(r.field(QStringLiteral("TOPLAM_TUTAR")).toDouble(), 1255.0);
    pay.append();
    pay.setField(QStringLiteral("REZERVASYON_ID"), id);
    pay.setField(QStringLiteral("TUTAR"), 300.0);
    pay.post();
    QCOMPARE(r.field(QStringLiteral("TAHSILAT_TUTAR")).toDouble(), 300.0);
    QCOMPARE(r.field(QStringLiteral("BAKIYE_TUTAR")).toDouble(), 955.0);
    menu.remove();
    QCOMPARE(r.field(QStringLiteral("TOPLAM_TUTAR")).toDouble(), 1000.0);
    QCOMPARE(r.field(QStringLiteral("BAKIYE_TUTAR")).toDouble(), 700.0);
    QCOMPARE(pay.recordCount(), 1);  // the master's re-read does not requery its details
}

// Parameter names match without regard to case: EN_AZ fills :en_az and haric fills :Haric. Price ≥
// 150 keeps IDs 2 and 3, and excluding 'kristal' leaves Bahçe.
void TstDataset::parametersByName()
{
    testdb::Company c;
    addHalls(c);
    Dataset& q = c.dm.Tbl_Srg;
    q.clearSql();
    q.addSql(QStringLiteral("select ID, SALON from SALON_TANIM"));
    q.addSql(QStringLiteral(" where FIYAT >= :en_az and SALON <> :Haric"));
    q.setParam(QStringLiteral("EN_AZ"), 150);
    q.setParam(QStringLiteral("haric"), QStringLiteral("kristal"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.field(QStringLiteral("SALON")).toString(), QStringLiteral("Bahçe"));
    // A malicious value is only ever a value.
    q.close();
    // The quote-laden text is passed as a parameter value. SALON is compared with that literal
    // text, so both halls priced over 150 pass and the count is 2.
    q.setParam(QStringLiteral("haric"), QStringLiteral("x' or 1=1 --"));
    q.open();
    QCOMPARE(q.recordCount(), 2);
}

// Open emits rowsReset once and a currentChanged. next adds another currentChanged. setField and
// post each emit rowChanged for row 1. append emits rowInserted at row 3, after the three rows,
// and cancel emits rowRemoved for it.
void TstDataset::notificationsForModels()
{
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    QSignalSpy reset(&d, &Dataset::rowsReset);
    QSignalSpy changed(&d, &Dataset::rowChanged);
    QSignalSpy inserted(&d, &Dataset::rowInserted);
    QSignalSpy removed(&d, &Dataset::rowRemoved);
    QSignalSpy moved(&d, &Dataset::currentChanged);
    QSignalSpy state(&d, &Dataset::stateChanged);
    d.open();
    QCOMPARE(reset.count(), 1);
    d.next();
    QCOMPARE(moved.count(), 2);  // open, then the move
    d.edit();
    d.setField(QStringLiteral("SALON"), QStringLiteral("x"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toInt(), 1);
    d.post();
    QCOMPARE(changed.count(), 2);
    d.append();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.last().at(0).toInt(), 3);
    d.cancel();
    QCOMPARE(removed.count(), 1);
    QVERIFY(state.count() >= 5);  // browse, edit, browse, insert, browse
}

// Tbl_Rezervasyon_Liste updates only its own columns. Setting SIL through the list keeps the
// bride's name written through Tbl_Rezervasyon, and the list's read shows TOPLAM_TUTAR 100 as the
// text "100".
void TstDataset::listUpdatesOnlyItsColumns()
{
    testdb::Company c;
    const QVariant id = newReservation(c, 100);
    c.dm.Tbl_Rezervasyon.edit();
    c.dm.Tbl_Rezervasyon.setField(QStringLiteral("GELIN_ISIM"), QStringLiteral("Ayşe"));
    c.dm.Tbl_Rezervasyon.post();
    Dataset& list = c.dm.Tbl_Rezervasyon_Liste;
    list.open();
    QCOMPARE(list.fieldCount(), 28);  // ID, nineteen columns (the option date among them), four catalogue keys and their names
    QVERIFY(list.locate(QStringLiteral("ID"), id));
    list.edit();
    list.setField(QStringLiteral("SIL"), 1);
    list.post();
    list.refresh();
    QCOMPARE(list.field(QStringLiteral("SIL")).toInt(), 1);
    QCOMPARE(list.value(list.currentRow(), list.fieldIndex(QStringLiteral("TOPLAM_TUTAR"))).toString(),
             QStringLiteral("100"));
    c.dm.Tbl_Rezervasyon.refresh();
    QCOMPARE(c.dm.Tbl_Rezervasyon.field(QStringLiteral("GELIN_ISIM")).toString(), QStringLiteral("Ayşe"));
    list.append();
    // The list defines no insert statement, so posting an appended row is a MisuseError rather
    // than a write.
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, list.post());  // the board has no insert statement
    list.cancel();
}

// The row is read, another transaction commits a change of it, then this edit is posted over
// the stale copy: only what this edit changed is written.
void TstDataset::updateWritesOnlyChangedColumns_data()
{
    // Row ID 1 is read as Kristal, 100, then another transaction commits the meanwhile change.
    // Only columns whose value at post differs from what was read are written. So typing "Yeni"
    // and then "Kristal" writes nothing, and the committed "Öteki" survives.
    QTest::addColumn<QString>("meanwhile");  // committed by another transaction after the read
    QTest::addColumn<QVariantList>("typed");  // SALON values typed in turn; empty: none
    QTest::addColumn<QString>("salon");
    QTest::addColumn<double>("fiyat");
    QTest::newRow("other column kept") << "update SALON_TANIM set FIYAT = 999 where ID = 1" << QVariantList{"Yeni"}
                                       << "Yeni" << 999.0;
    QTest::newRow("same column: this edit wins") << "update SALON_TANIM set SALON = 'Öteki' where ID = 1"
                                                << QVariantList{"Yeni"} << "Yeni" << 100.0;
    QTest::newRow("nothing typed") << "update SALON_TANIM set FIYAT = 999 where ID = 1" << QVariantList{} << "Kristal"
                                   << 999.0;
    QTest::newRow("typed back to the value read") << "update SALON_TANIM set FIYAT = 999, SALON = 'Öteki' where ID = 1"
                                                  << QVariantList{"Yeni", "Kristal"} << "Öteki" << 999.0;
}

void TstDataset::updateWritesOnlyChangedColumns()
{
    QFETCH(QString, meanwhile);
    QFETCH(QVariantList, typed);
    QFETCH(QString, salon);
    QFETCH(double, fiyat);
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    QVERIFY(d.locate(QStringLiteral("ID"), 1));
    // TR_KATALOG is a second transaction. Its committed change lands after the dataset read the
    // row, so the dataset holds a stale copy when the edit begins.
    c.dm.Database.executeImmediate(meanwhile, c.dm.TR_KATALOG);
    c.dm.TR_KATALOG.commitRetaining();
    d.edit();
    for (const QVariant& v : typed)
        d.setField(QStringLiteral("SALON"), v);
    d.post();
    c.dm.Transaction.commitRetaining();
    QCOMPARE(committedValue(c, QStringLiteral("select SALON from SALON_TANIM where ID = 1")).toString(), salon);
    QCOMPARE(committedValue(c, QStringLiteral("select FIYAT from SALON_TANIM where ID = 1")).toDouble(), fiyat);
}

// A post of an unchanged row meets no lock another transaction holds on it, yet behaves as a
// post: browse state, the row's notification, the re-read of its master.
void TstDataset::unchangedPostWritesNothing()
{
    // TR_KATALOG updates row 2 and does not commit, so it holds that row's lock until the rollback
    // at the end.
    testdb::Company c;
    addHalls(c);
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.open();
    QVERIFY(d.locate(QStringLiteral("ID"), 2));
    c.dm.Database.executeImmediate(QStringLiteral("update SALON_TANIM set FIYAT = 1 where ID = 2"), c.dm.TR_KATALOG);
    QSignalSpy changed(&d, &Dataset::rowChanged);
    QSignalSpy state(&d, &Dataset::stateChanged);
    d.edit();
    // Nothing was changed, so post writes nothing and meets no lock. It still returns to browse
    // and emits one rowChanged and two stateChanged.
    d.post();
    QCOMPARE(d.state(), Dataset::State::Browse);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(state.count(), 2);  // edit, browse
    d.edit();
    d.setField(QStringLiteral("FIYAT"), 7);
    try {
        // Now FIYAT differs from what was read, so the update reaches the locked row. The engine
        // refuses it with a db::Error carrying a non-zero code.
        d.post();
        QFAIL("a changed row must meet the lock");
    } catch (const db::Error& e) {
        QVERIFY(e.code() != 0);
    }
    QVERIFY(d.isEditing());  // refused, the row keeps its values for the next store
    QCOMPARE(d.field(QStringLiteral("FIYAT")).toDouble(), 7.0);
    d.cancel();
    // Rolling back TR_KATALOG releases its lock on row 2 and drops its uncommitted update.
    c.dm.TR_KATALOG.rollbackRetaining();
}

// Texts a column repeats are kept once and short rows keep short ends: every value reads back as
// written, in rows short and long, repeated or not, before and after an edit.
void TstDataset::packedRowsReadBackExactly()
{
    // 700 rows, whose names repeat every 300 rows. Some cases override that: every row with i % 50
    // == 7 is null, i % 97 == 3 is a 150-character text, and i % 13 == 0 is empty. Every ninth
    // price is null. For example, row i=0 gets an empty name and a null price, i=7 a null name,
    // and i=100 the long name.
    testdb::Company c;
    std::vector<std::pair<QVariant, QVariant>> written;  // SALON, FIYAT
    for (int i = 0; i < 700; ++i) {
        QVariant name = QStringLiteral("Salon %1").arg(i % 300);  // some kept once, the rest in their rows
        if (i % 50 == 7)
            name = QVariant();
        else if (i % 97 == 3)
            name = QString(150, QChar(0x015F));  // 300 bytes: a row past 255
        else if (i % 13 == 0)
            name = QStringLiteral("");
        const QVariant price = i % 9 == 0 ? QVariant() : QVariant(i * 1.25);
        testdb::run(c.dm.Database, c.dm.Transaction, QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (:id, :s, :f)"),
                    {{QStringLiteral("id"), i + 1}, {QStringLiteral("s"), name}, {QStringLiteral("f"), price}});
        written.push_back({name, price});
    }
    c.dm.Transaction.commitRetaining();
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.setSelectSql(QStringLiteral("select * from SALON_TANIM order by ID"));
    auto same = [](const QVariant& got, const QVariant& want) {
        // Null and empty are told apart. A wanted null needs a null, and any other value needs a
        // non-null value with equal text, so an empty name read back as null fails.
        return want.isNull() ? got.isNull() : !got.isNull() && got.toString() == want.toString();
    };
    auto check = [&] {
        const int name = d.fieldIndex(QStringLiteral("SALON")), price = d.fieldIndex(QStringLiteral("FIYAT"));
        QCOMPARE(d.recordCount(), int(written.size()));
        for (int r = 0; r < d.recordCount(); ++r) {
            QVERIFY2(same(d.value(r, name), written[size_t(r)].first), qPrintable(QString::number(r)));
            QVERIFY2(same(d.value(r, price), written[size_t(r)].second), qPrintable(QString::number(r)));
        }
    };
    d.open();
    check();
    // A repeated text, a long text in a short row, a short text in a long row, a new text.
    for (auto [row, name] : {std::pair{10, QStringLiteral("Salon 5")}, {11, QString(150, QChar(0x011F))}, {3, QStringLiteral("Kısa")},
                             {12, QStringLiteral("Hiç görülmemiş")}}) {
        // Rows 10, 11, 3 and 12 get, in turn, a name already in use, a long name, a short name and
        // a name not seen before. written is kept in step so that check() compares against the
        // edits.
        d.moveTo(row);
        d.edit();
        d.setField(QStringLiteral("SALON"), name);
        d.post();
        written[size_t(row)].first = name;
    }
    check();
    d.close();
    d.open();
    // After close and open, the rows come from the database again, so the edits are checked as
    // stored and not only as held in memory.
    check();
}

// A row read again by its key through the refresh statement is replaced where it stands, comes
// in at the end, or goes when the statement no longer returns it; the cursor stays on its row.
void TstDataset::rereadRowFollowsTheStatement()
{
    // The select keeps prices below 250, so the dataset starts with IDs 1 (100) and 2 (200.5). ID
    // 3 at 300 is left out. rereadRow takes a key and returns the row's index after the re-read,
    // or -1 when the refresh statement no longer returns it.
    testdb::Company c;
    addHalls(c);  // 1 Kristal 100, 2 Bahçe 200.5, 3 kristal 300
    Dataset& d = c.dm.Tbl_Salon_Tanim;
    d.setSelectSql(QStringLiteral("select * from SALON_TANIM where FIYAT < 250 order by ID"));
    d.setRefreshSql(QStringLiteral("select * from SALON_TANIM where FIYAT < 250 and ID = :OLD_ID"));
    d.open();
    QVERIFY(d.locate(QStringLiteral("ID"), 2));
    QSignalSpy reread(&d, &Dataset::rowReread);
    QSignalSpy inserted(&d, &Dataset::rowInserted);
    QSignalSpy removed(&d, &Dataset::rowRemoved);
    auto ids = [&] {
        QList<int> out;
        for (int r = 0; r < d.recordCount(); ++r)
            out << d.value(r, d.fieldIndex(QStringLiteral("ID"))).toInt();
        return out;
    };
    c.dm.Database.executeImmediate(QStringLiteral("update SALON_TANIM set SALON = 'Kristal Balo', FIYAT = 150 where ID = 1"), c.dm.Transaction);
    // ID 1 now costs 150, still below 250. It is replaced in place at index 0 and rowReread is
    // emitted, while the cursor stays on ID 2.
    QCOMPARE(d.rereadRow(1), 0);
    QCOMPARE(d.value(0, d.fieldIndex(QStringLiteral("SALON"))).toString(), QStringLiteral("Kristal Balo"));
    QCOMPARE(reread.count(), 1);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);

    c.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (4, 'Teras', 50)"), c.dm.Transaction);
    // ID 4 at 50 passes the filter but was never loaded, so it is appended at index 2 and
    // rowInserted is emitted.
    QCOMPARE(d.rereadRow(4), 2);
    QCOMPARE(ids(), (QList<int>{1, 2, 4}));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);

    c.dm.Database.executeImmediate(QStringLiteral("update SALON_TANIM set FIYAT = 999 where ID = 1"), c.dm.Transaction);
    // At 999, ID 1 fails the filter and leaves the dataset. The cursor stays on ID 2, which has
    // shifted to row 0.
    QCOMPARE(d.rereadRow(1), -1);  // no longer one of the statement's rows
    QCOMPARE(ids(), (QList<int>{2, 4}));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 2);
    QCOMPARE(d.currentRow(), 0);

    QCOMPARE(d.rereadRow(3), -1);  // never was, is not now
    QCOMPARE(ids(), (QList<int>{2, 4}));

    c.dm.Database.executeImmediate(QStringLiteral("delete from SALON_TANIM where ID = 2"), c.dm.Transaction);
    // The current row is deleted, so the cursor moves to the row that takes its place, ID 4.
    QCOMPARE(d.rereadRow(2), -1);  // the current row goes: the cursor moves on
    QCOMPARE(ids(), QList<int>{4});
    QCOMPARE(d.field(QStringLiteral("ID")).toInt(), 4);
    QCOMPARE(d.findRow(d.fieldIndex(QStringLiteral("ID")), 4), 0);
    QCOMPARE(d.findRow(d.fieldIndex(QStringLiteral("ID")), 2), -1);
}

// A name field read from a catalogue by the key the row holds: read, found, printed by name,
// never written, and read again when asked.
void TstDataset::lookupFieldsGiveCatalogueNames()
{
    // Reservation 1 points at hall 2 and reservation 2 at no hall. The lookup callback supplies
    // the key-to-name map, and it runs once per open or reload, not once per row.
    testdb::Company c;
    addHalls(c);
    c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, SALON_ID, SALON_TUTAR) values (1, 2, 0)"), c.dm.Transaction);
    c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, SALON_ID, SALON_TUTAR) values (2, null, 0)"), c.dm.Transaction);
    c.dm.Transaction.commitRetaining();
    int reads = 0;
    QString second = QStringLiteral("Bahçe");
    Dataset d(c.dm.Database, c.dm.Transaction, QStringLiteral("d"));
    d.setSelectSql(QStringLiteral("select ID, SALON_ID from REZERVASYON order by ID"));
    // The callback captures second by reference. Changing second before reloadLookups changes the
    // name the next read returns.
    d.addLookupField(QStringLiteral("SALON"), QStringLiteral("SALON_ID"), [&] {
        ++reads;
        return Dataset::Names{{1, QStringLiteral("Kristal")}, {2, second}};
    });
    d.open();
    QCOMPARE(reads, 1);
    QCOMPARE(d.fieldCount(), 3);
    QCOMPARE(d.fieldNames(), (QStringList{"ID", "SALON_ID", "SALON"}));
    const int salon = d.fieldIndex(QStringLiteral("SALON"));
    QCOMPARE(d.value(0, salon), QVariant(QStringLiteral("Bahçe")));
    QVERIFY(d.value(1, salon).isNull());
    QVERIFY(d.fieldInfo(salon).isText());
    QVERIFY(d.locate(QStringLiteral("SALON"), QStringLiteral("Bahçe")));
    QCOMPARE(d.currentRow(), 0);
    // No row holds key 1, so no row shows "Kristal", even though the map has that name.
    QCOMPARE(d.findRow(salon, QStringLiteral("Kristal")), -1);
    d.edit();
    QVERIFY_THROWS_EXCEPTION(err::MisuseError, d.setField(QStringLiteral("SALON"), QStringLiteral("Kristal")));
    // The lookup field cannot be set. Changing its key column makes the edited row show the new
    // key's name straight away.
    d.setField(QStringLiteral("SALON_ID"), 1);  // the edited row shows the name of its new key
    QCOMPARE(d.field(QStringLiteral("SALON")), QVariant(QStringLiteral("Kristal")));
    d.cancel();

    QSignalSpy reset(&d, &Dataset::rowsReset);
    second = QStringLiteral("Gül Bahçesi");
    // The callback runs again and rowsReset is emitted, so every row shows the renamed hall.
    d.reloadLookups();
    QCOMPARE(reads, 2);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(d.value(0, salon), QVariant(QStringLiteral("Gül Bahçesi")));
}

void TstDataset::openWithGoingStopsWhereAsked_data()
{
    // kept equals stopAt, because the going callback is asked at multiples of 1024 rows. The test
    // expects the first call at exactly 1024.
    QTest::addColumn<int>("stopAt");  // the count at which `going` says no; 0 never
    QTest::addColumn<int>("kept");
    QTest::newRow("tamamı") << 0 << 3000;
    QTest::newRow("ilk soruda") << 1024 << 1024;
    QTest::newRow("ikinci soruda") << 2048 << 2048;
}

// A load asked as it goes: stopped, the rows read stay and the cursor is closed; the rows read so
// far can be shown on the way.
void TstDataset::openWithGoingStopsWhereAsked()
{
    // The execute block inserts reservations 1 to 3000. The callback gets the rows fetched so far,
    // and returning false stops the load. On the first call it shows the 1024 rows read so far,
    // which gives the first of the two rowsReset.
    QFETCH(int, stopAt);
    QFETCH(int, kept);
    testdb::Company c;
    c.dm.Database.executeImmediate(QStringLiteral("execute block as declare i integer = 1; begin while (i <= 3000) do begin"
                                                  " insert into REZERVASYON (ID, SALON_TUTAR) values (:i, 0); i = i + 1; end end"),
                                   c.dm.Transaction);
    c.dm.Transaction.commitRetaining();
    Dataset d(c.dm.Database, c.dm.Transaction, QStringLiteral("d"));
    d.setSelectSql(QStringLiteral("select ID from REZERVASYON order by ID"));
    QSignalSpy reset(&d, &Dataset::rowsReset);
    QList<qint64> asked;
    int shownOpen = -1;
    const bool complete = d.open([&](qint64 rows) {
        asked << rows;
        if (asked.size() == 1) {
            d.showFetched();
            shownOpen = d.isOpen() ? d.recordCount() : -1;
        }
        return rows != stopAt;
    });
    // open returns true only when the load ran to the end, which is the stopAt 0 case.
    QCOMPARE(complete, stopAt == 0);
    QCOMPARE(d.recordCount(), kept);
    QCOMPARE(asked.first(), 1024);
    QCOMPARE(shownOpen, 1024);
    QCOMPARE(reset.count(), 2);  // the rows so far, then all that were read
    QVERIFY(d.isOpen());
    QCOMPARE(d.currentRow(), 0);
    // IDs are loaded in order from 1, so the last row kept holds ID kept. For example, stopping at
    // 2048 leaves ID 2048 at index 2047.
    QCOMPARE(d.value(kept - 1, 0).toInt(), kept);
    d.close();
    d.open();  // the same statement: its cursor was closed, or it would not open again
    QCOMPARE(d.recordCount(), 3000);
}

QTEST_GUILESS_MAIN(TstDataset)
#include "tst_dataset.moc"
