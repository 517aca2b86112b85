/*
 * Presents a Dataset's records as table rows and a fixed list of GridColumn as columns. At
 * construction and on every rowsReset, resolveFields turns each column's field name into a dataset
 * field index. Cells then read by that index through rawValue, and displayText turns the value
 * into text using the column's own function, its choices or the codec. Dataset signals become the
 * model's reset, insert, remove and dataChanged notifications, and rowAboutToChange and rowReread
 * are passed on unchanged. setData moves the dataset to the edited row and writes the field there.
 */
#include "DatasetModel.h"


DatasetModel::DatasetModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), dataset_(dataset), columns_(std::move(columns))
{
    resolveFields();
    // The reset brackets resolveFields so that no view reads a cell through field indexes left
    // from the previous opening of the dataset.
    connect(&dataset_, &Dataset::rowsReset, this, [this] {
        beginResetModel();
        resolveFields();
        endResetModel();
    });
    // Signal-to-signal connections: model rows are dataset rows, so the row number is passed on as
    // it is.
    connect(&dataset_, &Dataset::rowAboutToChange, this, &DatasetModel::rowAboutToChange);
    connect(&dataset_, &Dataset::rowReread, this, &DatasetModel::rowReread);
    connect(&dataset_, &Dataset::rowChanged, this, [this](int row) {
        // A row outside the current count is dropped so that no invalid index is handed to the
        // views.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // The dataset has already changed when it tells: announce and finish at once.
    connect(&dataset_, &Dataset::rowInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        endInsertRows();
    });
    connect(&dataset_, &Dataset::rowRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        endRemoveRows();
    });
}

// Text and Icon both read and write as codec text, but displayText returns nothing for an Icon
// column before the codec is reached.
codec::Kind GridColumn::valueKind() const
{
    switch (kind) {
    case Kind::Date:
        return codec::Kind::Date;
    case Kind::Time:
        return codec::Kind::Time;
    case Kind::Amount:
        return codec::Kind::Amount;
    case Kind::Count:
        return codec::Kind::Count;
    case Kind::Number:
        return codec::Kind::Number;
    case Kind::Memo:
        return codec::Kind::Memo;
    case Kind::Text:
    case Kind::Icon:
        break;
    }
    return codec::Kind::Text;
}

int DatasetModel::columnOf(const QString& field) const
{
    // Names match without regard to case, and the first match wins, so a field bound to two
    // columns returns the lower index.
    for (int c = 0; c < columns_.size(); ++c)
        if (columns_[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Cells read their column by position: names are looked up once each time the dataset opens.
void DatasetModel::resolveFields()
{
    // fieldOf_ always has one entry per column, so rawValue's at() holds for every valid column
    // index; an unbound column, or any column while the dataset is closed, gets -1.
    fieldOf_.resize(size_t(columns_.size()));
    for (int c = 0; c < columns_.size(); ++c)
        fieldOf_[size_t(c)] = columns_[c].field.isEmpty() || !dataset_.isOpen() ? -1 : dataset_.fieldIndex(columns_[c].field);
}

QVariant DatasetModel::rawValue(int row, int column) const
{
    // A negative index reads as a null QVariant, so such a cell shows empty text and edits as no
    // value.
    const int f = fieldOf_.at(size_t(column));
    return f < 0 ? QVariant() : dataset_.value(row, f);
}

QString DatasetModel::displayText(int row, int column) const
{
    const GridColumn& c = columns_.at(column);
    const QVariant v = rawValue(row, column);
    // The order decides which rule shows the cell: the column's text function, then a matching
    // choice, then nothing for an icon, then the codec. For example, a stored value matching
    // choices[2] shows choices[2].text.
    if (c.text)
        return c.text(v);
    if (const int choice = c.choiceOf(v); choice >= 0)
        return c.choices[choice].text;
    if (c.kind == GridColumn::Kind::Icon)
        return {};
    return codec::shown(c.valueKind(), v, c.numberFormat);
}

// The table is flat: a valid parent has no rows beneath it.
int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : dataset_.recordCount(); }

int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const GridColumn& c = columns_.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return displayText(index.row(), index.column());
    case Qt::EditRole:
        return rawValue(index.row(), index.column());
    case Qt::DecorationRole:
        // A row-dependent icon takes the place of the value-based icon whenever both are set.
        if (c.rowIcon)
            return c.rowIcon(index.row());
        return c.icon ? QVariant(c.icon(rawValue(index.row(), index.column()))) : QVariant();
    case Qt::ToolTipRole:
        return c.toolTip ? QVariant(c.toolTip(index.row())) : QVariant();
    case Qt::TextAlignmentRole:
        switch (c.kind) {
        case GridColumn::Kind::Amount:
        case GridColumn::Kind::Count:
        case GridColumn::Kind::Number:
            // The three numeric kinds are right-aligned; every other kind, dates and times
            // included, is left-aligned.
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
    default:
        return {};
    }
}

bool DatasetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Uses the same flags the views see, so the read-only switch, the column's editable flag and
    // an unbound field all refuse the edit here too.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The dataset writes to its current row, so it is moved only when needed. edit() puts the row
    // into editing; it is not stored here.
    if (dataset_.currentRow() != index.row())
        dataset_.moveTo(index.row());
    dataset_.edit();
    dataset_.setField(columns_.at(index.column()).field, value);
    return true;
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal headers carry captions; vertical headers and out-of-range sections get no
    // value.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return columns_.at(section).caption;
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = columns_.at(index.column());
    // readOnly_ overrides every column's editable flag.
    if (!readOnly_ && c.editable && !c.field.isEmpty())
        f |= Qt::ItemIsEditable;
    return f;
}
