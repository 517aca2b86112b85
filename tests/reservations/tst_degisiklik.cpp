// The change record through the windows: what each kind of change in the reservation editor and
// on the board leaves in it, the editor's "Değişiklik Geçmişi" and the administrators'
// "Değişiklik Kayıtları".
#include "ChangeLog.h"
#include "ChangeRecord.h"
#include "DataGrid.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Degisiklik.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Taksit_Giris.h"
#include "LinePage.h"
#include "Modal.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

const QDate kDay(2027, 6, 12);

// Searches every descendant of the window, matching the accessible name rather than the shown
// text, and returns the first push button that matches. A missing button ends the whole test run
// through qFatal, so callers never get null back.
QPushButton* button(QWidget* window, const QString& text)
{
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->accessibleName() == text)
            return b;
    qFatal("no button %s", qPrintable(text));
}

// Types into a field as a user does: into it, everything selected, the text, Enter.
void typeInto(QLineEdit* e, const QString& text)
{
    // The field takes focus first so that the keys reach it. Selecting all makes the typed text
    // replace the field's value instead of being inserted into it.
    e->setFocus();
    e->selectAll();
    typeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// The grid's rows as shown, one text per row of the named columns, in the grid's order.
QStringList shownRows(DataGrid* grid, const QStringList& fields)
{
    // Only the rows in visibleSourceRows appear, in that order, so rows the grid hides are left
    // out. With the fields KULLANICI and ISTASYON, a row becomes, for example, "ali | is-1".
    QStringList out;
    for (int row : grid->visibleSourceRows()) {
        QStringList cells;
        for (const QString& f : fields)
            cells << grid->model()->displayText(row, grid->columnOf(f)).trimmed();
        out << cells.join(QStringLiteral(" | "));
    }
    return out;
}

// A company whose attachment writes as the user "ali" on the workstation "is-1", as the sign-in
// leaves it. Booking 7 is stored: hall fee 950, a menu line of 200 guests at 10, a collection of
// 150; its total is 2950 and its balance 2800.
struct Fixture {
    // Declared first, so it is destroyed last: the folder named in NIVORA_KLASOR outlives the
    // editor and the company.
    QTemporaryDir program;
    testdb::Company c;
    ScriptedMessages messages;
    // Members are built in declaration order, so this reference binds only after c exists.
    TFrm_DataModule& dm = c.dm;
    TFrm_DataModule_Rapor rapor;
    std::unique_ptr<TFrm_Rezervasyon> w;
    // Holds what changerecord::last returns once the setup rows are committed. Later reads pass it
    // to changerecord::rows so that they see only what the test's own actions add after the setup.
    int before = 0;

    Fixture()
    {
        // The program folder and the writer's identity are set before any rows go in. The setup
        // inserts below therefore run under "ali" on "is-1".
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        changelog::identify(dm.Database, QStringLiteral("ali"), QStringLiteral("is-1"));
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
        // Generators set to 100 put the ids of rows the program creates past the fixture's own
        // rows with ID 1. The menu line's amount is 200 × 10 = 2000, which gives the 2000.00 seen
        // in the records. The total is 950 + 2000 = 2950, and the balance is 2950 − 150 = 2800.
        for (const char* sql : {"set generator GEN_REZERVASYON_TAHSILAT_ID to 100", "set generator GEN_TAKSIT_ID to 100",
                                "set generator GEN_REZERVASYON_MENU_ID to 100",
                                "insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Akşam Menüsü', 10)",
                                "insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID,"
                                " ZAMAN_ID, BANKET_ID, AD_UNVAN, SALON_TUTAR) values (7, '000007', '000007', '2027-06-12',"
                                " 1, 1, 1, 'Yılmaz Düğünü', 950)",
                                "insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT)"
                                " values (1, 7, 1, 200, 10)",
                                "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR) values (1, 7, '2027-01-05', 150)"})
            run(QString::fromUtf8(sql));
        // Commits the setup but keeps the data module's transaction open. The baseline is read
        // only after this, so the inserts fall before it.
        dm.Transaction.commitRetaining();
        before = changerecord::last(dm.Database);
    }

    // Runs one statement on the company database inside the data module's own transaction.
    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // The editor on booking 7, showing a page.
    void open(const QString& page = {})
    {
        // The data module is put on booking 7 before the editor is built and prepared on it.
        QVERIFY(dm.positionRezervasyon(7));
        w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        QVERIFY(w->prepare());
        w->show();
        w->activateWindow();
        // Waits until the editor is the active window, so that focus and typed keys land in it.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // With no page named, the editor stays on the page it opens with.
        if (page.isEmpty())
            return;
        // The tab is clicked as a user would click it. If no tab has that text, the QCOMPARE below
        // fails rather than passing silently.
        QTabBar* tabs = w->pages()->tabBar();
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == page)
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QCOMPARE(w->pages()->tabText(w->pages()->currentIndex()), page);
    }

    // Returns the first line page whose kind is Menu and makes it current, so that its grid is
    // shown for editing. Returns nullptr if there is none, and the callers dereference the result
    // directly.
    LinePage* menuPage()
    {
        for (int i = 0; i < w->pages()->count(); ++i)
            if (auto* p = qobject_cast<LinePage*>(w->pages()->widget(i)); p && p->config().kind == lines::Kind::Menu) {
                w->pages()->setCurrentWidget(p);
                return p;
            }
        return nullptr;
    }
};

