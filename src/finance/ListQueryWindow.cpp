#include "ListQueryWindow.h"

#include "DataGrid.h"
#include "DataModules.h"
#include "ExcelExport.h"
#include "MessageService.h"

#include <QPushButton>
#include <QVBoxLayout>

ListQueryWindow::ListQueryWindow(TFrm_DataModule& dm, const Layout& layout, OpenEditor openEditor, QWidget* parent)
    : QueryWindow(dm, layout.objectName, layout.title, layout.fields, parent), openEditor_(std::move(openEditor))
{
    grid_ = new DataGrid(this);
    grid_->setDataset(Tbl_Rapor, layout.columns);
    grid_->setReadOnly(true);
    grid_->setFilterRowVisible(true);
    body()->addWidget(grid_);
    review_ = addCommand(QString::fromUtf8(layout.reviewCaption), [this] { RezervasyonIncele(); });
    export_ = addCommand(QString::fromUtf8(layout.exportCaption), [this] { ExcelAktar(); });
    place(980, 560);
}

// The focused row of the grid, whatever the user's sorting or filter; a filter that lets no row
// through leaves nothing to open. The list is not run again afterwards.
void ListQueryWindow::RezervasyonIncele()
{
    const QList<int> shown = grid_->visibleSourceRows();
    if (!Tbl_Rapor.isOpen() || Tbl_Rapor.isEmpty() || shown.isEmpty())
        return;
    const int row = grid_->currentSourceRow();
    Tbl_Rapor.moveTo(row >= 0 ? row : shown.first());
    // Another workstation may have deleted it since the list was run.
    if (!dm_.positionRezervasyon(reservationKey().toInt())) {
        ui::message(this, QStringLiteral("Rezervasyon bulunamadı. Başka bir kullanıcı tarafından silinmiş olabilir."),
                    QStringLiteral("Uyarı"), MessageService::Icon::Warning);
        return;
    }
    if (openEditor_)
        openEditor_(this);
}

void ListQueryWindow::ExcelAktar() { Excel_Aktar(this, *grid_); }

void ListQueryWindow::release()
{
    grid_->clearFilters();
    QueryWindow::release();
}
