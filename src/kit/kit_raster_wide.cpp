// Graph rows drawn eight pixels at a time with AVX2, on processors that have it; the results
// are the same to the bit as the four-at-a-time and one-at-a-time paths of kit_raster.cpp.
#include <limits>

#include "kit_raster.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

#define KIT_WIDE __attribute__((target("avx2")))

namespace {

struct WideParams {
    __m256i weight;  // blend value in the low half of each 32-bit lane
    __m256i full;    // the factor of a pixel of full coverage, in every 16-bit lane
    __m256i tint;    // b, g, r, a factors in 16-bit lanes
    __m256i opaque;
};

KIT_WIDE WideParams MakeParams(const KitRowParams& p) {
    WideParams w;
    w.weight = _mm256_set1_epi32(static_cast<int32_t>(p.weight));
    uint32_t k = p.mode == BLEND_NONE ? 255 : (255 * p.weight) >> 8;
    w.full = _mm256_set1_epi16(static_cast<int16_t>(k + (k >> 7)));
    w.tint = _mm256_set1_epi64x(static_cast<int64_t>(
        (uint64_t{256} << 48) | (uint64_t{p.kr} << 32) | (uint64_t{p.kg} << 16) | uint64_t{p.kb}));
    w.opaque = _mm256_set1_epi32(static_cast<int32_t>(p.opaque));
    return w;
}

template <bool Tint>
KIT_WIDE inline __m256i Tinted8(__m256i s, const WideParams& w) {
    if constexpr (!Tint) return s;
    // (s * t) >> 8 as the high half of (s << 8) * t.
    const __m256i zero = _mm256_setzero_si256();
    __m256i lo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, s), w.tint);
    __m256i hi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, s), w.tint);
    return _mm256_packus_epi16(lo, hi);
}

// s already has the opaque bits and any cleared lanes applied. Binary: every lane is of full or
// no coverage, so one factor serves all and the clear lanes keep the screen.
template <int Mode, bool Tint, bool Binary>
KIT_WIDE inline void Blend8(uint32_t* d, __m256i s, const WideParams& w) {
    const __m256i zero = _mm256_setzero_si256();
    // Many groups are wholly transparent (the margins of sprites) or, under no blend, a mix of
    // full and no coverage; neither needs the blend arithmetic. A binary blend does it anyway:
    // it is short, and a branch on the margins mispredicts more than it saves.
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    __m256i alpha = _mm256_and_si256(s, alphaBits);
    int clear = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(alpha, zero)));
    if (!Binary && clear == 0xFF) return;
    if constexpr (Mode == BLEND_NONE) {
        __m256i full = _mm256_cmpeq_epi32(alpha, alphaBits);
        int fullLanes = _mm256_movemask_ps(_mm256_castsi256_ps(full));
        if ((fullLanes | clear) == 0xFF) {
            __m256i c = _mm256_and_si256(Tinted8<Tint>(s, w), _mm256_set1_epi32(0x00FFFFFF));
            __m256i* p = reinterpret_cast<__m256i*>(d);
            // A group that covers the screen wholly need not read it.
            if (fullLanes != 0xFF) c = _mm256_blendv_epi8(_mm256_loadu_si256(p), c, full);
            _mm256_storeu_si256(p, c);
            return;
        }
    }
    __m256i kLo = w.full, kHi = w.full;
    if constexpr (!Binary) {
        __m256i k = _mm256_srli_epi32(s, 24);
        if constexpr (Mode != BLEND_NONE) k = _mm256_srli_epi32(_mm256_mullo_epi16(k, w.weight), 8);
        k = _mm256_add_epi32(k, _mm256_srli_epi32(k, 7));
        k = _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
        kLo = _mm256_unpacklo_epi32(k, k);
        kHi = _mm256_unpackhi_epi32(k, k);
    }
    __m256i sLo = _mm256_unpacklo_epi8(s, zero);
    __m256i sHi = _mm256_unpackhi_epi8(s, zero);
    if constexpr (Tint) {
        sLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, s), w.tint);
        sHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, s), w.tint);
    }
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    __m256i r;
    if constexpr (Mode == BLEND_ADD) {
        // (s * k) >> 8 is the high half of (s << 8) * k, and adding bytes with saturation is
        // what adding in 16 bits and packing did.
        __m256i up = _mm256_unpacklo_epi8(zero, s), uph = _mm256_unpackhi_epi8(zero, s);
        if constexpr (Tint) {
            up = _mm256_slli_epi16(sLo, 8);
            uph = _mm256_slli_epi16(sHi, 8);
        }
        __m256i added =
            _mm256_packus_epi16(_mm256_mulhi_epu16(up, kLo), _mm256_mulhi_epu16(uph, kHi));
        r = _mm256_and_si256(_mm256_adds_epu8(dv, added), _mm256_set1_epi32(0x00FFFFFF));
    } else {
        const __m256i full = _mm256_set1_epi16(256);
        __m256i dLo = _mm256_unpacklo_epi8(dv, zero);
        __m256i dHi = _mm256_unpackhi_epi8(dv, zero);
        __m256i rLo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(sLo, kLo),
                             _mm256_mullo_epi16(dLo, _mm256_sub_epi16(full, kLo))),
            8);
        __m256i rHi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(sHi, kHi),
                             _mm256_mullo_epi16(dHi, _mm256_sub_epi16(full, kHi))),
            8);
        r = _mm256_and_si256(_mm256_packus_epi16(rLo, rHi), _mm256_set1_epi32(0x00FFFFFF));
    }
    if constexpr (Binary) r = _mm256_blendv_epi8(r, dv, _mm256_cmpeq_epi32(alpha, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), r);
}

