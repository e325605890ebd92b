// Player shots and player damage: spawning and its refusals, flight and trail, the hit test,
// damage and linked damage, what armoured enemies give back, the draw order of a hit, the
// knock-back window and the screen rotation of field headings.
#include "world/player_shots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "base/sound.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/items.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

// Fake sound handles: StartGame maps effect n to handle 7000 + n, so TakeLog subtracts this base
// to turn each played handle back into its effect number.
constexpr int SOUND_HANDLE_BASE = 7000;

// Returns a reference into the player's slot, so tests can both set and check a player attribute
// through it.
int32_t& P(int attr) { return ObjectAttr(PLAYER_SLOT, attr); }

struct Log {
    std::vector<int> sounds;
    std::vector<std::vector<long long>> draws;  // GetRandom (bound, result)
};

// Drains the kit's call log, so each call sees only the calls made since the previous take;
// StartGame takes the calls before it turns logging on, so a test's first TakeLog holds only its
// own calls.
Log TakeLog() {
    Log log;
    for (const KitCall& call : KitTestTakeCalls()) {
        if (call.name == "PlaySoundHandle")
            log.sounds.push_back(static_cast<int>(call.args[0] - SOUND_HANDLE_BASE));
        if (call.name == "GetRandom") log.draws.push_back(call.args);
    }
    return log;
}

// Keeps only the bound of each GetRandom call, so a test can check the order and kind of draws
// without depending on the results.
std::vector<long long> Bounds(const Log& log) {
    std::vector<long long> bounds;
    for (const auto& d : log.draws) bounds.push_back(d[0]);
    return bounds;
}

// Scans every slot from 0 upward and returns the lowest slot holding the kind, or -1 when none
// does; the armoured test treats any result above 0 as found.
int FirstSlotOfKind(int kind) {
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) == kind) return s;
    return -1;
}

// An inert enemy with only what the shots read.
int PlaceEnemy(int x, int y, int life, int radius, int flags = 0) {
    // The hit-test cases rely on enemies placed earlier also being listed earlier after
    // RebuildObjectLists.
    int s = AllocObject();
    ObjectAttr(s, ATTR_KIND) = KIND_ENEMY;
    ObjectAttr(s, ATTR_X) = x;
    ObjectAttr(s, ATTR_Y) = y;
    ObjectAttr(s, ENEMY_ATTR_LIFE) = life;
    ObjectAttr(s, ENEMY_ATTR_RADIUS) = radius;
    ObjectAttr(s, ENEMY_ATTR_FLAGS) = flags;
    return s;
}

// A shot standing still at (x, y), so that its step tests exactly that point.
int PlaceShot(int x, int y) { return SpawnPlayerShot(x, y, 0, 0, 43); }

// One frame of the shot: the lists are rebuilt as at a frame's start, then the shot steps.
void StepShot(int slot) {
    // The rebuild comes first because the hit test walks gEnemyList and a shot spawned this frame
    // is not yet listed (see BulletCountIsThisFramesList).
    RebuildObjectLists();
    UpdatePlayerShot(slot);
}

class PlayerShotTest : public ::testing::Test {
protected:
    // SetUp only calls StartGame, so table-driven tests can call StartGame again to begin each
    // case fresh.
    void SetUp() override { StartGame(); }
    // Logging is stopped and leftover calls are drained, so the next test does not find this one's
    // calls in the log.
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    // Logging stays off while the game is set up, so setup calls never reach a test's log; the
    // fixed seed makes every random draw, and so the spark values checked below, repeat from run
    // to run.
    void StartGame() {
        KitTestLogCalls(false);
        gSettings[SETTING_PLAYER_STOCKS] = 2;
        InitGameState(1);
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
        InitPlayer();
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = SOUND_HANDLE_BASE + n;
        SeedRandom(4357);
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
};

}  // namespace

