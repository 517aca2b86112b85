// Settings files, password hashes, the command line and the setup of a new installation.
#include "IniFile.h"
#include "Password.h"
#include "Settings.h"
#include "Setup.h"
#include "Startup.h"
#include "TestDb.h"
#include "Version.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <memory>

namespace {

// The built program, beside this test in the build's bin folder.
QString nivoraExecutable() { return QCoreApplication::applicationDirPath() + QStringLiteral("/nivora"); }

// The defaults stay as they are when the process does not finish in time or crashes: exitCode -1
// and no output. No row expects -1, so such a run fails its comparison.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// `nivora` as a person runs it: its own process, the program folder `programFolder`, and the
// variables of `environment` ("NAME=value") over the test's own.
// `input` is what the person types on standard input, which then ends.
Run runNivora(const QStringList& args, const QString& programFolder, const QStringList& environment = {},
              const QString& workingFolder = {}, const QByteArray& input = {})
{
    // The environment starts from the test's own. NIVORA_KLASOR is inserted before the extra
    // variables, so an entry in environment naming it wins.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIVORA_KLASOR"), programFolder);
    for (const QString& variable : environment)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    QProcess p;
    p.setProcessEnvironment(env);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.start(nivoraExecutable(), args);
    // Input is written only to a started process. Closing the write channel ends standard input,
    // so a program asking for one more line than was given gets end of input, as the "input ends
    // first" row needs.
    if (p.waitForStarted(30000)) {
        p.write(input);
        p.closeWriteChannel();
    }
    Run run;
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    // Both channels are read only after the process finished, and are decoded as UTF-8 to match
    // the Turkish messages.
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// Every file and folder below `root`, with each file's bytes: what a refused or failed run must
// leave exactly as it was.
QMap<QString, QByteArray> tree(const QString& root)
{
    // Entries are keyed by path relative to root, and QMap keeps them sorted, so two snapshots
    // compare in a fixed order. Hidden and System make dot files count too. A missing or empty
    // root gives an empty map.
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Folders get a marker instead of contents, so a folder made or removed changes the
        // snapshot just as a changed file does.
        QByteArray content("<klasör>");
        if (!it.fileInfo().isDir()) {
            QFile f(path);
            content = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<okunamadı>");
        }
        entries.insert(QDir(root).relativeFilePath(path), content);
    }
    return entries;
}

// What stands in the way of a setup, made before the run and cleared before the rerun.
enum class Obstacle { None, SettingsFolderIsFile, SettingsFileIsFolder, BrokenTemplate };

void place(Obstacle obstacle, const QString& dataFolder, const QString& programFolder)
{
    switch (obstacle) {
    case Obstacle::None:
        break;
    // A file stands where the settings folder belongs, so Db_Ayar.ini cannot be written beneath
    // it.
    case Obstacle::SettingsFolderIsFile: {
        QFile f(QDir(programFolder).filePath(QStringLiteral("Ayarlar")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bir dosya");
        break;
    }
    // A folder stands at Db_Ayar.ini's own path, so the file cannot be written there.
    case Obstacle::SettingsFileIsFolder:
        QVERIFY(QDir().mkpath(QDir(programFolder).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini"))));
        break;
    // The template file is not a database, and notlar.txt predates the run. The run that fails
    // after creating the registry must remove what it made and keep both of these.
    case Obstacle::BrokenTemplate: {
        QVERIFY(QDir().mkpath(QDir(dataFolder).filePath(QStringLiteral("Bos_Data"))));
        QFile f(QDir(dataFolder).filePath(QStringLiteral("Bos_Data/DATA.FDB")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("bir veri tabanı değil");
        QFile note(QDir(dataFolder).filePath(QStringLiteral("notlar.txt")));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("önceden vardı");
        break;
    }
    }
}

// This removes only what blocks the setup. For BrokenTemplate, Bos_Data and notlar.txt stay, so
// the rerun must succeed in a folder that already holds them.
void clear(Obstacle obstacle, const QString& dataFolder, const QString& programFolder)
{
    switch (obstacle) {
    case Obstacle::None:
        break;
    case Obstacle::SettingsFolderIsFile:
        QVERIFY(QFile::remove(QDir(programFolder).filePath(QStringLiteral("Ayarlar"))));
        break;
    case Obstacle::SettingsFileIsFolder:
        QVERIFY(QDir(QDir(programFolder).filePath(QStringLiteral("Ayarlar"))).removeRecursively());
        break;
    case Obstacle::BrokenTemplate:
        QVERIFY(QFile::remove(QDir(dataFolder).filePath(QStringLiteral("Bos_Data/DATA.FDB"))));
        break;
    }
}

// The installation of `dataFolder` works: Db_Ayar.ini of `programFolder` names it, and its
// registry lists `company` with a company database that opens.
void checkInstallation(const QString& dataFolder, const QString& programFolder, const QString& company)
{
    // Db_Ayar.ini is read as a plain file under programFolder rather than through DbSettings,
    // because callers pass a program folder other than the one NIVORA_KLASOR names.
    const IniFile ini(QDir(programFolder).filePath(QStringLiteral("Ayarlar/Db_Ayar.ini")));
    QCOMPARE(ini.value(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")), dataFolder);
    TFrm_DataModule_Firma m;
    // This is the default database login that a setup writes when no database options are given,
    // as setupMakesDataFolder checks.
    m.setLogin({QStringLiteral("SYSDBA"), QStringLiteral("tulipbark")});
    m.IBDatabase.setDatabase(QDir(dataFolder).filePath(QStringLiteral("FIRMA.FDB")));
    m.IBDatabase.open();
    m.Tbl_Firmalar.open();
    // locate also moves to the found company, so the next field read takes that company's
    // DATA_YOL.
    QVERIFY(m.Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), company));
    TFrm_DataModule dm;
    dm.setLogin({QStringLiteral("SYSDBA"), QStringLiteral("tulipbark")});
    const QString dataYol = m.Tbl_Firmalar.field(QStringLiteral("DATA_YOL")).toString();
    // The ".FDB" extension is given in capitals here, while setupMakesDataFolder finds the same
    // file with ".Fdb". The lookup does not depend on the extension's letter case.
    dm.Database.setDatabase(datafolder::findFile(dataFolder, dataYol + QStringLiteral(".FDB")));
    dm.Database.open();
    dm.Tbl_Tanimlar.open();
    QCOMPARE(dm.Tbl_Tanimlar.recordCount(), 1);
}

}  // namespace

class TstSetup : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void iniReadsForeignFiles_data();
    void iniReadsForeignFiles();
    void iniMissingFileAndKey();
    void iniRewriteKeepsOtherEntries();
    void passwordHash_data();
    void passwordHash();
    void commandLineOptions_data();
    void commandLineOptions();
    void commandLineErrors_data();
    void commandLineErrors();
    void executableExitCodes_data();
    void executableExitCodes();
    void programFolderOption();
    void setupMakesDataFolder();
    void setupRefusesExistingData_data();
    void setupRefusesExistingData();
    void setupRefusesBadValues_data();
    void setupRefusesBadValues();
    void setupFailureLeavesNothing_data();
    void setupFailureLeavesNothing();
    void setupUnderCLocale();
    void setupPlacesTemplates_data();
    void setupPlacesTemplates();
    void passwordsFromStandardInput_data();
    void passwordsFromStandardInput();
    void setupCutOffRunsAgain_data();
    void setupCutOffRunsAgain();

private:
    // init replaces the pointer, which deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> programDir_;  // a fresh program folder for each test
};

void TstSetup::initTestCase()
{
    // This process opens what the program made under Turkish folder names, so it starts as the
    // program does.
    QVERIFY(useUtf8FileNames());
    QVERIFY2(QFile::exists(nivoraExecutable()), "the nivora executable is built beside the tests");
}

void TstSetup::init()
{
    // Each test gets an empty program folder. NIVORA_KLASOR is set in this process, and through
    // the system environment it also reaches every child runNivora starts.
    programDir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(programDir_->isValid());
    qputenv("NIVORA_KLASOR", programDir_->path().toUtf8());
}

void TstSetup::iniReadsForeignFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Every row must give the same value C:\Veri. The rows vary the byte order mark, CRLF endings,
    // blanks around the section, key and value, the letter case of section and key, and ';'
    // comment lines.
    QTest::newRow("plain") << QByteArray("[DB_YOL]\nVeri Tabani Yol=C:\\Veri\n");
    QTest::newRow("crlf and bom") << QByteArray("\xEF\xBB\xBF[DB_YOL]\r\nVeri Tabani Yol=C:\\Veri\r\n");
    QTest::newRow("blanks around =") << QByteArray("[ DB_YOL ]\r\n  Veri Tabani Yol  =  C:\\Veri  \r\n");
    QTest::newRow("other case, comments") << QByteArray("; yorum\n[db_yol]\nveri tabani yol=C:\\Veri\n");
}

void TstSetup::iniReadsForeignFiles()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("a.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const IniFile ini(f.fileName());
    QCOMPARE(ini.value(QStringLiteral("DB_YOL"), QStringLiteral("Veri Tabani Yol")), QStringLiteral("C:\\Veri"));
}

void TstSetup::iniMissingFileAndKey()
{
    const IniFile missing(programDir_->filePath(QStringLiteral("yok.ini")));
    // A missing file yields the given default, or an empty string when none is given, and does not
    // fail.
    QCOMPARE(missing.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QString());
    QCOMPARE(missing.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("x")), QStringLiteral("x"));
    // With no Db_Ayar.ini in the fresh program folder, the settings name no data folder.
    const DbSettings s = DbSettings::read();
    QVERIFY(s.dataFolder.isEmpty());
}

void TstSetup::iniRewriteKeepsOtherEntries()
{
    const QString path = programDir_->filePath(QStringLiteral("Ayarlar/b.ini"));
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file uses CRLF endings and holds a section that the rewrite must keep as it is.
        f.write("[DIGER]\r\nA=1\r\n[ACILIS]\r\nANIMSA=False\r\n");
    }
    IniFile ini(path);
    ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("True"));
    ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), QStringLiteral("ŞİRKET"));
    // With true, the saved file ends up without group or other read permission, as the next line
    // checks.
    QVERIFY(ini.save(true));
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
    const IniFile back(path);
    QCOMPARE(back.value(QStringLiteral("DIGER"), QStringLiteral("A")), QStringLiteral("1"));
    QCOMPARE(back.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QStringLiteral("True"));
    QCOMPARE(back.value(QStringLiteral("ACILIS"), QStringLiteral("FIRMA")), QStringLiteral("ŞİRKET"));
}

