// The platform operations the game calls: the game kit (window, screen, graphs, fonts, sound,
// input, time, random numbers) and the few operating-system calls, implemented in src/kit/.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Kit constants

constexpr int DRAW_TARGET_BACK_SCREEN = -2;

constexpr int BLEND_NONE = 0;
constexpr int BLEND_ALPHA = 1;
constexpr int BLEND_ADD = 2;

constexpr int SOUND_LOAD_DECODED = 0;
constexpr int SOUND_LOAD_FILE_STREAM = 2;

constexpr int SOUND_PLAY_BACKGROUND = 1;
constexpr int SOUND_PLAY_LOOP = 3;

// Source word for GetInputBits: the keyboard merged with joypad 1 is INPUT_SOURCE_KEYBOARD | 1;
// plain 1..4 are the joypads alone.
constexpr int INPUT_SOURCE_KEYBOARD = 0x1000;

constexpr int FONT_TYPE_NORMAL = 0;
constexpr int FONT_TYPE_EDGED = 1;
constexpr int FONT_CHARSET_DEFAULT = 0;
constexpr int FONT_CHARSET_SHIFT_JIS = 128;

struct KitDate {
    int year;
    int month;  // 1..12
    int day;    // 1..31
    int hour;
    int minute;
    int second;
};

// ---------------------------------------------------------------------------------------------
// System and window

int InitKit();  // 0, or -1 when the window or screen could not be made
int EndKit();
int ProcessWindowMessages();       // 0, or -1 from the moment the window was closed; refills music
int ChangeWindowMode(int window);  // 1 window, 0 full screen; before InitKit
int SetWindowCaption(const char* utf8);
int SetLogFileOutput(int on);
int SetMouseCursorVisible(int visible);
void* MainWindowHandle();  // nullptr before the kit starts
int SetGraphCreateFlag(int flag);

// ---------------------------------------------------------------------------------------------
// Screen

int SetScreenMode(int width, int height, int bits, int refresh);
int SetWaitVSyncOnFlip(int on);
int PresentFrame();
int WaitVerticalBlanks(int count);
int SetDrawTarget(int target);
int SetDrawClipArea(int x1, int y1, int x2, int y2);

// ---------------------------------------------------------------------------------------------
// Graphs: positive handles; 0, -1 and unknown handles draw nothing

int SetTransparentColor(int r, int g, int b);
int LoadGraphFile(const char* name);  // handle > 0, or -1
// As LoadGraphFile, with the file's first headBytes bytes taken to be head; the file is not
// changed.
int LoadGraphFileWithHead(const char* name, const unsigned char* head, int headBytes);
int DeriveGraph(int x, int y, int width, int height, int source);
int ReleaseGraph(int handle, int flag);
int CreateEmptyGraph(int width, int height);
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int handle, int flag);
int DrawGraph(int x, int y, int handle, int trans);
int DrawMirroredGraph(int x, int y, int handle, int trans);
// Centred on (x, y); a positive angle (radians) turns clockwise on screen.
int DrawRotaGraph(int x, int y, double scale, double angle, int handle, int trans, int turn);
// Corners in the order top-left, top-right, bottom-right, bottom-left of the graph.
int DrawModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle,
                  int trans);

// ---------------------------------------------------------------------------------------------
// Primitives and drawing state. Rectangles cover [x1, x2) x [y1, y2).

int DrawRect(int x1, int y1, int x2, int y2, unsigned colour, int filled);
int DrawLine(int x1, int y1, int x2, int y2, unsigned colour);
int DrawOval(int cx, int cy, int rx, int ry, unsigned colour, int filled);
int SetBlendMode(int mode, int value);
int SetDrawBrightness(int r, int g, int b);  // each component clamped to 0..255
unsigned GetColorCode(int r, int g, int b);

// ---------------------------------------------------------------------------------------------
// Fonts

int SetDefaultFontSize(int pixels);
int SetDefaultFontThickness(int thickness);
int SetDefaultFontName(const char* utf8Face, int charset);
int SetDefaultFontType(int type);
int DrawStringDefaultFont(int x, int y, const char* utf8, unsigned colour, unsigned edgeColour);

// ---------------------------------------------------------------------------------------------
// Sound: volume 0..10000 is applied as (volume - 10000) hundredths of a decibel

int SetSoundLoadMode(int mode);
int LoadSound(const char* name);  // handle > 0, or -1
int PlaySoundHandle(int handle, int playType, int fromStart);
int StopSoundHandle(int handle);
int IsSoundHandlePlaying(int handle);  // 1, 0, or -1 for a bad handle
int SetSoundHandleVolume(int handle, int volume);

// ---------------------------------------------------------------------------------------------
// Input

int GetInputBits(int source);

// ---------------------------------------------------------------------------------------------
// Time and random numbers

int GetTimeMilliseconds(int flag);       // monotonic milliseconds cut to 32 bits: it wraps
int WaitMilliseconds(int milliseconds);  // pumps window messages while it waits
int GetLocalDateTime(KitDate* out);
void SeedRandom(int seed);
int GetRandom(int bound);  // 0..bound, one generator output per call
// The generator's whole state. Draws made between taking it and putting it back (the settings
// file's keystream) leave the game's sequence exactly where it was.
constexpr int RANDOM_STATE_WORDS = 624;
struct RandomState {
    uint32_t words[RANDOM_STATE_WORDS];
    int index;
};
void GetRandomState(RandomState* out);
void SetRandomState(const RandomState* state);

// ---------------------------------------------------------------------------------------------
// Operating-system calls, in the manner of the Windows API the game was written against

using HWND = void*;
using HANDLE = void*;
using DWORD = uint32_t;
using UINT = unsigned;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_TOPMOST = 0x40000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr UINT SW_SHOW = 5;

int MessageBoxA(HWND owner, const char* utf8Text, const char* utf8Caption, UINT style);
// Why the last box that answered 0 could not be shown, in the display library's words where it
// gave some.
const char* WhyMessageBoxNotShown();
void PostQuitMessage(int code);
int SetFileAttributesA(const char* name, DWORD attributes);
HANDLE CreateFileA(const char* name, DWORD access, DWORD share, void* security, DWORD creation,
                   DWORD flags, HANDLE templateFile);
DWORD GetFileSize(HANDLE file, DWORD* high);
int CloseHandle(HANDLE handle);
UINT WinExec(const char* command, UINT show);

// The game's entry point; the kit's main takes the single-copy lock and hands over to it.
int WinMain(void* instance, void* previous, char* commandLine, int show);
