// The last boss's first forms: kind 51's time limit, its waking, sweeps, dashes and volleys by
// level; kind 52's walk, catchers and turning rings; kind 54's breathing twin streams, dashes and
// the volleys of its cycle.
#include "enemies/last_boss_early.h"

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

// Spawn point for kinds 51 and 54; tests subtract it from ATTR_X and ATTR_Y to get dash offsets
// and bullet origins.
constexpr int BOSS_X = 400, BOSS_Y = 480;
// Bullets(TWIN_SPRITE, false) keeps every bullet but these, and Bullets(TWIN_SPRITE, true) keeps
// only these.
constexpr int TWIN_SPRITE = 1588;

// Built on FarShipTest, so calling StartGame(level) inside a test restarts the game with the ship
// placed at (200, 800).
class LastBossEarlyTest : public FarShipTest {};

}  // namespace

// --- Kind 51 -------------------------------------------------------------------------------------

TEST_F(LastBossEarlyTest, Kind51StartsTheFinalesLimitOnlyWhenNoneRuns) {
    // At age 0, a limit of zero or below (0, -3) is replaced by 13800 while a positive one (1,
    // 9000) is kept; at age 1 even 0 is left alone.
    struct Case {
        int age, before, after;
    } cases[] = {{0, 0, 13800}, {0, -3, 13800}, {0, 1, 1}, {0, 9000, 9000}, {1, 0, 0}};
    for (const Case& c : cases) {
        // Restarting for each case resets the time left and frees every earlier spawn.
        StartGame(1);
        GameStateAttr(GS_TIME_LEFT) = c.before;
        UpdateEnemyKind51(Spawn(51, BOSS_X, BOSS_Y, c.age));
        EXPECT_EQ(GameStateAttr(GS_TIME_LEFT), c.after) << c.before << " at " << c.age;
    }
}

TEST_F(LastBossEarlyTest, Kind51WakesAt256IntoATargetAndSweepsItsTwinFansFromThen) {
    // The age 300 case also comes from a fresh spawn, so it shows that an update away from age 256
    // leaves the radius at 4 and the life at 99998.
    struct Case {
        int age;
        int radius, life;
        bool sweeps;
        int u;  // trunc(sin(a x PI_SINGLE / 48) x 128)
    } cases[] = {{255, 4, 99998, false, 0}, {256, 64, 960, true, -110}, {300, 4, 99998, true, 90}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(51, BOSS_X, BOSS_Y, c.age);
        // The boss moves before it fires, so both its position and the bullet origins below
        // include the move.
        A(boss, ATTR_VEL_X) = A(boss, ATTR_VEL_Y) = 2;  // moves before it fires
        // Discards the spawn's calls so the sound check sees this update alone.
        TakeLog();
        UpdateEnemyKind51(boss);
        EXPECT_EQ(A(boss, ENEMY_ATTR_RADIUS), c.radius) << c.age;
        EXPECT_EQ(A(boss, ENEMY_ATTR_LIFE), c.life) << c.age;
        EXPECT_EQ(A(boss, ENEMY_ATTR_MAX_LIFE), c.life) << c.age;
        EXPECT_EQ(Has(TakeLog().sounds, SE_CHECKPOINT), c.age == 256) << c.age;
        // Two gauge layers and four forms left are expected at every age tested, sweeping or not.
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 2);
        EXPECT_EQ(GameStateAttr(GS_BOSS_FORMS_LEFT), 4);
        if (!c.sweeps) {
            EXPECT_TRUE(Bullets().empty()) << c.age;
            continue;
        }
        // At age 256, u = -110 puts the first fan's centre at -46: Fan starts at (-46 - 144 +
        // 1024) % 1024 = 834 and counts on to 930, 1026 and 1122 without wrapping again; the
        // mirrored fan is centred at 813.
        EXPECT_EQ(Bullets(), Fan(64 + c.u, 4, 96, 2400, TWIN_SPRITE) +
                                 Fan(703 - c.u, 4, 96, 2400, TWIN_SPRITE))
            << c.age;
        // From the moved place; a = 256 also braked first.
        int moved = c.age % 8 == 0 ? 1 : 2;
        // moved is 1 at age 256 (256 % 8 = 0) and 2 at age 300.
        EXPECT_EQ(A(boss, ATTR_X), BOSS_X + moved);
        std::vector<int> slots = BulletSlots();
        int x, y;
        // Origin steps the fixed-point position back 3 velocity steps and divides by 256. Slot 0
        // is the first fan's first bullet, fired 16 down-right of the boss; slot 4 is the second
        // fan's, 16 up-left.
        Origin(slots[0], 3, x, y);
        EXPECT_EQ(x, BOSS_X + moved + 16);
        EXPECT_EQ(y, BOSS_Y + moved + 16);
        Origin(slots[4], 3, x, y);
        EXPECT_EQ(x, BOSS_X + moved - 16);
        EXPECT_EQ(y, BOSS_Y + moved - 16);
    }
}

