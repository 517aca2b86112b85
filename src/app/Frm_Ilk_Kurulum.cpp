/*
 * A first-run dialog that sets up where the program's data lives, offered as three tabs. One tab
 * creates a new data folder with a company and an administrator, one connects to a database
 * server, and one points at an existing local folder. Each action button checks its input through
 * a helper that returns a problem text, empty when all went well. On a problem it shows a warning
 * and stays open; on success it accepts. settleDataFolder at the end shows the dialog only when
 * the settings name no data folder yet.
 */
#include "Frm_Ilk_Kurulum.h"

#include "MessageService.h"
#include "Settings.h"
#include "Setup.h"
#include "WindowChrome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

// Creates a line edit with its caption as the accessible name. It adds a " :" label as the edit's
// buddy and appends the pair as a form row. With secret set, the typed text is hidden.
QLineEdit* field(QFormLayout* form, const QString& caption, QWidget* parent, bool secret = false)
{
    auto* edit = new QLineEdit(parent);
    if (secret)
        edit->setEchoMode(QLineEdit::Password);
    edit->setAccessibleName(caption);
    auto* label = new QLabel(caption + QStringLiteral(" :"), parent);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

TFrm_Ilk_Kurulum::TFrm_Ilk_Kurulum(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Ilk_Kurulum"));
    setWindowTitle(QStringLiteral("İlk Kurulum"));
    setAccessibleName(windowTitle());
    // A default-constructed SetupOptions supplies the starting company, administrator and database
    // user shown in the fields.
    const SetupOptions defaults;
    tabs_ = new QTabWidget(this);

    auto* fresh = new QWidget(tabs_);
    auto* freshForm = new QFormLayout(fresh);
    newFolder_ = field(freshForm, QStringLiteral("Veri Klasörü"), fresh);
    newFolder_->setText(QDir(QDir::homePath()).filePath(QStringLiteral("Nivora/Veri")));
    company_ = field(freshForm, QStringLiteral("Firma Kodu"), fresh);
    company_->setText(defaults.company);
    user_ = field(freshForm, QStringLiteral("Yönetici Adı"), fresh);
    user_->setText(defaults.user);
    password_ = field(freshForm, QStringLiteral("Şifre"), fresh, true);
    passwordAgain_ = field(freshForm, QStringLiteral("Şifre (tekrar)"), fresh, true);
    samples_ = new QCheckBox(QStringLiteral("Örnek verilerle"), fresh);
    samples_->setAccessibleName(samples_->text());
    freshForm->addRow(QString(), samples_);
    // A range of 0..1 at value 0 shows an empty bar until a setup has run.
    progress_ = new QProgressBar(fresh);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setAccessibleName(QStringLiteral("Kurulum"));
    freshForm->addRow(QString(), progress_);
    setup_ = ui::commandButton(QStringLiteral("&Kur"), fresh);
    freshForm->addRow(QString(), setup_);
    tabs_->addTab(fresh, QStringLiteral("Yeni Kurulum"));

    auto* remote = new QWidget(tabs_);
    auto* remoteForm = new QFormLayout(remote);
    server_ = field(remoteForm, QStringLiteral("Sunucu Adı ya da Adresi"), remote);
    serverFolder_ = field(remoteForm, QStringLiteral("Sunucudaki Veri Klasörü"), remote);
    dbUser_ = field(remoteForm, QStringLiteral("Veri Tabanı Kullanıcısı"), remote);
    dbUser_->setText(defaults.programDbUser);
    dbPassword_ = field(remoteForm, QStringLiteral("Veri Tabanı Şifresi"), remote, true);
    connect_ = ui::commandButton(QStringLiteral("&Bağlan"), remote);
    remoteForm->addRow(QString(), connect_);
    tabs_->addTab(remote, QStringLiteral("Sunucuya Bağlan"));

    auto* local = new QWidget(tabs_);
    auto* localForm = new QFormLayout(local);
    localFolder_ = new QLineEdit(local);
    localFolder_->setAccessibleName(QStringLiteral("Veri Klasörü"));
    browse_ = ui::commandButton(QStringLiteral("..."), local);
    browse_->setAccessibleName(QStringLiteral("Gözat"));
    auto* row = new QHBoxLayout;
    row->addWidget(localFolder_, 1);
    row->addWidget(browse_);
    auto* localLabel = new QLabel(QStringLiteral("Veri Klasörü :"), local);
    localLabel->setBuddy(localFolder_);
    localForm->addRow(localLabel, row);
    use_ = ui::commandButton(QStringLiteral("&Seç"), local);
    localForm->addRow(QString(), use_);
    tabs_->addTab(local, QStringLiteral("Veri Klasörü Seç"));

    cancel_ = ui::commandButton(QStringLiteral("İ&ptal"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto* root = new QVBoxLayout(this);
    root->addWidget(tabs_);
    root->addLayout(buttons);

    connect(setup_, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::runNewSetup);
    connect(connect_, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::connectServer);
    connect(use_, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::useLocalFolder);
    connect(browse_, &QPushButton::clicked, this, &TFrm_Ilk_Kurulum::browse);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    resize(sizeHint().expandedTo(QSize(560, 320)));
}

// With no details, a plain warning is shown; otherwise MessageService shows the text together with
// the details.
void TFrm_Ilk_Kurulum::warn(const QString& text, const QString& details)
{
    if (details.isEmpty())
        ui::message(this, text, QStringLiteral("Uyarı"), MessageService::Icon::Warning);
    else
        MessageService::current().showDetailed(this, text, details, QStringLiteral("Uyarı"), MessageService::Icon::Warning);
}

// The folder, company and user are trimmed, but the password is taken exactly as typed, spaces
// included. newSetupProblem also receives the repeated password, and any non-empty answer stops
// the setup before anything runs.
void TFrm_Ilk_Kurulum::runNewSetup()
{
    SetupOptions o;
    o.dataFolder = newFolder_->text().trimmed();
    o.company = company_->text().trimmed();
    o.user = user_->text().trimmed();
    o.password = password_->text();
    o.samples = samples_->isChecked();
    if (const QString problem = newSetupProblem(o, passwordAgain_->text()); !problem.isEmpty()) {
        warn(problem);
        return;
    }
    // The setup reports no steps: the bar runs busy while it works.
    progress_->setRange(0, 0);
    // The whole dialog is disabled so nothing can be clicked twice. processEvents lets the busy
    // bar and the disabled state paint before runSetup blocks the event loop.
    setEnabled(false);
    QApplication::processEvents();
    QString report;
    QString complaints;
    QTextStream out(&report);
    QTextStream err(&complaints);
    const int code = runSetup(o, out, err);
    // The streams are flushed so that the two strings hold everything runSetup wrote before they
    // are read.
    out.flush();
    err.flush();
    setEnabled(true);
    progress_->setRange(0, 1);
    // A zero code fills the bar and accepts. Any other code empties the bar and shows the trimmed
    // text that went to err.
    progress_->setValue(code == 0 ? 1 : 0);
    if (code != 0) {
        warn(complaints.trimmed());
        return;
    }
    accept();
}

// The server name and folder are passed as typed; only the database user is trimmed.
// connectToServer fills in details, which are shown along with the problem.
void TFrm_Ilk_Kurulum::connectServer()
{
    QString details;
    if (const QString problem = ::connectToServer(server_->text(), serverFolder_->text(),
                                                  {dbUser_->text().trimmed(), dbPassword_->text()}, details);
        !problem.isEmpty()) {
        warn(problem, details);
        return;
    }
    accept();
}

void TFrm_Ilk_Kurulum::useLocalFolder()
{
    if (const QString problem = useDataFolder(localFolder_->text()); !problem.isEmpty()) {
        warn(problem);
        return;
    }
    accept();
}

// The user picks a FIRMA.FDB or any .FDB file, and the folder holding it is written in native
// separators. A cancelled dialog returns an empty name and leaves the field as it was.
void TFrm_Ilk_Kurulum::browse()
{
    const QString file = MessageService::current().openFileName(this, QStringLiteral("Veri Klasörü Seç"), QDir::homePath(),
                                                                QStringLiteral("FIRMA.FDB (FIRMA.FDB *.FDB *.fdb)"));
    if (!file.isEmpty())
        localFolder_->setText(QDir::toNativeSeparators(QFileInfo(file).absolutePath()));
}

// Returns true at once when Db_Ayar.ini already gives a data folder. Otherwise it returns true
// only if the user finishes one of the three tabs, and false when the dialog is cancelled.
bool settleDataFolder(QWidget* parent)
{
    if (!DbSettings::read().dataFolder.isEmpty())
        return true;
    TFrm_Ilk_Kurulum w(parent);
    return w.exec() == QDialog::Accepted;
}
