// The last boss's last forms: kind 57's wanted minions, its spark ring with the minions sent from
// it, its rise and centre rings; the minions' orbit places, steering, hand-over of hits, fire,
// facing and death without a parent; kind 58's entry, sinking twin fans, sweeps, dashes, hopping
// rings, twin bursts and the cycle's restart, corner sparks, scenery and afterimage.
#include "enemies/last_boss_final.h"

#include <gtest/gtest.h>

#include <iterator>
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

// The sprite checked on kind 58's twin fans, read with Bullets(TWIN_SPRITE, true), and in the
// twin-burst checks, read with Bullets(TWIN_SPRITE, false).
constexpr int TWIN_SPRITE = 1588;
constexpr int POST_X = BOSS58_POST_X, POST_Y = BOSS58_POST_Y;

// Scans every effect slot from 0 upwards and returns the slots whose kind and sprite both match,
// in ascending slot order. The tests index the result by spark number, so each check expects the
// sparks to sit in the order they were made.
std::vector<int> EffectsOf(int kind, int sprite) {
    std::vector<int> out;
    for (int s = 0; s < EFFECT_SLOTS; s++)
        if (EffectAttr(s, FX_KIND) == kind && EffectAttr(s, FX_SPRITE) == sprite) out.push_back(s);
    return out;
}

// Each Step empties the effect table before updating, so any effect counted after a Step was made
// in that one frame.
class LastBossFinalTest : public FarShipTest {
protected:
    void Step(void (*update)(int), int slot) override {
        ClearEffects();
        EnemyTest::Step(update, slot);
    }
    // Builds a kind 61 minion at (x, y) with the given age, orbit heading, orbit radius and parent
    // slot. The parent may be any number, including -1 or a slot with no kind 57 in it.
    int Minion(int parent, int heading, int radius, int age, int x = 500, int y = 500) {
        int m = Spawn(61, x, y, age);
        A(m, MINION_ATTR_HEADING) = heading;
        A(m, MINION_ATTR_RADIUS) = radius;
        A(m, ENEMY_ATTR_PARENT_SLOT) = parent;
        return m;
    }
    // Builds kind 58 at its post in a chosen state and state frame. The height is forced to 32,
    // the height the entry sinks to by age 47, so later tests skip the descent.
    int Boss58(int state, int t, int age, int x = POST_X, int y = POST_Y) {
        int boss = Spawn(58, x, y, age);
        A(boss, BOSS58_ATTR_STATE) = state;
        A(boss, BOSS58_ATTR_STATE_FRAME) = t;
        A(boss, ENEMY_ATTR_HEIGHT) = 32;
        return boss;
    }
};

}  // namespace

// --- Both forms ----------------------------------------------------------------------------------

TEST_F(LastBossFinalTest, Forms57And58ShowTheFormsLeftFlickeringAndStopTheScroll) {
    // shown is the forms-left value expected after one update at that age. Across these ages 57
    // moves between 2 and 1 and 58 between 1 and 0, while the scroll is stopped at every age.
    struct Case {
        int kind, age, shown;
    } cases[] = {{57, 0, 2}, {57, 4, 1}, {57, 179, 2}, {57, 180, 1},
                 {58, 0, 1}, {58, 4, 0}, {58, 179, 1}, {58, 184, 0}};
    for (const Case& c : cases) {
        StartGame(1);
        // A nonzero scroll speed, so the check below shows the form sets it to 0.
        GameStateAttr(GS_SCROLL_SPEED) = -9;
        int boss = Spawn(c.kind, POST_X, POST_Y, c.age);
        // Started at 30 so the check below can see exactly one step added by the single update.
        A(gPlayerSlot, PLAYER_ATTR_SCENERY_DROP) = 30;
        (c.kind == 57 ? UpdateEnemyKind57 : UpdateEnemyKind58)(boss);
        EXPECT_EQ(GameStateAttr(GS_BOSS_FORMS_LEFT), c.shown) << c.kind << " at " << c.age;
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), 0);
        EXPECT_EQ(A(gPlayerSlot, PLAYER_ATTR_SCENERY_DROP), 31) << "one a frame";
    }
}

// --- Kind 57 -------------------------------------------------------------------------------------

TEST_F(LastBossFinalTest, Kind57WantsMoreMinionsAsItWeakensAndWithTheLevel) {
    // listed is how many kind 61 objects exist beside the boss. Level 1 at life 1000 wants 4,
    // while life 400 or level 21 wants more, and the wanted count does not depend on how many are
    // already listed.
    struct Case {
        int life, level, listed, wanted;
    } cases[] = {
        {1000, 1, 0, 4}, {1000, 21, 2, 11}, {400, 1, 5, 9}, {40, 21, 0, 12}, {1200, 3, 1, 4}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(57, 560, 320, 1);
        A(boss, ENEMY_ATTR_LIFE) = c.life;
        // These extra kind 61 objects have no parent set; the check below still counts all of them
        // as the boss's minions.
        for (int i = 0; i < c.listed; i++) Spawn(61, 300, 500);
        UpdateEnemyKind57(boss);
        EXPECT_EQ(A(boss, BOSS57_ATTR_MINIONS_WANTED), c.wanted) << c.life << " on " << c.level;
        EXPECT_EQ(A(boss, BOSS57_ATTR_MINIONS), c.listed);
    }
}

