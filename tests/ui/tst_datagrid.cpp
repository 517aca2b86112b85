// The data grid over a small real dataset: filter row, footers, sorting, layout, editing, painting.
#include "Command.h"
#include "DataGrid.h"
#include "ScriptedMessages.h"
#include "Typing.h"
#include "TestDb.h"

#include <QCollator>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A company database holding four halls, with a grid over its SALON_TANIM dataset showing four
// columns and the filter row; each test builds its own, so no state passes between tests. Members
// are built in declaration order, so c exists before ds binds to its dataset, and destroyed in
// reverse, so the grid goes before the database.
struct Fixture {
    testdb::Company c;
    DataGrid grid;
    Dataset& ds = c.dm.Tbl_Salon_Tanim;

    Fixture()
    {
        // Each hall is a name and a price written as text: a comma marks decimals and an empty
        // text stands for a NULL price. The lower-case dotted "istanbul" and the dotless "Işık"
        // are there for the Turkish case and collation checks.
        const char* halls[][2] = {{"Kristal", "1500"}, {"Işık Salonu", "2000,5"}, {"Bahçe", ""}, {"istanbul", "99.5"}};
        int id = 1;
        // IDs 1 to 4 follow the array order, which is also the dataset order under "order by ID".
        for (auto& h : halls) {
            db::Statement s(c.dm.Database, c.dm.Transaction);
            s.prepare(QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (:id, :s, :f)"));
            s.setParameter(QStringLiteral("id"), id++);
            s.setParameter(QStringLiteral("s"), QString::fromUtf8(h[0]));
            s.setParameter(QStringLiteral("f"), *h[1] ? QVariant(QString::fromLatin1(h[1]).replace(',', '.').toDouble()) : QVariant());
            s.execute();
        }
        // The generator is set past the four hand-given IDs, so gen_id(GEN_SALON_TANIM_ID, 1) next
        // hands out 11 and cannot collide with them.
        c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_SALON_TANIM_ID to 10"), c.dm.Transaction);
        // The order by ID gives the starting order Kristal, Işık Salonu, Bahçe, istanbul that
        // sortingByHeader and the painting checks rely on.
        ds.setSelectSql(QStringLiteral("select * from SALON_TANIM order by ID"));
        ds.open();
        // Model column 0, in the left band, 50 wide. Its count footer uses the format "Kayıt :
        // ,0", which shows four rows as "Kayıt : 4".
        GridColumn id0{QStringLiteral("ID"), QStringLiteral("No"), GridColumn::Kind::Number, GridColumn::Band::Left, 50};
        id0.footer = GridColumn::Footer::Count;
        id0.footerFormat = QStringLiteral("Kayıt : ,0");
        GridColumn name{QStringLiteral("SALON"), QStringLiteral("Salon Adı"), GridColumn::Kind::Text, GridColumn::Band::Middle, 160};
        name.editable = true;
        // Model column 2, with a sum footer. NULL prices add nothing, so the four halls sum to
        // 1500 + 2000.5 + 99.5 = 3600, shown as "3.600,00".
        GridColumn price{QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), GridColumn::Kind::Amount, GridColumn::Band::Middle, 100};
        price.editable = true;
        price.footer = GridColumn::Footer::Sum;
        // Model column 3 repeats ID but is hidden by the program. The checks below require that it
        // never shows, not even when the column menu asks for it.
        GridColumn secret{QStringLiteral("ID"), QStringLiteral("Gizli"), GridColumn::Kind::Number, GridColumn::Band::Left, 30};
        secret.hidden = true;
        // The list order fixes the model columns: 0 is ID, 1 is SALON, 2 is FIYAT and 3 is the
        // hidden ID.
        grid.setDataset(ds, {id0, name, price, secret});
        grid.setFilterRowVisible(true);
        grid.resize(600, 300);
        grid.show();
    }

    // Hall names in the order the grid shows them after filtering and sorting. For each source row
    // it reads the display text of model column 1, so it sees what the user sees rather than the
    // raw field.
    QStringList shownNames() const
    {
        QStringList out;
        for (int row : grid.visibleSourceRows())
            out << grid.model()->displayText(row, 1);
        return out;
    }
};

}  // namespace

// QTest runs each private slot as a test function. A slot ending in _data feeds the rows that the
// slot of the same name reads with QFETCH.
class TstDataGrid : public QObject {
    Q_OBJECT
private slots:
    void columnsGoToTheirBands();
    void filterRowAppliesAtOnce_data();
    void filterRowAppliesAtOnce();
    void footersFollowFilter();
    void filterNarrowsDatasetForPrinting();
    void sortingByHeader();
    void layoutRoundTrip();
    void columnMenuShowsAndHides();
    void currentRowFollowsDataset();
    void editingWritesFieldAndEnterMoves();
    void choiceCellStoresItsValue_data();
    void choiceCellStoresItsValue();
    void rowIsReadBackBeforeEditing();
    void rowPaintingHooks();
    void memoCellOpensViewer();
    void lockConflictShowsTurkishSentence();
    void sortFollowsCollatorAndKeepsTies_data();
    void sortFollowsCollatorAndKeepsTies();
    void databaseOrderIsTheEngines_data();
    void databaseOrderIsTheEngines();
    void footersFollowTheChangedRow();
    void filterTypedOnOrBackShowsAsTypedAtOnce();
    void typedCellWithinItsBound_data();
    void typedCellWithinItsBound();
};

