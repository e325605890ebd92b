// Small pictures of sheets 0 and 4: the bitmap font, the heads-up display pieces, sparks, shadow,
// flare, the glows, the player's ship, the sushi and the bullet grid.
#include <cmath>
#include <cstring>

#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

// Font cells: glyphs 11 pixels apart ("I" 5) with the baseline 13 pixels down the cell.
static constexpr double GLYPH_ADVANCE = 11;
static constexpr double GLYPH_BASELINE = 13;
// The same size is used in GlyphAt both to measure the text and to draw it, so the centring
// matches what is drawn.
static constexpr double GLYPH_PIXELS = 15;
static constexpr Rgb GLYPH_TOP = Hex(0xffffff);
static constexpr Rgb GLYPH_BOTTOM = Hex(0xc8d4ff);

// The placeholder is a grey rounded box inset one pixel, with a cross from corner to corner inset
// four pixels. It is sized from width and height, so it fills whatever cell asks for it.
void DrawPlaceholder(cairo_t* cr, int width, int height) {
    RoundRectPath(cr, 1, 1, width - 2, height - 2, 2);
    FillAndOutline(cr, Hex(0x7c8090), 1.5);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x4a4e5c));
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, width - 4, height - 4);
    cairo_move_to(cr, width - 4, 4);
    cairo_line_to(cr, 4, height - 4);
    cairo_stroke(cr);
}

// The face is set at GLYPH_PIXELS before measuring, and style passes that same face and size to
// DrawText. x = (cellWidth − ink width) / 2 − x_bearing centres the ink rather than the advance.
// With a cell of 11, ink 7 wide and a bearing of 1, x = 2 − 1 = 1, so the ink spans 2 to 9.
static void GlyphAt(cairo_t* cr, const char* text, Face face, double cellWidth) {
    UseFace(cr, face, GLYPH_PIXELS);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    double x = (cellWidth - e.width) / 2 - e.x_bearing;
    TextStyle style;
    style.face = face;
    style.pixels = GLYPH_PIXELS;
    style.top = GLYPH_TOP;
    style.bottom = GLYPH_BOTTOM;
    style.edgeWidth = 1.2;
    DrawText(cr, x, GLYPH_BASELINE, text, style);
}

void DrawFontCell(cairo_t* cr, int code) {
    if (code == 'I') {
        GlyphAt(cr, "I", Face::Sans, 5);  // a plain bar: the "I" advances only 5 pixels
        return;
    }
    // The eight bytes hold the code and its terminator, and leave room for the replacement strings
    // copied in below.
    char text[8] = {static_cast<char>(code), 0};
    if (code == '?') std::strcpy(text, "\xe2\x88\x92");  // the "?" cell is the minus sign
    if (code == '\\') std::strcpy(text, "%");            // the delay rate reads as a percentage
    GlyphAt(cr, text, Face::Mono, GLYPH_ADVANCE);
}

// A point on the baseline, in the gap between two digit cells; centre x given.
static void BaselineDot(cairo_t* cr, double cx, double cy) {
    // The dark stroke 2.2 wide around a dot of radius 1.4, followed by the light fill, gives the
    // dot the same dark rim and light colour as the glyphs.
    EllipsePath(cr, cx, cy, 1.4, 1.4);
    cairo_set_line_width(cr, 2.2);
    SetColour(cr, INK);
    cairo_stroke_preserve(cr);
    SetColour(cr, GLYPH_BOTTOM);
    cairo_fill(cr);
}

static void DrawFpsCaption(cairo_t* cr) {
    // The point falls between the second and third digits, "FPS" right of the last one.
    BaselineDot(cr, 2.5, GLYPH_BASELINE - 1.2);
    // "FPS" is set at 13 pixels, smaller than the 15-pixel digits, on the same baseline and
    // starting at x 27.
    TextStyle style;
    style.face = Face::Mono;
    style.pixels = 13;
    style.top = GLYPH_TOP;
    style.bottom = GLYPH_BOTTOM;
    style.edgeWidth = 1.1;
    DrawText(cr, 27, GLYPH_BASELINE, "FPS", style);
}

static void Heart(cairo_t* cr, double cx, double cy, double s) {
    // Two Bézier curves, mirrored about cx, run from the bottom tip at cy + 0.9s around each lobe
    // to the notch at cy − 0.4s.
    cairo_move_to(cr, cx, cy + s * 0.9);
    cairo_curve_to(cr, cx - s * 1.6, cy - s * 0.1, cx - s * 0.7, cy - s * 1.3, cx, cy - s * 0.4);
    cairo_curve_to(cr, cx + s * 0.7, cy - s * 1.3, cx + s * 1.6, cy - s * 0.1, cx, cy + s * 0.9);
    cairo_close_path(cr);
}

