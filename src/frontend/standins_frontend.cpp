// TEMPORARY stand-ins for the front-end screens the game driver opens before their owners land:
// the pause menu, the ending picture and the results screen. Each is weak, so the real screen
// replaces it as soon as it is linked; delete each one when its owner has landed.
#include "frontend/frontend.h"

// Stand-in until the pause menu lands: play simply continues.
__attribute__((weak)) int RunPauseMenu() { return PAUSE_CONTINUE_GAME; }

// Stand-in until the ending picture lands: nothing shown.
__attribute__((weak)) int ShowEndingPicture() { return 0; }

// Stand-in until the results screen lands: no records, no replay saved.
__attribute__((weak)) int RunResultsScreen() { return 0; }
