// Administration: users with their rights, and the company registry with its database files.
#include "Command.h"
#include "DataGrid.h"
#include "Frm_Firma_Tanimlari.h"
#include "Frm_Giris.h"
#include "Frm_Kullanici.h"
#include "Password.h"
#include "PropertyGrid.h"
#include "Rights.h"
#include "ScriptedMessages.h"
#include "Settings.h"
#include "TestDb.h"
#include "Typing.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A registry with company DEMO and the signed-in administrator "admin" / "eski".
struct Registry {
    // Declared before m so that the data folder and the program folder exist before the data
    // module is built, and are destroyed after it.
    testdb::Folder data;
    QTemporaryDir program;
    TFrm_DataModule_Firma m;
    ScriptedMessages messages;

    explicit Registry(bool withUser = true)
    {
        // Points the program folder at a temporary directory, so the settings written next never
        // reach a real installation.
        qputenv("NIVORA_KLASOR", program.path().toUtf8());
        DbSettings{data.dataFolder(), testdb::login()}.write();
        data.company(QStringLiteral("DEMO"));
        m.setLogin(testdb::login());
        m.IBDatabase.setDatabase(data.registry());
        m.IBDatabase.open();
        // The company row's DATA_YOL names the database file made by data.company just above.
        run(QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'DEMO', 'DEMO')"));
        if (withUser)
            run(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, EKLE, SIL, DEGISTIR, INCELE, YONETICI)"
                               " values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'admin', :h, 'True', 'True', 'True', 'True', 'True')"),
                {{"h", hashPassword(QStringLiteral("eski"))}});
        // commitRetaining keeps the transaction open, so the datasets opened next read the seeded
        // rows.
        m.IBTransaction.commitRetaining();
        m.Tbl_Kullanicilar.open();
        // Tbl_Kullanicilar stands for the signed-in session: its current record is the user whose
        // rights the tests read through rights::of.
        m.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin"));
        m.Tbl_Firmalar.open();
    }

    void run(const QString& sql, const QVariantMap& params = {}) { testdb::run(m.IBDatabase, m.IBTransaction, sql, params); }

    QVariant committed(const QString& sql) { return testdb::committed(m.IBDatabase, sql); }
};

// selectAll makes the typed text replace what the row held, and Return commits it to the row as a
// user's Enter would.
void typeRow(PropertyGrid* form, const QString& row, const QString& text)
{
    auto* e = qobject_cast<QLineEdit*>(form->editor(row));
    e->setFocus();
    e->selectAll();
    typeText(e, text);
    QTest::keyClick(e, Qt::Key_Return);
}

// Each call toggles the check box, so two calls put a box back where it started.
void tick(PropertyGrid* form, const QString& row) { qobject_cast<QCheckBox*>(form->editor(row))->click(); }

// A picture file of `format` ("PNG", "JPG"), padded after its end to `size` bytes when asked:
// readers stop at the picture's end, so it stays a picture of that size on disk.
QString pictureFile(const QTemporaryDir& dir, const char* format, qint64 size = 0)
{
    // A small filled picture; its encoded size is far below the 1 MB limit, so padding alone sets
    // a case's size.
    QImage image(160, 80, QImage::Format_RGB32);
    image.fill(QColor(0x1f, 0x4e, 0x79));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    // With size 0, or any size below the encoded length, nothing is appended; a case of 1048577 is
    // padded with zero bytes to exactly that many.
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    // Format and size are part of the name, so the earlier logo and the case's logo are different
    // files in the same folder.
    const QString path = dir.filePath(QStringLiteral("logo-%1-%2.%3").arg(QLatin1String(format)).arg(size).arg(QString::fromLatin1(format).toLower()));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QStringList filesIn(const QString& folder)
{
    // Both cases of the extension are counted and sorted by name, so lists taken before and after
    // can be compared whole.
    return QDir(folder).entryList({QStringLiteral("*.FDB"), QStringLiteral("*.fdb")}, QDir::Files, QDir::Name);
}

}  // namespace

