// Boss 36: its arrival and the cycle that restarts from it, its fans and crosses by level, the
// bullet freeze; boss 38: its arrival, satellite rings and low-life fans; the satellites' volleys,
// spiral orbit, hit link to the boss and their loss at the edge or with the boss.
#include "enemies/boss_36.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

namespace {

using namespace enemy_test;

// Boss 36's resting point after its walk, and where the fight tests place both bosses; bullet
// origins, satellite rings and the player aim are checked against it.
constexpr int POST_X = 400, POST_Y = 480;

// Helpers that build a boss already in its fight and a satellite wired by hand, so a test can
// start at any age without replaying an arrival.
class Boss36Test : public EnemyTest {
protected:
    // Setting BOSS36_FIGHTING skips the arrival, so the first update acts on the given age; kind
    // 38 is built this way too, since it reads the same state attribute.
    int FightingBoss(int kind, int age) {
        int boss = Spawn(kind, POST_X, POST_Y, age);
        A(boss, BOSS36_ATTR_STATE) = BOSS36_FIGHTING;
        return boss;
    }
    // Fills the fields boss 38 sets when it spawns a ring, so a test can choose level, turn, start
    // angle and parent freely; the parent slot need not hold a boss, which the hit-link test uses.
    int Satellite(int parent, int age, int level, int turn, int startAngle, int x, int y) {
        int s = Spawn(37, x, y, age);
        A(s, SATELLITE_ATTR_LEVEL) = level;
        A(s, SATELLITE_ATTR_TURN) = turn;
        A(s, SATELLITE_ATTR_START_ANGLE) = startAngle;
        A(s, ENEMY_ATTR_PARENT_SLOT) = parent;
        return s;
    }
};

}  // namespace

// --- Boss 36 -------------------------------------------------------------------------------------

TEST_F(Boss36Test, Boss36WalksToTheMiddleThenStartsItsCycleFromZero) {
    // Where the carrier sets it down: 184 and 32 units from its post.
    int boss = Spawn(36, POST_X + 184, POST_Y + 32);
    // The cap of 100 frames makes a boss that never leaves ARRIVING fail the count below instead
    // of hanging the test.
    int frames = 0;
    while (A(boss, BOSS36_ATTR_STATE) == BOSS36_ARRIVING && frames < 100) {
        UpdateEnemyKind36(boss);
        frames++;
        // The gauge shows one layer on every frame of the walk, not only at its end.
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 1);
    }
    // 46 frames to cover 184 units in x is an average of 4 units a frame.
    EXPECT_EQ(frames, 46);
    EXPECT_EQ(A(boss, ATTR_X), POST_X);
    EXPECT_EQ(A(boss, ATTR_Y), POST_Y);
    // The age is reset as it settles, so the next update runs the cycle from a == 0, as the fan
    // checked below shows.
    EXPECT_EQ(A(boss, ATTR_AGE), 0);
    EXPECT_TRUE(Bullets().empty()) << "no fire on the way";
    UpdateEnemyKind36(boss);  // a == 0: the first fan of the cycle
    EXPECT_EQ(Bullets(), Fan(0, 8, 128, 652, 1660));
}

