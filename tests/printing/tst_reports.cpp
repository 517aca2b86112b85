// The report module: bindings, the default templates rendered to PDF, preview, designer.
#include "Frm_DataModule_Rapor.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "ScriptedMessages.h"
#include "TestDb.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Page text as pdftotext lays it out, with columns kept on their lines. The exit is not checked,
// so a failed run gives an empty string and every contains-check fails.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A company with one well-filled reservation: lines of every kind, collections, instalments.
struct Fixture {
    // Declared first so the folder exists before the constructor points NIVORA_KLASOR at it.
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor rapor;
    ScriptedMessages messages;

    Fixture()
    {
        // Points the program folder at the temporary directory and copies the source Rapor
        // templates into it, so a test may delete or overwrite them without touching the sources.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        QDir().mkpath(program.filePath(QStringLiteral("Rapor")));
        for (const QString& f : QDir(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor")).entryList(QDir::Files))
            QFile::copy(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor/") + f, program.filePath(QStringLiteral("Rapor/") + f));

        // The firm registry is a separate database; it holds the company header that the templates
        // print.
        registry.setLogin(testdb::login());
        registry.IBDatabase.setDatabase(registryFolder.registry());
        registry.IBDatabase.open();
        db::Statement firm(registry.IBDatabase, registry.IBTransaction);
        firm.prepare(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, UNVANI, ADRES_1, TELEFON_1) values (1, 'DEMO',"
                                    " 'Kristal Düğün Salonları Ltd. Şti.', 'Bağdat Cad. No:5 Kadıköy', '(216) 555 01 02')"));
        firm.execute();
        registry.Tbl_Firmalar.open();

        // Reservation 1 has one line of each kind: menu 250 × 950 = 237500, service 250 × 120 =
        // 30000, equipment 6000, decoration 25 × 350 = 8750 and special request 9000, plus the
        // hall's 45000, for 336250 in all. One collection of 50000 leaves 286250, and the two
        // instalments of 71375 add up to 142750.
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
            " BASLAMA_SAATI, BITIS_SAATI, AD_UNVAN, TELEFON, TOPLAM_KISI, SALON_TUTAR, REZERVASYON_ONAY, NIKAH_DURUM,"
            " SOZLESME, NOTLAR)"
            " values (1, '000042', '000017', '2027-06-12', 1, 1, 1, '19:00', '23:30', 'Yılmaz <b>Ailesi</b>', '(532) 111 22 33',"
            " 250, 45000, 1, 2, 'Madde 1: Salon 19:00 da teslim edilir.\nMadde 2: Kapora iade edilmez.', 'Gelin arabası süslenecek.')",
            "insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT, ICINDEKILER)"
            " values (1, 1, 1, 250, 950, 'Mercimek çorbası\nIzgara köfte')",
            "insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT) values (1, 1, 1, 250, 120)",
            "insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, EKIPMAN_ID, MIKTAR, TUTAR) values (1, 1, 1, 1, 6000)",
            "insert into REZERVASYON_SUSLEME (ID, REZERVASYON_ID, SUSLEME_ID, MIKTAR, BIRIM_FIYAT) values (1, 1, 1, 25, 350)",
            "insert into REZERVASYON_OZEL_ISTEK (ID, REZERVASYON_ID, OZEL_ISTEK_ID, MIKTAR, TUTAR) values (1, 1, 1, 1, 9000)",
            "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, ACIKLAMA, EVRAK_TIPI, TUTAR)"
            " values (1, 1, '2026-12-01', 'PEŞİNAT', 'NAKİT', 50000)",
            "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) values (1, 1, '2027-02-01', '1. Taksit', 'SENET', 71375)",
            "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) values (2, 1, '2027-04-01', '2. Taksit', 'SENET', 71375)",
            "insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, AD_UNVAN, SALON_TUTAR, SALON_ID) values (2, '000043', '2027-06-13', 'Kaya Ailesi', 10000, 1)",
        };
        for (const char* sql : script)
            c.dm.Database.executeImmediate(QString::fromUtf8(sql), c.dm.Transaction);
        // Committed so that datasets opened afterwards see the rows.
        c.dm.Transaction.commitRetaining();
        // Reservation 1 is made current before the detail datasets are opened.
        c.dm.positionRezervasyon(1);
        for (Dataset* d : {&c.dm.Tbl_Rezervasyon_Menu, &c.dm.Tbl_Rezervasyon_Ozel_Istek, &c.dm.Tbl_Rezervasyon_SHizmet,
                           &c.dm.Tbl_Rezervasyon_Ekipman, &c.dm.Tbl_Rezervasyon_Susleme, &c.dm.Tbl_Rezervasyon_Tahsilat, &c.dm.Tbl_Taksit})
            d->open();
    }

    // The order matters: tests take only the first two entries, the reservation and the firm, with
    // mid(0, 2).
    TFrm_DataModule_Rapor::Bindings reservationSet()
    {
        TFrm_DataModule& dm = c.dm;
        return {{"Fr_Rapor_Ust", &dm.Tbl_Rezervasyon},        {"Fr_Firma", &registry.Tbl_Firmalar},
                {"Fr_Menu", &dm.Tbl_Rezervasyon_Menu},        {"Fr_Ozel_Istek", &dm.Tbl_Rezervasyon_Ozel_Istek},
                {"Fr_Servis", &dm.Tbl_Rezervasyon_SHizmet},   {"Fr_Ekipman", &dm.Tbl_Rezervasyon_Ekipman},
                {"Fr_Susleme", &dm.Tbl_Rezervasyon_Susleme},  {"Fr_Tahsilat", &dm.Tbl_Rezervasyon_Tahsilat},
                {"Fr_Taksit", &dm.Tbl_Taksit}};
    }

    QString renderPdf(const QString& file, const TFrm_DataModule_Rapor::Bindings& bindings)
    {
        rapor.prepare(file, bindings);
        // The PDF is written into the temporary program folder and named after the template.
        const QString pdf = program.filePath(file + QStringLiteral(".pdf"));
        auto doc = rapor.document();
        // Printed in the template's own orientation.
        report::printDocument(*doc, pdf, rapor.frxReport().landscape());
        return pdfText(pdf);
    }
};

}  // namespace

