// The window and the showing of the back screen: a resizable window opened at a whole multiple of
// the screen that fits the desktop with its frame, or full screen with or without a window
// manager; the picture scaled sharply to any size; the caption, the cursor, 16-bit colour, and
// presents paced by vertical sync or a 60 Hz stand-in for it.
#include <SDL.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <vector>

#include "../base/kit.h"
#include "kit_internal.h"
#include "kit_raster.h"
#include "kit_testing.h"

// Last, for Xlib's macros.
#include <X11/Xatom.h>

#include "kit_x.h"

namespace {

// Set before InitKit; read when the kit starts (the colour depth also at each present).
bool gWindowed = true;
int32_t gBits = 32;
bool gVsyncWanted = true;
std::string gCaption;
bool gCursorVisible = true;

SDL_Window* gWindow = nullptr;
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;  // the shown frame at 640 x 480, for whole multiples
// The shown frame at the size of the picture between whole multiples, made by the kit.
SDL_Texture* gSharpTexture = nullptr;
int32_t gSharpWidth = 0, gSharpHeight = 0;
// The frame last presented as the display shows it (5-6-5 in 16-bit mode), kept apart from the
// back screen, which the game may draw on before the next present, so that a window resized or
// uncovered meanwhile shows that frame again; and whether each texture holds it yet.
uint32_t gShownFrame[KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT];
bool gTextureFresh = false;
bool gSharpFresh = false;
bool gOwnVideoSubsystem = false;
bool gRealVsync = false;

// A 60 Hz blank every 50000/3 microseconds from the start of the video.
constexpr uint64_t BLANK_NUMERATOR = 50000;  // microseconds per 3 blanks
// A present that blocked on a real blank returns about one period after the one before it; one
// that returns much sooner did not wait (minimised or hidden window) and is paced by hand.
constexpr uint64_t EARLY_RETURN_MICROS = 14000;

uint64_t gBlankPhase = 0;
uint64_t gLastBlank = 0;  // index of the last blank waited for
uint64_t gLastPresentEnd = 0;
uint64_t gPacedThirds = 0;  // in thirds of a microsecond, when the last paced present was due

bool gPacedOnVirtualClock = false;

uint32_t gTestPresentCostMs = 0;  // a slow display, for tests on the virtual clock

void ResetPacing() {
    gPacedOnVirtualClock = KitTestVirtualClockInUse();
    gBlankPhase = KitNowMicros();
    gLastBlank = 0;
    gLastPresentEnd = gBlankPhase;
    gPacedThirds = gBlankPhase * 3;
}

// The pacing grid belongs to one clock: after a test switches between the real and the virtual
// clock (or a clock jumps backwards) the old grid would ask for a sleep of hours.
void KeepPacingOnItsClock() {
    uint64_t now = KitNowMicros();
    if (gPacedOnVirtualClock != KitTestVirtualClockInUse() || now < gBlankPhase ||
        now * 3 + 3 * BLANK_NUMERATOR < gPacedThirds)
        ResetPacing();
}

// Sleeps until the next blank of the 60 Hz grid, at least one later than the last one waited
// for, so two waits never end in the same blank even on a clock that counts whole milliseconds.
void WaitEmulatedBlank() {
    KeepPacingOnItsClock();
    uint64_t now = KitNowMicros();
    uint64_t index = (now - gBlankPhase) * 3 / BLANK_NUMERATOR + 1;
    if (index <= gLastBlank) index = gLastBlank + 1;
    gLastBlank = index;
    uint64_t target = gBlankPhase + (index * BLANK_NUMERATOR + 2) / 3;
    if (target > now) KitSleepMicros(target - now);
}

// Holds presents at least a 60 Hz period apart. The periods are chained from when each was due
// rather than from when the sleep ended, so oversleeping (or a clock that counts whole
// milliseconds) does not slow the rate; a late present starts a new chain.
void KeepPeriodFromLast() {
    KeepPacingOnItsClock();
    uint64_t now3 = KitNowMicros() * 3;
    uint64_t due3 = gPacedThirds + BLANK_NUMERATOR;
    if (now3 >= due3) {
        gPacedThirds = now3;
        return;
    }
    KitSleepMicros((due3 - now3 + 2) / 3);
    gPacedThirds = due3;
}

bool DisplayNearSixtyHertz(SDL_Window* window) {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// Frames go straight to the X window through shared memory, not through OpenGL: see
// UseWindowSurfaceWhereGlIsSoftware.
bool gSurfaceFrames = false;

// The renderer's own wait is asked for only where its blank is the 60 Hz the game counts on. A
// window surface has no blank of its own to wait for; the kit's 60 Hz pacing keeps the game's.
bool WantRendererVsync() {
    return gVsyncWanted && !gSurfaceFrames && DisplayNearSixtyHertz(gWindow);
}

// Whether the renderer's OpenGL is drawn by the processor (a desktop with no graphics driver, a
// virtual machine, a remote session): its name is the driver's own.
bool GlDrawnInSoftware() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(gRenderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GL_RENDERER_NAME = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GL_RENDERER_NAME) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (std::strstr(reinterpret_cast<const char*>(name), software)) return true;
    return false;
}

// OpenGL drawn in software spends a pass of its own over every pixel of the output for each
// present, spread over all the processor's cores: a 4K full screen then ran the game at half
// its speed. On X the picture (already made at its size by the kit) goes to the window through
// shared memory instead, for a small share of one core; the pixels are the same.
void UseWindowSurfaceWhereGlIsSoftware() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0 || !GlDrawnInSoftware()) return;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the surface SDL gives is X's own
    SDL_DestroyRenderer(gRenderer);
    SDL_Renderer* surface = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
    gSurfaceFrames = surface != nullptr;
    gRenderer = surface ? surface : SDL_CreateRenderer(gWindow, -1, 0);
}

