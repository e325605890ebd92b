// The kit's own message box drawn into pixels (every character of its texts a real glyph, the
// buttons labelled, the game's screen and drawing state untouched), and how keys, clicks and
// joypads answer it.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_raster.h"
#include "kit/kit_testing.h"
#include "kit/x_server.h"

// Last: Xlib's macros (None, Status, Bool) would otherwise reach the headers above.
#include <X11/Xlib.h>

namespace {

const char* const QUESTION = "ふるすくりーんできどーしまスカ？";
const char* const FAILURE = "DirectX初期化に失敗しました";
constexpr UINT CHOICE = MB_TOPMOST | MB_YESNOCANCEL;

// Which pixels of a part of the box differ from the box's own background, its top-left pixel
// inside the frame.
std::vector<bool> Marks(const KitTestMessageBoxPicture& p, const KitTestBox& b) {
    const uint32_t background = p.pixels[8 * p.width + 8];
    std::vector<bool> marks;
    for (int y = b.y1; y < b.y2; y++)
        for (int x = b.x1; x < b.x2; x++) marks.push_back(p.pixels[y * p.width + x] != background);
    return marks;
}

int Count(const std::vector<bool>& marks) {
    int n = 0;
    for (bool m : marks) n += m;
    return n;
}

bool Inside(const KitTestBox& inner, const KitTestBox& outer) {
    return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 &&
           inner.y2 <= outer.y2;
}

TEST(MessageBoxPicture, EveryCharacterOfTheStartUpTextsIsARealGlyph) {
    // What the face draws for a character it does not have.
    KitTestMessageBoxPicture missing = KitTestDrawMessageBox("\U0010FFFD", MB_OK, 0);
    ASSERT_EQ(missing.characters.size(), 1u);
    const KitTestBox m = missing.characters[0];
    std::vector<bool> missingMarks = Marks(missing, m);

    struct Case {
        const char* text;
        UINT style;
        std::vector<std::string> labels;
    } cases[] = {
        {QUESTION, CHOICE, {"Yes", "No", "Cancel"}},
        {FAILURE, MB_OK, {"OK"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KitTestMessageBoxPicture p = KitTestDrawMessageBox(c.text, c.style, 0);
        ASSERT_EQ(p.pixels.size(), static_cast<size_t>(p.width) * p.height);
        const KitTestBox whole = {0, 0, p.width, p.height};
        const unsigned char* s = reinterpret_cast<const unsigned char*>(c.text);
        size_t characters = 0;
        while (*s) characters += (*s++ & 0xC0) != 0x80;
        ASSERT_EQ(p.characters.size(), characters);
        for (size_t i = 0; i < p.characters.size(); i++) {
            const KitTestBox& b = p.characters[i];
            ASSERT_TRUE(Inside(b, whole)) << "character " << i;
            std::vector<bool> marks = Marks(p, b);
            EXPECT_GT(Count(marks), 8) << "character " << i << " left blank";
            bool sameCell = b.x2 - b.x1 == m.x2 - m.x1 && b.y2 - b.y1 == m.y2 - m.y1;
            EXPECT_FALSE(sameCell && marks == missingMarks)
                << "character " << i << " drawn as the missing glyph";
        }
        EXPECT_EQ(p.labels, c.labels);
        ASSERT_EQ(p.buttons.size(), c.labels.size());
        for (size_t i = 0; i < p.buttons.size(); i++) {
            const KitTestBox& b = p.buttons[i];
            ASSERT_TRUE(Inside(b, whole));
            // The label inside the button's frame: more than the frame's own lines.
            KitTestBox inner = {b.x1 + 2, b.y1 + 2, b.x2 - 2, b.y2 - 2};
            std::vector<uint32_t> colours;
            for (int y = inner.y1; y < inner.y2; y++)
                for (int x = inner.x1; x < inner.x2; x++) {
                    uint32_t c = p.pixels[y * p.width + x];
                    if (std::find(colours.begin(), colours.end(), c) == colours.end())
                        colours.push_back(c);
                }
            EXPECT_GE(colours.size(), 3u) << p.labels[i] << ": fill, text and edge";
            for (const KitTestBox& ch : p.characters)
                EXPECT_TRUE(ch.y2 <= b.y1) << "text and buttons overlap";
        }
    }
}

// The focused button is the one whose fill differs from the others'.
TEST(MessageBoxPicture, TheFocusedButtonIsMarked) {
    for (int focus = 0; focus < 3; focus++) {
        KitTestMessageBoxPicture p = KitTestDrawMessageBox(QUESTION, CHOICE, focus);
        std::vector<uint32_t> fills;
        for (const KitTestBox& b : p.buttons)
            fills.push_back(p.pixels[(b.y1 + 3) * p.width + b.x1 + 3]);
        for (int b = 0; b < 3; b++) {
            if (b == focus) continue;
            EXPECT_NE(fills[b], fills[focus]) << "focus " << focus;
            EXPECT_EQ(fills[b], fills[3 - b - focus]) << "focus " << focus;
        }
    }
}

// Japanese breaks anywhere; a text with spaces breaks after a word, the space left out.
TEST(MessageBoxPicture, LongTextsWrapInsideTheBox) {
    std::string japanese, words;
    for (int i = 0; i < 60; i++) japanese += "あ";
    for (int i = 0; i < 30; i++) words += "word" + std::to_string(i) + " ";
    struct Case {
        std::string text;
        int rows;
    } cases[] = {{japanese, 3}, {words, 4}, {"first line\nsecond line", 2}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KitTestMessageBoxPicture p = KitTestDrawMessageBox(c.text.c_str(), MB_OK, 0);
        EXPECT_LE(p.width, 640);
        EXPECT_LE(p.height, 480);
        const KitTestBox whole = {0, 0, p.width, p.height};
        int rows = p.characters.empty() ? 0 : 1;
        for (size_t k = 0; k < p.characters.size(); k++) {
            EXPECT_TRUE(Inside(p.characters[k], whole));
            rows += k > 0 && p.characters[k].y1 != p.characters[k - 1].y1;
        }
        EXPECT_EQ(rows, c.rows);
    }

    KitTestMessageBoxPicture p = KitTestDrawMessageBox(words.c_str(), MB_OK, 0);
    size_t k = 0;
    for (size_t i = 0; i < words.size() && k < p.characters.size(); i++) {
        bool newRow = k > 0 && p.characters[k].y1 != p.characters[k - 1].y1;
        if (newRow && words[i] == ' ') continue;
        if (newRow) {
            EXPECT_EQ(words.compare(i, 4, "word"), 0) << "a row starts at " << i;
        }
        k++;
    }
    EXPECT_EQ(k, p.characters.size());
}

// The box is drawn with the game's own rasteriser and font, which the game finds as it left them.
TEST(MessageBoxPicture, LeavesTheGamesScreenDrawingStateAndFontAsTheyWere) {
    KitTestResetSystem();
    EndKit();
    ASSERT_EQ(InitKit(), 0);
    SetDefaultFontSize(20);
    SetDefaultFontType(FONT_TYPE_NORMAL);
    SetBlendMode(BLEND_ALPHA, 100);
    SetDrawBrightness(200, 100, 50);
    SetDrawClipArea(10, 20, 300, 400);
    DrawRect(0, 0, 640, 480, GetColorCode(10, 200, 30), 1);
    std::vector<uint32_t> beforeText(KitTestBackScreen(), KitTestBackScreen() + 640 * 480);
    DrawStringDefaultFont(12, 30, "あいう", GetColorCode(255, 255, 255), 0);
    std::vector<uint32_t> screen(KitTestBackScreen(), KitTestBackScreen() + 640 * 480);
    KitDrawState draw = gKitDraw;
    KitTestTakeCalls();
    KitTestLogCalls(true);

    KitTestMessageBoxPicture p = KitTestDrawMessageBox(QUESTION, CHOICE, 1);
    EXPECT_GT(p.width, 0);
    EXPECT_TRUE(KitTestTakeCalls().empty()) << "the box's drawing shows in the game's call log";
    KitTestLogCalls(false);

    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), KitTestBackScreen()));
    EXPECT_EQ(gKitDraw.blend, draw.blend);
    EXPECT_EQ(gKitDraw.blendValue, draw.blendValue);
    EXPECT_EQ(std::vector<int>(gKitDraw.bright, gKitDraw.bright + 3),
              std::vector<int>(draw.bright, draw.bright + 3));
    EXPECT_EQ(gKitDraw.clip.x1, draw.clip.x1);
    EXPECT_EQ(gKitDraw.clip.y2, draw.clip.y2);
    KitFontSettings font = KitGetFontSettings();
    EXPECT_EQ(font.size, 20);
    EXPECT_EQ(font.type, FONT_TYPE_NORMAL);
    // The same text drawn again on the same screen gives the same pixels.
    std::copy(beforeText.begin(), beforeText.end(), gKitBackScreen);
    DrawStringDefaultFont(12, 30, "あいう", GetColorCode(255, 255, 255), 0);
    EXPECT_TRUE(std::equal(screen.begin(), screen.end(), KitTestBackScreen()));
    EndKit();
}

