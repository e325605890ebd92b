// The software rasteriser: drawing state, rectangles, lines, ovals, and graphs blitted or
// mapped affinely onto the back screen with nearest-neighbour sampling.
#include "kit_raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../base/kit.h"
#include "kit_internal.h"

uint32_t gKitBackScreen[KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT + KIT_SCREEN_SLACK];
KitDrawState gKitDraw = {
    BLEND_NONE, 255, {255, 255, 255}, {0, 0, KIT_SCREEN_WIDTH, KIT_SCREEN_HEIGHT}};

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
    // Compared in 64 bits: only a non-empty result lies within the clip area and fits 32.
    int64_t l64 = std::max<int64_t>(x1, c.x1), r64 = std::min<int64_t>(x2, c.x2);
    int64_t t64 = std::max<int64_t>(y1, c.y1), b64 = std::min<int64_t>(y2, c.y2);
    if (l64 >= r64 || t64 >= b64) return;
    const int32_t l = static_cast<int32_t>(l64), r = static_cast<int32_t>(r64);
    const int32_t t = static_cast<int32_t>(t64), b = static_cast<int32_t>(b64);
    uint32_t* first = &gKitBackScreen[t * KIT_SCREEN_WIDTH + l];
    if (pen.mode != BLEND_NONE && KitCurrentRowPath() == KitRowPath::AVX2 &&
        KitWideFill(pen, first, r - l, b - t))
        return;
    for (int32_t y = t; y < b; y++) pen.Span(&gKitBackScreen[y * KIT_SCREEN_WIDTH + l], r - l);
}

// Steps along the major axis one pixel at a time; the minor coordinate is the exact one
// rounded half up. Only the steps whose major coordinate lies inside the clip area are walked,
// so a line running far off the screen costs no more than one across it.
void DrawLineSteps(int64_t a1, int64_t b1, int64_t da, int64_t db, int64_t clipA1, int64_t clipA2,
                   bool xMajor, const KitSolidPen& pen) {
    int64_t sa = da < 0 ? -1 : 1;
    int64_t sb = db < 0 ? -1 : 1;
    int64_t ada = da * sa;
    int64_t adb = db * sb;
    int64_t first = sa > 0 ? clipA1 - a1 : a1 - (clipA2 - 1);
    int64_t last = sa > 0 ? clipA2 - 1 - a1 : a1 - clipA1;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, ada - 1);  // the end point is not drawn
    if (first > last) return;
    // A line 2^32 long, clipped far from its start, takes 66 bits here.
    __extension__ using Wide = __int128;
    Wide num = 2 * Wide{first} * adb + ada;
    int64_t offset = static_cast<int64_t>(num / (2 * ada));
    int64_t rem = static_cast<int64_t>(num % (2 * ada));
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
void PlotQuadrants(int64_t cx, int64_t cy, int64_t x, int64_t y, const KitSolidPen& pen) {
    pen.PlotClipped(cx + x, cy + y);
    if (x != 0) pen.PlotClipped(cx - x, cy + y);
    if (y != 0) pen.PlotClipped(cx + x, cy - y);
    if (x != 0 && y != 0) pen.PlotClipped(cx - x, cy - y);
}

