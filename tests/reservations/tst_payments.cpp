// The editor's "Tahsilatlar" and "Taksitler" pages and the instalment-plan window, driven
// headless through their real fields and cells on a real company database.
#include "Command.h"
#include "DataGrid.h"
#include "Frm_Rezervasyon.h"
#include "Formats.h"
#include "Frm_Taksit_Giris.h"
#include "Modal.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

namespace {

// The reservation date written into both saved reservations. Stored instalments take their due
// dates from it (store7 adds one month per key), and a stored collection in memoCellKeys takes it
// as its TARIH.
const QDate kDay(2027, 6, 12);
// Today in the same dd.MM.yyyy form the editor uses, so date fields that default to today can be
// compared as text. It is computed once, when the program loads.
const QString kToday = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));

// Each test builds one Fixture. It owns the company database, the scripted message service that
// records every message and hands out queued answers, the report module and the editor under test.
// Members are built in declaration order and destroyed in reverse, so the editor `w` goes first,
// before the data modules it was built on.
struct Fixture {
    testdb::Company c;
    // Tests read `shown` (caption, icon, question flag, details) and `texts()` from it. They fill
    // `answers` before an action that asks, and each question takes the next answer in order:
    // {false, true} answers No, then Yes.
    ScriptedMessages messages;
    TFrm_DataModule& dm = c.dm;
    TFrm_DataModule_Rapor rapor;
    // Set by open(). Opening again replaces it, which destroys the previous editor.
    std::unique_ptr<TFrm_Rezervasyon> w;

    Fixture()
    {
        // The reservations inserted below point at SALON_ID, ZAMAN_ID and BANKET_ID 1, so these
        // catalogues must exist before the inserts run.
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
        // With both generators at 100, keys the program draws start at 101.
        // refusedPlanLeavesNothing counts on that to know which key its third instalment gets.
        for (const char* sql : {// Rows a test stores itself keep clear of the keys the program draws.
                                "set generator GEN_REZERVASYON_TAHSILAT_ID to 100", "set generator GEN_TAKSIT_ID to 100"})
            run(QString::fromUtf8(sql));
        // Two saved reservations of hall fee 1000 each.
        for (int id : {7, 8})
            run(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID,"
                               " ZAMAN_ID, BANKET_ID, SALON_TUTAR) values (:id, :no, :no, :d, 1, 1, 1, 1000)"),
                {{"id", id}, {"no", QString::asprintf("%06d", id)}, {"d", kDay}});
        // Committing makes the rows visible to TR_SORGU and to other workstations. Because the
        // commit is retaining, the editor's transaction stays open for the test.
        dm.Transaction.commitRetaining();
    }

    // Runs SQL in the editor's own transaction, so the change stays pending until a commit.
    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // Reservation 7's hall fee, and its instalments as stored before the editor opens (keys 1, 2, ...
    // in this order, the unpaid ones first).
    void store7(double fee, const QList<double>& unpaid = {}, const QList<double>& paid = {})
    {
        // Keys restart at 1 on every call and go through the unpaid amounts first, then the paid
        // ones. ODENDIMI 1 marks unpaid and 2 paid, and the due date is kDay plus `id` months.
        // Example: unpaid {300, 200} and paid {400} give key 1 due 12.07.2027, key 2 due
        // 12.08.2027, and key 3 (paid) due 12.09.2027. The parameter list is a braced list, so
        // `++id` is evaluated before "due" reads it.
        run(QStringLiteral("update REZERVASYON set SALON_TUTAR = :fee where ID = 7"), {{"fee", fee}});
        int id = 0;
        // Each pair joins a list of amounts with its ODENDIMI code. The keys stay below 100, clear
        // of the keys the generators hand out.
        for (const auto& [amounts, odendimi] : {std::pair{unpaid, 1}, std::pair{paid, 2}})
            for (double amount : amounts)
                run(QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR, ODENDIMI)"
                                   " values (:id, 7, :due, :amount, :paid)"),
                    {{"id", ++id}, {"due", kDay.addMonths(id)}, {"amount", amount}, {"paid", odendimi}});
        // Commits so the editor opens on these rows as saved data.
        dm.Transaction.commitRetaining();
    }

    // What another workstation would see.
    QVariant committed(const QString& sql) { return testdb::value(dm.Database, dm.TR_SORGU, sql); }

    // What the editor's own transaction holds, pending rows included.
    QVariant pending(const QString& sql) { return testdb::value(dm.Database, dm.Transaction, sql); }

    // The editor on a saved reservation, as the finance lists open one, showing a page.
    void open(int id, const QString& page)
    {
        // Moves the data module's reservation cursor onto `id`. A failed check here returns from
        // open() and records the failure.
        QVERIFY(dm.positionRezervasyon(id));
        // Builds a fresh editor on the positioned reservation. Assigning to `w` destroys any
        // editor that was open before.
        w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        // Prepared is the mode the finance lists use to open an existing reservation.
        QVERIFY(w->prepare(RezMod::Prepared));
        w->show();
        w->activateWindow();
        // Key clicks, focus checks and modal windows below all need the editor to be the active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Clicks the tab whose caption matches `page`. If none matches, nothing is clicked and the
        // comparison after the loop fails, naming the page that is showing.
        QTabBar* tabs = w->pages()->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == page)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QCOMPARE(w->pages()->tabText(w->pages()->currentIndex()), page);
    }

    // Looks up an editor button by its accessible name. It is defined after the free function it
    // forwards to.
    QPushButton* button(const QString& text) const;

    // The grid for a dataset is found by an object name equal to the dataset's name.
    DataGrid* list(Dataset& ds) const { return w->findChild<DataGrid*>(ds.name()); }

    // Reads the header's display text for a named row, e.g. "vg_bakiye_tutar" gives "1.000,00".
    // Padding is trimmed.
    QString header(const char* row) const { return w->header()->rowText(QLatin1String(row)).trimmed(); }

    // What the "Taksitler" page shows under its list beside the count and the sum.
    QString uncovered() const
    {
        // The fallback text makes a missing footer show up as a failed comparison rather than a
        // null dereference.
        const auto* label = w->findChild<QLabel*>(QStringLiteral("taksitlendirilmemis"));
        return label ? label->text() : QStringLiteral("(no such footer)");
    }

    // "Taksit Oluştur" as the user presses it; `step` runs in the plan window when it opens.
    bool plan(const std::function<void(TFrm_Taksit_Giris&)>& step);

    // A new amount for the hall typed into the header, as the user does.
    void typeFee(const QString& text);
};

// Matches on accessibleName, not the visible caption, across every descendant of the window, and
// returns the first match. A missing button aborts the whole run through qFatal.
QPushButton* button(QWidget* window, const QString& text)
{
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->accessibleName() == text)
            return b;
    qFatal("no button %s", qPrintable(text));
}

// Searches the current editor window.
QPushButton* Fixture::button(const QString& text) const { return ::button(w.get(), text); }

// The plan window is modal, so the click below does not return until it closes. whenOpened must
// therefore be registered before the click, and the step runs inside the window's loop. `seen`
// turns true only if the window opened, which is how callers tell that the editor refused to open
// it.
bool Fixture::plan(const std::function<void(TFrm_Taksit_Giris&)>& step)
{
    bool seen = false;
    whenOpened<TFrm_Taksit_Giris>(step, &seen);
    QTest::mouseClick(button(QStringLiteral("Taksit Oluştur")), Qt::LeftButton);
    QCoreApplication::processEvents();  // no window came: the step's turn passes here, not later
    return seen;
}

