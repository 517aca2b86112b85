// Contract clauses of a reservation, the contract templates and the reservation's documents,
// driven through the editor's page, the template window and the printed PDF.
#include "DataGrid.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Firma_Tanimlari.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Sozlesme.h"
#include "PropertyGrid.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "ScriptedMessages.h"
#include "TestDb.h"
#include "Typing.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// The two clause lines the fixture stores in reservation 1's SOZLESME and commits; the tests
// compare the committed column against it to tell whether an editor decision wrote anything.
const QString kOldClauses = QStringLiteral("Madde 1: Salon 19:00 da teslim edilir.\nMadde 2: Kapora iade edilmez.");
// The text of template ID 2 ("Düğün Şablonu"); the transfer, window and close tests append a typed
// clause to it and expect exactly that concatenation back.
const QString kWeddingTemplate = QStringLiteral("Şablon madde A\nŞablon madde B");

// A window takes the keyboard, as when the user works in it. (A dialog counts as active for
// QWindow while its opener still is, so wait for the widget level.)
bool activate(QWidget* w)
{
    // activateWindow only requests focus, so qWaitFor polls until the widget is the application's
    // active window; after its default timeout it returns false, which callers turn into a null
    // window or a skipped drive.
    w->activateWindow();
    return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
}

// Runs pdftotext on the file and writes the result to standard output ("-"), waiting up to 60 s;
// if the tool is absent or fails, the result is empty, so the callers' contains() checks fail
// rather than crash.
QString pdfText(const QString& pdf)
{
    QProcess p;
    // -layout keeps text that sits on one printed line together, so a label and its amount stay on
    // the same line of the result.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pictures a PDF holds, as pdfimages lists them (a picture's transparency mask not counted).
int pdfImages(const QString& pdf)
{
    // pdfimages -list prints two header lines, then one row per object with its type in the third
    // column.
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    int images = 0;
    // simplified() folds the column padding into single spaces, so section 2 is the type column;
    // for a row "   1     0 image  240  120 ..." it yields "image", while header rows and "smask"
    // rows never match.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image"))
            ++images;
    return images;
}

// Reads a default template from the source tree (NIVORA_SOURCE_DIR is pasted into the literal at
// compile time), not from the program folder the fixture copies; it gives an empty string when the
// file cannot be opened.
QString sourceTemplate(const QString& file)
{
    QFile f(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor/") + file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A button matches on its shown text or its accessibleName; zero or several matches give null, so
// an ambiguous caption fails the caller's check instead of clicking an arbitrary button.
QPushButton* commandButton(QWidget* window, const QString& caption)
{
    QList<QPushButton*> found;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == caption || b->accessibleName() == caption)
            found << b;
    return found.size() == 1 ? found.first() : nullptr;
}

// QVERIFY2 inside this void helper records the failure with the caption as message and returns
// from the helper only; the calling test goes on to its next check.
void click(QWidget* window, const QString& caption)
{
    QPushButton* b = commandButton(window, caption);
    QVERIFY2(b && b->isVisible(), qPrintable(caption));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Puts the caret into a text as a mouse click does and types at its end.
void typeInto(QPlainTextEdit* text, const QString& typed)
{
    // The click at (4, 4) gives the viewport focus as a user would, and Ctrl+End moves the caret
    // to the document's end, so the typed text is always appended.
    QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
    // Line breaks are sent as Return presses; "\nŞablon madde C" splits into "" and "Şablon madde
    // C", so the loop types nothing, then presses Return and types the clause.
    const QStringList lines = typed.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(text, Qt::Key_Return);
        typeText(text, lines.at(i));
    }
}

// Clicks the name cell of a template row, which opens its editor.
QLineEdit* templateNameCell(TFrm_Sozlesme& w, int sourceRow)
{
    // The grid's view shows rows through a proxy, so the dataset row is mapped to its shown
    // position before clicking; the window lists the templates in another order than the table
    // holds them.
    DataGrid* grid = w.list();
    const int column = grid->columnOf(QStringLiteral("SABLON_ADI"));
    QTableView* view = grid->viewOf(column);
    const QModelIndex at = grid->proxy()->mapFromSource(grid->model()->index(sourceRow, column));
    // Clicking the cell's centre moves the dataset cursor to that row; edit() opens the editor
    // when the click alone did not. A row of -1 gives an invalid index, and the result is then
    // null.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    if (!view->indexWidget(at))
        view->edit(at);
    return qobject_cast<QLineEdit*>(view->indexWidget(at));
}

// Scans the dataset in its record order and returns the first row whose SABLON_ADI equals the
// name, or -1 when none does.
int rowNamed(Dataset& ds, const QString& name)
{
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.value(r, ds.fieldIndex(QStringLiteral("SABLON_ADI"))).toString() == name)
            return r;
    return -1;
}

// Runs `drive` on the modal window of type W that the next command opens; the window is closed
// afterwards if `drive` left it open, so a failed check never leaves the test waiting.
template <class W>
void whenOpened(bool& seen, std::function<void(W*)> drive)
{
    // A zero-delay timer fires once the event loop runs again, which is inside the modal window's
    // own loop that the following click starts; `seen` is captured by reference, so it must
    // outlive that click.
    QTimer::singleShot(0, [&seen, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        // A modal window of another type is not driven and `seen` stays false, so the caller's
        // QVERIFY(seen) reports it.
        if (auto* w = qobject_cast<W*>(modal)) {
            seen = true;
            if (activate(w))
                drive(w);
        }
        // Any modal window still shown is closed, whatever its type, which ends its loop so the
        // caller's click returns.
        if (modal && modal->isVisible())
            modal->close();
    });
}

// A company (registered in the registry as the signed-in one) with one well-filled, saved
// reservation and two contract templates.
struct Fixture {
    // A temporary folder used as the program folder through NIVORA_KLASOR; it holds the copied
    // templates and the printed PDFs and is deleted with the fixture.
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor rapor;
    ScriptedMessages messages;
    TFrm_DataModule& dm = c.dm;

    Fixture()
    {
        // The variable is set before any window exists, and every file of the source Rapor folder
        // is copied, so each test starts from the shipped templates and may delete them freely.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        QDir().mkpath(program.filePath(QStringLiteral("Rapor")));
        for (const QString& f : QDir(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor/") + f, program.filePath(QStringLiteral("Rapor/") + f));

        // The registry database receives one firm row, ID 1, whose title is what the documents
        // print; commitRetaining keeps the transaction usable, and Tbl_Firmalar is opened only
        // after it so it reads the row.
        registry.setLogin(testdb::login());
        registry.IBDatabase.setDatabase(registryFolder.registry());
        registry.IBDatabase.open();
        db::Statement firm(registry.IBDatabase, registry.IBTransaction);
        firm.prepare(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1) values (1, 'DEMO',"
                                    " 'Kristal Düğün Salonları Ltd. Şti.', 'Bağdat Cad. No:5 Kadıköy')"));
        firm.execute();
        registry.IBTransaction.commitRetaining();
        registry.Tbl_Firmalar.open();

        // One row with ID 1 in each definition table and reservation 1 pointing at them. Its lines
        // total 250×950 = 237,500, 250×120 = 30,000, 6,000, 25×350 = 8,750 and 9,000; with
        // SALON_TUTAR 45,000 that makes 336,250.
        const char* script[] = {
            "insert into SALON_TANIM (ID, SALON) values (1, 'Kristal Salon')",
            "insert into ZAMAN_TANIM (ID, ZAMAN) values (1, 'Akşam')",
            "insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')",
            "insert into MENU_TANIM (ID, MENU) values (1, 'Klasik Menü')",
            "insert into SERVIS_HIZMET_TANIM (ID, SERVIS_HIZMET) values (1, 'Garson Hizmeti')",
            "insert into EKIPMAN_TANIM (ID, EKIPMAN) values (1, 'Ses Sistemi')",
            "insert into OZEL_SUSLEME_TANIM (ID, SUSLEME) values (1, 'Masa Süslemesi')",
            "insert into OZEL_ISTEK_TANIM (ID, OZEL_ISTEK) values (1, 'Havai Fişek')",
            "insert into REZERVASYON (ID, REZERVASYON_NO, SOZLESME_NO, REZERVASYON_TARIHI, ZAMAN_ID, SALON_ID, BANKET_ID,"
            " BASLAMA_SAATI, BITIS_SAATI, AD_UNVAN, TELEFON, TOPLAM_KISI, SALON_TUTAR, REZERVASYON_ONAY, NIKAH_DURUM)"
            " values (1, '000042', '000017', '2027-06-12', 1, 1, 1, '19:00', '23:30', 'Yılmaz Ailesi', '(532) 111 22 33',"
            " 250, 45000, 1, 2)",
            "insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT) values (1, 1, 1, 250, 950)",
            "insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT) values (1, 1, 1, 250, 120)",
            "insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, EKIPMAN_ID, MIKTAR, TUTAR) values (1, 1, 1, 1, 6000)",
            "insert into REZERVASYON_SUSLEME (ID, REZERVASYON_ID, SUSLEME_ID, MIKTAR, BIRIM_FIYAT) values (1, 1, 1, 25, 350)",
            "insert into REZERVASYON_OZEL_ISTEK (ID, REZERVASYON_ID, OZEL_ISTEK_ID, MIKTAR, TUTAR) values (1, 1, 1, 1, 9000)",
            "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, ACIKLAMA, EVRAK_TIPI, TUTAR)"
            " values (1, 1, '2026-12-01', 'PEŞİNAT', 'NAKİT', 50000)",
            "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) values (1, 1, '2027-02-01', '1. Taksit', 'SENET', 71375)",
            "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) values (2, 1, '2027-04-01', '2. Taksit', 'SENET', 71375)",
            // The newer template first in the table: the window still lists the older one first.
            "insert into SOZLESME_SABLON (ID, SABLON_ADI) values (2, 'Düğün Şablonu')",
            "insert into SOZLESME_SABLON (ID, SABLON_ADI, SABLON) values (1, 'Toplantı Şablonu', 'Toplantı maddesi')",
            "set generator GEN_REZERVASYON_ID to 100",
            "set generator GEN_SOZLESME_SABLON_ID to 10",
        };
        // Every statement runs in the editor's main transaction, so none of it is visible
        // elsewhere until the commit below.
        for (const char* sql : script)
            run(QString::fromUtf8(sql));
        // The clause texts go in through bound parameters, so their line breaks and Turkish
        // characters need no quoting inside the SQL.
        run(QStringLiteral("update REZERVASYON set SOZLESME = :s where ID = 1"), {{"s", kOldClauses}});
        run(QStringLiteral("update SOZLESME_SABLON set SABLON = :s where ID = 2"), {{"s", kWeddingTemplate}});
        // commitRetaining publishes the data to TR_SORGU readers while keeping Transaction open,
        // the one the editor then works in; this split is what committed() and pending() compare.
        dm.Transaction.commitRetaining();
    }

    // Runs a statement in the main transaction; its effect stays pending until that transaction
    // commits.
    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(dm.Database, dm.Transaction, sql, params); }

    // What other workstations see.
    QVariant committed(const QString& sql) { return testdb::value(dm.Database, dm.TR_SORGU, sql); }

    // What the editor's open transaction has stored so far.
    QVariant pending(const QString& sql) { return testdb::value(dm.Database, dm.Transaction, sql); }

    // Reads through TR_SORGU, ordered by ID, one "name: text" string per template; a NULL SABLON
    // gives an empty text after the colon.
    QStringList committedTemplates()
    {
        QStringList out;
        db::Statement s(dm.Database, dm.TR_SORGU);
        s.prepare(QStringLiteral("select SABLON_ADI, SABLON from SOZLESME_SABLON order by ID"));
        s.open();
        while (s.fetch())
            out << s.value(0).toString() + QStringLiteral(": ") + s.value(1).toString();
        return out;
    }

    // The editor as the main window opens it, shown and active, on the page "Sözleşme Yazdır".
    // Prepared: on the saved reservation 1, as the finance lists hand it over.
    std::unique_ptr<TFrm_Rezervasyon> editor(RezMod mode = RezMod::Prepared)
    {
        // Reservation 1 is made the current row before the window is built and prepared.
        if (mode == RezMod::Prepared)
            dm.positionRezervasyon(1);
        auto w = std::make_unique<TFrm_Rezervasyon>(dm, rapor, &registry.Tbl_Firmalar);
        // A failed prepare or activation yields null, which each test rejects with QVERIFY(w); the
        // last page is the contract page whose title pageAndWindowLayout checks.
        if (!w->prepare(mode))
            return nullptr;
        w->pages()->setCurrentIndex(w->pages()->count() - 1);
        w->show();
        if (!activate(w.get()))
            return nullptr;
        return w;
    }

    // The template window on its own, shown and active.
    std::unique_ptr<TFrm_Sozlesme> templates()
    {
        // The template window is built on the same data module, so it works on the same
        // Tbl_Sozlesme_Sablon dataset that the editor and the tests read.
        auto w = std::make_unique<TFrm_Sozlesme>(dm);
        w->show();
        if (!activate(w.get()))
            return nullptr;
        return w;
    }

    // The document a command previews, as its PDF export reads.
    QString printed(QWidget* editor, const QString& command) { return pdfText(printedPdf(editor, command)); }

    // The PDF the preview of a command exports; empty when no preview opened.
    QString printedPdf(QWidget* editor, const QString& command)
    {
        // Each call writes a new numbered file, belge-1.pdf, belge-2.pdf and so on, so several
        // prints in one test never overwrite each other.
        const QString pdf = program.filePath(QStringLiteral("belge-%1.pdf").arg(++prints));
        bool seen = false;
        // The preview exports the PDF while it is open, then whenOpened closes it; when no preview
        // opens, the empty string returned makes pdfText read nothing.
        whenOpened<ReportPreview>(seen, [&](ReportPreview* p) { p->exportTo(ReportPreview::Format::Pdf, pdf); });
        click(editor, command);
        return seen ? pdf : QString();
    }

    // The company's logo chosen, or removed (an empty `picture`), in "Şirketim" as the user does.
    void setLogo(const QString& picture)
    {
        // The window works on the registry module, whose Tbl_Firmalar the editor also holds; page
        // 1 carries the logo commands.
        TFrm_Firma_Tanimlari w(registry);
        w.show();
        w.pages()->setCurrentIndex(1);
        const QString command = picture.isEmpty() ? QStringLiteral("Logoyu Kaldır") : QStringLiteral("Logo Seç...");
        // The file name is queued in the scripted answers before the click, since "Logo Seç..."
        // asks for a file name while the click runs.
        if (!picture.isEmpty())
            messages.fileNames << picture;
        click(&w, command);
        w.Kapat();
    }

    // Counts the PDFs printed so far; printedPdf uses it to number the file names.
    int prints = 0;
};

// Looks the clause text up by object name; null when the editor has no such child, which the tests
// then dereference.
QPlainTextEdit* clauseText(TFrm_Rezervasyon& w)
{
    return w.findChild<QPlainTextEdit*>(QStringLiteral("sozlesmeMaddeleri"));
}

}  // namespace

