// The preview of a prepared report: pages, zoom, page setup, printing and export.
#pragma once

#include <QDialog>
#include <memory>

class QPrintPreviewWidget;
class QPrinter;
class QTextDocument;
class TFrm_DataModule_Rapor;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(TFrm_DataModule_Rapor& module, QWidget* parent = nullptr);
    ~ReportPreview() override;

    enum class Format { Pdf, Html, Odt, Text, Png };
    // Writes the prepared report; an existing file is overwritten without a question.
    void exportTo(Format format, const QString& path);
    int pageCount() const;
    QPrintPreviewWidget* view() const { return view_; }

private:
    void askAndExport(Format format);

    QString html_;
    bool landscape_ = false;
    std::unique_ptr<QTextDocument> document_;
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* view_;
};
