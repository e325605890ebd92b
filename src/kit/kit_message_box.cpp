// Message boxes drawn by the kit: a small window of its own with the text in the kit's font and a
// row of buttons, answered by keyboard, mouse or joypad, before the kit starts or while it runs.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../base/kit.h"
#include "kit_internal.h"
#include "kit_raster.h"
#include "kit_testing.h"

namespace {

constexpr int32_t FONT_SIZE = 16;
constexpr int32_t PADDING = 16;
constexpr int32_t LINE_HEIGHT = 20;
constexpr int32_t TEXT_MAX_WIDTH = 448;
constexpr int32_t MIN_WIDTH = 240;
constexpr int32_t TEXT_TO_BUTTONS = 16;
constexpr int32_t BUTTON_HEIGHT = 26;
constexpr int32_t BUTTON_MIN_WIDTH = 80;
constexpr int32_t BUTTON_GAP = 12;
constexpr int32_t MAX_LINES =
    (KIT_SCREEN_HEIGHT - 2 * PADDING - TEXT_TO_BUTTONS - BUTTON_HEIGHT) / LINE_HEIGHT;

struct Character {
    uint32_t codePoint;
    std::string bytes;
    int32_t advance;
};

struct Button {
    int answer;
    const char* label;
    KitRect rect;
};

struct Layout {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::string> lines;
    std::vector<KitPlacement> lineBoxes;
    std::vector<KitRect> cells;  // one per character of the text, in order
    std::vector<Button> buttons;
};

// The font's settings are the box's while it lays out and draws.
class BoxFont {
public:
    BoxFont() : saved_(KitGetFontSettings()) { KitSetFontSettings({FONT_SIZE, FONT_TYPE_EDGED}); }
    ~BoxFont() { KitSetFontSettings(saved_); }

private:
    KitFontSettings saved_;
};

int32_t TextWidth(const char* utf8) {
    int32_t width = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p)
        if (uint32_t cp = KitNextCodePoint(p)) width += KitCharacterAdvance(cp);
    return width;
}

// Lines break at '\n' and wherever the next character would pass the widest line; a line that
// holds a space breaks after its last one, so that words stay whole.
std::vector<std::vector<Character>> WrapText(const char* utf8) {
    std::vector<std::vector<Character>> lines(1);
    int32_t width = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    while (*p) {
        const unsigned char* start = p;
        uint32_t cp = KitNextCodePoint(p);
        if (cp == 0) continue;
        if (cp == '\n') {
            lines.emplace_back();
            width = 0;
            continue;
        }
        Character c = {cp, std::string(reinterpret_cast<const char*>(start), p - start),
                       KitCharacterAdvance(cp)};
        std::vector<Character>& line = lines.back();
        if (!line.empty() && width + c.advance > TEXT_MAX_WIDTH) {
            auto space = std::find_if(line.rbegin(), line.rend(),
                                      [](const Character& k) { return k.codePoint == ' '; });
            std::vector<Character> rest;
            if (space != line.rend()) {
                rest.assign(space.base(), line.end());
                line.erase(space.base() - 1, line.end());
            }
            lines.push_back(std::move(rest));
            width = 0;
            for (const Character& k : lines.back()) width += k.advance;
        }
        lines.back().push_back(std::move(c));
        width += lines.back().back().advance;
    }
    if (lines.size() > MAX_LINES) lines.resize(MAX_LINES);
    return lines;
}

