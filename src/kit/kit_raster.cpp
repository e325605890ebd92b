// The software rasteriser: drawing state, rectangles, lines, ovals, and graphs blitted or
// mapped affinely onto the back screen with nearest-neighbour sampling.
#include "kit_raster.h"

#include <algorithm>
#include <cmath>

#include "../base/kit.h"
#include "kit_internal.h"

uint32_t gKitBackScreen[KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT];
KitDrawState gKitDraw = {BLEND_NONE, 255, {255, 255, 255}, {0, 0, KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT}};

void KitResetDrawState() {
    gKitDraw = {BLEND_NONE, 255, {255, 255, 255}, {0, 0, KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT}};
}

namespace {

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

bool Tinted() {
    return gKitDraw.bright[0] != 255 || gKitDraw.bright[1] != 255 || gKitDraw.bright[2] != 255;
}

// Under ALPHA or ADD a value of 0 leaves the screen as it is, so such draws can stop early.
bool DrawsNothing() { return gKitDraw.blend != BLEND_NONE && gKitDraw.blendValue == 0; }

// Fills [x1, x2) x [y1, y2) cut to the clip area.
void FillClipped(int64_t x1, int64_t y1, int64_t x2, int64_t y2, const KitSolidPen& pen) {
    const KitRect& c = gKitDraw.clip;
    int32_t l = static_cast<int32_t>(std::max<int64_t>(x1, c.x1));
    int32_t r = static_cast<int32_t>(std::min<int64_t>(x2, c.x2));
    int32_t t = static_cast<int32_t>(std::max<int64_t>(y1, c.y1));
    int32_t b = static_cast<int32_t>(std::min<int64_t>(y2, c.y2));
    if (l >= r || t >= b) return;
    for (int32_t y = t; y < b; y++) pen.Span(&gKitBackScreen[y * KIT_SCREEN_WIDTH + l], r - l);
}

// Steps along the major axis one pixel at a time; the minor coordinate is the exact one
// rounded half up. Only the steps whose major coordinate lies inside the clip area are walked,
// so a line running far off the screen costs no more than one across it.
void DrawLineSteps(int64_t a1, int64_t b1, int64_t da, int64_t db, int64_t clipA1,
                   int64_t clipA2, bool xMajor, const KitSolidPen& pen) {
    int64_t sa = da < 0 ? -1 : 1;
    int64_t sb = db < 0 ? -1 : 1;
    int64_t ada = da * sa;
    int64_t adb = db * sb;
    int64_t first = sa > 0 ? clipA1 - a1 : a1 - (clipA2 - 1);
    int64_t last = sa > 0 ? clipA2 - 1 - a1 : a1 - clipA1;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, ada - 1);  // the end point is not drawn
    if (first > last) return;
    int64_t num = 2 * first * adb + ada;
    int64_t offset = num / (2 * ada);
    int64_t rem = num % (2 * ada);
    for (int64_t i = first; i <= last; i++) {
        int64_t a = a1 + sa * i;
        int64_t b = b1 + sb * offset;
        if (b >= INT32_MIN && b <= INT32_MAX) {
            if (xMajor) {
                pen.PlotClipped(static_cast<int32_t>(a), static_cast<int32_t>(b));
            } else {
                pen.PlotClipped(static_cast<int32_t>(b), static_cast<int32_t>(a));
            }
        }
        rem += 2 * adb;
        if (rem >= 2 * ada) {
            rem -= 2 * ada;
            offset++;
        }
    }
}

// Plots a point of the first quadrant in all four; points on an axis are their own mirror
// and are plotted once, so an additive outline shows no bright dots.
void PlotQuadrants(int32_t cx, int32_t cy, int64_t x, int64_t y, const KitSolidPen& pen) {
    int32_t xi = static_cast<int32_t>(x);
    int32_t yi = static_cast<int32_t>(y);
    pen.PlotClipped(cx + xi, cy + yi);
    if (xi != 0) pen.PlotClipped(cx - xi, cy + yi);
    if (yi != 0) pen.PlotClipped(cx + xi, cy - yi);
    if (xi != 0 && yi != 0) pen.PlotClipped(cx - xi, cy - yi);
}

