// The nine catalogue editors as one table of configurations, and the general settings.
#include "Catalogues.h"
#include "DataGrid.h"
#include "Formats.h"
#include "Frm_Gider_Turu.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Tanimlar.h"
#include "HeadingStrip.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "Settings.h"
#include "TestDb.h"
#include "Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using catalogue::Kind;

namespace {

// Holds only a company database and scripted messages; each case builds the editor it needs.
struct Fixture {
    testdb::Company c;
    ScriptedMessages messages;

    // The editor of `kind` opening its own dataset, shown, with a new row begun.
    std::unique_ptr<CatalogueEditor> adding(Kind kind)
    {
        // With 1 as the second argument the editor opens its dataset when shown and closes it on
        // "Kaydet", as `ownDatasetMark` checks; the new row is begun after showing, on the open
        // dataset.
        auto w = std::make_unique<CatalogueEditor>(catalogue::config(kind, c.dm), 1, c.dm, nullptr);
        w->show();
        w->Ekle();
        return w;
    }

    // Reads through `TR_SORGU`, not the write transaction, and returns the first column of the
    // first row, so it sees only what was committed.
    QVariant committed(const QString& sql)
    {
        db::Statement s(c.dm.Database, c.dm.TR_SORGU);
        s.prepare(sql);
        s.execute();
        return s.value(0);
    }
};

// Opens the grid editor of the current row's cell of `field`, as a double-click or F2 does.
QLineEdit* cellEditor(CatalogueEditor& w, const QString& field)
{
    // The grid keeps one view per column, and the source row must be mapped through the proxy
    // before the view can edit it; a null return means the cell's editor is not a `QLineEdit` or
    // did not open.
    DataGrid* grid = w.list();
    const int column = grid->columnOf(field);
    const int row = w.dataset().currentRow();
    grid->setCurrentCell(row, column);
    QTableView* view = grid->viewOf(column);
    const QModelIndex at = grid->proxy()->mapFromSource(grid->model()->index(row, column));
    view->setFocus();
    view->edit(at);
    return qobject_cast<QLineEdit*>(view->indexWidget(at));
}

// Gives what the grid displays, after the proxy, not what the dataset holds; the price and time
// cases compare the two.
QString shownCell(CatalogueEditor& w, const QString& field)
{
    DataGrid* grid = w.list();
    const int column = grid->columnOf(field);
    return grid->proxy()->mapFromSource(grid->model()->index(w.dataset().currentRow(), column)).data().toString();
}

QString tableOf(Dataset& ds)
{
    // "select * from X" names the table the editor writes.
    return ds.selectSql().section(QLatin1Char(' '), -1).toUpper();
}

}  // namespace

class TstCatalogues : public QObject {
    Q_OBJECT
private slots:
    void capsLockSettingIsKept_data();
    void capsLockSettingIsKept();
    // These cases share `everyEditor`'s rows, one per catalogue of the menu.
    void addThenCancelLeavesNothing_data() { everyEditor(); }
    void addThenCancelLeavesNothing();
    void addThenSaveKeepsAnEmptyRow_data() { everyEditor(); }
    void addThenSaveKeepsAnEmptyRow();
    void deleteThenCancelBringsItBack_data() { everyEditor(); }
    void deleteThenCancelBringsItBack();
    void noToDeleteChangesNothing_data() { everyEditor(); }
    void noToDeleteChangesNothing();
    void ownDatasetMark_data() { everyEditor(); }
    void ownDatasetMark();
    void configurationsFollowTheTable_data();
    void configurationsFollowTheTable();
    void hallShowsAtOnceInHallList();
    void fromReservationEditor();
    void generalSettings_data();
    void generalSettings();
    void generalSettingsCancel();
    void escapeKeepsCatalogueWork_data() { everyEditor(); }
    void escapeKeepsCatalogueWork();
    void windowSystemCloseIsCancel_data() { everyEditor(); }
    void windowSystemCloseIsCancel();
    void escapeKeepsGeneralSettings();
    void priceColumnsShowPlainValues_data();
    void priceColumnsShowPlainValues();
    void priceColumnsTakeTypedDecimals_data();
    void priceColumnsTakeTypedDecimals();
    void typedTimesInZaman_data();
    void typedTimesInZaman();
    void altKeySavesWhatIsBeingTyped_data();
    void altKeySavesWhatIsBeingTyped();
    void entryInUseIsNotDeleted_data();
    void entryInUseIsNotDeleted();

private:
    static void everyEditor();
};