// Two jitter draws per spark, for y and then x, before the spark's own; the minion's colour after
// its spark, whether or not it came.
TEST_F(LastBossFinalTest, Kind57SendsOneMinionFromItsFullRingEvery128FramesWhileItWantsMore) {
    // The random bounds drawn for one ring spark: 2 for the y jitter, 2 for the x jitter, then
    // 1024 for the spark itself.
    const std::vector<long long> SPARK = {2, 2, 1024};
    struct Case {
        int age, listed;
        bool tableFull;
        // Ages 160, 288 and 416 each send one minion, from points 1, 9 and 5. Ages 161 and 32 send
        // none. Four listed minions already meet level 1's wanted count, so none is sent. A full
        // table still picks point 1.
        int point;  // the ring point it leaves from; -1: none
    } cases[] = {{160, 0, false, 1}, {288, 2, false, 9},  {416, 3, false, 5}, {161, 0, false, -1},
                 {32, 0, false, -1}, {160, 4, false, -1}, {160, 0, true, 1}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(57, 560, 320, c.age);
        for (int i = 0; i < c.listed; i++) Spawn(61, 300, 500);
        std::vector<int> before = SlotsOfKind(61);
        // With no free slot the minion cannot appear, yet the colour draw and the count rise both
        // still happen, as the expectations below show.
        if (c.tableFull) FillObjectTableLeaving();
        // Discards whatever the setup logged, so only this update's draws are compared.
        TakeLog();
        UpdateEnemyKind57(boss);
        Draws draws = TakeLog().draws;
        std::vector<long long> expected;
        // Twelve sparks of three draws each. The colour draw, bound 3, follows the spark of the
        // leaving point, so it sits at index 3 × point + 3.
        for (int i = 0; i < 12; i++) {
            expected.insert(expected.end(), SPARK.begin(), SPARK.end());
            if (i == c.point) expected.push_back(3);
        }
        EXPECT_EQ(Bounds(draws), expected) << c.age;
        // The count goes up by one whenever a point is chosen, even in the full-table case where
        // no minion was made.
        EXPECT_EQ(A(boss, BOSS57_ATTR_MINIONS), c.listed + (c.point >= 0)) << c.age;
        std::vector<int> after = SlotsOfKind(61);
        if (c.point < 0 || c.tableFull) {
            EXPECT_EQ(after, before) << c.age;
            continue;
        }
        ASSERT_EQ(after.size(), before.size() + 1) << c.age;
        int m = after.back();
        // The ring turns by age / 8. At age 160 from point 1 this gives 85 + 20 = 105. At age 288
        // from point 9 it gives 765 + 36 = 801.
        int heading = 85 * c.point + c.age / 8;
        int dx, dy;
        PolarToXY(heading, 240, 240, dx, dy);
        // The minion starts on the ring at radius 240 about x 320, y 560, the same centre the
        // ring's bullets come from.
        EXPECT_EQ(A(m, ATTR_X), 320 + dx);
        EXPECT_EQ(A(m, ATTR_Y), 560 + dy);
        // The colour is the value of the draw that follows the leaving point's spark.
        EXPECT_EQ(A(m, MINION_ATTR_COLOUR), draws[3 * c.point + 3][1]);
        EXPECT_EQ(A(m, MINION_ATTR_HEADING), heading % 1024);
        EXPECT_EQ(A(m, MINION_ATTR_RADIUS), 240);
        EXPECT_EQ(A(m, ENEMY_ATTR_PARENT_SLOT), boss);
    }
}

TEST_F(LastBossFinalTest, Kind57RingSparksRiseAboutTheMiddleAtTheGrowingRadius) {
    // At age 40 the ring's radius is 2 × 40 + 80 = 160 and its turn is 40 / 8 = 5.
    int boss = Spawn(57, 560, 320, 40);
    TakeLog();
    UpdateEnemyKind57(boss);
    Draws draws = TakeLog().draws;
    std::vector<int> sparks = EffectsOf(EFFECT_KIND_SPARK, 51);
    ASSERT_EQ(sparks.size(), 12u);
    for (int i = 0; i < 12; i++) {
        int dx, dy;
        PolarToXY(85 * i + 5, 160, 160, dx, dy);  // r = 2a + 80
        int s = sparks[i];
        // Each spark sits at 319 plus its x jitter draw (index 3i + 1) and 559 plus its y jitter
        // draw (index 3i), on top of its ring offset.
        EXPECT_EQ(EffectAttr(s, FX_X), 319 + draws[3 * i + 1][1] + dx) << i;
        EXPECT_EQ(EffectAttr(s, FX_Y), 559 + draws[3 * i][1] + dy) << i;
        EXPECT_EQ(EffectAttr(s, FX_HEADING), 767);
        EXPECT_EQ(EffectAttr(s, FX_SPEED), 1600);
        EXPECT_EQ(EffectAttr(s, FX_HEIGHT), 16);
        EXPECT_EQ(EffectAttr(s, FX_SCALE), 100);
    }
}

// Height climbs by one each frame until it reaches 80, which then holds. The fall speed rises at
// ages 240 and 752 but not past 4. The centre ring fires at ages 0, 64, 240 and 752, with the
// sprite that goes with each age, and does not fire at 241.
TEST_F(LastBossFinalTest, Kind57RisesRaisesTheFallSpeedAndRingsTheMiddleWithoutFlashes) {
    struct Case {
        int age, height, heightAfter, fall, fallAfter, ringSprite;
    } cases[] = {{240, 32, 33, 0, 1, 1644}, {752, 80, 80, 3, 4, 1644}, {240, 50, 51, 4, 4, 1644},
                 {241, 79, 80, 0, 0, 0},    {64, 32, 33, 2, 2, 1640},  {0, 32, 33, 0, 0, 1632}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Spawn(57, 540, 340, c.age);
        A(boss, ENEMY_ATTR_HEIGHT) = c.height;
        A(gPlayerSlot, PLAYER_ATTR_SCENERY_FALL_SPEED) = c.fall;
        // A pending muzzle flash, so the check for no sprite 43 sparks shows the centre ring does
        // not turn it into flash sparks.
        gMuzzleFlashPending = true;
        UpdateEnemyKind57(boss);
        // The boss steps 4 units on each axis towards (560, 320) whatever its age.
        EXPECT_EQ(A(boss, ATTR_X), 544) << "4 per axis towards (560, 320)";
        EXPECT_EQ(A(boss, ATTR_Y), 336);
        EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), c.heightAfter) << c.age;
        EXPECT_EQ(A(gPlayerSlot, PLAYER_ATTR_SCENERY_FALL_SPEED), c.fallAfter) << c.age;
        if (c.ringSprite == 0) {
            EXPECT_TRUE(Bullets().empty()) << c.age;
            continue;
        }
        // The ring's starting heading is 13 times the age, so it is turned differently at each
        // firing age, for example 3120 at age 240.
        EXPECT_EQ(Bullets(), Fan(13 * c.age, 32, 32, 512, c.ringSprite)) << c.age;
        int x, y;
        // The first ring bullet starts from x 320, y 560, the same centre the ring sparks use.
        Origin(BulletSlots()[0], 112, x, y);
        EXPECT_EQ(x, 320);
        EXPECT_EQ(y, 560);
        EXPECT_EQ(EffectsOf(EFFECT_KIND_SPARK, 51).size(), 12u) << "the ring's, and no flash";
        EXPECT_EQ(EffectsOf(EFFECT_KIND_SPARK, 43).size(), 0u);
    }
}

