// Shared by the front-end tests: a fixture that runs a screen headless in a fresh folder with fake
// sprite and sound handles, input scripts of raw words, and the kit calls of each frame read back
// as sprites, rectangles, help lines, bitmap-font texts and numbers, sounds and random draws.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "kit/kit_testing.h"

namespace menu_test {

namespace fs = std::filesystem;

constexpr long long FAKE_SPRITE = 1000000;  // sprite id n draws as handle FAKE_SPRITE + n
constexpr long long FAKE_SOUND = 7000;      // effect n plays as handle FAKE_SOUND + n
constexpr int RAW_UP = RAW_INPUT_UP;
constexpr int RAW_DOWN = RAW_INPUT_DOWN;
constexpr int RAW_LEFT = RAW_INPUT_LEFT;
constexpr int RAW_RIGHT = RAW_INPUT_RIGHT;
constexpr int RAW_SHOT = RAW_INPUT_BUTTON1;  // the default keys
constexpr int RAW_BREAK = RAW_INPUT_BUTTON2;
constexpr int RAW_PAUSE = RAW_INPUT_BUTTON9;
constexpr int MENU_FADE_FRAMES = 32;

// --- What the kit was asked to do, frame by frame ----------------------------------------------

struct Sprite {
    int x, y, id, alpha;  // alpha 255 for an opaque draw
    int r, g, b;          // drawing brightness
};
struct Rect {
    int x1, y1, x2, y2;
    unsigned colour;
    bool filled;
    int alpha, r, g, b;
};
struct Text {
    int x, y;
    std::string text;
};
struct Frame {
    std::vector<Sprite> sprites;
    std::vector<Rect> rects;
    std::vector<Text> texts;  // default-font strings
    std::vector<int> sounds;  // effect numbers
    std::vector<long long> randomBounds;
    int effectVolumeCalls = 0;
};

// Frames end where the kit presents (or waits out a skipped frame).
inline std::vector<Frame> SplitFrames(const std::vector<KitCall>& calls) {
    std::vector<Frame> frames(1);
    int mode = BLEND_NONE, value = 255, r = 255, g = 255, b = 255;
    for (const KitCall& c : calls) {
        Frame& f = frames.back();
        auto arg = [&](int i) { return static_cast<int>(c.args[i]); };
        if (c.name == "SetBlendMode") mode = arg(0), value = arg(1);
        if (c.name == "SetDrawBrightness") r = arg(0), g = arg(1), b = arg(2);
        int alpha = mode == BLEND_NONE ? 255 : value;
        if (c.name == "DrawGraph" && c.args[2] > FAKE_SPRITE)
            f.sprites.push_back(
                {arg(0), arg(1), static_cast<int>(c.args[2] - FAKE_SPRITE), alpha, r, g, b});
        if (c.name == "DrawRect")
            f.rects.push_back({arg(0), arg(1), arg(2), arg(3), static_cast<unsigned>(c.args[4]),
                               arg(5) != 0, alpha, r, g, b});
        if (c.name == "DrawStringDefaultFont") f.texts.push_back({arg(0), arg(1), c.text});
        if (c.name == "PlaySoundHandle" && c.args[0] > FAKE_SOUND)
            f.sounds.push_back(static_cast<int>(c.args[0] - FAKE_SOUND));
        if (c.name == "SetSoundHandleVolume" && c.args[0] == FAKE_SOUND + SE_MENU_DECIDE)
            f.effectVolumeCalls++;
        if (c.name == "GetRandom") f.randomBounds.push_back(c.args[0]);
        if (c.name == "PresentFrame" || c.name == "WaitVerticalBlanks") frames.emplace_back();
    }
    if (frames.back().sprites.empty() && frames.back().sounds.empty() &&
        frames.back().rects.empty())
        frames.pop_back();
    return frames;
}

inline const Sprite* FindSprite(const Frame& f, int id) {
    for (const Sprite& s : f.sprites)
        if (s.id == id) return &s;
    return nullptr;
}

inline const Sprite* FindSpriteAt(const Frame& f, int x, int y, int id) {
    for (const Sprite& s : f.sprites)
        if (s.x == x && s.y == y && s.id == id) return &s;
    return nullptr;
}

// The first glyph of a bitmap-font text standing whole at (x, y), else nullptr.
inline const Sprite* FindBitmapText(const Frame& f, int x, int y, const std::string& text) {
    const Sprite* first = nullptr;
    for (char c : text) {
        if (c == ' ') {
            x += 6;
            continue;
        }
        const Sprite* s = FindSpriteAt(f, x, y, GLYPH_BASE + c);
        if (!s) return nullptr;
        if (!first) first = s;
        x += c == 'I' ? 5 : 11;
    }
    return first;
}

// The number in a row of bitmap-font digit cells, read from its rightmost cell; -1 when no digit
// is there.
inline int ReadNumber(const Frame& f, int x, int y, int cells) {
    int value = -1, scale = 1;
    for (int i = 0; i < cells; i++) {
        int digit = -1;
        for (int d = 0; d < 10 && digit < 0; d++)
            if (FindSpriteAt(f, x + 12 * cells - 8 - 11 * i, y, SPRITE_DIGIT_0 + d)) digit = d;
        if (digit < 0) break;
        value = (value < 0 ? 0 : value) + digit * scale;
        scale *= 10;
    }
    return value;
}

// In how many of the frames the bitmap-font text stands whole at (x, y).
inline int CountBitmapText(const std::vector<Frame>& frames, int x, int y,
                           const std::string& text) {
    int n = 0;
    for (const Frame& f : frames) n += FindBitmapText(f, x, y, text) != nullptr;
    return n;
}

inline const Text* FindText(const Frame& f, const std::string& text) {
    for (const Text& t : f.texts)
        if (t.text == text) return &t;
    return nullptr;
}

inline int CountSound(const std::vector<Frame>& frames, int effect) {
    int n = 0;
    for (const Frame& f : frames)
        for (int s : f.sounds) n += s == effect;
    return n;
}

inline std::string Sounds(const Frame& f) {
    std::string s;
    for (int n : f.sounds) s += (s.empty() ? "" : " ") + std::to_string(n);
    return s;
}

// --- Input -------------------------------------------------------------------------------------

// Raw words, one per frame.
struct Script {
    std::vector<int> words;
    Script& Idle(int frames) {
        words.insert(words.end(), frames, 0);
        return *this;
    }
    Script& Hold(int raw, int frames) {
        words.insert(words.end(), frames, raw);
        return *this;
    }
    // A press of one frame and the release after it.
    Script& Press(int raw) { return Hold(raw, 1).Idle(1); }
    Script& Presses(int raw, int count) {
        for (int i = 0; i < count; i++) Press(raw);
        return *this;
    }
};

// --- Files -------------------------------------------------------------------------------------

inline std::vector<uint8_t> ReadBytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The settings a file holds, through the game's own unscrambling; gSettings is left as it was.
inline std::vector<int32_t> DecodeSettingsFile(const fs::path& name) {
    std::vector<int32_t> kept(gSettings, gSettings + SETTINGS_WORDS);
    std::vector<uint8_t> bytes = ReadBytes(name);
    std::vector<int32_t> decoded;
    if (bytes.size() == SETTINGS_FILE_BYTES) {
        for (int i = 0; i < SETTINGS_WORDS; i++)
            gSettings[i] =
                static_cast<int32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                     static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
        UnscrambleSettings();
        decoded.assign(gSettings, gSettings + SETTINGS_WORDS);
    }
    std::copy(kept.begin(), kept.end(), gSettings);
    return decoded;
}

// A fresh folder under /tmp named for the test, holding a copy of the game's own data (dat/, se/)
// and an empty replay/; for tests that start the kit for real on the game's files.
inline void CopyGameFolder(const char* name, fs::path& dir) {
    const fs::path game = QUENDRA_GAME_DIR;
    ASSERT_TRUE(fs::exists(game / "dat/kq00.dat")) << "the game data has not been made";
    std::string tmpl = std::string("/tmp/quendra_") + name + "_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    for (const char* sub : {"dat", "se"})
        fs::copy(game / sub, dir / sub, fs::copy_options::recursive);
    fs::create_directories(dir / "replay");
}

// --- The fixture -------------------------------------------------------------------------------

// Closes the window once the script has run out and the screen still has not ended, so a test of
// a screen that never leaves fails instead of hanging.
constexpr int GRACE_PUMPS = 200;
inline void CloseAt(int pump, void* user) {
    if (pump >= *static_cast<int*>(user)) KitTestRequestClose();
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quendra_menu_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);

