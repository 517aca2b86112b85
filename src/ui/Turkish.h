// Turkish everywhere: number and date conventions, and Qt's own texts in its dialogs.
#pragma once

class QApplication;

namespace ui {
// Sets the Turkish locale as the default and loads Qt's Turkish translations when present.
void installTurkish(QApplication& app);
}  // namespace ui
