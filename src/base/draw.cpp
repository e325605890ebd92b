// Drawing helpers over the kit: sprites by id, the cached blend setting, fade overlays, the
// screen copy, numbers and texts in the 16 x 16 bitmap font, and labels by number.
#include "base/draw.h"

int32_t gBlendMode;
int32_t gBlendValue;

static constexpr int SCREEN_WIDTH = 640;
static constexpr int SCREEN_HEIGHT = 480;

static constexpr int NUMBER_CELL_STEP = 11;
static constexpr int GLYPH_ADVANCE = 11;
static constexpr int GLYPH_ADVANCE_I = 5;
static constexpr int SPACE_ADVANCE = 6;

// Ids reach the sprite table from data and from arithmetic on attributes; one outside it draws
// nothing rather than reading past the table.
static int32_t SpriteHandle(int id) {
    if (id < 0 || id >= SPRITE_HANDLES) return 0;
    return gSpriteHandles[id];
}

void SetBlend(int mode, int value) {
    if (value < 0) value = 0;
    if (value > 255) value = 255;
    if (mode == gBlendMode && value == gBlendValue) return;
    SetBlendMode(mode, value);
    gBlendMode = mode;
    gBlendValue = value;
}

void ResetBrightness() { SetDrawBrightness(255, 255, 255); }

void DrawSprite(int x, int y, int id) {
    int32_t handle = SpriteHandle(id & SPRITE_ID_MASK);  // bit 0x4000 is ignored too
    if (id & SPRITE_MIRRORED)
        DrawMirroredGraph(x, y, handle, 1);
    else
        DrawGraph(x, y, handle, 1);
}

void DrawSpriteRotated(int x, int y, float scale, float angle, int id) {
    DrawRotaGraph(x, y, static_cast<double>(scale), static_cast<double>(angle), SpriteHandle(id), 1,
                  0);
}

void DrawSpriteStretched(int x1, int y1, int x2, int y2, int id) {
    DrawModiGraph(x1, y1, x2, y1, x2, y2, x1, y2, SpriteHandle(id), 1);
}

void DrawSpriteQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int id) {
    DrawModiGraph(x1, y1, x2, y2, x3, y3, x4, y4, SpriteHandle(id), 1);
}

void CaptureScreen() {
    CaptureScreenToGraph(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gSpriteHandles[SPRITE_SCREEN_COPY], 1);
}

void DrawBlackOverlay(int a) {
    SetBlend(BLEND_ALPHA, a);
    DrawRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gColorBlack, 1);
}

void DrawFadeOverlay(int a) {
    if (a == 0) return;
    // |a| without overflow: any a beyond 255 either way is clamped by SetBlend anyway.
    int alpha = a < 0 ? (a < -255 ? 255 : -a) : a;
    SetBlend(BLEND_ALPHA, alpha);
    DrawRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GetColorCode(0, 0, 31), 1);
}

// The glyph of "?" holds the minus sign. Digits run from the right; a leading position (the value
// already 0 past the first cell) is drawn only with zeros and otherwise does not move x.
void DrawNumber(int x, int y, int value, int cells, bool zeros) {
    bool negative = value < 0;
    // In 64 bits so that the most negative int has a magnitude too.
    int64_t rest = negative ? -static_cast<int64_t>(value) : value;
    x += 12 * cells - 8;
    for (int i = 0; i < cells; i++) {
        bool leading = i > 0 && rest == 0;
        int digit = static_cast<int>(rest % 10);
        rest /= 10;
        if (leading && !zeros) continue;
        DrawGraph(x, y, gSpriteHandles[SPRITE_DIGIT_0 + digit], 1);
        x -= NUMBER_CELL_STEP;
    }
    if (negative) DrawGraph(x, y, gSpriteHandles[SPRITE_MINUS], 1);
}

// The count is split as hours, minutes and seconds (hours clamped to 9999), so the record tables'
// play clocks read like a clock; minutes and seconds always show two digits.
void DrawTime(int x, int y, int seconds) {
    if (seconds < 0) return;
    int f0 = seconds % 60;
    int f1 = seconds / 60 % 60;
    int f2 = seconds / 3600;
    if (f2 > 9999) f2 = 9999;
    DrawNumber(x + 96, y, f0, 2, false);
    DrawGraph(x + 90, y, gSpriteHandles[SPRITE_COLON], 1);
    if (f0 < 10) DrawGraph(x + 100, y, gSpriteHandles[SPRITE_DIGIT_0], 1);
    DrawNumber(x + 64, y, f1, 2, false);
    DrawGraph(x + 58, y, gSpriteHandles[SPRITE_COLON], 1);
    if (f1 < 10) DrawGraph(x + 68, y, gSpriteHandles[SPRITE_DIGIT_0], 1);
    DrawNumber(x + 10, y, f2, 4, false);
}

// Bytes without a glyph (lower case, UTF-8) reach table entries that hold 0 and draw nothing.
void DrawText(int x, int y, const char* text) {
    if (!text) return;
    for (const char* p = text; *p; p++) {
        signed char code = static_cast<signed char>(*p);
        if (code == ' ') {
            x += SPACE_ADVANCE;
            continue;
        }
        DrawGraph(x, y, gSpriteHandles[GLYPH_BASE + code], 1);
        x += code == 'I' ? GLYPH_ADVANCE_I : GLYPH_ADVANCE;
    }
}

static const char* LabelText(int n) {
    if (n < 0 || n >= LABELS) return nullptr;
    return LabelTable[n];
}

void DrawLabel(int x, int y, int n) { DrawText(x, y, LabelText(n)); }

void DrawLabelDefaultFont(int x, int y, int n) {
    const char* text = LabelText(n);
    if (text) DrawStringDefaultFont(x, y, text, gColorWhite, gColorBlack);
}
