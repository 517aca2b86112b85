/*
 * Reads and sets Caps Lock through X11 when built with XTest support; in any other build both
 * functions return false. The display comes from Qt's X11 native interface, so under any other
 * platform plugin it is null and nothing is sent.
 */
#include "CapsLock.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#ifdef NIVORA_HAVE_XTEST
// X11's headers come last: their macros (None, Bool, Status) would clash with Qt's names.
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace platform {

bool switchCapsLockOn()
{
#ifdef NIVORA_HAVE_XTEST
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    unsigned int indicators = 0;
    // Goes on only after a successful read with the lowest indicator bit clear; a failed read
    // counts as unknown.
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success || (indicators & 1u))
        return false;  // unknown, or already on
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor))
        return false;
    const KeyCode capsLock = XKeysymToKeycode(display, XK_Caps_Lock);
    if (capsLock == 0)
        return false;
    // A faked press and release toggle the key. XFlush sends both now instead of waiting for the
    // next request.
    XTestFakeKeyEvent(display, capsLock, True, CurrentTime);
    XTestFakeKeyEvent(display, capsLock, False, CurrentTime);
    XFlush(display);
    return true;
#else
    return false;
#endif
}

bool capsLockIsOn()
{
#ifdef NIVORA_HAVE_XTEST
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    unsigned int indicators = 0;
    return display && XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) == Success && (indicators & 1u);
#else
    return false;
#endif
}

}  // namespace platform
