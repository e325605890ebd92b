// Boss 23's arrival, wait, landing and rings; its pods' dashes and fire; kind 27's rings by phase
// level; and boss 28's entry, crosses, level-dependent fire and leaving.
#include "enemies/boss_23.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "enemies/spawners.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

using namespace enemy_test;

// Every StartGame, including the ones inside case loops, leaves the scroll speed at 0, so the
// exact positions checked below come only from each enemy's own velocity; a test that wants scroll
// sets it afterwards, as the kind 27 scroll test does.
class Boss23Test : public EnemyTest {
protected:
    void StartGame(int level) override {
        EnemyTest::StartGame(level);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
    }
};

}  // namespace

// --- Boss 23 -------------------------------------------------------------------------------------

TEST_F(Boss23Test, Boss23ArrivesLowersItselfAndSendsTwoPodsAt80) {
    // Boss 23 enters at height 128 and, over the 96 frames below, halves that to 64 while moving
    // by (-40, +40) from (520, 360) to (480, 400).
    int boss = Spawn(23, 520, 360);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 128);
    // Frame index a runs 0 to 95; the two kind-24 pods and SE_27 both first appear on frame 80,
    // the sound only then and the pod count staying at 2 for the frames after.
    for (int a = 0; a < 96; a++) {
        UpdateEnemyKind23(boss);
        std::vector<int> sounds = Sounds();
        EXPECT_EQ(SlotsOfKind(24).size(), a < 80 ? 0u : 2u) << a;
        EXPECT_EQ(Has(sounds, SE_27), a == 80) << a;
    }
    EXPECT_EQ(A(boss, ATTR_X), 480);
    EXPECT_EQ(A(boss, ATTR_Y), 400);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 64);
    // The boss is still arriving after frame 95 because its two pods are still listed, which the
    // next test shows holds it back.
    EXPECT_EQ(A(boss, BOSS23_ATTR_STATE), BOSS23_STATE_ARRIVING);
    // Pods are taken in slot order, so pod number 0 is expected in the lower slot; both start with
    // the same (-5, +5) velocity from different places.
    std::vector<int> pods = SlotsOfKind(24);
    struct Want {
        int x, y, number;
    } want[] = {{448, 240, 0}, {640, 432, 1}};
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(A(pods[i], ATTR_X), want[i].x);
        EXPECT_EQ(A(pods[i], ATTR_Y), want[i].y);
        EXPECT_EQ(A(pods[i], ATTR_VEL_X), -5);
        EXPECT_EQ(A(pods[i], ATTR_VEL_Y), 5);
        EXPECT_EQ(A(pods[i], POD_ATTR_NUMBER), want[i].number);
    }
    // With no free slot nothing is written, and the sound plays all the same.
    StartGame(1);
    boss = Spawn(23, 480, 400, 80);
    FillObjectTableLeaving();
    UpdateEnemyKind23(boss);
    EXPECT_TRUE(Has(Sounds(), SE_27));
}

// Frame 95 never moves on; from frame 96 the boss moves on only when no kind-24 object exists, so
// one or two pods keep it arriving, and age 300 shows the wait has no upper limit.
TEST_F(Boss23Test, Boss23WaitsFromFrame96UntilNoPodIsListed) {
    struct Case {
        int age, pods, stateAfter;
    } cases[] = {{95, 0, BOSS23_STATE_ARRIVING},
                 {96, 1, BOSS23_STATE_ARRIVING},
                 {96, 2, BOSS23_STATE_ARRIVING},
                 {96, 0, BOSS23_STATE_MOVING_IN},
                 {300, 0, BOSS23_STATE_MOVING_IN}};
    for (const Case& c : cases) {
        StartGame(1);
        // The pods stand away from the boss at (300, 600) and (340, 600); the cases vary only how
        // many there are.
        for (int i = 0; i < c.pods; i++) Spawn(24, 300 + 40 * i, 600);
        int boss = Spawn(23, 480, 400, c.age);
        UpdateEnemyKind23(boss);
        EXPECT_EQ(A(boss, BOSS23_ATTR_STATE), c.stateAfter) << c.age << " with " << c.pods;
    }
}

