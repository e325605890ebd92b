// The results screen that ends a played game (its entry in the record table, or the practice best
// score, and the offer to save its replay) and the record table of one difficulty with the clocks.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"
#include "frontend/records.h"
#include "world/game_state.h"

// Menu fades run the counter from -FADE_FRAMES up to 0 and, once left, from 1 up to FADE_FRAMES;
// the overlay's alpha is 8 x |counter|.
static constexpr int FADE_FRAMES = 32;
static constexpr int FADE_ALPHA_STEP = 8;

static constexpr int NO_RANK = RECORD_ENTRIES;
static constexpr int NO_FREE_SLOT = REPLAY_FILE_SLOTS;

static constexpr int CHOICE_NONE = 0;
static constexpr int CHOICE_YES = -1;
static constexpr int CHOICE_NO = 1;

static constexpr int DIMMED_ALPHA = 95;

// Record table layout: ten rows from RECORD_FIRST_ROW_Y, the columns' x positions.
static constexpr int RECORD_HEAD_Y = 104;
static constexpr int RECORD_HEAD_SECOND_Y = 116;
static constexpr int RECORD_FIRST_ROW_Y = 144;
static constexpr int RECORD_ROW_PITCH = 24;
static constexpr int SCORE_WIDE = 10000000;  // from here the score needs its eighth cell
static constexpr int RECORD_SLOW_MARK_X = 548;
static constexpr int RECORD_DELAY_X = 489;
static constexpr int CLOCK_LABEL_X = 40;
static constexpr int CLOCK_X = 120;
static constexpr int TOTALTIME_Y = 424;
static constexpr int PLAYTIME_Y = 440;
static constexpr int MS_PER_SECOND = 1000;

// Delay rates: three cells hold up to 9.99 %, each further digit moves the number a cell left.
static constexpr int DELAY_CELL_STEP = 13;
static constexpr int DELAY_POINT_DX = 13;
static constexpr int DELAY_PERCENT_DX = 39;

static constexpr int DIFFICULTY_TAB_X[DIFFICULTIES] = {40, 144, 280};
static constexpr int DIFFICULTY_TAB_Y = 64;

// What the screen knows about the game that ended, taken before its first frame.
struct Results {
    int difficulty;
    int score;
    int phase;
    int sushi;
    int area;
    int mode;
    int info;
    int freeSlot;  // NO_FREE_SLOT when all 100 are used, or when the recording is too long
    bool tooLong;  // the recording overflowed the replay buffer
    int rank;      // NO_RANK when the game entered no table
    int date;      // year x 10000 + month x 100 + day
    int fade;
    int previous;
    int current;
    int choice;
    bool saved;
    int recordSaveError;  // the errno that kept the record off the disk, 0 once told or when kept
};

// ---------------------------------------------------------------------------------------------
// The record table

void DrawDelayRate(int x, int y, int v) {
    if (v < 1000)
        DrawNumber(x, y, v, 3, true);
    else if (v < 10000)
        DrawNumber(x - DELAY_CELL_STEP, y, v, 4, true);
    else
        DrawNumber(x - 2 * DELAY_CELL_STEP, y, v, 5, true);
    DrawSprite(x + DELAY_POINT_DX, y + 1, SPRITE_DECIMAL_POINT);
    DrawSprite(x + DELAY_PERCENT_DX, y, SPRITE_PERCENT);
}

static void DrawRecordRow(int d, int rank) {
    const int slot = RecordEntrySlot(d, rank);
    const int score = GetSetting(slot + RECORD_SCORE);
    const int info = GetSetting(slot + RECORD_INFO);
    const int y = RECORD_FIRST_ROW_Y + RECORD_ROW_PITCH * rank;
    if (score < SCORE_WIDE)
        DrawNumber(92, y, score, 7, true);
    else
        DrawNumber(80, y, score, 8, true);
    DrawNumber(224, y, InfoStocks(info) + 1, 2, false);
    if (InfoArea(info) < AREA_ALL_CLEARED)
        DrawNumber(292, y, InfoArea(info) + 1, 2, false);
    else
        DrawText(286, y, "ALL");
    DrawNumber(320, y, GetSetting(slot + RECORD_SUSHI_COUNT), 6, false);
    DrawNumber(436, y, InfoPhaseLevel(info), 2, false);
    int delay = InfoDelayRate(info);
    if (delay > DELAY_RATE_SLOW_MARK) {
        delay -= DELAY_RATE_SLOW_MARK;
        DrawSprite(RECORD_SLOW_MARK_X, y, SPRITE_SLOW_MARK);
    }
    DrawDelayRate(RECORD_DELAY_X, y, delay);
}

