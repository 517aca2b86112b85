/*
 * The preview dialog picks one of two paths when it is built. A report with a list goes to
 * ListPageView, which paginates once and paints pages on demand from page documents laid out
 * again. Any other report is filled once into html_ and document_ and shown in
 * QPrintPreviewWidget. Each toolbar action, print and export then branches on whether
 * document_/view_ or listView_ is set. PrinterPages gives the list view and printing the same page
 * geometry, so list pages on screen are laid out as they print. PDF goes through print, and ODT is
 * always made as one whole document.
 */
#include "ReportPreview.h"

#include "Command.h"
#include "Frm_DataModule_Rapor.h"
#include "Icons.h"
#include "MessageService.h"
#include "WholeFile.h"

#include <QAbstractScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QScreen>
#include <QTextFrame>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPaintEvent>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyle>
#include "Firebird.h"
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// No custom message is passed, so a failed write carries whatever message writeWhole uses by
// default.
void writeText(const QString& path, const QByteArray& bytes) { files::writeWhole(path, bytes); }

// The path is shown with the platform's own separators.
QString unwritable(const QString& path) { return QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)); }

// A list's pages on a printer look as a whole document printed by Qt looks: 2 cm margins inside
// the printer's own (in the screen's units, as Qt counts them), black text, the page number at
// the bottom right.
struct PrinterPages {
    QPaintDevice* device;
    // A printer's width and height are its paintable area, not the whole sheet.
    QSizeF body;  // the printable area, in the device's pixels
    qreal sourceDpiX;
    qreal sourceDpiY;
    int horizontalMargin;
    int verticalMargin;

    explicit PrinterPages(QPaintDevice* printer)
        : device(printer), body(printer->width(), printer->height())
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        // Rounded screen DPI, or 96 when there is no screen; margins and the footer are scaled
        // from these values to the device's.
        sourceDpiX = screen ? qRound(screen->logicalDotsPerInchX()) : 96;
        sourceDpiY = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
        // Two centimetres in screen pixels: at 96 DPI, 2 / 2.54 * 96 = 75.6, truncated to 75.
        horizontalMargin = int((2 / 2.54) * sourceDpiX);
        verticalMargin = int((2 / 2.54) * sourceDpiY);
    }

    PagedReport::Setup setup() const
    {
        // The lambda captures this, so it may only be used while this PrinterPages lives; every
        // caller here uses it within the same scope.
        return [this](QTextDocument& doc) {
            // With the printer as paint device, fonts are measured in the printer's units, so line
            // breaks match what is printed.
            doc.documentLayout()->setPaintDevice(device);
            doc.setDocumentMargin(horizontalMargin);
            doc.setPageSize(body);
        };
    }

    // Page `part` of `doc`, numbered `number`, onto a painter that stands at the printable area.
    void draw(QPainter& painter, QTextDocument& doc, int part, int number) const
    {
        painter.save();
        // Shifts the document up by whole pages so page `part` lands at the top. For example, part
        // 2 with a body 1000 pixels high draws the y range 2000 to 3000 at 0.
        painter.translate(0, -part * body.height());
        const QRectF view(0, part * body.height(), body.width(), body.height());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        // The clip on the painter and the one in the context both keep the layout from drawing
        // lines of the neighbouring pages.
        context.clip = view;
        context.palette.setColor(QPalette::Text, Qt::black);
        doc.documentLayout()->draw(&painter, context);
        // Clipping is lifted because the number is drawn below the body, in the bottom margin.
        painter.setClipping(false);
        const QFont font = doc.defaultFont();
        // Right edge: the body's width less the margin converted to device pixels; 75 screen
        // pixels at 96 DPI become 937.5 on a 1200 DPI device. Baseline: below the body's bottom
        // margin line by the font's ascent plus 5 points.
        const QPointF at(body.width() - horizontalMargin * device->logicalDpiX() / sourceDpiX,
                         body.height() - verticalMargin * device->logicalDpiY() / sourceDpiY + QFontMetrics(font, device).ascent() +
                             5 * device->logicalDpiY() / 72.0);
        painter.setFont(font);
        const QString text = QString::number(number);
        // Subtracting the text's advance right-aligns the number. view.top() is added because the
        // painter is still shifted up by whole pages.
        painter.drawText(qRound(at.x() - QFontMetrics(font, device).horizontalAdvance(text)), qRound(at.y() + view.top()), text);
        painter.restore();
    }
};

}  // namespace

