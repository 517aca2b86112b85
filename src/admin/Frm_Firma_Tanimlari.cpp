/*
 * A modal dialog for the company registry: a list grid and a property form are both bound to the
 * registry's Tbl_Firma_Tanim dataset, and a logo column is placed next to the form. The
 * constructor opens that dataset and the destructor closes it. Adding and changing put the form
 * into editing. Saving, cancelling and closing hand the row to the companies:: functions.
 * addingId_ remembers the one appended row that has not been saved yet. The logo preview and its
 * two buttons are refreshed by showLogo on every dataset signal.
 */
#include "Frm_Firma_Tanimlari.h"

#include "Formats.h"
#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "MessageService.h"
#include "PropertyGrid.h"
#include "Registry.h"
#include "Settings.h"
#include "WindowChrome.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
const QString kBilgi = QStringLiteral("Bilgi");
}  // namespace

void TFrm_Firma_Tanimlari::Ac(TFrm_DataModule_Firma& registry, QWidget* parent)
{
    // The window lives on the stack and exec blocks, so the destructor closes the dataset as soon
    // as the dialog is dismissed.
    TFrm_Firma_Tanimlari w(registry, parent);
    w.exec();
}

TFrm_Firma_Tanimlari::TFrm_Firma_Tanimlari(TFrm_DataModule_Firma& registry, QWidget* parent)
    : ListFormWindow(QStringLiteral("Firma Bilgisi"), QStringLiteral("Firma Listesi"), QStringLiteral("Firma Tanımları"), parent),
      registry_(registry)
{
    setObjectName(QStringLiteral("Frm_Firma_Tanimlari"));
    Dataset& companies = registry_.Tbl_Firma_Tanim;
    // List and form share this one dataset, so moving in the grid moves the form's row too.
    companies.open();
    list()->setDataset(companies, {GridColumn{QStringLiteral("FIRMA_KODU"), QStringLiteral("Firma Kodu"), GridColumn::Kind::Text, GridColumn::Band::Middle, 120},
                                   GridColumn{QStringLiteral("UNVANI"), QStringLiteral("Firma Ünvanı"), GridColumn::Kind::Text, GridColumn::Band::Middle, 260},
                                   GridColumn{QStringLiteral("DATA_YOL"), QStringLiteral("Veri Tabanı Adı"), GridColumn::Kind::Text, GridColumn::Band::Middle, 150}});

    using E = PropertyGrid::Editor;
    PropertyGrid& f = *form();
    // Each entry holds the row name, caption, field, editor and whether it is visible. Hidden rows
    // are still added and bound, only not shown.
    const std::tuple<const char*, const char*, const char*, E, bool> rows[] = {
        {"vg_firma_kodu", "Firma Kodu", "FIRMA_KODU", E::Text, true},
        {"vg_unvani", "Firma Ünvanı", "UNVANI", E::Text, true},
        {"vg_adres_1", "Adresi", "ADRES_1", E::Text, true},
        {"vg_adres_2", "Adres Devamı", "ADRES_2", E::Text, true},
        {"vg_ilce", "İlçe", "ILCE", E::Text, false},
        {"vg_il", "İl", "IL", E::Text, false},
        {"vg_posta_kodu", "Posta Kodu", "POSTA_KODU", E::Text, false},
        {"vg_telefon_1", "Telefon No", "TELEFON_1", E::Text, true},
        {"vg_telefon_2", "Telefon No 2", "TELEFON_2", E::Masked, false},
        {"vg_faks", "Faks No", "FAKS", E::Text, true},
        {"vg_gsm", "Gsm No", "GSM", E::Text, true},
        {"vg_vergi_dairesi", "Vergi Dairesi", "VERGI_DAIRESI", E::Text, true},
        {"vg_vergi_no", "Vergi No", "VERGI_NO", E::Text, true},
        {"vg_web_adresi", "Web Adresi", "WEB_ADRESI", E::Text, true},
        {"vg_email_adresi", "E-Mail Adresi", "EMAIL_ADRESI", E::Text, true},
        {"vg_ozel_alan_1", "Özel Alan 1", "OZEL_ALAN_1", E::Text, false},
        {"vg_ozel_alan_2", "Özel Alan 2", "OZEL_ALAN_2", E::Text, false},
        {"vg_ozel_alan_3", "özel Alan 3", "OZEL_ALAN_3", E::Text, false},
        {"vg_ozel_alan_4", "Özel Alan 4", "OZEL_ALAN_4", E::Text, false},
        {"vg_notlar", "Notlar", "NOTLAR", E::Memo, true},
        {"vg_data_yol", "Veri Tabanı Adı", "DATA_YOL", E::Text, true},
    };
    for (auto [row, caption, field, editor, shown] : rows) {
        // Captions are read as UTF-8 because they carry Turkish letters. Row and field names are
        // plain ASCII and go through QLatin1String.
        f.addRow(QLatin1String(row), QString::fromUtf8(caption), QLatin1String(field), editor);
        if (!shown)
            f.setRowVisible(QLatin1String(row), false);
    }
    for (const char* phone : {"vg_telefon_1", "vg_telefon_2"})
        f.setMask(QLatin1String(phone), fmt::phoneMask());
    f.setRowReadOnly(QStringLiteral("vg_data_yol"), true);
    f.captionLabel(QStringLiteral("vg_data_yol"))->setEnabled(false);  // greyed caption
    f.setDataset(&companies);
    setNotice(QStringLiteral("Uyarı : Firma Kodunu boş bırakmayınız."));

    ui::onCommand(addListCommand(QStringLiteral("Firma Ekle")), &QPushButton::clicked, this, [this] { FirmaEkle(); });
    ui::onCommand(addListCommand(QStringLiteral("Firma Değiştir")), &QPushButton::clicked, this, [this] { FirmaDegistir(); });
    connect(saveButton(), &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::Kaydet);
    connect(cancelButton(), &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::Vazgec);
    connect(closeButton(), &QPushButton::clicked, this, &TFrm_Firma_Tanimlari::Kapat);
    buildLogo();
    // The data folder is cached for save() and read again in showEvent, so a settings change
    // between openings is picked up.
    dataFolder_ = DbSettings::read().dataFolder;
}

