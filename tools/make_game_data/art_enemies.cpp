// Enemies, bosses and their parts, seen from above at the field's angle. Each area has its own
// colours: area 1 crimson and steel, area 2 violet, area 3 teal and bronze, area 4 orange,
// area 5 crimson and gold; the last boss is white, gold and purple.
#include <algorithm>
#include <cmath>

#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

namespace {

// Draws the enemy, boss-part, scenery and wreck pictures into a cairo context, picked by a numeric
// picture id in DrawEnemyPicture, the only function outside the anonymous namespace. Small helpers
// (Disc, Dome, Core, Barrel, Light, Rotor, PanelLine) build each figure from layered fills drawn
// back to front, so later layers cover earlier ones. Most figures draw at fixed coordinates, while
// the larger ones centre on the w and h they are given. The colour constants below are shared by
// all figures. Wrecks are made by drawing a figure and then running Burn over the finished pixels,
// so Burn must come after the figure.
constexpr Rgb STEEL = Hex(0x8a92a8);
constexpr Rgb DARK_STEEL = Hex(0x4a5066);
constexpr Rgb CRIMSON = Hex(0xc8283c);
constexpr Rgb VIOLET = Hex(0x8050d0);
constexpr Rgb TEAL = Hex(0x20a8a0);
constexpr Rgb BRONZE = Hex(0xb88040);
constexpr Rgb ORANGE = Hex(0xe87828);
constexpr Rgb GOLD = Hex(0xe8b838);
constexpr Rgb PURPLE = Hex(0x7030a0);
constexpr Rgb CORE_RED = Hex(0xff3050);
constexpr Rgb CORE_BLUE = Hex(0x40c0ff);

// The five colour rows of the small enemy.
constexpr Rgb SMALL_ENEMY_COLOURS[5] = {Hex(0xe03a3a), Hex(0x3a70e0), Hex(0xe0b020), Hex(0xa040e0),
                                        Hex(0xf07828)};

// Forwards to ShadeAndOutline with an outline width of 1.5 unless one is given. Callers build a
// path first and pass the box x0,y0 to x1,y1 that bounds it.
void Shade(cairo_t* cr, Rgb c, double x0, double y0, double x1, double y1, double outline = 1.5) {
    ShadeAndOutline(cr, c, x0, y0, x1, y1, outline);
}

// A disc seen at the field's angle: its top, and below it the side, thickness t.
void Disc(cairo_t* cr, double cx, double cy, double rx, double ry, double t, Rgb c) {
    // The new sub-path keeps the arc from being joined to any current point. The side is the lower
    // half of the ellipse moved down by t, joined back to the top's left and right ends at height
    // cy. With ry 7 and t 4 at cy 17, the side reaches y 28 at the middle.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + t);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    // Restoring keeps the path already built but drops the scale, so outline widths stay in plain
    // units instead of being stretched by rx and ry.
    cairo_restore(cr);
    cairo_line_to(cr, cx - rx, cy);
    cairo_line_to(cr, cx + rx, cy);
    cairo_close_path(cr);
    // The side is filled at half brightness first; the top ellipse is drawn after it so it covers
    // the side's upper edge.
    FillAndOutline(cr, Darker(c, 0.5), 1.4);
    EllipsePath(cr, cx, cy, rx, ry);
    Shade(cr, c, cx - rx, cy - ry, cx + rx, cy + ry, 1.4);
}

// A glowing core or eye.
void Core(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // Dark rim, then a glow at 0.9 of the radius, then a small white highlight.
    EllipsePath(cr, cx, cy, r, r);
    FillAndOutline(cr, Darker(c, 0.6), 1.2);
    Glow(cr, cx, cy, r * 0.9, c);
    // The highlight sits up and to the left by 0.3 r with a quarter-radius dot: for r 10, a 2.5
    // dot at (cx - 3, cy - 3).
    EllipsePath(cr, cx - r * 0.3, cy - r * 0.3, r * 0.25, r * 0.25);
    SetColour(cr, WHITE, 0.9);
    cairo_fill(cr);
}

void Dome(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb glass) {
    // Upper half of the ellipse, from angle pi over the top to 2 pi, closed straight across at cy,
    // so the dome's flat base sits on cy and the shade box ends there.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
    Shade(cr, glass, cx - rx, cy - ry, cx + rx, cy, 1.2);
}

// A gun barrel from (x0, y0) to (x1, y1).
void Barrel(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
    // The same line is stroked three times, keeping the path each time: ink 2.6 wider (1.3 on each
    // side), then the colour, then a highlight at 35% of the width.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_set_line_width(cr, width + 2.6);
    SetColour(cr, INK);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    SetColour(cr, c);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width * 0.35);
    SetColour(cr, Lighter(c, 0.5));
    cairo_stroke(cr);
    // The cap goes back to butt so strokes drawn later on this context keep square ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void Light(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    // A soft glow reaching 1.8 r at 0.7 strength, with a lighter solid dot of 0.6 r in the middle.
    Glow(cr, cx, cy, r * 1.8, c, 0.7);
    EllipsePath(cr, cx, cy, r * 0.6, r * 0.6);
    SetColour(cr, Lighter(c, 0.7));
    cairo_fill(cr);
}

// A thin seam in ink at 60% alpha, used for panel lines drawn over shaded shapes.
void PanelLine(cairo_t* cr, double x0, double y0, double x1, double y1) {
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    SetColour(cr, INK, 0.6);
    cairo_stroke(cr);
}

