// The login window: company, user and password, checked against the registry.
#pragma once

#include "DataFolder.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrm_DataModule;
class TFrm_DataModule_Firma;

class TFrm_Giris : public QDialog {
    Q_OBJECT
public:
    TFrm_Giris(TFrm_DataModule_Firma& registry, TFrm_DataModule& company, QWidget* parent = nullptr);

    // Showing: data folder, registry, company list, remembered login, focus.
    void prepare();
    // "&Tamam": sign in. Returns normally in every case; failures are shown or silent as the
    // login rules say and leave the window open.
    void Tamam();
    // "İ&ptal": leave.
    void Iptal();

    const QString& dataFolder() const { return dataFolder_; }
    bool isSignedIn() const { return signedIn_; }

    QComboBox* companyCode() const { return companyCode_; }
    QLineEdit* userName() const { return userName_; }
    QLineEdit* password() const { return password_; }
    QCheckBox* remember() const { return remember_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* webLink() const { return web_; }
    // "Caps Lock açık" under the password, shown while Caps Lock is on.
    QLabel* capsLockHint() const { return capsHint_; }
    // How the window learns whether Caps Lock is on (the platform's keyboard by default).
    void setCapsLockProbe(std::function<bool()> probe);
    QLabel* mailLink() const { return mail_; }

signals:
    // The company database is open and the signed-in rows are current: the main window's turn.
    void signedIn();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeVendorPanel();
    void signIn();
    // False, after a warning, when Db_Ayar.ini gave no data folder.
    bool checkDataFolder();
    void showCapsLock();

    TFrm_DataModule_Firma& registry_;
    TFrm_DataModule& company_;
    QString dataFolder_;
    DbLogin login_;  // the database login of Db_Ayar.ini, for the upgrade before attaching
    bool prepared_ = false;
    bool signedIn_ = false;
    QComboBox* companyCode_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QCheckBox* remember_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QLabel* web_ = nullptr;
    QLabel* mail_ = nullptr;
    QLabel* capsHint_ = nullptr;
    std::function<bool()> capsLockOn_;
};
