// Enemy bullets: the spawner family, the behaviour codes, and each bullet's step of flight,
// player hit, absorption by enemies and fading out beyond the field edge.
#include "world/enemy_bullets.h"

#include "base/kit.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

bool gMuzzleFlashPending = false;

static constexpr int FIXED_ONE = 256;  // fixed-point positions and speeds

// Sprites from here on are drawn unrotated, whatever the heading.
static constexpr int FIRST_UNROTATED_SPRITE = 1600;

// Spark strips: 43..50 for muzzle flashes and absorption, 51..58 for a hit on the player.
static constexpr int SPARK_FLASH = 43;
static constexpr int SPARK_PLAYER_HIT = 51;
static constexpr int FLASH_SCALE = 150;
static constexpr int SPARK_BURST_SPEED = 600;
static constexpr int PLAYER_HIT_SPARKS = 16;
static constexpr int ABSORB_SPARKS = 4;

static constexpr int BULLET_DAMAGE = 4;
static constexpr int PLAYER_HIT_RADIUS_SQ = 64;  // closer than 8 field units
static constexpr int EDGE_REMOVAL_OVERSHOOT = 63;

// Bounce headings, each pointing back into the field across the edge it left by.
static constexpr int HEADING_OFF_UPPER_LEFT = 127;
static constexpr int HEADING_OFF_LOWER_RIGHT = 639;
static constexpr int HEADING_OFF_UPPER_RIGHT = 383;
static constexpr int HEADING_OFF_LOWER_LEFT = 895;

// Steps through the bullet grid to the next picture of a changed bullet.
static constexpr int SPRITE_STEP_SIDES = 4;
static constexpr int SPRITE_STEP_TOP = 8;
static constexpr int SPRITE_STEP_ALL = 12;
static constexpr int SPRITE_STEP_CHILD = 4;

static constexpr int SPLIT_TWO_AGE = 24;  // splits once older than this
static constexpr int SPLIT_TWO_STEP = 96;
static constexpr int BURST_STREAMS_AGE = 31;  // bursts once older than this
static constexpr int BURST_STREAM_COUNT = 8;
static constexpr int LATE_SPLIT_AGE = 8;
static constexpr int LATE_SPLIT_STEP = 80;
static constexpr int EMITTER_FAN_COUNT = 8;

static int PhaseLevel() { return GameStateAttr(GS_PHASE_LEVEL); }

int SpawnEnemyBullet(int x, int y, int angle, int speed, int sprite, int advance, int behaviour) {
    // The test is on the given point: an advance cannot rescue a point outside.
    if (FieldBorderFlags(x, y) != 0) return 0;
    if (gBulletCount >= MAX_BULLET_LIST) return 0;
    int slot = AllocObject();
    if (slot < 0) return -1;

    ObjectAttr(slot, ATTR_KIND) = KIND_ENEMY_BULLET;
    int vx, vy;
    PolarToXY(angle, speed, speed, vx, vy);
    ObjectAttr(slot, ATTR_VEL_X) = vx;
    ObjectAttr(slot, ATTR_VEL_Y) = vy;
    int fixedX = x * FIXED_ONE + vx * advance;
    int fixedY = y * FIXED_ONE + vy * advance;
    ObjectAttr(slot, BULLET_ATTR_FIXED_X) = fixedX;
    ObjectAttr(slot, BULLET_ATTR_FIXED_Y) = fixedY;
    ObjectAttr(slot, ATTR_X) = fixedX / FIXED_ONE;
    ObjectAttr(slot, ATTR_Y) = fixedY / FIXED_ONE;
    ObjectAttr(slot, BULLET_ATTR_HEIGHT) = BULLET_PLAYER_HEIGHT;
    ObjectAttr(slot, ATTR_SPRITE) = sprite;
    ObjectAttr(slot, BULLET_ATTR_ANGLE) = angle;
    ObjectAttr(slot, BULLET_ATTR_SPEED) = speed;
    ObjectAttr(slot, BULLET_ATTR_BEHAVIOUR) = behaviour;
    ObjectAttr(slot, BULLET_ATTR_SCREEN_ANGLE) = FieldAngleToScreen(angle);

    if (gMuzzleFlashPending) {
        SpawnSpark(ObjectAttr(slot, ATTR_X), ObjectAttr(slot, ATTR_Y), BULLET_PLAYER_HEIGHT, 0, 0,
                   SPARK_FLASH, FLASH_SCALE);
        gMuzzleFlashPending = false;
    }
    return slot;
}

