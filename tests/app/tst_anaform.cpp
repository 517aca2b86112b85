// The main window: range rules, the board's queries, rights of the commands, deletion, layout.
#include "Command.h"
#include "DataGrid.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include "Look.h"
#include "Password.h"
#include "PropertyGrid.h"
#include "ElidingLineEdit.h"
#include "ScriptedMessages.h"
#include "Settings.h"
#include "TestDb.h"
#include "Typing.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

namespace {

// Read once when the test binary starts, so every test and every data row counts its day offsets
// from the same date, even when a run crosses midnight.
const QDate kToday = QDate::currentDate();

// Owns everything a window is built on: a company database with two halls and five bookings, an
// office registry holding the given rights, and the report data module. Windows made by window()
// borrow these members, so they must not outlive the Fixture. A test may open and close several
// windows in turn on the same data and the same stored layout.
struct Fixture {
    // Its path goes into NIVORA_KLASOR in the constructor; keys() copies a report file into it.
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor reports;
    // Records each message box the window raises, with text and caption, and answers questions
    // from `answers` in order; tests assert on `shown` and texts().
    ScriptedMessages messages;
    // The window reads this through the probe installed in window(), so setting it before close()
    // or before window() stands for the user holding Shift at that moment.
    bool shift = false;

    // Rights of the signed-in user, as "EKLE,SIL,..." of the flags that are "True".
    explicit Fixture(const QStringList& rights = {"EKLE", "SIL", "DEGISTIR", "YONETICI"}, QVariant reminderDays = 3)
    {
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        // The default list grants all four rights; tests that pass a shorter list check how the
        // window refuses a command.
        testdb::openOfficeRegistry(registry, registryFolder.registry(), rights);

        // One statement serves all five rows: :id fills both ID and REZERVASYON_NO, and every row
        // gets ZAMAN_ID 1, BANKET_ID 1 and a hall price of 1000.
        const QString insert = QStringLiteral(
            "insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID, BANKET_ID, AD_UNVAN,"
            " REZERVASYON_ONAY, SIL, SALON_TUTAR) values (:id, :id, :d, :h, 1, 1, :a, :o, :s, 1000)");
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (1, 'Kristal')"));
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (2, 'Bahçe')"));
        // These days set the board's first range; showsReminderRange passes a null QVariant here
        // and expects it to behave like 0.
        sql(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = :g"), {{"g", reminderDays}});
        // Each tuple is id, days after today, hall id, renter, REZERVASYON_ONAY, SIL. With the
        // default 3 days the first range is today to today+3 and holds ids 1, 2 and 3; id 4 sits
        // at +5 with SIL 1, and id 5 sits at +40.
        const std::tuple<int, int, int, const char*, int, int> rows[] = {
            {1, 0, 1, "Bugün Kristal", 1, 0}, {2, 1, 2, "Yarın Bahçe", 0, 0}, {3, 3, 1, "İptal Edilen", 2, 0},
            {4, 5, 1, "Silinmiş", 1, 1},      {5, 40, 2, "Uzak Tarih", 0, 0}};
        for (auto [id, days, hall, name, onay, sil] : rows)
            sql(insert, {{"id", id}, {"d", kToday.addDays(days)}, {"h", hall}, {"a", QString::fromUtf8(name)}, {"o", onay}, {"s", sil}});
        // commitRetaining makes the rows visible to the window's queries and to committed(), and
        // keeps the transaction usable for later sql() calls.
        c.dm.Transaction.commitRetaining();
        // New reservations take their IDs from this generator, so an ID above 100 marks a row the
        // editor created (keys() checks this), and ids 1 to 5 stay free of clashes.
        c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"), c.dm.Transaction);
    }

    // Runs one statement on the fixture's write transaction and does not commit. A caller must
    // commit with commitRetaining before the window or committed() is meant to see the change.
    void sql(const QString& text, const QVariantMap& params = {})
    {
        db::Statement s(c.dm.Database, c.dm.Transaction);
        s.prepare(text);
        for (auto it = params.begin(); it != params.end(); ++it)
            s.setParameter(it.key(), it.value());
        s.execute();
    }

    // The main window, shown; at `size` as on a screen of that size, or covering this screen.
    std::unique_ptr<TFRMANAFORM> window(QSize size = {})
    {
        // Each window uses the fixture's registry, data module and report module, so a window
        // opened after another one has closed reads the same data and the layout that one stored.
        auto w = std::make_unique<TFRMANAFORM>(registry, c.dm, reports);
        // The window consults this probe instead of the real keyboard. layoutFileAndShift shows it
        // is asked both at show and at close.
        w->setShiftProbe([this] { return shift; });
        // The default QSize is invalid, so without a size the window keeps its own geometry.
        if (size.isValid())
            w->setFixedSize(size);
        w->show();
        return w;
    }

    // The main window as its user has it: shown, active, the keyboard on the board.
    std::unique_ptr<TFRMANAFORM> activeWindow()
    {
        auto w = window();
        // qFatal is used because QVERIFY returns from the enclosing function on failure, which a
        // function returning a pointer cannot do. Key tests would also prove nothing without an
        // active window.
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w.get()))
            qFatal("the main window did not become active");
        return w;
    }

    // Adds a live booking (REZERVASYON_ONAY 0, SIL 0) and commits it, but does not query again.
    // Tests use it to show that the board changes only on F5 or an explicit query.
    void addBooking(int id, const QDate& day, int hall, const char* name)
    {
        sql(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID, BANKET_ID,"
                           " AD_UNVAN, REZERVASYON_ONAY, SIL, SALON_TUTAR) values (:id, :id, :d, :h, 1, 1, :a, 0, 0, 1000)"),
            {{"id", id}, {"d", day}, {"h", hall}, {"a", QString::fromUtf8(name)}});
        c.dm.Transaction.commitRetaining();
    }

    // Returns the renter names held by the board's dataset, sorted with QStringList::sort, which
    // compares UTF-16 code units. "İ" (U+0130) therefore sorts after every ASCII letter, which is
    // why "İptal Edilen" comes last in the expected lists. The grid's own order plays no part.
    QStringList board()
    {
        QStringList names;
        Dataset& list = c.dm.Tbl_Rezervasyon_Liste;
        // A closed dataset, as after a failed query, yields an empty list.
        if (!list.isOpen())
            return names;
        for (int r = 0; r < list.recordCount(); ++r)
            names << list.value(r, list.fieldIndex(QStringLiteral("AD_UNVAN"))).toString();
        names.sort();
        return names;
    }

    // Reads column 0 of the result through TR_SORGU, a different transaction from the one sql()
    // writes on, so these checks do not go through the fixture's write transaction.
    QVariant committed(const QString& text)
    {
        db::Statement s(c.dm.Database, c.dm.TR_SORGU);
        s.prepare(text);
        s.execute();
        return s.value(0);
    }
};

// Watches for the next modal window, notes it and the reservation an editor opened on, and closes
// it as its user would. A window may come some time after its key (a button's letter clicks it
// with a short animation).
struct ModalWatch {
    // Starts polling every 5 ms as soon as it is built, so it must exist before the key is sent.
    // The first modal window it finds stops the timer, so only that window is noted and closed.
    explicit ModalWatch(Dataset& reservation)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, &reservation] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            timer.stop();
            opened = w->objectName();
            if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(w)) {
                // Read while the editor is still open. For a change this is the board row's ID;
                // for a new reservation it is a value drawn from the generator.
                openedOn = reservation.field(QStringLiteral("ID"));
                editor->Vazgec();
            } else {
                w->close();
            }
        });
        timer.start();
    }
    QTimer timer;
    QString opened;
    QVariant openedOn;
};

