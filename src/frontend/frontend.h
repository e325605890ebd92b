// The front end: the entry point's neighbours (opening logo, ending picture, attract demo) and
// the screens the title loop dispatches to.
#pragma once

#include <cstdint>

// TitleChoice: what RunTitleMenu returns (or -1 when the window was closed).
constexpr int TITLE_START = 0;
constexpr int TITLE_CONTINUE = 1;
constexpr int TITLE_PRACTICE = 2;
constexpr int TITLE_RECORDS = 3;
constexpr int TITLE_CONFIG = 4;
constexpr int TITLE_EXIT = 5;
constexpr int TITLE_DEMO = 6;
constexpr int TITLE_IDLE_FRAMES = 1200;

// PauseChoice: what RunPauseMenu returns (or -1 when the window was closed).
constexpr int PAUSE_RETURN_TITLE = 0;
constexpr int PAUSE_CONTINUE_GAME = 1;
constexpr int PAUSE_RETRY_GAME = 2;

// RunConfigMenu's result after a change of screen mode, colour mode or frame control.
constexpr int CONFIG_RESTART_NEEDED = 1;

constexpr const char* GAME_EXECUTABLE = "talsor61";

extern uint8_t gRestartRequested;

int ShowOpeningLogo();           // 0, or -1 when the window was closed
int ShowEndingPicture();         // 0, or -1 when the window was closed
int RunAttractDemo(int n);       // -1 when demo n cannot be loaded, else 0
int RunTitleMenu();              // a TitleChoice, or -1
int RunConfigMenu(bool inGame);  // CONFIG_RESTART_NEEDED, 0, or -1
int RunPauseMenu();              // a PauseChoice, or -1
int RunReplayBrowser();          // 0, or -1
int RunResultsScreen();          // 0, or -1
