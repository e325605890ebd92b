// The data files the build lays out in the game's folder: disguised sheets that decode through
// the kit at their sizes with something in every filled sprite, clean sound effects, music
// tracks that loop, all of them loading and sounding through the kit, and the same bytes every
// time the tool runs.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kit.h"
#include "data/sprite_cut_table.h"
#include "kit/kit_testing.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Sample rate shared by the effects, the tracks and every duration worked out from a sample count.
constexpr int RATE = 44100;
// ClearScreen paints colour 1, 2, 3, and Drawn takes any pixel still reading SENTINEL as
// untouched.
constexpr uint32_t SENTINEL = 0x010203;  // a screen colour that no picture uses

std::string GameFile(const std::string& relative) {
    return std::string(QUENDRA_GAME_DIR) + "/" + relative;
}

// Sheet numbers take two digits: sheet 3 is "dat/kq03.dat".
std::string SheetName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "dat/kq%02d.dat", n);
    return name;
}
std::string EffectName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "se/se%02d.wav", n);
    return name;
}
// Track numbers are not padded: track 8 is "dat/kqbgm8.ogg".
std::string TrackName(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "dat/kqbgm%d.ogg", n);
    return name;
}

// Every file the data tool is expected to make: all sheets, effects 1 to 31 and tracks 0 to 8, in
// that order.
std::vector<std::string> AllFileNames() {
    std::vector<std::string> names;
    for (int n = 0; n < SPRITE_SHEET_COUNT; ++n) names.push_back(SheetName(n));
    for (int n = 1; n <= 31; ++n) names.push_back(EffectName(n));
    for (int n = 0; n < 9; ++n) names.push_back(TrackName(n));
    return names;
}