TEST_F(LastBossEarlyTest, Kind51FiresBurstFansAndFromLevel8PlainRingsByTheBeat) {
    constexpr int BURST = BULLET_BURST_STREAMS;
    // Four fans of m bullets spread evenly around the turn (1024 / m apart, 64 for m = 16), their
    // centres 13 a, 13 a + 4, 13 a + 8 and 13 a + 12.
    auto rings = [](int a, int m, int speed) {
        std::vector<Bullet> out;
        for (int i = 0; i < 4; i++) out = out + Fan(13 * a + 4 * i, m, 1024 / m, speed, 1616);
        return out;
    };
    // A sound of 0 skips the sound check; the absence of a sound is never tested.
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
        int sound;
    } cases[] = {
        {1, 511, {}, 0},
        {1, 512, Fan(7 * 512, 4, 256, 656, 1608, BURST), SE_ENEMY_VOLLEY},
        {1, 513, Fan(7 * 513, 4, 256, 656, 1608, BURST), SE_ENEMY_VOLLEY},
        {6, 514, {}, 0},
        {1, 528, {}, 0},
        {21, 516, Fan(7 * 516, 6, 170, 976, 1608, BURST), SE_ENEMY_VOLLEY},
        {21, 517, {}, 0},
        {8, 544, Fan(-7 * 544, 6, 170, 768, 1608, BURST), SE_ENEMY_VOLLEY},  // a / 32 odd
        {8, 528, rings(528, 16, 768), SE_28},
        {14, 560, rings(560, 32, 864), SE_28},
        {13, 560, rings(560, 16, 848), SE_28},
        {8, 520, {}, 0},
    };
    for (const Case& c : cases) {
        // Restarts the game at the case's level, since the volleys depend on GS_PHASE_LEVEL.
        StartGame(c.level);
        int boss = Spawn(51, BOSS_X, BOSS_Y, c.age);
        TakeLog();
        UpdateEnemyKind51(boss);
        // Leaves out the twin fans, which the sweep also fires from age 256 onward.
        EXPECT_EQ(Bullets(TWIN_SPRITE, false), c.expected) << c.level << " at " << c.age;
        if (c.sound != 0) {
            EXPECT_TRUE(Has(TakeLog().sounds, c.sound)) << c.level << " at " << c.age;
        }
    }
}