// Each band has its own view over the one model; a column shows only in the view of its band and
// is hidden in every other view.
void TstDataGrid::columnsGoToTheirBands()
{
    Fixture f;
    QTableView* left = f.grid.view(GridColumn::Band::Left);
    QTableView* middle = f.grid.view(GridColumn::Band::Middle);
    QVERIFY(!left->isColumnHidden(0));
    QVERIFY(left->isColumnHidden(1));
    QVERIFY(!middle->isColumnHidden(1));
    QVERIFY(middle->isColumnHidden(0));
    QVERIFY(left->isColumnHidden(3) && middle->isColumnHidden(3));  // never shown
    // shownColumns leaves out column 3 because the program keeps it hidden.
    QCOMPARE(f.grid.shownColumns(), (QList<int>{0, 1, 2}));
    QCOMPARE(f.grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Salon Adı"));
    // An amount shows with dot grouping, a comma decimal and a trailing space, so 2000.5 becomes
    // "2.000,50 ".
    QCOMPARE(f.grid.model()->displayText(1, 2), QStringLiteral("2.000,50 "));
    // Row 2 is Bahçe, whose NULL price shows as empty text rather than "0,00".
    QVERIFY(f.grid.model()->displayText(2, 2).isEmpty());
}

void TstDataGrid::filterRowAppliesAtOnce_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    // With Turkish case folding, "İ" lower-cases to the dotted "i", so "İSTANBUL" matches
    // "istanbul" and only that hall.
    QTest::newRow("case and dotted i ignored") << 1 << "İSTANBUL" << QStringList{"istanbul"};
    // "I" lower-cases to the dotless "ı" in Turkish, so "ışık" finds "Işık Salonu".
    QTest::newRow("dotless i") << 1 << "ışık" << QStringList{"Işık Salonu"};
    QTest::newRow("inside the text") << 1 << "al" << QStringList{"Kristal", "Işık Salonu"};
    // The amount column is filtered on its shown text "2.000,50 ", so the grouped "2.000" matches
    // where the stored 2000.5 would not.
    QTest::newRow("shown amount text") << 2 << "2.000" << QStringList{"Işık Salonu"};
    QTest::newRow("nothing matches") << 1 << "zzz" << QStringList{};
}

void TstDataGrid::filterRowAppliesAtOnce()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    Fixture f;
    // Each shown column has a filter editor of its own. Its accessible name is the column caption,
    // and its placeholder is the Turkish prompt.
    QLineEdit* editor = f.grid.filterEditor(column);
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->accessibleName(), f.grid.model()->column(column).caption);
    QCOMPARE(editor->placeholderText(), QStringLiteral("Kayıt Arama İçin Burayı Tıklayınız."));
    typeText(editor, text);  // applies while typing, no Enter needed
    QCOMPARE(f.shownNames(), shown);
    // clearFilters empties the editors as well as the filter, so the editor text and the rows
    // shown agree again.
    f.grid.clearFilters();
    QCOMPARE(f.shownNames().size(), 4);
    QVERIFY(editor->text().isEmpty());
}

void TstDataGrid::footersFollowFilter()
{
    Fixture f;
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt : 4"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("3.600,00"));
    // Setting "k" after the wider "a" checks that the footers are worked out for the new text and
    // do not carry over from the earlier filter.
    f.grid.setFilterText(1, QStringLiteral("a"));  // Kristal, Işık Salonu, Bahçe, istanbul all have "a"
    f.grid.setFilterText(1, QStringLiteral("k"));
    // "k" keeps Kristal and Işık Salonu, so the count is 2 and the sum is 1500 + 2000.5 = 3500.5,
    // shown as "3.500,50".
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt : 2"));
    QCOMPARE(f.grid.footerText(2), QStringLiteral("3.500,50"));
    // The name column has no footer, so its footer text stays empty.
    QVERIFY(f.grid.footerText(1).isEmpty());
}

void TstDataGrid::filterNarrowsDatasetForPrinting()
{
    // Walks the dataset with first/eof/next, so it sees the rows the dataset itself offers and not
    // the rows the grid's proxy shows.
    auto walk = [](Dataset& ds) {
        QStringList names;
        for (ds.first(); !ds.eof(); ds.next())
            names << ds.field(QStringLiteral("SALON")).toString();
        return names;
    };
    {
        Fixture f;
        // With this on, the grid's filter also narrows dataset navigation and locate, as a report
        // walking the dataset needs; recordCount still counts all loaded rows.
        f.grid.setFilterAppliesToDataset(true);
        f.grid.setFilterText(1, QStringLiteral("k"));
        QCOMPARE(walk(f.ds), (QStringList{"Kristal", "Işık Salonu"}));
        QVERIFY(!f.ds.locate(QStringLiteral("SALON"), QStringLiteral("Bahçe")));  // filtered out
        QCOMPARE(f.ds.recordCount(), 4);  // the rows stay loaded
        // An empty filter text lets every row through the dataset again.
        f.grid.setFilterText(1, QString());
        QCOMPARE(walk(f.ds).size(), 4);
        f.grid.setFilterText(1, QStringLiteral("k"));
        // Turning the link off frees the dataset even though the "k" filter is still set on the
        // grid.
        f.grid.setFilterAppliesToDataset(false);
        QCOMPARE(walk(f.ds).size(), 4);
    }
}

void TstDataGrid::sortingByHeader()
{
    Fixture f;
    QCOMPARE(f.shownNames(), (QStringList{"Kristal", "Işık Salonu", "Bahçe", "istanbul"}));  // dataset order
    f.grid.sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(f.shownNames(), (QStringList{"Bahçe", "Işık Salonu", "istanbul", "Kristal"}));  // Turkish collation
    f.grid.sortByColumn(2, Qt::DescendingOrder);
    // Descending by price gives 2000.5, 1500, 99.5, then Bahçe's NULL price last.
    QCOMPARE(f.shownNames(), (QStringList{"Işık Salonu", "Kristal", "istanbul", "Bahçe"}));  // empty price last
    // The sort indicator sits on section 2 even in the left band's header, so every band's header
    // shows the one sort column.
    QCOMPARE(f.grid.view(GridColumn::Band::Left)->horizontalHeader()->sortIndicatorSection(), 2);
}