// Midpoint ellipse with decisions scaled by 4 to stay in integers. Every step moves x or y,
// so no point of a quadrant repeats.
void DrawEllipseOutline(int64_t cx, int64_t cy, int64_t rx, int64_t ry, const KitSolidPen& pen) {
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

void DrawEllipseFilled(int64_t cx, int64_t cy, int64_t rx, int64_t ry, const KitSolidPen& pen) {
    double rxd = static_cast<double>(rx);
    double ryd = static_cast<double>(ry);
    for (int64_t dy = -ry; dy <= ry; dy++) {
        double f = ryd > 0 ? static_cast<double>(dy) / ryd : 0.0;
        int64_t half = static_cast<int64_t>(rxd * std::sqrt(std::max(0.0, 1.0 - f * f)) + 0.5);
        FillClipped(cx - half, cy + dy, cx + half + 1, cy + dy + 1, pen);
    }
}

// --- Graph pixels ------------------------------------------------------------------------------

// Puts graph pixels onto the screen one or four at a time (eight in kit_raster_wide.cpp); all
// ways give the same result to the bit. The graph's alpha is coverage: 0 (the transparent colour)
// leaves the screen as it is in every mode, 255 is the plain case.
template <int Mode, bool Tint>
struct GraphOp {
    // Pixels of full coverage go to the screen as they are.
    static constexpr bool COPIES_OPAQUE = Mode == BLEND_NONE && !Tint;
    uint32_t weight;  // blend value, 0..256
    uint32_t kr, kg, kb;
    uint32_t opaque;  // 0xFF000000 when the draw ignores transparency
#if defined(__SSE2__)
    __m128i weight16;  // weight in the low half of each 32-bit lane
    __m128i tint16;    // b, g, r, a factors of two pixels in 16-bit lanes
    __m128i opaque4;
#endif

    // The blend factor of a pixel with alpha a: the blend value scaled by the coverage.
    uint32_t Factor(uint32_t a) const {
        if constexpr (Mode == BLEND_NONE) {
            return a + (a >> 7);
        } else {
            uint32_t t = (a * weight) >> 8;
            return t + (t >> 7);
        }
    }

    void Put(uint32_t* d, uint32_t s) const {
        s |= opaque;
        uint32_t a = s >> 24;
        if (a == 0) return;
        uint32_t c = s & 0xFFFFFFu;
        if constexpr (Tint) c = KitTint(c, kr, kg, kb);
        if constexpr (Mode == BLEND_NONE) {
            if (a == 255) {
                *d = c;
                return;
            }
        }
        uint32_t k = Factor(a);
        if constexpr (Mode == BLEND_ADD) {
            *d = KitAddSaturate(*d, KitScale(c, k));
        } else {
            *d = KitLerp(*d, c, k);
        }
    }

#if defined(__SSE2__)
    void Put4(uint32_t* d, __m128i s) const { Blend4(d, _mm_or_si128(s, opaque4)); }

    // Lanes cleared in keep leave the screen as it is.
    void Put4(uint32_t* d, __m128i s, __m128i keep) const {
        Blend4(d, _mm_and_si128(_mm_or_si128(s, opaque4), keep));
    }

    __m128i Tinted4(__m128i s) const {
        if constexpr (!Tint) return s;
        const __m128i zero = _mm_setzero_si128();
        __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint16), 8);
        __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint16), 8);
        return _mm_packus_epi16(lo, hi);
    }

    // A transparent pixel has a factor of 0 and blends to the screen's own colour, so the
    // arithmetic needs no branches; groups that are wholly transparent, or under no blend only
    // of full and no coverage, skip it.
    void Blend4(uint32_t* d, __m128i s) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i alphaBits = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
        __m128i alpha = _mm_and_si128(s, alphaBits);
        int clear = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(alpha, zero)));
        if (clear == 0xF) return;
        if constexpr (Mode == BLEND_NONE) {
            __m128i full = _mm_cmpeq_epi32(alpha, alphaBits);
            int fullLanes = _mm_movemask_ps(_mm_castsi128_ps(full));
            if ((fullLanes | clear) == 0xF) {
                __m128i c = _mm_and_si128(Tinted4(s), _mm_set1_epi32(0x00FFFFFF));
                __m128i* p = reinterpret_cast<__m128i*>(d);
                // A group that covers the screen wholly need not read it.
                if (fullLanes != 0xF) {
                    __m128i kept = _mm_andnot_si128(full, _mm_loadu_si128(p));
                    c = _mm_or_si128(kept, _mm_and_si128(full, c));
                }
                _mm_storeu_si128(p, c);
                return;
            }
        }
        __m128i k = _mm_srli_epi32(s, 24);
        if constexpr (Mode != BLEND_NONE) k = _mm_srli_epi32(_mm_mullo_epi16(k, weight16), 8);
        k = _mm_add_epi32(k, _mm_srli_epi32(k, 7));
        k = _mm_or_si128(k, _mm_slli_epi32(k, 16));
        __m128i kLo = _mm_unpacklo_epi32(k, k);
        __m128i kHi = _mm_unpackhi_epi32(k, k);
        __m128i sLo = _mm_unpacklo_epi8(s, zero);
        __m128i sHi = _mm_unpackhi_epi8(s, zero);
        if constexpr (Tint) {
            sLo = _mm_srli_epi16(_mm_mullo_epi16(sLo, tint16), 8);
            sHi = _mm_srli_epi16(_mm_mullo_epi16(sHi, tint16), 8);
        }
        __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
        __m128i dLo = _mm_unpacklo_epi8(dv, zero);
        __m128i dHi = _mm_unpackhi_epi8(dv, zero);
        __m128i rLo, rHi;
        if constexpr (Mode == BLEND_ADD) {
            rLo = _mm_add_epi16(dLo, _mm_srli_epi16(_mm_mullo_epi16(sLo, kLo), 8));
            rHi = _mm_add_epi16(dHi, _mm_srli_epi16(_mm_mullo_epi16(sHi, kHi), 8));
        } else {
            const __m128i full = _mm_set1_epi16(256);
            rLo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sLo, kLo),
                                               _mm_mullo_epi16(dLo, _mm_sub_epi16(full, kLo))),
                                 8);
            rHi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sHi, kHi),
                                               _mm_mullo_epi16(dHi, _mm_sub_epi16(full, kHi))),
                                 8);
        }
        __m128i r = _mm_and_si128(_mm_packus_epi16(rLo, rHi), _mm_set1_epi32(0x00FFFFFF));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), r);
    }
#endif
};

