// The game driver and the play loop, driven headless through the kit's pump hook: fades, the
// pause press and its held key, quitting in playback, lost lives and stocks, area changes and
// the end of the game, practice and retries, a closed window, bullet slow and skipped frames.
#include "world/play_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "kit/kit_testing.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

constexpr int SOUND_HANDLE_BASE = 7000;  // fake handles, so the log tells the effects apart
constexpr int SLOW_MARK_HANDLE = 9292;
constexpr int RAW_PAUSE = 0x1000;  // Esc, the default pause key
constexpr int RAW_SHOT = 0x10;
constexpr int RAW_BREAK = 0x20;

// Calls the test's action at the first pump of every play frame (not at the driver's own pump
// between stretches, nor in the screens it opens), with the stretch counted from 0 and the frame
// counted from 1 within it, and sets the input of the frame that follows. Every other pump is
// a screen's (pause menu, ending, results) or the driver's own: those get the menu sequence,
// which by default leaves any screen (NO to the replay offer, then a shot press and release;
// the pause menu so continues), with `held` kept down throughout.
constexpr int RAW_MENU_SHOT = RAW_INPUT_BUTTON1;
const std::vector<int> LEAVE_ANY_SCREEN = {0, RAW_INPUT_RIGHT, 0, RAW_MENU_SHOT, 0, 0};

struct Driver {
    std::function<void(int stretch, int frame)> onFrame;
    int input = 0;  // the raw input of the coming play frames
    int held = 0;   // raw bits kept down in the screens too
    int stretch = 0;
    int lastFrame = 0;
    int frames = 0;
    std::vector<int> menu = LEAVE_ANY_SCREEN;
    int menuPumps = 0;
    std::vector<int> pauseFrames;  // play frames (from 1) in which the pause menu was opened
    int frameNumberAtLastFrame = 0;
    std::vector<KitCall> log;  // every kit call, taken at each pump
    size_t logAtLastFrame = 0;
};

void DriverHook(int, void* user) {
    Driver& d = *static_cast<Driver*>(user);
    for (KitCall& c : KitTestTakeCalls()) d.log.push_back(std::move(c));
    int frame = GameStateAttr(GS_FRAME);
    if (frame == d.lastFrame || frame == 0) {  // a retry zeroes the count before the driver's pump
        KitTestSetInput(d.held | d.menu[d.menuPumps++ % d.menu.size()]);
        return;
    }
    if (frame < d.lastFrame) d.stretch++;
    d.lastFrame = frame;
    d.frames++;
    d.frameNumberAtLastFrame = gFrameNumber;
    // The pause menu is opened in the frame's own pause step, just before this pump.
    for (size_t i = d.logAtLastFrame; i < d.log.size(); i++)
        if (d.log[i].name == "CaptureScreenToGraph") d.pauseFrames.push_back(d.frames);
    d.logAtLastFrame = d.log.size();
    // Every test keeps the ship whole unless it kills it itself, so the stage's own waves
    // cannot end a stretch.
    if (ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) > 0)
        ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 100;
    if (d.onFrame) d.onFrame(d.stretch, frame);
    KitTestSetInput(d.input);
}

// What the kit saw in one frame.
struct FrameLog {
    int overlay = -1;   // alpha of the black overlay, -1 for none
    int slowMark = -1;  // alpha of the slow mark, -1 for none
    int slowWaits = 0;
    bool skipped = false;
};

// For runs that open no screen: every present (or blank waited for) ends a play frame.
std::vector<FrameLog> TakeFrames(Driver& d) {
    for (KitCall& c : KitTestTakeCalls()) d.log.push_back(std::move(c));
    std::vector<FrameLog> frames(1);
    int blend = 255;
    for (const KitCall& c : d.log) {
        FrameLog& f = frames.back();
        if (c.name == "SetBlendMode") blend = static_cast<int>(c.args[1]);
        if (c.name == "DrawRect" && c.args[0] == 0 && c.args[1] == 0 && c.args[2] == 640 &&
            c.args[3] == 480 && c.args[4] == static_cast<long long>(gColorBlack))
            f.overlay = blend;
        if (c.name == "DrawGraph" && c.args[2] == SLOW_MARK_HANDLE) f.slowMark = blend;
        if (c.name == "WaitMilliseconds" && c.args[0] == 8) f.slowWaits++;
        if (c.name == "PresentFrame" || c.name == "WaitVerticalBlanks") {
            f.skipped = c.name == "WaitVerticalBlanks";
            frames.emplace_back();
        }
    }
    frames.pop_back();  // whatever followed the last frame
    d.log.clear();
    d.logAtLastFrame = 0;
    return frames;
}

