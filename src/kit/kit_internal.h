// What the kit's own files share with one another; never included by the game.
#pragma once

#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "../base/kit.h"

// Call log (kit_log.cpp): cheap when logging is off.
extern bool gKitLogOn;
void KitLogRecord(const char* name, const char* text, std::initializer_list<long long> args);
inline void KitLog(const char* name, std::initializer_list<long long> args) {
    if (gKitLogOn) KitLogRecord(name, nullptr, args);
}
inline void KitLogText(const char* name, const char* text, std::initializer_list<long long> args) {
    if (gKitLogOn) KitLogRecord(name, text, args);
}

// Clock (kit_time.cpp)
uint32_t KitNowMs();                   // the clock GetTimeMilliseconds reads (real or virtual)
uint64_t KitNowMicros();               // real monotonic microseconds, or virtual ms * 1000
void KitSleepMicros(uint64_t micros);  // sleeps on the real clock; advances the virtual one

// Events, window-close flag, music refill (kit_system.cpp)
void KitPumpEvents();  // polls SDL events and refills music; never calls the test pump hook
void KitSystemEvent(const void* sdlEvent);  // what the pump does with one SDL_Event
bool KitWindowClosed();

// Video (kit_screen.cpp): started and stopped by InitKit / EndKit
int KitVideoStart();
void KitVideoStop();
void* KitWindowHandle();  // SDL_Window*, or nullptr
// Before anything is written: false, said on standard error, when no real display can be opened
// by the driver named in the environment or, with none named, by any; only the drivers that show
// nothing on purpose (dummy, offscreen) are not checked. SDL is left as it was found.
bool KitCheckDisplay();
// Before SDL's video first starts, so that SDL's own X error handler hands on to this one
// (kit_x_errors.cpp): an event SDL sent to one of the game's windows that was gone by the time
// the server read it no longer ends the program.
void KitKeepLateWakeupsFromEndingTheGame();

// Files (kit_graph.cpp): a whole regular file of at most 256 MiB in memory, or false; the file
// is closed before this returns, whatever happens.
bool KitReadWholeFile(const char* name, std::vector<uint8_t>& out);
// Sound (kit_sound.cpp)
int KitAudioStart();  // never fails the kit: without a device sounds play silently
void KitAudioStop();
void KitRefillMusic();

// Input (kit_input.cpp)
int KitInputStart();
void KitInputStop();
void KitInputDeviceEvent(const void* sdlEvent);  // joystick added / removed
// A stick counts as pushed beyond 35 % of its travel, so that a resting stick that does not
// centre exactly never moves the player nor a message box's focus.
constexpr int KIT_STICK_DEAD_ZONE = 32767 * 35 / 100;

// Message boxes (kit_message_box.cpp, kit_system.cpp): the style's low bits choose the buttons.
inline bool KitIsYesNoCancel(UINT style) { return (style & 0xFu) == MB_YESNOCANCEL; }

// One running copy (kit_system.cpp): main takes the lock of the game's folder (the working folder)
// before WinMain, and that of the folder sharedFile (the settings file) leads into where it is a
// link, and holds each by one descriptor until the process ends, through the restart, whose new
// image finds those descriptors again. False when another copy holds either.
bool KitTakeSingleCopyLock(const char* sharedFile);
// What one image of the program hands to the next across the restart's exec, in the environment:
// "<process id> <descriptors holding the folders' locks, joined by commas, or -1> <program path
// as first resolved>".
// The new image reads it once, trusts it only in the process that wrote it and removes it from
// its environment, so nothing the game starts sees it.
constexpr const char* KIT_RESTART_VARIABLE = "QUENDRA_RESTART";
// Set by the first ending signal (kit_main.cpp); the pump then reports a closed window, and the
// restart lets the program end instead.
extern volatile sig_atomic_t gKitCloseSignalled;
// SIGTERM, SIGINT and SIGHUP: a log-out, a kill, Ctrl+C.
inline sigset_t KitEndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
    return set;
}
// The program's own arguments (kit_system.cpp), handed over by main before it leaves the folder
// it was started from: the restart starts the same program with them, by the path the first
// image resolved, which each restart hands down.
void KitKeepProgramArguments(int argc, char** argv);
// That path (empty when the name led nowhere), for finding the game's folder where /proc is
// missing.
std::string KitStartedProgramPath();
// The test's input script (kit_system.cpp): true, with the current word, while one is set.
bool KitScriptedInput(int* word);

