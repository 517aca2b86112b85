// The main window: range rules, the board's queries, rights of the commands, deletion, layout.
#include "Command.h"
#include "DataGrid.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Rezervasyon.h"
#include "Password.h"
#include "ScriptedMessages.h"
#include "Settings.h"
#include "TestDb.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

const QDate kToday = QDate::currentDate();

struct Fixture {
    QTemporaryDir program;
    testdb::Company c;
    testdb::Folder registryFolder;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule_Rapor reports;
    ScriptedMessages messages;
    bool shift = false;

    // Rights of the signed-in user, as "EKLE,SIL,..." of the flags that are "True".
    explicit Fixture(const QStringList& rights = {"EKLE", "SIL", "DEGISTIR", "YONETICI"}, QVariant reminderDays = 3)
    {
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        registry.setLogin(testdb::login());
        registry.IBDatabase.setDatabase(registryFolder.registry());
        registry.IBDatabase.open();
        sqlRegistry(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU) values (1, 'DEMO')"));
        QString columns, values;
        for (const char* flag : {"EKLE", "SIL", "DEGISTIR", "YONETICI"}) {
            columns += QStringLiteral(", %1").arg(QLatin1String(flag));
            values += rights.contains(QLatin1String(flag)) ? QStringLiteral(", 'True'") : QStringLiteral(", 'False'");
        }
        sqlRegistry(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI%1) values (2, 'ali'%2)").arg(columns, values));
        registry.Tbl_Firmalar.open();
        registry.Tbl_Kullanicilar.open();

        const QString insert = QStringLiteral(
            "insert into REZERVASYON (ID, REZERVASYON_NO, REZERVASYON_TARIHI, SALON_ID, ZAMAN_ID, BANKET_ID, AD_UNVAN,"
            " REZERVASYON_ONAY, SIL, SALON_TUTAR) values (:id, :id, :d, :h, 1, 1, :a, :o, :s, 1000)");
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (1, 'Kristal')"));
        sql(QStringLiteral("insert into SALON_TANIM (ID, SALON) values (2, 'Bahçe')"));
        sql(QStringLiteral("update TANIMLAR set HATIRLATMA_GUN = :g"), {{"g", reminderDays}});
        const std::tuple<int, int, int, const char*, int, int> rows[] = {
            {1, 0, 1, "Bugün Kristal", 1, 0}, {2, 1, 2, "Yarın Bahçe", 0, 0}, {3, 3, 1, "İptal Edilen", 2, 0},
            {4, 5, 1, "Silinmiş", 1, 1},      {5, 40, 2, "Uzak Tarih", 0, 0}};
        for (auto [id, days, hall, name, onay, sil] : rows)
            sql(insert, {{"id", id}, {"d", kToday.addDays(days)}, {"h", hall}, {"a", QString::fromUtf8(name)}, {"o", onay}, {"s", sil}});
        c.dm.Transaction.commitRetaining();
        c.dm.Database.executeImmediate(QStringLiteral("set generator GEN_REZERVASYON_ID to 100"), c.dm.Transaction);
    }

    void sql(const QString& text, const QVariantMap& params = {})
    {
        db::Statement s(c.dm.Database, c.dm.Transaction);
        s.prepare(text);
        for (auto it = params.begin(); it != params.end(); ++it)
            s.setParameter(it.key(), it.value());
        s.execute();
    }
    void sqlRegistry(const QString& text)
    {
        registry.IBDatabase.executeImmediate(text, registry.IBTransaction);
        registry.IBTransaction.commitRetaining();
    }

    std::unique_ptr<TFRMANAFORM> window()
    {
        auto w = std::make_unique<TFRMANAFORM>(registry, c.dm, reports);
        w->setShiftProbe([this] { return shift; });
        w->show();
        return w;
    }

    QStringList board()
    {
        QStringList names;
        Dataset& list = c.dm.Tbl_Rezervasyon_Liste;
        if (!list.isOpen())
            return names;
        for (int r = 0; r < list.recordCount(); ++r)
            names << list.value(r, list.fieldIndex(QStringLiteral("AD_UNVAN"))).toString();
        names.sort();
        return names;
    }