// Finds a line edit by its accessible name, which the plan window sets to the field's caption,
// e.g. "Taksit Adedi". A missing field aborts the run.
QLineEdit* field(QWidget* window, const QString& caption)
{
    for (auto* e : window->findChildren<QLineEdit*>())
        if (e->accessibleName() == caption)
            return e;
    qFatal("no field %s", qPrintable(caption));
}

// Types into a field as a user does: into it, everything selected, the text, Enter.
void typeInto(QLineEdit* e, const QString& text)
{
    // Focus comes first so Ctrl+A selects the field's own text and the typed text replaces it. An
    // empty `text` turns into a Backspace over the selection, which leaves the field empty. The
    // closing Return is what makes the field take the value, as a user's Enter would.
    e->setFocus();
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(e, Qt::Key_Backspace);
    else
        typeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The header row "vg_salon_ucreti" must have a line edit as its editor; if it has some other
// widget, the cast gives null and the check fails.
void Fixture::typeFee(const QString& text)
{
    auto* fee = qobject_cast<QLineEdit*>(w->header()->editor(QStringLiteral("vg_salon_ucreti")));
    QVERIFY(fee);
    typeInto(fee, text);
}

// Flattens the plan list into "date amount" strings, e.g. "31.07.2027 200,00". Column 0 holds the
// due date and column 1 the amount, trimmed.
QStringList planShown(const TFrm_Taksit_Giris& plan)
{
    QStringList rows;
    for (int r = 0; r < plan.planList()->rowCount(); ++r)
        rows << plan.planList()->item(r, 0)->text() + QLatin1Char(' ') + plan.planList()->item(r, 1)->text().trimmed();
    return rows;
}

// The in-place editor of the grid's current cell, when one is open.
QWidget* cellEditor(DataGrid* grid)
{
    // The grid spreads its columns over more than one view, so the editor is looked up in the view
    // that holds the current column, at that view's current index. The result is null when no
    // editor is open.
    QTableView* view = grid->viewOf(grid->currentColumn());
    return view->indexWidget(view->selectionModel()->currentIndex());
}

// Puts the user into a cell of the current row as a click would and returns its editor.
QWidget* openCell(DataGrid* grid, const QString& field)
{
    // The cell is put on the dataset's current row, so callers move the dataset cursor first (e.g.
    // first()) to choose the row.
    const int column = grid->columnOf(field);
    QTableView* view = grid->viewOf(column);
    view->setFocus();
    grid->setCurrentCell(grid->model()->dataset().currentRow(), column);
    // Some cells open their editor as soon as they become current, as TARIH does after "Tahsilat
    // Ekle". edit() is only called when none is open yet. The result may still be null, so callers
    // check it.
    if (!cellEditor(grid))
        view->edit(view->selectionModel()->currentIndex());
    return cellEditor(grid);
}

// Reads what the grid displays for a source row and field, trimmed. Empty amounts come back as an
// empty string.
QString shown(DataGrid* grid, int row, const QString& field)
{
    return grid->model()->displayText(row, grid->columnOf(field)).trimmed();
}

// Footer text under a column, e.g. "Satır: 4" under TARIH or the sum under TUTAR.
QString footer(DataGrid* grid, const QString& field) { return grid->footerText(grid->columnOf(field)).trimmed(); }

}  // namespace

// Each slot builds its own Fixture. Slots ending in _data supply table rows to the slot of the
// same name before it.
class TstPayments : public QObject {
    Q_OBJECT
private slots:
    void planStops_data();
    void planStops();
    void saveWritesDownPaymentAndInstalments();
    void secondPlanAddsToTheFirst();
    void typedCollectionMovesHeader();
    void deleteCommands_data();
    void deleteCommands();
    void editorCancelUndoesCollectionsAndPlans();
    void planOffersWhatIsNotPlanned_data();
    void planOffersWhatIsNotPlanned();
    void risingPriceIsPlannedOnce();
    void overPlanWarnsOnSave_data();
    void overPlanWarnsOnSave();
    void refusedPlanLeavesNothing();
    void deleteSelectedInstalments_data();
    void deleteSelectedInstalments();
    void collectionPastBalanceAsks_data();
    void collectionPastBalanceAsks();
    void memoCellKeys_data();
    void memoCellKeys();
};

// Each row types the `texts` into the plan fields named by `captions`, in order, then expects one
// message. Its caption is "Uyarı" for a warning or the error caption for an error. `focused` names
// the field that must hold focus afterwards; it is left empty for the error rows.
void TstPayments::planStops_data()
{
    QTest::addColumn<QStringList>("captions");  // fields typed into, in pairs with the texts
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("message");       // empty: stops without a word
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focused");
    const QString count = QStringLiteral("Taksit adedi giriniz.");
    // Reservation 7 is unplanned, so the window starts with the whole 1.000,00 as its amount. Only
    // the field in the row is made invalid.
    QTest::newRow("count 0") << QStringList{"Taksit Adedi"} << QStringList{"0"} << count << "Uyarı" << "Taksit Adedi";
    QTest::newRow("count emptied") << QStringList{"Taksit Adedi"} << QStringList{""} << count << "Uyarı" << "Taksit Adedi";
    const QString amount = QStringLiteral("Taksitlendirilecek tutar sıfırdan büyük olmalıdır.");
    QTest::newRow("amount 0") << QStringList{"Taksit Tutarı"} << QStringList{"0"} << amount << "Uyarı" << "Taksit Tutarı";
    QTest::newRow("amount emptied") << QStringList{"Taksit Tutarı"} << QStringList{""} << amount << "Uyarı" << "Taksit Tutarı";
    // The error rows leave focus unchecked, since `focused` is empty for them.
    QTest::newRow("first date emptied") << QStringList{"İlk Taksit Tarihi"} << QStringList{""}
                                        << "İlk taksit tarihi geçerli bir tarih değil." << ui::errorCaption() << QString();
    QTest::newRow("day 0 of the month") << QStringList{"Her Ayın"} << QStringList{"0"}
                                        << "'0' ayın geçerli bir günü değil." << ui::errorCaption() << QString();
    QTest::newRow("day 32 of the month") << QStringList{"Her Ayın"} << QStringList{"32"}
                                         << "Her Ayın 1 ile 31 arasında olmalıdır." << ui::errorCaption() << QString();
    const QString downPayment = QStringLiteral("Peşinat taksit tutarından küçük olmalıdır.");
    // A down payment of 1000 equals the default amount of 1000, and that is refused just like a
    // larger one. The next row lowers the amount to 500 and asks for 600.
    QTest::newRow("down payment equal to the amount") << QStringList{"Peşinat"} << QStringList{"1000"} << downPayment
                                                      << "Uyarı" << "Peşinat";
    QTest::newRow("down payment above the amount") << QStringList{"Taksit Tutarı", "Peşinat"} << QStringList{"500", "600"}
                                                   << downPayment << "Uyarı" << "Peşinat";
}

