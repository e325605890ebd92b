// The sprite cut table: which rectangle of which sheet image becomes each sprite id at start-up,
// the two 16 x 16 grids cut from sheet 0 besides it, and the sizes of the eight sheet images.
#pragma once

#include <array>
#include <cstdint>

struct SpriteCutRow {
    int32_t sheet;  // 0..7; a negative sheet ends the table
    int32_t id;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

constexpr int SPRITE_CUT_ROWS = 411;             // rows before the end row
constexpr int SPRITE_CUT_TABLE_MAX_ROWS = 1000;  // the reader stops here even without an end row

// Rows in ascending id order, then the end row (-1, 0, 0, 0, 0, 0).
extern const std::array<SpriteCutRow, SPRITE_CUT_ROWS + 1> SpriteCutTable;

// The grids on sheet 0: cell k of grid row r is id first + 16r + k at (16k, y + 16r).
constexpr int SPRITE_GRID_SHEET = 0;
constexpr int SPRITE_GRID_CELL = 16;
constexpr int SPRITE_GRID_COLUMNS = 16;
constexpr int SPRITE_FONT_GRID_ID = 768;  // the bitmap font, ASCII codes 48..95
constexpr int SPRITE_FONT_GRID_Y = 16;
constexpr int SPRITE_FONT_GRID_ROWS = 3;
constexpr int SPRITE_BULLET_GRID_ID = 1536;  // bullets, their animation frames and the debris
constexpr int SPRITE_BULLET_GRID_Y = 256;
constexpr int SPRITE_BULLET_GRID_ROWS = 10;

constexpr int SPRITE_SHEET_COUNT = 8;
constexpr int SPRITE_SHEET_LOADING = 6;  // the loading picture: a whole sheet, never cut

struct SpriteSheetSize {
    int32_t width;
    int32_t height;
};
extern const std::array<SpriteSheetSize, SPRITE_SHEET_COUNT> SpriteSheetSizes;