void TstSetup::passwordHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("ascii") << "gizli123";
    QTest::newRow("turkish") << "ğışİĞŞ-çö";
    QTest::newRow("one char") << "x";
}

void TstSetup::passwordHash()
{
    QFETCH(QString, password);
    const QString hash = hashPassword(password);
    // The check is skipped under four characters: "x" may well occur somewhere in an encoded hash
    // by chance.
    QVERIFY(password.size() < 4 || !hash.contains(password));  // a short one may occur by chance
    QVERIFY(hash.size() <= 255);  // fits KULLANICI.SIFRE
    QVERIFY(verifyPassword(hash, password));
    QVERIFY(!verifyPassword(hash, password + QLatin1Char(' ')));
    // The password is tried in the other letter case. "x" is tried as "X", and a password already
    // all in capitals would be tried in lower case.
    QVERIFY(!verifyPassword(hash, password.toUpper() == password ? password.toLower() : password.toUpper()));
    QVERIFY(hashPassword(password) != hash);  // salted
    // A stored value equal to the clear password must not verify, so a SIFRE column left in clear
    // text would never let anyone in.
    QVERIFY(!verifyPassword(password, password));  // a clear-text value is never accepted
    QVERIFY(!verifyPassword(QString(), password));
}

void TstSetup::commandLineOptions_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("setup");
    QTest::addColumn<QStringList>("values");  // data folder, company, user, password, db user, db password
    QTest::addColumn<bool>("samples");
    QTest::addColumn<QString>("programFolder");
    // Rows that give no option compare against the defaults of SetupOptions. The "setup, defaults"
    // row spells them out, so a change to a default is noticed.
    const SetupOptions d;
    // Without --kur the setup values are still parsed to their defaults, with an empty data folder
    // and password.
    QTest::newRow("sign in") << QStringList{"nivora"} << false << QStringList{"", d.company, d.user, "", d.dbUser, d.dbPassword}
                             << false << "";
    QTest::newRow("sign in, program folder") << QStringList{"nivora", "--klasor", "/opt/nivora"} << false
                                             << QStringList{"", d.company, d.user, "", d.dbUser, d.dbPassword} << false
                                             << "/opt/nivora";
    QTest::newRow("setup, defaults") << QStringList{"nivora", "--kur", "veri"} << true
                                     << QStringList{"veri", "DEMO", "yonetici", "", "SYSDBA", "tulipbark"} << false << "";
    // Non-ASCII values must arrive intact, and --klasor may follow the setup options.
    QTest::newRow("setup, every option")
        << QStringList{"nivora", "--kur", "/srv/Düğün", "--firma", "ÇAĞ", "--kullanici", "ali", "--sifre", "Ş1",
                       "--db-kullanici", "DBU", "--db-sifre", "dbş", "--ornek", "--klasor", "/opt/p"}
        << true << QStringList{"/srv/Düğün", "ÇAĞ", "ali", "Ş1", "DBU", "dbş"} << true << "/opt/p";
    // Options may come before --kur, and "--name=value" is accepted as well as a separate value.
    QTest::newRow("setup, options first, = form")
        << QStringList{"nivora", "--ornek", "--firma=ACME", "--kur=veri"} << true
        << QStringList{"veri", "ACME", d.user, "", d.dbUser, d.dbPassword} << true << "";
}

