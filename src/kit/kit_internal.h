// What the kit's own files share with one another; never included by the game.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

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
bool KitWindowClosed();

// Video (kit_screen.cpp): started and stopped by InitKit / EndKit
int KitVideoStart();
void KitVideoStop();
void* KitWindowHandle();  // SDL_Window*, or nullptr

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

// One running copy (kit_system.cpp): main takes the lock before WinMain; EndKit releases it.
bool KitTakeSingleCopyLock();  // false when another copy holds it
// The test's input script (kit_system.cpp): true, with the current word, while one is set.
bool KitScriptedInput(int* word);
