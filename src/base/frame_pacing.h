// Frame pacing: the end of every loop frame (fps figure, music fades, the wait for the frame's
// slot, present), 30 fps frame skipping and the delay rate that the records keep.
#pragma once

#include <cstdint>

constexpr int FPS_PERIOD_FRAMES = 60;
constexpr int LATE_FRAME_MS = 19;  // a displayed frame further apart than this is late
constexpr int LATE_FRAME_MS_30FPS = 38;

extern int32_t gFpsPeriodStart;  // also the time of the last loading-screen refresh
extern int32_t gFramesInPeriod;
extern int32_t gFps100;
extern int32_t gFramesCounted;
extern int32_t gLateFrames;
extern int32_t gLastFrameTime;
extern int32_t gLastFlipTime;
extern int32_t gFrameNumber;
extern int32_t gOddFrame;
// The vertical-sync flag the kit was last given: by InitScreen from the frame control, then by
// WaitAndFlip whenever the frame control changes; 1, the kit's own default, until then.
extern int32_t gVsyncOnFlip;

bool IsSkippedFrame();
void WaitAndFlip(int interval);
void ResetFrameCounters();
int CountFrame();    // gFps100
int GetDelayRate();  // late frames per 10000 displayed frames
int EndFrame();      // the new gFrameNumber