// Row names are the menu entries' own texts, so a failing row names the catalogue as the menu
// shows it.
void TstCatalogues::everyEditor()
{
    QTest::addColumn<Kind>("kind");
    for (const auto& [entry, kind] : catalogue::menuEntries())
        QTest::newRow(entry.toUtf8().constData()) << kind;
}

void TstCatalogues::addThenCancelLeavesNothing()
{
    QFETCH(Kind, kind);
    Fixture f;
    CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
    w.show();
    const QString table = tableOf(w.dataset());
    w.Ekle();
    // A new row is the only row and is current in the grid.
    QCOMPARE(w.dataset().recordCount(), 1);
    QCOMPARE(w.list()->currentSourceRow(), 0);
    w.Vazgec();
    // Cancelling writes nothing: the table's committed count stays zero.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from ") + table).toInt(), 0);
}

void TstCatalogues::addThenSaveKeepsAnEmptyRow()
{
    QFETCH(Kind, kind);
    Fixture f;
    CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
    w.show();
    const QString table = tableOf(w.dataset());
    w.Ekle();
    const int id = w.dataset().field(QStringLiteral("ID")).toInt();
    // Saving the bare new row accepts the dialog and stores it.
    w.Kaydet();
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from %1 where ID = %2").arg(table).arg(id)).toInt(), 1);
    const schema::Table& t = schema::table(table);
    // Every column but ID must be null, so adding a row fills in nothing but its ID.
    for (const schema::Column& col : t.columns)
        if (col.name != QLatin1String("ID"))
            QVERIFY2(f.committed(QStringLiteral("select %1 from %2").arg(col.name, table)).isNull(), qPrintable(col.name));
}