void TstDataGrid::layoutRoundTrip()
{
    // The temporary folder and the saved layout file are removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Grd1"));
    {
        Fixture f;
        f.grid.setColumnWidth(1, 222);
        f.grid.setColumnVisible(0, false);
        f.grid.setColumnBand(2, GridColumn::Band::Right);
        f.grid.sortByColumn(1, Qt::DescendingOrder);
        // The filter text is set before saving so that the round trip can show that filters are
        // left out of the file.
        f.grid.setFilterText(1, QStringLiteral("k"));
        QVERIFY(f.grid.saveLayout(file));
    }
    Fixture g;
    QVERIFY(g.grid.restoreLayout(file));
    QCOMPARE(g.grid.columnWidth(1), 222);
    QVERIFY(!g.grid.isColumnVisible(0));
    QCOMPARE(g.grid.columnBand(2), GridColumn::Band::Right);
    // Column 0 was hidden and column 3 is never shown, which leaves 1 and 2.
    QCOMPARE(g.grid.shownColumns(), (QList<int>{1, 2}));
    QCOMPARE(g.grid.sortColumn(), 1);
    QCOMPARE(g.grid.sortOrder(), Qt::DescendingOrder);
    QVERIFY(g.grid.filterText(1).isEmpty());  // filters are never stored
    QCOMPARE(g.shownNames().size(), 4);
    // A file that does not exist makes restoreLayout return false.
    QVERIFY(!g.grid.restoreLayout(dir.filePath(QStringLiteral("yok"))));
}

void TstDataGrid::columnMenuShowsAndHides()
{
    Fixture f;
    // setColumnVisible is what the column menu calls; the column is hidden and shown in the view
    // of its band, here the middle one.
    f.grid.setColumnVisible(2, false);
    QVERIFY(f.grid.view(GridColumn::Band::Middle)->isColumnHidden(2));
    f.grid.setColumnVisible(2, true);
    QVERIFY(!f.grid.view(GridColumn::Band::Middle)->isColumnHidden(2));
    f.grid.setColumnVisible(3, true);  // a column the program keeps hidden stays hidden
    QVERIFY(!f.grid.isColumnVisible(3));
}

void TstDataGrid::currentRowFollowsDataset()
{
    Fixture f;
    // Moving the dataset moves the grid's current row along with it.
    f.ds.moveTo(2);
    QCOMPARE(f.grid.currentSourceRow(), 2);
    QTableView* middle = f.grid.view(GridColumn::Band::Middle);
    // No sort or filter is active yet, so proxy row 3 is source row 3, istanbul, and choosing it
    // in the view moves the dataset there.
    middle->selectionModel()->setCurrentIndex(f.grid.proxy()->index(3, 1), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(f.ds.currentRow(), 3);
    // After the sort, istanbul sits at a different proxy row but stays the current source row.
    f.grid.sortByColumn(1, Qt::AscendingOrder);  // Bahçe first: the dataset row stays the current one
    QCOMPARE(f.grid.currentSourceRow(), 3);
}

void TstDataGrid::editingWritesFieldAndEnterMoves()
{
    // ScriptedMessages collects the messages shown while it lives, so messages.shown can be
    // checked for dialogs that should not have appeared.
    ScriptedMessages messages;
    Fixture f;
    QTableView* middle = f.grid.view(GridColumn::Band::Middle);
    f.grid.setCurrentCell(0, 1);
    middle->setFocus();
    // This opens the line editor on Kristal's name in the middle view.
    middle->edit(f.grid.proxy()->index(0, 1));
    auto* editor = middle->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    // The text is selected so the typed keys replace the old name instead of adding to it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Kristal Salon"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.ds.field(QStringLiteral("SALON")).toString(), QStringLiteral("Kristal Salon"));
    // QTRY_COMPARE keeps checking for a while, since the move to the next cell may happen after
    // keyClick returns.
    QTRY_COMPARE(f.grid.currentColumn(), 2);  // Enter went on to "Fiyat"
    // Column 2 is the last shown column, so the next cell wraps to column 0 of source row 1.
    f.grid.moveToNextCell();  // from the last cell of the row to the first of the next
    QCOMPARE(f.grid.currentSourceRow(), 1);
    QCOMPARE(f.grid.currentColumn(), 0);
    QCOMPARE(f.ds.state(), Dataset::State::Browse);  // leaving the row stored it
    QVERIFY(messages.shown.isEmpty());
    // The change is committed and then read back in TR_SORGU, a separate transaction, to show that
    // it reached the database and not just the dataset buffer.
    f.c.dm.Transaction.commitRetaining();
    db::Statement s(f.c.dm.Database, f.c.dm.TR_SORGU);
    s.prepare(QStringLiteral("select SALON from SALON_TANIM where ID = 1"));
    s.execute();
    QCOMPARE(s.value(0).toString(), QStringLiteral("Kristal Salon"));
}

void TstDataGrid::choiceCellStoresItsValue_data()
{
    QTest::addColumn<QString>("typed");  // into the closed drop-down
    QTest::addColumn<int>("moves");      // arrow keys after it: down when above 0, up when below
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("stored");
    // Typing "k" into the closed box picks the first item starting with it, Küçük, stored as 1000.
    QTest::newRow("first letter typed") << "k" << 0 << "Küçük" << 1000.0;
    QTest::newRow("arrow down") << "" << 1 << "Büyük" << 3000.0;
    // "b" picks Büyük at index 2, and two Up presses go back to Küçük at index 0.
    QTest::newRow("letter, then arrow up") << "b" << -2 << "Küçük" << 1000.0;
    // With nothing chosen the box keeps the row's own value, 1500, which is the Orta choice.
    QTest::newRow("nothing chosen") << "" << 0 << "Orta" << 1500.0;
}

void TstDataGrid::choiceCellStoresItsValue()
{
    QFETCH(QString, typed);
    QFETCH(int, moves);
    QFETCH(QString, shown);
    QFETCH(double, stored);
    ScriptedMessages messages;
    Fixture f;
    // A drop-down column over FIYAT using the default band and width, so setDataset replaces the
    // fixture's four columns with these two.
    GridColumn size{QStringLiteral("FIYAT"), QStringLiteral("Boy"), GridColumn::Kind::Amount};
    size.editable = true;
    size.choices = {{QStringLiteral("Küçük"), 1000}, {QStringLiteral("Orta"), 1500}, {QStringLiteral("Büyük"), 3000}};
    GridColumn name{QStringLiteral("SALON"), QStringLiteral("Salon Adı")};
    name.editable = true;
    f.grid.setDataset(f.ds, {size, name});
    // With this set, every cell is stored the moment it is left, so the row is back in Browse
    // state without moving to another row.
    f.grid.setStoreEachCell(true);
    // An active window is needed before box->hasFocus() can be true.
    f.grid.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.grid));
    // A value equal to a choice shows as that choice's label; 2000.5 matches none, so it shows as
    // a plain amount.
    QCOMPARE(f.grid.model()->displayText(0, 0), QStringLiteral("Orta"));        // 1500 is a choice
    QCOMPARE(f.grid.model()->displayText(1, 0), QStringLiteral("2.000,50 "));  // 2000,50 is none

    f.grid.editCell(0, 0);
    QTableView* view = f.grid.viewOf(0);
    // The drop-down is the index widget at the current cell of the view that holds column 0.
    auto* box = qobject_cast<QComboBox*>(view->indexWidget(view->selectionModel()->currentIndex()));
    QVERIFY(box && box->hasFocus());
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentText(), QStringLiteral("Orta"));
    // A wheel notch while the pointer passes over the box chooses nothing.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent delivers the wheel event right away, so the check on the next line already sees
    // its effect.
    QApplication::sendEvent(box, &wheel);
    QCOMPARE(box->currentText(), QStringLiteral("Orta"));

    typeText(box, typed);
    // The sign of moves picks the key and its size gives the number of presses.
    for (int i = 0; i < std::abs(moves); ++i)
        QTest::keyClick(box, moves > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(f.grid.currentColumn(), 1);  // Enter went on to "Salon Adı"
    QCOMPARE(f.grid.currentSourceRow(), 0);
    QCOMPARE(f.grid.model()->displayText(0, 0), shown);
    QCOMPARE(f.ds.field(QStringLiteral("FIYAT")).toDouble(), stored);
    QCOMPARE(f.ds.state(), Dataset::State::Browse);  // stored without leaving the row
    // Reads the price by SQL in c.dm.Transaction rather than from the dataset buffer.
    db::Statement s(f.c.dm.Database, f.c.dm.Transaction);
    s.prepare(QStringLiteral("select FIYAT from SALON_TANIM where ID = 1"));
    s.execute();
    QCOMPARE(s.value(0).toDouble(), stored);
    QVERIFY(messages.shown.isEmpty());
}

