// The first boss chain: boss 6's start behind its turrets, its gun fans by phase level, its arms
// and rings timed on the first arm, its close fight with minions; the arms' narrowing fans;
// boss 8's orbiters, shield and harder fire as the shield thins; the orbiters' rings; and the
// wreck's timeline, death and random draws.
#include "enemies/boss_first.h"

#include <gtest/gtest.h>

#include <cmath>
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
#include "world/items.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

using namespace enemy_test;

// Boss 6, the arms and some orbiters spawn here; the tests check gun origins, arm stops and shakes
// as offsets from this point.
constexpr int BOSS_X = 448, BOSS_Y = 400;  // far outside the proximity ring

// Fixture adding one helper for boss kind 6 to the shared enemy test setup; the level comes from
// StartGame wherever a case needs one.
class BossFirstTest : public EnemyTest {
protected:
    // Spawns enemy kind 6 at the given point and age, then writes the phase directly, so a test
    // can start in any phase without running the frames that lead there; returns the slot.
    int Boss6(int phase, int age, int x = BOSS_X, int y = BOSS_Y) {
        int slot = Spawn(6, x, y, age);
        A(slot, BOSS6_ATTR_PHASE) = phase;
        return slot;
    }
};

}  // namespace

// A boss aged exactly 60 with at least one kind-5 turret present moves behind the turrets and sets
// every turret's life to 960. At 59 nothing changes and the turrets keep 99999. With no turrets it
// stays waiting.
TEST_F(BossFirstTest, Boss6StartsItsFightAt60OnlyWhenTurretsAreListed) {
    struct Case {
        int turrets, age, phaseAfter, turretLife;
    } cases[] = {{5, 60, BOSS6_PHASE_BEHIND_TURRETS, 960},
                 {5, 59, BOSS6_PHASE_WAITING, 99999},
                 {1, 60, BOSS6_PHASE_BEHIND_TURRETS, 960},
                 {0, 60, BOSS6_PHASE_WAITING, 0}};
    // Each case restarts the game, which is why the turretless case can expect no bullets although
    // earlier cases ran 200 frames with turrets.
    for (const Case& c : cases) {
        StartGame(1);
        std::vector<int> turrets;
        for (int i = 0; i < c.turrets; i++) turrets.push_back(Spawn(5, 300 + 20 * i, 500));
        int boss = Boss6(BOSS6_PHASE_WAITING, c.age);
        UpdateEnemyKind06(boss);
        EXPECT_EQ(A(boss, BOSS6_ATTR_PHASE), c.phaseAfter) << c.turrets << " at " << c.age;
        // In the turretless case this loop is empty, so its life of 0 is never compared.
        for (int t : turrets) EXPECT_EQ(A(t, ENEMY_ATTR_LIFE), c.turretLife);
        // Without turrets at 60 it waits for good: later frames change nothing.
        for (int f = 0; f < 200; f++) UpdateEnemyKind06(boss);
        // Only the turretless case is checked after the extra 200 frames; the other cases just run
        // them.
        if (c.turrets == 0) {
            EXPECT_EQ(A(boss, BOSS6_ATTR_PHASE), BOSS6_PHASE_WAITING);
            EXPECT_EQ(A(boss, ATTR_X), BOSS_X);
            EXPECT_TRUE(Bullets().empty());
        }
    }
}