// Every slot builds its own Fixture, so templates deleted or saved in one test do not reach the
// next.
class TstReports : public QObject {
    Q_OBJECT
private slots:
    void defaultTemplatesShowTheReservation_data();
    void defaultTemplatesShowTheReservation();
    void listTemplateShowsTheBoard();
    void listThenDocumentShowsTheReservation();
    void listUnderlinesRetiredBookings();
    void unboundNamesReadEmpty();
    void missingTemplate_data();
    void missingTemplate();
    void markupInDataIsPrintedLiterally();
    void previewOpensAtFullSizeAndExports();
    void designerSavesToItsFile();
    void bindingsNeverMoveOrCloseDatasets();
    void longListIsLaidOutPageByPage_data();
    void longListIsLaidOutPageByPage();
};

void TstReports::defaultTemplatesShowTheReservation_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    // Values every reservation template shows: firm name, reservation number, hall, date and start
    // time. Amounts use dot thousands and comma decimals.
    const QStringList common{"Kristal Düğün Salonları", "000042", "Kristal Salon", "12.06.2027", "19:00"};
    // 336.250,00 is reservation 1's lines plus its hall amount.
    QTest::newRow("Sozlesme") << "Sozlesme.fr3" << (common + QStringList{"SÖZLEŞMESİ", "336.250,00", "Madde 2: Kapora iade edilmez.", "KİRALAYAN"});
    QTest::newRow("Sozlesme2") << "Sozlesme2.fr3"
                               << (common + QStringList{"Klasik Menü", "237.500,00", "Garson Hizmeti", "30.000,00", "Ses Sistemi",
                                                        "Masa Süslemesi", "8.750,00", "Havai Fişek", "PEŞİNAT", "NAKİT",
                                                        "01.02.2027", "71.375,00", "286.250,00"});
    QTest::newRow("Memorandum") << "Memorandum.fr3"
                                << (common + QStringList{"MEMORANDUMU", "Mercimek çorbası", "Izgara köfte", "Gelin arabası süslenecek.", "250"});
    // The statement leaves the start time out. It shows 50.000,00 collected, the total, the two
    // unpaid instalments summed to 142.750,00, and 286.250,00 still owed.
    QTest::newRow("Ekstre") << "Ekstre.fr3"
                            << (common.mid(0, 4) + QStringList{"EKSTRESİ", "50.000,00", "336.250,00", "SENET", "Ödenmedi", "142.750,00", "286.250,00"});
}

