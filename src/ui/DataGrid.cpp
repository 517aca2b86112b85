/*
 * Shows one Dataset, through a DatasetModel and the GridRows proxy, in three table views placed
 * side by side: fixed bands left and right and a stretching middle. All three share the proxy and
 * one selection model, and applyColumns hides in each view every column not assigned to its band,
 * so the bands act as one table with a single current cell. Filtering and sorting happen in the
 * proxy, which can also filter the dataset itself. The current cell and the dataset's cursor
 * follow each other through onViewCurrentChanged and syncFromDataset, with syncing_ breaking the
 * loop. GridDelegate edits cells and can post each one, and the column bands, widths, order and
 * sort are saved to and restored from a JSON file.
 */
#include "DataGrid.h"

#include "Command.h"
#include "Formats.h"
#include "GridRows.h"
#include "MessageService.h"
#include "WindowChrome.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace grid {

// Band 0 is on the left, 1 in the middle and 2 on the right; views_, footers_ and bandBoxes_ are
// indexed 0 to 2.
constexpr int kBands = 3;

// A header with the filter row's editors below the captions.
class FilterHeader : public QHeaderView {
public:
    // Each view has one. The filter editors are children of the header, placed in its bottom
    // viewport margin, and follow every resize and move of a section.
    FilterHeader(DataGrid* grid, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), grid_(grid)
    {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setSortIndicatorShown(true);
        setHighlightSections(false);
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QHeaderView::sectionResized, this, &FilterHeader::placeEditors);
        connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::placeEditors);
    }

    void setFilterVisible(bool on)
    {
        // Turning the row on or off rebuilds all editors, so their texts come from the proxy's
        // filters, not from the old editors.
        on_ = on;
        rebuildEditors();
        updateGeometries();
    }

    void syncTexts()
    {
        for (int c = 0; c < int(editors_.size()); ++c) {
            if (!editors_[size_t(c)])
                continue;
            // Signals are blocked so no handler reacts to this change from code.
            QSignalBlocker block(editors_[size_t(c)]);
            editors_[size_t(c)]->setText(grid_->filterText(c));
        }
    }

    QLineEdit* editor(int column) const
    {
        // Returns null for a column out of range, for one that is not filterable, and for every
        // column while the row is off.
        return column >= 0 && column < int(editors_.size()) ? editors_[size_t(column)] : nullptr;
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        // The header grows by one editor row when the filter is shown, so the view reserves room
        // for it.
        if (on_)
            s.setHeight(s.height() + editorHeight());
        return s;
    }

    void placeEditors()
    {
        // Editors sit just below the captions: top is the header's height without the filter row.
        const int top = QHeaderView::sizeHint().height();
        for (int c = 0; c < int(editors_.size()); ++c) {
            QLineEdit* e = editors_[size_t(c)];
            if (!e)
                continue;
            // Sections hidden in this view hide their editors too. sectionViewportPosition follows
            // horizontal scrolling.
            const bool shown = on_ && !isSectionHidden(c);
            e->setVisible(shown);
            if (shown)
                e->setGeometry(sectionViewportPosition(c), top, sectionSize(c), editorHeight());
        }
    }

protected:
    void updateGeometries() override
    {
        // The bottom margin keeps the captions' drawing area above the editors.
        setViewportMargins(0, 0, 0, on_ ? editorHeight() : 0);
        QHeaderView::updateGeometries();
        placeEditors();
    }

private:
    // One text line plus 8 pixels, the same as the grid's row height and the footer's height.
    int editorHeight() const { return fontMetrics().height() + 8; }

    void rebuildEditors()
    {
        for (QLineEdit* e : editors_)
            delete e;
        // The vector is indexed by logical column and holds null wherever no editor is made.
        editors_.assign(size_t(count()), nullptr);
        if (!on_)
            return;
        auto* m = grid_->model();
        for (int c = 0; c < count(); ++c) {
            // Without a model, no editor is created at all.
            if (!m || !m->column(c).filterable)
                continue;
            auto* e = new QLineEdit(this);
            e->setFrame(false);
            e->setPlaceholderText(grid_->filterHint());
            e->setAccessibleName(m->column(c).caption);
            e->setAccessibleDescription(grid_->filterHint());
            e->setText(grid_->filterText(c));
            // textEdited fires only for the user's edits, and each edit sets that column's filter
            // on the whole grid.
            connect(e, &QLineEdit::textEdited, this, [this, c](const QString& text) { grid_->setFilterText(c, text); });
            editors_[size_t(c)] = e;
        }
        placeEditors();
    }

    DataGrid* grid_;
    bool on_ = false;
    std::vector<QLineEdit*> editors_;
};

// Summaries painted under the columns of one band.
class FooterBar : public QWidget {
public:
    // Sits under one view and draws each column's footer in that view's section geometry, so it
    // repaints on every section move, resize and geometry change.
    FooterBar(DataGrid* grid, QHeaderView* header, QWidget* parent) : QWidget(parent), grid_(grid), header_(header)
    {
        setFixedHeight(fontMetrics().height() + 8);
        connect(header, &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::sectionMoved, this, qOverload<>(&QWidget::update));
        connect(header, &QHeaderView::geometriesChanged, this, qOverload<>(&QWidget::update));
    }

