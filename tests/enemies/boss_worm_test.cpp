// The second area's bosses: the mid-boss 16's guns, sweeps, hop rings and leaving; the worm 12's
// head, held body, successors, runs, tail and debris trail; and its second form 13.
#include "enemies/boss_worm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "enemies/small_enemies.h"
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

// Both coordinates lie left of x = 480, so a part placed here by Spawn alone would try to create a
// successor; the Worm helper marks its parts as already done.
constexpr int BOSS_X = 448, BOSS_Y = 400;  // inside the field, far from the player

// Turns step a of a half period of k steps into a sine of amplitude r, cut toward zero by the
// cast, so expected headings and speeds carry the same truncation; for example Sin(3, 125, 96) is
// 7.23, which becomes 7.
int Sin(int a, int k, int r) { return static_cast<int>(std::sin(a * PI_SINGLE / k) * r); }
// The cosine counterpart of Sin, with the same truncation; at a quarter period, as with Cos(6, 12,
// 120), the result truncates to 0.
int Cos(int a, int k, int r) { return static_cast<int>(std::cos(a * PI_SINGLE / k) * r); }

// Fixture for kinds 16, 12 and 13; it adds only a helper that builds worm parts, and relies on
// EnemyTest for spawning, the draw and sound log and the bullet readers.
class BossWormTest : public EnemyTest {
protected:
    // A worm part in the given segment state that has already spawned its successor.
    int Worm(int segment, int x, int y, int age = 0) {
        // Spawn leaves the successor flag clear, so setting it here stops the part from creating
        // another kind-12 object, which would change the SlotsOfKind(12) counts and the later
        // parts' positions.
        int slot = Spawn(12, x, y, age);
        A(slot, WORM_ATTR_SEGMENT) = segment;
        A(slot, WORM_ATTR_SPAWNED) = 1;
        return slot;
    }
};

}  // namespace

// --- Kind 16 -------------------------------------------------------------------------------------

TEST_F(BossWormTest, Kind16BrakesIntoPlaceStartsItsTimeFillAndSlidesItsGunsOut) {
    // The boss starts up-right of its rest spot and moves diagonally at 4 per frame on each axis
    // until it brakes.
    int boss = Spawn(16, 560, 288);
    A(boss, ATTR_VEL_X) = -4;
    A(boss, ATTR_VEL_Y) = 4;
    for (int a = 0; a < 96; a++) {
        UpdateEnemyKind16(boss);
        Log log = TakeLog();
        // The time fill exists from the very first update: it is paired with kind 4, watches this
        // boss slot and its enemy kind, and lives 1120 frames, the age at which the boss leaves in
        // the retreat test below.
        if (a == 0) {
            std::vector<int> fill = SlotsOfKind(29);
            ASSERT_EQ(fill.size(), 1u);
            EXPECT_EQ(A(fill[0], FILL_ATTR_PAIR_KIND), 4);
            EXPECT_EQ(A(fill[0], FILL_ATTR_WATCHED), boss);
            EXPECT_EQ(A(fill[0], FILL_ATTR_WATCHED_KIND), KIND_ENEMY + 16);
            EXPECT_EQ(A(fill[0], FILL_ATTR_LIFETIME), 1120);
        }
        // Braking has brought the speed from -4 to -1 by the fortieth update, and it reaches 0 on
        // the next.
        if (a == 39) {
            EXPECT_EQ(A(boss, ATTR_VEL_X), -1);
        }
        // SE_14 sounds on exactly one of the 96 frames, a = 48, when the guns begin to slide out.
        EXPECT_EQ(Has(log.sounds, SE_14), a == 48) << a;
        // The two kind-4 walls appear on frame 60, not 59, at fixed points 224 apart on each axis;
        // the body of kind 12 lays its kind-11 walls at the same two points.
        if (a == 59) {
            EXPECT_TRUE(SlotsOfKind(4).empty());
        }
        if (a == 60) {
            std::vector<int> walls = SlotsOfKind(4);
            ASSERT_EQ(walls.size(), 2u);
            EXPECT_EQ(A(walls[0], ATTR_X), 448);
            EXPECT_EQ(A(walls[0], ATTR_Y), 208);
            EXPECT_EQ(A(walls[1], ATTR_X), 672);
            EXPECT_EQ(A(walls[1], ATTR_Y), 432);
        }
    }
    // At rest from a = 40, 112 units down the diagonal; twelve slide steps from q 48 to 95.
    EXPECT_EQ(A(boss, ATTR_VEL_X), 0);
    EXPECT_EQ(A(boss, ATTR_VEL_Y), 0);
    EXPECT_EQ(A(boss, ATTR_X), 560 - 112);
    EXPECT_EQ(A(boss, ATTR_Y), 288 + 112);
    EXPECT_EQ(A(boss, BOSS16_ATTR_SLIDE), 12);
    // 383 is the centre heading that later sweeps aim around: the re-aim sets 383 - s plus a draw
    // in [0, 2s).
    EXPECT_EQ(A(boss, BOSS16_ATTR_SWEEP), 383);
    // No gun fires while the boss arrives and the guns slide out.
    EXPECT_TRUE(Bullets().empty());
    // With no free slot the spawner is not written anywhere.
    StartGame(1);
    int again = Spawn(16, BOSS_X, BOSS_Y);
    // With every object slot taken, the first update still runs, but it has nowhere to put its
    // kind-29 spawner.
    FillObjectTableLeaving();
    UpdateEnemyKind16(again);
    EXPECT_TRUE(SlotsOfKind(29).empty());
}

