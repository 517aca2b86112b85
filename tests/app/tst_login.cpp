// Signing in: the remembered-password packing, Acilis.ini, and every path of "&Tamam".
#include "Command.h"
#include "Frm_Giris.h"
#include "IniFile.h"
#include "Password.h"
#include "PasswordPacking.h"
#include "ScriptedMessages.h"
#include "Typing.h"
#include "Settings.h"
#include "TestDb.h"
#include "WorkstationProcess.h"

#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSysInfo>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A data folder with company DEMO (database DEMO.FDB) and the user "ali" / "Şifre1", and a
// program folder whose Db_Ayar.ini points at it.
struct Installation {
    // Test data folder. company("DEMO") provides the DEMO company's database inside it.
    testdb::Folder data;
    QTemporaryDir program;
    // The two data modules handed to every window this installation makes. They outlive the
    // windows, so tests can check what a sign-in left open in them.
    TFrm_DataModule_Firma registry;
    TFrm_DataModule company;

    Installation()
    {
        // Each Installation points NIVORA_KLASOR at its own program folder before it writes any
        // settings.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        data.company(QStringLiteral("DEMO"));
        // The registry is filled through a separate module that is closed at the end, so the
        // registry member starts closed, just as the window receives it in the program.
        TFrm_DataModule_Firma m;
        m.setLogin(testdb::login());
        m.IBDatabase.setDatabase(data.registry());
        m.IBDatabase.open();
        m.Tbl_Firma_Tanim.open();
        // Two companies are added: DEMO, whose DATA_YOL names the DEMO database, and YOKDB, whose
        // DATA_YOL names a file that does not exist. The list therefore holds 2 entries, with DEMO
        // first.
        m.Tbl_Firma_Tanim.append();
        m.Tbl_Firma_Tanim.setField(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO"));
        m.Tbl_Firma_Tanim.setField(QStringLiteral("DATA_YOL"), QStringLiteral("DEMO"));
        m.Tbl_Firma_Tanim.post();
        m.Tbl_Firma_Tanim.append();
        m.Tbl_Firma_Tanim.setField(QStringLiteral("FIRMA_KODU"), QStringLiteral("YOKDB"));
        m.Tbl_Firma_Tanim.setField(QStringLiteral("DATA_YOL"), QStringLiteral("olmayan_dosya"));
        m.Tbl_Firma_Tanim.post();
        m.Tbl_Kullanici.open();
        m.Tbl_Kullanici.append();
        m.Tbl_Kullanici.setField(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali"));
        // The password is stored hashed, as in a current registry. plainPasswordRegistry
        // overwrites it with plain text to test older registries.
        m.Tbl_Kullanici.setField(QStringLiteral("SIFRE"), hashPassword(QStringLiteral("Şifre1")));
        m.Tbl_Kullanici.post();
        // The rows are committed before closing, so the window's own attachment sees them.
        m.IBTransaction.commit();
        m.IBDatabase.close();
        // Writes Db_Ayar.ini with the data folder and the test login. Tests that need broken
        // settings overwrite or delete this file afterwards.
        DbSettings{data.dataFolder(), testdb::login()}.write();
    }

    // The login window as the program shows it, not yet on screen.
    std::unique_ptr<TFrm_Giris> window()
    {
        // prepare fills the company list and any remembered values without showing the window, so
        // tests can check them or call Tamam directly.
        auto w = std::make_unique<TFrm_Giris>(registry, company);
        w->prepare();
        return w;
    }
};

// Sets the three fields directly instead of through key events. It serves the tests that check the
// outcome of a sign-in and not how typing behaves.
void fill(TFrm_Giris& w, const QString& code, const QString& user, const QString& password)
{
    w.companyCode()->setEditText(code);
    w.userName()->setText(user);
    w.password()->setText(password);
}

}  // namespace

class TstLogin : public QObject {
    Q_OBJECT
private slots:
    void packingLength_data();
    void packingLength();
    void packingRoundTrip_data();
    void packingRoundTrip();
    void packingStopsAtForeignCharacter();
    void prepareListsCompanies();
    void signInPaths_data();
    void signInPaths();
    void plainPasswordRegistry_data();
    void plainPasswordRegistry();
    void signInOpensCompanyDatabase();
    void signInUpgradesOlderDatabases();
    void rememberedLoginRoundTrip();
    void animsaOtherValueLeavesBoxUnchecked();
    void threeEntersSignIn();
    void missingRegistryShowsErrorAndEmptyList();
    void missingCompanyDatabaseKeepsWindowOpen();
    void companyHeldByAnotherProgramIsTold();
    void engineThatNeverAnswersIsTold();
    void unusableSettingsWarn_data();
    void unusableSettingsWarn();
    void cancelLeaves();
    void controlsCarryTheirCaptions();
    void capsLockHint_data();
    void capsLockHint();
};

void TstLogin::packingLength_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("length");
    // The packed lengths grow by four characters for every three bytes, and a final group of 1 or
    // 2 bytes takes 2 or 3 characters. Because there is no '=' padding, "abcd" (4 bytes) packs to
    // 4 + 2 = 6 characters.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("1") << "a" << 2;
    QTest::newRow("2") << "ab" << 3;
    QTest::newRow("3") << "abc" << 4;
    QTest::newRow("4") << "abcd" << 6;
}