    QString text(int column) const { return grid_->footerText(column); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        p.setPen(palette().mid().color());
        p.drawLine(rect().topLeft(), rect().topRight());
        p.setPen(palette().windowText().color());
        auto* m = grid_->model();
        if (!m)
            return;
        for (int c = 0; c < header_->count(); ++c) {
            // Columns hidden in this band, or without a footer, draw nothing. Sums align right,
            // everything else left.
            if (header_->isSectionHidden(c) || m->column(c).footer == GridColumn::Footer::None)
                continue;
            // Four pixels of padding on each side: a 100-pixel section gives a 92-pixel text box.
            const QRect cell(header_->sectionViewportPosition(c) + 4, 0, header_->sectionSize(c) - 8, height());
            const Qt::Alignment align = m->column(c).footer == GridColumn::Footer::Sum ? Qt::AlignRight : Qt::AlignLeft;
            p.drawText(cell, int(align | Qt::AlignVCenter), text(c));
        }
    }

private:
    DataGrid* grid_;
    QHeaderView* header_;
};

// Row tint, the owner's row painting, and editors that speak the columns' formats: a line, a
// memo, or a drop-down of the column's choices.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(DataGrid* grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The shown row picks the alternating tint; the source row is what the row painter sees.
        const int sourceRow = grid_->proxy()->mapToSource(index).row();
        grid_->paintRowOption(opt, index.row(), sourceRow);
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QPersistentModelIndex at(index);
        // When the grid rereads before editing, the row is refreshed first. A null editor means no
        // editing, because the focus is elsewhere, a row is being inserted, or the row is gone.
        if (grid_->rereadsBeforeEditing() && !readBack(at))
            return nullptr;
        const GridColumn& c = column(at);
        // Choices win over the kind: a column with choices edits in a combo box, whatever its
        // kind.
        if (!c.choices.isEmpty())
            return choiceBox(parent, c);
        if (c.kind == GridColumn::Kind::Memo)
            return new QPlainTextEdit(parent);
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        // A text takes no more characters than its column holds; a longer paste is cut there.
        if (c.kind == GridColumn::Kind::Text && !c.field.isEmpty())
            if (const int most = grid_->model()->dataset().maxLength(c.field); most > 0)
                e->setMaxLength(most);
        // Input masks fix the shape: a date as two, two and four digits with dots, a time as two
        // and two digits, with blanks shown as underscores.
        if (c.kind == GridColumn::Kind::Date)
            e->setInputMask(QStringLiteral("99.99.9999;_"));
        else if (c.kind == GridColumn::Kind::Time)
            e->setInputMask(QStringLiteral("99:99;_"));
        if (c.kind == GridColumn::Kind::Amount || c.kind == GridColumn::Kind::Count || c.kind == GridColumn::Kind::Number)
            e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QRect r = option.rect;
        // A memo editor opens five rows tall and at least 100 pixels: with 24-pixel rows it gets
        // 120.
        if (column(index).kind == GridColumn::Kind::Memo)
            r.setHeight(std::max(r.height() * 5, 100));
        editor->setGeometry(r);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::EditRole);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(column(index).choiceOf(v));
            return;
        }
        if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            memo->setPlainText(v.toString());
            return;
        }
        auto* e = static_cast<QLineEdit*>(editor);
        // The value is turned into typing form by the column's value kind and fully selected, so
        // the first key press replaces it.
        e->setText(codec::typing(column(index).valueKind(), v));
        e->selectAll();
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The box of the store check's question took the focus from the editor, which hands its
        // text over once more: the answer decides, not this second round.
        if (asking_)
            return;
        // storingCell_ stays true through the store and the post. This makes
        // DataGrid::handOverTyped skip this editor while a message or question takes the focus.
        const QScopedValueRollback storing(grid_->storingCell_, true);
        store(editor, model, index);
        // Only an edited row: a row still being appended is stored by the command filling it.
        Dataset& ds = grid_->model()->dataset();
        // When the store check refuses, cancel drops the whole row's pending edit, not only this
        // cell.
        if (grid_->storesEachCell() && ds.state() == Dataset::State::Edit)
            ui::runCommand(grid_, [&] {
                if (mayStore())
                    ds.post();
                else
                    ds.cancel();
            });
    }

    // Builds the parse limits from the dataset's field info. A column with no field, or one the
    // dataset does not know, gets a default Bound, and negativeAllowed comes from the column, not
    // the field.
    fmt::Bound bound(const GridColumn& c) const
    {
        const Dataset& ds = grid_->model()->dataset();
        const int at = c.field.isEmpty() ? -1 : ds.fieldIndex(c.field);
        if (at < 0)
            return {};
        fmt::Bound b = fmt::boundOf(ds.fieldInfo(at));
        b.negativeAllowed = c.negativeAllowed;
        return b;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* box = qobject_cast<QComboBox*>(object);
        auto* memo = qobject_cast<QPlainTextEdit*>(object);
        // Only line editors, memos, and combo boxes whose list is closed are filtered; while the
        // list is open, keys go to the popup.
        if (event->type() == QEvent::KeyPress && (qobject_cast<QLineEdit*>(object) || memo || (box && !box->view()->isVisible()))) {
            const auto* press = static_cast<QKeyEvent*>(event);
            const int key = press->key();
            // Tab and Shift+Tab leave the list from an open editor too, its text stored.
            if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(press->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                auto* editor = static_cast<QWidget*>(object);
                // An index widget's parent is the view's viewport, so the grandparent is the view
                // that receives the replayed Tab.
                QWidget* view = editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
                // Commit comes before close, so the value is stored before the editor is
                // destroyed.
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                if (view) {
                    QKeyEvent leave(QEvent::KeyPress, key, press->modifiers());
                    QCoreApplication::sendEvent(view, &leave);
                }
                return true;
            }
            // A memo finishes on Enter like any cell; Shift+Enter starts a new line in it.
            if (memo && (press->modifiers() & Qt::ShiftModifier))
                return QStyledItemDelegate::eventFilter(object, event);
            // Enter commits and closes, and the move to the next cell is queued so it runs after
            // the editor has closed.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                auto* editor = static_cast<QWidget*>(object);
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                QMetaObject::invokeMethod(grid_, &DataGrid::moveToNextCell, Qt::QueuedConnection);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    bool mayStore() const
    {
        // With no store check set, every post goes through.
        if (!grid_->storeCheck())
            return true;
        // asking_ is raised only for the question and is reset by the scope guard, even if the
        // check throws.
        asking_ = true;
        const auto done = qScopeGuard([this] { asking_ = false; });
        return grid_->storeCheck()();
    }

    const GridColumn& column(const QModelIndex& index) const
    {
        // The column is looked up by its source column, mapped through the proxy.
        return grid_->model()->column(grid_->proxy()->mapToSource(index).column());
    }

    // Refuses the editor while the focus is elsewhere: a row the program appends or moves to must
    // not open an editor that shows the row before its values were written, nor take the focus
    // from where the user is. A row still being appended is stored by the command filling it.
    bool readBack(const QPersistentModelIndex& at) const
    {
        QWidget* focus = grid_->window()->focusWidget();
        Dataset& ds = grid_->model()->dataset();
        // No editor opens while the focus is outside the grid or while a row is being inserted.
        if (!focus || !grid_->isAncestorOf(focus) || ds.state() == Dataset::State::Insert)
            return false;
        // Moves the dataset only when needed, then refreshes the row. A failure is shown, and the
        // editor is then judged only by whether the index survived.
        ui::runCommand(grid_, [&] {
            const int row = grid_->proxy()->mapToSource(at).row();
            if (ds.currentRow() != row)
                ds.moveTo(row);
            ds.refresh();
        });
        return at.isValid();  // false when the row is gone from the database
    }

    QComboBox* choiceBox(QWidget* parent, const GridColumn& c) const
    {
        auto* box = new QComboBox(parent);
        box->setView(new QListView(box));  // a plain list: no header, no grid lines
        box->setFrame(false);
        // StrongFocus lets the box take the focus by both click and Tab.
        box->setFocusPolicy(Qt::StrongFocus);
        ui::refuseWheel(box);
        for (const GridColumn::Choice& choice : c.choices)
            box->addItem(choice.text, choice.value);
        // activated fires on the user's pick and commits at once, without waiting for the editor
        // to close. const_cast is needed because commitData is a signal and this method is const.
        connect(box, &QComboBox::activated, this, [this, box] { emit const_cast<GridDelegate*>(this)->commitData(box); });
        return box;
    }

    void store(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
    {
        QVariant value;
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            // No selection, or the same choice as the one stored, leaves nothing to store.
            if (box->currentIndex() < 0 || box->currentIndex() == column(index).choiceOf(index.data(Qt::EditRole)))
                return;
            value = box->currentData();
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor)) {
            value = memo->toPlainText();
        } else {
            // A typed value that does not parse, or that its column cannot hold, is refused, never
            // stored as empty.
            const codec::Typed typed = codec::read(column(index).valueKind(), static_cast<QLineEdit*>(editor)->text(),
                                                   bound(column(index)));
            if (typed.refused()) {
                // The stored value goes back into the editor before the box takes the focus, so
                // the editor's closing finds nothing new to store and does not ask again.
                setEditorData(editor, index);
                ui::message(grid_, typed.problem, QStringLiteral("Uyarı"), MessageService::Icon::Warning);
                return;
            }
            value = typed.value;
        }
        // Compared with the edit-role value, so a retyped identical value never reaches setData.
        if (value == index.data(Qt::EditRole))
            return;
        // setData runs under runCommand, so a failure in the model is shown rather than escaping
        // the delegate.
        ui::runCommand(grid_, [&] { model->setData(index, value, Qt::EditRole); });
    }

    DataGrid* grid_;
    // mutable because the delegate's overrides are const.
    mutable bool asking_ = false;
};

