// The pause menu over the dimmed last play frame: return to the title, continue, retry, or the
// configuration menu, which comes back here.
#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/sound.h"
#include "frontend/frontend.h"

static constexpr int PAUSE_ITEMS = 4;
static constexpr int PAUSE_CONFIG_MENU = 3;  // handled here, never returned

static constexpr int ITEM_X = 64;
static constexpr int ITEM_Y = 144;
static constexpr int ITEM_PITCH = 24;
static constexpr int HIGHLIGHT_ALPHA = 255;
static constexpr int DIMMED_ALPHA = 95;

static void DrawPauseMenu(int cursor) {
    SetBlend(BLEND_NONE, 255);
    SetDrawBrightness(63, 63, 95);
    DrawSprite(0, 0, SPRITE_SCREEN_COPY);
    SetDrawBrightness(255, 255, 127);
    DrawText(48, 96, "PAUSE");
    int y = ITEM_Y + ITEM_PITCH * cursor;
    DrawRect(48, y, 240, y + 16, GetColorCode(255, 255, 255), 0);  // tinted with the heading
    ResetBrightness();
    DrawLabelDefaultFont(128, 112, LABEL_PAUSE_HELP + cursor);
    for (int i = 0; i < PAUSE_ITEMS; i++) {
        SetBlend(BLEND_ALPHA, i == cursor ? HIGHLIGHT_ALPHA : DIMMED_ALPHA);
        DrawLabel(ITEM_X, ITEM_Y + ITEM_PITCH * i, LABEL_PAUSE_ITEM + i);
    }
}

// Movement waits for a frame with no key, and the confirm is the release of a shot pressed in the
// menu, whatever else is held. The keys down as the menu opens, or as the configuration menu
// hands back to it, were pressed for the screen before: they count as held from the frame before,
// so they move nothing, and the shot among them is let go without acting. In play the shot is held
// nearly all the time, and a player who pauses while firing and lets go of the keys to step away
// must find the game still paused.
int RunPauseMenu() {
    int cursor = PAUSE_CONTINUE_GAME;
    int current = ReadMappedInput();
    int heldFromBefore = current;  // each key leaves it once let go
    bool chosen = false;
    while (!chosen) {
        int previous = current;
        current = ReadMappedInput();
        const int released = previous & ~current & ~heldFromBefore;
        heldFromBefore &= current;
        if (previous == 0) {
            if (current & INPUT_UP) {
                cursor = (cursor - 1 + PAUSE_ITEMS) % PAUSE_ITEMS;
                PlaySoundEffect(SE_MENU_MOVE);
            }
            if (current & INPUT_DOWN) {
                cursor = (cursor + 1) % PAUSE_ITEMS;
                PlaySoundEffect(SE_MENU_MOVE);
            }
        }
        if (released & INPUT_SHOT) {
            if (cursor == PAUSE_CONFIG_MENU) {
                RunConfigMenu(true);  // a closed window shows at this menu's own pump below
                current = ReadMappedInput();
                heldFromBefore = current;
            } else {
                chosen = true;
            }
            PlaySoundEffect(SE_MENU_DECIDE);
        }
        DrawPauseMenu(cursor);
        if (ProcessWindowMessages() == -1) return -1;
        EndFrame();
    }
    return cursor;
}
