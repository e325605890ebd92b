// Enemy bullets: where the spawners put bullets and at what speeds and headings, their refusals,
// the muzzle flash that passes to the next bullet made, the spray's draw order, and each step of
// flight: behaviour codes, the hit on the player, absorption and the edge.
#include "world/enemy_bullets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

namespace {

// Reseeded in every NewWorld, so the spray and flash tests can name the values drawn. With it, the
// first GetRandom(1024) gives 837.
constexpr int SEED = 4357;
constexpr int MID_X = 320, MID_Y = 560;  // well inside the field, away from the ship
// Base sprite for the test bullets. Expectations name the sprites that behaviours switch to as
// offsets from it.
constexpr int GRID = 1536;

// Resets the game state, the player and the sprite list, then reseeds. The pending flash is
// cleared by hand because it is a global that a refused spawn leaves set, which would carry into
// the next test.
void NewWorld(int difficulty = 0) {
    InitGameState(difficulty);
    InitPlayer();
    ClearSpriteList();
    SeedRandom(SEED);
    gMuzzleFlashPending = false;
}

// Returns a reference, so tests also write attributes through it.
int& Attr(int slot, int attr) { return ObjectAttr(slot, attr); }

// Every enemy bullet in the table but the ones given, in slot order.
std::vector<int> BulletsExcept(std::vector<int> except = {}) {
    // Scans every object slot, so bullets from any spawner count, listed in slot order rather than
    // in the order they were made.
    std::vector<int> found;
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        if (Attr(s, ATTR_KIND) != KIND_ENEMY_BULLET) continue;
        bool skip = false;
        for (int e : except) skip = skip || e == s;
        if (!skip) found.push_back(s);
    }
    return found;
}

std::vector<int> AnglesOf(const std::vector<int>& slots) {
    std::vector<int> angles;
    for (int s : slots) angles.push_back(Attr(s, BULLET_ATTR_ANGLE));
    return angles;
}

std::vector<int> SpeedsOf(const std::vector<int>& slots) {
    std::vector<int> speeds;
    for (int s : slots) speeds.push_back(Attr(s, BULLET_ATTR_SPEED));
    return speeds;
}

// Muzzle flashes, hit sparks and absorption sparks are all of the spark kind, so this counts them
// together.
std::vector<int> Sparks() {
    std::vector<int> found;
    for (int s = 0; s < EFFECT_SLOTS; s++)
        if (EffectAttr(s, FX_KIND) == EFFECT_KIND_SPARK) found.push_back(s);
    return found;
}

// The bounds and results of the GetRandom calls made while f runs.
template <typename F>
std::vector<std::vector<long long>> DrawsDuring(F f) {
    // Drains the log before f so only f's draws are returned. Each entry is the bound, then the
    // value drawn.
    KitTestTakeCalls();
    KitTestLogCalls(true);
    f();
    KitTestLogCalls(false);
    std::vector<std::vector<long long>> draws;
    for (const KitCall& call : KitTestTakeCalls())
        if (call.name == "GetRandom") draws.push_back(call.args);
    return draws;
}

std::vector<long long> BoundsOf(const std::vector<std::vector<long long>>& draws) {
    std::vector<long long> bounds;
    for (const auto& d : draws) bounds.push_back(d[0]);
    return bounds;
}

// Gives each free allocatable slot a kind that is neither free nor an enemy bullet. Spawners then
// find no slot, while BulletsExcept still finds no bullets. Slots outside
// FIRST_ALLOC_SLOT..LAST_ALLOC_SLOT are left as they are.
void FillObjectTable() {
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
        if (Attr(s, ATTR_KIND) == KIND_FREE) Attr(s, ATTR_KIND) = KIND_BREAK_RING + 1;
}

// Puts a bullet at (x, y) directly, without the field test of the spawners.
void MoveBulletTo(int slot, int x, int y) {
    // Sets the fixed-point pair as well as the whole position, because the step works from the
    // fixed pair (x * 256), as the flight test shows.
    Attr(slot, BULLET_ATTR_FIXED_X) = x * 256;
    Attr(slot, BULLET_ATTR_FIXED_Y) = y * 256;
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
}

// Moves only the ship's whole position; its other attributes stay as InitPlayer left them.
int PlacePlayer(int x, int y) {
    Attr(gPlayerSlot, ATTR_X) = x;
    Attr(gPlayerSlot, ATTR_Y) = y;
    return gPlayerSlot;
}

struct Queued {
    int x, y, height, scale, angle, sprite, flags, blend, shadow;
};

