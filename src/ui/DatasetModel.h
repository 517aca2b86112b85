// A Qt table model over a Dataset, with the display rules of each column.
#pragma once

#include "Dataset.h"
#include "ValueCodec.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>
#include <vector>

struct GridColumn {
    enum class Kind { Text, Date, Time, Amount, Count, Number, Memo, Icon };
    enum class Band { Left, Middle, Right };
    enum class Footer { None, Count, Sum };
    using Choice = codec::Choice;  // the text the cell shows and its drop-down offers, the value stored

    QString field;    // empty for an unbound column (a constant icon)
    QString caption;
    Kind kind = Kind::Text;
    Band band = Band::Middle;
    int width = 100;
    bool editable = false;
    bool hidden = false;      // kept for the program, never shown nor offered in the header menu
    bool filterable = true;
    // An amount the user may type below zero (money paid back); every other amount stays at or above it.
    bool negativeAllowed = false;
    Footer footer = Footer::None;
    QString footerFormat;     // "Kayıt : ,0", ",0.00"
    QString numberFormat;     // display format of a Number column, ",0" when empty
    std::function<QString(const QVariant&)> text;  // replaces the kind's display text
    std::function<QIcon(const QVariant&)> icon;
    // For a cell whose look depends on other fields of its dataset row: its icon (in place of
    // `icon`) and its tooltip.
    std::function<QIcon(int row)> rowIcon;
    std::function<QString(int row)> toolTip;
    // When set, the cell shows the text of its stored value and is edited with a drop-down of
    // these texts only.
    QList<Choice> choices;
    // Texts sorted as the database's ORDER BY sorts the column (by their characters' codes,
    // trailing blanks ignored), not in Turkish order: a list the engine used to order keeps its order.
    bool databaseOrder = false;

    int choiceOf(const QVariant& stored) const { return codec::choiceOf(choices, stored); }
    // How the codec reads and writes the column's values (an icon column shows no text).
    codec::Kind valueKind() const;
};

class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    DatasetModel(Dataset& dataset, QList<GridColumn> columns, QObject* parent = nullptr);

    Dataset& dataset() const { return dataset_; }
    const QList<GridColumn>& columns() const { return columns_; }
    const GridColumn& column(int c) const { return columns_.at(c); }
    int columnOf(const QString& field) const;  // -1 when missing
    void setReadOnly(bool on) { readOnly_ = on; }

    QString displayText(int row, int column) const;
    QVariant rawValue(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The dataset's rowAboutToChange and rowReread, in this model's rows.
    void rowAboutToChange(int row);
    void rowReread(int row);

private:
    void resolveFields();

    Dataset& dataset_;
    QList<GridColumn> columns_;
    std::vector<int> fieldOf_;
    bool readOnly_ = false;
};
