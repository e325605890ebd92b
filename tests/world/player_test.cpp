// The player's ship driven by scripted input words: start values, steering and banking, the
// volley rhythm, knock-back and push-back, the maximum mode, death, the sprite, and the break
// with its ring and the ring's random draws.
#include "world/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/settings.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/items.h"
#include "world/objects.h"
#include "world/player_shots.h"

namespace {

// Each sound effect n is given handle SOUND_HANDLE_BASE + n in StartGame, so TakeLog can subtract
// the base to recover n.
constexpr int SOUND_HANDLE_BASE = 7000;  // fake handles, so the log tells the effects apart
constexpr int SHOT = INPUT_SHOT;
constexpr int BRK = INPUT_BREAK;

// Reference to one attribute of the object in PLAYER_SLOT, so tests can both read and overwrite
// the ship's state.
int32_t& P(int attr) { return ObjectAttr(PLAYER_SLOT, attr); }

struct Log {
    std::vector<int> sounds;                    // effect numbers, in order
    std::vector<std::vector<long long>> draws;  // GetRandom (bound, result)
};

// Drains every logged kit call and keeps only sound plays and random draws, in call order. Sound
// handles are mapped back to effect numbers: handle 7005 becomes effect 5. Calls of other names
// are dropped, and the drain also empties the log for the next check.
Log TakeLog() {
    Log log;
    for (const KitCall& call : KitTestTakeCalls()) {
        if (call.name == "PlaySoundHandle")
            log.sounds.push_back(static_cast<int>(call.args[0] - SOUND_HANDLE_BASE));
        if (call.name == "GetRandom") log.draws.push_back(call.args);
    }
    return log;
}

// Counts the slots in the whole object table whose kind equals the given kind exactly. Item kinds
// are matched as KIND_ITEM plus the item kind.
int CountKind(int kind) {
    int n = 0;
    for (int s = 0; s < OBJECT_SLOTS; s++) n += ObjectAttr(s, ATTR_KIND) == kind;
    return n;
}

// Returns -1 when no slot holds the kind. Tests assert a result above 0, which also rules out slot
// 0.
int FirstSlotOfKind(int kind) {
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) == kind) return s;
    return -1;
}

// A game on difficulty 1 at level 11, playing, with a still floor, the ship at its start.
class PlayerTest : public ::testing::Test {
protected:
    // Every test starts on difficulty 1. Tests that need another difficulty call StartGame again,
    // which resets the state.
    void SetUp() override { StartGame(1); }
    // Stops logging and discards leftover calls, so nothing recorded here carries over into the
    // next test.
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    // Logging stays off while the state is built, so setup calls never reach a test's log. Scroll
    // speed 0 keeps the ship from drifting. gPrevInputWord 0 makes a first BRK count as a new
    // press. The fixed seed makes ring draws repeatable. Calls made during setup are discarded
    // before logging is switched on.
    void StartGame(int difficulty) {
        KitTestLogCalls(false);
        gSettings[SETTING_PLAYER_STOCKS] = 2;
        InitGameState(difficulty);
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        InitPlayer();
        gPrevInputWord = 0;
        ClearSpriteList();
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = SOUND_HANDLE_BASE + n;
        SeedRandom(4357);
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    // One UpdatePlayer per word; returns the frames (1-based) on which a volley was fired.
    std::vector<int> Run(const std::vector<int>& words) {
        // A volley is counted only when the number of player shots rises during that frame. A
        // volley refused for lack of room would not appear here.
        std::vector<int> volleys;
        for (size_t f = 0; f < words.size(); f++) {
            int before = CountKind(KIND_PLAYER_SHOT);
            UpdatePlayer(words[f]);
            if (CountKind(KIND_PLAYER_SHOT) > before) volleys.push_back(static_cast<int>(f) + 1);
        }
        return volleys;
    }
    std::vector<int> Hold(int word, int frames) { return Run(std::vector<int>(frames, word)); }
};

}  // namespace

