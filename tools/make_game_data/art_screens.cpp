// Screen pictures and pictures of words: the title background and captions, the difficulty
// names, the area titles, the warnings, the opening logo, the loading and the ending pictures.
#include <cmath>
#include <cstdio>

#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

// Colours of the five areas, as the area tints of the backdrop colour them.
static constexpr Rgb AREA_COLOURS[5] = {Hex(0x3c8cff), Hex(0x9a70ff), Hex(0x20d8d0), Hex(0xff9030),
                                        Hex(0xff4070)};

// Each star takes four draws from a Noise seeded with seed, in a fixed order: x between 0 and
// width, y between 0 and height, a radius of 0.4 to 1.3 and an alpha of 0.3 to 1.0. One more draw
// sets its colour. Passing a height below the picture's keeps the stars in the sky. The title
// passes 300, the row of its horizon, and the ending passes 140.
static void Stars(cairo_t* cr, int width, int height, int count, uint32_t seed) {
    Noise n(seed);
    for (int i = 0; i < count; ++i) {
        double x = n.Range(0, width), y = n.Range(0, height), r = n.Range(0.4, 1.3);
        double a = n.Range(0.3, 1.0);
        EllipsePath(cr, x, y, r, r);
        SetColour(cr, Mix(Hex(0xa0c0ff), WHITE, n.Uniform()), a);
        cairo_fill(cr);
    }
}