void ShadowEllipse(cairo_t* cr, double w, double h) {
    // The gradient is defined on the unit circle: blue-black and opaque out to 0.8 of the radius,
    // then fading to clear at the edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.03, 0.03, 0.08, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0.03, 0.03, 0.08, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.03, 0.03, 0.08, 0);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    // The source is set after the translate and scale, so the gradient is locked to the scaled
    // space and stretches with the ellipse to fill the whole w by h picture.
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

// Blades of a rotor seen at an angle, turned by a.
void Rotor(cairo_t* cr, double cx, double cy, double r, double a, int blades, Rgb c) {
    // Blade ends lie on an ellipse of r by 0.45 r, so blades pointing sideways look long and those
    // pointing up or down look short: with r 12, a blade at t 0 is 12 long, one at t pi/2 only
    // 5.4.
    for (int i = 0; i < blades; ++i) {
        double t = a + i * 2 * M_PI / blades;
        double ex = cx + std::cos(t) * r, ey = cy + std::sin(t) * r * 0.45;
        cairo_save(cr);
        // Each blade is an ellipse centred halfway between hub and end and rotated along that
        // line; its half-length follows the blade and its half-width stays 2.2.
        cairo_translate(cr, (cx + ex) / 2, (cy + ey) / 2);
        cairo_rotate(cr, std::atan2(ey - cy, ex - cx));
        double len = std::hypot(ex - cx, ey - cy);
        EllipsePath(cr, 0, 0, len / 2, 2.2);
        cairo_restore(cr);
        FillAndOutline(cr, c, 1);
    }
}

// Burns what is already drawn: darkens it, keeps its outline, adds cracks and fires.
void Burn(cairo_t* cr, double w, double h, uint32_t seed) {
    // ATOP paints only where the picture already has paint, so a transparent background stays
    // clear while the figure darkens. OVER is set back for the cracks and fires.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    SetColour(cr, Hex(0x1a1010), 0.62);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Cracks take their numbers from the stream first and fires after, so changing the crack count
    // or steps also moves the fires. The dispatcher passes the picture id as the seed.
    Noise n(seed);
    cairo_set_line_width(cr, 1.4);
    // Five cracks start inside the middle half of the picture and take three jittered steps each,
    // up to 8 across and 6 down or up; all are stroked together in ink at width 1.4.
    for (int i = 0; i < 5; ++i) {
        double x = n.Range(w * 0.25, w * 0.75), y = n.Range(h * 0.25, h * 0.75);
        cairo_move_to(cr, x, y);
        for (int j = 0; j < 3; ++j) {
            x += n.Range(-8, 8);
            y += n.Range(-6, 6);
            cairo_line_to(cr, x, y);
        }
    }
    SetColour(cr, INK);
    cairo_stroke(cr);
    // Four fires in the middle of the picture alternate between two colours by parity. Their
    // radius scales with the width: for w 100 it runs from 8 to 13.
    for (int i = 0; i < 4; ++i) {
        double x = n.Range(w * 0.25, w * 0.75), y = n.Range(h * 0.3, h * 0.7);
        Glow(cr, x, y, n.Range(5, 10) * w / 100 + 3, i % 2 ? Hex(0xff6a10) : Hex(0xffa030));
    }
}

// --- Area 1: crimson and steel ------------------------------------------------------------------

void SmallEnemy(cairo_t* cr, int colourRow, int frame) {
    // colourRow indexes the five-entry table, so it must be 0 to 4; the dispatcher gives 0 to 4
    // and a frame of 0 to 7.
    Rgb c = SMALL_ENEMY_COLOURS[colourRow];
    Disc(cr, 16, 17, 13, 7, 4, c);
    Dome(cr, 16, 17, 6, 6, Hex(0xd0e8ff));
    // Eight frames span one third of a turn, which for three blades looks the same as a full turn,
    // so frame 7 leads smoothly back into frame 0. Frame 3 gives an angle of pi/4.
    Rotor(cr, 16, 9.5, 12, frame * (2 * M_PI / 3) / 8, 3, Hex(0xd8dce8));
    EllipsePath(cr, 16, 9.5, 2, 1.2);
    FillAndOutline(cr, DARK_STEEL, 0.8);
    // The running light steps 6.7 along the rim and repeats every four frames: x is 6, 12.7, 19.4
    // and 26.1.
    Light(cr, 6 + (frame % 4) * 6.7, 19.5, 1.5, Lighter(c, 0.5));
}

void ShieldPylon(cairo_t* cr) {  // kind 1: takes no damage and swallows bullets
    // A hexagonal body, then its upper facet in lighter steel, then a seam down the lower half.
    // The blue ring is stroked last so it lies over everything at y 24.
    PolygonPath(cr, {{20, 2}, {36, 14}, {36, 32}, {20, 46}, {4, 32}, {4, 14}});
    Shade(cr, STEEL, 4, 2, 36, 46);
    PolygonPath(cr, {{20, 2}, {36, 14}, {20, 24}, {4, 14}});
    Shade(cr, Lighter(STEEL, 0.3), 4, 2, 36, 24, 1.2);
    PanelLine(cr, 20, 24, 20, 46);
    Core(cr, 20, 30, 5, CORE_BLUE);
    cairo_set_line_width(cr, 1.5);
    EllipsePath(cr, 20, 24, 17, 6);
    SetColour(cr, CORE_BLUE, 0.7);
    cairo_stroke(cr);
}

void HoverTank(cairo_t* cr) {  // kind 2
    Rgb c = Hex(0x3a9a84);
    // The lower diamond, 4 below the top one and darker, shows as the hull's side under the top
    // diamond drawn next.
    PolygonPath(cr, {{40, 8}, {76, 30}, {40, 58}, {4, 30}});
    FillAndOutline(cr, Darker(c, 0.5), 1.5);
    PolygonPath(cr, {{40, 4}, {76, 26}, {40, 52}, {4, 26}});
    Shade(cr, c, 4, 4, 76, 52);
    PanelLine(cr, 22, 15, 58, 37);
    PanelLine(cr, 58, 15, 22, 37);
    // side -1 and 1 give two mounts at x 22 and 58, whose barrels slant outward and down to x 18
    // and 62.
    for (int side = -1; side <= 1; side += 2) {
        Disc(cr, 40 + side * 18, 24, 8, 5, 2, STEEL);
        Barrel(cr, 40 + side * 18, 23, 40 + side * 22, 36, 3, STEEL);
    }
    Core(cr, 40, 28, 5, CORE_RED);
    Light(cr, 8, 27, 2, Hex(0xffd040));
    Light(cr, 72, 27, 2, Hex(0xffd040));
}

void Rock(cairo_t* cr) {  // kind 3: scenery that crosses the first area
    // A body polygon, then two pale shards drawn over it.
    PolygonPath(cr, {{6, 24}, {10, 14}, {18, 10}, {27, 15}, {29, 25}, {18, 29}});
    Shade(cr, Hex(0x6a7890), 6, 10, 29, 29);
    PolygonPath(cr, {{12, 18}, {14, 4}, {17, 17}});
    Shade(cr, Hex(0x80c8ff), 12, 4, 17, 18, 1);
    PolygonPath(cr, {{18, 19}, {22, 7}, {24, 19}});
    Shade(cr, Hex(0x80c8ff), 18, 7, 24, 19, 1);
}

void WallBlock(cairo_t* cr) {  // kind 4: a cube seen from above at an angle
    // Three faces of the cube: the top lightest, the left in steel, the right in dark steel.
    PolygonPath(cr, {{24, 2}, {46, 13}, {24, 24}, {2, 13}});
    Shade(cr, Lighter(STEEL, 0.2), 2, 2, 46, 24, 1.4);
    PolygonPath(cr, {{2, 13}, {24, 24}, {24, 46}, {2, 35}});
    FillAndOutline(cr, STEEL, 1.4);
    PolygonPath(cr, {{46, 13}, {24, 24}, {24, 46}, {46, 35}});
    FillAndOutline(cr, DARK_STEEL, 1.4);
    // Saved so that the clip for the stripe band is removed again by the restore at the end.
    cairo_save(cr);
    // The band follows the left face's slope of 1 down for every 2 across, as the face edge runs
    // from (2, 13) to (24, 24).
    PolygonPath(cr, {{2, 27}, {24, 38}, {24, 43}, {2, 32}});
    cairo_clip(cr);
    SetColour(cr, Hex(0xffc020));
    cairo_paint(cr);
    for (int i = 0; i < 6; ++i) {
        // Six ink slants, each 5 across and 2.5 down from the last so they keep to the band; the
        // clip trims whatever falls outside it.
        PolygonPath(cr, {{2.0 + i * 5, 27.0 + i * 2.5},
                         {5.0 + i * 5, 28.5 + i * 2.5},
                         {2.0 + i * 5, 35.0 + i * 2.5},
                         {-1.0 + i * 5, 33.5 + i * 2.5}});
        SetColour(cr, INK);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void Turret(cairo_t* cr, double cx, double cy, double s, Rgb c, bool firing) {
    // All sizes scale by s about (cx, cy). At s 1 the barrels' muzzles are at (cx - 12, cy + 12)
    // and (cx - 6, cy + 15), and firing puts the glows exactly there.
    Disc(cr, cx, cy + 4 * s, 16 * s, 9 * s, 4 * s, DARK_STEEL);
    Dome(cr, cx, cy + 4 * s, 11 * s, 10 * s, c);
    Barrel(cr, cx - 3 * s, cy - 1 * s, cx - 12 * s, cy + 12 * s, 3.2 * s, STEEL);
    Barrel(cr, cx + 3 * s, cy - 1 * s, cx - 6 * s, cy + 15 * s, 3.2 * s, STEEL);
    if (firing) {
        Glow(cr, cx - 12 * s, cy + 12 * s, 6 * s, Hex(0xffe060));
        Glow(cr, cx - 6 * s, cy + 15 * s, 6 * s, Hex(0xffe060));
    }
}

void Arm(cairo_t* cr, bool open) {  // boss 6's arm pods
    // The crimson shell and the inner hexagon are the same in both states: open shows a dark hatch
    // with a core and a broad glow, closed shows a steel plate with a seam.
    PolygonPath(cr, {{24, 4}, {42, 14}, {42, 34}, {24, 44}, {6, 34}, {6, 14}});
    Shade(cr, CRIMSON, 6, 4, 42, 44);
    if (open) {
        PolygonPath(cr, {{24, 14}, {34, 20}, {34, 30}, {24, 36}, {14, 30}, {14, 20}});
        FillAndOutline(cr, INK, 1);
        Core(cr, 24, 25, 6, Hex(0xffb030));
        Glow(cr, 24, 25, 14, Hex(0xffe080), 0.8);
    } else {
        PolygonPath(cr, {{24, 14}, {34, 20}, {34, 30}, {24, 36}, {14, 30}, {14, 20}});
        Shade(cr, STEEL, 14, 14, 34, 36, 1.2);
        PanelLine(cr, 24, 14, 24, 36);
    }
}

void GunPiece(cairo_t* cr) {
    RoundRectPath(cr, 6, 8, 20, 16, 3);
    Shade(cr, STEEL, 6, 8, 26, 24);
    Barrel(cr, 12, 18, 8, 29, 3, DARK_STEEL);
    Barrel(cr, 20, 18, 16, 30, 3, DARK_STEEL);
    Light(cr, 16, 12, 1.8, CORE_RED);
}

void FirstBossBody(cairo_t* cr, double w, double h) {  // boss 6
    double cx = w / 2, cy = h / 2;
    Point oct[8];
    // Vertices start at pi/8, so the octagon has flat edges at its top, bottom and sides. It spans
    // 44 across and 36 down around cy + 6.
    for (int i = 0; i < 8; ++i) {
        double a = M_PI / 8 + i * M_PI / 4;
        oct[i] = {cx + std::cos(a) * 44, cy + 6 + std::sin(a) * 36};
    }
    PolygonPath(cr, oct, 8);
    FillAndOutline(cr, Darker(CRIMSON, 0.6), 1.6);
    // The top is the same outline raised by 8, so the first, darker fill shows as an 8-unit side
    // below it.
    for (int i = 0; i < 8; ++i) oct[i].y -= 8;
    PolygonPath(cr, oct, 8);
    Shade(cr, CRIMSON, cx - 44, cy - 38, cx + 44, cy + 34);
    // The inner plate shrinks the top by 0.62 about its own centre (cx, cy - 2): the vertex at (cx
    // + 40.7, cy + 11.8) moves to (cx + 25.2, cy + 6.5).
    for (int i = 0; i < 8; ++i)
        oct[i] = {cx + (oct[i].x - cx) * 0.62, cy - 2 + (oct[i].y - cy + 2) * 0.62};
    PolygonPath(cr, oct, 8);
    Shade(cr, STEEL, cx - 28, cy - 26, cx + 28, cy + 22, 1.3);
    // Four lights sit on the diagonals of a 36 by 28 ellipse around the plate centre.
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2 + M_PI / 4;
        Light(cr, cx + std::cos(a) * 36, cy - 2 + std::sin(a) * 28, 2.4, Hex(0xffd040));
    }
    Core(cr, cx, cy - 2, 11, CORE_RED);
}

void TwinGuns(cairo_t* cr) {
    // A steel block with two dark barrels reaching down to y 29.
    RoundRectPath(cr, 8, 4, 32, 16, 4);
    Shade(cr, STEEL, 8, 4, 40, 20);
    Barrel(cr, 17, 14, 12, 29, 4, DARK_STEEL);
    Barrel(cr, 31, 14, 26, 29, 4, DARK_STEEL);
}

void TopPiece(cairo_t* cr) {  // boss 6's bridge
    // A crimson disc with a glass dome; the thin barrel up to y 2 carries a red light at its tip.
    Disc(cr, 24, 24, 20, 11, 6, CRIMSON);
    Dome(cr, 24, 24, 12, 14, Hex(0xa0d8ff));
    Barrel(cr, 24, 10, 24, 2, 2, STEEL);
    Light(cr, 24, 3, 2, CORE_RED);
}

void SecondFormBoss(cairo_t* cr, double w, double h) {  // boss 8: the core laid bare
    // Eight spikes: each tip lies on a 54 by 44 ellipse and its base on two points 0.3 radians
    // either side on a 28 by 24 one. The colours alternate, and the body ellipse drawn next covers
    // the bases.
    double cx = w / 2, cy = h / 2 + 2;
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + M_PI / 8;
        double ex = cx + std::cos(a) * 54, ey = cy + std::sin(a) * 44;
        double a1 = a - 0.3, a2 = a + 0.3;
        PolygonPath(cr, {{ex, ey},
                         {cx + std::cos(a1) * 28, cy + std::sin(a1) * 24},
                         {cx + std::cos(a2) * 28, cy + std::sin(a2) * 24}});
        Shade(cr, i % 2 ? STEEL : CRIMSON, cx - 50, cy - 44, cx + 50, cy + 44, 1.3);
    }
    EllipsePath(cr, cx, cy, 32, 27);
    Shade(cr, Hex(0x801830), cx - 32, cy - 27, cx + 32, cy + 27);
    EllipsePath(cr, cx, cy, 22, 18);
    FillAndOutline(cr, INK, 1);
    Core(cr, cx, cy, 15, Hex(0xff40c0));
}

void Orbiter(cairo_t* cr) {  // kind 9
    // The ring is stroked twice, ink at 2.4 and then pale at 1.2, after the ball, so it crosses
    // the ball's face.
    Ball(cr, 20, 20, 12, GOLD);
    cairo_set_line_width(cr, 2.4);
    EllipsePath(cr, 20, 21, 18, 5);
    SetColour(cr, INK);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, Hex(0xfff0b0));
    cairo_stroke(cr);
    Core(cr, 20, 20, 4, CORE_RED);
}

