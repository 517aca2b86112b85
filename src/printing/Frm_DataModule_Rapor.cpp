#include "Frm_DataModule_Rapor.h"

#include "Dataset.h"
#include "Formats.h"
#include "MessageService.h"
#include "Codes.h"
#include "ReservationStatus.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "Settings.h"

#include <kainjow/mustache.hpp>

#include <QAbstractTextDocumentLayout>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIODevice>
#include <QPageLayout>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QRegularExpression>
#include <QTime>

using Data = kainjow::mustache::data;

namespace {

std::string utf8(const QString& s) { return s.toStdString(); }

bool isAmount(const QVariant& v) { return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float; }

// A value as the program shows it: dates "dd.MM.yyyy", times "hh:mm", amounts with Turkish
// grouping and two decimals; pictures are not text and read as empty.
QString shown(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDate:
        return fmt::date(v);
    case QMetaType::QTime:
        return fmt::time(v);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm"));
    case QMetaType::Double:
    case QMetaType::Float:
        return fmt::number(v.toDouble(), QStringLiteral(",0.00"));
    case QMetaType::QByteArray:
        return {};
    default:
        return v.toString();
    }
}

// Texts for the codes a document wants to print in words.
void addCodeTexts(Data& row, const QString& field, const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return;
    const int code = v.toInt();
    if (field == QLatin1String("REZERVASYON_ONAY"))
        row.set("DURUM", utf8(status::word(v)));
    else if (field == QLatin1String("NIKAH_DURUM"))
        row.set("NIKAH", utf8(nikahText(v)));
    else if (field == QLatin1String("ODENDIMI"))
        row.set("ODEME_DURUMU", code == 2 ? "Ödendi" : "Ödenmedi");
    else if (field == QLatin1String("SIL") && code > 0)
        row.set("SILINDI", "Silindi");  // a retired booking, for "{{#SILINDI}} … {{/SILINDI}}"
}

void fillRow(Data& target, Dataset& ds, int row)
{
    for (int c = 0; c < ds.fieldCount(); ++c) {
        const QString name = ds.fieldName(c);
        const QVariant v = ds.value(row, c);
        if (v.typeId() == QMetaType::QByteArray) {
            // A picture is there only when it is one: "{{#NAME}}...{{/NAME}}" then leaves out
            // whatever is laid out around it, and the document looks as it did without it.
            const QString picture = report::pictureHtml(v.toByteArray());
            if (!picture.isEmpty())
                target.set(utf8(name), utf8(picture));
            continue;
        }
        target.set(utf8(name), utf8(shown(v)));
        addCodeTexts(target, name, v);
    }
}

