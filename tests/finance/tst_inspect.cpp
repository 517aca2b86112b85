// The reservation editor opened to inspect, as the finance lists open it for a user who may not
// change reservations: every field read-only, every command that writes refused when it runs,
// and nothing written.
#include "DataGrid.h"
#include "Frm_Rezervasyon.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "TestDb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using Access = TFrm_Rezervasyon::Access;

// Registers Access as a metatype so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TFrm_Rezervasyon::Access)

namespace {

// dm refers into c, and c is declared first, so the reference binds to an already-built company.
struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    ScriptedMessages messages;
    TFrm_DataModule_Rapor rapor;

    // A saved booking with a line of every page, a collection, an instalment and contract text.
    Fixture()
    {
        // A single hall is added to the catalogues, along with a menu priced at 100.
        // commitRetaining commits while keeping the transaction open for the data module's later
        // reads.
        testdb::addBookingCatalogues(dm.Database, dm.Transaction, {QStringLiteral("Kristal")});
        sql(QStringLiteral("insert into MENU_TANIM (ID, MENU, KISI_FIYAT) values (1, 'Akşam Menüsü', 100)"));
        dm.Transaction.commitRetaining();
        // Booking 7 is saved on 2027-06-12 from 18:00 to 23:00. The lines below attach to it a
        // menu line for 100 people at 100, a 500 collection, a 500 instalment, the notes and the
        // contract text.
        testdb::saveBooking(dm, 7, QDate(2027, 6, 12), 1, QTime(18, 0), QTime(23, 0));
        sql(QStringLiteral("insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT)"
                           " values (gen_id(GEN_REZERVASYON_MENU_ID, 1), 7, 1, 100, 100)"));
        sql(QStringLiteral("insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, TUTAR) values (gen_id(GEN_REZERVASYON_TAHSILAT_ID, 1), 7, '2027-01-05', 500)"));
        sql(QStringLiteral("insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, TUTAR) values (gen_id(GEN_TAKSIT_ID, 1), 7, '2027-02-05', 500)"));
        sql(QStringLiteral("update REZERVASYON set NOTLAR = 'Not', SOZLESME = 'Madde 1' where ID = 7"));
        dm.Transaction.commitRetaining();
    }

    // Runs one statement in the main transaction.
    void sql(const QString& text) { testdb::run(dm.Database, dm.Transaction, text); }

    // What the main transaction holds, its own pending writes included.
    QString state()
    {
        // Joins, in one string, reservation 7's approval, total and contract text with the row
        // counts of the menu-line, collection and instalment tables. A change to any of them makes
        // the string differ.
        return testdb::value(dm.Database, dm.Transaction,
                             QStringLiteral("select (select REZERVASYON_ONAY || '|' || TOPLAM_TUTAR || '|' || coalesce(SOZLESME, '')"
                                            " from REZERVASYON where ID = 7) || '|' ||"
                                            " (select count(*) from REZERVASYON_MENU) || '|' ||"
                                            " (select count(*) from REZERVASYON_TAHSILAT) || '|' ||"
                                            " (select count(*) from TAKSIT) from rdb$database"))
            .toString();
    }
    int directoryEntries()
    {
        // Counts TELEFON_REHBERI rows through the second transaction; a refused command must leave
        // this at 0.
        return testdb::value(dm.Database, dm.Transaction1, QStringLiteral("select count(*) from TELEFON_REHBERI")).toInt();
    }

    // The editor on reservation 7, as "Rezervasyon İncele" opens it.
    std::unique_ptr<TFrm_Rezervasyon> open(Access access)
    {
        // The data module is positioned on reservation 7 before the editor is built. When prepare
        // fails, as it does after another workstation's deletion, the editor is never shown and
        // nullptr is returned.
        dm.positionRezervasyon(7);
        auto w = std::make_unique<TFrm_Rezervasyon>(dm, rapor);
        w->setAccess(access);
        if (!w->prepare(RezMod::Prepared))
            return nullptr;
        w->show();
        return w;
    }
};

// A window a refused command must not open is closed at once and remembered.
QString closeAnyModal()
{
    // Returns empty when no modal window is open, or when the modal window is the editor itself.
    // Otherwise it closes that window and returns its objectName, so the failure message can name
    // it.
    QWidget* w = QApplication::activeModalWidget();
    if (!w || qobject_cast<TFrm_Rezervasyon*>(w))
        return {};
    const QString name = w->objectName();
    w->close();
    return name;
}

// The command of `caption`: the first button, or menu entry, that shows it.
void run(TFrm_Rezervasyon& w, const QString& caption)
{
    // A button matches on its visible text or on its accessible name. Actions are searched only
    // after all buttons, and the test fails when neither matches.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
        if (b->text() == caption || b->accessibleName() == caption) {
            b->click();
            return;
        }
    for (QAction* a : w.findChildren<QAction*>())
        if (a->text() == caption) {
            a->trigger();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no command %1").arg(caption)));
}

}  // namespace