TEST_F(PlayerTest, InitPlayerWritesAFreshShipOverWhateverSlotOneHeld) {
    struct Case {
        int difficulty, gauge;
    } cases[] = {{0, 200}, {1, 0}, {2, 0}};
    for (const Case& c : cases) {
        StartGame(c.difficulty);
        // Filling every attribute with 77 shows that InitPlayer overwrites each one rather than
        // relying on a cleared slot.
        for (int a = 0; a < OBJECT_ATTRS; a++) P(a) = 77;  // a restart's leftovers
        gPlayerSlot = 0;
        EXPECT_TRUE(InitPlayer());
        EXPECT_EQ(gPlayerSlot, 1);
        for (int a = 0; a < OBJECT_ATTRS; a++) {
            int expected = 0;
            if (a == ATTR_KIND) expected = 0x1000;
            if (a == ATTR_X) expected = 200;
            if (a == ATTR_Y) expected = 720;
            if (a == PLAYER_ATTR_LIFE) expected = 100;
            // Only the starting break gauge depends on difficulty: 200 on difficulty 0 and 0 on
            // difficulty 1 and 2.
            if (a == PLAYER_ATTR_BREAK_GAUGE) expected = c.gauge;
            if (a == PLAYER_ATTR_BREAK_GAUGE_MAX) expected = 400;
            EXPECT_EQ(P(a), expected) << "difficulty " << c.difficulty << " attribute " << a;
        }
    }
}

TEST_F(PlayerTest, SteeringMovesFourUnitsAFrameAndBanksUpToEight) {
    struct Case {
        const char* name;
        std::vector<int> words;
        int x, y, velX, velY;
    } cases[] = {
        {"right 3", {INPUT_RIGHT, INPUT_RIGHT, INPUT_RIGHT}, 212, 720, 3, 0},
        {"left and up", {INPUT_LEFT | INPUT_UP, INPUT_LEFT | INPUT_UP}, 192, 712, -2, -2},
        {"down", {INPUT_DOWN}, 200, 724, 0, 1},
        {"bank caps at 8", std::vector<int>(10, INPUT_RIGHT), 240, 720, 8, 0},
        {"bank eases back", {INPUT_RIGHT, INPUT_RIGHT, INPUT_RIGHT, 0}, 212, 720, 2, 0},
        {"opposites cancel", {INPUT_LEFT | INPUT_RIGHT, INPUT_UP | INPUT_DOWN}, 200, 720, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(1);
        Run(c.words);
        EXPECT_EQ(P(ATTR_X), c.x) << c.name;
        EXPECT_EQ(P(ATTR_Y), c.y) << c.name;
        EXPECT_EQ(P(ATTR_VEL_X), c.velX) << c.name;
        EXPECT_EQ(P(ATTR_VEL_Y), c.velY) << c.name;
        // ATTR_AGE counts one per UpdatePlayer call, so it equals the number of words given.
        EXPECT_EQ(P(ATTR_AGE), static_cast<int>(c.words.size())) << c.name;
    }
}

TEST_F(PlayerTest, HeldShotFiresOnTheFirstFrameThenEverySeventh) {
    struct Case {
        const char* name;
        std::vector<int> words;
        std::vector<int> volleys;
    } cases[] = {
        {"held", std::vector<int>(16, SHOT), {1, 8, 15}},
        {"released one frame", {SHOT, SHOT, SHOT, SHOT, SHOT, SHOT, SHOT, 0, SHOT, SHOT}, {1, 9}},
        {"tapped", {SHOT, 0, SHOT, 0, 0, 0, 0, 0, SHOT}, {1, 9}},
    };
    for (const Case& c : cases) {
        StartGame(1);
        EXPECT_EQ(Run(c.words), c.volleys) << c.name;
    }
}

// Both shots leave from the position steered this frame, with the volley's heading and speed;
// the sound and the cooldown come with every volley.
TEST_F(PlayerTest, VolleySpawnsTwoShotsAtTheSteeredPosition) {
    Run({INPUT_RIGHT | SHOT});
    std::vector<std::vector<int>> shots;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) == KIND_PLAYER_SHOT)
            shots.push_back({ObjectAttr(s, ATTR_X), ObjectAttr(s, ATTR_Y),
                             ObjectAttr(s, ATTR_VEL_X), ObjectAttr(s, ATTR_VEL_Y),
                             ObjectAttr(s, SHOT_ATTR_ANGLE), ObjectAttr(s, SHOT_ATTR_SPEED),
                             ObjectAttr(s, ATTR_SPRITE), ObjectAttr(s, SHOT_ATTR_POWER)});
    // The two shots sit at offsets (+8, -24) and (+24, -8) from the steered position (204, 720).
    // Both share the same velocity, heading, speed, sprite and power.
    std::vector<std::vector<int>> expected = {{212, 696, 1686, -1707, 895, 2400, 43, 4},
                                              {228, 712, 1686, -1707, 895, 2400, 43, 4}};
    EXPECT_EQ(shots, expected);
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_COOLDOWN), 7);
    EXPECT_EQ(TakeLog().sounds, std::vector<int>{SE_PLAYER_SHOT});
}