// --- Answers -----------------------------------------------------------------------------------

SDL_Event Key(SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 window = 0) {
    SDL_Event e = {};
    e.type = type;
    e.button.button = button;
    e.button.windowID = window;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Axis(Uint8 axis, Sint16 value) {
    SDL_Event e = {};
    e.type = SDL_JOYAXISMOTION;
    e.jaxis.axis = axis;
    e.jaxis.value = value;
    return e;
}

SDL_Event Hat(Uint8 value) {
    SDL_Event e = {};
    e.type = SDL_JOYHATMOTION;
    e.jhat.value = value;
    return e;
}

SDL_Event PadButton(Uint8 button) {
    SDL_Event e = {};
    e.type = SDL_JOYBUTTONDOWN;
    e.jbutton.button = button;
    return e;
}

SDL_Event Event(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e = {};
    e.type = type;
    e.window.event = windowEvent;
    return e;
}

TEST(MessageBoxAnswers, KeysClicksAndJoypads) {
    // Centres of the buttons at scale 2, as a window twice the box's size reports them.
    KitTestMessageBoxPicture p = KitTestDrawMessageBox(QUESTION, CHOICE, 0);
    auto centre = [&](int b, bool y) {
        const KitTestBox& r = p.buttons[b];
        return y ? r.y1 + r.y2 : r.x1 + r.x2;  // twice the centre
    };
    auto click = [&](int down, int up, Uint8 button = SDL_BUTTON_LEFT, Uint32 window = 0) {
        return std::vector<SDL_Event>{
            Mouse(SDL_MOUSEBUTTONDOWN, centre(down, false), centre(down, true), button, window),
            Mouse(SDL_MOUSEBUTTONUP, centre(up, false), centre(up, true), button, window)};
    };
    const SDL_Event enter = Key(SDLK_RETURN), right = Key(SDLK_RIGHT), left = Key(SDLK_LEFT);
    const SDL_Event close = Event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);

    struct Case {
        const char* what;
        UINT style;
        std::vector<SDL_Event> events;
        int answer;  // 0: the box is still open
    } cases[] = {
        {"Enter on the first button", CHOICE, {enter}, IDYES},
        {"right, Enter", CHOICE, {right, enter}, IDNO},
        {"right three times comes round", CHOICE, {right, right, right, Key(SDLK_SPACE)}, IDYES},
        {"left from the first is the last", CHOICE, {left, Key(SDLK_z)}, IDCANCEL},
        {"Tab twice", CHOICE, {Key(SDLK_TAB), Key(SDLK_TAB), Key(SDLK_KP_ENTER)}, IDCANCEL},
        {"Shift+Tab goes back", CHOICE, {Key(SDLK_TAB, KMOD_LSHIFT), enter}, IDCANCEL},
        {"a held key's repeats do not move", CHOICE, {right, Key(SDLK_RIGHT, 0, 1), enter}, IDNO},
        {"Y", CHOICE, {right, Key(SDLK_y)}, IDYES},
        {"N", CHOICE, {Key(SDLK_n)}, IDNO},
        {"Esc", CHOICE, {Key(SDLK_ESCAPE)}, IDCANCEL},
        {"the close button", CHOICE, {close}, IDCANCEL},
        {"a quit", CHOICE, {Event(SDL_QUIT)}, IDCANCEL},
        {"other keys do nothing", CHOICE, {Key(SDLK_x), Key(SDLK_UP), Key(SDLK_a)}, 0},
        {"OK: Enter", MB_OK, {enter}, IDOK},
        {"OK: Esc", MB_OK, {Key(SDLK_ESCAPE)}, IDOK},
        {"OK: the close button", MB_OK, {close}, IDOK},
        {"OK: N and Y are no answers", MB_OK, {Key(SDLK_n), Key(SDLK_y)}, 0},
        {"click No", CHOICE, click(1, 1), IDNO},
        {"click Cancel", CHOICE, click(2, 2), IDCANCEL},
        {"pressed on No, let go on Cancel", CHOICE, click(1, 2), 0},
        {"a press on No moves the focus there", CHOICE, {click(1, 2)[0], enter}, IDNO},
        {"the right mouse button", CHOICE, click(1, 1, SDL_BUTTON_RIGHT), 0},
        {"a click in another window", CHOICE, click(1, 1, SDL_BUTTON_LEFT, 7), 0},
        {"a click beside the buttons",
         CHOICE,
         {Mouse(SDL_MOUSEBUTTONDOWN, 4, 4), Mouse(SDL_MOUSEBUTTONUP, 4, 4)},
         0},
        {"pad: first button", CHOICE, {PadButton(0)}, IDYES},
        {"pad: second button cancels", CHOICE, {right, PadButton(1)}, IDCANCEL},
        {"pad: hat right", CHOICE, {Hat(SDL_HAT_RIGHT), Hat(SDL_HAT_CENTERED), PadButton(0)}, IDNO},
        {"pad: hat up goes back", CHOICE, {Hat(SDL_HAT_UP), PadButton(0)}, IDCANCEL},
        {"pad: a stick held right moves once",
         CHOICE,
         {Axis(0, 20000), Axis(0, 30000), Axis(0, 32767), PadButton(0)},
         IDNO},
        {"pad: the stick let go and pushed again",
         CHOICE,
         {Axis(0, 20000), Axis(0, 0), Axis(0, 20000), PadButton(0)},
         IDCANCEL},
        {"pad: a resting stick does not move", CHOICE, {Axis(0, 9000), PadButton(0)}, IDYES},
        {"pad: stick down", CHOICE, {Axis(1, 32767), PadButton(0)}, IDNO},
        {"pad: third button does nothing", CHOICE, {PadButton(2)}, 0},
        {"OK: pad's second button", MB_OK, {PadButton(1)}, IDOK},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KitTestAnswerMessageBox(QUESTION, c.style, c.events.data(),
                                          static_cast<int>(c.events.size()), 2),
                  c.answer)
            << c.what;
    }
}