TEST_F(PlayerShotTest, SpawnSetsTheShotAndFreezesItsPower) {
    struct Case {
        int burst, gauge, power;
    } cases[] = {{0, 0, 4}, {0, 399, 4}, {0, 400, 6}, {1, 0, 6}};
    for (const Case& c : cases) {
        StartGame();
        P(PLAYER_ATTR_BURST_COUNT) = c.burst;
        P(PLAYER_ATTR_BREAK_GAUGE) = c.gauge;
        int s = SpawnPlayerShot(208, 696, 895, 2400, 51);
        // Spawn returns the slot, 0 when the bullet list is full, and -1 when no slot is free, so
        // any success is above 0.
        ASSERT_GT(s, 0);
        std::vector<int> got;
        for (int a : {ATTR_KIND, ATTR_X, ATTR_Y, ATTR_VEL_X, ATTR_VEL_Y, SHOT_ATTR_FIXED_X,
                      SHOT_ATTR_FIXED_Y, SHOT_ATTR_POWER, ATTR_SPRITE, SHOT_ATTR_ANGLE,
                      SHOT_ATTR_SPEED, ATTR_AGE})
            got.push_back(ObjectAttr(s, a));
        // The fixed-point position is the pixel position times 256; heading 895 at speed 2400
        // gives the velocity (1686, -1707).
        std::vector<int> expected = {0x1400,    208,     696, 1686, -1707, 208 * 256,
                                     696 * 256, c.power, 51,  895,  2400,  0};
        EXPECT_EQ(got, expected) << "burst " << c.burst << " gauge " << c.gauge;
    }
}

// The power taken at spawn is what the enemy loses, whatever mode the ship is in by then.
TEST_F(PlayerShotTest, ShotSpawnedInBurstKeepsItsPowerAfterTheBreak) {
    int enemy = PlaceEnemy(320, 560, 100, 36);
    P(PLAYER_ATTR_BURST_COUNT) = 1;
    int strong = PlaceShot(320, 560);
    // The burst ends before the second spawn, so the two shots are spawned with powers 6 and 4.
    P(PLAYER_ATTR_BURST_COUNT) = 0;
    int plain = PlaceShot(320, 560);
    StepShot(strong);
    // The strong shot's power of 6 takes 100 down to 94; the plain shot then takes 4 more, leaving
    // 90.
    EXPECT_EQ(ObjectAttr(enemy, ENEMY_ATTR_LIFE), 94);
    // No rebuild here: the plain shot was spawned before StepShot's rebuild, so it is already
    // listed.
    UpdatePlayerShot(plain);
    EXPECT_EQ(ObjectAttr(enemy, ENEMY_ATTR_LIFE), 90);
}

TEST_F(PlayerShotTest, SpawnRefusesAFullListBeforeTakingASlotAndReportsAFullTable) {
    gBulletCount = MAX_BULLET_LIST;
    int cursor = gAllocCursor;
    // A full bullet list is refused before any slot is taken: the allocation cursor does not move
    // and no shot exists.
    EXPECT_EQ(SpawnPlayerShot(300, 500, 895, 2400, 43), 0);
    EXPECT_EQ(gAllocCursor, cursor);
    EXPECT_EQ(FirstSlotOfKind(KIND_PLAYER_SHOT), -1);
    gBulletCount = MAX_BULLET_LIST - 1;
    // With one list place left, every empty allocatable slot is given a nonzero kind, so the table
    // is full and spawn reports -1.
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
        if (ObjectAttr(s, ATTR_KIND) == 0) ObjectAttr(s, ATTR_KIND) = KIND_BREAK_RING + 1;
    EXPECT_EQ(SpawnPlayerShot(300, 500, 895, 2400, 43), -1);
    // The global count is set back so it does not carry over into later tests.
    gBulletCount = 0;
}

