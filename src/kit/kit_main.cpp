// The program's entry point: its standard descriptors and SIGPIPE made safe, the game's folder as
// the working folder, the signals that end the program taken as a closed window, one running copy
// per folder, then the game's own WinMain.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "../base/kit.h"
#include "kit_internal.h"

namespace {

// Started with standard input, output or error closed (a launcher, "talsor61 >&- 2>&-"), the
// next files opened would take those numbers: the folder's lock, then the display's connection,
// and every line the game says on standard error would go into the X connection and hang it.
// Each closed one is opened on /dev/null first, before anything else is opened.
void OwnTheStandardDescriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int null = open("/dev/null", O_RDWR);
        if (null < 0 || null == fd) continue;  // the lowest free number is fd, as a rule
        dup2(null, fd);
        close(null);
    }
}

// A line said to standard error after its reader went away (a log window closed, a filter that
// ended) must not end the game unsaved: the write fails quietly instead. The restart's new image
// keeps this ignored disposition across the exec, which suits it, being this same program.
void IgnoreWritesNobodyReads() { signal(SIGPIPE, SIG_IGN); }

// The game finds dat/, se/, replay/ and its settings beside itself, so a launcher or a shell in
// any other folder starts the same game. The restart, a new image of this same executable, comes
// through here again and lands in the same folder. Where /proc is missing (a restricted sandbox)
// the program is found by the name it was started by, its links followed to the file itself.
void EnterTheGameFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string program;
    if (n > 0) {
        path[n] = '\0';
        program = path;
    } else if (const std::string startedAs = KitStartedProgramPath();
               !startedAs.empty() && realpath(startedAs.c_str(), path)) {
        program = path;
    } else {
        fprintf(stderr, "QUENDRA: cannot find the game's folder: %s\n", strerror(errno));
        return;
    }
    std::string folder(program);
    folder.erase(folder.rfind('/') + 1);
    if (chdir(folder.c_str()) != 0)
        fprintf(stderr, "QUENDRA: cannot enter the game's folder %s: %s\n", folder.c_str(),
                strerror(errno));
}

// The first ending signal asks the program to end, as a closed window does. A second request ends
// it at once, for a game that no longer gets to its next frame: the same signal again at a
// person's pace (a second Ctrl+C), or any of them a clear moment after the first. What comes with
// the first is that same request: a session's or the machine's stop sends SIGTERM and at once
// SIGHUP, and a sender that signals the program and then its group (GNU timeout) delivers the
// same signal twice, quicker than anyone presses a key twice. The kit's threads (SDL's, the
// graphics driver's) keep these signals blocked, so they come to the main thread, which holds
// them back across the restart.
constexpr long long ONE_REQUEST_NS = 100'000'000;  // the same signal, from one sender
constexpr long long CLEAR_MOMENT_NS = 1'000'000'000;

// The first signal and when it came. Only the handler touches them, one signal at a time.
int gFirstEndingSignal = 0;
timespec gFirstEndingAt = {};

// By the monotonic clock, which a signal handler may read and which no clock change moves.
bool ASecondRequest(int signal) {
    timespec now = {};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return true;  // unknown: as before, at once
    const long long since = (now.tv_sec - gFirstEndingAt.tv_sec) * 1'000'000'000LL +
                            (now.tv_nsec - gFirstEndingAt.tv_nsec);
    return since >= CLEAR_MOMENT_NS || (signal == gFirstEndingSignal && since >= ONE_REQUEST_NS);
}

extern "C" void OnEndingSignal(int signal) {
    const int savedErrno = errno;  // the code interrupted may be about to read it
    if (!gKitCloseSignalled) {
        gFirstEndingSignal = signal;
        clock_gettime(CLOCK_MONOTONIC, &gFirstEndingAt);
        gKitCloseSignalled = 1;
    } else if (ASecondRequest(signal)) {
        struct sigaction byDefault;
        std::memset(&byDefault, 0, sizeof byDefault);
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(signal, &byDefault, nullptr);
        raise(signal);  // delivered, by default, as the handler returns
    }
    errno = savedErrno;
}

// A log-out, a kill or Ctrl+C ends the program as the window's close button does: the screens
// unwind and the settings are saved once. Installed before the kit starts, so SDL keeps its own
// handlers out and a signal during start-up is not lost either. A restart comes here with the
// ending signals blocked; one that came in between is taken as they are let in, and that image
// ends before it starts anything.
//
// SIGHUP and SIGINT that whoever started the game set to be ignored stay ignored, as any program
// leaves them: nohup's SIGHUP, a background job's SIGINT in a shell without job control. The
// restart's exec keeps an ignored disposition (a handler it resets), so the new image finds them
// ignored as the first did. SIGTERM is the request to end, and is always taken.
void CloseOnEndingSignals() {
    const sigset_t ending = KitEndingSignals();
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnEndingSignal;
    action.sa_mask = ending;  // one at a time, so that the second is counted as such
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction inherited;
        if (signal != SIGTERM && sigaction(signal, nullptr, &inherited) == 0 &&
            inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    pthread_sigmask(SIG_UNBLOCK, &ending, nullptr);
}

}  // namespace

// The display is checked and the lock taken before WinMain, so a refused copy neither rewrites
// the settings file nor opens a window.
int main(int argc, char** argv) {
    OwnTheStandardDescriptors();
    IgnoreWritesNobodyReads();
    KitKeepProgramArguments(argc, argv);  // while the folder it was started from is current
    EnterTheGameFolder();
    CloseOnEndingSignals();
    if (gKitCloseSignalled) return 0;  // told to end before anything started: nothing to keep
    KitKeepLateWakeupsFromEndingTheGame();
    if (!KitCheckDisplay()) return 1;
    // The settings file, which another game's folder may share through a link (settings.cpp).
    if (!KitTakeSingleCopyLock("reconfig.cfg")) {
        fprintf(stderr, "QUENDRA: the game is already running from this folder\n");
        MessageBoxA(nullptr, "QUENDRA is already running from this folder.", "QUENDRA", MB_OK);
        return 1;
    }
    return WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
}
