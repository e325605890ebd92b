// Screen start-up and the sprite table: the screen mode taken from the settings, a kit that does
// not start, the loading screen's refresh interval, and LoadGraphics on copies of the real sheets
// (disguised again byte for byte, the sprite table filled, missing and broken sheets left out).
#include "base/screen.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/settings.h"
#include "data/sprite_cut_table.h"
#include "kit/kit_testing.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

const KitCall* Find(const std::vector<KitCall>& calls, const char* name) {
    for (const KitCall& c : calls)
        if (c.name == name) return &c;
    return nullptr;
}

// Each test starts the kit afresh on the real clock (the kit lays its 60 Hz grid on the clock in
// use when it starts) and ends it, so no audio thread outlives the test.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitTestUseRealClock();
        KitTestSetClockStep(1);
        EndKit();
        ASSERT_EQ(InitKit(), 0);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestResetSystem();
        KitTestUseRealClock();
        KitTestSetClockStep(1);
        EndKit();
    }
};

TEST_F(ScreenTest, InitScreenTakesModeDepthAndVsyncFromTheSettings) {
    struct Case {
        int colourMode, frameControl, screenMode;
        long long bits, vsync, window;
    };
    const Case cases[] = {
        {COLOUR_MODE_32BIT, FRAME_CONTROL_VSYNC, SCREEN_MODE_WINDOW, 32, 1, 1},
        {COLOUR_MODE_16BIT, FRAME_CONTROL_TIMER, SCREEN_MODE_FULL, 16, 0, 0},
        {COLOUR_MODE_16BIT, FRAME_CONTROL_VSYNC, SCREEN_MODE_WINDOW, 16, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("colour " + std::to_string(c.colourMode) + " control " +
                     std::to_string(c.frameControl) + " screen " + std::to_string(c.screenMode));
        gSettings[SETTING_COLOUR_MODE] = c.colourMode;
        gSettings[SETTING_FRAME_CONTROL] = c.frameControl;
        gSettings[SETTING_SCREEN_MODE] = c.screenMode;
        KitTestTakeCalls();
        KitTestLogCalls(true);
        ASSERT_EQ(InitScreen(), 0);
        std::vector<KitCall> calls = KitTestTakeCalls();
        KitTestLogCalls(false);
        ASSERT_NE(Find(calls, "SetScreenMode"), nullptr);
        EXPECT_EQ(Find(calls, "SetScreenMode")->args,
                  (std::vector<long long>{640, 480, c.bits, -1}));
        EXPECT_EQ(Find(calls, "SetWaitVSyncOnFlip")->args, std::vector<long long>{c.vsync});
        EXPECT_EQ(Find(calls, "ChangeWindowMode")->args, std::vector<long long>{c.window});
        EXPECT_EQ(Find(calls, "SetWindowCaption")->text, "QUENDRA");
        // Everything that configures the kit comes before it starts.
        auto at = [&](const char* name) {
            return std::find_if(calls.begin(), calls.end(),
                                [&](const KitCall& k) { return k.name == name; }) -
                   calls.begin();
        };
        EXPECT_LT(at("ChangeWindowMode"), at("InitKit"));
        EXPECT_LT(at("InitKit"), at("SetDrawTarget"));
        EXPECT_EQ(Find(calls, "SetDrawTarget")->args,
                  std::vector<long long>{DRAW_TARGET_BACK_SCREEN});
    }
    EXPECT_EQ(gLastFlipTime, 0);
    EXPECT_EQ(gPlayStartTime, 0);
}

// A kit that cannot start: one message box, nothing else asked of the kit, and -1.
TEST_F(ScreenTest, AKitThatDoesNotStartEndsInOneMessageBox) {
    EndKit();
    const char* oldDriver = getenv("SDL_VIDEODRIVER");
    std::string saved = oldDriver ? oldDriver : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    KitTestSetMessageBoxAnswer(IDOK);
    KitTestTakeCalls();
    KitTestLogCalls(true);
    int result = InitScreen();
    std::vector<KitCall> calls = KitTestTakeCalls();
    KitTestLogCalls(false);
    if (oldDriver)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");

    EXPECT_EQ(result, -1);
    ASSERT_GE(calls.size(), 2u);
    auto init = std::find_if(calls.begin(), calls.end(),
                             [](const KitCall& k) { return k.name == "InitKit"; });
    ASSERT_NE(init, calls.end());
    std::vector<std::string> after;
    for (auto it = init + 1; it != calls.end(); ++it)
        if (it->name != "MainWindowHandle") after.push_back(it->name);
    EXPECT_EQ(after, std::vector<std::string>{"MessageBoxA"});
    EXPECT_EQ(Find(calls, "MessageBoxA")->text, "DirectX初期化に失敗しました");
}

// At least 16 ms after the last showing ended, and four times as long as its present took; the
// showing ends when its present does.
TEST_F(ScreenTest, TheLoadingScreenIsShownAgainOnlyAfter16MsOrFourPresentTimes) {
    gColorLoadingFill = GetColorCode(63, 0, 127);
    gLoadingPicture = 0;
    KitTestSetClockStep(0);
    struct Case {
        uint32_t start;     // when the last showing ended
        int32_t presentMs;  // how long its present took
        uint32_t gap;
        bool shown;
    };
    const Case cases[] = {
        {10000, 0, 15, false},
        {10000, 0, 16, true},
        {10000, 3, 16, true},
        {10000, 10, 39, false},
        {10000, 10, 40, true},
        {10000, 50, 199, false},
        {10000, 50, 200, true},
        {0x7FFFFFF8u, 0, 20, true},  // across the sign change of the
                                     // 32-bit clock
        {0xFFFFFFF8u, 0, 20, true},  // across its wrap to 0
        {0xFFFFFFF8u, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("start " + std::to_string(c.start) + " present " +
                     std::to_string(c.presentMs) + " gap " + std::to_string(c.gap));
        KitTestUseVirtualClock(c.start + c.gap);
        gFpsPeriodStart = static_cast<int32_t>(c.start);
        gLoadingPresentMs = c.presentMs;
        KitTestLogCalls(true);
        RefreshLoadingScreen();
        std::vector<KitCall> calls = KitTestTakeCalls();
        KitTestLogCalls(false);
        EXPECT_EQ(Find(calls, "PresentFrame") != nullptr, c.shown);
        if (c.shown) {
            EXPECT_EQ(Find(calls, "DrawRect")->args,
                      (std::vector<long long>{0, 0, 640, 480, gColorLoadingFill, 1}));
            EXPECT_EQ(gFpsPeriodStart, GetTimeMilliseconds(0)) << "the time the present ended";
            EXPECT_EQ(gLoadingPresentMs,
                      static_cast<int32_t>(GetTimeMilliseconds(0) - c.start - c.gap));
        } else {
            EXPECT_EQ(gFpsPeriodStart, static_cast<int32_t>(c.start));
        }
    }
}

// A display whose every present takes 50 ms, as a full-screen picture of 2880 x 2160 drawn in
// software does: 620 cuts of a millisecond each still take little more than their own time,
// with the loading picture shown now and then. Each refresh was a present once the 16 ms had
// passed since the last one began, which made the loading 50 times as long.
TEST_F(ScreenTest, ASlowPresentTakesOnlyASmallShareOfTheLoading) {
    gColorLoadingFill = GetColorCode(63, 0, 127);
    gLoadingPicture = 0;
    KitTestUseVirtualClock(100000);
    KitTestSetClockStep(0);
    KitTestSetPresentCost(50);
    gFpsPeriodStart = 0;  // as InitScreen leaves it: the first refresh shows
    const int32_t begin = GetTimeMilliseconds(0);
    KitTestLogCalls(true);
    for (int cut = 0; cut < 620; cut++) {
        KitTestAdvanceClock(1);
        RefreshLoadingScreen();
    }
    const std::vector<KitCall> calls = KitTestTakeCalls();
    KitTestLogCalls(false);
    const int32_t took = GetTimeMilliseconds(0) - begin;
    const int presents = static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [](const KitCall& c) { return c.name == "PresentFrame"; }));
    EXPECT_GE(presents, 2) << "the loading picture is shown more than once";
    EXPECT_LE(took, 620 * 5 / 4 + 70)
        << "ms for 620 ms of cutting, with " << presents << " presents";
}

