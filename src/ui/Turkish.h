// Turkish everywhere: number and date conventions, and Qt's own texts in its dialogs.
#pragma once

class QApplication;

namespace ui {
// Qt's own Turkish texts (the command line's help, the standard dialogs), once per process;
// before the command line is parsed, whose help texts are translated as its options are made.
void loadQtTexts();
// Sets the Turkish locale as the default and loads Qt's Turkish translations when present.
void installTurkish(QApplication& app);
}  // namespace ui
