/*
 * Keeps a plain-text editor and one field of a dataset's current row in step. MemoBinding is
 * parented to the editor, so it lives and dies with it. It loads the field's text on reset, row
 * move and row change, and marks itself dirty when the user types. It writes back on focus-out or
 * just before the dataset stores. The loading_ flag keeps its own setPlainText from counting as
 * typing.
 */
#include "FieldBinding.h"

#include "Command.h"
#include "Dataset.h"
#include "MessageService.h"
#include "ValueCodec.h"

#include <QEvent>
#include <QPlainTextEdit>

namespace ui {

namespace {

class MemoBinding : public QObject {
public:
    MemoBinding(QPlainTextEdit* editor, Dataset& dataset, const QString& field, const QString& rowless)
        : QObject(editor), editor_(editor), dataset_(dataset), field_(field), rowless_(rowless)
    {
        editor->installEventFilter(this);
        connect(editor, &QPlainTextEdit::textChanged, this, [this] {
            if (!loading_)
                dirty_ = true;
        });
        connect(&dataset, &Dataset::rowsReset, this, &MemoBinding::load);
        connect(&dataset, &Dataset::currentChanged, this, &MemoBinding::load);
        connect(&dataset, &Dataset::rowChanged, this, &MemoBinding::load);
        connect(&dataset, &Dataset::aboutToStore, this, &MemoBinding::commit);
        load();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            commit();
        // Returning false lets the editor still receive its focus-out.
        return false;
    }

private:
    void load()
    {
        // Unwritten typing is never overwritten by a reload, even when the row changes under it.
        if (dirty_)
            return;
        const bool has = dataset_.isOpen() && dataset_.currentRow() >= 0 && dataset_.fieldIndex(field_) >= 0;
        const QString text = has ? dataset_.field(field_).toString() : QString();
        // Equal text is left alone, so the editor's cursor and undo history are not reset.
        if (text == editor_->toPlainText())
            return;
        loading_ = true;
        editor_->setPlainText(text);
        loading_ = false;
    }

    void commit()
    {
        if (!dirty_ || !dataset_.isOpen())
            return;
        // Cleared before writing, so that a reload triggered by the write itself is not blocked by
        // dirty_.
        dirty_ = false;
        // With a rowless message, no current row and no row being edited, the typed text is thrown
        // away: load() restores the field's text, or empty, and the user is warned.
        if (!rowless_.isEmpty() && dataset_.currentRow() < 0 && !dataset_.isEditing()) {
            load();
            message(editor_, rowless_, QStringLiteral("Uyarı"), MessageService::Icon::Warning);
            return;
        }
        const QVariant value = codec::read(codec::Kind::Memo, editor_->toPlainText()).value;
        runCommand(editor_, [&] {
            dataset_.edit();
            dataset_.setField(field_, value);
        });
    }

    QPlainTextEdit* editor_;
    Dataset& dataset_;
    QString field_;
    QString rowless_;
    bool dirty_ = false;
    bool loading_ = false;
};

}  // namespace

void bindMemo(QPlainTextEdit* editor, Dataset& dataset, const QString& field) { new MemoBinding(editor, dataset, field, {}); }

void bindMemo(QPlainTextEdit* editor, Dataset& dataset, const QString& field, const QString& rowless)
{
    new MemoBinding(editor, dataset, field, rowless);
}

}  // namespace ui