void TstDataGrid::rowIsReadBackBeforeEditing()
{
    ScriptedMessages messages;
    Fixture f;
    // The fixture's grid is hidden, so the new window is the only one to take activation and
    // focus.
    f.grid.hide();
    // Committing the inserted halls lets the second connection see row 1 and update it.
    f.c.dm.Transaction.commitRetaining();
    QWidget window;
    auto* elsewhere = new QLineEdit(&window);
    auto* grid = new DataGrid(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(elsewhere);
    layout->addWidget(grid);
    GridColumn name{QStringLiteral("SALON"), QStringLiteral("Salon Adı")};
    name.editable = true;
    grid->setDataset(f.ds, {name});
    // The grid is made editable and set to read its row back from the database before any editor
    // opens.
    grid->setReadOnly(false);
    grid->setRereadBeforeEditing(true);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Another workstation renames the first hall while this one lists it.
    TFrm_DataModule other;
    other.setLogin(testdb::login());
    other.Database.setDatabase(f.c.dm.Database.database());
    other.Database.open();
    other.Database.executeImmediate(QStringLiteral("update SALON_TANIM set SALON = 'Kristal Balo' where ID = 1"),
                                    other.Transaction);
    other.Transaction.commit();
    // Until something reads the row again, the grid still shows the name it loaded.
    QCOMPARE(grid->model()->displayText(0, 0), QStringLiteral("Kristal"));

    // While the user is elsewhere in the window, the program moving the cursor opens no editor.
    elsewhere->setFocus();
    // The cursor is moved by the program while the focus is on the line edit, and that must
    // neither open an editor nor take the focus.
    grid->setCurrentCell(0, 0);
    QTableView* view = grid->viewOf(0);
    const QModelIndex first = view->selectionModel()->currentIndex();
    QVERIFY(!view->indexWidget(first));
    QCOMPARE(QApplication::focusWidget(), elsewhere);

    // In the grid, the editor shows what the database holds now.
    grid->editCell(0, 0);
    auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(first));
    QVERIFY(editor && editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("Kristal Balo"));
    QCOMPARE(grid->model()->displayText(0, 0), QStringLiteral("Kristal Balo"));
    // Escape closes the editor and leaves no index widget behind.
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!view->indexWidget(first));

    // A row being appended is filled by the command appending it, never through the grid.
    f.ds.append();
    const QModelIndex appended = grid->proxy()->mapFromSource(grid->model()->index(f.ds.currentRow(), 0));
    // Asking the view to edit the appended row opens nothing.
    view->edit(appended);
    QVERIFY(!view->indexWidget(appended));
    // cancel drops the appended row again.
    f.ds.cancel();
    QVERIFY(messages.shown.isEmpty());
}

