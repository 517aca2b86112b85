// Signing in: the registry of a data folder opened (upgraded first when it is older), then the
// company and user found, the password checked, and the company database upgraded and attached.
#pragma once

#include "DataFolder.h"

#include <QString>
#include <QStringList>

class TFrm_DataModule;
class TFrm_DataModule_Firma;

namespace signin {

// The registry FIRMA.FDB of `dataFolder`, upgraded when older and attached, its companies open;
// returns their codes in the registry's order.
QStringList openRegistry(TFrm_DataModule_Firma& registry, const QString& dataFolder, const DbLogin& login);

struct Typed {
    QString company;
    QString user;
    QString password;
};

enum class Outcome {
    UnknownCompany,  // no company of that code: nothing is said, the window stays
    Incomplete,      // a user name or password left empty: the same
    WrongUser,
    WrongPassword,
    SignedIn,        // Tbl_Firmalar and Tbl_Kullanicilar stand on the signed-in rows
};

// The registry's users and companies are read afresh first. Signed in, the company's database
// is upgraded when older and attached in `company`.
Outcome signIn(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, const QString& dataFolder,
               const DbLogin& login, const Typed& typed);

}  // namespace signin