TEST_F(BossWormTest, Kind16SweepsWithBouncingFansFromBothGunsByPhaseLevel) {
    // A slide of 12 and a heading of 370 are set by hand, so each case is a single firing frame
    // with no arrival.
    constexpr int SLIDE = 12, HEADING = 370;
    struct Case {
        int level, age;
        std::vector<Bullet> perGun;
    } cases[] = {
        {1, 144, Fan(HEADING, 7, 94, 832, 1588, BULLET_BOUNCE_SIDES)},
        {21, 144, Fan(HEADING, 7, 54, 1472, 1588, BULLET_BOUNCE_SIDES)},
        {1, 144 + 27 - 3, Fan(HEADING, 7, 94, 832, 1588, BULLET_BOUNCE_SIDES)},  // q % 48 = 24
        {1, 145, {}},           // not a third frame
        {1, 144 + 30, {}},      // q % 48 = 30: the pause between sweeps
        {1, 513 + 3 * 43, {}},  // q = 130 > 127, but q % 48 = 34
        {1, 1024 + 144, {}},    // after the fight
        {1, 120, {}},           // q <= 127
    };
    // q is the age taken within a 512-frame cycle. A shot needs a frame whose age divides by 3, q
    // > 127, an early part of each 48-frame period of q and an age below 1024, as the silent cases
    // show.
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(16, BOSS_X, BOSS_Y, c.age);
        A(boss, BOSS16_ATTR_SLIDE) = SLIDE;
        A(boss, BOSS16_ATTR_SWEEP) = HEADING;
        UpdateEnemyKind16(boss);
        std::vector<int> slots = BulletSlots();
        if (c.perGun.empty()) {
            EXPECT_TRUE(slots.empty()) << c.age;
            continue;
        }
        // Both guns fire the same seven-bullet fan, so the bullet list is that fan twice, the left
        // gun's first.
        EXPECT_EQ(Bullets(), c.perGun + c.perGun) << "level " << c.level << " age " << c.age;
        int x, y;
        // Each gun's origin moves out by the slide and half the slide up. With SLIDE = 12 the
        // first bullet starts at (448 - 12 - 36, 400 - 12 - 16 - 6) = (400, 366), and the eighth,
        // the other gun's first, starts at (448 + 12 - 4, 400 + 12 + 16 - 6) = (456, 422).
        Origin(slots[0], 0, x, y);
        EXPECT_EQ(x, BOSS_X - SLIDE - 36);
        EXPECT_EQ(y, BOSS_Y - SLIDE - 16 - SLIDE / 2);
        Origin(slots[7], 0, x, y);
        EXPECT_EQ(x, BOSS_X + SLIDE - 4);
        EXPECT_EQ(y, BOSS_Y + SLIDE + 16 - SLIDE / 2);
        // A gun that fires sets the recoil to 4 and plays the shot sound.
        EXPECT_EQ(A(boss, BOSS16_ATTR_RECOIL), 4);
        EXPECT_TRUE(Has(TakeLog().sounds, SE_ENEMY_SHOT));
    }
}

TEST_F(BossWormTest, Kind16ReAimsItsSweepAtRandomEvery48Frames) {
    for (int level : {1, 21}) {
        StartGame(level);
        // The age is 684, which gives q = 172, and 172 % 48 = 28 is the re-aim frame.
        int boss = Spawn(16, BOSS_X, BOSS_Y, 512 + 172);  // q % 48 == 28
        UpdateEnemyKind16(boss);
        Log log = TakeLog();
        // The sweep's half width is s = 4L + 32: 36 at level 1, 116 at level 21.
        int s = 4 * level + 32;
        ASSERT_EQ(log.draws.size(), 1u);
        // A single random draw is made, with range 2s, so the new sweep lands in [383 - s, 383 +
        // s): from 347 to 418 at level 1.
        EXPECT_EQ(log.draws[0][0], 2 * s);
        EXPECT_EQ(A(boss, BOSS16_ATTR_SWEEP), 383 - s + log.draws[0][1]);
        EXPECT_TRUE(Has(log.sounds, SE_13));
    }
}

TEST_F(BossWormTest, Kind16PullsItsGunsInThenThrowsRingsOfHoppingBullets) {
    struct Case {
        int level, age, slide, slideAfter;
        bool ring;
    } cases[] = {
        {21, 513, 1, -3, false},                         // one step past 0
        {21, 516, -3, -3, true},                         // the next third frame
        {1, 513, 5, 4, false},   {1, 515, 0, 0, false},  // not a third frame
        {1, 561, 0, 0, false},                           // q = 49: the rings are over
        {1, 3, 0, 0, false},                             // never in the first cycle
    };
    // Rings come only on frames whose age divides by 3, in the early q range of a later cycle, and
    // never before age 512.
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(16, BOSS_X, BOSS_Y, c.age);
        A(boss, BOSS16_ATTR_SLIDE) = c.slide;
        UpdateEnemyKind16(boss);
        EXPECT_EQ(A(boss, BOSS16_ATTR_SLIDE), c.slideAfter) << c.age;
        std::vector<int> slots = BulletSlots();
        ASSERT_EQ(slots.size(), c.ring ? 32u : 0u) << c.age;
        for (int i = 0; i < static_cast<int>(slots.size()); i++) {
            int s = slots[i];
            // Bullet i heads at 32i + age, so each ring turns with the age. Its speed is 32L +
            // 640, 672 at level 1, and each bullet hops from height 24 at height speed 4.
            EXPECT_EQ(Bullets()[i], (Bullet{32 * i + c.age, 32 * c.level + 640, 1604, BULLET_HOP}));
            EXPECT_EQ(A(s, BULLET_ATTR_HEIGHT), 24);
            EXPECT_EQ(A(s, BULLET_ATTR_HEIGHT_SPEED), 4);
        }
    }
    StartGame(1);
    // Age 512 gives q = 0, where the retraction begins.
    int boss = Spawn(16, BOSS_X, BOSS_Y, 512);
    UpdateEnemyKind16(boss);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_14)) << "the retraction is announced at q = 0";
}

