// Boss 31: its wait for the first hit, its sway, the shuffled drone waves and the fire of its
// cycle; the drones' hidden wait, fire, beam and departure; boss 34's walk, smoke and fire from
// its post; the remains and the carrier handing over the next boss.
#include "enemies/boss_31.h"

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

namespace {

using namespace enemy_test;

constexpr int BOSS_X = 448, BOSS_Y = 400;  // inside the field, far from the player

// Returns the first slot in table order holding an enemy of the given kind at exactly (x, y), or
// -1; the tests find drones and the next boss by their computed places with it.
int FindEnemyAt(int kind, int x, int y) {
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY + kind && A(s, ATTR_X) == x && A(s, ATTR_Y) == y)
            return s;
    return -1;
}

// Adds the comparison's 0 or 1 for each slot, so it counts every slot whose kind is KIND_ENEMY +
// kind.
int CountEnemies(int kind) {
    int n = 0;
    for (int s = 0; s < OBJECT_SLOTS; s++) n += A(s, ATTR_KIND) == KIND_ENEMY + kind;
    return n;
}

// Counts effects by sprite, skipping free effect slots whatever sprite value they still hold.
int CountEffects(int sprite) {
    int n = 0;
    for (int s = 0; s < EFFECT_SLOTS; s++)
        n += EffectAttr(s, FX_KIND) != EFFECT_KIND_FREE && EffectAttr(s, FX_SPRITE) == sprite;
    return n;
}

class Boss31Test : public EnemyTest {
protected:
    // Skips the wait for the first hit by setting the fighting state directly; the age passed
    // picks where in the cycle the boss stands.
    int FightingBoss31(int age) {
        int boss = Spawn(31, BOSS_X, BOSS_Y, age);
        A(boss, BOSS31_ATTR_STATE) = BOSS31_FIGHTING;
        return boss;
    }
    // Drones made here are already launched and belong to the given wave; they default to the
    // boss's place so fire origins can be checked against BOSS_X and BOSS_Y.
    int Drone(int age, int wave, int x = BOSS_X, int y = BOSS_Y) {
        int d = Spawn(33, x, y, age);
        A(d, DRONE_ATTR_MODE) = DRONE_MODE_LAUNCHED;
        A(d, DRONE_ATTR_WAVE) = wave;
        return d;
    }
};

}  // namespace

// --- Boss 31 -------------------------------------------------------------------------------------

TEST_F(Boss31Test, Boss31HoversWithTheScrollSlowedUntilItsFirstHit) {
    // While waiting, scroll 5 is kept through age 31 and set to 1 from age 32; a hit (life lowered
    // by 4) switches to fighting, resets the age to 0 and plays SE_12, and at age 10 that comes
    // before the scroll is slowed. Every case leaves one boss gauge layer and no bullets.
    struct Case {
        int age;
        bool hurt;
        int scrollAfter, stateAfter, ageAfter;
    } cases[] = {
        {31, false, 5, BOSS31_WAITING, 32},
        {32, false, 1, BOSS31_WAITING, 33},
        {10, true, 5, BOSS31_FIGHTING, 0},
        {900, true, 1, BOSS31_FIGHTING, 0},
    };
    for (const Case& c : cases) {
        StartGame(1);
        GameStateAttr(GS_SCROLL_SPEED) = 5;
        int boss = Spawn(31, BOSS_X, BOSS_Y, c.age);
        if (c.hurt) A(boss, ENEMY_ATTR_LIFE) -= 4;
        UpdateEnemyKind31(boss);
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), c.scrollAfter) << c.age;
        EXPECT_EQ(A(boss, BOSS31_ATTR_STATE), c.stateAfter) << c.age;
        EXPECT_EQ(A(boss, ATTR_AGE), c.ageAfter) << c.age;
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 1);
        EXPECT_EQ(Has(TakeLog().sounds, SE_12), c.hurt) << c.age;
        EXPECT_TRUE(Bullets().empty());
        if (!c.hurt) continue;
        // The fight's first frame has a == 0: its sway takes the velocity up at once.
        UpdateEnemyKind31(boss);
        EXPECT_EQ(A(boss, ATTR_AGE), 1);
        EXPECT_EQ(A(boss, ATTR_VEL_X), 1);
    }
}