void TstSetup::commandLineOptions()
{
    QFETCH(QStringList, args);
    QFETCH(bool, setup);
    QFETCH(QStringList, values);
    QFETCH(bool, samples);
    QFETCH(QString, programFolder);
    const CommandLine line(args);
    QCOMPARE(line.error(), QString());
    QCOMPARE(line.setupAsked(), setup);
    // In every row, exactly one of setup and the windowed sign-in is chosen.
    QCOMPARE(line.needsWindows(), !setup);
    QCOMPARE(line.programFolder(), programFolder);
    const SetupOptions o = line.setupOptions();
    QCOMPARE((QStringList{o.dataFolder, o.company, o.user, o.password, o.dbUser, o.dbPassword}), values);
    QCOMPARE(o.samples, samples);
}

void TstSetup::commandLineErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");
    QTest::newRow("no folder") << QStringList{"nivora", "--kur"} << "--kur için değer eksik";
    QTest::newRow("missing value") << QStringList{"nivora", "--kur", "x", "--firma"} << "--firma için değer eksik";
    QTest::newRow("unknown option") << QStringList{"nivora", "--kur", "x", "--zorla"} << "Bilinmeyen seçenek: --zorla";
    QTest::newRow("second folder") << QStringList{"nivora", "--kur", "x", "y"} << "Fazla argüman: y";
    // An empty extra argument is shown as "" so that the message still names it.
    QTest::newRow("empty second argument") << QStringList{"nivora", "--kur", "x", ""} << "Fazla argüman: \"\"";
    QTest::newRow("setup option alone") << QStringList{"nivora", "--ornek"} << "--ornek yalnızca --kur ile kullanılır";
    QTest::newRow("unknown option, sign in") << QStringList{"nivora", "--zorla"} << "Bilinmeyen seçenek: --zorla";
}

