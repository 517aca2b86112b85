// The expense list, the expense editor and the type editor driven as a user drives them: typing
// into the search boxes and the editor's rows, the commands on the focused row, what "Vazgeç" and
// "Kaydet" leave in the database, and a type in use kept.
#include "DataGrid.h"
#include "ExpenseFixture.h"
#include "Frm_Gider.h"
#include "Frm_Gider_Liste.h"
#include "Frm_Gider_Turu.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "Typing.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using expensefixture::day;

namespace {

// The shared expense fixture plus a recorder for the messages the windows show.
struct Fixture : expensefixture::Fixture {
    // Records every message shown while the fixture lives; tests read shown and texts(), and
    // script replies through answers and fileNames before the command that asks.
    ScriptedMessages messages;

    // Each call builds and shows a new list; the returned pointer owns it, so leaving a scope
    // destroys the window, which closingEmptiesTheList relies on to open a second one.
    std::unique_ptr<TFrm_Gider_Liste> list()
    {
        auto w = std::make_unique<TFrm_Gider_Liste>(dm);
        w->show();
        return w;
    }
    // count() and pending() run the same count on GIDER, count() through committed() and pending()
    // through dm.Transaction1, so a row the editor posted but has not saved shows in pending()
    // only: giveUpAfterNewOrCopyLeavesNothing sees 6 against 5.
    int count() { return committed(QStringLiteral("select count(*) from GIDER")).toInt(); }
    int pending() { return testdb::value(dm.Database, dm.Transaction1, QStringLiteral("select count(*) from GIDER")).toInt(); }
};

// Yields null when the row's editor is no QLineEdit; callers dereference it at once, so pass only
// rows that hold a line edit.
QLineEdit* line(PropertyGrid* grid, const char* row) { return qobject_cast<QLineEdit*>(grid->editor(QLatin1String(row))); }

// Types into a row as the user does and leaves it with Enter.
void typeInto(PropertyGrid* grid, const char* row, const QString& text)
{
    QLineEdit* box = line(grid, row);
    box->setFocus();
    // Selecting all first makes the typed text replace what the row held instead of being added to
    // it.
    box->selectAll();
    typeText(box, text);
    // Return leaves the row, and leaving it is what posts the value:
    // quantityAndPriceArePostedAndReadBack finds the record back in Browse right after.
    QTest::keyClick(box, Qt::Key_Return);
}

// Puts the list's cursor on the expense `id`, as a click on its row does.
void focusRow(TFrm_Gider_Liste& w, int id)
{
    // The keys in the results' own order, so a key's position is its grid row only while the grid
    // is neither sorted nor filtered.
    const QList<int> keys = Fixture::keys(w.results());
    // On failure QVERIFY returns from this helper only; the test goes on but is already marked
    // failed.
    QVERIFY(keys.contains(id));
    w.grid()->setCurrentCell(int(keys.indexOf(id)), 0);
}

// The "..." beside the type drop-down.
QToolButton* ellipsisOf(TFrm_Gider& e)
{
    // Looks the button up by its text among all tool buttons of the form; null if there is none,
    // which layout checks before using it.
    for (QToolButton* b : e.form()->findChildren<QToolButton*>())
        if (b->text() == QLatin1String("..."))
            return b;
    return nullptr;
}

QStringList captions(DataGrid& g)
{
    QStringList out;
    // Only the shown columns, in shown order, so columns the grid hides do not appear.
    for (int c : g.shownColumns())
        out << g.model()->column(c).caption;
    return out;
}

}  // namespace

