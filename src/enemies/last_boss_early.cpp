// The last boss's first three forms: 51 drifting in and waking up, 52 sending bullet catchers
// while it turns its ring volleys, and 54 breathing its twin streams between dashes.
#include "enemies/last_boss_early.h"

#include <cmath>
#include <cstdint>

#include "base/kit.h"
#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_step.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

// The twin weapons point down the field from the front corner and up it from the back one.
static constexpr int TWIN_FRONT_HEADING = 64;
static constexpr int TWIN_BACK_HEADING = 703;
static constexpr int TWIN_OFFSET = 16;
static constexpr int TWIN_SPEED = 2400;

// The boss display's count of forms still to come flickers between the old and the new count
// for the first 180 frames of a form.
static void ShowFormsLeft(int a, int before, int now) {
    GameStateAttr(GS_BOSS_FORMS_LEFT) = (a < 180 && a % 8 < 4) ? before : now;
}

// Dashes along the field diagonal and back.
static void SetDash(EnemyStep& f, int speed) {
    f.vx = speed;
    f.vy = speed;
    PlaySoundEffect(SE_03);
}

// --- Kind 51 -------------------------------------------------------------------------------------

static void FireSweeps(const EnemyStep& f) {
    int u = SinOffset(f.a, 48, 128);
    SpawnBulletFan(f.x + TWIN_OFFSET, f.y + TWIN_OFFSET, TWIN_FRONT_HEADING + u, TWIN_SPEED,
                   SPRITE_EGG_VIOLET, 3, BULLET_PLAIN, 4, 96);
    SpawnBulletFan(f.x - TWIN_OFFSET, f.y - TWIN_OFFSET, TWIN_BACK_HEADING - u, TWIN_SPEED,
                   SPRITE_EGG_VIOLET, 3, BULLET_PLAIN, 4, 96);
}

// Dashes set after the move, so they carry it from the next frame on; between the dashes the
// burst fans and, from level 8, rings of plain bullets.
static void RunFullFight(EnemyStep& f) {
    int L = f.level, a = f.a;
    int p = a % 256;
    if (p == 0 || p == 192) SetDash(f, 4);
    if (p == 64 || p == 128) SetDash(f, -4);
    if (a % 32 < L / 7 + 2) {
        int h = (a / 32) % 2 == 1 ? -7 * a : 7 * a;
        int n = L > 7 ? 6 : 4;
        SpawnBulletFan(f.x, f.y, h, 16 * L + 640, SPRITE_SMALL_ORB_VIOLET, 4, BULLET_BURST_STREAMS,
                       n, ANGLE_STEPS / n);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    } else if (L > 7 && a % 16 == 0) {
        int m = L > 13 ? 32 : 16;
        for (int i = 0; i < 4; i++)
            SpawnBulletFan(f.x, f.y, 13 * a + 4 * i, 16 * L + 640, SPRITE_ORB_RED, 16, BULLET_PLAIN,
                           m, ANGLE_STEPS / m);
        PlaySoundEffect(SE_28);
    }
}

// Drifts in invulnerable and too small to hit, wakes up at 256 and from 512 dashes and fires.
void UpdateEnemyKind51(int slot) {
    constexpr int FULL_FIGHT_FROM = 512;
    EnemyStep f = BeginStep(slot);
    BrakeOnEighthFrame(f);
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 2;
    GameStateAttr(GS_BOSS_FORMS_LEFT) = 4;
    MoveByVelocity(f);
    if (f.a >= BOSS51_WAKES_AT) FireSweeps(f);
    // The fifth area's limit normally runs on into the finale; a restart at the finale's
    // checkpoint clears it, and then the finale brings its own.
    if (f.a == 0 && GameStateAttr(GS_TIME_LEFT) < 1)
        GameStateAttr(GS_TIME_LEFT) = FINALE_TIME_LIMIT;
    if (f.a == BOSS51_WAKES_AT) {
        PlaySoundEffect(SE_CHECKPOINT);
        Attr(slot, ENEMY_ATTR_RADIUS) = BOSS51_FIGHT_RADIUS;
        Attr(slot, ENEMY_ATTR_LIFE) = BOSS51_FIGHT_LIFE;
        Attr(slot, ENEMY_ATTR_MAX_LIFE) = BOSS51_FIGHT_LIFE;
    }
    if (f.a >= FULL_FIGHT_FROM) RunFullFight(f);
    StoreAndFinish(f);
}

// --- Kind 52 -------------------------------------------------------------------------------------

// Catchers are small enemies that soak up bullets; they come in beyond the upper-right edge at
// a random point along it and drift down with the scroll.
static void SendCatcher(const EnemyStep& f) {
    constexpr int CATCHER_V = -48, CATCHER_HEIGHT = 16;
    if (f.a % (16 - f.level / 2) != 0) return;
    int u = 16 + GetRandom(240);  // drawn even when the catcher cannot be made
    int k = SpawnEnemyOnAxes(u, CATCHER_V, KIND_CATCHER);
    if (k != -1) Attr(k, ENEMY_ATTR_HEIGHT) = CATCHER_HEIGHT;
}