TEST_F(BossWormTest, Kind16PullsInFrom1024AndLeavesTowardsTheLowerLeftFrom1120) {
    int boss = Spawn(16, BOSS_X, BOSS_Y, 1020);
    A(boss, BOSS16_ATTR_SLIDE) = 5;
    std::vector<int> slides, vxs, vys;
    std::vector<int> se14, se03;
    // The vectors are indexed from a = 1020, so index 4 is a = 1024 and index 100 is a = 1120.
    for (int a = 1020; a < 1128; a++) {
        UpdateEnemyKind16(boss);
        Log log = TakeLog();
        slides.push_back(A(boss, BOSS16_ATTR_SLIDE));
        vxs.push_back(A(boss, ATTR_VEL_X));
        vys.push_back(A(boss, ATTR_VEL_Y));
        if (Has(log.sounds, SE_14)) se14.push_back(a);
        if (Has(log.sounds, SE_03)) se03.push_back(a);
    }
    // The guns stay out until age 1024 and are fully in by 1040.
    EXPECT_EQ(slides[3], 5);
    EXPECT_EQ(slides[4], 4);   // a = 1024
    EXPECT_EQ(slides[20], 0);  // a = 1040
    EXPECT_EQ(slides.back(), 0);
    EXPECT_EQ(vxs[99], 0);    // a = 1119
    // At 1120 the boss sets off to the lower left at (-1, 1) and has reached (-4, 4) three frames
    // later.
    EXPECT_EQ(vxs[100], -1);  // a = 1120
    EXPECT_EQ(vys[100], 1);
    EXPECT_EQ(vxs[103], -4);
    EXPECT_EQ(vys[103], 4);
    // Unlike its arrival, its departure does not slow it down over the later frames.
    EXPECT_EQ(vxs.back(), -4) << "no brake after its arrival";
    EXPECT_EQ(se14, std::vector<int>{1024});
    EXPECT_EQ(se03, std::vector<int>{1120});
    // Neither guns nor rings fire once the age has passed 1020.
    EXPECT_TRUE(Bullets().empty());
}

// --- Kind 12, the head ---------------------------------------------------------------------------

TEST_F(BossWormTest, WormHeadFiresByWhereItStandsInIts512FrameCycle) {
    constexpr int X = BOSS_X, Y = BOSS_Y;
    // The aim is read before any update because the head keeps still here; the scroll speed is set
    // to 0 in every case.
    int aim = AngleToPlayer(X, Y);
    // For phase step p the twin fan has 4 bullets at heading 383, a fan argument of p + 3 and a
    // speed of 24L + 2p + 440. With p = 40 at level 1 that gives 43 and 544; with p = 94 it gives
    // 97 and 652. The table's p equals the age minus 128.
    auto twin = [](int L, int p) { return Fan(383, 4, p + 3, 24 * L + 2 * p + 440, 1608); };
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
        int minionSide;  // 0: none
    } cases[] = {
        {1, 168, twin(1, 40) + twin(1, 40), 0},  // p = 40: the twin fans open at their narrowest
        {1, 222, twin(1, 94) + twin(1, 94), 0},
        {1, 40, {}, 0},                            // the first 96 frames of a cycle are quiet
        {1, 169, {}, 0},                           // odd p
        {1, 75, Fan(aim, 3, 240, 656, 1604), 0},   // a % 36 == 3: three aimed
        {21, 67, Fan(aim, 11, 48, 976, 1604), 0},  // a % 16 == 3: eleven aimed
        {1, 39, {}, 0},                            // aimed only after a = 60
        {1, 400, {}, -1},
        {1, 404, {}, 1},
        {1, 448, Stream(639 + 77, 8, 832, 1648) + Stream(127 - 77, 8, 832, 1648), -1},  // e = -77
        {21, 511 + 512, Stream(639 - 298, 8, 1472, 1648) + Stream(127 + 298, 8, 1472, 1648), 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        int head = Worm(WORM_HEAD, X, Y, c.age);
        UpdateEnemyKind12(head);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        std::vector<int> minions = SlotsOfKind(0);
        ASSERT_EQ(minions.size(), c.minionSide != 0 ? 1u : 0u) << c.age;
        if (c.minionSide != 0) {
            int m = minions[0], side = c.minionSide;
            EXPECT_EQ(A(m, ATTR_X), X + 64 * side);
            EXPECT_EQ(A(m, ATTR_Y), Y + 64 * side);
            EXPECT_EQ(A(m, ATTR_VEL_X), side - 3);
            EXPECT_EQ(A(m, ATTR_VEL_Y), side + 3);
            EXPECT_EQ(A(m, KIND0_ATTR_COLOUR), 1);
            EXPECT_EQ(A(m, KIND0_ATTR_PATTERN), 0);
        }
        // The head leaves the scroll speed alone. It sets two boss gauge layers and carries the
        // gauge flag.
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 0);
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 2);
        EXPECT_TRUE(A(head, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_BOSS_GAUGE);
    }
}

