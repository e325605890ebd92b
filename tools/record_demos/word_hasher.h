// The hash of the game's tables that a play frame leaves, shared by the determinism tests and
// record_demos, so that both hold a game to the same sums.
#pragma once

#include <cstdint>
#include <cstring>

// Four independent lanes over pairs of words, so that hashing both tables every frame stays cheap.
struct Hasher {
    uint64_t lanes[4] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                         0x27D4EB2F165667C5ull};
    static uint64_t Mix(uint64_t lane, uint64_t v) {
        return (lane ^ v) * 0x100000001B3ull + (lane >> 31);
    }
    // Scalar 64-bit multiplies are fast; SSE2 has none, so vectorising would only slow it down.
    __attribute__((optimize("no-tree-vectorize"))) void Add(const int32_t* words, int count) {
        int i = 0;
        for (; i + 8 <= count; i += 8) {
            uint64_t v[4];
            std::memcpy(v, words + i, sizeof v);
            for (int k = 0; k < 4; k++) lanes[k] = Mix(lanes[k], v[k]);
        }
        for (; i < count; i++)
            lanes[0] = Mix(lanes[0], static_cast<uint32_t>(words[i]) | (uint64_t{1} << 32));
    }
    void AddDouble(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        lanes[0] = Mix(lanes[0], bits);
    }
    uint64_t Result() const {
        uint64_t h = 0;
        for (uint64_t lane : lanes) h = (h ^ lane) * 0x9E3779B97F4A7C15ull;
        return h;
    }
};
