// Writes the legacy Excel workbook format (.xls: BIFF8 records in a compound document).
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace xls {

// One sheet holds at most this many rows, the caption row included.
inline constexpr int kRowsPerSheet = 65536;

// Writes a table: the captions in bold on the first row, then `rows` rows whose cells `cell`
// gives as QVariant: numbers as numbers, QDate/QDateTime/QTime as dates and times with a
// display format, anything else as Unicode text, NULL as an empty cell. A longer list
// continues on further sheets ("Sayfa1", "Sayfa2", ...) with the captions repeated.
// The file is written as the cells come, in bounded memory: a text cell may be asked for again
// (to tell a repeated text from a new one) and must give the same value each time.
// Throws err::FileError when the file cannot be written.
void write(const QString& path, const QStringList& captions, int rows,
           const std::function<QVariant(int row, int column)>& cell);

// The same, asking `beforeRow` before each row's cells are asked for; when it answers false the
// writing stops and write answers false: no file is made, and a file of that name keeps what it
// held (the workbook is written beside it and takes its place only once complete).
bool write(const QString& path, const QStringList& captions, int rows,
           const std::function<QVariant(int row, int column)>& cell, const std::function<bool(int row)>& beforeRow);

// Puts one row's cells into `cells` (as many as there are captions), or answers false to stop.
using RowFill = std::function<bool(int row, std::vector<QVariant>& cells)>;

// The same, taking a row's cells at once from `fill`; `cell` is asked only for a text the
// workbook already holds, to be compared (and must give what `fill` gave).
bool write(const QString& path, const QStringList& captions, int rows, const RowFill& fill,
           const std::function<QVariant(int row, int column)>& cell);

}  // namespace xls
