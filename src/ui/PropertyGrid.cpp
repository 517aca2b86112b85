/*
 * Builds a scrolling two-column form in which every named row pairs a caption label with an
 * editor, and binds each row to one field of the current row of a Dataset. Each row's widgets and
 * state live in a Row that owned_ owns, rows_ finds by name and order_ keeps in the order it was
 * added. load() copies the field into the editor, with loading_ set so that signals fired while
 * filling store nothing. commit() reads the editor back, refuses text that does not parse, and
 * writes it through edit() and setField() inside ui::runCommand. It then reloads the row and emits
 * rowChanged. The dirty flag marks typed but unfinished text, so reloads driven by dataset signals
 * leave it alone. setLookup, setChoices, setMask and the other per-row setters work only on rows
 * that addRow already made: row() throws for any other name.
 */
#include "PropertyGrid.h"

#include "Command.h"
#include "ElidingLineEdit.h"
#include "Formats.h"
#include "MessageService.h"
#include "ValueCodec.h"
#include "WindowChrome.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpressionValidator>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

// The Row is heap-allocated and held by unique_ptr in owned_, so its address stays fixed while the
// vector grows; the many lambdas and filters that capture &r rely on that.
struct PropertyGrid::Row {
    QString name, caption, field;
    Editor kind = Editor::Text;
    QLabel* label = nullptr;
    QWidget* container = nullptr;
    QWidget* focus = nullptr;  // the editor that takes the keyboard
    QLineEdit* line = nullptr;
    QLineEdit* line2 = nullptr;  // the second text of a pair row
    // The field stored by line2; it is set only by addPairRow.
    QString field2;
    QComboBox* combo = nullptr;
    QCheckBox* check = nullptr;
    QToolButton* button = nullptr;
    // The full text of a Memo row. The row's line shows it read-only, and the pop-up editor reads
    // and writes it here.
    QString memo;
    QString mask;  // the line's input mask, dropped while it shows a stored text of another shape
    // Set by setLookup: fillLookup fills the combo from this dataset, showing displayField and
    // storing keyField as item data.
    Dataset* catalogue = nullptr;
    QString displayField, keyField;
    bool readOnly = false;
    bool visible = true;
    bool dirty = false;  // the user has typed and not yet finished
};

namespace {

// Filters the keys of a row's editor: Enter finishes the row and goes on to the next one;
// Escape undoes what was typed into the row and, when there was nothing to undo, is left to the
// window (which never closes on it).
class RowKeys : public QObject {
public:
    // Parented to the grid, so every filter is deleted with it. finish is the row's commit, and
    // undo reports whether there was typed text to drop.
    RowKeys(PropertyGrid* grid, QString name, std::function<void()> finish, std::function<bool()> undo)
        : QObject(grid), grid_(grid), name_(std::move(name)), finish_(std::move(finish)), undo_(std::move(undo))
    {
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // The value is stored before the next row takes the focus, and the key is consumed so
            // it goes no further.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                finish_();
                grid_->focusNextRow(name_);
                return true;
            }
            // Escape is consumed only when undo actually dropped something; otherwise it falls
            // through to the default handling below and on to the window.
            if (key->matches(QKeySequence::Cancel) && undo_())
                return true;
        }
        return QObject::eventFilter(object, event);
    }

private:
    PropertyGrid* grid_;
    QString name_;
    std::function<void()> finish_;
    std::function<bool()> undo_;
};

// Runs its callback on every focus-in and always returns false, so the editor still receives the
// focus event as usual.
class OnFocusIn : public QObject {
public:
    OnFocusIn(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            run_();
        return false;
    }

private:
    std::function<void()> run_;
};

// Maps an editor kind to the codec kind used to read and show its text. Every kind not listed,
// including Masked, Lookup, Choice, Check, Ellipsis and Password, reads as plain Text.
codec::Kind valueKind(PropertyGrid::Editor kind)
{
    switch (kind) {
    case PropertyGrid::Editor::Date:
        return codec::Kind::Date;
    case PropertyGrid::Editor::Time:
        return codec::Kind::Time;
    case PropertyGrid::Editor::Amount:
        return codec::Kind::Amount;
    case PropertyGrid::Editor::Integer:
        return codec::Kind::Count;
    case PropertyGrid::Editor::Memo:
        return codec::Kind::Memo;
    default:
        return codec::Kind::Text;
    }
}