class TstContract : public QObject {
    Q_OBJECT
private slots:
    void pageAndWindowLayout();
    void transferThenEditorDecides_data();
    void transferThenEditorDecides();
    void clearClauses_data();
    void clearClauses();
    void deleteTemplate_data();
    void deleteTemplate();
    void templateWindowDecides_data();
    void templateWindowDecides();
    void templateKapatAsksForUnsavedWork_data();
    void templateKapatAsksForUnsavedWork();
    void documentShowsUnsavedValues();
    void secondContractForm();
    void documentCommands_data();
    void documentCommands();
    void missingTemplateFallsBackToDefault_data();
    void missingTemplateFallsBackToDefault();
    void designerSavesTheDefaultToRapor();
    void companyLogoOnDocuments_data();
    void companyLogoOnDocuments();
};

// Checks the contract page's single label, the clause text's scroll and wrap settings, and that
// its six commands are created in this order, while the four document commands live outside the
// page.
void TstContract::pageAndWindowLayout()
{
    Fixture f;
    auto w = f.editor();
    QVERIFY(w);
    QWidget* page = w->pages()->currentWidget();
    QCOMPARE(w->pages()->tabText(w->pages()->currentIndex()), QStringLiteral("Sözleşme Yazdır"));
    QStringList labels;
    for (QLabel* l : page->findChildren<QLabel*>())
        labels << l->text();
    // An exact list, so any further label on the page fails this check.
    QCOMPARE(labels, QStringList{"SÖZLEŞME MADDELERİ :"});
    QPlainTextEdit* text = clauseText(*w);
    QVERIFY(text && page->isAncestorOf(text));
    QCOMPARE(text->toPlainText(), kOldClauses);
    QCOMPARE(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(text->lineWrapMode(), QPlainTextEdit::NoWrap);
    QStringList commands;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        commands << b->accessibleName();
    QCOMPARE(commands, (QStringList{"Şablondan Ekle", "Maddeleri Sil", "Sözleşme-1 Yazdır", "Sözleşme-1 Çıktı Tasarla",
                                    "Sözleşme-2 Yazdır", "Sözleşme-2 Çıktı Tasarla"}));
    for (const char* bar : {"Memorandum Yazdır", "Memorandum Çıktı Tasarla", "Cari Ekstre Yazdır", "Cari Ekstre Çıktı Tasarla"}) {
        QPushButton* b = commandButton(w.get(), QString::fromUtf8(bar));
        QVERIFY2(b && !page->isAncestorOf(b) && b->isVisible(), bar);
    }

    // The handler is armed before the click, because the click does not return until the modal
    // template window has closed.
    bool seen = false;
    whenOpened<TFrm_Sozlesme>(seen, [&](TFrm_Sozlesme* t) {
        QCOMPARE(t->windowTitle(), QStringLiteral("Sözleşme Maddeleri (Şablon)"));
        QCOMPARE(t->objectName(), QStringLiteral("Frm_Sozlesme"));
        // The template window has no title-bar close button and its minimum and maximum sizes are
        // equal, so it cannot be resized.
        QVERIFY(!(t->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(t->minimumSize(), t->maximumSize());
        QStringList buttons;
        for (QPushButton* b : t->findChildren<QPushButton*>())
            buttons << b->text();
        buttons.sort();
        // Button texts are sorted before comparing, so only their set is checked, not their order
        // in the window.
        QCOMPARE(buttons, (QStringList{"&Kaydet", "&Vazgeç", "<< Sözleşmeye Aktar", "Ka&pat", "Şablon &Ekle", "Şablon &Sil"}));
        DataGrid* grid = t->list();
        QCOMPARE(grid->shownColumns().size(), 1);
        QCOMPARE(grid->model()->headerData(grid->shownColumns().first(), Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Sözleşme Şablon Adı"));
        QAbstractItemModel* shown = grid->proxy();
        const int name = grid->columnOf(QStringLiteral("SABLON_ADI"));
        // Row 0 is the older template, ID 1, although ID 2 was inserted first, so the shown order
        // is not the insertion order.
        QCOMPARE(shown->index(0, name).data().toString(), QStringLiteral("Toplantı Şablonu"));
        QCOMPARE(shown->index(1, name).data().toString(), QStringLiteral("Düğün Şablonu"));
        // The text beside the list is the template under the cursor.
        templateNameCell(*t, rowNamed(f.dm.Tbl_Sozlesme_Sablon, QStringLiteral("Düğün Şablonu")));
        QCOMPARE(t->clauses()->toPlainText(), kWeddingTemplate);
        templateNameCell(*t, rowNamed(f.dm.Tbl_Sozlesme_Sablon, QStringLiteral("Toplantı Şablonu")));
        QCOMPARE(t->clauses()->toPlainText(), QStringLiteral("Toplantı maddesi"));
        // Nothing was changed, so Vazgeç closes without any message, as the empty message list
        // checked below confirms.
        click(t, QStringLiteral("&Vazgeç"));
    });
    click(w.get(), QStringLiteral("Şablondan Ekle"));
    QVERIFY(seen);
    QVERIFY(f.messages.shown.isEmpty());
}

void TstContract::transferThenEditorDecides_data()
{
    // `decision` is the editor button clicked after the transfer; `clausesKept` tells whether
    // reservation 1 must keep kOldClauses in the database.
    QTest::addColumn<QString>("decision");
    QTest::addColumn<bool>("clausesKept");
    QTest::newRow("editor saves") << "&Kaydet" << false;
    QTest::newRow("editor cancels") << "&Vazgeç" << true;
}

void TstContract::transferThenEditorDecides()
{
    QFETCH(QString, decision);
    QFETCH(bool, clausesKept);
    Fixture f;
    auto w = f.editor();
    QVERIFY(w);
    // The expected text after the transfer: the wedding template plus the clause typed into it in
    // the window.
    const QString edited = kWeddingTemplate + QStringLiteral("\nŞablon madde C");

    bool seen = false;
    whenOpened<TFrm_Sozlesme>(seen, [&](TFrm_Sozlesme* t) {
        // The user renames the wedding template, adds a clause to it and copies it over.
        QLineEdit* name = templateNameCell(*t, rowNamed(f.dm.Tbl_Sozlesme_Sablon, QStringLiteral("Düğün Şablonu")));
        QVERIFY(name);
        name->selectAll();
        typeText(name, QStringLiteral("Düğün Şablonu 2027"));
        // Return ends the cell edit, so the new name reaches the dataset before the clause is
        // typed.
        QTest::keyClick(name, Qt::Key_Return);
        typeInto(t->clauses(), QStringLiteral("\nŞablon madde C"));
        click(t, QStringLiteral("<< Sözleşmeye Aktar"));
    });
    click(w.get(), QStringLiteral("Şablondan Ekle"));
    QVERIFY(seen);

    // The old clauses are replaced, not extended; stored in the editor's transaction only.
    Dataset& r = f.dm.Tbl_Rezervasyon;
    // The dataset field, the clause text and the editor's transaction hold the new clauses, while
    // the committed row still has the old ones.
    QCOMPARE(r.field(QStringLiteral("SOZLESME")).toString(), edited);
    QCOMPARE(clauseText(*w)->toPlainText(), edited);
    QCOMPARE(f.pending(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), edited);
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), kOldClauses);
    // The template edit is saved for good by the transfer.
    const QStringList savedTemplates{"Toplantı Şablonu: Toplantı maddesi", "Düğün Şablonu 2027: " + edited};
    QCOMPARE(f.committedTemplates(), savedTemplates);

    // Giving up the transferred clauses is asked first.
    if (clausesKept)
        f.messages.answers << true;
    click(w.get(), decision);
    // Both decisions close the editor; the committed clauses then show which one wrote.
    QVERIFY(!w->isVisible());
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(),
             clausesKept ? kOldClauses : edited);
    // The template rename and clause were committed by the transfer, so they stay the same
    // whichever decision the editor makes.
    QCOMPARE(f.committedTemplates(), savedTemplates);
    QCOMPARE(f.messages.texts(),
             clausesKept ? QStringList{"Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"} : QStringList());
}

void TstContract::clearClauses_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TstContract::clearClauses()
{
    QFETCH(bool, yes);
    Fixture f;
    auto w = f.editor();
    QVERIFY(w);
    // The answer is queued before the click, since the question is asked while the click runs.
    f.messages.answers << yes;
    click(w.get(), QStringLiteral("Maddeleri Sil"));
    QCOMPARE(f.messages.shown.size(), 1);
    const ScriptedMessages::Shown asked = f.messages.shown.first();
    QCOMPARE(asked.text, QStringLiteral("Sözleşme maddelerini silmek istiyor musunuz?"));
    QCOMPARE(asked.caption, QStringLiteral("Dikkat"));
    QCOMPARE(asked.icon, MessageService::Icon::Warning);
    QVERIFY(asked.question);

    Dataset& r = f.dm.Tbl_Rezervasyon;
    // Yes empties the clauses, No leaves kOldClauses; either way the change is pending in the
    // editor's transaction and the committed row stays as it was.
    const QString expected = yes ? QString() : kOldClauses;
    QCOMPARE(r.field(QStringLiteral("SOZLESME")).toString(), expected);
    QCOMPARE(clauseText(*w)->toPlainText(), expected);
    QCOMPARE(f.pending(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), expected);  // stored
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), kOldClauses);
    // After clearing, focus is in the clause text, ready for new clauses.
    if (yes)
        QVERIFY(clauseText(*w)->hasFocus());

    // The documents receive the clauses as they now are.
    const QString text = f.printed(w.get(), QStringLiteral("Sözleşme-1 Yazdır"));
    QVERIFY2(text.contains(QStringLiteral("Yılmaz Ailesi")), qPrintable(text));
    // The printed contract carries the clauses as they are in the editor, so the old clause
    // appears only when No was answered.
    QCOMPARE(text.contains(QStringLiteral("Kapora iade edilmez.")), !yes);

    // After Yes the cleared clauses count as unsaved work, so Vazgeç asks a second question; after
    // No nothing changed and the count stays at one.
    if (yes)
        f.messages.answers << true;  // the cleared clauses are unsaved work
    click(w.get(), QStringLiteral("&Vazgeç"));
    QCOMPARE(f.messages.shown.size(), yes ? 2 : 1);
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), kOldClauses);
}

