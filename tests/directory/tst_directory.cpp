// The directory list and entry editor driven as a user drives them, alone and opened from the
// reservation editor to pick a contact: typed searches, the picking mode's button, the transfer,
// the "Gsm No :" mask, "İptal", and a delete that must not commit the reservation's work.
#include "DataGrid.h"
#include "DirectoryFixture.h"
#include "Frm_Rehber.h"
#include "Frm_Rehber_Liste.h"
#include "Frm_Rezervasyon.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "Typing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

struct Fixture : directoryfixture::Fixture {
    // Records each message box the code under test shows. It also hands back queued answers, as
    // when deleteFromPickingListLeavesReservationPending queues a yes for the delete question.
    ScriptedMessages messages;
    // Report data module handed to every reservation editor this fixture builds.
    TFrm_DataModule_Rapor rapor;

    Fixture()
    {
        // Seeds the booking catalogues with a single entry before any reservation editor is
        // opened.
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
        // With the generator at 100, reservation ids generated during a test start above 100 and
        // cannot collide with seeded keys.
        run(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"));
        // commitRetaining makes the seed visible to committed() reads and keeps the transaction
        // open for the test's own work.
        dm.Transaction.commitRetaining();
    }

    // Opens a directory list owned by the caller and shows it. The default Normal mode is the one
    // the main window uses and has no transfer button. Picking mode has the "Rezervasyona Aktar"
    // button.
    std::unique_ptr<TFrm_Rehber_Liste> list(RehberMod mode = RehberMod::Normal)
    {
        auto w = std::make_unique<TFrm_Rehber_Liste>(mode, dm);
        w->show();
        return w;
    }

    // A new reservation in its editor, stored and pending in Transaction.
    std::unique_ptr<TFrm_Rezervasyon> reservation()
    {
        auto w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        // prepare can refuse to start an Add. The caller then gets nullptr, and the tests check it
        // with QVERIFY before use.
        if (!w->prepare(RezMod::Add))
            return nullptr;
        w->show();
        return w;
    }

    // count() only sees committed rows. pending() reads through Transaction1, so it also sees an
    // entry the editor has inserted but not committed. In cancelAfterNewOrCopyLeavesNothing it is
    // 5 while the editor is open and 4 after İptal.
    int count() { return committed(QStringLiteral("select count(*) from TELEFON_REHBERI")).toInt(); }
    int pending() { return testdb::value(dm.Database, dm.Transaction1, QStringLiteral("select count(*) from TELEFON_REHBERI")).toInt(); }
};

// Yields nullptr if the row has no editor or its editor is not a QLineEdit.
QLineEdit* line(PropertyGrid* grid, const char* row) { return qobject_cast<QLineEdit*>(grid->editor(QLatin1String(row))); }

// Types into a row as the user does; Enter leaves it.
void typeInto(PropertyGrid* grid, const char* row, const QString& text, bool enter = true)
{
    QLineEdit* box = line(grid, row);
    box->setFocus();
    // Selecting first makes the typed text replace the box's contents instead of adding to them.
    box->selectAll();
    typeText(box, text);
    // Without Enter the text stays in the box only, which stands in for a value still being typed.
    if (enter)
        QTest::keyClick(box, Qt::Key_Return);
}

void focusRow(TFrm_Rehber_Liste& w, int id)
{
    // The grid row is the entry's position in the result keys. For example, if the keys are {1, 2,
    // 3, 4} then entry 3 sits in row 2. QVERIFY returns early from this void helper when the id is
    // absent.
    const QList<int> keys = Fixture::keys(w.results());
    QVERIFY(keys.contains(id));
    w.grid()->setCurrentCell(int(keys.indexOf(id)), 0);
}

QPushButton* fromDirectoryButton(TFrm_Rezervasyon& r)
{
    // Looked up by object name; nullptr when the editor has no such button.
    return r.findChild<QPushButton*>(QStringLiteral("rehberdenAktar"));
}

QToolButton* nameButton(TFrm_Rezervasyon& r)
{
    // Only tool buttons inside the header are searched. The first whose accessible name matches is
    // returned, or nullptr if none matches.
    for (QToolButton* b : r.header()->findChildren<QToolButton*>())
        if (b->accessibleName() == QString::fromUtf8("Ad/Ünvan …"))
            return b;
    return nullptr;
}

}  // namespace