// The item of a combo showing a stored value; -1 for NULL or a value none of them stores.
int comboIndexOf(const QComboBox* combo, const QVariant& stored)
{
    if (codec::isEmpty(stored))
        return -1;
    // The first item whose data codec::isChoice accepts wins.
    for (int i = 0; i < combo->count(); ++i)
        if (codec::isChoice(combo->itemData(i), stored))
            return i;
    return -1;
}

}  // namespace

PropertyGrid::PropertyGrid(QWidget* parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("propertyGridBody"));
    // The body is a column holding the grid followed by a stretch, so a short form stays at the
    // top instead of spreading its rows out.
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    layout_ = new QGridLayout;
    column->addLayout(layout_);
    column->addStretch(1);  // rows keep their height; the space left over stays below them
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setHorizontalSpacing(0);
    layout_->setVerticalSpacing(0);
    // Only the editor column takes spare width; captions keep their 140-pixel minimum.
    layout_->setColumnStretch(1, 1);
    // The rules key on dynamic properties (pgCaption, pgGroup, pgCell, pgReadOnly). A property
    // changed after the widget is shown needs an unpolish and polish, as setRowReadOnly does.
    body_->setStyleSheet(QStringLiteral(
        "#propertyGridBody { background: palette(base); }"
        "QLabel[pgCaption=\"true\"] { background: #f3f3f3; border-bottom: 1px solid #d9d9d9;"
        "  border-right: 1px solid #d9d9d9; padding: 2px 6px; }"
        "QLabel[pgGroup=\"true\"] { background: #dde6f0; font-weight: bold; padding: 3px 6px;"
        "  border-bottom: 1px solid #b9c7d6; }"
        "QWidget[pgCell=\"true\"] { border-bottom: 1px solid #d9d9d9; }"
        "QLineEdit[pgReadOnly=\"true\"] { background: #f7f7f7; color: #404040; }"));
    setWidget(body_);
}

PropertyGrid::~PropertyGrid() = default;

// Font height plus 8 pixels: a 16-pixel font gives 24. Captions, cells and row buttons all share
// it, and group headings get 2 more.
int PropertyGrid::rowHeight() const { return fontMetrics().height() + 8; }

void PropertyGrid::setDataset(Dataset* dataset)
{
    // Drops every connection from the old dataset to this grid, so only the new one drives
    // reload().
    if (dataset_)
        disconnect(dataset_, nullptr, this, nullptr);
    dataset_ = dataset;
    if (dataset_) {
        connect(dataset_, &Dataset::rowsReset, this, &PropertyGrid::reload);
        connect(dataset_, &Dataset::stateChanged, this, &PropertyGrid::reload);
        connect(dataset_, &Dataset::currentChanged, this, &PropertyGrid::reload);
        // A change to any other row does not touch what the form shows.
        connect(dataset_, &Dataset::rowChanged, this, [this](int row) {
            if (row == dataset_->currentRow())
                reload();
        });
    }
    reload();
}

void PropertyGrid::addGroup(const QString& caption)
{
    auto* label = new QLabel(caption, body_);
    label->setProperty("pgGroup", true);
    label->setFixedHeight(rowHeight() + 2);
    label->setAccessibleName(caption);
    // rowCount() is one past the last row used, so the heading lands below everything added so far
    // and spans both columns.
    const int at = layout_->rowCount();
    layout_->addWidget(label, at, 0, 1, 2);
}

PropertyGrid::Row* PropertyGrid::row(const QString& name) const
{
    // An unknown name is a programming error and is thrown, not ignored.
    Row* r = rows_.value(name);
    if (!r)
        throw err::MisuseError(QStringLiteral("Özellik satırı yok: %1").arg(name));
    return r;
}

