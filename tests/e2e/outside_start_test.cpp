// The real talsor61 started and ended by its surroundings as a player's system does it: standard
// descriptors closed, standard error a pipe nobody reads, a video driver named with no display to
// match, a first-run question nobody can see or whose window the display will not make, and an X
// server that ends under the game. Run as nobody under setpriv where the tests can.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "e2e/game_program_support.h"
#include "e2e/game_start_support.h"
#include "kit/x_server.h"

namespace {

using namespace game_program;

// A sound driver that does not exist, so that the game says a line on standard error ("no sound
// device") early in every run, as it does on a machine without sound.
const char* const kNoSound = "SDL_AUDIODRIVER=none-such";

enum class Display { NONE, OWN_SERVER };

// What the run must leave: the session kept in the settings file (its clock grown), or the
// player's folder exactly as it was.
enum class Leaves { SESSION_KEPT, NOTHING_CHANGED };

struct Case {
    const char* what;
    Display display;
    std::vector<std::string> env;
    const char* redirections;  // a shell's, on the game's own start; nullptr: none
    bool brokenPipe;           // standard output and error: a pipe whose reader has gone
    bool settingsBefore;
    int endAfter;      // seconds from the game's being up until SIGTERM (or the display's end);
                       // -1: it ends by itself
    bool killDisplay;  // the X server ends at endAfter, instead of the SIGTERM
    int status;        // -2: any failure
    Leaves leaves;
    std::string said;  // the one line said on standard error begins so; empty: not read
    bool secondStart;  // a later start in the folder runs
};

class OutsideStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        said_ = FolderForAllToWrite();
        ASSERT_FALSE(said_.empty());
    }
    void TearDown() override {
        KillAll(running_);
        x_server::Stop(server_);
        for (const fs::path& dir : dirs_) fs::remove_all(dir);
        fs::remove_all(said_);
    }

    pid_t Launch(const Case& c, const fs::path& dir) {
        std::vector<std::string> env = c.env;
        if (c.display == Display::OWN_SERVER)
            env.push_back("DISPLAY=:" + std::to_string(server_.display));
        Start how;
        if (CanRunAsNobody()) how.asUser = kAsNobody;
        if (c.redirections)
            how.asUser.insert(how.asUser.end(),
                              {"/bin/sh", "-c", std::string("exec \"$0\" ") + c.redirections});
        int ends[2] = {-1, -1};
        if (c.brokenPipe) {
            // Both ends close in the game's process at its exec and here at once after the fork,
            // so the game holds the only writer of a pipe with no reader.
            if (pipe2(ends, O_CLOEXEC) != 0) return -1;
            how.stderrFile = "/proc/self/fd/" + std::to_string(ends[1]);
            how.outputToo = true;
        } else {
            how.stderrFile = said_ / "said";
        }
        const pid_t pid = StartProgram(dir, env, how);
        if (c.brokenPipe) {
            close(ends[0]);
            close(ends[1]);
        }
        running_.push_back(pid);
        return pid;
    }

    RunResult Wait(pid_t pid, int seconds, int closeAfter) {
        return WaitForProgramIn(running_, pid, seconds, closeAfter);
    }

    // Once the game has been up for the seconds given, SIGTERM or the display's end, as a
    // log-out or a crash ends it; then the game's own end is waited for. A busy machine may take
    // long to bring it up: the session's time is counted from there.
    RunResult EndOnceUp(pid_t pid, GameUpWatch& up, int upFor, bool killDisplay) {
        if (!up.WaitUntilUp(pid, kUpWithin)) return Wait(pid, 0, -1);
        std::this_thread::sleep_for(std::chrono::seconds(upFor));
        if (killDisplay) {
            x_server::Stop(server_);
            return Wait(pid, kEndWithin, -1);
        }
        return Wait(pid, kEndWithin, 0);
    }

    // Bounds on hangs only: a start, and an end from outside or by itself.
    static constexpr int kUpWithin = 120;
    static constexpr int kEndWithin = 90;

    fs::path said_;
    x_server::Server server_;
    std::vector<fs::path> dirs_;
    std::vector<pid_t> running_;
};

