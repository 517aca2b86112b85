// Several workstations on one Firebird server: signing in and adding a company when the data
// folder is "host/port:/path", against a real server of the test's own on loopback.
#include "DataFolder.h"
#include "FirebirdServer.h"
#include "Firebird.h"
#include "Frm_Firma_Tanimlari.h"
#include "Frm_Giris.h"
#include "Password.h"
#include "PropertyGrid.h"
#include "ScriptedMessages.h"
#include "Setup.h"
#include "Settings.h"
#include "TestDb.h"
#include "Typing.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// Every case reaches one shared server through this accessor, so database users and databases made
// on it outlast the case that made them. freshProgramUser depends on that.
testdb::FirebirdServer& server() { return testdb::sharedServer(); }

// A data folder holding FIRMA.FDB with company DEMO (its database under `companyFile`) and the
// administrator "ali" / "Şifre1", reached either directly or through the server; the program
// folder's Db_Ayar.ini names it.
struct Installation {
    // The constructor edits these files directly on disk even in the server case, because folder
    // is this same path seen through server().remote().
    testdb::Folder data;
    QTemporaryDir program;
    // In the server case this is the remote form of data.path(), so every database opened through
    // it goes over the server connection.
    QString folder;  // the data folder as Db_Ayar.ini holds it
    // This is the server's credentials when onServer is set, and testdb::login() otherwise. The
    // same login seeds FIRMA.FDB and is written into Db_Ayar.ini for the later sign-in.
    DbLogin login;

    // folder reads data.path() in the initializer list. That works only because data is declared
    // before folder and so is constructed first.
    Installation(bool onServer, const QString& companyFile)
        : folder(onServer ? server().remote(data.path()) : data.path()),
          login(onServer ? server().login() : testdb::login())
    {
        // This is set before DbSettings::write at the end, so the Db_Ayar.ini that this case's
        // sign-in reads sits in a temporary folder of its own.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        // An empty companyFile keeps DEMO's database under its own name. Otherwise it is renamed,
        // for example to "DEMO.Fdb", and the sign-in must then find it under that letter case.
        if (!companyFile.isEmpty())
            QFile::rename(data.company(QStringLiteral("DEMO")), QDir(data.path()).filePath(companyFile));
        TFrm_DataModule_Firma m;
        m.setLogin(login);
        // The registry is opened through folder rather than data.path(), so in the server rows the
        // seeding rows are written by the server.
        m.IBDatabase.setDatabase(folder + QStringLiteral("/FIRMA.FDB"));
        m.IBDatabase.open();
        // Both inserts draw their IDs from GEN_FIRMA_TANIM_ID. DATA_YOL holds 'DEMO' without an
        // extension, and the sign-in turns that into the company's file name.
        run(m, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'DEMO', 'DEMO')"));
        // SIFRE gets a hash bound as :h and never the clear text, because verifyPassword never
        // accepts a clear-text value.
        run(m, QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI)"
                              " values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'ali', :h, 'True', 'True', 'True', 'True', 'True')"),
            hashPassword(QStringLiteral("Şifre1")));
        // One commit covers both inserts. The registry is closed before the test opens its own
        // modules on the same file.
        m.IBTransaction.commit();
        m.IBDatabase.close();
        DbSettings{folder, login}.write();
    }

    // The statement runs in the module's transaction, so nothing is visible until the constructor
    // commits. The default argument is an invalid QVariant, so statements without :h skip the
    // binding.
    static void run(TFrm_DataModule_Firma& m, const QString& sql, const QVariant& h = {})
    {
        db::Statement s(m.IBDatabase, m.IBTransaction);
        s.prepare(sql);
        if (h.isValid())
            s.setParameter(QStringLiteral("h"), h);
        s.execute();
    }
};

// Signs in as "ali" to `code` through the login window; the company module is left open.
bool signIn(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, const QString& code)
{
    // The window works on the caller's modules. After it is destroyed, the caller can still
    // inspect company.Database and must close both modules itself.
    TFrm_Giris w(registry, company);
    w.prepare();
    // The code is set as the combo box's edit text rather than chosen from its list, just as a
    // person could type it.
    w.companyCode()->setEditText(code);
    w.userName()->setText(QStringLiteral("ali"));
    w.password()->setText(QStringLiteral("Şifre1"));
    w.Tamam();
    return w.isSignedIn();
}


