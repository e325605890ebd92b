// The mixer: the volume curve, effects and their voices, music that streams, loops and is refilled
// by the pump, bad files, and the audio device being there or not.
#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_testing.h"

namespace {

constexpr int RATE = 44100;
constexpr int TRACK_FRAMES = RATE * 3 / 10;  // 0.3 s: a loop seam comes often

using Bytes = std::vector<uint8_t>;

// Writes the low 16 bits of v in little-endian order and drops the rest; for example, 0x1234
// becomes the bytes 0x34 then 0x12.
void Put16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Writes the low half first, so the whole 32-bit value comes out little-endian.
void Put32(Bytes& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Copies exactly four characters with no terminator, so the tag must be at least four characters
// long.
void PutTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(tag[i]));
}

// 16-bit PCM, written field by field.
Bytes Wav(int rate, int channels, const std::vector<int16_t>& samples) {
    // Two bytes per 16-bit sample; samples are already interleaved across channels, so this is the
    // whole data chunk.
    uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    Bytes out;
    PutTag(out, "RIFF");
    // The RIFF size counts everything after this field: "WAVE" (4) plus the fmt chunk (8 + 16)
    // plus the data chunk header (8) makes 36, then the samples.
    Put32(out, 36 + data);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    // A 16-byte fmt chunk with format 1, plain PCM.
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, channels);
    Put32(out, rate);
    // Byte rate and block align follow from 16-bit samples; for example, mono at 44100 gives 88200
    // bytes a second and 2 bytes a frame.
    Put32(out, rate * channels * 2);
    Put16(out, channels * 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, data);
    // The cast keeps the two's-complement bits of negative samples.
    for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

// A mono effect at the mixer's rate: every frame the same value, or a ramp that tells where in
// the sound a frame came from.
Bytes ConstantWav(int frames, int16_t value) {
    return Wav(RATE, 1, std::vector<int16_t>(frames, value));
}
// Repeats every 2000 frames in steps of 16, from 0 up to 31984, so a heard value tells the frame's
// place modulo 2000; for example, frame 2001 gives 16.
int16_t RampValue(int frame) { return static_cast<int16_t>((frame % 2000) * 16); }
Bytes RampWav(int frames) {
    std::vector<int16_t> samples(frames);
    for (int i = 0; i < frames; i++) samples[i] = RampValue(i);
    return Wav(RATE, 1, samples);
}

// A 440 Hz tone of amplitude 0.5, encoded with the reference encoder.
Bytes OggTone(int rate, int channels, int frames) {
    Bytes out;
    vorbis_info info;
    vorbis_info_init(&info);
    // EXPECT rather than ASSERT: a failed encoder setup is recorded, but the function still runs
    // to its end and returns.
    EXPECT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.4f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // One logical stream with serial number 1.
    ogg_stream_init(&stream, 1);
    ogg_page page;
    auto putPage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet id, commentPacket, codebooks;
    // The three Vorbis header packets go in first, and the flush puts them on pages ahead of any
    // audio page.
    vorbis_analysis_headerout(&dsp, &comment, &id, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &id);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page)) putPage();

    // The analysis buffer is planar: one float array per channel, each with room for `frames`
    // samples.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int i = 0; i < frames; i++)
        for (int c = 0; c < channels; c++)
            buffer[c][i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / rate));
    vorbis_analysis_wrote(&dsp, frames);
    // Writing zero frames marks the end of the input, so the encoder releases its last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    // Each block goes through analysis and the bitrate manager; pageout emits only full pages, so
    // the flush after the loop writes out what remains.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page)) putPage();
        }
    }
    while (ogg_stream_flush(&stream, &page)) putPage();
    // Teardown runs in the reverse order of initialisation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Collects the target of each descriptor listed in /proc/self/fd and skips any link that cannot be
// read; callers compare two such sets.
std::set<std::string> OpenFiles() {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        auto target = std::filesystem::read_symlink(entry.path(), error);
        if (!error) files.insert(target.string());
    }
    return files;
}

// Root mean square of one channel over frames [from, to) of interleaved stereo.
double Rms(const std::vector<float>& audio, size_t from, size_t to) {
    double sum = 0;
    // Only the left channel (even indices) is measured. `to` must be greater than `from`, or the
    // division is by zero.
    for (size_t i = from; i < to; i++) sum += audio[i * 2] * audio[i * 2];
    return std::sqrt(sum / static_cast<double>(to - from));
}

