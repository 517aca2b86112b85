// The reservation editor driven headless on a real company database with scripted answers.
#include "Booking.h"
#include "Frm_Rezervasyon.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

// Drives the reservation editor window headless against a real company database, feeding scripted
// answers to its message boxes and checking both what the window shows and what is finally
// committed. Each test builds its own Fixture, which seeds hall catalogues and moves the
// reservation id generator, then opens a TFrm_Rezervasyon in one of the RezMod modes. The test
// edits the row through the shared dataset or by typing into header editors, then calls a command
// such as Kaydet, Vazgec, onayla or Saat_Kontrol. Results are read back through a separate read
// transaction, so a value only counts once it is committed. The metatype declaration lets RezMod
// travel through QTest data columns.
Q_DECLARE_METATYPE(RezMod)

namespace {

// The one booking day used for every reservation the fixture fills; the next-day tests offset from
// it with addDays.
const QDate kDay(2027, 6, 12);

// Per-test setup owning a fresh company database, the message recorder and a report module; dm is
// a reference into c, valid because c is declared and built first.
struct Fixture {
    testdb::Company c;
    // Records each message box the code under test shows and hands out queued yes/no answers from
    // answers, in order.
    ScriptedMessages messages;
    // Declared before any window a test opens, so it outlives them: each test's window is a local
    // declared after its Fixture and destroyed first.
    TFrm_DataModule_Rapor rapor;
    TFrm_DataModule& dm = c.dm;

    Fixture()
    {
        // The tests rely on the second name, Bahçe, being hall id 2: headerChangeRunsCheck selects
        // it by text and expects SALON_ID 2.
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal"), QStringLiteral("Bahçe")});
        // Moves the id generator past the small ids the tests insert by hand (1 to 7), so rows the
        // editor creates cannot collide with them; later queries find the new row as the one whose
        // id is not 1.
        run(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"));
        // commitRetaining keeps the transaction open for the datasets while making the seed
        // visible to the read transaction behind committed().
        dm.Transaction.commitRetaining();
    }

    // Runs a statement in the main transaction; nothing it does is visible to committed() until a
    // commit follows.
    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // A saved booking, committed.
    void saved(int id, QVariant hall, QVariant start, QVariant end, int onay = 0, int sil = 0, QVariant no = {})
    {
        // onay and sil default to 0, the pending and not-retired state the clash tests vary; no
        // gives the reservation number and stays empty when not passed.
        testdb::saveBooking(dm, id, kDay, hall, start, end, onay, sil, no);
    }

    // Reads through TR_SORGU rather than the editing transaction, so the tests see what was
    // committed and never the editor's pending changes.
    QVariant committed(const QString& sql) { return testdb::value(dm.Database, dm.TR_SORGU, sql); }

    std::unique_ptr<TFrm_Rezervasyon> open(RezMod mode)
    {
        // Returns null when prepare refuses the mode, as for a board reservation deleted since the
        // board loaded; callers check the pointer where that matters.
        auto w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        if (!w->prepare(mode))
            return nullptr;
        return w;
    }

    // Fills what the save demands on the edited row.
    void complete(QVariant hall = 1, QVariant start = QTime(18, 0), QVariant end = QTime(23, 0))
    {
        // Defaults book hall 1 from 18:00 to 23:00 on the fixture day; passing an invalid QVariant
        // leaves that field empty, which the clash tests use to skip the check.
        testdb::fillBooking(dm, kDay, hall, start, end);
    }
};

// The first line of each message shown: a clash message names the booking on its second.
QStringList firstLines(const ScriptedMessages& messages)
{
    QStringList out;
    for (const QString& text : messages.texts())
        out << text.section(QLatin1Char('\n'), 0, 0);
    return out;
}

}  // namespace

// Each slot builds its own Fixture, so tests share no database state; every data-driven slot pairs
// with a _data slot that declares its columns and rows.
class TstRezervasyon : public QObject {
    Q_OBJECT
private slots:
    void phonesTakeOnePattern_data();
    void phonesTakeOnePattern();
    void newReservationCancelledLeavesNothing();
    void newReservationSaveWritesIssuedNumbers();
    void takenNumberReplacedOnce();
    void typedNumberOfAnotherReservation_data();
    void typedNumberOfAnotherReservation();
    void tooLongTextNamesItsField_data();
    void tooLongTextNamesItsField();
    void validations_data();
    void validations();
    void clashes_data();
    void clashes();
    void savedReservationDoesNotClashWithItself();
    void confirmingClashBlocksSave();
    void cancelledBookingIsSavedBesideALiveOne();
    void endBeforeStartIsNextDay_data();
    void endBeforeStartIsNextDay();
    void statusCommands();
    void headerChangeRunsCheck();
    void directoryEntrySurvivesCancel();
    void vanishedBoardReservationRefusesToOpen();
    void windowSystemCloseIsCancel();
    void vazgecAsksOnlyWithChanges_data();
    void vazgecAsksOnlyWithChanges();
    void clashMessageNamesTheBooking_data();
    void clashMessageNamesTheBooking();
    void changeSavedElsewhereMeanwhile_data();
    void changeSavedElsewhereMeanwhile();
    void layoutHasPartsRowsAndPages();
};

// A new reservation proposes 000001 for both numbers from the TANIMLAR counters, which start at
// 000000; cancelling must not consume them, so a second open proposes the same numbers again and
// nothing is shown.
void TstRezervasyon::newReservationCancelledLeavesNothing()
{
    Fixture f;
    auto w = f.open(RezMod::Add);
    // The editor works on the data module's own dataset, so the test inspects and sets its fields
    // directly.
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.state(), Dataset::State::Edit);
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000001"));
    QCOMPARE(r.field(QStringLiteral("SOZLESME_NO")).toString(), QStringLiteral("000001"));
    QCOMPARE(r.field(QStringLiteral("ISLEM_TARIHI")).toDate(), QDate::currentDate());
    QCOMPARE(r.field(QStringLiteral("SOZLESME_TARIHI")).toDate(), QDate::currentDate());
    QCOMPARE(w->statusText()->text(), QStringLiteral("Ön Rezervasyon (Onay Bekliyor)"));  // the database's default
    w->Vazgec();
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!r.isOpen());
    // Cancelling closes the reservation dataset but must leave the lookup tables the main window
    // uses open.
    QVERIFY(f.dm.Tbl_Salon_Tanim.isOpen() && f.dm.Tbl_Tanimlar.isOpen());  // the main window keeps these
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    // Reopening proves the cancelled add did not advance the counter.
    auto again = f.open(RezMod::Add);
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000001"));
    QCOMPARE(r.field(QStringLiteral("SOZLESME_NO")).toString(), QStringLiteral("000001"));
    QVERIFY(f.messages.shown.isEmpty());
}

