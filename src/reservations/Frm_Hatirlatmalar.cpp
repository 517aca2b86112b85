/*
 * Reminders dialog. For each group from reminders::allGroups it keeps, in groups_ indexed by the
 * group's value, a Dataset read on Transaction1, a bold heading and a read-only grid. Sorgula runs
 * each group's query again for today and the configured number of days, then refreshes the
 * headings and grid heights. A row is opened by activating it in a grid or by pressing Enter
 * through eventFilter: Tbl_Rezervasyon is positioned on that row's REZ_ID, the caller's editor
 * opens, and every group is queried again. Printing turns what the grids show into HTML for the
 * report preview, and the Excel export writes every shown row of every group to one sheet.
 */
#include "Frm_Hatirlatmalar.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "Formats.h"
#include "Frm_DataModule_Rapor.h"
#include "HeadingStrip.h"
#include "Icons.h"
#include "MessageService.h"
#include "ReportPreview.h"
#include "XlsWriter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

using reminders::Grup;

namespace {

using Kind = GridColumn::Kind;

// Builds a grid column from a Latin-1 field name and a UTF-8 caption, with its kind and its width
// in pixels.
GridColumn column(const char* field, const char* caption, Kind kind, int width)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption)};
    c.kind = kind;
    c.width = width;
    return c;
}

// Each group shows the columns its question needs, over the same fields.
QList<GridColumn> columnsOf(Grup grup)
{
    // The four shared columns are built once and reused. TARIH and TUTAR get a different caption
    // in each group: TUTAR reads "Bakiye" for events but "Taksit Tutarı" for instalments.
    const GridColumn customer = column("AD_UNVAN", "Ad/Ünvan", Kind::Text, 240);
    const GridColumn phone = column("TELEFON", "Telefon", Kind::Text, 130);
    const GridColumn hall = column("SALON", "Salon", Kind::Text, 150);
    const GridColumn time = column("SAAT", "Saat", Kind::Time, 60);
    switch (grup) {
    case Grup::Etkinlik:
        return {column("TARIH", "Tarih", Kind::Date, 90), time, hall, customer, phone,
                column("KISI", "Kişi Sayısı", Kind::Count, 80), column("TUTAR", "Bakiye", Kind::Amount, 110)};
    case Grup::GecikenTaksit:
        return {column("TARIH", "Vade Tarihi", Kind::Date, 90), column("GUN", "Geciken Gün", Kind::Count, 90), customer,
                phone, column("REZERVASYON_TARIHI", "Rezervasyon Tarihi", Kind::Date, 120),
                column("TUTAR", "Taksit Tutarı", Kind::Amount, 110)};
    case Grup::YaklasanTaksit:
        return {column("TARIH", "Vade Tarihi", Kind::Date, 90), column("GUN", "Kalan Gün", Kind::Count, 90), customer,
                phone, column("REZERVASYON_TARIHI", "Rezervasyon Tarihi", Kind::Date, 120),
                column("TUTAR", "Taksit Tutarı", Kind::Amount, 110)};
    case Grup::Opsiyon:
        return {column("TARIH", "Opsiyon Tarihi", Kind::Date, 100), column("REZERVASYON_TARIHI", "Rezervasyon Tarihi", Kind::Date, 120),
                time, hall, customer, phone, column("TUTAR", "Toplam Tutar", Kind::Amount, 110)};
    // Bakiye breaks out to the list after the switch. Any value the switch does not name gets that
    // same list.
    case Grup::Bakiye:
        break;
    }
    return {column("TARIH", "Rezervasyon Tarihi", Kind::Date, 120), time, hall, customer, phone,
            column("TUTAR", "Bakiye", Kind::Amount, 110)};
}

QPushButton* button(const QString& text, ui::Icon icon, QWidget* parent)
{
    auto* b = new QPushButton(ui::icon(icon), text, parent);
    // The accessible name drops the '&' mnemonic markers, so "E&xcel'e Aktar" is read out as
    // "Excel'e Aktar".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // Not auto-default, so giving one of these buttons the focus does not make it the button that
    // Enter presses.
    b->setAutoDefault(false);
    return b;
}

