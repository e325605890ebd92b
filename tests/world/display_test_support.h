// Shared by the display tests: kit calls turned into readable lines with sprite ids and effect
// numbers in place of handles, and reference pictures of the back screen made from the real
// sheets.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/kit.h"
#include "base/screen.h"
#include "base/sound.h"
#include "kit/kit_testing.h"

namespace display_test {

// Every sprite gets a handle that names its id, every effect one that names its number.
constexpr long long FAKE_SPRITE_HANDLE = 1000000;
constexpr long long FAKE_SOUND_HANDLE = 7000;

// Saves the real tables and puts fake handles in their place for the life of the object.
class FakeHandles {
public:
    FakeHandles() {
        std::memcpy(sprites_, gSpriteHandles, sizeof sprites_);
        std::memcpy(sounds_, gSoundEffects, sizeof sounds_);
        for (int id = 1; id < SPRITE_HANDLES; id++)
            gSpriteHandles[id] = static_cast<int32_t>(FAKE_SPRITE_HANDLE + id);
        for (int n = 1; n <= SE_COUNT; n++)
            gSoundEffects[n] = static_cast<int32_t>(FAKE_SOUND_HANDLE + n);
    }
    ~FakeHandles() {
        std::memcpy(gSpriteHandles, sprites_, sizeof sprites_);
        std::memcpy(gSoundEffects, sounds_, sizeof sounds_);
    }

private:
    int32_t sprites_[SPRITE_HANDLES];
    int32_t sounds_[SE_COUNT + 1];
};

inline std::string HandleName(long long h) {
    if (h > FAKE_SPRITE_HANDLE) return "#" + std::to_string(h - FAKE_SPRITE_HANDLE);
    return "handle " + std::to_string(h);
}

// One line per drawing call, e.g. "DrawGraph 16 20 #9" or "SE 9". Colour lookups are left out:
// their codes show in the calls that use them.
inline std::vector<std::string> Describe(const std::vector<KitCall>& calls) {
    std::vector<std::string> out;
    for (const KitCall& c : calls) {
        if (c.name == "GetColorCode") continue;
        std::ostringstream line;
        if (c.name == "PlaySoundHandle") {
            line << "SE " << c.args.at(0) - FAKE_SOUND_HANDLE;
            out.push_back(line.str());
            continue;
        }
        line << c.name;
        size_t handleArg = c.name == "DrawGraph" || c.name == "DrawMirroredGraph" ? 2
                           : c.name == "DrawRotaGraph"                            ? 4
                           : c.name == "DrawModiGraph"                            ? 8
                                                                                  : SIZE_MAX;
        for (size_t i = 0; i < c.args.size(); i++) {
            if (i == handleArg)
                line << " " << HandleName(c.args[i]);
            else if (i > handleArg && handleArg != SIZE_MAX)
                break;  // the transparency flags that follow the handle say nothing here
            else
                line << " " << c.args[i];
        }
        out.push_back(line.str());
    }
    return out;
}

inline std::vector<std::string> TakeTrace() { return Describe(KitTestTakeCalls()); }

// The lines that draw() makes, for expectations written with the same helpers the game uses.
template <typename F>
std::vector<std::string> TraceOf(F draw) {
    KitTestTakeCalls();
    draw();
    return TakeTrace();
}

inline std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n    " + l;
    return out;
}

inline long FindRun(const std::vector<std::string>& trace, const std::vector<std::string>& run) {
    if (run.empty() || run.size() > trace.size()) return -1;
    for (size_t i = 0; i + run.size() <= trace.size(); i++)
        if (std::equal(run.begin(), run.end(), trace.begin() + static_cast<long>(i)))
            return static_cast<long>(i);
    return -1;
}