// The stops are spread evenly down the w by h rectangle at offsets i / (n − 1), so four stops land
// at 0, 1/3, 2/3 and 1. Callers pass two or more stops, since a single stop would make the offset
// 0 / 0.
static void VerticalGradient(cairo_t* cr, double w, double h, std::initializer_list<Rgb> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    int i = 0, n = static_cast<int>(stops.size());
    for (Rgb c : stops) cairo_pattern_add_color_stop_rgb(p, i++ / double(n - 1), c.r, c.g, c.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo keeps its own reference to a pattern set as the source, so the pattern can be released
    // once the fill is done.
    cairo_pattern_destroy(p);
}

// A floor of diamond cells running to the horizon, the way the playfield is seen.
static void DiamondFloor(cairo_t* cr, double w, double horizon, double h, Rgb line, double fade) {
    // The clip keeps the fanning lines out of the sky. The save and restore around the whole
    // drawing remove the clip again.
    cairo_save(cr);
    cairo_rectangle(cr, 0, horizon, w, h - horizon);
    cairo_clip(cr);
    double cx = w / 2;
    cairo_set_line_width(cr, 1.2);
    // Each i starts at cx + 60·i on the horizon and sends one line down to the left and one down
    // to the right, each moving sideways 1.2 times the depth. With w 640, horizon 300 and h 480
    // the depth is 180, so i = 0 runs from (320, 300) to (104, 480) and to (536, 480). The span
    // −40..40 reaches 2400 pixels each way, well past the edges, so the crossing lines fill the
    // floor.
    for (int i = -40; i <= 40; ++i) {
        // Lines through a vanishing point above the horizon, both diagonals.
        for (int side = -1; side <= 1; side += 2) {
            double xb = cx + i * 60 + side * (h - horizon) * 1.2;
            cairo_move_to(cr, cx + i * 60, horizon);
            cairo_line_to(cr, xb, h);
        }
    }
    // All 162 lines form one path, stroked once with a gradient. The gradient is clear at the
    // horizon and reaches alpha fade at the bottom row, so the grid fades out toward the distance.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, horizon, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, line.r, line.g, line.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, line.r, line.g, line.b, fade);
    cairo_set_source(cr, p);
    cairo_stroke(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// The word is drawn three times at the same place, size, width limit and alignment. The glow pass
// goes into a group and is painted at alpha 0.35, so the fill and wide edge together take one even
// opacity. Then the full word is drawn, and then the highlight.
static void Wordmark(cairo_t* cr, double x, double baseline, double pixels, double maxWidth,
                     Align align) {
    TextStyle glow;
    glow.face = Face::Sans;
    glow.pixels = pixels;
    glow.maxWidth = maxWidth;
    glow.align = align;
    glow.top = Hex(0x3060ff);
    glow.bottom = Hex(0x3060ff);
    glow.edge = Hex(0x2040c0);
    glow.edgeWidth = pixels * 0.12;
    cairo_push_group(cr);
    DrawText(cr, x, baseline, "QUENDRA", glow);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, 0.35);

    TextStyle style = glow;
    style.top = Hex(0xffffff);
    style.bottom = Hex(0x70a8ff);
    style.edge = Hex(0x0c1040);
    style.edgeWidth = pixels * 0.06;
    DrawText(cr, x, baseline, "QUENDRA", style);
    // A highlight along the upper half of the letters.
    style.top = Hex(0xffffff);
    style.bottom = Hex(0xd0e4ff);
    style.edgeWidth = 0;
    cairo_save(cr);
    // The clip band starts one text height above the baseline and is 0.38 of it tall. For the
    // title's 70 pixels at baseline 150 it runs from y 80 to y 106.6. The 4096 width only has to
    // span the word, and edgeWidth 0 keeps the highlight from adding a second outline.
    cairo_rectangle(cr, 0, baseline - pixels, 4096, pixels * 0.38);
    cairo_clip(cr);
    DrawText(cr, x, baseline, "QUENDRA", style);
    cairo_restore(cr);
}

// The four corners lie r from the centre on the axes. The four numbers after the colour are the
// square that encloses them.
static void DiamondMark(cairo_t* cr, double cx, double cy, double r, Rgb c) {
    PolygonPath(cr, {{cx, cy - r}, {cx + r, cy}, {cx, cy + r}, {cx - r, cy}});
    ShadeAndOutline(cr, c, cx - r, cy - r, cx + r, cy + r, 1.2);
}

// The ship, large, as the title and the ending show it.
static void BigShip(cairo_t* cr, double cx, double cy, double scale, double turn) {
    // The outline points are those of ShipShape at s = 1, minus its fins. They are placed through
    // the transform instead: translate, turn by turn radians, then scale. The save and restore
    // undo the transform.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    cairo_scale(cr, scale, scale);
    // Engine glow.
    Glow(cr, -2.5, 22, 7, Hex(0x60a0ff));
    Glow(cr, 2.5, 22, 7, Hex(0x60a0ff));
    auto P = [](double x, double y) { return Point{x, y}; };
    Rgb wing = Hex(0x3a78e0), body = Hex(0xe4e8f2);
    PolygonPath(cr, {P(0, -6), P(-21, 15), P(-19, 19), P(-7, 16), P(0, 20), P(7, 16), P(19, 19),
                     P(21, 15)});
    FillAndOutline(cr, Darker(wing, 0.55), 0.6);
    PolygonPath(cr, {P(0, -10), P(-21, 12), P(-20, 16), P(-7, 13), P(0, 17), P(7, 13), P(20, 16),
                     P(21, 12)});
    ShadeAndOutline(cr, wing, -20, -10, 20, 16, 0.6);
    PolygonPath(cr, {P(0, -27), P(-5, -14), P(-6, 10), P(-4, 19), P(4, 19), P(6, 10), P(5, -14)});
    ShadeAndOutline(cr, body, -6, -27, 6, 19, 0.6);
    EllipsePath(cr, 0, -9, 2.6, 6);
    ShadeAndOutline(cr, Hex(0x40c8ff), -3, -15, 3, -3, 0.4);
    cairo_restore(cr);
}

// Layers, from back to front: the sky gradient, stars in the top 300 rows, a purple glow centred
// on the horizon at (240, 300), the floor gradient below row 300, the diamond grid, a 2-pixel line
// on the horizon, then the ship, the word and the row of marks.
static void DrawTitleBackground(cairo_t* cr) {
    VerticalGradient(cr, 640, 480, {Hex(0x02030e), Hex(0x0a0c30), Hex(0x241650), Hex(0x3a1c5a)});
    Stars(cr, 640, 300, 160, 11);
    // Horizon glow and the floor.
    cairo_pattern_t* p = cairo_pattern_create_radial(240, 300, 10, 240, 300, 420);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.3, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.1, 0.5, 0);
    cairo_rectangle(cr, 0, 0, 640, 480);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 300, 640, 180);
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 300, 0, 480);
    cairo_pattern_add_color_stop_rgb(floor, 0, 0.16, 0.10, 0.32);
    cairo_pattern_add_color_stop_rgb(floor, 1, 0.03, 0.04, 0.12);
    cairo_set_source(cr, floor);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    cairo_restore(cr);
    DiamondFloor(cr, 640, 300, 480, Hex(0x8070ff), 0.8);
    // The bright line covers rows 299 and 300, over the seam where the floor gradient and the grid
    // begin.
    cairo_rectangle(cr, 0, 299, 640, 2);
    SetColour(cr, Hex(0xc0a0ff), 0.8);
    cairo_fill(cr);

    BigShip(cr, 520, 350, 2.6, 0.35);
    Wordmark(cr, 24, 150, 70, 320, Align::Left);
    // Seven marks sit 44 pixels apart, from x 40 to 304 at y 178, under the word. i % 5 cycles
    // through the five area colours, so the sixth and seventh marks reuse the first two.
    for (int i = 0; i < 7; ++i) DiamondMark(cr, 40 + 44 * i, 178, 5, AREA_COLOURS[i % 5]);
}

