// The window's size on a desktop (a whole multiple that fits with the frame), where the picture
// goes in a window or full screen of any size, and the whole multiple it is drawn at before it is
// smoothed down to that size, and the picture the kit makes between whole multiples and shows in
// a window of any size, as SDL holds it and as an X server shows it.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_raster.h"
#include "kit/kit_testing.h"
#include "kit/x_server.h"

// Last: Xlib's macros (None, Status, Bool), which SDL_syswm.h brings too, would otherwise reach
// the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

TEST(WindowSize, TheLargestWholeMultipleWhoseWindowAndFrameFitTheUsableArea) {
    struct Case {
        int w, h, frameW, frameH, scale;
    } cases[] = {
        {2560, 1440, 2, 25, 2},  // 3x would put the frame's bottom off the screen
        {2560, 1440, 0, 0, 3},   // a frameless window may take it all
        {1920, 1080, 2, 25, 2}, {1920, 1040, 2, 25, 2}, {3840, 2160, 2, 25, 4},
        {5120, 2880, 2, 25, 5}, {1282, 985, 2, 25, 2},  {1281, 985, 2, 25, 1},
        {1282, 984, 2, 25, 1},  {1366, 768, 2, 25, 1},  {1366, 768, 8, 40, 1},
        {640, 480, 2, 25, 1},   {320, 240, 8, 40, 1},   {0, 0, 8, 40, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitWindowScale(c.w, c.h, c.frameW, c.frameH), c.scale)
            << c.w << " x " << c.h << " with a frame of " << c.frameW << " x " << c.frameH;
}

// A typical frame, assumed where the desktop reports none, still gives the usual desktops the
// sizes a reported frame would.
TEST(WindowSize, ATypicalFrameWhereNoneIsReported) {
    struct Case {
        int w, h, scale;
    } cases[] = {{1920, 1080, 2}, {2560, 1440, 2}, {3840, 2160, 4}, {1280, 1024, 1}};
    KitFrame typical = KitWindowFrame(nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(
            KitWindowScale(c.w, c.h, typical.left + typical.right, typical.top + typical.bottom),
            c.scale)
            << c.w << " x " << c.h;
}

TEST(WindowSize, ThePictureIsTheLargestFourByThreeAreaCentred) {
    struct Case {
        int w, h;
        KitPlacement place;
    } cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1366, 740, {189, 0, 987, 740}},  // a maximised window on a 1366 x 768 laptop
        {1000, 700, {33, 0, 933, 700}},
        {1279, 959, {0, 0, 1279, 959}},
        {1920, 1080, {240, 0, 1440, 1080}},  // full screen, or a window of that size
        {1280, 1024, {0, 32, 1280, 960}},
        {600, 400, {33, 0, 533, 400}},
        {640, 200, {186, 0, 267, 200}},   // bars on the sides
        {640, 1000, {0, 260, 640, 480}},  // bars above and below
        {0, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        KitPlacement p = KitLetterbox(c.w, c.h);
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.width, p.height}),
                  std::vector<int>({c.place.x, c.place.y, c.place.width, c.place.height}))
            << c.w << " x " << c.h;
    }
}