TEST_F(Boss31Test, Boss31SwaysOnA128FrameBeatAgainstItsBrake) {
    // Velocity after the update at each age, starting at rest: up to 3, down to -3 and back.
    const std::vector<std::pair<int, int>> expected = {{0, 1},   {12, 3},  {31, 3},  {35, 1},
                                                       {63, -3}, {95, -3}, {99, -1}, {127, 3}};
    // Velocity is the same on both axes each frame and the position moves by the new velocity on
    // the frame it is set, so x is kept as a running sum; only the listed ages have their value
    // checked.
    int boss = FightingBoss31(0);
    int x = BOSS_X;
    size_t next = 0;
    for (int a = 0; a < 128; a++) {
        UpdateEnemyKind31(boss);
        int vx = A(boss, ATTR_VEL_X);
        EXPECT_EQ(A(boss, ATTR_VEL_Y), vx) << a;
        x += vx;
        EXPECT_EQ(A(boss, ATTR_X), x) << a;
        if (next < expected.size() && expected[next].first == a) {
            EXPECT_EQ(vx, expected[next].second) << "after a = " << a;
            next++;
        }
    }
}

TEST_F(Boss31Test, Boss31LaunchesDroneWavesInAShuffledOrderOfPlaces) {
    // In these cases waves come at ages 16 + 384k, with 4 drones at 16 and 1168 and 5 at 400 and
    // 784. Each launch logs 32 random draws, two per swap over 16 swaps, each bounded by the drone
    // count minus one, even when no slot is free.
    struct Case {
        int age, drones;
        bool tableFull;
    } cases[] = {{16, 4, false}, {400, 5, false}, {784, 5, false}, {1168, 4, false}, {16, 4, true}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = FightingBoss31(c.age);
        A(boss, BOSS31_ATTR_WAVES) = 3;
        std::vector<int> filled;
        // Filling every free allocation slot with items leaves no room for drones; those slots are
        // emptied again right after the update so the next case starts without them.
        if (c.tableFull)
            for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
                if (A(s, ATTR_KIND) == 0) {
                    A(s, ATTR_KIND) = KIND_ITEM;
                    filled.push_back(s);
                }
        TakeLog();
        UpdateEnemyKind31(boss);
        std::vector<std::vector<long long>> draws = TakeLog().draws;
        for (int s : filled) A(s, ATTR_KIND) = 0;
        // Sixteen swaps of two draws each, made whatever the free slots.
        ASSERT_EQ(draws.size(), 32u) << c.age;
        // Replays the 16 logged swaps on 0 to n − 1, taking the second entry of each draw as its
        // value, to rebuild the shuffled order.
        std::vector<int> order;
        for (int i = 0; i < c.drones; i++) order.push_back(i);
        for (int i = 0; i < 16; i++) {
            EXPECT_EQ(draws[2 * i][0], c.drones - 1);
            EXPECT_EQ(draws[2 * i + 1][0], c.drones - 1);
            std::swap(order[draws[2 * i][1]], order[draws[2 * i + 1][1]]);
        }
        // The wave counter goes from 3 to 4, while the new drones carry the old value 3.
        EXPECT_EQ(A(boss, BOSS31_ATTR_WAVES), 4) << c.age;
        EXPECT_EQ(CountEnemies(33), c.tableFull ? 0 : c.drones) << c.age;
        if (c.tableFull) continue;
        for (int i = 0; i < c.drones; i++) {
            // Drones stand 48 out at angles 64 apart, shifted by 32 when there are four: u = 32,
            // 96, 160, 224 for four, 0 to 256 for five. Each gets age −16 times its place in the
            // shuffled order, so one starts at 0 and the rest follow 16 frames apart.
            int u = c.drones == 4 ? 64 * i + 32 : 64 * i;
            int d = FindEnemyAt(33, AxesToFieldX(u, 48), AxesToFieldY(u, 48));
            ASSERT_NE(d, -1) << "u " << u;
            EXPECT_EQ(A(d, ATTR_AGE), -16 * order[i]) << "u " << u;
            EXPECT_EQ(A(d, DRONE_ATTR_MODE), DRONE_MODE_LAUNCHED);
            EXPECT_EQ(A(d, DRONE_ATTR_WAVE), 3);
        }
    }
}

