// The common enemy step: drop-in and landing sound, the boss gauge, death with its rewards, item
// rings, death reactions and the order of their random draws, the tally's clear-out, next forms,
// and for the living the hit flash, edge fade and removal and the sinking at the lower edges;
// and the aimed shot that turns into the proximity bonus.
#include "enemies/enemy_common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/screen.h"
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

// The player at its start point; FAR is well outside the proximity ring, NEAR well inside.
constexpr int FAR_X = 384, FAR_Y = 480;
constexpr int NEAR_X = PLAYER_START_X + 30, NEAR_Y = PLAYER_START_Y - 30;

int CountKindBits(int bits) {
    int n = 0;
    for (int s = 0; s < OBJECT_SLOTS; s++) n += (ObjectAttr(s, ATTR_KIND) & bits) == bits;
    return n;
}

int CountEffects(int kind) {
    int n = 0;
    for (int s = 0; s < EFFECT_SLOTS; s++) n += EffectAttr(s, FX_KIND) == kind;
    return n;
}

// A field point beyond exactly one edge by exactly the overshoot asked for.
void PointBeyond(int edge, int overshoot, int& x, int& y) {
    for (y = 0; y < 959; y++)
        for (x = -400; x < 1040; x++)
            if (FieldBorderFlags(x, y) == edge && FieldOvershoot(x, y) == overshoot) return;
    FAIL() << "no point beyond edge " << edge << " by " << overshoot;
}

// A game on difficulty 1, playing, the ship at its start point, nothing else on the field.
class EnemyCommonTest : public EnemyTest {
protected:
    // Here a game is chosen by its difficulty, at that difficulty's own phase level.
    void StartGame(int difficulty) override { NewGame(difficulty); }
    int Kill(int kind, int x, int y) {
        int slot = Spawn(kind, x, y);
        A(slot, ENEMY_ATTR_LIFE) = 0;
        UpdateEnemyCommon(slot);
        return slot;
    }
};

}  // namespace

TEST_F(EnemyCommonTest, DropInFallsFasterEachFrameAndLandsWithASoundByTheKindsRow) {
    struct Case {
        int kind;
        int sound;  // heavy landing only for a sturdy, solid kind
    } cases[] = {{2, SE_EXPLOSION_SMALL},
                 {0, SE_MENU_MOVE},
                 {1, SE_EXPLOSION_SMALL},
                 {22, SE_MENU_MOVE}};  // 22: sturdy but with no radius
    for (const Case& c : cases) {
        StartGame(1);
        int slot = Spawn(c.kind, FAR_X, FAR_Y);
        const int landed = EnemyKindTable[c.kind].LandedHeight;
        std::vector<int> heights;
        while (A(slot, ENEMY_ATTR_LANDED) == 0 && heights.size() < 100) {
            UpdateEnemyCommon(slot);
            heights.push_back(A(slot, ENEMY_ATTR_HEIGHT));
        }
        // 120 - n(n - 1)/2 after n frames, until the fall would pass the landed height.
        const int n = static_cast<int>(heights.size());
        for (int i = 1; i < n; i++)
            EXPECT_EQ(heights[i - 1], 120 - i * (i - 1) / 2) << "kind " << c.kind;
        EXPECT_LT(120 - n * (n - 1) / 2, landed) << "kind " << c.kind;
        EXPECT_EQ(heights.back(), landed) << "kind " << c.kind;
        EXPECT_EQ(A(slot, ENEMY_ATTR_LANDED), 1);
        EXPECT_EQ(TakeLog().sounds, std::vector<int>{c.sound}) << "kind " << c.kind;
        UpdateEnemyCommon(slot);
        EXPECT_EQ(A(slot, ENEMY_ATTR_HEIGHT), landed) << "kind " << c.kind << " stays down";
        EXPECT_TRUE(TakeLog().sounds.empty());
    }
}

