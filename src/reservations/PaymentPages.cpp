#include "EditorPages.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Taksit_Giris.h"
#include "MessageService.h"
#include "Money.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace editorpages {

namespace {

using Choices = QList<std::pair<QString, QVariant>>;

bool sameStored(const QVariant& a, const QVariant& b)
{
    const bool aNull = a.isNull() || !a.isValid(), bNull = b.isNull() || !b.isValid();
    return aNull || bNull ? aNull == bNull : a.toString() == b.toString();
}

// A drop-down cell of fixed texts, each storing its value ("Ödendi" stores 2). The list takes a
// value only by a deliberate choice: a wheel notch over the closed box changes nothing.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(DataGrid* grid, Choices choices) : QStyledItemDelegate(grid), grid_(grid), choices_(std::move(choices)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        grid_->paintRowOption(opt, index.row(), grid_->proxy()->mapToSource(index).row());
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setView(new QListView(box));  // a plain list: no header, no grid lines
        box->setFrame(false);
        box->setFocusPolicy(Qt::StrongFocus);
        for (const auto& [text, value] : choices_)
            box->addItem(text, value);
        box->installEventFilter(const_cast<ChoiceDelegate*>(this));
        QObject::connect(box, &QComboBox::activated, this, [this, box] {
            emit const_cast<ChoiceDelegate*>(this)->commitData(box);
        });
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        const QVariant stored = index.data(Qt::EditRole);
        int at = -1;
        for (int i = 0; i < box->count(); ++i)
            if (sameStored(box->itemData(i), stored))
                at = i;
        box->setCurrentIndex(at);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* box = static_cast<QComboBox*>(editor);
        if (box->currentIndex() < 0 || sameStored(box->currentData(), index.data(Qt::EditRole)))
            return;
        const QVariant value = box->currentData();
        ui::runCommand(grid_, [&] { model->setData(index, value, Qt::EditRole); });
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* box = qobject_cast<QComboBox*>(object);
        if (box && event->type() == QEvent::Wheel)
            return true;
        if (box && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter takes the shown choice and goes on to the next cell, as in the other cells.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !box->view()->isVisible()) {
                emit commitData(box);
                emit closeEditor(box, QAbstractItemDelegate::NoHint);
                QMetaObject::invokeMethod(grid_, &DataGrid::moveToNextCell, Qt::QueuedConnection);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    DataGrid* grid_;
    Choices choices_;
};

// Stands between a list and the delegate that draws and edits a cell (the grid's own, or a
// drop-down), adding the rules of the editor's detail lists. An in-place editor opens only while
// the list holds the focus: a row the program appends or moves to must not open an editor that
// shows the row before its values were written, nor take the focus from where the user is. The
// row is stored and read back before an editor opens, so the user edits what the database holds;
// and a changed cell is stored at once, so the header's derived amounts follow while the user
// is still on the row.
class DetailDelegate : public QAbstractItemDelegate {
public:
    DetailDelegate(DataGrid* grid, QAbstractItemDelegate* inner) : QAbstractItemDelegate(grid), grid_(grid), inner_(inner)
    {
        connect(inner, &QAbstractItemDelegate::commitData, this, &QAbstractItemDelegate::commitData);
        connect(inner, &QAbstractItemDelegate::closeEditor, this, &QAbstractItemDelegate::closeEditor);
        connect(inner, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        inner_->paint(painter, option, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return inner_->sizeHint(option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* focus = grid_->window()->focusWidget();
        if (!focus || !grid_->isAncestorOf(focus) || dataset().state() == Dataset::State::Insert)
            return nullptr;
        const QPersistentModelIndex at(index);
        ui::runCommand(grid_, [&] {
            Dataset& ds = dataset();
            const int row = grid_->proxy()->mapToSource(index).row();
            if (ds.currentRow() != row)
                ds.moveTo(row);
            ds.refresh();
        });
        if (!at.isValid())  // the row is gone from the database
            return nullptr;
        QWidget* editor = inner_->createEditor(parent, option, at);
        // The inner delegate's keys and focus handling reach the editor through this one's filter,
        // which the view installs and takes away again when it closes the editor: a closed editor
        // losing the focus must not commit a second time.
        if (editor)
            editor->removeEventFilter(inner_);
        return editor;
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override { inner_->destroyEditor(editor, index); }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override { inner_->setEditorData(editor, index); }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        inner_->setModelData(editor, model, index);
        // Only an edited row: a row still being appended is stored by the command filling it.
        if (dataset().state() == Dataset::State::Edit)
            ui::runCommand(grid_, [this] { dataset().post(); });
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        inner_->updateEditorGeometry(editor, option, index);
    }
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        return inner_->editorEvent(event, model, option, index);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        return static_cast<QObject*>(inner_)->eventFilter(object, event);
    }

private:
    Dataset& dataset() const { return grid_->model()->dataset(); }

    DataGrid* grid_;
    QAbstractItemDelegate* inner_;
};

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind, int width)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption), kind, GridColumn::Band::Middle, width};
    c.editable = true;
    c.filterable = false;
    return c;
}

