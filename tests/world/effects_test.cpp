// The effect pool: slot hand-out, the spawners' random draws, the per-frame step and what each
// kind of effect queues into the sprite list.
#include "world/effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/kit.h"
#include "base/screen.h"
#include "base/sprite_list.h"
#include "kit/kit_testing.h"
#include "world/geometry.h"

namespace {

// Returns the argument lists of the GetRandom calls made while f runs: first the bound, then the
// value drawn. Logging is on only around f, so draws made elsewhere are not counted.
template <typename F>
std::vector<std::vector<long long>> DrawsDuring(F f) {
    // Taking the calls first throws away anything logged before, so the result begins with f's own
    // calls.
    KitTestTakeCalls();
    KitTestLogCalls(true);
    f();
    KitTestLogCalls(false);
    std::vector<std::vector<long long>> draws;
    for (const KitCall& call : KitTestTakeCalls())
        if (call.name == "GetRandom") draws.push_back(call.args);
    return draws;
}

// Keeps only the bounds, so a test can check which ranges were drawn, and in what order, without
// depending on the seed.
std::vector<long long> Bounds(const std::vector<std::vector<long long>>& draws) {
    std::vector<long long> bounds;
    for (const auto& d : draws) bounds.push_back(d[0]);
    return bounds;
}

// Marks every slot as debris, the low ones included. The only slot AllocEffect can then find is
// one a test frees afterwards.
void FillPool() {
    for (int s = 0; s < EFFECT_SLOTS; s++) EffectAttr(s, FX_KIND) = EFFECT_KIND_DEBRIS;
}

// One sprite-list entry read back. The fields follow the order of the initialiser in Entry.
struct Queued {
    int x, y, height, scale, angle, sprite, flags, blend, shadow;
};

// Reads column e of each field array. It does not check e against entryCount, so callers check the
// count first.
Queued Entry(int e) {
    auto f = [e](int field) { return gSpriteList.fields[field][e]; };
    return {f(SPRITE_ENTRY_X),
            f(SPRITE_ENTRY_Y),
            f(SPRITE_ENTRY_HEIGHT),
            f(SPRITE_ENTRY_SCALE_PERCENT),
            f(SPRITE_ENTRY_ANGLE),
            f(SPRITE_ENTRY_SPRITE),
            f(SPRITE_ENTRY_FLAGS),
            f(SPRITE_ENTRY_BLEND_VALUE),
            f(SPRITE_ENTRY_SHADOW_SPRITE)};
}

// Queues the pool afresh and returns the one entry expected.
Queued QueueOnly() {
    // Clearing first makes entry 0 the one this queueing wrote. The count check is EXPECT rather
    // than ASSERT, so a wrong count is reported and entry 0 is still returned.
    ClearSpriteList();
    QueueEffectSprites();
    EXPECT_EQ(gSpriteList.entryCount, 1);
    return Entry(0);
}

}  // namespace

// AllocEffect hands out a slot without marking it; the slot stays free until the caller gives it a
// kind. After the clear it returns 4, and once slot 4 holds a spark the next call returns 5.
TEST(Effects, AllocEffectScansFromTheCursorAndSkipsTheSlotBelowIt) {
    ClearEffects();
    EXPECT_EQ(AllocEffect(), 4);
    EffectAttr(4, FX_KIND) = EFFECT_KIND_SPARK;
    EXPECT_EQ(AllocEffect(), 5);

    // Each case sets the cursor, frees one slot in an otherwise full pool, and gives the expected
    // slot and cursor afterwards. The scan runs up from the cursor and wraps, but never reaches
    // the slot just below it: from cursor 10 a free slot 9 is not found and the call returns -1.
    // On success the cursor rests on the slot found. On failure it ends one below where it began,
    // so 10 becomes 9 and 4093 becomes 4092.
    struct Case {
        int cursor, freeSlot, result, cursorAfter;
    } cases[] = {
        {10, 9, -1, 9},  // never examined in this call
        {10, 8, 8, 8},         {10, 4093, 4093, 4093}, {10, 10, 10, 10}, {4093, 4092, -1, 4092},
        {4, 4093, 4093, 4093}, {5, 4, -1, 4},          {10, 3, -1, 9},  // slots 0..3 are never
                                                                        // handed out
    };
    // Refilling the pool for each case keeps slots freed by earlier cases from being found.
    for (const Case& c : cases) {
        FillPool();
        FreeEffect(c.freeSlot);
        gEffectCursor = c.cursor;
        EXPECT_EQ(AllocEffect(), c.result) << "cursor " << c.cursor << " free " << c.freeSlot;
        EXPECT_EQ(gEffectCursor, c.cursorAfter) << "cursor " << c.cursor << " free " << c.freeSlot;
    }
    // Clearing puts the cursor back on the first slot that is ever handed out.
    ClearEffects();
    EXPECT_EQ(gEffectCursor, FIRST_EFFECT_SLOT);
}