int SpawnEnemyBulletFlash(int x, int y, int angle, int speed, int sprite, int advance,
                          int behaviour) {
    gMuzzleFlashPending = true;
    return SpawnEnemyBullet(x, y, angle, speed, sprite, advance, behaviour);
}

void SpawnBulletStream(int x, int y, int angle, int speed, int sprite, int advance, int behaviour,
                       int count) {
    gMuzzleFlashPending = true;
    int s = speed;
    for (int i = 0; i < count; i++) {
        SpawnEnemyBullet(x, y, angle, s, sprite, advance, behaviour);
        s = s * 11 / 10;
    }
}

// The first heading is taken into 0..1023 with C's remainder; the rest count on from it
// unwrapped, so a fan may store headings of 1024 and more.
static int FanStart(int angle, int count, int step) {
    return (angle - ((count - 1) * step) / 2 + ANGLE_STEPS) % ANGLE_STEPS;
}

void SpawnBulletFan(int x, int y, int angle, int speed, int sprite, int advance, int behaviour,
                    int count, int step) {
    // Requested once up front as well as per bullet: a fan of no bullets still leaves a flash
    // for the next bullet anyone fires, which some death reactions rely on. For one bullet or
    // more this changes nothing.
    gMuzzleFlashPending = true;
    int start = FanStart(angle, count, step);
    for (int i = 0; i < count; i++)
        SpawnEnemyBulletFlash(x, y, start + i * step, speed, sprite, advance, behaviour);
}

void SpawnBulletFanNoFlash(int x, int y, int angle, int speed, int sprite, int advance,
                           int behaviour, int count, int step) {
    gMuzzleFlashPending = false;
    int start = FanStart(angle, count, step);
    for (int i = 0; i < count; i++)
        SpawnEnemyBullet(x, y, start + i * step, speed, sprite, advance, behaviour);
}

void SpawnBulletSpray(int x, int y, int angle, int speed, int sprite, int advance, int behaviour,
                      int count, int spread) {
    int range = speed / 2;
    if (range == 0) range = 1;
    int base = (angle - spread / 2 + ANGLE_STEPS) % ANGLE_STEPS;
    gMuzzleFlashPending = true;
    for (int i = 0; i < count; i++) {
        // Both numbers are drawn for every bullet, made or refused.
        int s = speed + GetRandom(range);
        int h = base + GetRandom(spread);
        SpawnEnemyBullet(x, y, h, s, sprite, advance, behaviour);
    }
}

// ---------------------------------------------------------------------------------------------
// One step of one bullet

// What a behaviour hands back to the step: the new heading, speed and sprite when it turned the
// bullet, or that it removed the bullet.
struct BulletTurn {
    bool turned;
    int angle;
    int speed;
    int sprite;
};

static bool Beyond(int flags, int edge) { return (flags & edge) != 0; }

static void TurnOnEdge(BulletTurn& turn, int flags, int edge, int heading, int spriteStep) {
    if (!Beyond(flags, edge)) return;
    turn.turned = true;
    turn.angle = heading;
    turn.sprite += spriteStep;
}