    QVariant committed(const QString& text)
    {
        db::Statement s(c.dm.Database, c.dm.TR_SORGU);
        s.prepare(text);
        s.execute();
        return s.value(0);
    }
};

// Closes the modal window that a command is about to open, as its user would.
void closeNextModal()
{
    QTimer::singleShot(0, [] {
        QWidget* w = QApplication::activeModalWidget();
        if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(w))
            editor->Vazgec();
        else if (w)
            w->close();
    });
}

}  // namespace

class TstAnaForm : public QObject {
    Q_OBJECT
private slots:
    void showsReminderRange_data();
    void showsReminderRange();
    void periodRules_data();
    void periodRules();
    void typingStartDateLeavesBoard();
    void calendarClickQueries();
    void allReservationsAndHallClick();
    void clearedDateGoesToErrorDisplay();
    void rights_data();
    void rights();
    void deletion_data();
    void deletion();
    void noToDeleteAsksNoRight();
    void filterHidingEveryRow();
    void layoutFileAndShift();
    void statusPanelsAndCaption();
    void directoryAndExpenses_data();
    void directoryAndExpenses();
    void reportsMenuOpensItsWindows();
    void reviewFromAReport_data();
    void reviewFromAReport();
};

void TstAnaForm::showsReminderRange_data()
{
    QTest::addColumn<QVariant>("days");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty: today only") << QVariant() << QStringList{"Bugün Kristal"};
    QTest::newRow("0: today only") << QVariant(0) << QStringList{"Bugün Kristal"};
    QTest::newRow("5: cancelled and retired too") << QVariant(5)
                                                  << QStringList{"Bugün Kristal", "Silinmiş", "Yarın Bahçe", "İptal Edilen"};
}

void TstAnaForm::showsReminderRange()
{
    QFETCH(QVariant, days);
    QFETCH(QStringList, shown);
    Fixture f({"EKLE"}, days);
    auto w = f.window();
    QCOMPARE(f.board(), shown);
    QCOMPARE(w->startDate()->text(), kToday.toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->endDate()->text(), kToday.addDays(days.toInt()).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->calendar()->selectedDate(), kToday);
    QCOMPARE(w->period()->currentText(), QStringLiteral("1 Gün "));
    QVERIFY(!f.c.dm.Tbl_Tanimlar.isOpen());
    QVERIFY(f.messages.shown.isEmpty());
}

void TstAnaForm::periodRules_data()
{
    QTest::addColumn<int>("days");
    QTest::newRow("Seçili Gün") << 0;
    QTest::newRow("31 Gün") << 31;
}

void TstAnaForm::periodRules()
{
    QFETCH(int, days);
    Fixture f;
    auto w = f.window();
    QCOMPARE(w->period()->count(), 32);
    QCOMPARE(w->period()->itemText(0), QStringLiteral("Seçili Gün"));
    const QDate day = kToday.addDays(1);
    {
        QSignalBlocker block(w->calendar());
        w->calendar()->setSelectedDate(day);  // the period counts from the calendar, not the start field
    }
    w->donemDegisti(days);
    QCOMPARE(w->endDate()->text(), day.addDays(days).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->startDate()->text(), kToday.toString(QStringLiteral("dd.MM.yyyy")));
    // The board runs from the start field (today) to the new end.
    QCOMPARE(f.board(), days == 0 ? (QStringList{"Bugün Kristal", "Yarın Bahçe"})
                                  : (QStringList{"Bugün Kristal", "Silinmiş", "Yarın Bahçe", "İptal Edilen"}));
}

