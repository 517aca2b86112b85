// The change record on screen: one booking's "Değişiklik Geçmişi" and the administrators'
// "Değişiklik Kayıtları" of every change, with a period, a user and a text to look for.
#pragma once

#include "ChangeLog.h"
#include "ListQueryWindow.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace changeview {
// "950,00 → 1.237,50": the old and the new value as the program shows such values.
QString shownChange(const QVariant& degisim);
// The columns both windows show; the list adds the booking's number and customer.
QList<GridColumn> columns(bool withBooking);
}  // namespace changeview

class TFrm_Degisiklik_Gecmisi : public QDialog {
    Q_OBJECT
public:
    // Shows the changes of the reservation with this key modally; returns when it has closed.
    static void Ac(TFrm_DataModule& dm, const QVariant& reservation, QWidget* parent);

    TFrm_Degisiklik_Gecmisi(TFrm_DataModule& dm, const QVariant& reservation, QWidget* parent = nullptr);
    ~TFrm_Degisiklik_Gecmisi() override;

    DataGrid* grid() const { return grid_; }
    Dataset& changes() { return Tbl_Degisiklik; }

private:
    Dataset Tbl_Degisiklik;
    DataGrid* grid_ = nullptr;
};

class TFrm_Degisiklik_Kayitlari : public ListQueryWindow {
    Q_OBJECT
public:
    // Administrators only, as the caller checks; shows the list modally.
    static void Ac(TFrm_DataModule& dm, const OpenEditor& openEditor, QWidget* parent);

    TFrm_Degisiklik_Kayitlari(TFrm_DataModule& dm, OpenEditor openEditor, QWidget* parent = nullptr);

    QComboBox* userChoice() const { return user_; }
    QLineEdit* textFilter() const { return text_; }
    QPushButton* printButton() const { return print_; }

    // "Yazdır": the rows the grid shows, in its order, as a printable page; Yazdir previews it.
    QString printHtml() const;
    void Yazdir();

protected:
    void query() override;
    QVariant reservationKey() override;

private:
    QComboBox* user_ = nullptr;
    QLineEdit* text_ = nullptr;
    QPushButton* print_ = nullptr;
};
