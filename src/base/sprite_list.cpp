// The sprite list: fixed buckets per field row give the depth order in time proportional to the
// number of sprites, with nothing sorted and nothing allocated.
#include "base/sprite_list.h"

#include <cstring>

#include "base/angles.h"
#include "base/draw.h"
#include "base/kit.h"

SpriteList gSpriteList;

namespace {

constexpr int LAST_ROW = SPRITE_LIST_ROWS - 1;
constexpr int SHADOW_ALPHA = 127;
constexpr int OPAQUE = 255;
constexpr double PERCENT = 0.01;

int32_t& Field(int field, int e) { return gSpriteList.fields[field][e]; }

// Field rows outside the list go to its first or last row as they are, full or not; a full row
// in between passes the entry on to the rows in front of it.
int ChooseRow(int y) {
    if (y < 0) return 0;
    if (y >= LAST_ROW) return LAST_ROW;
    int row = y;
    while (row < LAST_ROW && gSpriteList.rowCount[row] >= SPRITE_ROW_CAPACITY) row++;
    return row;
}

void DrawShadows() {
    SetBlend(BLEND_ALPHA, SHADOW_ALPHA);
    // Every entry, filed or not: one left out of a full last row still casts its shadow.
    for (int e = 0; e < SPRITE_LIST_ENTRIES; e++) {
        const int shadow = Field(SPRITE_ENTRY_SHADOW_SPRITE, e);
        if (shadow > 0)
            DrawSpriteRotated(Field(SPRITE_ENTRY_X, e), Field(SPRITE_ENTRY_Y, e), 1.0f, 0.0f,
                              shadow);
    }
}

void DrawEntry(int e) {
    const int sprite = Field(SPRITE_ENTRY_SPRITE, e);
    if (sprite == 0) return;
    const int flags = Field(SPRITE_ENTRY_FLAGS, e);
    const int blendValue = Field(SPRITE_ENTRY_BLEND_VALUE, e);
    if (flags & SPRITE_FLAG_ALPHA) SetBlend(BLEND_ALPHA, blendValue);
    if (flags & SPRITE_FLAG_ADD) SetBlend(BLEND_ADD, blendValue);
    if (!(flags & (SPRITE_FLAG_ALPHA | SPRITE_FLAG_ADD))) SetBlend(BLEND_NONE, OPAQUE);
    if (flags & SPRITE_FLAG_RED) SetDrawBrightness(255, 0, 0);
    const float scale = static_cast<float>(Field(SPRITE_ENTRY_SCALE_PERCENT, e) * PERCENT);
    const float angle = static_cast<float>(Field(SPRITE_ENTRY_ANGLE, e) * PI_SINGLE / 512);
    DrawSpriteRotated(Field(SPRITE_ENTRY_X, e),
                      Field(SPRITE_ENTRY_Y, e) - Field(SPRITE_ENTRY_HEIGHT, e), scale, angle,
                      sprite);
    if (flags & SPRITE_FLAG_RED) ResetBrightness();
}

}  // namespace

void ClearSpriteListEntry(int e) {
    for (int f = 0; f < SPRITE_ENTRY_FIELDS; f++) Field(f, e) = 0;
}

void ClearSpriteList() {
    std::memset(gSpriteList.fields, 0, sizeof gSpriteList.fields);
    std::memset(gSpriteList.rowCount, 0, sizeof gSpriteList.rowCount);
    gSpriteList.entryCount = 0;
}

bool QueueSprite(int x, int y, int height, int scalePercent, int angle, int sprite, int flags,
                 int blendValue, int shadowSprite) {
    if (gSpriteList.entryCount >= SPRITE_LIST_ENTRIES) return false;
    const int e = gSpriteList.entryCount++;
    Field(SPRITE_ENTRY_Y, e) = y / 2;
    Field(SPRITE_ENTRY_X, e) = x;
    Field(SPRITE_ENTRY_HEIGHT, e) = height;
    Field(SPRITE_ENTRY_SPRITE, e) = sprite;
    Field(SPRITE_ENTRY_SCALE_PERCENT, e) = scalePercent;
    Field(SPRITE_ENTRY_ANGLE, e) = angle;
    Field(SPRITE_ENTRY_FLAGS, e) = flags;
    Field(SPRITE_ENTRY_BLEND_VALUE, e) = blendValue;
    Field(SPRITE_ENTRY_SHADOW_SPRITE, e) = shadowSprite;
    const int row = ChooseRow(y);
    int32_t& count = gSpriteList.rowCount[row];
    if (count >= SPRITE_ROW_CAPACITY) return false;
    gSpriteList.rows[row][count++] = e;
    return true;
}

void DrawSpriteList() {
    DrawShadows();
    SetBlend(BLEND_NONE, OPAQUE);
    for (int row = 0; row < SPRITE_LIST_ROWS; row++)
        for (int i = 0; i < gSpriteList.rowCount[row]; i++) DrawEntry(gSpriteList.rows[row][i]);
}
