// The sprite cut table: its fixed rows, the ids it names and leaves out, the sheets each range
// may use, and rectangles that lie inside their sheets, off the grids and apart from each other.
#include "data/sprite_cut_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// A rectangle on one sheet, in the form the checks below compare.
struct Rect {
    int sheet, x, y, w, h;
};

Rect RectOf(const SpriteCutRow& r) { return {r.sheet, r.x, r.y, r.width, r.height}; }

// Half-open overlap on the same sheet, so rectangles that only touch do not overlap: x 0 width 32
// against x 32 fails at 32 < 32. Rectangles on different sheets never overlap.
bool Overlap(const Rect& a, const Rect& b) {
    return a.sheet == b.sheet && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}

bool Same(const Rect& a, const Rect& b) {
    return a.sheet == b.sheet && a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

::testing::AssertionResult RowEquals(int row, const SpriteCutRow& want) {
    // Compares all six fields and on failure names the row with its actual values, so the
    // differing field shows at once.
    const SpriteCutRow& r = SpriteCutTable[row];
    if (r.sheet == want.sheet && r.id == want.id && r.x == want.x && r.y == want.y &&
        r.width == want.width && r.height == want.height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << row << " is (" << r.sheet << ", " << r.id << ", " << r.x << ", " << r.y
           << ", " << r.width << ", " << r.height << ")";
}

// The ids the id map's ranges hold, in ascending order.
std::vector<int> MappedIds() {
    std::vector<int> ids;
    auto range = [&](int first, int last) {
        for (int id = first; id <= last; ++id) ids.push_back(id);
    };
    // Ids 0 to 119 fill rows 0 to 119, so 1024 is row 120 and 1032 row 128; 1056 to 1063 take rows
    // 129 to 136, 2048 starts row 137, and 3184 ends at row 410, 411 ids in all.
    range(0, 119);
    range(1024, 1032);
    range(1056, 1063);
    range(2048, 2122);
    range(2125, 2210);  // 2123 and 2124 stay empty
    range(3072, 3184);
    return ids;
}

// Ids that no screen draws: they may share one neutral picture.
bool DrawnByNoScreen(int id) {
    // Only for pairs of these ids may the last test let identical rectangles overlap.
    return (id >= 10 && id <= 42) || (id >= 59 && id <= 67) || id == 76 || id == 97 || id == 2096 ||
           id == 2098 || id == 2101 || (id >= 2105 && id <= 2107) || (id >= 2109 && id <= 2112) ||
           id == 2133 || (id >= 2140 && id <= 2142) || id == 3161;
}

std::vector<int> TableIds() {
    std::vector<int> ids;
    // Stops at the first negative sheet or at SPRITE_CUT_TABLE_MAX_ROWS, whichever comes first.
    for (int row = 0; row < SPRITE_CUT_TABLE_MAX_ROWS && SpriteCutTable[row].sheet >= 0; ++row)
        ids.push_back(SpriteCutTable[row].id);
    return ids;
}

// Row fields are sheet, id, x, y, width, height, so row 1 is id 1 on sheet 5 at 640 x 480, and row
// 411, right after id 3184, is the end marker with sheet -1.
TEST(SpriteCutTable, FixedRowsStandAtTheirPlaces) {
    struct Case {
        int row;
        SpriteCutRow want;
    } cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},         {1, {5, 1, 0, 0, 640, 480}},
        {2, {5, 2, 640, 0, 200, 32}},    {7, {5, 7, 640, 160, 200, 32}},
        {120, {0, 1024, 0, 64, 48, 64}}, {128, {0, 1032, 192, 128, 64, 48}},
        {137, {2, 2048, 0, 0, 32, 32}},  {410, {5, 3184, 640, 512, 256, 128}},
        {411, {-1, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_TRUE(RowEquals(c.row, c.want));
}

TEST(SpriteCutTable, NamesEveryMappedIdOnceInAscendingOrderThenEnds) {
    // Equality with the ascending list checks order, that no id repeats, gaps such as 2123 and
    // 2124, and that the end marker comes right after the last id.
    EXPECT_EQ(TableIds(), MappedIds());
    EXPECT_EQ(static_cast<int>(TableIds().size()), SPRITE_CUT_ROWS);
}

TEST(SpriteCutTable, EachRangeUsesOnlyItsSheets) {
    struct Case {
        int first, last;
        std::set<int> sheets;
    } cases[] = {
        {1, 7, {5}},
        {8, 76, {0, 1, 4, 5, 7}},
        {77, 83, {4}},
        {84, 116, {0, 1, 4, 5, 7}},
        {117, 117, {7}},
        {118, 118, {5}},
        {119, 119, {0, 1, 4, 5, 7}},
        {1024, 1063, {0}},
        {2048, 2210, {0, 1, 2, 3, 5}},
        {3072, 3184, {1, 3, 5}},
    };
    // Rows up to the end marker: none may use the loading sheet, and an id outside every range,
    // such as the empty id 0, gets only that check.
    for (const SpriteCutRow& r : SpriteCutTable) {
        if (r.sheet < 0) break;
        EXPECT_NE(r.sheet, SPRITE_SHEET_LOADING) << "id " << r.id;
        for (const Case& c : cases) {
            if (r.id >= c.first && r.id <= c.last) {
                EXPECT_EQ(c.sheets.count(r.sheet), 1u) << "id " << r.id << " on sheet " << r.sheet;
            }
        }
    }
}

// Sizes that the screens rely on: given ones, and the pitches the drawing code steps by.
TEST(SpriteCutTable, SizesFitTheWayTheScreensDrawThem) {
    struct Case {
        int first, last, w, h;
    } cases[] = {
        {1, 1, 640, 480},       {2, 7, 200, 32},        {69, 71, 4, 8},
        {117, 117, 640, 480},   {1024, 1031, 48, 64},   {1032, 1032, 64, 48},
        {2048, 2087, 32, 32},   {3072, 3135, 64, 32},   {3168, 3183, 64, 32},
        {3164, 3164, 320, 360}, {3167, 3167, 320, 240}, {3184, 3184, 256, 128},
    };
    // Every id in a range must have exactly that range's size; the end marker's id 0 lies in no
    // range, so it is never checked.
    for (const SpriteCutRow& r : SpriteCutTable) {
        for (const Case& c : cases) {
            if (r.id >= c.first && r.id <= c.last) {
                EXPECT_EQ(r.width, c.w) << "id " << r.id;
                EXPECT_EQ(r.height, c.h) << "id " << r.id;
            }
        }
    }
    struct Limit {
        int id, maxW, maxH;
    } limits[] = {
        {8, 54, 16},  {72, 40, 13}, {73, 80, 16}, {74, 80, 16},  {75, 80, 16},
        {85, 24, 16}, {92, 24, 16}, {93, 8, 16},  {119, 14, 16},
    };
    // For these ids only an upper bound is fixed, checked on every row with that id.
    for (const Limit& l : limits) {
        for (const SpriteCutRow& r : SpriteCutTable) {
            if (r.id != l.id) continue;
            EXPECT_LE(r.width, l.maxW) << "id " << r.id;
            EXPECT_LE(r.height, l.maxH) << "id " << r.id;
        }
    }
}

TEST(SpriteCutTable, RectanglesLieInsideTheirSheetsOffTheGridsAndApart) {
    // Each grid as one rectangle on the grid sheet, so a single overlap test keeps each cut off
    // all of its cells.
    const Rect grids[2] = {
        {SPRITE_GRID_SHEET, 0, SPRITE_FONT_GRID_Y, SPRITE_GRID_COLUMNS * SPRITE_GRID_CELL,
         SPRITE_FONT_GRID_ROWS * SPRITE_GRID_CELL},
        {SPRITE_GRID_SHEET, 0, SPRITE_BULLET_GRID_Y, SPRITE_GRID_COLUMNS * SPRITE_GRID_CELL,
         SPRITE_BULLET_GRID_ROWS * SPRITE_GRID_CELL},
    };
    std::vector<std::pair<int, Rect>> rects;
    for (const SpriteCutRow& r : SpriteCutTable) {
        if (r.sheet < 0) break;
        if (r.id == 0) continue;  // the empty cut
        Rect rect = RectOf(r);
        const SpriteSheetSize& size = SpriteSheetSizes[r.sheet];
        // Far edges may reach the sheet's size but not pass it: x 640 with width 200 needs a sheet
        // at least 840 wide.
        EXPECT_TRUE(rect.w > 0 && rect.h > 0 && rect.x >= 0 && rect.y >= 0 &&
                    rect.x + rect.w <= size.width && rect.y + rect.h <= size.height)
            << "id " << r.id << " lies outside sheet " << r.sheet;
        for (const Rect& g : grids)
            EXPECT_FALSE(Overlap(rect, g)) << "id " << r.id << " cuts into a grid";
        rects.push_back({r.id, rect});
    }
    for (const Rect& g : grids) {
        EXPECT_LE(g.x + g.w, SpriteSheetSizes[g.sheet].width);
        EXPECT_LE(g.y + g.h, SpriteSheetSizes[g.sheet].height);
    }
    // Different pictures never share pixels; ids drawn by no screen may share one rectangle.
    for (size_t i = 0; i < rects.size(); ++i) {
        // Each pair once: 410 rectangles, id 0 left out, give 83,845 pairs.
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& a = rects[i].second;
            const Rect& b = rects[j].second;
            // Sharing needs the identical rectangle and both ids drawn by no screen; a partial
            // overlap fails even between such ids.
            bool shared =
                Same(a, b) && DrawnByNoScreen(rects[i].first) && DrawnByNoScreen(rects[j].first);
            EXPECT_TRUE(shared || !Overlap(a, b))
                << "ids " << rects[i].first << " and " << rects[j].first;
        }
    }
}

}  // namespace