// Closes the modal window that a command is about to open, as its user would.
void closeNextModal()
{
    // The command does not return until its modal window closes. A zero timer queued beforehand
    // fires inside that window's event loop and closes it, so the test does not block. If no modal
    // window is up when it fires, it does nothing.
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(w))
            editor->Vazgec();
        else if (w)
            w->close();
    });
}

// Types into a row of the editor's header as the user does, and leaves it with Enter.
void typeRow(TFrm_Rezervasyon* editor, const char* row, const QString& text)
{
    // On failure QVERIFY2 returns from this helper only; the failure is still recorded for the
    // running test.
    auto* line = qobject_cast<QLineEdit*>(editor->header()->editor(QLatin1String(row)));
    QVERIFY2(line, row);
    line->setFocus();
    // Selecting all first makes the typed text replace the row's value instead of being added to
    // it.
    line->selectAll();
    typeText(line, text);
    // Enter leaves the row so the editor takes the typed value.
    QTest::keyClick(line, Qt::Key_Return);
}

// Runs `work` on the reservation editor the next command opens, as its user would.
void inNextEditor(std::function<void(TFrm_Rezervasyon*)> work)
{
    // Any modal window other than the editor is closed, so the command returns and the test fails
    // on its checks instead of hanging. `work` runs while the command's call is still inside the
    // editor.
    QTimer::singleShot(0, [work] {
        if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(QApplication::activeModalWidget()))
            work(editor);
        else if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
}

QVariant currentId(Dataset& list)
{
    // Gives an invalid QVariant when the dataset is closed or has no current row, so a cursor that
    // was missing before and after still compares equal.
    return list.isOpen() && list.currentRow() >= 0 ? list.field(QStringLiteral("ID")) : QVariant();
}

}  // namespace

// Each slot builds its own Fixture, so every test starts from the same five bookings and a new
// program folder.
class TstAnaForm : public QObject {
    Q_OBJECT
private slots:
    void showsReminderRange_data();
    void showsReminderRange();
    void periodRules_data();
    void periodRules();
    void typingStartDateLeavesBoard();
    void calendarClickQueries();
    void allReservationsAndHallClick();
    void clearedDateGoesToErrorDisplay();
    void rights_data();
    void rights();
    void deletion_data();
    void deletion();
    void noToDeleteAsksNoRight();
    void filterHidingEveryRow();
    void layoutFileAndShift();
    void statusPanelsAndCaption();
    void directoryAndExpenses_data();
    void directoryAndExpenses();
    void reportsMenuOpensItsWindows();
    void reviewFromAReport_data();
    void reviewFromAReport();
    void keys_data();
    void keys();
    void f5RepeatsTheLastQuery_data();
    void f5RepeatsTheLastQuery();
    void f5KeepsTheFocusedBooking_data();
    void f5KeepsTheFocusedBooking();
    void accessLettersAreUniqueAndWork();
    void tabFollowsReadingOrder();
    void firstScreenAt1366();
    void splitterKeptWithLayout();

private slots:
    // Runs once, before any test slot creates a window, so every window is built under the
    // installed look.
    void initTestCase() { ui::installLook(*qApp); }
    void editorDecisionRereadsItsRowOnly_data();
    void editorDecisionRereadsItsRowOnly();
    void editorSaveKeepsOrderFilterAndCursor();
};

void TstAnaForm::showsReminderRange_data()
{
    QTest::addColumn<QVariant>("days");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("period");  // the box says how many days the board shows
    // Each row sets HATIRLATMA_GUN. With 5, the range today..+5 holds ids 1 to 4, including the
    // cancelled row (REZERVASYON_ONAY 2) and the row with SIL 1. With 45, id 5 at +40 joins them.
    QTest::newRow("empty: today only") << QVariant() << QStringList{"Bugün Kristal"} << "Seçili Gün";
    QTest::newRow("0: today only") << QVariant(0) << QStringList{"Bugün Kristal"} << "Seçili Gün";
    QTest::newRow("5: cancelled and retired too") << QVariant(5)
                                                  << QStringList{"Bugün Kristal", "Silinmiş", "Yarın Bahçe", "İptal Edilen"}
                                                  << "5 Gün";
    QTest::newRow("45: beyond the list's days") << QVariant(45)
                                                << QStringList{"Bugün Kristal", "Silinmiş", "Uzak Tarih", "Yarın Bahçe",
                                                               "İptal Edilen"}
                                                << "45 Gün";
}

void TstAnaForm::showsReminderRange()
{
    QFETCH(QVariant, days);
    QFETCH(QStringList, shown);
    QFETCH(QString, period);
    // Only EKLE is granted, since rights play no part in the range.
    Fixture f({"EKLE"}, days);
    auto w = f.window();
    QCOMPARE(f.board(), shown);
    QCOMPARE(w->startDate()->text(), kToday.toString(QStringLiteral("dd.MM.yyyy")));
    // toInt() of a null QVariant is 0, so the empty row expects the end date to equal the start
    // date.
    QCOMPARE(w->endDate()->text(), kToday.addDays(days.toInt()).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->calendar()->selectedDate(), kToday);
    QCOMPARE(w->period()->currentText(), period);
    // A day picked in the calendar shows as many days again.
    w->takvimSecildi(kToday.addDays(1));
    QCOMPARE(w->endDate()->text(), kToday.addDays(1 + days.toInt()).toString(QStringLiteral("dd.MM.yyyy")));
    // The window is expected to leave Tbl_Tanimlar closed once it is shown.
    QVERIFY(!f.c.dm.Tbl_Tanimlar.isOpen());
    QVERIFY(f.messages.shown.isEmpty());
}

void TstAnaForm::periodRules_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("Seçili Gün") << 0;
    QTest::newRow("31 Gün") << 31;
}

void TstAnaForm::periodRules()
{
    QFETCH(int, days);
    Fixture f;
    auto w = f.window();
    // Index 0 is "Seçili Gün". The data rows pass the index to donemDegisti() as the day count: 0
    // and 31.
    QCOMPARE(w->period()->count(), 32);
    QCOMPARE(w->period()->itemText(0), QStringLiteral("Seçili Gün"));
    const QDate day = kToday.addDays(1);
    {
        // The blocker keeps the window from hearing of the new date, so the start field stays at
        // today while the calendar shows tomorrow.
        QSignalBlocker block(w->calendar());
        w->calendar()->setSelectedDate(day);  // the period counts from the calendar, not the start field
    }
    w->donemDegisti(days);
    // Worked: for 31 the end is tomorrow+31 = today+32, which covers ids 1 to 4 (up to +5) but not
    // id 5 at +40. For 0 the end is tomorrow, which gives ids 1 and 2.
    QCOMPARE(w->endDate()->text(), day.addDays(days).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->startDate()->text(), kToday.toString(QStringLiteral("dd.MM.yyyy")));
    // The board runs from the start field (today) to the new end.
    QCOMPARE(f.board(), days == 0 ? (QStringList{"Bugün Kristal", "Yarın Bahçe"})
                                  : (QStringList{"Bugün Kristal", "Silinmiş", "Yarın Bahçe", "İptal Edilen"}));
}

