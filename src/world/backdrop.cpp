// The backdrop of each area, drawn straight to the screen beneath the play sprites: tinted
// pieces, the scrolling floor rows of the diamond playfield with their rim, the last area's
// colour wash and the scenery that falls away under the last boss, and the proximity ring.
#include "world/backdrop.h"

#include <cmath>
#include <cstdint>

#include "base/draw.h"
#include "base/kit.h"
#include "base/screen.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

static constexpr int SCREEN_WIDTH = 640;
static constexpr int SCREEN_HEIGHT = 480;
static constexpr int LAST_AREA = 4;

// Sprites of the backdrop.
static constexpr int SPRITE_FLOOR_TILES = 3072;  // 16 frames per area, areas 0..3 in a row
static constexpr int SPRITE_FLOOR_TILES_LAST_AREA = 3168;
static constexpr int FLOOR_TILE_FRAMES = 16;
static constexpr int SPRITE_RIM_LEFT = 3136;  // 8 frames each
static constexpr int SPRITE_RIM_CORNER = 3144;
static constexpr int SPRITE_RIM_RIGHT = 3152;
static constexpr int SPRITE_BACK_PIECE = 3164;  // 320 x 360
static constexpr int SPRITE_GROUND_LEFT = 3165;
static constexpr int SPRITE_GROUND_RIGHT = 3166;
static constexpr int SPRITE_LAST_AREA_PIECE = 3167;  // 320 x 240

// The region above and left of the field where the floor pieces scroll.
static constexpr int PIECE_CLIP_RIGHT = 384;
static constexpr int PIECE_CLIP_BOTTOM = 320;

// The scenery falls away by SceneryDrop pixels: the last area's tiled picture is gone once the
// wash is opaque, the rim and the floor rows once they have left the screen.
static constexpr int DROP_WASH_OPAQUE = 255;
static constexpr int DROP_FLOOR_GONE = 360;
static constexpr int OUTLINE_MAX_ALPHA = 191;

static constexpr int TILES_PER_ROW = 8;
static constexpr int FIRST_ROW = -9;  // rows below 0 lie beyond the field's far edges
static constexpr int LAST_FIELD_ROW = 11;
static constexpr int LAST_FALLING_ROW = 13;  // rows 12 and 13 fall off the front while scrolling
static constexpr int EDGE_ROW_ALPHA = 191;

struct AreaLook {
    int tintR, tintG, tintB;
    int pieceSprite;  // 0: no floor pieces
    int pieceWidth;
    int lineR, lineG, lineB;
};

static constexpr AreaLook AreaLooks[LAST_AREA] = {
    {0, 80, 160, 3160, 128, 63, 15, 15},
    {80, 80, 160, 3162, 256, 63, 15, 15},
    {0, 160, 160, 3163, 64, 15, 15, 63},
    {160, 80, 0, 0, 0, 0, 0, 0},
};

static int32_t& Player(int attr) { return ObjectAttr(gPlayerSlot, attr); }

// sin or cos of age x pi / divisor, scaled and truncated toward zero like every other angle.
static int SinWave(int32_t age, int divisor, int scale) {
    return static_cast<int>(std::sin(age * PI_SINGLE / divisor) * scale);
}
static int CosWave(int32_t age, int divisor, int scale) {
    return static_cast<int>(std::cos(age * PI_SINGLE / divisor) * scale);
}

static void DrawLastAreaBack(int drop, int32_t age) {
    ResetBrightness();
    if (drop < DROP_WASH_OPAQUE) {
        DrawSprite(0, 0, SPRITE_LAST_AREA_PIECE);
        DrawSprite(320, 0, SPRITE_LAST_AREA_PIECE);
        DrawSprite(0, 240, SPRITE_LAST_AREA_PIECE);
        DrawSprite(320, 240, SPRITE_LAST_AREA_PIECE);
    }
    if (drop > 0) {
        SetBlend(BLEND_ALPHA, drop);
        unsigned wash = GetColorCode(SinWave(age, 128, 16) + 16, CosWave(age, 256, 16) + 16,
                                     CosWave(age, 192, 24) + 24);
        DrawRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, wash, 1);
    }
}

