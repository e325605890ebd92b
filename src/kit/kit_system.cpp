// The kit's start and end, the message pump and window-close flag, waits, and the Windows calls
// the game makes (message boxes, file attributes and sizes, the restart) over SDL and POSIX.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../base/kit.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace {

bool gKitStarted = false;
bool gWindowClosed = false;
bool gQuitPosted = false;

// Test seam: scripted input, the pump hook and a fixed message-box answer.
std::vector<int> gScript;
bool gScriptSet = false;
bool gScriptHeld = false;  // one word held for ever rather than a script that runs out
int gPumpCount = 0;
KitPumpHook gPumpHook = nullptr;
void* gPumpUser = nullptr;
int gMessageBoxAnswer = 0;

}  // namespace

volatile sig_atomic_t gKitCloseSignalled = 0;

// ---------------------------------------------------------------------------------------------
// Start and end

int InitKit() {
    KitLog("InitKit", {});
    if (gKitStarted) return 0;
    // The screen starts the video system itself; the pump needs the events either way.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
        fprintf(stderr, "QUENDRA: SDL could not start: %s\n", SDL_GetError());
        return -1;
    }
    if (KitVideoStart() != 0) {
        KitVideoStop();
        SDL_Quit();
        return -1;
    }
    KitAudioStart();
    KitInputStart();
    gKitStarted = true;
    return 0;
}

int EndKit() {
    KitLog("EndKit", {});
    if (gKitStarted) {
        KitInputStop();
        KitAudioStop();
        KitVideoStop();
        SDL_Quit();
        gKitStarted = false;
    }
    return 0;  // the single-copy lock stays until the process ends (see KitTakeSingleCopyLock)
}

int SetLogFileOutput(int) { return 0; }  // the kit never writes a log file

// ---------------------------------------------------------------------------------------------
// Messages

void KitSystemEvent(const void* sdlEvent) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
        case SDL_QUIT:
            gWindowClosed = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) gWindowClosed = true;
            break;
        case SDL_JOYDEVICEADDED:
        case SDL_JOYDEVICEREMOVED:
            KitInputDeviceEvent(&event);
            break;
        default:
            break;
    }
}

namespace {

constexpr uint64_t HIDDEN_POLL_MICROS = 20000;

void PollEvents() {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) KitSystemEvent(&event);
}

// Minimised, or hidden in any other way (another desktop, a full screen left for another
// program), the window holds the game where it is, so that no frame of play passes unseen. The
// music plays on from its buffer, kept filled. A close or an ending signal still ends the wait.
bool WindowHidden() {
    SDL_Window* window = static_cast<SDL_Window*>(KitWindowHandle());
    return window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

void HoldWhileHidden() {
    while (WindowHidden() && !KitWindowClosed()) {
        KitSleepMicros(HIDDEN_POLL_MICROS);
        PollEvents();
        KitRefillMusic();
    }
}

}  // namespace

void KitPumpEvents() {
    PollEvents();
    KitRefillMusic();
    HoldWhileHidden();
}

// A posted quit and an ending signal end the message loop as a closed window does.
bool KitWindowClosed() { return gWindowClosed || gQuitPosted || gKitCloseSignalled; }

// The hook sees how many pumps came before this one; the input script moves on once this pump is
// done, so word k is read between the k-th and the next call.
int ProcessWindowMessages() {
    if (gPumpHook) gPumpHook(gPumpCount, gPumpUser);
    KitPumpEvents();
    gPumpCount++;
    return KitWindowClosed() ? -1 : 0;
}

void PostQuitMessage(int code) {
    KitLog("PostQuitMessage", {code});
    gQuitPosted = true;
}

