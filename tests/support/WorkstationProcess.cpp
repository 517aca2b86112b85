/*
 * Supports tests that run workstations as separate processes. startWorkstation launches the
 * program with the test login in its environment, and waitForOutput watches its standard output
 * for a marker word. exclusiveEngine builds a copy of the program's engine folder whose
 * firebird.conf says Super instead of SuperClassic.
 */
#include "WorkstationProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace testdb {

std::unique_ptr<QProcess> startWorkstation(const QStringList& arguments, const DbLogin& login, const QString& engine)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NIVORA_TEST_DB_USER"), login.user);
    env.insert(QStringLiteral("NIVORA_TEST_DB_PASSWORD"), login.password);
    if (!engine.isEmpty())
        env.insert(QStringLiteral("FIREBIRD"), engine);
    p->setProcessEnvironment(env);
    // The process starts asynchronously, and callers wait on it through waitForOutput. Without
    // `engine`, the child keeps whatever FIREBIRD value it inherited.
    p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/nivora_workstation"), arguments);
    return p;
}

bool waitForOutput(QProcess& p, const QByteArray& word)
{
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // The loop stops at the word, after 60 s, or when the process ends. Output is accumulated, so
    // a word split across two reads is still found.
    while (!out.contains(word) && t.elapsed() < 60000 && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    return out.contains(word);
}

QString programEngine() { return QCoreApplication::applicationDirPath() + QStringLiteral("/firebird"); }

QString exclusiveEngine(const QTemporaryDir& dir)
{
    const QDir shared(programEngine());
    const QDir root(dir.filePath(QStringLiteral("firebird-exclusive")));
    QDir().mkpath(root.path());
    // Every entry except firebird.conf is linked, and each link points at the final target rather
    // than at another link. Only firebird.conf is rewritten.
    for (const QFileInfo& entry : shared.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (entry.fileName() == QLatin1String("firebird.conf")) {
            QFile conf(entry.filePath());
            conf.open(QIODevice::ReadOnly);
            QFile out(root.filePath(entry.fileName()));
            out.open(QIODevice::WriteOnly);
            out.write(conf.readAll().replace("ServerMode = SuperClassic", "ServerMode = Super"));
        } else {
            QFile::link(entry.symLinkTarget().isEmpty() ? entry.filePath() : entry.symLinkTarget(),
                        root.filePath(entry.fileName()));
        }
    }
    return root.path();
}

}  // namespace testdb