// One parallelogram after another from the left; each piece's top follows the field's far
// left edge (half a pixel up per pixel right), and BackdropOffset raises them all.
static void DrawFloorPieces(int area) {
    const AreaLook& look = AreaLooks[area];
    if (look.pieceSprite == 0) return;
    int32_t scroll = GameStateAttr(GS_SCROLL_POS);
    int32_t offset = GameStateAttr(GS_BACKDROP_OFFSET);
    int w = look.pieceWidth;
    if (area == 2)
        SetBlend(BLEND_ADD, 127);
    else
        SetDrawBrightness(191, 191, 191);
    for (int x = -((2 * scroll) % w); x < SCREEN_WIDTH; x += w) {
        switch (area) {
            case 0: {
                int t = offset + 120 - x / 2;
                DrawSpriteQuad(x, t, x + w, t - 64, x + w, t + 128, x, t + 192, look.pieceSprite);
                break;
            }
            case 1: {
                int t = offset - (x / 2 + 8);
                DrawSpriteQuad(x, t, x + w, t - 128, x + w, t + 192, x, t + 320, look.pieceSprite);
                break;
            }
            default: {
                int t = offset + 184 - x / 2;
                DrawSpriteQuad(x, t, x + w, t - 32, x + w, t + 96, x, t + 128, look.pieceSprite);
                break;
            }
        }
    }
    if (area == 2) SetBlend(BLEND_NONE, 255);
}

