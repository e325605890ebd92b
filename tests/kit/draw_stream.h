// A seeded random stream of drawing calls: every drawing function of the kit under every blend,
// tint and clip area, with graphs that have transparent margins and holes, views into a sheet,
// positions across every edge and at the integer limits, right angles exact and nearly so, tiny
// and huge scales, NaN and infinities, degenerate and self-crossing quads. It uses the game's
// interface alone, so the same stream can be played through any build of the kit.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/kit.h"
#include "bench/kit_draw_frame.h"

namespace draw_stream {

constexpr int W = 640;
constexpr int H = 480;
constexpr uint32_t KEY = 0xFF00FF00u;  // loaded with SetTransparentColor(0, 255, 0)
constexpr int INT_MIN32 = std::numeric_limits<int>::min();
constexpr int INT_MAX32 = std::numeric_limits<int>::max();

// A sprite with a ragged transparent margin, a transparent hole and coverage from 1 to 255.
inline std::vector<uint32_t> Ragged(int w, int h, int salt) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, KEY);
    for (int y = 0; y < h; y++) {
        for (int x = (y * 3 + salt) % 7; x < w - ((y + salt) % 5); x++) {
            uint32_t alpha = (x + y + salt) % 4 == 0
                                 ? 255u
                                 : static_cast<uint32_t>(1 + (x * 37 + y * 11 + salt) % 254);
            uint32_t colour = ((static_cast<uint32_t>(x * 23 + salt) & 0xFF) << 16) |
                              ((static_cast<uint32_t>(200 - y * 7) & 0xFF) << 8) |
                              (static_cast<uint32_t>(x * y + 3 * salt) & 0xFF);
            px[static_cast<size_t>(y) * w + x] = alpha << 24 | colour;
        }
    }
    for (int y = h / 3; y < h / 2; y++)
        for (int x = w / 3; x < w / 2; x++) px[static_cast<size_t>(y) * w + x] = KEY;
    return px;
}

// Full and no coverage only: a disc in a square.
inline std::vector<uint32_t> Disc(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, KEY);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
            if (dx * dx + dy * dy < w * h - 2 * w)
                px[static_cast<size_t>(y) * w + x] =
                    0xFF000000u | static_cast<uint32_t>(x * 0x0B0301 + y * 0x000917);
        }
    return px;
}

inline std::vector<uint32_t> Solid(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); i++)
        px[i] = 0xFF000000u | static_cast<uint32_t>((i * 0x2F1D07u) & 0xFFFFFFu);
    return px;
}

// The graphs a stream draws, by index; loaded files hold exactly their pixels, so a read past a
// graph's last pixel leaves its allocation. The canvas is loaded again for every playing, since
// screen captures change it.
struct Graphs {
    std::string dir;
    std::vector<int> handles;
    int canvas = -1;

    static constexpr int COUNT = 16;  // handles, the canvas and the handles that draw nothing
};

inline int Load(const std::string& dir, const std::string& name, int w, int h,
                const std::vector<uint32_t>& px) {
    SetTransparentColor(0, 255, 0);
    return LoadGraphFile(heavy_frame::WritePng(dir + "/" + name + ".png", w, h, px).c_str());
}

inline Graphs MakeGraphs(const std::string& dir) {
    Graphs g;
    g.dir = dir;
    std::vector<uint32_t> dot(13 * 40, KEY);
    dot[17 * 13 + 9] = 0xFF7E9B0Eu;  // one pixel with coverage, far from the graph's corners
    const int sheet = Load(dir, "sheet", 61, 45, Ragged(61, 45, 2));
    g.handles = {
        Load(dir, "ragged", 37, 29, Ragged(37, 29, 0)),
        Load(dir, "dot", 13, 40, dot),
        Load(dir, "clear", 8, 8, std::vector<uint32_t>(64, KEY)),
        Load(dir, "solid", 16, 11, Solid(16, 11)),
        Load(dir, "disc", 21, 19, Disc(21, 19)),
        Load(dir, "one", 1, 1, Solid(1, 1)),
        Load(dir, "strip", 300, 3, Ragged(300, 3, 1)),
        Load(dir, "tall", 3, 150, Ragged(3, 150, 4)),
        sheet,
        DeriveGraph(40, 30, 21, 15, sheet),  // the sheet's last pixel is its last
        DeriveGraph(9, 7, 33, 26, sheet),
        DeriveGraph(50, -5, 30, 30, sheet),  // cut to the sheet
        DeriveGraph(70, 70, 5, 5, sheet),    // empty
        Load(dir, "odd", 7, 5, Ragged(7, 5, 3)),
    };
    return g;
}