void TstSetup::commandLineErrors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    QCOMPARE(CommandLine(args).error(), error);
}

void TstSetup::executableExitCodes_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // found in stdout or stderr
    QTest::newRow("no folder") << QStringList{"--kur"} << 2 << "--kur için değer eksik";
    QTest::newRow("missing value") << QStringList{"--kur", "x", "--firma"} << 2 << "--firma için değer eksik";
    QTest::newRow("unknown option") << QStringList{"--kur", "x", "--zorla"} << 2 << "Bilinmeyen seçenek: --zorla";
    // Command-line errors and empty values both end with exit code 2. Version and help end with 0.
    QTest::newRow("empty folder") << QStringList{"--kur", ""} << 2 << "Veri klasörü boş olamaz";
    QTest::newRow("empty company") << QStringList{"--kur", "x", "--firma", ""} << 2
                                   << "Firma kodu ve kullanıcı adı boş olamaz";
    // A user name made only of blanks counts as empty.
    QTest::newRow("blank user") << QStringList{"--kur", "x", "--kullanici", "  "} << 2
                                << "Firma kodu ve kullanıcı adı boş olamaz";
    QTest::newRow("unknown option, sign in") << QStringList{"--zorla"} << 2 << "Bilinmeyen seçenek: --zorla";
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("Nivora %1").arg(version::number());
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--kur <veri klasörü>";
    // Qt's own words in the help are Turkish too.
    QTest::newRow("help, usage") << QStringList{"--help"} << 0 << "Kullanım: ";
    QTest::newRow("help, options") << QStringList{"--help"} << 0 << "Seçenekler:";
}

void TstSetup::executableExitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    // The program runs in an empty working folder, so a file it wrongly made relative to that
    // folder would show up below.
    QTemporaryDir work;
    const Run run = runNivora(args, programDir_->path(), {}, work.path());
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((run.out + run.err).contains(output), qPrintable(run.out + run.err));
    // A refused run, as well as version and help, leaves both the working folder and the program
    // folder empty.
    QVERIFY(tree(work.path()).isEmpty());
    QVERIFY(tree(programDir_->path()).isEmpty());
}

void TstSetup::programFolderOption()
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString data = root.filePath(QStringLiteral("veri"));
    // NIVORA_KLASOR still names programDir_, while --klasor names another folder. The installation
    // must land in the folder the option names.
    const Run run = runNivora({QStringLiteral("--klasor"), program, QStringLiteral("--kur"), data}, programDir_->path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    checkInstallation(data, program, QStringLiteral("DEMO"));
    QVERIFY(tree(programDir_->path()).isEmpty());  // NIVORA_KLASOR gives way to the option
}