void TstContract::deleteTemplate_data()
{
    // `anyTemplate` false empties the template table first; `answers` feeds the delete question;
    // `left` is the committed template list after Kaydet.
    QTest::addColumn<bool>("anyTemplate");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("left");
    // With no template the window only warns, so no answer is queued and `question` is expected
    // false.
    QTest::newRow("no template") << false << QList<bool>{} << "Silinecek kayıt bulunamadı !" << "Uyarı" << QStringList{};
    QTest::newRow("answered No") << true << QList<bool>{false} << "Bu kaydı silmek istiyor musunuz?" << "Dikkat"
                                 << QStringList{"Toplantı Şablonu: Toplantı maddesi", "Düğün Şablonu: " + kWeddingTemplate};
    QTest::newRow("answered Yes") << true << QList<bool>{true} << "Bu kaydı silmek istiyor musunuz?" << "Dikkat"
                                  << QStringList{"Toplantı Şablonu: Toplantı maddesi"};
}

void TstContract::deleteTemplate()
{
    QFETCH(bool, anyTemplate);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    QFETCH(QStringList, left);
    Fixture f;
    if (!anyTemplate) {
        // The delete is committed at once so the template window, opened next, finds the table
        // empty.
        f.run(QStringLiteral("delete from SOZLESME_SABLON"));
        f.dm.Transaction.commitRetaining();
    }
    auto w = f.templates();
    QVERIFY(w);
    // Selecting the wedding row makes it the row the delete targets.
    if (anyTemplate)
        templateNameCell(*w, rowNamed(f.dm.Tbl_Sozlesme_Sablon, QStringLiteral("Düğün Şablonu")));
    f.messages.answers = answers;
    click(w.get(), QStringLiteral("Şablon &Sil"));
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().text, message);
    QCOMPARE(f.messages.shown.first().caption, caption);
    QCOMPARE(f.messages.shown.first().icon, MessageService::Icon::Warning);
    QCOMPARE(f.messages.shown.first().question, anyTemplate);
    // The dataset already reflects the answer, one record fewer after Yes; the database changes
    // only at Kaydet below.
    QCOMPARE(f.dm.Tbl_Sozlesme_Sablon.recordCount(), left.size());
    QVERIFY(w->isVisible());
    click(w.get(), QStringLiteral("&Kaydet"));
    QCOMPARE(f.committedTemplates(), left);
    QVERIFY(w->isVisible());  // stored; the window stays for what comes next
    click(w.get(), QStringLiteral("Ka&pat"));
    // Ka&pat after a save closes the window with Accepted.
    QCOMPARE(w->result(), int(QDialog::Accepted));
    QVERIFY(f.messages.shown.size() == 1);  // nothing left unsaved: no question
}