// This is the shared base for caption text in this file: sans face, a white-to-blue fill and a
// dark 2-pixel edge. Callers change the size, colours, width limit and alignment afterward.
static TextStyle CaptionStyle(double pixels) {
    TextStyle style;
    style.face = Face::Sans;
    style.pixels = pixels;
    style.top = Hex(0xffffff);
    style.bottom = Hex(0x98c4ff);
    style.edge = Hex(0x0a0e30);
    style.edgeWidth = 2;
    return style;
}

// The rule is 2 pixels tall and runs from x 6 to w. Its colour goes from nearly opaque at x 0 to
// clear at x w, so it trails off to the right.
static void CaptionPlate(cairo_t* cr, double w, double y) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.55, 0.75, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.55, 0.75, 1, 0);
    cairo_rectangle(cr, 6, y, w - 6, 2);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// The menu draws the chosen item's help line 20 pixels down its caption, so the words keep to
// the top of the picture.
static void DrawTitleCaption(cairo_t* cr, int item) {
    // item is 0 to 5, which DrawScreenPicture gets by subtracting 2 from ids 2 to 7, and it
    // indexes these words directly.
    static const char* const words[6] = {"START",   "CONTINUE", "PRACTICE",
                                         "RECORDS", "CONFIG",   "EXIT"};
    CaptionPlate(cr, 200, 18);
    DiamondMark(cr, 9, 10, 5, Hex(0x60a0ff));
    TextStyle style = CaptionStyle(20);
    style.maxWidth = 176;
    DrawText(cr, 20, 16.5, words[item], style);
}

// The help lines call the three difficulties mild, rich and habanero; the names say just that.
static void DrawDifficultyName(cairo_t* cr, int difficulty) {
    // difficulty is 0 to 2, from ids 73 to 75. The bottom of the name is the table colour and the
    // top is Lighter of it by 0.5.
    static const char* const names[3] = {"MILD", "RICH", "HABANERO"};
    static constexpr Rgb colours[3] = {Hex(0x9cf09c), Hex(0xffb850), Hex(0xff5a48)};
    TextStyle style;
    style.face = Face::Condensed;
    style.pixels = 13.5;
    style.top = Lighter(colours[difficulty], 0.5);
    style.bottom = colours[difficulty];
    style.edgeWidth = 1.2;
    style.maxWidth = 76;
    DrawText(cr, 1.5, 12, names[difficulty], style);
}