// Fan speeds in the table rise by 16 a level, 16 * level + 640: 832 at level 12, 848 at 13, 944 at
// 19. Level 12 fires one 4-bullet fan at angle 383. Level 13 fires five fans whose speeds step by
// 32, with the upper gun's angles rising from 359 to 367 and the lower gun's falling from 407 to
// 399. Level 19 adds BULLET_SPLIT_TWO, and at age 20 it fires nothing.
TEST_F(BossFirstTest, Boss6GunFansBehindTheTurretsByPhaseLevel) {
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
        int gunX, gunY, recoilAttr;
    } cases[] = {
        {12, 12, Fan(383, 4, 48, 832, 1608), -32, -16, BOSS6_ATTR_UPPER_RECOIL},
        {12, 36 + 128, Fan(383, 4, 48, 832, 1608), 24, 36, BOSS6_ATTR_LOWER_RECOIL},
        {13, 60,
         Fan(359, 4, 48, 848, 1608) + Fan(361, 4, 48, 880, 1608) + Fan(363, 4, 48, 912, 1608) +
             Fan(365, 4, 48, 944, 1608) + Fan(367, 4, 48, 976, 1608),
         -32, -16, BOSS6_ATTR_UPPER_RECOIL},
        {13, 84,
         Fan(407, 4, 48, 848, 1608) + Fan(405, 4, 48, 880, 1608) + Fan(403, 4, 48, 912, 1608) +
             Fan(401, 4, 48, 944, 1608) + Fan(399, 4, 48, 976, 1608),
         24, 36, BOSS6_ATTR_LOWER_RECOIL},
        {19, 12,
         Fan(359, 4, 48, 944, 1608, BULLET_SPLIT_TWO) +
             Fan(361, 4, 48, 976, 1608, BULLET_SPLIT_TWO) +
             Fan(363, 4, 48, 1008, 1608, BULLET_SPLIT_TWO) +
             Fan(365, 4, 48, 1040, 1608, BULLET_SPLIT_TWO) +
             Fan(367, 4, 48, 1072, 1608, BULLET_SPLIT_TWO),
         -32, -16, BOSS6_ATTR_UPPER_RECOIL},
        {19, 20, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        Spawn(5, 300, 500);  // a turret keeps it in phase 1
        int boss = Boss6(BOSS6_PHASE_BEHIND_TURRETS, c.age);
        A(boss, ATTR_VEL_X) = A(boss, ATTR_VEL_Y) = 3;  // the swing moves it before it fires
        UpdateEnemyKind06(boss);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        int x, y;
        // With no bullet there is no origin, so the case ends after the empty comparison.
        if (!FirstOrigin(8, x, y)) continue;
        // The origin is the spawn point plus this frame's 3-unit swing plus the gun offset: for
        // the upper gun, 448 + 3 - 32 = 419 and 400 + 3 - 16 = 387.
        EXPECT_EQ(x, BOSS_X + 3 + c.gunX);
        EXPECT_EQ(y, BOSS_Y + 3 + c.gunY);
        // Whichever gun fired has its recoil set to 16.
        EXPECT_EQ(A(boss, c.recoilAttr), 16);
    }
}

// The swing moves x and y by the same amount every frame, tracing a diagonal with a 128-frame
// period: -80 after 32 updates, 0 after 64, +80 after 96 and 0 again after 128. An upper recoil of
// 2 ends at 0.
TEST_F(BossFirstTest, Boss6SwingsAlongTheDiagonalAndItsRecoilsFallByOne) {
    int boss = Boss6(BOSS6_PHASE_BEHIND_TURRETS, 0);
    Spawn(5, 300, 500);
    A(boss, BOSS6_ATTR_UPPER_RECOIL) = 2;
    std::vector<int> xs;
    for (int f = 0; f < 128; f++) {
        UpdateEnemyKind06(boss);
        xs.push_back(A(boss, ATTR_X) - BOSS_X);
        EXPECT_EQ(A(boss, ATTR_Y) - BOSS_Y, xs.back());
    }
    EXPECT_EQ(A(boss, BOSS6_ATTR_UPPER_RECOIL), 0);
    EXPECT_EQ(xs[31], -80);  // out to one side
    EXPECT_EQ(xs[63], 0);
    EXPECT_EQ(xs[95], 80);  // and to the other
    EXPECT_EQ(xs[127], 0);
}

// With no turret spawned, one update at age 12 moves the boss to the arms-off phase and raises the
// scroll speed from 0 to 1. It still fires its 4-bullet fan with SE_13.
TEST_F(BossFirstTest, Boss6LeavesPhaseOneWhenTheTurretsAreGoneAndStillFiresThatFrame) {
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    int boss = Boss6(BOSS6_PHASE_BEHIND_TURRETS, 12);
    UpdateEnemyKind06(boss);
    EXPECT_EQ(A(boss, BOSS6_ATTR_PHASE), BOSS6_PHASE_ARMS_OFF);
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 1);
    EXPECT_EQ(Bullets().size(), 4u);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_13));
}