class GridView : public QTableView {
public:
    GridView(DataGrid* grid, QWidget* parent) : QTableView(parent), grid_(grid)
    {
        header_ = new FilterHeader(grid, this);
        setHorizontalHeader(header_);
        verticalHeader()->hide();
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        // Each view gets its own delegate, all pointing at the same grid.
        setItemDelegate(new GridDelegate(grid, this));
        // Every list is one stop of the window's Tab order: Tab and Shift+Tab leave it, the
        // arrows and Enter walk its cells.
        setTabKeyNavigation(false);
        setWordWrap(false);
        header_->setSortIndicator(-1, Qt::AscendingOrder);  // the dataset's own order until a header is clicked
        setSortingEnabled(true);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        // The filter editors move with horizontal scrolling.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, header_, &FilterHeader::placeEditors);
    }

    FilterHeader* filterHeader() const { return header_; }
    // True while a cell's editor is open; handOverTyped uses it to find the view to commit.
    bool isEditingCell() const { return state() == EditingState; }
    // The fixed bands use this to reserve the height of the middle view's horizontal scroll bar.
    void setBottomMargin(int h) { setViewportMargins(0, 0, 0, h); }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter on a closed cell moves on and opens the next editor, the same as Enter inside an
        // editor.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
            grid_->moveToNextCell();
            return;
        }
        // Rows are added and removed only through commands, never from the keyboard.
        if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete)
            return;
        QTableView::keyPressEvent(event);
    }

