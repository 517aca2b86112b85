// Developer tool: shows the shared widgets on a small real company database and saves a
// picture of them (scripts/setup.sh screenshot), so their look can be checked by eye.
#include "DataGrid.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include <QDir>
#include <QTextDocument>
#include "PropertyGrid.h"
#include "TestDb.h"
#include "Turkish.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QTimer>
#include <QTabWidget>
#include <functional>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ui::installTurkish(app);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("vitrin.png");
    const QString what = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("bilesenler");
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;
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
    dm.Tbl_Salon_Tanim.open();
    dm.Tbl_Zaman.open();
    dm.Tbl_Banket.open();
    dm.Tbl_Rezervasyon.open();

    if (what == QLatin1String("raporlar")) {
        // Every default template filled from the sample reservation, as PDF files in `out`.
        dm.Transaction.commitRetaining();
        dm.positionRezervasyon(1);
        for (Dataset* d : {&dm.Tbl_Rezervasyon_Menu, &dm.Tbl_Rezervasyon_Tahsilat, &dm.Tbl_Taksit, &dm.Tbl_Rezervasyon_Liste})
            d->open();
        QDir().mkpath(out);
        qputenv("NIVORA_KLASOR", QByteArray(NIVORA_SOURCE_DIR));
        TFrm_DataModule_Rapor rapor;
        for (const char* file : {"Rezervasyonlar.fr3", "Sozlesme.fr3", "Sozlesme2.fr3", "Memorandum.fr3", "Ekstre.fr3"}) {
            Dataset* top = QLatin1String(file) == QLatin1String("Rezervasyonlar.fr3") ? &dm.Tbl_Rezervasyon_Liste : &dm.Tbl_Rezervasyon;
            rapor.prepare(QLatin1String(file), {{"Fr_Rapor_Ust", top}, {"Fr_Menu", &dm.Tbl_Rezervasyon_Menu},
                                                {"Fr_Tahsilat", &dm.Tbl_Rezervasyon_Tahsilat}, {"Fr_Taksit", &dm.Tbl_Taksit}});
            auto doc = rapor.document();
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
        dm.Transaction.commitRetaining();
        dm.positionRezervasyon(1);
        qputenv("NIVORA_KLASOR", QByteArray(NIVORA_SOURCE_DIR));
        TFrm_DataModule_Rapor rapor;
        TFrm_Rezervasyon::Rez_Mod = RezMod::Prepared;
        TFrm_Rezervasyon editor(dm, rapor);
        editor.prepare();
        editor.show();
        QDir().mkpath(out);
        int page = 0;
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
        QTimer::singleShot(500, &app, next);
        return app.exec();
    }
    if (what == QLatin1String("rezervasyon")) {
        dm.Transaction.commitRetaining();
        TFrm_Rezervasyon::Rez_Mod = RezMod::Add;
        TFrm_DataModule_Rapor rapor;
        TFrm_Rezervasyon editor(dm, rapor);
        editor.prepare();
        editor.show();
        QTimer::singleShot(500, &app, [&] {
            editor.grab().save(out);
            app.quit();
        });
        return app.exec();
    }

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
    GridColumn no{QStringLiteral("ID"), QStringLiteral("No"), GridColumn::Kind::Number, GridColumn::Band::Left, 40};
    no.footer = GridColumn::Footer::Count;
    no.footerFormat = QStringLiteral("Kayıt : ,0");
    GridColumn name{QStringLiteral("SALON"), QStringLiteral("Salon Adı"), GridColumn::Kind::Text, GridColumn::Band::Middle, 170};
    GridColumn price{QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), GridColumn::Kind::Amount, GridColumn::Band::Middle, 110};
    price.footer = GridColumn::Footer::Sum;
    name.editable = price.editable = true;
    grid->setDataset(dm.Tbl_Salon_Tanim, {no, name, price});
    grid->setFilterRowVisible(true);
    grid->setRowColors(QColor(Qt::white), QColor(240, 251, 255));
    layout->addWidget(props);
    layout->addWidget(grid, 1);
    window.resize(860, 520);
    window.show();
    QTimer::singleShot(500, &app, [&] {
        window.grab().save(out);
        app.quit();
    });
    return app.exec();
}