TEST_F(Boss31Test, Boss31FiresTurningFansRingsAndANarrowingSpreadInItsCycle) {
    // The turning fan heads 3a, negative when (r / 32) is even (192 → -576, 201 → -603) and
    // positive when odd (608 → 1824); its speed is 656 + 32m with m = a % 32 (201 → 944, 261 →
    // 816), and SE_ENEMY_VOLLEY plays only at m = 0. The spread's step is 128 − (r − 256) / 2 with
    // integer halving: r = 261 → 126, r = 383 → 65.
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
        bool volley;
        int firstAdvance;
    } cases[] = {
        {1, 100, {}, false, 0},
        {1, 192, Fan(-576, 8, 128, 656, 1560), true, 8},
        {1, 201, Fan(-603, 8, 128, 944, 1560), false, 8},
        {1, 202, {}, false, 0},                                 // m = 10 reaches L/2 + 10
        {1, 224 + 384, Fan(1824, 8, 128, 656, 1560), true, 8},  // (r / 32) odd: the other way
        {11, 220, Fan(-660, 16, 64, 656, 1616), false, 4},      // m = 28 above level 10: the ring
        // From r = 256 the aimed spread, its heading bent by trunc(sin(a pi / 48) x 8) (-7.8 and
        // -0.5 here) and its step narrowing from 128 to 65.
        {1, 261,
         Fan(-783, 8, 128, 816, 1560) + Fan(AngleToPlayer(BOSS_X, BOSS_Y) - 7, 8, 126, 2400, 1552),
         false, 8},
        {1, 767, Fan(AngleToPlayer(BOSS_X, BOSS_Y), 8, 65, 2400, 1552), false, 4},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = FightingBoss31(c.age);
        // Moving at 2 per axis makes any bullet launched after the move start 2 off, so the origin
        // check shows fire comes before the move.
        A(boss, ATTR_VEL_X) = A(boss, ATTR_VEL_Y) = 2;
        UpdateEnemyKind31(boss);
        EXPECT_EQ(Bullets(), c.expected) << "level " << c.level << " age " << c.age;
        EXPECT_EQ(Has(TakeLog().sounds, SE_ENEMY_VOLLEY), c.volley) << c.age;
        int x, y;
        // Cases where FirstOrigin finds nothing to trace skip the origin check.
        if (!FirstOrigin(c.firstAdvance, x, y)) continue;
        EXPECT_EQ(x, BOSS_X) << "fired before the move, age " << c.age;
        EXPECT_EQ(y, BOSS_Y);
    }
}

// --- Drones --------------------------------------------------------------------------------------

TEST_F(Boss31Test, ADroneWaitsOutItsNegativeAgeUnseenAndUntouchable) {
    // Life 0 and hit flash 3 would both react if the common step ran; ages -1 and 0 pass with
    // neither touched, height at spawn height and nothing drawn.
    int d = Drone(-2, 0);
    A(d, ENEMY_ATTR_LIFE) = 0;
    A(d, ENEMY_ATTR_HIT_FLASH) = 3;
    for (int age : {-1, 0}) {
        UpdateEnemyKind33(d);
        ASSERT_EQ(A(d, ATTR_KIND), KIND_ENEMY + 33);
        EXPECT_EQ(A(d, ATTR_AGE), age);
        EXPECT_EQ(A(d, ENEMY_ATTR_HIT_FLASH), 3) << "no common step while waiting";
        EXPECT_EQ(A(d, ENEMY_ATTR_HEIGHT), ENEMY_SPAWN_HEIGHT);
        EXPECT_EQ(gSpriteList.entryCount, 0);
    }
    UpdateEnemyKind33(d);  // a == 0: the common step runs and its life of 0 kills it
    EXPECT_EQ(A(d, ATTR_KIND), 0);
}