// --- Kind 61, the minion -------------------------------------------------------------------------

// The target is ((1024 k) / n + (A L) / 7) % 1024; here k = 0, so A L / 7 on its own.
TEST_F(LastBossFinalTest, MinionsSteerTheShorterWayToTheirPlaceOneUnitAPass) {
    struct Case {
        int heading, parentAge, level, minions, headingAfter;
    } cases[] = {
        {100, 770, 1, 1, 103},   // three passes on level 1
        {100, 707, 1, 1, 101},   // reaches the target and stays
        {100, 700, 1, 1, 100},   //
        {1020, 35, 1, 1, 1023},  // up towards 5 across the top
        {1023, 14, 1, 1, 2},     // and over it, taken into 0..1023
        {2, 7000, 1, 1, 1023},   // down towards 1000 across 0
        {600, 350, 1, 1, 603},   // 550 apart: up is shorter
        {290, 100, 21, 1, 297},  // seven passes on level 21
        {100, 770, 1, 0, 103},   // a count of 0 counts as 1
    };
    // In every case the parent sits at the same place, and only its age, its level and its listed
    // count set the minion's target.
    for (const Case& c : cases) {
        StartGame(c.level);
        int parent = Spawn(57, 560, 320, c.parentAge);
        A(parent, BOSS57_ATTR_MINIONS) = c.minions;
        // Radius 176 is the settled orbit, so only the heading changes in this update.
        int m = Minion(parent, c.heading, 176, 100);
        UpdateEnemyKind61(m);
        EXPECT_EQ(A(m, MINION_ATTR_HEADING), c.headingAfter)
            << c.heading << " towards " << c.parentAge * c.level / 7;
        int dx, dy;
        // After steering, the minion is placed on its new heading at radius 176 about x 320, y
        // 560.
        PolarToXY(c.headingAfter, 176, 176, dx, dy);
        EXPECT_EQ(A(m, ATTR_X), 320 + dx);
        EXPECT_EQ(A(m, ATTR_Y), 560 + dy);
    }
}

// Stepping down across 0 must not leave it circling: it settles on the far side of the turn.
TEST_F(LastBossFinalTest, AMinionSteeringDownAcrossZeroSettlesOnItsPlace) {
    // Only the minion is stepped, so the parent's age, and with it the target, stays fixed across
    // the twelve frames.
    int parent = Spawn(57, 560, 320, 7000);  // target 1000 on level 1
    A(parent, BOSS57_ATTR_MINIONS) = 1;
    int m = Minion(parent, 2, 176, 100);
    std::vector<int> headings;
    for (int f = 0; f < 12; f++) {
        Step(UpdateEnemyKind61, m);
        headings.push_back(A(m, MINION_ATTR_HEADING));
    }
    // The first pass goes 2, 1, 0, 1023. The next passes keep stepping down 3 a frame and stop on
    // 1000 instead of overshooting it.
    EXPECT_EQ(headings, (std::vector<int>{1023, 1020, 1017, 1014, 1011, 1008, 1005, 1002, 1000,
                                          1000, 1000, 1000}));
}

TEST_F(LastBossFinalTest, MinionsSpreadEvenlyByTheListedMinionsInHigherSlots) {
    int parent = Spawn(57, 560, 320, 0);
    // With three listed minions the places are 1024 k / 3 with no age offset: 1024 × 2 / 3 = 682
    // and 1024 / 3 = 341.
    A(parent, BOSS57_ATTR_MINIONS) = 3;
    // k = 2, 1 and 0 from the lowest slot up: places 682, 341 and 0.
    int low = Minion(parent, 682, 176, 100);
    int mid = Minion(parent, 341, 176, 100);
    int high = Minion(parent, 0, 176, 100);
    // The assert puts this new minion in a higher slot, so if it were counted, every other
    // minion's k would shift by one and their places would move.
    int unlisted = SpawnEnemy(300, 500, 61);  // spawned this frame: not counted
    ASSERT_GT(unlisted, high);
    // Each minion already stands on its expected place, so an unchanged heading shows which k it
    // was given.
    for (int s : {low, mid, high}) UpdateEnemyKind61(s);
    EXPECT_EQ(A(low, MINION_ATTR_HEADING), 682);
    EXPECT_EQ(A(mid, MINION_ATTR_HEADING), 341);
    EXPECT_EQ(A(high, MINION_ATTR_HEADING), 0);
}

// The radius shrinks by one a frame until age 64, from 240 to 176, then holds. Whenever the
// minion's hit flash is nonzero, the parent loses one life and its hit flash becomes 8.
TEST_F(LastBossFinalTest, MinionsCloseInOverTheirFirst64FramesAndPassTheirHitsToTheParent) {
    struct Case {
        int age, radius, radiusAfter, hitFlash;
        bool parentHit;
    } cases[] = {{0, 240, 239, 0, false},
                 {63, 177, 176, 3, true},
                 {64, 176, 176, 1, true},
                 {500, 176, 176, 0, false}};
    for (const Case& c : cases) {
        StartGame(1);
        int parent = Spawn(57, 560, 320, 0);
        A(parent, BOSS57_ATTR_MINIONS) = 1;
        A(parent, ENEMY_ATTR_LIFE) = 900;
        int m = Minion(parent, 0, c.radius, c.age);
        A(m, ENEMY_ATTR_HIT_FLASH) = c.hitFlash;
        UpdateEnemyKind61(m);
        EXPECT_EQ(A(m, MINION_ATTR_RADIUS), c.radiusAfter) << c.age;
        // Heading 0 puts the minion straight along x from the centre, at x 320 + radius, y 560.
        EXPECT_EQ(A(m, ATTR_X), 320 + c.radiusAfter);
        EXPECT_EQ(A(m, ATTR_Y), 560);
        EXPECT_EQ(A(parent, ENEMY_ATTR_LIFE), c.parentHit ? 899 : 900) << c.age;
        EXPECT_EQ(A(parent, ENEMY_ATTR_HIT_FLASH), c.parentHit ? 8 : 0) << c.age;
    }
}

