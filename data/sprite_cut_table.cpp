// The sprite cut table, laid out by hand for the pictures tools/make_game_data draws: screen
// pictures and menus on sheet 5, the heads-up display, player and sushi on sheet 0, enemies on
// sheet 2, bosses and the large backdrop pieces on sheet 3, floor tiles on sheet 1, glows on 4.
#include "data/sprite_cut_table.h"

namespace {

using Table = std::array<SpriteCutRow, SPRITE_CUT_ROWS + 1>;

struct Builder {
    Table rows{};
    int count = 0;

    constexpr void Cut(int sheet, int id, int x, int y, int width, int height) {
        rows[count++] = {sheet, id, x, y, width, height};
    }
};

// Places pictures left to right and starts a new row below the tallest one when the next does
// not fit, so that sizes can change without recomputing every position by hand.
struct Shelf {
    int sheet;
    int left;
    int right;
    int x;
    int y;
    int rowHeight = 0;

    constexpr Shelf(int sheetNumber, int leftEdge, int top, int rightEdge)
        : sheet(sheetNumber), left(leftEdge), right(rightEdge), x(leftEdge), y(top) {}

    constexpr void Put(Builder& b, int id, int width, int height) {
        if (x + width > right) {
            x = left;
            y += rowHeight;
            rowHeight = 0;
        }
        b.Cut(sheet, id, x, y, width, height);
        x += width;
        if (height > rowHeight) rowHeight = height;
    }
};

// Ids that no screen draws share one neutral picture per sheet.
constexpr int PLACEHOLDER_SIZE = 16;
constexpr void CutPlaceholder(Builder& b, int sheet, int id) {
    switch (sheet) {
        case 0:
            b.Cut(0, id, 192, 96, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE);
            break;
        case 1:
            b.Cut(1, id, 1008, 496, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE);
            break;
        default:
            b.Cut(2, id, 1008, 496, PLACEHOLDER_SIZE, PLACEHOLDER_SIZE);
            break;
    }
}

constexpr int AREA_TITLE_WIDTH = 320;
constexpr int AREA_TITLE_HEIGHT = 64;

constexpr void CutScreenPictures(Builder& b) {
    b.Cut(0, 0, 0, 0, 0, 0);                                            // id 0: no sprite
    b.Cut(5, 1, 0, 0, 640, 480);                                        // title background
    for (int k = 0; k < 6; ++k) b.Cut(5, 2 + k, 640, 32 * k, 200, 32);  // title captions
    b.Cut(0, 8, 384, 16, 54, 16);  // point and "FPS" after the rate
    b.Cut(0, 9, 256, 0, 128, 32);  // life and gauge bar frame
    for (int id = 10; id <= 42; ++id) CutPlaceholder(b, 0, id);
    for (int k = 0; k < 16; ++k) b.Cut(0, 43 + k, 16 * k, 192, 16, 16);  // two spark strips
    for (int id = 59; id <= 67; ++id) CutPlaceholder(b, 0, id);
    b.Cut(0, 68, 192, 64, 40, 20);                                            // round shadow
    for (int k = 0; k < 3; ++k) b.Cut(0, 69 + k, 256 + 4 * k, 32, 4, 8);      // bar colours
    b.Cut(0, 72, 440, 16, 40, 13);                                            // "AREA"
    for (int k = 0; k < 3; ++k) b.Cut(5, 73 + k, 640, 240 + 16 * k, 80, 13);  // difficulties
    CutPlaceholder(b, 0, 76);
    for (int k = 0; k < 6; ++k) b.Cut(4, 77 + k, 256 * (k % 4), 256 * (k / 4), 256, 256);
    b.Cut(4, 83, 512, 256, 256, 256);
    b.Cut(0, 84, 384, 0, 112, 16);    // boss gauge frame
    b.Cut(0, 85, 272, 32, 20, 16);    // stock icon
    b.Cut(5, 86, 640, 192, 200, 48);  // difficulty heading
    // Area titles: for area n the plain layer, its additive glow and a second additive layer.
    for (int n = 0; n < 5; ++n) {
        b.Cut(5, 87 + n, AREA_TITLE_WIDTH * (n / 3), 800 + AREA_TITLE_HEIGHT * (n % 3),
              AREA_TITLE_WIDTH, AREA_TITLE_HEIGHT);
    }
    b.Cut(0, 92, 296, 32, 16, 16);  // bullet-slow mark
    b.Cut(0, 93, 480, 16, 8, 16);   // multiplier "x"
    b.Cut(0, 94, 488, 16, 6, 16);   // decimal point
    b.Cut(0, 95, 344, 32, 48, 24);  // close-range bonus
    b.Cut(0, 96, 256, 64, 64, 64);  // round additive flare, drawn up to ten times as large
    CutPlaceholder(b, 0, 97);
    b.Cut(5, 98, 0, 480, AREA_TITLE_WIDTH, AREA_TITLE_HEIGHT);  // area 1 title
    b.Cut(5, 99, 640, 640, 320, 80);                            // boss warning
    for (int n = 1; n < 5; ++n) {
        b.Cut(5, 99 + n, 0, 480 + AREA_TITLE_HEIGHT * n, AREA_TITLE_WIDTH, AREA_TITLE_HEIGHT);
    }
    b.Cut(5, 104, 640, 720, 320, 80);                                           // last boss warning
    for (int k = 0; k < 5; ++k) b.Cut(5, 105 + k, 640, 800 + 32 * k, 256, 32);  // captions
    b.Cut(0, 110, 424, 32, 80, 24);                                             // "DEMO"
    for (int n = 0; n < 5; ++n) {
        b.Cut(5, 111 + n, AREA_TITLE_WIDTH, 480 + AREA_TITLE_HEIGHT * n, AREA_TITLE_WIDTH,
              AREA_TITLE_HEIGHT);
    }
    b.Cut(0, 116, 312, 32, 32, 32);   // edge warning mark
    b.Cut(7, 117, 0, 0, 640, 480);    // ending picture
    b.Cut(5, 118, 720, 240, 64, 80);  // opening logo
    b.Cut(0, 119, 496, 0, 12, 16);    // boss form icon
}

constexpr void CutPlayerAndSushi(Builder& b) {
    for (int k = 0; k < 8; ++k) b.Cut(0, 1024 + k, 48 * (k % 4), 64 + 64 * (k / 4), 48, 64);
    b.Cut(0, 1032, 192, 128, 64, 48);  // the dead ship
    for (int k = 0; k < 8; ++k) b.Cut(0, 1056 + k, 24 * k, 208, 24, 16);
}

// Sizes follow the hit radii: a 32 x 32 small enemy has radius 36, a boss of radius 132 is about
// four times as wide; shadows are half as high as wide.
constexpr void CutEnemies(Builder& b) {
    for (int k = 0; k < 40; ++k) b.Cut(2, 2048 + k, 32 * (k % 8), 32 * (k / 8), 32, 32);

    Shelf s(2, 256, 0, 1024);
    s.Put(b, 2088, 40, 48);  // kind 1 obstacle
    s.Put(b, 2089, 80, 64);  // kind 2
    s.Put(b, 2090, 32, 32);  // kind 3 scenery
    s.Put(b, 2091, 48, 48);  // kind 4 wall block
    s.Put(b, 2092, 80, 40);  // shadow
    s.Put(b, 2093, 48, 48);  // kind 5 turret
    s.Put(b, 2094, 48, 48);  // arm
    s.Put(b, 2095, 48, 48);  // arm firing
    CutPlaceholder(b, 2, 2096);
    s.Put(b, 2097, 32, 32);  // gun piece
    CutPlaceholder(b, 2, 2098);
    s.Put(b, 2099, 96, 96);  // boss 6 body
    s.Put(b, 2100, 48, 32);  // guns
    CutPlaceholder(b, 2, 2101);
    s.Put(b, 2102, 112, 56);  // shadow
    s.Put(b, 2103, 48, 40);   // boss 6 top
    s.Put(b, 2104, 112, 96);  // boss 8
    for (int id = 2105; id <= 2107; ++id) CutPlaceholder(b, 2, id);
    s.Put(b, 2108, 40, 40);  // orbiter
    for (int id = 2109; id <= 2112; ++id) CutPlaceholder(b, 2, id);
    s.Put(b, 2113, 112, 96);  // wreck of the first boss
    s.Put(b, 2114, 40, 40);   // obstacle
    s.Put(b, 2115, 40, 40);   // worm side piece
    s.Put(b, 2116, 56, 56);   // worm segment
    s.Put(b, 2117, 56, 56);
    s.Put(b, 2118, 72, 72);  // worm tail, kind 13, kind 14
    s.Put(b, 2119, 72, 36);  // shadow
    s.Put(b, 2120, 48, 48);  // kind 15
    s.Put(b, 2121, 32, 32);  // kind 18 scenery
    s.Put(b, 2122, 32, 32);
    // 2123 and 2124 stay empty.
    s.Put(b, 2125, 64, 64);  // boss 19 arm, kind 23
    s.Put(b, 2126, 48, 48);
    s.Put(b, 2127, 32, 32);  // the pieces of part kind 20
    s.Put(b, 2128, 32, 32);
    s.Put(b, 2129, 32, 32);
    s.Put(b, 2130, 48, 32);
    s.Put(b, 2131, 56, 56);  // part kind 21
    s.Put(b, 2132, 88, 88);  // boss 19 body, pod 24
    CutPlaceholder(b, 2, 2133);
    s.Put(b, 2134, 112, 56);  // shadow
    s.Put(b, 2135, 40, 40);
    s.Put(b, 2136, 64, 64);  // kind 25 wreck
    s.Put(b, 2137, 40, 40);  // kind 26
    s.Put(b, 2138, 40, 40);  // kind 27
    s.Put(b, 2139, 40, 40);
    for (int id = 2140; id <= 2142; ++id) CutPlaceholder(b, 2, id);
    s.Put(b, 2143, 112, 112);  // kind 28
    s.Put(b, 2144, 48, 40);    // boss 31 top
    s.Put(b, 2145, 112, 96);   // boss 31 body
    s.Put(b, 2146, 96, 64);    // carrier
    s.Put(b, 2147, 48, 24);    // carrier arm
    s.Put(b, 2148, 56, 48);    // drone
    s.Put(b, 2149, 48, 48);    // side pieces
    s.Put(b, 2150, 48, 48);
    s.Put(b, 2151, 48, 48);  // the carrier's loads
    s.Put(b, 2152, 48, 48);
    s.Put(b, 2153, 48, 48);
    s.Put(b, 2154, 128, 112);  // boss 36
    s.Put(b, 2155, 48, 48);    // satellite
    s.Put(b, 2156, 48, 48);    // kind 40 scenery
    s.Put(b, 2157, 40, 40);    // kinds 41, 53
    s.Put(b, 2158, 72, 36);    // shadow
    s.Put(b, 2159, 56, 56);    // kind 42

    Shelf t(3, 0, 360, 1024);
    for (int k = 0; k < 8; ++k) t.Put(b, 2160 + k, 64, 64);  // kind 44
    t.Put(b, 2168, 160, 144);                                // kind 45
    t.Put(b, 2169, 128, 112);                                // kind 39 wreck
    t.Put(b, 2170, 176, 144);                                // boss 47 body
    t.Put(b, 2171, 112, 64);
    t.Put(b, 2172, 112, 72);
    t.Put(b, 2173, 144, 128);                                 // last boss facing right
    for (int k = 0; k < 9; ++k) t.Put(b, 2174 + k, 32, 32);   // turrets
    t.Put(b, 2183, 144, 128);                                 // last boss facing left
    for (int k = 0; k < 24; ++k) t.Put(b, 2184 + k, 32, 32);  // minion frames and facings
    t.Put(b, 2208, 144, 144);                                 // final form
    t.Put(b, 2209, 72, 72);
    t.Put(b, 2210, 144, 128);  // wreck of the last boss
}

// Floor tiles are 64 x 32 diamonds: the floor rows step 32 across and 16 down.
constexpr void CutBackdrop(Builder& b) {
    for (int area = 0; area < 4; ++area) {
        for (int f = 0; f < 16; ++f) b.Cut(1, 3072 + 16 * area + f, 64 * f, 32 * area, 64, 32);
    }
    for (int f = 0; f < 8; ++f) b.Cut(1, 3136 + f, 32 * f, 160, 32, 32);        // front-left rim
    for (int f = 0; f < 8; ++f) b.Cut(1, 3144 + f, 256 + 64 * f, 160, 64, 32);  // front corner
    for (int f = 0; f < 8; ++f) b.Cut(1, 3152 + f, 768 + 32 * f, 160, 32, 32);  // front-right
    b.Cut(1, 3160, 0, 192, 128, 192);  // floor pieces stretched onto parallelograms
    CutPlaceholder(b, 1, 3161);
    b.Cut(1, 3162, 128, 192, 128, 160);
    b.Cut(1, 3163, 256, 192, 64, 128);
    b.Cut(3, 3164, 0, 0, 320, 360);      // background of areas 1..4
    b.Cut(1, 3165, 320, 192, 256, 120);  // ground below the front-left edge
    b.Cut(1, 3166, 576, 192, 384, 176);  // ground below the front-right edge
    b.Cut(3, 3167, 320, 0, 320, 240);    // background tile of area 5
    for (int f = 0; f < 16; ++f) b.Cut(1, 3168 + f, 64 * f, 128, 64, 32);
    b.Cut(5, 3184, 640, 512, 256, 128);  // the final form's additive backdrop
}

constexpr Table BuildSpriteCutTable() {
    Builder b;
    CutScreenPictures(b);
    CutPlayerAndSushi(b);
    CutEnemies(b);
    CutBackdrop(b);
    b.rows[b.count] = {-1, 0, 0, 0, 0, 0};
    return b.rows;
}

constexpr Table kTable = BuildSpriteCutTable();

constexpr bool RowIs(int row, SpriteCutRow want) {
    const SpriteCutRow& r = kTable[row];
    return r.sheet == want.sheet && r.id == want.id && r.x == want.x && r.y == want.y &&
           r.width == want.width && r.height == want.height;
}

// The rows whose place and content the loader's readers rely on.
static_assert(RowIs(0, {0, 0, 0, 0, 0, 0}));
static_assert(RowIs(1, {5, 1, 0, 0, 640, 480}));
static_assert(RowIs(2, {5, 2, 640, 0, 200, 32}));
static_assert(RowIs(120, {0, 1024, 0, 64, 48, 64}));
static_assert(RowIs(128, {0, 1032, 192, 128, 64, 48}));
static_assert(RowIs(137, {2, 2048, 0, 0, 32, 32}));
static_assert(RowIs(SPRITE_CUT_ROWS - 1, {5, 3184, 640, 512, 256, 128}));
static_assert(kTable[SPRITE_CUT_ROWS].sheet == -1);

}  // namespace

const std::array<SpriteCutRow, SPRITE_CUT_ROWS + 1> SpriteCutTable = kTable;

const std::array<SpriteSheetSize, SPRITE_SHEET_COUNT> SpriteSheetSizes = {{
    {512, 416},    // 0: font, heads-up display, player, sushi, sparks, bullet grid
    {1024, 512},   // 1: floor tiles, rims, ground and floor pieces
    {1024, 512},   // 2: enemies
    {1024, 784},   // 3: bosses, background pieces
    {1024, 512},   // 4: the glows
    {1024, 1024},  // 5: title, captions, menu pictures, logo, area titles, warnings
    {640, 480},    // 6: the loading picture
    {640, 480},    // 7: the ending picture
}};