// The logo column stands right of the fields on the form page.
void TFrm_Firma_Tanimlari::buildLogo()
{
    // The form is taken out of the page layout and put back at the same index, inside a horizontal
    // row with the logo column. Stretch 1 keeps the form's place and gives it the spare width.
    QWidget* page = form()->parentWidget();
    auto* pageLayout = qobject_cast<QBoxLayout*>(page->layout());
    logo_ = new QLabel(page);
    logo_->setObjectName(QStringLiteral("firmaLogo"));
    logo_->setAccessibleName(QStringLiteral("Firma Logosu"));
    logo_->setFixedSize(120, 90);
    logo_->setAlignment(Qt::AlignCenter);
    logo_->setFrameShape(QFrame::StyledPanel);
    chooseLogo_ = ui::commandButton(QStringLiteral("Logo Seç..."), page);
    removeLogo_ = ui::commandButton(QStringLiteral("Logoyu Kaldır"), page);
    auto* column = new QVBoxLayout;
    column->addWidget(logo_);
    for (QPushButton* b : {chooseLogo_, removeLogo_})
        column->addWidget(b);
    column->addStretch();
    auto* row = new QHBoxLayout;
    const int at = pageLayout->indexOf(form());
    pageLayout->removeWidget(form());
    row->addWidget(form(), 1);
    row->addLayout(column);
    pageLayout->insertLayout(at, row, 1);
    ui::onCommand(chooseLogo_, &QPushButton::clicked, this, [this] { LogoSec(); });
    ui::onCommand(removeLogo_, &QPushButton::clicked, this, [this] { LogoKaldir(); });

    Dataset& companies = registry_.Tbl_Firma_Tanim;
    // Every way the current row or its state can change refreshes the preview, so the picture and
    // the button states always follow the row shown.
    connect(&companies, &Dataset::currentChanged, this, [this] { showLogo(); });
    connect(&companies, &Dataset::rowReread, this, [this] { showLogo(); });
    connect(&companies, &Dataset::rowChanged, this, [this] { showLogo(); });
    connect(&companies, &Dataset::rowsReset, this, [this] { showLogo(); });
    connect(&companies, &Dataset::stateChanged, this, [this] { showLogo(); });
    showLogo();
}

