// The common enemies: kind 0's seven movement and fire patterns, the shared behaviour of the
// simple movers and scenery, kind 2's brake-and-fan cycle and kind 42's group of three.
#include "enemies/small_enemies.h"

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

// --- Kind 0 --------------------------------------------------------------------------------------

struct Kind0 {
    // The step state from BeginStep; every pattern function edits this copy and UpdateEnemyKind00
    // writes it back once at the end.
    EnemyStep m;
    int colour;
    // Read from KIND0_ATTR_TURN; only 0..3 pick a diagonal in Turn, and any other value leaves the
    // velocity unchanged.
    int turn;
    int ring;  // proximity radius, read once per step
};

// Turning accelerates without a cap: a long turn keeps building speed.
static void Turn(Kind0& k) {
    // Each call changes both velocity components by one, with signs set by the turn value: 0 gives
    // (+1, -1), 3 gives (-1, +1).
    switch (k.turn) {
        case 0:
            k.m.vx += 1;
            k.m.vy -= 1;
            break;
        case 1:
            k.m.vx -= 1;
            k.m.vy -= 1;
            break;
        case 2:
            k.m.vx += 1;
            k.m.vy += 1;
            break;
        case 3:
            k.m.vx -= 1;
            k.m.vy += 1;
            break;
        default:
            break;
    }
}

// When true, the callers pay the proximity bonus in place of that volley.
static bool Kind0InsideRing(const Kind0& k) { return InsideProximityRing(k.m.x, k.m.y, k.ring); }

// From phase level 18 a wide aimed fan of eight joins patterns 2, 3 and 5.
static void FireWideFan(const Kind0& k, int count) {
    const EnemyStep& m = k.m;
    // Speed rises 16 per level: at level 18 it is 928.
    SpawnBulletFan(m.x, m.y, AngleToPlayer(m.x, m.y), 16 * m.level + 640, SPRITE_STAR_VIOLET, 4,
                   BULLET_PLAIN, count, 128);
    PlaySoundEffect(SE_ENEMY_VOLLEY);
}

static void RunStraight(Kind0& k) {
    // The pattern only moves, apart from this single call on frame 40 from level 8 on.
    if (k.m.level > 7 && k.m.a == 40) FireAimedShotOrBonus(k.m.slot, 16 * k.m.level + 640, 5, 8, 0);
}

static void RunHoming(Kind0& k) {
    // The same point as FIELD_CENTRE_X and FIELD_CENTRE_Y.
    constexpr int CENTRE_X = 320, CENTRE_Y = 560, MAX_SPEED = 5;
    EnemyStep& m = k.m;
    // Eleven nudges, on frames 4, 12 … 84. Each moves a component one unit towards the centre, up
    // to a speed of 5 either way. A component exactly on the centre line is left alone.
    if (m.a % 8 == 4 && m.a < 90) {
        if (m.x < CENTRE_X && m.vx < MAX_SPEED) m.vx += 1;
        if (m.x > CENTRE_X && m.vx > -MAX_SPEED) m.vx -= 1;
        if (m.y < CENTRE_Y && m.vy < MAX_SPEED) m.vy += 1;
        if (m.y > CENTRE_Y && m.vy > -MAX_SPEED) m.vy -= 1;
    }
    // Frame 16 always fires; at level 10 the speed is 640.
    if (m.a == 16) FireAimedShotOrBonus(m.slot, 16 * m.level + 480, 4, 8, 0);
    if (m.level > 7 && m.a == 120) FireAimedShotOrBonus(m.slot, 16 * m.level + 480, 5, 8, 0);
    // From level 18 this fires on frames 40, 104, 168 and so on, for as long as the enemy lives.
    if (m.level > 17 && m.a % 64 == 40) FireWideFan(k, 8);
}

