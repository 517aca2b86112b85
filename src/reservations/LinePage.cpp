#include "LinePage.h"

#include "Command.h"
#include "DataGrid.h"
#include "MessageService.h"
#include "WindowChrome.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int kNameColumn = 0;

GridColumn hiddenId()
{
    GridColumn id{QStringLiteral("ID"), QStringLiteral("ID"), GridColumn::Kind::Number};
    id.hidden = true;
    id.filterable = false;
    return id;
}

}  // namespace

LinePage::LinePage(const LinePageConfig& config, TFrm_DataModule& dm, QWidget* parent)
    : QWidget(parent), config_(config), dm_(dm)
{
    setObjectName(config.caption);
    setAccessibleName(config.caption);

    // Both lists show their rows by the hidden ID: the catalogue's select has no order of its
    // own, and lines appear in the order they were added.
    catalogue_ = new DataGrid(this);
    catalogue_->setObjectName(QStringLiteral("katalog"));
    catalogue_->setAccessibleName(config.catalogueName);
    catalogue_->setReadOnly(true);
    QList<GridColumn> catalogueColumns = config.catalogueColumns;
    catalogueColumns << hiddenId();
    Dataset& catalogue = lines::catalogueOf(dm, config.kind);
    catalogue_->setDataset(catalogue, catalogueColumns);
    catalogue_->sortByColumn(int(catalogueColumns.size()) - 1, Qt::AscendingOrder);
    connect(&catalogue, &Dataset::rowsReset, this, &LinePage::startCatalogueAtTop);
    startCatalogueAtTop();

    lines_ = new DataGrid(this);
    lines_->setObjectName(QStringLiteral("satirlar"));
    lines_->setAccessibleName(config.caption);
    lines_->setReadOnly(false);  // an editor opens wherever the current cell goes
    // The amount the database derived from the count just typed is what the next cell shows, and
    // an editor never carries a stale amount that leaving the cell would write back.
    lines_->setRereadBeforeEditing(true);
    QList<GridColumn> lineColumns = config.lineColumns;
    lineColumns[kNameColumn].editable = false;
    lineColumns << hiddenId();
    lines_->setDataset(lines::linesOf(dm, config.kind), lineColumns);
    lines_->sortByColumn(int(lineColumns.size()) - 1, Qt::AscendingOrder);
    connect(lines_->view(GridColumn::Band::Middle)->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LinePage::keepOffNameColumn);

    add_ = ui::commandButton(QStringLiteral("&Ekle >>"), this, 90);
    remove_ = ui::commandButton(QStringLiteral("<< Çıka&rt"), this, 90);
    connect(add_, &QPushButton::clicked, this, &LinePage::Ekle);
    connect(remove_, &QPushButton::clicked, this, &LinePage::Cikart);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(add_);
    buttons->addWidget(remove_);
    buttons->addStretch();

    auto* row = new QHBoxLayout(this);
    row->addWidget(catalogue_, 3);
    row->addLayout(buttons);
    row->addWidget(lines_, 5);

    // Tab reads the page left to right: the catalogue, its two commands, the lines.
    QWidget* catalogueView = catalogue_->view(GridColumn::Band::Middle);
    QWidget* linesView = lines_->view(GridColumn::Band::Middle);
    setTabOrder(catalogueView, add_);
    setTabOrder(add_, remove_);
    setTabOrder(remove_, linesView);
    catalogueView->installEventFilter(this);
    linesView->installEventFilter(this);
}

// Enter or Insert on a catalogue row adds it; Delete on a line takes it out after asking. An
// open cell editor keeps its keys: Delete there deletes a character.
bool LinePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    if (watched == catalogue_->view(GridColumn::Band::Middle)
        && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Insert)) {
        Ekle();
        return true;
    }
    if (watched == lines_->view(GridColumn::Band::Middle) && key->key() == Qt::Key_Delete) {
        Cikart();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LinePage::Ekle()
{
    if (mayWrite_ && !mayWrite_())
        return;
    ui::runCommand(this, [this] { add(); });
}

void LinePage::Cikart()
{
    if (mayWrite_ && !mayWrite_())
        return;
    ui::runCommand(this, [this] { remove(); });
}

void LinePage::add()
{
    if (!lines::add(dm_, config_.kind))
        return;
    if (!config_.focusField.isEmpty())
        lines_->editCell(lines::linesOf(dm_, config_.kind).currentRow(), lines_->columnOf(config_.focusField));
}

void LinePage::remove()
{
    ui::removeAfterAsking(this, lines::linesOf(dm_, config_.kind), QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
}

// A catalogue read anew stands on its first row in the order of its select, which need not be
// the first one shown; the cursor goes to the top of the list as the user sees it.
void LinePage::startCatalogueAtTop()
{
    Dataset& catalogue = lines::catalogueOf(dm_, config_.kind);
    const QList<int> rows = catalogue_->visibleSourceRows();
    if (catalogue.isOpen() && !catalogue.isEditing() && !rows.isEmpty())
        ui::runCommand(this, [&] { catalogue.moveTo(rows.first()); });
}

// The name comes from the catalogue: its cell is never the current one, whether reached by a
// click, an arrow key or Enter from the last cell of the line before.
void LinePage::keepOffNameColumn(const QModelIndex& current)
{
    if (!current.isValid() || current.column() != kNameColumn)
        return;
    const QList<int> order = lines_->shownColumns();
    const int at = int(order.indexOf(kNameColumn));
    const int next = at + 1 < order.size() ? order[at + 1] : at > 0 ? order[at - 1] : -1;
    if (next < 0)
        return;
    lines_->setCurrentCell(lines_->proxy()->mapToSource(current).row(), next);
}
