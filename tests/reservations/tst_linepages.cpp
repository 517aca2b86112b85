// The reservation editor's five line pages driven headless on a real company database: what
// "Ekle >>" copies, typing into the line cells, "<< Çıkart", and the header's sums the database
// derives.
#include "Command.h"
#include "DataGrid.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include "LinePage.h"
#include "PropertyGrid.h"
#include "Frm_Taksit_Giris.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <QtTest>

namespace {

// The booking date for the fixed saved reservation. The keyboard test types it into the header as
// "12062027" and checks that the stored REZERVASYON_TARIHI equals it.
const QDate kDay(2027, 6, 12);
// Contents of catalogue menu 1. Adding that menu copies them into the line's ICINDEKILER, and the
// embedded newline checks that multi-line text survives the copy unchanged.
const QString kMenuContents = QStringLiteral("Mercimek çorbası\nİskender");

// Each test builds its own Fixture. Members are destroyed in reverse order, so the editor in w
// goes first, then the report module, the message script and the company database it works on.
struct Fixture {
    testdb::Company c;
    // Records every message the editor shows (shown, texts()) and answers questions from its
    // answers list in order. A test queues its answers before the action that asks.
    ScriptedMessages messages;
    // Bound to the company's data module, which exists because c is declared, and so constructed,
    // before this reference.
    TFrm_DataModule& dm = c.dm;
    TFrm_DataModule_Rapor rapor;
    // Stays empty until open(). Each open() replaces it, destroying any editor opened before.
    std::unique_ptr<TFrm_Rezervasyon> w;

    // With withCatalogues false, only the booking catalogues with the hall "Kristal" are created.
    // The five line catalogues stay empty, which emptyCatalogueAddsNothing relies on.
    explicit Fixture(bool withCatalogues = true)
    {
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
        // Reservation IDs the editor draws from this generator come after 100, clear of the fixed
        // ID 7 the tests insert by hand.
        run(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"));
        if (withCatalogues) {
            // The richer menu is stored first: the list still shows the older ID first.
            run(QStringLiteral("insert into MENU_TANIM (ID, MENU, KISI_FIYAT, FIX_FIYAT, ICINDEKILER)"
                               " values (2, 'Zengin Menü', 1200, 9000, 'Kebap')"));
            // The contents go in as a bound parameter so the newline and Turkish letters reach the
            // column as they are, not through SQL quoting.
            run(QStringLiteral("insert into MENU_TANIM (ID, MENU, KISI_FIYAT, FIX_FIYAT, ICINDEKILER)"
                               " values (1, 'Akşam Menüsü', 950, 5000, :c)"),
                {{"c", kMenuContents}});
            // One entry per remaining catalogue, each with ID 1, so a test that locates ID 1 finds
            // an entry whatever the kind.
            for (const char* sql : {"insert into OZEL_ISTEK_TANIM (ID, OZEL_ISTEK, FIYAT) values (1, 'Havai Fişek', 1500)",
                                    "insert into SERVIS_HIZMET_TANIM (ID, SERVIS_HIZMET, UCRET_FIX, UCRET_KISI) values (1, 'Vale', 2000, 40)",
                                    "insert into EKIPMAN_TANIM (ID, EKIPMAN, FIYAT) values (1, 'Projeksiyon', 750)",
                                    "insert into OZEL_SUSLEME_TANIM (ID, SUSLEME, BIRIM_FIYAT, FIX_FIYAT) values (1, 'Balon', 25, 400)"})
                run(QString::fromUtf8(sql));
        }
        // Commits while keeping the transaction open, so the catalogues are visible to the
        // separate query transaction and to a second connection.
        dm.Transaction.commitRetaining();
    }

    // Runs in the editor's own transaction (dm.Transaction), so what it writes stays uncommitted
    // until the next commitRetaining.
    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // What another workstation would see.
    QVariant committed(const QString& sql) { return testdb::value(dm.Database, dm.TR_SORGU, sql); }

    // A saved reservation of hall fee 1000, committed, and the editor opened on it (as the finance
    // lists open one).
    void openSaved()
    {
        // Booking 7 has hall fee 1000 and no lines, so the header starts at a total of 1.000,00,
        // as cancelLeavesNoLine checks.
        run(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                           " BANKET_ID, SALON_TUTAR) values (7, '000007', '000007', :d, 1, 1, 1, 1000)"),
            {{"d", kDay}});
        // Committed before the editor opens, so a later Vazgec cannot roll the booking itself
        // away, only what the editor did to it.
        dm.Transaction.commitRetaining();
        // The data module must be positioned on booking 7 before prepare() in Prepared mode. A
        // failing QVERIFY marks the test failed but returns only from this helper.
        QVERIFY(dm.positionRezervasyon(7));
        open(RezMod::Prepared);
    }

    // Builds a fresh editor on the shared data module, prepares it for the mode, shows it and
    // waits until it is the active window.
    void open(RezMod mode)
    {
        w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        QVERIFY(w->prepare(mode));
        w->show();
        w->activateWindow();
        // Key clicks in these tests go to QApplication::focusWidget(), which is set only while the
        // editor's window is active, so everything after this depends on the wait succeeding.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // The page of a kind, shown.
    LinePage* page(lines::Kind kind)
    {
        // Pages are found by their configured kind rather than by tab index. The match is made
        // current so its buttons and grids are visible and can take clicks and focus. Returns
        // nullptr when no page has the kind.
        for (int i = 0; i < w->pages()->count(); ++i) {
            auto* p = qobject_cast<LinePage*>(w->pages()->widget(i));
            if (p && p->config().kind == kind) {
                w->pages()->setCurrentWidget(p);
                return p;
            }
        }
        return nullptr;
    }

    // Header sums read back in the Turkish format, with '.' for thousands and ',' for decimals,
    // e.g. "237.500,00". Trimming drops the padding the amount format adds.
    QString header(const char* row) const { return w->header()->rowText(QLatin1String(row)).trimmed(); }
};

// The text the grid's model shows for a source row, independent of sorting or scrolling in the
// view. It is trimmed because amounts carry a trailing space (see "1.500,00 ").
QString shown(DataGrid* grid, int sourceRow, const QString& field)
{
    return grid->model()->displayText(sourceRow, grid->columnOf(field)).trimmed();
}

// The open in-place editor of the grid's current cell.
QLineEdit* cellEditor(DataGrid* grid)
{
    // A DataGrid spreads its columns over several QTableViews (bands), so the view of the current
    // column is looked up first. Returns null when no QLineEdit is open on the current index.
    QTableView* view = grid->viewOf(grid->currentColumn());
    return qobject_cast<QLineEdit*>(view->indexWidget(view->selectionModel()->currentIndex()));
}

// Puts the user into a cell as a click would and returns its in-place editor.
QLineEdit* openCell(DataGrid* grid, int sourceRow, const QString& field)
{
    // The view gets the focus first so the editor that opens receives the typed keys.
    const int column = grid->columnOf(field);
    QTableView* view = grid->viewOf(column);
    view->setFocus();
    grid->setCurrentCell(sourceRow, column);
    // Becoming current may already open the editor, as a click on a line does, so edit() is called
    // only when none is there yet.
    if (!cellEditor(grid))
        view->edit(view->selectionModel()->currentIndex());
    return cellEditor(grid);
}

// The keyboard as a person uses it: every key goes where the focus is.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // With no focus widget there is nowhere to send the key; the QVERIFY fails the test and
    // returns from this helper only.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
}

// Sends the text to the focus widget through typeText, as keystrokes rather than by setting it.
void type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    typeText(focus, text);
}