// A cell as the grid shows it, for the printed list.
QString shown(const DataGrid& grid, int row, int column)
{
    // The grid's display text is trimmed and HTML-escaped, and every '{' becomes its character
    // reference. This way no literal '{' from the data reaches the report's template text.
    return grid.model()->displayText(row, column).trimmed().toHtmlEscaped().replace(QLatin1Char('{'), QStringLiteral("&#123;"));
}

}  // namespace

void TFrm_Hatirlatmalar::Ac(TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, const OpenEditor& openEditor, QWidget* parent)
{
    // The dialog lives on the stack and exec blocks until it closes, so the destructor has closed
    // every dataset by the time Ac returns.
    TFrm_Hatirlatmalar w(dm, rapor, openEditor, parent);
    w.exec();
}

TFrm_Hatirlatmalar::TFrm_Hatirlatmalar(TFrm_DataModule& dm, TFrm_DataModule_Rapor& rapor, OpenEditor openEditor,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dm_(dm), rapor_(rapor),
      openEditor_(std::move(openEditor))
{
    setObjectName(QStringLiteral("Frm_Hatirlatmalar"));
    setWindowTitle(QStringLiteral("Hatırlatmalar"));
    setAccessibleName(windowTitle());

    auto* root = new QVBoxLayout(this);
    root->addWidget(new HeadingStrip(windowTitle(), this));
    auto* list = new QWidget(this);
    auto* groups = new QVBoxLayout(list);
    groups->setContentsMargins(0, 0, 0, 0);
    for (Grup grup : reminders::allGroups()) {
        Group& g = groups_[size_t(grup)];
        // Read on the second transaction, as the other lists are: it never holds the editor's work.
        g.rows = std::make_unique<Dataset>(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Hatirlatma_%1").arg(int(grup)));
        g.heading = new QLabel(list);
        g.heading->setObjectName(QStringLiteral("grup%1").arg(int(grup)));
        g.heading->setStyleSheet(QStringLiteral("font-weight: bold; color: #1f4e79; padding-top: 6px;"));
        g.grid = new DataGrid(list);
        g.grid->setObjectName(QStringLiteral("liste%1").arg(int(grup)));
        g.grid->setDataset(*g.rows, columnsOf(grup));
        g.grid->setReadOnly(true);
        g.grid->setAccessibleName(reminders::caption(grup));
        // Activating a row opens that group's reservation through ui::runCommand, the same path
        // eventFilter takes for the Enter key.
        connect(g.grid, &DataGrid::rowActivated, this, [this, grup] { ui::runCommand(this, [this, grup] { RezervasyonAc(grup); }); });
        // The filter goes on all three band views, because a key press goes to the view that has
        // the focus, not to the DataGrid itself.
        for (auto band : {GridColumn::Band::Left, GridColumn::Band::Middle, GridColumn::Band::Right})
            g.grid->view(band)->installEventFilter(this);
        groups->addWidget(g.heading);
        groups->addWidget(g.grid);
    }
    groups->addStretch();
    auto* scroll = new QScrollArea(this);
    // The list is sized to the scroll area's viewport and scrolls once the grids' fixed heights
    // add up to more than the viewport can show.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    root->addWidget(scroll, 1);

    auto* commands = new QHBoxLayout;
    QPushButton* print = button(QStringLiteral("&Yazdır"), ui::Icon::Yazdir, this);
    QPushButton* excel = button(QStringLiteral("E&xcel'e Aktar"), ui::Icon::Excel, this);
    QPushButton* close = button(QStringLiteral("&Kapat"), ui::Icon::Cikis, this);
    ui::onCommand(print, &QPushButton::clicked, this, [this] { Yazdir(); });
    ui::onCommand(excel, &QPushButton::clicked, this, [this] { ExcelAktar(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    commands->addWidget(print);
    commands->addWidget(excel);
    commands->addStretch();
    commands->addWidget(close);
    root->addLayout(commands);

    setFixedSize(1000, 700);
    // The offset moves this dialog's centre onto the centre of the parent's window.
    if (parent)
        move(parent->window()->geometry().center() - rect().center());
    // The first query runs during construction, so the headings and grids already hold today's
    // figures when exec shows the dialog.
    ui::runCommand(this, [this] { Sorgula(); });
}

TFrm_Hatirlatmalar::~TFrm_Hatirlatmalar()
{
    // Each group's dataset is closed before the unique_ptrs in groups_ release it.
    for (Group& g : groups_)
        g.rows->close();
}

QString TFrm_Hatirlatmalar::headingText(Grup grup) const
{
    const reminders::Figures f = reminders::figures(rows(grup));
    // Count and sum come from reminders::figures over the group's whole dataset, and the formatted
    // amount is trimmed of padding. With 3 records the heading reads "caption  (3 kayıt, toplam
    // <amount>)".
    return QStringLiteral("%1  (%2 kayıt, toplam %3)").arg(reminders::caption(grup)).arg(f.count).arg(fmt::amount(f.sum).trimmed());
}

void TFrm_Hatirlatmalar::Sorgula()
{
    // One period serves every group: today's date plus the reminder day count read through the
    // data module, so all groups are asked about the same span.
    const reminders::Period period{QDate::currentDate(), reminders::reminderDays(dm_)};
    for (Grup grup : reminders::allGroups()) {
        Group& g = groups_[size_t(grup)];
        reminders::Sorgula(*g.rows, grup, period);
        g.heading->setText(headingText(grup));
        g.heading->setAccessibleName(g.heading->text());
        // A group without rows is its heading alone; the others show every row they have.
        const int rowsShown = std::min(g.rows->recordCount(), 8);
        g.grid->setVisible(rowsShown > 0);
        g.grid->setFixedHeight(rowsShown > 0 ? 34 + 24 * rowsShown : 0);
    }
}

// The reservation opens with the caller's rights (read-only for someone who may not change it);
// afterwards the groups are read again, as the editor may have changed what they show.
void TFrm_Hatirlatmalar::RezervasyonAc(Grup grup)
{
    Group& g = groups_[size_t(grup)];
    // Works on the rows the grid shows. A closed dataset, or a grid showing no rows, opens
    // nothing.
    const QList<int> shownRows = g.grid->visibleSourceRows();
    if (!g.rows->isOpen() || shownRows.isEmpty())
        return;
    const int row = g.grid->currentSourceRow();
    // Takes the grid's current source row, or the first shown row if there is none. With no
    // current row and shown rows [4, 7], it moves to row 4.
    g.rows->moveTo(row >= 0 ? row : shownRows.first());
    // If Tbl_Rezervasyon cannot be positioned on REZ_ID, the dialog only warns: the editor does
    // not open and the groups are not queried again.
    if (!dm_.positionRezervasyon(g.rows->field(QStringLiteral("REZ_ID")))) {
        ui::message(this, QStringLiteral("Rezervasyon bulunamadı. Başka bir kullanıcı tarafından silinmiş olabilir."),
                    QStringLiteral("Uyarı"), MessageService::Icon::Warning);
        return;
    }
    // openEditor_ may be empty. Even then the groups are read again.
    if (openEditor_)
        openEditor_(this);
    Sorgula();
}

bool TFrm_Hatirlatmalar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only a bare Return or Enter counts, with the keypad modifier allowed. Ctrl+Enter or
        // Shift+Enter goes on to the default handling.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & ~Qt::KeypadModifier)) {
            for (Grup grup : reminders::allGroups()) {
                DataGrid* grid = groups_[size_t(grup)].grid;
                // The watched object is one of a grid's band views, so the group is found by the
                // grid that contains it. The key is consumed only in that case.
                if (grid->isAncestorOf(static_cast<QWidget*>(watched))) {
                    ui::runCommand(this, [this, grup] { RezervasyonAc(grup); });
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TFrm_Hatirlatmalar::printHtml() const
{
    // The inline style sheet sets the fonts and the heading colours, and right-aligns the "sayi"
    // class in headers and cells.
    QString html = QStringLiteral("<html><head><style>body { font-family: \"Liberation Sans\"; font-size: 9pt; }"
                                  " h1 { font-size: 15pt; color: #1f4e79; } h2 { font-size: 11pt; color: #1f4e79; }"
                                  " th { background-color: #dde6f0; } td.sayi, th.sayi { text-align: right; }</style></head><body>");
    html += QStringLiteral("<h1>%1</h1><p>%2</p>").arg(windowTitle().toHtmlEscaped(), fmt::date(QDate::currentDate()));
    for (Grup grup : reminders::allGroups()) {
        const Group& g = groups_[size_t(grup)];
        html += QStringLiteral("<h2>%1</h2>").arg(headingText(grup).toHtmlEscaped());
        // An empty group prints its heading alone, just as the dialog hides its grid.
        if (g.rows->isEmpty())
            continue;
        const DatasetModel* model = g.grid->model();
        // Amount and Count columns are marked with class "sayi" in both the header row and the
        // cells.
        const auto numeric = [&](int c) {
            const Kind k = model->column(c).kind;
            return k == Kind::Amount || k == Kind::Count;
        };
        html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><tr>");
        for (int c = 0; c < model->columnCount(); ++c)
            html += QStringLiteral("<th%1>%2</th>").arg(numeric(c) ? QStringLiteral(" class=\"sayi\"") : QString(),
                                                         model->column(c).caption.toHtmlEscaped());
        html += QStringLiteral("</tr>");
        // The rows are the grid's shown source rows, in the order the grid gives them, so the
        // printed table has the same rows as the dialog.
        for (int r : g.grid->visibleSourceRows()) {
            html += QStringLiteral("<tr>");
            for (int c = 0; c < model->columnCount(); ++c)
                html += QStringLiteral("<td%1>%2</td>").arg(numeric(c) ? QStringLiteral(" class=\"sayi\"") : QString(), shown(*g.grid, r, c));
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    return html + QStringLiteral("</body></html>");
}

void TFrm_Hatirlatmalar::Yazdir()
{
    Report& report = rapor_.frxReport();
    // The shared report is cleared before and after, so it holds this HTML only while the preview
    // is open.
    report.clear();
    report.setTemplateText(printHtml());
    ReportPreview preview(rapor_, this);
    preview.exec();
    report.clear();
}

// One sheet: each row under its group's name, the columns every group shares.
void TFrm_Hatirlatmalar::exportTo(const QString& path) const
{
    // fields[i] is the dataset field for captions[i + 1], because column 0 holds the group's name.
    // For example, column 3 ("Gün") reads fields[2], which is GUN.
    const QStringList fields{QStringLiteral("TARIH"), QStringLiteral("SAAT"), QStringLiteral("GUN"),
                             QStringLiteral("REZERVASYON_TARIHI"), QStringLiteral("SALON"), QStringLiteral("AD_UNVAN"),
                             QStringLiteral("TELEFON"), QStringLiteral("KISI"), QStringLiteral("TUTAR")};
    const QStringList captions{QStringLiteral("Grup"), QStringLiteral("Tarih"), QStringLiteral("Saat"), QStringLiteral("Gün"),
                               QStringLiteral("Rezervasyon Tarihi"), QStringLiteral("Salon"), QStringLiteral("Ad/Ünvan"),
                               QStringLiteral("Telefon"), QStringLiteral("Kişi Sayısı"), QStringLiteral("Tutar")};
    // lines puts all groups, in group order, into one list of (group, source row) pairs, so line n
    // of the sheet is one group's row. xls::write adds the caption row itself.
    QList<std::pair<Grup, int>> lines;
    for (Grup grup : reminders::allGroups())
        for (int r : groups_[size_t(grup)].grid->visibleSourceRows())
            lines.append({grup, r});
    xls::write(path, captions, int(lines.size()), [&](int line, int column) -> QVariant {
        const auto [grup, row] = lines[line];
        if (column == 0)
            return reminders::caption(grup);
        Dataset& ds = rows(grup);
        // The value comes raw from the dataset rather than as the grid displays it, so xls::write
        // can store dates as dates and numbers as numbers. Reading stored data also gives the same
        // text each time a cell is asked for again.
        return ds.value(row, ds.fieldIndex(fields[column - 1]));
    });
}

void TFrm_Hatirlatmalar::ExcelAktar()
{
    const QString chosen = MessageService::current().saveFileName(this, QStringLiteral("Excel'e Aktar"), QDir::homePath(),
                                                                   QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    if (chosen.isEmpty())
        return;
    // The chosen name goes through xlsFileName first, and the resulting path is the one written
    // and reported.
    const QString path = xlsFileName(chosen);
    // xls::write throws err::FileError when the file cannot be written. Nothing here catches it,
    // so the confirmation below appears only after a complete write.
    exportTo(path);
    ui::message(this, QStringLiteral("Excel dosyası kaydedildi: %1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                MessageService::Icon::Information);
}
