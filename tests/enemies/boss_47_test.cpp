// The squadrons and mid-boss of the fourth area: the entry brake, kind 43's aim and volleys by
// level and phase offset, kind 44's rings and departure, kind 45's time-fill spawner and spiral
// arms; the fifth area's chain: boss 47's rise and fight, 48's sway, obstacles and fans, 49's
// unfolding, lobbed streams and standing ring, and the explosion 50 that moves the script on.
#include "enemies/boss_47.h"

#include <gtest/gtest.h>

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

constexpr int BOSS_X = 448, BOSS_Y = 400;  // inside the field, outside the player's ring
constexpr int MID_X = 320, MID_Y = 560;    // the middle of the field

// Adds a squadron builder; the boss tests spawn directly.
class Boss47Test : public EnemyTest {
protected:
    // The kind picks the update branch; these tests pair pattern 0, 1 and 2 with kinds 43, 44 and
    // 45.
    int Squadron(int kind, int pattern, int colour, int phase, int age, int x = BOSS_X,
                 int y = BOSS_Y) {
        int s = Spawn(kind, x, y, age);
        A(s, SQUADRON_ATTR_PATTERN) = pattern;
        A(s, SQUADRON_ATTR_COLOUR) = colour;
        A(s, SQUADRON_ATTR_PHASE) = phase;
        return s;
    }
};

}  // namespace

// --- Kinds 43 to 45 ------------------------------------------------------------------------------

TEST_F(Boss47Test, SquadronsBrakeTheirEntryForThirtyTwoFramesWithoutFiring) {
    // All three kinds run the same brake through UpdateEnemyKind43To45, here at level 21.
    for (int pattern : {0, 1, 2}) {
        StartGame(21);
        int s = Squadron(43 + pattern, pattern, 1, 0, 0);
        // An entry velocity of -5, 5 is cut to -1, 1 by the end of the 32 frames.
        A(s, ATTR_VEL_X) = -5;
        A(s, ATTR_VEL_Y) = 5;
        int x = BOSS_X;
        for (int a = 0; a < 32; a++) {
            UpdateEnemyKind43To45(s);
            // The expected x adds each frame's velocity read after the update, so each move uses
            // the already braked value.
            x += A(s, ATTR_VEL_X);
        }
        EXPECT_EQ(A(s, ATTR_VEL_X), -1) << pattern;
        EXPECT_EQ(A(s, ATTR_VEL_Y), 1) << pattern;
        EXPECT_EQ(A(s, ATTR_X), x);
        EXPECT_TRUE(Bullets().empty()) << pattern;
        // Nor is a time-fill spawner (kind 29) made during the brake.
        EXPECT_TRUE(SlotsOfKind(29).empty());
    }
}