void TstDataGrid::rowPaintingHooks()
{
    Fixture f;
    // Rows alternate between the two colors: row 0 gets the first color and row 1 the second.
    f.grid.setRowColors(QColor(Qt::white), QColor(240, 251, 255));
    QList<int> painted;
    // The painter is called for each row option after the row colors are applied, with the row's
    // source row, and may change the option; here it underlines row 2.
    f.grid.setRowPainter([&](QStyleOptionViewItem& option, int sourceRow) {
        painted << sourceRow;
        if (sourceRow == 2)
            option.font.setUnderline(true);
    });
    QStyleOptionViewItem odd, even, marked;
    // With no sort or filter, both row numbers passed are the same.
    f.grid.paintRowOption(odd, 0, 0);
    f.grid.paintRowOption(even, 1, 1);
    f.grid.paintRowOption(marked, 2, 2);
    QCOMPARE(odd.backgroundBrush.color(), QColor(Qt::white));
    QCOMPARE(even.backgroundBrush.color(), QColor(240, 251, 255));
    QVERIFY(marked.font.underline());
    QVERIFY(!odd.font.underline());
    QCOMPARE(painted, (QList<int>{0, 1, 2}));
}

void TstDataGrid::memoCellOpensViewer()
{
    testdb::Company c;
    // ascii_char(10) puts a newline into NOTLAR, so the memo holds two lines.
    c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, NOTLAR) values (1, 'Birinci satır' || ascii_char(10) || 'İkinci satır')"),
                                   c.dm.Transaction);
    c.dm.Tbl_Rezervasyon_Liste.open();
    DataGrid grid;
    grid.setDataset(c.dm.Tbl_Rezervasyon_Liste, {GridColumn{QStringLiteral("NOTLAR"), QStringLiteral("Notlar"), GridColumn::Kind::Memo}});
    grid.setReadOnly(true);
    grid.show();
    // A memo cell shows only its first line.
    QCOMPARE(grid.model()->displayText(0, 0), QStringLiteral("Birinci satır"));
    // showMemo returns a read-only viewer holding the whole text, newline included.
    QWidget* viewer = grid.showMemo(0, 0);
    auto* text = viewer->findChild<QPlainTextEdit*>();
    QVERIFY(text && text->isReadOnly());
    QCOMPARE(text->toPlainText(), QStringLiteral("Birinci satır\nİkinci satır"));
    viewer->close();
}

// A cell stored while another workstation holds the row: the one error display leads with what
// happened and what to do, keeps the engine's words in the details, the value typed stays in the
// row, and it is stored when tried again after the other workstation let go.
void TstDataGrid::lockConflictShowsTurkishSentence()
{
    // Records the detail text of each detailed message and still passes the message on to show, so
    // texts() also lists it.
    struct Recorded : ScriptedMessages {
        QStringList details;
        void showDetailed(QWidget* parent, const QString& text, const QString& detail, const QString& caption,
                          Icon icon) override
        {
            details << detail;
            show(parent, text, caption, icon);
        }
    } messages;
    Fixture f;
    // The halls are committed so that the other connection can find row 1 and update it.
    f.c.dm.Transaction.commitRetaining();
    TFrm_DataModule other;
    other.setLogin(testdb::login());
    other.Database.setDatabase(f.c.dm.Database.database());
    other.Database.open();
    // The other workstation's update stays uncommitted, so it keeps holding row 1 while this
    // connection tries to store.
    other.Database.executeImmediate(QStringLiteral("update SALON_TANIM set SALON = 'Öteki' where ID = 1"), other.Transaction);
    f.ds.first();
    // One store of a price as a single command: edit, set the field, post.
    auto store = [&] {
        f.ds.edit();
        f.ds.setField(QStringLiteral("FIYAT"), 1750);
        f.ds.post();
    };
    // runCommand returns false when the command fails, after it has shown the failure.
    QVERIFY(!ui::runCommand(&f.grid, store));
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Bu kayıt başka bir iş istasyonunda değiştirildi. Değerleriniz duruyor; "
                                                          "Kaydet ile yeniden deneyin ya da Vazgeç ile bırakın.")});
    // After the failed post the row is still being edited and keeps the typed 1750, ready for
    // another try.
    QVERIFY(f.ds.isEditing());
    QCOMPARE(f.ds.field(QStringLiteral("FIYAT")).toDouble(), 1750.0);
    QCOMPARE(messages.details.size(), 1);
    QVERIFY2(messages.details.first().contains(QLatin1String("update conflicts with concurrent update")),
             qPrintable(messages.details.first()));
    // Once the other transaction commits, row 1 is no longer held.
    other.Transaction.commitRetaining();
    // The same command run again now stores the row.
    QVERIFY(ui::runCommand(&f.grid, store));
    f.c.dm.Transaction.commitRetaining();
    db::Statement s(f.c.dm.Database, f.c.dm.TR_SORGU);
    s.prepare(QStringLiteral("select FIYAT, SALON from SALON_TANIM where ID = 1"));
    s.execute();
    QCOMPARE(s.value(0).toDouble(), 1750.0);
    // The row keeps the other workstation's name next to this one's price, so the retried store
    // leaves SALON as the other connection set it.
    QCOMPARE(s.value(1).toString(), QStringLiteral("Öteki"));
}

