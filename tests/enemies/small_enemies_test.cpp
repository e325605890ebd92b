// The common enemies: kind 0's patterns (turns, brakes, aimed bursts by phase level, hopping
// rings and the life hold, the proximity bonus in place of a volley), the simple kinds' drift,
// the turret's late bursts and the falling scenery, kind 2's cycle and kind 42's group.
#include "enemies/small_enemies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "enemies/spawners.h"
#include "kit/kit_testing.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

using namespace enemy_test;

// Well outside the proximity ring around the ship at its start point, and well inside it.
constexpr int FAR_X = 448, FAR_Y = 400;
constexpr int NEAR_X = PLAYER_START_X + 30, NEAR_Y = PLAYER_START_Y - 30;

class SmallEnemiesTest : public EnemyTest {
protected:
    // Spawns kind 0 with its pattern, colour and turn set; in the tinted patterns the colour moves
    // the sprite by 4 for each step.
    int SpawnKind0(int pattern, int colour, int turn, int x, int y, int age) {
        int slot = Spawn(0, x, y, age);
        A(slot, KIND0_ATTR_COLOUR) = colour;
        A(slot, KIND0_ATTR_PATTERN) = pattern;
        A(slot, KIND0_ATTR_TURN) = turn;
        return slot;
    }
};

}  // namespace

// The four shots fall on a % 64 = 24, 28, 32 and 36 (24 and 100 fire, 26 and 40 do not). Each
// flies along the stored aim at 16L + 800, and at level 21 each shot becomes three bullets 128
// apart.
TEST_F(SmallEnemiesTest, Kind0BurstFiresItsFourShotsByPhaseLevel) {
    constexpr int AIM = 100, COLOUR = 1;
    const int sprite = 1616 + 4 * COLOUR;
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {3, 24, {}},  // phase levels up to 3 never fire the burst
        {3, 36, {}},
        {4, 24, {{AIM, 16 * 4 + 800, sprite, 0}}},
        {4, 36 + 64, {{AIM, 16 * 4 + 800, sprite, 0}}},
        {4, 26, {}},
        {4, 40, {}},
        {20, 28, {{AIM, 16 * 20 + 800, sprite, 0}}},
        {21, 32, Fan(AIM, 3, 128, 16 * 21 + 800, sprite)},  // 996, 1124, 1252
        {17, 40, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int slot = SpawnKind0(KIND0_PATTERN_BURST, COLOUR, 0, FAR_X, FAR_Y, c.age);
        // The aim is stored beforehand because it is taken at a % 64 == 16, and none of these ages
        // is that frame.
        A(slot, KIND0_ATTR_AIM) = AIM;
        UpdateEnemyKind00(slot);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        EXPECT_EQ(Has(Sounds(), SE_ENEMY_VOLLEY), !c.expected.empty()) << c.age;
    }
    // The aim is taken at a % 64 == 16 from where it stands, and a wide fan joins from level 18.
    StartGame(18);
    int slot = SpawnKind0(KIND0_PATTERN_BURST, COLOUR, 0, FAR_X, FAR_Y, 16 + 128);
    UpdateEnemyKind00(slot);
    EXPECT_EQ(A(slot, KIND0_ATTR_AIM), AngleToPlayer(FAR_X, FAR_Y));
    // Moving to a = 40 keeps the aim taken at 144. The wide fan of 8 bullets, 128 apart at 16L +
    // 640 = 928, goes where the ship was seen then.
    A(slot, ATTR_AGE) = 40;
    UpdateEnemyKind00(slot);
    EXPECT_EQ(Bullets(), Fan(AngleToPlayer(FAR_X, FAR_Y), 8, 128, 16 * 18 + 640, 1648));
}

