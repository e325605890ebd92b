// The settings array, its scrambled file "reconfig.cfg" (each slot XORed with a keystream from
// the shared generator, the seed in the clear in slot 25) and the play clocks.
#include "base/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/kit.h"
#include "base/player_files.h"
#include "base/regular_file.h"
#include "base/wrapping.h"

int32_t gSettings[SETTINGS_WORDS];
int32_t gSettingsFileImage[SETTINGS_WORDS];
int32_t gPlayStartTime;
int32_t gLastClockTime;
int gSettingsSaveError;

static constexpr const char* SETTINGS_FILE_NAME = "reconfig.cfg";

// The keystream bound: 28 bits, so the top four bits of every slot pass through unchanged.
static constexpr int KEYSTREAM_BOUND = 0x0FFFFFFF;

struct SettingDefault {
    int slot;
    int value;
};

static constexpr SettingDefault kDefaults[] = {
    {SETTING_RESERVED_1, 0x1001},
    {SETTING_RESERVED_2, 2},
    {SETTING_KEY_SHOT, 0x10},
    {SETTING_KEY_BREAK, 0x20},
    {SETTING_KEY_PAUSE, 0x1000},
    {SETTING_KEY_AUX1, 0x80},
    {SETTING_KEY_AUX2, 0x100},
    {SETTING_KEY_AUX3, 0x200},
    {SETTING_KEY_AUX4, 0x800},
    {SETTING_KEY_AUX5, 0x400},
    {SETTING_KEY_AUX6, 0x1000},
    {SETTING_PLAYER_STOCKS, 2},
    {SETTING_BULLET_SLOW, BULLET_SLOW_OFF},
    {SETTING_FRAME_RATE, FRAME_RATE_60FPS},
    {SETTING_FRAME_CONTROL, FRAME_CONTROL_VSYNC},
    {SETTING_COLOUR_MODE, COLOUR_MODE_32BIT},
    {SETTING_BGM_VOLUME, 100},
    {SETTING_SE_VOLUME, 90},
    {SETTING_RESERVED_26, 0},
    {SETTING_DIFFICULTY, 1},
    {SETTING_VERSION, 102},
};

// The slots whose values the rest of the game relies on, with the value a loaded file's
// out-of-range entry is replaced by: the default where the slot has one, else the value a first
// run gives it (0), and a window for the screen mode, the less disruptive of the two.
struct SettingRange {
    int slot;
    int low;
    int high;
    int replacement;
};

static constexpr SettingRange kRanges[] = {
    {SETTING_FURTHEST_AREA + 0, 0, AREAS - 1, 0},
    {SETTING_FURTHEST_AREA + 1, 0, AREAS - 1, 0},
    {SETTING_FURTHEST_AREA + 2, 0, AREAS - 1, 0},
    {SETTING_PLAYER_STOCKS, 0, 4, 2},
    {SETTING_BULLET_SLOW, BULLET_SLOW_ON, BULLET_SLOW_OFF, BULLET_SLOW_OFF},
    {SETTING_SCREEN_MODE, SCREEN_MODE_FULL, SCREEN_MODE_WINDOW, SCREEN_MODE_WINDOW},
    {SETTING_FRAME_RATE, FRAME_RATE_60FPS, FRAME_RATE_30FPS, FRAME_RATE_60FPS},
    {SETTING_FRAME_CONTROL, FRAME_CONTROL_VSYNC, FRAME_CONTROL_TIMER, FRAME_CONTROL_VSYNC},
    {SETTING_COLOUR_MODE, COLOUR_MODE_32BIT, COLOUR_MODE_16BIT, COLOUR_MODE_32BIT},
    {SETTING_BGM_VOLUME, 0, 100, 100},
    {SETTING_SE_VOLUME, 0, 100, 90},
    {SETTING_DIFFICULTY, 0, DIFFICULTIES - 1, 1},
    {SETTING_CONTINUE_AREA, 0, AREAS - 1, 0},
};

// The key-assignment panel only ever stores one of buttons 1..12 alone (raw bits 0x10..0x8000).
static constexpr int kKeySlots[] = {SETTING_KEY_SHOT, SETTING_KEY_BREAK, SETTING_KEY_PAUSE};

