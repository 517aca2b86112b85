/*
 * A search dialog. It builds a parameter record, Tbl_Sorgu, from config.fields, places a search
 * grid bound to it with "Sorgula", adds a command bar, and shows a read-only DataGrid over
 * config.records.list. Sorgula stores what is being typed and passes the record to query. Kopyala,
 * Duzenle and Sil first move the list dataset to the focused row through focusedKey, then call
 * records:: on config_.records; Yeni and the successful Kopyala and Duzenle open the editor.
 * finish runs once, from Kapat, closeEvent, reject or the destructor: it calls closing, then
 * closes the results and Tbl_Sorgu.
 */
#include "SearchListWindow.h"

#include "Command.h"
#include "DataGrid.h"
#include "HeadingStrip.h"
#include "MessageService.h"
#include "QueryKeys.h"
#include "WindowChrome.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kBilgi = QStringLiteral("Bilgi");

}  // namespace

SearchListWindow::SearchListWindow(const Config& config, QWidget* parent)
    : EscapeKeepingDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      config_(config),
      Tbl_Sorgu(config.records.list->attachment(), config.records.list->readTransaction(), QStringLiteral("Tbl_Sorgu"))
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setAccessibleName(config.caption);

    // Every opening starts with an empty search and an empty list.
    config_.records.list->close();
    // One column per search field, in config order, typed by its sqlType.
    QList<QPair<QString, QString>> record;
    for (const Field& f : config.fields)
        record.append({f.name, f.sqlType});
    Tbl_Sorgu.openParameterRecord(record);

    HeadingStrip* strip = buildHeading();
    QHBoxLayout* searchRow = buildSearch();
    buildCommandBar();
    buildList();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->addWidget(strip);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(searchRow);
    body->addWidget(commandBar_);
    body->addWidget(grid_, 1);
    root->addLayout(body, 1);

    setFixedSize(900, 600);
    ui::centreOnMainWindow(this, parent);
}

// The heading over the window with its "KAPAT".
HeadingStrip* SearchListWindow::buildHeading()
{
    auto* strip = new HeadingStrip(config_.heading, this);
    heading_ = strip->label();
    QPushButton* close = ui::commandButton(QStringLiteral("KAPAT"), strip, 96);
    connect(close, &QPushButton::clicked, this, &SearchListWindow::Kapat);
    strip->addButton(close);
    commands_ << close;
    return strip;
}

// The search fields, one per field of the parameter record, and "Sorgula" beside them.
QHBoxLayout* SearchListWindow::buildSearch()
{
    fields_ = new PropertyGrid(this);
    for (const Field& f : config_.fields) {
        fields_->addRow(rowOf(f.name), f.caption, f.name, f.editor);
        if (f.lookup)
            fields_->setLookup(rowOf(f.name), *f.lookup, f.lookupField);
        if (!f.accessibleName.isEmpty())
            fields_->editor(rowOf(f.name))->setAccessibleName(f.accessibleName);
        // A text box takes no more than its search field holds.
        static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)$"), QRegularExpression::CaseInsensitiveOption);
        if (const auto m = varchar.match(f.sqlType); m.hasMatch())
            if (auto* box = qobject_cast<QLineEdit*>(fields_->editor(rowOf(f.name))))
                box->setMaxLength(m.captured(1).toInt());
    }
    fields_->setDataset(&Tbl_Sorgu);
    // Example: 3 fields with a font height of 16 give 3×24 + 4 = 76 pixels.
    fields_->setFixedSize(420, int(config_.fields.size()) * (fontMetrics().height() + 8) + 4);
    for (QWidget* field : fieldsInOrder())
        field->installEventFilter(this);  // after the grid's own key handling, so it sees Enter first
    QPushButton* query = ui::commandButton(QStringLiteral("Sorgula"), this, 96);
    commands_ << query;
    ui::onCommand(query, &QPushButton::clicked, this, [this] { Sorgula(); });
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(fields_);
    searchRow->addWidget(query, 0, Qt::AlignBottom);
    searchRow->addStretch();
    return searchRow;
}

