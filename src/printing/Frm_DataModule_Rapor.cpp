#include "Frm_DataModule_Rapor.h"

#include "Dataset.h"
#include "Formats.h"
#include "Codes.h"
#include "ReservationStatus.h"
#include "ReportDesigner.h"
#include "ReportPreview.h"
#include "Settings.h"

#include <kainjow/mustache.hpp>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPageLayout>
#include <QPrinter>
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
}

void fillRow(Data& target, Dataset& ds, int row)
{
    for (int c = 0; c < ds.fieldCount(); ++c) {
        const QString name = ds.fieldName(c);
        const QVariant v = ds.value(row, c);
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

void TFrm_DataModule_Rapor::prepare(const QString& file, const Bindings& bindings)
{
    // Bindings go in the fixed order of the names, whatever order the caller listed them in.
    for (const QString& name : reportNames())
        for (const auto& [bound, dataset] : bindings)
            if (bound == name)
                bind(name, dataset);
    report_.load(templatePath(file));
}

void TFrm_DataModule_Rapor::Rapor_Yazdir(const QString& file, const Bindings& bindings, QWidget* parent)
{
    prepare(file, bindings);
    ReportPreview preview(*this, parent);
    preview.exec();
}

void TFrm_DataModule_Rapor::Rapor_Tasarla(const QString& file, const Bindings& bindings, QWidget* parent)
{
    prepare(file, bindings);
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

std::unique_ptr<QTextDocument> TFrm_DataModule_Rapor::document(const QString& html)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    doc->setDocumentMargin(0);  // the page margins are the printer's
    doc->setHtml(html);
    return doc;
}

namespace report {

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