// The main window on the fixture's company, signed in as "ali" with these rights.
struct Board {
    // The registry lives in its own folder, apart from the fixture's company database. User 2 is
    // named "ali", the same name the fixture identified the attachment with.
    Fixture& f;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    std::unique_ptr<TFRMANAFORM> w;

    Board(Fixture& fixture, const QStringList& rights) : f(fixture)
    {
        registry.setLogin(testdb::login());
        registry.IBDatabase.setDatabase(registryFolder.registry());
        registry.IBDatabase.open();
        QString columns, values;
        // Each of the four flags becomes a column set to 'True' only if it is in rights. For
        // example, {"SIL"} gives ", EKLE, SIL, DEGISTIR, YONETICI" and ", 'False', 'True',
        // 'False', 'False'".
        for (const char* flag : {"EKLE", "SIL", "DEGISTIR", "YONETICI"}) {
            columns += QStringLiteral(", %1").arg(QLatin1String(flag));
            values += rights.contains(QLatin1String(flag)) ? QStringLiteral(", 'True'") : QStringLiteral(", 'False'");
        }
        registry.IBDatabase.executeImmediate(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"),
                                             registry.IBTransaction);
        registry.IBDatabase.executeImmediate(
            QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI%1) values (2, 'ali'%2)").arg(columns, values),
            registry.IBTransaction);
        // Commits so that the firm and user tables opened next read these rows.
        registry.IBTransaction.commitRetaining();
        registry.Tbl_Firmalar.open();
        registry.Tbl_Kullanicilar.open();
        w = std::make_unique<TFRMANAFORM>(registry, f.dm, f.rapor);
        w->setShiftProbe([] { return true; });  // no stored layout
        w->show();
        // Lists every booking, so Tbl_Rezervasyon_Liste has booking 7 for the tests to locate.
        w->Liste_Sorgula(ListeMode::All);
    }

    // Looks up an entry in the main window's tanimlar menu by its text. A missing entry ends the
    // run through qFatal.
    QAction* entry(const QString& text) const
    {
        for (QAction* a : w->tanimlarMenu()->actions())
            if (a->text() == text)
                return a;
        qFatal("no entry %s", qPrintable(text));
    }
};

}  // namespace

// Each test builds its own Fixture, and each data row does too, so no records, messages or windows
// carry from one case to the next.
class TstDegisiklik : public QObject {
    Q_OBJECT
private slots:
    void editorChangesAreRecorded_data();
    void editorChangesAreRecorded();
    void boardRemovalIsRecorded_data();
    void boardRemovalIsRecorded();
    void historyOfARetiredBooking();
    void administratorsListFiltered();
};