// From last frame's place; inside the proximity ring one slow bullet replaces the stream.
TEST_F(LastBossFinalTest, MinionsFireAimedStreamsByLevelAndASlowShotAtCloseRange) {
    // The stream sprite is 1536 + 32 + 4 × colour and the slow shot's sprite is 1664 + 4 × colour.
    constexpr int MX = 500, MY = 500, COLOUR = 2;
    struct Case {
        int level, age;
        bool close;
        int stream, slow;  // the stream's bullets and speed; the slow shot's speed (0: none)
        int streamSpeed;
    } cases[] = {
        {1, 0, false, 3, 0, 328},   {1, 0, true, 0, 164, 0},    {1, 94, false, 3, 0, 328},
        {1, 93, false, 0, 0, 0},    {8, 32, false, 0, 192, 0},  {7, 32, false, 0, 0, 0},
        {8, 160, false, 4, 0, 384}, {21, 54, false, 6, 0, 488}, {8, 128, false, 0, 192, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        // Ten units away on each axis puts the player inside the proximity ring, which swaps the
        // stream for the slow shot.
        if (c.close) PlacePlayer(MX + 10, MY + 10);
        // The aim is taken from the minion's place before the update. The update moves the minion
        // onto its orbit at (496, 560), yet the bullets still leave from (500, 500).
        int aim = AngleToPlayer(MX, MY);
        int parent = Spawn(57, 560, 320, 0);
        A(parent, BOSS57_ATTR_MINIONS) = 1;
        int m = Minion(parent, 0, 176, c.age, MX, MY);
        A(m, MINION_ATTR_COLOUR) = COLOUR;
        TakeLog();
        UpdateEnemyKind61(m);
        std::vector<Bullet> expected;
        if (c.stream > 0) expected = Stream(aim, c.stream, c.streamSpeed, 1536 + 32 + 4 * COLOUR);
        if (c.slow > 0) expected = expected + Stream(aim, 1, c.slow, 1664 + 4 * COLOUR);
        EXPECT_EQ(Bullets(), expected) << c.level << " at " << c.age << (c.close ? " close" : "");
        // The SE_28 sound goes with the slow shot only.
        EXPECT_EQ(Has(TakeLog().sounds, SE_28), c.slow > 0);
        if (expected.empty()) continue;
        int x, y;
        Origin(BulletSlots()[0], 0, x, y);
        EXPECT_EQ(x, MX);
        EXPECT_EQ(y, MY);
    }
}

TEST_F(LastBossFinalTest, MinionsFaceThePlayerInFourStepsOfTheirFlapping) {
    struct Case {
        int age, px, py, sprite;
    } cases[] = {{96, 620, 560, 2184 + 0 + 2},
                 {64, 520, 660, 2184 + 8 + 4},
                 {72, 520, 460, 2184 + 16 + 0},
                 {84, 420, 560, 2184 + 8 + 6}};  // the fourth frame shows the second again
    for (const Case& c : cases) {
        StartGame(1);
        PlacePlayer(c.px, c.py);
        int parent = Spawn(57, 560, 320, 0);
        A(parent, BOSS57_ATTR_MINIONS) = 1;
        // Heading 0 at radius 200 about x 320 gives x 520. The cases put the player to its right,
        // below it, above it and to its left.
        int m = Minion(parent, 0, 200, c.age);  // it stands at (520, 560)
        UpdateEnemyKind61(m);
        EXPECT_EQ(A(m, ATTR_X), 520);
        // The sprite is 2184 plus an offset for the player's side plus an offset for the flapping
        // step, and both parts depend on the age.
        EXPECT_EQ(A(m, ATTR_SPRITE), c.sprite) << c.age;
    }
}

TEST_F(LastBossFinalTest, AMinionWithoutItsParentStillFiresThenDiesWithItsRewards) {
    struct Case {
        const char* what;
        int parentKind;  // what the parent's slot holds; -1: the number is no slot
    } cases[] = {{"slot free", 0}, {"next form in the slot", KIND_ENEMY + 58}, {"no slot", -1}};
    for (const Case& c : cases) {
        StartGame(1);
        // Slot 1500 stands as the parent's slot; its kind is written directly, so no real kind 57
        // is involved.
        int parent = 1500;
        A(parent, ATTR_KIND) = c.parentKind == -1 ? 0 : c.parentKind;
        int m = Minion(c.parentKind == -1 ? -1 : parent, 0, 176, 0, 400, 480);
        UpdateEnemyKind61(m);
        // In the same update the minion still fires its three-bullet stream, then goes from the
        // table, giving the player 1200 points and 4 items.
        EXPECT_EQ(A(m, ATTR_KIND), 0) << c.what;
        EXPECT_EQ(Bullets().size(), 3u) << c.what;
        EXPECT_EQ(GameStateAttr(GS_SCORE), 1200) << c.what;
        EXPECT_EQ(ItemCount(), 4) << c.what;
        // Clears slot 1500 so the next case starts with it free.
        A(parent, ATTR_KIND) = 0;
    }
}

// --- Kind 58 -------------------------------------------------------------------------------------

TEST_F(LastBossFinalTest, Kind58SinksWhileItWalksInThenLeavesItsEntryAtItsPostFrom240) {
    // Spawned 40 units to the left and 40 below its post, at the entry height of 80.
    int boss = Spawn(58, POST_X - 40, POST_Y + 40);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 80);
    int firstFans = -1;
    // Steps ages 0 to 241. Sounds play at ages 0, 40 and 100, it stands on its post by age 9, and
    // it has sunk to 32 by age 47. The first twin fans come at age 48, the state changes from the
    // entry at 240, and from age 120 it leaves an afterimage on even ages.
    for (int a = 0; a <= 241; a++) {
        Step(UpdateEnemyKind58, boss);
        Log log = TakeLog();
        EXPECT_EQ(Has(log.sounds, SE_BREAK), a == 0) << a;
        EXPECT_EQ(Has(log.sounds, SE_CHECKPOINT), a == 40) << a;
        EXPECT_EQ(Has(log.sounds, SE_12), a == 100) << a;
        if (firstFans < 0 && !Bullets(TWIN_SPRITE, true).empty()) firstFans = a;
        if (a == 9) {
            EXPECT_EQ(A(boss, ATTR_X), POST_X);
            EXPECT_EQ(A(boss, ATTR_Y), POST_Y);
        }
        if (a == 47) {
            EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 32);
        }
        int state = a < 240 ? BOSS58_STATE_ENTRY : 1;
        EXPECT_EQ(A(boss, BOSS58_ATTR_STATE), state) << a;
        // The afterimage from a = 120, every other frame.
        bool image = !EffectsOf(EFFECT_KIND_FADING, 2208).empty();
        EXPECT_EQ(image, a >= 120 && a % 2 == 0) << a;
    }
    EXPECT_EQ(firstFans, 48);
    // Age 240 ends the entry, and the update at age 241 is the first sweep's first frame.
    EXPECT_EQ(A(boss, BOSS58_ATTR_STATE_FRAME), 1) << "the first sweep has run a frame";
    // One drop step for each of the 242 updates, from age 0 to 241.
    EXPECT_EQ(A(gPlayerSlot, PLAYER_ATTR_SCENERY_DROP), 242);
    EXPECT_EQ(A(gPlayerSlot, PLAYER_ATTR_SCENERY_FALL_SPEED), MAX_SCENERY_FALL_SPEED);
}