TEST_F(PlayerTest, BurstOrFullGaugeVolleyUsesTheStrongShot) {
    struct Case {
        int burst, gauge, sprite, power;
    } cases[] = {{0, 399, 43, 4}, {0, 400, 51, 6}, {1, 0, 51, 6}};
    for (const Case& c : cases) {
        StartGame(1);
        P(PLAYER_ATTR_BURST_COUNT) = c.burst;
        P(PLAYER_ATTR_BREAK_GAUGE) = c.gauge;
        Run({SHOT});
        int s = FirstSlotOfKind(KIND_PLAYER_SHOT);
        ASSERT_GT(s, 0);
        EXPECT_EQ(ObjectAttr(s, ATTR_SPRITE), c.sprite)
            << "burst " << c.burst << " gauge " << c.gauge;
        EXPECT_EQ(ObjectAttr(s, SHOT_ATTR_POWER), c.power)
            << "burst " << c.burst << " gauge " << c.gauge;
    }
}

TEST_F(PlayerTest, RefusedShotsStillCostTheCooldownAndTheSound) {
    // A full bullet list makes the shot spawns fail. The cooldown and sound still follow, so a
    // refused volley keeps the same rhythm.
    gBulletCount = MAX_BULLET_LIST;
    Run({SHOT});
    EXPECT_EQ(CountKind(KIND_PLAYER_SHOT), 0);
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_COOLDOWN), 7);
    EXPECT_EQ(TakeLog().sounds, std::vector<int>{SE_PLAYER_SHOT});
    // Restored so that later tests do not start with a full bullet list.
    gBulletCount = 0;
}

// ShotIdle reads the cooldown from before this frame's volley: the first frame of firing still
// counts as idle.
TEST_F(PlayerTest, ShotIdleRisesToSixteenAndFallsWhileFiring) {
    // Twenty idle frames are more than enough to reach the cap of 16.
    Hold(0, 20);
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_IDLE), 16);
    Run({SHOT});
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_IDLE), 16);
    // The idle count falls by one on each of the five firing frames after the first: 16 - 5 = 11.
    Hold(SHOT, 5);
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_IDLE), 11);
}

