// The area backdrop: floor tiles in their 16 scroll phases, the rim along the field's front
// edges, the ground below it, the walls beyond the far-left edge and the background pieces.
#include <algorithm>
#include <cmath>

#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

// Floor tile colours of area indexes 0..4 (tiles are drawn untinted).
static constexpr Rgb TILE_COLOURS[5] = {Hex(0x5a78b0), Hex(0x7a62b8), Hex(0x2a9a9c), Hex(0xb88a4a),
                                        Hex(0xa83a58)};

// The tile's diamond in a 64 x 32 cell, and one scroll step: the floor moves 2 left and 1 down.
static constexpr Point TILE_TOP = {32, 0}, TILE_RIGHT = {64, 16}, TILE_BOTTOM = {32, 32},
                       TILE_LEFT = {0, 16};
static constexpr double STEP_X = -2, STEP_Y = 1;

static void DiamondPath(cairo_t* cr, double inset) {
    PolygonPath(cr, {{TILE_TOP.x, TILE_TOP.y + inset / 2},
                     {TILE_RIGHT.x - inset, TILE_RIGHT.y},
                     {TILE_BOTTOM.x, TILE_BOTTOM.y - inset / 2},
                     {TILE_LEFT.x + inset, TILE_LEFT.y}});
}

static void TileFace(cairo_t* cr, int area) {
    Rgb c = TILE_COLOURS[area];
    // Grout, then a bevelled plate lit from the top left.
    DiamondPath(cr, 0);
    SetColour(cr, Darker(c, 0.7));
    cairo_fill(cr);
    DiamondPath(cr, 2);
    SetColour(cr, Lighter(c, 0.35));
    cairo_fill(cr);
    PolygonPath(cr, {{32, 2}, {62, 16}, {32, 30}, {34, 16}});
    SetColour(cr, Darker(c, 0.3));
    cairo_fill(cr);
    DiamondPath(cr, 6);
    cairo_pattern_t* p = cairo_pattern_create_linear(16, 4, 48, 28);
    Rgb hi = Lighter(c, 0.12), lo = Darker(c, 0.12);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Each area marks its plates its own way.
    switch (area) {
        case 0:  // rivets
            for (Point q : {Point{32, 6}, Point{52, 16}, Point{32, 26}, Point{12, 16}}) {
                EllipsePath(cr, q.x, q.y, 1.3, 0.9);
                SetColour(cr, Lighter(c, 0.5));
                cairo_fill(cr);
            }
            break;
        case 1:  // a glowing seam
            cairo_set_line_width(cr, 1.2);
            cairo_move_to(cr, 18, 16);
            cairo_line_to(cr, 46, 16);
            SetColour(cr, Hex(0xe0c8ff));
            cairo_stroke(cr);
            break;
        case 2:  // glass with a reflection
            PolygonPath(cr, {{24, 9}, {38, 9}, {28, 14}, {14, 14}});
            SetColour(cr, WHITE, 0.35);
            cairo_fill(cr);
            break;
        case 3:  // worn stone
            cairo_set_line_width(cr, 0.9);
            cairo_move_to(cr, 22, 12);
            cairo_line_to(cr, 30, 17);
            cairo_line_to(cr, 28, 22);
            SetColour(cr, Darker(c, 0.45));
            cairo_stroke(cr);
            break;
        default:  // an inlaid gold diamond
            PolygonPath(cr, {{32, 11}, {42, 16}, {32, 21}, {22, 16}});
            ShadeAndOutline(cr, Hex(0xe8b040), 22, 11, 42, 21, 0.8);
            break;
    }
}

// Frame f of a tile keeps the part within 16 - f scroll steps of its upper-right edge: the part
// that still lies on the field while the row slides over the front edge (and, mirrored, the
// part that has come in over the far edge).
static void DrawFloorTile(cairo_t* cr, int area, int frame) {
    double k = 16 - frame;
    cairo_save(cr);
    PolygonPath(cr, {TILE_TOP,
                     TILE_RIGHT,
                     {TILE_RIGHT.x + k * STEP_X, TILE_RIGHT.y + k * STEP_Y},
                     {TILE_TOP.x + k * STEP_X, TILE_TOP.y + k * STEP_Y}});
    cairo_clip(cr);
    TileFace(cr, area);
    cairo_restore(cr);
}

static constexpr Rgb RIM = Hex(0x586078);

// The rim is the floor slab's edge, 16 pixels thick, starting 8 below the field edge.
// Along the front-left edge its top runs down to the right (y = x / 2); along the front-right
// edge up to the right.
static void RimFace(cairo_t* cr, double x0, double x1, double top0, double slope) {
    double top1 = top0 + slope * (x1 - x0);
    PolygonPath(cr, {{x0, top0}, {x1, top1}, {x1, top1 + 16}, {x0, top0 + 16}});
    cairo_pattern_t* p =
        cairo_pattern_create_linear(0, std::min(top0, top1), 0, std::max(top0, top1) + 16);
    Rgb hi = Lighter(RIM, 0.4), lo = Darker(RIM, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The lip along the top.
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x0, top0 + 1);
    cairo_line_to(cr, x1, top1 + 1);
    SetColour(cr, Lighter(RIM, 0.7));
    cairo_stroke(cr);
}