void TstLogin::packingLength()
{
    QFETCH(QString, password);
    QFETCH(int, length);
    QCOMPARE(packing::packPassword(password).size(), length);
    // The packed text must contain no '=', because it is stored as a value in an ini file.
    QVERIFY(!packing::packPassword(password).contains(QLatin1Char('=')));
}

void TstLogin::packingRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    // The samples include Turkish letters, a space, and the characters '=', ';', '[' and ']',
    // which have meaning in ini files. Every packed character must still come from kAlphabet, and
    // unpacking must give back the original exactly.
    for (const char* p : {"x", "gizli", "Abc123!%&", "ğışİĞŞ", "çöüÇÖÜ ğ", "a=b;c[d]", "uzun bir şifre 1234567890"})
        QTest::newRow(p) << QString::fromUtf8(p);
}

void TstLogin::packingRoundTrip()
{
    QFETCH(QString, password);
    const QString packed = packing::packPassword(password);
    for (QChar c : packed)
        QVERIFY(QByteArray(packing::kAlphabet).contains(char(c.unicode())));
    QCOMPARE(packing::unpackPassword(packed), password);
}

void TstLogin::packingStopsAtForeignCharacter()
{
    // Here pack and unpack work on bytes and not on passwords. The expected packed text is given
    // right next to the call.
    const QString packed = packing::pack("abcdef");  // "YWJjZGVm"
    QCOMPARE(packed, QStringLiteral("YWJjZGVm"));
    // A '*' inserted after the fourth character stops the decoding there. The four characters
    // before it give "abc", as expected, and the rest is ignored. A tail of only two characters
    // gives a single byte.
    QCOMPARE(packing::unpack(packed.left(4) + QStringLiteral("*") + packed.mid(4)), QByteArray("abc"));
    QCOMPARE(packing::unpack(QStringLiteral("YW")), QByteArray("a"));
}

void TstLogin::prepareListsCompanies()
{
    Installation inst;
    auto w = inst.window();
    QCOMPARE(w->companyCode()->count(), 2);
    QCOMPARE(w->companyCode()->itemText(0), QStringLiteral("DEMO"));
    // No Acilis.ini exists yet, so the company text is empty and the remember box is unchecked,
    // even though the list is filled.
    QVERIFY(w->companyCode()->currentText().isEmpty());  // nothing remembered
    QVERIFY(!w->remember()->isChecked());
    // The data folder shown is the one from the Db_Ayar.ini that the Installation wrote.
    QCOMPARE(w->dataFolder(), inst.data.dataFolder());
}