// Each row names one change and the records it must leave, in stored order, with the user suffix
// cut off, as "ISLEM TABLE.FIELD old>new".
void TstDegisiklik::editorChangesAreRecorded_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("recorded");
    // A count of 250 at 10 gives 2500. The total becomes 950 + 2500 = 3450 and the balance 3450 −
    // 150 = 3300.
    QTest::newRow("a line's count") << "count"
                                    << QStringList{"Değişiklik REZERVASYON.MENU_TUTAR 2000.00>2500.00",
                                                   "Değişiklik REZERVASYON.TOPLAM_TUTAR 2950.00>3450.00",
                                                   "Değişiklik REZERVASYON.BAKIYE_TUTAR 2800.00>3300.00",
                                                   "Değişiklik REZERVASYON_MENU.KISI_SAYISI 200>250",
                                                   "Değişiklik REZERVASYON_MENU.TUTAR 2000.00>2500.00"};
    // A fee of 1237.50 makes the total 1237.50 + 2000 = 3237.50 and the balance 3237.50 − 150 =
    // 3087.50.
    QTest::newRow("the hall fee") << "fee"
                                  << QStringList{"Değişiklik REZERVASYON.SALON_TUTAR 950.00>1237.50",
                                                 "Değişiklik REZERVASYON.TOPLAM_TUTAR 2950.00>3237.50",
                                                 "Değişiklik REZERVASYON.BAKIYE_TUTAR 2800.00>3087.50"};
    // With the collection gone, nothing is collected, so the balance rises to the full 2950.
    QTest::newRow("a collection deleted") << "collection"
                                          << QStringList{"Değişiklik REZERVASYON.TAHSILAT_TUTAR 150.00>0.00",
                                                         "Değişiklik REZERVASYON.BAKIYE_TUTAR 2800.00>2950.00",
                                                         "Silme REZERVASYON_TAHSILAT.TARIH 2027-01-05>",
                                                         "Silme REZERVASYON_TAHSILAT.TUTAR 150.00>"};
    // The balance of 2800 split into two instalments gives 1400.00 each. Each instalment leaves
    // its paid flag first and then its values.
    QTest::newRow("a plan made") << "plan"
                                 << QStringList{"Ekleme TAKSIT.ODENDIMI 1", "Değişiklik TAKSIT.VADE_TARIHI",
                                                "Değişiklik TAKSIT.TUTAR 1400.00", "Değişiklik TAKSIT.TARIH",
                                                "Ekleme TAKSIT.ODENDIMI 1", "Değişiklik TAKSIT.VADE_TARIHI",
                                                "Değişiklik TAKSIT.TUTAR 1400.00", "Değişiklik TAKSIT.TARIH"};
    QTest::newRow("a status change") << "status" << QStringList{"Değişiklik REZERVASYON.REZERVASYON_ONAY 0>1"};
}