// The box sizes itself to its text and buttons; it is never larger than the back screen, on
// which it is drawn.
Layout LayOut(const char* text, UINT style) {
    BoxFont font;
    Layout layout;
    if (KitIsYesNoCancel(style))
        layout.buttons = {{IDYES, "Yes", {}}, {IDNO, "No", {}}, {IDCANCEL, "Cancel", {}}};
    else
        layout.buttons = {{IDOK, "OK", {}}};
    int32_t buttonWidth = BUTTON_MIN_WIDTH;
    for (const Button& b : layout.buttons)
        buttonWidth = std::max(buttonWidth, TextWidth(b.label) + 2 * PADDING);
    int32_t rowWidth =
        static_cast<int32_t>(layout.buttons.size()) * (buttonWidth + BUTTON_GAP) - BUTTON_GAP;

    std::vector<std::vector<Character>> lines = WrapText(text);
    int32_t textWidth = 0;
    for (const auto& line : lines) {
        int32_t w = 0;
        for (const Character& c : line) w += c.advance;
        textWidth = std::max(textWidth, w);
    }
    layout.width =
        std::clamp(std::max(textWidth, rowWidth) + 2 * PADDING, MIN_WIDTH, KIT_SCREEN_WIDTH);
    int32_t textHeight = static_cast<int32_t>(lines.size()) * LINE_HEIGHT;
    layout.height = PADDING + textHeight + TEXT_TO_BUTTONS + BUTTON_HEIGHT + PADDING;

    int32_t textX = (layout.width - textWidth) / 2;
    for (size_t i = 0; i < lines.size(); i++) {
        int32_t y = PADDING + static_cast<int32_t>(i) * LINE_HEIGHT;
        int32_t x = textX;
        std::string bytes;
        for (const Character& c : lines[i]) {
            layout.cells.push_back({x, y, x + c.advance, y + LINE_HEIGHT});
            x += c.advance;
            bytes += c.bytes;
        }
        layout.lines.push_back(bytes);
        layout.lineBoxes.push_back({textX, y, x - textX, LINE_HEIGHT});
    }
    int32_t x = (layout.width - rowWidth) / 2;
    int32_t y = layout.height - PADDING - BUTTON_HEIGHT;
    for (Button& b : layout.buttons) {
        b.rect = {x, y, x + buttonWidth, y + BUTTON_HEIGHT};
        x += buttonWidth + BUTTON_GAP;
    }
    return layout;
}

// The box is drawn with the kit's own rasteriser and font onto the top-left of the back screen,
// copied out, and everything it touched put back: the pixels under it, the drawing state, the
// font's settings and the call log, which records only the game's own calls.
std::vector<uint32_t> DrawBox(const Layout& layout, int focus) {
    const int32_t w = layout.width, h = layout.height;
    std::vector<uint32_t> under(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; y++)
        std::memcpy(&under[static_cast<size_t>(y) * w], &gKitBackScreen[y * KIT_SCREEN_WIDTH],
                    w * sizeof(uint32_t));
    KitDrawState draw = gKitDraw;
    bool logging = gKitLogOn;
    gKitLogOn = false;

    {
        BoxFont font;
        SetBlendMode(BLEND_NONE, 255);
        SetDrawBrightness(255, 255, 255);
        SetDrawClipArea(0, 0, w, h);
        const unsigned white = GetColorCode(255, 255, 255);
        const unsigned black = GetColorCode(0, 0, 0);
        const unsigned grey = GetColorCode(160, 160, 160);
        // The colours of the game's configuration panels.
        DrawRect(0, 0, w, h, GetColorCode(0, 63, 63), 1);
        DrawRect(2, 2, w - 2, h - 2, white, 0);
        for (size_t i = 0; i < layout.lines.size(); i++)
            DrawStringDefaultFont(layout.lineBoxes[i].x - 1, layout.lineBoxes[i].y + 1,
                                  layout.lines[i].c_str(), white, black);
        for (size_t i = 0; i < layout.buttons.size(); i++) {
            const Button& b = layout.buttons[i];
            const KitRect& r = b.rect;
            bool focused = static_cast<int>(i) == focus;
            DrawRect(r.x1, r.y1, r.x2, r.y2,
                     GetColorCode(0, focused ? 127 : 31, focused ? 127 : 31), 1);
            DrawRect(r.x1, r.y1, r.x2, r.y2, focused ? white : grey, 0);
            if (focused) DrawRect(r.x1 - 2, r.y1 - 2, r.x2 + 2, r.y2 + 2, white, 0);
            int32_t labelX = r.x1 + (r.x2 - r.x1 - TextWidth(b.label)) / 2 - 1;
            int32_t labelY = r.y1 + (BUTTON_HEIGHT - FONT_SIZE) / 2 - 1;
            DrawStringDefaultFont(labelX, labelY, b.label, focused ? white : grey, black);
        }
    }

    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; y++) {
        uint32_t* row = &gKitBackScreen[y * KIT_SCREEN_WIDTH];
        std::memcpy(&pixels[static_cast<size_t>(y) * w], row, w * sizeof(uint32_t));
        std::memcpy(row, &under[static_cast<size_t>(y) * w], w * sizeof(uint32_t));
    }
    gKitDraw = draw;
    gKitLogOn = logging;
    return pixels;
}