// Even with an x velocity of 7, the boss moves only 2 on each axis, clears its x velocity and
// stays arms-off with no arms. The next update starts the with-arms phase at age 0 and sets linked
// damage. It throws two kind-7 arms from (480, 424), two units further on, and sends the kind-0
// minion off at (-2, 2) with SE_12.
TEST_F(BossFirstTest, Boss6ThrowsOffItsArmsWhereItStopsAndCountsAgainFromThere) {
    int minion = Spawn(0, 300, 500);
    int boss = Boss6(BOSS6_PHASE_ARMS_OFF, 500, 476, 420);
    A(boss, ATTR_VEL_X) = 7;
    UpdateEnemyKind06(boss);
    EXPECT_EQ(A(boss, ATTR_X), 478);
    EXPECT_EQ(A(boss, ATTR_Y), 422);
    EXPECT_EQ(A(boss, ATTR_VEL_X), 0);
    EXPECT_EQ(A(boss, BOSS6_ATTR_PHASE), BOSS6_PHASE_ARMS_OFF);
    EXPECT_TRUE(SlotsOfKind(7).empty());
    UpdateEnemyKind06(boss);
    EXPECT_EQ(A(boss, BOSS6_ATTR_PHASE), BOSS6_PHASE_WITH_ARMS);
    EXPECT_EQ(A(boss, ATTR_AGE), 0);
    EXPECT_TRUE(A(boss, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_LINKED_DAMAGE);
    std::vector<int> arms = SlotsOfKind(7);
    ASSERT_EQ(arms.size(), 2u);
    // This slot is the one the ring timing reads from then on.
    EXPECT_EQ(A(boss, BOSS6_ATTR_FIRST_ARM), arms[0]);
    // Arm one starts 24 left and 32 up of (480, 424) and flies at (-5, -5); arm two starts 16
    // right and 8 down and flies at (5, 5).
    EXPECT_EQ(A(arms[0], ATTR_X), 480 - 24);
    EXPECT_EQ(A(arms[0], ATTR_Y), 424 - 32);
    EXPECT_EQ(A(arms[0], ATTR_VEL_X), -5);
    EXPECT_EQ(A(arms[0], ATTR_VEL_Y), -5);
    EXPECT_EQ(A(arms[1], ATTR_X), 480 + 16);
    EXPECT_EQ(A(arms[1], ATTR_Y), 424 + 8);
    EXPECT_EQ(A(arms[1], ATTR_VEL_X), 5);
    EXPECT_EQ(A(arms[1], ATTR_VEL_Y), 5);
    EXPECT_EQ(A(minion, ATTR_VEL_X), -2);
    EXPECT_EQ(A(minion, ATTR_VEL_Y), 2);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_12));
}

// The boss times its rings on the age of whatever stands in the slot it stored as its first arm.
// Ages 136, 152, 168 and 184 alternate between the upper gun (sprite 1608) and the lower gun
// (1604); 152 + 192 behaves like 152, and 137 is quiet. An empty slot or a slot number of -1 fires
// nothing, while an enemy bullet aged 136 in that slot fires like the arm.
TEST_F(BossFirstTest, Boss6RingsAreTimedOnWhateverStandsInTheFirstArmsSlot) {
    constexpr int LEVEL = 3;
    struct Case {
        const char* what;
        int armKind;  // -1: the slot number is -1; 0: the slot is free
        int armAge;
        int sprite, gunX, gunY;
    } cases[] = {
        {"upper at 136", KIND_ENEMY + 7, 136, 1608, -32, -16},
        {"lower at 152", KIND_ENEMY + 7, 152 + 192, 1604, 24, 36},
        {"upper at 168", KIND_ENEMY + 7, 168, 1608, -32, -16},
        {"lower at 184", KIND_ENEMY + 7, 184, 1604, 24, 36},
        {"quiet at 137", KIND_ENEMY + 7, 137, 0, 0, 0},
        {"the arm destroyed", 0, 0, 0, 0, 0},
        {"no arm was spawned", -1, 0, 0, 0, 0},
        {"its slot reused by a bullet", KIND_ENEMY_BULLET, 136, 1608, -32, -16},
    };
    for (const Case& c : cases) {
        StartGame(LEVEL);
        int boss = Boss6(BOSS6_PHASE_WITH_ARMS, 5);
        // Slot 1000 holds whatever each case puts in the first arm's place.
        int arm = 1000;
        A(boss, BOSS6_ATTR_FIRST_ARM) = c.armKind == -1 ? -1 : arm;
        A(arm, ATTR_KIND) = c.armKind == -1 ? 0 : c.armKind;
        A(arm, ATTR_AGE) = c.armAge;
        UpdateEnemyKind06(boss);
        A(arm, ATTR_KIND) = 0;
        std::vector<Bullet> bullets = Bullets();
        if (c.sprite == 0) {
            EXPECT_TRUE(bullets.empty()) << c.what;
            continue;
        }
        // Each ring is 16 bullets.
        ASSERT_EQ(bullets.size(), 16u) << c.what;
        int gx = BOSS_X + c.gunX, gy = BOSS_Y + c.gunY;  // a % 8 != 0 and p = 5: no swing move
        int h = AngleToPlayer(gx, gy);
        // Bullet i turns from the aim at the player by sin(i*pi/8)*32 and changes speed by
        // cos(i*pi/8)*120, both truncated towards zero. The base speed is 20 * 3 + 960 = 1020 at
        // this level.
        for (int i = 0; i < 16; i++) {
            int dh = static_cast<int>(std::sin(i * PI_SINGLE / 8) * 32);
            int ds = static_cast<int>(std::cos(i * PI_SINGLE / 8) * 120);
            EXPECT_EQ(bullets[i], (Bullet{h + dh, 20 * LEVEL + 960 + ds, c.sprite, 0}))
                << c.what << i;
        }
        // The truncations every replay depends on.
        EXPECT_EQ(bullets[4].angle - h, 31);
        // Bullet 4's angle offset comes out just under 32 and truncates to 31, while its speed
        // offset is 0. Bullet 8's cosine term falls just short of -120 and truncates to -119.
        EXPECT_EQ(bullets[4].speed - 20 * LEVEL - 960, 0);
        EXPECT_EQ(bullets[8].angle - h, 0);
        EXPECT_EQ(bullets[8].speed - 20 * LEVEL - 960, -119);
        int x, y;
        // The ring leaves from the gun itself, with no swing added.
        FirstOrigin(0, x, y);
        EXPECT_EQ(x, gx) << c.what;
        EXPECT_EQ(y, gy) << c.what;
    }
}