// Colour 2 adds 8 to each tinted sprite base: 1536 for the turning stream, 1536 + 64 for homing's
// first shot, 1536 + 80 for the later single shots. The fans of 4 and 8 at 1648 fly at 16L + 640
// (880 at level 15, 928 at 18). The straight shot fires at 40 but not at 104, and the turning fans
// are three rings at 624, 656 and 688.
TEST_F(SmallEnemiesTest, Kind0ShotsAndFansByPatternAgeAndLevel) {
    constexpr int COLOUR = 2;
    // Every bullet here is aimed from the spawn place, so the aim is worked out once for all
    // cases.
    const int aim = AngleToPlayer(FAR_X, FAR_Y);
    struct Case {
        const char* what;
        int pattern, level, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {"straight, level 7", KIND0_PATTERN_STRAIGHT, 7, 40, {}},
        {"straight, level 8",
         KIND0_PATTERN_STRAIGHT,
         8,
         40,
         {{aim, 16 * 8 + 640, 1536 + 80 + 8, 0}}},
        {"straight, level 8, later", KIND0_PATTERN_STRAIGHT, 8, 104, {}},
        {"turning, stream of five", KIND0_PATTERN_TURN, 1, 80, Stream(aim, 5, 656, 1536 + 8)},
        {"turning, level 14", KIND0_PATTERN_TURN, 14, 32, {}},
        {"turning, level 15", KIND0_PATTERN_TURN, 15, 32, Fan(aim, 4, 128, 880, 1648)},
        {"turning fans", KIND0_PATTERN_TURN_FANS, 2, 24,
         Fan(aim, 6, 96, 624, 1588) + Fan(aim, 6, 96, 656, 1588) + Fan(aim, 6, 96, 688, 1588)},
        {"turning fans end at 56", KIND0_PATTERN_TURN_FANS, 2, 64, {}},
        {"homing, first shot", KIND0_PATTERN_HOMING, 1, 16, {{aim, 496, 1536 + 64 + 8, 0}}},
        {"homing, level 7", KIND0_PATTERN_HOMING, 7, 120, {}},
        {"homing, level 8", KIND0_PATTERN_HOMING, 8, 120, {{aim, 608, 1536 + 80 + 8, 0}}},
        {"homing, level 18", KIND0_PATTERN_HOMING, 18, 40, Fan(aim, 8, 128, 928, 1648)},
        {"no pattern", 7, 21, 40, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int slot = SpawnKind0(c.pattern, COLOUR, 0, FAR_X, FAR_Y, c.age);
        UpdateEnemyKind00(slot);
        EXPECT_EQ(Bullets(), c.expected) << c.what;
    }
}

// Inside the ring each of these volleys gives 10L points instead (180 at level 18) and the bonus
// sound, with no bullets and no volley sound.
TEST_F(SmallEnemiesTest, Kind0VolleysInsideTheRingPayTheBonusInstead) {
    constexpr int LEVEL = 18;
    struct Case {
        int pattern, age;
    } cases[] = {{KIND0_PATTERN_BURST, 24},
                 {KIND0_PATTERN_DRIFTING_BURST, 36},
                 {KIND0_PATTERN_TURN_FANS, 40},
                 {KIND0_PATTERN_STRAIGHT, 40}};
    for (const Case& c : cases) {
        StartGame(LEVEL);
        int slot = SpawnKind0(c.pattern, 0, 0, NEAR_X, NEAR_Y, c.age);
        UpdateEnemyKind00(slot);
        EXPECT_TRUE(Bullets().empty()) << c.pattern;
        EXPECT_EQ(GameStateAttr(GS_SCORE), 10 * LEVEL) << c.pattern;
        std::vector<int> sounds = Sounds();
        EXPECT_TRUE(Has(sounds, SE_BONUS)) << c.pattern;
        EXPECT_FALSE(Has(sounds, SE_ENEMY_VOLLEY)) << c.pattern;
    }
    // The wide fan at a % 64 == 40 has no close-range exception.
    StartGame(LEVEL);
    int slot = SpawnKind0(KIND0_PATTERN_BURST, 0, 0, NEAR_X, NEAR_Y, 40);
    UpdateEnemyKind00(slot);
    EXPECT_EQ(Bullets().size(), 8u);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 0);
}