class TstExpenses : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void typedSearch_data();
    void typedSearch();
    void deleteKeyEmptiesTypeAndDates();
    void commandsOnNeverQueriedOrEmptyList_data();
    void commandsOnNeverQueriedOrEmptyList();
    void copyAfterEditingAnotherRowCopiesTheFocusedRow();
    void giveUpAfterNewOrCopyLeavesNothing_data();
    void giveUpAfterNewOrCopyLeavesNothing();
    void twoNewThenSaveKeepsBoth();
    void quantityAndPriceArePostedAndReadBack();
    void typedAmountIsKept_data();
    void typedAmountIsKept();
    void typeInUseIsKept();
    void deleteAsksAndCommits();
    void closingEmptiesTheList();
    void exportWritesTheList();
};

// Checks the list's names, captions, commands and search rows, then, in the editor that "Yeni"
// opens, its pages, rows, commands and starting values.
void TstExpenses::layout()
{
    Fixture f;
    auto w = f.list();
    QCOMPARE(w->objectName(), QStringLiteral("Frm_Gider_Liste"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Gider Listesi"));
    QCOMPARE(w->heading()->text(), QStringLiteral("GİDER LİSTESİ"));
    for (const char* text : {"Sorgula", "Yeni", "Kopyala", "Düzenle", "Sil", "Excel'e Aktar >>", "KAPAT"})
        QVERIFY2(w->command(QString::fromUtf8(text)), text);
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QStringList labels;
    for (const QString& row : w->searchFields()->rowNames())
        labels << w->searchFields()->captionLabel(row)->text();
    // The second search row shows no caption of its own.
    QCOMPARE(labels, (QStringList{"Tarih", "", "Evrak No", "Açıklama", "Gider Türü"}));
    QCOMPARE(captions(*w->grid()),
             (QStringList{"Tarih", "Evrak No", "Gider Türü", "Açıklama", "Miktar", "Birim Fiyat", "Tutar"}));
    QVERIFY(w->grid()->isReadOnly());
    QCOMPARE(line(w->searchFields(), "vg_evrakno")->maxLength(), 100);
    QCOMPARE(line(w->searchFields(), "vg_aciklama")->maxLength(), 200);
    QVERIFY(!w->results().isOpen());  // empty until "Sorgula"
    // The types table is already open although nothing has been queried.
    QVERIFY(f.dm.Tbl_Gider_Turu.isOpen());

    bool seen = false;
    // The handler runs when a TFrm_Gider opens; seen turns true only if it ran, so the check after
    // the click proves "Yeni" opened the editor.
    whenOpened<TFrm_Gider>([](TFrm_Gider& e) {
        QCOMPARE(e.windowTitle(), QStringLiteral("Gider İşlemler"));
        QVERIFY(!(e.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(e.pages()->tabText(0), QStringLiteral("Genel Bilgiler"));
        QCOMPARE(e.pages()->tabText(1), QStringLiteral("Notlar"));
        QCOMPARE(e.pages()->currentIndex(), 0);
        QCOMPARE(e.focusWidget(), e.form()->editor(QStringLiteral("vg_gider_turu")));
        QStringList rows;
        for (const QString& row : e.form()->rowNames())
            rows << e.form()->captionLabel(row)->text();
        QCOMPARE(rows, (QStringList{"Gider Türü :", "Evrak Tarihi :", "Evrak No :", "Açıklama :", "Miktar :",
                                    "Birim Fiyat :", "İşlem Tutarı :"}));
        for (const char* text : {"Yeni", "Vazgeç", "Kaydet"})
            QVERIFY2(e.command(QString::fromUtf8(text)), text);
        QVERIFY(ellipsisOf(e));
        QCOMPARE(ellipsisOf(e)->accessibleName(), QStringLiteral("..."));
        auto* types = qobject_cast<QComboBox*>(e.form()->editor(QStringLiteral("vg_gider_turu")));
        // The two types of the shared fixture, named "Kira" and "Elektrik" in later tests.
        QCOMPARE(types->count(), 2);
        // A new expense starts on today, shown as dd.MM.yyyy.
        QCOMPARE(e.form()->rowText(QStringLiteral("vg_tarih")), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
        // Ends the editor without saving; every handler in this file ends its editor with Vazgec
        // or Kaydet before returning.
        e.Vazgec();
    }, &seen);
    w->command(QStringLiteral("Yeni"))->click();
    QVERIFY(seen);
}

// One row: a lower-case "çay" typed into the description box finds expense 4, whose description
// has a capital Ç.
void TstExpenses::typedSearch_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");
    // The search rule's own table covers the matching; this shows a typed box reaching it.
    QTest::newRow("çay finds Çay") << "vg_aciklama" << QString::fromUtf8("çay") << QList<int>{4};
}

void TstExpenses::typedSearch()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);
    Fixture f;
    auto w = f.list();
    // Row names are plain ASCII, so their Latin-1 bytes are the name line() looks up.
    QLineEdit* box = line(w->searchFields(), row.toLatin1().constData());
    box->setFocus();
    typeText(box, typed);
    w->command(QStringLiteral("Sorgula"))->click();  // the box still has the focus: what it shows counts
    QList<int> got = f.keys(w->results());
    // Sorted because only which expenses were found is checked, not their order.
    std::sort(got.begin(), got.end());
    QCOMPARE(got, found);
    // A search that finds rows shows no message.
    QVERIFY(f.messages.shown.isEmpty());
}

// Picks a type and a period and queries, then Delete empties the type drop-down and the end date;
// the second query applies neither.
void TstExpenses::deleteKeyEmptiesTypeAndDates()
{
    Fixture f;
    auto w = f.list();
    PropertyGrid* s = w->searchFields();
    auto* type = qobject_cast<QComboBox*>(s->editor(QStringLiteral("vg_giderturu")));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Down);  // the first type, "Kira"
    // Down from no selection picks the first type, stored in the search parameters as key 1.
    QCOMPARE(w->parameters().field(QStringLiteral("giderturu")).toInt(), 1);
    // Typed as bare digits, day, month, year.
    typeInto(s, "vg_ftarih", QStringLiteral("01032026"));
    typeInto(s, "vg_etarih", QStringLiteral("31032026"));
    w->Sorgula();
    // Expenses 1 and 2 are the type-1 ones inside the typed period.
    QCOMPARE(f.keys(w->results()), (QList<int>{1, 2}));
    type->setFocus();
    QTest::keyClick(type, Qt::Key_Delete);
    // Delete clears the selection to -1 and the parameter to null rather than to another type.
    QCOMPARE(type->currentIndex(), -1);
    QVERIFY(w->parameters().field(QStringLiteral("giderturu")).isNull());
    QLineEdit* end = line(s, "vg_etarih");
    end->setFocus();
    QTest::keyClick(end, Qt::Key_Delete);
    w->Sorgula();
    QVERIFY(w->parameters().field(QStringLiteral("etarih")).isNull());
    QCOMPARE(f.keys(w->results()).size(), 5);  // no type, and a period with one date is none
}

// The expected text per command, compared exactly; "Kopyala" expects a different text from the
// other two.
void TstExpenses::commandsOnNeverQueriedOrEmptyList_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("Kopyala") << "Kopyala" << "Kayıt bulunamadı !";
    QTest::newRow("Düzenle") << "Düzenle" << "Kayıt bulunumadı !";
    QTest::newRow("Sil") << "Sil" << "Kayıt bulunumadı !";
}

