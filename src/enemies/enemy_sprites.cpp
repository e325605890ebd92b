// The sprite composition of every enemy kind: which sprites, shadows and glows a living enemy
// queues into the sprite list each update, placed by the work values its behaviour sets.
#include "enemies/enemy_sprites.h"

#include <cmath>
#include <cstdint>

#include "base/kit.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

static constexpr int UNSCALED = 100;
static constexpr int ALPHA = SPRITE_FLAG_ALPHA;
static constexpr int ADD = SPRITE_FLAG_ADD;

static constexpr int FIXED_GLOW_FRAMES = 6;    // of SPRITE_FIXED_GLOW
static constexpr int ANIMATION_FRAMES = 8;     // of the small enemies and orbiters
static constexpr int CLAW_OPEN_OFFSET = 11;    // from SPRITE_CLAW_ARM to the open claw
static constexpr int FACING_LEFT_OFFSET = 10;  // the last boss's sprites facing left

// Kind 60's turrets beyond the eighth are never shown.
static constexpr int TURRETS_SHOWN = 9;

// A slow bob (128 frames) and a fast one (16 frames) for hovering enemies.
const int32_t HoverWobbleTable[16] = {0, 0, 1, 2, 3, 3, 2, 1, 0, 0, -1, -2, -3, -3, -2, -1};

// What the common step hands over, and the slot for the rest.
struct Pose {
    int slot;
    int x, y, h, t, f, b, s, a, S;
};

static int32_t Work(const Pose& p, int n) {
    return ObjectAttr(p.slot, ENEMY_ATTR_WORK16 + (n - 16));
}
static int Min(int a, int b) { return a < b ? a : b; }
static int Max(int a, int b) { return a > b ? a : b; }
static int SlowWobble(int a) { return HoverWobbleTable[(a / 8) & 15]; }
static int FastWobble(int a) { return HoverWobbleTable[a & 15]; }
static int SinWave(int a, int divisor, int scale) {
    return static_cast<int>(std::sin(a * PI_SINGLE / divisor) * scale);
}
static int GlowFrame(int a) { return SPRITE_FIXED_GLOW + (a / 4) % FIXED_GLOW_FRAMES; }
// The last boss's forms face the way they move.
static int Facing(const Pose& p) {
    return ObjectAttr(p.slot, ATTR_VEL_X) < 0 ? FACING_LEFT_OFFSET : 0;
}

// Most rows are unscaled.
static void Put(int x, int y, int height, int angle, int sprite, int flags, int blend, int shadow) {
    QueueSprite(x, y, height, UNSCALED, angle, sprite, flags, blend, shadow);
}

// A large additive glow at a point of the field; the negative height sorts it at that row but
// draws it lower on screen, beneath what stands there.
static void PutFixedGlow(int x, int y, int height, int scale, int blend, int a) {
    QueueSprite(x, y, height, scale, 0, GlowFrame(a), ADD, blend, 0);
}

static void PutDefault(const Pose& p) { Put(p.x, p.y, p.h, p.t, p.S, p.f, p.b, p.s); }

// Eight additive glows turning out from the enemy: the start of the last boss and of its final
// form.
static void PutGlowBurst(const Pose& p, int radius, int scale, int blend) {
    for (int i = 0; i < 8; i++) {
        int dx, dy;
        PolarToXY(23 * p.a + 128 * i, radius, radius, dx, dy);
        QueueSprite(p.x + dx, p.y + dy, p.h, scale, 13 * p.a + 128 * i, SPRITE_ADD_GLOW, ADD, blend,
                    0);
    }
}

static void ComposeFirstBoss(const Pose& p) {
    int w19 = Work(p, 19), w20 = Work(p, 20);
    Put(p.x + w19 - 32, p.y - 40 - w19 / 2, p.h - 24, p.t, SPRITE_TWIN_GUNS, p.f, p.b, 0);
    Put(p.x + 9, p.y + 8, p.h + 52, p.t, SPRITE_TOP_PIECE, p.f, p.b, 0);
    Put(p.x, p.y, p.h, p.t, p.S, p.f, p.b, p.s);
    Put(p.x + w20 + 24, p.y + 12 - w20 / 2, p.h - 24, p.t, SPRITE_TWIN_GUNS, p.f, p.b, 0);
    if (Work(p, 21) < 2) {
        Put(p.x - 24, p.y - 32, p.h + 8, p.t, SPRITE_ARM, p.f, p.b, 0);
        Put(p.x + 16, p.y + 8, p.h + 8, p.t, SPRITE_ARM, p.f, p.b, 0);
    }
}

