// The fourth area's first boss chain: boss 31 hovering and then launching drone waves, the
// drones with their beam, the next form 34 firing from the middle of the field, the burning
// remains 35 and the carrier that brings the next boss.
#include "enemies/boss_31.h"

#include <cmath>
#include <cstdint>

#include "base/kit.h"
#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_step.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

// Boss 34 and the remains stand here, in the middle of the field.
static constexpr int POST_X = 400, POST_Y = 480;

static int PhaseLevel() { return GameStateAttr(GS_PHASE_LEVEL); }

// --- Boss 31 -------------------------------------------------------------------------------------

// Over a 128-frame period it leans one way for half the time and back for the other half.
static void Sway(EnemyStep& b) {
    constexpr int SWAY_LIMIT = 3;
    if (b.a % 4 != 0) return;
    int q = b.a % 128;
    if (q < 32 || q > 95) {
        if (b.vx < SWAY_LIMIT) {
            b.vx += 1;
            b.vy += 1;
        }
    } else if (b.vx > -SWAY_LIMIT) {
        b.vx -= 1;
        b.vy -= 1;
    }
}

// Four or five drones across the top of the field, dropping in one every 16 frames in a random
// order of places. The 32 draws of the shuffle come first, whatever slots are free.
static void LaunchDroneWave(const EnemyStep& b) {
    constexpr int MAX_DRONES = 5, SWAPS = 16, DRONE_V = 48, PLACE_STEP = 64, DRONE_INTERVAL = 16;
    int n = 4 + (b.a / 256) % 2;
    int order[MAX_DRONES];
    for (int i = 0; i < n; i++) order[i] = i;
    for (int i = 0; i < SWAPS; i++) {
        int j = GetRandom(n - 1);
        int k = GetRandom(n - 1);
        int t = order[j];
        order[j] = order[k];
        order[k] = t;
    }
    int wave = Attr(b.slot, BOSS31_ATTR_WAVES);
    int firstU = n == 4 ? PLACE_STEP / 2 : 0;  // centred across the 256 of the u axis
    for (int i = 0; i < n; i++) {
        int d = SpawnEnemyOnAxes(PLACE_STEP * i + firstU, DRONE_V, KIND_DRONE);
        if (d == -1) continue;
        Attr(d, ATTR_AGE) = -DRONE_INTERVAL * order[i];
        Attr(d, DRONE_ATTR_MODE) = DRONE_MODE_LAUNCHED;
        Attr(d, DRONE_ATTR_WAVE) = wave;
    }
    Attr(b.slot, BOSS31_ATTR_WAVES) = wave + 1;
}

// The second half of each 384-frame cycle: turning fans, then a fast aimed spread on top whose
// step narrows from 128 to 65.
static void FireCycle(const EnemyStep& b, int r) {
    int a = b.a, L = b.level;
    if (r > 191) {
        int m = a % 32;
        int h = (r / 32) % 2 == 0 ? -3 * a : 3 * a;
        if (m < L / 2 + 10) {
            SpawnBulletFan(b.x, b.y, h, 640 + 16 * L + 32 * m, SPRITE_ARROW_BLUE, 8, BULLET_PLAIN,
                           8, 128);
            if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
        }
        if (L > 10 && m == 28)
            SpawnBulletFan(b.x, b.y, h, 480 + 16 * L, SPRITE_ORB_RED, 4, BULLET_PLAIN, 16, 64);
    }
    if (r > 255) {
        constexpr int SPREAD_SPEED = 2400;
        int h = AngleToPlayer(b.x, b.y) + SinOffset(a, 48, 8);
        SpawnBulletFan(b.x, b.y, h, SPREAD_SPEED, SPRITE_ARROW_CYAN, 4, BULLET_PLAIN, 8,
                       128 - (r - 256) / 2);
    }
}

static void Fight(EnemyStep& b) {
    constexpr int WAVE_AT = 16;
    int r = b.a % 384;
    Sway(b);
    if (r == WAVE_AT) LaunchDroneWave(b);
    FireCycle(b, r);
}

// Hovers with the scroll slowed until the first hit, then fights on a 384-frame cycle counted
// from that hit.
void UpdateEnemyKind31(int slot) {
    constexpr int SLOW_SCROLL_FROM = 32;
    EnemyStep b = BeginStep(slot);
    BrakeOnEighthFrame(b);
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    int state = Attr(slot, BOSS31_ATTR_STATE);
    if (state == BOSS31_WAITING) {
        if (b.a >= SLOW_SCROLL_FROM) GameStateAttr(GS_SCROLL_SPEED) = 1;
        if (Attr(slot, ENEMY_ATTR_LIFE) < Attr(slot, ENEMY_ATTR_MAX_LIFE)) {
            state = BOSS31_FIGHTING;
            PlaySoundEffect(SE_12);
            Attr(slot, ATTR_AGE) = 0;
        }
    } else if (state == BOSS31_FIGHTING) {
        Fight(b);
    }
    Attr(slot, BOSS31_ATTR_STATE) = state;
    MoveStoreAndFinish(b);
}

// --- Drone, kind 33 ------------------------------------------------------------------------------