bool RendererWaitsForBlank() {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(gRenderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

// The frame control changed while the game runs: the renderer's wait follows at once rather
// than at the next start. The game's timer pacing waits its interval from the end of the last
// present, so a blank wait kept on top of it would make every frame last two blanks (30 frames a
// second); and a switch to vsync pacing gets the display's blank, not only the kit's period.
void FollowVsyncWanted() {
    bool want = WantRendererVsync();
    int result = SDL_RenderSetVSync(gRenderer, want ? 1 : 0);
    gRealVsync = want && result == 0 && RendererWaitsForBlank();
}

// 5-6-5 as a 16-bit screen would show it, each channel's top bits repeated below so white
// stays white; four pixels a step where SSE2 is there.
#if defined(__SSE2__)
void Quantise565Row(uint32_t* dst, const uint32_t* src) {
    const __m128i keep = _mm_set1_epi32(0xF8FCF8);
    const __m128i low5 = _mm_set1_epi32(0x070007);
    const __m128i low6 = _mm_set1_epi32(0x000300);
    for (int32_t x = 0; x < KIT_SCREEN_WIDTH; x += 4) {
        __m128i q = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x)), keep);
        __m128i r = _mm_or_si128(q, _mm_and_si128(_mm_srli_epi32(q, 5), low5));
        r = _mm_or_si128(r, _mm_and_si128(_mm_srli_epi32(q, 6), low6));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), r);
    }
}
#else
void Quantise565Row(uint32_t* dst, const uint32_t* src) {
    for (int32_t x = 0; x < KIT_SCREEN_WIDTH; x++) {
        uint32_t q = src[x] & 0xF8FCF8u;
        dst[x] = q | ((q >> 5) & 0x070007u) | ((q >> 6) & 0x000300u);
    }
}
#endif

void KeepShownFrame() {
    if (gBits == 16) {
        for (int32_t y = 0; y < KIT_SCREEN_HEIGHT; y++)
            Quantise565Row(&gShownFrame[y * KIT_SCREEN_WIDTH],
                           &gKitBackScreen[y * KIT_SCREEN_WIDTH]);
    } else {
        std::memcpy(gShownFrame, gKitBackScreen, sizeof gShownFrame);
    }
    gTextureFresh = false;
    gSharpFresh = false;
}

// The texture has the frame's own layout, so the upload is one copy when its rows follow each
// other without padding.
bool UploadShownFrame() {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(gTexture, nullptr, &pixels, &pitch) != 0) return false;
    constexpr int ROW_BYTES = KIT_SCREEN_WIDTH * sizeof(uint32_t);
    if (pitch == ROW_BYTES) {
        std::memcpy(pixels, gShownFrame, sizeof gShownFrame);
    } else {
        for (int32_t y = 0; y < KIT_SCREEN_HEIGHT; y++)
            std::memcpy(static_cast<uint8_t*>(pixels) + y * pitch,
                        &gShownFrame[y * KIT_SCREEN_WIDTH], ROW_BYTES);
    }
    SDL_UnlockTexture(gTexture);
    return true;
}