TEST_F(Boss31Test, DronesFireByAgeAndByTheLevelRaisedByTheirWave) {
    // Cases take e as level plus wave (level 5, wave 3 → 8). The 16-shot stream at age 32 goes at
    // 480 + 8e (488, 592); the 4-way fan goes at 640 + 16e (768, 864, 880) and heads 3a (24 → 72,
    // 48 → 144), and e = 7 fires none where e = 8 does. The aimed 6-way fan appears at e = 15 and
    // not at 14.
    struct Case {
        int level, wave, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 0, 32, Stream(383, 16, 488, 1552)},
        {14, 0, 32, Stream(383, 16, 592, 1552)},   // e = 14: a % 24 = 8 is past e / 7 + 5
        {5, 3, 24, Fan(72, 4, 256, 768, 1556)},    // e = 8
        {5, 3, 30, {}},                            // a % 24 = 6 is not below 6
        {5, 2, 24, {}},                            // e = 7
        {14, 0, 48, Fan(144, 4, 256, 864, 1556)},  // e = 14: no aimed fan yet
        {1, 14, 48,
         Fan(144, 4, 256, 880, 1556) + Fan(AngleToPlayer(BOSS_X, BOSS_Y), 6, 128, 1160, 1660)},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int d = Drone(c.age, c.wave);
        UpdateEnemyKind33(d);
        EXPECT_EQ(Bullets(), c.expected)
            << "level " << c.level << " wave " << c.wave << " age " << c.age;
        int x, y;
        // The first bullet's start must be the drone's spawn point.
        if (!FirstOrigin(4, x, y)) continue;
        EXPECT_EQ(x, BOSS_X);
        EXPECT_EQ(y, BOSS_Y);
    }
}

TEST_F(Boss31Test, ADroneTurnsAwayToTheUpperRightAt192AndBrakesOnTheWay) {
    // At age 192 a drone turns to (6, -6), moves by it that frame and plays SE_03; by age 200 it
    // has braked to (5, -5).
    int d = Drone(192, 0);
    UpdateEnemyKind33(d);
    EXPECT_EQ(A(d, ATTR_VEL_X), 6);
    EXPECT_EQ(A(d, ATTR_VEL_Y), -6);
    EXPECT_EQ(A(d, ATTR_X), BOSS_X + 6);
    EXPECT_EQ(A(d, ATTR_Y), BOSS_Y - 6);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_03));
    for (int a = 193; a <= 200; a++) UpdateEnemyKind33(d);
    EXPECT_EQ(A(d, ATTR_VEL_X), 5);
    EXPECT_EQ(A(d, ATTR_VEL_Y), -5);
}

