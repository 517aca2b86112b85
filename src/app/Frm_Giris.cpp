/*
 * A sign-in dialog that is prepared once on first show and checks company, user and password
 * against the registry tables. The constructor builds the form, a side panel with contact links,
 * and a Caps Lock hint. prepare reads Db_Ayar.ini, upgrades and opens the registry database, lists
 * its company codes and fills in the remembered login. Tamam runs signIn, which re-reads the
 * tables through that registry connection, validates the three fields, upgrades and opens the
 * chosen company's database, emits signedIn, stores or clears the remembered login and accepts.
 * eventFilter moves focus between the fields on Enter and the arrow keys.
 */
#include "Frm_Giris.h"

#include "CapsLock.h"
#include "ChangeLog.h"
#include "Command.h"
#include "DataModules.h"
#include "Frm_Yedek.h"
#include "MessageService.h"
#include "Password.h"
#include "Registry.h"
#include "Settings.h"
#include "Vendor.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// The buddy lets the caption pass focus to its field. The field also takes the caption as its
// accessible name, so it is named even though the label is a separate widget.
QLabel* fieldCaption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

}  // namespace

// CustomizeWindowHint with only WindowTitleHint keeps the title bar but turns off the other
// default hints, so the window gets no close button of its own.
TFrm_Giris::TFrm_Giris(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), registry_(registry), company_(company)
{
    setObjectName(QStringLiteral("Frm_Giris"));
    setWindowTitle(QStringLiteral("Tavlo Yazılım - Nivora Programı ") + version::number());
    setAccessibleName(windowTitle());

    companyCode_ = new QComboBox(this);
    companyCode_->setEditable(true);
    companyCode_->setInsertPolicy(QComboBox::NoInsert);
    userName_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    remember_ = new QCheckBox(QStringLiteral("Kullanıcı Bilgilerini Anımsa "), this);
    remember_->setAccessibleName(remember_->text());
    ok_ = new QPushButton(QStringLiteral("&Tamam"), this);
    cancel_ = new QPushButton(QStringLiteral("İ&ptal"), this);
    ok_->setAccessibleName(QStringLiteral("Tamam"));
    cancel_->setAccessibleName(QStringLiteral("İptal"));
    // Tamam acts as the default button only while it has focus, as it does after a remembered
    // login. Enter in the fields is handled by eventFilter instead.
    ok_->setAutoDefault(true);
    ok_->setDefault(false);
    cancel_->setAutoDefault(false);
    for (QPushButton* b : {ok_, cancel_})
        b->setMinimumWidth(96);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    form->addRow(fieldCaption(QStringLiteral("Firma Kodu :"), companyCode_, this), companyCode_);
    form->addRow(fieldCaption(QStringLiteral("Kullanıcı Adı:"), userName_, this), userName_);
    form->addRow(fieldCaption(QStringLiteral("Şifre           :"), password_, this), password_);
    // The main window switched Caps Lock on last time: a user name typed in lower case would
    // otherwise fail as a wrong name with no hint why.
    capsHint_ = new QLabel(QStringLiteral("Caps Lock açık"), this);
    capsHint_->setAccessibleName(capsHint_->text());
    capsHint_->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden, the hint still keeps its room in the form, so showing it does not shift the rows of
    // a window whose size is fixed below.
    QSizePolicy keepRoom = capsHint_->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    capsHint_->setSizePolicy(keepRoom);
    capsHint_->hide();
    // The platform probe is the default; setCapsLockProbe can swap it, for example in a test.
    capsLockOn_ = &platform::capsLockIsOn;
    form->addRow(QString(), capsHint_);
    form->addRow(QString(), remember_);

    auto* heading = new QLabel(QStringLiteral("Kullanıcı Girişi"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.35);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(24, 20, 24, 18);
    right->setSpacing(14);
    right->addWidget(heading);
    right->addLayout(form);
    right->addStretch();
    right->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(makeVendorPanel());
    root->addLayout(right, 1);

    setTabOrder(companyCode_, userName_);
    setTabOrder(userName_, password_);
    setTabOrder(password_, remember_);
    setTabOrder(remember_, ok_);
    setTabOrder(ok_, cancel_);
    // An editable combo box hands key presses to its inner line edit, so the filter watches both
    // of them, as well as the two plain fields.
    for (QObject* o : std::initializer_list<QObject*>{companyCode_, companyCode_->lineEdit(), userName_, password_})
        o->installEventFilter(this);

    connect(ok_, &QPushButton::clicked, this, &TFrm_Giris::Tamam);
    connect(cancel_, &QPushButton::clicked, this, &TFrm_Giris::Iptal);
    // The size is frozen at the layout's preferred size, but never smaller than 620×300.
    setFixedSize(sizeHint().expandedTo(QSize(620, 300)));
    companyCode_->setFocus();
}

// Builds the fixed 230-pixel side panel with the product name, the version, the vendor's name and
// phone, and clickable web and mail links. The stylesheet is scoped by object name, so its colours
// reach only this panel and its labels. A plain QWidget paints a stylesheet background only with
// WA_StyledBackground set.
QWidget* TFrm_Giris::makeVendorPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("vendorPanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral(
        "#vendorPanel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1f4e79, stop:1 #2e75b6); }"
        "#vendorPanel QLabel { color: white; }"
        "#vendorPanel QLabel a { color: white; }"));
    panel->setFixedWidth(230);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(20, 22, 20, 18);
    v->setSpacing(6);
    auto* product = new QLabel(QStringLiteral("Nivora"), panel);
    QFont big = product->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    product->setFont(big);
    auto* subtitle = new QLabel(QStringLiteral("Salon ve organizasyon yönetimi\nSürüm ") + version::number(), panel);
    subtitle->setWordWrap(true);
    auto* vendorName = new QLabel(vendor::name(), panel);
    QFont bold = vendorName->font();
    bold.setBold(true);
    vendorName->setFont(bold);
    auto* phone = new QLabel(QStringLiteral("Tel: ") + vendor::phone(), panel);
    // %1 is the link target and %2 the text shown.
    const QString link = QStringLiteral("<a href=\"%1\" style=\"color:#ffffff;\">%2</a>");
    web_ = new QLabel(link.arg(QStringLiteral("https://") + vendor::web(), vendor::web()), panel);
    mail_ = new QLabel(link.arg(QStringLiteral("mailto:") + vendor::email(), vendor::email()), panel);
    web_->setAccessibleName(vendor::web());
    mail_->setAccessibleName(vendor::email());
    for (QLabel* link : {web_, mail_}) {
        // Keyboard access lets Tab reach each link and Enter activate it, as well as the mouse.
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        link->setCursor(Qt::PointingHandCursor);
    }
    // The handler ignores the activated href and builds the URL again from vendor::web(), so it
    // opens the same address the label shows.
    connect(web_, &QLabel::linkActivated, this, [] { QDesktopServices::openUrl(QUrl(QStringLiteral("https://") + vendor::web())); });
    // The mail link adds a subject carrying the version number. It is set through QUrlQuery so
    // that its spaces are encoded in the mailto URL.
    connect(mail_, &QLabel::linkActivated, this, [] {
        QUrl url(QStringLiteral("mailto:") + vendor::email());
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Tavlo Nivora Programı ") + version::number());
        url.setQuery(query);
        QDesktopServices::openUrl(url);
    });
    v->addWidget(product);
    v->addWidget(subtitle);
    v->addStretch();
    v->addWidget(vendorName);
    v->addWidget(phone);
    v->addWidget(web_);
    v->addWidget(mail_);
    return panel;
}