TEST_F(EnemyCommonTest, BossGaugeStepsOnePointAFrameAndTheDeathFrameClearsIt) {
    int slot = Spawn(16, FAR_X, FAR_Y);  // gauge label 11
    A(slot, ENEMY_ATTR_LIFE) = 3;        // 3 x 100 / 1200 = 0 percent
    GameStateAttr(GS_BOSS_GAUGE) = 5;
    std::vector<int> gauge;
    for (int f = 0; f < 7; f++) {
        UpdateEnemyCommon(slot);
        gauge.push_back(GameStateAttr(GS_BOSS_GAUGE));
    }
    EXPECT_EQ(gauge, (std::vector<int>{4, 3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(GameStateAttr(GS_BOSS_LABEL), 11);
    A(slot, ENEMY_ATTR_LIFE) = 1200;
    UpdateEnemyCommon(slot);
    UpdateEnemyCommon(slot);
    EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE), 2);

    A(slot, ENEMY_ATTR_LIFE) = -500;  // overkill: the gauge only steps once before the removal
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    UpdateEnemyCommon(slot);
    EXPECT_EQ(A(slot, ATTR_KIND), KIND_FREE);
    EXPECT_EQ(GameStateAttr(GS_BOSS_LABEL), 0);
    EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE), 0);
    EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), 0);
}

TEST_F(EnemyCommonTest, ItemRingsGrowByFourItemsAndTwelveUnitsEachAndComeOnlyWithAReward) {
    struct Case {
        int kind;
        std::vector<int> rings;  // items per ring, from radius 48 outwards
    } cases[] = {
        {12, {8, 4}},
        {19, {8, 8}},
        {16, {8, 12, 4}},
        {10, {8, 12, 16, 20, 8}},
        {59, {8, 12, 16, 20, 24, 28, 32, 36, 40, 40}},
        {9, {5}},
    };
    for (const Case& c : cases) {
        StartGame(0);  // level 1: no reaction spoils the count
        GameStateAttr(GS_NEXT_SUSHI_KIND) = 3;
        const int items = EnemyKindTable[c.kind].ItemCount;
        Kill(c.kind, FAR_X, FAR_Y);
        std::vector<int> rings;
        int made = 0;
        for (int s = 0; s < OBJECT_SLOTS; s++) {
            if (!(A(s, ATTR_KIND) & KIND_BIT_ITEM)) continue;
            made++;
            EXPECT_EQ(A(s, ATTR_KIND), KIND_ITEM + 3) << "kind " << c.kind;
            double d = std::hypot(A(s, ATTR_X) - FAR_X, A(s, ATTR_Y) - FAR_Y);
            int ring = static_cast<int>(std::lround((d - 48) / 12));
            EXPECT_NEAR(d, 48 + 12 * ring, 1.5) << "kind " << c.kind << " item off its ring";
            if (ring >= static_cast<int>(rings.size())) rings.resize(ring + 1);
            rings[ring]++;
        }
        EXPECT_EQ(made, items) << "kind " << c.kind;
        EXPECT_EQ(rings, c.rings) << "kind " << c.kind;
        const int sparks = CountEffects(EFFECT_KIND_SPARK);

        // The same death unrewarded: the same sparks, no item.
        StartGame(0);
        int slot = Spawn(c.kind, FAR_X, FAR_Y);
        A(slot, ENEMY_ATTR_LIFE) = 0;
        A(slot, ENEMY_ATTR_UNREWARDED) = 1;
        UpdateEnemyCommon(slot);
        EXPECT_EQ(CountKindBits(KIND_BIT_ITEM), 0) << "kind " << c.kind;
        EXPECT_EQ(CountEffects(EFFECT_KIND_SPARK), sparks) << "kind " << c.kind;
        EXPECT_EQ(GameStateAttr(GS_SCORE), 0) << "kind " << c.kind;
        EXPECT_EQ(GameStateAttr(GS_AREA_KILLS), 0) << "kind " << c.kind;
    }
    // One item lies on the wreck's own point.
    StartGame(0);
    Kill(0, FAR_X, FAR_Y);
    int item = -1;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) & KIND_BIT_ITEM) item = s;
    ASSERT_GT(item, 0);
    EXPECT_EQ(A(item, ATTR_X), FAR_X);
    EXPECT_EQ(A(item, ATTR_Y), FAR_Y);
}