void BarrierDisc(cairo_t* cr) {  // kinds 11 and 17
    // The four lights sit at quarter turns on a 14 by 7 ellipse: (34, 20), (20, 27), (6, 20) and
    // (20, 13).
    Disc(cr, 20, 20, 17, 9, 4, STEEL);
    EllipsePath(cr, 20, 20, 11, 5.5);
    FillAndOutline(cr, Hex(0x204070), 1);
    Glow(cr, 20, 20, 10, CORE_BLUE);
    for (int i = 0; i < 4; ++i)
        Light(cr, 20 + 14 * std::cos(i * M_PI / 2), 20 + 7 * std::sin(i * M_PI / 2), 1.4,
              CORE_BLUE);
}

// --- Area 2: violet ------------------------------------------------------------------------------

void WormSidePiece(cairo_t* cr) {
    // A violet plate with a pale fin at its upper edge and a light in the middle.
    PolygonPath(cr, {{6, 30}, {12, 8}, {22, 4}, {34, 10}, {36, 24}, {24, 36}});
    Shade(cr, VIOLET, 6, 4, 36, 36);
    PolygonPath(cr, {{12, 8}, {20, 0.5}, {22, 4}});
    FillAndOutline(cr, Lighter(VIOLET, 0.4), 1);
    Light(cr, 22, 20, 3, Hex(0xff80ff));
}

void WormSegment(cairo_t* cr, bool open) {
    // The bands lie at y 18, 28 and 38. Each is a lower half-arc whose radius is the ball's
    // half-width at that height, sqrt(22 squared minus (y - 30) squared): 18.4, 21.9 and 20.5. The
    // arc is squashed to 0.35, and the max keeps the root from going negative.
    Ball(cr, 28, 30, 22, VIOLET);
    for (int i = 0; i < 3; ++i) {
        double y = 18 + i * 10;
        cairo_set_line_width(cr, 1.4);
        cairo_save(cr);
        cairo_translate(cr, 28, y);
        cairo_scale(cr, 1, 0.35);
        cairo_arc(cr, 0, 0, std::sqrt(std::max(0.0, 22.0 * 22 - (y - 30) * (y - 30))), 0, M_PI);
        cairo_restore(cr);
        SetColour(cr, Darker(VIOLET, 0.6));
        cairo_stroke(cr);
    }
    // The open segment shows a dark mouth with a core; the closed one shows two eyes.
    if (open) {
        EllipsePath(cr, 28, 26, 10, 6);
        FillAndOutline(cr, INK, 1);
        Core(cr, 28, 26, 5, Hex(0xff60ff));
    } else {
        Light(cr, 20, 20, 2.2, Hex(0xff80ff));
        Light(cr, 36, 20, 2.2, Hex(0xff80ff));
    }
}