class TstAdmin : public QObject {
    Q_OBJECT
private slots:
    void newUserWithoutTicksHasNoRights();
    void tickThenClearStoresFalse();
    void saveNeedsNameAndPassword_data();
    void saveNeedsNameAndPassword();
    void lastUserCannotBeDeleted();
    void deleteAsksAndStaysPending();
    void addThenCancelBurnsKey();
    void administratorLosesOwnRightAtNextCommand();
    void passwordChangeAppliesAtLogin();
    void listShowsMaskNotHash();
    void closeWithoutUsersStaysOpen();
    void companyAddedAtFixedClock();
    void takenNameGetsSuffix();
    void companyAddThenCancelLeavesNothing();
    void emptyCodeRefusedBeforeAnyFile();
    void changeNeverTouchesDatabaseFile();
    void missingTemplateCommitsNothing();
    void typedPasswordStaysWithItsRow_data();
    void typedPasswordStaysWithItsRow();
    void deletingSignedInUserLeavesNoRights();
    void addingWritesOnlyTheNewCompany();
    void companyLogo_data();
    void companyLogo();
    void logoWaitsWhileEditing();
    void addPressedTwiceAddsOneCompany_data();
    void addPressedTwiceAddsOneCompany();
};

void TstAdmin::newUserWithoutTicksHasNoRights()
{
    Registry r;
    TFrm_Kullanici w(r.m);
    w.show();
    // The edit page is index 1 and the list page 0; closing stays disabled while a user is being
    // added.
    w.listCommand(QStringLiteral("Kullanıcı Ekle"))->click();
    QVERIFY(w.isEditing());
    QVERIFY(!w.closeButton()->isEnabled());
    QCOMPARE(w.pages()->currentIndex(), 1);
    typeRow(w.form(), QStringLiteral("vg_kullanici_adi"), QStringLiteral("veli"));
    typeRow(w.form(), QStringLiteral("vg_sifre"), QStringLiteral("gizli1"));
    w.saveButton()->click();
    QVERIFY2(r.messages.shown.isEmpty(), qPrintable(r.messages.texts().join(QLatin1Char('|'))));
    QVERIFY(!w.isEditing());
    QCOMPARE(w.pages()->currentIndex(), 0);
    // An unticked administrator box stores "False", while the four other unticked flags stay NULL;
    // rights::of reads both as no right.
    QCOMPARE(r.committed(QStringLiteral("select YONETICI from KULLANICI where KULLANICI_ADI = 'veli'")).toString(), QStringLiteral("False"));
    for (const char* flag : {"EKLE", "DEGISTIR", "SIL", "INCELE"})
        QVERIFY(r.committed(QStringLiteral("select %1 from KULLANICI where KULLANICI_ADI = 'veli'").arg(QLatin1String(flag))).isNull());
    const QString hash = r.committed(QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = 'veli'")).toString();
    // The password is stored as a hash that differs from the typed text and verifies against it.
    QVERIFY(hash != QStringLiteral("gizli1") && verifyPassword(hash, QStringLiteral("gizli1")));
    r.m.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("veli"));
    for (const char* flag : {"EKLE", "DEGISTIR", "SIL", "INCELE", "YONETICI"})
        QVERIFY(!rights::of(r.m.Tbl_Kullanicilar, QLatin1String(flag)));
}

void TstAdmin::tickThenClearStoresFalse()
{
    Registry r;
    TFrm_Kullanici w(r.m);
    w.KullaniciEkle();
    typeRow(w.form(), QStringLiteral("vg_kullanici_adi"), QStringLiteral("ayşe"));
    typeRow(w.form(), QStringLiteral("vg_sifre"), QStringLiteral("1"));
    // Ticked and cleared again, EKLE stores "False" rather than NULL; SIL, ticked once, stores
    // "True".
    tick(w.form(), QStringLiteral("vg_ekle"));
    tick(w.form(), QStringLiteral("vg_ekle"));
    tick(w.form(), QStringLiteral("vg_sil"));
    w.Kaydet();
    QCOMPARE(r.committed(QStringLiteral("select EKLE from KULLANICI where KULLANICI_ADI = 'ayşe'")).toString(), QStringLiteral("False"));
    QCOMPARE(r.committed(QStringLiteral("select SIL from KULLANICI where KULLANICI_ADI = 'ayşe'")).toString(), QStringLiteral("True"));
    // Only the exact text "True" grants a right; "true" does not.
    QVERIFY(!rights::granted(QStringLiteral("False")) && !rights::granted(QStringLiteral("true")) && rights::granted(QStringLiteral("True")));
}