// Without an audio device the mixer runs in the pump on the kit's clock, so under the virtual
// clock every test hears exactly the frames the time it lets pass is worth.
class SoundTest : public ::testing::Test {
protected:
    // mkdtemp fills in the pattern in place. The virtual clock starts at 1000 ms, and capture lets
    // Run collect what the mixer produced.
    void SetUp() override {
        char pattern[] = "/tmp/quendra-sound-XXXXXX";
        dir_ = mkdtemp(pattern);
        KitTestUseVirtualClock(1000);
        KitTestCaptureAudio(true);
        SetSoundLoadMode(SOUND_LOAD_DECODED);
    }
    // Undoes SetUp in reverse, and resets the kit so the next test starts from a fresh system.
    void TearDown() override {
        KitAudioStop();
        KitTestCaptureAudio(false);
        KitTestUseRealClock();
        KitTestResetSystem();
        std::filesystem::remove_all(dir_);
    }
    // Replaces any file of the same name; empty bytes still create an empty file.
    std::string Write(const char* name, const Bytes& bytes) {
        std::string path = dir_ + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
        return path;
    }
    // The mode is set on each call and stays in force for later LoadSound calls.
    int Load(const char* name, const Bytes& bytes, int mode = SOUND_LOAD_DECODED) {
        SetSoundLoadMode(mode);
        return LoadSound(Write(name, bytes).c_str());
    }
    // Lets `ms` pass, pumps, and gives what was heard meanwhile.
    static std::vector<float> Run(int ms) {
        KitTestAdvanceClock(static_cast<uint32_t>(ms));
        ProcessWindowMessages();
        return KitTestTakeAudio();
    }
    static void Append(std::vector<float>& to, const std::vector<float>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }

    std::string dir_;
};

// The gain is 10^(−(10000 − volume) / 2000). For example, 9000 gives 10^−0.5 ≈ 0.316, and 1 gives
// 10^−4.9995 ≈ 1.00115e-5. Zero and below are silent, and values above 10000 are held at full.
TEST_F(SoundTest, VolumeIsHundredthsOfADecibelBelowFull) {
    struct Case {
        int volume;
        double gain;
    } cases[] = {
        {10000, 1.0}, {9000, 0.316227766}, {5000, 0.00316227766}, {1, 1.00115e-5},
        {0, 0.0},     {-300, 0.0},         {15000, 1.0},
    };
    // 16384 / 32768 is 0.5; the 4410 frames outlast each 10 ms run.
    int effect = Load("half.wav", ConstantWav(RATE / 10, 16384));  // 0.5 in both channels
    ASSERT_GT(effect, 0);
    for (const Case& c : cases) {
        SetSoundHandleVolume(effect, c.volume);
        PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
        std::vector<float> heard = Run(10);
        StopSoundHandle(effect);
        ASSERT_EQ(heard.size(), 441u * 2);
        // The relative tolerance of 1e-4, plus 1e-9, lets the zero-gain cases compare exactly.
        EXPECT_NEAR(heard[0], 0.5 * c.gain, 0.5 * c.gain * 1e-4 + 1e-9) << "volume " << c.volume;
        EXPECT_EQ(heard[0], heard[1]) << "volume " << c.volume;
    }
}

TEST_F(SoundTest, VolumeBelongsToTheHandleAndReachesWhatIsSounding) {
    int effect = Load("half.wav", ConstantWav(RATE, 16384));
    SetSoundHandleVolume(effect, 9000);
    PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
    EXPECT_NEAR(Run(10)[0], 0.5 * 0.316227766, 1e-5) << "set before the play";
    SetSoundHandleVolume(effect, 10000);
    EXPECT_NEAR(Run(10)[0], 0.5, 1e-5) << "changed while sounding";
    StopSoundHandle(effect);
    SetSoundHandleVolume(effect, 0);
    PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
    EXPECT_EQ(Run(10)[0], 0.0f) << "set while stopped, kept for the next play";
    // A volume of zero silences the sound but does not stop it.
    EXPECT_EQ(IsSoundHandlePlaying(effect), 1) << "a silent sound still plays";
}

