// Times a full object-table update (list rebuild and every update) on tables filled to the
// list caps, restoring the same scene before every timed frame.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/kit.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player_shots.h"

namespace {

constexpr int FRAMES = 2000;

// Returns AllocObject's slot, or its negative result untouched when no slot is free. Positions
// wrap within 240 across and down: for i = 10, x = 260 + 370 % 240 = 390 and y = 420 + 530 % 240 =
// 470.
int Place(int kind, int i) {
    int s = AllocObject();
    if (s < 0) return s;
    ObjectAttr(s, ATTR_KIND) = kind;
    // Spread over the middle of the field, away from the ship's start.
    ObjectAttr(s, ATTR_X) = 260 + (i * 37) % 240;
    ObjectAttr(s, ATTR_Y) = 420 + (i * 53) % 240;
    // The fixed-point copies are the pixel position times 256, so x 390 is stored as 99840.
    ObjectAttr(s, SHOT_ATTR_FIXED_X) =
        ObjectAttr(s, ATTR_X) * 256;  // shots and bullets move from here
    ObjectAttr(s, SHOT_ATTR_FIXED_Y) = ObjectAttr(s, ATTR_Y) * 256;
    return s;
}

void BuildScene(int bullets, int enemies, int items) {
    // The game state is reset and restarted before any object is placed.
    InitGameState(1);
    RestartFromCheckpoint();
    // Even i places a player shot and odd i places an enemy bullet.
    for (int i = 0; i < bullets; i++) Place(i % 2 ? KIND_ENEMY_BULLET : KIND_PLAYER_SHOT, i);
    for (int i = 0; i < enemies; i++) {
        int s = Place(KIND_ENEMY + i % ENEMY_BEHAVIOURS, i);
        // This is above LIFE_INVULNERABLE, so shots in the scene take no life from these enemies.
        ObjectAttr(s, ENEMY_ATTR_LIFE) = 1000000;
    }
    for (int i = 0; i < items; i++) Place(KIND_ITEM + i % 8, i);
}

void Run(const char* name, int bullets, int enemies, int items) {
    BuildScene(bullets, enemies, items);
    // These copies of both tables and both cursors, taken once after building, are written back
    // before every frame. Each timed update therefore starts from the same scene and not from the
    // previous frame's result.
    std::vector<int32_t> objects(gObjects, gObjects + OBJECT_ATTRS * OBJECT_SLOTS);
    std::vector<int32_t> effects(gEffects, gEffects + EFFECT_ATTRS * EFFECT_SLOTS);
    int32_t allocCursor = gAllocCursor, effectCursor = gEffectCursor;
    double total = 0, worst = 0;
    for (int f = 0; f < FRAMES; f++) {
        std::memcpy(gObjects, objects.data(), objects.size() * sizeof(int32_t));
        std::memcpy(gEffects, effects.data(), effects.size() * sizeof(int32_t));
        gAllocCursor = allocCursor;
        gEffectCursor = effectCursor;
        // The fixed seed makes every frame's random choices repeat.
        SeedRandom(4357);
        // Clearing happens before the clock starts, so it stays out of the measured time.
        ClearSpriteList();
        auto start = std::chrono::steady_clock::now();
        UpdateAllObjects();
        double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        total += us;
        if (us > worst) worst = us;
    }
    // The list counts come from the last frame. The percentage is taken against 16666.7 us; a 500
    // us mean prints 3.00%.
    std::printf(
        "%-44s lists %4d/%3d/%4d  mean %8.1f us  worst %8.1f us  (%.2f%% of a 60 Hz frame)\n", name,
        gBulletCount, gEnemyCount, gItemCount, total / FRAMES, worst,
        total / FRAMES / 16666.7 * 100);
}

}  // namespace

int main() {
    Run("bullets and enemies at their caps", MAX_BULLET_LIST, MAX_ENEMY_LIST, 123);
    Run("items and enemies at their caps", 523, MAX_ENEMY_LIST, MAX_ITEM_LIST);
    Run("empty table (rebuild and ring scan alone)", 0, 0, 0);
    return 0;
}