// A name for the program's database user that no earlier case of this run has made on the shared
// server.
QString freshProgramUser()
{
    // Each call counts up for the life of the test process: the first call gives NIVORA_T1, the
    // second NIVORA_T2.
    static int n = 0;
    return QStringLiteral("NIVORA_T%1").arg(++n);
}

// This opens an attachment of its own with the given login, so the answer does not depend on any
// module the test has open.
QVariant owner(const QString& database, const DbLogin& login)
{
    db::Attachment a;
    a.setDatabase(database);
    a.setCredentials(login.user, login.password);
    a.open();
    // trim removes the padding of the fixed-width MON$OWNER column, so the result compares equal
    // to a plain user name.
    const QVariant who = testdb::committed(a, QStringLiteral("select trim(MON$OWNER) from MON$DATABASE"));
    a.close();
    return who;
}

}  // namespace

class TstServer : public QObject {
    Q_OBJECT
private slots:
    void serverAcceptsItsLogin();
    void serverPaths_data();
    void serverPaths();
    void signInOpensCompanyDatabase_data();
    void signInOpensCompanyDatabase();
    void companyAddedOnServerCanBeSignedInTo();
    void handWrittenSettingsBecomeOwnerOnly();
    void setupOnServerSignsInAsItsOwnUser();
    void failedSetupOnServerLeavesNothing_data();
    void failedSetupOnServerLeavesNothing();
};

void TstServer::serverAcceptsItsLogin()
{
    REQUIRE_SERVER();
    QTemporaryDir dir;
    db::Attachment a;
    a.setDatabase(server().remote(dir.filePath(QStringLiteral("bos.fdb"))));
    a.setCredentials(server().login().user, server().login().password);
    // create() leaves the attachment open, which the next check relies on.
    a.create();
    QVERIFY(a.isOpen());
    a.close();
    // The database made through the server path appears under the local temporary folder, so
    // remote() names the same file system.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("bos.fdb"))));

    // The database now exists, so an open that fails can only fail on the password.
    db::Attachment wrong;
    wrong.setDatabase(server().remote(dir.filePath(QStringLiteral("bos.fdb"))));
    wrong.setCredentials(QStringLiteral("SYSDBA"), QStringLiteral("yanlis"));
    QVERIFY_THROWS_EXCEPTION(db::Error, wrong.open());
}

void TstServer::serverPaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("server");
    // A name with two or more letters, or an address with an optional "/port", before the colon
    // marks a server. A single letter before the colon is a drive, which is why "ofis:C:\..."
    // counts as a server and "C:\..." does not.
    QTest::newRow("host and path") << "sunucu:/srv/nivora" << true;
    QTest::newRow("host, port and path") << "127.0.0.1/3051:/srv/nivora" << true;
    QTest::newRow("host and Windows path") << "ofis:C:\\Nivora\\Veri" << true;
    QTest::newRow("absolute local") << "/srv/nivora" << false;
    QTest::newRow("relative local") << "veri/nivora" << false;
    QTest::newRow("Windows drive") << "C:\\Nivora\\Veri" << false;
    QTest::newRow("Windows drive, forward slashes") << "c:/Nivora/Veri" << false;
    QTest::newRow("empty") << "" << false;
}

void TstServer::serverPaths()
{
    QFETCH(QString, folder);
    QFETCH(bool, server);
    QCOMPARE(datafolder::isServerPath(folder), server);
}

void TstServer::signInOpensCompanyDatabase_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("companyFile");
    QTest::addColumn<QString>("opened");  // how the company database is named to the engine
    QTest::newRow("server, as the registry names it") << true << "DEMO.FDB" << "DEMO.FDB";
    QTest::newRow("local, as the registry names it") << false << "DEMO.FDB" << "DEMO.FDB";
    QTest::newRow("local, an older .Fdb file") << false << "DEMO.Fdb" << "DEMO.Fdb";
}

