// The free hall search window driven as a user drives it: typed fields, Enter, Delete, the add
// button with its right, and the caller's mark.
#include "DataGrid.h"
#include "Frm_Bos_Salon.h"
#include "Frm_Rezervasyon.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    ScriptedMessages messages;
    // The right check given to each window returns this flag when it is called, so setting it to
    // false before a click makes the add button refuse.
    bool allowed = true;
    // Counts calls to the editor launcher, so a test can tell whether the add path got past the
    // right check.
    int editorOpened = 0;
    std::function<void(QWidget*)> editor;  // what the opened editor does, when set

    Fixture()
    {
        // Each test gets its own company database: hall 1 ("Kristal") is booked today from 18:00
        // to 23:00 and hall 2 ("Bahçe") is free. The generator is set to 100, so if new rows draw
        // their ID from it they get IDs above 100, and the last test picks out the added booking
        // with "ID > 100".
        for (const char* sql : {"insert into SALON_TANIM (ID, SALON) values (1, 'Kristal')",
                                "insert into SALON_TANIM (ID, SALON) values (2, 'Bahçe')",
                                "insert into REZERVASYON (ID, SALON_ID, REZERVASYON_TARIHI, BASLAMA_SAATI, BITIS_SAATI)"
                                " values (1, 1, current_date, '18:00', '23:00')",
                                "set generator GEN_REZERVASYON_ID to 100"})
            dm.Database.executeImmediate(QString::fromUtf8(sql), dm.Transaction);
        // commitRetaining makes the seed rows visible to other transactions, such as the probe in
        // reservations() and testdb::committed, while dm.Transaction stays open.
        dm.Transaction.commitRetaining();
        dm.Tbl_Rezervasyon.open();
    }

    // The lambdas capture this, so a Fixture must outlive every window it builds, and later
    // changes to allowed or editor still take effect. The launcher always counts the call first
    // and only then runs editor if one is set.
    std::unique_ptr<TFrm_Bos_Salon> window(BosSalonCagiran caller = BosSalonCagiran::MainWindow)
    {
        auto w = std::make_unique<TFrm_Bos_Salon>(
            caller, dm, TFrm_Bos_Salon::Adding{[this] { return allowed; }, [this](QWidget* parent) {
                ++editorOpened;
                if (editor)
                    editor(parent);
            }});
        w->show();
        return w;
    }

    // Reads through its own transaction, so it sees only committed rows; a test must commit
    // dm.Transaction before it relies on this count.
    int reservations()
    {
        db::Transaction probe(dm.Database);
        db::Statement s(dm.Database, probe);
        s.prepare(QStringLiteral("select count(*) from REZERVASYON"));
        s.execute();
        return s.value(0).toInt();
    }
};

// w is not used; the editor is looked up by row name in the given grid, and qobject_cast yields
// null if that editor is not a QLineEdit.
QLineEdit* field(TFrm_Bos_Salon& w, PropertyGrid* grid, const char* row)
{
    Q_UNUSED(w);
    return qobject_cast<QLineEdit*>(grid->editor(QLatin1String(row)));
}

// Selecting everything first makes the typed digits replace the current text instead of adding to
// it, and typeText sends them as key events, as a user would.
void typeInto(QLineEdit* e, const QString& text)
{
    e->setFocus();
    e->selectAll();
    typeText(e, text);
}

}  // namespace

class TstBosSalon : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodayWithEmptyTimes();
    void enterMovesLikeTab();
    void tabOrder_data();
    void tabOrder();
    void everyFieldHasItsCaption();
    void deleteEmptiesAField();
    void typedWindowFindsFreeHalls();
    void addWithEmptyResultHasNoHall();
    void addWithOneTimeCopiesIt();
    void addRefusedWithoutRight();
    void addButtonFollowsCaller();
    void addedBookingIsNumberedAndSaved();
};

