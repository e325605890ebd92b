// The game-state object: set-up of a game, an area and a stretch, the attribute numbering the
// stage scripts rely on, and the shared operations with their random draws.
#include "world/game_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "data/item_kind_table.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

constexpr int KIND_TAKEN = KIND_BREAK_RING + 1;  // any kind word that no update acts on

// Returns AllocObject's negative result untouched when the table is full, and in that case writes
// no attributes; otherwise the new slot gets the kind and a position, defaulting to 320, 560.
int Place(int kind, int x = 320, int y = 560) {
    int s = AllocObject();
    if (s < 0) return s;
    ObjectAttr(s, ATTR_KIND) = kind;
    ObjectAttr(s, ATTR_X) = x;
    ObjectAttr(s, ATTR_Y) = y;
    return s;
}

// The bounds and results of the GetRandom calls made while f runs.
template <typename F>
std::vector<std::vector<long long>> DrawsDuring(F f) {
    // Takes and drops whatever calls were already logged, so the list read afterwards holds only
    // calls made while f runs.
    KitTestTakeCalls();
    KitTestLogCalls(true);
    f();
    KitTestLogCalls(false);
    // Every other kind of kit call is filtered out; each kept entry is the argument list logged
    // for one GetRandom call.
    std::vector<std::vector<long long>> draws;
    for (const KitCall& call : KitTestTakeCalls())
        if (call.name == "GetRandom") draws.push_back(call.args);
    return draws;
}

// Marks every effect slot as debris, so no effect slot is free for sparks or popups during the
// test that uses it.
void FillEffectPool() {
    for (int s = 0; s < EFFECT_SLOTS; s++) EffectAttr(s, FX_KIND) = EFFECT_KIND_DEBRIS;
}

}  // namespace

// Each constant must match the number the stage scripts use. The last-variable case puts the
// script variables at 20 to 35, sixteen in all.
TEST(GameState, AttributeNumbersAreTheScriptFormat) {
    struct Case {
        int constant, number;
    } cases[] = {
        {GS_KIND, 0},
        {GS_BOSS_FORMS_LEFT, 10},
        {GS_START_STOCKS, 11},
        {GS_BACKDROP_OFFSET, 12},
        {GS_CHECKPOINT_BACKDROP_OFFSET, 13},
        {GS_SUSHI_COUNT, 14},
        {GS_FRAME, 15},
        {GS_SCROLL_POS, 16},
        {GS_SCROLL_SPEED, 17},
        {GS_SCRIPT_POS, 18},
        {GS_SCRIPT_WAIT, 19},
        {GS_SCRIPT_VAR, 20},
        {GS_SCRIPT_VAR + GS_SCRIPT_VARS - 1, 35},
        {GS_NEXT_SUSHI_KIND, 36},
        {GS_PHASE_LEVEL, 38},
        {GS_AREA, 39},
        {GS_BOSS_LABEL, 41},
        {GS_BOSS_GAUGE, 42},
        {GS_AREA_SUSHI_COUNT, 43},
        {GS_AREA_KILLS, 44},
        {GS_TIME_LEFT, 46},
        {GS_PLAY_STATE, 47},
        {GS_TALLY_FRAME, 48},
        {GS_MODE_FLAGS, 49},
        {GS_SCORE, 50},
        {GS_STOCKS, 51},
        {GS_CHECKPOINT_SCRIPT_POS, 52},
        {GS_CHECKPOINT_TEXT_TIMER, 53},
        {GS_MULTIPLIER, 54},
        {GS_CHECKPOINT_SCROLL_SPEED, 55},
        {GS_DIFFICULTY, 56},
        {GS_LEVEL_FLASH_TIMER, 57},
        {GS_NEXT_EXTEND_SCORE, 58},
        {GS_BOSS_GAUGE_LAYERS, 59},
        {GS_BOSS_WAIT_COUNT, 60},
    };
    // Places the game-state object, so gGameStateSlot names a real slot before any attribute is
    // touched.
    InitGameState(0);
    for (const Case& c : cases) {
        // Writing 1000 plus the number makes every attribute distinct, so two swapped constants
        // would show; attribute 35, for one, holds 1035. It is then read back through the
        // constant, the raw object slot and the numbered getter, and all three must agree.
        SetGameStateAttr(c.number, 1000 + c.number);
        EXPECT_EQ(GameStateAttr(c.constant), 1000 + c.number) << "attribute " << c.number;
        EXPECT_EQ(ObjectAttr(gGameStateSlot, c.number), 1000 + c.number);
        EXPECT_EQ(GetGameStateAttr(c.number), 1000 + c.number);
    }
    // Outside the slot's 64 attributes nothing is read or written.
    int before = ObjectAttr(gGameStateSlot + 1, 0);
    // Index OBJECT_ATTRS is one past the last attribute. The neighbouring slot's first attribute
    // is checked to show these writes landed nowhere.
    SetGameStateAttr(OBJECT_ATTRS, 5);
    SetGameStateAttr(-1, 5);
    EXPECT_EQ(GetGameStateAttr(OBJECT_ATTRS), 0);
    EXPECT_EQ(GetGameStateAttr(-1), 0);
    EXPECT_EQ(ObjectAttr(gGameStateSlot + 1, 0), before);
}