// Midpoint ellipse with decisions scaled by 4 to stay in integers. Every step moves x or y,
// so no point of a quadrant repeats.
void DrawEllipseOutline(int32_t cx, int32_t cy, int64_t rx, int64_t ry, const KitSolidPen& pen) {
    int64_t rx2 = rx * rx;
    int64_t ry2 = ry * ry;
    int64_t x = 0;
    int64_t y = ry;
    int64_t px = 0;
    int64_t py = 2 * rx2 * y;
    PlotQuadrants(cx, cy, x, y, pen);
    int64_t p = 4 * ry2 - 4 * rx2 * ry + rx2;
    while (px < py) {
        x++;
        px += 2 * ry2;
        if (p < 0) {
            p += 4 * (ry2 + px);
        } else {
            y--;
            py -= 2 * rx2;
            p += 4 * (ry2 + px - py);
        }
        PlotQuadrants(cx, cy, x, y, pen);
    }
    p = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
    while (y > 0) {
        y--;
        py -= 2 * rx2;
        if (p > 0) {
            p += 4 * (rx2 - py);
        } else {
            x++;
            px += 2 * ry2;
            p += 4 * (rx2 - py + px);
        }
        PlotQuadrants(cx, cy, x, y, pen);
    }
    // Very flat ellipses can leave region two short of the ends of the long axis.
    while (x < rx) {
        x++;
        PlotQuadrants(cx, cy, x, 0, pen);
    }
}

void DrawEllipseFilled(int32_t cx, int32_t cy, int64_t rx, int64_t ry, const KitSolidPen& pen) {
    double rxd = static_cast<double>(rx);
    double ryd = static_cast<double>(ry);
    for (int64_t dy = -ry; dy <= ry; dy++) {
        double f = ryd > 0 ? static_cast<double>(dy) / ryd : 0.0;
        int64_t half = static_cast<int64_t>(rxd * std::sqrt(std::max(0.0, 1.0 - f * f)) + 0.5);
        FillClipped(cx - half, cy + dy, cx + half + 1, cy + dy + 1, pen);
    }
}

// --- Graph pixels ------------------------------------------------------------------------------

// Puts one graph pixel onto the screen. The graph's alpha is coverage: 0 (the transparent
// colour) skips the pixel in every mode, 255 is the plain case.
template <int Mode, bool Tint>
struct GraphOp {
    uint32_t weight;  // blend value, 0..256
    uint32_t kr, kg, kb;
    uint32_t opaque;  // 0xFF000000 when the draw ignores transparency

    void Put(uint32_t* d, uint32_t s) const {
        s |= opaque;
        uint32_t a = s >> 24;
        if (a == 0) return;
        uint32_t c = s & 0xFFFFFFu;
        if constexpr (Tint) c = KitTint(c, kr, kg, kb);
        if constexpr (Mode == BLEND_NONE) {
            *d = a == 255 ? c : KitLerp(*d, c, KitFactor(static_cast<int32_t>(a)));
        } else {
            uint32_t k = a == 255 ? weight : (weight * KitFactor(static_cast<int32_t>(a))) >> 8;
            if constexpr (Mode == BLEND_ALPHA) {
                *d = KitLerp(*d, c, k);
            } else {
                *d = KitAddSaturate(*d, KitScale(c, k));
            }
        }
    }
};

// Calls f with the pixel operation for the current state; each combination is its own
// instantiation so the inner loops carry no mode tests.
template <class F>
void WithGraphOp(bool trans, F&& f) {
    uint32_t w = KitFactor(gKitDraw.blendValue);
    uint32_t kr = KitFactor(gKitDraw.bright[0]);
    uint32_t kg = KitFactor(gKitDraw.bright[1]);
    uint32_t kb = KitFactor(gKitDraw.bright[2]);
    uint32_t opaque = trans ? 0u : 0xFF000000u;
    bool tint = Tinted();
    switch (gKitDraw.blend) {
        case BLEND_ALPHA:
            if (tint) {
                f(GraphOp<BLEND_ALPHA, true>{w, kr, kg, kb, opaque});
            } else {
                f(GraphOp<BLEND_ALPHA, false>{w, kr, kg, kb, opaque});
            }
            break;
        case BLEND_ADD:
            if (tint) {
                f(GraphOp<BLEND_ADD, true>{w, kr, kg, kb, opaque});
            } else {
                f(GraphOp<BLEND_ADD, false>{w, kr, kg, kb, opaque});
            }
            break;
        default:
            if (tint) {
                f(GraphOp<BLEND_NONE, true>{w, kr, kg, kb, opaque});
            } else {
                f(GraphOp<BLEND_NONE, false>{w, kr, kg, kb, opaque});
            }
            break;
    }
}