// The cases find turn 0 acting at 16, turn 1 at 40, turn 2 at 80 and turn 3 at 120, each changing
// the velocity by one per axis; turn 4 does nothing. Hopping rings move each axis one towards 0
// before 80 and turn from 80. Homing steps one per axis towards its target, holds x at 5 and no
// longer steers at 92.
TEST_F(SmallEnemiesTest, Kind0TurnsBrakesAndHomesOnTheFramesOfItsPattern) {
    struct Case {
        const char* what;
        int pattern, turn, age, x, y, vx, vy;
        int expectVx, expectVy;
    } cases[] = {
        {"turn 0 at 16", KIND0_PATTERN_TURN, 0, 16, FAR_X, FAR_Y, 3, 3, 4, 2},
        {"turn 1 at 40", KIND0_PATTERN_TURN, 1, 40, FAR_X, FAR_Y, 3, 3, 2, 2},
        {"no turn at 48", KIND0_PATTERN_TURN, 1, 48, FAR_X, FAR_Y, 3, 3, 3, 3},
        {"no turn off the 8s", KIND0_PATTERN_TURN, 1, 20, FAR_X, FAR_Y, 3, 3, 3, 3},
        {"turn 2 at 80, no cap", KIND0_PATTERN_TURN_FANS, 2, 80, FAR_X, FAR_Y, 9, 9, 10, 10},
        {"turn 3 at 120", KIND0_PATTERN_TURN, 3, 120, FAR_X, FAR_Y, 0, 0, -1, 1},
        {"no turn at 128", KIND0_PATTERN_TURN, 3, 128, FAR_X, FAR_Y, 0, 0, 0, 0},
        {"turn 4 is none", KIND0_PATTERN_TURN, 4, 16, FAR_X, FAR_Y, 1, 1, 1, 1},
        {"rings brake below 80", KIND0_PATTERN_HOPPING_RINGS, 0, 72, FAR_X, FAR_Y, 3, -2, 2, -1},
        {"rings turn from 80", KIND0_PATTERN_HOPPING_RINGS, 1, 80, FAR_X, FAR_Y, 0, 0, -1, -1},
        {"homing towards the centre", KIND0_PATTERN_HOMING, 0, 12, 300, 600, 0, 0, 1, -1},
        {"homing capped at 5", KIND0_PATTERN_HOMING, 0, 84, 300, 500, 5, -5, 5, -4},
        {"homing stops at 90", KIND0_PATTERN_HOMING, 0, 92, 300, 500, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int slot = SpawnKind0(c.pattern, 0, c.turn, c.x, c.y, c.age);
        A(slot, ATTR_VEL_X) = c.vx;
        A(slot, ATTR_VEL_Y) = c.vy;
        UpdateEnemyKind00(slot);
        EXPECT_EQ(A(slot, ATTR_VEL_X), c.expectVx) << c.what;
        EXPECT_EQ(A(slot, ATTR_VEL_Y), c.expectVy) << c.what;
        EXPECT_EQ(A(slot, ATTR_X), c.x + c.expectVx) << c.what;  // moves with the new velocity
        EXPECT_EQ(A(slot, ATTR_Y), c.y + c.expectVy) << c.what;
        EXPECT_EQ(A(slot, ATTR_AGE), c.age + 1) << c.what;
    }
}

// The order is drift, fire, then move: the bullet leaves from (-4, +4), while the enemy ends at
// (-3, +6).
TEST_F(SmallEnemiesTest, Kind0DriftingBurstFiresFromWhereTheScrollCarriedIt) {
    StartGame(4);
    GameStateAttr(GS_SCROLL_SPEED) = -2;  // drift (-4, +4) every frame
    int slot = SpawnKind0(KIND0_PATTERN_DRIFTING_BURST, 0, 0, FAR_X, FAR_Y, 24);
    A(slot, ATTR_VEL_X) = 1;
    A(slot, ATTR_VEL_Y) = 2;
    UpdateEnemyKind00(slot);
    int b = FirstBullet();
    ASSERT_GT(b, 0);
    int x, y;
    Origin(b, 8, x, y);
    EXPECT_EQ(x, FAR_X - 4);
    EXPECT_EQ(y, FAR_Y + 4);
    EXPECT_EQ(A(slot, ATTR_X), FAR_X - 4 + 1);
    EXPECT_EQ(A(slot, ATTR_Y), FAR_Y + 4 + 2);
}

// Rings fire at a = 40, 44 and 48 but not at 36 or 52. Each is 64 bullets 16 apart from heading
// 13a, at speed 340 with the hop flag.
TEST_F(SmallEnemiesTest, Kind0HoppingRingsOf64LeaveHighAndItsLifeIsHeldUntil52) {
    constexpr int LEVEL = 5;
    for (int age : {36, 40, 44, 48, 52}) {
        StartGame(LEVEL);
        int slot = SpawnKind0(KIND0_PATTERN_HOPPING_RINGS, 0, 0, FAR_X, FAR_Y, age);
        UpdateEnemyKind00(slot);
        std::vector<Bullet> expected;
        if (age >= 40 && age <= 48)
            for (int i = 0; i < 64; i++)
                expected.push_back({16 * i + 13 * age, 340, 1624, BULLET_HOP});
        EXPECT_EQ(Bullets(), expected) << age;
        for (int s = 0; s < OBJECT_SLOTS; s++)
            if (A(s, ATTR_KIND) == KIND_ENEMY_BULLET) {
                // Every bullet in the table is checked, so each ring bullet starts at height 48
                // with height speed 6.
                EXPECT_EQ(A(s, BULLET_ATTR_HEIGHT), 48);
                EXPECT_EQ(A(s, BULLET_ATTR_HEIGHT_SPEED), 6);
            }
    }
    // Struck down (or cleared) before its step: held at 8 until a = 52, dead from there.
    struct Case {
        int age, life;
        bool alive;
        int lifeAfter;
    } cases[] = {{0, 0, true, 8},
                 {51, -40, true, 8},
                 {51, 5, true, 8},
                 {50, 20, true, 20},
                 {52, 0, false, 0}};
    // A life of at least 8 is left alone (20 stays 20); at a = 52 the enemy is removed with its
    // life at 0.
    for (const Case& c : cases) {
        StartGame(LEVEL);
        int slot = SpawnKind0(KIND0_PATTERN_HOPPING_RINGS, 0, 0, FAR_X, FAR_Y, c.age);
        A(slot, ENEMY_ATTR_LIFE) = c.life;
        UpdateEnemyKind00(slot);
        EXPECT_EQ(A(slot, ATTR_KIND) == KIND_ENEMY, c.alive) << c.age;
        EXPECT_EQ(A(slot, ENEMY_ATTR_LIFE), c.lifeAfter) << c.age;
    }
}

// These eleven kinds share UpdateEnemyDefault's plain step: the scroll's drift, then the velocity,
// the age up by one, and no bullets.
TEST_F(SmallEnemiesTest, SimpleKindsDriftOnTheirStoredPointThenMove) {
    for (int kind : {1, 3, 4, 11, 15, 17, 18, 26, 40, 41, 53}) {
        StartGame(1);
        GameStateAttr(GS_SCROLL_SPEED) = 2;
        GameStateAttr(GS_FRAME) = 10;  // a drifting frame: (-2, +2)
        int slot = Spawn(kind, FAR_X, FAR_Y, 7);
        A(slot, ATTR_VEL_X) = 3;
        A(slot, ATTR_VEL_Y) = -1;
        UpdateEnemyDefault(slot);
        EXPECT_EQ(A(slot, ATTR_X), FAR_X - 2 + 3) << kind;
        EXPECT_EQ(A(slot, ATTR_Y), FAR_Y + 2 - 1) << kind;
        EXPECT_EQ(A(slot, ATTR_AGE), 8) << kind;
        EXPECT_TRUE(Bullets().empty()) << kind;
    }
}

// Kind 5 holds fire until a = 2400. After that it fires one bullet at heading 383 with sprite 1596
// on some frames (2400, 2403 and 2511 here, but not 2401 or 2448). The bullet leaves from its
// place before the drift, shifted by the wobble w on both axes.
TEST_F(SmallEnemiesTest, TurretFiresWobblingBurstsFromWhereItStoodOnlyAfter2400Frames) {
    struct Case {
        int level, age;
        bool fires;
        int wobble, speed;
    } cases[] = {
        {1, 2399, false, 0, 0}, {1, 2400, true, 6, 664},          {1, 2403, true, 7, 736},
        {1, 2401, false, 0, 0}, {1, 2448, false, 0, 0},           {9, 2400, true, 12, 856},
        {1, 3, false, 0, 0},    {21, 2400 + 96 + 15, true, 0, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        GameStateAttr(GS_SCROLL_SPEED) = -1;  // drift (-2, +2)
        int slot = Spawn(5, FAR_X, FAR_Y, c.age);
        UpdateEnemyDefault(slot);
        std::vector<Bullet> bullets = Bullets();
        ASSERT_EQ(bullets.size(), c.fires ? 1u : 0u) << c.age;
        if (!c.fires) continue;
        // w is sin(a · π · (L / 3 + 3) / 512) × 32, truncated. On level 1 the factor is 3, giving
        // 6 at a = 2400 and 7 at 2403; on level 9 it is 6, giving 12 at 2400.
        int w = static_cast<int>(std::sin(c.age * PI_SINGLE * (c.level / 3 + 3) / 512) * 32);
        // A speed of 0 marks the level 21 case; its speed and wobble are not checked, only its
        // origin.
        if (c.speed != 0) {
            EXPECT_EQ(w, c.wobble) << c.age;
            EXPECT_EQ(bullets[0], (Bullet{383, c.speed, 1596, 0})) << c.age;
        }
        int x, y;
        Origin(FirstBullet(), 8, x, y);
        EXPECT_EQ(x, FAR_X + w) << c.age;  // from before this frame's drift
        EXPECT_EQ(y, FAR_Y + w) << c.age;
    }
}

// A piece is removed once height minus drop speed goes below -128. From -100, a drop of 28 leaves
// -128 and it stays; 29 makes -129 and it goes. A removed piece neither moves nor queues a sprite.
TEST_F(SmallEnemiesTest, FallingSceneryFallsByItsSpeedAndTakesItselfAwayBelowMinus128) {
    struct Case {
        int height, dropSpeed;
        bool removed;
    } cases[] = {{50, 100, false}, {-100, 28, false}, {-100, 29, true}, {-100, 0, false}};
    for (const Case& c : cases) {
        StartGame(1);
        int slot = Spawn(46, FAR_X, FAR_Y, 0);
        A(slot, ENEMY_ATTR_HEIGHT) = c.height;
        A(slot, ENEMY_ATTR_DROP_SPEED) = c.dropSpeed;
        A(slot, ATTR_VEL_X) = 2;
        // Read before the update, so the list entry can still be found after the slot is freed.
        int index = A(slot, ATTR_LIST_INDEX);
        UpdateEnemyDefault(slot);
        if (c.removed) {
            EXPECT_EQ(A(slot, ATTR_KIND), 0) << c.height;
            EXPECT_EQ(gEnemyList[index], 0) << c.height;
            EXPECT_EQ(gSpriteList.entryCount, 0) << "no common step, so nothing queued";
        } else {
            EXPECT_EQ(A(slot, ENEMY_ATTR_HEIGHT), c.height - c.dropSpeed) << c.height;
            EXPECT_EQ(A(slot, ATTR_X), FAR_X + 2) << c.height;
        }
    }
}

// Kind 2 brakes one per axis at 16 and fires fans of 4 at a = 48 (176 here) and of 5 at 82, along
// the stored aim at 656. From level 14, at 100, it fires 48 bullets 21 apart along 383 at 640 +
// 16L (864). It nudges one per axis at 116 and 124, and gains vy + 1 from a = 384.
TEST_F(SmallEnemiesTest, Kind2AimsBrakesFansNudgesAndLeavesOnItsCycle) {
    constexpr int AIM = 700;
    struct Case {
        const char* what;
        int level, age, vx, vy;
        int expectVx, expectVy;
        std::vector<Bullet> expected;
    } cases[] = {
        {"brake at 16", 1, 16, -4, 4, -3, 3, {}},
        {"no brake at 48", 1, 48 + 128, -4, 4, -4, 4, Fan(AIM, 4, 48, 656, 1608)},
        {"five at 82", 1, 82, 0, 0, 0, 0, Fan(AIM, 5, 48, 656, 1608)},
        {"nothing at 81", 1, 81, 0, 0, 0, 0, {}},
        {"ring from level 14", 14, 100, 0, 0, 0, 0, Fan(383, 48, 21, 864, 1620)},
        {"no ring at 13", 13, 32, 0, 0, 0, 0, {}},
        {"nudge up-left while aimed left", 1, 116, 0, 0, -1, -1, {}},
        {"leaves after 383", 1, 384, -4, 0, -4, 1, {}},
        {"not yet at 383", 1, 383, -4, 0, -4, 0, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int slot = Spawn(2, FAR_X, FAR_Y, c.age);
        A(slot, KIND2_ATTR_AIM) = AIM;
        A(slot, ATTR_VEL_X) = c.vx;
        A(slot, ATTR_VEL_Y) = c.vy;
        UpdateEnemyKind02(slot);
        EXPECT_EQ(A(slot, ATTR_VEL_X), c.expectVx) << c.what;
        EXPECT_EQ(A(slot, ATTR_VEL_Y), c.expectVy) << c.what;
        EXPECT_EQ(Bullets(), c.expected) << c.what;
        int b = FirstBullet();
        if (b > 0) {
            int x, y;
            Origin(b, 16, x, y);  // fires from where it moved to this frame
            EXPECT_EQ(x, FAR_X + c.expectVx) << c.what;
        }
    }
    // Aim at 8; the nudge goes the other way when aimed elsewhere; level 21 cancels bullets.
    StartGame(21);
    int slot = Spawn(2, FAR_X, FAR_Y, 8);
    UpdateEnemyKind02(slot);
    EXPECT_EQ(A(slot, KIND2_ATTR_AIM), AngleToPlayer(FAR_X, FAR_Y));
    EXPECT_TRUE(A(slot, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_CANCELS_BULLETS);
    // Aimed at 383 rather than left, the nudge at 124 goes down and right.
    A(slot, KIND2_ATTR_AIM) = 383;
    A(slot, ATTR_AGE) = 124;
    A(slot, ATTR_VEL_X) = A(slot, ATTR_VEL_Y) = 0;
    UpdateEnemyKind02(slot);
    EXPECT_EQ(A(slot, ATTR_VEL_X), 1);
    EXPECT_EQ(A(slot, ATTR_VEL_Y), 1);
}

// The first member (number 0) at a = 0 brings a kind 29 spawner that watches it, pairs with kind
// 41 and lasts 960 frames.
TEST_F(SmallEnemiesTest, Kind42GroupBringsItsSpawnerAndRegistersWithEverySpawner) {
    StartGame(1);
    int first = Spawn(42, FAR_X, FAR_Y, 0);
    UpdateEnemyKind42(first);
    int spawner = -1;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY + 29) spawner = s;
    ASSERT_GT(spawner, 0);
    EXPECT_EQ(A(spawner, FILL_ATTR_PAIR_KIND), 41);
    EXPECT_EQ(A(spawner, FILL_ATTR_WATCHED), first);
    EXPECT_EQ(A(spawner, FILL_ATTR_WATCHED_KIND), KIND_ENEMY + 42);
    EXPECT_EQ(A(spawner, FILL_ATTR_LIFETIME), 960);
    // Members 1 and 2 write into every listed spawner at a == 9, whoever brought it.
    int other = SpawnEnemy(0, 0, 29);
    int m1 = Spawn(42, FAR_X, FAR_Y, 9);
    int m2 = Spawn(42, FAR_X, FAR_Y, 8);
    A(m1, KIND42_ATTR_MEMBER) = 1;
    A(m2, KIND42_ATTR_MEMBER) = 2;
    UpdateEnemyKind42(m1);
    // Starting at 8, this member ages to 9 here, so its next update is the one that writes.
    UpdateEnemyKind42(m2);  // a == 8: not yet
    for (int s : {spawner, other}) {
        EXPECT_EQ(A(s, FILL_ATTR_WATCHED2), m1);
        EXPECT_EQ(A(s, FILL_ATTR_WATCHED3), 0);
    }
    UpdateEnemyKind42(m2);
    for (int s : {spawner, other}) EXPECT_EQ(A(s, FILL_ATTR_WATCHED3), m2);
    EXPECT_EQ(A(spawner, FILL_ATTR_LIFETIME), 960);
    EXPECT_TRUE(Bullets().empty()) << "no member fires before a = 12";
}

// A member removed this frame leaves the count unchanged until the object lists are rebuilt. After
// that each survivor sees the count drop from 3 to 2, is healed to KIND42_FULL_LIFE and stores 2.
TEST_F(SmallEnemiesTest, Kind42SurvivorsHealWhenOneFallsAndFireByHowManyAreLeft) {
    StartGame(1);
    int members[3];
    for (int m = 0; m < 3; m++) {
        members[m] = Spawn(42, FAR_X + 64 * m, FAR_Y, 20);
        A(members[m], KIND42_ATTR_MEMBER) = m;
        A(members[m], KIND42_ATTR_LAST_COUNT) = 3;
        A(members[m], ENEMY_ATTR_LIFE) = 50;
    }
    A(members[1], ENEMY_ATTR_LIFE) = 0;
    for (int s : members) UpdateEnemyKind42(s);
    // The member with no life is removed on its own update.
    EXPECT_EQ(A(members[1], ATTR_KIND), 0);
    EXPECT_EQ(A(members[0], ENEMY_ATTR_LIFE), 50) << "the count was still 3 this frame";
    RebuildObjectLists();
    for (int s : {members[0], members[2]}) {
        UpdateEnemyKind42(s);
        EXPECT_EQ(A(s, ENEMY_ATTR_LIFE), KIND42_FULL_LIFE);
        EXPECT_EQ(A(s, KIND42_ATTR_LAST_COUNT), 2);
    }

    // Fire by the number listed, from the member's own colour and spin.
    struct Case {
        int alive, level, age, member;
        std::vector<Bullet> expected;
    } cases[] = {
        {3, 1, 16 + 128, 0, Fan(13 * 144, 4, 256, 656, 1536)},
        {3, 5, 32, 1, Fan(-13 * 32, 4, 256, 720, 1540) + Fan(-13 * 32, 4, 256, 752, 1540)},
        {3, 1, 20, 0, {}},
        {2, 1, 18, 2, Fan(13 * 18, 6, 171, 832, 1544)},
        {2, 13, 48, 0,
         Fan(624, 6, 171, 1216, 1536) + Fan(624, 6, 171, 1248, 1536) +
             Fan(AngleToPlayer(FAR_X, FAR_Y), 32, 32, 688, 1616)},
        {3, 13, 48, 0,
         Fan(624, 4, 256, 848, 1536) + Fan(624, 4, 256, 880, 1536) + Fan(624, 4, 256, 912, 1536) +
             Fan(AngleToPlayer(FAR_X, FAR_Y), 16, 64, 688, 1616)},
        {3, 1, 900, 0, {}},
    };
    // With three alive a fan is 4 bullets 256 apart; with two, 6 bullets 171 apart. More fans come
    // with the level, each 32 faster (720 and 752 at level 5, 848 to 912 at 13). Member m uses
    // sprite 1536 + 4m and heading 13a, with member 1 spinning the other way. At level 13 an aimed
    // ring is added: 16 × 64 with three alive, 32 × 32 with two.
    for (const Case& c : cases) {
        StartGame(c.level);
        int slot = -1;
        // Each member is set to remember the number alive, so the count does not drop and no heal
        // is set off.
        for (int i = 0; i < c.alive; i++) {
            int s = Spawn(42, FAR_X, FAR_Y, c.age);
            A(s, KIND42_ATTR_LAST_COUNT) = c.alive;
            if (i == 0) slot = s;
        }
        A(slot, KIND42_ATTR_MEMBER) = c.member;
        UpdateEnemyKind42(slot);
        EXPECT_EQ(Bullets(), c.expected)
            << c.alive << " alive, level " << c.level << " age " << c.age;
    }
    // From 900 on it turns to leave.
    StartGame(1);
    int leaving = Spawn(42, FAR_X, FAR_Y, 900);
    UpdateEnemyKind42(leaving);
    EXPECT_EQ(A(leaving, ATTR_VEL_X), 3);
    EXPECT_EQ(A(leaving, ATTR_VEL_Y), -3);
}

// Alone, the last member steps 4 per axis towards its post at (480, 400) and stops each axis as it
// arrives; y reaches 400 after four steps.
TEST_F(SmallEnemiesTest, TheLastKind42WalksToItsPostAtFourPerAxisAndOnlyThenSpins) {
    StartGame(1);
    int slot = Spawn(42, 440, 384, 16);
    A(slot, KIND42_ATTR_LAST_COUNT) = 1;
    std::vector<std::pair<int, int>> path;
    int firstFanAge = -1;
    // Runs until the first frame that fires, at most 20 frames. Bullets are cleared each frame so
    // only that frame's are seen, and the path is then cut to its first ten places.
    for (int f = 0; f < 20 && firstFanAge < 0; f++) {
        int age = A(slot, ATTR_AGE);
        ClearBullets();
        UpdateEnemyKind42(slot);
        path.push_back({A(slot, ATTR_X), A(slot, ATTR_Y)});
        if (!Bullets().empty()) firstFanAge = age;
    }
    std::vector<std::pair<int, int>> expected = {{444, 388}, {448, 392}, {452, 396}, {456, 400},
                                                 {460, 400}, {464, 400}, {468, 400}, {472, 400},
                                                 {476, 400}, {480, 400}};
    path.resize(expected.size());
    EXPECT_EQ(path, expected);
    EXPECT_EQ(firstFanAge, 32) << "the first multiple of 8 at its post";
    // At its post: L / 3 + 1 fans of 12 every 8 frames, and two aimed streams every 16.
    EXPECT_EQ(Bullets(), Fan(13 * 32, 12, 85, 656, 1536) +
                             Stream(AngleToPlayer(448, 368), 5, 744, 1552) +
                             Stream(AngleToPlayer(512, 432), 5, 744, 1552));
}