void TstExpenses::commandsOnNeverQueriedOrEmptyList()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    Fixture f;
    auto w = f.list();
    bool opened = false;
    // Closes any dialog that does open so it cannot hold the test; opened records whether one did.
    whenOpened<QDialog>([](QDialog& d) { d.close(); }, &opened);
    w->command(command)->click();
    // Lets a dialog posted to the event loop open before opened is checked.
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    QVERIFY(f.messages.shown.isEmpty());  // never queried: nothing at all

    // No document number of the fixture holds "yok", so the query runs and opens an empty result.
    typeInto(w->searchFields(), "vg_evrakno", QStringLiteral("yok"));
    w->command(QStringLiteral("Sorgula"))->click();
    QVERIFY(w->results().isOpen() && w->results().isEmpty());
    whenOpened<QDialog>([](QDialog& d) { d.close(); }, &opened);
    w->command(command)->click();
    QCoreApplication::processEvents();
    QVERIFY(!opened);
    // On an empty result the command shows exactly one information message, caption "Bilgi", and
    // changes no row: still five expenses.
    QCOMPARE(f.messages.texts(), QStringList{message});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Information);
    QCOMPARE(f.count(), 5);
}

// Editing expense 2 and giving up, then focusing expense 1 and copying, must copy expense 1: the
// copy takes its date, description, type and notes and is saved under a new key.
void TstExpenses::copyAfterEditingAnotherRowCopiesTheFocusedRow()
{
    Fixture f;
    auto w = f.list();
    w->Sorgula();
    focusRow(*w, 2);
    QVariant edited;
    // Records which expense the "Düzenle" editor was opened on.
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        edited = e.record().field(QStringLiteral("ID"));
        e.Vazgec();
    });
    w->command(QStringLiteral("Düzenle"))->click();
    QCOMPARE(edited.toInt(), 2);

    focusRow(*w, 1);
    QVariant copyKey;
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        Dataset& r = e.record();
        copyKey = r.field(QStringLiteral("ID"));
        QCOMPARE(r.field(QStringLiteral("TARIH")).toDate(), day(3, 1));  // the source's date
        QCOMPARE(e.form()->rowText(QStringLiteral("vg_aciklama")), QString::fromUtf8("Ali'nin faturası"));
        QCOMPARE(e.form()->rowText(QStringLiteral("vg_gider_turu")), QStringLiteral("Kira"));
        QCOMPARE(e.notes()->toPlainText(), QStringLiteral("ilk not"));
        e.command(QStringLiteral("Kaydet"))->click();
    });
    w->command(QStringLiteral("Kopyala"))->click();
    // A new key above 100; the later checks written as ID > 100 rely on this to tell saved rows
    // from the fixture's.
    QVERIFY(copyKey.toInt() > 100);
    // Five fixture expenses plus the copy.
    QCOMPARE(f.count(), 6);
    // Description, date and document number joined by '|' into one string, so one query checks
    // that all three were carried over.
    QCOMPARE(f.committed(QStringLiteral("select ACIKLAMA || '|' || TARIH || '|' || EVRAK_NO from GIDER where ID = %1")
                             .arg(copyKey.toInt()))
                 .toString(),
             QString::fromUtf8("Ali'nin faturası|2026-03-01|ab-100"));
    // The list shows what its search finds now, standing on the saved copy.
    QVERIFY(f.keys(w->results()).contains(copyKey.toInt()));
    // The list's cursor stands on the copy, not on the row it was copied from.
    QCOMPARE(w->results().field(QStringLiteral("ID")), copyKey);
}

