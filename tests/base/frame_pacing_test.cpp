// Frame pacing on the kit's virtual clock: the 16/17 ms intervals, late frames and the delay
// rate, the fps figure, 30 fps frame skipping and a change of frame control between frames.
#include "base/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "kit/kit_testing.h"

namespace {

class FramePacingTest : public ::testing::Test {
protected:
    // The kit lays its 60 Hz grid on the clock in use when it starts: it starts on the virtual one.
    void SetUp() override {
        KitTestUseVirtualClock(50000);
        KitTestSetClockStep(1);
        EndKit();
        ASSERT_EQ(InitKit(), 0);
        SetWaitVSyncOnFlip(0);
        gSettings[SETTING_FRAME_RATE] = FRAME_RATE_60FPS;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
        gSettings[SETTING_BGM_VOLUME] = 100;
        gLastFlipTime = GetTimeMilliseconds(0);
        ResetFrameCounters();
        KitTestTakeCalls();
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestSetClockStep(1);
        KitTestUseRealClock();
        EndKit();
    }

    // Counting from a reset on a clock that moves only when told to.
    static void StopClock() {
        KitTestSetClockStep(0);
        ResetFrameCounters();
    }

    // One displayed frame exactly gap ms after the previous one.
    static int CountFrameAfter(uint32_t gap) {
        KitTestAdvanceClock(gap);
        return CountFrame();
    }

    static int Count(const std::vector<KitCall>& calls, const char* name) {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [&](const KitCall& c) { return c.name == name; }));
    }
};

TEST_F(FramePacingTest, DelayRateCountsLateFramesPerTenThousand) {
    StopClock();
    EXPECT_EQ(GetDelayRate(), 10000);  // nothing counted yet

    for (int frame = 0; frame < 600; frame++) CountFrameAfter(frame % 100 == 0 ? 25 : 16);
    EXPECT_EQ(gFramesCounted, 600);
    EXPECT_EQ(gLateFrames, 6);
    EXPECT_EQ(GetDelayRate(), 100);
}

TEST_F(FramePacingTest, AFrameIsLateBeyond19MsOr38MsAt30Fps) {
    StopClock();
    struct Case {
        int frameRate;
        uint32_t gap;
        bool late;
    };
    const Case cases[] = {
        {FRAME_RATE_60FPS, 19, false},
        {FRAME_RATE_60FPS, 20, true},
        {FRAME_RATE_30FPS, 38, false},
        {FRAME_RATE_30FPS, 39, true},
    };
    for (const Case& c : cases) {
        gSettings[SETTING_FRAME_RATE] = c.frameRate;
        ResetFrameCounters();
        CountFrameAfter(c.gap);
        EXPECT_EQ(gLateFrames, c.late ? 1 : 0) << "rate " << c.frameRate << ", " << c.gap << " ms";
    }
}

TEST_F(FramePacingTest, TheFpsFigureIsMeasuredOverSixtyDisplayedFrames) {
    StopClock();
    for (int frame = 1; frame < 60; frame++)
        ASSERT_EQ(CountFrameAfter(frame % 3 == 0 ? 16 : 17), 0) << frame;
    EXPECT_EQ(CountFrameAfter(16), 6000);  // 1000 ms in all
    for (int frame = 1; frame < 60; frame++) ASSERT_EQ(CountFrameAfter(34), 6000) << frame;
    EXPECT_EQ(CountFrameAfter(2000 - 59 * 34), 3000);
}

// Timer pacing: interval - 1 ms after the previous present, with 16 ms on every third displayed
// frame and 17 on the others, so 60 frames take 1000 ms plus the cost of presenting.
TEST_F(FramePacingTest, TimerPacingAlternates16And17MsIntervals) {
    std::vector<int32_t> flips;
    for (int frame = 0; frame < 120; frame++) {
        EndFrame();
        flips.push_back(gLastFlipTime);
    }
    std::vector<int> gaps;
    for (size_t k = 1; k < flips.size(); k++) gaps.push_back(flips[k] - flips[k - 1]);
    int shortest = *std::min_element(gaps.begin(), gaps.end());
    EXPECT_GE(shortest, 15);
    for (size_t k = 0; k < gaps.size(); k++) {
        int displayed = static_cast<int>(k) + 2;  // frames counted when gap k's interval was chosen
        EXPECT_EQ(gaps[k] - shortest, displayed % 3 == 0 ? 0 : 1) << "gap " << k;
    }
}