// The window opens with both dates set to today, no times, no results until a search, and focus on
// the first date.
void TstBosSalon::opensOnTodayWithEmptyTimes()
{
    Fixture f;
    auto w = f.window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Boş Salon Sorgula"));
    QCOMPARE(w->parameters().field(QStringLiteral("F_TARIH")).toDate(), QDate::currentDate());
    QCOMPARE(w->parameters().field(QStringLiteral("E_TARIH")).toDate(), QDate::currentDate());
    QVERIFY(w->parameters().field(QStringLiteral("F_SAAT")).isNull());
    QVERIFY(!w->results().isOpen());  // empty until "Sorgula"
    QCOMPARE(w->focusWidget(), w->from()->editor(QStringLiteral("vg_f_tarih")));
    QCOMPARE(w->addButton()->text(), QStringLiteral("Rezervasyon Ekle"));
}

// Return on the first date moves focus into the other grid, to the last date, as Tab does.
void TstBosSalon::enterMovesLikeTab()
{
    Fixture f;
    auto w = f.window();
    QLineEdit* first = field(*w, w->from(), "vg_f_tarih");
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->to()->editor(QStringLiteral("vg_e_tarih")));
}

// Each row names the focused widget, whether Shift is held, and the widget expected next.
// "Sorgula" is looked up as the button with that accessible name rather than as a grid row.
void TstBosSalon::tabOrder_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");  // Shift+Tab
    QTest::addColumn<QString>("to");
    QTest::newRow("first date -> last date") << "vg_f_tarih" << false << "vg_e_tarih";
    QTest::newRow("last date -> first time") << "vg_e_tarih" << false << "vg_f_saat";
    QTest::newRow("first time -> last time") << "vg_f_saat" << false << "vg_e_saat";
    QTest::newRow("last time -> Sorgula") << "vg_e_saat" << false << "Sorgula";
    QTest::newRow("back: last date -> first date") << "vg_e_tarih" << true << "vg_f_tarih";
    QTest::newRow("back: Sorgula -> last time") << "Sorgula" << true << "vg_e_saat";
}

// Tab follows the fields as Enter does and reaches "Sorgula"; the calendar buttons are not in
// the way.
void TstBosSalon::tabOrder()
{
    QFETCH(QString, from);
    QFETCH(bool, back);
    QFETCH(QString, to);
    Fixture f;
    auto w = f.window();
    // Key navigation needs an active window; without the wait, the focus checks can see no focused
    // widget at all.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // A name that is not "Sorgula" is taken from the from grid if that grid has the row, and
    // otherwise from the to grid.
    auto widget = [&](const QString& name) -> QWidget* {
        if (name == QLatin1String("Sorgula")) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->accessibleName() == name)
                    return b;
            return nullptr;
        }
        PropertyGrid* grid = w->from()->rowNames().contains(name) ? w->from() : w->to();
        return grid->editor(name);
    };
    QWidget* start = widget(from);
    QVERIFY(start && widget(to));
    start->setFocus(Qt::TabFocusReason);
    // QTRY_COMPARE retries because the focus change may be delivered only after events are
    // processed.
    QTRY_COMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), widget(to));
}

// Each of the four rows must have a visible caption reading "Tarih" or "Saat", and its editor must
// carry the same text as its accessible name.
void TstBosSalon::everyFieldHasItsCaption()
{
    Fixture f;
    auto w = f.window();
    const std::tuple<PropertyGrid*, const char*, const char*> rows[] = {
        {w->from(), "vg_f_tarih", "Tarih"}, {w->to(), "vg_e_tarih", "Tarih"},
        {w->from(), "vg_f_saat", "Saat"},   {w->to(), "vg_e_saat", "Saat"}};
    for (auto [grid, row, caption] : rows) {
        QLabel* label = grid->captionLabel(QLatin1String(row));
        QVERIFY2(label && label->isVisible(), row);
        QCOMPARE(label->text().trimmed(), QLatin1String(caption));
        QCOMPARE(grid->editor(QLatin1String(row))->accessibleName(), QLatin1String(caption));
    }
}

