// The default font: a Gothic face through FreeType, rendered monochrome and optionally edged
// by a one-pixel outline, drawing UTF-8 text onto the back screen.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "../base/kit.h"
#include "kit_internal.h"
#include "kit_raster.h"

namespace {

// IPAGothic stands in for the Gothic face the game names; the others are the usual
// substitutes when it is missing.
constexpr const char* FONT_PATHS[] = {
    "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
    "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf",
    "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

constexpr int32_t DEFAULT_SIZE = 12;
constexpr int32_t MIN_SIZE = 4;
constexpr int32_t MAX_SIZE = 48;  // glyph rows stay within one 64-bit word

// One line of text is laid out as bits before it is drawn, so that the edge (the glyphs grown
// by one pixel in all eight directions) is found once and every pixel is drawn at most once,
// whatever the blend. Columns run from screen x -1 to 640, rows from MARGIN above the line.
constexpr int32_t MARGIN = 4;
constexpr int32_t MASK_ROWS = MAX_SIZE + 2 * MARGIN + 2;
constexpr int32_t MASK_COLUMNS = KIT_SCREEN_WIDTH + 2;
constexpr int32_t MASK_WORDS = (MASK_COLUMNS + 63) / 64;

struct Glyph {
    int32_t left = 0;  // from the pen position to the first column
    int32_t top = 0;   // from the baseline up to the first row
    int32_t advance = 0;
    std::vector<uint64_t> rows;  // bit i is column i
};

FT_Library gLibrary = nullptr;
FT_Face gFace = nullptr;
bool gFaceTried = false;
int32_t gFaceSize = 0;  // the pixel size the face is set to
int32_t gAscender = 0;

int32_t gSize = DEFAULT_SIZE;
int32_t gType = FONT_TYPE_NORMAL;
std::unordered_map<uint32_t, Glyph> gGlyphs;  // filled as characters are first drawn

uint64_t gMask[MASK_ROWS][MASK_WORDS];
uint64_t gGrown[MASK_ROWS][MASK_WORDS];

bool FaceReady() {
    if (!gFaceTried) {
        gFaceTried = true;
        if (FT_Init_FreeType(&gLibrary) != 0) {
            gLibrary = nullptr;
            return false;
        }
        for (const char* path : FONT_PATHS)
            if (FT_New_Face(gLibrary, path, 0, &gFace) == 0) break;
    }
    if (!gFace) return false;
    if (gFaceSize != gSize) {
        if (FT_Set_Pixel_Sizes(gFace, 0, static_cast<FT_UInt>(gSize)) != 0) return false;
        gFaceSize = gSize;
        gAscender = static_cast<int32_t>((gFace->size->metrics.ascender + 63) >> 6);
        gGlyphs.clear();
    }
    return true;
}

const Glyph& GetGlyph(uint32_t codePoint) {
    auto found = gGlyphs.find(codePoint);
    if (found != gGlyphs.end()) return found->second;
    Glyph& glyph = gGlyphs[codePoint];
    FT_UInt index = FT_Get_Char_Index(gFace, codePoint);
    if (FT_Load_Glyph(gFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) != 0)
        return glyph;
    FT_GlyphSlot slot = gFace->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return glyph;
    uint32_t width = std::min<uint32_t>(bitmap.width, 64);
    glyph.rows.assign(bitmap.rows, 0);
    for (uint32_t r = 0; r < bitmap.rows; r++) {
        const uint8_t* src = bitmap.buffer + static_cast<int64_t>(r) * bitmap.pitch;
        uint64_t bits = 0;
        for (uint32_t c = 0; c < width; c++)
            if (src[c >> 3] & (0x80u >> (c & 7))) bits |= uint64_t{1} << c;
        glyph.rows[r] = bits;
    }
    return glyph;
}

}  // namespace

// The next code point of UTF-8 text; a malformed byte gives 0 and is skipped by the caller.
uint32_t KitNextCodePoint(const unsigned char*& p) {
    uint32_t c = *p++;
    if (c < 0x80) return c;
    int32_t extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0 || c >= 0xF8) return 0;
    c &= 0x3Fu >> extra;
    for (int32_t i = 0; i < extra; i++) {
        if ((*p & 0xC0) != 0x80) return 0;
        c = (c << 6) | (*p++ & 0x3Fu);
    }
    return c;
}