void TstAnaForm::typingStartDateLeavesBoard()
{
    Fixture f;
    auto w = f.window();
    const QStringList before = f.board();
    w->startDate()->setText(kToday.addDays(5).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(w->calendar()->selectedDate(), kToday.addDays(5));
    QCOMPARE(w->endDate()->text(), kToday.addDays(6).toString(QStringLiteral("dd.MM.yyyy")));  // N is 1
    QCOMPARE(f.board(), before);
    w->Liste_Sorgula(ListeMode::DateRange);
    QCOMPARE(f.board(), QStringList{"Silinmiş"});
}

void TstAnaForm::calendarClickQueries()
{
    Fixture f;
    auto w = f.window();
    w->takvimSecildi(kToday.addDays(1));
    QCOMPARE(w->startDate()->text(), kToday.addDays(1).toString(QStringLiteral("dd.MM.yyyy")));
    QCOMPARE(f.board(), QStringList{"Yarın Bahçe"});  // day and the next: +1, +2
}

void TstAnaForm::allReservationsAndHallClick()
{
    Fixture f;
    auto w = f.window();
    w->Liste_Sorgula(ListeMode::All);
    QCOMPARE(f.board().size(), 5);
    w->takvimSecildi(kToday);
    w->donemDegisti(5);
    w->salonSecildi(0);  // Kristal
    QCOMPARE(f.board(), (QStringList{"Bugün Kristal", "Silinmiş", "İptal Edilen"}));
    QCOMPARE(w->endDate()->text(), kToday.addDays(5).toString(QStringLiteral("dd.MM.yyyy")));  // the range stays
}

void TstAnaForm::clearedDateGoesToErrorDisplay()
{
    Fixture f;
    auto w = f.window();
    w->startDate()->clear();
    ui::runCommand(w.get(), [&] { w->Liste_Sorgula(ListeMode::DateRange); });
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].caption, ui::errorCaption());
    QVERIFY(!f.c.dm.Tbl_Rezervasyon_Liste.isOpen());
    QCOMPARE(w->board()->model()->rowCount(), 0);
}

void TstAnaForm::rights_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");  // empty: the window opened
    QTest::addColumn<QString>("caption");
    QTest::newRow("add refused") << QStringList{"SIL", "DEGISTIR"} << "ekle" << "Yetkiniz Yok !" << "Bilgi";
    QTest::newRow("add granted") << QStringList{"EKLE"} << "ekle" << "" << "";
    QTest::newRow("change refused") << QStringList{"EKLE", "YONETICI"} << "degistir" << "Yetkiniz Yok !" << "Bilgi";
    QTest::newRow("change granted") << QStringList{"DEGISTIR"} << "degistir" << "" << "";
    QTest::newRow("users refused") << QStringList{"EKLE", "SIL", "DEGISTIR"} << "kullanici" << "Giriş Yetkiniz Yok !" << "Uyarı";
    QTest::newRow("users granted") << QStringList{"YONETICI"} << "kullanici" << "" << "";
    QTest::newRow("companies refused") << QStringList{"EKLE"} << "sirket" << "Giriş Yetkiniz Yok !" << "Uyarı";
    QTest::newRow("companies granted") << QStringList{"YONETICI"} << "sirket" << "" << "";
}

