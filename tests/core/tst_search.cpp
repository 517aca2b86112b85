// The search lists' rules without a window: the upper-casing of a typed text, the statements
// composed from the filled boxes, what they find in a real database, and the record commands of
// the expense and directory editors with the transactions they end.
#include "Directory.h"
#include "Expenses.h"
#include "../directory/DirectoryFixture.h"
#include "../expenses/ExpenseFixture.h"

#include <QtTest>

using expensefixture::day;

class TstSearch : public QObject {
    Q_OBJECT
private slots:
    void fold_data();
    void fold();
    void expenseSearch_data();
    void expenseSearch();
    void directorySearch_data();
    void directorySearch();
    void startedRecordsWaitForSaveOrGiveUp_data();
    void startedRecordsWaitForSaveOrGiveUp();
    void copyReadsTheSourceByItsKey_data();
    void copyReadsTheSourceByItsKey();
    void deletesCommitOnlyTheirOwnTransaction_data();
    void deletesCommitOnlyTheirOwnTransaction();
    void transferIntoReservation();
    void transferWithoutQueryDoesNothing();
};

// Rows expect fold to upper-case, to strip the Turkish letters' marks down to plain A to Z, and to
// treat both i forms as I. It keeps the marks of other letters and leaves digits, punctuation, %
// and _ untouched.
void TstSearch::fold_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("folded");
    QTest::newRow("a to z") << "abcxyz" << "ABCXYZ";
    QTest::newRow("capitals and digits stay") << "Ab-12" << "AB-12";
    QTest::newRow("Turkish small letters lose their marks") << QString::fromUtf8("çığöşüi") << "CIGOSUI";
    QTest::newRow("Turkish capitals lose their marks") << QString::fromUtf8("ÇİĞÖŞÜI") << "CIGOSUI";
    QTest::newRow("dotted and dotless i alike") << QString::fromUtf8("ıiIİ") << "IIII";
    QTest::newRow("other letters upper-cased") << QString::fromUtf8("éà") << QString::fromUtf8("ÉÀ");
    QTest::newRow("wildcards and apostrophe stay") << "a%_'b" << "A%_'B";
}

void TstSearch::fold()
{
    QFETCH(QString, typed);
    QFETCH(QString, folded);
    QCOMPARE(search::fold(typed), folded);
    // containsPattern must wrap the folded text in % on both sides. The user's own % and _ stay
    // inside it as wildcards.
    QCOMPARE(search::containsPattern(typed), QLatin1Char('%') + folded + QLatin1Char('%'));
}

