// Draws the eight sheet images from the sprite cut table and the two grids of sheet 0, writes
// them disguised as the game reads them, and lays every filled sprite out on a contact sheet.
#include "tools/make_game_data/sheets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data/sprite_cut_table.h"
#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

// Pictures with these ids get MakeAdditive applied to their rectangle after they are drawn and
// after any blur.
bool IsAdditivePicture(int id) {
    return (id >= 43 && id <= 58) || (id >= 77 && id <= 83) || (id >= 87 && id <= 91) || id == 96 ||
           (id >= 111 && id <= 115) || id == 3163 || id == 3184;
}

// A zero radius means no blur: the if in DrawInto skips BlurRect. Ids 87..91 and 111..115 are also
// additive, so they are blurred first and then made additive.
int GlowBlurRadius(int id) {
    if (id >= 111 && id <= 115) return 3;
    if (id >= 87 && id <= 91) return 2;
    return 0;
}

void DrawPicture(cairo_t* cr, int id, int width, int height) {
    // The checks run from the highest range down, so any id of 1024 or more never reaches the
    // screen list below. Ids under 1024 that are not on that list go to DrawSmallPicture.
    if (id >= 3072)
        DrawBackdropPicture(cr, id, width, height);
    else if (id >= 2048)
        DrawEnemyPicture(cr, id, width, height);
    else if (id >= 1024)
        DrawPlayerOrSushi(cr, id, width, height);
    else if (id == 1 || (id >= 2 && id <= 7) || (id >= 73 && id <= 75) || (id >= 86 && id <= 91) ||
             (id >= 98 && id <= 109) || (id >= 111 && id <= 115) || id == 117 || id == 118)
        DrawScreenPicture(cr, id, width, height);
    else
        DrawSmallPicture(cr, id, width, height);
}

