// The main window's backup commands: who may run them, the messages, the choice of a backup, the
// switch of Db_Ayar.ini only after Yes, a damaged backup refused, and the automatic backup at
// "Programdan Çıkış" that never keeps the program from closing and is reported at the next sign-in.
#include "Backup.h"
#include "Backups.h"
#include "Command.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "Frm_Giris.h"
#include "Frm_Yedek.h"
#include "IniFile.h"
#include "Password.h"
#include "ScriptedMessages.h"
#include "Settings.h"
#include "TestDb.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <cerrno>
#include <ibase.h>

namespace {

// Caption the tests expect on warnings: the refused command, the damaged backup and the failed
// automatic backup.
const QString kUyari = QStringLiteral("Uyarı");

// An installation whose data folder lies in a folder of its own, so that the backup folder and
// the restored data folders beside it are the test's too: FIRMA.FDB with company DEMO and the
// user "ali" / "Şifre1", and bookings in DEMO.FDB.
struct Office {
    // The constructor puts its path into NIVORA_KLASOR, and the folder is removed when the Office
    // is destroyed.
    QTemporaryDir program;
    // Holds Veri, the backup folder Yedek and any restored folders beside them; beside() lists its
    // entries to tell whether a restore created a folder.
    QTemporaryDir top;
    // Full path of top/Veri, the folder Db_Ayar.ini names at the start; tests compare
    // DbSettings::read().dataFolder against it to prove no switch happened.
    QString data;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    TFrm_DataModule_Rapor reports;
    // Records each message shown (text, caption, icon, question flag, details) and supplies the
    // answers placed in answers; tests read shown after each command.
    ScriptedMessages messages;
    // Counted by the restart callback set in window(); a restore answered with Yes is expected to
    // raise it to 1.
    int restarts = 0;

    // Builds the installation from the template databases: FIRMA.FDB, an empty DATA.FDB under
    // Bos_Data, and DATA.FDB copied as DEMO.FDB; administrator only decides the YONETICI flag
    // stored for ali.
    explicit Office(bool administrator = true)
    {
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        data = top.filePath(QStringLiteral("Veri"));
        // mkpath also creates Veri itself, which the copies below need.
        QDir().mkpath(data + QStringLiteral("/Bos_Data"));
        const QString templates = testdb::templateFolder();
        QFile::copy(templates + QStringLiteral("/FIRMA.FDB"), data + QStringLiteral("/FIRMA.FDB"));
        QFile::copy(templates + QStringLiteral("/DATA.FDB"), data + QStringLiteral("/Bos_Data/DATA.FDB"));
        // DEMO.FDB starts as a copy of the empty data template and receives the bookings added
        // below.
        QFile::copy(templates + QStringLiteral("/DATA.FDB"), data + QStringLiteral("/DEMO.FDB"));
        {
            // The block ends the attachment's lifetime once the company and user rows are
            // committed, before DEMO.FDB is opened.
            db::Attachment a;
            testdb::attach(a, data + QStringLiteral("/FIRMA.FDB"));
            db::Transaction tr(a);
            testdb::run(a, tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (1, 'DEMO', 'DEMO')"));
            // The stored value is the hash of Şifre1, the password signIn types; the three rights
            // are always True, and only YONETICI follows administrator.
            testdb::run(a, tr,
                        QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, YONETICI)"
                                       " values (2, 'ali', :h, 'True', 'True', 'True', :y)"),
                        {{QStringLiteral("h"), hashPassword(QStringLiteral("Şifre1"))},
                         {QStringLiteral("y"), administrator ? QStringLiteral("True") : QStringLiteral("False")}});
            tr.commit();
        }
        // Five bookings, IDs 1 to 5; the restore tests compare the restored copy against this
        // count.
        addBookings(1, 5);
        // Points Db_Ayar.ini at the data folder with the test login, after the databases are
        // ready.
        DbSettings{data, testdb::login()}.write();
    }

    // Inserts one booking for each ID from from to to inclusive, with REZERVASYON_NO equal to the
    // ID; from greater than to inserts nothing.
    void addBookings(int from, int to)
    {
        db::Attachment a;
        testdb::attach(a, data + QStringLiteral("/DEMO.FDB"));
        db::Transaction tr(a);
        for (int id = from; id <= to; ++id)
            testdb::run(a, tr, QStringLiteral("insert into REZERVASYON (ID, REZERVASYON_NO, AD_UNVAN, SALON_TUTAR) values (:id, :id, 'Müşteri', 1500)"),
                        {{QStringLiteral("id"), id}});
        // All rows of one call commit together.
        tr.commit();
    }

