// The two refusals at the real talsor61's start, as a player meets them: a second copy in the same
// game folder whatever stands beside the game where the lock file once was, or in a folder sharing
// its settings through a link, and a start with no display; the locks kept by one descriptor each
// through restarts on a desktop. Run as nobody under setpriv where the tests can.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/game_program_support.h"
#include "kit/kit_internal.h"
// Last, for Xlib's macros.
#include "e2e/desktop_support.h"

namespace {

using namespace game_program;

std::vector<std::string> AsNobodyWhenPossible() {
    return CanRunAsNobody() ? kAsNobody : std::vector<std::string>{};
}

// Whether a process of the test's own could take the folder's lock now.
bool LockIsFree(const fs::path& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

using desktop::WaitFor;

class SingleCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quendra_elsewhere_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        elsewhere_ = tmpl;
        chmod(elsewhere_.c_str(), 0777);  // nobody could make a file here
    }
    void TearDown() override {
        KillAll(running_);
        for (const fs::path& dir : dirs_) fs::remove_all(dir);
        fs::remove_all(elsewhere_);
    }

    fs::path NewGameFolder() {
        fs::path dir = CopyGameFolder();
        if (!dir.empty()) dirs_.push_back(dir);
        return dir;
    }
    fs::path ErrorsOf(const std::string& run) const { return elsewhere_ / (run + ".err"); }

    pid_t Launch(const fs::path& dir, const std::string& run, std::vector<std::string> env,
                 std::vector<std::string> asUser = AsNobodyWhenPossible()) {
        env.insert(env.end(), {"SDL_AUDIODRIVER=dummy", "QUENDRA_MESSAGEBOX_ANSWER=no"});
        pid_t pid = StartProgram(dir, env, {.asUser = asUser, .stderrFile = ErrorsOf(run)});
        running_.push_back(pid);
        return pid;
    }
    RunResult Wait(pid_t pid, int seconds, int closeAfter) {
        return WaitForProgramIn(running_, pid, seconds, closeAfter);
    }

    fs::path elsewhere_;
    std::vector<fs::path> dirs_;
    std::vector<pid_t> running_;
};

const std::vector<std::string> kHeadless = {"SDL_VIDEODRIVER=dummy"};

// After one "sudo ./talsor61" the old lock file is root's 0644; a tool may leave a folder at its
// name, or a player a link to somewhere else. None of them matters: the first copy locks its
// folder, a second one is refused at once, and nothing beside the game is made, opened for
// writing or changed.
TEST_F(SingleCopyTest, WhateverStandsAtTheOldLockNameASecondCopyIsRefusedAndNothingIsMade) {
    const fs::path target = elsewhere_ / "made by the lock";
    struct Case {
        const char* what;
        bool asNobodyOnly;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"root's 0644 file left by sudo", true,
         [](const fs::path& p) {
             WriteBytes(p, {'1', '2', '\n'});
             chown(p.c_str(), 0, 0);
             chmod(p.c_str(), 0644);
         }},
        {"a folder", false, [](const fs::path& p) { fs::create_directory(p); }},
        {"a link to a missing file elsewhere", false,
         [&](const fs::path& p) { fs::create_symlink(target, p); }},
    };
    // Each case in a game folder of its own, side by side.
    struct Running {
        const Case* c;
        fs::path dir;
        pid_t first;
        struct stat before;
        std::set<std::string> names;
    };
    std::vector<Running> runs;
    for (const Case& c : cases) {
        if (c.asNobodyOnly && !CanRunAsNobody()) {
            std::cout << "skipped as no ordinary user can be run: " << c.what << "\n";
            continue;
        }
        Running r{&c, NewGameFolder(), 0, {}, {}};
        ASSERT_FALSE(r.dir.empty()) << "the game and its data have not been built";
        if (CanRunAsNobody()) GiveToNobody(r.dir);
        c.make(r.dir / "talsor61.lock");
        ASSERT_EQ(lstat((r.dir / "talsor61.lock").c_str(), &r.before), 0);
        r.names = Names(r.dir);
        r.first = Launch(r.dir, std::string(c.what) + " first", kHeadless);
        runs.push_back(r);
    }
    for (Running& r : runs) {
        SCOPED_TRACE(r.c->what);
        // The first copy has its lock once it has saved its settings at the start.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(r.dir / "reconfig.cfg"); }, 60));
        const std::string second = std::string(r.c->what) + " second";
        RunResult refused = Wait(Launch(r.dir, second, kHeadless), 30, -1);
        EXPECT_TRUE(refused.finished) << "the second copy did not end by itself";
        EXPECT_NE(refused.status, 0);
        EXPECT_NE(ReadText(ErrorsOf(second)).find("already running"), std::string::npos)
            << ReadText(ErrorsOf(second));

        RunResult run = Wait(r.first, 60, 0);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ReadText(ErrorsOf(std::string(r.c->what) + " first")), "");
        struct stat after;
        ASSERT_EQ(lstat((r.dir / "talsor61.lock").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, r.before.st_ino);
        EXPECT_EQ(after.st_mode, r.before.st_mode);
        EXPECT_EQ(after.st_uid, r.before.st_uid);
        EXPECT_EQ(after.st_size, r.before.st_size);
        EXPECT_EQ(after.st_mtim.tv_sec, r.before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, r.before.st_mtim.tv_nsec);
        if (S_ISDIR(after.st_mode)) {
            EXPECT_TRUE(fs::is_empty(r.dir / "talsor61.lock"));
        }
        std::set<std::string> names = r.names;
        names.insert("reconfig.cfg");
        EXPECT_EQ(Names(r.dir), names);
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "made through the link";
}

