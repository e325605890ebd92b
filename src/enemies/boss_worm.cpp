// The bosses of the second area: the mid-boss 16 sweeping the field from two sliding guns, the
// worm 12 whose head, body, segments and tail fight one after another, and its second form 13.
#include "enemies/boss_worm.h"

#include <cmath>
#include <cstdint>

#include "base/kit.h"
#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_step.h"
#include "enemies/small_enemies.h"
#include "enemies/spawners.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

// The walls come in from the upper-right edge at diamond axes (16, -48) and (240, -48).
static constexpr int WALL_LEFT_X = AxesToFieldX(16, -48), WALL_LEFT_Y = AxesToFieldY(16, -48);
static constexpr int WALL_RIGHT_X = AxesToFieldX(240, -48), WALL_RIGHT_Y = AxesToFieldY(240, -48);

static void CountDown(int slot, int attr) {
    if (Attr(slot, attr) > 0) Attr(slot, attr) -= 1;
}

// Hopping bullets need their start height and upward speed once they exist.
static void MakeHop(int bullet, int height, int heightSpeed) {
    if (bullet <= 0) return;
    Attr(bullet, BULLET_ATTR_HEIGHT) = height;
    Attr(bullet, BULLET_ATTR_HEIGHT_SPEED) = heightSpeed;
}

static void SpawnWallPair(int kind) {
    SpawnEnemy(WALL_LEFT_X, WALL_LEFT_Y, kind);
    SpawnEnemy(WALL_RIGHT_X, WALL_RIGHT_Y, kind);
}

static void FireAimedFan(const EnemyStep& e, int speed, int sprite, int advance, int count,
                         int step) {
    SpawnBulletFan(e.x, e.y, AngleToPlayer(e.x, e.y), speed, sprite, advance, BULLET_PLAIN, count,
                   step);
    PlaySoundEffect(SE_ENEMY_SHOT);
}

// --- Mid-boss, kind 16 ---------------------------------------------------------------------------

struct Guns {
    int slide;    // how far they stand out
    int heading;  // of the sweeping fans
    int recoil;
};

// From the second 128 frames of a cycle on: bouncing fans from both guns, re-aimed at random
// around the lower-left every 48 frames.
static void SweepWithGuns(const EnemyStep& e, int q, Guns& g) {
    constexpr int RECOIL = 4;
    int L = e.level;
    if (q % 48 == 28) {
        int spread = 4 * L + 32;
        g.heading = HEADING_LOWER_LEFT - spread + GetRandom(2 * spread);
        PlaySoundEffect(SE_13);
    }
    if (e.a % 3 == 0 && q % 48 < 28) {
        int s = g.slide;
        SpawnBulletFan(e.x - s - 36, e.y - s - 16 - s / 2, g.heading, 32 * L + 800,
                       SPRITE_EGG_VIOLET, 0, BULLET_BOUNCE_SIDES, 7, 96 - 2 * L);
        SpawnBulletFan(e.x + s - 4, e.y + s + 16 - s / 2, g.heading, 32 * L + 800,
                       SPRITE_EGG_VIOLET, 0, BULLET_BOUNCE_SIDES, 7, 96 - 2 * L);
        PlaySoundEffect(SE_ENEMY_SHOT);
        g.recoil = RECOIL;
    }
}

// The first 48 frames of every cycle after the first: the guns come in, then rings of 32 hopping
// bullets follow every third frame.
static void RetractAndHop(const EnemyStep& e, int q, Guns& g) {
    constexpr int HOP_HEIGHT = 24, HOP_SPEED = 4;
    int L = e.level;
    if (q == 0) PlaySoundEffect(SE_14);
    if (e.a % 3 != 0 || q >= 48) return;
    if (g.slide > 0) {
        g.slide -= L / 7 + 1;  // may overshoot below 0
        return;
    }
    for (int i = 0; i < 32; i++)
        MakeHop(SpawnEnemyBullet(e.x, e.y, 32 * i + e.a, 32 * L + 640, SPRITE_SMALL_ORB_AMBER, 12,
                                 BULLET_HOP),
                HOP_HEIGHT, HOP_SPEED);
    PlaySoundEffect(SE_ENEMY_SHOT);
}

static void PullInAndLeave(EnemyStep& e, Guns& g) {
    if (e.a == BOSS16_FIGHT_ENDS_AT) PlaySoundEffect(SE_14);
    if (e.a % 4 == 0 && g.slide > 0) g.slide -= 1;
    if (e.a < BOSS16_LEAVES_AT) return;
    if (e.a == BOSS16_LEAVES_AT) PlaySoundEffect(SE_03);
    // Off towards the lower-left edge, with the scroll.
    if (e.vx > -4) e.vx -= 1;
    if (e.vy < 4) e.vy += 1;
}