void TstCatalogues::deleteThenCancelBringsItBack()
{
    QFETCH(Kind, kind);
    Fixture f;
    {
        CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
        w.show();
        w.Ekle();
        w.Kaydet();
    }
    CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
    w.show();
    const QString table = tableOf(w.dataset());
    f.messages.answers = {true};
    // The yes answer removes the row from the dataset; the question comes under the caption
    // "Dikkat".
    w.Sil();
    QCOMPARE(w.dataset().recordCount(), 0);
    QCOMPARE(f.messages.shown.last().text, QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
    QCOMPARE(f.messages.shown.last().caption, QStringLiteral("Dikkat"));
    // With no row left, no question is asked and the warning comes under "Uyarı" instead.
    w.Sil();  // nothing left to delete
    QCOMPARE(f.messages.shown.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(f.messages.shown.last().caption, QStringLiteral("Uyarı"));
    // Cancelling undoes the delete, so the committed row is still there.
    w.Vazgec();
    QCOMPARE(f.committed(QStringLiteral("select count(*) from ") + table).toInt(), 1);
}

void TstCatalogues::noToDeleteChangesNothing()
{
    QFETCH(Kind, kind);
    Fixture f;
    CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
    w.show();
    w.Ekle();
    // A no keeps the row in the dataset.
    f.messages.answers = {false};
    w.Sil();
    QCOMPARE(w.dataset().recordCount(), 1);
}

void TstCatalogues::ownDatasetMark()
{
    QFETCH(Kind, kind);
    Fixture f;
    Dataset& ds = *catalogue::config(kind, f.c.dm).dataset;
    {
        CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
        // With mode 1 the dataset is closed until the editor is shown, open while it is up, and
        // closed again by "Kaydet".
        QVERIFY(!ds.isOpen());
        w.show();
        QVERIFY(ds.isOpen());
        w.Kaydet();
        QVERIFY(!ds.isOpen());
    }
    // Opened by the caller this time, so the editor built with 0 must leave it open after
    // "Vazgeç".
    ds.open();
    {
        CatalogueEditor w(catalogue::config(kind, f.c.dm), 0, f.c.dm, nullptr);
        w.show();
        w.Vazgec();
    }
    QVERIFY(ds.isOpen());  // left as the caller had it
    // The dataset writes through the company's main transaction.
    QCOMPARE(&ds.updateTransaction(), &f.c.dm.Transaction);
}

void TstCatalogues::configurationsFollowTheTable_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("add");
    // Each row gives the window title, the captions of the grid columns shown in order, and the
    // add button's text with its "&" mnemonic.
    QTest::newRow("Salon") << Kind::Salon << "Salon Tanımları" << QStringList{"Salon Adı", "Salon Fiyat"} << "Salon &Ekle";
    QTest::newRow("Salon Düzeni") << Kind::SalonDuzeni << "Salon  Düzeni Tanımları" << QStringList{"Salon Düzeni"} << "Salon Düzeni &Ekle";
    QTest::newRow("Banket") << Kind::Banket << "Rezervasyon Türü Tanımları" << QStringList{"Rezervasyon Türü"} << "Rezervasyon Türü &Ekle";
    QTest::newRow("Zaman") << Kind::Zaman << "Zaman Tanımları" << QStringList{"Zaman Adı", "Başlangıç Saati", "Bitiş Saati"} << "Zaman &Ekle";
    QTest::newRow("Menü") << Kind::Menu << "Menü Tanımları" << QStringList{"Menü Adı", "Kişi Fiyat", "Fix Fiyat"} << "Menü &Ekle";
    QTest::newRow("Özel İstek") << Kind::OzelIstek << "Özel Süsleme Tanımları" << QStringList{"Özel İstek", "Fiyat"} << "Özel İstek &Ekle";
    QTest::newRow("Servis") << Kind::ServisHizmet << "Servis/Hizmet Tanımları" << QStringList{"Servis/Hizmet", "Kişi Fiyat", "Fix Fiyat"}
                            << "Servis/Hizmet &Ekle";
    QTest::newRow("Ekipman") << Kind::Ekipman << "Ekipman Tanımları" << QStringList{"Ekipman", "Fiyat"} << "Ekipman &Ekle";
    QTest::newRow("Süsleme") << Kind::OzelSusleme << "Özel Süsleme Tanımları" << QStringList{"Özel Süsleme", "Birim Fiyat", "Fix Fiyat"}
                             << "Süsleme &Ekle";
}

void TstCatalogues::configurationsFollowTheTable()
{
    QFETCH(Kind, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, columns);
    QFETCH(QString, add);
    Fixture f;
    CatalogueEditor w(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
    QCOMPARE(w.windowTitle(), caption);
    // The heading strip shows the caption followed by " :".
    QCOMPARE(w.findChild<HeadingStrip*>()->label()->text(), caption + QStringLiteral(" :"));
    QStringList shown;
    // Only the columns the grid shows, in order, are compared, so hidden fields such as ID are
    // left out.
    for (int c : w.list()->shownColumns())
        shown << w.list()->model()->column(c).caption;
    QCOMPARE(shown, columns);
    QVERIFY(w.findChild<QPushButton*>() != nullptr);
    bool found = false;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        found = found || b->text() == add;
    QVERIFY(found);
    // Only the menu catalogue has a memo.
    QCOMPARE(w.memo() != nullptr, kind == Kind::Menu);
    // The close button hint must be off for every catalogue.
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
}

void TstCatalogues::hallShowsAtOnceInHallList()
{
    Fixture f;
    Dataset& halls = f.c.dm.Tbl_Salon_Tanim;
    halls.open();
    // A list model built on the same hall dataset that the editor edits.
    DatasetModel hallList(halls, {GridColumn{QStringLiteral("SALON"), QStringLiteral("Salon Seçiniz :")}});
    CatalogueWindow<catalogue::Kind::Salon> w(f.c.dm);  // the main window opens it with Tablo_Ac 0
    w.show();
    w.Ekle();
    halls.edit();
    halls.setField(QStringLiteral("SALON"), QStringLiteral("Yeni Salon"));
    // The posted name reaches the list at once, before "Kaydet" commits it.
    halls.post();
    QCOMPARE(hallList.rowCount(), 1);
    QCOMPARE(hallList.displayText(0, 0), QStringLiteral("Yeni Salon"));
    w.Kaydet();
    // The dataset was opened before the editor, so saving leaves it open.
    QVERIFY(halls.isOpen());
}

void TstCatalogues::fromReservationEditor()
{
    Fixture f;
    TFrm_DataModule_Rapor rapor;
    TFrm_Rezervasyon editor(f.c.dm, rapor);
    // A new reservation whose posted name is not committed yet.
    editor.prepare(RezMod::Add);
    Dataset& r = f.c.dm.Tbl_Rezervasyon;
    r.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Bekleyen Değişiklik"));
    r.post();
    {
        // A hall added and saved in the catalogue editor...
        CatalogueWindow<catalogue::Kind::Salon> halls(f.c.dm);
        halls.show();
        halls.Ekle();
        f.c.dm.Tbl_Salon_Tanim.edit();
        f.c.dm.Tbl_Salon_Tanim.setField(QStringLiteral("SALON"), QStringLiteral("Teras"));
        // Saving the hall commits it, and the reservation editor's hall box then offers it as its
        // only entry, at index 0.
        halls.Kaydet();
    }
    QCOMPARE(qobject_cast<QComboBox*>(editor.header()->editor(QStringLiteral("vg_salon")))->findText(QStringLiteral("Teras")), 0);
    {
        // ...and a catalogue change given up leaves the reservation's pending header as it was.
        CatalogueWindow<catalogue::Kind::Banket> types(f.c.dm);
        types.show();
        types.Ekle();
        // Adding a reservation type and giving it up must not disturb the reservation's posted but
        // uncommitted row.
        types.Vazgec();
    }
    QCOMPARE(r.field(QStringLiteral("AD_UNVAN")).toString(), QStringLiteral("Bekleyen Değişiklik"));
    // The hall's commit did not carry the pending reservation with it.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);  // not committed by the catalogue
    editor.Vazgec();
    // After the reservation is given up, only the hall survives: no reservation and no reservation
    // type.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SALON_TANIM where SALON = 'Teras'")).toInt(), 1);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from BANKET_TANIM")).toInt(), 0);
}

void TstCatalogues::generalSettings_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    // Each row names the property row typed into and the text typed.
    QTest::newRow("Rezervasyon No 500") << "vg_rezervasyon_no" << "500";
    QTest::newRow("Harlatma Gün 0") << "vg_hatirlatma_gun" << "0";
}

void TstCatalogues::generalSettings()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    Fixture f;
    {
        // Scoped so the window is destroyed before the checks, which must find the settings
        // dataset still open.
        TFrm_Tanimlar w(f.c.dm);
        auto* e = qobject_cast<QLineEdit*>(w.properties()->editor(row));
        e->setFocus();
        e->selectAll();
        typeText(e, typed);
        QTest::keyClick(e, Qt::Key_Return);
        w.Kaydet();
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
    QVERIFY(f.c.dm.Tbl_Tanimlar.isOpen());
    if (row == QLatin1String("vg_rezervasyon_no")) {
        QCOMPARE(f.committed(QStringLiteral("select REZERVASYON_NO from TANIMLAR")).toString(), QStringLiteral("500"));
        TFrm_DataModule_Rapor rapor;
        TFrm_Rezervasyon editor(f.c.dm, rapor);
        editor.prepare(RezMod::Add);
        // A new reservation is numbered one above the stored number: 500 gives "501".
        QCOMPARE(f.c.dm.Tbl_Rezervasyon.field(QStringLiteral("REZERVASYON_NO")).toString(), QStringLiteral("501"));
        editor.Vazgec();
    } else {
        // Zero is stored as zero, not as null.
        QCOMPARE(f.committed(QStringLiteral("select HATIRLATMA_GUN from TANIMLAR")).toInt(), 0);
    }
}

void TstCatalogues::generalSettingsCancel()
{
    Fixture f;
    TFrm_Tanimlar w(f.c.dm);
    auto* e = qobject_cast<QLineEdit*>(w.properties()->editor(QStringLiteral("vg_hatirlatma_gun")));
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("99"));
    QTest::keyClick(e, Qt::Key_Return);
    // The typed 99 is in the dataset before any saving.
    QCOMPARE(f.c.dm.Tbl_Tanimlar.field(QStringLiteral("HATIRLATMA_GUN")).toInt(), 99);
    w.Vazgec();
    // Cancelling leaves the database's 7 and reads it back into the dataset.
    QCOMPARE(f.committed(QStringLiteral("select HATIRLATMA_GUN from TANIMLAR")).toInt(), 7);
    QCOMPARE(f.c.dm.Tbl_Tanimlar.field(QStringLiteral("HATIRLATMA_GUN")).toInt(), 7);  // re-read
}

