// Sushi and bullet items: the kind table, spawning and its refusals, the delayed start, the
// hop, the pull towards the ship and its score, the pick-up with gauge, sound, life and sushi
// order, the fade and loss beyond the edge, and removal.
#include "world/items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "data/item_kind_table.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

namespace {

// StartGame maps each sound effect n to handle 7000 + n. Subtracting the base turns logged handles
// back into effect numbers.
constexpr int SOUND_HANDLE_BASE = 7000;

int32_t& P(int attr) { return ObjectAttr(PLAYER_SLOT, attr); }

// Holds the effect numbers played and the count of GetRandom calls, meaning random draws.
struct Log {
    std::vector<int> sounds;
    int draws = 0;
};

Log TakeLog() {
    Log log;
    // Taking the calls also empties the log, so each TakeLog covers only what happened since the
    // last one.
    for (const KitCall& call : KitTestTakeCalls()) {
        if (call.name == "PlaySoundHandle")
            log.sounds.push_back(static_cast<int>(call.args[0] - SOUND_HANDLE_BASE));
        if (call.name == "GetRandom") log.draws++;
    }
    return log;
}

// The sprite-list entry e as (x, screen y, height, scale, angle, sprite, flags, blend, shadow).
std::vector<int> Entry(int e) {
    // The sprite list is stored field by field, so one entry is gathered across the field arrays.
    // Index 2 is the height.
    std::vector<int> v;
    for (int field : {SPRITE_ENTRY_X, SPRITE_ENTRY_Y, SPRITE_ENTRY_HEIGHT,
                      SPRITE_ENTRY_SCALE_PERCENT, SPRITE_ENTRY_ANGLE, SPRITE_ENTRY_SPRITE,
                      SPRITE_ENTRY_FLAGS, SPRITE_ENTRY_BLEND_VALUE, SPRITE_ENTRY_SHADOW_SPRITE})
        v.push_back(gSpriteList.fields[field][e]);
    return v;
}

// A landed item (its hop over) at (x, y) with the given velocity.
int PlaceLanded(int kind, int x, int y, int velX = -2, int velY = 2) {
    // A hop height of 8 with speed 0 at age 40 matches the state after the 32-step hop. The
    // default velocity is the spawn velocity.
    int s = SpawnItem(x, y, kind);
    ObjectAttr(s, ITEM_ATTR_HOP_HEIGHT) = 8;
    ObjectAttr(s, ITEM_ATTR_HOP_SPEED) = 0;
    ObjectAttr(s, ATTR_AGE) = 40;
    ObjectAttr(s, ATTR_VEL_X) = velX;
    ObjectAttr(s, ATTR_VEL_Y) = velY;
    return s;
}

// One frame of one item: the lists are rebuilt as at a frame's start, then it steps.
void StepItem(int slot) {
    // The lists are rebuilt so the item has its list entry, which removal blanks. The sprite list
    // is cleared so Entry(0) is this item's drawing.
    RebuildObjectLists();
    ClearSpriteList();
    UpdateItem(slot);
}

class ItemTest : public ::testing::Test {
protected:
    void SetUp() override { StartGame(); }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    void StartGame() {
        KitTestLogCalls(false);
        // The ship is placed at (320, 560), which the pick-up and pull cases measure from.
        gSettings[SETTING_PLAYER_STOCKS] = 2;
        InitGameState(1);
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
        InitPlayer();
        P(ATTR_X) = 320;
        P(ATTR_Y) = 560;
        ClearSpriteList();
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = SOUND_HANDLE_BASE + n;
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
};

}  // namespace

// The kind word is 0x800 plus the kind. The sprite is 1056 plus the kind. Every item starts at
// velocity (-2, 2), age 0, hop height 16 and hop speed 4.
TEST_F(ItemTest, SpawnTakesSpriteAndValueFromTheKindRow) {
    struct Case {
        int kind, sprite, value;
    } cases[] = {{0, 1056, 120}, {1, 1057, 160}, {2, 1058, 240}, {3, 1059, 320},
                 {4, 1060, 400}, {5, 1061, 500}, {6, 1062, 640}, {7, 1063, 40}};
    for (const Case& c : cases) {
        int s = SpawnItem(300, 500, c.kind);
        ASSERT_GT(s, 0);
        std::vector<int> got;
        for (int a : {ATTR_KIND, ATTR_X, ATTR_Y, ATTR_VEL_X, ATTR_VEL_Y, ITEM_ATTR_VALUE,
                      ATTR_SPRITE, ATTR_AGE, ITEM_ATTR_HOP_HEIGHT, ITEM_ATTR_HOP_SPEED})
            got.push_back(ObjectAttr(s, a));
        EXPECT_EQ(got,
                  (std::vector<int>{0x800 + c.kind, 300, 500, -2, 2, c.value, c.sprite, 0, 16, 4}))
            << "kind " << c.kind;
    }
    EXPECT_EQ(ITEM_KIND_ORDER_DONE, 6);
    EXPECT_EQ(ITEM_KIND_BULLET, 7);
}

// The slot is taken before the list is tested, so a refusal still moves the cursor onto it.
TEST_F(ItemTest, SpawnRefusesAFullListAfterMovingTheCursorAndAFullTable) {
    // Slots 3 to 9 are taken and the item list is full. The spawn fails, yet the cursor has
    // already moved to free slot 10, which is still left unmarked.
    for (int s = 3; s < 10; s++) ObjectAttr(s, ATTR_KIND) = KIND_BREAK_RING + 1;
    gAllocCursor = 3;
    gItemCount = MAX_ITEM_LIST;
    EXPECT_EQ(SpawnItem(300, 500, 0), -1);
    EXPECT_EQ(gAllocCursor, 10);
    EXPECT_EQ(ObjectAttr(10, ATTR_KIND), 0);
    gItemCount = 0;
    // With every allocatable slot taken and the list empty again, the spawn fails because the
    // table is full.
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
        if (ObjectAttr(s, ATTR_KIND) == 0) ObjectAttr(s, ATTR_KIND) = KIND_BREAK_RING + 1;
    EXPECT_EQ(SpawnItem(300, 500, 0), -1);
}

// Far from the ship: it hops in place up to 44 and down to 8 over 32 steps, drawn at its hop
// height, and only then drifts down-left.
TEST_F(ItemTest, HopRisesToFortyFourAndLandsAfterThirtyTwoSteps) {
    // The ship is far off, so the item is neither pulled nor taken during its hop.
    P(ATTR_X) = 200;
    P(ATTR_Y) = 720;
    int s = SpawnItem(450, 400, 2);
    std::vector<int> heights;
    for (int step = 0; step < 32; step++) {
        StepItem(s);
        heights.push_back(Entry(0)[2]);
        ASSERT_EQ(ObjectAttr(s, ATTR_X), 450);
        ASSERT_EQ(ObjectAttr(s, ATTR_Y), 400);
    }
    // From 16 the rise slows by one every four steps to 44, holds there, and falls in mirror order
    // to 8.
    std::vector<int> expected = {20, 23, 26, 29, 32, 34, 36, 38, 40, 41, 42, 43, 44, 44, 44, 44,
                                 44, 43, 42, 41, 40, 38, 36, 34, 32, 29, 26, 23, 20, 16, 12, 8};
    EXPECT_EQ(heights, expected);
    StepItem(s);
    // The first step after the hop moves by the velocity to (448, 402). It is drawn at screen y
    // 201, half of 402, with height 8 and the kind-2 sprite 1058.
    EXPECT_EQ(Entry(0), (std::vector<int>{448, 201, 8, 100, 0, 1058, 0, 255, 68}));
    EXPECT_EQ(TakeLog().draws, 0);
}

TEST_F(ItemTest, DelayedItemIsNeitherTakenNorMovedNorDrawnUntilItsAgeReachesZero) {
    int s = SpawnItem(320, 560, ITEM_KIND_BULLET);
    // A negative age holds the item back. It sits on the ship yet is not taken for two steps, its
    // hop does not start and nothing is drawn.
    ObjectAttr(s, ATTR_AGE) = -2;
    for (int step = 0; step < 2; step++) {
        StepItem(s);
        EXPECT_EQ(ObjectAttr(s, ATTR_KIND), KIND_ITEM + ITEM_KIND_BULLET) << "step " << step;
        EXPECT_EQ(ObjectAttr(s, ITEM_ATTR_HOP_HEIGHT), 16) << "step " << step;
        EXPECT_EQ(gSpriteList.entryCount, 0) << "step " << step;
    }
    // On the step where its age reaches zero, the item is taken straight away.
    StepItem(s);
    EXPECT_EQ(ObjectAttr(s, ATTR_KIND), 0);
}

// An item on the ship is taken on its first step, before its hop.
TEST_F(ItemTest, PickUpFillsTheGaugeScoresAndKeepsTheOrder) {
    // The item at (330, 570) is 10 by 10 from the ship. Points are the kind's value times the
    // multiplier: kind 0 gives 120 × 3 = 360. The gauge rises by an amount per kind (kind 0 adds
    // 7, kind 5 adds 2). The ready sound plays only when the gauge crosses 280. The sushi counts
    // rise by one for every kind, the bullet item included.
    constexpr int PLAYING = PLAY_STATE_PLAYING, TALLY = PLAY_STATE_TALLY;
    constexpr int READY = SE_BREAK_READY, DECIDE = SE_MENU_DECIDE;
    struct Case {
        const char* name;
        int kind, gauge, burst, playState, life, sushi;
        int gaugeAfter, sound, lifeAfter, invulnAfter, sushiAfter;
    } cases[] = {
        {"275 to 282 makes the break ready", 0, 275, 0, PLAYING, 100, 0, 282, READY, 100, 0, 1},
        {"280 to 287 was ready already", 0, 280, 0, PLAYING, 100, 0, 287, DECIDE, 100, 0, 1},
        {"capped at 400", 0, 398, 0, PLAYING, 100, 0, 400, DECIDE, 100, 0, 1},
        {"kind 5 adds 2", 5, 100, 0, PLAYING, 100, 5, 102, DECIDE, 100, 0, 6},
        {"no gauge in a break", 0, 275, 1, PLAYING, 100, 0, 275, DECIDE, 100, 0, 1},
        {"no gauge in the tally", 0, 275, 0, TALLY, 100, 0, 275, DECIDE, 100, 0, 1},
        {"out of order", 3, 0, 0, PLAYING, 100, 2, 4, DECIDE, 100, 0, 2},
        {"order done never moves", 6, 0, 0, PLAYING, 100, 6, 1, DECIDE, 100, 0, 6},
        {"bullet item at full life", 7, 275, 0, PLAYING, 100, 0, 275, DECIDE, 100, 30, 0},
        {"bullet item heals one", 7, 0, 0, PLAYING, 90, 0, 0, DECIDE, 91, 30, 0},
    };
    for (const Case& c : cases) {
        StartGame();
        P(PLAYER_ATTR_BREAK_GAUGE) = c.gauge;
        P(PLAYER_ATTR_BURST_COUNT) = c.burst;
        P(PLAYER_ATTR_LIFE) = c.life;
        GameStateAttr(GS_PLAY_STATE) = c.playState;
        GameStateAttr(GS_NEXT_SUSHI_KIND) = c.sushi;
        GameStateAttr(GS_MULTIPLIER) = 3;
        GameStateAttr(GS_SUSHI_COUNT) = 10;
        GameStateAttr(GS_AREA_SUSHI_COUNT) = 4;
        // The popup is a number effect at the item's position showing the points, at scale 4.
        int s = SpawnItem(330, 570, c.kind);
        TakeLog();
        StepItem(s);
        int points = ItemKindTable[c.kind].Value * 3;
        EXPECT_EQ(ObjectAttr(s, ATTR_KIND), 0) << c.name;
        EXPECT_EQ(gItemList[0], 0) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_BREAK_GAUGE), c.gaugeAfter) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_LIFE), c.lifeAfter) << c.name;
        EXPECT_EQ(P(PLAYER_ATTR_INVULN_TIMER), c.invulnAfter) << c.name;
        EXPECT_EQ(GameStateAttr(GS_SCORE), points) << c.name;
        EXPECT_EQ(GameStateAttr(GS_NEXT_SUSHI_KIND), c.sushiAfter) << c.name;
        EXPECT_EQ(GameStateAttr(GS_SUSHI_COUNT), 11) << c.name;
        EXPECT_EQ(GameStateAttr(GS_AREA_SUSHI_COUNT), 5) << c.name;
        std::vector<int> popup;
        for (int a : {FX_KIND, FX_X, FX_Y, FX_SPRITE, FX_SCALE})
            popup.push_back(EffectAttr(FIRST_EFFECT_SLOT, a));
        EXPECT_EQ(popup, (std::vector<int>{EFFECT_KIND_NUMBER, 330, 570, points, 4})) << c.name;
        Log log = TakeLog();
        EXPECT_EQ(log.sounds, std::vector<int>{c.sound}) << c.name;
        EXPECT_EQ(log.draws, 0) << c.name;
        EXPECT_EQ(gSpriteList.entryCount, 0) << c.name;
    }
}