// The proposal is 000001 but the user types 000777 over it: the saved row carries the typed
// number, while the TANIMLAR counters advance only to the issued 000001, so the next new
// reservation proposes 000002.
void TstRezervasyon::newReservationSaveWritesIssuedNumbers()
{
    Fixture f;
    auto w = f.open(RezMod::Add);
    f.complete();
    Dataset& r = f.dm.Tbl_Rezervasyon;
    r.setField(QStringLiteral("REZERVASYON_NO"), QStringLiteral("000777"));  // typed over the proposal
    w->Kaydet();
    // QVERIFY2 prints every message shown, joined by '|', when the list is not empty.
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from REZERVASYON")).toString(), QStringLiteral("000777"));
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("000001"));
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME_NO from TANIMLAR")).toString(), QStringLiteral("000001"));
    QCOMPARE(f.committed(QStringLiteral("select SIL from REZERVASYON")).toInt(), 0);
    auto next = f.open(RezMod::Add);
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000002"));
}

// With the counters at 000005 the editor proposes 000006; a second workstation then takes 000006
// and advances the counters, and the save must move both numbers to 000007 exactly once,
// announcing each change in an information message.
void TstRezervasyon::takenNumberReplacedOnce()
{
    Fixture f;
    f.run(QStringLiteral("update TANIMLAR set REZERVASYON_NO = '000005', SOZLESME_NO = '000005'"));
    f.dm.Transaction.commitRetaining();
    auto w = f.open(RezMod::Add);
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000006"));
    {
        // Meanwhile another workstation saves number 000006 and writes it back.
        TFrm_DataModule other;
        other.setLogin(testdb::login());
        other.Database.setDatabase(f.dm.Database.database());
        other.Database.open();
        other.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO) values (1, '000006', '000006')"),
                                        other.Transaction);
        other.Database.executeImmediate(QStringLiteral("update TANIMLAR set REZERVASYON_NO = '000006', SOZLESME_NO = '000006'"),
                                        other.TR_TANIM);
        other.Transaction.commit();
        other.TR_TANIM.commit();
    }
    // The number check runs at save time, not at open: the proposal stays 000006 until Kaydet
    // replaces it.
    f.complete();
    w->Kaydet();
    QCOMPARE(f.messages.texts(), (QStringList{"Rezervasyon numarası 000007 olarak değiştirildi.",
                                              "Sözleşme numarası 000007 olarak değiştirildi."}));
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(w->result(), int(QDialog::Accepted));
    // Exactly one row carries 000007 in both columns, so neither number was replaced twice.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where REZERVASYON_NO = '000007' and SOZLESME_NO = '000007'")).toInt(), 1);
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("000007"));
}

// A text longer than its column cannot be typed, but a paste or another program can put one into
// the row: the save is refused with the field's caption as the window shows it.
void TstRezervasyon::tooLongTextNamesItsField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("message");
    // Two lengths for AD_UNVAN, 160 and 700 characters, cover the two routes the row names
    // describe; both must lead with the same sentence naming the caption and its limit of 150.
    QTest::newRow("refused by the engine") << "AD_UNVAN" << 160 << "Ad/Ünvan en fazla 150 karakter olabilir.";
    QTest::newRow("too long even to reach the engine") << "AD_UNVAN" << 700 << "Ad/Ünvan en fazla 150 karakter olabilir.";
    QTest::newRow("a row named apart from its field") << "EK_ILGILI" << 151 << "Diğer İlgli en fazla 150 karakter olabilir.";
    QTest::newRow("a longer column") << "ADRES" << 251 << "Adres en fazla 250 karakter olabilir.";
}

void TstRezervasyon::tooLongTextNamesItsField()
{
    QFETCH(QString, field);
    QFETCH(int, length);
    QFETCH(QString, message);
    Fixture f;
    auto w = f.open(RezMod::Add);
    f.complete();
    // Setting the dataset field directly fills it with length copies of one non-ASCII character,
    // past the limit the editor would enforce on typing.
    f.dm.Tbl_Rezervasyon.setField(field, QString(length, u'ş'));
    w->Kaydet();
    // The sentence leads; a row the engine refused also says the typed values are still there.
    QCOMPARE(f.messages.shown.size(), 1);
    // startsWith rather than equality, since a row the engine refused carries more text after the
    // sentence.
    QVERIFY2(f.messages.texts().first().startsWith(message), qPrintable(f.messages.texts().first()));
    QVERIFY(!f.messages.shown[0].details.isEmpty());  // the engine's own words stay behind the sentence
    // Not Accepted: the refused save leaves the window undecided, and nothing reaches the table.
    QVERIFY(w->result() != int(QDialog::Accepted));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
}