enum class KeyAction { BACK, FORWARD, TAB, PRESS, YES, NO, CANCEL };
struct BoxKey {
    SDL_Keycode key;
    KeyAction action;
};
// Letters by their meaning, so Y and N are the keys that read so on any layout.
constexpr BoxKey BOX_KEYS[] = {
    {SDLK_LEFT, KeyAction::BACK},      {SDLK_RIGHT, KeyAction::FORWARD},
    {SDLK_TAB, KeyAction::TAB},        {SDLK_RETURN, KeyAction::PRESS},
    {SDLK_KP_ENTER, KeyAction::PRESS}, {SDLK_SPACE, KeyAction::PRESS},
    {SDLK_z, KeyAction::PRESS},        {SDLK_y, KeyAction::YES},
    {SDLK_n, KeyAction::NO},           {SDLK_ESCAPE, KeyAction::CANCEL},
};
constexpr int BOX_KEY_COUNT = static_cast<int>(std::size(BOX_KEYS));

const BoxKey* FindBoxKey(SDL_Keycode key) {
    for (const BoxKey& k : BOX_KEYS)
        if (k.key == key) return &k;
    return nullptr;
}

// What the player does to a box: the focus it moves and the answer it gives (0 while open).
class BoxInput {
public:
    BoxInput(const Layout& layout, UINT style, Uint32 windowId, int32_t scale)
        : layout_(layout), choice_(KitIsYesNoCancel(style)), windowId_(windowId), scale_(scale) {}

    int focus() const { return focus_; }
    // The box's keys down as it is about to show, by their place in BOX_KEYS: each answers
    // nothing, nor moves the focus, until it has been let go.
    void Hold(const std::array<bool, BOX_KEY_COUNT>& down) { held_ = down; }
    // What the X server says of the keyboard, in the order it happened among the other events.
    // The keys down as the box takes the keyboard are held; a held key pressed again after the
    // server saw it let go is a fresh press, which the event for it that follows answers.
    void Note(const KitXKeyNews& news, const std::array<bool, BOX_KEY_COUNT>& down) {
        const bool tookKeyboard = std::exchange(tookKeyboard_, news.kind == KitXKeyNews::FOCUS_IN);
        if (news.kind == KitXKeyNews::KEYMAP && tookKeyboard) {
            held_ = down;
            letGo_.fill(false);
        } else if (news.kind == KitXKeyNews::RELEASE && news.key >= 0) {
            letGo_[news.key] = true;
            letGoAt_[news.key] = news.time;
        } else if (news.kind == KitXKeyNews::PRESS && news.key >= 0) {
            // A server that repeats a held key by a release and a press gives both one moment.
            if (letGo_[news.key] && letGoAt_[news.key] != news.time) held_[news.key] = false;
            letGo_[news.key] = false;
        }
    }
    int Cancel() const { return choice_ ? IDCANCEL : IDOK; }

