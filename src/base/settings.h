// The settings array (options, key assignment, progress, play clocks, record tables, practice
// best scores), its scrambled file "reconfig.cfg" and the play clocks.
#pragma once

#include <cstdint>
#include <cstdio>

#include "base/player_files.h"  // SaveSettings gives WriteWholeFile's result

constexpr int SETTINGS_WORDS = 160;
constexpr int SETTINGS_FILE_BYTES = SETTINGS_WORDS * 4;

// Slot numbers. Slots 0, 15, 24 and 143..159 are unused and stay 0.
constexpr int SETTING_RESERVED_1 = 1;
constexpr int SETTING_RESERVED_2 = 2;
constexpr int SETTING_KEY_SHOT = 3;   // raw input mask for INPUT_SHOT
constexpr int SETTING_KEY_BREAK = 4;  // raw input mask for INPUT_BREAK
constexpr int SETTING_KEY_PAUSE = 5;  // raw input mask for INPUT_PAUSE
constexpr int SETTING_KEY_AUX1 = 6;
constexpr int SETTING_KEY_AUX2 = 7;
constexpr int SETTING_KEY_AUX3 = 8;
constexpr int SETTING_KEY_AUX4 = 9;
constexpr int SETTING_KEY_AUX5 = 10;
constexpr int SETTING_KEY_AUX6 = 11;
constexpr int SETTING_FURTHEST_AREA = 12;  // + difficulty 0..2: furthest area index 0..4
constexpr int SETTING_PLAYER_STOCKS = 16;  // 0..4, shown 1..5
constexpr int SETTING_BULLET_SLOW = 17;
constexpr int SETTING_SCREEN_MODE = 18;
constexpr int SETTING_FRAME_RATE = 19;
constexpr int SETTING_FRAME_CONTROL = 20;
constexpr int SETTING_COLOUR_MODE = 21;
constexpr int SETTING_BGM_VOLUME = 22;  // 0..100
constexpr int SETTING_SE_VOLUME = 23;   // 0..100
constexpr int SETTING_SCRAMBLE_SEED = 25;
constexpr int SETTING_RESERVED_26 = 26;
constexpr int SETTING_DIFFICULTY = 27;     // 0..2
constexpr int SETTING_CONTINUE_AREA = 28;  // area index 0..4
constexpr int SETTING_PLAYTIME = 29;       // milliseconds
constexpr int SETTING_TOTALTIME = 30;      // milliseconds
constexpr int SETTING_VERSION = 31;
constexpr int SETTING_RECORDS = 32;         // three record tables of 32 slots
constexpr int SETTING_PRACTICE_BEST = 128;  // + 5 x difficulty + area index

// Option values.
constexpr int BULLET_SLOW_ON = 0;
constexpr int BULLET_SLOW_OFF = 1;
constexpr int SCREEN_MODE_FULL = 0;
constexpr int SCREEN_MODE_WINDOW = 1;
constexpr int FRAME_RATE_60FPS = 0;
constexpr int FRAME_RATE_30FPS = 1;
constexpr int FRAME_CONTROL_VSYNC = 0;
constexpr int FRAME_CONTROL_TIMER = 1;
constexpr int COLOUR_MODE_32BIT = 0;
constexpr int COLOUR_MODE_16BIT = 1;

constexpr int DIFFICULTIES = 3;
constexpr int AREAS = 5;

// Record tables: difficulty d owns 32 slots from SETTING_RECORDS + 32 d; rank i (0 = best) of its
// ten RecordEntry records starts at slot SETTING_RECORDS + 32 d + 3 i. An entry whose score is 0
// or less is empty.
constexpr int RECORD_TABLE_WORDS = 32;
constexpr int RECORD_ENTRIES = 10;
constexpr int RECORD_ENTRY_WORDS = 3;
constexpr int RECORD_SCORE = 0;        // field offsets within a RecordEntry
constexpr int RECORD_INFO = 1;         // its RecordInfoWord
constexpr int RECORD_SUSHI_COUNT = 2;  // items picked up in the whole game

constexpr int RecordEntrySlot(int difficulty, int rank) {
    return SETTING_RECORDS + RECORD_TABLE_WORDS * difficulty + RECORD_ENTRY_WORDS * rank;
}
constexpr int PracticeBestSlot(int difficulty, int area) {
    return SETTING_PRACTICE_BEST + AREAS * difficulty + area;
}

// RecordInfoWord, shared by the record tables and replay headers: bits 0-3 area reached (or
// AREA_ALL_CLEARED), 4-7 stock setting, 8-15 phase level, 16-31 delay rate (+ DELAY_RATE_SLOW_MARK
// when bullet slow was on).
constexpr int AREA_ALL_CLEARED = 5;
constexpr int DELAY_RATE_SLOW_MARK = 10000;

constexpr int MakeRecordInfoWord(int area, int stocks, int phaseLevel, int delay) {
    return phaseLevel * 256 + area + delay * 65536 + stocks * 16;
}
constexpr int InfoArea(int info) { return info & 0x0F; }
constexpr int InfoStocks(int info) { return (info >> 4) & 0x0F; }
constexpr int InfoPhaseLevel(int info) { return (info >> 8) & 0xFF; }
constexpr int InfoDelayRate(int info) { return (info >> 16) & 0xFFFF; }

extern int32_t gSettings[SETTINGS_WORDS];
extern int32_t gSettingsFileImage[SETTINGS_WORDS];  // the scrambled copy written to the file

// Play clocks, in milliseconds of GetTimeMilliseconds(0) (32-bit, wrapping).
extern int32_t gPlayStartTime;  // start of the current play stretch, 0 = none
extern int32_t gLastClockTime;  // time of the last UpdatePlayClocks

int GetSetting(int n);  // the caller keeps n in 0..159
void SetSetting(int n, int value);
void ResetSettingsToDefaults();
void ScrambleSettingsForSave();  // leaves the shared random generator as it was
void UnscrambleSettings();
int SaveSettings();  // WriteWholeFile's result
// 0 when the last SaveSettings wrote the file, else the errno that kept it from being written.
extern int gSettingsSaveError;
// 640, or -1 when the player cancelled the first-run question or when the file is there but
// cannot be read (the game then ends and leaves it as it is).
int LoadSettings();
// LoadSettings once "reconfig.cfg" is open: reads it from the stream, which it closes, and saves.
// -1 when the read fails, said as for a file that cannot be opened, the file left as it is.
int LoadSettingsFrom(FILE* f);
void StartPlayClock();
void UpdatePlayClocks();