TEST_F(Boss23Test, Boss23LandsInPlaceAndBecomesATargetOnThe61stFrameOfItsFight) {
    // Starting 4 off in each axis from (360, 520) at height 34 shows one frame of moving in covers
    // the last (-4, +4), and the next frame brings the height to 32.
    int boss = Spawn(23, 364, 516, 200);
    A(boss, BOSS23_ATTR_STATE) = BOSS23_STATE_MOVING_IN;
    A(boss, ENEMY_ATTR_HEIGHT) = 34;
    UpdateEnemyKind23(boss);
    EXPECT_EQ(A(boss, ATTR_X), 360);
    EXPECT_EQ(A(boss, ATTR_Y), 520);
    UpdateEnemyKind23(boss);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 32);
    EXPECT_EQ(A(boss, BOSS23_ATTR_STATE), BOSS23_STATE_MOVING_IN) << "it lands first";
    // The sounds are read and dropped here so that the SE_BREAK check sees only the frame that
    // switches to the fight.
    Sounds();
    UpdateEnemyKind23(boss);
    EXPECT_EQ(A(boss, BOSS23_ATTR_STATE), BOSS23_STATE_FIGHT);
    EXPECT_TRUE(Has(Sounds(), SE_BREAK));
    // Fight frames 1 to 60 keep the boss invulnerable with radius 4, and frame 61 gives it its
    // target life and radius; ASSERT stops at the first wrong frame instead of reporting every
    // later one.
    for (int f = 1; f <= 61; f++) {
        bool target = f == 61;
        UpdateEnemyKind23(boss);
        ASSERT_EQ(A(boss, ENEMY_ATTR_LIFE), target ? BOSS23_TARGET_LIFE : LIFE_INVULNERABLE) << f;
        EXPECT_EQ(A(boss, ENEMY_ATTR_RADIUS), target ? BOSS23_TARGET_RADIUS : 4) << f;
    }
    // Becoming a target also sets its maximum life to the same value and turns on the boss gauge
    // flag.
    EXPECT_EQ(A(boss, ENEMY_ATTR_MAX_LIFE), BOSS23_TARGET_LIFE);
    EXPECT_TRUE(A(boss, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_BOSS_GAUGE);
    // The first ring comes four frames after it becomes a target: none through frame 64, some on
    // frame 65.
    EXPECT_TRUE(Bullets().empty());
    for (int f = 62; f <= 64; f++) UpdateEnemyKind23(boss);
    EXPECT_TRUE(Bullets().empty());
    UpdateEnemyKind23(boss);  // the 65th frame
    EXPECT_FALSE(Bullets().empty());
}

TEST_F(Boss23Test, Boss23FiresBouncingRingsByPhaseLevel) {
    // Case comments take m as w % 32 (80 → 16, 88 → 24, 124 → 28); the bound on m grows with
    // level, 17 at level 1 and 27 at level 11, so w = 84 (m = 20) fires nothing at level 1. The
    // firing w values are all multiples of 4, while 66 and 63 fire nothing. Ring speed is 672 + 32
    // × (L − 1): 672, 992 and 1312 at levels 1, 11 and 21.
    struct Case {
        int level, w;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 64, Fan(46, 12, 85, 672, 1584, BULLET_BOUNCE_ALL)},
        {1, 80, Fan(46, 12, 85, 672, 1584, BULLET_BOUNCE_ALL)},  // m = 16 < 17
        {1, 84, {}},
        {11, 88, Fan(46, 16, 64, 992, 1584, BULLET_BOUNCE_ALL)},  // m = 24 < 27
        {11, 66, {}},
        {21, 124, Fan(69, 16, 64, 1312, 1584, BULLET_BOUNCE_ALL)},  // m = 28
        {21, 63, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(23, 360, 520, 500);
        A(boss, BOSS23_ATTR_STATE) = BOSS23_STATE_FIGHT;
        A(boss, BOSS23_ATTR_FIGHT_TIME) = c.w;
        UpdateEnemyKind23(boss);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " w " << c.w;
        // The fight counter goes up by one whether or not a ring fires, and SE_ENEMY_VOLLEY plays
        // exactly when one does.
        EXPECT_EQ(A(boss, BOSS23_ATTR_FIGHT_TIME), c.w + 1);
        EXPECT_EQ(Has(Sounds(), SE_ENEMY_VOLLEY), !c.expected.empty());
    }
}