void TstExpenses::giveUpAfterNewOrCopyLeavesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Yeni") << "Yeni";
    QTest::newRow("Kopyala") << "Kopyala";
}

// Opening the editor by "Yeni" or "Kopyala" posts a row at once; typing into it and then "Vazgeç"
// must leave GIDER as it was, with no question asked.
void TstExpenses::giveUpAfterNewOrCopyLeavesNothing()
{
    QFETCH(QString, command);
    Fixture f;
    auto w = f.list();
    w->Sorgula();
    focusRow(*w, 4);
    bool seen = false;
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        QCOMPARE(f.pending(), 6);  // posted at once, waiting in the editor's transaction
        typeInto(e.form(), "vg_evrak_no", QStringLiteral("YAZILDI"));
        e.command(QStringLiteral("Vazgeç"))->click();
    }, &seen);
    w->command(command)->click();
    QVERIFY(seen);
    // Both counts back at five: the posted row and the typed document number were both undone.
    QCOMPARE(f.pending(), 5);
    QCOMPARE(f.count(), 5);
    // The editor's table is closed again once the editor ends.
    QVERIFY(!f.dm.Tbl_Gider.isOpen());
    QVERIFY(f.messages.shown.isEmpty());
}

// "Yeni" inside the editor starts a second expense without ending the first; one "Kaydet" then
// keeps both.
void TstExpenses::twoNewThenSaveKeepsBoth()
{
    Fixture f;
    auto w = f.list();
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        typeInto(e.form(), "vg_aciklama", QStringLiteral("Birinci"));
        e.command(QStringLiteral("Yeni"))->click();
        // The second expense starts like the first: focus on the type, description empty.
        QCOMPARE(e.focusWidget(), e.form()->editor(QStringLiteral("vg_gider_turu")));
        QCOMPARE(e.form()->rowText(QStringLiteral("vg_aciklama")), QString());
        typeInto(e.form(), "vg_aciklama", QString::fromUtf8("İkinci"));
        e.command(QStringLiteral("Kaydet"))->click();
    });
    w->command(QStringLiteral("Yeni"))->click();
    // Five fixture expenses plus two.
    QCOMPARE(f.count(), 7);
    // list() joins the two descriptions in key order, so the one typed first comes first; TARIH =
    // current_date holds because a new expense starts on today.
    QCOMPARE(f.committed(QStringLiteral("select list(ACIKLAMA, '|') from (select ACIKLAMA from GIDER where ID > 100"
                                        " and TARIH = current_date order by ID)"))
                 .toString(),
             QString::fromUtf8("Birinci|İkinci"));
    // Never queried before, the list shows the saved expenses at once, on the last one.
    QVERIFY(w->results().isOpen());
    QCOMPARE(w->results().field(QStringLiteral("ACIKLAMA")).toString(), QString::fromUtf8("İkinci"));
    // The grid's focused row is the results' current record: the grid follows the cursor.
    QCOMPARE(w->grid()->currentSourceRow(), w->results().currentRow());
}