void TstContract::templateWindowDecides_data()
{
    // `how` names the way the window is ended; `kept` tells whether the typed templates must reach
    // the database.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("kept");
    QTest::newRow("&Kaydet clicked") << "click &Kaydet" << true;
    QTest::newRow("&Kaydet by its key while typing") << "Alt+K" << true;
    QTest::newRow("&Vazgeç") << "click &Vazgeç" << false;
    QTest::newRow("closed by the window system") << "close" << false;
}

void TstContract::templateWindowDecides()
{
    QFETCH(QString, how);
    QFETCH(bool, kept);
    Fixture f;
    auto w = f.templates();
    QVERIFY(w);
    Dataset& ds = f.dm.Tbl_Sozlesme_Sablon;

    // The wedding template renamed and given a clause more...
    QLineEdit* name = templateNameCell(*w, rowNamed(ds, QStringLiteral("Düğün Şablonu")));
    QVERIFY(name);
    name->selectAll();
    typeText(name, QStringLiteral("Nişan Şablonu"));
    QTest::keyClick(name, Qt::Key_Return);
    typeInto(w->clauses(), QStringLiteral("\nŞablon madde C"));

    // ...Escape, in the text and on the window, ends nothing and keeps what was typed...
    QTest::keyClick(w->clauses(), Qt::Key_Escape);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isDecided());
    QCOMPARE(w->clauses()->toPlainText(), kWeddingTemplate + QStringLiteral("\nŞablon madde C"));

    // ...and a new template, named in its cell, which "Şablon &Ekle" opens and focuses.
    click(w.get(), QStringLiteral("Şablon &Ekle"));
    QCOMPARE(ds.recordCount(), 3);
    QCOMPARE(f.pending(QStringLiteral("select count(*) from SOZLESME_SABLON")).toInt(), 2);  // not in the reservation's transaction
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SOZLESME_SABLON")).toInt(), 2);
    // Ekle leaves the focus in the new row's name editor inside the list, so the user can type the
    // name at once.
    auto* cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(cell && w->list()->isAncestorOf(cell));
    typeText(cell, QStringLiteral("Kına Şablonu"));
    QTest::keyClick(cell, Qt::Key_Return);
    QCOMPARE(ds.field(QStringLiteral("SABLON_ADI")).toString(), QStringLiteral("Kına Şablonu"));
    typeInto(w->clauses(), QStringLiteral("Kına maddesi"));

    // Alt+K is sent to the clause text, where the caret still is, and reaches "&Kaydet" as its
    // mnemonic.
    if (how == QStringLiteral("click &Kaydet"))
        click(w.get(), QStringLiteral("&Kaydet"));
    else if (how == QStringLiteral("Alt+K"))
        QTest::keyClick(w->clauses(), Qt::Key_K, Qt::AltModifier);  // the caret is still in the text
    else if (how == QStringLiteral("click &Vazgeç"))
        click(w.get(), QStringLiteral("&Vazgeç"));
    else
        w->close();
    // QTRY_COMPARE polls for up to five seconds, since a mnemonic click arrives only after the
    // pressed-button delay.
    if (kept) {
        // A mnemonic clicks the button a moment later, as a pressed button shows. The window
        // stays open for "<< Sözleşmeye Aktar"; "Ka&pat" closes it, asking nothing.
        QTRY_COMPARE(f.committedTemplates().size(), 3);
        QVERIFY(w->isVisible());
        QVERIFY(!w->isDecided());
        click(w.get(), QStringLiteral("Ka&pat"));
    }
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(kept ? QDialog::Accepted : QDialog::Rejected));
    // Whatever the ending, the shared dataset is not left in edit state.
    QVERIFY(!ds.isEditing());

    // Both lists are in ID order, as committedTemplates reads them; the new template comes last.
    const QStringList before{"Toplantı Şablonu: Toplantı maddesi", "Düğün Şablonu: " + kWeddingTemplate};
    const QStringList after{"Toplantı Şablonu: Toplantı maddesi", "Nişan Şablonu: " + kWeddingTemplate + "\nŞablon madde C",
                            "Kına Şablonu: Kına maddesi"};
    QCOMPARE(f.committedTemplates(), kept ? after : before);
    // The shared dataset shows the templates as they now are in the database.
    QStringList shown;
    for (int r = 0; r < ds.recordCount(); ++r)
        shown << ds.value(r, ds.fieldIndex(QStringLiteral("SABLON_ADI"))).toString() + QStringLiteral(": ") +
                     ds.value(r, ds.fieldIndex(QStringLiteral("SABLON"))).toString();
    // The dataset's order and the ID order need not agree, so both lists are sorted before
    // comparing.
    shown.sort();
    QStringList expected = kept ? after : before;
    expected.sort();
    QCOMPARE(shown, expected);
    QVERIFY(f.messages.shown.isEmpty());
}

