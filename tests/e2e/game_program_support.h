// Runs the real talsor61 as a player would, in a fresh copy of the game's folder: the copy, the
// start with a chosen environment, the wait for its end, and the settings file it leaves; and
// the game held at a system call of the test's choosing while signals are sent to it.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
#include "world/objects.h"

namespace game_program {

namespace fs = std::filesystem;

inline const fs::path kGameDir = QUENDRA_GAME_DIR;

inline std::vector<uint8_t> ReadBytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string ReadText(const fs::path& name) {
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteBytes(const fs::path& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline int32_t WordAt(const std::vector<uint8_t>& bytes, int i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; b++) v |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
    return static_cast<int32_t>(v);
}

// The settings a file holds, decoded by the game's own unscrambling.
inline std::vector<int32_t> DecodeSettingsFile(const fs::path& name) {
    std::vector<uint8_t> bytes = ReadBytes(name);
    EXPECT_EQ(bytes.size(), 640u);
    bytes.resize(640);
    for (int i = 0; i < SETTINGS_WORDS; i++) gSettings[i] = WordAt(bytes, i);
    UnscrambleSettings();
    return std::vector<int32_t>(gSettings, gSettings + SETTINGS_WORDS);
}

// A fresh copy of the game's folder in a new temporary folder: the executable (the game works in
// the folder that holds it) and its data folders, without any settings or replays; empty when
// the game or its data have not been built.
inline fs::path CopyGameFolder() {
    if (!fs::exists(kGameDir / "talsor61") || !fs::exists(kGameDir / "dat/kq00.dat")) return {};
    char tmpl[] = "/tmp/quendra_game_XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    fs::path dir = tmpl;
    for (const char* sub : {"dat", "se"})
        fs::copy(kGameDir / sub, dir / sub, fs::copy_options::recursive);
    fs::copy_file(kGameDir / "talsor61", dir / "talsor61");
    fs::create_directories(dir / "replay");
    return dir;
}

// How a player starts the game: from which working folder (the game's own when empty), as which
// user (a command such as setpriv put before the program), where its standard error goes, and
// under which name in its folder, with which arguments.
struct Start {
    fs::path workDir = {};
    std::vector<std::string> asUser = {};
    fs::path stderrFile = {};
    std::string program = "talsor61";
    std::vector<std::string> arguments = {};
    bool outputToo = false;  // standard output goes where standard error goes
};

// Starts the game copied into dir with exactly these environment settings, HOME and
// XDG_RUNTIME_DIR in dir. A sanitizer build's options go along, so the game is judged as the
// tests are.
inline pid_t StartProgram(const fs::path& dir, std::vector<std::string> env,
                          const Start& how = {}) {
    env.insert(env.end(),
               {"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string(), "PATH=/usr/bin:/bin"});
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = getenv(name)) env.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> command = how.asUser;
    command.push_back((dir / how.program).string());
    command.insert(command.end(), how.arguments.begin(), how.arguments.end());
    std::vector<char*> argv;
    for (std::string& c : command) argv.push_back(c.data());
    argv.push_back(nullptr);
    const fs::path from = how.workDir.empty() ? dir : how.workDir;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(from.c_str()) != 0) _exit(120);
        if (!how.stderrFile.empty()) {
            FILE* err = fopen(how.stderrFile.c_str(), "w");
            if (!err || dup2(fileno(err), 2) < 0) _exit(122);
            if (how.outputToo && dup2(fileno(err), 1) < 0) _exit(122);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(121);
    }
    return pid;
}

struct RunResult {
    bool finished;
    int status;  // exit status, or -1 when killed by a signal
};

// Waits for the game to end; after closeAfter seconds (unless negative) the test closes the
// window the way a desktop does, with SIGTERM (or the signal given), which the kit takes as a
// window close. Gives up after the limit.
inline RunResult WaitForProgram(pid_t pid, int seconds, int closeAfter, int closeSignal = SIGTERM) {
    auto start = std::chrono::steady_clock::now();
    auto deadline = start + std::chrono::seconds(seconds);
    auto closeAt = start + std::chrono::seconds(closeAfter);
    bool closed = closeAfter < 0;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (!closed && std::chrono::steady_clock::now() > closeAt) {
            kill(pid, closeSignal);
            closed = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {false, -1};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {true, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Runs the real game in dir, headless, with extra environment settings. Once past the logo the
// game waits at the title, so it is closed after closeAfter seconds.
inline RunResult RunProgram(const fs::path& dir, const std::vector<std::string>& extraEnv,
                            int seconds = 60, int closeAfter = 6) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return WaitForProgram(StartProgram(dir, env), seconds, closeAfter);
}

// The game run inside the test's own process from a folder copy: the copy becomes the working
// folder and the kit starts fresh on the virtual clock; LeaveGameFolder puts all of it back and
// removes the copy.
inline void EnterGameFolder(const fs::path& dir, fs::path& old) {
    old = fs::current_path();
    fs::current_path(dir);
    KitTestResetSystem();
    KitTestUseVirtualClock(300000);
}

inline void LeaveGameFolder(const fs::path& dir, const fs::path& old) {
    KitTestSetPumpHook(nullptr, nullptr);
    KitTestClearInput();
    KitTestResetSystem();
    KitTestUseRealClock();
    fs::current_path(old);
    fs::remove_all(dir);
}

// The end of a suite whose games shared one kit in the test's own process: the kit ended (which
// lets go of the music streams), the object table as a fresh program has it for the suites that
// follow, and the folder copy left and removed.
inline void EndKitAndLeaveGameFolder(const fs::path& dir, const fs::path& old) {
    KitTestClearInput();
    KitTestResetSystem();
    EndKit();
    ClearAllObjects();
    KitTestUseRealClock();
    fs::current_path(old);
    fs::remove_all(dir);
}

// The settings each game of such a suite starts from: windowed, its frames paced by the timer.
inline void WindowedTimerSettings() {
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
}

}  // namespace game_program

namespace game_program {

// Whether this system lets a test give a program a mount namespace of its own in which /proc is
// an empty folder, as a sandbox without /proc is.
inline bool ProcCanBeHidden() {
    return std::system("unshare -m sh -c 'mount -t tmpfs quendra-no-proc /proc' 2>/dev/null") == 0;
}

// The words put before a program to start it in such a namespace.
inline std::vector<std::string> WithoutProc() {
    return {"/usr/bin/unshare",
            "-m",
            "/bin/sh",
            "-c",
            "mount -t tmpfs quendra-no-proc /proc && exec \"$@\"",
            "sh"};
}

// The temporary files a save of name left beside it: whatever starts with its name and ".tmp".
inline int TemporaryFilesBeside(const fs::path& name) {
    const std::string prefix = name.filename().string() + ".tmp";
    int n = 0;
    for (const auto& e : fs::directory_iterator(name.parent_path()))
        n += e.path().filename().string().rfind(prefix, 0) == 0;
    return n;
}

}  // namespace game_program

namespace game_program {

// The game's own code, WinMain and all, run by this test program in a process of its own that is
// started as a player starts the game (how.asUser, from how.workDir or the folder copy, standard
// error to how.stderrFile), for sessions that need the kit's scripted input: a copy of the test
// program is put into the folder copy, where any user may run it, and only the tests the filter
// names run in it; its own report goes where the game's standard error goes. The environment is
// the game's own, as StartProgram gives it.
inline pid_t StartTestSession(const fs::path& dir, const std::string& filter,
                              std::vector<std::string> env, const Start& how = {}) {
    const fs::path program = dir / "test_session";
    std::error_code error;
    fs::copy_file("/proc/self/exe", program, fs::copy_options::overwrite_existing, error);
    if (error) return -1;
    fs::permissions(program,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    error);
    Start session = how;
    session.program = program.filename();
    session.arguments = {"--gtest_filter=" + filter};
    session.outputToo = true;
    return StartProgram(dir, std::move(env), session);
}

}  // namespace game_program

namespace game_program {

// The ordinary user a player's case runs as: root, which the tests run as, ignores file
// permissions.
inline const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=nobody",
                                                   "--regid=nogroup", "--clear-groups"};
constexpr uid_t NOBODY = 65534;

inline bool CanRunAsNobody() { return geteuid() == 0 && access(kAsNobody[0].c_str(), X_OK) == 0; }

// A new temporary folder that every user may write in, for what a game run as nobody says;
// empty when none could be made.
inline fs::path FolderForAllToWrite() {
    char tmpl[] = "/tmp/quendra_said_XXXXXX";
    if (!mkdtemp(tmpl)) return {};
    chmod(tmpl, 0777);
    return tmpl;
}

// The folder and everything in it given to nobody, the folder open to all for reading.
inline void GiveToNobody(const fs::path& dir) {
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        lchown(entry.path().c_str(), NOBODY, NOBODY);
    chown(dir.c_str(), NOBODY, NOBODY);
    chmod(dir.c_str(), 0755);
}

inline std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

// How often part stands in text.
inline int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

inline std::vector<std::string> ReadLines(const fs::path& name) {
    std::vector<std::string> lines;
    std::istringstream text(ReadText(name));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

// The settings file the game would save from gSettings now, scrambled by the game's own code.
inline std::vector<uint8_t> SettingsFileBytes() {
    ScrambleSettingsForSave();
    std::vector<uint8_t> bytes;
    for (int32_t word : gSettingsFileImage)
        for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    return bytes;
}

// Settings of a player who has played before: a window, a record, and no time counted yet.
inline std::vector<uint8_t> PlayersSettings() {
    std::fill(std::begin(gSettings), std::end(gSettings), 0);
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_RECORDS] = 123450;
    return SettingsFileBytes();
}

// The session kept by the save at its end: the settings as they were before, but for the total
// clock, which holds at least so many milliseconds.
inline void ExpectTheSessionKept(const fs::path& settingsFile, const std::vector<int32_t>& before,
                                 int32_t atLeastMs) {
    const std::vector<int32_t> saved = DecodeSettingsFile(settingsFile);
    EXPECT_GE(saved[SETTING_TOTALTIME], atLeastMs) << "the session's time was lost";
    std::vector<int32_t> expected = before;
    expected[SETTING_TOTALTIME] = saved[SETTING_TOTALTIME];
    EXPECT_EQ(saved, expected);
}

// WaitForProgram for one of the games a test keeps in running, which it then leaves.
inline RunResult WaitForProgramIn(std::vector<pid_t>& running, pid_t pid, int seconds,
                                  int closeAfter, int closeSignal = SIGTERM) {
    RunResult result = WaitForProgram(pid, seconds, closeAfter, closeSignal);
    running.erase(std::remove(running.begin(), running.end(), pid), running.end());
    return result;
}

// Ends for good every game a test left running.
inline void KillAll(const std::vector<pid_t>& running) {
    for (pid_t pid : running) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

}  // namespace game_program

namespace game_program {

// A string in another process's memory, read through the tracer's right to it.
inline std::string StringIn(pid_t pid, uint64_t address) {
    char buffer[4096] = {};
    iovec local = {buffer, sizeof buffer - 1};
    iovec remote = {reinterpret_cast<void*>(address), sizeof buffer - 1};
    return process_vm_readv(pid, &local, 1, &remote, 1, 0) > 0 ? buffer : "";
}

// A system call of the traced process's main thread, as it enters it.
using CallMatch = std::function<bool(pid_t pid, const __ptrace_syscall_info& call)>;

// The save writes the settings into a temporary file beside them, under a name made up for it
// ("reconfig.cfg.tmp-" and six letters), and then renames it.
inline bool OpensTheSettingsSave(pid_t pid, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_openat &&
           StringIn(pid, call.entry.args[1]).rfind("reconfig.cfg.tmp", 0) == 0;
}

inline bool StartsAProgram(pid_t, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_execve || call.entry.nr == SYS_execveat;
}

enum class Held { AT_THE_CALL, NOT_TRACEABLE, NEVER_CAME };

// Holds the main thread of the game (or of what started it) at the entry of the first system call
// that matches, as a slow disk or a busy machine might hold it there, sends it the signals in
// turn after holding it for holdFor and lets it go on. Nothing in the game or its build knows: the
// test traces the program as a debugger would. The caller acts (typing the last key, sending a
// first signal) once the trace is in place, before the hold.
inline Held SignalAtCall(pid_t pid, const CallMatch& match, const std::vector<int>& signals,
                         const std::function<void()>& act, int seconds,
                         std::chrono::milliseconds holdFor = {}) {
    if (ptrace(PTRACE_SEIZE, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0) return Held::NOT_TRACEABLE;
    act();
    ptrace(PTRACE_INTERRUPT, pid, nullptr, nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status)) return Held::NEVER_CAME;
        int passOn = 0;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info call = {};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof call, &call) > 0 &&
                call.op == PTRACE_SYSCALL_INFO_ENTRY && match(pid, call)) {
                std::this_thread::sleep_for(holdFor);
                for (int signal : signals) kill(pid, signal);
                ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
                return Held::AT_THE_CALL;
            }
        } else if (status >> 16 == 0) {
            passOn = WSTOPSIG(status);  // a signal of the process's own
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ptrace(PTRACE_DETACH, pid, nullptr, passOn);
            return Held::NEVER_CAME;
        }
        ptrace(PTRACE_SYSCALL, pid, nullptr, passOn);
    }
}

}  // namespace game_program