// The wrecks burn out in an additive flash that grows, then shrinks once the wreck is gone.
static void ComposeWreck(const Pose& p, int kind) {
    int g = p.a < 90 ? 4 * p.a : 967 - 8 * p.a;
    if (p.a < 90) PutDefault(p);
    int scale = kind == 59 ? 3 * g : g;
    QueueSprite(p.x, p.y + 1, p.h, scale, 13 * p.a, SPRITE_ADD_GLOW, ADD, g, 0);
}

// Every piece of the worm (head, body, segments, tail by W16) shares this body; j shakes it by a
// pixel on every third update while the floor scrolls, and a segment switches to its second
// place and sprite once its run counter W22 passes 47.
static void ComposeWormHead(const Pose& p) {
    int j = GameStateAttr(GS_SCROLL_SPEED) != 0 ? (p.a % 3) / 2 : 0;
    int m = Work(p, 22) > 47 ? 1 : 0;
    int w16 = Work(p, 16), w19 = Work(p, 19), w20 = Work(p, 20);
    Put(p.x - 32, p.y - 32, p.h + j, 0, SPRITE_SIDE_PIECE, p.f, p.b, p.s);
    Put(p.x, p.y, p.h + 16 + j, 0, SPRITE_BOSS_BODY, p.f, p.b, 0);
    Put(p.x + 32, p.y + 32, p.h + j, 0, SPRITE_SIDE_PIECE, p.f, p.b, p.s);
    switch (w16) {
        case 0:
            Put(p.x - 48 - w19, p.y - 48 + w19, p.h + 32 - w19, 0, SPRITE_ARM + (w19 > 0), p.f, p.b,
                0);
            Put(p.x + 48 - w20, p.y + 48 + w20, p.h + 32 - w20, 0, SPRITE_ARM + (w20 > 0), p.f, p.b,
                0);
            Put(p.x - 32, p.y - 32, p.h + 48, 0, SPRITE_SEGMENT, p.f, p.b, 0);
            Put(p.x + 32, p.y + 32, p.h + 48, 0, SPRITE_SEGMENT, p.f, p.b, 0);
            break;
        case 1:
        case 3:
        case 5:
        case 7:
            Put(p.x + 32 - w19 / 2, p.y - 16 + 48 * m, p.h + 64 + w19 / 2 - 48 * m, 0,
                SPRITE_SEGMENT + m, p.f, p.b, 0);
            break;
        case 2:
        case 4:
        case 6:
            Put(p.x - 32, p.y - 32, p.h + 48, 0, SPRITE_SEGMENT, p.f, p.b, 0);
            Put(p.x + 32 - w19 / 2, p.y + 32, p.h + 48 + w19 / 2 - 32 * m, 0, SPRITE_SEGMENT + m,
                p.f, p.b, 0);
            break;
        case 8:
            Put(p.x, p.y, p.h + 64, 0, SPRITE_TAIL, p.f, p.b, 0);
            break;
        default:
            Put(p.x + 32, p.y - 16 + 48 * m, p.h + 64 - 48 * m, 0, SPRITE_SEGMENT + m, p.f, p.b, 0);
            break;
    }
}

static void ComposeMidBoss(const Pose& p) {
    int w19 = Work(p, 19), w20 = Work(p, 20);
    int g = w19 + 16;
    int k = SinWave(p.a, 32, 8);
    Put(p.x - 2 * g, p.y - 2 * g - 16, p.h + 20 - 2 * w19 - k, 0, SPRITE_GUN_PIECE, p.f, p.b, 0);
    Put(p.x - 2 * g, p.y - 2 * g, p.h + 12 - w19, 0, SPRITE_BOSS_BODY, p.f, p.b, SHADOW_LARGE);
    Put(p.x - g + 4 * w20, p.y - g - 4 * w20, p.h + 12 - w19 / 2, 0, SPRITE_TWIN_GUNS, p.f, p.b, 0);
    Put(p.x, p.y, p.h, 0, SPRITE_SEGMENT, p.f, p.b, SHADOW_MEDIUM);
    Put(p.x + 16 - w19, p.y - 16, p.h + 32 + w19, 0, SPRITE_ARM, p.f, p.b, 0);
    Put(p.x + 48 - w19, p.y + 16, p.h + 32 + w19, 0, SPRITE_ARM, p.f, p.b, 0);
    Put(p.x + g + 4 * w20, p.y + g - 4 * w20, p.h + 12 - w19 / 2, 0, SPRITE_TWIN_GUNS, p.f, p.b, 0);
    Put(p.x + 2 * g, p.y + 2 * g + 16, p.h + 12 - w19, 0, SPRITE_BOSS_BODY, p.f, p.b, SHADOW_LARGE);
    Put(p.x + 2 * g + 32, p.y + 2 * g + 16, p.h + 20 - 2 * w19 - k, 0, SPRITE_GUN_PIECE, p.f, p.b,
        0);
}