TEST_F(Boss31Test, TheBeamHurtsOnceAtTheFirstPointWithin32Units) {
    // Beam points run from the drone in steps of (-4, +4); the player stands at point `along`,
    // shifted by off on both axes. The distance is checked squared against 32² = 1024: 22² + 22² =
    // 968 hits, 23² + 23² = 1058 misses. The last point is 95, so five steps past it is (20, 20),
    // 800, a hit, and six is (24, 24), 1152, a miss.
    struct Case {
        const char* what;
        int along, off;  // the player at beam point `along`, moved (off, off) across the beam
        int invuln;
        bool hurt;
    } cases[] = {
        {"on a point", 10, 0, 0, true},
        {"near several points", 40, 16, 0, true},
        {"just inside", 60, 22, 0, true},  // 22^2 + 22^2 = 968
        {"just outside", 60, 23, 0, false},
        {"past its end", 95 + 5, 0, 0, true},   // (20, 20) from the last point
        {"further past", 95 + 6, 0, 0, false},  // (24, 24)
        {"while invulnerable", 10, 0, 30, true},
    };
    constexpr int DX = 480, DY = 320;
    for (const Case& c : cases) {
        StartGame(1);
        A(gPlayerSlot, ATTR_X) = DX - 4 * c.along + c.off;
        A(gPlayerSlot, ATTR_Y) = DY + 4 * c.along + c.off;
        A(gPlayerSlot, PLAYER_ATTR_INVULN_TIMER) = c.invuln;
        int d = Drone(96, 0, DX, DY);
        UpdateEnemyKind33(d);
        EXPECT_EQ(A(gPlayerSlot, PLAYER_ATTR_LIFE), c.hurt ? 80 : 100) << c.what;
        // Every case draws 96 sprite-43 effects, one per beam point. A hit takes 20 life (100 →
        // 80) only once even with several points near, adds 16 sprite-51 effects and is not
        // stopped by the invulnerability timer.
        EXPECT_EQ(CountEffects(43), 96) << c.what;
        EXPECT_EQ(CountEffects(51), c.hurt ? 16 : 0) << c.what;
        std::vector<int> sounds = TakeLog().sounds;
        EXPECT_TRUE(Has(sounds, SE_ENEMY_SHOT));
        EXPECT_EQ(Has(sounds, SE_PLAYER_HIT), c.hurt) << c.what;
    }
}

// --- Boss 34 -------------------------------------------------------------------------------------

TEST_F(Boss31Test, Boss34FiresOnlyWhileItStandsOnItsPost) {
    constexpr int PX = 400, PY = 480;
    // The post is (400, 480). Boss 34 walks at most 4 a frame toward it and fires only on frames
    // it stands there, counting the frame it arrives. Fan speed is 640 + 16L (656, 800, 816);
    // above level 10 a second 8-way fan at 944 is added, and at age 14 an aimed 32-way fan comes
    // too.
    struct Case {
        int level, age, startX;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 2, PX - 6, {}},                               // still 2 short after its step of 4
        {1, 2, PX - 4, Fan(383 + 4, 8, 128, 656, 1600)},  // arrives this frame; sw = 4
        {1, 3, PX, {}},
        {1, 14, PX,
         Fan(383 + 28, 8, 128, 656, 1600) + Fan(AngleToPlayer(PX, PY), 32, 32, 832, 1620)},
        {11, 36, PX, Fan(383 + 64 + 59, 8, 128, 816, 1600) + Fan(39, 8, 128, 944, 1560)},
        {10, 36, PX, Fan(383 + 64 + 59, 8, 128, 800, 1600)},
    };
    // m == 31: a wall of sixteen fans from b = sw + 64 ((a / 64) % 2) + 447, 4 apart.
    std::vector<Bullet> wall31, wall95;
    // Each wall is sixteen 8-way fans whose headings step by 4, wall31 from 501 and wall95 from
    // 513.
    for (int j = 0; j < 64; j += 4) {
        wall31 = wall31 + Fan(447 + 54 + j, 8, 128, 656, 1600);
        wall95 = wall95 + Fan(447 + 64 + 2 + j, 8, 128, 656, 1600);
    }
    struct Wall {
        int age;
        const std::vector<Bullet>& expected;
    } walls[] = {{31, wall31}, {95, wall95}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(34, c.startX, PY, c.age);
        UpdateEnemyKind34(boss);
        EXPECT_EQ(Bullets(), c.expected)
            << "level " << c.level << " age " << c.age << " from " << c.startX;
        // The step is at most 4 and never carries it past the post: from 394 it reaches 398, still
        // 2 short.
        EXPECT_EQ(A(boss, ATTR_X), c.startX + std::min(4, PX - c.startX));
        // Boss 34 holds the scroll at 1 on every frame.
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 1);
    }
    for (const Wall& w : walls) {
        StartGame(1);
        int boss = Spawn(34, PX, PY, w.age);
        UpdateEnemyKind34(boss);
        EXPECT_EQ(Bullets(), w.expected) << "age " << w.age;
    }
}

