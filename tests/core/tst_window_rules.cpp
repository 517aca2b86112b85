// The rules the definition, contract, directory and sign-in windows call, without a window: each
// writes where it must and commits only its own transaction.
#include "Definitions.h"
#include "Directory.h"
#include "Password.h"
#include "SignIn.h"
#include "TestDb.h"

#include <QtTest>

Q_DECLARE_METATYPE(signin::Outcome)

namespace {

const QString kPendingReservation = QStringLiteral("select count(*) from REZERVASYON where ID = 1");

// Reservation 1 saved with the clauses "Eski madde" and a name and phone, then open in the editor's
// Transaction with a change of its own still pending.
struct Fixture {
    testdb::Company c;
    TFrm_DataModule& dm = c.dm;

    Fixture()
    {
        // The reservation row is inserted and committed first, so committed reads see "Eski madde"
        // and the name and phone.
        testdb::run(dm.Database, dm.Transaction,
                    QStringLiteral("insert into REZERVASYON (ID, AD_UNVAN, GSM, SOZLESME) values (1, 'Yılmaz Ailesi',"
                                   " '0532 111 22 33', 'Eski madde')"));
        dm.Transaction.commitRetaining();
        dm.positionRezervasyon(1);
        // The editor then posts a change without committing it, which is the pending work each
        // test must leave in place.
        dm.Tbl_Rezervasyon.edit();
        dm.Tbl_Rezervasyon.setField(QStringLiteral("NIKAH_ACIKLAMA"), QStringLiteral("bekleyen"));
        dm.Tbl_Rezervasyon.post();
    }

    QVariant committed(const QString& sql) { return testdb::committed(dm.Database, sql); }
    // True only while the change is visible through Transaction as "bekleyen" and still NULL when
    // read as committed. Any rule that committed Transaction would make the second check fail.
    bool reservationChangeStillPending()
    {
        return testdb::value(dm.Database, dm.Transaction, QStringLiteral("select NIKAH_ACIKLAMA from REZERVASYON where ID = 1"))
                       .toString()
                   == QLatin1String("bekleyen")
               && committed(QStringLiteral("select NIKAH_ACIKLAMA from REZERVASYON where ID = 1")).isNull();
    }
};

}  // namespace

class TstWindowRules : public QObject {
    Q_OBJECT
private slots:
    void catalogueDecidesAlone_data();
    void catalogueDecidesAlone();
    void applyTemplate_data();
    void applyTemplate();
    void clearClausesStaysPending();
    void reservationIntoDirectory();
    void signIn_data();
    void signIn();
};

void TstWindowRules::catalogueDecidesAlone_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Kaydet") << true;
    QTest::newRow("Vazgeç") << false;
}

// A catalogue saved or given up from inside the reservation editor leaves the reservation's own
// pending change as it was.
void TstWindowRules::catalogueDecidesAlone()
{
    QFETCH(bool, save);
    Fixture f;
    Dataset& halls = f.dm.Tbl_Salon_Tanim;
    // Halls write through TR_KATALOG, apart from the reservation's Transaction, so saving the
    // catalogue commits only the hall.
    halls.setUpdateTransaction(f.dm.TR_KATALOG);
    halls.open();
    halls.append();
    halls.setField(QStringLiteral("SALON"), QStringLiteral("Teras"));
    if (save)
        definitions::saveCatalogue(f.dm, halls);  // the row is still being edited: stored first
    else
        definitions::giveUpCatalogue(f.dm, halls, true);
    // A saved hall is committed and stays in the dataset; a given-up one leaves no row in either
    // place.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SALON_TANIM where SALON = 'Teras'")).toInt(), save ? 1 : 0);
    QCOMPARE(halls.recordCount(), save ? 1 : 0);
    QVERIFY(f.reservationChangeStillPending());
}

void TstWindowRules::applyTemplate_data()
{
    QTest::addColumn<bool>("template_");
    QTest::addColumn<QString>("clauses");
    QTest::newRow("a template under the cursor") << true << "Madde 1: Kapora iade edilmez.";
    QTest::newRow("no template") << false << "Eski madde";
}

// The template replaces the clauses in the reservation's Transaction, where the editor decides
// about them; the templates themselves are saved for good.
void TstWindowRules::applyTemplate()
{
    QFETCH(bool, template_);
    QFETCH(QString, clauses);
    Fixture f;
    Dataset& templates = f.dm.Tbl_Sozlesme_Sablon;
    templates.open();
    if (template_) {
        templates.append();
        templates.setField(QStringLiteral("SABLON_ADI"), QStringLiteral("Düğün"));
        templates.setField(QStringLiteral("SABLON"), QStringLiteral("Madde 1: Kapora iade edilmez."));
        templates.post();
    }
    // A posted template that is not yet committed counts as unsaved.
    QCOMPARE(contract::templatesUnsaved(f.dm), template_);
    // With no template row, the clauses stay "Eski madde".
    contract::applyTemplate(f.dm);
    QCOMPARE(f.dm.Tbl_Rezervasyon.field(QStringLiteral("SOZLESME")).toString(), clauses);
    // The new clauses exist only in the pending transaction; the committed text is unchanged.
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), QStringLiteral("Eski madde"));
    // The template itself is committed while the reservation is not, so nothing is left unsaved
    // afterwards.
    QCOMPARE(f.committed(QStringLiteral("select count(*) from SOZLESME_SABLON")).toInt(), template_ ? 1 : 0);
    QVERIFY(!contract::templatesUnsaved(f.dm));
    QVERIFY(f.reservationChangeStillPending());
}