private:
    DataGrid* grid_;
    FilterHeader* header_;
};

}  // namespace grid

using namespace grid;

// Builds three boxes, each a view above its footer. Only the middle box takes stretch, so the side
// bands keep the widths applyColumns fixes.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    proxy_ = new GridRows(this);
    for (int b = 0; b < kBands; ++b) {
        auto* box = new QWidget(this);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        views_[size_t(b)] = new GridView(this, box);
        footers_[size_t(b)] = new FooterBar(this, views_[size_t(b)]->horizontalHeader(), box);
        // Footers stay hidden until setDataset finds a column that has one.
        footers_[size_t(b)]->hide();
        col->addWidget(views_[size_t(b)]);
        col->addWidget(footers_[size_t(b)]);
        row->addWidget(box, b == 1 ? 1 : 0);
        bandBoxes_[size_t(b)] = box;
    }
    GridView* middle = views_[1];
    // The side bands have no scroll bars of their own. Their vertical position mirrors the middle
    // view in both directions, so scrolling any band moves all three.
    for (int b : {0, 2}) {
        GridView* v = views_[size_t(b)];
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(v->verticalScrollBar(), &QScrollBar::valueChanged, middle->verticalScrollBar(), &QScrollBar::setValue);
        connect(middle->verticalScrollBar(), &QScrollBar::valueChanged, v->verticalScrollBar(), &QScrollBar::setValue);
        // Keep the fixed bands' rows level with the middle's above its horizontal scroll bar.
        connect(middle->horizontalScrollBar(), &QScrollBar::rangeChanged, v, [v, middle](int, int max) {
            // A positive maximum means the middle view shows a horizontal scroll bar, so the side
            // bands add a bottom margin of that bar's height.
            v->setBottomMargin(max > 0 ? middle->horizontalScrollBar()->sizeHint().height() : 0);
        });
    }
    for (GridView* v : views_) {
        connect(v, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
            const QModelIndex source = proxy_->mapToSource(index);
            // Clicking a memo cell in a read-only grid opens the full text in a popup.
            if (readOnly_ && model_ && model_->column(source.column()).kind == GridColumn::Kind::Memo)
                showMemo(source.row(), source.column());
        });
        connect(v, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            // A double click reports the source row, not the shown row.
            emit rowActivated(proxy_->mapToSource(index).row());
        });
        connect(v->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
                [this, v](const QPoint& pos) { showColumnMenu(v, pos); });
        // A sort chosen in one band's header is shown on the other headers too, with their signals
        // blocked so it does not come back here.
        connect(v->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, [this](int column, Qt::SortOrder order) {
            for (GridView* other : views_) {
                QSignalBlocker block(other->horizontalHeader());
                other->horizontalHeader()->setSortIndicator(column, order);
            }
        });
        // A resize recomputes the side bands' fixed widths.
        connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { applyColumns(); });
    }
    // After a reset or a layout change such as sorting, the footers repaint and the current cell
    // is set again from the dataset's current row.
    auto afterReset = [this] {
        updateFooters();
        syncFromDataset();
    };
    connect(proxy_, &QAbstractItemModel::modelReset, this, afterReset);
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, afterReset);
    connect(proxy_, &GridRows::totalsChanged, this, &DataGrid::updateFooters);
}

DataGrid::~DataGrid()
{
    // The dataset outlives the grid; it must not keep asking a proxy that is gone.
    if (model_ && filterDataset_)
        model_->dataset().setRowFilter({});
}

QAbstractProxyModel* DataGrid::proxy() const { return proxy_; }

