// The title menu: six items sliding in from the right, the difficulty and practice-area choices
// behind two of them, and the attract demo after a long idle spell.
#include <algorithm>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"

static constexpr int TITLE_ITEMS = 6;

// The fade counter runs from FADE_START up to 0 (fade-in, input ignored), rests at 0 while the
// menu takes input and runs from 1 up to FADE_END once a choice is made.
static constexpr int FADE_START = -32;
static constexpr int FADE_END = 32;
static constexpr int FADE_ALPHA_STEP = 8;

// Drawn and thrown away every frame, so the shared generator's state depends on how long the
// title was shown; replays are unaffected because every area start reseeds it.
static constexpr int TITLE_RANDOM_BOUND = 1234567;

// Lists slide in from the right edge and come to rest in a slanting column.
static constexpr int SLIDE_START_X = 640;
static constexpr int SLIDE_STEP = 8;
static constexpr int SLIDE_ENTRY_LAG = 32;
static constexpr int REST_X = 360;
static constexpr int REST_ENTRY_SHIFT = 16;
static constexpr int HIGHLIGHT_ALPHA = 255;
static constexpr int DIMMED_ALPHA = 95;

static constexpr int MAIN_LIST_Y = 32;
static constexpr int MAIN_LIST_PITCH = 32;
static constexpr int MAIN_HELP_X = 400;
static constexpr int MAIN_HELP_Y = 52;

static constexpr int SPRITE_DIFFICULTY_HEADING = 86;
static constexpr int DIFFICULTY_LIST_Y = 48;  // entry e (1..3) stands at 48 + 32 e
static constexpr int DIFFICULTY_PITCH = 32;
static constexpr int DIFFICULTY_BAR_X = 392;
static constexpr int DIFFICULTY_BAR_Y = 104;
static constexpr int DIFFICULTY_BAR_WIDTH = 320;
static constexpr int DIFFICULTY_BAR_HEIGHT = 4;
static constexpr int DIFFICULTY_BAR_ALPHA = 127;
static constexpr int DIFFICULTY_HELP_X = 440;
static constexpr int DIFFICULTY_HELP_Y = 94;
static constexpr int DIFFICULTY_PROMPT_Y = 56;
static constexpr int DIFFICULTY_SHIFT_X = 16;  // each harder entry stands further right
struct BarColour {
    int r, g, b;
};
static constexpr BarColour DIFFICULTY_BAR_COLOURS[DIFFICULTIES] = {
    {63, 255, 63}, {255, 255, 63}, {255, 63, 63}};

static constexpr int AREA_PICTURE_X = 360;
static constexpr int AREA_PICTURE_Y = 48;
static constexpr int AREA_HEADING_Y = 16;
static constexpr int AREA_LIST_Y = 80;
static constexpr int AREA_PITCH = 24;
static constexpr int AREA_SCORE_DX = 96;
static constexpr int AREA_SCORE_CELLS = 8;

static constexpr int VERSION_SHOWN = 102;  // drawn as 1.02: the point sits after the first digit
static constexpr int SPRITE_VERSION_POINT = 94;
static constexpr int VERSION_Y = 464;

struct TitleMenu {
    int item;
    int difficulty;  // cursor of the difficulty choice
    int area;        // cursor of the area choice
    int areaCount;   // areas offered for practice at the chosen difficulty
    bool difficultyShown;
    bool practice;  // the area choice follows the difficulty choice
    int fade;
    int slide;  // frames since the open list was opened
    int idle;
};

// ---------------------------------------------------------------------------------------------
// Input

// Up before down; both in one frame cancel out, with a sound for each.
static void MoveCursor(TitleMenu& m, int& cursor, int count, int input) {
    if (input & INPUT_UP) {
        cursor = (cursor - 1 + count) % count;
        PlaySoundEffect(SE_MENU_MOVE);
        m.idle = 0;
    }
    if (input & INPUT_DOWN) {
        cursor = (cursor + 1) % count;
        PlaySoundEffect(SE_MENU_MOVE);
        m.idle = 0;
    }
}

// A frame that holds both confirm and cancel acts on confirm only: acting on both would turn
// a confirmed choice into the exit item (or back out of a choice whose fade had begun).
static bool Cancelled(int input) { return (input & INPUT_BREAK) && !(input & INPUT_SHOT); }

static void OpenList(TitleMenu& m) {
    m.idle = 0;
    m.slide = 0;
}