// Reads the entry queued last. The y is doubled because queued entries hold half the field y, so
// q.y can be compared with field positions.
Queued LastQueued() {
    int e = gSpriteList.entryCount - 1;
    auto f = [&](int field) { return gSpriteList.fields[field][e]; };
    return {f(SPRITE_ENTRY_X),
            f(SPRITE_ENTRY_Y) * 2,
            f(SPRITE_ENTRY_HEIGHT),
            f(SPRITE_ENTRY_SCALE_PERCENT),
            f(SPRITE_ENTRY_ANGLE),
            f(SPRITE_ENTRY_SPRITE),
            f(SPRITE_ENTRY_FLAGS),
            f(SPRITE_ENTRY_BLEND_VALUE),
            f(SPRITE_ENTRY_SHADOW_SPRITE)};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Spawning

TEST(EnemyBulletSpawn, StartsAtTheAdvancedPointWithTruncatedPosition) {
    // The expected values follow the spawn. The fixed position is the point times 256 plus advance
    // times velocity, so the first case gives 81920 + 4 * 1200 = 86720 and x 338. The third gives
    // 184320 - 2 * 1707 = 180906 and y 706.
    struct Case {
        int x, y, angle, speed, advance;
        int velX, velY, fixedX, fixedY, atX, atY, screenAngle;
    } cases[] = {
        {320, 560, 0, 1200, 4, 1200, 0, 86720, 143360, 338, 560, 0},
        {320, 560, 128, 2400, 0, 1697, 1697, 81920, 143360, 320, 560, 75},
        {200, 720, 895, 2400, 2, 1686, -1707, 54572, 180906, 213, 706, 948},
        // From the left corner, carried out of the field: -2399 / 256 truncates to -9.
        {0, 624, 512, 2400, 1, -2399, 0, -2399, 159744, -9, 624, 511},
        // Headings are kept as given, outside 0..1023 too.
        {320, 560, 1072, 0, 3, 0, 0, 81920, 143360, 320, 560, FieldAngleToScreen(1072)},
    };
    for (const Case& c : cases) {
        NewWorld();
        // The arguments are the point, heading, speed, sprite, advance steps and behaviour. A
        // positive result is the slot.
        int s = SpawnEnemyBullet(c.x, c.y, c.angle, c.speed, GRID + 20, c.advance, BULLET_HOP);
        ASSERT_GT(s, 0) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, ATTR_KIND), KIND_ENEMY_BULLET);
        EXPECT_EQ(Attr(s, ATTR_VEL_X), c.velX) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, ATTR_VEL_Y), c.velY) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, BULLET_ATTR_FIXED_X), c.fixedX) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, BULLET_ATTR_FIXED_Y), c.fixedY) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, ATTR_X), c.atX) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, ATTR_Y), c.atY) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, BULLET_ATTR_SCREEN_ANGLE), c.screenAngle) << "angle " << c.angle;
        EXPECT_EQ(Attr(s, BULLET_ATTR_ANGLE), c.angle);
        EXPECT_EQ(Attr(s, BULLET_ATTR_SPEED), c.speed);
        EXPECT_EQ(Attr(s, ATTR_SPRITE), GRID + 20);
        EXPECT_EQ(Attr(s, BULLET_ATTR_BEHAVIOUR), BULLET_HOP);
        // Every new bullet starts at height 16, not climbing, at age 0.
        EXPECT_EQ(Attr(s, BULLET_ATTR_HEIGHT), 16);
        EXPECT_EQ(Attr(s, BULLET_ATTR_HEIGHT_SPEED), 0);
        EXPECT_EQ(Attr(s, ATTR_AGE), 0);
    }
}

TEST(EnemyBulletSpawn, RefusalsTakeNoSlotAndKeepAPendingFlash) {
    struct Case {
        const char* what;
        int x, y;
        bool fullList, fullTable;
        int expected;
    } cases[] = {
        // Just above the top corner; the advance would carry it inside, but the point decides.
        {"outside point", 384, 238, false, false, 0},
        {"full bullet list", MID_X, MID_Y, true, false, 0},
        {"full object table", MID_X, MID_Y, false, true, -1},
    };
    for (const Case& c : cases) {
        NewWorld();
        if (c.fullList) gBulletCount = MAX_BULLET_LIST;
        if (c.fullTable) FillObjectTable();
        // A copy of the whole object table, used to show that a refused spawn writes no slot.
        std::vector<int32_t> before(gObjects, gObjects + OBJECT_ATTRS * OBJECT_SLOTS);
        // Starts at 1, a value no case expects, so a lambda that never assigned would be caught.
        int result = 1;
        auto draws = DrawsDuring(
            [&] { result = SpawnEnemyBulletFlash(c.x, c.y, 256, 2400, GRID, 10, BULLET_PLAIN); });
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), gObjects)) << c.what;
        // NewWorld cleared the flag, so finding it set here means the refused call left its flash
        // pending.
        EXPECT_TRUE(gMuzzleFlashPending) << c.what;
        // Refusals draw nothing, not even the flash rotation.
        EXPECT_TRUE(draws.empty()) << c.what;
        EXPECT_TRUE(Sparks().empty()) << c.what;
    }
}

