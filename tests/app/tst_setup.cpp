// Settings files, password hashes and the setup of a new installation.
#include "IniFile.h"
#include "Password.h"
#include "Settings.h"
#include "Setup.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TstSetup : public QObject {
    Q_OBJECT
private slots:
    void init();
    void iniReadsForeignFiles_data();
    void iniReadsForeignFiles();
    void iniMissingFileAndKey();
    void iniRewriteKeepsOtherEntries();
    void passwordHash_data();
    void passwordHash();
    void setupMakesDataFolder();
    void setupRefusesExistingData_data();
    void setupRefusesExistingData();
    void setupRejectsBadArguments_data();
    void setupRejectsBadArguments();

private:
    QTemporaryDir programDir_;
};

void TstSetup::init()
{
    QVERIFY(programDir_.isValid());
    qputenv("NIVORA_KLASOR", programDir_.path().toUtf8());
    QFile::remove(settingsFile(QStringLiteral("Db_Ayar.ini")));
}

void TstSetup::iniReadsForeignFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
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
    const IniFile missing(programDir_.filePath(QStringLiteral("yok.ini")));
    QCOMPARE(missing.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QString());
    QCOMPARE(missing.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("x")), QStringLiteral("x"));
    const DbSettings s = DbSettings::read();
    QVERIFY(s.dataFolder.isEmpty());
}

void TstSetup::iniRewriteKeepsOtherEntries()
{
    const QString path = programDir_.filePath(QStringLiteral("Ayarlar/b.ini"));
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[DIGER]\r\nA=1\r\n[ACILIS]\r\nANIMSA=False\r\n");
    }
    IniFile ini(path);
    ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA"), QStringLiteral("True"));
    ini.setValue(QStringLiteral("ACILIS"), QStringLiteral("FIRMA"), QStringLiteral("ŞİRKET"));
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
    QVERIFY(password.size() < 4 || !hash.contains(password));  // a short one may occur by chance
    QVERIFY(hash.size() <= 255);  // fits KULLANICI.SIFRE
    QVERIFY(verifyPassword(hash, password));
    QVERIFY(!verifyPassword(hash, password + QLatin1Char(' ')));
    QVERIFY(!verifyPassword(hash, password.toUpper() == password ? password.toLower() : password.toUpper()));
    QVERIFY(hashPassword(password) != hash);  // salted
    QVERIFY(!verifyPassword(password, password));  // a clear-text value is never accepted
    QVERIFY(!verifyPassword(QString(), password));
}

void TstSetup::setupMakesDataFolder()
{
    QTemporaryDir data;
    const QString folder = data.filePath(QStringLiteral("veri"));
    QCOMPARE(runSetup({folder, QStringLiteral("--firma"), QStringLiteral("ACME"), QStringLiteral("--kullanici"),
                       QStringLiteral("ali"), QStringLiteral("--sifre"), QStringLiteral("Şifre1"), QStringLiteral("--ornek")}),
             0);
    QVERIFY(QFile::exists(folder + QStringLiteral("/FIRMA.FDB")));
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
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d{4}_\\d{2}_\\d{2}_\\d{2}$")).match(dataYol).hasMatch(),
             qPrintable(dataYol));
    m.Tbl_Kullanicilar.open();
    QVERIFY(m.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali")));
    const QString stored = m.Tbl_Kullanicilar.field(QStringLiteral("SIFRE")).toString();
    QVERIFY(stored != QStringLiteral("Şifre1"));
    QVERIFY(verifyPassword(stored, QStringLiteral("Şifre1")));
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
    QVERIFY(dm.Tbl_Salon_Tanim.recordCount() >= 2);  // the samples
    dm.Tbl_Tanimlar.open();
    QVERIFY(dm.Tbl_Tanimlar.field(QStringLiteral("REZERVASYON_NO")).toString() > QStringLiteral("000000"));
}

void TstSetup::setupRefusesExistingData_data()
{
    QTest::addColumn<QString>("existing");
    QTest::newRow("FIRMA.FDB") << "FIRMA.FDB";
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
    QCOMPARE(runSetup({data.path()}), 2);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("precious"));
    QVERIFY(!QFile::exists(data.filePath(QStringLiteral("Bos_Data"))));
    QVERIFY(!QFile::exists(settingsFile(QStringLiteral("Db_Ayar.ini"))));
}

void TstSetup::setupRejectsBadArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no folder") << QStringList{};
    QTest::newRow("missing value") << QStringList{"x", "--firma"};
    QTest::newRow("unknown option") << QStringList{"x", "--zorla"};
    QTest::newRow("empty company") << QStringList{"x", "--firma", ""};
}

void TstSetup::setupRejectsBadArguments()
{
    QFETCH(QStringList, args);
    QCOMPARE(runSetup(args), 2);
}

QTEST_GUILESS_MAIN(TstSetup)
#include "tst_setup.moc"
