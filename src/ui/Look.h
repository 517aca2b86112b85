// The program's one look, set once for the application: the same widget style on every desktop,
// and a clearly visible frame around whichever field has the keyboard.
#pragma once

class QApplication;
class QFocusFrame;

namespace ui {

void installLook(QApplication& app);
// The frame that follows the keyboard focus (nullptr before the first field took the focus).
QFocusFrame* focusFrame();

}  // namespace ui