// The kit's first present is the slowest of all (the renderer makes ready on it); the loading
// picture still shows at the first refresh 16 ms after it.
TEST_F(ScreenTest, AFirstSlowPresentDoesNotHoldBackTheLoadingPicture) {
    EndKit();
    KitTestUseVirtualClock(100000);
    KitTestSetClockStep(0);
    KitTestSetPresentCost(500);
    ASSERT_EQ(InitScreen(), 0);
    KitTestSetPresentCost(50);
    gLoadingPicture = CreateEmptyGraph(640, 480);
    KitTestAdvanceClock(LOADING_REFRESH_MS);
    KitTestLogCalls(true);
    RefreshLoadingScreen();
    const std::vector<KitCall> calls = KitTestTakeCalls();
    KitTestLogCalls(false);
    EXPECT_NE(Find(calls, "PresentFrame"), nullptr) << "the loading picture is shown";
    gLoadingPicture = 0;
}

// LoadGraphics in a copy of the game's folder.
class LoadGraphicsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(fs::exists(fs::path(QUENDRA_GAME_DIR) / "dat/kq00.dat"))
            << "the game data has not been made";
        char tmpl[] = "/tmp/quendra_sheets_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "dat");
        for (int n = 0; n < SHEETS; n++)
            fs::copy_file(fs::path(QUENDRA_GAME_DIR) / gSheetFileNames[n],
                          dir_ / gSheetFileNames[n]);
        old_ = fs::current_path();
        fs::current_path(dir_);
        std::memset(gSpriteHandles, 0, sizeof gSpriteHandles);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
        ScreenTest::TearDown();
    }
    fs::path dir_, old_;
};