void TFrm_Firma_Tanimlari::showLogo()
{
    Dataset& companies = registry_.Tbl_Firma_Tanim;
    // A closed or empty dataset has no current row; the label is then cleared and both buttons are
    // disabled.
    const bool shown = companies.isOpen() && companies.currentRow() >= 0;
    QPixmap picture;
    // Empty or unreadable bytes leave the pixmap null, which clears the label and disables "Logoyu
    // Kaldır".
    if (shown)
        picture.loadFromData(companies.field(QStringLiteral("FIRMA_LOGO")).toByteArray());
    if (picture.isNull())
        logo_->clear();
    else
        logo_->setPixmap(picture.scaled(logo_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The logo can only be chosen or removed while browsing, not while the form is being edited.
    const bool browsing = shown && !companies.isEditing();
    chooseLogo_->setEnabled(browsing);
    removeLogo_->setEnabled(browsing && !picture.isNull());
}

void TFrm_Firma_Tanimlari::LogoSec()
{
    const QString path = MessageService::current().openFileName(this, QStringLiteral("Logo Seç"), QString(),
                                                                 QStringLiteral("Resim (*.png *.jpg *.jpeg)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw err::FileError(QStringLiteral("Dosya okunamadı: %1").arg(QDir::toNativeSeparators(path)));
    // One byte past the limit is enough to know a file is too large.
    if (companies::setLogo(registry_, file.read(companies::kLogoLimit + 1)) == companies::LogoOutcome::Refused)
        ui::message(this, QStringLiteral("Logo en fazla 1 MB olan bir PNG ya da JPEG dosyası olmalıdır."),
                    QStringLiteral("Uyarı"), MessageService::Icon::Warning);
    // The explicit refresh also covers a refused logo, where the row does not change and so no
    // dataset signal arrives.
    showLogo();
}

void TFrm_Firma_Tanimlari::LogoKaldir()
{
    companies::removeLogo(registry_);
    showLogo();
}

TFrm_Firma_Tanimlari::~TFrm_Firma_Tanimlari() { registry_.Tbl_Firma_Tanim.close(); }

void TFrm_Firma_Tanimlari::showEvent(QShowEvent* event)
{
    ListFormWindow::showEvent(event);
    dataFolder_ = DbSettings::read().dataFolder;
    list()->setFocus();
}

void TFrm_Firma_Tanimlari::FirmaEkle()
{
    Dataset& companies = registry_.Tbl_Firma_Tanim;
    // One new company at a time: a second row would be saved together with the first, without a code.
    if (addingId_.isValid() && companies.locate(QStringLiteral("ID"), addingId_)) {
        enterEditing(QStringLiteral("vg_firma_kodu"));
        return;
    }
    enterEditing(QStringLiteral("vg_firma_kodu"));
    // The new row is posted at once so its ID can be read and kept in addingId_. Both FirmaEkle
    // and save use that ID to find the unsaved new row.
    companies.append();
    companies.post();
    addingId_ = companies.field(QStringLiteral("ID"));
    form()->focusRow(QStringLiteral("vg_firma_kodu"));
}

void TFrm_Firma_Tanimlari::FirmaDegistir()
{
    if (registry_.Tbl_Firma_Tanim.isEmpty()) {
        ui::message(this, QStringLiteral("Değiştirilecek firma kaydı bulunamadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    // Clearing the pending ID makes save treat this as an edit of an existing row, so no
    // server-path message is shown.
    addingId_.clear();
    enterEditing(QStringLiteral("vg_firma_kodu"));
}

void TFrm_Firma_Tanimlari::Kaydet()
{
    ui::runCommand(this, [this] { save(); });
}

bool TFrm_Firma_Tanimlari::save()
{
    // On MissingCode the form stays in editing with focus on the code row. Returning false also
    // lets Kapat's close path stay open.
    if (companies::save(registry_, dataFolder_, clock_(), addingId_) == companies::SaveOutcome::MissingCode) {
        ui::message(this, QStringLiteral("Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."), kBilgi,
                    MessageService::Icon::Information);
        form()->focusRow(QStringLiteral("vg_firma_kodu"));
        return false;
    }
    // Nothing appears in the local folder when the server made the database, so say where it is.
    Dataset& companies = registry_.Tbl_Firma_Tanim;
    // The row is located again by ID because the save may have moved the current row. The message
    // is shown only for a new company whose data folder is a server path.
    if (addingId_.isValid() && datafolder::isServerPath(dataFolder_) && companies.locate(QStringLiteral("ID"), addingId_))
        ui::message(this,
                    QStringLiteral("Firma veri tabanı sunucuda oluşturuldu: %1")
                        .arg(datafolder::companyFile(dataFolder_, companies.field(QStringLiteral("DATA_YOL")).toString())),
                    kBilgi, MessageService::Icon::Information);
    // The ID is cleared only after the message, since the message needs it to find the row.
    addingId_.clear();
    enterBrowsing();
    return true;
}

void TFrm_Firma_Tanimlari::Vazgec()
{
    ui::runCommand(this, [this] { cancel(); });
}

void TFrm_Firma_Tanimlari::cancel()
{
    // Clearing addingId_ after cancelling means the next "Firma Ekle" appends a fresh row instead
    // of returning to the dropped one.
    companies::cancel(registry_);
    addingId_.clear();
    enterBrowsing();
}

void TFrm_Firma_Tanimlari::Kapat()
{
    ui::runCommand(this, [this] {
        Dataset& companies = registry_.Tbl_Firma_Tanim;
        // closeAfterAsking receives save and cancel as its two choices. save's false result on a
        // missing code is what this callback hands back.
        closeAfterAsking(companies, [this] { return save(); }, [this] { cancel(); });
    });
}