void TstAnaForm::rights()
{
    QFETCH(QStringList, rights);
    QFETCH(QString, command);
    QFETCH(QString, message);
    QFETCH(QString, caption);
    Fixture f(rights);
    auto w = f.window();
    bool opened = false;
    QTimer::singleShot(0, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    closeNextModal();
    ui::runCommand(w.get(), [&] {
        if (command == QLatin1String("ekle"))
            w->rezervasyonEkle();
        else if (command == QLatin1String("degistir"))
            w->rezervasyonDegistir();
        else if (command == QLatin1String("kullanici"))
            w->kullaniciTanimlari();
        else
            w->sirketim();
    });
    QCoreApplication::processEvents();
    if (message.isEmpty()) {
        QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
        QVERIFY(opened);
    } else {
        QCOMPARE(f.messages.texts(), QStringList{message});
        QCOMPARE(f.messages.shown[0].caption, caption);
    }
    QCOMPARE(TFrm_Rezervasyon::Rez_Mod, RezMod::Prepared);
}

void TstAnaForm::deletion_data()
{
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<bool>("physical");
    QTest::newRow("administrator deletes the row") << QStringList{"SIL", "YONETICI"} << true;
    QTest::newRow("delete right only marks it") << QStringList{"SIL"} << false;
}

void TstAnaForm::deletion()
{
    QFETCH(QStringList, rights);
    QFETCH(bool, physical);
    Fixture f(rights);
    auto w = f.window();
    Dataset& list = f.c.dm.Tbl_Rezervasyon_Liste;
    QVERIFY(list.locate(QStringLiteral("ID"), 2));
    f.messages.answers = {true};
    w->rezervasyonSil();
    QCOMPARE(f.messages.shown.size(), 1);
    QCOMPARE(f.messages.shown[0].text, QStringLiteral("Bu kaydı silmek istiyor musunuz ?"));
    QCOMPARE(f.messages.shown[0].caption, QStringLiteral("Dikkat"));
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON where ID = 2")).toInt(), physical ? 0 : 1);
    QCOMPARE(f.board().contains(QStringLiteral("Yarın Bahçe")), !physical);
    if (!physical) {
        QCOMPARE(f.committed(QStringLiteral("select SIL from REZERVASYON where ID = 2")).toInt(), 1);
        QStyleOptionViewItem option;
        const int row = list.currentRow();
        w->board()->paintRowOption(option, 0, row);
        QVERIFY(option.font.underline());  // retired rows stay on the board, underlined
    }
}

void TstAnaForm::noToDeleteAsksNoRight()
{
    Fixture f({"EKLE"});
    auto w = f.window();
    f.messages.answers = {false};
    w->rezervasyonSil();
    QCOMPARE(f.messages.texts(), QStringList{"Bu kaydı silmek istiyor musunuz ?"});
    f.messages.answers = {true};
    w->rezervasyonSil();
    QCOMPARE(f.messages.texts().last(), QStringLiteral("Yetkiniz Yok !"));  // the right is tested after the question
    QCOMPARE(f.committed(QStringLiteral("select count(*) from REZERVASYON")).toInt(), 5);
}

void TstAnaForm::filterHidingEveryRow()
{
    Fixture f;
    auto w = f.window();
    w->board()->setFilterText(w->board()->columnOf(QStringLiteral("AD_UNVAN")), QStringLiteral("yok böyle"));
    w->rezervasyonDegistir();
    w->rezervasyonSil();
    QCOMPARE(f.messages.texts(), (QStringList{"Kayıt bulunamadı !", "Silinecek kayıt bulunamadı !"}));
}

void TstAnaForm::layoutFileAndShift()
{
    Fixture f;
    const QString file = settingsFile(QStringLiteral("Grd1"));
    const int column = 4;  // "Salon Adı"
    {
        auto w = f.window();
        w->board()->setColumnWidth(column, 321);
        w->board()->setFilterText(column, QStringLiteral("Kris"));
        w->close();  // stores the layout, never the filter
    }
    QVERIFY(QFile::exists(file));
    {
        auto w = f.window();
        QCOMPARE(w->board()->columnWidth(column), 321);
        QVERIFY(w->board()->filterText(column).isEmpty());
        w->board()->setColumnWidth(column, 99);
        f.shift = true;
        w->close();  // Shift held: the file keeps the previous layout
    }
    f.shift = false;
    {
        auto w = f.window();
        QCOMPARE(w->board()->columnWidth(column), 321);
        w->close();
    }
    f.shift = true;
    auto w = f.window();  // Shift held at show: the built-in layout
    QCOMPARE(w->board()->columnWidth(column), 130);
}

void TstAnaForm::statusPanelsAndCaption()
{
    Fixture f;
    auto w = f.window();
    QCOMPARE(w->windowTitle(), QStringLiteral("Tavlo Yazılım - Nivora Programı Sürüm: 1.0.2"));
    QCOMPARE(w->statusPanel(0)->text(), QStringLiteral("Tavlo Nivora 1.0.2"));
    QCOMPARE(w->statusPanel(4)->text(), QStringLiteral("Aktif Firma: DEMO"));
    QCOMPARE(w->statusPanel(4)->width(), 10 * 4 + 100);
    QCOMPARE(w->statusPanel(5)->text(), QStringLiteral("Kullanıcı: ali"));
    QVERIFY(!w->statusPanel(7)->text().isEmpty());
    QStringList entries;
    for (QAction* a : w->tanimlarMenu()->actions())
        if (!a->isSeparator())
            entries << a->text();
    QCOMPARE(entries, (QStringList{"Salon", "Rezervasyon Türü", "Zaman", "Salon Düzeni", "Menü", "Özel İstek", "Servis/Hizmet",
                                   "Ekipman", "Özel Süsleme", "Genel Tanımlar", "Kullanıcı Tanımları", "Şirketim",
                                   "Yedekle", "Geri Yükle"}));
    QCOMPARE(w->raporlarMenu()->actions().size(), 6);
}

void TstAnaForm::directoryAndExpenses_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("title");
    QTest::newRow("Fihrist") << "fihrist" << "Frm_Rehber_Liste" << "Telefon Rehberi";
    QTest::newRow("Gider") << "gider" << "Frm_Gider_Liste" << "Gider Listesi";
}

