// Fuzzes the sound effects: the input is loaded as a WAV effect, decoded whole, and played
// through the mixer for a few buffers, twice over so that a restart is mixed too.
#include <cstdint>

#include "base/kit.h"
#include "fuzz/fuzz_support.h"
#include "kit/kit_internal.h"
#include "kit/kit_testing.h"

namespace {

constexpr const char* EFFECT_FILE = "se/se01.wav";
constexpr int BUFFERS = 4;
constexpr uint32_t BUFFER_MS = 23;  // about 1024 frames at 44.1 kHz

char gWorkDir[] = "/tmp/quendra_sound_fuzz_XXXXXX";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir(gWorkDir);
    fuzz::MixInThePump();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(EFFECT_FILE, data, size);
    SetSoundLoadMode(SOUND_LOAD_DECODED);
    const int effect = LoadSound(EFFECT_FILE);
    fuzz::Check(effect > 0 || effect == -1);
    if (effect > 0) {
        SetSoundHandleVolume(effect, 9000);
        for (int play = 0; play < 2; play++) {
            PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
            fuzz::Pump(BUFFERS, BUFFER_MS);
        }
        fuzz::Check(IsSoundHandlePlaying(effect) >= 0);
    }
    KitTestTakeAudio();
    KitAudioStop();  // lets go of every loaded sound
    return 0;
}
