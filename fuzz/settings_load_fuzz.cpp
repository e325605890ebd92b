// Fuzzes the settings file: any bytes as "reconfig.cfg" are loaded, shown in the three record
// tables with the play clocks, saved and loaded again, which must give the same settings back.
#include <cstdint>
#include <cstring>

#include "base/kit.h"
#include "base/settings.h"
#include "frontend/records.h"
#include "fuzz/fuzz_support.h"
#include "kit/kit_testing.h"

namespace {

char gWorkDir[] = "/tmp/quendra_settings_fuzz_XXXXXX";
int32_t gLoaded[SETTINGS_WORDS];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir(gWorkDir);
    KitTestUseVirtualClock(4357);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("reconfig.cfg", data, size);
    std::memset(gSettings, 0, sizeof gSettings);  // as a program that has just started
    fuzz::Check(LoadSettings() == SETTINGS_FILE_BYTES);

    // The clocks, records and best scores the file brought, used as the game uses them.
    KitTestAdvanceClock(static_cast<uint32_t>(size) * 7919u);
    StartPlayClock();
    KitTestAdvanceClock(1000);
    for (int d = 0; d < DIFFICULTIES; d++) DrawRecordTable(d);

    std::memcpy(gLoaded, gSettings, sizeof gLoaded);
    fuzz::Check(SaveSettings() == SETTINGS_FILE_BYTES);
    std::memset(gSettings, 0, sizeof gSettings);
    fuzz::Check(LoadSettings() == SETTINGS_FILE_BYTES);
    for (int i = 0; i < SETTINGS_WORDS; i++)
        fuzz::Check(gSettings[i] == (i == SETTING_SCRAMBLE_SEED ? 0 : gLoaded[i]));
    return 0;
}