void TstCatalogues::escapeKeepsCatalogueWork()
{
    QFETCH(Kind, kind);
    Fixture f;
    const QString name = catalogue::config(kind, f.c.dm).columns.first().field;
    auto editor = f.adding(kind);
    CatalogueEditor& w = *editor;
    const QString table = tableOf(w.dataset());
    // The first field of the configuration's columns is the name cell typed into.
    QLineEdit* e = cellEditor(w, name);
    QVERIFY(e);
    QTest::keyClicks(e, QStringLiteral("Yeni"));
    QTest::keyClick(e, Qt::Key_Return);
    // Return writes the typed text into the dataset.
    QCOMPARE(w.dataset().field(name).toString(), QStringLiteral("Yeni"));

    e = cellEditor(w, name);
    QVERIFY(e);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("Vazgecilen"));
    // Escape in the cell editor only drops the typing since the last Return.
    QTest::keyClick(e, Qt::Key_Escape);  // undoes the cell...
    QCOMPARE(shownCell(w, name), QStringLiteral("Yeni"));
    // Further Escapes, on the column's view and on the window, neither close the window nor cancel
    // the work.
    QTest::keyClick(w.list()->viewOf(w.list()->columnOf(name)), Qt::Key_Escape);  // ...and nothing more
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    // The window has been neither saved nor cancelled.
    QVERIFY(!w.isDecided());
    QCOMPARE(w.dataset().recordCount(), 1);
    QCOMPARE(w.dataset().field(name).toString(), QStringLiteral("Yeni"));
    QVERIFY(f.messages.shown.isEmpty());
    // The surviving "Yeni" is what "Kaydet" commits.
    w.Kaydet();
    QCOMPARE(f.committed(QStringLiteral("select count(*) from %1 where %2 = 'Yeni'").arg(table, name)).toInt(), 1);
}

