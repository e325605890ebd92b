// The drawing bench's heavy frame: a background, rotated and scaled sprites under alpha and add,
// large keyed sprites, rectangles and text, with its pictures made here. The row-path test
// draws the same frame.
#pragma once

#include <png.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "base/kit.h"

namespace heavy_frame {

// Small sprites are scaled 0.5 to 1.5 (1 on average) and turned any way; a quarter of the
// large ones are drawn under alpha.
constexpr int SMALL_SPRITES = 2000;
constexpr int LARGE_SPRITES = 200;
constexpr int TEXT_LINES = 20;
constexpr int RECTANGLES = 300;
constexpr int SMALL_SIDE = 16;
constexpr int LARGE_SIDE = 64;
constexpr double PI = 3.14159265358979323846;

const char* const TEXT = "QUENDRA ショットボタンで決定、ESCで戻ります 1234567890 (Z)";

// One placed sprite of the frame; the same list feeds both renderers.
struct Sprite {
    int x, y;
    double scale, angle;
    int kind;   // which picture
    int blend;  // BLEND_ALPHA or BLEND_ADD for small ones, BLEND_NONE or BLEND_ALPHA for large
    int value;
};

struct Rect {
    int x1, y1, x2, y2;
    unsigned colour;
    int filled;
    int value;
};

struct Frame {
    std::vector<Sprite> small, large;
    std::vector<Rect> rects;
};

// A fixed pseudo-random sequence, so every run draws the same frame.
inline Frame MakeFrame() {
    uint32_t seed = 12345;
    auto Next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
    };
    Frame f;
    for (int i = 0; i < SMALL_SPRITES; i++)
        f.small.push_back({Next(640), Next(480), 0.5 + Next(101) / 100.0, Next(1024) * PI / 512,
                           Next(4), i % 2 ? BLEND_ADD : BLEND_ALPHA, 64 + Next(192)});
    for (int i = 0; i < LARGE_SPRITES; i++)
        f.large.push_back({Next(640) - 32, Next(480) - 32, 1.0, 0.0, Next(2),
                           i % 4 ? BLEND_NONE : BLEND_ALPHA, i % 4 ? 255 : 160});
    for (int i = 0; i < RECTANGLES; i++) {
        int x = Next(600), y = Next(460);
        f.rects.push_back({x, y, x + 8 + Next(40), y + 4 + Next(20),
                           static_cast<unsigned>(Next(0x1000000)), i % 3 != 0, 63 + Next(192)});
    }
    return f;
}

// --- Pictures, made here: a background and round sprites on the transparent green -------------

inline uint32_t Argb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

inline std::vector<uint32_t> Background() {
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) px[y * 640 + x] = Argb(x * 255 / 640, 40, y * 255 / 480);
    return px;
}

inline std::vector<uint32_t> Ball(int side, int variant) {
    std::vector<uint32_t> px(static_cast<size_t>(side) * side);
    double c = (side - 1) / 2.0;
    for (int y = 0; y < side; y++) {
        for (int x = 0; x < side; x++) {
            double d = std::hypot(x - c, y - c) / c;
            px[y * side + x] = d > 1.0 ? Argb(0, 255, 0)
                                       : Argb(255 - variant * 50, static_cast<int>(200 * (1 - d)),
                                              60 + variant * 40);
        }
    }
    return px;
}

inline std::string WritePng(const std::string& path, int w, int h,
                            const std::vector<uint32_t>& px) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;
    png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr);
    return path;
}

// --- The kit's frame ---------------------------------------------------------------------------

struct KitPictures {
    int background;
    int small[4];
    int large[2];
};

inline KitPictures LoadKitPictures(const std::string& dir) {
    KitPictures p;
    SetTransparentColor(0, 255, 0);
    p.background = LoadGraphFile(WritePng(dir + "/bg.png", 640, 480, Background()).c_str());
    for (int i = 0; i < 4; i++) {
        std::string name = dir + "/small" + std::to_string(i) + ".png";
        p.small[i] =
            LoadGraphFile(WritePng(name, SMALL_SIDE, SMALL_SIDE, Ball(SMALL_SIDE, i)).c_str());
    }
    for (int i = 0; i < 2; i++) {
        std::string name = dir + "/large" + std::to_string(i) + ".png";
        p.large[i] =
            LoadGraphFile(WritePng(name, LARGE_SIDE, LARGE_SIDE, Ball(LARGE_SIDE, i)).c_str());
    }
    SetDefaultFontSize(12);
    SetDefaultFontType(FONT_TYPE_EDGED);
    return p;
}

inline void DrawKitFrame(const Frame& f, const KitPictures& p) {
    SetBlendMode(BLEND_NONE, 255);
    DrawGraph(0, 0, p.background, 1);
    for (const Sprite& s : f.large) {
        SetBlendMode(s.blend, s.value);
        DrawGraph(s.x, s.y, p.large[s.kind], 1);
    }
    for (const Sprite& s : f.small) {
        SetBlendMode(s.blend, s.value);
        DrawRotaGraph(s.x, s.y, s.scale, s.angle, p.small[s.kind], 1, 0);
    }
    for (const Rect& r : f.rects) {
        SetBlendMode(BLEND_ALPHA, r.value);
        DrawRect(r.x1, r.y1, r.x2, r.y2, r.colour, r.filled);
    }
    SetBlendMode(BLEND_NONE, 255);
    for (int i = 0; i < TEXT_LINES; i++) DrawStringDefaultFont(8, 8 + i * 23, TEXT, 0xFFFFFF, 0);
}

}  // namespace heavy_frame