// --- Not shown ---------------------------------------------------------------------------------

// A box that cannot be shown answers 0 and says why, in SDL's words where it gives some: here
// with no display at all.
TEST(MessageBoxNotShown, SaysWhy) {
    struct Case {
        const char* driver;
        std::string why;
    } cases[] = {
        {"dummy", "the video driver dummy shows nothing"},
        {"x11", "SDL's video did not start: x11 not available"},
    };
    unsetenv("DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_VIDEODRIVER", c.driver, 1);
        EXPECT_EQ(MessageBoxA(nullptr, "Not shown", "Not shown", CHOICE), 0);
        EXPECT_EQ(std::string(WhyMessageBoxNotShown()), c.why);
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
}

// --- On an X server ---------------------------------------------------------------------------

// Keys pressed and let go through the X server, as a player's are, by xdotool's names for them.
void Keys(int display, const std::string& action) {
    const std::string command =
        "DISPLAY=:" + std::to_string(display) + " timeout 30 xdotool " + action + " 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

constexpr const char* HELD_CAPTION = "Held keys";

bool Viewable(Display* x, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
}

// The box's window, by its caption, once it shows and has the keyboard; 0 before.
Window BoxTakingKeys(Display* x) {
    Window box = 0, root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned k = 0; k < count && !box; k++) {
        char* name = nullptr;
        if (XFetchName(x, children[k], &name) && name && std::string(name) == HELD_CAPTION &&
            Viewable(x, children[k]))
            box = children[k];
        if (name) XFree(name);
    }
    if (children) XFree(children);
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(x, &focus, &revertTo);
    return box != 0 && focus == box ? box : 0;
}