TEST(Effects, BurstsDrawScaleSpeedHeadingForEveryPieceAndRotationOnlyWithRoom) {
    ClearEffects();
    SeedRandom(4357);
    // Three pieces, each with room, so every piece makes all four of its draws. With the seed
    // fixed, the first piece's values are known.
    auto draws = DrawsDuring([] { SpawnSparkBurst(300, 500, 16, 3, 600, 51); });
    std::vector<long long> withRoom = {80,   600,  1024, 1024, 80,   600,
                                       1024, 1024, 80,   600,  1024, 1024};
    // Each piece draws, in order, against bounds of 80 for scale, 600 for speed, 1024 for heading
    // and 1024 for rotation.
    EXPECT_EQ(Bounds(draws), withRoom);
    // The seed's first four outputs make the first piece.
    ASSERT_GE(draws.size(), 4u);
    // Worked: the piece's scale is 80 + 66 = 146 and its speed 600 + 600 = 1200. So each draw is
    // added to a base equal to its bound, and a draw can equal its bound.
    EXPECT_EQ(draws[0][1], 66);
    EXPECT_EQ(draws[1][1], 600);
    EXPECT_EQ(draws[2][1], 523);
    EXPECT_EQ(draws[3][1], 134);
    int s = FIRST_EFFECT_SLOT;
    EXPECT_EQ(EffectAttr(s, FX_KIND), EFFECT_KIND_SPARK);
    EXPECT_EQ(EffectAttr(s, FX_SCALE), 146);
    EXPECT_EQ(EffectAttr(s, FX_SPEED), 1200);
    EXPECT_EQ(EffectAttr(s, FX_HEADING), 523);
    EXPECT_EQ(EffectAttr(s, FX_ROTATION), 134);
    EXPECT_EQ(EffectAttr(s, FX_SPRITE), 51);
    EXPECT_EQ(EffectAttr(s, FX_HEIGHT), 16);
    // Positions are kept in 1/256 units, so x 300 is stored as 76800.
    EXPECT_EQ(EffectAttr(s, FX_FIXED_X), 300 * 256);
    int vx, vy;
    // The velocity comes from PolarToXY with the speed given for both radii.
    PolarToXY(523, 1200, 1200, vx, vy);
    EXPECT_EQ(EffectAttr(s, FX_VEL_X), vx);
    EXPECT_EQ(EffectAttr(s, FX_VEL_Y), vy);
    // The three pieces take three slots in a row and leave the fourth one free.
    EXPECT_EQ(EffectAttr(s + 2, FX_KIND), EFFECT_KIND_SPARK);
    EXPECT_EQ(EffectAttr(s + 3, FX_KIND), EFFECT_KIND_FREE);

    // With no free slot, the debris burst still draws scale, speed and heading for every piece but
    // skips the rotation. A bound of 0 always draws 0.
    FillPool();
    draws = DrawsDuring([] { SpawnDebrisBurst(300, 500, 16, 3, 0, 1692); });
    std::vector<long long> full = {80, 0, 1024, 80, 0, 1024, 80, 0, 1024};
    EXPECT_EQ(Bounds(draws), full);
    for (const auto& d : draws) {
        if (d[0] == 0) {
            EXPECT_EQ(d[1], 0);
        }
    }

    // Single spawns draw their rotation only when they found a slot; the others never draw.
    EXPECT_TRUE(DrawsDuring([] { SpawnSpark(0, 0, 0, 0, 0, 43, 100); }).empty());
    // After the clear, a single debris finds a slot and draws only its rotation. The single spark
    // above, with the pool still full, drew nothing.
    ClearEffects();
    EXPECT_EQ(Bounds(DrawsDuring([] { SpawnDebris(0, 0, 0, 0, 0, 1692, 100); })),
              std::vector<long long>{1024});
    // Score popups, fading sprites, the step and the queueing use no random numbers at all.
    EXPECT_TRUE(DrawsDuring([] {
                    SpawnScorePopup(0, 0, 5, 1);
                    SpawnFadingSprite(0, 0, 0, 100, 0, 0, 95, 4, 8);
                    UpdateEffects();
                    QueueEffectSprites();
                }).empty());
}