TEST_F(Boss31Test, Boss34AndTheRemainsSmokeWithFourDrawsInTheirOrder) {
    // Each draw's first entry is its bound and the second its value; the four draws feed heading,
    // height, y and x in that order: heading = base + d0 − 16, height = base + d1, y = sy + d2 −
    // 32, x = sx + d3 − 32.
    struct Case {
        int kind, age;
        std::vector<long long> bounds;
        int height, heading;
    } cases[] = {
        {34, 4, {32, 64, 64, 64}, 32, 640},
        {35, 5, {32, 32, 64, 64}, 16, 736},
    };
    constexpr int X = 300, Y = 600;  // away from boss 34's post, so it only walks
    for (const Case& c : cases) {
        StartGame(1);
        int e = Spawn(c.kind, X, Y, c.age);
        TakeLog();
        if (c.kind == 34)
            UpdateEnemyKind34(e);
        else
            UpdateEnemyKind35(e);
        std::vector<std::vector<long long>> draws = TakeLog().draws;
        ASSERT_GE(draws.size(), 4u);
        for (int i = 0; i < 4; i++) EXPECT_EQ(draws[i][0], c.bounds[i]) << c.kind << " draw " << i;
        // Boss 34 takes its step of (+4, -4) before it smokes, so its smoke starts from the new
        // place; the remains stand still.
        int sx = c.kind == 34 ? X + 4 : X, sy = c.kind == 34 ? Y - 4 : Y;  // where it smokes from
        int found = 0;
        for (int s = 0; s < EFFECT_SLOTS; s++) {
            if (EffectAttr(s, FX_KIND) != EFFECT_KIND_DEBRIS) continue;
            found++;
            EXPECT_EQ(EffectAttr(s, FX_SPRITE), 1692);
            EXPECT_EQ(EffectAttr(s, FX_X), sx + draws[3][1] - 32) << c.kind;
            EXPECT_EQ(EffectAttr(s, FX_Y), sy + draws[2][1] - 32) << c.kind;
            EXPECT_EQ(EffectAttr(s, FX_HEIGHT), c.height + draws[1][1]) << c.kind;
            EXPECT_EQ(EffectAttr(s, FX_HEADING), c.heading + draws[0][1] - 16) << c.kind;
        }
        EXPECT_EQ(found, 1) << c.kind;
    }
}

// --- The remains and the carrier -----------------------------------------------------------------

TEST_F(Boss31Test, TheRemainsStopTheScrollCallTheCarrierAndStartIt) {
    // The remains' first update zeroes the scroll, makes a kind-32 carrier at field axes (240, 0),
    // keeps its slot in REMAINS_ATTR_CARRIER and plays SE_EXPLOSION_LARGE.
    GameStateAttr(GS_SCROLL_SPEED) = 1;
    int remains = Spawn(35, 400, 480);
    UpdateEnemyKind35(remains);
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 0);
    int carrier = A(remains, REMAINS_ATTR_CARRIER);
    ASSERT_GT(carrier, 0);
    EXPECT_EQ(A(carrier, ATTR_KIND), KIND_ENEMY + 32);
    EXPECT_EQ(A(carrier, ATTR_X), AxesToFieldX(240, 0));
    EXPECT_EQ(A(carrier, ATTR_Y), AxesToFieldY(240, 0));
    EXPECT_TRUE(Has(TakeLog().sounds, SE_EXPLOSION_LARGE));

    // At a == 32 it starts what its work value names, but only a carrier.
    struct Case {
        const char* what;
        int slotValue, kindThere, stateAfter;
    } cases[] = {
        {"its carrier", 1200, KIND_ENEMY + 32, 1},
        {"no carrier came", -1, 0, 0},
        {"the slot was reused by a bullet", 1200, KIND_ENEMY_BULLET, 0},
    };
    // Slot 1200 is forced to each case's kind: only a carrier there gets state 1, while a stored
    // -1 or a slot now holding a bullet stays at 0, and SE_07 plays in all three; FreeObject
    // empties the slot for the next case.
    for (const Case& c : cases) {
        StartGame(1);
        int r = Spawn(35, 400, 480, 32);
        A(1200, ATTR_KIND) = c.kindThere;
        A(1200, CARRIER_ATTR_STATE) = 0;
        A(r, REMAINS_ATTR_CARRIER) = c.slotValue;
        UpdateEnemyKind35(r);
        EXPECT_EQ(A(1200, CARRIER_ATTR_STATE), c.stateAfter) << c.what;
        EXPECT_TRUE(Has(TakeLog().sounds, SE_07));
        FreeObject(1200);
    }
}