void TstCatalogues::windowSystemCloseIsCancel()
{
    QFETCH(Kind, kind);
    Fixture f;
    auto editor = f.adding(kind);
    CatalogueEditor& w = *editor;
    // The window system's close is taken as "Vazgeç": the dialog is rejected and the new row is
    // not stored.
    w.close();
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from ") + tableOf(w.dataset())).toInt(), 0);
}

void TstCatalogues::escapeKeepsGeneralSettings()
{
    Fixture f;
    TFrm_Tanimlar w(f.c.dm);
    w.show();
    auto* e = qobject_cast<QLineEdit*>(w.properties()->editor(QStringLiteral("vg_hatirlatma_gun")));
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("99"));
    QTest::keyClick(e, Qt::Key_Return);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("5"));
    // Escape drops only the uncommitted 5 and the field shows 99 again.
    QTest::keyClick(e, Qt::Key_Escape);
    QCOMPARE(e->text(), QStringLiteral("99"));
    // The following Escapes, on the field and on the window, leave the window open and the 99 in
    // the dataset.
    QTest::keyClick(e, Qt::Key_Escape);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QVERIFY(!w.isDecided());
    QCOMPARE(f.c.dm.Tbl_Tanimlar.field(QStringLiteral("HATIRLATMA_GUN")).toInt(), 99);
    QVERIFY(f.messages.shown.isEmpty());
    w.close();  // the window system's close is still "&Vazgeç"
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    // Closing then cancels: the database keeps 7.
    QCOMPARE(f.committed(QStringLiteral("select HATIRLATMA_GUN from TANIMLAR")).toInt(), 7);
}

void TstCatalogues::capsLockSettingIsKept_data()
{
    QTest::addColumn<bool>("save");  // "&Kaydet"; otherwise "&Vazgeç"
    QTest::addColumn<bool>("kept");  // Caps Lock still switched on at the next start
    QTest::newRow("switched off, Kaydet") << true << false;
    QTest::newRow("switched off, Vazgeç") << false << true;
}

// "Büyük harf kilidini aç": on until an office that types in mixed case clears it; kept in the
// program folder's settings, read again by the next window.
void TstCatalogues::capsLockSettingIsKept()
{
    QFETCH(bool, save);
    QFETCH(bool, kept);
    // The temporary folder is made and the variable set before the fixture, so the keyboard
    // settings are read and written there; the variable is cleared at the end.
    QTemporaryDir program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    Fixture f;
    {
        TFrm_Tanimlar w(f.c.dm);
        w.show();
        w.activateWindow();
        // Alt keys reach the buttons only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCheckBox* box = w.capsLock();
        QCOMPARE(box->text(), QStringLiteral("Büyük harf kilidini aç"));
        QVERIFY(box->isChecked());
        box->setFocus();
        // Space on the focused box unchecks it.
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        // Alt+K reaches "&Kaydet" and Alt+V "&Vazgeç"; `QTRY_VERIFY` waits because the button is
        // clicked a moment later.
        QTest::keyClick(&w, save ? Qt::Key_K : Qt::Key_V, Qt::AltModifier);
        QTRY_VERIFY(!w.isVisible());
    }
    // Only a save stores the unchecked box; after a cancel the setting stays on, and a new window
    // reads the same value.
    QCOMPARE(KeyboardSettings::read().capsLockOn, kept);
    TFrm_Tanimlar again(f.c.dm);
    QCOMPARE(again.capsLock()->isChecked(), kept);
    QVERIFY(f.messages.shown.isEmpty());
    qunsetenv("NIVORA_KLASOR");
}

