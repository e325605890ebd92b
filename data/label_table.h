// The numbered texts the menus and the heads-up display draw: menu items, option values, tally
// rows, area and boss names, and the Japanese help lines (UTF-8).
#pragma once

constexpr int LABELS = 128;  // entries 124..127 hold no text

constexpr int LABEL_CONFIG_ITEM = 0;       // 0..9
constexpr int LABEL_CONFIG_VALUE = 10;     // value v of configuration item k is 8 + 2k + v
constexpr int LABEL_KEY_ASSIGN_ITEM = 20;  // 20..24
constexpr int LABEL_PAUSE_ITEM = 25;       // 25..28
constexpr int LABEL_TALLY_ROW = 29;        // 29..34
constexpr int LABEL_AREA = 35;             // 35..39
constexpr int LABEL_BOSS_NAME = 40;        // 40..56; the gauge draws entry 39 + BossLabel
constexpr int LABEL_CONFIG_HELP = 64;      // 64..73
constexpr int LABEL_KEY_ASSIGN_HELP = 74;  // 74..78
constexpr int LABEL_PAUSE_HELP = 80;       // 80..83
constexpr int LABEL_TITLE_HELP = 84;       // 84..89
constexpr int LABEL_DIFFICULTY_HELP = 90;  // 90..92
constexpr int LABEL_DIFFICULTY_PROMPT = 93;
constexpr int LABEL_YES = 96;
constexpr int LABEL_NO = 98;

extern const char* const LabelTable[LABELS];
