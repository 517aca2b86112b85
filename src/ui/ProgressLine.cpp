/*
 * Shows a status-bar panel with a running count and an "İptal" button while long work runs on the
 * GUI thread. The work calls step() with its count. At most twenty times a second, step() updates
 * the text and processes pending events, and the panel enters the status bar only after the show
 * delay has passed. For as long as the object lives, an application-wide event filter holds back
 * user input except on "İptal", and both Escape and "İptal" set the flag that step() returns.
 */
#include "ProgressLine.h"

#include "WindowChrome.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Not constant: setDelayForTests changes it for every later step of every line.
int showDelayMs = 500;
constexpr qint64 kEventsEveryNs = 50'000'000;  // paint and answer "İptal" twenty times a second

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    // Close counts as input, so no window can be closed while the work runs.
    case QEvent::Close:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

}  // namespace

ProgressLine::ProgressLine(QStatusBar* bar, QString format) : bar_(bar), format_(std::move(format))
{
    setObjectName(QStringLiteral("ProgressLine"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 0);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("ProgressText"));
    // Wide enough for any count, so the status bar's other panels give way to it.
    label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(format_.arg(count(999'999'999))) + 8);
    cancel_ = ui::commandButton(QStringLiteral("İptal"), this);
    cancel_->setObjectName(QStringLiteral("ProgressCancel"));
    layout->addWidget(label_);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &ProgressLine::cancel);
    hide();
    started_.start();
    // Installed at construction, so input is held back from the start, even before the panel
    // appears.
    qApp->installEventFilter(this);
}

ProgressLine::~ProgressLine()
{
    qApp->removeEventFilter(this);
    // The widget is removed only if showNow put it into a status bar.
    if (bar_ && shown_)
        bar_->removeWidget(this);
}

void ProgressLine::setDelayForTests(int ms) { showDelayMs = ms; }

QString ProgressLine::count(qint64 n) { return QLocale(QLocale::Turkish, QLocale::Turkey).toString(n); }

QStatusBar* ProgressLine::statusBarOf(QWidget* w)
{
    // Tries the nearest QMainWindow ancestor first, then the first visible top-level main window.
    // With nullptr the panel never appears, but step still processes events and reports
    // cancellation.
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* main = qobject_cast<QMainWindow*>(p))
            return main->statusBar();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(top); main && main->isVisible())
            return main->statusBar();
    return nullptr;
}

void ProgressLine::cancel() { cancelled_ = true; }

void ProgressLine::showNow()
{
    shown_ = true;
    if (bar_) {
        // Index 0 with stretch 1 places the panel leftmost, where it takes the bar's spare width.
        bar_->insertWidget(0, this, 1);
        show();
    }
}

bool ProgressLine::step(qint64 done)
{
    const qint64 now = started_.nsecsElapsed();
    // Between event pumps only the flag is read, so calling step once per row stays cheap.
    if (now - lastEvents_ < kEventsEveryNs)
        return !cancelled_;
    lastEvents_ = now;
    // The delay is converted from milliseconds to nanoseconds; 500 ms gives 500'000'000 ns, so the
    // panel first appears on the first pump after half a second.
    if (!shown_ && now >= qint64(showDelayMs) * 1'000'000)
        showNow();
    if (shown_) {
        label_->setText(format_.arg(count(done)));
        // Events are processed for at most 20 ms per pump, so the work resumes soon.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !cancelled_;
}

bool ProgressLine::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()))
        return false;
    // Escape cancels wherever the focus is, and the key press goes no further.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cancel();
        return true;
    }
    if (watched == cancel_)
        return false;  // "İptal" itself answers
    return true;  // everything else waits until the work is over (and is then dropped)
}