TEST(GameState, InitGameStateStartsAFreshGameInSlotTwo) {
    // The stock setting of 3 must reach both the current and the starting stock count.
    SetSetting(SETTING_PLAYER_STOCKS, 3);
    struct Case {
        int difficulty, phaseLevel;
    } cases[] = {{0, 1}, {1, 11}, {2, 21}};
    for (const Case& c : cases) {
        // Busy slots, a garbage-filled slot 2 and a moved allocation cursor show that the
        // game-state object still lands in slot 2 and every other slot is emptied.
        for (int s = 1; s < 40; s++) ObjectAttr(s, ATTR_KIND) = KIND_TAKEN;
        for (int n = 0; n < OBJECT_ATTRS; n++) ObjectAttr(2, n) = -7;
        gAllocCursor = 30;
        InitGameState(c.difficulty);
        ASSERT_EQ(gGameStateSlot, 2);
        // Only the seven attributes in the switch may be non-zero, so any leftover -7 fails here.
        for (int n = 0; n < OBJECT_ATTRS; n++) {
            int expected = 0;
            switch (n) {
                case GS_KIND:
                    expected = KIND_GAME_STATE;
                    break;
                case GS_DIFFICULTY:
                    expected = c.difficulty;
                    break;
                case GS_PHASE_LEVEL:
                    expected = c.phaseLevel;
                    break;
                case GS_STOCKS:
                    expected = 3;
                    break;
                case GS_START_STOCKS:
                    expected = 3;
                    break;
                case GS_NEXT_EXTEND_SCORE:
                    expected = 1000000;
                    break;
                case GS_MULTIPLIER:
                    expected = 1;
                    break;
            }
            EXPECT_EQ(GameStateAttr(n), expected) << "difficulty " << c.difficulty << " attr " << n;
        }
        for (int s = 0; s < OBJECT_SLOTS; s++) {
            if (s == 2) continue;
            ASSERT_EQ(ObjectAttr(s, ATTR_KIND), 0) << "slot " << s;
        }
    }
}

// A playback that begins at an area must see the same first bullets as the game that recorded
// it, whatever the game before left pending.
TEST(GameState, StartAreaDropsAMuzzleFlashLeftPending) {
    // Leaves a flash pending from earlier play, as a game before a playback would.
    InitGameState(1);
    gMuzzleFlashPending = true;
    StartArea(2);
    EXPECT_FALSE(gMuzzleFlashPending);
}