// In the close fight at BOSS6_CLOSE_FIGHT_LIFE, the case ages pick rings, a minion, both or
// neither. The last age, 672, leaves 96 after dividing by 192 and fires rings just as 96 does.
TEST_F(BossFirstTest, Boss6CloseFightFiresRingPairsAndSendsMinionsWithTheirColourDrawn) {
    constexpr int LEVEL = 1;
    struct Case {
        int age;
        bool rings, minion;
    } cases[] = {{744, true, true},
                 {96, true, false},
                 {124, false, true},
                 {72, false, false},
                 {94 + 192 * 3 + 2, true, false}};  // a % 192 = 96: just past 96 - 2L
    for (const Case& c : cases) {
        StartGame(LEVEL);
        int boss = Boss6(BOSS6_PHASE_WITH_ARMS, c.age);
        A(boss, ENEMY_ATTR_LIFE) = BOSS6_CLOSE_FIGHT_LIFE;
        A(boss, ATTR_VEL_X) = A(boss, ATTR_VEL_Y) = 3;
        TakeLog();
        UpdateEnemyKind06(boss);
        Log log = TakeLog();
        std::vector<Bullet> bullets = Bullets();
        EXPECT_EQ(bullets.size(), c.rings ? 24u : 0u) << c.age;
        if (c.rings) {
            // The ring aim turns 4 angle units per unit of x velocity, read after this frame's
            // swing has changed it.
            int vx = A(boss, ATTR_VEL_X);  // after this frame's swing
            // Each ring has 12 bullets, with angle 383 + 4 * vx + sin(i*pi/6)*16 and speed 820 +
            // cos(i*pi/6)*120, both terms truncated. The second ring repeats the first with sprite
            // 1604 instead of 1608.
            for (int i = 0; i < 12; i++) {
                int dh = static_cast<int>(std::sin(i * PI_SINGLE / 6) * 16);
                int ds = static_cast<int>(std::cos(i * PI_SINGLE / 6) * 120);
                EXPECT_EQ(bullets[i], (Bullet{383 + 4 * vx + dh, 820 + ds, 1608, 0})) << c.age;
                EXPECT_EQ(bullets[12 + i], (Bullet{383 + 4 * vx + dh, 820 + ds, 1604, 0})) << c.age;
            }
            EXPECT_TRUE(Has(log.sounds, SE_ENEMY_VOLLEY));
        }
        // The minion appears 80 right and 80 up of where the boss stands after the update, flying
        // at (-4, 4) at height 16 and not landed.
        std::vector<int> minions = SlotsOfKind(0);
        ASSERT_EQ(minions.size(), c.minion ? 1u : 0u) << c.age;
        if (!c.minion) continue;
        // The colour is the frame's last draw: its first logged value is 2, its second is stored
        // in WORK16, and WORK17 is zeroed.
        ASSERT_FALSE(log.draws.empty());
        EXPECT_EQ(log.draws.back()[0], 2) << "the colour is the frame's last draw";
        int m = minions[0];
        EXPECT_EQ(A(m, ENEMY_ATTR_WORK16), log.draws.back()[1]);
        EXPECT_EQ(A(m, ENEMY_ATTR_WORK17), 0);
        EXPECT_EQ(A(m, ATTR_VEL_X), -4);
        EXPECT_EQ(A(m, ATTR_VEL_Y), 4);
        EXPECT_EQ(A(m, ENEMY_ATTR_HEIGHT), 16);
        EXPECT_EQ(A(m, ENEMY_ATTR_LANDED), 0);
        EXPECT_EQ(A(m, ATTR_X), A(boss, ATTR_X) + 80);
        EXPECT_EQ(A(m, ATTR_Y), A(boss, ATTR_Y) - 80);
    }
    // With no free slot the minion's colour is drawn all the same.
    StartGame(LEVEL);
    // Age 124 is a minion frame. With the table full the spawn cannot happen, yet the draw is
    // still logged, so the random sequence advances the same way either way.
    int boss = Boss6(BOSS6_PHASE_WITH_ARMS, 124);
    A(boss, ENEMY_ATTR_LIFE) = BOSS6_CLOSE_FIGHT_LIFE;
    FillObjectTableLeaving();
    TakeLog();
    UpdateEnemyKind06(boss);
    Log log = TakeLog();
    ASSERT_FALSE(log.draws.empty());
    EXPECT_EQ(log.draws.back()[0], 2);
}