// Every slot builds its own Fixture, so no database state passes from one test to the next. Each
// *_data slot supplies the rows for the slot of the same name.
class TstDirectory : public QObject {
    Q_OBJECT
private slots:
    void layout();
    void typedSearch_data();
    void typedSearch();
    void turkishLetters_data();
    void turkishLetters();
    void pickingButtonOnlyFromTheReservationEditor_data();
    void pickingButtonOnlyFromTheReservationEditor();
    void transferBeforeQueryDoesNothing();
    void transferReplacesTypedNameAndEmptiesMissingFields();
    void deleteFromPickingListLeavesReservationPending();
    void gsmMaskStoresSeparators();
    void cancelAfterNewOrCopyLeavesNothing_data();
    void cancelAfterNewOrCopyLeavesNothing();
};

void TstDirectory::layout()
{
    Fixture f;
    auto w = f.list();
    QCOMPARE(w->objectName(), QStringLiteral("Frm_Rehber_Liste"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Telefon Rehberi"));
    QCOMPARE(w->heading()->text(), QStringLiteral("TELEFON REHBERİ"));
    for (const char* text : {"Sorgula", "Yeni", "Kopyala", "Düzenle", "Sil", "Excel'e Aktar >>", "KAPAT"})
        QVERIFY2(w->command(QString::fromUtf8(text)), text);
    QStringList labels;
    for (const QString& row : w->searchFields()->rowNames())
        labels << w->searchFields()->captionLabel(row)->text();
    // Search captions run Gelin before Damat, while the grid columns run Damat before Gelin.
    QCOMPARE(labels, (QStringList{"Adı/Ünvanı", "Gelin Adı", "Damat Adı"}));
    QStringList columns;
    for (int c : w->grid()->shownColumns())
        columns << w->grid()->model()->column(c).caption;
    QCOMPARE(columns, (QStringList{"Adı/Ünvanı", "Damat Adı", "Gelin Adı", "Telefon No", "Gsm No"}));
    QVERIFY(!w->grid()->isFilterRowVisible());
    QCOMPARE(line(w->searchFields(), "vg_gelinadi")->maxLength(), 200);
    // The list starts with no query run, so nothing is shown until Sorgula.
    QVERIFY(!w->results().isOpen());

    bool seen = false;
    // The lambda runs on the editor that Yeni opens and must close it with Vazgec. seen proves the
    // lambda was reached.
    whenOpened<TFrm_Rehber>([](TFrm_Rehber& e) {
        QCOMPARE(e.windowTitle(), QStringLiteral("Telefon Rehberi"));
        // With no close button, the editor can only be left through its own commands.
        QVERIFY(!(e.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(e.pages()->tabText(0), QStringLiteral("Genel Bilgiler"));
        QCOMPARE(e.pages()->tabText(1), QStringLiteral("Notlar"));
        // Focus starts on the name row.
        QCOMPARE(e.focusWidget(), e.form()->editor(QStringLiteral("vg_ad_unvani")));
        QStringList rows;
        for (const QString& row : e.form()->rowNames())
            rows << e.form()->captionLabel(row)->text();
        QCOMPARE(rows, (QStringList{"Adı/Ünvanı :", "Adres :", "Telefon No :", "Faks No :", "Gsm No :", "E-Posta :",
                                    "Gelin Adı :", "Damat Adı :", "Diğer İlgili :", "Diğer İlgili Telefon :"}));
        for (const char* text : {"Yeni", "İptal", "Kaydet"})
            QVERIFY2(e.command(QString::fromUtf8(text)), text);
        e.Vazgec();
    }, &seen);
    w->Yeni();
    QVERIFY(seen);
}

void TstDirectory::typedSearch_data()
{
    QTest::addColumn<QString>("adi");
    QTest::addColumn<QString>("gelin");
    QTest::addColumn<QString>("damat");
    QTest::addColumn<QList<int>>("found");
    // The search rule's own table covers the matching; this shows two typed boxes reaching it.
    QTest::newRow("two boxes match both") << "" << "ay" << "meh" << QList<int>{1};
}

void TstDirectory::typedSearch()
{
    QFETCH(QString, adi);
    QFETCH(QString, gelin);
    QFETCH(QString, damat);
    QFETCH(QList<int>, found);
    Fixture f;
    auto w = f.list();
    // Only non-empty boxes are typed, all without Enter, so Sorgula must read the boxes' current
    // text.
    for (auto [row, text] : {std::pair{"vg_adi", adi}, {"vg_gelinadi", gelin}, {"vg_damatadi", damat}})
        if (!text.isEmpty())
            typeInto(w->searchFields(), row, text, false);
    w->command(QStringLiteral("Sorgula"))->click();
    // Entry 1 has gelin "Ayşe" and damat "Mehmet", so it matches both boxes. Entry 2 matches "ay"
    // through "AYLİN", but its damat "Can" fails "meh". Entry 4 matches "meh" but has no gelin. So
    // the boxes combine and only 1 is found.
    QCOMPARE(f.keys(w->results()), found);
}

void TstDirectory::turkishLetters_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");  // by name
    // Entries 5 to 7 are added by turkishLetters itself, beside the fixture's four.
    const QList<int> yilmaz{2, 5};          // "Ahmet Yılmaz", "Yılmaz Ailesi"
    QTest::newRow("yilmaz") << "vg_adi" << "yilmaz" << yilmaz;
    QTest::newRow("YILMAZ") << "vg_adi" << "YILMAZ" << yilmaz;
    QTest::newRow("Yılmaz") << "vg_adi" << QString::fromUtf8("Yılmaz") << yilmaz;
    QTest::newRow("ısık finds Işık") << "vg_adi" << QString::fromUtf8("ısık") << QList<int>{6};
    QTest::newRow("ismail finds İsmail") << "vg_adi" << "ismail" << QList<int>{7};
    // Typed "c" must match "Ç", so the search folds Turkish letters to their plain ones.
    QTest::newRow("cel finds Çelik") << "vg_adi" << "cel" << QList<int>{7};
    QTest::newRow("Gül as stored") << "vg_gelinadi" << QString::fromUtf8("Gül") << QList<int>{5};
    QTest::newRow("gul") << "vg_gelinadi" << "gul" << QList<int>{5};
    QTest::newRow("Öztürk as stored") << "vg_damatadi" << QString::fromUtf8("Öztürk") << QList<int>{5};
    QTest::newRow("ozturk") << "vg_damatadi" << "ozturk" << QList<int>{5};
    // Entry 3's damat "O'Brien" must be found by a typed apostrophe without raising an error
    // message.
    QTest::newRow("apostrophe matches itself") << "vg_damatadi" << QString::fromUtf8("o'br") << QList<int>{3};
    // With % as "anything", only "Işık Organizasyon" has a k followed later by an n. For example,
    // "Zeynep Ak" and "Ceren Kaya" have no n after their k.
    QTest::newRow("% keeps its meaning") << "vg_adi" << "k%n" << QList<int>{6};
    // The _ stands for one letter, so "ı_ık" lines up with I, ş, ı and k in "Işık".
    QTest::newRow("_ keeps its meaning") << "vg_adi" << QString::fromUtf8("ı_ık") << QList<int>{6};
}

// Names as people write them: typed with or without the Turkish letters, in any case.
void TstDirectory::turkishLetters()
{
    QFETCH(QString, row);
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);
    Fixture f;
    f.entry(5, "Yılmaz Ailesi", QString::fromUtf8("Gül"), QString::fromUtf8("Öztürk"));
    f.entry(6, "Işık Organizasyon", {}, {});
    f.entry(7, "İsmail Çelik", {}, {});
    // Commits the three added entries as the fixture committed its own.
    f.dm.Transaction.commitRetaining();
    auto w = f.list();
    // Row names are plain ASCII, so Latin-1 gives the const char* that typeInto takes.
    typeInto(w->searchFields(), row.toLatin1().constData(), typed, false);
    w->command(QStringLiteral("Sorgula"))->click();
    QCOMPARE(f.keys(w->results()), found);
    // No message may be shown, which covers the apostrophe and wildcard rows as well.
    QVERIFY(f.messages.shown.isEmpty());
}

void TstDirectory::pickingButtonOnlyFromTheReservationEditor_data()
{
    QTest::addColumn<bool>("throughNameButton");
    QTest::newRow("<< Rehberden Aktar") << false;
    QTest::newRow("the Ad/Ünvan row's button") << true;
}

void TstDirectory::pickingButtonOnlyFromTheReservationEditor()
{
    QFETCH(bool, throughNameButton);
    Fixture f;
    {
        auto w = f.list();  // as the main window opens it
        QVERIFY(!w->transferButton());
        // The plain list is closed before the reservation is opened.
        w->Kapat();
    }
    auto r = f.reservation();
    QVERIFY(r);
    bool seen = false;
    // The list opened from the reservation editor must be in picking mode, whichever of the two
    // buttons opened it.
    whenOpened<TFrm_Rehber_Liste>([](TFrm_Rehber_Liste& l) {
        QVERIFY(l.transferButton());
        QVERIFY(l.transferButton()->isVisible());
        QCOMPARE(l.transferButton()->text(), QStringLiteral("Rezervasyona Aktar"));
        l.Kapat();
    }, &seen);
    if (throughNameButton) {
        QVERIFY(nameButton(*r));
        nameButton(*r)->click();
    } else {
        fromDirectoryButton(*r)->click();
    }
    QVERIFY(seen);
    auto again = f.list();  // the main window's next "Fihrist"
    // A list opened afterwards is back in Normal mode, so picking mode is not left behind.
    QVERIFY(!again->transferButton());
    r->Vazgec();
}

void TstDirectory::transferBeforeQueryDoesNothing()
{
    Fixture f;
    auto r = f.reservation();
    auto w = f.list(RehberMod::Picking);
    QVERIFY(w->transferButton());
    // With no query run there is no current entry. The click must do nothing: the window stays
    // open, no message appears, and the name stays null.
    w->transferButton()->click();
    QVERIFY(w->isVisible());
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(f.dm.Tbl_Rezervasyon.field(QStringLiteral("AD_UNVAN")).isNull());
    w->Kapat();
    r->Vazgec();
}

void TstDirectory::transferReplacesTypedNameAndEmptiesMissingFields()
{
    Fixture f;
    auto r = f.reservation();
    // Enter stores the address in the pending reservation record, as the next line checks.
    typeInto(r->header(), "vg_eposta", QStringLiteral("eski@ornek.com"));
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("E_POSTA")).toString(), QStringLiteral("eski@ornek.com"));
    // A name still being typed when the row's button is clicked.
    typeInto(r->header(), "vg_ad_unvan", QString::fromUtf8("Yazılan Ad"), false);
    bool seen = false;
    // Captures f by reference to read the result keys inside the list.
    whenOpened<TFrm_Rehber_Liste>([&](TFrm_Rehber_Liste& l) {
        typeInto(l.searchFields(), "vg_adi", QStringLiteral("ahmet"), false);
        l.command(QStringLiteral("Sorgula"))->click();
        QCOMPARE(f.keys(l.results()), QList<int>{2});
        l.transferButton()->click();
        // A successful transfer closes the picking list by itself.
        QVERIFY(!l.isVisible());  // closed after the transfer
    }, &seen);
    nameButton(*r)->click();
    QVERIFY(seen);
    QCOMPARE(f.messages.texts(), QStringList{"Bilgiler Rezervasyona Aktarıldı ."});
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Information);
    Dataset& rez = f.dm.Tbl_Rezervasyon;
    QCOMPARE(rez.field(QStringLiteral("AD_UNVAN")).toString(), QString::fromUtf8("Ahmet Yılmaz"));
    // Entry 2 has no e-mail, so the transfer empties the field rather than keeping the typed
    // address.
    QVERIFY(rez.field(QStringLiteral("E_POSTA")).isNull());  // the entry has none
    QCOMPARE(rez.field(QStringLiteral("GELIN_ISIM")).toString(), QString::fromUtf8("AYLİN"));
    QCOMPARE(r->header()->rowText(QStringLiteral("vg_ad_unvan")), QString::fromUtf8("Ahmet Yılmaz"));
    QCOMPARE(r->header()->rowText(QStringLiteral("vg_eposta")), QString());
    // The typed name does not come back when the row is left.
    r->header()->editor(QStringLiteral("vg_adres"))->setFocus();
    QCOMPARE(rez.field(QStringLiteral("AD_UNVAN")).toString(), QString::fromUtf8("Ahmet Yılmaz"));
    // The transfer only fills the record; committing is left to the reservation editor.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);  // the editor decides
    r->Vazgec();
    // After Vazgec even the editor's own transaction sees no reservation.
    QCOMPARE(testdb::value(f.dm.Database, f.dm.Transaction, QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
}

void TstDirectory::deleteFromPickingListLeavesReservationPending()
{
    Fixture f;
    auto r = f.reservation();
    typeInto(r->header(), "vg_ad_unvan", QStringLiteral("Bekleyen Rezervasyon"));
    // Answers yes to the delete confirmation.
    f.messages.answers = {true};
    whenOpened<TFrm_Rehber_Liste>([&](TFrm_Rehber_Liste& l) {
        l.Sorgula();
        focusRow(l, 3);
        l.command(QStringLiteral("Sil"))->click();
        QVERIFY(!f.keys(l.results()).contains(3));
        l.Kapat();
    });
    fromDirectoryButton(*r)->click();
    QCOMPARE(f.messages.texts(), QStringList{"Seçili kaydı silmek istiyor musunuz ?"});
    // Entry 3's delete is committed, leaving three of the fixture's four entries.
    QCOMPARE(f.count(), 3);  // the delete is committed
    // The pending reservation must survive that commit unsaved and unchanged.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);  // the reservation is not
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("AD_UNVAN")).toString(), QStringLiteral("Bekleyen Rezervasyon"));
    r->Vazgec();
    QCOMPARE(testdb::value(f.dm.Database, f.dm.Transaction, QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
    // Vazgec on the reservation does not bring the deleted entry back.
    QCOMPARE(f.count(), 3);
}

void TstDirectory::gsmMaskStoresSeparators()
{
    Fixture f;
    auto w = f.list();
    whenOpened<TFrm_Rehber>([&](TFrm_Rehber& e) {
        typeInto(e.form(), "vg_ad_unvani", QStringLiteral("Yeni Kisi"));
        typeInto(e.form(), "vg_gsm", QStringLiteral("5551234567"));
        // Ten typed digits are stored with the mask's brackets and dash, not as bare digits.
        QCOMPARE(e.record().field(QStringLiteral("GSM")).toString(), QStringLiteral("(555)123-4567"));
        QLineEdit* gsm = line(e.form(), "vg_gsm");
        gsm->setFocus();
        QTest::keyClick(gsm, Qt::Key_Delete);
        // Emptying the masked box stores null, not a bare mask of separators.
        QVERIFY(e.record().field(QStringLiteral("GSM")).isNull());
        typeInto(e.form(), "vg_gsm", QStringLiteral("5321112233"));
        e.command(QStringLiteral("Kaydet"))->click();
    });
    w->Yeni();
    // Kaydet commits the masked value, separators included.
    QCOMPARE(f.committed(QStringLiteral("select GSM from TELEFON_REHBERI where AD_UNVANI = 'Yeni Kisi'")).toString(),
             QStringLiteral("(532)111-2233"));
}

void TstDirectory::cancelAfterNewOrCopyLeavesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Yeni") << "Yeni";
    // Editing entry 4 and cancelling comes first, so the copy must not take its data from that
    // earlier editor.
    QTest::newRow("Kopyala after Düzenle of another row") << "Kopyala";
}