// --- Pods ----------------------------------------------------------------------------------------

TEST_F(Boss23Test, PodsDashAlongTheFourDiagonalsInTurnAndPod1SetsOffFirst) {
    // Ages 384, 768 and 1152 dash, 385 does not; the velocity comes from the dash count modulo 4:
    // 0 → (6, 6), 1 → (-8, 8), 2 → (-6, -6), 3 → (8, -8), and count 6 gives the same as 2. Pod 1
    // alone also dashes at age 64, taking the count-1 velocity and jumping its count from 0 to 2;
    // pod 0 at 64 stays at rest.
    struct Case {
        int age, number, dashes;
        int vx, vy, dashesAfter;
    } cases[] = {
        {384, 0, 0, 6, 6, 1},   {768, 0, 1, -8, 8, 2},
        {384, 1, 2, -6, -6, 3}, {384 * 3, 0, 3, 8, -8, 4},
        {384, 1, 6, -6, -6, 7}, {64, 1, 0, -8, 8, 2},  // pod 1's first dash
        {64, 0, 0, 0, 0, 0},    {385, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int pod = Spawn(24, 480, 480, c.age);
        A(pod, POD_ATTR_NUMBER) = c.number;
        A(pod, POD_ATTR_DASHES) = c.dashes;
        UpdateEnemyKind24(pod);
        std::vector<int> sounds = Sounds();
        EXPECT_EQ(A(pod, ATTR_VEL_X), c.vx) << c.age << " pod " << c.number;
        EXPECT_EQ(A(pod, ATTR_VEL_Y), c.vy) << c.age << " pod " << c.number;
        EXPECT_EQ(A(pod, POD_ATTR_DASHES), c.dashesAfter);
        // The new velocity is applied on the dash frame itself, so X is 480 plus the new vx; where
        // no dash happens vx stays 0 and the pod stays put.
        EXPECT_EQ(A(pod, ATTR_X), 480 + c.vx);
        // Pod 1's early dash at age 64 plays SE_CHECKPOINT, while the dashes at multiples of 384
        // play SE_EXPLOSION_SMALL.
        EXPECT_EQ(Has(sounds, c.age == 64 ? SE_CHECKPOINT : SE_EXPLOSION_SMALL), c.vx != 0);
        EXPECT_TRUE(Bullets().empty()) << "no rest volley on the dash frame";
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 1);
    }
}