static void RunTurning(Kind0& k, bool withFans) {
    EnemyStep& m = k.m;
    // Four turns on frames 16 to 40 and six on 80 to 120, so each velocity component grows by
    // four, then by six more.
    if (m.a % 8 == 0 && ((m.a > 15 && m.a < 48) || (m.a > 79 && m.a < 128))) Turn(k);
    if (m.a == 80) FireAimedShotOrBonus(m.slot, 16 * m.level + 640, 0, 8, 5);
    // Five volleys, on frames 24 to 56. Each volley is three fans of six whose speeds step by 32:
    // 880, 912 and 944 at level 10.
    if (withFans && m.a > 23 && m.a < 64 && m.a % 8 == 0) {
        if (Kind0InsideRing(k)) {
            PayProximityBonus(m.slot, m.x, m.y);
        } else {
            for (int i = 0; i < 3; i++)
                SpawnBulletFan(m.x, m.y, AngleToPlayer(m.x, m.y), 32 * m.level + 32 * i + 560,
                               SPRITE_EGG_VIOLET, 8, BULLET_PLAIN, 6, 96);
            PlaySoundEffect(SE_ENEMY_VOLLEY);
        }
    }
    // From level 15, once, on frame 32.
    if (m.level > 14 && m.a == 32) FireWideFan(k, 4);
}

// Four shots down one heading taken a little before, so the player can side-step the burst.
static void RunBurst(Kind0& k, bool drifting) {
    EnemyStep& m = k.m;
    if (drifting) DriftWithScroll(m.x, m.y);
    // The pattern repeats every 64 frames: aim on 16, shots on 24 to 36, wide fan on 40.
    int p = m.a % 64;
    if (p == 16) Attr(m.slot, KIND0_ATTR_AIM) = AngleToPlayer(m.x, m.y);
    // Below level 4 the burst pattern only aims and never shoots its burst.
    if (m.level > 3 && (p == 24 || p == 28 || p == 32 || p == 36)) {
        if (Kind0InsideRing(k)) {
            PayProximityBonus(m.slot, m.x, m.y);
        } else {
            int heading = Attr(m.slot, KIND0_ATTR_AIM);
            // Each colour group shifts the sprite by one BULLET_COLOUR_STEP.
            int sprite = SPRITE_ORB_RED + BULLET_COLOUR_STEP * k.colour;
            // Above level 20 each of the four shots becomes a fan of three.
            if (m.level > 20)
                SpawnBulletFan(m.x, m.y, heading, 16 * m.level + 800, sprite, 8, BULLET_PLAIN, 3,
                               128);
            else
                SpawnEnemyBulletFlash(m.x, m.y, heading, 16 * m.level + 800, sprite, 8,
                                      BULLET_PLAIN);
            PlaySoundEffect(SE_ENEMY_VOLLEY);
        }
    }
    if (m.level > 17 && p == 40) FireWideFan(k, 8);
}

