// The main window's board: the catalogue names it shows, sorts and filters by, after a catalogue's
// save too; a long load that shows its progress and can be stopped.
#include "Catalogues.h"
#include "DataGrid.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "ProgressLine.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

struct Fixture {
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor reports;
    ScriptedMessages messages;

    Fixture()
    {
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        testdb::openOfficeRegistry(registry, registryFolder.registry(), {"EKLE", "SIL", "DEGISTIR", "YONETICI"});
        for (const char* text : {"insert into SALON_TANIM (ID, SALON) values (1, 'Zümrüt')",
                                 "insert into SALON_TANIM (ID, SALON) values (2, 'Bahçe')",
                                 "insert into SALON_TANIM (ID, SALON) values (3, 'Çamlık')",
                                 "insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')",
                                 "insert into BANKET_TANIM (ID, BANKET) values (2, 'Nişan')",
                                 "insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Öğle')",
                                 "insert into ZAMAN_TANIM (ID, ZAMAN) values (2, 'Akşam')",
                                 "insert into SALON_DUZENI_TANIM (ID, SALON_DUZENI) values (1, 'Tiyatro')",
                                 "insert into SALON_DUZENI_TANIM (ID, SALON_DUZENI) values (2, 'Yuvarlak Masa')"})
            c.dm.Database.executeImmediate(QString::fromUtf8(text), c.dm.Transaction);
        // Hall, type, slot and layout keys of each booking; 0 for none.
        const int rows[][4] = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 1, 2, 0}, {2, 0, 1, 2}, {0, 0, 0, 0}, {1, 2, 2, 1}};
        int id = 0;
        for (const auto& r : rows) {
            db::Statement s(c.dm.Database, c.dm.Transaction);
            s.prepare(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, BANKET_ID, ZAMAN_ID,"
                                     " SALON_DUZENI_ID, AD_UNVAN, REZERVASYON_ONAY, SIL, SALON_TUTAR)"
                                     " values (:id, :id, :d, :s, :b, :z, :l, :a, 0, 0, 1000)"));
            ++id;
            s.setParameter(QStringLiteral("id"), id);
            s.setParameter(QStringLiteral("d"), QDate(2027, 5, id));
            const char* keys[] = {"s", "b", "z", "l"};
            for (int k = 0; k < 4; ++k)
                s.setParameter(QLatin1String(keys[k]), r[k] ? QVariant(r[k]) : QVariant());
            s.setParameter(QStringLiteral("a"), QStringLiteral("Müşteri %1").arg(id));
            s.execute();
        }
        c.dm.Transaction.commitRetaining();
    }

    // Bookings enough for a load that runs a good while, made by the engine itself; their keys
    // start at 100.
    void manyBookings(int count)
    {
        c.dm.Database.executeImmediate(
            QStringLiteral("execute block as declare i integer = 100; begin"
                           " while (i < %1) do begin"
                           "  insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, AD_UNVAN, REZERVASYON_ONAY, SIL, SALON_TUTAR)"
                           "  values (:i, :i, dateadd(mod(:i, 900) day to date '2027-01-01'), mod(:i, 3) + 1, 'Musteri ' || :i, 0, 0, 1000);"
                           "  i = i + 1;"
                           " end end")
                .arg(100 + count),
            c.dm.Transaction);
        c.dm.Transaction.commitRetaining();
    }

    std::unique_ptr<TFRMANAFORM> window()
    {
        auto w = std::make_unique<TFRMANAFORM>(registry, c.dm, reports);
        w->setShiftProbe([] { return true; });  // no layout file read or written
        w->show();
        return w;
    }

    // Each booking's name of `field` as the catalogue joined to the booking gives it.
    QHash<int, QString> joined(const QString& field, const QString& table, const QString& key)
    {
        db::Statement s(c.dm.Database, c.dm.TR_SORGU);
        s.prepare(QStringLiteral("select r.ID, t.%1 from REZERVASYON r left outer join %2 t on (r.%3 = t.ID)").arg(field, table, key));
        QHash<int, QString> out;
        s.open();
        while (s.fetch())
            out.insert(s.value(0).toInt(), s.value(1).toString());
        s.closeCursor();
        return out;
    }
};

// The names a board column shows, row by row in the order shown.
QStringList shownNames(DataGrid& board, const QString& field)
{
    QStringList names;
    const int column = board.columnOf(field);
    for (int row : board.visibleSourceRows())
        names << board.model()->displayText(row, column);
    return names;
}

}  // namespace