void TstAnaForm::directoryAndExpenses()
{
    QFETCH(QString, action);
    QFETCH(QString, window);
    QFETCH(QString, title);
    Fixture f;
    auto w = f.window();
    QString opened, caption;
    bool picking = true;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        opened = modal->objectName();
        caption = modal->windowTitle();
        // The directory opened from here never offers the transfer into a reservation.
        picking = false;
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            picking = picking || b->text().contains(QStringLiteral("Rezervasyona"));
        modal->close();
    });
    w->findChild<QAction*>(action)->trigger();
    QCOMPARE(opened, window);
    QCOMPARE(caption, title);
    QVERIFY(!picking);
    QVERIFY(f.messages.shown.isEmpty());
}

void TstAnaForm::reportsMenuOpensItsWindows()
{
    Fixture f;
    auto w = f.window();
    QStringList opened;
    for (QAction* a : w->raporlarMenu()->actions()) {
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened << a->text() + QStringLiteral(": ") + modal->objectName() + QStringLiteral(", ") + modal->windowTitle();
                modal->close();
            }
        });
        a->trigger();
    }
    QCOMPARE(opened, (QStringList{"Taksit Sorgula: Frm_Odeme_Sorgu, Taksit Sorgulama",
                                  "Tahsilat Sorgulama: Frm_Tahsilat_Sorgu, Tahsilat Sorgulama",
                                  "Bakiyesi Olanlar: Frm_Bakiye_Sorgu, Bakiyesi Olanlar",
                                  "Genel Toplam Raporu: Frm_Toplamlar, Genel Toplam Raporu",
                                  "Genel Durum Raporu: Frm_Genel_Durum, Genel Durum Raporu",
                                  "Kar/Zarar Raporu: Frm_Gelir_Gider, Kar/Zarar Raporu"}));
    QVERIFY(f.messages.shown.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void TstAnaForm::reviewFromAReport_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<int>("reservation");  // the one the editor opens on; 0: no editor
    QTest::addColumn<bool>("inspecting");
    // Today's only live booking is reservation 1; nothing falls due today.
    QTest::newRow("may change: the editor that saves")
        << "Genel Toplam Raporu" << QStringList{"DEGISTIR"} << 1 << false;
    QTest::newRow("may not change: the editor to look at") << "Genel Toplam Raporu" << QStringList{"EKLE", "SIL"} << 1
                                                           << true;
    QTest::newRow("may not change, empty list: nothing, no message") << "Taksit Sorgula" << QStringList{"EKLE"} << 0
                                                                     << false;
}

void TstAnaForm::reviewFromAReport()
{
    QFETCH(QString, report);
    QFETCH(QStringList, rights);
    QFETCH(int, reservation);
    QFETCH(bool, inspecting);
    Fixture f(rights);
    auto w = f.window();
    QVariant openedOn;
    bool inspected = false;
    QTimer::singleShot(0, [&] {
        QWidget* list = QApplication::activeModalWidget();
        QVERIFY(list);
        QTimer::singleShot(0, [&] {
            if (auto* editor = qobject_cast<TFrm_Rezervasyon*>(QApplication::activeModalWidget())) {
                openedOn = f.c.dm.Tbl_Rezervasyon.field(QStringLiteral("ID"));
                inspected = editor->access() == TFrm_Rezervasyon::Access::Inspect;
                editor->Vazgec();
            }
        });
        for (QPushButton* b : list->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Rezervasyon \r\nİncele"))
                b->click();
        list->close();
    });
    for (QAction* a : w->raporlarMenu()->actions())
        if (a->text() == report)
            a->trigger();
    QCOMPARE(openedOn.toInt(), reservation);
    QCOMPARE(inspected, inspecting);
    QVERIFY2(f.messages.shown.isEmpty(), qPrintable(f.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(TFrm_Rezervasyon::Rez_Mod, RezMod::Prepared);
}

QTEST_MAIN(TstAnaForm)
#include "tst_anaform.moc"