// The clawed boss shudders while its claw is out and drawn tight (W17 above 8 and W22 odd):
// the one random draw of all the compositions, taken on every update, drawn frame or not.
static void ComposeClawBoss(const Pose& p) {
    int w17 = Work(p, 17), w18 = Work(p, 18), w21 = Work(p, 21), w22 = Work(p, 22),
        w23 = Work(p, 23);
    Put(p.x, p.y, p.h, 0, SPRITE_ROUND_BODY, p.f, p.b, p.s);
    int x = p.x + w23 / 2;
    int y = p.y + w23 / 2;
    int u = w17 > 0 ? w22 - 48 : 0;
    int h = p.h;
    if (w17 > 8 && w22 % 2 > 0) h += GetRandom(2);
    Put(x + 32 - u / 2, y + 24 - u / 2, h + w22 + 48, 0, SPRITE_GUN_PIECE, p.f, p.b, 0);
    Put(x + 16 + u / 2, y + 8 + u / 2, h + w22 + 48, 0, SPRITE_GUN_PIECE, p.f, p.b, 0);
    // The claw itself never flashes.
    if (w17 < 13) {
        int claw = SPRITE_CLAW_ARM + (w17 > 7 ? CLAW_OPEN_OFFSET : 0);
        Put(x + w22 - 64, y + 16, h + 2 * w22 + 152 - w21, 0, claw, 0, p.b, 0);
    }
    if (w17 > 0 && w17 < 13 && w18 > 0)
        Put(x + w22 - 96, y + 17, h + 2 * w22 + 184 - w21, 0, SPRITE_CLAW_TIP, 0, p.b, 0);
    Put(x + w22 - 80, y + 24, h + 2 * w22 + 24, 0, SPRITE_JOINT, p.f, p.b, 0);
    Put(x, y, h + w22, 0, SPRITE_SEGMENT, p.f, p.b, 0);
    Put(x + w23 - 32, y - 32, h + w22 + u + w23 / 2 + 24, 0, SPRITE_SEGMENT, p.f, p.b, 0);
    Put(x + 32 - w23, y + 32, h + w22 + u - w23 / 2 + 24, 0, SPRITE_SEGMENT, p.f, p.b, 0);
}

// The clawed boss's parts fade in over 32 updates as they settle from 32 pixels above.
static void ComposeBossPart(const Pose& p, int kind) {
    int f = p.f, b = p.b, h = p.h;
    if (p.a < 32) {
        f = p.f | ALPHA;
        b = 8 * p.a;
        h = p.h + 32 - p.a;
    }
    if (b <= 0) return;
    int w23 = Work(p, 23);
    if (kind == 21) {
        Put(p.x + 2 * w23, p.y, h + w23, 0, SPRITE_POD_TURRET, f, b, 0);
        return;
    }
    int spread = Max(w23, 0);
    Put(p.x - 2 * w23, p.y + w23, h, 0, SPRITE_PART_CORE, f, b, 0);
    Put(p.x - 15 - 2 * w23, p.y + w23, h - 20 - spread, 0, SPRITE_PART_LOWER, f, b, 0);
    Put(p.x - 15 - 2 * w23, p.y + w23, h + 2 + spread, 0, SPRITE_PART_UPPER, f, b, 0);
    Put(p.x - 4 + w23 / 2 - 2 * w23, p.y + w23, h - 10, 0, SPRITE_PART_FRONT, f, b, 0);
}

static void ComposePodBoss(const Pose& p) {
    if (Work(p, 19) > 1) {
        int n = Min(Work(p, 20), 100);
        PutFixedGlow(360, 296, -128, n, n, p.a);
    }
    Put(p.x, p.y, p.h + SlowWobble(p.a), p.t, p.S, p.f, p.b, p.s);
}