void TstReports::defaultTemplatesShowTheReservation()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    Fixture f;
    auto bindings = f.reservationSet();
    if (file == QLatin1String("Sozlesme.fr3"))
        bindings = bindings.mid(0, 2);  // the first contract binds the reservation and the company only
    const QString text = f.renderPdf(file, bindings);
    for (const QString& value : expected)
        QVERIFY2(text.contains(value), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(value, text)));
    // No placeholder is left unrendered.
    QVERIFY(!text.contains(QLatin1String("{{")));
}

void TstReports::listTemplateShowsTheBoard()
{
    Fixture f;
    f.c.dm.Tbl_Rezervasyon_Liste.open();
    const QString text = f.renderPdf(QStringLiteral("Rezervasyonlar.fr3"), {{"Fr_Rapor_Ust", &f.c.dm.Tbl_Rezervasyon_Liste}});
    // The two totals, 336.250,00 and 10.000,00, add up to 346.250,00 at the foot of the list.
    for (const char* value : {"REZERVASYON LİSTESİ", "Kaya Ailesi", "Onaylandı", "Onay Bekliyor", "336.250,00", "10.000,00", "346.250,00"})
        QVERIFY2(text.contains(QString::fromUtf8(value)), qPrintable(QString::fromUtf8(value) + QStringLiteral(" missing in:\n") + text));
    // The board's filter narrows the printed list too.
    f.c.dm.Tbl_Rezervasyon_Liste.setRowFilter([&](int row) {
        return f.c.dm.Tbl_Rezervasyon_Liste.value(row, f.c.dm.Tbl_Rezervasyon_Liste.fieldIndex(QStringLiteral("ID"))).toInt() == 2;
    });
    // The same dataset is printed again; only its row filter has changed.
    const QString filtered = f.renderPdf(QStringLiteral("Rezervasyonlar.fr3"), {{"Fr_Rapor_Ust", &f.c.dm.Tbl_Rezervasyon_Liste}});
    QVERIFY(filtered.contains(QLatin1String("Kaya Ailesi")));
    QVERIFY(!filtered.contains(QStringLiteral("Yılmaz")));
}

// A retired booking is underlined on paper as on the board; the others are not.
void TstReports::listUnderlinesRetiredBookings()
{
    Fixture f;
    // SIL = 1 marks reservation 2 as retired.
    testdb::run(f.c.dm.Database, f.c.dm.Transaction, QStringLiteral("update REZERVASYON set SIL = 1 where ID = 2"));
    f.c.dm.Transaction.commitRetaining();
    f.c.dm.Tbl_Rezervasyon_Liste.open();
    QVERIFY(!f.rapor.prepare(QStringLiteral("Rezervasyonlar.fr3"), {{"Fr_Rapor_Ust", &f.c.dm.Tbl_Rezervasyon_Liste}}));
    const auto doc = f.rapor.document();
    for (auto [name, retired] : {std::pair{"Kaya Ailesi", true}, {"Yılmaz", false}}) {
        // find gives a null cursor when the name is missing; otherwise the cursor covers the first
        // match, whose character format is checked.
        const QTextCursor at = doc->find(QString::fromUtf8(name));
        QVERIFY2(!at.isNull(), name);
        QCOMPARE(at.charFormat().fontUnderline(), retired);
    }
}

void TstReports::listThenDocumentShowsTheReservation()
{
    Fixture f;
    f.c.dm.Tbl_Rezervasyon_Liste.open();
    // The list's current row is reservation 2, yet the contract printed next must still show
    // reservation 1 from Tbl_Rezervasyon.
    f.c.dm.Tbl_Rezervasyon_Liste.locate(QStringLiteral("ID"), 2);
    f.renderPdf(QStringLiteral("Rezervasyonlar.fr3"), {{"Fr_Rapor_Ust", &f.c.dm.Tbl_Rezervasyon_Liste}});
    const QString text = f.renderPdf(QStringLiteral("Sozlesme.fr3"), f.reservationSet().mid(0, 2));
    QVERIFY(text.contains(QLatin1String("000042")));
    QVERIFY(!text.contains(QLatin1String("Kaya Ailesi")));
}

