// The kit's start and end, the message pump and window-close flag, waits, and the Windows calls
// the game makes (message boxes, file attributes and sizes, the restart) over SDL and POSIX.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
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
std::string gRestartFolder;  // where the restart looks instead of the executable's folder

int gLockFd = -1;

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

void KitPumpEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) KitSystemEvent(&event);
    }
    KitRefillMusic();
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
    gRestartFolder.clear();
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

// The folder of the running executable with its closing '/', whatever the working directory;
// empty if unknown.
std::string ProgramFolder() {
    if (!gRestartFolder.empty()) return gRestartFolder + "/";
    std::string exe(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", exe.data(), exe.size());
    if (length <= 0 || static_cast<size_t>(length) >= exe.size()) return {};
    exe.resize(static_cast<size_t>(length));
    return exe.substr(0, exe.rfind('/') + 1);
}

}  // namespace

void KitTestSetRestartFolder(const std::string& folder) { gRestartFolder = folder; }

// The program named by the command, found beside this one, replaces it in the same process, so
// that whoever started the game (a terminal, a launcher) keeps waiting for it. The name is used
// as it is, never read by a shell. Returns only when the program could not be started.
UINT WinExec(const char* command, UINT show) {
    KitLogText("WinExec", command, {static_cast<long long>(show)});
    if (!command || !*command) return 2;
    std::string folder = ProgramFolder();
    if (folder.empty()) {
        fprintf(stderr, "QUENDRA: cannot restart: the game's own folder is unknown\n");
        return 3;  // the path was not found
    }
    std::string path = folder + command;
    char* argv[] = {path.data(), nullptr};
    fflush(nullptr);  // what is buffered would be lost with this image
    execv(path.c_str(), argv);
    int error = errno;
    fprintf(stderr, "QUENDRA: cannot restart %s: %s\n", path.c_str(), strerror(error));
    if (error == ENOENT) return 2;  // the file was not found
    if (error == EACCES) return 5;  // access denied
    return 11;                      // not a program this system can run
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
// A flock belongs to the open description, not to the process: the descriptor is opened without
// close-on-exec, so the restart, a new image of the same process, inherits the description that
// holds the lock and keeps it instead of opening another, and no other copy can come in between.
// No close of another descriptor of the folder lets it go; it goes when the process ends.

namespace {

bool IsTheFolder(int fd, const struct stat& folder) {
    struct stat st;
    return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_dev == folder.st_dev &&
           st.st_ino == folder.st_ino;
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

// Whether the kernel reports, for this descriptor's own open description, a flock that this
// process took. A description that a parent process locked and passed on (this program started
// by a copy of the game, or by any launcher holding a lock on the folder) names that process.
bool LockedByThisProcess(int fd, long pid) {
    char name[64];
    snprintf(name, sizeof name, "/proc/self/fdinfo/%d", fd);
    FILE* info = fopen(name, "re");
    if (!info) return false;
    bool ours = false;
    char line[256];
    while (fgets(line, sizeof line, info)) {
        int index = 0;
        long owner = 0;
        char kind[16], mode[16], access[16];
        if (sscanf(line, "lock: %d: %15s %15s %15s %ld", &index, kind, mode, access, &owner) == 5 &&
            strcmp(kind, "FLOCK") == 0 && strcmp(access, "WRITE") == 0 && owner == pid)
            ours = true;
    }
    fclose(info);
    return ours;
}

// The descriptor by which this process already holds the folder's lock (after a restart, the one
// the previous image left open), or -1.
int HeldLockDescriptor() {
    struct stat folder;
    const long pid = ProcPid();
    if (pid <= 0 || stat(".", &folder) != 0) return -1;
    DIR* fds = opendir("/proc/self/fd");
    if (!fds) return -1;
    int held = -1;
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long number = strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || number == dirfd(fds)) continue;
        const int fd = static_cast<int>(number);
        // Taking it again succeeds at once on the description that holds it.
        if (IsTheFolder(fd, folder) && LockedByThisProcess(fd, pid) &&
            flock(fd, LOCK_EX | LOCK_NB) == 0) {
            held = fd;
            break;
        }
    }
    closedir(fds);
    return held;
}

void SayUnlocked(int error) {
    fprintf(stderr,
            "QUENDRA: the game's folder cannot be locked, so a second copy would not be kept "
            "out: %s\n",
            strerror(error));
}

}  // namespace

bool KitTakeSingleCopyLock() {
    const int held = HeldLockDescriptor();
    if (held >= 0) {
        gLockFd = held;
        return true;
    }
    const int fd = open(".", O_RDONLY | O_DIRECTORY);  // kept open through the restart's exec
    if (fd < 0) {
        SayUnlocked(errno);
        return true;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        gLockFd = fd;
        return true;
    }
    const int error = errno;
    close(fd);  // it holds nothing
    if (error == EWOULDBLOCK) return false;
    SayUnlocked(error);
    return true;
}
