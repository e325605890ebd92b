// Fuzzes the music tracks: the input is opened as a streamed Ogg Vorbis track, played looping
// and refilled for a few seconds of audio (a short track loops many times), restarted from its
// beginning and stopped.
#include <cstdint>

#include "base/kit.h"
#include "fuzz/fuzz_support.h"
#include "kit/kit_internal.h"
#include "kit/kit_testing.h"

namespace {

constexpr const char* TRACK_FILE = "dat/kqbgm0.ogg";
constexpr int PUMPS = 48;
constexpr uint32_t PUMP_MS = 50;  // 2.4 s of audio in all

char gWorkDir[] = "/tmp/quendra_music_fuzz_XXXXXX";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir(gWorkDir);
    fuzz::MixInThePump();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(TRACK_FILE, data, size);
    SetSoundLoadMode(SOUND_LOAD_FILE_STREAM);
    const int track = LoadSound(TRACK_FILE);
    fuzz::Check(track > 0 || track == -1);
    if (track > 0) {
        PlaySoundHandle(track, SOUND_PLAY_LOOP, 1);
        fuzz::Pump(PUMPS, PUMP_MS);
        fuzz::Check(IsSoundHandlePlaying(track) >= 0);
        PlaySoundHandle(track, SOUND_PLAY_LOOP, 1);
        fuzz::Pump(PUMPS / 8, PUMP_MS);
        StopSoundHandle(track);
        fuzz::Pump(1, PUMP_MS);
    }
    KitTestTakeAudio();
    KitAudioStop();  // closes the stream and its file
    return 0;
}