static uint8_t sFileBytes[SETTINGS_FILE_BYTES];

int GetSetting(int n) { return gSettings[n]; }

void SetSetting(int n, int value) { gSettings[n] = value; }

void ResetSettingsToDefaults() {
    for (const SettingDefault& d : kDefaults) gSettings[d.slot] = d.value;
}

static int DefaultOf(int slot) {
    for (const SettingDefault& d : kDefaults)
        if (d.slot == slot) return d.value;
    return 0;
}

static bool IsAssignableKey(int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    return v >= 0x10 && v <= 0x8000 && (v & (v - 1)) == 0;
}

// A damaged or foreign file must not leave a slot that another part of the game uses as an index
// or a choice outside its range; records, best scores and clocks are only shown as numbers and
// are kept as they are, so that a damaged option never costs the player their records.
static void RepairSettingRanges() {
    for (const SettingRange& r : kRanges) {
        if (gSettings[r.slot] < r.low || gSettings[r.slot] > r.high)
            gSettings[r.slot] = r.replacement;
    }
    for (int slot : kKeySlots) {
        if (!IsAssignableKey(gSettings[slot])) gSettings[slot] = DefaultOf(slot);
    }
}

// The keystream is drawn from the shared generator, whose state is kept around it: a save in the
// middle of an area (the configuration menu opened from the pause menu) must leave the game's
// sequence where it was, or the rest of the area would no longer play back from its replay.
static RandomState sGameRandomState;

// out[i] := in[i] XOR slot i's keystream word, for i = 0..159 in order (in and out may be one).
static void ApplyKeystream(int32_t seed, const int32_t* in, int32_t* out) {
    GetRandomState(&sGameRandomState);
    SeedRandom(seed);
    for (int i = 0; i < SETTINGS_WORDS; i++) out[i] = in[i] ^ GetRandom(KEYSTREAM_BOUND);
    SetRandomState(&sGameRandomState);
}

void ScrambleSettingsForSave() {
    int32_t seed = GetTimeMilliseconds(0);
    // A clock reading of 0 or less would read back as plain settings; fold it into 1..2^31-1.
    seed &= 0x7FFFFFFF;
    if (seed == 0) seed = 1;
    ApplyKeystream(seed, gSettings, gSettingsFileImage);
    gSettingsFileImage[SETTING_SCRAMBLE_SEED] = seed;
}

void UnscrambleSettings() {
    int32_t seed = gSettings[SETTING_SCRAMBLE_SEED];
    if (seed <= 0) return;
    ApplyKeystream(seed, gSettings, gSettings);
    gSettings[SETTING_SCRAMBLE_SEED] = 0;
}

static void PutWord(uint8_t* out, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(v);
    out[1] = static_cast<uint8_t>(v >> 8);
    out[2] = static_cast<uint8_t>(v >> 16);
    out[3] = static_cast<uint8_t>(v >> 24);
}

static int32_t GetWord(const uint8_t* in) {
    uint32_t v = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                 static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
    return static_cast<int32_t>(v);
}

int SaveSettings() {
    ScrambleSettingsForSave();
    for (int i = 0; i < SETTINGS_WORDS; i++) PutWord(sFileBytes + 4 * i, gSettingsFileImage[i]);
    errno = 0;
    const int written = WriteWholeFile(SETTINGS_FILE_NAME, sFileBytes, SETTINGS_FILE_BYTES);
    gSettingsSaveError = written == -1 ? (errno != 0 ? errno : EIO) : 0;
    return written;
}

// The slots a short file does not hold whole read as on a first run (defaults, a window, else
// 0) rather than as keystream noise, so a cut-off file cannot invent records.
static void FillMissingSlots(int words) {
    for (int i = words; i < SETTINGS_WORDS; i++) gSettings[i] = 0;
    for (const SettingDefault& d : kDefaults)
        if (d.slot >= words) gSettings[d.slot] = d.value;
    for (const SettingRange& r : kRanges)
        if (r.slot >= words) gSettings[r.slot] = r.replacement;
}

