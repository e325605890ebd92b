// The last boss's fourth form 55 with its arm of circling turrets (kind 60), and its fifth form
// 56 that jumps to the middle of the field, dashes and sweeps a stream across it.
#include "enemies/last_boss_turrets.h"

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

// The arm circles about the heading to the upper right, and is put out one step past it.
static constexpr int ARM_PUT_OUT_HEADING = 896;

// trunc(cos(h) x n x 40) and trunc(sin(h) x n x 40) for the n-th place along the arm, the
// products in this order: replays depend on the truncation.
static int ArmOffsetX(int h, int n) {
    return static_cast<int>(std::cos(h * PI_SINGLE / 512) * n * TURRET_SPACING);
}
static int ArmOffsetY(int h, int n) {
    return static_cast<int>(std::sin(h * PI_SINGLE / 512) * n * TURRET_SPACING);
}

// --- Kind 55 -------------------------------------------------------------------------------------

// Once, on the first frame at its post. A turret that could not be made is never made later.
static void PutOutArm(const EnemyStep& f) {
    for (int i = 0; i < TURRETS_PER_ARM; i++) {
        int t = SpawnEnemy(f.x, f.y, KIND_ARM_TURRET);
        if (t == -1) continue;
        Attr(t, ATTR_X) = f.x + ArmOffsetX(ARM_PUT_OUT_HEADING, i + 2);
        Attr(t, ATTR_Y) = f.y + ArmOffsetY(ARM_PUT_OUT_HEADING, i + 2);
        Attr(t, TURRET_ATTR_NUMBER) = i;
        Attr(t, ATTR_SPRITE) = SPRITE_TURRET_BASE + i;
        Attr(t, ENEMY_ATTR_PARENT_SLOT) = f.slot;
    }
    Attr(f.slot, BOSS55_ATTR_ARM_MADE) += 1;
}

// Walks to the field's middle without firing; there it puts out its arm and fires split rings.
void UpdateEnemyKind55(int slot) {
    constexpr int WALK_SPEED = 4;
    EnemyStep f = BeginStep(slot);
    int L = f.level;
    BrakeOnEighthFrame(f);
    if (f.a == 0) PlaySoundEffect(SE_BREAK);
    GameStateAttr(GS_SCROLL_SPEED) = -7;
    GameStateAttr(GS_BOSS_FORMS_LEFT) = (f.a < 180 && f.a % 8 < 4) ? 3 : 2;
    StepTowardsPoint(f.x, f.y, BOSS55_POST_X, BOSS55_POST_Y, WALK_SPEED);
    if (f.x == BOSS55_POST_X && f.y == BOSS55_POST_Y) {
        if (Attr(slot, BOSS55_ATTR_ARM_MADE) < 1) PutOutArm(f);
        if (f.a % (64 - 2 * L) == 0) {
            int n = 16 + 8 * (L > 7) + 8 * (L > 13);
            SpawnBulletFan(f.x, f.y, 13 * f.a, 12 * L + 480, SPRITE_RING_RED, 8, BULLET_SPLIT_TWO,
                           n, ANGLE_STEPS / n);
            PlaySoundEffect(SE_28);
        }
    }
    MoveStoreAndFinish(f);
}

// --- Kind 60, the turret -------------------------------------------------------------------------

// Heading steps per two frames; the inner turrets turn fastest. The tip's rate rises with the
// level.
static constexpr int TURRET_RATES[TURRET_TIP] = {32, 24, 16, 8, 6, 4, 3, 2, 2};

// The tip swings on its own heading, three eighths of a turn back from the arm's.
static constexpr int TIP_TURNED_BACK = 384;

static int TurretRate(int k, int level) {
    if (k == TURRET_TIP) return level / 7 + 3;
    return k >= 0 && k < TURRET_TIP ? TURRET_RATES[k] : 0;
}

// The tip swings its distance from 32 to 272 and back every 768 frames, throwing sparks and,
// every fourth frame, a bullet outwards.
static void RunTip(int slot, int parent, int h, int a, int level) {
    constexpr int SWING = 120, MID_DISTANCE = 152, SPARK_SPEED = 3200, SPARK_SLOWING = 8;
    constexpr int SPARK_SCALE = 100, SCATTER = 64;
    int R = static_cast<int>(std::sin(a * PI_SINGLE / 384) * SWING) + MID_DISTANCE;
    int px = Attr(parent, ATTR_X), py = Attr(parent, ATTR_Y);
    int x = px + static_cast<int>(std::cos(h * PI_SINGLE / 512) * R);
    int y = py + static_cast<int>(std::sin(h * PI_SINGLE / 512) * R);
    int hb = AngleBetween(px, py, x, y);
    SpawnSpark(x, y, Attr(slot, ENEMY_ATTR_HEIGHT), hb, SPARK_SPEED - SPARK_SLOWING * R,
               SPRITE_SPARK_BLUE, SPARK_SCALE);
    if (a % 4 == 0) {
        gMuzzleFlashPending = false;  // the tip fires without a flash
        SpawnEnemyBullet(x, y, hb + GetRandom(SCATTER) - SCATTER / 2, 16 * level + 640,
                         SPRITE_ORB_AMBER, 0, BULLET_PLAIN);
    }
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
}