// The pages of a list, one under the other. Where the pages fall is worked out once; a page is
// laid out and drawn when it comes into view, and the few drawn last are kept.
class ListPageView : public QAbstractScrollArea {
public:
    ListPageView(const PagedReport& report, QPrinter& printer, QWidget* parent)
        : QAbstractScrollArea(parent), report_(report), printer_(printer)
    {
        setAccessibleName(QStringLiteral("Önizleme"));
        viewport()->setBackgroundRole(QPalette::Dark);
        viewport()->setAutoFillBackground(true);
        // Paginating here means the page list exists before the first paint or scroll-bar layout.
        repaginate();
    }

    int pageCount() const { return int(pages_.size()); }
    qreal zoomFactor() const { return zoom_; }

    // The page whose middle is in view, counted from 1.
    int currentPage() const
    {
        // With an A4 page 1123 pixels high and kGap 10, step is 1133. Scroll 2000 in a 700-high
        // viewport gives (2000 + 350) / 1133 = 2.07, so page 3. An empty list still answers 1.
        const qreal step = pageSize().height() + kGap;
        return std::clamp(int((verticalScrollBar()->value() + viewport()->height() / 2.0) / step) + 1, 1, std::max(1, pageCount()));
    }

    void setCurrentPage(int page)
    {
        page = std::clamp(page, 1, std::max(1, pageCount()));
        // Page 1 sits at scroll 0, and every page lies step pixels below the last, so its top
        // shows kGap below the viewport's top edge.
        verticalScrollBar()->setValue(int((page - 1) * (pageSize().height() + kGap)));
    }

    void setZoomFactor(qreal zoom)
    {
        // The page is read before the zoom changes, because the scroll value means a different
        // page at the new size.
        const int page = currentPage();
        zoom_ = std::clamp(zoom, 0.05, 8.0);
        // Cached images are sized for the old zoom, so all of them are dropped.
        drawn_.clear();
        layoutScrollBars();
        setCurrentPage(page);
        viewport()->update();
    }

    void fitInView()
    {
        const QSizeF at100 = pageSize() / zoom_;
        // The smaller ratio lets the whole sheet fit with a gap on each side. A 800x600 viewport
        // and a 794x1123 sheet at 100% give min(780/794, 580/1123) = 0.516.
        setZoomFactor(std::min((viewport()->width() - 2 * kGap) / at100.width(), (viewport()->height() - 2 * kGap) / at100.height()));
    }