TEST_F(Boss47Test, Kind43AimsOnlyOverItsFirstEightPeriodsThenFiresAlongItsLastHeading) {
    // Preloaded so cases past the aiming periods can show that the stored heading is kept.
    constexpr int OLD_AIM = 300;
    struct Case {
        int level, phase, age;
        int aimAfter;                  // -1: aimed at the player this frame
        std::vector<Bullet> expected;  // headings relative to the aim for aimed volleys
        // The creep is -1 on ages divisible by 3 (33, 39, 48, 192) and 0 otherwise, with y always
        // its negation. Volleys are 3 bullets at 336 for level 1, 5 at 432 for level 7 and 9 at
        // 656 for level 21, matching 320 + 16L.
        int velX;
    } cases[] = {
        {1, 0, 32, -1, Fan(0, 3, 125, 336, 1572), 0},              // d = 16, t / d = 2
        {1, 0, 40, -1, {}, 0},                                     // t % d = 8
        {1, 0, 33, -1, {}, -1},                                    // creeps on a % 3 == 0
        {1, 0, 128, OLD_AIM, Fan(OLD_AIM, 3, 125, 336, 1572), 0},  // t / d = 8: aim kept
        {1, 0, 176, OLD_AIM, Fan(OLD_AIM, 3, 125, 336, 1572), 0},  // (t / d) % 8 = 3
        {1, 0, 192, OLD_AIM, {}, -1},                              // (t / d) % 8 = 4: the pause
        {7, 0, 39, -1, Fan(0, 5, 107, 432, 1572), -1},             // d = 13: five bullets
        {1, 6, 80, OLD_AIM, Fan(OLD_AIM, 3, 125, 336, 1572), 0},   // t = 128 with phase 6
        // Level 21: d = 6, so phase 6 starts at t = 80, past 8d, and never aims.
        {21, 6, 48, OLD_AIM, Fan(OLD_AIM, 9, 65, 656, 1572), -1},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int s = Squadron(43, 0, 1, c.phase, c.age);
        A(s, SQUADRON_ATTR_AIM) = OLD_AIM;
        A(s, ATTR_VEL_X) = 4;  // replaced by the creep; the volley starts before the move
        UpdateEnemyKind43To45(s);
        int aim = AngleToPlayer(BOSS_X, BOSS_Y);
        // Outside the aiming periods the stored aim stays at 300.
        EXPECT_EQ(A(s, SQUADRON_ATTR_AIM), c.aimAfter == -1 ? aim : c.aimAfter) << c.age;
        std::vector<Bullet> expected = c.expected;
        // An aimed case is rebuilt around the live aim, keeping the case's count, step, speed and
        // sprite; reading expected[1] means such a case needs at least two bullets.
        if (c.aimAfter == -1 && !expected.empty()) {
            int n = static_cast<int>(expected.size()), step = expected[1].angle - expected[0].angle;
            expected = Fan(aim, n, step, expected[0].speed, expected[0].sprite);
        }
        EXPECT_EQ(Bullets(), expected)
            << "level " << c.level << " phase " << c.phase << " age " << c.age;
        EXPECT_EQ(A(s, ATTR_VEL_X), c.velX) << c.age;
        EXPECT_EQ(A(s, ATTR_VEL_Y), -c.velX);
        std::vector<int> slots = BulletSlots();
        // The origin and sound checks apply only to frames that fired.
        if (slots.empty()) continue;
        int x, y;
        Origin(slots[0], 4, x, y);
        // Volleys leave from the squadron's spawn point, before the creep moves it.
        EXPECT_EQ(x, BOSS_X);
        EXPECT_EQ(y, BOSS_Y);
        EXPECT_TRUE(Has(TakeLog().sounds, SE_28));
    }
}

// Kind 44's beat counter is the age plus 8 per phase step, as the cases show: 56 + 8 = 64, 48 + 16
// = 64, 432 + 16 = 448.
TEST_F(Boss47Test, Kind44FiresFourRingsOnItsPhaseBeatUntil440AndLeavesFrom1201) {
    // Four 8-way rings, each turned 7 more than the last from 7 x (t / 8): for t = 32 they start
    // at 28, 35, 42 and 49.
    auto rings = [](int t, int sprite) {
        std::vector<Bullet> out;
        for (int i = 0; i < 4; i++) out = out + Fan(7 * (t / 8 + i), 8, 128, 656, sprite);
        return out;
    };
    struct Case {
        int phase, age;
        std::vector<Bullet> expected;
        // Ages 48 and 399 give -1, 1; age 1200 gives 0, 0 although divisible by 3; from 1201 the
        // squadron leaves at 2, 2.
        int velX, velY;
    } cases[] = {
        {0, 32, rings(32, 1584), 0, 0},
        {1, 56, rings(64, 1588), 0, 0},
        {2, 48, rings(64, 1592), -1, 1},
        {0, 416, rings(416, 1584), 0, 0},
        {1, 408, rings(416, 1588), 0, 0},
        {2, 432, rings(448, 1592), 0, 0},
        {1, 440, {}, 0, 0},  // t = 448 but a has reached 440
        {0, 399, {}, -1, 1},
        {0, 1200, {}, 0, 0},
        {0, 1201, {}, 2, 2},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int s = Squadron(44, 1, 0, c.phase, c.age);
        UpdateEnemyKind43To45(s);
        EXPECT_EQ(Bullets(), c.expected) << "phase " << c.phase << " age " << c.age;
        EXPECT_EQ(A(s, ATTR_VEL_X), c.velX) << c.age;
        EXPECT_EQ(A(s, ATTR_VEL_Y), c.velY) << c.age;
        // The volley sound comes exactly on the frames that fired rings.
        EXPECT_EQ(Has(TakeLog().sounds, SE_ENEMY_VOLLEY), !c.expected.empty()) << c.age;
    }
}

