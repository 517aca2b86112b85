// The first start without settings: a new installation, a server's data folder or a local one,
// chosen in the window and followed by the usual sign-in.
#include "DataModules.h"
#include "FRMANAFORM.h"
#include "Frm_DataModule_Rapor.h"
#include "FirebirdServer.h"
#include "Frm_Giris.h"
#include "Frm_Ilk_Kurulum.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "Settings.h"
#include "Setup.h"
#include "TestDb.h"
#include "Typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {

// Replaces the field's contents through real key events instead of setText: selecting all and
// pressing Backspace empties the field, then typeText types the new text, so the window gets the
// same edits a user's typing would cause.
void retype(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// A data folder set up as "nivora --kur" does, with its Db_Ayar.ini taken away again.
void setUpFolder(const QString& folder, const QString& company, const QString& user, const QString& password)
{
    // Runs the command-line setup into folder and requires exit code 0; out and err both write
    // into the single report string, which nothing reads afterwards.
    SetupOptions o;
    o.dataFolder = folder;
    o.company = company;
    o.user = user;
    o.password = password;
    QString report;
    QTextStream out(&report);
    QTextStream err(&report);
    QCOMPARE(runSetup(o, out, err), 0);
    // Deleting the Db_Ayar.ini that the setup wrote leaves a folder that is already set up but is
    // named by no settings, which is the state a first start begins from.
    QVERIFY(QFile::remove(settingsFile(QStringLiteral("Db_Ayar.ini"))));
}

}  // namespace

// Each slot runs against its own empty program folder and data folder, made by init and dropped by
// cleanup, so no settings file or database carries over from one test or data row to the next.
class TstIlkKurulum : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newSetupThenSignIn();
    void chosenFolderThenSignIn();
    void serverThenSignIn();
    void refusals_data();
    void refusals();
    void cancelWritesNothing();
    void unusableSettingsAsk_data();
    void unusableSettingsAsk();

private:
    // Signs in through the real sign-in window and checks the company is in its list.
    void signIn(const QString& company, const QString& user, const QString& password);

    // Temporary folder that NIVORA_KLASOR names while a slot runs. It is recreated empty before
    // every slot.
    std::unique_ptr<QTemporaryDir> programDir_;
    // Parent of the data folders the tests create, so each test can use a fixed child name such as
    // "Veri" without clashing with another test.
    std::unique_ptr<QTemporaryDir> dataDir_;
};

void TstIlkKurulum::init()
{
    // QTestLib calls init before every slot and before every data row, so each row starts with
    // fresh, empty folders.
    programDir_ = std::make_unique<QTemporaryDir>();
    dataDir_ = std::make_unique<QTemporaryDir>();
    // The environment variable is set before any window or setup runs in the slot, so the settings
    // files the test reads and writes belong to this temporary program folder.
    qputenv("NIVORA_KLASOR", programDir_->path().toUtf8());
}

void TstIlkKurulum::cleanup()
{
    // The variable is cleared before the folders are deleted, so nothing later in the process is
    // left pointing at a removed directory.
    qunsetenv("NIVORA_KLASOR");
    dataDir_.reset();
    programDir_.reset();
}

void TstIlkKurulum::signIn(const QString& company, const QString& user, const QString& password)
{
    // These are locals of signIn. The main window is declared after the data modules, so it is
    // destroyed before them when the function returns, and the sign-in window is destroyed first
    // of all.
    TFrm_DataModule_Firma registry;
    TFrm_DataModule companyDb;
    TFrm_DataModule_Rapor reports;
    std::unique_ptr<TFRMANAFORM> main;
    TFrm_Giris w(registry, companyDb);
    // As the program itself does: the main window opens once the sign-in has the company.
    connect(&w, &TFrm_Giris::signedIn, this, [&] {
        main = std::make_unique<TFRMANAFORM>(registry, companyDb, reports);
        main->show();
    });
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The company has to be listed already when the window first appears. This shows that the
    // settings the first start wrote lead the sign-in to the right registry.
    QVERIFY(w.companyCode()->findText(company) >= 0);
    w.companyCode()->setFocus();
    // Selecting the combo box's edit text first means the typed code replaces whatever the window
    // pre-filled instead of being appended to it.
    w.companyCode()->lineEdit()->selectAll();
    typeText(w.companyCode()->lineEdit(), company);
    retype(w.userName(), user);
    retype(w.password(), password);
    // Return in the password field submits the form. The checks that follow expect the whole
    // sign-in, including opening the main window through signedIn, to have finished inside this
    // key click.
    QTest::keyClick(w.password(), Qt::Key_Return);
    QVERIFY(w.isSignedIn());
    QVERIFY(companyDb.Database.isOpen());
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
}

