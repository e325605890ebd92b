// The fourth area's squadrons and mid-boss (kinds 43 to 45, one behaviour chosen by pattern), and
// the fifth area's boss chain: 47 rising from the floor, 48, 49 with its lobbed streams and
// standing rings, and the explosion 50 that moves the stage script on into the finale.
#include "enemies/boss_47.h"

#include <cmath>
#include <cstdint>

#include "base/kit.h"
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

static constexpr int FLASH_SCALE = 150;

static void SetVelocity(EnemyStep& m, int vx, int vy) {
    m.vx = vx;
    m.vy = vy;
}

// Rises by 2 a frame until it stands at the height its sprites are drawn for.
static void Rise(int slot) {
    constexpr int RISE_TO = 80, RISE_STEP = 2;
    if (Attr(slot, ENEMY_ATTR_HEIGHT) < RISE_TO) Attr(slot, ENEMY_ATTR_HEIGHT) += RISE_STEP;
}

static void RaiseTo(int slot, int attr, int limit) {
    if (Attr(slot, attr) < limit) Attr(slot, attr) += 1;
}

static void LowerTo(int slot, int attr, int limit) {
    if (Attr(slot, attr) > limit) Attr(slot, attr) -= 1;
}

// --- Kinds 43 to 45 ------------------------------------------------------------------------------

// One frame in three it creeps one step towards the lower left.
static void Creep(EnemyStep& m) {
    if (m.a % 3 == 0)
        SetVelocity(m, -1, 1);
    else
        SetVelocity(m, 0, 0);
}

// Four volleys d frames apart, then a pause of four periods; it aims only over its first eight
// periods of t, and later volleys keep the last heading taken.
static void AimedVolleys(EnemyStep& m, int t) {
    int L = m.level, slot = m.slot;
    Creep(m);
    int d = 16 - L / 2;
    if ((t / d) / 8 < 1) Attr(slot, SQUADRON_ATTR_AIM) = AngleToPlayer(m.x, m.y);
    if (t % d == 0 && (t / d) % 8 < 4) {
        int sprite = SPRITE_NEEDLE_VIOLET + BULLET_COLOUR_STEP * Attr(slot, SQUADRON_ATTR_COLOUR);
        SpawnBulletFan(m.x, m.y, Attr(slot, SQUADRON_ATTR_AIM), 16 * L + 320, sprite, 4,
                       BULLET_PLAIN, 2 * (L / 7) + 3, 128 - 3 * L);
        PlaySoundEffect(SE_28);
    }
}

