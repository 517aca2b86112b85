/*
 * Runs the backup, restore and automatic-backup commands, and the window that picks a backup set.
 * Each manual command reads the data folder from DbSettings, where an empty folder raises a
 * FileError. It derives the backup root with backups::backupFolder and calls the backups engine
 * with a ProgressBar's report callback. Restore needs a local data folder: the chosen set goes
 * into a new folder, and only after a second yes is that folder written to the settings, which
 * tells the caller to restart. The automatic backup catches every exception, so it can't stop the
 * program from closing.
 */
#include "Frm_Yedek.h"

#include "Command.h"
#include "Failure.h"
#include "MessageService.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kUyari = QStringLiteral("Uyarı");
const QString kBilgi = QStringLiteral("Bilgi");
const QString kDateTime = QStringLiteral("dd.MM.yyyy HH:mm");

// The progress bar of a backup or restore. It appears with the first report, so an automatic
// backup that is not due shows nothing at all.
class ProgressBar {
public:
    ProgressBar(QWidget* parent, QString title, QString doing)
        : parent_(parent), title_(std::move(title)), doing_(std::move(doing))
    {
    }

    // The returned callback captures this, so it must not outlive the bar. Each command keeps its
    // bar in a scope that ends once the engine call returns.
    backups::Progress report()
    {
        return [this](int percent, const QString& database) {
            // The dialog is created on the first report, so a run that never reports never shows
            // one.
            if (!dialog_) {
                dialog_ = std::make_unique<QProgressDialog>(parent_);
                dialog_->setWindowTitle(title_);
                dialog_->setAccessibleName(title_);
                dialog_->setCancelButton(nullptr);  // the engine's backup is not stopped half-way
                dialog_->setRange(0, 100);
                // With auto-reset off, the bar stays at 100 when the last report arrives instead
                // of resetting.
                dialog_->setAutoReset(false);
                // A zero minimum duration shows the dialog at once instead of after
                // QProgressDialog's usual delay.
                dialog_->setMinimumDuration(0);
                dialog_->setWindowModality(Qt::WindowModal);
                dialog_->show();
            }
            dialog_->setLabelText(doing_ + database);
            dialog_->setValue(percent);
            // Repaints during the blocking engine call. User input is excluded, so no other
            // command can start while a backup runs.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    QWidget* parent_;
    QString title_;
    QString doing_;
    std::unique_ptr<QProgressDialog> dialog_;
};

// Shared by Yedekle and GeriYukle. An unreadable settings file or an empty data folder raises
// before any backup work begins.
DbSettings dataFolderSettings()
{
    DbSettings settings = DbSettings::read();
    if (settings.dataFolder.isEmpty())
        throw err::FileError(QStringLiteral("Ayar dosyası okunamadı ya da veri tabanı yolu boş: Ayarlar/Db_Ayar.ini"));
    return settings;
}

}  // namespace

namespace yedek {

void Yedekle(QWidget* parent)
{
    const DbSettings settings = dataFolderSettings();
    const QString root = backups::backupFolder(settings.dataFolder, BackupSettings::read());
    const QDateTime now = QDateTime::currentDateTime();
    QString where;
    {
        ProgressBar bar(parent, QStringLiteral("Yedekle"), QStringLiteral("Yedekleniyor: "));
        if (datafolder::isServerPath(settings.dataFolder)) {
            // On a server path the engine writes into the server's folder, so the message shows
            // the server prefix up to and including the first ':' followed by root. For example,
            // "host:/data" with root "/bak" gives "host:/bak"; without a ':' the message shows
            // root alone.
            backups::backUpOnServer(settings.dataFolder, settings.login, root, now, bar.report());
            where = settings.dataFolder.left(settings.dataFolder.indexOf(u':') + 1) + root;  // the server's own folder
        } else {
            where = QDir::toNativeSeparators(
                backups::backUp(settings.dataFolder, settings.login, root, backups::Kind::Manual, now, bar.report()).folder);
        }
    }
    ui::message(parent, QStringLiteral("Yedekleme tamamlandı: ") + where, kBilgi, MessageService::Icon::Information);
}

bool GeriYukle(QWidget* parent)
{
    const DbSettings settings = dataFolderSettings();
    // A server data folder is refused before any picker opens; the message explains how such a
    // restore is done instead.
    if (datafolder::isServerPath(settings.dataFolder)) {
        ui::message(parent,
                    QStringLiteral("Veri klasörü sunucuda: yedekten geri yüklemeyi sunucunun yöneticisi sunucuda gbak ile "
                                   "yapar (README, \"Backups\" bölümü)."),
                    kBilgi, MessageService::Icon::Information);
        return false;
    }
    const QString root = backups::backupFolder(settings.dataFolder, BackupSettings::read());
    const QString chosen = TFrm_Yedek_Sec::Sec(backups::list(root), root, parent);
    // An empty choice means the picker was cancelled, and nothing is restored.
    if (chosen.isEmpty())
        return false;
    // Each attempt builds its own progress bar, so a retry after the foreign-set question starts
    // with a fresh dialog.
    auto restore = [&](bool acceptForeign) {
        ProgressBar bar(parent, QStringLiteral("Geri Yükle"), QStringLiteral("Geri yükleniyor: "));
        return backups::restore(chosen, settings.dataFolder, settings.login, bar.report(), acceptForeign);
    };
    // The first try runs with acceptForeign false. Only if it reports Foreign and the user agrees
    // is it run again with acceptForeign true.
    backups::Restored restored = restore(false);
    if (restored.outcome == backups::RestoreOutcome::Foreign) {
        if (!ui::question(parent, QStringLiteral("Bu yedek başka bir kurulumdan alınmış. Yine de geri yüklensin mi?"),
                          QStringLiteral("Dikkat"), MessageService::Icon::Warning))
            return false;
        restored = restore(true);
    }
    // Any outcome other than Restored ends here with the warning, and the settings stay untouched.
    if (restored.outcome != backups::RestoreOutcome::Restored) {
        ui::message(parent, QStringLiteral("Yedek bozuk ya da eksik; geri yükleme yapılmadı."), kUyari, MessageService::Icon::Warning);
        return false;
    }
    // The question shows when the set was made, formatted as dd.MM.yyyy HH:mm.
    const QString question = QStringLiteral("%1 tarihli yedek yeni bir veri klasörüne geri yüklendi. Program bu klasörle "
                                            "yeniden başlatılsın mı? Mevcut veriler silinmez.")
                                 .arg(restored.manifest.made.toString(kDateTime));
    if (!ui::question(parent, question, QStringLiteral("Dikkat"), MessageService::Icon::Warning)) {
        // Kept, it is removed by the next backup or restore; the user may want it gone now.
        if (ui::question(parent, QStringLiteral("Geri yüklenen kopya silinsin mi?"), QStringLiteral("Dikkat"),
                         MessageService::Icon::Question)
            && !backups::discardRestored(restored.folder))
            throw err::FileError(QStringLiteral("Geri yüklenen kopya silinemedi: %1").arg(QDir::toNativeSeparators(restored.folder)));
        return false;
    }
    // Only at this point does the settings file change. Returning true tells the caller to close
    // and start the program again.
    if (!backups::switchDataFolder(restored.folder))
        throw err::FileError(QStringLiteral("Ayar dosyası yazılamadı: %1").arg(settingsFile(QStringLiteral("Db_Ayar.ini"))));
    return true;
}

void otomatikYedek(QWidget* parent)
{
    ProgressBar bar(parent, QStringLiteral("Otomatik Yedekleme"), QStringLiteral("Yedekleniyor: "));
    try {
        // DbSettings is read here without the empty-folder check of the manual commands. Whatever
        // the call throws is caught below.
        backups::automaticBackup(DbSettings::read(), BackupSettings::read(), QDateTime::currentDateTime(), bar.report());
    } catch (...) {
        // Nothing may keep the program from closing; automaticBackup notes its own failures.
    }
}

void sonOtomatikYedekHatasi(QWidget* parent)
{
    // An empty reason means there is nothing to report, and no message appears.
    const QString reason = backups::takeAutomaticFailure();
    if (!reason.isEmpty())
        ui::message(parent, QStringLiteral("Son otomatik yedekleme yapılamadı: ") + reason, kUyari, MessageService::Icon::Warning);
}

}  // namespace yedek

// ---------------------------------------------------------------- TFrm_Yedek_Sec

QString TFrm_Yedek_Sec::Sec(const QList<backups::Set>& sets, const QString& folder, QWidget* parent)
{
    // The dialog runs modally on the stack, and its choice is read after exec returns.
    TFrm_Yedek_Sec w(sets, folder, parent);
    w.exec();
    return w.chosen();
}

TFrm_Yedek_Sec::TFrm_Yedek_Sec(const QList<backups::Set>& sets, const QString& folder, QWidget* parent)
    : DecidingDialog(parent), sets_(sets), folder_(folder)
{
    setObjectName(QStringLiteral("Frm_Yedek_Sec"));
    setWindowTitle(QStringLiteral("Yedek Seç"));
    setAccessibleName(windowTitle());

    auto* caption = new QLabel(QStringLiteral("Geri yüklenecek yedeği seçiniz :"), this);
    list_ = new QTreeWidget(this);
    list_->setAccessibleName(caption->text());
    caption->setBuddy(list_);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Tarih"), QStringLiteral("Tür"), QStringLiteral("Klasör")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Rows are added in the order of sets_, so a row's index leads straight back to its set in
    // Tamam.
    for (const backups::Set& s : sets_) {
        const bool automatic = s.manifest.kind == backups::Kind::Automatic;
        auto* item = new QTreeWidgetItem(list_, {s.manifest.made.toString(kDateTime),
                                                 automatic ? QStringLiteral("Otomatik") : QStringLiteral("Yedekle"),
                                                 QFileInfo(s.folder).fileName()});
        // The folder column shows only the last path segment; the tooltip carries the full path.
        item->setToolTip(2, QDir::toNativeSeparators(s.folder));
    }
    // The first row starts selected, so Tamam works at once when there is at least one set.
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));

    auto* ok = new QPushButton(QStringLiteral("&Tamam"), this);
    auto* other = new QPushButton(QStringLiteral("Başka Klasörden..."), this);
    auto* cancel = new QPushButton(QStringLiteral("&Vazgeç"), this);
    ok->setAccessibleName(QStringLiteral("Tamam"));
    other->setAccessibleName(other->text());
    cancel->setAccessibleName(QStringLiteral("Vazgeç"));
    ok->setDefault(true);
    ui::onCommand(ok, &QPushButton::clicked, this, [this] { Tamam(); });
    ui::onCommand(other, &QPushButton::clicked, this, [this] { BaskaKlasor(); });
    ui::onCommand(cancel, &QPushButton::clicked, this, [this] { Vazgec(); });
    // A double-click runs Tamam through runCommand, like the buttons that go through onCommand.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { ui::runCommand(this, [this] { Tamam(); }); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(other);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(caption);
    v->addWidget(list_, 1);
    v->addLayout(buttons);
    resize(560, 360);
}