// A game folder the player may enter and write but not read cannot be locked: the game is
// played all the same, and says that a second copy would not be kept out.
TEST_F(SingleCopyTest, AFolderThatCannotBeReadIsPlayedUnlockedAndSaid) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
    const fs::path dir = NewGameFolder();
    ASSERT_FALSE(dir.empty()) << "the game and its data have not been built";
    if (CanRunAsNobody()) GiveToNobody(dir);
    chmod(dir.c_str(), 0300);
    RunResult run = Wait(Launch(dir, "unreadable", kHeadless), 60, 5);
    chmod(dir.c_str(), 0755);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadText(ErrorsOf("unreadable")),
              "QUENDRA: the game's folder cannot be locked, so a second copy would not be kept "
              "out: Permission denied\n");
    EXPECT_TRUE(fs::exists(dir / "reconfig.cfg")) << "the game was not played";
}

// A launcher, or a copy of the game, that holds the folder's lock and starts the game with its
// descriptor inherited and the restart's hand-down in the environment, under its own process's
// number (with /proc and in a sandbox without) or, where /proc shows whose a lock is, under the
// game's (a shell knows the number its child will run under): the lock is another copy's, so
// the game is refused, writes nothing, and runs once it is let go.
TEST_F(SingleCopyTest, ALockHandedDownByAParentIsAnotherCopys) {
    const fs::path dir = NewGameFolder();
    ASSERT_FALSE(dir.empty()) << "the game and its data have not been built";
    if (CanRunAsNobody()) GiveToNobody(dir);
    const int lock = open(dir.c_str(), O_RDONLY | O_DIRECTORY);  // inherited by what starts
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const std::string handed = " " + std::to_string(lock) + " " + (dir / "talsor61").string();
    struct Case {
        const char* what;
        std::string number;  // as the shell writes it
        bool withoutProc;
    } cases[] = {
        {"under the parent's number", std::to_string(getpid()), false},
        {"under the parent's number, in a sandbox without proc", std::to_string(getpid()), true},
        {"under the game's own number", "$$", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> command;
        if (c.withoutProc) {
            if (!ProcCanBeHidden()) {
                std::cout << "skipped as this system lets no test hide /proc: " << c.what << "\n";
                continue;
            }
            command = WithoutProc();
        }
        for (const std::string& word : AsNobodyWhenPossible()) command.push_back(word);
        command.insert(command.end(), {"/bin/sh", "-c",
                                       std::string(KIT_RESTART_VARIABLE) + "=\"" + c.number +
                                           handed + "\" exec \"$@\"",
                                       "sh"});
        RunResult run = Wait(Launch(dir, c.what, kHeadless, command), 30, 10);
        EXPECT_TRUE(run.finished && run.status != 0) << "the game ran beside the lock's holder";
        EXPECT_NE(ReadText(ErrorsOf(c.what)).find("already running"), std::string::npos)
            << ReadText(ErrorsOf(c.what));
        EXPECT_FALSE(fs::exists(dir / "reconfig.cfg")) << "something was written";
    }
    close(lock);
    RunResult run = Wait(Launch(dir, "let go", kHeadless), 60, 5);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::exists(dir / "reconfig.cfg")) << "the game was not played";
}