void TstRezervasyon::typedNumberOfAnotherReservation_data()
{
    QTest::addColumn<RezMod>("mode");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refused");  // empty: saved
    // The two refusals differ only in the number they name, so the expected text also proves the
    // check looks at the column that was typed into.
    const QString rez = QStringLiteral("Bu rezervasyon numarası başka bir rezervasyonda kullanılıyor.");
    const QString soz = QStringLiteral("Bu sözleşme numarası başka bir rezervasyonda kullanılıyor.");
    QTest::newRow("new, reservation number taken") << RezMod::Add << "vg_rezervasyon_no" << "000050" << rez;
    QTest::newRow("new, contract number taken") << RezMod::Add << "vg_sozlesme_no" << "000050" << soz;
    QTest::newRow("new, a free number") << RezMod::Add << "vg_rezervasyon_no" << "000051" << "";
    QTest::newRow("changed, reservation number taken") << RezMod::BoardCurrent << "vg_rezervasyon_no" << "000050" << rez;
    QTest::newRow("changed, contract number taken") << RezMod::BoardCurrent << "vg_sozlesme_no" << "000050" << soz;
    // 000070 belongs to a retired reservation (SIL = 1), and the check still refuses it: a retired
    // row keeps its number taken.
    QTest::newRow("changed, taken by a retired one") << RezMod::BoardCurrent << "vg_rezervasyon_no" << "000070" << rez;
    QTest::newRow("changed, a free number") << RezMod::BoardCurrent << "vg_sozlesme_no" << "000051" << "";
}

// Saved: reservation 1 numbered 000050, 2 (the board's current) 000060, 3 (retired) 000070.
void TstRezervasyon::typedNumberOfAnotherReservation()
{
    QFETCH(RezMod, mode);
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QString, refused);
    Fixture f;
    f.saved(1, 1, QTime(10, 0), QTime(11, 0), 0, 0, QStringLiteral("000050"));
    f.saved(2, 2, QTime(10, 0), QTime(11, 0), 0, 0, QStringLiteral("000060"));
    f.saved(3, 2, QTime(14, 0), QTime(15, 0), 0, 1, QStringLiteral("000070"));
    // BoardCurrent edits the board list's current row, so the list must be open and positioned on
    // ID 2 before opening.
    f.dm.Tbl_Rezervasyon_Liste.open();
    QVERIFY(f.dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 2));
    auto w = f.open(mode);
    QVERIFY(w);
    w->show();
    if (mode == RezMod::Add)
        f.complete();
    // reload refreshes the header editors from the row, after complete() changed fields behind
    // them.
    w->header()->reload();
    auto* box = qobject_cast<QLineEdit*>(w->header()->editor(row));
    box->setFocus();
    box->selectAll();
    // Typing over the selected text replaces it, and Return writes the editor's text into the
    // dataset field, which the comparison below checks.
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    // Only the two number rows appear in the data, so each maps to its column by hand.
    const QString column = row == QLatin1String("vg_rezervasyon_no") ? QStringLiteral("REZERVASYON_NO") : QStringLiteral("SOZLESME_NO");
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(column).toString(), typed);
    w->Kaydet();
    // Counts rows holding the typed value in that column: 1 in both branches, the other
    // reservation when refused, the newly saved row when the number was free.
    const QString carrying = QStringLiteral("select count(*) from REZERVASYON where %1 = '%2'").arg(column, typed);
    if (refused.isEmpty()) {
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(f.committed(carrying).toInt(), 1);
        return;
    }
    QCOMPARE(f.messages.texts(), QStringList{refused});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
    // Focus returns to the offending editor, which keeps its typed text for the user to change.
    QCOMPARE(w->focusWidget(), box);
    QVERIFY(!w->isHidden());
    QCOMPARE(box->text(), typed);  // left as typed, to be changed
    QCOMPARE(f.committed(carrying).toInt(), 1);  // nothing committed: the typed value waits in the editor
    // Still the three seeded rows: neither a new row nor a change was committed.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 3);
}

void TstRezervasyon::validations_data()
{
    QTest::addColumn<QStringList>("cleared");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("row");
    // Each row clears its own field and one checked later, so the message proves the check order:
    // number before hall, date before type, type before slot, slot before hall.
    QTest::newRow("number") << QStringList{"REZERVASYON_NO", "SALON_ID"} << "Rezervasyon No Giriniz." << "vg_rezervasyon_no";
    QTest::newRow("date") << QStringList{"REZERVASYON_TARIHI", "BANKET_ID"} << "Rezervasyon Tarihi Giriniz." << "vg_rezervasyon_tarihi";
    QTest::newRow("type") << QStringList{"BANKET_ID", "ZAMAN_ID"} << "Rezervasyon Türü Seçiniz." << "vg_banket";
    QTest::newRow("slot") << QStringList{"ZAMAN_ID", "SALON_ID"} << "Bir Zaman Seçiniz." << "vg_zaman";
    QTest::newRow("hall") << QStringList{"SALON_ID"} << "Bir Solun Seçiniz." << "vg_salon";
}

void TstRezervasyon::validations()
{
    QFETCH(QStringList, cleared);
    QFETCH(QString, message);
    QFETCH(QString, row);
    Fixture f;
    auto w = f.open(RezMod::Add);
    w->show();
    f.complete();
    for (const QString& field : cleared)
        f.dm.Tbl_Rezervasyon.setField(field, QVariant());
    w->Kaydet();
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].text, message);
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    // Focus moves to the editor of the first missing field, in the same order.
    QCOMPARE(w->focusWidget(), w->header()->editor(row));
    QVERIFY(!w->isHidden());  // the window stays open
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    // The TANIMLAR counter stays at 000000: a refused save issues no number.
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("000000"));
}

