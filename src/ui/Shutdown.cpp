/*
 * Ends the program from outside along two paths: SIGTERM, whose handler only writes one byte into
 * a socket pair that a socket notifier reads in the event loop, and the desktop session's
 * commit-data request. Both paths reach endProgram, which cancels the open dialogs topmost first,
 * closes the main window and quits the event loop. The cancelling loop takes the active modal
 * dialog, or else the first visible top-level dialog, ends it through its own cancel, and rejects
 * it if it is still shown.
 */
#include "Shutdown.h"

#include "DecidingDialog.h"
#include "ListFormWindow.h"

#include <QApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ui {

namespace {

// -1 means the pair is not made yet; closeOnTermination tests it, so calling it again makes no
// second pair and no second handler.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the rest runs in the event loop, woken by the pipe.
void onTerminate(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

void endWindow(QDialog* dialog)
{
    if (auto* deciding = qobject_cast<DecidingDialog*>(dialog)) {
        // A deciding dialog is always cancelled; a list form only while it edits, so one that is
        // only browsing is not sent a cancel.
        deciding->Vazgec();
    } else if (auto* listForm = qobject_cast<ListFormWindow*>(dialog)) {
        if (listForm->isEditing())
            listForm->Vazgec();
    }
    if (dialog->isVisible())
        dialog->done(QDialog::Rejected);
}

QDialog* topmostOpenDialog()
{
    // The active modal dialog comes first because it is the one on top; the top-level scan only
    // runs when no modal is active.
    if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

void endProgram(QWidget* mainWindow)
{
    cancelOpenWindows();
    if (mainWindow)
        mainWindow->close();
    QCoreApplication::quit();
}

}  // namespace

void cancelOpenWindows()
{
    // A window that will not go is not waited for forever.
    for (int guard = 0; guard < 32; ++guard) {
        QDialog* d = topmostOpenDialog();
        if (!d)
            return;
        endWindow(d);
    }
}

void closeOnTermination(QWidget* mainWindow)
{
    // Guarded so that a main window destroyed before the signal arrives reaches endProgram as
    // null, and the close is skipped.
    QPointer<QWidget> main(mainWindow);
    if (signalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, qApp);
        QObject::connect(notifier, &QSocketNotifier::activated, qApp, [main] {
            char c = 0;
            // Reading the byte drains the pair, so the notifier does not fire again for the same
            // signal.
            [[maybe_unused]] const auto n = ::read(signalPipe[0], &c, 1);
            endProgram(main);
        });
        struct sigaction action {};
        action.sa_handler = onTerminate;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
    }
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, mainWindow,
                     [main](QSessionManager&) { endProgram(main); });
}

}  // namespace ui