void TstServer::signInOpensCompanyDatabase()
{
    QFETCH(bool, onServer);
    QFETCH(QString, companyFile);
    QFETCH(QString, opened);
    if (onServer)
        REQUIRE_SERVER();
    ScriptedMessages messages;
    Installation inst(onServer, companyFile);
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    QVERIFY2(signIn(registry, company, QStringLiteral("DEMO")), qPrintable(messages.texts().join(u'\n')));
    QVERIFY(company.Database.isOpen());
    // The expected name is built from inst.folder, so in the server row it carries the host
    // prefix. The file's own letter case is kept, as in "DEMO.Fdb".
    QCOMPARE(company.Database.database(), inst.folder + QStringLiteral("/") + opened);
    company.Tbl_Tanimlar.open();
    // The seeded company database holds exactly one row of definitions, so a count of one shows
    // the right file was opened.
    QCOMPARE(company.Tbl_Tanimlar.recordCount(), 1);
    company.Database.close();
    registry.IBDatabase.close();
}

void TstServer::companyAddedOnServerCanBeSignedInTo()
{
    REQUIRE_SERVER();
    ScriptedMessages messages;
    Installation inst(true, QString());
    {
        TFrm_DataModule_Firma registry;
        registry.setLogin(inst.login);
        registry.IBDatabase.setDatabase(inst.folder + QStringLiteral("/FIRMA.FDB"));
        registry.IBDatabase.open();
        TFrm_Firma_Tanimlari w(registry);
        // With the clock fixed at 14:05:09 on 2024-11-30, the new database's name is predictable:
        // 2024_14_05_09, that is the year, then hour, minute and second.
        w.setClock([] { return QDateTime(QDate(2024, 11, 30), QTime(14, 5, 9)); });
        w.show();
        w.FirmaEkle();
        auto* code = qobject_cast<QLineEdit*>(w.form()->editor(QStringLiteral("vg_firma_kodu")));
        code->setFocus();
        // The code is typed key by key and closed with Return, so the value goes through the
        // editor's own input handling before Kaydet.
        typeText(code, QStringLiteral("YENI"));
        QTest::keyClick(code, Qt::Key_Return);
        w.Kaydet();
        QVERIFY(!w.isAdding());
        const QString made = inst.folder + QStringLiteral("/2024_14_05_09.FDB");
        // Exactly one message is expected: the information naming the database created on the
        // server under its remote path.
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Firma veri tabanı sunucuda oluşturuldu: %1").arg(made)});
        QCOMPARE(messages.shown.first().caption, QStringLiteral("Bilgi"));
        QCOMPARE(messages.shown.first().icon, MessageService::Icon::Information);
        // The file is checked under the local path, which shows the server wrote it into the same
        // folder.
        QVERIFY(QFile::exists(inst.data.path() + QStringLiteral("/2024_14_05_09.FDB")));
        w.close();
        registry.IBDatabase.close();
    }
    // Clearing the messages means a failing sign-in reports only its own messages.
    messages.shown.clear();
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    QVERIFY2(signIn(registry, company, QStringLiteral("YENI")), qPrintable(messages.texts().join(u'\n')));
    QCOMPARE(company.Database.database(), inst.folder + QStringLiteral("/2024_14_05_09.FDB"));
    company.Tbl_Tanimlar.open();
    QCOMPARE(company.Tbl_Tanimlar.recordCount(), 1);
    company.Database.close();
    registry.IBDatabase.close();
}