// The default font's settings and metrics (kit_font.cpp), for the kit's own layouts: read and
// set without a trace in the call log, so that the game's font is put back as it was.
struct KitFontSettings {
    int32_t size;
    int32_t type;
};
KitFontSettings KitGetFontSettings();
void KitSetFontSettings(const KitFontSettings& settings);
int32_t KitCharacterAdvance(uint32_t codePoint);     // 0 without a face
uint32_t KitNextCodePoint(const unsigned char*& p);  // 0 for a malformed byte, which it skips

// The window's size (kit_screen.cpp): the largest whole multiple of 640 x 480 whose window, with
// a frame of the given size around it, fits an area; at least 1.
int32_t KitWindowScale(int32_t areaWidth, int32_t areaHeight, int32_t frameWidth,
                       int32_t frameHeight);
struct KitFrame {
    int32_t left, top, right, bottom;
};
struct SDL_Window;
struct SDL_Rect;
// The frame the desktop put around a window once it is shown, or will put around a hidden one; for
// no window, or one whose frame the desktop does not report, room for a typical title bar.
KitFrame KitWindowFrame(SDL_Window* window);
// Where a shown window really is on the screen, and its size, without its frame.
SDL_Rect KitWindowPlace(SDL_Window* window);
// KitWindowScale in an area of the desktop for a window with the frame above.
int32_t KitFittingScale(SDL_Window* window, const SDL_Rect& area);
struct KitPlacement {
    int32_t x, y, width, height;
};
// Where the picture goes in an output of a given size: the largest 4:3 area that fits, centred,
// the rest black.
KitPlacement KitLetterbox(int32_t outputWidth, int32_t outputHeight);
// The whole multiple a picture of this size is drawn at before it is smoothed down to it: the
// smallest at or above it.
int32_t KitSharpScale(int32_t width, int32_t height);
// The 640 x 480 frame as a picture of width x height (rows outPitch pixels apart): drawn at the
// whole multiple at or above that size by nearest sampling and smoothed linearly down to it, so
// every frame pixel stays a sharp block whose edges alone are blended.
void KitSharpStretch(const uint32_t* frame, uint32_t* out, int32_t outPitch, int32_t width,
                     int32_t height);
void KitShowLastFrame();  // shows the last frame again, for a window uncovered while it waits

// A message box in a window of the kit's own (kit_message_box.cpp), over the kit's window when
// one is given; IDYES, IDNO, IDCANCEL or IDOK, or 0 when no box can be shown.
int KitShowMessageBox(void* ownerWindow, const char* utf8Text, const char* utf8Caption,
                      unsigned style);

// The keyboard as the X server holds it (kit_x_keyboard.cpp), for what SDL forgets as the keyboard
// moves between the game's windows. Which of the keys given by SDL's key codes are down now;
// false, with nothing written, for a window that is not on an X server.
bool KitXKeysDown(SDL_Window* window, const int32_t* keys, int count, bool* down);
// What an X event that SDL passed on as it came (an SDL_SYSWMEVENT, while they are turned on)
// says of the keyboard, for keys given by SDL's key codes, in the order it happened among the rest.
struct KitXKeyNews {
    enum Kind { NONE, FOCUS_IN, KEYMAP, PRESS, RELEASE } kind = NONE;
    int key = -1;            // PRESS, RELEASE: which of the keys, or -1 for none of them
    unsigned long time = 0;  // PRESS, RELEASE: when, by the server's clock
};
// FOCUS_IN: the keyboard came to this window. KEYMAP, which the server sends right after it: the
// keys down at that moment, written to down.
KitXKeyNews KitXReadKeyEvent(const void* sdlEvent, SDL_Window* window, const int32_t* keys,
                             int count, bool* down);
// A window of the game's takes the keyboard back when the window that had it is gone and the
// server gave it to nobody, as it does with no window manager.
void KitXTakeKeyboardBack(SDL_Window* window);
// The game's keys down now (kit_input.cpp) read as held until the X server says they are up:
// called as a message box over the game's window closes, since SDL forgot them.
void KitCarryHeldKeys();
