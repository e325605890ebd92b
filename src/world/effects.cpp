// The effect pool: slot hand-out, the spawners with their random draws, the per-frame step and
// the queueing into the sprite list.
#include "world/effects.h"

#include "base/kit.h"
#include "base/screen.h"
#include "base/sprite_list.h"
#include "world/geometry.h"

int32_t gEffects[EFFECT_ATTRS * EFFECT_SLOTS];

// Starts on the first slot that may be handed out, as after a clear.
int32_t gEffectCursor = FIRST_EFFECT_SLOT;

// Sparks, debris and numbers live until their age passes this; fading sprites until it passes
// life plus this.
static constexpr int EFFECT_SHORT_LIFE = 15;
static constexpr int POPUP_HEIGHT = 64;
static constexpr int DIGIT_ADVANCE = 11;
static constexpr int FADE_OUT_STEP = 15;
static constexpr int FADE_IN_STEP = 16;
static constexpr int NUMBER_FADE_STEP = 16;
static constexpr int OPAQUE = 255;

void ClearEffects() {
    for (int s = 0; s < EFFECT_SLOTS; s++) FreeEffect(s);
    gEffectCursor = FIRST_EFFECT_SLOT;
}

void FreeEffect(int slot) {
    for (int n = 0; n < EFFECT_ATTRS; n++) EffectAttr(slot, n) = 0;
}

// The slot just below the cursor's starting value is not examined after the wrap, so a pool
// with only that slot free reports itself full. Whether the rotation draw of a spark or debris
// happens depends on this exact range.
int AllocEffect() {
    int start = gEffectCursor - 1;
    bool firstPass = true;
    while (gEffectCursor < start || firstPass) {
        if (EffectAttr(gEffectCursor, FX_KIND) == EFFECT_KIND_FREE) return gEffectCursor;
        if (++gEffectCursor > LAST_EFFECT_SLOT) {
            gEffectCursor = FIRST_EFFECT_SLOT;
            firstPass = false;
        }
    }
    return -1;
}

static void PlaceMoving(int slot, int x, int y, int heading, int speed) {
    EffectAttr(slot, FX_X) = x;
    EffectAttr(slot, FX_Y) = y;
    EffectAttr(slot, FX_FIXED_X) = x * 256;
    EffectAttr(slot, FX_FIXED_Y) = y * 256;
    EffectAttr(slot, FX_HEADING) = heading;
    EffectAttr(slot, FX_SPEED) = speed;
    int vx, vy;
    PolarToXY(heading, speed, speed, vx, vy);
    EffectAttr(slot, FX_VEL_X) = vx;
    EffectAttr(slot, FX_VEL_Y) = vy;
}

bool SpawnScorePopup(int x, int y, int number, int cells) {
    int slot = AllocEffect();
    if (slot < 0) return false;
    EffectAttr(slot, FX_KIND) = EFFECT_KIND_NUMBER;
    EffectAttr(slot, FX_X) = x;
    EffectAttr(slot, FX_Y) = y;
    EffectAttr(slot, FX_HEIGHT) = POPUP_HEIGHT;
    EffectAttr(slot, FX_SPRITE) = number;
    EffectAttr(slot, FX_SCALE) = cells;
    return true;
}

bool SpawnFadingSprite(int x, int y, int height, int scale, int heading, int speed, int sprite,
                       int life, int scaleStep) {
    int slot = AllocEffect();
    if (slot < 0) return false;
    EffectAttr(slot, FX_KIND) = EFFECT_KIND_FADING;
    PlaceMoving(slot, x, y, heading, speed);
    EffectAttr(slot, FX_HEIGHT) = height;
    EffectAttr(slot, FX_SCALE) = scale;
    EffectAttr(slot, FX_SPRITE) = sprite;
    EffectAttr(slot, FX_LIFE) = life;
    EffectAttr(slot, FX_SCALE_STEP) = scaleStep;
    return true;
}

static int SpawnSpinning(int kind, int x, int y, int height, int heading, int speed, int sprite,
                         int scale) {
    int slot = AllocEffect();
    if (slot < 0) return -1;
    EffectAttr(slot, FX_KIND) = kind;
    PlaceMoving(slot, x, y, heading, speed);
    EffectAttr(slot, FX_HEIGHT) = height;
    EffectAttr(slot, FX_SPRITE) = sprite;
    EffectAttr(slot, FX_SCALE) = scale;
    EffectAttr(slot, FX_ROTATION) = GetRandom(1024);
    return slot;
}

int SpawnDebris(int x, int y, int height, int heading, int speed, int sprite, int scale) {
    return SpawnSpinning(EFFECT_KIND_DEBRIS, x, y, height, heading, speed, sprite, scale);
}

int SpawnSpark(int x, int y, int height, int heading, int speed, int sprite, int scale) {
    return SpawnSpinning(EFFECT_KIND_SPARK, x, y, height, heading, speed, sprite, scale);
}

// The three draws of a piece come first and in this order, pool room or not.
static void SpawnBurst(int kind, int x, int y, int height, int count, int speed, int sprite) {
    for (int i = 0; i < count; i++) {
        int scale = 80 + GetRandom(80);
        int pieceSpeed = speed + GetRandom(speed);
        int heading = GetRandom(1024);
        SpawnSpinning(kind, x, y, height, heading, pieceSpeed, sprite, scale);
    }
}