void TstDirectory::cancelAfterNewOrCopyLeavesNothing()
{
    QFETCH(QString, command);
    Fixture f;
    auto w = f.list();
    w->Sorgula();
    if (command == QLatin1String("Kopyala")) {
        focusRow(*w, 4);
        whenOpened<TFrm_Rehber>([](TFrm_Rehber& e) { e.command(QStringLiteral("İptal"))->click(); });
        w->Duzenle();
    }
    focusRow(*w, 1);
    bool seen = false;
    whenOpened<TFrm_Rehber>([&](TFrm_Rehber& e) {
        // New and Copy have already inserted a pending row, making five before the editor shows.
        // That row is visible only through Transaction1.
        QCOMPARE(f.pending(), 5);
        if (command == QLatin1String("Kopyala"))  // the focused row's entry, not the one edited before
            QCOMPARE(e.form()->rowText(QStringLiteral("vg_ad_unvani")), QStringLiteral("Zeynep Ak"));
        typeInto(e.form(), "vg_telefon", QStringLiteral("0000"));
        // İptal must discard the typed phone and the inserted row.
        e.command(QStringLiteral("İptal"))->click();
    }, &seen);
    w->command(command)->click();
    QVERIFY(seen);
    QCOMPARE(f.pending(), 4);
    QCOMPARE(f.count(), 4);
    // Cancelling also closes the entry dataset.
    QVERIFY(!f.dm.Tbl_Rehber.isOpen());
}

// Builds the application and runs the slots in declaration order.
QTEST_MAIN(TstDirectory)
#include "tst_directory.moc"