// The shot moves in 1/256 units and leaves one still spark a frame, 8 units up the screen.
TEST_F(PlayerShotTest, FlightMovesByTheFixedVelocityAndLeavesATrailSpark) {
    int s = SpawnPlayerShot(208, 696, 895, 2400, 43);
    StepShot(s);
    // 208 * 256 + 1686 = 54934, which truncates to 214 pixels; 696 * 256 - 1707 = 176469 truncates
    // to 689.
    EXPECT_EQ(ObjectAttr(s, ATTR_X), 214);
    EXPECT_EQ(ObjectAttr(s, ATTR_Y), 689);
    EXPECT_EQ(ObjectAttr(s, ATTR_AGE), 1);
    std::vector<int> spark;
    for (int a : {FX_KIND, FX_X, FX_Y, FX_HEIGHT, FX_SPEED, FX_SPRITE, FX_SCALE})
        spark.push_back(EffectAttr(FIRST_EFFECT_SLOT, a));
    // The spark sits at (214, 681), 8 above the shot, with scale 90 inside the field.
    EXPECT_EQ(spark, (std::vector<int>{EFFECT_KIND_SPARK, 214, 681, 8, 0, 43, 90}));
    EXPECT_EQ(Bounds(TakeLog()), std::vector<long long>{1024});  // the spark's rotation
}

// (232, 302) lies 45 beyond the upper-left edge, (232, 300) 46.
TEST_F(PlayerShotTest, ShotPastTheEdgeShrinksItsTrailAndGoesBeyondFortyFive) {
    int near = PlaceShot(232, 302);
    StepShot(near);
    EXPECT_EQ(ObjectAttr(near, ATTR_KIND), KIND_PLAYER_SHOT);
    // At 45 beyond the edge the shot survives, but its spark's scale drops from 90 to 45.
    EXPECT_EQ(EffectAttr(FIRST_EFFECT_SLOT, FX_SCALE), 45);
    // The first shot and its spark are cleared, so the second step is checked against an empty
    // effect slot.
    FreeObject(near);
    ClearEffects();
    int far = PlaceShot(232, 300);
    StepShot(far);
    // At 46 beyond, the shot is freed, its list entry is zeroed and no spark is left.
    EXPECT_EQ(ObjectAttr(far, ATTR_KIND), 0);
    EXPECT_EQ(gBulletList[0], 0);
    EXPECT_EQ(EffectAttr(FIRST_EFFECT_SLOT, FX_KIND), 0);
}

// Each case puts enemies at distances from a still shot and names which one (if any) is hit.
TEST_F(PlayerShotTest, HitTestTakesTheFirstListedLiveEnemyStrictlyInsideItsRadius) {
    struct Enemy {
        int dx, life, radius;
    };
    struct Case {
        const char* name;
        std::vector<Enemy> enemies;
        int hit;  // index into enemies, or -1
    } cases[] = {
        {"two overlap: the first listed", {{0, 50, 36}, {1, 50, 36}}, 0},
        {"exactly the radius away", {{36, 50, 36}}, -1},
        {"one inside the radius", {{35, 50, 36}}, 0},
        {"radius 4 is never hit", {{0, 50, 4}}, -1},
        {"radius 5 is", {{0, 50, 5}}, 0},
        {"dead enemy lets it pass", {{0, 0, 36}, {10, 50, 36}}, 1},
        {"blanked entry passed over", {{0, 50, 36}, {2, 50, 36}}, 1},
    };
    for (const Case& c : cases) {
        StartGame();
        std::vector<int> slots;
        for (const Enemy& e : c.enemies)
            slots.push_back(PlaceEnemy(320 + e.dx, 560, e.life, e.radius));
        int shot = PlaceShot(320, 560);
        RebuildObjectLists();
        // The first list entry is zeroed after the rebuild, so the shot skips it and hits the
        // second enemy, 2 away.
        if (std::string(c.name) == "blanked entry passed over") gEnemyList[0] = 0;
        UpdatePlayerShot(shot);
        for (size_t i = 0; i < slots.size(); i++) {
            // A hit costs the power of 4, sets a hit flash of 8 and scores 10; all other enemies
            // stay untouched.
            int expected = c.enemies[i].life - (static_cast<int>(i) == c.hit ? 4 : 0);
            EXPECT_EQ(ObjectAttr(slots[i], ENEMY_ATTR_LIFE), expected) << c.name << " enemy " << i;
            EXPECT_EQ(ObjectAttr(slots[i], ENEMY_ATTR_HIT_FLASH),
                      static_cast<int>(i) == c.hit ? 8 : 0)
                << c.name << " enemy " << i;
        }
        EXPECT_EQ(ObjectAttr(shot, ATTR_KIND), c.hit >= 0 ? 0 : KIND_PLAYER_SHOT) << c.name;
        EXPECT_EQ(GameStateAttr(GS_SCORE), c.hit >= 0 ? 10 : 0) << c.name;
    }
}