// Rows give the boxes of the expense search and the expense IDs expected, sorted.
void TstSearch::expenseSearch_data()
{
    QTest::addColumn<QString>("evrakNo");
    QTest::addColumn<QString>("aciklama");
    QTest::addColumn<QVariant>("type");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<int>>("found");

    // The fixture holds expenses 1 to 5, and an empty search returns all of them.
    const QList<int> all{1, 2, 3, 4, 5};
    QTest::newRow("nothing filled") << "" << "" << QVariant() << QDate() << QDate() << all;
    // Typed in lower case, the number is folded before matching, so stored numbers in any case are
    // found.
    QTest::newRow("lower-case number finds any letter case") << "ab" << "" << QVariant() << QDate() << QDate()
                                                             << QList<int>{1, 2, 5};
    // The apostrophe reaches the statement as data. It neither ends the literal nor causes an
    // error.
    QTest::newRow("apostrophe matched literally") << "" << "ali'nin" << QVariant() << QDate() << QDate()
                                                  << QList<int>{1};
    // A typed % acts as the wildcard and is not matched as a character.
    QTest::newRow("% alone: every expense with a description") << "" << "%" << QVariant() << QDate() << QDate()
                                                               << QList<int>{1, 2, 4, 5};
    // _ is a LIKE wildcard too: "a_-" matches an a, any one character, then a hyphen.
    QTest::newRow("_ stands for one character") << "a_-" << "" << QVariant() << QDate() << QDate() << QList<int>{1, 2};
    QTest::newRow("% inside the text") << "" << "ki%ma" << QVariant() << QDate() << QDate() << QList<int>{2};
    QTest::newRow("two boxes must both match") << "ab" << "kira" << QVariant() << QDate() << QDate() << QList<int>{2};
    // A null type means any type. A number limits the list to that type.
    QTest::newRow("type") << "" << "" << QVariant(2) << QDate() << QDate() << QList<int>{3, 4};
    // Expenses on 1 March and on 1 April are both found.
    QTest::newRow("period, both ends included") << "" << "" << QVariant() << day(3, 1) << day(4, 1)
                                                << QList<int>{1, 2, 3};
    QTest::newRow("period, start after end: nothing") << "" << "" << QVariant() << day(4, 30) << day(3, 1)
                                                      << QList<int>{};
    // A date range needs both ends, so one date alone filters nothing.
    QTest::newRow("only a start date: ignored") << "" << "" << QVariant() << day(4, 30) << QDate() << all;
    QTest::newRow("only an end date: ignored") << "" << "" << QVariant() << QDate() << day(3, 1) << all;
    QTest::newRow("a Turkish capital typed finds it") << "" << QString::fromUtf8("Çay") << QVariant() << QDate()
                                                      << QDate() << QList<int>{4};
    QTest::newRow("a Turkish small letter typed finds its capital") << "" << QString::fromUtf8("çay") << QVariant()
                                                                    << QDate() << QDate() << QList<int>{4};
    // Typed without marks, the text still finds the stored marked text, so the stored side is
    // folded as well.
    QTest::newRow("without the marks") << "" << "cay ocagi" << QVariant() << QDate() << QDate() << QList<int>{4};
    QTest::newRow("capitals with marks") << "" << QString::fromUtf8("OCAĞI") << QVariant() << QDate() << QDate()
                                         << QList<int>{4};
    // A dotless ı stored in the column is found by a typed i.
    QTest::newRow("dotless ı of the column found by i") << "" << "faturasi" << QVariant() << QDate() << QDate()
                                                        << QList<int>{1};
    // 300 characters exceed the column. The search finds nothing and raises no database error.
    QTest::newRow("text longer than the column: nothing, no error")
        << QString(300, QLatin1Char('a')) << "" << QVariant() << QDate() << QDate() << QList<int>{};
    // Both filters must hold at once.
    QTest::newRow("type and period together") << "" << "" << QVariant(1) << day(3, 10) << day(3, 31) << QList<int>{2};
}

void TstSearch::expenseSearch()
{
    QFETCH(QString, evrakNo);
    QFETCH(QString, aciklama);
    QFETCH(QVariant, type);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<int>, found);
    expensefixture::Fixture f;
    // The brace fields run from, to, document number, description, type.
    expenses::Sorgula(f.dm.Tbl_Gider_Liste, {from, to, evrakNo, aciklama, type});
    QList<int> got = f.keys(f.dm.Tbl_Gider_Liste);
    std::sort(got.begin(), got.end());  // the list has no order of its own
    QCOMPARE(got, found);
}

// Rows give the name, bride and groom boxes, and the keys expected in the list's own order.
void TstSearch::directorySearch_data()
{
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("gelin");
    QTest::addColumn<QString>("damat");
    QTest::addColumn<QList<int>>("found");  // in the list's order: by name
    // 2, 3, 4, 1 is name order, not key order, so the comparison checks the ordering too.
    QTest::newRow("nothing filled: the whole directory by name") << "" << "" << "" << QList<int>{2, 3, 4, 1};
    QTest::newRow("lower-case bride's name, any letter case, by name") << "" << "ay" << "" << QList<int>{2, 1};
    QTest::newRow("two boxes must both match") << "" << "ay" << "meh" << QList<int>{1};
    QTest::newRow("apostrophe matched literally") << "" << "" << "o'b" << QList<int>{3};
    QTest::newRow("name") << "kaya" << "" << "" << QList<int>{4};
    QTest::newRow("dotless ı found by i") << "yilmaz" << "" << "" << QList<int>{2};
    QTest::newRow("dotless ı found by I") << "YILMAZ" << "" << "" << QList<int>{2};
    QTest::newRow("as stored") << QString::fromUtf8("Yılmaz") << "" << "" << QList<int>{2};
    // A stored dotted İ is found by a typed i.
    QTest::newRow("dotted İ found by i") << "" << "aylin" << "" << QList<int>{2};
    QTest::newRow("ş found by s") << "" << "ayse" << "" << QList<int>{1};
    QTest::newRow("Ö found by o") << "oz" << "" << "" << QList<int>{3};
    // No match gives an empty list, not an error.
    QTest::newRow("nothing matches") << "zz" << "" << "" << QList<int>{};
}

