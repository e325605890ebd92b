// Screen and kit start-up, the loading screen, the disguised sheet images and the sprite table
// cut from them.
#pragma once

#include <cstdint>

constexpr int SHEETS = 8;
constexpr int SHEET_LOADING = 6;  // the loading picture; no sprite is cut from it
constexpr int LOADING_REFRESH_MS = 16;
// After a present, the loading screen waits at least this many times as long as it took before
// it is shown again, so presents take at most about a fifth of the loading however slow they are.
constexpr int LOADING_PRESENT_SHARE = 4;

// Sprite ids: indices into gSpriteHandles.
constexpr int SPRITE_SLOTS = 4096;  // ids 0..4095 are cut at start-up
constexpr int SPRITE_SCREEN_COPY = 4096;
constexpr int SPRITE_HANDLES = SPRITE_SLOTS + 1;
constexpr int SPRITE_MIRRORED = 0x8000;  // id bit: DrawSprite draws mirrored
constexpr int SPRITE_ID_MASK = 0x3FFF;

constexpr int SPRITE_TITLE_BACKGROUND = 1;
constexpr int SPRITE_TITLE_ITEM = 2;  // 2..7, the six title captions
constexpr int SPRITE_FPS_CAPTION = 8;
constexpr int SPRITE_DIFFICULTY = 73;  // 73..75
constexpr int SPRITE_SLOW_MARK = 92;
constexpr int SPRITE_ENDING = 117;
constexpr int SPRITE_LOGO = 118;
constexpr int GLYPH_BASE = 720;  // bitmap-font glyph of an ASCII code 48..95 is GLYPH_BASE + code
constexpr int SPRITE_DIGIT_0 = GLYPH_BASE + '0';  // 768; digit d is 768 + d
constexpr int SPRITE_COLON = GLYPH_BASE + ':';    // 778
constexpr int SPRITE_MINUS = GLYPH_BASE + '?';    // 783: the "?" cell holds a minus sign
constexpr int SPRITE_PLAYER = 1024;               // frames 1024..1031, dead player 1032
constexpr int SPRITE_SUSHI = 1056;                // 1056..1063
constexpr int SPRITE_BULLET_GRID = 1536;          // 1536..1695, ten rows of 16 cells

extern int32_t gSpriteHandles[SPRITE_HANDLES];  // kit graphs; 0 where no cut was made

extern unsigned gColorBlack;
extern unsigned gColorWhite;
extern unsigned gColorLoadingFill;
extern int32_t gLoadingPicture;    // graph of the loading picture while LoadGraphics runs, else 0
extern int32_t gLoadingPresentMs;  // how long the last showing of the loading screen took

extern const char* const gSheetFileNames[SHEETS];

int InitScreen();  // 0, or -1 when the kit did not start
void RefreshLoadingScreen();
int LoadSheetImage(int n);  // graph handle of sheet n, or -1
int LoadGraphics();
