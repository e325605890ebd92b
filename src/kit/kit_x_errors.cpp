// What an X protocol error may end: only those that mean the game's display is unusable, not the
// late answer to an event SDL sent to one of the game's own windows that was gone by then.
#include "kit_internal.h"

// Last: Xlib's macros (None, Status, Bool) would otherwise reach the headers above.
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler gEndingHandler = nullptr;

// SDL wakes a thread waiting for events (a message box waits so) by an event sent to a window of
// its own over a second connection, and a box may destroy that window over the first before the
// server has read the wakeup: the server then answers the wakeup with BadWindow. SDL reads that
// answer only as it closes the connection, when the game ends or the first-run question's video
// stops, and Xlib's own handler ends the program there with status 1, after the player's
// records were saved or before the game's window opened. A wakeup nobody waits for any more is
// lost for nothing; every other error ends the game as before.
int OnXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return gEndingHandler ? gEndingHandler(display, error) : 0;
}

}  // namespace

void KitKeepLateWakeupsFromEndingTheGame() {
    XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError) gEndingHandler = previous;
}
