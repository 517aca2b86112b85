// The instalment-plan window: splits an amount into instalments and writes them, with an optional
// down payment, into the reservation editor's open transaction.
#pragma once

#include "DecidingDialog.h"
#include "Money.h"

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFrm_DataModule;

class TFrm_Taksit_Giris : public DecidingDialog {
    Q_OBJECT
public:
    // Creates the window on the current reservation of Tbl_Rezervasyon, shows it modally and
    // returns when it has closed and is gone. When the unpaid instalments already cover the
    // whole balance the user is told so and nothing opens.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    explicit TFrm_Taksit_Giris(TFrm_DataModule& dm, QWidget* parent = nullptr);

    // Commands, as their buttons run them.
    void Taksitlendir();
    void Kaydet();
    void Vazgec() override;

    // The parameter fields, top to bottom.
    QLineEdit* islemTarihi() const { return islemTarihi_; }
    QLineEdit* taksitTutari() const { return taksitTutari_; }
    QLineEdit* pesinat() const { return pesinat_; }
    QLineEdit* aciklama() const { return aciklama_; }
    QComboBox* islem() const { return islem_; }
    QLineEdit* herAyin() const { return herAyin_; }
    QLineEdit* vadeAraligi() const { return vadeAraligi_; }
    QLineEdit* taksitAdedi() const { return taksitAdedi_; }
    QTableWidget* planList() const { return plan_; }
    // Under "Vade Tarihi" the count, under "Taksit Tutarı" the sum.
    QString footerText(int column) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* buildHeading();
    QFormLayout* buildFields();
    void fillStartingValues();
    QHBoxLayout* buildCommands();
    QHBoxLayout* buildPlan();
    QLineEdit* dateField(const QString& caption);
    QLineEdit* amountField(const QString& caption);
    QLineEdit* wholeField(const QString& caption, bool mayBeEmpty);
    // Runs the plan from the fields as typed; false when it stopped (asked for the count, found
    // no amount, refused a down payment that leaves nothing to instal, or could not make a date).
    bool build();
    void showPlan();

    TFrm_DataModule& dm_;
    QLineEdit* islemTarihi_;
    QLineEdit* taksitTutari_;
    QLineEdit* pesinat_;
    QLineEdit* aciklama_;
    QComboBox* islem_;
    QLineEdit* ilkTaksitTarihi_;
    QLineEdit* herAyin_;
    QLineEdit* vadeAraligi_;
    QLineEdit* taksitAdedi_;
    QTableWidget* plan_;
    QLabel* countFooter_;
    QLabel* sumFooter_;
    QList<money::Taksit> rows_;
    bool shown_ = false;
};
