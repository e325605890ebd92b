// The game-state object's attribute numbers, play states and mode flags, and its access by
// number: shared by the replay stream below the world and by the world that owns the slot.
#pragma once

// GameStateObject attribute numbers. The stage script addresses the game state by these same
// numbers, so they are part of the script format and must never move.
constexpr int GS_KIND = 0;
constexpr int GS_BOSS_FORMS_LEFT = 10;
constexpr int GS_START_STOCKS = 11;
constexpr int GS_BACKDROP_OFFSET = 12;
constexpr int GS_CHECKPOINT_BACKDROP_OFFSET = 13;
constexpr int GS_SUSHI_COUNT = 14;
constexpr int GS_FRAME = 15;
constexpr int GS_SCROLL_POS = 16;
constexpr int GS_SCROLL_SPEED = 17;
constexpr int GS_SCRIPT_POS = 18;
constexpr int GS_SCRIPT_WAIT = 19;
constexpr int GS_SCRIPT_VAR = 20;  // 20..35
constexpr int GS_SCRIPT_VARS = 16;
constexpr int GS_NEXT_SUSHI_KIND = 36;
constexpr int GS_PHASE_LEVEL = 38;
constexpr int GS_AREA = 39;
constexpr int GS_BOSS_LABEL = 41;
constexpr int GS_BOSS_GAUGE = 42;
constexpr int GS_AREA_SUSHI_COUNT = 43;
constexpr int GS_AREA_KILLS = 44;
constexpr int GS_TIME_LEFT = 46;
constexpr int GS_PLAY_STATE = 47;
constexpr int GS_TALLY_FRAME = 48;
constexpr int GS_MODE_FLAGS = 49;
constexpr int GS_SCORE = 50;
constexpr int GS_STOCKS = 51;
constexpr int GS_CHECKPOINT_SCRIPT_POS = 52;
constexpr int GS_CHECKPOINT_TEXT_TIMER = 53;
constexpr int GS_MULTIPLIER = 54;
constexpr int GS_CHECKPOINT_SCROLL_SPEED = 55;
constexpr int GS_DIFFICULTY = 56;
constexpr int GS_LEVEL_FLASH_TIMER = 57;
constexpr int GS_NEXT_EXTEND_SCORE = 58;
constexpr int GS_BOSS_GAUGE_LAYERS = 59;
constexpr int GS_BOSS_WAIT_COUNT = 60;

// PlayState values (0 only between InitGameState and the first stretch).
constexpr int PLAY_STATE_PLAYING = -1;
constexpr int PLAY_STATE_TALLY = 1;
constexpr int PLAY_STATE_LIFE_LOST = 2;
constexpr int PLAY_STATE_AREA_DONE = 3;
constexpr int PLAY_STATE_RETRY = 4;
constexpr int PLAY_STATE_QUIT = 5;

// ModeFlags bits.
constexpr int MODE_PLAY = 0x01;
constexpr int MODE_PRACTICE = 0x02;
constexpr int MODE_SINGLE_AREA = 0x20;
constexpr int MODE_DEMO = 0x40;
constexpr int MODE_PLAYBACK = 0x80;

constexpr int MIN_PHASE_LEVEL = 1;
constexpr int MAX_PHASE_LEVEL = 21;

// By number, as the stage script addresses them. Numbers outside 0..63 read 0 and write nothing.
// Defined with the game-state slot in world/game_state.cpp; the replay stream reaches the game
// state only through these two.
int GetGameStateAttr(int n);
void SetGameStateAttr(int n, int value);