TEST(WindowSize, ThePictureIsDrawnAtTheWholeMultipleAtOrAboveItsSize) {
    struct Case {
        int w, h, scale;
    } cases[] = {
        {640, 480, 1},   {1280, 960, 2},  {987, 740, 2},  {1279, 959, 2},
        {1281, 960, 3},  {1440, 1080, 3}, {533, 400, 1},  {1, 1, 1},
        {2880, 2160, 5}, {1920, 1440, 3}, {1280, 961, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(KitSharpScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

// The picture by its definition, in doubles: the frame drawn at the whole multiple k by nearest
// sampling, then sampled linearly at the centre of each picture pixel, edges clamped.
uint32_t ReferencePixel(const std::vector<uint32_t>& frame, int k, int width, int height, int x,
                        int y) {
    auto axis = [k](int i, int n, int size, int& first, int& second, double& weight) {
        double at = (i + 0.5) * size * k / n - 0.5;
        int left = static_cast<int>(std::floor(at));
        weight = at - left;
        first = std::clamp(left, 0, size * k - 1) / k;
        second = std::clamp(left + 1, 0, size * k - 1) / k;
    };
    int x0, x1, y0, y1;
    double wx, wy;
    axis(x, width, KIT_SCREEN_WIDTH, x0, x1, wx);
    axis(y, height, KIT_SCREEN_HEIGHT, y0, y1, wy);
    uint32_t result = 0;
    for (int shift : {0, 8, 16}) {
        auto c = [&](int fx, int fy) { return (frame[fy * KIT_SCREEN_WIDTH + fx] >> shift) & 255; };
        double top = c(x0, y0) * (1 - wx) + c(x1, y0) * wx;
        double bottom = c(x0, y1) * (1 - wx) + c(x1, y1) * wx;
        result |= static_cast<uint32_t>(std::lround(top * (1 - wy) + bottom * wy)) << shift;
    }
    return result;
}

// Between whole multiples every frame pixel stays a block of one colour, blended with its
// neighbour only where the blocks meet; at a whole multiple it is exact nearest sampling.
TEST(SharpPicture, IsTheFrameAtTheWholeMultipleAboveSmoothedDown) {
    std::mt19937 random(7);
    std::vector<uint32_t> frame(KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT);
    for (uint32_t& pixel : frame) pixel = random() & 0xFFFFFF;
    struct Case {
        int width, height;
    } cases[] = {{987, 740}, {933, 700}, {1440, 1080}, {1279, 959}, {533, 400}, {1280, 960}};
    for (const Case& c : cases) {
        const int pitch = c.width + 3;  // rows of a texture may be padded
        std::vector<uint32_t> picture(static_cast<size_t>(pitch) * c.height, 0xABCDEF);
        KitSharpStretch(frame.data(), picture.data(), pitch, c.width, c.height);
        int k = KitSharpScale(c.width, c.height);
        int worst = 0, blended = 0;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                uint32_t got = picture[y * pitch + x];
                uint32_t want = ReferencePixel(frame, k, c.width, c.height, x, y);
                for (int shift : {0, 8, 16})
                    worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 255) -
                                                     static_cast<int>((want >> shift) & 255)));
                blended += got != frame[(y * KIT_SCREEN_HEIGHT / c.height) * KIT_SCREEN_WIDTH +
                                        x * KIT_SCREEN_WIDTH / c.width];
            }
        EXPECT_LE(worst, 2) << c.width << " x " << c.height;
        if (c.width == KIT_SCREEN_WIDTH * k) {
            EXPECT_EQ(blended, 0) << "a whole multiple is exact";
        }
        EXPECT_EQ(picture[c.width], 0xABCDEFu) << "the padding of a row is left alone";
    }
}

// What the window shows, read back from its renderer.
std::vector<uint32_t> WindowPixels(int& width, int& height) {
    SDL_Renderer* renderer = SDL_GetRenderer(static_cast<SDL_Window*>(KitWindowHandle()));
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, pixels.data(), width * 4);
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
}

// The picture where it should be in what is shown and black around it; empty when so, else what
// differed.
std::string Compare(const std::vector<uint32_t>& shown, int width, int height,
                    const std::vector<uint32_t>& frame, const KitPlacement& place) {
    std::vector<uint32_t> picture(static_cast<size_t>(place.width) * place.height);
    KitSharpStretch(frame.data(), picture.data(), place.width, place.width, place.height);
    int wrongPicture = 0, wrongBars = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int px = x - place.x, py = y - place.y;
            bool inside = px >= 0 && py >= 0 && px < place.width && py < place.height;
            uint32_t want = inside ? picture[py * place.width + px] : 0;
            if (shown[y * width + x] != want) (inside ? wrongPicture : wrongBars)++;
        }
    if (wrongPicture == 0 && wrongBars == 0) return {};
    return std::to_string(width) + " x " + std::to_string(height) + ": " +
           std::to_string(wrongPicture) + " pixels of the picture and " +
           std::to_string(wrongBars) + " of the bars differ";
}