void TstAdmin::saveNeedsNameAndPassword_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("no name") << "" << "x";
    QTest::newRow("no password") << "veli" << "";
}

// Runs once without a name and once without a password; both give the same message, and focus
// returns to the name row either way.
void TstAdmin::saveNeedsNameAndPassword()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    Registry r;
    TFrm_Kullanici w(r.m);
    w.show();
    w.KullaniciEkle();
    if (!name.isEmpty())
        typeRow(w.form(), QStringLiteral("vg_kullanici_adi"), name);
    if (!password.isEmpty())
        typeRow(w.form(), QStringLiteral("vg_sifre"), password);
    w.Kaydet();
    QCOMPARE(r.messages.texts(), QStringList{"Kullanıcı adı şifre boş bırakılamaz. Lütfen giriş yapınız."});
    QCOMPARE(r.messages.shown[0].caption, QStringLiteral("Bilgi"));
    QVERIFY(w.isEditing());
    QCOMPARE(w.focusWidget(), w.form()->editor(QStringLiteral("vg_kullanici_adi")));
    // Only the seeded administrator exists, so the refused save committed nothing.
    QCOMPARE(r.committed(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
}

void TstAdmin::lastUserCannotBeDeleted()
{
    Registry r;
    TFrm_Kullanici w(r.m);
    // With one user, deleting is refused with a message and no question is asked: that message is
    // the only one shown.
    w.listCommand(QStringLiteral("Kullanıcı Sil"))->click();
    QCOMPARE(r.messages.texts(), QStringList{"Birden fazla kullanıcıda silme işlemi yapabilirseniz."});
    QCOMPARE(r.m.Tbl_Kullanici.recordCount(), 1);
}

void TstAdmin::deleteAsksAndStaysPending()
{
    Registry r;
    r.run(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'veli')"));
    r.m.IBTransaction.commitRetaining();
    TFrm_Kullanici w(r.m);
    r.m.Tbl_Kullanici.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("veli"));
    // Scripted answers are used in order: No to the first question, Yes to the second.
    r.messages.answers = {false, true};
    w.KullaniciSil();
    QCOMPARE(r.m.Tbl_Kullanici.recordCount(), 2);  // No: nothing
    w.KullaniciSil();
    QCOMPARE(r.messages.shown[1].text, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"));
    QCOMPARE(r.messages.shown[1].icon, MessageService::Icon::Warning);
    QCOMPARE(r.m.Tbl_Kullanici.recordCount(), 1);
    // The dataset has already dropped the row while the database still holds two users, so the
    // delete waits for a later save.
    QCOMPARE(r.committed(QStringLiteral("select count(*) from KULLANICI")).toInt(), 2);  // not committed yet
    w.KullaniciDegistir();
    w.Vazgec();  // a cancel undoes the pending delete too
    QCOMPARE(r.m.Tbl_Kullanici.recordCount(), 2);
}

void TstAdmin::addThenCancelBurnsKey()
{
    Registry r;
    TFrm_Kullanici w(r.m);
    w.KullaniciEkle();
    // The key is drawn from GEN_FIRMA_TANIM_ID when the row is appended, before anything is saved.
    const int drawn = r.m.Tbl_Kullanici.field(QStringLiteral("ID")).toInt();
    w.Vazgec();
    QCOMPARE(r.m.Tbl_Kullanici.recordCount(), 1);
    QCOMPARE(r.committed(QStringLiteral("select count(*) from KULLANICI")).toInt(), 1);
    QVERIFY(!w.isEditing());
    r.m.Tbl_Firma_Tanim.open();
    r.m.Tbl_Firma_Tanim.append();
    // The company table draws from the same generator, so a larger key shows that the cancelled
    // user's draw was not given back.
    QVERIFY(r.m.Tbl_Firma_Tanim.field(QStringLiteral("ID")).toInt() > drawn);
    r.m.Tbl_Firma_Tanim.cancel();
}

void TstAdmin::administratorLosesOwnRightAtNextCommand()
{
    Registry r;
    QVERIFY(rights::of(r.m.Tbl_Kullanicilar, QStringLiteral("YONETICI")));
    TFrm_Kullanici w(r.m);
    QVERIFY(r.m.Tbl_Kullanici.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin")));
    // The administrator clears their own YONETICI box while signed in.
    w.KullaniciDegistir();
    tick(w.form(), QStringLiteral("vg_yonetici"));
    w.Kaydet();
    QVERIFY(r.messages.shown.isEmpty());  // the stored hash stands in for the untouched password
    // After the save the session's record is read again: the administrator right is gone, EKLE
    // remains, and the session is still the same user.
    QVERIFY(!rights::of(r.m.Tbl_Kullanicilar, QStringLiteral("YONETICI")));
    QVERIFY(rights::of(r.m.Tbl_Kullanicilar, QStringLiteral("EKLE")));
    QCOMPARE(r.m.Tbl_Kullanicilar.field(QStringLiteral("KULLANICI_ADI")).toString(), QStringLiteral("admin"));
}

void TstAdmin::passwordChangeAppliesAtLogin()
{
    Registry r;
    {
        // Scoped so that the user window is destroyed before the sign-ins below begin.
        TFrm_Kullanici w(r.m);
        w.KullaniciDegistir();
        QVERIFY(w.form()->rowText(QStringLiteral("vg_sifre")).isEmpty());  // the hash is never shown
        typeRow(w.form(), QStringLiteral("vg_sifre"), QStringLiteral("yeniŞifre"));
        w.Kaydet();
        w.KullaniciDegistir();
        typeRow(w.form(), QStringLiteral("vg_adi_soyadi"), QStringLiteral("Ali Veli"));
        // A save with the password row empty keeps the hash saved by the first save, which is why
        // the second sign-in below succeeds.
        w.Kaydet();  // no new password typed: the stored hash stays
    }
    TFrm_DataModule company;
    // Each attempt builds a fresh registry module and login dialog, so nothing from the window
    // above carries into the sign-in; only the company module is shared.
    auto signIn = [&](const QString& password) {
        TFrm_DataModule_Firma registry;
        TFrm_Giris login(registry, company);
        login.prepare();
        login.companyCode()->setEditText(QStringLiteral("DEMO"));
        login.userName()->setText(QStringLiteral("admin"));
        login.password()->setText(password);
        login.Tamam();
        return login.isSignedIn();
    };
    // The old password no longer signs in and the new one does.
    QVERIFY(!signIn(QStringLiteral("eski")));
    QVERIFY(signIn(QStringLiteral("yeniŞifre")));
}

void TstAdmin::listShowsMaskNotHash()
{
    Registry r;
    TFrm_Kullanici w(r.m);
    // Column 1 is the password column: it shows six asterisks instead of the stored hash.
    QCOMPARE(w.list()->model()->displayText(0, 1), QStringLiteral("******"));
    QCOMPARE(w.list()->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Şifre"));
    QVERIFY(!w.form()->isRowVisible(QStringLiteral("vg_incele")));
}

void TstAdmin::closeWithoutUsersStaysOpen()
{
    // Registry(false) seeds no user, so closing must be refused.
    Registry r(false);
    TFrm_Kullanici w(r.m);
    w.show();
    w.closeButton()->click();
    QCOMPARE(r.messages.texts(), QStringList{"Kullanıcı ekleyiniz"});
    // The message has no icon, and the window stays on screen.
    QCOMPARE(r.messages.shown[0].icon, MessageService::Icon::None);
    QVERIFY(w.isVisible());
}

void TstAdmin::companyAddedAtFixedClock()
{
    if (testdb::throughServer())
        QSKIP("copies the template into a folder of this machine; through a server tst_server covers adding");
    Registry r;
    TFrm_Firma_Tanimlari w(r.m);
    // The fixed clock fixes the new database's name, which carries the year and the time of day:
    // here "2024_14_05_09".
    w.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); });
    w.show();
    QCOMPARE(w.dataFolder(), r.data.dataFolder());
    w.listCommand(QStringLiteral("Firma Ekle"))->click();
    QVERIFY(w.isAdding());
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("YENİ"));
    w.saveButton()->click();
    QVERIFY2(r.messages.shown.isEmpty(), qPrintable(r.messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(r.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'YENİ'")).toString(),
             QStringLiteral("2024_14_05_09"));
    QFile copy(r.data.path() + QStringLiteral("/2024_14_05_09.FDB"));
    QFile original(r.data.templateCopy());
    QVERIFY(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    // The new company's database is a byte-for-byte copy of the template.
    QVERIFY(copy.readAll() == original.readAll());
    QVERIFY(!w.isEditing());
}

void TstAdmin::takenNameGetsSuffix()
{
    if (testdb::throughServer())
        QSKIP("copies the template into a folder of this machine; through a server tst_server covers adding");
    Registry r;
    // The lower-case extension still counts as taken for the name the clock gives, even though the
    // clock below differs in month and day.
    const QString taken = r.data.path() + QStringLiteral("/2024_14_05_09.fdb");
    QFile existing(taken);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("another company's data");
    existing.close();
    TFrm_Firma_Tanimlari w(r.m);
    w.setClock([] { return QDateTime(QDate(2024, 11, 30), QTime(14, 5, 9)); });
    w.show();
    w.FirmaEkle();
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("B"));
    w.Kaydet();
    QCOMPARE(r.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'B'")).toString(),
             QStringLiteral("2024_14_05_09_2"));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("another company's data"));
}