template <int Mode, bool Tint>
GraphOp<Mode, Tint> MakeGraphOp(uint32_t w, uint32_t kr, uint32_t kg, uint32_t kb,
                                uint32_t opaque) {
    GraphOp<Mode, Tint> op;
    op.weight = w;
    op.kr = kr;
    op.kg = kg;
    op.kb = kb;
    op.opaque = opaque;
#if defined(__SSE2__)
    op.weight16 = _mm_set1_epi32(static_cast<int32_t>(w));
    op.tint16 = _mm_setr_epi16(static_cast<int16_t>(kb), static_cast<int16_t>(kg),
                               static_cast<int16_t>(kr), 256, static_cast<int16_t>(kb),
                               static_cast<int16_t>(kg), static_cast<int16_t>(kr), 256);
    op.opaque4 = _mm_set1_epi32(static_cast<int32_t>(opaque));
#endif
    return op;
}

#if defined(__SSE2__)
// Lanes 0 .. n - 1 kept, the rest cleared, for the last 1 to 3 pixels of a run.
__m128i TailMask(int32_t n) {
    alignas(16) static const int32_t MASKS[4][4] = {
        {0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}};
    return _mm_load_si128(reinterpret_cast<const __m128i*>(MASKS[n]));
}
#endif

KitRowPath WidestRowPath() {
    if (KitAvx2Available()) return KitRowPath::AVX2;
#if defined(__SSE2__)
    return KitRowPath::SSE2;
#else
    return KitRowPath::PLAIN;
#endif
}

KitRowPath gRowPath = WidestRowPath();

// The test's reference drawing: none of the shortcuts a graph's spans allow, one pixel at a time.
bool gNoShortcuts = false;
KitRowPath gPathBeforeReference = gRowPath;

// A run of n pixels, src stepping by +1 or -1. The last group of four may reach past the run
// on the screen (the back screen has room for it past its end) but never past it in the graph.
template <int Step, class Op>
void BlitRun(uint32_t* d, const uint32_t* s, int32_t n, const Op& op, KitWideBlitFn wide,
             const KitRowParams& params) {
    int32_t i = 0;
    if (wide) {
        wide(d, s, n, params);
        return;
    }
#if defined(__SSE2__)
    if (gRowPath == KitRowPath::PLAIN) {
        for (; i < n; i++) op.Put(d + i, s[Step * i]);
        return;
    }
    for (; i + 4 <= n; i += 4) {
        if constexpr (Step > 0) {
            op.Put4(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        } else {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - i - 3));
            op.Put4(d + i, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3)));
        }
    }
    if (i < n) {
        alignas(16) uint32_t rest[4] = {0, 0, 0, 0};
        for (int32_t j = 0; i + j < n; j++) rest[j] = s[Step * (i + j)];
        op.Put4(d + i, _mm_load_si128(reinterpret_cast<const __m128i*>(rest)), TailMask(n - i));
    }
#else
    for (; i < n; i++) op.Put(d + i, s[Step * i]);
#endif
}

// A run of pixels of full coverage under no blend and no tint, four at a time where SSE2 is there.
void CopyOpaqueRun(uint32_t* d, const uint32_t* s, int32_t n) {
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    for (; i + 4 <= n; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(v, colour));
    }
#endif
    for (; i < n; i++) d[i] = s[i] & 0xFFFFFFu;
}

// Calls f with the pixel operation for the current state; each combination is its own
// instantiation so the inner loops carry no mode tests.
// The drawing state as the wide rows take it. binary: the graph's pixels are all of full or no
// coverage (so are they all when transparency is ignored).
KitRowParams RowParamsNow(bool trans, bool binary) {
    int32_t mode =
        gKitDraw.blend == BLEND_ALPHA || gKitDraw.blend == BLEND_ADD ? gKitDraw.blend : BLEND_NONE;
    uint32_t opaque = trans ? 0u : 0xFF000000u;
    return KitRowParams{mode,
                        Tinted(),
                        KitFactor(gKitDraw.blendValue),
                        KitFactor(gKitDraw.bright[0]),
                        KitFactor(gKitDraw.bright[1]),
                        KitFactor(gKitDraw.bright[2]),
                        opaque,
                        binary || opaque != 0};
}