void TstSearch::directorySearch()
{
    QFETCH(QString, adi);
    QFETCH(QString, gelin);
    QFETCH(QString, damat);
    QFETCH(QList<int>, found);
    directoryfixture::Fixture f;
    directory::Sorgula(f.dm.Tbl_Rehber_Liste, {adi, gelin, damat});
    // No sort here, unlike the expense search: the directory list's order is part of what is
    // checked.
    QCOMPARE(f.keys(f.dm.Tbl_Rehber_Liste), found);
}

namespace {

// Picks which fixture Records builds.
enum class Kind { Expense, Directory };

// Owns one of two fixtures, chosen by Kind. It exposes that fixture's data module, its editor's
// RecordSet and its table name, so each record test runs unchanged for both editors.
struct Records {
    // Only the pointer of the chosen kind is filled; the other stays null.
    std::unique_ptr<expensefixture::Fixture> expenses;
    std::unique_ptr<directoryfixture::Fixture> directory;
    // Points into the owned fixture, so it is valid only while this Records lives.
    TFrm_DataModule* dm = nullptr;
    records::RecordSet set;
    QString table;

    explicit Records(Kind kind)
    {
        if (kind == Kind::Expense) {
            expenses = std::make_unique<expensefixture::Fixture>();
            dm = &expenses->dm;
            set = expenses::recordSet(*dm);
            table = QStringLiteral("GIDER");
        } else {
            directory = std::make_unique<directoryfixture::Fixture>();
            dm = &directory->dm;
            set = directory::recordSet(*dm);
            table = QStringLiteral("TELEFON_REHBERI");
        }
    }
    // The test expects this count to see committed rows only, so rows still pending in the
    // editor's transaction are not counted.
    int committedCount() { return testdb::committed(dm->Database, QStringLiteral("select count(*) from ") + table).toInt(); }
    // Counts the rows as the editor's transaction sees them, pending ones included.
    int pendingCount()
    {
        return testdb::value(dm->Database, *set.editing, QStringLiteral("select count(*) from ") + table).toInt();
    }
};

}  // namespace

Q_DECLARE_METATYPE(Kind)

void TstSearch::startedRecordsWaitForSaveOrGiveUp_data()
{
    // Rows start one or two records and then save or give up.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("save");
    QTest::newRow("expense, one started, given up") << Kind::Expense << 1 << false;
    QTest::newRow("expense, two started, saved: both kept") << Kind::Expense << 2 << true;
    QTest::newRow("directory, one started, given up") << Kind::Directory << 1 << false;
    QTest::newRow("directory, two started, saved: both kept") << Kind::Directory << 2 << true;
}

void TstSearch::startedRecordsWaitForSaveOrGiveUp()
{
    QFETCH(Kind, kind);
    QFETCH(int, starts);
    QFETCH(bool, save);
    Records r(kind);
    const int before = r.committedCount();
    QList<int> keys;
    // Each begin is expected to post a new record at once with a fresh key. For expenses, the
    // record is dated with the date passed in.
    for (int i = 0; i < starts; ++i) {
        records::begin(r.set, day(7, 1));
        keys << r.set.record->field(QStringLiteral("ID")).toInt();
        QCOMPARE(r.set.record->state(), Dataset::State::Browse);  // posted at once
        if (kind == Kind::Expense)
            QCOMPARE(r.set.record->field(QStringLiteral("TARIH")).toDate(), day(7, 1));
    }
    QCOMPARE(keys.size(), starts);
    QVERIFY(keys.first() > 100);  // drawn from the generator
    // The started rows are visible in the editor's transaction but not yet committed.
    QCOMPARE(r.pendingCount(), before + starts);
    QCOMPARE(r.committedCount(), before);
    if (save)
        records::save(r.set);
    else
        records::giveUp(r.set);
    // Saving commits all started records together. Giving up leaves the committed count where it
    // was and drops the rows from the editor's transaction as well.
    QCOMPARE(r.committedCount(), save ? before + starts : before);
    QCOMPARE(r.pendingCount(), save ? before + starts : before);
}

