// The restart and the ending signals through the real game on a desktop: a renamed copy restarts
// itself with its arguments, a copy started through a link keeps its name over restarts, the
// restart works where /proc is missing, an ending signal on the way to the restart ends the game
// instead, signals ignored by the game's starter stay ignored in the restarted image, a restart
// that cannot happen is said and ends with a failure, and a second Ctrl+C ends a game that hangs.
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/settings.h"
// Last, for Xlib's macros.
#include "e2e/desktop_support.h"

namespace {

using namespace desktop;

// What a process was started with, one argument after another.
std::string CommandLine(pid_t pid) {
    std::string line = ReadText("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(line.begin(), line.end(), '\0', '|');
    return line;
}

class RestartTest : public DesktopTest {
protected:
    // The game at its title, in its window; empty when it did not get there.
    std::string StartAtTheTitle(const Start& how = {}, const std::string& program = "talsor61") {
        WriteWindowedSettings();  // over the file, whose owner stays
        StartGame(how);
        std::string window = WindowNamed("QUENDRA", 60, program);
        EXPECT_FALSE(window.empty()) << "the game's window did not open";
        if (window.empty() || !WaitForTitle(window)) return {};
        return window;
    }

    // From the title to the configuration, down to the frame control, one step to the right and
    // the cursor to the configuration's exit; the shot that leaves is held down, and letting it go
    // is left to the caller.
    void ChangeFrameControl(const std::string& window, const char* step = "Right") {
        for (const char* key : {"Up", "Up", "z"}) Type(window, key);
        std::this_thread::sleep_for(std::chrono::seconds(2));  // the title fades out, the menu in
        for (int i = 0; i < 6; i++) Type(window, "Down");
        for (const char* key : {step, "x"}) Type(window, key);
        OnDisplay(display_, "xdotool windowactivate --sync " + window + " keydown z");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void LeaveTheConfiguration() { OnDisplay(display_, "xdotool keyup z"); }

    // The frame control changed from the title, one step the given way, and the game back at its
    // title after the restart: the kit started again in the same process, with a new connection
    // to the X server and a window of that process's. The new window, or empty.
    std::string RestartFromTheTitle(const std::string& window, const char* step,
                                    const std::string& program = "talsor61") {
        const std::set<std::string> before = Sockets(game_);
        EXPECT_FALSE(before.empty()) << "the game holds no connection to the X server";
        ChangeFrameControl(window, step);
        LeaveTheConfiguration();
        std::string restarted;
        const bool reconnected = WaitFor(
            [&] {
                std::set<std::string> now = Sockets(game_);
                for (const std::string& socket : before)
                    if (now.count(socket)) return false;
                restarted = WindowNamed("QUENDRA", 1, program);
                return !now.empty() && !restarted.empty();
            },
            60);
        EXPECT_TRUE(reconnected) << "the game did not restart";
        if (!reconnected || !WaitForTitle(restarted)) return {};
        EXPECT_EQ(WindowPid(restarted), game_) << "the restarted game runs in another process";
        return restarted;
    }

    // The game's folder, and every file in it but the program, made the player's where the test
    // can act as one; the command that starts a program as the player, empty where it cannot.
    std::vector<std::string> AsThePlayer(const std::string& program = "talsor61") {
        if (geteuid() != 0 || !Installed("setpriv")) return {};
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            if (entry.path().filename() != program) lchown(entry.path().c_str(), 65534, 65534);
        chown(dir_.c_str(), 65534, 65534);
        chmod(dir_.c_str(), 0755);
        return {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    }

    // The descriptors by which the game holds its folder itself.
    int DescriptorsOfTheFolder() {
        int count = 0;
        std::error_code error;
        for (const auto& fd :
             fs::directory_iterator("/proc/" + std::to_string(game_) + "/fd", error))
            if (fs::read_symlink(fd.path(), error) == dir_) count++;
        return count;
    }

    // A second copy started in the game's folder meanwhile, headless: whether it was refused as
    // one, and what it said.
    std::pair<bool, std::string> SecondCopyRefused(const std::vector<std::string>& asUser) {
        const fs::path said = dir_.string() + ".second.err";
        const pid_t second = StartProgram(
            dir_,
            {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "QUENDRA_MESSAGEBOX_ANSWER=no"},
            {.asUser = asUser, .stderrFile = said});
        const RunResult run = WaitForProgram(second, 30, 10);
        const std::string text = ReadText(said);
        fs::remove(said);
        return {
            run.finished && run.status != 0 && text.find("already running") != std::string::npos,
            text};
    }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// A copy of the game under another name (a packaged name) restarts itself after a change that
// needs it, with the arguments it was started with, in the process that was started and under its
// name. The player is an ordinary user, where one can be run, and the program root's, as
// installed.
TEST_F(RestartTest, ARenamedCopyRestartsItselfWithItsArguments) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    fs::rename(dir_ / "talsor61", dir_ / "quendra");
    WriteWindowedSettings();  // to be the player's
    const std::string window = StartAtTheTitle({.asUser = AsThePlayer("quendra"),
                                                .program = "quendra",
                                                .arguments = {"--an-argument", "two words"}},
                                               "quendra");
    ASSERT_FALSE(window.empty()) << "the title did not show";
    const std::string started = CommandLine(game_);
    EXPECT_EQ(started, (dir_ / "quendra").string() + "|--an-argument|two words|");

    ASSERT_FALSE(RestartFromTheTitle(window, "Right", "quendra").empty());
    EXPECT_EQ(CommandLine(game_), started);
    EXPECT_EQ(ReadText("/proc/" + std::to_string(game_) + "/comm"), "quendra\n")
        << "the process goes by another name";

    RunResult run = WaitForGame(30, 2);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL],
              FRAME_CONTROL_TIMER);
}

// Started through a link by a name relative to the folder it was started from (a shell in the
// player's home, "./bin/quendra"), the game goes by that name through every restart: each new
// image starts what the first one ran, though the game's folder, where it runs, has no such name.
TEST_F(RestartTest, ACopyStartedThroughALinkKeepsItsNameOverRestarts) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    const fs::path home = dir_.string() + ".home";
    fs::create_directories(home / "bin");
    fs::create_symlink(dir_ / "talsor61", home / "bin/quendra");
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    WriteWindowedSettings();
    std::vector<std::string> command = AsThePlayer();
    // The shell starts the game in its own process by that name; what comes after the script
    // is the shell's $0, unused.
    command.insert(command.end(), {"/bin/sh", "-c", "exec ./bin/quendra --an-argument"});
    std::string window = StartAtTheTitle({.workDir = home, .asUser = command});
    ASSERT_FALSE(window.empty()) << "the title did not show";
    const std::string started = CommandLine(game_);
    EXPECT_EQ(started, "./bin/quendra|--an-argument|");
    EXPECT_EQ(ReadText("/proc/" + std::to_string(game_) + "/comm"), "quendra\n");

    for (const char* step : {"Right", "Left"}) {
        SCOPED_TRACE(std::string("the restart after a step ") + step);
        window = RestartFromTheTitle(window, step);
        ASSERT_FALSE(window.empty()) << "the title did not show after the restart";
        EXPECT_EQ(CommandLine(game_), started);
        EXPECT_EQ(ReadText("/proc/" + std::to_string(game_) + "/comm"), "quendra\n")
            << "the process goes by another name";
    }
    RunResult run = WaitForGame(30, 2);
    fs::remove_all(home);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL],
              FRAME_CONTROL_VSYNC);
}

