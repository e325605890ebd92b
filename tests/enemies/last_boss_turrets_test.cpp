// The last boss's fourth and fifth forms: kind 55's walk, arm and split rings; the turrets' places
// on the circling arm, their fire, the tip's sparks and scattered bullets, and their death with
// the boss; kind 56's jump to the middle, drift, dashes, sweeping stream and rings.
#include "enemies/last_boss_turrets.h"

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

// The place kind 55 walks to; boss positions and bullet origins below are checked as offsets from
// it.
constexpr int POST_X = 400, POST_Y = 480;
// Sprite of kind 56's sweeping stream; Bullets is given it with true to take the stream and with
// false to take the rings fired alongside it.
constexpr int STREAM_SPRITE = 1584;

class LastBossTurretsTest : public FarShipTest {
protected:
    // Makes a kind 60 turret by hand, set up as arm turret k the way kind 55's arm sets one up
    // (number k, sprite SPRITE_TURRET_BASE + k, the boss as parent). A turret can then start at
    // any age and place without running the boss.
    int Turret(int boss, int k, int age, int x = 0, int y = 0) {
        int t = Spawn(60, x, y, age);
        A(t, TURRET_ATTR_NUMBER) = k;
        A(t, ATTR_SPRITE) = SPRITE_TURRET_BASE + k;
        A(t, ENEMY_ATTR_PARENT_SLOT) = boss;
        return t;
    }
};

}  // namespace

// --- Kind 55 -------------------------------------------------------------------------------------

TEST_F(LastBossTurretsTest, Kind55PutsOutItsArmOnceOnTheFrameItArrives) {
    // Each turret's offset from the post is the same on both axes (x plus, y minus), so the arm
    // lies along the up-right diagonal; neighbouring offsets are 28 or 29 apart.
    const int offsets[10] = {56, 84, 113, 141, 169, 197, 226, 254, 282, 311};
    // Eight off on each axis, so it reaches the post on its second update. The first plays the
    // break sound and makes nothing; the second lands on the post and puts out the arm in that
    // same frame.
    int boss = Spawn(55, POST_X - 8, POST_Y + 8);
    UpdateEnemyKind55(boss);
    EXPECT_TRUE(Has(TakeLog().sounds, SE_BREAK));
    EXPECT_TRUE(SlotsOfKind(60).empty()) << "not there yet";
    EXPECT_EQ(A(boss, BOSS55_ATTR_ARM_MADE), 0);
    UpdateEnemyKind55(boss);
    EXPECT_EQ(A(boss, ATTR_X), POST_X);
    EXPECT_EQ(A(boss, ATTR_Y), POST_Y);
    EXPECT_EQ(A(boss, BOSS55_ATTR_ARM_MADE), 1);
    std::vector<int> turrets = SlotsOfKind(60);
    ASSERT_EQ(turrets.size(), 10u);
    for (int i = 0; i < 10; i++) {
        int t = turrets[i];
        EXPECT_EQ(A(t, ATTR_X), POST_X + offsets[i]) << i;
        EXPECT_EQ(A(t, ATTR_Y), POST_Y - offsets[i]) << i;
        EXPECT_EQ(A(t, TURRET_ATTR_NUMBER), i);
        EXPECT_EQ(A(t, ATTR_SPRITE), 2174 + i);
        EXPECT_EQ(A(t, ENEMY_ATTR_PARENT_SLOT), boss);
        // New turrets start at age 0, so their circling and firing count from the frame the arm
        // appears.
        EXPECT_EQ(A(t, ATTR_AGE), 0);
    }
    // Four more frames at the post add no turret: the made flag, not the number of turrets, keeps
    // the arm from being put out again.
    for (int f = 0; f < 4; f++) UpdateEnemyKind55(boss);
    EXPECT_EQ(SlotsOfKind(60).size(), 10u) << "only once";
    EXPECT_EQ(A(boss, BOSS55_ATTR_ARM_MADE), 1);
}