// Set after the move, each dash carries it 76 units over the 31 frames after the setting frame.
TEST_F(LastBossEarlyTest, Kind51DashesAlongTheDiagonalFromTheFrameAfterItSetsThem) {
    // Dashes are set at ages 512, 576, 640 and 704, every 64 frames: out to +76 on both axes, back
    // to 0, out to -76, back to 0.
    int boss = Spawn(51, BOSS_X, BOSS_Y, 512);
    struct Mark {
        int age, offset;
    } marks[] = {{512, 0}, {513, 4}, {519, 28},  {543, 76},  {575, 76},
                 {607, 0}, {639, 0}, {671, -76}, {703, -76}, {735, 0}};
    // Only the listed ages are compared; m steps through marks in order.
    int m = 0;
    // a counts the frames from the spawn age of 512; marks are compared after the update of that
    // frame.
    for (int a = 512; a <= 735; a++) {
        Step(UpdateEnemyKind51, boss);
        if (a != marks[m].age) continue;
        EXPECT_EQ(A(boss, ATTR_X) - BOSS_X, marks[m].offset) << "after a = " << a;
        EXPECT_EQ(A(boss, ATTR_Y) - BOSS_Y, marks[m].offset) << "after a = " << a;
        m++;
    }
    // Fails if any mark was never reached, which would otherwise pass silently.
    EXPECT_EQ(m, 10);
}

// --- Kind 52 -------------------------------------------------------------------------------------

TEST_F(LastBossEarlyTest, Kind52WalksToItsPostWithoutFiringOrDrawingThenFires) {
    // At 2 per axis per frame, y reaches its post of 400 after 10 frames and x reaches 480 after
    // 20.
    int boss = Spawn(52, 440, 380);
    // Gathers every random draw of the walk; the walk must make none.
    std::vector<std::vector<long long>> draws;
    for (int a = 0; a < 63; a++) {
        Step(UpdateEnemyKind52, boss);
        Log log = TakeLog();
        // The break sound comes on the first frame only.
        EXPECT_EQ(Has(log.sounds, SE_BREAK), a == 0) << a;
        EXPECT_TRUE(Bullets().empty()) << a;
        draws.insert(draws.end(), log.draws.begin(), log.draws.end());
        if (a == 9) {
            EXPECT_EQ(A(boss, ATTR_X), 460);
            EXPECT_EQ(A(boss, ATTR_Y), 400) << "2 per axis per frame";
        }
    }
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(A(boss, ATTR_X), 480);
    EXPECT_EQ(A(boss, ATTR_Y), 400);
    // Kind 52 leaves the scroll speed at -5 once the walk is done.
    EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), -5);
    Step(UpdateEnemyKind52, boss);  // a = 63: on level 1 neither beat yet
    Step(UpdateEnemyKind52, boss);  // a = 64
    EXPECT_FALSE(Bullets().empty());
}

// Until age 180, the count shows 4 while age / 4 is even and 3 while it is odd (age 4 gives 3, age
// 8 gives 4); from 180 on it stays 3, even at 184.
TEST_F(LastBossEarlyTest, Kind52ShowsTheFormsLeftFlickeringForItsFirst180Frames) {
    struct Case {
        int age, shown;
    } cases[] = {{0, 4}, {3, 4}, {4, 3}, {7, 3}, {8, 4}, {179, 4}, {180, 3}, {184, 3}};
    for (const Case& c : cases) {
        StartGame(1);
        UpdateEnemyKind52(Spawn(52, 480, 400, c.age));
        EXPECT_EQ(GameStateAttr(GS_BOSS_FORMS_LEFT), c.shown) << c.age;
    }
}