// A report name's data: the current row's fields at the top, "satirlar" with every row the
// dataset shows, "kayit_sayisi", and "toplam" with the sum of each amount field.
Data datasetData(Dataset* ds)
{
    Data out(Data::type::object);
    Data rows(Data::type::list);
    if (!ds || !ds->isOpen()) {
        out.set("satirlar", rows);
        out.set("kayit_sayisi", "0");
        out.set("toplam", Data(Data::type::object));
        return out;
    }
    if (ds->currentRow() >= 0)
        fillRow(out, *ds, ds->currentRow());
    std::vector<double> sums(size_t(ds->fieldCount()), 0.0);
    std::vector<bool> amounts(size_t(ds->fieldCount()), false);
    int count = 0;
    for (int r = 0; r < ds->recordCount(); ++r) {
        if (!ds->accepts(r))
            continue;
        Data row(Data::type::object);
        fillRow(row, *ds, r);
        row.set("SIRA", std::to_string(++count));
        rows.push_back(row);
        for (int c = 0; c < ds->fieldCount(); ++c) {
            const QVariant v = ds->value(r, c);
            if (isAmount(v)) {
                sums[size_t(c)] += v.toDouble();
                amounts[size_t(c)] = true;
            }
        }
    }
    Data totals(Data::type::object);
    for (int c = 0; c < ds->fieldCount(); ++c)
        if (amounts[size_t(c)])
            totals.set(utf8(ds->fieldName(c)), utf8(fmt::number(sums[size_t(c)], QStringLiteral(",0.00"))));
    out.set("satirlar", rows);
    out.set("kayit_sayisi", std::to_string(count));
    out.set("toplam", totals);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Report

bool Report::load(const QString& path)
{
    clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    text_ = QString::fromUtf8(f.readAll());
    fileName_ = path;
    return true;
}

bool Report::landscape() const
{
    static const QRegularExpression meta(QStringLiteral("<meta\\s+name=\"sayfa-yonu\"\\s+content=\"yatay\""),
                                         QRegularExpression::CaseInsensitiveOption);
    return meta.match(text_).hasMatch();
}

void Report::clear()
{
    text_.clear();
    fileName_.clear();
}

// ---------------------------------------------------------------- module

const QStringList& TFrm_DataModule_Rapor::reportNames()
{
    static const QStringList names{"Fr_Rapor_Ust", "Fr_Firma",    "Fr_Menu",     "Fr_Ozel_Istek", "Fr_Servis", "Fr_Ekipman",
                                   "Fr_Susleme",   "Fr_Tahsilat", "Fr_Taksit",   "Fr_Rapor",      "Fr_Rapor_Alt"};
    return names;
}

void TFrm_DataModule_Rapor::bind(const QString& name, Dataset* dataset) { bindings_.insert(name, dataset); }

QString TFrm_DataModule_Rapor::templatePath(const QString& file)
{
    return QDir(programFolder()).filePath(QStringLiteral("Rapor/") + file);
}

bool TFrm_DataModule_Rapor::prepare(const QString& file, const Bindings& bindings)
{
    // Bindings go in the fixed order of the names, whatever order the caller listed them in.
    for (const QString& name : reportNames())
        for (const auto& [bound, dataset] : bindings)
            if (bound == name)
                bind(name, dataset);
    if (report_.load(templatePath(file)))
        return false;
    const QByteArray builtIn = report::defaultTemplate(file);
    if (builtIn.isEmpty())
        return false;
    // The copy keeps the name of the file it stands in for: the designer saves it there.
    report_.setTemplateText(QString::fromUtf8(builtIn));
    report_.setFileName(templatePath(file));
    return true;
}

namespace {

void sayDefaultUsed(const QString& file, QWidget* parent)
{
    ui::message(parent, QStringLiteral("Şablon bulunamadı: Rapor/%1. Varsayılan şablon kullanılıyor.").arg(file),
                QStringLiteral("Uyarı"), MessageService::Icon::Warning);
}

}  // namespace

void TFrm_DataModule_Rapor::Rapor_Yazdir(const QString& file, const Bindings& bindings, QWidget* parent)
{
    if (prepare(file, bindings))
        sayDefaultUsed(file, parent);
    ReportPreview preview(*this, parent);
    preview.exec();
}

void TFrm_DataModule_Rapor::Rapor_Tasarla(const QString& file, const Bindings& bindings, QWidget* parent)
{
    if (prepare(file, bindings))
        sayDefaultUsed(file, parent);
    ReportDesigner designer(*this, parent);
    designer.exec();
}

QString TFrm_DataModule_Rapor::renderHtml() const { return renderHtml(report_.templateText()); }

QString TFrm_DataModule_Rapor::renderHtml(const QString& templateText) const
{
    if (templateText.isEmpty())
        return {};
    Data root(Data::type::object);
    for (const QString& name : reportNames())
        root.set(utf8(name), datasetData(bindings_.value(name)));
    kainjow::mustache::mustache tmpl(utf8(templateText));
    if (!tmpl.is_valid())
        return QStringLiteral("<p style=\"color:#b00000\">Şablon hatası: %1</p>")
            .arg(QString::fromStdString(tmpl.error_message()).toHtmlEscaped());
    return QString::fromStdString(tmpl.render(root));
}

std::unique_ptr<QTextDocument> TFrm_DataModule_Rapor::document() const { return document(renderHtml()); }

// ---------------------------------------------------------------- paged report

namespace {

// The totals of a list as datasetData gives them, from one pass that reads the amount columns
// only: the first value of a column tells its kind.
Data listTotals(Dataset& ds, const std::vector<int>& rows)
{
    const int columns = ds.fieldCount();
    std::vector<int> kind(size_t(columns), -1);  // -1 not known yet, 0 no amount, 1 amount
    std::vector<double> sums(size_t(columns), 0.0);
    for (int r : rows) {
        for (int c = 0; c < columns; ++c) {
            if (kind[size_t(c)] == 0)
                continue;
            const QVariant v = ds.value(r, c);
            if (v.isNull() || !v.isValid())
                continue;
            if (kind[size_t(c)] < 0)
                kind[size_t(c)] = isAmount(v) ? 1 : 0;
            if (kind[size_t(c)] == 1)
                sums[size_t(c)] += v.toDouble();
        }
    }
    Data totals(Data::type::object);
    for (int c = 0; c < columns; ++c)
        if (kind[size_t(c)] == 1)
            totals.set(utf8(ds.fieldName(c)), utf8(fmt::number(sums[size_t(c)], QStringLiteral(",0.00"))));
    return totals;
}

// The HTML a page after the first begins with: the head's styles, then the head from the
// table still open at its end (its caption row comes again); only the styles when no table
// is open there.
QString nextPageHead(const QString& head)
{
    QString styles;
    static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression headEnd(QStringLiteral("</head\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression style(QStringLiteral("<style\\b.*?</style\\s*>"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    qsizetype stylesEnd = 0;  // where the head's own text ends the styles part
    if (const auto m = body.match(head); m.hasMatch()) {
        stylesEnd = m.capturedEnd();
        styles = head.left(stylesEnd);
    } else if (const auto e = headEnd.match(head); e.hasMatch()) {
        stylesEnd = e.capturedEnd();
        styles = head.left(stylesEnd);
    } else {
        for (auto it = style.globalMatch(head); it.hasNext();)
            styles += it.next().captured();
    }
    static const QRegularExpression tables(QStringLiteral("<(/?)table\\b"), QRegularExpression::CaseInsensitiveOption);
    std::vector<qsizetype> open;
    for (auto it = tables.globalMatch(head); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).isEmpty())
            open.push_back(m.capturedStart());
        else if (!open.empty())
            open.pop_back();
    }
    if (open.empty() || open.back() < stylesEnd)
        return styles;
    return styles + head.mid(open.back());
}

}  // namespace

struct PagedReport::Fill {
    kainjow::mustache::mustache body{std::string()};
    Data others{Data::type::object};  // every other name, as a whole report has them
    Data list{Data::type::object};    // the list's current row, count and totals
    std::string name;

    std::string render(kainjow::mustache::mustache& tmpl, const Data& rows) const
    {
        Data root = others;
        Data own = list;
        own.set("satirlar", rows);
        root.set(name, own);
        return tmpl.render(root);
    }
};

PagedReport::PagedReport(const TFrm_DataModule_Rapor& module) : module_(module)
{
    const QString text = module.report_.templateText();
    static const QRegularExpression opening(QStringLiteral("\\{\\{\\s*#\\s*([A-Za-z_][A-Za-z0-9_]*)\\.satirlar\\s*\\}\\}"));
    auto it = opening.globalMatch(text);
    if (!it.hasNext())
        return;
    const auto first = it.next();
    if (it.hasNext())
        return;  // more than one list: one document
    const QString name = first.captured(1);
    Dataset* ds = module.bindings_.value(name);
    if (!ds || !ds->isOpen())
        return;
    const QRegularExpression closing(QStringLiteral("\\{\\{\\s*/\\s*%1\\.satirlar\\s*\\}\\}").arg(QRegularExpression::escape(name)));
    const auto last = closing.match(text, first.capturedEnd());
    if (!last.hasMatch())
        return;
    // A section tag alone on its line takes the whole line with it, as the whole template
    // renders it: the parts are cut at those lines' ends.
    qsizetype from = first.capturedStart(), to = last.capturedEnd();
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), from - 1) + 1;
    if (QStringView(text).mid(lineStart, from - lineStart).trimmed().isEmpty())
        from = lineStart;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), to);
    lineEnd = lineEnd < 0 ? text.size() : lineEnd + 1;
    if (QStringView(text).mid(to, lineEnd - to).trimmed().isEmpty())
        to = lineEnd;
    const QString head = text.left(from);
    body_ = text.mid(from, to - from);
    const QString tail = text.mid(to);
    kainjow::mustache::mustache headTemplate(utf8(head)), tailTemplate(utf8(tail));
    auto fill = std::make_unique<Fill>();
    fill->body = kainjow::mustache::mustache(utf8(body_));
    if (!headTemplate.is_valid() || !tailTemplate.is_valid() || !fill->body.is_valid())
        return;  // a section that spans the list: one document

    for (int r = 0; r < ds->recordCount(); ++r)
        if (ds->accepts(r))
            rows_.push_back(r);
    fill->name = utf8(name);
    for (const QString& other : TFrm_DataModule_Rapor::reportNames())
        if (other != name)
            fill->others.set(utf8(other), datasetData(module.bindings_.value(other)));
    if (ds->currentRow() >= 0)
        fillRow(fill->list, *ds, ds->currentRow());
    fill->list.set("kayit_sayisi", std::to_string(rows_.size()));
    fill->list.set("toplam", listTotals(*ds, rows_));
    // The head and the tail see a list with rows when there are any, as a whole report would.
    Data some(Data::type::list);
    if (!rows_.empty()) {
        Data row(Data::type::object);
        fillRow(row, *ds, rows_.front());
        some.push_back(row);
    }
    headHtml_ = QString::fromStdString(fill->render(headTemplate, some));
    tailHtml_ = QString::fromStdString(fill->render(tailTemplate, some));
    nextHeadHtml_ = nextPageHead(headHtml_);
    list_ = ds;
    name_ = name;
    fill_ = std::move(fill);
}