TEST_F(PlayerShotTest, HitScoresPlaysItsSoundAndRemovesTheShot) {
    PlaceEnemy(320, 560, 50, 36);
    int shot = PlaceShot(320, 560);
    RebuildObjectLists();
    // The shot's list entry is read after the rebuild so the test can check that the hit zeroes
    // it.
    int entry = ObjectAttr(shot, ATTR_LIST_INDEX);
    UpdatePlayerShot(shot);
    EXPECT_EQ(ObjectAttr(shot, ATTR_KIND), 0);
    EXPECT_EQ(gBulletList[entry], 0);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 10);
    EXPECT_EQ(TakeLog().sounds, std::vector<int>{SE_SHOT_HIT});
}

// Every other listed linked enemy takes the same damage wherever it is, armoured ones too.
TEST_F(PlayerShotTest, LinkedDamageReachesEveryOtherListedLinkedEnemy) {
    int hit = PlaceEnemy(320, 560, 60, 36, ENEMY_FLAG_LINKED_DAMAGE);
    int far = PlaceEnemy(600, 300, 40, 36, ENEMY_FLAG_LINKED_DAMAGE | ENEMY_FLAG_BOSS_GAUGE);
    int armoured = PlaceEnemy(100, 700, 99999, 36, ENEMY_FLAG_LINKED_DAMAGE);
    int dead = PlaceEnemy(100, 600, -2, 36, ENEMY_FLAG_LINKED_DAMAGE);
    // The unlinked enemy lies only 1 away and inside the radius, yet it keeps its life: a shot
    // hits one enemy, and linked damage skips unlinked ones.
    int unlinked = PlaceEnemy(321, 560, 50, 36);
    int shot = PlaceShot(320, 560);
    StepShot(shot);
    struct Case {
        const char* name;
        int slot, life, flash;
    } cases[] = {{"hit", hit, 56, 8},
                 {"far", far, 36, 8},
                 {"armoured", armoured, 99995, 8},
                 {"dead", dead, -6, 8},
                 {"unlinked", unlinked, 50, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ObjectAttr(c.slot, ENEMY_ATTR_LIFE), c.life) << c.name;
        EXPECT_EQ(ObjectAttr(c.slot, ENEMY_ATTR_HIT_FLASH), c.flash) << c.name;
    }
}

// An armoured enemy is not hurt; during a break it sheds a bullet item at the shot, and at the
// top level it fires a bullet back at the ship (sprite 1680, speed 1200, advanced 4 frames).
TEST_F(PlayerShotTest, ArmouredEnemyGivesBulletItemsInABreakAndFiresBackAtTheTopLevel) {
    struct Case {
        int burst, level;
        bool item, bullet;
    } cases[] = {
        {0, 20, false, false}, {1, 20, true, false}, {0, 21, false, true}, {1, 21, true, true}};
    for (const Case& c : cases) {
        StartGame();
        GameStateAttr(GS_PHASE_LEVEL) = c.level;
        P(PLAYER_ATTR_BURST_COUNT) = c.burst;
        int enemy = PlaceEnemy(320, 560, 99999, 36);
        int shot = PlaceShot(320, 560);
        StepShot(shot);
        std::string name = "burst " + std::to_string(c.burst) + " level " + std::to_string(c.level);
        EXPECT_EQ(ObjectAttr(enemy, ENEMY_ATTR_LIFE), 99999) << name;
        EXPECT_EQ(ObjectAttr(enemy, ENEMY_ATTR_HIT_FLASH), 0) << name;
        EXPECT_EQ(GameStateAttr(GS_SCORE), 10) << name;
        int item = FirstSlotOfKind(KIND_ITEM + ITEM_KIND_BULLET);
        ASSERT_EQ(item > 0, c.item) << name;
        if (c.item) {
            EXPECT_EQ(ObjectAttr(item, ATTR_X), 320) << name;
            EXPECT_EQ(ObjectAttr(item, ATTR_Y), 560) << name;
        }
        int bullet = FirstSlotOfKind(KIND_ENEMY_BULLET);
        ASSERT_EQ(bullet > 0, c.bullet) << name;
        if (c.bullet) {
            std::vector<int> got;
            for (int a : {ATTR_X, ATTR_Y, BULLET_ATTR_ANGLE, BULLET_ATTR_SPEED, ATTR_SPRITE,
                          BULLET_ATTR_BEHAVIOUR, BULLET_ATTR_SCREEN_ANGLE})
                got.push_back(ObjectAttr(bullet, a));
            EXPECT_EQ(got, (std::vector<int>{308, 575, 360, 1200, 1680, BULLET_PLAIN, 415}))
                << name;
        }
    }
}