// A display number with no X server: neither its socket nor its lock file is there.
int MissingDisplay() {
    for (int n = 271;; n++)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) &&
            !fs::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            return n;
}

// Started over ssh, from cron or a service, with no video driver asked for, the game says that
// there is no display and ends with a failure at once: nothing is written (no first-run answer
// for nobody), and its folder is not left locked. A driver asked for by name is used.
TEST_F(SingleCopyTest, WithNoDisplayTheGameSaysSoAndWritesNothing) {
    const std::string missing = ":" + std::to_string(MissingDisplay());
    struct Case {
        const char* what;
        std::vector<std::string> env;
        std::string said;  // empty: the game runs
    } cases[] = {
        {"DISPLAY unset", {}, "QUENDRA: no display: DISPLAY is not set\n"},
        {"a display with nothing there",
         {"DISPLAY=" + missing},
         "QUENDRA: no display: " + missing + " cannot be opened\n"},
        {"the offscreen driver asked for", {"SDL_VIDEODRIVER=offscreen"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = NewGameFolder();
        ASSERT_FALSE(dir.empty()) << "the game and its data have not been built";
        if (CanRunAsNobody()) GiveToNobody(dir);
        const std::set<std::string> names = Names(dir);
        const bool runs = c.said.empty();
        RunResult run = Wait(Launch(dir, c.what, c.env), 60, runs ? 5 : -1);
        ASSERT_TRUE(run.finished) << "the game did not end by itself";
        EXPECT_EQ(ReadText(ErrorsOf(c.what)), c.said);
        if (runs) {
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(fs::exists(dir / "reconfig.cfg"));
        } else {
            EXPECT_NE(run.status, 0);
            EXPECT_EQ(Names(dir), names) << "something was written";
        }
        EXPECT_TRUE(LockIsFree(dir));
    }
}

// --- On a desktop
// ---------------------------------------------------------------------------------

// A process's descriptors: how many there are, how many name the folder itself, and its sockets
// (a restarted game holds new connections to the X server).
struct Descriptors {
    int all = 0;
    int ofFolder = 0;
    std::set<std::string> sockets;
};
Descriptors DescriptorsOf(pid_t pid, const fs::path& folder) {
    Descriptors d;
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const fs::path target = fs::read_symlink(fd.path(), error);
        d.all++;
        if (target == folder) d.ofFolder++;
        if (target.string().rfind("socket:", 0) == 0) d.sockets.insert(target);
    }
    return d;
}

class SingleCopyDesktopTest : public desktop::DesktopTest {
protected:
    // A restart from the title's configuration, down to the frame control and one step to the
    // other value (timer, then vertical sync again, ...): the game's window at its title after
    // the restart, or empty.
    std::string RestartFromTheTitle(const std::string& window, int restart) {
        for (const char* key : {"Up", "Up", "z"}) Type(window, key);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        for (int i = 0; i < 6; i++) Type(window, "Down");
        for (const char* key : {restart % 2 ? "Right" : "Left", "x", "z"}) Type(window, key);
        const std::set<std::string> before = DescriptorsOf(game_, dir_).sockets;
        const bool restarted = WaitFor(
            [&] {
                const std::set<std::string> now = DescriptorsOf(game_, dir_).sockets;
                for (const std::string& socket : before)
                    if (now.count(socket)) return false;
                return !now.empty();
            },
            60);
        EXPECT_TRUE(restarted) << "the game did not restart";
        const std::string restartedWindow = restarted ? WindowNamed("QUENDRA", 60) : "";
        EXPECT_FALSE(restartedWindow.empty()) << "no window after the restart";
        if (restartedWindow.empty() || !WaitForTitle(restartedWindow)) return {};
        if (!GameRuns()) {
            ADD_FAILURE() << "the game's process ended";
            return {};
        }
        return restartedWindow;
    }

    // A copy started headless in a folder meanwhile: whether it was refused as a second copy.
    bool CopyRefusedIn(const fs::path& folder) {
        const fs::path said = folder.string() + ".second.err";
        const pid_t second =
            StartProgram(folder, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                         {.asUser = AsNobodyWhenPossible(), .stderrFile = said});
        const RunResult run = WaitForProgram(second, 30, -1);
        const std::string text = ReadText(said);
        fs::remove(said);
        return run.finished && run.status != 0 && text.find("already running") != std::string::npos;
    }
};

// Restarts from the configuration menu, each a new image of the same process: the process holds
// the folder's lock through every one by the one descriptor, opens no other, and a second copy
// is refused after them.
TEST_F(SingleCopyDesktopTest, RestartsKeepTheLockByOneDescriptor) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    WriteWindowedSettings();
    if (CanRunAsNobody()) GiveToNobody(dir_);
    const fs::path said = dir_.string() + ".err";
    StartGame({.asUser = AsNobodyWhenPossible(), .stderrFile = said});
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    const Descriptors first = DescriptorsOf(game_, dir_);
    EXPECT_EQ(first.ofFolder, 1);

    constexpr int RESTARTS = 3;
    for (int restart = 1; restart <= RESTARTS; restart++) {
        SCOPED_TRACE("restart " + std::to_string(restart));
        window = RestartFromTheTitle(window, restart);
        ASSERT_FALSE(window.empty()) << "the title did not show";
    }
    const Descriptors last = DescriptorsOf(game_, dir_);
    EXPECT_EQ(last.ofFolder, 1);
    EXPECT_EQ(last.all, first.all);

    std::vector<std::string> headless = kHeadless;
    headless.push_back("SDL_AUDIODRIVER=dummy");
    const pid_t second = StartProgram(dir_, headless, {.asUser = AsNobodyWhenPossible()});
    RunResult refused = WaitForProgram(second, 30, -1);
    EXPECT_TRUE(refused.finished && refused.status != 0) << "a second copy ran beside the game";
    RunResult run = WaitForGame(60, 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadText(said), "");
    fs::remove(said);
}