// In a sandbox without /proc the game starts from any folder and restarts as anywhere else: it
// comes back to its title in the same process, holding its folder's lock by the one descriptor it
// opened at the start, and a second copy is refused meanwhile, as it is after the game has ended.
TEST_F(RestartTest, WithoutProcTheGameRestartsAndKeepsItsLock) {
    if (!ProcCanBeHidden()) GTEST_SKIP() << "this system lets no test hide /proc from a program";
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    WriteWindowedSettings();
    const std::vector<std::string> asPlayer = AsThePlayer();
    std::vector<std::string> command = WithoutProc();
    command.insert(command.end(), asPlayer.begin(), asPlayer.end());
    const fs::path said = dir_.string() + ".err";
    // Started from another folder, it finds its own without /proc too. SDL names the window's
    // class after the program through /proc; here the test names it.
    game_ = StartProgram(dir_,
                         {"DISPLAY=:" + std::to_string(display_), "SDL_AUDIODRIVER=dummy",
                          "QUENDRA_MESSAGEBOX_ANSWER=no", "SDL_VIDEO_X11_WMCLASS=talsor61"},
                         {.workDir = "/", .asUser = command, .stderrFile = said});
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open; " << ReadText(said);
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    ASSERT_TRUE(fs::is_empty("/proc/" + std::to_string(game_) + "/root/proc"))
        << "the game sees a /proc";
    EXPECT_EQ(DescriptorsOfTheFolder(), 1);

    window = RestartFromTheTitle(window, "Right");
    ASSERT_FALSE(window.empty()) << "the game did not come back; " << ReadText(said);
    EXPECT_EQ(DescriptorsOfTheFolder(), 1);
    const auto [refused, second] = SecondCopyRefused(asPlayer);
    EXPECT_TRUE(refused) << "a second copy ran beside the game: " << second;

    RunResult run = WaitForGame(30, 2);
    const std::string errors = ReadText(said);
    fs::remove(said);
    ASSERT_TRUE(run.finished);
    // A sanitizer's runtime reads its options, and checks the process at its end, through /proc:
    // without it, it ends a sanitized game that ended well with a failure of its own.
    if (!kSanitized) {
        EXPECT_EQ(run.status, 0) << errors;
    }
    EXPECT_EQ(errors.find("already running"), std::string::npos) << errors;
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL],
              FRAME_CONTROL_TIMER);
}