// What the window shows as its renderer holds it.
std::string Compare(const std::vector<uint32_t>& frame, const KitPlacement& place) {
    int width = 0, height = 0;
    std::vector<uint32_t> shown = WindowPixels(width, height);
    return Compare(shown, width, height, frame, place);
}

// Resized between presents, the window shows the frame last presented at its new size, not what
// the game has drawn since; the next present shows the new frame.
TEST(Present, AWindowOfAnySizeShowsTheLastFramePresentedAsItsPicture) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    KitTestUseVirtualClock(1000);
    ASSERT_EQ(KitVideoStart(), 0);
    SDL_Window* window = static_cast<SDL_Window*>(KitWindowHandle());
    std::mt19937 random(11);
    auto draw = [&] {
        for (int i = 0; i < KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT; i++)
            gKitBackScreen[i] = random() & 0xFFFFFF;
        return std::vector<uint32_t>(gKitBackScreen,
                                     gKitBackScreen + KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT);
    };
    std::vector<uint32_t> first = draw();
    SDL_SetWindowSize(window, 1000, 700);
    PresentFrame();
    EXPECT_EQ(Compare(first, {33, 0, 933, 700}), "");

    std::vector<uint32_t> second = draw();
    SDL_SetWindowSize(window, 1366, 740);
    KitShowLastFrame();
    EXPECT_EQ(Compare(first, {189, 0, 987, 740}), "") << "shown again after a resize";
    SDL_SetWindowSize(window, 1280, 960);
    KitShowLastFrame();
    EXPECT_EQ(Compare(first, {0, 0, 1280, 960}), "") << "shown again at a whole multiple";

    PresentFrame();
    EXPECT_EQ(Compare(second, {0, 0, 1280, 960}), "") << "the next frame";
    SDL_SetWindowSize(window, 1000, 700);
    KitShowLastFrame();
    EXPECT_EQ(Compare(second, {33, 0, 933, 700}), "") << "the next frame, resized";
    KitVideoStop();
    KitTestUseRealClock();
}

void StopWindowManager(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// A window manager on the display, openbox unless another is named; 0 when none came up within
// 20 s.
pid_t StartWindowManager(Display* x, const std::string& display,
                         const std::vector<std::string>& command = {"openbox"}) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::vector<char*> argv;
        for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (pid < 0) return 0;
    // Up once it has set up its desktops, as the desktop tests wait for it: it names itself
    // earlier, and a window mapped between the two may never be managed, nor shown.
    const Atom desktops = XInternAtom(x, "_NET_NUMBER_OF_DESKTOPS", False);
    for (int i = 0; i < 200; i++) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(x, DefaultRootWindow(x), desktops, 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data) XFree(data);
        if (count == 1) return pid;
        if (waitpid(pid, nullptr, WNOHANG) == pid) return 0;
        usleep(100000);
    }
    StopWindowManager(pid);
    return 0;
}

// An X server of the test's own, above the desktop tests' displays, that the kit starts on, and
// the test's own connection to it; no window manager until the test starts one. Open is false
// when no server came up.
struct TestDesktop {
    x_server::Server server;
    std::string name;
    Display* x = nullptr;
    pid_t manager = 0;

    bool Open(const std::string& size) {
        server = x_server::Start(size, 180, 199, getpid());
        if (server.pid == 0) return false;
        name = ":" + std::to_string(server.display);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", name.c_str(), 1);
        x = XOpenDisplay(name.c_str());
        return true;
    }
    ~TestDesktop() {
        KitVideoStop();
        if (x) XCloseDisplay(x);
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        StopWindowManager(manager);
        x_server::Stop(server);
    }
};

// The game's window on the X server.
Window GameWindow() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(KitWindowHandle()), &info)) return 0;
    return info.info.x11.window;
}