void TstCatalogues::priceColumnsShowPlainValues_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // Prices show with a decimal comma, no grouping and no padded zeros: 12.0 becomes "12", 1234.5
    // becomes "1234,5".
    QTest::newRow("Menü Kişi Fiyat 12,50") << Kind::Menu << "KISI_FIYAT" << 12.5 << "12,5";
    QTest::newRow("Menü Fix Fiyat 12") << Kind::Menu << "FIX_FIYAT" << 12.0 << "12";
    QTest::newRow("Menü Fix Fiyat 1234,5") << Kind::Menu << "FIX_FIYAT" << 1234.5 << "1234,5";
    QTest::newRow("Servis Kişi Fiyat 0,25") << Kind::ServisHizmet << "UCRET_KISI" << 0.25 << "0,25";
    QTest::newRow("Servis Fix Fiyat 1234,5") << Kind::ServisHizmet << "UCRET_FIX" << 1234.5 << "1234,5";
    QTest::newRow("Süsleme Birim Fiyat 12,5") << Kind::OzelSusleme << "BIRIM_FIYAT" << 12.5 << "12,5";
    QTest::newRow("Süsleme Fix Fiyat 99,99") << Kind::OzelSusleme << "FIX_FIYAT" << 99.99 << "99,99";
}

void TstCatalogues::priceColumnsShowPlainValues()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, shown);
    Fixture f;
    auto editor = f.adding(kind);
    CatalogueEditor& w = *editor;
    Dataset& ds = w.dataset();
    ds.edit();
    ds.setField(field, value);
    ds.post();
    // Read back from the database, so the check covers the stored value rather than the value just
    // set.
    ds.refresh();  // as the database gives it back
    QCOMPARE(shownCell(w, field), shown);
}

void TstCatalogues::priceColumnsTakeTypedDecimals_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored");
    // The typed text uses a decimal comma; the stored double must match it.
    QTest::newRow("Menü Kişi Fiyat") << Kind::Menu << "KISI_FIYAT" << "12,5" << 12.5;
    QTest::newRow("Servis Fix Fiyat") << Kind::ServisHizmet << "UCRET_FIX" << "1234,5" << 1234.5;
    QTest::newRow("Süsleme Birim Fiyat") << Kind::OzelSusleme << "BIRIM_FIYAT" << "0,75" << 0.75;
}

void TstCatalogues::priceColumnsTakeTypedDecimals()
{
    QFETCH(Kind, kind);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(double, stored);
    Fixture f;
    auto editor = f.adding(kind);
    CatalogueEditor& w = *editor;
    QLineEdit* e = cellEditor(w, field);
    QVERIFY(e);
    e->selectAll();
    QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(w.dataset().field(field).toDouble(), stored);
    // The cell then shows exactly what was typed.
    QCOMPARE(shownCell(w, field), typed);
    e = cellEditor(w, field);  // opened again, the cell offers what it shows
    QVERIFY(e);
    QCOMPARE(e->text(), typed);
    QVERIFY(f.messages.shown.isEmpty());
    w.Kaydet();
    QCOMPARE(f.committed(QStringLiteral("select %1 from %2").arg(field, tableOf(w.dataset()))).toDouble(), stored);
}

void TstCatalogues::typedTimesInZaman_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("message");
    // Times are typed as four digits with no colon: "1930" becomes 19:30, while "2400" and "2375"
    // are refused.
    QTest::newRow("24:00 refused") << "BASLAMA_SAAT" << "2400" << QVariant(QTime(18, 0)) << "Geçerli bir saat giriniz (SS:DD).";
    QTest::newRow("23:75 refused") << "BITIS_SAAT" << "2375" << QVariant(QTime(18, 0)) << "Geçerli bir saat giriniz (SS:DD).";
    QTest::newRow("19:30 stored") << "BASLAMA_SAAT" << "1930" << QVariant(QTime(19, 30)) << "";
    QTest::newRow("cleared") << "BITIS_SAAT" << "" << QVariant() << "";
}