void TstSearch::copyReadsTheSourceByItsKey_data()
{
    // Names the fields each editor's copy must take from the source row.
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("copied");  // fields that must equal the source's
    QTest::newRow("expense") << Kind::Expense
                             << QStringList{"GIDER_TURU", "EVRAK_NO", "ACIKLAMA", "MIKTAR", "BIRIM_FIYAT", "TUTAR",
                                            "TARIH", "NOTLAR"};
    QTest::newRow("directory") << Kind::Directory
                               << QStringList{"AD_UNVANI", "GELIN_ISIM", "DAMAT_ISIM", "TELEFON", "GSM", "E_POSTA",
                                              "ADRES", "NOTLAR"};
}

void TstSearch::copyReadsTheSourceByItsKey()
{
    QFETCH(Kind, kind);
    QFETCH(QStringList, copied);
    Records r(kind);
    Dataset& rec = *r.set.record;
    // The record set was last opened on another record ("Düzenle" of another row).
    QVERIFY(records::open(r.set, 2));
    QCOMPARE(rec.field(QStringLiteral("ID")).toInt(), 2);
    const int before = r.committedCount();
    // copy must read source 1 by its key, not take the values of the record still open, which is
    // 2.
    QVERIFY(records::copy(r.set, 1));
    // The copy waits in Edit with a new key above 100.
    QCOMPARE(rec.state(), Dataset::State::Edit);
    QVERIFY(rec.field(QStringLiteral("ID")).toInt() > 100);
    // Each copied field is compared with row 1 as read in the editor's transaction.
    for (const QString& field : copied)
        QCOMPARE(rec.field(field), testdb::value(r.dm->Database, *r.set.editing,
                                                 QStringLiteral("select %1 from %2 where ID = 1").arg(field, r.table)));
    QCOMPARE(r.pendingCount(), before + 1);
    // Giving up removes the copy's pending row again.
    records::giveUp(r.set);
    QCOMPARE(r.pendingCount(), before);
    // A missing source key makes copy return false.
    QVERIFY(!records::copy(r.set, 999));  // the source is gone: nothing written
    QCOMPARE(r.pendingCount(), before);
}

void TstSearch::deletesCommitOnlyTheirOwnTransaction_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("expense list: committed in Transaction") << Kind::Expense;
    QTest::newRow("directory list: committed in Transaction1, a reservation's work left pending") << Kind::Directory;
}

// Each list deletes in its own transaction: the expense list commits Transaction and the directory
// list commits Transaction1. The other transaction's pending insert must not be committed along
// with the delete.
void TstSearch::deletesCommitOnlyTheirOwnTransaction()
{
    QFETCH(Kind, kind);
    Records r(kind);
    TFrm_DataModule& dm = *r.dm;
    if (kind == Kind::Expense)
        expenses::Sorgula(dm.Tbl_Gider_Liste, {});
    else
        directory::Sorgula(dm.Tbl_Rehber_Liste, {});
    // Work of the other transaction, not yet decided.
    db::Transaction& other = kind == Kind::Expense ? dm.Transaction1 : dm.Transaction;
    // Hall 9 is inserted in the other transaction and left undecided.
    testdb::run(dm.Database, other, QStringLiteral("insert into SALON_TANIM (ID, SALON) values (9, 'Bekleyen')"));
    Dataset& list = *r.set.list;
    QVERIFY(list.locate(QStringLiteral("ID"), 3));
    const int before = r.committedCount();
    // remove deletes the list's current row, ID 3 as located above.
    records::remove(r.set);
    QVERIFY(!list.locate(QStringLiteral("ID"), 3));
    // The delete is committed at once: the committed count drops by one.
    QCOMPARE(r.committedCount(), before - 1);
    // The other transaction's hall row is not committed with it.
    QCOMPARE(testdb::committed(dm.Database, QStringLiteral("select count(*) from SALON_TANIM")).toInt(), 0);
    // Rolling the other transaction back leaves no hall. This shows its insert was still pending
    // until now.
    other.rollbackRetaining();
    QCOMPARE(testdb::value(dm.Database, other, QStringLiteral("select count(*) from SALON_TANIM")).toInt(), 0);
}