    int Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                return Cancel();
            case SDL_WINDOWEVENT:
                if (e.window.windowID == windowId_ && e.window.event == SDL_WINDOWEVENT_CLOSE)
                    return Cancel();
                return 0;
            case SDL_KEYDOWN:
                return e.key.repeat || Held(e.key.keysym.sym) ? 0 : Key(e.key.keysym);
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT || e.button.windowID != windowId_) return 0;
                pressed_ = ButtonAt(e.button.x, e.button.y);
                if (pressed_ >= 0) focus_ = pressed_;
                return 0;
            case SDL_MOUSEBUTTONUP: {
                if (e.button.button != SDL_BUTTON_LEFT || e.button.windowID != windowId_) return 0;
                // A button answers when the press both starts and ends on it.
                int pressed = std::exchange(pressed_, -1);
                if (pressed >= 0 && ButtonAt(e.button.x, e.button.y) == pressed) return Press();
                return 0;
            }
            case SDL_JOYAXISMOTION: {
                if (e.jaxis.axis > 1) return 0;
                int direction = e.jaxis.value < -KIT_STICK_DEAD_ZONE  ? -1
                                : e.jaxis.value > KIT_STICK_DEAD_ZONE ? 1
                                                                      : 0;
                int& last = axes_[{e.jaxis.which, e.jaxis.axis}];
                if (direction != 0 && direction != last) Move(direction);
                last = direction;
                return 0;
            }
            case SDL_JOYHATMOTION:
                if (e.jhat.value & (SDL_HAT_LEFT | SDL_HAT_UP)) Move(-1);
                if (e.jhat.value & (SDL_HAT_RIGHT | SDL_HAT_DOWN)) Move(1);
                return 0;
            case SDL_JOYBUTTONDOWN:
                if (e.jbutton.button == 0) return Press();
                if (e.jbutton.button == 1) return Cancel();
                return 0;
            default:
                return 0;
        }
    }

private:
    int Press() const { return layout_.buttons[focus_].answer; }

    bool Held(SDL_Keycode key) const {
        const BoxKey* k = FindBoxKey(key);
        return k && held_[k - BOX_KEYS];
    }

    void Move(int step) {
        int count = static_cast<int>(layout_.buttons.size());
        focus_ = (focus_ + step + count) % count;
    }

    int Key(const SDL_Keysym& key) {
        const BoxKey* k = FindBoxKey(key.sym);
        if (!k) return 0;
        switch (k->action) {
            case KeyAction::BACK:
                Move(-1);
                return 0;
            case KeyAction::FORWARD:
                Move(1);
                return 0;
            case KeyAction::TAB:
                Move(key.mod & KMOD_SHIFT ? -1 : 1);
                return 0;
            case KeyAction::PRESS:
                return Press();
            case KeyAction::YES:
                return choice_ ? IDYES : 0;
            case KeyAction::NO:
                return choice_ ? IDNO : 0;
            case KeyAction::CANCEL:
                return Cancel();
        }
        return 0;
    }

    int ButtonAt(int32_t windowX, int32_t windowY) const {
        int32_t x = windowX / scale_, y = windowY / scale_;
        for (size_t i = 0; i < layout_.buttons.size(); i++) {
            const KitRect& r = layout_.buttons[i].rect;
            if (x >= r.x1 && x < r.x2 && y >= r.y1 && y < r.y2) return static_cast<int>(i);
        }
        return -1;
    }

    const Layout& layout_;
    bool choice_;
    Uint32 windowId_;
    int32_t scale_;
    int focus_ = 0;
    int pressed_ = -1;
    std::map<std::pair<SDL_JoystickID, Uint8>, int> axes_;
    std::array<bool, BOX_KEY_COUNT> held_ = {};
    std::array<bool, BOX_KEY_COUNT> letGo_ = {};
    std::array<unsigned long, BOX_KEY_COUNT> letGoAt_ = {};
    bool tookKeyboard_ = false;
};

bool DisplayAvailable() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0;
}