template <class F>
void WithGraphOp(bool trans, F&& f) {
    const KitRowParams p = RowParamsNow(trans, false);
    const uint32_t w = p.weight, kr = p.kr, kg = p.kg, kb = p.kb, opaque = p.opaque;
    const bool tint = p.tint;
    switch (p.mode) {
        case BLEND_ALPHA:
            if (tint) {
                f(MakeGraphOp<BLEND_ALPHA, true>(w, kr, kg, kb, opaque));
            } else {
                f(MakeGraphOp<BLEND_ALPHA, false>(w, kr, kg, kb, opaque));
            }
            break;
        case BLEND_ADD:
            if (tint) {
                f(MakeGraphOp<BLEND_ADD, true>(w, kr, kg, kb, opaque));
            } else {
                f(MakeGraphOp<BLEND_ADD, false>(w, kr, kg, kb, opaque));
            }
            break;
        default:
            if (tint) {
                f(MakeGraphOp<BLEND_NONE, true>(w, kr, kg, kb, opaque));
            } else {
                f(MakeGraphOp<BLEND_NONE, false>(w, kr, kg, kb, opaque));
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

// The part of the graph an affine draw samples: all of it, or for a keyed draw the box around
// the pixels with coverage, since samples outside it would leave the screen as it is.
struct SampledBox {
    const uint32_t* px;  // the box's top-left pixel
    int32_t x1, y1, x2, y2;
    int64_t uOff, vOff;  // x1 and y1 in fixed point
    uint64_t uLimit, vLimit;
    // Rows may lie beyond one edge of the box all along (a bound that narrows no columns, as in
    // draws not turned), and are worth testing for it at their ends.
    bool edgeRows = false;

    SampledBox(const KitGraph& g, int32_t l, int32_t t, int32_t r, int32_t b)
        : px(g.pixels + static_cast<int64_t>(t) * g.stride + l),
          x1(l),
          y1(t),
          x2(r),
          y2(b),
          uOff(int64_t{l} << 16),
          vOff(int64_t{t} << 16),
          uLimit(static_cast<uint64_t>(r - l) << 16),
          vLimit(static_cast<uint64_t>(b - t) << 16) {}
};

// Rows of an affine draw handed to the wide code at a time.
constexpr int32_t WIDE_AFFINE_ROWS = 64;

// Rows of one affine draw on their way to the wide code.
struct WideAffineBatch {
    KitWideAffineFn row;
    const KitRowParams* params;
    uint32_t du, dv;
    const uint32_t* px;
    uint32_t stride;
    KitAffineRun runs[WIDE_AFFINE_ROWS];  // filled as rows come, so not cleared first
    int32_t count = 0;

    WideAffineBatch(KitWideAffineFn r, const KitRowParams* p, uint32_t u, uint32_t v,
                    const uint32_t* pixels, uint32_t s)
        : row(r), params(p), du(u), dv(v), px(pixels), stride(s) {}

    void Add(uint32_t* d, int32_t n, uint32_t u, uint32_t v) {  // n >= 1
        runs[count++] = KitAffineRun{static_cast<int32_t>(d - gKitBackScreen), n, u, v};
        if (count == static_cast<int32_t>(std::size(runs))) Flush();
    }
    void Flush() {
        if (count > 0) row(runs, count, du, dv, px, stride, *params);
        count = 0;
    }
};

template <KitCover Cover>
bool Inside(const AffineRow& r, int64_t i, const SampledBox& box) {
    int64_t u = r.u + r.du * i - box.uOff;
    int64_t v = r.v + r.dv * i - box.vOff;
    if (static_cast<uint64_t>(u) >= box.uLimit || static_cast<uint64_t>(v) >= box.vLimit)
        return false;
    if constexpr (Cover == KitCover::UPPER_RIGHT) return r.side + r.dside * i >= 0;
    if constexpr (Cover == KitCover::LOWER_LEFT) return r.side + r.dside * i < 0;
    return true;
}

// Positions are linear along a row, so one whose samples i and j lie beyond the same edge of the
// box has none inside between them: rows above or below a keyed graph's cover, drawn unturned.
inline bool BeyondOneEdge(const AffineRow& r, int64_t i, int64_t j, const SampledBox& box) {
    auto beyond = [](int64_t a, int64_t b, int64_t limit) {
        return (a < 0 && b < 0) || (a >= limit && b >= limit);
    };
    return beyond(r.u + r.du * i - box.uOff, r.u + r.du * j - box.uOff,
                  static_cast<int64_t>(box.uLimit)) ||
           beyond(r.v + r.dv * i - box.vOff, r.v + r.dv * j - box.vOff,
                  static_cast<int64_t>(box.vLimit));
}

// A run of an affine row whose every sample lies inside the box, one or four pixels at a time.
// Kept out of line: inlined into the row loop it would crowd the wide path's registers.
template <class Op>
[[gnu::noinline]] void PutAffineRun(uint32_t* d, int32_t n, uint32_t u, uint32_t v, uint32_t du,
                                    uint32_t dv, const uint32_t* px, uint32_t stride,
                                    const Op& op) {
    auto sample = [&](uint32_t uu, uint32_t vv) { return px[(vv >> 16) * stride + (uu >> 16)]; };
    int32_t i = 0;
#if defined(__SSE2__)
    if (gRowPath == KitRowPath::PLAIN) {
        for (; i < n; i++, u += du, v += dv) op.Put(d + i, sample(u, v));
        return;
    }
    for (; i + 4 <= n; i += 4) {
        uint32_t p0 = sample(u, v);
        uint32_t p1 = sample(u + du, v + dv);
        uint32_t p2 = sample(u + 2 * du, v + 2 * dv);
        uint32_t p3 = sample(u + 3 * du, v + 3 * dv);
        op.Put4(d + i, _mm_setr_epi32(static_cast<int32_t>(p0), static_cast<int32_t>(p1),
                                      static_cast<int32_t>(p2), static_cast<int32_t>(p3)));
        u += 4 * du;
        v += 4 * dv;
    }
    if (i < n) {
        alignas(16) uint32_t rest[4] = {0, 0, 0, 0};
        for (int32_t j = 0; i + j < n; j++, u += du, v += dv) rest[j] = sample(u, v);
        op.Put4(d + i, _mm_load_si128(reinterpret_cast<const __m128i*>(rest)), TailMask(n - i));
    }
#else
    for (; i < n; i++, u += du, v += dv) op.Put(d + i, sample(u, v));
#endif
}

// The pixels of a row that sample inside the covered area form one run, since every bound
// is linear along the row. The run is found exactly at its two ends, so the loop in between
// tests nothing. The columns before from, and those from to on, are known to sample outside the
// box.
template <KitCover Cover, class Op>
[[gnu::always_inline]] inline void DrawAffineRow(uint32_t* d, int32_t from, int32_t to, AffineRow r,
                                                 const KitGraph& g, const SampledBox& box,
                                                 const Op& op, WideAffineBatch* wide) {
    int32_t start = from, n = to;
    if (box.edgeRows && start < n && BeyondOneEdge(r, start, n - 1, box)) return;
    while (start < n && !Inside<Cover>(r, start, box)) start++;
    while (n > start && !Inside<Cover>(r, n - 1, box)) n--;
    if (start >= n) return;
    // From here on every sample lies inside the box, so 32 bits hold the positions (and the
    // steps, whenever a second sample follows).
    uint32_t u = static_cast<uint32_t>(r.u + r.du * start - box.uOff);
    uint32_t v = static_cast<uint32_t>(r.v + r.dv * start - box.vOff);
    if (wide) {
        wide->Add(d + start, n - start, u, v);
        return;
    }
    PutAffineRun(d + start, n - start, u, v, static_cast<uint32_t>(r.du),
                 static_cast<uint32_t>(r.dv), box.px, static_cast<uint32_t>(g.stride), op);
}

uint32_t gPixelGeneration = 1;

const KitGraphSpans& SpansOf(const KitGraph& g) {
    KitGraphSpans& sp = g.spans;
    if (sp.made == gPixelGeneration) return sp;
    sp.rows.resize(static_cast<size_t>(g.height));
    int32_t x1 = g.width, y1 = g.height, x2 = 0, y2 = 0;
    bool binary = true;
    for (int32_t y = 0; y < g.height; y++) {
        const uint32_t* row = g.pixels + static_cast<int64_t>(y) * g.stride;
        int32_t begin = 0, end = g.width;
        while (begin < end && (row[begin] >> 24) == 0) begin++;
        while (end > begin && (row[end - 1] >> 24) == 0) end--;
        if (begin == end) {
            sp.rows[static_cast<size_t>(y)] = {0, 0, false};
            continue;
        }
        bool opaque =
            std::all_of(row + begin, row + end, [](uint32_t p) { return p >> 24 == 255; });
        // Outside the span every pixel has no coverage.
        binary = binary && (opaque || std::all_of(row + begin, row + end, [](uint32_t p) {
                                uint32_t a = p >> 24;
                                return a == 0 || a == 255;
                            }));
        sp.rows[static_cast<size_t>(y)] = {begin, end, opaque};
        x1 = std::min(x1, begin);
        x2 = std::max(x2, end);
        y1 = std::min(y1, y);
        y2 = y + 1;
    }
    if (x1 >= x2) x1 = y1 = x2 = y2 = 0;
    sp.x1 = x1;
    sp.y1 = y1;
    sp.x2 = x2;
    sp.y2 = y2;
    sp.binary = binary;
    sp.made = gPixelGeneration;
    return sp;
}

int64_t ToFixed(double v) {
    // floor, not truncation, for positions a little left of the graph
    constexpr double OFFSET = 1099511627776.0;  // 2^40
    return static_cast<int64_t>(v * 65536.0 + OFFSET) - static_cast<int64_t>(OFFSET);
}

}  // namespace

// --- Drawing state -----------------------------------------------------------------------------

KitRowPath KitWidestRowPath() { return WidestRowPath(); }

void KitUseRowPath(KitRowPath path) { gRowPath = std::min(path, WidestRowPath()); }

KitRowPath KitCurrentRowPath() { return gRowPath; }

void KitUseReferenceDrawing(bool on) {
    if (on == gNoShortcuts) return;
    gNoShortcuts = on;
    if (on) gPathBeforeReference = gRowPath;
    gRowPath = on ? KitRowPath::PLAIN : gPathBeforeReference;
}

void KitGraphPixelsChanged() {
    if (++gPixelGeneration == 0) gPixelGeneration = 1;
}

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

// Four pixels at a time where SSE2 is there, with the same arithmetic as Plot.
void KitSolidPen::Span(uint32_t* d, int32_t n) const {
    if (mode == BLEND_NONE) {
        for (int32_t i = 0; i < n; i++) d[i] = colour;
        return;
    }
    int32_t i = 0;
#if defined(__SSE2__)
    // The plain path leaves every pixel to the loop below.
    const int32_t grouped = gRowPath == KitRowPath::PLAIN ? 0 : n;
    const __m128i zero = _mm_setzero_si128();
    if (mode == BLEND_ADD) {
        const __m128i add = _mm_set1_epi32(static_cast<int32_t>(addend));
        for (; i + 4 <= grouped; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(d + i);
            _mm_storeu_si128(p, _mm_adds_epu8(_mm_loadu_si128(p), add));
        }
    } else {
        const __m128i src =
            _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), zero),
                            _mm_set1_epi16(static_cast<int16_t>(factor)));
        const __m128i keep = _mm_set1_epi16(static_cast<int16_t>(256 - factor));
        for (; i + 4 <= grouped; i += 4) {
            __m128i* p = reinterpret_cast<__m128i*>(d + i);
            __m128i dv = _mm_loadu_si128(p);
            __m128i lo = _mm_srli_epi16(
                _mm_add_epi16(src, _mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), keep)), 8);
            __m128i hi = _mm_srli_epi16(
                _mm_add_epi16(src, _mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), keep)), 8);
            _mm_storeu_si128(p, _mm_and_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(0xFFFFFF)));
        }
    }