// Whether the box takes keys within a minute, as the server tells a connection of the caller's
// own, looked for often enough that the player acts as soon as it does.
bool BoxTakesKeys(int display) {
    Display* x = XOpenDisplay((":" + std::to_string(display)).c_str());
    if (!x) return false;
    bool taking = false;
    for (int i = 0; i < 12000 && !taking; i++) {
        if (i > 0) Sleep(5);
        taking = BoxTakingKeys(x) != 0;
    }
    XCloseDisplay(x);
    return taking;
}

// The answer to a question box while the player acts on it from a thread of their own, once it
// takes keys. A box still open well after the player is done is closed with Esc, so that the test
// fails rather than hangs.
int AskWhilePlaying(int display, HWND owner, const std::function<void()>& player) {
    std::atomic<bool> answered = false;
    std::thread playing([&] {
        EXPECT_TRUE(BoxTakesKeys(display)) << "the box never took keys";
        player();
        for (int i = 0; i < 200 && !answered; i++) Sleep(100);
        if (!answered) Keys(display, "key Escape");
    });
    const int answer = MessageBoxA(owner, "Held keys", HELD_CAPTION, CHOICE);
    answered = true;
    playing.join();
    return answer;
}

constexpr int KEY_SHOT = 0x10;  // Z, as the game reads it
constexpr int KEY_RIGHT = 0x4;  // the right arrow

