// The kit's system calls: the Windows calls over POSIX and SDL, the single running copy, the
// window-close flag and the waits that pump.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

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

// Started again as "the second copy", this program only tries the lock and says how it went.
// Started as a game that restarts n times, each new image of the process takes the lock as the
// game's does; the last says how many descriptors of the folder the process holds and becomes
// cat, another program, until its standard input ends.
const bool gIsSecondCopy = [] {
    if (getenv("QUENDRA_TEST_SECOND_COPY")) _exit(KitTakeSingleCopyLock() ? 0 : 3);
    if (const char* restarts = getenv("QUENDRA_TEST_RESTARTS")) {
        if (!KitTakeSingleCopyLock()) _exit(3);
        const int left = atoi(restarts);
        if (left > 0) {
            setenv("QUENDRA_TEST_RESTARTS", std::to_string(left - 1).c_str(), 1);
            execl("/proc/self/exe", "restarted copy", static_cast<char*>(nullptr));
            _exit(4);
        }
        printf("%d\n", DescriptorsInTheFolder());
        fflush(stdout);
        execl("/bin/cat", "cat", static_cast<char*>(nullptr));
        _exit(5);
    }
    return false;
}();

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

// What became of a child that called WinExec: its exit status, what it wrote to standard error,
// and the process id the started program found for itself, if it ran.
struct Restarted {
    int status = -1;
    std::string errors;
    std::string startedPid;
    pid_t childPid = 0;
};

// WinExec in a child of this test, looking for the program in folder (empty: beside this test's
// executable); the stand-ins there write their process id to "pid" and end with status 7.
Restarted RestartInChild(const std::string& folder, const char* command) {
    Restarted r;
    int errors[2];
    if (pipe(errors) != 0) return r;
    r.childPid = fork();
    if (r.childPid == 0) {
        dup2(errors[1], 2);
        KitTestSetRestartFolder(folder);
        _exit(static_cast<int>(WinExec(command, SW_SHOW)));  // only when it failed
    }
    close(errors[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(errors[0], buffer, sizeof buffer)) > 0) r.errors.append(buffer, n);
    close(errors[0]);
    int status = 0;
    waitpid(r.childPid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (!folder.empty()) {
        FILE* file = fopen((folder + "/pid").c_str(), "r");
        if (file) {
            while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) r.startedPid.append(buffer, n);
            fclose(file);
            std::filesystem::remove(folder + "/pid");
        }
    }
    return r;
}

// The program replaces the one that asks for it, in the same process, so whoever waits for the
// game goes on waiting. The command is a program's name, used as it is: through a shell the
// second name would run a missing program and then a command of its own.
TEST(Restart, TheProgramBesideTheGameReplacesItInTheSameProcessWithoutAShell) {
    TempDir dir;
    for (const char* name : {"talsor61", "talsor61;touch injected"}) {
        dir.File(name, "#!/bin/sh\necho $$ > \"${0%/*}/pid\"\nexit 7\n", 0755);
        Restarted r = RestartInChild(dir.Path(), name);
        EXPECT_EQ(r.status, 7) << name << ": the program did not take over the process";
        EXPECT_EQ(r.startedPid, std::to_string(r.childPid) + "\n") << name;
        EXPECT_EQ(r.errors, "") << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/injected")) << "a shell ran the command";
}

// A restart that cannot happen says so and returns, and the game ends as it would have.
TEST(Restart, AProgramThatCannotStartIsReportedOnStandardError) {
    TempDir dir;
    dir.File("not-executable", "#!/bin/sh\nexit 7\n", 0644);
    auto exe = std::filesystem::read_symlink("/proc/self/exe");
    struct Case {
        std::string folder;
        const char* command;
        std::string path;
        int status;
    } cases[] = {
        {dir.Path(), "talsor61", dir.Path() + "/talsor61", 2},
        {"", "no-such-program", exe.parent_path().string() + "/no-such-program", 2},
        {dir.Path(), "not-executable", dir.Path() + "/not-executable", 5},
    };
    for (const Case& c : cases) {
        Restarted r = RestartInChild(c.folder, c.command);
        EXPECT_EQ(r.status, c.status) << c.path;
        EXPECT_NE(r.errors.find("cannot restart " + c.path + ": "), std::string::npos)
            << c.path << ": " << r.errors;
    }
}

// Whether a fresh copy of this program gets the lock.
bool SecondCopyStarts() {
    ScopedEnv second("QUENDRA_TEST_SECOND_COPY", "1");
    char name[] = "second copy";
    char* argv[] = {name, nullptr};
    pid_t pid;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The lock stays with the process through EndKit, so the restart (a new image of the same
// process) takes it again while no other copy can come in between; taking it again keeps the
// one descriptor, and closing any other descriptor of the folder or of a file in it (a replay
// slot linked to whatever the lock stands on) lets nothing go.
TEST(SingleCopy, ASecondCopyInTheFolderIsRefusedWhileTheFirstProcessLives) {
    TempDir dir;
    dir.File("reconfig.cfg", "settings");
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    ASSERT_TRUE(KitTakeSingleCopyLock());
    EXPECT_FALSE(SecondCopyStarts()) << "while the first copy runs";
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent");
        ScopedEnv home("HOME", nullptr);
        EXPECT_FALSE(SecondCopyStarts()) << "with another environment";
    }
    EndKit();
    EXPECT_FALSE(SecondCopyStarts()) << "after EndKit, before the restart's new image";
    const int descriptors = DescriptorsInTheFolder();
    EXPECT_TRUE(KitTakeSingleCopyLock()) << "the same process takes it again";
    EXPECT_EQ(DescriptorsInTheFolder(), descriptors) << "by another descriptor";

    close(open(".", O_RDONLY | O_DIRECTORY));
    for (const auto& entry : std::filesystem::directory_iterator("."))
        close(open(entry.path().c_str(), O_RDONLY));
    EXPECT_FALSE(SecondCopyStarts()) << "after closes of other descriptors of the folder";
    std::filesystem::current_path(cwd);
}

// Six restarts of a game, each a new image of the same process: every image holds the lock by
// the one descriptor the first opened, another program that the process becomes still holds it,
// and it goes only when the process ends.
TEST(SingleCopy, TheLockIsHeldByOneDescriptorAcrossExecsUntilTheProcessEnds) {
    TempDir dir;
    auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    int input[2], report[2];
    ASSERT_EQ(pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(report, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, report[1], 1);
    pid_t game = 0;
    {
        ScopedEnv restarts("QUENDRA_TEST_RESTARTS", "6");
        char name[] = "game";
        char* argv[] = {name, nullptr};
        ASSERT_EQ(posix_spawn(&game, "/proc/self/exe", &actions, nullptr, argv, environ), 0);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(report[1]);
    std::string said;
    char c;
    while (read(report[0], &c, 1) == 1 && c != '\n') said += c;
    close(report[0]);
    EXPECT_EQ(said, "1") << "descriptors of the folder after six restarts";
    EXPECT_FALSE(SecondCopyStarts()) << "while the process runs another program";

    close(input[1]);  // cat ends
    int status = 0;
    waitpid(game, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(SecondCopyStarts()) << "once the process has ended";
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
