// The preview of a prepared report: pages, zoom, page setup, printing and export.
#pragma once

#include <QDialog>
#include <memory>

class PagedReport;
class ListPageView;
class QPagedPaintDevice;
class QPrintPreviewWidget;
class QPrinter;
class QTextDocument;
class TFrm_DataModule_Rapor;

// A report with a list is shown a page at a time: each page is laid out and drawn when it comes
// into view, and only a few drawn pages are kept; anything else is one document in Qt's own
// print preview.
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(TFrm_DataModule_Rapor& module, QWidget* parent = nullptr);
    ~ReportPreview() override;

    enum class Format { Pdf, Html, Odt, Text, Png };
    // Writes the prepared report; an existing file is overwritten without a question.
    void exportTo(Format format, const QString& path);
    int pageCount() const;
    // The preview of a report without a list; nullptr for a list.
    QPrintPreviewWidget* view() const { return view_; }
    qreal zoomFactor() const;

private:
    void exportPdf(const QString& path);
    void exportHtml(const QString& path);
    void exportText(const QString& path);
    void exportOdt(const QString& path);
    void exportPng(const QString& path);
    void askAndExport(Format format);
    // The report onto a printer or PDF: a list a page at a time, anything else as one document.
    void print(QPagedPaintDevice* printer);
    int currentPage() const;
    void setCurrentPage(int page);
    void zoom(qreal factor);  // 0: the whole page in view
    void pageSetupChanged();

    QString html_;
    bool landscape_ = false;
    std::unique_ptr<PagedReport> pages_;
    std::unique_ptr<QTextDocument> document_;  // a report that is no list
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* view_ = nullptr;
    ListPageView* listView_ = nullptr;
};
