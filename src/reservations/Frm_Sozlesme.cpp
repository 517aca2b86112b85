#include "Frm_Sozlesme.h"

#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "FieldBinding.h"
#include "MessageService.h"
#include "WindowChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSablonAdi = QStringLiteral("SABLON_ADI");

}  // namespace

void TFrm_Sozlesme::Ac(TFrm_DataModule& dm, QWidget* parent)
{
    TFrm_Sozlesme window(dm, parent);
    window.exec();
}

TFrm_Sozlesme::TFrm_Sozlesme(TFrm_DataModule& dm, QWidget* parent) : DecidingDialog(parent), dm_(dm)
{
    setObjectName(QStringLiteral("Frm_Sozlesme"));
    setWindowTitle(QStringLiteral("Sözleşme Maddeleri (Şablon)"));
    setAccessibleName(windowTitle());
    Dataset& templates = dm.Tbl_Sozlesme_Sablon;
    ui::runCommand(this, [&] { templates.open(); });  // opened by the editor; alone it still has to work

    list_ = new DataGrid(this);
    list_->setAccessibleName(windowTitle());
    GridColumn name{kSablonAdi, QStringLiteral("Sözleşme Şablon Adı"), GridColumn::Kind::Text, GridColumn::Band::Middle, 320};
    name.editable = true;
    GridColumn id{QStringLiteral("ID"), QStringLiteral("ID"), GridColumn::Kind::Number};
    id.hidden = true;
    list_->setDataset(templates, {name, id});
    list_->setRowColors(palette().color(QPalette::ToolTipBase), QColor());
    // Oldest template first, whatever order the database hands the rows over in.
    list_->sortByColumn(1, Qt::AscendingOrder);

    auto* heading = new QLabel(QStringLiteral("SÖZLEŞME MADDELERİ :"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    clauses_ = new QPlainTextEdit(this);
    clauses_->setAccessibleName(heading->text());
    heading->setBuddy(clauses_);
    ui::bindMemo(clauses_, templates, QStringLiteral("SABLON"));

    auto button = [this](const QString& text) { return ui::commandButton(text, this, 110); };
    QPushButton* add = button(QStringLiteral("Şablon &Ekle"));
    QPushButton* remove = button(QStringLiteral("Şablon &Sil"));
    QPushButton* transfer = button(QStringLiteral("<< Sözleşmeye Aktar"));
    QPushButton* save = button(QStringLiteral("&Kaydet"));
    QPushButton* cancel = button(QStringLiteral("&Vazgeç"));
    QPushButton* close = button(QStringLiteral("Ka&pat"));
    ui::onCommand(add, &QPushButton::clicked, this, [this] { Ekle(); });
    ui::onCommand(remove, &QPushButton::clicked, this, [this] { Sil(); });
    connect(transfer, &QPushButton::clicked, this, &TFrm_Sozlesme::Aktar);
    connect(save, &QPushButton::clicked, this, &TFrm_Sozlesme::Kaydet);
    connect(cancel, &QPushButton::clicked, this, &TFrm_Sozlesme::Vazgec);
    connect(close, &QPushButton::clicked, this, &TFrm_Sozlesme::Kapat);

    auto* left = new QVBoxLayout;
    left->addWidget(list_, 1);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    left->addLayout(listButtons);

    auto* right = new QVBoxLayout;
    right->addWidget(heading);
    right->addWidget(clauses_, 1);
    auto* rightButtons = new QHBoxLayout;
    rightButtons->addWidget(transfer);
    rightButtons->addStretch();
    rightButtons->addWidget(save);
    rightButtons->addWidget(cancel);
    rightButtons->addWidget(close);
    right->addLayout(rightButtons);

    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 2);
    root->addLayout(right, 3);
    setFixedSize(900, 520);
    ui::centreOnMainWindow(this, parent);
}

void TFrm_Sozlesme::endTyping()
{
    // A command reached by its mnemonic leaves the focus in the field being typed into; the
    // binding takes the text over when the field loses the focus, so let it go first, or the
    // text would follow the row the command moves to (or outlive a "&Vazgeç").
    if (QWidget* typing = focusWidget(); typing && typing->hasFocus())
        typing->clearFocus();
}

void TFrm_Sozlesme::Ekle()
{
    endTyping();
    Dataset& ds = dm_.Tbl_Sozlesme_Sablon;
    ds.open();
    ds.last();
    ds.append();
    ds.post();
    const int nameColumn = list_->columnOf(kSablonAdi);
    list_->setCurrentCell(ds.currentRow(), nameColumn);
    QTableView* view = list_->viewOf(nameColumn);
    view->setFocus();
    view->edit(view->selectionModel()->currentIndex());
}

void TFrm_Sozlesme::Sil()
{
    endTyping();
    ui::removeAfterAsking(this, dm_.Tbl_Sozlesme_Sablon, QStringLiteral("Bu kaydı silmek istiyor musunuz?"));
}

void TFrm_Sozlesme::Kaydet()
{
    ui::runCommand(this, [this] {
        endTyping();
        save();
    });
}

// Stores and stays: the user goes on with "<< Sözleşmeye Aktar" or another template.
void TFrm_Sozlesme::save()
{
    Dataset& ds = dm_.Tbl_Sozlesme_Sablon;
    ds.storePending();
    dm_.Transaction1.commitRetaining();
    if (ds.isOpen() && ds.currentRow() >= 0)
        ds.refresh();
}

void TFrm_Sozlesme::Kapat()
{
    ui::runCommand(this, [this] {
        endTyping();
        Dataset& ds = dm_.Tbl_Sozlesme_Sablon;
        const bool unsaved = ds.isEditing() || dm_.Transaction1.writesSinceEnd() > 0;
        if (!unsaved) {
            decide(QDialog::Accepted);
            return;
        }
        if (ui::question(this, QStringLiteral("Kaydedilmemiş değişiklikler var. Kaydetmeden çıkılsın mı?"), QStringLiteral("Uyarı"),
                         MessageService::Icon::Warning))
            Vazgec();
    });
}

void TFrm_Sozlesme::Vazgec()
{
    ui::runCommand(this, [this] {
        // Whatever is still being typed goes into the buffer first, so the cancel drops it too.
        endTyping();
        Dataset& ds = dm_.Tbl_Sozlesme_Sablon;
        ds.discardPending();
        dm_.Transaction1.rollbackRetaining();
        if (ds.isOpen())
            ds.fullRefresh();
        decide(QDialog::Rejected);
    });
}

void TFrm_Sozlesme::Aktar()
{
    ui::runCommand(this, [this] {
        endTyping();
        Dataset& templates = dm_.Tbl_Sozlesme_Sablon;
        Dataset& r = dm_.Tbl_Rezervasyon;
        // With no template under the cursor there is nothing to copy: the clauses stay as they were.
        if (templates.isOpen() && templates.currentRow() >= 0 && r.isOpen() && r.currentRow() >= 0) {
            db::Savepoint scope(dm_.Transaction);
            r.edit();
            r.setField(QStringLiteral("SOZLESME"), templates.field(QStringLiteral("SABLON")));
            r.post();
        }
        save();
        decide(QDialog::Accepted);
    });
}