void TstContract::documentShowsUnsavedValues()
{
    Fixture f;
    // Add mode opens the editor on a new reservation instead of reservation 1.
    auto w = f.editor(RezMod::Add);
    QVERIFY(w);
    // The renter is typed into its header editor and confirmed with Return, and a clause is typed,
    // all without saving.
    auto* renter = qobject_cast<QLineEdit*>(w->header()->editor(QStringLiteral("vg_ad_unvan")));
    QVERIFY(renter);
    renter->setFocus();
    typeText(renter, QStringLiteral("Demir Ailesi"));
    QTest::keyClick(renter, Qt::Key_Return);
    typeInto(clauseText(*w), QStringLiteral("Madde 9: Kaydedilmemiş madde"));

    Dataset& r = f.dm.Tbl_Rezervasyon;
    // The dataset state is kept to show that printing neither posts nor cancels the row.
    const Dataset::State state = r.state();
    const QString text = f.printed(w.get(), QStringLiteral("Sözleşme-1 Yazdır"));
    // The document shows the typed renter, the typed clause, "000001" and the company title, all
    // read from values not yet saved.
    for (const char* value : {"Demir Ailesi", "Madde 9: Kaydedilmemiş madde", "000001", "Kristal Düğün Salonları"})
        QVERIFY2(text.contains(QString::fromUtf8(value)), qPrintable(QString::fromUtf8(value) + QStringLiteral(" missing in:\n") + text));
    // Reservation 1's renter must not appear, so the document is built from the new row and not
    // from the stored one.
    QVERIFY(!text.contains(QStringLiteral("Yılmaz")));

    // Printing wrote nothing: the typed values are still only in the editor.
    QCOMPARE(r.state(), state);
    // No other reservation exists either committed or pending, so printing stored nothing.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID <> 1")).toInt(), 0);
    QVERIFY(f.pending(QStringLiteral("select SOZLESME from REZERVASYON where ID <> 1")).isNull());
    QVERIFY(f.messages.shown.isEmpty());
    f.messages.answers << true;  // the typed values are unsaved work
    click(w.get(), QStringLiteral("&Vazgeç"));
    QCOMPARE(f.messages.texts(), QStringList{"Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"});
    // After the confirmed cancel only reservation 1 remains, even in the editor's transaction.
    QCOMPARE(f.pending(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 1);
}

void TstContract::secondContractForm()
{
    Fixture f;
    auto w = f.editor();
    QVERIFY(w);
    // The worked totals: 336,250 minus the 50,000 collection gives 286,250, and the two 71,375
    // instalments give 142,750; dates print as dd.MM.yyyy and amounts with "." grouping and ","
    // decimals.
    const QString text = f.printed(w.get(), QStringLiteral("Sözleşme-2 Yazdır"));
    const char* expected[] = {
        "Kristal Düğün Salonları", "000042", "Yılmaz Ailesi", "(532) 111 22 33", "Kristal Salon", "12.06.2027", "19:00",
        // the lines
        "Klasik Menü", "237.500,00", "Garson Hizmeti", "30.000,00", "Ses Sistemi", "6.000,00", "Masa Süslemesi", "8.750,00",
        "Havai Fişek", "9.000,00",
        // the totals the database keeps, the collection and the instalments
        "336.250,00", "PEŞİNAT", "50.000,00", "286.250,00", "01.02.2027", "01.04.2027", "71.375,00", "142.750,00",
        // the clauses, line by line
        "Madde 1: Salon 19:00 da teslim edilir.", "Madde 2: Kapora iade edilmez."};
    for (const char* value : expected)
        QVERIFY2(text.contains(QString::fromUtf8(value)), qPrintable(QString::fromUtf8(value) + QStringLiteral(" missing in:\n") + text));
    // No "{{" may remain, so every placeholder in the template has been filled.
    QVERIFY(!text.contains(QLatin1String("{{")));
}

void TstContract::documentCommands_data()
{
    // `file` is the template the command loads from Rapor/, `design` chooses the designer over the
    // preview, and `lists` tells whether the detail datasets must be bound.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("design");
    QTest::addColumn<bool>("lists");
    QTest::newRow("Sözleşme-1 Yazdır") << "Sözleşme-1 Yazdır" << "Sozlesme.fr3" << false << false;
    QTest::newRow("Sözleşme-1 Çıktı Tasarla") << "Sözleşme-1 Çıktı Tasarla" << "Sozlesme.fr3" << true << false;
    QTest::newRow("Sözleşme-2 Yazdır") << "Sözleşme-2 Yazdır" << "Sozlesme2.fr3" << false << true;
    QTest::newRow("Sözleşme-2 Çıktı Tasarla") << "Sözleşme-2 Çıktı Tasarla" << "Sozlesme2.fr3" << true << true;
    QTest::newRow("Memorandum Yazdır") << "Memorandum Yazdır" << "Memorandum.fr3" << false << true;
    QTest::newRow("Memorandum Çıktı Tasarla") << "Memorandum Çıktı Tasarla" << "Memorandum.fr3" << true << true;
    QTest::newRow("Cari Ekstre Yazdır") << "Cari Ekstre Yazdır" << "Ekstre.fr3" << false << true;
    QTest::newRow("Cari Ekstre Çıktı Tasarla") << "Cari Ekstre Çıktı Tasarla" << "Ekstre.fr3" << true << true;
}

void TstContract::documentCommands()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(bool, design);
    QFETCH(bool, lists);
    Fixture f;
    // The board's list was printed last: the name is bound to the board until a document binds it again.
    f.dm.Tbl_Rezervasyon_Liste.open();
    f.rapor.bind(QStringLiteral("Fr_Rapor_Ust"), &f.dm.Tbl_Rezervasyon_Liste);
    auto w = f.editor();
    QVERIFY(w);
    Dataset& r = f.dm.Tbl_Rezervasyon;
    // The renter is changed in an open edit and never posted, so the document has to read the
    // pending value.
    r.edit();
    r.setField(QStringLiteral("AD_UNVAN"), QStringLiteral("Yılmaz ve Kaya Aileleri"));

    bool seen = false;
    QString loaded;
    QString shown;
    // The file name and the rendered HTML are read while the dialog is open.
    auto look = [&](QDialog*) {
        loaded = f.rapor.frxReport().fileName();
        shown = f.rapor.renderHtml();
    };
    if (design)
        whenOpened<ReportDesigner>(seen, [&](ReportDesigner* d) { look(d); });
    else
        whenOpened<ReportPreview>(seen, [&](ReportPreview* p) { look(p); });
    click(w.get(), command);
    QVERIFY(seen);
    // Canonical paths make the comparison ignore relative parts and symbolic links; a loaded path
    // that does not exist gives an empty string and fails.
    QCOMPARE(QFileInfo(loaded).canonicalFilePath(), QFileInfo(f.program.filePath(QStringLiteral("Rapor/") + file)).canonicalFilePath());
    QVERIFY(shown.contains(QStringLiteral("Yılmaz ve Kaya Aileleri")));  // the value being edited
    QVERIFY(shown.contains(QStringLiteral("Kristal Düğün Salonları")));

    QCOMPARE(f.rapor.binding(QStringLiteral("Fr_Rapor_Ust")), &r);
    QCOMPARE(f.rapor.binding(QStringLiteral("Fr_Firma")), &f.registry.Tbl_Firmalar);
    const std::pair<const char*, Dataset*> details[] = {
        {"Fr_Menu", &f.dm.Tbl_Rezervasyon_Menu},         {"Fr_Ozel_Istek", &f.dm.Tbl_Rezervasyon_Ozel_Istek},
        {"Fr_Servis", &f.dm.Tbl_Rezervasyon_SHizmet},    {"Fr_Ekipman", &f.dm.Tbl_Rezervasyon_Ekipman},
        {"Fr_Susleme", &f.dm.Tbl_Rezervasyon_Susleme},   {"Fr_Tahsilat", &f.dm.Tbl_Rezervasyon_Tahsilat},
        {"Fr_Taksit", &f.dm.Tbl_Taksit}};
    // Documents with lists bind all seven detail datasets under these names; Sözleşme-1 must leave
    // every one of them unbound.
    for (auto [name, dataset] : details)
        QCOMPARE(f.rapor.binding(QLatin1String(name)), lists ? dataset : nullptr);

    // Nothing written, nothing moved: the edit is still pending in the row, the window open.
    QCOMPARE(r.state(), Dataset::State::Edit);
    // The committed value stays "Yılmaz Ailesi" in the editor's transaction too, so neither
    // command posted the edit.
    QCOMPARE(f.pending(QStringLiteral("select AD_UNVAN from REZERVASYON where ID = 1")).toString(), QStringLiteral("Yılmaz Ailesi"));
    QVERIFY(w->isVisible());
    QVERIFY(f.messages.shown.isEmpty());
}

