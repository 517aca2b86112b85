// "Grafikler": a year of the business in four charts, each with a table of the same figures below
// it, saved as a picture, printed through the preview or exported to a workbook.
#pragma once

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>

class QChart;
class QChartView;
class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class TFrm_DataModule;

// What one chart shows: a value per column (month) for each row (series), and how to draw it.
struct ChartFigures {
    enum class Kind { Bars, Stacked };
    struct Row {
        QString name;
        QList<double> values;
        bool line = false;  // drawn as a line over the bars
    };
    QString title;
    QString xCaption;
    QString yCaption;
    QString rowCaption;  // the caption over the row names in the table and the workbook
    QString scope;       // which rows the figures count
    QStringList columns;
    Kind kind = Kind::Bars;
    QList<Row> rows;
    QString format;          // of the figures in the table, the hover text and the workbook
    QString totalCaption;    // the table's last column; empty: none
    QList<double> totals;    // its value per row
    double ceiling = 0;      // the value axis's top; 0: from the figures
    bool heat = false;       // the table's cells shaded by their value (0 to 100)
};

// One tab: the chart, and its figures as a table a screen reader reads. Hovering a bar or a point
// of the line tells its value.
class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(const QString& name, QWidget* parent = nullptr);

    void setFigures(const ChartFigures& figures);
    const ChartFigures& figures() const { return figures_; }

    QChartView* view() const { return view_; }
    QChart* chart() const;
    QTableWidget* table() const { return table_; }
    QLabel* scope() const { return scope_; }
    // What hovering the given row's column tells; shown as the chart's tool tip.
    QString hoverText(int row, int column) const;
    void hover(int row, int column, bool on);

    // The chart as a PNG of its size on screen, or as a one-page A4 landscape PDF.
    void savePng(const QString& path) const;
    void savePdf(const QString& path) const;
    // The table into an .xls workbook, numbers as numbers.
    void exportTable(const QString& path) const;
    // The chart and its table as a page of the preview.
    QString printHtml() const;

private:
    QChartView* view_;
    QTableWidget* table_;
    QLabel* scope_;
    ChartFigures figures_;
};

class TFrm_Grafikler : public QDialog {
    Q_OBJECT
public:
    // Creates the window, shows it modally and returns when it has closed.
    static void Ac(TFrm_DataModule& dm, QWidget* parent);

    // Opens on the year of `today`; the expected collections run from today's month on.
    explicit TFrm_Grafikler(TFrm_DataModule& dm, QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // Commands, as their buttons run them.
    void Yil_Goster(int year);  // the four charts of `year`
    void Onceki_Yil();
    void Sonraki_Yil();
    void Resmi_Kaydet();   // PNG or PDF of the shown chart, by the chosen file's extension
    void Yazdir();         // the shown chart and its table through the preview, A4 landscape
    void Excel_Aktar();    // the shown chart's table
    void Kapat();

    int year() const { return year_; }
    QSpinBox* yearField() const { return yearField_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QTabWidget* tabs() const { return tabs_; }
    ChartPage* page(int index) const { return pages_.value(index); }
    ChartPage* shownPage() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* command(const QString& caption, void (TFrm_Grafikler::*run)());

    TFrm_DataModule& dm_;
    QDate today_;
    int year_ = 0;
    QSpinBox* yearField_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QList<ChartPage*> pages_;
};