static void RunHoppingRings(Kind0& k) {
    constexpr int RING_BULLETS = 64, HOP_START_HEIGHT = 48, HOP_SPEED = 6;
    constexpr int HELD_UNTIL = 52, HELD_LIFE = 8;
    EnemyStep& m = k.m;
    // Every eighth frame it brakes before frame 80 and turns from then on.
    if (m.a % 8 == 0) {
        if (m.a < 80)
            BrakeOnEighthFrame(m);
        else
            Turn(k);
    }
    // Three rings, on frames 40, 44 and 48. Each ring's 64 headings lie 16 apart, covering 1024
    // steps, and the whole ring is turned by 13 per frame between rings.
    if (m.a % 4 == 0 && m.a > 39 && m.a < HELD_UNTIL) {
        for (int i = 0; i < RING_BULLETS; i++) {
            int b = SpawnEnemyBullet(m.x, m.y, 16 * i + 13 * m.a, 4 * m.level + 320,
                                     SPRITE_ORB_AMBER, 8, BULLET_HOP);
            // Only a bullet with a positive handle gets its starting height and hop speed.
            if (b > 0) {
                ObjectAttr(b, BULLET_ATTR_HEIGHT) = HOP_START_HEIGHT;
                ObjectAttr(b, BULLET_ATTR_HEIGHT_SPEED) = HOP_SPEED;
            }
        }
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    // It fires its three rings come what may: even a screen clear earlier in the frame is undone.
    if (m.a < HELD_UNTIL && Attr(m.slot, ENEMY_ATTR_LIFE) < HELD_LIFE)
        Attr(m.slot, ENEMY_ATTR_LIFE) = HELD_LIFE;
}

void UpdateEnemyKind00(int slot) {
    Kind0 k;
    k.m = BeginStep(slot);
    k.colour = Attr(slot, KIND0_ATTR_COLOUR);
    k.turn = Attr(slot, KIND0_ATTR_TURN);
    k.ring = ProximityRadius();
    // A pattern value outside 0..6 gives an enemy that only moves.
    switch (Attr(slot, KIND0_ATTR_PATTERN)) {
        case KIND0_PATTERN_STRAIGHT:
            RunStraight(k);
            break;
        case KIND0_PATTERN_TURN:
            RunTurning(k, false);
            break;
        case KIND0_PATTERN_BURST:
            RunBurst(k, false);
            break;
        case KIND0_PATTERN_DRIFTING_BURST:
            RunBurst(k, true);
            break;
        case KIND0_PATTERN_HOPPING_RINGS:
            RunHoppingRings(k);
            break;
        case KIND0_PATTERN_HOMING:
            RunHoming(k);
            break;
        case KIND0_PATTERN_TURN_FANS:
            RunTurning(k, true);
            break;
        default:
            break;
    }
    MoveStoreAndFinish(k.m);
}

// --- The simple kinds
// ------------------------------------------------------------------------------

// From 2400 frames of life on a turret left standing fires bursts of five or six shots every 32
// frames towards the lower-left edge, each faster than the one before, wobbling along the diagonal.
static void FireTurretBurst(const EnemyStep& m) {
    constexpr int LATE_FROM = 2400;
    // Shots fall on multiples of 3 within the first 16 frames of each 32. The first window, 2400
    // to 2415, has six: 2400, 2403 … 2415.
    if (m.a < LATE_FROM || m.a % 3 != 0 || m.a % 32 >= 16) return;
    // The same offset goes to x and y, so the muzzle slides along the diagonal within ±32. The
    // wobble quickens every third level.
    int w = static_cast<int>(std::sin(m.a * PI_SINGLE * (m.level / 3 + 3) / 512) * 32);
    // Within a window each shot is 72 faster than the one before: at level 0 the speeds are 640,
    // 712, 784 and so on.
    SpawnEnemyBulletFlash(m.x + w, m.y + w, HEADING_LOWER_LEFT, 24 * (m.level + m.a % 32) + 640,
                          SPRITE_EGG_RED, 8, BULLET_PLAIN);
    PlaySoundEffect(SE_ENEMY_VOLLEY);
}

void UpdateEnemyDefault(int slot) {
    constexpr int GONE_BELOW_HEIGHT = -128;
    EnemyStep m = BeginStep(slot);  // x, y from before the drift: the turret fires from there
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    // The drift is written straight to the stored position, while m keeps the coordinates from
    // before it.
    DriftWithScroll(x, y);
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    // Kinds are compared as offsets from KIND_ENEMY.
    int kind = Attr(slot, ATTR_KIND) - KIND_ENEMY;
    if (kind == KIND_TURRET) FireTurretBurst(m);
    // Scenery loses its drop speed from its height every frame. Once below -128 it is removed, and
    // the velocity move and common step are skipped.
    if (kind == KIND_FALLING_SCENERY) {
        Attr(slot, ENEMY_ATTR_HEIGHT) -= Attr(slot, ENEMY_ATTR_DROP_SPEED);
        if (Attr(slot, ENEMY_ATTR_HEIGHT) < GONE_BELOW_HEIGHT) {
            RemoveEnemy(slot);
            return;
        }
    }
    // Velocity is added on top of the drift, so both move the enemy each frame.
    Attr(slot, ATTR_X) += Attr(slot, ATTR_VEL_X);
    Attr(slot, ATTR_Y) += Attr(slot, ATTR_VEL_Y);
    UpdateEnemyCommon(slot);
}

// --- Kind 2 --------------------------------------------------------------------------------------

// A 128-frame cycle: aim at 8, brake from 16 to 40, fan at 48..52 and 80..84, nudge sideways at
// 116 and 124; after 384 frames it leaves towards the lower-left edge with the scroll.
void UpdateEnemyKind02(int slot) {
    // The leaving phase starts on frame 384, the fourth cycle.
    constexpr int LEAVES_AFTER = 383;
    EnemyStep m = BeginStep(slot);
    int p = m.a % 128;
    // The flag is OR'd in every frame, so setting it again changes nothing.
    if (m.level > 20) Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_CANCELS_BULLETS;
    if (p == 8) Attr(slot, KIND2_ATTR_AIM) = AngleToPlayer(m.x, m.y);
    if (p > 15 && p < 48) BrakeOnEighthFrame(m);
    // Two sideways nudges per cycle. An aim from 384 to 895 pushes (-1, -1); any other aim pushes
    // (+1, +1).
    if (p == 116 || p == 124) {
        int aim = Attr(slot, KIND2_ATTR_AIM);
        if (aim > 383 && aim < 896) {
            m.vx -= 1;
            m.vy -= 1;
        } else {
            m.vx += 1;
            m.vy += 1;
        }
    }
    MoveByVelocity(m);
    // From level 14 this fires on frames 32 and 100 of each cycle.
    if (m.level > 13 && (p == 32 || p == 100)) {
        SpawnBulletFan(m.x, m.y, HEADING_LOWER_LEFT, 16 * m.level + 640, SPRITE_ORB_BLUE, 16,
                       BULLET_PLAIN, 48, 21);
        PlaySoundEffect(SE_ENEMY_SHOT);
    }
    // The fan size p / 64 + 4 gives four bullets on frames 48 to 52 and five on frames 80 to 84.
    if (p == 48 || p == 50 || p == 52 || p == 80 || p == 82 || p == 84) {
        SpawnBulletFan(m.x, m.y, Attr(slot, KIND2_ATTR_AIM), 16 * m.level + 640,
                       SPRITE_SMALL_ORB_VIOLET, 16, BULLET_PLAIN, p / 64 + 4, 48);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    // Each frame moves vx one step towards -4 and vy one towards 4, until both reach those limits.
    if (m.a > LEAVES_AFTER) {
        if (m.vx > -4) m.vx -= 1;
        if (m.vy < 4) m.vy += 1;
    }
    StoreAndFinish(m);
}

// --- Kind 42 -------------------------------------------------------------------------------------

struct Group {
    EnemyStep m;
    // 0, 1 or 2, from KIND42_ATTR_MEMBER; it also picks the bullet colour group.
    int member;
    int count;  // kind-42 enemies listed this frame, every group's
    // A heading turning by 13 per frame, reversed for member 1.
    int spin;
};

// The first member brings the group's time-fill spawner; the others tell every listed spawner
// their slots, so that it waits for all three.
static void SetUpGroup(const Group& g) {
    constexpr int SPAWNER_LIFETIME = 960, REGISTER_AT = 9;
    const EnemyStep& m = g.m;
    // Only member 0 does this, on its frame 0.
    if (g.member == 0 && m.a == 0) StartTimeFill(m.slot, KIND_OBSTACLE, SPAWNER_LIFETIME);
    // On frame 9, members 1 and 2 write their slots into every listed time-fill spawner, not only
    // the one their group started.
    if ((g.member == 1 || g.member == 2) && m.a == REGISTER_AT) {
        for (int i = 0; i < gEnemyCount; i++) {
            int s = gEnemyList[i];
            // A zero entry in the list is skipped.
            if (s != 0 && ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + KIND_TIME_FILL_SPAWNER)
                Attr(s, g.member == 1 ? FILL_ATTR_WATCHED2 : FILL_ATTR_WATCHED3) = m.slot;
        }
    }
}

// The last member walks to a fixed point and spins there; fans of all sizes follow it.
static void FireAlone(Group& g) {
    constexpr int POST_X = 480, POST_Y = 400;
    EnemyStep& m = g.m;
    int L = m.level;
    // Walks 4 per step to the post, and fires the fans and streams only once it is there.
    StepTowardsPoint(m.x, m.y, POST_X, POST_Y, 4);
    if (m.x == POST_X && m.y == POST_Y) {
        if (m.a % 8 == 0) {
            // L / 3 + 1 fans of twelve: at level 9 there are four, at 784, 816, 848 and 880.
            for (int i = 0; i <= L / 3; i++)
                SpawnBulletFan(m.x, m.y, g.spin, 16 * L + 32 * i + 640,
                               SPRITE_GRAIN_RED + BULLET_COLOUR_STEP * g.member, 4, BULLET_PLAIN,
                               12, 85);
            PlaySoundEffect(SE_ENEMY_VOLLEY);
        }
        if (m.a % 16 == 0) {
            // Two streams of five, from 32 on either side along the diagonal, each aimed from its
            // own point.
            for (int d = -32; d <= 32; d += 64)
                SpawnBulletStream(m.x + d, m.y + d, AngleToPlayer(m.x + d, m.y + d), 24 * L + 720,
                                  SPRITE_ARROW_CYAN + BULLET_COLOUR_STEP * g.member, 0,
                                  BULLET_PLAIN, 5);
            PlaySoundEffect(SE_ENEMY_SHOT);
        }
    }
    // This ring goes out every eighth frame above level 12, whether or not the enemy has reached
    // the post.
    if (L > 12 && m.a % 8 == 0)
        SpawnBulletFan(m.x, m.y, 7 * m.a, 16 * L + 480,
                       SPRITE_ORB_RED + BULLET_COLOUR_STEP * g.member, 8, BULLET_PLAIN, 32, 32);
}

static void FireAsPair(Group& g) {
    EnemyStep& m = g.m;
    int L = m.level;
    if (m.a % 6 == 0) {
        // L / 7 + 1 fans of six every sixth frame: at level 14 there are three, at 1248, 1280 and
        // 1312.
        for (int i = 0; i <= L / 7; i++)
            SpawnBulletFan(m.x, m.y, g.spin, 32 * L + 32 * i + 800,
                           SPRITE_GRAIN_RED + BULLET_COLOUR_STEP * g.member, 4, BULLET_PLAIN, 6,
                           171);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (L > 12 && m.a % 16 == 0)
        SpawnBulletFan(m.x, m.y, AngleToPlayer(m.x, m.y), 16 * L + 480,
                       SPRITE_ORB_RED + BULLET_COLOUR_STEP * g.member, 8, BULLET_PLAIN, 32, 32);
}

static void FireAsThree(Group& g) {
    EnemyStep& m = g.m;
    int L = m.level;
    if (m.a % 8 == 0) {
        // L / 5 + 1 fans of four every eighth frame.
        for (int i = 0; i <= L / 5; i++)
            SpawnBulletFan(m.x, m.y, g.spin, 16 * L + 32 * i + 640,
                           SPRITE_GRAIN_RED + BULLET_COLOUR_STEP * g.member, 4, BULLET_PLAIN, 4,
                           256);
        PlaySoundEffect(SE_ENEMY_VOLLEY);
    }
    if (L > 12 && m.a % 16 == 0)
        SpawnBulletFan(m.x, m.y, AngleToPlayer(m.x, m.y), 16 * L + 480,
                       SPRITE_ORB_RED + BULLET_COLOUR_STEP * g.member, 8, BULLET_PLAIN, 16, 64);
}

void UpdateEnemyKind42(int slot) {
    constexpr int QUIET_UNTIL = 12, LEAVES_FROM = 900;
    Group g;
    g.m = BeginStep(slot);
    EnemyStep& m = g.m;
    g.member = Attr(slot, KIND42_ATTR_MEMBER);
    // The count stored on the previous frame, compared below to notice any change.
    int lastCount = Attr(slot, KIND42_ATTR_LAST_COUNT);
    if (m.level > 20) Attr(slot, ENEMY_ATTR_FLAGS) |= ENEMY_FLAG_CANCELS_BULLETS;
    // Counts every group's members, not only its own; the survivors heal whenever one falls.
    g.count = CountListedEnemies(KIND_GROUP);
    // Any change in the count restores full life, even a rise when another group enters.
    if (g.count != lastCount) Attr(slot, ENEMY_ATTR_LIFE) = KIND42_FULL_LIFE;
    int p = m.a % 128;
    if (p > 15 && p < 48) BrakeOnEighthFrame(m);
    MoveByVelocity(m);
    g.spin = g.member % 2 != 0 ? -13 * m.a : 13 * m.a;
    // The first 12 frames only set the group up; nothing is fired.
    if (m.a < QUIET_UNTIL) {
        SetUpGroup(g);
    } else if (m.a >= LEAVES_FROM) {
        m.vx = 3;
        m.vy = -3;
    } else if (g.count == 1) {
        FireAlone(g);
    } else if (g.count == 2) {
        FireAsPair(g);
    } else if (g.count == 3) {
        FireAsThree(g);
    }
    // Stored every frame, so the next frame heals only on a new change.
    Attr(slot, KIND42_ATTR_LAST_COUNT) = g.count;
    StoreAndFinish(m);
}