TEST(GameState, StartAreaFindsTheScriptAndSetsOnlyTheAreaValues) {
    struct Case {
        int area, scriptStart;
    } cases[] = {
        {0, 0},    {1, 1237}, {2, 2756}, {3, 4564},
        {4, 5685}, {9, 6117}};  // beyond the scripts: the last one rather than past the table
    // Area 9 lies past the scripts, so it gets the last start, 6117, the same as area 5.
    for (const Case& c : cases) {
        InitGameState(1);
        // Filling attributes 1 to 63 with 500 plus the number exposes any attribute StartArea
        // writes but should not. Mode and difficulty are then put back to real values, because
        // StartArea reads them.
        for (int n = 1; n < OBJECT_ATTRS; n++) SetGameStateAttr(n, 500 + n);
        GameStateAttr(GS_MODE_FLAGS) = MODE_PLAY;
        GameStateAttr(GS_DIFFICULTY) = 1;
        // An enemy, a player in slot 1 and a score popup give StartArea something to clear.
        int other = Place(KIND_ENEMY + 3);
        ObjectAttr(1, ATTR_KIND) = KIND_PLAYER;
        SpawnScorePopup(0, 0, 1, 1);
        // The furthest-area setting is indexed by difficulty, so +1 matches GS_DIFFICULTY 1 here
        // and +0 matches difficulty 0 further down.
        SetSetting(SETTING_CONTINUE_AREA, 0);
        SetSetting(SETTING_FURTHEST_AREA + 1, 2);

        StartArea(c.area);
        for (int n = 1; n < OBJECT_ATTRS; n++) {
            int expected = 500 + n;
            switch (n) {
                case GS_AREA:
                    expected = c.area;
                    break;
                case GS_CHECKPOINT_SCRIPT_POS:
                    expected = c.scriptStart;
                    break;
                case GS_SCROLL_SPEED:
                    // StartArea sets both the current and the checkpoint scroll speed to -6.
                    expected = -6;
                    break;
                case GS_CHECKPOINT_SCROLL_SPEED:
                    expected = -6;
                    break;
                case GS_CHECKPOINT_BACKDROP_OFFSET:
                    expected = 0;
                    break;
                case GS_AREA_SUSHI_COUNT:
                    expected = 0;
                    break;
                case GS_AREA_KILLS:
                    expected = 0;
                    break;
                case GS_MODE_FLAGS:
                    expected = MODE_PLAY;
                    break;
                case GS_DIFFICULTY:
                    expected = 1;
                    break;
            }
            EXPECT_EQ(GameStateAttr(n), expected) << "area " << c.area << " attr " << n;
        }
        EXPECT_EQ(ObjectAttr(other, ATTR_KIND), 0);
        EXPECT_EQ(ObjectAttr(1, ATTR_KIND), 0);
        EXPECT_EQ(EffectAttr(FIRST_EFFECT_SLOT, FX_KIND), EFFECT_KIND_FREE);
        EXPECT_EQ(GetSetting(SETTING_CONTINUE_AREA), c.area);
        // The furthest area only rises: areas 0 and 1 leave it at 2, area 3 raises it to 3 and
        // area 9 to 9.
        EXPECT_EQ(GetSetting(SETTING_FURTHEST_AREA + 1), c.area > 2 ? c.area : 2)
            << "area " << c.area;
    }

    // A replay never moves the player's progress.
    InitGameState(0);
    // With the playback flag set, the script start is still found (5685 for area 4), but neither
    // setting changes.
    GameStateAttr(GS_MODE_FLAGS) = MODE_PLAY | MODE_PLAYBACK;
    SetSetting(SETTING_CONTINUE_AREA, 1);
    SetSetting(SETTING_FURTHEST_AREA + 0, 1);
    StartArea(4);
    EXPECT_EQ(GameStateAttr(GS_CHECKPOINT_SCRIPT_POS), 5685);
    EXPECT_EQ(GetSetting(SETTING_CONTINUE_AREA), 1);
    EXPECT_EQ(GetSetting(SETTING_FURTHEST_AREA + 0), 1);
}