void TstLogin::signInPaths_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");  // empty: no message
    QTest::addColumn<QString>("focus");    // "user", "password" or empty
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("right") << "DEMO" << "ali" << "Şifre1" << "" << "" << true;
    // An unknown company, a company code in a different case, and an empty user or password are
    // all refused without any message. A wrong user or wrong password gives an error message and
    // moves focus to the field at fault. The "Ali" row shows that user names are compared
    // case-sensitively.
    QTest::newRow("unknown company") << "XYZ" << "ali" << "Şifre1" << "" << "" << false;
    QTest::newRow("company code case") << "demo" << "ali" << "Şifre1" << "" << "" << false;
    QTest::newRow("empty user") << "DEMO" << "" << "Şifre1" << "" << "" << false;
    QTest::newRow("empty password") << "DEMO" << "ali" << "" << "" << "" << false;
    QTest::newRow("wrong user") << "DEMO" << "veli" << "Şifre1" << "Yanlış Kullanıcı Adı" << "user" << false;
    QTest::newRow("user name case") << "DEMO" << "Ali" << "Şifre1" << "Yanlış Kullanıcı Adı" << "user" << false;
    QTest::newRow("wrong password") << "DEMO" << "ali" << "şifre1" << "Yanlış Şifre" << "password" << false;
}

void TstLogin::signInPaths()
{
    QFETCH(QString, code);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, signedIn);
    ScriptedMessages messages;
    Installation inst;
    auto w = inst.window();
    QSignalSpy mainWindow(w.get(), &TFrm_Giris::signedIn);
    fill(*w, code, user, password);
    w->okButton()->click();
    QCOMPARE(w->isSignedIn(), signedIn);
    // signedIn must fire exactly once on success and never on a refusal. A refusal leaves the
    // dialog's result at QDialog's initial Rejected.
    QCOMPARE(mainWindow.count(), signedIn ? 1 : 0);
    QCOMPARE(w->result(), signedIn ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (message.isEmpty()) {
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown[0].text, message);
        QCOMPARE(messages.shown[0].caption, QStringLiteral("Uyarı"));
        QCOMPARE(messages.shown[0].icon, MessageService::Icon::Error);
    }
    if (focus == QLatin1String("user"))
        QCOMPARE(w->focusWidget(), w->userName());
    if (focus == QLatin1String("password"))
        QCOMPARE(w->focusWidget(), w->password());
    QCOMPARE(w->userName()->text(), user);  // a failed attempt leaves the fields as typed
}

// A registry from before hashing keeps "ali"'s password as typed.
void TstLogin::plainPasswordRegistry_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("right password: signed in, hash stored") << "Şifre1" << true;
    QTest::newRow("wrong password: refused, left as it was") << "şifre1" << false;
    QTest::newRow("a prefix of it: refused") << "Şifre" << false;
}

void TstLogin::plainPasswordRegistry()
{
    QFETCH(QString, typed);
    QFETCH(bool, signedIn);
    ScriptedMessages messages;
    Installation inst;
    const QString sifre = QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = 'ali'");
    {
        db::Attachment a;
        testdb::attach(a, inst.data.registry());
        db::Transaction tr(a);
        // The update has no WHERE clause, so it sets every user's password. Here that means only
        // "ali", to the password in plain text, as in a registry from before hashing.
        testdb::run(a, tr, QStringLiteral("update KULLANICI set SIFRE = :s"), {{QStringLiteral("s"), QStringLiteral("Şifre1")}});
        tr.commit();
    }
    auto w = inst.window();
    fill(*w, QStringLiteral("DEMO"), QStringLiteral("ali"), typed);
    w->okButton()->click();
    QCOMPARE(w->isSignedIn(), signedIn);
    QCOMPARE(messages.texts(), signedIn ? QStringList{} : QStringList{"Yanlış Şifre"});
    db::Attachment a;
    testdb::attach(a, inst.data.registry());
    // A fresh attachment reads what was committed, so the check sees what the sign-in stored and
    // not what the window's own transaction sees.
    const QString stored = testdb::committed(a, sifre).toString();
    if (signedIn) {
        // After a correct plain-text password the entry is replaced by a hash that starts with
        // "$argon2" and verifies against the password. A wrong password, or a prefix of the right
        // one, leaves the plain text unchanged.
        QVERIFY2(stored.startsWith(QLatin1String("$argon2")), qPrintable(stored));
        QVERIFY(verifyPassword(stored, QStringLiteral("Şifre1")));
    } else {
        QCOMPARE(stored, QStringLiteral("Şifre1"));
    }
}