// The picture between whole multiples is made here rather than by the renderer: drawing at the
// whole multiple above and smoothing down from there cost a software renderer two passes over
// the larger size, more than the kit's own pass.
bool MakeSharpPicture(int32_t width, int32_t height) {
    if (gSharpWidth != width || gSharpHeight != height) {
        if (gSharpTexture) SDL_DestroyTexture(gSharpTexture);
        gSharpTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_RGB888,
                                          SDL_TEXTUREACCESS_STREAMING, width, height);
        gSharpWidth = gSharpTexture ? width : 0;
        gSharpHeight = gSharpTexture ? height : 0;
        gSharpFresh = false;
        if (!gSharpTexture) return false;
        SDL_SetTextureBlendMode(gSharpTexture, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(gSharpTexture, nullptr, &pixels, &pitch) != 0) return false;
    KitSharpStretch(gShownFrame, static_cast<uint32_t*>(pixels),
                    pitch / static_cast<int>(sizeof(uint32_t)), width, height);
    SDL_UnlockTexture(gSharpTexture);
    return true;
}

void DropSharpPicture() {
    if (gSharpTexture) SDL_DestroyTexture(gSharpTexture);
    gSharpTexture = nullptr;
    gSharpWidth = gSharpHeight = 0;
    gSharpFresh = false;
}

// Where the picture goes on the output, the texture that holds it at that size, and the
// output's own size.
struct Picture {
    SDL_Rect target;
    SDL_Texture* texture;
    int outputWidth, outputHeight;
};

// Fills what the output's size needs from the shown frame, unless it holds that frame already.
// The output's size is read each time, so a window the player resized is filled at once. A
// picture the kit cannot make at that size is stretched from the 640 x 480 texture instead.
bool PreparePicture(Picture& picture) {
    int width = KIT_SCREEN_WIDTH, height = KIT_SCREEN_HEIGHT;
    SDL_GetRendererOutputSize(gRenderer, &width, &height);
    KitPlacement p = KitLetterbox(width, height);
    picture.target = {p.x, p.y, p.width, p.height};
    picture.outputWidth = width;
    picture.outputHeight = height;
    int32_t scale = KitSharpScale(p.width, p.height);
    bool whole = p.width == KIT_SCREEN_WIDTH * scale && p.height == KIT_SCREEN_HEIGHT * scale;
    bool sharpFresh = gSharpFresh && gSharpWidth == p.width && gSharpHeight == p.height;
    if (!whole && (sharpFresh || MakeSharpPicture(p.width, p.height))) {
        gSharpFresh = true;
        picture.texture = gSharpTexture;
        return true;
    }
    if (!gTextureFresh && !UploadShownFrame()) return false;
    gTextureFresh = true;
    picture.texture = gTexture;
    return true;
}

// Only the bars beside or above and below the picture are cleared: the picture covers the rest,
// and a clear of the whole output was a pass over every pixel of a large screen for nothing.
void ShowPicture(const Picture& picture) {
    const int width = picture.outputWidth, height = picture.outputHeight;
    const SDL_Rect& p = picture.target;
    const SDL_Rect bars[] = {{0, 0, width, p.y},
                             {0, p.y + p.h, width, height - p.y - p.h},
                             {0, p.y, p.x, p.h},
                             {p.x + p.w, p.y, width - p.x - p.w, p.h}};
    SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
    for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(gRenderer, &bar);
    SDL_RenderCopy(gRenderer, picture.texture, nullptr, &picture.target);
    SDL_RenderPresent(gRenderer);
    if (gTestPresentCostMs != 0 && KitTestVirtualClockInUse())
        KitTestAdvanceClock(gTestPresentCostMs);
}

void ShowLastFrameAgain() {
    Picture picture;
    if (PreparePicture(picture)) ShowPicture(picture);
}

// After a flip that was not paced by the emulated blank: under real vertical sync the renderer
// waited, unless it returned at once; without vertical sync no present returns sooner than a
// 60 Hz period after the last, which keeps the game's timer pacing at 60 frames and a game that
// waits for no blank at all from running away.
void PaceAfterFlip() {
    if (!gRealVsync || KitNowMicros() - gLastPresentEnd < EARLY_RETURN_MICROS) {
        KeepPeriodFromLast();
    } else {
        gPacedThirds = KitNowMicros() * 3;
    }
}

}  // namespace

// --- Start and stop ----------------------------------------------------------------------------