void TstAnaForm::typingStartDateLeavesBoard()
{
    Fixture f;
    auto w = f.window();
    const QStringList before = f.board();
    // Setting the text alone moves the calendar to +5 and the end to +5+3, but runs no query.
    w->startDate()->setText(kToday.addDays(5).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->calendar()->selectedDate(), kToday.addDays(5));
    QCOMPARE(w->endDate()->text(), kToday.addDays(8).toString(QStringLiteral("dd.MM.yyyy")));  // N is the reminder's 3
    QCOMPARE(f.board(), before);
    // Only this explicit query reads the new range +5..+8, where id 4 is the only booking.
    w->Liste_Sorgula(ListeMode::DateRange);
    QCOMPARE(f.board(), QStringList{"Silinmiş"});
}

void TstAnaForm::calendarClickQueries()
{
    Fixture f;
    auto w = f.window();
    w->takvimSecildi(kToday.addDays(1));
    QCOMPARE(w->startDate()->text(), kToday.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(f.board(), (QStringList{"Yarın Bahçe", "İptal Edilen"}));  // the day and the reminder's 3 after: +1 to +4
}

void TstAnaForm::allReservationsAndHallClick()
{
    Fixture f;
    auto w = f.window();
    // The All query lists all five rows, including the one with SIL 1.
    w->Liste_Sorgula(ListeMode::All);
    QCOMPARE(f.board().size(), 5);
    w->takvimSecildi(kToday);
    w->donemDegisti(5);
    // Index 0 of the hall list is Kristal, hall id 1. Over today..+5 that gives ids 1, 3 and 4.
    w->salonSecildi(0);  // Kristal
    QCOMPARE(f.board(), (QStringList{"Bugün Kristal", "Silinmiş", "İptal Edilen"}));
    QCOMPARE(w->endDate()->text(), kToday.addDays(5).toString(QStringLiteral("dd.MM.yyyy")));  // the range stays
}

void TstAnaForm::clearedDateGoesToErrorDisplay()
{
    Fixture f;
    auto w = f.window();
    // An empty start field cannot be read as a date. The test expects exactly one message under
    // errorCaption(), the list dataset left closed, and an empty grid.
    w->startDate()->clear();
    ui::runCommand(w.get(), [&] { w->Liste_Sorgula(ListeMode::DateRange); });
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].caption, ui::errorCaption());
    QVERIFY(!f.c.dm.Tbl_Rezervasyon_Liste.isOpen());
    QCOMPARE(w->board()->model()->rowCount(), 0);
}

void TstAnaForm::rights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");  // empty: the window opened
    QTest::addColumn<QString>("caption");
    // Refusals of ekle and degistir come as "Yetkiniz Yok !" under "Bilgi"; refusals of kullanici
    // and sirket come as "Giriş Yetkiniz Yok !" under "Uyarı". Each granted row holds a single
    // right, and that right is enough for its command.
    QTest::newRow("add refused") << QStringList{"SIL", "DEGISTIR"} << "ekle" << "Yetkiniz Yok !" << "Bilgi";
    QTest::newRow("add granted") << QStringList{"EKLE"} << "ekle" << "" << "";
    QTest::newRow("change refused") << QStringList{"EKLE", "YONETICI"} << "degistir" << "Yetkiniz Yok !" << "Bilgi";
    QTest::newRow("change granted") << QStringList{"DEGISTIR"} << "degistir" << "" << "";
    QTest::newRow("users refused") << QStringList{"EKLE", "SIL", "DEGISTIR"} << "kullanici" << "Giriş Yetkiniz Yok !" << "Uyarı";
    QTest::newRow("users granted") << QStringList{"YONETICI"} << "kullanici" << "" << "";
    QTest::newRow("companies refused") << QStringList{"EKLE"} << "sirket" << "Giriş Yetkiniz Yok !" << "Uyarı";
    QTest::newRow("companies granted") << QStringList{"YONETICI"} << "sirket" << "" << "";
}

void TstAnaForm::rights()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Fixture f(rights);
    auto w = f.window();
    bool opened = false;
    // Queued before closeNextModal()'s timer, so it fires first inside the modal loop and sees the
    // window before it is closed.
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    closeNextModal();
    ui::runCommand(w.get(), [&] {
        if (command == QLatin1String("ekle"))
            w->rezervasyonEkle();
        else if (command == QLatin1String("degistir"))
            w->rezervasyonDegistir();
        else if (command == QLatin1String("kullanici"))
            w->kullaniciTanimlari();
        else
            w->sirketim();
    });
    // Flushes zero timers that found no modal window, so none of them fires after this function's
    // locals, which the lambda above captures by reference, are gone.
    QCoreApplication::processEvents();
    // An empty expected message means the command was allowed: nothing may be shown, and a modal
    // window must have opened.
    if (message.isEmpty()) {
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
        QVERIFY(opened);
    } else {
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.messages.shown[0].caption, caption);
    }
}

void TstAnaForm::deletion_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("physical");
    QTest::newRow("administrator deletes the row") << QStringList{"SIL", "YONETICI"} << true;
    QTest::newRow("delete right only marks it") << QStringList{"SIL"} << false;
}

void TstAnaForm::deletion()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, physical);
    Fixture f(rights);
    auto w = f.window();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    // Makes "Yarın Bahçe" the current row, the one the delete command acts on.
    QVERIFY(list.locate(QStringLiteral("ID"), 2));
    // One "yes" answers the confirmation question.
    f.messages.answers = {true};
    w->rezervasyonSil();
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Dikkat"));
    // With YONETICI the row is removed from the table. With SIL alone the row stays and its SIL
    // column becomes 1.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID = 2")).toInt(), physical ? 0 : 1);
    QCOMPARE(f.board().contains(QStringLiteral("Yarın Bahçe")), !physical);
    if (!physical) {
        QCOMPARE(f.committed(QStringLiteral("select SIL from REZERVASYON where ID = 2")).toInt(), 1);
        QStyleOptionViewItem option;
        const int row = list.currentRow();
        // Fills `option` the way the grid would for column 0 of the current row, which is still ID
        // 2 after the marking.
        w->board()->paintRowOption(option, 0, row);
        QVERIFY(option.font.underline());  // retired rows stay on the board, underlined
    }
}

void TstAnaForm::noToDeleteAsksNoRight()
{
    Fixture f({"EKLE"});
    auto w = f.window();
    // The first round answers "no": only the question shows, and no rights check follows.
    f.messages.answers = {false};
    w->rezervasyonSil();
    QCOMPARE(f.messages.texts(), QStringList{"Bu kaydı silmek istiyor musunuz ?"});
    f.messages.answers = {true};
    w->rezervasyonSil();
    QCOMPARE(f.messages.texts().last(), QStringLiteral("Yetkiniz Yok !"));  // the right is tested after the question
    // Nothing was deleted in either round.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 5);
}

void TstAnaForm::filterHidingEveryRow()
{
    Fixture f;
    auto w = f.window();
    // A filter text on AD_UNVAN that matches no renter. The dataset still holds rows, but both
    // commands are expected to treat the empty view as having no record.
    w->board()->setFilterText(w->board()->columnOf(QStringLiteral("AD_UNVAN")), QStringLiteral("yok böyle"));
    w->rezervasyonDegistir();
    w->rezervasyonSil();
    QCOMPARE(f.messages.texts(), (QStringList{"Kayıt bulunamadı !", "Silinecek kayıt bulunamadı !"}));
}

