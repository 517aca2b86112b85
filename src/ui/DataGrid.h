// The program's data grid: a Dataset shown in fixed left and right bands around a scrolling
// middle, with a filter row, footer summaries, sorting, a column menu and a stored layout.
#pragma once

#include "Command.h"
#include "DatasetModel.h"

#include <QAbstractProxyModel>
#include <QColor>
#include <QHash>
#include <QJsonObject>
#include <QStyleOptionViewItem>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class GridRows;
class QLineEdit;
class QTableView;
class QHBoxLayout;

namespace grid {
class GridDelegate;
class GridView;
class FooterBar;
}  // namespace grid

class DataGrid : public QWidget, public ui::TypedText {
    Q_OBJECT
public:
    static QString defaultFilterHint() { return QStringLiteral("Kayıt Arama İçin Burayı Tıklayınız."); }

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setDataset(Dataset& dataset, QList<GridColumn> columns);
    DatasetModel* model() const { return model_; }
    QAbstractProxyModel* proxy() const;
    int columnOf(const QString& field) const { return model_ ? model_->columnOf(field) : -1; }

    void setReadOnly(bool on);
    bool isReadOnly() const { return readOnly_; }
    // For rows the database completes (derived amounts, defaults): an in-place editor opens only
    // while the grid holds the focus and no row is being appended, and the row is stored and read
    // back before it opens, so the user edits what the database holds.
    void setRereadBeforeEditing(bool on) { rereadBeforeEditing_ = on; }
    bool rereadsBeforeEditing() const { return rereadBeforeEditing_; }
    // Each changed cell is stored at once, so what the database derives from it follows while
    // the user is still on the row.
    void setStoreEachCell(bool on) { storeEachCell_ = on; }
    bool storesEachCell() const { return storeEachCell_; }
    // Asked before a row changed in a cell is stored that way: false gives the change up, and
    // the row shows what it held again.
    void setStoreCheck(std::function<bool()> check) { storeCheck_ = std::move(check); }
    const std::function<bool()>& storeCheck() const { return storeCheck_; }
    // Several rows at once (Shift and Ctrl, with the mouse or the arrows), for a command that
    // works on every row selected.
    void setManyRowsSelectable(bool on);
    // The dataset rows selected, in the dataset's order; the current row when none is.
    QList<int> selectedSourceRows() const;

    void setFilterRowVisible(bool visible, const QString& hint = defaultFilterHint());
    bool isFilterRowVisible() const { return filterRow_; }
    const QString& filterHint() const { return filterHint_; }
    void setFilterText(int column, const QString& text);
    QLineEdit* filterEditor(int column) const;  // the filter row's cell of a column
    QString filterText(int column) const;
    void clearFilters();
    // Makes the filter row narrow the dataset's own navigation too (for printing the list).
    void setFilterAppliesToDataset(bool on);
    // Dataset rows that pass the filter, in the order shown.
    QList<int> visibleSourceRows() const;

    // Background of odd and even rows (the first row is odd); an invalid colour leaves the style's.
    void setRowColors(const QColor& odd, const QColor& even);
    QColor rowColor(int shownRow) const;
    // Lets the owner change how a whole row is painted (font, colours) from its dataset row.
    void setRowPainter(std::function<void(QStyleOptionViewItem&, int sourceRow)> painter);
    void paintRowOption(QStyleOptionViewItem& option, int shownRow, int sourceRow) const;

    QString footerText(int column) const;
    void sortByColumn(int column, Qt::SortOrder order);
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;

    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    GridColumn::Band columnBand(int column) const { return bands_.at(size_t(column)); }
    void setColumnBand(int column, GridColumn::Band band);
    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);
    // Columns in the order shown: left band, middle band, right band.
    QList<int> shownColumns() const;

    // Column order, band, width, visibility and sorting; never the filter. The window may keep
    // entries of its own beside them (`extra`): the file has one writer, so nothing written is
    // read back and rewritten.
    bool saveLayout(const QString& path, const QJsonObject& extra = {}) const;
    bool restoreLayout(const QString& path);
    // The layout file as a whole, or nothing when it is missing or unreadable.
    static std::optional<QJsonObject> readLayout(const QString& path);

    QTableView* view(GridColumn::Band band) const;
    QTableView* viewOf(int column) const;
    int currentSourceRow() const;
    int currentColumn() const;
    void setCurrentCell(int sourceRow, int column);
    // Enter: the next shown cell of the row, then the first cell of the next row.
    void moveToNextCell();
    // Puts the focus and the cursor on a cell, its editor open.
    void editCell(int sourceRow, int column);
    // A memo cell of a read-only grid opens its whole text in a pop-up viewer on a click.
    QWidget* showMemo(int sourceRow, int column);

    // The open cell's text reaches the dataset; the editor stays open.
    void handOverTyped(QWidget* focus) override;

signals:
    void rowActivated(int sourceRow);  // double-click on a row
    void filterChanged();

private:
    friend class grid::GridView;
    friend class grid::GridDelegate;
    void applyColumns();
    void syncFromDataset();
    void onViewCurrentChanged(const QModelIndex& current);
    void updateFooters();
    void showColumnMenu(QTableView* view, const QPoint& pos);
    void openEditor(QTableView* view, const QModelIndex& index);

    DatasetModel* model_ = nullptr;
    GridRows* proxy_ = nullptr;
    std::array<grid::GridView*, 3> views_{};
    std::array<grid::FooterBar*, 3> footers_{};
    std::array<QWidget*, 3> bandBoxes_{};
    std::vector<GridColumn::Band> bands_;
    std::vector<bool> visible_;
    bool readOnly_ = false;
    bool rereadBeforeEditing_ = false;
    bool storeEachCell_ = false;
    bool filterRow_ = false;
    bool filterDataset_ = false;
    QString filterHint_ = defaultFilterHint();
    QColor oddColor_, evenColor_;
    std::function<void(QStyleOptionViewItem&, int)> rowPainter_;
    std::function<bool()> storeCheck_;
    bool syncing_ = false;
    bool storingCell_ = false;  // an editor's text is on its way to the dataset
};