class TstBoard : public QObject {
    Q_OBJECT
private slots:
    void namesAsTheCataloguesGiveThem_data();
    void namesAsTheCataloguesGiveThem();
    void renamedEntryShowsAfterItsSave_data();
    void renamedEntryShowsAfterItsSave();
    void sortAndFilterByHallName_data();
    void sortAndFilterByHallName();
    void longLoad_data();
    void longLoad();
    void cleanupTestCase() { ProgressLine::setDelayForTests(500); }
};

void TstBoard::namesAsTheCataloguesGiveThem_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("Salon Adı") << "SALON" << "SALON_TANIM" << "SALON_ID";
    QTest::newRow("Rezervasyon Türü") << "BANKET" << "BANKET_TANIM" << "BANKET_ID";
    QTest::newRow("Zaman") << "ZAMAN" << "ZAMAN_TANIM" << "ZAMAN_ID";
    QTest::newRow("Salon Düzeni") << "SALON_DUZENI" << "SALON_DUZENI_TANIM" << "SALON_DUZENI_ID";
}

// What the grid shows, what the export and the printed list read (the model's values, the
// dataset's field by name), against the catalogue joined to each booking.
void TstBoard::namesAsTheCataloguesGiveThem()
{
    QFETCH(QString, field);
    QFETCH(QString, table);
    QFETCH(QString, key);
    Fixture f;
    const QHash<int, QString> expected = f.joined(field, table, key);
    auto w = f.window();
    w->Liste_Sorgula(ListeMode::All);
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    DataGrid& board = *w->board();
    QCOMPARE(list.recordCount(), expected.size());
    const int column = board.columnOf(field);
    QVERIFY(column >= 0);
    for (int r = 0; r < list.recordCount(); ++r) {
        const int id = list.value(r, list.fieldIndex(QStringLiteral("ID"))).toInt();
        QCOMPARE(board.model()->displayText(r, column), expected.value(id));
        QCOMPARE(board.model()->rawValue(r, column).toString(), expected.value(id));
        list.moveTo(r);
        QCOMPARE(list.field(field).toString(), expected.value(id));
    }
    QVERIFY(list.fieldNames().contains(field));
}

void TstBoard::renamedEntryShowsAfterItsSave_data()
{
    QTest::addColumn<catalogue::Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("Salon") << catalogue::Kind::Salon << "SALON" << 2 << "Gül Bahçesi";
    QTest::newRow("Rezervasyon Türü") << catalogue::Kind::Banket << "BANKET" << 1 << "Kına Gecesi";
    QTest::newRow("Zaman") << catalogue::Kind::Zaman << "ZAMAN" << 2 << "Gece";
    QTest::newRow("Salon Düzeni") << catalogue::Kind::SalonDuzeni << "SALON_DUZENI" << 1 << "Sinema";
}

// The board was open before the entry was renamed in its editor: the save brings the new name.
void TstBoard::renamedEntryShowsAfterItsSave()
{
    QFETCH(catalogue::Kind, kind);
    QFETCH(QString, field);
    QFETCH(int, id);
    QFETCH(QString, name);
    Fixture f;
    auto w = f.window();
    w->Liste_Sorgula(ListeMode::All);
    DataGrid& board = *w->board();
    const QStringList before = shownNames(board, field);

    CatalogueEditor editor(catalogue::config(kind, f.c.dm), 1, f.c.dm, w.get());
    editor.show();
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    Dataset& entries = editor.dataset();
    const int row = entries.findRow(entries.fieldIndex(QStringLiteral("ID")), id);
    QVERIFY(row >= 0);
    const QString old = entries.value(row, entries.fieldIndex(field)).toString();
    editor.list()->editCell(row, editor.list()->columnOf(field));
    auto* typed = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(typed);
    typed->selectAll();
    typeText(typed, name);
    QTest::keyClick(typed, Qt::Key_Return);
    QCOMPARE(shownNames(board, field), before);  // nothing saved yet
    editor.Kaydet();
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));

    QStringList expected = before;
    expected.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(old))), name);
    QVERIFY(expected != before);
    QCOMPARE(shownNames(board, field), expected);
}