void TstDegisiklik::editorChangesAreRecorded()
{
    QFETCH(QString, change);
    QFETCH(QStringList, recorded);
    Fixture f;
    // Each branch makes its one change through the windows only. Nothing is saved until Kaydet
    // below.
    if (change == QLatin1String("count")) {
        f.open();
        DataGrid* grid = f.menuPage()->lines();
        // The count column's own view is taken from the grid. Row 0 is the booking's only menu
        // line. If the opened cell is not a line edit, QVERIFY(cell) stops the case.
        const int column = grid->columnOf(QStringLiteral("KISI_SAYISI"));
        QTableView* view = grid->viewOf(column);
        view->setFocus();
        grid->setCurrentCell(0, column);
        view->edit(view->selectionModel()->currentIndex());
        auto* cell = qobject_cast<QLineEdit*>(view->indexWidget(view->selectionModel()->currentIndex()));
        QVERIFY(cell);
        cell->selectAll();
        QTest::keyClicks(cell, QStringLiteral("250"));
        QTest::keyClick(cell, Qt::Key_Return);
    } else if (change == QLatin1String("fee")) {
        f.open();
        auto* fee = qobject_cast<QLineEdit*>(f.w->header()->editor(QStringLiteral("vg_salon_ucreti")));
        QVERIFY(fee);
        // Typed with a comma as the decimal sign; the record stores it as 1237.50.
        typeInto(fee, QStringLiteral("1237,50"));
    } else if (change == QLatin1String("collection")) {
        f.open(QStringLiteral("Tahsilatlar"));
        // The single true answer confirms the deletion prompt.
        f.messages.answers = {true};
        QTest::mouseClick(button(f.w.get(), QStringLiteral("Tahsilat Sil")), Qt::LeftButton);
    } else if (change == QLatin1String("plan")) {
        f.open(QStringLiteral("Taksitler"));
        bool seen = false;
        // The handler is registered before the click that opens the plan window. It asks for two
        // instalments, saves, and sets seen. The check after processEvents proves the window
        // really opened.
        whenOpened<TFrm_Taksit_Giris>(
            [](TFrm_Taksit_Giris& plan) {
                typeInto(plan.taksitAdedi(), QStringLiteral("2"));
                QTest::mouseClick(button(&plan, QStringLiteral("Kaydet")), Qt::LeftButton);
            },
            &seen);
        QTest::mouseClick(button(f.w.get(), QStringLiteral("Taksit Oluştur")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(seen);
    } else {
        f.open();
        f.w->onayla();
    }
    // Nothing is recorded before it is stored: the editor's own "Vazgeç" could still give it up.
    QCOMPARE(changerecord::rows(f.dm.Database, f.before), QStringList{});
    // Only now is the change stored, and the records appear with it.
    f.w->Kaydet();
    // Checks that every scripted answer was used and that no other message appeared. The
    // collection case expects exactly one message more than it answered. On failure, the texts are
    // shown joined by "|".
    QVERIFY2(f.messages.shown.size() == f.messages.answers.size() + (change == QLatin1String("collection") ? 1 : 0),
             qPrintable(f.messages.texts().join(u'|')));
    QStringList rows = changerecord::rows(f.dm.Database, f.before, true);
    for (QString& row : rows) {
        // Every record must carry the identity set in the fixture. The suffix is then cut off to
        // match the expected lists.
        QVERIFY2(row.endsWith(QLatin1String(" ali@is-1")), qPrintable(row));
        row.chop(QStringLiteral(" ali@is-1").size());
        // A plan's dates follow today: its rows are compared without them. The plan's window
        // stores each instalment with its paid flag first and its values next.
        if (change == QLatin1String("plan"))
            row = row.section(u' ', 0, 1) + (row.contains(QLatin1String("TARIH")) ? QString() : u' ' + row.section(u'>', 1));
    }
    QCOMPARE(rows, recorded);
}

// With SIL alone, the board only marks the booking as removed. With YONETICI as well, the booking
// and its lines are deleted, with the line tables recorded before the booking itself.
void TstDegisiklik::boardRemovalIsRecorded_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QStringList>("recorded");
    QTest::newRow("retired") << QStringList{"SIL"} << QStringList{"Değişiklik REZERVASYON.SIL 0>1"};
    QTest::newRow("deleted by an administrator")
        << QStringList{"SIL", "YONETICI"}
        << QStringList{"Silme REZERVASYON_MENU.MENU_ID 1>", "Silme REZERVASYON_MENU.KISI_SAYISI 200>",
                       "Silme REZERVASYON_MENU.BIRIM_FIYAT 10.00>", "Silme REZERVASYON_MENU.TUTAR 2000.00>",
                       "Silme REZERVASYON_TAHSILAT.TARIH 2027-01-05>", "Silme REZERVASYON_TAHSILAT.TUTAR 150.00>",
                       "Silme REZERVASYON.REZERVASYON_TARIHI 2027-06-12>", "Silme REZERVASYON.SALON_ID 1>",
                       "Silme REZERVASYON.ZAMAN_ID 1>", "Silme REZERVASYON.REZERVASYON_ONAY 0>", "Silme REZERVASYON.SIL 0>",
                       "Silme REZERVASYON.SALON_TUTAR 950.00>", "Silme REZERVASYON.MENU_TUTAR 2000.00>",
                       "Silme REZERVASYON.TAHSILAT_TUTAR 150.00>", "Silme REZERVASYON.TOPLAM_TUTAR 2950.00>",
                       "Silme REZERVASYON.BAKIYE_TUTAR 2800.00>"};
}

void TstDegisiklik::boardRemovalIsRecorded()
{
    QFETCH(QStringList, rights);
    QFETCH(QStringList, recorded);
    Fixture f;
    Board b(f, rights);
    // The board's list is put on booking 7 so that rezervasyonSil acts on it. The true answer
    // confirms the prompt.
    QVERIFY(f.dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 7));
    f.messages.answers = {true};
    // No Kaydet follows: the board's removal is already stored when the records are read.
    b.w->rezervasyonSil();
    QStringList rows = changerecord::rows(f.dm.Database, f.before, true);
    for (QString& row : rows) {
        QVERIFY2(row.endsWith(QLatin1String(" ali@is-1")), qPrintable(row));
        row.chop(QStringLiteral(" ali@is-1").size());
    }
    QCOMPARE(rows, recorded);
}