static void FireTurningRings(const EnemyStep& f) {
    int L = f.level, a = f.a;
    if (a % 16 != 0) return;
    int n = 4 + 4 * (L > 2) + 8 * (L > 7) + 16 * (L > 13);
    int h = (a / 16) % 2 == 1 ? -13 * a : 13 * a;
    int sprite = h < 0 ? SPRITE_ORB_BLUE : SPRITE_ORB_RED;
    for (int i = 0; i < 4; i++)
        SpawnBulletFan(f.x, f.y, h + 4 * i, 16 * L + 640, sprite, 16, BULLET_PLAIN, n,
                       ANGLE_STEPS / n);
    PlaySoundEffect(SE_28);
}

// Walks to its post without firing for 63 frames, then fires from there.
void UpdateEnemyKind52(int slot) {
    constexpr int POST_X = 480, POST_Y = 400, WALK_SPEED = 2, FIRES_FROM = 63;
    EnemyStep f = BeginStep(slot);
    BrakeOnEighthFrame(f);
    if (f.a == 0) PlaySoundEffect(SE_BREAK);
    GameStateAttr(GS_SCROLL_SPEED) = -5;
    ShowFormsLeft(f.a, 4, 3);
    if (f.a < FIRES_FROM) {
        StepTowardsPoint(f.x, f.y, POST_X, POST_Y, WALK_SPEED);
    } else {
        SendCatcher(f);
        FireTurningRings(f);
    }
    MoveByVelocity(f);
    StoreAndFinish(f);
}

// --- Kind 54 -------------------------------------------------------------------------------------

// Opens its twin streams over the first 63 frames, then narrows them in one stretch of each
// 384-frame cycle and opens them again in another, when it also throws quickening aimed fans.
static void BreatheAndFire(EnemyStep& f) {
    constexpr int OPENS_UNTIL = 63, OPENING_STEP = 7;
    int slot = f.slot, L = f.level, a = f.a;
    if (a < OPENS_UNTIL) {
        Attr(slot, BOSS54_ATTR_STREAM_SPREAD) += OPENING_STEP;
        return;
    }
    int q = a % 384;
    if (q >= 320) {
        Attr(slot, BOSS54_ATTR_STREAM_SPREAD) += 1;
        if (a % 4 == 0) {
            SpawnBulletFan(f.x, f.y, AngleToPlayer(f.x, f.y), 32 * L + 32 * (q - 320) + 640,
                           SPRITE_SMALL_ORB_BLUE, 4, BULLET_PLAIN, 6, 4);
            PlaySoundEffect(SE_28);
        }
    } else if (q >= 128 && q < 192) {
        Attr(slot, BOSS54_ATTR_STREAM_SPREAD) -= 1;
    }
    // Split fans only while it stands still, never during a dash.
    if (f.vx == 0 && f.vy == 0 && a % 16 < 2 * (L / 7) + 4) {
        int h = (a / 16) % 2 == 1 ? -3 * a : 3 * a;
        int n = 4 + 4 * (L > 7) + 8 * (L > 10);
        SpawnBulletFan(f.x, f.y, h, 32 * L + 800, SPRITE_GRAIN_VIOLET, 8, BULLET_SPLIT_TWO, n,
                       ANGLE_STEPS / n);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
}

// The streams use the spread as it stood before this frame's change.
static void FireTwinStreams(const EnemyStep& f, int spread) {
    int u = SinOffset(f.a, 48, f.level + 48);
    SpawnBulletFan(f.x - TWIN_OFFSET, f.y - TWIN_OFFSET, HEADING_UPPER_RIGHT - spread + u,
                   TWIN_SPEED, SPRITE_EGG_VIOLET, 1, BULLET_PLAIN, 3, 16);
    SpawnBulletFan(f.x + TWIN_OFFSET, f.y + TWIN_OFFSET, HEADING_UPPER_RIGHT + spread + u,
                   TWIN_SPEED, SPRITE_EGG_VIOLET, 1, BULLET_PLAIN, 3, 16);
}

// Dashes set before the move, so a dash carries it from the frame that sets it.
void UpdateEnemyKind54(int slot) {
    int spread = Attr(slot, BOSS54_ATTR_STREAM_SPREAD);
    EnemyStep f = BeginStep(slot);
    BrakeOnEighthFrame(f);
    int L = f.level, a = f.a;
    if (a == 0) PlaySoundEffect(SE_BREAK);
    GameStateAttr(GS_SCROLL_SPEED) = -6;
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    int p = a % 1024;
    if (p == 128 || p == 896) SetDash(f, 3);
    if (p == 384 || p == 640) SetDash(f, -3);
    BreatheAndFire(f);
    FireTwinStreams(f, spread);
    if (L > 13 && a % 16 == 0) {
        SpawnBulletFan(f.x, f.y, 7 * a, 32 * L + 640, SPRITE_ORB_RED, 8, BULLET_PLAIN, 16, 64);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    MoveByVelocity(f);
    StoreAndFinish(f);
}
