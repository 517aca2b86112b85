/*
 * Builds and runs one modal catalogue editor from a CatalogueConfig. It shows a grid over the
 * configured dataset with a hidden ID column, an optional memo beside it, and add, delete, save
 * and cancel buttons. While the editor lives, the dataset writes through TR_KATALOG. Kaydet stores
 * pending edits and commits that transaction; Vazgec discards them and rolls it back. Both end in
 * finish, which returns the dataset to the data module's main Transaction, closes it when the mark
 * was 1, resets the mark and hands the result to decide. The destructor runs finish as rejected if
 * neither did.
 */
#include "CatalogueEditor.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "FieldBinding.h"
#include "HeadingStrip.h"
#include "MessageService.h"
#include "WindowChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CatalogueEditor::CatalogueEditor(const CatalogueConfig& config, int& mark, TFrm_DataModule& dm, QWidget* parent)
    : DecidingDialog(parent), config_(config), mark_(mark), dm_(dm)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setAccessibleName(config.caption);
    Dataset& ds = *config.dataset;
    // Switched before anything is added or posted, so every write made in this editor goes under
    // the catalogue transaction until finish switches it back.
    ds.setUpdateTransaction(dm.TR_KATALOG);

    list_ = new DataGrid(this);
    list_->setAccessibleName(config.caption);
    QList<GridColumn> columns = config.columns;
    // The ID column is appended after the visible ones and hidden. With two visible columns it
    // gets index 2, which the sort below uses to list entries in ID order.
    GridColumn id{QStringLiteral("ID"), QStringLiteral("ID"), GridColumn::Kind::Number};
    id.hidden = true;
    columns << id;
    list_->setDataset(ds, columns);
    list_->setRowColors(palette().color(QPalette::ToolTipBase), QColor());
    list_->sortByColumn(int(columns.size()) - 1, Qt::AscendingOrder);

    auto* body = new QHBoxLayout;
    body->addWidget(list_, 2);
    // The memo and its caption are built only when the config names a memo field; otherwise the
    // list fills the body alone.
    if (!config.memoField.isEmpty()) {
        auto* box = new QVBoxLayout;
        auto* caption = new QLabel(config.memoCaption, this);
        caption->setStyleSheet(QStringLiteral("font-weight: bold;"));
        memo_ = new QPlainTextEdit(this);
        memo_->setAccessibleName(config.memoCaption);
        caption->setBuddy(memo_);
        ui::bindMemo(memo_, ds, config.memoField);
        box->addWidget(caption);
        box->addWidget(memo_, 1);
        body->addLayout(box, 1);
    }

    // All four buttons are made through one lambda so they share the same width.
    auto button = [this](const QString& text) { return ui::commandButton(text, this, 110); };
    QPushButton* add = button(config.addText);
    QPushButton* remove = button(config.deleteText);
    QPushButton* save = button(QStringLiteral("&Kaydet"));
    QPushButton* cancel = button(QStringLiteral("&Vazgeç"));
    ui::onCommand(add, &QPushButton::clicked, this, [this] { Ekle(); });
    ui::onCommand(remove, &QPushButton::clicked, this, [this] { Sil(); });
    connect(save, &QPushButton::clicked, this, &CatalogueEditor::Kaydet);
    connect(cancel, &QPushButton::clicked, this, &CatalogueEditor::Vazgec);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);

    // The heading reads as the other windows' do: the caption, then " :".
    auto* strip = new HeadingStrip(config.caption + QStringLiteral(" :"), this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->addWidget(strip);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 0, 8, 0);
    content->addLayout(body, 1);
    content->addLayout(buttons);
    root->addLayout(content, 1);
    // 860 wide when a memo stands beside the list, 560 without; 460 high either way.
    setFixedSize(config.memoField.isEmpty() ? 560 : 860, 460);
    ui::centreOnMainWindow(this, parent);
}

CatalogueEditor::~CatalogueEditor()
{
    // finished_ is still false only when neither Kaydet nor Vazgec ran, so the transaction and
    // mark are restored on any other way out.
    if (!finished_)
        finish(QDialog::Rejected);
}

void CatalogueEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; opened_ lets the dataset open and the grid take focus only the
    // first time.
    if (opened_)
        return;
    opened_ = true;
    // With mark 1 the editor opens the dataset itself; with 0 it is used as the caller left it.
    if (mark_ == 1)
        ui::runCommand(this, [this] { dataset().open(); });
    list_->view(GridColumn::Band::Middle)->setFocus();
}

void CatalogueEditor::Ekle()
{
    Dataset& ds = dataset();
    ds.open();  // an editor opened on a closed dataset still has to work
    // last, append and post put an empty row at the end and post it at once, so it appears in the
    // grid before its name is typed; the cursor then goes to column 0 of that row and editing
    // starts there.
    ds.last();
    ds.append();
    ds.post();
    const int nameColumn = 0;
    list_->setCurrentCell(ds.currentRow(), nameColumn);
    QTableView* view = list_->viewOf(nameColumn);
    view->setFocus();
    view->edit(view->selectionModel()->currentIndex());
}

void CatalogueEditor::Sil()
{
    Dataset& ds = dataset();
    // The use check runs only for catalogues with a usedBy entry and only when there is a current
    // row. If the count is, say, 3, the warning shows 3 and nothing is removed.
    if (config_.usedBy && ds.isOpen() && ds.currentRow() >= 0) {
        const int uses = catalogueuse::count(dm_, *config_.usedBy, ds.field(QStringLiteral("ID")));
        if (uses > 0) {
            // ExpenseType gets the expense wording; every other entry gets the reservation
            // wording.
            const QString text = *config_.usedBy == catalogueuse::Entry::ExpenseType
                                     ? QStringLiteral("Bu kayıt %1 gider kaydında kullanılıyor; silinemez.")
                                     : QStringLiteral("Bu kayıt %1 rezervasyonda kullanılıyor; silinemez.");
            ui::message(this, text.arg(uses), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
            return;
        }
    }
    // Reached only when the entry is unused or has no use check; the user still confirms the
    // removal.
    ui::removeAfterAsking(this, dataset(), QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
}

void CatalogueEditor::Kaydet()
{
    ui::runCommand(this, [this] {
        // Pending edits are stored before the commit so the commit includes the cell being edited.
        dataset().storePending();
        dm_.TR_KATALOG.commitRetaining();
        finish(QDialog::Accepted);
    });
}

void CatalogueEditor::Vazgec()
{
    ui::runCommand(this, [this] {
        dataset().discardPending();
        dm_.TR_KATALOG.rollbackRetaining();
        // The caller keeps using the dataset: show it as the database now has it.
        if (mark_ != 1 && dataset().isOpen())
            dataset().fullRefresh();
        finish(QDialog::Rejected);
    });
}

void CatalogueEditor::finish(int result)
{
    // Kaydet, Vazgec and the destructor all call finish; finished_ makes it act only once.
    if (finished_)
        return;
    finished_ = true;
    Dataset& ds = dataset();
    ds.setUpdateTransaction(dm_.Transaction);
    if (mark_ == 1)
        ds.close();
    // mark_ refers to the caller's int, so after close the caller sees 0 until it sets the mark
    // again.
    mark_ = 0;
    decide(result);
}