// Replays depend on this order: debris, the bullet cancel, the reaction, the item sparks.
TEST_F(EnemyCommonTest, ADeathDrawsDebrisThenCancelThenReactionThenItemSparks) {
    // Kind 16 cancels bullets, levels up and sprays 64 bullets above level 20: at level 20 its
    // own level step lets it react. Three enemy bullets are on the field.
    auto scene = [&]() {
        StartGame(1);
        GameStateAttr(GS_PHASE_LEVEL) = 20;
        for (int i = 0; i < 3; i++) SpawnEnemyBullet(300 + 20 * i, 500, 0, 256, 1536, 0, 0);
        int slot = Spawn(16, FAR_X, FAR_Y);
        SeedRandom(99);
        KitTestTakeCalls();
        return slot;
    };
    int slot = scene();
    A(slot, ENEMY_ATTR_LIFE) = 0;
    UpdateEnemyCommon(slot);
    Log actual = TakeLog();
    EXPECT_EQ(GameStateAttr(GS_SCORE), 4000);
    EXPECT_EQ(GameStateAttr(GS_PHASE_LEVEL), 21);
    EXPECT_EQ(GameStateAttr(GS_AREA_KILLS), 1);
    EXPECT_EQ(A(slot, ATTR_KIND), KIND_FREE);
    EXPECT_EQ(actual.sounds.front(), SE_EXPLOSION_LARGE);

    scene();
    SpawnDebrisBurst(FAR_X, FAR_Y, 16, 16, 800, 1692);
    CancelEnemyBullets(false);
    ChangePhaseLevel(1);
    SpawnBulletSpray(FAR_X, FAR_Y, AngleToPlayer(FAR_X, FAR_Y), 640, 1680, 8, 0, 64, 64);
    const int rings[][2] = {{8, 48}, {12, 60}, {4, 72}};
    for (const auto& ring : rings)
        for (int i = 0; i < ring[0]; i++) {
            int dx, dy;
            PolarToXY(i * 1024 / ring[0], ring[1], ring[1], dx, dy);
            SpawnSparkBurst(FAR_X + dx, FAR_Y + dy, 16, 4, 800, 43);
        }
    EXPECT_EQ(actual.draws, TakeLog().draws);
}

TEST_F(EnemyCommonTest, DeathReactionsByTheirSizeAndTheDistanceToThePlayer) {
    struct Case {
        const char* what;
        int kind;
        bool near;
        bool bonus;
        int bullets;
    } cases[] = {
        {"few, outside: three fans", 0, false, false, 6},
        {"few, inside: bonus", 0, true, true, 0},
        {"spray below 32, outside", 53, false, false, 24},
        {"spray below 32, inside: bonus", 53, true, true, 0},
        {"spray of 64 even inside", 2, true, false, 64},
        {"ring of 128 even inside", 6, true, false, 128},
    };
    for (const Case& c : cases) {
        StartGame(2);  // level 21: every kind reacts
        int x = c.near ? NEAR_X : FAR_X;
        int y = c.near ? NEAR_Y : FAR_Y;
        Kill(c.kind, x, y);
        int expectedScore = EnemyKindTable[c.kind].ScoreValue + (c.bonus ? 210 : 0);
        EXPECT_EQ(GameStateAttr(GS_SCORE), expectedScore) << c.what;
        EXPECT_EQ(CountKindBits(KIND_ENEMY_BULLET), c.bullets) << c.what;
        Log log = TakeLog();
        bool bonusSound =
            std::find(log.sounds.begin(), log.sounds.end(), SE_BONUS) != log.sounds.end();
        EXPECT_EQ(bonusSound, c.bonus) << c.what;
        int fading = CountEffects(EFFECT_KIND_FADING);
        EXPECT_EQ(fading, c.bonus ? 1 : 0) << c.what;
    }
    // A reaction level at or above the phase level: no reaction at all.
    StartGame(1);  // level 11; kind 9 reacts only above 10
    GameStateAttr(GS_PHASE_LEVEL) = 10;
    Kill(9, FAR_X, FAR_Y);
    EXPECT_EQ(CountKindBits(KIND_ENEMY_BULLET), 0);
    EXPECT_FALSE(gMuzzleFlashPending);
}