void TstSetup::setupMakesDataFolder()
{
    QTemporaryDir data;
    // The veri folder does not exist yet, so the setup has to create it.
    const QString folder = data.filePath(QStringLiteral("veri"));
    SetupOptions o;
    o.dataFolder = folder;
    o.company = QStringLiteral("ACME");
    o.user = QStringLiteral("ali");
    o.password = QStringLiteral("Şifre1");
    o.samples = true;
    QCOMPARE(runSetup(o), 0);
    QVERIFY(QFile::exists(folder + QStringLiteral("/FIRMA.FDB")));
    // The setup leaves the empty template under Bos_Data beside the registry.
    QVERIFY(QFile::exists(folder + QStringLiteral("/Bos_Data/DATA.FDB")));

    const DbSettings settings = DbSettings::read();
    QCOMPARE(settings.dataFolder, folder);
    QCOMPARE(settings.login.user, QStringLiteral("SYSDBA"));
    QCOMPARE(settings.login.password, QStringLiteral("tulipbark"));
    const QString ini = settingsFile(QStringLiteral("Db_Ayar.ini"));
    QCOMPARE(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});

    TFrm_DataModule_Firma m;
    m.setLogin(settings.login);
    m.IBDatabase.setDatabase(folder + QStringLiteral("/FIRMA.FDB"));
    m.IBDatabase.open();
    m.Tbl_Firmalar.open();
    QCOMPARE(m.Tbl_Firmalar.recordCount(), 1);
    QCOMPARE(m.Tbl_Firmalar.field(QStringLiteral("FIRMA_KODU")).toString(), QStringLiteral("ACME"));
    const QString dataYol = m.Tbl_Firmalar.field(QStringLiteral("DATA_YOL")).toString();
    // DATA_YOL is four digits followed by three pairs of digits, for example 2024_14_05_09.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}$")).match(dataYol).hasMatch(),
             qPrintable(dataYol));
    m.Tbl_Kullanicilar.open();
    QVERIFY(m.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali")));
    const QString stored = m.Tbl_Kullanicilar.field(QStringLiteral("SIFRE")).toString();
    QVERIFY(stored != QStringLiteral("Şifre1"));
    QVERIFY(verifyPassword(stored, QStringLiteral("Şifre1")));
    // Each of the administrator's rights is stored as the text "True".
    for (const char* right : {"EKLE", "SIL", "DEGISTIR", "INCELE", "YONETICI"})
        QCOMPARE(m.Tbl_Kullanicilar.field(QLatin1String(right)).toString(), QStringLiteral("True"));

    // The company database is a working copy of the template, named by DATA_YOL; ".Fdb" finds it.
    const QString company = datafolder::findFile(folder, dataYol + QStringLiteral(".Fdb"));
    QVERIFY(QFile::exists(company));
    TFrm_DataModule dm;
    dm.setLogin(settings.login);
    dm.Database.setDatabase(company);
    dm.Database.open();
    dm.Tbl_Salon_Tanim.open();
    // "At least two" only holds with the sample data that o.samples asked for.
    QVERIFY(dm.Tbl_Salon_Tanim.recordCount() >= 2);  // the samples
    // A year of bookings around today, money collected and still due, and expenses: the charts
    // of a demo are not empty.
    const QString months = QStringLiteral(
        "select count(distinct extract(year from REZERVASYON_TARIHI) * 100 + extract(month from REZERVASYON_TARIHI))"
        " from REZERVASYON where SIL <> 1 and REZERVASYON_ONAY <> 2 and REZERVASYON_TARIHI %1 current_date");
    QVERIFY(testdb::value(dm.Database, dm.Transaction, months.arg(QLatin1String("<"))).toInt() >= 6);
    QVERIFY(testdb::value(dm.Database, dm.Transaction, months.arg(QLatin1String(">"))).toInt() >= 6);
    QVERIFY(testdb::value(dm.Database, dm.Transaction, QStringLiteral("select count(*) from GIDER")).toInt() > 0);
    // At least one TAKSIT row with ODENDIMI 1 and a due date after today must exist.
    QVERIFY(testdb::value(dm.Database, dm.Transaction,
                          QStringLiteral("select count(*) from TAKSIT where ODENDIMI = 1 and VADE_TARIHI > current_date"))
                .toInt() > 0);
    dm.Tbl_Tanimlar.open();
    // The comparison is between strings, so any six-digit number above zero, such as "000001",
    // passes.
    QVERIFY(dm.Tbl_Tanimlar.field(QStringLiteral("REZERVASYON_NO")).toString() > QStringLiteral("000000"));
}

void TstSetup::setupRefusesExistingData_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("FIRMA.FDB") << "FIRMA.FDB";
    // A lowercase firma.fdb is refused too, so the check for existing data ignores letter case.
    QTest::newRow("other letter case") << "firma.fdb";
}

void TstSetup::setupRefusesExistingData()
{
    QFETCH(QString, existing);
    QTemporaryDir data;
    QFile f(data.filePath(existing));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    SetupOptions o;
    o.dataFolder = data.path();
    // The refusal comes with exit code 2 and touches nothing: the file keeps its bytes, and
    // neither Bos_Data nor Db_Ayar.ini is made.
    QCOMPARE(runSetup(o), 2);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
    QVERIFY(!QFile::exists(data.filePath(QStringLiteral("Bos_Data"))));
    QVERIFY(!QFile::exists(settingsFile(QStringLiteral("Db_Ayar.ini"))));
}

void TstSetup::setupRefusesBadValues_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::newRow("empty company") << "" << "ali";
    QTest::newRow("blank user") << "ACME" << " ";
    // 51 is one more than the 50 characters allowed.
    QTest::newRow("company code one too long") << QString(51, QLatin1Char('A')) << "ali";
    // These are 51 copies of U+0130, so the limit counts characters: the name is 51 characters
    // even though it takes more bytes.
    QTest::newRow("user name one too long") << "ACME" << QString(51, QChar(0x0130));
}

void TstSetup::setupRefusesBadValues()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QTemporaryDir data;
    SetupOptions o;
    o.dataFolder = data.filePath(QStringLiteral("veri"));
    o.company = company;
    o.user = user;
    QCOMPARE(runSetup(o), 2);
    // Nothing is made at all, not even the veri folder or the Ayarlar folder.
    QVERIFY(tree(data.path()).isEmpty());
    QVERIFY(tree(programDir_->path()).isEmpty());
}

void TstSetup::setupFailureLeavesNothing_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString tooLongCode = QString(51, QLatin1Char('K'));
    const QString tooLongUser = QString(51, QChar(0x015F));  // "ş": characters count, not bytes
    QTest::newRow("company code too long") << QStringList{QStringLiteral("--firma"), tooLongCode}
                                           << int(Obstacle::None) << 2
                                           << QStringLiteral("Firma kodu en fazla 50 karakter olabilir");
    QTest::newRow("user name too long") << QStringList{QStringLiteral("--kullanici"), tooLongUser}
                                        << int(Obstacle::None) << 2
                                        << QStringLiteral("Kullanıcı adı en fazla 50 karakter olabilir");
    QTest::newRow("settings folder is a file") << QStringList{} << int(Obstacle::SettingsFolderIsFile) << 1
                                               << QStringLiteral("Ayar dosyası yazılamadı");
    QTest::newRow("settings file is a folder") << QStringList{} << int(Obstacle::SettingsFileIsFolder) << 1
                                               << QStringLiteral("Ayar dosyası yazılamadı");
    // A 32-character user name is passed to the engine, and the engine's own error text is
    // expected on standard error.
    QTest::newRow("database user refused by the engine")
        << QStringList{QStringLiteral("--db-kullanici"), QString(32, QLatin1Char('U'))} << int(Obstacle::None) << 1
        << QStringLiteral("Login name too long");
    // The --ornek run gets past creating the registry, then the broken template stops it, and the
    // run must remove what it made.
    QTest::newRow("company database unusable after the registry exists")
        << QStringList{QStringLiteral("--ornek")} << int(Obstacle::BrokenTemplate) << 1
        << QStringLiteral("Bu kurulumun oluşturduğu dosya ve klasörler silindi");
}

