// The object table: slot hand-out, the clears, and the per-frame lists with their caps and
// same-frame spawns and removals.
#include "world/objects.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/effects.h"
#include "world/game_state.h"
#include "world/player_shots.h"

namespace {

constexpr int KIND_TAKEN = KIND_BREAK_RING + 1;  // any kind word that no update acts on

int Place(int kind, int x = 320, int y = 560) {
    int s = AllocObject();
    if (s < 0) return s;
    ObjectAttr(s, ATTR_KIND) = kind;
    ObjectAttr(s, ATTR_X) = x;
    ObjectAttr(s, ATTR_Y) = y;
    ObjectAttr(s, SHOT_ATTR_FIXED_X) = x * 256;  // shots and bullets move from here
    ObjectAttr(s, SHOT_ATTR_FIXED_Y) = y * 256;
    return s;
}

}  // namespace

TEST(Objects, AllocObjectScansFromTheCursorAndSkipsTheSlotBelowIt) {
    struct Case {
        int cursor;
        std::vector<int> freeSlots;
        int result, cursorAfter, nextResult;
    } cases[] = {
        {2, {}, -1, 2, -1},
        {10, {10}, 10, 10, 10},
        {10, {11, 500}, 11, 11, 11},
        {10, {2045}, 2045, 2045, 2045},
        {10, {8}, 8, 8, 8},
        {10, {9}, -1, 9, 9},  // c - 1 is not examined, but the next scan starts on it
        {2045, {2044}, -1, 2044, 2044},
        {4, {2}, 2, 2, 2},
        {3, {2}, -1, 2, 2},  // begun at 3 the scan ends without looking at 2
    };
    for (const Case& c : cases) {
        ClearAllObjects();
        for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
            ObjectAttr(s, ATTR_KIND) = KIND_TAKEN;
        for (int s : c.freeSlots) FreeObject(s);
        gAllocCursor = c.cursor;
        EXPECT_EQ(AllocObject(), c.result) << "cursor " << c.cursor;
        EXPECT_EQ(gAllocCursor, c.cursorAfter) << "cursor " << c.cursor;
        EXPECT_EQ(AllocObject(), c.nextResult) << "second call, cursor " << c.cursor;
    }
}

TEST(Objects, AllocObjectLeavesTheSlotUnmarkedAndNeverHandsOutTheReservedSlots) {
    ClearAllObjects();
    EXPECT_EQ(AllocObject(), 2);
    EXPECT_EQ(AllocObject(), 2);
    ObjectAttr(2, ATTR_KIND) = KIND_TAKEN;
    EXPECT_EQ(AllocObject(), 3);

    ClearAllObjects();
    int handedOut = 0;
    while (Place(KIND_TAKEN) > 0) handedOut++;
    EXPECT_EQ(handedOut, LAST_ALLOC_SLOT - FIRST_ALLOC_SLOT + 1);
    for (int s : {0, 1, 2046, 2047}) EXPECT_EQ(ObjectAttr(s, ATTR_KIND), 0) << "slot " << s;
}

TEST(Objects, ClearsFreeEverythingButTheGameStateAndResetCursorsAndLists) {
    InitGameState(1);
    ObjectAttr(1, ATTR_KIND) = KIND_PLAYER;
    int shot = Place(KIND_PLAYER_SHOT);
    GameStateAttr(GS_SCORE) = 1234;
    UpdateAllObjects();
    ASSERT_EQ(gBulletCount, 1);
    for (int n = 0; n < OBJECT_ATTRS; n++) ObjectAttr(shot, n) = n + 1;
    SpawnScorePopup(10, 10, 7, 1);
    gAllocCursor = 100;

    ClearObjectsExceptGameState();
    EXPECT_EQ(ObjectAttr(2, ATTR_KIND), KIND_GAME_STATE);
    EXPECT_EQ(GameStateAttr(GS_SCORE), 1234);
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        if (s == 2) continue;
        for (int n = 0; n < OBJECT_ATTRS; n++)
            ASSERT_EQ(ObjectAttr(s, n), 0) << "slot " << s << " attribute " << n;
    }
    EXPECT_EQ(gBulletCount, 0);
    EXPECT_EQ(gBulletList[0], 0);
    EXPECT_EQ(gAllocCursor, FIRST_ALLOC_SLOT);
    EXPECT_EQ(gEffectCursor, FIRST_EFFECT_SLOT);
    EXPECT_EQ(EffectAttr(FIRST_EFFECT_SLOT, FX_KIND), EFFECT_KIND_FREE);

    ClearAllObjects();
    EXPECT_EQ(ObjectAttr(2, ATTR_KIND), 0);
}