    // Opens its own attachment to the given file, so it can count a restored copy as well as the
    // live data: 5 after construction, 8 after addBookings(6, 8).
    static int bookings(const QString& database)
    {
        db::Attachment a;
        testdb::attach(a, database);
        return testdb::committed(a, QStringLiteral("select count(*) from REZERVASYON")).toInt();
    }

    // The backup folder the tests hand to backups::backUp and backups::list: Yedek beside Veri
    // under top.
    QString root() const { return top.filePath(QStringLiteral("Yedek")); }

    // Writes the folder into the YEDEK section of Db_Ayar.ini; QVERIFY in a void helper only
    // returns from the helper, so the calling test goes on after a failed save.
    void setBackupFolder(const QString& folder)
    {
        IniFile ini(settingsFile(QStringLiteral("Db_Ayar.ini")));
        ini.setValue(QStringLiteral("YEDEK"), QStringLiteral("Yedek Klasoru"), folder);
        QVERIFY(ini.save(true));
    }

    // "&Tamam" of the login window as "ali"; the company database is left open.
    bool signIn()
    {
        // The login window is local and gone when signIn returns; only the open company database
        // in registry and company remains.
        TFrm_Giris w(registry, company);
        w.prepare();
        w.companyCode()->setEditText(QStringLiteral("DEMO"));
        w.userName()->setText(QStringLiteral("ali"));
        w.password()->setText(QStringLiteral("Şifre1"));
        // Tamam is called directly rather than by a click, and the outcome is read back through
        // isSignedIn.
        w.Tamam();
        return w.isSignedIn();
    }

    // Signs in and opens the main window on the shared data modules; a failed sign-in aborts the
    // whole run, with every message shown so far joined by | in the fatal text.
    std::unique_ptr<TFRMANAFORM> window()
    {
        if (!signIn())
            qFatal("sign-in failed: %s", qPrintable(messages.texts().join(u'|')));
        auto w = std::make_unique<TFRMANAFORM>(registry, company, reports);
        // The shift probe always answers false, so the window acts as if Shift is not held.
        w->setShiftProbe([] { return false; });
        // A restart only increments the counter here, so a restore answered with Yes can be
        // observed inside the test process.
        w->setRestart([this] { ++restarts; });
        // Shown so that tests can check isVisible after an exit or a restart.
        w->show();
        return w;
    }

    // Entry names in top without . and ..; two calls compare equal only when no entry was added or
    // removed in between.
    QStringList beside() const { return QDir(top.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
};

// Picks the newest backup in the window that "Geri Yükle" is about to open.
void chooseNewestBackup()
{
    // The zero-delay timer fires once the modal chooser's event loop runs, so it must be armed
    // before the command starts; if no chooser is the active modal widget the lambda does nothing.
    QTimer::singleShot(0, [] {
        if (auto* w = qobject_cast<TFrm_Yedek_Sec*>(QApplication::activeModalWidget())) {
            // The newest set must already be selected as the first item, so Tamam takes it without
            // a click; a failed QCOMPARE only leaves the lambda.
            QCOMPARE(w->list()->currentItem(), w->list()->topLevelItem(0));
            w->Tamam();
        }
    });
}

// Changes the byte in the middle of the file in place, so the size stays the same and only the
// content differs; a 1000-byte file has byte 500 changed, and XOR with a nonzero mask always
// changes it.
void alterByte(const QString& path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    char c = 0;
    f.getChar(&c);
    // getChar moved the position one past the byte, so the seek goes back to write over it.
    f.seek(f.size() / 2);
    f.putChar(char(c ^ 0x5a));
}

}  // namespace

// Each slot builds a fresh Office, so no test shares files or settings with another.
class TstBackup : public QObject {
    Q_OBJECT
private slots:
    void onlyAdministrators_data();
    void onlyAdministrators();
    void yedekleMakesASetUnderAProgressBar();
    void geriYukleSwitchesOnlyAfterYes_data();
    void geriYukleSwitchesOnlyAfterYes();
    void damagedBackupSwitchesNothing();
    void backupOfAnotherInstallationAsksFirst_data();
    void backupOfAnotherInstallationAsksFirst();
    void engineFailuresAreToldInTurkish_data();
    void engineFailuresAreToldInTurkish();
    void serverDataFolderIsRestoredOnTheServer();
    void exitMakesTheDaysAutomaticBackup();
    void failingAutomaticBackupLetsTheProgramExit();
};

// Both backup commands of the Tanımlar menu, found by their exact action text.
void TstBackup::onlyAdministrators_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Yedekle") << "Yedekle";
    QTest::newRow("Geri Yükle") << "Geri Yükle";
}