void DrawRecordTable(int d) {
    SetBlend(BLEND_NONE, 255);
    ResetBrightness();
    DrawText(80, RECORD_HEAD_Y, "SCORE");
    DrawText(212, RECORD_HEAD_Y, "LIFE");
    DrawText(276, RECORD_HEAD_Y, "AREA");
    DrawText(344, RECORD_HEAD_Y, "GET");
    DrawText(344, RECORD_HEAD_SECOND_Y, "SUSHI");
    DrawText(408, RECORD_HEAD_Y, "PHASE");
    DrawText(408, RECORD_HEAD_SECOND_Y, "LEVEL");
    DrawText(488, RECORD_HEAD_Y, "DERAY");

    SetDrawBrightness(255, 255, 127);
    // A difficulty outside the three tables has no rows rather than another table's slots.
    if (d >= 0 && d < DIFFICULTIES) {
        for (int rank = 0; rank < RECORD_ENTRIES; rank++)
            if (GetSetting(RecordEntrySlot(d, rank) + RECORD_SCORE) > 0) DrawRecordRow(d, rank);
    }

    UpdatePlayClocks();
    DrawText(CLOCK_LABEL_X, TOTALTIME_Y, "TOTALTIME");
    DrawText(CLOCK_LABEL_X, PLAYTIME_Y, "PLAYTIME");
    DrawTime(CLOCK_X, TOTALTIME_Y, GetSetting(SETTING_TOTALTIME) / MS_PER_SECOND);
    DrawTime(CLOCK_X, PLAYTIME_Y, GetSetting(SETTING_PLAYTIME) / MS_PER_SECOND);
}

// ---------------------------------------------------------------------------------------------
// Record entry, made once before the first frame so that it stands even if the window closes

static void TakeResults(Results& r) {
    r.difficulty = GetGameStateAttr(GS_DIFFICULTY);
    r.score = GetGameStateAttr(GS_SCORE);
    r.phase = GetGameStateAttr(GS_PHASE_LEVEL);
    r.sushi = GetGameStateAttr(GS_SUSHI_COUNT);
    r.area = GetGameStateAttr(GS_AREA);
    r.mode = GetGameStateAttr(GS_MODE_FLAGS);
    // The stock setting as it stands now, not the game's own starting stocks: playback takes its
    // starting stocks from this word.
    const int stocks = GetSetting(SETTING_PLAYER_STOCKS);
    int delay = GetDelayRate();
    if (GetSetting(SETTING_BULLET_SLOW) < 1) delay += DELAY_RATE_SLOW_MARK;
    r.info = MakeRecordInfoWord(r.area, stocks, r.phase, delay);

    // A recording that overflowed can never be saved, so it is not offered, just as when every
    // slot is used: a YES that could only fail would leave the player believing it was kept.
    r.tooLong = gReplayOverflow != 0;
    r.freeSlot = NO_FREE_SLOT;
    for (int s = 0; s < REPLAY_FILE_SLOTS && r.freeSlot == NO_FREE_SLOT && !r.tooLong; s++)
        if (GetReplayFileSize(s) < 0) r.freeSlot = s;

    r.rank = NO_RANK;
    KitDate now{};
    r.date = GetLocalDateTime(&now) == 0 ? now.year * 10000 + now.month * 100 + now.day : 0;
}

// Only a strictly higher score replaces the best, so an equal one is no new record.
static void EnterPracticeBest(Results& r) {
    if (r.area < 0 || r.area >= AREAS) return;  // no slot of its own: nothing to enter
    const int slot = PracticeBestSlot(r.difficulty, r.area);
    if (GetSetting(slot) < r.score) {
        SetSetting(slot, r.score);
        r.rank = 0;
    }
}