// Lights along the rim at a 16-pixel pitch; phase moves them with the scroll.
static void RimLights(cairo_t* cr, double x0, double x1, double top0, double slope, double phase,
                      Rgb c) {
    for (double x = x0 - 32 + std::fmod(phase, 16.0); x < x1 + 16; x += 16) {
        if (x < x0 + 1 || x > x1 - 3) continue;
        double y = top0 + slope * (x - x0) + 9;
        PolygonPath(cr, {{x, y - 2 + slope * 0},
                         {x + 3, y - 2 + slope * 3},
                         {x + 3, y + 2 + slope * 3},
                         {x, y + 2}});
        SetColour(cr, c);
        cairo_fill(cr);
    }
}

static void DrawRim(cairo_t* cr, int id) {
    if (id < 3144) {  // front-left edge: the floor slides over it; lights run down the slope
        int f = id - 3136;
        RimFace(cr, 0, 32, 0, 0.5);
        RimLights(cr, 0, 32, 0, 0.5, 4 * f, Hex(0x60e0ff));
    } else if (id < 3152) {  // front corner: both faces meet at x 32
        int f = id - 3144;
        RimFace(cr, 0, 32, 0, 0.5);
        RimFace(cr, 32, 64, 16, -0.5);
        RimLights(cr, 0, 32, 0, 0.5, 4 * f, Hex(0x60e0ff));
        RimLights(cr, 32, 64, 16, -0.5, 16 - 2 * f, Hex(0xffd060));
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, 32, 16);
        cairo_line_to(cr, 32, 32);
        SetColour(cr, INK);
        cairo_stroke(cr);
    } else {  // front-right edge: runs along the scroll, so its marks move 2 pixels a step
        int f = id - 3152;
        RimFace(cr, 0, 32, 16, -0.5);
        RimLights(cr, 0, 32, 16, -0.5, 16 - 2 * f, Hex(0xffd060));
    }
}

// Below the front edges: the dark drop under the floor slab, transparent above the field edge.
static void DrawGround(cairo_t* cr, int width, int height, double edgeAtLeft, double slope) {
    cairo_save(cr);
    PolygonPath(cr, {{0, edgeAtLeft},
                     {double(width), edgeAtLeft + slope * width},
                     {double(width), double(height)},
                     {0, double(height)}});
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.11, 0.20);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.01, 0.01, 0.04);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Girders under the slab, fading into the drop.
    cairo_set_line_width(cr, 2);
    for (double x = -256; x < width + 256; x += 32) {
        double top = edgeAtLeft + slope * x;
        cairo_move_to(cr, x, top);
        cairo_line_to(cr, x - slope * 40, top + 120);
    }
    SetColour(cr, Hex(0x3a4470), 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The walls beyond the far-left edge, stretched onto parallelograms; they repeat across.
static void DrawWallPanels(cairo_t* cr, int width, int height) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.30, 0.34, 0.44);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.56, 0.60, 0.70);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    int panel = width / 2;
    for (int x = 0; x < width; x += panel) {
        for (int y = 8; y < height - 8; y += 46) {
            RoundRectPath(cr, x + 5, y, panel - 10, 38, 3);
            ShadeAndOutline(cr, Hex(0x6a7288), x + 5, y, x + panel - 5, y + 38, 1.2);
            EllipsePath(cr, x + panel / 2.0, y + 19, 4, 4);
            SetColour(cr, Hex(0xffc860));
            cairo_fill(cr);
        }
        cairo_rectangle(cr, x, 0, 2, height);
        SetColour(cr, INK);
        cairo_fill(cr);
    }
}

static void DrawTowers(cairo_t* cr, int width, int height) {
    SetColour(cr, Hex(0x3a3450));
    cairo_paint(cr);
    Noise n(3162);
    for (int i = 0; i < 6; ++i) {
        double x = i * width / 6.0 + 2, w = width / 6.0 - 4;
        double top = n.Range(4, 50);
        cairo_rectangle(cr, x, top, w, height - top);
        ShadeAndOutline(cr, Hex(0x6a6090), x, top, x + w, height, 1);
        for (double y = top + 6; y < height - 6; y += 10) {
            if (n.Uniform() < 0.45) continue;
            cairo_rectangle(cr, x + 4, y, w - 8, 3);
            SetColour(cr, Hex(0xffe0a0), 0.85);
            cairo_fill(cr);
        }
    }
}