// Turrets 1 and 2 fire from where they stood last frame, then take their new place on the arm.
static void RunArmTurret(int slot, int parent, int k, int h, int a, int level) {
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    if (k == 1 && level > 10 && a % 48 == 27) {
        SpawnBulletFan(x, y, AngleToPlayer(x, y), 8 * level + 320, SPRITE_EGG_AMBER, 4,
                       BULLET_PLAIN, 32, 32);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    if (k == 2 && level > 7 && a % 32 == 13) {
        SpawnBulletFan(x, y, AngleToPlayer(x, y), 16 * level + 640, SPRITE_ORB_RED, 4, BULLET_PLAIN,
                       16, 64);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    Attr(slot, ATTR_X) = Attr(parent, ATTR_X) + ArmOffsetX(h, k + 2);
    Attr(slot, ATTR_Y) = Attr(parent, ATTR_Y) + ArmOffsetY(h, k + 2);
}

// Circles its boss at its own distance and rate, odd turrets the other way. It cannot be shot;
// it dies with its boss, through the common step, on its first frame without it.
void UpdateEnemyKind60(int slot) {
    EnemyStep t = BeginStep(slot);
    int a = t.a, level = t.level;
    int parent = Attr(slot, ENEMY_ATTR_PARENT_SLOT);
    int k = Attr(slot, TURRET_ATTR_NUMBER);
    int h = (a * TurretRate(k, level)) / 2;
    if (k % 2 != 0) h = -h;
    h += HEADING_UPPER_RIGHT;
    if (k == TURRET_TIP) h -= TIP_TURNED_BACK;
    if (!SlotHoldsKind(parent, KIND_ENEMY + KIND_BOSS55))
        Attr(slot, ENEMY_ATTR_LIFE) = 0;
    else if (k == TURRET_TIP)
        RunTip(slot, parent, h, a, level);
    else
        RunArmTurret(slot, parent, k, h, a, level);
    UpdateEnemyCommon(slot);
}

// --- Kind 56 -------------------------------------------------------------------------------------

static void SetDash(EnemyStep& f, int speed) {
    f.vx = speed;
    f.vy = speed;
    PlaySoundEffect(SE_03);
}

// A stream swept across the field from one corner of the body, then from the other.
static void FireSweepingStream(const EnemyStep& f) {
    constexpr int CORNER = 16;
    int w = 8 * (f.a % 64) + (3 * f.level) / 2;
    int x = f.x + CORNER, y = f.y + CORNER;
    if ((f.a / 64) % 2 == 0) {
        x = f.x - CORNER;
        y = f.y - CORNER;
        w = -w;
    }
    SpawnBulletFan(x, y, HEADING_UPPER_RIGHT + w, 2400, SPRITE_EGG_AMBER, 8, BULLET_PLAIN, 4, 12);
    if (f.a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
}

// Takes the field's middle wherever kind 55 fell, drifts off it and from 256 dashes along the
// diagonal.
void UpdateEnemyKind56(int slot) {
    constexpr int DASHES_FROM = 256, DASH_SPEED = 3;
    EnemyStep f = BeginStep(slot);
    int L = f.level, a = f.a;
    BrakeOnEighthFrame(f);
    if (a == 0) {
        f.x = BOSS55_POST_X;
        f.y = BOSS55_POST_Y;
        f.vx = DASH_SPEED;
        f.vy = -DASH_SPEED;
        PlaySoundEffect(SE_CHECKPOINT);
    }
    if (a >= DASHES_FROM) {
        int p = a % 256;
        if (p == 0 || p == 192) SetDash(f, DASH_SPEED);
        if (p == 64 || p == 128) SetDash(f, -DASH_SPEED);
    }
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 0;
    GameStateAttr(GS_SCROLL_SPEED) = -9;
    FireSweepingStream(f);
    int d = 24 - L / 2;
    if (a % d < L / 7 + 2) {
        int h = (a / d) % 2 == 1 ? -3 * a : 3 * a;
        SpawnBulletFan(f.x, f.y, h, 32 * L + 800, SPRITE_RING_VIOLET, 8, BULLET_PLAIN, 16, 64);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    if (L > 10 && a % 16 == 0) {
        SpawnBulletFan(f.x, f.y, AngleToPlayer(f.x, f.y), 16 * L + 480, SPRITE_RING_AMBER, 8,
                       BULLET_PLAIN, 16, 64);
        PlaySoundEffect(SE_28);
    }
    MoveStoreAndFinish(f);
}