TEST_F(BossWormTest, WormHeadSoundsItsStreamsOnEveryEighthFrame) {
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    int head = Worm(WORM_HEAD, BOSS_X, BOSS_Y, 448);
    std::vector<int> at;
    // Bullets and minions are freed every frame so that the table cannot fill over 64 frames of
    // streams.
    for (int a = 448; a < 512; a++) {
        UpdateEnemyKind12(head);
        if (Has(TakeLog().sounds, SE_14)) at.push_back(a % 8);
        for (int s : BulletSlots()) FreeObject(s);
        for (int s : SlotsOfKind(0)) FreeObject(s);
    }
    // Eight sound frames, each with a % 8 == 0, across 64 frames means the sound plays on every
    // eighth frame and no other.
    EXPECT_EQ(at, std::vector<int>(8, 0));
}

// --- Kind 12, the body ---------------------------------------------------------------------------

TEST_F(BossWormTest, WormBodyIsHeldWhileTheHeadLivesThenLeadsAndDragsTheWorm) {
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    int head = Worm(WORM_HEAD, 400, 300);
    int body = Worm(WORM_BODY, 520, 420, 1);
    int segment = Worm(5, 560, 380);
    // While the head lives, each update resets the body's life and maximum life to the held value,
    // so damage cannot wear it down, and neither the body nor its followers move.
    A(body, ENEMY_ATTR_LIFE) = 100;
    UpdateEnemyKind12(body);
    EXPECT_EQ(A(body, ENEMY_ATTR_LIFE), WORM_BODY_HELD_LIFE);
    EXPECT_EQ(A(body, ENEMY_ATTR_MAX_LIFE), WORM_BODY_HELD_LIFE);
    EXPECT_EQ(A(body, ATTR_X), 520);
    EXPECT_EQ(A(segment, ATTR_X), 560);
    EXPECT_EQ(A(body, WORM_ATTR_LEAD_TIME), 0);

    FreeObject(head);  // its list entry stays but no longer holds a worm part
    A(body, ENEMY_ATTR_LIFE) = 300;
    // With the head gone the body keeps its life, counts lead time from 1 and moves itself and the
    // segment by (-2, +2). It also sets the scroll speed to 1, makes one gauge layer and raises
    // the level-up flag.
    UpdateEnemyKind12(body);
    EXPECT_EQ(A(body, ENEMY_ATTR_LIFE), 300);
    EXPECT_EQ(A(body, WORM_ATTR_LEAD_TIME), 1);
    EXPECT_EQ(A(body, ATTR_X), 518) << "dragged once, not twice";
    EXPECT_EQ(A(body, ATTR_Y), 422);
    EXPECT_EQ(A(segment, ATTR_X), 558);
    EXPECT_EQ(A(segment, ATTR_Y), 382);
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 1);
    EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 1);
    int want = ENEMY_FLAG_BOSS_GAUGE | ENEMY_FLAG_LEVEL_UP;
    EXPECT_EQ(A(body, ENEMY_ATTR_FLAGS) & want, want);

    // The drag ends at x = 360, or after 180 frames of lead.
    A(body, ATTR_X) = 362;
    UpdateEnemyKind12(body);
    UpdateEnemyKind12(body);
    EXPECT_EQ(A(body, ATTR_X), 360);
    A(body, ATTR_X) = 400;
    // From a lead time of 178 the update that makes it 179 still moves the body, and the one that
    // makes it 180 does not.
    A(body, WORM_ATTR_LEAD_TIME) = 178;
    UpdateEnemyKind12(body);
    EXPECT_EQ(A(body, ATTR_X), 398);
    UpdateEnemyKind12(body);
    EXPECT_EQ(A(body, ATTR_X), 398);
}