static void Bolt(cairo_t* cr, double cx, double cy, double s) {
    // Seven points, scaled by s around (cx, cy), run from the top edge at cy − s down to the lower
    // tip at cy + s.
    PolygonPath(cr, {{cx - 0.05 * s, cy - s},
                     {cx + 0.55 * s, cy - s},
                     {cx + 0.2 * s, cy - 0.25 * s},
                     {cx + 0.65 * s, cy - 0.25 * s},
                     {cx - 0.25 * s, cy + s},
                     {cx + 0.0 * s, cy + 0.1 * s},
                     {cx - 0.5 * s, cy + 0.1 * s}});
}

static void Panel(cairo_t* cr, double x, double y, double w, double h, Rgb accent) {
    // The path is inset by half a pixel so the 1-pixel outline falls on whole pixels.
    // fill_preserve keeps the path for the stroke, and the pattern can be released before the
    // stroke because cairo holds its own reference to the source.
    RoundRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, 3);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.16, 0.19, 0.30, 0.92);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.06, 0.07, 0.13, 0.92);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1);
    SetColour(cr, accent);
    cairo_stroke(cr);
}

static void BarSlot(cairo_t* cr, double x, double y, double w, double h) {
    // First comes a dark box one pixel larger than the bar on each side, then a lighter one-pixel
    // line over its bottom border at row y + h. For the life slot (24, 4, 100, 8), the dark box
    // covers x 23 to 125 and y 3 to 13, and the line sits on row 12.
    cairo_rectangle(cr, x - 1, y - 1, w + 2, h + 2);
    SetColour(cr, Hex(0x05060a));
    cairo_fill(cr);
    cairo_rectangle(cr, x - 1, y + h, w + 2, 1);
    SetColour(cr, Hex(0x5a6488));
    cairo_fill(cr);
}

static void DrawBarFrame(cairo_t* cr) {
    // The panel is 128 by 32 and holds two slots, each 100 wide starting at x 24. The heart and
    // the bolt are centred at x 12, left of the slots.
    Panel(cr, 0, 0, 128, 32, Hex(0x8894c0));
    BarSlot(cr, 24, 4, 100, 8);   // life: (40, 24)-(140, 32) on screen
    BarSlot(cr, 24, 20, 100, 8);  // break gauge: (40, 40)-(140, 48)
    Heart(cr, 12, 9, 6);
    FillAndOutline(cr, Hex(0xff5068), 1.2);
    Bolt(cr, 12, 24, 7.5);
    FillAndOutline(cr, Hex(0xffd040), 1.2);
}

static void DrawBossGaugeFrame(cairo_t* cr) {
    Panel(cr, 0, 0, 112, 16, Hex(0xd05060));
    BarSlot(cr, 6, 4, 100, 8);  // the bar (486, 444)-(586, 452) on screen
}

