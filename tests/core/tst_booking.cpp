// The booking rules without a window: real company databases, tables of cases, no widgets.
#include "Booking.h"
#include "PastMidnightCases.h"
#include "TestDb.h"

#include <QtTest>

namespace {

// Every fixture booking and every new reservation falls on this day unless a case passes another
// one, so most rows differ only by hall, times and status.
const QDate kDay(2027, 6, 12);

// Wraps a time of day in a QVariant so case tables can mix times with a null QVariant for "no time
// entered"; t(13, 30) is 13:30.
QVariant t(int h, int m = 0) { return QTime(h, m); }

// Gives each test its own company database holding hall catalogues, one menu and a generator set
// to 100, with the main datasets already open. Tests reach the data module through dm.
struct Fixture {
    testdb::Company c;
    // dm binds to c.dm, so c must stay declared above it: members are initialised in declaration
    // order.
    TFrm_DataModule& dm = c.dm;

    Fixture()
    {
        // The catalogues are written through the module's own database and transaction, so they
        // stay pending with the inserts below until the commit.
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
        // The menu priced 100 per head is what newReservationLinesFollowItsKey multiplies by 10 to
        // expect 1000. Setting the generator to 100 makes every id it hands out exceed 100, which
        // is how saveOutcomes and newReservationLinesFollowItsKey tell a new reservation from
        // saved rows with small fixed ids.
        for (const char* sql : {"insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Akşam Menüsü', 100)",
                                "set generator GEN_REZERVASYON_ID to 100"})
            run(QString::fromUtf8(sql));
        // commitRetaining stores the setup but keeps the transaction open, so the datasets opened
        // next and every committed() read see it.
        dm.Transaction.commitRetaining();
        // The datasets open only after the commit, so they read the catalogues and the menu.
        for (Dataset* ds : {&dm.Tbl_Tanimlar, &dm.Tbl_Rezervasyon, &dm.Tbl_Rezervasyon_Menu, &dm.Tbl_Salon_Tanim})
            ds->open();
    }

    // The statement joins dm's transaction and stays pending until something commits it.
    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // A saved booking, committed.
    void saved(int id, QVariant hall, QVariant start, QVariant end, int onay = 0, int sil = 0, const QDate& day = kDay)
    {
        // onay and sil pass through as stored codes: in clashes_data an onay of 2 is cancelled and
        // a sil of 1 retires the row. day lets a case move the booking off kDay.
        testdb::saveBooking(dm, id, day, hall, start, end, onay, sil);
    }

    // Tests use this to check what has actually been stored, as opposed to what is only pending in
    // dm's transaction.
    QVariant committed(const QString& sql) { return testdb::committed(dm.Database, sql); }

    // A new reservation filled with what saving demands.
    void newComplete(QVariant hall = 1, QVariant start = t(18), QVariant end = t(23))
    {
        // The defaults are hall 1, 18:00 to 23:00 on kDay. Passing a null hall or null times lets
        // a clash case skip the check.
        booking::beginNew(dm);
        testdb::fillBooking(dm, kDay, hall, start, end);
    }
};

// A second workstation on the same company database.
using testdb::Workstation;

}  // namespace

// Each slot with a _data twin runs once per table row. Every run builds a fresh Fixture, so no
// case sees rows left by another.
class TstBooking : public QObject {
    Q_OBJECT
private slots:
    void clashes_data();
    void clashes();
    void clashSeesCommittedRowsOnly();
    void pastMidnight_data();
    void pastMidnight();
    void cancelledBookingHoldsNoHall_data();
    void cancelledBookingHoldsNoHall();
    void saveOutcomes_data();
    void saveOutcomes();
    void saveReplacesTakenNumbersAndWritesThemBack();
    void fieldsChangedOnBothSidesAreDecidedOneByOne();
    void cancelLeavesNothing();
    void statusChangesCheckAgain_data();
    void statusChangesCheckAgain();
    void removeOrRetire_data();
    void removeOrRetire();
    void refusedRetireLeavesNothingPending();
    void newReservationLinesFollowItsKey();
    void failingCommandUndoesOnlyItsOwnWrites();
    void transactionLeftThroughErrorRollsBack();
    void boardModes_data();
    void boardModes();
};

