#include "ExcelExport.h"

#include "Command.h"
#include "DataGrid.h"
#include "MessageService.h"
#include "XlsWriter.h"

#include <QDir>
#include <QFileInfo>

QString xlsFileName(const QString& chosen)
{
    const QFileInfo info(chosen);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return QDir(info.path()).filePath(base + QStringLiteral(".xls"));
}

void exportGrid(DataGrid& grid, const QString& path)
{
    DatasetModel* model = grid.model();
    QList<int> columns;
    QStringList captions;
    for (int c : grid.shownColumns()) {
        const GridColumn& column = model->column(c);
        if (column.field.isEmpty())  // an icon column carries no data
            continue;
        columns << c;
        captions << column.caption;
    }
    const QList<int> rows = grid.visibleSourceRows();
    xls::write(path, captions, int(rows.size()), [&](int row, int index) -> QVariant {
        const int source = rows[row];
        const int c = columns[index];
        const GridColumn& column = model->column(c);
        // Columns that show a text of their own (a status, a mask) export that text.
        if (column.text || column.kind == GridColumn::Kind::Memo || column.kind == GridColumn::Kind::Text)
            return column.text ? QVariant(model->displayText(source, c)) : model->rawValue(source, c);
        return model->rawValue(source, c);
    });
}

void Excel_Aktar(QWidget* owner, DataGrid& grid)
{
    const QString chosen = MessageService::current().saveFileName(owner, QStringLiteral("Excel'e Aktar"), QDir::homePath(),
                                                                   QStringLiteral("Microsoft Excel Belgesi (*.xls)"));
    if (chosen.isEmpty())
        return;
    ui::runCommand(owner, [&] {
        const QString path = xlsFileName(chosen);
        exportGrid(grid, path);
        ui::message(owner, QStringLiteral("Excel dosyası kaydedildi: %1").arg(QDir::toNativeSeparators(path)), QStringLiteral("Bilgi"),
                    MessageService::Icon::Information);
    });
}