// Each catcher draws its place along the edge first, made or not.
TEST_F(LastBossEarlyTest, Kind52SendsACatcherOnItsLevelsBeatWithOneDraw) {
    // On level 1 a catcher comes at ages 64 and 80 but not 72; on level 20 at 66 but not 64; on
    // level 21 at 72.
    struct Case {
        int level, age;
        bool catcher;
        bool tableFull;
    } cases[] = {{1, 64, true, false},   {1, 72, false, false},  {1, 80, true, false},
                 {20, 66, true, false},  {20, 64, false, false}, {21, 72, true, false},
                 {20, 60, false, false}, {1, 64, true, true}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(52, 480, 400, c.age);
        // With no slot left free the catcher cannot be made, yet the draw must still come first.
        if (c.tableFull) FillObjectTableLeaving();
        TakeLog();
        UpdateEnemyKind52(boss);
        Log log = TakeLog();
        std::vector<int> catchers = SlotsOfKind(53);
        if (!c.catcher) {
            EXPECT_TRUE(catchers.empty()) << c.level << " at " << c.age;
            // With no catcher due, no draw of bound 240 may appear.
            for (const auto& d : log.draws) EXPECT_NE(d[0], 240) << c.level << " at " << c.age;
            continue;
        }
        ASSERT_FALSE(log.draws.empty());
        EXPECT_EQ(log.draws[0][0], 240) << "the first draw of the frame";
        // The place along the edge is 16 plus the drawn result, converted to field coordinates at
        // -48.
        int u = 16 + static_cast<int>(log.draws[0][1]);
        if (c.tableFull) {
            EXPECT_TRUE(catchers.empty());
            continue;
        }
        ASSERT_EQ(catchers.size(), 1u) << c.level << " at " << c.age;
        EXPECT_EQ(A(catchers[0], ATTR_X), AxesToFieldX(u, -48));
        EXPECT_EQ(A(catchers[0], ATTR_Y), AxesToFieldY(u, -48));
        EXPECT_EQ(A(catchers[0], ENEMY_ATTR_HEIGHT), 16);
    }
}

TEST_F(LastBossEarlyTest, Kind52TurnsItsRingsAndMarksTheReversedOnesByTheirSprite) {
    // Same shape as kind 51's rings, but with behaviour 0 instead of BULLET_PLAIN and the sprite
    // given per case.
    auto rings = [](int h, int n, int speed, int sprite) {
        std::vector<Bullet> out;
        for (int i = 0; i < 4; i++) out = out + Fan(h + 4 * i, n, 1024 / n, speed, sprite, 0);
        return out;
    };
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {2, 64, rings(13 * 64, 4, 672, 1616)},
        {3, 80, rings(-13 * 80, 8, 688, 1620)},  // a / 16 odd: negated
        {8, 96, rings(13 * 96, 16, 768, 1616)},
        {14, 112, rings(-13 * 112, 32, 864, 1620)},
        {14, 113, {}},
        {14, 48, {}},  // still walking
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(52, 480, 400, c.age);
        TakeLog();
        UpdateEnemyKind52(boss);
        EXPECT_EQ(Bullets(), c.expected) << c.level << " at " << c.age;
        // SE_28 plays exactly when a ring is fired.
        EXPECT_EQ(Has(TakeLog().sounds, SE_28), !c.expected.empty());
    }
}

// --- Kind 54 -------------------------------------------------------------------------------------

TEST_F(LastBossEarlyTest, Kind54BreathesItsStreamsDashesFourTimesAndFansOnlyAtRest) {
    // Starts at age 0 and runs 1024 frames; dashes begin at 128 and later move the boss to +48,
    // then back to 0, then to -48, then to 0.
    int boss = Spawn(54, BOSS_X, BOSS_Y);
    struct Mark {
        int age, spread, offset;
    } marks[] = {{0, 7, 0},      {62, 441, 0},   {127, 441, 0}, {128, 440, 3},   {151, 417, 48},
                 {191, 377, 48}, {383, 441, 48}, {407, 441, 0}, {663, 377, -48}, {919, 417, 0}};
    int m = 0;
    std::vector<int> splitFanAges;
    for (int a = 0; a < 1024; a++) {
        Step(UpdateEnemyKind54, boss);
        // Step clears the bullets each frame, so only this frame's sprite-1548 bullets are seen,
        // and only between ages 100 and 167.
        if (!Bullets(1548, true).empty() && a >= 100 && a < 168) splitFanAges.push_back(a);
        // m < 10 stops the index before it runs past the last mark.
        if (m < 10 && a == marks[m].age) {
            EXPECT_EQ(A(boss, BOSS54_ATTR_STREAM_SPREAD), marks[m].spread) << "after a = " << a;
            EXPECT_EQ(A(boss, ATTR_X) - BOSS_X, marks[m].offset) << "after a = " << a;
            EXPECT_EQ(A(boss, ATTR_Y) - BOSS_Y, marks[m].offset) << "after a = " << a;
            m++;
        }
    }
    // Fails if any of the ten marks was skipped.
    EXPECT_EQ(m, 10);
    // Level 1 fires on a % 16 < 4, but not during the dash from 128 to 151.
    EXPECT_EQ(splitFanAges, (std::vector<int>{112, 113, 114, 115, 160, 161, 162, 163}));
}