// The prompt line of the difficulty choice is drawn 24 pixels down this heading.
static void DrawDifficultyHeading(cairo_t* cr) {
    TextStyle style = CaptionStyle(20);
    style.maxWidth = 188;
    DrawText(cr, 6, 18, "DIFFICULTY", style);
    // The first rule, at y 21, sits just under this heading's baseline of 18. The second, at 43,
    // sits under the prompt line drawn 24 pixels lower, at baseline 42.
    CaptionPlate(cr, 200, 21);
    CaptionPlate(cr, 200, 43);
}

// The number is one-based, and % 10 keeps it to one digit: area 0 reads "AREA 1" and area 4 reads
// "AREA 5". The callers' 16-byte buffers hold the whole string.
static void AreaWords(int area, char* out, int size) {
    std::snprintf(out, size, "AREA %d", (area + 1) % 10);
}

// area indexes AREA_COLOURS, so it must be 0 to 4. DrawScreenPicture passes 0 for id 98 and 1 to 4
// for ids 100 to 103.
static void DrawAreaTitle(cairo_t* cr, int area) {
    char words[16];
    AreaWords(area, words, sizeof words);
    Rgb c = AREA_COLOURS[area];
    // Side −1 draws a bar from x 20 to 130 with a diamond at 136. Side +1 draws a bar from 190 to
    // 300 with a diamond at 184. This leaves the middle around x 160 for the centred words.
    for (int side = -1; side <= 1; side += 2) {
        cairo_rectangle(cr, side < 0 ? 20 : 190, 50, 110, 2);
        FillAndOutline(cr, Lighter(c, 0.4), 0);
        DiamondMark(cr, side < 0 ? 136 : 184, 51, 4, c);
    }
    TextStyle style = CaptionStyle(38);
    style.bottom = Lighter(c, 0.35);
    style.edgeWidth = 2.4;
    style.align = Align::Centre;
    DrawText(cr, 160, 42, words, style);
}

// The additive layers: the title's words in a blurred glow, and a lens streak across them.
static void DrawAreaTitleGlow(cairo_t* cr, int area) {
    // The words, size, anchor and alignment are those of DrawAreaTitle. Here the fill and edge all
    // take the area colour, and the edge is wider at 3.5, so the result is a solid shape a little
    // larger than the title letters.
    char words[16];
    AreaWords(area, words, sizeof words);
    TextStyle style = CaptionStyle(38);
    style.top = AREA_COLOURS[area];
    style.bottom = AREA_COLOURS[area];
    style.edge = AREA_COLOURS[area];
    style.edgeWidth = 3.5;
    style.align = Align::Centre;
    DrawText(cr, 160, 42, words, style);
}

static void DrawAreaTitleStreak(cairo_t* cr, int area) {
    Rgb c = AREA_COLOURS[area];
    // The gradient runs across the 320-pixel width: the area colour, clear at both ends, and white
    // at x 160. It fills a 5-pixel band at rows 29 to 34, and the Glow at (160, 31) shares that
    // centre.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 320, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_rectangle(cr, 8, 29, 304, 5);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Glow(cr, 160, 31, 24, c, 0.8);
}