void TFrm_Yedek_Sec::Tamam()
{
    // The row is -1 when nothing is current. The bound check also keeps any index outside sets_
    // from reaching at().
    const int row = list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
    if (row < 0 || row >= sets_.size()) {
        ui::message(this, QStringLiteral("Geri yüklenecek yedeği seçiniz."), kBilgi, MessageService::Icon::Information);
        return;
    }
    chosen_ = sets_.at(row).folder;
    decide(QDialog::Accepted);
}

void TFrm_Yedek_Sec::BaskaKlasor()
{
    // The user picks the manifest file itself, filtered by backups::kManifestFile, starting in the
    // backup folder.
    const QString manifest = MessageService::current().openFileName(
        this, windowTitle(), folder_, QStringLiteral("Yedek bilgisi (%1)").arg(QLatin1String(backups::kManifestFile)));
    if (manifest.isEmpty())
        return;
    // The manifest's folder is taken as the set, so a set outside the backup root can be restored.
    chosen_ = QFileInfo(manifest).absolutePath();
    decide(QDialog::Accepted);
}

void TFrm_Yedek_Sec::Vazgec()
{
    // Cleared so that Sec returns an empty string, which GeriYukle reads as giving up.
    chosen_.clear();
    decide(QDialog::Rejected);
}