void TstRezervasyon::clashes_data()
{
    QTest::addColumn<QVariant>("oldStart");
    QTest::addColumn<QVariant>("oldEnd");
    QTest::addColumn<int>("oldOnay");
    QTest::addColumn<int>("oldSil");
    QTest::addColumn<int>("oldHall");
    QTest::addColumn<QVariant>("newStart");
    QTest::addColumn<QVariant>("newEnd");
    QTest::addColumn<QVariant>("newHall");
    QTest::addColumn<bool>("clash");
    auto t = [](int h, int m = 0) { return QVariant(QTime(h, m)); };
    // Times compare inclusively: an old booking ending at 16:00 clashes with a new one starting at
    // 16:00, while 14:01 after a 14:00 end stays apart.
    QTest::newRow("end meets start") << t(12) << t(16) << 0 << 0 << 1 << t(16) << t(20) << QVariant(1) << true;
    QTest::newRow("new covers old") << t(12) << t(14) << 0 << 0 << 1 << t(10) << t(22) << QVariant(1) << true;
    // A confirmed booking (onay 1) clashes like a pending one; only onay 2, cancelled, or SIL = 1,
    // retired, takes a booking out of the check.
    QTest::newRow("new inside old") << t(12) << t(14) << 1 << 0 << 1 << t(13) << t(13, 30) << QVariant(1) << true;
    QTest::newRow("apart") << t(12) << t(14) << 0 << 0 << 1 << t(14, 1) << t(18) << QVariant(1) << false;
    QTest::newRow("cancelled never clashes") << t(12) << t(16) << 2 << 0 << 1 << t(13) << t(15) << QVariant(1) << false;
    QTest::newRow("retired never clashes") << t(12) << t(16) << 1 << 1 << 1 << t(13) << t(15) << QVariant(1) << false;
    QTest::newRow("other hall") << t(12) << t(16) << 0 << 0 << 2 << t(13) << t(15) << QVariant(1) << false;
    // With no hall chosen there is nothing to check, even though the times overlap the booking in
    // hall 2.
    QTest::newRow("no hall chosen: no check") << t(12) << t(16) << 0 << 0 << 2 << t(13) << t(15) << QVariant() << false;
    // A missing start and end on either side leaves no span to overlap, so no clash is reported.
    QTest::newRow("old without times") << QVariant() << QVariant() << 0 << 0 << 1 << t(13) << t(15) << QVariant(1) << false;
    QTest::newRow("new without times") << t(12) << t(16) << 0 << 0 << 1 << QVariant() << QVariant() << QVariant(1) << false;
}

void TstRezervasyon::clashes()
{
    QFETCH(QVariant, oldStart);
    QFETCH(QVariant, oldEnd);
    QFETCH(int, oldOnay);
    QFETCH(int, oldSil);
    QFETCH(int, oldHall);
    QFETCH(QVariant, newStart);
    QFETCH(QVariant, newEnd);
    QFETCH(QVariant, newHall);
    QFETCH(bool, clash);
    Fixture f;
    f.saved(1, oldHall, oldStart, oldEnd, oldOnay, oldSil);
    auto w = f.open(RezMod::Add);
    w->show();
    f.complete(newHall, newStart, newEnd);
    // Saat_Kontrol is the clash check alone, called directly without saving.
    w->Saat_Kontrol();
    // Only first lines are compared; the second line names the clashing booking and is covered by
    // clashMessageNamesTheBooking.
    QCOMPARE(firstLines(f.messages), clash ? QStringList{"Aynı Saatte Rezervasyon Var !"} : QStringList{});
    if (clash) {
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
        QCOMPARE(w->focusWidget(), w->header()->editor(QStringLiteral("vg_zaman")));
    }
    // The check posts the edited row, so the dataset is back in Browse whether or not it clashed.
    QCOMPARE(f.dm.Tbl_Rezervasyon.state(), Dataset::State::Browse);  // the check stored the row
}

// A confirmed booking re-saved with its own unchanged times must not clash with its stored row;
// editing a saved row also issues no number, leaving the counter at 000000.
void TstRezervasyon::savedReservationDoesNotClashWithItself()
{
    Fixture f;
    f.saved(1, 1, QTime(12, 0), QTime(16, 0), 1);
    // Prepared mode opens whichever reservation the data module is positioned on, so positioning
    // must come first.
    QVERIFY(f.dm.positionRezervasyon(1));
    auto w = f.open(RezMod::Prepared);
    f.dm.Tbl_Rezervasyon.edit();
    f.dm.Tbl_Rezervasyon.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Yeni Ad"));
    w->Kaydet();
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.committed(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 1")).toString(), QStringLiteral("Yeni Ad"));
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("000000"));
}

// Confirming a new 15:00–18:00 booking that overlaps 12:00–16:00 in hall 1 warns but still sets
// the status; the save warns again and commits nothing, until the start moves to 17:00, past
// 16:00, and the save succeeds without a third message.
void TstRezervasyon::confirmingClashBlocksSave()
{
    Fixture f;
    f.saved(1, 1, QTime(12, 0), QTime(16, 0));
    auto w = f.open(RezMod::Add);
    f.complete(1, QTime(15, 0), QTime(18, 0));
    w->onayla();
    QCOMPARE(firstLines(f.messages), QStringList{"Aynı Saatte Rezervasyon Var !"});
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_ONAY")).toInt(), 1);  // the status stays
    QCOMPARE(w->statusText()->text(), QStringLiteral("Kesin Rezervasyon (Onaylandı)"));
    w->Kaydet();
    QCOMPARE(f.messages.shown.size(), 2);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 1);
    // The check posted the row, so it must go back into Edit before the start is changed.
    f.dm.Tbl_Rezervasyon.edit();
    f.dm.Tbl_Rezervasyon.setField(QStringLiteral("BASLAMA_SAATI"), QTime(17, 0));
    w->Kaydet();
    QCOMPARE(f.messages.shown.size(), 2);
    // The new row is the only one whose id is not 1, and it keeps the confirmed status set before
    // the clash.
    QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_ONAY from REZERVASYON where ID <> 1")).toInt(), 1);
}