// The band is clipped and painted in a, then parallelograms of b are laid over it. Each is h wide,
// slants at 45° and repeats every 2h pixels. Starting at x = −h and running past w + h fills the
// part-stripes at both ends. With h 10 the first has corners (−10, y+10), (0, y), (10, y) and (0,
// y+10).
static void HazardStripes(cairo_t* cr, double y, double w, double h, Rgb a, Rgb b) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, y, w, h);
    cairo_clip(cr);
    SetColour(cr, a);
    cairo_paint(cr);
    SetColour(cr, b);
    for (double x = -h; x < w + h; x += 2 * h) {
        PolygonPath(cr, {{x, y + h}, {x + h, y}, {x + 2 * h, y}, {x + h, y + h}});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The picture uses rows 2 to 78: stripe bands at rows 2 to 12 and 68 to 78, with a dark
// translucent box between them. The last warning switches the stripe colour and draws a smaller
// 32-pixel "WARNING" lower, at baseline 62. Above it, a 16-pixel "FINAL" sits at baseline 30.
static void DrawWarning(cairo_t* cr, bool last) {
    Rgb stripe = last ? Hex(0xff3070) : Hex(0xffc020);
    HazardStripes(cr, 2, 320, 10, stripe, INK);
    HazardStripes(cr, 68, 320, 10, stripe, INK);
    cairo_rectangle(cr, 0, 12, 320, 56);
    SetColour(cr, Hex(0x200008), 0.55);
    cairo_fill(cr);
    TextStyle style = CaptionStyle(last ? 32 : 40);
    style.top = Hex(0xffe0e0);
    style.bottom = last ? Hex(0xff2880) : Hex(0xff3020);
    style.edge = Hex(0x200000);
    style.edgeWidth = 2.5;
    style.align = Align::Centre;
    style.maxWidth = 300;
    if (last) {
        TextStyle small = style;
        small.pixels = 16;
        DrawText(cr, 160, 30, "FINAL", small);
        DrawText(cr, 160, 62, "WARNING", style);
    } else {
        DrawText(cr, 160, 56, "WARNING", style);
    }
}

// Captions that drift across the field: which boss comes (areas 1..3), the carrier bringing
// the next one, and the call to the last fight.
static void DrawBossCaption(cairo_t* cr, const char* words) {
    // The band is dark red, 24 rows tall, clear at both ends and 0.7 alpha in the middle. The
    // words are centred on it at x 128.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 256, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.6, 0.05, 0.05, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 0.6, 0.05, 0.05, 0.7);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.6, 0.05, 0.05, 0);
    cairo_rectangle(cr, 0, 4, 256, 24);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    TextStyle style = CaptionStyle(21);
    style.top = Hex(0xffffff);
    style.bottom = Hex(0xffa0a0);
    style.edge = Hex(0x280000);
    style.align = Align::Centre;
    style.maxWidth = 244;
    DrawText(cr, 128, 24, words, style);
}

// The outer diamond spans 2 to 62 and the inner one, in dark blue, spans 10 to 54. A serif "Q" is
// centred on x 32, and the name sits under the diamond at baseline 76, limited to 62 pixels.
static void DrawLogo(cairo_t* cr) {
    PolygonPath(cr, {{32, 2}, {62, 32}, {32, 62}, {2, 32}});
    ShadeAndOutline(cr, Hex(0x3a60d0), 2, 2, 62, 62, 1.6);
    PolygonPath(cr, {{32, 10}, {54, 32}, {32, 54}, {10, 32}});
    ShadeAndOutline(cr, Hex(0x0c1440), 54, 54, 10, 10, 1);
    TextStyle q = CaptionStyle(32);
    q.face = Face::Serif;
    q.align = Align::Centre;
    DrawText(cr, 32, 43, "Q", q);
    TextStyle name = CaptionStyle(11);
    name.face = Face::Condensed;
    name.edgeWidth = 1;
    name.align = Align::Centre;
    name.maxWidth = 62;
    DrawText(cr, 32, 76, "QUENDRA", name);
}

// The sun's gradient is centred at (320, 330), the same row as the horizon. The floor filled next
// covers its lower half. The stars keep to the top 140 rows.
static void DrawEnding(cairo_t* cr) {
    VerticalGradient(cr, 640, 480, {Hex(0x0a1440), Hex(0x3a3a90), Hex(0xe06a60), Hex(0xffc070)});
    Stars(cr, 640, 140, 60, 71);
    cairo_pattern_t* sun = cairo_pattern_create_radial(320, 330, 10, 320, 330, 260);
    cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.98, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(sun, 0.15, 1, 0.85, 0.5, 0.9);
    cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.5, 0.3, 0);
    cairo_rectangle(cr, 0, 0, 640, 480);
    cairo_set_source(cr, sun);
    cairo_fill(cr);
    cairo_pattern_destroy(sun);
    cairo_rectangle(cr, 0, 330, 640, 150);
    cairo_pattern_t* floor = cairo_pattern_create_linear(0, 330, 0, 480);
    cairo_pattern_add_color_stop_rgb(floor, 0, 0.55, 0.32, 0.42);
    cairo_pattern_add_color_stop_rgb(floor, 1, 0.12, 0.08, 0.22);
    cairo_set_source(cr, floor);
    cairo_fill(cr);
    cairo_pattern_destroy(floor);
    DiamondFloor(cr, 640, 330, 480, Hex(0xffd0a0), 0.7);
    BigShip(cr, 420, 250, 1.6, 0.5);

    TextStyle style = CaptionStyle(44);
    style.bottom = Hex(0xffe0a0);
    style.edge = Hex(0x201030);
    style.edgeWidth = 3;
    style.align = Align::Centre;
    DrawText(cr, 320, 92, "ALL AREAS CLEAR", style);
    TextStyle thanks = CaptionStyle(22);
    thanks.bottom = Hex(0xffd8c0);
    thanks.align = Align::Centre;
    DrawText(cr, 320, 440, "THANK YOU FOR PLAYING", thanks);
}

