// Start-up end to end: the real talsor61 run headless in a copy of the game's folder (settings
// rewritten with a new seed, sheets left disguised, the first-run answers, a damaged settings
// file), and the opening logo's frames, fade and sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "e2e/game_program_support.h"
#include "e2e/game_start_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"

namespace fs = std::filesystem;

namespace {

using namespace game_program;

// A fresh copy of the game's data folders, without the executable or any settings.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = CopyGameFolder();
        ASSERT_FALSE(dir_.empty()) << "the game and its data have not been built";
        for (int n = 0; n < SHEETS; n++) sheets_.push_back(ReadBytes(dir_ / gSheetFileNames[n]));
    }
    void TearDown() override {
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // Writes a settings file as the game would, from settings chosen by the test.
    void PrepareSettings(const std::vector<int32_t>& settings) {
        std::copy(settings.begin(), settings.end(), gSettings);
        fs::path old = fs::current_path();
        fs::current_path(dir_);
        ASSERT_EQ(SaveSettings(), 640);
        fs::current_path(old);
    }

    void ExpectSheetsDisguisedAndUnchanged() {
        for (int n = 0; n < SHEETS; n++) {
            SCOPED_TRACE(gSheetFileNames[n]);
            std::vector<uint8_t> after = ReadBytes(dir_ / gSheetFileNames[n]);
            ASSERT_EQ(after.size(), sheets_[n].size());
            EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 4),
                      (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
            EXPECT_TRUE(std::equal(after.begin() + 4, after.end(), sheets_[n].begin() + 4));
        }
    }

    // The game run headless with these settings besides, closed once it has been up long enough
    // to go through its logo (a busy machine may take long to bring it up), or ending by itself;
    // whether it was still running when closed.
    RunResult Run(const std::vector<std::string>& extraEnv, bool* closedRunning = nullptr) {
        std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        GameUpWatch up(dir_);
        const pid_t pid = StartProgram(dir_, env);
        if (up.WaitUntilUp(pid, 120)) std::this_thread::sleep_for(std::chrono::seconds(3));
        if (closedRunning) *closedRunning = !HasEnded(pid);
        return WaitForProgram(pid, 90, 0);
    }

    fs::path dir_;
    std::vector<std::vector<uint8_t>> sheets_;
};

TEST_F(StartupTest, TheGameRunsThroughTheLogoAndRewritesItsSettingsWithANewSeed) {
    std::vector<int32_t> settings(SETTINGS_WORDS, 0);
    std::copy(settings.begin(), settings.end(), gSettings);
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_RECORDS] = 123450;  // a record that must survive
    gSettings[SETTING_RECORDS + 1] = MakeRecordInfoWord(3, 2, 7, 12);
    gSettings[SETTING_PRACTICE_BEST + 4] = 99000;
    settings.assign(gSettings, gSettings + SETTINGS_WORDS);
    PrepareSettings(settings);
    int32_t oldSeed = WordAt(ReadBytes(dir_ / "reconfig.cfg"), SETTING_SCRAMBLE_SEED);

    auto start = std::chrono::steady_clock::now();
    bool closedRunning = false;
    RunResult run = Run({}, &closedRunning);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(run.finished) << "the game did not end when its window was closed";
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(closedRunning) << "it did not stay up until its window was closed";

    std::vector<uint8_t> file = ReadBytes(dir_ / "reconfig.cfg");
    ASSERT_EQ(file.size(), 640u);
    int32_t newSeed = WordAt(file, SETTING_SCRAMBLE_SEED);
    EXPECT_GT(newSeed, 0);
    EXPECT_NE(newSeed, oldSeed);
    std::vector<int32_t> expected = settings;
    expected[SETTING_SCRAMBLE_SEED] = 0;
    const std::vector<int32_t> saved = DecodeSettingsFile(dir_ / "reconfig.cfg");
    // Nothing changes but the clock of the time the program ran.
    EXPECT_GT(saved[SETTING_TOTALTIME], 0);
    EXPECT_LE(saved[SETTING_TOTALTIME], seconds * 1000);
    expected[SETTING_TOTALTIME] = saved[SETTING_TOTALTIME];
    EXPECT_EQ(saved, expected);
    ExpectSheetsDisguisedAndUnchanged();
    EXPECT_EQ(TemporaryFilesBeside(dir_ / "reconfig.cfg"), 0);
}

