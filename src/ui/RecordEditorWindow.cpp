/*
 * An editor over a record set's current record. The constructor builds grid rows from Config,
 * binds the grid and a notes memo to set.record, and creates Yeni, the give-up command and Kaydet.
 * Each command runs through ui::runCommand: first finishTyping, so the focused line edit's text
 * lands in the record, then records::begin, save or giveUp on set_. finish marks the window
 * finished, closes the record and decides the dialog. If the window is destroyed before finishing,
 * the set is given up instead.
 */
#include "RecordEditorWindow.h"

#include "Command.h"
#include "Dataset.h"
#include "FieldBinding.h"
#include "QueryKeys.h"
#include "WindowChrome.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

RecordEditorWindow::RecordEditorWindow(const Config& config, const records::RecordSet& set, QWidget* parent)
    : DecidingDialog(parent), config_(config), set_(set)
{
    setObjectName(config.objectName);
    setWindowTitle(config.caption);
    setAccessibleName(config.caption);

    pages_ = new QTabWidget(this);
    form_ = new PropertyGrid(pages_);
    for (const Row& r : config.rows)
        form_->addRow(r.name, r.caption, r.field, r.editor);
    form_->setDataset(set.record);
    pages_->addTab(form_, QStringLiteral("Genel Bilgiler"));
    notes_ = new QPlainTextEdit(pages_);
    notes_->setAccessibleName(QStringLiteral("Notlar"));
    ui::bindMemo(notes_, *set.record, config.notesField);
    pages_->addTab(notes_, QStringLiteral("Notlar"));

    // Each name must be a row that exists in config.rows, because the editor lookup is
    // dereferenced directly.
    for (const QString& row : config.deleteEmpties)
        form_->editor(row)->installEventFilter(this);
    // Only the rows listed in postingRows are stored as soon as they change; the others wait for
    // Kaydet.
    connect(form_, &PropertyGrid::rowChanged, this, [this](const QString& row) {
        if (config_.postingRows.contains(row))
            ui::runCommand(this, [this] { record().storePending(); });
    });

    auto* bar = new QHBoxLayout;
    // Buttons go in this order: Yeni, give-up, Kaydet. The connects below rely on these indices,
    // and the stretch after Yeni puts it alone on the left.
    for (const QString& text : {QStringLiteral("Yeni"), config.giveUpText, QStringLiteral("Kaydet")}) {
        QPushButton* b = ui::commandButton(text, this, 100);
        bar->addWidget(b);
        commands_ << b;
        if (text == QLatin1String("Yeni"))
            bar->addStretch();
    }
    connect(commands_[0], &QPushButton::clicked, this, &RecordEditorWindow::Yeni);
    connect(commands_[1], &QPushButton::clicked, this, &RecordEditorWindow::Vazgec);
    connect(commands_[2], &QPushButton::clicked, this, &RecordEditorWindow::Kaydet);

    auto* root = new QVBoxLayout(this);
    root->addWidget(pages_, 1);
    root->addLayout(bar);
    // Example: 5 rows with a font height of 16 give a height of 30 + 5×24 + 120 = 270.
    setFixedSize(560, 30 + int(config.rows.size()) * (fontMetrics().height() + 8) + 120);
    ui::centreOnMainWindow(this, parent);
}

RecordEditorWindow::~RecordEditorWindow()
{
    // Destroyed undecided (its opener gone): what it posted is given up, as its give-up would.
    if (!finished_)
        ui::runCommand(parentWidget(), [this] {
            records::giveUp(set_);
            record().close();
        });
}

QPushButton* RecordEditorWindow::command(const QString& text) const
{
    for (QPushButton* b : commands_)
        if (b->text() == text)
            return b;
    return nullptr;
}

void RecordEditorWindow::showEvent(QShowEvent* event)
{
    DecidingDialog::showEvent(event);
    // Only the first show moves the focus, so re-showing keeps the user's place.
    if (shown_)
        return;
    shown_ = true;
    toFirstRow();
}

void RecordEditorWindow::toFirstRow()
{
    pages_->setCurrentIndex(0);
    form_->focusRow(config_.firstRow);
}

// Delete empties a masked text whole: its blanks and separators are no value to keep.
bool RecordEditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            line->selectAll();
            line->del();
            // Emitted at once so the emptied value reaches the record without the focus leaving
            // the field.
            emit line->editingFinished();
            return true;
        }
    }
    return DecidingDialog::eventFilter(watched, event);
}

// A command reached without the focus leaving a row (an Alt key, a test) still gets what the
// row shows.
void RecordEditorWindow::finishTyping()
{
    // Only a line edit inside the grid counts; the notes memo is bound separately.
    if (auto* line = qobject_cast<QLineEdit*>(focusWidget()); line && form_->isAncestorOf(line))
        ui::finishTyping({line});
}

void RecordEditorWindow::Yeni()
{
    // This runs outside the command, so the first page comes to the front even if begin fails.
    toFirstRow();
    ui::runCommand(this, [this] {
        finishTyping();
        records::begin(set_, QDate::currentDate());
    });
    form_->focusRow(config_.firstRow);
}

void RecordEditorWindow::Kaydet()
{
    ui::runCommand(this, [this] {
        finishTyping();
        records::save(set_);
        // The key is read before finish closes the record. It is invalid when the record is closed
        // or has no current row.
        const QVariant key = record().isOpen() && record().currentRow() >= 0 ? record().field(QStringLiteral("ID")) : QVariant();
        // The dialog is decided first, then the opener's re-query runs with the key.
        finish(QDialog::Accepted);
        if (afterSave_)
            afterSave_(key);
    });
}

void RecordEditorWindow::Vazgec()
{
    ui::runCommand(this, [this] {
        records::giveUp(set_);
        finish(QDialog::Rejected);
    });
}

void RecordEditorWindow::finish(int result)
{
    finished_ = true;
    record().close();
    decide(result);
}