// One row of an affine draw: the fixed-point graph position (16.16) of each pixel centre and,
// for a triangle, the signed side of the diagonal.
struct AffineRow {
    int64_t u, v, du, dv;
    int64_t side, dside;
};

template <KitCover Cover>
bool Inside(const AffineRow& r, int64_t i, uint64_t uLimit, uint64_t vLimit) {
    int64_t u = r.u + r.du * i;
    int64_t v = r.v + r.dv * i;
    if (static_cast<uint64_t>(u) >= uLimit || static_cast<uint64_t>(v) >= vLimit) return false;
    if constexpr (Cover == KitCover::UPPER_RIGHT) return r.side + r.dside * i >= 0;
    if constexpr (Cover == KitCover::LOWER_LEFT) return r.side + r.dside * i < 0;
    return true;
}

// The pixels of a row that sample inside the covered area form one run, since every bound
// is linear along the row. The run is found exactly at its two ends, so the loop in between
// tests nothing.
template <KitCover Cover, class Op>
void DrawAffineRow(uint32_t* d, int32_t n, AffineRow r, const KitGraph& g, const Op& op) {
    uint64_t uLimit = static_cast<uint64_t>(g.width) << 16;
    uint64_t vLimit = static_cast<uint64_t>(g.height) << 16;
    int32_t start = 0;
    while (start < n && !Inside<Cover>(r, start, uLimit, vLimit)) start++;
    while (n > start && !Inside<Cover>(r, n - 1, uLimit, vLimit)) n--;
    int64_t u = r.u + r.du * start;
    int64_t v = r.v + r.dv * start;
    const uint32_t* px = g.pixels;
    int64_t stride = g.stride;
    for (int32_t i = start; i < n; i++) {
        op.Put(d + i, px[(v >> 16) * stride + (u >> 16)]);
        u += r.du;
        v += r.dv;
    }
}

// Narrows [lo, hi] to the x where 0 <= a + b x < limit. It may keep a pixel or two too many;
// the exact test is made in fixed point.
void NarrowSpan(double a, double b, double limit, double& lo, double& hi) {
    if (b > 1e-12) {
        lo = std::max(lo, -a / b);
        hi = std::min(hi, (limit - a) / b);
    } else if (b < -1e-12) {
        lo = std::max(lo, (limit - a) / b);
        hi = std::min(hi, -a / b);
    } else if (a < -1.0 || a > limit + 1.0) {
        hi = lo - 1.0;
    }
}

int64_t ToFixed(double v) {
    // floor, not truncation, for positions a little left of the graph
    constexpr double OFFSET = 1099511627776.0;  // 2^40
    return static_cast<int64_t>(v * 65536.0 + OFFSET) - static_cast<int64_t>(OFFSET);
}

int64_t ToFixedStep(double v) { return static_cast<int64_t>(std::lround(v * 65536.0)); }

}  // namespace

// --- Drawing state -----------------------------------------------------------------------------

int SetBlendMode(int mode, int value) {
    KitLog("SetBlendMode", {mode, value});
    if (mode != BLEND_NONE && mode != BLEND_ALPHA && mode != BLEND_ADD) return -1;
    gKitDraw.blend = mode;
    gKitDraw.blendValue = Clamp255(value);
    return 0;
}

int SetDrawBrightness(int r, int g, int b) {
    KitLog("SetDrawBrightness", {r, g, b});
    gKitDraw.bright[0] = Clamp255(r);
    gKitDraw.bright[1] = Clamp255(g);
    gKitDraw.bright[2] = Clamp255(b);
    return 0;
}

int SetDrawClipArea(int x1, int y1, int x2, int y2) {
    KitLog("SetDrawClipArea", {x1, y1, x2, y2});
    KitRect& c = gKitDraw.clip;
    c.x1 = std::clamp(x1, 0, KIT_SCREEN_WIDTH);
    c.y1 = std::clamp(y1, 0, KIT_SCREEN_HEIGHT);
    c.x2 = std::clamp(x2, c.x1, KIT_SCREEN_WIDTH);
    c.y2 = std::clamp(y2, c.y1, KIT_SCREEN_HEIGHT);
    return 0;
}