// Each row gives one saved booking, one new booking and whether Saat_Kontrol must report a clash.
// Touching ends count: 12–16 against 16–20 clashes, while 12–14 against 14:01–18 does not.
void TstBooking::clashes_data()
{
    QTest::addColumn<QVariant>("oldStart");
    QTest::addColumn<QVariant>("oldEnd");
    QTest::addColumn<int>("oldOnay");
    QTest::addColumn<int>("oldSil");
    QTest::addColumn<int>("oldHall");
    QTest::addColumn<QDate>("oldDay");
    QTest::addColumn<QVariant>("newStart");
    QTest::addColumn<QVariant>("newEnd");
    QTest::addColumn<QVariant>("newHall");
    QTest::addColumn<bool>("clash");
    // one is hall 1 for the new booking; none is a null QVariant, used for a missing hall or
    // missing times.
    const QVariant one(1), none;
    QTest::newRow("end meets start") << t(12) << t(16) << 0 << 0 << 1 << kDay << t(16) << t(20) << one << true;
    QTest::newRow("start meets end") << t(16) << t(20) << 0 << 0 << 1 << kDay << t(12) << t(16) << one << true;
    QTest::newRow("new covers old") << t(12) << t(14) << 0 << 0 << 1 << kDay << t(10) << t(22) << one << true;
    // An onay of 1 still holds the hall; only status 2 and a set sil free it in the rows below.
    QTest::newRow("new inside old") << t(12) << t(14) << 1 << 0 << 1 << kDay << t(13) << t(13, 30) << one << true;
    QTest::newRow("apart") << t(12) << t(14) << 0 << 0 << 1 << kDay << t(14, 1) << t(18) << one << false;
    QTest::newRow("other day") << t(12) << t(16) << 0 << 0 << 1 << kDay.addDays(1) << t(13) << t(15) << one << false;
    QTest::newRow("cancelled never clashes") << t(12) << t(16) << 2 << 0 << 1 << kDay << t(13) << t(15) << one << false;
    QTest::newRow("retired never clashes") << t(12) << t(16) << 1 << 1 << 1 << kDay << t(13) << t(15) << one << false;
    QTest::newRow("other hall") << t(12) << t(16) << 0 << 0 << 2 << kDay << t(13) << t(15) << one << false;
    // The old booking is in hall 2. With no hall on the new row, no check runs, even though the
    // times overlap.
    QTest::newRow("no hall chosen: no check") << t(12) << t(16) << 0 << 0 << 2 << kDay << t(13) << t(15) << none << false;
    QTest::newRow("old without times") << none << none << 0 << 0 << 1 << kDay << t(13) << t(15) << one << false;
    QTest::newRow("new without times") << t(12) << t(16) << 0 << 0 << 1 << kDay << none << none << one << false;
}

void TstBooking::clashes()
{
    QFETCH(QVariant, oldStart);
    QFETCH(QVariant, oldEnd);
    QFETCH(int, oldOnay);
    QFETCH(int, oldSil);
    QFETCH(int, oldHall);
    QFETCH(QDate, oldDay);
    QFETCH(QVariant, newStart);
    QFETCH(QVariant, newEnd);
    QFETCH(QVariant, newHall);
    QFETCH(bool, clash);
    Fixture f;
    f.saved(1, oldHall, oldStart, oldEnd, oldOnay, oldSil, oldDay);
    f.newComplete(newHall, newStart, newEnd);
    // Saat_Kontrol works on the reservation row that newComplete left current in Tbl_Rezervasyon.
    QCOMPARE(booking::Saat_Kontrol(f.dm), clash);
    QCOMPARE(f.dm.Tbl_Rezervasyon.state(), Dataset::State::Browse);  // the check stored the row
    // With clash true, the second answer still comes from the old booking. With clash false, it
    // shows that the stored new row is not counted against itself.
    QVERIFY(booking::Saat_Kontrol(f.dm) == clash);                   // and finds itself no clash
}

// The check reads through its own transaction: a booking another workstation has not committed
// yet is not seen, one it has committed is.
void TstBooking::clashSeesCommittedRowsOnly()
{
    Fixture f;
    f.newComplete(1, t(18), t(23));
    // A second connection inserts a 19:00–20:00 booking in hall 1. It lies inside this row's
    // 18:00–23:00, so it is hidden only by being uncommitted.
    Workstation other(f.dm.Database.database());
    other.dm.Database.executeImmediate(
        QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_TARIHI, SALON_ID, BASLAMA_SAATI, BITIS_SAATI)"
                       " values (7, '2027-06-12', 1, '19:00', '20:00')"),
        other.dm.Transaction);
    // The insert is still pending in the other transaction, so the check finds nothing.
    QVERIFY(!booking::Saat_Kontrol(f.dm));
    other.dm.Transaction.commitRetaining();
    // Once the other commits, the same check on the same row reports the clash.
    QVERIFY(booking::Saat_Kontrol(f.dm));
}

