// The parts every window's frame shares: command buttons, placement, look-ups the wheel leaves alone.
#pragma once

class QIcon;
class QPushButton;
class QString;
class QWidget;

namespace ui {

// A command button whose accessible name is its caption without the access-key mark, so a screen
// reader says what the eye reads. Enter in a field never presses it: Enter moves between fields.
QPushButton* commandButton(const QString& text, QWidget* parent, int minimumWidth = 0);
QPushButton* commandButton(const QIcon& icon, const QString& text, QWidget* parent);

// Places a window over the centre of the program's main window, whichever window opened it.
void centreOnMainWindow(QWidget* window, QWidget* opener);

// A look-up changes only by a deliberate choice: a wheel notch over it goes on to its parents, so
// the form under the pointer scrolls and the value stays.
void refuseWheel(QWidget* choice);

}  // namespace ui