TEST_F(Boss31Test, TheCarrierSignalsAndSetsDownTheNextBossAtItsFrame244) {
    // The carrier moves on by age: STARTED to SIGNALLED at 64, adding a fading effect (sprite 108
    // at (480, 480), height 120, life 180); SIGNALLED to LOWERING at 124 with SE_12; LOWERING to
    // DELIVERED at 244, setting down a kind-36 boss at (CX − 40, CY + 32), setting the scroll to 2
    // and playing SE_CHECKPOINT. One frame earlier each state holds.
    struct Case {
        int state, age, stateAfter;
        bool fading, nextBoss;
        int sound;
    } cases[] = {
        {CARRIER_STARTED, 63, CARRIER_STARTED, false, false, 0},
        {CARRIER_STARTED, 64, CARRIER_SIGNALLED, true, false, 0},
        {CARRIER_SIGNALLED, 123, CARRIER_SIGNALLED, false, false, 0},
        {CARRIER_SIGNALLED, 124, CARRIER_LOWERING, false, false, SE_12},
        {CARRIER_LOWERING, 243, CARRIER_LOWERING, false, false, 0},
        {CARRIER_LOWERING, 244, CARRIER_DELIVERED, false, true, SE_CHECKPOINT},
    };
    constexpr int CX = 600, CY = 480;
    for (const Case& c : cases) {
        StartGame(1);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
        int carrier = Spawn(32, CX, CY, c.age);
        A(carrier, CARRIER_ATTR_STATE) = c.state;
        UpdateEnemyKind32(carrier);
        EXPECT_EQ(A(carrier, CARRIER_ATTR_STATE), c.stateAfter) << c.age;
        EXPECT_EQ(A(carrier, ATTR_X), CX) << "it stands while it works";
        int fading = -1;
        for (int s = 0; s < EFFECT_SLOTS; s++)
            if (EffectAttr(s, FX_KIND) == EFFECT_KIND_FADING) fading = s;
        EXPECT_EQ(fading != -1, c.fading) << c.age;
        if (fading != -1) {
            EXPECT_EQ(EffectAttr(fading, FX_SPRITE), 108);
            EXPECT_EQ(EffectAttr(fading, FX_X), 480);
            EXPECT_EQ(EffectAttr(fading, FX_Y), 480);
            EXPECT_EQ(EffectAttr(fading, FX_HEIGHT), 120);
            EXPECT_EQ(EffectAttr(fading, FX_LIFE), 180);
        }
        EXPECT_EQ(FindEnemyAt(36, CX - 40, CY + 32) != -1, c.nextBoss) << c.age;
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), c.nextBoss ? 2 : 0);
        std::vector<int> sounds = TakeLog().sounds;
        if (c.sound != 0) {
            EXPECT_TRUE(Has(sounds, c.sound)) << c.age;
        }
    }
    // Parked and after the delivery it drifts with the scroll.
    for (int state : {CARRIER_PARKED, CARRIER_DELIVERED}) {
        StartGame(1);
        GameStateAttr(GS_SCROLL_SPEED) = -1;
        int carrier = Spawn(32, CX, CY, 500);
        A(carrier, CARRIER_ATTR_STATE) = state;
        UpdateEnemyKind32(carrier);
        // At scroll -1 a drifting carrier moves (-2, +2) per frame and keeps its state.
        EXPECT_EQ(A(carrier, ATTR_X), CX - 2) << state;
        EXPECT_EQ(A(carrier, ATTR_Y), CY + 2) << state;
        EXPECT_EQ(A(carrier, CARRIER_ATTR_STATE), state);
    }
}
