// The player's shots: spawning, flight, the hit on an enemy (linked damage, hit flash, bullet
// items and the return bullet off invulnerable enemies), the trail; and player damage.
#include "world/player_shots.h"

#include "base/sound.h"
#include "base/wrapping.h"
#include "enemies/enemy_kinds.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/items.h"
#include "world/objects.h"
#include "world/player.h"

static constexpr int HURT_WINDOW = 30;       // frames in which damage adds up
static constexpr int KNOCKBACK_DAMAGE = 20;  // damage summed in the window that knocks back
static constexpr int KNOCKBACK_INVULN = 60;  // the last 30 of these frames are the knock-back
static constexpr int KNOCKBACK_VEL_X = -8;   // down-left, along the scroll
static constexpr int KNOCKBACK_VEL_Y = 8;

static constexpr int HIT_SPARKS = 16;
static constexpr int HIT_SPARK_HEIGHT = 16;
static constexpr int HIT_SPARK_SPEED = 600;
static constexpr int HIT_FLASH_FRAMES = 8;
static constexpr int HIT_SCORE = 10;
static constexpr int MIN_HITTABLE_RADIUS = 5;  // enemies of radius 4 are contact-only

static constexpr int RETURN_BULLET_LEVEL = 21;
static constexpr int RETURN_BULLET_SPEED = 1200;
static constexpr int RETURN_BULLET_SPRITE = 1680;
static constexpr int RETURN_BULLET_ADVANCE = 4;

static constexpr int SHOT_EDGE_LIMIT = 45;  // overshoot beyond which a shot is gone
static constexpr int TRAIL_HEIGHT = 8;
static constexpr int TRAIL_SCALE = 90;  // percent, less the overshoot

static int32_t& PlayerAttr(int attr) { return ObjectAttr(gPlayerSlot, attr); }

int GetBulletCount() { return gBulletCount; }

// DamageAccum is cleared only by the player's own step once HurtTimer has run out, so five
// hits of 4 inside the window knock back as surely as one hit of 20.
void DamagePlayer(int damage) {
    PlayerAttr(PLAYER_ATTR_LIFE) -= damage;
    PlayerAttr(PLAYER_ATTR_DAMAGE_ACCUM) += damage;
    PlayerAttr(PLAYER_ATTR_HURT_TIMER) = HURT_WINDOW;
    if (PlayerAttr(PLAYER_ATTR_FULL_GAUGE_FRAMES) > 0) {
        PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) -= GameStateAttr(GS_PHASE_LEVEL);
        PlayerAttr(PLAYER_ATTR_FULL_GAUGE_FRAMES) = 0;
    }
    if (GameStateAttr(GS_NEXT_SUSHI_KIND) > 0) GameStateAttr(GS_NEXT_SUSHI_KIND) -= 1;
    PlaySoundEffect(SE_PLAYER_HIT);
    if (PlayerAttr(PLAYER_ATTR_DAMAGE_ACCUM) >= KNOCKBACK_DAMAGE) {
        PlayerAttr(PLAYER_ATTR_INVULN_TIMER) = KNOCKBACK_INVULN;
        PlayerAttr(PLAYER_ATTR_MOTION_FLAGS) = PLAYER_KNOCKBACK;
        PlayerAttr(ATTR_VEL_X) = KNOCKBACK_VEL_X;
        PlayerAttr(ATTR_VEL_Y) = KNOCKBACK_VEL_Y;
    }
}

// The list cap is tested before a slot is taken; power and sprite are fixed for the shot's life.
int SpawnPlayerShot(int x, int y, int angle, int speed, int sprite) {
    if (gBulletCount >= MAX_BULLET_LIST) return 0;
    int slot = AllocObject();
    if (slot == -1) return -1;
    int velX, velY;
    PolarToXY(angle, speed, speed, velX, velY);
    ObjectAttr(slot, ATTR_KIND) = KIND_PLAYER_SHOT;
    ObjectAttr(slot, ATTR_X) = x;
    ObjectAttr(slot, ATTR_Y) = y;
    ObjectAttr(slot, ATTR_VEL_X) = velX;
    ObjectAttr(slot, ATTR_VEL_Y) = velY;
    ObjectAttr(slot, SHOT_ATTR_FIXED_X) = x * 256;
    ObjectAttr(slot, SHOT_ATTR_FIXED_Y) = y * 256;
    ObjectAttr(slot, ATTR_SPRITE) = sprite;
    ObjectAttr(slot, SHOT_ATTR_ANGLE) = angle;
    ObjectAttr(slot, SHOT_ATTR_SPEED) = speed;
    ObjectAttr(slot, SHOT_ATTR_POWER) =
        (IsBurstMode() || IsMaximumMode()) ? SHOT_POWER_BOOSTED : SHOT_POWER;
    return slot;
}