// Only age 40 makes the spawner, and only when the object table has a free slot.
TEST_F(Boss47Test, Kind45StartsItsTimeFillSpawnerAtFortyOnly) {
    struct Case {
        int age;
        bool tableFull, spawner;
    } cases[] = {{40, false, true}, {39, false, false}, {41, false, false}, {40, true, false}};
    for (const Case& c : cases) {
        StartGame(1);
        int s = Squadron(45, 2, 0, 0, c.age, MID_X, MID_Y);
        // Leaves no free slot; the fillers are emptied after the update so that only real objects
        // are counted.
        if (c.tableFull) FillObjectTableLeaving(0, KIND_ITEM);
        UpdateEnemyKind43To45(s);
        if (c.tableFull) EmptyFillers(KIND_ITEM);
        std::vector<int> spawners = SlotsOfKind(29);
        ASSERT_EQ(spawners.size(), c.spawner ? 1u : 0u) << c.age;
        EXPECT_TRUE(Bullets().empty());
        if (!c.spawner) continue;
        int g = spawners[0];
        // The spawner records kind 41 as its pair, the squadron's slot and kind to watch, and a
        // lifetime of 920.
        EXPECT_EQ(A(g, FILL_ATTR_PAIR_KIND), 41);
        EXPECT_EQ(A(g, FILL_ATTR_WATCHED), s);
        EXPECT_EQ(A(g, FILL_ATTR_WATCHED_KIND), KIND_ENEMY + 45);
        EXPECT_EQ(A(g, FILL_ATTR_LIFETIME), 920);
    }
}

TEST_F(Boss47Test, Kind45SpinsFourArmsAndFiresRingPairsFromPointsAroundIt) {
    // Keeps the origin with each bullet, so arms and rings fired from different points compare in
    // one ordered list.
    struct Shot {
        int x, y, angle, speed, sprite;
        bool operator==(const Shot&) const = default;
    };
    auto fan = [](int x, int y, int angle, int count, int step, int speed, int sprite) {
        std::vector<Shot> out;
        for (const Bullet& b : Fan(angle, count, step, speed, sprite))
            out.push_back({x, y, b.angle, b.speed, b.sprite});
        return out;
    };
    auto join = [](std::vector<Shot> a, const std::vector<Shot>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Speeds are 16L plus a base: 528 and 688 for the arms at L = 3, and 528 to 624 or 688 to 784
    // in steps of 32 for the rings.
    constexpr int L = 3;
    struct Case {
        int age;
        bool arms, rings;
    } cases[] = {{150, true, false}, {144, false, true}, {168, true, true}, {149, false, false}};
    for (const Case& c : cases) {
        StartGame(L);
        int s = Squadron(45, 2, 0, 0, c.age, MID_X, MID_Y);
        UpdateEnemyKind43To45(s);
        int a = c.age;
        std::vector<Shot> expected;
        if (c.arms) {
            struct Arm {
                int side, circleTurn, headingTurn, speed, sprite;
            } arms[] = {{1, 3, 4, 480, 1624},
                        {-1, 3, 4, 480, 1624},
                        {1, 2, 3, 640, 1620},
                        {-1, 2, 3, 640, 1620}};
            // Each arm fires a 3-way fan, step 341, from a point 120 out; the side -1 arm negates
            // the circle angle, the resulting offset and the heading.
            for (const Arm& arm : arms) {
                int dx, dy;
                PolarToXY(arm.side * arm.circleTurn * a, 120, 120, dx, dy);
                expected = join(expected, fan(MID_X + arm.side * dx, MID_Y + arm.side * dy,
                                              arm.side * arm.headingTurn * a, 3, 341,
                                              16 * L + arm.speed, arm.sprite));
            }
        }
        if (c.rings) {
            // Two sets at radius 80, angles 7a and 9a; each fires four 8-way rings of rising speed
            // from the point and four more from the opposite point with the heading negated.
            for (int set = 0; set < 2; set++) {
                int dx, dy;
                PolarToXY((set == 0 ? 7 : 9) * a, 80, 80, dx, dy);
                int turn = set == 0 ? 4 : 3, base = set == 0 ? 480 : 640,
                    sprite = set == 0 ? 1624 : 1620;
                for (int i = 0; i < 4; i++) {
                    expected = join(expected, fan(MID_X + dx, MID_Y + dy, turn * a, 8, 128,
                                                  16 * L + 32 * i + base, sprite));
                    expected = join(expected, fan(MID_X - dx, MID_Y - dy, -turn * a, 8, 128,
                                                  16 * L + 32 * i + base, sprite));
                }
            }
        }
        std::vector<Shot> got;
        // Each live bullet is read back in slot order with its origin, for an ordered comparison.
        for (int b : BulletSlots()) {
            int x, y;
            Origin(b, 4, x, y);
            got.push_back(
                {x, y, A(b, BULLET_ATTR_ANGLE), A(b, BULLET_ATTR_SPEED), A(b, ATTR_SPRITE)});
        }
        // The sizes are compared first so that a count mismatch is reported with its numbers.
        EXPECT_EQ(got.size(), expected.size()) << c.age;
        EXPECT_TRUE(got == expected) << c.age;
        // The sound follows a % 4 == 0, not the firing: age 150 fires arms without it, while 144
        // and 168 have it.
        EXPECT_EQ(Has(TakeLog().sounds, SE_ENEMY_VOLLEY), a % 4 == 0) << c.age;
    }
    // It leaves over the lower-right edge from a = 921.
    int s = Squadron(45, 2, 0, 0, 921, MID_X, MID_Y);
    // No StartGame here: it runs in the level-3 game the last case left.
    UpdateEnemyKind43To45(s);
    EXPECT_EQ(A(s, ATTR_VEL_X), 2);
    EXPECT_EQ(A(s, ATTR_VEL_Y), 2);
}

// --- Boss 47 -------------------------------------------------------------------------------------

TEST_F(Boss47Test, Boss47RisesUntouchableAndTakesItsFightingLifeAt64) {
    // Spawned below the floor at -32; over its first 64 updates it stays invulnerable with a
    // radius of 4 and climbs to 80.
    int boss = Spawn(47, BOSS_X, BOSS_Y);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), -32);
    for (int a = 0; a < 64; a++) {
        UpdateEnemyKind47(boss);
        EXPECT_EQ(A(boss, ENEMY_ATTR_LIFE), LIFE_INVULNERABLE) << a;
        EXPECT_EQ(A(boss, ENEMY_ATTR_RADIUS), 4) << a;
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 2);
    }
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 80);
    // Drained so the checkpoint sound below belongs to the 65th update alone.
    TakeLog();
    UpdateEnemyKind47(boss);
    EXPECT_EQ(A(boss, ENEMY_ATTR_LIFE), BOSS47_FIGHT_LIFE);
    EXPECT_EQ(A(boss, ENEMY_ATTR_MAX_LIFE), BOSS47_FIGHT_LIFE);
    EXPECT_EQ(A(boss, ENEMY_ATTR_RADIUS), BOSS47_FIGHT_RADIUS);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 80);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_CHECKPOINT));
}

