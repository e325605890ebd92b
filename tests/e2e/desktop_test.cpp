// The real game on a desktop: an X server of its own with a window manager, the first-run question
// shown in the kit's box and answered by keys typed through the X server, the game's window opened
// at the whole multiple that fits with its frame, the picture filling a resized window, and a
// restart from the configuration menu that keeps the game's process.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/kit.h"
#include "base/screen.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
// Last, for Xlib's macros.
#include "e2e/desktop_support.h"

namespace {

using namespace desktop;

// N answers "play in a window": the settings say so and the game's window opens at the largest
// whole multiple of 640 x 480 that fits 1920 x 1080.
TEST_F(DesktopTest, FirstRunQuestionAnsweredNoOpensTheWindowAtTwiceTheSize) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    StartGame();
    std::string box = WindowNamed("画面望度選択", 60);
    ASSERT_FALSE(box.empty()) << "the first-run question did not show";
    Type(box, "n");

    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    auto geometry = OnDisplay(display_, "xdotool getwindowgeometry " + window);
    ASSERT_TRUE(geometry);
    EXPECT_NE(geometry->find("Geometry: 1280x960"), std::string::npos) << *geometry;

    RunResult run = WaitForGame(30, 2);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    ASSERT_TRUE(fs::exists(dir_ / "reconfig.cfg"));
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_SCREEN_MODE], SCREEN_MODE_WINDOW);
}

// Esc cancels, and an ending signal (a log-out, a kill) closes the question as its close button
// does: the program ends before the kit starts, and writes nothing.
TEST_F(DesktopTest, FirstRunQuestionCancelledWithEscOrASignalEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    for (bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "SIGTERM" : "Esc");
        StartGame();
        std::string box = WindowNamed("画面望度選択", 60);
        ASSERT_FALSE(box.empty()) << "the first-run question did not show";
        if (bySignal) {
            kill(game_, SIGTERM);
        } else {
            Type(box, "Escape");
        }

        RunResult run = WaitForGame(30, -1);
        ASSERT_TRUE(run.finished) << "the program did not end";
        EXPECT_EQ(run.status, 255);
        EXPECT_FALSE(fs::exists(dir_ / "reconfig.cfg"));
        EXPECT_TRUE(WindowNamed("QUENDRA", 1).empty());
    }
}

// On 2560 x 1440 three times the screen would fit without a frame; with its title bar the
// window would reach past the bottom, so it opens at twice the size with the whole frame on the
// screen, and the first-run box is drawn at the same twice.
TEST_F(DesktopTest, OnATwoAndAHalfKDesktopTheWholeWindowWithItsFrameIsOnTheScreen) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop("2560x1440"));
    StartGame();
    std::string box = WindowNamed("画面望度選択", 60);
    ASSERT_FALSE(box.empty()) << "the first-run question did not show";
    KitTestMessageBoxPicture drawn =
        KitTestDrawMessageBox("ふるすくりーんできどーしまスカ？", MB_TOPMOST | MB_YESNOCANCEL, 0);
    Rect boxSize = Geometry(box, false);
    EXPECT_EQ(boxSize.width, 2 * drawn.width);
    EXPECT_EQ(boxSize.height, 2 * drawn.height);
    Type(box, "n");

    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    Rect inside = Geometry(window, false);
    Rect frame = Geometry(window, true);
    EXPECT_EQ(inside.width, 1280);
    EXPECT_EQ(inside.height, 960);
    EXPECT_GT(frame.height, inside.height) << "the window manager framed the window";
    EXPECT_GE(frame.x, 0);
    EXPECT_GE(frame.y, 0);
    EXPECT_LE(frame.x + frame.width, 2560);
    EXPECT_LE(frame.y + frame.height, 1440);
}