void TstAnaForm::layoutFileAndShift()
{
    Fixture f;
    // Path of the settings file that holds the board's layout under the name "Grd1".
    const QString file = settingsFile(QStringLiteral("Grd1"));
    const int column = 4;  // "Salon Adı"
    int builtIn = 0;
    {
        auto w = f.window();
        builtIn = w->board()->columnWidth(column);
        // Both test widths must differ from the built-in width, or the later comparisons could not
        // tell the layouts apart.
        QVERIFY(builtIn != 321 && builtIn != 99);
        w->board()->setColumnWidth(column, 321);
        w->board()->setFilterText(column, QStringLiteral("Kris"));
        w->close();  // stores the layout, never the filter
    }
    QVERIFY(QFile::exists(file));
    {
        // The second window reads the stored layout: width 321, with no filter restored.
        auto w = f.window();
        QCOMPARE(w->board()->columnWidth(column), 321);
        QVERIFY(w->board()->filterText(column).isEmpty());
        w->board()->setColumnWidth(column, 99);
        f.shift = true;
        w->close();  // Shift held: the file keeps the previous layout
    }
    f.shift = false;
    {
        // The third window, shown without Shift, still has 321, which proves the 99 was never
        // stored.
        auto w = f.window();
        QCOMPARE(w->board()->columnWidth(column), 321);
        w->close();
    }
    f.shift = true;
    auto w = f.window();  // Shift held at show: the built-in layout
    QCOMPARE(w->board()->columnWidth(column), builtIn);
}

void TstAnaForm::statusPanelsAndCaption()
{
    Fixture f;
    auto w = f.window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Tavlo Yazılım - Nivora Programı Sürüm: 1.0.2"));
    QCOMPARE(w->statusPanel(0)->text(), QStringLiteral("Tavlo Nivora 1.0.2"));
    QCOMPARE(w->statusPanel(4)->text(), QStringLiteral("Aktif Firma: DEMO"));
    QCOMPARE(w->statusPanel(4)->width(), 10 * 4 + 100);
    QCOMPARE(w->statusPanel(5)->text(), QStringLiteral("Kullanıcı: ali"));
    QVERIFY(!w->statusPanel(7)->text().isEmpty());
    // Separators are skipped, so only the entries are compared, in menu order.
    QStringList entries;
    for (QAction* a : w->tanimlarMenu()->actions())
        if (!a->isSeparator())
            entries << a->text();
    QCOMPARE(entries, (QStringList{"Salon", "Rezervasyon Türü", "Zaman", "Salon Düzeni", "Menü", "Özel İstek", "Servis/Hizmet",
                                   "Ekipman", "Özel Süsleme", "Genel Tanımlar", "Kullanıcı Tanımları",
                                   "Değişiklik Kayıtları", "Şirketim", "Yedekle", "Geri Yükle"}));
    // reportsMenuOpensItsWindows names each of the seven report entries.
    QCOMPARE(w->raporlarMenu()->actions().size(), 7);
}

void TstAnaForm::directoryAndExpenses_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("Fihrist") << "fihrist" << "Frm_Rehber_Liste" << "Telefon Rehberi";
    QTest::newRow("Gider") << "gider" << "Frm_Gider_Liste" << "Gider Listesi";
}

void TstAnaForm::directoryAndExpenses()
{
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(QString, title);
    Fixture f;
    auto w = f.window();
    // `picking` starts true, so a run where no modal window appeared also fails the check below.
    QString opened, caption;
    bool picking = true;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        opened = modal->objectName();
        caption = modal->windowTitle();
        // The directory opened from here never offers the transfer into a reservation.
        picking = false;
        // Any button whose text contains "Rezervasyona" counts as the transfer and sets `picking`.
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            picking = picking || b->text().contains(QStringLiteral("Rezervasyona"));
        modal->close();
    });
    // Looks up the action by object name. trigger() blocks while the modal window is open; during
    // that time the queued timer inspects the window and closes it.
    w->findChild<QAction*>(action)->trigger();
    QCOMPARE(opened, window);
    QCOMPARE(caption, title);
    QVERIFY(!picking);
    QVERIFY(f.messages.shown.isEmpty());
}

void TstAnaForm::reportsMenuOpensItsWindows()
{
    Fixture f;
    auto w = f.window();
    QStringList opened;
    for (QAction* a : w->raporlarMenu()->actions()) {
        // One zero timer is queued before each trigger(), so it fires inside the window that
        // action opens. The reference to `a` still names that action while trigger() blocks.
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << a->text() + QStringLiteral(": ") + modal->objectName() + QStringLiteral(", ") + modal->windowTitle();
                modal->close();
            }
        });
        a->trigger();
    }
    QCOMPARE(opened, (QStringList{"Taksit Sorgula: Frm_Odeme_Sorgu, Taksit Sorgulama",
                                  "Tahsilat Sorgulama: Frm_Tahsilat_Sorgu, Tahsilat Sorgulama",
                                  "Bakiyesi Olanlar: Frm_Bakiye_Sorgu, Bakiyesi Olanlar",
                                  "Genel Toplam Raporu: Frm_Toplamlar, Genel Toplam Raporu",
                                  "Genel Durum Raporu: Frm_Genel_Durum, Genel Durum Raporu",
                                  "Kar/Zarar Raporu: Frm_Gelir_Gider, Kar/Zarar Raporu",
                                  "Grafikler: Frm_Grafikler, Grafikler"}));
    QVERIFY(f.messages.shown.isEmpty());
    // The loop must leave no modal window open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TstAnaForm::reviewFromAReport_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<int>("reservation");  // the one the editor opens on; 0: no editor
    QTest::addColumn<bool>("inspecting");
    // Today's only live booking is reservation 1; nothing falls due today.
    QTest::newRow("may change: the editor that saves")
        << "Genel Toplam Raporu" << QStringList{"DEGISTIR"} << 1 << false;
    QTest::newRow("may not change: the editor to look at") << "Genel Toplam Raporu" << QStringList{"EKLE", "SIL"} << 1
                                                           << true;
    // Taksit Sorgula lists nothing due today, so its button has no row to open: reservation 0 and
    // no message.
    QTest::newRow("may not change, empty list: nothing, no message") << "Taksit Sorgula" << QStringList{"EKLE"} << 0
                                                                     << false;
}

void TstAnaForm::reviewFromAReport()
{
    QFETCH(QString, report);
    QFETCH(QStringList, rights);
    QFETCH(int, reservation);
    QFETCH(bool, inspecting);
    Fixture f(rights);
    auto w = f.window();
    QVariant openedOn;
    bool inspected = false;
    // The outer timer runs inside the report's window. It queues the inner timer and then clicks
    // "Rezervasyon İncele"; the editor that opens runs the inner timer. If no editor appears, the
    // inner timer records nothing, openedOn stays invalid, and toInt() turns it into 0.
    QTimer::singleShot(0, [&] {
        QWidget* list = QApplication::activeModalWidget();
        QVERIFY(list);
        QTimer::singleShot(0, [&] {
            if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(QApplication::activeModalWidget())) {
                // The ID comes from Tbl_Rezervasyon, the dataset the editor works on. access()
                // tells the inspecting editor from the one that saves.
                openedOn = f.c.dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
                inspected = editor->access() == TFrm_Rezervasyon::Access::Inspect;
                editor->Vazgec();
            }
        });
        for (QPushButton* b : list->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Rezervasyon İncele"))
                b->click();
        list->close();
    });
    // Only the action whose text matches the row's report is triggered.
    for (QAction* a : w->raporlarMenu()->actions())
        if (a->text() == report)
            a->trigger();
    QCOMPARE(openedOn.toInt(), reservation);
    QCOMPARE(inspected, inspecting);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
}

