// The eight item kinds: six sushi in their order, the order-complete sushi and the bullet item.
#pragma once

#include <cstdint>

constexpr int ITEM_KINDS = 8;
constexpr int ITEM_KIND_ORDER_DONE = 6;
constexpr int ITEM_KIND_BULLET = 7;

struct ItemKindRow {
    int32_t Sprite;
    int32_t Value;
    int32_t Unused2;
    int32_t Unused3;
};

inline constexpr ItemKindRow ItemKindTable[ITEM_KINDS] = {
    {1056, 120, 0, 0}, {1057, 160, 0, 0}, {1058, 240, 0, 0}, {1059, 320, 0, 0},
    {1060, 400, 0, 0}, {1061, 500, 0, 0}, {1062, 640, 0, 0}, {1063, 40, 0, 0},
};