// Loads the canvas afresh: a ragged graph the stream captures the screen into.
inline void ResetCanvas(Graphs& g) { g.canvas = Load(g.dir, "canvas", 24, 20, Ragged(24, 20, 5)); }

inline int Handle(const Graphs& g, int index) {
    if (index < static_cast<int>(g.handles.size())) return g.handles[static_cast<size_t>(index)];
    if (index == static_cast<int>(g.handles.size())) return g.canvas;
    return index % 2 ? -1 : 0;  // handles that name no graph
}

enum Kind {
    SET_BLEND,
    SET_BRIGHT,
    SET_CLIP,
    RECT,
    LINE,
    OVAL,
    GRAPH,
    MIRRORED,
    ROTA,
    MODI,
    TEXT,
    FONT,
    CAPTURE,
    KINDS
};

struct Call {
    Kind kind;
    int a[10];
    double scale, angle;
    int text;  // index into Texts()
};

inline const std::vector<std::string>& Texts() {
    static const std::vector<std::string> texts = {
        "A",
        "QUENDRA 1234567890",
        "ショット\n決定(Z)",
        "\n\nlast",
        "   ",
        "\xff\xfe bad \xe3\x81",
        "a rather long line of text that runs well past the right edge of the screen, and on"};
    return texts;
}

// Random choices from a 32-bit generator, written out so that every library gives the same.
class Chooser {
public:
    explicit Chooser(uint32_t seed) : gen_(seed) {}
    uint32_t Bits() { return static_cast<uint32_t>(gen_()); }
    int Below(int n) { return static_cast<int>(Bits() % static_cast<uint32_t>(n)); }
    int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }  // small ranges only
    bool Chance(int percent) { return Below(100) < percent; }
    double Unit() { return Bits() / 4294967296.0; }
    int Any() { return static_cast<int>(Bits()); }

    // A coordinate along an axis of the given length: mostly on or near the screen, often at
    // its edges, sometimes at or near the integer limits or anywhere at all.
    int Position(int length) {
        int pick = Below(100);
        if (pick < 50) return Between(-60, length + 60);
        if (pick < 65) return Between(-2, 2) + (Chance(50) ? 0 : length);
        if (pick < 75) return Chance(50) ? INT_MIN32 + Below(40) : INT_MAX32 - Below(40);
        if (pick < 85) return (Chance(50) ? -1 : 1) * (1 << Between(20, 30)) + Between(-50, 50);
        return Any();
    }
    // A coordinate a little way from another, held within the integer range.
    int Near(int from, int lo, int hi) {
        return Clamped(static_cast<long long>(from) + Between(lo, hi));
    }
    static int Clamped(long long v) {
        return v > INT_MAX32 ? INT_MAX32 : v < INT_MIN32 ? INT_MIN32 : static_cast<int>(v);
    }
    int Colour() { return static_cast<int>(Bits() & 0xFFFFFFu); }

private:
    std::mt19937 gen_;
};

inline double Scale(Chooser& c) {
    static const double scales[] = {1e-7,
                                    1e-4,
                                    0.03,
                                    0.5,
                                    1.0,
                                    1.0,
                                    1.0 - 1e-12,
                                    1.37,
                                    2.0,
                                    9.5,
                                    40.0,
                                    1e3,
                                    1e6,
                                    0.0,
                                    -1.0,
                                    -2.5,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    1e300};
    constexpr int count = static_cast<int>(std::size(scales));
    return c.Chance(25) ? 0.1 + 4.9 * c.Unit() : scales[c.Below(count)];
}

inline double Angle(Chooser& c) {
    const double quarter = 1.5707963267948966;
    int pick = c.Below(100);
    if (pick < 25) return 0.0;
    if (pick < 45) return c.Between(-4, 4) * quarter;  // exact right angles
    if (pick < 60) {                                   // and nearly so
        static const double nudges[] = {1e-12, -1e-12, 1e-9, -1e-7, 3e-5};
        return c.Between(-4, 4) * quarter + nudges[c.Below(5)];
    }
    if (pick < 95) return -10.0 + 20.0 * c.Unit();
    static const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity(), 1e12, -0.0, 1e300};
    return odd[c.Below(5)];
}