QWidget* PropertyGrid::addRow(const QString& name, const QString& caption, const QString& field, Editor editor)
{
    auto owned = std::make_unique<Row>();
    Row& r = *owned;
    r.name = name;
    r.caption = caption;
    r.field = field;
    r.kind = editor;
    r.label = new QLabel(caption, body_);
    r.label->setProperty("pgCaption", true);
    r.label->setMinimumWidth(140);
    // makeEditor also sets r.focus and, depending on the kind, r.line, r.combo, r.check or
    // r.button; the returned widget is the cell placed in column 1.
    r.container = makeEditor(r);
    r.container->setProperty("pgCell", true);
    r.container->setFixedHeight(rowHeight());
    r.label->setFixedHeight(rowHeight());
    // Only date, memo and ellipsis rows have a button at this point; it is squared to the row
    // height.
    if (r.button)
        r.button->setFixedSize(rowHeight(), rowHeight());
    r.container->setObjectName(name);
    r.focus->setAccessibleName(caption);
    // The caption's mnemonic moves the focus to the editor.
    r.label->setBuddy(r.focus);
    const int at = layout_->rowCount();
    layout_->addWidget(r.label, at, 0);
    layout_->addWidget(r.container, at, 1);
    order_ << name;
    rows_.insert(name, &r);
    owned_.push_back(std::move(owned));
    // The row shows the field of the current record as soon as it exists.
    load(r);
    return r.focus;
}

// One editor per kind of row; each finishes through commit().
QWidget* PropertyGrid::makeEditor(Row& r)
{
    // Check and combo rows have no text line. Every other kind builds the line first, and the
    // second switch may wrap it with a button.
    switch (r.kind) {
    case Editor::Check:
        return makeCheck(r);
    case Editor::Lookup:
    case Editor::Choice:
        return makeCombo(r);
    default:
        break;
    }
    makeLine(r);
    switch (r.kind) {
    case Editor::Date:
        return makeDate(r);
    case Editor::Time:
        // Digits optional, with '_' shown in unfilled places.
        r.line->setInputMask(QStringLiteral("99:99;_"));
        return r.line;
    case Editor::Integer:
    case Editor::Amount:
        return makeNumber(r);
    case Editor::Memo:
        return makeMemo(r);
    case Editor::Ellipsis:
        return makeEllipsis(r);
    default:
        return r.line;
    }
}

// Each call makes a new filter parented to the grid. Its lambdas hold r by reference, valid
// because the Row lives in owned_ for the grid's lifetime.
QObject* PropertyGrid::keysOf(Row& r)
{
    return new RowKeys(this, r.name, [this, &r] { commit(r); }, [this, &r] { return undo(r); });
}

QWidget* PropertyGrid::makeCheck(Row& r)
{
    r.check = new QCheckBox(body_);
    r.focus = r.check;
    // clicked comes only from the user, not from setChecked, and a check has no typing phase, so
    // it stores at once.
    connect(r.check, &QCheckBox::clicked, this, [this, &r] { commit(r); });
    r.check->installEventFilter(keysOf(r));
    return r.check;
}

QWidget* PropertyGrid::makeCombo(Row& r)
{
    r.combo = new QComboBox(body_);
    auto* list = new QListView(r.combo);  // a plain list: no header, no grid lines
    r.combo->setView(list);
    r.focus = r.combo;
    // activated fires only on a user choice, never on the setCurrentIndex that load makes.
    connect(r.combo, &QComboBox::activated, this, [this, &r] { commit(r); });
    r.combo->installEventFilter(keysOf(r));
    ui::refuseWheel(r.combo);
    return r.combo;
}

void PropertyGrid::makeLine(Row& r)
{
    r.line = new ElidingLineEdit(body_);  // a long value in a read-only row shows cut short, whole in its tooltip
    r.line->setFrame(false);
    r.focus = r.line;
    r.line->installEventFilter(keysOf(r));
    // textEdited comes only from typing, so the setText calls in load never mark the row dirty.
    connect(r.line, &QLineEdit::textEdited, this, [&r] { r.dirty = true; });
    if (r.kind == Editor::Password)
        r.line->setEchoMode(QLineEdit::Password);
    // Fires on Enter or on losing focus; both store the row.
    connect(r.line, &QLineEdit::editingFinished, this, [this, &r] { commit(r); });
}