TEST_F(SoundTest, EffectIsHeardFromItsStartUntilItsEndOrAStop) {
    int effect = Load("ramp.wav", RampWav(RATE / 10));  // 100 ms
    ASSERT_GT(effect, 0);
    PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
    EXPECT_EQ(IsSoundHandlePlaying(effect), 1);
    std::vector<float> heard = Run(50);
    Append(heard, Run(60));
    // 50 + 60 ms is 4851 frames. The effect fills the first 4410 of them, and the rest must be
    // exact zeros.
    ASSERT_EQ(heard.size(), 4851u * 2);
    for (int i = 0; i < 4851; i++) {
        // Exact equality holds because full gain is 1.0 and dividing by 32768 is exact in float.
        float expected = i < RATE / 10 ? RampValue(i) / 32768.0f : 0.0f;
        ASSERT_EQ(heard[i * 2], expected) << "frame " << i;
        ASSERT_EQ(heard[i * 2 + 1], expected) << "frame " << i;
    }
    EXPECT_EQ(IsSoundHandlePlaying(effect), 0) << "after its end";

    PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
    Run(10);
    StopSoundHandle(effect);
    EXPECT_EQ(IsSoundHandlePlaying(effect), 0) << "after a stop";
    std::vector<float> after = Run(10);
    // The run after the stop must be exactly silent, not merely quiet.
    EXPECT_EQ(Rms(after, 0, after.size() / 2), 0.0) << "heard after a stop";
}

// Five plays 10 ms apart of a 100 ms effect: four copies sound at most, and the fifth play
// restarts the first, which then sounds on after the others have ended.
TEST_F(SoundTest, FourCopiesOfAnEffectSoundAndANewPlayRestartsTheOldest) {
    // 3277 / 32768 ≈ 0.1, so the heard level counts the copies sounding.
    int effect = Load("tenth.wav", ConstantWav(RATE / 10, 3277));  // 0.1
    std::vector<float> heard;
    for (int play = 0; play < 5; play++) {
        PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
        Append(heard, Run(10));
    }
    Append(heard, Run(100));
    // Converts ms to a frame index; for example, at(45) reads frame 1984 (45 × 44.1, truncated).
    // Plays happen at 0, 10, 20, 30 and 40 ms, so the copies end at 110, 120, 130 and 140 ms.
    auto at = [&](int ms) { return heard[(ms * RATE / 1000) * 2]; };
    EXPECT_NEAR(at(45), 0.4, 1e-3) << "five plays within 100 ms";
    EXPECT_NEAR(at(105), 0.4, 1e-3) << "the first play's copy was not restarted";
    EXPECT_NEAR(at(135), 0.1, 1e-3) << "the restarted copy ended with the others";
    EXPECT_NEAR(at(145), 0.0, 1e-3);
}

TEST_F(SoundTest, MusicStreamsLoopsFromItsStartAndRestartsWhenPlayedAgain) {
    int track = Load("loop.ogg", OggTone(RATE, 2, TRACK_FRAMES), SOUND_LOAD_FILE_STREAM);
    ASSERT_GT(track, 0);
    PlaySoundHandle(track, SOUND_PLAY_LOOP, 1);
    std::vector<float> heard;
    // 60 × 17 ms is 1020 ms, or 44982 frames, which covers three 13230-frame loops and part of a
    // fourth.
    for (int frame = 0; frame < 60; frame++) {  // a second in 60 pumps: three loops and more
        Append(heard, Run(17));
        ASSERT_EQ(IsSoundHandlePlaying(track), 1) << "pump " << frame;
    }
    size_t frames = heard.size() / 2;
    // Windows of 2205 frames (50 ms) each must carry the tone, so no gap can hide at a loop seam.
    for (size_t from = 0; from + 2205 <= frames; from += 2205)
        EXPECT_GT(Rms(heard, from, from + 2205), 0.25) << "silent near frame " << from;
    // The first 100 ms of each later loop (8820 floats) must match the first loop sample for
    // sample.
    for (int loop = 1; loop <= 3; loop++)
        for (int i = 0; i < RATE / 10 * 2; i++)
            ASSERT_NEAR(heard[loop * TRACK_FRAMES * 2 + i], heard[i], 1e-6)
                << "loop " << loop << " sample " << i;

    // Playing again restarts from the beginning, so the next 50 ms repeat the start of `heard`.
    PlaySoundHandle(track, SOUND_PLAY_LOOP, 1);
    std::vector<float> again = Run(50);
    for (size_t i = 0; i < again.size(); i++)
        ASSERT_NEAR(again[i], heard[i], 1e-6) << "sample " << i << " after playing again";
}