// One update per case of a fighting boss at the given level and age. Crosses traced: at level 1, a
// = 257, 4L + 192 = 196 and sin(257 pi / 80) is about -0.619, so trunc(-121.3) = -121 and w = 518;
// at level 11, a = 258, 236 x -0.649 truncates to -153 and w = 486.
TEST_F(Boss36Test, Boss36FiresTurningFansThenCrossesAndRingsByLevel) {
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
        // 0 leaves the sound unchecked rather than asserting silence; several firing cases use it.
        int sound;
    } cases[] = {
        {1, 0, Fan(0, 8, 128, 652, 1660), SE_ENEMY_SHOT},
        {1, 4, Fan(-8, 8, 128, 780, 1660), SE_ENEMY_SHOT},  // (a / 16) even: turned back
        {1, 1, {}, 0},                                      // odd a
        {1, 10, {}, 0},                                     // m = 10 past L/3 + 5
        {21, 18, Fan(36, 8, 128, 956, 1660), 0},
        {21, 26, Fan(52, 8, 128, 1212, 1660), 0},
        {21, 28, {}, 0},  // m = 12 reaches L/3 + 5
        {1, 160, Fan(-320, 8, 128, 652, 1660), SE_11},
        {1, 200, {}, 0},  // the pause after the freeze
        // From r = 256 the crosses swing with w = trunc(sin(a pi / 80) x (4L + 192)) + 639.
        {1, 257, Fan(518, 4, 16, 656, 1620) + Fan(518 + 512, 4, 16, 656, 1620), 0},
        {11, 258,
         Fan(486, 4, 16, 816, 1620) + Fan(486 + 512, 4, 16, 816, 1620) +
             Fan(774, 16, 64, 976, 1564),
         0},
        {11, 266, Fan(438, 4, 16, 816, 1620) + Fan(438 + 512, 4, 16, 816, 1620), 0},  // a % 16 = 10
        {21, 300, Fan(444, 4, 16, 976, 1620) + Fan(444 + 512, 4, 16, 976, 1620), SE_28},
        {21, 304,
         Fan(477, 4, 16, 976, 1620) + Fan(477 + 512, 4, 16, 976, 1620) +
             Fan(912, 16, 64, 1136, 1564),
         SE_28},
    };
    for (const Case& c : cases) {
        // The exact bullet comparisons rely on each new game starting with no enemy bullets left
        // from the previous case.
        StartGame(c.level);
        int boss = FightingBoss(36, c.age);
        UpdateEnemyKind36(boss);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        std::vector<int> sounds = Sounds();
        if (c.sound != 0) {
            EXPECT_TRUE(Has(sounds, c.sound)) << c.age;
        }
        // At every age in the table the fighting boss holds its post.
        EXPECT_EQ(A(boss, ATTR_X), POST_X);
    }
}

// Age 576 is a freeze frame. One bullet is in the rebuilt object lists and one is spawned after
// the rebuild, so the test fails unless the freeze reaches bullets outside the lists too.
TEST_F(Boss36Test, TheFreezeSlowsEveryEnemyBulletInTheTableAndNothingElse) {
    int listed = SpawnEnemyBullet(300, 560, 100, 900, 1600, 0, BULLET_BOUNCE_ALL);
    RebuildObjectLists();
    int unlisted = SpawnEnemyBullet(320, 600, 700, 500, 1536, 0, BULLET_PLAIN);
    int shot = SpawnPlayerShot(300, 600, 0, 1000, 1);
    // A failed spawn would leave the later reads on a bad slot, so the test stops here instead.
    ASSERT_GT(shot, 0);
    int shotVelX = A(shot, ATTR_VEL_X), shotSprite = A(shot, ATTR_SPRITE);
    // A kind 0 enemy given a nonzero velocity, so any change made by the freeze would show.
    int enemy = Spawn(0, 300, 500);
    A(enemy, ATTR_VEL_X) = 3;
    int boss = FightingBoss(36, 192 + 384);
    UpdateEnemyKind36(boss);
    for (int b : {listed, unlisted}) {
        EXPECT_EQ(A(b, ATTR_VEL_X), FROZEN_BULLET_VEL_X);
        EXPECT_EQ(A(b, ATTR_VEL_Y), FROZEN_BULLET_VEL_Y);
        EXPECT_EQ(A(b, ATTR_SPRITE), SPRITE_ORB_AMBER);
    }
    // The freeze replaces only velocity and sprite; the stored heading, speed and behaviour
    // survive.
    EXPECT_EQ(A(listed, BULLET_ATTR_ANGLE), 100);
    EXPECT_EQ(A(listed, BULLET_ATTR_SPEED), 900);
    EXPECT_EQ(A(listed, BULLET_ATTR_BEHAVIOUR), BULLET_BOUNCE_ALL);
    EXPECT_EQ(A(shot, ATTR_VEL_X), shotVelX) << "the player's shots are not enemy bullets";
    EXPECT_EQ(A(shot, ATTR_SPRITE), shotSprite);
    EXPECT_EQ(A(enemy, ATTR_VEL_X), 3) << "nor are enemies";
    EXPECT_TRUE(Has(Sounds(), SE_27));
}

// --- Boss 38 -------------------------------------------------------------------------------------