void WormTail(cairo_t* cr) {  // also the second form (kind 13) and its wreck
    // Six spikes fan out around straight up in steps of 0.45 radians, from -1.125 to +1.125. Tips
    // lie 34 from (36, 38) and bases 18 out; the ball drawn next hides the bases.
    for (int i = 0; i < 6; ++i) {
        double a = -M_PI / 2 + (i - 2.5) * 0.45;
        double ex = 36 + std::cos(a) * 34, ey = 38 + std::sin(a) * 34;
        PolygonPath(cr, {{ex, ey},
                         {36 + std::cos(a - 0.2) * 18, 38 + std::sin(a - 0.2) * 18},
                         {36 + std::cos(a + 0.2) * 18, 38 + std::sin(a + 0.2) * 18}});
        Shade(cr, Lighter(VIOLET, 0.3), 2, 4, 70, 40, 1.2);
    }
    Ball(cr, 36, 40, 24, Hex(0x6a2a9a));
    EllipsePath(cr, 36, 44, 14, 9);
    FillAndOutline(cr, INK, 1);
    Core(cr, 36, 44, 7, Hex(0xff40a0));
    Light(cr, 26, 30, 2.4, Hex(0xff80ff));
    Light(cr, 46, 30, 2.4, Hex(0xff80ff));
}

void Jelly(cairo_t* cr) {  // kind 15: drawn half transparent, catches bullets
    // The bell: one curve rising over the top from (6, 26) to (42, 26), then a shallow curve back
    // along the underside.
    cairo_move_to(cr, 6, 26);
    cairo_curve_to(cr, 6, 4, 42, 4, 42, 26);
    cairo_curve_to(cr, 36, 30, 12, 30, 6, 26);
    cairo_close_path(cr);
    Shade(cr, Hex(0xb070ff), 6, 6, 42, 30);
    cairo_set_line_width(cr, 2.2);
    // Five tentacles, 6.5 apart from x 11 to 37, each an S-curve down to y 45; all are stroked at
    // once.
    for (int i = 0; i < 5; ++i) {
        double x = 11 + i * 6.5;
        cairo_move_to(cr, x, 28);
        cairo_curve_to(cr, x - 3, 34, x + 3, 38, x, 45);
    }
    SetColour(cr, Hex(0xd0a0ff));
    cairo_stroke(cr);
    Core(cr, 24, 17, 5, Hex(0xffc0ff));
}

void Spire(cairo_t* cr, int variant) {  // kind 18: scenery below the floor of the second area
    // Variant 0 draws three spikes 8 apart, touching each other; variant 1 draws two spikes 14
    // apart. Tops alternate between y 4 and 12, and the base ellipse is drawn last over their
    // feet.
    Rgb c = variant ? Hex(0x9a78e0) : Hex(0x6a58c0);
    int n = variant ? 2 : 3;
    for (int i = 0; i < n; ++i) {
        double x = 8 + i * (variant ? 14 : 8), top = 4 + (i % 2) * 8;
        PolygonPath(cr, {{x, 28}, {x + 4, top}, {x + 8, 28}});
        Shade(cr, c, x, top, x + 8, 28, 1.1);
    }
    EllipsePath(cr, 16, 28, 13, 3);
    FillAndOutline(cr, Darker(c, 0.5), 1);
}

// --- Area 3: teal and bronze
// ----------------------------------------------------------------------

void ClawArm(cairo_t* cr, double w, double h) {  // boss 19's arm, kind 23's body
    // An outer bronze hexagon, an inner teal one, and a core 1 right of centre.
    double cx = w / 2, cy = h / 2;
    PolygonPath(cr, {{cx - 26, cy + 4},
                     {cx - 10, cy - 22},
                     {cx + 14, cy - 26},
                     {cx + 28, cy - 4},
                     {cx + 18, cy + 22},
                     {cx - 12, cy + 26}});
    Shade(cr, BRONZE, cx - 26, cy - 26, cx + 28, cy + 26);
    PolygonPath(cr, {{cx - 16, cy + 2},
                     {cx - 6, cy - 14},
                     {cx + 10, cy - 16},
                     {cx + 18, cy - 2},
                     {cx + 12, cy + 14},
                     {cx - 8, cy + 16}});
    Shade(cr, TEAL, cx - 16, cy - 16, cx + 18, cy + 16, 1.2);
    Core(cr, cx + 1, cy, 6, Hex(0x60fff0));
}

void Joint(cairo_t* cr) {
    // Six rivets sit a sixth of a turn apart at radius 12 around the teal centre.
    Ball(cr, 24, 24, 16, BRONZE);
    EllipsePath(cr, 24, 24, 8, 8);
    Shade(cr, TEAL, 16, 16, 32, 32, 1.1);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        EllipsePath(cr, 24 + std::cos(a) * 12, 24 + std::sin(a) * 12, 1.4, 1.4);
        SetColour(cr, Darker(BRONZE, 0.5));
        cairo_fill(cr);
    }
}

void PartPiece(cairo_t* cr, int piece, double w) {  // the four pieces of part kind 20
    // Pieces 0 to 2 draw at fixed coordinates; any other value draws the base, which alone uses w,
    // a disc w - 6 wide centred across the picture. The dispatcher passes 0 to 3 from ids 2127 to
    // 2130.
    switch (piece) {
        case 0:  // upper plate
            PolygonPath(cr, {{4, 22}, {16, 6}, {28, 22}, {16, 28}});
            Shade(cr, TEAL, 4, 6, 28, 28);
            Light(cr, 16, 17, 2.4, Hex(0x60fff0));
            break;
        case 1:  // lower plate
            PolygonPath(cr, {{4, 10}, {16, 4}, {28, 10}, {16, 26}});
            Shade(cr, BRONZE, 4, 4, 28, 26);
            break;
        case 2:  // core
            Ball(cr, 16, 16, 11, DARK_STEEL);
            Core(cr, 16, 16, 6, Hex(0xffd040));
            break;
        default:  // base
            Disc(cr, w / 2, 12, w / 2 - 3, 8, 8, BRONZE);
            Light(cr, w / 2, 12, 2.4, Hex(0x60fff0));
            break;
    }
}

void PodTurret(cairo_t* cr) {  // part kind 21
    // A bronze disc, a teal dome, and two steel barrels slanting down and to the left.
    Disc(cr, 28, 30, 24, 13, 6, BRONZE);
    Dome(cr, 28, 30, 14, 16, TEAL);
    Barrel(cr, 22, 26, 14, 46, 3.5, STEEL);
    Barrel(cr, 34, 26, 26, 48, 3.5, STEEL);
    Light(cr, 28, 20, 2.4, Hex(0x60fff0));
}

void RoundBody(cairo_t* cr, double w, double h) {  // boss 19's body, pod 24
    // The six lights lie on a 32 by 19 ring around cy + 6 and are drawn before the dome. The one
    // at i 4, at (cx, cy - 13), falls inside the dome and is covered; the other five stay visible.
    double cx = w / 2, cy = h / 2;
    Disc(cr, cx, cy + 6, 40, 24, 10, BRONZE);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3 + M_PI / 6;
        Light(cr, cx + std::cos(a) * 32, cy + 6 + std::sin(a) * 19, 2, Hex(0x60fff0));
    }
    Dome(cr, cx, cy + 6, 26, 30, TEAL);
    Core(cr, cx, cy - 8, 9, Hex(0x60fff0));
}

void ClawTip(cairo_t* cr) {
    // A two-pronged bronze claw with a light in its middle.
    PolygonPath(cr, {{20, 38}, {6, 20}, {12, 4}, {20, 14}, {28, 4}, {34, 20}});
    Shade(cr, BRONZE, 6, 4, 34, 38);
    Light(cr, 20, 22, 2.2, Hex(0x60fff0));
}