// Runs the bullet's behaviour code at (x, y) for the age it had before this step. Returns false
// when the bullet was removed (it split).
static bool RunBulletBehaviour(int slot, int age, int x, int y, BulletTurn& turn) {
    int angle = ObjectAttr(slot, BULLET_ATTR_ANGLE);
    int speed = ObjectAttr(slot, BULLET_ATTR_SPEED);
    int sprite = ObjectAttr(slot, ATTR_SPRITE);
    turn = {false, angle, speed, sprite};

    switch (ObjectAttr(slot, BULLET_ATTR_BEHAVIOUR)) {
        case BULLET_BOUNCE_SIDES: {
            int flags = FieldBorderFlags(x, y);
            TurnOnEdge(turn, flags, FIELD_BORDER_UPPER_LEFT, HEADING_OFF_UPPER_LEFT,
                       SPRITE_STEP_SIDES);
            TurnOnEdge(turn, flags, FIELD_BORDER_LOWER_RIGHT, HEADING_OFF_LOWER_RIGHT,
                       SPRITE_STEP_SIDES);
            break;
        }
        case BULLET_SPLIT_TWO:
            if (age > SPLIT_TWO_AGE) {
                SpawnBulletFan(x, y, angle, speed, sprite, 0, BULLET_PLAIN, 2, SPLIT_TWO_STEP);
                RemoveBullet(slot);
                return false;
            }
            break;
        case BULLET_BURST_STREAMS:
            if (age > BURST_STREAMS_AGE) {
                int s = 800 + 32 * PhaseLevel();
                SpawnBulletStream(x, y, angle - 256, s, sprite + SPRITE_STEP_CHILD, 0, BULLET_PLAIN,
                                  BURST_STREAM_COUNT);
                SpawnBulletStream(x, y, angle + 256, s, sprite + SPRITE_STEP_CHILD, 0, BULLET_PLAIN,
                                  BURST_STREAM_COUNT);
                RemoveBullet(slot);
                return false;
            }
            break;
        case BULLET_BOUNCE_ALL: {
            // At a corner two edges pass: the later heading wins and both sprite steps add up.
            int flags = FieldBorderFlags(x, y);
            TurnOnEdge(turn, flags, FIELD_BORDER_UPPER_LEFT, HEADING_OFF_UPPER_LEFT,
                       SPRITE_STEP_ALL);
            TurnOnEdge(turn, flags, FIELD_BORDER_LOWER_RIGHT, HEADING_OFF_LOWER_RIGHT,
                       SPRITE_STEP_ALL);
            TurnOnEdge(turn, flags, FIELD_BORDER_UPPER_RIGHT, HEADING_OFF_UPPER_RIGHT,
                       SPRITE_STEP_ALL);
            TurnOnEdge(turn, flags, FIELD_BORDER_LOWER_LEFT, HEADING_OFF_LOWER_LEFT,
                       SPRITE_STEP_ALL);
            break;
        }
        case BULLET_AIMED_STREAMS: {
            int level = PhaseLevel();
            if (age % 4 == 0 && age < 4 * level + 48) {
                SpawnBulletStream(x, y, AngleToPlayer(x, y), speed + 32 * age,
                                  sprite + SPRITE_STEP_CHILD, 0, BULLET_PLAIN, level / 7 + 3);
                PlaySoundEffect(SE_ENEMY_VOLLEY);
            }
            break;
        }
        case BULLET_AIMED_FAN_EMITTER:
            SpawnBulletFan(x, y, AngleToPlayer(x, y), speed, sprite + SPRITE_STEP_CHILD, 0,
                           BULLET_PLAIN, EMITTER_FAN_COUNT, 96 - 2 * PhaseLevel());
            if (age % 4 == 0) PlaySoundEffect(SE_ENEMY_VOLLEY);
            break;
        case BULLET_HOP:
            ObjectAttr(slot, BULLET_ATTR_HEIGHT) += ObjectAttr(slot, BULLET_ATTR_HEIGHT_SPEED);
            if (age % 4 == 3) ObjectAttr(slot, BULLET_ATTR_HEIGHT_SPEED) -= 1;
            if (ObjectAttr(slot, BULLET_ATTR_HEIGHT) < BULLET_PLAYER_HEIGHT) {
                // Landed: it flies on plain at the player's level.
                ObjectAttr(slot, BULLET_ATTR_HEIGHT) = BULLET_PLAYER_HEIGHT;
                turn.turned = true;
            }
            break;
        case BULLET_HEIGHT_RAMP:
            ObjectAttr(slot, BULLET_ATTR_FIXED_HEIGHT) +=
                ObjectAttr(slot, BULLET_ATTR_HEIGHT_SPEED);
            ObjectAttr(slot, BULLET_ATTR_HEIGHT) =
                ObjectAttr(slot, BULLET_ATTR_FIXED_HEIGHT) / FIXED_ONE;
            break;
        case BULLET_BOUNCE_TOP:
            if (Beyond(FieldBorderFlags(x, y), FIELD_BORDER_UPPER_RIGHT)) {
                turn.turned = true;
                turn.angle = HEADING_OFF_UPPER_RIGHT;
                turn.sprite += SPRITE_STEP_TOP;
                turn.speed /= 2;
            }
            break;
        case BULLET_LATE_SPLIT:
            if (age == LATE_SPLIT_AGE)
                SpawnBulletFanNoFlash(x, y, angle, speed, sprite, 0, BULLET_PLAIN, 2,
                                      LATE_SPLIT_STEP);
            break;
        default:
            break;
    }
    return true;
}

// The new velocity applies from the next step; this step already moved with the old one.
static void ApplyTurn(int slot, const BulletTurn& turn) {
    int vx, vy;
    PolarToXY(turn.angle, turn.speed, turn.speed, vx, vy);
    ObjectAttr(slot, ATTR_VEL_X) = vx;
    ObjectAttr(slot, ATTR_VEL_Y) = vy;
    ObjectAttr(slot, ATTR_SPRITE) = turn.sprite;
    ObjectAttr(slot, BULLET_ATTR_ANGLE) = turn.angle;
    ObjectAttr(slot, BULLET_ATTR_SPEED) = turn.speed;
    ObjectAttr(slot, BULLET_ATTR_BEHAVIOUR) = BULLET_PLAIN;
    ObjectAttr(slot, BULLET_ATTR_SCREEN_ANGLE) = FieldAngleToScreen(turn.angle);
}