// Delete on the last date leaves it empty, and the search keeps it null in the parameters instead
// of restoring a default.
void TstBosSalon::deleteEmptiesAField()
{
    Fixture f;
    auto w = f.window();
    QLineEdit* end = field(*w, w->to(), "vg_e_tarih");
    end->setFocus();
    QTest::keyClick(end, Qt::Key_Delete);
    w->Sorgula();
    QVERIFY(w->parameters().field(QStringLiteral("E_TARIH")).isNull());
    // One date only: no date test, so hall 1's booking today blocks it whatever the day.
    QCOMPARE(w->results().recordCount(), 1);
}

// 23:01 to 23:30 starts after hall 1's booking ends at 23:00, so both halls come back. Moving the
// start to 23:00 touches that end, which leaves Bahçe alone; neither search may show a message.
void TstBosSalon::typedWindowFindsFreeHalls()
{
    Fixture f;
    auto w = f.window();
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("2301"));
    typeInto(field(*w, w->to(), "vg_e_saat"), QStringLiteral("2330"));
    w->Sorgula();
    QCOMPARE(w->results().recordCount(), 2);
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("2300"));  // shared end point blocks
    w->Sorgula();
    QCOMPARE(w->results().recordCount(), 1);
    QCOMPARE(w->results().field(QStringLiteral("SALON")).toString(), QStringLiteral("Bahçe"));
    QVERIFY(f.messages.shown.isEmpty());
}

// With no search run, the click still launches the editor once and leaves the booking in Edit
// state with no hall and no start time, only today's ISLEM_TARIHI.
void TstBosSalon::addWithEmptyResultHasNoHall()
{
    Fixture f;
    auto w = f.window();
    w->addButton()->click();
    QCOMPARE(f.editorOpened, 1);
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.state(), Dataset::State::Edit);
    QVERIFY(r.field(QStringLiteral("SALON_ID")).isNull());
    QVERIFY(r.field(QStringLiteral("BASLAMA_SAATI")).isNull());
    QCOMPARE(r.field(QStringLiteral("ISLEM_TARIHI")).toDate(), QDate::currentDate());
}

// With only a start time typed, the new booking takes 19:30 as its start, gets midnight as its
// end, and takes its hall from the current result row.
void TstBosSalon::addWithOneTimeCopiesIt()
{
    Fixture f;
    auto w = f.window();
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("1930"));
    w->Sorgula();
    w->addButton()->click();
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.field(QStringLiteral("BASLAMA_SAATI")).toTime(), QTime(19, 30));
    QCOMPARE(r.field(QStringLiteral("BITIS_SAATI")).toTime(), QTime(0, 0));
    QCOMPARE(r.field(QStringLiteral("SALON_ID")), w->results().field(QStringLiteral("ID")));
}

// With the right refused, the click shows one "Yetkiniz Yok !" message captioned "Bilgi", never
// launches the editor and leaves the table out of edit.
void TstBosSalon::addRefusedWithoutRight()
{
    Fixture f;
    f.allowed = false;
    auto w = f.window();
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("1930"));
    w->addButton()->click();
    QCOMPARE(f.messages.texts(), QStringList{"Yetkiniz Yok !"});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.editorOpened, 0);
    QVERIFY(!f.dm.Tbl_Rezervasyon.isEditing());
    // Committing first means anything written in dm.Transaction would be seen by the probe; a
    // count of 1 is the seeded booking alone.
    f.dm.Transaction.commitRetaining();
    QCOMPARE(f.reservations(), 1);  // nothing was inserted
}

// Opened by the reservation editor the search only shows free halls; the main window's next
// search offers the button again.
void TstBosSalon::addButtonFollowsCaller()
{
    // The inner scope closes and destroys the editor-called window before the main-window one is
    // built, so the second check sees only its own caller's effect.
    Fixture f;
    {
        auto w = f.window(BosSalonCagiran::ReservationEditor);
        QVERIFY(w->addButton()->isHidden());
        w->Kapat();
    }
    auto again = f.window();
    QVERIFY(!again->addButton()->isHidden());
}