QList<GridColumn> columnsOf(bool instalments)
{
    using K = GridColumn::Kind;
    GridColumn date = column("TARIH", "İşlem Tarihi", K::Date, 95);
    date.footer = GridColumn::Footer::Count;
    date.footerFormat = QStringLiteral("Satır: ,0");
    GridColumn amount = column("TUTAR", "İşlem Tutarı", K::Amount, 110);
    amount.footer = GridColumn::Footer::Sum;
    amount.footerFormat = QStringLiteral(",0.00 ;-,0.00 ");
    GridColumn id{QStringLiteral("ID"), QStringLiteral("ID"), K::Number};
    id.hidden = true;

    QList<GridColumn> columns{date,
                              column("ACIKLAMA", "Açıklama", K::Text, 170),
                              column("EVRAK_TIPI", "Evrak Tipi", K::Text, 100),
                              column("EVRAK_NO", "Evrak No", K::Text, 90),
                              column("VADE_TARIHI", "Vade Tarihi", K::Date, 95),
                              column("NOTLAR", "Notlar", K::Memo, 150)};
    if (instalments) {
        GridColumn paid = column("ODENDIMI", "Ödendi/Ödenmedi", K::Text, 110);
        paid.text = [](const QVariant& v) { return money::odendiText(v); };
        columns << paid;
    }
    columns << amount << id;
    return columns;
}

Choices documentTypes()
{
    Choices out;
    for (const QString& type : money::evrakTipleri())
        out.append({type, type});
    return out;
}

Choices paidOrNot()
{
    return {{money::odendiText(int(money::Odendi::Odenmedi)), int(money::Odendi::Odenmedi)},
            {money::odendiText(int(money::Odendi::Odendi)), int(money::Odendi::Odendi)}};
}

// The list of one detail of the reservation, edited in place.
DataGrid* detailList(QWidget* page, Dataset& ds, bool instalments)
{
    auto* grid = new DataGrid(page);
    grid->setObjectName(ds.name());
    grid->setDataset(ds, columnsOf(instalments));
    grid->setReadOnly(false);
    QList<std::pair<QString, Choices>> dropDowns{{QStringLiteral("EVRAK_TIPI"), documentTypes()}};
    if (instalments)
        dropDowns.append({QStringLiteral("ODENDIMI"), paidOrNot()});
    for (auto band : {GridColumn::Band::Left, GridColumn::Band::Middle, GridColumn::Band::Right}) {
        QTableView* view = grid->view(band);
        view->setItemDelegate(new DetailDelegate(grid, view->itemDelegate()));
        for (const auto& [field, choices] : dropDowns)
            view->setItemDelegateForColumn(grid->columnOf(field), new DetailDelegate(grid, new ChoiceDelegate(grid, choices)));
    }
    return grid;
}

QPushButton* command(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}

void removeCurrent(QWidget* context, Dataset& ds)
{
    if (!ds.isOpen() || ds.isEmpty()) {
        ui::message(context, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"),
                    MessageService::Icon::Warning);
        return;
    }
    if (ui::question(context, QStringLiteral("Kaydı silmek istiyor musunuz?"), QStringLiteral("Dikkat"),
                     MessageService::Icon::Warning))
        ds.remove();
}

// Puts the cursor on a cell of the current row with its editor open.
void focusCell(DataGrid* grid, const QString& field)
{
    Dataset& ds = grid->model()->dataset();
    const int column = grid->columnOf(field);
    QTableView* view = grid->viewOf(column);
    view->setFocus();
    grid->setCurrentCell(ds.currentRow(), column);
    const QModelIndex at = view->selectionModel()->currentIndex();
    if (!view->indexWidget(at))
        view->edit(at);
}

QWidget* page(QTabWidget* pages, const char* caption)
{
    auto* w = new QWidget(pages);
    w->setObjectName(QString::fromUtf8(caption));
    w->setAccessibleName(QString::fromUtf8(caption));
    pages->addTab(w, QString::fromUtf8(caption));
    return w;
}

}  // namespace

void addPaymentPages(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor)
{
    {
        QWidget* collections = page(pages, "Tahsilatlar");
        Dataset& ds = dm.Tbl_Rezervasyon_Tahsilat;
        DataGrid* list = detailList(collections, ds, false);
        list->setAccessibleName(QStringLiteral("Tahsilatlar"));
        QPushButton* add = command(QStringLiteral("Tahsilat Ekle"), collections);
        QPushButton* remove = command(QStringLiteral("Tahsilat Sil"), collections);
        ui::onCommand(add, &QPushButton::clicked, collections, [&dm, list] {
            money::addCollection(dm);
            focusCell(list, QStringLiteral("TARIH"));
        });
        ui::onCommand(remove, &QPushButton::clicked, collections, [collections, &ds] { removeCurrent(collections, ds); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(add);
        buttons->addWidget(remove);
        buttons->addStretch();
        auto* box = new QVBoxLayout(collections);
        box->addLayout(buttons);
        box->addWidget(list, 1);
    }
    {
        QWidget* instalments = page(pages, "Taksitler");
        Dataset& ds = dm.Tbl_Taksit;
        DataGrid* list = detailList(instalments, ds, true);
        list->setAccessibleName(QStringLiteral("Taksitler"));
        QPushButton* plan = command(QStringLiteral("Taksit Oluştur"), instalments);
        QPushButton* remove = command(QStringLiteral("Taksit Sil"), instalments);
        ui::onCommand(plan, &QPushButton::clicked, instalments, [&dm, editor] { TFrm_Taksit_Giris::Ac(dm, editor); });
        ui::onCommand(remove, &QPushButton::clicked, instalments, [instalments, &ds] { removeCurrent(instalments, ds); });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(plan);
        buttons->addWidget(remove);
        buttons->addStretch();
        auto* box = new QVBoxLayout(instalments);
        box->addLayout(buttons);
        box->addWidget(list, 1);
    }
}

}  // namespace editorpages