// The plan window is shown without the editor's button, so it is not modal and the test can drive
// it from outside. A valid two-instalment plan is listed first, which shows that invalid input
// later keeps the list. "Taksitlendir" and "Kaydet" must then refuse with the same message and
// write nothing.
void TstPayments::planStops()
{
    QFETCH(QStringList, captions);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QString, focused);
    Fixture f;
    f.open(7, QStringLiteral("Taksitler"));
    // Built with the editor as parent on the same data module. It lives on the stack until the
    // test returns.
    TFrm_Taksit_Giris plan(f.dm, f.w.get());
    plan.show();
    plan.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&plan));
    typeInto(field(&plan, QStringLiteral("Taksit Adedi")), QStringLiteral("2"));
    QTest::mouseClick(button(&plan, QStringLiteral("Taksitlendir")), Qt::LeftButton);
    // The baseline: two rows, and no message yet.
    QCOMPARE(plan.planList()->rowCount(), 2);
    QVERIFY(f.messages.shown.isEmpty());

    for (int i = 0; i < captions.size(); ++i)
        typeInto(field(&plan, captions[i]), texts[i]);
    QTest::mouseClick(button(&plan, QStringLiteral("Taksitlendir")), Qt::LeftButton);
    // A row with an empty `message` would expect silence. Every row here names a message.
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(f.messages.shown[0].caption, caption);
        // The icon follows the caption: "Uyarı" goes with a warning icon, any other caption with
        // an error icon.
        QCOMPARE(f.messages.shown[0].icon, caption == QStringLiteral("Uyarı") ? MessageService::Icon::Warning
                                                                              : MessageService::Icon::Error);
    }
    if (!focused.isEmpty())
        QCOMPARE(plan.focusWidget(), field(&plan, focused));
    QCOMPARE(plan.planList()->rowCount(), 2);  // the list keeps what it showed

    // Cleared so the messages from "Kaddet" are counted on their own.
    f.messages.shown.clear();
    QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // isDecided stays false while a save is refused, and the window stays up.
    QVERIFY(plan.isVisible() && !plan.isDecided());
    // Neither an instalment nor a down-payment collection may reach the editor's transaction.
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT")).toInt(), 0);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 0);
}

// Goes through the real "Taksit Oluştur" button, so the window is modal. Everything inside it is
// read and driven from a zero-delay timer that fires within its event loop. The checks after the
// click run only once that loop has ended.
void TstPayments::saveWritesDownPaymentAndInstalments()
{
    Fixture f;
    f.open(7, QStringLiteral("Taksitler"));
    // What the plan window showed and did while it was open, read from inside its modal loop.
    struct Seen {
        bool opened = false;
        QString title, heading;
        QStringList defaults;
        QString islem;
        bool focusOnAmount = false;
        QStringList plan, footers;
    } seen;
    QTimer::singleShot(0, [&] {
        // If what is modal is not the plan window, the lambda returns at once and `seen.opened`
        // stays false, which fails the first check after the click.
        auto* plan = qobject_cast<TFrm_Taksit_Giris*>(QApplication::activeModalWidget());
        if (!plan)
            return;
        seen.opened = true;
        seen.title = plan->windowTitle();
        for (auto* l : plan->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("TAKSİT İŞLEMİ"))
                seen.heading = l->text();
        // These captions are listed in the same order as the expected defaults: today, the whole
        // balance 1.000,00, a down payment of 0,00, "TAKSİTLENDİRME", today, an empty day of the
        // month, an interval of 30 and a count of 0.
        for (const char* caption : {"İşlem Tarihi", "Taksit Tutarı", "Peşinat", "Açıklama", "İlk Taksit Tarihi", "Her Ayın",
                                    "Vade Aralığı", "Taksit Adedi"})
            seen.defaults << field(plan, QString::fromUtf8(caption))->text();
        seen.islem = plan->islem()->currentText();
        // Focus on the amount with its text selected means typing replaces the offered amount
        // outright.
        seen.focusOnAmount = plan->focusWidget() == plan->taksitTutari() && plan->taksitTutari()->hasSelectedText();

        // Only digits are typed; the field stores the date 15.06.2027, which comes back as the
        // collection's TARIH below.
        typeInto(field(plan, QStringLiteral("İşlem Tarihi")), QStringLiteral("15062027"));
        typeInto(field(plan, QStringLiteral("Peşinat")), QStringLiteral("200"));
        typeInto(field(plan, QStringLiteral("Açıklama")), QStringLiteral("DÜĞÜN TAKSİTİ"));
        plan->islem()->setFocus();
        QTest::keyClick(plan->islem(), Qt::Key_Down);  // "ÇEK"
        // First due date 31.07.2027, the 31st of each month, four instalments. September has no
        // 31st, so its instalment falls on 30.09.2027. The amount is 1000 less the 200 down
        // payment, 800 in all, split into four instalments of 200.
        typeInto(field(plan, QStringLiteral("İlk Taksit Tarihi")), QStringLiteral("31072027"));
        typeInto(field(plan, QStringLiteral("Her Ayın")), QStringLiteral("31"));
        typeInto(field(plan, QStringLiteral("Taksit Adedi")), QStringLiteral("4"));
        QTest::mouseClick(button(plan, QStringLiteral("Taksitlendir")), Qt::LeftButton);
        seen.plan = planShown(*plan);
        // footerText(0) is the count and footerText(1) the sum of the listed amounts.
        seen.footers = QStringList{plan->footerText(0), plan->footerText(1)};
        QTest::mouseClick(button(plan, QStringLiteral("Kaydet")), Qt::LeftButton);
        // Vazgec closes the window if the save stopped it from closing.
        if (plan->isVisible())
            plan->Vazgec();  // never leave the test waiting on a modal window
    });
    // Blocks in the plan window's modal loop until the timer's lambda has closed it.
    QTest::mouseClick(f.button(QStringLiteral("Taksit Oluştur")), Qt::LeftButton);

    QVERIFY(seen.opened);
    QCOMPARE(seen.title, QStringLiteral("Taksit Girişi"));
    QCOMPARE(seen.heading, QStringLiteral("TAKSİT İŞLEMİ"));
    QCOMPARE(seen.defaults, (QStringList{kToday, "1.000,00", "0,00", "TAKSİTLENDİRME", kToday, "", "30", "0"}));
    QCOMPARE(seen.islem, QStringLiteral("SENET"));  // the balance above, grouped even while entered
    QVERIFY(seen.focusOnAmount);
    QCOMPARE(seen.plan, (QStringList{"31.07.2027 200,00", "31.08.2027 200,00", "30.09.2027 200,00", "31.10.2027 200,00"}));
    QCOMPARE(seen.footers, (QStringList{"Taksit Sayısı : 4", "800,00"}));
    QVERIFY(f.messages.shown.isEmpty());
    // No modal window may outlive the plan window.
    QVERIFY(!QApplication::activeModalWidget());

    // The down payment is a collection; the header follows it.
    DataGrid* collections = f.list(f.dm.Tbl_Rezervasyon_Tahsilat);
    // The down payment becomes one collection row. It takes İşlem Tarihi as its date, "PEŞİNAT" as
    // its text and NAKİT as its type, whatever type the instalments were given.
    QCOMPARE(f.dm.Tbl_Rezervasyon_Tahsilat.recordCount(), 1);
    QCOMPARE(shown(collections, 0, QStringLiteral("TARIH")), QStringLiteral("15.06.2027"));
    QCOMPARE(shown(collections, 0, QStringLiteral("ACIKLAMA")), QStringLiteral("PEŞİNAT"));
    QCOMPARE(shown(collections, 0, QStringLiteral("EVRAK_TIPI")), QStringLiteral("NAKİT"));
    QCOMPARE(shown(collections, 0, QStringLiteral("TUTAR")), QStringLiteral("200,00"));
    // The header recalculates: 200 collected leaves 1000 − 200 = 800.
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("200,00"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("800,00"));

    // Every instalment carries the plan's İşlem Tarihi, description and document type, starts
    // unpaid and has no document number.
    DataGrid* instalments = f.list(f.dm.Tbl_Taksit);
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 4);
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(shown(instalments, r, QStringLiteral("TARIH")), QStringLiteral("15.06.2027"));
        QCOMPARE(shown(instalments, r, QStringLiteral("ACIKLAMA")), QStringLiteral("DÜĞÜN TAKSİTİ"));
        QCOMPARE(shown(instalments, r, QStringLiteral("EVRAK_TIPI")), QStringLiteral("ÇEK"));
        QCOMPARE(shown(instalments, r, QStringLiteral("ODENDIMI")), QStringLiteral("Ödenmedi"));
        QCOMPARE(shown(instalments, r, QStringLiteral("TUTAR")), QStringLiteral("200,00"));
        QCOMPARE(shown(instalments, r, QStringLiteral("EVRAK_NO")), QString());
    }
    // The last due date is the one clamped to a 31st in October: 31.10.2027.
    QCOMPARE(shown(instalments, 3, QStringLiteral("VADE_TARIHI")), QStringLiteral("31.10.2027"));
    QCOMPARE(footer(instalments, QStringLiteral("TARIH")), QStringLiteral("Satır: 4"));
    QCOMPARE(footer(instalments, QStringLiteral("TUTAR")), QStringLiteral("800,00"));

    // Marking the first one paid is a choice in its cell; it collects nothing.
    f.dm.Tbl_Taksit.first();
    auto* paid = qobject_cast<QComboBox*>(openCell(instalments, QStringLiteral("ODENDIMI")));
    QVERIFY(paid);
    QCOMPARE(paid->currentText(), QStringLiteral("Ödenmedi"));
    QCOMPARE(paid->count(), 2);
    QCOMPARE(paid->itemText(1), QStringLiteral("Ödendi"));
    // Down then Return picks "Ödendi" and posts the row at once; the dataset is back in Browse.
    QTest::keyClick(paid, Qt::Key_Down);
    QTest::keyClick(paid, Qt::Key_Return);
    QCOMPARE(f.dm.Tbl_Taksit.state(), Dataset::State::Browse);
    QCOMPARE(shown(instalments, 0, QStringLiteral("ODENDIMI")), QStringLiteral("Ödendi"));
    // Marking an instalment paid adds no collection and leaves the balance at 800.
    QCOMPARE(f.dm.Tbl_Rezervasyon_Tahsilat.recordCount(), 1);
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("800,00"));

    // Pending in the editor's transaction until its "&Kaydet".
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT")).toInt(), 0);
    // Saving commits everything: three unpaid instalments, the paid one (the first, due
    // 31.07.2027) and a balance of 800.
    QTest::mouseClick(f.button(QStringLiteral("Kaydet")), Qt::LeftButton);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7 and ODENDIMI = 1")).toInt(), 3);
    QCOMPARE(f.committed(QStringLiteral("select VADE_TARIHI from TAKSIT where ODENDIMI = 2")).toDate(), QDate(2027, 7, 31));
    QCOMPARE(f.committed(QStringLiteral("select BAKIYE_TUTAR from REZERVASYON where ID = 7")).toDouble(), 800.0);
}