// Bursts head 7a: 448 at 64, 560 at 80, 672 at 96, and -25200 at 3600 turning the other way. At
// ages 64 to 96 speeds are 640 + 16L, and the level-14 ring is 480 + 16L = 704.
TEST_F(Boss47Test, Boss47FiresByPhaseLevelFromWhereItHasMoved) {
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
        // The gun offset is (-32, 32) for bursts, (64, 64) for the aimed pair and 0 for the ring,
        // each read back with its own advance.
        int dx, dy, advance;  // the first fan's gun, from the moved position
    } cases[] = {
        {1, 48, {}, 0, 0, 0},
        {14, 0, Fan(0, 32, 32, 704, 1616), 0, 0, 16},  // level 14: the ring, even before 64
        {1, 64, Fan(448, 4, 256, 656, 1584, BULLET_BURST_STREAMS), -32, 32, 8},
        {8, 96, Fan(672, 8, 128, 768, 1584, BULLET_BURST_STREAMS), -32, 32, 8},
        {1, 80, Fan(560, 4, 256, 656, 1584, BULLET_BURST_STREAMS), -32, 32, 8},
        {1, 72, {}, 0, 0, 0},
        {1, 160, Fan(895, 2, 512, 656, 1568, BULLET_AIMED_STREAMS), 64, 64, 8},
        {1, 3600, Fan(-25200, 8, 128, 816, 1592, BULLET_BURST_STREAMS), -32, 32, 8},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(47, BOSS_X, BOSS_Y, c.age);
        A(boss, ATTR_VEL_X) = A(boss, ATTR_VEL_Y) = 3;  // braked to 2 on these frames, then moved
        UpdateEnemyKind47(boss);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        // Every case moves the boss 2 in x, empty frames included.
        EXPECT_EQ(A(boss, ATTR_X), BOSS_X + 2);
        std::vector<int> slots = BulletSlots();
        if (slots.empty()) continue;
        int x, y;
        Origin(slots[0], c.advance, x, y);
        EXPECT_EQ(x, BOSS_X + 2 + c.dx) << c.age;
        EXPECT_EQ(y, BOSS_Y + 2 + c.dy) << c.age;
    }
}

