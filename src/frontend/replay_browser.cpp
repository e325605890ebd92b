// The records screen behind the title: the record tables of the three difficulties and the list
// of saved replays, with each replay's details, its deletion and its playback from a chosen area.
#include <cstdint>
#include <cstdio>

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
#include "world/play_loop.h"

static constexpr int FADE_FRAMES = 32;
static constexpr int FADE_ALPHA_STEP = 8;
static constexpr int DIMMED_ALPHA = 95;
static constexpr int DETAILS_FRAME_ALPHA = 127;

static constexpr int TABS = 4;  // the three record tables, then the replays
static constexpr int REPLAY_TAB = 3;
static constexpr int TAB_X[TABS] = {40, 144, 280, 400};
static constexpr int TAB_Y = 64;

static constexpr int CHOICE_NONE = 0;
static constexpr int CHOICE_YES = -1;
static constexpr int CHOICE_NO = 1;

// The list is built a few frames after its tab is shown, so the tab appears before the files are
// read; the progress bar grows a step every few slots.
static constexpr int LIST_WAIT_FRAMES = 3;
static constexpr int SLOTS_PER_PROGRESS_STEP = 4;
static constexpr int PROGRESS_X = 40;
static constexpr int PROGRESS_STEP_WIDTH = 4;

// List layout: rows of the current page from LIST_FIRST_ROW_Y; an open row is taller by its
// details.
static constexpr int REPLAY_LIST_PAGE_ROWS = 16;
static constexpr int LIST_FIRST_ROW_Y = 112;
static constexpr int LIST_ROW_HEIGHT = 16;
static constexpr int DETAILS_HEIGHT = 75;
static constexpr int DETAILS_LINE_PITCH = 15;
static constexpr int LIST_DELAY_X = 569;
static constexpr int LOADING_Y = LIST_FIRST_ROW_Y + DETAILS_HEIGHT;
// A slot that cannot be played is marked so in its row, under the first column's head, in the
// words the game says on standard error ("cannot be played") cut to fit the bitmap font; why stands
// below the list, where other screens have their help line, in the help lines' font.
static constexpr const char* REFUSED_MARK = "CANNOT PLAY";
static constexpr int REFUSED_MARK_X = 47;
static constexpr int REFUSAL_X = 40;
static constexpr int REFUSAL_Y = 456;

// One row of the list: the replay's header words 0..14, the slot it came from, and the areas it
// holds blocks for (indices), which are the areas it can be played from. A slot whose file cannot
// be played has a row too, holding only why.
constexpr int REPLAY_LIST_HEADER_WORDS = 15;
struct ReplayListEntry {
    int32_t header[REPLAY_LIST_HEADER_WORDS];
    int32_t slot;
    int32_t firstArea;
    int32_t lastArea;
    char refusal[REPLAY_REASON_CHARS];  // empty for a replay that plays
};

// Rows in slot order; lives for one visit of the browser.
static ReplayListEntry sReplayList[REPLAY_FILE_SLOTS];

struct Browser {
    int tab;
    bool listLoaded;
    int rowCount;
    int cursor;     // index into the list
    int pageStart;  // a multiple of REPLAY_LIST_PAGE_ROWS
    bool detailsOpen;
    int areaCursor;       // 0..4, the area the playback would start from
    bool deleteSelected;  // "DELETE" is chosen instead of an area
    bool confirming;      // "ARE YOU SURE?" is shown
    int answer;
    int wait;
    int fade;
    int previous;
    int current;
};

static bool Refused(const ReplayListEntry& e) { return e.refusal[0] != '\0'; }

static int AreaScore(const ReplayListEntry& e, int area) {
    return e.header[REPLAY_HDR_AREA_SCORE + area];
}

// An area was played when the replay holds its block, whatever it scored: a game lost before its
// first point, or a practice stretch that scored nothing, is still a game to watch.
static bool AreaPlayed(const ReplayListEntry& e, int area) {
    return area >= e.firstArea && area <= e.lastArea;
}

// ---------------------------------------------------------------------------------------------
// Building the list

static void ShowFileChecking() {
    for (int i = 0; i < 2; i++) {  // twice, so that a skipped frame cannot hide it
        SetBlend(BLEND_NONE, 255);
        ResetBrightness();
        DrawText(40, 96, "FILE CHECKING");
        DrawRect(38, 126, 142, 138, gColorWhite, 0);
        EndFrame();
    }
}

