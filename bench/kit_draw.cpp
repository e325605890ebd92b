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
#include "bench/kit_draw_frame.h"
#include "kit/kit_testing.h"

namespace {

using namespace heavy_frame;

// This is the minimum wall time each renderer is timed for, after its warm-up frames.
constexpr double SECONDS_PER_RENDERER = 2.0;

// --- The same frame through SDL's software renderer --------------------------------------------

SDL_Texture* Texture(SDL_Renderer* r, int w, int h, const std::vector<uint32_t>& argb) {
    // The pixels are copied, so the caller's vector stays unchanged.
    std::vector<uint32_t> px = argb;
    for (uint32_t& p : px)
        if ((p & 0xFFFFFFu) == 0x00FF00u) p = 0;  // the transparent green as alpha 0
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

// These are the SDL textures matching KitPictures, plus one prerendered text line.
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
    // The background is copied without blending, as the kit draws it under BLEND_NONE.
    SDL_SetTextureBlendMode(p.background, SDL_BLENDMODE_NONE);
    for (int i = 0; i < 4; i++)
        p.small[i] = Texture(r, SMALL_SIDE, SMALL_SIDE, Ball(SMALL_SIDE, i));
    for (int i = 0; i < 2; i++)
        p.large[i] = Texture(r, LARGE_SIDE, LARGE_SIDE, Ball(LARGE_SIDE, i));
    SetBlendMode(BLEND_NONE, 255);
    // The green band is 20 rows deep, but only the top 16 rows are read back below. Each pixel is
    // made opaque, so only the green left around the glyphs becomes transparent in Texture.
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
    // Every mode but BLEND_ADD uses SDL's alpha blend. BLEND_NONE sprites still drop their keyed
    // green because those pixels have alpha 0.
    SDL_SetTextureBlendMode(t, blend == BLEND_ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    // The alpha modulation is 255 under BLEND_NONE, otherwise the sprite's value.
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
        // The side is truncated, so a scale of 1.37 gives 21 pixels. The rectangle is centred on
        // (x, y), and the angle is converted from radians to degrees for SDL.
        int side = static_cast<int>(SMALL_SIDE * s.scale);
        SDL_Rect d{s.x - side / 2, s.y - side / 2, side, side};
        SDL_RenderCopyEx(r, p.small[s.kind], nullptr, &d, s.angle * 180.0 / PI, nullptr,
                         SDL_FLIP_NONE);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (const Rect& rc : f.rects) {
        // The colour is split into red, green and blue bytes, with the rectangle's value as alpha.
        // Width and height come from the corner differences.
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
        // These positions match the kit's text lines: y = 8 + 23 i.
        SDL_Rect d{8, 8 + i * 23, p.textWidth, 16};
        SDL_RenderCopy(r, p.text, nullptr, &d);
    }
    // Flushing makes any batched commands run inside the timed call.
    SDL_RenderFlush(r);
}

// Frames per second of draw() over about SECONDS_PER_RENDERER, after a few warm-up frames.
template <class F>
double FramesPerSecond(F&& draw) {
    // Five warm-up frames are drawn first and left uncounted. At least one frame is always timed,
    // and 300 frames in 2.004 s give 149.7.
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
    // mkdtemp fills in the X's. The kit's PNGs are written there and removed before exit.
    char pattern[] = "/tmp/kit_draw_bench_XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) return 1;
    Frame frame = MakeFrame();

    KitPictures kit = LoadKitPictures(dir);
    double kitFps = FramesPerSecond([&] { DrawKitFrame(frame, kit); });

    // SDL draws into an in-memory 640x480 ARGB surface, with no window.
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
    // Above 1, the kit drew more frames per second than SDL.
    std::printf("ratio:                  %8.2f\n", kitFps / sdlFps);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    // These names are those LoadKitPictures writes. The folder is removed only after they are
    // gone, since rmdir needs it empty.
    for (const char* name : {"bg", "small0", "small1", "small2", "small3", "large0", "large1"})
        std::remove((std::string(dir) + "/" + name + ".png").c_str());
    rmdir(dir);
    return 0;
}
