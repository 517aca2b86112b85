// A vertical property grid: captioned groups of rows, each a real editor bound to one field of
// a dataset's current row. Rows are named "vg_" + field.
#pragma once

#include "Command.h"
#include "Dataset.h"

#include <QHash>
#include <QScrollArea>
#include <QStringList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
namespace fmt {
struct Bound;
}

class PropertyGrid : public QScrollArea, public ui::TypedText {
    Q_OBJECT
public:
    // Password rows are never filled from the field: they show what is typed, masked, and the
    // window reads them with rowText() (a stored password hash is never shown or edited).
    enum class Editor { Text, Date, Time, Integer, Amount, Lookup, Choice, Memo, Check, Masked, Ellipsis, Password };

    explicit PropertyGrid(QWidget* parent = nullptr);
    ~PropertyGrid() override;

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return dataset_; }

    void addGroup(const QString& caption);
    // Adds a row; returns its focusable editor.
    QWidget* addRow(const QString& name, const QString& caption, const QString& field, Editor editor);
    // Look-up rows show displayField of the catalogue and store its keyField.
    void setLookup(const QString& name, Dataset& catalogue, const QString& displayField,
                   const QString& keyField = QStringLiteral("ID"));
    // A row of two texts side by side ("Telefon" and "Faks  No").
    QWidget* addPairRow(const QString& name, const QString& caption, const QString& field,
                        const QString& secondCaption, const QString& secondField);
    QWidget* secondEditor(const QString& name) const;
    // A button beside a row's editor (the "..." that opens the catalogue behind a look-up); a
    // click emits buttonClicked(name).
    QToolButton* addRowButton(const QString& name, const QString& text);
    // Choice rows offer fixed texts, each storing its value ("Nikah Var" stores 2).
    void setChoices(const QString& name, const QList<std::pair<QString, QVariant>>& choices);
    // Display format of an Integer row when it is not being typed into (",0").
    // A masked text row with a mask written as the documents write it ("!\(999\)000-0000;1;_").
    void setMask(const QString& name, const QString& documentMask);
    void setRowVisible(const QString& name, bool visible);  // a hidden row stays in the form
    void setRowReadOnly(const QString& name, bool readOnly); // shown, never focused or edited
    void setRowCaption(const QString& name, const QString& caption);

    QStringList rowNames() const { return order_; }
    QWidget* editor(const QString& name) const;
    QLabel* captionLabel(const QString& name) const;
    QString rowOfField(const QString& field) const;  // the row bound to a field; empty when none
    bool isRowVisible(const QString& name) const;
    bool isRowReadOnly(const QString& name) const;
    QString rowText(const QString& name) const;  // what the row shows
    // The caption of the row showing a field ("Faks  No" for the second text of a pair), and a
    // value of that field as the row would show it; empty caption when no row shows the field.
    QString fieldCaption(const QString& field) const;
    QString shownValue(const QString& field, const QVariant& value) const;
    void focusRow(const QString& name);
    void focusNextRow(const QString& name);

    // Reads every row from the dataset's current row (rows the user is typing into are left alone).
    void reload();
    // Forgets what was typed into a row and shows the field again (a password row: empty).
    void resetRow(const QString& name);
    // A form of one existing record never starts a new one: with no row left under it (deleted
    // elsewhere), a typed value is not stored and rowless() says so.
    void setStartsRows(bool startsRows) { startsRows_ = startsRows; }

    void handOverTyped(QWidget* focus) override;

signals:
    // The user's value of a row has reached the dataset's current row.
    void rowChanged(const QString& name);
    void buttonClicked(const QString& name);
    void rowless();

private:
    struct Row;
    Row* row(const QString& name) const;
    void load(Row& r);
    void commit(Row& r);
    void commitSecond(Row& r);
    QVariant editorValue(const Row& r) const;
    // Escape: forgets what was typed into the row; false when nothing was.
    bool undo(Row& r);
    bool undoSecond(Row& r);
    void loadSecond(Row& r);
    // A text row takes no more characters than its column holds.
    void limitLength(QLineEdit* line, const QString& field) const;
    // A typed date or time that does not parse, or a value its column cannot take: told, and the
    // row shows the stored value again.
    bool refuseUnparsed(Row& r);
    fmt::Bound boundOf(const Row& r) const;  // what the row's column holds
    void fillLookup(Row& r);
    QWidget* makeEditor(Row& r);
    QObject* keysOf(Row& r);
    QWidget* makeCheck(Row& r);
    QWidget* makeCombo(Row& r);
    void makeLine(Row& r);
    QWidget* makeDate(Row& r);
    QWidget* makeNumber(Row& r);
    QWidget* makeMemo(Row& r);
    QWidget* makeEllipsis(Row& r);
    QToolButton* dropButton(const QString& accessibleName, QWidget* content);
    QWidget* withButton(Row& r, QToolButton* button);
    int rowHeight() const;

    Dataset* dataset_ = nullptr;
    QWidget* body_;
    QGridLayout* layout_;
    QStringList order_;
    QHash<QString, Row*> rows_;
    std::vector<std::unique_ptr<Row>> owned_;
    bool loading_ = false;
    bool startsRows_ = true;
};