// A cancelled booking whose slot was booked again: a note typed on it is saved, and confirming it
// again is refused with the clash message, leaving it cancelled and still savable.
void TstRezervasyon::cancelledBookingIsSavedBesideALiveOne()
{
    Fixture f;
    // Booking 1 is cancelled (onay 2) over 18:00–23:00 and booking 2, confirmed, sits inside that
    // slot; only the cancellation keeps them from clashing.
    f.saved(1, 1, QTime(18, 0), QTime(23, 0), 2);
    f.saved(2, 1, QTime(19, 0), QTime(22, 0), 1);
    QVERIFY(f.dm.positionRezervasyon(1));
    auto w = f.open(RezMod::Prepared);
    w->show();
    QCOMPARE(w->statusText()->text(), QStringLiteral("Rezervasyon İptal Edildi"));
    w->notes()->setFocus();
    // The note is typed through the notes widget rather than set on the dataset, so the
    // widget-to-field path is what gets saved.
    typeText(w->notes(), QStringLiteral("Kapora iade edildi"));
    w->Kaydet();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(f.committed(QStringLiteral("select NOTLAR from REZERVASYON where ID = 1")).toString(), QStringLiteral("Kapora iade edildi"));

    QVERIFY(f.dm.positionRezervasyon(1));
    auto again = f.open(RezMod::Prepared);
    // Confirming would bring booking 1 back into the slot booking 2 holds, so it is refused and
    // the status text stays cancelled.
    again->onayla();
    QCOMPARE(firstLines(f.messages), QStringList{"Aynı Saatte Rezervasyon Var !"});
    QCOMPARE(again->statusText()->text(), QStringLiteral("Rezervasyon İptal Edildi"));
    again->Kaydet();
    // The save adds no message: the still-cancelled row takes no part in the clash check.
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(again->result(), int(QDialog::Accepted));
    // list() joins the statuses in id order: booking 1 still 2, booking 2 still 1.
    QCOMPARE(f.committed(QStringLiteral("select list(REZERVASYON_ONAY, ',') from (select REZERVASYON_ONAY from REZERVASYON order by ID)")).toString(),
             QStringLiteral("2,1"));
}

// A time typed so the end falls before the start: the end row says the next day, and the next
// day's early booking clashes.
void TstRezervasyon::endBeforeStartIsNextDay_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("nextDay");
    // Against the fixture's 18:00–23:00, an end of 01:00 or a start of 23:30 puts the end before
    // the start, so the booking runs into the next day; an end of 23:30 or a start of 10:00 keep
    // it within one day.
    QTest::newRow("end 01:00 after an 18:00 start") << "vg_bitis_saat" << "0100" << true;
    QTest::newRow("end 23:30") << "vg_bitis_saat" << "2330" << false;
    QTest::newRow("start 23:30 after a 23:00 end") << "vg_basalama_saat" << "2330" << true;
    QTest::newRow("start 10:00") << "vg_basalama_saat" << "1000" << false;
}

void TstRezervasyon::endBeforeStartIsNextDay()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(bool, nextDay);
    Fixture f;
    // The next day's confirmed 00:30–02:00 booking in hall 1 clashes only with a booking that runs
    // past midnight.
    testdb::saveBooking(f.dm, 1, kDay.addDays(1), 1, QTime(0, 30), QTime(2, 0), 1);
    auto w = f.open(RezMod::Add);
    w->show();
    f.complete(1, QTime(18, 0), QTime(23, 0));
    f.dm.Tbl_Rezervasyon.post();
    // The caption is checked on the stored 18:00–23:00 row before any typing, so the next-day
    // suffix below can only come from the typed value.
    QCOMPARE(w->header()->captionLabel(QStringLiteral("vg_bitis_saat"))->text(), QStringLiteral("Bitiş Saati (*)"));
    auto* e = qobject_cast<QLineEdit*>(w->header()->editor(row));
    e->setFocus();
    e->selectAll();
    // Four digits are hours then minutes, so 0100 stands for 01:00.
    typeText(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    const QString caption = nextDay ? QStringLiteral("Bitiş Saati (*) (ertesi gün)") : QStringLiteral("Bitiş Saati (*)");
    QLabel* label = w->header()->captionLabel(QStringLiteral("vg_bitis_saat"));
    QCOMPARE(label->text(), caption);
    QCoreApplication::processEvents();
    // processEvents lets the layout resize the label after its text grew; the label must be wide
    // enough to show the longer caption whole.
    QVERIFY(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(caption));  // shown whole
    // The editor's accessible name follows the caption, next-day note included.
    QCOMPARE(w->header()->editor(QStringLiteral("vg_bitis_saat"))->accessibleName(), caption);
    QCOMPARE(firstLines(f.messages), nextDay ? QStringList{"Aynı Saatte Rezervasyon Var !"} : QStringList{});
}

// The status commands only change REZERVASYON_ONAY and the status text on the pending row: onayla
// sets 1, onayBekliyor sets 0, iptalEt shows the cancelled text; none commits and, with no other
// booking, none shows a message.
void TstRezervasyon::statusCommands()
{
    Fixture f;
    auto w = f.open(RezMod::Add);
    f.complete();
    w->onayla();
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_ONAY")).toInt(), 1);
    w->onayBekliyor();
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_ONAY")).toInt(), 0);
    QCOMPARE(w->statusText()->text(), QStringLiteral("Ön Rezervasyon (Onay Bekliyor)"));
    w->iptalEt();
    QCOMPARE(w->statusText()->text(), QStringLiteral("Rezervasyon İptal Edildi"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);  // pending until saved
    QVERIFY(f.messages.shown.isEmpty());
}

// Booking 1 sits in hall 2 at 12:00–16:00 and the new one in hall 1 at 13:00–14:00, so nothing
// clashes until hall 2 is chosen in the combo box; that choice must run the check and store the
// row with SALON_ID 2.
void TstRezervasyon::headerChangeRunsCheck()
{
    Fixture f;
    f.saved(1, 2, QTime(12, 0), QTime(16, 0));
    auto w = f.open(RezMod::Add);
    w->show();
    f.complete(1, QTime(13, 0), QTime(14, 0));
    f.dm.Tbl_Rezervasyon.post();
    auto* hall = qobject_cast<QComboBox*>(w->header()->editor(QStringLiteral("vg_salon")));
    hall->setCurrentIndex(hall->findText(QStringLiteral("Bahçe")));
    // setCurrentIndex alone does not emit activated, so the test emits it as a user's choice
    // would.
    emit hall->activated(hall->currentIndex());
    QCOMPARE(firstLines(f.messages), QStringList{"Aynı Saatte Rezervasyon Var !"});
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("SALON_ID")).toInt(), 2);
    QCOMPARE(f.dm.Tbl_Rezervasyon.state(), Dataset::State::Browse);
}