// A booking whose end is before its start runs to that end on the next day: the check when a
// time changes and the save (which checks again under the hall's lock) both see it.
void TstBooking::pastMidnight_data()
{
    // The pastmidnight helpers build the cases around kDay. Each row gives a booked day and times,
    // a new day and times, and whether they clash.
    pastmidnight::addColumns();
    pastmidnight::addRows(kDay);
}

void TstBooking::pastMidnight()
{
    QFETCH(QDate, bookedDay);
    QFETCH(QTime, bookedStart);
    QFETCH(QTime, bookedEnd);
    QFETCH(QDate, day);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(bool, clash);
    Fixture f;
    // The earlier booking is stored with onay 1, a status that still holds the hall.
    f.saved(1, 1, bookedStart, bookedEnd, 1, 0, bookedDay);
    booking::beginNew(f.dm);
    testdb::fillBooking(f.dm, day, 1, start, end);
    QCOMPARE(booking::Saat_Kontrol(f.dm), clash);
    // save must agree with the check just made: Clash when it reported one, Saved otherwise.
    QCOMPARE(int(booking::save(f.dm, RezMod::Add).outcome),
             int(clash ? booking::SaveOutcome::Clash : booking::SaveOutcome::Saved));
    // A refused save leaves only the earlier booking stored (1 row); a successful one adds the new
    // row (2 rows).
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), clash ? 1 : 2);
}

// A cancelled booking whose slot was booked again keeps being saved (a refund, a note); taking
// it back from cancelled checks the slot, and a clash leaves it cancelled.
void TstBooking::cancelledBookingHoldsNoHall_data()
{
    QTest::addColumn<bool>("slotTaken");
    QTest::addColumn<int>("status");  // the status it is taken back to
    QTest::addColumn<bool>("clash");
    QTest::addColumn<int>("kept");  // its status afterwards, saved
    // code() gives the integer these rows compare with REZERVASYON_ONAY as read back from the row.
    const int cancelled = code(RezervasyonOnay::Cancelled);
    // Overlapping slot: setStatus reports the clash and the booking stays cancelled.
    QTest::newRow("slot taken: confirming refused") << true << code(RezervasyonOnay::Confirmed) << true << cancelled;
    QTest::newRow("slot taken: awaiting refused") << true << code(RezervasyonOnay::Awaiting) << true << cancelled;
    QTest::newRow("slot free: confirmed") << false << code(RezervasyonOnay::Confirmed) << false << code(RezervasyonOnay::Confirmed);
    QTest::newRow("slot free: awaiting") << false << code(RezervasyonOnay::Awaiting) << false << code(RezervasyonOnay::Awaiting);
}

