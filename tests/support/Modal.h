// Driving the modal windows a command opens, as their user would, without a test ever hanging on
// one.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `step` on the window of type W that the next command opens modally; any other window is
// closed. `seen` tells whether W came.
template <class W>
void whenOpened(std::function<void(W&)> step, bool* seen = nullptr)
{
    QTimer::singleShot(0, [step, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* w = qobject_cast<W*>(modal)) {
            if (seen)
                *seen = true;
            QPointer<W> guard(w);
            step(*w);
            if (guard && guard->isVisible())  // a failed check left it open: give it up
                guard->close();
        } else if (modal) {
            modal->close();
        }
    });
}
