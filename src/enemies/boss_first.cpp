// The first area's boss chain: boss 6 behind its turrets and then with its two arms, its second
// form 8 shielded by orbiters, and the wreck behaviour that every boss chain ends in.
#include "enemies/boss_first.h"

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

static constexpr int ORBITER_SHOT_ROW = 7;
static constexpr int ORBITER_COLOUR = 3;

// Not one of the bullet codes: boss 8's waves fly straight, but carry this code as given.
static constexpr int BULLET_CODE_UNKNOWN = 24;

static void CountDown(int slot, int attr) {
    if (Attr(slot, attr) > 0) Attr(slot, attr) -= 1;
}

template <typename F>
static void ForEachListedEnemy(int enemyKind, F f) {
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s != 0 && ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + enemyKind) f(s);
    }
}

// --- Boss 6 --------------------------------------------------------------------------------------

// The guns sit above and below the body.
static constexpr int UPPER_GUN_DX = -32, UPPER_GUN_DY = -16;
static constexpr int LOWER_GUN_DX = 24, LOWER_GUN_DY = 36;
static constexpr int GUN_RECOIL = 16;

// Over one 128-frame cycle it swings 80 units to either side of where it started, along the
// diagonal.
static void Swing(EnemyStep& b) {
    int p = b.a % 128;
    BrakeOnEighthFrame(b);
    if (p == 0 || p == 96) b.vx = b.vy = -4;
    if (p == 32 || p == 64) b.vx = b.vy = 4;
    MoveByVelocity(b);
}

// One fan below phase level 13, five from there on; from 19 the five split in two.
static void FireGunFans(const EnemyStep& b, int gx, int gy, int heading0, int headingStep) {
    int L = b.level;
    if (L < 13) {
        SpawnBulletFan(gx, gy, HEADING_LOWER_LEFT, 16 * L + 640, SPRITE_SMALL_ORB_VIOLET, 8,
                       BULLET_PLAIN, 4, 48);
    } else {
        int code = L > 18 ? BULLET_SPLIT_TWO : BULLET_PLAIN;
        for (int i = 0; i < 5; i++)
            SpawnBulletFan(gx, gy, heading0 + headingStep * i, 16 * L + 32 * i + 640,
                           SPRITE_SMALL_ORB_VIOLET, 8, code, 4, 48);
    }
    PlaySoundEffect(SE_ENEMY_SHOT);
}

static void RunBehindTurrets(EnemyStep& b, int& phase, int turrets) {
    if (turrets == 0) {
        phase = BOSS6_PHASE_ARMS_OFF;
        GameStateAttr(GS_SCROLL_SPEED) += 1;
        PlaySoundEffect(SE_13);
    }
    Swing(b);
    int p = b.a % 128;
    if (p == 12 || p == 60) {
        Attr(b.slot, BOSS6_ATTR_UPPER_RECOIL) = GUN_RECOIL;
        FireGunFans(b, b.x + UPPER_GUN_DX, b.y + UPPER_GUN_DY, 359, 2);
    }
    if (p == 36 || p == 84) {
        Attr(b.slot, BOSS6_ATTR_LOWER_RECOIL) = GUN_RECOIL;
        FireGunFans(b, b.x + LOWER_GUN_DX, b.y + LOWER_GUN_DY, 407, -2);
    }
}