// A window the player resized is filled by the largest 4:3 picture that fits, black only beside
// it; a maximised window on a 1366 x 768 laptop screen is 1366 x 740.
TEST_F(DesktopTest, AResizedWindowIsFilledByTheLargestFourByThreePicture) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    std::string window = OpenGameWindow();
    ASSERT_FALSE(window.empty());
    // Resized as a player would, once the game is under way: the kit fits the new window to the
    // desktop just after it appears.
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    struct Case {
        int width, height;
        Rect picture;
    } cases[] = {
        {1366, 740, {189, 0, 987, 740}},
        {1000, 700, {33, 0, 933, 700}},
    };
    for (const Case& c : cases) {
        OnDisplay(display_, "xdotool windowsize --sync " + window + " " + std::to_string(c.width) +
                                " " + std::to_string(c.height));
        Rect inside = Geometry(window, false);
        EXPECT_EQ(inside.width, c.width);
        EXPECT_EQ(inside.height, c.height);
        Rect p;
        // Shown from the next frame on.
        WaitFor(
            [&] {
                p = PictureIn(window);
                return std::abs(p.width - c.picture.width) <= 1 &&
                       std::abs(p.height - c.picture.height) <= 1;
            },
            10);
        EXPECT_NEAR(p.x, c.picture.x, 1) << c.width << " x " << c.height;
        EXPECT_NEAR(p.y, c.picture.y, 1) << c.width << " x " << c.height;
        EXPECT_NEAR(p.width, c.picture.width, 1) << c.width << " x " << c.height;
        EXPECT_NEAR(p.height, c.picture.height, 1) << c.width << " x " << c.height;
    }
}

// A desktop whose window manager is not the usual one, or comes later than the game: the game
// started by an ordinary user, as a player starts it.
class WindowManagerTest : public DesktopTest {
protected:
    // The X server alone, as a session is before its desktop comes up.
    void StartServerAlone(const std::string& size) {
        ASSERT_TRUE(StartServer(size)) << "no X server could be started";
        x_ = XOpenDisplay((":" + std::to_string(display_)).c_str());
        ASSERT_NE(x_, nullptr) << "the test cannot reach its X server";
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }

    // Up, as the desktop's own is, once it has set up its desktops.
    void StartManager(const std::vector<std::string>& command) {
        wm_ = Spawn(command, ":" + std::to_string(display_));
        ASSERT_GT(wm_, 0) << command[0] << " could not be started";
        ASSERT_TRUE(WaitFor([&] { return OnDisplay(display_, "xdotool get_num_desktops"); }, 20))
            << command[0] << " set up no desktops in 20 s";
    }

    void StartAsPlayer(int32_t screenMode) {
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = screenMode;
        WriteBytes(dir_ / "reconfig.cfg", SettingsFileBytes());
        if (CanRunAsNobody()) GiveToNobody(dir_);
        StartGame({.asUser = CanRunAsNobody() ? kAsNobody : std::vector<std::string>{}});
    }

    // The game's window once it shows the title. The window the game opens first is made anew for
    // its kind of drawing at once, and may be found before it goes.
    std::string TitleWindow() {
        std::string window;
        const bool found = WaitFor(
            [&] {
                window = WindowNamed("QUENDRA", 1);
                return !window.empty() && Colours(window) > 8000;
            },
            90);
        return found && WaitForTitle(window) ? window : std::string();
    }

    // The picture shows at this place in the window, give or take a pixel, within 10 s.
    void ExpectPictureAt(const std::string& window, const Rect& want) {
        Rect p;
        WaitFor(
            [&] {
                p = PictureIn(window);
                return std::abs(p.x - want.x) <= 1 && std::abs(p.y - want.y) <= 1 &&
                       std::abs(p.width - want.width) <= 1 && std::abs(p.height - want.height) <= 1;
            },
            10);
        EXPECT_NEAR(p.x, want.x, 1);
        EXPECT_NEAR(p.y, want.y, 1);
        EXPECT_NEAR(p.width, want.width, 1);
        EXPECT_NEAR(p.height, want.height, 1);
    }

