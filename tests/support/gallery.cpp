// Developer tool: shows the shared widgets on a small real company database and saves a
// picture of them (scripts/setup.sh screenshot), so their look can be checked by eye. With
// "pencereler" it signs in to a fresh demo installation and pictures the sign-in, the main window
// and the windows opened from it, at the size of the screen it runs on.
#include "DataGrid.h"
#include "FRMANAFORM.h"
#include "Firebird.h"
#include "Frm_Giris.h"
#include "Look.h"
#include "Setup.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include <QDir>
#include <QTextDocument>
#include "PropertyGrid.h"
#include "TestDb.h"
#include <QtTest>
#include "Turkish.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTabWidget>
#include <functional>

namespace {

// Without a window manager no window becomes active by itself; the picture should show the
// focus as the user sees it.
void save(QWidget* w, const QString& folder, const QString& name)
{
    // The window is activated and the code waits up to 2 s for it to become active. A timeout only
    // warns, so the remaining pictures are still taken.
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w, 2000))
        qWarning("etkin değil: %s", qPrintable(name));
    // A short pause lets the repaints that follow activation finish before the grab.
    QTest::qWait(50);
    // The picture is saved as name plus .png inside `folder`; a failed save only warns.
    if (!w->grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))))
        qWarning("kaydedilemedi: %s", qPrintable(name));
}

// Runs `open`, which shows a modal window and waits for it; once the window is up, `inside` works
// on it (by default: one picture named `name`) and the window is closed as its user would.
void whileOpen(const QString& folder, const QString& name, const std::function<void()>& open,
               std::function<void(QWidget*)> inside = {})
{
    // The timer is armed before open() because open() blocks inside the modal window's own event
    // loop. 400 ms later the timer fires within that loop, finds the window as the active modal
    // widget, and closing it lets open() return. Everything is captured by value so the lambda
    // does not depend on this call's locals.
    QTimer::singleShot(400, [=] {
        QWidget* w = QApplication::activeModalWidget();
        // When no modal window is up at that moment, the step only warns and leaves nothing to
        // close.
        if (!w) {
            qWarning("pencere açılmadı: %s", qPrintable(name));
            return;
        }
        if (inside)
            inside(w);
        else
            save(w, folder, name);
        w->close();
    });
    open();
}

