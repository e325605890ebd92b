// What a real talsor61 has done so far, seen from outside: whether it is still running, the moment
// its screen is up and its session's clock runs, and a line it said. A busy machine stretches a
// start many times over, so the tests wait on these rather than on the wall clock.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/game_program_support.h"

namespace game_program {

// Whether the process has ended, without taking its status: WaitForProgram still gets it.
inline bool HasEnded(pid_t pid) {
    siginfo_t info = {};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == pid;
}

// Watches a folder copy's data from before the game starts there. The first data file the game
// opens is the loading picture, just after its screen is up and its session's clock starts: from
// then on, whatever time passes is the session's (a restart's new image opens it once more). The
// sound effects, loaded next, tell the same where the pictures cannot be opened at all.
class GameUpWatch {
public:
    explicit GameUpWatch(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) return;
        for (const char* data : {"dat", "se"})
            inotify_add_watch(fd_, (dir / data).c_str(), IN_OPEN);
    }
    ~GameUpWatch() {
        if (fd_ >= 0) close(fd_);
    }
    GameUpWatch(const GameUpWatch&) = delete;
    GameUpWatch& operator=(const GameUpWatch&) = delete;

    // Whether the game came up before it ended or the seconds ran out. Seen once, it stays seen
    // (a second start needs a watch of its own).
    bool WaitUntilUp(pid_t pid, int seconds) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!up_ && fd_ >= 0) {
            pollfd wait = {fd_, POLLIN, 0};
            if (poll(&wait, 1, 50) == 1) ReadEvents();
            if (up_ || HasEnded(pid) || std::chrono::steady_clock::now() > deadline) break;
        }
        return up_;
    }

private:
    void ReadEvents() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                // A file in the folder, not the folder itself listed.
                if (event->len > 0 && !(event->mask & IN_ISDIR)) up_ = true;
                p += sizeof(inotify_event) + event->len;
            }
        }
    }

    int fd_;
    bool up_ = false;
};

// Whether the file came to hold part before the process ended (what it said then is read once
// more) or the seconds ran out.
inline bool WaitUntilSaid(pid_t pid, const fs::path& file, const std::string& part, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const bool ended = HasEnded(pid);
        if (ReadText(file).find(part) != std::string::npos) return true;
        if (ended || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

}  // namespace game_program