TEST_F(BossWormTest, WormBodyFiresOnceItHasLedFor90Frames) {
    // At x = 352 nothing moves, so bullet origins and aims are fixed.
    constexpr int X = 352, Y = BOSS_Y;  // left of 360: no drag to move it
    struct Case {
        int level, age, leadTime;
        std::vector<Bullet> expected;
        int walls;
    } cases[] = {
        {1, 3, 90, Fan(383 + Sin(3, 125, 96), 8, 128, 656, 1636), 0},
        {21, 30, 90, Fan(383 + Sin(30, 65, 96), 8, 128, 976, 1636), 0},
        {1, 3, 89, {}, 0},  // its lead time becomes 90: not yet
        {11, 47, 90, Fan(AngleToPlayer(X, Y), 32, 32, 816, 1624), 0},  // a % 45 == 2
        {10, 94, 90, {}, 0},   // the aimed ring needs level 11
        {1, 128, 120, {}, 2},  // a % 120 == 8 after 120 frames of lead
        {1, 128, 119, {}, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        int body = Worm(WORM_BODY, X, Y, c.age);
        A(body, WORM_ATTR_LEAD_TIME) = c.leadTime;
        UpdateEnemyKind12(body);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        std::vector<int> walls = SlotsOfKind(11);
        ASSERT_EQ(static_cast<int>(walls.size()), c.walls) << c.age;
        if (c.walls == 0) continue;
        // These are the same two wall points that kind 16 uses.
        EXPECT_EQ(A(walls[0], ATTR_X), 448);
        EXPECT_EQ(A(walls[0], ATTR_Y), 208);
        EXPECT_EQ(A(walls[1], ATTR_X), 672);
        EXPECT_EQ(A(walls[1], ATTR_Y), 432);
    }
}

// --- Kind 12, successors -------------------------------------------------------------------------

TEST_F(BossWormTest, WormPartsSpawnTheirSuccessorOnceOnTheirWayDownTheField) {
    struct Case {
        int segment, x;
        bool spawns;
    } cases[] = {{WORM_BODY, 478, true},  {2, 478, true},          {5, 478, true}, {7, 478, true},
                 {WORM_TAIL, 478, false}, {WORM_HEAD, 478, false}, {5, 480, false}};
    for (const Case& c : cases) {
        StartGame(1);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        // A living head stops the body and segment 2 from dragging the worm, so the part stays at
        // its spawn point.
        Worm(WORM_HEAD, 300, 300);  // keeps the body and segment 2 quiet
        // Spawn is used instead of Worm so that the successor flag starts at 0.
        int part = Spawn(12, c.x, BOSS_Y, 1);
        A(part, WORM_ATTR_SEGMENT) = c.segment;
        UpdateEnemyKind12(part);
        std::vector<int> worm = SlotsOfKind(12);
        ASSERT_EQ(worm.size(), c.spawns ? 3u : 2u) << c.segment << " at " << c.x;
        EXPECT_EQ(A(part, WORM_ATTR_SPAWNED), c.segment > 0 && c.segment < 8 && c.x < 480 ? 1 : 0);
        if (!c.spawns) continue;
        int next = worm.back();
        // The successor appears 64 right and 64 up, with the next segment number, so each part
        // creates the following one until the tail.
        EXPECT_EQ(A(next, ATTR_X), c.x + 64);
        EXPECT_EQ(A(next, ATTR_Y), BOSS_Y - 64);
        EXPECT_EQ(A(next, WORM_ATTR_SEGMENT), c.segment + 1);
        EXPECT_EQ(A(next, ENEMY_ATTR_FLAGS), ENEMY_FLAG_CANCELS_BULLETS | ENEMY_FLAG_NO_EDGE_FADE);
        // The lists are rebuilt so that the new part is visible, and the second update must still
        // not create a third part.
        RebuildObjectLists();
        UpdateEnemyKind12(part);
        EXPECT_EQ(SlotsOfKind(12).size(), 3u) << "only once";
    }
    // With no free slot it does not try again.
    StartGame(1);
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    int part = Spawn(12, 470, BOSS_Y, 1);
    A(part, WORM_ATTR_SEGMENT) = 5;
    // The flag is set even when the spawn finds no slot, so the part gives up for good.
    FillObjectTableLeaving();
    UpdateEnemyKind12(part);
    EXPECT_EQ(A(part, WORM_ATTR_SPAWNED), 1);
}

// --- Kind 12, the segments' runs -----------------------------------------------------------------

TEST_F(BossWormTest, TheFirstSegmentDragsTheWormLeftThenStartsTheRunsDownTheWorm) {
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    int body = Worm(WORM_BODY, 600, 300);
    int first = Worm(2, 164, 600);
    int second = Worm(3, 228, 536);
    int third = Worm(4, 292, 472);
    // Quiet while the body lives.
    UpdateEnemyKind12(first);
    EXPECT_EQ(A(first, ATTR_X), 164);
    EXPECT_EQ(A(first, WORM_ATTR_LEAD_TIME), 0);
    FreeObject(body);

    std::vector<int> startOf(3, -1), passedAt(3, -1);
    int parts[3] = {first, second, third};
    // Each frame updates the parts in order, so a run that reaches 8 on part i is seen by part i +
    // 1 on the same frame.
    for (int f = 0; f < 40; f++) {
        for (int i = 0; i < 3; i++) {
            UpdateEnemyKind12(parts[i]);
            if (A(parts[i], WORM_ATTR_RUN) == 8 && passedAt[i] < 0) passedAt[i] = f;
        }
        for (int i = 0; i < 3; i++)
            if (A(parts[i], WORM_ATTR_RUN) != 0 && startOf[i] < 0) startOf[i] = f;
        if (f == 0) {
            // On its first free frame segment 2 sets the scroll to -2 and moves every part by (-2,
            // +2).
            EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -2);
            EXPECT_EQ(A(first, ATTR_X), 162);
            EXPECT_EQ(A(second, ATTR_X), 226) << "the whole worm is dragged";
            EXPECT_EQ(A(third, ATTR_Y), 474);
        }
    }
    // Dragged to x = 160 in two frames, started on the third; each later segment starts on the
    // frame its predecessor's run reaches 8.
    EXPECT_EQ(startOf[0], 2);
    EXPECT_EQ(startOf[1], 2);
    EXPECT_EQ(startOf[2], passedAt[1]);
    EXPECT_EQ(A(first, WORM_ATTR_LEAD_TIME), 40);
    // Segment 2 ran up the field 44 frames from 160; the others from their run's 8th frame.
    EXPECT_EQ(A(first, ATTR_X), 160 - 3 * 37);
    EXPECT_EQ(A(second, ATTR_X), 224 - 3 * (40 - passedAt[1]));
}