// Retired from the board, the booking still opens in the editor, and its history shows what was
// done to it, the newest first, in the program's own words and formats.
void TstDegisiklik::historyOfARetiredBooking()
{
    // The fee change is saved first, then the board retires the booking. The inner scope destroys
    // the board before the editor is opened again.
    Fixture f;
    f.open();
    auto* fee = qobject_cast<QLineEdit*>(f.w->header()->editor(QStringLiteral("vg_salon_ucreti")));
    typeInto(fee, QStringLiteral("1237,50"));
    f.w->Kaydet();
    {
        Board b(f, {"SIL"});
        QVERIFY(f.dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 7));
        f.messages.answers = {true};
        b.w->rezervasyonSil();
    }
    // Reads the committed SIL value, proving the retirement was stored before the history is
    // opened.
    QCOMPARE(testdb::committed(f.dm.Database, QStringLiteral("select SIL from REZERVASYON where ID = 7")).toInt(), 1);
    // Assigning to w destroys the first editor and opens booking 7 afresh.
    f.open();
    QStringList shown;
    bool seen = false;
    whenOpened<TFrm_Degisiklik_Gecmisi>(
        [&](TFrm_Degisiklik_Gecmisi& history) {
            QCOMPARE(history.windowTitle(), QStringLiteral("Değişiklik Geçmişi"));
            // The rows are read inside the handler, while the history window is still open, and
            // then it is closed.
            shown = shownRows(history.grid(), {"KULLANICI", "ISTASYON", "ISLEM", "NE", "DEGISIM"});
            QTest::mouseClick(button(&history, QStringLiteral("Kapat")), Qt::LeftButton);
        },
        &seen);
    QPushButton* command = button(f.w.get(), QStringLiteral("Değişiklik Geçmişi"));
    QTest::mouseClick(command, Qt::LeftButton);
    QVERIFY(seen);
    // Newest first: the retirement, then the fee save's three records in reverse of their stored
    // order. Amounts use "." for thousands and "," for decimals, and old and new values are joined
    // by "→".
    QCOMPARE(shown.mid(0, 4),
             (QStringList{"ali | is-1 | Değişiklik | Rezervasyon: Silindi | 0 → 1",
                          "ali | is-1 | Değişiklik | Rezervasyon: Bakiye Tutar | 2.800,00 → 3.087,50",
                          "ali | is-1 | Değişiklik | Rezervasyon: Toplam Tutar | 2.950,00 → 3.237,50",
                          "ali | is-1 | Değişiklik | Rezervasyon: Salon Tutarı | 950,00 → 1.237,50"}));
    // The fixture's own collection insert shows as an addition with an empty old value and the
    // date in dd.MM.yyyy form.
    QVERIFY(shown.contains(QStringLiteral("ali | is-1 | Ekleme | Tahsilat: Tarih | → 05.01.2027")));
    // The history shows exactly as many rows as changerecord::rows returns without a baseline.
    QCOMPARE(shown.size(), changerecord::rows(f.dm.Database).size());
}

