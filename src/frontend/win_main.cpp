// The program's entry point: settings, screen, graphics, sounds and music, the opening logo,
// then shutdown and, when the configuration asked for it, the restart.
#include "base/kit.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"

uint8_t gRestartRequested;

int WinMain(void*, void*, char*, int) {
    gRestartRequested = 0;
    if (LoadSettings() == -1) return -1;  // the first-run question was cancelled: no kit
    if (InitScreen() == -1) return -1;    // InitScreen has told the player
    LoadGraphics();
    LoadSoundEffects();
    LoadMusic();
    ShowOpeningLogo();

    // NOT BUILT YET: the title loop (RunTitleMenu and the screens it dispatches to, which may set
    // gRestartRequested) comes with the menus; until then the program ends after the logo.

    // The kit lets go of the single-copy lock here, so the restarted program can start.
    EndKit();
    if (gRestartRequested) WinExec(GAME_EXECUTABLE, SW_SHOW);
    return 0;
}