// Seed 4357: the burst's first spark draws scale 80 + 66, speed 600 + 600, heading 523 and
// rotation 134; the return bullet's flash draws last.
TEST_F(PlayerShotTest, HitDrawsTheSparkBurstFirstThenTheReturnBulletsFlash) {
    GameStateAttr(GS_PHASE_LEVEL) = 21;
    PlaceEnemy(320, 560, 99999, 36);
    int shot = PlaceShot(320, 560);
    StepShot(shot);
    std::vector<long long> expected;
    // Each of the 16 sparks draws four bounds (80, 600, 1024, 1024); the single 1024 after them is
    // the flash's draw.
    for (int i = 0; i < 16; i++) expected.insert(expected.end(), {80, 600, 1024, 1024});
    expected.push_back(1024);
    EXPECT_EQ(Bounds(TakeLog()), expected);
    std::vector<int> first;
    for (int a :
         {FX_KIND, FX_X, FX_Y, FX_HEIGHT, FX_SCALE, FX_SPEED, FX_HEADING, FX_ROTATION, FX_SPRITE})
        first.push_back(EffectAttr(FIRST_EFFECT_SLOT, a));
    EXPECT_EQ(first, (std::vector<int>{EFFECT_KIND_SPARK, 320, 561, 16, 146, 1200, 523, 134, 43}));
    // The flash follows the 16 sparks in the effect slots and sits at the return bullet's position
    // (308, 575), not at the shot.
    int flash = FIRST_EFFECT_SLOT + 16;
    EXPECT_EQ(EffectAttr(flash, FX_SPRITE), 43);
    EXPECT_EQ(EffectAttr(flash, FX_SCALE), 150);
    EXPECT_EQ(EffectAttr(flash, FX_X), 308);
    EXPECT_EQ(EffectAttr(flash, FX_Y), 575);
}

TEST_F(PlayerShotTest, DamagePlayerHurtsStepsTheOrderBackAndTakesTheFullGaugeBonus) {
    struct Case {
        const char* name;
        int fullFrames, gauge, sushi, level;
        int gaugeAfter, fullFramesAfter, sushiAfter;
    } cases[] = {
        {"plain", 0, 300, 3, 11, 300, 0, 2},
        {"order at 0 stays", 0, 300, 0, 11, 300, 0, 0},
        {"maximum mode at level 21", 5, 400, 6, 21, 379, 0, 5},
    };
    for (const Case& c : cases) {
        StartGame();
        P(PLAYER_ATTR_FULL_GAUGE_FRAMES) = c.fullFrames;
        P(PLAYER_ATTR_BREAK_GAUGE) = c.gauge;
        GameStateAttr(GS_NEXT_SUSHI_KIND) = c.sushi;
        GameStateAttr(GS_PHASE_LEVEL) = c.level;
        DamagePlayer(4);
        // From the starting life of 100, a hit of 4 leaves 96, adds 4 to the damage total and
        // starts the 30-frame hurt timer.
        EXPECT_EQ(P(PLAYER_ATTR_LIFE), 96) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_DAMAGE_ACCUM), 4) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_HURT_TIMER), 30) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_BREAK_GAUGE), c.gaugeAfter) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_FULL_GAUGE_FRAMES), c.fullFramesAfter) << c.name;
        EXPECT_EQ(GameStateAttr(GS_NEXT_SUSHI_KIND), c.sushiAfter) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_MOTION_FLAGS), 0) << c.name;
        EXPECT_EQ(TakeLog().sounds, std::vector<int>{SE_PLAYER_HIT}) << c.name;
    }
}