#endif
    for (; i < n; i++) Plot(d + i);
}

void KitSolidPen::PlotBits(uint64_t bits, int32_t x, int32_t y) const {
    const KitRect& c = gKitDraw.clip;
    if (y < c.y1 || y >= c.y2) return;
    int64_t lo = int64_t{c.x1} - x, hi = int64_t{c.x2} - x;  // the bits inside: [lo, hi)
    if (hi <= 0 || lo >= 64) return;
    if (lo > 0) bits &= ~uint64_t{0} << lo;
    if (hi < 64) bits &= ~uint64_t{0} >> (64 - hi);
    int64_t at = int64_t{y} * KIT_SCREEN_WIDTH + x;
    auto each = [&](auto plot) {
        for (; bits; bits &= bits - 1) plot(&gKitBackScreen[at + __builtin_ctzll(bits)]);
    };
    if (mode == BLEND_ALPHA) {
        each([this](uint32_t* d) { *d = KitLerp(*d, colour, factor); });
    } else if (mode == BLEND_ADD) {
        each([this](uint32_t* d) { *d = KitAddSaturate(*d, addend); });
    } else {
        each([this](uint32_t* d) { *d = colour; });
    }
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
        for (int64_t dy = -ry; dy <= ry; dy++) pen.PlotClipped(cx, int64_t{cy} + dy);
    } else if (ry == 0) {
        for (int64_t dx = -rx; dx <= rx; dx++) pen.PlotClipped(int64_t{cx} + dx, cy);
    } else {
        DrawEllipseOutline(cx, cy, rx, ry, pen);
    }
    return 0;
}