void TstCatalogues::typedTimesInZaman()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    QFETCH(QString, message);
    Fixture f;
    auto editor = f.adding(Kind::Zaman);
    CatalogueEditor& w = *editor;
    Dataset& ds = w.dataset();
    ds.edit();
    // The field starts at 18:00, so a refused entry can be seen to leave it.
    ds.setField(field, QTime(18, 0));
    ds.post();
    QLineEdit* e = cellEditor(w, field);
    QVERIFY(e);
    e->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
    else
        QTest::keyClicks(e, typed);
    QTest::keyClick(e, Qt::Key_Return);
    QCOMPARE(f.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty()) {
        QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Uyarı"));
        QCOMPARE(f.messages.shown.first().icon, MessageService::Icon::Warning);
        // On a refusal the dataset is still browsing, not editing.
        QCOMPARE(ds.state(), Dataset::State::Browse);  // the dataset was not touched
    }
    QCOMPARE(ds.field(field).isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(ds.field(field).toTime(), stored.toTime());
    // What the cell shows is the stored value as `fmt::time` renders it.
    QCOMPARE(shownCell(w, field), fmt::time(stored));
}


// "&Kaydet" reached by its Alt key leaves the focus in the editor still being typed into: what it
// shows is saved with the rest, in a catalogue's grid as in the general settings' rows.
void TstCatalogues::altKeySavesWhatIsBeingTyped_data()
{
    QTest::addColumn<QString>("window");
    // Each row gives the window, the query that reads back the saved field, and the text typed.
    QTest::addColumn<QString>("saved");  // reads back what was saved
    QTest::addColumn<QString>("typed");
    QTest::newRow("Salon") << "Salon" << "select SALON from SALON_TANIM" << "Çınar Salonu";
    QTest::newRow("Menü") << "Menü" << "select MENU from MENU_TANIM" << "Kuzu Tandır";
    QTest::newRow("Gider Türü") << "Gider Türü" << "select GIDER_TURU from GIDER_TURU" << "Işık Faturası";
    QTest::newRow("Genel Tanımlar") << "Genel Tanımlar" << "select HATIRLATMA_GUN from TANIMLAR" << "12";
}