// Each plan window is built and destroyed inside the loop. The first offers the whole 1000, gets
// 900 typed over it and is split into 3. The second offers what is left, 1000 − 900 = 100, yet 900
// is typed again and split into 2. The result is 5 instalments totalling 1800, beyond the fee,
// with no message at this stage.
void TstPayments::secondPlanAddsToTheFirst()
{
    Fixture f;
    f.open(7, QStringLiteral("Taksitler"));
    // The second time only what the first plan left is offered; the user may type more anyway.
    for (auto [count, offered] : {std::pair{"3", "1.000,00"}, std::pair{"2", "100,00"}}) {
        TFrm_Taksit_Giris plan(f.dm, f.w.get());
        plan.show();
        plan.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plan));
        QCOMPARE(plan.taksitTutari()->text(), QLatin1String(offered));
        typeInto(plan.taksitTutari(), QStringLiteral("900"));
        typeInto(plan.taksitAdedi(), QLatin1String(count));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
        // isDecided turns true once a save goes through.
        QVERIFY(plan.isDecided());
    }
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 5);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7")).toInt(), 5);
    QCOMPARE(f.pending(QStringLiteral("select sum(TUTAR) from TAKSIT")).toDouble(), 1800.0);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 0);  // no down payment
    QCOMPARE(footer(f.list(f.dm.Tbl_Taksit), QStringLiteral("TARIH")), QStringLiteral("Satır: 5"));
    // Instalments do not count as money collected, so the balance stays at the full fee.
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("1.000,00"));  // instalments collect nothing
    QVERIFY(f.messages.shown.isEmpty());
}

void TstPayments::typedCollectionMovesHeader()
{
    Fixture f;
    f.open(7, QStringLiteral("Tahsilatlar"));
    DataGrid* grid = f.list(f.dm.Tbl_Rezervasyon_Tahsilat);
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("1.000,00"));
    // "Tahsilat Ekle" posts an empty row straight away, which is why the dataset is already in
    // Browse and the row is already pending.
    QTest::mouseClick(f.button(QStringLiteral("Tahsilat Ekle")), Qt::LeftButton);
    Dataset& ds = f.dm.Tbl_Rezervasyon_Tahsilat;
    QCOMPARE(ds.recordCount(), 1);
    QCOMPARE(ds.state(), Dataset::State::Browse);  // stored at once
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT where REZERVASYON_ID = 7")).toInt(), 1);

    // The new row's "İşlem Tarihi" is the cell in hand, showing today.
    QCOMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("TARIH")));
    auto* date = qobject_cast<QLineEdit*>(cellEditor(grid));
    QVERIFY(date && date->hasFocus());
    QCOMPARE(date->text(), kToday);
    // The digits are typed into the open date editor and end up stored as 20.06.2027, as checked
    // at the end. QTRY waits out the grid's move to the next column, which does not happen within
    // the key click itself.
    QTest::keyClicks(date, QStringLiteral("20062027"));
    QTest::keyClick(date, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("ACIKLAMA")));
    QTRY_VERIFY(qobject_cast<QLineEdit*>(cellEditor(grid)));
    auto* text = qobject_cast<QLineEdit*>(cellEditor(grid));
    QTest::keyClicks(text, QStringLiteral("KAPORA"));
    QTest::keyClick(text, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("EVRAK_TIPI")));
    QTRY_VERIFY(qobject_cast<QComboBox*>(cellEditor(grid)));
    auto* type = qobject_cast<QComboBox*>(cellEditor(grid));
    QStringList offered;
    for (int i = 0; i < type->count(); ++i)
        offered << type->itemText(i);
    // Seven document types. Five Down presses from no choice go through NAKİT, ÇEK, SENET and
    // KREDİ KARTI and stop on HAVALE.
    QCOMPARE(offered, (QStringList{"NAKİT", "ÇEK", "SENET", "KREDİ KARTI", "HAVALE", "EFT", "DİĞER"}));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(type, Qt::Key_Down);  // from nothing chosen down to "HAVALE"
    QTest::keyClick(type, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("EVRAK_NO")));
    QCOMPARE(ds.field(QStringLiteral("EVRAK_TIPI")).toString(), QStringLiteral("HAVALE"));

    // Jumps over EVRAK_NO straight into TUTAR.
    auto* amount = qobject_cast<QLineEdit*>(openCell(grid, QStringLiteral("TUTAR")));
    QVERIFY(amount);
    QTest::keyClicks(amount, QStringLiteral("250"));
    QTest::keyClick(amount, Qt::Key_Return);
    // Stored at once: the database's collected amount and balance are in the header.
    QCOMPARE(ds.state(), Dataset::State::Browse);
    // The header reads back what the database holds: 250 collected leaves 1000 − 250 = 750.
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("250,00"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("750,00"));
    QCOMPARE(footer(grid, QStringLiteral("TARIH")), QStringLiteral("Satır: 1"));
    QCOMPARE(footer(grid, QStringLiteral("TUTAR")), QStringLiteral("250,00"));

    // Escape gives up what is being typed into the cell, not the row.
    amount = qobject_cast<QLineEdit*>(openCell(grid, QStringLiteral("TUTAR")));
    QVERIFY(amount);
    QTest::keyClicks(amount, QStringLiteral("999"));
    QTest::keyClick(amount, Qt::Key_Escape);
    // Escape in the cell must not close the editor window, and the stored 250 stays.
    QVERIFY(f.w->isVisible());
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("250,00"));

    // The pending row holds the date, the text and the amount that were typed in.
    QCOMPARE(f.pending(QStringLiteral("select TARIH from REZERVASYON_TAHSILAT")).toDate(), QDate(2027, 6, 20));
    QCOMPARE(f.pending(QStringLiteral("select ACIKLAMA from REZERVASYON_TAHSILAT")).toString(), QStringLiteral("KAPORA"));
    QCOMPARE(f.pending(QStringLiteral("select TUTAR from REZERVASYON_TAHSILAT")).toDouble(), 250.0);
    QVERIFY(f.messages.shown.isEmpty());
}