void TstDataGrid::sortFollowsCollatorAndKeepsTies_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Turkish letters and case") << QStringList{"ılık", "Ilık", "isim", "İsim", "Işık", "ışık", "çam", "Çam", "cam",
                                                             "Cam", "öz", "Oz", "oz", "şu", "Su", "su", "üç", "Uç", "ağa", "Aga", "aga"};
    QTest::newRow("digits, blanks and signs") << QStringList{"Salon 10", "Salon 2", "Salon 1", "salon 1", "Salon-1", "Salon_1",
                                                             "(0212) 555", "0212 555", "a.b", "a b", "ab", "A B", ""};
    QTest::newRow("letters beyond the keyboard") << QStringList{"é", "e", "ê", "Ä", "a", "ß", "ss", "Ωmega", "Zeta", "zeta"};
    // Repeated names make real ties; their prices, set below, tell apart which Kristal is which.
    QTest::newRow("equal names") << QStringList{"Kristal", "kristal", "Kristal", "Bahçe", "Kristal", "Bahçe"};
}

// Texts sort as the Turkish collator orders them, whichever way the grid gets there; rows with
// equal texts keep the order the previous sort gave them.
void TstDataGrid::sortFollowsCollatorAndKeepsTies()
{
    QFETCH(QStringList, names);
    Fixture f;
    // The dataset is closed before its table is emptied and filled again, then opened on the new
    // rows.
    f.ds.close();
    f.c.dm.Database.executeImmediate(QStringLiteral("delete from SALON_TANIM"), f.c.dm.Transaction);
    for (int i = 0; i < names.size(); ++i)
        testdb::run(f.c.dm.Database, f.c.dm.Transaction, QStringLiteral("insert into SALON_TANIM (ID, SALON, FIYAT) values (:id, :s, :f)"),
                    {{QStringLiteral("id"), i + 1}, {QStringLiteral("s"), names[i]}, {QStringLiteral("f"), (i * 7) % names.size()}});
    f.ds.open();
    auto shown = [&] {
        QList<std::pair<QString, double>> out;
        for (int row : f.grid.visibleSourceRows())
            out.append({f.ds.value(row, f.ds.fieldIndex(QStringLiteral("SALON"))).toString(),
                        f.ds.value(row, f.ds.fieldIndex(QStringLiteral("FIYAT"))).toDouble()});
        return out;
    };
    const QCollator turkish{QLocale(QLocale::Turkish, QLocale::Turkey)};
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        f.grid.sortByColumn(2, Qt::DescendingOrder);  // by price first: the ties' order to keep
        QList<std::pair<QString, double>> expected = shown();
        // The expected order is a stable sort, by the Turkish collator, of the order the price
        // sort gave. Ties keep that order in both directions: the Kristal rows stay 4, 2, 0
        // whether the names ascend or descend.
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            const int c = turkish.compare(a.first, b.first);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
        // The grid's own sort on column 1 must come out the same as the stable sort above.
        f.grid.sortByColumn(1, order);
        QCOMPARE(shown(), expected);
    }
}

void TstDataGrid::databaseOrderIsTheEngines_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Turkish letters and case") << QStringList{"ılık", "Ilık", "isim", "İsim", "Işık", "çam", "Çam", "cam", "Cam",
                                                             "öz", "Oz", "şu", "Su", "su", "üç", "Uç", "Zeki", "zeki"};
    // "Salon 1 " differs from "Salon 1" only by its trailing blank.
    QTest::newRow("blanks, digits and signs") << QStringList{"Salon 10", "Salon 2", "Salon 1 ", "Salon 1", "Salon-1", "Salon_1",
                                                             "(0212) 555", "0212 555", "a b", "ab", "A B", "", "é", "Ωmega"};
}

// A column sorted as the engine's ORDER BY sorts it: the names in the engine's order, both ways.
void TstDataGrid::databaseOrderIsTheEngines()
{
    QFETCH(QStringList, names);
    Fixture f;
    f.ds.close();
    f.c.dm.Database.executeImmediate(QStringLiteral("delete from SALON_TANIM"), f.c.dm.Transaction);
    for (int i = 0; i < names.size(); ++i)
        testdb::run(f.c.dm.Database, f.c.dm.Transaction, QStringLiteral("insert into SALON_TANIM (ID, SALON) values (:id, :s)"),
                    {{QStringLiteral("id"), i + 1}, {QStringLiteral("s"), names[i]}});
    f.ds.open();
    GridColumn name{QStringLiteral("SALON"), QStringLiteral("Salon Adı")};
    // A column marked this way sorts as the engine's ORDER BY does and not by the Turkish
    // collator.
    name.databaseOrder = true;
    f.grid.setDataset(f.ds, {name});
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        QStringList engine;
        db::Statement s(f.c.dm.Database, f.c.dm.Transaction);
        // The engine's own order for the same rows, in the same direction as the grid's sort.
        s.prepare(QStringLiteral("select SALON from SALON_TANIM order by SALON ") +
                  (order == Qt::AscendingOrder ? QStringLiteral("asc") : QStringLiteral("desc")));
        s.open();
        while (s.fetch())
            engine << s.value(0).toString().trimmed();  // "Salon 1 " and "Salon 1" are equal to it
        f.grid.sortByColumn(0, order);
        QStringList shown;
        for (int row : f.grid.visibleSourceRows())
            shown << f.ds.value(row, f.ds.fieldIndex(QStringLiteral("SALON"))).toString().trimmed();
        QCOMPARE(shown, engine);
    }
}

