/*
 * Builds the editor's Tahsilatlar and Taksitler tabs over Tbl_Rezervasyon_Tahsilat and Tbl_Taksit.
 * Each tab is a grid edited in place, with a store after each cell, and two command buttons above
 * it that run only when editor->mayWrite() agrees. Collections are checked with mayOverdraw before
 * they are stored. Instalments can be selected several at a time and deleted only while unpaid,
 * and a label under them shows the balance their unpaid rows leave uncovered.
 */
#include "EditorPages.h"

#include "Codes.h"
#include "Command.h"
#include "DataGrid.h"
#include "DataModules.h"
#include "Formats.h"
#include "Frm_Rezervasyon.h"
#include "Frm_Taksit_Giris.h"
#include "MessageService.h"
#include "Money.h"
#include "WindowChrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <optional>

namespace editorpages {

namespace {

GridColumn column(const char* field, const char* caption, GridColumn::Kind kind, int width)
{
    GridColumn c{QLatin1String(field), QString::fromUtf8(caption), kind, GridColumn::Band::Middle, width};
    c.editable = true;
    c.filterable = false;
    return c;
}

// Each document type is both the shown text and the stored value.
QList<GridColumn::Choice> documentTypes()
{
    QList<GridColumn::Choice> out;
    for (const QString& type : money::evrakTipleri())
        out.append({type, type});
    return out;
}

// Unpaid is listed first; the shown text comes from odendimiText and the stored value is the code.
QList<GridColumn::Choice> paidOrNot()
{
    QList<GridColumn::Choice> out;
    for (Odendimi c : {Odendimi::Odenmedi, Odendimi::Odendi})
        out.append({odendimiText(code(c)), code(c)});
    return out;
}

// Column order: date, description, type, document number, due date, notes, then the paid column on
// the instalment tab only, the amount, and the hidden ID.
QList<GridColumn> columnsOf(bool instalments)
{
    using K = GridColumn::Kind;
    GridColumn date = column("TARIH", "İşlem Tarihi", K::Date, 95);
    date.footer = GridColumn::Footer::Count;
    date.footerFormat = QStringLiteral("Satır: ,0");
    GridColumn type = column("EVRAK_TIPI", "Evrak Tipi", K::Text, 95);
    type.choices = documentTypes();
    GridColumn amount = column("TUTAR", "İşlem Tutarı", K::Amount, 110);
    amount.negativeAllowed = !instalments;  // a collection below zero is money paid back
    amount.footer = GridColumn::Footer::Sum;
    // The section before ';' formats positive totals and the one after formats negative totals, so
    // a refund-heavy sum shows with a leading minus.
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

void removeCurrent(QWidget* context, Dataset& ds)
{
    ui::removeAfterAsking(context, ds, QStringLiteral("Kaydı silmek istiyor musunuz?"));
}

// "Taksit Sil": every selected instalment still to be paid, after one question; a paid one is a
// record of money received and stays.
void removeSelectedInstalments(QWidget* context, TFrm_DataModule& dm, DataGrid* list)
{
    Dataset& ds = dm.Tbl_Taksit;
    // A closed or empty list gets a warning before the selection is read at all.
    if (!ds.isOpen() || ds.isEmpty()) {
        ui::message(context, QStringLiteral("Silinecek kayıt bulunamadı !"), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
        return;
    }
    // Splits the selected rows into a count of paid ones and a list of unpaid ones; with nothing
    // selected, both are empty and the command ends silently.
    const money::InstalmentChoice chosen = money::chooseInstalments(dm, list->selectedSourceRows());
    // A mixed selection gives this warning first and then the question: 3 selected with 1 paid
    // gives the warning, then "Seçili 2 taksit silinsin mi?".
    if (chosen.paid > 0)
        ui::message(context, QStringLiteral("Ödenmiş taksitler silinmez."), QStringLiteral("Uyarı"), MessageService::Icon::Warning);
    if (chosen.unpaid.isEmpty())
        return;
    if (ui::question(context, QStringLiteral("Seçili %1 taksit silinsin mi?").arg(chosen.unpaid.size()), QStringLiteral("Dikkat"),
                     MessageService::Icon::Warning))
        money::removeInstalments(dm, chosen.unpaid);
}

// Asked before a collection is stored with an amount that takes the balance below zero.
bool mayOverdraw(QWidget* context, TFrm_DataModule& dm)
{
    const std::optional<qint64> after = money::overdrawnBalance(dm);
    // No value means the balance stays at zero or above, and the collection is stored without
    // asking.
    if (!after)
        return true;
    return ui::question(context,
                        QStringLiteral("Bu tahsilat ile bakiye %1 olacak. Yine de kaydedilsin mi?")
                            .arg(fmt::number(money::fromCents(*after), QStringLiteral(",0.00"))),
                        QStringLiteral("Onay"), MessageService::Icon::Question);
}

// Under the instalments: the balance their unpaid rows leave uncovered, negative when they ask
// for more than is owed, kept current as either side changes.
void addUncoveredFooter(QWidget* page, QBoxLayout* box, TFrm_DataModule& dm)
{
    auto* label = new QLabel(page);
    label->setObjectName(QStringLiteral("taksitlendirilmemis"));
    label->setAccessibleName(QStringLiteral("Taksitlendirilmemiş"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->addWidget(label);
    // The label is blank unless a reservation is current and the instalments are open; otherwise
    // planCover's uncovered value is shown with two decimals.
    const auto show = [label, &dm] {
        const bool shown = dm.Tbl_Rezervasyon.isOpen() && dm.Tbl_Rezervasyon.currentRow() >= 0 && dm.Tbl_Taksit.isOpen();
        label->setText(shown ? QStringLiteral("Taksitlendirilmemiş: %1")
                                   .arg(fmt::number(money::fromCents(money::planCover(dm).uncovered()), QStringLiteral(",0.00")))
                             : QString());
    };
    // Listens to both sides so the label follows cell stores, rereads, inserts, removals, full
    // reloads and moving to another reservation. label is the context, so these connections end
    // with it, while dm is captured by reference and must outlive it.
    for (Dataset* ds : {&dm.Tbl_Taksit, &dm.Tbl_Rezervasyon}) {
        QObject::connect(ds, &Dataset::rowChanged, label, show);
        QObject::connect(ds, &Dataset::rowReread, label, show);
        QObject::connect(ds, &Dataset::rowInserted, label, show);
        QObject::connect(ds, &Dataset::rowRemoved, label, show);
        QObject::connect(ds, &Dataset::rowsReset, label, show);
        QObject::connect(ds, &Dataset::currentChanged, label, show);
    }
    // Fills the label once, because no signal may come before the user acts.
    show();
}

// The page of one detail of the reservation: its command of its own and the delete command above
// the list, which is edited in place. The user edits what the database holds, and a changed cell
// is stored at once, so the header's derived amounts follow while the user is still on the row.
DataGrid* addDetailPage(QTabWidget* pages, TFrm_Rezervasyon* editor, const QString& caption, Dataset& ds, bool instalments,
                        const QString& commandText, std::function<void(DataGrid*)> run, const QString& removeText,
                        std::function<void(DataGrid*)> removeRun)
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
    // Rereading before editing shows the values the database derived from the last store, and
    // storing each cell makes the header's derived amounts follow at once.
    list->setRereadBeforeEditing(true);
    list->setStoreEachCell(true);

    QPushButton* first = ui::commandButton(commandText, page, 110);
    QPushButton* remove = ui::commandButton(removeText, page, 110);
    // When mayWrite() says no, the click does nothing; the check has already told the user why.
    ui::onCommand(first, &QPushButton::clicked, page, [editor, list, run] {
        if (editor->mayWrite())
            run(list);
    });
    ui::onCommand(remove, &QPushButton::clicked, page, [editor, list, removeRun] {
        if (editor->mayWrite())
            removeRun(list);
    });
    // Tab reads the page as it is laid out: the commands above, then the list.
    QWidget::setTabOrder(first, remove);
    QWidget::setTabOrder(remove, list->view(GridColumn::Band::Middle));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(first);
    buttons->addWidget(remove);
    buttons->addStretch();
    auto* box = new QVBoxLayout(page);
    box->addLayout(buttons);
    // The list takes all remaining height, and this QVBoxLayout is the one addPaymentPages later
    // casts to QBoxLayout to put the footer under it.
    box->addWidget(list, 1);
    return list;
}

}  // namespace

void addPaymentPages(QTabWidget* pages, TFrm_DataModule& dm, TFrm_Rezervasyon* editor)
{
    DataGrid* collections = addDetailPage(
        pages, editor, QStringLiteral("Tahsilatlar"), dm.Tbl_Rezervasyon_Tahsilat, false, QStringLiteral("&Tahsilat Ekle"),
        [&dm](DataGrid* list) {
            money::addCollection(dm);
            // Opens the new row's date cell, so the user types straight into the collection just
            // added.
            list->editCell(dm.Tbl_Rezervasyon_Tahsilat.currentRow(), list->columnOf(QStringLiteral("TARIH")));
        },
        QStringLiteral("Tahsilat &Sil"), [&dm](DataGrid* list) { removeCurrent(list, dm.Tbl_Rezervasyon_Tahsilat); });
    // mayOverdraw becomes the grid's store check, so an amount that takes the balance below zero
    // is asked about before it is stored.
    collections->setStoreCheck([collections, &dm] { return mayOverdraw(collections, dm); });

    DataGrid* instalments = addDetailPage(
        pages, editor, QStringLiteral("Taksitler"), dm.Tbl_Taksit, true, QStringLiteral("Taksit &Oluştur"),
        [&dm, editor](DataGrid*) { TFrm_Taksit_Giris::Ac(dm, editor); }, QStringLiteral("Taksit S&il"),
        [&dm](DataGrid* list) { removeSelectedInstalments(list, dm, list); });
    // Several rows at once, so Taksit Sil can take a whole selection.
    instalments->setManyRowsSelectable(true);
    // The page is the list's parent, and its layout is the box set up in addDetailPage, which
    // makes the cast hold.
    auto* page = instalments->parentWidget();
    addUncoveredFooter(page, static_cast<QBoxLayout*>(page->layout()), dm);
}

}  // namespace editorpages