// Each show centres the dialog on the primary screen's free area. Only the first show runs
// prepare, which sets prepared_ at its start. A prepare that stops early, for example with no data
// folder, is therefore not tried again on a later show.
void TFrm_Giris::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (!prepared_)
        ui::runCommand(this, [this] { prepare(); });
    showCapsLock();
}

// Installs the new probe and refreshes the hint at once, without waiting for a key or focus event.
void TFrm_Giris::setCapsLockProbe(std::function<bool()> probe)
{
    capsLockOn_ = std::move(probe);
    showCapsLock();
}

// With no probe set, the hint stays hidden.
void TFrm_Giris::showCapsLock() { capsHint_->setVisible(capsLockOn_ && capsLockOn_()); }

// Both data modules get the database login before anything is opened. The registry is closed
// before it is pointed at a file, so a second prepare attaches again cleanly.
void TFrm_Giris::prepare()
{
    prepared_ = true;
    const DbSettings settings = DbSettings::read();
    dataFolder_ = settings.dataFolder;
    login_ = settings.login;
    registry_.setLogin(settings.login);
    company_.setLogin(settings.login);

    companyCode_->clear();
    registry_.IBDatabase.close();
    // Without a data folder, the company list stays empty and the fields are not filled.
    if (!checkDataFolder())
        return;
    const QString registryFile = datafolder::findFile(dataFolder_, QStringLiteral("FIRMA.FDB"));
    // The registry file is upgraded before it is opened, with the login from the settings file.
    datafolder::upgradeDatabase(registryFile, login_, schema::DatabaseKind::Registry);
    registry_.IBDatabase.setDatabase(registryFile);
    registry_.IBDatabase.open();
    Dataset& firmalar = registry_.Tbl_Firmalar;
    firmalar.open();
    for (firmalar.first(); !firmalar.eof(); firmalar.next())
        companyCode_->addItem(firmalar.field(QStringLiteral("FIRMA_KODU")).toString());

    const RememberedLogin remembered = RememberedLogin::read();
    // Only the exact texts "True" and "False" change the checkbox; any other stored value leaves
    // it as it was.
    if (remembered.animsa == QLatin1String("True"))
        remember_->setChecked(true);
    else if (remembered.animsa == QLatin1String("False"))
        remember_->setChecked(false);
    // The remembered texts are filled in whether or not the box is ticked.
    companyCode_->setEditText(remembered.firma);
    userName_->setText(remembered.kullanici);
    password_->setText(remembered.sifre);
    // With a remembered login, focus goes to Tamam, so a single Enter signs in.
    if (remember_->isChecked())
        ok_->setFocus();
}