// --- Copies that share the settings
// --------------------------------------------------------------

// The shared settings file's inode, 0 while there is none: a save replaces the file.
ino_t SavedAs(const fs::path& settings) {
    struct stat st;
    return stat(settings.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Two of the player's game folders, B's settings file a link to A's (by a relative name, as a
// player makes it): while one copy plays, the other is refused as a second copy in its own folder
// is, whichever of them started first, and writes nothing; one after the other, each keeps what
// the other saved, and the link stays. A link into a folder the player may not read cannot be
// locked: the game says so and plays as before.
TEST_F(SingleCopyTest, CopiesSharingTheSettingsThroughALinkNeverPlayAtOnce) {
    const fs::path a = NewGameFolder(), b = NewGameFolder();
    ASSERT_FALSE(a.empty() || b.empty()) << "the game and its data have not been built";
    const fs::path settings = a / "reconfig.cfg";
    WriteBytes(settings, PlayersSettings());
    std::vector<int32_t> before = DecodeSettingsFile(settings);
    fs::create_symlink(fs::path("..") / a.filename() / "reconfig.cfg", b / "reconfig.cfg");
    if (CanRunAsNobody()) {
        GiveToNobody(a);
        GiveToNobody(b);
    }
    struct Round {
        const char* what;
        fs::path first, second;
    } rounds[] = {{"A first", a, b}, {"B first", b, a}};
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.what);
        const ino_t old = SavedAs(settings);
        const pid_t first = Launch(r.first, std::string(r.what) + " first", kHeadless);
        // The first copy has its locks once it has saved the settings at the start.
        ASSERT_TRUE(WaitFor([&] { return SavedAs(settings) != old; }, 60));
        const ino_t started = SavedAs(settings);
        const std::set<std::string> names = Names(r.second);
        const std::string second = std::string(r.what) + " second";
        RunResult refused = Wait(Launch(r.second, second, kHeadless), 30, -1);
        EXPECT_TRUE(refused.finished) << "the second copy did not end by itself";
        EXPECT_NE(refused.status, 0);
        EXPECT_NE(ReadText(ErrorsOf(second)).find("already running"), std::string::npos)
            << ReadText(ErrorsOf(second));
        EXPECT_EQ(SavedAs(settings), started) << "the refused copy saved the settings";
        EXPECT_EQ(Names(r.second), names);

        RunResult run = Wait(first, 60, 3);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(ReadText(ErrorsOf(std::string(r.what) + " first")), "");
        EXPECT_TRUE(fs::is_symlink(b / "reconfig.cfg"));
        ExpectTheSessionKept(settings, before, before[SETTING_TOTALTIME] + 2000);
        before = DecodeSettingsFile(settings);
    }

    if (!CanRunAsNobody()) {
        std::cout << "skipped as no ordinary user can be run: a link into a folder the player "
                     "may not read\n";
        return;
    }
    chmod(a.c_str(), 0300);
    const ino_t old = SavedAs(settings);
    const pid_t game = Launch(b, "unreadable", kHeadless);
    // Closed a while after its save at the start, however long a busy machine took to start it.
    EXPECT_TRUE(WaitFor([&] { return SavedAs(settings) != old; }, 60));
    RunResult run = Wait(game, 60, 3);
    chmod(a.c_str(), 0755);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadText(ErrorsOf("unreadable")),
              "QUENDRA: reconfig.cfg leads into ../" + a.filename().string() +
                  ", which cannot be locked, so another copy that shares the file would not be "
                  "kept out: Permission denied\n");
    ExpectTheSessionKept(settings, before, before[SETTING_TOTALTIME] + 2000);
}