namespace {

// SDL's reason for a screen that did not start, on standard error: the box that follows may
// have no display to show on.
int VideoStartFailed(const char* what) {
    fprintf(stderr, "QUENDRA: the screen cannot start (%s): %s\n", what, SDL_GetError());
    return -1;
}

// How long a window manager has to honour the request for full screen before the kit places the
// window itself, on top of the moment SDL waits for it.
constexpr Uint32 MANAGER_WAIT_MS = 250;
// How long the answer to the kit's placing of the window, by the server or a window manager,
// has to reach SDL.
constexpr Uint32 CONFIGURE_WAIT_MS = 500;

// Asks done every 10 ms until it answers true or ms have passed; its last answer.
template <typename Done>
bool WaitUpTo(Uint32 ms, Done done) {
    const Uint32 start = SDL_GetTicks();
    while (!done()) {
        if (SDL_GetTicks() - start >= ms) return false;
        SDL_Delay(10);
    }
    return true;
}

// The window's size and place on the X server, as the server has them now.
bool RealGeometry(Display* display, Window window, SDL_Rect& geometry) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return false;
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    geometry = {x, y, attributes.width, attributes.height};
    return true;
}

// The answer to a size the kit asked for: the window's configure events from the request on, the
// manager's refusal among them (by the ICCCM a configure event of its own, with the size
// unchanged), and the size the last one gave.
struct SizeAnswer {
    Window window;
    unsigned long fromSerial;
    bool answered;
    int width, height;
};
SizeAnswer gSizeAnswer = {};

int NoteSizeAnswer(void*, SDL_Event* event) {
    if (event->type != SDL_SYSWMEVENT || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 0;
    const XConfigureEvent& configure = event->syswm.msg->msg.x11.event.xconfigure;
    if (configure.type != ConfigureNotify || configure.window != gSizeAnswer.window ||
        configure.serial < gSizeAnswer.fromSerial)
        return 0;
    gSizeAnswer.answered = true;
    gSizeAnswer.width = configure.width;
    gSizeAnswer.height = configure.height;
    return 0;
}

// Asks for a size of the shown window, and leaves SDL holding the size the window really has. A
// manager may keep a window at a size of its own (a tiling one keeps it in its tile) and answer
// with the size unchanged, which SDL does not pass on: it took the size asked for as the window's,
// and the picture was made for that, in the window's top-left corner.
void AskWindowSize(int width, int height) {
    Display* display = nullptr;
    Window window = 0;
    if (!KitXWindowOf(gWindow, display, window)) {
        SDL_SetWindowSize(gWindow, width, height);
        return;
    }
    gSizeAnswer = {window, NextRequest(display), false, 0, 0};
    const Uint8 noted = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(NoteSizeAnswer, nullptr);
    SDL_SetWindowSize(gWindow, width, height);
    WaitUpTo(CONFIGURE_WAIT_MS, [] {
        SDL_PumpEvents();
        return gSizeAnswer.answered;
    });
    SDL_DelEventWatch(NoteSizeAnswer, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, noted);  // turned off, it drops those queued meanwhile
    SDL_Rect real = {0, 0, gSizeAnswer.width, gSizeAnswer.height};
    // A manager that did not answer at all: the window as the server has it.
    if (!gSizeAnswer.answered && !RealGeometry(display, window, real)) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    // Asking for the size it has changes nothing but what SDL holds.
    if (w != real.w || h != real.h) SDL_SetWindowSize(gWindow, real.w, real.h);
}

// Centres the window with its frame in the area the desktop leaves to windows, at the largest
// whole multiple that fits there with the frame the desktop gave it; the size it opened at
// assumed a typical frame.
void FitWindowToArea(const SDL_Rect& area) {
    KitFrame frame = KitWindowFrame(gWindow);
    int32_t scale =
        KitWindowScale(area.w, area.h, frame.left + frame.right, frame.top + frame.bottom);
    int32_t width = KIT_SCREEN_WIDTH * scale, height = KIT_SCREEN_HEIGHT * scale;
    int w = 0, h = 0;
    SDL_GetWindowSize(gWindow, &w, &h);
    if (w != width || h != height) AskWindowSize(width, height);
    int32_t outerWidth = width + frame.left + frame.right;
    int32_t outerHeight = height + frame.top + frame.bottom;
    // Too big for the area (at 1x on a small desktop): the title bar stays reachable.
    int x = area.x + std::max(0, (area.w - outerWidth) / 2) + frame.left;
    int y = area.y + std::max(0, (area.h - outerHeight) / 2) + frame.top;
    SDL_SetWindowPosition(gWindow, x, y);
}

// A window manager started after the kit placed the window itself (a desktop that comes up
// after a game started with the session, a manager restarted) adopts the window by the state it
// finds on it. The request for full screen that SDL sent found no manager to keep it, so the
// window was taken for an ordinary one and framed, the bottom of the picture off the display.
// With no manager the client itself sets the state it wants.
void StateFullScreenForLaterManager(Display* display, Window window) {
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
    std::vector<Atom> atoms;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, state, 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32)
        atoms.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + count);
    if (data) XFree(data);
    if (std::find(atoms.begin(), atoms.end(), fullScreen) != atoms.end()) return;
    atoms.push_back(fullScreen);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
}