TEST_F(EnemyCommonTest, AnAreaEndingDeathClearsTheFieldUnrewardedFromThatPointOn) {
    // In list order: an enemy before the wreck, the wreck dying now, an enemy after it.
    int before = Spawn(0, FAR_X - 100, FAR_Y);
    int wreck = Spawn(10, FAR_X, FAR_Y);
    int after = Spawn(2, FAR_X + 100, FAR_Y);
    ASSERT_LT(before, wreck);
    ASSERT_LT(wreck, after);
    GameStateAttr(GS_TALLY_FRAME) = 77;
    A(wreck, ENEMY_ATTR_LIFE) = 0;
    for (int slot : {before, wreck, after}) UpdateEnemyCommon(slot);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_TALLY);
    EXPECT_EQ(GameStateAttr(GS_TALLY_FRAME), 0);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 5000);
    EXPECT_EQ(GameStateAttr(GS_AREA_KILLS), 1);
    EXPECT_EQ(A(before, ATTR_KIND), KIND_ENEMY + 0) << "updated before the wreck: dies next frame";
    EXPECT_EQ(A(after, ATTR_KIND), KIND_FREE) << "updated after the wreck: dies this frame";
    EXPECT_EQ(CountKindBits(KIND_BIT_ITEM), 64);

    UpdateEnemyCommon(before);
    EXPECT_EQ(A(before, ATTR_KIND), KIND_FREE);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 5000);
    EXPECT_EQ(CountKindBits(KIND_BIT_ITEM), 64);

    // During the tally a chain still hands over, one unpaid form per frame, and an area-ending
    // form starts the tally's count again.
    GameStateAttr(GS_TALLY_FRAME) = 100;
    int form = Spawn(13, FAR_X, FAR_Y);  // next form 14 ends the area
    UpdateEnemyCommon(form);
    EXPECT_EQ(A(form, ATTR_KIND), KIND_FREE);
    int next = -1;
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY + 14) next = s;
    ASSERT_GT(next, 0) << "the next form was spawned";
    EXPECT_EQ(A(next, ATTR_X), FAR_X);
    EXPECT_EQ(A(next, ATTR_Y), FAR_Y);
    RebuildObjectLists();
    EXPECT_EQ(GameStateAttr(GS_TALLY_FRAME), 100);
    UpdateEnemyCommon(next);
    EXPECT_EQ(A(next, ATTR_KIND), KIND_FREE);
    EXPECT_EQ(GameStateAttr(GS_TALLY_FRAME), 0);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 5000);
}

