// The third area's boss 23 that waits behind two dashing pods 24 before it becomes a target, the
// ring-firing enemy 27 that rides the scroll, and the mid-area boss 28 with its crosses of fans.
#include "enemies/boss_23.h"

#include <cmath>
#include <cstdint>

#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_step.h"
#include "enemies/spawners.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

static void LowerTo(int slot, int height) {
    if (Attr(slot, ENEMY_ATTR_HEIGHT) > height) Attr(slot, ENEMY_ATTR_HEIGHT) -= 1;
}

// --- Boss 23 -------------------------------------------------------------------------------------

// The pods come in from the upper-right edge at diamond axes (32, -32) and (224, -32).
static void SpawnPods() {
    constexpr int POD_SPEED = 5;
    for (int i = 0; i < 2; i++) {
        int pod = SpawnEnemyOnAxes(32 + 192 * i, -32, KIND_POD);
        if (pod <= 0) continue;
        Attr(pod, ATTR_VEL_X) = -POD_SPEED;
        Attr(pod, ATTR_VEL_Y) = POD_SPEED;
        Attr(pod, POD_ATTR_NUMBER) = i;
    }
    PlaySoundEffect(SE_27);
}

// Becomes a target on the 61st frame of the fight and fires bouncing rings from the 65th.
static void Fight(const EnemyStep& e) {
    int slot = e.slot, L = e.level;
    int w = Attr(slot, BOSS23_ATTR_FIGHT_TIME);
    if (w <= 63) {
        if (w == 60) {
            Attr(slot, ENEMY_ATTR_RADIUS) = BOSS23_TARGET_RADIUS;
            Attr(slot, ENEMY_ATTR_LIFE) = BOSS23_TARGET_LIFE;
            Attr(slot, ENEMY_ATTR_MAX_LIFE) = BOSS23_TARGET_LIFE;
            Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_BOSS_GAUGE;
        }
    } else {
        int m = w % 32;
        if (m % 4 == 0 && m < L + 16) {
            int n = L > 10 ? 16 : 12;
            SpawnBulletFan(e.x, e.y, (w / 32) * 23, 640 + 32 * L, SPRITE_EGG_AMBER, 8,
                           BULLET_BOUNCE_ALL, n, 1024 / n);
            PlaySoundEffect(SE_ENEMY_VOLLEY);
        }
    }
    Attr(slot, BOSS23_ATTR_FIGHT_TIME) = w + 1;
}

// Arrives and sends its pods; once no pod is left it moves into place, lands and fights.
void UpdateEnemyKind23(int slot) {
    constexpr int ARRIVES_FOR = 96, PODS_AT = 80, ARRIVAL_X = 480, ARRIVAL_Y = 400;
    constexpr int ARRIVAL_HEIGHT = 64, POST_X = 360, POST_Y = 520, POST_HEIGHT = 32;
    EnemyStep e = BeginStep(slot);
    BrakeOnEighthFrame(e);
    int state = Attr(slot, BOSS23_ATTR_STATE);
    switch (state) {
        case BOSS23_STATE_ARRIVING:
            if (e.a < ARRIVES_FOR) {
                StepTowardsPoint(e.x, e.y, ARRIVAL_X, ARRIVAL_Y, 4);
                if (e.a == PODS_AT) SpawnPods();
                LowerTo(slot, ARRIVAL_HEIGHT);
            } else if (CountListedEnemies(KIND_POD) == 0) {
                state = BOSS23_STATE_MOVING_IN;
            }
            break;
        case BOSS23_STATE_MOVING_IN:
            StepTowardsPoint(e.x, e.y, POST_X, POST_Y, 4);
            if (Attr(slot, ENEMY_ATTR_HEIGHT) > POST_HEIGHT) {
                LowerTo(slot, POST_HEIGHT);
            } else if (e.x == POST_X && e.y == POST_Y) {
                state = BOSS23_STATE_FIGHT;
                PlaySoundEffect(SE_BREAK);
            }
            break;
        case BOSS23_STATE_FIGHT:
            Fight(e);
            break;
        default:
            break;
    }
    Attr(slot, BOSS23_ATTR_STATE) = state;
    MoveStoreAndFinish(e);
}