void TealCrystal(cairo_t* cr) {  // kind 26
    // A five-sided crystal with a pale middle facet and a seam down its centre.
    PolygonPath(cr, {{20, 2}, {32, 14}, {28, 36}, {12, 36}, {8, 14}});
    Shade(cr, Hex(0x40d0c8), 8, 2, 32, 36);
    PolygonPath(cr, {{20, 2}, {24, 16}, {20, 36}, {16, 16}});
    // An outline width of 0 leaves the facet with no ink edge; the seam is drawn over it.
    FillAndOutline(cr, Hex(0xb0fff8), 0);
    PanelLine(cr, 20, 2, 20, 36);
}

void SpinMine(cairo_t* cr, int variant) {  // kind 27
    // A nonzero variant uses a rust colour, turns the blades by 45 degrees and uses a red core.
    // Blade tips lie on a 19 by 10 ellipse and bases on a 10 by 5 one.
    Rgb c = variant ? Hex(0xd05a30) : BRONZE;
    Disc(cr, 20, 22, 17, 9, 4, c);
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2 + (variant ? M_PI / 4 : 0);
        PolygonPath(cr, {{20 + std::cos(a) * 19, 22 + std::sin(a) * 10},
                         {20 + std::cos(a + 0.35) * 10, 22 + std::sin(a + 0.35) * 5},
                         {20 + std::cos(a - 0.35) * 10, 22 + std::sin(a - 0.35) * 5}});
        FillAndOutline(cr, STEEL, 1);
    }
    Core(cr, 20, 19, 5, variant ? CORE_RED : Hex(0x60fff0));
}

void Manta(cairo_t* cr, double w, double h) {  // kind 28, the third area's mid-boss
    double cx = w / 2, cy = h / 2;
    // The outline is mirror-symmetric: nose at cy - 44, wing tips at (cx plus or minus 54, cy +
    // 14), and a flat tail between cx - 6 and cx + 6 at cy + 50.
    cairo_move_to(cr, cx, cy - 44);
    cairo_curve_to(cr, cx + 20, cy - 30, cx + 40, cy - 10, cx + 54, cy + 14);
    cairo_curve_to(cr, cx + 30, cy + 14, cx + 18, cy + 26, cx + 6, cy + 50);
    cairo_line_to(cr, cx - 6, cy + 50);
    cairo_curve_to(cr, cx - 18, cy + 26, cx - 30, cy + 14, cx - 54, cy + 14);
    cairo_curve_to(cr, cx - 40, cy - 10, cx - 20, cy - 30, cx, cy - 44);
    cairo_close_path(cr);
    Shade(cr, TEAL, cx - 54, cy - 44, cx + 54, cy + 50);
    PanelLine(cr, cx, cy - 40, cx, cy + 46);
    PanelLine(cr, cx - 14, cy - 20, cx - 44, cy + 10);
    PanelLine(cr, cx + 14, cy - 20, cx + 44, cy + 10);
    EllipsePath(cr, cx, cy - 6, 14, 18);
    Shade(cr, BRONZE, cx - 14, cy - 24, cx + 14, cy + 12, 1.3);
    Core(cr, cx, cy - 6, 8, Hex(0x60fff0));
    Light(cr, cx - 40, cy + 8, 2.6, Hex(0xffd040));
    Light(cr, cx + 40, cy + 8, 2.6, Hex(0xffd040));
}

// --- Area 4: orange ------------------------------------------------------------------------------

void RadarTop(cairo_t* cr) {  // boss 31's top
    // The mast is drawn first so the dish at y 16 covers its top.
    Barrel(cr, 24, 34, 24, 20, 4, STEEL);
    EllipsePath(cr, 24, 16, 18, 9);
    Shade(cr, Hex(0xe0e4ec), 6, 7, 42, 25, 1.3);
    EllipsePath(cr, 24, 16, 8, 4);
    FillAndOutline(cr, STEEL, 1);
    Light(cr, 24, 14, 2, CORE_RED);
}

void Fortress(cairo_t* cr, double w, double h) {  // the body of bosses 31, 34 and 35
    // The lower, darker octagon shows as the side below the raised outline drawn over it, which
    // sits 8 higher at its bottom corners.
    double cx = w / 2, cy = h / 2;
    PolygonPath(cr, {{cx - 50, cy - 6},
                     {cx - 20, cy - 40},
                     {cx + 20, cy - 40},
                     {cx + 50, cy - 6},
                     {cx + 50, cy + 16},
                     {cx + 20, cy + 44},
                     {cx - 20, cy + 44},
                     {cx - 50, cy + 16}});
    FillAndOutline(cr, Darker(ORANGE, 0.6), 1.6);
    PolygonPath(cr, {{cx - 50, cy - 12},
                     {cx - 20, cy - 44},
                     {cx + 20, cy - 44},
                     {cx + 50, cy - 12},
                     {cx + 50, cy + 8},
                     {cx + 20, cy + 36},
                     {cx - 20, cy + 36},
                     {cx - 50, cy + 8}});
    Shade(cr, ORANGE, cx - 50, cy - 44, cx + 50, cy + 36);
    RoundRectPath(cr, cx - 26, cy - 26, 52, 44, 6);
    Shade(cr, STEEL, cx - 26, cy - 26, cx + 26, cy + 18, 1.3);
    // Three seams cross the steel deck at cy - 14, cy - 2 and cy + 10.
    for (int i = 0; i < 3; ++i) PanelLine(cr, cx - 22, cy - 14 + i * 12, cx + 22, cy - 14 + i * 12);
    Core(cr, cx, cy - 4, 9, CORE_RED);
    Light(cr, cx - 42, cy - 4, 2.4, Hex(0xffe060));
    Light(cr, cx + 42, cy - 4, 2.4, Hex(0xffe060));
}

void Carrier(cairo_t* cr, double w, double h) {  // kind 32
    // The lower ellipse, 6 below the pale top one, shows as the hull's darker side. Ribs cross it
    // every 14 from cx - 28 to cx + 28.
    double cx = w / 2, cy = h / 2;
    EllipsePath(cr, cx, cy + 4, 44, 20);
    FillAndOutline(cr, Darker(ORANGE, 0.55), 1.5);
    EllipsePath(cr, cx, cy - 2, 44, 20);
    Shade(cr, Hex(0xd8c8a8), cx - 44, cy - 22, cx + 44, cy + 18);
    for (int i = -2; i <= 2; ++i) PanelLine(cr, cx + i * 14, cy - 20, cx + i * 14, cy + 18);
    // The rotors sit at cx minus and plus 30 and mirror each other, turned by -0.6 and +0.6.
    for (int side = -1; side <= 1; side += 2) {
        Rotor(cr, cx + side * 30, cy - 14, 14, side * 0.6, 3, Hex(0xe0e4ec));
        EllipsePath(cr, cx + side * 30, cy - 14, 3, 2);
        FillAndOutline(cr, DARK_STEEL, 1);
    }
    Dome(cr, cx - 26, cy + 2, 8, 7, CORE_BLUE);
}

void CarrierArm(cairo_t* cr) {
    // A steel strut from x 4 to 36, with an orange grab at its end.
    Barrel(cr, 4, 12, 36, 12, 5, STEEL);
    PolygonPath(cr, {{36, 4}, {46, 8}, {42, 12}, {46, 16}, {36, 20}});
    Shade(cr, ORANGE, 36, 4, 46, 20, 1.2);
}

void Drone(cairo_t* cr) {  // kind 33
    // An orange hull with a glass dome, two guns pointing down and a light at the tail.
    PolygonPath(cr, {{28, 4}, {52, 26}, {40, 30}, {28, 44}, {16, 30}, {4, 26}});
    Shade(cr, ORANGE, 4, 4, 52, 44);
    Dome(cr, 28, 24, 7, 10, CORE_BLUE);
    Barrel(cr, 12, 26, 12, 38, 3, STEEL);
    Barrel(cr, 44, 26, 44, 38, 3, STEEL);
    Light(cr, 28, 38, 2.4, Hex(0xffe060));
}