TEST(GameState, RestartFromCheckpointResetsTheStretchAndKeepsTheRest) {
    // The same restart runs in normal play and in practice; the only difference is the score.
    for (int mode : {MODE_PLAY, MODE_PLAY | MODE_PRACTICE}) {
        InitGameState(1);
        for (int n = 1; n < OBJECT_ATTRS; n++) SetGameStateAttr(n, 500 + n);
        GameStateAttr(GS_MODE_FLAGS) = mode;
        int bullet = Place(KIND_ENEMY_BULLET);
        SpawnScorePopup(0, 0, 1, 1);

        // RestartFromCheckpoint returns 0 here in both modes.
        EXPECT_EQ(RestartFromCheckpoint(), 0);
        for (int n = 1; n < OBJECT_ATTRS; n++) {
            int expected = 500 + n;
            switch (n) {
                case GS_FRAME:
                    expected = 0;
                    break;
                case GS_SCRIPT_POS:
                    // The script position comes from the checkpoint copy, so it reads 500 + 52 =
                    // 552.
                    expected = 500 + GS_CHECKPOINT_SCRIPT_POS;
                    break;
                case GS_SCROLL_SPEED:
                    expected = 500 + GS_CHECKPOINT_SCROLL_SPEED;
                    break;
                case GS_BACKDROP_OFFSET:
                    expected = 500 + GS_CHECKPOINT_BACKDROP_OFFSET;
                    break;
                case GS_SCRIPT_WAIT:
                    expected = 0;
                    break;
                case GS_PLAY_STATE:
                    expected = PLAY_STATE_PLAYING;
                    break;
                case GS_TALLY_FRAME:
                    expected = 0;
                    break;
                case GS_TIME_LEFT:
                    expected = 0;
                    break;
                case GS_AREA_SUSHI_COUNT:
                    expected = 0;
                    break;
                case GS_NEXT_SUSHI_KIND:
                    expected = 0;
                    break;
                case GS_BOSS_LABEL:
                    expected = 0;
                    break;
                case GS_MODE_FLAGS:
                    expected = mode;
                    break;
                case GS_SCORE:
                    // Practice clears the score on restart, while normal play keeps the 550
                    // written above.
                    expected = (mode & MODE_PRACTICE) ? 0 : 500 + GS_SCORE;
                    break;
            }
            EXPECT_EQ(GameStateAttr(n), expected) << "mode " << mode << " attr " << n;
        }
        EXPECT_EQ(ObjectAttr(bullet, ATTR_KIND), 0);
        EXPECT_EQ(EffectAttr(FIRST_EFFECT_SLOT, FX_KIND), EFFECT_KIND_FREE);
        // After the restart the player exists again in its fixed slot, and gPlayerSlot points at
        // it.
        EXPECT_EQ(ObjectAttr(PLAYER_SLOT, ATTR_KIND), KIND_PLAYER);
        EXPECT_EQ(gPlayerSlot, PLAYER_SLOT);
    }
}

// The cases trace the limits. At difficulty 0, 8 + 5 = 13 is held to 10. At difficulty 1, 2 - 3 =
// -1 rises to 1 and 20 + 5 = 25 falls to 21. At difficulty 2 the level stays 21 whatever the
// delta, even from 5. The flash timer is set to 30 even for a delta of 0.
TEST(GameState, ChangePhaseLevelClampsByDifficultyAndAlwaysFlashes) {
    struct Case {
        int difficulty, level, delta, expected;
    } cases[] = {
        {0, 8, 5, 10},  {0, 10, 0, 10},  {0, 3, -1, 2},  {1, 2, -3, 1},  {1, 20, 5, 21},
        {1, 11, 1, 12}, {2, 21, -5, 21}, {2, 5, -3, 21}, {2, 21, 0, 21},
    };
    for (const Case& c : cases) {
        InitGameState(c.difficulty);
        GameStateAttr(GS_PHASE_LEVEL) = c.level;
        GameStateAttr(GS_LEVEL_FLASH_TIMER) = 0;
        ChangePhaseLevel(c.delta);
        EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), c.expected)
            << "difficulty " << c.difficulty << " level " << c.level << " delta " << c.delta;
        EXPECT_EQ(GameStateAttr(GS_LEVEL_FLASH_TIMER), 30);
    }
}

TEST(GameState, ProximityRadiusAndBonus) {
    struct Case {
        int shotIdle, level, radius;
    } cases[] = {{16, 1, 231}, {16, 21, 181}, {0, 1, 135}, {0, 21, 85}, {20, 1, 240}};
    InitGameState(1);
    // The restart creates the player, whose idle-shot counter the radius reads.
    RestartFromCheckpoint();
    for (const Case& c : cases) {
        ObjectAttr(gPlayerSlot, PLAYER_ATTR_SHOT_IDLE) = c.shotIdle;
        GameStateAttr(GS_PHASE_LEVEL) = c.level;
        EXPECT_EQ(ProximityRadius(), c.radius) << "ShotIdle " << c.shotIdle << " level " << c.level;
    }

    GameStateAttr(GS_PHASE_LEVEL) = 7;
    GameStateAttr(GS_SCORE) = 1000;
    // At phase level 7 the award adds 70 points with no random draw. The popup sits 16 to the left
    // of the given x at the given y, with 70 as its sprite value and a scale of 3.
    auto draws = DrawsDuring([] { AwardProximityScore(300, 500); });
    EXPECT_TRUE(draws.empty());
    EXPECT_EQ(GameStateAttr(GS_SCORE), 1070);
    int fx = gEffectCursor;
    EXPECT_EQ(EffectAttr(fx, FX_KIND), EFFECT_KIND_NUMBER);
    EXPECT_EQ(EffectAttr(fx, FX_X), 284);
    EXPECT_EQ(EffectAttr(fx, FX_Y), 500);
    EXPECT_EQ(EffectAttr(fx, FX_SPRITE), 70);
    EXPECT_EQ(EffectAttr(fx, FX_SCALE), 3);
}