// Diamonds 64 wide and 32 tall tile the picture, with every other row shifted by 32 so their
// corners meet. Both loops start at −1 and run to size / step + 1, so part-diamonds fill all four
// edges; for width 640, x runs from −1 to 11. y % 2 is −1 when y = −1, which tests true, so the
// alternation also holds for that row.
void DrawLoadingPicture(cairo_t* cr, int width, int height) {
    // The colour of the plain fill shown before this picture is loaded, so that it takes over
    // without a jump.
    VerticalGradient(cr, width, height, {Hex(0x3f007f), Hex(0x200050), Hex(0x0a0024)});
    cairo_set_line_width(cr, 1);
    for (int y = -1; y < height / 32 + 2; ++y) {
        for (int x = -1; x < width / 64 + 2; ++x) {
            double cx = x * 64 + (y % 2 ? 32 : 0), cy = y * 32;
            PolygonPath(cr, {{cx, cy - 16}, {cx + 32, cy}, {cx, cy + 16}, {cx - 32, cy}});
            SetColour(cr, Hex(0x8060ff), 0.12);
            cairo_stroke(cr);
        }
    }
    Wordmark(cr, width / 2.0, 230, 76, 420, Align::Centre);
    TextStyle style = CaptionStyle(22);
    style.align = Align::Right;
    DrawText(cr, width - 28, height - 30, "NOW LOADING", style);
}

// Each id range maps to one drawing. The ranges do not overlap, so the order of the tests does not
// change the result. width and height are used only by the placeholder, which every other id gets.
void DrawScreenPicture(cairo_t* cr, int id, int width, int height) {
    if (id == 1)
        DrawTitleBackground(cr);
    else if (id >= 2 && id <= 7)
        DrawTitleCaption(cr, id - 2);
    else if (id >= 73 && id <= 75)
        DrawDifficultyName(cr, id - 73);
    else if (id == 86)
        DrawDifficultyHeading(cr);
    else if (id >= 87 && id <= 91)
        DrawAreaTitleStreak(cr, id - 87);
    else if (id == 98)
        DrawAreaTitle(cr, 0);
    else if (id >= 100 && id <= 103)
        DrawAreaTitle(cr, id - 99);
    else if (id >= 111 && id <= 115)
        DrawAreaTitleGlow(cr, id - 111);
    else if (id == 99)
        DrawWarning(cr, false);
    else if (id == 104)
        DrawWarning(cr, true);
    else if (id >= 105 && id <= 107) {
        // ids 105 to 107 give "AREA 1 BOSS" to "AREA 3 BOSS", and the 24-byte buffer holds them.
        char words[24];
        std::snprintf(words, sizeof words, "AREA %d BOSS", id - 104);
        DrawBossCaption(cr, words);
    } else if (id == 108)
        DrawBossCaption(cr, "INCOMING");
    else if (id == 109)
        DrawBossCaption(cr, "LAST BATTLE");
    else if (id == 117)
        DrawEnding(cr);
    else if (id == 118)
        DrawLogo(cr);
    else
        DrawPlaceholder(cr, width, height);
}