// The slide rises by 1 to a cap of 32 in the first 128 frames of each 256 and falls by 1 to 0 in
// the rest: at 100 it goes 31 to 32, at 128 from 32 to 31, at 400 (144 into its block) from 1 to
// 0; at 30 it keeps 5.
TEST_F(Boss47Test, Boss47SlidesItsSidePartOutAndBackEvery256Frames) {
    struct Case {
        int age, before, after;
    } cases[] = {{64, 0, 1},  {100, 31, 32}, {127, 32, 32}, {128, 32, 31},
                 {400, 1, 0}, {511, 0, 0},   {30, 5, 5}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(47, BOSS_X, BOSS_Y, c.age);
        A(boss, BOSS47_ATTR_SIDE_SLIDE) = c.before;
        UpdateEnemyKind47(boss);
        EXPECT_EQ(A(boss, BOSS47_ATTR_SIDE_SLIDE), c.after) << c.age;
    }
}

// --- Boss 48 -------------------------------------------------------------------------------------

TEST_F(Boss47Test, Boss48SwaysAlongTheDiagonalAndSlidesItsSidePart) {
    // The sway repeats every 512 frames: age 535, 23 into the next cycle, matches 0 and 63. The
    // same velocity goes to x and y, so the boss rides the diagonal, and it moves by it on the
    // same update.
    struct Case {
        int age, vel, slideDelta;
    } cases[] = {{0, 1, 1},    {63, 1, 1},   {64, 0, 1},  {128, -1, -1}, {191, -1, -1}, {192, 0, 1},
                 {256, -1, 1}, {320, 0, -1}, {384, 1, 1}, {448, 0, 1},   {535, 1, 1}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(48, BOSS_X, BOSS_Y, c.age);
        A(boss, BOSS47_ATTR_SIDE_SLIDE) = 10;
        UpdateEnemyKind48(boss);
        EXPECT_EQ(A(boss, ATTR_VEL_X), c.vel) << c.age;
        EXPECT_EQ(A(boss, ATTR_VEL_Y), c.vel) << c.age;
        EXPECT_EQ(A(boss, ATTR_X), BOSS_X + c.vel) << c.age;
        EXPECT_EQ(A(boss, BOSS47_ATTR_SIDE_SLIDE), 10 + c.slideDelta) << c.age;
        // One gauge layer throughout the sway.
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 1);
    }
    // Its first frame speeds the scroll.
    StartGame(1);
    int boss = Spawn(48, BOSS_X, BOSS_Y);
    UpdateEnemyKind48(boss);
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -2);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_CHECKPOINT));
}

// The 6-way fans turn 3a (3 at 1, 39 at 13, 135 at 45), and from level 8 a second fan turns -4a;
// speeds are 640 + 16L: 656, 768, 976. Ring ages 13 and 45 are 32 apart, with 16 bullets at level
// 1 and 40 at level 21, each 1024 / count apart.
TEST_F(Boss47Test, Boss48FiresSixWayFansEveryFrameAndAnAimedRingEvery32) {
    struct Case {
        int level, age;
        std::vector<Bullet> expected;  // the aimed ring's headings relative to the aim
        int ringCount;
    } cases[] = {
        {1, 1, Fan(3, 6, 171, 656, 1564), 0},
        {8, 1, Fan(3, 6, 171, 768, 1564) + Fan(-4, 6, 171, 768, 1564), 0},
        {1, 13, Fan(39, 6, 171, 656, 1564), 16},
        {21, 45, Fan(135, 6, 171, 976, 1564) + Fan(-180, 6, 171, 976, 1564), 40},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(48, BOSS_X, BOSS_Y, c.age);
        UpdateEnemyKind48(boss);
        int x = A(boss, ATTR_X), y = A(boss, ATTR_Y);  // it fires from where it has moved
        std::vector<Bullet> expected = c.expected;
        if (c.ringCount > 0)
            expected = expected + Fan(AngleToPlayer(x, y), c.ringCount, 1024 / c.ringCount,
                                      16 * c.level + 640, 1620);
        EXPECT_EQ(Bullets(), expected) << "level " << c.level << " age " << c.age;
        int bx, by;
        // The first bullet's origin, read with advance 32, is the boss's moved position.
        Origin(BulletSlots()[0], 32, bx, by);
        EXPECT_EQ(bx, x);
        EXPECT_EQ(by, y);
    }
}

