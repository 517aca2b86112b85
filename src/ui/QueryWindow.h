// The query window the finance reports and the free hall search are built on: a one-row parameter
// record held in memory (the period, where offered a pair of times and a reservation status),
// "Sorgula" running the window's statements anew, Enter moving on like Tab, kept above other
// windows, "Kapat" below.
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

    // The period's grid: its two dates, or with times the first date over the first time.
    PropertyGrid* period() const { return period_; }  // null in a window without a period
    PropertyGrid* periodEnd() const { return periodEnd_; }  // with times: the last date over the last time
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
        // With both: the window reads as two columns, the first and the last date each over its
        // time, and "Sorgula" stands at the bottom left (no status is offered beside them).
        const char* fromTime = nullptr;
        const char* toTime = nullptr;
    };

protected:
    // `results` names the results dataset, as its report or the window's own rules know it.
    QueryWindow(TFrm_DataModule& dm, const char* objectName, const char* title, const Fields& fields,
                QWidget* parent, const char* results = "Tbl_Rapor");

    // Where the window shows its results, between the parameters and the commands.
    QVBoxLayout* body() const { return body_; }
    // The line under the parameters saying which bookings the report counts.
    void setScope(const QString& text);
    // A command of the row at the bottom, run through the general error display: at the left
    // of the row, or just before "Kapat".
    enum class Place { Left, BesideClose };
    QPushButton* addCommand(const QString& caption, const std::function<void()>& command, Place place = Place::Left);
    // The window's fixed size, centred over its opener.
    void place(int width, int height);

    // What the user chose, as the statements read it.
    query::Period chosenPeriod();
    QVariant chosenStatus();
    QTime chosenFromTime();
    QTime chosenToTime();
    // What is still being typed into a field is taken over first.
    void storeParameters();

    // The period every opening starts on: the current month, unless the window says otherwise.
    virtual query::Period openingPeriod() const;
    // Whether an opening runs the statements at once, or the results wait for "Sorgula".
    virtual bool queryOnOpening() const { return true; }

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
    bool hasTimes() const { return periodEnd_ != nullptr; }
    QWidget* buildParameters(const Fields& fields);
    QWidget* buildPeriodWithTimes(const Fields& fields);
    QList<QWidget*> fieldsInOrder() const;
    void finish();

    PropertyGrid* period_ = nullptr;
    PropertyGrid* periodEnd_ = nullptr;
    QComboBox* status_ = nullptr;
    QPushButton* query_ = nullptr;
    QPushButton* close_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QLabel* scope_ = nullptr;
    QHBoxLayout* commands_ = nullptr;
    int leftCommands_ = 0;  // the commands before the row's stretch
    bool finished_ = false;
};