TEST_F(LastBossTurretsTest, Kind55CountsItsArmAsMadeEvenWhenTurretsFailed) {
    int boss = Spawn(55, POST_X, POST_Y);
    // Only three object slots are left free, so only turrets 0, 1 and 2 find room. The fillers are
    // removed afterwards, so there would be room if the boss tried again.
    FillObjectTableLeaving(3);
    UpdateEnemyKind55(boss);
    EmptyFillers();
    std::vector<int> turrets = SlotsOfKind(60);
    ASSERT_EQ(turrets.size(), 3u);
    for (int i = 0; i < 3; i++) EXPECT_EQ(A(turrets[i], TURRET_ATTR_NUMBER), i);
    EXPECT_EQ(A(boss, BOSS55_ATTR_ARM_MADE), 1);
    UpdateEnemyKind55(boss);
    EXPECT_EQ(SlotsOfKind(60).size(), 3u) << "a missing turret is never made later";
}

// Each level fires on the ages listed (62 at level 1, 96 at 8, 72 at 14, 44 at 21) and not one
// frame off. The ring fills the circle: 16 × 64, 24 × 42 and 32 × 32 each come to about 1024. It
// starts at heading 13 × age and flies at 480 + 12 per level (492 at 1, 732 at 21).
TEST_F(LastBossTurretsTest, Kind55FiresSplitRingsOnlyAtItsPostOnItsLevelsBeat) {
    struct Case {
        int level, age;
        bool atPost;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 62, true, Fan(13 * 62, 16, 64, 492, 1676, BULLET_SPLIT_TWO)},
        {1, 63, true, {}},
        {1, 62, false, {}},
        {8, 96, true, Fan(13 * 96, 24, 42, 576, 1676, BULLET_SPLIT_TWO)},
        {14, 72, true, Fan(13 * 72, 32, 32, 648, 1676, BULLET_SPLIT_TWO)},
        {21, 44, true, Fan(13 * 44, 32, 32, 732, 1676, BULLET_SPLIT_TWO)},
        {21, 43, true, {}},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(55, c.atPost ? POST_X : POST_X - 40, POST_Y, c.age);
        // The arm is marked as made so that no turrets are made and only the ring is in question.
        A(boss, BOSS55_ATTR_ARM_MADE) = 1;
        TakeLog();
        UpdateEnemyKind55(boss);
        EXPECT_EQ(Bullets(), c.expected) << c.level << " at " << c.age;
        EXPECT_EQ(Has(TakeLog().sounds, SE_28), !c.expected.empty());
    }
}

// Kind 55 shows 3 or 2 forms left by age (3 at 0 and 179, 2 at 4 and 180), leaves the gauge layers
// alone and sets the scroll to -7. Kind 56 leaves the forms count alone, clears the layers and
// sets the scroll to -9.
TEST_F(LastBossTurretsTest, Forms55And56WriteTheBossDisplayAndTheScrollEveryFrame) {
    struct Case {
        int kind, age;
        int formsLeft, layers, scroll;  // 77: left as it was
    } cases[] = {{55, 0, 3, 77, -7},   {55, 4, 2, 77, -7}, {55, 179, 3, 77, -7},
                 {55, 180, 2, 77, -7}, {56, 0, 77, 0, -9}, {56, 300, 77, 0, -9}};
    for (const Case& c : cases) {
        StartGame(1);
        // Neither form writes 77, so a 77 still there after the update shows the field was not
        // touched.
        GameStateAttr(GS_BOSS_FORMS_LEFT) = 77;
        GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 77;
        int boss = Spawn(c.kind, POST_X, POST_Y, c.age);
        if (c.kind == 55) {
            A(boss, BOSS55_ATTR_ARM_MADE) = 1;
            UpdateEnemyKind55(boss);
        } else {
            UpdateEnemyKind56(boss);
        }
        EXPECT_EQ(GameStateAttr(GS_BOSS_FORMS_LEFT), c.formsLeft) << c.kind << " at " << c.age;
        EXPECT_EQ(GameStateAttr(GS_BOSS_GAUGE_LAYERS), c.layers) << c.kind << " at " << c.age;
        EXPECT_EQ(GameStateAttr(GS_SCROLL_SPEED), c.scroll) << c.kind << " at " << c.age;
    }
}

// --- Kind 60, the turret -------------------------------------------------------------------------

