// The company registry: the companies of the installation, each with its own database file.
#pragma once

#include "ListFormWindow.h"

#include <QDateTime>
#include <QVariant>
#include <functional>

class QLabel;
class QPushButton;
class TFrm_DataModule_Firma;

class TFrm_Firma_Tanimlari : public ListFormWindow {
    Q_OBJECT
public:
    static void Ac(TFrm_DataModule_Firma& registry, QWidget* parent);

    explicit TFrm_Firma_Tanimlari(TFrm_DataModule_Firma& registry, QWidget* parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    // The moment a new company's database is named by; the wall clock unless a test sets another.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    const QString& dataFolder() const { return dataFolder_; }
    bool isAdding() const { return addingId_.isValid(); }

    void FirmaEkle();
    void FirmaDegistir();
    void Kaydet();
    void Vazgec() override;
    void Kapat() override;
    // The logo of the company the form shows, beside its fields: stored at once, so only while
    // no company is being edited.
    void LogoSec();
    void LogoKaldir();
    QLabel* logo() const { return logo_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool save();
    void cancel();
    void buildLogo();
    void showLogo();

    TFrm_DataModule_Firma& registry_;
    QString dataFolder_;
    std::function<QDateTime()> clock_ = [] { return QDateTime::currentDateTime(); };
    QVariant addingId_;  // the row "Firma Ekle" appended, until it is saved or given up
    QLabel* logo_ = nullptr;
    QPushButton* chooseLogo_ = nullptr;
    QPushButton* removeLogo_ = nullptr;
};