void TstBooking::cancelledBookingHoldsNoHall()
{
    QFETCH(bool, slotTaken);
    QFETCH(int, status);
    QFETCH(bool, clash);
    QFETCH(int, kept);
    Fixture f;
    // The cancelled booking runs 18:00–23:00 in hall 1. When slotTaken is set, the confirmed
    // 19:00–22:00 booking below overlaps it.
    f.saved(1, 1, t(18), t(23), code(RezervasyonOnay::Cancelled));
    if (slotTaken)
        f.saved(2, 1, t(19), t(22), code(RezervasyonOnay::Confirmed));
    Dataset& r = f.dm.Tbl_Rezervasyon;
    // Moves Tbl_Rezervasyon to the row with ID 1; the test fails if it is not found.
    QVERIFY(f.dm.positionRezervasyon(1));
    r.edit();
    r.setField(QStringLiteral("NOTLAR"), QStringLiteral("Kapora iade edildi"));
    // While cancelled it holds no hall, so editing its notes reports no clash even when the slot
    // is taken, and the save goes through.
    QVERIFY(!booking::Saat_Kontrol(f.dm));
    QCOMPARE(int(booking::save(f.dm, RezMod::BoardCurrent).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(f.committed(QStringLiteral("select NOTLAR from REZERVASYON where ID = 1")).toString(), QStringLiteral("Kapora iade edildi"));

    r.edit();
    r.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Cem Yılmaz"));  // typed before the command, kept either way
    // setStatus returns whether it found a clash. On a clash, REZERVASYON_ONAY keeps the cancelled
    // code; otherwise it takes the new status.
    QCOMPARE(booking::setStatus(f.dm, RezervasyonOnay(status)), clash);
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_ONAY")).toInt(), kept);
    QCOMPARE(r.field(QStringLiteral("AD_UNVAN")).toString(), QStringLiteral("Cem Yılmaz"));
    // Saving afterwards must store both the edit typed before the command and the status that came
    // out of it.
    QCOMPARE(int(booking::save(f.dm, RezMod::BoardCurrent).outcome), int(booking::SaveOutcome::Saved));
    // The stored status and name are joined with '|' and compared in a single read.
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_ONAY || '|' || AD_UNVAN from REZERVASYON where ID = 1")).toString(),
             QStringLiteral("%1|Cem Yılmaz").arg(kept));
}

// cleared names the fields blanked after the row is filled. message and row name the field save
// reports, which is the first missing one in the order number, date, type, slot, hall. Each row
// also clears a later field to show that order.
void TstBooking::saveOutcomes_data()
{
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<bool>("clashing");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("row");
    using O = booking::SaveOutcome;
    QTest::newRow("complete") << QStringList{} << false << int(O::Saved) << QString() << QString();
    QTest::newRow("number first") << QStringList{"REZERVASYON_NO", "SALON_ID"} << false << int(O::Missing)
                                  << "Rezervasyon No Giriniz." << "vg_rezervasyon_no";
    QTest::newRow("date") << QStringList{"REZERVASYON_TARIHI", "BANKET_ID"} << false << int(O::Missing)
                          << "Rezervasyon Tarihi Giriniz." << "vg_rezervasyon_tarihi";
    QTest::newRow("type") << QStringList{"BANKET_ID", "ZAMAN_ID"} << false << int(O::Missing) << "Rezervasyon Türü Seçiniz."
                          << "vg_banket";
    QTest::newRow("slot") << QStringList{"ZAMAN_ID", "SALON_ID"} << false << int(O::Missing) << "Bir Zaman Seçiniz."
                          << "vg_zaman";
    QTest::newRow("hall") << QStringList{"SALON_ID"} << false << int(O::Missing) << "Bir Solun Seçiniz." << "vg_salon";
    // A missing field is reported even though an overlapping booking exists, so the field checks
    // come before the clash check.
    QTest::newRow("fields before clash") << QStringList{"BANKET_ID"} << true << int(O::Missing)
                                         << "Rezervasyon Türü Seçiniz." << "vg_banket";
    QTest::newRow("clash") << QStringList{} << true << int(O::Clash) << QString() << QString();
}

void TstBooking::saveOutcomes()
{
    QFETCH(QStringList, cleared);
    QFETCH(bool, clashing);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(QString, row);
    Fixture f;
    // This 17:00–19:00 booking overlaps the new one's default 18:00–23:00.
    if (clashing)
        f.saved(1, 1, t(17), t(19));
    f.newComplete();
    // The fields are blanked after fillBooking, while the row is still being edited.
    for (const QString& field : cleared)
        f.dm.Tbl_Rezervasyon.setField(field, QVariant());
    const booking::SaveResult result = booking::save(f.dm, RezMod::Add);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.missing.message, message);
    QCOMPARE(result.missing.row, row);
    const bool saved = result.outcome == booking::SaveOutcome::Saved;
    // Only the new reservation has an id above 100, so this counts whether it was stored.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID > 100")).toInt(), saved ? 1 : 0);
    // The counter in TANIMLAR moves from 000000 to 000001 only when the save succeeds; a refused
    // save leaves it as it was.
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(),
             saved ? QStringLiteral("000001") : QStringLiteral("000000"));
    if (!saved)  // the work stays pending for the user to finish
        QVERIFY(f.dm.Tbl_Rezervasyon.isOpen() && f.dm.Tbl_Rezervasyon.currentRow() == 0);
}