class TstInspect : public QObject {
    Q_OBJECT
private slots:
    void everyFieldIsReadOnly();
    void writingCommandsRefuse_data();
    void writingCommandsRefuse();
    void vazgecStillCloses();
    void neverOpensOnNoRow_data();
    void neverOpensOnNoRow();
    void keystrokeAfterDeletionStartsNoRow_data();
    void keystrokeAfterDeletionStartsNoRow();
};

void TstInspect::everyFieldIsReadOnly()
{
    Fixture f;
    auto w = f.open(Access::Inspect);
    QVERIFY(w);
    QCOMPARE(w->access(), Access::Inspect);
    for (const QString& row : w->header()->rowNames())
        QVERIFY2(w->header()->isRowReadOnly(row), qPrintable(row));
    const QList<DataGrid*> lists = w->findChildren<DataGrid*>();
    // The comment's count of pages is the code's own; only a lower bound is checked, so extra
    // grids don't break it.
    QVERIFY(lists.size() >= 12);  // five pages of catalogue and lines, collections, instalments
    for (DataGrid* list : lists)
        QVERIFY2(list->isReadOnly(), qPrintable(list->objectName()));
    const QList<QPlainTextEdit*> texts = w->findChildren<QPlainTextEdit*>();
    QVERIFY(texts.size() >= 2);  // notes and the contract clauses
    for (QPlainTextEdit* text : texts) {
        QVERIFY(text->isReadOnly());
        // Typing into each read-only text must change nothing: not the notes box, and not the
        // NOTLAR field of the table.
        text->setFocus();
        QTest::keyClicks(text, QStringLiteral("x"));
    }
    QCOMPARE(w->notes()->toPlainText(), QStringLiteral("Not"));
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("NOTLAR")).toString(), QStringLiteral("Not"));
    // Once inspecting, the editor does not hand its fields back.
    w->setAccess(Access::Change);
    QCOMPARE(w->access(), Access::Inspect);
    // vg_ad_unvan is one header row, checked to show that setAccess(Change) did not reopen the
    // fields.
    QVERIFY(w->header()->isRowReadOnly(QStringLiteral("vg_ad_unvan")));
}

void TstInspect::writingCommandsRefuse_data()
{
    QTest::addColumn<Access>("access");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<bool>>("answers");  // for the questions a granted command asks
    // Fifteen commands are each run with Inspect access and must all be refused. The three rows
    // after them repeat three of those commands with Change access, where they must write.
    for (const char* command :
         {"&Kaydet", "Rezervasyon Onaylandı", "Rezervasyon Onay Bekliyor", "Rezervasyon İptal", "Rehbere Aktar >>",
          "<< Rehberden Aktar", "Ekle >>", "<< Çıkart", "Tahsilat Ekle", "Tahsilat Sil", "Taksit Oluştur", "Taksit Sil",
          "Şablondan Ekle", "Maddeleri Sil", "Salon"})
        QTest::newRow(command) << Access::Inspect << QString::fromUtf8(command) << QList<bool>{};
    // The same commands write for whoever may change.
    QTest::newRow("granted: Rezervasyon İptal") << Access::Change << QStringLiteral("Rezervasyon İptal") << QList<bool>{};
    // "Maddeleri Sil" asks a question before deleting; the scripted answer is yes.
    QTest::newRow("granted: Maddeleri Sil") << Access::Change << QStringLiteral("Maddeleri Sil") << QList<bool>{true};
    QTest::newRow("granted: Tahsilat Ekle") << Access::Change << QStringLiteral("Tahsilat Ekle") << QList<bool>{};
}