// Copies the directory entry at the list's current row into reservation 7.
void TstSearch::transferIntoReservation()
{
    directoryfixture::Fixture f;
    TFrm_DataModule& dm = f.dm;
    testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
    testdb::saveBooking(dm, 7, day(6, 1), 1, QTime(18, 0), QTime(23, 0));
    // Reservation 7 gets an e-mail, a bride name and notes, so the test can tell which fields the
    // transfer overwrites and which it keeps.
    f.run(QStringLiteral("update REZERVASYON set E_POSTA = 'eski@ornek.com', GELIN_ISIM = 'Eski', NOTLAR = 'rez notu'"
                         " where ID = 7"));
    dm.Transaction.commitRetaining();
    QVERIFY(dm.positionRezervasyon(7));
    directory::Sorgula(dm.Tbl_Rehber_Liste, {QStringLiteral("ahmet"), {}, {}});
    // Only entry 2 matches, so it is the list's current row.
    QCOMPARE(f.keys(dm.Tbl_Rehber_Liste), QList<int>{2});

    // The transfer returns true and leaves the reservation in Browse.
    QVERIFY(directory::Rezervasyona_Aktar(dm));
    Dataset& r = dm.Tbl_Rezervasyon;
    QCOMPARE(r.state(), Dataset::State::Browse);
    QCOMPARE(r.field(QStringLiteral("AD_UNVAN")).toString(), QString::fromUtf8("Ahmet Yılmaz"));
    // The entry's bride name replaces the reservation's earlier one.
    QCOMPARE(r.field(QStringLiteral("GELIN_ISIM")).toString(), QString::fromUtf8("AYLİN"));
    QCOMPARE(r.field(QStringLiteral("GSM")).toString(), QStringLiteral("(532)000-0002"));
    QCOMPARE(r.field(QStringLiteral("ADRES")).toString(), QStringLiteral("Adres 2"));
    QVERIFY(r.field(QStringLiteral("E_POSTA")).isNull());  // the entry has none: emptied
    QCOMPARE(r.field(QStringLiteral("NOTLAR")).toString(), QStringLiteral("rez notu"));  // never the notes
    // Stored in the reservation's transaction, not committed: the editor decides.
    QCOMPARE(testdb::value(dm.Database, dm.Transaction, QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 7"))
                 .toString(),
             QString::fromUtf8("Ahmet Yılmaz"));
    // The committed view still shows the old e-mail.
    QCOMPARE(f.committed(QStringLiteral("select E_POSTA from REZERVASYON where ID = 7")).toString(),
             QStringLiteral("eski@ornek.com"));
}

// The transfer must return false and leave the reservation untouched, both when the list is closed
// and when it is open but empty.
void TstSearch::transferWithoutQueryDoesNothing()
{
    directoryfixture::Fixture f;
    TFrm_DataModule& dm = f.dm;
    testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
    testdb::saveBooking(dm, 7, day(6, 1), 1, QTime(18, 0), QTime(23, 0));
    QVERIFY(dm.positionRezervasyon(7));
    // Closing the list stands for no query having been run.
    dm.Tbl_Rehber_Liste.close();
    QVERIFY(!directory::Rezervasyona_Aktar(dm));
    directory::Sorgula(dm.Tbl_Rehber_Liste, {QStringLiteral("zz"), {}, {}});
    QVERIFY(!directory::Rezervasyona_Aktar(dm));
    // The reservation stays in Browse and its name stays null.
    QCOMPARE(dm.Tbl_Rezervasyon.state(), Dataset::State::Browse);
    QVERIFY(dm.Tbl_Rezervasyon.field(QStringLiteral("AD_UNVAN")).isNull());
}

QTEST_GUILESS_MAIN(TstSearch)
#include "tst_search.moc"