TEST_F(BossWormTest, SegmentShotsOpenEachPeriodWithLevelOver4PlusOneShots) {
    struct Case {
        int level, age, run;
        bool fires;
    } cases[] = {
        {1, 64, 70, true}, {1, 67, 70, false}, {8, 70, 70, true},   {8, 73, 70, false},
        {9, 54, 70, true}, {21, 63, 70, true}, {21, 66, 70, false}, {1, 64, 63, false},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        int segment = Worm(5, BOSS_X, BOSS_Y, c.age);
        // A run of 70 lets a segment shoot, and 63 does not.
        A(segment, WORM_ATTR_RUN) = c.run;
        UpdateEnemyKind12(segment);
        std::vector<Bullet> b = Bullets();
        ASSERT_EQ(b.size(), c.fires ? 1u : 0u) << "level " << c.level << " age " << c.age;
        if (!c.fires) continue;
        // The heading is 127 + Sin(age, 36, 40) and the speed is 16L + 480. At age 64 the sine is
        // -25.7, which truncates to -25, so the heading is 102.
        EXPECT_EQ(b[0], (Bullet{127 + Sin(c.age, 36, 40), 16 * c.level + 480, 1576, 0}));
        int x, y;
        // The shot starts 32 right and 32 down of the segment, and the upper gun flag becomes 20.
        Origin(BulletSlots()[0], 8, x, y);
        EXPECT_EQ(x, BOSS_X + 32);
        EXPECT_EQ(y, BOSS_Y + 32);
        EXPECT_EQ(A(segment, WORM_ATTR_GUN_UPPER), 20);
    }
}

// --- Kind 12, the tail ---------------------------------------------------------------------------

