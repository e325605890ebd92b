// What the records tests share: the glyphs, rectangles and sounds the kit was asked for, frame
// by frame, and readers of the texts and numbers drawn with the bitmap font.
#pragma once

#include <string>
#include <vector>

#include "base/kit.h"
#include "base/screen.h"
#include "kit/kit_testing.h"

namespace records_test {

constexpr long long FAKE_SPRITE = 1000000;  // sprite id n draws as handle FAKE_SPRITE + n
constexpr long long FAKE_SOUND = 7000;

struct Glyph {
    int x, y, id, alpha, r, g, b;
};
struct Rect {
    int x1, y1, x2, y2, filled;
};
struct Frame {
    std::vector<Glyph> glyphs;
    std::vector<Rect> rects;
    std::vector<int> sounds;
};

inline std::vector<Frame> TakeFrames() {
    std::vector<Frame> frames(1);
    int mode = BLEND_NONE, value = 255, r = 255, g = 255, b = 255;
    for (const KitCall& c : KitTestTakeCalls()) {
        Frame& f = frames.back();
        auto arg = [&](int i) { return static_cast<int>(c.args[i]); };
        if (c.name == "SetBlendMode") mode = arg(0), value = arg(1);
        if (c.name == "SetDrawBrightness") r = arg(0), g = arg(1), b = arg(2);
        if (c.name == "DrawGraph" && c.args[2] > FAKE_SPRITE)
            f.glyphs.push_back({arg(0), arg(1), static_cast<int>(c.args[2] - FAKE_SPRITE),
                                mode == BLEND_NONE ? 255 : value, r, g, b});
        if (c.name == "DrawRect" && !(arg(0) == 0 && arg(1) == 0 && arg(2) == 640))
            f.rects.push_back({arg(0), arg(1), arg(2), arg(3), arg(5)});
        if (c.name == "PlaySoundHandle")
            f.sounds.push_back(static_cast<int>(c.args[0] - FAKE_SOUND));
        if (c.name == "PresentFrame" || c.name == "WaitVerticalBlanks") frames.emplace_back();
    }
    if (frames.back().glyphs.empty() && frames.back().sounds.empty()) frames.pop_back();
    return frames;
}

inline const Glyph* Find(const Frame& f, int x, int y, int id) {
    for (const Glyph& g : f.glyphs)
        if (g.x == x && g.y == y && g.id == id) return &g;
    return nullptr;
}

inline const Glyph* FindText(const Frame& f, int x, int y, const std::string& text) {
    const Glyph* first = nullptr;
    for (char c : text) {
        if (c == ' ') {
            x += 6;
            continue;
        }
        const Glyph* g = Find(f, x, y, GLYPH_BASE + c);
        if (!g) return nullptr;
        if (!first) first = g;
        x += c == 'I' ? 5 : 11;
    }
    return first;
}

// The number in a row of digit cells, read from its rightmost cell; -1 when no digit is there.
inline int ReadNumber(const Frame& f, int x, int y, int cells) {
    int value = -1, scale = 1;
    for (int i = 0; i < cells; i++) {
        int digit = -1;
        for (int d = 0; d < 10 && digit < 0; d++)
            if (Find(f, x + 12 * cells - 8 - 11 * i, y, SPRITE_DIGIT_0 + d)) digit = d;
        if (digit < 0) break;
        value = (value < 0 ? 0 : value) + digit * scale;
        scale *= 10;
    }
    return value;
}

inline int CountText(const std::vector<Frame>& frames, int x, int y, const std::string& text) {
    int n = 0;
    for (const Frame& f : frames) n += FindText(f, x, y, text) != nullptr;
    return n;
}

}  // namespace records_test