// A Db_Ayar.ini written by hand on a workstation carries the server's database password.
void TstServer::handWrittenSettingsBecomeOwnerOnly()
{
    QTemporaryDir program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    QDir(program.path()).mkpath(QStringLiteral("Ayarlar"));
    QFile ini(settingsFile(QStringLiteral("Db_Ayar.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[DB_YOL]\nVeri Tabani Yol=sunucu:/srv/nivora\nVeri Tabani Kullanici=SYSDBA\nVeri Tabani Sifre=gizli\n");
    ini.close();
    // Group and others may read the file, as a file written by hand would allow.
    QVERIFY(ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                               | QFileDevice::ReadOther));
    // Reading alone is expected to take away every group and other permission, as the checks below
    // show.
    const DbSettings read = DbSettings::read();
    QCOMPARE(read.dataFolder, QStringLiteral("sunucu:/srv/nivora"));
    QCOMPARE(read.login.password, QStringLiteral("gizli"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(ini.fileName());
    QVERIFY(now.testFlag(QFileDevice::ReadOwner) && now.testFlag(QFileDevice::WriteOwner));
    QCOMPARE(now & others, QFileDevice::Permissions());
}

// "nivora --kur host:/path": the databases belong to the program's own database user, which alone
// reaches the workstations' Db_Ayar.ini, signs in and may add companies.
void TstServer::setupOnServerSignsInAsItsOwnUser()
{
    REQUIRE_SERVER();
    QTemporaryDir data, program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    SetupOptions o;
    o.dataFolder = server().remote(data.path());
    o.user = QStringLiteral("ali");
    o.password = QStringLiteral("Şifre1");
    o.dbUser = server().login().user;
    o.dbPassword = server().login().password;
    // Database users live on the shared server, so each setup needs a name that no earlier case
    // created.
    o.programDbUser = freshProgramUser();
    QCOMPARE(runSetup(o), 0);

    const DbSettings settings = DbSettings::read();
    QCOMPARE(settings.dataFolder, o.dataFolder);
    // Workstations sign in as the program's user, not as the administrator whose login ran the
    // setup.
    QCOMPARE(settings.login.user, o.programDbUser);
    QVERIFY(!settings.login.password.isEmpty());
    // The program user's password is generated by the setup, so it is neither empty nor the
    // administrator's.
    QVERIFY(settings.login.password != o.dbPassword);
    QCOMPARE(QFile::permissions(settingsFile(QStringLiteral("Db_Ayar.ini")))
                 & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    const QString registryPath = o.dataFolder + QStringLiteral("/FIRMA.FDB");
    // The registry is opened with the program user's login and reports that user as owner, so the
    // databases were created under it.
    QCOMPARE(owner(registryPath, settings.login), QVariant(o.programDbUser));

    ScriptedMessages messages;
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;
    QVERIFY2(signIn(registry, company, QStringLiteral("DEMO")), qPrintable(messages.texts().join(u'\n')));
    QCOMPARE(owner(company.Database.database(), settings.login), QVariant(o.programDbUser));
    company.Database.close();
    registry.IBDatabase.close();

    // The company registry creates the next company's database with this login.
    const QString added = datafolder::createCompanyOnServer(o.dataFolder, settings.login, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(owner(datafolder::companyFile(o.dataFolder, added), settings.login), QVariant(o.programDbUser));
}

void TstServer::failedSetupOnServerLeavesNothing_data()
{
    QTest::addColumn<bool>("wrongAdminPassword");
    QTest::addColumn<bool>("userExists");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("wrong administrator password") << true << false << 1;
    QTest::newRow("program user taken") << false << true << 1;
}

// A setup that fails on the server takes back what it made there, so it can simply run again.
void TstServer::failedSetupOnServerLeavesNothing()
{
    QFETCH(bool, wrongAdminPassword);
    QFETCH(bool, userExists);
    QFETCH(int, exitCode);
    REQUIRE_SERVER();
    QTemporaryDir data, program;
    qputenv("NIVORA_KLASOR", program.path().toUtf8());
    SetupOptions o;
    o.dataFolder = server().remote(data.path());
    o.password = QStringLiteral("Şifre1");
    o.dbUser = server().login().user;
    o.dbPassword = server().login().password;
    o.programDbUser = freshProgramUser();
    if (userExists) {
        // This earlier setup creates programDbUser on the server. Its folder is removed when the
        // block ends, but the user stays, so the main run finds the name taken.
        QTemporaryDir first;
        SetupOptions earlier = o;
        earlier.dataFolder = server().remote(first.path());
        QCOMPARE(runSetup(earlier), 0);
        // The earlier run's Db_Ayar.ini is removed, so the check after the failing run concerns
        // that run alone.
        QFile::remove(settingsFile(QStringLiteral("Db_Ayar.ini")));
    }
    if (wrongAdminPassword)
        o.dbPassword = QStringLiteral("yanlis");
    QCOMPARE(runSetup(o), exitCode);
    // Nothing is left in the data folder, neither databases nor the setup's mark.
    QCOMPARE(QDir(data.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(!QFile::exists(settingsFile(QStringLiteral("Db_Ayar.ini"))));
    // The same command runs again once its cause is gone.
    o.dbPassword = server().login().password;
    // A new name is needed for the rerun: after the "program user taken" row the old name still
    // exists on the server.
    o.programDbUser = freshProgramUser();
    QCOMPARE(runSetup(o), 0);
}

QTEST_MAIN(TstServer)
#include "tst_server.moc"