// Brakes into place, slides its guns out and sweeps the field for two 512-frame cycles, then
// pulls them in and leaves; its time-fill spawner covers the rest of its time if it falls early.
void UpdateEnemyKind16(int slot) {
    constexpr int FILL_PAIR_KIND = KIND_WALL;
    EnemyStep e = BeginStep(slot);
    int q = e.a % 512;
    Guns g{Attr(slot, BOSS16_ATTR_SLIDE), Attr(slot, BOSS16_ATTR_SWEEP),
           Attr(slot, BOSS16_ATTR_RECOIL)};
    if (e.a > 15 && e.a < 56 && q % 8 == 0) {
        BrakeOnEighthFrame(e);
        g.heading = HEADING_LOWER_LEFT;
    }
    if (e.a == 0) StartTimeFill(slot, FILL_PAIR_KIND, BOSS16_LEAVES_AT);
    if (g.recoil > 0) g.recoil -= 1;
    if (q > 47 && q < 96 && e.a % 4 == 0) {
        g.slide += 1;
        if (e.a == 48) PlaySoundEffect(SE_14);
    }
    MoveByVelocity(e);
    if (e.a % 120 == 60) SpawnWallPair(KIND_WALL);
    if (e.a < BOSS16_FIGHT_ENDS_AT) {
        if (q > 127)
            SweepWithGuns(e, q, g);
        else if (e.a > 255)
            RetractAndHop(e, q, g);
    } else {
        PullInAndLeave(e, g);
    }
    Attr(slot, BOSS16_ATTR_SLIDE) = g.slide;
    Attr(slot, BOSS16_ATTR_RECOIL) = g.recoil;
    Attr(slot, BOSS16_ATTR_SWEEP) = g.heading;
    StoreAndFinish(e);
}

// --- The worm, kind 12 ---------------------------------------------------------------------------

template <typename F>
static void ForEachListedWormPart(F f) {
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s != 0 && Attr(s, ATTR_KIND) == KIND_ENEMY + KIND_WORM) f(s);
    }
}

static int CountListedWormParts(bool (*counts)(int segment)) {
    int n = 0;
    ForEachListedWormPart([&](int s) {
        if (counts(Attr(s, WORM_ATTR_SEGMENT))) n++;
    });
    return n;
}

// The leader pulls the whole worm one step towards the lower-left. Its own stored position moves
// too, but its local one is what gets stored at the end of its step.
static void DragWorm(EnemyStep& e) {
    e.x -= 2;
    e.y += 2;
    ForEachListedWormPart([](int s) {
        Attr(s, ATTR_X) -= 2;
        Attr(s, ATTR_Y) += 2;
    });
}

static void RunHead(const EnemyStep& e) {
    constexpr int GUN_OPEN = 16;
    constexpr int MINION_COLOUR = 1;
    int slot = e.slot, L = e.level;
    int q = e.a % 512, p = e.a % 128;
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 2;
    if (q < 384) {
        if (p < 96) {
            if (Attr(slot, WORM_ATTR_GUN_UPPER) < GUN_OPEN) Attr(slot, WORM_ATTR_GUN_UPPER) += 2;
            if (Attr(slot, WORM_ATTR_GUN_LOWER) < GUN_OPEN) Attr(slot, WORM_ATTR_GUN_LOWER) += 2;
        }
        // Fans from both guns that widen as p grows.
        if (q > 95 && p > 39 && p < 96 && p % 2 == 0) {
            SpawnBulletFan(e.x - 48, e.y - 48, HEADING_LOWER_LEFT, 24 * L + 2 * p + 440,
                           SPRITE_SMALL_ORB_VIOLET, 8, BULLET_PLAIN, 4, p + 3);
            SpawnBulletFan(e.x + 48, e.y + 48, HEADING_LOWER_LEFT, 24 * L + 2 * p + 440,
                           SPRITE_SMALL_ORB_VIOLET, 8, BULLET_PLAIN, 4, p + 3);
            if (p % 4 == 0) PlaySoundEffect(SE_ENEMY_SHOT);
        }
        if (e.a > 60 && e.a % (37 - L) == 3) {
            int n = 2 * (L / 5) + 3;
            FireAimedFan(e, 16 * L + 640, SPRITE_SMALL_ORB_AMBER, 8, n, 480 / (n - 1));
        }
    } else {
        // Kind-0 minions, alternately at either side.
        if (q % 4 == 0) {
            int side = (q / 4) % 2 == 0 ? -1 : 1;
            int m = SpawnEnemy(e.x + 64 * side, e.y + 64 * side, KIND_BASIC);
            if (m != -1) {
                Attr(m, ATTR_VEL_X) = side - 3;
                Attr(m, ATTR_VEL_Y) = side + 3;
                Attr(m, KIND0_ATTR_COLOUR) = MINION_COLOUR;
            }
        }
        // Two streams of eight sweeping in opposite senses.
        if (q > 447) {
            int sweep = 5 * (q - 464) + 3 * L;
            SpawnBulletStream(e.x - 48, e.y - 48, HEADING_UPPER_LEFT - sweep, 32 * L + 800,
                              SPRITE_STAR_VIOLET, 8, BULLET_PLAIN, 8);
            SpawnBulletStream(e.x + 48, e.y + 48, HEADING_LOWER_RIGHT + sweep, 32 * L + 800,
                              SPRITE_STAR_VIOLET, 8, BULLET_PLAIN, 8);
            // Every eighth frame only, so the streams do not drone.
            if (q % 8 == 0) PlaySoundEffect(SE_14);
        }
    }
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_BOSS_GAUGE;
}