// An ending signal that comes after the configuration's last frame, while the change is being
// saved or as the program is about to start again, ends the game instead: at once, with the
// settings saved that one time, and the new image, if it began, ends before it starts anything.
// A session's stop (SIGTERM and at once SIGHUP) there is one request, which ends the game as
// well as one signal does.
TEST_F(RestartTest, AnEndingSignalOnTheWayToTheRestartEndsTheGame) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    struct Case {
        const char* what;
        CallMatch at;
        std::vector<int> signals;
    } cases[] = {
        {"during the save", OpensTheSettingsSave, {SIGTERM}},
        {"as the program starts again", StartsAProgram, {SIGTERM}},
        {"a session's stop during the save", OpensTheSettingsSave, {SIGTERM, SIGHUP}},
        {"a session's stop as the program starts again", StartsAProgram, {SIGTERM, SIGHUP}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string window = StartAtTheTitle();
        ASSERT_FALSE(window.empty()) << "the title did not show";
        ChangeFrameControl(window);
        FileEvents saves(dir_, IN_MOVED_TO, "reconfig.cfg");  // the file replaced
        const Held held = SignalAtCall(
            game_, c.at, c.signals, [&] { LeaveTheConfiguration(); }, 60);
        if (held == Held::NOT_TRACEABLE) GTEST_SKIP() << "this system lets no test trace a game";
        ASSERT_EQ(held, Held::AT_THE_CALL) << "the game never came there";

        RunResult run = WaitForGame(20, -1);
        ASSERT_TRUE(run.finished) << "the game restarted and ran on";
        EXPECT_EQ(run.status, 0) << "not ended by the game (-1: by the signal)";
        EXPECT_EQ(saves.Count(), 1);
        EXPECT_EQ(TemporaryFilesBeside(dir_ / "reconfig.cfg"), 0);
        EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL],
                  FRAME_CONTROL_TIMER);
    }
}