QWidget* PropertyGrid::makeDate(Row& r)
{
    r.line->setInputMask(QStringLiteral("99.99.9999;_"));
    auto* calendar = new QCalendarWidget;
    calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    QToolButton* button = dropButton(r.caption + QStringLiteral(" takvim"), calendar);
    QMenu* menu = button->menu();
    // Before the pop-up opens, the calendar selects the date in the line, or today when reading it
    // gives an empty value.
    connect(menu, &QMenu::aboutToShow, calendar, [&r, calendar] {
        const QVariant d = codec::read(codec::Kind::Date, r.line->text()).value;
        calendar->setSelectedDate(codec::isEmpty(d) ? QDate::currentDate() : d.toDate());
    });
    // A picked day closes the pop-up, fills the line in typing form and stores it at once.
    connect(calendar, &QCalendarWidget::clicked, this, [this, &r, menu](const QDate& d) {
        menu->hide();
        r.line->setText(codec::typing(codec::Kind::Date, d));
        r.dirty = true;
        commit(r);
    });
    return withButton(r, button);
}

QWidget* PropertyGrid::makeNumber(Row& r)
{
    // Integer rows accept an optional minus followed by digits and dots; Amount rows get no
    // validator.
    if (r.kind == Editor::Integer)
        r.line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*")), r.line));
    r.line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Typed without grouping; shown with it once the row is left.
    r.line->installEventFilter(new OnFocusIn(r.line, [&r] {
        if (r.readOnly || r.dirty)
            return;
        r.line->setText(codec::typing(valueKind(r.kind), codec::read(valueKind(r.kind), r.line->text()).value));
    }));
    return r.line;
}

QWidget* PropertyGrid::makeMemo(Row& r)
{
    // The line is only a preview; the text is edited in the pop-up and kept in r.memo.
    r.line->setReadOnly(true);
    auto* text = new QPlainTextEdit;
    text->setMinimumSize(320, 160);
    text->setAccessibleName(r.caption);
    QToolButton* button = dropButton(r.caption + QStringLiteral(" aç"), text);
    QMenu* menu = button->menu();
    connect(menu, &QMenu::aboutToShow, text, [&r, text] {
        text->setPlainText(r.memo);
        text->setFocus();
    });
    // Closing the pop-up stores the text only when it differs from r.memo; an unchanged memo
    // writes nothing.
    connect(menu, &QMenu::aboutToHide, this, [this, &r, text] {
        if (text->toPlainText() != r.memo) {
            r.memo = text->toPlainText();
            r.dirty = true;
            commit(r);
        }
    });
    return withButton(r, button);
}

QWidget* PropertyGrid::makeEllipsis(Row& r)
{
    auto* button = new QToolButton(body_);
    button->setText(QStringLiteral("…"));
    button->setAccessibleName(r.caption + QStringLiteral(" …"));
    button->setFocusPolicy(Qt::NoFocus);
    // The name is captured by value, so the click does not go through the Row.
    connect(button, &QToolButton::clicked, this, [this, name = r.name] { emit buttonClicked(name); });
    return withButton(r, button);
}

// A drop-down arrow beside a row's text that opens `content` (a calendar, a memo) in a pop-up.
QToolButton* PropertyGrid::dropButton(const QString& accessibleName, QWidget* content)
{
    // NoFocus keeps Tab and focusNextRow on the text; InstantPopup opens the menu on a plain
    // click.
    auto* button = new QToolButton(body_);
    button->setArrowType(Qt::DownArrow);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::NoFocus);
    auto* menu = new QMenu(button);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(content);
    menu->addAction(action);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// The line takes all spare width and the button keeps its own size; r.button is what
// setRowReadOnly hides.
QWidget* PropertyGrid::withButton(Row& r, QToolButton* button)
{
    auto* box = new QWidget(body_);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(r.line, 1);
    h->addWidget(button);
    r.button = button;
    return box;
}

void PropertyGrid::setLookup(const QString& name, Dataset& catalogue, const QString& displayField, const QString& keyField)
{
    Row& r = *row(name);
    r.catalogue = &catalogue;
    r.displayField = displayField;
    r.keyField = keyField;
    // A reset or change in the catalogue refills the items and selects the stored key again. Each
    // call to setLookup adds its own connections.
    connect(&catalogue, &Dataset::rowsReset, this, [this, &r] {
            fillLookup(r);
            load(r);
        });
    connect(&catalogue, &Dataset::rowChanged, this, [this, &r] {
        fillLookup(r);
        load(r);
    });
    fillLookup(r);
    load(r);
}

