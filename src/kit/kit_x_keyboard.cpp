// The keyboard as the X server holds it. SDL forgets the keys that are down whenever the keyboard
// moves from one of the game's windows to another (a message box opening or closing) and takes
// the next autorepeat of a key still held for a fresh press; the server knows which keys are down.
#include <SDL.h>

#include "kit_internal.h"

// Last, for Xlib's macros.
#include <X11/keysym.h>

#include "kit_x.h"

namespace {

// The server's symbol for a key as SDL names it. SDL's codes for the printable keys are their
// characters (letters in lower case), as the server's symbols are.
KeySym SymbolOf(int32_t key) {
    if (key >= ' ' && key <= '~') return static_cast<KeySym>(key);
    switch (key) {
        case SDLK_RETURN:
            return XK_Return;
        case SDLK_KP_ENTER:
            return XK_KP_Enter;
        case SDLK_ESCAPE:
            return XK_Escape;
        case SDLK_TAB:
            return XK_Tab;
        case SDLK_LEFT:
            return XK_Left;
        case SDLK_RIGHT:
            return XK_Right;
        case SDLK_UP:
            return XK_Up;
        case SDLK_DOWN:
            return XK_Down;
        case SDLK_KP_2:
            return XK_KP_2;
        case SDLK_KP_4:
            return XK_KP_4;
        case SDLK_KP_6:
            return XK_KP_6;
        case SDLK_KP_8:
            return XK_KP_8;
        default:
            return NoSymbol;
    }
}

}  // namespace

bool KitXKeysDown(SDL_Window* window, const int32_t* keys, int count, bool* down) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!KitXWindowOf(window, display, xWindow)) return false;
    char map[32];
    XQueryKeymap(display, map);
    for (int i = 0; i < count; i++) {
        const KeySym symbol = SymbolOf(keys[i]);
        const unsigned code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        down[i] = code != 0 && (map[code / 8] >> (code % 8) & 1) != 0;
    }
    return true;
}

// With no window manager SDL gives a window the keyboard itself as it shows, so that it goes to
// nobody once that window is gone. A manager gives it back on its own.
void KitXTakeKeyboardBack(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!KitXWindowOf(window, display, xWindow)) return;
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    XWindowAttributes attributes;
    if (focus != None || !XGetWindowAttributes(display, xWindow, &attributes) ||
        attributes.map_state != IsViewable)
        return;
    XSetInputFocus(display, xWindow, RevertToNone, CurrentTime);
    XFlush(display);
}