// Copying to the directory commits on its own, apart from the reservation: two copies leave two
// directory rows with name and GSM but without the reservation's notes, and cancelling the
// reservation afterwards keeps both.
void TstRezervasyon::directoryEntrySurvivesCancel()
{
    Fixture f;
    auto w = f.open(RezMod::Add);
    Dataset& r = f.dm.Tbl_Rezervasyon;
    r.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Yılmaz Ailesi"));
    r.setField(QStringLiteral("GSM"), QStringLiteral("05320000000"));
    r.setField(QStringLiteral("NOTLAR"), QStringLiteral("rehbere gitmez"));
    w->rehbereAktar();
    w->rehbereAktar();
    QCOMPARE(f.messages.texts(), (QStringList{"Kiralayan Bilgileri Rehbere Aktarıldı .", "Kiralayan Bilgileri Rehbere Aktarıldı ."}));
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    // The directory dataset is closed again after each copy.
    QVERIFY(!f.dm.Tbl_Rehber.isOpen());
    w->Vazgec();
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TELEFON_REHBERI where AD_UNVANI = 'Yılmaz Ailesi' and GSM = '05320000000' and NOTLAR is null")).toInt(), 2);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
}

// BoardCurrent opens the board list's current reservation; when that row was deleted since the
// list loaded, prepare fails after one message and leaves the reservation dataset closed.
void TstRezervasyon::vanishedBoardReservationRefusesToOpen()
{
    Fixture f;
    f.saved(1, 1, QTime(12, 0), QTime(16, 0));
    // The list is opened before the delete, so its current row still names the vanished
    // reservation.
    f.dm.Tbl_Rezervasyon_Liste.open();
    f.run(QStringLiteral("delete from REZERVASYON"));
    f.dm.Transaction.commitRetaining();
    QVERIFY(!f.open(RezMod::BoardCurrent));
    QCOMPARE(f.messages.shown.size(), 1);
    QVERIFY(!f.dm.Tbl_Rezervasyon.isOpen());
}

// Closing through the window system must act as Vazgeç: the dialog is rejected and the filled new
// row rolled back.
void TstRezervasyon::windowSystemCloseIsCancel()
{
    Fixture f;
    auto w = f.open(RezMod::Add);
    w->show();
    f.complete();
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    // Reopening the dataset proves the row is gone from the table, not just from the closed
    // window.
    f.dm.Tbl_Rezervasyon.open();
    QCOMPARE(f.dm.Tbl_Rezervasyon.recordCount(), 0);  // rolled back, not just hidden
}

void TstRezervasyon::vazgecAsksOnlyWithChanges_data()
{
    QTest::addColumn<bool>("saved");   // a saved booking, or a new one
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    // Covers a saved and a new booking with no change, a typed header change and a status-only
    // change; only the two changes ask before giving up.
    for (bool saved : {true, false}) {
        const char* kind = saved ? "saved " : "new ";
        QTest::addRow("%snothing", kind) << saved << QString() << false;
        QTest::addRow("%saddress typed", kind) << saved << QStringLiteral("address") << true;
        QTest::addRow("%sconfirmed", kind) << saved << QStringLiteral("status") << true;
    }
}

// "&Vazgeç" throws away only what the user confirms to throw away: with nothing changed it
// closes at once; with a change it asks, "Hayır" keeps everything on screen and pending, "Evet"
// gives up and commits nothing.
void TstRezervasyon::vazgecAsksOnlyWithChanges()
{
    QFETCH(bool, saved);
    QFETCH(QString, change);
    QFETCH(bool, asks);
    Fixture f;
    if (saved) {
        f.saved(1, 1, QTime(12, 0), QTime(16, 0));
        QVERIFY(f.dm.positionRezervasyon(1));
    }
    auto w = f.open(saved ? RezMod::Prepared : RezMod::Add);
    QVERIFY(w);
    w->show();
    if (change == QLatin1String("address")) {
        auto* address = qobject_cast<QLineEdit*>(w->header()->editor(QStringLiteral("vg_adres")));
        QVERIFY(address);
        address->setFocus();
        QTest::keyClicks(address, QStringLiteral("Cankaya"));
        QTest::keyClick(address, Qt::Key_Return);
    } else if (change == QLatin1String("status")) {
        w->onayla();
    }
    // Found by accessible name, so the test clicks the same button a user would instead of calling
    // Vazgec directly.
    QPushButton* cancel = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->accessibleName() == QStringLiteral("Vazgeç"))
            cancel = b;
    QVERIFY(cancel);
    const QString question = QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?");
    if (asks) {
        // The first queued answer, false, declines the question: the window stays open and
        // undecided, with the typed value still in both editor and row.
        f.messages.answers << false;
        cancel->click();
        QCOMPARE(f.messages.texts(), QStringList{question});
        QVERIFY(w->isVisible());
        QVERIFY(!w->isDecided());
        if (change == QLatin1String("address")) {
            QCOMPARE(w->header()->rowText(QStringLiteral("vg_adres")), QStringLiteral("Cankaya"));
            QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("ADRES")).toString(), QStringLiteral("Cankaya"));
        }
        // Queued before the second click, whose question this answer accepts, giving up the
        // changes.
        f.messages.answers << true;
    }
    cancel->click();
    QCOMPARE(f.messages.texts().size(), asks ? 2 : 0);
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
    // A saved booking remains, and the next query shows neither the address nor the confirmation
    // reached any row.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), saved ? 1 : 0);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ADRES is not null or REZERVASYON_ONAY <> 0")).toInt(), 0);
}

void TstRezervasyon::clashMessageNamesTheBooking_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("hall chosen") << "hall";
    QTest::newRow("Kaydet") << "save";
    QTest::newRow("Rezervasyon Onaylandı") << "confirm";
}

