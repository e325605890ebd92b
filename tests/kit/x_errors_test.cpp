// Which X protocol errors end the game: an event sent to a window already gone does not, as SDL's
// wakeup of a message box that has just closed can be; any other still does, as Xlib's own
// handler ends it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "kit/kit_internal.h"
#include "kit/x_server.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/Xlib.h>

namespace {

// A child process, with the game's handling in place, does something to a window it has just
// destroyed over a connection of its own and waits for the server's answer; its exit status.
int StatusAfterTouchingAGoneWindow(const std::string& display, void (*touch)(Display*, Window)) {
    pid_t child = fork();
    if (child == 0) {
        KitKeepLateWakeupsFromEndingTheGame();
        Display* x = XOpenDisplay(display.c_str());
        if (!x) _exit(3);
        Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(x, gone);
        touch(x, gone);
        XSync(x, False);  // where Xlib hands the server's error to the handler
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(XErrors, AnEventToAWindowAlreadyGoneEndsNothingWhileOtherErrorsStillEnd) {
    x_server::Server server = x_server::Start("640x480", 180, 199, getpid() + 11);
    if (server.pid == 0) GTEST_SKIP() << "no X server (scripts/setup.sh installs Xvfb)";
    const std::string display = ":" + std::to_string(server.display);

    EXPECT_EQ(StatusAfterTouchingAGoneWindow(display,
                                             [](Display* x, Window gone) {
                                                 XEvent wakeup = {};
                                                 wakeup.xclient.type = ClientMessage;
                                                 wakeup.xclient.window = gone;
                                                 wakeup.xclient.format = 8;
                                                 XSendEvent(x, gone, False, NoEventMask, &wakeup);
                                             }),
              0)
        << "a wakeup that came too late ended the program";
    EXPECT_EQ(StatusAfterTouchingAGoneWindow(display,
                                             [](Display* x, Window gone) { XMapWindow(x, gone); }),
              1)
        << "an error that means the game's own drawing failed no longer ends it";
    x_server::Stop(server);
}

}  // namespace
