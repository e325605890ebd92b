// The real game on a desktop of its own, for the end-to-end tests that need one: an X server with
// a window manager, keys typed through the X server, the game's windows found by their titles,
// and what the screen shows of them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "e2e/game_program_support.h"
#include "kit/x_server.h"

// Last: Xlib's macros (None, Bool, Status ...) would clash with the names above, so this header
// too comes after every other.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace desktop {

using namespace game_program;
namespace fs = std::filesystem;

inline bool Installed(const char* program) {
    for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (access((std::string(dir) + program).c_str(), X_OK) == 0) return true;
    return false;
}

// Runs a command of the X tools on the test's display; its output, or nullopt when it failed.
// A command that waits for a window that went away gives up after a while.
inline std::optional<std::string> OnDisplay(int display, const std::string& command) {
    std::string line =
        "DISPLAY=:" + std::to_string(display) + " timeout 30 " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    return pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

template <typename Condition>
bool WaitFor(Condition condition, int seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// A program on the display, what it prints going to the log; -1 when no process could be made.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
                   const std::string& log = "/dev/null") {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

inline void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
}

// Counts the events of a kind (inotify's mask) since the watch began: on a file, or on the
// entry of one name in a folder.
class FileEvents {
public:
    FileEvents(const fs::path& path, uint32_t mask, std::string name = {})
        : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(std::move(name)) {
        inotify_add_watch(fd_, path.c_str(), mask);
    }
    ~FileEvents() { close(fd_); }
    int Count() {
        alignas(inotify_event) char buffer[4096];
        ssize_t n;
        while ((n = read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (name_.empty() || (event->len > 0 && name_ == event->name)) count_++;
                p += sizeof(inotify_event) + event->len;
            }
        }
        return count_;
    }

private:
    int fd_;
    std::string name_;
    int count_ = 0;
};

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool"})
            if (!Installed(tool))
                GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
        dir_ = CopyGameFolder();
        ASSERT_FALSE(dir_.empty()) << "the game and its data have not been built";
    }

    // The desktop: a screen of this size with the window manager on it. A start that a busy
    // machine loses (a server or a window manager that never comes up) is made afresh once;
    // what went wrong is said either way, so that a start lost twice shows why.
    void StartDesktop(const std::string& size = "1920x1080") {
        std::string lost;
        for (int attempt = 1; attempt <= 2; attempt++) {
            const std::string why = TryDesktop(size);
            if (why.empty()) break;
            lost += "desktop start " + std::to_string(attempt) + ": " + why + "\n";
            Stop(wm_);
            Stop(server_);
            wm_ = server_ = 0;
        }
        if (!lost.empty()) std::cerr << lost;
        ASSERT_NE(server_, 0) << lost;
        x_ = XOpenDisplay((":" + std::to_string(display_)).c_str());
        ASSERT_NE(x_, nullptr) << "the test cannot reach its X server";
        // A window that went away between its search and a look at it reads as no window,
        // rather than ending the test program as Xlib's own handler would.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        Stop(game_);
        Stop(wm_);
        Stop(server_);
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    // A server and its window manager, up; otherwise what failed, the window manager's own
    // words included.
    std::string TryDesktop(const std::string& size) {
        if (!StartServer(size))
            return "no X server could be started on :" + std::to_string(FIRST_DISPLAY) +
                   " .. :" + std::to_string(LAST_DISPLAY);
        const fs::path log =
            fs::temp_directory_path() / ("quendra-openbox-" + std::to_string(getpid()) + ".log");
        wm_ = Spawn({"openbox"}, ":" + std::to_string(display_), log.string());
        if (wm_ < 0) return std::string("openbox could not be started: ") + strerror(errno);
        // The window manager is up once it has set up its desktops.
        std::string why;
        int status = 0;
        bool ended = false;
        const bool up = WaitFor(
            [&] {
                ended = waitpid(wm_, &status, WNOHANG) == wm_;
                return ended || OnDisplay(display_, "xdotool get_num_desktops");
            },
            20);
        if (ended) wm_ = 0;  // waited for, so its number may be another process's by now
        if (!up || ended) {
            why = ended ? "openbox ended with status " + std::to_string(status)
                        : "openbox set up no desktops in 20 s";
            why += "; openbox said: " + ReadText(log) + "; xdotool: " +
                   OnDisplay(display_, "xdotool get_num_desktops 2>&1; echo $?")
                       .value_or("(no answer)");
        }
        fs::remove(log);
        return why;
    }

    // Room for every desktop test at once on a machine with many cores; the kit's own test
    // server starts above these.
    static constexpr int FIRST_DISPLAY = 90, LAST_DISPLAY = 179;

    bool StartServer(const std::string& size) {
        x_server::Server server = x_server::Start(size, FIRST_DISPLAY, LAST_DISPLAY, getpid());
        server_ = server.pid;
        display_ = server.display;
        return server_ > 0;
    }

    // Settings for a game in a window with the frame paced by the vertical sync, so that no
    // first-run question comes before the title. Written over the file, whose owner stays.
    void WriteWindowedSettings() {
        for (int32_t& slot : gSettings) slot = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
        ScrambleSettingsForSave();
        std::vector<uint8_t> bytes;
        for (int32_t word : gSettingsFileImage)
            for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
        WriteBytes(dir_ / "reconfig.cfg", bytes);
    }

    void StartGame(const Start& how = {}) {
        game_ = StartProgram(
            dir_, {"DISPLAY=:" + std::to_string(display_), "SDL_AUDIODRIVER=dummy"}, how);
    }

    // The id of the game's window with exactly this title, once it is shown; the game's windows
    // are known by the name of its program. The titles are compared here: xdotool's own name
    // search does not match Japanese titles.
    std::string WindowNamed(const std::string& title, int seconds,
                            const std::string& program = "talsor61") {
        std::string found;
        WaitFor(
            [&] {
                auto ids =
                    OnDisplay(display_, "xdotool search --onlyvisible --classname " + program);
                size_t start = 0;
                while (ids && start < ids->size()) {
                    size_t end = ids->find('\n', start);
                    std::string id = ids->substr(start, end - start);
                    start = end == std::string::npos ? ids->size() : end + 1;
                    if (OnDisplay(display_, "xdotool getwindowname " + id) == title + "\n") {
                        found = id;
                        return true;
                    }
                }
                return false;
            },
            seconds);
        return found;
    }

    // Typed into the window that has the focus, held for a few frames as a player's key is.
    void Type(const std::string& window, const std::string& key) {
        OnDisplay(display_, "xdotool windowactivate --sync " + window);
        OnDisplay(display_, "xdotool keydown " + key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        OnDisplay(display_, "xdotool keyup " + key);
        // A menu acts on a press only after a frame with nothing held: on a slow machine (the
        // sanitizer build, a loaded one) the next key could otherwise come before the game read
        // this one's release, and two presses would read as one.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

    // On the results screen: YES and confirm, again and again, until the replay is saved under
    // this name; false when it is not within the time.
    bool SaveTheReplay(const std::string& window, const fs::path& saved, int seconds) {
        return WaitFor(
            [&] {
                Type(window, "Left");
                Type(window, "z");
                return fs::exists(saved);
            },
            seconds);
    }

    // The first run answered "play in a window", by the key a player would type.
    std::string OpenGameWindow() {
        StartGame();
        std::string box = WindowNamed("画面望度選択", 60);
        EXPECT_FALSE(box.empty()) << "the first-run question did not show";
        if (box.empty()) return {};
        Type(box, "n");
        std::string window = WindowNamed("QUENDRA", 60);
        EXPECT_FALSE(window.empty()) << "the game's window did not open; " << GameState();
        return window;
    }

    // A window's place and size on the screen; for a window the window manager framed, the
    // frame's, title bar and borders included.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    Rect Geometry(const std::string& id, bool withFrame) {
        Window window = std::stoul(id);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        while (withFrame && XQueryTree(x_, window, &root, &parent, &children, &count) &&
               parent != root) {
            if (children) XFree(children);
            window = parent;
        }
        if (children) XFree(children);
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, window, &a)) return {};
        Window child;
        int x = 0, y = 0;
        XTranslateCoordinates(x_, window, a.root, 0, 0, &x, &y, &child);
        return {x, y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
    }

    // Where the picture is in the window as the screen shows it: the box around every pixel that
    // is not black.
    Rect PictureIn(const std::string& id) {
        Rect inside = Geometry(id, false);
        XImage* image =
            XGetImage(x_, std::stoul(id), 0, 0, inside.width, inside.height, AllPlanes, ZPixmap);
        if (!image) return {};
        int left = inside.width, top = inside.height, right = -1, bottom = -1;
        for (int y = 0; y < inside.height; y++)
            for (int x = 0; x < inside.width; x++)
                if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        XDestroyImage(image);
        return {left, top, right - left + 1, bottom - top + 1};
    }

    // How many colours the window shows.
    size_t Colours(const std::string& id) {
        Rect inside = Geometry(id, false);
        XImage* image =
            XGetImage(x_, std::stoul(id), 0, 0, inside.width, inside.height, AllPlanes, ZPixmap);
        if (!image) return 0;
        std::unordered_set<unsigned long> colours;
        for (int y = 0; y < inside.height; y++)
            for (int x = 0; x < inside.width; x++)
                colours.insert(XGetPixel(image, x, y) & 0xFFFFFF);
        XDestroyImage(image);
        return colours.size();
    }

    // The title is on the screen: its picture has over ten thousand colours, the loading
    // picture and the logo a few thousand at most. A loaded machine takes its time to get there;
    // then the title's fade-in passes before it takes keys.
    bool WaitForTitle(const std::string& id) {
        bool shown = WaitFor([&] { return Colours(id) > 8000; }, 90);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return shown;
    }

    // The sockets a process holds, by the kernel's names for them.
    static std::set<std::string> Sockets(pid_t pid) {
        std::set<std::string> sockets;
        std::error_code error;
        for (const auto& fd :
             fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
            std::string target = fs::read_symlink(fd.path(), error).string();
            if (target.rfind("socket:", 0) == 0) sockets.insert(target);
        }
        return sockets;
    }

    // The process that made a window, as the window says.
    pid_t WindowPid(const std::string& id) {
        auto pid = OnDisplay(display_, "xdotool getwindowpid " + id);
        return pid ? static_cast<pid_t>(std::atoi(pid->c_str())) : 0;
    }

    // Whether the game's process runs on; one that ended is waited for and forgotten, so that
    // no later stop signals whatever process is given its number next.
    bool GameRuns() {
        if (game_ > 0 && waitpid(game_, nullptr, WNOHANG) == 0) return true;
        game_ = 0;
        return false;
    }

    // For a failure's message: whether the game runs on, or how it ended (its status read once,
    // and the process then forgotten as GameRuns forgets it).
    std::string GameState() {
        int status = 0;
        if (game_ <= 0) return "the game is not running";
        if (waitpid(game_, &status, WNOHANG) == 0) return "the game runs on";
        game_ = 0;
        return WIFEXITED(status)
                   ? "the game ended with status " + std::to_string(WEXITSTATUS(status))
                   : "the game was ended by signal " + std::to_string(WTERMSIG(status));
    }

    RunResult WaitForGame(int seconds, int closeAfter) {
        RunResult result = WaitForProgram(game_, seconds, closeAfter);
        game_ = 0;
        return result;
    }

    fs::path dir_;
    int display_ = 0;
    pid_t server_ = 0;
    pid_t wm_ = 0;
    pid_t game_ = 0;
    Display* x_ = nullptr;
};

}  // namespace desktop
