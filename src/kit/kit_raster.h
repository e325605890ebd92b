// What the kit's drawing files share: the back screen, the drawing state, the graph table and
// the pixel operations that put a source colour onto the back screen under that state.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "../base/kit.h"

constexpr int32_t KIT_SCREEN_WIDTH = 640;
constexpr int32_t KIT_SCREEN_HEIGHT = 480;

// 0x00RRGGBB, row by row. Static storage, so it exists (black) before the kit starts and
// drawing works without a window. The slack past the end lets the rasteriser read and write
// whole groups of four pixels at the end of the last row.
constexpr int32_t KIT_SCREEN_SLACK = 8;
extern uint32_t gKitBackScreen[KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT + KIT_SCREEN_SLACK];

struct KitRect {
    int32_t x1, y1, x2, y2;  // [x1, x2) x [y1, y2)
};

struct KitDrawState {
    int32_t blend;       // BLEND_NONE, BLEND_ALPHA, BLEND_ADD
    int32_t blendValue;  // 0..255
    int32_t bright[3];   // r, g, b, each 0..255
    KitRect clip;        // already intersected with the screen
};
extern KitDrawState gKitDraw;

void KitResetDrawState();

// --- Graphs ------------------------------------------------------------------------------------
// Pixels are 0xAARRGGBB; alpha 0 is the transparent colour, anything between 1 and 254 is
// coverage from the file. A derived graph points into its source's store, which it shares.
// Where a graph can draw anything when its transparent pixels are kept: per row the columns
// from the first pixel with coverage to one past the last (empty rows have begin == end), and
// the box around them all. A row whose span is wholly of full coverage is a plain copy under no
// blend and no tint.
struct KitGraphSpans {
    struct Row {
        int32_t begin, end;
        bool opaque;
    };
    std::vector<Row> rows;
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // the box; empty when nothing has coverage
    bool binary = false;                     // every pixel of full or no coverage
    uint32_t made = 0;                       // the pixel generation they were found in; 0: never
};

// The longest side a graph may have. The wide affine rows take a sample's index as one
// multiply-add of signed 16-bit halves (row by stride, plus column), so sides and strides must
// stay below 2^15.
constexpr int32_t KIT_MAX_GRAPH_SIDE = 16384;

struct KitGraph {
    std::shared_ptr<std::vector<uint32_t>> store;
    uint32_t* pixels = nullptr;  // the graph's top-left pixel inside store
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    bool live = false;
    mutable KitGraphSpans spans;  // found at the first keyed draw
};

// Pixels written into a graph after it was made (a screen capture) make every graph's spans
// stale; they are found again at the next draw.
void KitGraphPixelsChanged();

const KitGraph* KitFindGraph(int handle);  // nullptr for 0, -1, unknown and released handles
void KitReleaseAllGraphs();

// --- Rasterising graphs (kit_raster.cpp) -------------------------------------------------------
// An affine map from screen positions to graph positions (both continuous, pixel centres at
// +0.5): u = u0 + ux * sx + uy * sy, v = v0 + vx * sx + vy * sy.
struct KitAffine {
    double u0, ux, uy;
    double v0, vx, vy;
};

// Which part of the graph's rectangle [0, w) x [0, h) a draw covers: all of it, or one of the
// two triangles either side of the diagonal from (0, 0) to (w, h).
enum class KitCover { WHOLE, UPPER_RIGHT, LOWER_LEFT };

// x and y are wide so that a centred graph's corner may lie beyond the integer limits.
void KitBlitGraph(const KitGraph& g, int64_t x, int64_t y, bool mirrored, bool trans);
void KitDrawAffine(const KitGraph& g, const KitAffine& map, const double cornersX[],
                   const double cornersY[], int32_t cornerCount, KitCover cover, bool trans);

// Which code puts rows of graph pixels on the screen: one pixel, four (SSE2) or eight (AVX2)
// at a time. All give the same pixels to the bit; the kit takes the widest the processor has,
// and a test can step down to compare them.
enum class KitRowPath { PLAIN, SSE2, AVX2 };
KitRowPath KitWidestRowPath();
void KitUseRowPath(KitRowPath path);  // a path wider than the widest is taken as the widest
KitRowPath KitCurrentRowPath();
// The reference the suite compares the row paths with: while on, graphs are drawn one pixel at a
// time over their whole rectangle, with none of the shortcuts their spans allow.
void KitUseReferenceDrawing(bool on);

