/*
 * Applies the registry's rules for users, sign-in and companies on the datasets of
 * TFrm_DataModule_Firma. The commands that write open a db::Savepoint on IBTransaction and commit
 * with commitRetaining, so the transaction stays open for the windows. After a save, the datasets
 * are read again, so the windows show what was stored. A give-up drops the pending row, rolls back
 * and reopens the list. A sign-in accepts a stored hash or a matching plain password, and the
 * plain password is replaced by its hash.
 */
#include "Registry.h"

#include "DataFolder.h"
#include "DataModules.h"
#include "Failure.h"
#include "Password.h"
#include "Settings.h"

namespace {

const QString kId = QStringLiteral("ID");

// A value is blank when it is invalid, null or empty as text, so an empty string fails a required
// check just as a null does.
bool isBlank(const QVariant& v) { return v.isNull() || !v.isValid() || v.toString().isEmpty(); }

void reopen(Dataset& ds)
{
    ds.close();
    ds.open();
}

// "Vazgeç" of a registry window: its pending row given up, everything since the last save rolled
// back, and the list read again.
void giveUp(Dataset& ds, db::Transaction& tr)
{
    // The pending row is dropped before the rollback, and the list is reopened afterwards so it
    // holds only what the database kept.
    ds.discardPending();
    tr.rollbackRetaining();
    reopen(ds);
}

}  // namespace

namespace users {

SaveOutcome save(TFrm_DataModule_Firma& registry, const QString& typedPassword)
{
    db::Savepoint scope(registry.IBTransaction);
    Dataset& users = registry.Tbl_Kullanici;
    const bool hasName = !isBlank(users.field(QStringLiteral("KULLANICI_ADI")));
    // An empty typed password still passes when the row already holds SIFRE, so an edit that
    // leaves the password field empty keeps the stored one.
    const bool hasPassword = !typedPassword.isEmpty() || !isBlank(users.field(QStringLiteral("SIFRE")));
    if (!hasName || !hasPassword)
        return SaveOutcome::MissingNameOrPassword;
    // Only a typed password is hashed and written; edit() puts the row into editing before SIFRE
    // is set.
    if (!typedPassword.isEmpty()) {
        users.edit();
        users.setField(QStringLiteral("SIFRE"), hashPassword(typedPassword));
    }
    users.storePending();
    registry.IBTransaction.commitRetaining();
    // After the commit, the list is read fully and the signed-in user is read again, so a change
    // to one's own row applies at once.
    users.fullRefresh();
    rereadSignedIn(registry.Tbl_Kullanicilar);
    return SaveOutcome::Saved;
}

void cancel(TFrm_DataModule_Firma& registry)
{
    giveUp(registry.Tbl_Kullanici, registry.IBTransaction);
    rereadSignedIn(registry.Tbl_Kullanicilar);
}

void rereadSignedIn(Dataset& kullanicilar)
{
    // With no signed-in row there is nothing to read again; the ID is taken before reopen, which
    // loses the current row.
    if (!kullanicilar.isOpen() || kullanicilar.currentRow() < 0)
        return;
    const QVariant id = kullanicilar.field(kId);
    reopen(kullanicilar);
    if (!kullanicilar.locate(kId, id))
        kullanicilar.close();
}

bool passwordMatches(TFrm_DataModule_Firma& registry, const QString& typed)
{
    Dataset& kullanicilar = registry.Tbl_Kullanicilar;
    const QString stored = kullanicilar.field(QStringLiteral("SIFRE")).toString();
    // A stored hash is only verified; nothing is written.
    if (isPasswordHash(stored))
        return verifyPassword(stored, typed);
    if (!plainPasswordMatches(stored, typed))
        return false;
    // The hash is written by an UPDATE on this user's ID, committed, and the row refreshed so that
    // SIFRE shows the hash.
    db::Savepoint scope(registry.IBTransaction);
    db::Statement update(registry.IBDatabase, registry.IBTransaction);
    update.prepare(QStringLiteral("UPDATE KULLANICI SET SIFRE = :h WHERE ID = :id"));
    update.setParameter(QStringLiteral("h"), hashPassword(typed));
    update.setParameter(QStringLiteral("id"), kullanicilar.field(kId));
    update.execute();
    registry.IBTransaction.commitRetaining();
    kullanicilar.refresh();
    return true;
}

}  // namespace users