// Keys run the commands of their buttons, with their questions and rights.
void TstAnaForm::keys_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("on");  // the field that has the keyboard: the board or the hall list
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("window");        // the window that opened; empty: none
    QTest::addColumn<QString>("reservation");   // the editor's: "current" board row, "new", or none
    QTest::addColumn<QStringList>("messages");
    // `all` grants every right. `none` queues no answers, because those keys ask nothing.
    const QStringList all{"EKLE", "SIL", "DEGISTIR", "YONETICI"};
    const QList<bool> none;
    QTest::newRow("Enter changes the row") << all << "board" << int(Qt::Key_Return) << 0 << none << "Frm_Rezervasyon" << "current"
                                           << QStringList{};
    QTest::newRow("keypad Enter changes the row") << all << "board" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << none
                                                  << "Frm_Rezervasyon" << "current" << QStringList{};
    QTest::newRow("F2 changes the row") << all << "board" << int(Qt::Key_F2) << 0 << none << "Frm_Rezervasyon" << "current"
                                        << QStringList{};
    QTest::newRow("F2 without the right") << QStringList{"EKLE", "SIL"} << "board" << int(Qt::Key_F2) << 0 << none << "" << ""
                                          << QStringList{"Yetkiniz Yok !"};
    QTest::newRow("Insert adds") << all << "board" << int(Qt::Key_Insert) << 0 << none << "Frm_Rezervasyon" << "new" << QStringList{};
    QTest::newRow("Insert in the hall list adds") << all << "halls" << int(Qt::Key_Insert) << 0 << none << "Frm_Rezervasyon" << "new"
                                                  << QStringList{};
    QTest::newRow("Insert without the right") << QStringList{"DEGISTIR", "SIL"} << "board" << int(Qt::Key_Insert) << 0 << none << ""
                                              << "" << QStringList{"Yetkiniz Yok !"};
    QTest::newRow("Delete asks; No") << all << "board" << int(Qt::Key_Delete) << 0 << QList<bool>{false} << "" << ""
                                     << QStringList{"Bu kaydı silmek istiyor musunuz ?"};
    QTest::newRow("Delete without the right asks, then refuses")
        << QStringList{"EKLE"} << "board" << int(Qt::Key_Delete) << 0 << QList<bool>{true} << "" << ""
        << QStringList{"Bu kaydı silmek istiyor musunuz ?", "Yetkiniz Yok !"};
    QTest::newRow("Ctrl+P previews the list") << all << "board" << int(Qt::Key_P) << int(Qt::ControlModifier) << none
                                              << "Frm_Onizleme" << "" << QStringList{};
    QTest::newRow("Ctrl+P in the hall list") << all << "halls" << int(Qt::Key_P) << int(Qt::ControlModifier) << none
                                             << "Frm_Onizleme" << "" << QStringList{};
    QTest::newRow("Alt+E: Rezervasyon Ekle") << all << "board" << int(Qt::Key_E) << int(Qt::AltModifier) << none
                                             << "Frm_Rezervasyon" << "new" << QStringList{};
    QTest::newRow("Alt+D without the right") << QStringList{"EKLE"} << "board" << int(Qt::Key_D) << int(Qt::AltModifier) << none
                                             << "" << "" << QStringList{"Yetkiniz Yok !"};
    QTest::newRow("Alt+F: Fihrist") << all << "halls" << int(Qt::Key_F) << int(Qt::AltModifier) << none << "Frm_Rehber_Liste" << ""
                                    << QStringList{};
    QTest::newRow("Alt+B: Boş Salon Ara") << all << "board" << int(Qt::Key_B) << int(Qt::AltModifier) << none << "Frm_Bos_Salon"
                                          << "" << QStringList{};
}

void TstAnaForm::keys()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, on);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, window);
    QFETCH(QString, reservation);
    QFETCH(QStringList, messages);
    Fixture f(rights);
    // Puts Rezervasyonlar.fr3 into a Rapor folder under the program folder that the fixture named
    // in NIVORA_KLASOR.
    QDir().mkpath(f.program.filePath(QStringLiteral("Rapor")));
    QFile::copy(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor/Rezervasyonlar.fr3"), f.program.filePath(QStringLiteral("Rapor/Rezervasyonlar.fr3")));
    // Keys must reach a widget of the active window, so the window is activated first.
    auto w = f.activeWindow();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    // ID 2 becomes the current row; the "current" rows expect the editor to open on it.
    QVERIFY(list.locate(QStringLiteral("ID"), 2));
    // "board" means the grid's middle view. "halls" means the first QListView child of the window,
    // the hall list.
    QWidget* field = on == QLatin1String("board") ? static_cast<QWidget*>(w->board()->view(GridColumn::Band::Middle))
                                                   : w->findChild<QListView*>();
    field->setFocus();
    // A key sent to a field that did not take focus would prove nothing.
    QVERIFY(field->hasFocus());
    f.messages.answers = answers;
    // Built before the key is sent, since the window may open some time after it. The watch reads
    // IDs from Tbl_Rezervasyon, the editor's dataset.
    ModalWatch watch(f.c.dm.Tbl_Rezervasyon);
    QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    if (!window.isEmpty())
        QTRY_COMPARE(watch.opened, window);
    QTRY_COMPARE(f.messages.texts(), messages);
    // Repeated after waiting for the messages, so a row that expects no window also proves that
    // none opened meanwhile.
    QCOMPARE(watch.opened, window);
    if (!messages.isEmpty() && messages.last() == QLatin1String("Yetkiniz Yok !"))
        QCOMPARE(f.messages.shown.last().caption, QStringLiteral("Bilgi"));
    if (reservation == QLatin1String("current"))
        QCOMPARE(watch.openedOn.toInt(), 2);
    else if (reservation == QLatin1String("new"))
        QVERIFY(watch.openedOn.toInt() > 100);  // drawn from the generator for a new row
    // No key may change stored data: still five rows, and only id 4 with SIL 1.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 5);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where SIL = 1")).toInt(), 1);
}

void TstAnaForm::f5RepeatsTheLastQuery_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");  // after two new bookings and F5
    // New: "Uzak Yeni" in 100 days in Kristal, "Bahçe Yeni" today in Bahçe.
    QTest::newRow("the reminder range at show") << "" << QStringList{"Bahçe Yeni", "Bugün Kristal", "Yarın Bahçe", "İptal Edilen"};
    QTest::newRow("Tüm Rezervasyonlar") << "all" << QStringList{"Bahçe Yeni", "Bugün Kristal", "Silinmiş", "Uzak Tarih", "Uzak Yeni",
                                                               "Yarın Bahçe", "İptal Edilen"};
    QTest::newRow("a hall") << "hall" << QStringList{"Bahçe Yeni", "Yarın Bahçe"};
}

