// Input words and the replay stream: key mapping, and recording into or playing back from the
// replay buffer, so that a game and its replay run the same code path.
#include "base/replay_stream.h"

#include <cstdio>

#include "base/game_state_object.h"
#include "base/kit.h"
#include "base/regular_file.h"
#include "base/settings.h"

int32_t gReplayBuffer[REPLAY_WORDS];
int32_t gReplayCursor;
uint8_t gReplayOverflow;

namespace {

constexpr int JOYPADS = 4;

char gLoadedReplayName[64];  // empty for a recording

// Each settings slot holds a raw mask; every game bit whose mask meets the raw set is raised.
struct KeyMapping {
    int settingSlot;
    int inputBit;
};
constexpr KeyMapping KEY_MAPPINGS[] = {
    {SETTING_KEY_SHOT, INPUT_SHOT},   {SETTING_KEY_BREAK, INPUT_BREAK},
    {SETTING_KEY_PAUSE, INPUT_PAUSE}, {SETTING_KEY_AUX1, INPUT_AUX1},
    {SETTING_KEY_AUX2, INPUT_AUX2},   {SETTING_KEY_AUX3, INPUT_AUX3},
    {SETTING_KEY_AUX4, INPUT_AUX4},   {SETTING_KEY_AUX5, INPUT_AUX5},
    {SETTING_KEY_AUX6, INPUT_AUX6},
};
constexpr int DIRECTION_BITS = RAW_INPUT_DOWN | RAW_INPUT_LEFT | RAW_INPUT_RIGHT | RAW_INPUT_UP;

// Playback takes these values from the replay, and the game indexes tables and counts loops by
// them, so values outside their ranges are clamped into them. The loader already refuses files
// whose header words lie outside (replay_files.cpp), but the area blocks lie in the body and are
// first read here, and a buffer left by a failed load holds a fresh header whose difficulty came
// from the settings file. A clamped game still plays, if not as recorded.
constexpr int MIN_DIFFICULTY = 0;
constexpr int MAX_DIFFICULTY = DIFFICULTIES - 1;
constexpr int MIN_STOCKS = 0;
constexpr int MAX_START_STOCKS = 4;  // the stock setting in the header
constexpr int MAX_STOCKS = 9;        // the extra-life cap, for the stocks of an area block
constexpr int MIN_MULTIPLIER = 1;
constexpr int MAX_MULTIPLIER = 9;

constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool InPlayback() { return (GetGameStateAttr(GS_MODE_FLAGS) & MODE_PLAYBACK) != 0; }

// The seek never wraps: an advance past the last word ends it.
bool SeekAdvance() {
    if (gReplayCursor + 1 >= REPLAY_WORDS) return false;
    gReplayCursor += 1;
    return true;
}

void RecordAreaBlock(int area) {
    AppendReplayWord(REPLAY_AREA_MARKER);
    AppendReplayWord(area + 1);
    AppendReplayWord(GetGameStateAttr(GS_MULTIPLIER));
    AppendReplayWord(GetGameStateAttr(GS_STOCKS));
    AppendReplayWord(GetGameStateAttr(GS_PHASE_LEVEL));
    AppendReplayWord(GetGameStateAttr(GS_NEXT_EXTEND_SCORE));
}

enum class SeekResult { Found, EndMarker, Failed };

// A linear scan from the first body word; leaves the cursor on the area number of the block.
SeekResult SeekAreaBlock(int area) {
    gReplayCursor = REPLAY_HEADER_WORDS;
    bool searching = true;
    while (searching) {
        if (gReplayBuffer[gReplayCursor] == REPLAY_AREA_MARKER) {
            if (!SeekAdvance()) return SeekResult::Failed;
            if (gReplayBuffer[gReplayCursor] == area + 1) searching = false;
        }
        if (searching && !SeekAdvance()) return SeekResult::Failed;
        // The scan can cross the whole buffer, so the window stays answerable meanwhile.
        if (ProcessWindowMessages() == -1) return SeekResult::Failed;
        if (gReplayBuffer[gReplayCursor] == REPLAY_END_MARKER) return SeekResult::EndMarker;
    }
    return SeekResult::Found;
}

// Takes the starting values of the block the seek left the cursor on, then rests the cursor on
// the block's zero word, where recording leaves it too.
bool TakeAreaBlock(int area) {
    // A block cut off by the buffer's end is as unreadable as one never found.
    const int c = gReplayCursor;
    if (c + REPLAY_AREA_BLOCK_WORDS - 1 >= REPLAY_WORDS) return false;
    SetGameStateAttr(GS_MULTIPLIER, Clamp(gReplayBuffer[c + 1], MIN_MULTIPLIER, MAX_MULTIPLIER));
    SetGameStateAttr(GS_STOCKS, Clamp(gReplayBuffer[c + 2], MIN_STOCKS, MAX_STOCKS));
    SetGameStateAttr(GS_PHASE_LEVEL, Clamp(gReplayBuffer[c + 3], MIN_PHASE_LEVEL, MAX_PHASE_LEVEL));
    SetGameStateAttr(GS_NEXT_EXTEND_SCORE, gReplayBuffer[c + 4]);
    // So that a replay can be watched from a later area: the score the previous area ended with.
    if (area > 0) SetGameStateAttr(GS_SCORE, gReplayBuffer[REPLAY_HDR_AREA_SCORE + area - 1]);
    gReplayCursor = c + REPLAY_AREA_BLOCK_WORDS - 1;
    return true;
}

}  // namespace