// SDL's full screen on X is a request to the window manager; with none (a bare X session, a
// kiosk) the window stays at the size it opened at, while SDL takes it for the display's size
// and the picture made for the display showed only its top-left corner. A manager is given a
// moment to act; after that the kit puts the window over the display itself. Whatever size it
// ends at (a manager may keep it smaller) reaches SDL through the configure event that answers,
// so the picture is made for the window as it really is.
void CoverDisplayWithoutManager() {
    Display* display = nullptr;
    Window window = 0;
    if (!KitXWindowOf(gWindow, display, window)) return;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(gWindow)), &bounds) != 0) return;
    SDL_Rect real;
    if (WaitUpTo(MANAGER_WAIT_MS, [&] {
            return RealGeometry(display, window, real) && SDL_RectEquals(&real, &bounds);
        }))
        return;
    XMoveResizeWindow(display, window, bounds.x, bounds.y, bounds.w, bounds.h);
    StateFullScreenForLaterManager(display, window);
    XSync(display, False);
    WaitUpTo(CONFIGURE_WAIT_MS, [&] {
        SDL_PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(gWindow, &w, &h);
        return RealGeometry(display, window, real) && w == real.w && h == real.h;
    });
}

}  // namespace

int KitVideoStart() {
    if (gWindow) return 0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return VideoStartFailed("video");
    gOwnVideoSubsystem = true;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    Uint32 flags = SDL_WINDOW_SHOWN;
    int32_t scale = 1;
    // The area the desktop leaves to windows: panels and docks stay uncovered.
    SDL_Rect area;
    bool fit = gWindowed && SDL_GetDisplayUsableBounds(0, &area) == 0;
    if (gWindowed) {
        flags |= SDL_WINDOW_RESIZABLE;
        if (fit) scale = KitFittingScale(nullptr, area);
    } else {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    gWindow = SDL_CreateWindow(gCaption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               KIT_SCREEN_WIDTH * scale, KIT_SCREEN_HEIGHT * scale, flags);
    if (!gWindow) return VideoStartFailed("window");
    Uint32 vsync = WantRendererVsync() ? SDL_RENDERER_PRESENTVSYNC : 0;
    gRenderer = SDL_CreateRenderer(gWindow, -1, vsync);
    if (!gRenderer) gRenderer = SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_SOFTWARE);
    if (gRenderer) UseWindowSurfaceWhereGlIsSoftware();
    if (!gRenderer) return VideoStartFailed("renderer");
    if (gSurfaceFrames) vsync = 0;
    // After the renderer, which may have made the window anew for its own kind of drawing.
    if (fit) FitWindowToArea(area);
    if (!gWindowed) CoverDisplayWithoutManager();
    gRealVsync = vsync != 0 && RendererWaitsForBlank();
    gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT);
    if (!gTexture) return VideoStartFailed("texture");
    SDL_SetTextureBlendMode(gTexture, SDL_BLENDMODE_NONE);
    SDL_ShowCursor(gCursorVisible ? SDL_ENABLE : SDL_DISABLE);
    ResetPacing();
    return 0;
}

// Everything the kit drew with goes with it: graphs, drawing state, the font and the screen's
// contents. The next start is a fresh one.
void KitVideoStop() {
    DropSharpPicture();
    gTextureFresh = false;
    if (gTexture) SDL_DestroyTexture(gTexture);
    if (gRenderer) SDL_DestroyRenderer(gRenderer);
    if (gWindow) SDL_DestroyWindow(gWindow);
    gTexture = nullptr;
    gRenderer = nullptr;
    gWindow = nullptr;
    if (gOwnVideoSubsystem) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gOwnVideoSubsystem = false;
    gRealVsync = false;
    gSurfaceFrames = false;
    KitReleaseAllGraphs();
    KitResetDrawState();
    KitResetFont();
    std::memset(gKitBackScreen, 0, sizeof gKitBackScreen);
    gWindowed = true;
    gBits = 32;
    gVsyncWanted = true;
    gCursorVisible = true;
    gTestPresentCostMs = 0;
}