// The ring holds about a second: a loop that stops pumping goes silent once it has been played
// out, and the track takes up where it was when the pumps resume.
TEST_F(SoundTest, MusicPlaysOnOnlyWhileThePumpRefillsIt) {
    int track = Load("loop.ogg", OggTone(RATE, 2, TRACK_FRAMES), SOUND_LOAD_FILE_STREAM);
    PlaySoundHandle(track, SOUND_PLAY_LOOP, 1);
    // Each zero-time pump only decodes ahead into the ring; nothing is mixed yet.
    for (int i = 0; i < 8; i++) Run(0);  // no time passes: the pumps only fill ahead
    std::vector<float> stalled = Run(1500);
    // 1500 ms is 66150 frames.
    ASSERT_EQ(stalled.size(), static_cast<size_t>(RATE * 3 / 2) * 2);
    EXPECT_GT(Rms(stalled, 0, RATE), 0.25) << "the second decoded ahead";
    // The first second must sound, and from 100 frames past it the audio must be exactly zero.
    EXPECT_EQ(Rms(stalled, RATE + 100, RATE * 3 / 2), 0.0) << "once the ring ran dry";
    EXPECT_EQ(IsSoundHandlePlaying(track), 1) << "running dry is not stopping";

    std::vector<float> resumed = Run(50);
    // 44100 % 13230 = 4410, so resumed audio must match what was heard 4410 frames into a loop.
    int into = RATE % TRACK_FRAMES;  // where in the loop the ring ran dry
    for (int i = 0; i < 2205 * 2; i++)
        ASSERT_NEAR(resumed[i], stalled[into * 2 + i], 1e-6) << "sample " << i << " on resuming";
}

TEST_F(SoundTest, TrackPlayedOnceEndsAfterItsLength) {
    struct Case {
        const char* what;
        int rate;
        int channels;
        int mode;
    } cases[] = {
        {"stereo at the mixer's rate, streamed", RATE, 2, SOUND_LOAD_FILE_STREAM},
        {"mono at half the rate, streamed", RATE / 2, 1, SOUND_LOAD_FILE_STREAM},
        {"stereo, decoded whole", RATE, 2, SOUND_LOAD_DECODED},
    };
    int index = 0;
    for (const Case& c : cases) {
        std::string name = "once" + std::to_string(index++) + ".ogg";
        // Each track lasts 300 ms at its own rate, so it ends between the 280 ms and 340 ms checks
        // whatever its rate or channel count.
        int track = Load(name.c_str(), OggTone(c.rate, c.channels, c.rate * 3 / 10), c.mode);
        ASSERT_GT(track, 0) << c.what;
        PlaySoundHandle(track, SOUND_PLAY_BACKGROUND, 1);
        std::vector<float> heard = Run(100);
        Append(heard, Run(180));
        EXPECT_EQ(IsSoundHandlePlaying(track), 1) << c.what << " at 280 ms";
        Append(heard, Run(60));
        EXPECT_EQ(IsSoundHandlePlaying(track), 0) << c.what << " at 340 ms";
        // The 500-frame margins (about 11 ms) on each side of the 13230-frame end allow for the
        // mixer's edges.
        EXPECT_GT(Rms(heard, 0, TRACK_FRAMES - 500), 0.25) << c.what;
        EXPECT_EQ(Rms(heard, TRACK_FRAMES + 500, heard.size() / 2), 0.0) << c.what;
    }
}

TEST_F(SoundTest, BadFilesAreRefusedAndLeaveNothingOpen) {
    Bytes wav = ConstantWav(4410, 1000);
    Bytes ogg = OggTone(RATE, 2, TRACK_FRAMES);
    Bytes garbage(3000);
    // Repeatable filler bytes derived from the index, so each run sees the same input.
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<uint8_t>(i * 7919 >> 3);
    // The right four-byte magic, followed by the filler.
    auto prefixed = [&](const char* magic) {
        Bytes out(magic, magic + 4);
        out.insert(out.end(), garbage.begin(), garbage.end());
        return out;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"garbage", garbage},
        {"garbage behind a WAV tag", prefixed("RIFF")},
        {"WAV cut in its header", Bytes(wav.begin(), wav.begin() + 30)},
        {"WAV cut in its samples", Bytes(wav.begin(), wav.begin() + wav.size() / 2)},
        {"WAV without samples", Wav(RATE, 1, {})},
        {"garbage behind an Ogg tag", prefixed("OggS")},
        {"Ogg cut in its headers", Bytes(ogg.begin(), ogg.begin() + 1000)},
    };
    // Any descriptor open afterwards that was not open before counts as left open by a refused
    // load.
    std::set<std::string> before = OpenFiles();
    EXPECT_EQ(LoadSound((dir_ + "/missing.wav").c_str()), -1);
    for (const Case& c : cases) {
        // Every case reuses the name "bad", and each is tried in both load modes.
        EXPECT_EQ(Load("bad", c.bytes, SOUND_LOAD_DECODED), -1) << c.what << ", decoded";
        EXPECT_EQ(Load("bad", c.bytes, SOUND_LOAD_FILE_STREAM), -1) << c.what << ", streamed";
    }
    std::set<std::string> after = OpenFiles();
    for (const std::string& file : after) EXPECT_TRUE(before.count(file)) << "left open: " << file;

    // After all the refusals, good files must still load in both modes.
    int effect = Load("good.wav", wav);
    int track = Load("good.ogg", ogg, SOUND_LOAD_FILE_STREAM);
    EXPECT_GT(effect, 0) << "the kit goes on loading";
    EXPECT_GT(track, 0) << "the kit goes on loading";
}