// Rows of graph pixels eight at a time, where the processor can (kit_raster_wide.cpp). A row
// may read and write back up to seven screen pixels past its end, unchanged.
struct KitRowParams {
    int32_t mode;  // BLEND_NONE, BLEND_ALPHA, BLEND_ADD
    bool tint;
    uint32_t weight, kr, kg, kb;  // factors 0..256
    uint32_t opaque;              // 0xFF000000 when transparency is ignored
    bool binary;                  // every source pixel of full or no coverage
};
bool KitAvx2Available();
// s is the source of d[0]; a mirrored row reads s[0], s[-1], ... Both kinds of row are picked
// once per draw for its blend, tint and kind of coverage.
using KitWideBlitFn = void (*)(uint32_t* d, const uint32_t* s, int32_t n, const KitRowParams& p);
KitWideBlitFn KitWideBlitRowFor(const KitRowParams& p, bool mirrored);
// A run of full coverage under no blend and no tint, copied without its coverage bits.
using KitWideCopyFn = void (*)(uint32_t* d, const uint32_t* s, int32_t n);
KitWideCopyFn KitWideCopyRow();  // nullptr without AVX2
// Rows of an affine draw go to the wide code in batches, so that its set-up is paid once per
// batch rather than per row: small sprites have rows of a few pixels. Every sample lies inside
// the part of the graph whose top-left pixel is px; positions and steps are 16.16 fixed point,
// from that pixel.
struct KitAffineRun {
    int32_t at;  // the first pixel's index in the back screen
    int32_t n;   // at least 1
    uint32_t u, v;
};
using KitWideAffineFn = void (*)(const KitAffineRun* runs, int32_t count, uint32_t du, uint32_t dv,
                                 const uint32_t* px, uint32_t stride, const KitRowParams& p);
KitWideAffineFn KitWideAffineRowFor(const KitRowParams& p);

// One bound of an affine draw: first <= a + b x < limit at column x of a row, a moving by ay
// from row to row. Its columns [lo, hi) move by a fixed step per row, so a row costs two
// additions. The columns may include a pixel or two too many; the exact test is made in fixed
// point.
struct KitRowBound {
    bool flat;  // b is so small that a alone decides, row by row
    double a, ay, first, limit;
    double lo, hi, step;

    KitRowBound(double a0, double ay0, double b, double first0, double lim)
        : a(a0), ay(ay0), first(first0), limit(lim) {
        flat = std::fabs(b) < 1e-9;
        if (flat) {
            lo = -1e9;
            hi = 1e9;
            step = 0;
            return;
        }
        double x0 = (first - a0) / b;
        double x1 = (lim - a0) / b;
        lo = std::min(x0, x1);
        hi = std::max(x0, x1);
        step = -ay0 / b;
    }
    bool RowMayHit() const { return !flat || (a >= first - 1.0 && a <= limit + 1.0); }
    void NextRow() {
        a += ay;
        lo += step;
        hi += step;
    }
};

// Where along a row a keyed affine draw's covered box may lie, found from a bound over the whole
// graph: its columns are the column where the position crosses 0 (the bound's lo when b > 0,
// else its hi) plus [lo, hi). The columns outside are skipped without a test; the fixed-point
// stepping still starts where the whole graph's row starts. Along a row that stepping strays
// from the doubles by its step's rounding times the columns, plus the start's flooring, and the
// doubles carried from row to row stray by a rounding per row: the box's columns are widened by
// all of it on both sides, so no column the stepping finds inside is skipped. A bound nearly
// parallel to the rows narrows nothing.
struct KitBoxColumns {
    double lo = -INFINITY, hi = INFINITY;
    bool fromLo = true;

    KitBoxColumns() = default;
    // fixedStep: b in 16.16 as stepped; rows: how many rows the bound is carried over.
    KitBoxColumns(const KitRowBound& bound, double b, int64_t fixedStep, int32_t first,
                  int32_t limit, int32_t whole, int32_t rows) {
        if (bound.flat || (first == 0 && limit == whole)) return;
        const double ulps = (rows + 2.0) * 4.5e-16;  // a rounding per row, with room
        const double carried =
            std::max(std::fabs(bound.lo), std::fabs(bound.hi)) + rows * std::fabs(bound.step);
        const double position =  // graph pixels
            std::fabs(bound.a) + rows * std::fabs(bound.ay) + KIT_SCREEN_WIDTH * std::fabs(b);
        double stray =
            (std::fabs(static_cast<double>(fixedStep) - b * 65536.0) * 641.0 + 3.0) / 65536.0 +
            position * ulps;
        double slack = (stray / std::fabs(b) + carried * ulps) * 1.01 + 1.0 / 1024.0;
        if (!(slack < 64.0)) return;
        lo = std::min(first / b, limit / b) - slack;
        hi = std::max(first / b, limit / b) + slack;
        fromLo = b > 0;
    }
    bool Narrows() const { return lo > -INFINITY; }
};

