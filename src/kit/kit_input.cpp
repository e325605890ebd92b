// Input: the keyboard and up to four joypads folded into the raw bit layout the game reads, or the
// words of a test's input script.
#include <SDL.h>

#include <array>
#include <cstdint>

#include "../base/kit.h"
#include "kit_internal.h"

namespace {

constexpr int RAW_DOWN = 0x1;
constexpr int RAW_LEFT = 0x2;
constexpr int RAW_RIGHT = 0x4;
constexpr int RAW_UP = 0x8;
constexpr int RAW_BUTTON1 = 0x10;
constexpr int PAD_BUTTONS = 24;  // buttons past the 24th have no bit
constexpr int PAD_COUNT = 4;

struct KeyBit {
    SDL_Scancode key;
    int bit;
};

// Positions, not letters: the keys sit where the game's players expect them on any layout.
constexpr std::array<KeyBit, 18> KEY_BITS = {{
    {SDL_SCANCODE_DOWN, RAW_DOWN},
    {SDL_SCANCODE_KP_2, RAW_DOWN},
    {SDL_SCANCODE_LEFT, RAW_LEFT},
    {SDL_SCANCODE_KP_4, RAW_LEFT},
    {SDL_SCANCODE_RIGHT, RAW_RIGHT},
    {SDL_SCANCODE_KP_6, RAW_RIGHT},
    {SDL_SCANCODE_UP, RAW_UP},
    {SDL_SCANCODE_KP_8, RAW_UP},
    {SDL_SCANCODE_Z, 0x10},
    {SDL_SCANCODE_X, 0x20},
    {SDL_SCANCODE_C, 0x40},
    {SDL_SCANCODE_A, 0x80},
    {SDL_SCANCODE_S, 0x100},
    {SDL_SCANCODE_D, 0x200},
    {SDL_SCANCODE_Q, 0x400},
    {SDL_SCANCODE_W, 0x800},
    {SDL_SCANCODE_ESCAPE, 0x1000},
    {SDL_SCANCODE_SPACE, 0x2000},
}};

// Joypad n (1..4) is slot n - 1; a pad unplugged leaves its slot free for the next one plugged.
std::array<SDL_Joystick*, PAD_COUNT> gPads = {};
bool gJoystickStarted = false;

// The keys (by their place in KEY_BITS) that were down as a message box over the window closed
// and have not been seen up since. SDL forgot them as the box took the keyboard and would take the
// next autorepeat of one for a fresh press, so the X server's word counts for them.
std::array<bool, KEY_BITS.size()> gCarried = {};
bool gCarrying = false;

void DropKeysLetGo() {
    std::array<int32_t, KEY_BITS.size()> keys;
    for (size_t i = 0; i < KEY_BITS.size(); i++) keys[i] = SDL_GetKeyFromScancode(KEY_BITS[i].key);
    std::array<bool, KEY_BITS.size()> down = {};  // all up where the server cannot be asked
    KitXKeysDown(static_cast<SDL_Window*>(KitWindowHandle()), keys.data(),
                 static_cast<int>(keys.size()), down.data());
    gCarrying = false;
    for (size_t i = 0; i < KEY_BITS.size(); i++) {
        gCarried[i] = gCarried[i] && down[i];
        gCarrying = gCarrying || gCarried[i];
    }
}

int KeyboardBits() {
    if (gCarrying) DropKeysLetGo();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    int bits = 0;
    for (size_t i = 0; i < KEY_BITS.size(); i++)
        if (keys[KEY_BITS[i].key] || gCarried[i]) bits |= KEY_BITS[i].bit;
    return bits;
}

int AxisBits(int value, int negative, int positive) {
    if (value < -KIT_STICK_DEAD_ZONE) return negative;
    if (value > KIT_STICK_DEAD_ZONE) return positive;
    return 0;
}

int PadBits(SDL_Joystick* pad) {
    int bits = 0;
    if (SDL_JoystickNumAxes(pad) >= 2) {
        bits |= AxisBits(SDL_JoystickGetAxis(pad, 0), RAW_LEFT, RAW_RIGHT);
        bits |= AxisBits(SDL_JoystickGetAxis(pad, 1), RAW_UP, RAW_DOWN);
    }
    if (SDL_JoystickNumHats(pad) >= 1) {
        Uint8 hat = SDL_JoystickGetHat(pad, 0);
        if (hat & SDL_HAT_DOWN) bits |= RAW_DOWN;
        if (hat & SDL_HAT_LEFT) bits |= RAW_LEFT;
        if (hat & SDL_HAT_RIGHT) bits |= RAW_RIGHT;
        if (hat & SDL_HAT_UP) bits |= RAW_UP;
    }
    int buttons = SDL_JoystickNumButtons(pad);
    if (buttons > PAD_BUTTONS) buttons = PAD_BUTTONS;
    for (int k = 0; k < buttons; k++)
        if (SDL_JoystickGetButton(pad, k)) bits |= RAW_BUTTON1 << k;
    return bits;
}

bool IsOpen(SDL_JoystickID id) {
    for (SDL_Joystick* pad : gPads)
        if (pad && SDL_JoystickInstanceID(pad) == id) return true;
    return false;
}

void OpenPad(int deviceIndex) {
    if (IsOpen(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    for (SDL_Joystick*& slot : gPads) {
        if (slot) continue;
        slot = SDL_JoystickOpen(deviceIndex);
        return;
    }
}

void ClosePad(SDL_JoystickID id) {
    for (SDL_Joystick*& slot : gPads) {
        if (slot && SDL_JoystickInstanceID(slot) == id) {
            SDL_JoystickClose(slot);
            slot = nullptr;
        }
    }
}

}  // namespace

// No joystick support is not an error: the keyboard still plays.
int KitInputStart() {
    // The game runs on while its window is not in front, so the pads must too.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
    gJoystickStarted = true;
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count; i++) OpenPad(i);
    return 0;
}

void KitCarryHeldKeys() {
    gCarried.fill(true);
    DropKeysLetGo();
}

void KitInputStop() {
    gCarried.fill(false);
    gCarrying = false;
    for (SDL_Joystick*& slot : gPads) {
        if (slot) SDL_JoystickClose(slot);
        slot = nullptr;
    }
    if (gJoystickStarted) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    gJoystickStarted = false;
}

void KitInputDeviceEvent(const void* sdlEvent) {
    if (!gJoystickStarted) return;
    const SDL_Event* event = static_cast<const SDL_Event*>(sdlEvent);
    if (event->type == SDL_JOYDEVICEADDED) OpenPad(event->jdevice.which);
    if (event->type == SDL_JOYDEVICEREMOVED) ClosePad(event->jdevice.which);
}

// The state is as of the last pump of window messages. The keyboard flag adds the keyboard to
// whichever pad the low bits name; a script replaces every device.
int GetInputBits(int source) {
    bool keyboard = (source & INPUT_SOURCE_KEYBOARD) != 0;
    int pad = source & 0xF;
    int scripted = 0;
    if (KitScriptedInput(&scripted)) return keyboard ? scripted : 0;

    int bits = keyboard ? KeyboardBits() : 0;
    if (pad >= 1 && pad <= PAD_COUNT && gPads[pad - 1]) bits |= PadBits(gPads[pad - 1]);
    return bits;
}