// Each typed row is posted at once and the amount comes back from the database: 3 x 1250.5 =
// 3751.5.
void TstExpenses::quantityAndPriceArePostedAndReadBack()
{
    Fixture f;
    auto w = f.list();
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        typeInto(e.form(), "vg_miktar", QStringLiteral("3"));
        QCOMPARE(e.record().state(), Dataset::State::Browse);  // posted at once
        // The price is typed with a comma as the decimal separator.
        typeInto(e.form(), "vg_birim_fiyat", QStringLiteral("1250,5"));
        QCOMPARE(e.record().state(), Dataset::State::Browse);
        // The amount is what the database stored, read back.
        QCOMPARE(e.record().field(QStringLiteral("TUTAR")).toDouble(), 3751.5);
        QCOMPARE(e.form()->rowText(QStringLiteral("vg_birim_fiyat")), QStringLiteral("1.250,50 "));  // ",0.00 ;-,0.00 "
        // Saves the only new row.
        e.Kaydet();
    });
    // Called directly rather than through the button; the handler above still runs on the editor
    // it opens.
    w->Yeni();
    // The only expense above key 100 is the one just saved.
    QCOMPARE(f.committed(QStringLiteral("select TUTAR from GIDER where ID > 100")).toDouble(), 3751.5);
}

