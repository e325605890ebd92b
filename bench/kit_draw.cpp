// Times one heavy synthetic frame drawn by the kit's rasteriser and, in the same run, the same
// frame through SDL2's own software renderer; prints frames per second for both and the ratio.
#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace {

// Small sprites are scaled 0.5 to 1.5 (1 on average) and turned any way; a quarter of the
// large ones are drawn under alpha.
constexpr int SMALL_SPRITES = 2000;
constexpr int LARGE_SPRITES = 200;
constexpr int TEXT_LINES = 20;
constexpr int RECTANGLES = 300;
constexpr int SMALL_SIDE = 16;
constexpr int LARGE_SIDE = 64;
constexpr double SECONDS_PER_RENDERER = 2.0;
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
uint32_t gSeed = 12345;
int Next(int n) {
    gSeed = gSeed * 1103515245u + 12345u;
    return static_cast<int>((gSeed >> 8) % static_cast<uint32_t>(n));
}

Frame MakeFrame() {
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

uint32_t Argb(int r, int g, int b) {
    return 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
           static_cast<uint32_t>(b);
}

std::vector<uint32_t> Background() {
    std::vector<uint32_t> px(640 * 480);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) px[y * 640 + x] = Argb(x * 255 / 640, 40, y * 255 / 480);
    return px;
}

std::vector<uint32_t> Ball(int side, int variant) {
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

std::string WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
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

KitPictures LoadKitPictures(const std::string& dir) {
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

void DrawKitFrame(const Frame& f, const KitPictures& p) {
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

// --- The same frame through SDL's software renderer --------------------------------------------

SDL_Texture* Texture(SDL_Renderer* r, int w, int h, const std::vector<uint32_t>& argb) {
    std::vector<uint32_t> px = argb;
    for (uint32_t& p : px)
        if ((p & 0xFFFFFFu) == 0x00FF00u) p = 0;  // the transparent green as alpha 0
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

struct SdlPictures {
    SDL_Texture* background;
    SDL_Texture* small[4];
    SDL_Texture* large[2];
    SDL_Texture* text;  // one line, rendered once as an SDL game would cache it
    int textWidth;
};

// The text line is drawn once by the kit onto pure green and lifted off the back screen.
SdlPictures LoadSdlPictures(SDL_Renderer* r) {
    SdlPictures p;
    p.background = Texture(r, 640, 480, Background());
    SDL_SetTextureBlendMode(p.background, SDL_BLENDMODE_NONE);
    for (int i = 0; i < 4; i++)
        p.small[i] = Texture(r, SMALL_SIDE, SMALL_SIDE, Ball(SMALL_SIDE, i));
    for (int i = 0; i < 2; i++)
        p.large[i] = Texture(r, LARGE_SIDE, LARGE_SIDE, Ball(LARGE_SIDE, i));
    SetBlendMode(BLEND_NONE, 255);
    DrawRect(0, 0, 640, 20, 0x00FF00, 1);
    DrawStringDefaultFont(0, 0, TEXT, 0xFFFFFF, 0);
    std::vector<uint32_t> line(640 * 16);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 640; x++) line[y * 640 + x] = 0xFF000000u | KitTestGetPixel(x, y);
    p.text = Texture(r, 640, 16, line);
    p.textWidth = 640;
    return p;
}

void SetTextureBlend(SDL_Texture* t, int blend, int value) {
    SDL_SetTextureBlendMode(t, blend == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, static_cast<Uint8>(blend == BLEND_NONE ? 255 : value));
}

void DrawSdlFrame(SDL_Renderer* r, const Frame& f, const SdlPictures& p) {
    SDL_RenderCopy(r, p.background, nullptr, nullptr);
    for (const Sprite& s : f.large) {
        SetTextureBlend(p.large[s.kind], s.blend, s.value);
        SDL_Rect d{s.x, s.y, LARGE_SIDE, LARGE_SIDE};
        SDL_RenderCopy(r, p.large[s.kind], nullptr, &d);
    }
    for (const Sprite& s : f.small) {
        SetTextureBlend(p.small[s.kind], s.blend, s.value);
        int side = static_cast<int>(SMALL_SIDE * s.scale);
        SDL_Rect d{s.x - side / 2, s.y - side / 2, side, side};
        SDL_RenderCopyEx(r, p.small[s.kind], nullptr, &d, s.angle * 180.0 / PI, nullptr,
                         SDL_FLIP_NONE);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const Rect& rc : f.rects) {
        SDL_SetRenderDrawColor(r, (rc.colour >> 16) & 0xFF, (rc.colour >> 8) & 0xFF,
                               rc.colour & 0xFF, static_cast<Uint8>(rc.value));
        SDL_Rect d{rc.x1, rc.y1, rc.x2 - rc.x1, rc.y2 - rc.y1};
        if (rc.filled) {
            SDL_RenderFillRect(r, &d);
        } else {
            SDL_RenderDrawRect(r, &d);
        }
    }
    SDL_SetTextureBlendMode(p.text, SDL_BLENDMODE_BLEND);
    for (int i = 0; i < TEXT_LINES; i++) {
        SDL_Rect d{8, 8 + i * 23, p.textWidth, 16};
        SDL_RenderCopy(r, p.text, nullptr, &d);
    }
    SDL_RenderFlush(r);
}

// Frames per second of draw() over about SECONDS_PER_RENDERER, after a few warm-up frames.
template <class F>
double FramesPerSecond(F&& draw) {
    for (int i = 0; i < 5; i++) draw();
    using Clock = std::chrono::steady_clock;
    Clock::time_point start = Clock::now();
    int frames = 0;
    double elapsed = 0;
    do {
        draw();
        frames++;
        elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    } while (elapsed < SECONDS_PER_RENDERER);
    return frames / elapsed;
}

}  // namespace

int main() {
    char pattern[] = "/tmp/kit_draw_bench_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    Frame frame = MakeFrame();

    KitPictures kit = LoadKitPictures(dir);
    double kitFps = FramesPerSecond([&] { DrawKitFrame(frame, kit); });

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "no SDL software renderer: %s\n", SDL_GetError());
        return 1;
    }
    SdlPictures sdl = LoadSdlPictures(renderer);
    double sdlFps = FramesPerSecond([&] { DrawSdlFrame(renderer, frame, sdl); });

    std::printf(
        "frame: 640x480 background, %d sprites %dx%d rotated and scaled (alpha, add),\n"
        "       %d sprites %dx%d, %d lines of text, %d rectangles\n",
        SMALL_SPRITES, SMALL_SIDE, SMALL_SIDE, LARGE_SPRITES, LARGE_SIDE, LARGE_SIDE, TEXT_LINES,
        RECTANGLES);
    std::printf("kit rasteriser:         %8.1f frames per second\n", kitFps);
    std::printf("SDL software renderer:  %8.1f frames per second\n", sdlFps);
    std::printf("ratio:                  %8.2f\n", kitFps / sdlFps);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    for (const char* name : {"bg", "small0", "small1", "small2", "small3", "large0", "large1"})
        std::remove((std::string(dir) + "/" + name + ".png").c_str());
    rmdir(dir);
    return 0;
}