void TstAdmin::companyAddThenCancelLeavesNothing()
{
    Registry r;
    const QStringList before = filesIn(r.data.path());
    TFrm_Firma_Tanimlari w(r.m);
    w.show();
    w.FirmaEkle();
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("C"));
    w.Vazgec();
    QCOMPARE(r.m.Tbl_Firma_Tanim.recordCount(), 1);
    QCOMPARE(r.committed(QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 1);
    // Cancelling an add leaves the database files and the committed rows as they were.
    QCOMPARE(filesIn(r.data.path()), before);
}

void TstAdmin::emptyCodeRefusedBeforeAnyFile()
{
    Registry r;
    const QStringList before = filesIn(r.data.path());
    TFrm_Firma_Tanimlari w(r.m);
    w.show();
    w.FirmaEkle();
    w.Kaydet();
    QCOMPARE(r.messages.texts(), QStringList{"Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."});
    // The empty code is refused before any template copy is made.
    QCOMPARE(filesIn(r.data.path()), before);  // no orphaned database
    QVERIFY(w.isAdding() && w.isEditing());
    QCOMPARE(w.focusWidget(), w.form()->editor(QStringLiteral("vg_firma_kodu")));
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("D"));
    w.Kaydet();
    // Once a code is given, the same add continues and creates exactly one new file.
    QCOMPARE(filesIn(r.data.path()).size(), before.size() + 1);
}

