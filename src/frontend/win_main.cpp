// The program's entry point: settings, screen, graphics, sounds and music, the opening logo, the
// title loop, then shutdown and, when the configuration asked for it, the restart.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kit.h"
#include "base/player_files.h"
#include "base/replay_files.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"
#include "world/game_state.h"
#include "world/play_loop.h"

uint8_t gRestartRequested;

// One screen chosen at the title. Its result decides whether the title comes back: only 0 does.
static int RunTitleChoice(int choice, int& demo) {
    switch (choice) {
        case TITLE_START:
            return RunGame(0, MODE_PLAY);
        case TITLE_CONTINUE:
            return RunGame(GetSetting(SETTING_CONTINUE_AREA), MODE_PLAY);
        case TITLE_PRACTICE:  // the title menu has just stored the area chosen there
            return RunGame(GetSetting(SETTING_CONTINUE_AREA), MODE_PLAY | MODE_PRACTICE);
        case TITLE_RECORDS:
            return RunReplayBrowser();
        case TITLE_CONFIG: {
            int result = RunConfigMenu(false);
            if (result == CONFIG_RESTART_NEEDED) gRestartRequested = 1;
            return result;
        }
        case TITLE_EXIT:
            return -1;
        case TITLE_DEMO: {
            // Counts demos only, so they take turns whatever was played between them.
            int result = RunAttractDemo(demo);
            demo = (demo + 1) % DEMO_REPLAYS;
            return result;
        }
        default:  // a closed window
            return choice;
    }
}

// A closed window shows at the title menu's first pump after any screen, so every screen may
// simply return to it.
static void RunTitleLoop() {
    int demo = 0;
    int result = 0;
    while (result == 0) result = RunTitleChoice(RunTitleMenu(), demo);
}

static bool sSessionOpen;  // from the screen's start until the session is kept, once

// Records, progress and the clocks brought up to this moment, into the settings file; -1 when
// it could not be saved (gSettingsSaveError says why). After it, the exit hook has nothing to
// keep.
static int SaveTheSession() {
    sSessionOpen = false;
    UpdatePlayClocks();
    return SaveSettings();
}

// Every end, the exit, a closed window, a signal or a restart alike, keeps what this session
// changed in memory: records, progress and the clocks brought up to this moment (the title's and
// the configuration's own saves hold them only as far as their last update). When the settings
// could not be kept, the player is told why, once.
static void KeepTheSession() {
    if (SaveTheSession() != -1) return;
    char text[512];
    snprintf(text, sizeof text,
             "The records and settings of this session were not kept: reconfig.cfg could not "
             "be saved (%s).",
             strerror(gSettingsSaveError));
    MessageBoxA(MainWindowHandle(), text, "QUENDRA", MB_OK);
}

// An end that never comes back to WinMain: the display library ends the process when its
// display goes (a log-out from a startx session, a display that crashed or dropped). The session
// is kept as on a close, once; a failed save is said by the save itself, and only on standard
// error, since no box can show without the display.
static void KeepTheSessionAtAnEndFromOutside() {
    if (!sSessionOpen || SaveTheSession() == -1) return;
    fprintf(stderr,
            "QUENDRA: the game was ended from outside (its display is gone?); this session's "
            "records and clocks are kept\n");
}

// WinExec's answer in words, for a restart that did not happen.
static const char* WhyTheRestartFailed(UINT answer) {
    switch (answer) {
        case 0:
            return "the system is out of memory or resources";
        case 2:
        case 3:
            return "the game's program was not found";
        case 5:
            return "the game's program may not be run";
        default:
            return "the game's program cannot be run on this system";
    }
}

// The new settings are saved; only the program that takes them on is missing.
static void TellTheRestartFailed(UINT answer) {
    char text[512];
    snprintf(text, sizeof text,
             "QUENDRA could not restart to take on the new settings: %s.\n"
             "They are saved: start the game again to play with them.",
             WhyTheRestartFailed(answer));
    MessageBoxA(nullptr, text, "QUENDRA", MB_OK);
}

int WinMain(void*, void*, char*, int) {
    gRestartRequested = 0;
    RemoveLeftoverTemporaryFiles();  // main holds the folder's lock: no save of ours is under way
    if (LoadSettings() == -1) return -1;  // the first-run question was cancelled: no kit
    if (InitScreen() == -1) return -1;    // InitScreen has told the player
    static const bool endHooked = atexit(KeepTheSessionAtAnEndFromOutside) == 0;
    sSessionOpen = endHooked;
    LoadGraphics();
    LoadSoundEffects();
    LoadMusic();
    ShowOpeningLogo();  // a closed window is found by the title menu's first pump
    RunTitleLoop();
    KeepTheSession();

    // The restart replaces this program in its process, which keeps the single-copy lock for the
    // new one. It comes back with a value above 31 when the program was told to end first, and
    // with a lower one when it failed.
    EndKit();
    if (!gRestartRequested) return 0;
    const UINT started = WinExec(GAME_EXECUTABLE, SW_SHOW);
    if (started > 31) return 0;
    TellTheRestartFailed(started);
    return -1;
}
