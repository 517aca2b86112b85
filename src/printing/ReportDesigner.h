// The template designer: the template text with its tags, the names and fields, a live preview.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QTextBrowser;
class QTimer;
class QTreeWidget;
class TFrm_DataModule_Rapor;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    ReportDesigner(TFrm_DataModule_Rapor& module, QWidget* parent = nullptr);

    // Writes the template back to the file it came from; a report without a file asks for a
    // name in the template folder. Returns false when the user cancelled.
    bool Kaydet();
    QPlainTextEdit* editor() const { return editor_; }
    QTreeWidget* fields() const { return fields_; }
    QTextBrowser* preview() const { return preview_; }

private:
    void fillFieldTree();
    void refreshPreview();

    TFrm_DataModule_Rapor& module_;
    QPlainTextEdit* editor_;
    QTreeWidget* fields_;
    QTextBrowser* preview_;
    QTimer* debounce_;
};