TEST(EnemyBulletSpawn, FlashIsAStillSparkAtTheAdvancedPoint) {
    NewWorld();
    int s = 0;
    // Advance 4 at speed 1200 along heading 0 puts the flash at 320 + 4800 / 256 = 338, where the
    // bullet stands.
    auto draws = DrawsDuring([&] { s = SpawnEnemyBulletFlash(MID_X, MID_Y, 0, 1200, GRID, 4, 0); });
    ASSERT_GT(s, 0);
    EXPECT_FALSE(gMuzzleFlashPending);
    std::vector<int> sparks = Sparks();
    ASSERT_EQ(sparks.size(), 1u);
    int fx = sparks[0];
    EXPECT_EQ(EffectAttr(fx, FX_X), 338);
    EXPECT_EQ(EffectAttr(fx, FX_Y), MID_Y);
    EXPECT_EQ(EffectAttr(fx, FX_HEIGHT), 16);
    EXPECT_EQ(EffectAttr(fx, FX_SPRITE), 43);
    EXPECT_EQ(EffectAttr(fx, FX_SCALE), 150);
    // A speed of 0 keeps the spark in place.
    EXPECT_EQ(EffectAttr(fx, FX_SPEED), 0);
    // Its one draw, the rotation, is the generator's first output.
    EXPECT_EQ(draws, (std::vector<std::vector<long long>>{{1024, 837}}));
}

TEST(EnemyBulletSpawn, PendingFlashGoesToTheNextBulletAnyoneMakes) {
    // A stream refused whole (no free slot) leaves its flash; a later plain bullet takes it.
    NewWorld();
    // With no free slot the stream makes nothing and keeps its flash pending.
    FillObjectTable();
    SpawnBulletStream(MID_X, MID_Y, 0, 1472, GRID, 0, 0, 8);
    EXPECT_TRUE(gMuzzleFlashPending);
    // Freeing slot 1000 and putting the allocation cursor back at the start lets the next spawn
    // land there.
    Attr(1000, ATTR_KIND) = KIND_FREE;
    gAllocCursor = FIRST_ALLOC_SLOT;
    // A plain spawn with advance 0 takes the pending flash, so the spark sits at x 400.
    int s = SpawnEnemyBullet(400, 600, 0, 640, GRID, 0, 0);
    EXPECT_EQ(s, 1000);
    ASSERT_EQ(Sparks().size(), 1u);
    EXPECT_EQ(EffectAttr(Sparks()[0], FX_X), 400);
    EXPECT_FALSE(gMuzzleFlashPending);
}

TEST(EnemyBulletSpawn, StreamSpeedsGrowByATenthWithOneFlashOnTheFirst) {
    NewWorld();
    SpawnBulletStream(MID_X, MID_Y, 300, 1472, GRID, 1, BULLET_PLAIN, 8);
    std::vector<int> bullets = BulletsExcept();
    // Each speed is the one before times 11/10, rounded down: 1472 * 1.1 = 1619.2 gives 1619, then
    // 1619 * 1.1 = 1780.9 gives 1780.
    EXPECT_EQ(SpeedsOf(bullets),
              (std::vector<int>{1472, 1619, 1780, 1958, 2153, 2368, 2604, 2864}));
    EXPECT_EQ(AnglesOf(bullets), std::vector<int>(8, 300));
    // The whole stream gets one flash, placed at the first bullet.
    std::vector<int> sparks = Sparks();
    ASSERT_EQ(sparks.size(), 1u);
    EXPECT_EQ(EffectAttr(sparks[0], FX_X), Attr(bullets[0], ATTR_X));
    EXPECT_EQ(EffectAttr(sparks[0], FX_Y), Attr(bullets[0], ATTR_Y));
}

TEST(EnemyBulletSpawn, FanHeadingsStartWrappedAndCountOnUnwrapped) {
    // The first heading is angle - (count - 1) * step / 2, wrapped into 0..1023, and the rest add
    // step without wrapping. Angle 0 with two bullets at step 96 gives (0 - 48 + 1024) % 1024 =
    // 976, then 1072. Angle 1000 with eight at step 54 gives 1000 - 189 = 811, up to 1189. Integer
    // halving makes two bullets at step 5 start at 298.
    struct Case {
        int angle, count, step;
        std::vector<int> headings;
    } cases[] = {
        {300, 1, 50, {300}},          {300, 2, 96, {252, 348}},
        {300, 3, 5, {295, 300, 305}}, {300, 2, 5, {298, 303}},
        {0, 2, 96, {976, 1072}},      {1000, 8, 54, {811, 865, 919, 973, 1027, 1081, 1135, 1189}},
    };
    for (const Case& c : cases) {
        // Each case runs with both fan spawners, which must give the same headings.
        for (bool flash : {true, false}) {
            NewWorld();
            if (flash)
                SpawnBulletFan(MID_X, MID_Y, c.angle, 640, GRID, 0, 0, c.count, c.step);
            else
                SpawnBulletFanNoFlash(MID_X, MID_Y, c.angle, 640, GRID, 0, 0, c.count, c.step);
            std::vector<int> bullets = BulletsExcept();
            EXPECT_EQ(AnglesOf(bullets), c.headings)
                << "angle " << c.angle << " count " << c.count << " step " << c.step;
            EXPECT_EQ(Sparks().size(), flash ? bullets.size() : 0u)
                << "every fan bullet has its own flash, or none has";
        }
    }
}