// What the X server shows in the game's window, or on the whole display, read through a
// connection of the test's own, so that nothing SDL keeps of the picture stands in for what
// reached the screen.
std::vector<uint32_t> ShownByX(Display* x, bool wholeDisplay, int& width, int& height) {
    const Window window = wholeDisplay ? DefaultRootWindow(x) : GameWindow();
    XWindowAttributes attributes;
    if (!window || !XGetWindowAttributes(x, window, &attributes)) return {};
    width = attributes.width;
    height = attributes.height;
    XImage* image = XGetImage(x, window, 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++)
        for (int i = 0; i < width; i++) pixels[y * width + i] = XGetPixel(image, i, y) & 0xFFFFFF;
    XDestroyImage(image);
    return pixels;
}

// A frame of random pixels drawn on the back screen; what was drawn.
std::vector<uint32_t> DrawRandomFrame(unsigned seed) {
    std::mt19937 random(seed);
    for (int i = 0; i < KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT; i++)
        gKitBackScreen[i] = random() & 0xFFFFFF;
    return std::vector<uint32_t>(gKitBackScreen,
                                 gKitBackScreen + KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT);
}

// On an X desktop whose OpenGL is drawn by the processor (as on this X server), the frames go to
// the window's own surface, which costs a small share of one core where OpenGL spent a pass over
// every pixel on all of them. What the server shows is the kit's picture, the largest 4:3 area
// centred between black bars, in windows that are not 4:3 as in full screen between whole
// multiples. Full screen covers the display whether or not a window manager runs: a bare X
// session or a kiosk has none to honour the request for it.
TEST(Present, WhereOpenGlIsDrawnInSoftwareTheServerShowsThePictureBetweenBlackBars) {
    TestDesktop desktop;
    if (!desktop.Open("1600x1200")) GTEST_SKIP() << "no X server (scripts/setup.sh installs Xvfb)";
    ASSERT_NE(desktop.x, nullptr);
    KitTestUseVirtualClock(1000);
    struct Case {
        int windowed;
        bool manager;
        int width, height;
        KitPlacement place;
    } cases[] = {
        {1, false, 1000, 600, {100, 0, 800, 600}},  // bars at the sides
        {1, false, 800, 900, {0, 150, 800, 600}},   // bars above and below
        {0, false, 1600, 1200, {0, 0, 1600, 1200}},
        {0, true, 1600, 1200, {0, 0, 1600, 1200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.manager ? " under a window manager" : " with no window manager"));
        if (c.manager && desktop.manager == 0) {
            desktop.manager = StartWindowManager(desktop.x, desktop.name);
            ASSERT_NE(desktop.manager, 0) << "openbox did not start (scripts/setup.sh installs it)";
        }
        ChangeWindowMode(c.windowed);
        ASSERT_EQ(KitVideoStart(), 0);
        SDL_Window* window = static_cast<SDL_Window*>(KitWindowHandle());
        SDL_RendererInfo info = {};
        SDL_GetRendererInfo(SDL_GetRenderer(window), &info);
        EXPECT_STREQ(info.name, "software");
        if (c.windowed) SDL_SetWindowSize(window, c.width, c.height);
        // The frame only once the server's size has reached SDL.
        int width = 0, height = 0;
        for (int i = 0; i < 500 && (width != c.width || height != c.height); i++) {
            if (i > 0) usleep(10000);
            SDL_PumpEvents();
            SDL_GetWindowSize(window, &width, &height);
        }
        std::vector<uint32_t> frame = DrawRandomFrame(12 + c.width);
        PresentFrame();
        std::vector<uint32_t> shown = ShownByX(desktop.x, !c.windowed, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        if (width == c.width && height == c.height) {
            EXPECT_EQ(Compare(shown, width, height, frame, c.place), "");
        }
        KitVideoStop();
    }
    KitTestUseRealClock();
}

// Presents frames for up to five seconds until the server shows the picture of the last one as
// the largest 4:3 area of the game's window, at this size; empty when it did, else what the last
// look saw.
std::string ShowsPictureFillingWindow(Display* x, int width, int height) {
    std::string seen;
    for (int i = 0; i < 100; i++) {
        if (i > 0) usleep(50000);
        std::vector<uint32_t> frame = DrawRandomFrame(i);
        PresentFrame();
        int w = 0, h = 0;
        std::vector<uint32_t> shown = ShownByX(x, false, w, h);
        seen = w != width || h != height
                   ? "a window of " + std::to_string(w) + " x " + std::to_string(h)
                   : Compare(shown, w, h, frame, KitLetterbox(w, h));
        if (seen.empty()) return seen;
    }
    return seen;
}

// A window's place and size on the screen as the X server has them.
SDL_Rect PlaceOnScreen(Display* x, Window window) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, window, &a)) return {};
    Window child = 0;
    int left = 0, top = 0;
    XTranslateCoordinates(x, window, a.root, 0, 0, &left, &top, &child);
    return {left, top, a.width, a.height};
}