TEST_F(FramePacingTest, At30FpsOddFramesAreNeitherDrawnNorPresented) {
    gSettings[SETTING_FRAME_RATE] = FRAME_RATE_30FPS;
    for (int control : {FRAME_CONTROL_VSYNC, FRAME_CONTROL_TIMER}) {
        SCOPED_TRACE(control == FRAME_CONTROL_VSYNC ? "vsync" : "timer");
        gSettings[SETTING_FRAME_CONTROL] = control;
        ResetFrameCounters();
        PlayMusic(MUSIC_NONE);
        gMusicFadeStep[MUSIC_TITLE] = 1;  // a track whose fade advances only on presented frames
        gMusicVolume[MUSIC_TITLE] = 0;
        KitTestLogCalls(true);
        for (int frame = 0; frame < 4; frame++) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            bool skipped = frame % 2 == 1;
            EXPECT_EQ(IsSkippedFrame(), skipped);
            int32_t before = gLastFlipTime;
            EXPECT_EQ(EndFrame(), frame + 1);
            std::vector<KitCall> calls = KitTestTakeCalls();
            EXPECT_EQ(Count(calls, "PresentFrame"), skipped ? 0 : 1);
            EXPECT_EQ(Count(calls, "DrawGraph") > 0, !skipped);
            bool vsyncWait = control == FRAME_CONTROL_VSYNC && skipped;
            EXPECT_EQ(Count(calls, "WaitVerticalBlanks"), vsyncWait ? 1 : 0);
            if (control == FRAME_CONTROL_TIMER) EXPECT_GE(gLastFlipTime - before, 15);
            EXPECT_EQ(gMusicVolume[MUSIC_TITLE], std::min(100, frame / 2 + 1));
        }
        KitTestLogCalls(false);
        gMusicFadeStep[MUSIC_TITLE] = 0;
    }
}

// The setting is read every frame: vsync pacing leaves the waiting to the present, and the
// frame after a switch to the timer waits its interval on the clock.
TEST_F(FramePacingTest, AChangeOfFrameControlAppliesFromTheNextFrame) {
    gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
    KitTestLogCalls(true);
    EndFrame();
    std::vector<KitCall> calls = KitTestTakeCalls();
    EXPECT_EQ(Count(calls, "PresentFrame"), 1);
    int32_t vsyncFlip = gLastFlipTime;

    gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
    EndFrame();
    EXPECT_GE(gLastFlipTime - vsyncFlip, 15);
}

// A frame control changed while the game runs (from the pause menu's configuration) paces the
// frames from then on as a start in that mode would, on a display whose presents take 3 ms: the
// timer's wait must not come on top of a blank wait left over from a start on vsync.
TEST_F(FramePacingTest, AChangeOfFrameControlKeepsThePaceOfAStartInThatMode) {
    struct Case {
        const char* name;
        int from, to;
    };
    const Case cases[] = {
        {"vsync, then the timer", FRAME_CONTROL_VSYNC, FRAME_CONTROL_TIMER},
        {"the timer, then vsync", FRAME_CONTROL_TIMER, FRAME_CONTROL_VSYNC},
    };
    // The kit started as the game starts it in a mode, a few frames to settle, then how long
    // 60 frames take in the mode the settings hold by then.
    auto start = [](int frameControl) {
        EndKit();
        gSettings[SETTING_FRAME_CONTROL] = frameControl;
        EXPECT_EQ(InitScreen(), 0);
        KitTestSetPresentCost(3);
        for (int frame = 0; frame < 10; frame++) EndFrame();
    };
    auto sixtyFrames = [] {
        for (int frame = 0; frame < 5; frame++) EndFrame();
        int32_t first = gLastFlipTime;
        for (int frame = 0; frame < 60; frame++) EndFrame();
        return gLastFlipTime - first;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(c.to);
        const int32_t started = sixtyFrames();
        start(c.from);
        gSettings[SETTING_FRAME_CONTROL] = c.to;
        const int32_t changed = sixtyFrames();
        EXPECT_NEAR(changed, started, 5) << "ms for 60 frames after the change, and from a start";
        EXPECT_LE(changed, 1250) << "ms for 60 frames after the change";
    }
}

TEST_F(FramePacingTest, EndFrameShowsTheFpsFigureInFourCells) {
    int32_t saved[SPRITE_HANDLES];
    std::memcpy(saved, gSpriteHandles, sizeof saved);
    for (int d = 0; d < 10; d++) gSpriteHandles[SPRITE_DIGIT_0 + d] = 777000 + d;
    KitTestLogCalls(true);
    EndFrame();
    std::vector<std::pair<long long, long long>> digits;  // x, digit
    for (const KitCall& c : KitTestTakeCalls())
        if (c.name == "DrawGraph" && c.args[2] >= 777000 && c.args[2] < 777010) {
            EXPECT_EQ(c.args[1], 464);
            digits.push_back({c.args[0], c.args[2] - 777000});
        }
    std::memcpy(gSpriteHandles, saved, sizeof saved);
    EXPECT_EQ(digits, (std::vector<std::pair<long long, long long>>{
                          {600, 0}, {589, 0}, {578, 0}, {567, 0}}));
}

}  // namespace