// What the box starts of SDL it stops again; SDL counts the starts, so a kit that runs keeps
// its own video and joypads.
class BoxWindow {
public:
    ~BoxWindow() {
        if (systemEvents_ >= 0) SDL_EventState(SDL_SYSWMEVENT, systemEvents_);
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, clickThrough_.c_str());
        if (cursor_ >= 0) SDL_ShowCursor(cursor_);
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        for (SDL_Joystick* pad : pads_) SDL_JoystickClose(pad);
        if (joystick_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Open(SDL_Window* owner, const char* caption, const Layout& layout, UINT style) {
        // Over the game's window the click that brings the box to the front already answers it.
        const char* clickThrough = SDL_GetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
        clickThrough_ = clickThrough ? clickThrough : "0";
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        SDL_ClearError();
        video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!video_) return Fail("SDL's video did not start");
        if (!DisplayAvailable()) {
            const char* driver = SDL_GetCurrentVideoDriver();
            failure_ = std::string("the video driver ") + (driver ? driver : "") + " shows nothing";
            return false;
        }
        joystick_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (joystick_)
            for (int i = 0; i < SDL_NumJoysticks(); i++) OpenPad(i);

        int display = owner ? std::max(SDL_GetWindowDisplayIndex(owner), 0) : 0;
        // The box takes the scale of the game's window, chosen the same way: first for a
        // typical frame, then for the frame the desktop will give the box.
        SDL_Rect area;
        bool fit = SDL_GetDisplayUsableBounds(display, &area) == 0;
        scale_ = fit ? KitFittingScale(owner, area) : 1;
        // Hidden until it is ready to take keys, so that none pressed once it is seen is lost.
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (style & MB_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
        if (owner) flags |= SDL_WINDOW_SKIP_TASKBAR;
        SDL_Point at = Centre(owner, display, layout);
        SDL_ClearError();
        window_ = SDL_CreateWindow(caption, at.x, at.y, layout.width * scale_,
                                   layout.height * scale_, flags);
        if (!window_) return Fail("its window could not be made");
        // The frame the desktop will put around the box, known before it shows: a box of its own
        // is sized for it, and the box is placed again once SDL knows it, so that its inside is
        // where it was meant to be rather than its frame's corner.
        const KitFrame frame = KitWindowFrame(window_);
        if (fit && !owner) {
            const int32_t framed =
                KitWindowScale(area.w, area.h, frame.left + frame.right, frame.top + frame.bottom);
            if (framed != scale_) {
                scale_ = framed;
                SDL_SetWindowSize(window_, layout.width * scale_, layout.height * scale_);
            }
        }
        at = Centre(owner, display, layout);
        SDL_SetWindowPosition(window_, at.x, at.y);
        // Before it shows, so that a manager places it as the owner's own from the start.
        if (owner) SDL_SetWindowModalFor(window_, owner);
        SDL_ClearError();
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return Fail("its window cannot be drawn in");
        SDL_ClearError();
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     layout.width, layout.height);
        if (!texture_) return Fail("its window cannot be drawn in");
        // The game hides the cursor; the box is answered with it too.
        cursor_ = SDL_ShowCursor(SDL_QUERY);
        SDL_ShowCursor(SDL_ENABLE);
        return true;
    }

    // Over the middle of the game's window, or of the display before there is one.
    SDL_Point Centre(SDL_Window* owner, int display, const Layout& layout) const {
        int32_t w = layout.width * scale_, h = layout.height * scale_;
        if (!owner) {
            int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display));
            return {centred, centred};
        }
        const SDL_Rect o = KitWindowPlace(owner);
        return {o.x + (o.w - w) / 2, o.y + (o.h - h) / 2};
    }

    // Shown with what the X server says of the keyboard passed on from here, in order among the
    // other events: the moment the keyboard comes to the box tells which keys were down before.
    void Reveal() {
        systemEvents_ = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }

    void Draw(const std::vector<uint32_t>& pixels, int32_t width) {
        SDL_UpdateTexture(texture_, nullptr, pixels.data(), width * sizeof(uint32_t));
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

    void OpenPad(int deviceIndex) {
        if (SDL_Joystick* pad = SDL_JoystickOpen(deviceIndex)) pads_.push_back(pad);
    }

    SDL_Window* window() const { return window_; }
    Uint32 id() const { return SDL_GetWindowID(window_); }
    int32_t scale() const { return scale_; }
    // Why the box did not open, in SDL's words where it gave some.
    const std::string& failure() const { return failure_; }

private:
    bool Fail(const char* what) {
        const char* why = SDL_GetError();
        failure_ = std::string(what) + ": " + (why && *why ? why : "SDL gave no reason");
        return false;
    }

    bool video_ = false;
    bool joystick_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::vector<SDL_Joystick*> pads_;
    int32_t scale_ = 1;
    int cursor_ = -1;
    int systemEvents_ = -1;  // whether SDL passed the X server's events on before the box
    std::string clickThrough_;
    std::string failure_;
};

