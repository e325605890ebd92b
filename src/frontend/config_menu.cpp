// The configuration menu: the eight options of the settings array and the key-assignment panel,
// from the title (with fades, every item) or from the pause menu (no fades, items 5..9 only).
#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"
#include "world/geometry.h"

static constexpr int CONFIG_ITEMS = 10;
static constexpr int ITEM_STOCKS = 0;
static constexpr int ITEM_FRAME_RATE = 4;     // the last item out of reach in game
static constexpr int ITEM_FRAME_CONTROL = 5;  // the first item in reach in game
static constexpr int ITEM_BGM_VOLUME = 6;
static constexpr int ITEM_SE_VOLUME = 7;
static constexpr int ITEM_KEY_ASSIGN = 8;
static constexpr int ITEM_EXIT = 9;
static constexpr int VALUE_ITEMS = 8;  // items 0..7 edit a setting

static constexpr int ITEM_SLOTS[VALUE_ITEMS] = {
    SETTING_PLAYER_STOCKS, SETTING_BULLET_SLOW,   SETTING_SCREEN_MODE, SETTING_COLOUR_MODE,
    SETTING_FRAME_RATE,    SETTING_FRAME_CONTROL, SETTING_BGM_VOLUME,  SETTING_SE_VOLUME};
static constexpr int ITEM_VALUES[VALUE_ITEMS] = {5, 2, 2, 2, 2, 2, 101, 101};

static constexpr int PANEL_ITEMS = 5;
static constexpr int PANEL_KEYS = 3;  // items 0..2 hold a key slot each, from SETTING_KEY_SHOT
static constexpr int PANEL_DEFAULT = 3;
static constexpr int PANEL_EXIT = 4;
static constexpr int DEFAULT_KEY_SHOT = RAW_INPUT_BUTTON1;
static constexpr int DEFAULT_KEY_BREAK = RAW_INPUT_BUTTON2;
static constexpr int DEFAULT_KEY_PAUSE = RAW_INPUT_BUTTON9;
// Raw words that name one button alone: buttons 1..12, bits 4..15.
static constexpr int FIRST_ASSIGNABLE_BIT = 4;
static constexpr int LAST_ASSIGNABLE_BIT = 15;
static constexpr int BUTTON_NUMBER_OFFSET = 3;  // raw bit 1 << (n + 3) is button n
// Mapped words above this hold a button bit, not only directions.
static constexpr int DIRECTION_WORD_MAX = 15;

// From the title the menu fades in over 32 frames and out over 32; in game it does neither, and
// the exit frame is drawn under the full overlay.
static constexpr int FADE_START = -32;
static constexpr int FADE_END = 32;
static constexpr int FADE_ALPHA_STEP = 8;

static constexpr int SE_SAMPLE_FRAMES = 30;

static constexpr int LIST_Y = 128;
static constexpr int LIST_PITCH = 24;
static constexpr int PANEL_Y = 328;
static constexpr int HIGHLIGHT_ALPHA = 255;
static constexpr int DIMMED_ALPHA = 95;
static constexpr int CURSOR_BOX_ALPHA = 63;

struct ConfigMenu {
    bool inGame;
    int cursor;
    int panelCursor;
    bool panelOpen;
    int fade;
    int frame;  // counts from the menu's start; times the volume sample
    unsigned white;
    // Keys down since the menu or its panel opened, pressed for the screen before; each leaves
    // once let go. Their release confirms nothing.
    int heldFromBefore;
};

// What was let go this frame, of the keys pressed while the menu or its panel was open.
static int FreshReleases(const ConfigMenu& m, int previous, int current) {
    return previous & ~current & ~m.heldFromBefore;
}

// The panel opens and closes on a release: what is still down then was pressed for the other.
static void SwitchPanel(ConfigMenu& m, bool open, int current) {
    m.panelOpen = open;
    m.heldFromBefore = current;
}

// ---------------------------------------------------------------------------------------------
// Input

// In game the cursor keeps to items 5..9: it only ever lands on 0 or 4 by wrapping past 9 or
// stepping up from 5, and goes on to the other end of the reachable run.
static void SkipItemsOutOfReach(ConfigMenu& m) {
    if (!m.inGame) return;
    if (m.cursor == ITEM_STOCKS) m.cursor = ITEM_FRAME_CONTROL;
    if (m.cursor == ITEM_FRAME_RATE) m.cursor = ITEM_EXIT;
}

static void StepValue(int item, int input) {
    int slot = ITEM_SLOTS[item];
    int value = GetSetting(slot);
    if ((input & INPUT_RIGHT) && value < ITEM_VALUES[item] - 1) {
        SetSetting(slot, ++value);
        PlaySoundEffect(SE_MENU_MOVE);
    }
    if ((input & INPUT_LEFT) && value > 0) {
        SetSetting(slot, --value);
        PlaySoundEffect(SE_MENU_MOVE);
    }
}