// Distance squared of 30² + 17² = 1189 is taken, while 24² + 25² = 1201 is not. A ship with life 0
// or below takes nothing, even at distance 0.
TEST_F(ItemTest, PickUpNeedsTheItemWithinTheRadiusAndTheShipAlive) {
    struct Case {
        const char* name;
        int dx, dy, life;
        bool taken;
    } cases[] = {
        {"d2 1189", 30, 17, 100, true},
        {"d2 1201", 24, 25, 100, false},
        {"ship dead", 0, 0, 0, false},
        {"ship below 0", 0, 0, -4, false},
    };
    for (const Case& c : cases) {
        StartGame();
        P(PLAYER_ATTR_LIFE) = c.life;
        int s = PlaceLanded(0, 320 + c.dx, 560 + c.dy, 0, 0);
        StepItem(s);
        EXPECT_EQ(ObjectAttr(s, ATTR_KIND) == 0, c.taken) << c.name;
    }
}

// The ship at (320, 560); each item starts landed with velocity (-2, 2).
TEST_F(ItemTest, PullStepsTheVelocityTowardsTheShipAndPaysWhileItHoldsFire) {
    // The velocity steps by at most one per axis towards the ship before the move, so the position
    // ends at the start plus the new velocity. An item level with the ship on an axis gets no step
    // there. Each pulled item pays 10 while playing and not firing.
    struct Case {
        const char* name;
        int x, y, cooldown, burst, playState, life;
        int velX, velY, score;
    } cases[] = {
        {"idle ship within 226", 420, 560, 0, 0, PLAY_STATE_PLAYING, 100, -3, 2, 10},
        {"firing ship, 100 away", 420, 560, 3, 0, PLAY_STATE_PLAYING, 100, -2, 2, 0},
        {"firing ship, 50 away", 370, 600, 3, 0, PLAY_STATE_PLAYING, 100, -3, 1, 0},
        {"idle ship, too far", 60, 640, 0, 0, PLAY_STATE_PLAYING, 100, -2, 2, 0},
        {"break pulls from anywhere", 60, 640, 0, 1, PLAY_STATE_PLAYING, 100, -1, 1, 10},
        {"break, firing", 60, 640, 3, 1, PLAY_STATE_PLAYING, 100, -1, 1, 0},
        {"tally pays nothing", 420, 560, 0, 0, PLAY_STATE_TALLY, 100, -3, 2, 0},
        {"dead ship pulls nothing", 420, 560, 0, 1, PLAY_STATE_PLAYING, 0, -2, 2, 0},
    };
    // In the break case the item at (60, 640) is left of and below the ship. (-2, 2) therefore
    // steps to (-1, 1).
    for (const Case& c : cases) {
        StartGame();
        P(PLAYER_ATTR_SHOT_COOLDOWN) = c.cooldown;
        P(PLAYER_ATTR_BURST_COUNT) = c.burst;
        P(PLAYER_ATTR_LIFE) = c.life;
        GameStateAttr(GS_PLAY_STATE) = c.playState;
        int s = PlaceLanded(1, c.x, c.y);
        StepItem(s);
        EXPECT_EQ(ObjectAttr(s, ATTR_VEL_X), c.velX) << c.name;
        EXPECT_EQ(ObjectAttr(s, ATTR_VEL_Y), c.velY) << c.name;
        EXPECT_EQ(ObjectAttr(s, ATTR_X), c.x + c.velX) << c.name;
        EXPECT_EQ(ObjectAttr(s, ATTR_Y), c.y + c.velY) << c.name;
        EXPECT_EQ(GameStateAttr(GS_SCORE), c.score) << c.name;
    }
}