int CountWords(int word) {
    int n = 0;
    for (int i = REPLAY_HEADER_WORDS; i < REPLAY_WORDS; i++) n += gReplayBuffer[i] == word;
    return n;
}

class PlayLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitTestResetSystem();
        KitTestUseVirtualClock(100000);
        ResetSettingsToDefaults();
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = SOUND_HANDLE_BASE + n;
        gSpriteHandles[SPRITE_SLOW_MARK] = SLOW_MARK_HANDLE;
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        gPrevInputWord = 0;
        driver_ = Driver{};
        KitTestSetPumpHook(DriverHook, &driver_);
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestSetPumpHook(nullptr, nullptr);
        KitTestClearInput();
        KitTestResetSystem();
        KitTestUseRealClock();
        gSpriteHandles[SPRITE_SLOW_MARK] = 0;
        ClearAllObjects();  // later suites find the table as a fresh program has it
    }
    int Run(int area, int modeFlags) {
        driver_.stretch = 0;
        driver_.lastFrame = 0;
        driver_.frames = 0;
        driver_.pauseFrames.clear();
        driver_.log.clear();
        driver_.logAtLastFrame = 0;
        KitTestTakeCalls();
        KitTestSetInput(driver_.input);
        return RunGame(area, modeFlags);
    }
    Driver driver_;
};

// The overlay alpha of each frame (-1 for none) when play stops at the end of frame endFrame:
// the counter starts at -32, rises by one a frame, and by two once play has stopped.
std::vector<int> ExpectedOverlays(int endFrame) {
    std::vector<int> alphas;
    for (int counter = -32, f = 1; counter < 31; f++) {
        if (f > endFrame) counter++;
        if (counter != 0) {
            counter++;
            alphas.push_back(std::min(255, 8 * std::abs(counter)));
        } else {
            alphas.push_back(-1);
        }
    }
    return alphas;
}

}  // namespace

TEST_F(PlayLoopTest, AStretchFadesInOverThirtyTwoFramesAndOutOverSixteen) {
    struct Case {
        const char* what;
        int endFrame;  // the frame at whose end play stops
    } cases[] = {{"after the fade-in", 100}, {"during the fade-in", 20}};
    for (const Case& c : cases) {
        SetUp();
        driver_.onFrame = [&](int, int frame) {
            if (frame == c.endFrame) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
        };
        EXPECT_EQ(Run(0, MODE_PLAY), 0) << c.what;
        std::vector<int> overlays;
        for (const FrameLog& f : TakeFrames(driver_)) overlays.push_back(f.overlay);
        std::vector<int> expected = ExpectedOverlays(c.endFrame);
        EXPECT_EQ(overlays, expected) << c.what;
        EXPECT_EQ(driver_.stretch, 0) << c.what;
    }
    // The worked example: 248 first, 0 on the 32nd frame, 16 frames of fade-out.
    std::vector<int> late = ExpectedOverlays(100);
    ASSERT_EQ(late.size(), 116u);
    EXPECT_EQ(late[0], 248);
    EXPECT_EQ(late[31], 0);
    EXPECT_EQ(late[32], -1);
    EXPECT_EQ(late[100], 16);
    EXPECT_EQ(late[115], 255);
}

TEST_F(PlayLoopTest, AHeldPauseKeyPausesOnceAndAgainOnTheFirstFrameOfTheNextStretch) {
    driver_.input = RAW_PAUSE | RAW_SHOT;
    driver_.held = RAW_PAUSE;
    driver_.onFrame = [&](int stretch, int frame) {
        // Dead at frame 40 with shot held: the life is lost 31 frames later.
        if (stretch == 0 && frame == 40) ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
        if (stretch == 1 && frame == 49) driver_.input = RAW_SHOT, driver_.held = 0;
        if (stretch == 1 && frame == 50) driver_.input = RAW_PAUSE | RAW_SHOT | RAW_BREAK;
    };
    EXPECT_EQ(Run(0, MODE_PLAY), 0);
    // The first stretch: 70 frames of play, the life lost in the 71st, which begins the
    // 16-frame fade-out.
    const int firstStretch = 40 + 30 + 16;
    EXPECT_EQ(driver_.pauseFrames, (std::vector<int>{1, firstStretch + 1}));
    // The menu's sound comes before the screen is captured for it.
    int lastSound = 0;
    for (const KitCall& c : driver_.log) {
        if (c.name == "PlaySoundHandle")
            lastSound = static_cast<int>(c.args[0] - SOUND_HANDLE_BASE);
        if (c.name == "CaptureScreenToGraph") break;
    }
    EXPECT_EQ(lastSound, SE_MENU_DECIDE);
    // A fresh press with shot and break held quits without the menu.
    EXPECT_EQ(driver_.stretch, 1);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
    EXPECT_EQ(driver_.frames, firstStretch + 50 + 16);
}