void DataGrid::setDataset(Dataset& dataset, QList<GridColumn> columns)
{
    // The row filter is cleared from the old dataset before its model is deleted, as the
    // destructor does.
    if (model_ && filterDataset_)
        model_->dataset().setRowFilter({});
    proxy_->setSourceModel(nullptr);  // the rows let go of the old model before it goes
    delete model_;
    model_ = new DatasetModel(dataset, std::move(columns), this);
    model_->setReadOnly(readOnly_);
    // bands_ and visible_ are indexed by logical column and restart from the columns' own
    // settings; a column configured as hidden is never visible.
    bands_.clear();
    visible_.clear();
    for (const GridColumn& c : model_->columns()) {
        bands_.push_back(c.band);
        visible_.push_back(!c.hidden);
    }
    proxy_->setSourceModel(model_);
    // One selection model shared by all three views gives a single current cell and selection
    // across the bands. Each view's old selection model is deleted once it is replaced.
    auto* selection = new QItemSelectionModel(proxy_, this);
    for (GridView* v : views_) {
        QItemSelectionModel* old = v->selectionModel();
        v->setModel(proxy_);
        v->setSelectionModel(selection);
        delete old;
        // The filter editors are rebuilt against the new model's columns.
        v->filterHeader()->setFilterVisible(filterRow_);
    }
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onViewCurrentChanged(current); });
    // A cursor move in the dataset moves the grid's current cell.
    connect(&dataset, &Dataset::currentChanged, this, [this] { syncFromDataset(); });
    // The width is set in every view, so a column keeps it when it moves to another band.
    for (int c = 0; c < model_->columnCount(); ++c)
        for (GridView* v : views_)
            v->setColumnWidth(c, model_->column(c).width);
    // Footers show in every band or in none.
    bool anyFooter = false;
    for (const GridColumn& c : model_->columns())
        anyFooter = anyFooter || c.footer != GridColumn::Footer::None;
    for (FooterBar* f : footers_)
        f->setVisible(anyFooter);
    applyColumns();
    syncFromDataset();
}

void DataGrid::setReadOnly(bool on)
{
    readOnly_ = on;
    if (model_)
        model_->setReadOnly(on);
    // An editable grid opens an editor when the current cell changes, on any key, on a double
    // click, and on a click on the selected cell.
    for (GridView* v : views_)
        v->setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed |
                                    QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
}

void DataGrid::setManyRowsSelectable(bool on)
{
    for (GridView* v : views_)
        v->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> DataGrid::selectedSourceRows() const
{
    QList<int> rows;
    // With row selection, every cell of a row is selected, so the rows are sorted and
    // deduplicated. With nothing selected, the current row alone is returned, and the list is
    // empty when there is none.
    if (QItemSelectionModel* selection = views_[1]->selectionModel())
        for (const QModelIndex& index : selection->selection().indexes())
            rows << proxy_->mapToSource(index).row();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty() && currentSourceRow() >= 0)
        rows << currentSourceRow();
    return rows;
}

void DataGrid::setFilterRowVisible(bool visible, const QString& hint)
{
    filterRow_ = visible;
    filterHint_ = hint;
    for (GridView* v : views_)
        v->filterHeader()->setFilterVisible(visible);
}

void DataGrid::setFilterText(int column, const QString& text)
{
    // A column of -1 changes no filter text; it only reapplies the dataset filter and resyncs,
    // which is how setFilterAppliesToDataset uses it.
    if (column >= 0)
        proxy_->setFilter(column, text);
    if (model_ && filterDataset_) {
        Dataset& ds = model_->dataset();
        // While the proxy filters, the dataset asks the proxy which rows pass; when nothing is
        // filtered, the dataset's filter is removed.
        if (proxy_->isFiltering())
            ds.setRowFilter([proxy = proxy_](int row) { return proxy->accepts(row); });
        else
            ds.setRowFilter({});
    }
    for (GridView* v : views_)
        v->filterHeader()->syncTexts();
    // The cursor never stays on a row the filter hides: it goes to the nearest row still shown,
    // so a command on "the current row" works on a row the user sees.
    if (model_ && column >= 0) {
        Dataset& ds = model_->dataset();
        const int current = ds.isOpen() ? ds.currentRow() : -1;
        // The cursor stays put while the dataset is editing, or when nearestShown finds no row.
        if (current >= 0 && !proxy_->accepts(current) && !ds.isEditing()) {
            const int nearest = proxy_->nearestShown(current);
            if (nearest >= 0)
                ui::runCommand(this, [&] { ds.moveTo(nearest); });
        }
    }
    updateFooters();
    syncFromDataset();
    emit filterChanged();
}

void DataGrid::setFilterAppliesToDataset(bool on)
{
    // Turning the option off clears the dataset's filter here, because setFilterText below clears
    // it only while filterDataset_ is on.
    if (!on && filterDataset_ && model_)
        model_->dataset().setRowFilter({});
    filterDataset_ = on;
    setFilterText(-1, QString());
}

QLineEdit* DataGrid::filterEditor(int column) const
{
    // Looks in the view of the column's current band; returns null when that column has no editor.
    return static_cast<GridView*>(viewOf(column))->filterHeader()->editor(column);
}

QString DataGrid::filterText(int column) const { return proxy_->filter(column); }

void DataGrid::clearFilters()
{
    if (!model_)
        return;
    // Clears only non-empty filters, each through setFilterText, so the dataset filter, cursor and
    // footers follow each step.
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!filterText(c).isEmpty())
            setFilterText(c, QString());
}

QList<int> DataGrid::visibleSourceRows() const
{
    // Returns source rows in the order the proxy shows them.
    const std::vector<int>& shown = proxy_->shownRows();
    return QList<int>(shown.begin(), shown.end());
}