void TstContract::missingTemplateFallsBackToDefault_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("file");
    // `expected` holds texts that only a fully filled document contains: headings, reservation
    // fields, lines and amounts.
    QTest::addColumn<bool>("wholeFolder");  // Rapor/ itself gone, or only the one template
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Sözleşme-1, no Rapor/") << "Sözleşme-1 Yazdır" << "Sozlesme.fr3" << true
                                          << QStringList{"REZERVASYON SÖZLEŞMESİ", "Kristal Düğün Salonları", "000042",
                                                         "000017", "Yılmaz Ailesi", "Kristal Salon", "12.06.2027",
                                                         "Madde 2: Kapora iade edilmez."};
    QTest::newRow("Sözleşme-2, template deleted") << "Sözleşme-2 Yazdır" << "Sozlesme2.fr3" << false
                                                  << QStringList{"Kristal Düğün Salonları", "Yılmaz Ailesi", "Klasik Menü",
                                                                 "237.500,00", "336.250,00", "PEŞİNAT", "71.375,00"};
    QTest::newRow("Cari Ekstre, no Rapor/") << "Cari Ekstre Yazdır" << "Ekstre.fr3" << true
                                            << QStringList{"CARİ HESAP EKSTRESİ", "Yılmaz Ailesi", "PEŞİNAT", "50.000,00"};
    QTest::newRow("Memorandum, no Rapor/") << "Memorandum Yazdır" << "Memorandum.fr3" << true
                                           << QStringList{"Yılmaz Ailesi", "Klasik Menü"};
}