TEST_F(PlayLoopTest, InPlaybackAPausePressQuitsAtOnceWithoutTheMenu) {
    driver_.onFrame = [&](int, int frame) {
        if (frame == 60) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
    };
    EXPECT_EQ(Run(0, MODE_PLAY), 0);

    driver_.onFrame = [&](int, int frame) {
        if (frame == 40) driver_.input = RAW_PAUSE;
    };
    EXPECT_EQ(Run(0, MODE_PLAY | MODE_PLAYBACK), 0);
    EXPECT_TRUE(driver_.pauseFrames.empty());
    std::vector<FrameLog> frames = TakeFrames(driver_);
    ASSERT_EQ(frames.size(), 40u + 16u);
    EXPECT_EQ(frames[40].overlay, 16);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
}

// The pause menu starts on CONTINUE GAME; up is RETURN TITLE, down RETRY GAME.
TEST_F(PlayLoopTest, ThePauseMenusChoiceContinuesQuitsOrRetries) {
    struct Case {
        const char* what;
        int move;
        int stateAfter;  // the play state the frame after the menu
        int stretches;
    } cases[] = {
        {"continue", 0, PLAY_STATE_PLAYING, 1},
        {"return title", RAW_INPUT_UP, PLAY_STATE_QUIT, 1},
        {"retry", RAW_INPUT_DOWN, PLAY_STATE_RETRY, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        int stateAfter = 0;
        driver_.menu = {0, c.move, 0, RAW_MENU_SHOT, 0, 0};
        driver_.onFrame = [&](int stretch, int frame) {
            driver_.input = frame == 50 && stretch == 0 ? RAW_PAUSE : 0;
            if (frame == 52 && stretch == 0) stateAfter = GameStateAttr(GS_PLAY_STATE);
            if (frame == 40 && stretch == 1) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
            if (frame == 80) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
        };
        EXPECT_EQ(Run(0, MODE_PLAY), 0) << c.what;
        EXPECT_EQ(driver_.pauseFrames, std::vector<int>{51}) << c.what;
        EXPECT_EQ(stateAfter, c.stateAfter) << c.what;
        EXPECT_EQ(driver_.stretch + 1, c.stretches) << c.what;
    }
}

TEST_F(PlayLoopTest, LostLivesCostStocksInTheSameReplayBlockAndTheLastEndsTheGame) {
    gSettings[SETTING_PLAYER_STOCKS] = 2;
    std::vector<int> stocksAtStart;
    driver_.onFrame = [&](int, int frame) {
        if (frame == 1) stocksAtStart.push_back(GameStateAttr(GS_STOCKS));
        if (frame == 40) ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
    };
    driver_.input = RAW_SHOT;
    EXPECT_EQ(Run(0, MODE_PLAY), 0);
    EXPECT_EQ(stocksAtStart, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(GameStateAttr(GS_STOCKS), 0);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
    // One area block, then one word per frame of all three stretches, with no reseed between.
    EXPECT_EQ(CountWords(REPLAY_AREA_MARKER), 1);
    EXPECT_EQ(gReplayCursor, REPLAY_HEADER_WORDS + REPLAY_AREA_BLOCK_WORDS + driver_.frames);
    int seeds = 0;
    for (const KitCall& c : driver_.log) seeds += c.name == "SeedRandom";
    EXPECT_EQ(seeds, 2) << "the recording's own seed and the area start only";
    EXPECT_EQ(driver_.frameNumberAtLastFrame, driver_.frames - 1) << "frame counters never reset";
}

TEST_F(PlayLoopTest, AreasFollowOnAndTheFifthEndsTheGameOutsidePlayback) {
    std::vector<int> stretchFrames(2, 0);
    driver_.onFrame = [&](int stretch, int frame) {
        stretchFrames[stretch] = frame;
        if (frame == 40) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_AREA_DONE;
    };
    EXPECT_EQ(Run(3, MODE_PLAY), 0);
    EXPECT_EQ(driver_.stretch, 1);
    EXPECT_EQ(GameStateAttr(GS_AREA), 5);
    // The second block overwrites the last frame word of the first area.
    const int second = REPLAY_HEADER_WORDS + REPLAY_AREA_BLOCK_WORDS + stretchFrames[0];
    EXPECT_EQ(gReplayBuffer[REPLAY_HEADER_WORDS + 1], 4);
    EXPECT_EQ(gReplayBuffer[second], REPLAY_AREA_MARKER);
    EXPECT_EQ(gReplayBuffer[second + 1], 5);
    const int recordedFrames = driver_.frames;
    const int score = GameStateAttr(GS_SCORE);

    // Played back, the same game ends in the fifth area.
    EXPECT_EQ(Run(3, MODE_PLAY | MODE_PLAYBACK), 0);
    EXPECT_EQ(driver_.frames, recordedFrames);
    EXPECT_EQ(GameStateAttr(GS_AREA), 4);
    EXPECT_EQ(GameStateAttr(GS_SCORE), score);

    // A replay that never reached the next area ends at its end marker at once.
    gReplayBuffer[second] = REPLAY_END_MARKER;
    EXPECT_EQ(Run(3, MODE_PLAY | MODE_PLAYBACK), 0);
    EXPECT_EQ(driver_.stretch, 0);
    EXPECT_EQ(driver_.frames, stretchFrames[0]);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
    // Nor is anything played when it lacks the very first area asked for.
    EXPECT_EQ(Run(4, MODE_PLAY | MODE_SINGLE_AREA | MODE_PLAYBACK), 0);
    EXPECT_EQ(driver_.frames, 0);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
}

// Wherever the end marker falls, the playback goes no further than its frame, which ends its
// stretch faded out; where the game would have gone on past it, that is said once.
TEST_F(PlayLoopTest, APlaybackEndsOnTheFrameOfItsEndMarker) {
    // The game: one stock to spare, the ship shot down at frame 40 of each stretch. The word each
    // play frame read is kept.
    gSettings[SETTING_PLAYER_STOCKS] = 1;
    std::vector<int> wordOfFrame;
    int firstStretch = 0;  // frames
    driver_.onFrame = [&](int stretch, int frame) {
        wordOfFrame.push_back(gReplayCursor);
        firstStretch += stretch == 0;
        if (frame == 40) ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
    };
    ASSERT_EQ(Run(0, MODE_PLAY), 0);
    ASSERT_EQ(driver_.stretch, 1);
    const int game = static_cast<int>(wordOfFrame.size());
    ASSERT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
    ASSERT_EQ(GameStateAttr(GS_STOCKS), 0);
    const std::vector<int32_t> recording(gReplayBuffer, gReplayBuffer + REPLAY_WORDS);

    struct Case {
        const char* what;
        int markerFrame;  // the frame whose word the end marker takes, from 1
        int pauseFrame;   // the viewer presses pause in this frame; 0: never
        bool said;
    } cases[] = {
        {"in the fade-in", 20, 0, true},
        {"while playing", 50, 0, true},
        {"in a fade-out with a stock left", firstStretch - 5, 0, true},
        {"on the last frame of a stretch with a stock left", firstStretch, 0, true},
        {"in the last fade-out of the game", game - 5, 0, false},
        {"on the last frame of the game, where a saved game has it", game, 0, false},
        {"in the fade-out after the viewer's pause", 40, 30, false},
    };
    for (const Case& c : cases) {
        SetUp();
        std::copy(recording.begin(), recording.end(), gReplayBuffer);
        const int marker = wordOfFrame[c.markerFrame - 1];
        gReplayBuffer[marker] = REPLAY_END_MARKER;
        std::fill(gReplayBuffer + marker + 1, gReplayBuffer + REPLAY_WORDS, 0);
        int frames = 0;
        driver_.onFrame = [&](int, int frame) {
            frames++;
            driver_.input = frames == c.pauseFrame ? RAW_PAUSE : 0;
            if (frame == 40) ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
        };
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(0, MODE_PLAY | MODE_PLAYBACK), 0) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();

        EXPECT_EQ(frames, c.markerFrame) << c.what;
        const std::vector<FrameLog> drawn = TakeFrames(driver_);
        ASSERT_FALSE(drawn.empty()) << c.what;
        EXPECT_EQ(drawn.back().overlay, 255) << c.what << ": the last frame is faded out";
        const std::string line = "ends before its game did";
        const size_t at = said.find(line);
        EXPECT_EQ(at != std::string::npos, c.said) << c.what << ": " << said;
        EXPECT_EQ(at, said.rfind(line)) << c.what << ": said more than once";
    }
}

TEST_F(PlayLoopTest, PracticeEndsAfterItsAreaAndRetriesStartOverWithANewRecording) {
    struct Case {
        const char* what;
        int area, modeFlags;
        int retryArea;  // the area the retry starts
        int areaAtEnd;  // Area when the game is over
    } cases[] = {
        {"practice keeps its area", 2, MODE_PLAY | MODE_PRACTICE, 2, 2},
        {"single area ends after it", 3, MODE_PLAY | MODE_SINGLE_AREA, 0, 0},
        {"a game retries from area 0", 3, MODE_PLAY, 0, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        std::vector<int> areas;
        std::vector<int> seeds;
        driver_.onFrame = [&](int stretch, int frame) {
            if (frame != 40) return;
            areas.push_back(GameStateAttr(GS_AREA));
            seeds.push_back(gReplayBuffer[REPLAY_HDR_SEED]);
            if (stretch == 0) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_RETRY;
            if (stretch == 1) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_AREA_DONE;
            if (stretch == 2) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
        };
        KitTestAdvanceClock(777);  // a different seed for each recording
        EXPECT_EQ(Run(c.area, c.modeFlags), 0) << c.what;
        ASSERT_GE(areas.size(), 2u) << c.what;
        EXPECT_EQ(areas[0], c.area) << c.what;
        EXPECT_EQ(areas[1], c.retryArea) << c.what;
        EXPECT_NE(seeds[0], seeds[1]) << c.what << ": the retry records anew";
        EXPECT_EQ(gReplayBuffer[REPLAY_HEADER_WORDS + 1], c.retryArea + 1) << c.what;
        EXPECT_EQ(GameStateAttr(GS_AREA), c.areaAtEnd) << c.what;
        EXPECT_EQ(static_cast<int>(areas.size()), c.modeFlags == MODE_PLAY ? 3 : 2) << c.what;
        EXPECT_EQ(GameStateAttr(GS_MODE_FLAGS), c.modeFlags) << c.what;
    }
}

TEST_F(PlayLoopTest, AClosedWindowEndsTheFrameAtOnceAndTheGameWithMinusOne) {
    driver_.onFrame = [&](int, int frame) {
        if (frame == 50) KitTestRequestClose();
    };
    EXPECT_EQ(Run(0, MODE_PLAY), -1);
    EXPECT_EQ(gFrameNumber, 49) << "no EndFrame for the frame that found the window closed";
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_PLAYING);
}

// At 30 frames per second every frame updates but only every second one draws; the slow mark
// shows on every frame while a hundred bullets are listed, then fades out over 59 frames.
TEST_F(PlayLoopTest, BulletSlowWaitsAndMarksEveryFrameWhileSkippedFramesDrawNothingElse) {
    gSettings[SETTING_BULLET_SLOW] = BULLET_SLOW_ON;
    gSettings[SETTING_FRAME_RATE] = FRAME_RATE_30FPS;
    std::vector<int> crowd;
    driver_.onFrame = [&](int, int frame) {
        if (frame == 40)
            for (int i = 0; i < 100; i++)
                crowd.push_back(SpawnEnemyBullet(500, 400, 0, 0, 1536, 0, 0));
        if (frame == 60)
            for (int slot : crowd) RemoveBullet(slot);
        if (frame == 140) GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
    };
    EXPECT_EQ(Run(0, MODE_PLAY), 0);
    EXPECT_EQ(GameStateAttr(GS_FRAME), 140 + 16) << "every frame ran the stage script";
    std::vector<FrameLog> frames = TakeFrames(driver_);
    ASSERT_EQ(frames.size(), 156u);
    std::vector<int> marks;
    for (size_t i = 0; i < frames.size(); i++) {
        const FrameLog& f = frames[i];
        EXPECT_EQ(f.skipped, i % 2 == 1) << "frame " << i + 1;
        if (f.skipped) {
            EXPECT_EQ(f.overlay, -1) << "frame " << i + 1;
        }
        EXPECT_EQ(f.slowWaits, (i >= 40 && i < 60) ? 1 : 0) << "frame " << i + 1;
        marks.push_back(f.slowMark);
    }
    // The fade-in overlay on drawn frames only.
    EXPECT_EQ(frames[0].overlay, 248);
    EXPECT_EQ(frames[2].overlay, 232);
    std::vector<int> expected(40, -1);
    for (int i = 40; i < 60; i++) expected.push_back(240);
    for (int a = 236; a > 0; a -= 4) expected.push_back(a);
    expected.resize(156, -1);
    EXPECT_EQ(marks, expected);
}