namespace {

// The drivers that show nothing on purpose, as the tests and the demo recording ask for them.
bool ShowsNothing(const char* driver) {
    return strcasecmp(driver, "dummy") == 0 || strcasecmp(driver, "offscreen") == 0;
}

// Why no display opened, in the words of the variables that name one.
std::string NoDisplayReason() {
    const char* x = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (x && *x) return std::string(x) + " cannot be opened";
    if (wayland && *wayland) return std::string(wayland) + " cannot be opened";
    return "DISPLAY is not set";
}

// SDL's own words for a named driver ("x11 not available") do not say what is missing; for X,
// the display variable does.
std::string NamedDriverReason(const char* asked) {
    std::string reason = std::string("SDL_VIDEODRIVER=") + asked + ": ";
    if (strcasecmp(asked, "x11") == 0)
        return reason + NoDisplayReason() + " (" + SDL_GetError() + ")";
    return reason + SDL_GetError();
}

}  // namespace

// Left to itself, SDL falls back to a driver that shows nothing when no display opens (a start
// over ssh, from cron or a service): the game would run unseen, answer its first-run question
// for nobody and hold its folder's lock. A driver named in the environment (a player's profile
// may say x11, wayland or kmsdrm) is checked the same way, since it fails just the same without
// its display; only a driver that shows nothing on purpose is taken at its word.
bool KitCheckDisplay() {
    const char* asked = getenv("SDL_VIDEODRIVER");
    const bool named = asked && *asked;
    if (named && ShowsNothing(asked)) return true;
    std::string reason;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        reason = named ? NamedDriverReason(asked) : std::string(SDL_GetError());
    } else {
        const char* driver = SDL_GetCurrentVideoDriver();
        // A named list that ends in a quiet driver was asked for as it is.
        if (!driver || (!named && ShowsNothing(driver))) reason = NoDisplayReason();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (reason.empty()) return true;
    fprintf(stderr, "QUENDRA: no display: %s\n", reason.c_str());
    return false;
}

void* KitWindowHandle() { return gWindow; }

bool KitXWindowOf(SDL_Window* sdlWindow, Display*& display, Window& window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    window = info.info.x11.window;
    return true;
}

// SDL keeps the place a window was first asked to be at where a tiling manager put it elsewhere,
// in a tile of its own; the X server knows where it is.
SDL_Rect KitWindowPlace(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    SDL_Rect place = {};
    if (KitXWindowOf(window, display, xWindow) && RealGeometry(display, xWindow, place))
        return place;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.w, &place.h);
    return place;
}

int32_t KitWindowScale(int32_t areaWidth, int32_t areaHeight, int32_t frameWidth,
                       int32_t frameHeight) {
    int32_t across = (areaWidth - frameWidth) / KIT_SCREEN_WIDTH;
    int32_t down = (areaHeight - frameHeight) / KIT_SCREEN_HEIGHT;
    return std::max(1, std::min(across, down));
}

// Room for a frame the desktop does not report (no window manager yet, or one that keeps it to
// itself): a typical title bar and thin borders.
constexpr KitFrame TYPICAL_FRAME = {4, 36, 4, 4};

// The desktop tells the frame a moment after the window is shown, or after it is asked for while
// the window is hidden, in an event of its own; a desktop that gives no frame costs this wait once.
constexpr Uint32 FRAME_WAIT_MS = 100;

namespace {

// A window manager tells a hidden window the frame it will put around it once asked, so that the
// window can be sized for it before anyone sees it.
void AskFrameOfHiddenWindow(SDL_Window* window) {
    Display* display = nullptr;
    Window xWindow = 0;
    if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN) ||
        !KitXWindowOf(window, display, xWindow))
        return;
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = xWindow;
    request.xclient.format = 32;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(display);
}

}  // namespace

KitFrame KitWindowFrame(SDL_Window* window) {
    if (!window) return TYPICAL_FRAME;
    AskFrameOfHiddenWindow(window);
    Uint32 start = SDL_GetTicks();
    for (;;) {
        int top = 0, left = 0, bottom = 0, right = 0;
        if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
            return TYPICAL_FRAME;  // a video driver that never knows
        if (top != 0 || left != 0 || bottom != 0 || right != 0) return {left, top, right, bottom};
        if (SDL_GetTicks() - start >= FRAME_WAIT_MS) return TYPICAL_FRAME;
        SDL_Delay(1);
        SDL_PumpEvents();  // the events stay queued for the kit's own pump
    }
}