// A line of 96 sparks towards the lower left that hurts the player once, at the first point
// within 32 units. It is not a bullet: it hits at any height and through invulnerability.
static void FireBeam(int x, int y) {
    constexpr int POINTS = 96, POINT_STEP = 4, HIT_RANGE_SQ = 1024, BEAM_DAMAGE = 20;
    constexpr int SPARK_HEIGHT = 16, BEAM_SPARK_SCALE = 240, HIT_SPARKS = 16, HIT_SPARK_SPEED = 600;
    int px = Attr(gPlayerSlot, ATTR_X);
    int py = Attr(gPlayerSlot, ATTR_Y);
    bool hit = false;
    for (int i = 0; i < POINTS; i++) {
        int bx = x - POINT_STEP * i, by = y + POINT_STEP * i;
        SpawnSpark(bx, by, SPARK_HEIGHT, 0, 0, SPRITE_SPARK_AMBER, BEAM_SPARK_SCALE);
        if (hit || DistanceSq(bx, by, px, py) >= HIT_RANGE_SQ) continue;
        hit = true;
        SpawnSparkBurst(px, py + 1, SPARK_HEIGHT, HIT_SPARKS, HIT_SPARK_SPEED, SPRITE_SPARK_BLUE);
        DamagePlayer(BEAM_DAMAGE);
    }
    PlaySoundEffect(SE_ENEMY_SHOT);
}