TEST(EnemyBulletSpawn, FanOfNoBulletsLeavesAFlashAndFanWithoutFlashClearsOne) {
    NewWorld();
    // A fan of zero bullets makes nothing and leaves the flash pending for the next bullet.
    SpawnBulletFan(MID_X, MID_Y, 0, 640, GRID, 0, 0, 0, 48);
    EXPECT_TRUE(BulletsExcept().empty());
    EXPECT_TRUE(gMuzzleFlashPending);

    // The fan without a flash makes no spark and also clears the pending flash, so the flash is
    // not handed on.
    SpawnBulletFanNoFlash(MID_X, MID_Y, 0, 640, GRID, 0, 0, 2, 80);
    EXPECT_EQ(BulletsExcept().size(), 2u);
    EXPECT_TRUE(Sparks().empty());
    EXPECT_FALSE(gMuzzleFlashPending);
}

TEST(EnemyBulletSpawn, SprayDrawsSpeedThenHeadingPerBulletAroundTheFlash) {
    NewWorld();
    auto draws =
        DrawsDuring([] { SpawnBulletSpray(MID_X, MID_Y, 100, 640, 1680, 0, BULLET_PLAIN, 2, 64); });
    // Speed offset, heading offset, the first bullet's flash rotation, then the second bullet.
    ASSERT_EQ(BoundsOf(draws), (std::vector<long long>{320, 64, 1024, 320, 64}));
    EXPECT_EQ(draws[0][1], 262);
    EXPECT_EQ(draws[1][1], 64);
    EXPECT_EQ(draws[2][1], 523);
    EXPECT_EQ(draws[3][1], 42);
    std::vector<int> bullets = BulletsExcept();
    ASSERT_EQ(bullets.size(), 2u);
    // The first speed is 640 + 262 = 902 and the second 640 + 42 = 682. The heading draw of 64
    // shows a draw can equal its bound.
    EXPECT_EQ(Attr(bullets[0], BULLET_ATTR_SPEED), 902);
    EXPECT_EQ(Attr(bullets[0], BULLET_ATTR_ANGLE), 132);  // (100 - 32 + 1024) % 1024 + 64
    EXPECT_EQ(Attr(bullets[1], BULLET_ATTR_SPEED), 682);
    EXPECT_EQ(Sparks().size(), 1u);
}

TEST(EnemyBulletSpawn, SprayDrawsForEveryBulletEvenAtTheSmallestBoundsOrRefused) {
    struct Case {
        const char* what;
        int x, y, speed, spread;
        std::vector<long long> bounds;
        size_t made;
    } cases[] = {
        // Half of speed 1 is 0, so the speed range becomes 1; spread 0 still draws.
        {"speed 1, spread 0", MID_X, MID_Y, 1, 0, {1, 0, 1024, 1, 0, 1, 0}, 3},
        {"refused outside", 384, 200, 640, 32, {320, 32, 320, 32, 320, 32}, 0},
    };
    for (const Case& c : cases) {
        NewWorld();
        // The refused case sits above the field, so every bullet is refused. Each still draws its
        // speed and heading, but there is no flash rotation.
        auto draws =
            DrawsDuring([&] { SpawnBulletSpray(c.x, c.y, 0, c.speed, 1680, 0, 0, 3, c.spread); });
        EXPECT_EQ(BoundsOf(draws), c.bounds) << c.what;
        EXPECT_EQ(BulletsExcept().size(), c.made) << c.what;
        // The flash stays pending only when no bullet was made.
        EXPECT_EQ(gMuzzleFlashPending, c.made == 0) << c.what;
    }
    NewWorld();
    SpawnBulletSpray(MID_X, MID_Y, 0, 1, 1680, 0, 0, 1, 0);
    std::vector<int> bullets = BulletsExcept();
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_EQ(Attr(bullets[0], BULLET_ATTR_SPEED), 2);  // 1 + GetRandom(1) of the first output
    // A spread of 0 leaves the heading unchanged: (0 - 0 + 1024) % 1024 + 0.
    EXPECT_EQ(Attr(bullets[0], BULLET_ATTR_ANGLE), 0);
}

// ---------------------------------------------------------------------------------------------
// Flight

