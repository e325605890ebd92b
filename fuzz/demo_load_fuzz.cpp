// Fuzzes the demo files: the input is written as a demo replay, which the attract demo loads and
// plays back for a few frames, drawing them as the idle title would.
#include <cstdint>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/screen.h"
#include "base/settings.h"
#include "frontend/frontend.h"
#include "fuzz/fuzz_support.h"
#include "kit/kit_testing.h"

namespace {

constexpr int DEMO = 0;
constexpr int PUMPS = 90;

char gWorkDir[] = "/tmp/quendra_demo_fuzz_XXXXXX";
int gPumps;

// The window is closed after a few frames; playback and the driver end there.
void ClosePlaybackSoon(int, void*) {
    if (++gPumps == PUMPS) KitTestRequestClose();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir(gWorkDir);
    KitTestUseVirtualClock(500000);
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
    fuzz::Check(InitScreen() == 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("dat/qnddemo0.rpy", data, size);
    KitTestResetSystem();
    gPumps = 0;
    KitTestSetPumpHook(ClosePlaybackSoon, nullptr);
    const int result = RunAttractDemo(DEMO);
    fuzz::Check(result == 0 || result == -1);
    fuzz::Check(result == 0 || LoadDemo(DEMO) == -1);
    KitTestSetPumpHook(nullptr, nullptr);
    return 0;
}