// A program folder whose template is missing still prints the whole document, from the
// program's own copy of the default, and says so.
void TstContract::missingTemplateFallsBackToDefault()
{
    QFETCH(QString, command);
    QFETCH(QString, file);
    QFETCH(bool, wholeFolder);
    QFETCH(QStringList, expected);
    Fixture f;
    // Either the whole template folder or only the command's template is removed before the editor
    // opens.
    if (wholeFolder)
        QVERIFY(QDir(f.program.filePath(QStringLiteral("Rapor"))).removeRecursively());
    else
        QVERIFY(QFile::remove(f.program.filePath(QStringLiteral("Rapor/") + file)));
    auto w = f.editor();
    QVERIFY(w);
    const QString text = f.printed(w.get(), command);
    for (const QString& value : expected)
        QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" missing in:\n") + text));
    QVERIFY(!text.contains(QLatin1String("{{")));
    // Exactly one plain warning, naming the missing relative path, is shown before the document
    // prints.
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown.first().text, QStringLiteral("Şablon bulunamadı: Rapor/%1. Varsayılan şablon kullanılıyor.").arg(file));
    QCOMPARE(f.messages.shown.first().caption, QStringLiteral("Uyarı"));
    QCOMPARE(f.messages.shown.first().icon, MessageService::Icon::Warning);
    QVERIFY(!f.messages.shown.first().question);
    // The report holds exactly the text of the source tree's template, so the fallback is the
    // program's own default.
    QCOMPARE(f.rapor.frxReport().templateText(), sourceTemplate(file));
    // Printing writes no template: the folder is as it was.
    QVERIFY(!QFile::exists(f.program.filePath(QStringLiteral("Rapor/") + file)));
}

