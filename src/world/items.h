// Sushi and bullet items: spawning, the hop, drift and pull towards the ship, pick-up with its
// score, gauge and sushi order, and loss beyond the field edge.
#pragma once

#include <cstdint>

#include "data/item_kind_table.h"

// ItemObject attribute numbers beyond the shared Kind (KIND_ITEM + item kind), X, Y, VelX,
// VelY (whole units per frame), Sprite, Age (negative delays the start) and ListIndex.
constexpr int ITEM_ATTR_VALUE = 7;
constexpr int ITEM_ATTR_HOP_HEIGHT = 16;
constexpr int ITEM_ATTR_HOP_SPEED = 17;

int SpawnItem(int x, int y, int kind);  // the new slot, or -1 (no slot, or the list is full)
void RemoveItem(int slot);              // does nothing to a slot that is not an item
void UpdateItem(int slot);