// Obstacles come at 24 and 168, 144 = 3 x 48 apart; 25 is off the beat. Each starts (-32, +32)
// from the moved boss and takes its sway velocity in x only.
TEST_F(Boss47Test, Boss48DropsAnObstacleEvery48FramesWithItsSway) {
    struct Case {
        int age;
        bool obstacle, tableFull;
        int vel;
    } cases[] = {
        {24, true, false, 1}, {168, true, false, -1}, {25, false, false, 1}, {24, false, true, 1}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(48, BOSS_X, BOSS_Y, c.age);
        // With no free slot the obstacle is skipped and the update runs on without it.
        if (c.tableFull) FillObjectTableLeaving(0, KIND_ITEM);
        UpdateEnemyKind48(boss);
        if (c.tableFull) EmptyFillers(KIND_ITEM);
        std::vector<int> obstacles = SlotsOfKind(41);
        ASSERT_EQ(obstacles.size(), c.obstacle ? 1u : 0u) << c.age;
        if (!c.obstacle) continue;
        int o = obstacles[0];
        EXPECT_EQ(A(o, ATTR_X), BOSS_X + c.vel - 32);
        EXPECT_EQ(A(o, ATTR_Y), BOSS_Y + c.vel + 32);
        EXPECT_EQ(A(o, ATTR_VEL_X), c.vel);
        EXPECT_EQ(A(o, ATTR_VEL_Y), 0);
        EXPECT_EQ(A(o, ENEMY_ATTR_HEIGHT), 32);
    }
}

// --- Boss 49 -------------------------------------------------------------------------------------

TEST_F(Boss47Test, Boss49UnfoldsOnItsWayToItsPostWithoutFiring) {
    // From (440, 460) it holds its place for 16 updates and reaches (480, 400) by the 64th, side
    // part out to 40 and lifted to 48, with no bullets on the way.
    int boss = Spawn(49, 440, 460);
    std::vector<int> sounds;
    for (int a = 0; a < 64; a++) {
        UpdateEnemyKind49(boss);
        if (a == 15) {
            EXPECT_EQ(A(boss, ATTR_X), 440) << "it waits 16 frames first";
            EXPECT_EQ(A(boss, BOSS47_ATTR_LIFT), 0);
        }
        // Sounds are drained every frame and gathered, as they are checked over the whole
        // unfolding.
        std::vector<int> s = TakeLog().sounds;
        sounds.insert(sounds.end(), s.begin(), s.end());
        if (a == 0) {
            // The scroll change comes on the first update.
            EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -3);
        }
    }
    EXPECT_EQ(A(boss, ATTR_X), 480);
    EXPECT_EQ(A(boss, ATTR_Y), 400);
    EXPECT_EQ(A(boss, BOSS47_ATTR_SIDE_SLIDE), 40);
    EXPECT_EQ(A(boss, BOSS47_ATTR_LIFT), 48);
    EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 0);
    EXPECT_TRUE(BulletSlots().empty());
    EXPECT_TRUE(Has(sounds, SE_CHECKPOINT));
    EXPECT_TRUE(Has(sounds, SE_14));
    EXPECT_TRUE(Has(sounds, SE_12));
}

// Age 161 is p = 33, so p = a - 128 here. Lobs come at p 33 to 46 and from 49, with 31, 47 and 48
// silent, and at p = 97 the heading is negative. The level-21 case turns 7 times as far: 1239 at
// age 177.
TEST_F(Boss47Test, Boss49LobsStarsOfEightHighOnSixtyFramesOfEvery128) {
    struct Case {
        int level, age;
        bool lobs;
        int heading;
    } cases[] = {
        {1, 161, true, 161},   // p = 33
        {1, 174, true, 174},   // p = 46
        {1, 175, false, 0},    // p = 47: a gap
        {1, 176, false, 0},    // p = 48: a gap
        {1, 177, true, 177},   // p = 49
        {1, 159, false, 0},    // p = 31
        {1, 225, true, -225},  // p = 97: turning the other way
        {21, 177, true, 7 * 177},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(49, BOSS_X, BOSS_Y, c.age);
        gMuzzleFlashPending = true;  // left by someone else: no flash at the floor
        UpdateEnemyKind49(boss);
        std::vector<int> lobs;
        for (int b : BulletSlots())
            if (A(b, BULLET_ATTR_BEHAVIOUR) == BULLET_HOP) lobs.push_back(b);
        ASSERT_EQ(lobs.size(), c.lobs ? 8u : 0u) << c.age;
        int sparksHigh = 0, sparksLow = 0;
        // Sparks are counted by height: eight at the lob height 176 and none at 16.
        for (int e = 0; e < EFFECT_SLOTS; e++) {
            if (EffectAttr(e, FX_KIND) != EFFECT_KIND_SPARK) continue;
            sparksHigh += EffectAttr(e, FX_HEIGHT) == 176;
            sparksLow += EffectAttr(e, FX_HEIGHT) == 16;
        }
        // Only lobbing frames check sparks and bullets.
        if (!c.lobs) continue;
        EXPECT_EQ(sparksHigh, 8) << c.age;
        EXPECT_EQ(sparksLow, 0) << c.age;
        for (int i = 0; i < 8; i++) {
            int b = lobs[i];
            // Eight headings 128 apart make a full turn, offset by the case's heading.
            EXPECT_EQ(A(b, BULLET_ATTR_ANGLE), 128 * i + c.heading) << c.age;
            EXPECT_EQ(A(b, BULLET_ATTR_SPEED), 16 * c.level + 480);
            EXPECT_EQ(A(b, ATTR_SPRITE), 1608);
            EXPECT_EQ(A(b, BULLET_ATTR_HEIGHT), 176);
            EXPECT_EQ(A(b, BULLET_ATTR_HEIGHT_SPEED), 6);
            int x, y;
            Origin(b, 8, x, y);
            // The lobs leave from 32 less than the boss's x, at its y.
            EXPECT_EQ(x, BOSS_X - 32);
            EXPECT_EQ(y, BOSS_Y);
        }
    }
}

