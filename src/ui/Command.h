// The program's general error display: one place where a failing command ends and is reported.
#pragma once

#include <QApplication>
#include <QObject>
#include <functional>

class Dataset;

namespace db {
class Error;
}
namespace err {
class TooLongError;
}

namespace ui {

// The caption of the general error display.
QString errorCaption();

// Shows an error raised by the database or the platform, once, with its own text.
void showError(QWidget* context, const QString& text);
// An engine error a user meets in daily work leads with what happened and what to do, in
// Turkish; the engine's own text stays in the details. A lost connection is told once a run:
// every later command fails the same way and has nothing new to say.
void showError(QWidget* context, const db::Error& error);

// A text longer than its column, refused by the engine or before it: "<caption> en fazla <n>
// karakter olabilir.", the caption as the window shows the field.
void showError(QWidget* context, const err::TooLongError& error);
QString tooLongText(const QString& caption, int maxLength);

// The sentence for a connection the server dropped; shown once a run, under this caption.
QString lostConnectionText();
QString lostConnectionCaption();

// The sentence for a row another workstation holds.
QString conflictText();

// The sentence for a row whose store another workstation's change refused; the user's values stay.
QString refusedConflictText();
// The sentence for a row the engine refused to store for a text longer than its column.
QString refusedTooLongText();
// The sentence for a row the engine refused to store for any other reason.
QString refusedStoreText();

// A widget that may hold text the user is still typing, not yet handed to its dataset (a property
// grid's row, a grid's open cell).
class TypedText {
public:
    virtual ~TypedText() = default;
    // Hands over what is typed into `focus`, one of this widget's editors, as leaving it would.
    virtual void handOverTyped(QWidget* focus) = 0;
};

// Runs one user command. What is still being typed in the context's window is handed over first,
// as a click that takes the focus would (a command reached by its Alt key, or by a button that
// takes no focus, leaves the focus in the editor). A database or platform error raised inside it
// stops it there (what it had already posted stays pending) and is shown once; returns false then.
bool runCommand(QWidget* context, const std::function<void()>& command);

// The delete commands of the lists: "Silinecek kayıt bulunamadı !" on an empty list, otherwise
// `question` (caption "Dikkat") and, on Yes, the current row deleted in its open transaction.
void removeAfterAsking(QWidget* context, Dataset& dataset, const QString& question);

// Wires a signal (a button's click, a menu action) to a command run through runCommand.
template <class Sender, class Signal, class Command>
void onCommand(Sender* sender, Signal signal, QWidget* context, Command command)
{
    QObject::connect(sender, signal, context, [context, command] { runCommand(context, command); });
}

// The application object: an error that escapes an event handler is shown like a command's.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ui