// The shown window with this name, however deep a window manager put it among its frames; 0 for
// none.
Window ShownWindowNamed(Display* x, Window under, const std::string& name) {
    Window found = 0, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, under, &root, &parent, &children, &count)) return 0;
    for (unsigned k = 0; k < count && !found; k++) {
        char* title = nullptr;
        XWindowAttributes a;
        if (XFetchName(x, children[k], &title) && title && name == title &&
            XGetWindowAttributes(x, children[k], &a) && a.map_state == IsViewable)
            found = children[k];
        if (title) XFree(title);
        if (!found) found = ShownWindowNamed(x, children[k], name);
    }
    if (children) XFree(children);
    return found;
}

// Where a message box over the game's window shows, as the X server has it once it has stayed
// put for a moment: found and closed by its close button from a connection of the test's own,
// while the box waits for an answer. A box never found is closed as an ending signal closes it.
// A window that goes away between the search and a look at it (a manager's frame) reads as no
// window, rather than ending the test program as Xlib's own handler would.
SDL_Rect BoxOverGame(const std::string& display) {
    const char* const caption = "Where";
    SDL_Rect place = {};
    const XErrorHandler handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::thread looking([&] {
        Display* x = XOpenDisplay(display.c_str());
        Window box = 0;
        for (int i = 0; x && i < 400 && !box; i++) {
            usleep(50000);
            box = ShownWindowNamed(x, DefaultRootWindow(x), caption);
        }
        SDL_Rect last = {-1, -1, 0, 0};
        for (int i = 0; box && i < 50 && !SDL_RectEquals(&place, &last); i++) {
            last = place;
            usleep(100000);
            place = PlaceOnScreen(x, box);
        }
        if (box) {
            XEvent close = {};
            close.xclient.type = ClientMessage;
            close.xclient.window = box;
            close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
            close.xclient.format = 32;
            close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
            close.xclient.data.l[1] = CurrentTime;
            XSendEvent(x, box, False, NoEventMask, &close);
        } else {
            gKitCloseSignalled = 1;
        }
        if (x) XCloseDisplay(x);
    });
    MessageBoxA(MainWindowHandle(), "Where does it show?", caption, MB_OK);
    looking.join();
    XSetErrorHandler(handler);
    gKitCloseSignalled = 0;
    return place;
}