static void RunArmsOff(EnemyStep& b, int& phase) {
    constexpr int POST_X = 480, POST_Y = 424, ARM_SPEED = 5;
    b.vx = b.vy = 0;
    StepTowardsPoint(b.x, b.y, POST_X, POST_Y, 2);
    if (b.x != POST_X || b.y != POST_Y) return;
    phase = BOSS6_PHASE_WITH_ARMS;
    int first = SpawnEnemy(b.x - 24, b.y - 32, KIND_ARM);
    if (first != -1) {
        Attr(first, ATTR_VEL_X) = -ARM_SPEED;
        Attr(first, ATTR_VEL_Y) = -ARM_SPEED;
    }
    Attr(b.slot, BOSS6_ATTR_FIRST_ARM) = first;  // -1 when it failed: the guns then stay quiet
    int second = SpawnEnemy(b.x + 16, b.y + 8, KIND_ARM);
    if (second != -1) {
        Attr(second, ATTR_VEL_X) = ARM_SPEED;
        Attr(second, ATTR_VEL_Y) = ARM_SPEED;
    }
    ForEachListedEnemy(KIND_BASIC, [](int s) {
        Attr(s, ATTR_VEL_X) = -2;
        Attr(s, ATTR_VEL_Y) = 2;
    });
    Attr(b.slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_LINKED_DAMAGE;
    Attr(b.slot, ATTR_AGE) = 0;  // the fight with arms counts from here
    PlaySoundEffect(SE_12);
}

// A ring of 16 aimed from the gun, bent by sine in heading and by cosine in speed.
static void FireAimedRing(const EnemyStep& b, int gx, int gy, int sprite) {
    int h = AngleToPlayer(gx, gy);
    for (int i = 0; i < 16; i++)
        SpawnEnemyBulletFlash(gx, gy, h + SinOffset(i, 8, 32),
                              20 * b.level + 960 + CosOffset(i, 8, 120), sprite, 0, BULLET_PLAIN);
    PlaySoundEffect(SE_ENEMY_SHOT);
}

static void FireRingOf12(const EnemyStep& b, int gx, int gy, int h, int sprite) {
    for (int i = 0; i < 12; i++)
        SpawnEnemyBulletFlash(gx, gy, h + SinOffset(i, 6, 16),
                              20 * b.level + 800 + CosOffset(i, 6, 120), sprite, 0, BULLET_PLAIN);
}

static void RunWithArms(EnemyStep& b) {
    constexpr int MINION_X = 80, MINION_Y = -80, MINION_HEIGHT = 16;
    Swing(b);
    int slot = b.slot;
    if (Attr(slot, ENEMY_ATTR_LIFE) > BOSS6_CLOSE_FIGHT_LIFE) {
        // Timed on whatever now stands in the first arm's slot: a freed slot reads 0 and is quiet.
        int q = SlotAttrOrZero(Attr(slot, BOSS6_ATTR_FIRST_ARM), ATTR_AGE) % 192;
        if (q == 136 || q == 168) {
            Attr(slot, BOSS6_ATTR_UPPER_RECOIL) = GUN_RECOIL;
            FireAimedRing(b, b.x + UPPER_GUN_DX, b.y + UPPER_GUN_DY, SPRITE_SMALL_ORB_VIOLET);
        }
        if (q == 152 || q == 184) {
            Attr(slot, BOSS6_ATTR_LOWER_RECOIL) = GUN_RECOIL;
            FireAimedRing(b, b.x + LOWER_GUN_DX, b.y + LOWER_GUN_DY, SPRITE_SMALL_ORB_AMBER);
        }
        return;
    }
    if (b.a % 192 > 96 - 2 * b.level && b.a % 24 == 0) {
        int h = HEADING_LOWER_LEFT + 4 * b.vx;  // leans with the swing
        Attr(slot, BOSS6_ATTR_UPPER_RECOIL) = GUN_RECOIL;
        FireRingOf12(b, b.x + UPPER_GUN_DX, b.y + UPPER_GUN_DY, h, SPRITE_SMALL_ORB_VIOLET);
        Attr(slot, BOSS6_ATTR_LOWER_RECOIL) = GUN_RECOIL;
        FireRingOf12(b, b.x + LOWER_GUN_DX, b.y + LOWER_GUN_DY, h, SPRITE_SMALL_ORB_AMBER);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (b.a % (32 - b.level) == 0) {
        int m = SpawnEnemy(b.x + MINION_X, b.y + MINION_Y, KIND_BASIC);
        int colour = GetRandom(2);  // drawn whether or not the minion came
        if (m != -1) {
            Attr(m, ATTR_VEL_X) = -4;
            Attr(m, ATTR_VEL_Y) = 4;
            // At its landing height already, though it still lands a frame later.
            Attr(m, ENEMY_ATTR_HEIGHT) = MINION_HEIGHT;
            Attr(m, ENEMY_ATTR_WORK16) = colour;
        }
    }
}

// Waits behind its turrets until they are gone, then throws off its arms and fights beside them.
void UpdateEnemyKind06(int slot) {
    constexpr int FIGHT_STARTS_AT = 60;
    EnemyStep b = BeginStep(slot);
    int phase = Attr(slot, BOSS6_ATTR_PHASE);
    int turrets = CountListedEnemies(KIND_TURRET);
    if (b.a == FIGHT_STARTS_AT) {
        // The fight starts through its turrets: with none left by now it waits for good.
        ForEachListedEnemy(KIND_TURRET, [&phase](int s) {
            Attr(s, ENEMY_ATTR_LIFE) = BOSS6_TURRET_LIFE;
            if (phase == BOSS6_PHASE_WAITING) phase = BOSS6_PHASE_BEHIND_TURRETS;
        });
    }
    CountDown(slot, BOSS6_ATTR_UPPER_RECOIL);
    CountDown(slot, BOSS6_ATTR_LOWER_RECOIL);
    switch (phase) {
        case BOSS6_PHASE_BEHIND_TURRETS:
            RunBehindTurrets(b, phase, turrets);
            break;
        case BOSS6_PHASE_ARMS_OFF:
            RunArmsOff(b, phase);
            break;
        case BOSS6_PHASE_WITH_ARMS:
            RunWithArms(b);
            break;
        default:
            break;
    }
    Attr(slot, BOSS6_ATTR_PHASE) = phase;
    StoreAndFinish(b);
}

// --- Arm, kind 7 ---------------------------------------------------------------------------------

// Thrown off at speed 5 it stops 80 units out; then eight fans per 192-frame cycle, each faster
// and narrower than the one before.
void UpdateEnemyKind07(int slot) {
    constexpr int ARM_RECOIL = 20;
    EnemyStep b = BeginStep(slot);
    int q = b.a % 192;
    BrakeOnEighthFrame(b);
    MoveByVelocity(b);
    CountDown(slot, ARM_ATTR_RECOIL);
    if (q == 32) {
        PlaySoundEffect(SE_14);
        Attr(slot, ARM_ATTR_AIM) = AngleToPlayer(b.x, b.y);
    }
    if (q > 63 && q < 128 && b.a % 8 == 0) {
        Attr(slot, ARM_ATTR_RECOIL) = ARM_RECOIL;
        SpawnBulletFan(b.x, b.y, Attr(slot, ARM_ATTR_AIM), 32 * b.level + 12 * q, SPRITE_EGG_AMBER,
                       4, BULLET_PLAIN, 6, 96 - q / 2);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    StoreAndFinish(b);
}

// --- Boss 8 --------------------------------------------------------------------------------------

static constexpr int BOSS8_POST_X = 400, BOSS8_POST_Y = 480;

static void Arrive(EnemyStep& b, int& phase) {
    StepTowardsPoint(b.x, b.y, BOSS8_POST_X, BOSS8_POST_Y, 4);
    if (b.x != BOSS8_POST_X || b.y != BOSS8_POST_Y) return;
    phase = 1;
    int n = 2 * (b.level / 8) + 8;
    if (n > 12) n = 12;
    for (int i = 0; i < n; i++) {
        int s = SpawnEnemy(b.x, b.y, KIND_ORBITER);
        if (s == -1) continue;
        Attr(s, ORBITER_ATTR_COLOUR) = ORBITER_COLOUR;
        Attr(s, ORBITER_ATTR_INDEX) = i;
        Attr(s, ORBITER_ATTR_BOSS) = b.slot;
        Attr(s, ORBITER_ATTR_COUNT) = n;
    }
    Attr(b.slot, ENEMY_ATTR_LIFE) = BOSS8_SHIELDED_LIFE;
    Attr(b.slot, ENEMY_ATTR_MAX_LIFE) = BOSS8_SHIELDED_LIFE;
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    PlaySoundEffect(SE_12);
}

// Fires harder as the shield thins: waving fans, then from level 18 a second wave the other way,
// and once every orbiter is gone a turning salvo of five fans.
static void FireThroughThinShield(const EnemyStep& b, int orbiters) {
    int L = b.level, a = b.a, slot = b.slot;
    int p = a % 128;
    int w = static_cast<int>(std::sin(a * PI_SINGLE * 13 / 512) * 64);
    bool evenCycle = (a / 128) % 2 == 0;
    if (p < 96 && a % 3 == 0) {
        SpawnBulletFan(b.x, b.y, evenCycle ? -w : w, 12 * L + 800, SPRITE_SMALL_ORB_AMBER, 4,
                       BULLET_CODE_UNKNOWN, 8, 128);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (p > 68 && L > 17 && a % 5 == 0) {
        SpawnBulletFan(b.x, b.y, evenCycle ? w : -w, 12 * L + 800, SPRITE_SMALL_ORB_VIOLET, 4,
                       BULLET_CODE_UNKNOWN, 8, 128);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (orbiters == 0 && p % (48 - L) == 0) {
        int turn = Attr(slot, BOSS8_ATTR_SALVO_TURN);
        for (int i = 0; i < 5; i++)
            SpawnBulletFan(b.x, b.y, 48 * turn + 8 * i, 12 * L + 800, SPRITE_SMALL_ORB_BLUE, 4,
                           BULLET_CODE_UNKNOWN, 8, 128);
        Attr(slot, BOSS8_ATTR_SALVO_TURN) = turn + 1;
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
}

static void RunShielded(const EnemyStep& b) {
    int orbiters = CountListedEnemies(KIND_ORBITER);
    if (orbiters < b.level / 4 + 3) FireThroughThinShield(b, orbiters);
    // Each frame the boss was hit costs every orbiter one life and the boss none.
    int slot = b.slot;
    if (orbiters > 0 && Attr(slot, ENEMY_ATTR_LIFE) < Attr(slot, ENEMY_ATTR_MAX_LIFE)) {
        ForEachListedEnemy(KIND_ORBITER, [](int s) {
            Attr(s, ENEMY_ATTR_LIFE) -= 1;
            Attr(s, ENEMY_ATTR_HIT_FLASH) = 8;
        });
        Attr(slot, ENEMY_ATTR_LIFE) = Attr(slot, ENEMY_ATTR_MAX_LIFE);
    }
}

// One phase per frame: the frame it arrives it only spawns its orbiters.
void UpdateEnemyKind08(int slot) {
    constexpr int SETTLED_HEIGHT = 32;
    EnemyStep b = BeginStep(slot);
    int phase = Attr(slot, BOSS8_ATTR_PHASE);
    if (b.a == 0) PlaySoundEffect(SE_BREAK);
    BrakeOnEighthFrame(b);
    MoveByVelocity(b);
    if (Attr(slot, ENEMY_ATTR_HEIGHT) > SETTLED_HEIGHT) Attr(slot, ENEMY_ATTR_HEIGHT) -= 1;
    if (phase == 0)
        Arrive(b, phase);
    else if (phase == 1)
        RunShielded(b);
    Attr(slot, BOSS8_ATTR_PHASE) = phase;
    StoreAndFinish(b);
}

// --- Orbiter, kind 9 -----------------------------------------------------------------------------

// Unfolds from the boss into two rings turning opposite ways, the even indices on the inner one
// when there are more than six.
void UpdateEnemyKind09(int slot) {
    constexpr int UNFOLD_SPEED = 3, INNER_RADIUS = 80, OUTER_RADIUS = 128;
    EnemyStep b = BeginStep(slot);
    int L = b.level;
    int i = Attr(slot, ORBITER_ATTR_INDEX);
    // Only its boss spawns it and always with the count; a count of 0 would divide by zero.
    int n = Attr(slot, ORBITER_ATTR_COUNT);
    if (n < 1) n = 1;
    int boss = Attr(slot, ORBITER_ATTR_BOSS);
    int r = Attr(slot, ORBITER_ATTR_RADIUS);
    int t = Attr(slot, ORBITER_ATTR_ANGLE) + i * (ANGLE_STEPS / n);
    int dx, dy;
    PolarToXY(t, r, r, dx, dy);
    // Follows whatever stands in the boss's slot, as it is stored at this moment.
    b.x = SlotAttrOrZero(boss, ATTR_X) + dx;
    b.y = SlotAttrOrZero(boss, ATTR_Y) + dy;
    r += UNFOLD_SPEED;
    int cap = (i % 2 == 0 && n > 6) ? INNER_RADIUS : OUTER_RADIUS;
    if (r > cap) r = cap;
    if ((b.a + 4 * i) % (96 - 2 * L) == 0)
        FireAimedShotOrBonus(slot, 16 * L + b.a / 4 + 640, ORBITER_SHOT_ROW, 8, L / 8);
    Attr(slot, ORBITER_ATTR_ANGLE) += (i % 2 == 0) ? -(L / 4 + 1) : (L / 4 + 1);
    Attr(slot, ORBITER_ATTR_RADIUS) = r;
    Attr(slot, ATTR_X) = b.x;
    Attr(slot, ATTR_Y) = b.y;
    UpdateEnemyCommon(slot);
}

// --- Wrecks --------------------------------------------------------------------------------------

// The last wreck drifts to the middle of the field and throws sparks of its own. Runs after the
// common step, so only while the slot still holds it.
static void SparkLastWreck(int slot, int x, int y, int a) {
    constexpr int SPARKS = 8, SPARK_RING = 32, SPARK_SPEED = 1600;
    constexpr int SPARK_SCALE = 150, SPARK_HEIGHT = 16;
    constexpr int LAST_WRECK_POST_X = 400, LAST_WRECK_POST_Y = 480;
    int sx = Attr(slot, ATTR_X), sy = Attr(slot, ATTR_Y);
    StepTowardsPoint(sx, sy, LAST_WRECK_POST_X, LAST_WRECK_POST_Y, 1);
    Attr(slot, ATTR_X) = sx;
    Attr(slot, ATTR_Y) = sy;
    for (int i = 0; i < SPARKS; i++) {
        int h = GetRandom(ANGLE_STEPS);
        int dx, dy;
        PolarToXY(h, SPARK_RING, SPARK_RING, dx, dy);
        SpawnSpark(x + dx, y + dy, SPARK_HEIGHT, h, SPARK_SPEED, SPRITE_SPARK_BLUE, SPARK_SCALE);
    }
    if ((a < 41 && a % 20 == 2) || (a > 40 && a % 8 == 0)) PlaySoundEffect(SE_27);
}

// Shakes, smokes and sparks for 120 frames, fading the music halfway, then dies: its death in the
// common step pays its score and items and ends the area.
void UpdateBossWreck(int slot) {
    constexpr int MUSIC_FADES_AT = 60, SMOKE_RADIUS = 128, SMOKE_HEIGHT = 16, SMOKE_PIECES = 16;
    constexpr int SMOKE_SPEED = 800;
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    int a = TakeAge(slot);
    if (a == MUSIC_FADES_AT) FadeOutCurrentMusic();
    if (a >= WRECK_DIES_AT) {
        Attr(slot, ENEMY_ATTR_LIFE) = 0;
        PlaySoundEffect(SE_EXPLOSION_LARGE);
    }
    if (a % 4 == 0) Attr(slot, ENEMY_ATTR_HEIGHT) += 1;
    Attr(slot, ATTR_X) += RandomSigned(1);
    Attr(slot, ATTR_Y) += RandomSigned(1);
    int radius = GetRandom(SMOKE_RADIUS);
    int heading = GetRandom(ANGLE_STEPS);
    int dx, dy;
    PolarToXY(heading, radius, radius, dx, dy);
    SpawnDebrisBurst(x + dx, y + dy, SMOKE_HEIGHT, SMOKE_PIECES, SMOKE_SPEED, SPRITE_DEBRIS);
    SpawnSparkBurst(x + dx, y + dy, SMOKE_HEIGHT, SMOKE_PIECES, SMOKE_SPEED, SPRITE_SPARK_AMBER);
    UpdateEnemyCommon(slot);
    if (a % 24 == 0) PlaySoundEffect(SE_EXPLOSION_SMALL);
    if (ObjectAttr(slot, ATTR_KIND) == KIND_ENEMY + KIND_LAST_WRECK) SparkLastWreck(slot, x, y, a);
}
