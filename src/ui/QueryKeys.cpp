/*
 * Shared key handling for query parameter fields. A window's event filter calls queryFieldKey,
 * which moves the focus on Enter and empties a line edit on Delete. finishTyping makes each line
 * edit emit editingFinished, so text still being typed reaches its row before a command reads the
 * record.
 */
#include "QueryKeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

bool queryFieldKey(QObject* watched, QEvent* event, const QList<QWidget*>& fields, QWidget* after)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        // Example with fields {a, b, c}: Enter in b focuses c. Enter in c, the last field, or in a
        // widget not in the list (index -1) goes to `after`, or else to the next widget in the
        // focus chain.
        const int at = fields.indexOf(widget);
        if (at >= 0 && at + 1 < fields.size())
            fields[at + 1]->setFocus(Qt::TabFocusReason);
        else if (after)
            after->setFocus(Qt::TabFocusReason);
        else if (widget)
            widget->nextInFocusChain()->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (key->key() == Qt::Key_Delete) {
        if (auto* line = qobject_cast<QLineEdit*>(watched)) {
            line->selectAll();
            line->del();
            // Leaving and re-entering the field stores what it shows, now nothing.
            line->clearFocus();
            line->setFocus();
            return true;
        }
    }
    return false;
}

void finishTyping(const QList<QWidget*>& fields)
{
    for (QWidget* field : fields)
        if (auto* line = qobject_cast<QLineEdit*>(field))
            emit line->editingFinished();
}

}  // namespace ui