PagedReport::~PagedReport() = default;

QString PagedReport::rowsHtml(int first, int count) const
{
    Data rows(Data::type::list);
    for (int i = first; i < first + count; ++i) {
        Data row(Data::type::object);
        fillRow(row, *list_, rows_[size_t(i)]);
        row.set("SIRA", std::to_string(i + 1));
        rows.push_back(row);
    }
    return QString::fromStdString(fill_->render(fill_->body, rows));
}

// A page document is set up for its device before its text comes in: it is laid out once.
std::unique_ptr<QTextDocument> PagedReport::pageDocument(int first, int count, bool withTail, const Setup& setup) const
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc->setDocumentMargin(0);
    setup(*doc);
    doc->setHtml((first == 0 ? headHtml_ : nextHeadHtml_) + rowsHtml(first, count) + (withTail ? tailHtml_ : QString()));
    return doc;
}

std::unique_ptr<QTextDocument> PagedReport::document(const Page& page, const Setup& setup) const
{
    if (isList())
        return pageDocument(page.first, page.count, page.tail, setup);
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc->setDocumentMargin(0);
    setup(*doc);
    doc->setHtml(module_.renderHtml());
    return doc;
}

// A page takes as many rows as fit: from as many as the page before took, one more at a time
// while they fit (faster when they keep fitting), or fewer until they fit. A row that alone
// does not fit a page has pages of its own; the tail goes on the last rows' page when it fits,
// else on a page after them.
void PagedReport::forEachPage(const Setup& setup, const std::function<void(const Page&, QTextDocument&)>& page) const
{
    auto allParts = [&](Page p, QTextDocument& doc) {
        for (p.part = 0; p.part < std::max(1, doc.pageCount()); ++p.part)
            page(p, doc);
    };
    const int total = int(rows_.size());
    if (!isList() || total == 0) {
        allParts({0, 0, true, 0}, *document({0, 0, true, 0}, setup));
        return;
    }
    const qreal bottom = textBottom(setup);
    const qreal firstHead = headReach(0, setup), nextHead = headReach(1, setup);
    int first = 0, guess = 40;
    bool tailShown = false;
    while (first < total) {
        std::unique_ptr<QTextDocument> best;
        const int count = fillPage(first, guess, first == 0 ? firstHead : nextHead, bottom, setup, best);
        tailShown = count == total - first;
        allParts({first, count, tailShown, 0}, *best);
        best.reset();
        first += count;
        guess = count;
    }
    if (!tailShown)
        allParts({total, 0, true, 0}, *pageDocument(total, 0, true, setup));
}