// --- Graphs ------------------------------------------------------------------------------------

void KitBlitGraph(const KitGraph& g, int64_t x, int64_t y, bool mirrored, bool trans) {
    if (g.width <= 0 || g.height <= 0 || DrawsNothing()) return;
    const KitRect& c = gKitDraw.clip;
    // Kept wide until the rows and columns are known to lie within the clip area.
    int64_t l = std::max<int64_t>(x, c.x1), r = std::min<int64_t>(x + g.width, c.x2);
    int64_t t = std::max<int64_t>(y, c.y1), b = std::min<int64_t>(y + g.height, c.y2);
    // A keyed draw leaves the screen as it is outside each row's span.
    const KitGraphSpans* spans = trans && !gNoShortcuts ? &SpansOf(g) : nullptr;
    if (spans) {
        t = std::max<int64_t>(t, y + spans->y1);
        b = std::min<int64_t>(b, y + spans->y2);
    }
    if (l >= r || t >= b) return;
    WithGraphOp(trans, [&](const auto& op) {
        const KitRowParams params = RowParamsNow(trans, spans && spans->binary);
        const KitWideBlitFn wide =
            gRowPath == KitRowPath::AVX2 ? KitWideBlitRowFor(params, mirrored) : nullptr;
        // The plain path keeps to the pixel operation, so the row-path test checks the copy.
        const bool copies =
            std::decay_t<decltype(op)>::COPIES_OPAQUE && !mirrored && gRowPath != KitRowPath::PLAIN;
        const KitWideCopyFn wideCopy = gRowPath == KitRowPath::AVX2 ? KitWideCopyRow() : nullptr;
        // Copies the loop can keep in registers, rather than reload through the captures (the
        // stores to the screen might alias them) row by row.
        const KitGraphSpans::Row* spanRows = spans ? spans->rows.data() : nullptr;
        const uint32_t* pixels = g.pixels;
        const int64_t stride = g.stride, width = g.width, gx = x, firstRow = y;
        const int32_t left = static_cast<int32_t>(l), right = static_cast<int32_t>(r);
        const bool flip = mirrored;
        for (int32_t row = static_cast<int32_t>(t); row < b; row++) {
            int32_t rl = left, rr = right;
            bool opaque = !trans;  // a keyed row without spans is not known to be opaque
            if (spanRows) {
                const KitGraphSpans::Row& span = spanRows[row - firstRow];
                // Graph column c lands on x + c, or mirrored on x + width - 1 - c.
                int64_t from = flip ? gx + width - span.end : gx + span.begin;
                int64_t to = from + (span.end - span.begin);
                rl = static_cast<int32_t>(std::max<int64_t>(left, from));
                rr = static_cast<int32_t>(std::min<int64_t>(right, to));
                if (rl >= rr) continue;
                opaque = span.opaque;
            }
            const uint32_t* src = pixels + (row - firstRow) * stride;
            uint32_t* dst = &gKitBackScreen[row * KIT_SCREEN_WIDTH + rl];
            if (copies && opaque) {
                if (wideCopy) {
                    wideCopy(dst, src + (rl - gx), rr - rl);
                } else {
                    CopyOpaqueRun(dst, src + (rl - gx), rr - rl);
                }
            } else if (flip) {
                BlitRun<-1>(dst, src + (width - 1 - (rl - gx)), rr - rl, op, wide, params);
            } else {
                BlitRun<1>(dst, src + (rl - gx), rr - rl, op, wide, params);
            }
        }
    });
}