// An arm thrown at (-5, -5) stops 80 units out on each axis by age 32, stores its aim at the
// player and plays SE_14. From age 64 to 120 it fires one 6-bullet fan every 8 frames. The spread
// narrows by 4 a fan, from 64 down to 36, and the speed rises by 96 a fan, from 832 to 1504 at
// level 2.
TEST_F(BossFirstTest, ArmsStopEightyUnitsOutThenFireEightNarrowingFansPerCycle) {
    constexpr int LEVEL = 2;
    StartGame(LEVEL);
    int arm = Spawn(7, BOSS_X, BOSS_Y);
    A(arm, ATTR_VEL_X) = -5;
    A(arm, ATTR_VEL_Y) = -5;
    std::vector<int> fanAges;
    std::vector<Bullet> fans;
    int aim = -1;
    // The 225 frames cover ages 0 to 224, one whole 192-frame cycle plus 33 frames.
    for (int f = 0; f < 192 + 33; f++) {
        int age = A(arm, ATTR_AGE);
        // Bullets are cleared before each update, so each frame's list holds only that frame's
        // fan.
        ClearBullets();
        UpdateEnemyKind07(arm);
        if (age == 32) {
            EXPECT_EQ(A(arm, ATTR_X), BOSS_X - 80);
            EXPECT_EQ(A(arm, ATTR_Y), BOSS_Y - 80);
            aim = AngleToPlayer(BOSS_X - 80, BOSS_Y - 80);
            EXPECT_EQ(A(arm, ARM_ATTR_AIM), aim);
            EXPECT_TRUE(Has(TakeLog().sounds, SE_14));
        }
        std::vector<Bullet> b = Bullets();
        if (b.empty()) continue;
        fanAges.push_back(age);
        // The first fan found is kept, to compare its angle, spread and speed with the narrowest
        // one.
        if (fanAges.size() == 1) fans = b;
        if (age == 120) {
            EXPECT_EQ(b, Fan(aim, 6, 36, 32 * LEVEL + 1440, 1584));
        }
        // Every firing frame resets the recoil to 20; after the last fan at 120 it counts down to
        // 0 long before the loop ends and stays there.
        EXPECT_EQ(A(arm, ARM_ATTR_RECOIL), 20);
    }
    EXPECT_EQ(fanAges, (std::vector<int>{64, 72, 80, 88, 96, 104, 112, 120}));
    EXPECT_EQ(fans, Fan(aim, 6, 64, 32 * LEVEL + 768, 1584));
    EXPECT_EQ(A(arm, ARM_ATTR_RECOIL), 0) << "down by one a frame, not below 0";
}

// Boss 8, spawned at (392, 488), spawns nothing on its first update and reaches (400, 480) on its
// second, where it enters phase 1. It spawns 8 orbiters up to level 7, 10 at level 8 and 12 at
// levels 16 and 21. It then takes BOSS8_SHIELDED_LIFE as both life and maximum, and stops the
// scroll.
TEST_F(BossFirstTest, Boss8ArrivesSpawnsItsOrbitersByLevelAndTakesAShieldedLife) {
    struct Case {
        int level, orbiters;
    } cases[] = {{1, 8}, {7, 8}, {8, 10}, {16, 12}, {21, 12}};
    for (const Case& c : cases) {
        StartGame(c.level);
        GameStateAttr(GS_SCROLL_SPEED) = 1;
        int boss = Spawn(8, 392, 488);
        UpdateEnemyKind08(boss);
        EXPECT_TRUE(SlotsOfKind(9).empty()) << "still walking";
        UpdateEnemyKind08(boss);
        EXPECT_EQ(A(boss, ATTR_X), 400);
        EXPECT_EQ(A(boss, ATTR_Y), 480);
        EXPECT_EQ(A(boss, BOSS8_ATTR_PHASE), 1);
        std::vector<int> orbiters = SlotsOfKind(9);
        ASSERT_EQ(static_cast<int>(orbiters.size()), c.orbiters) << c.level;
        // Orbiters are numbered from 0 in slot order, all of colour 3, each recording the boss's
        // slot and the ring's size.
        for (int i = 0; i < c.orbiters; i++) {
            int s = orbiters[i];
            EXPECT_EQ(A(s, ORBITER_ATTR_COLOUR), 3);
            EXPECT_EQ(A(s, ORBITER_ATTR_INDEX), i);
            EXPECT_EQ(A(s, ORBITER_ATTR_BOSS), boss);
            EXPECT_EQ(A(s, ORBITER_ATTR_COUNT), c.orbiters);
        }
        EXPECT_EQ(A(boss, ENEMY_ATTR_LIFE), BOSS8_SHIELDED_LIFE);
        EXPECT_EQ(A(boss, ENEMY_ATTR_MAX_LIFE), BOSS8_SHIELDED_LIFE);
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 0);
        EXPECT_TRUE(Bullets().empty()) << "the arrival frame only spawns";
    }
}

