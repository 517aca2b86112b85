// Workstations as processes of their own (nivora_workstation), for the tests of several
// workstations, or several copies of the program, on one database.
#pragma once

#include "DataFolder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <memory>

namespace testdb {

// Starts nivora_workstation with `arguments`, signing in to the databases as `login`; `engine`,
// when given, is the Firebird root folder its embedded engine runs from.
std::unique_ptr<QProcess> startWorkstation(const QStringList& arguments, const DbLogin& login,
                                           const QString& engine = {});

// Reads the process's output until it printed `word`; false when it ended or a minute passed.
bool waitForOutput(QProcess& p, const QByteArray& word);

// The program's own engine folder (firebird/ beside the executables) with the engine's default,
// exclusive mode instead of the shared one: how a tool or an older program left unchanged opens
// a database. Made in `dir`; returns the folder.
QString exclusiveEngine(const QTemporaryDir& dir);

// The program's own engine folder, where the Firebird tools find the shared mode.
QString programEngine();

}  // namespace testdb
