// What the results screen and the replay browser share: the record table of one difficulty and
// the way both show a delay rate, as a percentage with two decimals.
#pragma once

#include "base/screen.h"

constexpr int SPRITE_PRACTICE_CAPTION = SPRITE_TITLE_ITEM + 2;  // 4, the practice item's caption
constexpr int SPRITE_RECORDS_CAPTION = SPRITE_TITLE_ITEM + 3;   // 5, the records item's caption
constexpr int SPRITE_AREA_CAPTION = 72;
constexpr int SPRITE_DECIMAL_POINT = 94;
constexpr int SPRITE_PERCENT = GLYPH_BASE + '\\';  // 812: the "\" cell of the font holds "%"

// The table of difficulty d (0..2) with the two play clocks, which it brings up to date first.
// Leaves the tint (255, 255, 127) set.
void DrawRecordTable(int d);

// v (a delay field already less the slow mark) with its last two digits right of the decimal
// point; x is where three digit cells start, wider values grow to the left.
void DrawDelayRate(int x, int y, int v);
