// How the ending signals come to the real talsor61 from its surroundings, headless and as an
// ordinary user: a terminal closed under nohup, a Ctrl+C meant for the script whose background
// job the game is, a session or a machine being stopped (SIGTERM and at once SIGHUP), GNU
// timeout's stop, and a person's second request, which still ends the game at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/game_program_support.h"
#include "e2e/game_start_support.h"

namespace {

using namespace game_program;

// Whether a process is there and has not ended, without waiting for it: the game may be the
// child of its starter rather than of the test.
bool StillRuns(pid_t pid) {
    std::istringstream stat(ReadText("/proc/" + std::to_string(pid) + "/stat"));
    std::string number, name, state;
    stat >> number >> name >> state;  // the game's name has no spaces
    return !state.empty() && state != "Z" && state != "X";
}

// The first child of a starter that runs the game as one; 0 when none came in time.
pid_t ChildOf(pid_t starter) {
    const std::string children =
        "/proc/" + std::to_string(starter) + "/task/" + std::to_string(starter) + "/children";
    for (int i = 0; i < 500; i++) {
        std::istringstream list(ReadText(children));
        pid_t child = 0;
        if (list >> child) return child;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return 0;
}

// What the game is started through, put between setpriv and the game.
struct Starter {
    std::vector<std::string> words;
    bool gameIsItsChild;  // else the starter becomes the game
};
const Starter kDirectly = {{}, false};
// Ignores SIGHUP and runs the game in its own process.
const Starter kNohup = {{"/usr/bin/nohup"}, false};
// A shell without job control starts a background job with SIGINT ignored, and waits for it.
const Starter kBackgroundJob = {{"/bin/sh", "-c", "\"$0\" & wait $!"}, true};
// When its time is up, or when it is itself told to end, it sends SIGTERM to the game and then to
// its group (one handler does both), and ends as the game does. Its own clock would run from the
// start, which a busy machine may stretch past it: the test tells it to end once the game is up.
const Starter kTimeout = {{"/usr/bin/timeout", "--preserve-status", "600"}, true};
constexpr int kTimeoutStopsAfterUpMs = 3000;

// The starter's signal to its whole process group, as timeout sends its second.
bool SignalsItsGroup(pid_t, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_kill && static_cast<pid_t>(call.entry.args[0]) == 0;
}

// When the test sends a signal: so many milliseconds after the game is up, with it still running
// then; at once after the signal before; or while the game is held at its end's save for so many
// milliseconds, the signal before having been sent once the game was traced.
enum class When { AFTER, AT_ONCE, AT_THE_SAVE };

struct Sent {
    int signal;
    When when;
    int ms;
};

enum class Ends {
    KEEPING_THE_SESSION,  // ends 0, its time in the settings' clock, no temporary left
    AT_ONCE,              // ended by the last signal
};

struct Case {
    const char* what;
    Starter starter;
    std::vector<Sent> signals;
    Ends ends;
    int starterHeldMs = -1;  // the starter held so long at its signal to its group
};

class EndingSignalTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
        said_ = FolderForAllToWrite();
        ASSERT_FALSE(said_.empty());
    }
    void TearDown() override {
        KillAll(running_);
        for (const fs::path& dir : dirs_) fs::remove_all(dir);
        if (!said_.empty()) fs::remove_all(said_);
    }

    // Stops the game as the case does; false where the system lets no test trace what it must.
    bool Stop(const Case& c, pid_t started, pid_t game, std::thread& watchingUp) {
        // A busy machine may hold the starter between its two signals, and the game takes the
        // first before the second comes.
        // A busy machine may take long to bring the game up; its session is timed from there.
        watchingUp.join();
        if (c.starterHeldMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kTimeoutStopsAfterUpMs));
            EXPECT_TRUE(StillRuns(game)) << "the game ended before its starter stopped it";
            return SignalAtCall(
                       started, SignalsItsGroup, {}, [&] { kill(started, SIGTERM); }, 30,
                       std::chrono::milliseconds(c.starterHeldMs)) != Held::NOT_TRACEABLE;
        }
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < c.signals.size(); i++) {
            const Sent& sent = c.signals[i];
            if (sent.when == When::AFTER) {
                std::this_thread::sleep_until(start + std::chrono::milliseconds(sent.ms));
                EXPECT_TRUE(StillRuns(game)) << "the game ended before signal " << i + 1;
            }
            const bool tracedNext =
                i + 1 < c.signals.size() && c.signals[i + 1].when == When::AT_THE_SAVE;
            if (sent.when == When::AT_THE_SAVE) {
                const Held held = SignalAtCall(
                    game, OpensTheSettingsSave, {sent.signal},
                    [&] { kill(game, c.signals[i - 1].signal); }, 30,
                    std::chrono::milliseconds(sent.ms));
                if (held == Held::NOT_TRACEABLE) return false;
                EXPECT_EQ(held, Held::AT_THE_CALL) << "the game never came to its save";
            } else if (!tracedNext) {
                kill(game, sent.signal);
            }
        }
        return true;
    }

    fs::path said_;
    std::vector<fs::path> dirs_;
    std::vector<pid_t> running_;
};