// Each row names the page, its delete command, the table it acts on, the balance expected after
// the first row is deleted, and the confirmation text. Collections of 150 and 100 leave 750 owed;
// deleting the 150 leaves 900. The instalment row has only the 150 collection, so 850 is owed, and
// deleting an instalment leaves it at 850.
void TstPayments::deleteCommands_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("balanceAfter");  // the header's "Kalan Bakiye" once the first row is gone
    QTest::addColumn<QString>("question");
    // Collections are confirmed with the generic record question.
    QTest::newRow("Tahsilat Sil") << "Tahsilatlar" << "Tahsilat Sil" << "REZERVASYON_TAHSILAT" << "900,00"
                                  << "Kaydı silmek istiyor musunuz?";
    // Instalments are confirmed with a count of the selected rows; here that is the single row
    // under the cursor.
    QTest::newRow("Taksit Sil") << "Taksitler" << "Taksit Sil" << "TAKSIT" << "850,00" << "Seçili 1 taksit silinsin mi?";
}

// Reservation 8 has nothing to delete and gets a warning, not a question. Reservation 7 is then
// asked twice: the first answer is No and the second Yes.
void TstPayments::deleteCommands()
{
    QFETCH(QString, page);
    QFETCH(QString, command);
    QFETCH(QString, table);
    QFETCH(QString, balanceAfter);
    QFETCH(QString, question);
    Fixture f;
    // Reservation 7 has a collection of 150 and two rows in the table under test; 8 has nothing.
    f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 7, 150)"));
    if (table == QStringLiteral("REZERVASYON_TAHSILAT"))
        f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (2, 7, 100)"));
    else
        for (const char* sql : {"insert into TAKSIT (ID, REZERVASYON_ID, TUTAR) values (1, 7, 50)",
                                "insert into TAKSIT (ID, REZERVASYON_ID, TUTAR) values (2, 7, 60)"})
            f.run(QLatin1String(sql));
    f.dm.Transaction.commitRetaining();

    // Nothing is stored for reservation 8, so the command has no row to work on.
    f.open(8, page);
    QTest::mouseClick(f.button(command), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), QStringList{"Silinecek kayıt bulunamadı !"});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    QVERIFY(!f.messages.shown[0].question);
    // Closes this editor before reservation 7 is opened in a new one.
    f.w->Vazgec();

    f.messages.shown.clear();
    f.open(7, page);
    const QString count = QStringLiteral("select count(*) from %1 where REZERVASYON_ID = 7").arg(table);
    QCOMPARE(f.pending(count).toInt(), 2);
    // Queued before the first click: the first question gets No, the second Yes.
    f.messages.answers = {false, true};
    QTest::mouseClick(f.button(command), Qt::LeftButton);
    QCOMPARE(f.pending(count).toInt(), 2);  // No: nothing happens
    QTest::mouseClick(f.button(command), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), (QStringList{question, question}));
    for (const auto& shown : f.messages.shown) {
        QCOMPARE(shown.caption, QStringLiteral("Dikkat"));
        QCOMPARE(shown.icon, MessageService::Icon::Warning);
        QVERIFY(shown.question);
    }
    QCOMPARE(f.pending(count).toInt(), 1);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from %1 where ID = 1").arg(table)).toInt(), 0);  // the one under the cursor
    QCOMPARE(f.header("vg_bakiye_tutar"), balanceAfter);
    // Another transaction still sees both rows: the delete stays pending until the editor is
    // saved.
    QCOMPARE(f.committed(count).toInt(), 2);  // pending until the editor's "&Kaydet"
}

// Starts from a committed collection of 100, which leaves a balance of 900. A typed collection of
// 300 and a plan with a down payment of 100 bring it to 900 − 300 − 100 = 500. Cancelling the
// editor and confirming must drop all of that, both instalments included.
void TstPayments::editorCancelUndoesCollectionsAndPlans()
{
    Fixture f;
    f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 7, 100)"));
    f.dm.Transaction.commitRetaining();
    f.open(7, QStringLiteral("Tahsilatlar"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("900,00"));
    // The new row becomes current, so openCell below opens that row's amount.
    QTest::mouseClick(f.button(QStringLiteral("Tahsilat Ekle")), Qt::LeftButton);
    auto* amount = qobject_cast<QLineEdit*>(openCell(f.list(f.dm.Tbl_Rezervasyon_Tahsilat), QStringLiteral("TUTAR")));
    QVERIFY(amount);
    QTest::keyClicks(amount, QStringLiteral("300"));
    QTest::keyClick(amount, Qt::Key_Return);
    {
        // The inner block destroys the plan window before the editor is cancelled.
        TFrm_Taksit_Giris plan(f.dm, f.w.get());
        plan.show();
        plan.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&plan));
        typeInto(plan.pesinat(), QStringLiteral("100"));
        typeInto(plan.taksitAdedi(), QStringLiteral("2"));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
    }
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("500,00"));
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT")).toInt(), 2);

    // The answer for the unsaved-changes question that Vazgeç asks.
    f.messages.answers << true;
    QTest::mouseClick(f.button(QStringLiteral("Vazgeç")), Qt::LeftButton);
    // Rejected is the result of a cancelled editor.
    QCOMPARE(f.w->result(), int(QDialog::Rejected));
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT")).toInt(), 0);
    // Only the committed collection of 100 survives, so the balance goes back to 900.
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 1);
    QCOMPARE(f.pending(QStringLiteral("select BAKIYE_TUTAR from REZERVASYON where ID = 7")).toDouble(), 900.0);
    QCOMPARE(f.committed(QStringLiteral("select TAHSILAT_TUTAR from REZERVASYON where ID = 7")).toDouble(), 100.0);
    QCOMPARE(f.messages.texts(), QStringList{"Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"});
}

void TstPayments::planOffersWhatIsNotPlanned_data()
{
    // Reservation 7 costs 1000. The amount offered is 1000 less the sum of unpaid instalments
    // only.
    QTest::addColumn<QList<double>>("unpaid");  // instalments of reservation 7 (balance 1000)
    QTest::addColumn<QList<double>>("paid");
    QTest::addColumn<QString>("offered");       // "Taksit Tutarı" on opening; empty: the window does not open
    using L = QList<double>;
    QTest::newRow("nothing planned") << L{} << L{} << "1.000,00";
    // 1000 − (300 + 200) = 500.
    QTest::newRow("part planned") << L{300, 200} << L{} << "500,00";
    // Marking an instalment paid collects nothing: the balance still holds it, and nothing plans it.
    QTest::newRow("a paid instalment plans nothing") << L{100} << L{400} << "900,00";
    // 1000 − (600 + 400) leaves 0, and an amount over 1000 leaves less than nothing. In both cases
    // the window does not open.
    QTest::newRow("all planned") << L{600, 400} << L{} << QString();
    QTest::newRow("more than all planned") << L{1200} << L{} << QString();
}