static void ShowProgress(int slot) {
    const int x = PROGRESS_X + PROGRESS_STEP_WIDTH * (slot / SLOTS_PER_PROGRESS_STEP);
    for (int i = 0; i < 2; i++) {
        DrawRect(x, 128, x + PROGRESS_STEP_WIDTH - 1, 136, GetColorCode(127, 127, 255), 1);
        EndFrame();
    }
}

// A file that is not a whole replay this game can play (cut short, foreign, unreadable, with a
// damaged area block or a header out of range) is listed as such, with LoadReplay's reason, so
// that the player sees it and can delete it; so is a link, whose deletion takes only the link. A
// folder, pipe or device under a slot's name is left out: no deletion of a replay may take it, and
// LoadReplay has said it on standard error.
static void AddRow(Browser& b, int slot, const char* refusal) {
    ReplayListEntry& e = sReplayList[b.rowCount++];
    e.slot = slot;
    if (refusal) {
        for (int32_t& word : e.header) word = 0;
        e.firstArea = e.lastArea = -1;
        snprintf(e.refusal, sizeof e.refusal, "%s", refusal);
        return;
    }
    for (int w = 0; w < REPLAY_LIST_HEADER_WORDS; w++) e.header[w] = GetReplayWord(w);
    GetLoadedReplayAreas(&e.firstArea, &e.lastArea);
    e.refusal[0] = '\0';
}