TEST_F(EnemyCommonTest, ALivingEnemyIsComposedWithItsFadeFlashSinkAndTilt) {
    struct Case {
        const char* what;
        int edge;  // 0: inside the field
        int overshoot;
        bool landed;
        bool noEdgeFade;
        int hitFlash, age;
        // expected
        bool removed;
        int flags, blend, shadow, height, tilt;
    } cases[] = {
        {"inside", 0, 0, true, false, 0, 0, false, 0, 255, 2092, 32, 0},
        {"flash, red frame", 0, 0, true, false, 3, 5, false, SPRITE_FLAG_RED, 255, 2092, 32, 0},
        {"flash, plain frame", 0, 0, true, false, 3, 6, false, 0, 255, 2092, 32, 0},
        {"fading at 10", FIELD_BORDER_LOWER_LEFT, 10, true, false, 0, 0, false, SPRITE_FLAG_ALPHA,
         215, 0, 32 - 12, -25},
        {"fading at 63", FIELD_BORDER_LOWER_RIGHT, 63, true, false, 0, 0, false, SPRITE_FLAG_ALPHA,
         3, 0, 32 - 496, 992},
        {"upper edge: no sink", FIELD_BORDER_UPPER_LEFT, 10, true, false, 0, 0, false,
         SPRITE_FLAG_ALPHA, 215, 0, 32, 0},
        {"gone at 64", FIELD_BORDER_LOWER_RIGHT, 64, true, false, 0, 0, true, 0, 0, 0, 0, 0},
        {"dropping: no sink", FIELD_BORDER_LOWER_LEFT, 10, false, false, 0, 0, false,
         SPRITE_FLAG_ALPHA, 215, 0, 120, 0},
        {"never fades, sinks on", FIELD_BORDER_LOWER_LEFT, 100, true, true, 0, 0, false, 0, 255,
         2092, 32 - 1250, -2500},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int x = FAR_X, y = FAR_Y;
        if (c.edge) PointBeyond(c.edge, c.overshoot, x, y);
        int slot = Spawn(2, x, y);  // one sprite with shadow 2092; lands at 32
        A(slot, ENEMY_ATTR_HEIGHT) = c.landed ? 32 : 120;
        A(slot, ENEMY_ATTR_DROP_SPEED) = 0;
        A(slot, ENEMY_ATTR_LANDED) = c.landed ? 1 : 0;
        A(slot, ENEMY_ATTR_HIT_FLASH) = c.hitFlash;
        A(slot, ATTR_AGE) = c.age;
        if (c.noEdgeFade) A(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_NO_EDGE_FADE;
        UpdateEnemyCommon(slot);
        if (c.removed) {
            EXPECT_EQ(A(slot, ATTR_KIND), KIND_FREE) << c.what;
            EXPECT_EQ(gSpriteList.entryCount, 0) << c.what;
            EXPECT_EQ(GameStateAttr(GS_SCORE), 0) << c.what;
            EXPECT_EQ(CountKindBits(KIND_BIT_ITEM), 0) << c.what;
            EXPECT_EQ(CountEffects(EFFECT_KIND_DEBRIS), 0) << c.what;
            continue;
        }
        ASSERT_EQ(gSpriteList.entryCount, 1) << c.what;
        EXPECT_EQ(gSpriteList.fields[SPRITE_ENTRY_FLAGS][0], c.flags) << c.what;
        EXPECT_EQ(gSpriteList.fields[SPRITE_ENTRY_BLEND_VALUE][0], c.blend) << c.what;
        EXPECT_EQ(gSpriteList.fields[SPRITE_ENTRY_SHADOW_SPRITE][0], c.shadow) << c.what;
        EXPECT_EQ(gSpriteList.fields[SPRITE_ENTRY_HEIGHT][0], c.height) << c.what;
        EXPECT_EQ(gSpriteList.fields[SPRITE_ENTRY_ANGLE][0], c.tilt) << c.what;
        EXPECT_EQ(A(slot, ENEMY_ATTR_HIT_FLASH), c.hitFlash > 0 ? c.hitFlash - 1 : 0) << c.what;
    }
}

TEST_F(EnemyCommonTest, AimedShotOrBonusByDistanceAndCount) {
    struct Case {
        const char* what;
        bool near;
        int count;
        bool fired;
        int bullets;
    } cases[] = {
        {"one flashed shot", false, 0, true, 1},
        {"a stream of three", false, 3, true, 3},
        {"inside the ring: the bonus", true, 3, false, 0},
    };
    for (const Case& c : cases) {
        StartGame(1);
        int slot = Spawn(0, c.near ? NEAR_X : FAR_X, c.near ? NEAR_Y : FAR_Y);
        A(slot, ENEMY_ATTR_WORK16) = 2;
        EXPECT_EQ(FireAimedShotOrBonus(slot, 512, 3, 0, c.count), c.fired) << c.what;
        EXPECT_EQ(CountKindBits(KIND_ENEMY_BULLET), c.bullets) << c.what;
        for (int s = 0; s < OBJECT_SLOTS; s++) {
            if (A(s, ATTR_KIND) != KIND_ENEMY_BULLET) continue;
            EXPECT_EQ(A(s, ATTR_SPRITE), SPRITE_BULLET_GRID + 16 * 3 + 4 * 2) << c.what;
        }
        Log log = TakeLog();
        EXPECT_EQ(log.sounds, std::vector<int>{c.fired ? SE_ENEMY_SHOT : SE_BONUS}) << c.what;
        EXPECT_EQ(GameStateAttr(GS_SCORE), c.fired ? 0 : 110) << c.what;
    }
}
