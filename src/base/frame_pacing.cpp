// Frame pacing: the end of every loop frame (fps figure, music fades, the wait for the frame's
// slot and the present), 30 fps frame skipping and the delay rate kept in the records.
#include "base/frame_pacing.h"

#include "base/draw.h"
#include "base/kit.h"
#include "base/settings.h"
#include "base/sound.h"

int32_t gFpsPeriodStart;
int32_t gFramesInPeriod;
int32_t gFps100;
int32_t gFramesCounted;
int32_t gLateFrames;
int32_t gLastFrameTime;
int32_t gLastFlipTime;
int32_t gFrameNumber;
int32_t gOddFrame;
int32_t gVsyncOnFlip = 1;

static constexpr int FPS_FIGURE_X = 560;
static constexpr int FPS_FIGURE_Y = 464;
static constexpr int FPS_CAPTION_X = 586;
static constexpr int SHORT_INTERVAL_MS = 16;  // one frame in three: 20 x 16 + 40 x 17 = 1000 ms
static constexpr int LONG_INTERVAL_MS = 17;

// The millisecond clock wraps; a difference taken modulo 2^32 stays right across the wrap.
static uint32_t MsSince(int32_t now, int32_t then) {
    return static_cast<uint32_t>(now) - static_cast<uint32_t>(then);
}

bool IsSkippedFrame() { return GetSetting(SETTING_FRAME_RATE) > 0 && gOddFrame == 1; }

// A frame control changed in the configuration menu reaches the kit's wait at once, not only
// the pacing below: the timer waits its interval from the end of the last present, and a blank
// wait kept on top of it from a start on vsync made every frame last two blanks (30 frames a
// second) until the next start. So each mode keeps its own pace from the next frame on.
static void KeepKitVsyncWithFrameControl() {
    int32_t vsync = GetSetting(SETTING_FRAME_CONTROL) < FRAME_CONTROL_TIMER ? 1 : 0;
    if (vsync == gVsyncOnFlip) return;
    SetWaitVSyncOnFlip(vsync);
    gVsyncOnFlip = vsync;
}

// The timer wait spins without sleeping: the clock has only millisecond resolution.
void WaitAndFlip(int interval) {
    KeepKitVsyncWithFrameControl();
    if (GetSetting(SETTING_FRAME_CONTROL) == FRAME_CONTROL_TIMER) {
        uint32_t wait = interval > 1 ? static_cast<uint32_t>(interval - 1) : 0;
        while (MsSince(GetTimeMilliseconds(0), gLastFlipTime) < wait) {
        }
        if (!IsSkippedFrame()) PresentFrame();
    } else if (IsSkippedFrame()) {
        WaitVerticalBlanks(1);
    } else {
        PresentFrame();
    }
    gLastFlipTime = GetTimeMilliseconds(0);
}

void ResetFrameCounters() {
    int32_t now = GetTimeMilliseconds(0);
    gFpsPeriodStart = now;
    gLastFrameTime = now;
    gFramesInPeriod = 0;
    gFps100 = 0;
    gFramesCounted = 0;
    gLateFrames = 0;
    gFrameNumber = 0;
    gOddFrame = 0;
}

// A period measured as 0 ms (possible only on a stopped clock) shows the highest figure rather
// than dividing by zero.
static int32_t FpsFigure(uint32_t periodMs) {
    double seconds = static_cast<double>(periodMs) / 1000.0;
    double fps100 = seconds > 0.0 ? 6000.0 / seconds : 2147483647.0;
    if (fps100 > 2147483647.0) fps100 = 2147483647.0;
    return static_cast<int32_t>(fps100);
}

int CountFrame() {
    gFramesInPeriod += 1;
    int32_t now = GetTimeMilliseconds(0);
    if (gFramesInPeriod >= FPS_PERIOD_FRAMES) {
        gFps100 = FpsFigure(MsSince(now, gFpsPeriodStart));
        gFramesInPeriod = 0;
        gFpsPeriodStart = now;
    }
    gFramesCounted += 1;
    uint32_t lateAfter = GetSetting(SETTING_FRAME_RATE) > 0 ? LATE_FRAME_MS_30FPS : LATE_FRAME_MS;
    if (MsSince(now, gLastFrameTime) > lateAfter) gLateFrames += 1;
    gLastFrameTime = now;
    return gFps100;
}

int GetDelayRate() {
    if (gFramesCounted == 0) return 10000;
    return static_cast<int>(static_cast<int64_t>(gLateFrames) * 10000 / gFramesCounted);
}

int EndFrame() {
    if (!IsSkippedFrame()) {
        SetBlend(BLEND_NONE, 255);
        SetDrawBrightness(255, 255, 127);
        DrawNumber(FPS_FIGURE_X, FPS_FIGURE_Y, CountFrame(), 4, true);
        DrawSprite(FPS_CAPTION_X, FPS_FIGURE_Y, SPRITE_FPS_CAPTION);
        ResetBrightness();
        UpdateMusicFades();
    }
    int interval = gFramesInPeriod % 3 == 0 ? SHORT_INTERVAL_MS : LONG_INTERVAL_MS;
    WaitAndFlip(interval);
    gFrameNumber += 1;
    gOddFrame = gFrameNumber & 1;
    return gFrameNumber;
}