// The headings run unreduced (895 + 16a, 895 - 12a, ...); the offsets are truncated products.
TEST_F(LastBossTurretsTest, TurretsCircleTheBossAtTheirOwnDistanceAndRate) {
    struct Case {
        int k, age, dx, dy;
    } cases[] = {{0, 10, 78, 15},   {1, 10, 5, -119},    {6, 3, 230, -222},
                 {7, 5, 245, -263}, {3, 1000, 195, -40}, {8, 0, 281, -284}};
    for (const Case& c : cases) {
        StartGame(1);
        // The boss stands four off the post on each axis, so the offsets are measured from the
        // boss itself and not from the post.
        int boss = Spawn(55, POST_X + 4, POST_Y - 4);
        int t = Turret(boss, c.k, c.age);
        UpdateEnemyKind60(t);
        EXPECT_EQ(A(t, ATTR_X), POST_X + 4 + c.dx) << c.k << " at " << c.age;
        EXPECT_EQ(A(t, ATTR_Y), POST_Y - 4 + c.dy) << c.k << " at " << c.age;
        EXPECT_EQ(A(t, ATTR_AGE), c.age + 1);
        EXPECT_TRUE(Bullets().empty());
    }
}

// Turret 1 fires from level 11 at ages 27 and 75 (48 apart), a ring of 32 × 32 at speed 408.
// Turret 2 fires from level 8 at 13 and 45 (32 apart), a ring of 16 × 64 at 768. Neither fires
// below those levels, turret 2 is silent at 27 on level 21, and turrets 0 and 3 fire nothing here.
TEST_F(LastBossTurretsTest, TurretsOneAndTwoFireAimedRingsFromLastFramesPlace) {
    constexpr int TX = 300, TY = 520;
    // The aim is taken from TX, TY, where the turret stands before its update, not from its new
    // place on the arm.
    int aim = AngleToPlayer(TX, TY);
    struct Case {
        int k, level, age;
        std::vector<Bullet> expected;
        int advance;
    } cases[] = {
        {1, 11, 27, Fan(aim, 32, 32, 408, 1584), 4},
        {1, 11, 75, Fan(aim, 32, 32, 408, 1584), 4},
        {1, 10, 27, {}, 0},
        {2, 8, 13, Fan(aim, 16, 64, 768, 1616), 4},
        {2, 8, 45, Fan(aim, 16, 64, 768, 1616), 4},
        {2, 7, 13, {}, 0},
        {2, 21, 27, {}, 0},
        {0, 21, 27, {}, 0},
        {3, 21, 13, {}, 0},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(55, POST_X, POST_Y);
        int t = Turret(boss, c.k, c.age, TX, TY);
        TakeLog();
        UpdateEnemyKind60(t);
        EXPECT_EQ(Bullets(), c.expected) << c.k << " on " << c.level << " at " << c.age;
        EXPECT_EQ(Has(TakeLog().sounds, SE_ENEMY_SHOT), !c.expected.empty());
        if (c.expected.empty()) continue;
        int x, y;
        // Given the case's advance, Origin gives back the point the first bullet started from.
        // That must be TX, TY, the turret's place before it moved.
        Origin(BulletSlots()[0], c.advance, x, y);
        EXPECT_EQ(x, TX);
        EXPECT_EQ(y, TY);
        EXPECT_NE(A(t, ATTR_X), TX) << "then it took its new place";
    }
}