// Coefficients beyond this belong to a graph shrunk below a pixel; they are not drawn, which
// also keeps the fixed-point arithmetic in range.
constexpr double MAX_AFFINE_STEP = 1048576.0;
// 2^31 graph pixels: a row of the screen moves at most 640 steps of MAX_AFFINE_STEP, under 2^30,
// so a row starting further off never meets a graph of at most 2^15 pixels a side, and positions
// below this keep the 16.16 arithmetic, a side test's products included, within 64 bits.
constexpr double FAR_OFF_GRAPH = 2147483648.0;
static_assert(KIT_SCREEN_WIDTH * MAX_AFFINE_STEP + KIT_MAX_GRAPH_SIDE < FAR_OFF_GRAPH,
              "a row starting far off the graph must not reach it");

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
    // Rows and columns whose centres may fall inside, a pixel wider than needed. The rows are
    // cut to the clip area on both sides before they become integers: corners may lie anywhere.
    const double clipTop = c.y1, clipBottom = c.y2;
    double spanLo = std::max(std::floor(minX) - 1.0, static_cast<double>(c.x1));
    double spanHi = std::min(std::ceil(maxX) + 1.0, static_cast<double>(c.x2));
    double topRow = std::max(std::floor(minY) - 1.0, clipTop);
    double bottomRow = std::min(std::ceil(maxY) + 1.0, clipBottom);
    if (!(spanLo < spanHi) || !(topRow < bottomRow)) return;
    const int32_t top = static_cast<int32_t>(topRow);
    const int32_t bottom = static_cast<int32_t>(bottomRow);

    SampledBox box(g, 0, 0, g.width, g.height);
    KitBoxColumns boxU, boxV;
    bool binary = false;
    if (trans && !gNoShortcuts) {
        const KitGraphSpans& sp = SpansOf(g);
        if (sp.x1 >= sp.x2) return;
        box = SampledBox(g, sp.x1, sp.y1, sp.x2, sp.y2);
        binary = sp.binary;
    }
    // Column 0's centre on row top's centre, and the steps from there. The columns of a row, and
    // so the column its fixed-point stepping starts from, are those of the whole graph whatever
    // the box: a sample near a graph-pixel boundary then falls on the same side as without the
    // box, which only skips samples that would leave the screen as it is.
    double yc = top + 0.5;
    const KitRowBound rowU(m.u0 + m.uy * yc + m.ux * 0.5, m.uy, m.ux, 0, g.width);
    const KitRowBound rowV(m.v0 + m.vy * yc + m.vx * 0.5, m.vy, m.vx, 0, g.height);
    AffineRow first{};
    constexpr double HALF_UNIT = 0.5 / 65536.0;  // steps are rounded, not floored
    first.du = ToFixed(m.ux + HALF_UNIT);
    first.dv = ToFixed(m.vx + HALF_UNIT);
    first.dside = first.du * g.height - first.dv * g.width;
    if (box.x2 - box.x1 < g.width || box.y2 - box.y1 < g.height) {
        boxU = KitBoxColumns(rowU, m.ux, first.du, box.x1, box.x2, g.width, bottom - top);
        boxV = KitBoxColumns(rowV, m.vx, first.dv, box.y1, box.y2, g.height, bottom - top);
        box.edgeRows = !boxU.Narrows() || !boxV.Narrows();
    }
    // Only a bound nearly parallel to the rows can rule out a whole row before the columns do.
    const bool rowsMayMiss = rowU.flat || rowV.flat;
    int32_t y = top;
    KitRowBound boundU = rowU, boundV = rowV;
    // Most draws are whole graphs on the wide path: straight to the wide code, four rows at a
    // time, with nothing made that only the narrow paths need.
    const KitRowParams params = RowParamsNow(trans, binary);
    WideAffineBatch batch{
        KitWideAffineRowFor(params),     &params, static_cast<uint32_t>(first.du),
        static_cast<uint32_t>(first.dv), box.px,  static_cast<uint32_t>(g.stride)};
    if (cover == KitCover::WHOLE && gRowPath == KitRowPath::AVX2) {
        const KitWideAffineRunsFn wideRuns = KitWideAffineRuns();
        const KitAffineRowsJob job{spanLo,     spanHi,     boxU,        boxV,     m.ux,
                                   m.vx,       first.du,   first.dv,    box.uOff, box.vOff,
                                   box.uLimit, box.vLimit, box.edgeRows};
        while (y < bottom) {
            int32_t rows = std::min(bottom - y, WIDE_AFFINE_ROWS);
            // The rows' runs go in after those already waiting: the batch has room for them only
            // while it is empty.
            assert(batch.count == 0 && rows <= static_cast<int32_t>(std::size(batch.runs)));
            int32_t done = wideRuns(boundU, boundV, job, y, rows, batch.runs, batch.count);
            batch.Flush();
            y += done;
            if (done < rows) break;  // the rest row by row
        }
        if (y >= bottom) return;
    }
    WithGraphOp(trans, [&](const auto& op) {
        WideAffineBatch* wide = gRowPath == KitRowPath::AVX2 ? &batch : nullptr;
        // The cover is fixed for the draw, so each kind gets a loop without it.
        auto rows = [&](auto coverTag) {
            constexpr KitCover COVER = decltype(coverTag)::value;
            // Copies the loop can keep in registers, rather than reload through the captures (the
            // stores to the screen might alias them) row by row.
            KitRowBound bu = boundU, bv = boundV;
            AffineRow r = first;
            const SampledBox inBox = box;
            const KitBoxColumns inU = boxU, inV = boxV;
            const double ux = m.ux, vx = m.vx, sLo = spanLo, sHi = spanHi;
            const int64_t w = g.width, h = g.height;
            const bool mayMiss = rowsMayMiss;
            for (int32_t row = y; row < bottom; row++, bu.NextRow(), bv.NextRow()) {
                if (mayMiss && (!bu.RowMayHit() || !bv.RowMayHit())) continue;
                double lo = std::max(sLo, std::max(bu.lo, bv.lo));
                double hi = std::min(sHi, std::min(bu.hi, bv.hi) + 1.0);
                if (lo >= hi) continue;
                int32_t xs = static_cast<int32_t>(lo);
                int32_t xe = static_cast<int32_t>(hi);
                if (xs >= xe) continue;
                const double u = bu.a + ux * xs, v = bv.a + vx * xs;
                // A row starting this far off the graph cannot reach it within the screen's
                // width, and its fixed-point positions would not fit.
                if (!(std::fabs(u) < FAR_OFF_GRAPH && std::fabs(v) < FAR_OFF_GRAPH)) continue;
                // One unit below the exact position, so that a sample falling exactly on a pixel
                // boundary of the graph (odd sizes turned by right angles) takes the lower pixel.
                r.u = ToFixed(u) - 1;
                r.v = ToFixed(v) - 1;
                // Side of the diagonal from (0, 0) to (w, h), scaled to keep integers.
                if constexpr (COVER != KitCover::WHOLE) r.side = r.u * h - r.v * w;
                // The columns that may sample inside the covered box, from xs.
                const int32_t n = xe - xs;
                const double refU = inU.fromLo ? bu.lo : bu.hi, refV = inV.fromLo ? bv.lo : bv.hi;
                const double boxLo = std::max(refU + inU.lo, refV + inV.lo) - xs;
                const double boxHi = std::min(refU + inU.hi, refV + inV.hi) + 1.0 - xs;
                const int32_t from = boxLo > 0 ? (boxLo < n ? static_cast<int32_t>(boxLo) : n) : 0;
                const int32_t to =
                    boxHi < n ? (boxHi > from ? static_cast<int32_t>(boxHi) : from) : n;
                DrawAffineRow<COVER>(&gKitBackScreen[row * KIT_SCREEN_WIDTH + xs], from, to, r, g,
                                     inBox, op, wide);
            }
        };
        switch (cover) {
            case KitCover::UPPER_RIGHT:
                rows(std::integral_constant<KitCover, KitCover::UPPER_RIGHT>{});
                break;
            case KitCover::LOWER_LEFT:
                rows(std::integral_constant<KitCover, KitCover::LOWER_LEFT>{});
                break;
            default:
                rows(std::integral_constant<KitCover, KitCover::WHOLE>{});
                break;
        }
        batch.Flush();
    });
}