void SpawnDebrisBurst(int x, int y, int height, int count, int speed, int sprite) {
    SpawnBurst(EFFECT_KIND_DEBRIS, x, y, height, count, speed, sprite);
}

void SpawnSparkBurst(int x, int y, int height, int count, int speed, int sprite) {
    SpawnBurst(EFFECT_KIND_SPARK, x, y, height, count, speed, sprite);
}

static void Move(int slot) {
    EffectAttr(slot, FX_FIXED_X) += EffectAttr(slot, FX_VEL_X);
    EffectAttr(slot, FX_FIXED_Y) += EffectAttr(slot, FX_VEL_Y);
    EffectAttr(slot, FX_X) = EffectAttr(slot, FX_FIXED_X) / 256;
    EffectAttr(slot, FX_Y) = EffectAttr(slot, FX_FIXED_Y) / 256;
}

// Returns the new age, or -1 when the effect has lived out its time and was freed.
static int Age(int slot, int lastAge) {
    int age = ++EffectAttr(slot, FX_AGE);
    if (age > lastAge) {
        FreeEffect(slot);
        return -1;
    }
    return age;
}

void UpdateEffects() {
    for (int s = 0; s < EFFECT_SLOTS; s++) {
        int age;
        switch (EffectAttr(s, FX_KIND)) {
            case EFFECT_KIND_SPARK:  // eight frames of its strip, two frames each
                if ((age = Age(s, EFFECT_SHORT_LIFE)) < 0) break;
                Move(s);
                if (age % 2 == 0) EffectAttr(s, FX_SPRITE) += 1;
                break;
            case EFFECT_KIND_FADING:
                if ((age = Age(s, EffectAttr(s, FX_LIFE) + EFFECT_SHORT_LIFE)) < 0) break;
                Move(s);
                if (age > EffectAttr(s, FX_LIFE))
                    EffectAttr(s, FX_SCALE) += EffectAttr(s, FX_SCALE_STEP);
                break;
            case EFFECT_KIND_DEBRIS:  // four frames of its strip, four frames each
                if ((age = Age(s, EFFECT_SHORT_LIFE)) < 0) break;
                Move(s);
                if (age % 4 == 0) EffectAttr(s, FX_SPRITE) += 1;
                break;
            case EFFECT_KIND_NUMBER:
                if (Age(s, EFFECT_SHORT_LIFE) < 0) break;
                EffectAttr(s, FX_HEIGHT) += 1;
                break;
            default:
                break;
        }
    }
}

// Long-lived sprites fade in over their first 16 frames; every fading sprite fades out by 15
// a frame once its life is over.
static void QueueFading(int s, int sprite) {
    int age = EffectAttr(s, FX_AGE);
    int life = EffectAttr(s, FX_LIFE);
    int alpha = OPAQUE;
    if (life > EFFECT_SHORT_LIFE && age < 16) alpha = FADE_IN_STEP * age;
    if (age > life) alpha -= FADE_OUT_STEP * (age - life);
    int flags = SPRITE_FLAG_ALPHA;
    if (sprite & EFFECT_SPRITE_ADDITIVE) {
        flags = SPRITE_FLAG_ADD;
        sprite &= 0xFFF;
    }
    QueueSprite(EffectAttr(s, FX_X), EffectAttr(s, FX_Y), EffectAttr(s, FX_HEIGHT),
                EffectAttr(s, FX_SCALE), EffectAttr(s, FX_ROTATION), sprite, flags, alpha, 0);
}

void QueueEffectSprites() {
    for (int s = 0; s < EFFECT_SLOTS; s++) {
        int sprite = EffectAttr(s, FX_SPRITE) & 0x7FFF;
        int x = EffectAttr(s, FX_X);
        int y = EffectAttr(s, FX_Y);
        int height = EffectAttr(s, FX_HEIGHT);
        switch (EffectAttr(s, FX_KIND)) {
            case EFFECT_KIND_SPARK:
                QueueSprite(x, y, height, EffectAttr(s, FX_SCALE), EffectAttr(s, FX_ROTATION),
                            sprite, SPRITE_FLAG_ADD, OPAQUE, 0);
                break;
            case EFFECT_KIND_FADING:
                QueueFading(s, sprite);
                break;
            case EFFECT_KIND_DEBRIS:
                QueueSprite(x, y, height, EffectAttr(s, FX_SCALE), EffectAttr(s, FX_ROTATION),
                            sprite, 0, 0, 0);
                break;
            case EFFECT_KIND_NUMBER:
                QueueNumberSprites(x, y, height, sprite, EffectAttr(s, FX_SCALE),
                                   EffectAttr(s, FX_AGE));
                break;
            default:
                break;
        }
    }
}

// Right-aligned in its cells 11 pixels apart, as the HUD draws numbers, without leading zeros.
void QueueNumberSprites(int x, int y, int height, int number, int cells, int age) {
    x += 12 * cells - 8;
    for (int i = 0; i < cells; i++) {
        int digit = number % 10;
        bool leading = i > 0 && number == 0;
        number /= 10;
        if (leading) continue;
        QueueSprite(x, y, height, 100, 0, SPRITE_DIGIT_0 + digit, SPRITE_FLAG_ALPHA,
                    OPAQUE - NUMBER_FADE_STEP * age, 0);
        x -= DIGIT_ADVANCE;
    }
}
