// The report module: one report object, the named report datasets, preview, designer and export.
#pragma once

#include "DefaultTemplates.h"

#include <QHash>
#include <QList>
#include <functional>
#include <vector>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

class Dataset;
class QIODevice;
class QPageLayout;
class QTextDocument;
class QWidget;

// The report object: a template (HTML with Mustache tags) and the file it came from.
class Report {
public:
    // Clears the report, then reads the file if it exists; answers whether it did.
    bool load(const QString& path);
    void clear();
    const QString& templateText() const { return text_; }
    void setTemplateText(const QString& text) { text_ = text; }
    const QString& fileName() const { return fileName_; }
    // A template asks for landscape pages with <meta name="sayfa-yonu" content="yatay">.
    bool landscape() const;
    void setFileName(const QString& name) { fileName_ = name; }

private:
    QString text_;
    QString fileName_;
};

class TFrm_DataModule_Rapor {
public:
    // The eleven names templates read, in the order bindings are made.
    static const QStringList& reportNames();
    using Bindings = QList<std::pair<QString, Dataset*>>;

    // A binding stays until it is replaced; an unbound name reads as empty.
    void bind(const QString& name, Dataset* dataset);
    Dataset* binding(const QString& name) const { return bindings_.value(name); }

    // The template folder: the program folder's "Rapor/".
    static QString templatePath(const QString& file);

    // Binds, loads and shows the preview (Rapor_Yazdir) or the designer (Rapor_Tasarla), modally.
    // A template missing from Rapor/ is said once, and the program's own copy of the default is
    // used instead (the designer saves it to Rapor/). Nothing is written to the database.
    void Rapor_Yazdir(const QString& file, const Bindings& bindings, QWidget* parent);
    void Rapor_Tasarla(const QString& file, const Bindings& bindings, QWidget* parent);
    // The first two steps of both: bind in order, then load. True when the template came from
    // the program's own copy because Rapor/ has none.
    bool prepare(const QString& file, const Bindings& bindings);

    Report& frxReport() { return report_; }
    // The loaded template filled from the bound datasets (values formatted and HTML-escaped).
    QString renderHtml() const;
    QString renderHtml(const QString& templateText) const;
    // A laid-out document of the filled template: A4 portrait, 10 mm margins, 10 pt sans-serif.
    std::unique_ptr<QTextDocument> document() const;
    // The same for HTML already filled, so a caller that keeps the HTML fills the template once.
    static std::unique_ptr<QTextDocument> document(const QString& html);

private:
    friend class PagedReport;
    Report report_;
    QHash<QString, Dataset*> bindings_;
};

// A report laid out a page at a time. A template with one list (one "{{#NAME.satirlar}}"
// section, NAME bound to a dataset) is filled part by part: its head, the rows one page holds,
// its tail; no document of every row is ever made, however long the list. Pages after the
// first begin with the head's open table, its caption row included. Any other template is one
// document, as before.
class PagedReport {
public:
    explicit PagedReport(const TFrm_DataModule_Rapor& module);
    ~PagedReport();
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    bool isList() const { return list_ != nullptr; }

    // One page of the report: the rows it holds, whether the tail closes it, and which page of
    // its document it is (a row taller than a page, or a report without a list, runs over more).
    struct Page {
        int first = 0;
        int count = 0;
        bool tail = false;
        int part = 0;
    };
    // Sets an empty page document up for the device it will be drawn on (paint device, page
    // size, margin), before its text comes in.
    using Setup = std::function<void(QTextDocument&)>;

    // Each page in turn, laid out for the device `setup` describes, with its document; a
    // document goes once its pages are through.
    void forEachPage(const Setup& setup, const std::function<void(const Page&, QTextDocument&)>& page) const;
    // Where the pages fall, for a device: nothing of them is kept but this list.
    std::vector<Page> paginate(const Setup& setup) const;
    // The document a page is drawn from, laid out again.
    std::unique_ptr<QTextDocument> document(const Page& page, const Setup& setup) const;
    // The whole report as one HTML text, written as it is filled.
    void writeHtml(QIODevice& out) const;

private:
    QString rowsHtml(int first, int count) const;
    std::unique_ptr<QTextDocument> pageDocument(int first, int count, bool withTail, const Setup& setup) const;
    qreal textBottom(const Setup& setup) const;
    qreal headReach(int from, const Setup& setup) const;
    int fillPage(int first, int guess, qreal head, qreal bottom, const Setup& setup,
                 std::unique_ptr<QTextDocument>& best) const;

    const TFrm_DataModule_Rapor& module_;
    Dataset* list_ = nullptr;
    QString name_;
    std::vector<int> rows_;  // the rows the list's dataset shows, in its order
    QString body_;           // the list section, tags included, filled a page at a time
    QString headHtml_, nextHeadHtml_, tailHtml_;
    struct Fill;
    std::unique_ptr<Fill> fill_;
};

namespace report {
// The HTML a picture field fills its tag with: an image 60 pixels high, empty when the value is
// no PNG or JPEG picture.
QString pictureHtml(const QByteArray& bytes);
// The page layout of every document: A4, 10 mm margins, portrait unless the template asks otherwise.
QPageLayout pageLayout(bool landscape);
void printDocument(QTextDocument& document, const QString& pdfPath, bool landscape = false);
// The help page of the designer: every name, its fields, and the tag forms.
QString helpPage(const TFrm_DataModule_Rapor& module);
}  // namespace report