// Reads the file's first 640 bytes into gSettings (a longer file's tail is ignored) and
// unscrambles them; see FillMissingSlots and RepairSettingRanges for damaged files. A read that
// fails part-way (a failing disk, a network share) is no short file: it gives false with errno
// saying why, and gSettings is left as it was.
static bool ReadSettingsFile(FILE* f) {
    errno = 0;
    size_t got = fread(sFileBytes, 1, SETTINGS_FILE_BYTES, f);
    if (ferror(f)) {
        if (errno == 0) errno = EIO;
        return false;
    }
    int words = static_cast<int>(got / 4);
    for (int i = 0; i < words; i++) gSettings[i] = GetWord(sFileBytes + 4 * i);
    UnscrambleSettings();
    FillMissingSlots(words);
    RepairSettingRanges();
    return true;
}

static int AskFirstRunQuestion() {
    return MessageBoxA(MainWindowHandle(), "ふるすくりーんできどーしまスカ？", "画面望度選択",
                       MB_TOPMOST | MB_YESNOCANCEL);
}

// A settings file that is there but cannot be read holds the player's records all the same:
// taking it for a first run, or the part read for the whole, would save defaults over them. The
// game leaves it and ends.
static void RefuseUnreadableSettings(const char* why) {
    SayFileProblem(SETTINGS_FILE_NAME, "cannot be read, so the game leaves it as it is and ends",
                   why);
    char text[512];
    snprintf(text, sizeof text,
             "The settings file %s cannot be read (%s).\n"
             "It holds your records, so the game leaves it as it is and ends.",
             SETTINGS_FILE_NAME, why);
    MessageBoxA(MainWindowHandle(), text, "QUENDRA", MB_OK);
}

int LoadSettingsFrom(FILE* f) {
    const bool read = ReadSettingsFile(f);
    const int error = errno;
    fclose(f);
    if (!read) {
        RefuseUnreadableSettings(strerror(error));
        return -1;
    }
    SaveSettings();
    return SETTINGS_FILE_BYTES;
}

int LoadSettings() {
    FILE* f = OpenRegularFile(SETTINGS_FILE_NAME, "rb");
    if (f) return LoadSettingsFrom(f);
    if (struct stat st; stat(SETTINGS_FILE_NAME, &st) == 0 || errno != ENOENT) {
        RefuseUnreadableSettings(WhyNotReadable(SETTINGS_FILE_NAME));
        return -1;
    }
    int answer = AskFirstRunQuestion();
    // A box that could not be shown answers 0: no display to show it on, as under the drivers
    // that show nothing on purpose unless a test answers for the player, or a window the display
    // would not make. Nobody chose a screen then, so no answer is saved and the game ends as on
    // Cancel, saying why.
    if (answer == 0) {
        fprintf(stderr,
                "QUENDRA: the first-run question could not be shown (%s), so nothing is saved "
                "and the game ends\n",
                WhyMessageBoxNotShown());
        return -1;
    }
    if (answer == IDCANCEL) {
        PostQuitMessage(0);
        return -1;
    }
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = answer == IDNO ? SCREEN_MODE_WINDOW : SCREEN_MODE_FULL;
    SaveSettings();
    return SETTINGS_FILE_BYTES;
}

// 0 means "no play stretch", so a stretch that starts as the clock reads exactly 0 is taken to
// start a millisecond later rather than be lost.
void StartPlayClock() {
    int32_t now = GetTimeMilliseconds(0);
    gPlayStartTime = now != 0 ? now : 1;
}

// Differences of the wrapping millisecond clock, taken modulo 2^32.
static int32_t Elapsed(int32_t now, int32_t since) {
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}

void UpdatePlayClocks() {
    int32_t now = GetTimeMilliseconds(0);
    gSettings[SETTING_TOTALTIME] =
        AddWrapping(gSettings[SETTING_TOTALTIME], Elapsed(now, gLastClockTime));
    gLastClockTime = now;
    if (gPlayStartTime != 0) {
        gSettings[SETTING_PLAYTIME] =
            AddWrapping(gSettings[SETTING_PLAYTIME], Elapsed(now, gPlayStartTime));
        gPlayStartTime = 0;
    }
}
