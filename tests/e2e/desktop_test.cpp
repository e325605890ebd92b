// The real game on a desktop: an X server of its own (Xvfb at 1920 x 1080) with a window manager,
// the first-run question shown in the kit's box and answered by keys typed through the X server,
// and the game's window opened at twice the screen's size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
#include "e2e/game_program_support.h"

namespace {

using namespace game_program;
namespace fs = std::filesystem;

bool Installed(const char* program) {
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs a command of the X tools on the test's display; its output, or nullopt when it failed.
std::optional<std::string> OnDisplay(int display, const std::string& command) {
    std::string line = "DISPLAY=:" + std::to_string(display) + " " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

template <typename Condition>
bool WaitFor(Condition condition, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        dir_ = CopyGameFolder();
        ASSERT_FALSE(dir_.empty()) << "the game and its data have not been built";
        ASSERT_TRUE(StartServer()) << "no X server could be started on :90 .. :99";
        wm_ = Spawn({"openbox"}, ":" + std::to_string(display_));
        // The window manager is up once it has set up its desktops.
        ASSERT_TRUE(WaitFor([&] { return OnDisplay(display_, "xdotool get_num_desktops"); }, 20))
            << "the window manager did not start";
    }

    void TearDown() override {
        Stop(game_);
        Stop(wm_);
        Stop(server_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // The first display number of :90 .. :99 whose lock is free and whose server comes up; the
    // server writes its number to a pipe once it is ready, and exits at once if another took it.
    bool StartServer() {
        for (int n = 90; n <= 99; n++) {
            if (fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
            int ready[2];
            if (pipe(ready) != 0) return false;
            pid_t pid =
                Spawn({"Xvfb", ":" + std::to_string(n), "-displayfd", std::to_string(ready[1]),
                       "-screen", "0", "1920x1080x24", "-nolisten", "tcp"},
                      "");
            close(ready[1]);
            pollfd wait = {ready[0], POLLIN, 0};
            char number[16] = {};
            bool up = poll(&wait, 1, 20000) == 1 && read(ready[0], number, sizeof number - 1) > 0;
            close(ready[0]);
            if (up && atoi(number) == n) {
                server_ = pid;
                display_ = n;
                return true;
            }
            Stop(pid);
        }
        return false;
    }

    void StartGame() {
        game_ =
            StartProgram(dir_, {"DISPLAY=:" + std::to_string(display_), "SDL_AUDIODRIVER=dummy"});
    }

    // The id of the game's window with exactly this title, once it is shown. The titles are
    // compared here: xdotool's own name search does not match Japanese titles.
    std::string WindowNamed(const std::string& title, int seconds) {
        std::string found;
        WaitFor(
            [&] {
                auto ids = OnDisplay(display_, "xdotool search --onlyvisible --classname talsor61");
                size_t start = 0;
                while (ids && start < ids->size()) {
                    size_t end = ids->find('\n', start);
                    std::string id = ids->substr(start, end - start);
                    start = end == std::string::npos ? ids->size() : end + 1;
                    if (OnDisplay(display_, "xdotool getwindowname " + id) == title + "\n") {
                        found = id;
                        return true;
                    }
                }
                return false;
            },
            seconds);
        return found;
    }

    // Typed into the window that has the focus, held for a few frames as a player's key is.
    void Type(const std::string& window, const std::string& key) {
        OnDisplay(display_, "xdotool windowactivate --sync " + window);
        OnDisplay(display_, "xdotool keydown " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        OnDisplay(display_, "xdotool keyup " + key);
    }

    RunResult WaitForGame(int seconds, int closeAfter) {
        RunResult result = WaitForProgram(game_, seconds, closeAfter);
        game_ = 0;
        return result;
    }

    fs::path dir_;
    int display_ = 0;
    pid_t server_ = 0;
    pid_t wm_ = 0;
    pid_t game_ = 0;
};

// N answers "play in a window": the settings say so and the game's window opens at the largest
// whole multiple of 640 x 480 that fits 1920 x 1080.
TEST_F(DesktopTest, FirstRunQuestionAnsweredNoOpensTheWindowAtTwiceTheSize) {
    StartGame();
    std::string box = WindowNamed("画面望度選択", 60);
    ASSERT_FALSE(box.empty()) << "the first-run question did not show";
    Type(box, "n");

    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    auto geometry = OnDisplay(display_, "xdotool getwindowgeometry " + window);
    ASSERT_TRUE(geometry);
    EXPECT_NE(geometry->find("Geometry: 1280x960"), std::string::npos) << *geometry;

    RunResult run = WaitForGame(30, 2);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(fs::exists(dir_ / "reconfig.cfg"));
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_SCREEN_MODE], SCREEN_MODE_WINDOW);
}

// Esc cancels: the program ends before the kit starts, and writes nothing.
TEST_F(DesktopTest, FirstRunQuestionCancelledWithEscEndsTheProgram) {
    StartGame();
    std::string box = WindowNamed("画面望度選択", 60);
    ASSERT_FALSE(box.empty()) << "the first-run question did not show";
    Type(box, "Escape");

    RunResult run = WaitForGame(30, -1);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, 255);
    EXPECT_FALSE(fs::exists(dir_ / "reconfig.cfg"));
    EXPECT_TRUE(WindowNamed("QUENDRA", 1).empty());
}

// The unlucky player's evening: a practice game played to its end by an ordinary user, the
// replay saved past slot 00, which holds a replay the player cannot read (a folder when no
// ordinary user can be run), back at the title, and the window closed by the window manager
// (Alt+F4). The program ends well; the game's best score and play time, only in memory until
// then, are in the settings file; slot 00 stands as it was and the new replay is in slot 01.
TEST_F(DesktopTest, APlayedGameIsKeptWhenTheWindowIsClosedAtTheTitle) {
    for (int32_t& slot : gSettings) slot = 0;
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_PLAYER_STOCKS] = 0;  // one life: the game ends within a minute or so
    ScrambleSettingsForSave();
    std::vector<uint8_t> bytes;
    for (int32_t word : gSettingsFileImage)
        for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    WriteBytes(dir_ / "reconfig.cfg", bytes);

    const fs::path slot0 = dir_ / "replay/qndrpy00.rpy";
    const bool asPlayer = geteuid() == 0 && Installed("setpriv");
    std::vector<std::string> asUser;
    if (asPlayer) {
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            lchown(entry.path().c_str(), 65534, 65534);
        chown(dir_.c_str(), 65534, 65534);
        chmod(dir_.c_str(), 0755);
        WriteBytes(slot0, std::vector<uint8_t>(64, 7));  // root's, private
        chmod(slot0.c_str(), 0600);
        asUser = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    } else {
        fs::create_directory(slot0);
    }
    struct stat before;
    ASSERT_EQ(lstat(slot0.c_str(), &before), 0);

    game_ = StartProgram(dir_, {"DISPLAY=:" + std::to_string(display_), "SDL_AUDIODRIVER=dummy"},
                         {.asUser = asUser});
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    std::this_thread::sleep_for(std::chrono::seconds(4));      // past the logo and the title's fade
    for (const char* key : {"Down", "Down", "z", "z", "z"}) {  // practice, difficulty, area, go
        Type(window, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The shot held until the only life is lost; then, on the results screen, YES and confirm
    // (in play these only move the player and shoot), until the replay is saved.
    OnDisplay(display_, "xdotool keydown z");
    std::this_thread::sleep_for(std::chrono::seconds(45));
    OnDisplay(display_, "xdotool keyup z");
    const fs::path saved = dir_ / "replay/qndrpy01.rpy";
    ASSERT_TRUE(WaitFor(
        [&] {
            Type(window, "Left");
            Type(window, "z");
            return fs::exists(saved);
        },
        120))
        << "no replay was saved";
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the fade to the title
    OnDisplay(display_, "xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");

    RunResult run = WaitForGame(30, -1);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, 0);
    struct stat after;
    ASSERT_EQ(lstat(slot0.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "slot 00 was written over";
    EXPECT_EQ(after.st_mode, before.st_mode);
    const std::vector<int32_t> settings = DecodeSettingsFile(dir_ / "reconfig.cfg");
    EXPECT_GT(settings[SETTING_PRACTICE_BEST + 5 * 1 + 0], 0) << "the practice best was lost";
    EXPECT_GT(settings[SETTING_PLAYTIME], 10000) << "the play time was lost";
}

}  // namespace