// Tripling needs level 8 and life below 640: 639 triples; 640, and level 7 at life 1, do not.
TEST_F(Boss47Test, Boss49StandingRingIsUprightAndTripledFromLevel8WhenItsLifeRunsLow) {
    struct Case {
        int level, age, life, perPoint;
    } cases[] = {{1, 94, 1600, 1}, {8, 80, 639, 3}, {8, 80, 640, 1}, {7, 82, 1, 1}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(49, BOSS_X, BOSS_Y, c.age);
        A(boss, ENEMY_ATTR_LIFE) = c.life;
        UpdateEnemyKind49(boss);
        std::vector<int> slots;
        for (int b : BulletSlots())
            if (A(b, BULLET_ATTR_BEHAVIOUR) == BULLET_HEIGHT_RAMP) slots.push_back(b);
        ASSERT_EQ(static_cast<int>(slots.size()), 32 * c.perPoint) << c.level << " " << c.life;
        // Every bullet is aimed from the gun 32 less than the boss's x, not from its centre.
        int h = AngleToPlayer(BOSS_X - 32, BOSS_Y);
        // Points 0, 8, 16 and 24 of the ring: (q, w) with the truncations of PI_SINGLE.
        struct Point {
            // q lies in the plane and w is the height: point 4, at 45 degrees, gives 22 for both,
            // 32 x 0.707 truncated.
            int i, q, w, sprite;
        } points[] = {{0, 32, 0, 1604},
                      {8, 0, 31, 1616},
                      {16, -31, 0, 1604},
                      {24, 0, -31, 1628},
                      {4, 22, 22, 1616}};
        for (const Point& p : points) {
            for (int j = 0; j < c.perPoint; j++) {
                // The copies of one point sit in consecutive slots.
                int b = slots[p.i * c.perPoint + j];
                // Tripled copies spread 24 either side of the aim.
                int heading = c.perPoint == 3 ? h + 24 * j - 24 : h;
                EXPECT_EQ(A(b, BULLET_ATTR_ANGLE), heading) << p.i;
                EXPECT_EQ(A(b, BULLET_ATTR_SPEED), 16 * c.level + 640);
                EXPECT_EQ(A(b, ATTR_SPRITE), p.sprite) << p.i;
                // w sets the height above 16, its fixed-point form times 256 and the climb speed,
                // while q goes into both x and y, so the ring stands upright.
                EXPECT_EQ(A(b, BULLET_ATTR_HEIGHT), p.w + 16) << p.i;
                EXPECT_EQ(A(b, BULLET_ATTR_FIXED_HEIGHT), 256 * (p.w + 16)) << p.i;
                EXPECT_EQ(A(b, BULLET_ATTR_HEIGHT_SPEED), p.w) << p.i;
                int x, y;
                Origin(b, 4, x, y);
                EXPECT_EQ(x, BOSS_X + p.q - 32) << p.i;
                EXPECT_EQ(y, BOSS_Y + p.q + 32) << p.i;
            }
        }
        int sparks = 0;
        for (int e = 0; e < EFFECT_SLOTS; e++)
            sparks += EffectAttr(e, FX_KIND) == EFFECT_KIND_SPARK && EffectAttr(e, FX_SPRITE) == 43;
        // One spark per point, even when a point fires three bullets.
        EXPECT_EQ(sparks, 32) << "one flash per point";
        EXPECT_TRUE(Has(TakeLog().sounds, SE_ENEMY_SHOT));
    }
}

