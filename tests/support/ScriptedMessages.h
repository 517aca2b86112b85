// A message service for tests: records every box and answers questions from a script.
#pragma once

#include "MessageService.h"

#include <QList>
#include <QStringList>
#include <QtTest>

class ScriptedMessages : public MessageService {
public:
    struct Shown {
        QString text;
        QString caption;
        Icon icon;
        bool question;
        QString details = {};  // what the box keeps behind "Show Details"
    };

    ScriptedMessages() { MessageService::install(this); }
    ~ScriptedMessages() override { MessageService::install(nullptr); }

    void show(QWidget*, const QString& text, const QString& caption, Icon icon) override
    {
        shown.append({text, caption, icon, false});
    }
    void showDetailed(QWidget*, const QString& text, const QString& details, const QString& caption, Icon icon) override
    {
        shown.append({text, caption, icon, false, details});
    }
    bool ask(QWidget*, const QString& text, const QString& caption, Icon icon) override
    {
        shown.append({text, caption, icon, true});
        if (answers.isEmpty())
            qFatal("unscripted question: %s", qPrintable(text));
        return answers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Shown& s : shown)
            out << s.text;
        return out;
    }

    QList<Shown> shown;
    QList<bool> answers;        // Yes = true, in the order the questions come
    QStringList fileNames;      // answers of file dialogs; empty = cancelled
};