// 0x00RRGGBB in both colour depths: the codes only ever come back to the kit.
unsigned GetColorCode(int r, int g, int b) {
    KitLog("GetColorCode", {r, g, b});
    return (static_cast<unsigned>(Clamp255(r)) << 16) | (static_cast<unsigned>(Clamp255(g)) << 8) |
           static_cast<unsigned>(Clamp255(b));
}

KitSolidPen KitMakePen(unsigned colourCode) {
    uint32_t c = KitTint(colourCode & 0xFFFFFFu, KitFactor(gKitDraw.bright[0]),
                         KitFactor(gKitDraw.bright[1]), KitFactor(gKitDraw.bright[2]));
    uint32_t k = KitFactor(gKitDraw.blendValue);
    return KitSolidPen{gKitDraw.blend, c, KitScale(c, k), k};
}

// --- Primitives --------------------------------------------------------------------------------

int DrawRect(int x1, int y1, int x2, int y2, unsigned colour, int filled) {
    KitLog("DrawRect", {x1, y1, x2, y2, colour, filled});
    if (x2 <= x1 || y2 <= y1 || DrawsNothing()) return 0;
    KitSolidPen pen = KitMakePen(colour);
    int64_t l = x1, t = y1, r = x2, b = y2;
    if (filled) {
        FillClipped(l, t, r, b, pen);
        return 0;
    }
    // The border of [x1, x2) x [y1, y2), each pixel once.
    FillClipped(l, t, r, t + 1, pen);
    if (b - t > 1) FillClipped(l, b - 1, r, b, pen);
    if (b - t > 2) {
        FillClipped(l, t + 1, l + 1, b - 1, pen);
        if (r - l > 1) FillClipped(r - 1, t + 1, r, b - 1, pen);
    }
    return 0;
}

int DrawLine(int x1, int y1, int x2, int y2, unsigned colour) {
    KitLog("DrawLine", {x1, y1, x2, y2, colour});
    if ((x1 == x2 && y1 == y2) || DrawsNothing()) return 0;
    KitSolidPen pen = KitMakePen(colour);
    int64_t dx = static_cast<int64_t>(x2) - x1;
    int64_t dy = static_cast<int64_t>(y2) - y1;
    const KitRect& c = gKitDraw.clip;
    if (std::llabs(dx) >= std::llabs(dy)) {
        DrawLineSteps(x1, y1, dx, dy, c.x1, c.x2, true, pen);
    } else {
        DrawLineSteps(y1, x1, dy, dx, c.y1, c.y2, false, pen);
    }
    return 0;
}

// Radii above this draw nothing; they keep the integer decisions far from overflow.
constexpr int32_t MAX_OVAL_RADIUS = 32767;

int DrawOval(int cx, int cy, int rx, int ry, unsigned colour, int filled) {
    KitLog("DrawOval", {cx, cy, rx, ry, colour, filled});
    if (rx < 0 || ry < 0 || rx > MAX_OVAL_RADIUS || ry > MAX_OVAL_RADIUS || DrawsNothing())
        return 0;
    KitSolidPen pen = KitMakePen(colour);
    if (filled) {
        DrawEllipseFilled(cx, cy, rx, ry, pen);
    } else if (rx == 0) {
        for (int32_t dy = -ry; dy <= ry; dy++) pen.PlotClipped(cx, cy + dy);
    } else if (ry == 0) {
        for (int32_t dx = -rx; dx <= rx; dx++) pen.PlotClipped(cx + dx, cy);
    } else {
        DrawEllipseOutline(cx, cy, rx, ry, pen);
    }
    return 0;
}

// --- Graphs ------------------------------------------------------------------------------------

void KitBlitGraph(const KitGraph& g, int32_t x, int32_t y, bool mirrored, bool trans) {
    if (g.width <= 0 || g.height <= 0 || DrawsNothing()) return;
    const KitRect& c = gKitDraw.clip;
    int32_t l = static_cast<int32_t>(std::max<int64_t>(x, c.x1));
    int32_t r = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(x) + g.width, c.x2));
    int32_t t = static_cast<int32_t>(std::max<int64_t>(y, c.y1));
    int32_t b = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(y) + g.height, c.y2));
    if (l >= r || t >= b) return;
    int32_t n = r - l;
    WithGraphOp(trans, [&](const auto& op) {
        for (int32_t row = t; row < b; row++) {
            const uint32_t* src = g.pixels + static_cast<int64_t>(row - y) * g.stride;
            uint32_t* dst = &gKitBackScreen[row * KIT_SCREEN_WIDTH + l];
            if (mirrored) {
                const uint32_t* s = src + (g.width - 1 - (l - x));
                for (int32_t i = 0; i < n; i++) op.Put(dst + i, s[-i]);
            } else {
                const uint32_t* s = src + (l - x);
                for (int32_t i = 0; i < n; i++) op.Put(dst + i, s[i]);
            }
        }
    });
}