// A new score goes in front of every lower one and behind every equal one; an empty entry (0)
// takes any positive score, and 0 never enters.
static void EnterRecordTable(Results& r) {
    const int d = r.difficulty;
    int rank = 0;
    while (rank < RECORD_ENTRIES && GetSetting(RecordEntrySlot(d, rank) + RECORD_SCORE) >= r.score)
        rank++;
    if (rank == RECORD_ENTRIES) return;
    for (int i = RECORD_ENTRIES - 2; i >= rank; i--)
        for (int w = 0; w < RECORD_ENTRY_WORDS; w++)
            SetSetting(RecordEntrySlot(d, i + 1) + w, GetSetting(RecordEntrySlot(d, i) + w));
    SetSetting(RecordEntrySlot(d, rank) + RECORD_SCORE, r.score);
    SetSetting(RecordEntrySlot(d, rank) + RECORD_INFO, r.info);
    SetSetting(RecordEntrySlot(d, rank) + RECORD_SUSHI_COUNT, r.sushi);
    r.rank = rank;
}

static void EnterRecord(Results& r) {
    // The tables are indexed by difficulty: a game state outside the three enters nothing rather
    // than writing over another table's slots.
    if (r.difficulty < 0 || r.difficulty >= DIFFICULTIES) return;
    if (r.mode & MODE_PRACTICE)
        EnterPracticeBest(r);
    else
        EnterRecordTable(r);
}

// A record shown as entered is on disk, with the play time of its game: a program that is killed
// or loses its display before the next title choice must not take it along.
static void KeepTheRecord(Results& r) {
    if (r.rank == NO_RANK) return;
    UpdatePlayClocks();
    SaveSettings();
    r.recordSaveError = gSettingsSaveError;
}

// ---------------------------------------------------------------------------------------------
// The screen

// The player chose to keep the replay: one box says that it was not, naming the file and why.
static void TellReplayNotKept(int slot, const char* why) {
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    char text[512];
    snprintf(text, sizeof text, "The replay of this game was not kept: %s could not be saved (%s).",
             name, why ? why : "no reason was given");
    MessageBoxA(MainWindowHandle(), text, "QUENDRA", MB_OK);
}

// Told once the screen has faded in, beside the record it concerns. The record stays in memory,
// and every end of the program saves the settings again. The key that closed the box may still be
// down: like any key held into the screen, it acts only once released.
static void TellRecordNotKept(Results& r) {
    char text[512];
    snprintf(text, sizeof text,
             "The record of this game was not kept: reconfig.cfg could not be saved (%s). "
             "QUENDRA tries again when it closes.",
             strerror(r.recordSaveError));
    MessageBoxA(MainWindowHandle(), text, "QUENDRA", MB_OK);
    r.recordSaveError = 0;
    r.current = ReadMappedInput();
}

static void SaveChosenReplay(Results& r) {
    SetReplayWord(REPLAY_HDR_DATE, r.date);
    SetReplayWord(REPLAY_HDR_SCORE, r.score);
    SetReplayWord(REPLAY_HDR_DIFFICULTY, r.difficulty);
    SetReplayWord(REPLAY_HDR_INFO, r.info);
    SetReplayWord(REPLAY_HDR_SUSHI, r.sushi);
    int slot = r.freeSlot;
    const char* why = nullptr;
    // It writes the size word itself, after its end marker.
    r.saved = SaveReplay(r.freeSlot, &slot, &why);
    // The slot offered is the first free one when the screen opened; when something has come to
    // stand there while the question waited, the replay goes to the next free slot, and the name
    // shown with "COMPLETED" is the one it was saved under, so the player finds it there.
    if (r.saved)
        r.freeSlot = slot;
    else
        TellReplayNotKept(r.freeSlot, why);
}

static void HandleResultsInput(Results& r) {
    const int word = r.current;
    if (r.freeSlot == NO_FREE_SLOT) {
        if (word & (INPUT_SHOT | INPUT_BREAK)) {
            PlaySoundEffect(SE_MENU_DECIDE);
            r.fade = 1;
        }
        return;
    }
    if (word & INPUT_LEFT) {
        r.choice = CHOICE_YES;
        PlaySoundEffect(SE_MENU_MOVE);
    }
    if (word & INPUT_RIGHT) {
        r.choice = CHOICE_NO;
        PlaySoundEffect(SE_MENU_MOVE);
    }
    // Confirm waits for a choice; cancel is no answer to the question.
    if ((word & INPUT_SHOT) && r.choice != CHOICE_NONE) {
        PlaySoundEffect(SE_MENU_DECIDE);
        if (r.choice == CHOICE_YES) SaveChosenReplay(r);
        r.fade = 1;
    }
}