// Whichever command finds the clash, the message's second line names the booking in the way.
void TstRezervasyon::clashMessageNamesTheBooking()
{
    QFETCH(QString, command);
    Fixture f;
    // Booking 1 is confirmed in hall 2 at 19:00–23:30 and numbered 000012; the new one is
    // 20:00–22:00 with no hall, so only choosing hall 2 makes it clash.
    f.saved(1, 2, QTime(19, 0), QTime(23, 30), 1, 0, QStringLiteral("000012"));
    f.run(QStringLiteral("update REZERVASYON set AD_UNVAN = 'Arslan Ailesi' where ID = 1"));
    f.dm.Transaction.commitRetaining();
    auto w = f.open(RezMod::Add);
    w->show();
    f.complete(QVariant(), QTime(20, 0), QTime(22, 0));
    w->Saat_Kontrol();  // no hall yet: nothing to check, nothing said
    QVERIFY(f.messages.shown.isEmpty());
    if (command == QLatin1String("hall")) {
        auto* hall = qobject_cast<QComboBox*>(w->header()->editor(QStringLiteral("vg_salon")));
        hall->setCurrentIndex(hall->findText(QStringLiteral("Bahçe")));
        emit hall->activated(hall->currentIndex());
    } else {
        f.dm.Tbl_Rezervasyon.edit();
        f.dm.Tbl_Rezervasyon.setField(QStringLiteral("SALON_ID"), 2);
        f.dm.Tbl_Rezervasyon.post();
        if (command == QLatin1String("save"))
            w->Kaydet();
        else
            w->onayla();
    }
    // The second line gives number, hall name, the booking's day and time span, then its name,
    // joined by en dashes; whichever command ran, this is the only message shown.
    const QString expected = QStringLiteral("Aynı Saatte Rezervasyon Var !\n000012 \u2013 Bahçe \u2013 12.06.2027 19:00\u201323:30 \u2013 Arslan Ailesi");
    QCOMPARE(f.messages.texts(), QStringList{expected});
    QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Uyarı"));
}

void TstRezervasyon::changeSavedElsewhereMeanwhile_data()
{
    QTest::addColumn<QString>("name");  // typed into "Ad/Ünvan" here; empty: left alone
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("savedName");
    QTest::addColumn<bool>("clashFirst");  // the first save is refused by a clash, the end time then typed earlier
    const QString ours = QStringLiteral("Koç Ailesi"), theirs = QStringLiteral("Arslan-Koç Ailesi");
    // answers queues the replies to the overwrite question, empty when none may be asked;
    // savedName is what AD_UNVAN must hold once saved.
    QTest::newRow("same field, Evet: ours stored") << ours << QList<bool>{true} << ours << false;
    QTest::newRow("same field, Hayır: theirs kept") << ours << QList<bool>{false} << theirs << false;
    QTest::newRow("same field, Evet, saved after a clash: asked once") << ours << QList<bool>{true} << ours << true;
    // Typing the value the other workstation already saved is no conflict, so nothing is asked.
    QTest::newRow("same field, same value: nothing asked") << theirs << QList<bool>{} << theirs << false;
    QTest::newRow("different fields: both kept, nothing asked") << QString() << QList<bool>{} << theirs << false;
}

// Two workstations open one booking from the board. The other one changes the name and saves;
// this one then types its address (and a name) into the header and saves: the other's name is
// never overwritten unasked, and the address is stored whatever the answer.
void TstRezervasyon::changeSavedElsewhereMeanwhile()
{
    QFETCH(QString, name);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, savedName);
    QFETCH(bool, clashFirst);
    Fixture f;
    f.saved(1, 1, QTime(18, 0), QTime(23, 0));
    f.run(QStringLiteral("update REZERVASYON set AD_UNVAN = 'Arslan Ailesi', ADRES = 'Kızılay' where ID = 1"));
    f.dm.Transaction.commitRetaining();
    f.dm.Tbl_Rezervasyon_Liste.open();
    QVERIFY(f.dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 1));
    // Both workstations start from the name and address committed above.
    auto w = f.open(RezMod::BoardCurrent);
    QVERIFY(w);
    w->show();

    // A second data module on the same database; booking::save stores its change outside any
    // window, as another workstation would.
    testdb::Workstation other(f.dm.Database.database());
    QVERIFY(other.dm.positionRezervasyon(1));
    other.dm.Tbl_Rezervasyon.edit();
    other.dm.Tbl_Rezervasyon.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Arslan-Koç Ailesi"));
    QCOMPARE(booking::save(other.dm, RezMod::BoardCurrent).outcome, booking::SaveOutcome::Saved);
    if (clashFirst)  // and then books the same hall from 20 to 21 o'clock
        testdb::saveBooking(other.dm, 2, kDay, 1, QTime(20, 0), QTime(21, 0));

    auto typeInto = [&](const QString& row, const QString& text) {
        auto* line = qobject_cast<QLineEdit*>(w->header()->editor(row));
        QVERIFY(line);
        line->setFocus();
        line->selectAll();
        typeText(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    };
    if (!name.isEmpty())
        typeInto(QStringLiteral("vg_ad_unvan"), name);
    typeInto(QStringLiteral("vg_adres"), QStringLiteral("Çankaya"));
    // Answers are queued only now, so typing into the header can consume none of them.
    f.messages.answers = answers;
    w->Kaydet();

    QStringList asked;
    // The question names only the field both sides changed, with its value when this window opened
    // and the value saved meanwhile.
    if (!answers.isEmpty())
        asked << QStringLiteral("Bu rezervasyon siz açtıktan sonra başka bir iş istasyonunda değiştirildi: Ad/Ünvan "
                                "('Arslan Ailesi' → 'Arslan-Koç Ailesi'). Sizin değerinizle kaydedilsin mi?");
    for (const ScriptedMessages::Shown& shown : f.messages.shown)
        QVERIFY(!shown.question || shown.caption == QStringLiteral("Onay"));
    // The other station's 20:00–21:00 booking overlaps this 18:00–23:00 one, so the first save
    // asks the overwrite question and then stops on the clash; moving the end to 19:30 clears it,
    // and the retry must not ask again.
    if (clashFirst) {
        asked << QStringLiteral("Aynı Saatte Rezervasyon Var !");
        QCOMPARE(firstLines(f.messages), asked);
        QVERIFY(!w->isDecided());
        typeInto(QStringLiteral("vg_bitis_saat"), QStringLiteral("1930"));
        typeInto(QStringLiteral("vg_basalama_saat"), QStringLiteral("1800"));
        w->Kaydet();
    }
    // The same list as before the retry: the earlier answer was kept and no second question came.
    QCOMPARE(firstLines(f.messages), asked);
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QCOMPARE(f.committed(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 1")).toString(), savedName);
    // The address is stored whatever the answer, since only the name was changed on both sides.
    QCOMPARE(f.committed(QStringLiteral("select ADRES from REZERVASYON where ID = 1")).toString(), QStringLiteral("Çankaya"));
}

// Checks the window's frame: title, nine pages with the first shown, 32 header rows from
// vg_islem_tarihi to vg_bakiye_tutar, three computed amounts read-only while the hall fee stays
// editable, and no close button in the title bar.
void TstRezervasyon::layoutHasPartsRowsAndPages()
{
    Fixture f;
    auto w = f.open(RezMod::Add);
    QCOMPARE(w->windowTitle(), QStringLiteral("Rezervasyon İşlemleri"));
    QStringList pages;
    for (int i = 0; i < w->pages()->count(); ++i)
        pages << w->pages()->tabText(i);
    QCOMPARE(pages, (QStringList{"Notlar", "Menü Bilgiler", "Özel İstekler", "Servis ve Hizmetler", "Ekipman Bilgileri",
                                 "Özel Süslemeler", "Tahsilatlar", "Taksitler", "Sözleşme Yazdır"}));
    QCOMPARE(w->pages()->currentIndex(), 0);
    const QStringList rows = w->header()->rowNames();
    QCOMPARE(rows.first(), QStringLiteral("vg_islem_tarihi"));
    QCOMPARE(rows.last(), QStringLiteral("vg_bakiye_tutar"));
    QCOMPARE(rows.size(), 32);
    for (const char* readOnly : {"vg_menu_tutar", "vg_toplam_tutar", "vg_bakiye_tutar"})
        QVERIFY(w->header()->isRowReadOnly(QLatin1String(readOnly)));
    QVERIFY(!w->header()->isRowReadOnly(QStringLiteral("vg_salon_ucreti")));
    QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));

    // "Telefon" and "Faks  No" share a row and each writes its own column, also after the
    // event loop has run its deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* phone = qobject_cast<QLineEdit*>(w->header()->editor(QStringLiteral("vg_tel_faks")));
    auto* fax = qobject_cast<QLineEdit*>(w->header()->secondEditor(QStringLiteral("vg_tel_faks")));
    QVERIFY(phone && fax);
    QCOMPARE(fax->accessibleName(), QStringLiteral("Faks  No"));
    // Each editor gets its own digits; the phone takes the pattern while the fax is stored as
    // typed.
    for (auto [editor, text] : {std::pair{phone, "2125550000"}, {fax, "2125550001"}}) {
        editor->setFocus();
        QTest::keyClicks(editor, QLatin1String(text));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Ten phone digits come out as (212)555-0000, the pattern phonesTakeOnePattern checks for both
    // phone rows.
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("TELEFON")).toString(), QStringLiteral("(212)555-0000"));
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("FAKS")).toString(), QStringLiteral("2125550001"));
}

