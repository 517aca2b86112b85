/*
 * Builds the shared command buttons, places a window over the outermost window above its opener,
 * and installs a wheel filter on look-ups. The filter is parented to the widget it watches, so it
 * is deleted along with that widget.
 */
#include "WindowChrome.h"

#include <QEvent>
#include <QIcon>
#include <QPushButton>

namespace {

class WheelGoesOn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        event->ignore();  // an ignored wheel event travels to the parents
        // Returning true keeps the watched widget itself from acting on the wheel, so its value
        // cannot change.
        return true;
    }
};

}  // namespace

namespace ui {

QPushButton* commandButton(const QString& text, QWidget* parent, int minimumWidth)
{
    auto* b = new QPushButton(text, parent);
    // "&Vazgeç" gets the accessible name "Vazgeç"; simplified also trims and collapses the
    // spacing.
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')).simplified());
    b->setAutoDefault(false);
    if (minimumWidth > 0)
        b->setMinimumWidth(minimumWidth);
    return b;
}

QPushButton* commandButton(const QIcon& icon, const QString& text, QWidget* parent)
{
    QPushButton* b = commandButton(text, parent);
    b->setIcon(icon);
    return b;
}

void centreOnMainWindow(QWidget* window, QWidget* opener)
{
    QWidget* main = opener ? opener->window() : nullptr;
    // Climbs from window to parent window until none has a parent, so a dialog opened from a
    // dialog still centres over the outermost window.
    while (main && main->parentWidget())
        main = main->parentWidget()->window();
    if (main)
        window->move(main->geometry().center() - window->rect().center());
}

void refuseWheel(QWidget* choice) { choice->installEventFilter(new WheelGoesOn(choice)); }

}  // namespace ui