// The step reads the offered amount and cancels. When the window does not open, an information
// message replaces it, and the stored instalments stay as they were.
void TstPayments::planOffersWhatIsNotPlanned()
{
    QFETCH(QList<double>, unpaid);
    QFETCH(QList<double>, paid);
    QFETCH(QString, offered);
    Fixture f;
    f.store7(1000, unpaid, paid);
    f.open(7, QStringLiteral("Taksitler"));
    QString shownAmount;
    const bool opened = f.plan([&](TFrm_Taksit_Giris& plan) {
        shownAmount = plan.taksitTutari()->text();
        plan.Vazgec();
    });
    QCOMPARE(opened, !offered.isEmpty());
    if (opened) {
        QCOMPARE(shownAmount, offered);
        QVERIFY(f.messages.shown.isEmpty());
    } else {
        QCOMPARE(f.messages.texts(), QStringList{"Kalan bakiyenin tamamı taksitlendirilmiş."});
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
        QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Information);
    }
    // Neither cancelling nor refusing adds or removes any instalment.
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), int(unpaid.size() + paid.size()));
}

// A wedding priced and planned, then more guests: the second plan covers the rise alone, and a
// third finds nothing left to plan.
void TstPayments::risingPriceIsPlannedOnce()
{
    // Fee 286250 with no instalments, so the whole fee is uncovered at first.
    Fixture f;
    f.store7(286250);
    f.open(7, QStringLiteral("Taksitler"));
    QCOMPARE(f.uncovered(), QStringLiteral("Taksitlendirilmemiş: 286.250,00"));
    QString offered;
    QVERIFY(f.plan([&](TFrm_Taksit_Giris& plan) {
        offered = plan.taksitTutari()->text();
        // Six instalments over the whole 286.250,00 leave nothing uncovered.
        typeInto(plan.taksitAdedi(), QStringLiteral("6"));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
    }));
    QCOMPARE(offered, QStringLiteral("286.250,00"));
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 6);
    QCOMPARE(f.uncovered(), QStringLiteral("Taksitlendirilmemiş: 0,00"));

    // The fee typed into the header rises to 318350. That leaves 318350 − 286250 = 32100
    // uncovered, and the second plan is offered exactly that.
    f.typeFee(QStringLiteral("318350"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("318.350,00"));
    QCOMPARE(f.uncovered(), QStringLiteral("Taksitlendirilmemiş: 32.100,00"));
    QVERIFY(f.plan([&](TFrm_Taksit_Giris& plan) {
        offered = plan.taksitTutari()->text();
        typeInto(plan.taksitAdedi(), QStringLiteral("2"));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
    }));
    QCOMPARE(offered, QStringLiteral("32.100,00"));
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 8);
    // The eight instalments together come to the new fee.
    QCOMPARE(f.pending(QStringLiteral("select sum(TUTAR) from TAKSIT where REZERVASYON_ID = 7")).toDouble(), 318350.0);
    QCOMPARE(f.uncovered(), QStringLiteral("Taksitlendirilmemiş: 0,00"));
    QVERIFY(f.messages.shown.isEmpty());

    // With nothing uncovered the window must not open; the step fails the test if it runs.
    QVERIFY(!f.plan([](TFrm_Taksit_Giris&) { QFAIL("nothing is left to plan"); }));
    QCOMPARE(f.messages.texts(), QStringList{"Kalan bakiyenin tamamı taksitlendirilmiş."});
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 8);

    f.messages.shown.clear();
    // Unpaid instalments equal the balance, so saving raises no warning and the editor is
    // accepted.
    QTest::mouseClick(f.button(QStringLiteral("Kaydet")), Qt::LeftButton);
    QVERIFY(f.messages.shown.isEmpty());  // the plan fits: saved without a word
    QCOMPARE(f.w->result(), int(QDialog::Accepted));
    QCOMPARE(f.committed(QStringLiteral("select sum(TUTAR) from TAKSIT where REZERVASYON_ID = 7")).toDouble(), 318350.0);
}

// The six unpaid instalments come to 5 × 53058,33 + 53058,35 = 318350, the whole balance. Each row
// then changes the fee or adds a collection and sets out what the footer and the save should show.
void TstPayments::overPlanWarnsOnSave_data()
{
    QTest::addColumn<QString>("change");   // "fee": typed into the header; "collection": a collection typed in
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("uncovered");
    QTest::addColumn<QString>("warning");  // empty: saved without a word
    // The fee falls to 286250: 286250 − 318350 = −32100 uncovered, and the warning compares the
    // unpaid sum with the new balance.
    QTest::newRow("the price falls") << "fee" << "286250" << "Taksitlendirilmemiş: -32.100,00"
                                     << "Ödenmemiş taksitlerin toplamı (318.350,00) kalan bakiyeden (286.250,00) fazla. "
                                        "Taksitleri gözden geçirin.";
    // A collection of 50000 cuts the balance to 268350 and leaves −50000 uncovered.
    QTest::newRow("a collection outside the plan")
        << "collection" << "50000" << "Taksitlendirilmemiş: -50.000,00"
        << "Ödenmemiş taksitlerin toplamı (318.350,00) kalan bakiyeden (268.350,00) fazla. Taksitleri gözden geçirin.";
    // The fee rises to 330000, leaving 11650 uncovered and nothing to warn about.
    QTest::newRow("the price rises") << "fee" << "330000" << "Taksitlendirilmemiş: 11.650,00" << QString();
}

void TstPayments::overPlanWarnsOnSave()
{
    QFETCH(QString, change);
    QFETCH(QString, typed);
    QFETCH(QString, uncovered);
    QFETCH(QString, warning);
    Fixture f;
    // Six unpaid instalments cover the whole balance; a seventh, paid, counts for nothing.
    f.store7(318350, {53058.33, 53058.33, 53058.33, 53058.33, 53058.33, 53058.35}, {1000});
    // The fee is typed on the "Taksitler" page; a collection needs the "Tahsilatlar" page.
    f.open(7, change == QLatin1String("fee") ? QStringLiteral("Taksitler") : QStringLiteral("Tahsilatlar"));
    QCOMPARE(f.uncovered(), QStringLiteral("Taksitlendirilmemiş: 0,00"));
    if (change == QLatin1String("fee")) {
        f.typeFee(typed);
    } else {
        QTest::mouseClick(f.button(QStringLiteral("Tahsilat Ekle")), Qt::LeftButton);
        auto* amount = qobject_cast<QLineEdit*>(openCell(f.list(f.dm.Tbl_Rezervasyon_Tahsilat), QStringLiteral("TUTAR")));
        QVERIFY(amount);
        QTest::keyClicks(amount, typed);
        QTest::keyClick(amount, Qt::Key_Return);
    }
    QCOMPARE(f.uncovered(), uncovered);
    // Neither the change nor the footer raises a message before the save.
    QVERIFY(f.messages.shown.isEmpty());

    QTest::mouseClick(f.button(QStringLiteral("Kaydet")), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), warning.isEmpty() ? QStringList{} : QStringList{warning});
    if (!warning.isEmpty()) {
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
        QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    }
    // Saved all the same: the warning only tells.
    QCOMPARE(f.w->result(), int(QDialog::Accepted));
    // The fee case expects the typed fee; the collection case expects the unchanged fee plus the
    // collection.
    QCOMPARE(f.committed(QStringLiteral("select SALON_TUTAR + TAHSILAT_TUTAR from REZERVASYON where ID = 7")).toDouble(),
             change == QLatin1String("fee") ? typed.toDouble() : 318350.0 + typed.toDouble());
    // Saving, with or without the warning, keeps all seven instalments.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7")).toInt(), 7);
}