void TstBoard::sortAndFilterByHallName_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("shown");
    // Ids 1 Zümrüt, 2 Bahçe, 3 Çamlık: the names' order is not the keys'.
    QTest::newRow("artan") << QString() << Qt::AscendingOrder
                           << QStringList{"", "Bahçe", "Bahçe", "Çamlık", "Zümrüt", "Zümrüt"};
    QTest::newRow("azalan") << QString() << Qt::DescendingOrder
                            << QStringList{"Zümrüt", "Zümrüt", "Çamlık", "Bahçe", "Bahçe", ""};
    QTest::newRow("süzgeç bah") << QStringLiteral("bah") << Qt::AscendingOrder << QStringList{"Bahçe", "Bahçe"};
    QTest::newRow("süzgeç çam") << QStringLiteral("ÇAM") << Qt::AscendingOrder << QStringList{"Çamlık"};
    // A key is not what the user sees: hall 2's key finds nothing.
    QTest::newRow("süzgeç anahtar") << QStringLiteral("2") << Qt::AscendingOrder << QStringList{};
}

void TstBoard::sortAndFilterByHallName()
{
    QFETCH(QString, filter);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, shown);
    Fixture f;
    auto w = f.window();
    w->Liste_Sorgula(ListeMode::All);
    DataGrid& board = *w->board();
    const int column = board.columnOf(QStringLiteral("SALON"));
    board.sortByColumn(column, order);
    if (!filter.isEmpty()) {
        QLineEdit* e = board.filterEditor(column);
        QVERIFY(e);
        e->setFocus();
        typeText(e, filter);
    }
    QCOMPARE(shownNames(board, QStringLiteral("SALON")), shown);
}

void TstBoard::longLoad_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("tamamı") << false;
    QTest::newRow("İptal") << true;
}

// "Tüm Rezervasyonlar" over many bookings, the progress line shown at once: the rows read so far
// show while the load runs; "İptal" keeps them and the line under the board says so, a whole
// list has the count footer alone, and the next query clears the note.
void TstBoard::longLoad()
{
    QFETCH(bool, cancel);
    constexpr int kMany = 100000;
    Fixture f;
    f.manyBookings(kMany);
    const int all = kMany + 6;
    ProgressLine::setDelayForTests(0);
    auto w = f.window();
    DataGrid& board = *w->board();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    int shownWhileLoading = 0;
    QString progress;
    QTimer user;  // what the user sees and does while the load runs, each time the window answers
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* stop = w->statusBar()->findChild<QPushButton*>(QStringLiteral("ProgressCancel"));
        if (!stop || !stop->isVisible() || board.proxy()->rowCount() == 0)
            return;
        shownWhileLoading = board.proxy()->rowCount();
        progress = w->statusBar()->findChild<QLabel*>(QStringLiteral("ProgressText"))->text();
        user.stop();
        if (cancel)
            QTest::mouseClick(stop, Qt::LeftButton);
    });
    user.start();
    w->Liste_Sorgula(ListeMode::All);
    user.stop();

    QVERIFY2(shownWhileLoading > 0, "no rows shown while loading");
    QVERIFY(progress.startsWith(QStringLiteral("Yükleniyor: ")));
    QVERIFY(progress.endsWith(QStringLiteral(" kayıt…")));
    const int read = list.recordCount();
    QVERIFY(read >= shownWhileLoading);
    QCOMPARE(board.visibleSourceRows().size(), read);
    const int dateColumn = board.columnOf(QStringLiteral("REZERVASYON_TARIHI"));
    QCOMPARE(board.footerText(dateColumn), QStringLiteral("Kayıt : %1").arg(ProgressLine::count(read)));
    QVERIFY(!w->statusBar()->findChild<QPushButton*>(QStringLiteral("ProgressCancel")));
    if (cancel) {
        QVERIFY(read < all);
        QVERIFY(!w->boardNote()->isHidden());
        QCOMPARE(w->boardNote()->text(), QStringLiteral("Liste yarıda kesildi: %1 kayıt").arg(ProgressLine::count(read)));
        QCOMPARE(w->boardNote()->accessibleName(), w->boardNote()->text());
    } else {
        QCOMPARE(read, all);
        QVERIFY(w->boardNote()->isHidden());
    }

    w->Liste_Sorgula(ListeMode::All);  // the next query, left to run to its end
    QCOMPARE(list.recordCount(), all);
    QVERIFY(w->boardNote()->isHidden());
    QVERIFY(w->boardNote()->text().isEmpty());
}

QTEST_MAIN(TstBoard)
#include "tst_board.moc"
