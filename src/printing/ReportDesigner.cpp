/*
 * The designer dialog edits a report template as plain text, next to a tree of the report names
 * with their fields and a tab pair holding a live preview and a help page. Double-clicking a tree
 * item inserts the tag stored on it at the cursor. Each edit restarts a 400 ms single-shot timer
 * whose timeout fills the editor's current text from the module's bindings into the preview.
 * Saving writes the editor text to the report's file, asking for a name when there is none. Only
 * after that write call returns does it copy the text and file name into the module's Report.
 */
#include "ReportDesigner.h"

#include "Command.h"
#include "Dataset.h"
#include "Frm_DataModule_Rapor.h"
#include "MessageService.h"
#include "WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include "Firebird.h"
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Mustache tags stand out from the HTML around them.
class TagHighlighter : public QSyntaxHighlighter {
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Runs once per block, which is one line of the editor, so a tag broken over two lines is not
    // matched. Tags are formatted after markup, so a tag inside an HTML attribute ends up in the
    // tag colours.
    void highlightBlock(const QString& text) override
    {
        // Static, so both expressions are built once and shared by every highlighter.
        static const QRegularExpression tag(QStringLiteral("\\{\\{[^}]*\\}\\}"));
        static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
        QTextCharFormat markupFormat;
        markupFormat.setForeground(QColor(0x80, 0x80, 0x80));
        QTextCharFormat tagFormat;
        tagFormat.setForeground(QColor(0x00, 0x4a, 0xa8));
        tagFormat.setBackground(QColor(0xe8, 0xf0, 0xff));
        tagFormat.setFontWeight(QFont::Bold);
        for (auto it = markup.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), markupFormat);
        }
        for (auto it = tag.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), tagFormat);
        }
    }
};

}  // namespace

ReportDesigner::ReportDesigner(TFrm_DataModule_Rapor& module, QWidget* parent) : QDialog(parent), module_(module)
{
    setObjectName(QStringLiteral("Frm_Tasarim"));
    const QString file = module.frxReport().fileName();
    // Only the file's own name goes in the title; a report with no file yet is shown as a new
    // template.
    setWindowTitle(QStringLiteral("Çıktı Tasarımı - %1").arg(file.isEmpty() ? QStringLiteral("(yeni şablon)") : QFileInfo(file).fileName()));
    setAccessibleName(windowTitle());

    editor_ = new QPlainTextEdit(this);
    editor_->setAccessibleName(QStringLiteral("Şablon"));
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setPointSize(10);
    editor_->setFont(mono);
    editor_->setPlainText(module.frxReport().templateText());
    // The highlighter is a child of the editor's document, so it lives and dies with it.
    new TagHighlighter(editor_->document());

    fields_ = new QTreeWidget(this);
    fields_->setHeaderLabel(QStringLiteral("Veri Kümeleri"));
    fields_->setAccessibleName(QStringLiteral("Veri Kümeleri"));
    // The tree reflects the bindings as they are when the dialog opens; it is not rebuilt later.
    fillFieldTree();
    connect(fields_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Name items carry no tag, so double-clicking one only gives the editor focus back.
        const QString tag = item->data(0, Qt::UserRole).toString();
        if (!tag.isEmpty())
            editor_->insertPlainText(tag);
        editor_->setFocus();
    });

    preview_ = new QTextBrowser(this);
    preview_->setAccessibleName(QStringLiteral("Önizleme"));
    auto* help = new QTextBrowser(this);
    help->setAccessibleName(QStringLiteral("Yardım"));
    help->setHtml(report::helpPage(module));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(preview_, QStringLiteral("Önizleme"));
    tabs->addTab(help, QStringLiteral("Yardım"));

    auto* split = new QSplitter(this);
    split->addWidget(fields_);
    split->addWidget(editor_);
    split->addWidget(tabs);
    split->setSizes({220, 520, 460});

    auto* save = new QPushButton(QStringLiteral("Kaydet"), this);
    auto* close = new QPushButton(QStringLiteral("Kapat"), this);
    for (QPushButton* b : {save, close})
        b->setAccessibleName(b->text());
    // Kaydet's result, including a cancelled file dialog, is dropped here.
    connect(save, &QPushButton::clicked, this, [this] { ui::runCommand(this, [this] { Kaydet(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(400);
    connect(debounce_, &QTimer::timeout, this, &ReportDesigner::refreshPreview);
    // Every keystroke restarts the timer, so the preview is filled 400 ms after the last change
    // rather than once per change.
    connect(editor_, &QPlainTextEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    // Fills the preview once at once, so it is not empty until the first edit.
    refreshPreview();
    resize(1200, 760);
}

void ReportDesigner::fillFieldTree()
{
    // Every name gets a top item; an unbound name or one whose dataset is not open keeps it with
    // no children.
    for (const QString& name : TFrm_DataModule_Rapor::reportNames()) {
        auto* top = new QTreeWidgetItem(fields_, {name});
        Dataset* ds = module_.binding(name);
        if (!ds || !ds->isOpen())
            continue;
        auto* rows = new QTreeWidgetItem(top, {QStringLiteral("satirlar (tüm satırlar)")});
        // For a name NAME this inserts "{{#NAME.satirlar}}", a line break and
        // "{{/NAME.satirlar}}", leaving an empty section to write the row between.
        rows->setData(0, Qt::UserRole, QStringLiteral("{{#%1.satirlar}}\n{{/%1.satirlar}}").arg(name));
        for (int c = 0; c < ds->fieldCount(); ++c) {
            const QString field = ds->fieldName(c);
            auto* item = new QTreeWidgetItem(top, {field});
            // A picture's tag is HTML of its own (an <img>): three braces keep it unescaped.
            const db::Field& info = ds->fieldInfo(c);
            const bool picture = info.isBlob() && !info.isText();
            // For a blob field that is not text, NAME and field F give "{{{NAME.F}}}"; any other
            // field gives "{{NAME.F}}".
            item->setData(0, Qt::UserRole, QString::fromLatin1(picture ? "{{{%1.%2}}}" : "{{%1.%2}}").arg(name, field));
        }
    }
}

void ReportDesigner::refreshPreview()
{
    // Renders the editor's text, not the saved template, so unsaved edits show in the preview.
    preview_->setHtml(module_.renderHtml(editor_->toPlainText()));
}

bool ReportDesigner::Kaydet()
{
    Report& report = module_.frxReport();
    QString file = report.fileName();
    if (file.isEmpty()) {
        // An empty file name makes templatePath give the Rapor/ folder itself, where the dialog
        // starts.
        const QString folder = TFrm_DataModule_Rapor::templatePath(QString());
        file = MessageService::current().saveFileName(this, QStringLiteral("Şablonu Kaydet"), folder,
                                                      QStringLiteral("Rapor şablonu (*.fr3)"));
        if (file.isEmpty())
            return false;
        // ".fr3" is added only when no suffix was typed; a name such as "a.txt" is kept as it is.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".fr3");
    }
    // A report shown from the program's own copy is saved to a Rapor/ that may not exist yet.
    QDir().mkpath(QFileInfo(file).absolutePath());
    files::writeWhole(file, editor_->toPlainText().toUtf8(), QStringLiteral("Şablon yazılamadı: %1"));
    // The report is updated only after the write call, so a failed write leaves the module's
    // template and file name as they were.
    report.setTemplateText(editor_->toPlainText());
    report.setFileName(file);
    return true;
}
