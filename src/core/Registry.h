// The rules of the registry database: users with their passwords, the signed-in user, and the
// companies with their database files. They return what happened or raise; the users and
// companies windows turn that into their messages.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

class Dataset;
class TFrm_DataModule_Firma;

namespace users {

enum class SaveOutcome { Saved, MissingNameOrPassword };

// "Kaydet" of the users window on Tbl_Kullanici's current row: a name and a password (typed now,
// or stored before) are required. A typed password is stored as its hash on that row. Committed,
// then the list and the signed-in user are read again.
SaveOutcome save(TFrm_DataModule_Firma& registry, const QString& typedPassword);

// "Vazgeç": the pending row given up, IBTransaction rolled back, the list and the signed-in user
// read again.
void cancel(TFrm_DataModule_Firma& registry);

// The signed-in user is read again by its ID, so a change of one's own rights applies to the
// next command. The session never moves to another user's row: when that row is gone,
// Tbl_Kullanicilar is left closed and grants nothing.
void rereadSignedIn(Dataset& kullanicilar);

// The sign-in's password test for Tbl_Kullanicilar's current row. A registry made before
// passwords were hashed holds them as typed: such a password still signs in, and is replaced
// by its hash at once (committed), so it is kept in the clear no longer than its next sign-in.
bool passwordMatches(TFrm_DataModule_Firma& registry, const QString& typed);

}  // namespace users

namespace companies {

enum class SaveOutcome { Saved, MissingCode };

// "Kaydet" of the companies window. `addingId` is the ID of the row "Firma Ekle" appended, null
// when an existing company is being changed. While adding, only the new row is checked and
// written: it receives a new company database (the template copied to a name made from `at`),
// whatever row the list shows by then; no existing row's DATA_YOL ever changes. The code is
// checked before any file is made.
SaveOutcome save(TFrm_DataModule_Firma& registry, const QString& dataFolder, const QDateTime& at,
                 const QVariant& addingId);

// "Vazgeç": the pending row given up and IBTransaction rolled back.
void cancel(TFrm_DataModule_Firma& registry);

// The company logo (FIRMA_LOGO) of Tbl_Firma_Tanim's current row, stored and committed at once;
// the company list the documents read (Tbl_Firmalar) is read again so they show it. A row being
// edited is the form's own business: no logo is stored into it.
enum class LogoOutcome { Saved, Refused };
constexpr qint64 kLogoLimit = 1024 * 1024;
// A PNG or JPEG picture of at most kLogoLimit bytes; anything else is refused and nothing changes.
LogoOutcome setLogo(TFrm_DataModule_Firma& registry, const QByteArray& picture);
void removeLogo(TFrm_DataModule_Firma& registry);

}  // namespace companies