// Names the focus by the nearest widget, itself or an ancestor, with an accessible name. An
// unnamed child is shown as "name > ClassName", e.g. "Menü > QTableView" for the table view inside
// the named menu catalogue. Falls back to the bare class name, or "(none)" when nothing has focus.
QString focusName()
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("(none)");
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (!w->accessibleName().isEmpty())
            return w == focus ? w->accessibleName() : w->accessibleName() + QStringLiteral(" > ") + focus->metaObject()->className();
    return QString::fromLatin1(focus->metaObject()->className());
}

// The middle band's view is the one these tests focus and send keys to on catalogues and line
// grids.
QWidget* middle(DataGrid* grid) { return grid->view(GridColumn::Band::Middle); }

}  // namespace

class TstLinePages : public QObject {
    Q_OBJECT
private slots:
    void addCopiesFromCatalogue_data();
    void addCopiesFromCatalogue();
    void listsOrderAndEditing();
    void typedCountReachesHeader();
    void removeAsksFirst_data();
    void removeAsksFirst();
    void refusedDeleteKeepsLine();
    void cancelLeavesNoLine();
    void emptyCatalogueAddsNothing();
    void lineOfDeletedEntryKeepsNoName();
    void guestCountCarriesIntoPerPersonLines_data();
    void guestCountCarriesIntoPerPersonLines();
    void keysRunTheCommands_data();
    void keysRunTheCommands();
    void tabOrderOfPages_data();
    void tabOrderOfPages();
    void ctrlTabTurnsPages_data();
    void ctrlTabTurnsPages();
    void weddingFromTheKeyboard();
};

// One row per line kind. "Menü", services and decorations copy a per-person or unit price and
// leave count and amount NULL, so their sum stays 0,00 until a count is typed and their count cell
// opens. Special requests and equipment copy the price straight into TUTAR, so the sum shows at
// once and no cell opens.
void TstLinePages::addCopiesFromCatalogue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariantMap>("stored");  // column of the new line -> value; an invalid value means NULL
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sumRow");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("focus");  // the cell that opens for typing; empty: the focus stays on "Ekle >>"
    // A default QVariant is invalid; in "stored" it marks a column that must be NULL.
    const QVariant null;
    QTest::newRow("menu: per-person price and contents, no count, no fixed price")
        << int(lines::Kind::Menu)
        << QVariantMap{{"MENU_ID", 1}, {"BIRIM_FIYAT", 950}, {"ICINDEKILER", kMenuContents}, {"KISI_SAYISI", null}, {"TUTAR", null}}
        << "Akşam Menüsü" << "vg_menu_tutar" << "0,00" << "KISI_SAYISI";
    QTest::newRow("special request: price becomes the amount, no quantity")
        << int(lines::Kind::OzelIstek) << QVariantMap{{"OZEL_ISTEK_ID", 1}, {"TUTAR", 1500}, {"MIKTAR", null}}
        << "Havai Fişek" << "vg_ozel_istek_tutar" << "1.500,00" << "";
    QTest::newRow("service: per-person fee, no count, no fixed fee")
        << int(lines::Kind::Servis)
        << QVariantMap{{"SERVIS_HIZMET_ID", 1}, {"BIRIM_FIYAT", 40}, {"KISI_SAYISI", null}, {"TUTAR", null}}
        << "Vale" << "vg_servis_hizmet_tutar" << "0,00" << "KISI_SAYISI";
    QTest::newRow("equipment: price becomes the amount, no quantity")
        << int(lines::Kind::Ekipman) << QVariantMap{{"EKIPMAN_ID", 1}, {"TUTAR", 750}, {"MIKTAR", null}}
        << "Projeksiyon" << "vg_ekipman_tutar" << "750,00" << "";
    QTest::newRow("decoration: unit price, no quantity, no fixed price")
        << int(lines::Kind::Susleme)
        << QVariantMap{{"SUSLEME_ID", 1}, {"BIRIM_FIYAT", 25}, {"MIKTAR", null}, {"TUTAR", null}}
        << "Balon" << "vg_ozel_susleme_tutar" << "0,00" << "MIKTAR";
}

void TstLinePages::addCopiesFromCatalogue()
{
    QFETCH(int, kind);
    QFETCH(QVariantMap, stored);
    QFETCH(QString, name);
    QFETCH(QString, sumRow);
    QFETCH(QString, sum);
    QFETCH(QString, focus);
    Fixture f;
    // Add mode starts a new, uncommitted reservation in the editor's transaction.
    f.open(RezMod::Add);
    // The new reservation's ID, to check that the line is tied to it.
    const QVariant reservation = f.dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
    LinePage* page = f.page(lines::Kind(kind));
    QVERIFY(page);
    Dataset& catalogue = lines::catalogueOf(f.dm, lines::Kind(kind));
    // Ekle copies the catalogue's current row, so the entry with ID 1 is made current first.
    QVERIFY(catalogue.locate(QStringLiteral("ID"), 1));
    // The button holds the focus before the click, so the no-cell case can check that the focus
    // never moved away from it.
    page->addButton()->setFocus();
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    // On failure, the shown messages are printed joined by '|'.
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));

    if (focus.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), page->addButton());
        QVERIFY(!cellEditor(page->lines()));
    } else {
        // The new line is the only one, so it is source row 0.
        QCOMPARE(page->lines()->currentSourceRow(), 0);
        QCOMPARE(page->lines()->currentColumn(), page->lines()->columnOf(focus));
        QLineEdit* editor = cellEditor(page->lines());
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
    }
    // Read back from the database inside the editor's transaction.
    Dataset& lines = lines::linesOf(f.dm, lines::Kind(kind));
    // Reloading from the database shows what was actually stored, not only what is buffered in the
    // dataset.
    lines.fullRefresh();
    QCOMPARE(lines.recordCount(), 1);
    QCOMPARE(lines.field(QStringLiteral("REZERVASYON_ID")), reservation);
    // Valid expectations are compared as strings, so 950 matches a stored 950 whatever its numeric
    // type. Invalid ones must be NULL, and a failure names the column.
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QVariant actual = lines.field(it.key());
        if (it.value().isValid())
            QCOMPARE(actual.toString(), it.value().toString());
        else
            QVERIFY2(actual.isNull(), qPrintable(it.key()));
    }
    // The first configured line column is the entry's name.
    QCOMPARE(shown(page->lines(), 0, page->config().lineColumns.first().field), name);
    // Compared untrimmed, so this also checks the trailing space of the amount format.
    if (kind == int(lines::Kind::OzelIstek))  // quantity and amount in the amount format
        QCOMPARE(page->lines()->model()->displayText(0, page->lines()->columnOf(QStringLiteral("TUTAR"))),
                 QStringLiteral("1.500,00 "));
    // With no hall fee and no collections yet, the kind's sum, the total and the balance all equal
    // the one line's amount.
    QCOMPARE(f.header(sumRow.toLatin1()), sum);
    QCOMPARE(f.header("vg_toplam_tutar"), sum);
    QCOMPARE(f.header("vg_bakiye_tutar"), sum);

    // The other transaction sees no reservation at all: everything is still pending in the
    // editor's uncommitted transaction.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);  // pending until saved
}