TEST_F(Boss23Test, PodsFireSixWayRingsAtRestAndAimedFansOnTheMoveAboveLevel10) {
    constexpr int X = 480, Y = 480;
    // The rest ring's heading swings with age as trunc(sin(a × π / 96) × 80), and its last Fan
    // value is 1600 plus 4 per pod number, so pods 0 and 1 differ only there.
    auto rest = [](int a, int number) {
        int h = static_cast<int>(std::sin(a * PI_SINGLE / 96) * 80);
        return Fan(h, 6, 171, 480, 1600 + 4 * number);
    };
    int aim = AngleToPlayer(X, Y);
    // Case comments take r as a % 384, the dash period (584 → 200, 672 → 288). At rest a pod fires
    // only from a = 128 on even r, while r < 182 or r > 286 at level 1, the lower window reaching
    // 222 at level 21; SE_ENEMY_VOLLEY plays only when r % 8 == 0. A moving pod (v = 3) fires an
    // 8-way aimed fan at speed 408 at level 11 on age 136, but not at level 10 nor on age 137.
    struct Case {
        int level, age, v, number;
        std::vector<Bullet> expected;
        bool sound;
    } cases[] = {
        {1, 130, 0, 0, rest(130, 0), false},   // r = 130 < 182
        {1, 136, 0, 1, rest(136, 1), true},    // r % 8 == 0
        {1, 584, 0, 0, {}, false},             // r = 200: the quiet middle
        {1, 672, 0, 0, rest(672, 0), true},    // r = 288 > 286
        {21, 604, 0, 0, rest(604, 0), false},  // r = 220 < 222
        {21, 614, 0, 0, {}, false},            // r = 230
        {1, 131, 0, 0, {}, false},             // odd r
        {1, 100, 0, 0, {}, false},             // not before a = 128
        {11, 136, 3, 0, Fan(aim, 8, 128, 408, 1612), true},
        {10, 136, 3, 0, {}, false},
        {11, 137, 3, 0, {}, false},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int pod = Spawn(24, X, Y, c.age);
        A(pod, POD_ATTR_NUMBER) = c.number;
        A(pod, ATTR_VEL_X) = A(pod, ATTR_VEL_Y) = c.v;
        UpdateEnemyKind24(pod);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        EXPECT_EQ(Has(Sounds(), SE_ENEMY_VOLLEY), c.sound) << c.age;
        if (c.expected.empty()) continue;
        int x, y;
        // With v = 3 a bullet launched after the move would start 3 off in each axis, so the
        // recovered start of the first bullet must equal the spawn point.
        Origin(BulletSlots()[0], 32, x, y);
        EXPECT_EQ(x, X) << "fired before it moves";
        EXPECT_EQ(y, Y);
    }
}

// --- Kind 27 -------------------------------------------------------------------------------------

TEST_F(Boss23Test, Kind27FiresRingsOf4To16ByLevelTurningEvery48Frames) {
    // Ring size goes by level: 4-way through level 6, 8-way at 7, 12-way at 14 and 20, 16-way at
    // 21. Speed is 800 + 8L (808, 848, 856, 912, 960, 968). Rings fire at a % 48 == 0 and for some
    // frames after, a window that widens with level: a % 48 = 12 still fires at level 1, 28 at
    // level 20, while 16 and 44 fire nothing at level 1.
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 48, Fan(64, 4, 256, 808, 1616)},
        {1, 60, Fan(64, 4, 256, 808, 1616)},  // a % 48 = 12 < 13
        {1, 64, {}},
        {1, 44, {}},
        {6, 96, Fan(128, 4, 256, 848, 1616)},
        {7, 96, Fan(64, 8, 128, 856, 1616)},
        {14, 144, Fan(63, 12, 85, 912, 1616)},
        {20, 220, Fan(84, 12, 85, 960, 1616)},  // a % 48 = 28 < 32
        {21, 192, Fan(64, 16, 64, 968, 1616)},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int enemy = Spawn(27, 448, 400, c.age);
        UpdateEnemyKind27(enemy);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        // Only levels above 20 set the cancels-bullets flag.
        EXPECT_EQ((A(enemy, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_CANCELS_BULLETS) != 0, c.level > 20);
    }
}

TEST_F(Boss23Test, Kind27TakesItsSpriteOffsetOnceRidesTheScrollAndKeepsItsVelocity) {
    // At scroll speed -2 each frame's (4, -4) step is exactly undone, so the expected arithmetic
    // treats the scroll as moving it by (-4, +4) per frame.
    GameStateAttr(GS_SCROLL_SPEED) = -2;
    int enemy = Spawn(27, 448, 400);
    A(enemy, KIND27_ATTR_SPRITE_OFFSET) = 1;
    A(enemy, ATTR_VEL_X) = 4;
    A(enemy, ATTR_VEL_Y) = -4;
    for (int f = 0; f < 9; f++) UpdateEnemyKind27(enemy);
    // After nine frames the sprite is base 2138 plus the offset once, not nine times; vx still
    // being 4 shows kind 27 applies no braking.
    EXPECT_EQ(A(enemy, ATTR_SPRITE), 2138 + 1);
    EXPECT_EQ(A(enemy, ATTR_VEL_X), 4) << "no brake";
    EXPECT_EQ(A(enemy, ATTR_X), 448 + 9 * (4 - 4));
    EXPECT_EQ(A(enemy, ATTR_Y), 400 + 9 * (-4 + 4));
}