// Four corners of a quad for DrawModiGraph, in a[0..7].
inline void Quad(Chooser& c, int* a) {
    long long x = c.Position(W), y = c.Position(H);  // sums of corners stay exact
    int pick = c.Below(100);
    int w = c.Between(-300, 300), h = c.Between(-250, 250);
    int sx = c.Between(-60, 60), sy = c.Between(-60, 60);
    long long corners[8];
    if (pick < 30) {  // a parallelogram
        long long p[8] = {x, y, x + w, y + sy, x + w + sx, y + sy + h, x + sx, y + h};
        std::copy(p, p + 8, corners);
    } else if (pick < 45) {  // a rectangle: exact right angles
        long long p[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
        std::copy(p, p + 8, corners);
    } else if (pick < 55) {  // degenerate: a point or a line
        int k = c.Below(3);
        long long p[8] = {x, y, x + w * k, y + h * k, x + 2 * w * k, y + 2 * h * k, x, y};
        std::copy(p, p + 8, corners);
    } else if (pick < 75) {  // any quad, self-crossing ones included
        for (int i = 0; i < 4; i++) {
            corners[2 * i] = x + c.Between(-300, 300);
            corners[2 * i + 1] = y + c.Between(-250, 250);
        }
    } else if (pick < 90) {  // small, near a pixel's size
        long long p[8] = {x, y, x + sx / 10, y + sy / 10, x + sx / 10 + 1, y + 2, x, y + 1};
        std::copy(p, p + 8, corners);
    } else {  // anywhere, the integer limits included
        for (int i = 0; i < 4; i++) {
            corners[2 * i] = c.Position(W);
            corners[2 * i + 1] = c.Position(H);
        }
    }
    for (int i = 0; i < 8; i++) a[i] = Chooser::Clamped(corners[i]);
}

inline Call MakeCall(Chooser& c) {
    Call k{};
    // Graphs are drawn most, since theirs is the code with the most ways through.
    static const Kind weighted[] = {SET_BLEND, SET_BLEND, SET_BRIGHT, SET_CLIP, RECT, LINE,   OVAL,
                                    GRAPH,     GRAPH,     MIRRORED,   ROTA,     ROTA, ROTA,   ROTA,
                                    MODI,      MODI,      MODI,       TEXT,     FONT, CAPTURE};
    k.kind = weighted[c.Below(static_cast<int>(std::size(weighted)))];
    int* a = k.a;
    switch (k.kind) {
        case SET_BLEND: {
            static const int modes[] = {BLEND_NONE,  BLEND_ALPHA, BLEND_ADD,
                                        BLEND_ALPHA, BLEND_ADD,   7};
            static const int values[] = {0, 1, 64, 128, 200, 254, 255, 300, -5};
            a[0] = modes[c.Below(6)];
            a[1] = c.Chance(50) ? values[c.Below(9)] : c.Between(0, 255);
            break;
        }
        case SET_BRIGHT:
            for (int i = 0; i < 3; i++) a[i] = c.Chance(40) ? 255 : c.Between(-20, 275);
            break;
        case SET_CLIP:
            if (c.Chance(30)) {
                a[0] = 0, a[1] = 0, a[2] = W, a[3] = H;
            } else {  // inverted and empty areas come from independent corners
                a[0] = c.Position(W), a[1] = c.Position(H);
                a[2] = c.Chance(50) ? c.Near(a[0], -20, 300) : c.Position(W);
                a[3] = c.Chance(50) ? c.Near(a[1], -20, 300) : c.Position(H);
            }
            break;
        case RECT:
        case LINE:
            a[0] = c.Position(W), a[1] = c.Position(H);
            a[2] = c.Chance(60) ? c.Near(a[0], -200, 200) : c.Position(W);
            a[3] = c.Chance(60) ? c.Near(a[1], -200, 200) : c.Position(H);
            a[4] = c.Colour();
            a[5] = c.Below(2);
            break;
        case OVAL: {
            static const int radii[] = {0, 1, 2, 5, 32767, 32768, -1};
            a[0] = c.Position(W), a[1] = c.Position(H);
            a[2] = c.Chance(70) ? c.Between(0, 200) : radii[c.Below(7)];
            a[3] = c.Chance(70) ? c.Between(0, 200) : radii[c.Below(7)];
            a[4] = c.Colour();
            a[5] = c.Below(2);
            break;
        }
        case GRAPH:
        case MIRRORED:
        case ROTA:
            a[0] = c.Position(W), a[1] = c.Position(H);
            a[2] = c.Below(Graphs::COUNT);
            a[3] = c.Chance(80) ? 1 : c.Chance(50) ? 0 : 2;  // any non-zero value keys
            a[4] = c.Below(2);
            k.scale = Scale(c);
            k.angle = Angle(c);
            break;
        case MODI:
            Quad(c, a);
            a[8] = c.Below(Graphs::COUNT);
            a[9] = c.Chance(80) ? 1 : 0;
            break;
        case TEXT:
            a[0] = c.Position(W), a[1] = c.Position(H);
            a[2] = c.Colour(), a[3] = c.Colour();
            k.text = c.Below(static_cast<int>(Texts().size()));
            break;
        case FONT: {
            static const int sizes[] = {4, 12, 20, 48, 2, 90};
            a[0] = sizes[c.Below(6)];
            a[1] = c.Below(2) ? FONT_TYPE_EDGED : FONT_TYPE_NORMAL;
            break;
        }
        case CAPTURE:
            a[0] = c.Between(-10, W), a[1] = c.Between(-10, H);
            a[2] = a[0] + c.Between(-5, 40), a[3] = a[1] + c.Between(-5, 40);
            break;
        default:
            break;
    }
    return k;
}

inline std::vector<Call> MakeCalls(uint32_t seed, int count) {
    Chooser c(seed);
    std::vector<Call> calls;
    for (int i = 0; i < count; i++) calls.push_back(MakeCall(c));
    return calls;
}

inline void Play(const Call& k, const Graphs& g) {
    const int* a = k.a;
    switch (k.kind) {
        case SET_BLEND:
            SetBlendMode(a[0], a[1]);
            break;
        case SET_BRIGHT:
            SetDrawBrightness(a[0], a[1], a[2]);
            break;
        case SET_CLIP:
            SetDrawClipArea(a[0], a[1], a[2], a[3]);
            break;
        case RECT:
            DrawRect(a[0], a[1], a[2], a[3], static_cast<unsigned>(a[4]), a[5]);
            break;
        case LINE:
            DrawLine(a[0], a[1], a[2], a[3], static_cast<unsigned>(a[4]));
            break;
        case OVAL:
            DrawOval(a[0], a[1], a[2], a[3], static_cast<unsigned>(a[4]), a[5]);
            break;
        case GRAPH:
            DrawGraph(a[0], a[1], Handle(g, a[2]), a[3]);
            break;
        case MIRRORED:
            DrawMirroredGraph(a[0], a[1], Handle(g, a[2]), a[3]);
            break;
        case ROTA:
            DrawRotaGraph(a[0], a[1], k.scale, k.angle, Handle(g, a[2]), a[3], a[4]);
            break;
        case MODI:
            DrawModiGraph(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], Handle(g, a[8]), a[9]);
            break;
        case TEXT:
            DrawStringDefaultFont(a[0], a[1], Texts()[static_cast<size_t>(k.text)].c_str(),
                                  static_cast<unsigned>(a[2]), static_cast<unsigned>(a[3]));
            break;
        case FONT:
            SetDefaultFontSize(a[0]);
            SetDefaultFontType(a[1]);
            break;
        case CAPTURE:
            CaptureScreenToGraph(a[0], a[1], a[2], a[3], g.canvas, 1);
            break;
        default:
            break;
    }
}

// The state every playing starts from, and a screen filled with a colour of the seed.
inline void Start(uint32_t seed, Graphs& g) {
    ResetCanvas(g);
    SetBlendMode(BLEND_NONE, 255);
    SetDrawBrightness(255, 255, 255);
    SetDrawClipArea(0, 0, W, H);
    SetDefaultFontSize(12);
    SetDefaultFontType(FONT_TYPE_NORMAL);
    DrawRect(0, 0, W, H, (seed * 0x9E3779B1u) & 0xFFFFFFu, 1);
}

}  // namespace draw_stream