// The tip's distance swings 32..272; its spark slows as it reaches out; every fourth frame a
// bullet without a flash, scattered by a draw made after the spark's own.
TEST_F(LastBossTurretsTest, TheTipSparksOutwardsAndScattersABulletEveryFourthFrame) {
    constexpr int BX = 400, BY = 400;  // every tip place below lies inside the field
    struct Case {
        int level, age;
        int dx, dy, sparkSpeed;
        bool bullet;
    } cases[] = {{1, 0, -151, 0, 1984, true},    {1, 1, -151, 1, 1984, false},
                 {1, 4, -154, 6, 1960, true},    {1, 192, 54, 265, 1032, true},
                 {21, 576, 12, -30, 2936, true}, {21, 101, 69, 229, 1280, false}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(55, BX, BY);
        // The tip starts far from every place it is sent to, so its new place cannot be left over
        // from where it was spawned.
        int t = Turret(boss, TURRET_TIP, c.age, 600, 600);
        // Set beforehand to show two things: the tip's bullet clears a pending muzzle flash
        // without making a flash effect, and a frame without a bullet leaves it set.
        gMuzzleFlashPending = true;
        TakeLog();
        UpdateEnemyKind60(t);
        Log log = TakeLog();
        int x = BX + c.dx, y = BY + c.dy;
        EXPECT_EQ(A(t, ATTR_X), x) << c.age;
        EXPECT_EQ(A(t, ATTR_Y), y) << c.age;
        // The spark heads straight out from the boss through the tip's new place.
        int hb = AngleBetween(BX, BY, x, y);
        std::vector<int> sparks;
        for (int s = 0; s < EFFECT_SLOTS; s++)
            if (EffectAttr(s, FX_KIND) == EFFECT_KIND_SPARK) sparks.push_back(s);
        ASSERT_EQ(sparks.size(), 1u) << "the tip's own spark, and no muzzle flash";
        int sp = sparks[0];
        EXPECT_EQ(EffectAttr(sp, FX_X), x);
        EXPECT_EQ(EffectAttr(sp, FX_HEADING), hb);
        EXPECT_EQ(EffectAttr(sp, FX_SPEED), c.sparkSpeed) << c.age;
        EXPECT_EQ(EffectAttr(sp, FX_SPRITE), 51);
        EXPECT_EQ(EffectAttr(sp, FX_HEIGHT), 16);
        // The spark's own draw has bound 1024; on bullet frames a second draw with bound 64
        // follows it.
        std::vector<std::vector<long long>> expectedBounds = {{1024}};
        if (c.bullet) expectedBounds.push_back({64});
        ASSERT_EQ(log.draws.size(), expectedBounds.size()) << c.age;
        for (size_t i = 0; i < expectedBounds.size(); i++)
            EXPECT_EQ(log.draws[i][0], expectedBounds[i][0]);
        std::vector<Bullet> bullets = Bullets();
        if (!c.bullet) {
            EXPECT_TRUE(bullets.empty()) << c.age;
            EXPECT_TRUE(gMuzzleFlashPending) << "left for the next bullet";
            continue;
        }
        // The bullet heads along the outward heading plus the second draw minus 32, so it scatters
        // from -32 to +31 around it. Its speed is 16L + 640: 656 at level 1, 976 at 21.
        int r = static_cast<int>(log.draws[1][1]);
        EXPECT_EQ(bullets, (std::vector<Bullet>{{hb + r - 32, 16 * c.level + 640, 1624, 0}}));
        EXPECT_FALSE(gMuzzleFlashPending);
    }
}

// The turret's parent slot must still hold kind 55. A free slot, kind 56 holding the slot, or a
// parent number of -1 each kill the turret on that same update, with six items dropped and no
// score added.
TEST_F(LastBossTurretsTest, TurretsDieWithTheirRewardsOnTheFirstFrameWithoutTheirBoss) {
    struct Case {
        const char* what;
        int parentKind;  // what the parent's slot holds; -1: the number is no slot
        bool dies;
    } cases[] = {{"boss alive", KIND_ENEMY + 55, false},
                 {"slot free", 0, true},
                 {"next form in the slot", KIND_ENEMY + 56, true},
                 {"no slot", -1, true}};
    for (const Case& c : cases) {
        StartGame(1);
        int parent = 1500;
        A(parent, ATTR_KIND) = c.parentKind == -1 ? 0 : c.parentKind;
        A(parent, ATTR_X) = POST_X;
        A(parent, ATTR_Y) = POST_Y;
        int t = Turret(c.parentKind == -1 ? -1 : parent, 4, 20, 500, 400);
        UpdateEnemyKind60(t);
        EXPECT_EQ(A(t, ATTR_KIND) == 0, c.dies) << c.what;
        EXPECT_EQ(ItemCount(), c.dies ? 6 : 0) << c.what;
        EXPECT_EQ(GameStateAttr(GS_SCORE), 0) << c.what;
        A(parent, ATTR_KIND) = 0;
    }
}