// Runs for the rows [y, y + rows) of a whole-graph affine draw (rows at most 64), found four
// rows at a time with the same double operations as the row-by-row loop, so with the same
// results to the bit. The bounds are moved on past the rows done. Returns how many rows were
// done: fewer than asked when a row's graph position is too far out for the exact integer
// arithmetic in doubles, and the caller goes on row by row from there. The runs are added at
// runs[count], which has room for rows more.
struct KitAffineRowsJob {
    double spanLo, spanHi;  // the columns the draw may touch
    KitBoxColumns boxU, boxV;
    double ux, vx;
    int64_t du, dv;           // 16.16 steps along a row
    int64_t uOff, vOff;       // the sampled box's corner in fixed point
    uint64_t uLimit, vLimit;  // and its size
    bool edgeRows;            // rows may lie beyond one edge of the box all along
};
using KitWideAffineRunsFn = int32_t (*)(KitRowBound& u, KitRowBound& v, const KitAffineRowsJob& job,
                                        int32_t y, int32_t rows, KitAffineRun* runs,
                                        int32_t& count);
KitWideAffineRunsFn KitWideAffineRuns();  // nullptr without AVX2

// --- Fonts (kit_font.cpp) ----------------------------------------------------------------------
void KitResetFont();

// --- Pixel arithmetic --------------------------------------------------------------------------
// Factors run 0..256 so that a shift replaces a division; 255 maps to 256 so full strength is
// exact. Two colour channels share one multiply (red and blue, then green).
inline uint32_t KitFactor(int32_t v255) {
    uint32_t v = static_cast<uint32_t>(v255);
    return v + (v >> 7);
}

inline uint32_t KitScale(uint32_t c, uint32_t k) {
    uint32_t rb = (((c & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
    uint32_t g = (((c & 0x00FF00u) * k) >> 8) & 0x00FF00u;
    return rb | g;
}

inline uint32_t KitLerp(uint32_t d, uint32_t s, uint32_t k) {
    uint32_t rb = (((s & 0xFF00FFu) * k + (d & 0xFF00FFu) * (256u - k)) >> 8) & 0xFF00FFu;
    uint32_t g = (((s & 0x00FF00u) * k + (d & 0x00FF00u) * (256u - k)) >> 8) & 0x00FF00u;
    return rb | g;
}

inline uint32_t KitAddSaturate(uint32_t d, uint32_t s) {
    uint32_t rb = (d & 0xFF00FFu) + (s & 0xFF00FFu);
    uint32_t g = (d & 0x00FF00u) + (s & 0x00FF00u);
    rb |= ((rb & 0x1000100u) >> 8) * 0xFFu;
    g |= ((g & 0x10000u) >> 8) * 0xFFu;
    return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

inline uint32_t KitTint(uint32_t c, uint32_t kr, uint32_t kg, uint32_t kb) {
    uint32_t r = (((c >> 16) & 0xFFu) * kr) >> 8;
    uint32_t g = (((c >> 8) & 0xFFu) * kg) >> 8;
    uint32_t b = ((c & 0xFFu) * kb) >> 8;
    return (r << 16) | (g << 8) | b;
}

// A single colour under the current blend and brightness, worked out once per call: what
// rectangles, lines, ovals and text plot.
struct KitSolidPen {
    int32_t mode;
    uint32_t colour;  // brightness already applied
    uint32_t addend;  // colour scaled by the blend value, for BLEND_ADD
    uint32_t factor;  // 0..256, for BLEND_ALPHA

    void Plot(uint32_t* d) const {
        if (mode == BLEND_ALPHA) {
            *d = KitLerp(*d, colour, factor);
        } else if (mode == BLEND_ADD) {
            *d = KitAddSaturate(*d, addend);
        } else {
            *d = colour;
        }
    }
    void Span(uint32_t* d, int32_t n) const;
    // Plots x + i for every bit i set in bits, on row y, inside the clip area: a row of text
    // clipped once rather than pixel by pixel.
    void PlotBits(uint64_t bits, int32_t x, int32_t y) const;
    // Plots one pixel when it lies inside the clip area.
    // Wide, so that a point beyond the integer limits is simply outside.
    void PlotClipped(int64_t x, int64_t y) const {
        const KitRect& c = gKitDraw.clip;
        if (x < c.x1 || x >= c.x2 || y < c.y1 || y >= c.y2) return;
        Plot(&gKitBackScreen[y * KIT_SCREEN_WIDTH + x]);
    }
};

KitSolidPen KitMakePen(unsigned colourCode);

// rows spans of n pixels from d down, under alpha or add (not none), eight pixels at a time;
// false without AVX2, when nothing was drawn.
bool KitWideFill(const KitSolidPen& pen, uint32_t* d, int32_t n, int32_t rows);