void DataGrid::setRowColors(const QColor& odd, const QColor& even)
{
    oddColor_ = odd;
    evenColor_ = even;
    for (GridView* v : views_)
        v->viewport()->update();
}

// Shown rows 0, 2, 4 take oddColor_ and rows 1, 3, 5 take evenColor_, counted after filtering and
// sorting, whatever the source row.
QColor DataGrid::rowColor(int shownRow) const { return shownRow % 2 == 0 ? oddColor_ : evenColor_; }

void DataGrid::setRowPainter(std::function<void(QStyleOptionViewItem&, int)> painter) { rowPainter_ = std::move(painter); }

void DataGrid::paintRowOption(QStyleOptionViewItem& option, int shownRow, int sourceRow) const
{
    const QColor tint = rowColor(shownRow);
    // The tint never covers a selected row, and an invalid colour leaves the style's own
    // background. The row painter runs afterwards and can change either.
    if (tint.isValid() && !(option.state & QStyle::State_Selected))
        option.backgroundBrush = tint;
    if (rowPainter_)
        rowPainter_(option, sourceRow);
}

QString DataGrid::footerText(int column) const
{
    if (!model_)
        return {};
    const GridColumn& c = model_->column(column);
    // Count shows the number of shown rows and Sum the proxy's total for the column. The formats
    // ",0" and ",0.00" apply when the column names none.
    if (c.footer == GridColumn::Footer::Count)
        return fmt::number(proxy_->shownCount(), c.footerFormat.isEmpty() ? QStringLiteral(",0") : c.footerFormat);
    if (c.footer == GridColumn::Footer::Sum)
        return fmt::number(proxy_->sum(column), c.footerFormat.isEmpty() ? QStringLiteral(",0.00") : c.footerFormat);
    return {};
}

// The totals are kept by the rows as they change; here they are only painted again.
void DataGrid::updateFooters()
{
    for (FooterBar* f : footers_)
        f->update();
}

// The headers show the order and the rows take it, once: a view's own sortByColumn sorts twice.
void DataGrid::sortByColumn(int column, Qt::SortOrder order)
{
    for (GridView* v : views_) {
        QSignalBlocker block(v->horizontalHeader());
        v->horizontalHeader()->setSortIndicator(column, order);
    }
    // The proxy sorts once for all three views.
    proxy_->sort(column, order);
}

int DataGrid::sortColumn() const { return proxy_->sortColumn(); }

Qt::SortOrder DataGrid::sortOrder() const { return proxy_->sortOrder(); }

void DataGrid::setColumnVisible(int column, bool visible)
{
    // A dataset must be set. A column configured as hidden, such as the ID, cannot be shown from
    // here, and visible_.at throws for a column out of range.
    if (model_->column(column).hidden)
        return;
    visible_.at(size_t(column)) = visible;
    applyColumns();
}

bool DataGrid::isColumnVisible(int column) const { return visible_.at(size_t(column)); }

void DataGrid::setColumnBand(int column, GridColumn::Band band)
{
    bands_.at(size_t(column)) = band;
    applyColumns();
}

// The width is read from the view of the column's current band, the only one where it is visible.
int DataGrid::columnWidth(int column) const { return views_[size_t(int(bands_.at(size_t(column))))]->columnWidth(column); }

void DataGrid::setColumnWidth(int column, int width)
{
    for (GridView* v : views_)
        v->setColumnWidth(column, width);
    applyColumns();
}

void DataGrid::applyColumns()
{
    if (!model_)
        return;
    // For each band, shows exactly the visible columns assigned to it and adds up their widths. A
    // side band is fixed to that sum plus both frames, so two columns of 80 and 120 with a 1-pixel
    // frame give 202. A side band with no columns disappears, while the middle band always stays.
    for (int b = 0; b < kBands; ++b) {
        GridView* v = views_[size_t(b)];
        int width = 0;
        bool any = false;
        for (int c = 0; c < model_->columnCount(); ++c) {
            const bool shown = visible_[size_t(c)] && int(bands_[size_t(c)]) == b;
            // setColumnHidden is called only when the state changes.
            if (v->isColumnHidden(c) == shown)
                v->setColumnHidden(c, !shown);
            if (shown) {
                width += v->columnWidth(c);
                any = true;
            }
        }
        bandBoxes_[size_t(b)]->setVisible(any || b == 1);
        if (b != 1 && any)
            v->setFixedWidth(width + 2 * v->frameWidth());
        v->filterHeader()->placeEditors();
    }
    updateFooters();
}

// Columns are listed as the user sees them: bands left to right, each in its header's visual
// order, skipping hidden sections. The result holds logical column numbers.
QList<int> DataGrid::shownColumns() const
{
    QList<int> out;
    if (!model_)
        return out;
    for (int b = 0; b < kBands; ++b) {
        QHeaderView* h = views_[size_t(b)]->horizontalHeader();
        for (int visual = 0; visual < h->count(); ++visual) {
            const int c = h->logicalIndex(visual);
            if (!h->isSectionHidden(c))
                out << c;
        }
    }
    return out;
}