void TstLinePages::listsOrderAndEditing()
{
    Fixture f;
    f.open(RezMod::Add);
    LinePage* page = f.page(lines::Kind::Menu);
    DataGrid* catalogue = page->catalogue();
    // Menu 2 was inserted first, but the catalogue lists by ID, so "Akşam Menüsü" (ID 1) comes
    // first.
    QCOMPARE(shown(catalogue, catalogue->visibleSourceRows().at(0), QStringLiteral("MENU")), QStringLiteral("Akşam Menüsü"));
    QCOMPARE(shown(catalogue, catalogue->visibleSourceRows().at(1), QStringLiteral("MENU")), QStringLiteral("Zengin Menü"));
    // The catalogue is for picking only: read-only, and a click selects the whole row.
    QVERIFY(catalogue->isReadOnly());
    QCOMPARE(catalogue->view(GridColumn::Band::Middle)->selectionBehavior(), QAbstractItemView::SelectRows);

    // The same entry twice, then the other: three lines, in the order added.
    for (int id : {2, 2, 1}) {
        QVERIFY(lines::catalogueOf(f.dm, lines::Kind::Menu).locate(QStringLiteral("ID"), id));
        page->Ekle();
    }
    DataGrid* grid = page->lines();
    QStringList names;
    for (int row : grid->visibleSourceRows())
        names << shown(grid, row, QStringLiteral("MENU"));
    QCOMPARE(names, (QStringList{"Zengin Menü", "Zengin Menü", "Akşam Menüsü"}));
    QVERIFY(f.messages.shown.isEmpty());

    // The name cell is never current nor editable: a click on it lands on "Kişi Sayısı".
    QTableView* view = grid->view(GridColumn::Band::Middle);
    const int nameColumn = grid->columnOf(QStringLiteral("MENU"));
    // The name cell carries no ItemIsEditable flag.
    QVERIFY(!(grid->proxy()->index(0, nameColumn).flags() & Qt::ItemIsEditable));
    // A real click at the centre of the first line's name cell.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(grid->proxy()->index(0, nameColumn)).center());
    QCOMPARE(grid->currentSourceRow(), grid->visibleSourceRows().at(0));
    QCOMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("KISI_SAYISI")));
    QVERIFY(cellEditor(grid));  // the editor is there without a further key

    // Enter goes on to the next cell, and from a line's last cell to the next line past its name.
    QTest::keyClick(cellEditor(grid), Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("BIRIM_FIYAT")));
    QTest::keyClick(cellEditor(grid), Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("TUTAR")));
    // ICINDEKILER is the line's last cell; moving on from it wraps to the second line and skips
    // its name, landing on KISI_SAYISI.
    grid->setCurrentCell(grid->visibleSourceRows().at(0), grid->columnOf(QStringLiteral("ICINDEKILER")));
    grid->moveToNextCell();
    QCOMPARE(grid->currentSourceRow(), grid->visibleSourceRows().at(1));
    QCOMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("KISI_SAYISI")));

    // Rows come and go only through the commands: Insert on a line adds nothing, Delete asks as
    // "<< Çıkart" does.
    view->setFocus();
    // Insert on the line grid must neither add a line nor show anything.
    QTest::keyClick(view, Qt::Key_Insert);
    QVERIFY(f.messages.shown.isEmpty());
    // "No" is queued before Delete, so the confirmation is answered No and all three lines stay.
    f.messages.answers << false;
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(lines::linesOf(f.dm, lines::Kind::Menu).recordCount(), 3);
    QCOMPARE(f.messages.texts(), QStringList{"Bu kaydı silmek istiyor musunuz?"});
}

void TstLinePages::typedCountReachesHeader()
{
    Fixture f;
    f.open(RezMod::Add);
    LinePage* page = f.page(lines::Kind::Menu);
    DataGrid* grid = page->lines();
    Dataset& menu = lines::linesOf(f.dm, lines::Kind::Menu);
    QVERIFY(lines::catalogueOf(f.dm, lines::Kind::Menu).locate(QStringLiteral("ID"), 1));
    page->Ekle();

    // "Ekle >>" left the editor of "Kişi Sayısı" open: 250 guests, then Enter.
    QLineEdit* count = cellEditor(grid);
    QVERIFY(count);
    // 250 guests at the copied per-person price of 950 give 250 × 950 = 237.500,00, which the
    // database computes once the line is posted.
    QTest::keyClicks(count, QStringLiteral("250"));
    QTest::keyClick(count, Qt::Key_Return);
    QTRY_COMPARE(grid->currentColumn(), grid->columnOf(QStringLiteral("BIRIM_FIYAT")));
    // Opening the next cell stored the line and read it back: the database's amount shows.
    QCOMPARE(menu.state(), Dataset::State::Browse);
    QCOMPARE(shown(grid, 0, QStringLiteral("TUTAR")), QStringLiteral("237.500,00"));
    QCOMPARE(f.header("vg_menu_tutar"), QStringLiteral("237.500,00"));
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("237.500,00"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("237.500,00"));

    // Escape undoes only the cell being typed into.
    QLineEdit* price = cellEditor(grid);
    QVERIFY(price);
    // The price editor opens on the formatted stored value.
    QCOMPARE(price->text(), QStringLiteral("950,00"));
    // A stray "1" and then Escape: only the cell's edit is dropped. The window stays open, and the
    // record is neither put into edit nor changed.
    QTest::keyClicks(price, QStringLiteral("1"));
    QTest::keyClick(price, Qt::Key_Escape);
    QVERIFY(f.w->isVisible());
    QCOMPARE(menu.state(), Dataset::State::Browse);
    QCOMPARE(menu.field(QStringLiteral("BIRIM_FIYAT")).toDouble(), 950.0);

    // A typed amount on a line without unit price stays as typed (the special-request page).
    LinePage* requests = f.page(lines::Kind::OzelIstek);
    QVERIFY(lines::catalogueOf(f.dm, lines::Kind::OzelIstek).locate(QStringLiteral("ID"), 1));
    requests->Ekle();
    DataGrid* requestGrid = requests->lines();
    // The special-request line has no unit price, so its amount cell is opened directly.
    QLineEdit* amount = openCell(requestGrid, 0, QStringLiteral("TUTAR"));
    QVERIFY(amount);
    // Typed in the display format, with '.' for thousands and ',' for decimals.
    QTest::keyClicks(amount, QStringLiteral("1.250,50"));
    QTest::keyClick(amount, Qt::Key_Return);  // the last cell of the last line: Enter stays
    // Opening another cell posts the typed amount, so the display and header can be checked next.
    QVERIFY(openCell(requestGrid, 0, QStringLiteral("MIKTAR")));
    QCOMPARE(shown(requestGrid, 0, QStringLiteral("TUTAR")), QStringLiteral("1.250,50"));
    QCOMPARE(f.header("vg_ozel_istek_tutar"), QStringLiteral("1.250,50"));
    // 237.500,00 from the menu line plus 1.250,50 from the request.
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("238.750,50"));

    // Removing the menu line takes its amount out of the sums at once.
    f.page(lines::Kind::Menu);
    // Answers Yes to the confirmation the removal asks.
    f.messages.answers << true;
    page->removeButton()->click();
    QCOMPARE(menu.recordCount(), 0);
    QCOMPARE(f.header("vg_menu_tutar"), QStringLiteral("0,00"));
    // Only the 1.250,50 request is left in the total and the balance.
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("1.250,50"));
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("1.250,50"));
    QCOMPARE(f.messages.texts(), QStringList{"Bu kaydı silmek istiyor musunuz?"});
}

