// The entry point and its neighbours headless: WinMain's outcomes from the title (exit, a closed
// window, the configuration with and without a restart, a cancelled first run, a missing demo
// passed over), the demos taking turns at the idle title, the attract demo's area and mode, and
// the ending picture's fades and shot release.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/replay_files.h"
#include "frontend/frontend.h"
#include "frontend/menu_test_support.h"
#include "world/game_state.h"
#include "world/objects.h"

using namespace menu_test;

namespace {

constexpr int LOGO_FRAMES = 64;
constexpr int TITLE_IDLE_TIMEOUT_FRAMES = 1218;

int32_t WordOfFile(const fs::path& name, int n) {
    std::vector<uint8_t> bytes = ReadBytes(name);
    if (bytes.size() < static_cast<size_t>(4 * n + 4)) return 0;
    return static_cast<int32_t>(bytes[4 * n] | bytes[4 * n + 1] << 8 | bytes[4 * n + 2] << 16 |
                                static_cast<uint32_t>(bytes[4 * n + 3]) << 24);
}

// ---------------------------------------------------------------------------------------------
// WinMain in a copy of the game's folder, the kit started for real under the dummy drivers.

class WinMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(CopyGameFolder("winmain", dir_));
        old_ = fs::current_path();
        fs::current_path(dir_);

        KitTestResetSystem();
        // A restart replaces the process it runs in, so here it finds no program: it says so
        // and WinMain ends with -1.
        KitTestSetRestartProgram((dir_ / "no-program").string());
        KitTestUseVirtualClock(200000);
        for (int32_t& s : gSettings) s = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
        ASSERT_EQ(SaveSettings(), SETTINGS_FILE_BYTES);
        KitTestTakeCalls();
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestSetPumpHook(nullptr, nullptr);
        KitTestClearInput();
        KitTestResetSystem();
        KitTestUseRealClock();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    void NextCase() {
        TearDown();
        SetUp();
    }

    // WinMain under the script; the window closes at closeAt pumps, or once the script and a
    // grace period have run out. Only the calls that show the program's course are kept.
    int RunWinMain(const Script& s, int closeAt = -1) {
        KitTestSetInputScript(s.words);
        closeAt_ = closeAt >= 0 ? closeAt : static_cast<int>(s.words.size()) + GRACE_PUMPS;
        KitTestSetPumpHook(CloseAt, &closeAt_);
        KitTestLogCalls(true);
        int result = WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
        KitTestLogCalls(false);
        pumps_ = KitTestPumpCount();
        KitTestSetPumpHook(nullptr, nullptr);
        course_.clear();
        for (const KitCall& c : KitTestTakeCalls())
            if (c.name == "InitKit" || c.name == "EndKit" || c.name == "WinExec")
                course_.push_back(c.name + (c.text.empty() ? "" : " " + c.text));
        return result;
    }

    fs::path dir_, old_;
    int closeAt_ = 0;
    int pumps_ = 0;
    std::vector<std::string> course_;
};

// To the title's input, past the logo and the title's fade-in.
Script ToTitle() { return Script().Idle(LOGO_FRAMES + MENU_FADE_FRAMES); }
Script& ExitFromTitle(Script& s) { return s.Press(RAW_BREAK).Press(RAW_SHOT); }
// Item 4 from the title, past its fade-out and the configuration's fade-in; leaving the
// configuration passes its fade-out and the title's fade-in again.
constexpr int BETWEEN_SCREENS = 2 * MENU_FADE_FRAMES + 4;
Script& ChangeInConfig(Script& s, int item, int raw) {
    s.Presses(RAW_UP, 2).Press(RAW_SHOT).Idle(BETWEEN_SCREENS);
    return s.Presses(RAW_DOWN, item + 1)
        .Press(raw)
        .Press(RAW_BREAK)
        .Press(RAW_SHOT)
        .Idle(BETWEEN_SCREENS);
}

}  // namespace