void TstIlkKurulum::newSetupThenSignIn()
{
    ScriptedMessages messages;
    // The folder name contains non-ASCII letters and a space, so the path has to survive unchanged
    // into the database location and into Db_Ayar.ini.
    const QString folder = QDir(dataDir_->path()).filePath(QStringLiteral("Düğün Verisi"));
    TFrm_Ilk_Kurulum w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.windowTitle(), QStringLiteral("İlk Kurulum"));
    // The default proposal is Nivora/Veri under the home folder. The test only checks it and then
    // types its own folder.
    QCOMPARE(w.newFolder()->text(), QDir(QDir::homePath()).filePath(QStringLiteral("Nivora/Veri")));
    QVERIFY(!w.samples()->isChecked());
    retype(w.newFolder(), folder);
    retype(w.company(), QStringLiteral("SALON1"));
    retype(w.user(), QStringLiteral("ayse"));
    retype(w.password(), QStringLiteral("Gizli.42"));
    retype(w.passwordAgain(), QStringLiteral("Gizli.42"));
    QTest::mouseClick(w.setupButton(), Qt::LeftButton);
    // If any message box appeared, the texts of all of them are joined into the failure message so
    // the reason for the refusal is visible.
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("FIRMA.FDB"))));
    QCOMPARE(DbSettings::read().dataFolder, folder);
    // Masking with the group-read and other-read bits and comparing against no bits requires the
    // settings file to be unreadable by anyone but its owner, whatever the owner's own bits are.
    QCOMPARE(QFile::permissions(settingsFile(QStringLiteral("Db_Ayar.ini"))) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    signIn(QStringLiteral("SALON1"), QStringLiteral("ayse"), QStringLiteral("Gizli.42"));
}