TEST_F(PlayerTest, BreakStartsOnANewPressWithEnoughGauge) {
    struct Case {
        const char* name;
        int gauge, framesLeft, prevWord, level;
        bool starts;
        int levelAfter;
    } cases[] = {
        {"gauge 280", 280, 0, 0, 11, true, 10},
        {"gauge 279", 279, 0, 0, 11, false, 11},
        {"gauge 399", 399, 0, 0, 11, true, 10},
        {"full gauge costs no level", 400, 0, 0, 11, true, 11},
        {"held from the last frame", 400, 0, BRK, 11, false, 11},
        {"a break still runs", 300, 5, 0, 11, false, 11},
    };
    for (const Case& c : cases) {
        StartGame(1);
        P(PLAYER_ATTR_BREAK_GAUGE) = c.gauge;
        P(PLAYER_ATTR_BREAK_FRAMES_LEFT) = c.framesLeft;
        // A nonzero full-gauge frame count lets the test check that a new break resets it to 0.
        P(PLAYER_ATTR_FULL_GAUGE_FRAMES) = 12;
        gPrevInputWord = c.prevWord;
        Run({BRK | INPUT_RIGHT});
        Log log = TakeLog();
        EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), c.levelAfter) << c.name;
        if (!c.starts) {
            EXPECT_EQ(CountKind(KIND_BREAK_RING), 0) << c.name;
            EXPECT_EQ(P(PLAYER_ATTR_BURST_COUNT), 0) << c.name;
            EXPECT_TRUE(log.sounds.empty()) << c.name;
            continue;
        }
        int ring = FirstSlotOfKind(KIND_BREAK_RING);
        ASSERT_GT(ring, 0) << c.name;
        // The ring sits at the position after this frame's steering, 200 + 4, so steering runs
        // before the break is handled.
        EXPECT_EQ(ObjectAttr(ring, ATTR_X), 204) << c.name;  // the steered position
        EXPECT_EQ(ObjectAttr(ring, ATTR_Y), 720) << c.name;
        EXPECT_EQ(ObjectAttr(ring, ATTR_AGE), 0) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_BURST_COUNT), 1) << c.name;
        // The break lasts as many frames as the gauge held when it started.
        EXPECT_EQ(P(PLAYER_ATTR_BREAK_FRAMES_LEFT), c.gauge) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_FULL_GAUGE_FRAMES), 0) << c.name;
        EXPECT_EQ(log.sounds, std::vector<int>{SE_BREAK}) << c.name;
        // UpdatePlayer stores the current word as the previous one, which is what later press
        // checks compare against.
        EXPECT_EQ(gPrevInputWord, BRK | INPUT_RIGHT) << c.name;
    }
}

TEST_F(PlayerTest, BreakTurnsEveryEnemyBulletIntoABulletItem) {
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    for (int i = 0; i < 3; i++) {
        int s = AllocObject();
        ObjectAttr(s, ATTR_KIND) = KIND_ENEMY_BULLET;
        ObjectAttr(s, ATTR_X) = 300 + i;
        ObjectAttr(s, ATTR_Y) = 500;
    }
    Run({BRK});
    EXPECT_EQ(CountKind(KIND_ENEMY_BULLET), 0);
    // All three bullets become bullet items, and no enemy bullet is left.
    EXPECT_EQ(CountKind(KIND_ITEM + ITEM_KIND_BULLET), 3);
}

TEST_F(PlayerTest, BreakWithoutAFreeSlotChangesNothingButStillSounds) {
    // Fills every free allocatable slot with a kind that is not a ring, so the ring cannot be
    // allocated and the CountKind checks stay clean. The filled slots remain until the next
    // StartGame.
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
        if (ObjectAttr(s, ATTR_KIND) == 0) ObjectAttr(s, ATTR_KIND) = KIND_BREAK_RING + 1;
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    // When no slot is free, StartBreak returns -1 and leaves the burst count, frames left and
    // level untouched.
    EXPECT_EQ(StartBreak(100, 100), -1);
    EXPECT_EQ(P(PLAYER_ATTR_BURST_COUNT), 0);
    EXPECT_EQ(P(PLAYER_ATTR_BREAK_FRAMES_LEFT), 0);
    EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), 11);
    Run({BRK});
    // The break sound plays even though the ring could not be spawned.
    EXPECT_EQ(TakeLog().sounds, std::vector<int>{SE_BREAK});
    EXPECT_EQ(P(PLAYER_ATTR_BURST_COUNT), 0);
}

// The stage-script step's drain is played here by hand: gauge and frames left fall together.
TEST_F(PlayerTest, HoldingBreakThroughABreaksEndDoesNotStartAnother) {
    P(PLAYER_ATTR_BREAK_GAUGE) = 280;
    Run({BRK});
    ASSERT_EQ(P(PLAYER_ATTR_BURST_COUNT), 1);
    // The gauge and frames left are drained by hand one per frame, from 280 down to 0. BRK stays
    // held the whole time.
    for (int f = 0; f < 280; f++) {
        P(PLAYER_ATTR_BREAK_GAUGE) -= 1;
        P(PLAYER_ATTR_BREAK_FRAMES_LEFT) -= 1;
        UpdatePlayer(BRK);
    }
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;  // refilled while the button stays down
    // The gauge is refilled to 300 but the button was never released, so no new break starts and
    // frames left stays 0.
    Hold(BRK, 3);
    EXPECT_EQ(P(PLAYER_ATTR_BREAK_FRAMES_LEFT), 0);
    // Releasing for one frame and pressing again counts as a new press, so a break starts with the
    // full 300 frames.
    Run({0, BRK});
    EXPECT_EQ(P(PLAYER_ATTR_BREAK_FRAMES_LEFT), 300);
}

