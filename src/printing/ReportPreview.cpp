#include "ReportPreview.h"

#include "Command.h"
#include "Frm_DataModule_Rapor.h"
#include "Icons.h"
#include "MessageService.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSaveFile>
#include <QStyle>
#include "Firebird.h"
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

void writeText(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw err::FileError(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

ReportPreview::ReportPreview(TFrm_DataModule_Rapor& module, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_Onizleme"));
    setWindowTitle(QStringLiteral("Önizleme"));
    setAccessibleName(windowTitle());
    html_ = module.renderHtml();
    document_ = TFrm_DataModule_Rapor::document(html_);
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    landscape_ = module.frxReport().landscape();
    printer_->setPageLayout(report::pageLayout(landscape_));
    view_ = new QPrintPreviewWidget(printer_.get(), this);
    connect(view_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) { document_->print(printer); });

    auto* bar = new QToolBar(this);
    bar->setIconSize(QSize(ui::iconSize::Toolbar, ui::iconSize::Toolbar));
    auto add = [&](const QString& text, ui::Icon icon, auto slot) {
        QAction* a = bar->addAction(ui::icon(icon), text);
        a->setToolTip(text);
        ui::onCommand(a, &QAction::triggered, this, slot);
        return a;
    };
    add(QStringLiteral("İlk Sayfa"), ui::Icon::IlkSayfa, [this] { view_->setCurrentPage(1); });
    add(QStringLiteral("Önceki Sayfa"), ui::Icon::OncekiSayfa, [this] { view_->setCurrentPage(view_->currentPage() - 1); });
    add(QStringLiteral("Sonraki Sayfa"), ui::Icon::SonrakiSayfa, [this] { view_->setCurrentPage(view_->currentPage() + 1); });
    add(QStringLiteral("Son Sayfa"), ui::Icon::SonSayfa, [this] { view_->setCurrentPage(view_->pageCount()); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Yakınlaştır"), view_, [this] { view_->zoomIn(); });
    bar->addAction(QStringLiteral("Uzaklaştır"), view_, [this] { view_->zoomOut(); });
    bar->addAction(QStringLiteral("%100"), view_, [this] { view_->setZoomFactor(1.0); });
    bar->addAction(QStringLiteral("Sayfaya Sığdır"), view_, &QPrintPreviewWidget::fitInView);
    bar->addSeparator();
    add(QStringLiteral("Sayfa Yapısı"), ui::Icon::SayfaYapisi, [this] {
        QPageSetupDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            view_->updatePreview();
    });
    add(QStringLiteral("Yazdır"), ui::Icon::Yazdir, [this] {
        QPrintDialog dialog(printer_.get(), this);
        if (dialog.exec() == QDialog::Accepted)
            document_->print(printer_.get());
    });
    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setAccessibleName(exportButton->text());
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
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
    layout->addWidget(view_, 1);
    view_->setZoomMode(QPrintPreviewWidget::CustomZoom);
    view_->setZoomFactor(1.0);
    resize(980, 760);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const { return view_->pageCount(); }

void ReportPreview::askAndExport(Format format)
{
    static const char* filters[] = {"PDF (*.pdf)", "HTML (*.html)", "OpenDocument (*.odt)", "Metin (*.txt)", "PNG (*.png)"};
    const QString path = MessageService::current().saveFileName(this, QStringLiteral("Dışa Aktar"), QDir::homePath(),
                                                                 QString::fromUtf8(filters[int(format)]));
    if (!path.isEmpty())
        ui::runCommand(this, [&] { exportTo(format, path); });
}

void ReportPreview::exportTo(Format format, const QString& path)
{
    switch (format) {
    case Format::Pdf:
        report::printDocument(*document_, path, landscape_);
        if (!QFileInfo::exists(path))
            throw err::FileError(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
        return;
    case Format::Html:
        return writeText(path, html_.toUtf8());
    case Format::Text:
        return writeText(path, document_->toPlainText().toUtf8());
    case Format::Odt: {
        QTextDocumentWriter writer(path, "odf");
        if (!writer.write(document_.get()))
            throw err::FileError(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(path)));
        return;
    }
    case Format::Png: {
        // One picture per A4 page at 96 dpi, "rapor-1.png", "rapor-2.png"...
        const QSizeF page = landscape_ ? QSizeF(1123, 794) : QSizeF(794, 1123);
        const qreal margin = 38;  // 10 mm
        auto laidOut = TFrm_DataModule_Rapor::document(html_);
        QTextDocument& doc = *laidOut;
        doc.setDocumentMargin(margin);
        doc.setPageSize(page);
        const QFileInfo info(path);
        for (int p = 0; p < std::max(1, doc.pageCount()); ++p) {
            QImage image(page.toSize(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(0, -p * page.height());
            doc.drawContents(&painter, QRectF(0, p * page.height(), page.width(), page.height()));
            painter.end();
            const QString file = QDir(info.path()).filePath(QStringLiteral("%1-%2.png").arg(info.completeBaseName()).arg(p + 1));
            if (!image.save(file, "PNG"))
                throw err::FileError(QStringLiteral("Dosya yazılamadı: %1").arg(QDir::toNativeSeparators(file)));
        }
        return;
    }
    }
}
