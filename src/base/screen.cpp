// Screen and kit start-up, the loading screen, the sheet images with their disguised first four
// bytes, and the sprite table cut from them by two 16 x 16 grids and the cut table.
#include "base/screen.h"

#include <algorithm>
#include <cstdio>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/regular_file.h"
#include "base/settings.h"
#include "base/sound.h"
#include "data/sprite_cut_table.h"

int32_t gSpriteHandles[SPRITE_HANDLES];
unsigned gColorBlack;
unsigned gColorWhite;
unsigned gColorLoadingFill;
int32_t gLoadingPicture;
int32_t gLoadingPresentMs;

const char* const gSheetFileNames[SHEETS] = {
    "dat/kq00.dat", "dat/kq01.dat", "dat/kq02.dat", "dat/kq03.dat",
    "dat/kq04.dat", "dat/kq05.dat", "dat/kq06.dat", "dat/kq07.dat",
};

static constexpr int SCREEN_WIDTH = 640;
static constexpr int SCREEN_HEIGHT = 480;

static_assert(SHEETS == SPRITE_SHEET_COUNT && SHEET_LOADING == SPRITE_SHEET_LOADING,
              "the sheets the cut table was made for");
static_assert(SPRITE_FONT_GRID_ID == SPRITE_DIGIT_0 && SPRITE_BULLET_GRID_ID == SPRITE_BULLET_GRID);

static constexpr unsigned char kPngSignature[4] = {0x89, 0x50, 0x4E, 0x47};

int InitScreen() {
    gFpsPeriodStart = 0;
    gLoadingPicture = 0;
    gLoadingPresentMs = 0;
    SetScreenMode(SCREEN_WIDTH, SCREEN_HEIGHT,
                  GetSetting(SETTING_COLOUR_MODE) >= COLOUR_MODE_16BIT ? 16 : 32, -1);
    gVsyncOnFlip = GetSetting(SETTING_FRAME_CONTROL) < FRAME_CONTROL_TIMER ? 1 : 0;
    SetWaitVSyncOnFlip(gVsyncOnFlip);
    ChangeWindowMode(GetSetting(SETTING_SCREEN_MODE) >= SCREEN_MODE_WINDOW ? 1 : 0);
    SetWindowCaption("QUENDRA");
    SetLogFileOutput(0);
    if (InitKit() == -1) {
        MessageBoxA(MainWindowHandle(), "DirectX初期化に失敗しました", "だめぽ", MB_OK);
        return -1;
    }
    SetGraphCreateFlag(1);
    SetMouseCursorVisible(0);
    SetDrawTarget(DRAW_TARGET_BACK_SCREEN);
    SetDefaultFontSize(12);
    SetDefaultFontThickness(3);
    SetDefaultFontName("ＭＳ ゴシック", FONT_CHARSET_SHIFT_JIS);
    SetDefaultFontType(FONT_TYPE_EDGED);
    gColorBlack = GetColorCode(0, 0, 0);
    gColorWhite = GetColorCode(255, 255, 255);
    gColorLoadingFill = GetColorCode(63, 0, 127);
    RefreshLoadingScreen();
    // The display's first picture costs far more than any other (the renderer makes ready on
    // it): timed, it would hold back the loading picture until the loading is over.
    gLoadingPresentMs = 0;
    gCurrentMusic = MUSIC_NONE;
    gLastFlipTime = 0;
    gLastClockTime = GetTimeMilliseconds(0);
    gPlayStartTime = 0;
    return 0;
}

// Presents at most once per 16 ms, so some 620 cuts in a row keep the picture on screen without
// being slowed down to the display rate. The time is counted from the end of the last present,
// and a slow present (a large full-screen picture drawn in software takes some 50 ms, a blank
// wait up to 16) makes the next one wait in proportion: presenting after every cut multiplied
// the loading time. The last refresh is the moment its present ended. Differences are taken
// modulo 2^32 so that the wrapping clock never stops the refreshes.
void RefreshLoadingScreen() {
    const int32_t now = GetTimeMilliseconds(0);
    const uint64_t rest =
        std::max<uint64_t>(LOADING_REFRESH_MS, uint64_t{LOADING_PRESENT_SHARE} *
                                                   static_cast<uint32_t>(gLoadingPresentMs));
    if (static_cast<uint32_t>(now) - static_cast<uint32_t>(gFpsPeriodStart) < rest) return;
    if (gLoadingPicture > 0)
        DrawGraph(0, 0, gLoadingPicture, 1);
    else
        DrawRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, gColorLoadingFill, 1);
    PresentFrame();
    gFpsPeriodStart = GetTimeMilliseconds(0);
    gLoadingPresentMs =
        static_cast<int32_t>(static_cast<uint32_t>(gFpsPeriodStart) - static_cast<uint32_t>(now));
}