// Ring draws: 51 + GetRandom(7) for each of 128 sparks, in order; seed 4357 gives 6, 7, 4, 1.
TEST_F(PlayerTest, RingQueuesAHundredTwentyEightSparksWithOneDrawEach) {
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    int ring = StartBreak(320, 560);
    ASSERT_GT(ring, 0);
    // Age 10 sets both the base heading and the radius (8 * 10 = 80) of the ring drawn this frame.
    ObjectAttr(ring, ATTR_AGE) = 10;
    TakeLog();
    // Reseeding after StartBreak makes this frame's draws the fixed sequence 6, 7, 4, 1, and so
    // on.
    SeedRandom(4357);
    KitTestTakeCalls();
    UpdateBreakRing(ring);
    Log log = TakeLog();
    ASSERT_EQ(log.draws.size(), 128u);
    // Every draw asks GetRandom for bound 7, and the sprite is 51 plus the result.
    for (const auto& d : log.draws) EXPECT_EQ(d[0], 7);
    ASSERT_EQ(gSpriteList.entryCount, 128);
    const auto& f = gSpriteList.fields;
    // Spark i stands at heading a + 8i on a circle of radius 8a around the centre (320, 560).
    struct Case {
        int entry, dx, dy, sprite;
    } cases[] = {
        {0, 79, 4, 57},  {1, 79, 8, 58},   {2, 78, 12, 55},
        {3, 78, 16, 52}, {32, -4, 79, -1}, {127, 79, 0, -1},
    };
    for (const Case& c : cases) {
        std::vector<int> got = {f[SPRITE_ENTRY_X][c.entry],
                                f[SPRITE_ENTRY_Y][c.entry],
                                f[SPRITE_ENTRY_HEIGHT][c.entry],
                                f[SPRITE_ENTRY_SCALE_PERCENT][c.entry],
                                f[SPRITE_ENTRY_FLAGS][c.entry],
                                f[SPRITE_ENTRY_BLEND_VALUE][c.entry],
                                f[SPRITE_ENTRY_SHADOW_SPRITE][c.entry]};
        // Screen Y is half of the world Y: spark 0 at world y 564 is queued at 282. Every spark
        // has height 16, scale 400, additive blend 215 and no shadow.
        std::vector<int> expected = {320 + c.dx, (560 + c.dy) / 2, 16, 400, SPRITE_FLAG_ADD, 215,
                                     0};
        EXPECT_EQ(got, expected) << "spark " << c.entry;
        int sprite = f[SPRITE_ENTRY_SPRITE][c.entry];
        EXPECT_TRUE(c.sprite < 0 ? sprite >= 51 && sprite <= 58 : sprite == c.sprite)
            << "spark " << c.entry << " sprite " << sprite;
    }
    // Each UpdateBreakRing advances the ring's age by one.
    EXPECT_EQ(ObjectAttr(ring, ATTR_AGE), 11);
}

TEST_F(PlayerTest, RingFadesAfterSixtyFourFramesAndEndsTheBreakWhenTheGaugeIsDry) {
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    int ring = StartBreak(320, 560);
    GameStateAttr(GS_NEXT_SUSHI_KIND) = 4;
    struct Step {
        int age, gauge;
        size_t draws;
        bool ended;
    } steps[] = {{63, 5, 128, false}, {64, 5, 0, false}, {200, 1, 0, false}, {201, 0, 0, true}};
    for (const Step& s : steps) {
        ObjectAttr(ring, ATTR_AGE) = s.age;
        P(PLAYER_ATTR_BREAK_GAUGE) = s.gauge;
        ClearSpriteList();
        KitTestTakeCalls();
        UpdateBreakRing(ring);
        EXPECT_EQ(TakeLog().draws.size(), s.draws) << "age " << s.age;
        EXPECT_EQ(gSpriteList.entryCount, static_cast<int>(s.draws)) << "age " << s.age;
        // Ending the break clears the ring's slot, resets the burst count and sets the next sushi
        // kind to 0.
        EXPECT_EQ(ObjectAttr(ring, ATTR_KIND), s.ended ? 0 : KIND_BREAK_RING) << "age " << s.age;
        EXPECT_EQ(P(PLAYER_ATTR_BURST_COUNT), s.ended ? 0 : 1) << "age " << s.age;
        EXPECT_EQ(GameStateAttr(GS_NEXT_SUSHI_KIND), s.ended ? 0 : 4) << "age " << s.age;
    }
}