// The first listed enemy the point is inside, or 0. The hit area is a circle on the field.
static int FindShotTarget(int x, int y) {
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s <= 0) continue;
        if (ObjectAttr(s, ENEMY_ATTR_LIFE) <= 0) continue;
        int r = ObjectAttr(s, ENEMY_ATTR_RADIUS);
        if (r < MIN_HITTABLE_RADIUS) continue;
        if (DistanceSq(ObjectAttr(s, ATTR_X), ObjectAttr(s, ATTR_Y), x, y) < r * r) return s;
    }
    return 0;
}

static void WoundEnemy(int slot, int power) {
    ObjectAttr(slot, ENEMY_ATTR_LIFE) -= power;
    ObjectAttr(slot, ENEMY_ATTR_HIT_FLASH) = HIT_FLASH_FRAMES;
}

// Linked parts share one life pool in effect: every other listed linked enemy takes the same
// damage wherever it is and whatever its life, invulnerable values included.
static void WoundLinkedEnemies(int hit, int power) {
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s <= 0 || s == hit) continue;
        if (ObjectAttr(s, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_LINKED_DAMAGE) WoundEnemy(s, power);
    }
}

static void HitEnemy(int shot, int enemy, int x, int y) {
    SpawnSparkBurst(x, y + 1, HIT_SPARK_HEIGHT, HIT_SPARKS, HIT_SPARK_SPEED,
                    ObjectAttr(shot, ATTR_SPRITE));
    int power = ObjectAttr(shot, SHOT_ATTR_POWER);
    if (ObjectAttr(enemy, ENEMY_ATTR_LIFE) < LIFE_INVULNERABLE) {
        WoundEnemy(enemy, power);
        if (ObjectAttr(enemy, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_LINKED_DAMAGE)
            WoundLinkedEnemies(enemy, power);
    } else {
        // An armoured enemy sheds bullet items during a break and fires back at the top level.
        if (IsBurstMode()) SpawnItem(x, y, ITEM_KIND_BULLET);
        if (GameStateAttr(GS_PHASE_LEVEL) >= RETURN_BULLET_LEVEL)
            SpawnEnemyBulletFlash(x, y, AngleToPlayer(x, y), RETURN_BULLET_SPEED,
                                  RETURN_BULLET_SPRITE, RETURN_BULLET_ADVANCE, BULLET_PLAIN);
    }
    GameStateAttr(GS_SCORE) = AddWrapping(GameStateAttr(GS_SCORE), HIT_SCORE);
    PlaySoundEffect(SE_SHOT_HIT);
    RemoveBullet(shot);
}

void UpdatePlayerShot(int slot) {
    ObjectAttr(slot, ATTR_AGE) += 1;
    int fixedX = ObjectAttr(slot, SHOT_ATTR_FIXED_X) += ObjectAttr(slot, ATTR_VEL_X);
    int fixedY = ObjectAttr(slot, SHOT_ATTR_FIXED_Y) += ObjectAttr(slot, ATTR_VEL_Y);
    int x = ObjectAttr(slot, ATTR_X) = fixedX / 256;
    int y = ObjectAttr(slot, ATTR_Y) = fixedY / 256;

    int enemy = FindShotTarget(x, y);
    if (enemy > 0) {
        HitEnemy(slot, enemy, x, y);
        return;
    }
    int o = FieldBorderFlags(x, y) != 0 ? FieldOvershoot(x, y) : 0;
    if (o > SHOT_EDGE_LIMIT) {
        RemoveBullet(slot);
        return;
    }
    // The shot has no sprite of its own: it is this trail of sparks, shrinking past the edge.
    SpawnSpark(x, y - 8, TRAIL_HEIGHT, 0, 0, ObjectAttr(slot, ATTR_SPRITE), TRAIL_SCALE - o);
}

// The field's y is halved on the screen, so a sprite flying diagonally on the field looks
// flatter there.
int FieldAngleToScreen(int angle) {
    int dx, dy;
    PolarToXY(angle, 1024, 1024, dx, dy);
    return AngleBetween(1024, 1024, 1024 + dx, 1024 + dy / 2);
}