static void ComposePod(const Pose& p) {
    Put(p.x, p.y, p.h, 0, SPRITE_ROUND_BODY, p.f, p.b, p.s);
    for (int i = 0; i < 6; i++) {
        int dx, dy;
        PolarToXY(171 * i + 13 * p.a, 32, 32, dx, dy);
        int frame = SPRITE_ORBIT_FRAMES + ((13 * i + p.a) / 8) % ANIMATION_FRAMES;
        Put(p.x + dx, p.y + dy, p.h + 40, 0, frame, p.f, p.b, p.s);
    }
}

// The manta rises in behind a glow that grows and shrinks over 128 updates; the glow is drawn
// at the manta's floor point but sorted 256 rows earlier, beneath everything of its own row.
static void ComposeManta(const Pose& p) {
    int e = p.a < 64 ? p.a : 128 - p.a;
    int b = p.a < 164 ? p.b - (164 - 4 * p.a) : p.b;
    if (e > 0) PutFixedGlow(p.x, p.y - 256, -128, e, 3 * e, p.a);
    if (b <= 0) return;
    Put(p.x, p.y + 32, p.h + 32 + SlowWobble(p.a), p.t, p.S, p.f | ALPHA, b, p.s);
    for (int i = 0; i < 4; i++) {
        int dx, dy;
        PolarToXY(p.a + 256 * i, 128, 128, dx, dy);
        Put(p.x + dx, p.y + dy, 16, p.t, SPRITE_SMALL_FRAMES + (p.a / 8) % ANIMATION_FRAMES,
            p.f | ALPHA, b, SHADOW_SMALL);
    }
}

static void ComposeFortress(const Pose& p, int kind) {
    int n = Min(p.a, 100);
    switch (kind) {
        case 31: {
            int w1 = FastWobble(p.a);
            Put(p.x, p.y + 8, p.h + 80, p.t, SPRITE_RADAR_TOP, p.f, p.b, 0);
            Put(p.x, p.y, p.h + 32, p.t, SPRITE_FORTRESS, p.f, p.b, p.s);
            Put(p.x - 40, p.y - 24, p.h + 32 + w1, p.t, SPRITE_SIDE_POD_LEFT, p.f, p.b, 0);
            Put(p.x + 24, p.y + 40, p.h + 32 - w1, p.t, SPRITE_SIDE_POD_RIGHT, p.f, p.b, 0);
            break;
        }
        case 34:
            PutFixedGlow(400, 240, -120, n, n, p.a);
            Put(p.x, p.y, p.h + 32, p.t, SPRITE_FORTRESS, p.f, p.b, p.s);
            Put(p.x - 40, p.y - 24, p.h + 32, p.t, SPRITE_SIDE_POD_LEFT, p.f, p.b, 0);
            Put(p.x + 24, p.y + 40, p.h + 32, p.t, SPRITE_SIDE_POD_RIGHT, p.f, p.b, 0);
            break;
        default:  // 35: sunk and keeled over
            Put(p.x, p.y, p.h + 16, p.t - 32, SPRITE_FORTRESS, p.f, p.b, p.s);
            Put(p.x - 48, p.y - 24, p.h, p.t + 16, SPRITE_SIDE_POD_LEFT, p.f, p.b, 0);
            Put(p.x + 16, p.y + 40, p.h, p.t - 16, SPRITE_SIDE_POD_RIGHT, p.f, p.b, 0);
            break;
    }
}

// The carrier's arm reaches down while it holds a load (W19 1..3), which hangs beneath it.
static void ComposeCarrier(const Pose& p) {
    int w19 = Work(p, 19);
    int z = w19 >= 1 && w19 <= 3 ? 1 : 0;
    int heavy = w19 == 3 ? 1 : 0;
    Put(p.x, p.y, p.h, p.t, SPRITE_CARRIER, p.f, p.b, p.s);
    Put(p.x - 10 - 16 * z, p.y + 1, p.h - 10 + 8 * z, p.t, SPRITE_CARRIER_ARM, p.f, p.b, 0);
    if (z == 1)
        Put(p.x - 32 - 8 * heavy, p.y + 24 + 8 * heavy, p.h + 4, p.t, SPRITE_SIDE_POD_RIGHT + w19,
            p.f, p.b, p.s);
}