// While any orbiter lives, the life the boss lost is restored and the same loss, here 25, is taken
// from every orbiter, not shared among them. Each orbiter also flashes for 8 frames.
TEST_F(BossFirstTest, Boss8ShieldPassesEachHitToEveryOrbiter) {
    int boss = Spawn(8, 400, 480, 10);
    A(boss, BOSS8_ATTR_PHASE) = 1;
    A(boss, ENEMY_ATTR_LIFE) = A(boss, ENEMY_ATTR_MAX_LIFE) = BOSS8_SHIELDED_LIFE;
    std::vector<int> orbiters;
    for (int i = 0; i < 3; i++) orbiters.push_back(Spawn(9, 300, 500));
    // This drop is what the update reads as hits.
    A(boss, ENEMY_ATTR_LIFE) -= 25;  // a frame of hits
    UpdateEnemyKind08(boss);
    EXPECT_EQ(A(boss, ENEMY_ATTR_LIFE), BOSS8_SHIELDED_LIFE);
    for (int s : orbiters) {
        EXPECT_EQ(A(s, ENEMY_ATTR_LIFE), 175);
        EXPECT_EQ(A(s, ENEMY_ATTR_HIT_FLASH), 8);
    }
    UpdateEnemyKind08(boss);  // not hit: nothing passed on
    for (int s : orbiters) EXPECT_EQ(A(s, ENEMY_ATTR_LIFE), 175);
    // With every orbiter gone it takes its hits itself.
    for (int s : orbiters) FreeObject(s);
    // The lists are rebuilt after freeing, so the boss's next update finds no orbiters.
    RebuildObjectLists();
    A(boss, ENEMY_ATTR_LIFE) -= 25;
    UpdateEnemyKind08(boss);
    EXPECT_EQ(A(boss, ENEMY_ATTR_LIFE), BOSS8_SHIELDED_LIFE - 25);
}

// Bullet speed in these cases is 800 + 12 * level: 812 at level 1, 1016 at 18, 1052 at 21. With
// three orbiters left at level 1 the boss holds fire. With two it fires an 8-bullet wave centred
// on -wave(age) in even 128-frame cycles and +wave(age) in odd ones, but nothing at age 99. Level
// 18, not 17, adds a second wave with six orbiters left. With none left it fires five-fan salvos.
TEST_F(BossFirstTest, Boss8FiresHarderAsTheShieldThins) {
    // Truncates sin(a * 13 * pi / 512) * 64 towards zero.
    auto wave = [](int a) { return static_cast<int>(std::sin(a * PI_SINGLE * 13 / 512) * 64); };
    struct Case {
        const char* what;
        int level, orbiters, age, salvoTurn;
        std::vector<Bullet> expected;
    } cases[] = {
        {"shield whole", 1, 3, 3, 0, {}},
        {"thinned, even cycle", 1, 2, 3, 0, Fan(-wave(3), 8, 128, 812, 1604, 24)},
        {"thinned, odd cycle", 1, 2, 129, 0, Fan(wave(129), 8, 128, 812, 1604, 24)},
        {"no wave after 96", 1, 2, 99, 0, {}},
        {"second wave from level 18", 18, 6, 70, 0, Fan(wave(70), 8, 128, 1016, 1608, 24)},
        {"not at level 17", 17, 6, 70, 0, {}},
        {"salvo once all are gone", 1, 0, 47, 2,
         Fan(96, 8, 128, 812, 1600, 24) + Fan(104, 8, 128, 812, 1600, 24) +
             Fan(112, 8, 128, 812, 1600, 24) + Fan(120, 8, 128, 812, 1600, 24) +
             Fan(128, 8, 128, 812, 1600, 24)},
        {"no salvo while one lives", 1, 1, 47, 0, {}},
        {"salvo at level 21", 21, 0, 108, 0,
         Fan(0, 8, 128, 1052, 1600, 24) + Fan(8, 8, 128, 1052, 1600, 24) +
             Fan(16, 8, 128, 1052, 1600, 24) + Fan(24, 8, 128, 1052, 1600, 24) +
             Fan(32, 8, 128, 1052, 1600, 24)},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(8, 400, 480, c.age);
        A(boss, BOSS8_ATTR_PHASE) = 1;
        // The salvo turn sets where the five salvo fans start: angles 96 to 128 at turn 2 and 0 to
        // 32 at turn 0, 8 apart.
        A(boss, BOSS8_ATTR_SALVO_TURN) = c.salvoTurn;
        for (int i = 0; i < c.orbiters; i++) Spawn(9, 300, 500);
        UpdateEnemyKind08(boss);
        EXPECT_EQ(Bullets(), c.expected) << c.what;
        // A salvo is a case with no orbiters that expects bullets; only that case raises the turn
        // by one.
        bool salvo = c.orbiters == 0 && !c.expected.empty();
        EXPECT_EQ(A(boss, BOSS8_ATTR_SALVO_TURN), c.salvoTurn + (salvo ? 1 : 0)) << c.what;
    }
}