void TstLogin::signInOpensCompanyDatabase()
{
    ScriptedMessages messages;
    Installation inst;
    auto w = inst.window();
    fill(*w, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    // Tamam is called directly instead of clicking, so the outcome is checked without the window
    // being shown.
    w->Tamam();
    QVERIFY(inst.company.Database.isOpen());
    QVERIFY(inst.company.Database.database().endsWith(QLatin1String("DEMO.FDB")));  // ".Fdb" found as ".FDB"
    // After the sign-in, the registry's tables sit on the rows of the company and the user that
    // signed in.
    QCOMPARE(inst.registry.Tbl_Firmalar.field(QStringLiteral("FIRMA_KODU")).toString(), QStringLiteral("DEMO"));
    QCOMPARE(inst.registry.Tbl_Kullanicilar.field(QStringLiteral("KULLANICI_ADI")).toString(), QStringLiteral("ali"));
    inst.company.Tbl_Tanimlar.open();
    QCOMPARE(inst.company.Tbl_Tanimlar.recordCount(), 1);
    // What the company attachment writes names the signed-in user and this workstation, also
    // once it has been opened again.
    const QString who = QStringLiteral("select RDB$GET_CONTEXT('USER_SESSION', 'NIVORA_KULLANICI') || '@' ||"
                                       " RDB$GET_CONTEXT('USER_SESSION', 'NIVORA_ISTASYON') from RDB$DATABASE");
    QCOMPARE(testdb::value(inst.company.Database, inst.company.TR_SORGU, who).toString(),
             QStringLiteral("ali@") + QSysInfo::machineHostName());
    // The attachment is closed and opened again, and the values are read once more. They must be
    // present again on the new attachment.
    inst.company.Database.close();
    inst.company.Database.open();
    QCOMPARE(testdb::value(inst.company.Database, inst.company.TR_SORGU, who).toString(),
             QStringLiteral("ali@") + QSysInfo::machineHostName());
}

// Databases without a schema version (made before versions existed) are brought up to date by
// the sign-in before anyone works on them.
void TstLogin::signInUpgradesOlderDatabases()
{
    ScriptedMessages messages;
    Installation inst;
    const QString company = inst.data.path() + QStringLiteral("/DEMO.FDB");
    // The schema version is kept in the database's description, which the final check reads
    // through schema::versionOf. Setting that comment to NULL on both the registry and the company
    // database makes them look like databases without a version.
    for (const QString& path : {inst.data.registry(), testdb::databaseName(company)}) {
        db::Attachment a;
        testdb::attach(a, path);
        db::Transaction tr(a);
        a.executeImmediate(QStringLiteral("COMMENT ON DATABASE IS NULL"), tr);
    }
    auto w = inst.window();
    fill(*w, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    w->Tamam();
    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QVERIFY(w->isSignedIn());
    // A local database is copied aside first; a server's files are out of the program's reach.
    for (const QString& file : {company, inst.data.path() + QStringLiteral("/FIRMA.FDB")})
        QCOMPARE(QFileInfo::exists(file + QStringLiteral(".surum1.yedek")), !testdb::throughServer());
    QCOMPARE(schema::versionOf(testdb::committed(inst.company.Database, QStringLiteral("select RDB$DESCRIPTION from RDB$DATABASE"))),
             schema::kCurrentVersion);
}

void TstLogin::rememberedLoginRoundTrip()
{
    ScriptedMessages messages;
    Installation inst;
    const QString acilis = settingsFile(QStringLiteral("Acilis.ini"));
    {
        auto w = inst.window();
        fill(*w, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
        w->remember()->setChecked(true);
        w->Tamam();
        QVERIFY(w->isSignedIn());
    }
    const IniFile ini(acilis);
    // With remember checked, the ACILIS section holds ANIMSA=True together with the company and
    // the user. The password is stored packed, never in the text as typed, and the file must not
    // be readable by group or others.
    QCOMPARE(ini.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QStringLiteral("True"));
    QCOMPARE(ini.value(QStringLiteral("ACILIS"), QStringLiteral("FIRMA")), QStringLiteral("DEMO"));
    QCOMPARE(ini.value(QStringLiteral("ACILIS"), QStringLiteral("KULLANICI")), QStringLiteral("ali"));
    const QString stored = ini.value(QStringLiteral("ACILIS"), QStringLiteral("SIFRE"));
    QVERIFY(!stored.isEmpty() && stored != QStringLiteral("Şifre1"));
    QCOMPARE(QFile::permissions(acilis) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions{});
    {
        // On the next start the window is filled in from Acilis.ini, the password is unpacked back
        // to its typed form, and focus is on the OK button so that Enter alone signs in.
        auto w = inst.window();  // the next start
        QCOMPARE(w->companyCode()->currentText(), QStringLiteral("DEMO"));
        QCOMPARE(w->userName()->text(), QStringLiteral("ali"));
        QCOMPARE(w->password()->text(), QStringLiteral("Şifre1"));
        QVERIFY(w->remember()->isChecked());
        QCOMPARE(w->focusWidget(), w->okButton());
        // Unchecking the box before signing in makes the sign-in write ANIMSA=False and clear the
        // three remembered values. A third window then shows nothing.
        w->remember()->setChecked(false);
        w->Tamam();
        QVERIFY(w->isSignedIn());
    }
    const IniFile cleared(acilis);
    QCOMPARE(cleared.value(QStringLiteral("ACILIS"), QStringLiteral("ANIMSA")), QStringLiteral("False"));
    for (const char* key : {"FIRMA", "KULLANICI", "SIFRE"})
        QVERIFY(cleared.value(QStringLiteral("ACILIS"), QLatin1String(key)).isEmpty());
    auto w = inst.window();
    QVERIFY(w->companyCode()->currentText().isEmpty());
    QVERIFY(w->password()->text().isEmpty());
    QVERIFY(!w->remember()->isChecked());
}

void TstLogin::animsaOtherValueLeavesBoxUnchecked()
{
    Installation inst;
    // Creates the Ayarlar folder under the program folder before Acilis.ini is written into it.
    QDir().mkpath(inst.program.filePath(QStringLiteral("Ayarlar")));
    QFile f(settingsFile(QStringLiteral("Acilis.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte-order mark, uses CRLF line ends and has spaces around '='.
    // ANIMSA is "1" rather than "True". The remembered values are still filled in, but the box
    // stays unchecked.
    f.write("\xEF\xBB\xBF[ACILIS]\r\nANIMSA = 1\r\nFIRMA = DEMO\r\nKULLANICI=ali\r\nSIFRE=YW*x\r\n");
    f.close();
    auto w = inst.window();
    QVERIFY(!w->remember()->isChecked());
    QCOMPARE(w->companyCode()->currentText(), QStringLiteral("DEMO"));
    QCOMPARE(w->userName()->text(), QStringLiteral("ali"));
    QCOMPARE(w->password()->text(), QStringLiteral("a"));  // decoded up to the foreign character
}

void TstLogin::threeEntersSignIn()
{
    ScriptedMessages messages;
    Installation inst;
    auto w = inst.window();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QTest::keyClicks(w->companyCode(), QStringLiteral("DEMO"));
    // Return in the company field moves focus to the user name, and Return there moves it to the
    // password. Up goes back from the password to the user name and Down moves forward again.
    // Return in the password field signs in.
    QTest::keyClick(w->companyCode(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->userName());
    QTest::keyClicks(w->userName(), QStringLiteral("ali"));
    QTest::keyClick(w->userName(), Qt::Key_Return);
    QCOMPARE(w->focusWidget(), w->password());
    QTest::keyClick(w->password(), Qt::Key_Up);
    QCOMPARE(w->focusWidget(), w->userName());
    QTest::keyClick(w->userName(), Qt::Key_Down);
    typeText(w->password(), QStringLiteral("Şifre1"));
    QTest::keyClick(w->password(), Qt::Key_Return);
    QVERIFY(w->isSignedIn());
    QVERIFY(messages.shown.isEmpty());
}

void TstLogin::missingRegistryShowsErrorAndEmptyList()
{
    ScriptedMessages messages;
    Installation inst;
    // The settings point at a subfolder "yok" of the data folder, so the registry FIRMA.FDB cannot
    // be found there.
    DbSettings{inst.data.dataFolder() + QStringLiteral("/yok"), testdb::login()}.write();
    TFrm_Giris w(inst.registry, inst.company);
    w.show();  // showing runs the preparation through the error display
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(messages.shown.size(), 1);
    // The single error must name FIRMA.FDB. The company list stays empty, and the window stays
    // open instead of closing.
    QVERIFY2(messages.shown[0].text.contains(QLatin1String("FIRMA.FDB")), qPrintable(messages.shown[0].text));
    QCOMPARE(w.companyCode()->count(), 0);
    QVERIFY(w.isVisible());
}

void TstLogin::missingCompanyDatabaseKeepsWindowOpen()
{
    ScriptedMessages messages;
    Installation inst;
    auto w = inst.window();
    // YOKDB's DATA_YOL names a file that does not exist. The error message must name that file,
    // and a refused sign-in must not create Acilis.ini.
    fill(*w, QStringLiteral("YOKDB"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    w->Tamam();
    QVERIFY(!w->isSignedIn());
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.shown[0].text.contains(QLatin1String("olmayan_dosya")), qPrintable(messages.shown[0].text));
    QVERIFY(!QFile::exists(settingsFile(QStringLiteral("Acilis.ini"))));
}

// Another program on this computer opened the company database exclusively (a Firebird tool or
// an older copy running the engine's default mode): the sign-in says what to do about it.
void TstLogin::companyHeldByAnotherProgramIsTold()
{
    // This test is skipped when the databases go through the server.
    if (testdb::throughServer())
        QSKIP("the server opens the files; no other program on this computer holds them");
    ScriptedMessages messages;
    Installation inst;
    QTemporaryDir engines;
    // A helper process opens DEMO with an engine set up for exclusive use, in its own temporary
    // folder. The sign-in is attempted only after the helper has printed "OPEN", so the database
    // is already held.
    auto other = testdb::startWorkstation({QStringLiteral("hold"), inst.data.company(QStringLiteral("DEMO"))}, testdb::login(),
                                          testdb::exclusiveEngine(engines));
    QVERIFY(testdb::waitForOutput(*other, "OPEN"));
    auto w = inst.window();
    fill(*w, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    w->Tamam();
    QVERIFY(!w->isSignedIn());
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("Veri klasörü başka bir program tarafından kullanılıyor. O programı kapatıp yeniden deneyin.")});
    QCOMPARE(messages.shown[0].caption, QStringLiteral("Uyarı"));
    // Closing the helper's input is what ends its hold. The test then waits up to 30 seconds for
    // it to exit and retries in the same window, which has to succeed now. This shows the refusal
    // left the window usable.
    other->closeWriteChannel();
    QVERIFY(other->waitForFinished(30000));
    messages.shown.clear();
    w->Tamam();
    QVERIFY2(w->isSignedIn(), qPrintable(messages.texts().join(u'|')));
}

// An engine that takes the connection and then never answers, as one waiting on a lock that a
// killed program left held: a port of this machine that listens and says nothing stands in for
// it. The sign-in gives up after its bound and tells the user, instead of never coming back.
void TstLogin::engineThatNeverAnswersIsTold()
{
    ScriptedMessages messages;
    Installation inst;
    // A listening socket that nobody ever reads from: the connection is accepted, but no reply
    // ever comes.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(silent >= 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The address starts zeroed, so the port is 0 and the system picks a free one. getsockname
    // then reads back the port that was chosen.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), length) == 0);
    QVERIFY(::listen(silent, 4) == 0);  // the system takes connections; nobody ever reads them
    QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    DbSettings{QStringLiteral("127.0.0.1/%1:/srv/nivora").arg(ntohs(address.sin_port)), testdb::login()}.write();

    TFrm_Giris w(inst.registry, inst.company);
    // prepare runs through ui::runCommand. The test expects it to return with one message instead
    // of waiting forever, and the socket stays open until then so the connection keeps being
    // accepted.
    ui::runCommand(&w, [&] { w.prepare(); });
    ::close(silent);
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Veri tabanı motoru yanıt vermiyor. Bilgisayardaki diğer Nivora "
                                                          "programlarını kapatıp yeniden deneyin.")});
    // After the engine gives no answer, the company list must be empty and the registry must not
    // be left open.
    QCOMPARE(w.companyCode()->count(), 0);
    QVERIFY(!inst.registry.IBDatabase.isOpen());
}

void TstLogin::cancelLeaves()
{
    Installation inst;
    auto w = inst.window();
    w->cancelButton()->click();
    QCOMPARE(w->result(), int(QDialog::Rejected));
    QVERIFY(!w->isSignedIn());
}

void TstLogin::controlsCarryTheirCaptions()
{
    Installation inst;
    TFrm_Giris w(inst.registry, inst.company);
    QCOMPARE(w.windowTitle(), QStringLiteral("Tavlo Yazılım - Nivora Programı 1.0.2"));
    // Each accessible name has to match its label's text exactly, including colons, padding spaces
    // and trailing spaces.
    QCOMPARE(w.companyCode()->accessibleName(), QStringLiteral("Firma Kodu :"));
    QCOMPARE(w.userName()->accessibleName(), QStringLiteral("Kullanıcı Adı:"));
    QCOMPARE(w.password()->accessibleName(), QStringLiteral("Şifre           :"));
    QCOMPARE(w.remember()->accessibleName(), QStringLiteral("Kullanıcı Bilgilerini Anımsa "));
    QCOMPARE(w.okButton()->text(), QStringLiteral("&Tamam"));
    QCOMPARE(w.cancelButton()->text(), QStringLiteral("İ&ptal"));
    // Every visible child that can take focus needs an accessible name, except labels and the
    // combo box's own line edit, whose name comes from the combo box.
    for (QWidget* control : w.findChildren<QWidget*>())
        if (control->focusPolicy() != Qt::NoFocus && control->isVisibleTo(&w) && qobject_cast<QLineEdit*>(control) != w.companyCode()->lineEdit())
            QVERIFY2(!control->accessibleName().isEmpty() || qobject_cast<QLabel*>(control), control->metaObject()->className());
    QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));  // no close box
}

void TstLogin::unusableSettingsWarn_data()
{
    QTest::addColumn<QByteArray>("settings");  // Db_Ayar.ini's bytes; "<yok>": no file, "<klasör>": a folder by that name
    // These are the same unusable settings as in the first-start test, without the usable row.
    // Here the sign-in window is built directly, with no first-start window in between.
    QTest::newRow("no file") << QByteArray("<yok>");
    QTest::newRow("not a file") << QByteArray("<klasör>");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("no path key") << QByteArray("[DB_YOL]\nVeri Tabani Kullanici=SYSDBA\n");
    QTest::newRow("empty path") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=\r\nVeri Tabani Kullanici=SYSDBA\r\n");
    QTest::newRow("blank path") << QByteArray("[DB_YOL]\nVeri Tabani Yol =   \n");
    QTest::newRow("path in another section") << QByteArray("[DIGER]\nVeri Tabani Yol=/tmp\n");
}

void TstLogin::unusableSettingsWarn()
{
    QFETCH(QByteArray, settings);
    ScriptedMessages messages;
    Installation inst;
    const QString ini = settingsFile(QStringLiteral("Db_Ayar.ini"));
    // The usable Db_Ayar.ini that the Installation wrote is removed first, so each row starts from
    // a settings path that does not exist.
    QVERIFY(QFile::remove(ini));
    if (settings == "<klasör>") {
        QVERIFY(QDir().mkpath(ini));
    } else if (settings != "<yok>") {
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    TFrm_Giris w(inst.registry, inst.company);
    w.show();  // showing prepares the window
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    fill(w, QStringLiteral("DEMO"), QStringLiteral("ali"), QStringLiteral("Şifre1"));
    w.okButton()->click();  // the same warning again, not an engine error
    // Exactly two warnings: one when the window is shown and prepared, and the same one again
    // after OK. Both have the Warning icon and neither asks a question.
    QCOMPARE(messages.shown.size(), 2);
    for (const ScriptedMessages::Shown& shown : messages.shown) {
        QCOMPARE(shown.text, QStringLiteral("Ayar dosyası okunamadı ya da veri tabanı yolu boş: Ayarlar/Db_Ayar.ini"));
        QCOMPARE(shown.caption, QStringLiteral("Uyarı"));
        QCOMPARE(shown.icon, MessageService::Icon::Warning);
        QVERIFY(!shown.question);
    }
    QVERIFY(w.isVisible());
    QVERIFY(!w.isSignedIn());
    // The registry never gets opened, and the company list stays empty.
    QVERIFY(!inst.registry.IBDatabase.isOpen());
    QCOMPARE(w.companyCode()->count(), 0);
}

void TstLogin::capsLockHint_data()
{
    // states[0] is the Caps Lock state when the window is shown. states[1] applies to the key
    // typed into the user name, and states[2] to the key typed into the password.
    QTest::addColumn<QList<bool>>("states");  // Caps Lock at showing, then after each key typed
    QTest::newRow("off throughout") << QList<bool>{false, false, false};
    QTest::newRow("on at showing, then off") << QList<bool>{true, true, false};
    QTest::newRow("switched on while typing") << QList<bool>{false, true, true};
}

// "Caps Lock açık" under the password while Caps Lock is on: a user name typed in capitals after
// the main window switched it on would otherwise fail with no hint why.
void TstLogin::capsLockHint()
{
    QFETCH(QList<bool>, states);
    ScriptedMessages messages;
    Installation inst;
    auto w = inst.window();
    bool on = states.first();
    // The probe reads on by reference, so changing on before each key changes the Caps Lock state
    // the window sees, without touching the real keyboard.
    w->setCapsLockProbe([&on] { return on; });
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->capsLockHint()->text(), QStringLiteral("Caps Lock açık"));
    QCOMPARE(w->capsLockHint()->isVisible(), on);
    const QList<QWidget*> fields{w->userName(), w->password()};
    // Row i sets on, types a key into field i - 1, and expects the hint to be shown exactly while
    // on is true. This covers both the user name and the password field.
    for (qsizetype i = 1; i < states.size(); ++i) {
        on = states[i];
        QTest::keyClick(fields[i - 1], Qt::Key_A);
        QCOMPARE(w->capsLockHint()->isVisible(), on);
    }
    QVERIFY(messages.shown.isEmpty());
}

// Builds the application object and runs every private slot, together with its data rows.
QTEST_MAIN(TstLogin)
#include "tst_login.moc"
