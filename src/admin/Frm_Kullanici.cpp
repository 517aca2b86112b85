/*
 * Maintains the installation's users in a list-and-form window over the registry's Tbl_Kullanici
 * dataset: the grid lists names with masked passwords, and the property grid edits the current
 * row. Adding appends and posts a row at once, and the user then fills it in the form. Kaydet and
 * Vazgec hand the row to users::save and users::cancel and return to browsing. The typed password
 * lives only in the form's password row. That row is reset before an add, after a save or cancel,
 * and whenever the current row changes, so a password never carries over to another user.
 */
#include "Frm_Kullanici.h"

#include "Formats.h"
#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "MessageService.h"
#include "Dataset.h"
#include "Registry.h"
#include "PropertyGrid.h"
#include "Vendor.h"

#include <QPushButton>

namespace {
const QString kBilgi = QStringLiteral("Bilgi");
// Row name of the password editor. Its typed text is passed to users::save as a separate argument
// rather than read back from the grid.
const QString kPassword = QStringLiteral("vg_sifre");
}  // namespace

void TFrm_Kullanici::Ac(TFrm_DataModule_Firma& registry, QWidget* parent)
{
    // The window lives on the stack for the modal exec, so its destructor closes Tbl_Kullanici as
    // soon as the dialog returns.
    TFrm_Kullanici w(registry, parent);
    w.exec();
}

TFrm_Kullanici::TFrm_Kullanici(TFrm_DataModule_Firma& registry, QWidget* parent)
    : ListFormWindow(QStringLiteral("Kullanıcı Bilgisi"), QStringLiteral("Kullanıcı Listesi"),
                     QStringLiteral("Kullanıcı Tanımları"), parent),
      registry_(registry)
{
    setObjectName(QStringLiteral("Frm_Kullanici"));
    Dataset& users = registry_.Tbl_Kullanici;
    // Opened here and closed by the destructor, so the table is open for the window's lifetime.
    users.open();

    GridColumn name{QStringLiteral("KULLANICI_ADI"), QStringLiteral("Kullanıcı Adı")};
    name.width = 260;
    GridColumn password{QStringLiteral("SIFRE"), QStringLiteral("Şifre")};
    password.width = 200;
    password.filterable = false;
    // Any stored value shows as six asterisks, so the grid reveals neither a password nor its
    // length; a null or invalid value shows empty.
    password.text = [](const QVariant& v) { return v.isNull() || !v.isValid() ? QString() : QStringLiteral("******"); };
    list()->setDataset(users, {name, password});

    using E = PropertyGrid::Editor;
    PropertyGrid& f = *form();
    // Each tuple holds the row name, caption, bound field, editor and whether the row is shown.
    // Hidden rows are still added and bound to their fields.
    const std::tuple<const char*, const char*, const char*, E, bool> rows[] = {
        {"vg_kullanici_adi", "Kullanıcı Adı", "KULLANICI_ADI", E::Text, true},
        {"vg_sifre", "Şifre", "SIFRE", E::Password, true},
        {"vg_incele", "İncele", "INCELE", E::Check, false},
        {"vg_adi_soyadi", "Adı Soyadı", "ADI_SOYADI", E::Text, true},
        {"vg_gorevi", "Görevi", "GOREVI", E::Text, false},
        {"vg_dahili_no", "Dahili No", "DAHILI_NO", E::Text, false},
        {"vg_tel", "Telefon", "TEL", E::Text, true},
        {"vg_faks", "Faks", "FAKS", E::Text, false},
        {"vg_gsm_no", "Gsm No", "GSM_NO", E::Text, true},
        {"vg_eposta", "E-Posta Adresi", "EPOSTA", E::Text, true},
        {"vg_kase", "Kaşe Resmi", "KASE", E::Text, false},
        {"vg_teklif_no", "Teklif No", "TEKLIF_NO", E::Text, false},
        {"vg_yonetici", "Yönetici", "YONETICI", E::Check, true},
        {"vg_ekle", "Ekle", "EKLE", E::Check, true},
        {"vg_degistir", "Değiştir", "DEGISTIR", E::Check, true},
        {"vg_sil", "Sil", "SIL", E::Check, true},
    };
    for (auto [row, caption, field, editor, shown] : rows) {
        f.addRow(QLatin1String(row), QString::fromUtf8(caption), QLatin1String(field), editor);
        if (!shown)
            f.setRowVisible(QLatin1String(row), false);
    }
    // Both phone rows share the program's phone mask.
    for (const char* phone : {"vg_tel", "vg_gsm_no"})
        f.setMask(QLatin1String(phone), fmt::phoneMask());
    f.setDataset(&users);
    setNotice(QStringLiteral("Uyarı : Tam erişim için \"Yönetici\" seçeneğini işaretleyiniz."));

    ui::onCommand(addListCommand(QStringLiteral("Kullanıcı Ekle")), &QPushButton::clicked, this, [this] { KullaniciEkle(); });
    ui::onCommand(addListCommand(QStringLiteral("Kullanıcı Değiştir")), &QPushButton::clicked, this, [this] { KullaniciDegistir(); });
    ui::onCommand(addListCommand(QStringLiteral("Kullanıcı Sil")), &QPushButton::clicked, this, [this] { KullaniciSil(); });
    connect(saveButton(), &QPushButton::clicked, this, &TFrm_Kullanici::Kaydet);
    connect(cancelButton(), &QPushButton::clicked, this, &TFrm_Kullanici::Vazgec);
    connect(closeButton(), &QPushButton::clicked, this, &TFrm_Kullanici::Kapat);
    // A typed password belongs to the row it was typed for: another row drops it.
    connect(&users, &Dataset::currentChanged, this, [this] { form()->resetRow(kPassword); });
}