// Spawners compare with this frame's count, so a frame that starts with 1599 listed may spawn
// any number; the next frame lists only up to the cap and leaves the rest waiting.
TEST(Objects, BulletsSpawnedThisFrameJoinNextFrameUpToTheCap) {
    ClearAllObjects();
    for (int i = 0; i < MAX_BULLET_LIST - 1; i++) Place(KIND_PLAYER_SHOT);
    UpdateAllObjects();
    ASSERT_EQ(gBulletCount, MAX_BULLET_LIST - 1);

    std::vector<int> spawned;
    for (int i = 0; i < 50; i++) {
        ASSERT_LT(gBulletCount, MAX_BULLET_LIST);
        spawned.push_back(Place(KIND_PLAYER_SHOT));
    }
    for (int s : spawned) EXPECT_EQ(ObjectAttr(s, ATTR_AGE), 0) << "moved in its spawn frame";

    UpdateAllObjects();
    EXPECT_EQ(gBulletCount, MAX_BULLET_LIST);
    EXPECT_EQ(ObjectAttr(2, ATTR_AGE), 2);
    EXPECT_EQ(ObjectAttr(spawned[0], ATTR_AGE), 1);
    EXPECT_EQ(ObjectAttr(spawned[0], ATTR_LIST_INDEX), MAX_BULLET_LIST - 1);
    EXPECT_EQ(gBulletList[MAX_BULLET_LIST - 1], spawned[0]);
    for (size_t i = 1; i < spawned.size(); i++) {
        EXPECT_EQ(ObjectAttr(spawned[i], ATTR_AGE), 0) << "over the cap but updated";
        EXPECT_EQ(ObjectAttr(spawned[i], ATTR_LIST_INDEX), 0);
    }
}

TEST(Objects, EnemyAndItemListsStopAtTheirCapsAndUnknownEnemyKindsAreNeverUpdated) {
    ClearAllObjects();
    std::vector<int> enemies;
    for (int i = 0; i < MAX_ENEMY_LIST + 10; i++)
        enemies.push_back(Place(KIND_ENEMY + ENEMY_BEHAVIOURS));
    std::vector<int> items;
    for (int i = 0; i < MAX_ITEM_LIST + 10; i++) items.push_back(Place(KIND_ITEM + 3));
    ObjectAttr(items.back(), ATTR_LIST_INDEX) = 77;

    UpdateAllObjects();
    EXPECT_EQ(gEnemyCount, MAX_ENEMY_LIST);
    EXPECT_EQ(gEnemyList[0], enemies[0]);
    EXPECT_EQ(gEnemyList[MAX_ENEMY_LIST - 1], enemies[MAX_ENEMY_LIST - 1]);
    for (int s : enemies) EXPECT_EQ(ObjectAttr(s, ATTR_AGE), 0) << "kind 62 was dispatched";
    EXPECT_EQ(gItemCount, MAX_ITEM_LIST);
    EXPECT_EQ(gItemList[MAX_ITEM_LIST - 1], items[MAX_ITEM_LIST - 1]);
    EXPECT_EQ(ObjectAttr(items.back(), ATTR_LIST_INDEX), 77)
        << "left out, ListIndex keeps its value";
    EXPECT_EQ(gBulletCount, 0);
}

TEST(Objects, BlankedEntriesAreSkippedForTheRestOfTheFrame) {
    // A bullet removed after the rebuild is not updated, even though its slot went to a new
    // bullet in the same frame.
    ClearAllObjects();
    int a = Place(KIND_PLAYER_SHOT), b = Place(KIND_ENEMY_BULLET), c = Place(KIND_PLAYER_SHOT);
    RebuildObjectLists();
    RemoveBullet(b);
    EXPECT_EQ(gBulletList[1], 0);
    gAllocCursor = FIRST_ALLOC_SLOT;
    ASSERT_EQ(Place(KIND_PLAYER_SHOT), b);
    UpdateListedObjects();
    EXPECT_EQ(ObjectAttr(a, ATTR_AGE), 1);
    EXPECT_EQ(ObjectAttr(b, ATTR_AGE), 0);
    EXPECT_EQ(ObjectAttr(c, ATTR_AGE), 1);

    // Removing a bullet spawned this frame (ListIndex 0) blanks entry 0 without checking, so
    // the first listed bullet is passed over; replays depend on exactly this.
    ClearAllObjects();
    a = Place(KIND_PLAYER_SHOT);
    b = Place(KIND_PLAYER_SHOT);
    RebuildObjectLists();
    int fresh = Place(KIND_ENEMY_BULLET);
    RemoveBullet(fresh);
    EXPECT_EQ(ObjectAttr(fresh, ATTR_KIND), 0);
    UpdateListedObjects();
    EXPECT_EQ(ObjectAttr(a, ATTR_AGE), 0);
    EXPECT_EQ(ObjectAttr(b, ATTR_AGE), 1);

    // Only bullets are removed this way.
    int item = Place(KIND_ITEM);
    RemoveBullet(item);
    EXPECT_EQ(ObjectAttr(item, ATTR_KIND), KIND_ITEM);
    EXPECT_EQ(gBulletList[1], b);
}
