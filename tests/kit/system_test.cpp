// The kit's system calls: the Windows calls over POSIX and SDL, the single running copy, the
// window-close flag and the waits that pump.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_testing.h"

extern char** environ;

namespace {

// How many of this process's descriptors name the working folder or anything in it.
int DescriptorsInTheFolder() {
    const std::string folder = std::filesystem::current_path().string();
    int count = 0;
    std::error_code error;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
        if (target == folder || target.rfind(folder + "/", 0) == 0) count++;
    }
    return count;
}

// How many of this process's descriptors are the working folder itself, found without /proc.
int DescriptorsOfTheFolder() {
    struct stat folder, st;
    if (stat(".", &folder) != 0) return -1;
    int count = 0;
    for (int fd = 0; fd < 1024; fd++)
        if (fstat(fd, &st) == 0 && st.st_dev == folder.st_dev && st.st_ino == folder.st_ino)
            count++;
    return count;
}

// The lock, as the hooks below report it: taken or refused, the descriptors of the folder the
// process holds, and whether the restart's hand-down is still in its environment.
void SayHowTheLockWent(bool taken) {
    printf("%s %d %s\n", taken ? "taken" : "refused", DescriptorsOfTheFolder(),
           getenv(KIT_RESTART_VARIABLE) ? "kept" : "cleared");
    fflush(stdout);
}

// Started again as "the second copy", this program only tries the lock and says how it went.
// Started as "a copy that takes the lock", it says how it went and, with the lock, becomes cat,
// another program, until its standard input ends. Started as a game that restarts n times, each
// new image of the process takes the lock as the game's does and restarts as the game does (the
// program at QUENDRA_TEST_SELF); the last says how it went and becomes cat.
const bool gIsSecondCopy = [] {
    if (getenv("QUENDRA_TEST_SECOND_COPY")) _exit(KitTakeSingleCopyLock("reconfig.cfg") ? 0 : 3);
    if (getenv("QUENDRA_TEST_TAKE_LOCK")) {
        const bool taken = KitTakeSingleCopyLock("reconfig.cfg");
        SayHowTheLockWent(taken);
        if (!taken) _exit(3);
        execl("/bin/cat", "cat", static_cast<char*>(nullptr));
        _exit(5);
    }
    if (const char* restarts = getenv("QUENDRA_TEST_RESTARTS")) {
        const bool taken = KitTakeSingleCopyLock("reconfig.cfg");
        const int left = atoi(restarts);
        if (taken && left > 0) {
            setenv("QUENDRA_TEST_RESTARTS", std::to_string(left - 1).c_str(), 1);
            char name[] = "restarted copy";
            char* argv[] = {name, nullptr};
            KitKeepProgramArguments(1, argv);
            KitTestSetRestartProgram(getenv("QUENDRA_TEST_SELF"));
            WinExec("talsor61", SW_SHOW);
            _exit(4);
        }
        SayHowTheLockWent(taken);
        if (!taken) _exit(3);
        execl("/bin/cat", "cat", static_cast<char*>(nullptr));
        _exit(5);
    }
    return false;
}();

// A mount namespace of this process's own, in which /proc is an empty folder, as in a sandbox
// that has none; false where the system allows no such thing.
bool HideProc() {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("quendra-no-proc", "/proc", "tmpfs", 0, nullptr) == 0;
}