// The keyboard as the game reads it, pumped for a while: every reading, about a frame apart.
std::vector<int> ReadKeyboard(int ms) {
    std::vector<int> readings;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        KitPumpEvents();
        readings.push_back(GetInputBits(INPUT_SOURCE_KEYBOARD));
        Sleep(16);
    }
    return readings;
}

// Whether the game reads the shot within a few seconds.
bool ShotHeard() {
    for (int i = 0; i < 150; i++)
        if (ReadKeyboard(20).back() & KEY_SHOT) return true;
    return false;
}

// How long SDL takes to make a renderer, as a software one does on a busy machine: SDL's own, put
// off by this much, stands in for it within this test program.
std::atomic<int> gRendererDelayMs = 0;

// A server of the test's own with no window manager, which the kit shows on, and the test's own
// connection to it; skipped where the tools are missing.
class MessageBoxOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
        server_ = x_server::Start("1024x768", 180, 199, getpid() + 7);
        if (server_.pid == 0) GTEST_SKIP() << "no X server (scripts/setup.sh installs Xvfb)";
        n_ = server_.display;
        const std::string display = ":" + std::to_string(n_);
        x_ = XOpenDisplay(display.c_str());
        ASSERT_NE(x_, nullptr);
        // A window that goes away between the box's search and a look at it reads as no
        // window, rather than ending the test program as Xlib's own handler would.
        handler_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XKeyboardState keyboard;
        XGetKeyboardControl(x_, &keyboard);
        EXPECT_EQ(keyboard.global_auto_repeat, AutoRepeatModeOn) << "no key would repeat";
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("DISPLAY", display.c_str(), 1);
    }

    void TearDown() override {
        gRendererDelayMs = 0;
        EndKit();
        if (x_) XCloseDisplay(x_);  // only now: a server left with no client starts afresh
        if (server_.pid != 0) XSetErrorHandler(handler_);
        unsetenv("DISPLAY");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        x_server::Stop(server_);
    }

    // The kit started in a window, for a box over the game.
    void StartKit() {
        KitTestResetSystem();
        ChangeWindowMode(1);
        ASSERT_EQ(InitKit(), 0);
    }

    x_server::Server server_;
    int n_ = 0;
    Display* x_ = nullptr;
    XErrorHandler handler_ = nullptr;
};

// The box used to show as it was made, and only then get ready and ask the server which keys
// were down: a key pressed in that stretch read as held from before, and was lost. It is ready
// before it shows, however long its renderer takes, so the first press once it takes keys answers
// it: before the kit starts, as the first-run question is, and over the game's window.
TEST_F(MessageBoxOnX, AKeyPressedOnceTheBoxTakesKeysAnswersItHoweverSlowItsRenderer) {
    for (bool overGame : {false, true}) {
        SCOPED_TRACE(overGame ? "over the game's window" : "before the kit starts");
        if (overGame) {
            ASSERT_NO_FATAL_FAILURE(StartKit());
        }
        gRendererDelayMs = 100;
        const int n = n_;
        const int answer = AskWhilePlaying(n, overGame ? MainWindowHandle() : nullptr, [n] {
            Keys(n, "keydown n");
            Sleep(1000);  // held on, past where the box used to ask the server
            Keys(n, "keyup n");
        });
        gRendererDelayMs = 0;
        EXPECT_EQ(answer, IDNO) << "the first press was lost";
    }
}

