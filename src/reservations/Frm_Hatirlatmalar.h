// "Hatırlatmalar": what needs doing today, in groups, each with its count and sum; a row opens
// its reservation.
#pragma once

#include "Reminders.h"

#include <QDialog>
#include <array>
#include <functional>
#include <memory>

class DataGrid;
class Dataset;
class QLabel;
class QPushButton;
class TFrm_DataModule;
class TFrm_DataModule_Rapor;

class TFrm_Hatirlatmalar : public QDialog {
    Q_OBJECT
public:
    // The reservation editor, opened by the caller on the row where Tbl_Rezervasyon stands, with
    // the caller's rights.
    using OpenEditor = std::function<void(QWidget* parent)>;

    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, const OpenEditor& openEditor, QWidget* parent);

    TFrm_Hatirlatmalar(TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, OpenEditor openEditor,
                       QWidget* parent = nullptr);
    ~TFrm_Hatirlatmalar() override;

    // Commands, as their buttons and keys run them.
    void Sorgula();                          // every group read anew, for today
    void RezervasyonAc(reminders::Grup grup);  // the group's current row
    void Yazdir();
    void ExcelAktar();

    DataGrid* grid(reminders::Grup grup) const { return groups_[size_t(grup)].grid; }
    QLabel* heading(reminders::Grup grup) const { return groups_[size_t(grup)].heading; }
    Dataset& rows(reminders::Grup grup) const { return *groups_[size_t(grup)].rows; }
    // The printed list: every group under its heading, count and sum.
    QString printHtml() const;
    void exportTo(const QString& path) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        std::unique_ptr<Dataset> rows;
        DataGrid* grid = nullptr;
        QLabel* heading = nullptr;
    };
    QString headingText(reminders::Grup grup) const;

    TFrm_DataModule& dm_;
    TFrm_DataModule_Rapor& rapor_;
    OpenEditor openEditor_;
    std::array<Group, 5> groups_;
};