    // Whether a window manager has taken the window over: it marks every window it manages.
    bool Managed(const std::string& id) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x_, std::stoul(id), XInternAtom(x_, "WM_STATE", False), 0, 1, False,
                           AnyPropertyType, &type, &format, &count, &after, &data);
        if (data) XFree(data);
        return count > 0;
    }
};

// A tiling window manager (i3) gives the window a tile of its own, the screen but for its borders,
// and refuses the size the game asks for: the picture is the largest 4:3 area of the tile, centred.
TEST_F(WindowManagerTest, UnderATilingManagerThePictureFillsTheTile) {
    if (!Installed("i3")) GTEST_SKIP() << "i3 is not installed (scripts/setup.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(StartServerAlone("1920x1080"));
    const std::string config = x_server::WriteI3Config();
    ASSERT_FALSE(config.empty());
    StartManager({"i3", "-c", config});
    fs::remove(config);  // read as i3 starts
    ASSERT_FALSE(HasFatalFailure());
    StartAsPlayer(SCREEN_MODE_WINDOW);
    std::string window = TitleWindow();
    ASSERT_FALSE(window.empty()) << "the game's window did not show its title";
    Rect inside = Geometry(window, false);
    EXPECT_EQ(inside.width, 1916);
    EXPECT_EQ(inside.height, 1076);
    ExpectPictureAt(window, {240, 0, 1435, 1076});
}

// A full-screen game started before any window manager (a game started with the session, before
// its desktop) keeps the whole display when one starts: no frame, the whole picture on the screen
// (on 1920 x 1080 its bottom line, the score and the frame rate, went off it).
TEST_F(WindowManagerTest, AFullScreenGameKeepsTheDisplayWhenAManagerStartsLater) {
    ASSERT_NO_FATAL_FAILURE(StartServerAlone("1920x1080"));
    StartAsPlayer(SCREEN_MODE_FULL);
    std::string window = TitleWindow();
    ASSERT_FALSE(window.empty()) << "the game's window did not show its title";
    ASSERT_NO_FATAL_FAILURE(StartManager({"openbox"}));
    ASSERT_TRUE(WaitFor([&] { return Managed(window); }, 20)) << "openbox did not take the window";
    Rect frame;
    WaitFor(
        [&] {
            frame = Geometry(window, true);
            return frame.x == 0 && frame.y == 0 && frame.width == 1920 && frame.height == 1080;
        },
        10);
    EXPECT_EQ(frame.x, 0);
    EXPECT_EQ(frame.y, 0);
    EXPECT_EQ(frame.width, 1920) << "the window with its frame";
    EXPECT_EQ(frame.height, 1080) << "the window with its frame";
    EXPECT_EQ(Geometry(window, false).y, 0);
    // Shown again once the game has drawn into the adopted window.
    ExpectPictureAt(window, {240, 0, 1440, 1080});
}

// A change of frame control in the configuration menu restarts the game in the process that was
// started, so whoever waits for it (a terminal, a launcher) goes on waiting: the new window is
// the same process's, and the game ends only when that window is closed.
TEST_F(DesktopTest, ARestartFromTheConfigurationMenuKeepsTheProcess) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    std::string window = OpenGameWindow();
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(WindowPid(window), game_);
    // The title waits 20 s for a key before its demo.
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";

    // From the first item of the title up to the configuration, down to the frame control,
    // one step to the right, then to the configuration's exit and out.
    const std::set<std::string> before = Sockets(game_);
    ASSERT_FALSE(before.empty()) << "the game holds no connection to the X server";
    std::vector<std::string> keys = {"Up", "Up", "z"};
    for (const std::string& key : keys) Type(window, key);
    std::this_thread::sleep_for(std::chrono::seconds(2));  // the title fades out, the menu in
    for (int i = 0; i < 6; i++) Type(window, "Down");
    for (const char* key : {"Right", "x", "z"}) Type(window, key);

    // The kit ended and started again in the same process: its connection to the X server is a
    // new one, and the window shown is that process's.
    std::string restarted;
    bool reconnected = WaitFor(
        [&] {
            std::set<std::string> now = Sockets(game_);
            for (const std::string& socket : before)
                if (now.count(socket)) return false;
            restarted = WindowNamed("QUENDRA", 1);
            return !now.empty() && !restarted.empty();
        },
        30);
    EXPECT_TRUE(reconnected) << "the game did not restart in its process";
    ASSERT_FALSE(restarted.empty()) << "no window after the restart";
    EXPECT_EQ(WindowPid(restarted), game_) << "the restarted game runs in another process";
    ASSERT_TRUE(GameRuns()) << "the started process ended";

    RunResult run = WaitForGame(30, 1);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL],
              FRAME_CONTROL_TIMER);
}