void TstAnaForm::f5KeepsTheFocusedBooking_data()
{
    QTest::addColumn<int>("focused");
    QTest::addColumn<bool>("movedAway");  // another workstation moved it out of the range meanwhile
    QTest::addColumn<QStringList>("shown");
    const QStringList all{"Bahçe Yeni", "Bugün Kristal", "Yarın Bahçe", "İptal Edilen"};
    QTest::newRow("the last row") << 3 << false << all;
    QTest::newRow("a middle row") << 2 << false << all;
    QTest::newRow("moved out of the range") << 3 << true << QStringList{"Bahçe Yeni", "Bugün Kristal", "Yarın Bahçe"};
}

// F5 reads the list anew and stays on the booking the user was on, by its key, while it is still
// listed; a booking gone from the list leaves the cursor on a row that is.
void TstAnaForm::f5KeepsTheFocusedBooking()
{
    QFETCH(int, focused);
    QFETCH(bool, movedAway);
    QFETCH(QStringList, shown);
    Fixture f;
    auto w = f.activeWindow();
    // The dataset under the grid's model. The end of the test checks that it and the grid point at
    // the same row.
    Dataset& list = w->board()->model()->dataset();
    QVERIFY(list.locate(QStringLiteral("ID"), focused));
    // Id 201 lies today in Bahçe, inside the range, so only a fresh read can show it.
    f.addBooking(201, kToday, 2, "Bahçe Yeni");
    if (movedAway) {
        // Moving the focused booking to +60 puts it outside today..+3.
        f.sql(QStringLiteral("update REZERVASYON set REZERVASYON_TARIHI = :d where ID = :id"), {{"d", kToday.addDays(60)}, {"id", focused}});
        f.c.dm.Transaction.commitRetaining();
    }
    QTest::keyClick(w->board()->view(GridColumn::Band::Middle), Qt::Key_F5);
    QCOMPARE(f.board(), shown);
    const int id = list.fieldIndex(QStringLiteral("ID"));
    // When the booking has gone, the cursor must rest on some listed row other than it.
    if (movedAway)
        QVERIFY(list.currentRow() >= 0 && list.value(list.currentRow(), id).toInt() != focused);
    else
        QCOMPARE(list.field(QStringLiteral("ID")).toInt(), focused);
    // The grid's current row must follow the dataset's current row after the read.
    QCOMPARE(w->board()->currentSourceRow(), list.currentRow());
    QVERIFY(f.messages.shown.isEmpty());
}

void TstAnaForm::f5RepeatsTheLastQuery()
{
    QFETCH(QString, query);
    QFETCH(QStringList, shown);
    Fixture f;
    auto w = f.activeWindow();
    if (query == QLatin1String("all"))
        w->Liste_Sorgula(ListeMode::All);
    else if (query == QLatin1String("hall"))
        w->salonSecildi(1);  // Bahçe, within the reminder range
    f.addBooking(200, kToday.addDays(100), 1, "Uzak Yeni");
    f.addBooking(201, kToday, 2, "Bahçe Yeni");
    // The added bookings must not be on the board before F5.
    QVERIFY(!f.board().contains(QStringLiteral("Bahçe Yeni")));
    QTest::keyClick(w->board()->view(GridColumn::Band::Middle), Qt::Key_F5);
    QCOMPARE(f.board(), shown);
    QVERIFY(f.messages.shown.isEmpty());
}

namespace {

// Walks up the parent chain and returns true if any ancestor is a QCalendarWidget. The calendar's
// own navigation buttons carry text but are not the window's commands.
bool insideCalendar(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (qobject_cast<QCalendarWidget*>(p))
            return true;
    return false;
}

}  // namespace

// Every command button carries one underlined letter, none twice, the command's name unchanged
// around it; and the letter works.
void TstAnaForm::accessLettersAreUniqueAndWork()
{
    Fixture f;
    auto w = f.activeWindow();
    QStringList names;
    QString letters;
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        // Buttons without text take no part in the check.
        if (b->text().isEmpty() || insideCalendar(b))
            continue;
        const QString text = b->text();
        QCOMPARE(text.count(QLatin1Char('&')), 1);
        // Lower-casing makes "E" and "e" count as one letter when duplicates are checked.
        const QChar letter = text.at(text.indexOf(QLatin1Char('&')) + 1).toLower();
        QVERIFY2(letter.isLetter() && !letters.contains(letter), qPrintable(text));
        letters += letter;
        names << b->accessibleName();
        buttons << b;
    }
    names.sort();
    QCOMPARE(names, (QStringList{"Boş Salon Ara", "Excel'e Aktar", "Fihrist", "Gider", "Hakkında", "Hatırlatmalar", "Listeyi Yazdır",
                                 "Programdan Çıkış", "Raporlar", "Rezervasyon Değiştir", "Rezervasyon Ekle", "Rezervasyon Sil",
                                 "Rezervasyon Sorgula", "Takvim", "Tanımlar", "Tüm Rezervasyonlar", "Uyarı Listesi"}));
    // "Tüm Rezervasyonlar" by its letter, from the board.
    QTest::keyClick(w->board()->view(GridColumn::Band::Middle), Qt::Key_M, Qt::AltModifier);
    // QTRY is used because a button's letter clicks it with a short animation, so the query may
    // run some time after the key.
    QTRY_COMPARE(f.board().size(), 5);
}

// Tab goes down the range column, to the hall list, the board's buttons, along the filter row and
// into the board.
void TstAnaForm::tabFollowsReadingOrder()
{
    Fixture f;
    auto w = f.activeWindow();
    // Finds a push button by accessible name and returns nullptr if none matches; a nullptr entry
    // makes the comparison fail at that step.
    const auto button = [&](const char* name) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->accessibleName() == QString::fromUtf8(name))
                return static_cast<QWidget*>(b);
        return static_cast<QWidget*>(nullptr);
    };
    const QList<QWidget*> expected{w->endDate(), w->period(), button("Rezervasyon Sorgula"), button("Tüm Rezervasyonlar"),
                                   w->findChild<QListView*>(), button("Boş Salon Ara"), button("Excel'e Aktar"),
                                   button("Listeyi Yazdır")};
    // Starts at the start date field; each Tab must land on the next widget in `expected`.
    w->startDate()->setFocus();
    for (QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTableView* rows = w->board()->view(GridColumn::Band::Middle);
    int lastX = -1;
    int filters = 0;
    // At most 40 further Tabs, so a focus chain that never reaches the board ends the loop and
    // fails the check after it. Each stop on the way must be a QLineEdit inside a QHeaderView,
    // that is, the filter row.
    for (int i = 0; i < 40 && QApplication::focusWidget() != rows; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        if (at == rows)
            break;
        QVERIFY2(qobject_cast<QLineEdit*>(at) && qobject_cast<QHeaderView*>(at->parentWidget()), at->metaObject()->className());
        // mapTo gives coordinates in the window, which are comparable across the header editors.
        const int x = at->mapTo(w.get(), QPoint()).x();
        QVERIFY(x > lastX);  // left to right
        lastX = x;
        ++filters;
    }
    QCOMPARE(QApplication::focusWidget(), rows);
    QVERIFY(filters > 0);
}