TEST(EnemyBulletStep, MovesByItsVelocityAndQueuesItsAnimationFrame) {
    NewWorld();
    // Heading 128 at speed 300 gives a velocity x of 212 and a screen angle of 75.
    int s = SpawnEnemyBullet(MID_X, MID_Y, 128, 300, GRID + 8, 0, BULLET_PLAIN);
    ASSERT_GT(s, 0);
    int vx = Attr(s, ATTR_VEL_X);  // 212
    for (int step = 1; step <= 9; step++) {
        ClearSpriteList();
        UpdateEnemyBullet(s);
        EXPECT_EQ(Attr(s, ATTR_AGE), step);
        // After n steps x is (81920 + 212 n) / 256. At step 9 that is 83828 / 256 = 327.
        EXPECT_EQ(Attr(s, ATTR_X), (MID_X * 256 + step * vx) / 256) << "step " << step;
        Queued q = LastQueued();
        EXPECT_EQ(q.x, Attr(s, ATTR_X));
        EXPECT_EQ(q.height, 16);
        EXPECT_EQ(q.scale, 100);
        EXPECT_EQ(q.angle, 75);
        // The frame comes from the age before the step: four frames from GRID + 8, each held for
        // eight steps. Steps 1..8 show GRID + 8 and step 9 shows GRID + 9.
        EXPECT_EQ(q.sprite, GRID + 8 + ((step - 1) / 8 & 3)) << "step " << step;
        EXPECT_EQ(q.flags, 0);
        EXPECT_EQ(q.blend, 255);
        EXPECT_EQ(q.shadow, 0);
    }
}

TEST(EnemyBulletStep, SplitsAndBurstsOnTheirStep) {
    struct Case {
        // actingStep is the step on which the behaviour fires.
        int behaviour, actingStep;
        bool removed;
        std::vector<int> childAngles;
        int childSprite;
        size_t sparks;
    } cases[] = {
        {BULLET_LATE_SPLIT, 9, false, {260, 340}, GRID, 0},
        {BULLET_SPLIT_TWO, 26, true, {252, 348}, GRID, 2},
        {BULLET_BURST_STREAMS,
         33,
         true,
         {44, 44, 44, 44, 44, 44, 44, 44, 556, 556, 556, 556, 556, 556, 556, 556},
         GRID + 4,
         2},
    };
    for (const Case& c : cases) {
        NewWorld();
        // At speed 64 the bullet moves a quarter unit a step, so it stays near MID for all the
        // steps counted.
        int s = SpawnEnemyBullet(MID_X, MID_Y, 300, 64, GRID, 0, c.behaviour);
        ASSERT_GT(s, 0);
        // No step before the acting one may add a bullet.
        for (int step = 1; step < c.actingStep; step++) UpdateEnemyBullet(s);
        EXPECT_TRUE(BulletsExcept({s}).empty()) << "behaviour " << c.behaviour << " acted early";
        UpdateEnemyBullet(s);
        EXPECT_EQ(Attr(s, ATTR_KIND) == KIND_FREE, c.removed) << "behaviour " << c.behaviour;
        std::vector<int> children = BulletsExcept({s});
        EXPECT_EQ(AnglesOf(children), c.childAngles) << "behaviour " << c.behaviour;
        for (int child : children) EXPECT_EQ(Attr(child, ATTR_SPRITE), c.childSprite);
        EXPECT_EQ(Sparks().size(), c.sparks) << "behaviour " << c.behaviour;
        if (!c.removed) {
            EXPECT_EQ(Attr(s, BULLET_ATTR_BEHAVIOUR), c.behaviour) << "keeps flying as it was";
            // A further step after the acting one adds nothing more.
            UpdateEnemyBullet(s);
            EXPECT_EQ(BulletsExcept({s}).size(), children.size()) << "acts only once";
        }
    }
    // The burst streams' speeds come from the phase level: 800 + 32 at level 1.
    NewWorld();
    int s = SpawnEnemyBullet(MID_X, MID_Y, 300, 64, GRID, 0, BULLET_BURST_STREAMS);
    // Setting the age to 32 makes the very next step the acting one. The speeds then grow by a
    // tenth, as in a stream: 832 * 1.1 = 915.2 gives 915.
    Attr(s, ATTR_AGE) = 32;
    UpdateEnemyBullet(s);
    std::vector<int> children = BulletsExcept();
    // Slot order puts the first stream's eight bullets first.
    children.resize(8);
    EXPECT_EQ(SpeedsOf(children), (std::vector<int>{832, 915, 1006, 1106, 1216, 1337, 1470, 1617}));
}