// Where a page's text must end: the margin below is the one above.
qreal PagedReport::textBottom(const Setup& setup) const
{
    QTextDocument empty;
    setup(empty);
    empty.setHtml(QString());
    return empty.pageSize().height() - empty.documentLayout()->blockBoundingRect(empty.firstBlock()).top();
}

// How far down the heads of a page starting at row `from` reach.
qreal PagedReport::headReach(int from, const Setup& setup) const
{
    auto doc = pageDocument(from, 0, false, setup);
    return doc->documentLayout()->blockBoundingRect(doc->lastBlock()).top();
}

// How many rows from `first` go on one page, tried from `guess` on; `best` gets that page laid out.
int PagedReport::fillPage(int first, int guess, qreal head, qreal bottom, const Setup& setup,
                          std::unique_ptr<QTextDocument>& best) const
{
    const int left = int(rows_.size()) - first;
    std::unique_ptr<QTextDocument> probe;
    auto fits = [&](int count) {
        probe = pageDocument(first, count, count == left, setup);
        return probe->pageCount() <= 1;
    };
    // Whether another row could still fit below the rows a page document holds, judged from
    // the height its rows take so far: a page is only ever laid out again when one might.
    auto roomFor = [&](QTextDocument& doc, int rows) {
        const qreal used = doc.documentLayout()->blockBoundingRect(doc.lastBlock()).bottom();
        const qreal rowHeight = (used - head) / std::max(rows, 1);
        return rows == 0 || rowHeight <= 0 || used + rowHeight <= bottom;
    };
    int count = std::min(guess, left);
    if (fits(count)) {
        best = std::move(probe);
        for (int step = 1; count < left && roomFor(*best, count);) {
            const int next = std::min(left, count + step);
            if (fits(next)) {
                best = std::move(probe);
                count = next;
                step *= 2;
            } else if (step > 1) {
                step = 1;
            } else {
                break;
            }
        }
        return count;
    }
    int low = 0, high = count;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (fits(middle)) {
            best = std::move(probe);
            low = middle;
        } else {
            high = middle;
        }
    }
    if (low == 0)
        best = pageDocument(first, 1, left == 1, setup);
    return std::max(low, 1);
}