void TstInspect::writingCommandsRefuse()
{
    QFETCH(Access, access);
    QFETCH(QString, command);
    QFETCH(QList<bool>, answers);
    Fixture f;
    // The state is taken before the editor opens, so anything it writes while opening or running
    // the command shows up as a difference.
    const QString before = f.state();
    auto w = f.open(access);
    QVERIFY(w);
    f.messages.answers = answers;
    QString opened;
    // A zero-delay timer fires on the next event-loop pass. If the command opens a modal window,
    // the window's own loop runs that pass, so the window is closed and named instead of blocking.
    // Otherwise the timer fires during processEvents and returns empty.
    QTimer::singleShot(0, [&] { opened = closeAnyModal(); });
    run(*w, command);
    QCoreApplication::processEvents();
    if (access == Access::Inspect) {
        // A refusal is one information message, "Yetkiniz Yok !", captioned "Bilgi". No other
        // window opens, the state and directory are unchanged, and the editor stays visible.
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Yetkiniz Yok !")});
        QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Bilgi"));
        QCOMPARE(f.messages.shown[0].icon, MessageService::Icon::Information);
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QCOMPARE(f.state(), before);
        QCOMPARE(f.directoryEntries(), 0);
        QVERIFY(w->isVisible());  // still there to look at
    } else {
        // With Change access there is no refusal and the state must differ; on failure the
        // messages shown explain why.
        QVERIFY(!f.messages.texts().contains(QStringLiteral("Yetkiniz Yok !")));
        QVERIFY2(f.state() != before, qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    }
}

void TstInspect::vazgecStillCloses()
{
    Fixture f;
    auto w = f.open(Access::Inspect);
    QVERIFY(w);
    // The cancel command is not a writing command: in Inspect access it shows no message, marks
    // the editor decided and hides it.
    run(*w, QStringLiteral("&Vazgeç"));
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(w->isDecided());
    QVERIFY(!w->isVisible());
}

void TstInspect::neverOpensOnNoRow_data()
{
    QTest::addColumn<Access>("access");
    QTest::newRow("to change") << Access::Change;
    QTest::newRow("to inspect") << Access::Inspect;
}

// Reservation 7 was deleted by another workstation before the editor was opened on it.
void TstInspect::neverOpensOnNoRow()
{
    QFETCH(Access, access);
    Fixture f;
    {
        // The other workstation deletes and commits inside this block, and its objects are
        // destroyed before the editor is opened.
        testdb::Workstation other(f.dm.Database.database());
        testdb::run(other.dm.Database, other.dm.Transaction, QStringLiteral("delete from REZERVASYON where ID = 7"));
        other.dm.Transaction.commit();
    }
    // Opening fails with the not-found message alone, and the table is left with no row and not in
    // edit.
    QVERIFY(!f.open(access));
    QCOMPARE(f.messages.texts(), QStringList{"Rezervasyon bulunamadı. Başka bir kullanıcı tarafından silinmiş olabilir."});
    QCOMPARE(f.dm.Tbl_Rezervasyon.recordCount(), 0);
    QVERIFY(!f.dm.Tbl_Rezervasyon.isEditing());
}

void TstInspect::keystrokeAfterDeletionStartsNoRow_data()
{
    QTest::addColumn<QString>("typedInto");
    // Three places to type into: a header row's editor, the notes box reached through its
    // accessor, and the contract text found by object name.
    QTest::newRow("a header row") << "vg_ad_unvan";
    QTest::newRow("the notes") << "Notlar";
    QTest::newRow("the contract clauses") << "sozlesmeMaddeleri";
}

// Reservation 7 is deleted by another workstation while its editor is open; the editor reads it
// again (the time check), and the user goes on typing.
void TstInspect::keystrokeAfterDeletionStartsNoRow()
{
    QFETCH(QString, typedInto);
    Fixture f;
    auto w = f.open(Access::Change);
    QVERIFY(w);
    {
        testdb::Workstation other(f.dm.Database.database());
        testdb::run(other.dm.Database, other.dm.Transaction, QStringLiteral("delete from REZERVASYON where ID = 7"));
        other.dm.Transaction.commit();
    }
    // The time check is called directly rather than waiting for a timer.
    w->Saat_Kontrol();
    auto* name = qobject_cast<QLineEdit*>(w->header()->editor(QStringLiteral("vg_ad_unvan")));
    QWidget* box = name;
    if (typedInto == QLatin1String("Notlar"))
        box = w->notes();
    else if (typedInto != QLatin1String("vg_ad_unvan"))
        box = w->findChild<QPlainTextEdit*>(typedInto);
    QVERIFY(box);
    // Switches to the page holding the box, so the box is shown and can take focus.
    for (int page = 0; page < w->pages()->count(); ++page)
        if (w->pages()->widget(page)->isAncestorOf(box) || w->pages()->widget(page) == box)
            w->pages()->setCurrentIndex(page);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));  // leaving a text is a focus change
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("Yeni"));
    // A line edit commits on Return; the text boxes commit when focus moves to another editor.
    if (box == name)
        QTest::keyClick(name, Qt::Key_Return);
    else
        w->header()->editor(QStringLiteral("vg_adres"))->setFocus();  // leaving the text hands it over
    // The keystrokes must start no edit and recreate no row: the table stays empty, the not-found
    // message is shown, and the database still holds no reservation.
    QVERIFY(!f.dm.Tbl_Rezervasyon.isEditing());
    QCOMPARE(f.dm.Tbl_Rezervasyon.recordCount(), 0);
    QVERIFY(f.messages.texts().contains(QStringLiteral("Rezervasyon bulunamadı. Başka bir kullanıcı tarafından silinmiş olabilir.")));
    QCOMPARE(testdb::value(f.dm.Database, f.dm.Transaction, QStringLiteral("select count(*) from REZERVASYON")).toInt(), 0);
}

QTEST_MAIN(TstInspect)
#include "tst_inspect.moc"
