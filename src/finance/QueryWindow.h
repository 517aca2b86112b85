// The query window every finance report is built on: a one-row parameter record held in memory
// (the period and, where offered, a reservation status), "Sorgula" running the window's statements
// anew, Enter moving on like Tab, kept above other windows, "Kapat" below.
#pragma once

#include "Dataset.h"
#include "DatasetModel.h"
#include "QueryStatement.h"

#include <QDialog>
#include <functional>

class PropertyGrid;
class QComboBox;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class TFrm_DataModule;

// The result columns of the query windows.
namespace querycolumns {
GridColumn column(const char* field, const char* caption, GridColumn::Kind kind = GridColumn::Kind::Text,
                  GridColumn::Band band = GridColumn::Band::Middle, int width = 100);
// A footer counting the rows the user's filter lets through (" ,0": not distinct values).
GridColumn counted(GridColumn c, const char* format = " ,0");
// A footer summing the column over the rows the user's filter lets through.
GridColumn summed(GridColumn c, const char* format = ",0.00");
}  // namespace querycolumns

class QueryWindow : public QDialog {
    Q_OBJECT
public:
    ~QueryWindow() override;

    // Commands, as their buttons run them.
    void Sorgula();  // the parameters as typed, then the window's statements; nothing without a period
    void Kapat();

    PropertyGrid* period() const { return period_; }  // null in a window without a period
    QComboBox* status() const { return status_; }      // null in a window without a status filter
    QPushButton* queryButton() const { return query_; }  // null in a window without a period
    QPushButton* closeButton() const { return close_; }
    QLabel* scope() const { return scope_; }  // which bookings the report counts
    Dataset& parameters() { return Tbl_Sorgu; }
    Dataset& results() { return Tbl_Rapor; }

    // The captions of the parameter fields; a null caption leaves its field out.
    struct Fields {
        const char* from = nullptr;  // null: no period and no "Sorgula"
        const char* to = nullptr;
        const char* status = nullptr;
    };

protected:
    QueryWindow(TFrm_DataModule& dm, const char* objectName, const char* title, const Fields& fields,
                QWidget* parent);

    // Where the window shows its results, between the parameters and the commands.
    QVBoxLayout* body() const { return body_; }
    // The line under the parameters saying which bookings the report counts.
    void setScope(const QString& text);
    // A command of the row at the bottom, left of "Kapat", run through the general error display.
    QPushButton* addCommand(const QString& caption, const std::function<void()>& command);
    // The window's fixed size, centred over its opener.
    void place(int width, int height);

    // What the user chose, as the statements read it.
    query::Period chosenPeriod();
    QVariant chosenStatus();

    // The window's statements, composed anew from the chosen parameters.
    virtual void query() = 0;
    // Closes what the window opened; runs once, when the window closes.
    virtual void release();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TFrm_DataModule& dm_;
    Dataset Tbl_Sorgu;
    Dataset Tbl_Rapor;

private:
    bool hasPeriod() const { return period_ != nullptr; }
    QWidget* buildParameters(const Fields& fields);
    QList<QWidget*> fieldsInOrder() const;
    void storeParameters();
    void finish();

    PropertyGrid* period_ = nullptr;
    QComboBox* status_ = nullptr;
    QPushButton* query_ = nullptr;
    QPushButton* close_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLabel* scope_ = nullptr;
    QHBoxLayout* commands_ = nullptr;
    bool finished_ = false;
};
