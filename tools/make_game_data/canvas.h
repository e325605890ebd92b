// Drawing helpers over cairo that every picture maker shares: colours, the DejaVu faces, outlined
// text, shapes with shading, blur, a seeded noise source and the sheet writer.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>

struct Rgb {
    double r;
    double g;
    double b;
};

constexpr Rgb Hex(uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
inline Rgb Lighter(Rgb c, double t) { return Mix(c, {1, 1, 1}, t); }
inline Rgb Darker(Rgb c, double t) { return Mix(c, {0, 0, 0}, t); }
// Colour of hue h (turns), saturation and value 0..1.
Rgb Hsv(double h, double s, double v);

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);

// Common colours of the stand-in style: every shape is outlined in ink and lit from the top left.
constexpr Rgb INK = Hex(0x10131c);
constexpr Rgb WHITE = Hex(0xffffff);

// All faces are bold; they come from fonts-dejavu-core.
enum class Face { Mono, Sans, Condensed, Serif };
bool LoadFaces(const std::string& directory);
void UseFace(cairo_t* cr, Face face, double pixels);
double TextWidth(cairo_t* cr, const char* text);
double InkLeft(cairo_t* cr, const char* text);  // bearing of the first ink from the pen

enum class Align { Left, Centre, Right };

struct TextStyle {
    Face face = Face::Sans;
    double pixels = 16;
    Rgb top = WHITE;  // fill, shaded from top to bottom of the capitals
    Rgb bottom = WHITE;
    Rgb edge = INK;        // outline
    double edgeWidth = 2;  // 0: no outline
    double maxWidth = 0;   // >0: the text is narrowed to fit
    Align align = Align::Left;
};
// Draws text whose baseline starts (or is centred or ends) at x, y.
void DrawText(cairo_t* cr, double x, double y, const char* text, const TextStyle& style);

// Paths.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
struct Point {
    double x;
    double y;
};
void PolygonPath(cairo_t* cr, std::initializer_list<Point> points);
void PolygonPath(cairo_t* cr, const Point* points, int count);

// Fills the current path with a light-to-dark shading along the light direction and strokes it
// in ink; the path is consumed.
void ShadeAndOutline(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1,
                     double outline = 1.5);
void FillAndOutline(cairo_t* cr, Rgb fill, double outline = 1.5, Rgb edge = INK);
// A ball lit from the top left, outlined.
void Ball(cairo_t* cr, double cx, double cy, double r, Rgb base, double outline = 1.5);
// A soft round glow of colour c fading to black at radius r, for additive pictures.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double strength = 1.0);

// Seeded noise: the same numbers on every run.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 0x9e3779b9u) {}
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    double Uniform() { return (Next() >> 8) / 16777216.0; }  // 0 <= u < 1
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
};

// Box blur of an ARGB32 surface's rectangle, three passes, radius in pixels.
void BlurRect(cairo_surface_t* surface, int x, int y, int w, int h, int radius);
// Makes every non-transparent pixel of the rectangle opaque with its colour darkened by its old
// coverage, so that additive drawing adds the same light whether or not it weighs by alpha.
void MakeAdditive(cairo_surface_t* surface, int x, int y, int w, int h);

// Writes an ARGB32 surface as an 8-bit RGBA PNG; with disguise the first four bytes are
// FF FF FF FF as the game's sheet files have them. Never writes pure green (0, 255, 0).
bool WritePng(cairo_surface_t* surface, const std::string& path, bool disguise);