// Input held throughout is ignored for 30 frames while the ship is carried down-left; then it
// steers and fires again.
TEST_F(PlayerTest, KnockBackIgnoresInputForThirtyFrames) {
    P(ATTR_X) = 320;
    P(ATTR_Y) = 560;
    P(PLAYER_ATTR_SHOT_COOLDOWN) = 5;
    // DamagePlayer starts the knock-back from (320, 560) with the cooldown at 5. TakeLog then
    // discards the damage's calls.
    DamagePlayer(20);
    TakeLog();
    int word = INPUT_RIGHT | SHOT | BRK;
    P(PLAYER_ATTR_BREAK_GAUGE) = 400;
    EXPECT_TRUE(Hold(word, 30).empty());
    // Over the 30 frames the ship is carried 92 units left and 92 units down, and its banking
    // settles at zero.
    EXPECT_EQ(P(ATTR_X), 228);
    EXPECT_EQ(P(ATTR_Y), 652);
    EXPECT_EQ(P(ATTR_VEL_X), 0);
    EXPECT_EQ(P(ATTR_VEL_Y), 0);
    // The cooldown stays frozen at 5 during knock-back, and the full gauge triggers no break.
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_COOLDOWN), 5);
    EXPECT_EQ(P(PLAYER_ATTR_MOTION_FLAGS), PLAYER_KNOCKBACK);
    EXPECT_EQ(P(PLAYER_ATTR_INVULN_TIMER), 30);
    EXPECT_EQ(CountKind(KIND_BREAK_RING), 0);
    Run({word});
    // On frame 31 knock-back is over: steering adds 4 to x, and the cooldown falls from 5 to 4, so
    // no volley fires yet.
    EXPECT_EQ(P(PLAYER_ATTR_MOTION_FLAGS), 1);
    EXPECT_EQ(P(ATTR_X), 232);
    EXPECT_EQ(P(PLAYER_ATTR_SHOT_COOLDOWN), 4);
    EXPECT_EQ(CountKind(KIND_BREAK_RING), 0);  // the break was not newly pressed
}

TEST_F(PlayerTest, PushBackReturnsAtMostEightUnitsAlongEachDiamondAxis) {
    struct Case {
        int x, y, ex, ey;
    } cases[] = {
        {100, 400, 108, 408},  // far beyond the upper-left edge
        {384, 100, 384, 116},  // beyond the top corner: both pushes add up on y
        {700, 496, 684, 496},  // beyond the right corner
        {-2, 624, 0, 624},     // one pass brings it onto the left corner
        {320, 560, 320, 560},  // inside: untouched
    };
    for (const Case& c : cases) {
        StartGame(1);
        P(ATTR_X) = c.x;
        P(ATTR_Y) = c.y;
        // One frame with no input applies the push-back once. Each diamond axis pushes at most 8
        // units per frame.
        Run({0});
        EXPECT_EQ(P(ATTR_X), c.ex) << "from " << c.x << "," << c.y;
        EXPECT_EQ(P(ATTR_Y), c.ey) << "from " << c.x << "," << c.y;
    }
}