// The crown boss's three pieces. Its first form fades in over 128 updates whatever the edge
// fade; the body and the side piece of the first two forms never flash.
static void ComposeCrown(const Pose& p, int kind) {
    int w19 = Work(p, 19), w20 = Work(p, 20);
    if (kind == 49) {
        int f = p.f | ALPHA;
        Put(p.x, p.y, p.h, p.t, p.S, f, p.b, 0);
        Put(p.x, p.y + 8, p.h + 104 + w20, p.t, SPRITE_CROWN_UPPER, f, p.b, 0);
        Put(p.x - 32 - w19 / 2, p.y - 8, p.h - 88 - w19, p.t, SPRITE_CROWN_SIDE, f, p.b, 0);
        return;
    }
    int b = kind == 47 ? Min(2 * p.a, 255) : p.b;
    Put(p.x, p.y, p.h, p.t, p.S, ALPHA, b, 0);
    Put(p.x, p.y + 8, p.h + 104 + w20, p.t, SPRITE_CROWN_UPPER, p.f | ALPHA, b, 0);
    Put(p.x - 32 - w19 / 2, p.y - 8, p.h - 88 - w19, p.t, SPRITE_CROWN_SIDE, ALPHA, b, 0);
}

// The crown's pieces turn apart and fade out over 128 updates.
static void ComposeCrownExplosion(const Pose& p) {
    int b = 255 - 2 * p.a;
    if (b <= 0) return;
    int f = p.f | ALPHA;
    Put(p.x, p.y, p.h, p.t - 2 * p.a, p.S, f, b, 0);
    Put(p.x, p.y + 8, p.h + 104 + p.a, p.t + 2 * p.a, SPRITE_CROWN_UPPER, f, b, 0);
    Put(p.x - 32 - p.a / 2, p.y - 8, p.h - 88 - p.a, p.t + 4 * p.a, SPRITE_CROWN_SIDE, f, b, 0);
}

// The last boss appears out of eight glows closing in. Its body shows from age 256; the fade-in
// of its blend value shows only while the edge fade makes it a blended sprite.
static void ComposeLastBossEntry(const Pose& p) {
    int e = p.a < 256 ? p.b : p.b - (4 * p.a - 1024);
    int b = p.a >= 256 && p.a <= 319 ? p.b - 4 * (320 - p.a) : p.b;
    if (p.a < 320) PutGlowBurst(p, Max(255 - p.a, 32), Min(2 * p.a, 200), e);
    if (p.a > 255) Put(p.x, p.y, p.h + SlowWobble(p.a), p.t, p.S + Facing(p), p.f, b, p.s);
}

static void ComposeLastBossForm(const Pose& p, int kind) {
    int n = Min(p.a, 100);
    if (kind == 52 || kind == 55) PutFixedGlow(400, 256, -128, n, 2 * n, p.a);
    Put(p.x, p.y, p.h + SlowWobble(p.a), p.t, p.S + Facing(p), p.f, p.b, p.s);
}

static void ComposeLastBossGhost(const Pose& p) {
    int n = Min(p.a, 100);
    PutFixedGlow(320, 304, -128, n, 2 * n, p.a);
    Put(p.x, p.y, p.h + SlowWobble(p.a), p.t, p.S + Facing(p), p.f | ALPHA, Max(p.b - p.a, 127),
        p.s);
}

// The final form: the crown's wreck rises again at a fixed place behind a pulsing glow, and the
// body shows from age 61 after a burst of glows.
static void ComposeFinalForm(const Pose& p) {
    int n = Min(p.a, 100);
    int k = SinWave(p.a, 128, 32);
    int e = p.a < 60 ? p.b : p.b - (4 * p.a - 240);
    int b = Min(2 * p.a - 120, 255);
    int wv = SlowWobble(p.a);
    PutFixedGlow(320, 304, -128, n, 2 * n, p.a);
    QueueSprite(320, 304, -128, 2 * n + 32 + k, 0, SPRITE_LARGE_GLOW, ADD, 255, 0);
    Put(576, 320, n - 4, p.t, SPRITE_CROWN_BASE, ALPHA, 2 * n, 0);
    Put(576, 328, n + 100, p.t, SPRITE_CROWN_UPPER, ALPHA, 2 * n, 0);
    Put(544, 312, n - 124 + k, p.t, SPRITE_CROWN_SIDE, ALPHA, 2 * n, 0);
    if (p.a < 120) PutGlowBurst(p, Max(32 - p.a / 4, 8), Min(16 * p.a, 200), e);
    if (b <= 0) return;
    Put(p.x - 32, p.y - 4, p.h - 4 + 2 * wv, p.t, SPRITE_FINAL_ORB, p.f | ALPHA, b / 2, p.s);
    Put(p.x, p.y, p.h + wv, p.t, p.S, p.f | ALPHA, b, p.s);
}