// Each added line copies the only special request, at 1500. Two lines sum to 3.000,00 and one to
// 1.500,00. On an empty list the removal only warns, asks nothing and uses no answer.
void TstLinePages::removeAsksFirst_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("question");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("sum");
    QTest::newRow("empty list") << 0 << QList<bool>{} << "Silinecek kayıt bulunamadı !" << "Uyarı" << false << 0 << "0,00";
    QTest::newRow("answered No") << 2 << QList<bool>{false} << "Bu kaydı silmek istiyor musunuz?" << "Dikkat" << true << 2
                                 << "3.000,00";
    QTest::newRow("answered Yes") << 2 << QList<bool>{true} << "Bu kaydı silmek istiyor musunuz?" << "Dikkat" << true << 1
                                  << "1.500,00";
}

void TstLinePages::removeAsksFirst()
{
    QFETCH(int, lines);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(bool, question);
    QFETCH(int, left);
    QFETCH(QString, sum);
    Fixture f;
    f.open(RezMod::Add);
    LinePage* page = f.page(lines::Kind::OzelIstek);
    // No locate before Ekle: the catalogue's current row is its single entry.
    for (int i = 0; i < lines; ++i)
        page->Ekle();
    f.messages.answers = answers;
    QTest::mouseClick(page->removeButton(), Qt::LeftButton);
    // Exactly one message in every case: either the warning or the question.
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].text, text);
    QCOMPARE(f.messages.shown[0].caption, caption);
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    QCOMPARE(f.messages.shown[0].question, question);
    Dataset& requests = lines::linesOf(f.dm, lines::Kind::OzelIstek);
    // The count in the dataset's buffer right after the removal.
    QCOMPARE(requests.recordCount(), left);
    requests.fullRefresh();  // as the database has it
    QCOMPARE(requests.recordCount(), left);
    QCOMPARE(f.header("vg_ozel_istek_tutar"), sum);
    QCOMPARE(f.header("vg_bakiye_tutar"), sum);
}

// A line another workstation holds cannot be deleted: the engine's refusal reaches the error
// display and the line stays listed.
void TstLinePages::refusedDeleteKeepsLine()
{
    Fixture f;
    f.openSaved();
    LinePage* page = f.page(lines::Kind::Ekipman);
    // A 750 equipment line on booking 7.
    page->Ekle();
    f.w->Kaydet();  // committed, so the other workstation sees it
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    // The editor is reopened on the booking so its equipment line is loaded from committed data.
    QVERIFY(f.dm.positionRezervasyon(7));
    f.open(RezMod::Prepared);
    page = f.page(lines::Kind::Ekipman);
    // A second data module with its own connection to the same database, standing for another
    // workstation.
    TFrm_DataModule other;
    other.setLogin(testdb::login());
    other.Database.setDatabase(f.dm.Database.database());
    other.Database.open();
    // This update has no WHERE clause, so it touches every equipment line, and it stays
    // uncommitted. The row lock it holds makes the editor's delete of the same line conflict.
    other.Database.executeImmediate(QStringLiteral("update REZERVASYON_EKIPMAN set MIKTAR = 2"), other.Transaction);
    // The first message is the confirmation, answered Yes; the refusal follows as the second
    // message.
    f.messages.answers << true;
    page->removeButton()->click();
    QCOMPARE(f.messages.shown.size(), 2);
    QCOMPARE(f.messages.shown[1].text, ui::conflictText());  // a lock is said in words: try again later
    QCOMPARE(f.messages.shown[1].caption, ui::errorCaption());
    QCOMPARE(f.messages.shown[1].icon, MessageService::Icon::Warning);
    QCOMPARE(lines::linesOf(f.dm, lines::Kind::Ekipman).recordCount(), 1);
    // The grid's proxy still lists the line, not only the dataset.
    QCOMPARE(page->lines()->proxy()->rowCount(), 1);
    QCOMPARE(f.header("vg_ekipman_tutar"), QStringLiteral("750,00"));
    // Releases the other connection's lock.
    other.Transaction.rollback();
}

void TstLinePages::cancelLeavesNoLine()
{
    Fixture f;
    f.openSaved();
    // Only the hall fee of booking 7 so far.
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("1.000,00"));
    // One line of each kind from the catalogues' current rows. Only the request (1500) and the
    // equipment (750) carry an amount until a count is typed.
    for (auto kind : {lines::Kind::Menu, lines::Kind::OzelIstek, lines::Kind::Servis, lines::Kind::Ekipman,
                      lines::Kind::Susleme})
        f.page(kind)->Ekle();
    QLineEdit* count = openCell(f.page(lines::Kind::Menu)->lines(), 0, QStringLiteral("KISI_SAYISI"));
    QVERIFY(count);
    QTest::keyClicks(count, QStringLiteral("100"));
    QTest::keyClick(count, Qt::Key_Return);
    // 100 × 950 = 95.000,00. The header updates after the line is posted, hence QTRY.
    QTRY_COMPARE(f.header("vg_menu_tutar"), QStringLiteral("95.000,00"));
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("98.250,00"));  // 1000 + 95000 + 1500 + 750

    // Cancels everything the editor did since it opened booking 7.
    f.w->Vazgec();
    // The count runs in the editor's own transaction, which would still see uncommitted lines, so
    // zero means they were rolled back, not merely left uncommitted.
    for (const char* table : {"REZERVASYON_MENU", "REZERVASYON_OZEL_ISTEK", "REZERVASYON_SERVIS_HIZMET",
                              "REZERVASYON_EKIPMAN", "REZERVASYON_SUSLEME"}) {
        db::Statement s(f.dm.Database, f.dm.Transaction);  // not even pending any more
        s.prepare(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        s.execute();
        QVERIFY2(s.value(0).toInt() == 0, table);
    }
    // The committed header sums of booking 7 are as they were before the editing.
    QCOMPARE(f.committed(QStringLiteral("select TOPLAM_TUTAR from REZERVASYON where ID = 7")).toDouble(), 1000.0);
    QCOMPARE(f.committed(QStringLiteral("select MENU_TUTAR from REZERVASYON where ID = 7")).toDouble(), 0.0);
    QCOMPARE(f.committed(QStringLiteral("select BAKIYE_TUTAR from REZERVASYON where ID = 7")).toDouble(), 1000.0);
}