TEST_F(Boss36Test, Boss38ComesToTheMiddleKeepingItsAgeThenSpeedsTheScroll) {
    // Placed 4 units off its post: one update settles it, against boss 36's 46-frame walk.
    int boss = Spawn(38, POST_X + 4, POST_Y);
    UpdateEnemyKind38(boss);
    EXPECT_EQ(A(boss, BOSS36_ATTR_STATE), BOSS36_FIGHTING);
    EXPECT_EQ(A(boss, ATTR_X), POST_X);
    // Where boss 36 restarts at 0, this boss's age keeps running through its arrival.
    EXPECT_EQ(A(boss, ATTR_AGE), 1) << "its age runs on";
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 1);
    EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 0);
    EXPECT_TRUE(Has(Sounds(), SE_BREAK));
    UpdateEnemyKind38(boss);
    // The arrival frame sets scroll 1 and the next frame -2; the break sound belongs to the
    // arrival frame alone.
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -2);
    EXPECT_FALSE(Has(Sounds(), SE_BREAK));
}

// Rings come on ages 64 + 128k: 64, 192, 320 and 1088 are k = 0, 1, 2 and 8, turning -1 on even k
// and 1 on odd k, and 65 is off the beat. The counts 3, 4, 5 and 6 for levels 1, 7, 14 and 21
// match 3 + L / 7 in integer division.
TEST_F(Boss36Test, Boss38SendsARingOfSatellitesEvery128FramesTurningAlternately) {
    struct Case {
        int level, age, count, turn;
    } cases[] = {
        {1, 64, 3, -1}, {7, 192, 4, 1}, {21, 320, 6, -1}, {14, 1088, 5, -1}, {1, 65, 0, 0}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = FightingBoss(38, c.age);
        UpdateEnemyKind38(boss);
        std::vector<int> sats = SlotsOfKind(37);
        ASSERT_EQ(static_cast<int>(sats.size()), c.count) << c.age;
        for (int i = 0; i < c.count; i++) {
            int t = sats[i];
            // Start angles are spread evenly from the age: at 1088 with five satellites they are
            // 64, 268, 473, 678 and 883. The sum is not reduced: at age 320 the sixth starts at
            // 320 + 853 = 1173.
            EXPECT_EQ(A(t, SATELLITE_ATTR_START_ANGLE), c.age % 1024 + 1024 * i / c.count) << c.age;
            EXPECT_EQ(A(t, SATELLITE_ATTR_LEVEL), c.level);
            EXPECT_EQ(A(t, SATELLITE_ATTR_TURN), c.turn) << c.age;
            EXPECT_EQ(A(t, ENEMY_ATTR_PARENT_SLOT), boss);
            EXPECT_EQ(A(t, ATTR_X), POST_X);
            EXPECT_EQ(A(t, ATTR_Y), POST_Y);
            EXPECT_EQ(A(t, ENEMY_ATTR_HEIGHT), 32);
        }
        // The sound marks a spawned ring, and in these cases nothing else plays it.
        EXPECT_EQ(Has(Sounds(), SE_27), c.count > 0) << c.age;
    }
}

