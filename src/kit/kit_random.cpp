// The one random generator: MT19937 with the 1998 seeding routine, on which replays depend.
#include <cstdint>

#include "../base/kit.h"
#include "kit_internal.h"

namespace {

constexpr int N = RANDOM_STATE_WORDS;
constexpr int M = 397;
constexpr uint32_t MATRIX_A = 0x9908b0dfu;
constexpr uint32_t UPPER_MASK = 0x80000000u;
constexpr uint32_t LOWER_MASK = 0x7fffffffu;

uint32_t gMt[N];
int gMti = N + 1;

// The 1998 routine: each word is 69069 times the one before. Seed 0 gives an all-zero state,
// and every draw after it is 0; replays recorded with such a seed rely on exactly that.
void Seed(uint32_t seed) {
    gMt[0] = seed;
    for (int i = 1; i < N; i++) gMt[i] = 69069u * gMt[i - 1];
    gMti = N;
}

uint32_t Next() {
    static const uint32_t mag01[2] = {0x0u, MATRIX_A};
    if (gMti >= N) {
        if (gMti == N + 1) Seed(4357);
        int kk = 0;
        for (; kk < N - M; kk++) {
            uint32_t y = (gMt[kk] & UPPER_MASK) | (gMt[kk + 1] & LOWER_MASK);
            gMt[kk] = gMt[kk + M] ^ (y >> 1) ^ mag01[y & 0x1u];
        }
        for (; kk < N - 1; kk++) {
            uint32_t y = (gMt[kk] & UPPER_MASK) | (gMt[kk + 1] & LOWER_MASK);
            gMt[kk] = gMt[kk + (M - N)] ^ (y >> 1) ^ mag01[y & 0x1u];
        }
        uint32_t y = (gMt[N - 1] & UPPER_MASK) | (gMt[0] & LOWER_MASK);
        gMt[N - 1] = gMt[M - 1] ^ (y >> 1) ^ mag01[y & 0x1u];
        gMti = 0;
    }
    uint32_t y = gMt[gMti++];
    y ^= (y >> 11);
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= (y >> 18);
    return y;
}

}  // namespace

void SeedRandom(int seed) {
    KitLog("SeedRandom", {seed});
    Seed(static_cast<uint32_t>(seed));
}

void GetRandomState(RandomState* out) {
    KitLog("GetRandomState", {});
    for (int i = 0; i < N; i++) out->words[i] = gMt[i];
    out->index = gMti;
}

void SetRandomState(const RandomState* state) {
    KitLog("SetRandomState", {});
    for (int i = 0; i < N; i++) gMt[i] = state->words[i];
    gMti = state->index;
}

int GetRandom(int bound) {
    uint64_t out = Next();
    int r =
        static_cast<int>((out * (static_cast<uint64_t>(static_cast<uint32_t>(bound)) + 1)) >> 32);
    KitLog("GetRandom", {bound, r});
    return r;
}
