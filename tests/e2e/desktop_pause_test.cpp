// The pause of the real game on a desktop (an X server of its own with a window manager, keys
// typed through the X server): the shot and a direction held from play into the pause and let go
// after the pause key leave the game paused, neither thrown away for the title nor running on
// unattended, until the shot is pressed again.
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/settings.h"
// Last, for Xlib's macros.
#include "e2e/desktop_support.h"

namespace {

using namespace desktop;

class DesktopPauseTest : public DesktopTest {
protected:
    // The window's picture as the screen shows it, one pixel a word.
    std::vector<uint32_t> Picture(const std::string& id) {
        Rect inside = Geometry(id, false);
        std::vector<uint32_t> pixels;
        XImage* image =
            XGetImage(x_, std::stoul(id), 0, 0, inside.width, inside.height, AllPlanes, ZPixmap);
        if (!image) return pixels;
        for (int y = 0; y < inside.height; y++)
            for (int x = 0; x < inside.width; x++)
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }

    // The share of pixels that differ between two pictures of the same window, in thousandths.
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.empty() || a.size() != b.size()) return 1000;
        size_t n = 0;
        for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
        return static_cast<int>(n * 1000 / a.size());
    }

    void Keys(const std::string& xdotoolArgs) { OnDisplay(display_, "xdotool " + xdotoolArgs); }
};

// Hold Z and Up in play, press Esc on top of them and let it go, then let go of Z and Up: the
// game stays paused (the picture stands still, and is not the title's, taken before the game)
// until a fresh Z press and release continues it. The same pause then left by RETURN TITLE shows
// that the title's picture is recognised. The game is a player's: nobody's, where that user can
// be run.
TEST_F(DesktopPauseTest, ShotAndUpHeldIntoThePauseAndLetGoLeaveItPausedUntilAFreshShot) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop("1024x768"));  // a window of 640 x 480
    WriteWindowedSettings();
    Start how;
    if (CanRunAsNobody()) {
        GiveToNobody(dir_);
        how.asUser = kAsNobody;
    }
    StartGame(how);
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    const std::vector<uint32_t> title = Picture(window);

    for (const char* key : {"z", "z"}) {  // GAME START, then the difficulty
        Type(window, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Play is on once the picture, unlike the title's, keeps moving (the ground scrolls by).
    auto playing = [&] {
        const std::vector<uint32_t> a = Picture(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::vector<uint32_t> b = Picture(window);
        return Differing(title, b) > 500 && Differing(a, b) > 20;
    };
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the first area fades in
    ASSERT_TRUE(WaitFor(playing, 30)) << "the game did not start";
    OnDisplay(display_, "xdotool windowactivate --sync " + window);
    Keys("keydown z Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Esc is kept down until the pause shows (its picture stands still), so that a slow machine
    // cannot miss the press, nor read the other keys let go before the pause opened.
    Keys("keydown Escape");
    const bool paused = WaitFor(
        [&] {
            const std::vector<uint32_t> a = Picture(window);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return Differing(a, Picture(window)) < 5;
        },
        20);
    Keys("keyup Escape");
    ASSERT_TRUE(paused) << "the pause did not open";
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Keys("keyup z Up");

    // Long enough for a slow game to read every key let go, and for play, had it gone on, to
    // move the picture.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<uint32_t> letGo = Picture(window);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::vector<uint32_t> later = Picture(window);
    EXPECT_GT(Differing(title, later), 500)
        << "the window shows the title: the game was thrown away";
    EXPECT_LT(Differing(letGo, later), 5) << "the picture moves: the game runs unattended";
    ASSERT_TRUE(GameRuns());

    Type(window, "z");  // CONTINUE GAME
    EXPECT_TRUE(WaitFor(playing, 30)) << "the fresh shot did not continue the game";

    // The same pause, left by RETURN TITLE on purpose: the title's picture comes back.
    for (const char* key : {"Escape", "Up", "z"}) Type(window, key);
    EXPECT_TRUE(WaitFor([&] { return Differing(title, Picture(window)) < 20; }, 30))
        << "the title was not recognised";

    RunResult run = WaitForGame(30, 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
}

}  // namespace
