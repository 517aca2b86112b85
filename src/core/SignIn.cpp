/*
 * Opens a data folder's registry database and signs a user into one of its companies. openRegistry
 * upgrades FIRMA.FDB, attaches it and returns the company codes. signIn does not attach the
 * registry itself; it reopens tables of the registry that openRegistry attached. It checks the
 * typed company, user and password against those tables, and only then switches the company module
 * to that company's upgraded database.
 */
#include "SignIn.h"

#include "ChangeLog.h"
#include "DataModules.h"
#include "Registry.h"
#include "Schema.h"

namespace signin {

QStringList openRegistry(TFrm_DataModule_Firma& registry, const QString& dataFolder, const DbLogin& login)
{
    const QString registryFile = datafolder::findFile(dataFolder, QStringLiteral("FIRMA.FDB"));
    // The upgrade is done on the file before it is attached.
    datafolder::upgradeDatabase(registryFile, login, schema::DatabaseKind::Registry);
    registry.IBDatabase.setDatabase(registryFile);
    registry.IBDatabase.open();
    Dataset& firmalar = registry.Tbl_Firmalar;
    firmalar.open();
    QStringList codes;
    for (firmalar.first(); !firmalar.eof(); firmalar.next())
        codes << firmalar.field(QStringLiteral("FIRMA_KODU")).toString();
    return codes;
}

Outcome signIn(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, const QString& dataFolder,
               const DbLogin& login, const Typed& typed)
{
    Dataset& kullanicilar = registry.Tbl_Kullanicilar;
    Dataset& firmalar = registry.Tbl_Firmalar;
    // Closing and reopening both tables makes the lookups see rows changed since they were last
    // read.
    kullanicilar.close();
    kullanicilar.open();
    firmalar.close();
    firmalar.open();

    // The company is checked before the fields' emptiness, so an unknown code wins even when the
    // user name and password are blank.
    if (!firmalar.locate(QStringLiteral("FIRMA_KODU"), typed.company))
        return Outcome::UnknownCompany;
    if (typed.user.isEmpty() || typed.password.isEmpty())
        return Outcome::Incomplete;
    if (!kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), typed.user))
        return Outcome::WrongUser;
    // The password is checked against the user row that locate has just made current.
    if (!users::passwordMatches(registry, typed.password))
        return Outcome::WrongPassword;

    // Every refusal returns above this point, so a failed attempt leaves the company database that
    // was already attached untouched.
    company.Database.close();
    const QString companyFile = datafolder::companyFile(dataFolder, firmalar.field(QStringLiteral("DATA_YOL")).toString());
    datafolder::upgradeDatabase(companyFile, login, schema::DatabaseKind::Company);
    company.Database.setDatabase(companyFile);
    // The user name is taken from the located row and registered while the database is still
    // closed.
    changelog::identify(company.Database, kullanicilar.field(QStringLiteral("KULLANICI_ADI")).toString(),
                        changelog::thisWorkstation());
    company.Database.open();
    return Outcome::SignedIn;
}

}  // namespace signin