void TstBooking::saveReplacesTakenNumbersAndWritesThemBack()
{
    Fixture f;
    // Both counters start at 000005. Committing makes that value visible to the other workstation
    // below.
    f.run(QStringLiteral("update TANIMLAR set REZERVASYON_NO = '000005', SOZLESME_NO = '000005'"));
    f.dm.Transaction.commitRetaining();
    f.newComplete();
    // The proposed number is the counter plus one: 000005 gives 000006.
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000006"));
    {
        Workstation other(f.dm.Database.database());  // saves 000006 meanwhile
        other.dm.Database.executeImmediate(
            QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO) values (1, '000006', '000006')"),
            other.dm.Transaction);
        // The counters are moved through TR_TANIM, a transaction separate from the one holding the
        // reservation insert; both are committed before the scope ends.
        other.dm.Database.executeImmediate(QStringLiteral("update TANIMLAR set REZERVASYON_NO = '000006', SOZLESME_NO = '000006'"),
                                           other.dm.TR_TANIM);
        other.dm.Transaction.commit();
        other.dm.TR_TANIM.commit();
    }
    // save finds 000006 taken and moves both numbers to 000007. It then writes 000007 back to both
    // counters.
    QCOMPARE(int(booking::save(f.dm, RezMod::Add).outcome), int(booking::SaveOutcome::Saved));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where REZERVASYON_NO = '000007' and SOZLESME_NO = '000007'")).toInt(), 1);
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO || '/' || SOZLESME_NO from TANIMLAR")).toString(),
             QStringLiteral("000007/000007"));
}

// The other workstation saves a name, a phone, an e-mail address and an address; this one, from
// what it read before, a name, a phone, the same e-mail address and the groom's name. Only the
// name and the phone are the user's to decide, each on its own; nothing is stored until both are.
void TstBooking::fieldsChangedOnBothSidesAreDecidedOneByOne()
{
    Fixture f;
    f.saved(1, 1, t(18), t(23));
    // The name and phone are committed first, so they are the values both sides start from.
    f.run(QStringLiteral("update REZERVASYON set AD_UNVAN = 'Arslan Ailesi', GSM = '05320000000' where ID = 1"));
    f.dm.Transaction.commitRetaining();
    QVERIFY(f.dm.positionRezervasyon(1));
    Dataset& r = f.dm.Tbl_Rezervasyon;
    r.edit();
    // readValues takes the row as it stands when editing begins. save later compares it with what
    // is stored and with what has been typed.
    const booking::ReadValues read = booking::readValues(f.dm);

    Workstation other(f.dm.Database.database());
    QVERIFY(other.dm.positionRezervasyon(1));
    const std::pair<const char*, const char*> theirs[] = {
        {"AD_UNVAN", "Arslan-Koç Ailesi"}, {"GSM", "05330000000"}, {"E_POSTA", "arslan@ornek.com"}, {"ADRES", "Çankaya"}};
    other.dm.Tbl_Rezervasyon.edit();
    for (auto [column, value] : theirs)
        other.dm.Tbl_Rezervasyon.setField(QLatin1String(column), QString::fromUtf8(value));
    // The other workstation saves without a read snapshot and succeeds.
    QCOMPARE(booking::save(other.dm, RezMod::BoardCurrent).outcome, booking::SaveOutcome::Saved);

    // The e-mail address matches theirs, so it is no conflict. The groom's name changes only here,
    // and the address only on their side.
    const std::pair<const char*, const char*> mine[] = {
        {"AD_UNVAN", "Koç Ailesi"}, {"GSM", "05340000000"}, {"E_POSTA", "arslan@ornek.com"}, {"DAMAT_ISIM", "Mert"}};
    for (auto [column, value] : mine)
        r.setField(QLatin1String(column), QString::fromUtf8(value));
    // Given read, save finds the fields changed on both sides to different values. It returns
    // ChangedElsewhere with them and stores nothing.
    booking::SaveResult asked = booking::save(f.dm, RezMod::BoardCurrent, read);
    QCOMPARE(asked.outcome, booking::SaveOutcome::ChangedElsewhere);
    QStringList columns;
    for (const booking::ConcurrentChange& c : asked.changed)
        columns << QStringLiteral("%1: %2 / %3 / %4").arg(c.column, c.read.toString(), c.theirs.toString(), c.mine.toString());
    columns.sort();
    QCOMPARE(columns, (QStringList{"AD_UNVAN: Arslan Ailesi / Arslan-Koç Ailesi / Koç Ailesi",
                                   "GSM: 05320000000 / 05330000000 / 05340000000"}));
    // DAMAT_ISIM changed only here, and it is still not stored: the whole save waits.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where DAMAT_ISIM is not null")).toInt(), 0);

    // Only one field answered: still nothing stored, the other asked again.
    QList<booking::ConcurrentChange> answers;
    for (booking::ConcurrentChange c : asked.changed)
        if (c.column == QLatin1String("AD_UNVAN")) {
            // keepMine set on the name answers it in favour of this side.
            c.keepMine = true;
            answers << c;
        }
    asked = booking::save(f.dm, RezMod::BoardCurrent, read, answers);
    QCOMPARE(asked.outcome, booking::SaveOutcome::ChangedElsewhere);
    // The name is settled, so only the phone is asked again.
    QCOMPARE(asked.changed.size(), 1);
    QCOMPARE(asked.changed[0].column, QStringLiteral("GSM"));
    answers << asked.changed[0];  // "Hayır": theirs stays

    // With every change answered, save stores: the name is mine, the phone theirs, the e-mail the
    // same on both sides, the address theirs and the groom's name mine.
    QCOMPARE(booking::save(f.dm, RezMod::BoardCurrent, read, answers).outcome, booking::SaveOutcome::Saved);
    QCOMPARE(f.committed(QStringLiteral("select AD_UNVAN || '|' || GSM || '|' || E_POSTA || '|' || ADRES || '|' || DAMAT_ISIM"
                                        " from REZERVASYON where ID = 1"))
                 .toString(),
             QStringLiteral("Koç Ailesi|05330000000|arslan@ornek.com|Çankaya|Mert"));
    QCOMPARE(r.field(QStringLiteral("GSM")).toString(), QStringLiteral("05330000000"));  // the editor shows what was stored
}

