// Sound effects crafted by the fuzzer: a chunk that claims more bytes than the file holds is
// refused before the WAV reader takes its claim (gigabytes) as the size to allocate, and a rate
// far from the mixer's before the converter sizes its buffers from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutChunk(Bytes& b, const char* id, uint32_t claimed, const Bytes& body) {
    b.insert(b.end(), id, id + 4);
    Put32(b, claimed);
    b.insert(b.end(), body.begin(), body.end());
}

// 16-bit mono: a RIFF header, fmt, an optional chunk before the data, and data holding
// `samples` quiet samples but claiming `dataClaim` bytes.
Bytes Wav(uint32_t samples, uint32_t dataClaim, const Bytes& extraChunk = {},
          uint32_t rate = 44100) {
    Bytes fmt;
    for (uint32_t v : {0x00010001u, rate, 2 * rate, 0x00100002u}) Put32(fmt, v);
    Bytes body(2 * samples, 0x10);
    Bytes b = {'R', 'I', 'F', 'F'};
    Put32(b, 0);  // patched below
    b.insert(b.end(), {'W', 'A', 'V', 'E'});
    PutChunk(b, "fmt ", 16, fmt);
    b.insert(b.end(), extraChunk.begin(), extraChunk.end());
    PutChunk(b, "data", dataClaim, body);
    const uint32_t riff = static_cast<uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; i++) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return b;
}

Bytes Chunk(const char* id, uint32_t claimed, const Bytes& body) {
    Bytes b;
    PutChunk(b, id, claimed, body);
    return b;
}

TEST(CraftedSound, ChunksThatClaimTooMuchAndRatesFarFromTheMixersAreRefused) {
    struct Case {
        const char* what;
        Bytes file;
        bool loads;
    } cases[] = {
        {"a plain effect", Wav(400, 800), true},
        {"an odd-length chunk with its pad byte before the data",
         Wav(400, 800, Chunk("LIST", 3, {'a', 'b', 'c', 0})), true},
        {"data claiming nearly 4 GiB (found by fuzzing)", Wav(400, 0xFF000DC8u), false},
        {"data claiming one byte more than it holds", Wav(400, 801), false},
        {"a chunk before the data claiming 2 GiB", Wav(400, 800, Chunk("LIST", 0x80000000u, {})),
         false},
        {"8 kHz", Wav(400, 800, {}, 8000), true},
        {"192 kHz", Wav(400, 800, {}, 192000), true},
        {"7.6 MHz (found by fuzzing)", Wav(400, 800, {}, 7646276), false},
        {"1 Hz, whose 400 samples would last 400 s in the mixer", Wav(400, 800, {}, 1), false},
    };
    char pattern[] = "/tmp/quendra-crafted-sound-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string name = std::string(pattern) + "/se01.wav";
    SetSoundLoadMode(SOUND_LOAD_DECODED);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.file.data(), 1, c.file.size(), f);
        std::fclose(f);
        const int handle = LoadSound(name.c_str());
        EXPECT_EQ(handle > 0, c.loads) << "handle " << handle;
    }
    std::filesystem::remove_all(pattern);
}

}  // namespace