void TstBackup::onlyAdministrators()
{
    QFETCH(QString, command);
    Office o(false);
    auto w = o.window();
    QAction* entry = nullptr;
    // If several actions match, the last one wins; none found fails the test.
    for (QAction* a : w->tanimlarMenu()->actions())
        if (a->text() == command)
            entry = a;
    QVERIFY(entry);
    entry->trigger();
    QCOMPARE(o.messages.texts(), QStringList{"Giriş Yetkiniz Yok !"});
    QCOMPARE(o.messages.shown[0].caption, kUyari);
    QCOMPARE(o.messages.shown[0].icon, MessageService::Icon::Warning);
    QVERIFY(!QFileInfo::exists(o.root()));
    QCOMPARE(DbSettings::read().dataFolder, o.data);
}

void TstBackup::yedekleMakesASetUnderAProgressBar()
{
    Office o;
    auto w = o.window();
    bool barShown = false;
    // The zero-delay timer fires while yedekle runs, which is the only moment the progress bar can
    // be seen.
    QTimer::singleShot(0, [&] {
        for (QProgressDialog* bar : w->findChildren<QProgressDialog*>())
            barShown = barShown || bar->isVisible();
    });
    ui::runCommand(w.get(), [&] { w->yedekle(); });
    // Exactly one Manual set must exist, and the message quotes its folder with native separators.
    const QList<backups::Set> sets = backups::list(o.root());
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets[0].manifest.kind, backups::Kind::Manual);
    QCOMPARE(o.messages.texts(), QStringList{QStringLiteral("Yedekleme tamamlandı: ") + QDir::toNativeSeparators(sets[0].folder)});
    QCOMPARE(o.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QVERIFY(barShown);
    QVERIFY(w->findChildren<QProgressDialog*>().isEmpty());  // gone with the command
}

void TstBackup::geriYukleSwitchesOnlyAfterYes_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("removeCopy");
    // Yes switches; No keeps everything; No followed by Yes to the second question removes the
    // restored copy.
    QTest::newRow("Yes: Db_Ayar.ini names the new folder, the program restarts") << true << false;
    QTest::newRow("No: everything stays, the copy too") << false << false;
    QTest::newRow("No, and the restored copy removed") << false << true;
}

// Backs up five bookings, adds three, then restores: the copy must hold 5 and the live data 8,
// proving the restore worked on a separate folder.
void TstBackup::geriYukleSwitchesOnlyAfterYes()
{
    QFETCH(bool, yes);
    QFETCH(bool, removeCopy);
    Office o;
    // The fixed timestamp decides both the minute-precision time in the question and the restored
    // folder name, which carries seconds too.
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), backups::Kind::Manual,
                                             QDateTime(QDate(2024, 11, 30), QTime(14, 5, 9)));
    o.addBookings(6, 8);  // after the backup: only the current data has them
    auto w = o.window();
    // The first answer goes to the switch question; the second is used only when the first is No
    // and the removal question follows.
    o.messages.answers = {yes, removeCopy};
    chooseNewestBackup();
    ui::runCommand(w.get(), [&] { w->geriYukle(); });
    QStringList asked{"30.11.2024 14:05 tarihli yedek yeni bir veri klasörüne geri yüklendi. Program bu klasörle yeniden "
                      "başlatılsın mı? Mevcut veriler silinmez."};
    if (!yes)
        asked << QStringLiteral("Geri yüklenen kopya silinsin mi?");
    QCOMPARE(o.messages.texts(), asked);
    QCOMPARE(o.messages.shown[0].caption, QStringLiteral("Dikkat"));
    QVERIFY(o.messages.shown[0].question);
    const QString restored = o.top.filePath(QStringLiteral("Veri_Yedekten_2024-11-30_14-05-09"));
    QCOMPARE(Office::bookings(o.data + QStringLiteral("/DEMO.FDB")), 8);  // the current data is untouched
    // With the copy removed there is nothing to count, so the test stops after checking the
    // settings still name the original folder.
    if (removeCopy) {
        QVERIFY(o.messages.shown[1].question);
        QVERIFY(!QFileInfo::exists(restored));
        QCOMPARE(DbSettings::read().dataFolder, o.data);
        return;
    }
    QCOMPARE(Office::bookings(restored + QStringLiteral("/DEMO.FDB")), 5);
    QCOMPARE(Office::bookings(o.data + QStringLiteral("/DEMO.FDB")), 8);  // the current data is untouched
    // Only Yes rewrites Db_Ayar.ini, hides the window, closes the company database and calls
    // restart once.
    QCOMPARE(DbSettings::read().dataFolder, yes ? restored : o.data);
    QCOMPARE(w->isVisible(), !yes);
    QCOMPARE(o.company.Database.isOpen(), !yes);
    QCOMPARE(o.restarts, yes ? 1 : 0);
    // set is kept only for the backup's result; the restore finds the set through the chooser.
    Q_UNUSED(set);
}

