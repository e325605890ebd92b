// Signed 32-bit sums that wrap around instead of overflowing.
#pragma once

#include <cstdint>

// Scores, the next extra-life score and the clocks can start from whatever a replay or the
// settings file holds; their sums wrap modulo 2^32 like the game's 32-bit words, never relying
// on signed overflow.
inline int32_t AddWrapping(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
