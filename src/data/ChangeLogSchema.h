// The change record of a company database: the table every money-bearing write leaves its
// trace in, and the triggers that write it, so no way of writing (another workstation, a tool)
// goes unrecorded.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace schema::changelog {

inline constexpr const char* kTable = "DEGISIKLIK_KAYIT";
// The attachment's context names the triggers read; a write without them came from outside the
// program.
inline constexpr const char* kUserVariable = "NIVORA_KULLANICI";
inline constexpr const char* kHostVariable = "NIVORA_ISTASYON";
inline constexpr const char* kOutsideProgram = "(program dışı)";
inline constexpr const char* kRefused = "Değişiklik kayıtları değiştirilemez.";

// The recorded columns of one table; `derived` are the ones the database recomputes itself.
struct Watched {
    const char* table;
    QStringList columns;
    QStringList derived = {};
};
const std::vector<Watched>& watched();

// The refusal, the writing procedures, the triggers and the look-up indexes; the table itself is
// one of the company tables. Safe to run on a database that has some of them already, so the
// upgrade step can be run again after a lost version stamp.
QStringList statements();

// The triggers that write the record, by name (a benchmark switches them off and on).
QStringList triggerNames();

}  // namespace schema::changelog