TEST_F(BossWormTest, TheTailBindsTheWormIntoOneLifeAt48AndCarriesTheNextForm) {
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    int body = Worm(WORM_BODY, 300, 500);
    int segment = Worm(4, 360, 440);
    // The tail starts at age 46, so the second update is a = 47 and the third is a = 48, the
    // binding frame.
    int tail = Worm(WORM_TAIL, BOSS_X, BOSS_Y, 46);
    A(tail, ENEMY_ATTR_LIFE) = 700;
    UpdateEnemyKind12(tail);
    EXPECT_EQ(A(tail, WORM_ATTR_BOUND), 0);
    // Before binding, the body keeps its own life of 960.
    EXPECT_EQ(A(body, ENEMY_ATTR_LIFE), 960);
    UpdateEnemyKind12(tail);  // a = 47
    EXPECT_EQ(A(tail, WORM_ATTR_BOUND), 0);
    // The log is cleared here, so the checkpoint sound checked below can only come from the frame
    // at a = 48.
    TakeLog();
    UpdateEnemyKind12(tail);  // a = 48
    EXPECT_EQ(A(tail, WORM_ATTR_BOUND), 1);
    // On binding the tail moves at (-3, 6), names kind 13 as the next form and links damage. Each
    // part it reaches gets the tail's life, 700, so the worm shares one life.
    EXPECT_EQ(A(tail, ATTR_VEL_X), -3);
    EXPECT_EQ(A(tail, ATTR_VEL_Y), 6);
    EXPECT_EQ(A(tail, ENEMY_ATTR_NEXT_FORM), 13);
    int want = ENEMY_FLAG_BOSS_GAUGE | ENEMY_FLAG_LINKED_DAMAGE;
    EXPECT_EQ(A(tail, ENEMY_ATTR_FLAGS) & want, want);
    for (int s : {body, segment}) {
        EXPECT_TRUE(A(s, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_LINKED_DAMAGE);
        EXPECT_EQ(A(s, ENEMY_ATTR_LIFE), 700);
    }
    EXPECT_TRUE(Has(TakeLog().sounds, SE_CHECKPOINT));
    // Once only.
    A(body, ENEMY_ATTR_LIFE) = 650;
    UpdateEnemyKind12(tail);
    EXPECT_EQ(A(body, ENEMY_ATTR_LIFE), 650);
}

TEST_F(BossWormTest, TheTailSwaysAndFiresRingsOfHoppingBullets) {
    struct Case {
        int level, age;
        bool ring;
        // The sway flips the velocity: 1 at age 128 and 282, -1 at 160, and 0 at age 64 with no
        // flip.
        int v;  // its velocity after the step
    } cases[] = {{1, 128, true, 1},    {1, 160, false, -1}, {13, 160, true, -1},
                 {12, 160, false, -1}, {1, 282, false, 1},  {1, 64, false, 0}};
    for (const Case& c : cases) {
        StartGame(c.level);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        int tail = Worm(WORM_TAIL, BOSS_X, BOSS_Y, c.age);
        // The binding is set by hand so that only the sway and the ring run.
        A(tail, WORM_ATTR_BOUND) = 1;
        UpdateEnemyKind12(tail);
        EXPECT_EQ(A(tail, ATTR_VEL_X), c.v) << c.age;
        EXPECT_EQ(A(tail, ATTR_VEL_Y), c.v) << c.age;
        std::vector<int> slots = BulletSlots();
        // Age 128 fires at any level. Age 160 fires only from level 13, since level 12 does not.
        ASSERT_EQ(slots.size(), c.ring ? 24u : 0u) << "level " << c.level << " age " << c.age;
        if (!c.ring) continue;
        int h = AngleToPlayer(BOSS_X, BOSS_Y);
        std::vector<Bullet> b = Bullets();
        for (int i = 0; i < 24; i++) {
            // Over the 24 bullets the heading swings 16 each way around the aim, while the speed
            // runs from 16L + 760 at i = 0 down to 16L + 520 at i = 12. The sprite alternates
            // between 1604 and 1608, and each bullet hops from height 48 at height speed 6.
            EXPECT_EQ(b[i], (Bullet{h + Sin(i, 12, 16), 16 * c.level + 640 + Cos(i, 12, 120),
                                    1604 + 4 * (i % 2), BULLET_HOP}))
                << i;
            EXPECT_EQ(A(slots[i], BULLET_ATTR_HEIGHT), 48);
            EXPECT_EQ(A(slots[i], BULLET_ATTR_HEIGHT_SPEED), 6);
        }
        // The truncations the ring's shape depends on.
        EXPECT_EQ(b[6].angle - h, 15);
        EXPECT_EQ(b[6].speed - 16 * c.level - 640, 0);
    }
}

TEST_F(BossWormTest, WormLeavesADebrisTrailWhileTheFieldScrollsDrawingItsOffsetFirst) {
    struct Case {
        int scroll, age;
        bool trail;
    } cases[] = {{1, 4, true}, {-2, 8, true}, {0, 4, false}, {1, 5, false}};
    for (const Case& c : cases) {
        StartGame(1);
        GameStateAttr(GS_SCROLL_SPEED) = c.scroll;
        int segment = Worm(5, BOSS_X, BOSS_Y, c.age);
        A(segment, ATTR_VEL_X) = -3;
        A(segment, ATTR_VEL_Y) = 3;
        TakeLog();
        UpdateEnemyKind12(segment);
        std::vector<std::vector<long long>> draws = TakeLog().draws;
        if (!c.trail) {
            EXPECT_TRUE(draws.empty()) << c.age;
            continue;
        }
        // Three draws are made in order: an offset of range 128, shifted down by 64; a heading of
        // range 32, shifted down by 16 around 383; and a rotation of range 1024.
        ASSERT_EQ(draws.size(), 3u);
        EXPECT_EQ(draws[0][0], 128);
        EXPECT_EQ(draws[1][0], 32);
        EXPECT_EQ(draws[2][0], 1024);  // the piece's own rotation
        int d = static_cast<int>(draws[0][1]) - 64;
        int piece = -1;
        // The last debris effect found is used, which is the only one in a freshly started game.
        for (int s = 0; s < EFFECT_SLOTS; s++)
            if (EffectAttr(s, FX_KIND) == EFFECT_KIND_DEBRIS) piece = s;
        ASSERT_GE(piece, 0);
        // From where it stood before this frame's move.
        EXPECT_EQ(EffectAttr(piece, FX_X), BOSS_X + d - 32);
        EXPECT_EQ(EffectAttr(piece, FX_Y), BOSS_Y + d + 32);
        EXPECT_EQ(EffectAttr(piece, FX_HEADING), 383 + static_cast<int>(draws[1][1]) - 16);
        EXPECT_EQ(EffectAttr(piece, FX_HEIGHT), 4);
        EXPECT_EQ(EffectAttr(piece, FX_SCALE), 200);
        EXPECT_EQ(EffectAttr(piece, FX_SPRITE), 1692);
    }
}

// --- Kind 13 -------------------------------------------------------------------------------------

TEST_F(BossWormTest, Kind13WalksToTheMiddleLowersItselfAndStartsItsFans) {
    int boss = Spawn(13, 392, 488);
    // Kind 13 starts at height 64, and the first update plays the break sound and sets the scroll
    // to -4.
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 64);
    UpdateEnemyKind13(boss);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_BREAK));
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -4);
    EXPECT_EQ(A(boss, ATTR_X), 396);
    EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE), BOSS13_PHASE_ARRIVING);
    UpdateEnemyKind13(boss);
    // Two updates bring it to (400, 480), the fixed middle where the fan phase begins.
    EXPECT_EQ(A(boss, ATTR_X), 400);
    EXPECT_EQ(A(boss, ATTR_Y), 480);
    EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE), BOSS13_PHASE_FANS);
    EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE_TIME), 0) << "the new phase starts on the next frame";
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 62);
    for (int f = 0; f < 40; f++) UpdateEnemyKind13(boss);
    // Its height falls from 62 to 32 over the first 40 frames of the fan phase.
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 32);
    EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE_TIME), 40);
}