TEST_F(WinMainTest, OutcomesFromTheTitle) {
    struct Case {
        const char* what;
        std::function<Script()> script;
        int closeAt;  // -1: after the script and a grace period
        bool settingsFile;
        bool demoFile;
        int result;
        std::vector<std::string> course;
        bool restart;
    };
    const std::vector<std::string> plain = {"InitKit", "EndKit"};
    const std::vector<std::string> restart = {"InitKit", "EndKit", "WinExec talsor61"};
    const std::vector<Case> cases = {
        {"exit",
         [] {
             Script s = ToTitle();
             return ExitFromTitle(s);
         },
         -1, true, true, 0, plain, false},
        {"window closed at the title", [] { return ToTitle(); }, LOGO_FRAMES + 40, true, true, 0,
         plain, false},
        {"frame control changed",
         [] {
             Script s = ToTitle();
             return ChangeInConfig(s, 5, RAW_RIGHT);
         },
         -1, true, true, -1, restart, true},
        {"screen mode changed",
         [] {
             Script s = ToTitle();
             return ChangeInConfig(s, 2, RAW_LEFT);
         },
         -1, true, true, -1, restart, true},
        {"frame rate changed, then exit",
         [] {
             Script s = ToTitle();
             ChangeInConfig(s, 4, RAW_RIGHT);
             return ExitFromTitle(s);
         },
         -1, true, true, 0, plain, false},
        {"music volume changed, then exit",
         [] {
             Script s = ToTitle();
             ChangeInConfig(s, 6, RAW_LEFT);
             return ExitFromTitle(s);
         },
         -1, true, true, 0, plain, false},
        {"first run cancelled", [] { return Script(); }, -1, false, true, -1, {}, false},
        {"idle title with no demo to play", [] { return Script(); }, 5000, true, false, 0, plain,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        if (!c.settingsFile) fs::remove(dir_ / "reconfig.cfg");
        if (!c.demoFile) fs::remove(dir_ / "dat/qnddemo0.rpy");
        KitTestSetMessageBoxAnswer(IDCANCEL);
        const Script s = c.script();
        EXPECT_EQ(RunWinMain(s, c.closeAt), c.result);
        EXPECT_EQ(course_, c.course);
        EXPECT_EQ(gRestartRequested != 0, c.restart);
        if (c.closeAt < 0 && c.settingsFile) {
            EXPECT_LT(pumps_, static_cast<int>(s.words.size()) + GRACE_PUMPS)
                << "ended by its own choice, not the grace close";
        }
        if (c.closeAt >= 0) {
            EXPECT_GT(pumps_, c.closeAt) << "ended before the window was closed";
        }
        EXPECT_EQ(fs::exists(dir_ / "reconfig.cfg"), c.settingsFile);
    }
}

// The restart replaces the game in its own process, so whoever started the game goes on waiting
// for it: the game's program (here a stand-in that reports its process id) takes over.
TEST_F(WinMainTest, ARestartReplacesTheGameInItsOwnProcess) {
    std::ofstream(dir_ / GAME_EXECUTABLE) << "#!/bin/sh\necho $$ > restarted.txt\nexit 7\n";
    fs::permissions(dir_ / GAME_EXECUTABLE, fs::perms::owner_all);
    Script s = ToTitle();
    ChangeInConfig(s, 5, RAW_RIGHT);
    pid_t child = fork();
    if (child == 0) {
        KitTestSetRestartProgram((dir_ / GAME_EXECUTABLE).string());
        RunWinMain(s);
        _exit(99);  // WinMain came back: there was no restart
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7) << "the game's program did not take over";
    std::vector<uint8_t> pid = ReadBytes(dir_ / "restarted.txt");
    EXPECT_EQ(std::string(pid.begin(), pid.end()), std::to_string(child) + "\n");
}

// Three idle timeouts: demo 0, demo 1, demo 0 again, each watched for a moment and left with the
// pause key, which ends a playback.
TEST_F(WinMainTest, TheIdleTitlePlaysTheDemosInTurn) {
    struct Watch {
        int lastFrame = 0;
        int demoFrames = 0;
        std::vector<int32_t> infos;
    } watch;
    KitTestSetPumpHook(
        [](int, void* user) {
            Watch& w = *static_cast<Watch*>(user);
            int frame = GameStateAttr(GS_FRAME);
            bool demoFrame =
                frame != w.lastFrame && frame > 0 && (GameStateAttr(GS_MODE_FLAGS) & MODE_DEMO);
            w.lastFrame = frame;
            if (!demoFrame) {
                KitTestSetInput(0);
                if (w.infos.size() == 3) KitTestRequestClose();
                return;
            }
            if (frame == 1) {  // a new game
                w.infos.push_back(GetReplayWord(REPLAY_HDR_INFO));
                w.demoFrames = 0;
            }
            KitTestSetInput(++w.demoFrames == 30 ? RAW_PAUSE : 0);
        },
        &watch);
    KitTestSetInput(0);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
    const int32_t info0 = WordOfFile(dir_ / "dat/qnddemo0.rpy", REPLAY_HDR_INFO);
    const int32_t info1 = WordOfFile(dir_ / "dat/qnddemo1.rpy", REPLAY_HDR_INFO);
    ASSERT_NE(InfoArea(info0), InfoArea(info1)) << "the demos show different areas";
    EXPECT_EQ(watch.infos, (std::vector<int32_t>{info0, info1, info0}));
}

// ---------------------------------------------------------------------------------------------
// The attract demo and the ending picture, with fake handles and no kit.

class AttractDemoTest : public MenuTest {};

// A demo made by hand: a short recording of area index 4 whose info word says what is given.
void WriteDemo(int n, int infoArea) {
    InitGameState(1);
    GameStateAttr(GS_MODE_FLAGS) = MODE_PLAY | MODE_PRACTICE;
    ResetReplayBuffer();
    GameStateAttr(GS_AREA) = AREAS - 1;
    StartArea(AREAS - 1);
    BeginReplayArea(AREAS - 1);
    for (int i = 0; i < 300; i++) StepReplayInput();
    SetReplayWord(REPLAY_HDR_INFO, MakeRecordInfoWord(infoArea, 2, 5, 0));
    fs::create_directories("replay");
    fs::create_directories("dat");
    ASSERT_TRUE(SaveReplay(0));
    char name[32];
    std::snprintf(name, sizeof name, DEMO_FILE_FORMAT, n);
    fs::rename("replay/qndrpy00.rpy", name);
}

TEST_F(AttractDemoTest, ADemoPlaysItsAreaInDemoPlaybackOrIsPassedOverWhenItCannotBeLoaded) {
    // A demo that cannot be loaded plays nothing and keeps the title.
    fs::create_directories("dat");
    const int pumps = KitTestPumpCount();
    EXPECT_EQ(RunAttractDemo(0), 0) << "no file";
    std::ofstream("dat/qnddemo0.rpy", std::ios::binary) << std::string(4096, 'x');
    EXPECT_EQ(RunAttractDemo(0), 0) << "no magic words";
    EXPECT_EQ(KitTestPumpCount(), pumps) << "no frame was played";

    struct Seen {
        int frames = 0, lastFrame = 0, area = -1, mode = 0;
    } seen;
    WriteDemo(1, AREA_ALL_CLEARED);
    KitTestResetSystem();
    KitTestSetPumpHook(
        [](int, void* user) {
            Seen& s = *static_cast<Seen*>(user);
            if (GameStateAttr(GS_FRAME) == s.lastFrame) return;
            s.lastFrame = GameStateAttr(GS_FRAME);
            s.area = GameStateAttr(GS_AREA);
            s.mode = GameStateAttr(GS_MODE_FLAGS);
            if (++s.frames == 60) KitTestRequestClose();
        },
        &seen);
    EXPECT_EQ(RunAttractDemo(1), 0) << "even though the window closed during the demo";
    EXPECT_EQ(seen.frames, 60);
    EXPECT_EQ(seen.area, AREAS - 1) << "the all-cleared value plays the last area";
    EXPECT_EQ(seen.mode & 0xE1, MODE_PLAY | MODE_SINGLE_AREA | MODE_DEMO | MODE_PLAYBACK);
}

TEST_F(AttractDemoTest, TheEndingPictureLeavesOnAShotReleaseSeenOnlyAtFullView) {
    struct Case {
        const char* what;
        Script script;
        int result;
        int releaseFrame;  // -1: never leaves
    };
    const std::vector<Case> cases = {
        {"shot held through the fade-in, released at full view", Script().Hold(RAW_SHOT, 40), 0,
         40},
        {"released during the fade-in, pressed again later",
         Script().Hold(RAW_SHOT, 10).Idle(40).Press(RAW_SHOT), 0, 51},
        {"released during the fade-in only", Script().Hold(RAW_SHOT, 20), -1, -1},
        {"a release of break does nothing", Script().Idle(40).Press(RAW_BREAK), -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(ShowEndingPicture, c.script), c.result);
        const int decides = CountSound(frames_, SE_MENU_DECIDE);
        if (c.releaseFrame < 0) {
            EXPECT_EQ(decides, 0);
            continue;
        }
        ASSERT_EQ(static_cast<int>(frames_.size()), c.releaseFrame + 32)
            << "32 frames counting the release";
        EXPECT_EQ(decides, 1);
        EXPECT_EQ(frames_[c.releaseFrame].sounds, std::vector<int>{SE_MENU_DECIDE});
        // The dark-blue overlay: 248 down to none at full view, then 8 up to the full 255.
        std::vector<int> overlays, expected;
        for (const Frame& f : frames_) {
            int alpha = 0;
            for (const Rect& r : f.rects)
                if (r.x2 == 640 && r.y2 == 480 && r.colour == GetColorCode(0, 0, 31))
                    alpha = r.alpha;
            overlays.push_back(alpha);
            EXPECT_NE(FindSpriteAt(f, 0, 0, SPRITE_ENDING), nullptr);
        }
        for (int i = 0; i < static_cast<int>(frames_.size()); i++) {
            int step = i < 32 ? i - 31 : (i < c.releaseFrame ? 0 : i - c.releaseFrame + 1);
            expected.push_back(std::min(255, 8 * std::abs(step)));
        }
        EXPECT_EQ(overlays, expected);
    }
}