// The game's settings file a link into another game's folder: the game holds that folder's lock
// too, by one descriptor, through the restart, and a copy started in either folder is refused
// meanwhile.
TEST_F(SingleCopyDesktopTest, ARestartKeepsTheLockOfTheFolderTheSettingsLeadInto) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    const fs::path shared = CopyGameFolder();
    ASSERT_FALSE(shared.empty());
    struct Removed {
        fs::path dir;
        ~Removed() { fs::remove_all(dir); }
    } removed{shared};
    WriteWindowedSettings();
    fs::rename(dir_ / "reconfig.cfg", shared / "reconfig.cfg");
    fs::create_symlink(shared / "reconfig.cfg", dir_ / "reconfig.cfg");
    if (CanRunAsNobody()) {
        GiveToNobody(dir_);
        GiveToNobody(shared);
    }
    const fs::path said = dir_.string() + ".err";
    StartGame({.asUser = AsNobodyWhenPossible(), .stderrFile = said});
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    EXPECT_EQ(DescriptorsOf(game_, shared).ofFolder, 1);

    window = RestartFromTheTitle(window, 1);
    ASSERT_FALSE(window.empty()) << "the title did not show";
    EXPECT_EQ(DescriptorsOf(game_, dir_).ofFolder, 1);
    EXPECT_EQ(DescriptorsOf(game_, shared).ofFolder, 1);
    EXPECT_TRUE(CopyRefusedIn(shared)) << "a copy ran beside the game in the folder shared";
    EXPECT_TRUE(CopyRefusedIn(dir_)) << "a second copy ran beside the game";

    RunResult run = WaitForGame(60, 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadText(said), "");
    fs::remove(said);
    EXPECT_TRUE(fs::is_symlink(dir_ / "reconfig.cfg"));
    EXPECT_EQ(DecodeSettingsFile(shared / "reconfig.cfg")[SETTING_FRAME_CONTROL],
              FRAME_CONTROL_TIMER);
}

}  // namespace