// Lanes 0 .. n - 1 set, for the last 1 to 7 pixels of a run.
KIT_WIDE inline __m256i LaneMask(int32_t n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

template <int Step, int Mode, bool Tint, bool Binary>
KIT_WIDE void BlitRow(uint32_t* d, const uint32_t* s, int32_t n, const KitRowParams& p) {
    WideParams w = MakeParams(p);
    const __m256i reverse = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i v;
        if constexpr (Step > 0) {
            v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        } else {
            v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s - i - 7));
            v = _mm256_permutevar8x32_epi32(v, reverse);
        }
        Blend8<Mode, Tint, Binary>(d + i, _mm256_or_si256(v, w.opaque), w);
    }
    if (i < n) {
        __m256i keep = LaneMask(n - i);
        __m256i v;
        if constexpr (Step > 0) {
            v = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), keep);
        } else {
            // The lanes read backwards from s - i, so the mask is turned round with them.
            __m256i back = _mm256_permutevar8x32_epi32(keep, reverse);
            v = _mm256_maskload_epi32(reinterpret_cast<const int*>(s - i - 7), back);
            v = _mm256_permutevar8x32_epi32(v, reverse);
        }
        Blend8<Mode, Tint, Binary>(d + i, _mm256_and_si256(_mm256_or_si256(v, w.opaque), keep), w);
    }
}

// A run of full coverage under no blend and no tint: the colour bits, eight at a time. Runs of
// eight or more end with a group that overlaps the one before, which writes the same pixels.
KIT_WIDE void CopyOpaqueRow(uint32_t* d, const uint32_t* s, int32_t n) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    if (n < 8) {
        __m256i keep = LaneMask(n);
        __m256i v = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), keep);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d), keep, _mm256_and_si256(v, colour));
        return;
    }
    auto copy8 = [&](int32_t i) KIT_WIDE {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_and_si256(v, colour));
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) copy8(i);
    if (i < n) copy8(n - 8);
}

