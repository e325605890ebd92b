// The kit's own message box drawn into pixels (every character of its texts a real glyph, the
// buttons labelled, the game's screen and drawing state untouched), and how keys, clicks and
// joypads answer it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_raster.h"
#include "kit/kit_testing.h"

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

}  // namespace