// Damage adds up while HurtTimer runs: it is cleared on the 31st frame after the last hit.
TEST_F(PlayerShotTest, KnockBackComesAtTwentyDamageWithinTheWindow) {
    struct Case {
        const char* name;
        std::vector<int> hits;
        int framesBeforeLast;
        bool knockedBack;
    } cases[] = {
        {"one hit of 20", {20}, 0, true},
        {"four hits of 4", {4, 4, 4, 4}, 0, false},
        {"fifth hit of 4", {4, 4, 4, 4, 4}, 0, true},
        {"fifth hit 30 frames on", {4, 4, 4, 4, 4}, 30, true},
        {"fifth hit 31 frames on", {4, 4, 4, 4, 4}, 31, false},
    };
    for (const Case& c : cases) {
        StartGame();
        for (size_t i = 0; i < c.hits.size(); i++) {
            // Only the last hit waits, so the frame count measures the time since the fourth hit.
            if (i + 1 == c.hits.size())
                for (int f = 0; f < c.framesBeforeLast; f++) UpdatePlayer(0);
            DamagePlayer(c.hits[i]);
        }
        // Five hits of 4 reach 20 and knock the ship back; after 31 frames the total has been
        // cleared, so the fifth hit counts alone and does not.
        EXPECT_EQ(P(PLAYER_ATTR_MOTION_FLAGS), c.knockedBack ? PLAYER_KNOCKBACK : 0) << c.name;
        // A knock-back gives 60 frames of invulnerability and the velocity (-8, 8).
        EXPECT_EQ(P(PLAYER_ATTR_INVULN_TIMER), c.knockedBack ? 60 : 0) << c.name;
        EXPECT_EQ(P(ATTR_VEL_X), c.knockedBack ? -8 : 0) << c.name;
        EXPECT_EQ(P(ATTR_VEL_Y), c.knockedBack ? 8 : 0) << c.name;
    }
}

// Life has no floor and invulnerability is the callers' test, not this one's.
TEST_F(PlayerShotTest, DamagePlayerIgnoresInvulnerabilityAndHasNoFloor) {
    P(PLAYER_ATTR_INVULN_TIMER) = 40;
    P(PLAYER_ATTR_LIFE) = 3;
    // 3 - 20 = -17: the damage is applied in full even while the invulnerability timer runs.
    DamagePlayer(20);
    EXPECT_EQ(P(PLAYER_ATTR_LIFE), -17);
}

TEST_F(PlayerShotTest, FieldAngleToScreenFlattensHeadingsAsTheScreenShowsThem) {
    struct Case {
        int angle, screen;
    } cases[] = {{0, 0}, {128, 75}, {256, 255}, {512, 511}, {768, 769}, {895, 948}};
    for (const Case& c : cases)
        EXPECT_EQ(FieldAngleToScreen(c.angle), c.screen) << "angle " << c.angle;
}

TEST_F(PlayerShotTest, BulletCountIsThisFramesList) {
    SpawnPlayerShot(300, 500, 895, 2400, 43);
    SpawnPlayerShot(300, 500, 895, 2400, 43);
    // The count is the list made at the last rebuild, so new shots only show after
    // RebuildObjectLists.
    EXPECT_EQ(GetBulletCount(), 0);  // spawned this frame: listed from the next
    RebuildObjectLists();
    EXPECT_EQ(GetBulletCount(), 2);
}