void TstLinePages::emptyCatalogueAddsNothing()
{
    // No line catalogues, so there is no current entry for Ekle to copy.
    Fixture f(false);
    f.open(RezMod::Add);
    for (auto kind : {lines::Kind::Menu, lines::Kind::OzelIstek, lines::Kind::Servis, lines::Kind::Ekipman,
                      lines::Kind::Susleme}) {
        LinePage* page = f.page(kind);
        // On every kind, "Ekle >>" adds no line and shows no message.
        QTest::mouseClick(page->addButton(), Qt::LeftButton);
        QCOMPARE(lines::linesOf(f.dm, kind).recordCount(), 0);
    }
    QVERIFY(f.messages.shown.isEmpty());
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("0,00"));
}

void TstLinePages::lineOfDeletedEntryKeepsNoName()
{
    Fixture f;
    f.openSaved();
    LinePage* page = f.page(lines::Kind::Menu);
    QVERIFY(lines::catalogueOf(f.dm, lines::Kind::Menu).locate(QStringLiteral("ID"), 1));
    page->Ekle();
    f.w->Kaydet();
    QVERIFY(f.messages.shown.isEmpty());
    // The catalogue entry is deleted after a saved line already refers to it.
    f.run(QStringLiteral("delete from MENU_TANIM where ID = 1"));
    f.dm.Transaction.commitRetaining();

    QVERIFY(f.dm.positionRezervasyon(7));
    f.open(RezMod::Prepared);
    page = f.page(lines::Kind::Menu);
    // The line survives, its name column shows empty and its copied price of 950 stays.
    QCOMPARE(page->lines()->proxy()->rowCount(), 1);
    QCOMPARE(shown(page->lines(), 0, QStringLiteral("MENU")), QString());
    QCOMPARE(shown(page->lines(), 0, QStringLiteral("BIRIM_FIYAT")), QStringLiteral("950,00"));
    // The catalogue now offers only menu 2.
    QCOMPARE(page->catalogue()->proxy()->rowCount(), 1);  // only the other menu is offered
}

void TstLinePages::guestCountCarriesIntoPerPersonLines_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("menuAtOld");  // the menu line that was at 250 guests
    QTest::addColumn<QString>("total");
    // TOPLAM_TUTAR committed after "Kaydet".
    QTest::addColumn<double>("stored");
    // 1000 hall + menus 950 × n and 1200 × 100 + service 40 × n.
    QTest::newRow("Evet") << true << 280 << QStringLiteral("398.200,00") << 398200.0;
    QTest::newRow("Hayır") << false << 250 << QStringLiteral("368.500,00") << 368500.0;
}

// A wedding grows from 250 to 280 guests: the per-person lines still at 250 follow when the
// user says so, and a line the user set apart (100 children's menus) never does.
void TstLinePages::guestCountCarriesIntoPerPersonLines()
{
    QFETCH(bool, yes);
    QFETCH(int, menuAtOld);
    QFETCH(QString, total);
    QFETCH(double, stored);
    Fixture f;
    f.run(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID,"
                         " BANKET_ID, SALON_TUTAR, TOPLAM_KISI) values (7, '000007', '000007', :d, 1, 1, 1, 1000, 250)"),
          {{"d", kDay}});
    f.run(QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT) values (1, 7, 1, 250, 950)"));
    f.run(QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT) values (2, 7, 2, 100, 1200)"));
    f.run(QStringLiteral("insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT)"
                         " values (1, 7, 1, 250, 40)"));
    f.dm.Transaction.commitRetaining();
    QVERIFY(f.dm.positionRezervasyon(7));
    f.open(RezMod::Prepared);
    // 1000 + 250 × 950 + 100 × 1200 + 250 × 40 = 368.500,00.
    QCOMPARE(f.header("vg_toplam_tutar"), QStringLiteral("368.500,00"));

    // The header's guest-count editor.
    auto* guests = qobject_cast<QLineEdit*>(f.w->header()->editor(QStringLiteral("vg_toplam_katilimci")));
    QVERIFY(guests);
    guests->setFocus();
    // Selecting all makes the typed 280 replace 250 rather than append to it.
    guests->selectAll();
    // The answer is queued before Return, which asks the question.
    f.messages.answers << yes;
    QTest::keyClicks(guests, QStringLiteral("280"));
    QTest::keyClick(guests, Qt::Key_Return);
    // Asked once, quoting the old and new counts.
    QCOMPARE(f.messages.texts(),
             QStringList{"Kişi sayısı 250 → 280 oldu. Kişi sayısı 250 olan menü ve hizmet satırları da 280 olsun mu?"});
    QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Onay"));

    Dataset& menu = lines::linesOf(f.dm, lines::Kind::Menu);
    QVERIFY(menu.locate(QStringLiteral("ID"), 1));
    QCOMPARE(menu.field(QStringLiteral("KISI_SAYISI")).toInt(), menuAtOld);
    QVERIFY(menu.locate(QStringLiteral("ID"), 2));
    QCOMPARE(menu.field(QStringLiteral("KISI_SAYISI")).toInt(), 100);
    Dataset& services = lines::linesOf(f.dm, lines::Kind::Servis);
    QVERIFY(services.locate(QStringLiteral("ID"), 1));
    QCOMPARE(services.field(QStringLiteral("KISI_SAYISI")).toInt(), menuAtOld);
    QCOMPARE(f.header("vg_toplam_tutar"), total);
    // findRow maps line ID 1 to its source row, so the grid is checked for the same line that was
    // checked in the dataset.
    QCOMPARE(shown(f.page(lines::Kind::Menu)->lines(), menu.findRow(menu.fieldIndex(QStringLiteral("ID")), 1),
                   QStringLiteral("KISI_SAYISI")),
             QString::number(menuAtOld));

    // Saved, the header and its lines agree; nothing was committed before "Kaydet".
    QCOMPARE(f.committed(QStringLiteral("select KISI_SAYISI from REZERVASYON_MENU where ID = 1")).toInt(), 250);
    f.w->Kaydet();
    QCOMPARE(f.committed(QStringLiteral("select TOPLAM_KISI from REZERVASYON where ID = 7")).toInt(), 280);
    QCOMPARE(f.committed(QStringLiteral("select KISI_SAYISI from REZERVASYON_MENU where ID = 1")).toInt(), menuAtOld);
    // The stored total matches the data row: 398.200 on Yes, 368.500 on No.
    QCOMPARE(f.committed(QStringLiteral("select TOPLAM_TUTAR from REZERVASYON where ID = 7")).toDouble(), stored);
}

