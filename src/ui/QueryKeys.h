// The keys of a query window's parameter fields, the same in every query window.
#pragma once

#include <QList>

class QEvent;
class QObject;
class QWidget;

namespace ui {

// Enter moves on like Tab: through `fields` in their order, then to `after` (the query button);
// Delete empties a date or time field. True when the key was taken.
bool queryFieldKey(QObject* watched, QEvent* event, const QList<QWidget*>& fields, QWidget* after);

// What is still being typed into `fields` is taken over by their rows (a command reached by its
// Alt key leaves the focus in the field).
void finishTyping(const QList<QWidget*>& fields);

}  // namespace ui
