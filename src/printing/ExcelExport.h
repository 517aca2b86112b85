// "Excel'e Aktar": one grid's shown rows and columns into an .xls workbook.
#pragma once

#include <QString>

class DataGrid;
class ProgressLine;
class QWidget;

// The file name with its extension, whatever it was, replaced by ".xls".
QString xlsFileName(const QString& chosen);

// Asks for a file name through the owner's save dialog, then writes every row the grid shows
// (its filter and order) under the shown columns' captions, with a progress line and "İptal" in
// the status bar of the owner's main window. Cancelling the dialog does nothing; a finished
// export says where the file went, a cancelled one that it was cancelled (and writes nothing);
// a write error goes to the error display.
void Excel_Aktar(QWidget* owner, DataGrid& grid);
// The same with a progress line of the caller's, which the caller keeps from the dialog and the
// message (tests: one cancelled beforehand).
void Excel_Aktar(QWidget* owner, DataGrid& grid, ProgressLine& progress);

// The writing without the dialog and its messages, for callers that already have the file name.
// False when the user stopped it: no file is made, and a file of that name keeps what it held.
bool exportGrid(DataGrid& grid, const QString& path);
bool exportGrid(DataGrid& grid, const QString& path, ProgressLine& progress);