static int BuildReplayList(Browser& b) {
    ShowFileChecking();
    b.rowCount = 0;
    for (int k = 0; k < REPLAY_FILE_SLOTS; k++) {
        const char* refusal = nullptr;
        if (LoadReplay(k, &refusal) > 0)
            AddRow(b, k, nullptr);
        else if (refusal && ReplaySlotHoldsFileOrLink(k))
            AddRow(b, k, refusal);
        if (k % SLOTS_PER_PROGRESS_STEP == SLOTS_PER_PROGRESS_STEP - 1) {
            if (ProcessWindowMessages() == -1) return -1;
            ShowProgress(k);
        }
    }
    if (b.cursor > b.rowCount - 1) b.cursor = b.rowCount - 1;
    // After a deletion the cursor may have dropped to an earlier page; the page follows it, so the
    // row the cursor stands on is always the one shown.
    if (b.cursor < b.pageStart)
        b.pageStart = b.cursor < 0 ? 0 : b.cursor - b.cursor % REPLAY_LIST_PAGE_ROWS;
    b.listLoaded = true;
    b.wait = 0;
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Input

static void HandleTabs(Browser& b, int word) {
    if ((word & INPUT_LEFT) && b.tab > 0) {
        b.tab -= 1;
        PlaySoundEffect(SE_MENU_MOVE);
    }
    if ((word & INPUT_RIGHT) && b.tab < TABS - 1) {
        b.tab += 1;
        PlaySoundEffect(SE_MENU_MOVE);
    }
}

// Closing the details also takes back a "DELETE" choice and a pending "ARE YOU SURE?": otherwise
// the question would greet the player again under whichever replay they open next.
static void CloseDetails(Browser& b) {
    b.detailsOpen = false;
    b.deleteSelected = false;
    b.confirming = false;
    b.answer = CHOICE_NONE;
}

// The area cursor opens on the first area the replay played: from there it plays whole. A slot
// that cannot be played offers nothing but its deletion.
static void OpenDetails(Browser& b) {
    const ReplayListEntry& e = sReplayList[b.cursor];
    b.areaCursor = e.firstArea;
    b.deleteSelected = Refused(e);
    b.detailsOpen = true;
}

// From the last page it wraps to the first, keeping the row within the page where it can.
static void NextPage(Browser& b) {
    b.pageStart += REPLAY_LIST_PAGE_ROWS;
    b.cursor += REPLAY_LIST_PAGE_ROWS;
    if (b.pageStart > b.rowCount - 1) {
        b.pageStart = 0;
        b.cursor %= REPLAY_LIST_PAGE_ROWS;
    }
    if (b.cursor > b.rowCount - 1) b.cursor = b.rowCount - 1;
    PlaySoundEffect(SE_MENU_MOVE);
}

static void HandleList(Browser& b, int word) {
    if (b.rowCount < 1) return;
    if ((word & INPUT_UP) && b.cursor > b.pageStart) {
        b.cursor -= 1;
        PlaySoundEffect(SE_MENU_MOVE);
    }
    if ((word & INPUT_DOWN) && b.cursor < b.rowCount - 1 &&
        b.cursor < b.pageStart + REPLAY_LIST_PAGE_ROWS - 1) {
        b.cursor += 1;
        PlaySoundEffect(SE_MENU_MOVE);
    }
    // The page turns before a confirm in the same frame opens anything, so open details are
    // always on the page shown.
    if (word & INPUT_RIGHT) NextPage(b);
    if (word & INPUT_SHOT) {
        OpenDetails(b);
        PlaySoundEffect(SE_MENU_DECIDE);
    }
}

// The playback runs inside this frame and hands back to the browser as it stood, without a fade.
static void PlayFromArea(const Browser& b) {
    // The list was read earlier: a file removed or replaced since then is refused here rather
    // than played from an empty or foreign buffer.
    if (LoadReplay(sReplayList[b.cursor].slot) < 1) return;
    // From the area its recording started in (a continued game's is not the first) the replay
    // plays to its end; from any later area, that area alone. Taken from the file as loaded now.
    int first = 0, last = 0;
    GetLoadedReplayAreas(&first, &last);
    int flags = MODE_PLAY | MODE_PLAYBACK;
    if (b.areaCursor > first) flags |= MODE_SINGLE_AREA;
    SetBlend(BLEND_NONE, 255);
    ResetBrightness();
    DrawText(32, LOADING_Y + LIST_ROW_HEIGHT * (b.cursor - b.pageStart), "NOW LOADING");
    EndFrame();
    RunGame(b.areaCursor, flags);  // a closed window shows at the browser's own next pump
}

// A replay that stays although the player said YES is told in a box, naming the file and why.
static void DeleteReplayOrSayWhyNot(int slot) {
    const char* why = nullptr;
    if (DeleteReplay(slot, &why) || !why) return;  // gone, or already gone
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    char text[512];
    snprintf(text, sizeof text, "The replay %s could not be deleted (%s).", name, why);
    MessageBoxA(MainWindowHandle(), text, "QUENDRA", MB_OK);
}

static void ConfirmInDetails(Browser& b) {
    if (b.deleteSelected && b.confirming) {
        if (b.answer == CHOICE_YES) {
            DeleteReplayOrSayWhyNot(sReplayList[b.cursor].slot);
            b.listLoaded = false;  // rebuilt from the files, whatever the removal did
            CloseDetails(b);
        } else if (b.answer == CHOICE_NO) {
            b.confirming = false;
        }
    } else if (b.deleteSelected) {
        b.confirming = true;
        b.answer = CHOICE_NONE;
    } else {
        PlayFromArea(b);
    }
}

static void HandleDetails(Browser& b, int word) {
    const ReplayListEntry& e = sReplayList[b.cursor];
    if (b.confirming) {
        if (word & INPUT_RIGHT) {
            b.answer = CHOICE_NO;
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (word & INPUT_LEFT) {
            b.answer = CHOICE_YES;
            PlaySoundEffect(SE_MENU_MOVE);
        }
    } else if (!Refused(e)) {
        // Only areas the replay played can be played from.
        if ((word & INPUT_UP) && AreaPlayed(e, b.areaCursor - 1)) {
            b.areaCursor -= 1;
            b.deleteSelected = false;
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if ((word & INPUT_DOWN) && AreaPlayed(e, b.areaCursor + 1)) {
            b.areaCursor += 1;
            b.deleteSelected = false;
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (word & INPUT_RIGHT) {
            b.deleteSelected = true;
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (word & INPUT_LEFT) {
            b.deleteSelected = false;
            PlaySoundEffect(SE_MENU_MOVE);
        }
    }
    if (word & INPUT_SHOT) {
        PlaySoundEffect(SE_MENU_DECIDE);
        ConfirmInDetails(b);
    }
}

// One word reaches the tabs, then cancel, then the list or the details: a right that brings the
// replay tab up also turns the list's page when the list is already there.
static void HandleBrowserInput(Browser& b) {
    const int word = b.current;
    if (!b.detailsOpen) HandleTabs(b, word);
    if (word & INPUT_BREAK) {
        PlaySoundEffect(SE_MENU_DECIDE);
        if (b.detailsOpen)
            CloseDetails(b);
        else
            b.fade = 1;
    }
    if (b.tab != REPLAY_TAB || !b.listLoaded) return;
    if (b.detailsOpen)
        HandleDetails(b, word);
    else
        HandleList(b, word);
}

// ---------------------------------------------------------------------------------------------
// Drawing

static void DrawBackgroundAndTabs(const Browser& b) {
    SetBlend(BLEND_NONE, 255);
    SetDrawBrightness(63, 63, 95);
    DrawSprite(0, 0, SPRITE_TITLE_BACKGROUND);
    ResetBrightness();
    DrawSprite(16, 16, SPRITE_RECORDS_CAPTION);
    for (int k = 0; k < TABS; k++) {
        SetBlend(BLEND_ALPHA, k == b.tab ? 255 : DIMMED_ALPHA);
        if (k == REPLAY_TAB)
            DrawText(TAB_X[k], TAB_Y, "REPLAY");
        else
            DrawSprite(TAB_X[k], TAB_Y, SPRITE_DIFFICULTY + k);
    }
}

static void DrawListHeads(const Browser& b) {
    SetDrawBrightness(255, 127, 127);
    if (b.rowCount >= REPLAY_LIST_PAGE_ROWS) DrawText(560, 64, "NEXT >");
    DrawText(47, 96, "DATE");
    DrawText(143, 96, "MODE");
    DrawText(224, 96, "SCORE");
    DrawText(330, 96, "LIFE");
    DrawText(371, 96, "AREA");
    DrawText(426, 84, "GET");
    DrawText(446, 96, "SUSHI");
    DrawText(500, 84, "PHASE");
    DrawText(500, 96, "LEVEL");
    DrawText(560, 96, "DERAY");
}

static void DrawListRow(const ReplayListEntry& e, int y, bool atCursor) {
    const int info = e.header[REPLAY_HDR_INFO];
    const int difficulty = e.header[REPLAY_HDR_DIFFICULTY];
    SetBlend(BLEND_ALPHA, atCursor ? 255 : DIMMED_ALPHA);
    DrawNumber(12, y, e.slot, 2, true);
    SetDrawBrightness(127, 127, 191);
    DrawNumber(36, y, e.header[REPLAY_HDR_DATE], 8, true);
    SetDrawBrightness(255, 255, 127);
    if (difficulty >= 0 && difficulty < DIFFICULTIES)
        DrawSprite(144, y, SPRITE_DIFFICULTY + difficulty);
    DrawNumber(224, y, e.header[REPLAY_HDR_SCORE], 8, true);
    DrawNumber(420, y, e.header[REPLAY_HDR_SUSHI], 6, false);
    DrawNumber(341, y, InfoStocks(info) + 1, 2, false);
    if (InfoArea(info) < AREA_ALL_CLEARED)
        DrawNumber(388, y, InfoArea(info) + 1, 2, false);
    else
        DrawText(382, y, "ALL");
    DrawNumber(528, y, InfoPhaseLevel(info), 2, false);
    // The list has no room for the slow mark: a bullet-slow game shows its rate in red instead.
    int delay = InfoDelayRate(info);
    if (delay > DELAY_RATE_SLOW_MARK) {
        delay -= DELAY_RATE_SLOW_MARK;
        SetDrawBrightness(255, 127, 127);
    }
    DrawDelayRate(LIST_DELAY_X, y, delay);
}

// The slot number stays white, as in every row.
static void DrawRefusedRow(const ReplayListEntry& e, int y, bool atCursor) {
    SetBlend(BLEND_ALPHA, atCursor ? 255 : DIMMED_ALPHA);
    DrawNumber(12, y, e.slot, 2, true);
    SetDrawBrightness(255, 127, 127);
    DrawText(REFUSED_MARK_X, y, REFUSED_MARK);
}

static void DrawDeleteEntry(const Browser& b, int y) {
    SetDrawBrightness(255, 127, 127);
    SetBlend(BLEND_ALPHA, b.deleteSelected ? 255 : DIMMED_ALPHA);
    DrawText(368, y + DETAILS_LINE_PITCH, "DELETE");
    if (!b.confirming) return;
    SetDrawBrightness(255, 255, 127);
    SetBlend(BLEND_ALPHA, 255);
    DrawText(368, y + 30, "ARE YOU SURE?");
    SetBlend(BLEND_ALPHA, b.answer == CHOICE_YES ? 255 : DIMMED_ALPHA);
    DrawLabel(384, y + 45, LABEL_YES);
    SetBlend(BLEND_ALPHA, b.answer == CHOICE_NO ? 255 : DIMMED_ALPHA);
    DrawLabel(448, y + 45, LABEL_NO);
}

static void DrawDetails(const Browser& b, const ReplayListEntry& e, int y) {
    const int version = e.header[REPLAY_HDR_VERSION];
    SetDrawBrightness(127, 255, 127);
    SetBlend(BLEND_ALPHA, version == REPLAY_VERSION ? 255 : DIMMED_ALPHA);
    DrawText(47, y + DETAILS_LINE_PITCH, "VER");
    DrawNumber(73, y + DETAILS_LINE_PITCH, version, 3, true);
    DrawDeleteEntry(b, y);
    for (int a = 0; a < AREAS; a++) {
        y += DETAILS_LINE_PITCH;
        SetBlend(BLEND_ALPHA, a == b.areaCursor && !b.deleteSelected ? 255 : DIMMED_ALPHA);
        SetDrawBrightness(127, 127, 255);
        DrawLabel(160, y, LABEL_AREA + a);
        SetDrawBrightness(255, 255, 127);
        if (AreaPlayed(e, a)) DrawNumber(224, y, AreaScore(e, a), 8, true);
    }
    SetDrawBrightness(255, 127, 127);
    SetBlend(BLEND_ALPHA, 255);
    DrawNumber(448, y, e.header[REPLAY_HDR_BYTE_SIZE], 6, false);
    DrawText(528, y, "BYTE");
}

static void DrawReplayList(const Browser& b) {
    DrawListHeads(b);
    int y = LIST_FIRST_ROW_Y;
    const int pageEnd = b.pageStart + REPLAY_LIST_PAGE_ROWS;
    for (int r = b.pageStart; r < b.rowCount && r < pageEnd; r++) {
        const bool open = b.detailsOpen && r == b.cursor;
        ResetBrightness();
        if (open) {
            SetBlend(BLEND_ALPHA, DETAILS_FRAME_ALPHA);
            DrawRect(16, y, 624, y + LIST_ROW_HEIGHT + DETAILS_HEIGHT, gColorWhite, 0);
        }
        const ReplayListEntry& e = sReplayList[r];
        if (Refused(e)) {
            DrawRefusedRow(e, y, r == b.cursor);
            if (open) DrawDeleteEntry(b, y);
        } else {
            DrawListRow(e, y, r == b.cursor);
            if (open) DrawDetails(b, e, y);
        }
        y += LIST_ROW_HEIGHT + (open ? DETAILS_HEIGHT : 0);
    }
    if (b.cursor >= 0 && Refused(sReplayList[b.cursor])) {
        SetBlend(BLEND_NONE, 255);
        ResetBrightness();
        DrawStringDefaultFont(REFUSAL_X, REFUSAL_Y, sReplayList[b.cursor].refusal, gColorWhite,
                              gColorBlack);
    }
}

static void DrawBrowser(const Browser& b) {
    DrawBackgroundAndTabs(b);
    if (b.tab < REPLAY_TAB)
        DrawRecordTable(b.tab);
    else if (b.listLoaded && b.rowCount == 0)
        DrawText(40, 96, "NO REPLAY FILE");
    else if (b.listLoaded)
        DrawReplayList(b);
}

// ---------------------------------------------------------------------------------------------

int RunReplayBrowser() {
    Browser b{};
    b.areaCursor = -1;
    b.fade = -FADE_FRAMES;
    while (b.fade < FADE_FRAMES) {
        b.previous = b.current;
        b.current = ReadMappedInput();
        // A key still held from the title, or from the last action, acts only once released.
        if (b.fade != 0)
            b.fade += 1;
        else if (b.previous == 0)
            HandleBrowserInput(b);
        if (b.tab == REPLAY_TAB && !b.listLoaded) {
            if (b.wait < LIST_WAIT_FRAMES)
                b.wait += 1;
            else if (BuildReplayList(b) == -1)
                return -1;
        }
        DrawBrowser(b);
        DrawFadeOverlay(FADE_ALPHA_STEP * b.fade);
        if (ProcessWindowMessages() == -1) return -1;
        EndFrame();
    }
    return 0;
}
