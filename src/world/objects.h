// The object table that holds every live thing of a running game, the per-frame lists of
// bullets, enemies and items, and the update that walks them once per frame.
#pragma once

#include <cstdint>

constexpr int OBJECT_SLOTS = 2048;
constexpr int OBJECT_ATTRS = 64;

// Slot 0 is never handed out, so a list entry of 0 can mean "removed this frame". Slot 1 is the
// player; 2046 and 2047 are never used.
constexpr int FIRST_ALLOC_SLOT = 2;
constexpr int LAST_ALLOC_SLOT = 2045;

// Attribute numbers every view of a slot shares.
constexpr int ATTR_KIND = 0;
constexpr int ATTR_X = 1;
constexpr int ATTR_Y = 2;
constexpr int ATTR_VEL_X = 3;
constexpr int ATTR_VEL_Y = 4;
constexpr int ATTR_SPRITE = 9;
constexpr int ATTR_AGE = 15;
constexpr int ATTR_LIST_INDEX = 63;  // position in this frame's list; stale when left out

// Kind words (attribute 0); 0 is a free slot.
constexpr int KIND_FREE = 0;
constexpr int KIND_GAME_STATE = 0x8000;
constexpr int KIND_PLAYER = 0x1000;
constexpr int KIND_PLAYER_SHOT = 0x1400;
constexpr int KIND_ENEMY_BULLET = 0x4400;
constexpr int KIND_ENEMY = 0x4000;  // + enemy kind 0..61
constexpr int KIND_ITEM = 0x800;    // + item kind 0..7
constexpr int KIND_BREAK_RING = 240;

// Kind bits that sort slots into the lists and pick the bullet updater.
constexpr int KIND_BIT_BULLET = 0x400;
constexpr int KIND_BIT_ENEMY = 0x4000;
constexpr int KIND_BIT_ITEM = 0x800;
constexpr int KIND_BIT_PLAYER = 0x1000;

constexpr int MAX_BULLET_LIST = 1600;
constexpr int MAX_ENEMY_LIST = 320;
constexpr int MAX_ITEM_LIST = 1200;

// Enemy kinds that have a behaviour; any other enemy kind word is listed but never updated.
constexpr int ENEMY_BEHAVIOURS = 62;

// Stored attribute by attribute: attribute n of slot s is element n * OBJECT_SLOTS + s.
extern int32_t gObjects[OBJECT_ATTRS * OBJECT_SLOTS];

inline int32_t& ObjectAttr(int slot, int attr) { return gObjects[attr * OBJECT_SLOTS + slot]; }

// Rebuilt at the start of every UpdateAllObjects; the counts stay fixed for the rest of the
// frame, so spawners compare against them and what they spawn joins next frame.
extern int32_t gBulletList[MAX_BULLET_LIST];
extern int32_t gBulletCount;
extern int32_t gEnemyList[MAX_ENEMY_LIST];
extern int32_t gEnemyCount;
extern int32_t gItemList[MAX_ITEM_LIST];
extern int32_t gItemCount;

extern int32_t gAllocCursor;  // FIRST_ALLOC_SLOT..LAST_ALLOC_SLOT

using EnemyBehaviour = void (*)(int slot);
extern const EnemyBehaviour EnemyBehaviourTable[ENEMY_BEHAVIOURS];

// A free slot, or -1. The slot is not marked: set its Kind before the next call, which would
// otherwise hand out the same slot again.
int AllocObject();
void FreeObject(int slot);  // all 64 attributes to 0
void ClearObjectLists();    // also empties the effect pool
void ClearAllObjects();
void ClearObjectsExceptGameState();  // the player goes too
// Once per frame: RebuildObjectLists, then UpdateListedObjects (break rings, bullets, enemies,
// items, each in slot order: the order of every random draw an object update makes).
void UpdateAllObjects();
void RebuildObjectLists();
void UpdateListedObjects();