// Entry sparks (a heading and the spark's own draw each), the fans' flashes, then the corners'.
TEST_F(LastBossFinalTest, Kind58DrawsItsEntrySparksFirstAndItsCornerSparksLast) {
    // An entry frame at age 50, a point where the entry sparks, the fan flashes and the corner
    // sparks all show in one update.
    int boss = Boss58(BOSS58_STATE_ENTRY, 0, 50);
    TakeLog();
    UpdateEnemyKind58(boss);
    Draws draws = TakeLog().draws;
    // There are 16 entry draws (8 sparks with a heading and an own draw each), 12 fan-flash draws
    // and 12 corner draws. Every draw has bound 1024 except the corners' two jitter draws.
    std::vector<long long> expected(16 + 12 + 12, 1024);
    for (int c = 0; c < 4; c++) expected[28 + 3 * c] = expected[28 + 3 * c + 1] = 2;
    EXPECT_EQ(Bounds(draws), expected);
    std::vector<int> entry = EffectsOf(EFFECT_KIND_SPARK, 43);
    // All 24 sprite 43 sparks come in order: 8 entry sparks, 12 flash sparks, then the 4 corner
    // sparks from slot index 20 on.
    ASSERT_EQ(entry.size(), 8u + 12u + 4u);
    // Each entry spark's heading is the first draw of its pair, index 2i.
    for (int i = 0; i < 8; i++) EXPECT_EQ(EffectAttr(entry[i], FX_HEADING), draws[2 * i][1]);
    const int corners[4][2] = {{16, 624}, {256, 864}, {384, 256}, {632, 496}};
    for (int c = 0; c < 4; c++) {
        int s = entry[20 + c];
        // Each corner spark sits at its fixed corner plus its x jitter (index 28 + 3c + 1) and its
        // y jitter (index 28 + 3c). It uses scale 150, where the ring sparks use 100.
        EXPECT_EQ(EffectAttr(s, FX_X), corners[c][0] + draws[28 + 3 * c + 1][1]) << c;
        EXPECT_EQ(EffectAttr(s, FX_Y), corners[c][1] + draws[28 + 3 * c][1]) << c;
        EXPECT_EQ(EffectAttr(s, FX_HEADING), 767);
        EXPECT_EQ(EffectAttr(s, FX_SCALE), 150);
    }
}

TEST_F(LastBossFinalTest, Kind58TwinFansBounceOffTheTopOnItsBeatFromAge240AboveLevel4) {
    struct Case {
        // u shifts both fans' headings with the age, in opposite directions. In these cases the
        // fans bounce off the top only above level 4, and only at ages 240, 255 and 266.
        int level, age, u;
        int code;
    } cases[] = {{5, 240, 0, BULLET_BOUNCE_TOP}, {4, 240, 0, BULLET_PLAIN},
                 {5, 224, 83, BULLET_PLAIN},     {7, 255, -79, BULLET_BOUNCE_TOP},
                 {7, 256, -83, BULLET_PLAIN},    {21, 266, -95, BULLET_BOUNCE_TOP},
                 {5, 241, -6, BULLET_PLAIN}};
    for (const Case& c : cases) {
        StartGame(c.level);
        // The cycle-end state fires nothing itself, so every bullet with the twin sprite belongs
        // to the fans.
        int boss = Boss58(BOSS58_STATE_CYCLE_END, 0, c.age);  // a state that fires nothing
        UpdateEnemyKind58(boss);
        EXPECT_EQ(Bullets(TWIN_SPRITE, true), Fan(64 + c.u, 6, 64, 2400, TWIN_SPRITE, c.code) +
                                                  Fan(703 - c.u, 6, 64, 2400, TWIN_SPRITE, c.code))
            << c.level << " at " << c.age;
        int x, y;
        // The first fan leaves 16 units right of the post, and the second fan, from bullet index 6
        // on, leaves 16 units to the left.
        Origin(BulletSlots()[0], 3, x, y);
        EXPECT_EQ(x, POST_X + 16);
        Origin(BulletSlots()[6], 3, x, y);
        EXPECT_EQ(x, POST_X - 16);
    }
    // A height of 33 is the last descent frame: the body reaches 32 and no fans leave that frame.
    StartGame(5);
    int boss = Boss58(BOSS58_STATE_CYCLE_END, 0, 240);
    A(boss, ENEMY_ATTR_HEIGHT) = 33;
    UpdateEnemyKind58(boss);
    EXPECT_EQ(A(boss, ENEMY_ATTR_HEIGHT), 32);
    EXPECT_TRUE(Bullets(TWIN_SPRITE, true).empty()) << "no fans on the last frame of the descent";
}