// On a screen of 1366x768 the board shows everything up to the renter's name without scrolling,
// each cell and caption whole, in the board's own order; the details show phone numbers whole and
// cut a long address short with the whole of it in the tooltip.
void TstAnaForm::firstScreenAt1366()
{
    Fixture f;
    const QString address = QStringLiteral("Cumhuriyet Mahallesi Atatürk Bulvarı No: 128 Daire 7 Çankaya / Ankara");
    // The address is long enough that it must be cut short; the phone numbers are short enough
    // that they must not be.
    f.sql(QStringLiteral("update REZERVASYON set AD_UNVAN = 'Yıldırım Organizasyon', TELEFON = '(212)555-0123',"
                         " GSM = '(532)555-0123', ADRES = :a where ID = 1"),
          {{"a", address}});
    f.c.dm.Transaction.commitRetaining();
    auto w = f.window(QSize(1366, 768));
    DataGrid* board = w->board();
    // Row ID 1 becomes current, so the details show its renter, phones and address.
    QVERIFY(board->model()->dataset().locate(QStringLiteral("ID"), 1));
    const int renter = board->columnOf(QStringLiteral("AD_UNVAN"));
    QStringList captions;
    // Goes through the shown columns in board order and stops after the renter's column. Each
    // column must end inside its header's viewport, be at least its size hint, and be wider than
    // each cell's text plus the icon allowance.
    for (int c : board->shownColumns()) {
        captions << board->model()->column(c).caption;
        QHeaderView* header = board->viewOf(c)->horizontalHeader();
        QVERIFY2(header->sectionViewportPosition(c) + header->sectionSize(c) <= header->viewport()->width(), qPrintable(captions.last()));
        QVERIFY2(header->sectionSizeHint(c) <= header->sectionSize(c), qPrintable(captions.last()));
        const QFontMetrics fm(board->viewOf(c)->font());
        const int icon = board->model()->column(c).icon ? 22 : 0;
        for (int r = 0; r < board->model()->rowCount(); ++r)
            QVERIFY2(fm.horizontalAdvance(board->model()->displayText(r, c)) + icon < header->sectionSize(c),
                     qPrintable(board->model()->displayText(r, c)));
        if (c == renter)
            break;
    }
    QCOMPARE(captions, (QStringList{"", "Rezervasyon Tarihi", "Zaman", "Salon Adı", "Başlama Saati", "Bitiş Saati",
                                    "Rezervasyon Durum", "Rezervasyon Türü", "Kiralayan Ad/Ünvan"}));
    // Scroll position 0 shows that the checks above did not pass only because the board had
    // scrolled.
    QCOMPARE(board->view(GridColumn::Band::Middle)->horizontalScrollBar()->value(), 0);

    PropertyGrid* details = w->details();
    auto* phone = qobject_cast<ElidingLineEdit*>(details->editor(QStringLiteral("vg_telefon")));
    // The GSM number is the second editor on the same "vg_telefon" row.
    auto* gsm = qobject_cast<ElidingLineEdit*>(details->secondEditor(QStringLiteral("vg_telefon")));
    auto* adres = qobject_cast<ElidingLineEdit*>(details->editor(QStringLiteral("vg_adres")));
    QVERIFY(phone && gsm && adres);
    QCOMPARE(phone->text(), QStringLiteral("(212)555-0123"));
    QVERIFY(!phone->isElided());
    QVERIFY(!gsm->isElided());
    QVERIFY(!qobject_cast<ElidingLineEdit*>(details->editor(QStringLiteral("vg_ad_unvan")))->isElided());
    QVERIFY(adres->isElided());
    QCOMPARE(adres->toolTip(), address);
    QCOMPARE(details->rowText(QStringLiteral("vg_adres")), address);
}

// Where the user leaves the splitter beside the board is kept in the board's layout file, under
// the same rule of the Shift key.
void TstAnaForm::splitterKeptWithLayout()
{
    Fixture f;
    const QSize screen(1366, 768);
    QList<int> builtIn, moved;
    {
        auto w = f.window(screen);
        builtIn = w->splitter()->sizes();
        // Moves 60 px from the first pane to the second. sizes() is read back because the splitter
        // may adjust the request.
        w->splitter()->setSizes({builtIn[0] - 60, builtIn[1] + 60});
        moved = w->splitter()->sizes();
        QVERIFY(moved != builtIn);
        // Closing without Shift stores the moved sizes.
        w->close();
    }
    {
        auto w = f.window(screen);
        QCOMPARE(w->splitter()->sizes(), moved);
        // Moves 120 px and then closes with Shift held; the stored sizes must stay `moved`.
        w->splitter()->setSizes({builtIn[0] - 120, builtIn[1] + 120});
        f.shift = true;
        w->close();  // Shift held: the file keeps the previous place
    }
    f.shift = false;
    {
        auto w = f.window(screen);
        QCOMPARE(w->splitter()->sizes(), moved);
        w->close();
    }
    f.shift = true;
    auto w = f.window(screen);  // Shift held at show: the built-in place
    QCOMPARE(w->splitter()->sizes(), builtIn);
}

void TstAnaForm::editorDecisionRereadsItsRowOnly_data()
{
    QTest::addColumn<int>("mode");        // 0 every reservation, 1 the range, 2 the range of Kristal
    QTest::addColumn<int>("edited");      // the board's reservation opened; 0 a new one
    QTest::addColumn<int>("days");        // the date typed: today + days
    QTest::addColumn<int>("hall");        // a new reservation's hall
    QTest::addColumn<bool>("save");       // "Kaydet", else "Vazgeç"
    QTest::addColumn<QStringList>("shown");
    const QString renamed = QStringLiteral("Değişen Kayıt");
    // Worked: "range: stays in it" moves id 2 to +2, inside today..+3, and shows it renamed;
    // "moved out of it" moves it to +10 and drops it. In Kristal, id 1 moved to +10 leaves only id
    // 3, since id 4 at +5 is beyond +3.
    QTest::newRow("range: stays in it") << 1 << 2 << 2 << 0 << true << QStringList{"Bugün Kristal", renamed, "İptal Edilen"};
    QTest::newRow("range: moved out of it") << 1 << 2 << 10 << 0 << true << QStringList{"Bugün Kristal", "İptal Edilen"};
    QTest::newRow("hall: moved out of the range") << 2 << 1 << 10 << 0 << true << QStringList{"İptal Edilen"};
    QTest::newRow("all: any date") << 0 << 2 << 100 << 0 << true
                                   << QStringList{"Bugün Kristal", renamed, "Silinmiş", "Uzak Tarih", "İptal Edilen"};
    QTest::newRow("range: a new one in it comes") << 1 << 0 << 2 << 2 << true
                                                  << QStringList{"Bugün Kristal", renamed, "Yarın Bahçe", "İptal Edilen"};
    QTest::newRow("range: a new one outside") << 1 << 0 << 20 << 1 << true << QStringList{"Bugün Kristal", "Yarın Bahçe", "İptal Edilen"};
    QTest::newRow("hall: a new one of another hall") << 2 << 0 << 1 << 2 << true << QStringList{"Bugün Kristal", "İptal Edilen"};
    QTest::newRow("hall: a new one of the hall") << 2 << 0 << 1 << 1 << true << QStringList{"Bugün Kristal", renamed, "İptal Edilen"};
    // A cancelled editor leaves the list as the window first read it, whatever was typed.
    QTest::newRow("range: cancelled change") << 1 << 2 << 10 << 0 << false << QStringList{"Bugün Kristal", "Yarın Bahçe", "İptal Edilen"};
    QTest::newRow("range: cancelled new one") << 1 << 0 << 2 << 1 << false << QStringList{"Bugün Kristal", "Yarın Bahçe", "İptal Edilen"};
}