// The focus column is empty for special requests and equipment, whose copied price already fills
// the amount. The menu is covered with Enter, keypad Enter and Insert.
void TstLinePages::keysRunTheCommands_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("focus");  // the cell that opens for typing; empty: the catalogue keeps the focus
    QTest::newRow("menu, Enter") << int(lines::Kind::Menu) << int(Qt::Key_Return) << "KISI_SAYISI";
    QTest::newRow("menu, keypad Enter") << int(lines::Kind::Menu) << int(Qt::Key_Enter) << "KISI_SAYISI";
    QTest::newRow("menu, Insert") << int(lines::Kind::Menu) << int(Qt::Key_Insert) << "KISI_SAYISI";
    QTest::newRow("special request, Enter") << int(lines::Kind::OzelIstek) << int(Qt::Key_Return) << "";
    QTest::newRow("service, Insert") << int(lines::Kind::Servis) << int(Qt::Key_Insert) << "KISI_SAYISI";
    QTest::newRow("equipment, Insert") << int(lines::Kind::Ekipman) << int(Qt::Key_Insert) << "";
    QTest::newRow("decoration, Enter") << int(lines::Kind::Susleme) << int(Qt::Key_Return) << "MIKTAR";
}

// Enter or Insert on a catalogue row adds it, as "Ekle >>" does; Delete on a line asks and takes
// it out, as "<< Çıkart" does.
void TstLinePages::keysRunTheCommands()
{
    QFETCH(int, kind);
    QFETCH(int, key);
    QFETCH(QString, focus);
    Fixture f;
    f.open(RezMod::Add);
    LinePage* page = f.page(lines::Kind(kind));
    QVERIFY(page);
    Dataset& lines = lines::linesOf(f.dm, lines::Kind(kind));
    // The key goes to the catalogue's middle view, where its current row is what gets added.
    middle(page->catalogue())->setFocus();
    QTest::keyClick(middle(page->catalogue()), Qt::Key(key));
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    // Exactly one line added and no message shown.
    QCOMPARE(lines.recordCount(), 1);
    if (focus.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), middle(page->catalogue()));
    } else {
        QCOMPARE(page->lines()->currentColumn(), page->lines()->columnOf(focus));
        QVERIFY(cellEditor(page->lines()));
        QCOMPARE(QApplication::focusWidget(), cellEditor(page->lines()));
        QTest::keyClick(cellEditor(page->lines()), Qt::Key_Escape);  // the line itself, not its cell
    }

    // Delete on the line: No keeps it, Yes takes it out.
    middle(page->lines())->setFocus();
    // Two answers, used in order: the first Delete is answered No, the second Yes.
    f.messages.answers << false << true;
    QTest::keyClick(middle(page->lines()), Qt::Key_Delete);
    QCOMPARE(lines.recordCount(), 1);
    QTest::keyClick(middle(page->lines()), Qt::Key_Delete);
    QCOMPARE(lines.recordCount(), 0);
    QCOMPARE(f.messages.texts(), (QStringList{"Bu kaydı silmek istiyor musunuz?", "Bu kaydı silmek istiyor musunuz?"}));
}

// Each line page is expected to walk catalogue, "Ekle >>", "<< Çıkart" and then its line grid; the
// collections and plan pages walk their two buttons and then their list.
void TstLinePages::tabOrderOfPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("order");  // the stops Tab walks through, by accessible name
    for (const char* page : {"Menü Bilgiler", "Özel İstekler", "Servis ve Hizmetler", "Ekipman Bilgileri", "Özel Süslemeler"}) {
        const QString caption = QString::fromUtf8(page);
        // The accessible name of each page's catalogue, used to spell its first stop.
        const QString catalogue = caption == QStringLiteral("Menü Bilgiler")          ? QStringLiteral("Menü")
                                  : caption == QStringLiteral("Özel İstekler")        ? QStringLiteral("Özel İstek")
                                  : caption == QStringLiteral("Servis ve Hizmetler")  ? QStringLiteral("Servis/Hizmet")
                                  : caption == QStringLiteral("Ekipman Bilgileri")    ? QStringLiteral("Ekipman")
                                                                                      : QStringLiteral("Özel Süsleme");
        QTest::newRow(page) << caption
                            << QStringList{catalogue + QStringLiteral(" > QTableView"), "Ekle >>", "<< Çıkart",
                                           caption + QStringLiteral(" > QTableView")};
    }
    QTest::newRow("Tahsilatlar") << "Tahsilatlar"
                                 << QStringList{"Tahsilat Ekle", "Tahsilat Sil", "Tahsilatlar > QTableView"};
    QTest::newRow("Taksitler") << "Taksitler" << QStringList{"Taksit Oluştur", "Taksit Sil", "Taksitler > QTableView"};
}

// Each list is one stop: Tab walks the page as it reads, and Shift+Tab walks it back.
void TstLinePages::tabOrderOfPages()
{
    QFETCH(QString, page);
    QFETCH(QStringList, order);
    Fixture f;
    f.open(RezMod::Add);
    // The page is found by its object name, which is expected to equal its caption.
    QWidget* shown = f.w->pages()->findChild<QWidget*>(page);
    QVERIFY(shown);
    f.w->pages()->setCurrentWidget(shown);
    // Ctrl+Tab from the page before puts the focus on the page's first stop.
    f.w->pages()->setCurrentIndex(f.w->pages()->currentIndex() - 1);
    // The focus starts in the header, outside the pages.
    f.w->header()->focusRow(QStringLiteral("vg_rezervasyon_no"));
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.w->pages()->currentWidget(), shown);
    // The first stop is the focus right after Ctrl+Tab.
    QStringList walked{focusName()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        walked << focusName();
    }
    QCOMPARE(walked, order);
    // Walks back from the last stop with Shift+Tab; reversed, the walk must read as the forward
    // order.
    QStringList back{focusName()};
    for (int i = 1; i < order.size(); ++i) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        back << focusName();
    }
    std::reverse(back.begin(), back.end());
    QCOMPARE(back, order);
    QVERIFY(f.messages.shown.isEmpty());
}

void TstLinePages::ctrlTabTurnsPages_data()
{
    // Four starting points, each with four page keys: Ctrl+Tab and Ctrl+PageDown step forward,
    // Ctrl+Shift+Tab and Ctrl+PageUp step back.
    QTest::addColumn<QString>("from");  // where the focus is
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("step");
    const int ctrl = int(Qt::ControlModifier), ctrlShift = int(Qt::ControlModifier | Qt::ShiftModifier);
    for (const char* from : {"header", "catalogue", "line cell", "collection memo"}) {
        const QByteArray name(from);
        QTest::newRow(name + ", Ctrl+Tab") << from << int(Qt::Key_Tab) << ctrl << 1;
        QTest::newRow(name + ", Ctrl+Shift+Tab") << from << int(Qt::Key_Backtab) << ctrlShift << -1;
        QTest::newRow(name + ", Ctrl+PageDown") << from << int(Qt::Key_PageDown) << ctrl << 1;
        QTest::newRow(name + ", Ctrl+PageUp") << from << int(Qt::Key_PageUp) << ctrl << -1;
    }
    // A Tab key carrying Ctrl+Shift, rather than Backtab, must also step back.
    QTest::newRow("header, Ctrl+Shift+Tab as Tab") << "header" << int(Qt::Key_Tab) << ctrlShift << -1;
}