TEST(Effects, SparksAndDebrisMoveAnimateAndExpire) {
    struct Case {
        int kind, spriteStep;  // ages at which the strip advances are multiples of this
    } cases[] = {{EFFECT_KIND_SPARK, 2}, {EFFECT_KIND_DEBRIS, 4}};
    for (const Case& c : cases) {
        ClearEffects();
        // These spawns move along x only, by 384/256 = 1.5 units a step. At age 15, x is (25600 +
        // 5760) / 256 = 122.
        int s = c.kind == EFFECT_KIND_SPARK ? SpawnSpark(100, 200, 16, 0, 384, 43, 150)
                                            : SpawnDebris(100, 200, 16, 0, 384, 1692, 150);
        ASSERT_EQ(s, FIRST_EFFECT_SLOT);
        for (int age = 1; age <= 15; age++) {
            UpdateEffects();
            ASSERT_EQ(EffectAttr(s, FX_AGE), age);
            EXPECT_EQ(EffectAttr(s, FX_X), (100 * 256 + 384 * age) / 256) << "age " << age;
            EXPECT_EQ(EffectAttr(s, FX_Y), 200);
            int base = c.kind == EFFECT_KIND_SPARK ? 43 : 1692;
            // The strip advances every spriteStep ages. A spark at age 15 shows 43 + 15/2 = 50 and
            // debris shows 1692 + 15/4 = 1695, the values checked in the queued entry below.
            EXPECT_EQ(EffectAttr(s, FX_SPRITE), base + age / c.spriteStep) << "age " << age;
        }
        Queued q = QueueOnly();
        if (c.kind == EFFECT_KIND_SPARK) {
            EXPECT_EQ(q.sprite, 50);
            EXPECT_EQ(q.flags, SPRITE_FLAG_ADD);
            EXPECT_EQ(q.blend, 255);
        } else {
            EXPECT_EQ(q.sprite, 1695);
            EXPECT_EQ(q.flags, 0);
            EXPECT_EQ(q.blend, 0);
        }
        EXPECT_EQ(q.x, EffectAttr(s, FX_X));
        // The queued y is half of the field y of 200.
        EXPECT_EQ(q.y, 100);
        EXPECT_EQ(q.height, 16);
        EXPECT_EQ(q.scale, 150);
        EXPECT_EQ(q.angle, EffectAttr(s, FX_ROTATION));
        EXPECT_EQ(q.shadow, 0);
        // The sixteenth step frees the slot and zeroes its age.
        UpdateEffects();
        EXPECT_EQ(EffectAttr(s, FX_KIND), EFFECT_KIND_FREE) << "kind " << c.kind;
        EXPECT_EQ(EffectAttr(s, FX_AGE), 0);
    }
}