// Four rings of eight every 32 frames of t, then it stops and at last leaves over the lower right.
static void Rings(EnemyStep& m, int t) {
    constexpr int STOPS_AT = 400, LEAVES_AT = 1201, QUIET_FROM = 440, LEAVE_SPEED = 2;
    int a = m.a, L = m.level;
    if (a < STOPS_AT)
        Creep(m);
    else if (a < LEAVES_AT)
        SetVelocity(m, 0, 0);
    else
        SetVelocity(m, LEAVE_SPEED, LEAVE_SPEED);
    if (a < QUIET_FROM && t % 32 == 0) {
        int sprite = SPRITE_EGG_AMBER + BULLET_COLOUR_STEP * Attr(m.slot, SQUADRON_ATTR_PHASE);
        for (int i = 0; i < 4; i++)
            SpawnBulletFan(m.x, m.y, 7 * (t / 8 + i), 16 * L + 640, sprite, 4, BULLET_PLAIN, 8,
                           128);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
}

// A fan of three from a point on a circle of 120 about the enemy; side -1 is the mirrored arm,
// turning the other way on the opposite point.
static void ArmFan(const EnemyStep& m, int side, int circleTurn, int headingTurn, int speed,
                   int sprite) {
    constexpr int ARM_RADIUS = 120;
    int dx, dy;
    PolarToXY(side * circleTurn * m.a, ARM_RADIUS, ARM_RADIUS, dx, dy);
    SpawnBulletFan(m.x + side * dx, m.y + side * dy, side * headingTurn * m.a, speed, sprite, 4,
                   BULLET_PLAIN, 3, 341);
}

// Four spinning arms on 10 frames of every 16, rings from points on a circle of 80 every 24
// frames, from a = 144 on.
static void SpiralArms(const EnemyStep& m) {
    constexpr int RING_RADIUS = 80;
    int a = m.a, L = m.level;
    if (a % 16 > 5) {
        ArmFan(m, 1, 3, 4, 16 * L + 480, SPRITE_ORB_AMBER);
        ArmFan(m, -1, 3, 4, 16 * L + 480, SPRITE_ORB_AMBER);
        ArmFan(m, 1, 2, 3, 16 * L + 640, SPRITE_ORB_BLUE);
        ArmFan(m, -1, 2, 3, 16 * L + 640, SPRITE_ORB_BLUE);
    }
    if (a % 24 == 0) {
        struct RingSet {
            int circleTurn, headingTurn, speed, sprite;
        } sets[] = {{7, 4, 480, SPRITE_ORB_AMBER}, {9, 3, 640, SPRITE_ORB_BLUE}};
        for (const RingSet& r : sets) {
            int dx, dy;
            PolarToXY(r.circleTurn * a, RING_RADIUS, RING_RADIUS, dx, dy);
            for (int i = 0; i < 4; i++) {
                int speed = 16 * L + 32 * i + r.speed;
                SpawnBulletFan(m.x + dx, m.y + dy, r.headingTurn * a, speed, r.sprite, 4,
                               BULLET_PLAIN, 8, 128);
                SpawnBulletFan(m.x - dx, m.y - dy, -r.headingTurn * a, speed, r.sprite, 4,
                               BULLET_PLAIN, 8, 128);
            }
        }
    }
    if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
}

static void MidBoss(EnemyStep& m) {
    constexpr int LEAVES_AT = 921, SPAWNER_AT = 40, SPAWNER_LIFETIME = 920, ARMS_FROM = 144;
    constexpr int LEAVE_SPEED = 2;
    if (m.a >= LEAVES_AT)
        SetVelocity(m, LEAVE_SPEED, LEAVE_SPEED);
    else
        SetVelocity(m, 0, 0);
    if (m.a < ARMS_FROM) {
        if (m.a == SPAWNER_AT) StartTimeFill(m.slot, KIND_OBSTACLE, SPAWNER_LIFETIME);
        return;
    }
    SpiralArms(m);
}

// Brakes in from beyond the upper-right edge for 32 frames, then runs the pattern of its Work17.
// Every volley starts from where it stood before this frame's move.
void UpdateEnemyKind43To45(int slot) {
    constexpr int ENTRY_UNTIL = 32;
    EnemyStep m = BeginStep(slot);
    int t = m.a + 8 * Attr(slot, SQUADRON_ATTR_PHASE);
    if (m.a < ENTRY_UNTIL) {
        BrakeOnEighthFrame(m);
    } else {
        switch (Attr(slot, SQUADRON_ATTR_PATTERN)) {
            case SQUADRON_PATTERN_AIMED_VOLLEYS:
                AimedVolleys(m, t);
                break;
            case SQUADRON_PATTERN_RINGS:
                Rings(m, t);
                break;
            case SQUADRON_PATTERN_SPIRAL_ARMS:
                MidBoss(m);
                break;
            default:
                break;
        }
    }
    MoveByVelocity(m);
    StoreAndFinish(m);
}

// --- Boss 47 -------------------------------------------------------------------------------------

// Rises out of the floor untouchable; at a = 64 it takes its fighting life and size. Its side
// part slides out and fires bursting fans for half of every 256 frames and slides back firing
// aimed pairs for the other half.
void UpdateEnemyKind47(int slot) {
    constexpr int FIGHT_FROM = 64, SLIDE_OUT = 32, LATE_FROM = 3600;
    EnemyStep m = BeginStep(slot);
    int a = m.a, L = m.level;
    BrakeOnEighthFrame(m);
    Rise(slot);
    if (a == FIGHT_FROM) {
        Attr(slot, ENEMY_ATTR_LIFE) = BOSS47_FIGHT_LIFE;
        Attr(slot, ENEMY_ATTR_MAX_LIFE) = BOSS47_FIGHT_LIFE;
        Attr(slot, ENEMY_ATTR_RADIUS) = BOSS47_FIGHT_RADIUS;
        PlaySoundEffect(SE_CHECKPOINT);
    }
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 2;
    MoveByVelocity(m);
    if (a >= FIGHT_FROM) {
        int p = a % 256;
        if (p < 128) {
            RaiseTo(slot, BOSS47_ATTR_SIDE_SLIDE, SLIDE_OUT);
            if (p > 31 && a % 16 == 0) {
                int n = L > 7 ? 8 : 4;
                SpawnBulletFan(m.x - 32, m.y + 32, 7 * a, 16 * L + 640, SPRITE_EGG_AMBER, 8,
                               BULLET_BURST_STREAMS, n, ANGLE_STEPS / n);
                PlaySoundEffect(SE_28);
            }
        } else {
            LowerTo(slot, BOSS47_ATTR_SIDE_SLIDE, 0);
            if (a % 64 == 32) {
                SpawnBulletFan(m.x + 64, m.y + 64, HEADING_UPPER_RIGHT, 16 * L + 640,
                               SPRITE_NEEDLE_VIOLET, 8, BULLET_AIMED_STREAMS, 2, 512);
                PlaySoundEffect(SE_ENEMY_SHOT);
            }
        }
    }
    if (L > 13 && a % 48 == 0) {
        SpawnBulletFan(m.x, m.y, 13 * a, 16 * L + 480, SPRITE_ORB_RED, 16, BULLET_PLAIN, 32, 32);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    // A fight drawn out this long gets a second bursting fan turning the other way.
    if (a >= LATE_FROM && a % 16 == 0) {
        SpawnBulletFan(m.x - 32, m.y + 32, -7 * a, 16 * L + 800, SPRITE_EGG_CYAN, 8,
                       BULLET_BURST_STREAMS, 8, 128);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    StoreAndFinish(m);
}

// --- Boss 48 -------------------------------------------------------------------------------------

// Sways along the diagonal over 512 frames: out, back, back and out again.
static void SwayAlongDiagonal(EnemyStep& m) {
    int p = m.a % 512;
    if (p < 64 || (p >= 384 && p < 448))
        SetVelocity(m, 1, 1);
    else if ((p >= 128 && p < 192) || (p >= 256 && p < 320))
        SetVelocity(m, -1, -1);
    else
        SetVelocity(m, 0, 0);
}

// Two six-way fans every frame, an aimed ring every 32 frames, and an obstacle dropped every 48.
void UpdateEnemyKind48(int slot) {
    constexpr int OBSTACLE_AT = 24, OBSTACLE_HEIGHT = 32, SCROLL = -2;
    EnemyStep m = BeginStep(slot);
    int a = m.a, L = m.level;
    Rise(slot);
    if (a == 0) {
        GameStateAttr(GS_SCROLL_SPEED) = SCROLL;
        PlaySoundEffect(SE_CHECKPOINT);
    }
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    SwayAlongDiagonal(m);
    MoveByVelocity(m);
    Attr(slot, BOSS47_ATTR_SIDE_SLIDE) += a % 48 < 24 ? 1 : -1;
    if (a % 48 == OBSTACLE_AT) {
        int o = SpawnEnemy(m.x - 32, m.y + 32, KIND_OBSTACLE);
        if (o != -1) {
            Attr(o, ATTR_VEL_X) = m.vx;
            Attr(o, ENEMY_ATTR_HEIGHT) = OBSTACLE_HEIGHT;  // drops in from there to its landing
        }
    }
    SpawnBulletFan(m.x, m.y, 3 * a, 16 * L + 640, SPRITE_ARROW_AMBER, 32, BULLET_PLAIN, 6, 171);
    if (L > 7)
        SpawnBulletFan(m.x, m.y, -4 * a, 16 * L + 640, SPRITE_ARROW_AMBER, 32, BULLET_PLAIN, 6,
                       171);
    if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
    if (a % 32 == 13) {
        int n = 8 * (L / 7) + 16;
        SpawnBulletFan(m.x, m.y, AngleToPlayer(m.x, m.y), 16 * L + 640, SPRITE_ORB_BLUE, 32,
                       BULLET_PLAIN, n, ANGLE_STEPS / n);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    StoreAndFinish(m);
}

// --- Boss 49 -------------------------------------------------------------------------------------

// Eight bullets lobbed high from the side gun in a turning star, each with its own flash at the
// height it starts from; the flash request of the spawners is cleared so none shows at the floor.
static void LobbedStreams(const EnemyStep& m, int p) {
    constexpr int LOBS = 8, LOB_HEIGHT = 176, LOB_RISE = 6, GUN_DX = -32;
    int a = m.a, L = m.level;
    gMuzzleFlashPending = false;
    int speed = 16 * L + 480;
    int h = a * (2 * (L / 7) + 1);
    if (p > 64) h = -h;
    for (int i = 0; i < LOBS; i++) {
        int b = SpawnEnemyBullet(m.x + GUN_DX, m.y, 128 * i + h, speed, SPRITE_SMALL_ORB_VIOLET, 8,
                                 BULLET_HOP);
        if (b <= 0) continue;
        Attr(b, BULLET_ATTR_HEIGHT) = LOB_HEIGHT;
        Attr(b, BULLET_ATTR_HEIGHT_SPEED) = LOB_RISE;
        SpawnSpark(Attr(b, ATTR_X), Attr(b, ATTR_Y), LOB_HEIGHT, 0, 0, SPRITE_SPARK_AMBER,
                   FLASH_SCALE);
    }
    if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
}

// A ring of 32 standing upright along the field diagonal, aimed from the side gun: each point is
// offset by q on both axes and by w in height, and climbs or sinks by w/256 a frame as it flies.
// From level 8, once its life runs low, every point fires three.
static void StandingRing(const EnemyStep& m) {
    constexpr int POINTS = 32, RING_RADIUS = 32, GUN_DX = -32, RING_DY = 32;
    int L = m.level;
    int h = AngleToPlayer(m.x + GUN_DX, m.y);
    int speed = 16 * L + 640;
    bool tripled = L > 7 && Attr(m.slot, ENEMY_ATTR_LIFE) < 20 * L + 480;
    for (int i = 0; i < POINTS; i++) {
        double angle = 32 * i * PI_SINGLE / 512;
        int q = static_cast<int>(std::cos(angle) * RING_RADIUS);
        int w = static_cast<int>(std::sin(angle) * RING_RADIUS);
        int z = w + BULLET_PLAYER_HEIGHT;
        int sprite = z == BULLET_PLAYER_HEIGHT  ? SPRITE_SMALL_ORB_AMBER
                     : z < BULLET_PLAYER_HEIGHT ? SPRITE_ORB_VIOLET
                                                : SPRITE_ORB_RED;
        int b = 0;
        for (int j = 0; j < (tripled ? 3 : 1); j++) {
            int heading = tripled ? h + 24 * j - 24 : h;
            b = SpawnEnemyBullet(m.x + q + GUN_DX, m.y + q + RING_DY, heading, speed, sprite, 4,
                                 BULLET_HEIGHT_RAMP);
            if (b <= 0) continue;
            Attr(b, BULLET_ATTR_HEIGHT) = z;
            Attr(b, BULLET_ATTR_FIXED_HEIGHT) = 256 * z;
            Attr(b, BULLET_ATTR_HEIGHT_SPEED) = w;
        }
        if (b > 0)
            SpawnSpark(Attr(b, ATTR_X), Attr(b, ATTR_Y), Attr(b, BULLET_ATTR_HEIGHT), 0, 0,
                       SPRITE_SPARK_AMBER, FLASH_SCALE);
    }
    PlaySoundEffect(SE_ENEMY_SHOT);
}

// The four runs of 15 frames in every 128 when it lobs; 47, 48, 111 and 112 are the gaps.
static bool LobFrame(int p) {
    return (p >= 32 && p <= 46) || (p >= 49 && p <= 63) || (p >= 96 && p <= 110) ||
           (p >= 113 && p <= 127);
}

// Unfolds while it walks to its post during a = 16..63, then fires from a = 64 on.
void UpdateEnemyKind49(int slot) {
    constexpr int UNFOLD_FROM = 16, FIGHT_FROM = 64, UNFOLDED_AT = 56;
    constexpr int POST_X = 480, POST_Y = 400, POST_STEP = 4, SLIDE_OUT = 40, SCROLL = -3;
    EnemyStep m = BeginStep(slot);
    int a = m.a, L = m.level;
    BrakeOnEighthFrame(m);
    Rise(slot);
    if (a == 0) {
        GameStateAttr(GS_SCROLL_SPEED) = SCROLL;
        PlaySoundEffect(SE_CHECKPOINT);
    }
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 0;
    MoveByVelocity(m);
    if (a >= UNFOLD_FROM && a < FIGHT_FROM) {
        StepTowardsPoint(m.x, m.y, POST_X, POST_Y, POST_STEP);
        if (a == UNFOLD_FROM) PlaySoundEffect(SE_14);
        if (a == UNFOLDED_AT) PlaySoundEffect(SE_12);
        RaiseTo(slot, BOSS47_ATTR_SIDE_SLIDE, SLIDE_OUT);
        Attr(slot, BOSS47_ATTR_LIFT) += 1;
    } else if (a >= FIGHT_FROM) {
        int p = a % 128;
        if (LobFrame(p)) LobbedStreams(m, p);
        if (a % (48 - L) == 0) StandingRing(m);
        if (a % 32 == 0) {
            SpawnBulletFan(m.x, m.y, AngleToPlayer(m.x, m.y) + 16, 16 * L + 800, SPRITE_ORB_BLUE,
                           16, BULLET_PLAIN, 32, 32);
            PlaySoundEffect(SE_28);
        }
    }
    StoreAndFinish(m);
}

// --- The explosion, kind 50 ----------------------------------------------------------------------

// Moves the stage script past the fifth area's end into the finale on its first frame, blasts and
// shakes for 120 frames, then dies by itself with its row's rewards and a level step.
void UpdateEnemyKind50(int slot) {
    constexpr int DIES_AT = 120, SCROLL = -4, BLAST_RADIUS = 128, BLAST_HEIGHT = 16;
    constexpr int BLAST_PIECES = 16, BLAST_SPEED = 800, SHAKE = 2;
    EnemyStep b = BeginStep(slot);
    int a = b.a, x = b.x, y = b.y;
    Attr(slot, ENEMY_ATTR_HEIGHT) -= 1;
    if (a == 0) {
        GameStateAttr(GS_SCROLL_SPEED) = SCROLL;
        GameStateAttr(GS_SCRIPT_POS) += 1;
        PlaySoundEffect(SE_CHECKPOINT);
    }
    if (a >= DIES_AT) Attr(slot, ENEMY_ATTR_LIFE) = 0;
    int r = GetRandom(BLAST_RADIUS);
    int h = GetRandom(ANGLE_STEPS);
    int dx, dy;
    PolarToXY(h, r, r, dx, dy);
    SpawnDebrisBurst(x + dx, y + dy, BLAST_HEIGHT, BLAST_PIECES, BLAST_SPEED, SPRITE_DEBRIS);
    SpawnSparkBurst(x + dx, y + dy, BLAST_HEIGHT, BLAST_PIECES, BLAST_SPEED, SPRITE_SPARK_AMBER);
    if (a % 24 == 4) PlaySoundEffect(SE_EXPLOSION_LARGE);
    if (a % 16 == 3) PlaySoundEffect(SE_EXPLOSION_SMALL);
    if (a % 12 == 7) PlaySoundEffect(SE_27);
    Attr(slot, ATTR_X) += GetRandom(2 * SHAKE) - SHAKE;
    Attr(slot, ATTR_Y) += GetRandom(2 * SHAKE) - SHAKE;
    UpdateEnemyCommon(slot);
}