QTableView* DataGrid::view(GridColumn::Band band) const { return views_[size_t(int(band))]; }

QTableView* DataGrid::viewOf(int column) const { return view(bands_.at(size_t(column))); }

int DataGrid::currentSourceRow() const
{
    // The middle view's selection model is shared by all views, so its current index is the
    // grid's.
    const QModelIndex current = views_[1]->selectionModel() ? views_[1]->selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() ? proxy_->mapToSource(current).row() : -1;
}

int DataGrid::currentColumn() const
{
    const QModelIndex current = views_[1]->selectionModel() ? views_[1]->selectionModel()->currentIndex() : QModelIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setCurrentCell(int sourceRow, int column)
{
    // Nothing happens when the row is filtered out of the proxy. Otherwise the whole row is
    // selected and the view showing the column scrolls to it.
    const QModelIndex index = proxy_->mapFromSource(model_->index(sourceRow, column));
    if (!index.isValid())
        return;
    QTableView* v = viewOf(column);
    v->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    v->scrollTo(index);
}

void DataGrid::moveToNextCell()
{
    if (!model_ || proxy_->rowCount() == 0)
        return;
    const QList<int> order = shownColumns();
    if (order.isEmpty())
        return;
    const QModelIndex current = views_[1]->selectionModel()->currentIndex();
    // Walks shownColumns from the current column, and past the last goes to the first column of
    // the next shown row. With columns [3, 0, 1] and the current cell at row 4, column 1, it moves
    // to row 5, column 3. With no current cell it starts at row 0's first shown column, and on the
    // last cell of the last row it stays put.
    int row = current.isValid() ? current.row() : 0;
    int at = current.isValid() ? int(order.indexOf(current.column())) : -1;
    if (at + 1 < order.size()) {
        ++at;
    } else if (row + 1 < proxy_->rowCount()) {
        ++row;
        at = 0;
    } else {
        return;
    }
    const QModelIndex next = proxy_->index(row, order[at]);
    QTableView* v = viewOf(order[at]);
    v->setFocus();
    v->selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    v->scrollTo(next);
    openEditor(v, next);
}

void DataGrid::editCell(int sourceRow, int column)
{
    QTableView* v = viewOf(column);
    // The focus is set first, so the delegate's readBack finds the focus inside the grid and lets
    // the editor open.
    v->setFocus();
    setCurrentCell(sourceRow, column);
    openEditor(v, v->selectionModel()->currentIndex());
}

// Moving the current cell has mostly opened its editor already (the views edit on a current
// change); asking again would only be refused.
void DataGrid::openEditor(QTableView* view, const QModelIndex& index)
{
    // Skipped on a read-only grid, an invalid or non-editable index, and a cell whose editor is
    // already open.
    if (!readOnly_ && index.isValid() && (index.flags() & Qt::ItemIsEditable) && !view->indexWidget(index))
        view->edit(index);
}

void DataGrid::handOverTyped(QWidget* focus)
{
    // Skipped while the delegate is storing a cell, so the same editor is not committed a second
    // time. Only the first editing view that contains the focus is considered.
    if (storingCell_)
        return;
    for (GridView* v : views_) {
        if (!v->isEditingCell() || !v->isAncestorOf(focus))
            continue;
        QWidget* editor = v->indexWidget(v->currentIndex());
        if (editor && (editor == focus || editor->isAncestorOf(focus)))
            emit v->itemDelegate()->commitData(editor);
        return;
    }
}

QWidget* DataGrid::showMemo(int sourceRow, int column)
{
    QTableView* v = viewOf(column);
    const QModelIndex index = proxy_->mapFromSource(model_->index(sourceRow, column));
    // The popup deletes itself when closed. It is at least 320 pixels wide and 160 tall, and opens
    // below the cell's bottom-left corner.
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::Box);
    auto* text = new QPlainTextEdit(popup);
    text->setReadOnly(true);
    text->setPlainText(model_->rawValue(sourceRow, column).toString());
    text->setAccessibleName(model_->column(column).caption);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(text);
    const QRect cell = v->visualRect(index);
    popup->resize(std::max(cell.width(), 320), 160);
    popup->move(v->viewport()->mapToGlobal(cell.bottomLeft()));
    popup->show();
    return popup;
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current)
{
    // A current-cell change made by the user moves the dataset; syncing_ stops the echo when the
    // change came from syncFromDataset.
    if (syncing_ || !current.isValid())
        return;
    const int row = proxy_->mapToSource(current).row();
    Dataset& ds = model_->dataset();
    if (row != ds.currentRow())
        ui::runCommand(this, [&] { ds.moveTo(row); });
}

void DataGrid::syncFromDataset()
{
    QItemSelectionModel* selection = views_[1]->selectionModel();
    // Runs only once the views show the proxy, and never inside itself.
    if (!model_ || syncing_ || !selection || selection->model() != proxy_)
        return;
    Dataset& ds = model_->dataset();
    syncing_ = true;
    const QModelIndex current = views_[1]->selectionModel() ? views_[1]->selectionModel()->currentIndex() : QModelIndex();
    // Keeps the current column; with no current cell it takes the first shown column, or 0 when
    // none is shown.
    const int column = current.isValid() ? current.column() : (shownColumns().isEmpty() ? 0 : shownColumns().first());
    const QModelIndex index = ds.currentRow() >= 0 ? proxy_->mapFromSource(model_->index(ds.currentRow(), column)) : QModelIndex();
    // Nothing changes when the dataset's row is filtered out, has no current row, or is already
    // current.
    if (index.isValid() && index != current) {
        views_[1]->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        viewOf(column)->scrollTo(index);
    }
    syncing_ = false;
}