void TstWindowRules::clearClausesStaysPending()
{
    Fixture f;
    contract::clearClauses(f.dm);
    QVERIFY(f.dm.Tbl_Rezervasyon.field(QStringLiteral("SOZLESME")).isNull());
    // The NULL is visible through Transaction, yet the committed text below is still the old one.
    QVERIFY(testdb::value(f.dm.Database, f.dm.Transaction, QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).isNull());
    QCOMPARE(f.committed(QStringLiteral("select SOZLESME from REZERVASYON where ID = 1")).toString(), QStringLiteral("Eski madde"));
}

// The entry is made from the same field pairs "Rezervasyona Aktar" reads, and committed at once
// in Transaction1 without the reservation's pending work.
void TstWindowRules::reservationIntoDirectory()
{
    Fixture f;
    directory::fromReservation(f.dm);
    // The reservation's AD_UNVAN and GSM land in the directory's AD_UNVANI and GSM, already
    // committed.
    QCOMPARE(f.committed(QStringLiteral("select AD_UNVANI || '|' || GSM from TELEFON_REHBERI")).toString(),
             QStringLiteral("Yılmaz Ailesi|0532 111 22 33"));
    // The directory dataset is left closed after the entry is written.
    QVERIFY(!f.dm.Tbl_Rehber.isOpen());
    QVERIFY(f.reservationChangeStillPending());
}

void TstWindowRules::signIn_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<signin::Outcome>("outcome");
    using O = signin::Outcome;
    QTest::newRow("signed in") << "DEMO" << "ali" << "Şifre1" << O::SignedIn;
    QTest::newRow("unknown company") << "YOK" << "ali" << "Şifre1" << O::UnknownCompany;
    // An empty password or user name gives Incomplete before the user is looked up.
    QTest::newRow("no password") << "DEMO" << "ali" << "" << O::Incomplete;
    QTest::newRow("no user name") << "DEMO" << "" << "Şifre1" << O::Incomplete;
    QTest::newRow("wrong user") << "DEMO" << "veli" << "Şifre1" << O::WrongUser;
    // The password differs only in the case of its first letter, so the comparison is
    // case-sensitive.
    QTest::newRow("wrong password") << "DEMO" << "ali" << "şifre1" << O::WrongPassword;
}

// Only a full match attaches the company database.
void TstWindowRules::signIn()
{
    QFETCH(QString, company);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(signin::Outcome, outcome);
    testdb::Folder data;
    data.company(QStringLiteral("DEMO"));
    {
        // Registry rows are written through their own attachment and transaction, limited to this
        // block, before either module opens the registry.
        db::Attachment a;
        testdb::attach(a, data.registry());
        db::Transaction tr(a);
        testdb::run(a, tr, QStringLiteral("insert into FIRMA_TANIM (ID, FIRMA_KODU, DATA_YOL) values (1, 'DEMO', 'DEMO')"));
        // Only the hash of "Şifre1" is stored, and signIn must match the typed password against
        // it.
        testdb::run(a, tr, QStringLiteral("insert into KULLANICI (ID, KULLANICI_ADI, SIFRE) values (1, 'ali', :s)"),
                    {{QStringLiteral("s"), hashPassword(QStringLiteral("Şifre1"))}});
        tr.commit();
    }
    TFrm_DataModule_Firma registry;
    TFrm_DataModule companyModule;
    registry.setLogin(testdb::login());
    companyModule.setLogin(testdb::login());
    // openRegistry lists the registered company codes; only DEMO is registered here.
    QCOMPARE(signin::openRegistry(registry, data.dataFolder(), testdb::login()), QStringList{"DEMO"});
    QCOMPARE(signin::signIn(registry, companyModule, data.dataFolder(), testdb::login(), {company, user, password}), outcome);
    // The company database is open only after a full match; every failure leaves it closed.
    QCOMPARE(companyModule.Database.isOpen(), outcome == signin::Outcome::SignedIn);
    if (outcome == signin::Outcome::SignedIn)
        QCOMPARE(registry.Tbl_Kullanicilar.field(QStringLiteral("KULLANICI_ADI")).toString(), QStringLiteral("ali"));
}

QTEST_GUILESS_MAIN(TstWindowRules)
#include "tst_window_rules.moc"