TEST_F(PlayerTest, FullGaugePaysEveryFrameAndStepsTheMultiplierEveryNineHundred) {
    struct Case {
        const char* name;
        int difficulty, playState, timeLeft, multiplier, framesBefore;
        int score, framesAfter, multiplierAfter, levelAfter;
        bool bonus;
    } cases[] = {
        {"playing", 1, PLAY_STATE_PLAYING, 0, 1, 0, 110, 1, 1, 11, false},
        {"time limit runs", 1, PLAY_STATE_PLAYING, 500, 1, 0, 0, 1, 1, 11, false},
        {"900th frame", 1, PLAY_STATE_PLAYING, 500, 4, 899, 0, 0, 5, 12, true},
        {"multiplier at cap", 1, PLAY_STATE_PLAYING, 0, 9, 899, 110, 0, 9, 11, false},
        {"mild cap is 3", 0, PLAY_STATE_PLAYING, 0, 3, 899, 10, 0, 3, 1, false},
        {"tally", 1, PLAY_STATE_TALLY, 0, 1, 899, 0, 899, 1, 11, false},
    };
    for (const Case& c : cases) {
        StartGame(c.difficulty);
        GameStateAttr(GS_PLAY_STATE) = c.playState;
        GameStateAttr(GS_TIME_LEFT) = c.timeLeft;
        GameStateAttr(GS_MULTIPLIER) = c.multiplier;
        P(PLAYER_ATTR_BREAK_GAUGE) = 400;
        P(PLAYER_ATTR_FULL_GAUGE_FRAMES) = c.framesBefore;
        Run({0});
        EXPECT_EQ(GameStateAttr(GS_SCORE), c.score) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_FULL_GAUGE_FRAMES), c.framesAfter) << c.name;
        EXPECT_EQ(GameStateAttr(GS_MULTIPLIER), c.multiplierAfter) << c.name;
        EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), c.levelAfter) << c.name;
        EXPECT_EQ(TakeLog().sounds, c.bonus ? std::vector<int>{SE_BONUS} : std::vector<int>{})
            << c.name;
    }
}

TEST_F(PlayerTest, LifeIsLostAfterTheDeadFramesRun) {
    struct Case {
        int stocks;
        int word;
        int lostOnFrame;
    } cases[] = {{1, 0, 121}, {0, 0, 301}, {1, SHOT, 31}, {0, SHOT, 31}};
    for (const Case& c : cases) {
        StartGame(1);
        GameStateAttr(GS_STOCKS) = c.stocks;
        GameStateAttr(GS_MULTIPLIER) = 5;
        GameStateAttr(GS_CHECKPOINT_TEXT_TIMER) = 20;
        P(PLAYER_ATTR_LIFE) = 0;
        int frame = 0;
        // The 400-frame cap stops the loop if the play state never changes.
        while (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING && frame < 400) {
            UpdatePlayer(c.word);
            frame++;
        }
        EXPECT_EQ(frame, c.lostOnFrame) << "stocks " << c.stocks << " word " << c.word;
        EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
        // Losing the life resets the multiplier to 1 and clears the checkpoint text timer.
        EXPECT_EQ(GameStateAttr(GS_MULTIPLIER), 1);
        EXPECT_EQ(GameStateAttr(GS_CHECKPOINT_TEXT_TIMER), 0);
        EXPECT_EQ(P(ATTR_AGE), c.lostOnFrame);
        EXPECT_EQ(P(PLAYER_ATTR_DEAD_FRAMES), c.lostOnFrame);
    }
}

TEST_F(PlayerTest, FirstDeadFrameDropsTheLevelByDifficulty) {
    struct Case {
        int difficulty, level, after;
    } cases[] = {{1, 11, 10}, {1, 12, 10}, {1, 16, 14}, {1, 17, 14},
                 {0, 10, 7},  {2, 21, 21}, {1, 2, 1}};
    for (const Case& c : cases) {
        StartGame(c.difficulty);
        GameStateAttr(GS_PHASE_LEVEL) = c.level;
        P(PLAYER_ATTR_LIFE) = -3;
        // Two dead frames give the same result as a single drop, so only the first dead frame
        // lowers the level.
        Run({0, 0});
        EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), c.after)
            << "difficulty " << c.difficulty << " level " << c.level;
    }
}