void TstBooking::cancelLeavesNothing()
{
    Fixture f;
    f.newComplete();
    Dataset& menu = f.dm.Tbl_Rezervasyon_Menu;
    // A menu line is posted under the pending reservation before cancel.
    menu.append();
    menu.setField(QStringLiteral("MENU_ID"), 1);
    menu.setField(QStringLiteral("KISI_SAYISI"), 10);
    menu.post();
    // cancel drops the reservation and its line. The counter stays 000000, so the number beginNew
    // proposed is not used up.
    booking::cancel(f.dm);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON_MENU")).toInt(), 0);
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("000000"));
}

void TstBooking::statusChangesCheckAgain_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("clash");
    QTest::newRow("confirmed") << code(RezervasyonOnay::Confirmed) << true;
    QTest::newRow("awaiting") << code(RezervasyonOnay::Awaiting) << true;
    QTest::newRow("cancelled: no check") << code(RezervasyonOnay::Cancelled) << false;
}

void TstBooking::statusChangesCheckAgain()
{
    QFETCH(int, status);
    QFETCH(bool, clash);
    Fixture f;
    // 17:00–19:00 overlaps the new row's 18:00–23:00.
    f.saved(1, 1, t(17), t(19));
    f.newComplete();
    // Confirmed and awaiting run the check and report the clash; cancelled runs none.
    QCOMPARE(booking::setStatus(f.dm, RezervasyonOnay(status)), clash);
    // Unlike taking a cancelled booking back, the new row takes the status even when a clash is
    // reported.
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_ONAY")).toInt(), status);
    // setStatus leaves the row posted, not in edit.
    QCOMPARE(f.dm.Tbl_Rezervasyon.state(), Dataset::State::Browse);
}

void TstBooking::removeOrRetire_data()
{
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<int>("removal");
    QTest::addColumn<QString>("left");
    QTest::newRow("administrator deletes") << true << int(booking::Removal::Deleted) << QString();
    QTest::newRow("others retire") << false << int(booking::Removal::Retired) << QStringLiteral("1");
}

void TstBooking::removeOrRetire()
{
    QFETCH(bool, administrator);
    QFETCH(int, removal);
    QFETCH(QString, left);
    Fixture f;
    f.saved(1, 1, t(12), t(14));
    // A menu line under booking 1 shows whether removal also takes its lines.
    f.run(QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI) values (1, 1, 1, 5)"));
    f.dm.Transaction.commitRetaining();
    // The list holds the single booking, which removeOrRetire then acts on.
    booking::Liste_Sorgula(f.dm, ListeMode::All);
    QCOMPARE(int(booking::removeOrRetire(f.dm, administrator)), removal);
    // max(SIL) reads as an empty string once the only row is deleted, and as "1" when the row is
    // retired.
    QCOMPARE(f.committed(QStringLiteral("select max(SIL) from REZERVASYON")).toString(), left);
    // Deleting also removes the booking's menu lines; retiring keeps them.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON_MENU")).toInt(), administrator ? 0 : 1);
}