// The fast item already has a speed of 8 on x, which does not grow. The slow item is directly
// below the ship, so only y steps, to -1. Both pay 10, for a total of 20.
TEST_F(ItemTest, PulledVelocityStaysWithinEightAndEveryPulledItemPays) {
    int fast = PlaceLanded(0, 100, 560, 8, -8);
    int slow = PlaceLanded(0, 320, 700, 0, 0);
    RebuildObjectLists();
    UpdateItem(fast);
    UpdateItem(slow);
    EXPECT_EQ(ObjectAttr(fast, ATTR_VEL_X), 8);
    EXPECT_EQ(ObjectAttr(fast, ATTR_VEL_Y), -8);  // level with the ship: no step on y
    EXPECT_EQ(ObjectAttr(slow, ATTR_VEL_X), 0);
    EXPECT_EQ(ObjectAttr(slow, ATTR_VEL_Y), -1);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 20);
}

// (32, 782) lies 63 beyond the lower-left edge, (32, 784) 64; (232, 372) 10 beyond the
// upper-left one.
TEST_F(ItemTest, BeyondTheEdgeItFadesSinksBelowTheLowerEdgesAndIsLostPastSixtyThree) {
    // The ship is far away and firing, so no item in these cases is pulled.
    P(ATTR_X) = 600;
    P(ATTR_Y) = 300;
    P(PLAYER_ATTR_SHOT_COOLDOWN) = 5;
    struct Case {
        const char* name;
        int kind, x, y;
        bool lost;
        int height, blend;
    } cases[] = {
        {"63 past the lower left: sinks", 0, 32, 782, false, 8 - 496, 3},
        {"10 past the upper left", 0, 232, 372, false, 8, 215},
        {"64 past: lost", 3, 32, 784, true, 0, 0},
        {"a lost bullet item also resets the order", 7, 32, 784, true, 0, 0},
    };
    // The blend values fit 255 minus four per unit beyond the edge: 10 beyond gives 215, 63 beyond
    // gives 3.
    for (const Case& c : cases) {
        GameStateAttr(GS_NEXT_SUSHI_KIND) = 4;
        int s = PlaceLanded(c.kind, c.x, c.y, 0, 0);
        StepItem(s);
        if (c.lost) {
            EXPECT_EQ(ObjectAttr(s, ATTR_KIND), 0) << c.name;
            EXPECT_EQ(gItemList[0], 0) << c.name;  // the only item listed
            EXPECT_EQ(GameStateAttr(GS_NEXT_SUSHI_KIND), 0) << c.name;
            EXPECT_EQ(gSpriteList.entryCount, 0) << c.name;
        } else {
            EXPECT_EQ(GameStateAttr(GS_NEXT_SUSHI_KIND), 4) << c.name;
            ASSERT_EQ(gSpriteList.entryCount, 1) << c.name;
            std::vector<int> expected = {c.x,  c.y / 2,           c.height, 100, 0,
                                         1056, SPRITE_FLAG_ALPHA, c.blend,  0};
            EXPECT_EQ(Entry(0), expected) << c.name;
            // The item is freed so the next case's spawn does not see it. The next sushi kind is
            // reset to 4 at the top of each case.
            FreeObject(s);
        }
    }
}

// RemoveItem acts only on items. A shot, the player and a free slot keep their kinds, and the
// item's list entry stays until the item itself is removed.
TEST_F(ItemTest, RemoveItemBlanksItsEntryAndLeavesOtherSlotsAlone) {
    int item = SpawnItem(300, 500, 4);
    int shot = SpawnPlayerShot(300, 500, 895, 2400, 43);
    RebuildObjectLists();
    RemoveItem(shot);
    RemoveItem(PLAYER_SLOT);
    RemoveItem(2040);  // free
    EXPECT_EQ(ObjectAttr(shot, ATTR_KIND), KIND_PLAYER_SHOT);
    EXPECT_EQ(P(ATTR_KIND), KIND_PLAYER);
    EXPECT_EQ(gItemList[0], item);
    RemoveItem(item);
    EXPECT_EQ(ObjectAttr(item, ATTR_KIND), 0);
    EXPECT_EQ(gItemList[0], 0);
    EXPECT_EQ(gBulletList[0], shot);
}