// Only a bullet at exactly the player's level hits, whether or not the ship still lives: bullets
// also strike the drifting wreck.
static bool HitPlayer(int slot, int x, int y) {
    if (ObjectAttr(gPlayerSlot, PLAYER_ATTR_INVULN_TIMER) >= 1) return false;
    if (ObjectAttr(slot, BULLET_ATTR_HEIGHT) != BULLET_PLAYER_HEIGHT) return false;
    int px = ObjectAttr(gPlayerSlot, ATTR_X);
    int py = ObjectAttr(gPlayerSlot, ATTR_Y);
    if (DistanceSq(px, py, x, y) >= PLAYER_HIT_RADIUS_SQ) return false;
    SpawnSparkBurst(px, py + 1, BULLET_PLAYER_HEIGHT, PLAYER_HIT_SPARKS, SPARK_BURST_SPEED,
                    SPARK_PLAYER_HIT);
    DamagePlayer(BULLET_DAMAGE);
    RemoveBullet(slot);
    return true;
}

// Absorbing enemies swallow bullets at any height, alive or dying, within their kind's radius.
static bool AbsorbedByEnemy(int slot, int x, int y) {
    for (int i = 0; i < gEnemyCount; i++) {
        int e = gEnemyList[i];
        if (e <= 0) continue;
        if (!(ObjectAttr(e, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_ABSORBS_BULLETS)) continue;
        // An enemy kind word past the table has no row to take a radius from.
        int kind = ObjectAttr(e, ATTR_KIND) - KIND_ENEMY;
        if (kind < 0 || kind >= ENEMY_KINDS) continue;
        int r = EnemyKindTable[kind].RadiusBase + 4;
        if (DistanceSq(ObjectAttr(e, ATTR_X), ObjectAttr(e, ATTR_Y), x, y) >= r * r) continue;
        SpawnSparkBurst(x, y + 1, BULLET_PLAYER_HEIGHT, ABSORB_SPARKS, SPARK_BURST_SPEED,
                        SPARK_FLASH);
        PlaySoundEffect(SE_MENU_MOVE);
        RemoveBullet(slot);
        return true;
    }
    return false;
}

void UpdateEnemyBullet(int slot) {
    int h0 = ObjectAttr(slot, BULLET_ATTR_HEIGHT);
    int age = ObjectAttr(slot, ATTR_AGE);
    ObjectAttr(slot, ATTR_AGE) = age + 1;
    ObjectAttr(slot, BULLET_ATTR_FIXED_X) += ObjectAttr(slot, ATTR_VEL_X);
    ObjectAttr(slot, BULLET_ATTR_FIXED_Y) += ObjectAttr(slot, ATTR_VEL_Y);
    int x = ObjectAttr(slot, BULLET_ATTR_FIXED_X) / FIXED_ONE;
    int y = ObjectAttr(slot, BULLET_ATTR_FIXED_Y) / FIXED_ONE;
    ObjectAttr(slot, ATTR_X) = x;
    ObjectAttr(slot, ATTR_Y) = y;

    BulletTurn turn;
    if (!RunBulletBehaviour(slot, age, x, y, turn)) return;
    if (turn.turned) ApplyTurn(slot, turn);

    if (HitPlayer(slot, x, y)) return;
    if (AbsorbedByEnemy(slot, x, y)) return;

    int overshoot = FieldBorderFlags(x, y) != 0 ? FieldOvershoot(x, y) : 0;
    if (overshoot > EDGE_REMOVAL_OVERSHOOT) {
        RemoveBullet(slot);
        return;
    }
    int flags = overshoot > 0 ? SPRITE_FLAG_ALPHA : 0;
    int sprite = ObjectAttr(slot, ATTR_SPRITE);
    int rotation =
        sprite >= FIRST_UNROTATED_SPRITE ? 0 : ObjectAttr(slot, BULLET_ATTR_SCREEN_ANGLE);
    // Drawn at the height from before this step's behaviour.
    QueueSprite(x, y, h0, 100, rotation, sprite + ((age / 8) & 3), flags, 255 - 4 * overshoot, 0);
}
