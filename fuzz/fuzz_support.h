// What the fuzz targets share: a private working folder for the game's relative paths, and
// writing an input out as the file the game will read.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace fuzz {

inline void Check(bool ok) {
    if (!ok) __builtin_trap();
}

// The folder is made from `pattern` (ending in XXXXXX), entered, given the game's subfolders,
// and removed when the fuzzer exits.
inline void EnterWorkDir(char* pattern) {
    static char* dir = nullptr;
    if (!mkdtemp(pattern) || chdir(pattern) != 0) std::abort();
    dir = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
    for (const char* sub : {"dat", "se", "replay"}) std::filesystem::create_directory(sub);
}

inline void WriteInput(const char* name, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(name, "wb");
    Check(f != nullptr);
    if (size > 0) Check(std::fwrite(data, 1, size, f) == size);
    std::fclose(f);
}

// No audio device is opened, so the kit mixes in each pump for the time its clock moved, on a
// virtual clock that only the target moves.
inline void MixInThePump() {
    KitTestUseVirtualClock(1000);
    KitTestCaptureAudio(true);
}

// Lets `ms` pass `pumps` times, each time pumping as a frame does (which mixes and refills).
inline void Pump(int pumps, uint32_t ms) {
    for (int p = 0; p < pumps; p++) {
        KitTestAdvanceClock(ms);
        ProcessWindowMessages();
    }
}

}  // namespace fuzz
