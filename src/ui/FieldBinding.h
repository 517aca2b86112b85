// Binds a free-standing editor (outside a property grid) to one field of a dataset's current row.
#pragma once

class Dataset;
class QPlainTextEdit;
class QString;

namespace ui {
// The text follows the current row; what the user typed reaches the field when the editor
// loses the focus (the row is put into editing, not stored). With a `rowless` message the memo
// belongs to one existing record: with no row left under it, the text starts no new row and the
// message is shown instead.
void bindMemo(QPlainTextEdit* editor, Dataset& dataset, const QString& field);
void bindMemo(QPlainTextEdit* editor, Dataset& dataset, const QString& field, const QString& rowless);
}  // namespace ui