// The designer opens the program's copy when Rapor/ has none, and "Kaydet" puts it there; the next
// print reads it from there, without a word.
void TstContract::designerSavesTheDefaultToRapor()
{
    const QString kWelcome = QStringLiteral("<p>Salonumuza hoş geldiniz.</p>");
    Fixture f;
    // Without Rapor/, the designer has to open the default template.
    QVERIFY(QDir(f.program.filePath(QStringLiteral("Rapor"))).removeRecursively());
    auto w = f.editor();
    QVERIFY(w);
    bool seen = false;
    whenOpened<ReportDesigner>(seen, [&](ReportDesigner* d) {
        // The designer's text is the default template, and its preview already shows the
        // reservation's renter.
        QCOMPARE(d->editor()->toPlainText(), sourceTemplate(QStringLiteral("Sozlesme.fr3")));
        QVERIFY(d->preview()->toPlainText().contains(QStringLiteral("Yılmaz Ailesi")));
        // The company's fields are listed, its logo with the tag that lays out a picture.
        QTreeWidgetItem* firma = d->fields()->findItems(QStringLiteral("Fr_Firma"), Qt::MatchExactly).value(0);
        QVERIFY(firma);
        QStringList tags;
        for (int i = 0; i < firma->childCount(); ++i)
            if (firma->child(i)->text(0) == QLatin1String("FIRMA_LOGO") || firma->child(i)->text(0) == QLatin1String("UNVANI"))
                tags << firma->child(i)->data(0, Qt::UserRole).toString();
        QCOMPARE(tags, (QStringList{"{{Fr_Firma.UNVANI}}", "{{{Fr_Firma.FIRMA_LOGO}}}"}));
        // A paragraph typed at the start of the line "</body>".
        QPlainTextEdit* text = d->editor();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(text, Qt::Key_Up);
        QTest::keyClick(text, Qt::Key_Up);
        QTest::keyClick(text, Qt::Key_Home);
        typeText(text, kWelcome);
        // The designer's Kaydet writes the edited template into the program's Rapor folder.
        click(d, QStringLiteral("Kaydet"));
    });
    click(w.get(), QStringLiteral("Sözleşme-1 Çıktı Tasarla"));
    QVERIFY(seen);
    // Opening the designer shows the fallback warning once, and Kaydet adds no message.
    QCOMPARE(f.messages.texts(), QStringList{"Şablon bulunamadı: Rapor/Sozlesme.fr3. Varsayılan şablon kullanılıyor."});
    QFile saved(f.program.filePath(QStringLiteral("Rapor/Sozlesme.fr3")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(saved.readAll());
    // With the typed paragraph removed, the saved file equals the default, and the paragraph
    // stands directly before "</body>", so the save changed nothing else.
    QCOMPARE(QString(written).remove(kWelcome), sourceTemplate(QStringLiteral("Sozlesme.fr3")));
    QVERIFY(written.contains(kWelcome + QStringLiteral("</body>")));

    // The messages are cleared so that the next print is checked for silence on its own.
    f.messages.shown.clear();
    const QString text = f.printed(w.get(), QStringLiteral("Sözleşme-1 Yazdır"));
    QVERIFY2(text.contains(QStringLiteral("Salonumuza hoş geldiniz.")), qPrintable(text));
    QVERIFY(f.messages.shown.isEmpty());
}

void TstContract::companyLogoOnDocuments_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Sözleşme-1") << "Sözleşme-1 Yazdır" << "REZERVASYON SÖZLEŞMESİ";
    QTest::newRow("Sözleşme-2") << "Sözleşme-2 Yazdır" << "REZERVASYON SÖZLEŞMESİ";
    QTest::newRow("Cari Ekstre") << "Cari Ekstre Yazdır" << "CARİ HESAP EKSTRESİ";
}

// The company's logo, chosen in "Şirketim", stands at the top left of the contracts and the
// statement; removed, the heading is as it was without one.
void TstContract::companyLogoOnDocuments()
{
    QFETCH(QString, command);
    QFETCH(QString, heading);
    Fixture f;
    // A 240×120 solid image with white text on it, saved as PNG in the program folder, serves as
    // the logo.
    QImage logo(240, 120, QImage::Format_RGB32);
    logo.fill(QColor(0x1f, 0x4e, 0x79));
    {
        QPainter p(&logo);
        p.setPen(Qt::white);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 36, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("KDS"));
    }
    const QString picture = f.program.filePath(QStringLiteral("logo.png"));
    QVERIFY(logo.save(picture));
    auto w = f.editor();
    QVERIFY(w);
    // The document printed before any logo is set is the baseline the print after removing the
    // logo must match.
    const QString before = f.printed(w.get(), command);

    f.setLogo(picture);
    const QString withLogo = f.printedPdf(w.get(), command);
    QVERIFY(!withLogo.isEmpty());
    // The logo appears in the PDF as exactly one picture, its transparency mask not counted.
    QCOMPARE(pdfImages(withLogo), 1);
    const QString text = pdfText(withLogo);
    for (const QString& value : {heading, QStringLiteral("Kristal Düğün Salonları"), QStringLiteral("Yılmaz Ailesi")})
        QVERIFY2(text.contains(value), qPrintable(value + QStringLiteral(" missing in:\n") + text));
    // When NIVORA_KEEP_PDF is set, the PDF is copied into the folder it names, as the data tag
    // plus ".pdf".
    if (qEnvironmentVariableIsSet("NIVORA_KEEP_PDF"))
        QFile::copy(withLogo, qEnvironmentVariable("NIVORA_KEEP_PDF") + QLatin1Char('/') + QString(QTest::currentDataTag()) + QStringLiteral(".pdf"));

    f.setLogo(QString());
    const QString withoutLogo = f.printedPdf(w.get(), command);
    // After removal the PDF holds no picture, and its text equals the first print's exactly.
    QCOMPARE(pdfImages(withoutLogo), 0);
    QCOMPARE(pdfText(withoutLogo), before);
    // On failure the message lists every shown text, separated by "|".
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
}

void TstContract::templateKapatAsksForUnsavedWork_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Evet: closes, nothing stored") << true;
    QTest::newRow("Hayır: stays with the typed text") << false;
}

// "Ka&pat" with a clause typed and not stored asks first; it never throws the text away unasked.
void TstContract::templateKapatAsksForUnsavedWork()
{
    // `yes` is the answer to the unsaved-work question: Yes closes the window with Rejected, No
    // keeps it open with the typed text.
    QFETCH(bool, yes);
    Fixture f;
    auto w = f.templates();
    QVERIFY(w);
    const QStringList before = f.committedTemplates();
    templateNameCell(*w, rowNamed(f.dm.Tbl_Sozlesme_Sablon, QStringLiteral("Düğün Şablonu")));
    typeInto(w->clauses(), QStringLiteral("\nYeni madde"));
    f.messages.answers << yes;
    click(w.get(), QStringLiteral("Ka&pat"));
    QCOMPARE(f.messages.texts(), QStringList{"Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"});
    QCOMPARE(w->isVisible(), !yes);
    if (yes)
        QCOMPARE(w->result(), int(QDialog::Rejected));
    else
        QCOMPARE(w->clauses()->toPlainText(), kWeddingTemplate + QStringLiteral("\nYeni madde"));
    // The committed templates stay unchanged either way, since Ka&pat itself stores nothing.
    QCOMPARE(f.committedTemplates(), before);
}

// QTEST_MAIN creates the application object and runs every private slot, data functions included;
// the moc include is needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TstContract)
#include "tst_contract.moc"