// Without a settings file the game asks the first-run question; a damaged file is replaced by a
// whole one. Cancel ends the program before anything is loaded or written.
TEST_F(StartupTest, FirstRunAnswersAndADamagedSettingsFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> settingsFile;  // empty: no file
        const char* answer;
        int status;
        int screenMode;  // -1: no settings file afterwards
    };
    const Case cases[] = {
        {"first run, cancel", {}, "cancel", 255, -1},
        {"first run, no", {}, "no", 0, SCREEN_MODE_WINDOW},
        {"seven stray bytes", {1, 2, 3, 4, 5, 6, 7}, "no", 0, SCREEN_MODE_WINDOW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "reconfig.cfg");
        if (!c.settingsFile.empty()) WriteBytes(dir_ / "reconfig.cfg", c.settingsFile);
        RunResult run = Run({std::string("QUENDRA_MESSAGEBOX_ANSWER=") + c.answer});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, c.status);
        if (c.screenMode < 0) {
            EXPECT_FALSE(fs::exists(dir_ / "reconfig.cfg"));
        } else {
            std::vector<int32_t> s = DecodeSettingsFile(dir_ / "reconfig.cfg");
            EXPECT_EQ(s[SETTING_SCREEN_MODE], c.screenMode);
            EXPECT_EQ(s[SETTING_KEY_SHOT], 0x10);
            EXPECT_EQ(s[SETTING_BGM_VOLUME], 100);
        }
        ExpectSheetsDisguisedAndUnchanged();
    }
}

// The logo in the process, on the virtual clock: 64 frames, the dark-blue overlay fading out and
// in again around one clear frame, and the logo's sound once, on the 8th frame.
class LogoTest : public ::testing::Test {
protected:
    // The kit lays its 60 Hz grid on the clock in use when it starts.
    void SetUp() override {
        KitTestResetSystem();
        KitTestUseVirtualClock(100000);
        EndKit();
        ASSERT_EQ(InitKit(), 0);
        gSettings[SETTING_FRAME_RATE] = FRAME_RATE_60FPS;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
        gSoundEffects[SE_LOGO] = 4242;  // a handle that names the logo's sound in the log
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        ResetFrameCounters();
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestUseRealClock();
        KitTestResetSystem();
        EndKit();
    }
};

TEST_F(LogoTest, SixtyFourFramesFadeTheLogoInAndOutWithOneSoundOnTheEighth) {
    EXPECT_EQ(ShowOpeningLogo(), 0);
    EXPECT_EQ(gFrameNumber, 64);

    const unsigned darkBlue = GetColorCode(0, 0, 31);
    std::vector<int> overlays;  // per frame: the overlay's alpha, 0 for none
    std::vector<int> soundFrames;
    int frame = 0;
    int overlay = 0;
    for (const KitCall& c : KitTestTakeCalls()) {
        if (c.name == "SetBlendMode") overlay = static_cast<int>(c.args[1]);
        if (c.name == "DrawRect" && c.args[4] == static_cast<long long>(darkBlue))
            overlays.push_back(overlay);
        if (c.name == "PlaySoundHandle" && c.args[0] == 4242) soundFrames.push_back(frame + 1);
        if (c.name == "PresentFrame") {
            if (static_cast<int>(overlays.size()) < frame + 1) overlays.push_back(0);
            frame++;
        }
    }
    EXPECT_EQ(frame, 64);
    EXPECT_EQ(soundFrames, std::vector<int>{8});
    std::vector<int> expected;
    for (int i = -31; i <= 32; i++) expected.push_back(std::min(255, 8 * std::abs(i)));
    EXPECT_EQ(overlays, expected);
}

TEST_F(LogoTest, AWindowClosedDuringTheLogoEndsItAtOnce) {
    KitTestSetPumpHook(
        [](int pumps, void*) {
            if (pumps == 9) KitTestRequestClose();
        },
        nullptr);
    EXPECT_EQ(ShowOpeningLogo(), -1);
    EXPECT_EQ(gFrameNumber, 9);
}

}  // namespace
