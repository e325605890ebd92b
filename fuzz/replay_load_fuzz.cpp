// Fuzzes the replay loader and the playback that follows it: the input is written as a replay
// file, loaded, and played back from an area it chooses, seeking each later area block in turn.
#include <cstdint>
#include <cstdio>

#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/settings.h"
#include "fuzz/fuzz_support.h"
#include "world/game_state.h"

namespace {

constexpr int SLOT = 0;
constexpr const char* SLOT_FILE = "replay/qndrpy00.rpy";
constexpr int FRAMES_PER_AREA = 64;
constexpr int MAX_AREA_INDEX = 4;

// Byte 0 steers the run and is not part of the file: bit 0 puts both magic words in place so
// that most inputs get past them, bits 1..3 choose the starting area, bit 4 ends the file with an
// end marker so that seeks stop there instead of crossing the whole buffer.
constexpr uint8_t STEER_PATCH_MAGIC = 0x01;
constexpr int STEER_AREA_SHIFT = 1;
constexpr uint8_t STEER_END_MARKER = 0x10;

using fuzz::Check;

void PutWord(uint8_t* bytes, int32_t word) {
    for (int b = 0; b < 4; b++)
        bytes[b] = static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * b));
}

void WriteInput(const uint8_t* data, size_t size, bool patchMagic, bool endMarker) {
    FILE* f = std::fopen(SLOT_FILE, "wb");
    Check(f != nullptr);
    uint8_t magic[8];
    size_t patched = 0;
    if (patchMagic) {
        PutWord(magic, REPLAY_MAGIC);
        PutWord(magic + 4, REPLAY_MAGIC2);
        patched = size < sizeof magic ? size : sizeof magic;
        std::fwrite(magic, 1, patched, f);
    }
    if (size > patched) std::fwrite(data + patched, 1, size - patched, f);
    if (endMarker) {
        uint8_t marker[4];
        PutWord(marker, REPLAY_END_MARKER);
        std::fwrite(marker, 1, sizeof marker, f);
    }
    std::fclose(f);
}

// What playback promises the rest of the game, whatever the file held.
void CheckPlaybackState() {
    const int difficulty = GetGameStateAttr(GS_DIFFICULTY);
    const int multiplier = GetGameStateAttr(GS_MULTIPLIER);
    const int stocks = GetGameStateAttr(GS_STOCKS);
    const int phaseLevel = GetGameStateAttr(GS_PHASE_LEVEL);
    Check(difficulty >= 0 && difficulty <= 2);
    Check(multiplier >= 1 && multiplier <= 9);
    Check(stocks >= 0 && stocks <= 9);
    Check(phaseLevel >= MIN_PHASE_LEVEL && phaseLevel <= MAX_PHASE_LEVEL);
    Check(gReplayCursor >= 0 && gReplayCursor < REPLAY_WORDS);
}

char gWorkDir[] = "/tmp/quendra_replay_fuzz_XXXXXX";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir(gWorkDir);
    ResetSettingsToDefaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t steer = data[0];
    const bool endMarker = (steer & STEER_END_MARKER) != 0;
    WriteInput(data + 1, size - 1, (steer & STEER_PATCH_MAGIC) != 0, endMarker);

    const int fileSize = GetReplayFileSize(SLOT);
    Check(fileSize == static_cast<int>(size - 1 + (endMarker ? 4 : 0)));
    const int loaded = LoadReplay(SLOT);
    Check(loaded == 1 || loaded == -1);

    // The browser plays back whatever the buffer holds, loaded or not, so both are played.
    int area = ((steer >> STEER_AREA_SHIFT) & 0x7) % (MAX_AREA_INDEX + 1);
    InitGameState(1);
    SetGameStateAttr(GS_MODE_FLAGS, MODE_PLAY | MODE_PLAYBACK);
    SetGameStateAttr(GS_START_STOCKS, InfoStocks(GetReplayWord(REPLAY_HDR_INFO)));
    BeginReplayPlayback();
    for (; area <= MAX_AREA_INDEX; area++) {
        SetGameStateAttr(GS_PLAY_STATE, PLAY_STATE_PLAYING);
        if (!BeginReplayArea(area)) break;
        CheckPlaybackState();
        if (GetGameStateAttr(GS_PLAY_STATE) == PLAY_STATE_QUIT) break;
        for (int f = 0; f < FRAMES_PER_AREA; f++) {
            StepReplayInput();
            (void)GetFrameInput();
        }
    }
    std::remove(SLOT_FILE);
    return 0;
}