    void repaginate()
    {
        // A fresh PrinterPages reads the printer as it is now, after a page setup change, so page
        // breaks follow the new size.
        const PrinterPages pages(&printer_);
        pages_ = report_.paginate(pages.setup());
        drawn_.clear();
        layoutScrollBars();
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        const QSizeF size = pageSize();
        const qreal step = size.height() + kGap;
        const int top = verticalScrollBar()->value();
        // The page is centred when the viewport is wider than it, otherwise held kGap from the
        // left; then it is moved by the horizontal scroll.
        const qreal left = std::max<qreal>(kGap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
        // Starts at the first page whose slot the scroll value reaches and stops at the first page
        // whose top is below the viewport. Only those pages are laid out and drawn.
        for (int i = std::max(0, int(top / step)); i < pageCount(); ++i) {
            const qreal y = kGap + i * step - top;
            if (y > viewport()->height())
                break;
            painter.drawImage(QPointF(left, y), pageImage(i));
        }
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        layoutScrollBars();
    }

private:
    static constexpr int kGap = 10;
    // At most six drawn pages are kept in memory.
    static constexpr size_t kKept = 6;

    // A whole sheet on the screen at this zoom.
    QSizeF pageSize() const
    {
        const QRectF sheet = printer_.pageLayout().fullRectPoints();
        const qreal dpi = viewport()->logicalDpiX();
        // A4 is 595 x 842 points, so at 96 DPI and zoom 1 this gives 793.7 x 1122.7 pixels.
        return sheet.size() * (dpi / 72.0) * zoom_;
    }

    void layoutScrollBars()
    {
        const QSizeF size = pageSize();
        // Room for every page and its gap plus the last gap, less the viewport; never negative
        // when the pages fit.
        verticalScrollBar()->setRange(0, std::max(0, int(pageCount() * (size.height() + kGap) + kGap - viewport()->height())));
        verticalScrollBar()->setPageStep(viewport()->height());
        verticalScrollBar()->setSingleStep(20);
        horizontalScrollBar()->setRange(0, std::max(0, int(size.width() + 2 * kGap - viewport()->width())));
        horizontalScrollBar()->setPageStep(viewport()->width());
    }

    const QImage& pageImage(int index)
    {
        // A linear search is enough for a cache of six.
        for (const auto& [i, image] : drawn_)
            if (i == index)
                return image;
        const QSizeF size = pageSize();
        QImage image(size.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const int resolution = printer_.resolution();
        const QRectF sheet = printer_.pageLayout().fullRectPixels(resolution);
        const QRectF printable = printer_.pageLayout().paintRectPixels(resolution);
        // Scales the printer's whole sheet down to the image, then moves to the printable area's
        // corner. The page is drawn in print geometry and only shrunk for the screen.
        painter.scale(size.width() / sheet.width(), size.height() / sheet.height());
        painter.translate(printable.topLeft());
        const PrinterPages pages(&printer_);
        const PagedReport::Page& page = pages_[size_t(index)];
        // The page's document is laid out again for the printer on every cache miss; paginate's
        // list holds only where pages fall.
        auto doc = report_.document(page, pages.setup());
        pages.draw(painter, *doc, page.part, index + 1);
        painter.end();
        // The oldest image drawn goes first, whether or not it was shown last.
        if (drawn_.size() >= kKept)
            drawn_.erase(drawn_.begin());
        drawn_.emplace_back(index, std::move(image));
        // The reference points into drawn_ and is only good until the next call that adds an
        // image; paintEvent draws it at once.
        return drawn_.back().second;
    }

    const PagedReport& report_;
    QPrinter& printer_;
    std::vector<PagedReport::Page> pages_;
    std::vector<std::pair<int, QImage>> drawn_;
    qreal zoom_ = 1.0;
};

ReportPreview::ReportPreview(TFrm_DataModule_Rapor& module, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Onizleme"));
    setWindowTitle(QStringLiteral("Önizleme"));
    setAccessibleName(windowTitle());
    // PagedReport decides whether the report is a list; only a report that is not a list is filled
    // and laid out whole here.
    pages_ = std::make_unique<PagedReport>(module);
    if (!pages_->isList()) {
        html_ = module.renderHtml();
        document_ = TFrm_DataModule_Rapor::document(html_);
    }
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    landscape_ = module.frxReport().landscape();
    // The template's landscape choice sets the printer's starting layout; page setup may change it
    // later.
    printer_->setPageLayout(report::pageLayout(landscape_));
    QWidget* shown = nullptr;
    if (document_) {
        view_ = new QPrintPreviewWidget(printer_.get(), this);
        // The preview draws through the same print() as a real printer, so both show the same
        // pages.
        connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { print(printer); });
        shown = view_;
    } else {
        listView_ = new ListPageView(*pages_, *printer_, this);
        shown = listView_;
    }

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(ui::iconSize::Toolbar, ui::iconSize::Toolbar));
    // These actions run through ui::onCommand; the zoom actions below are connected directly.
    auto add = [&](const QString& text, ui::Icon icon, auto slot) {
        QAction* a = bar->addAction(ui::icon(icon), text);
        a->setToolTip(text);
        ui::onCommand(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("İlk Sayfa"), ui::Icon::IlkSayfa, [this] { setCurrentPage(1); });
    // At page 1 this asks for page 0; the list view clamps it back to 1.
    add(QStringLiteral("Önceki Sayfa"), ui::Icon::OncekiSayfa, [this] { setCurrentPage(currentPage() - 1); });
    add(QStringLiteral("Sonraki Sayfa"), ui::Icon::SonrakiSayfa, [this] { setCurrentPage(currentPage() + 1); });
    add(QStringLiteral("Son Sayfa"), ui::Icon::SonSayfa, [this] { setCurrentPage(pageCount()); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Yakınlaştır"), this, [this] { zoom(zoomFactor() * 1.25); });
    bar->addAction(QStringLiteral("Uzaklaştır"), this, [this] { zoom(zoomFactor() / 1.25); });
    bar->addAction(QStringLiteral("%100"), this, [this] { zoom(1.0); });
    // A factor of 0 means the whole page in view, as zoom reads it.
    bar->addAction(QStringLiteral("Sayfaya Sığdır"), this, [this] { zoom(0); });
    bar->addSeparator();
    add(QStringLiteral("Sayfa Yapısı"), ui::Icon::SayfaYapisi, [this] {
        QPageSetupDialog dialog(printer_.get(), this);
        // Only an accepted dialog redoes the pages, so a cancel leaves the layout as it was.
        if (dialog.exec() == QDialog::Accepted)
            pageSetupChanged();
    });
    add(QStringLiteral("Yazdır"), ui::Icon::Yazdir, [this] {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            print(printer_.get());
    });
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setAccessibleName(exportButton->text());
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    // The menu order is free, but askAndExport indexes its filters by the enum value, so that
    // array must follow Pdf, Html, Odt, Text, Png.
    const std::pair<const char*, Format> formats[] = {{"PDF dosyası", Format::Pdf},
                                                      {"HTML dosyası", Format::Html},
                                                      {"OpenDocument metni (ODT)", Format::Odt},
                                                      {"Düz metin", Format::Text},
                                                      {"Sayfa resimleri (PNG)", Format::Png}};
    for (auto [text, format] : formats)
        connect(menu->addAction(QString::fromUtf8(text)), &QAction::triggered, this, [this, format] { askAndExport(format); });
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Kapat"), this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(shown, 1);
    if (view_)
        view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    zoom(1.0);
    resize(980, 760);
}

ReportPreview::~ReportPreview() = default;

// Exactly one of view_ and listView_ is set by the constructor, so these branches never reach a
// null view.
int ReportPreview::pageCount() const { return view_ ? view_->pageCount() : listView_->pageCount(); }

qreal ReportPreview::zoomFactor() const { return view_ ? view_->zoomFactor() : listView_->zoomFactor(); }

int ReportPreview::currentPage() const { return view_ ? view_->currentPage() : listView_->currentPage(); }

void ReportPreview::setCurrentPage(int page)
{
    if (view_)
        view_->setCurrentPage(page);
    else
        listView_->setCurrentPage(page);
}

void ReportPreview::zoom(qreal factor)
{
    // Any factor of zero or below means fit to view, for both kinds of view.
    if (view_ && factor <= 0)
        view_->fitInView();
    else if (view_)
        view_->setZoomFactor(factor);
    else if (factor <= 0)
        listView_->fitInView();
    else
        listView_->setZoomFactor(factor);
}

void ReportPreview::pageSetupChanged()
{
    if (view_)
        view_->updatePreview();
    else
        listView_->repaginate();
}

void ReportPreview::askAndExport(Format format)
{
    // Indexed by int(format), in the same order as Format.
    static const char* filters[] = {"PDF (*.pdf)", "HTML (*.html)", "OpenDocument (*.odt)", "Metin (*.txt)", "PNG (*.png)"};
    const QString path = MessageService::current().saveFileName(this, QStringLiteral("Dışa Aktar"), QDir::homePath(),
                                                                 QString::fromUtf8(filters[int(format)]));
    // An empty path means the user cancelled, and nothing is written.
    if (!path.isEmpty())
        ui::runCommand(this, [&] { exportTo(format, path); });
}

void ReportPreview::print(QPagedPaintDevice* printer)
{
    if (document_) {
        // A whole document is paginated by QTextDocument::print itself.
        document_->print(printer);
        return;
    }
    QPainter painter(printer);
    // A painter that could not begin on the device draws nothing; exportPdf then finds no file and
    // reports it.
    if (!painter.isActive())
        return;
    const PrinterPages pages(printer);
    int number = 0;
    pages_->forEachPage(pages.setup(), [&](const PagedReport::Page& page, QTextDocument& doc) {
        // number counts from 1 for the footer, and a new sheet is started before every page but
        // the first.
        if (number++ > 0)
            printer->newPage();
        pages.draw(painter, doc, page.part, number);
    });
}

void ReportPreview::exportTo(Format format, const QString& path)
{
    switch (format) {
    case Format::Pdf: return exportPdf(path);
    case Format::Html: return exportHtml(path);
    case Format::Text: return exportText(path);
    case Format::Odt: return exportOdt(path);
    case Format::Png: return exportPng(path);
    }
}

void ReportPreview::exportPdf(const QString& path)
{
    // A printer of its own, so PDF pages take only the template's orientation, not page setup
    // changes made on printer_.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(report::pageLayout(landscape_));
    print(&printer);
    if (!QFileInfo::exists(path))
        throw err::FileError(unwritable(path));
}

void ReportPreview::exportHtml(const QString& path)
{
    if (document_)
        return writeText(path, html_.toUtf8());
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly))
        pages_->writeHtml(f);
    if (!f.commit())
        throw err::FileError(unwritable(path));
}

void ReportPreview::exportText(const QString& path)
{
    if (document_)
        return writeText(path, document_->toPlainText().toUtf8());
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly))
        pages_->forEachPage([](QTextDocument&) {}, [&](const PagedReport::Page& page, QTextDocument& doc) {
            // A document's later parts are the same document again, so only part 0 writes its
            // text, followed by a line break.
            if (page.part == 0)
                f.write(doc.toPlainText().toUtf8() + '\n');
        });
    if (!f.commit())
        throw err::FileError(unwritable(path));
}