static void DrawEnergyBars(cairo_t* cr, int width, int height) {
    for (int i = 0; i < 2; ++i) {
        double x = 16 + i * 32;
        cairo_pattern_t* p = cairo_pattern_create_linear(x - 10, 0, x + 10, 0);
        cairo_pattern_add_color_stop_rgba(p, 0, 0, 0.6, 0.6, 0);
        cairo_pattern_add_color_stop_rgba(p, 0.5, 0.6, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 1, 0, 0.6, 0.6, 0);
        cairo_rectangle(cr, x - 10, 0, 20, height);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    for (int y = 8; y < height; y += 24) {
        cairo_rectangle(cr, 0, y, width, 2);
        SetColour(cr, Hex(0x30a0a0), 0.8);
        cairo_fill(cr);
    }
}

// Grey so that each area's tint colours it; the left and right edges meet when it repeats.
static void DrawAreaBackground(cairo_t* cr, int width, int height) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.35, 0.35, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.9, 0.9, 0.9);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Large faint diamonds, whole across the width so that the two copies join.
    cairo_set_line_width(cr, 2);
    for (int row = -1; row < height / 40 + 2; ++row) {
        for (int col = 0; col <= width / 80; ++col) {
            double cx = col * 80 + (row % 2 ? 40 : 0), cy = row * 40;
            PolygonPath(cr, {{cx, cy - 20}, {cx + 40, cy}, {cx, cy + 20}, {cx - 40, cy}});
            SetColour(cr, WHITE, 0.12);
            cairo_stroke(cr);
        }
    }
    Noise n(3164);
    for (int i = 0; i < 70; ++i) {
        double x = n.Range(0, width), y = n.Range(0, height * 0.7), r = n.Range(0.6, 1.6);
        EllipsePath(cr, x, y, r, r);
        SetColour(cr, WHITE, n.Range(0.4, 1.0));
        cairo_fill(cr);
    }
}

// Area 5's own background: a dark red circuit that tiles both ways.
static void DrawLastAreaTile(cairo_t* cr, int width, int height) {
    SetColour(cr, Hex(0x200814));
    cairo_paint(cr);
    cairo_set_line_width(cr, 2);
    for (int y = 0; y < height; y += 40) {
        for (int x = 0; x < width; x += 40) {
            cairo_move_to(cr, x + 4, y + 20);
            cairo_line_to(cr, x + 20, y + 20);
            cairo_line_to(cr, x + 20, y + 36);
            SetColour(cr, Hex(0x702040), 0.8);
            cairo_stroke(cr);
            EllipsePath(cr, x + 20, y + 20, 3, 3);
            SetColour(cr, Hex(0xff5080), 0.7);
            cairo_fill(cr);
        }
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(width / 2.0, height / 2.0, 10, width / 2.0,
                                                     height / 2.0, width * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.5, 0.1, 0.3, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.5, 0.1, 0.3, 0);
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Behind the final form, drawn additively and up to about two and a half times its size.
static void DrawFinalBackdrop(cairo_t* cr, int width, int height) {
    cairo_save(cr);
    cairo_translate(cr, width / 2.0, height / 2.0);
    cairo_scale(cr, width / 2.0, height / 2.0);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.8, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.2, 0.9, 0.3, 0.8, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 0.4, 0.1, 0.6, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.0, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 16; ++i) {
        cairo_rotate(cr, 2 * M_PI / 16);
        PolygonPath(cr, {{0, -0.98}, {0.05, 0}, {-0.05, 0}});
        SetColour(cr, Hex(0xff90ff), 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void DrawBackdropPicture(cairo_t* cr, int id, int width, int height) {
    if (id >= 3072 && id < 3136)
        DrawFloorTile(cr, (id - 3072) / 16, (id - 3072) % 16);
    else if (id >= 3168 && id < 3184)
        DrawFloorTile(cr, 4, id - 3168);
    else if (id >= 3136 && id < 3160)
        DrawRim(cr, id);
    else if (id == 3160)
        DrawWallPanels(cr, width, height);
    else if (id == 3162)
        DrawTowers(cr, width, height);
    else if (id == 3163)
        DrawEnergyBars(cr, width, height);
    else if (id == 3164)
        DrawAreaBackground(cr, width, height);
    // The field's front edges: y = 312 + x / 2 on the left, y = 440 - (x - 256) / 2 on the
    // right, here in the pieces' own coordinates (placed at (0, 360) and (256, 304)).
    else if (id == 3165)
        DrawGround(cr, width, height, -48, 0.5);
    else if (id == 3166)
        DrawGround(cr, width, height, 136, -0.5);
    else if (id == 3167)
        DrawLastAreaTile(cr, width, height);
    else if (id == 3184)
        DrawFinalBackdrop(cr, width, height);
    else
        DrawPlaceholder(cr, width, height);
}