TEST(EnemyBulletStep, BouncesTurnOnceAtTheEdgeTheyPass) {
    struct Case {
        const char* what;
        int behaviour, x, y, heading, speed;
        int newHeading, newSpeed, spriteStep;
    } cases[] = {
        {"sides, upper left", BULLET_BOUNCE_SIDES, 192, 432, 640, 2560, 127, 2560, 4},
        {"sides, lower right", BULLET_BOUNCE_SIDES, 448, 688, 128, 2560, 639, 2560, 4},
        {"all, lower left", BULLET_BOUNCE_ALL, 128, 752, 384, 2560, 895, 2560, 12},
        // Beyond the top corner both upper edges pass; the later one's heading wins.
        {"all, top corner", BULLET_BOUNCE_ALL, 384, 244, 768, 2560, 383, 2560, 24},
        {"top", BULLET_BOUNCE_TOP, 512, 368, 896, 2561, 383, 1280, 8},
    };
    for (const Case& c : cases) {
        NewWorld();
        int s = SpawnEnemyBullet(c.x, c.y, c.heading, c.speed, GRID, 0, c.behaviour);
        ASSERT_GT(s, 0) << c.what;
        int outVelX = Attr(s, ATTR_VEL_X), outVelY = Attr(s, ATTR_VEL_Y);
        // One step carries the bullet past an edge. The assert below makes sure it really did, or
        // the case would prove nothing.
        UpdateEnemyBullet(s);
        ASSERT_NE(FieldBorderFlags(Attr(s, ATTR_X), Attr(s, ATTR_Y)), 0) << c.what;
        EXPECT_EQ(Attr(s, BULLET_ATTR_ANGLE), c.newHeading) << c.what;
        EXPECT_EQ(Attr(s, BULLET_ATTR_SPEED), c.newSpeed) << c.what;
        EXPECT_EQ(Attr(s, ATTR_SPRITE), GRID + c.spriteStep) << c.what;
        // Becoming plain is what keeps the second pass below from turning again.
        EXPECT_EQ(Attr(s, BULLET_ATTR_BEHAVIOUR), BULLET_PLAIN) << c.what;
        EXPECT_EQ(Attr(s, BULLET_ATTR_SCREEN_ANGLE), FieldAngleToScreen(c.newHeading)) << c.what;
        int vx, vy;
        PolarToXY(c.newHeading, c.newSpeed, c.newSpeed, vx, vy);
        EXPECT_EQ(Attr(s, ATTR_VEL_X), vx) << c.what;
        EXPECT_EQ(Attr(s, ATTR_VEL_Y), vy) << c.what;
        // Still flying outwards (its velocity overwritten, as one enemy does), it turns no more.
        Attr(s, ATTR_VEL_X) = outVelX;
        Attr(s, ATTR_VEL_Y) = outVelY;
        UpdateEnemyBullet(s);
        EXPECT_EQ(Attr(s, BULLET_ATTR_ANGLE), c.newHeading) << c.what;
        EXPECT_EQ(Attr(s, ATTR_SPRITE), GRID + c.spriteStep) << c.what;
    }
}

TEST(EnemyBulletStep, AimedStreamsFireEveryFourthStepWhileYoung) {
    struct Case {
        int level, age;
        size_t fired;  // bullets of this step's stream
    } cases[] = {
        {1, 0, 3}, {1, 1, 0}, {1, 48, 3}, {1, 52, 0}, {21, 128, 6}, {21, 132, 0},
    };
    for (const Case& c : cases) {
        NewWorld();
        GameStateAttr(GS_PHASE_LEVEL) = c.level;
        // Heading and speed 0 hold the emitter at MID.
        int s = SpawnEnemyBullet(MID_X, MID_Y, 0, 0, GRID, 0, BULLET_AIMED_STREAMS);
        // The age is set before the step. The stream speed is 32 times that age, so 0 at age 0.
        Attr(s, ATTR_AGE) = c.age;
        UpdateEnemyBullet(s);
        std::vector<int> stream = BulletsExcept({s});
        EXPECT_EQ(stream.size(), c.fired) << "level " << c.level << " age " << c.age;
        if (stream.empty()) continue;
        EXPECT_EQ(Attr(stream[0], BULLET_ATTR_SPEED), 32 * c.age);
        EXPECT_EQ(Attr(stream[0], BULLET_ATTR_ANGLE), AngleToPlayer(MID_X, MID_Y));
        EXPECT_EQ(Attr(stream[0], ATTR_SPRITE), GRID + 4);
        // Firing leaves the emitter's behaviour as it was.
        EXPECT_EQ(Attr(s, BULLET_ATTR_BEHAVIOUR), BULLET_AIMED_STREAMS);
    }
}

TEST(EnemyBulletStep, FanEmitterFiresAnAimedFanEveryStep) {
    NewWorld();
    GameStateAttr(GS_PHASE_LEVEL) = 21;
    // Heading 0 at speed 500 moves the emitter between steps.
    int s = SpawnEnemyBullet(MID_X, MID_Y, 0, 500, GRID, 0, BULLET_AIMED_FAN_EMITTER);
    for (int step = 1; step <= 2; step++) {
        std::vector<int> before = BulletsExcept();
        UpdateEnemyBullet(s);
        std::vector<int> fan = BulletsExcept(before);
        ASSERT_EQ(fan.size(), 8u) << "step " << step;
        // The aim is taken from the emitter's position after the step, so the fan fires from where
        // it has moved to.
        int aim = AngleToPlayer(Attr(s, ATTR_X), Attr(s, ATTR_Y));
        // The same start rule as SpawnBulletFan: eight bullets 54 apart, centred on the aim.
        int start = (aim - (7 * 54) / 2 + 1024) % 1024;
        EXPECT_EQ(Attr(fan[0], BULLET_ATTR_ANGLE), start);
        EXPECT_EQ(Attr(fan[7], BULLET_ATTR_ANGLE), start + 7 * 54);
        // The fan bullets take the emitter's own speed.
        EXPECT_EQ(Attr(fan[0], BULLET_ATTR_SPEED), 500);
    }
}