// A tiling window manager gives the window a size of its own (a tile: the screen but for its
// borders) and refuses the size the kit asks for once it is shown: the picture is the largest
// 4:3 area of the tile the window has, also after a restart from full screen to a window. A
// message box opens centred over the window where it is, not where it was first asked to be.
TEST(Present, UnderATilingManagerThePictureFillsTheTileTheWindowWasGiven) {
    if (access("/usr/bin/i3", X_OK) != 0) GTEST_SKIP() << "no i3 (scripts/setup.sh installs it)";
    struct Case {
        const char* screen;
        int width, height, tileWidth, tileHeight;
    } cases[] = {{"1920x1080", 1920, 1080, 1916, 1076}, {"1366x768", 1366, 768, 1362, 764}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        TestDesktop desktop;
        if (!desktop.Open(c.screen)) GTEST_SKIP() << "no X server (scripts/setup.sh installs Xvfb)";
        ASSERT_NE(desktop.x, nullptr);
        const std::string config = x_server::WriteI3Config();
        ASSERT_FALSE(config.empty());
        desktop.manager = StartWindowManager(desktop.x, desktop.name, {"i3", "-c", config});
        unlink(config.c_str());  // read as i3 starts
        ASSERT_NE(desktop.manager, 0) << "i3 did not start";
        // The game's window, made anew for its kind of drawing, may go between a look for it and
        // a look at it: no window then, rather than the end of the test program.
        const XErrorHandler handler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        for (int windowed : {1, 0, 1}) {
            SCOPED_TRACE(windowed ? "in a window" : "full screen");
            ChangeWindowMode(windowed);
            ASSERT_EQ(KitVideoStart(), 0);
            EXPECT_EQ(ShowsPictureFillingWindow(desktop.x, windowed ? c.tileWidth : c.width,
                                                windowed ? c.tileHeight : c.height),
                      "");
            const SDL_Rect game = PlaceOnScreen(desktop.x, GameWindow());
            const SDL_Rect box = BoxOverGame(desktop.name);
            EXPECT_GT(box.w, 0) << "no box showed";
            EXPECT_NEAR(box.x + box.w / 2, game.x + game.w / 2, 1) << "the box's place across";
            EXPECT_NEAR(box.y + box.h / 2, game.y + game.h / 2, 1) << "the box's place down";
            KitVideoStop();
        }
        XSetErrorHandler(handler);
    }
}

// The outermost window that holds this one on the display (the frame a window manager put
// around it, or the window itself), with its place and size.
SDL_Rect OutermostGeometry(Display* x, Window window) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    while (XQueryTree(x, window, &root, &parent, &children, &count) && parent != root) {
        if (children) XFree(children);
        children = nullptr;
        window = parent;
    }
    if (children) XFree(children);
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, window, &a)) return {};
    return {a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width};
}

// A window manager that starts after the game went full screen on a session without one (the
// desktop started after a game started with the session, a manager restarted) adopts the window
// as it stands: full screen, with no frame, the whole picture on the display.
TEST(Present, AFullScreenWindowPlacedWithoutAManagerStaysFullScreenUnderOneStartedLater) {
    TestDesktop desktop;
    if (!desktop.Open("1600x1200")) GTEST_SKIP() << "no X server (scripts/setup.sh installs Xvfb)";
    ASSERT_NE(desktop.x, nullptr);
    ChangeWindowMode(0);
    ASSERT_EQ(KitVideoStart(), 0);
    PresentFrame();
    desktop.manager = StartWindowManager(desktop.x, desktop.name);
    ASSERT_NE(desktop.manager, 0) << "openbox did not start (scripts/setup.sh installs it)";
    const Atom wmState = XInternAtom(desktop.x, "WM_STATE", False);
    const SDL_Rect display = {0, 0, 1600, 1200};
    SDL_Rect outer = {};
    bool managed = false;
    // The kit goes on presenting while the manager takes the window over.
    for (int i = 0; i < 100 && !(managed && SDL_RectEquals(&outer, &display)); i++) {
        if (i > 0) usleep(100000);
        PresentFrame();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(desktop.x, GameWindow(), wmState, 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &after, &data);
        if (data) XFree(data);
        managed = count > 0;
        outer = OutermostGeometry(desktop.x, GameWindow());
    }
    ASSERT_TRUE(managed) << "openbox did not take the window over";
    EXPECT_EQ(std::vector<int>({outer.x, outer.y, outer.w, outer.h}),
              std::vector<int>({0, 0, 1600, 1200}))
        << "the window with its frame";
    std::vector<uint32_t> frame = DrawRandomFrame(5);
    PresentFrame();
    int width = 0, height = 0;
    std::vector<uint32_t> shown = ShownByX(desktop.x, true, width, height);
    EXPECT_EQ(Compare(shown, width, height, frame, {0, 0, 1600, 1200}), "");
}

}  // namespace
