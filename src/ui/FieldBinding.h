// Binds a free-standing editor (outside a property grid) to one field of a dataset's current row.
#pragma once

class Dataset;
class QPlainTextEdit;
class QString;

namespace ui {
// The text follows the current row; what the user typed reaches the field when the editor
// loses the focus (the row is put into editing, not stored).
void bindMemo(QPlainTextEdit* editor, Dataset& dataset, const QString& field);
}  // namespace ui