TEST_F(OutsideStartTest, HoweverItIsStartedAndEndedTheGameKeepsThePlayersSession) {
    if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    const std::vector<std::string> headless = {"SDL_VIDEODRIVER=dummy", kNoSound};
    // Standard descriptors closed by a shell's redirections, on a display of the test's own.
    auto closedAtStart = [](const char* what, const char* redirections) {
        return Case{what,
                    Display::OWN_SERVER,
                    {kNoSound},
                    redirections,  // on the game's own start
                    false,
                    true,
                    4,
                    false,
                    0,
                    Leaves::SESSION_KEPT,
                    "",
                    true};
    };
    // A video driver named with no display to match: refused at once, saying why.
    auto namedWithoutADisplay = [](const char* what, const std::string& driver, bool settingsBefore,
                                   const std::string& why) {
        const std::string named = "SDL_VIDEODRIVER=" + driver;
        return Case{what,
                    Display::NONE,
                    {named, kNoSound},
                    nullptr,
                    false,
                    settingsBefore,
                    -1,
                    false,
                    -2,
                    Leaves::NOTHING_CHANGED,
                    "QUENDRA: no display: " + named + ": " + why,
                    false};
    };
    const std::vector<Case> cases = {
        closedAtStart("standard output and error closed", ">&- 2>&-"),
        closedAtStart("standard input and error closed", "<&- 2>&-"),
        {"standard error a pipe nobody reads", Display::NONE, headless, nullptr, true, true, 4,
         false, 0, Leaves::SESSION_KEPT, "", false},
        namedWithoutADisplay("x11 named without a display, first run", "x11", false,
                             "DISPLAY is not set"),
        namedWithoutADisplay("x11 named without a display, the player's settings", "x11", true,
                             "DISPLAY is not set"),
        namedWithoutADisplay("wayland named without a display, first run", "wayland", false, ""),
        {"a first-run question nobody can see", Display::NONE, headless, nullptr, false, false, -1,
         false, 255, Leaves::NOTHING_CHANGED,
         "QUENDRA: the first-run question could not be shown (the video driver dummy shows "
         "nothing), so nothing is saved and the game ends",
         false},
        // A visual the server does not have: SDL makes no window on it. How SDL fails there
        // (no words, or its video falling back to a driver that shows nothing) depends on the
        // moment, so only the start of the line and its reason's opening are pinned.
        {"a first-run question whose window the display will not make",
         Display::OWN_SERVER,
         {"SDL_VIDEO_X11_WINDOW_VISUALID=0x7777", kNoSound},
         nullptr,
         false,
         false,
         -1,
         false,
         255,
         Leaves::NOTHING_CHANGED,
         "QUENDRA: the first-run question could not be shown (",
         false},
        {"the display ends at the title",
         Display::OWN_SERVER,
         {kNoSound},
         nullptr,
         false,
         true,
         4,
         true,
         1,
         Leaves::SESSION_KEPT,
         "",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = CopyGameFolder();
        ASSERT_FALSE(dir.empty()) << "the game and its data have not been built";
        dirs_.push_back(dir);
        const std::vector<uint8_t> settings = PlayersSettings();
        const std::vector<int32_t> before(gSettings, gSettings + SETTINGS_WORDS);
        if (c.settingsBefore) WriteBytes(dir / "reconfig.cfg", settings);
        if (CanRunAsNobody()) GiveToNobody(dir);
        const std::set<std::string> names = Names(dir);
        fs::remove(said_ / "said");
        if (c.display == Display::OWN_SERVER) {
            server_ = x_server::Start("1280x1024", 90, 179, getpid());
            ASSERT_GT(server_.pid, 0) << "no X server of the test's own came up";
        }

        GameUpWatch up(dir);
        const pid_t game = Launch(c, dir);
        ASSERT_GT(game, 0);
        const RunResult run = c.endAfter < 0 ? Wait(game, kEndWithin, -1)
                                             : EndOnceUp(game, up, c.endAfter, c.killDisplay);
        x_server::Stop(server_);
        const std::string said = ReadText(said_ / "said");
        if (!run.finished) {
            ADD_FAILURE() << "the game hung; it said: " << said;
            continue;
        }
        if (c.status == -2) {
            EXPECT_NE(run.status, 0);
        } else {
            EXPECT_EQ(run.status, c.status) << "-1 is a signal; it said: " << said;
        }
        if (!c.said.empty()) {
            EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        if (c.leaves == Leaves::NOTHING_CHANGED) {
            EXPECT_EQ(Names(dir), names) << "something was written";
            if (c.settingsBefore) {
                EXPECT_EQ(ReadBytes(dir / "reconfig.cfg"), settings);
            }
        } else {
            ExpectTheSessionKept(dir / "reconfig.cfg", before, c.endAfter * 1000);
        }
        if (c.secondStart) {
            Case again = c;  // a plain headless start
            again.display = Display::NONE;
            again.env = headless;
            again.redirections = nullptr;
            again.brokenPipe = false;
            GameUpWatch secondUp(dir);
            const RunResult second = EndOnceUp(Launch(again, dir), secondUp, 1, false);
            ASSERT_TRUE(second.finished);
            EXPECT_EQ(second.status, 0) << ReadText(said_ / "said");
        }
    }
}

}  // namespace