void TstAdmin::changeNeverTouchesDatabaseFile()
{
    Registry r;
    const QStringList before = filesIn(r.data.path());
    TFrm_Firma_Tanimlari w(r.m);
    w.show();
    w.listCommand(QStringLiteral("Firma Değiştir"))->click();
    QVERIFY(!w.isAdding());
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("DEMO2"));
    typeRow(w.form(), QStringLiteral("vg_unvani"), QStringLiteral("Demo Düğün Salonu A.Ş."));
    w.Kaydet();
    // Changing the code and title keeps DATA_YOL, and the database file row cannot be typed into.
    QCOMPARE(r.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'DEMO2'")).toString(), QStringLiteral("DEMO"));
    QCOMPARE(filesIn(r.data.path()), before);
    QVERIFY(w.form()->isRowReadOnly(QStringLiteral("vg_data_yol")));
}

void TstAdmin::missingTemplateCommitsNothing()
{
    if (testdb::throughServer())
        QSKIP("copies the template into a folder of this machine; through a server tst_server covers adding");
    Registry r;
    // With the template gone, the save fails with one error that names DATA.FDB.
    QVERIFY(QFile::remove(r.data.templateCopy()));
    TFrm_Firma_Tanimlari w(r.m);
    w.show();
    w.FirmaEkle();
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("E"));
    w.Kaydet();
    QCOMPARE(r.messages.shown.size(), 1);
    QCOMPARE(r.messages.shown[0].caption, ui::errorCaption());
    QVERIFY(r.messages.shown[0].text.contains(QLatin1String("DATA.FDB")));
    QCOMPARE(r.committed(QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 1);
    // The failed add stays open, so the user can save again once the template is back.
    QVERIFY(w.isAdding());
}