void SidePod(cairo_t* cr, int side) {  // the side pieces of bosses 31, 34 and 35
    // side 0 gives dx -1 and mirrors the pod; any other value gives dx 1. The shape, barrel and
    // core offsets flip with dx, while the fixed shade box from 4 to 44 covers both.
    double dx = side ? 1 : -1;
    PolygonPath(cr, {{24 - 18 * dx, 14},
                     {24 + 10 * dx, 6},
                     {24 + 20 * dx, 22},
                     {24 + 10 * dx, 40},
                     {24 - 18 * dx, 34}});
    Shade(cr, ORANGE, 4, 6, 44, 40);
    Barrel(cr, 24 - 6 * dx, 24, 24 - 16 * dx, 44, 4, STEEL);
    Core(cr, 24 + 4 * dx, 22, 5, Hex(0xffe060));
}

void Container(cairo_t* cr, int kind) {  // the carrier's three loads
    // kind indexes the three-entry table, so it must be 0 to 2; the dispatcher gives 0 to 2 from
    // ids 2151 to 2153.
    static constexpr Rgb colours[3] = {Hex(0xd04040), Hex(0x4080d0), Hex(0xd0b040)};
    Rgb c = colours[kind];
    PolygonPath(cr, {{24, 4}, {44, 14}, {24, 24}, {4, 14}});
    Shade(cr, Lighter(c, 0.25), 4, 4, 44, 24, 1.3);
    PolygonPath(cr, {{4, 14}, {24, 24}, {24, 44}, {4, 34}});
    FillAndOutline(cr, c, 1.3);
    PolygonPath(cr, {{44, 14}, {24, 24}, {24, 44}, {44, 34}});
    FillAndOutline(cr, Darker(c, 0.4), 1.3);
    // The ribs follow their faces: on the left face each one starts 2.5 lower per 5 across, on the
    // right face 2.5 higher.
    for (int i = 1; i < 4; ++i) {
        PanelLine(cr, 4 + i * 5, 16.5 + i * 2.5, 4 + i * 5, 36.5 + i * 2.5);
        PanelLine(cr, 24 + i * 5, 24 - i * 2.5, 24 + i * 5, 44 - i * 2.5);
    }
}

void Walker(cairo_t* cr, double w, double h) {  // boss 36 and its second form 38
    double cx = w / 2, cy = h / 2;
    // Legs 0 to 2 are on the left and 3 to 5 on the right, with hips at y cy - 16, cy + 2 and cy +
    // 20. Each leg goes out and 14 up, then out to a foot 22 below the hip, and is stroked in ink
    // at 8 and then orange at 5.
    for (int i = 0; i < 6; ++i) {
        double side = i < 3 ? -1 : 1;
        double y = cy - 16 + (i % 3) * 18;
        cairo_move_to(cr, cx + side * 20, y);
        cairo_line_to(cr, cx + side * 46, y - 14);
        cairo_line_to(cr, cx + side * 60, y + 22);
        cairo_set_line_width(cr, 8);
        // The round join is not reset here, so it stays in effect for strokes drawn later on this
        // context.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        SetColour(cr, INK);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 5);
        SetColour(cr, Darker(ORANGE, 0.2));
        cairo_stroke(cr);
    }
    // The body is drawn after the legs so it covers the hips.
    EllipsePath(cr, cx, cy + 6, 36, 30);
    FillAndOutline(cr, Darker(ORANGE, 0.6), 1.6);
    EllipsePath(cr, cx, cy, 36, 30);
    Shade(cr, ORANGE, cx - 36, cy - 30, cx + 36, cy + 30);
    EllipsePath(cr, cx, cy - 4, 22, 17);
    Shade(cr, STEEL, cx - 22, cy - 21, cx + 22, cy + 13, 1.3);
    Core(cr, cx - 8, cy - 6, 5, CORE_RED);
    Core(cr, cx + 8, cy - 6, 5, CORE_RED);
    Barrel(cr, cx, cy + 10, cx, cy + 34, 5, STEEL);
}

void Satellite(cairo_t* cr) {  // kind 37
    // Two blue panels at x 2 to 16 and 32 to 46, each with a seam, around an orange ball.
    for (int side = -1; side <= 1; side += 2) {
        PolygonPath(cr, {{24 + side * 8.0, 18},
                         {24 + side * 22.0, 14},
                         {24 + side * 22.0, 30},
                         {24 + side * 8.0, 28}});
        Shade(cr, Hex(0x3050a0), 2, 14, 46, 30, 1.1);
        PanelLine(cr, 24 + side * 15, 16, 24 + side * 15, 29);
    }
    Ball(cr, 24, 24, 9, ORANGE);
    Core(cr, 24, 24, 4, Hex(0xffe060));
}

void Spore(cairo_t* cr) {  // kind 40: drawn half transparent, pulsing
    // Eight lobes sit at radius 12 and are filled at 0.7 alpha, so where they overlap the colour
    // shows denser.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        EllipsePath(cr, 24 + std::cos(a) * 12, 24 + std::sin(a) * 12, 7, 7);
        SetColour(cr, Hex(0xffa860), 0.7);
        cairo_fill(cr);
    }
    Ball(cr, 24, 24, 10, Hex(0xffd080), 1);
    Glow(cr, 24, 24, 8, Hex(0xffffc0));
}

void CatcherRing(cairo_t* cr) {  // kinds 41 and 53
    // Five bars across the dark hole, at x 12 to 28, are stroked in one pass.
    Disc(cr, 20, 20, 17, 10, 4, DARK_STEEL);
    EllipsePath(cr, 20, 20, 11, 6);
    FillAndOutline(cr, Hex(0x301808), 1);
    cairo_set_line_width(cr, 1);
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, 20 + i * 4, 15);
        cairo_line_to(cr, 20 + i * 4, 25);
    }
    SetColour(cr, Hex(0xffa040), 0.8);
    cairo_stroke(cr);
    Light(cr, 6, 21, 1.6, Hex(0xffa040));
    Light(cr, 34, 21, 1.6, Hex(0xffa040));
}

void Fighter(cairo_t* cr) {  // kind 42
    // An arrowhead hull pointing down, a steel spine, a canopy and two wingtip lights.
    PolygonPath(cr, {{28, 50}, {6, 10}, {20, 16}, {28, 4}, {36, 16}, {50, 10}});
    Shade(cr, Hex(0xd84830), 6, 4, 50, 50);
    PolygonPath(cr, {{28, 44}, {22, 20}, {28, 10}, {34, 20}});
    Shade(cr, STEEL, 22, 10, 34, 44, 1.1);
    Dome(cr, 28, 32, 4, 8, CORE_BLUE);
    Light(cr, 10, 12, 2, Hex(0xffe060));
    Light(cr, 46, 12, 2, Hex(0xffe060));
}

void Wheel(cairo_t* cr, int frame) {  // kind 44: eight frames of a turn
    // Eight frames cover pi/3, one spoke gap for six spokes, so frame 7 leads into frame 0. Spoke
    // bases sit at +0.4 and -0.1 radians from the tip angle, so the spokes look swept.
    Disc(cr, 32, 34, 28, 15, 5, DARK_STEEL);
    for (int i = 0; i < 6; ++i) {
        double a = frame * (M_PI / 3) / 8 + i * M_PI / 3;
        PolygonPath(cr, {{32 + std::cos(a) * 26, 34 + std::sin(a) * 14},
                         {32 + std::cos(a + 0.4) * 12, 34 + std::sin(a + 0.4) * 6.5},
                         {32 + std::cos(a - 0.1) * 12, 34 + std::sin(a - 0.1) * 6.5}});
        FillAndOutline(cr, ORANGE, 1.1);
    }
    Dome(cr, 32, 34, 10, 12, STEEL);
    Core(cr, 32, 28, 4, CORE_RED);
}