// The wreck drifts with the floor, keeps its cooldown and gauge, and leaves gPrevInputWord
// alone, so a break held through death is no new press afterwards.
TEST_F(PlayerTest, DeadShipDriftsWithTheScrollAndIgnoresInput) {
    // At scroll speed -6 the wreck moves 12 units left and 12 units down each frame: 24 each way
    // over two frames.
    GameStateAttr(GS_SCROLL_SPEED) = -6;
    P(ATTR_X) = 320;
    P(ATTR_Y) = 560;
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    P(PLAYER_ATTR_LIFE) = 0;
    gPrevInputWord = 0;
    EXPECT_TRUE(Run({SHOT | BRK | INPUT_RIGHT, SHOT | BRK}).empty());
    EXPECT_EQ(P(ATTR_X), 320 - 24);
    EXPECT_EQ(P(ATTR_Y), 560 + 24);
    // The wreck leaves the previous input word untouched, and neither the BRK nor the SHOT in the
    // words takes effect.
    EXPECT_EQ(gPrevInputWord, 0);
    EXPECT_EQ(CountKind(KIND_BREAK_RING), 0);
}

TEST_F(PlayerTest, DrawPlayerQueuesTheShipItsBlinkAndItsWreck) {
    struct Case {
        const char* name;
        int x, y, age, life, invuln, cooldown, velX, velY;
        bool drawn;
        int height, angle, sprite;
    } cases[] = {
        {"idle frame 0", 320, 560, 0, 100, 0, 0, 0, 0, true, 24, 0, 1024},
        {"idle frame 3", 320, 560, 31, 100, 0, 0, 0, 0, true, 24, 0, 1027},
        {"frames wrap", 320, 560, 33, 100, 0, 0, 0, 0, true, 24, 0, 1024},
        {"firing, banked", 320, 560, 9, 100, 0, 3, 3, -8, true, 24, -10, 1029},
        {"blink shown", 320, 560, 3, 100, 20, 0, 0, 0, true, 24, 0, 1024},
        {"blink hidden", 320, 560, 4, 100, 20, 0, 0, 0, false, 0, 0, 0},
        {"wreck inside", 320, 560, 4, 0, 20, 0, 5, 5, true, 0, 0, 1032},
        {"wreck beyond the top", 384, 200, 4, -5, 0, 0, 0, 0, true, -100, 0, 1032},
    };
    for (const Case& c : cases) {
        StartGame(1);
        P(ATTR_X) = c.x;
        P(ATTR_Y) = c.y;
        P(ATTR_AGE) = c.age;
        P(PLAYER_ATTR_LIFE) = c.life;
        P(PLAYER_ATTR_INVULN_TIMER) = c.invuln;
        P(PLAYER_ATTR_SHOT_COOLDOWN) = c.cooldown;
        P(ATTR_VEL_X) = c.velX;
        P(ATTR_VEL_Y) = c.velY;
        DrawPlayer();
        if (!c.drawn) {
            EXPECT_EQ(gSpriteList.entryCount, 0) << c.name;
            continue;
        }
        ASSERT_EQ(gSpriteList.entryCount, 1) << c.name;
        const auto& f = gSpriteList.fields;
        std::vector<int> got = {f[SPRITE_ENTRY_X][0],      f[SPRITE_ENTRY_Y][0],
                                f[SPRITE_ENTRY_HEIGHT][0], f[SPRITE_ENTRY_SCALE_PERCENT][0],
                                f[SPRITE_ENTRY_ANGLE][0],  f[SPRITE_ENTRY_SPRITE][0],
                                f[SPRITE_ENTRY_FLAGS][0],  f[SPRITE_ENTRY_SHADOW_SPRITE][0]};
        // Screen Y is half the world Y. Every drawn case has scale 100, no flags and shadow sprite
        // 68.
        std::vector<int> expected = {c.x, c.y / 2, c.height, 100, c.angle, c.sprite, 0, 68};
        EXPECT_EQ(got, expected) << c.name;
    }
}

// The player's own step draws nothing; the break's draws come from the bullets it cancels.
TEST_F(PlayerTest, UpdatePlayerDrawsNoRandomNumbers) {
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    // No enemy bullets exist here, so the break has nothing to cancel and nothing to draw randomly
    // for. The dead frames and DrawPlayer must draw no random numbers either.
    Run({SHOT | INPUT_UP, SHOT | BRK, 0, INPUT_LEFT});
    P(PLAYER_ATTR_LIFE) = 0;
    Run({0, SHOT});
    DrawPlayer();
    EXPECT_TRUE(TakeLog().draws.empty());
}