// Until the box is answered, or an ending signal (a log-out, a kill) closes it as its close button
// does.
int Answer(BoxWindow& box, SDL_Window* owner, const Layout& layout, UINT style) {
    BoxInput input(layout, style, box.id(), box.scale());
    box.Draw(DrawBox(layout, input.focus()), layout.width);
    // SDL forgot the keys that were down as the box took the keyboard, and takes the next
    // autorepeat of one still held for a fresh press: the player holding the shot as a game ends
    // would answer a box they never saw. The X server says which keys are down, now and again as
    // the box takes the keyboard.
    std::array<int32_t, BOX_KEY_COUNT> keys;
    for (int i = 0; i < BOX_KEY_COUNT; i++) keys[i] = BOX_KEYS[i].key;
    std::array<bool, BOX_KEY_COUNT> down = {};
    KitXKeysDown(box.window(), keys.data(), BOX_KEY_COUNT, down.data());
    input.Hold(down);
    box.Reveal();
    int shown = -1;
    int answer = 0;
    bool redraw = true;  // once shown too: what a window is given while hidden may not be kept
    while (answer == 0) {
        if (gKitCloseSignalled) return input.Cancel();
        if (redraw || shown != input.focus()) {
            box.Draw(DrawBox(layout, input.focus()), layout.width);
            shown = input.focus();
            redraw = false;
        }
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 100)) continue;
        do {
            if (e.type == SDL_SYSWMEVENT) {
                input.Note(
                    KitXReadKeyEvent(&e, box.window(), keys.data(), BOX_KEY_COUNT, down.data()),
                    down);
                continue;
            }
            bool boxWindow = e.type == SDL_WINDOWEVENT && e.window.windowID == box.id();
            if (boxWindow && e.window.event == SDL_WINDOWEVENT_EXPOSED) redraw = true;
            if (e.type == SDL_JOYDEVICEADDED) box.OpenPad(e.jdevice.which);
            if (owner && !boxWindow) {
                if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)
                    KitShowLastFrame();
                KitSystemEvent(&e);
            }
            answer = input.Handle(e);
        } while (answer == 0 && SDL_PollEvent(&e));
    }
    return answer;
}

std::string gWhyNotShown;

}  // namespace

// The game waits while the box is up; what happens meanwhile to the game's own window (a close,
// a joypad plugged in, being uncovered) is passed on to the kit as its pump would. Once the box is
// gone the keyboard is the game's window's again, and the keys still down read there as held.
int KitShowMessageBox(void* ownerWindow, const char* text, const char* caption, UINT style) {
    SDL_Window* owner = static_cast<SDL_Window*>(ownerWindow);
    Layout layout = LayOut(text, style);
    gWhyNotShown.clear();
    int answer = 0;
    {
        BoxWindow box;
        if (!box.Open(owner, caption ? caption : "", layout, style)) {
            gWhyNotShown = box.failure();
            return 0;
        }
        answer = Answer(box, owner, layout, style);
    }
    if (owner) {
        KitXTakeKeyboardBack(owner);
        KitCarryHeldKeys();
    }
    return answer;
}

const char* WhyMessageBoxNotShown() { return gWhyNotShown.c_str(); }

// --- Test seam ---------------------------------------------------------------------------------

namespace {

KitTestBox ToTestBox(const KitRect& r) { return {r.x1, r.y1, r.x2, r.y2}; }

}  // namespace

KitTestMessageBoxPicture KitTestDrawMessageBox(const char* utf8Text, unsigned style, int focus) {
    Layout layout = LayOut(utf8Text, style);
    KitTestMessageBoxPicture picture;
    picture.width = layout.width;
    picture.height = layout.height;
    picture.pixels = DrawBox(layout, focus);
    for (const KitRect& r : layout.cells) picture.characters.push_back(ToTestBox(r));
    for (const Button& b : layout.buttons) {
        picture.buttons.push_back(ToTestBox(b.rect));
        picture.labels.push_back(b.label);
    }
    return picture;
}

int KitTestAnswerMessageBox(const char* utf8Text, unsigned style, const SDL_Event* events,
                            int count, int scale) {
    Layout layout = LayOut(utf8Text, style);
    BoxInput input(layout, style, 0, scale);
    for (int i = 0; i < count; i++)
        if (int answer = input.Handle(events[i])) return answer;
    return 0;
}