// --- Kind 56 -------------------------------------------------------------------------------------

TEST_F(LastBossTurretsTest, Kind56JumpsToTheMiddleDriftsOffAndDashesFromAge256) {
    int boss = Spawn(56, 250, 620);
    struct Mark {
        int age, dx, dy;
    } marks[] = {{0, 3, -3},   {23, 48, -48},  {255, 48, -48}, {256, 51, -45},
                 {279, 96, 0}, {343, 48, -48}, {407, 0, -96},  {471, 48, -48}};
    int m = 0;
    // Marks must be in age order, since each is only looked for after the one before; m reaching 8
    // shows none was skipped.
    for (int a = 0; a <= 471; a++) {
        Step(UpdateEnemyKind56, boss);
        EXPECT_EQ(Has(TakeLog().sounds, SE_CHECKPOINT), a == 0) << a;
        if (a != marks[m].age) continue;
        EXPECT_EQ(A(boss, ATTR_X) - POST_X, marks[m].dx) << "after a = " << a;
        EXPECT_EQ(A(boss, ATTR_Y) - POST_Y, marks[m].dy) << "after a = " << a;
        m++;
    }
    EXPECT_EQ(m, 8);
}

// The corner switches every 64 frames: -16 on both axes while a / 64 is even, +16 while it is odd.
// From the -16 corner the heading lies below 895, from +16 above it, and the gap grows by 8 a
// frame: 9 at a % 64 = 1 and 41 at 5 on level 1, and from 31 at 0 to 535 at 63 on level 21.
TEST_F(LastBossTurretsTest, Kind56SweepsItsStreamFromOneCornerThenTheOther) {
    struct Case {
        int level, age;
        int corner, heading;
    } cases[] = {{1, 1, -16, 895 - 9},
                 {1, 69, 16, 895 + 41},
                 {21, 127, 16, 895 + 535},
                 {21, 128, -16, 895 - 31},
                 {21, 191, -16, 895 - 535}};
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(56, POST_X, POST_Y, c.age);
        UpdateEnemyKind56(boss);
        EXPECT_EQ(Bullets(STREAM_SPRITE, true), Fan(c.heading, 4, 12, 2400, STREAM_SPRITE))
            << c.level << " at " << c.age;
        int x, y;
        // The stream starts from the corner, not from the boss's own place.
        Origin(BulletSlots()[0], 8, x, y);
        EXPECT_EQ(x, POST_X + c.corner);
        EXPECT_EQ(y, POST_Y + c.corner);
    }
}

// The turning ring heads along 3a, negated when a / d is odd (d = 24 at level 1, 14 at 21). Its
// speed is 800 + 32L: 832, 1152 and 1472 at levels 1, 11 and 21. From level 11 an aimed ring with
// sprite 1664 is fired at its own ages, 32 in the case here.
TEST_F(LastBossTurretsTest, Kind56TurningRingsByItsLevelsBeatAndAimedRingsFromLevel11) {
    int aim = AngleToPlayer(POST_X, POST_Y);
    struct Case {
        int level, age;
        std::vector<Bullet> expected;
    } cases[] = {
        {1, 24, Fan(-72, 16, 64, 832, 1668)},  // a / 24 odd: negated
        {1, 25, Fan(-75, 16, 64, 832, 1668)},
        {1, 26, {}},
        {1, 49, Fan(147, 16, 64, 832, 1668)},
        {21, 18, Fan(-54, 16, 64, 1472, 1668)},  // d = 14, five frames of every 14
        {21, 19, {}},
        {11, 32, Fan(aim, 16, 64, 656, 1664)},
        {10, 32, {}},
        {11, 38, Fan(114, 16, 64, 1152, 1668)},
    };
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = Spawn(56, POST_X, POST_Y, c.age);
        UpdateEnemyKind56(boss);
        // Passing false leaves the stream out, so only the rings are compared.
        EXPECT_EQ(Bullets(STREAM_SPRITE, false), c.expected) << c.level << " at " << c.age;
    }
}