void PropertyGrid::fillLookup(Row& r)
{
    if (!r.combo || !r.catalogue)
        return;
    // Blocking keeps clearing and refilling from raising combo signals. A closed catalogue leaves
    // the combo empty.
    QSignalBlocker block(r.combo);
    r.combo->clear();
    Dataset& c = *r.catalogue;
    if (!c.isOpen())
        return;
    // Each item shows the display field and carries the key as data, which comboIndexOf compares
    // with the stored value.
    const int key = c.fieldIndex(r.keyField), display = c.fieldIndex(r.displayField);
    for (int i = 0; i < c.recordCount(); ++i)
        r.combo->addItem(c.value(i, display).toString(), c.value(i, key));
}

QWidget* PropertyGrid::addPairRow(const QString& name, const QString& caption, const QString& field,
                                  const QString& secondCaption, const QString& secondField)
{
    // Built as a plain Text row first; its cell is then replaced by a box holding both texts.
    QWidget* first = addRow(name, caption, field, Editor::Text);
    Row& r = *row(name);
    // Rebuild the cell as: first text, the second caption, second text.
    auto* box = new QWidget(body_);
    box->setProperty("pgCell", true);
    box->setFixedHeight(rowHeight());
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    layout_->replaceWidget(r.container, box);
    if (r.container != r.line)  // a plain text row's cell is its line itself, which moves into the box
        r.container->deleteLater();
    r.line->setParent(box);
    h->addWidget(r.line, 1);
    auto* label = new QLabel(secondCaption, box);
    label->setProperty("pgCaption", true);
    label->setFixedHeight(rowHeight());
    h->addWidget(label);
    r.line2 = new ElidingLineEdit(box);
    r.line2->setFrame(false);
    r.line2->setAccessibleName(secondCaption);
    label->setBuddy(r.line2);
    h->addWidget(r.line2, 1);
    r.field2 = secondField;
    r.container = box;
    // The second text is tracked by QLineEdit's modified flag, not by r.dirty, and is stored
    // through commitSecond.
    connect(r.line2, &QLineEdit::editingFinished, this, [this, &r] { commitSecond(r); });
    r.line2->installEventFilter(new RowKeys(this, name, [this, &r] { commitSecond(r); }, [this, &r] { return undoSecond(r); }));
    // Loaded again because the load in addRow ran before line2 existed.
    load(r);
    return first;
}

QWidget* PropertyGrid::secondEditor(const QString& name) const { return row(name)->line2; }

// Wraps the row's existing cell together with a button. r.button then points at this button, which
// is the one setRowReadOnly hides.
QToolButton* PropertyGrid::addRowButton(const QString& name, const QString& text)
{
    Row& r = *row(name);
    auto* button = new QToolButton(body_);
    button->setText(text);
    button->setAccessibleName(text);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(rowHeight(), rowHeight());
    connect(button, &QToolButton::clicked, this, [this, name] { emit buttonClicked(name); });
    auto* box = new QWidget(body_);
    box->setProperty("pgCell", true);
    box->setFixedHeight(rowHeight());
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    layout_->replaceWidget(r.container, box);
    r.container->setParent(box);
    h->addWidget(r.container, 1);
    h->addWidget(button);
    r.container = box;
    r.button = button;
    return button;
}

void PropertyGrid::commitSecond(Row& r)
{
    // The modified flag is cleared before storing, so the editingFinished that follows Enter or a
    // focus change does not store twice. Empty text is stored as NULL.
    if (loading_ || r.readOnly || !dataset_ || !dataset_->isOpen() || !r.line2->isModified())
        return;
    r.line2->setModified(false);
    const QString text = r.line2->text();
    const bool ok = ui::runCommand(this, [&] {
        dataset_->edit();
        dataset_->setField(r.field2, text.isEmpty() ? QVariant() : QVariant(text));
    });
    // The row shows what the dataset holds whether or not the command succeeded; rowChanged is
    // emitted only when runCommand returns true.
    load(r);
    if (ok)
        emit rowChanged(r.name);
}