namespace {

void OrBits(uint64_t* row, int64_t column, uint64_t bits) {
    if (column < 0) {
        if (column <= -64) return;
        bits >>= -column;
        column = 0;
    }
    if (column >= MASK_COLUMNS) return;
    int64_t word = column >> 6;
    int32_t shift = static_cast<int32_t>(column & 63);
    row[word] |= bits << shift;
    if (shift && word + 1 < MASK_WORDS) row[word + 1] |= bits >> (64 - shift);
}

// The part of the mask a line touched: a size-12 line fills a quarter of the mask's rows, so
// growing, drawing and clearing keep to it.
struct MaskExtent {
    int32_t firstWord = MASK_WORDS, lastWord = -1;
    int32_t firstRow = MASK_ROWS, lastRow = -1;
};

// Lays out one line into the mask; returns the text after it, or nullptr at the end.
const unsigned char* LayOutLine(const unsigned char* p, int64_t penX, int32_t baselineRow,
                                MaskExtent& extent) {
    int64_t pen = penX;
    while (*p && *p != '\n') {
        uint32_t cp = KitNextCodePoint(p);
        if (cp == 0) continue;
        if (pen > KIT_SCREEN_WIDTH) continue;  // the rest of the line is off the screen
        const Glyph& g = GetGlyph(cp);
        int64_t column = pen + g.left + 1;
        int32_t row = baselineRow - g.top;
        for (size_t r = 0; r < g.rows.size(); r++) {
            int32_t mr = row + static_cast<int32_t>(r);
            if (mr < 0 || mr >= MASK_ROWS || !g.rows[r]) continue;
            OrBits(gMask[mr], column, g.rows[r]);
            extent.firstRow = std::min(extent.firstRow, mr);
            extent.lastRow = std::max(extent.lastRow, mr);
        }
        int64_t left = std::clamp<int64_t>(column, 0, MASK_COLUMNS - 1);
        int64_t right = std::clamp<int64_t>(column + 64, 0, MASK_COLUMNS - 1);
        extent.firstWord = std::min(extent.firstWord, static_cast<int32_t>(left >> 6));
        extent.lastWord = std::max(extent.lastWord, static_cast<int32_t>(right >> 6));
        pen += g.advance;
    }
    return *p == '\n' ? p + 1 : nullptr;
}

void PlotBits(uint64_t bits, int32_t word, int32_t screenY, const KitSolidPen& pen) {
    if (bits) pen.PlotBits(bits, word * 64 - 1, screenY);
}

// Grows the mask by one pixel in every direction. e's words are already widened by one each
// way, so an edge at the range's border is not lost; its rows are those holding bits, and the
// grown rows reach one further where the mask has room.
void GrowMask(const MaskExtent& e, int32_t grownFirstRow, int32_t grownLastRow) {
    uint64_t across[MASK_ROWS][MASK_WORDS];
    auto acrossAt = [&](int32_t r, int32_t w) {
        return r >= e.firstRow && r <= e.lastRow ? across[r][w] : 0;
    };
    for (int32_t r = e.firstRow; r <= e.lastRow; r++) {
        for (int32_t w = e.firstWord; w <= e.lastWord; w++) {
            uint64_t m = gMask[r][w];
            uint64_t fromLeft = w > 0 ? gMask[r][w - 1] >> 63 : 0;
            uint64_t fromRight = w + 1 < MASK_WORDS ? gMask[r][w + 1] << 63 : 0;
            across[r][w] = m | (m << 1) | fromLeft | (m >> 1) | fromRight;
        }
    }
    for (int32_t r = grownFirstRow; r <= grownLastRow; r++)
        for (int32_t w = e.firstWord; w <= e.lastWord; w++)
            gGrown[r][w] = acrossAt(r - 1, w) | acrossAt(r, w) | acrossAt(r + 1, w);
}

void DrawMaskedLine(int32_t maskTopY, MaskExtent e, bool edged, const KitSolidPen& text,
                    const KitSolidPen& edge) {
    if (edged) {
        e.firstWord = std::max(e.firstWord - 1, 0);
        e.lastWord = std::min(e.lastWord + 1, MASK_WORDS - 1);
        int32_t grownFirstRow = std::max(e.firstRow - 1, 0);
        int32_t grownLastRow = std::min(e.lastRow + 1, MASK_ROWS - 1);
        GrowMask(e, grownFirstRow, grownLastRow);
        e.firstRow = grownFirstRow;
        e.lastRow = grownLastRow;
    }
    for (int32_t r = e.firstRow; r <= e.lastRow; r++) {
        int32_t screenY = maskTopY + r;
        for (int32_t w = e.firstWord; w <= e.lastWord; w++) {
            if (edged) PlotBits(gGrown[r][w] & ~gMask[r][w], w, screenY, edge);
            PlotBits(gMask[r][w], w, screenY, text);
        }
    }
}

}  // namespace

