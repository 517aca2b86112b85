#include "ExcelExport.h"

#include "Command.h"
#include "DataFolder.h"
#include "DataGrid.h"
#include "MessageService.h"
#include "ProgressLine.h"
#include "XlsWriter.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

QString xlsFileName(const QString& chosen)
{
    const QFileInfo info(chosen);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(base + QStringLiteral(".xls"));
}

namespace {

constexpr int kBlobRowsAhead = 512;  // rows whose notes are read together, ahead of their cells

}  // namespace

// Each row's cells are read once, as the writer reaches the row; only a text the workbook already
// holds is read again, to be compared. Over a server the notes (text blobs) of the next rows are
// read together in the data layer before their cells are asked for: a few statements rather than
// one engine call per note.
bool exportGrid(DataGrid& grid, const QString& path, ProgressLine& progress)
{
    DatasetModel* model = grid.model();
    Dataset& dataset = model->dataset();
    // Over a server every blob read is a few round trips, and the notes are worth reading together.
    // In-process the engine hands over one blob faster than a statement hands over one row (20,000
    // notes of a 100,000-row board: 53 ms one by one, 310 ms together), so there they are read as
    // they come.
    const bool overServer = datafolder::isServerPath(dataset.attachment().database());
    QList<int> columns;
    QStringList captions;
    std::vector<int> blobFields;
    for (int c : grid.shownColumns()) {
        const GridColumn& column = model->column(c);
        if (column.field.isEmpty())  // an icon column carries no data
            continue;
        columns << c;
        captions << column.caption;
        const int field = dataset.isOpen() && overServer ? dataset.fieldIndex(column.field) : -1;
        if (field >= 0 && dataset.fieldInfo(field).isBlob())
            blobFields.push_back(field);
    }
    // Columns that show a text of their own (a status, a mask) export that text.
    auto valueOf = [&](int source, int index) -> QVariant {
        const int c = columns[index];
        const GridColumn& column = model->column(c);
        return column.text ? QVariant(column.text(model->rawValue(source, c))) : model->rawValue(source, c);
    };
    const QList<int> rows = grid.visibleSourceRows();
    int blobsReadTo = 0;
    return xls::write(
        path, captions, int(rows.size()),
        [&](int row, std::vector<QVariant>& cells) {
            if (!progress.step(row))
                return false;
            if (row >= blobsReadTo && !blobFields.empty()) {
                blobsReadTo = int(std::min<qsizetype>(rows.size(), row + kBlobRowsAhead));
                const std::vector<int> ahead(rows.begin() + row, rows.begin() + blobsReadTo);
                for (int field : blobFields)
                    dataset.readBlobs(field, ahead);
            }
            for (int i = 0; i < columns.size(); ++i)
                cells[size_t(i)] = valueOf(rows[row], i);
            return true;
        },
        [&](int row, int index) { return valueOf(rows[row], index); });  // a text read again to be compared
}

bool exportGrid(DataGrid& grid, const QString& path)
{
    ProgressLine progress(ProgressLine::statusBarOf(&grid), QStringLiteral("Aktarılıyor: %1 kayıt…"));
    return exportGrid(grid, path, progress);
}

namespace {

// The export into the chosen file and what the user is told. The progress line holds back every
// input but "İptal": `write` makes it and it lives only while the rows are written, not under the
// dialog before nor under the message or the error display after.
void exportChosen(QWidget* owner, const QString& chosen, const std::function<bool(const QString&)>& write)
{
    ui::runCommand(owner, [&] {
        const QString path = xlsFileName(chosen);
        if (!write(path)) {
            ui::message(owner, QStringLiteral("Aktarma iptal edildi."), QStringLiteral("Bilgi"), MessageService::Icon::Information);
            return;
        }
        ui::message(owner, QStringLiteral("Excel dosyası kaydedildi: %1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                    MessageService::Icon::Information);
    });
}

QString chooseFile(QWidget* owner)
{
    return MessageService::current().saveFileName(owner, QStringLiteral("Excel'e Aktar"), QDir::homePath(),
                                                  QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
}

}  // namespace

void Excel_Aktar(QWidget* owner, DataGrid& grid)
{
    const QString chosen = chooseFile(owner);
    if (chosen.isEmpty())
        return;
    exportChosen(owner, chosen, [&](const QString& path) {
        ProgressLine progress(ProgressLine::statusBarOf(owner ? owner : &grid), QStringLiteral("Aktarılıyor: %1 kayıt…"));
        return exportGrid(grid, path, progress);
    });
}

void Excel_Aktar(QWidget* owner, DataGrid& grid, ProgressLine& progress)
{
    const QString chosen = chooseFile(owner);
    if (chosen.isEmpty())
        return;
    exportChosen(owner, chosen, [&](const QString& path) { return exportGrid(grid, path, progress); });
}