void SearchListWindow::buildCommandBar()
{
    commandBar_ = new QWidget(this);
    auto* bar = new QHBoxLayout(commandBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    // The bar starts as a single stretch. Each addCommand inserts before the last item, so the
    // buttons end up left-aligned in table order with the stretch after them.
    const std::pair<const char*, void (SearchListWindow::*)()> commands[] = {
        {"Yeni", &SearchListWindow::Yeni},       {"Kopyala", &SearchListWindow::Kopyala},
        {"Düzenle", &SearchListWindow::Duzenle}, {"Sil", &SearchListWindow::Sil},
        {"Excel'e Aktar >>", &SearchListWindow::ExcelAktar},
    };
    for (auto [text, run] : commands) {
        QPushButton* b = addCommand(QString::fromUtf8(text));
        // run is copied into its own capture because a structured binding cannot be captured by
        // name before C++20.
        ui::onCommand(b, &QPushButton::clicked, this, [this, run = run] { (this->*run)(); });
    }
}

void SearchListWindow::buildList()
{
    grid_ = new DataGrid(this);
    grid_->setDataset(*config_.records.list, config_.columns);
    grid_->setReadOnly(true);
    grid_->setAccessibleName(config_.caption);
    // The columns share the list's width; rows are told apart by their horizontal lines.
    QTableView* view = grid_->view(GridColumn::Band::Middle);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->setShowGrid(false);
    view->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #d9d9d9; }"));
}

SearchListWindow::~SearchListWindow()
{
    if (!finished_)
        finish();
}

QPushButton* SearchListWindow::addCommand(const QString& text)
{
    QPushButton* b = ui::commandButton(text, commandBar_, 96);
    auto* bar = static_cast<QHBoxLayout*>(commandBar_->layout());
    bar->insertWidget(bar->count() - 1, b);
    commands_ << b;
    return b;
}

QPushButton* SearchListWindow::command(const QString& text) const
{
    for (QPushButton* b : commands_)
        if (b->text() == text)
            return b;
    return nullptr;
}

QList<QWidget*> SearchListWindow::fieldsInOrder() const
{
    QList<QWidget*> out;
    for (const Field& f : config_.fields)
        out << fields_->editor(rowOf(f.name));
    return out;
}

// Enter moves on like Tab; Delete empties a date or the type, never a typed text a key at a time.
bool SearchListWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Delete on a lookup empties it through emptyLookup. On a field that is neither a lookup nor a
    // date, Delete goes straight to the base filter and acts on the text normally. A date falls
    // through to queryFieldKey, which empties the whole line. A watched widget that is not a field
    // also falls through.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        for (const Field& f : config_.fields) {
            if (fields_->editor(rowOf(f.name)) != watched)
                continue;
            if (f.editor == PropertyGrid::Editor::Lookup) {
                emptyLookup(f);
                return true;
            }
            if (f.editor != PropertyGrid::Editor::Date)
                return EscapeKeepingDialog::eventFilter(watched, event);
        }
    }
    // The "Sorgula" button, found by its text, takes the focus after the last field.
    return ui::queryFieldKey(watched, event, fieldsInOrder(), command(QStringLiteral("Sorgula")))
        || EscapeKeepingDialog::eventFilter(watched, event);
}

void SearchListWindow::emptyLookup(const Field& field)
{
    ui::runCommand(this, [&] {
        Tbl_Sorgu.edit();
        Tbl_Sorgu.setField(field.name, QVariant());
        Tbl_Sorgu.post();
    });
    // The grid reloads so the editor shows the emptied value.
    fields_->reload();
}

void SearchListWindow::Sorgula()
{
    // What is still being typed counts.
    ui::finishTyping(fieldsInOrder());
    Tbl_Sorgu.storePending();
    query(Tbl_Sorgu);
}

bool SearchListWindow::hasRows() const { return results().isOpen() && !results().isEmpty(); }

QVariant SearchListWindow::focusedKey()
{
    if (!hasRows())
        return {};
    // The focused row of the list, whatever the user's sorting.
    const int row = grid_->currentSourceRow();
    if (row >= 0)
        results().moveTo(row);
    return results().field(QStringLiteral("ID"));
}

void SearchListWindow::Yeni()
{
    records::begin(config_.records, QDate::currentDate());
    openEditor();
}

void SearchListWindow::Kopyala()
{
    if (!results().isOpen())
        return;
    // A closed list does nothing. An open but empty list, or a failed copy, shows the message.
    if (!hasRows() || !records::copy(config_.records, focusedKey())) {
        ui::message(this, QStringLiteral("Kayıt bulunamadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    openEditor();
}

void SearchListWindow::Duzenle()
{
    if (!results().isOpen())
        return;
    if (!hasRows() || !records::open(config_.records, focusedKey())) {
        ui::message(this, QStringLiteral("Kayıt bulunumadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    openEditor();
}

void SearchListWindow::Sil()
{
    if (!results().isOpen())
        return;
    if (!hasRows()) {
        ui::message(this, QStringLiteral("Kayıt bulunumadı !"), kBilgi, MessageService::Icon::Information);
        return;
    }
    // Called only to move the dataset, so remove acts on the focused row.
    focusedKey();
    if (ui::question(this, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), QStringLiteral("Dikkat"),
                     MessageService::Icon::Warning))
        records::remove(config_.records);
}

void SearchListWindow::requery(const QVariant& key)
{
    query(Tbl_Sorgu);
    // An invalid or NULL key skips the locate and leaves the row where query put it.
    if (key.isValid() && !key.isNull() && hasRows())
        results().locate(QStringLiteral("ID"), key);
}

void SearchListWindow::Kapat()
{
    finish();
    accept();
}

void SearchListWindow::closeEvent(QCloseEvent* event)
{
    finish();
    EscapeKeepingDialog::closeEvent(event);
}

void SearchListWindow::reject()
{
    finish();
    EscapeKeepingDialog::reject();
}

void SearchListWindow::finish()
{
    if (finished_)
        return;
    finished_ = true;
    // closing runs while the results are still open; only then are both datasets closed.
    closing();
    results().close();
    Tbl_Sorgu.close();
}