// --- Boss 28 -------------------------------------------------------------------------------------

TEST_F(Boss23Test, Boss28StartsItsTimeFillRisesAndCirclesItselfWithSparks) {
    // Spawned at height 64, the boss's first update makes one kind-29 fill that points back at the
    // boss's slot and kind with lifetime 1120; frames 1 to 39 then play SE_BREAK only at a == 8
    // and leave it at height 96.
    int boss = Spawn(28, 384, 560);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 64);
    UpdateEnemyKind28(boss);
    std::vector<int> fill = SlotsOfKind(29);
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_EQ(A(fill[0], FILL_ATTR_PAIR_KIND), 26);
    EXPECT_EQ(A(fill[0], FILL_ATTR_WATCHED), boss);
    EXPECT_EQ(A(fill[0], FILL_ATTR_WATCHED_KIND), KIND_ENEMY + 28);
    EXPECT_EQ(A(fill[0], FILL_ATTR_LIFETIME), 1120);
    for (int a = 1; a < 40; a++) {
        UpdateEnemyKind28(boss);
        EXPECT_EQ(Has(Sounds(), SE_BREAK), a == 8) << a;
    }
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 96);

    // Spark radius rises as 50 + 2a to 150 at a = 50, then falls as 200 − a to 101 at a = 99, and
    // from a = 100 no sparks appear.
    struct Case {
        int age, radius, sparks;
    } cases[] = {{0, 50, 4}, {50, 150, 4}, {99, 101, 4}, {100, 100, 0}};
    for (const Case& c : cases) {
        StartGame(1);
        boss = Spawn(28, 384, 560, c.age);
        UpdateEnemyKind28(boss);
        std::vector<int> found;
        // Sparks are picked out by a scale equal to the expected radius, and found[i] is checked
        // against the i-th quarter turn, so the test expects them in the effect table in the order
        // they were made.
        for (int s = 0; s < EFFECT_SLOTS; s++)
            if (EffectAttr(s, FX_KIND) == EFFECT_KIND_SPARK && EffectAttr(s, FX_SCALE) == c.radius)
                found.push_back(s);
        ASSERT_EQ(static_cast<int>(found.size()), c.sparks) << c.age;
        for (int i = 0; i < c.sparks; i++) {
            int dx, dy;
            // The four sparks sit a quarter turn of 256 apart and rotate 13 per frame: at a = 50
            // the first is at angle 650.
            PolarToXY(13 * c.age + 256 * i, c.radius, c.radius, dx, dy);
            EXPECT_EQ(EffectAttr(found[i], FX_X), 384 + dx) << c.age;
            EXPECT_EQ(EffectAttr(found[i], FX_Y), 560 + dy) << c.age;
            EXPECT_EQ(EffectAttr(found[i], FX_SPEED), 0);
            EXPECT_EQ(EffectAttr(found[i], FX_SPRITE), 43);
        }
    }
}

TEST_F(Boss23Test, Boss28FiresItsCrossesTurningOneWayThenTheOther) {
    constexpr int X = 384, Y = 560;
    // Case comments take m as a % 32 and the span as a / 32. The heading is 2a, negative on even
    // spans (64 → -128, 88 → -176) and positive on odd ones (96 → 192); level-1 speed is 496 + 16m
    // (m = 4 → 560). Crosses come only on even frames, and m = 16 is past the window at level 1
    // while m = 24 still fires at level 21.
    struct Case {
        int level, age;
        int heading, speed;  // of all four crosses; speed 0: none
    } cases[] = {
        {1, 64, -128, 496},    // m = 0, even span: turning back
        {1, 96, 192, 496},     // odd span
        {1, 68, -136, 560},    // m = 4
        {1, 65, 0, 0},         // crosses only on even frames
        {1, 80, 0, 0},         // m = 16: the window is over at level 1
        {21, 88, -176, 1200},  // m = 24 < 26
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(28, X, Y, c.age);
        UpdateEnemyKind28(boss);
        std::vector<Bullet> expected;
        if (c.speed != 0)
            for (int i = 0; i < 4; i++) expected = expected + Fan(c.heading, 4, 256, c.speed, 1612);
        EXPECT_EQ(Bullets(), expected) << "level " << c.level << " age " << c.age;
        std::vector<int> slots = BulletSlots();
        for (int i = 0; i < static_cast<int>(slots.size()) / 4; i++) {
            int dx, dy, x, y;
            // Cross origins sit 128 out from the boss at a rounded down to a multiple of 32, plus
            // quarter turns: a = 68 puts cross 1 at 64 + 256 = 320.
            PolarToXY((c.age / 32) * 32 + 256 * i, 128, 128, dx, dy);
            Origin(slots[4 * i], 0, x, y);
            EXPECT_EQ(x, X + dx) << c.age << " cross " << i;
            EXPECT_EQ(y, Y + dy) << c.age << " cross " << i;
        }
    }
}