// The plan is written as one command: another workstation holding a key the third instalment
// needs stops it, and neither the down payment nor the first instalments stay.
void TstPayments::refusedPlanLeavesNothing()
{
    // A second workstation on the same database, with a transaction of its own.
    Fixture f;
    testdb::Workstation other(f.dm.Database.database());
    // The program draws 101, 102, 103 for the instalments; the other workstation's row 103 is
    // not committed, so the third insert meets its lock.
    testdb::run(other.dm.Database, other.dm.Transaction,
                QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, TUTAR) values (103, 8, 10)"));
    f.open(7, QStringLiteral("Taksitler"));

    struct Tried {
        QStringList messages;
        QString caption;
        QString details;
        int collections = -1, instalments = -1;
        QString balance;
        bool stillOpen = false;
    } first;
    bool decided = false;
    QVERIFY(f.plan([&](TFrm_Taksit_Giris& plan) {
        // A down payment of 200 and four instalments of (1000 − 200) / 4 = 200.
        typeInto(plan.pesinat(), QStringLiteral("200"));
        typeInto(plan.taksitAdedi(), QStringLiteral("4"));
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
        first.messages = f.messages.texts();
        first.caption = f.messages.shown.value(0).caption;
        first.details = f.messages.shown.value(0).details;
        first.collections = f.dm.Tbl_Rezervasyon_Tahsilat.recordCount();
        first.instalments = f.dm.Tbl_Taksit.recordCount();
        first.balance = f.header("vg_bakiye_tutar");
        first.stillOpen = plan.isVisible() && !plan.isDecided();
        // Checked against the editor's transaction: the refusal must take back the down payment
        // and any instalments already written.
        QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT")).toInt(), 0);
        QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7")).toInt(), 0);
        QCOMPARE(f.pending(QStringLiteral("select BAKIYE_TUTAR from REZERVASYON where ID = 7")).toDouble(), 1000.0);

        // The same "Kaydet" again, the fields as they were: one down payment, four instalments.
        f.messages.shown.clear();
        // The retry succeeds while the other workstation still holds row 103, so the instalments
        // written this time take keys other than 103.
        QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
        decided = plan.isDecided();
    }));
    QCOMPARE(first.messages.size(), 1);  // the engine's refusal, through the error display
    QCOMPARE(first.caption, ui::errorCaption());
    // A Turkish sentence first, the engine's own text (naming the row) behind it.
    QVERIFY2(first.messages[0].startsWith(QStringLiteral("Kayıt saklanamadı.")), qPrintable(first.messages[0]));
    // The engine's own text in the details names the key it could not take.
    QVERIFY2(first.details.contains(QLatin1String("103")), qPrintable(first.details));
    QVERIFY(first.stillOpen);
    QCOMPARE(first.collections, 0);
    QCOMPARE(first.instalments, 0);
    QCOMPARE(first.balance, QStringLiteral("1.000,00"));

    QVERIFY(decided);
    QVERIFY(f.messages.shown.isEmpty());
    // After the retry, exactly one down payment and four instalments are pending, and the balance
    // is 800.
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT where ACIKLAMA = 'PEŞİNAT'")).toInt(), 1);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from TAKSIT where REZERVASYON_ID = 7")).toInt(), 4);
    QCOMPARE(f.dm.Tbl_Rezervasyon_Tahsilat.recordCount(), 1);
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 4);
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("800,00"));
    // Rolled back before the editor saves, so the other workstation's row 103 is released.
    other.dm.Transaction.rollback();

    // Saving commits one down payment and 4 × 200 = 800 in instalments.
    QTest::mouseClick(f.button(QStringLiteral("Kaydet")), Qt::LeftButton);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON_TAHSILAT where ACIKLAMA = 'PEŞİNAT'")).toInt(), 1);
    QCOMPARE(f.committed(QStringLiteral("select sum(TUTAR) from TAKSIT")).toDouble(), 800.0);
}

void TstPayments::deleteSelectedInstalments_data()
{
    // Reservation 7 has six unpaid instalments of 100 (keys 1 to 6) and a paid one of 400 (key 7),
    // shown in that order.
    QTest::addColumn<int>("from");  // the rows clicked, then Shift-clicked
    // Proxy rows 0 to 5 show keys 1 to 6 and row 6 shows key 7, the paid one.
    QTest::addColumn<int>("to");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("left");
    const QString paidStays = QStringLiteral("Ödenmiş taksitler silinmez.");
    // The range takes in the paid one: a warning that it stays comes first, then one question
    // about the six unpaid. Yes leaves key 7 alone.
    QTest::newRow("six unpaid and a paid one") << 0 << 6 << QList<bool>{true}
                                               << QStringList{paidStays, "Seçili 6 taksit silinsin mi?"} << QList<int>{7};
    // No still shows the warning but deletes nothing.
    QTest::newRow("No keeps them all") << 0 << 6 << QList<bool>{false}
                                       << QStringList{paidStays, "Seçili 6 taksit silinsin mi?"}
                                       << QList<int>{1, 2, 3, 4, 5, 6, 7};
    // Rows 1 and 2 hold keys 2 and 3.
    QTest::newRow("two of the unpaid") << 1 << 2 << QList<bool>{true} << QStringList{"Seçili 2 taksit silinsin mi?"}
                                       << QList<int>{1, 4, 5, 6, 7};
    // Selecting only the paid one gives the warning and no question, so no answer is queued.
    QTest::newRow("the paid one alone") << 6 << 6 << QList<bool>{} << QStringList{paidStays}
                                        << QList<int>{1, 2, 3, 4, 5, 6, 7};
}

// Selects a range with a click and a Shift-click on the due-date column, deletes it, and checks
// which keys remain, both in the dataset and after reloading it from the editor's transaction.
void TstPayments::deleteSelectedInstalments()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, left);
    Fixture f;
    f.store7(1000, {100, 100, 100, 100, 100, 100}, {400});
    f.open(7, QStringLiteral("Taksitler"));
    DataGrid* grid = f.list(f.dm.Tbl_Taksit);
    QTableView* view = grid->viewOf(grid->columnOf(QStringLiteral("VADE_TARIHI")));
    // The point clicked is the centre of the due-date cell of a proxy row in the view that holds
    // that column.
    const auto cell = [&](int row) {
        return view->visualRect(grid->proxy()->index(row, grid->columnOf(QStringLiteral("VADE_TARIHI")))).center();
    };
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(from));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, cell(to));
    // Shift-click selects from `from` to `to` inclusive, e.g. 1..2 selects two rows.
    QCOMPARE(grid->selectedSourceRows().size(), to - from + 1);

    f.messages.answers = answers;
    QTest::mouseClick(f.button(QStringLiteral("Taksit Sil")), Qt::LeftButton);
    QCOMPARE(f.messages.texts(), texts);
    for (const auto& shown : f.messages.shown) {
        // Questions carry "Dikkat" and plain warnings "Uyarı"; every one has a warning icon.
        QCOMPARE(shown.caption, shown.question ? QStringLiteral("Dikkat") : QStringLiteral("Uyarı"));
        QCOMPARE(shown.icon, MessageService::Icon::Warning);
    }
    QCOMPARE(testdb::keys(f.dm.Tbl_Taksit), left);
    // Reloads from the transaction, showing that the deletes reached the database rather than only
    // the grid.
    f.dm.Tbl_Taksit.fullRefresh();  // as the database has it
    QCOMPARE(testdb::keys(f.dm.Tbl_Taksit), left);
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("1.000,00"));  // instalments hold no money
    // The deletes stay pending until the editor is saved.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT")).toInt(), 7);  // until the editor's "&Kaydet"
}