TEST_F(Boss47Test, Boss49FiresAnAimedRingEvery32Frames) {
    // Age 128 is a ring beat: 32 bullets 32 apart, half a step (16) off the aim.
    int boss = Spawn(49, BOSS_X, BOSS_Y, 128);
    UpdateEnemyKind49(boss);
    EXPECT_EQ(Bullets(), Fan(AngleToPlayer(BOSS_X, BOSS_Y) + 16, 32, 32, 816, 1620));
    EXPECT_TRUE(Has(TakeLog().sounds, SE_28));
}

// --- The explosion, kind 50 ----------------------------------------------------------------------

TEST_F(Boss47Test, TheExplosionMovesTheScriptOnAtOnceAndDiesOnItsUpdate121) {
    A(gPlayerSlot, ATTR_X) = 100;  // far outside the proximity ring
    // Preset so the single advance shows as 6116 to 6117.
    GameStateAttr(GS_SCRIPT_POS) = 6116;
    int boss = Spawn(50, BOSS_X, BOSS_Y);
    UpdateEnemyKind50(boss);
    EXPECT_EQ(GameStateAttr(GS_SCRIPT_POS), 6117);
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -4);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 31);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_CHECKPOINT));
    // 119 more updates, ages 1 to 119, each of which must leave it alive.
    for (int a = 1; a < 120; a++) {
        UpdateEnemyKind50(boss);
        ASSERT_EQ(A(boss, ATTR_KIND), KIND_ENEMY + 50) << a;
    }
    EXPECT_EQ(GameStateAttr(GS_SCRIPT_POS), 6117) << "moved once only";
    EXPECT_EQ(GameStateAttr(GS_SCORE), 0);
    UpdateEnemyKind50(boss);  // a = 120
    EXPECT_EQ(A(boss, ATTR_KIND), 0);
    // This update pays 8800, raises the phase level to 2 and drops 16 items of the next sushi
    // kind.
    EXPECT_EQ(GameStateAttr(GS_SCORE), 8800);
    EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), 2);
    EXPECT_EQ(SlotsOfWord(KIND_ITEM + GameStateAttr(GS_NEXT_SUSHI_KIND)).size(), 16u);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_PLAYING) << "it does not end the area";
}

// Each draw's first value is read as its bound and the second as the value drawn: 128 for the
// blast radius, 1024 for its heading, 4 for each shake axis.
TEST_F(Boss47Test, TheExplosionDrawsItsBlastThenItsShakeAndSoundsByAge) {
    struct Case {
        int age;
        // Expected by age: 4 large, 3 small, 7 SE_27, 19 small then SE_27, 5 none.
        std::vector<int> sounds;
    } cases[] = {{4, {SE_EXPLOSION_LARGE}},
                 {3, {SE_EXPLOSION_SMALL}},
                 {7, {SE_27}},
                 {19, {SE_EXPLOSION_SMALL, SE_27}},
                 {5, {}}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(50, BOSS_X, BOSS_Y, c.age);
        // Effects and log are cleared so that only this update's effects and draws are counted.
        ClearEffects();
        TakeLog();
        UpdateEnemyKind50(boss);
        Log log = TakeLog();
        EXPECT_EQ(log.sounds, c.sounds) << c.age;
        // Radius, heading, then 16 debris and 16 sparks of three draws and a rotation each, then
        // the shake.
        ASSERT_EQ(log.draws.size(), 2u + 2 * 16 * 4 + 2) << c.age;
        EXPECT_EQ(log.draws[0][0], 128);
        EXPECT_EQ(log.draws[1][0], 1024);
        size_t n = log.draws.size();
        EXPECT_EQ(log.draws[n - 2][0], 4);
        EXPECT_EQ(log.draws[n - 1][0], 4);
        // The shake moves the boss from its spawn point by the drawn value minus 2 on each axis.
        EXPECT_EQ(A(boss, ATTR_X), BOSS_X + log.draws[n - 2][1] - 2);
        EXPECT_EQ(A(boss, ATTR_Y), BOSS_Y + log.draws[n - 1][1] - 2);
        int dx, dy;
        // Every live effect sits at the blast point, the drawn radius and heading from the spawn
        // point.
        PolarToXY(static_cast<int>(log.draws[1][1]), static_cast<int>(log.draws[0][1]),
                  static_cast<int>(log.draws[0][1]), dx, dy);
        for (int e = 0; e < EFFECT_SLOTS; e++) {
            if (EffectAttr(e, FX_KIND) == EFFECT_KIND_FREE) continue;
            EXPECT_EQ(EffectAttr(e, FX_X), BOSS_X + dx);
            EXPECT_EQ(EffectAttr(e, FX_Y), BOSS_Y + dy);
        }
    }
}