// One row changed, added or removed moves the footers by that row, filter or not.
void TstDataGrid::footersFollowTheChangedRow()
{
    ScriptedMessages messages;
    Fixture f;
    f.grid.setFilterText(1, QStringLiteral("a"));  // Kristal, Işık Salonu, Bahçe, istanbul: every hall
    f.grid.setFilterText(1, QStringLiteral("al"));  // Kristal, Işık Salonu
    QCOMPARE(f.grid.footerText(2), QStringLiteral("3.500,50"));
    QTableView* middle = f.grid.view(GridColumn::Band::Middle);
    // Cell (0, 2) is Kristal's price, as the filter still shows Kristal first.
    f.grid.setCurrentCell(0, 2);
    middle->setFocus();
    // The editor opens on the current cell of the middle view, which holds the price.
    middle->edit(middle->selectionModel()->currentIndex());
    auto* editor = middle->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    typeText(editor, QStringLiteral("1750"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.ds.field(QStringLiteral("FIYAT")).toDouble(), 1750.0);
    // Only the changed row moves the sum: 1750 + 2000.5 = 3750.5, and the count stays 2.
    QCOMPARE(f.grid.footerText(2), QStringLiteral("3.750,50"));
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt : 2"));

    QVERIFY(f.ds.locate(QStringLiteral("SALON"), QStringLiteral("Kristal")));
    // Removing Kristal leaves Işık Salonu alone under the filter: sum 2000.5, count 1.
    f.ds.remove();
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2.000,50"));
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt : 1"));

    f.grid.clearFilters();
    // Without a filter the sum is Işık Salonu and istanbul, 2000.5 + 99.5 = 2100, as Bahçe's price
    // is NULL.
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2.100,00"));
    f.ds.append();
    f.ds.setField(QStringLiteral("SALON"), QStringLiteral("Balo"));
    f.ds.setField(QStringLiteral("FIYAT"), 49.5);
    // The appended row counts in the sum before it is posted: 2100 + 49.5 = 2149.5.
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2.149,50"));  // while it is typed
    f.ds.setField(QStringLiteral("FIYAT"), 50.5);
    f.ds.post();
    // After the price changes to 50.5 and the row is posted: 2100 + 50.5 = 2150.5, with four rows.
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2.150,50"));
    QCOMPARE(f.grid.footerText(0), QStringLiteral("Kayıt : 4"));
    f.ds.edit();
    f.ds.setField(QStringLiteral("FIYAT"), 1000);
    // cancel drops the 1000 typed in edit, so the sum goes back to the posted 2150.5.
    f.ds.cancel();  // back to what was stored
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2.150,50"));
    f.grid.setFilterText(1, QStringLiteral("a"));  // every row again: summed afresh, the same total
    QCOMPARE(f.grid.footerText(2), QStringLiteral("2.150,50"));
    QVERIFY(messages.shown.isEmpty());
}

// Typing on narrows what is shown, taking a letter back widens it: each time the rows are
// those of the text set at once.
void TstDataGrid::filterTypedOnOrBackShowsAsTypedAtOnce()
{
    Fixture f;
    QLineEdit* editor = f.grid.filterEditor(1);
    // A fresh grid given the whole filter text in one call, as the reference for what the typed-on
    // grid must show.
    auto direct = [&](const QString& text) {
        Fixture g;
        g.grid.setFilterText(1, text);
        return g.shownNames();
    };
    typeText(editor, QStringLiteral("isa"));
    QCOMPARE(f.shownNames(), direct(QStringLiteral("isa")));
    // Backspace widens "isa" back to "is", which must show exactly what "is" set in one call
    // shows.
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(f.shownNames(), direct(QStringLiteral("is")));
    QCOMPARE(f.shownNames(), (QStringList{"Kristal", "istanbul"}));  // "ş" is no "s"
    QTest::keyClick(editor, Qt::Key_Backspace);
    // The second Backspace leaves "i", and "l" then makes "il".
    typeText(editor, QStringLiteral("l"));
    QCOMPARE(f.shownNames(), direct(QStringLiteral("il")));
}

void TstDataGrid::typedCellWithinItsBound_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");  // GridColumn::Kind
    QTest::addColumn<bool>("negativeAllowed");
    QTest::addColumn<QVariant>("previous");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");  // empty: the value is stored
    QTest::addColumn<QVariant>("stored");
    // The kinds go through QTest data as ints and are turned back into GridColumn::Kind when the
    // cell is built.
    const int amount = int(GridColumn::Kind::Amount), count = int(GridColumn::Kind::Count);
    const int number = int(GridColumn::Kind::Number), date = int(GridColumn::Kind::Date);
    const QString tutar = QStringLiteral("Tutar 0 ile 999.999.999,99 arasında olmalıdır.");
    const QString refund = QStringLiteral("Tutar -999.999.999,99 ile 999.999.999,99 arasında olmalıdır.");
    const QString guests = QStringLiteral("Kişi sayısı 0 ile 100.000 arasında olmalıdır.");
    const QString miktar = QStringLiteral("Miktar 0 ile 100.000 arasında olmalıdır.");
    const QString years = QStringLiteral("Tarih 01.01.1990 ile 31.12.2099 arasında olmalıdır.");
    // The value each row starts with. When the typed text is refused, this value must still be in
    // the database afterwards.
    const QVariant five(5.0), day(QDate(2027, 6, 14));
    QTest::newRow("menu guests -5") << "REZERVASYON_MENU" << "KISI_SAYISI" << count << false << five << "-5" << guests << five;
    QTest::newRow("menu guests 100001") << "REZERVASYON_MENU" << "KISI_SAYISI" << count << false << five << "100001" << guests << five;
    QTest::newRow("menu guests 100000") << "REZERVASYON_MENU" << "KISI_SAYISI" << count << false << five << "100000" << QString() << QVariant(100000.0);
    // Twenty digits lies far past the largest amount and must be refused with the amount message.
    QTest::newRow("menu price 20 digits") << "REZERVASYON_MENU" << "BIRIM_FIYAT" << amount << false << five << "99999999999999999999" << tutar << five;
    QTest::newRow("menu price negative") << "REZERVASYON_MENU" << "BIRIM_FIYAT" << amount << false << five << "-1" << tutar << five;
    // 999.999.999,99 is the largest amount and is stored as typed.
    QTest::newRow("menu price most") << "REZERVASYON_MENU" << "BIRIM_FIYAT" << amount << false << five << "999999999,99" << QString() << QVariant(999999999.99);
    QTest::newRow("expense quantity past the most") << "GIDER" << "MIKTAR" << number << false << five << "100000,01" << miktar << five;
    QTest::newRow("expense quantity negative") << "GIDER" << "MIKTAR" << number << false << five << "-2" << miktar << five;
    QTest::newRow("expense quantity most") << "GIDER" << "MIKTAR" << number << false << five << "100000" << QString() << QVariant(100000.0);
    // A date is typed as day, month and year digits with no separators; 1899 lies before the 1990
    // bound.
    QTest::newRow("expense year 1899") << "GIDER" << "TARIH" << date << false << day << "01011899" << years << day;
    QTest::newRow("expense year 9999") << "GIDER" << "TARIH" << date << false << day << "31129999" << years << day;
    QTest::newRow("expense first day") << "GIDER" << "TARIH" << date << false << day << "01011990" << QString() << QVariant(QDate(1990, 1, 1));
    // With negativeAllowed set, a refund of -250 is stored and the range becomes symmetric about
    // zero, as the refund message states.
    QTest::newRow("collection paid back") << "REZERVASYON_TAHSILAT" << "TUTAR" << amount << true << five << "-250" << QString() << QVariant(-250.0);
    QTest::newRow("collection paid back past the most") << "REZERVASYON_TAHSILAT" << "TUTAR" << amount << true << five << "-1000000000" << refund << five;
    QTest::newRow("collection past the most") << "REZERVASYON_TAHSILAT" << "TUTAR" << amount << true << five << "1000000000" << refund << five;
    // An instalment is an amount without negativeAllowed, so it uses the 0-based range and refuses
    // -250.
    QTest::newRow("instalment negative") << "TAKSIT" << "TUTAR" << amount << false << five << "-250" << tutar << five;
}