void TstIlkKurulum::chosenFolderThenSignIn()
{
    ScriptedMessages messages;
    const QString folder = QDir(dataDir_->path()).filePath(QStringLiteral("Veri"));
    setUpFolder(folder, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    // Confirms that the settings are really gone, so the only thing that can write the data folder
    // into Db_Ayar.ini is the choice made in the window.
    QVERIFY(DbSettings::read().dataFolder.isEmpty());
    // Queued answer for the Browse button's file pick. It is the FIRMA.FDB file, while the check
    // after the click expects the field to hold only the folder that contains it.
    messages.fileNames << QDir(folder).filePath(QStringLiteral("FIRMA.FDB"));
    TFrm_Ilk_Kurulum w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Index 2 is the local-folder tab. Its title is checked right after switching so that a
    // reordering of the tabs fails here rather than later.
    w.choices()->setCurrentIndex(2);
    QCOMPARE(w.choices()->tabText(2), QStringLiteral("Veri Klasörü Seç"));
    QTest::mouseClick(w.browseButton(), Qt::LeftButton);
    QCOMPARE(w.localFolder()->text(), folder);
    QTest::mouseClick(w.useButton(), Qt::LeftButton);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(DbSettings::read().dataFolder, folder);
    signIn(QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
}

void TstIlkKurulum::serverThenSignIn()
{
    REQUIRE_SERVER();
    ScriptedMessages messages;
    // The remote name has the form host:path. section(':', 0, 0) takes the text before the first
    // colon and section(':', 1) takes everything after it, so "host:/a/b" becomes "host" and
    // "/a/b".
    const QString remote = testdb::sharedServer().remote(dataDir_->path());
    SetupOptions o;
    o.dataFolder = remote;
    o.company = QStringLiteral("MERKEZ");
    o.user = QStringLiteral("veli");
    o.password = QStringLiteral("Sunucu.7");
    // The setup connects with the server's administrator login but creates a separate program
    // user. That program user's login is read back from the written settings and typed into the
    // window, so the window connects as the program user and not as the administrator.
    o.dbUser = testdb::sharedServer().login().user;
    o.dbPassword = testdb::sharedServer().login().password;
    o.programDbUser = QStringLiteral("ILKKURULUM");
    QString report;
    QTextStream out(&report);
    QTextStream err(&report);
    QCOMPARE(runSetup(o, out, err), 0);
    const DbLogin program = DbSettings::read().login;
    // The settings are deleted only after the program login has been read from them, so the window
    // starts with no settings but the test still knows which login to type.
    QVERIFY(QFile::remove(settingsFile(QStringLiteral("Db_Ayar.ini"))));

    TFrm_Ilk_Kurulum w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.choices()->setCurrentIndex(1);
    QCOMPARE(w.choices()->tabText(1), QStringLiteral("Sunucuya Bağlan"));
    // Each of the four fields is retyped with real keys rather than set directly.
    retype(w.server(), remote.section(QLatin1Char(':'), 0, 0));
    retype(w.serverFolder(), remote.section(QLatin1Char(':'), 1));
    retype(w.dbUser(), program.user);
    retype(w.dbPassword(), program.password);
    QTest::mouseClick(w.connectButton(), Qt::LeftButton);
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const DbSettings written = DbSettings::read();
    QCOMPARE(written.dataFolder, remote);
    QCOMPARE(written.login.user, program.user);
    QCOMPARE(QFile::permissions(settingsFile(QStringLiteral("Db_Ayar.ini"))) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    signIn(QStringLiteral("MERKEZ"), QStringLiteral("veli"), QStringLiteral("Sunucu.7"));
}

void TstIlkKurulum::refusals_data()
{
    QTest::addColumn<int>("choice");         // the window's tab
    QTest::addColumn<QString>("folder");     // "<kurulu>": a folder set up before, "<boş>": an empty one
    QTest::addColumn<QString>("password");   // the new administrator's, or the database user's
    QTest::addColumn<QString>("again");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("engineDetails");
    // The rows cover the tabs as follows: tab 0 with different passwords in an empty folder, tab 0
    // with matching passwords in a folder that is already set up, tab 2 with an empty folder, and
    // tab 1 with a wrong password against a folder that is set up.
    QTest::newRow("passwords differ") << 0 << "<boş>" << "Gizli.42" << "Gizli.43" << "Şifreler aynı değil." << false;
    QTest::newRow("folder already set up") << 0 << "<kurulu>" << "Gizli.42" << "Gizli.42"
                                           << "Bu klasörde zaten bir kurulum var." << false;
    QTest::newRow("folder without FIRMA.FDB") << 2 << "<boş>" << "" << "" << "Bu klasörde FIRMA.FDB bulunamadı." << false;
    // Only the beginning of this message is fixed, because the engine's own reason follows it.
    // engineDetails requires that reason to appear in the message's details.
    QTest::newRow("wrong server password") << 1 << "<kurulu>" << "yanlis" << "" << "Sunucuya bağlanılamadı: " << true;
}

void TstIlkKurulum::refusals()
{
    QFETCH(int, choice);
    QFETCH(QString, folder);
    QFETCH(QString, password);
    QFETCH(QString, again);
    QFETCH(QString, message);
    QFETCH(bool, engineDetails);
    // Only the row that talks to the server needs one. The other rows run without it.
    if (engineDetails)
        REQUIRE_SERVER();
    const QString path = QDir(dataDir_->path()).filePath(QStringLiteral("Veri"));
    // The folder is created even for the "<boş>" rows, so they get a folder that exists and is
    // empty rather than one that is missing.
    QVERIFY(QDir().mkpath(path));
    if (folder == QLatin1String("<kurulu>"))
        setUpFolder(path, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    // A snapshot of the folder's entries taken before the attempt. It is compared afterwards to
    // show that the refusal neither created nor removed anything.
    const QStringList before = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    ScriptedMessages messages;
    TFrm_Ilk_Kurulum w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.choices()->setCurrentIndex(choice);
    if (choice == 0) {
        retype(w.newFolder(), path);
        // Only the folder and the two password fields are filled on this tab. The refusal has to
        // come from the password mismatch or from the existing setup.
        retype(w.password(), password);
        retype(w.passwordAgain(), again);
        QTest::mouseClick(w.setupButton(), Qt::LeftButton);
    } else if (choice == 1) {
        const QString remote = testdb::sharedServer().remote(path);
        retype(w.server(), remote.section(QLatin1Char(':'), 0, 0));
        retype(w.serverFolder(), remote.section(QLatin1Char(':'), 1));
        retype(w.dbUser(), testdb::sharedServer().login().user);
        retype(w.dbPassword(), password);
        QTest::mouseClick(w.connectButton(), Qt::LeftButton);
    } else {
        retype(w.localFolder(), path);
        QTest::mouseClick(w.useButton(), Qt::LeftButton);
    }
    // Exactly one warning is allowed, captioned "Uyarı". A refusal must not also produce a second,
    // engine-level message.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown.first().text.startsWith(message), qPrintable(messages.shown.first().text));
    QCOMPARE(messages.shown.first().caption, QStringLiteral("Uyarı"));
    QCOMPARE(!messages.shown.first().details.isEmpty(), engineDetails);
    // After a refusal the window stays open so the user can correct the entry. No settings file
    // may exist, and the folder's entries must match the snapshot.
    QVERIFY(w.isVisible());
    QVERIFY(!QFileInfo::exists(settingsFile(QStringLiteral("Db_Ayar.ini"))));
    QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TstIlkKurulum::cancelWritesNothing()
{
    ScriptedMessages messages;
    TFrm_Ilk_Kurulum w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The '&' marks p as the button's keyboard shortcut character in the caption.
    QCOMPARE(w.cancelButton()->text(), QStringLiteral("İ&ptal"));
    QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QVERIFY(!w.isVisible());
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!QFileInfo::exists(settingsFile(QStringLiteral("Db_Ayar.ini"))));
}

void TstIlkKurulum::unusableSettingsAsk_data()
{
    QTest::addColumn<QByteArray>("settings");  // Db_Ayar.ini's bytes; "<yok>": no file, "<klasör>": a folder by that name
    QTest::addColumn<bool>("asked");
    // Only the last row, a [DB_YOL] section with a non-blank "Veri Tabani Yol", gets through
    // without the first-start window. Every other row, from a missing file to a key in the wrong
    // section, has to ask.
    QTest::newRow("no file") << QByteArray("<yok>") << true;
    QTest::newRow("not a file") << QByteArray("<klasör>") << true;
    QTest::newRow("empty file") << QByteArray() << true;
    QTest::newRow("no path key") << QByteArray("[DB_YOL]\nVeri Tabani Kullanici=SYSDBA\n") << true;
    // This row uses CRLF line ends, and the next row puts a space before '=' with a value made
    // only of spaces. Neither may count as a data folder.
    QTest::newRow("empty path") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=\r\nVeri Tabani Kullanici=SYSDBA\r\n") << true;
    QTest::newRow("blank path") << QByteArray("[DB_YOL]\nVeri Tabani Yol =   \n") << true;
    QTest::newRow("path in another section") << QByteArray("[DIGER]\nVeri Tabani Yol=/tmp\n") << true;
    QTest::newRow("a data folder") << QByteArray("[DB_YOL]\nVeri Tabani Yol=/srv/nivora\n") << false;
}

// Settings that name no data folder bring the first start's window instead of a sign-in that
// could only warn; its "İptal" ends the start, writing nothing.
void TstIlkKurulum::unusableSettingsAsk()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, asked);
    ScriptedMessages messages;
    const QString ini = settingsFile(QStringLiteral("Db_Ayar.ini"));
    // Creates the folder that holds the settings file, so each row can put a file or a directory
    // at the settings path.
    QVERIFY(QDir().mkpath(QFileInfo(ini).absolutePath()));
    if (settings == "<klasör>") {
        // A directory placed at the settings file's path: the path exists but cannot be read as a
        // file.
        QVERIFY(QDir().mkpath(ini));
    } else if (settings != "<yok>") {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    const QByteArray before = settings;
    bool seen = false;
    // Sets up a handler for the first-start window. seen records whether the window appeared, and
    // the handler cancels it after checking its title and its tabs.
    whenOpened<TFrm_Ilk_Kurulum>(
        [](TFrm_Ilk_Kurulum& w) {
            QCOMPARE(w.windowTitle(), QStringLiteral("İlk Kurulum"));
            QStringList tabs;
            for (int i = 0; i < w.choices()->count(); ++i)
                tabs << w.choices()->tabText(i);
            // The three tabs in this order are the indexes 0, 1 and 2 that the other tests switch
            // to.
            QCOMPARE(tabs, (QStringList{QStringLiteral("Yeni Kurulum"), QStringLiteral("Sunucuya Bağlan"),
                                        QStringLiteral("Veri Klasörü Seç")}));
            QTest::mouseClick(w.cancelButton(), Qt::LeftButton);
        },
        &seen);
    // With the window cancelled, settleDataFolder has to report failure exactly when the window
    // was asked for. For the usable row it reports success without asking.
    QCOMPARE(settleDataFolder(), !asked);
    QCOMPARE(seen, asked);
    QVERIFY(messages.shown.isEmpty());
    // For every row that wrote bytes, the file must be unchanged byte for byte, CRLF ends
    // included, which shows that cancelling wrote nothing.
    if (settings != "<yok>" && settings != "<klasör>") {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
}

// Builds the application object that the windows need and runs every private slot, together with
// its data rows.
QTEST_MAIN(TstIlkKurulum)
#include "tst_ilkkurulum.moc"