// The booking a search starts is numbered, dated and placed as the search found it, saves like
// one of "Rezervasyon Ekle", and its hall then leaves the list of free ones.
void TstBosSalon::addedBookingIsNumberedAndSaved()
{
    // The time and banquet rows exist so the editor's booking can take BANKET_ID and ZAMAN_ID 1
    // before it is saved.
    Fixture f;
    for (const char* sql : {"insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')",
                            "insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')"})
        f.dm.Database.executeImmediate(QString::fromUtf8(sql), f.dm.Transaction);
    f.dm.Transaction.commitRetaining();
    TFrm_DataModule_Rapor rapor;
    auto w = f.window();
    // A search on 1 July 2027, 18:00 to 23:00, returns 2 halls because the seed booking is on the
    // current date. Selecting row 1 before reading ID makes hall the one the booking should get.
    typeInto(field(*w, w->from(), "vg_f_tarih"), QStringLiteral("01072027"));
    typeInto(field(*w, w->to(), "vg_e_tarih"), QStringLiteral("01072027"));
    typeInto(field(*w, w->from(), "vg_f_saat"), QStringLiteral("1800"));
    typeInto(field(*w, w->to(), "vg_e_saat"), QStringLiteral("2300"));
    w->Sorgula();
    QCOMPARE(w->results().recordCount(), 2);
    w->halls()->setCurrentCell(1, 0);
    const QVariant hall = w->results().field(QStringLiteral("ID"));
    // The editor runs inside the add click: a real reservation form prepared in Prepared mode,
    // whose record already holds the first numbers, the searched date, today's entry dates, the
    // hall and 18:00. Kaydet must then accept the dialog.
    f.editor = [&](QWidget* parent) {
        TFrm_Rezervasyon e(f.dm, rapor, nullptr, parent);
        QVERIFY(e.prepare(RezMod::Prepared));
        e.show();
        Dataset& r = f.dm.Tbl_Rezervasyon;
        QCOMPARE(r.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("000001"));
        QCOMPARE(r.field(QStringLiteral("SOZLESME_NO")).toString(), QStringLiteral("000001"));
        QCOMPARE(r.field(QStringLiteral("REZERVASYON_TARIHI")).toDate(), QDate(2027, 7, 1));
        QCOMPARE(r.field(QStringLiteral("ISLEM_TARIHI")).toDate(), QDate::currentDate());
        QCOMPARE(r.field(QStringLiteral("SOZLESME_TARIHI")).toDate(), QDate::currentDate());
        QCOMPARE(r.field(QStringLiteral("SALON_ID")), hall);
        QCOMPARE(r.field(QStringLiteral("BASLAMA_SAATI")).toTime(), QTime(18, 0));
        r.setField(QStringLiteral("BANKET_ID"), 1);
        r.setField(QStringLiteral("ZAMAN_ID"), 1);
        e.Kaydet();
        QCOMPARE(e.result(), int(QDialog::Accepted));
    };
    // After the click the launcher must have run once with no message; on failure, the joined
    // message texts are printed.
    w->addButton()->click();
    QCOMPARE(f.editorOpened, 1);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    // The saved row and the number kept in TANIMLAR are read through committed transactions, so
    // they prove the booking was committed with the numbers 000001.
    QCOMPARE(testdb::committed(f.dm.Database, QStringLiteral("select REZERVASYON_NO || '|' || SOZLESME_NO || '|' || SALON_ID"
                                                             " from REZERVASYON where ID > 100"))
                 .toString(),
             QStringLiteral("000001|000001|%1").arg(hall.toInt()));
    QCOMPARE(testdb::committed(f.dm.Database, QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(),
             QStringLiteral("000001"));
    // The search reran after saving, so the booked hall is gone and only the other one is left.
    QCOMPARE(w->results().recordCount(), 1);  // the search was run again
    QVERIFY(w->results().field(QStringLiteral("ID")) != hall);
}

// QTEST_MAIN creates the QApplication and runs each private slot; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TstBosSalon)
#include "tst_bos_salon.moc"
