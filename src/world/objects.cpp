// The object table, slot hand-out and the clears, and the per-frame update: rebuild the lists,
// then break rings, bullets, enemies and items. That order is the order of every random draw an
// object makes, so replays depend on it.
#include "world/objects.h"

#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/items.h"
#include "world/player.h"
#include "world/player_shots.h"

int32_t gObjects[OBJECT_ATTRS * OBJECT_SLOTS];

int32_t gBulletList[MAX_BULLET_LIST];
int32_t gBulletCount;
int32_t gEnemyList[MAX_ENEMY_LIST];
int32_t gEnemyCount;
int32_t gItemList[MAX_ITEM_LIST];
int32_t gItemCount;

// Starts on the first slot that may be handed out, so nothing can hand out slot 0 or the
// player's slot even before the first clear.
int32_t gAllocCursor = FIRST_ALLOC_SLOT;

// The slot just below the cursor's starting value is not examined after the wrap; which slot a
// spawn gets, and so whether a spawn fails, depends on this exact range.
int AllocObject() {
    int start = gAllocCursor - 1;
    bool firstPass = true;
    while (gAllocCursor < start || firstPass) {
        if (ObjectAttr(gAllocCursor, ATTR_KIND) == KIND_FREE) return gAllocCursor;
        if (++gAllocCursor > LAST_ALLOC_SLOT) {
            gAllocCursor = FIRST_ALLOC_SLOT;
            firstPass = false;
        }
    }
    return -1;
}

void FreeObject(int slot) {
    for (int n = 0; n < OBJECT_ATTRS; n++) ObjectAttr(slot, n) = 0;
}

static void EmptyLists() {
    for (int32_t& e : gBulletList) e = 0;
    for (int32_t& e : gEnemyList) e = 0;
    for (int32_t& e : gItemList) e = 0;
    gBulletCount = 0;
    gEnemyCount = 0;
    gItemCount = 0;
}

void ClearObjectLists() {
    EmptyLists();
    gAllocCursor = FIRST_ALLOC_SLOT;
    ClearEffects();
}

void ClearAllObjects() {
    for (int s = 0; s < OBJECT_SLOTS; s++) FreeObject(s);
    ClearObjectLists();
}

void ClearObjectsExceptGameState() {
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) != KIND_GAME_STATE) FreeObject(s);
    ClearObjectLists();
}

static void Append(int32_t* list, int32_t& count, int slot) {
    list[count] = slot;
    ObjectAttr(slot, ATTR_LIST_INDEX) = count;
    count++;
}

// A slot over a cap stays out of the list with its old ListIndex and waits for a later frame.
void RebuildObjectLists() {
    EmptyLists();
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        int kind = ObjectAttr(s, ATTR_KIND);
        if (kind & KIND_BIT_BULLET) {
            if (gBulletCount < MAX_BULLET_LIST) Append(gBulletList, gBulletCount, s);
            continue;
        }
        if ((kind & KIND_BIT_ENEMY) && gEnemyCount < MAX_ENEMY_LIST)
            Append(gEnemyList, gEnemyCount, s);
        if ((kind & KIND_BIT_ITEM) && gItemCount < MAX_ITEM_LIST) Append(gItemList, gItemCount, s);
    }
}

// Rings are not listed; a scan of the whole table finds them.
static void UpdateBreakRings() {
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (ObjectAttr(s, ATTR_KIND) == KIND_BREAK_RING) UpdateBreakRing(s);
}

// An entry blanked earlier in the frame (0) is passed over even if its slot was handed out
// again meanwhile.
static void UpdateBullets() {
    for (int i = 0; i < gBulletCount; i++) {
        int s = gBulletList[i];
        if (s <= 0) continue;
        int kind = ObjectAttr(s, ATTR_KIND);
        if (kind & KIND_BIT_PLAYER) UpdatePlayerShot(s);
        if (kind & KIND_BIT_ENEMY) UpdateEnemyBullet(s);
    }
}

static void UpdateEnemies() {
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s <= 0) continue;
        int enemyKind = ObjectAttr(s, ATTR_KIND) - KIND_ENEMY;
        if (enemyKind >= 0 && enemyKind < ENEMY_BEHAVIOURS) EnemyBehaviourTable[enemyKind](s);
    }
}

static void UpdateItems() {
    for (int i = 0; i < gItemCount; i++) {
        int s = gItemList[i];
        if (s > 0) UpdateItem(s);
    }
}

void UpdateListedObjects() {
    UpdateBreakRings();
    UpdateBullets();
    UpdateEnemies();
    UpdateItems();
}

void UpdateAllObjects() {
    RebuildObjectLists();
    UpdateListedObjects();
}