// A rectangle of a single colour under alpha or add, eight pixels at a time with the arithmetic
// of Plot; the last group of a row is masked to the row.
template <int Mode>
KIT_WIDE void FillGroups(const KitSolidPen& pen, uint32_t* d, int32_t n, int32_t rows) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i add = _mm256_set1_epi32(static_cast<int32_t>(pen.addend));
    const __m256i src = _mm256_mullo_epi16(
        _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int32_t>(pen.colour)), zero),
        _mm256_set1_epi16(static_cast<int16_t>(pen.factor)));
    const __m256i keep = _mm256_set1_epi16(static_cast<int16_t>(256 - pen.factor));
    const __m256i colourBits = _mm256_set1_epi32(0x00FFFFFF);
    auto blend = [&](__m256i dv) KIT_WIDE {
        if constexpr (Mode == BLEND_ADD) return _mm256_adds_epu8(dv, add);
        __m256i lo = _mm256_srli_epi16(
            _mm256_add_epi16(src, _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), keep)), 8);
        __m256i hi = _mm256_srli_epi16(
            _mm256_add_epi16(src, _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), keep)), 8);
        return _mm256_and_si256(_mm256_packus_epi16(lo, hi), colourBits);
    };
    const __m256i tail = LaneMask(n % 8);
    for (int32_t row = 0; row < rows; row++, d += KIT_SCREEN_WIDTH) {
        int32_t i = 0;
        for (; i + 8 <= n; i += 8) {
            __m256i* p = reinterpret_cast<__m256i*>(d + i);
            _mm256_storeu_si256(p, blend(_mm256_loadu_si256(p)));
        }
        if (i < n) {
            int* p = reinterpret_cast<int*>(d + i);
            _mm256_maskstore_epi32(p, tail, blend(_mm256_maskload_epi32(p, tail)));
        }
    }
}

// The graph pixels at eight positions, (v >> 16) * stride + (u >> 16) taken as one multiply-add
// of 16-bit halves. The indices go through memory and the pixels are loaded one by one: on some
// processors that is quicker than a gather, and on none much slower.
// Lanes outside keep read the first pixel instead, wherever their positions fall.
KIT_WIDE inline __m256i Sample8(const int* base, __m256i at, __m256i scale, __m256i keep) {
    alignas(32) int32_t index[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(index),
                       _mm256_and_si256(_mm256_madd_epi16(at, scale), keep));
    // Kept in memory: read back, an index is one load, where taking it out of the register
    // lane by lane costs two operations (and compilers choose that unless told).
    asm("" : "+m"(index));
    return _mm256_setr_epi32(base[index[0]], base[index[1]], base[index[2]], base[index[3]],
                             base[index[4]], base[index[5]], base[index[6]], base[index[7]]);
}

// Every sample of each run lies inside the graph. Positions are 16.16 fixed point.
template <int Mode, bool Tint, bool Binary>
KIT_WIDE void AffineRows(const KitAffineRun* runs, int32_t count, uint32_t du, uint32_t dv,
                         const uint32_t* px, uint32_t stride, const KitRowParams& p) {
    WideParams w = MakeParams(p);
    const __m256i steps = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i duLanes = _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int32_t>(du)));
    const __m256i dvLanes = _mm256_mullo_epi32(steps, _mm256_set1_epi32(static_cast<int32_t>(dv)));
    const __m256i du8 = _mm256_set1_epi32(static_cast<int32_t>(du * 8));
    const __m256i dv8 = _mm256_set1_epi32(static_cast<int32_t>(dv * 8));
    const __m256i highHalves = _mm256_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m256i scale = _mm256_set1_epi32(static_cast<int32_t>((stride << 16) | 1u));
    const int* base = reinterpret_cast<const int*>(px);
    for (const KitAffineRun* run = runs; run < runs + count; run++) {
        uint32_t* d = gKitBackScreen + run->at;
        int32_t n = run->n;
        __m256i u8 = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(run->u)), duLanes);
        __m256i v8 = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(run->v)), dvLanes);
        // Every group is masked to the run, whole or not: runs are short and of every length,
        // and one loop with no test for the last group mispredicts less.
        // Lanes past the run read the graph's first pixel, and are cleared after the load.
        const __m256i length = _mm256_set1_epi32(n);
        __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        int32_t i = 0;
        do {
            __m256i keep = _mm256_cmpgt_epi32(length, lane);
            __m256i at =
                _mm256_or_si256(_mm256_srli_epi32(u8, 16), _mm256_and_si256(v8, highHalves));
            __m256i s = _mm256_or_si256(Sample8(base, at, scale, keep), w.opaque);
            Blend8<Mode, Tint, Binary>(d + i, _mm256_and_si256(s, keep), w);
            u8 = _mm256_add_epi32(u8, du8);
            v8 = _mm256_add_epi32(v8, dv8);
            lane = _mm256_add_epi32(lane, _mm256_set1_epi32(8));
            i += 8;
        } while (i < n);
    }
}

