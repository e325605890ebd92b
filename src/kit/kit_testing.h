// The kit's test seam: a virtual clock, scripted input, window-close requests, message-box
// answers, the back screen's pixels and a log of the kit calls the game made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// --- Clock -------------------------------------------------------------------------------------
// Under the virtual clock GetTimeMilliseconds reads a counter that only tests and the kit's own
// waits move; every read also advances it by the step (default 1 ms) so that busy-wait loops end.
// Nothing in the kit sleeps on the real clock while the virtual one is in use.
void KitTestUseVirtualClock(uint32_t startMs);
void KitTestUseRealClock();
bool KitTestVirtualClockInUse();
void KitTestSetClockStep(uint32_t msPerRead);
void KitTestAdvanceClock(uint32_t ms);

// --- Input -------------------------------------------------------------------------------------
// A script of raw input words, one per pump: GetInputBits(INPUT_SOURCE_KEYBOARD | 1) returns
// word k until the k-th ProcessWindowMessages call moves it on; past the end it returns 0.
// Joypad sources 2..4 read 0 while a script is set. KitTestClearInput() returns to the devices.
void KitTestSetInputScript(const std::vector<int>& words);
void KitTestSetInput(int word);  // one word held until changed
void KitTestClearInput();
int KitTestPumpCount();  // ProcessWindowMessages calls since the script was set

// Called at the start of every ProcessWindowMessages, for tests that act between frames.
using KitPumpHook = void (*)(int pumpCount, void* user);
void KitTestSetPumpHook(KitPumpHook hook, void* user);

// --- Window and message boxes ------------------------------------------------------------------
void KitTestRequestClose();                   // as if the player closed the window
void KitTestSetMessageBoxAnswer(int answer);  // IDYES, IDNO, IDCANCEL ...; 0 shows the box
// Clears the window-closed flag, the input script and hook, the message-box answer and the
// restart's program; for tests that start the kit again.
void KitTestResetSystem();

// --- Restart -----------------------------------------------------------------------------------
// WinExec starts this program in place of the running one (/proc/self/exe), as if it were the
// running program's file; empty goes back to the running program.
void KitTestSetRestartProgram(const std::string& path);

// --- Screen ------------------------------------------------------------------------------------
unsigned KitTestGetPixel(int x, int y);  // 0x00RRGGBB of the back screen
const uint32_t* KitTestBackScreen();     // 640 x 480, row by row, 0x00RRGGBB

// --- Call log ----------------------------------------------------------------------------------
struct KitCall {
    std::string name;
    std::string text;  // the string argument, if the call has one
    std::vector<long long> args;
};
void KitTestLogCalls(bool on);
std::vector<KitCall> KitTestTakeCalls();  // the calls logged so far; clears the log

// --- Sound -------------------------------------------------------------------------------------
// Without an audio device the kit mixes in every pump for the time its clock moved since the
// last one; while capture is on it keeps what it mixed (stereo floats at 44.1 kHz, interleaved).
// Turning capture on starts its timeline at the current clock reading.
void KitTestCaptureAudio(bool on);
std::vector<float> KitTestTakeAudio();  // what was mixed since the last take; clears it

// --- Message boxes -----------------------------------------------------------------------------
// A box as the kit draws it, without a window: its pixels (0x00RRGGBB, row by row) and where it
// put each character of the text and each button, with the focus on button `focus`.
struct KitTestBox {
    int x1, y1, x2, y2;  // [x1, x2) x [y1, y2)
};
struct KitTestMessageBoxPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    std::vector<KitTestBox> characters;  // one per character of the text, in order
    std::vector<KitTestBox> buttons;     // left to right
    std::vector<std::string> labels;
};
KitTestMessageBoxPicture KitTestDrawMessageBox(const char* utf8Text, unsigned style, int focus);
// Feeds SDL events to the input of a box shown at a whole-multiple scale in the window with id
// 0: the answer, or 0 while the box stays open.
union SDL_Event;
int KitTestAnswerMessageBox(const char* utf8Text, unsigned style, const SDL_Event* events,
                            int count, int scale);

// --- A slow display ----------------------------------------------------------------------------
// Under the virtual clock every showing of a picture (a present, or the last frame shown again to
// wait for a blank) moves the clock on by this many milliseconds, as a present drawn in software
// at a large size takes its time. 0, the default, makes showing free; EndKit puts it back to 0.
void KitTestSetPresentCost(uint32_t ms);