int WaitMilliseconds(int milliseconds) {
    KitLog("WaitMilliseconds", {milliseconds});
    uint64_t end =
        KitNowMicros() + static_cast<uint64_t>(milliseconds > 0 ? milliseconds : 0) * 1000u;
    for (;;) {
        KitPumpEvents();
        uint64_t now = KitNowMicros();
        if (now >= end) break;
        uint64_t left = end - now;
        KitSleepMicros(left < 1000u ? left : 1000u);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Test seam

void KitTestSetInputScript(const std::vector<int>& words) {
    gScript = words;
    gScriptSet = true;
    gScriptHeld = false;
    gPumpCount = 0;
}

void KitTestSetInput(int word) {
    gScript.assign(1, word);
    gScriptSet = true;
    gScriptHeld = true;
    gPumpCount = 0;
}

void KitTestClearInput() {
    gScript.clear();
    gScriptSet = false;
    gScriptHeld = false;
}

int KitTestPumpCount() { return gPumpCount; }

bool KitScriptedInput(int* word) {
    if (!gScriptSet) return false;
    if (gScriptHeld)
        *word = gScript[0];
    else
        *word = gPumpCount < static_cast<int>(gScript.size()) ? gScript[gPumpCount] : 0;
    return true;
}

void KitTestSetPumpHook(KitPumpHook hook, void* user) {
    gPumpHook = hook;
    gPumpUser = user;
}

void KitTestRequestClose() { gWindowClosed = true; }

void KitTestSetMessageBoxAnswer(int answer) { gMessageBoxAnswer = answer; }

void KitTestResetSystem() {
    gWindowClosed = false;
    gQuitPosted = false;
    KitTestClearInput();
    gPumpCount = 0;
    gPumpHook = nullptr;
    gPumpUser = nullptr;
    gMessageBoxAnswer = 0;
    KitTestSetRestartProgram("");
}

// ---------------------------------------------------------------------------------------------
// Message boxes

namespace {

// For runs of the real game with nobody at the screen: yes, no or cancel.
int EnvironmentAnswer(UINT style) {
    const char* value = getenv("QUENDRA_MESSAGEBOX_ANSWER");
    if (!value || !*value) return 0;
    if (!KitIsYesNoCancel(style)) return IDOK;
    if (strcmp(value, "yes") == 0) return IDYES;
    if (strcmp(value, "no") == 0) return IDNO;
    if (strcmp(value, "cancel") == 0) return IDCANCEL;
    return 0;
}

}  // namespace

// The box is the kit's own (see kit_message_box.cpp); a box that cannot be shown (no display)
// answers 0, which the game takes as "any other answer".
int MessageBoxA(HWND owner, const char* utf8Text, const char* utf8Caption, UINT style) {
    KitLogText("MessageBoxA", utf8Text, {static_cast<long long>(style)});
    if (gMessageBoxAnswer != 0) return gMessageBoxAnswer;
    if (int answer = EnvironmentAnswer(style)) return answer;
    // Only our own window can own the box.
    void* window = owner && owner == KitWindowHandle() ? owner : nullptr;
    return KitShowMessageBox(window, utf8Text ? utf8Text : "", utf8Caption, style);
}

// ---------------------------------------------------------------------------------------------
// Files

int SetFileAttributesA(const char* name, DWORD attributes) {
    KitLogText("SetFileAttributesA", name, {static_cast<long long>(attributes)});
    struct stat st;
    // Only a regular file has attributes the game would change; a device or a pipe behind the
    // name is left alone, as if missing, and so is a link: the file it names is the player's,
    // kept elsewhere with the permissions they gave it.
    if (!name || lstat(name, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // Every attribute the game sets means "normal": writable by its owner.
    return chmod(name, (st.st_mode & 07777) | S_IWUSR) == 0 ? 1 : 0;
}

namespace {

// Handles are slots of this table, so CloseHandle can never close a descriptor it did not open.
std::array<int, 32> gFiles = [] {
    std::array<int, 32> files;
    files.fill(-1);
    return files;
}();

int FileSlot(HANDLE handle) {
    intptr_t slot = reinterpret_cast<intptr_t>(handle) - 1;
    if (slot < 0 || slot >= static_cast<intptr_t>(gFiles.size()) || gFiles[slot] < 0) return -1;
    return static_cast<int>(slot);
}

}  // namespace

// Opens with no access rights, as the game asks: the file need not be readable to be measured.
HANDLE CreateFileA(const char* name, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
    KitLogText("CreateFileA", name, {});
    if (!name) return INVALID_HANDLE_VALUE;
    size_t slot = 0;
    while (slot < gFiles.size() && gFiles[slot] >= 0) slot++;
    if (slot == gFiles.size()) return INVALID_HANDLE_VALUE;
    int fd = open(name, O_PATH | O_CLOEXEC);
    if (fd < 0) return INVALID_HANDLE_VALUE;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        return INVALID_HANDLE_VALUE;
    }
    gFiles[slot] = fd;
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(slot + 1));
}

DWORD GetFileSize(HANDLE file, DWORD* high) {
    int slot = FileSlot(file);
    struct stat st;
    if (slot < 0 || fstat(gFiles[slot], &st) != 0) return 0xFFFFFFFFu;
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (high) *high = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

int CloseHandle(HANDLE handle) {
    int slot = FileSlot(handle);
    if (slot < 0) return 0;
    close(gFiles[slot]);
    gFiles[slot] = -1;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Restart

namespace {

constexpr const char* RUNNING_PROGRAM = "/proc/self/exe";

// The game's folder, and the folder its settings file leads into through a link (see
// KitTakeSingleCopyLock).
constexpr size_t FOLDER_LOCKS = 2;
// The descriptors that hold those folders' locks, once taken; -1 for none. Constant-initialised,
// so that a lock may be taken even before main.
int gLockDescriptors[FOLDER_LOCKS] = {-1, -1};

// What the restart knows, made on first use rather than with the program's static objects, so
// that it may be asked for from anywhere, even before main.
struct RestartState {
    std::vector<char*> arguments;  // main's own, which live as long as the process
    std::string startedAs;         // the program as it was started, as a path from anywhere
    std::string testProgram;       // what the restart starts instead of the running program
    // What the previous image of this process handed down (see KIT_RESTART_VARIABLE), read once,
    // whoever asks first.
    bool handedDownRead = false;
    int handedDownLocks[FOLDER_LOCKS] = {-1, -1};
    std::string handedDownStartedAs;
};

RestartState& Restart() {
    static RestartState state;
    return state;
}

// Only the image before this one, in this same process, can have written our own process id
// (exec keeps it): a value passed down by a parent, or left over from one, names another process
// and is not ours, so nothing in it is taken. It is removed either way, so that nothing this
// process starts inherits it.
void ReadHandedDown() {
    RestartState& restart = Restart();
    if (restart.handedDownRead) return;
    restart.handedDownRead = true;
    const char* value = getenv(KIT_RESTART_VARIABLE);
    if (!value) return;
    const std::string text = value;
    unsetenv(KIT_RESTART_VARIABLE);
    const char* field = text.c_str();
    char* end = nullptr;
    const long pid = strtol(field, &end, 10);
    if (end == field || *end != ' ' || pid != getpid()) return;
    // The descriptors, separated by commas; -1 alone: the previous image played unlocked.
    int locks[FOLDER_LOCKS] = {-1, -1};
    size_t count = 0;
    do {
        field = end + 1;
        const long lock = strtol(field, &end, 10);
        if (end == field || lock < -1 || lock > INT_MAX) return;
        if (lock >= 0 && count < FOLDER_LOCKS) locks[count++] = static_cast<int>(lock);
    } while (*end == ',');
    if (*end != ' ' && *end != '\0') return;
    std::copy(locks, locks + FOLDER_LOCKS, restart.handedDownLocks);
    if (*end == ' ' && end[1] == '/') restart.handedDownStartedAs = end + 1;
}

// The environment for the next image: this one's, with what it hands down in place of anything
// of that name already there.
std::vector<char*> EnvironmentHandingDown(std::string& handed) {
    std::string locks;
    for (int fd : gLockDescriptors)
        if (fd >= 0) locks += (locks.empty() ? "" : ",") + std::to_string(fd);
    handed = std::string(KIT_RESTART_VARIABLE) + "=" + std::to_string(getpid()) + " " +
             (locks.empty() ? "-1" : locks) + " " + Restart().startedAs;
    const size_t nameLength = strlen(KIT_RESTART_VARIABLE);
    std::vector<char*> environment;
    for (char** entry = environ; entry && *entry; entry++)
        if (strncmp(*entry, KIT_RESTART_VARIABLE, nameLength) != 0 || (*entry)[nameLength] != '=')
            environment.push_back(*entry);
    environment.push_back(handed.data());
    environment.push_back(nullptr);
    return environment;
}

// The name the program was started by leads to it from the folder it was started in, or, with
// no '/' in it, through the PATH as a shell looks it up. Empty when it leads nowhere.
std::string FindStartedProgram(const char* name) {
    if (!name || !*name) return {};
    char folder[4096];
    if (strchr(name, '/')) {
        if (name[0] == '/') return name;
        return getcwd(folder, sizeof folder) ? std::string(folder) + "/" + name : std::string();
    }
    const char* path = getenv("PATH");
    std::string paths = path ? path : "";
    for (size_t start = 0; start <= paths.size();) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        // An empty entry is the working folder.
        std::string dir = end > start ? paths.substr(start, end - start) : std::string(".");
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return FindStartedProgram(candidate.c_str());
        start = end + 1;
    }
    return {};
}

// The running program's file by its path, empty where /proc is missing.
std::string RunningProgramPath() {
    std::string exe(4096, '\0');
    ssize_t length = readlink(RUNNING_PROGRAM, exe.data(), exe.size());
    if (length <= 0 || static_cast<size_t>(length) >= exe.size()) return {};
    exe.resize(static_cast<size_t>(length));
    return exe;
}

bool SameFile(const char* a, const char* b) {
    struct stat first, second;
    return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Where the restart looks for the program, in turn while it finds nothing. The process keeps the
// name it goes by: the program as it was started (through a link, say) when that is still the
// file that runs, else the running file by its path; then the file that runs, wherever it went
// since; and the program as it was started, where /proc is missing.
std::vector<std::string> RestartPrograms() {
    const RestartState& restart = Restart();
    const std::string& startedAs = restart.startedAs;
    if (!restart.testProgram.empty()) {
        std::vector<std::string> programs = {restart.testProgram};
        if (!startedAs.empty()) programs.push_back(startedAs);
        return programs;
    }
    const bool startedAsRuns = !startedAs.empty() && SameFile(startedAs.c_str(), RUNNING_PROGRAM);
    std::vector<std::string> programs;
    if (startedAsRuns) programs.push_back(startedAs);
    std::string path = RunningProgramPath();
    if (!path.empty()) programs.push_back(path);
    programs.push_back(RUNNING_PROGRAM);
    if (!startedAs.empty() && !startedAsRuns) programs.push_back(startedAs);
    return programs;
}

// WinExec's answers for a program that did not start.
UINT WhyNotStarted(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return 2;  // the file was not found
        case EACCES:
        case EPERM:
            return 5;  // access denied
        case ENOMEM:
        case E2BIG:
            return 0;  // out of memory or resources
        default:
            return 11;  // not a program this system can run
    }
}

}  // namespace

// A restarted image keeps the path the first image resolved: its name may be relative to a folder
// the process has left since, and found again from the game's folder it leads elsewhere or
// nowhere.
void KitKeepProgramArguments(int argc, char** argv) {
    RestartState& restart = Restart();
    restart.arguments.assign(argv, argv + argc);
    restart.arguments.push_back(nullptr);
    ReadHandedDown();
    if (!restart.handedDownStartedAs.empty())
        restart.startedAs = restart.handedDownStartedAs;
    else
        restart.startedAs = argc > 0 ? FindStartedProgram(argv[0]) : std::string();
}

std::string KitStartedProgramPath() { return Restart().startedAs; }

void KitTestSetRestartProgram(const std::string& path) { Restart().testProgram = path; }

// The game restarts to take on new settings, and always means itself: the running program
// replaces its own image, in the same process, under whatever name it was installed and with the
// arguments it was given, so that whoever started it (a terminal, a launcher) keeps waiting for
// it. It is found through /proc, or where /proc is missing, as the program it was started as;
// never through a shell. The new image learns from its environment which descriptor holds the
// folder's lock and what the program was started as, which needs no /proc.
//
// An ending signal is never lost on the way: one taken before this point ends the program
// instead (a value above 31, as a program that started, and nothing is started), and from here
// the ending signals stay blocked into the new image, which takes one that came in between as
// soon as its handlers are in place. Returns only when no new image started.
UINT WinExec(const char* command, UINT show) {
    KitLogText("WinExec", command, {static_cast<long long>(show)});
    const sigset_t ending = KitEndingSignals();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &ending, &before);
    if (gKitCloseSignalled) {
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return 33;
    }
    std::string tried;
    int error = ENOENT;
    std::string handed;
    const std::vector<char*> environment = EnvironmentHandingDown(handed);
    for (std::string& program : RestartPrograms()) {
        std::vector<char*> arguments = Restart().arguments;
        if (arguments.empty()) arguments = {program.data(), nullptr};
        fflush(nullptr);  // what is buffered would be lost with this image
        execve(program.c_str(), arguments.data(), environment.data());
        error = errno;
        tried = program;
        if (error != ENOENT && error != ENOTDIR) break;
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    fprintf(stderr, "QUENDRA: cannot restart %s: %s\n", tried.c_str(), strerror(error));
    return WhyNotStarted(error);
}

// ---------------------------------------------------------------------------------------------
// One running copy

// The lock is a flock on the game's folder itself (the working folder by now), so two copies of
// one game never save over each other whatever their environments, while copies of the game in
// other folders run side by side. Nothing is made for it and nothing is opened by a name that a
// link could stand at, so whatever stands beside the game (a file left by root, a folder, a link)
// neither keeps a copy from locking nor gets written. Any copy that can read the folder takes it;
// one that cannot open its folder at all plays unlocked and says so.
//
// A game's settings file may be a link into another game's folder, whose copy saves the same file:
// the folder the link finally leads into is locked too, so that of two copies sharing the
// settings the second is refused as if it were started from the first one's folder, and neither
// saves its records and clocks over the other's session. That folder is only opened to be read,
// never written through, and is compared with the game's own by device and inode: a link back
// into the game's folder, by whatever path, needs no second lock (which its own would refuse).
//
// A flock belongs to the open description, not to the process: the descriptors are opened without
// close-on-exec, so the restart, a new image of the same process, inherits the descriptions that
// hold the locks and keeps them instead of opening others, and no other copy can come in between.
// The restart hands their numbers down (see WinExec); the new image takes one only when it is the
// folder it locks and holds that lock, and, where /proc shows a lock's owner, when that owner is
// this process. No close of another descriptor of a folder lets it go; it goes when the process
// ends.

namespace {

constexpr int MAX_LINKS = 40;  // as the system follows them

bool SameFolder(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsTheFolder(int fd, const struct stat& folder) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && SameFolder(st, folder);
}

// This process's number as /proc shows it, which is how it shows a lock's owner (in a container
// it may differ from getpid()); 0 when unknown.
long ProcPid() {
    char number[32];
    const ssize_t n = readlink("/proc/self", number, sizeof number - 1);
    if (n <= 0) return 0;
    number[n] = '\0';
    return strtol(number, nullptr, 10);
}

enum class LockOwner { THIS_PROCESS, ANOTHER, NOT_SHOWN };

// Whom the kernel shows as the owner of a write flock on this descriptor's own open description.
// A description that a parent process locked and passed on (this program started by a copy of the
// game, or by any launcher holding a lock on the folder) names that process; one with no lock
// names nobody, which is not this process either. Without /proc nothing is shown.
LockOwner OwnerOfTheLock(int fd) {
    const long pid = ProcPid();
    char name[64];
    snprintf(name, sizeof name, "/proc/self/fdinfo/%d", fd);
    FILE* info = pid > 0 ? fopen(name, "re") : nullptr;
    if (!info) return LockOwner::NOT_SHOWN;
    LockOwner owner = LockOwner::ANOTHER;
    char line[256];
    while (fgets(line, sizeof line, info)) {
        int index = 0;
        long shown = 0;
        char kind[16], mode[16], access[16];
        if (sscanf(line, "lock: %d: %15s %15s %15s %ld", &index, kind, mode, access, &shown) == 5 &&
            strcmp(kind, "FLOCK") == 0 && strcmp(access, "WRITE") == 0 && shown == pid)
            owner = LockOwner::THIS_PROCESS;
    }
    fclose(info);
    return owner;
}

// Whether this process holds the folder's lock by this descriptor. Taking it again succeeds at
// once on the description that holds it, and fails on any other while the lock is held.
bool HoldsTheLock(int fd, const struct stat& folder) {
    return fd >= 0 && IsTheFolder(fd, folder) && OwnerOfTheLock(fd) != LockOwner::ANOTHER &&
           flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// Whether this process holds a lock, on whatever folder, by this descriptor.
bool HoldsAFolderLock(int fd) {
    struct stat folder;
    return fd >= 0 && fstat(fd, &folder) == 0 && HoldsTheLock(fd, folder);
}

// The descriptors by which this process may already hold a folder's lock: this image's own, and
// after a restart those the previous image handed down (looked at once).
struct Held {
    int descriptors[2 * FOLDER_LOCKS];
};
Held HeldBefore() {
    ReadHandedDown();
    Held held;
    int* handedDown = Restart().handedDownLocks;
    for (size_t i = 0; i < FOLDER_LOCKS; i++) {
        held.descriptors[i] = gLockDescriptors[i];
        held.descriptors[FOLDER_LOCKS + i] = handedDown[i];
        handedDown[i] = -1;
    }
    return held;
}

// Locks the folder at path, or finds that one of the descriptors held before holds its lock for
// this process, and sets *holder; a folder that is `skip` (the game's own, locked already) is
// left alone, *holder -1. The folder is opened, and then known by what was opened, so that no
// link changed in between can make it another; one that cannot be opened is still found by its
// name among those held before. 0 once done, else why not: EWOULDBLOCK while another copy holds
// the lock.
int LockFolder(const char* path, const struct stat* skip, const Held& before, int* holder,
               struct stat* folder) {
    *holder = -1;
    const int fd = open(path, O_RDONLY | O_DIRECTORY);
    const int openError = errno;
    if (fd >= 0 ? fstat(fd, folder) != 0 : stat(path, folder) != 0) {
        const int error = fd >= 0 ? errno : openError;
        if (fd >= 0) close(fd);
        return error;
    }
    if (skip && SameFolder(*folder, *skip)) {
        if (fd >= 0) close(fd);
        return 0;
    }
    // A number handed down that was not open may be the one just opened: that one is new.
    for (int candidate : before.descriptors)
        if (candidate != fd && HoldsTheLock(candidate, *folder)) {
            if (fd >= 0) close(fd);
            *holder = candidate;
            return 0;
        }
    if (fd < 0) return openError;
    // Never closed once it holds the lock: it stays open through the restart's exec, and the
    // process's end lets the lock go.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        *holder = fd;
        return 0;
    }
    const int error = errno;
    close(fd);  // it holds nothing
    return error;
}

// The folder that the file at name finally lands in through its chain of links, as the settings'
// save follows them (player_files.cpp); a dangling link's too, where the first save makes the
// file. False when name is no link. Where the chain does not end, *error says so (else 0) and
// the folder is that of the last name reached.
bool FolderLinkedTo(const char* name, std::string& folder, int* error) {
    std::string path = name;
    int hops = 0;
    char target[4096];
    ssize_t n;
    while ((n = readlink(path.c_str(), target, sizeof target - 1)) >= 0 && ++hops <= MAX_LINKS) {
        target[n] = '\0';
        const size_t slash = path.rfind('/');
        path = target[0] == '/' || slash == std::string::npos ? std::string(target)
                                                              : path.substr(0, slash + 1) + target;
    }
    *error = hops > MAX_LINKS ? ELOOP : 0;
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    return hops > 0;
}

void SayUnlocked(int error) {
    fprintf(stderr,
            "QUENDRA: the game's folder cannot be locked, so a second copy would not be kept "
            "out: %s\n",
            strerror(error));
}

// A folder empty where the links lead nowhere.
void SaySharedUnlocked(const char* name, const std::string& folder, int error) {
    const std::string where =
        folder.empty() ? "nowhere" : "into " + folder + ", which cannot be locked";
    fprintf(stderr,
            "QUENDRA: %s leads %s, so another copy that shares the file would not be kept out: "
            "%s\n",
            name, where.c_str(), strerror(error));
}

}  // namespace

bool KitTakeSingleCopyLock(const char* sharedFile) {
    const Held before = HeldBefore();
    int taken[FOLDER_LOCKS] = {-1, -1};
    struct stat own;
    int error = LockFolder(".", nullptr, before, &taken[0], &own);
    if (error == EWOULDBLOCK) return false;
    if (error) SayUnlocked(error);
    const bool ownKnown = error == 0 || stat(".", &own) == 0;
    std::string shared;
    if (sharedFile && FolderLinkedTo(sharedFile, shared, &error)) {
        struct stat folder;
        if (!error)
            error =
                LockFolder(shared.c_str(), ownKnown ? &own : nullptr, before, &taken[1], &folder);
        if (error == EWOULDBLOCK) {
            // What this call took goes with the refusal; what was held before stays held.
            if (taken[0] >= 0 &&
                std::find(std::begin(before.descriptors), std::end(before.descriptors), taken[0]) ==
                    std::end(before.descriptors))
                close(taken[0]);
            return false;
        }
        if (error) SaySharedUnlocked(sharedFile, error == ELOOP ? "" : shared, error);
    }
    // A lock held before and no longer wanted (the settings now lead elsewhere) is let go, so
    // that it keeps out neither a copy there nor this process, should the link lead back.
    for (int fd : before.descriptors)
        if (std::find(taken, taken + FOLDER_LOCKS, fd) == taken + FOLDER_LOCKS &&
            HoldsAFolderLock(fd))
            close(fd);
    std::copy(taken, taken + FOLDER_LOCKS, gLockDescriptors);
    return true;
}
