// What the kit's own files ask of the X server directly, where SDL leaves something out. Included
// last: Xlib's macros (None, Status, Bool) would otherwise reach the headers before it.
#pragma once

#include <SDL_syswm.h>
#include <X11/Xlib.h>

// The X connection and window that show an SDL window; false for no window, or one on any other
// video driver.
bool KitXWindowOf(SDL_Window* sdlWindow, Display*& display, Window& window);