void TstReports::unboundNamesReadEmpty()
{
    Fixture f;
    f.rapor.prepare(QStringLiteral("Sozlesme.fr3"), f.reservationSet().mid(0, 2));
    // Fr_Menu is not among the two bound names.
    QVERIFY(!f.rapor.binding(QStringLiteral("Fr_Menu")));
    // An unbound name gives an empty field, a section that runs zero times and a record count of
    // 0.
    QCOMPARE(f.rapor.renderHtml(QStringLiteral("[{{Fr_Menu.MENU}}|{{#Fr_Menu.satirlar}}x{{/Fr_Menu.satirlar}}|{{Fr_Menu.kayit_sayisi}}]")),
             QStringLiteral("[||0]"));
    // The date, the time and the amount each come out in the report's own format.
    QCOMPARE(f.rapor.renderHtml(QStringLiteral("{{Fr_Rapor_Ust.REZERVASYON_TARIHI}} {{Fr_Rapor_Ust.BASLAMA_SAATI}} {{Fr_Rapor_Ust.SALON_TUTAR}}")),
             QStringLiteral("12.06.2027 19:00 45.000,00"));
}

void TstReports::missingTemplate_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("carried");  // one of the default templates the program carries
    QTest::newRow("a default template") << "Ekstre.fr3" << true;
    QTest::newRow("a template of the office's own") << "Ozel.fr3" << false;
}

// A default template missing from Rapor/ comes from the program's own copy, said once, and keeps
// its place in Rapor/ as its file name; any other missing template is an empty report, silently.
void TstReports::missingTemplate()
{
    QFETCH(QString, file);
    QFETCH(bool, carried);
    Fixture f;
    // The template is removed from the program's Rapor folder before printing.
    QFile::remove(TFrm_DataModule_Rapor::templatePath(file));
    // Closes whatever modal window the print call opens once the event loop runs inside it, so the
    // call can return.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    f.rapor.Rapor_Yazdir(file, f.reservationSet(), nullptr);
    QCOMPARE(f.messages.texts(),
             carried ? QStringList{QStringLiteral("Şablon bulunamadı: Rapor/%1. Varsayılan şablon kullanılıyor.").arg(file)}
                     : QStringList{});
    // A carried template still has its text and keeps the Rapor path as its file name. Any other
    // template gives an empty report with no file name, and in neither case is the file written
    // back.
    QCOMPARE(f.rapor.frxReport().templateText().isEmpty(), !carried);
    QCOMPARE(f.rapor.frxReport().fileName(), carried ? TFrm_DataModule_Rapor::templatePath(file) : QString());
    QCOMPARE(f.rapor.renderHtml().contains(QStringLiteral("EKSTRESİ")), carried);
    QVERIFY(!QFile::exists(TFrm_DataModule_Rapor::templatePath(file)));
}

void TstReports::markupInDataIsPrintedLiterally()
{
    Fixture f;
    const QString html = f.rapor.renderHtml(QStringLiteral("{{Fr_Rapor_Ust.AD_UNVAN}}"));
    QVERIFY(html.isEmpty());  // nothing bound yet
    f.rapor.prepare(QStringLiteral("Sozlesme.fr3"), f.reservationSet().mid(0, 2));
    // Markup in the data is escaped in the HTML, so the PDF prints the tags as letters.
    QCOMPARE(f.rapor.renderHtml(QStringLiteral("{{Fr_Rapor_Ust.AD_UNVAN}}")), QStringLiteral("Yılmaz &lt;b&gt;Ailesi&lt;/b&gt;"));
    const QString text = f.renderPdf(QStringLiteral("Sozlesme.fr3"), f.reservationSet().mid(0, 2));
    QVERIFY2(text.contains(QStringLiteral("Yılmaz <b>Ailesi</b>")), qPrintable(text));
}