// A minimised window holds the game where it is, so that no frame passes unseen. The idle title
// counts its frames to the demo (about 20 s of them): minimised some 6 s before its time is up and
// kept so for 12 s, it starts the demo only after it has been shown again for those 6 s. Closed
// from the desktop, or told to end by a signal, while it is minimised, the game ends.
TEST_F(DesktopTest, AMinimisedWindowHoldsTheGameUntilItIsShownAgain) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    std::string window = OpenGameWindow();
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    FileEvents demo(dir_ / "dat/qnddemo0.rpy", IN_OPEN);
    std::this_thread::sleep_for(std::chrono::seconds(13));
    ASSERT_FALSE(demo.Count() > 0) << "the demo came before its time";
    OnDisplay(display_, "xdotool windowminimize --sync " + window);
    std::this_thread::sleep_for(std::chrono::seconds(12));
    EXPECT_FALSE(demo.Count() > 0) << "the title ran on while minimised";
    OnDisplay(display_, "xdotool windowactivate --sync " + window);
    const auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitFor([&] { return demo.Count() > 0; }, 60)) << "the title did not go on";
    EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::seconds(2))
        << "the title's frames passed while it was minimised";

    // Closed as a desktop's task bar closes a window, while it is minimised.
    OnDisplay(display_, "xdotool windowminimize --sync " + window);
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = std::stoul(window);
    close.xclient.message_type = XInternAtom(x_, "_NET_CLOSE_WINDOW", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = CurrentTime;
    close.xclient.data.l[1] = 2;  // asked for by the player through a desktop tool
    XSendEvent(x_, DefaultRootWindow(x_), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &close);
    XFlush(x_);
    RunResult run = WaitForGame(20, -1);
    ASSERT_TRUE(run.finished) << "the minimised game was not closed";
    EXPECT_EQ(run.status, 0);

    StartGame();
    window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    OnDisplay(display_, "xdotool windowminimize --sync " + window);
    run = WaitForGame(20, 1);
    ASSERT_TRUE(run.finished) << "the minimised game did not end on SIGTERM";
    EXPECT_EQ(run.status, 0);
}

