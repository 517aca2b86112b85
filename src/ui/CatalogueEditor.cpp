/*
 * Builds a fixed-size dialog that edits one Dataset in a DataGrid, with an optional memo bound to
 * one field and a row of buttons. The add and delete buttons go through ui::onCommand, while
 * Kaydet and Vazgec wrap their own work in ui::runCommand. The CatalogueConfig decides which
 * transaction the dataset writes in, how saving and giving up end the work, and which extra
 * commands appear. finish is the single exit and runs at most once: it hands the dataset back to
 * the data module's Transaction, closes the dataset when Tablo_Ac_ is 1, and reports the result
 * through decide. The destructor calls finish with Rejected if nothing else has.
 */
#include "CatalogueEditor.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "Definitions.h"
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

// Works on a copy of the config. The dataset pointer is captured by value and dm by reference, so
// both must outlive the returned save and giveUp lambdas.
CatalogueConfig withCatalogueRules(CatalogueConfig config, TFrm_DataModule& dm)
{
    Dataset* ds = config.dataset;
    config.updates = &dm.TR_KATALOG;
    config.save = [&dm, ds] { definitions::saveCatalogue(dm, *ds); };
    config.giveUp = [&dm, ds](bool callerKeepsIt) { definitions::giveUpCatalogue(dm, *ds, callerKeepsIt); };
    return config;
}

CatalogueEditor::CatalogueEditor(const CatalogueConfig& config, int Tablo_Ac, TFrm_DataModule& dm, QWidget* parent)
    : DecidingDialog(parent), config_(config), Tablo_Ac_(Tablo_Ac), dm_(dm)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setAccessibleName(config.caption);
    Dataset& ds = *config.dataset;
    // The dataset's transaction is switched only when one is given; finish switches it back to
    // dm_.Transaction under the same condition.
    if (config.updates)
        ds.setUpdateTransaction(*config.updates);
    // The dataset opens here, not in showEvent. A failure is shown by runCommand and construction
    // goes on with the dataset closed.
    if (config.openedAtOnce)
        ui::runCommand(this, [&] { ds.open(); });

    list_ = new DataGrid(this);
    list_->setAccessibleName(config.caption);
    // The hidden ID column is appended after the configured ones. With two configured columns, ID
    // is column 2, so sorting by columns.size() - 1 orders the rows by ID.
    QList<GridColumn> columns = config.columns;
    GridColumn id{QStringLiteral("ID"), QStringLiteral("ID"), GridColumn::Kind::Number};
    id.hidden = true;
    columns << id;
    list_->setDataset(ds, columns);
    // Shown rows 0, 2, 4 get the tooltip base colour. The invalid QColor leaves the other rows
    // untinted, because paintRowOption skips invalid tints.
    list_->setRowColors(palette().color(QPalette::ToolTipBase), QColor());
    list_->sortByColumn(int(columns.size()) - 1, Qt::AscendingOrder);

    auto* body = new QHBoxLayout;
    body->addWidget(list_, 2);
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
        // The list has stretch 2 and the memo has memoShare, so the default of 1 gives the memo a
        // third of the width.
        body->addLayout(box, config.memoShare);
    }

    auto button = [this](const QString& text) { return ui::commandButton(text, this, 110); };
    QPushButton* add = button(config.addText);
    QPushButton* remove = button(config.deleteText);
    QPushButton* save = button(QStringLiteral("&Kaydet"));
    QPushButton* cancel = button(QStringLiteral("&Vazgeç"));
    // Add and delete go through onCommand, so typed text is handed over and errors are shown.
    // Kaydet and Vazgec are connected directly because they already run their bodies under
    // runCommand, even when called without a click.
    ui::onCommand(add, &QPushButton::clicked, this, [this] { Ekle(); });
    ui::onCommand(remove, &QPushButton::clicked, this, [this] { Sil(); });
    connect(save, &QPushButton::clicked, this, &CatalogueEditor::Kaydet);
    connect(cancel, &QPushButton::clicked, this, &CatalogueEditor::Vazgec);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    // Extra commands are split by afterGiveUp: those with false go before Kaydet, those with true
    // after Vazgeç. Each run receives the editor itself.
    auto addCommands = [&](bool afterGiveUp) {
        for (const CatalogueConfig::Command& c : config.commands) {
            if (c.afterGiveUp != afterGiveUp)
                continue;
            QPushButton* b = button(c.caption);
            connect(b, &QPushButton::clicked, this, [this, run = c.run] { run(*this); });
            buttons->addWidget(b);
        }
    };
    addCommands(false);
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    addCommands(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    // With a heading, the outer layout has no side margins and the content takes 8 on each side,
    // so the strip spans the full width. Without a heading, the outer layout carries all four
    // margins.
    if (config.heading) {
        // The heading reads as the other windows' do: the caption, then " :".
        root->addWidget(new HeadingStrip(config.caption + QStringLiteral(" :"), this));
    } else {
        root->setContentsMargins(8, 8, 8, 8);
    }
    auto* content = new QVBoxLayout;
    content->setContentsMargins(config.heading ? 8 : 0, 0, config.heading ? 8 : 0, 0);
    content->addLayout(body, 1);
    content->addLayout(buttons);
    root->addLayout(content, 1);
    if (config.size.isEmpty())
        setFixedSize(config.memoField.isEmpty() ? 560 : 860, 460);
    else
        setFixedSize(config.size);
    // Otherwise the dialog's rect is centred on the opener's top-level window. With no parent it
    // stays where Qt places it.
    if (config.centredOnMainWindow)
        ui::centreOnMainWindow(this, parent);
    else if (parent)
        move(parent->window()->geometry().center() - rect().center());
}