// Coefficients beyond this belong to a graph shrunk below a pixel; they are not drawn, which
// also keeps the fixed-point arithmetic in range.
constexpr double MAX_AFFINE_STEP = 1048576.0;

void KitDrawAffine(const KitGraph& g, const KitAffine& m, const double cornersX[],
                   const double cornersY[], int32_t cornerCount, KitCover cover, bool trans) {
    if (g.width <= 0 || g.height <= 0 || DrawsNothing()) return;
    for (double k : {m.u0, m.ux, m.uy, m.v0, m.vx, m.vy})
        if (!std::isfinite(k)) return;
    for (double k : {m.ux, m.uy, m.vx, m.vy})
        if (std::fabs(k) > MAX_AFFINE_STEP) return;

    double minX = cornersX[0], maxX = cornersX[0], minY = cornersY[0], maxY = cornersY[0];
    for (int32_t i = 1; i < cornerCount; i++) {
        minX = std::min(minX, cornersX[i]);
        maxX = std::max(maxX, cornersX[i]);
        minY = std::min(minY, cornersY[i]);
        maxY = std::max(maxY, cornersY[i]);
    }
    const KitRect& c = gKitDraw.clip;
    // Rows and columns whose centres may fall inside, a pixel wider than needed.
    double spanLo = std::max(std::floor(minX) - 1.0, static_cast<double>(c.x1));
    double spanHi = std::min(std::ceil(maxX) + 1.0, static_cast<double>(c.x2));
    int32_t top = static_cast<int32_t>(std::max(std::floor(minY) - 1.0, static_cast<double>(c.y1)));
    int32_t bottom =
        static_cast<int32_t>(std::min(std::ceil(maxY) + 1.0, static_cast<double>(c.y2)));
    if (spanLo >= spanHi || top >= bottom) return;

    double w = g.width;
    double h = g.height;
    WithGraphOp(trans, [&](const auto& op) {
        for (int32_t y = top; y < bottom; y++) {
            double yc = y + 0.5;
            double uRow = m.u0 + m.uy * yc + m.ux * 0.5;  // at the centre of column 0
            double vRow = m.v0 + m.vy * yc + m.vx * 0.5;
            double lo = spanLo, hi = spanHi;
            NarrowSpan(uRow, m.ux, w, lo, hi);
            NarrowSpan(vRow, m.vx, h, lo, hi);
            if (lo > hi) continue;
            int32_t xs = static_cast<int32_t>(std::max(lo - 1.0, spanLo));
            int32_t xe = static_cast<int32_t>(std::min(hi + 2.0, spanHi));
            if (xs >= xe) continue;
            double u = uRow + m.ux * xs;
            double v = vRow + m.vx * xs;
            AffineRow r;
            // One unit below the exact position, so that a sample falling exactly on a pixel
            // boundary of the graph (odd sizes turned by right angles) takes the lower pixel.
            r.u = ToFixed(u) - 1;
            r.v = ToFixed(v) - 1;
            r.du = ToFixedStep(m.ux);
            r.dv = ToFixedStep(m.vx);
            // Side of the diagonal from (0, 0) to (w, h), scaled to keep integers.
            r.side = r.u * g.height - r.v * g.width;
            r.dside = r.du * g.height - r.dv * g.width;
            uint32_t* d = &gKitBackScreen[y * KIT_SCREEN_WIDTH + xs];
            int32_t n = xe - xs;
            switch (cover) {
                case KitCover::UPPER_RIGHT:
                    DrawAffineRow<KitCover::UPPER_RIGHT>(d, n, r, g, op);
                    break;
                case KitCover::LOWER_LEFT:
                    DrawAffineRow<KitCover::LOWER_LEFT>(d, n, r, g, op);
                    break;
                default:
                    DrawAffineRow<KitCover::WHOLE>(d, n, r, g, op);
                    break;
            }
        }
    });
}