// --- Pods, kind 24 -------------------------------------------------------------------------------

// Every 384 frames the pod dashes along the next of the four diagonals.
static void Dash(EnemyStep& e) {
    constexpr int VEL[4][2] = {{6, 6}, {-8, 8}, {-6, -6}, {8, -8}};
    int d = Attr(e.slot, POD_ATTR_DASHES);
    e.vx = VEL[d % 4][0];
    e.vy = VEL[d % 4][1];
    PlaySoundEffect(SE_EXPLOSION_SMALL);
    Attr(e.slot, POD_ATTR_DASHES) = d + 1;
}

// Both carry the gauge; pod 1 sets off the other way first. At rest they fire waving six-way rings,
// on the move (above level 10) aimed fans.
void UpdateEnemyKind24(int slot) {
    constexpr int FIRST_DASH_AT = 64, SETTLED_AT = 128, CYCLE = 384;
    EnemyStep e = BeginStep(slot);
    int L = e.level;
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    BrakeOnEighthFrame(e);
    if (e.a < SETTLED_AT) {
        if (e.a == FIRST_DASH_AT && Attr(slot, POD_ATTR_NUMBER) == 1) {
            PlaySoundEffect(SE_CHECKPOINT);
            e.vx = -8;
            e.vy = 8;
            Attr(slot, POD_ATTR_DASHES) = 2;
        }
    } else {
        int r = e.a % CYCLE;
        if (r == 0) Dash(e);
        if (e.vx == 0 && e.vy == 0) {
            if ((r < 2 * L + 180 || r > 288 - 2 * L) && r % 2 == 0) {
                int h = static_cast<int>(std::sin(e.a * PI_SINGLE / 96) * 80);
                SpawnBulletFan(e.x, e.y, h, 480,
                               SPRITE_SMALL_ORB_BLUE + 4 * Attr(slot, POD_ATTR_NUMBER), 32,
                               BULLET_PLAIN, 6, 171);
                if (r % 8 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
            }
        } else if (L > 10 && e.a % 8 == 0) {
            SpawnBulletFan(e.x, e.y, AngleToPlayer(e.x, e.y), 320 + 8 * L, SPRITE_SMALL_ORB_CYAN,
                           32, BULLET_PLAIN, 8, 128);
            PlaySoundEffect(SE_ENEMY_VOLLEY);
        }
        if (r == 324) PlaySoundEffect(SE_14);
    }
    MoveStoreAndFinish(e);
}

// --- Kind 27 -------------------------------------------------------------------------------------

// Rides the scroll and fires rings of 4 to 16 by phase level, turned a little further every 48
// frames. No brake: its velocity is the script's.
void UpdateEnemyKind27(int slot) {
    constexpr int QUIET_UNTIL = 48;
    EnemyStep e = BeginStep(slot);
    int L = e.level;
    if (L > 20) Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_CANCELS_BULLETS;
    if (e.a == 0) Attr(slot, ATTR_SPRITE) += Attr(slot, KIND27_ATTR_SPRITE_OFFSET);
    DriftWithScroll(e.x, e.y);
    if (e.a >= QUIET_UNTIL && e.a % 4 == 0 && e.a % 48 < L + 12) {
        int n = 4 * (L / 7) + 4;
        SpawnBulletFan(e.x, e.y, (e.a / 48) * (256 / n), 800 + 8 * L, SPRITE_ORB_RED, 12,
                       BULLET_PLAIN, n, 1024 / n);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    MoveStoreAndFinish(e);
}

// --- Boss 28 -------------------------------------------------------------------------------------

static constexpr int BOSS28_RISES_FOR = 32;
static constexpr int BOSS28_LEAVES_AFTER = 1200;

// Four sparks circling out and back in while it appears.
static void SparkEntry(const EnemyStep& e) {
    constexpr int SPARK_HEIGHT = 16;
    int r = 2 * e.a + 50;
    if (e.a > 50) r -= 3 * (e.a - 50);
    for (int i = 0; i < 4; i++) {
        int dx, dy;
        PolarToXY(13 * e.a + 256 * i, r, r, dx, dy);
        SpawnSpark(e.x + dx, e.y + dy, SPARK_HEIGHT, 0, 0, SPRITE_SPARK_AMBER, r);
    }
}

static void Rise(const EnemyStep& e) {
    constexpr int FILL_LIFETIME = 1120;
    int slot = e.slot;
    if (e.a == 0) StartTimeFill(slot, KIND_BARRIER, FILL_LIFETIME);
    if (e.a == 8) PlaySoundEffect(SE_BREAK);
    Attr(slot, ENEMY_ATTR_HEIGHT) += 1;
}

// Four crosses of fans on a square around it, turning one way in even 32-frame spans and the other
// way in odd ones.
static void FireCrosses(const EnemyStep& e, int m) {
    constexpr int CROSS_RADIUS = 128;
    int L = e.level;
    int span = e.a / 32;
    int h = span % 2 == 0 ? -2 * e.a : 2 * e.a;
    for (int i = 0; i < 4; i++) {
        int dx, dy;
        PolarToXY(span * 32 + 256 * i, CROSS_RADIUS, CROSS_RADIUS, dx, dy);
        SpawnBulletFan(e.x + dx, e.y + dy, h, 480 + 16 * L + 16 * m, SPRITE_SMALL_ORB_CYAN, 0,
                       BULLET_PLAIN, 4, 256);
    }
}

static void Battle(const EnemyStep& e) {
    constexpr int LOW_LIFE = 400, HIGH_LIFE = 1100, BURSTS_AFTER = 600, WARNS_AT = 1120;
    int slot = e.slot, L = e.level, a = e.a;
    int m = a % 32;
    if (m < L / 2 + 16) {
        if (a % 2 == 0) FireCrosses(e, m);
        if (m % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (L > 10) {
        if (m == 30) {
            SpawnBulletFan(e.x, e.y, AngleToPlayer(e.x, e.y), 640 + 16 * L, SPRITE_ORB_BLUE, 0,
                           BULLET_PLAIN, 16, 64);
            PlaySoundEffect(SE_28);
        }
        if (Attr(slot, ENEMY_ATTR_LIFE) < LOW_LIFE && a % 16 == 5) {
            for (int i = 0; i < 4; i++)
                SpawnBulletFan(e.x, e.y, -13 * a, 800 + 16 * L + 64 * i, SPRITE_ORB_RED, 12,
                               BULLET_PLAIN, 8, 128);
            PlaySoundEffect(SE_ENEMY_SHOT);
        }
    }
    if (a == WARNS_AT) PlaySoundEffect(SE_03);
    if (Attr(slot, ENEMY_ATTR_LIFE) > HIGH_LIFE && a > BURSTS_AFTER && a % 16 == 9) {
        SpawnBulletFan(e.x, e.y, AngleToPlayer(e.x, e.y), 800 + 32 * L, SPRITE_EGG_AMBER, 0,
                       BULLET_BURST_STREAMS, 16, 64);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
}

// Rises into view, fights until frame 1200 and then flies off to the left; a time-fill spawner
// takes over its time if it is shot down early.
void UpdateEnemyKind28(int slot) {
    constexpr int SPARKS_FOR = 100;
    EnemyStep e = BeginStep(slot);
    if (e.a < SPARKS_FOR) SparkEntry(e);
    if (e.a < BOSS28_RISES_FOR) {
        Rise(e);
    } else if (e.a > BOSS28_LEAVES_AFTER) {
        e.vx -= 2;
        e.vy = 2;
    } else {
        Battle(e);
    }
    BrakeOnEighthFrame(e);
    MoveStoreAndFinish(e);
}