static void ActOnList(ConfigMenu& m, int previous, int current) {
    if (previous == 0) {
        if (current & INPUT_UP) {
            m.cursor = (m.cursor - 1 + CONFIG_ITEMS) % CONFIG_ITEMS;
            SkipItemsOutOfReach(m);
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (current & INPUT_DOWN) {
            m.cursor = (m.cursor + 1) % CONFIG_ITEMS;
            SkipItemsOutOfReach(m);
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (m.cursor < VALUE_ITEMS) StepValue(m.cursor, current);
        return;
    }
    const int released = FreshReleases(m, previous, current);
    if ((m.cursor == ITEM_KEY_ASSIGN || m.cursor == ITEM_EXIT) && (released & INPUT_SHOT)) {
        PlaySoundEffect(SE_MENU_DECIDE);
        if (m.cursor == ITEM_EXIT)
            m.fade = m.inGame ? FADE_END : 1;
        else
            SwitchPanel(m, true, current);
    }
    if (released & INPUT_BREAK) {
        m.cursor = ITEM_EXIT;
        PlaySoundEffect(SE_MENU_MOVE);
    }
}

// One button alone, no direction with it.
static bool IsAssignable(int raw) {
    if (raw <= DIRECTION_WORD_MAX || (raw & (raw - 1)) != 0) return false;
    return raw >= (1 << FIRST_ASSIGNABLE_BIT) && raw <= (1 << LAST_ASSIGNABLE_BIT);
}

// Keys are taken on the press from the raw word, so any button can be given to an action;
// nothing stops two actions sharing one button.
static void ActOnPanel(ConfigMenu& m, int previous, int current) {
    if (previous == 0) {
        if (current & INPUT_UP) {
            m.panelCursor = (m.panelCursor - 1 + PANEL_ITEMS) % PANEL_ITEMS;
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (current & INPUT_DOWN) {
            m.panelCursor = (m.panelCursor + 1) % PANEL_ITEMS;
            PlaySoundEffect(SE_MENU_MOVE);
        }
        if (m.panelCursor < PANEL_KEYS) {
            int raw = ReadRawInput();
            if (IsAssignable(raw)) {
                SetSetting(SETTING_KEY_SHOT + m.panelCursor, raw);
                PlaySoundEffect(SE_MENU_DECIDE);
            }
        }
        return;
    }
    // Any button confirms here, so the panel can be left whatever the keys were set to; one still
    // down from before the panel opened is passed over, held or let go.
    bool buttonReleased = (previous & ~m.heldFromBefore) > DIRECTION_WORD_MAX &&
                          (current & ~m.heldFromBefore) <= DIRECTION_WORD_MAX;
    if (!buttonReleased) return;
    if (m.panelCursor == PANEL_DEFAULT) {
        SetSetting(SETTING_KEY_SHOT, DEFAULT_KEY_SHOT);
        SetSetting(SETTING_KEY_BREAK, DEFAULT_KEY_BREAK);
        SetSetting(SETTING_KEY_PAUSE, DEFAULT_KEY_PAUSE);
        PlaySoundEffect(SE_MENU_DECIDE);
    } else if (m.panelCursor == PANEL_EXIT) {
        SwitchPanel(m, false, current);  // the panel cursor stays for the next opening
        PlaySoundEffect(SE_MENU_DECIDE);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

static int ItemAlpha(const ConfigMenu& m, int item, bool highlighted) {
    int alpha = highlighted ? HIGHLIGHT_ALPHA : DIMMED_ALPHA;
    if (m.inGame && item <= ITEM_FRAME_RATE) alpha /= 2;
    return alpha;
}

static void SetValueTint() { SetDrawBrightness(127, 255, 127); }

static void DrawVolume(const ConfigMenu& m, int value, int y) {
    SetBlend(BLEND_ALPHA, HIGHLIGHT_ALPHA);
    DrawNumber(448, y, value, 3, false);
    for (int v = 0; v < value; v++) DrawRect(240 + 2 * v, y + 4, 241 + 2 * v, y + 12, m.white, 1);
    ResetBrightness();
    DrawRect(238, y + 2, 441, y + 14, m.white, 0);
}

static void DrawValue(const ConfigMenu& m, int item, int y) {
    int value = GetSetting(ITEM_SLOTS[item]);
    if (item == ITEM_STOCKS) {
        for (int v = 0; v < ITEM_VALUES[item]; v++) {
            SetBlend(BLEND_ALPHA, ItemAlpha(m, item, v == value));
            DrawNumber(240 + 48 * v, y, v + 1, 1, false);
        }
    } else if (item < ITEM_BGM_VOLUME) {
        for (int v = 0; v < ITEM_VALUES[item]; v++) {
            SetBlend(BLEND_ALPHA, ItemAlpha(m, item, v == value));
            DrawLabel(240 + 80 * v, y, LABEL_CONFIG_VALUE + 2 * (item - 1) + v);
        }
    } else {
        DrawVolume(m, value, y);
    }
}

static void DrawItems(const ConfigMenu& m) {
    for (int k = 0; k < CONFIG_ITEMS; k++) {
        int y = LIST_Y + LIST_PITCH * k;
        SetBlend(BLEND_ALPHA, ItemAlpha(m, k, k == m.cursor));
        ResetBrightness();
        DrawLabel(48, y, LABEL_CONFIG_ITEM + k);
        if (k < VALUE_ITEMS) {
            SetValueTint();
            DrawValue(m, k, y);
        }
    }
    // The overlay and the next screen are drawn untinted.
    ResetBrightness();
}

static void DrawPanel(const ConfigMenu& m) {
    ResetBrightness();
    SetBlend(BLEND_ALPHA, CURSOR_BOX_ALPHA);
    DrawRect(192, 320, 480, 448, GetColorCode(0, 127, 127), 1);
    DrawRect(192, 320, 480, 448, m.white, 0);
    for (int k = 0; k < PANEL_ITEMS; k++) {
        int y = PANEL_Y + LIST_PITCH * k;
        SetBlend(BLEND_ALPHA, k == m.panelCursor ? HIGHLIGHT_ALPHA : DIMMED_ALPHA);
        ResetBrightness();
        DrawLabel(224, y, LABEL_KEY_ASSIGN_ITEM + k);
        if (k < PANEL_KEYS) {
            SetValueTint();
            // A slot that holds no single button shows -4.
            DrawNumber(428, y,
                       PowerIndex(2, GetSetting(SETTING_KEY_SHOT + k)) - BUTTON_NUMBER_OFFSET, 2,
                       false);
            DrawText(368, y, "BUTTON");
        }
    }
    ResetBrightness();
}

static void DrawConfigMenu(const ConfigMenu& m) {
    SetDrawBrightness(63, 63, 95);
    DrawSprite(0, 0, m.inGame ? SPRITE_SCREEN_COPY : SPRITE_TITLE_BACKGROUND);
    ResetBrightness();
    SetBlend(BLEND_NONE, 255);
    DrawText(16, 80, "GAME CONFIG");
    DrawLabelDefaultFont(192, 104, LABEL_CONFIG_HELP + m.cursor);
    if (!m.panelOpen) {
        SetBlend(BLEND_ALPHA, CURSOR_BOX_ALPHA);
        int y = LIST_Y + LIST_PITCH * m.cursor;
        DrawRect(24, y, 518, y + 16, m.white, 0);
    } else {
        DrawLabelDefaultFont(192, 456, LABEL_KEY_ASSIGN_HELP + m.panelCursor);
    }
    DrawItems(m);
    // Every frame on "SE VOLUME", so that each step is heard at once in the sample.
    if (m.cursor == ITEM_SE_VOLUME) {
        ApplySoundEffectVolume();
        if (m.frame % SE_SAMPLE_FRAMES == 0) PlaySoundEffect(SE_MENU_DECIDE);
    }
    if (m.panelOpen) DrawPanel(m);
    DrawFadeOverlay(FADE_ALPHA_STEP * m.fade);
}

// ---------------------------------------------------------------------------------------------

int RunConfigMenu(bool inGame) {
    const int screenMode = GetSetting(SETTING_SCREEN_MODE);
    const int colourMode = GetSetting(SETTING_COLOUR_MODE);
    const int frameControl = GetSetting(SETTING_FRAME_CONTROL);
    ConfigMenu m{};
    m.inGame = inGame;
    m.cursor = ITEM_EXIT;
    m.panelCursor = PANEL_EXIT;
    m.fade = inGame ? 0 : FADE_START;
    m.white = GetColorCode(255, 255, 255);

    // In game the menu takes input from its first frame, and opens under keys still down from the
    // pause menu or from play; from the title, under the shot that chose it if that is still down
    // after both fades. They count as held, so none of them moves the cursor or steps a value
    // before it was let go, and their release confirms nothing.
    int current = ReadMappedInput();
    m.heldFromBefore = current;
    while (m.fade < FADE_END) {
        int previous = current;
        current = ReadMappedInput();
        if (m.fade != 0)
            m.fade += 1;
        else if (!m.panelOpen)
            ActOnList(m, previous, current);
        else
            ActOnPanel(m, previous, current);
        m.heldFromBefore &= current;

        DrawConfigMenu(m);
        if (ProcessWindowMessages() == -1) return -1;  // nothing saved
        EndFrame();
        m.frame += 1;
    }
    SaveSettings();
    // Values compared, not edits counted: a setting changed and changed back needs no restart.
    bool restart = GetSetting(SETTING_SCREEN_MODE) != screenMode ||
                   GetSetting(SETTING_COLOUR_MODE) != colourMode ||
                   GetSetting(SETTING_FRAME_CONTROL) != frameControl;
    return restart ? CONFIG_RESTART_NEEDED : 0;
}