static void DrawSwatch(cairo_t* cr, Rgb c) {
    // A 4 by 8 cell is filled top to bottom: Lighter(c, 0.55) at the top, c itself at 0.4 of the
    // height, and Darker(c, 0.35) at the bottom.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, 8);
    Rgb hi = Lighter(c, 0.55), lo = Darker(c, 0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.4, c.r, c.g, c.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_rectangle(cr, 0, 0, 4, 8);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A ship seen from above, nose up, centred on (cx, cy), s = 1 for the 48 x 64 player.
static void ShipShape(cairo_t* cr, double cx, double cy, double s, Rgb wing, Rgb body,
                      double outline) {
    // P scales each local point by s and moves it to (cx, cy). The four numbers passed to each
    // ShadeAndOutline are that part's extents, mapped the same way; for the wings they are −20..20
    // by −10..16. At s = 1 and centre (24, 31), the nose lies at y 4 and the underside reaches y
    // 51.
    auto P = [&](double x, double y) { return Point{cx + x * s, cy + y * s}; };
    // Underside, seen because the view is tilted: the wings' thickness below them.
    PolygonPath(cr, {P(0, -6), P(-21, 15), P(-19, 19), P(-7, 16), P(0, 20), P(7, 16), P(19, 19),
                     P(21, 15)});
    FillAndOutline(cr, Darker(wing, 0.55), outline);
    // Wings.
    PolygonPath(cr, {P(0, -10), P(-21, 12), P(-20, 16), P(-7, 13), P(0, 17), P(7, 13), P(20, 16),
                     P(21, 12)});
    ShadeAndOutline(cr, wing, cx - 20 * s, cy - 10 * s, cx + 20 * s, cy + 16 * s, outline);
    // Fins.
    PolygonPath(cr, {P(-9, 8), P(-11, 20), P(-6, 18)});
    ShadeAndOutline(cr, body, cx - 11 * s, cy + 8 * s, cx - 6 * s, cy + 20 * s, outline);
    PolygonPath(cr, {P(9, 8), P(11, 20), P(6, 18)});
    ShadeAndOutline(cr, body, cx + 6 * s, cy + 8 * s, cx + 11 * s, cy + 20 * s, outline);
    // Fuselage.
    PolygonPath(cr, {P(0, -27), P(-5, -14), P(-6, 10), P(-4, 19), P(4, 19), P(6, 10), P(5, -14)});
    ShadeAndOutline(cr, body, cx - 6 * s, cy - 27 * s, cx + 6 * s, cy + 19 * s, outline);
    // Canopy.
    EllipsePath(cr, cx, cy - 9 * s, 2.6 * s, 6 * s);
    ShadeAndOutline(cr, Hex(0x40c8ff), cx - 3 * s, cy - 15 * s, cx + 3 * s, cy - 3 * s,
                    outline * 0.7);
}

static void EngineFlame(cairo_t* cr, double cx, double top, double length, double width) {
    // The flame is a triangle whose top edge is width wide at top, narrowing to a point length
    // below. It is white at the top, blue at 0.3 and clear at the tip.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, top + length);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 0.55, 0.85, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.3, 1, 0);
    cairo_move_to(cr, cx - width / 2, top);
    cairo_line_to(cr, cx + width / 2, top);
    cairo_line_to(cr, cx, top + length);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

static void MuzzleFlash(cairo_t* cr, double cx, double cy, double r, double turn) {
    // There are four spikes of length r, each a quarter turn from the last, laid over the initial
    // turn. The restore undoes the translate and turns before the Glow, which is given plain
    // coordinates with 0.7 r as its size.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    for (int i = 0; i < 4; ++i) {
        cairo_rotate(cr, M_PI / 2);
        PolygonPath(cr, {{0, -r}, {r * 0.22, 0}, {-r * 0.22, 0}});
        SetColour(cr, Hex(0xfff2a0), 0.95);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    Glow(cr, cx, cy, r * 0.7, Hex(0xffe060));
}

// frame is 0 to 7. Its low two bits pick one of four engine steps, and frames 4 to 7 repeat those
// steps with gun flashes. The two engines read the flame table two steps apart: step 0 gives 7 and
// 8, and step 1 gives 10 and 11. The flames start at row 49 and go down first, so the hull drawn
// over them hides their tops.
static void DrawPlayer(cairo_t* cr, int frame) {
    static const double flames[4] = {7, 10, 8, 11};
    int step = frame & 3;
    bool firing = frame >= 4;
    EngineFlame(cr, 21.5, 49, flames[step], 4);
    EngineFlame(cr, 26.5, 49, flames[(step + 2) & 3], 4);
    ShipShape(cr, 24, 31, 1.0, Hex(0x3a78e0), Hex(0xe4e8f2), 1.4);
    // Wing lights blink with the animation.
    Glow(cr, 4.5, 43.5, 2.6, step < 2 ? Hex(0xff4060) : Hex(0x802030));
    Glow(cr, 43.5, 43.5, 2.6, step < 2 ? Hex(0x40ff90) : Hex(0x208048));
    // The nose flash alternates between sizes 5 and 6.5 with step & 1. The two wing flashes
    // alternate between 3.5 and 4.5 in opposite phase, so one side is always the larger. step also
    // turns each cross.
    if (firing) {
        MuzzleFlash(cr, 24, 4.5, 5 + (step & 1) * 1.5, step * 0.4);
        MuzzleFlash(cr, 10, 30, 3.5 + (step & 1), step * 0.5);
        MuzzleFlash(cr, 38, 30, 3.5 + ((step + 1) & 1), step * 0.5);
    }
}

static void Puff(cairo_t* cr, double cx, double cy, double r, Rgb c, double alpha) {
    // The gradient's inner circle is moved up and to the left by 0.3 r, and its outer circle is
    // the disc's edge. It runs from Lighter(c, 0.3) at alpha in the middle to c at a fifth of
    // alpha at the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, Lighter(c, 0.3).r, Lighter(c, 0.3).g, Lighter(c, 0.3).b,
                                      alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, alpha * 0.2);
    cairo_set_source(cr, p);
    EllipsePath(cr, cx, cy, r, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

static void DrawDeadPlayer(cairo_t* cr) {
    // The smoke puffs at the upper right are drawn first. The wreck is drawn around the origin
    // after it is moved to (30, 27), turned 1.9 radians and squashed to 0.8 vertically, in dark
    // colours at 0.9 size. The cracks and fire glows go on top.
    Puff(cr, 46, 14, 10, Hex(0x505058), 0.8);
    Puff(cr, 54, 8, 7, Hex(0x606068), 0.6);
    cairo_save(cr);
    cairo_translate(cr, 30, 27);
    cairo_rotate(cr, 1.9);
    cairo_scale(cr, 1, 0.8);
    ShipShape(cr, 0, 0, 0.9, Hex(0x2a3448), Hex(0x6c6a70), 1.4);
    cairo_restore(cr);
    // Cracks and fire.
    cairo_set_line_width(cr, 1.2);
    SetColour(cr, INK);
    cairo_move_to(cr, 22, 18);
    cairo_line_to(cr, 28, 26);
    cairo_line_to(cr, 25, 33);
    cairo_stroke(cr);
    Glow(cr, 36, 24, 7, Hex(0xff7020));
    Glow(cr, 20, 32, 5, Hex(0xffa030));
    Glow(cr, 44, 30, 4, Hex(0xff5010));
}

// Sushi seen from the front and a little above: rice below, the topping on it.
static void Rice(cairo_t* cr) {
    // The rice is an 18 by 8 rounded block from (3, 7), with four grain dots along row 12.5 at x
    // 6, 10, 14 and 18.
    RoundRectPath(cr, 3, 7, 18, 8, 3.5);
    ShadeAndOutline(cr, Hex(0xf4f0e6), 3, 7, 21, 15, 1.1);
    SetColour(cr, Hex(0xd8d2c4));
    for (int i = 0; i < 4; ++i) {
        EllipsePath(cr, 6 + 4 * i, 12.5, 1, 0.7);
        cairo_fill(cr);
    }
}

static void Topping(cairo_t* cr, Rgb c) {
    cairo_move_to(cr, 2, 9);
    cairo_curve_to(cr, 4, 2, 20, 2, 22.5, 8);
    cairo_curve_to(cr, 20, 10.5, 5, 10.5, 2, 9);
    cairo_close_path(cr);
    ShadeAndOutline(cr, c, 4, 3, 20, 10, 1.1);
}

static void NoriBand(cairo_t* cr, double x) {
    cairo_rectangle(cr, x, 4, 4, 11);
    FillAndOutline(cr, Hex(0x1c2a22), 0.8);
}

static void Stripes(cairo_t* cr, Rgb c, int count) {
    cairo_set_line_width(cr, 1);
    SetColour(cr, c);
    for (int i = 0; i < count; ++i) {
        // The strokes are spread evenly from x 6 to x 18, and each slants 3 pixels to the right
        // from row 4.5 down to 9.2. Four stripes land at 6, 10, 14 and 18, and five land at 6, 9,
        // 12, 15 and 18. With a count of 1 the divisor becomes 1 instead of 0, giving a single
        // stripe at 6. All the strokes are drawn as one path.
        double x = 6 + i * 12.0 / (count - 1 > 0 ? count - 1 : 1);
        cairo_move_to(cr, x, 4.5);
        cairo_line_to(cr, x + 3, 9.2);
    }
    cairo_stroke(cr);
}

static void Gunkan(cairo_t* cr, Rgb roe, int seed) {
    // The wrap is a dark 18 by 10 block with nine balls in two rows. i 0 to 4 sit at x 6 to 18,
    // three apart, on y 4.5. i 5 to 8 sit at x 7.5 to 16.5 on y 6.7. Each y is moved by up to 0.4
    // from a Noise seeded with seed, and the two callers pass different seeds.
    RoundRectPath(cr, 3, 5, 18, 10, 3);
    ShadeAndOutline(cr, Hex(0x23332a), 3, 5, 21, 15, 1.1);
    Noise n(seed);
    for (int i = 0; i < 9; ++i) {
        double x = 6 + (i % 5) * 3 + (i / 5) * 1.5, y = 4.5 + (i / 5) * 2.2 + n.Range(-0.4, 0.4);
        Ball(cr, x, y, 1.8, roe, 0.5);
    }
}

// kind is the id minus 1056. Kinds 0 to 6 are the listed pieces, and every higher value falls to
// the default roll.
static void DrawSushi(cairo_t* cr, int kind) {
    switch (kind) {
        case 0:  // egg
            Rice(cr);
            RoundRectPath(cr, 2, 3, 20, 7, 2);
            ShadeAndOutline(cr, Hex(0xffd84a), 2, 3, 22, 10, 1.1);
            NoriBand(cr, 10);
            break;
        case 1:  // tuna
            Rice(cr);
            Topping(cr, Hex(0xd8283c));
            break;
        case 2:  // salmon
            Rice(cr);
            Topping(cr, Hex(0xff8a4c));
            Stripes(cr, Hex(0xffe0c8), 4);
            break;
        case 3:  // prawn, with its tail
            Rice(cr);
            Topping(cr, Hex(0xfff0e0));
            Stripes(cr, Hex(0xff6a3a), 4);
            PolygonPath(cr, {{19, 6}, {23.5, 2}, {23.5, 8}});
            FillAndOutline(cr, Hex(0xff5030), 0.8);
            break;
        case 4:  // salmon roe in a nori wrap
            Gunkan(cr, Hex(0xff6a20), 4);
            break;
        case 5:  // fatty tuna, pale and marbled
            Rice(cr);
            Topping(cr, Hex(0xf4a0a8));
            Stripes(cr, Hex(0xfff0f0), 5);
            break;
        case 6:  // the reward for a finished order: sea urchin on a gold plate
            EllipsePath(cr, 12, 13, 11, 2.6);
            ShadeAndOutline(cr, Hex(0xffc830), 1, 10, 23, 16, 1);
            Gunkan(cr, Hex(0xffb830), 6);
            Glow(cr, 19, 4, 3, Hex(0xffffa0));
            break;
        default:  // a cancelled bullet: a small cucumber roll
            EllipsePath(cr, 12, 8, 7, 6.5);
            ShadeAndOutline(cr, Hex(0x1c2a22), 5, 1.5, 19, 14.5, 1.1);
            EllipsePath(cr, 12, 8, 4.8, 4.4);
            FillAndOutline(cr, Hex(0xf6f2e8), 0);
            EllipsePath(cr, 12, 8, 2, 2);
            FillAndOutline(cr, Hex(0x6cc050), 0.6);
            break;
    }
}

void DrawPlayerOrSushi(cairo_t* cr, int id, int, int) {
    // Ids from 1056 up are sushi, 1032 is the wrecked ship, and the rest are player frames counted
    // from 1024. The two size arguments are not used.
    if (id >= 1056) {
        DrawSushi(cr, id - 1056);
    } else if (id == 1032) {
        DrawDeadPlayer(cr);
    } else {
        DrawPlayer(cr, id - 1024);
    }
}

// Sparks: a four-pointed star that shrinks and dims over its eight frames.
static void DrawSpark(cairo_t* cr, int frame, Rgb c) {
    // life falls from 1 at frame 0 to 0.125 at frame 7. r falls with it from 8 to about 3.19, and
    // the spikes, 1.5 longer than r, from 9.5 to about 4.7. The Mix factors shrink the same way,
    // and the star turns 0.2 radians per frame.
    double life = 1.0 - frame / 8.0;
    double r = 2.5 + 5.5 * life;
    Glow(cr, 8, 8, r, Mix(Hex(0x000000), c, 0.4 + 0.6 * life), 1.0);
    cairo_save(cr);
    cairo_translate(cr, 8, 8);
    cairo_rotate(cr, frame * 0.2);
    Rgb core = Lighter(c, 0.5 * life);
    for (int i = 0; i < 4; ++i) {
        cairo_rotate(cr, M_PI / 2);
        PolygonPath(cr, {{0, -(r + 1.5)}, {r * 0.18, 0}, {-r * 0.18, 0}});
        SetColour(cr, Mix({0, 0, 0}, core, 0.35 + 0.65 * life));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The large glow behind bosses: soft rays that turn a little from frame to frame.
static void DrawBossGlow(cairo_t* cr, int frame) {
    // The picture is drawn around (128, 128). The rays turn 5° per frame, a sixth of the 30° gap
    // between them, so the step after frame 5 would match frame 0. Each ray's gradient is made and
    // set after the rotation, so it runs along that ray, from its base at the centre to its clear
    // tip 124 out.
    const double c = 128;
    Glow(cr, c, c, 126, Hex(0xb02010), 0.9);
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, frame * (2 * M_PI / 12) / 6);
    for (int i = 0; i < 12; ++i) {
        cairo_rotate(cr, 2 * M_PI / 12);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, -124);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.8, 0.4, 0.7);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.3, 0.1, 0);
        PolygonPath(cr, {{0, -124}, {9, 0}, {-9, 0}});
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    cairo_restore(cr);
    // The core Glow's size is 58 at frame 0, falls to 48 at frame 3, and rises back through 50.5
    // and 55.5 over the six frames.
    double pulse = 0.5 + 0.5 * std::cos(frame * 2 * M_PI / 6);
    Glow(cr, c, c, 48 + 10 * pulse, Hex(0xffb040), 0.9);
}

static void DrawShockRing(cairo_t* cr) {
    // Four strokes 18 wide at 0.25 alpha, with radii 100, 97, 94 and 91, overlap into a soft band
    // that is densest between 91 and 100. A 4-pixel light line then marks the rim at 100.
    cairo_set_line_width(cr, 18);
    for (int i = 0; i < 4; ++i) {
        EllipsePath(cr, 128, 128, 100 - i * 3, 100 - i * 3);
        SetColour(cr, Hex(0x60a0ff), 0.25);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 4);
    EllipsePath(cr, 128, 128, 100, 100);
    SetColour(cr, Hex(0xd0e8ff));
    cairo_stroke(cr);
}

static void DrawFlare(cairo_t* cr, double size) {
    // size is the picture width and c is half of it. The outer Glow has size c − 0.5, the four
    // spikes reach c − 1 along the axes, and the white core Glow has size 0.38 c.
    double c = size / 2;
    Glow(cr, c, c, c - 0.5, Hex(0xff9030));
    cairo_save(cr);
    cairo_translate(cr, c, c);
    for (int i = 0; i < 4; ++i) {
        cairo_rotate(cr, M_PI / 2);
        PolygonPath(cr, {{0, -(c - 1)}, {c * 0.1, 0}, {-c * 0.1, 0}});
        SetColour(cr, Hex(0xffe8b0), 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    Glow(cr, c, c, c * 0.38, Hex(0xffffff));
}

static void DrawShadow(cairo_t* cr, double w, double h) {
    // The gradient is built for a unit circle and set as the source after the translate and scale.
    // It therefore stretches with the circle into an ellipse that fills the w by h cell: nearly
    // opaque out to 0.75 of the radius, then fading to clear at the rim.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.03, 0.03, 0.08, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.03, 0.03, 0.08, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.03, 0.03, 0.08, 0);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

static void DrawSlowMark(cairo_t* cr) {
    // An hourglass.
    PolygonPath(cr, {{3, 2}, {13, 2}, {9, 8}, {13, 14}, {3, 14}, {7, 8}});
    ShadeAndOutline(cr, Hex(0x9ad8ff), 3, 2, 13, 14, 1.2);
    PolygonPath(cr, {{5, 13}, {11, 13}, {8, 9.5}});
    FillAndOutline(cr, Hex(0xffd060), 0);
    cairo_rectangle(cr, 2, 1, 12, 1.8);
    cairo_rectangle(cr, 2, 13.2, 12, 1.8);
    FillAndOutline(cr, Hex(0xc89050), 0.8);
}

static void DrawMultiplierMark(cairo_t* cr) {
    // Both passes draw the same cross with round caps: first a dark stroke 3.4 wide, then a light
    // one 1.6 wide on top. This gives it the dark rim the glyphs have.
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass == 0 ? 3.4 : 1.6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, pass == 0 ? INK : GLYPH_TOP);
        cairo_move_to(cr, 2, 7);
        cairo_line_to(cr, 6.5, 12);
        cairo_move_to(cr, 6.5, 7);
        cairo_line_to(cr, 2, 12);
        cairo_stroke(cr);
    }
}

static void DrawBonusMark(cairo_t* cr) {
    // The scale doubles x, so the twelve rays, which reach 11.5, and the 9 by 8 disc come out
    // twice as wide as tall; the disc spans x 6 to 42 around 24. The restore comes before the
    // text, so "BONUS" is not stretched.
    cairo_save(cr);
    cairo_translate(cr, 24, 12);
    cairo_scale(cr, 2.0, 1.0);
    for (int i = 0; i < 12; ++i) {
        cairo_rotate(cr, 2 * M_PI / 12);
        PolygonPath(cr, {{0, -11.5}, {3, -6}, {-3, -6}});
        SetColour(cr, Hex(0xff9a20));
        cairo_fill(cr);
    }
    EllipsePath(cr, 0, 0, 9, 8);
    SetColour(cr, Hex(0xffc840));
    cairo_fill(cr);
    cairo_restore(cr);
    TextStyle style;
    style.face = Face::Condensed;
    style.pixels = 12;
    style.top = Hex(0xffffff);
    style.bottom = Hex(0xfff0a0);
    style.edge = Hex(0x8a2000);
    style.edgeWidth = 1.3;
    style.align = Align::Centre;
    DrawText(cr, 24, 16.5, "BONUS", style);
}

static void DrawDemoMark(cairo_t* cr) {
    TextStyle style;
    style.pixels = 21;
    style.top = Hex(0xffffff);
    style.bottom = Hex(0xb8c8ff);
    style.edgeWidth = 1.8;
    DrawText(cr, 4, 19, "DEMO", style);
    // The underline is 72 wide and 2 tall, just under the text's baseline at 19.
    cairo_rectangle(cr, 4, 21, 72, 2);
    FillAndOutline(cr, Hex(0xb8c8ff), 0);
}

static void DrawEdgeWarning(cairo_t* cr) {
    PolygonPath(cr, {{16, 2}, {30.5, 29}, {1.5, 29}});
    // The join is set to round before the outline, so the triangle's corners come out rounded. It
    // is not reset, so it stays on the context for later strokes. A yellow inner triangle and a
    // dark "!" centred on x 16 go on top.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    ShadeAndOutline(cr, Hex(0xff4020), 4, 4, 28, 29, 2);
    PolygonPath(cr, {{16, 8.5}, {25.5, 26}, {6.5, 26}});
    FillAndOutline(cr, Hex(0xffd040), 0);
    TextStyle style;
    style.pixels = 16;
    style.top = INK;
    style.bottom = INK;
    style.edgeWidth = 0;
    style.align = Align::Centre;
    DrawText(cr, 16, 25, "!", style);
}

static void DrawStockIcon(cairo_t* cr) {
    // This is the player's ShipShape at 0.36 scale, centred on (10, 8.5), with a thinner outline.
    ShipShape(cr, 10, 8.5, 0.36, Hex(0x3a78e0), Hex(0xe4e8f2), 0.9);
}

static void DrawFormIcon(cairo_t* cr) {
    PolygonPath(cr, {{6, 2}, {11, 8}, {6, 14}, {1, 8}});
    ShadeAndOutline(cr, Hex(0xff3050), 1, 2, 11, 14, 1.2);
    Glow(cr, 4.5, 6, 1.8, Hex(0xffffff));
}

static void DrawAreaCaption(cairo_t* cr) {
    TextStyle style;
    style.face = Face::Condensed;
    style.pixels = 13.5;
    style.top = GLYPH_TOP;
    style.bottom = GLYPH_BOTTOM;
    style.edgeWidth = 1.2;
    style.maxWidth = 37;
    DrawText(cr, 1.5, 12, "AREA", style);
}

void DrawSmallPicture(cairo_t* cr, int id, int width, int height) {
    // Single ids are handled in the switch and return. The ranges after it give eight orange spark
    // frames for ids 43 to 50, eight blue ones for 51 to 58 and six boss-glow frames for 77 to 82.
    // Only the shadow, the flare and the placeholder use width and height, and the flare uses
    // width alone.
    switch (id) {
        case 8:
            DrawFpsCaption(cr);
            return;
        case 9:
            DrawBarFrame(cr);
            return;
        case 68:
            DrawShadow(cr, width, height);
            return;
        case 69:
            DrawSwatch(cr, Hex(0xff4890));
            return;  // full
        case 70:
            DrawSwatch(cr, Hex(0xffc030));
            return;  // nearly full
        case 71:
            DrawSwatch(cr, Hex(0x38c8ff));
            return;  // normal
        case 72:
            DrawAreaCaption(cr);
            return;
        case 83:
            DrawShockRing(cr);
            return;
        case 84:
            DrawBossGaugeFrame(cr);
            return;
        case 85:
            DrawStockIcon(cr);
            return;
        case 92:
            DrawSlowMark(cr);
            return;
        case 93:
            DrawMultiplierMark(cr);
            return;
        case 94:  // the game draws the point one pixel lower than the digits
            BaselineDot(cr, 3.5, GLYPH_BASELINE - 2.2);
            return;
        case 95:
            DrawBonusMark(cr);
            return;
        case 96:
            DrawFlare(cr, width);
            return;
        case 110:
            DrawDemoMark(cr);
            return;
        case 116:
            DrawEdgeWarning(cr);
            return;
        case 119:
            DrawFormIcon(cr);
            return;
        default:
            break;
    }
    if (id >= 43 && id <= 50)
        DrawSpark(cr, id - 43, Hex(0xffb030));
    else if (id >= 51 && id <= 58)
        DrawSpark(cr, id - 51, Hex(0x40a0ff));
    else if (id >= 77 && id <= 82)
        DrawBossGlow(cr, id - 77);
    else
        DrawPlaceholder(cr, width, height);
}

// --- Bullet grid -------------------------------------------------------------------------------

static constexpr Rgb BULLET_COLOURS[5] = {Hex(0xff3838), Hex(0x3c7cff), Hex(0xffc020),
                                          Hex(0xc040ff), Hex(0x20d0e0)};

// Bullets are white-hot in the middle with a coloured rim and a thin dark edge, so that they
// read on every floor colour.
static void RoundBullet(cairo_t* cr, double r, Rgb c, int frame, bool ring) {
    // pulse is 0, 0.5, 1 and 0.5 over frames 0 to 3, so the bullet swells and settles within the
    // four-frame loop. A dark disc of radius r goes down first, then the colour disc one pixel
    // inside it. Ring bullets then get a dark centre and a light ring whose radius grows with
    // pulse; the others get a white radial highlight and a glint.
    double pulse = (frame == 1 || frame == 3) ? 0.5 : frame == 2 ? 1.0 : 0.0;
    EllipsePath(cr, 8, 8, r, r);
    SetColour(cr, INK, 0.9);
    cairo_fill(cr);
    EllipsePath(cr, 8, 8, r - 1, r - 1);
    SetColour(cr, Mix(c, WHITE, 0.15 * pulse));
    cairo_fill(cr);
    if (ring) {
        EllipsePath(cr, 8, 8, r - 2.6, r - 2.6);
        SetColour(cr, INK, 0.85);
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        EllipsePath(cr, 8, 8, r - 3.2 + pulse, r - 3.2 + pulse);
        SetColour(cr, Lighter(c, 0.6));
        cairo_stroke(cr);
    } else {
        cairo_pattern_t* p = cairo_pattern_create_radial(8 - r * 0.2, 8 - r * 0.2, 0, 8, 8, r - 1);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
        cairo_pattern_add_color_stop_rgba(p, 0.45 + 0.1 * pulse, 1, 1, 1, 0.9);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        EllipsePath(cr, 8, 8, r - 1, r - 1);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        // A glint that goes round, so that the four frames show a spin.
        double a = frame * M_PI / 2 - M_PI / 4;
        // a = frame·90° − 45° puts the glint, 0.55 r from the centre, at the upper right for frame
        // 0, the lower right for 1, the lower left for 2 and the upper left for 3, with y growing
        // downward. For r 6 at frame 0 it sits near (10.3, 5.7).
        EllipsePath(cr, 8 + std::cos(a) * r * 0.55, 8 + std::sin(a) * r * 0.55, 0.9, 0.9);
        SetColour(cr, WHITE);
        cairo_fill(cr);
    }
}

// Pointed bullets along +x: length and width, the nose at the right.
static void LongBullet(cairo_t* cr, int style, Rgb c, int frame) {
    // glow follows the same 0, 0.5, 1, 0.5 cycle as RoundBullet's pulse. style is the sheet row, 0
    // to 3, and picks the outline.
    double glow = (frame == 1 || frame == 3) ? 0.5 : frame == 2 ? 1.0 : 0.0;
    cairo_save(cr);
    switch (style) {
        case 0:  // grain
            EllipsePath(cr, 8, 8, 6.5, 3.6);
            break;
        case 1:  // arrowhead
            PolygonPath(cr, {{15, 8}, {2, 2.5}, {5, 8}, {2, 13.5}});
            break;
        case 2:  // needle
            PolygonPath(cr, {{15.5, 8}, {12, 6}, {0.5, 6.2}, {0.5, 9.8}, {12, 10}});
            break;
        default:  // large egg with the nose ahead
            cairo_move_to(cr, 15.5, 8);
            cairo_curve_to(cr, 14, 2, 1, 1.5, 1, 8);
            cairo_curve_to(cr, 1, 14.5, 14, 14, 15.5, 8);
            cairo_close_path(cr);
            break;
    }
    // The path is copied before stroke_preserve and fill use it up, so it can be appended again as
    // the clip for the white core. The copy is freed at the end, and the outer save and restore
    // remove the clip.
    cairo_path_t* shape = cairo_copy_path(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, INK, 0.9);
    cairo_stroke_preserve(cr);
    SetColour(cr, Mix(c, WHITE, 0.2 * glow));
    cairo_fill(cr);
    // The white core, nearer the nose.
    cairo_append_path(cr, shape);
    cairo_clip(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(10, 8, 0, 10, 8, 6);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.5 + 0.15 * glow, 1, 1, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    cairo_save(cr);
    cairo_translate(cr, 10, 8);
    cairo_scale(cr, 1.0, style == 2 ? 0.35 : 0.6);
    cairo_translate(cr, -10, -8);
    // paint covers only the clip, so the core stays inside the bullet's outline.
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
    cairo_path_destroy(shape);
    cairo_restore(cr);
}

static void StarBullet(cairo_t* cr, Rgb c, int frame) {
    cairo_save(cr);
    cairo_translate(cr, 8, 8);
    cairo_rotate(cr, frame * (2 * M_PI / 5) / 4);
    Point pts[10];
    // Ten points alternate between radius 7 and 3.2, starting straight up, which makes five tips.
    // Each frame turns the star a quarter of the 72° between tips, so the step after frame 3 would
    // match frame 0.
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, r = (i % 2 == 0) ? 7 : 3.2;
        pts[i] = {std::cos(a) * r, std::sin(a) * r};
    }
    PolygonPath(cr, pts, 10);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColour(cr, INK, 0.9);
    cairo_stroke_preserve(cr);
    SetColour(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
    // The white Glow is drawn after the restore, in unrotated coordinates, at the cell centre.
    Glow(cr, 8, 8, 3.4, WHITE);
}

static void Debris(cairo_t* cr, int frame) {
    cairo_save(cr);
    cairo_translate(cr, 8, 8);
    // The chip turns 45° per frame, and its height is scaled by 0.55 + 0.45·|cos(frame·45°)|: 1
    // for frame 0, about 0.87 for frames 1 and 3, and 0.55 for frame 2.
    cairo_rotate(cr, frame * M_PI / 4);
    cairo_scale(cr, 1.0, 0.55 + 0.45 * std::fabs(std::cos(frame * M_PI / 4)));
    PolygonPath(cr, {{-6, -3}, {-1, -6}, {6, -4}, {5, 3}, {0, 6}, {-5, 4}});
    ShadeAndOutline(cr, Hex(0x8a7a6a), -6, -6, 6, 6, 1.3);
    cairo_set_line_width(cr, 1);
    SetColour(cr, Hex(0x3a3028));
    cairo_move_to(cr, -3, -2);
    cairo_line_to(cr, 2, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Each row splits into groups of four columns. frame = column % 4, and the group number over the
// whole sheet, row·4 + column / 4, picks the colour with % 5. Row 1, column 9 gives frame 1 and
// group 6, so colour index 1. Rows 0 to 3 are long bullets whose style is the row, rows 4 to 6 are
// round bullets of radius 4.5, 6 and 7.5, and rows from 9 on split by column.
void DrawBulletCell(cairo_t* cr, int row, int column) {
    int frame = column % 4;
    int group = row * 4 + column / 4;
    Rgb c = BULLET_COLOURS[group % 5];
    if (row < 4) {
        LongBullet(cr, row, c, frame);
    } else if (row == 4) {
        RoundBullet(cr, 4.5, c, frame, false);
    } else if (row == 5) {
        RoundBullet(cr, 6, c, frame, false);
    } else if (row == 6) {
        RoundBullet(cr, 7.5, c, frame, false);
    } else if (row == 7) {
        if (column < 8)
            StarBullet(cr, c, frame);
        else if (column < 12)
            RoundBullet(cr, 3.5, Hex(0x9098a8), frame, false);  // unused
        else
            RoundBullet(cr, 7, c, frame, true);
    } else if (row == 8) {
        RoundBullet(cr, 7, c, frame, true);
    } else if (column < 4) {
        RoundBullet(cr, 5, Hex(0xff2050), frame, true);  // the death-reaction bullets
    } else if (column < 12) {
        RoundBullet(cr, 3.5, Hex(0x9098a8), frame, false);  // unused
    } else {
        Debris(cr, frame);
    }
}