// Typed into the real cell editor of a grid over a real row of each table.
void TstDataGrid::typedCellWithinItsBound()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(bool, negativeAllowed);
    QFETCH(QVariant, previous);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QVariant, stored);
    ScriptedMessages messages;
    testdb::Company c;
    // Each table named in the data maps to its dataset in the data module.
    const QHash<QString, Dataset*> datasets{{QStringLiteral("REZERVASYON_MENU"), &c.dm.Tbl_Rezervasyon_Menu},
                                            {QStringLiteral("GIDER"), &c.dm.Tbl_Gider},
                                            {QStringLiteral("REZERVASYON_TAHSILAT"), &c.dm.Tbl_Rezervasyon_Tahsilat},
                                            {QStringLiteral("TAKSIT"), &c.dm.Tbl_Taksit}};
    Dataset& ds = *datasets.value(table);
    // Booking 1 is the parent that the menu, collection and instalment rows point to through
    // REZERVASYON_ID 1; GIDER rows have no such link, which is why the insert below takes another
    // form.
    c.dm.Database.executeImmediate(QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN) values (1, 'Düğün')"), c.dm.Transaction);
    {
        // The row is inserted in the dataset's own read transaction, so the dataset sees it when
        // it opens.
        db::Statement s(c.dm.Database, ds.readTransaction());
        s.prepare(table == QLatin1String("GIDER") ? QStringLiteral("insert into GIDER (ID, %1) values (1, :v)").arg(field)
                                                  : QStringLiteral("insert into %2 (ID, REZERVASYON_ID, %1) values (1, 1, :v)").arg(field, table));
        s.setParameter(QStringLiteral("v"), previous);
        s.execute();
    }
    // The dataset is cut from its master, so "select * from" the table lists the row whichever
    // booking is current.
    ds.setMaster(nullptr);
    ds.setSelectSql(QStringLiteral("select * from %1").arg(table));
    ds.open();
    GridColumn cell{field, field, GridColumn::Kind(kind), GridColumn::Band::Middle, 120};
    cell.editable = true;
    cell.negativeAllowed = negativeAllowed;
    DataGrid grid;
    grid.setDataset(ds, {cell});
    grid.resize(400, 200);
    grid.show();
    QTableView* middle = grid.view(GridColumn::Band::Middle);
    grid.setCurrentCell(0, 0);
    middle->setFocus();
    middle->edit(grid.proxy()->index(0, 0));
    auto* editor = middle->findChild<QLineEdit*>();
    QVERIFY(editor && editor->isVisible());
    // The editor's starting text is kept so that a refused value can be shown to leave it
    // unchanged.
    const QString shown = editor->text();
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
    } else {
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Uyarı"));
        QCOMPARE(messages.shown.first().icon, MessageService::Icon::Warning);
        // A refused value never reaches the field, so the dataset stays in Browse state.
        QCOMPARE(ds.state(), Dataset::State::Browse);  // the row was not touched
        QCOMPARE(editor->text(), shown);
    }
    // storePending posts a value the editor has accepted but not yet stored.
    ds.storePending();
    // Both transactions are committed so that the read in TR_SORGU sees what was stored, or that
    // nothing was.
    ds.readTransaction().commitRetaining();
    c.dm.Transaction.commitRetaining();
    db::Statement s(c.dm.Database, c.dm.TR_SORGU);
    s.prepare(QStringLiteral("select %1 from %2 where ID = 1").arg(field, table));
    s.execute();
    // Dates are compared as dates; every other kind is compared as a number, which also covers the
    // whole-number counts.
    if (stored.typeId() == QMetaType::QDate)
        QCOMPARE(s.value(0).toDate(), stored.toDate());
    else
        QCOMPARE(s.value(0).toDouble(), stored.toDouble());
    // A refused value gives exactly one warning, and an accepted one gives none.
    QCOMPARE(messages.shown.size(), message.isEmpty() ? 0 : 1);  // never asked twice
}

// QTEST_MAIN creates the application object and runs every private slot of TstDataGrid in turn.
QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