void TstReports::previewOpensAtFullSizeAndExports()
{
    Fixture f;
    f.rapor.prepare(QStringLiteral("Sozlesme2.fr3"), f.reservationSet());
    ReportPreview preview(f.rapor);
    preview.show();
    // The preview opens at a zoom factor of 1.
    QCOMPARE(preview.view()->zoomFactor(), 1.0);
    QVERIFY(preview.pageCount() >= 1);
    const QString base = f.program.filePath(QStringLiteral("cikti"));
    for (auto [format, suffix] : {std::pair{ReportPreview::Format::Pdf, ".pdf"}, {ReportPreview::Format::Html, ".html"},
                                  {ReportPreview::Format::Odt, ".odt"}, {ReportPreview::Format::Text, ".txt"}})
        preview.exportTo(format, base + QLatin1String(suffix));
    // PNG export writes one file per page, numbered from 1 after the base name.
    preview.exportTo(ReportPreview::Format::Png, base + QStringLiteral(".png"));
    QVERIFY(pdfText(base + QStringLiteral(".pdf")).contains(QStringLiteral("Klasik Menü")));
    QFile txt(base + QStringLiteral(".txt"));
    QVERIFY(txt.open(QIODevice::ReadOnly) && QString::fromUtf8(txt.readAll()).contains(QStringLiteral("PEŞİNAT")));
    QVERIFY(QFileInfo(base + QStringLiteral(".odt")).size() > 1000);
    QVERIFY(QImage(base + QStringLiteral("-1.png")).width() == 794);
    preview.exportTo(ReportPreview::Format::Html, base + QStringLiteral(".html"));  // overwritten without a question
    QVERIFY(f.messages.shown.isEmpty());
}

void TstReports::designerSavesToItsFile()
{
    Fixture f;
    f.rapor.prepare(QStringLiteral("Sozlesme.fr3"), f.reservationSet().mid(0, 2));
    ReportDesigner designer(f.rapor);
    // The editor holds the template's source, placeholders included.
    QVERIFY(designer.editor()->toPlainText().contains(QLatin1String("{{Fr_Rapor_Ust.AD_UNVAN}}")));
    QTreeWidgetItem* top = designer.fields()->topLevelItem(0);
    QCOMPARE(top->text(0), QStringLiteral("Fr_Rapor_Ust"));
    // The field tree lists each bound name with its fields beneath it.
    QVERIFY(top->childCount() > 10);
    designer.editor()->setPlainText(QStringLiteral("<p>Yeni: {{Fr_Rapor_Ust.REZERVASYON_NO}}</p>"));
    // Saving writes the editor text over the template the report was prepared from.
    QVERIFY(designer.Kaydet());
    QFile saved(TFrm_DataModule_Rapor::templatePath(QStringLiteral("Sozlesme.fr3")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), QStringLiteral("<p>Yeni: {{Fr_Rapor_Ust.REZERVASYON_NO}}</p>"));
    // The preview catches up only after the save, so it is polled.
    QTRY_VERIFY(designer.preview()->toPlainText().contains(QLatin1String("Yeni: 000042")));

    // An empty report has no file: saving asks for a name in the template folder.
    f.rapor.prepare(QStringLiteral("Yok.fr3"), {});
    ReportDesigner fresh(f.rapor);
    fresh.editor()->setPlainText(QStringLiteral("<p>x</p>"));
    // The name is given without a suffix and comes back with .fr3 added.
    f.messages.fileNames << TFrm_DataModule_Rapor::templatePath(QStringLiteral("Yeni"));
    QVERIFY(fresh.Kaydet());
    QVERIFY(QFile::exists(TFrm_DataModule_Rapor::templatePath(QStringLiteral("Yeni.fr3"))));
}

void TstReports::bindingsNeverMoveOrCloseDatasets()
{
    Fixture f;
    f.c.dm.Tbl_Rezervasyon_Liste.open();
    // Row 1 is made current, so any move during printing would show.
    f.c.dm.Tbl_Rezervasyon_Liste.moveTo(1);
    f.renderPdf(QStringLiteral("Rezervasyonlar.fr3"), {{"Fr_Rapor_Ust", &f.c.dm.Tbl_Rezervasyon_Liste}});
    QVERIFY(f.c.dm.Tbl_Rezervasyon_Liste.isOpen());
    QCOMPARE(f.c.dm.Tbl_Rezervasyon_Liste.currentRow(), 1);
    // The binding still points at the same dataset object.
    QCOMPARE(f.rapor.binding(QStringLiteral("Fr_Rapor_Ust")), &f.c.dm.Tbl_Rezervasyon_Liste);
}