// Enter in the password field calls this too, so both routes run signIn through ui::runCommand.
void TFrm_Giris::Tamam()
{
    ui::runCommand(this, [this] { signIn(); });
}

bool TFrm_Giris::checkDataFolder()
{
    // A missing or unreadable file reads as empty too. Without a folder the engine would be
    // asked for "/FIRMA.FDB" and answer with a message about that file, not about the settings.
    if (!dataFolder_.isEmpty())
        return true;
    ui::message(this, QStringLiteral("Ayar dosyası okunamadı ya da veri tabanı yolu boş: Ayarlar/Db_Ayar.ini"),
                QStringLiteral("Uyarı"), MessageService::Icon::Warning);
    return false;
}

// Both tables are closed and reopened, so rows added since prepare are seen. An unknown company
// code, or an empty user name or password, returns without any message. locate leaves each table
// on its matched row, and the DATA_YOL and KULLANICI_ADI reads below take their values from that
// row.
void TFrm_Giris::signIn()
{
    if (!checkDataFolder())
        return;
    Dataset& kullanicilar = registry_.Tbl_Kullanicilar;
    Dataset& firmalar = registry_.Tbl_Firmalar;
    kullanicilar.close();
    kullanicilar.open();
    firmalar.close();
    firmalar.open();

    if (!firmalar.locate(QStringLiteral("FIRMA_KODU"), companyCode_->currentText()))
        return;
    if (userName_->text().isEmpty() || password_->text().isEmpty())
        return;
    if (!kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), userName_->text())) {
        ui::message(this, QStringLiteral("Yanlış Kullanıcı Adı"), QStringLiteral("Uyarı"), MessageService::Icon::Error);
        userName_->setFocus();
        return;
    }
    if (!users::passwordMatches(registry_, password_->text())) {
        ui::message(this, QStringLiteral("Yanlış Şifre"), QStringLiteral("Uyarı"), MessageService::Icon::Error);
        password_->setFocus();
        return;
    }

    // The company file comes from the data folder and the company's DATA_YOL, and it is upgraded
    // before it is attached. changelog::identify receives the user name and the workstation before
    // the database is opened.
    company_.Database.close();
    const QString companyFile = datafolder::companyFile(dataFolder_, firmalar.field(QStringLiteral("DATA_YOL")).toString());
    datafolder::upgradeDatabase(companyFile, login_, schema::DatabaseKind::Company);
    company_.Database.setDatabase(companyFile);
    changelog::identify(company_.Database, kullanicilar.field(QStringLiteral("KULLANICI_ADI")).toString(), changelog::thisWorkstation());
    company_.Database.open();

    // The flag is set and signedIn is emitted while the dialog is still open, before the login is
    // saved and accept runs.
    signedIn_ = true;
    emit signedIn();

    // A ticked box stores all four values, with the password as typed. Otherwise only "False" is
    // stored, with the other fields left at their defaults. A failed write is reported but does
    // not stop the sign-in.
    RememberedLogin remembered;
    if (remember_->isChecked())
        remembered = {QStringLiteral("True"), companyCode_->currentText(), userName_->text(), password_->text()};
    else
        remembered.animsa = QStringLiteral("False");
    if (!remembered.write())
        ui::showError(this, QStringLiteral("Ayar dosyası yazılamadı: %1").arg(settingsFile(QStringLiteral("Acilis.ini"))));
    yedek::sonOtomatikYedekHatasi(this);
    accept();
}

void TFrm_Giris::Iptal() { reject(); }

// Enter in the company box moves on to the user name only while the drop-down is closed, so an
// open list can still take Enter to pick an item. Down is left to the combo box. Handled keys
// return true so they go no further, and every other event goes to QDialog.
bool TFrm_Giris::eventFilter(QObject* watched, QEvent* event)
{
    // Caps Lock may change at any key, the Caps Lock key itself included, and while the window
    // was in the background.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusIn)
        showCapsLock();
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == companyCode_ || watched == companyCode_->lineEdit()) {
        if (enter && !companyCode_->view()->isVisible()) {
            userName_->setFocus();
            return true;
        }
    } else if (watched == userName_) {
        if (enter || key == Qt::Key_Down) {
            password_->setFocus();
            return true;
        }
        if (key == Qt::Key_Up) {
            companyCode_->setFocus();
            return true;
        }
    } else if (watched == password_) {
        if (key == Qt::Key_Up) {
            userName_->setFocus();
            return true;
        }
        if (enter) {
            Tamam();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
