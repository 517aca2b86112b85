/*
 * Lays out the profit and loss window: two read-only, unfilterable grids side by side, with a net
 * label under them. Income is read into Tbl_Rapor and expenses into a second dataset on
 * Transaction1. Each query fills both datasets through summaries::Kar_Zarar for the chosen period,
 * then takes their net and shows it in red when it is below zero. release closes the second
 * dataset before the base window releases its own.
 */
#include "Frm_Gelir_Gider.h"

#include "DataGrid.h"
#include "DataModules.h"
#include "Formats.h"
#include "Summaries.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Kind = GridColumn::Kind;
using querycolumns::column;
using querycolumns::summed;

// Neither list offers filtering by its columns.
GridColumn plain(GridColumn c)
{
    c.filterable = false;
    return c;
}

// Every footer, the counts' too, shows two decimals.
QList<GridColumn> incomeColumns()
{
    return {plain(column("BANKET", "Rezervasyon Türü")), plain(summed(column("MIKTAR", "Miktar", Kind::Count))),
            plain(summed(column("TOPLAM", "Toplam Tutar", Kind::Amount))),
            plain(summed(column("TAHSILAT", "Tahsilat Tutar", Kind::Amount))),
            plain(summed(column("BAKIYE", "Bakiye Tutar", Kind::Amount)))};
}

QList<GridColumn> expenseColumns()
{
    // TMIKTAR is a Number, not a Count like ADET, so it gets its own two-decimal format.
    GridColumn quantity = summed(column("TMIKTAR", "Miktar", Kind::Number));
    quantity.numberFormat = QStringLiteral(",0.00");  // a quantity may be a fraction
    return {plain(column("GIDER_TURU", "Gider Türü")), plain(summed(column("ADET", "Adet", Kind::Count))), plain(quantity),
            plain(summed(column("TTUTAR", "Toplam Tutar", Kind::Amount)))};
}

// A plain list: its columns share its width, and only rows are ruled.
DataGrid* plainList(Dataset& results, const QList<GridColumn>& columns, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(results.name());
    grid->setDataset(results, columns);
    grid->setReadOnly(true);
    // Stretch shares the middle view's width among its columns. Grid lines are turned off, and
    // each cell draws only a light bottom border, which rules the rows.
    QTableView* view = grid->view(GridColumn::Band::Middle);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setShowGrid(false);
    view->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #d4d4d4; }"));
    return grid;
}

}  // namespace

void TFrm_Gelir_Gider::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Gelir_Gider w(dm, parent);
    w.exec();
}

TFrm_Gelir_Gider::TFrm_Gelir_Gider(TFrm_DataModule& dm, QWidget* parent)
    : QueryWindow(dm, "Frm_Gelir_Gider", "Kar/Zarar Raporu", {"Başlangıç Tarih :", "Bitiş Tarih :"}, parent),
      Tbl_Rapor1(dm.Database, dm.Transaction1, QStringLiteral("Tbl_Rapor1"))
{
    income_ = plainList(Tbl_Rapor, incomeColumns(), this);
    expenses_ = plainList(Tbl_Rapor1, expenseColumns(), this);
    auto* lists = new QHBoxLayout;
    // The stretch factors are 5 and 4: of 900 spare pixels, income takes 500 and expenses 400.
    lists->addWidget(income_, 5);
    lists->addWidget(expenses_, 4);
    body()->addLayout(lists);
    net_ = new QLabel(this);
    net_->setObjectName(QStringLiteral("net"));
    body()->addWidget(net_, 0, Qt::AlignRight);
    setScope(summaries::scopeOf(summaries::Rapor::Gelir));
    place(1100, 580);
}

void TFrm_Gelir_Gider::query()
{
    summaries::Kar_Zarar(Tbl_Rapor, Tbl_Rapor1, chosenPeriod());
    // Example: income of 10.000,00 and expenses of 12.500,00 give a net of −2.500,00, which is
    // shown in bold red.
    const double net = summaries::net(Tbl_Rapor, Tbl_Rapor1);
    net_->setText(QStringLiteral("Net: %1").arg(fmt::number(net, QStringLiteral(",0.00"))));
    net_->setAccessibleName(net_->text());
    net_->setStyleSheet(net < 0 ? QStringLiteral("font-weight: bold; color: #c00000;") : QStringLiteral("font-weight: bold;"));
}

void TFrm_Gelir_Gider::release()
{
    // Tbl_Rapor1 belongs to this window and is closed before the base release, which handles
    // Tbl_Rapor.
    Tbl_Rapor1.close();
    QueryWindow::release();
}