// After the editor's decision the board reads the one reservation again under its own mode,
// range and hall: the row comes, changes or goes, the cursor stays where it was, and rows other
// workstations saved meanwhile wait for the next range command.
void TstAnaForm::editorDecisionRereadsItsRowOnly()
{
    QFETCH(int, mode);
    QFETCH(int, edited);
    QFETCH(int, days);
    QFETCH(int, hall);
    QFETCH(bool, save);
    QFETCH(QStringList, shown);
    Fixture f;
    // Defines ZAMAN_ID 1 and BANKET_ID 1, which the fixture's rows point at.
    f.sql(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')"));
    f.sql(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')"));
    f.c.dm.Transaction.commitRetaining();
    auto w = f.window();
    if (mode == 0)
        w->Liste_Sorgula(ListeMode::All);
    else if (mode == 2)
        w->salonSecildi(0);  // Kristal, over the reminder range
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    // For a new reservation the cursor is put on id 3, so the test can check that it stays there.
    QVERIFY(list.locate(QStringLiteral("ID"), edited == 0 ? 3 : edited));
    const QVariant before = currentId(list);

    // Another workstation saves a booking of today meanwhile.
    testdb::Workstation other(f.c.dm.Database.database());
    testdb::run(other.dm.Database, other.dm.Transaction,
                QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, AD_UNVAN, SIL) values (90, '90', :d, 1, 'Başka İstasyon', 0)"),
                {{QStringLiteral("d"), kToday}});
    other.dm.Transaction.commit();

    bool decided = false;
    inNextEditor([&](TFrm_Rezervasyon* editor) {
        if (edited == 0)
            testdb::fillBooking(f.c.dm, kToday.addDays(days), hall, QTime(18, 0), QTime(23, 0));
        typeRow(editor, "vg_ad_unvan", QStringLiteral("Değişen Kayıt"));
        // The date is typed as digits only, in ddMMyyyy order, as the user would.
        typeRow(editor, "vg_rezervasyon_tarihi", kToday.addDays(days).toString(QStringLiteral("ddMMyyyy")));
        if (save)
            editor->Kaydet();
        else
            editor->Vazgec();
        // True only if Kaydet() or Vazgec() closed the editor.
        decided = !editor->isVisible();
    });
    if (edited == 0)
        w->rezervasyonEkle();
    else
        w->rezervasyonDegistir();
    QVERIFY(decided);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(f.board(), shown);
    // When a saved row has left the board there is nothing for the cursor to stay on, so its place
    // is not checked.
    if (shown.contains(QStringLiteral("Değişen Kayıt")) || edited == 0 || !save)
        QCOMPARE(currentId(list), before);  // the cursor stays on its reservation
    // No filter is set, so every loaded row must be visible.
    QCOMPARE(w->board()->visibleSourceRows().size(), shown.size());

    // Repeats the mode's own query; only now may the other workstation's row appear.
    w->Liste_Sorgula(mode == 0 ? ListeMode::All : mode == 1 ? ListeMode::DateRange : ListeMode::HallRange);
    QVERIFY(f.board().contains(QStringLiteral("Başka İstasyon")));
}

// A saved row takes its place in the board's order, leaves the board when its filter no longer
// matches it, and the footers follow that row alone.
void TstAnaForm::editorSaveKeepsOrderFilterAndCursor()
{
    // Five reminder days load ids 1 to 4, including "Silinmiş" at +5.
    Fixture f({"EKLE", "SIL", "DEGISTIR", "YONETICI"}, 5);
    f.sql(QStringLiteral("insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')"));
    f.sql(QStringLiteral("insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')"));
    f.c.dm.Transaction.commitRetaining();
    auto w = f.window();
    DataGrid* board = w->board();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    const int name = board->columnOf(QStringLiteral("AD_UNVAN"));
    const int date = board->columnOf(QStringLiteral("REZERVASYON_TARIHI"));
    const int balance = board->columnOf(QStringLiteral("BAKIYE_TUTAR"));
    auto names = [&] {
        QStringList out;
        for (int row : board->visibleSourceRows())
            out << board->model()->displayText(row, name);
        return out;
    };
    board->sortByColumn(name, Qt::AscendingOrder);
    board->setFilterText(name, QStringLiteral("a"));  // all but "Silinmiş"
    QCOMPARE(names(), (QStringList{"Bugün Kristal", "İptal Edilen", "Yarın Bahçe"}));  // Turkish order: İ after B
    QCOMPARE(board->footerText(date), QStringLiteral("Kayıt : 3"));
    // Three shown rows at 1000 each give 3.000,00.
    QCOMPARE(board->footerText(balance), QStringLiteral("3.000,00"));
    QVERIFY(list.locate(QStringLiteral("ID"), 2));

    // Opens the editor on the current row (ID 2) through the change command, types the renter and
    // the hall price, and saves.
    auto saveAs = [&](const QString& renter, const QString& hallPrice) {
        inNextEditor([&](TFrm_Rezervasyon* editor) {
            typeRow(editor, "vg_ad_unvan", renter);
            typeRow(editor, "vg_salon_ucreti", hallPrice);
            editor->Kaydet();
        });
        w->rezervasyonDegistir();
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    };
    // Worked: 2500 replaces row 2's 1000, so the total is 2500+1000+1000 = 4.500,00. "Ahmet Bahçe"
    // sorts first, which puts the cursor on view row 0.
    saveAs(QStringLiteral("Ahmet Bahçe"), QStringLiteral("2500"));
    QCOMPARE(names(), (QStringList{"Ahmet Bahçe", "Bugün Kristal", "İptal Edilen"}));  // in its sorted place
    QCOMPARE(currentId(list).toInt(), 2);
    QCOMPARE(board->currentSourceRow(), list.currentRow());
    QCOMPARE(board->view(GridColumn::Band::Middle)->selectionModel()->currentIndex().row(), 0);
    QCOMPARE(board->footerText(balance), QStringLiteral("4.500,00"));
    QCOMPARE(board->filterText(name), QStringLiteral("a"));
    QCOMPARE(board->sortColumn(), name);

    // With no "a" in the name the filter hides the saved row, leaving two rows at 1000: 2.000,00.
    saveAs(QStringLiteral("Zeki Kurt"), QStringLiteral("1000"));  // no "a" any more
    QCOMPARE(names(), (QStringList{"Bugün Kristal", "İptal Edilen"}));
    QCOMPARE(board->footerText(date), QStringLiteral("Kayıt : 2"));
    QCOMPARE(board->footerText(balance), QStringLiteral("2.000,00"));
    QVERIFY(board->visibleSourceRows().contains(list.currentRow()));  // the cursor went to a row still shown
    QCOMPARE(f.board().size(), 4);  // the row stays loaded, only hidden by the filter
    board->clearFilters();
    // Clearing the filters brings back four rows, "Silinmiş" among them, for a total of 4.000,00.
    QCOMPARE(names(), (QStringList{"Bugün Kristal", "İptal Edilen", "Silinmiş", "Zeki Kurt"}));
    QCOMPARE(board->footerText(balance), QStringLiteral("4.000,00"));
}

// QTEST_MAIN creates the QApplication the widgets need and runs each slot in turn. The included
// .moc file supplies the meta-object code for the Q_OBJECT class declared in this .cpp.
QTEST_MAIN(TstAnaForm)
#include "tst_anaform.moc"