void TstSetup::setupFailureLeavesNothing()
{
    QFETCH(QStringList, options);
    QFETCH(int, obstacle);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // The program folder and a data folder two levels down both sit under root, so one snapshot of
    // root covers everything either run could touch. That includes the veri parent folder, which
    // does not exist before unless BrokenTemplate made it.
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString data = root.filePath(QStringLiteral("veri/salon"));
    QVERIFY(QDir().mkpath(program));
    place(Obstacle(obstacle), data, program);
    const auto before = tree(root.path());

    const Run failed = runNivora(QStringList{QStringLiteral("--kur"), data} + options, program);
    QCOMPARE(failed.exitCode, exitCode);
    QVERIFY2(failed.err.contains(message), qPrintable(failed.err));
    // A failed run prints no password line, since no installation exists for it to sign in to.
    QVERIFY2(!failed.out.contains(QStringLiteral("Şifre")), qPrintable(failed.out));  // nobody signs in with it
    // The keys are compared first, so a file added or removed appears in the failure output before
    // the contents are compared.
    QCOMPARE(tree(root.path()).keys(), before.keys());
    QVERIFY(tree(root.path()) == before);

    clear(Obstacle(obstacle), data, program);
    // This code is exactly 50 characters of U+015E, the longest allowed, and must succeed on the
    // rerun.
    const QString longestCode(50, QChar(0x015E));
    const Run rerun = runNivora({QStringLiteral("--kur"), data, QStringLiteral("--firma"), longestCode}, program);
    QVERIFY2(rerun.exitCode == 0, qPrintable(rerun.err));
    QVERIFY(rerun.out.contains(QStringLiteral("Şifre      : ")));  // generated, shown once it worked
    checkInstallation(data, program, longestCode);
}

void TstSetup::setupUnderCLocale()
{
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    // The data path holds Turkish letters and a space, while LANG and LC_ALL are set to C. The
    // child must still create, print and open these names.
    const QString data = root.filePath(QStringLiteral("Düğün Salonu/Şişli Şubesi"));
    QVERIFY(QDir().mkpath(program));
    const Run run = runNivora({QStringLiteral("--kur"), data, QStringLiteral("--firma"), QStringLiteral("ÇAĞLA"),
                               QStringLiteral("--kullanici"), QStringLiteral("gülşen"), QStringLiteral("--sifre"),
                               QStringLiteral("Şifre1"), QStringLiteral("--ornek")},
                              program, {QStringLiteral("LANG=C"), QStringLiteral("LC_ALL=C")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(data), qPrintable(run.out));
    checkInstallation(data, program, QStringLiteral("ÇAĞLA"));
}

void TstSetup::setupPlacesTemplates_data()
{
    QTest::addColumn<QString>("edited");  // a template of the office's own already in Rapor/, or none
    QTest::newRow("fresh program folder") << "";
    QTest::newRow("an edited contract kept") << "Sozlesme.fr3";
}

// The setup puts the default templates into the program folder NIVORA_KLASOR names; a template
// already there is the office's own and stays exactly as it is.
void TstSetup::setupPlacesTemplates()
{
    QFETCH(QString, edited);
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("program"));
    const QString data = root.filePath(QStringLiteral("veri"));
    const QByteArray own = "<html><body><h1>Bizim sözleşmemiz</h1>{{Fr_Rapor_Ust.AD_UNVAN}}</body></html>\n";
    if (!edited.isEmpty()) {
        QVERIFY(QDir().mkpath(program + QStringLiteral("/Rapor")));
        QFile f(program + QStringLiteral("/Rapor/") + edited);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(own);
    }
    const Run run = runNivora({QStringLiteral("--kur"), data}, program);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    // NIVORA_SOURCE_DIR comes from the build and points to the sources, whose Rapor folder holds
    // the default templates.
    const QDir sources(QStringLiteral(NIVORA_SOURCE_DIR "/Rapor"));
    const QStringList defaults = sources.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    QCOMPARE(defaults.size(), 5);
    // The program's Rapor folder holds exactly the default template names: the edited row adds no
    // extra file and loses none.
    QCOMPARE(QDir(program + QStringLiteral("/Rapor")).entryList(QDir::Files, QDir::Name), defaults);
    for (const QString& name : defaults) {
        QFile placed(program + QStringLiteral("/Rapor/") + name);
        QFile source(sources.filePath(name));
        QVERIFY(placed.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        // The office's edited file keeps its own bytes, and every other file is a byte-for-byte
        // copy of its source.
        QVERIFY2(placed.readAll() == (name == edited ? own : source.readAll()), qPrintable(name));
    }
    checkInstallation(data, program, QStringLiteral("DEMO"));
}

// "-" reads a password from standard input, so that it never stands on the command line, where
// every user of the computer sees it in the process list. Each "-" takes one line, in the order
// the options stand.
void TstSetup::passwordsFromStandardInput_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    // The administrator's password is checked by verifying the stored hash against it.
    QTest::addColumn<QString>("password");    // the administrator's, as stored; empty: not checked
    QTest::addColumn<QString>("dbPassword");  // Db_Ayar.ini's; empty: not checked
    QTest::newRow("--sifre -") << QStringList{"--sifre", "-"} << QByteArray("Gizli Şifre-1\n") << 0
                               << QStringLiteral("Gizli Şifre-1") << QString();
    QTest::newRow("no newline at the end") << QStringList{"--sifre", "-"} << QByteArray("Gizli-2") << 0
                                           << QStringLiteral("Gizli-2") << QString();
    // The CRLF ending is taken off, so "motor-ş\r\n" gives "motor-ş".
    QTest::newRow("--db-sifre -") << QStringList{"--db-sifre", "-"} << QByteArray("motor-ş\r\n") << 0 << QString()
                                  << QStringLiteral("motor-ş");
    QTest::newRow("both, in the line's order") << QStringList{"--db-sifre", "-", "--sifre", "-"}
                                               << QByteArray("motor\nyönetici\n") << 0 << QStringLiteral("yönetici")
                                               << QStringLiteral("motor");
    QTest::newRow("both, the other order") << QStringList{"--sifre", "-", "--db-sifre", "-"}
                                           << QByteArray("yönetici\nmotor\n") << 0 << QStringLiteral("yönetici")
                                           << QStringLiteral("motor");
    // Two "-" options with only one line of input must fail with exit code 2.
    QTest::newRow("input ends first") << QStringList{"--db-sifre", "-", "--sifre", "-"} << QByteArray("motor\n") << 2
                                      << QString() << QString();
    // An empty line is refused, just as input that ended is.
    QTest::newRow("empty line") << QStringList{"--sifre", "-"} << QByteArray("\n") << 2 << QString() << QString();
}