// Fixed-point positions, steps and limits are integers well below 2^52, which doubles hold
// exactly, as they do the sums and products met here: the row-by-row loop's exact integer tests
// are made in doubles, four rows at a time.
constexpr double TWO_40 = 1099511627776.0;
constexpr double TWO_52 = 4503599627370496.0;
constexpr double MAX_SCALED = 1125899906842624.0;  // 2^50: a graph position far off any graph

static_assert(KIT_MAX_GRAPH_SIDE < 32768, "Sample8 takes rows, columns and strides as int16");
static_assert(sizeof(KitAffineRun) == 16, "a run is stored as one 128-bit lane group");

// Where the samples of four rows fall at column i of each row, against the sampled box.
struct RunBox {
    __m256d baseU, baseV, du, dv, uLimit, vLimit;

    KIT_WIDE __m256d Outside(__m256d i) const {
        return OutsideAt(_mm256_add_pd(baseU, _mm256_mul_pd(du, i)),
                         _mm256_add_pd(baseV, _mm256_mul_pd(dv, i)));
    }

    // Lanes whose positions at columns i and j lie both before or both past the same edge.
    KIT_WIDE __m256d BeyondOneEdge(__m256d i, __m256d j) const {
        const __m256d zero = _mm256_setzero_pd();
        __m256d ui = _mm256_add_pd(baseU, _mm256_mul_pd(du, i));
        __m256d uj = _mm256_add_pd(baseU, _mm256_mul_pd(du, j));
        __m256d vi = _mm256_add_pd(baseV, _mm256_mul_pd(dv, i));
        __m256d vj = _mm256_add_pd(baseV, _mm256_mul_pd(dv, j));
        __m256d beforeU =
            _mm256_and_pd(_mm256_cmp_pd(ui, zero, _CMP_LT_OQ), _mm256_cmp_pd(uj, zero, _CMP_LT_OQ));
        __m256d pastU = _mm256_and_pd(_mm256_cmp_pd(ui, uLimit, _CMP_GE_OQ),
                                      _mm256_cmp_pd(uj, uLimit, _CMP_GE_OQ));
        __m256d beforeV =
            _mm256_and_pd(_mm256_cmp_pd(vi, zero, _CMP_LT_OQ), _mm256_cmp_pd(vj, zero, _CMP_LT_OQ));
        __m256d pastV = _mm256_and_pd(_mm256_cmp_pd(vi, vLimit, _CMP_GE_OQ),
                                      _mm256_cmp_pd(vj, vLimit, _CMP_GE_OQ));
        return _mm256_or_pd(_mm256_or_pd(beforeU, pastU), _mm256_or_pd(beforeV, pastV));
    }

    KIT_WIDE __m256d OutsideAt(__m256d u, __m256d v) const {
        const __m256d zero = _mm256_setzero_pd();
        __m256d in = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(u, zero, _CMP_GE_OQ), _mm256_cmp_pd(u, uLimit, _CMP_LT_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(v, zero, _CMP_GE_OQ),
                          _mm256_cmp_pd(v, vLimit, _CMP_LT_OQ)));
        return _mm256_andnot_pd(in, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)));
    }
};