// 3 x 100 typed into a new expense; then perhaps an amount of the user's own (a discount), then
// perhaps another quantity. A typed amount is never replaced; a derived one follows.
void TstExpenses::typedAmountIsKept_data()
{
    QTest::addColumn<QString>("amount");    // typed into "İşlem Tutarı", empty: not typed
    QTest::addColumn<QString>("quantity");  // typed into "Miktar" afterwards, empty: not typed
    QTest::addColumn<double>("saved");
    // Worked through: 3 x 100 = 300; a later quantity of 4 makes 4 x 100 = 400; a typed 250 stays
    // 250 even after the quantity becomes 4.
    QTest::newRow("derived") << QString() << QString() << 300.0;
    QTest::newRow("derived follows the quantity") << QString() << QStringLiteral("4") << 400.0;
    QTest::newRow("typed discount") << QStringLiteral("250") << QString() << 250.0;
    QTest::newRow("typed discount, then the quantity") << QStringLiteral("250") << QStringLiteral("4") << 250.0;
}

void TstExpenses::typedAmountIsKept()
{
    QFETCH(QString, amount);
    QFETCH(QString, quantity);
    QFETCH(double, saved);
    Fixture f;
    auto w = f.list();
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        typeInto(e.form(), "vg_miktar", QStringLiteral("3"));
        typeInto(e.form(), "vg_birim_fiyat", QStringLiteral("100"));
        // Before any amount is typed, the derived 3 x 100.
        QCOMPARE(e.record().field(QStringLiteral("TUTAR")).toDouble(), 300.0);
        if (!amount.isEmpty())
            typeInto(e.form(), "vg_tutar", amount);
        if (!quantity.isEmpty())
            typeInto(e.form(), "vg_miktar", quantity);
        QCOMPARE(e.record().field(QStringLiteral("TUTAR")).toDouble(), saved);  // what the database kept, read back
        e.Kaydet();
    });
    w->Yeni();
    // The committed amount equals the one read back in the editor.
    QCOMPARE(f.committed(QStringLiteral("select TUTAR from GIDER where ID > 100")).toDouble(), saved);
    QVERIFY(f.messages.shown.isEmpty());
}

// From the expense editor's "...": the type of the expense being edited is in use and stays;
// an unused one goes, and the drop-down offers the types as they are now.
void TstExpenses::typeInUseIsKept()
{
    Fixture f;
    // An extra type "Su", key 3, that no expense uses; committed so the list and the type editor
    // both read it.
    f.run(QStringLiteral("insert into GIDER_TURU (ID, GIDER_TURU) values (3, 'Su')"));
    f.dm.Transaction.commitRetaining();
    auto w = f.list();
    w->Sorgula();
    const int typeColumn = w->grid()->columnOf(QStringLiteral("GIDER_TURU"));
    // The text the grid shows in the type column on the row of expense id, found by its place in
    // the results.
    auto typeShown = [&](int id) {
        return w->grid()->model()->displayText(int(Fixture::keys(w->results()).indexOf(id)), typeColumn);
    };
    // Expense 3 is of type "Elektrik", which the type editor is then asked to delete.
    QCOMPARE(typeShown(3), QStringLiteral("Elektrik"));
    focusRow(*w, 3);
    // One answer only: the in-use warning asks nothing, so the single yes goes to the deletion of
    // "Su".
    f.messages.answers = {true};
    whenOpened<TFrm_Gider>([&](TFrm_Gider& e) {
        whenOpened<TFrm_Gider_Turu>([&](TFrm_Gider_Turu& t) {
            QCOMPARE(t.windowTitle(), QStringLiteral("Gider Türü"));
            // "Elektrik" is key 2; its Sil only shows the in-use warning and leaves it in place.
            QVERIFY(t.dataset().locate(QStringLiteral("ID"), 2));
            t.Sil();
            QVERIFY(t.dataset().locate(QStringLiteral("ID"), 3));
            t.Sil();
            // Saves the deletion of "Su"; the expense editor's later "Vazgeç" does not bring it
            // back, as the committed counts below show.
            t.Kaydet();
        });
        ellipsisOf(e)->click();
        auto* types = qobject_cast<QComboBox*>(e.form()->editor(QStringLiteral("vg_gider_turu")));
        // Two types left, "Kira" and "Elektrik", and the expense still shows its own.
        QCOMPARE(types->count(), 2);  // the drop-down offers the types as they are now
        QCOMPARE(types->currentText(), QStringLiteral("Elektrik"));
        e.Vazgec();
    });
    w->command(QStringLiteral("Düzenle"))->click();
    // The warning first, from the Sil on "Elektrik", then the question for "Su"; the 2 in the
    // warning are expenses 3 and 4.
    QCOMPARE(f.messages.texts(), (QStringList{"Bu kayıt 2 gider kaydında kullanılıyor; silinemez.",
                                              "Bu kaydı silmek istiyor musunuz?"}));
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from GIDER_TURU")).toInt(), 2);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from GIDER_TURU where ID = 3")).toInt(), 0);
    // Queried again, each expense still shows its type.
    w->Sorgula();
    QCOMPARE(typeShown(3), QStringLiteral("Elektrik"));
    QCOMPARE(typeShown(4), QStringLiteral("Elektrik"));
    QCOMPARE(typeShown(1), QStringLiteral("Kira"));
}

