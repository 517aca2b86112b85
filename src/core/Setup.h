// "nivora --kur": a new installation's data folder, first company and first administrator.
#pragma once

#include "DataFolder.h"

#include <QString>

class QTextStream;

struct SetupOptions {
    QString dataFolder;
    QString company = QStringLiteral("DEMO");
    QString user = QStringLiteral("yonetici");
    QString password;  // empty: one is generated and printed once the setup has succeeded
    QString dbUser = QStringLiteral("SYSDBA");
    QString dbPassword = QStringLiteral("tulipbark");
    // On a server the program signs in as this user of its own, made by the setup with a
    // generated password; the login above (the server's administrator) is used only to make it.
    QString programDbUser = QStringLiteral("NIVORA");
    bool samples = false;  // sample halls, catalogues and a month of bookings
};

// A data folder written "host:/path" is set up through that server: the databases are made by the
// server and owned by the program's own database user, and Db_Ayar.ini keeps only that login.
// Runs the setup and returns the exit code: 0 done; 1 failed, and everything this run had
// made is gone again, so the same command can run again; 2 refused before anything was made,
// because the folder already holds data or a value cannot be stored.
int runSetup(const SetupOptions& options);
// The same, its report going to `out` and its complaints to `err` (a window shows them).
int runSetup(const SetupOptions& options, QTextStream& out, QTextStream& err);

// What a first start without settings checks before it writes anything. Each returns what is
// wrong in a sentence, empty when it may go on; `details` gets the engine's own text.
QString newSetupProblem(const SetupOptions& options, const QString& passwordAgain);
// Attaches to FIRMA.FDB in `folder` on `server` with `login`, then writes Db_Ayar.ini.
QString connectToServer(const QString& server, const QString& folder, const DbLogin& login, QString& details);
// A local data folder holding FIRMA.FDB becomes Db_Ayar.ini's, with the default login.
QString useDataFolder(const QString& folder);