// Each update places the orbiter at the boss's stored x and at y 480, using the angle and radius
// from before the update, and only then changes them. The radius grows by 3 from 0, is held at 80
// or 128 in these cases, and 200 is cut to 128. Even indices turn one way and odd the other, by 1
// a frame at level 1 and by 6 at level 21.
TEST_F(BossFirstTest, OrbitersUnfoldIntoTwoRingsTurningOppositeWays) {
    struct Case {
        int level, index, count, radius, angle;
        int radiusAfter, angleAfter;
    } cases[] = {
        {1, 0, 8, 0, 0, 3, -1},          {1, 1, 8, 0, 0, 3, 1},      {1, 0, 8, 78, 10, 80, 9},
        {1, 1, 8, 126, 10, 128, 11},     {1, 0, 6, 126, 0, 128, -1}, {21, 2, 12, 79, 500, 80, 494},
        {21, 3, 12, 200, -30, 128, -24},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(8, 400, 480);
        A(boss, ATTR_X) = 410;  // where the boss stands as stored at this moment
        int s = Spawn(9, 0, 0, 1);
        A(s, ORBITER_ATTR_INDEX) = c.index;
        A(s, ORBITER_ATTR_COUNT) = c.count;
        A(s, ORBITER_ATTR_BOSS) = boss;
        A(s, ORBITER_ATTR_RADIUS) = c.radius;
        A(s, ORBITER_ATTR_ANGLE) = c.angle;
        UpdateEnemyKind09(s);
        int dx, dy;
        // Index 1 of 8 sits 1024 / 8 = 128 angle units further round than index 0, and the old
        // radius is used on both axes.
        PolarToXY(c.angle + c.index * (1024 / c.count), c.radius, c.radius, dx, dy);
        EXPECT_EQ(A(s, ATTR_X), 410 + dx) << c.index << "/" << c.count;
        EXPECT_EQ(A(s, ATTR_Y), 480 + dy);
        EXPECT_EQ(A(s, ORBITER_ATTR_RADIUS), c.radiusAfter);
        EXPECT_EQ(A(s, ORBITER_ATTR_ANGLE), c.angleAfter);
        EXPECT_EQ(A(s, ATTR_VEL_X), 0);
    }
}

// Whether an orbiter fires depends on its index, its age and the level: index 0 fires at 94 but
// not at 93, index 1 fires at 90, and at level 21 two bullets come out. The speed's level part is
// 16 * level (16 at level 1, 128 at 8, 336 at 21), plus 640 and a smaller part that differs by
// case.
TEST_F(BossFirstTest, OrbitersFireAimedShotsOnTheirOwnBeatFromWhereTheyStoodLastFrame) {
    struct Case {
        int level, index, age;
        int bullets, speed;
    } cases[] = {{1, 0, 94, 1, 16 + 23 + 640},
                 {1, 1, 90, 1, 16 + 22 + 640},
                 {1, 0, 93, 0, 0},
                 {8, 0, 80, 1, 128 + 20 + 640},
                 {21, 2, 46, 2, 336 + 11 + 640}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(8, 400, 480);
        // The orbiter starts far from the boss, so its update moves it, yet the shot's origin and
        // aim still use this spawn point.
        int s = Spawn(9, BOSS_X, BOSS_Y, c.age);
        A(s, ORBITER_ATTR_COLOUR) = 3;
        A(s, ORBITER_ATTR_INDEX) = c.index;
        A(s, ORBITER_ATTR_COUNT) = 8;
        A(s, ORBITER_ATTR_BOSS) = boss;
        UpdateEnemyKind09(s);
        std::vector<Bullet> b = Bullets();
        ASSERT_EQ(static_cast<int>(b.size()), c.bullets) << c.age;
        if (b.empty()) continue;
        // Sprite 1660, aimed at the player from the spawn point.
        EXPECT_EQ(b[0], (Bullet{AngleToPlayer(BOSS_X, BOSS_Y), c.speed, 1660, 0})) << c.age;
        int x, y;
        FirstOrigin(8, x, y);
        EXPECT_EQ(x, BOSS_X);
        EXPECT_EQ(y, BOSS_Y);
    }
}