std::vector<PagedReport::Page> PagedReport::paginate(const Setup& setup) const
{
    std::vector<Page> pages;
    forEachPage(setup, [&](const Page& p, QTextDocument&) { pages.push_back(p); });
    return pages;
}

void PagedReport::writeHtml(QIODevice& out) const
{
    if (!isList()) {
        out.write(module_.renderHtml().toUtf8());
        return;
    }
    out.write(headHtml_.toUtf8());
    constexpr int kChunk = 500;
    for (int first = 0; first < int(rows_.size()); first += kChunk)
        out.write(rowsHtml(first, std::min(kChunk, int(rows_.size()) - first)).toUtf8());
    out.write(tailHtml_.toUtf8());
}

std::unique_ptr<QTextDocument> TFrm_DataModule_Rapor::document(const QString& html)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc->setDocumentMargin(0);  // the page margins are the printer's
    doc->setHtml(html);
    return doc;
}

namespace report {

QString pictureHtml(const QByteArray& bytes)
{
    const char* type = nullptr;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        type = "image/png";
    else if (bytes.startsWith("\xff\xd8\xff"))
        type = "image/jpeg";
    if (!type)
        return {};
    return QStringLiteral("<img src=\"data:%1;base64,%2\" height=\"60\" />")
        .arg(QLatin1String(type), QString::fromLatin1(bytes.toBase64()));
}

QPageLayout pageLayout(bool landscape)
{
    return QPageLayout(QPageSize(QPageSize::A4), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
}

void printDocument(QTextDocument& document, const QString& pdfPath, bool landscape)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageLayout(pageLayout(landscape));
    document.print(&printer);
}

QString helpPage(const TFrm_DataModule_Rapor& module)
{
    QString html = QStringLiteral(
        "<h2>Şablon Yardımı</h2>"
        "<p>Şablonlar HTML ile yazılır; veriler <b>Mustache</b> etiketleriyle yerleştirilir. "
        "Değerler programdaki gibi biçimlenir (tarih gg.aa.yyyy, saat ss:dd, tutar 1.234,56) ve HTML için kaçışlanır.</p>"
        "<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\">"
        "<tr><th>Etiket</th><th>Anlamı</th></tr>"
        "<tr><td><tt>{{Fr_Rapor_Ust.AD_UNVAN}}</tt></td><td>Bağlı veri kümesinin geçerli satırındaki alan</td></tr>"
        "<tr><td><tt>{{#Fr_Menu.satirlar}} … {{/Fr_Menu.satirlar}}</tt></td>"
        "<td>Veri kümesinin tüm satırları; içeride alanlar adıyla yazılır: <tt>{{MENU}}</tt>, sıra no <tt>{{SIRA}}</tt></td></tr>"
        "<tr><td><tt>{{^Fr_Menu.satirlar}} … {{/Fr_Menu.satirlar}}</tt></td><td>Veri kümesinde satır yoksa</td></tr>"
        "<tr><td><tt>{{Fr_Menu.kayit_sayisi}}</tt></td><td>Satır sayısı</td></tr>"
        "<tr><td><tt>{{Fr_Rapor_Ust.toplam.TOPLAM_TUTAR}}</tt></td><td>Tutar alanının satırlar üzerinden toplamı</td></tr>"
        "<tr><td><tt>DURUM, NIKAH, ODEME_DURUMU</tt></td><td>REZERVASYON_ONAY, NIKAH_DURUM ve ODENDIMI kodlarının yazıyla karşılığı</td></tr>"
        "<tr><td><tt>{{#SILINDI}} … {{/SILINDI}}</tt></td><td>Silinmiş (SIL) rezervasyonun satırında</td></tr>"
        "<tr><td><tt>{{{Fr_Firma.FIRMA_LOGO}}}</tt></td><td>Resim alanı (firma logosu): 60 piksel yüksekliğinde resim; "
        "üç süslü parantezle yazılır</td></tr>"
        "<tr><td><tt>{{#Fr_Firma.FIRMA_LOGO}} … {{/Fr_Firma.FIRMA_LOGO}}</tt></td><td>Yalnızca resim varsa</td></tr>"
        "</table><h3>Veri kümeleri ve alanları</h3>");
    for (const QString& name : TFrm_DataModule_Rapor::reportNames()) {
        Dataset* ds = module.binding(name);
        html += QStringLiteral("<p><b>%1</b>: ").arg(name);
        if (ds && ds->isOpen())
            html += ds->fieldNames().join(QStringLiteral(", "));
        else
            html += QStringLiteral("<i>şu an bağlı değil</i>");
        html += QStringLiteral("</p>");
    }
    return html;
}

}  // namespace report
