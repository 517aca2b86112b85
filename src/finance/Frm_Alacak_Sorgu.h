// The receivables query windows "Taksit Sorgulama", "Bakiyesi Olanlar" and "Tahsilat Sorgulama":
// one window configured per list.
#pragma once

#include "Dataset.h"
#include "Receivables.h"

#include <QDialog>
#include <functional>

class DataGrid;
class PropertyGrid;
class QPushButton;
class TFrm_DataModule;

class TFrm_Alacak_Sorgu : public QDialog {
    Q_OBJECT
public:
    // The reservation editor, opened by the caller on the row where Tbl_Rezervasyon stands.
    using OpenEditor = std::function<void(QWidget* parent)>;

    // Creates the window of `liste`, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, receivables::Liste liste, const OpenEditor& openEditor, QWidget* parent);

    TFrm_Alacak_Sorgu(TFrm_DataModule& dm, receivables::Liste liste, OpenEditor openEditor,
                      QWidget* parent = nullptr);
    ~TFrm_Alacak_Sorgu() override;

    // Commands, as their buttons run them.
    void Sorgula();
    void RezervasyonIncele();
    void ExcelAktar();
    void Kapat();

    receivables::Liste liste() const { return liste_; }
    PropertyGrid* period() const { return period_; }  // null in the list without a period
    DataGrid* grid() const { return grid_; }
    QPushButton* queryButton() const { return query_; }  // null in the list without a period
    QPushButton* reviewButton() const { return review_; }
    QPushButton* exportButton() const { return export_; }
    QPushButton* closeButton() const { return close_; }
    Dataset& parameters() { return Tbl_Sorgu; }
    Dataset& results() { return Tbl_Rapor; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool hasPeriod() const;
    QList<QWidget*> fieldsInOrder() const;
    void storeParameters();
    void finish();

    TFrm_DataModule& dm_;
    receivables::Liste liste_;
    OpenEditor openEditor_;
    Dataset Tbl_Sorgu;
    Dataset Tbl_Rapor;
    PropertyGrid* period_ = nullptr;
    DataGrid* grid_ = nullptr;
    QPushButton* query_ = nullptr;
    QPushButton* review_ = nullptr;
    QPushButton* export_ = nullptr;
    QPushButton* close_ = nullptr;
    bool finished_ = false;
};