// Reads the whole file in 64 KiB chunks; a file that cannot be opened gives an empty vector.
Bytes ReadFile(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return out;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Little-endian, as in a WAV header: bytes 0x44, 0xAC give 0xAC44 = 44100. Le32 joins two of
// these, low half first.
uint32_t Le16(const Bytes& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t Le32(const Bytes& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// Each test gets a temporary folder and the kit in its starting drawing state.
class GameFiles : public ::testing::Test {
protected:
    // Chooses the dummy video and audio drivers unless the environment already names others, since
    // the overwrite flag is 0, and makes a fresh folder; blend, brightness and a clip area of the
    // whole 640 x 480 screen are then reset so every pixel check starts from the same drawing
    // state.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        char pattern[] = "/tmp/quendra-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        ASSERT_TRUE(fs::exists(GameFile(SheetName(0)))) << "the build has not made the game's data";
        SetBlendMode(BLEND_NONE, 255);
        SetDrawBrightness(255, 255, 255);
        SetDrawClipArea(0, 0, 640, 480);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A copy of sheet n with its PNG signature back, as the game restores it to load it.
    std::string RestoredSheet(int n) {
        Bytes bytes = ReadFile(GameFile(SheetName(n)));
        EXPECT_GE(bytes.size(), 8u);
        // A file under 8 bytes gives an empty path after the failed expectation.
        if (bytes.size() < 8) return "";
        // Each stored sheet begins with four 0xFF bytes where the PNG signature's first four
        // belong.
        const uint8_t disguise[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        EXPECT_TRUE(std::equal(disguise, disguise + 4, bytes.begin()))
            << SheetName(n) << " is not disguised";
        const uint8_t signature[4] = {0x89, 'P', 'N', 'G'};
        // 0x89 'P' 'N' 'G' go back over them, and the rest of the file is written out unchanged as
        // n.png in the temporary folder.
        std::copy(signature, signature + 4, bytes.begin());
        std::string path = dir_ + "/" + std::to_string(n) + ".png";
        WriteFile(path, bytes);
        return path;
    }

    static void ClearScreen() { DrawRect(0, 0, 640, 480, GetColorCode(1, 2, 3), 1); }
    static bool Drawn(int x, int y) { return KitTestGetPixel(x, y) != SENTINEL; }

    std::string dir_;
};

TEST_F(GameFiles, SheetsDecodeThroughTheKitAtTheirSizes) {
    for (int n = 0; n < SPRITE_SHEET_COUNT; ++n) {
        int graph = LoadGraphFile(RestoredSheet(n).c_str());
        ASSERT_GT(graph, 0) << SheetName(n);
        int w = SpriteSheetSizes[n].width, h = SpriteSheetSizes[n].height;
        // Drawn opaque, a graph covers exactly its own extent: find its corners.
        ClearScreen();
        // The last argument 0 draws without transparency, so every pixel of the sheet replaces the
        // sentinel and its edges can be found.
        DrawGraph(40, 40, graph, 0);
        EXPECT_TRUE(Drawn(40, 40) && !Drawn(39, 40) && !Drawn(40, 39)) << SheetName(n);
        ClearScreen();
        // Placed so the bottom-right pixel lands at 599, 439: a 200 x 32 sheet is drawn at 400,
        // 408.
        DrawGraph(600 - w, 440 - h, graph, 0);
        EXPECT_TRUE(Drawn(599, 439) && !Drawn(600, 439) && !Drawn(599, 440))
            << SheetName(n) << " is not " << w << " x " << h;
    }
}

// Every table rectangle but the empty id 0, and every grid cell.
struct Cut {
    int id, sheet, x, y, w, h;
};
// Table rows up to the first negative sheet, less the empty id 0, then one cut for each cell of
// each grid.
std::vector<Cut> FilledCuts() {
    std::vector<Cut> cuts;
    for (const SpriteCutRow& r : SpriteCutTable) {
        if (r.sheet < 0) break;
        if (r.id != 0) cuts.push_back({r.id, r.sheet, r.x, r.y, r.width, r.height});
    }
    // Cell k sits in column k % SPRITE_GRID_COLUMNS and row k / SPRITE_GRID_COLUMNS, so k =
    // SPRITE_GRID_COLUMNS + 1 is at x SPRITE_GRID_CELL, y SPRITE_FONT_GRID_Y + SPRITE_GRID_CELL;
    // ids count on from the grid's first id.
    for (int k = 0; k < SPRITE_FONT_GRID_ROWS * SPRITE_GRID_COLUMNS; ++k) {
        cuts.push_back({SPRITE_FONT_GRID_ID + k, SPRITE_GRID_SHEET,
                        SPRITE_GRID_CELL * (k % SPRITE_GRID_COLUMNS),
                        SPRITE_FONT_GRID_Y + SPRITE_GRID_CELL * (k / SPRITE_GRID_COLUMNS),
                        SPRITE_GRID_CELL, SPRITE_GRID_CELL});
    }
    // The bullet grid follows the same layout from its own y and first id.
    for (int k = 0; k < SPRITE_BULLET_GRID_ROWS * SPRITE_GRID_COLUMNS; ++k) {
        cuts.push_back({SPRITE_BULLET_GRID_ID + k, SPRITE_GRID_SHEET,
                        SPRITE_GRID_CELL * (k % SPRITE_GRID_COLUMNS),
                        SPRITE_BULLET_GRID_Y + SPRITE_GRID_CELL * (k / SPRITE_GRID_COLUMNS),
                        SPRITE_GRID_CELL, SPRITE_GRID_CELL});
    }
    return cuts;
}

TEST_F(GameFiles, EveryFilledSpriteShowsSomething) {
    int sheets[SPRITE_SHEET_COUNT];
    // Pure green is made transparent before the sheets load, so a cut made only of green would
    // draw nothing.
    SetTransparentColor(0, 255, 0);
    for (int n = 0; n < SPRITE_SHEET_COUNT; ++n)
        sheets[n] = LoadGraphFile(RestoredSheet(n).c_str());
    for (const Cut& c : FilledCuts()) {
        ASSERT_GT(sheets[c.sheet], 0);
        // Cuts the rectangle from its sheet and draws it with transparency at the screen's
        // top-left corner.
        int graph = DeriveGraph(c.x, c.y, c.w, c.h, sheets[c.sheet]);
        ClearScreen();
        DrawGraph(0, 0, graph, 1);
        bool shows = false;
        // Scans only the cut's own area and stops at the first pixel that differs from the
        // sentinel.
        for (int y = 0; y < c.h && !shows; ++y)
            for (int x = 0; x < c.w && !shows; ++x) shows = Drawn(x, y);
        EXPECT_TRUE(shows) << "sprite " << c.id << " is wholly transparent";
    }
}

TEST_F(GameFiles, NoSheetUsesTheTransparentGreen) {
    for (int n = 0; n < SPRITE_SHEET_COUNT; ++n) {
        // Reads the restored sheet with libpng's simplified API, converted to RGBA.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, RestoredSheet(n).c_str()))
            << SheetName(n);
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
            << SheetName(n);
        int green = 0;
        // Counts pixels of exactly 0, 255, 0 whatever their alpha; these would vanish once green
        // is the transparent colour, as in the test above.
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] == 0 && pixels[i + 1] == 255 && pixels[i + 2] == 0) ++green;
        EXPECT_EQ(green, 0) << SheetName(n) << " has pixels of pure green";
    }
}

// Effects are 16-bit mono PCM, short, starting and ending in silence, and never clipped.
TEST(GameFileContents, EffectsAreShortCleanPcm) {
    for (int n = 1; n <= 31; ++n) {
        Bytes b = ReadFile(GameFile(EffectName(n)));
        // 46 bytes is the 44-byte header plus one sample, so count - 1 below is a valid index.
        ASSERT_GE(b.size(), 46u) << EffectName(n);
        // Only the plain 44-byte layout passes: "fmt " directly after "WAVE", and "data" at offset
        // 36.
        ASSERT_TRUE(std::equal(b.begin(), b.begin() + 4, "RIFF") &&
                    std::equal(b.begin() + 8, b.begin() + 16, "WAVEfmt "))
            << EffectName(n);
        // Offsets 20, 22, 24 and 34 hold the format tag, channel count, sample rate and bits per
        // sample.
        EXPECT_EQ(Le16(b, 20), 1u) << EffectName(n) << " is not PCM";
        EXPECT_EQ(Le16(b, 22), 1u) << EffectName(n) << " is not mono";
        EXPECT_EQ(Le32(b, 24), static_cast<uint32_t>(RATE)) << EffectName(n);
        EXPECT_EQ(Le16(b, 34), 16u) << EffectName(n);
        ASSERT_TRUE(std::equal(b.begin() + 36, b.begin() + 40, "data")) << EffectName(n);
        uint32_t count = Le32(b, 40) / 2;
        // No other chunk may come after the samples.
        ASSERT_EQ(b.size(), 44 + count * 2u) << EffectName(n);
        double seconds = double(count) / RATE;
        // At 44100 Hz these limits are 1323 to 66150 samples.
        EXPECT_TRUE(seconds >= 0.03 && seconds <= 1.5)
            << EffectName(n) << " lasts " << seconds << " s";
        // Reads sample i as signed, so 0xFFFF becomes -1.
        auto sample = [&](uint32_t i) { return static_cast<int16_t>(Le16(b, 44 + 2 * i)); };
        int peak = 0;
        for (uint32_t i = 0; i < count; ++i) peak = std::max(peak, std::abs(int{sample(i)}));
        EXPECT_LT(peak, 32000) << EffectName(n) << " clips";
        EXPECT_GT(peak, 4000) << EffectName(n) << " is nearly silent";
        // Start and end lie within 64 of zero, so playing the effect neither begins nor stops with
        // a jump.
        EXPECT_LT(std::abs(int{sample(0)}), 64) << EffectName(n) << " clicks at its start";
        EXPECT_LT(std::abs(int{sample(count - 1)}), 64) << EffectName(n) << " clicks at its end";
    }
}

// Tracks loop: 30 to 60 seconds long, and in both channels the last sample leads into the first
// as smoothly as nearly all neighbours inside the track do.
TEST(GameFileContents, TracksAreSeamlessLoopsOfHalfAMinuteAndMore) {
    uintmax_t total = 0;
    for (int n = 0; n < 9; ++n) {
        std::string path = GameFile(TrackName(n));
        total += fs::file_size(path);
        OggVorbis_File vf;
        // ov_fopen returns 0 on success; ov_clear below releases the file.
        ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0) << TrackName(n);
        vorbis_info* info = ov_info(&vf, -1);
        EXPECT_EQ(info->rate, RATE);
        ASSERT_EQ(info->channels, 2) << TrackName(n);
        // ov_pcm_total counts samples per channel, so the seconds need no division by the channel
        // count.
        double seconds = double(ov_pcm_total(&vf, -1)) / RATE;
        EXPECT_TRUE(seconds >= 30 && seconds <= 60) << TrackName(n) << " lasts " << seconds << " s";
        std::vector<float> channel[2];
        for (;;) {
            float** pcm;
            int section;
            // Each call gives up to 4096 samples per channel, one array per channel; 0 marks the
            // end and a negative value an error, and either stops the loop.
            long got = ov_read_float(&vf, &pcm, 4096, &section);
            if (got <= 0) break;
            for (int c = 0; c < 2; ++c) channel[c].insert(channel[c].end(), pcm[c], pcm[c] + got);
        }
        ov_clear(&vf);
        for (const std::vector<float>& samples : channel) {
            ASSERT_GT(samples.size(), 2u);
            std::vector<float> steps;
            for (size_t i = 1; i < samples.size(); ++i)
                steps.push_back(std::fabs(samples[i] - samples[i - 1]));
            // The 99th-percentile index: 30 s gives 1,323,000 samples, 1,322,999 steps and p99 =
            // 1,309,769.
            size_t p99 = steps.size() * 99 / 100;
            // nth_element puts at p99 the value a full sort would, with no larger step before it,
            // without sorting the rest.
            std::nth_element(steps.begin(), steps.begin() + p99, steps.end());
            // The seam is the step from the last sample back to the first, and may be no larger
            // than that percentile step.
            float seam = std::fabs(samples.front() - samples.back());
            EXPECT_LE(seam, steps[p99]) << TrackName(n) << " jumps where it loops";
        }
    }
    // The nine tracks together must stay under six million bytes.
    EXPECT_LT(total, 6u * 1000 * 1000) << "the nine tracks take " << total << " bytes";
}

// Under the virtual clock, without an audio device, the kit mixes what plays in every pump.
class KitSound : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The clock moves only when Loudness advances it, and captured audio gathers what the kit
        // mixes until it is taken.
        KitTestUseVirtualClock(1000);
        KitTestCaptureAudio(true);
    }
    // Undoes SetUp in reverse order, then resets the kit for the next test.
    void TearDown() override {
        KitTestCaptureAudio(false);
        KitTestUseRealClock();
        KitTestResetSystem();
    }
    // Advances the clock by ms, pumps once so the kit mixes that span, and returns the root mean
    // square of what was captured: samples 0.1 and -0.1 give 0.1, and none gives 0.
    static double Loudness(int ms) {
        KitTestAdvanceClock(static_cast<uint32_t>(ms));
        ProcessWindowMessages();
        std::vector<float> heard = KitTestTakeAudio();
        double sum = 0;
        for (float v : heard) sum += double(v) * v;
        return heard.empty() ? 0 : std::sqrt(sum / heard.size());
    }
};

