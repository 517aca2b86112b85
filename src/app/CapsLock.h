// Caps Lock at the main window's creation: switched on when it is off, where the platform lets
// the program send a key press (X11 with the XTest extension); elsewhere nothing happens.
#pragma once

namespace platform {
// Returns true when a key press was sent.
bool switchCapsLockOn();
// Whether Caps Lock is on now; false where the platform does not tell.
bool capsLockIsOn();
}  // namespace platform