void TstRezervasyon::phonesTakeOnePattern_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");  // before the editor opens
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");    // after emptying the row; empty: nothing typed
    QTest::addColumn<QVariant>("result");
    // Four cases for each of TELEFON and GSM: typed digits stored in the pattern, an untouched
    // empty mask stored as null, a value already in the pattern shown and kept, and a value in
    // another shape shown and kept as stored.
    for (auto [row, field] : {std::pair{"vg_tel_faks", "TELEFON"}, {"vg_gsm", "GSM"}}) {
        const QByteArray name(field);
        // Labels are built as QByteArray so each names its field first.
        QTest::newRow(name + ": typed digits take the pattern")
            << row << field << QVariant() << "()-" << "2125550000" << QVariant(QStringLiteral("(212)555-0000"));
        QTest::newRow(name + ": left empty stays empty") << row << field << QVariant() << "()-" << "" << QVariant();
        QTest::newRow(name + ": stored in the pattern, shown so")
            << row << field << QVariant(QStringLiteral("(212)555-0123")) << "(212)555-0123" << "" << QVariant(QStringLiteral("(212)555-0123"));
        QTest::newRow(name + ": stored in another shape, shown as stored")
            << row << field << QVariant(QStringLiteral("0212 555 01 23")) << "0212 555 01 23" << ""
            << QVariant(QStringLiteral("0212 555 01 23"));
    }
}

// "Telefon" takes the pattern of "Gsm No", so phones are stored in one shape; what was stored
// before in another shape still shows as it was stored.
void TstRezervasyon::phonesTakeOnePattern()
{
    QFETCH(QString, row);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QVariant, result);
    Fixture f;
    f.saved(7, 1, QTime(18, 0), QTime(23, 0));
    // Sets the field to the row's stored value before the editor opens; the column name is spliced
    // into the text because only the value can be bound.
    f.run(QStringLiteral("update REZERVASYON set %1 = :v where ID = 7").arg(field), {{"v", stored}});
    f.dm.Transaction.commitRetaining();
    QVERIFY(f.dm.positionRezervasyon(7));
    auto w = f.open(RezMod::Prepared);
    QVERIFY(w);
    w->show();
    auto* editor = qobject_cast<QLineEdit*>(w->header()->editor(row));
    QVERIFY(editor);
    // An empty field shows the bare mask ()-, while a stored value, in the pattern or not, shows
    // exactly as stored.
    QCOMPARE(editor->text(), shown);
    if (!typed.isEmpty()) {
        editor->setFocus();
        // Home puts the cursor at the mask's start, so the digits fill its blanks in order.
        QTest::keyClick(editor, Qt::Key_Home);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
    }
    w->Kaydet();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    const QVariant now = f.committed(QStringLiteral("select %1 from REZERVASYON where ID = 7").arg(field));
    // An untouched mask must store null, not the mask's punctuation.
    if (result.isValid())
        QCOMPARE(now.toString(), result.toString());
    else
        QVERIFY(now.isNull());
}

// Creates the application object the widgets need and runs every private slot, each data-driven
// one once per row.
QTEST_MAIN(TstRezervasyon)
#include "tst_rezervasyon.moc"
