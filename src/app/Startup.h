// How the nivora executable starts: its command line and the locale the database engine needs.
#pragma once

#include "Setup.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

// nivora [--klasor KLASÖR]
// nivora --kur <veri klasörü> [--firma KOD] [--kullanici AD] [--sifre ŞİFRE|-]
//        [--db-kullanici KULLANICI] [--db-sifre ŞİFRE|-] [--ornek] [--klasor KLASÖR]
// nivora --help | --version
class CommandLine {
public:
    // `arguments` as the process got them, the program first.
    explicit CommandLine(const QStringList& arguments);

    // What was wrong with the line, in a sentence; empty when it can run.
    const QString& error() const { return error_; }
    bool setupAsked() const { return parser_.isSet(kur_); }
    bool helpAsked() const { return parser_.isSet(help_) || parser_.isSet(QStringLiteral("help-all")); }
    bool versionAsked() const { return parser_.isSet(version_); }
    // Windows are needed only to sign in: the setup, the help and the version run without a
    // display (a server being set up often has none).
    bool needsWindows() const { return !setupAsked() && !helpAsked() && !versionAsked(); }

    // "--klasor", absolute; empty when not given.
    QString programFolder() const;
    SetupOptions setupOptions() const;
    // Reads the passwords given as "-" from standard input, one line each, in the order their
    // options stand on the line (on a terminal without showing what is typed): a password on the
    // command line is seen by every user of the computer in the process list. Empty when every
    // one was read; otherwise what went wrong, in a sentence.
    QString readPasswordsFromInput(SetupOptions& options) const;
    QString helpText() const { return parser_.helpText(); }

private:
    QString findError(const QStringList& arguments) const;

    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
    QCommandLineOption kur_;
    QCommandLineOption firma_;
    QCommandLineOption kullanici_;
    QCommandLineOption sifre_;
    QCommandLineOption dbKullanici_;
    QCommandLineOption dbSifre_;
    QCommandLineOption sunucuKullanici_;
    QCommandLineOption ornek_;
    QCommandLineOption klasor_;
    QString error_;
};

// Makes the process's character type UTF-8 when the locale's is not ("C", "POSIX", a Latin
// set). The embedded engine converts database file names into that character set, once, at its
// first use in the process, while Qt names every file in UTF-8: under "C" a data folder such as
// "Düğün Salonu" could not be created or opened at all. Call it once the application object
// exists (which sets the locale from the environment) and before any database is opened.
// False when no UTF-8 locale is installed.
bool useUtf8FileNames();