// The sheet's PNG signature is put back in memory only, so the game needs no write access to its
// data: a shared install or a read-only medium plays as well, and the file stays as it is.
int LoadSheetImage(int n) {
    if (n < 0 || n >= SHEETS) return -1;
    return LoadGraphFileWithHead(gSheetFileNames[n], kPngSignature, sizeof kPngSignature);
}

// Each sheet that did not load is said on standard error with its reason; the player also gets
// one message box naming them all, since the game goes on with their sprites missing.
static void SayMissingSheets(const int32_t* sheets) {
    char list[512] = "";
    size_t used = 0;
    for (int n = 0; n < SHEETS; n++) {
        if (sheets[n] > 0) continue;
        const char* name = gSheetFileNames[n];
        const char* why = WhyNotLoaded(name, "it is not a picture this game can read");
        SayFileProblem(name, "cannot be loaded", why);
        const int wrote = snprintf(list + used, sizeof list - used, "\n%s: %s", name, why);
        if (wrote > 0) used = std::min(sizeof list - 1, used + static_cast<size_t>(wrote));
    }
    if (used == 0) return;
    char text[640];
    snprintf(text, sizeof text,
             "Some of the game's pictures could not be loaded, so parts of the game will not "
             "show:%s",
             list);
    MessageBoxA(MainWindowHandle(), text, "QUENDRA", MB_OK);
}

static void CutGrid(int firstId, int top, int rows, int32_t sheet) {
    constexpr int cell = SPRITE_GRID_CELL;
    int id = firstId;
    for (int r = 0; r < rows; r++) {
        for (int k = 0; k < SPRITE_GRID_COLUMNS; k++) {
            gSpriteHandles[id] = DeriveGraph(cell * k, top + cell * r, cell, cell, sheet);
            id += 1;
            RefreshLoadingScreen();
        }
    }
}

// Rows naming a sheet or id outside the tables are passed over, so a faulty row can never write
// past the sprite table.
static void CutTableSprites(const int32_t* sheets) {
    for (int r = 0; r < SPRITE_CUT_TABLE_MAX_ROWS && r < static_cast<int>(SpriteCutTable.size());
         r++) {
        const SpriteCutRow& row = SpriteCutTable[r];
        if (row.sheet < 0) break;
        if (row.sheet < SHEETS && row.id >= 0 && row.id < SPRITE_SLOTS)
            gSpriteHandles[row.id] =
                DeriveGraph(row.x, row.y, row.width, row.height, sheets[row.sheet]);
        RefreshLoadingScreen();
    }
}

int LoadGraphics() {
    int32_t sheets[SHEETS] = {};
    SetTransparentColor(0, 255, 0);
    int32_t loading = LoadSheetImage(SHEET_LOADING);
    DrawGraph(0, 0, loading, 1);
    gLoadingPicture = loading;
    sheets[SHEET_LOADING] = loading;
    RefreshLoadingScreen();
    for (int n = 0; n < SHEETS; n++) {
        if (n == SHEET_LOADING) continue;
        sheets[n] = LoadSheetImage(n);
        RefreshLoadingScreen();
    }
    CutGrid(SPRITE_FONT_GRID_ID, SPRITE_FONT_GRID_Y, SPRITE_FONT_GRID_ROWS,
            sheets[SPRITE_GRID_SHEET]);
    CutGrid(SPRITE_BULLET_GRID_ID, SPRITE_BULLET_GRID_Y, SPRITE_BULLET_GRID_ROWS,
            sheets[SPRITE_GRID_SHEET]);
    CutTableSprites(sheets);
    SayMissingSheets(sheets);
    ReleaseGraph(loading, 0);
    gLoadingPicture = 0;  // released: nothing may draw it again
    gSpriteHandles[SPRITE_SCREEN_COPY] = CreateEmptyGraph(SCREEN_WIDTH, SCREEN_HEIGHT);
    return 0;
}