TEST(GameState, CancelEnemyBulletsDrawsForEveryBulletAndStaggersItsItems) {
    // Two bullets with room for the sparks: scale, rotation, scale, rotation.
    InitGameState(1);
    int first = Place(KIND_ENEMY_BULLET, 100, 400);
    Place(KIND_ENEMY_BULLET, 110, 410);
    // A fixed seed makes the drawn values repeatable, so the exact bounds and results can be
    // compared.
    SeedRandom(4357);
    auto draws = DrawsDuring([] { CancelEnemyBullets(false); });
    // Each bullet draws once with bound 80 and once with bound 1024, bullet by bullet. The first
    // bullet's scale draw of 66 shows up as spark scale 226.
    std::vector<std::vector<long long>> expected = {{80, 66}, {1024, 1024}, {80, 41}, {1024, 134}};
    EXPECT_EQ(draws, expected);
    EXPECT_EQ(ObjectAttr(first, ATTR_KIND), 0);
    int spark = FIRST_EFFECT_SLOT;
    EXPECT_EQ(EffectAttr(spark, FX_KIND), EFFECT_KIND_SPARK);
    EXPECT_EQ(EffectAttr(spark, FX_X), 100);
    EXPECT_EQ(EffectAttr(spark, FX_HEIGHT), 16);
    EXPECT_EQ(EffectAttr(spark, FX_SPRITE), 43);
    EXPECT_EQ(EffectAttr(spark, FX_SCALE), 226);
    EXPECT_EQ(EffectAttr(spark, FX_ROTATION), 1024);
    EXPECT_EQ(EffectAttr(spark, FX_VEL_X), 0);

    // Twenty bullets, a full effect pool: one scale draw each and nothing else; items start
    // eight per frame; player shots and other kinds stay.
    InitGameState(1);
    int shot = Place(KIND_PLAYER_SHOT);
    int enemy = Place(KIND_ENEMY + 1);
    std::vector<int> bullets;
    for (int i = 0; i < 20; i++) bullets.push_back(Place(KIND_ENEMY_BULLET, 100 + i, 400));
    FillEffectPool();
    draws = DrawsDuring([] { CancelEnemyBullets(true); });
    // With no effect slot free, only the bound-80 draw stays, once per bullet, so the random
    // sequence still advances as many times as there are bullets.
    ASSERT_EQ(draws.size(), 20u);
    for (const auto& d : draws) EXPECT_EQ(d[0], 80);
    // Every bullet is gone or replaced, while the player shot and the enemy keep their kinds.
    for (int s : bullets) EXPECT_NE(ObjectAttr(s, ATTR_KIND), KIND_ENEMY_BULLET);
    EXPECT_EQ(ObjectAttr(shot, ATTR_KIND), KIND_PLAYER_SHOT);
    EXPECT_EQ(ObjectAttr(enemy, ATTR_KIND), KIND_ENEMY + 1);
    std::vector<int> ages;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) == KIND_ITEM + ITEM_KIND_BULLET)
            ages.push_back(ObjectAttr(s, ATTR_AGE));
    // Bullet i's item starts with age -(i / 8): indices 0 to 7 get 0, 8 to 15 get -1, and 16 to 19
    // get -2.
    std::vector<int> staggered = {0,  0,  0,  0,  0,  0,  0,  0,  -1, -1,
                                  -1, -1, -1, -1, -1, -1, -2, -2, -2, -2};
    EXPECT_EQ(ages, staggered);
}