// The editor's pages turn from wherever the focus is, and the focus lands on the new page.
void TstLinePages::ctrlTabTurnsPages()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, step);
    Fixture f;
    f.open(RezMod::Add);
    QTabWidget* pages = f.w->pages();
    if (from == QLatin1String("header")) {
        // Any page will do when the focus is in the header.
        pages->setCurrentIndex(3);
        f.w->header()->focusRow(QStringLiteral("vg_rezervasyon_no"));
    } else if (from == QLatin1String("catalogue")) {
        LinePage* page = f.page(lines::Kind::Menu);
        middle(page->catalogue())->setFocus();
    } else if (from == QLatin1String("line cell")) {
        LinePage* page = f.page(lines::Kind::Menu);
        middle(page->catalogue())->setFocus();
        // Return on the catalogue adds a menu line and leaves its count cell open, so the keys
        // start inside a cell editor.
        press(Qt::Key_Return);
        QVERIFY(cellEditor(page->lines()));
    } else {
        // The collections grid is found by the name of its dataset.
        auto* collections = f.w->findChild<DataGrid*>(f.dm.Tbl_Rezervasyon_Tahsilat.name());
        pages->setCurrentWidget(collections->parentWidget());
        // The page's first push button is "Tahsilat Ekle"; Space clicks it and adds a collection.
        collections->parentWidget()->findChildren<QPushButton*>().first()->setFocus();
        press(Qt::Key_Space);  // "Tahsilat Ekle"
        // NOTLAR opens a multi-line QPlainTextEdit, where Ctrl+Tab still has to turn the page
        // instead of staying in the note.
        collections->editCell(f.dm.Tbl_Rezervasyon_Tahsilat.currentRow(), collections->columnOf(QStringLiteral("NOTLAR")));
        QVERIFY(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()));
    }
    const int before = pages->currentIndex();
    press(key, Qt::KeyboardModifiers(modifiers));
    // Steps wrap around: with step -1 from the first page, the current page becomes the last.
    QCOMPARE(pages->currentIndex(), (before + step + pages->count()) % pages->count());
    QWidget* focus = QApplication::focusWidget();
    // The focus must land inside the newly current page; on failure, where it went is printed.
    QVERIFY2(focus && pages->currentWidget()->isAncestorOf(focus), qPrintable(focusName()));
}