static void DrawAreaPieces(int area) {
    const AreaLook& look = AreaLooks[area];
    DrawSprite(0, 0, SPRITE_BACK_PIECE);
    DrawSprite(320, 0, SPRITE_BACK_PIECE);
    ResetBrightness();
    SetDrawClipArea(0, 0, PIECE_CLIP_RIGHT, PIECE_CLIP_BOTTOM);
    DrawFloorPieces(area);
    ResetBrightness();
    if (look.pieceSprite != 0)
        DrawLine(384, 0, 384, 119, GetColorCode(look.lineR, look.lineG, look.lineB));
    SetDrawClipArea(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    DrawSprite(0, 360, SPRITE_GROUND_LEFT);
    DrawSprite(256, 304, SPRITE_GROUND_RIGHT);
}

static void DrawFieldOutline(int drop) {
    SetBlend(BLEND_ALPHA, drop < OUTLINE_MAX_ALPHA ? drop : OUTLINE_MAX_ALPHA);
    unsigned white = GetColorCode(255, 255, 255);
    DrawLine(0, 312, 384, 120, white);
    DrawLine(384, 120, 640, 248, white);
    DrawLine(0, 312, 256, 440, white);
    DrawLine(256, 440, 640, 248, white);
    SetBlend(BLEND_NONE, 255);
}

// The field's two front edges, animated with the scroll.
static void DrawRim(int frame, int drop) {
    for (int i = 0; i <= 6; i++) DrawSprite(32 * i, 320 + 16 * i + drop, SPRITE_RIM_LEFT + frame);
    DrawSprite(224, 432 + drop, SPRITE_RIM_CORNER + frame);
    for (int i = 0; i <= 10; i++)
        DrawSprite(288 + 32 * i, 416 - 16 * i + drop, SPRITE_RIM_RIGHT + frame);
}

// A row runs parallel to the field's upper-right edge.
static void DrawTileRow(int x, int y, int tile, int drop) {
    for (int k = 0; k < TILES_PER_ROW; k++) DrawSprite(x + 32 * k, y + 16 * k + drop, tile);
}

static int FloorTileBase(int area) {
    if (area >= 0 && area < LAST_AREA) return SPRITE_FLOOR_TILES + FLOOR_TILE_FRAMES * area;
    if (area == LAST_AREA) return SPRITE_FLOOR_TILES_LAST_AREA;
    return SPRITE_FLOOR_TILES;
}

// Rows step 32 pixels left and 16 down; the scroll moves them all 2 left and 1 down. The frames
// base + f and base + 15 - f are the partial tiles where the floor enters at the far edge and
// leaves at the front. Far rows are darkened towards black, the two rows beyond the front fall
// and fade while the floor scrolls.
static void DrawFloorRows(int area, int f, int drop) {
    int base = FloorTileBase(area);
    if (area == LAST_AREA) DrawRect(0, 320, 16, 328, gColorBlack, 1);
    int last = GameStateAttr(GS_SCROLL_SPEED) != 0 ? LAST_FALLING_ROW : LAST_FIELD_ROW;
    for (int i = FIRST_ROW; i <= last; i++) {
        SetBlend(BLEND_NONE, 255);
        ResetBrightness();
        int x = 352 - 32 * i - 2 * f;
        int y = 120 + 16 * i + f;
        int tile = base;
        if (i > LAST_FIELD_ROW) {
            int fall = 16 * (i - 12) + f;
            y += fall * fall / 8;
            SetBlend(BLEND_ALPHA, EDGE_ROW_ALPHA - 32 * (i - LAST_FIELD_ROW) - 2 * f);
        }
        // Negative components are clamped to 0 by the kit: the farthest rows draw black.
        if (i < 0) SetDrawBrightness(32 * i + 224, 32 * i + 192, 32 * i + 256);
        if (i == -1) {
            DrawTileRow(x, y, base + f, drop);
            ResetBrightness();
            tile = base + 15 - f;
            x = 354;
            y = 119;
        }
        if (i == LAST_FIELD_ROW) tile = base + f;
        DrawTileRow(x, y, tile, drop);
        if (i == LAST_FIELD_ROW) {
            ResetBrightness();
            SetBlend(BLEND_ALPHA, EDGE_ROW_ALPHA);
            for (int k = 0; k < TILES_PER_ROW; k++)
                DrawSprite(32 * k - 32, 312 + 16 * k + drop, base + 15 - f);
        }
        ResetBrightness();
    }
}

// The ring within which enemies give the close-range bonus instead of firing, pulsing with the
// player's age around its floor point.
static void DrawProximityRing() {
    if (Player(PLAYER_ATTR_LIFE) <= 0) return;
    int r = ProximityRadius();
    if (r <= 0) return;
    SetBlend(BLEND_ADD, SinWave(Player(ATTR_AGE), 32, 64) + 127);
    DrawOval(Player(ATTR_X), Player(ATTR_Y) / 2, r, r / 2, GetColorCode(127, 127, 255), 0);
}

void DrawAreaBackground() {
    int area = GameStateAttr(GS_AREA);
    int32_t scroll = GameStateAttr(GS_SCROLL_POS);
    int f = scroll % FLOOR_TILE_FRAMES;
    int rimFrame = scroll & 7;
    int drop = Player(PLAYER_ATTR_SCENERY_DROP);
    if (area >= 0 && area < LAST_AREA) {
        const AreaLook& look = AreaLooks[area];
        SetDrawBrightness(look.tintR, look.tintG, look.tintB);
    } else if (area == LAST_AREA) {
        DrawLastAreaBack(drop, Player(ATTR_AGE));
    }
    SetBlend(BLEND_NONE, 255);
    if (area >= 0 && area < LAST_AREA) DrawAreaPieces(area);
    ResetBrightness();
    if (drop > 0) DrawFieldOutline(drop);
    if (drop < DROP_FLOOR_GONE) {
        DrawRim(rimFrame, drop);
        DrawFloorRows(area, f, drop);
    }
    DrawProximityRing();
    SetBlend(BLEND_NONE, 255);
}
