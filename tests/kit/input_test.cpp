// Input: the keyboard's raw bits, a joypad through SDL's virtual joystick with its dead zone, and
// the test's input script that replaces the devices.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace {

constexpr int KEYBOARD_AND_PAD1 = INPUT_SOURCE_KEYBOARD | 1;
constexpr int DEAD_ZONE = 32767 * 35 / 100;  // a stick must go past 35 % of its travel

// SDL has no call that presses a key without a keyboard, but its key state is plain memory that
// GetInputBits reads; the tests press keys there.
Uint8* Keys() { return const_cast<Uint8*>(SDL_GetKeyboardState(nullptr)); }

int AllSources() {
    return GetInputBits(KEYBOARD_AND_PAD1) | GetInputBits(2) | GetInputBits(3) | GetInputBits(4);
}

TEST(Input, EachKeySetsItsRawBitOnlyWithTheKeyboardSource) {
    KitTestClearInput();
    struct Case {
        SDL_Scancode key;
        int bit;
    } cases[] = {
        {SDL_SCANCODE_DOWN, 0x1}, {SDL_SCANCODE_KP_2, 0x1},      {SDL_SCANCODE_LEFT, 0x2},
        {SDL_SCANCODE_KP_4, 0x2}, {SDL_SCANCODE_RIGHT, 0x4},     {SDL_SCANCODE_KP_6, 0x4},
        {SDL_SCANCODE_UP, 0x8},   {SDL_SCANCODE_KP_8, 0x8},      {SDL_SCANCODE_Z, 0x10},
        {SDL_SCANCODE_X, 0x20},   {SDL_SCANCODE_C, 0x40},        {SDL_SCANCODE_A, 0x80},
        {SDL_SCANCODE_S, 0x100},  {SDL_SCANCODE_D, 0x200},       {SDL_SCANCODE_Q, 0x400},
        {SDL_SCANCODE_W, 0x800},  {SDL_SCANCODE_ESCAPE, 0x1000}, {SDL_SCANCODE_SPACE, 0x2000},
        {SDL_SCANCODE_RETURN, 0}, {SDL_SCANCODE_KP_5, 0},        {SDL_SCANCODE_LSHIFT, 0},
    };
    for (const Case& c : cases) {
        Keys()[c.key] = 1;
        EXPECT_EQ(GetInputBits(KEYBOARD_AND_PAD1), c.bit) << SDL_GetScancodeName(c.key);
        for (int pad = 1; pad <= 4; pad++)
            EXPECT_EQ(GetInputBits(pad), 0) << SDL_GetScancodeName(c.key) << " on pad " << pad;
        Keys()[c.key] = 0;
    }
    Keys()[SDL_SCANCODE_Z] = Keys()[SDL_SCANCODE_LEFT] = Keys()[SDL_SCANCODE_SPACE] = 1;
    EXPECT_EQ(GetInputBits(KEYBOARD_AND_PAD1), 0x2012) << "keys held together";
    Keys()[SDL_SCANCODE_Z] = Keys()[SDL_SCANCODE_LEFT] = Keys()[SDL_SCANCODE_SPACE] = 0;
}

