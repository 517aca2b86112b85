// The backup commands of the main window ("Yedekle", "Geri Yükle", the automatic backup at exit
// and its report at sign-in) with their progress bar and messages, and the window in which a
// backup is chosen for restoring.
#pragma once

#include "Backups.h"
#include "DecidingDialog.h"

#include <QList>
#include <QString>

class QPushButton;
class QTreeWidget;

namespace yedek {

// "Yedekle": every database of the data folder into a new backup set (on the server, into the
// server's backup folder); ends with "Yedekleme tamamlandı: <klasör>".
void Yedekle(QWidget* parent);

// "Geri Yükle": a chosen backup restored into a new data folder beside the current one and, if
// the user agrees, named in Db_Ayar.ini. True when the program must now close and start again.
bool GeriYukle(QWidget* parent);

// At exit: the day's automatic backup, when it is due, under a progress bar. Never raises.
void otomatikYedek(QWidget* parent);

// At sign-in: what the last automatic backup could not do, told once.
void sonOtomatikYedekHatasi(QWidget* parent);

}  // namespace yedek

// "Yedek Seç": the complete backups of the backup folder, newest first, or one from elsewhere
// (a USB stick) through its manifest.json.
class TFrm_Yedek_Sec : public DecidingDialog {
    Q_OBJECT
public:
    // The chosen backup set's folder; empty when the user gave up.
    static QString Sec(const QList<backups::Set>& sets, const QString& folder, QWidget* parent);

    TFrm_Yedek_Sec(const QList<backups::Set>& sets, const QString& folder, QWidget* parent = nullptr);

    QTreeWidget* list() const { return list_; }
    const QString& chosen() const { return chosen_; }

    void Tamam();
    void BaskaKlasor();  // "Başka Klasörden..."
    void Vazgec() override;

private:
    QList<backups::Set> sets_;
    QString folder_;
    QString chosen_;
    QTreeWidget* list_;
};
