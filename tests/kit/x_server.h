// An X server of a test's own (Xvfb), for the tests that need a real X display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace x_server {

struct Server {
    pid_t pid = 0;  // 0: none came up
    int display = 0;
};

// Whether the server says its number on the pipe, whole: it writes the number and then a
// newline, and a server whose pipe is closed between the two dies of it.
inline bool SaysNumber(int fd, int number) {
    std::string said;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (said.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd wait = {fd, POLLIN, 0};
        char buffer[16];
        ssize_t n = 0;
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) != 1 ||
            (n = read(fd, buffer, sizeof buffer)) <= 0)
            return false;
        said.append(buffer, static_cast<size_t>(n));
    }
    return said == std::to_string(number) + "\n";
}

inline void Stop(Server& server) {
    if (server.pid <= 0) return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server = {};
}

// A server with one screen of this size ("1920x1080") on a display of first .. last whose lock
// is free. The search begins at an offset of the caller's, so that tests started together do
// not all race for the same number; a server that lost the race ends by itself.
inline Server Start(const std::string& size, int first, int last, int offset) {
    const int count = last - first + 1;
    for (int i = 0; i < count; i++) {
        const int n = first + (offset + i) % count;
        if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0) continue;
        int ready[2];
        if (pipe(ready) != 0) return {};
        Server server = {fork(), n};
        if (server.pid == 0) {
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string display = ":" + std::to_string(n), fd = std::to_string(ready[1]),
                              screen = size + "x24";
            execlp("Xvfb", "Xvfb", display.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                   screen.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        const bool up = server.pid > 0 && SaysNumber(ready[0], n);
        close(ready[0]);
        if (up) return server;
        Stop(server);
    }
    return {};
}

// A config for i3 as the tests run it, in a file of its own that the caller removes; empty when
// none could be written. Thin borders and no bar: a window's tile is the screen but for two pixels
// on each side. The first line tells i3 the config's version, which it would otherwise convert.
inline std::string WriteI3Config() {
    char name[] = "/tmp/quendra_i3_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return {};
    const std::string text =
        "# i3 config file (v4)\nfont pango:monospace 8\ndefault_border pixel 2\n";
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    if (!written) unlink(name);
    return written ? name : "";
}

}  // namespace x_server
