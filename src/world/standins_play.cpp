// TEMPORARY stand-ins for what the play loop and the common enemy step call before their owners
// land: the stage script, the heads-up display, the area backdrop and the enemy sprite
// compositions. Each is weak, so the real definition replaces it as soon as it is linked; delete
// each one when its owner has landed.
#include "base/sprite_list.h"
#include "enemies/enemy_sprites.h"
#include "world/backdrop.h"
#include "world/game_state.h"
#include "world/hud.h"
#include "world/stage_script.h"

// Stand-in until the stage script lands: no waves, only the frame count and an area that ends
// by its tally after a fixed while, so that a game still runs from its start to its end.
static constexpr int STANDIN_AREA_FRAMES = 600;
static constexpr int STANDIN_TALLY_FRAMES = 480;
__attribute__((weak)) void RunStageScript() {
    GameStateAttr(GS_FRAME) += 1;
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING &&
        GameStateAttr(GS_FRAME) > STANDIN_AREA_FRAMES)
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_TALLY;
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_TALLY &&
        ++GameStateAttr(GS_TALLY_FRAME) > STANDIN_TALLY_FRAMES)
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_AREA_DONE;
}

// Stand-in until the heads-up display lands: nothing shown.
__attribute__((weak)) void DrawHud() {}

// Stand-in until the backdrop lands: nothing drawn.
__attribute__((weak)) void DrawAreaBackground() {}

// Stand-in until the enemy compositions land: every kind as one sprite with its shadow.
__attribute__((weak)) void ComposeEnemySprites(int, int x, int y, int h, int t, int f, int b,
                                               int s, int, int S) {
    QueueSprite(x, y, h, 100, t, S, f, b, s);
}