// "Değişiklik Kayıtları" is for administrators; they choose a user and a period, and get those
// changes only.
void TstDegisiklik::administratorsListFiltered()
{
    // Without YONETICI, triggering the entry shows only the refusal and never opens the list. That
    // board is gone before the second one is built.
    Fixture f;
    {
        Board b(f, {"EKLE", "SIL", "DEGISTIR"});
        bool seen = false;
        whenOpened<TFrm_Degisiklik_Kayitlari>([](TFrm_Degisiklik_Kayitlari&) {}, &seen);
        b.entry(QStringLiteral("Değişiklik Kayıtları"))->trigger();
        QCoreApplication::processEvents();
        QVERIFY(!seen);
        QCOMPARE(f.messages.texts(), QStringList{"Giriş Yetkiniz Yok !"});
    }
    // Changes of other days and users, as another workstation and a tool recorded them.
    for (const char* row : {"1001, '2027-01-05', 'ayse', 'is-2', 'Değişiklik', 'SALON_TUTAR', '900.00', '950.00'",
                            "1002, '2027-01-20', 'ali', 'is-1', 'Değişiklik', 'SALON_TUTAR', '800.00', '900.00'",
                            "1003, '2027-02-02', 'ayse', 'is-2', 'Değişiklik', 'TOPLAM_KISI', '200', '250'",
                            "1004, '2027-01-25', 'ayse', 'is-2', 'Değişiklik', 'TOPLAM_KISI', '150', '200'"})
        f.run(QStringLiteral("insert into DEGISIKLIK_KAYIT (ID, TARIH, KULLANICI, ISTASYON, ISLEM, ALAN, ESKI_DEGER, YENI_DEGER,"
                             " TABLO, REZERVASYON_ID, KAYIT_ID) values (%1, 'REZERVASYON', 7, 7)")
                  .arg(QString::fromUtf8(row)));
    // Of the four rows, only 1001 (05.01, ayse) and 1004 (25.01, ayse) match ayse in January. Row
    // 1002 is ali's and row 1003 falls in February.
    f.dm.Transaction.commitRetaining();
    // Cleared so that the final check covers the administrator's session alone.
    f.messages.shown.clear();
    Board b(f, {"YONETICI"});
    QStringList shown;
    bool seen = false;
    whenOpened<TFrm_Degisiklik_Kayitlari>(
        [&](TFrm_Degisiklik_Kayitlari& list) {
            QCOMPARE(list.windowTitle(), QStringLiteral("Değişiklik Kayıtları"));
            QComboBox* user = list.userChoice();
            QVERIFY(user->findText(QStringLiteral("ayse")) >= 0);
            user->setCurrentIndex(user->findText(QStringLiteral("ayse")));
            // Both dates are keyed as eight digits, day, month, year, each followed by Enter.
            for (const auto& [row, text] : {std::pair{"vg_f_tarih", "01012027"}, std::pair{"vg_e_tarih", "31012027"}}) {
                auto* field = qobject_cast<QLineEdit*>(list.period()->editor(QLatin1String(row)));
                QVERIFY(field);
                field->setFocus();
                field->selectAll();
                typeText(field, QLatin1String(text));
                QTest::keyClick(field, Qt::Key_Return);
            }
            QTest::mouseClick(list.queryButton(), Qt::LeftButton);
            // Read after the query, so only the filtered rows are taken.
            shown = shownRows(list.grid(), {"TARIH", "KULLANICI", "NE", "DEGISIM", "REZERVASYON_NO", "AD_UNVAN"});
            // "Yazdır" prints the rows as the list shows them.
            const QString printed = list.printHtml();
            // "900,00 → 950,00" comes from row 1001. The absence of "800,00", from ali's row 1002,
            // shows the print follows the filter.
            QVERIFY(printed.contains(QStringLiteral("<td>900,00 → 950,00</td>")));
            QVERIFY(printed.contains(QStringLiteral("<td>Yılmaz Düğünü</td>")));
            QVERIFY(!printed.contains(QStringLiteral("800,00")));
            list.close();
        },
        &seen);
    b.entry(QStringLiteral("Değişiklik Kayıtları"))->trigger();
    QVERIFY(seen);
    // The newest is first, 25.01 before 05.01. Each row carries the booking's number and name from
    // booking 7.
    QCOMPARE(shown, (QStringList{"25.01.2027 | ayse | Rezervasyon: Toplam Kişi Sayısı | 150 → 200 | 000007 | Yılmaz Düğünü",
                                 "05.01.2027 | ayse | Rezervasyon: Salon Tutarı | 900,00 → 950,00 | 000007 | Yılmaz Düğünü"}));
    // The administrator gets no refusal or other message.
    QVERIFY(f.messages.shown.isEmpty());
}

QTEST_MAIN(TstDegisiklik)
#include "tst_degisiklik.moc"