void TstCatalogues::altKeySavesWhatIsBeingTyped()
{
    QFETCH(QString, window);
    QFETCH(QString, saved);
    QFETCH(QString, typed);
    Fixture f;
    std::unique_ptr<QDialog> w;
    if (window == QStringLiteral("Genel Tanımlar")) {
        w = std::make_unique<TFrm_Tanimlar>(f.c.dm);
    } else {
        std::unique_ptr<CatalogueEditor> editor;
        if (window == QStringLiteral("Gider Türü")) {
            // The expense types have their own editor class rather than a catalogue kind.
            editor = std::make_unique<TFrm_Gider_Turu>(f.c.dm, 1);
        } else {
            // Other windows are found by matching the row's name to a menu entry.
            Kind kind{};
            for (const auto& [entry, k] : catalogue::menuEntries())
                if (entry == window)
                    kind = k;
            editor = std::make_unique<CatalogueEditor>(catalogue::config(kind, f.c.dm), 1, f.c.dm, nullptr);
        }
        w = std::move(editor);
    }
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    // After `Ekle` a catalogue's focus is in the new row's name cell; for the settings, the
    // reminder days row is focused instead.
    if (auto* editor = qobject_cast<CatalogueEditor*>(w.get()))
        editor->Ekle();  // the new row's name cell open, focused
    else
        qobject_cast<TFrm_Tanimlar*>(w.get())->properties()->focusRow(QStringLiteral("vg_hatirlatma_gun"));
    // The focused widget must be a line edit, so the text below goes into the cell or row being
    // edited.
    auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(e);
    typeText(e, typed);
    // Alt+K is pressed while that editor still has the focus and its text is uncommitted.
    QTest::keyClick(e, Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(!w->isVisible());  // a mnemonic clicks the button a moment later
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    // The saved value is the text typed, with no Return pressed first.
    QCOMPARE(f.committed(saved).toString(), typed);
}

// Which editor a case opens: a catalogue of the "Tanımlar" menu, or the expense types.
struct Editor {
    std::optional<Kind> kind;  // none: "Gider Türü"
    QString table;
};
// Registered so `Editor` can be a test data column read with `QFETCH`.
Q_DECLARE_METATYPE(Editor)

void TstCatalogues::entryInUseIsNotDeleted_data()
{
    QTest::addColumn<Editor>("editor");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("refused");  // empty: deleted after the question
    // The counts in these texts match the twelve bookings and three expenses the case inserts.
    const QString bookings = QStringLiteral("Bu kayıt 12 rezervasyonda kullanılıyor; silinemez.");
    const QString expenses = QStringLiteral("Bu kayıt 3 gider kaydında kullanılıyor; silinemez.");
    const std::pair<const char*, Editor> editors[] = {
        {"hall", {Kind::Salon, QStringLiteral("SALON_TANIM")}},
        {"time slot", {Kind::Zaman, QStringLiteral("ZAMAN_TANIM")}},
        {"reservation type", {Kind::Banket, QStringLiteral("BANKET_TANIM")}},
        {"hall layout", {Kind::SalonDuzeni, QStringLiteral("SALON_DUZENI_TANIM")}},
        {"expense type", {std::nullopt, QStringLiteral("GIDER_TURU")}},
    };
    // Two rows per editor: entry 1, which is in use and must be refused, and entry 2, which must
    // be deleted.
    for (const auto& [name, editor] : editors) {
        const QString& refused = editor.kind ? bookings : expenses;
        QTest::newRow(QByteArray(name) + " in use") << editor << 1 << refused;
        QTest::newRow(QByteArray(name) + " unused") << editor << 2 << QString();
    }
}

// Entry 1 of every catalogue is used (by twelve bookings, or by three expenses), entry 2 by nothing.
void TstCatalogues::entryInUseIsNotDeleted()
{
    QFETCH(Editor, editor);
    QFETCH(int, id);
    QFETCH(QString, refused);
    Fixture f;
    TFrm_DataModule& dm = f.c.dm;
    auto run = [&](const char* sql) { testdb::run(dm.Database, dm.Transaction, QLatin1String(sql)); };
    testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal"), QStringLiteral("Gül")});
    run("insert into ZAMAN_TANIM (ID, ZAMAN) values (2, 'Öğle')");
    run("insert into BANKET_TANIM (ID, BANKET) values (2, 'Nişan')");
    run("insert into SALON_DUZENI_TANIM (ID, SALON_DUZENI) values (1, 'Tiyatro')");
    run("insert into SALON_DUZENI_TANIM (ID, SALON_DUZENI) values (2, 'Balık')");
    run("insert into GIDER_TURU (ID, GIDER_TURU) values (1, 'Kira')");
    run("insert into GIDER_TURU (ID, GIDER_TURU) values (2, 'Elektrik')");
    // Three expenses use expense type 1; type 2 is used by none.
    for (int i = 1; i <= 3; ++i)
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into GIDER (ID, GIDER_TURU, TARIH) values (%1, 1, current_date)").arg(i));
    for (int i = 1; i <= 12; ++i)
        testdb::saveBooking(dm, i, QDate(2026, 6, i), 1, QTime(18, 0), QTime(23, 0), i == 12 ? 2 : 0);
    // Every booking uses hall layout 1.
    run("update REZERVASYON set SALON_DUZENI_ID = 1");
    // Committed so the data is visible to the editor's reads and to `committed()`.
    dm.Transaction.commitRetaining();

    std::unique_ptr<CatalogueEditor> w;
    if (editor.kind)
        w = std::make_unique<CatalogueEditor>(catalogue::config(*editor.kind, dm), 1, dm,
                                              nullptr);
    else
        w = std::make_unique<TFrm_Gider_Turu>(dm);
    w->dataset().open();
    w->show();
    // The entry to delete is made the current row.
    QVERIFY(w->dataset().locate(QStringLiteral("ID"), id));
    f.messages.answers = {true};
    w->Sil();
    if (refused.isEmpty()) {
        // An unused entry gets only the question and, with the yes answer, is removed.
        QCOMPARE(f.messages.texts(), QStringList{"Bu kaydı silmek istiyor musunuz?"});
    } else {
        // An entry in use is refused with a warning and no question, and stays in the dataset.
        QCOMPARE(f.messages.texts(), QStringList{refused});
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
        QVERIFY(w->dataset().locate(QStringLiteral("ID"), id));
    }
    // Saving commits what happened: the entry is gone if it was unused and kept if it was in use.
    w->Kaydet();
    const QString count = QStringLiteral("select count(*) from %1 where ID = %2").arg(editor.table).arg(id);
    QCOMPARE(f.committed(count).toInt(), refused.isEmpty() ? 0 : 1);
}

QTEST_MAIN(TstCatalogues)
#include "tst_catalogues.moc"