static bool IsHead(int segment) { return segment == WORM_HEAD; }
static bool IsHeadOrBody(int segment) { return segment < WORM_FIRST_SEGMENT; }

// Held at a fixed life while the head lives; then it leads, dragging the worm down the field.
static void RunBody(EnemyStep& e) {
    constexpr int DRAG_STOPS_X = 360;
    int slot = e.slot, L = e.level;
    if (CountListedWormParts(IsHead) > 0) {
        Attr(slot, ENEMY_ATTR_LIFE) = WORM_BODY_HELD_LIFE;
        Attr(slot, ENEMY_ATTR_MAX_LIFE) = WORM_BODY_HELD_LIFE;
        return;
    }
    GameStateAttr(GS_SCROLL_SPEED) = 1;
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    int t = Attr(slot, WORM_ATTR_LEAD_TIME) + 1;
    Attr(slot, WORM_ATTR_LEAD_TIME) = t;
    if (t < 180 && e.x > DRAG_STOPS_X) DragWorm(e);
    if (t > 120 && e.a % 120 == 8) SpawnWallPair(KIND_FLOATING_WALL);
    Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_BOSS_GAUGE | ENEMY_FLAG_LEVEL_UP;
    if (t <= 90) return;
    if (e.a % 3 == 0) {
        int h = HEADING_LOWER_LEFT + SinOffset(e.a, 128 - 3 * L, 96);
        SpawnBulletFan(e.x, e.y, h, 16 * L + 640, SPRITE_LARGE_ORB_RED, 16, BULLET_PLAIN, 8, 128);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    if (L > 10 && e.a % (56 - L) == 2) FireAimedFan(e, 16 * L + 640, SPRITE_ORB_AMBER, 16, 32, 32);
}

// Each period opens with L / 4 + 1 shots three frames apart.
static void FireSegmentShot(const EnemyStep& e) {
    constexpr int RECOIL = 20;
    int L = e.level;
    int period = L > 8 ? 48 : 64;
    int r = e.a % period;
    if (r >= 3 * (L / 4 + 1) || r % 3 != 0) return;
    SpawnEnemyBulletFlash(e.x + 32, e.y + 32, HEADING_LOWER_RIGHT + SinOffset(e.a, 36, 40),
                          16 * L + 480, SPRITE_NEEDLE_RED, 8, BULLET_PLAIN);
    Attr(e.slot, WORM_ATTR_GUN_UPPER) = RECOIL;
}

// Start the run of the segment(s) in the given state.
static void StartRunOf(int segment) {
    ForEachListedWormPart([segment](int s) {
        if (Attr(s, WORM_ATTR_SEGMENT) == segment) Attr(s, WORM_ATTR_RUN) += 1;
    });
}

// Once head and body are gone it drags the worm to the left side, then starts the runs of the
// segments down the worm, its own first.
static void RunFirstSegment(EnemyStep& e) {
    constexpr int DRAG_STOPS_X = 160;
    int slot = e.slot;
    if (CountListedWormParts(IsHeadOrBody) > 0) return;
    GameStateAttr(GS_SCROLL_SPEED) = -2;
    Attr(slot, WORM_ATTR_LEAD_TIME) += 1;
    if (e.x > DRAG_STOPS_X) {
        DragWorm(e);
        return;
    }
    int run = Attr(slot, WORM_ATTR_RUN);
    if (run == 0) {
        PlaySoundEffect(SE_14);
        StartRunOf(WORM_FIRST_SEGMENT + 1);
        Attr(slot, WORM_ATTR_RUN) = 1;
        return;
    }
    run += 1;
    Attr(slot, WORM_ATTR_RUN) = run;
    if (run < 46) {
        e.x -= 3;
        e.y -= 3;
    }
    if (run == 48) PlaySoundEffect(SE_12);
    if (run > 64) FireSegmentShot(e);
}

// Waits for its predecessor to start it, passes the run on 7 frames later, runs up the field and
// fires.
static void RunSegment(EnemyStep& e, int segment) {
    constexpr int PASS_ON_AT = 8;
    int run = Attr(e.slot, WORM_ATTR_RUN);
    if (run == 0) return;
    run += 1;
    Attr(e.slot, WORM_ATTR_RUN) = run;
    if (run == PASS_ON_AT) {
        PlaySoundEffect(SE_14);
        StartRunOf(segment + 1);
    }
    if (run > 7 && run < 53) {
        e.x -= 3;
        e.y -= 3;
    }
    if (run == 48) PlaySoundEffect(SE_12);
    if (run > 64) FireSegmentShot(e);
}

// 48 frames after it appears the tail binds the worm into one life and carries its next form;
// then it sways and fires rings of hopping bullets.
static void RunTail(EnemyStep& e) {
    constexpr int BINDS_AFTER = 47, SWAYS_AFTER = 90;
    constexpr int HOP_HEIGHT = 48, HOP_SPEED = 6;
    int slot = e.slot, L = e.level;
    if (e.a > BINDS_AFTER && Attr(slot, WORM_ATTR_BOUND) == 0) {
        e.vx = -3;
        e.vy = 6;
        PlaySoundEffect(SE_CHECKPOINT);
        Attr(slot, WORM_ATTR_BOUND) = 1;
        Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_BOSS_GAUGE | ENEMY_FLAG_LINKED_DAMAGE;
        Attr(slot, ENEMY_ATTR_NEXT_FORM) = KIND_BOSS13;
        int life = Attr(slot, ENEMY_ATTR_LIFE);
        ForEachListedWormPart([life](int s) {
            Attr(s, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_LINKED_DAMAGE;
            Attr(s, ENEMY_ATTR_LIFE) = life;
        });
    }
    if (e.a <= SWAYS_AFTER) return;
    int r = (e.a - SWAYS_AFTER) % 256;
    e.vx = e.vy = (r > 63 && r < 192) ? -1 : 1;
    int period = L > 12 ? 32 : 64;
    if (e.a % period != 0) return;
    int h = AngleToPlayer(e.x, e.y);
    for (int i = 0; i < 24; i++)
        MakeHop(SpawnEnemyBulletFlash(e.x, e.y, h + SinOffset(i, 12, 16),
                                      16 * L + 640 + CosOffset(i, 12, 120),
                                      SPRITE_SMALL_ORB_AMBER + 4 * (i % 2), 0, BULLET_HOP),
                HOP_HEIGHT, HOP_SPEED);
    PlaySoundEffect(SE_ENEMY_SHOT);
}

// Each part of the worm leaves a trail of debris while the field scrolls, runs its own state and,
// from the body to the last segment, spawns its successor once on its way down the field.
void UpdateEnemyKind12(int slot) {
    constexpr int SUCCESSOR_BELOW_X = 480;
    EnemyStep e = BeginStep(slot);
    int segment = Attr(slot, WORM_ATTR_SEGMENT);
    BrakeOnEighthFrame(e);
    if (GameStateAttr(GS_SCROLL_SPEED) != 0 && e.a % 4 == 0) {
        int d = RandomSigned(64);
        int turn = RandomSigned(16);  // drawn after d
        SpawnDebris(e.x + d - 32, e.y + d + 32, 4, HEADING_LOWER_LEFT + turn, 1200, SPRITE_DEBRIS,
                    200);
    }
    MoveByVelocity(e);
    CountDown(slot, WORM_ATTR_GUN_UPPER);
    CountDown(slot, WORM_ATTR_GUN_LOWER);
    switch (segment) {
        case WORM_HEAD:
            RunHead(e);
            break;
        case WORM_BODY:
            RunBody(e);
            break;
        case WORM_FIRST_SEGMENT:
            RunFirstSegment(e);
            break;
        case WORM_TAIL:
            RunTail(e);
            break;
        default:
            RunSegment(e, segment);
            break;
    }
    if (segment > WORM_HEAD && segment < WORM_TAIL && Attr(slot, WORM_ATTR_SPAWNED) == 0 &&
        e.x < SUCCESSOR_BELOW_X) {
        int next = SpawnEnemy(e.x + 64, e.y - 64, KIND_WORM);
        if (next != -1) {
            Attr(next, ENEMY_ATTR_FLAGS) = ENEMY_FLAG_CANCELS_BULLETS | ENEMY_FLAG_NO_EDGE_FADE;
            Attr(next, WORM_ATTR_SEGMENT) = segment + 1;
        }
        Attr(slot, WORM_ATTR_SPAWNED) = 1;  // one try only
    }
    StoreAndFinish(e);
}

// --- Second form, kind 13 ------------------------------------------------------------------------

static constexpr int BOSS13_POST_X = 400, BOSS13_POST_Y = 480;
static constexpr int DASH_SPEED = 5;

static void Dash(EnemyStep& e, int v, int& phase, int& t, int nextPhase) {
    e.vx = e.vy = v;
    phase = nextPhase;
    t = 0;
    PlaySoundEffect(SE_03);
}

static void FireWorm13Fan(const EnemyStep& e) {
    FireAimedFan(e, 16 * e.level + 640, SPRITE_ORB_AMBER, 16, 32, 32);
}

// At rest after a dash: aimed fans, two wavering parallel lines and walls.
static void RunDashed(EnemyStep& e, int& phase, int& t) {
    constexpr int WALL_X = 556, WALL_Y = 320;
    int L = e.level;
    t += 1;
    if (e.vx == 0) {
        if (t % (48 - e.a / 300 - L / 2) == 0) FireWorm13Fan(e);
        if (e.a % 2 == 0) {
            int w = static_cast<int>(std::sin(e.a * PI_SINGLE / 39) * (L + 8));
            int d = 32 - L / 2;
            SpawnEnemyBulletFlash(e.x + w - d, e.y + w - d, HEADING_LOWER_LEFT, 32 * L + 800,
                                  SPRITE_SMALL_ORB_CYAN, 8, BULLET_PLAIN);
            SpawnEnemyBulletFlash(e.x + w + d, e.y + w + d, HEADING_LOWER_LEFT, 32 * L + 800,
                                  SPRITE_SMALL_ORB_CYAN, 8, BULLET_PLAIN);
        }
    }
    if (t < 299 && e.a % 4 == 0) SpawnEnemy(WALL_X, WALL_Y, KIND_WALL);
    // Always back across the middle of the field.
    if (t > 359 && e.a % 8 == 7)
        Dash(e, e.x < BOSS13_POST_X ? DASH_SPEED : -DASH_SPEED, phase, t, BOSS13_PHASE_FANS);
}

// Walks to the middle of the field, then alternates aimed fans with a dash along the diagonal
// and a stand of lines and walls there. One phase per frame: a change shows on the next one.
void UpdateEnemyKind13(int slot) {
    constexpr int SETTLED_HEIGHT = 32;
    EnemyStep e = BeginStep(slot);
    int phase = Attr(slot, BOSS13_ATTR_PHASE);
    int t = Attr(slot, BOSS13_ATTR_PHASE_TIME);
    if (e.a == 0) PlaySoundEffect(SE_BREAK);
    BrakeOnEighthFrame(e);
    MoveByVelocity(e);
    if (Attr(slot, ENEMY_ATTR_HEIGHT) > SETTLED_HEIGHT) Attr(slot, ENEMY_ATTR_HEIGHT) -= 1;
    if (phase == BOSS13_PHASE_ARRIVING) {
        GameStateAttr(GS_SCROLL_SPEED) = -4;
        StepTowardsPoint(e.x, e.y, BOSS13_POST_X, BOSS13_POST_Y, 4);
        if (e.x == BOSS13_POST_X && e.y == BOSS13_POST_Y) phase = BOSS13_PHASE_FANS;
    } else if (phase == BOSS13_PHASE_FANS) {
        t += 1;
        if (t % (24 - e.level / 2) == 0) FireWorm13Fan(e);
        if (t == 20 || t == 30) PlaySoundEffect(SE_11);
        if (t > 59 && e.a % 8 == 7)
            Dash(e, GetRandom(1) == 0 ? -DASH_SPEED : DASH_SPEED, phase, t, BOSS13_PHASE_DASHED);
    } else if (phase == BOSS13_PHASE_DASHED) {
        RunDashed(e, phase, t);
    }
    Attr(slot, BOSS13_ATTR_PHASE) = phase;
    Attr(slot, BOSS13_ATTR_PHASE_TIME) = t;
    StoreAndFinish(e);
}