static void ActOnMainList(TitleMenu& m, int input) {
    MoveCursor(m, m.item, TITLE_ITEMS, input);
    if (input & INPUT_SHOT) {
        if (m.item == TITLE_START || m.item == TITLE_PRACTICE) {
            m.difficultyShown = true;
            m.practice = m.item == TITLE_PRACTICE;
            OpenList(m);
        } else {
            m.fade = 1;
        }
        PlaySoundEffect(SE_MENU_DECIDE);
    }
    if (Cancelled(input)) {
        m.item = TITLE_EXIT;  // idle runs on: the exit item is where an idle title waits too
        PlaySoundEffect(SE_MENU_MOVE);
    }
}

// Areas reached at difficulty d, so that practice offers only those. The count indexes the
// practice best scores, so it stays within the five areas whatever the slot holds.
static int PracticeAreaCount(int d) {
    return 1 + std::clamp(GetSetting(SETTING_FURTHEST_AREA + d), 0, AREAS - 1);
}

static void ActOnDifficultyChoice(TitleMenu& m, int input) {
    MoveCursor(m, m.difficulty, DIFFICULTIES, input);
    if (input & INPUT_SHOT) {
        if (m.practice) {
            m.difficultyShown = false;  // the area choice goes on sliding where this one was
            m.areaCount = PracticeAreaCount(m.difficulty);
            m.area = std::min(m.area, m.areaCount - 1);
        } else {
            m.fade = 1;
        }
        PlaySoundEffect(SE_MENU_DECIDE);
    }
    if (Cancelled(input)) {
        m.difficultyShown = false;
        m.practice = false;
        OpenList(m);
        PlaySoundEffect(SE_MENU_DECIDE);
    }
}

static void ActOnAreaChoice(TitleMenu& m, int input) {
    MoveCursor(m, m.area, m.areaCount, input);
    if (input & INPUT_SHOT) {
        m.fade = 1;
        PlaySoundEffect(SE_MENU_DECIDE);
    }
    if (Cancelled(input)) {  // straight back to the main list, past the difficulty choice
        m.practice = false;
        OpenList(m);
        PlaySoundEffect(SE_MENU_MOVE);
    }
}

static void ActOnInput(TitleMenu& m, int input) {
    if (m.difficultyShown)
        ActOnDifficultyChoice(m, input);
    else if (m.practice)
        ActOnAreaChoice(m, input);
    else
        ActOnMainList(m, input);
}