// The damage must be found before anything is written: beside() lists the same entries, the
// settings keep the old folder, the window stays and no restart happens.
void TstBackup::damagedBackupSwitchesNothing()
{
    Office o;
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), backups::Kind::Manual, QDateTime::currentDateTime());
    alterByte(set.folder + QStringLiteral("/DEMO.FBK"));
    auto w = o.window();
    const QStringList before = o.beside();
    chooseNewestBackup();
    ui::runCommand(w.get(), [&] { w->geriYukle(); });
    QCOMPARE(o.messages.texts(), QStringList{"Yedek bozuk ya da eksik; geri yükleme yapılmadı."});
    QCOMPARE(o.messages.shown[0].caption, kUyari);
    QCOMPARE(o.beside(), before);
    QCOMPARE(DbSettings::read().dataFolder, o.data);
    QVERIFY(w->isVisible());
    QCOMPARE(o.restarts, 0);
}

void TstBackup::backupOfAnotherInstallationAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes: restored, then the switch is asked") << true;
    QTest::newRow("No: nothing restored") << false;
}

void TstBackup::backupOfAnotherInstallationAsksFirst()
{
    QFETCH(bool, yes);
    Office o;
    const backups::Set set = backups::backUp(o.data, testdb::login(), o.root(), backups::Kind::Manual,
                                             QDateTime(QDate(2024, 11, 30), QTime(14, 5, 9)));
    // The manifest is rewritten with a different installation value, so the restore must ask about
    // it before anything else.
    backups::Manifest m = set.manifest;
    m.installation = QStringLiteral("abc123");
    QFile file(set.folder + QStringLiteral("/manifest.json"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(m.toJson());
    file.close();
    auto w = o.window();
    const QStringList before = o.beside();
    // After Yes the switch and removal questions are both answered No, so the restored copy stays;
    // after No the later answers are never used.
    o.messages.answers = {yes, false, false};
    chooseNewestBackup();
    ui::runCommand(w.get(), [&] { w->geriYukle(); });
    QStringList asked{"Bu yedek başka bir kurulumdan alınmış. Yine de geri yüklensin mi?"};
    if (yes)
        asked << QStringLiteral("30.11.2024 14:05 tarihli yedek yeni bir veri klasörüne geri yüklendi. Program bu klasörle "
                                "yeniden başlatılsın mı? Mevcut veriler silinmez.")
              << QStringLiteral("Geri yüklenen kopya silinsin mi?");
    QCOMPARE(o.messages.texts(), asked);
    QVERIFY(o.messages.shown[0].question);
    // One new folder after Yes because the copy is kept, none after No.
    QCOMPARE(o.beside().size(), before.size() + (yes ? 1 : 0));
    QCOMPARE(DbSettings::read().dataFolder, o.data);
}

void TstBackup::engineFailuresAreToldInTurkish_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("sentence");  // %1: the file the failure is about, %2: its folder
    // The two toolong rows differ in whether the window shows the column: the shown one is named
    // by its caption, the other by its column name.
    QTest::newRow("text longer than its column, captioned as the window shows it")
        << "toolong" << "Ad/Ünvan en fazla 150 karakter olabilir.";
    QTest::newRow("text longer than its column the window does not show")
        << "toolongelsewhere" << "NIKAH_ACIKLAMA en fazla 250 karakter olabilir.";
    QTest::newRow("file of random bytes opened as a database") << "random" << "%1 bir veri tabanı dosyası değil.";
    QTest::newRow("data folder missing")
        << "missing" << "Veri klasörü ya da veri tabanı dosyası bulunamadı: %1. Veri klasörünün yolunu denetleyin.";
    // As root a folder without write permission still lets the engine in: a path under a
    // regular file stands for a folder that cannot be written.
    QTest::newRow("data folder that cannot be written")
        << "underfile" << "Veri klasörüne yazılamıyor: %2. Klasörün yazma iznini denetleyin.";
    QTest::newRow("backup folder missing")
        << "backupfolder"
        << "Yedek klasörü bulunamadı: %2. Klasörü sunucuda oluşturup Firebird'ün yazabildiğini denetleyin, sonra yeniden deneyin.";
    // The engine's own status for a write that found the disk full, as its code and the
    // system's error number arrive.
    QTest::newRow("disk full") << "diskfull" << "Diskte yer kalmadı: %1. Yer açıp yeniden deneyin.";
}

void TstBackup::engineFailuresAreToldInTurkish()
{
    QFETCH(QString, failure);
    QFETCH(QString, sentence);
    Office o;
    auto w = o.window();
    QString file;
    // The failing step runs inside runCommand, which must return false and show exactly one
    // message whose text is the expected sentence and whose details differ from it.
    const bool shown = ui::runCommand(w.get(), [&] {
        if (failure.startsWith(QLatin1String("toolong"))) {
            const bool onScreen = failure == QLatin1String("toolong");
            db::Statement s(o.company.Database, o.company.Transaction);
            s.prepare(onScreen ? QStringLiteral("update REZERVASYON set AD_UNVAN = :AD_UNVAN where ID = 1")
                               : QStringLiteral("update REZERVASYON set NIKAH_ACIKLAMA = :NIKAH_ACIKLAMA where ID = 1"));
            s.setParameter(onScreen ? QStringLiteral("AD_UNVAN") : QStringLiteral("NIKAH_ACIKLAMA"),
                           QString(onScreen ? 200 : 260, u'ğ'));
            s.execute();
        } else if (failure == QLatin1String("random")) {
            file = o.top.filePath(QStringLiteral("RASTGELE.FDB"));
            QFile f(file);
            // If the file cannot be written the lambda returns without a failure and the checks
            // below fail.
            if (!f.open(QIODevice::WriteOnly))
                return;
            // 4096 pieces of 16 characters each give 65536 bytes of text that is not a database.
            for (int i = 0; i < 4096; ++i)
                f.write(QByteArray::number(quint64(i) * 2654435761u, 36).leftJustified(16, 'x'));
            f.close();
            db::Attachment a;
            testdb::attach(a, file);
        } else if (failure == QLatin1String("missing")) {
            // The folder yok is never created, so both the file and its folder are missing.
            file = o.top.filePath(QStringLiteral("yok/FIRMA.FDB"));
            db::Attachment a;
            testdb::attach(a, file);
        } else if (failure == QLatin1String("underfile")) {
            QFile f(o.top.filePath(QStringLiteral("dosya")));
            if (!f.open(QIODevice::WriteOnly))
                return;
            f.close();
            file = f.fileName() + QStringLiteral("/FIRMA.FDB");
            db::Attachment a;
            // create() is used instead of attach, so the engine tries to write a new file under
            // the regular file dosya.
            a.setDatabase(file);
            a.setCredentials(testdb::login().user, testdb::login().password);
            a.create();
        } else if (failure == QLatin1String("backupfolder")) {
            // Nothing in this test creates the Yedek folder, so the backup target's folder is
            // missing.
            file = o.top.filePath(QStringLiteral("Yedek/DEMO.FBK"));
            db::backupDatabase(o.data + QStringLiteral("/DEMO.FDB"), file, testdb::login());
        } else if (failure == QLatin1String("diskfull")) {
            file = o.data + QStringLiteral("/DEMO.FDB");
            // Thrown by hand: the status pairs isc_io_error with the operation and file, then
            // isc_io_write_err carrying ENOSPC as the system error number.
            throw db::Error(QStringLiteral("I/O error during \"write\" operation for file \"%1\"\n-Error while trying to write to file\n"
                                           "-No space left on device").arg(file),
                            {{isc_io_error, {QStringLiteral("write"), file}, {}, {}},
                             {isc_io_write_err, {}, {}, {ENOSPC}}});
        }
    });
    QVERIFY(!shown);
    QCOMPARE(o.messages.shown.size(), 1);
    // For the missing row, %1 becomes top/yok/FIRMA.FDB in native form, and %2 would be top/yok.
    const QString expected = QString(sentence)
                                 .replace(QStringLiteral("%1"), QDir::toNativeSeparators(file))
                                 .replace(QStringLiteral("%2"), QDir::toNativeSeparators(QFileInfo(file).path()));
    QCOMPARE(o.messages.shown[0].text, expected);
    QVERIFY2(!o.messages.shown[0].details.isEmpty(), "the engine's text stays in the details");
    QVERIFY(o.messages.shown[0].details != expected);
}

// Db_Ayar.ini is rewritten after sign-in to a data folder on a server; geriYukle must show one
// message naming gbak, never open the chooser, and leave the settings as written.
void TstBackup::serverDataFolderIsRestoredOnTheServer()
{
    Office o;
    auto w = o.window();
    DbSettings{QStringLiteral("sunucu:/srv/nivora"), testdb::login()}.write();
    bool chooserOpened = false;
    QTimer::singleShot(0, [&] {
        if (auto* chooser = qobject_cast<TFrm_Yedek_Sec*>(QApplication::activeModalWidget())) {
            chooserOpened = true;
            // If the chooser does open, Vazgec closes it so the test cannot hang.
            chooser->Vazgec();
        }
    });
    ui::runCommand(w.get(), [&] { w->geriYukle(); });
    QCOMPARE(o.messages.shown.size(), 1);
    QVERIFY2(o.messages.shown[0].text.contains(QStringLiteral("gbak")), qPrintable(o.messages.shown[0].text));
    QVERIFY(!chooserOpened);
    QCOMPARE(DbSettings::read().dataFolder, QStringLiteral("sunucu:/srv/nivora"));
}

void TstBackup::exitMakesTheDaysAutomaticBackup()
{
    Office o;
    // Two sign-ins and exits on the same day, each exit confirmed by one true answer; only the
    // first exit may leave an Automatic set.
    for (int run = 0; run < 2; ++run) {
        auto w = o.window();
        o.messages.answers = {true};
        w->programdanCikis();
        QVERIFY(!w->isVisible());
    }
    const QList<backups::Set> sets = backups::list(o.root());
    QCOMPARE(sets.size(), 1);  // the first exit of the day only
    QCOMPARE(sets[0].manifest.kind, backups::Kind::Automatic);
    QCOMPARE(o.messages.texts(), (QStringList{"Programdan çıkmak istiyor musunuz?", "Programdan çıkmak istiyor musunuz?"}));
}

void TstBackup::failingAutomaticBackupLetsTheProgramExit()
{
    Office o;
    // A regular file named dosya, so a backup folder beneath it cannot be created.
    QFile file(o.top.filePath(QStringLiteral("dosya")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    o.setBackupFolder(file.fileName() + QStringLiteral("/Yedek"));  // a folder that cannot be made
    {
        auto w = o.window();
        o.messages.answers = {true};
        w->programdanCikis();
        QVERIFY(!w->isVisible());
        // The exit closed the company database even though the automatic backup failed.
        QVERIFY(!o.company.Database.isOpen());
        QCOMPARE(o.messages.texts(), QStringList{"Programdan çıkmak istiyor musunuz?"});
    }
    // Cleared so that only the sign-in's own messages are counted.
    o.messages.shown.clear();
    QVERIFY(o.signIn());
    QCOMPARE(o.messages.shown.size(), 1);
    // The report appears at the next sign-in, and its text names the path part dosya.
    QVERIFY2(o.messages.shown[0].text.startsWith(QStringLiteral("Son otomatik yedekleme yapılamadı: ")), qPrintable(o.messages.shown[0].text));
    QVERIFY2(o.messages.shown[0].text.contains(QStringLiteral("dosya")), qPrintable(o.messages.shown[0].text));
    QCOMPARE(o.messages.shown[0].caption, kUyari);
    o.messages.shown.clear();
    // A second sign-in shows nothing, so the failure is reported only once.
    QVERIFY(o.signIn());
    QCOMPARE(o.messages.texts(), QStringList());  // told once
}

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