TFrm_Kullanici::~TFrm_Kullanici() { registry_.Tbl_Kullanici.close(); }

void TFrm_Kullanici::KullaniciEkle()
{
    // Drops a password typed for the previous row before the new row becomes current.
    form()->resetRow(kPassword);
    enterEditing(QStringLiteral("vg_kullanici_adi"));
    Dataset& users = registry_.Tbl_Kullanici;
    // The new row is posted at once with YONETICI set to "False", so it exists without the
    // administrator right before anything is typed.
    users.append();
    users.setField(QStringLiteral("YONETICI"), QStringLiteral("False"));
    users.post();
    form()->focusRow(QStringLiteral("vg_kullanici_adi"));
}

void TFrm_Kullanici::KullaniciDegistir()
{
    // An empty table leaves nothing to edit, so the user is told and editing never starts.
    if (registry_.Tbl_Kullanici.isEmpty()) {
        ui::message(this, QStringLiteral("Değiştirilecek kullanici kaydı bulunamadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    enterEditing(QStringLiteral("vg_kullanici_adi"));
}

void TFrm_Kullanici::KullaniciSil()
{
    Dataset& users = registry_.Tbl_Kullanici;
    // With zero or one user the delete is refused, so the table can't be emptied from this window.
    if (users.recordCount() < 2) {
        ui::message(this, QStringLiteral("Birden fazla kullanıcıda silme işlemi yapabilirseniz."), kBilgi,
                    MessageService::Icon::Information);
        return;
    }
    // Only the current row is removed, and only after the user agrees.
    if (ui::question(this, QStringLiteral("Kullanıcı kaydını silmek istiyor musunuz ?"), kBilgi, MessageService::Icon::Warning))
        users.remove();
}

void TFrm_Kullanici::Kaydet()
{
    // The boolean result of save is dropped here; only Kapat's closing question uses it.
    ui::runCommand(this, [this] { save(); });
}

// True when saved; false when the check refused it (the form stays in editing).
bool TFrm_Kullanici::save()
{
    // Only the missing-name-or-password outcome keeps the form in editing. Any other outcome of
    // users::save counts as saved.
    if (users::save(registry_, form()->rowText(kPassword)) == users::SaveOutcome::MissingNameOrPassword) {
        ui::message(this, QStringLiteral("Kullanıcı adı şifre boş bırakılamaz. Lütfen giriş yapınız."), kBilgi,
                    MessageService::Icon::Information);
        form()->focusRow(QStringLiteral("vg_kullanici_adi"));
        return false;
    }
    // The password is reset after a successful save, so a later edit of the same user starts with
    // an empty password row.
    form()->resetRow(kPassword);
    enterBrowsing();
    return true;
}

void TFrm_Kullanici::Vazgec()
{
    ui::runCommand(this, [this] { cancel(); });
}

void TFrm_Kullanici::cancel()
{
    // The dataset side of giving up is left to users::cancel; the form only clears the password
    // and returns to browsing.
    users::cancel(registry_);
    form()->resetRow(kPassword);
    enterBrowsing();
}

void TFrm_Kullanici::Kapat()
{
    ui::runCommand(this, [this] {
        Dataset& users = registry_.Tbl_Kullanici;
        // The window can't be closed while the user table is empty; the user is asked to add one
        // first.
        if (users.isEmpty()) {
            ui::message(this, QStringLiteral("Kullanıcı ekleyiniz"), vendor::productTitle(), MessageService::Icon::None);
            return;
        }
        // closeAfterAsking receives the save and cancel steps, so a pending edit is either saved
        // or given up as part of closing.
        closeAfterAsking(users, [this] { return save(); }, [this] { cancel(); });
    });
}