TEST_F(BossWormTest, Kind13FiresAimedFansAndDashesOneWayOrTheOtherOnOneDraw) {
    struct Case {
        int level, age, t;
        bool fan, dash;
    } cases[] = {
        {1, 100, 23, true, false},                              // t = 24
        {21, 100, 13, true, false},                             // period 14
        {1, 100, 13, false, false}, {1, 103, 59, false, true},  // t = 60, a % 8 == 7
        {1, 103, 58, false, false}, {1, 102, 59, false, false},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(13, 400, 480, c.age);
        A(boss, BOSS13_ATTR_PHASE) = BOSS13_PHASE_FANS;
        A(boss, BOSS13_ATTR_PHASE_TIME) = c.t;
        TakeLog();
        UpdateEnemyKind13(boss);
        Log log = TakeLog();
        // The fan is 32 bullets aimed from (400, 480) at speed 16L + 640.
        std::vector<Bullet> fan = Fan(AngleToPlayer(400, 480), 32, 32, 16 * c.level + 640, 1624);
        EXPECT_EQ(Bullets(), c.fan ? fan : std::vector<Bullet>{}) << c.level << " " << c.t;
        if (!c.dash) {
            for (const auto& d : log.draws) EXPECT_NE(d[0], 1) << "no dash draw";
            EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE_TIME), c.t + 1);
            continue;
        }
        ASSERT_EQ(log.draws.size(), 1u);
        EXPECT_EQ(log.draws[0][0], 1);
        // The dash draw is logged with 1 as its first value; a result of 0 sends the boss at (-5,
        // -5), and any other result sends it at (5, 5).
        int v = log.draws[0][1] == 0 ? -5 : 5;
        EXPECT_EQ(A(boss, ATTR_VEL_X), v);
        EXPECT_EQ(A(boss, ATTR_VEL_Y), v);
        EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE), BOSS13_PHASE_DASHED);
        EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE_TIME), 0);
        // A dash starts the dashed phase at time 0 and plays SE_03.
        EXPECT_TRUE(Has(log.sounds, SE_03));
    }
}

TEST_F(BossWormTest, Kind13AfterADashFiresLinesAndFansAtRestLaysWallsAndDashesBack) {
    struct Case {
        int level, age, t, x, vx;
        bool fan, lines, wall;
        int dashBack;  // velocity after a dash back, 0 for none
    } cases[] = {
        {1, 600, 45, 400, 0, true, true, true, 0},    // period 48 - 2 - 0 = 46
        {21, 600, 35, 400, 0, true, true, true, 0},   // period 48 - 2 - 10 = 36
        {1, 600, 45, 400, 3, false, false, true, 0},  // still moving
        {1, 601, 44, 400, 0, false, false, false, 0},
        {1, 604, 298, 400, 0, false, true, false, 0},  // t = 299: no more walls
        {1, 607, 359, 390, 0, false, false, false, 5},
        {1, 607, 359, 400, 0, false, false, false, -5},
        {1, 607, 358, 400, 0, false, false, false, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        // y = x + 80 puts the boss on the diagonal through (400, 480).
        int boss = Spawn(13, c.x, c.x + 80, c.age);
        A(boss, BOSS13_ATTR_PHASE) = BOSS13_PHASE_DASHED;
        A(boss, BOSS13_ATTR_PHASE_TIME) = c.t;
        A(boss, ATTR_VEL_X) = A(boss, ATTR_VEL_Y) = c.vx;
        // This repeats the braking: on ages where a % 8 == 0 a positive speed drops by one before
        // the move. For example 3 becomes 2 at age 600, so the boss ends up at (402, 482).
        int vx = c.age % 8 == 0 ? c.vx - (c.vx > 0) : c.vx;
        int x = c.x + vx, y = c.x + 80 + vx;
        UpdateEnemyKind13(boss);
        int L = c.level;
        std::vector<Bullet> expected;
        if (c.fan) expected = expected + Fan(AngleToPlayer(x, y), 32, 32, 16 * L + 640, 1624);
        if (c.lines)
            expected = expected + std::vector<Bullet>(2, Bullet{383, 32 * L + 800, 1612, 0});
        EXPECT_EQ(Bullets(), expected) << "level " << L << " age " << c.age << " t " << c.t;
        if (c.lines) {
            std::vector<int> slots = BulletSlots();
            // The pair shifts together by w, the sine of the age over a half period of 39 times L
            // + 8, and sits d = 32 - L/2 either side along the diagonal. At level 1 and age 600, w
            // = -8.4, which truncates to -8, so the pair starts at (360, 440) and (424, 504).
            int w = static_cast<int>(std::sin(c.age * PI_SINGLE / 39) * (L + 8)), d = 32 - L / 2;
            int bx, by;
            Origin(slots[slots.size() - 2], 8, bx, by);
            EXPECT_EQ(bx, x + w - d);
            EXPECT_EQ(by, y + w - d);
            Origin(slots.back(), 8, bx, by);
            EXPECT_EQ(bx, x + w + d);
            EXPECT_EQ(by, y + w + d);
        }
        std::vector<int> walls = SlotsOfKind(4);
        ASSERT_EQ(walls.size(), c.wall ? 1u : 0u) << c.age;
        if (c.wall) {
            // The kind-4 wall appears at (556, 320) when the boss is at rest and the phase time is
            // below 299.
            EXPECT_EQ(A(walls[0], ATTR_X), 556);
            EXPECT_EQ(A(walls[0], ATTR_Y), 320);
        }
        // On age 607 with phase time 360, a boss left of 400 dashes back at +5 and one at 400
        // dashes at -5; either way it returns to the fan phase at time 0.
        if (c.dashBack != 0) {
            EXPECT_EQ(A(boss, ATTR_VEL_X), c.dashBack);
            EXPECT_EQ(A(boss, ATTR_VEL_Y), c.dashBack);
            EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE), BOSS13_PHASE_FANS);
            EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE_TIME), 0);
        } else {
            EXPECT_EQ(A(boss, BOSS13_ATTR_PHASE), BOSS13_PHASE_DASHED);
        }
    }
}