// SDL forgets the keys that are down when the keyboard moves to a box's window, and takes the
// next autorepeat of a key still held for a fresh press: a key held as a box opens (the shot, as
// a game ends) would answer it unseen. Such a key answers nothing until let go, and is a fresh
// press again at once. Over the game's window, the keys still down as the box closes read there
// as held, not pressed afresh, until let go, and the window hears the keyboard again. On a server
// with no window manager, whose autorepeat is on.
TEST_F(MessageBoxOnX, AKeyHeldAsTheBoxOpensAnswersNothingUntilLetGo) {
    const int n = n_;
    // Before the kit starts, as the first-run question is, N held in another program's window
    // as the box takes the keyboard would say No: let go and Y pressed, or N pressed again at
    // once, the box still there until then.
    struct Case {
        const char* what;
        const char* letGo;
        int answer;
    } cases[] = {
        {"let go, then Y", "keyup n sleep 0.5 key y", IDYES},
        {"let go and pressed again at once", "keyup n sleep 0.002 keydown n", IDNO},
    };
    const Window other = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 0, 0, 200, 100, 0, 0, 0);
    XMapWindow(x_, other);
    XSync(x_, False);
    for (int i = 0; i < 100 && !Viewable(x_, other); i++) Sleep(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XSetInputFocus(x_, other, RevertToParent, CurrentTime);
        XSync(x_, False);
        Keys(n, "keydown n");
        const int answer = AskWhilePlaying(n, nullptr, [&] {
            Sleep(1500);  // past the server's autorepeat delay: N repeats all the while
            EXPECT_NE(BoxTakingKeys(x_), 0u) << "answered by the key held as the box opened";
            Keys(n, c.letGo);
        });
        Keys(n, "keyup n");
        EXPECT_EQ(answer, c.answer);
    }
    XDestroyWindow(x_, other);

    // Over the game's window, with the shot held in play; the box is answered by the shot
    // pressed again on No, where the right arrow, still held, moved the focus.
    ASSERT_NO_FATAL_FAILURE(StartKit());
    Keys(n, "keydown z");
    EXPECT_TRUE(ShotHeard()) << "the game's window never heard the shot";
    int answer = AskWhilePlaying(n, MainWindowHandle(), [n] {
        Sleep(1500);
        Keys(n, "keyup z");
        Sleep(500);
        Keys(n, "keydown Right");
        Sleep(500);
        Keys(n, "keydown z");
    });
    EXPECT_EQ(answer, IDNO) << "answered by the key held as the box opened";

    const std::vector<int> held = ReadKeyboard(1500);  // past the autorepeat delay again
    int dips = 0;
    for (int bits : held) dips += (bits & (KEY_SHOT | KEY_RIGHT)) != (KEY_SHOT | KEY_RIGHT);
    EXPECT_EQ(dips, 0) << "keys held through the box's close read as let go in " << dips << " of "
                       << held.size() << " frames";
    Keys(n, "keyup z Right");
    Sleep(200);
    EXPECT_EQ(ReadKeyboard(300).back(), 0) << "the keys let go still read as held";
    Keys(n, "keydown z");
    EXPECT_TRUE(ShotHeard()) << "the game's window no longer hears the keyboard";
    Keys(n, "keyup z");
}

}  // namespace

// SDL's own renderer, made after the delay the test asks for. Defined in this program, it stands
// in for SDL's in the kit the program is linked with.
extern "C" SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    using Make = SDL_Renderer* (*)(SDL_Window*, int, Uint32);
    static const Make make = reinterpret_cast<Make>(dlsym(RTLD_NEXT, "SDL_CreateRenderer"));
    if (const int ms = gRendererDelayMs) Sleep(ms);
    return make(window, index, flags);
}