// A wreck keeps its kind for 120 updates, drifting no more than one unit of x per frame. The music
// fade starts on the 61st update, and the wreck rises 30 in height over the run. The 121st update
// frees it, enters the tally at frame 0, leaves the score at 5000 and 64 item objects, and plays
// the large and small explosions.
TEST_F(BossFirstTest, AWreckBurnsFor120FramesThenDiesPaysAndEndsTheArea) {
    // These music globals outlive the test, so they are set here and put back at its end.
    gCurrentMusic = 0;
    gMusicFadeStep[0] = 1;
    int wreck = Spawn(10, BOSS_X, BOSS_Y);
    int height = A(wreck, ENEMY_ATTR_HEIGHT);
    for (int f = 0; f < 120; f++) {
        UpdateBossWreck(wreck);
        if (f == 59) {
            EXPECT_EQ(gMusicFadeStep[0], 1);
        }
        if (f == 60) {
            EXPECT_LT(gMusicFadeStep[0], 0) << "the music fades at a = 60";
        }
        ASSERT_EQ(A(wreck, ATTR_KIND), KIND_ENEMY + 10) << f;
        EXPECT_LE(std::abs(A(wreck, ATTR_X) - BOSS_X), f + 1);
    }
    EXPECT_EQ(A(wreck, ENEMY_ATTR_HEIGHT), height + 30);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_PLAYING);
    TakeLog();
    UpdateBossWreck(wreck);  // the 121st step
    EXPECT_EQ(A(wreck, ATTR_KIND), 0);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_TALLY);
    EXPECT_EQ(GameStateAttr(GS_TALLY_FRAME), 0);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 5000);
    int items = 0;
    // Counts every slot whose kind carries the item bit.
    for (int s = 0; s < OBJECT_SLOTS; s++) items += (A(s, ATTR_KIND) & KIND_BIT_ITEM) != 0;
    EXPECT_EQ(items, 64);
    std::vector<int> sounds = TakeLog().sounds;
    EXPECT_TRUE(Has(sounds, SE_EXPLOSION_LARGE));
    EXPECT_TRUE(Has(sounds, SE_EXPLOSION_SMALL)) << "a = 120 is a multiple of 24";
    gCurrentMusic = MUSIC_NONE;
    gMusicFadeStep[0] = 0;
}

// For the ordinary wreck (kind 10) and the last one (kind 59), one update's first four draws log
// 2, 2, 128 and 1024 as first values. The first two give the x and y shake as their result minus
// one. Smoke then takes 2 * 16 * 4 = 128 draws, 132 in all, and kind 59 adds 16 more for eight
// sparks.
TEST_F(BossFirstTest, AWreckDrawsShakeSmokeThenTheLastWreckItsEightSparks) {
    for (int kind : {10, 59}) {
        StartGame(1);
        int wreck = Spawn(kind, BOSS_X, BOSS_Y, 3);
        // Effects are cleared so the scan below sees only this update's sparks.
        ClearEffects();
        TakeLog();
        UpdateBossWreck(wreck);
        std::vector<std::vector<long long>> draws = TakeLog().draws;
        ASSERT_GE(draws.size(), 4u + 96);
        std::vector<long long> head = {draws[0][0], draws[1][0], draws[2][0], draws[3][0]};
        EXPECT_EQ(head, (std::vector<long long>{2, 2, 128, 1024})) << kind;
        // Shaken; the last wreck also steps one towards (400, 480).
        int step = kind == 59 ? 1 : 0;
        // With a first-draw result of 1, x stays at 448, or 447 for kind 59, which also steps one
        // unit towards (400, 480).
        EXPECT_EQ(A(wreck, ATTR_X), BOSS_X + draws[0][1] - 1 - step) << kind;
        EXPECT_EQ(A(wreck, ATTR_Y), BOSS_Y + draws[1][1] - 1 + step) << kind;
        // Smoke: 16 debris and 16 sparks of three draws each and a rotation, then the last
        // wreck's eight sparks, each heading followed by the spark's rotation.
        size_t smoke = 4 + 2 * 16 * 4;
        ASSERT_EQ(draws.size(), smoke + (kind == 59 ? 16u : 0u)) << kind;
        if (kind != 59) continue;
        std::vector<int> headings;
        // The eight sparks are the effects with sprite 51 at scale 150, found in slot order.
        for (int s = 0; s < EFFECT_SLOTS; s++)
            if (EffectAttr(s, FX_SPRITE) == 51 && EffectAttr(s, FX_SCALE) == 150)
                headings.push_back(EffectAttr(s, FX_HEADING));
        ASSERT_EQ(headings.size(), 8u);
        for (int i = 0; i < 8; i++) {
            // Each spark's pair of draws starts with a draw whose first value is 1024 and whose
            // result is that spark's heading.
            EXPECT_EQ(draws[smoke + 2 * i][0], 1024);
            EXPECT_EQ(headings[i], draws[smoke + 2 * i][1]);
        }
    }
}