TEST(EnemyBulletStep, HopAndRampHitOnlyAtTheShipsLevel) {
    struct Case {
        const char* what;
        int height, heightSpeed;
        bool overShip;
        std::vector<int> heights;  // after each step; -1 once the bullet is gone
    } cases[] = {
        // Straight over the ship: harmless in the air, it strikes when it is back at 16.
        {"hop from the floor", 16, 3, true, {19, 22, 25, 28, 30, 32, 34, 36, 37, 38,
                                             39, 40, 40, 40, 40, 40, 39, 38, 37, 36,
                                             34, 32, 30, 28, 25, 22, 19, -1}},
        // Dropped from above, it falls past 16 and lands there, flying on plain.
        {"drop from above", 21, 0, false, {21, 21, 21, 21, 20, 19, 18, 17, 16, 16}},
    };
    for (const Case& c : cases) {
        NewWorld();
        // Only the hop case puts the ship under the bullet. Otherwise the ship stays at its
        // starting place, away from MID.
        if (c.overShip) PlacePlayer(MID_X, MID_Y);
        int s = SpawnEnemyBullet(MID_X, MID_Y, 0, 0, GRID, 0, BULLET_HOP);
        Attr(s, BULLET_ATTR_HEIGHT) = c.height;
        Attr(s, BULLET_ATTR_HEIGHT_SPEED) = c.heightSpeed;
        std::vector<int> heights;
        while (heights.size() < c.heights.size()) {
            ClearSpriteList();
            int before = Attr(s, BULLET_ATTR_HEIGHT);
            UpdateEnemyBullet(s);
            bool alive = Attr(s, ATTR_KIND) == KIND_ENEMY_BULLET;
            heights.push_back(alive ? Attr(s, BULLET_ATTR_HEIGHT) : -1);
            if (!alive) break;
            // The entry queued each step shows the height from before that step's change.
            EXPECT_EQ(LastQueued().height, before) << c.what << ": drawn before the hop";
        }
        EXPECT_EQ(heights, c.heights) << c.what;
        // A strike costs 4 of the ship's 100 life.
        EXPECT_EQ(Attr(gPlayerSlot, PLAYER_ATTR_LIFE), c.overShip ? 96 : 100) << c.what;
        if (!c.overShip) {
            EXPECT_EQ(Attr(s, BULLET_ATTR_BEHAVIOUR), BULLET_PLAIN) << c.what;
        }
    }

    // A ramp that crosses 16 between two steps (15 to 21) never strikes.
    NewWorld();
    PlacePlayer(MID_X, MID_Y);
    int s = SpawnEnemyBullet(MID_X, MID_Y, 0, 0, GRID, 0, BULLET_HEIGHT_RAMP);
    Attr(s, BULLET_ATTR_HEIGHT) = 10;
    Attr(s, BULLET_ATTR_FIXED_HEIGHT) = 10 * 256;
    // Adds 5.5 units a step to the fixed height: 2560 becomes 3968 (15), then 5376 (21), 6784 (26)
    // and 8192 (32). It is never exactly 16 after a step.
    Attr(s, BULLET_ATTR_HEIGHT_SPEED) = 5 * 256 + 128;
    std::vector<int> heights;
    for (int step = 0; step < 4; step++) {
        UpdateEnemyBullet(s);
        heights.push_back(Attr(s, BULLET_ATTR_HEIGHT));
    }
    EXPECT_EQ(heights, (std::vector<int>{15, 21, 26, 32}));
    EXPECT_EQ(Attr(gPlayerSlot, PLAYER_ATTR_LIFE), 100);
}

TEST(EnemyBulletStep, HitsAShipCloserThanEightUnitsUnlessInvulnerable) {
    struct Case {
        int dx, dy, invuln, life;
        bool hit;
    } cases[] = {
        {7, 0, 0, 100, true},  {5, 5, 0, 100, true},  {8, 0, 0, 100, false},
        {0, 8, 0, 100, false}, {0, 0, 1, 100, false}, {0, 0, 0, 0, true},  // a dead ship too
    };
    for (const Case& c : cases) {
        NewWorld();
        int p = PlacePlayer(MID_X + c.dx, MID_Y + c.dy);
        Attr(p, PLAYER_ATTR_INVULN_TIMER) = c.invuln;
        Attr(p, PLAYER_ATTR_LIFE) = c.life;
        int s = SpawnEnemyBullet(MID_X, MID_Y, 0, 0, GRID, 0, BULLET_PLAIN);
        // Plants the bullet at index 5 of the bullet list, with its index attribute, so a hit can
        // be seen to blank that entry.
        gBulletList[5] = s;
        Attr(s, ATTR_LIST_INDEX) = 5;
        auto draws = DrawsDuring([&] { UpdateEnemyBullet(s); });
        std::string what = "offset " + std::to_string(c.dx) + "," + std::to_string(c.dy);
        EXPECT_EQ(Attr(s, ATTR_KIND) == KIND_FREE, c.hit) << what;
        EXPECT_EQ(gBulletList[5] == 0, c.hit) << what;
        EXPECT_EQ(Attr(p, PLAYER_ATTR_LIFE), c.hit ? c.life - 4 : c.life) << what;
        // A hit sets a hurt timer of 30.
        EXPECT_EQ(Attr(p, PLAYER_ATTR_HURT_TIMER), c.hit ? 30 : 0) << what;
        if (!c.hit) continue;
        // Sixteen sparks of the hit strip at the ship: scale, speed, heading, rotation each.
        ASSERT_EQ(draws.size(), 64u) << what;
        // The second draw of the first spark is its speed, bound 600, as in the spark burst.
        EXPECT_EQ(BoundsOf(draws)[1], 600);
        for (int fx : Sparks()) {
            EXPECT_EQ(EffectAttr(fx, FX_SPRITE), 51);
            // The sparks start at the ship's x and at its y + 1, in 1/256 units.
            EXPECT_EQ(EffectAttr(fx, FX_FIXED_X), (MID_X + c.dx) * 256);
            EXPECT_EQ(EffectAttr(fx, FX_FIXED_Y), (MID_Y + c.dy + 1) * 256);
        }
    }
}