namespace {

// The header, row by row with Enter.
void typeHeader(Fixture& f)
{
    // Whether the focus is on the header editor of the named row.
    const auto at = [&](const char* row) { return QApplication::focusWidget() == f.w->header()->editor(QLatin1String(row)); };
    // The first Return moves from vg_islem_tarihi, where the editor opens, to vg_rezervasyon_no.
    press(Qt::Key_Return);
    QVERIFY(at("vg_rezervasyon_no"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_salon"));
    press(Qt::Key_Down);  // "Kristal"
    press(Qt::Key_Return);
    QVERIFY(at("vg_rezervasyon_tarihi"));
    // Home puts the caret at the start of the field before the digits are typed; "12062027" must
    // be stored as kDay.
    press(Qt::Key_Home);
    type(QStringLiteral("12062027"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_zaman"));
    press(Qt::Key_Down);  // "Akşam"
    press(Qt::Key_Return);
    QVERIFY(at("vg_basalama_saat"));
    press(Qt::Key_Home);
    type(QStringLiteral("1900"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_bitis_saat"));
    press(Qt::Key_Home);
    type(QStringLiteral("2330"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_banket"));
    press(Qt::Key_Down);  // "Düğün"
    // These rows keep their defaults: Return alone moves past each of them.
    for (const char* row : {"vg_sozlesme_no", "vg_sozlesme_tarihi", "vg_salon_duzeni", "vg_toplam_katilimci"}) {
        press(Qt::Key_Return);
        QVERIFY2(at(row), row);
    }
    type(QStringLiteral("250"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_ad_unvan"));
    type(QStringLiteral("Ayşe Yılmaz"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_adres"));
    press(Qt::Key_Return);
    QVERIFY(at("vg_tel_faks"));
    type(QStringLiteral("2125550000"));
    press(Qt::Key_Return);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    Dataset& r = f.dm.Tbl_Rezervasyon;
    QCOMPARE(r.field(QStringLiteral("REZERVASYON_TARIHI")).toDate(), kDay);
    QCOMPARE(r.field(QStringLiteral("SALON_ID")).toInt(), 1);
    QCOMPARE(r.field(QStringLiteral("TOPLAM_KISI")).toInt(), 250);
    // The ten typed digits come back formatted as (212)555-0000.
    QCOMPARE(r.field(QStringLiteral("TELEFON")).toString(), QStringLiteral("(212)555-0000"));
}

// "Menü Bilgiler": the first menu with Enter, 250 guests; Tab leaves the list.
void addMenuLine(Fixture& f)
{
    // Ctrl+Tab from the header's last row must reach "Menü Bilgiler", with the focus on its
    // catalogue.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.w->pages()->tabText(f.w->pages()->currentIndex()), QStringLiteral("Menü Bilgiler"));
    LinePage* menu = qobject_cast<LinePage*>(f.w->pages()->currentWidget());
    QCOMPARE(QApplication::focusWidget(), middle(menu->catalogue()));
    // Return adds the first listed menu (950 per person) and opens its count cell.
    press(Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), cellEditor(menu->lines()));
    type(QStringLiteral("250"));
    press(Qt::Key_Return);
    QTRY_COMPARE(menu->lines()->currentColumn(), menu->lines()->columnOf(QStringLiteral("BIRIM_FIYAT")));
    // One Tab leaves the line grid entirely: the grid is a single tab stop.
    press(Qt::Key_Tab);
    QVERIFY(!menu->lines()->isAncestorOf(QApplication::focusWidget()));
    // 250 × 950 = 237.500,00.
    QCOMPARE(f.header("vg_menu_tutar"), QStringLiteral("237.500,00"));
}

// "Servis ve Hizmetler", two pages on: the service with Insert, 250 guests.
void addServiceLine(Fixture& f)
{
    // Ctrl+PageDown and then Ctrl+Tab step two pages on, past "Özel İstekler".
    press(Qt::Key_PageDown, Qt::ControlModifier);
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.w->pages()->tabText(f.w->pages()->currentIndex()), QStringLiteral("Servis ve Hizmetler"));
    LinePage* service = qobject_cast<LinePage*>(f.w->pages()->currentWidget());
    press(Qt::Key_Insert);
    QCOMPARE(QApplication::focusWidget(), cellEditor(service->lines()));
    type(QStringLiteral("250"));
    press(Qt::Key_Return);
    // 250 × 40 = 10.000,00 for the per-person service fee.
    QTRY_COMPARE(f.header("vg_servis_hizmet_tutar"), QStringLiteral("10.000,00"));
    press(Qt::Key_Tab);
}

// "Tahsilatlar": "Tahsilat Ekle" by its letter, a down payment with a two-line note.
void addDownPayment(Fixture& f)
{
    // Three pages on from services: equipment, decorations, then collections.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.w->pages()->tabText(f.w->pages()->currentIndex()), QStringLiteral("Tahsilatlar"));
    // Alt+T triggers "Tahsilat Ekle" by its letter and puts the focus in the new collection's
    // first cell.
    press(Qt::Key_T, Qt::AltModifier);
    auto* collections = f.w->findChild<DataGrid*>(f.dm.Tbl_Rezervasyon_Tahsilat.name());
    QTRY_VERIFY(collections->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(collections->currentColumn(), collections->columnOf(QStringLiteral("TARIH")));
    // Return on the date keeps its default and moves on.
    press(Qt::Key_Return);  // today
    QTRY_COMPARE(collections->currentColumn(), collections->columnOf(QStringLiteral("ACIKLAMA")));
    type(QStringLiteral("Kapora"));
    for (const char* next : {"EVRAK_TIPI", "EVRAK_NO", "VADE_TARIHI", "NOTLAR"}) {
        press(Qt::Key_Return);
        QTRY_COMPARE(collections->currentColumn(), collections->columnOf(QLatin1String(next)));
    }
    QVERIFY(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()));
    type(QStringLiteral("Nişan"));
    // In the note, Shift+Return adds a line break; plain Return moves to the next cell.
    press(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("öncesi"));
    press(Qt::Key_Return);
    QTRY_COMPARE(collections->currentColumn(), collections->columnOf(QStringLiteral("TUTAR")));
    type(QStringLiteral("50000"));
    press(Qt::Key_Tab);
    QVERIFY(!collections->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(f.header("vg_tahsilat_tutar"), QStringLiteral("50.000,00"));
    // 237.500 + 10.000 = 247.500 in total, minus the 50.000 collected, leaves 197.500,00.
    QCOMPARE(f.header("vg_bakiye_tutar"), QStringLiteral("197.500,00"));
}

// "Taksitler": the rest in six months, planned and stored in the plan window by its keys.
void planTheRest(Fixture& f)
{
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.w->pages()->tabText(f.w->pages()->currentIndex()), QStringLiteral("Taksitler"));
    bool planned = false;
    // The handler runs while the plan window is open, during the Space that opens it; its checks
    // act on that window.
    whenOpened<TFrm_Taksit_Giris>(
        [&](TFrm_Taksit_Giris& plan) {
            // The window's own focus: the platform may not have made it the active one yet.
            const auto key = [&plan](int k) { QTest::keyClick(plan.focusWidget(), Qt::Key(k)); };
            // The plan window opens with the focus on the installment amount; seven Tabs reach the
            // installment count.
            QCOMPARE(plan.focusWidget(), plan.taksitTutari());
            for (int i = 0; i < 7; ++i)
                key(Qt::Key_Tab);
            QCOMPARE(plan.focusWidget(), plan.taksitAdedi());
            typeText(plan.focusWidget(), QStringLiteral("6"));
            key(Qt::Key_Tab);  // "Taksitlendir"
            key(Qt::Key_Space);
            // "Taksitlendir" fills the plan list with six rows.
            QCOMPARE(plan.planList()->rowCount(), 6);
            key(Qt::Key_Tab);
            key(Qt::Key_Tab);  // "Kaydet"
            key(Qt::Key_Space);
            // Set only if "Kaydet" closed the plan window.
            planned = !plan.isVisible();
        },
        nullptr);
    // The focus is on "Taksit Oluştur" when the page is reached.
    QCOMPARE(focusName(), QStringLiteral("Taksit Oluştur"));
    press(Qt::Key_Space);
    // Space returns only after the plan window has closed, so this checks that the handler ran.
    QVERIFY(planned);
    // Six installments are now pending in the editor's transaction.
    QCOMPARE(f.dm.Tbl_Taksit.recordCount(), 6);
}

}  // namespace

// A 250-guest wedding booked by a new user with the keyboard alone: the header, a menu line, a
// service line, a collection with a note, a six-month plan, "&Kaydet".
void TstLinePages::weddingFromTheKeyboard()
{
    Fixture f;
    f.open(RezMod::Add);
    // The editor opens with the focus on vg_islem_tarihi, where typeHeader starts.
    QVERIFY(QApplication::focusWidget() == f.w->header()->editor(QLatin1String("vg_islem_tarihi")));
    // Each step ends where the next begins; a step that failed ends the test.
    for (void (*step)(Fixture&) : {typeHeader, addMenuLine, addServiceLine, addDownPayment, planTheRest}) {
        step(f);
        // A failed check inside a step returns only from that step; the test is stopped here so
        // later steps do not run from the wrong focus.
        if (QTest::currentTestFailed())
            return;
    }

    // "&Kaydet" by its letter: the booking is stored. (The plan window gone, the desktop makes the
    // editor the active window again, as the offscreen platform does only when asked.)
    f.w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    // Alt+K triggers "&Kaydet"; the editor closes once the booking is stored.
    press(Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!f.w->isVisible());
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    // The typed 1900 is stored as '19:00', alongside the header values.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where TOPLAM_KISI = 250 and SALON_ID = 1"
                                        " and AD_UNVAN = 'Ayşe Yılmaz' and BASLAMA_SAATI = '19:00'"))
                 .toInt(),
             1);
    // 237.500 + 10.000 = 247.500.
    QCOMPARE(f.committed(QStringLiteral("select TOPLAM_TUTAR from REZERVASYON")).toDouble(), 247500.0);
    QCOMPARE(f.committed(QStringLiteral("select sum(KISI_SAYISI) from REZERVASYON_MENU")).toInt(), 250);
    QCOMPARE(f.committed(QStringLiteral("select sum(TUTAR) from REZERVASYON_SERVIS_HIZMET")).toDouble(), 10000.0);
    QCOMPARE(f.committed(QStringLiteral("select NOTLAR from REZERVASYON_TAHSILAT")).toString(), QStringLiteral("Nişan\nöncesi"));
    QCOMPARE(f.committed(QStringLiteral("select TUTAR from REZERVASYON_TAHSILAT")).toDouble(), 50000.0);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from TAKSIT")).toInt(), 6);
    // The six installments cover the 197.500 balance left after the down payment.
    QCOMPARE(f.committed(QStringLiteral("select sum(TUTAR) from TAKSIT")).toDouble(), 197500.0);
}

QTEST_MAIN(TstLinePages)
#include "tst_linepages.moc"