void TstAdmin::typedPasswordStaysWithItsRow_data()
{
    QTest::addColumn<bool>("startAdd");
    QTest::newRow("selection moves to another user") << false;
    QTest::newRow("Kullanıcı Ekle starts") << true;
}

// A password typed into the form for one user is never stored on another user's row.
void TstAdmin::typedPasswordStaysWithItsRow()
{
    // false moves the selection to another existing user; true starts a new user. Either way the
    // form's password row must be cleared.
    QFETCH(bool, startAdd);
    Registry r;
    r.run(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'ayse', :h)"),
          {{"h", hashPassword(QStringLiteral("ayseninki"))}});
    r.m.IBTransaction.commitRetaining();
    TFrm_Kullanici w(r.m);
    w.show();
    Dataset& users = r.m.Tbl_Kullanici;
    QVERIFY(users.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin")));
    w.KullaniciDegistir();
    typeRow(w.form(), QStringLiteral("vg_sifre"), QStringLiteral("adminicin"));
    if (startAdd) {
        w.KullaniciEkle();
        typeRow(w.form(), QStringLiteral("vg_kullanici_adi"), QStringLiteral("yeni"));
    } else {
        QVERIFY(users.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ayse")));
    }
    // The password typed for admin is no longer in the form.
    QVERIFY(w.form()->rowText(QStringLiteral("vg_sifre")).isEmpty());
    w.Kaydet();
    // The new user reaches the save with no password and is refused; the move to ayse saves
    // without any message.
    if (startAdd)  // the new user has no password of its own yet
        QCOMPARE(r.messages.texts(), QStringList{"Kullanıcı adı şifre boş bırakılamaz. Lütfen giriş yapınız."});
    else
        QVERIFY(r.messages.shown.isEmpty());
    auto hashOf = [&](const char* name) {
        return r.committed(QStringLiteral("select SIFRE from KULLANICI where KULLANICI_ADI = '%1'").arg(QLatin1String(name))).toString();
    };
    // Both stored hashes still verify against their own old passwords, so the typed password
    // reached neither row.
    QVERIFY(verifyPassword(hashOf("ayse"), QStringLiteral("ayseninki")));
    QVERIFY(verifyPassword(hashOf("admin"), QStringLiteral("eski")));
}

// The signed-in user deletes their own row: the session does not become another user.
void TstAdmin::deletingSignedInUserLeavesNoRights()
{
    Registry r;
    r.run(QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE, YONETICI, EKLE) values (gen_id(GEN_FIRMA_TANIM_ID, 1), 'ayse', 'x', 'True', 'True')"));
    r.m.IBTransaction.commitRetaining();
    // Reopened so that the session's dataset also holds the row inserted just above.
    r.m.Tbl_Kullanicilar.close();
    r.m.Tbl_Kullanicilar.open();
    QVERIFY(r.m.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin")));
    // One Yes, for the delete question.
    r.messages.answers = {true};
    TFrm_Kullanici w(r.m);
    w.show();
    QVERIFY(r.m.Tbl_Kullanici.locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("admin")));
    w.KullaniciSil();
    w.KullaniciDegistir();
    // This save commits the pending delete of admin.
    w.Kaydet();
    QCOMPARE(r.committed(QStringLiteral("select count(*) from KULLANICI where KULLANICI_ADI = 'admin'")).toInt(), 0);
    for (const char* flag : {"YONETICI", "EKLE", "SIL", "DEGISTIR"})
        QVERIFY2(!rights::of(r.m.Tbl_Kullanicilar, QLatin1String(flag)), flag);
    // After the delete the session has no rights, and it has not moved on to ayse, who has
    // YONETICI and EKLE.
    QVERIFY(!r.m.Tbl_Kullanicilar.isOpen() || r.m.Tbl_Kullanicilar.field(QStringLiteral("KULLANICI_ADI")) != QStringLiteral("ayse"));
}

// "Firma Ekle", then another company selected in the list before "Kaydet": the new company gets
// the new database, the selected one keeps its own.
void TstAdmin::addingWritesOnlyTheNewCompany()
{
    if (testdb::throughServer())
        QSKIP("copies the template into a folder of this machine; through a server tst_server covers adding");
    Registry r;
    TFrm_Firma_Tanimlari w(r.m);
    w.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); });
    w.show();
    w.FirmaEkle();
    typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("YENİ"));
    // Another company becomes current in the list while the add is still open.
    QVERIFY(r.m.Tbl_Firma_Tanim.locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO")));
    w.Kaydet();
    QVERIFY2(r.messages.shown.isEmpty(), qPrintable(r.messages.texts().join(QLatin1Char('|'))));
    // DEMO keeps its own database; only the added company gets the new file.
    QCOMPARE(r.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'DEMO'")).toString(), QStringLiteral("DEMO"));
    QCOMPARE(r.committed(QStringLiteral("select DATA_YOL from FIRMA_TANIM where FIRMA_KODU = 'YENİ'")).toString(),
             QStringLiteral("2024_14_05_09"));
    QVERIFY(!w.isAdding());
}

void TstAdmin::companyLogo_data()
{
    // A "PNG:<size>" entry names the format before the colon and the padded size in bytes after
    // it.
    QTest::addColumn<QString>("file");  // "PNG", "JPG", "PNG:<size>", "text", "" for a cancelled dialog
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("refused");
    QTest::newRow("PNG") << "PNG" << true << false;
    QTest::newRow("JPEG") << "JPG" << true << false;
    // 1048576 bytes is accepted and 1048577 is refused, so the limit includes exactly 1 MB.
    QTest::newRow("PNG of exactly 1 MB") << "PNG:1048576" << true << false;
    QTest::newRow("PNG one byte over 1 MB") << "PNG:1048577" << false << true;
    QTest::newRow("a text file named .png") << "text" << false << true;
    // The empty file name stands for a cancelled file dialog: no message, and the earlier logo
    // stays.
    QTest::newRow("dialog cancelled") << "" << false << false;
}

// "Logo Seç..." through the file dialog: a PNG or JPEG of at most 1 MB is stored for the company
// at once and shown beside its fields; anything else is refused with a message and the logo
// stored before stays. "Logoyu Kaldır" empties it again.
void TstAdmin::companyLogo()
{
    QFETCH(QString, file);
    QFETCH(bool, stored);
    QFETCH(bool, refused);
    Registry r;
    QTemporaryDir pictures;
    const QString earlier = pictureFile(pictures, "PNG");
    QString chosen;
    if (file == QLatin1String("text")) {
        chosen = pictures.filePath(QStringLiteral("logo.png"));
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Kristal Düğün Salonları\n");
    } else if (!file.isEmpty()) {
        // For plain "PNG" or "JPG" the part after the colon is empty, which reads as size 0: no
        // padding.
        chosen = pictureFile(pictures, qPrintable(file.section(QLatin1Char(':'), 0, 0)), file.section(QLatin1Char(':'), 1).toLongLong());
    }
    QFile picture(chosen);
    // The case's bytes are read before the window opens; for a cancelled dialog there is no file
    // and they stay empty.
    const QByteArray bytes = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    TFrm_Firma_Tanimlari w(r.m);
    w.show();
    w.pages()->setCurrentIndex(1);
    QPushButton* choose = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Logo Seç..."))
            choose = b;
    QVERIFY(choose && choose->isVisible() && choose->isEnabled());
    QCOMPARE(choose->accessibleName(), QStringLiteral("Logo Seç..."));
    QVERIFY(w.logo()->pixmap().isNull());  // no logo yet

    // A logo chosen earlier, then the one of this case.
    r.messages.fileNames << earlier;
    QTest::mouseClick(choose, Qt::LeftButton);
    QVERIFY(!w.logo()->pixmap().isNull());
    r.messages.fileNames << chosen;
    QTest::mouseClick(choose, Qt::LeftButton);

    QFile first(earlier);
    QVERIFY(first.open(QIODevice::ReadOnly));
    // A refused or cancelled choice leaves the earlier logo's bytes in the database.
    const QByteArray expected = stored ? bytes : first.readAll();
    QVERIFY(r.committed(QStringLiteral("select FIRMA_LOGO from FIRMA_TANIM")).toByteArray() == expected);
    // The company list the documents read has it too.
    QVERIFY(r.m.Tbl_Firmalar.field(QStringLiteral("FIRMA_LOGO")).toByteArray() == expected);
    QVERIFY(!w.logo()->pixmap().isNull());
    // The logo is drawn no larger than 160 by 120 and sits to the right of the form.
    QVERIFY(w.logo()->width() <= 160 && w.logo()->height() <= 120);  // small, beside the fields
    QVERIFY(w.logo()->x() >= w.form()->x() + w.form()->width());
    if (refused) {
        QCOMPARE(r.messages.texts(), QStringList{"Logo en fazla 1 MB olan bir PNG ya da JPEG dosyası olmalıdır."});
        QCOMPARE(r.messages.shown.first().caption, QStringLiteral("Uyarı"));
    } else {
        QVERIFY2(r.messages.shown.isEmpty(), qPrintable(r.messages.texts().join(QLatin1Char('|'))));
    }

    QPushButton* remove = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Logoyu Kaldır"))
            remove = b;
    QVERIFY(remove && remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    // Removing stores NULL in both the database and the company list, clears the picture and
    // disables the button until a logo is chosen again.
    QVERIFY(r.committed(QStringLiteral("select FIRMA_LOGO from FIRMA_TANIM")).isNull());
    QVERIFY(r.m.Tbl_Firmalar.field(QStringLiteral("FIRMA_LOGO")).isNull());
    QVERIFY(w.logo()->pixmap().isNull());
    QVERIFY(!remove->isEnabled());
}

// The logo is stored at once: while a company is being edited it waits for that edit's end, so
// a half-typed change is never committed with it.
void TstAdmin::logoWaitsWhileEditing()
{
    Registry r;
    TFrm_Firma_Tanimlari w(r.m);
    w.show();
    w.listCommand(QStringLiteral("Firma Değiştir"))->click();
    typeRow(w.form(), QStringLiteral("vg_unvani"), QStringLiteral("Yarım Kalan Ünvan"));
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Logo Seç...") || b->text() == QStringLiteral("Logoyu Kaldır"))
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
    w.Vazgec();
    // The cancel committed nothing, so the half-typed title never reached the database.
    QVERIFY(r.committed(QStringLiteral("select UNVANI from FIRMA_TANIM")).isNull());
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Logo Seç..."))
            QVERIFY(b->isEnabled());
}

void TstAdmin::addPressedTwiceAddsOneCompany_data()
{
    QTest::addColumn<bool>("typedBetween");
    QTest::newRow("twice at once") << false;
    QTest::newRow("a code typed between the presses") << true;
}

void TstAdmin::addPressedTwiceAddsOneCompany()
{
    // false presses twice in a row; true types a code between the presses, which the second press
    // must keep.
    QFETCH(bool, typedBetween);
    Registry r;
    TFrm_Firma_Tanimlari w(r.m);
    w.setClock([] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); });
    w.show();
    QPushButton* add = w.listCommand(QStringLiteral("Firma Ekle"));
    add->click();
    if (typedBetween)
        typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("YENİ"));
    add->click();
    // Two records in all, DEMO and one new row: the second press adds no row.
    QCOMPARE(r.m.Tbl_Firma_Tanim.recordCount(), 2);
    QVERIFY(w.isAdding() && w.isEditing());
    QCOMPARE(w.focusWidget(), w.form()->editor(QStringLiteral("vg_firma_kodu")));
    if (!typedBetween)
        typeRow(w.form(), QStringLiteral("vg_firma_kodu"), QStringLiteral("YENİ"));
    QCOMPARE(qobject_cast<QLineEdit*>(w.form()->editor(QStringLiteral("vg_firma_kodu")))->text(), QStringLiteral("YENİ"));
    w.saveButton()->click();
    // Through a server the user is told where the server made the database; nothing else.
    QCOMPARE(r.messages.shown.size(), testdb::throughServer() ? 1 : 0);
    QCOMPARE(r.committed(QStringLiteral("select count(*) from FIRMA_TANIM")).toInt(), 2);
    // No row without a code was committed.
    QCOMPARE(r.committed(QStringLiteral("select count(*) from FIRMA_TANIM where FIRMA_KODU is null")).toInt(), 0);
}

QTEST_MAIN(TstAdmin)
#include "tst_admin.moc"