TEST(EnemyBulletStep, AbsorbingEnemiesSwallowBulletsWithinTheirKindsRadius) {
    // Kind 1 absorbs with radius base 32, so within 36 units; kind 0 does not absorb.
    struct Case {
        const char* what;
        int kind, distance, height;
        bool listed;
        bool absorbed;
    } cases[] = {
        {"inside", 1, 35, 16, true, true},
        {"at the radius", 1, 36, 16, true, false},
        {"at any height", 1, 35, 120, true, true},
        {"blanked from the list", 1, 0, 16, false, false},
        {"not an absorber", 0, 0, 16, true, false},
    };
    for (const Case& c : cases) {
        NewWorld();
        int e = SpawnEnemy(MID_X, MID_Y, c.kind);
        // Neither the enemy's own radius nor its life matter.
        Attr(e, ENEMY_ATTR_RADIUS) = 0;
        Attr(e, ENEMY_ATTR_LIFE) = 0;
        gEnemyList[0] = c.listed ? e : 0;
        gEnemyCount = 1;
        int s = SpawnEnemyBullet(MID_X + c.distance, MID_Y, 0, 0, GRID, 0, BULLET_PLAIN);
        Attr(s, BULLET_ATTR_HEIGHT) = c.height;
        UpdateEnemyBullet(s);
        EXPECT_EQ(Attr(s, ATTR_KIND) == KIND_FREE, c.absorbed) << c.what;
        if (!c.absorbed) continue;
        std::vector<int> sparks = Sparks();
        // Absorption leaves four sparks of sprite 43 at the bullet's y + 1.
        ASSERT_EQ(sparks.size(), 4u) << c.what;
        EXPECT_EQ(EffectAttr(sparks[0], FX_SPRITE), 43);
        EXPECT_EQ(EffectAttr(sparks[0], FX_FIXED_Y), (MID_Y + 1) * 256);
    }
}

TEST(EnemyBulletStep, FadesBeyondTheEdgeAndGoesPastSixtyThree) {
    struct Case {
        int x, y, overshoot;
        bool removed;
        int flags, blend;
    } cases[] = {
        {384, 116, 62, false, SPRITE_FLAG_ALPHA, 7},
        {384, 114, 63, false, SPRITE_FLAG_ALPHA, 3},
        {384, 112, 64, true, 0, 0},
    };
    for (const Case& c : cases) {
        NewWorld();
        // Checking the overshoot first ties each case to the field geometry.
        ASSERT_EQ(FieldOvershoot(c.x, c.y), c.overshoot);
        int s = SpawnEnemyBullet(MID_X, MID_Y, 0, 0, GRID, 0, BULLET_PLAIN);
        // The bullet is placed directly, because a spawn at that point outside the field is
        // refused.
        MoveBulletTo(s, c.x, c.y);
        UpdateEnemyBullet(s);
        EXPECT_EQ(Attr(s, ATTR_KIND) == KIND_FREE, c.removed) << "overshoot " << c.overshoot;
        EXPECT_EQ(gSpriteList.entryCount, c.removed ? 0 : 1) << "overshoot " << c.overshoot;
        if (c.removed) continue;
        EXPECT_EQ(LastQueued().flags, c.flags);
        EXPECT_EQ(LastQueued().blend, c.blend);
    }
}

TEST(EnemyBulletStep, SpritesFromSixteenHundredAreDrawnUnrotated) {
    for (int sprite : {1599, 1600}) {
        NewWorld();
        int s = SpawnEnemyBullet(MID_X, MID_Y, 128, 0, sprite, 0, BULLET_PLAIN);
        UpdateEnemyBullet(s);
        // Sprite 1599 is drawn at the screen angle 75 that heading 128 gives; sprite 1600 and
        // above are drawn at angle 0.
        EXPECT_EQ(LastQueued().angle, sprite == 1599 ? 75 : 0) << "sprite " << sprite;
    }
}