TEST(GameState, CancelledBulletsCountTowardsTheStaggerEvenWithoutAnItem) {
    // A full table: the first bullet's item finds no slot; each later one takes the slot of
    // the bullet removed just before it, in slot order.
    InitGameState(1);
    for (int i = 0; i < 20; i++) Place(KIND_ENEMY_BULLET);
    // Placing until AllocObject fails fills every free slot, so the only room left is what the
    // cancelled bullets give back.
    while (Place(KIND_TAKEN) > 0) {
    }
    // Restarting the cursor at the first slot makes each item reuse the slot of the bullet just
    // removed, in slot order.
    gAllocCursor = FIRST_ALLOC_SLOT;
    CancelEnemyBullets(true);
    std::vector<int> ages;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) == KIND_ITEM + ITEM_KIND_BULLET)
            ages.push_back(ObjectAttr(s, ATTR_AGE));
    // Nineteen items, and the first bullet still used up a zero: bullets 1 to 7 get 0, 8 to 15 get
    // -1, and 16 to 19 get -2.
    std::vector<int> staggered = {0,  0,  0,  0,  0,  0,  0,  -1, -1, -1,
                                  -1, -1, -1, -1, -1, -2, -2, -2, -2};
    EXPECT_EQ(ages, staggered);
}

TEST(GameState, KillEnemiesWithoutRewardHitsEveryEnemyBitBelowInvulnerable) {
    InitGameState(1);
    int weak = Place(KIND_ENEMY + 0);
    int invulnerable = Place(KIND_ENEMY + 22);
    int bullet = Place(KIND_ENEMY_BULLET);
    int item = Place(KIND_ITEM + 2);
    // The weak enemy's unrewarded flag starts at 1, so the check below shows it moves to 2 rather
    // than only being set. The item is given a life value to show that only enemies are hit.
    ObjectAttr(weak, ENEMY_ATTR_LIFE) = 40;
    ObjectAttr(weak, ENEMY_ATTR_UNREWARDED) = 1;
    ObjectAttr(invulnerable, ENEMY_ATTR_LIFE) = LIFE_INVULNERABLE;
    ObjectAttr(item, ENEMY_ATTR_LIFE) = 3;
    KillEnemiesWithoutReward();
    EXPECT_EQ(ObjectAttr(weak, ENEMY_ATTR_LIFE), 0);
    EXPECT_EQ(ObjectAttr(weak, ENEMY_ATTR_UNREWARDED), 2);
    // An enemy whose life is LIFE_INVULNERABLE keeps its life, and its unrewarded attribute stays
    // 0.
    EXPECT_EQ(ObjectAttr(invulnerable, ENEMY_ATTR_LIFE), LIFE_INVULNERABLE);
    EXPECT_EQ(ObjectAttr(invulnerable, ENEMY_ATTR_UNREWARDED), 0);
    EXPECT_EQ(ObjectAttr(bullet, ENEMY_ATTR_UNREWARDED), 1);
    EXPECT_EQ(ObjectAttr(item, ENEMY_ATTR_LIFE), 3);
    // The game-state object is not treated as an enemy: its attribute at the same index stays 0.
    EXPECT_EQ(GameStateAttr(ENEMY_ATTR_UNREWARDED), 0);
}

TEST(GameState, DriftWithScrollFollowsTheFloor) {
    InitGameState(1);
    struct Case {
        int speed, frame, dx, dy;
    } cases[] = {{3, 3, -2, 2},  {3, 4, 0, 0},   {3, 5, 0, 0},     {3, 6, -2, 2}, {3, 9, -2, 2},
                 {-2, 1, -4, 4}, {-2, 2, -4, 4}, {-6, 7, -12, 12}, {0, 3, 0, 0}};
    for (const Case& c : cases) {
        GameStateAttr(GS_SCROLL_SPEED) = c.speed;
        GameStateAttr(GS_FRAME) = c.frame;
        int x = 100, y = 200;
        DriftWithScroll(x, y);
        EXPECT_EQ(x - 100, c.dx) << "speed " << c.speed << " frame " << c.frame;
        EXPECT_EQ(y - 200, c.dy) << "speed " << c.speed << " frame " << c.frame;
    }
}