KIT_WIDE int32_t AffineRunsFromRows(KitRowBound& bu, KitRowBound& bv, const KitAffineRowsJob& job,
                                    int32_t y, int32_t rows, KitAffineRun* runs,
                                    int32_t& runCount) {
    int32_t count = runCount;  // a local, which the stores to runs cannot change
    // The bounds move on one addition per row, in order, exactly as row by row: u's a, lo and hi
    // and v's a in one vector, v's lo and hi in another, each lane on its own. Rows are kept as
    // they come and turned into four-row columns below.
    alignas(32) double rowsA[64 + 3][4];
    alignas(32) double rowsB[64 + 3][2];  // read two rows at a time
    __m256d chainA = _mm256_setr_pd(bu.a, bu.lo, bu.hi, bv.a);
    __m128d chainB = _mm_setr_pd(bv.lo, bv.hi);
    const __m256d stepA = _mm256_setr_pd(bu.ay, bu.step, bu.step, bv.ay);
    const __m128d stepB = _mm_setr_pd(bv.step, bv.step);
    int32_t k = 0;
    for (; k < rows; k++) {
        _mm256_store_pd(rowsA[k], chainA);
        _mm_store_pd(rowsB[k], chainB);
        chainA = _mm256_add_pd(chainA, stepA);
        chainB = _mm_add_pd(chainB, stepB);
    }
    auto restore = [&](int32_t row) {  // the bounds as they stand at a row
        bu.a = rowsA[row][0];
        bu.lo = rowsA[row][1];
        bu.hi = rowsA[row][2];
        bv.a = rowsA[row][3];
        bv.lo = rowsB[row][0];
        bv.hi = rowsB[row][1];
    };
    _mm256_store_pd(rowsA[rows], chainA);
    _mm_store_pd(rowsB[rows], chainB);
    restore(rows);
    // The last block's spare lanes get bounds no column lies within, so they draw nothing; three
    // are written whatever the count, which costs less than a branch on it.
    const double inf = std::numeric_limits<double>::infinity();
    for (int32_t spare = rows; spare < rows + 3; spare++) {
        _mm256_store_pd(rowsA[spare], _mm256_setr_pd(0.0, inf, -inf, 0.0));
        _mm_store_pd(rowsB[spare], _mm_setr_pd(inf, -inf));
    }
    const __m256d zero = _mm256_setzero_pd();
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d spanLo = _mm256_set1_pd(job.spanLo), spanHi = _mm256_set1_pd(job.spanHi);
    const __m256d ux = _mm256_set1_pd(job.ux), vx = _mm256_set1_pd(job.vx);
    const __m256d fixedScale = _mm256_set1_pd(65536.0), offset = _mm256_set1_pd(TWO_40);
    const __m256d du = _mm256_set1_pd(static_cast<double>(job.du));
    const __m256d dv = _mm256_set1_pd(static_cast<double>(job.dv));
    // ToFixed's offset, the one unit below the exact position, and the box's corner.
    const __m256d uBack = _mm256_set1_pd(TWO_40 + 1.0 + static_cast<double>(job.uOff));
    const __m256d vBack = _mm256_set1_pd(TWO_40 + 1.0 + static_cast<double>(job.vOff));
    const __m256d uLimit = _mm256_set1_pd(static_cast<double>(job.uLimit));
    const __m256d vLimit = _mm256_set1_pd(static_cast<double>(job.vLimit));
    const __m256d maxScaled = _mm256_set1_pd(MAX_SCALED);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const __m256d magic = _mm256_set1_pd(TWO_52);
    const __m256d uFirst = _mm256_set1_pd(bu.first - 1.0), uLast = _mm256_set1_pd(bu.limit + 1.0);
    const __m256d vFirst = _mm256_set1_pd(bv.first - 1.0), vLast = _mm256_set1_pd(bv.limit + 1.0);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    const __m256d boxLoU = _mm256_set1_pd(job.boxU.lo), boxHiU = _mm256_set1_pd(job.boxU.hi);
    const __m256d boxLoV = _mm256_set1_pd(job.boxV.lo), boxHiV = _mm256_set1_pd(job.boxV.hi);
    for (k = 0; k < rows; k += 4) {
        // Four rows of (u's a, lo, hi, v's a) turned into columns, and v's (lo, hi) likewise.
        __m256d t0 = _mm256_unpacklo_pd(_mm256_load_pd(rowsA[k]), _mm256_load_pd(rowsA[k + 1]));
        __m256d t1 = _mm256_unpackhi_pd(_mm256_load_pd(rowsA[k]), _mm256_load_pd(rowsA[k + 1]));
        __m256d t2 = _mm256_unpacklo_pd(_mm256_load_pd(rowsA[k + 2]), _mm256_load_pd(rowsA[k + 3]));
        __m256d t3 = _mm256_unpackhi_pd(_mm256_load_pd(rowsA[k + 2]), _mm256_load_pd(rowsA[k + 3]));
        __m256d au = _mm256_permute2f128_pd(t0, t2, 0x20);
        __m256d loU = _mm256_permute2f128_pd(t1, t3, 0x20);
        __m256d hiU = _mm256_permute2f128_pd(t0, t2, 0x31);
        __m256d av = _mm256_permute2f128_pd(t1, t3, 0x31);
        __m256d q0 = _mm256_load_pd(rowsB[k]), q1 = _mm256_load_pd(rowsB[k + 2]);
        __m256d loV = _mm256_permute4x64_pd(_mm256_unpacklo_pd(q0, q1), 0xD8);
        __m256d hiV = _mm256_permute4x64_pd(_mm256_unpackhi_pd(q0, q1), 0xD8);
        // std::max(a, b) is max_pd(b, a) and std::min(a, b) is min_pd(b, a), NaNs included.
        __m256d lo = _mm256_max_pd(_mm256_max_pd(loV, loU), spanLo);
        __m256d hi = _mm256_min_pd(_mm256_add_pd(_mm256_min_pd(hiV, hiU), one), spanHi);
        __m256d active = _mm256_cmp_pd(lo, hi, _CMP_NGE_UQ);
        if (bu.flat)
            active = _mm256_and_pd(active, _mm256_and_pd(_mm256_cmp_pd(au, uFirst, _CMP_GE_OQ),
                                                         _mm256_cmp_pd(au, uLast, _CMP_LE_OQ)));
        if (bv.flat)
            active = _mm256_and_pd(active, _mm256_and_pd(_mm256_cmp_pd(av, vFirst, _CMP_GE_OQ),
                                                         _mm256_cmp_pd(av, vLast, _CMP_LE_OQ)));
        __m128i xs = _mm256_cvttpd_epi32(lo), xe = _mm256_cvttpd_epi32(hi);
        active = _mm256_and_pd(active,
                               _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmplt_epi32(xs, xe))));
        if (_mm256_movemask_pd(active) == 0) continue;
        __m256d xsd = _mm256_cvtepi32_pd(xs);
        __m256d su = _mm256_add_pd(
            _mm256_mul_pd(_mm256_add_pd(au, _mm256_mul_pd(ux, xsd)), fixedScale), offset);
        __m256d sv = _mm256_add_pd(
            _mm256_mul_pd(_mm256_add_pd(av, _mm256_mul_pd(vx, xsd)), fixedScale), offset);
        // Beyond this the conversions below would not be exact: the caller takes over.
        __m256d tooFar =
            _mm256_or_pd(_mm256_cmp_pd(_mm256_andnot_pd(sign, su), maxScaled, _CMP_NLT_UQ),
                         _mm256_cmp_pd(_mm256_andnot_pd(sign, sv), maxScaled, _CMP_NLT_UQ));
        if (_mm256_movemask_pd(_mm256_and_pd(active, tooFar))) {
            restore(k);
            runCount = count;
            return k;
        }
        // Row by row: u = ToFixed(...) - 1 - uOff + du * i, truncated as a conversion truncates.
        __m256d baseU = _mm256_sub_pd(_mm256_round_pd(su, _MM_FROUND_TO_ZERO), uBack);
        __m256d baseV = _mm256_sub_pd(_mm256_round_pd(sv, _MM_FROUND_TO_ZERO), vBack);
        const RunBox box{baseU, baseV, du, dv, uLimit, vLimit};
        // The run's two ends, found as row by row: the first sample inside, then the last, from
        // the columns that may sample inside the covered box.
        const __m256d refU = job.boxU.fromLo ? loU : hiU, refV = job.boxV.fromLo ? loV : hiV;
        __m256d boxLo = _mm256_sub_pd(
            _mm256_max_pd(_mm256_add_pd(refV, boxLoV), _mm256_add_pd(refU, boxLoU)), xsd);
        __m256d boxHi = _mm256_sub_pd(
            _mm256_add_pd(_mm256_min_pd(_mm256_add_pd(refV, boxHiV), _mm256_add_pd(refU, boxHiU)),
                          one),
            xsd);
        __m256d end = _mm256_cvtepi32_pd(_mm_sub_epi32(xe, xs));
        __m256d start = _mm256_min_pd(
            _mm256_round_pd(_mm256_max_pd(boxLo, zero), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
            end);
        end = _mm256_max_pd(
            _mm256_round_pd(_mm256_min_pd(boxHi, end), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC),
            start);
        // Positions are linear along a row, so one whose two ends lie beyond the same edge of the
        // box has no sample inside: rows above or below a keyed graph's cover, drawn unturned.
        if (job.edgeRows)
            active = _mm256_andnot_pd(box.BeyondOneEdge(start, _mm256_sub_pd(end, one)), active);
        __m256d step = _mm256_and_pd(
            active, _mm256_and_pd(_mm256_cmp_pd(start, end, _CMP_LT_OQ), box.Outside(start)));
        while (_mm256_movemask_pd(step)) {
            start = _mm256_add_pd(start, _mm256_and_pd(step, one));
            step = _mm256_and_pd(
                step, _mm256_and_pd(_mm256_cmp_pd(start, end, _CMP_LT_OQ), box.Outside(start)));
        }
        step = _mm256_and_pd(active, _mm256_and_pd(_mm256_cmp_pd(end, start, _CMP_GT_OQ),
                                                   box.Outside(_mm256_sub_pd(end, one))));
        while (_mm256_movemask_pd(step)) {
            end = _mm256_sub_pd(end, _mm256_and_pd(step, one));
            step = _mm256_and_pd(step, _mm256_and_pd(_mm256_cmp_pd(end, start, _CMP_GT_OQ),
                                                     box.Outside(_mm256_sub_pd(end, one))));
        }
        int drawn =
            _mm256_movemask_pd(_mm256_and_pd(active, _mm256_cmp_pd(start, end, _CMP_LT_OQ)));
        if (!drawn) continue;
        // Positions inside the box are below 2^32: adding 2^52 leaves them as the low bits.
        __m256i u64 = _mm256_castpd_si256(
            _mm256_add_pd(_mm256_add_pd(baseU, _mm256_mul_pd(du, start)), magic));
        __m256i v64 = _mm256_castpd_si256(
            _mm256_add_pd(_mm256_add_pd(baseV, _mm256_mul_pd(dv, start)), magic));
        const __m256i lows = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
        __m128i u32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(u64, lows));
        __m128i v32 = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v64, lows));
        __m128i first = _mm256_cvttpd_epi32(start);
        __m128i length = _mm_sub_epi32(_mm256_cvttpd_epi32(end), first);
        __m128i rowAt = _mm_mullo_epi32(_mm_add_epi32(_mm_set1_epi32(y + k), lanes),
                                        _mm_set1_epi32(KIT_SCREEN_WIDTH));
        __m128i at = _mm_add_epi32(rowAt, _mm_add_epi32(xs, first));
        // Four runs as four rows of (at, n, u, v); each is stored, and kept when it draws.
        __m128i atN01 = _mm_unpacklo_epi32(at, length), atN23 = _mm_unpackhi_epi32(at, length);
        __m128i uv01 = _mm_unpacklo_epi32(u32, v32), uv23 = _mm_unpackhi_epi32(u32, v32);
        __m128i run[4] = {_mm_unpacklo_epi64(atN01, uv01), _mm_unpackhi_epi64(atN01, uv01),
                          _mm_unpacklo_epi64(atN23, uv23), _mm_unpackhi_epi64(atN23, uv23)};
        for (int lane = 0; lane < 4; lane++) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(runs + count), run[lane]);
            count += (drawn >> lane) & 1;
        }
    }
    runCount = count;
    return rows;
}