        KitTestResetSystem();
        KitTestUseVirtualClock(100000);
        for (int32_t& s : gSettings) s = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
        for (int id = 1; id < SPRITE_HANDLES; id++)
            gSpriteHandles[id] = static_cast<int32_t>(FAKE_SPRITE + id);
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = static_cast<int32_t>(FAKE_SOUND + n);
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestSetPumpHook(nullptr, nullptr);
        KitTestClearInput();
        KitTestResetSystem();
        KitTestUseRealClock();
        for (int id = 1; id < SPRITE_HANDLES; id++) gSpriteHandles[id] = 0;
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = 0;
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    // Each case of a table starts from a fresh folder and fresh settings.
    void NextCase() {
        TearDown();
        SetUp();
    }

    // The screen run under the script; the window closes at closeAt pumps, or once the script
    // and a grace period have run out.
    int Run(const std::function<int()>& screen, const Script& s, int closeAt = -1) {
        KitTestResetSystem();  // a window closed by the previous run opens again
        KitTestTakeCalls();
        KitTestSetInputScript(s.words);
        closeAt_ = closeAt >= 0 ? closeAt : static_cast<int>(s.words.size()) + GRACE_PUMPS;
        KitTestSetPumpHook(CloseAt, &closeAt_);
        int result = screen();
        KitTestSetPumpHook(nullptr, nullptr);
        frames_ = SplitFrames(KitTestTakeCalls());
        return result;
    }

    bool SettingsFileExists() const { return fs::exists(dir_ / "reconfig.cfg"); }
    std::vector<int32_t> SavedSettings() const { return DecodeSettingsFile(dir_ / "reconfig.cfg"); }

    fs::path dir_, old_;
    int closeAt_ = 0;
    std::vector<Frame> frames_;
};

}  // namespace menu_test