int32_t KitFittingScale(SDL_Window* window, const SDL_Rect& area) {
    KitFrame frame = KitWindowFrame(window);
    return KitWindowScale(area.w, area.h, frame.left + frame.right, frame.top + frame.bottom);
}

// The largest 4:3 size that fits, in whole pixels, nearest to the exact shape; centred, the rest
// black.
KitPlacement KitLetterbox(int32_t outputWidth, int32_t outputHeight) {
    int64_t w = std::max(outputWidth, 1), h = std::max(outputHeight, 1);
    int64_t width, height;
    if (h * KIT_SCREEN_WIDTH > w * KIT_SCREEN_HEIGHT) {
        width = w;
        height = (2 * w * KIT_SCREEN_HEIGHT + KIT_SCREEN_WIDTH) / (2 * KIT_SCREEN_WIDTH);
    } else {
        height = h;
        width = (2 * h * KIT_SCREEN_WIDTH + KIT_SCREEN_HEIGHT) / (2 * KIT_SCREEN_HEIGHT);
    }
    return {static_cast<int32_t>((w - width) / 2), static_cast<int32_t>((h - height) / 2),
            static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

namespace {

// One pixel of the picture along one axis: the frame's pixel it shows, and the neighbour blended
// in by weight/256 where an edge between frame pixels at the whole multiple above falls inside it.
struct SharpTap {
    int32_t first, second, weight;
};

// The taps of n picture pixels across `size` frame pixels, sampled as if from the frame drawn at
// whole multiple k by nearest sampling and smoothed (linearly) down to n.
void SharpTaps(int32_t size, int32_t n, int32_t k, std::vector<SharpTap>& taps) {
    taps.resize(n);
    int64_t twoN = 2 * static_cast<int64_t>(n);
    int64_t span = static_cast<int64_t>(size) * k;
    for (int32_t i = 0; i < n; i++) {
        // (i + 1/2) x span / n - 1/2 on the larger picture, in units of 1/(2n)
        int64_t at = (2 * static_cast<int64_t>(i) + 1) * span - n;
        int64_t left = at >= 0 ? at / twoN : -1;
        int64_t fraction = at - left * twoN;
        int32_t first = static_cast<int32_t>(std::clamp<int64_t>(left / k, 0, size - 1));
        int32_t second = static_cast<int32_t>(std::clamp<int64_t>((left + 1) / k, 0, size - 1));
        int32_t weight = static_cast<int32_t>((fraction * 256 + n) / twoN);
        if (first == second || weight == 0) {
            taps[i] = {first, first, 0};
        } else if (weight == 256) {
            taps[i] = {second, second, 0};
        } else {
            taps[i] = {first, second, weight};
        }
    }
}

inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t rb = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8;
    uint32_t g = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x008000u) >> 8;
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

void StretchRow(const uint32_t* frameRow, const std::vector<SharpTap>& taps, uint32_t* out) {
    for (size_t x = 0; x < taps.size(); x++) {
        const SharpTap& t = taps[x];
        out[x] = t.weight == 0 ? frameRow[t.first]
                               : Blend(frameRow[t.first], frameRow[t.second], t.weight);
    }
}

}  // namespace

// Each frame row is stretched across once, into one of two rows kept for the picture rows that
// blend it with the next.
void KitSharpStretch(const uint32_t* frame, uint32_t* out, int32_t outPitch, int32_t width,
                     int32_t height) {
    static std::vector<SharpTap> across, down;
    static std::vector<uint32_t> rows[2];
    int32_t k = KitSharpScale(width, height);
    SharpTaps(KIT_SCREEN_WIDTH, width, k, across);
    SharpTaps(KIT_SCREEN_HEIGHT, height, k, down);
    int32_t held[2] = {-1, -1};
    auto row = [&](int32_t y) -> const uint32_t* {
        for (int i = 0; i < 2; i++)
            if (held[i] == y) return rows[i].data();
        // The row of the two that is not the other tap of this picture row goes.
        int i = held[0] < held[1] ? 0 : 1;
        rows[i].resize(width);
        StretchRow(&frame[y * KIT_SCREEN_WIDTH], across, rows[i].data());
        held[i] = y;
        return rows[i].data();
    };
    for (int32_t y = 0; y < height; y++) {
        const SharpTap& t = down[y];
        uint32_t* dst = out + static_cast<int64_t>(y) * outPitch;
        const uint32_t* first = row(t.first);
        if (t.weight == 0) {
            std::memcpy(dst, first, width * sizeof(uint32_t));
            continue;
        }
        const uint32_t* second = row(t.second);
        for (int32_t x = 0; x < width; x++) dst[x] = Blend(first[x], second[x], t.weight);
    }
}

int32_t KitSharpScale(int32_t width, int32_t height) {
    int32_t across = (width + KIT_SCREEN_WIDTH - 1) / KIT_SCREEN_WIDTH;
    int32_t down = (height + KIT_SCREEN_HEIGHT - 1) / KIT_SCREEN_HEIGHT;
    return std::max({1, across, down});
}

void KitShowLastFrame() {
    if (gWindow && gRenderer && gTexture) ShowLastFrameAgain();
}

// --- Settings made before the kit starts -------------------------------------------------------

// The back screen is always 640 x 480 at 8 bits a channel; only the depth is kept, for the
// 5-6-5 look of a 16-bit screen. The refresh rate is the display's own.
int SetScreenMode(int width, int height, int bits, int refresh) {
    KitLog("SetScreenMode", {width, height, bits, refresh});
    gBits = bits == 16 ? 16 : 32;
    return 0;
}

// Read when the kit starts, and followed at once when the game changes it while the kit runs.
int SetWaitVSyncOnFlip(int on) {
    KitLog("SetWaitVSyncOnFlip", {on});
    gVsyncWanted = on != 0;
    if (gRenderer) FollowVsyncWanted();
    return 0;
}

// Read when the kit starts; the mode does not change while it runs.
int ChangeWindowMode(int window) {
    KitLog("ChangeWindowMode", {window});
    gWindowed = window != 0;
    return 0;
}

int SetWindowCaption(const char* utf8) {
    KitLogText("SetWindowCaption", utf8 ? utf8 : "", {});
    gCaption = utf8 ? utf8 : "";
    if (gWindow) SDL_SetWindowTitle(gWindow, gCaption.c_str());
    return 0;
}

int SetMouseCursorVisible(int visible) {
    KitLog("SetMouseCursorVisible", {visible});
    gCursorVisible = visible != 0;
    if (gWindow) SDL_ShowCursor(gCursorVisible ? SDL_ENABLE : SDL_DISABLE);
    return 0;
}

void* MainWindowHandle() {
    KitLog("MainWindowHandle", {});
    return gWindow;
}

// Graphs live in memory for the whole run, so there is nothing to choose.
int SetGraphCreateFlag(int flag) {
    KitLog("SetGraphCreateFlag", {flag});
    return 0;
}

// The back screen is the only target.
int SetDrawTarget(int target) {
    KitLog("SetDrawTarget", {target});
    return target == DRAW_TARGET_BACK_SCREEN ? 0 : -1;
}

// --- Presenting --------------------------------------------------------------------------------

// The back screen is copied out, never cleared: the game redraws what it wants changed. Once
// the window is closed nothing is shown and nothing waited for.
int PresentFrame() {
    KitLog("PresentFrame", {});
    if (!gWindow) return 0;
    KitPumpEvents();
    if (KitWindowClosed()) return 0;
    KeepShownFrame();
    Picture picture;
    if (!PreparePicture(picture)) return -1;
    bool emulated = gVsyncWanted && !gRealVsync;
    if (emulated) WaitEmulatedBlank();  // so the frame appears at the blank
    ShowPicture(picture);
    if (!emulated) PaceAfterFlip();
    gLastPresentEnd = KitNowMicros();
    return 0;
}

// Waits without showing the back screen; under real vertical sync the last frame shown is
// shown again to wait for the blank.
int WaitVerticalBlanks(int count) {
    KitLog("WaitVerticalBlanks", {count});
    if (!gWindow) return 0;
    for (int i = 0; i < count; i++) {
        KitPumpEvents();
        if (KitWindowClosed()) return 0;
        if (gRealVsync) {
            ShowLastFrameAgain();
            PaceAfterFlip();
        } else {
            WaitEmulatedBlank();
        }
        gLastPresentEnd = KitNowMicros();
    }
    return 0;
}

// --- Test seam ---------------------------------------------------------------------------------

void KitTestSetPresentCost(uint32_t ms) { gTestPresentCostMs = ms; }

unsigned KitTestGetPixel(int x, int y) {
    if (x < 0 || y < 0 || x >= KIT_SCREEN_WIDTH || y >= KIT_SCREEN_HEIGHT) return 0;
    return gKitBackScreen[y * KIT_SCREEN_WIDTH + x];
}

const uint32_t* KitTestBackScreen() { return gKitBackScreen; }