// The aimed 8-way fan needs level 8 and life below 400 here; level 7 at life 100 gets none. The
// 16-way fan comes at life 19 on level 1 but not at 20, and at 159 on level 8. Step traced: at a =
// 2, 96 - 8 + 12 = 100; at a = 16, 96 - 8 + 63 = 151.
TEST_F(Boss36Test, Boss38AddsAimedFansAsItsLifeRunsLow) {
    struct Case {
        int level, life, age;
        std::vector<Bullet> expected;
    } cases[] = {
        // The fan's step breathes: 96 - L + trunc(sin(a pi / 32) x 64), 12 and then 63 here.
        {8, 399, 2, Fan(0, 8, 100, 1216, 1556)},
        {8, 400, 2, {}},
        {7, 100, 2, {}},
        {8, 159, 16, Fan(0, 8, 151, 1216, 1556) + Fan(32, 16, 64, 992, 1560)},
        {1, 19, 16, Fan(32, 16, 64, 824, 1560)},
        {1, 20, 16, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = FightingBoss(38, c.age);
        A(boss, ENEMY_ATTR_LIFE) = c.life;
        // The boss sits at its post, so the aim is taken from there.
        int aim = AngleToPlayer(POST_X, POST_Y);
        std::vector<Bullet> expected;
        for (Bullet b : c.expected) {
            // The cases give headings relative to the aim.
            b.angle = (b.angle + aim) % 1024;
            expected.push_back(b);
        }
        UpdateEnemyKind38(boss);
        std::vector<Bullet> got = Bullets();
        // The update's headings are reduced like the expected ones, so a heading past a full turn
        // still compares equal.
        for (Bullet& b : got) b.angle %= 1024;
        EXPECT_EQ(got, expected) << "level " << c.level << " life " << c.life << " age " << c.age;
    }
}

// --- Satellites ----------------------------------------------------------------------------------

TEST_F(Boss36Test, SatellitesFireFourRisersAndAHexagonOnTheirOwnBeat) {
    // The satellite's position; riser and hexagon origins are checked against it.
    constexpr int SX = 360, SY = 520;
    struct Case {
        int level, turn, age;
        bool fires;
        // The heading every bullet of the volley shares: -(100 - 4 x 9) = -64 at level 10, age 9,
        // and 100 - 6 x 14 = 16 at level 21, age 14.
        int heading;
    } cases[] = {
        {1, 1, 0, true, 100},                            // spin 3: every 11 frames
        {1, -1, 22, true, -56},                          // -(100 - 2 x 22)
        {1, 1, 21, false, 0},   {10, -1, 9, true, -64},  // spin 5: every 9 frames
        {21, 1, 14, true, 16},                           // spin 7: every 7 frames
    };
    for (const Case& c : cases) {
        StartGame(1);
        int boss = FightingBoss(38, 1);
        int s = Satellite(boss, c.age, c.level, c.turn, 100, SX, SY);
        UpdateEnemyKind37(s);
        std::vector<int> slots = BulletSlots();
        if (!c.fires) {
            EXPECT_TRUE(slots.empty()) << c.age;
            continue;
        }
        // Four risers come first in slot order, then the hexagon of six.
        ASSERT_EQ(slots.size(), 10u) << c.age;
        // 480 + 12L: 492 at level 1, 600 at level 10, 732 at level 21.
        int speed = 480 + 12 * c.level;
        const int hexDx[] = {-8, -4, 4, 8, -4, 4}, hexDy[] = {0, -4, -4, 0, 4, 4};
        for (int i = 0; i < 10; i++) {
            int b = slots[i];
            bool riser = i < 4;
            // q runs 4, 3, 2, 1 over the risers: heights 24 down to 18, climb speeds 40 down to 10
            // and y offsets 8 down to 2.
            int q = 4 - i;
            EXPECT_EQ(A(b, BULLET_ATTR_ANGLE), c.heading) << i;
            EXPECT_EQ(A(b, BULLET_ATTR_SPEED), speed);
            // The leading riser has its own sprite; the other risers share one, and the hexagon
            // another.
            EXPECT_EQ(A(b, ATTR_SPRITE), i == 0 ? 1644 : riser ? 1628 : 1604) << i;
            EXPECT_EQ(A(b, BULLET_ATTR_BEHAVIOUR), riser ? BULLET_HEIGHT_RAMP : BULLET_PLAIN);
            EXPECT_EQ(A(b, BULLET_ATTR_HEIGHT), riser ? 2 * q + 16 : 16) << i;
            if (riser) {
                EXPECT_EQ(A(b, BULLET_ATTR_FIXED_HEIGHT), (2 * q + 16) * 256);
                EXPECT_EQ(A(b, BULLET_ATTR_HEIGHT_SPEED), 10 * q);
            }
            int x, y;
            Origin(b, 4, x, y);
            EXPECT_EQ(x, riser ? SX : SX + hexDx[i - 4]) << i;
            EXPECT_EQ(y, riser ? SY + 2 * q : SY + hexDy[i - 4]) << i;
        }
        EXPECT_TRUE(Has(Sounds(), SE_28));
    }
}

// Second case traced: spin 3 at level 1 gives g = 3 x 100 + 0 = 300; cos(300 pi / 512) x 100 is
// about -26.7 and sin x 100 about 96.4, truncating to -26 and 96. The last case has spin 7 and g =
// 7 x 50 + 300 = 650, giving -33 and -37 at radius 50.
TEST_F(Boss36Test, SatellitesSpiralOutOfTheirBossOneUnitOfRadiusPerFrame) {
    struct Case {
        int turn, startAngle, level, age;
        int dx, dy;  // trunc(cos / sin(g pi / 512) x a), g = turn (spin a + start)
    } cases[] = {
        {1, 0, 1, 0, 0, 0},
        {1, 0, 1, 100, -26, 96},
        {-1, 0, 1, 100, -26, -96},
        {1, 300, 21, 50, -33, -37},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int boss = FightingBoss(38, 1);
        A(boss, ATTR_X) = POST_X + 10;  // it follows the boss as it is stored
        int s = Satellite(boss, c.age, c.level, c.turn, c.startAngle, POST_X, POST_Y);
        UpdateEnemyKind37(s);
        // The satellite must still exist after its update before its position is read.
        ASSERT_EQ(A(s, ATTR_KIND), KIND_ENEMY + 37) << c.age;
        EXPECT_EQ(A(s, ATTR_X), POST_X + 10 + c.dx) << c.age;
        EXPECT_EQ(A(s, ATTR_Y), POST_Y + c.dy) << c.age;
        // Each update advances the age, which is the next frame's radius.
        EXPECT_EQ(A(s, ATTR_AGE), c.age + 1);
    }
}

// Slot 1500 is set up by hand as the parent in each of three states: a living boss 38, an empty
// slot, and a slot holding a bullet.
TEST_F(Boss36Test, EachFrameOfASatellitesHitFlashCostsItsLivingBossOneLife) {
    struct Case {
        const char* what;
        int parentKind;  // what stands in the parent's slot
        bool linked;
    } cases[] = {
        {"the boss lives", KIND_ENEMY + 38, true},
        {"the boss is gone", 0, false},
        {"its slot holds a bullet now", KIND_ENEMY_BULLET, false},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int parent = 1500;
        A(parent, ATTR_KIND) = c.parentKind;
        A(parent, ATTR_X) = c.parentKind == 0 ? 0 : POST_X;
        A(parent, ATTR_Y) = c.parentKind == 0 ? 0 : POST_Y;
        A(parent, ENEMY_ATTR_LIFE) = c.parentKind == 0 ? 0 : 900;
        int s = Satellite(parent, 5, 1, 1, 0, POST_X, POST_Y);
        // A nonzero hit flash on the satellite passes damage to a living boss 38: one life, and a
        // flash of 8 on the boss.
        A(s, ENEMY_ATTR_HIT_FLASH) = 3;
        UpdateEnemyKind37(s);
        // With the slot empty or holding a bullet, the life stays as set, 0 or 900.
        EXPECT_EQ(A(parent, ENEMY_ATTR_LIFE), c.parentKind == 0 ? 0 : (c.linked ? 899 : 900))
            << c.what;
        EXPECT_EQ(A(parent, ENEMY_ATTR_HIT_FLASH), c.linked ? 8 : 0) << c.what;
        if (!c.linked) {
            // It circles the origin, beyond the field: lost at once or on its next frame.
            bool gone = A(s, ATTR_KIND) == 0 || FieldBorderFlags(A(s, ATTR_X), A(s, ATTR_Y)) != 0;
            EXPECT_TRUE(gone) << c.what;
        }
        // The hand-set slot is released before the next case's game.
        FreeObject(parent);
    }
}

// The satellite is removed at the start of its frame although its orbit would carry it back
// inside; score, area kills and the item bit of every slot show that no reward or drop came with
// it.
TEST_F(Boss36Test, ASatelliteBeyondTheEdgeDiesWithoutReward) {
    int boss = FightingBoss(38, 1);
    // Beyond the upper-left edge at the start of its frame; its orbit brings it back in.
    int s = Satellite(boss, 3, 1, 1, 0, 100, 300);
    ASSERT_NE(FieldBorderFlags(100, 300), 0);
    int score = GameStateAttr(GS_SCORE);
    UpdateEnemyKind37(s);
    EXPECT_EQ(A(s, ATTR_KIND), 0);
    EXPECT_EQ(GameStateAttr(GS_SCORE), score);
    EXPECT_EQ(GameStateAttr(GS_AREA_KILLS), 0);
    for (int t = 0; t < OBJECT_SLOTS; t++) EXPECT_FALSE(A(t, ATTR_KIND) & KIND_BIT_ITEM) << t;
}