// Answers false then true: the first Sil is declined and deletes nothing, the second is accepted
// and commits.
void TstExpenses::deleteAsksAndCommits()
{
    Fixture f;
    auto w = f.list();
    w->Sorgula();
    focusRow(*w, 3);
    f.messages.answers = {false, true};
    w->command(QStringLiteral("Sil"))->click();
    QCOMPARE(f.count(), 5);
    w->command(QStringLiteral("Sil"))->click();
    // Both clicks ask the same question, with caption "Dikkat" and a warning icon.
    QCOMPARE(f.messages.texts(), (QStringList{"Seçili kaydı silmek istiyor musunuz ?", "Seçili kaydı silmek istiyor musunuz ?"}));
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Dikkat"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Warning);
    QCOMPARE(f.count(), 4);
    QCOMPARE(f.committed(QStringLiteral("select count(*) from GIDER where ID = 3")).toInt(), 0);
    // The row is also gone from the results without a new query.
    QVERIFY(!f.keys(w->results()).contains(3));
}

void TstExpenses::closingEmptiesTheList()
{
    // The first list lives in the inner block, so it is destroyed before the second is built.
    Fixture f;
    {
        auto w = f.list();
        typeInto(w->searchFields(), "vg_evrakno", QStringLiteral("ab"));
        w->Sorgula();
        QVERIFY(w->results().isOpen());
        // "KAPAT" hides the window and closes both the list's and the types' tables.
        w->command(QStringLiteral("KAPAT"))->click();
        QVERIFY(!w->isVisible());
        QVERIFY(!f.dm.Tbl_Gider_Liste.isOpen());
        QVERIFY(!f.dm.Tbl_Gider_Turu.isOpen());
    }
    auto again = f.list();
    // The new list starts as the first did: nothing queried, the typed document number gone, no
    // grid rows.
    QVERIFY(!again->results().isOpen());
    QCOMPARE(again->searchFields()->rowText(QStringLiteral("vg_evrakno")), QString());
    QCOMPARE(again->grid()->model()->rowCount(), 0);
}

void TstExpenses::exportWritesTheList()
{
    Fixture f;
    // The temporary directory is removed with its files when the test ends.
    QTemporaryDir dir;
    auto w = f.list();
    w->Sorgula();
    // The name the save dialog is scripted to return, given without an extension.
    f.messages.fileNames = {dir.filePath(QStringLiteral("giderler"))};
    w->command(QStringLiteral("Excel'e Aktar >>"))->click();
    // The list writes to that name with ".xls" added, and the file is not empty.
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("giderler.xls"))).size() > 0);
    // The message names the written file with native separators.
    QCOMPARE(f.messages.texts(),
             QStringList{QStringLiteral("Excel dosyası kaydedildi: ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("giderler.xls")))});
}

QTEST_MAIN(TstExpenses)
#include "tst_expenses.moc"