static void DrawPracticeResult(const Results& r) {
    DrawSprite(360, 64, SPRITE_PRACTICE_CAPTION);
    DrawSprite(380, 112, SPRITE_DIFFICULTY + r.difficulty);
    DrawSprite(480, 112, SPRITE_AREA_CAPTION);
    if (r.area < AREA_ALL_CLEARED)
        DrawNumber(520, 112, r.area + 1, 1, false);
    else
        DrawText(514, 112, "ALL");
    SetDrawBrightness(255, 255, 127);
    DrawNumber(400, 128, r.score, 8, false);
    if (r.rank == 0) {
        SetDrawBrightness(255, 127, 127);
        DrawText(480, 144, "NEW RECORD");
    }
    ResetBrightness();
}

static void DrawTableResult(const Results& r) {
    for (int k = 0; k < DIFFICULTIES; k++) {
        SetBlend(BLEND_ALPHA, k == r.difficulty ? 255 : DIMMED_ALPHA);
        DrawSprite(DIFFICULTY_TAB_X[k], DIFFICULTY_TAB_Y, SPRITE_DIFFICULTY + k);
    }
    DrawRecordTable(r.difficulty);
    if (r.rank < NO_RANK) {
        SetDrawBrightness(255, 127, 127);
        DrawText(544, RECORD_FIRST_ROW_Y + RECORD_ROW_PITCH * r.rank, "RANK IN");
    }
    ResetBrightness();
}

// A save that failed keeps the question on screen while the screen fades out, as after NO; the
// player was told in a box.
static void DrawSaveOffer(const Results& r) {
    DrawText(400, 400, "RECORD REPLAY");
    SetDrawBrightness(255, 127, 127);
    DrawText(432, 420, "> QNDREP    RPY");
    DrawNumber(510, 420, r.freeSlot, 2, true);
    DrawSprite(534, 421, SPRITE_DECIMAL_POINT);
    ResetBrightness();
    if (r.saved) {
        DrawText(440, 440, "COMPLETED");
        return;
    }
    SetBlend(BLEND_ALPHA, r.choice == CHOICE_YES ? 255 : DIMMED_ALPHA);
    DrawLabel(400, 440, LABEL_YES);
    SetBlend(BLEND_ALPHA, r.choice == CHOICE_NO ? 255 : DIMMED_ALPHA);
    DrawLabel(480, 440, LABEL_NO);
}

// Where the offer would stand, so that the player knows why there is none.
static void DrawTooLongToRecord() { DrawText(400, 400, "GAME TOO LONG TO RECORD"); }

static void DrawResults(const Results& r) {
    SetBlend(BLEND_NONE, 255);
    SetDrawBrightness(63, 63, 95);
    DrawSprite(0, 0, SPRITE_TITLE_BACKGROUND);
    ResetBrightness();
    DrawSprite(16, 16, SPRITE_RECORDS_CAPTION);
    if (r.mode & MODE_PRACTICE)
        DrawPracticeResult(r);
    else
        DrawTableResult(r);
    if (r.tooLong)
        DrawTooLongToRecord();
    else if (r.freeSlot != NO_FREE_SLOT)
        DrawSaveOffer(r);
}

int RunResultsScreen() {
    Results r{};
    TakeResults(r);
    EnterRecord(r);
    KeepTheRecord(r);
    r.fade = -FADE_FRAMES;
    while (r.fade < FADE_FRAMES) {
        r.previous = r.current;
        r.current = ReadMappedInput();
        // A key still held from the game, or from the last choice, acts only once released.
        if (r.fade != 0)
            r.fade += 1;
        else if (r.previous == 0)
            HandleResultsInput(r);
        DrawResults(r);
        DrawFadeOverlay(FADE_ALPHA_STEP * r.fade);
        if (ProcessWindowMessages() == -1) return -1;
        EndFrame();
        if (r.fade == 0 && r.recordSaveError != 0) TellRecordNotKept(r);
    }
    return 0;
}