void DataGrid::showColumnMenu(QTableView* view, const QPoint& pos)
{
    QMenu menu(this);
    menu.setAccessibleName(QStringLiteral("Sütunlar"));
    // Lists each column that has a caption and is not configured as hidden; toggling an entry
    // shows or hides that column at once.
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        if (col.hidden || col.caption.isEmpty())
            continue;
        QAction* a = menu.addAction(col.caption);
        a->setCheckable(true);
        a->setChecked(visible_[size_t(c)]);
        connect(a, &QAction::toggled, this, [this, c](bool on) { setColumnVisible(c, on); });
    }
    menu.exec(view->horizontalHeader()->mapToGlobal(pos));
}

bool DataGrid::saveLayout(const QString& path, const QJsonObject& extra) const
{
    if (!model_)
        return false;
    QJsonArray columns;
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        QHeaderView* h = viewOf(c)->horizontalHeader();
        // A column is keyed by its field, or by its caption when it has no field. Its order is the
        // visual index in its band's header.
        columns.append(QJsonObject{{QStringLiteral("key"), col.field.isEmpty() ? col.caption : col.field},
                                   {QStringLiteral("band"), int(bands_[size_t(c)])},
                                   {QStringLiteral("order"), h->visualIndex(c)},
                                   {QStringLiteral("width"), columnWidth(c)},
                                   {QStringLiteral("visible"), bool(visible_[size_t(c)])}});
    }
    // Keys in extra are kept beside columns, sort and descending; an extra key with one of those
    // names is overwritten.
    QJsonObject root = extra;
    root.insert(QStringLiteral("columns"), columns);
    if (sortColumn() >= 0) {
        const GridColumn& col = model_->column(sortColumn());
        root.insert(QStringLiteral("sort"), col.field.isEmpty() ? col.caption : col.field);
        root.insert(QStringLiteral("descending"), sortOrder() == Qt::DescendingOrder);
    }
    // The folder is created first. QSaveFile replaces the file only when commit succeeds, so a
    // failed write leaves the old layout in place.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QJsonDocument(root).toJson());
    return f.commit();
}

std::optional<QJsonObject> DataGrid::readLayout(const QString& path)
{
    QFile f(path);
    // Returns nullopt for a missing file, a parse error, or JSON whose top level is not an object.
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

bool DataGrid::restoreLayout(const QString& path)
{
    // A file there but unreadable leaves the columns as they are and still counts as restored.
    if (!model_ || !QFile(path).open(QIODevice::ReadOnly))
        return false;
    const QJsonObject root = readLayout(path).value_or(QJsonObject());
    auto columnByKey = [this](const QString& key) {
        for (int c = 0; c < model_->columnCount(); ++c) {
            const GridColumn& col = model_->column(c);
            if ((col.field.isEmpty() ? col.caption : col.field) == key)
                return c;
        }
        return -1;
    };
    QList<std::pair<int, int>> orders;  // (order, column)
    for (const QJsonValue& v : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject o = v.toObject();
        // Entries whose key matches no column are skipped. A missing band keeps the column's
        // configured band, and an out-of-range band is ignored.
        const int c = columnByKey(o.value(QStringLiteral("key")).toString());
        if (c < 0)
            continue;
        const int band = o.value(QStringLiteral("band")).toInt(int(model_->column(c).band));
        if (band >= 0 && band < kBands)
            bands_[size_t(c)] = GridColumn::Band(band);
        // A column configured as hidden stays hidden whatever the file says; a missing visible
        // flag counts as visible.
        if (!model_->column(c).hidden)
            visible_[size_t(c)] = o.value(QStringLiteral("visible")).toBool(true);
        // Only a positive width is applied, in every view.
        const int width = o.value(QStringLiteral("width")).toInt(0);
        if (width > 0)
            for (GridView* view : views_)
                view->setColumnWidth(c, width);
        orders.append({o.value(QStringLiteral("order")).toInt(), c});
    }
    // Moving sections in ascending saved order puts each at its index, clamped to the last
    // section: saved orders 2 and 0 are applied as 0 first, then 2.
    std::sort(orders.begin(), orders.end());
    for (auto [order, c] : orders)
        for (GridView* view : views_) {
            QHeaderView* h = view->horizontalHeader();
            h->moveSection(h->visualIndex(c), std::min(order, h->count() - 1));
        }
    applyColumns();
    // A sort key naming a known column reapplies that sort; otherwise the current order is kept.
    const int sort = columnByKey(root.value(QStringLiteral("sort")).toString());
    if (sort >= 0)
        sortByColumn(sort, root.value(QStringLiteral("descending")).toBool() ? Qt::DescendingOrder : Qt::AscendingOrder);
    return true;
}