int ReadRawInput() {
    int raw = GetInputBits(INPUT_SOURCE_KEYBOARD | 1);
    for (int pad = 2; pad <= JOYPADS; pad++) raw |= GetInputBits(pad);
    return raw;
}

int MapInputBits(int raw) {
    int word = raw & DIRECTION_BITS;
    for (const KeyMapping& m : KEY_MAPPINGS)
        if ((raw & GetSetting(m.settingSlot)) != 0) word |= m.inputBit;
    return word;
}

int ReadMappedInput() { return MapInputBits(ReadRawInput()); }

void AdvanceReplayCursor() {
    gReplayCursor += 1;
    if (gReplayCursor >= REPLAY_WORDS) {
        gReplayCursor = 0;
        gReplayOverflow = 1;
    }
}

void AppendReplayWord(int word) {
    gReplayBuffer[gReplayCursor] = word;
    AdvanceReplayCursor();
}

int GetReplayWord(int n) { return (n >= 0 && n < REPLAY_WORDS) ? gReplayBuffer[n] : 0; }

void SetReplayWord(int n, int word) {
    if (n >= 0 && n < REPLAY_WORDS) gReplayBuffer[n] = word;
}

void ResetReplayBuffer() {
    gLoadedReplayName[0] = '\0';
    gReplayOverflow = 0;
    for (int32_t& w : gReplayBuffer) w = 0;
    gReplayCursor = 0;
    for (int i = 0; i < REPLAY_HEADER_WORDS; i++) AppendReplayWord(0);
    gReplayBuffer[REPLAY_HDR_VERSION] = REPLAY_VERSION;
    gReplayBuffer[REPLAY_HDR_MAGIC] = REPLAY_MAGIC;
    gReplayBuffer[REPLAY_HDR_MAGIC2] = REPLAY_MAGIC2;
    gReplayBuffer[REPLAY_HDR_DIFFICULTY] = GetSetting(SETTING_DIFFICULTY);
    gReplayBuffer[REPLAY_HDR_MODE_FLAGS] = GetGameStateAttr(GS_MODE_FLAGS);
    SeedRandom(GetTimeMilliseconds(0));
    gReplayBuffer[REPLAY_HDR_SEED] = GetRandom(REPLAY_SEED_BOUND);
}

void BeginReplayPlayback() {
    SetGameStateAttr(GS_DIFFICULTY,
                     Clamp(gReplayBuffer[REPLAY_HDR_DIFFICULTY], MIN_DIFFICULTY, MAX_DIFFICULTY));
    SetGameStateAttr(
        GS_STOCKS, Clamp(InfoStocks(gReplayBuffer[REPLAY_HDR_INFO]), MIN_STOCKS, MAX_START_STOCKS));
    // A practice replay thereby plays back with MODE_PRACTICE.
    SetGameStateAttr(GS_MODE_FLAGS,
                     GetGameStateAttr(GS_MODE_FLAGS) | gReplayBuffer[REPLAY_HDR_MODE_FLAGS]);
    gReplayCursor = REPLAY_HEADER_WORDS;
}

bool BeginReplayArea(int area) {
    // The area indexes the header's area scores; no caller passes anything outside 0..4.
    if (area < 0 || area >= AREAS) return false;
    if (InPlayback()) {
        switch (SeekAreaBlock(area)) {
            case SeekResult::Failed:
                return false;
            case SeekResult::EndMarker:
                // The replay never reached this area: the game driver ends the game on this.
                SetGameStateAttr(GS_PLAY_STATE, PLAY_STATE_QUIT);
                return true;
            case SeekResult::Found:
                if (!TakeAreaBlock(area)) return false;
                break;
        }
    } else {
        // The marker lands on the previous area's last frame word, a fade frame whose input is
        // never used.
        RecordAreaBlock(area);
    }
    // Every area start, recorded or played back, draws from the same sequence.
    SeedRandom(gReplayBuffer[REPLAY_HDR_SEED]);
    return true;
}

void StoreAreaScore(int area) {
    if (InPlayback() || area < 0 || area >= AREAS) return;
    gReplayBuffer[REPLAY_HDR_AREA_SCORE + area] = GetGameStateAttr(GS_SCORE);
}

void StepReplayInput() {
    AdvanceReplayCursor();
    // A fresh read, not the live word taken earlier in the frame for the pause test.
    if (!InPlayback()) gReplayBuffer[gReplayCursor] = MapInputBits(ReadRawInput());
}

int GetFrameInput() { return gReplayBuffer[gReplayCursor]; }

void NameLoadedReplay(const char* name) {
    std::snprintf(gLoadedReplayName, sizeof gLoadedReplayName, "%s", name);
}

bool ReplayEndReached() {
    return InPlayback() && gReplayBuffer[gReplayCursor] == REPLAY_END_MARKER;
}

void SayReplayEndsBeforeItsGame() {
    SayFileProblem(gLoadedReplayName[0] ? gLoadedReplayName : "the replay",
                   "ends before its game did", "the playback stops at its end marker");
}