// A signal's disposition in a process, as /proc shows it.
std::string Disposition(pid_t pid, int signal) {
    std::istringstream status(ReadText("/proc/" + std::to_string(pid) + "/status"));
    unsigned long long ignored = 0, caught = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) ignored = std::stoull(line.substr(7), nullptr, 16);
        if (line.rfind("SigCgt:", 0) == 0) caught = std::stoull(line.substr(7), nullptr, 16);
    }
    const unsigned long long bit = 1ULL << (signal - 1);
    return (ignored & bit) ? "ignored" : (caught & bit) ? "caught" : "default";
}

// Started with SIGHUP and SIGINT ignored (under nohup, as a script's background job), the game
// leaves them so, and so does every image the restart brings: a closed terminal or a Ctrl+C meant
// for the script does not end it after the restart either, and SIGTERM still ends it well.
TEST_F(RestartTest, SignalsItsStarterIgnoredStayIgnoredOverTheRestart) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    std::vector<std::string> command = AsThePlayer();
    command.insert(command.end(), {"/bin/sh", "-c", "trap '' HUP INT; exec \"$0\""});
    std::string window = StartAtTheTitle({.asUser = command});
    ASSERT_FALSE(window.empty()) << "the title did not show";
    const auto dispositions = [&] {
        return Disposition(game_, SIGHUP) + " " + Disposition(game_, SIGINT) + " " +
               Disposition(game_, SIGTERM);
    };
    EXPECT_EQ(dispositions(), "ignored ignored caught") << "SIGHUP, SIGINT, SIGTERM";

    window = RestartFromTheTitle(window, "Right");
    ASSERT_FALSE(window.empty()) << "the title did not show after the restart";
    EXPECT_EQ(dispositions(), "ignored ignored caught") << "SIGHUP, SIGINT, SIGTERM";
    kill(game_, SIGHUP);
    kill(game_, SIGINT);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ASSERT_TRUE(GameRuns()) << "an ignored signal ended the restarted game";

    RunResult run = WaitForGame(30, 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL],
              FRAME_CONTROL_TIMER);
}

// The game's file may no longer be run (here it lost its permission to run while the game was
// playing): the player is told in a box why the game did not come back, standard error says it
// too, and the program ends with a failure.
TEST_F(RestartTest, ARestartThatCannotHappenIsSaidAndEndsWithAFailure) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    const fs::path said = dir_ / "errors.txt";
    const std::string window = StartAtTheTitle({.stderrFile = said});
    ASSERT_FALSE(window.empty()) << "the title did not show";
    chmod((dir_ / "talsor61").c_str(), 0644);

    ChangeFrameControl(window);
    LeaveTheConfiguration();
    // The box has the game's caption, and is known by its size: the game's window is gone, or
    // going (no size).
    std::string box;
    const bool shown = WaitFor(
        [&] {
            box = WindowNamed("QUENDRA", 1);
            const int width = box.empty() ? 0 : Geometry(box, false).width;
            return width > 0 && width < 1280;
        },
        30);
    ASSERT_TRUE(shown) << "no box said that the restart failed";
    Type(box, "Return");

    RunResult run = WaitForGame(20, -1);
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.status, 0);
    const std::string errors = ReadText(said);
    EXPECT_NE(errors.find("QUENDRA: cannot restart " + (dir_ / "talsor61").string() +
                          ": Permission denied"),
              std::string::npos)
        << errors;
}

// A game that hangs (here on its display, whose X server stopped answering) takes the first
// Ctrl+C as a request to end, which it cannot get to; the second ends it at once.
TEST_F(RestartTest, ASecondInterruptEndsAHungGameAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    const std::string window = StartAtTheTitle();
    ASSERT_FALSE(window.empty()) << "the title did not show";

    kill(server_, SIGSTOP);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    kill(game_, SIGINT);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const bool hung = GameRuns();
    int status = 0;
    bool ended = false;
    if (hung) {
        kill(game_, SIGINT);
        ended = WaitFor([&] { return waitpid(game_, &status, WNOHANG) == game_; }, 3);
    }
    kill(server_, SIGCONT);
    ASSERT_TRUE(hung) << "the game did not hang with its display";
    if (ended) game_ = 0;
    ASSERT_TRUE(ended) << "the second Ctrl+C did not end the game";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
}

}  // namespace