void Battleship(cairo_t* cr, double w, double h) {  // kind 45, the fourth area's mid-boss
    double cx = w / 2, cy = h / 2;
    // Three outlines: a dark hull, a steel deck raised 8 over it, and an orange superstructure on
    // the deck.
    PolygonPath(cr, {{cx - 70, cy + 20},
                     {cx - 30, cy - 40},
                     {cx + 20, cy - 62},
                     {cx + 70, cy - 30},
                     {cx + 40, cy + 40},
                     {cx - 20, cy + 62}});
    FillAndOutline(cr, Darker(DARK_STEEL, 0.3), 1.6);
    PolygonPath(cr, {{cx - 70, cy + 12},
                     {cx - 30, cy - 48},
                     {cx + 20, cy - 68},
                     {cx + 70, cy - 38},
                     {cx + 40, cy + 32},
                     {cx - 20, cy + 54}});
    Shade(cr, STEEL, cx - 70, cy - 68, cx + 70, cy + 54);
    PolygonPath(cr, {{cx - 40, cy + 6},
                     {cx - 14, cy - 34},
                     {cx + 20, cy - 48},
                     {cx + 46, cy - 28},
                     {cx + 26, cy + 20},
                     {cx - 12, cy + 36}});
    Shade(cr, ORANGE, cx - 40, cy - 48, cx + 46, cy + 36, 1.3);
    Turret(cr, cx - 14, cy - 4, 0.9, Hex(0xd05030), false);
    Turret(cr, cx + 22, cy - 24, 0.9, Hex(0xd05030), false);
    Core(cr, cx + 8, cy + 18, 8, CORE_RED);
    // Lights step 30 across and 18 up the hull's long diagonal, from (cx - 60, cy + 26) to (cx +
    // 30, cy - 28).
    for (int i = 0; i < 4; ++i)
        Light(cr, cx - 60 + i * 30, cy + 14 - i * 18 + 12, 2.2, Hex(0xffe060));
}

// --- Area 5 and the last boss
// ----------------------------------------------------------------------

void CrownFortress(cairo_t* cr, double w, double h) {  // the body of bosses 47..50
    double cx = w / 2, cy = h / 2;
    // Twelve points alternate between radius 80 (even i) and 58 (odd i), with y scaled by 0.72
    // around cy + 8: i 0 gives (cx + 80, cy + 8), i 1 gives (cx + 50.2, cy + 28.9).
    Point pts[12];
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6, r = i % 2 ? 58 : 80;
        pts[i] = {cx + std::cos(a) * r, cy + 8 + std::sin(a) * r * 0.72};
    }
    PolygonPath(cr, pts, 12);
    FillAndOutline(cr, Darker(CRIMSON, 0.6), 1.6);
    // The top is the same star raised by 10, leaving the darker fill as its side.
    for (Point& p : pts) p.y -= 10;
    PolygonPath(cr, pts, 12);
    Shade(cr, CRIMSON, cx - 80, cy - 60, cx + 80, cy + 56);
    EllipsePath(cr, cx, cy - 2, 46, 34);
    Shade(cr, GOLD, cx - 46, cy - 36, cx + 46, cy + 32, 1.4);
    EllipsePath(cr, cx, cy - 2, 30, 22);
    Shade(cr, Darker(CRIMSON, 0.3), cx - 30, cy - 24, cx + 30, cy + 20, 1.2);
    Core(cr, cx, cy - 2, 14, Hex(0xff60a0));
    // Six lights sit on a 64 by 46 ring around the core.
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        Light(cr, cx + std::cos(a) * 64, cy - 2 + std::sin(a) * 46, 3, Hex(0xffe080));
    }
}

void CrownUpper(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2;
    // A gold crown with points at cx - 36, cx and cx + 36, the middle one highest at cy - 28.
    PolygonPath(cr, {{cx - 50, cy + 14},
                     {cx - 36, cy - 20},
                     {cx - 14, cy - 6},
                     {cx, cy - 28},
                     {cx + 14, cy - 6},
                     {cx + 36, cy - 20},
                     {cx + 50, cy + 14}});
    Shade(cr, GOLD, cx - 50, cy - 28, cx + 50, cy + 14);
    Core(cr, cx, cy + 4, 7, Hex(0xff60a0));
    Light(cr, cx - 34, cy + 2, 2.4, CORE_RED);
    Light(cr, cx + 34, cy + 2, 2.4, CORE_RED);
}

void CrownSide(cairo_t* cr, double w, double h) {
    double cx = w / 2, cy = h / 2;
    // The three barrels at cx - 20, cx and cx + 20 each slant 6 to the left on their way down to
    // cy + 30.
    PolygonPath(cr, {{cx - 52, cy - 10},
                     {cx - 20, cy - 30},
                     {cx + 40, cy - 18},
                     {cx + 52, cy + 10},
                     {cx + 20, cy + 30},
                     {cx - 40, cy + 18}});
    Shade(cr, CRIMSON, cx - 52, cy - 30, cx + 52, cy + 30);
    for (int i = -1; i <= 1; ++i)
        Barrel(cr, cx + i * 20, cy + 4, cx + i * 20 - 6, cy + 30, 4, STEEL);
    Core(cr, cx, cy - 6, 6, Hex(0xffe080));
}

void LastBoss(cairo_t* cr, double w, double h) {  // facing right
    double cx = w / 2, cy = h / 2;
    // Wings swept back to the left.
    for (int side = -1; side <= 1; side += 2) {
        PolygonPath(cr, {{cx + 10, cy + side * 6.0},
                         {cx - 60, cy + side * 54.0},
                         {cx - 40, cy + side * 18.0},
                         {cx - 30, cy + side * 8.0}});
        Shade(cr, side < 0 ? Hex(0xe8e4f4) : Hex(0xb8b0d0), cx - 60, cy - 54, cx + 10, cy + 54);
    }
    // A lens-shaped body from the nose at cx + 66 to the tail at cx - 50, with control points 30
    // above and below.
    cairo_move_to(cr, cx + 66, cy);
    cairo_curve_to(cr, cx + 40, cy - 30, cx - 30, cy - 30, cx - 50, cy);
    cairo_curve_to(cr, cx - 30, cy + 30, cx + 40, cy + 30, cx + 66, cy);
    cairo_close_path(cr);
    Shade(cr, Hex(0xf0ecf8), cx - 50, cy - 30, cx + 66, cy + 30);
    PolygonPath(cr, {{cx + 50, cy},
                     {cx + 20, cy - 12},
                     {cx - 30, cy - 8},
                     {cx - 30, cy + 8},
                     {cx + 20, cy + 12}});
    Shade(cr, GOLD, cx - 30, cy - 12, cx + 50, cy + 12, 1.2);
    Core(cr, cx + 4, cy, 10, Hex(0xc060ff));
    Light(cr, cx + 52, cy - 2, 2.6, Hex(0xff80ff));
    // Two lights sit near the wing tips, which end at (cx - 60, cy plus or minus 54).
    Light(cr, cx - 52, cy - 42, 2.6, Hex(0xc080ff));
    Light(cr, cx - 52, cy + 42, 2.6, Hex(0xc080ff));
}

void ArmTurret(cairo_t* cr, int k) {  // kind 60: the nine turrets on the arm of kind 55
    // The hue rises by 0.02 per turret, from 0.75 at k 0 to 0.91 at k 8, so the nine are told
    // apart by tint.
    Rgb c = Hsv(0.75 + k * 0.02, 0.45, 0.95);
    Ball(cr, 16, 17, 11, c);
    Barrel(cr, 16, 17, 16, 30, 3.2, GOLD);
    Core(cr, 16, 15, 4, Hex(0xc060ff));
}