TEST_F(Boss23Test, Boss28AimedRingsAndLowLifeFansAboveLevel10AndBurstingRingsWhileHealthy) {
    constexpr int X = 384, Y = 560;
    int aim = AngleToPlayer(X, Y);
    // Below 400 life above level 10 the boss fires four 8-way fans heading −13a, each 64 faster
    // than the last and 16 faster per level: at level 11 the speeds are 976, 1040, 1104 and 1168.
    auto lowLife = [](int L, int a) {
        std::vector<Bullet> out;
        for (int i = 0; i < 4; i++) out = out + Fan(-13 * a, 8, 128, 800 + 16 * L + 64 * i, 1616);
        return out;
    };
    // The aimed 16-way ring at m = 30 needs a level above 10; life 400 or level 10 stops the
    // low-life fans; the bursting aimed ring needs a frame of 600 or later and life above 1100, so
    // 1100 itself fires nothing.
    struct Case {
        int level, age, life;
        std::vector<Bullet> expected;
    } cases[] = {
        {11, 62, 1200, Fan(aim, 16, 64, 816, 1620)},  // m = 30
        {10, 62, 1200, {}},
        {11, 101, 399, lowLife(11, 101)},
        {11, 101, 400, {}},
        {10, 101, 399, {}},
        {1, 617, 1101, Fan(aim, 16, 64, 832, 1584, BULLET_BURST_STREAMS)},
        {1, 617, 1100, {}},
        {1, 585, 1200, {}},  // not before frame 600
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(28, X, Y, c.age);
        A(boss, ENEMY_ATTR_LIFE) = c.life;
        UpdateEnemyKind28(boss);
        EXPECT_EQ(Bullets(), c.expected)
            << "level " << c.level << " age " << c.age << " life " << c.life;
    }
}

TEST_F(Boss23Test, Boss28LeavesToTheLeftAfterFrame1200) {
    // Age 1200 changes nothing; from rest at 1201 the velocity becomes (-2, 2), and at 1208 (-14,
    // 2) becomes (-15, 1); X moves by the new vx on the same frame.
    struct Case {
        int age, vx, vy, vxAfter, vyAfter;
    } cases[] = {{1200, 0, 0, 0, 0}, {1201, 0, 0, -2, 2}, {1208, -14, 2, -15, 1}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(28, 384, 560, c.age);
        A(boss, ATTR_VEL_X) = c.vx;
        A(boss, ATTR_VEL_Y) = c.vy;
        UpdateEnemyKind28(boss);
        EXPECT_EQ(A(boss, ATTR_VEL_X), c.vxAfter) << c.age;
        EXPECT_EQ(A(boss, ATTR_VEL_Y), c.vyAfter) << c.age;
        EXPECT_EQ(A(boss, ATTR_X), 384 + c.vxAfter);
    }
    // Age 1120, equal to the fill's lifetime, plays SE_03.
    int boss = Spawn(28, 384, 560, 1120);
    Sounds();
    UpdateEnemyKind28(boss);
    EXPECT_TRUE(Has(Sounds(), SE_03));
}
