// The rows a data grid shows: its dataset's rows narrowed by the filter row, in the order of the
// sorted column, with the footer totals of what is shown.
#pragma once

#include "DatasetModel.h"

#include <QAbstractProxyModel>
#include <QHash>
#include <vector>

// Every change costs one pass over the rows at most: a filter keystroke tests each row once and
// sums the footers once at the end; a sort reads its column once into keys and sorts those,
// stably; one changed, added or removed row moves the totals by that row alone. The order is kept
// for every row, shown or not, so a filter change never sorts again.
class GridRows : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit GridRows(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;  // a DatasetModel
    DatasetModel* rows() const { return static_cast<DatasetModel*>(sourceModel()); }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex&) const override { return {}; }
    QModelIndex sibling(int row, int column, const QModelIndex&) const override { return index(row, column); }
    bool hasChildren(const QModelIndex& parent = {}) const override { return !parent.isValid() && !shown_.empty(); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The shown text of a cell contains `text`, letter case and Turkish dotted/dotless i ignored;
    // an empty text drops the column's condition.
    void setFilter(int column, const QString& text);
    QString filter(int column) const { return texts_.value(column); }
    bool isFiltering() const { return !keys_.isEmpty(); }
    bool accepts(int sourceRow) const { return sourceRow >= 0 && sourceRow < int(place_.size()) && place_[size_t(sourceRow)] >= 0; }

    // Sorts by the column's stored values, texts in Turkish collation, empty values first when
    // ascending; rows with equal values keep the order they had. Column -1: the dataset's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    int shownCount() const { return int(shown_.size()); }
    const std::vector<int>& shownRows() const { return shown_; }
    // The shown row nearest to where `sourceRow` stands in the order (itself when shown); -1 when
    // nothing is shown.
    int nearestShown(int sourceRow) const;
    // The sum of a footer column over the shown rows (0 for a column without a sum footer).
    double sum(int column) const;

signals:
    void totalsChanged();

private:
    bool matches(int sourceRow) const;
    int orderPlace(int sourceRow) const;              // where the row belongs in a sorted order
    void rebuild();
    void renumberPlaces();
    void sumAll();
    void addTotals(int sourceRow, double sign);
    template <class Change>
    void relayout(Change change, QAbstractItemModel::LayoutChangeHint hint);
    void setShown(std::vector<int> shown);
    void sortOrderByKeys();
    bool sortsAsText() const;
    bool sortByKeyboardKeys();
    void sortByCharacterCodes();
    std::vector<double> collatorRanks() const;
    bool numericKeys(std::vector<double>& keys) const;
    void sortByNumbers(const std::vector<double>& keys);
    void sortByValues();
    void sortByTextKeys(const std::vector<char>& buffer, const std::vector<qint64>& starts, const std::vector<bool>& empty);

    void sourceAboutToReset();
    void sourceReset();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceRowsInserted(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceRowAboutToChange(int row);
    void sourceRowReread(int row);

    std::vector<int> order_;  // every dataset row, in the sorted order
    std::vector<int> shown_;  // the rows that pass the filter, in that order
    std::vector<int> place_;  // dataset row -> its place in shown_, -1 when filtered out
    QHash<int, QString> texts_;  // column -> text as typed
    QHash<int, QString> keys_;   // column -> text as compared
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::vector<int> sumColumns_;
    std::vector<double> sums_;
    mutable QString scratch_;  // a row's text folded for the filter, its room kept between rows
    int announced_ = -1;      // the row whose old values were taken out of the totals
    bool announcedShown_ = false;
};