TEST(Input, JoypadSticksHatAndButtonsGiveRawBits) {
    KitTestResetSystem();
    ASSERT_EQ(InitKit(), 0);
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 26, 1);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);  // the test's own hold, to move the controls
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    ProcessWindowMessages();  // the kit hears of the new pad

    struct Case {
        const char* what;
        Sint16 x, y;
        Uint8 hat;
        int button;  // -1: none pressed
        int bits;
    } cases[] = {
        {"at rest", 0, 0, SDL_HAT_CENTERED, -1, 0},
        {"stick at the dead zone's edge", DEAD_ZONE, -DEAD_ZONE, SDL_HAT_CENTERED, -1, 0},
        {"stick at the dead zone's other edge", -DEAD_ZONE, DEAD_ZONE, SDL_HAT_CENTERED, -1, 0},
        {"stick just past it, right and up", DEAD_ZONE + 1, -DEAD_ZONE - 1, SDL_HAT_CENTERED, -1,
         0x4 | 0x8},
        {"stick full left and down", -32768, 32767, SDL_HAT_CENTERED, -1, 0x2 | 0x1},
        {"hat up and right", 0, 0, SDL_HAT_RIGHTUP, -1, 0x8 | 0x4},
        {"hat down and left", 0, 0, SDL_HAT_LEFTDOWN, -1, 0x1 | 0x2},
        {"button 1", 0, 0, SDL_HAT_CENTERED, 0, 0x10},
        {"button 10", 0, 0, SDL_HAT_CENTERED, 9, 0x2000},
        {"button 11", 0, 0, SDL_HAT_CENTERED, 10, 0x4000},
        {"button 24", 0, 0, SDL_HAT_CENTERED, 23, 0x8000000},
        {"button 25 has no bit", 0, 0, SDL_HAT_CENTERED, 24, 0},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(pad, 0, c.x);
        SDL_JoystickSetVirtualAxis(pad, 1, c.y);
        SDL_JoystickSetVirtualHat(pad, 0, c.hat);
        for (int b = 0; b < 26; b++) SDL_JoystickSetVirtualButton(pad, b, b == c.button);
        ProcessWindowMessages();
        EXPECT_EQ(AllSources(), c.bits) << c.what;
    }

    // Alone, the pad is joypad 1, which the keyboard's source also reads.
    if (SDL_NumJoysticks() == 1) {
        SDL_JoystickSetVirtualButton(pad, 0, 1);
        ProcessWindowMessages();
        EXPECT_EQ(GetInputBits(1), 0x10);
        EXPECT_EQ(GetInputBits(KEYBOARD_AND_PAD1), 0x10);
        EXPECT_EQ(GetInputBits(2), 0);
    }

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    ProcessWindowMessages();
    EXPECT_EQ(AllSources(), 0) << "after the pad was unplugged";
    EndKit();
}

struct HookLog {
    std::vector<int> counts;
    std::vector<int> words;  // the word the game would read while the hook runs
};

void RecordPump(int pumpCount, void* user) {
    auto* log = static_cast<HookLog*>(user);
    log->counts.push_back(pumpCount);
    log->words.push_back(GetInputBits(KEYBOARD_AND_PAD1));
}

TEST(InputScript, WordsMoveOnOnePerPumpAndReplaceTheDevices) {
    KitTestResetSystem();
    HookLog log;
    KitTestSetPumpHook(RecordPump, &log);
    Keys()[SDL_SCANCODE_Z] = 1;  // a key held on the real keyboard is not heard
    KitTestSetInputScript({0x1, 0x2008, 0x10});
    std::vector<int> read;
    for (int frame = 0; frame < 5; frame++) {
        read.push_back(GetInputBits(KEYBOARD_AND_PAD1));
        for (int pad = 1; pad <= 4; pad++) EXPECT_EQ(GetInputBits(pad), 0) << "pad " << pad;
        ProcessWindowMessages();
    }
    EXPECT_EQ(read, (std::vector<int>{0x1, 0x2008, 0x10, 0, 0})) << "then 0 past the end";
    EXPECT_EQ(log.counts, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(log.words, read) << "the hook runs before the word moves on";
    EXPECT_EQ(KitTestPumpCount(), 5);

    KitTestSetInput(0x20);
    for (int frame = 0; frame < 3; frame++) ProcessWindowMessages();
    EXPECT_EQ(GetInputBits(KEYBOARD_AND_PAD1), 0x20) << "a held word stays";

    KitTestClearInput();
    EXPECT_EQ(GetInputBits(KEYBOARD_AND_PAD1), 0x10) << "the keyboard again";
    Keys()[SDL_SCANCODE_Z] = 0;
    KitTestResetSystem();
}

}  // namespace