TEST_F(EndingSignalTest, AStopFromOutsideKeepsTheSessionAndASecondRequestEndsAtOnce) {
    const std::vector<Case> cases = {
        {"a terminal closed under nohup, then a SIGTERM",
         kNohup,
         {{SIGHUP, When::AFTER, 4000}, {SIGTERM, When::AFTER, 6500}},
         Ends::KEEPING_THE_SESSION},
        {"Ctrl+C at the script whose background job the game is, then a SIGTERM",
         kBackgroundJob,
         {{SIGINT, When::AFTER, 4000}, {SIGTERM, When::AFTER, 6500}},
         Ends::KEEPING_THE_SESSION},
        {"a session's stop: SIGTERM and at once SIGHUP",
         kDirectly,
         {{SIGTERM, When::AFTER, 5000}, {SIGHUP, When::AT_ONCE, 0}},
         Ends::KEEPING_THE_SESSION},
        {"SIGHUP and at once SIGTERM",
         kDirectly,
         {{SIGHUP, When::AFTER, 5000}, {SIGTERM, When::AT_ONCE, 0}},
         Ends::KEEPING_THE_SESSION},
        {"GNU timeout's stop: SIGTERM to the game, and a moment later to its group",
         kTimeout,
         {},
         Ends::KEEPING_THE_SESSION,
         10},
        {"a session's stop, its SIGHUP during the end's save",
         kDirectly,
         {{SIGTERM, When::AFTER, 5000}, {SIGHUP, When::AT_THE_SAVE, 0}},
         Ends::KEEPING_THE_SESSION},
        {"a second Ctrl+C at a player's pace, during the end's save",
         kDirectly,
         {{SIGINT, When::AFTER, 5000}, {SIGINT, When::AT_THE_SAVE, 300}},
         Ends::AT_ONCE},
        {"another ending signal a clear moment later, during the end's save",
         kDirectly,
         {{SIGTERM, When::AFTER, 5000}, {SIGHUP, When::AT_THE_SAVE, 1200}},
         Ends::AT_ONCE},
    };
    std::vector<std::string> untraced;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = CopyGameFolder();
        ASSERT_FALSE(dir.empty()) << "the game and its data have not been built";
        dirs_.push_back(dir);
        WriteBytes(dir / "reconfig.cfg", PlayersSettings());
        const std::vector<int32_t> before(gSettings, gSettings + SETTINGS_WORDS);
        GiveToNobody(dir);

        Start how = {.asUser = kAsNobody, .stderrFile = said_ / "said", .outputToo = true};
        how.asUser.insert(how.asUser.end(), c.starter.words.begin(), c.starter.words.end());
        GameUpWatch up(dir);
        const pid_t started =
            StartProgram(dir, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, how);
        ASSERT_GT(started, 0);
        running_.push_back(started);
        // The moment the game is up, seen beside the stop: a starter's own clock runs meanwhile.
        std::optional<std::chrono::steady_clock::time_point> upAt;
        std::thread watchingUp([&] {
            if (up.WaitUntilUp(started, 120)) upAt = std::chrono::steady_clock::now();
        });
        struct Joined {
            std::thread& thread;
            ~Joined() {
                if (thread.joinable()) thread.join();
            }
        } joined{watchingUp};
        const pid_t game = c.starter.gameIsItsChild ? ChildOf(started) : started;
        ASSERT_GT(game, 0) << "the starter started nothing";
        if (game != started) running_.insert(running_.begin(), game);  // ended first

        const bool stopped = Stop(c, started, game, watchingUp);
        if (watchingUp.joinable()) watchingUp.join();
        EXPECT_TRUE(upAt) << "the game never came up";
        if (!stopped) {
            untraced.push_back(c.what);
            continue;
        }
        const RunResult run = WaitForProgramIn(running_, started, 90, -1);
        running_.erase(std::remove(running_.begin(), running_.end(), game), running_.end());
        const std::string said = ReadText(said_ / "said");
        ASSERT_TRUE(run.finished) << "the game ran on; it said: " << said;
        if (c.ends == Ends::AT_ONCE) {
            EXPECT_EQ(run.status, -1) << "not ended by the signal; it said: " << said;
            continue;
        }
        EXPECT_EQ(run.status, 0) << "-1, or above 128 through a starter: a signal; it said: "
                                 << said;
        ExpectTheSessionKept(dir / "reconfig.cfg", before, 2000);
        EXPECT_EQ(TemporaryFilesBeside(dir / "reconfig.cfg"), 0);
    }
    if (!untraced.empty())
        GTEST_SKIP() << "this system lets no test trace a game, so " << untraced.size()
                     << " cases did not run";
}

}  // namespace