static void RunLaunchedDrone(int slot, int a, int e, int& vx, int& vy) {
    constexpr int STREAM_AT = 32, AIMED_FAN_AT = 48, BEAM_AT = 96, LEAVES_AT = 192;
    constexpr int LEAVE_SPEED = 6;
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    if (a == STREAM_AT) {
        SpawnBulletStream(x, y, HEADING_LOWER_LEFT, 480 + 8 * e, SPRITE_ARROW_CYAN, 4, BULLET_PLAIN,
                          16);
        PlaySoundEffect(SE_28);
    }
    if (e > 7 && a % 24 < e / 7 + 5) {
        SpawnBulletFan(x, y, 3 * a, 640 + 16 * e, SPRITE_ARROW_RED, 4, BULLET_PLAIN, 4, 256);
        if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (e > 14 && a == AIMED_FAN_AT) {
        SpawnBulletFan(x, y, AngleToPlayer(x, y), 800 + 24 * e, SPRITE_RING_BLUE, 4, BULLET_PLAIN,
                       6, 128);
        PlaySoundEffect(SE_28);
    }
    if (a == BEAM_AT) FireBeam(x, y);
    if (a == LEAVES_AT) {
        PlaySoundEffect(SE_03);
        vx = LEAVE_SPEED;
        vy = -LEAVE_SPEED;
    }
}

// Waits out its negative age without the common step, so it is neither drawn nor hit; then
// fires on its own timetable and turns away at 192.
void UpdateEnemyKind33(int slot) {
    EnemyStep d = BeginStep(slot);
    if (d.a < 0) return;
    int e = d.level + Attr(slot, DRONE_ATTR_WAVE);  // its wave fights as if the level were higher
    BrakeOnEighthFrame(d);
    if (Attr(slot, DRONE_ATTR_MODE) == DRONE_MODE_LAUNCHED)
        RunLaunchedDrone(slot, d.a, e, d.vx, d.vy);
    MoveStoreAndFinish(d);
}

// --- Boss 34 -------------------------------------------------------------------------------------

// Trailing smoke; the four draws are made first, in their fixed order.
static void Smoke(int x, int y, int baseHeight, int heightRange, int baseHeading) {
    constexpr int SMOKE_SPREAD = 64, SMOKE_SPEED = 1200, SMOKE_SCALE = 200;
    int r1 = RandomSigned(16);
    int r2 = GetRandom(heightRange);
    int r3 = GetRandom(SMOKE_SPREAD);
    int r4 = GetRandom(SMOKE_SPREAD);
    SpawnDebris(x + r4 - SMOKE_SPREAD / 2, y + r3 - SMOKE_SPREAD / 2, baseHeight + r2,
                baseHeading + r1, SMOKE_SPEED, SPRITE_DEBRIS, SMOKE_SCALE);
}

static void FireFromPost(int x, int y, int a, int L) {
    int m = a % 32;
    int sw = SinOffset(a, 96, 64);
    if (a % 2 == 0) {
        SpawnBulletFan(x, y, sw + 64 * ((a / 32) % 2) + HEADING_LOWER_LEFT, 640 + 16 * L,
                       SPRITE_SMALL_ORB_BLUE, 16, BULLET_PLAIN, 8, 128);
        if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (m == 14) {
        SpawnBulletFan(x, y, AngleToPlayer(x, y), 800 + 32 * L, SPRITE_ORB_BLUE, 12, BULLET_PLAIN,
                       32, 32);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    if (L > 10 && m < 8)
        SpawnBulletFan(x, y, (a / 32) * 39, 640 + 16 * L + 32 * m, SPRITE_ARROW_BLUE, 8,
                       BULLET_PLAIN, 8, 128);
    if (m == 31) {
        // A wall of sixteen fans 4 steps apart, from 64 steps past the lower left on.
        int base = sw + 64 * ((a / 64) % 2) + HEADING_LOWER_LEFT + 64;
        for (int j = 0; j < 64; j += 4)
            SpawnBulletFan(x, y, base + j, 640 + 16 * L, SPRITE_SMALL_ORB_BLUE, 16, BULLET_PLAIN, 8,
                           128);
    }
}

// Walks to the middle of the field trailing smoke and fires only while it stands exactly there.
void UpdateEnemyKind34(int slot) {
    constexpr int SMOKE_HEIGHT = 32, SMOKE_HEADING = 640;
    GameStateAttr(GS_SCROLL_SPEED) = 1;
    int a = TakeAge(slot);
    if (a == 0) PlaySoundEffect(SE_BREAK);
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    StepTowardsPoint(x, y, POST_X, POST_Y, 4);
    if (a % 4 == 0) Smoke(x, y, SMOKE_HEIGHT, 64, SMOKE_HEADING);
    if (x == POST_X && y == POST_Y) FireFromPost(x, y, a, PhaseLevel());
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    UpdateEnemyCommon(slot);
}

// --- The remains, kind 35 ------------------------------------------------------------------------

// Stops the scroll, calls in the carrier and starts it, burning until the scroll restarts and
// carries it off the field.
void UpdateEnemyKind35(int slot) {
    constexpr int CARRIER_U = 240, CARRIER_V = 0, BLASTS_UNTIL = 16, CARRIER_STARTS_AT = 32;
    constexpr int SMOKE_HEIGHT = 16, SMOKE_HEADING = 736;
    int a = TakeAge(slot);
    if (a == 0)
        Attr(slot, REMAINS_ATTR_CARRIER) = SpawnEnemyOnAxes(CARRIER_U, CARRIER_V, KIND_CARRIER);
    if (a < BLASTS_UNTIL && a % 4 == 0) {
        PlaySoundEffect(SE_EXPLOSION_LARGE);
        GameStateAttr(GS_SCROLL_SPEED) = 0;
    }
    if (a == CARRIER_STARTS_AT) {
        PlaySoundEffect(SE_07);
        // No carrier came (-1), or its slot no longer holds it: nothing to start.
        int carrier = Attr(slot, REMAINS_ATTR_CARRIER);
        if (SlotHoldsKind(carrier, KIND_ENEMY + KIND_CARRIER))
            Attr(carrier, CARRIER_ATTR_STATE) += 1;
    }
    Smoke(Attr(slot, ATTR_X), Attr(slot, ATTR_Y), SMOKE_HEIGHT, 32, SMOKE_HEADING);
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    DriftWithScroll(x, y);
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    UpdateEnemyCommon(slot);
}

// --- The carrier, kind 32 ------------------------------------------------------------------------

// Waits parked while the scroll stands, signals, and at its frame 244 sets the next boss down and
// restarts the scroll; then drifts off with it. It cannot be shot down or fade at the edge.
void UpdateEnemyKind32(int slot) {
    constexpr int SIGNAL_AFTER = 63, LOWER_AFTER = 123, DELIVER_AFTER = 243;
    constexpr int SIGNAL_X = 480, SIGNAL_Y = 480, SIGNAL_HEIGHT = 120, SIGNAL_SCALE = 100;
    constexpr int SIGNAL_HEADING = 767, SIGNAL_SPEED = 256, SPRITE_SIGNAL = 108;
    constexpr int SIGNAL_LIFE = 180, SIGNAL_SCALE_STEP = 2;
    constexpr int DROP_DX = -40, DROP_DY = 32, SCROLL_AFTER_DELIVERY = 2;
    int a = TakeAge(slot);
    int state = Attr(slot, CARRIER_ATTR_STATE);
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    switch (state) {
        case CARRIER_PARKED:
        case CARRIER_DELIVERED:
            DriftWithScroll(x, y);
            break;
        case CARRIER_STARTED:
            if (a > SIGNAL_AFTER) {
                SpawnFadingSprite(SIGNAL_X, SIGNAL_Y, SIGNAL_HEIGHT, SIGNAL_SCALE, SIGNAL_HEADING,
                                  SIGNAL_SPEED, SPRITE_SIGNAL, SIGNAL_LIFE, SIGNAL_SCALE_STEP);
                state = CARRIER_SIGNALLED;
            }
            break;
        case CARRIER_SIGNALLED:
            if (a > LOWER_AFTER) {
                PlaySoundEffect(SE_12);
                state = CARRIER_LOWERING;
            }
            break;
        case CARRIER_LOWERING:
            if (a > DELIVER_AFTER) {
                SpawnEnemy(x + DROP_DX, y + DROP_DY, KIND_BOSS36);
                GameStateAttr(GS_SCROLL_SPEED) = SCROLL_AFTER_DELIVERY;
                PlaySoundEffect(SE_CHECKPOINT);
                state = CARRIER_DELIVERED;
            }
            break;
        default:
            break;
    }
    Attr(slot, CARRIER_ATTR_STATE) = state;
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    UpdateEnemyCommon(slot);
}