namespace {

struct Picture {
    int sheet;
    int id;
    int x;
    int y;
    int width;
    int height;
};

// Every filled id in ascending order: the table's rows (but the empty id 0) and the grid cells.
std::vector<Picture> FilledPictures() {
    std::vector<Picture> all;
    for (const SpriteCutRow& r : SpriteCutTable) {
        // A row with a negative sheet ends the table; rows after it are never read.
        if (r.sheet < 0) break;
        // Rows with zero width or height are skipped, so they get no cell on any sheet and no
        // place on the contact sheet.
        if (r.width > 0 && r.height > 0)
            all.push_back({r.sheet, r.id, r.x, r.y, r.width, r.height});
    }
    auto addGrid = [&](int firstId, int top, int rows) {
        // Cells fill row by row on SPRITE_GRID_SHEET. For example, k = SPRITE_GRID_COLUMNS + 2
        // lands at x = 2 * SPRITE_GRID_CELL and y = top + SPRITE_GRID_CELL.
        for (int k = 0; k < rows * SPRITE_GRID_COLUMNS; ++k) {
            all.push_back({SPRITE_GRID_SHEET, firstId + k,
                           SPRITE_GRID_CELL * (k % SPRITE_GRID_COLUMNS),
                           top + SPRITE_GRID_CELL * (k / SPRITE_GRID_COLUMNS), SPRITE_GRID_CELL,
                           SPRITE_GRID_CELL});
        }
    };
    addGrid(SPRITE_FONT_GRID_ID, SPRITE_FONT_GRID_Y, SPRITE_FONT_GRID_ROWS);
    addGrid(SPRITE_BULLET_GRID_ID, SPRITE_BULLET_GRID_Y, SPRITE_BULLET_GRID_ROWS);
    std::sort(all.begin(), all.end(),
              [](const Picture& a, const Picture& b) { return a.id < b.id; });
    return all;
}

bool SameRect(const Picture& a, const Picture& b) {
    return a.sheet == b.sheet && a.x == b.x && a.y == b.y && a.width == b.width &&
           a.height == b.height;
}

void DrawInto(cairo_surface_t* sheet, const Picture& p) {
    cairo_t* cr = cairo_create(sheet);
    // The clip keeps a picture from spilling onto its neighbours on the shared sheet. The
    // translate lets each draw function work from a local origin of 0,0.
    cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_clip(cr);
    cairo_translate(cr, p.x, p.y);
    if (p.id >= SPRITE_FONT_GRID_ID && p.id < SPRITE_FONT_GRID_ID + 48) {
        // The cell's offset from the grid start is added to '0' to get the character. For example,
        // offset 17 gives 'A'.
        DrawFontCell(cr, p.id - SPRITE_FONT_GRID_ID + '0');
    } else if (p.id >= SPRITE_BULLET_GRID_ID && p.id < SPRITE_BULLET_GRID_ID + 160) {
        int k = p.id - SPRITE_BULLET_GRID_ID;
        // The cell's row in the bullet grid comes from k / SPRITE_GRID_COLUMNS and its column from
        // k % SPRITE_GRID_COLUMNS.
        DrawBulletCell(cr, k / SPRITE_GRID_COLUMNS, k % SPRITE_GRID_COLUMNS);
    } else {
        DrawPicture(cr, p.id, p.width, p.height);
    }
    cairo_destroy(cr);
    // The context is destroyed before this, so the blur and the additive step work on the finished
    // pixels of the sheet surface.
    if (int radius = GlowBlurRadius(p.id)) BlurRect(sheet, p.x, p.y, p.width, p.height, radius);
    if (IsAdditivePicture(p.id)) MakeAdditive(sheet, p.x, p.y, p.width, p.height);
}

// Pictures flow left to right in cells of at least 100 x 100 with the id under each; small ones
// are enlarged to be seen, large ones shrunk to at most 400 x 240.
void DrawContactSheet(cairo_surface_t* const* sheets, const std::vector<Picture>& pictures,
                      const std::string& path) {
    const int width = 2000, minCell = 100, label = 16;
    struct Place {
        double x, y, scale;
    };
    std::vector<Place> places;
    double x = 0, y = 0, rowHeight = 0;
    for (const Picture& p : pictures) {
        // A 16x16 sprite gives min(4, 5.5, 5.5) = 4. A 30x30 sprite gives 2.93, which is floored
        // to 2. An 800x100 sprite gives 0.11, which falls to min(1, 0.5, 2.4) = 0.5.
        double scale = std::min({4.0, 88.0 / p.width, 88.0 / p.height});
        scale = scale >= 2 ? std::floor(scale) : std::min({1.0, 400.0 / p.width, 240.0 / p.height});
        // Cell widths are rounded up to multiples of 50. The 16x16 sprite at scale 4 needs ceil(76
        // / 50) * 50 = 100. The 800x100 sprite at scale 0.5 needs 450.
        double cellW = std::max<double>(minCell, std::ceil((p.width * scale + 12) / 50) * 50);
        double cellH = std::max<double>(minCell, p.height * scale + 12) + label;
        // A cell that would pass the 2000-pixel edge starts a new row, which is moved down by the
        // tallest cell of the row before.
        if (x + cellW > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        places.push_back({x + (cellW - p.width * scale) / 2, y + 6, scale});
        x += cellW;
        rowHeight = std::max(rowHeight, cellH);
    }
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, static_cast<int>(y + rowHeight));
    cairo_t* cr = cairo_create(out);
    SetColour(cr, Hex(0x2a2e3a));
    cairo_paint(cr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Picture& p = pictures[i];
        const Place& at = places[i];
        double w = p.width * at.scale, h = p.height * at.scale;
        cairo_rectangle(cr, at.x - 2, at.y - 2, w + 4, h + 4);
        SetColour(cr, Hex(0x383e4e));
        cairo_fill(cr);
        cairo_save(cr);
        cairo_rectangle(cr, at.x, at.y, w, h);
        cairo_clip(cr);
        cairo_translate(cr, at.x, at.y);
        cairo_scale(cr, at.scale, at.scale);
        // The offset puts the sprite's rectangle on the sheet at the cell's origin. The clip above
        // hides the rest of the sheet.
        cairo_set_source_surface(cr, sheets[p.sheet], -p.x, -p.y);
        cairo_pattern_set_filter(cairo_get_source(cr),
                                 at.scale >= 2 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        char text[16];
        std::snprintf(text, sizeof text, "%d", p.id);
        TextStyle style;
        style.face = Face::Mono;
        style.pixels = 12;
        style.edgeWidth = 0;
        style.top = style.bottom = Hex(0xd0d8e8);
        style.align = Align::Centre;
        DrawText(cr, at.x + w / 2, at.y + h + 15, text, style);
    }
    cairo_destroy(cr);
    WritePng(out, path, false);
    cairo_surface_destroy(out);
}

}  // namespace

bool MakeSheets(const std::string& datDirectory, const std::string& contactSheetPath) {
    cairo_surface_t* sheets[SPRITE_SHEET_COUNT];
    for (int n = 0; n < SPRITE_SHEET_COUNT; ++n) {
        sheets[n] = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, SpriteSheetSizes[n].width,
                                               SpriteSheetSizes[n].height);
    }
    std::vector<Picture> pictures = FilledPictures();
    std::vector<Picture> drawn;
    for (const Picture& p : pictures) {
        // Ids that share a rectangle share its picture: draw it once.
        bool again = std::any_of(drawn.begin(), drawn.end(),
                                 [&](const Picture& d) { return SameRect(d, p); });
        if (again) continue;
        DrawInto(sheets[p.sheet], p);
        drawn.push_back(p);
    }
    cairo_t* cr = cairo_create(sheets[SPRITE_SHEET_LOADING]);
    // The loading picture is drawn after every table picture, across the full size of the loading
    // sheet.
    DrawLoadingPicture(cr, SpriteSheetSizes[SPRITE_SHEET_LOADING].width,
                       SpriteSheetSizes[SPRITE_SHEET_LOADING].height);
    cairo_destroy(cr);

    bool ok = true;
    for (int n = 0; n < SPRITE_SHEET_COUNT; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/kq%02d.dat", n);
        // A failed write is reported and the loop goes on, so the other sheets are still written.
        // The function then returns false.
        if (!WritePng(sheets[n], datDirectory + name, true)) {
            std::fprintf(stderr, "make_game_data: cannot write %s%s\n", datDirectory.c_str(), name);
            ok = false;
        }
    }
    // The contact sheet is given all pictures, so ids that share a rectangle each get their own
    // labelled cell. It reads the sheets, so they are destroyed only after it.
    if (!contactSheetPath.empty()) DrawContactSheet(sheets, pictures, contactSheetPath);
    for (cairo_surface_t* s : sheets) cairo_surface_destroy(s);
    return ok;
}