void TstSetup::passwordsFromStandardInput()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, password);
    QFETCH(QString, dbPassword);
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("veri"));
    const Run run = runNivora(QStringList{QStringLiteral("--kur"), data} + options, programDir_->path(), {}, {}, input);
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    // On failure the data folder is not created, and nothing is written to the program folder.
    if (exitCode != 0) {
        QVERIFY2(run.err.contains(QStringLiteral("standart girdiden okunamadı")), qPrintable(run.err));
        QVERIFY(!QFile::exists(data));
        QVERIFY(tree(programDir_->path()).isEmpty());
        return;
    }
    // A given password is never printed; only a generated one is shown.
    QVERIFY2(run.out.contains(QStringLiteral("Şifre      :")) == password.isEmpty(), qPrintable(run.out));
    const DbSettings settings = DbSettings::read();
    if (!dbPassword.isEmpty())
        QCOMPARE(settings.login.password, dbPassword);
    else
        QCOMPARE(settings.login.password, SetupOptions().dbPassword);
    if (password.isEmpty())
        return;
    TFrm_DataModule_Firma m;
    m.setLogin(settings.login);
    m.IBDatabase.setDatabase(data + QStringLiteral("/FIRMA.FDB"));
    m.IBDatabase.open();
    m.Tbl_Kullanicilar.open();
    // The administrator carries the default user name, since no row gives --kullanici.
    QVERIFY(m.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), SetupOptions().user));
    QVERIFY(verifyPassword(m.Tbl_Kullanicilar.field(QStringLiteral("SIFRE")).toString(), password));
}

// What a setup cut off midway (killed, the power gone) leaves in its data folder: each piece as
// far as it got, and the mark naming them, as the setup writes it while it works.
enum class Piece { HalfTemplate, Template, HalfRegistry, Registry, Company };

void TstSetup::setupCutOffRunsAgain_data()
{
    QTest::addColumn<QList<int>>("pieces");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString cleaned = QStringLiteral("Yarım kalmış kurulum temizlendi.");
    QTest::newRow("cut off while making the template")
        << QList<int>{int(Piece::HalfTemplate)} << true << 0 << cleaned;
    QTest::newRow("cut off while making the registry")
        << QList<int>{int(Piece::Template), int(Piece::HalfRegistry)} << true << 0 << cleaned;
    QTest::newRow("cut off after copying the company database")
        << QList<int>{int(Piece::Template), int(Piece::Registry), int(Piece::Company)} << true << 0 << cleaned;
    // Without the mark, a half-made template is not recognised as the setup's own: the run stops
    // with exit code 1 and touches nothing.
    QTest::newRow("half-made template of unknown origin")
        << QList<int>{int(Piece::HalfTemplate)} << false << 1 << QStringLiteral("Boş veri tabanı şablonu kullanılamaz");
}