TEST_F(LastBossEarlyTest, Kind54TwinStreamsOpenByTheSpreadItHadBeforeThisFrame) {
    // For age 200, 200 pi / 48 less 4 pi is pi / 6, so u = trunc(0.5 x 49) = 24; level 21 at age 5
    // gives trunc(0.321 x 69) = 22.
    struct Case {
        int level, age, spread;
        int u;  // trunc(sin(a x PI_SINGLE / 48) x (L + 48))
    } cases[] = {{1, 0, 0, 0}, {1, 1, 7, 3}, {21, 5, 35, 22}, {1, 200, 390, 24}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(54, BOSS_X, BOSS_Y, c.age);
        // The spread is written before the update, so the fans must open by this value, not by the
        // one the update writes.
        A(boss, BOSS54_ATTR_STREAM_SPREAD) = c.spread;
        UpdateEnemyKind54(boss);
        int u = c.u;
        // Two three-bullet fans 16 apart; at age 0 with spread 0 both are centred at 895, giving
        // headings 879, 895 and 911 each.
        EXPECT_EQ(Bullets(TWIN_SPRITE, true), Fan(895 - c.spread + u, 3, 16, 2400, TWIN_SPRITE) +
                                                  Fan(895 + c.spread + u, 3, 16, 2400, TWIN_SPRITE))
            << c.level << " at " << c.age;
        std::vector<int> slots = BulletSlots();
        int x, y;
        // Undoing one step of advance, the first fan (slot 0) comes from 16 left of the boss and
        // the second (slot 3) from 16 right.
        Origin(slots[0], 1, x, y);
        EXPECT_EQ(x, BOSS_X - 16);
        Origin(slots[3], 1, x, y);
        EXPECT_EQ(x, BOSS_X + 16);
    }
}

TEST_F(LastBossEarlyTest, Kind54VolleysByTheCycleWindowAndLevel) {
    constexpr int SPLIT = BULLET_SPLIT_TWO;
    // Aimed from the spawn point at the far ship, before any update.
    int aim = AngleToPlayer(BOSS_X, BOSS_Y);
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 30, {}},
        {1, 320, Fan(aim, 6, 4, 672, 1600) + Fan(960, 4, 256, 832, 1548, SPLIT)},
        {1, 324, Fan(aim, 6, 4, 800, 1600)},
        {1, 321, Fan(963, 4, 256, 832, 1548, SPLIT)},
        {1, 308, {}},  // a % 16 = 4: past level 1's split beat, before the aimed window
        {8, 309, Fan(-927, 8, 128, 1056, 1548, SPLIT)},  // a / 16 odd; 2 (L / 7) + 4 = 6
        {11, 764, Fan(aim, 6, 4, 352 + 32 * 60 + 640, 1600)},
        {14, 336,
         Fan(aim, 6, 4, 448 + 512 + 640, 1600) + Fan(-1008, 16, 64, 1248, 1548, SPLIT) +
             Fan(7 * 336, 16, 64, 1088, 1616)},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(54, BOSS_X, BOSS_Y, c.age);
        UpdateEnemyKind54(boss);
        // Leaves out the twin streams, which kind 54 fires every frame.
        EXPECT_EQ(Bullets(TWIN_SPRITE, false), c.expected) << c.level << " at " << c.age;
    }
}