// Another workstation holds the reservation: retiring it fails with the engine's lock conflict,
// and nothing of it is stored later by a navigation or committed by the next command.
void TstBooking::refusedRetireLeavesNothingPending()
{
    Fixture f;
    f.saved(1, 1, t(12), t(14));
    f.saved(2, 1, t(15), t(16));
    booking::Liste_Sorgula(f.dm, ListeMode::All);
    Dataset& list = f.dm.Tbl_Rezervasyon_Liste;
    // Makes booking 1 the list's current row, the one removeOrRetire acts on.
    QVERIFY(list.locate(QStringLiteral("ID"), 1));
    Workstation other(f.dm.Database.database());
    // The other workstation's uncommitted update holds row 1, so retiring it meets a lock
    // conflict.
    other.dm.Database.executeImmediate(QStringLiteral("update REZERVASYON set AD_UNVAN = 'Meşgul' where ID = 1"),
                                       other.dm.Transaction);
    QVERIFY_THROWS_EXCEPTION(db::Error, booking::removeOrRetire(f.dm, false));
    // After the exception, the list is not left in edit.
    QVERIFY(!list.isEditing());
    // Rolling back the other side frees the row, so any write still pending here could now
    // succeed.
    other.dm.Transaction.rollbackRetaining();
    list.next();  // a navigation stores nothing
    f.dm.Transaction.commitRetaining();
    // SIL is still 0 after a navigation and a commit, so the refused retire left no write behind.
    QCOMPARE(f.committed(QStringLiteral("select SIL from REZERVASYON where ID = 1")).toInt(), 0);
}

// A line added at once to a new reservation belongs to it: re-read, it is still there.
void TstBooking::newReservationLinesFollowItsKey()
{
    Fixture f;
    booking::beginNew(f.dm);
    const QVariant id = f.dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
    // The id comes from the generator set to 100, so it is above 100.
    QVERIFY(id.toInt() > 100);
    Dataset& menu = f.dm.Tbl_Rezervasyon_Menu;
    menu.append();  // as the line pages add: the key copied from the reservation row
    menu.setField(QStringLiteral("REZERVASYON_ID"), id);
    menu.setField(QStringLiteral("MENU_ID"), 1);
    menu.setField(QStringLiteral("KISI_SAYISI"), 10);
    menu.setField(QStringLiteral("BIRIM_FIYAT"), 100);
    menu.post();
    menu.refresh();  // re-reads the line through the reservation's key
    QCOMPARE(menu.recordCount(), 1);
    QCOMPARE(menu.field(QStringLiteral("REZERVASYON_ID")), id);
    // 10 guests at 100 give 1000 on the reservation row, so posting a line updates the
    // reservation's total.
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("MENU_TUTAR")).toDouble(), 1000.0);
}