static void ComposeSmallKinds(const Pose& p, int kind) {
    int n = Min(p.a, 100);
    switch (kind) {
        case 0:
        case 43:
        case 44:  // a colour row of eight animation frames
            Put(p.x, p.y, p.h, p.t,
                p.S + ANIMATION_FRAMES * Work(p, 16) + (p.a / 8) % ANIMATION_FRAMES, p.f, p.b, p.s);
            break;
        case 5:
        case 15:  // see-through
            Put(p.x, p.y, p.h, p.t, p.S, p.f | ALPHA, p.b / 2, p.s);
            break;
        case 7:  // the arm's recoil
            Put(p.x, p.y, p.h, p.t, p.S + (Work(p, 22) > 0), p.f, p.b, p.s);
            break;
        case 8:
        case 13:
            PutFixedGlow(400, 256, -128, n, n, p.a);
            Put(p.x, p.y, p.h + SlowWobble(p.a), p.t, p.S, p.f, p.b, p.s);
            break;
        case 9:
            Put(p.x, p.y, p.h, p.t, SPRITE_ORBITER, p.f, p.b, p.s);
            break;
        case 36:
        case 38:
            PutFixedGlow(400, 240, -120, n, n, p.a);
            Put(p.x, p.y, p.h + SlowWobble(p.a), p.t, SPRITE_WALKER, p.f, p.b, p.s);
            break;
        case 40:  // the spore breathes
            QueueSprite(p.x, p.y, p.h, UNSCALED + SinWave(p.a, 96, 20), p.t, p.S, p.f | ALPHA,
                        p.b / 2, 0);
            break;
        case 46: {  // falling scenery, brighter the further it has sunk below the floor
            int32_t height = ObjectAttr(p.slot, ENEMY_ATTR_HEIGHT);
            int b = height < 0 ? p.b - 2 * height : p.b;
            if (b > 0) QueueSprite(p.x, p.y, p.h, 50, p.t, p.S, p.f | ADD, b / 2, 0);
            break;
        }
        case 60:  // turrets stand at their own height and never flash or fade
            if (Work(p, 16) < TURRETS_SHOWN)
                Put(p.x, p.y, ObjectAttr(p.slot, ENEMY_ATTR_HEIGHT), 0, p.S, 0, 0, 0);
            break;
        case 61:  // minions stand at their own height, untilted
            Put(p.x, p.y, ObjectAttr(p.slot, ENEMY_ATTR_HEIGHT), 0, p.S, p.f, p.b, p.s);
            break;
        default:
            PutDefault(p);
            break;
    }
}

void ComposeEnemySprites(int slot, int x, int y, int h, int t, int f, int b, int s, int a, int S) {
    const Pose p = {slot, x, y, h, t, f, b, s, a, S};
    int kind = ObjectAttr(slot, ATTR_KIND) - KIND_ENEMY;
    switch (kind) {
        case 6:
            ComposeFirstBoss(p);
            break;
        case 10:
        case 14:
        case 25:
        case 39:
        case 59:
            ComposeWreck(p, kind);
            break;
        case 12:
            ComposeWormHead(p);
            break;
        case 16:
            ComposeMidBoss(p);
            break;
        case 19:
            ComposeClawBoss(p);
            break;
        case 20:
        case 21:
            ComposeBossPart(p, kind);
            break;
        case 23:
            ComposePodBoss(p);
            break;
        case 24:
            ComposePod(p);
            break;
        case 28:
            ComposeManta(p);
            break;
        case 31:
        case 34:
        case 35:
            ComposeFortress(p, kind);
            break;
        case 32:
            ComposeCarrier(p);
            break;
        case 47:
        case 48:
        case 49:
            ComposeCrown(p, kind);
            break;
        case 50:
            ComposeCrownExplosion(p);
            break;
        case 51:
            ComposeLastBossEntry(p);
            break;
        case 52:
        case 54:
        case 55:
        case 56:
            ComposeLastBossForm(p, kind);
            break;
        case 57:
            ComposeLastBossGhost(p);
            break;
        case 58:
            ComposeFinalForm(p);
            break;
        default:
            ComposeSmallKinds(p, kind);
            break;
    }
}
