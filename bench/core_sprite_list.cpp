// Times the sprite list at its fullest: 9,600 sprites queued over the field's rows and drawn,
// with shadows, onto the kit's back screen. Prints microseconds per frame.
#include <chrono>
#include <cstdio>

#include "base/draw.h"
#include "base/kit.h"
#include "base/screen.h"
#include "base/sprite_list.h"

namespace {

constexpr int FRAMES = 200;
constexpr int SPRITE_SIZE = 16;
constexpr int SPRITE_ID = 1;
constexpr int SHADOW_ID = 2;
constexpr int SHADOW_EVERY = 4;  // one sprite in four casts a shadow, as enemies and items do

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// A heavy frame: every entry used, spread over the field and the screen, a mix of blends.
void QueueFrame(int frame) {
    ClearSpriteList();
    for (int i = 0; i < SPRITE_LIST_ENTRIES; i++) {
        const int y = (i * 37 + frame) % 1000 - 20;
        const int x = (i * 53) % 640;
        const int flags = (i % 3 == 0) ? SPRITE_FLAG_ADD : (i % 3 == 1 ? SPRITE_FLAG_ALPHA : 0);
        QueueSprite(x, y, i % 32, 100 + i % 50, (i * 7) % 1024, SPRITE_ID, flags, 192,
                    i % SHADOW_EVERY == 0 ? SHADOW_ID : 0);
    }
}

void Measure(const char* what) {
    double queueMicros = 0;
    double drawMicros = 0;
    for (int f = 0; f < FRAMES; f++) {
        Clock::time_point t = Clock::now();
        QueueFrame(f);
        queueMicros += MicrosSince(t);
        t = Clock::now();
        DrawSpriteList();
        drawMicros += MicrosSince(t);
    }
    std::printf("%-44s clear+queue %8.1f us/frame   draw %9.1f us/frame\n", what,
                queueMicros / FRAMES, drawMicros / FRAMES);
}

}  // namespace

int main() {
    std::printf("sprite list, %d entries per frame, %d frames\n", SPRITE_LIST_ENTRIES, FRAMES);
    // Handles 0 draw nothing: the list's own cost, ordering and blend changes included.
    Measure("list alone (sprites without graphs)");

    const int graph = CreateEmptyGraph(SPRITE_SIZE, SPRITE_SIZE);
    const int shadow = CreateEmptyGraph(SPRITE_SIZE, SPRITE_SIZE / 2);
    if (graph <= 0 || shadow <= 0) {
        std::printf("no graphs could be made; drawing not measured\n");
        return 0;
    }
    gSpriteHandles[SPRITE_ID] = graph;
    gSpriteHandles[SHADOW_ID] = shadow;
    Measure("with 16x16 sprites and 16x8 shadows drawn");
    return 0;
}
