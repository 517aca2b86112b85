// Ending the program from outside (SIGTERM, the end of the desktop session) as "Programdan Çıkış"
// ends it, without its question and without leaving anything half-saved.
#pragma once

class QWidget;

namespace ui {

// Every open window is ended the way its own cancel ends it ("&Vazgeç"), topmost first, so the
// work it held is given up rather than committed when the connections close.
void cancelOpenWindows();

// From now on SIGTERM and the end of the desktop session cancel the open windows and close
// `mainWindow`; the program then ends and its connections close as usual.
void closeOnTermination(QWidget* mainWindow);

}  // namespace ui
