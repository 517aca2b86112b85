// "Excel'e Aktar": one grid's shown rows and columns into an .xls workbook.
#pragma once

#include <QString>

class DataGrid;
class QWidget;

// The file name with its extension, whatever it was, replaced by ".xls".
QString xlsFileName(const QString& chosen);

// Asks for a file name through the owner's save dialog, then writes every row the grid shows
// (its filter and order) under the shown columns' captions. Cancelling does nothing; success
// shows no message; a write error goes to the error display.
void Excel_Aktar(QWidget* owner, DataGrid& grid);

// The same without the dialog, for callers that already have the file name.
void exportGrid(DataGrid& grid, const QString& path);