// The instantiation for a draw's blend, tint and kind of coverage:
// pick.template operator()<Mode, Tint, Binary>(). Under no blend the coverage makes no difference.
template <class Pick>
auto ForBlendAndTint(const KitRowParams& p, Pick pick) {
    auto forTint = [&]<int Mode, bool Binary>() {
        return p.tint ? pick.template operator()<Mode, true, Binary>()
                      : pick.template operator()<Mode, false, Binary>();
    };
    switch (p.mode) {
        case BLEND_ALPHA:
            return p.binary ? forTint.template operator()<BLEND_ALPHA, true>()
                            : forTint.template operator()<BLEND_ALPHA, false>();
        case BLEND_ADD:
            return p.binary ? forTint.template operator()<BLEND_ADD, true>()
                            : forTint.template operator()<BLEND_ADD, false>();
        default:
            return forTint.template operator()<BLEND_NONE, false>();
    }
}

}  // namespace

// Asked for while other files' statics are made, so it cannot be a static of this file.
bool KitAvx2Available() {
    static const bool available = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return available;
}

KitWideBlitFn KitWideBlitRowFor(const KitRowParams& p, bool mirrored) {
    if (mirrored)
        return ForBlendAndTint(
            p, []<int Mode, bool Tint, bool Binary>() { return &BlitRow<-1, Mode, Tint, Binary>; });
    return ForBlendAndTint(
        p, []<int Mode, bool Tint, bool Binary>() { return &BlitRow<1, Mode, Tint, Binary>; });
}