void PropertyGrid::setChoices(const QString& name, const QList<std::pair<QString, QVariant>>& choices)
{
    Row& r = *row(name);
    // Refilled with signals blocked; the load below selects the item that matches the stored
    // value, or none.
    QSignalBlocker block(r.combo);
    r.combo->clear();
    for (const auto& [text, value] : choices)
        r.combo->addItem(text, value);
    load(r);
}

void PropertyGrid::setMask(const QString& name, const QString& documentMask)
{
    Row& r = *row(name);
    if (!r.line)
        return;
    // The converted mask is kept in r.mask, so load can drop it for a stored text of another shape
    // and put it back for the next one.
    r.mask = fmt::qtInputMask(documentMask);
    r.line->setInputMask(r.mask);
    load(r);
}

void PropertyGrid::setRowVisible(const QString& name, bool visible)
{
    Row& r = *row(name);
    r.visible = visible;
    // The row keeps its place in the grid; focusNextRow skips a hidden row.
    r.label->setVisible(visible);
    r.container->setVisible(visible);
}

void PropertyGrid::setRowReadOnly(const QString& name, bool readOnly)
{
    Row& r = *row(name);
    r.readOnly = readOnly;
    // NoFocus keeps both the mouse and focusNextRow out of a read-only row.
    r.focus->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
    if (r.line2) {
        r.line2->setReadOnly(readOnly);
        r.line2->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
        r.line2->setProperty("pgReadOnly", readOnly);
    }
    if (r.line) {
        // A memo row's line stays read-only even when the row becomes editable.
        r.line->setReadOnly(readOnly || r.kind == Editor::Memo);
        r.line->setProperty("pgReadOnly", readOnly);
        // Repolishing makes the stylesheet rule for pgReadOnly take effect at once.
        r.line->style()->unpolish(r.line);
        r.line->style()->polish(r.line);
    } else {
        // Checks and combos have no read-only mode, so they are disabled instead.
        r.focus->setEnabled(!readOnly);
    }
    if (r.button)
        r.button->setVisible(!readOnly);
    // A row nobody types into shows an empty value as empty, not as the blanks of its mask.
    if (readOnly && r.line && !r.line->inputMask().isEmpty()) {
        r.line->setInputMask(QString());
        load(r);
    }
}

void PropertyGrid::setRowCaption(const QString& name, const QString& caption)
{
    Row& r = *row(name);
    r.caption = caption;
    r.label->setText(caption);
    r.focus->setAccessibleName(caption);
}

QWidget* PropertyGrid::editor(const QString& name) const { return row(name)->focus; }

QLabel* PropertyGrid::captionLabel(const QString& name) const { return row(name)->label; }

QString PropertyGrid::rowOfField(const QString& field) const
{
    // Compares case-insensitively and looks only at each row's first field, never at field2.
    for (const QString& name : order_)
        if (rows_.value(name)->field.compare(field, Qt::CaseInsensitive) == 0)
            return name;
    return {};
}

bool PropertyGrid::isRowVisible(const QString& name) const { return row(name)->visible; }

bool PropertyGrid::isRowReadOnly(const QString& name) const { return row(name)->readOnly; }

QString PropertyGrid::rowText(const QString& name) const
{
    const Row& r = *row(name);
    if (r.check)
        return codec::checkValue(r.check->isChecked());
    if (r.combo)
        return r.combo->currentText();
    return r.line->text();
}

void PropertyGrid::focusRow(const QString& name)
{
    Row& r = *row(name);
    // Scrolls the row into view; all of its text is selected, so typing replaces it.
    ensureWidgetVisible(r.container);
    r.focus->setFocus(Qt::OtherFocusReason);
    if (r.line)
        r.line->selectAll();
}

void PropertyGrid::focusNextRow(const QString& name)
{
    // Starts just after the named row; a name not in order_ gives an index of -1, so the search
    // starts from the first row. Past the last row nothing takes the focus.
    for (int i = int(order_.indexOf(name)) + 1; i < order_.size(); ++i) {
        Row& r = *rows_.value(order_[i]);
        if (r.visible && !r.readOnly) {
            focusRow(r.name);
            return;
        }
    }
}

void PropertyGrid::reload()
{
    for (const QString& name : order_)
        load(*rows_.value(name));
}

void PropertyGrid::resetRow(const QString& name)
{
    Row& r = *row(name);
    // Clearing dirty first is needed: load skips a dirty row.
    r.dirty = false;
    load(r);
}