void TstReports::longListIsLaidOutPageByPage_data()
{
    QTest::addColumn<QString>("filter");  // AD_UNVAN must contain it; empty: every row
    QTest::addColumn<int>("rows");
    // 150 inserted rows plus the fixture's two.
    QTest::newRow("every row") << QString() << 152;
    // The 0 is replaced during the test by the number of names containing "1": 70 of the 150 list
    // customers, and neither of the fixture's two.
    QTest::newRow("filtered") << QStringLiteral("1") << 0;
}

// A list too long for a page is filled and laid out a page at a time: every row comes exactly
// once, in the list's order, each page after the first begins with the captions again, the
// totals close the last page, and the HTML is the one the whole template gives.
void TstReports::longListIsLaidOutPageByPage()
{
    QFETCH(QString, filter);
    QFETCH(int, rows);
    Fixture f;
    db::Statement ins(f.c.dm.Database, f.c.dm.Transaction);
    ins.prepare(QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, AD_UNVAN, SALON_TUTAR)"
                               " values (:id, :no, '2027-07-01', 1, :ad, 1000)"));
    // Names are zero-padded to three digits so that no name contains another: unpadded, "Liste
    // Müşterisi 1" would sit inside "Liste Müşterisi 10" and break the exactly-once count below.
    for (int i = 1; i <= 150; ++i) {
        ins.setParameter(QStringLiteral("id"), 100 + i);
        ins.setParameter(QStringLiteral("no"), QString::asprintf("%06d", 100 + i));
        ins.setParameter(QStringLiteral("ad"), QStringLiteral("Liste Müşterisi %1").arg(i, 3, 10, QLatin1Char('0')));
        ins.execute();
    }
    f.c.dm.Transaction.commitRetaining();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    list.setSelectSql(TFrm_DataModule::listeSelectLines().join(QLatin1Char('\n')) + QStringLiteral(" order by rezervasyon.id"));
    list.open();
    QStringList expected;
    const int name = list.fieldIndex(QStringLiteral("AD_UNVAN"));
    // An empty filter matches every name, since every string contains the empty string.
    for (int r = 0; r < list.recordCount(); ++r)
        if (list.value(r, name).toString().contains(filter))
            expected << list.value(r, name).toString();
    if (!filter.isEmpty()) {
        // With a filter, the list's own row filter narrows what the report sees, and the expected
        // count is taken from the matching names.
        list.setRowFilter([&](int r) { return list.value(r, name).toString().contains(filter); });
        rows = int(expected.size());
    }
    QCOMPARE(int(expected.size()), rows);
    f.rapor.prepare(QStringLiteral("Rezervasyonlar.fr3"), {{"Fr_Rapor_Ust", &list}});

    ReportPreview preview(f.rapor);
    QVERIFY(!preview.view());  // a list: no whole document behind the preview
    const int pages = preview.pageCount();
    // 152 rows must take at least three pages.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    const QString pdf = f.program.filePath(QStringLiteral("liste.pdf"));
    preview.exportTo(ReportPreview::Format::Pdf, pdf);
    const QString text = pdfText(pdf);
    QCOMPARE(text.count(QLatin1Char('\f')), pages);  // pdftotext ends each page with a form feed
    qsizetype at = 0;
    // Each name appears exactly once and after the one before it.
    for (const QString& n : expected) {
        QCOMPARE(text.count(n), 1);
        const qsizetype next = text.indexOf(n);
        QVERIFY2(next > at, qPrintable(n));  // in the list's order
        at = next;
    }
    // The captions head every page, so they appear once per page.
    QCOMPARE(text.count(QStringLiteral("Kiralayan Ad/Ünvan")), pages);
    const QString totals = QStringLiteral("TOPLAM (%1 rezervasyon)").arg(rows);
    // The totals line appears once, after the last name.
    QCOMPARE(text.count(totals), 1);
    QVERIFY(text.lastIndexOf(totals) > at);

    const QString html = f.program.filePath(QStringLiteral("liste.html"));
    preview.exportTo(ReportPreview::Format::Html, html);
    QFile written(html);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The HTML export equals the HTML that the whole template renders.
    QCOMPARE(QString::fromUtf8(written.readAll()), f.rapor.renderHtml());
}

QTEST_MAIN(TstReports)
#include "tst_reports.moc"