void KitResetFont() {
    gSize = DEFAULT_SIZE;
    gType = FONT_TYPE_NORMAL;
    gGlyphs.clear();
    gFaceSize = 0;
}

KitFontSettings KitGetFontSettings() { return {gSize, gType}; }

void KitSetFontSettings(const KitFontSettings& settings) {
    gSize = std::clamp(settings.size, MIN_SIZE, MAX_SIZE);
    gType = settings.type;
}

int32_t KitCharacterAdvance(uint32_t codePoint) {
    if (!FaceReady()) return 0;
    return GetGlyph(codePoint).advance;
}

int SetDefaultFontSize(int pixels) {
    KitLog("SetDefaultFontSize", {pixels});
    gSize = std::clamp(pixels, MIN_SIZE, MAX_SIZE);
    return 0;
}

// Glyphs come in the face's one weight.
int SetDefaultFontThickness(int thickness) {
    KitLog("SetDefaultFontThickness", {thickness});
    return 0;
}

// The face is always the Gothic one above, and texts are UTF-8 whatever the character set.
int SetDefaultFontName(const char* utf8Face, int charset) {
    KitLogText("SetDefaultFontName", utf8Face ? utf8Face : "", {charset});
    return 0;
}

int SetDefaultFontType(int type) {
    KitLog("SetDefaultFontType", {type});
    gType = type;
    return 0;
}

// (x, y) is the top-left of the text's box; an edged text's box includes its edge, so its
// glyphs start one pixel right of and below (x, y). Lines break at '\n', one font size apart.
int DrawStringDefaultFont(int x, int y, const char* utf8, unsigned colour, unsigned edgeColour) {
    KitLogText("DrawStringDefaultFont", utf8 ? utf8 : "", {x, y, colour, edgeColour});
    if (!utf8 || !FaceReady()) return -1;
    bool edged = gType == FONT_TYPE_EDGED;
    int32_t inset = edged ? 1 : 0;
    KitSolidPen text = KitMakePen(colour);
    KitSolidPen edge = KitMakePen(edgeColour);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    int64_t lineY = y;
    while (p) {
        MaskExtent extent;
        // Wide: a text may start at the integer limits.
        p = LayOutLine(p, int64_t{x} + inset, MARGIN + inset + gAscender, extent);
        // A line of nothing but spaces has no rows.
        if (extent.firstRow <= extent.lastRow && lineY > -MASK_ROWS &&
            lineY < KIT_SCREEN_HEIGHT + MASK_ROWS)
            DrawMaskedLine(static_cast<int32_t>(lineY - MARGIN), extent, edged, text, edge);
        for (int32_t r = extent.firstRow; r <= extent.lastRow; r++)
            std::fill(std::begin(gMask[r]), std::end(gMask[r]), 0);
        lineY += gSize;
    }
    return 0;
}