void TstSetup::setupCutOffRunsAgain()
{
    QFETCH(QList<int>, pieces);
    QFETCH(bool, marked);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir root;
    const QString data = root.filePath(QStringLiteral("veri"));
    const QDir dir(data);
    // Bos_Data always exists and is the first path named in the mark, as the setup would have made
    // it first.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Bos_Data"))));
    const DbLogin login{QStringLiteral("SYSDBA"), QStringLiteral("tulipbark")};
    const QString templates = testdb::templateFolder();
    QStringList made{QStringLiteral("Bos_Data")};
    for (int piece : pieces) {
        switch (Piece(piece)) {
        case Piece::HalfTemplate:  // tables so far, no triggers, no version
            // Only the start of the company script is run, leaving a database with some tables but
            // no triggers and no version.
            datafolder::createDatabase(dir.filePath(QStringLiteral("Bos_Data/DATA.FDB")), login, schema::companyScript().mid(0, 16));
            made << QStringLiteral("Bos_Data/DATA.FDB");
            break;
        case Piece::Template:
            QVERIFY(QFile::copy(templates + QStringLiteral("/DATA.FDB"), dir.filePath(QStringLiteral("Bos_Data/DATA.FDB"))));
            made << QStringLiteral("Bos_Data/DATA.FDB");
            break;
        case Piece::HalfRegistry:
            // Only the first part of the registry script is run, so FIRMA.FDB exists but is
            // incomplete.
            datafolder::createDatabase(dir.filePath(QStringLiteral("FIRMA.FDB")), login, schema::registryScript().mid(0, 2));
            made << QStringLiteral("FIRMA.FDB");
            break;
        case Piece::Registry:
            QVERIFY(QFile::copy(templates + QStringLiteral("/FIRMA.FDB"), dir.filePath(QStringLiteral("FIRMA.FDB"))));
            made << QStringLiteral("FIRMA.FDB");
            break;
        case Piece::Company:
            // This file is named like a DATA_YOL file, stands for a company database already
            // copied, and the rerun must remove it.
            QVERIFY(QFile::copy(templates + QStringLiteral("/DATA.FDB"), dir.filePath(QStringLiteral("2024_13_45_00.FDB"))));
            made << QStringLiteral("2024_13_45_00.FDB");
            break;
        }
    }
    if (marked) {
        QFile mark(dir.filePath(QStringLiteral("Kurulum_Suruyor.txt")));
        QVERIFY(mark.open(QIODevice::WriteOnly));
        // The mark has a heading line, then each made path on its own line in the order it was
        // made, for example "Bos_Data", then "Bos_Data/DATA.FDB".
        mark.write("Nivora kurulumu sürüyor ya da yarıda kaldı.\n" + made.join(u'\n').toUtf8() + '\n');
    }
    QFile note(dir.filePath(QStringLiteral("notlar.txt")));  // the office's own: never the setup's to remove
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write("önceden vardı");
    note.close();
    const auto before = tree(data);

    const Run run = runNivora({QStringLiteral("--kur"), data}, programDir_->path());
    QVERIFY2(run.exitCode == exitCode, qPrintable(run.out + run.err));
    QVERIFY2((run.out + run.err).contains(message), qPrintable(run.out + run.err));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("notlar.txt"))));
    if (exitCode != 0) {
        QCOMPARE(tree(data).keys(), before.keys());  // refused before anything was made (checking opened the template)
        return;
    }
    // A successful rerun removes the mark and the leftover company copy, and builds a whole
    // installation in their place.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Kurulum_Suruyor.txt"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("2024_13_45_00.FDB"))));
    checkInstallation(data, programDir_->path(), QStringLiteral("DEMO"));
    // Signing in finds a whole company database: the current version, its rules in place.
    TFrm_DataModule_Firma m;
    m.setLogin(login);
    m.IBDatabase.setDatabase(dir.filePath(QStringLiteral("FIRMA.FDB")));
    m.IBDatabase.open();
    m.Tbl_Firmalar.open();
    QCOMPARE(m.Tbl_Firmalar.recordCount(), 1);
    db::Attachment company;
    // The new company's file is resolved from its DATA_YOL, not from the leftover's name.
    company.setDatabase(datafolder::companyFile(data, m.Tbl_Firmalar.field(QStringLiteral("DATA_YOL")).toString()));
    company.setCredentials(login.user, login.password);
    company.open();
    // The version kept in RDB$DESCRIPTION must be the current one, which a database from the
    // half-made template would lack.
    QCOMPARE(schema::versionOf(testdb::committed(company, QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE"))),
             schema::kCurrentVersion);
    // The number of user tables must match the company schema's table list exactly.
    QCOMPARE(testdb::committed(company, QStringLiteral("select count(*) from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")).toInt(),
             int(schema::companyTables().size()));
    // The triggers are checked too, because the half-made template had tables but no triggers.
    QVERIFY(testdb::committed(company, QStringLiteral("select count(*) from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")).toInt() > 0);
}

// The test runs without a GUI application object, unlike tst_server, whose window needs one.
QTEST_GUILESS_MAIN(TstSetup)
#include "tst_setup.moc"
