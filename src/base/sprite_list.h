// The sprite list: every sprite standing on the playfield is queued here during the updates and
// drawn once per frame, shadows first, then back to front by field row without sorting.
#pragma once

#include <cstdint>

constexpr int SPRITE_LIST_ENTRIES = 9600;
constexpr int SPRITE_LIST_ROWS = 960;  // one per field y 0..959
constexpr int SPRITE_ROW_CAPACITY = 512;

// The fields of a SpriteListEntry, in storage order.
enum SpriteListEntry : int {
    SPRITE_ENTRY_Y,       // screen y of the floor point: field y / 2
    SPRITE_ENTRY_X,       // screen x of the floor point
    SPRITE_ENTRY_HEIGHT,  // pixels above the floor point of the sprite's centre
    SPRITE_ENTRY_SPRITE,  // sprite id, 0 = none
    SPRITE_ENTRY_SCALE_PERCENT,
    SPRITE_ENTRY_ANGLE,  // 1024ths of a turn
    SPRITE_ENTRY_FLAGS,
    SPRITE_ENTRY_BLEND_VALUE,
    SPRITE_ENTRY_SHADOW_SPRITE,  // drawn at the floor point, 0 = none
    SPRITE_ENTRY_FIELDS
};

constexpr int SPRITE_FLAG_RED = 0x1000;
constexpr int SPRITE_FLAG_ALPHA = 0x2000;
constexpr int SPRITE_FLAG_ADD = 0x4000;  // wins over SPRITE_FLAG_ALPHA when both are set

// Entries numbered in the order queued, stored field by field; each row holds entry numbers in
// the order they were filed.
struct SpriteList {
    int32_t fields[SPRITE_ENTRY_FIELDS][SPRITE_LIST_ENTRIES];
    int32_t entryCount;
    int32_t rowCount[SPRITE_LIST_ROWS];
    int32_t rows[SPRITE_LIST_ROWS][SPRITE_ROW_CAPACITY];
};
extern SpriteList gSpriteList;

void ClearSpriteListEntry(int e);
void ClearSpriteList();  // first thing in every play frame, drawn or not
// y is the field y (twice the screen y). False when the entry was not filed in a row: dropped
// whole when the list is full, or kept for its shadow alone when the last row is full.
bool QueueSprite(int x, int y, int height, int scalePercent, int angle, int sprite, int flags,
                 int blendValue, int shadowSprite);
void DrawSpriteList();  // leaves the blend of the last sprite drawn in force