// The lines of run appear one after another somewhere in trace.
inline ::testing::AssertionResult HasRun(const std::vector<std::string>& trace,
                                         const std::vector<std::string>& run) {
    if (FindRun(trace, run) >= 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "these calls in a row:" << Join(run) << "\nare not in:" << Join(trace);
}

inline ::testing::AssertionResult HasLine(const std::vector<std::string>& trace,
                                          const std::string& line) {
    for (const std::string& l : trace)
        if (l == line) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << line << "\" is not in:" << Join(trace);
}

// --- Reference pictures ---------------------------------------------------------------------

namespace fs = std::filesystem;

// Starts the kit and loads the real sheets from a copy of the game's folder (loading rewrites
// the sheet files, so the originals are left alone).
inline ::testing::AssertionResult LoadRealSheets() {
    if (InitKit() != 0) return ::testing::AssertionFailure() << "the kit did not start";
    fs::path game = QUENDRA_GAME_DIR;
    if (!fs::exists(game / gSheetFileNames[0]))
        return ::testing::AssertionFailure() << "the game data has not been made in " << game;
    char tmpl[] = "/tmp/quendra_display_XXXXXX";
    if (!mkdtemp(tmpl)) return ::testing::AssertionFailure() << "no temporary folder";
    fs::path dir = tmpl;
    fs::create_directories(dir / "dat");
    for (int n = 0; n < SHEETS; n++)
        fs::copy_file(game / gSheetFileNames[n], dir / gSheetFileNames[n]);
    fs::path old = fs::current_path();
    fs::current_path(dir);
    std::memset(gSpriteHandles, 0, sizeof gSpriteHandles);
    LoadGraphics();
    fs::current_path(old);
    fs::remove_all(dir);
    return ::testing::AssertionSuccess();
}

// A clean back screen and drawing state before a picture.
inline void ClearBackScreen() {
    SetDrawClipArea(0, 0, 640, 480);
    SetBlendMode(BLEND_NONE, 255);
    gBlendMode = BLEND_NONE;
    gBlendValue = 255;
    SetDrawBrightness(255, 255, 255);
    DrawRect(0, 0, 640, 480, 0, 1);
}

constexpr int SCREEN_W = 640;
constexpr int SCREEN_H = 480;

inline bool WritePng(const fs::path& name, const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> rgb(static_cast<size_t>(SCREEN_W) * SCREEN_H * 3);
    for (size_t i = 0; i < pixels.size(); i++) {
        rgb[3 * i] = static_cast<uint8_t>(pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(pixels[i]);
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREEN_W;
    image.height = SCREEN_H;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, name.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

inline bool ReadPng(const fs::path& name, std::vector<uint32_t>& pixels) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, name.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != SCREEN_W || image.height != SCREEN_H) {
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    pixels.resize(static_cast<size_t>(SCREEN_W) * SCREEN_H);
    for (size_t i = 0; i < pixels.size(); i++)
        pixels[i] = (uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2];
    return true;
}

// Compares the back screen with tests/world/fixtures/<name>.png. A missing picture (or any, with
// QUENDRA_UPDATE_REFERENCES=1) is made from the screen instead; a differing screen is saved
// beside the build as <name>.actual.png to be looked at.
inline ::testing::AssertionResult MatchesReference(const std::string& name) {
    const uint32_t* screen = KitTestBackScreen();
    std::vector<uint32_t> actual(screen, screen + SCREEN_W * SCREEN_H);
    for (uint32_t& p : actual) p &= 0xFFFFFFu;
    fs::path reference = fs::path(QUENDRA_SOURCE_DIR) / "tests/world/fixtures" / (name + ".png");
    const char* update = std::getenv("QUENDRA_UPDATE_REFERENCES");
    if (!fs::exists(reference) || (update && std::strcmp(update, "1") == 0)) {
        fs::create_directories(reference.parent_path());
        if (!WritePng(reference, actual))
            return ::testing::AssertionFailure() << "could not write " << reference;
        std::printf("made the reference picture %s\n", reference.c_str());
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> expected;
    if (!ReadPng(reference, expected))
        return ::testing::AssertionFailure() << "could not read " << reference;
    long differing = 0;
    long first = -1;
    for (size_t i = 0; i < actual.size(); i++) {
        if (actual[i] == expected[i]) continue;
        if (first < 0) first = static_cast<long>(i);
        differing++;
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    fs::path saved = fs::path(QUENDRA_BINARY_DIR) / (name + ".actual.png");
    WritePng(saved, actual);
    char colours[64];
    std::snprintf(colours, sizeof colours, "%06X instead of %06X", actual[first], expected[first]);
    return ::testing::AssertionFailure()
           << name << ": " << differing << " pixels differ, the first at (" << first % SCREEN_W
           << ", " << first / SCREEN_W << ") " << colours << "; the screen is saved as " << saved;
}

}  // namespace display_test