KitWideAffineFn KitWideAffineRowFor(const KitRowParams& p) {
    return ForBlendAndTint(
        p, []<int Mode, bool Tint, bool Binary>() { return &AffineRows<Mode, Tint, Binary>; });
}

KitWideCopyFn KitWideCopyRow() { return KitAvx2Available() ? &CopyOpaqueRow : nullptr; }

bool KitWideFill(const KitSolidPen& pen, uint32_t* d, int32_t n, int32_t rows) {
    if (!KitAvx2Available()) return false;
    if (pen.mode == BLEND_ADD) {
        FillGroups<BLEND_ADD>(pen, d, n, rows);
    } else {
        FillGroups<BLEND_ALPHA>(pen, d, n, rows);
    }
    return true;
}

KitWideAffineRunsFn KitWideAffineRuns() {
    return KitAvx2Available() ? &AffineRunsFromRows : nullptr;
}

#else

bool KitAvx2Available() { return false; }
KitWideBlitFn KitWideBlitRowFor(const KitRowParams&, bool) { return nullptr; }
KitWideAffineFn KitWideAffineRowFor(const KitRowParams&) { return nullptr; }
KitWideAffineRunsFn KitWideAffineRuns() { return nullptr; }
KitWideCopyFn KitWideCopyRow() { return nullptr; }
bool KitWideFill(const KitSolidPen&, uint32_t*, int32_t, int32_t) { return false; }

#endif