// A command that fails undoes what it wrote itself; what earlier commands stored stays pending.
void TstBooking::failingCommandUndoesOnlyItsOwnWrites()
{
    Fixture f;
    f.run(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (3, 'Önceki')"));  // pending, earlier
    try {
        // The savepoint covers one command. Leaving through an exception rolls back to it, which
        // undoes the 4 'Bu komut' insert but not row 3.
        db::Savepoint scope(f.dm.Transaction);
        f.run(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (4, 'Bu komut')"));
        // A second insert with id 4 breaks the key and throws db::Error, which unwinds the scope.
        f.run(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (4, 'Aynı anahtar')"));  // fails
        QFAIL("the duplicate key was accepted");
    } catch (const db::Error&) {
    }
    {
        db::Savepoint scope(f.dm.Transaction);  // a command that ends well keeps its work
        f.run(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (5, 'Sonraki')"));
    }
    f.dm.Transaction.commitRetaining();
    // Rows 3 and 5 are stored and row 4 is gone; the inner select orders the ids so the list reads
    // "3,5".
    QCOMPARE(f.committed(QStringLiteral("select list(ID) from (select ID from SALON_TANIM where ID > 2 order by ID)")).toString(),
             QStringLiteral("3,5"));
    {
        db::Savepoint scope(f.dm.Transaction);  // a commit inside the command ends the scope quietly
        f.run(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (6, 'İçinde')"));
        f.dm.Transaction.commitRetaining();
    }
    // Row 6 was committed inside the scope, and ending the scope afterwards did not undo it.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SALON_TANIM where ID = 6")).toInt(), 1);
}

void TstBooking::transactionLeftThroughErrorRollsBack()
{
    Fixture f;
    try {
        // A db::Transaction left through an exception rolls back what it holds.
        db::Transaction tr(f.dm.Database);
        f.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (9, 'Yarım')"), tr);
        // ValidationError is caught as err::Failure, so an error of that kind also rolls the
        // transaction back.
        throw err::ValidationError(QStringLiteral("vazgeçildi"));
    } catch (const err::Failure&) {
    }
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SALON_TANIM where ID = 9")).toInt(), 0);
    {
        db::Transaction tr(f.dm.Database);
        f.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (9, 'Tamam')"), tr);
    }  // an orderly end commits
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SALON_TANIM where ID = 9")).toInt(), 1);
    {
        db::Transaction tr(f.dm.Database);
        f.dm.Database.executeImmediate(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (10, 'Kapanış')"), tr);
        // The connection closes while the transaction still holds row 10. After reopening, the row
        // is absent.
        f.dm.Database.close();  // closing the connection stores nothing of what is pending
    }
    f.dm.Database.open();
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SALON_TANIM where ID = 10")).toInt(), 0);
}

void TstBooking::boardModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QVariant>("hall");
    QTest::addColumn<QList<int>>("ids");
    const QDate before = kDay.addDays(-1), after = kDay.addDays(1);
    // The bookings are 1 in hall 1 on kDay, 2 in hall 2 on kDay, 3 in hall 1 the next day and 4 in
    // hall 1 thirty days later. All modes list every one of them.
    QTest::newRow("all") << int(ListeMode::All) << QDate() << QDate() << QVariant() << QList<int>{1, 2, 3, 4};
    // Both bounds are included: kDay to the next day gives 1, 2 and 3, while 4, thirty days on,
    // falls outside.
    QTest::newRow("range, bounds included") << int(ListeMode::DateRange) << kDay << after << QVariant() << QList<int>{1, 2, 3};
    QTest::newRow("one day") << int(ListeMode::DateRange) << kDay << kDay << QVariant() << QList<int>{1, 2};
    // Hall 2 across the three days gives only booking 2.
    QTest::newRow("hall") << int(ListeMode::HallRange) << before << after << QVariant(2) << QList<int>{2};
    // A range with no start date is refused, so no ids are expected.
    QTest::newRow("range without dates") << int(ListeMode::DateRange) << QDate() << kDay << QVariant() << QList<int>{};
    // A text hall value is bound as a parameter rather than pasted into the query, so it matches
    // nothing or is refused; either way no ids.
    QTest::newRow("hall, text key is bound") << int(ListeMode::HallRange) << before << after
                                             << QVariant(QStringLiteral("1) or (1=1")) << QList<int>{};
}

void TstBooking::boardModes()
{
    QFETCH(int, mode);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QVariant, hall);
    QFETCH(QList<int>, ids);
    Fixture f;
    f.saved(1, 1, t(12), t(14));
    f.saved(2, 2, t(12), t(14));
    f.saved(3, 1, t(12), t(14), 0, 0, kDay.addDays(1));
    f.saved(4, 1, t(12), t(14), 0, 0, kDay.addDays(30));
    try {
        // Liste_Sorgula throws err::Failure for a refused query; the catch only accepts this for
        // cases that expect no ids.
        booking::Liste_Sorgula(f.dm, ListeMode(mode), from, to, hall);
    } catch (const err::Failure& e) {
        // Refused: a range without dates, or a hall value that is no key (bound, never run as SQL).
        QVERIFY(ids.isEmpty());
        // The message is compared only for the missing-date case; the text-hall case checks the
        // refusal alone.
        if (!from.isValid())
            QCOMPARE(e.message(), QStringLiteral("Geçerli bir tarih giriniz (GG.AA.YYYY)."));
        return;
    }
    QList<int> got;
    Dataset& list = f.dm.Tbl_Rezervasyon_Liste;
    for (list.first(); !list.eof(); list.next())
        got << list.field(QStringLiteral("ID")).toInt();
    // The list's order is not part of what is checked, so the ids are sorted before the
    // comparison.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, ids);
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TstBooking)
#include "tst_booking.moc"