void ReportPreview::exportOdt(const QString& path)
{
    // A word processor file is one document: made for this export alone, and let go after it.
    std::unique_ptr<QTextDocument> whole;
    if (!document_) {
        QBuffer html;
        html.open(QIODevice::WriteOnly);
        // The list's HTML is collected in memory, then laid out once as one document.
        pages_->writeHtml(html);
        whole = TFrm_DataModule_Rapor::document(QString::fromUtf8(html.data()));
    }
    QTextDocumentWriter writer(path, "odf");
    if (!writer.write(document_ ? document_.get() : whole.get()))
        throw err::FileError(unwritable(path));
}

// One picture per A4 page at 96 dpi, "rapor-1.png", "rapor-2.png"...
void ReportPreview::exportPng(const QString& path)
{
    // A4 at 96 DPI: 210 mm / 25.4 * 96 = 793.7 and 297 mm gives 1122.5, rounded to 794 x 1123.
    const QSizeF page = landscape_ ? QSizeF(1123, 794) : QSizeF(794, 1123);
    const qreal margin = 38;  // 10 mm
    const QFileInfo info(path);
    int number = 0;
    auto picture = [&](QTextDocument& doc, int part) {
        QImage image(page.toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -part * page.height());
        doc.drawContents(&painter, QRectF(0, part * page.height(), page.width(), page.height()));
        painter.end();
        // The number runs over all pictures, and the chosen name itself is never written. For
        // example, "/tmp/rapor.png" gives "/tmp/rapor-1.png", "/tmp/rapor-2.png" and so on.
        const QString file = QDir(info.path()).filePath(QStringLiteral("%1-%2.png").arg(info.completeBaseName()).arg(++number));
        if (!image.save(file, "PNG"))
            throw err::FileError(unwritable(file));
    };
    if (document_) {
        // A fresh document is laid out here, so document_'s own layout does not change to the PNG
        // page size.
        auto laidOut = TFrm_DataModule_Rapor::document(html_);
        laidOut->setDocumentMargin(margin);
        laidOut->setPageSize(page);
        // At least one picture is written, even when the layout counts no pages.
        for (int p = 0; p < std::max(1, laidOut->pageCount()); ++p)
            picture(*laidOut, p);
    } else {
        pages_->forEachPage(
            [&](QTextDocument& doc) {
                doc.setDocumentMargin(margin);
                doc.setPageSize(page);
            },
            [&](const PagedReport::Page& p, QTextDocument& doc) { picture(doc, p.part); });
    }
}