void TstPayments::collectionPastBalanceAsks_data()
{
    // Reservation 7 costs 300.000; `existing` is a collection stored before (0: none, "Tahsilat Ekle" adds one).
    QTest::addColumn<double>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("question");  // empty: stored without one
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("balance");
    const QString past = QStringLiteral("Bu tahsilat ile bakiye -20.000,00 olacak. Yine de kaydedilsin mi?");
    QTest::newRow("past the balance, Yes") << 0.0 << "320000" << QList<bool>{true} << past << 320000.0 << "-20.000,00";
    // Typing 320000 into a fee of 300000 would leave −20000 and asks first. Answering No leaves
    // the new row without an amount: the cell shows nothing and the balance stays at 300000.
    QTest::newRow("past the balance, No") << 0.0 << "320000" << QList<bool>{false} << past << 0.0 << "300.000,00";
    QTest::newRow("the whole balance") << 0.0 << "300000" << QList<bool>{} << QString() << 300000.0 << "0,00";
    // A negative amount raises the balance to 305000 and asks nothing.
    QTest::newRow("a refund") << 0.0 << "-5000" << QList<bool>{} << QString() << -5000.0 << "305.000,00";
    // Raising an existing 100000 to 320000 gives the same question. The balance counts the new
    // amount in place of the old, not on top of it: 300000 − 320000.
    QTest::newRow("a collection raised past it") << 100000.0 << "320000" << QList<bool>{true} << past << 320000.0
                                                 << "-20.000,00";
    QTest::newRow("raised, No keeps it") << 100000.0 << "320000" << QList<bool>{false} << past << 100000.0
                                         << "200.000,00";
    // Lowering 350000 to 330000 leaves −30000 but asks nothing.
    QTest::newRow("lowered on an overpaid reservation") << 350000.0 << "330000" << QList<bool>{} << QString() << 330000.0
                                                        << "-30.000,00";
}

void TstPayments::collectionPastBalanceAsks()
{
    QFETCH(double, existing);
    QFETCH(QString, typed);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, question);
    QFETCH(double, stored);
    QFETCH(QString, balance);
    Fixture f;
    f.store7(300000);
    // A non-zero `existing` is stored as a collection with key 1.
    if (existing != 0) {
        f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TUTAR) values (1, 7, :t)"), {{"t", existing}});
        f.dm.Transaction.commitRetaining();
    }
    f.open(7, QStringLiteral("Tahsilatlar"));
    DataGrid* grid = f.list(f.dm.Tbl_Rezervasyon_Tahsilat);
    // With no stored collection, a new row is added and becomes the one edited.
    if (existing == 0)
        QTest::mouseClick(f.button(QStringLiteral("Tahsilat Ekle")), Qt::LeftButton);
    auto* amount = qobject_cast<QLineEdit*>(openCell(grid, QStringLiteral("TUTAR")));
    QVERIFY(amount);
    // Ctrl+A makes the typed amount replace an existing one rather than append to it.
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, typed);
    // The question is asked on Return, so the answers must be queued before it.
    f.messages.answers = answers;
    QTest::keyClick(amount, Qt::Key_Return);

    QCOMPARE(f.messages.texts(), question.isEmpty() ? QStringList{} : QStringList{question});
    if (!question.isEmpty()) {
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Onay"));
        QVERIFY(f.messages.shown[0].question);
    }
    Dataset& ds = f.dm.Tbl_Rezervasyon_Tahsilat;
    QCOMPARE(ds.state(), Dataset::State::Browse);  // nothing left pending to be stored later on the quiet
    QCOMPARE(f.pending(QStringLiteral("select coalesce(sum(TUTAR), 0) from REZERVASYON_TAHSILAT")).toDouble(), stored);
    // An amount of 0 shows as an empty cell; otherwise the cell shows the amount in the app's
    // money format.
    QCOMPARE(shown(grid, 0, QStringLiteral("TUTAR")), stored == 0 ? QString() : fmt::amount(stored).trimmed());
    QCOMPARE(f.header("vg_bakiye_tutar"), balance);
}

void TstPayments::memoCellKeys_data()
{
    QTest::addColumn<bool>("instalments");
    QTest::addColumn<bool>("tab");      // leaves with Tab; otherwise finishes with Enter
    QTest::addColumn<QString>("next");  // the cell current afterwards; empty: the focus left the list
    for (bool instalments : {false, true}) {
        const QByteArray page = instalments ? "Taksitler" : "Tahsilatlar";
        // The cell after NOTLAR is ODENDIMI on the instalment list and TUTAR on the collection
        // list.
        QTest::newRow(page + ", Enter") << instalments << false << (instalments ? "ODENDIMI" : "TUTAR");
        QTest::newRow(page + ", Tab") << instalments << true << "";
    }
}

// The "Notlar" cell of a collection or an instalment: Shift+Enter starts a new line in the note,
// Enter finishes it and goes on to the next cell, Tab leaves the list; the note is stored either way.
void TstPayments::memoCellKeys()
{
    QFETCH(bool, instalments);
    QFETCH(bool, tab);
    QFETCH(QString, next);
    Fixture f;
    // Each page gets a single row: an unpaid instalment of 400 with key 1, or a collection of 100
    // with key 1.
    if (instalments)
        f.store7(1000, {400});
    else
        f.run(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR) values (1, 7, :d, 100)"),
              {{"d", kDay}});
    f.dm.Transaction.commitRetaining();
    f.open(7, QString::fromLatin1(instalments ? "Taksitler" : "Tahsilatlar"));
    Dataset& ds = instalments ? f.dm.Tbl_Taksit : f.dm.Tbl_Rezervasyon_Tahsilat;
    DataGrid* list = f.list(ds);
    // Opens row 0's note cell for editing. Its editor, a QPlainTextEdit, takes the focus.
    list->editCell(0, list->columnOf(QStringLiteral("NOTLAR")));
    auto* memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
    QVERIFY(memo);
    typeText(memo, QStringLiteral("Nişan"));
    // Shift+Return puts a line break into the note instead of finishing it.
    QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
    typeText(memo, QStringLiteral("öncesi"));
    QCOMPARE(memo->toPlainText(), QStringLiteral("Nişan\nöncesi"));
    QTest::keyClick(memo, tab ? Qt::Key_Tab : Qt::Key_Return);
    // Lets the queued move to the next cell run before focus is checked.
    QCoreApplication::processEvents();  // Enter moves on once the editor has closed
    QWidget* focus = QApplication::focusWidget();
    // After Tab the focus has left the list altogether. After Enter it stays in the list, but on a
    // widget other than the note editor.
    if (next.isEmpty()) {
        QVERIFY(focus && !list->isAncestorOf(focus));
    } else {
        QCOMPARE(list->currentColumn(), list->columnOf(next));
        QVERIFY(focus && list->isAncestorOf(focus) && focus != memo);
    }
    const char* table = instalments ? "TAKSIT" : "REZERVASYON_TAHSILAT";
    // The note is pending in the editor's transaction with its line break, whichever key finished
    // it.
    QCOMPARE(f.pending(QStringLiteral("select NOTLAR from %1").arg(QLatin1String(table))).toString(), QStringLiteral("Nişan\nöncesi"));
    QVERIFY(f.messages.shown.isEmpty());
}

// Builds the application object and runs every private slot of TstPayments in turn.
QTEST_MAIN(TstPayments)
#include "tst_payments.moc"