void PropertyGrid::load(Row& r)
{
    // Typed but unfinished text survives every reload triggered by the dataset.
    if (r.dirty)
        return;
    if (r.kind == Editor::Password) {
        r.line->clear();
        return;
    }
    QVariant v;
    // v stays invalid when there is no dataset, it is closed, it has no current row, or the field
    // is unknown; the editor then shows empty.
    if (dataset_ && dataset_->isOpen() && dataset_->currentRow() >= 0 && dataset_->fieldIndex(r.field) >= 0)
        v = dataset_->field(r.field);
    if (r.line && (r.kind == Editor::Text || r.kind == Editor::Ellipsis))
        limitLength(r.line, r.field);
    if (r.line2)
        limitLength(r.line2, r.field2);
    // commit and commitSecond return at once while this is set.
    loading_ = true;
    if (r.check) {
        QSignalBlocker block(r.check);
        r.check->setChecked(codec::checked(v));
    } else if (r.combo) {
        QSignalBlocker block(r.combo);
        r.combo->setCurrentIndex(comboIndexOf(r.combo, v));
    } else {
        if (r.kind == Editor::Memo)
            r.memo = v.toString();
        // An editable number row that holds the focus gets the typing form, so a reload does not
        // bring grouping back in the middle of an edit.
        const bool typing = r.line->hasFocus() && (r.kind == Editor::Amount || r.kind == Editor::Integer) && !r.readOnly;
        const QString text = typing ? codec::typing(valueKind(r.kind), v) : codec::shown(valueKind(r.kind), v);
        // A text stored before the row had its mask (or typed elsewhere) is shown as stored: the
        // mask would rearrange its digits.
        if (!r.mask.isEmpty() && !r.readOnly) {
            // When the masked result differs from the text, the mask is dropped and the text is
            // set again below, unmasked.
            r.line->setInputMask(r.mask);
            r.line->setText(text);
            if (!text.isEmpty() && r.line->text() != text)
                r.line->setInputMask(QString());
        }
        r.line->setText(text);
        r.line->setCursorPosition(0);
        // A second text the user has modified is left as typed.
        if (r.line2 && !r.line2->isModified())
            loadSecond(r);
    }
    loading_ = false;
}

void PropertyGrid::limitLength(QLineEdit* line, const QString& field) const
{
    // A column length of 0 or less means no known limit, so 32767 is used; a column of 40 gives a
    // limit of 40.
    const int most = dataset_ && dataset_->isOpen() ? dataset_->maxLength(field) : 0;
    const int limit = most > 0 ? most : 32767;  // QLineEdit's own default
    if (line->maxLength() != limit)
        line->setMaxLength(limit);
}

void PropertyGrid::handOverTyped(QWidget* focus)
{
    // Finds the row whose editor has the focus and stores its pending text. A pair row's second
    // text is checked first, and a first editor stores only when it is dirty.
    for (const QString& name : order_) {
        Row& r = *rows_.value(name);
        if (r.line2 && focus == r.line2) {
            commitSecond(r);
            return;
        }
        if (focus == r.focus) {
            if (r.dirty)
                commit(r);
            return;
        }
    }
}

void PropertyGrid::loadSecond(Row& r)
{
    QVariant second;
    if (dataset_ && dataset_->isOpen() && dataset_->currentRow() >= 0 && dataset_->fieldIndex(r.field2) >= 0)
        second = dataset_->field(r.field2);
    r.line2->setText(second.toString());
    r.line2->setCursorPosition(0);
}

bool PropertyGrid::undo(Row& r)
{
    if (!r.dirty)
        return false;
    r.dirty = false;
    load(r);
    return true;
}

bool PropertyGrid::undoSecond(Row& r)
{
    if (!r.line2->isModified())
        return false;
    r.line2->setModified(false);
    loadSecond(r);
    return true;
}

fmt::Bound PropertyGrid::boundOf(const Row& r) const
{
    // Without a dataset or with an unknown field, the row gets a default Bound.
    const int at = dataset_ ? dataset_->fieldIndex(r.field) : -1;
    return at < 0 ? fmt::Bound() : fmt::boundOf(dataset_->fieldInfo(at));
}

