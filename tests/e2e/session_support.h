// Whole games of WinMain played by a session of this test program started as nobody in a copy of
// the game's folder: the folders given to nobody, the menu words and shot the session plays by,
// and its start and end from outside.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "e2e/game_program_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"

namespace game_program {

constexpr int LOGO_AND_FADE = 64 + 32;
constexpr int FADE = 32;
constexpr int SHOT = RAW_INPUT_BUTTON1;

// Menu words, one per frame; play frames hold the shot instead and take none.
struct Words {
    std::vector<int> words;
    Words& Idle(int n) {
        words.insert(words.end(), n, 0);
        return *this;
    }
    Words& Press(int raw, int times = 1) {
        for (int i = 0; i < times; i++) words.insert(words.end(), {raw, 0});
        return *this;
    }
};

// The player at the keys inside the session: play frames (the stage's frame counter moved) hold
// the shot; every other frame takes the next menu word, and the window is closed once the words
// have run out. The mark is the word where a case acts.
struct SessionPlayer {
    std::vector<int> words;
    size_t mark = 0;
    size_t next = 0;
    int lastStageFrame = -1;

    // Whether the frame now pumped is a play frame; the shot is held on it.
    bool HoldsTheShot() {
        const int stageFrame = GameStateAttr(GS_FRAME);
        const bool playFrame = stageFrame != lastStageFrame && stageFrame > 0;
        lastStageFrame = stageFrame;
        if (playFrame) KitTestSetInput(SHOT);
        return playFrame;
    }
    bool AtMark() const { return next == mark; }
    void GiveNextWord() {
        KitTestSetInput(next < words.size() ? words[next++] : 0);
        if (next >= words.size()) KitTestRequestClose();
    }
};

// WinMain run from the title to the window's close on the kit's scripted input and virtual
// clock, every kit call logged, onPump called at every frame's pump.
inline void PlayWinMain(void (*onPump)(int, void*), void* user) {
    KitTestResetSystem();
    KitTestUseVirtualClock(300000);
    KitTestLogCalls(true);
    KitTestSetPumpHook(onPump, user);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
    KitTestSetPumpHook(nullptr, nullptr);
}

struct Folders {
    fs::path game;       // the folder copy, the session's working folder
    fs::path elsewhere;  // outside the game's folders
};

// Runs the sessions as nobody, each in a fresh copy of the game given to nobody (windowed, at the
// hardest difficulty with one life) beside a folder of nobody's elsewhere; skipped where no
// ordinary user can be run.
class NobodySessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
    }
    void TearDown() override {
        if (!folders_.game.empty()) fs::remove_all(folders_.game);
        if (!folders_.elsewhere.empty()) fs::remove_all(folders_.elsewhere);
    }

    void PrepareFolders() {
        TearDown();
        folders_.game = CopyGameFolder();
        ASSERT_FALSE(folders_.game.empty()) << "the game and its data have not been built";
        char tmpl[] = "/tmp/quendra_elsewhere_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folders_.elsewhere = tmpl;
        for (int32_t& slot : gSettings) slot = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_DIFFICULTY] = 2;
        gSettings[SETTING_PLAYER_STOCKS] = 0;
        WriteBytes(folders_.game / "reconfig.cfg", SettingsFileBytes());
        GiveToNobody(folders_.game);
        GiveToNobody(folders_.elsewhere);
    }

    fs::path Errors() const { return folders_.elsewhere / "errors.txt"; }

    // Runs the test named sessionTest in a session as nobody, headless, with env besides; said is
    // what it said on standard error. The session must end, and end well.
    void RunSession(const char* sessionTest, const std::vector<std::string>& env,
                    std::string& said) {
        std::vector<std::string> all = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
        all.insert(all.end(), env.begin(), env.end());
        const pid_t pid = StartTestSession(folders_.game, sessionTest, all,
                                           {.asUser = kAsNobody, .stderrFile = Errors()});
        ASSERT_GT(pid, 0);
        RunResult run = WaitForProgram(pid, 240, -1);
        ASSERT_TRUE(run.finished) << "the session did not end";
        said = ReadText(Errors());
        EXPECT_EQ(run.status, 0) << "the session failed, or the game did not end well:\n" << said;
    }

    Folders folders_;
};

}  // namespace game_program