TEST_F(LoadGraphicsTest, SheetsLoadWithoutAWriteAndTheSpriteTableIsFilled) {
    // A sheet left as a plain PNG loads as well as a disguised one.
    std::vector<uint8_t> plain = ReadBytes(gSheetFileNames[2]);
    const uint8_t signature[] = {0x89, 0x50, 0x4E, 0x47};
    std::copy(std::begin(signature), std::end(signature), plain.begin());
    WriteBytes(gSheetFileNames[2], plain);
    fs::permissions(gSheetFileNames[5], fs::perms::owner_read);
    std::vector<std::vector<uint8_t>> before;
    for (int n = 0; n < SHEETS; n++) before.push_back(ReadBytes(gSheetFileNames[n]));
    KitTestTakeCalls();
    KitTestLogCalls(true);

    LoadGraphics();

    // The files are the game's data: not one byte or permission of them changes.
    for (int n = 0; n < SHEETS; n++)
        EXPECT_EQ(ReadBytes(gSheetFileNames[n]), before[n]) << gSheetFileNames[n];
    EXPECT_EQ(fs::status(gSheetFileNames[5]).permissions(), fs::perms::owner_read);
    const std::vector<KitCall> calls = KitTestTakeCalls();
    EXPECT_EQ(Find(calls, "SetFileAttributesA"), nullptr);
    EXPECT_EQ(Find(calls, "MessageBoxA"), nullptr) << "every sheet loaded";

    for (const SpriteCutRow& row : SpriteCutTable) {
        if (row.sheet < 0) break;
        EXPECT_GT(gSpriteHandles[row.id], 0) << "sprite " << row.id;
    }
    for (int id = SPRITE_DIGIT_0; id <= GLYPH_BASE + '_'; id++)
        EXPECT_GT(gSpriteHandles[id], 0) << "glyph " << id;
    for (int id = SPRITE_BULLET_GRID; id < SPRITE_BULLET_GRID + 160; id++)
        EXPECT_GT(gSpriteHandles[id], 0) << id;
    const std::pair<int, int> empty[] = {{120, 767}, {816, 1023}, {2123, 2124}, {3185, 4095}};
    for (auto [first, last] : empty)
        for (int id = first; id <= last; id++) ASSERT_EQ(gSpriteHandles[id], 0) << "sprite " << id;
    EXPECT_GT(gSpriteHandles[SPRITE_SCREEN_COPY], 0);
    EXPECT_EQ(gLoadingPicture, 0);

    // The glyphs come from the font grid: "A" is not blank where drawn on a black screen.
    gColorBlack = GetColorCode(0, 0, 0);
    SetBlendMode(BLEND_NONE, 255);
    DrawRect(0, 0, 640, 480, gColorBlack, 1);
    DrawGraph(100, 100, gSpriteHandles[GLYPH_BASE + 'A'], 1);
    int lit = 0;
    for (int y = 100; y < 116; y++)
        for (int x = 100; x < 116; x++) lit += KitTestGetPixel(x, y) != 0;
    EXPECT_GT(lit, 10);
}

TEST_F(LoadGraphicsTest, MissingAndBrokenSheetsAreLeftOutStayAsTheyWereAndAreNamedOnce) {
    fs::remove(gSheetFileNames[3]);
    std::vector<uint8_t> broken = ReadBytes(gSheetFileNames[1]);
    broken.resize(300);
    WriteBytes(gSheetFileNames[1], broken);
    WriteBytes(gSheetFileNames[6], {0xFF, 0xFF});  // too short to be a sheet: not touched
    KitTestTakeCalls();
    KitTestLogCalls(true);
    testing::internal::CaptureStderr();

    LoadGraphics();

    const std::string said = testing::internal::GetCapturedStderr();
    std::vector<std::string> boxes;
    for (const KitCall& c : KitTestTakeCalls())
        if (c.name == "MessageBoxA") boxes.push_back(c.text);
    ASSERT_EQ(boxes.size(), 1u) << "one box for all of them";
    for (const char* line : {"dat/kq01.dat cannot be loaded: it is not a picture",
                             "dat/kq03.dat cannot be loaded: No such file or directory",
                             "dat/kq06.dat cannot be loaded: it is not a picture"}) {
        EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
        EXPECT_NE(boxes[0].find(std::string(line, 12)), std::string::npos) << boxes[0];
    }
    EXPECT_EQ(said.find("kq00"), std::string::npos) << said;

    EXPECT_FALSE(fs::exists(gSheetFileNames[3]));
    EXPECT_EQ(ReadBytes(gSheetFileNames[1]), broken);
    EXPECT_EQ(ReadBytes(gSheetFileNames[6]), (std::vector<uint8_t>{0xFF, 0xFF}));
    EXPECT_GT(gSpriteHandles[GLYPH_BASE + 'A'], 0);
    EXPECT_GT(gSpriteHandles[SPRITE_LOGO], 0);  // sheet 5
    for (const SpriteCutRow& row : SpriteCutTable)
        if (row.sheet == 1 || row.sheet == 3)
            EXPECT_LE(gSpriteHandles[row.id], 0) << "sprite " << row.id;
}

}  // namespace