bool PropertyGrid::refuseUnparsed(Row& r)
{
    // Only text rows can refuse; checks and combos always hold a valid choice.
    if (!r.line)
        return false;
    const QString problem = codec::read(valueKind(r.kind), r.line->text(), boundOf(r)).problem;
    if (problem.isEmpty())
        return false;
    // The stored value is back in the row before the box takes the focus, so leaving the row
    // meanwhile finds nothing to store and does not ask again.
    r.dirty = false;
    load(r);
    ui::message(this, problem, QStringLiteral("Uyarı"), MessageService::Icon::Warning);
    return true;
}

QVariant PropertyGrid::editorValue(const Row& r) const
{
    // A combo with no item selected gives NULL.
    if (r.check)
        return codec::checkValue(r.check->isChecked());
    if (r.combo)
        return r.combo->currentIndex() < 0 ? QVariant() : r.combo->currentData();
    const QString text = r.line->text();
    switch (r.kind) {
    case Editor::Memo:
        return r.memo.isEmpty() ? QVariant() : QVariant(r.memo);
    case Editor::Masked:
        // A Masked row with only the mask's blanks gives NULL rather than the blanks.
        return fmt::nothingTyped(text) ? QVariant() : QVariant(text);
    case Editor::Date:
    case Editor::Time:
    case Editor::Integer:
    case Editor::Amount:
        break;
    default:
        // Date, time and number rows leave an empty mask to the codec. Any other kind holding only
        // its mask's blanks gives NULL.
        if (!r.line->inputMask().isEmpty() && fmt::nothingTyped(text))
            return {};
        break;
    }
    return codec::read(valueKind(r.kind), text, boundOf(r)).value;
}

void PropertyGrid::commit(Row& r)
{
    if (loading_ || r.readOnly || !dataset_ || !dataset_->isOpen())
        return;
    // Password rows never write the field; a typed password only signals, and the window reads it
    // through rowText().
    if (r.kind == Editor::Password) {
        if (r.dirty)
            emit rowChanged(r.name);
        return;
    }
    if (refuseUnparsed(r))
        return;
    const QVariant value = editorValue(r);
    r.dirty = false;
    // With no current row and no edit under way, an empty value is dropped silently.
    if (dataset_->currentRow() < 0 && !dataset_->isEditing() && (value.isNull() || !value.isValid()))
        return;
    // A form that does not start rows shows the field again and emits rowless() instead of
    // storing.
    if (dataset_->currentRow() < 0 && !dataset_->isEditing() && !startsRows_) {
        load(r);
        emit rowless();
        return;
    }
    const QVariant stored = dataset_->currentRow() >= 0 ? dataset_->field(r.field) : QVariant();
    // Null and invalid count as one value, and other values compare as strings, so a stored 5 and
    // a typed "5" are the same and nothing is written.
    const bool same = (value.isNull() || !value.isValid()) ? (stored.isNull() || !stored.isValid())
                                                           : stored.isValid() && !stored.isNull() && value.toString() == stored.toString();
    if (same) {
        load(r);
        return;
    }
    const bool ok = ui::runCommand(this, [&] {
        dataset_->edit();
        dataset_->setField(r.field, value);
    });
    // Reloaded after the command, so a failed store shows the stored value again.
    load(r);
    if (ok)
        emit rowChanged(r.name);
}

QString PropertyGrid::fieldCaption(const QString& field) const
{
    // Unlike rowOfField the match is case-sensitive; the first row whose first or second field
    // matches wins.
    for (const QString& name : order_) {
        const Row& r = *rows_.value(name);
        if (r.field == field)
            return r.label->text();
        if (r.line2 && r.field2 == field)
            return r.line2->accessibleName();
    }
    return {};
}

QString PropertyGrid::shownValue(const QString& field, const QVariant& value) const
{
    for (const QString& name : order_) {
        const Row& r = *rows_.value(name);
        if (r.field != field)
            continue;
        // A value that no item stores gives index -1, and so an empty text.
        if (r.combo)
            return r.combo->itemText(comboIndexOf(r.combo, value));
        if (r.check)
            return codec::checked(value) ? r.caption : QString();
        return codec::shown(valueKind(r.kind), value);
    }
    // A field that no row shows is given as the value's own string form.
    return value.toString();
}