TEST_F(SoundTest, HandlesThatNameNoSoundDoNothing) {
    int effect = Load("good.wav", ConstantWav(RATE, 1000));
    PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
    // 0, −1, the handle after the only loaded one, and a large number name no sound; every call on
    // them must leave the real effect alone.
    for (int handle : {0, -1, effect + 1, 1 << 30}) {
        PlaySoundHandle(handle, SOUND_PLAY_LOOP, 1);
        SetSoundHandleVolume(handle, 0);
        StopSoundHandle(handle);
        EXPECT_EQ(IsSoundHandlePlaying(handle), -1) << "handle " << handle;
    }
    EXPECT_EQ(IsSoundHandlePlaying(effect), 1) << "the good handle was left alone";
    // No volume was set on the effect, so it plays at full gain, 1000 / 32768.
    EXPECT_NEAR(Run(10)[0], 1000 / 32768.0, 1e-6);
}

// With a device the audio thread plays the sound; without one (a driver that is not there) the
// kit starts all the same, says so once on standard error with the sound library's reason, and
// the sound plays silently on the real clock.
TEST(SoundDevice, EffectPlaysToItsEndWithOrWithoutADeviceAndNoDeviceIsSaidOnce) {
    // The driver setting is saved so it can be restored after the loop changes it.
    const char* saved = getenv("SDL_AUDIODRIVER");
    std::string savedDriver = saved ? saved : "";
    char pattern[] = "/tmp/quendra-sound-XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string path = dir + "/short.wav";
    // 2205 frames, a 50 ms effect.
    Bytes wav = ConstantWav(RATE / 20, 3000);
    FILE* file = fopen(path.c_str(), "wb");
    fwrite(wav.data(), 1, wav.size(), file);
    fclose(file);

    // No capture and no virtual clock here, so the effect has to end in wall time.
    KitTestUseRealClock();
    // SDL's "dummy" driver opens a device that outputs nothing; the other name matches no driver,
    // so no device opens.
    for (const char* driver : {"dummy", "no-such-driver"}) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        testing::internal::CaptureStderr();
        const int started = InitKit();
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_EQ(started, 0) << driver;
        const bool hasDevice = std::string(driver) == "dummy";
        const std::string opening = "QUENDRA: no sound device: ";
        const std::string closing = "; playing without sound\n";
        const size_t at = said.find(opening);
        if (hasDevice) {
            EXPECT_EQ(at, std::string::npos) << said;
        } else {
            ASSERT_NE(at, std::string::npos) << said;
            const size_t end = said.find(closing, at);
            ASSERT_NE(end, std::string::npos) << said;
            // Some reason text must sit between the opening and the closing.
            EXPECT_GT(end, at + opening.size()) << "the reason is said: " << said;
            EXPECT_EQ(said.find(opening, at + 1), std::string::npos) << "said once: " << said;
        }
        SetSoundLoadMode(SOUND_LOAD_DECODED);
        int effect = LoadSound(path.c_str());
        ASSERT_GT(effect, 0) << driver;
        PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
        EXPECT_EQ(IsSoundHandlePlaying(effect), 1) << driver;
        // Polls every 5 ms, for up to 3 s, until the 50 ms effect reports it has ended.
        auto start = std::chrono::steady_clock::now();
        while (IsSoundHandlePlaying(effect) == 1 &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
            WaitMilliseconds(5);
        EXPECT_EQ(IsSoundHandlePlaying(effect), 0) << driver << ": still playing after 3 s";
        // Ends and resets the kit so the next driver starts from nothing.
        EndKit();
        KitTestResetSystem();
    }
    // Restores the driver setting, or removes it if none was set.
    if (saved)
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove_all(dir);
}

}  // namespace
