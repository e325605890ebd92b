// The program's entry point: one running copy at a time, then the game's own WinMain.
#include "../base/kit.h"
#include "kit_internal.h"

// The lock is taken before WinMain, so a second copy neither rewrites the settings file nor
// opens a window; it leaves quietly.
int main() {
    if (!KitTakeSingleCopyLock()) return 0;
    return WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
}