namespace companies {

SaveOutcome save(TFrm_DataModule_Firma& registry, const QString& dataFolder, const QDateTime& at, const QVariant& addingId)
{
    db::Savepoint scope(registry.IBTransaction);
    Dataset& companies = registry.Tbl_Firma_Tanim;
    // A non-blank addingId moves to the appended row first, so the checks and DATA_YOL apply to it
    // rather than to the current row; a row that cannot be found raises MisuseError.
    const bool adding = !isBlank(addingId);
    if (adding && !companies.locate(kId, addingId))
        throw err::MisuseError(QStringLiteral("Eklenen firma kaydı bulunamadı: %1").arg(addingId.toString()));
    // The code is checked before any database is made, so a missing code leaves no file behind.
    if (isBlank(companies.field(QStringLiteral("FIRMA_KODU"))))
        return SaveOutcome::MissingCode;
    if (adding) {
        // A server's folder cannot be copied into from here: the server itself makes the database.
        const QString name = datafolder::isServerPath(dataFolder)
                                 ? datafolder::createCompanyOnServer(dataFolder, DbSettings::read().login, at)
                                 : datafolder::copyTemplateForCompany(dataFolder, at);
        // The new database's name is posted into DATA_YOL, then stored with any other pending
        // change and committed.
        companies.edit();
        companies.setField(QStringLiteral("DATA_YOL"), name);
        companies.post();
    }
    companies.storePending();
    registry.IBTransaction.commitRetaining();
    // The row is refreshed only when one is current; reopen then reads the whole list again.
    if (companies.currentRow() >= 0)
        companies.refresh();
    reopen(companies);
    return SaveOutcome::Saved;
}

void cancel(TFrm_DataModule_Firma& registry) { giveUp(registry.Tbl_Firma_Tanim, registry.IBTransaction); }

namespace {

// The picture formats every document can lay out, told by their signatures.
bool isLogo(const QByteArray& picture)
{
    // Size is checked before the signature; the two prefixes are the PNG and JPEG signatures.
    if (picture.size() > kLogoLimit)
        return false;
    return picture.startsWith("\x89PNG\r\n\x1a\n") || picture.startsWith("\xff\xd8\xff");
}

void storeLogo(TFrm_DataModule_Firma& registry, const QVariant& logo)
{
    Dataset& companies = registry.Tbl_Firma_Tanim;
    // A row being edited is refused, so the form's unsaved changes are never posted together with
    // the logo.
    if (companies.isEditing())
        throw err::MisuseError(QStringLiteral("Firma kaydı düzenlenirken logo değiştirilemez."));
    if (companies.currentRow() < 0)
        throw err::MisuseError(QStringLiteral("Logosu değiştirilecek firma kaydı yok."));
    db::Savepoint scope(registry.IBTransaction);
    companies.edit();
    companies.setField(QStringLiteral("FIRMA_LOGO"), logo);
    companies.post();
    registry.IBTransaction.commitRetaining();
    companies.refresh();
    if (registry.Tbl_Firmalar.isOpen())
        registry.Tbl_Firmalar.fullRefresh();
}

}  // namespace

LogoOutcome setLogo(TFrm_DataModule_Firma& registry, const QByteArray& picture)
{
    if (!isLogo(picture))
        return LogoOutcome::Refused;
    storeLogo(registry, picture);
    return LogoOutcome::Saved;
}

// Removal stores a null FIRMA_LOGO by the same path and skips the picture check.
void removeLogo(TFrm_DataModule_Firma& registry) { storeLogo(registry, QVariant()); }

}  // namespace companies
