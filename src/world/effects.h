// The effect pool: sparks, fading sprites, debris and rising score numbers. Purely visual, but
// its spawners draw from the one shared random generator, so when they draw is game logic.
#pragma once

#include <cstdint>

constexpr int EFFECT_SLOTS = 4096;
constexpr int EFFECT_ATTRS = 20;
constexpr int FIRST_EFFECT_SLOT = 4;
constexpr int LAST_EFFECT_SLOT = 4093;

// Attribute numbers of an effect slot.
constexpr int FX_KIND = 0;
constexpr int FX_X = 1;      // FxFixedX / 256
constexpr int FX_Y = 2;      // FxFixedY / 256
constexpr int FX_VEL_X = 3;  // 1/256 units per frame
constexpr int FX_VEL_Y = 4;
constexpr int FX_FIXED_X = 5;  // 1/256 units
constexpr int FX_FIXED_Y = 6;
constexpr int FX_HEADING = 7;
constexpr int FX_SPEED = 8;
constexpr int FX_SPRITE = 9;  // for a number effect, the number shown
constexpr int FX_SCALE = 10;  // percent; for a number effect, the count of digit cells
constexpr int FX_SCALE_STEP = 11;
constexpr int FX_ROTATION = 12;
constexpr int FX_LIFE = 14;
constexpr int FX_AGE = 15;
constexpr int FX_HEIGHT = 16;

constexpr int EFFECT_KIND_FREE = 0;
constexpr int EFFECT_KIND_SPARK = 1;
constexpr int EFFECT_KIND_FADING = 2;
constexpr int EFFECT_KIND_DEBRIS = 3;
constexpr int EFFECT_KIND_NUMBER = 4;

// In a fading sprite's sprite word: draw additively.
constexpr int EFFECT_SPRITE_ADDITIVE = 0x4000;

// Stored attribute by attribute, like the object table.
extern int32_t gEffects[EFFECT_ATTRS * EFFECT_SLOTS];
extern int32_t gEffectCursor;  // FIRST_EFFECT_SLOT..LAST_EFFECT_SLOT

inline int32_t& EffectAttr(int slot, int attr) { return gEffects[attr * EFFECT_SLOTS + slot]; }

void ClearEffects();
void FreeEffect(int slot);
int AllocEffect();  // a free slot or -1; draws nothing

// x, y in field units; heading in 1024ths of a turn; speed in 1/256 units per frame.
bool SpawnScorePopup(int x, int y, int number, int cells);
bool SpawnFadingSprite(int x, int y, int height, int scale, int heading, int speed, int sprite,
                       int life, int scaleStep);
// These two draw the random rotation only when they found a slot.
int SpawnDebris(int x, int y, int height, int heading, int speed, int sprite, int scale);
int SpawnSpark(int x, int y, int height, int heading, int speed, int sprite, int scale);
// Three draws per piece whether or not the pool has room, then the rotation when it had.
void SpawnDebrisBurst(int x, int y, int height, int count, int speed, int sprite);
void SpawnSparkBurst(int x, int y, int height, int count, int speed, int sprite);

void UpdateEffects();
void QueueEffectSprites();  // draws no random numbers
void QueueNumberSprites(int x, int y, int height, int number, int cells, int age);