// The unlucky player's evening: a practice game played to its end by an ordinary user, the
// replay saved past slot 00, which holds a replay the player cannot read (a folder when no
// ordinary user can be run), back at the title, and the window closed by the window manager
// (Alt+F4). The program ends well; the game's best score and play time, only in memory until
// then, are in the settings file; slot 00 stands as it was and the new replay is in slot 01.
TEST_F(DesktopTest, APlayedGameIsKeptWhenTheWindowIsClosedAtTheTitle) {
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    for (int32_t& slot : gSettings) slot = 0;
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_PLAYER_STOCKS] = 0;  // one life: the game ends within a minute or so
    ScrambleSettingsForSave();
    std::vector<uint8_t> bytes;
    for (int32_t word : gSettingsFileImage)
        for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
    WriteBytes(dir_ / "reconfig.cfg", bytes);

    const fs::path slot0 = dir_ / "replay/qndrpy00.rpy";
    const bool asPlayer = geteuid() == 0 && Installed("setpriv");
    std::vector<std::string> asUser;
    if (asPlayer) {
        for (const auto& entry : fs::recursive_directory_iterator(dir_))
            lchown(entry.path().c_str(), 65534, 65534);
        chown(dir_.c_str(), 65534, 65534);
        chmod(dir_.c_str(), 0755);
        WriteBytes(slot0, std::vector<uint8_t>(64, 7));  // root's, private
        chmod(slot0.c_str(), 0600);
        asUser = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    } else {
        fs::create_directory(slot0);
    }
    struct stat before;
    ASSERT_EQ(lstat(slot0.c_str(), &before), 0);

    game_ = StartProgram(dir_, {"DISPLAY=:" + std::to_string(display_), "SDL_AUDIODRIVER=dummy"},
                         {.asUser = asUser});
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    for (const char* key : {"Down", "Down", "z", "z", "z"}) {  // practice, difficulty, area, go
        Type(window, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    // The shot held until the only life is lost; then, on the results screen, YES and confirm
    // (in play these only move the player and shoot), until the replay is saved.
    OnDisplay(display_, "xdotool keydown z");
    std::this_thread::sleep_for(std::chrono::seconds(45));
    OnDisplay(display_, "xdotool keyup z");
    const fs::path saved = dir_ / "replay/qndrpy01.rpy";
    ASSERT_TRUE(SaveTheReplay(window, saved, 120)) << "no replay was saved";
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the fade to the title
    OnDisplay(display_, "xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");

    RunResult run = WaitForGame(30, -1);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, 0);
    struct stat after;
    ASSERT_EQ(lstat(slot0.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "slot 00 was written over";
    EXPECT_EQ(after.st_mode, before.st_mode);
    const std::vector<int32_t> settings = DecodeSettingsFile(dir_ / "reconfig.cfg");
    EXPECT_GT(settings[SETTING_PRACTICE_BEST + 5 * 1 + 0], 0) << "the practice best was lost";
    EXPECT_GT(settings[SETTING_PLAYTIME], 10000) << "the play time was lost";
}

// The frames-per-second figure that the game shows at the bottom right of a window of 640 x 480,
// where one pixel of the window is one of the screen, read cell by cell against the game's own
// glyphs as the end of every frame draws them.
class FpsFigure {
public:
    static constexpr int X = 560, Y = 464, CELLS = 4, FIRST_CELL_X = 567, PITCH = 11, HEIGHT = 16;

    // The figures 0000, 1111 ... 9999 drawn by the game's code on the dummy driver, in the game
    // folder dir, once on black and once on white: what comes out the same on both is the
    // digit's ink (and the caption's, the same for every digit).
    bool Learn(const fs::path& dir) {
        const fs::path old = fs::current_path();
        const std::string video = getenv("SDL_VIDEODRIVER") ? getenv("SDL_VIDEODRIVER") : "";
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        fs::current_path(dir);
        bool drawn = InitKit() == 0;
        if (drawn) {
            LoadGraphics();
            for (int d = 0; d < 10; d++) {
                std::array<std::vector<uint32_t>, 2> on;
                for (int white = 0; white < 2; white++) {
                    SetBlend(BLEND_NONE, 255);
                    ResetBrightness();
                    DrawRect(0, 0, 640, 480, GetColorCode(255 * white, 255 * white, 255 * white),
                             1);
                    SetDrawBrightness(255, 255, 127);  // as the end of a frame draws it
                    DrawNumber(X, Y, d * 1111, CELLS, true);
                    DrawSprite(586, Y, SPRITE_FPS_CAPTION);
                    ResetBrightness();
                    for (int y = Y; y < Y + HEIGHT; y++)
                        for (int x = 0; x < 640; x++) on[white].push_back(KitTestGetPixel(x, y));
                }
                for (int cell = 0; cell < CELLS; cell++) {
                    ink_[cell][d].clear();
                    for (int y = 0; y < HEIGHT; y++)
                        for (int x = CellX(cell); x < CellX(cell) + PITCH; x++)
                            if (on[0][y * 640 + x] == on[1][y * 640 + x])
                                ink_[cell][d].push_back({x, Y + y, on[0][y * 640 + x]});
                }
            }
        }
        EndKit();
        fs::current_path(old);
        if (video.empty())
            unsetenv("SDL_VIDEODRIVER");
        else
            setenv("SDL_VIDEODRIVER", video.c_str(), 1);
        return drawn;
    }

    // The figure the window shows, or -1 when a cell shows no digit. Where one digit's ink lies
    // within another's, the digit with more ink that matches is the one shown.
    int Read(Display* x, const std::string& window) const {
        XImage* image = XGetImage(x, std::stoul(window), 0, Y, 640, HEIGHT, AllPlanes, ZPixmap);
        if (!image) return -1;
        int value = 0;
        for (int cell = 0; cell < CELLS && value >= 0; cell++) {
            int best = -1;
            size_t bestInk = 0;
            for (int d = 0; d < 10; d++) {
                bool match = !ink_[cell][d].empty();
                for (const Ink& i : ink_[cell][d])
                    match = match && (XGetPixel(image, i.x, i.y - Y) & 0xFFFFFF) == i.colour;
                if (match && ink_[cell][d].size() > bestInk) {
                    best = d;
                    bestInk = ink_[cell][d].size();
                }
            }
            value = best < 0 ? -1 : value * 10 + best;
        }
        XDestroyImage(image);
        return value;
    }

private:
    static int CellX(int cell) { return FIRST_CELL_X + PITCH * cell; }
    struct Ink {
        int x, y;
        uint32_t colour;
    };
    std::array<std::array<std::vector<Ink>, 10>, CELLS> ink_;
};

// Started on vsync, the player chooses the timer in the pause menu's configuration and goes back
// to the title: the game keeps its 60 frames a second, where the timer's wait on top of the
// kit's blank wait made exactly 30 until the next start.
TEST_F(DesktopTest, FrameControlChangedInThePauseMenuKeepsSixtyFramesASecond) {
    FpsFigure figure;
    ASSERT_TRUE(figure.Learn(dir_)) << "the glyphs could not be drawn";
    ASSERT_NO_FATAL_FAILURE(StartDesktop("1024x768"));  // a window of 640 x 480
    WriteWindowedSettings();

    StartGame();
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_EQ(Geometry(window, false).width, 640);
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    // The figure is measured over 60 frames; the median of three readings a period apart.
    auto framesASecond = [&] {
        std::vector<int> readings;
        for (int i = 0; i < 3; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            readings.push_back(figure.Read(x_, window));
        }
        std::sort(readings.begin(), readings.end());
        return readings[1];
    };
    const int before = framesASecond();
    // A machine that cannot hold 60 frames even before the change (the sanitizer build among
    // other tests) cannot tell a halved pace from its own; the change is still played through,
    // and the test then ends as skipped, saying why.
    const bool paceTellable = before > 5000;

    // A new game, paused; the configuration, frame control one step to the right (the timer),
    // its exit; the pause menu's first item, back to the title.
    for (const char* key : {"z", "z"}) {
        Type(window, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    for (const char* key :
         {"Escape", "Down", "Down", "z", "Down", "Right", "Up", "z", "Up", "Up", "Up", "z"}) {
        Type(window, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(WaitForTitle(window)) << "the game did not come back to its title";
    const int after = framesASecond();
    if (paceTellable) {
        EXPECT_GT(after, 4000) << "frames a second x 100 on the timer, after the change";
    }

    RunResult run = WaitForGame(30, 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(DecodeSettingsFile(dir_ / "reconfig.cfg")[SETTING_FRAME_CONTROL], FRAME_CONTROL_TIMER)
        << "the timer was chosen";
    if (!paceTellable)
        GTEST_SKIP() << "too slow to tell the pace: " << before
                     << " frames a second x 100 before the change, " << after << " after";
}

}  // namespace