TEST(Effects, FadingSpritesFadeInLingerFadeOutAndGrow) {
    ClearEffects();
    // Worked: alpha holds at 255 up to age 4, then drops 15 a step while the scale grows 8 a step.
    // At age 19 the blend is 255 - 225 = 30 and the scale is 220.
    ASSERT_TRUE(SpawnFadingSprite(320, 560, 40, 100, 0, 0, 95, 4, 8));
    int s = FIRST_EFFECT_SLOT;
    for (int age = 0; age <= 19; age++) {
        if (age > 0) UpdateEffects();
        Queued q = QueueOnly();
        int alpha = age <= 4 ? 255 : 255 - 15 * (age - 4);
        EXPECT_EQ(q.blend, alpha) << "age " << age;
        EXPECT_EQ(q.scale, age <= 4 ? 100 : 100 + 8 * (age - 4)) << "age " << age;
        EXPECT_EQ(q.flags, SPRITE_FLAG_ALPHA);
        EXPECT_EQ(q.sprite, 95);
    }
    // Queueing again without a step gives the same entry. The step to age 20 then frees the slot,
    // although the last blend drawn was still 30.
    EXPECT_EQ(QueueOnly().blend, 30);
    UpdateEffects();
    EXPECT_EQ(EffectAttr(s, FX_KIND), EFFECT_KIND_FREE);

    // A long life fades in over the first sixteen frames; the additive bit picks the blend.
    ClearEffects();
    // The sprite queued is 95 with the additive flag: the EFFECT_SPRITE_ADDITIVE added here is
    // taken off the sprite number and sets the blend instead. At age 15 the blend is 240; from 16
    // on it is 255.
    SpawnFadingSprite(320, 560, 40, 100, 0, 0, EFFECT_SPRITE_ADDITIVE + 95, 30, 0);
    for (int age = 0; age <= 16; age++) {
        if (age > 0) UpdateEffects();
        Queued q = QueueOnly();
        EXPECT_EQ(q.blend, age < 16 ? 16 * age : 255) << "age " << age;
        EXPECT_EQ(q.flags, SPRITE_FLAG_ADD);
        EXPECT_EQ(q.sprite, 95);
    }
}

TEST(Effects, ScorePopupShowsItsDigitsRisesAndExpires) {
    ClearEffects();
    // Queues 70 as two digits, units first, with no leading zero in the third cell.
    ASSERT_TRUE(SpawnScorePopup(284, 500, 70, 3));
    ClearSpriteList();
    QueueEffectSprites();
    ASSERT_EQ(gSpriteList.entryCount, 2);
    Queued units = Entry(0), tens = Entry(1);
    EXPECT_EQ(units.sprite, SPRITE_DIGIT_0 + 0);
    // The units digit sits at 284 + 36 - 8 = 312, and each higher digit 11 to the left of it, here
    // 301.
    EXPECT_EQ(units.x, 284 + 36 - 8);
    EXPECT_EQ(tens.sprite, SPRITE_DIGIT_0 + 7);
    EXPECT_EQ(tens.x, 284 + 36 - 8 - 11);
    EXPECT_EQ(units.height, 64);
    EXPECT_EQ(units.flags, SPRITE_FLAG_ALPHA);
    EXPECT_EQ(units.blend, 255);
    EXPECT_EQ(units.scale, 100);

    // Fifteen steps lift the digits one unit a step to 79 and lower the blend 16 a step to 15. The
    // sixteenth step frees the slot.
    for (int i = 1; i <= 15; i++) UpdateEffects();
    ClearSpriteList();
    QueueEffectSprites();
    ASSERT_EQ(gSpriteList.entryCount, 2);
    EXPECT_EQ(Entry(0).height, 64 + 15);
    EXPECT_EQ(Entry(0).blend, 255 - 16 * 15);
    UpdateEffects();
    EXPECT_EQ(EffectAttr(FIRST_EFFECT_SLOT, FX_KIND), EFFECT_KIND_FREE);

    // Zero still shows one digit; a number too wide for its cells loses its top digits.
    struct Case {
        int number, cells;
        std::vector<int> digits;
    } cases[] = {{0, 3, {0}}, {105, 3, {5, 0, 1}}, {12345, 2, {5, 4}}};
    for (const Case& c : cases) {
        ClearSpriteList();
        // Entries come units first, so 105 reads 5, 0, 1, and 12345 in two cells keeps only 5 and
        // 4.
        QueueNumberSprites(0, 0, 0, c.number, c.cells, 0);
        std::vector<int> digits;
        for (int e = 0; e < gSpriteList.entryCount; e++)
            digits.push_back(Entry(e).sprite - SPRITE_DIGIT_0);
        EXPECT_EQ(digits, c.digits) << "number " << c.number;
    }
}