CatalogueEditor::~CatalogueEditor()
{
    // Closing without Kaydet or Vazgeç still restores the transaction and closes the dataset,
    // through finish as a rejection.
    if (!finished_)
        finish(QDialog::Rejected);
}

void CatalogueEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; opened_ makes the dataset open and the initial focus happen
    // only on the first one.
    if (opened_)
        return;
    opened_ = true;
    if (Tablo_Ac_ == 1)
        ui::runCommand(this, [this] { dataset().open(); });
    list_->view(GridColumn::Band::Middle)->setFocus();
}

void CatalogueEditor::endTyping()
{
    // focusWidget can name a child that no longer holds the focus. Only a widget that really holds
    // it is cleared, and clearing triggers its focus-out handover.
    if (QWidget* typing = focusWidget(); typing && typing->hasFocus())
        typing->clearFocus();
}

void CatalogueEditor::Ekle()
{
    endTyping();
    Dataset& ds = dataset();
    ds.open();  // an editor opened on a closed dataset still has to work
    // Goes to the last row, appends and posts at once, which stores an empty row. The grid then
    // moves to that row and opens column 0's editor so the user types the name in place.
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
    endTyping();
    Dataset& ds = dataset();
    // The use check runs only when usedBy is set and there is a current row. Otherwise
    // removeAfterAsking still handles the closed or empty case.
    if (config_.usedBy && ds.isOpen() && ds.currentRow() >= 0) {
        const int uses = catalogueuse::count(dm_, *config_.usedBy, ds.field(QStringLiteral("ID")));
        if (uses > 0) {
            // ExpenseType picks the expense wording; every other entry kind gets the booking
            // wording.
            const QString text = *config_.usedBy == catalogueuse::Entry::ExpenseType
                                     ? QStringLiteral("Bu kayıt %1 gider kaydında kullanılıyor; silinemez.")
                                     : QStringLiteral("Bu kayıt %1 rezervasyonda kullanılıyor; silinemez.");
            ui::message(this, text.arg(uses), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
            return;
        }
    }
    ui::removeAfterAsking(this, dataset(), QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
}

void CatalogueEditor::Kaydet()
{
    ui::runCommand(this, [this] {
        endTyping();
        config_.save();
        // With savingCloses false, the dialog stays open after a save. If save throws, finish is
        // skipped and the editor stays open so the user can retry.
        if (config_.savingCloses)
            finish(QDialog::Accepted);
    });
}

void CatalogueEditor::Vazgec()
{
    ui::runCommand(this, [this] {
        // Whatever is still being typed goes into the buffer first, so giving up drops it too.
        endTyping();
        // callerKeepsIt is true exactly when Tablo_Ac_ is not 1, because only then does finish
        // leave the dataset open.
        config_.giveUp(Tablo_Ac_ != 1);
        finish(QDialog::Rejected);
    });
}

void CatalogueEditor::finish(int result)
{
    // Stops a second run coming from the destructor, or from end after Kaydet or Vazgeç has
    // already finished.
    if (finished_)
        return;
    finished_ = true;
    Dataset& ds = dataset();
    if (config_.updates)
        ds.setUpdateTransaction(dm_.Transaction);
    if (Tablo_Ac_ == 1)
        ds.close();
    decide(result);
}
