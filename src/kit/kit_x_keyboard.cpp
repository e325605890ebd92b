// The keyboard as the X server holds it, and as its events tell it. SDL forgets the keys that are
// down whenever the keyboard moves from one of the game's windows to another (a message box opening
// or closing) and takes the next autorepeat of a key still held for a fresh press; the server knows
// which keys are down.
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

// The server's code for a key as SDL names it; 0 for none.
unsigned CodeOf(Display* display, int32_t key) {
    const KeySym symbol = SymbolOf(key);
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
}

// Which of the keys a map of the keyboard, a bit for each code, holds down. Codes start at 8: the
// first byte of a map that came in an event holds nothing.
void KeysInMap(Display* display, const char* map, const int32_t* keys, int count, bool* down) {
    for (int i = 0; i < count; i++) {
        const unsigned code = CodeOf(display, keys[i]);
        down[i] = code >= 8 && (map[code / 8] >> (code % 8) & 1) != 0;
    }
}

}  // namespace

bool KitXKeysDown(SDL_Window* window, const int32_t* keys, int count, bool* down) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!KitXWindowOf(window, display, xWindow)) return false;
    char map[32];
    XQueryKeymap(display, map);
    KeysInMap(display, map, keys, count, down);
    return true;
}

KitXKeyNews KitXReadKeyEvent(const void* sdlEvent, SDL_Window* window, const int32_t* keys,
                             int count, bool* down) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    KitXKeyNews news;
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return news;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    switch (x.type) {
        case FocusIn: {
            Display* display = nullptr;
            Window xWindow = 0;
            if (KitXWindowOf(window, display, xWindow) && x.xfocus.window == xWindow)
                news.kind = KitXKeyNews::FOCUS_IN;
            break;
        }
        case KeymapNotify:
            news.kind = KitXKeyNews::KEYMAP;
            KeysInMap(x.xkeymap.display, x.xkeymap.key_vector, keys, count, down);
            break;
        case KeyPress:
        case KeyRelease:
            news.kind = x.type == KeyPress ? KitXKeyNews::PRESS : KitXKeyNews::RELEASE;
            news.time = x.xkey.time;
            for (int i = 0; i < count; i++)
                if (CodeOf(x.xkey.display, keys[i]) == x.xkey.keycode) news.key = i;
            break;
        default:
            break;
    }
    return news;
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
