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

// Movement waits for a frame with no key, but the confirm is the shot release whatever else was
// held: a shot button still held when the pause began continues the game when it is let go. The
// keys down as the menu opens count as held from the frame before, so that the shot and the
// direction a player was holding in play can neither move the cursor nor confirm a move.
int RunPauseMenu() {
    int cursor = PAUSE_CONTINUE_GAME;
    int current = ReadMappedInput();
    bool chosen = false;
    while (!chosen) {
        int previous = current;
        current = ReadMappedInput();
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
        if ((previous & INPUT_SHOT) && !(current & INPUT_SHOT)) {
            if (cursor == PAUSE_CONFIG_MENU) {
                RunConfigMenu(true);          // a closed window shows at this menu's own pump below
                current = ReadMappedInput();  // keys still down as it closes count as held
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
