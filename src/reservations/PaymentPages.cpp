#include "EditorPages.h"

#include "Codes.h"
#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Taksit_Giris.h"
#include "MessageService.h"
#include "Money.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

namespace editorpages {

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind, int width)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption), kind, GridColumn::Band::Middle, width};
    c.editable = true;
    c.filterable = false;
    return c;
}

QList<GridColumn::Choice> documentTypes()
{
    QList<GridColumn::Choice> out;
    for (const QString& type : money::evrakTipleri())
        out.append({type, type});
    return out;
}

QList<GridColumn::Choice> paidOrNot()
{
    QList<GridColumn::Choice> out;
    for (Odendimi c : {Odendimi::Odenmedi, Odendimi::Odendi})
        out.append({odendimiText(code(c)), code(c)});
    return out;
}

QList<GridColumn> columnsOf(bool instalments)
{
    using K = GridColumn::Kind;
    GridColumn date = column("TARIH", "İşlem Tarihi", K::Date, 95);
    date.footer = GridColumn::Footer::Count;
    date.footerFormat = QStringLiteral("Satır: ,0");
    GridColumn type = column("EVRAK_TIPI", "Evrak Tipi", K::Text, 95);
    type.choices = documentTypes();
    GridColumn amount = column("TUTAR", "İşlem Tutarı", K::Amount, 110);
    amount.footer = GridColumn::Footer::Sum;
    amount.footerFormat = QStringLiteral(",0.00 ;-,0.00 ");
    GridColumn id{QStringLiteral("ID"), QStringLiteral("ID"), K::Number};
    id.hidden = true;

    QList<GridColumn> columns{date,
                              column("ACIKLAMA", "Açıklama", K::Text, 140),
                              type,
                              column("EVRAK_NO", "Evrak No", K::Text, 80),
                              column("VADE_TARIHI", "Vade Tarihi", K::Date, 95),
                              column("NOTLAR", "Notlar", K::Memo, 110)};
    if (instalments) {
        GridColumn paid = column("ODENDIMI", "Ödendi/Ödenmedi", K::Text, 110);
        paid.choices = paidOrNot();
        columns << paid;
    }
    columns << amount << id;
    return columns;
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
    ui::removeAfterAsking(context, ds, QStringLiteral("Kaydı silmek istiyor musunuz?"));
}

// The page of one detail of the reservation: its command of its own and the delete command above
// the list, which is edited in place. The user edits what the database holds, and a changed cell
// is stored at once, so the header's derived amounts follow while the user is still on the row.
void addDetailPage(QTabWidget* pages, TFrm_Rezervasyon* editor, const QString& caption, Dataset& ds, bool instalments,
                   const QString& commandText, std::function<void(DataGrid*)> run, const QString& removeText)
{
    auto* page = new QWidget(pages);
    page->setObjectName(caption);
    page->setAccessibleName(caption);
    pages->addTab(page, caption);

    auto* list = new DataGrid(page);
    list->setObjectName(ds.name());
    list->setAccessibleName(caption);
    list->setDataset(ds, columnsOf(instalments));
    list->setReadOnly(false);
    list->setRereadBeforeEditing(true);
    list->setStoreEachCell(true);

    QPushButton* first = command(commandText, page);
    QPushButton* remove = command(removeText, page);
    ui::onCommand(first, &QPushButton::clicked, page, [editor, list, run] {
        if (editor->mayWrite())
            run(list);
    });
    ui::onCommand(remove, &QPushButton::clicked, page, [editor, page, &ds] {
        if (editor->mayWrite())
            removeCurrent(page, ds);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(first);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* box = new QVBoxLayout(page);
    box->addLayout(buttons);
    box->addWidget(list, 1);
}

}  // namespace

void addPaymentPages(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor)
{
    addDetailPage(
        pages, editor, QStringLiteral("Tahsilatlar"), dm.Tbl_Rezervasyon_Tahsilat, false, QStringLiteral("Tahsilat Ekle"),
        [&dm](DataGrid* list) {
            money::addCollection(dm);
            list->editCell(dm.Tbl_Rezervasyon_Tahsilat.currentRow(), list->columnOf(QStringLiteral("TARIH")));
        },
        QStringLiteral("Tahsilat Sil"));
    addDetailPage(
        pages, editor, QStringLiteral("Taksitler"), dm.Tbl_Taksit, true, QStringLiteral("Taksit Oluştur"),
        [&dm, editor](DataGrid*) { TFrm_Taksit_Giris::Ac(dm, editor); }, QStringLiteral("Taksit Sil"));
}

}  // namespace editorpages