// The idle count is tested every frame, so once the timeout has fired the fade-out runs two steps
// a frame. A choice whose fade-out has already begun is not taken over by the demo.
static void CheckIdle(TitleMenu& m) {
    if (m.idle <= TITLE_IDLE_FRAMES) return;
    if (m.fade != 0 && m.item != TITLE_DEMO) return;
    m.item = TITLE_DEMO;
    m.fade += 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing

static int SlideX(int slide, int entry) {
    return std::max(SLIDE_START_X - SLIDE_STEP * slide - SLIDE_ENTRY_LAG * entry,
                    REST_X + REST_ENTRY_SHIFT * entry);
}

static void SetHighlight(bool on) { SetBlend(BLEND_ALPHA, on ? HIGHLIGHT_ALPHA : DIMMED_ALPHA); }

static void DrawMainList(const TitleMenu& m) {
    for (int k = 0; k < TITLE_ITEMS; k++) {
        SetHighlight(k == m.item);
        DrawSprite(SlideX(m.slide, k), MAIN_LIST_Y + MAIN_LIST_PITCH * k, SPRITE_TITLE_ITEM + k);
    }
}

static void DrawDifficultyChoice(const TitleMenu& m) {
    SetBlend(BLEND_NONE, 255);
    DrawSprite(SlideX(m.slide, 0), MAIN_LIST_Y, SPRITE_DIFFICULTY_HEADING);
    for (int e = 1; e <= DIFFICULTIES; e++) {
        SetHighlight(e - 1 == m.difficulty);
        DrawSprite(SlideX(m.slide, e), DIFFICULTY_LIST_Y + DIFFICULTY_PITCH * e,
                   SPRITE_DIFFICULTY + e - 1);
    }
}

static void DrawAreaChoice(const TitleMenu& m) {
    SetBlend(BLEND_NONE, 255);
    DrawSprite(AREA_PICTURE_X, AREA_PICTURE_Y, SPRITE_DIFFICULTY + m.difficulty);
    for (int k = 0; k < m.areaCount; k++) {
        int x = SlideX(m.slide, k);
        int y = AREA_LIST_Y + AREA_PITCH * k;
        SetHighlight(k == m.area);
        DrawLabel(x, y, LABEL_AREA + k);
        SetDrawBrightness(255, 255, 127);
        DrawNumber(x + AREA_SCORE_DX, y, GetSetting(PracticeBestSlot(m.difficulty, k)),
                   AREA_SCORE_CELLS, true);
        ResetBrightness();
    }
}

static void DrawVersion() {
    SetBlend(BLEND_NONE, 255);
    SetDrawBrightness(159, 255, 191);
    DrawText(4, VERSION_Y, "VER");
    DrawNumber(31, VERSION_Y, VERSION_SHOWN, 3, true);
    DrawSprite(44, VERSION_Y + 1, SPRITE_VERSION_POINT);
    ResetBrightness();
}

static void DrawHelp(const TitleMenu& m) {
    if (m.difficultyShown) {
        int d = m.difficulty;
        const BarColour& c = DIFFICULTY_BAR_COLOURS[d];
        int x = DIFFICULTY_BAR_X + DIFFICULTY_SHIFT_X * d;
        int y = DIFFICULTY_BAR_Y + DIFFICULTY_PITCH * d;
        SetBlend(BLEND_ALPHA, DIFFICULTY_BAR_ALPHA);
        DrawRect(x, y, x + DIFFICULTY_BAR_WIDTH, y + DIFFICULTY_BAR_HEIGHT,
                 GetColorCode(c.r, c.g, c.b), 1);
        SetBlend(BLEND_NONE, 255);
        DrawLabelDefaultFont(DIFFICULTY_HELP_X + DIFFICULTY_SHIFT_X * d,
                             DIFFICULTY_HELP_Y + DIFFICULTY_PITCH * d, LABEL_DIFFICULTY_HELP + d);
        DrawLabelDefaultFont(DIFFICULTY_HELP_X, DIFFICULTY_PROMPT_Y, LABEL_DIFFICULTY_PROMPT);
    } else if (m.practice) {
        DrawSprite(AREA_PICTURE_X, AREA_HEADING_Y, SPRITE_TITLE_ITEM + TITLE_PRACTICE);
    } else if (m.item < TITLE_ITEMS) {
        DrawLabelDefaultFont(MAIN_HELP_X + REST_ENTRY_SHIFT * m.item,
                             MAIN_HELP_Y + MAIN_LIST_PITCH * m.item, LABEL_TITLE_HELP + m.item);
    }
}

static void DrawTitleMenu(const TitleMenu& m) {
    SetBlend(BLEND_NONE, 255);
    ResetBrightness();
    DrawSprite(0, 0, SPRITE_TITLE_BACKGROUND);
    if (m.difficultyShown)
        DrawDifficultyChoice(m);
    else if (m.practice)
        DrawAreaChoice(m);
    else
        DrawMainList(m);
    DrawVersion();
    DrawHelp(m);
    DrawFadeOverlay(FADE_ALPHA_STEP * m.fade);
}

// ---------------------------------------------------------------------------------------------

// Only a normal return stores the choice: a closed window leaves the settings file as it was.
static void StoreChoice(const TitleMenu& m) {
    if (m.item == TITLE_START || m.item == TITLE_PRACTICE)
        SetSetting(SETTING_DIFFICULTY, m.difficulty);
    if (m.item == TITLE_PRACTICE) SetSetting(SETTING_CONTINUE_AREA, m.area);
    SaveSettings();
}

int RunTitleMenu() {
    TitleMenu m{};
    // Both cursors index tables below, so they start inside them whatever the array holds.
    m.difficulty = std::clamp(GetSetting(SETTING_DIFFICULTY), 0, DIFFICULTIES - 1);
    m.area = std::clamp(GetSetting(SETTING_CONTINUE_AREA), 0, AREAS - 1);
    m.areaCount = 1;
    m.fade = FADE_START;
    PlayMusic(MUSIC_TITLE);

    int current = 0;
    while (m.fade < FADE_END) {
        GetRandom(TITLE_RANDOM_BOUND);
        int previous = current;
        current = ReadMappedInput();
        if (m.fade != 0)
            m.fade += 1;
        else if (previous == 0)  // a key held since the previous frame acts only once
            ActOnInput(m, current);
        CheckIdle(m);

        DrawTitleMenu(m);
        if (ProcessWindowMessages() == -1) return -1;
        EndFrame();
        m.slide += 1;
        m.idle += 1;
    }
    StoreChoice(m);
    return m.item;
}