TEST_F(KitSound, EveryEffectAndTrackLoadsAndSounds) {
    // Effects are decoded when loaded; the tracks below are streamed from their files.
    SetSoundLoadMode(SOUND_LOAD_DECODED);
    for (int n = 1; n <= 31; ++n) {
        int effect = LoadSound(GameFile(EffectName(n)).c_str());
        ASSERT_GT(effect, 0) << EffectName(n);
        SetSoundHandleVolume(effect, 10000);
        PlaySoundHandle(effect, SOUND_PLAY_BACKGROUND, 1);
        // 30 ms is just under the 0.03 s that the shortest effect must last.
        EXPECT_GT(Loudness(30), 0.003) << EffectName(n) << " is not heard";
        StopSoundHandle(effect);
    }
    SetSoundLoadMode(SOUND_LOAD_FILE_STREAM);
    for (int n = 0; n < 9; ++n) {
        int track = LoadSound(GameFile(TrackName(n)).c_str());
        ASSERT_GT(track, 0) << TrackName(n);
        SetSoundHandleVolume(track, 10000);
        PlaySoundHandle(track, SOUND_PLAY_LOOP, 1);
        double loudness = 0;
        // The loudest of ten 100 ms slices, one second of play, so a quiet opening alone does not
        // fail a track.
        for (int i = 0; i < 10; ++i) loudness = std::max(loudness, Loudness(100));
        EXPECT_GT(loudness, 0.01) << TrackName(n) << " is not heard";
        StopSoundHandle(track);
    }
}

TEST(GameFileMaking, MakesTheSameBytesEveryTime) {
    char pattern[] = "/tmp/quendra-remake-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    std::string again = pattern;
    // Runs the data tool into a fresh folder and discards its output; a non-zero exit fails the
    // test.
    std::string command =
        std::string(QUENDRA_BINARY_DIR) + "/tools/make_game_data " + again + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& name : AllFileNames()) {
        // Each file must match the one the build laid out, byte for byte.
        EXPECT_TRUE(ReadFile(again + "/" + name) == ReadFile(GameFile(name))) << name << " differs";
    }
    // The tool also makes a replay folder, which must be empty.
    EXPECT_TRUE(fs::is_directory(again + "/replay") && fs::is_empty(again + "/replay"));
    fs::remove_all(again);
}

}  // namespace