bool ProcCanBeHidden() {
    const pid_t pid = fork();
    if (pid == 0) _exit(HideProc() ? 0 : 1);
    int status = 1;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// This test program started again in a child, in the working folder, its input and output the
// test's pipes: the child sets itself up (descriptors, environment) and then starts the program
// in its own process, or in a child of its own, which it waits for, holding what it holds.
// The child's output reaches the test; what it said up to its first newline is returned once
// the test has had a look (`meanwhile`, while the program runs on, with the lock if it took
// it), and then the program's input ends and it is waited for.
struct ChildRun {
    std::string said;
    int status = -1;
};
ChildRun RunThisProgram(
    bool hideProc, const std::function<void()>& setUp,
    const std::function<void()>& meanwhile = [] {}) {
    ChildRun run;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int input[2], output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        for (int fd : {input[0], input[1], output[0], output[1]}) close(fd);
        if (hideProc && !HideProc()) _exit(125);
        setenv("QUENDRA_TEST_SELF", self.c_str(), 1);
        setUp();
        execl(self.c_str(), "a copy", static_cast<char*>(nullptr));
        _exit(126);
    }
    close(input[0]);
    close(output[1]);
    char c;
    while (read(output[0], &c, 1) == 1 && c != '\n') run.said += c;
    meanwhile();
    close(input[1]);
    close(output[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Sets an environment variable for the length of a scope; nullptr unsets it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/quendra-system-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string File(const std::string& name, const char* content, mode_t mode = 0644) const {
        std::string path = path_ + "/" + name;
        FILE* file = fopen(path.c_str(), "wb");
        fputs(content, file);
        fclose(file);
        chmod(path.c_str(), mode);
        return path;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

TEST(WindowsFiles, SizeThroughAHandleOrMinusOneWhenItDoesNotOpen) {
    TempDir dir;
    struct Case {
        const char* what;
        std::string path;
        bool opens;
        DWORD size;
    } cases[] = {
        {"missing", dir.Path() + "/missing.rpy", false, 0xFFFFFFFFu},
        {"empty", dir.File("empty.rpy", ""), true, 0},
        {"five bytes", dir.File("five.rpy", "abcde"), true, 5},
        {"not readable", dir.File("locked.rpy", "abc", 0), true, 3},
        {"a folder", dir.Path(), false, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        HANDLE file = CreateFileA(c.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.what;
        EXPECT_EQ(GetFileSize(file, nullptr), c.size) << c.what;
        EXPECT_EQ(CloseHandle(file), c.opens ? 1 : 0) << c.what;
        EXPECT_EQ(GetFileSize(file, nullptr), 0xFFFFFFFFu) << c.what << ", once closed";
    }
}

TEST(WindowsFiles, NormalAttributesMakeAReadOnlyFileWritable) {
    TempDir dir;
    std::string path = dir.File("reconfig.cfg", "settings", 0444);
    EXPECT_NE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL), 0);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "only the owner's write permission is added";

    std::string missing = dir.Path() + "/replay.rpy";
    EXPECT_EQ(SetFileAttributesA(missing.c_str(), FILE_ATTRIBUTE_NORMAL), 0);
    EXPECT_FALSE(std::filesystem::exists(missing)) << "a missing file is not made";
}

TEST(MessageBox, AnsweredWithNobodyAtTheScreen) {
    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    const UINT choice = MB_TOPMOST | MB_YESNOCANCEL;
    struct Case {
        const char* what;
        int testAnswer;
        const char* environment;
        UINT style;
        int answer;
    } cases[] = {
        {"the test's answer", IDNO, nullptr, choice, IDNO},
        {"the test's answer before the environment's", IDCANCEL, "yes", choice, IDCANCEL},
        {"environment yes", 0, "yes", choice, IDYES},
        {"environment no", 0, "no", choice, IDNO},
        {"environment cancel", 0, "cancel", choice, IDCANCEL},
        {"environment on a box with one button", 0, "no", MB_OK, IDOK},
        {"a box that cannot be shown", 0, nullptr, choice, 0},
    };
    for (const Case& c : cases) {
        ScopedEnv answer("QUENDRA_MESSAGEBOX_ANSWER", c.environment);
        KitTestSetMessageBoxAnswer(c.testAnswer);
        EXPECT_EQ(MessageBoxA(nullptr, "ふるすくりーんできどーしまスカ？", "画面望度選択", c.style),
                  c.answer)
            << c.what;
    }
    KitTestSetMessageBoxAnswer(0);
}

// Only a driver that shows nothing on purpose is taken at its word; one a player's profile names
// fails without its display as any other start does, and says so in one line.
TEST(Display, ANamedDriverIsCheckedUnlessItShowsNothingOnPurpose) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a check inside a started kit proves nothing";
    ScopedEnv noX("DISPLAY", nullptr);
    ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
    // Without a runtime folder the display library adds a line of its own, which is not the game's.
    char runtimeFolder[] = "/tmp/quendra_runtime_XXXXXX";
    ASSERT_NE(mkdtemp(runtimeFolder), nullptr);
    ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeFolder);
    struct Case {
        const char* driver;
        bool shows;
        const char* said;
    } cases[] = {
        {"dummy", true, ""},
        {"Offscreen", true, ""},
        {"x11", false, "QUENDRA: no display: SDL_VIDEODRIVER=x11: DISPLAY is not set ("},
        {"wayland", false, "QUENDRA: no display: SDL_VIDEODRIVER=wayland: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        ScopedEnv driver("SDL_VIDEODRIVER", c.driver);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(KitCheckDisplay(), c.shows);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.rfind(c.said, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.shows ? 0 : 1) << said;
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "SDL is left as it was found";
    }
    rmdir(runtimeFolder);
}

// Started again by a restart, this program only says how it came: its process and the name the
// process goes by, its arguments and the ending signals held back for it; then it ends with
// status 7.
const bool gIsRestarted = [] {
    const char* report = getenv("QUENDRA_TEST_RESTART_REPORT");
    if (!report) return false;
    FILE* out = fopen(report, "w");
    if (!out) _exit(120);
    fprintf(out, "%d ", static_cast<int>(getpid()));
    FILE* comm = fopen("/proc/self/comm", "r");
    for (int c; comm && (c = fgetc(comm)) != EOF;) fputc(c, out);
    if (comm) fclose(comm);
    FILE* cmdline = fopen("/proc/self/cmdline", "rb");
    for (int c; cmdline && (c = fgetc(cmdline)) != EOF;) fputc(c ? c : '|', out);
    if (cmdline) fclose(cmdline);
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    fprintf(out, "\nblocked:");
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        if (sigismember(&mask, signal)) fprintf(out, " %s", sigabbrev_np(signal));
    fclose(out);
    _exit(7);
}();

// What became of a child of this test that called WinExec: its exit status (99 when it came back
// with another signal mask than it went in with), what it wrote to standard error, and the
// report of the program that started, if one did.
struct Restarted {
    int status = -1;
    std::string errors;
    std::string report;
    pid_t childPid = 0;
};

// How the child comes to its restart: the arguments main kept, in the folder it was started in
// (the kit then leaves it, as the game does), the program tried first (empty: the running one),
// the PATH, and whether an ending signal was taken before.
struct RestartCase {
    std::vector<std::string> arguments = {};
    std::string startFolder = "/";
    std::string firstProgram = {};
    std::string path = "/usr/bin:/bin";
    bool signalled = false;
};

Restarted RestartInChild(const RestartCase& c, const std::string& report) {
    Restarted r;
    int errors[2];
    if (pipe(errors) != 0) return r;
    r.childPid = fork();
    if (r.childPid == 0) {
        dup2(errors[1], 2);
        setenv("PATH", c.path.c_str(), 1);
        setenv("QUENDRA_TEST_RESTART_REPORT", report.c_str(), 1);
        if (chdir(c.startFolder.c_str()) != 0) _exit(121);
        std::vector<char*> argv;
        for (const std::string& a : c.arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        KitKeepProgramArguments(static_cast<int>(c.arguments.size()), argv.data());
        if (chdir("/") != 0) _exit(122);
        KitTestSetRestartProgram(c.firstProgram);
        gKitCloseSignalled = c.signalled ? 1 : 0;
        sigset_t before, after;
        pthread_sigmask(SIG_BLOCK, nullptr, &before);
        const UINT answer = WinExec("talsor61", SW_SHOW);  // only when nothing started
        pthread_sigmask(SIG_BLOCK, nullptr, &after);
        for (int signal : {SIGTERM, SIGINT, SIGHUP})
            if (sigismember(&before, signal) != sigismember(&after, signal)) _exit(99);
        _exit(static_cast<int>(answer));
    }
    close(errors[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(errors[0], buffer, sizeof buffer)) > 0) r.errors.append(buffer, n);
    close(errors[0]);
    int status = 0;
    waitpid(r.childPid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(report);
    r.report.assign(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(report);
    return r;
}

// The game restarts itself, whatever its file is called: the running program replaces its own
// image, in the same process (whoever started it goes on waiting for it) and under the same name,
// with the arguments it was started with and the ending signals held back until the new image can
// take them. Where /proc is missing, the program is found by the name it was started as, from the
// folder it was started in, or through the PATH as a shell found it.
TEST(Restart, TheRunningProgramStartsAgainInItsProcessWithItsArguments) {
    TempDir dir;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::filesystem::create_symlink(self, dir.Path() + "/quendra");
    const std::vector<std::string> asStarted = {"quendra", "--an-argument", "two words"};
    struct Case {
        const char* what;
        RestartCase how;
        std::string name;
        std::string arguments;
    } cases[] = {
        {"the running program",
         {.arguments = asStarted},
         self.filename().string(),
         "quendra|--an-argument|two words|"},
        {"started through a link, which the process is still known by",
         {.arguments = {"./quendra", "y"}, .startFolder = dir.Path()},
         "quendra",
         "./quendra|y|"},
        {"no /proc: the path it was started as",
         {.arguments = {"./quendra", "x"},
          .startFolder = dir.Path(),
          .firstProgram = dir.Path() + "/no-proc"},
         "quendra",
         "./quendra|x|"},
        {"no /proc: the name it was found by on the PATH",
         {.arguments = {"quendra"},
          .firstProgram = dir.Path() + "/no-proc",
          .path = "/nonexistent::" + dir.Path()},
         "quendra",
         "quendra|"},
    };
    for (const Case& c : cases) {
        Restarted r = RestartInChild(c.how, dir.Path() + "/report");
        EXPECT_EQ(r.status, 7) << c.what << ": no restart; " << r.errors;
        EXPECT_EQ(r.report, std::to_string(r.childPid) + " " + c.name + "\n" + c.arguments +
                                "\nblocked: TERM INT HUP")
            << c.what;
        EXPECT_EQ(r.errors, "") << c.what;
    }
}

// An ending signal taken before the restart ends the program instead: nothing starts, and the
// answer is that of a program that started, so that the game simply ends.
TEST(Restart, AnEndingSignalTakenBeforeEndsTheProgramInstead) {
    TempDir dir;
    Restarted r =
        RestartInChild({.arguments = {"quendra"}, .signalled = true}, dir.Path() + "/report");
    EXPECT_EQ(r.status, 33);
    EXPECT_EQ(r.report, "") << "a program started";
    EXPECT_EQ(r.errors, "");
}

// A restart that cannot happen says why and returns, with the signal mask as it was.
TEST(Restart, AProgramThatCannotStartIsReportedOnStandardError) {
    TempDir dir;
    const std::string notExecutable = dir.File("not-executable", "#!/bin/sh\nexit 7\n", 0644);
    const std::string missing = dir.Path() + "/missing";
    struct Case {
        const char* what;
        RestartCase how;
        std::string said;
        int status;
    } cases[] = {
        {"missing", {.firstProgram = missing}, missing + ": No such file or directory", 2},
        {"not executable",
         {.arguments = {"x"}, .firstProgram = notExecutable},
         notExecutable + ": Permission denied",
         5},
        {"missing, and so is the program it was started as",
         {.arguments = {"./gone"}, .startFolder = dir.Path(), .firstProgram = missing},
         dir.Path() + "/./gone: No such file or directory",
         2},
    };
    for (const Case& c : cases) {
        Restarted r = RestartInChild(c.how, dir.Path() + "/report");
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.errors, "QUENDRA: cannot restart " + c.said + "\n") << c.what;
        EXPECT_EQ(r.report, "") << c.what;
    }
}

// A fresh copy of this program started in a folder: whether it got the lock, and what it said
// on standard error.
struct Tried {
    bool started = false;
    std::string said;
};
Tried SecondCopyIn(const std::string& folder) {
    ScopedEnv second("QUENDRA_TEST_SECOND_COPY", "1");
    char name[] = "second copy";
    char* argv[] = {name, nullptr};
    char errors[] = "/tmp/quendra-said-XXXXXX";
    const int said = mkstemp(errors);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, said, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    Tried tried;
    pid_t pid;
    if (posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        tried.started = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(said);
    std::ifstream in(errors);
    tried.said.assign(std::istreambuf_iterator<char>(in), {});
    unlink(errors);
    return tried;
}

// Whether a fresh copy of this program gets the lock.
bool SecondCopyStarts() { return SecondCopyIn(".").started; }

// The lock stays with the process through EndKit, so the restart (a new image of the same
// process) takes it again while no other copy can come in between; taking it again keeps the
// one descriptor, and closing any other descriptor of the folder or of a file in it (a replay
// slot linked to whatever the lock stands on) lets nothing go.
TEST(SingleCopy, ASecondCopyInTheFolderIsRefusedWhileTheFirstProcessLives) {
    TempDir dir;
    dir.File("reconfig.cfg", "settings");
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    ASSERT_TRUE(KitTakeSingleCopyLock("reconfig.cfg"));
    EXPECT_FALSE(SecondCopyStarts()) << "while the first copy runs";
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent");
        ScopedEnv home("HOME", nullptr);
        EXPECT_FALSE(SecondCopyStarts()) << "with another environment";
    }
    EndKit();
    EXPECT_FALSE(SecondCopyStarts()) << "after EndKit, before the restart's new image";
    const int descriptors = DescriptorsInTheFolder();
    EXPECT_TRUE(KitTakeSingleCopyLock("reconfig.cfg")) << "the same process takes it again";
    EXPECT_EQ(DescriptorsInTheFolder(), descriptors) << "by another descriptor";

    close(open(".", O_RDONLY | O_DIRECTORY));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        close(open(entry.path().c_str(), O_RDONLY));
    EXPECT_FALSE(SecondCopyStarts()) << "after closes of other descriptors of the folder";
    std::filesystem::current_path(cwd);
}

// Six restarts of a game, each a new image of the same process: every image holds the lock by
// the one descriptor the first opened, another program that the process becomes still holds it,
// and it goes only when the process ends. With /proc and without (a sandbox that has none). So
// does the lock of the folder that the settings file leads into, where it is a link.
TEST(SingleCopy, TheLockIsHeldByOneDescriptorAcrossExecsUntilTheProcessEnds) {
    TempDir dir, shared;
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    for (const bool linked : {false, true}) {
        if (linked)
            std::filesystem::create_symlink(shared.Path() + "/reconfig.cfg", "reconfig.cfg");
        for (const bool hideProc : {false, true}) {
            SCOPED_TRACE(std::string(hideProc ? "without /proc" : "with /proc") +
                         (linked ? ", the settings a link" : ""));
            if (hideProc && !ProcCanBeHidden()) {
                std::filesystem::current_path(cwd);
                GTEST_SKIP() << "this system lets no test hide /proc from a process";
            }
            bool secondCopyMeanwhile = true, sharingCopyMeanwhile = true;
            const ChildRun run = RunThisProgram(
                hideProc, [] { setenv("QUENDRA_TEST_RESTARTS", "6", 1); },
                [&] {
                    secondCopyMeanwhile = SecondCopyStarts();
                    sharingCopyMeanwhile = SecondCopyIn(shared.Path()).started;
                });
            EXPECT_EQ(run.said, "taken 1 cleared") << "after six restarts";
            EXPECT_FALSE(secondCopyMeanwhile) << "while the process runs another program";
            EXPECT_EQ(sharingCopyMeanwhile, !linked) << "in the folder the settings lead into";
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(SecondCopyStarts()) << "once the process has ended";
            EXPECT_TRUE(SecondCopyIn(shared.Path()).started) << "once the process has ended";
        }
    }
    std::filesystem::current_path(cwd);
}

// A game's settings file may be a link into another game's folder, which shares it: a copy is
// refused while another copy holds that folder's lock, as if it were started there, however the
// link leads there (through a chain of links, a linked folder, to a file not made yet). A link
// back into the game's own folder by another path needs no second lock and is never refused by
// the game's own; one that leads nowhere or into a folder that is missing is said, and the game
// plays unlocked there.
TEST(SingleCopy, ACopyWhoseSettingsLeadIntoALockedFolderIsRefused) {
    TempDir top;
    const std::string game = top.Path() + "/game", mine = top.Path() + "/mine";
    std::filesystem::create_directory(game);
    std::ofstream(game + "/reconfig.cfg") << "settings";
    const std::string unlocked = "QUENDRA: reconfig.cfg leads ";
    const std::string keptOut = ", so another copy that shares the file would not be kept out: ";
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> links;  // in mine: name, target
        bool started;
        std::string said;
    } cases[] = {
        {"a link to its settings", {{"reconfig.cfg", game + "/reconfig.cfg"}}, false, ""},
        {"a chain of relative links",
         {{"reconfig.cfg", "hop"}, {"hop", "../game/reconfig.cfg"}},
         false,
         ""},
        {"a link through a linked folder",
         {{"reconfig.cfg", "alias/reconfig.cfg"}, {"alias", "../game"}},
         false,
         ""},
        {"a link to a file not made yet", {{"reconfig.cfg", "../game/new.cfg"}}, false, ""},
        {"a link into its own folder by another path",
         {{"reconfig.cfg", "../mine/kept.cfg"}},
         true,
         ""},
        {"a loop of links",
         {{"reconfig.cfg", "loop"}, {"loop", "reconfig.cfg"}},
         true,
         unlocked + "nowhere" + keptOut + "Too many levels of symbolic links\n"},
        {"a link into a missing folder",
         {{"reconfig.cfg", "../gone/reconfig.cfg"}},
         true,
         unlocked + "into ../gone, which cannot be locked" + keptOut +
             "No such file or directory\n"},
        {"no link", {}, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(mine);
        std::filesystem::create_directory(mine);
        if (c.links.empty()) std::ofstream(mine + "/reconfig.cfg") << "settings";
        for (const auto& [name, target] : c.links)
            std::filesystem::create_symlink(target, mine + "/" + name);
        // Another copy's lock on the other game's folder, which no child of the test inherits.
        const int another = open(game.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(flock(another, LOCK_EX | LOCK_NB), 0);
        const Tried tried = SecondCopyIn(mine);
        close(another);
        EXPECT_EQ(tried.started, c.started);
        EXPECT_EQ(tried.said, c.said);
        EXPECT_TRUE(SecondCopyIn(mine).started) << "once the other copy has ended";
    }
}

// What an image finds handed down in its environment is taken only when the image before it in
// this very process wrote it, names the folder and holds its lock: a number that is not open,
// open on something else, the folder unlocked or another folder's lock is looked past (the lock
// taken afresh, or refused while another copy holds it; another folder's, no longer wanted, let
// go), and a lock handed down by a parent (a launcher, or a copy of the game that started this
// one) is still another copy's. Where /proc shows a lock's owner, a parent's is known even under
// the child's own number. The hand-down never stays in the environment.
TEST(SingleCopy, WhatARestartHandsDownIsTakenOnlyFromThisProcessHoldingTheLock) {
    TempDir dir, other;
    dir.File("reconfig.cfg", "settings");
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    // The child's own process, the descriptor it names and, for a parent's, whether the program
    // is started in a child of its own.
    static const auto handDown = [](pid_t pid, int fd) {
        setenv("QUENDRA_TEST_TAKE_LOCK", "1", 1);
        setenv(KIT_RESTART_VARIABLE,
               (std::to_string(pid) + " " + std::to_string(fd) + " /nonexistent/quendra").c_str(),
               1);
    };
    static const auto lockedFolder = [](const char* path) {
        const int fd = open(path, O_RDONLY | O_DIRECTORY);
        flock(fd, LOCK_EX | LOCK_NB);
        return fd;
    };
    // A parent that holds the lock and starts the program in a child, to which it hands down
    // its descriptor under its own number or under the child's.
    static const auto parentsLock = [](bool underTheChildsNumber) {
        const int fd = lockedFolder(".");
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child == 0) {
            handDown(underTheChildsNumber ? getpid() : parent, fd);
            return;  // on to the exec
        }
        int status = 0;
        waitpid(child, &status, 0);
        _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 127);
    };
    struct Case {
        const char* what;
        bool anotherCopyHolds;
        std::function<void()> setUp;
        const char* said;
        bool needsProc = false;
    } cases[] = {
        {"the previous image's lock", false, [] { handDown(getpid(), lockedFolder(".")); },
         "taken 1 cleared"},
        {"a number that is not open", true, [] { handDown(getpid(), 900); }, "refused 0 cleared"},
        {"a number that is not open, the next one opened", false,
         [] {
             const int next = dup(0);
             close(next);
             handDown(getpid(), next);
         },
         "taken 1 cleared"},
        {"words in place of numbers", false,
         [] {
             handDown(getpid(), 3);
             setenv(KIT_RESTART_VARIABLE, "this 3 /nonexistent/quendra", 1);
         },
         "taken 1 cleared"},
        {"a number open on a file in the folder", true,
         [] { handDown(getpid(), open("reconfig.cfg", O_RDONLY)); }, "refused 0 cleared"},
        {"the folder, unlocked", true, [] { handDown(getpid(), open(".", O_RDONLY)); },
         "refused 1 cleared"},
        {"another folder's lock", false,
         [path = other.Path()] { handDown(getpid(), lockedFolder(path.c_str())); },
         "taken 1 cleared"},
        {"a parent's lock, under the parent's number", false, [] { parentsLock(false); },
         "refused 1 cleared"},
        {"a parent's lock, under the child's number", false, [] { parentsLock(true); },
         "refused 1 cleared", true},
    };
    for (const bool hideProc : {false, true}) {
        if (hideProc && !ProcCanBeHidden()) {
            std::filesystem::current_path(cwd);
            GTEST_SKIP() << "this system lets no test hide /proc from a process";
        }
        for (const Case& c : cases) {
            if (hideProc && c.needsProc) continue;  // nothing shows whose it is
            SCOPED_TRACE(std::string(c.what) + (hideProc ? ", without /proc" : ", with /proc"));
            // Another copy's lock, which no child of the test inherits.
            const int another = c.anotherCopyHolds ? open(".", O_RDONLY | O_CLOEXEC) : -1;
            if (another >= 0) {
                ASSERT_EQ(flock(another, LOCK_EX | LOCK_NB), 0);
            }
            bool heldMeanwhile = false, otherHeldMeanwhile = true;
            const ChildRun run = RunThisProgram(hideProc, c.setUp, [&] {
                heldMeanwhile = !SecondCopyStarts();
                otherHeldMeanwhile = !SecondCopyIn(other.Path()).started;
            });
            if (another >= 0) close(another);
            EXPECT_EQ(run.said, c.said);
            EXPECT_FALSE(otherHeldMeanwhile) << "another folder's lock was kept";
            const bool taken = std::string(c.said).rfind("taken", 0) == 0;
            EXPECT_EQ(run.status, taken ? 0 : 3);
            if (taken) {
                EXPECT_TRUE(heldMeanwhile) << "the folder's lock was not held";
            }
        }
    }
    std::filesystem::current_path(cwd);
}

TEST(Pump, ClosingTheWindowMakesEveryLaterPumpMinusOne) {
    struct Case {
        const char* what;
        void (*close)();
    } cases[] = {
        {"a close request", [] { KitTestRequestClose(); }},
        {"a quit event",
         [] {
             SDL_Event event = {};
             event.type = SDL_QUIT;
             SDL_PushEvent(&event);
         }},
        {"the window's close button",
         [] {
             SDL_Event event = {};
             event.type = SDL_WINDOWEVENT;
             event.window.event = SDL_WINDOWEVENT_CLOSE;
             SDL_PushEvent(&event);
         }},
        {"a posted quit", [] { PostQuitMessage(0); }},
    };
    for (const Case& c : cases) {
        KitTestResetSystem();
        ASSERT_EQ(InitKit(), 0) << c.what;
        EXPECT_EQ(ProcessWindowMessages(), 0) << c.what;
        c.close();
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(ProcessWindowMessages(), -1) << c.what << ", pump " << i;
        EXPECT_TRUE(KitWindowClosed()) << c.what;
        EndKit();
        EXPECT_EQ(ProcessWindowMessages(), -1) << c.what << ", after EndKit";
    }
    KitTestResetSystem();
}

// A minimised or otherwise hidden window holds the game in the pump and in the kit's waits, so
// that no frame passes unseen, until it is shown again; a close or an ending signal still ends
// the hold, from whichever thread it comes.
TEST(Pump, AHiddenWindowHoldsTheGameUntilItIsClosedOrTheProgramIsToldToEnd) {
    constexpr auto HELD = std::chrono::milliseconds(300);
    struct End {
        const char* what;
        void (*now)();
    } ends[] = {
        {"a close",
         [] {
             SDL_Event event = {};
             event.type = SDL_QUIT;
             SDL_PushEvent(&event);
         }},
        {"an ending signal", [] { gKitCloseSignalled = 1; }},
    };
    struct Pump {
        const char* what;
        void (*call)();
    } pumps[] = {
        {"the pump", [] { ProcessWindowMessages(); }},
        {"a wait", [] { WaitMilliseconds(1); }},
    };
    for (const End& end : ends) {
        for (const Pump& pump : pumps) {
            SCOPED_TRACE(std::string(pump.what) + " ended by " + end.what);
            KitTestResetSystem();
            ASSERT_EQ(InitKit(), 0);
            auto start = std::chrono::steady_clock::now();
            pump.call();
            EXPECT_LT(std::chrono::steady_clock::now() - start, HELD) << "a shown window";
            SDL_HideWindow(static_cast<SDL_Window*>(MainWindowHandle()));
            std::thread later([&] {
                std::this_thread::sleep_for(HELD);
                end.now();
            });
            start = std::chrono::steady_clock::now();
            pump.call();
            EXPECT_GE(std::chrono::steady_clock::now() - start, HELD);
            later.join();
            EXPECT_TRUE(KitWindowClosed());
            gKitCloseSignalled = 0;
            EndKit();
        }
    }
    KitTestResetSystem();
}

TEST(Wait, PumpsWhileItWaitsAndNeverSleepsOnTheVirtualClock) {
    KitTestResetSystem();
    ASSERT_EQ(InitKit(), 0);
    KitTestUseVirtualClock(1000);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    auto start = std::chrono::steady_clock::now();
    WaitMilliseconds(60000);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GE(static_cast<uint32_t>(GetTimeMilliseconds(0)), 61000u);
    EXPECT_TRUE(KitWindowClosed()) << "the wait did not pump";

    KitTestUseRealClock();
    start = std::chrono::steady_clock::now();
    WaitMilliseconds(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    EndKit();
    KitTestResetSystem();
}

}  // namespace
