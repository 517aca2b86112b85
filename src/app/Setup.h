// "nivora --kur": a new installation's data folder, first company and first administrator.
#pragma once

#include <QStringList>

// Runs the setup for the command-line arguments after "--kur"; returns the exit code
// (0 done, 1 failed, 2 refused because the folder already holds data or the call is wrong).
int runSetup(const QStringList& arguments);
