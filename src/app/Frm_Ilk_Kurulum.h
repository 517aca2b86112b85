// The first start without settings: a new installation, a server's data folder, or a local one.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;

class TFrm_Ilk_Kurulum : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Ilk_Kurulum(QWidget* parent = nullptr);

    QTabWidget* choices() const { return tabs_; }
    // "Yeni Kurulum"
    QLineEdit* newFolder() const { return newFolder_; }
    QLineEdit* company() const { return company_; }
    QLineEdit* user() const { return user_; }
    QLineEdit* password() const { return password_; }
    QLineEdit* passwordAgain() const { return passwordAgain_; }
    QCheckBox* samples() const { return samples_; }
    QPushButton* setupButton() const { return setup_; }
    QProgressBar* progress() const { return progress_; }
    // "Sunucuya Bağlan"
    QLineEdit* server() const { return server_; }
    QLineEdit* serverFolder() const { return serverFolder_; }
    QLineEdit* dbUser() const { return dbUser_; }
    QLineEdit* dbPassword() const { return dbPassword_; }
    QPushButton* connectButton() const { return connect_; }
    // "Veri Klasörü Seç"
    QLineEdit* localFolder() const { return localFolder_; }
    QPushButton* browseButton() const { return browse_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void runNewSetup();
    void connectServer();
    void useLocalFolder();
    void browse();
    void warn(const QString& text, const QString& details = {});

    QTabWidget* tabs_;
    QLineEdit* newFolder_;
    QLineEdit* company_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* passwordAgain_;
    QCheckBox* samples_;
    QPushButton* setup_;
    QProgressBar* progress_;
    QLineEdit* server_;
    QLineEdit* serverFolder_;
    QLineEdit* dbUser_;
    QLineEdit* dbPassword_;
    QPushButton* connect_;
    QLineEdit* localFolder_;
    QPushButton* browse_;
    QPushButton* use_;
    QPushButton* cancel_;
};

// Shows the window when Db_Ayar.ini names no data folder (missing, unreadable, without the key or
// with a blank one): there is nothing to sign in to yet. False when it was cancelled, and the
// program then ends as the sign-in's "İptal" ends it.
bool settleDataFolder(QWidget* parent = nullptr);