TEST_F(LastBossFinalTest, Kind58SweepsALineOfBulletsAlongOneAimAndSplitsThemAtLowLife) {
    constexpr int OLD_AIM = 100;
    constexpr int BX = 400, BY = 480;  // room for every point of the line inside the field
    int aim = AngleToPlayer(BX, BY);
    struct Case {
        int state, t, level, life;
        int g, heading, speed, sprite, code;
        int stateAfter, tAfter;
    } cases[] = {
        {1, 0, 1, 1600, 256, aim, 656, 1604, BULLET_PLAIN, 1, 1},
        {1, 5, 4, 210, 371, OLD_AIM, 824, 1604, BULLET_SPLIT_TWO, 1, 6},
        {1, 5, 1, 210, 371, OLD_AIM, 776, 1604, BULLET_PLAIN, 1, 6},
        {2, 3, 1, 150, 443, OLD_AIM, 728, 1608, BULLET_LATE_SPLIT, 2, 4},
        {2, 3, 1, 170, 443, OLD_AIM, 728, 1608, BULLET_PLAIN, 2, 4},
        {1, 31, 1, 1600, 969, OLD_AIM, 1400, 1604, BULLET_PLAIN, 2, 0},
        {28, 31, 1, 1600, 512 - 713, OLD_AIM, 1400, 1608, BULLET_PLAIN, 29, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Boss58(c.state, c.t, 300, BX, BY);
        // A stored aim that differs from the player's direction, so the cases can tell a fresh aim
        // (t 0 only) from a kept one.
        A(boss, BOSS58_ATTR_AIM) = OLD_AIM;
        A(boss, ENEMY_ATTR_LIFE) = c.life;
        TakeLog();
        UpdateEnemyKind58(boss);
        // The SE_03 sound plays only on the frame that takes a fresh aim.
        EXPECT_EQ(Has(TakeLog().sounds, SE_03), c.t == 0);
        std::vector<int> line;
        for (int s : BulletSlots())
            if (A(s, ATTR_SPRITE) == c.sprite) line.push_back(s);
        // The line holds level / 3 + 3 bullets: 3 on level 1 and 4 on level 4.
        ASSERT_EQ(static_cast<int>(line.size()), c.level / 3 + 3) << c.state << "/" << c.t;
        for (int i = 0; i < static_cast<int>(line.size()); i++) {
            int s = line[i];
            EXPECT_EQ((Bullet{A(s, BULLET_ATTR_ANGLE), A(s, BULLET_ATTR_SPEED), A(s, ATTR_SPRITE),
                              A(s, BULLET_ATTR_BEHAVIOUR)}),
                      (Bullet{c.heading, c.speed, c.sprite, c.code}))
                << c.state << "/" << c.t << " #" << i;
            int dx, dy;
            // Bullet i starts 12i + 32 units from the body along the line angle g, while every
            // bullet flies along the same heading.
            PolarToXY(c.g, 12 * i + 32, 12 * i + 32, dx, dy);
            int x, y;
            Origin(s, 0, x, y);
            EXPECT_EQ(x, BX + dx) << i;
            EXPECT_EQ(y, BY + dy) << i;
        }
        // Below level 4, life 210 fires plain bullets; in state 2, life 150 splits late and life
        // 170 does not.
        EXPECT_EQ(A(boss, BOSS58_ATTR_STATE), c.stateAfter) << c.state << "/" << c.t;
        EXPECT_EQ(A(boss, BOSS58_ATTR_STATE_FRAME), c.tAfter) << c.state << "/" << c.t;
    }
}

// The dash is set after the brake, and ends on the frame the brake brings it to rest.
TEST_F(LastBossFinalTest, Kind58DashEndsWhenTheBrakeHasRunItDown) {
    struct Case {
        int state, age, framesAfter, distance;
    } cases[] = {{3, 800, 32, 80},  {3, 807, 25, 52},  {3, 803, 29, 68},
                 {6, 800, 32, -80}, {17, 807, 25, 52}, {23, 803, 29, -68}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Boss58(c.state, 0, c.age);
        TakeLog();
        // The first step sets up the dash and plays the checkpoint sound.
        Step(UpdateEnemyKind58, boss);
        EXPECT_TRUE(Has(TakeLog().sounds, SE_CHECKPOINT));
        int frames = 0;
        // Capped at 40 frames, so a dash that never ends fails the check instead of looping.
        while (A(boss, BOSS58_ATTR_STATE) == c.state && frames < 40) {
            Step(UpdateEnemyKind58, boss);
            frames++;
        }
        EXPECT_EQ(frames, c.framesAfter) << c.state << " set at " << c.age;
        EXPECT_EQ(A(boss, ATTR_X) - POST_X, c.distance) << c.state << " set at " << c.age;
        EXPECT_EQ(A(boss, ATTR_Y) - POST_Y, c.distance);
        // The state frame is back at 0 when the dash hands on.
        EXPECT_EQ(A(boss, BOSS58_ATTR_STATE_FRAME), 0);
    }
}

// Rings j = 0..4 of 8 bullets and j = 5 of 32, radius 8j + 16 about a point beside the body,
// hopping at j + 2; the three volleys step their common heading by 64.
TEST_F(LastBossFinalTest, Kind58HoppingRingsThreeVolleysOfSixRingsOnOneHeading) {
    // Level 2 gives each hopping bullet speed 32 × 2 + 800 = 864.
    constexpr int L = 2, AIM = 300;
    struct Case {
        int t;
        bool volley;
        int heading;
        int stateAfter, tAfter;
    } cases[] = {{0, true, -1, 16, 1},   {16, true, AIM, 16, 17}, {32, true, AIM + 64, 16, 33},
                 {48, false, 0, 16, 49}, {5, false, 0, 16, 6},    {63, false, 0, 17, 0}};
    for (const Case& c : cases) {
        StartGame(L);
        int boss = Boss58(BOSS58_STATE_HOPPING_RINGS, c.t, 300);
        A(boss, BOSS58_ATTR_AIM) = AIM;
        TakeLog();
        UpdateEnemyKind58(boss);
        EXPECT_EQ(Has(TakeLog().sounds, SE_18), c.volley) << c.t;
        EXPECT_EQ(A(boss, BOSS58_ATTR_STATE), c.stateAfter) << c.t;
        EXPECT_EQ(A(boss, BOSS58_ATTR_STATE_FRAME), c.tAfter) << c.t;
        std::vector<int> hops;
        for (int s : BulletSlots())
            if (A(s, BULLET_ATTR_BEHAVIOUR) == BULLET_HOP) hops.push_back(s);
        if (!c.volley) {
            EXPECT_TRUE(hops.empty()) << c.t;
            continue;
        }
        // The first volley aims from the point beside the body, 32 to the left and 32 below the
        // post, less 64. The later volleys use the stored aim and the stored aim plus 64.
        int heading = c.t == 0 ? AngleToPlayer(POST_X - 32, POST_Y + 32) - 64 : c.heading;
        // 5 rings of 8 and one of 32 make 72 hopping bullets.
        ASSERT_EQ(hops.size(), 72u) << c.t;
        int n = 0;
        for (int j = 0; j < 6; j++) {
            int m = j == 5 ? 32 : 8;
            for (int i = 0; i < m; i++, n++) {
                int s = hops[n];
                int dx, dy;
                // Ring j places bullet i at heading (1024 / m) × i + 7j and radius 8j + 16. For
                // example, j 5 is 32 bullets, 32 apart, at radius 56, turned by 35.
                PolarToXY((1024 / m) * i + 7 * j, 8 * j + 16, 8 * j + 16, dx, dy);
                int x, y;
                Origin(s, 0, x, y);
                EXPECT_EQ(x, POST_X + dx - 32) << j << "/" << i;
                EXPECT_EQ(y, POST_Y + dy + 32) << j << "/" << i;
                EXPECT_EQ(A(s, BULLET_ATTR_ANGLE), heading);
                EXPECT_EQ(A(s, BULLET_ATTR_SPEED), 32 * L + 800);
                EXPECT_EQ(A(s, ATTR_SPRITE), 1600);
                EXPECT_EQ(A(s, BULLET_ATTR_HEIGHT_SPEED), j + 2) << j << "/" << i;
            }
        }
    }
}

// The bursts leave with t = 50 and hand t = 1 on, so the next sweep keeps their aim.
TEST_F(LastBossFinalTest, Kind58TwinBurstsThenTheCycleRestartsWithASweepOfTheSameAim) {
    constexpr int L = 2;
    StartGame(L);
    int boss = Boss58(BOSS58_STATE_TWIN_BURSTS, 0, 301);
    // A stored aim unlike the player's direction. The cycle afterwards keeps the bursts' own aim
    // instead of this value.
    A(boss, BOSS58_ATTR_AIM) = 5;
    int aim = AngleToPlayer(POST_X, POST_Y);
    for (int t = 0; t <= 50; t++) {
        Step(UpdateEnemyKind58, boss);
        Log log = TakeLog();
        EXPECT_EQ(Has(log.sounds, SE_12), t == 0) << t;
        // The SE_28 sound plays on each even frame of the first 20, the frames that fire.
        EXPECT_EQ(Has(log.sounds, SE_28), t < 20 && t % 2 == 0) << t;
        std::vector<Bullet> bursts = Bullets(TWIN_SPRITE, false);
        if (t >= 20) {
            EXPECT_TRUE(bursts.empty()) << t;
            continue;
        }
        // Level 2 at t 10 gives 2 × 2 × 10 + 64 = 104.
        int speed = 2 * L * t + 64;
        EXPECT_EQ(bursts, (std::vector<Bullet>{{aim - 256, speed, 1576, BULLET_BURST_STREAMS},
                                               {aim + 256, speed, 1576, BULLET_BURST_STREAMS}}))
            << t;
        int x, y;
        Origin(FirstBullet(1576), 8, x, y);
        // The burst point starts 64 left of and 64 below the post and moves 4 units a frame on
        // each axis towards the post's other side.
        EXPECT_EQ(x, POST_X + 4 * t - 64) << t;
        EXPECT_EQ(y, POST_Y + 64 - 4 * t) << t;
    }
    // The bursts leave at t 50 into the cycle end with its frame already at 1.
    EXPECT_EQ(A(boss, BOSS58_ATTR_STATE), BOSS58_STATE_CYCLE_END);
    EXPECT_EQ(A(boss, BOSS58_ATTR_STATE_FRAME), 1);
    // The cycle end hands straight to state 1 and keeps t at 1, so the sweep's aim-taking frame t
    // 0 is skipped.
    Step(UpdateEnemyKind58, boss);
    EXPECT_EQ(A(boss, BOSS58_ATTR_STATE), 1);
    EXPECT_EQ(A(boss, BOSS58_ATTR_STATE_FRAME), 1);
    EXPECT_TRUE(Bullets(TWIN_SPRITE, false).empty());
    PlacePlayer(600, 600);  // a new aim would now differ
    TakeLog();
    int frames = 0;
    // The sweep runs from t 1 to 31, which is 31 updates. The update at t 31 moves the state to 2.
    while (A(boss, BOSS58_ATTR_STATE) == 1) {
        Step(UpdateEnemyKind58, boss);
        EXPECT_FALSE(Has(TakeLog().sounds, SE_03));
        EXPECT_EQ(A(boss, BOSS58_ATTR_AIM), aim);
        frames++;
    }
    EXPECT_EQ(frames, 31);
}

TEST_F(LastBossFinalTest, Kind58RaisesTheFallSpeedEveryEighthFrameUpToFour) {
    struct Case {
        int age, before, after;
    } cases[] = {{8, 0, 1}, {16, 3, 4}, {16, 4, 4}, {9, 2, 2}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Boss58(BOSS58_STATE_CYCLE_END, 0, c.age);
        A(gPlayerSlot, PLAYER_ATTR_SCENERY_FALL_SPEED) = c.before;
        UpdateEnemyKind58(boss);
        EXPECT_EQ(A(gPlayerSlot, PLAYER_ATTR_SCENERY_FALL_SPEED), c.after) << c.age;
    }
}

TEST_F(LastBossFinalTest, Kind58LeavesAnAfterimageOnlyWhileItLivesOn) {
    struct Case {
        int age;
        bool dies, image;
        int bob;
    } cases[] = {{120, false, true, -1}, {121, false, false, 0}, {118, false, false, 0},
                 {128, false, true, 0},  {152, false, true, 2},  {120, true, false, 0}};
    for (const Case& c : cases) {
        StartGame(1);
        int boss = Boss58(BOSS58_STATE_CYCLE_END, 0, c.age);
        A(boss, ATTR_VEL_X) = 2;  // moves first: the afterimage is left where it moved to
        // Zero life makes this update the boss's last, leaving a kind 59 wreck and no afterimage.
        if (c.dies) A(boss, ENEMY_ATTR_LIFE) = 0;
        UpdateEnemyKind58(boss);
        std::vector<int> images = EffectsOf(EFFECT_KIND_FADING, 2208);
        ASSERT_EQ(images.size(), c.image ? 1u : 0u) << c.age;
        if (!c.image) continue;
        int e = images[0];
        int moved = c.age % 8 == 0 ? 1 : 2;  // braked first on every eighth frame
        EXPECT_EQ(EffectAttr(e, FX_X), POST_X + moved);
        // The afterimage stands 16 below the post at scale 100.
        EXPECT_EQ(EffectAttr(e, FX_Y), POST_Y - 16);
        EXPECT_EQ(EffectAttr(e, FX_HEIGHT), 32 + c.bob - 8) << c.age;
        EXPECT_EQ(EffectAttr(e, FX_SCALE), 100);
    }
    EXPECT_EQ(SlotsOfKind(59).size(), 1u) << "the dying one left its wreck";
}

// --- The whole chain -----------------------------------------------------------------------------

// Through the per-frame object update: each form shot down after 300 frames hands over to the
// next at its place, the turrets and minions go with their form, and the wreck ends the area.
TEST_F(LastBossFinalTest, TheLastBossRunsFormByFormIntoTheWreckThatEndsTheArea) {
    constexpr int SHOT_DOWN_AT = 300;
    // The forms in the order the test expects them to appear, ending with the wreck, kind 59.
    const int chain[] = {51, 52, 54, 55, 56, 57, 58, 59};
    KitTestLogCalls(false);
    GameStateAttr(GS_TIME_LEFT) = 0;
    // The first form, kind 51, is made on axes (128, 64) with a velocity of −3, 3.
    int first = SpawnEnemyOnAxes(128, 64, 51);
    A(first, ATTR_VEL_X) = -3;
    A(first, ATTR_VEL_Y) = 3;
    std::vector<int> forms;
    int turretsMade = 0, minionsMade = 0;
    int frame = 0;
    // At most 5000 frames, and the loop stops as soon as play leaves the playing state.
    for (; frame < 5000 && GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING; frame++) {
        A(gPlayerSlot, PLAYER_ATTR_INVULN_TIMER) = 100;  // kept out of the fight
        ClearSpriteList();
        UpdateAllObjects();
        UpdateEffects();
        int boss = -1;
        // boss ends up as the highest slot holding any form in the chain.
        for (int s = 0; s < OBJECT_SLOTS; s++)
            for (int k : chain)
                if (A(s, ATTR_KIND) == KIND_ENEMY + k) boss = s;
        if (boss == -1) break;  // the wreck is gone
        int kind = A(boss, ATTR_KIND) - KIND_ENEMY;
        // Each form is recorded once, when the kind seen differs from the last one recorded.
        if (forms.empty() || forms.back() != kind) forms.push_back(kind);
        int turrets = static_cast<int>(SlotsOfKind(60).size());
        int minions = static_cast<int>(SlotsOfKind(61).size());
        // Keeps the peak number of kind 60 turrets seen during form 55 and of kind 61 minions seen
        // during form 57.
        if (kind == 55 && turrets > turretsMade) turretsMade = turrets;
        if (kind == 57 && minions > minionsMade) minionsMade = minions;
        // Those updated before their form died go on the frame after.
        bool settled = A(boss, ATTR_AGE) > 1;
        if (kind != 55 && settled) {
            EXPECT_EQ(turrets, 0) << "frame " << frame << " of form " << kind;
        }
        if (kind != 57 && settled) {
            EXPECT_EQ(minions, 0) << "frame " << frame << " of form " << kind;
        }
        // Every form but the wreck is shot down on reaching age 300. The wreck ends the area on
        // its own.
        if (kind != 59 && A(boss, ATTR_AGE) >= SHOT_DOWN_AT) A(boss, ENEMY_ATTR_LIFE) = 0;
    }
    EXPECT_EQ(forms, std::vector<int>(std::begin(chain), std::end(chain)));
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_TALLY);
    EXPECT_EQ(GameStateAttr(GS_BOSS_FORMS_LEFT), 0);
    // At its peak, form 55 had 10 turrets.
    EXPECT_EQ(turretsMade, 10);
    EXPECT_EQ(minionsMade, 2) << "sent at 160 and 288";
    // Forms 57 and 58 each add one drop step on every update, as the first test shows, and each is
    // updated for at least 300 frames before being shot down.
    EXPECT_GT(A(gPlayerSlot, PLAYER_ATTR_SCENERY_DROP), 2 * SHOT_DOWN_AT);
}