// Kind 61's minion: wings up, level, down; pointing along heading 128 (k - 2), k the facing.
void Minion(cairo_t* cr, int frame, int facing) {
    // The frame indexes this table, so it must be 0 to 2; a wider span looks like wings raised.
    static const double spans[3] = {14, 10, 5};
    // facing counts eighths of a turn from straight up: facing 2 gives heading 0, pointing right,
    // and facing 0 gives -pi/2, pointing up, since y grows downward.
    double heading = (facing - 2) * M_PI / 4;
    // Field headings are seen with their y halved.
    double angle = std::atan2(std::sin(heading) * 0.5, std::cos(heading));
    // Everything until the restore is drawn in a frame centred on (16, 16) where +x is forward.
    cairo_save(cr);
    cairo_translate(cr, 16, 16);
    cairo_rotate(cr, angle);
    double span = spans[frame];
    for (int side = -1; side <= 1; side += 2) {
        PolygonPath(
            cr, {{4, side * 2.0}, {-2, side * span}, {-7, side * (span - 3)}, {-5, side * 2.0}});
        Shade(cr, Hex(0xa070e0), -7, -span, 4, span, 1.1);
    }
    // The body runs from the nose at x 11 back to a notched tail at x -7 to -10.
    PolygonPath(cr, {{11, 0}, {2, -4.5}, {-10, -3}, {-7, 0}, {-10, 3}, {2, 4.5}});
    Shade(cr, Hex(0xf0e8ff), -10, -4.5, 11, 4.5, 1.2);
    Light(cr, 4, 0, 2, Hex(0xff60c0));
    cairo_restore(cr);
}

void FinalForm(cairo_t* cr, double w, double h) {  // kind 58
    double cx = w / 2, cy = h / 2;
    // Twelve spikes alternate between length 68 (even i) and 48 (odd i), with y scaled by 0.8;
    // their bases lie 0.2 radians either side on a 26 by 21 ellipse.
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        double r = i % 2 ? 48 : 68;
        PolygonPath(cr, {{cx + std::cos(a) * r, cy + std::sin(a) * r * 0.8},
                         {cx + std::cos(a + 0.2) * 26, cy + std::sin(a + 0.2) * 21},
                         {cx + std::cos(a - 0.2) * 26, cy + std::sin(a - 0.2) * 21}});
        Shade(cr, i % 2 ? Hex(0xc0a0ff) : Hex(0xf0e8ff), cx - 68, cy - 54, cx + 68, cy + 54, 1.2);
    }
    Ball(cr, cx, cy, 34, PURPLE);
    EllipsePath(cr, cx, cy, 24, 24);
    Shade(cr, GOLD, cx - 24, cy - 24, cx + 24, cy + 24, 1.2);
    Core(cr, cx, cy, 16, Hex(0xff60ff));
}

void FinalOrb(cairo_t* cr) {
    // The gold ring is stroked after the ball, so it runs across the ball's face.
    Ball(cr, 36, 36, 22, Hex(0xb090e0));
    cairo_set_line_width(cr, 2);
    EllipsePath(cr, 36, 36, 32, 10);
    SetColour(cr, GOLD);
    cairo_stroke(cr);
    Core(cr, 36, 36, 9, Hex(0xff60ff));
}

}  // namespace

// Picks the figure for a picture id. w and h matter only to the figures that centre themselves and
// to the shadow; the fixed figures ignore them.
void DrawEnemyPicture(cairo_t* cr, int id, int w, int h) {
    // Ids 2048 to 2087 are five colour rows of eight frames each: id 2061 gives offset 13, row 1,
    // frame 5.
    if (id < 2088) {
        SmallEnemy(cr, (id - 2048) / 8, (id - 2048) % 8);
        return;
    }
    // These ranges are checked before the switch, so their ids never reach it.
    if (id >= 2160 && id <= 2167) {
        Wheel(cr, id - 2160);
        return;
    }
    if (id >= 2174 && id <= 2182) {
        ArmTurret(cr, id - 2174);
        return;
    }
    if (id >= 2184 && id <= 2207) {
        // Twenty-four ids: frame is the offset divided by 8 and facing the remainder, so id 2195
        // gives frame 1, facing 3.
        Minion(cr, (id - 2184) / 8, (id - 2184) % 8);
        return;
    }
    switch (id) {
        case 2088:
            ShieldPylon(cr);
            break;
        case 2089:
            HoverTank(cr);
            break;
        case 2090:
            Rock(cr);
            break;
        case 2091:
            WallBlock(cr);
            break;
        case 2092:
        case 2102:
        case 2119:
        case 2134:
        case 2158:
            // Five ids share a soft shadow sized to fill the whole picture.
            ShadowEllipse(cr, w, h);
            break;
        case 2093:
            Turret(cr, 24, 20, 1.0, CRIMSON, false);
            break;
        case 2094:
            Arm(cr, false);
            break;
        case 2095:
            Arm(cr, true);
            break;
        case 2097:
            GunPiece(cr);
            break;
        case 2099:
            FirstBossBody(cr, w, h);
            break;
        case 2100:
            TwinGuns(cr);
            break;
        case 2103:
            TopPiece(cr);
            break;
        case 2104:
            SecondFormBoss(cr, w, h);
            break;
        case 2108:
            Orbiter(cr);
            break;
        case 2113:
            FirstBossBody(cr, w, h);
            // Wrecks draw the figure first and then burn it, seeded with their own id: 2113, 2136,
            // 2169 and 2210.
            Burn(cr, w, h, 2113);
            break;
        case 2114:
            BarrierDisc(cr);
            break;
        case 2115:
            WormSidePiece(cr);
            break;
        case 2116:
            WormSegment(cr, false);
            break;
        case 2117:
            WormSegment(cr, true);
            break;
        case 2118:
            WormTail(cr);
            break;
        case 2120:
            Jelly(cr);
            break;
        case 2121:
            Spire(cr, 0);
            break;
        case 2122:
            Spire(cr, 1);
            break;
        case 2125:
            ClawArm(cr, w, h);
            break;
        case 2126:
            Joint(cr);
            break;
        case 2127:
        case 2128:
        case 2129:
        case 2130:
            PartPiece(cr, id - 2127, w);
            break;
        case 2131:
            PodTurret(cr);
            break;
        case 2132:
            RoundBody(cr, w, h);
            break;
        case 2135:
            ClawTip(cr);
            break;
        case 2136:
            ClawArm(cr, w, h);
            Burn(cr, w, h, 2136);
            break;
        case 2137:
            TealCrystal(cr);
            break;
        case 2138:
            SpinMine(cr, 0);
            break;
        case 2139:
            SpinMine(cr, 1);
            break;
        case 2143:
            Manta(cr, w, h);
            break;
        case 2144:
            RadarTop(cr);
            break;
        case 2145:
            Fortress(cr, w, h);
            break;
        case 2146:
            Carrier(cr, w, h);
            break;
        case 2147:
            CarrierArm(cr);
            break;
        case 2148:
            Drone(cr);
            break;
        case 2149:
            SidePod(cr, 0);
            break;
        case 2150:
            SidePod(cr, 1);
            break;
        case 2151:
        case 2152:
        case 2153:
            Container(cr, id - 2151);
            break;
        case 2154:
            Walker(cr, w, h);
            break;
        case 2155:
            Satellite(cr);
            break;
        case 2156:
            Spore(cr);
            break;
        case 2157:
            CatcherRing(cr);
            break;
        case 2159:
            Fighter(cr);
            break;
        case 2168:
            Battleship(cr, w, h);
            break;
        case 2169:
            Walker(cr, w, h);
            Burn(cr, w, h, 2169);
            break;
        case 2170:
            CrownFortress(cr, w, h);
            break;
        case 2171:
            CrownUpper(cr, w, h);
            break;
        case 2172:
            CrownSide(cr, w, h);
            break;
        case 2173:
            LastBoss(cr, w, h);
            break;
        case 2183:
            // Translating by w and then scaling x by -1 maps x to w - x, so this LastBoss faces
            // left. The flip stays on the context after the function returns.
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
            LastBoss(cr, w, h);
            break;
        case 2208:
            FinalForm(cr, w, h);
            break;
        case 2209:
            FinalOrb(cr);
            break;
        case 2210:
            LastBoss(cr, w, h);
            Burn(cr, w, h, 2210);
            break;
        default:
            // Any id not listed, such as 2096, draws the placeholder.
            DrawPlaceholder(cr, w, h);
            break;
    }
}