// The program as its user meets it: a demo installation made here, the sign-in, the board with a
// month of bookings, the reservation editor on each page, every catalogue, the users, the
// companies and the print preview.
int windows(QApplication& app, const QString& out)
{
    // The executable's folder is handed to db::useProgramEngine before any database is opened
    // below.
    db::useProgramEngine(QCoreApplication::applicationDirPath());
    QTemporaryDir work;
    const QString program = work.filePath(QStringLiteral("program"));
    // The report templates from the source tree are copied into program/Rapor, and NIVORA_KLASOR
    // then names that program folder.
    QDir().mkpath(program + QStringLiteral("/Rapor"));
    const QDir templates(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor"));
    for (const QString& file : templates.entryList(QDir::Files))
        QFile::copy(templates.filePath(file), program + QStringLiteral("/Rapor/") + file);
    qputenv("NIVORA_KLASOR", program.toUtf8());
    SetupOptions setup;
    setup.dataFolder = work.filePath(QStringLiteral("veri"));
    setup.password = QStringLiteral("ekran123");
    setup.samples = true;
    // runSetup builds the demo installation in veri, with sample data and the given password. A
    // non-zero result ends the tool with exit code 1.
    if (runSetup(setup) != 0)
        return 1;
    QDir().mkpath(out);

    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    TFrm_DataModule_Rapor reports;
    std::unique_ptr<TFRMANAFORM> main;
    TFrm_Giris login(registry, company);
    // The main window is created only when the sign-in window emits signedIn. If signing in fails,
    // main stays null, which is checked after Tamam().
    QObject::connect(&login, &TFrm_Giris::signedIn, [&] {
        main = std::make_unique<TFRMANAFORM>(registry, company, reports);
        main->show();
    });
    login.prepare();
    login.show();
    // The fields are filled as a user would fill them, using the setup password, and the window is
    // pictured before the sign-in is confirmed.
    login.companyCode()->setCurrentText(QStringLiteral("DEMO"));
    login.userName()->setText(QStringLiteral("yonetici"));
    login.password()->setText(setup.password);
    save(&login, out, QStringLiteral("giris"));
    login.Tamam();
    if (!main)
        return 1;
    // Half a second lets the main window load its board before the first picture.
    QTest::qWait(500);
    save(main.get(), out, QStringLiteral("ana-pencere"));
    // A long address on the first booking shows how the details panel shortens a long text.
    company.Database.executeImmediate(
        QStringLiteral("update REZERVASYON set ADRES = 'Cumhuriyet Mahallesi Atatürk Bulvarı No: 128 Daire 7 Çankaya / Ankara'"
                       " where ID = (select min(ID) from REZERVASYON)"),
        company.Transaction);
    // commitRetaining makes the long address visible while the module's transaction stays open.
    // Liste_Sorgula with ListeMode::All then requeries, so the second picture shows the changed
    // row.
    company.Transaction.commitRetaining();
    main->Liste_Sorgula(ListeMode::All);
    QTest::qWait(300);
    save(main.get(), out, QStringLiteral("ana-pencere-ay"));

    // rezervasyonDegistir opens the editor modally. Inside it, each tab page is selected in turn,
    // given 100 ms to lay out and pictured as rezervasyon-sayfa-0, -1 and so on.
    whileOpen(out, QStringLiteral("rezervasyon"), [&] { main->rezervasyonDegistir(); }, [&](QWidget* w) {
        auto* editor = static_cast<TFrm_Rezervasyon*>(w);
        for (int page = 0; page < editor->pages()->count(); ++page) {
            editor->pages()->setCurrentIndex(page);
            QTest::qWait(100);
            save(editor, out, QStringLiteral("rezervasyon-sayfa-%1").arg(page));
        }
    });
    // n numbers the pictures across both menus in two digits. For example, with five catalogue
    // entries they are tanimlar-01 to tanimlar-05, and the reports continue at rapor-06.
    int n = 0;
    for (QAction* a : main->tanimlarMenu()->actions()) {
        const QString text = a->text();
        // Separators and the entries named Yedekle and Geri Yükle are skipped, so their windows
        // are never opened.
        if (a->isSeparator() || text == QStringLiteral("Yedekle") || text == QStringLiteral("Geri Yükle"))
            continue;
        // Each catalogue window gets whileOpen's default treatment: one picture, then it is
        // closed.
        whileOpen(out, QStringLiteral("tanimlar-%1").arg(++n, 2, 10, QLatin1Char('0')), [a] { a->trigger(); });
    }
    // The print preview and the four windows after it are pictured the same way, each under its
    // fixed name.
    whileOpen(out, QStringLiteral("onizleme"), [&] { main->listeyiYazdir(); });
    whileOpen(out, QStringLiteral("fihrist"), [&] { main->fihrist(); });
    whileOpen(out, QStringLiteral("gider"), [&] { main->gider(); });
    whileOpen(out, QStringLiteral("hatirlatmalar"), [&] { main->hatirlatmalar(); });
    for (QAction* a : main->raporlarMenu()->actions())
        whileOpen(out, QStringLiteral("rapor-%1").arg(++n, 2, 10, QLatin1Char('0')), [a] { a->trigger(); });
    // Closing the main window and handling pending events lets it finish before the locals are
    // destroyed in reverse order.
    main->close();
    app.processEvents();
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installTurkish(app);
    ui::installLook(app);
    // The first argument is the output (a file, or a folder in the modes that write several files)
    // and the second is the mode. With neither, the component picture goes to vitrin.png.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("vitrin.png");
    const QString what = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bilesenler");
    // pencereler makes its own installation and returns before any test company is created.
    if (what == QLatin1String("pencereler"))
        return windows(app, out);
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
    // The other modes share one fresh company database from the test fixtures. It is seeded with
    // three halls, one time slot, one type, booking 1 with its contract text, one REZERVASYON_MENU
    // row, one REZERVASYON_TAHSILAT row and two TAKSIT rows. The generator is then set to 10, so
    // the next key it hands out is above the seeded ID 1.
    for (const char* sql : {
             "insert into SALON_TANIM (ID, SALON, FIYAT) values (1, 'Kristal Salon', 45000)",
             "insert into SALON_TANIM (ID, SALON, FIYAT) values (2, 'Bahçe Salonu', 30000)",
             "insert into SALON_TANIM (ID, SALON, FIYAT) values (3, 'Toplantı Salonu', 8000)",
             "insert into ZAMAN_TANIM (ID, ZAMAN, BASLAMA_SAAT, BITIS_SAAT) values (1, 'Akşam', '19:00', '23:30')",
             "insert into BANKET_TANIM (ID, BANKET) values (1, 'Düğün')",
             "insert into REZERVASYON (ID, REZERVASYON_NO, ISLEM_TARIHI, REZERVASYON_TARIHI, ZAMAN_ID, BASLAMA_SAATI,"
             " BITIS_SAATI, SOZLESME_NO, AD_UNVAN, TELEFON, SALON_ID, BANKET_ID, TOPLAM_KISI, SALON_TUTAR, NOTLAR)"
             " values (1, '000042', current_date, current_date + 30, 1, '19:00', '23:30', '000017', 'Yılmaz Ailesi',"
             " '(212)555-0123', 1, 1, 350, 45000, 'Gelin arabası süslenecek.\nCanlı müzik istendi.')",
             "insert into REZERVASYON_MENU (ID, REZERVASYON_ID, KISI_SAYISI, BIRIM_FIYAT) values (1, 1, 350, 950)",
             "insert into REZERVASYON_TAHSILAT (ID, REZERVASYON_ID, TARIH, ACIKLAMA, EVRAK_TIPI, TUTAR)"
             " values (1, 1, current_date, 'PEŞİNAT', 'NAKİT', 100000)",
             "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) values (1, 1, current_date + 30, '1. Taksit', 'SENET', 138750)",
             "insert into TAKSIT (ID, REZERVASYON_ID, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) values (2, 1, current_date + 60, '2. Taksit', 'SENET', 138750)",
             "update REZERVASYON set SOZLESME = 'Madde 1: Salon organizasyon saatinden bir saat önce teslim edilir.\nMadde 2: Kapora iade edilmez.\nMadde 3: Dışarıdan yiyecek ve içecek getirilemez.' where ID = 1",
             "set generator GEN_REZERVASYON_ID to 10"})
        dm.Database.executeImmediate(QString::fromUtf8(sql), dm.Transaction);
    // The lookup and reservation datasets are opened after the inserts so they load the seeded
    // rows.
    dm.Tbl_Salon_Tanim.open();
    dm.Tbl_Zaman.open();
    dm.Tbl_Banket.open();
    dm.Tbl_Rezervasyon.open();

    if (what == QLatin1String("raporlar")) {
        // Every default template filled from the sample reservation, as PDF files in `out`.
        dm.Transaction.commitRetaining();
        // The module is positioned on booking 1 before the detail datasets open, so that the
        // reports are filled from the sample booking.
        dm.positionRezervasyon(1);
        for (Dataset* d : {&dm.Tbl_Rezervasyon_Menu, &dm.Tbl_Rezervasyon_Tahsilat, &dm.Tbl_Taksit, &dm.Tbl_Rezervasyon_Liste})
            d->open();
        QDir().mkpath(out);
        // The templates are read from the source tree through NIVORA_KLASOR.
        qputenv("NIVORA_KLASOR", QByteArray(NIVORA_SOURCE_DIR));
        TFrm_DataModule_Rapor rapor;
        for (const char* file : {"Rezervasyonlar.fr3", "Sozlesme.fr3", "Sozlesme2.fr3", "Memorandum.fr3", "Ekstre.fr3"}) {
            // Only Rezervasyonlar.fr3 takes Tbl_Rezervasyon_Liste as its top dataset; every other
            // template takes Tbl_Rezervasyon.
            Dataset* top = QLatin1String(file) == QLatin1String("Rezervasyonlar.fr3") ? &dm.Tbl_Rezervasyon_Liste : &dm.Tbl_Rezervasyon;
            rapor.prepare(QLatin1String(file), {{"Fr_Rapor_Ust", top}, {"Fr_Menu", &dm.Tbl_Rezervasyon_Menu},
                                                {"Fr_Tahsilat", &dm.Tbl_Rezervasyon_Tahsilat}, {"Fr_Taksit", &dm.Tbl_Taksit}});
            auto doc = rapor.document();
            // Each document is printed to `out`/<template>.pdf, in the orientation the template
            // sets.
            report::printDocument(*doc, QDir(out).filePath(QLatin1String(file) + QStringLiteral(".pdf")), rapor.frxReport().landscape());
        }
        return 0;
    }
    if (what == QLatin1String("sayfalar")) {
        // A realistic booking on every page of the editor: one picture per page into `out`.
        for (const char* sql : {
                 "insert into MENU_TANIM (ID, MENU, KISI_FIYAT, FIX_FIYAT, ICINDEKILER) values (1, 'Gala Akşam Menüsü', 950, 0, 'Çorba, ara sıcak, ana yemek, tatlı')",
                 "insert into SERVIS_HIZMET_TANIM (ID, SERVIS_HIZMET, UCRET_KISI, UCRET_FIX) values (1, 'Garson Hizmeti', 40, 0)",
                 "insert into SERVIS_HIZMET_TANIM (ID, SERVIS_HIZMET, UCRET_KISI, UCRET_FIX) values (2, 'Vale Hizmeti', 15, 0)",
                 "insert into OZEL_SUSLEME_TANIM (ID, SUSLEME, BIRIM_FIYAT, FIX_FIYAT) values (1, 'Masa Çiçek Süslemesi', 350, 0)",
                 "insert into EKIPMAN_TANIM (ID, EKIPMAN, FIYAT) values (1, 'Projeksiyon', 2500)",
                 "insert into OZEL_ISTEK_TANIM (ID, OZEL_ISTEK, FIYAT) values (1, 'Canlı Müzik', 18000)",
                 "delete from REZERVASYON_MENU",
                 "insert into REZERVASYON_MENU (ID, REZERVASYON_ID, MENU_ID, KISI_SAYISI, BIRIM_FIYAT, ICINDEKILER) values (1, 1, 1, 250, 950, 'Çorba, ara sıcak, ana yemek, tatlı')",
                 "insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT) values (1, 1, 1, 250, 40)",
                 "insert into REZERVASYON_SERVIS_HIZMET (ID, REZERVASYON_ID, SERVIS_HIZMET_ID, KISI_SAYISI, BIRIM_FIYAT) values (2, 1, 2, 120, 15)",
                 "insert into REZERVASYON_SUSLEME (ID, REZERVASYON_ID, SUSLEME_ID, MIKTAR, BIRIM_FIYAT) values (1, 1, 1, 25, 350)",
                 "insert into REZERVASYON_OZEL_ISTEK (ID, REZERVASYON_ID, OZEL_ISTEK_ID, MIKTAR, TUTAR) values (1, 1, 1, 1, 18000)",
                 "insert into REZERVASYON_EKIPMAN (ID, REZERVASYON_ID, EKIPMAN_ID, MIKTAR, TUTAR) values (1, 1, 1, 1, 2500)",
                 "delete from TAKSIT",
                 "insert into TAKSIT (ID, REZERVASYON_ID, TARIH, VADE_TARIHI, ACIKLAMA, EVRAK_TIPI, TUTAR) select 10 + n, 1, current_date, dateadd(n month to current_date), 'TAKSİTLENDİRME', 'SENET', 30000 from (select 0 n from rdb$database union all select 1 from rdb$database union all select 2 from rdb$database union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from rdb$database)"})
            dm.Database.executeImmediate(QString::fromUtf8(sql), dm.Transaction);
        // The extra catalogue and detail rows are committed before the editor opens, so its
        // datasets read them. Booking 1 then gets six TAKSIT rows a month apart, with IDs 10 to
        // 15.
        dm.Transaction.commitRetaining();
        dm.positionRezervasyon(1);
        qputenv("NIVORA_KLASOR", QByteArray(NIVORA_SOURCE_DIR));
        TFrm_DataModule_Rapor rapor;
        TFrm_Rezervasyon editor(dm, rapor);
        // The editor opens on the positioned booking in RezMod::Prepared, and the pictures go into
        // the `out` folder.
        editor.prepare(RezMod::Prepared);
        editor.show();
        QDir().mkpath(out);
        int page = 0;
        // next() walks the pages without blocking the event loop. It selects a page, waits 300 ms
        // for it to paint, saves sayfa-N.png and calls itself for N + 1, and past the last page it
        // quits the loop. For example, with four pages it saves sayfa-0 to sayfa-3 and then quits.
        // The lambdas capture by reference; all of those locals live until app.exec() returns.
        std::function<void()> next = [&] {
            if (page >= editor.pages()->count()) {
                app.quit();
                return;
            }
            editor.pages()->setCurrentIndex(page);
            QTimer::singleShot(300, &app, [&] {
                editor.grab().save(QDir(out).filePath(QStringLiteral("sayfa-%1.png").arg(page)));
                ++page;
                next();
            });
        };
        // The first step runs 500 ms after the editor is shown.
        QTimer::singleShot(500, &app, next);
        return app.exec();
    }
    if (what == QLatin1String("rezervasyon")) {
        dm.Transaction.commitRetaining();
        TFrm_DataModule_Rapor rapor;
        TFrm_Rezervasyon editor(dm, rapor);
        // An empty editor in RezMod::Add. Here `out` is a single file, not a folder.
        editor.prepare(RezMod::Add);
        editor.show();
        QTimer::singleShot(500, &app, [&] {
            editor.grab().save(out);
            app.quit();
        });
        return app.exec();
    }

    // The default mode shows the property grid bound to the reservation row beside a grid of the
    // halls, and pictures the window once.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Nivora bileşen vitrini"));
    auto* layout = new QHBoxLayout(&window);
    auto* props = new PropertyGrid(&window);
    using E = PropertyGrid::Editor;
    props->addGroup(QStringLiteral("REZERVASYON BİLGİLERİ"));
    props->addRow(QStringLiteral("vg_rezervasyon_no"), QStringLiteral("Rezervasyon No"), QStringLiteral("REZERVASYON_NO"), E::Text);
    props->addRow(QStringLiteral("vg_rezervasyon_tarihi"), QStringLiteral("Rezervasyon Tarihi (*)"), QStringLiteral("REZERVASYON_TARIHI"), E::Date);
    props->addRow(QStringLiteral("vg_zaman"), QStringLiteral("Zaman (*)"), QStringLiteral("ZAMAN_ID"), E::Lookup);
    props->setLookup(QStringLiteral("vg_zaman"), dm.Tbl_Zaman, QStringLiteral("ZAMAN"));
    props->addRow(QStringLiteral("vg_baslama_saati"), QStringLiteral("Başlama Saati"), QStringLiteral("BASLAMA_SAATI"), E::Time);
    props->addRow(QStringLiteral("vg_bitis_saati"), QStringLiteral("Bitiş Saati"), QStringLiteral("BITIS_SAATI"), E::Time);
    props->addRow(QStringLiteral("vg_salon"), QStringLiteral("Salon (*)"), QStringLiteral("SALON_ID"), E::Lookup);
    props->setLookup(QStringLiteral("vg_salon"), dm.Tbl_Salon_Tanim, QStringLiteral("SALON"));
    props->addRow(QStringLiteral("vg_banket"), QStringLiteral("Rezervasyon Türü (*)"), QStringLiteral("BANKET_ID"), E::Lookup);
    props->setLookup(QStringLiteral("vg_banket"), dm.Tbl_Banket, QStringLiteral("BANKET"));
    props->addGroup(QStringLiteral("KİRALAYAN BİLGİLERİ"));
    props->addRow(QStringLiteral("vg_ad_unvan"), QStringLiteral("Ad/Ünvan"), QStringLiteral("AD_UNVAN"), E::Ellipsis);
    props->addRow(QStringLiteral("vg_telefon"), QStringLiteral("Telefon"), QStringLiteral("TELEFON"), E::Masked);
    props->setMask(QStringLiteral("vg_telefon"), QStringLiteral("!\\(999\\)000-0000;1;_"));
    props->addRow(QStringLiteral("vg_toplam_kisi"), QStringLiteral("Toplam Kişi"), QStringLiteral("TOPLAM_KISI"), E::Integer);
    props->addRow(QStringLiteral("vg_notlar"), QStringLiteral("Notlar"), QStringLiteral("NOTLAR"), E::Memo);
    props->addGroup(QStringLiteral("TUTAR BİLGİLERİ"));
    props->addRow(QStringLiteral("vg_salon_tutar"), QStringLiteral("Salon Ücreti"), QStringLiteral("SALON_TUTAR"), E::Amount);
    // The four amount rows are added in the order listed, each one marked read-only.
    for (auto [name, caption, field] : {std::tuple{"vg_menu_tutar", "Menü", "MENU_TUTAR"},
                                        {"vg_toplam_tutar", "Toplam Tutar", "TOPLAM_TUTAR"},
                                        {"vg_tahsilat_tutar", "Tahsilat", "TAHSILAT_TUTAR"},
                                        {"vg_bakiye_tutar", "Kalan Bakiye", "BAKIYE_TUTAR"}}) {
        props->addRow(QLatin1String(name), QString::fromUtf8(caption), QLatin1String(field), E::Amount);
        props->setRowReadOnly(QLatin1String(name), true);
    }
    props->setDataset(&dm.Tbl_Rezervasyon);
    props->setMinimumWidth(360);

    auto* grid = new DataGrid(&window);
    // The ID column shows a count in its footer, and FIYAT shows the sum of its column.
    GridColumn no{QStringLiteral("ID"), QStringLiteral("No"), GridColumn::Kind::Number, GridColumn::Band::Left, 40};
    no.footer = GridColumn::Footer::Count;
    no.footerFormat = QStringLiteral("Kayıt : ,0");
    GridColumn name{QStringLiteral("SALON"), QStringLiteral("Salon Adı"), GridColumn::Kind::Text, GridColumn::Band::Middle, 170};
    GridColumn price{QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), GridColumn::Kind::Amount, GridColumn::Band::Middle, 110};
    price.footer = GridColumn::Footer::Sum;
    // Only the hall name and price columns are marked editable.
    name.editable = price.editable = true;
    grid->setDataset(dm.Tbl_Salon_Tanim, {no, name, price});
    // The filter row and the alternating row colours are switched on so that the picture shows
    // them.
    grid->setFilterRowVisible(true);
    grid->setRowColors(QColor(Qt::white), QColor(240, 251, 255));
    layout->addWidget(props);
    layout->addWidget(grid, 1);
    window.resize(860, 520);
    window.show();
    // The grab waits 500 ms for the window to show and lay out, then quits the loop so that main
    // returns exec()'s result.
    QTimer::singleShot(500, &app, [&] {
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
