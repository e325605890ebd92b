// TEMPORARY stand-ins for what the player, shots and items call before their owners land. Each
// is weak, so the real definition replaces it as soon as it is linked; delete each one when its
// owner has landed.
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player_shots.h"

// Stand-in until enemy bullets land: one flashed bullet made as the real spawner makes it.
__attribute__((weak)) int SpawnEnemyBulletFlash(int x, int y, int angle, int speed, int sprite,
                                                int advance, int behaviour) {
    if (FieldBorderFlags(x, y) != 0 || gBulletCount >= MAX_BULLET_LIST) return 0;
    int slot = AllocObject();
    if (slot == -1) return -1;
    int vx, vy;
    PolarToXY(angle, speed, speed, vx, vy);
    ObjectAttr(slot, ATTR_KIND) = KIND_ENEMY_BULLET;
    ObjectAttr(slot, ATTR_VEL_X) = vx;
    ObjectAttr(slot, ATTR_VEL_Y) = vy;
    ObjectAttr(slot, BULLET_ATTR_FIXED_X) = x * 256 + vx * advance;
    ObjectAttr(slot, BULLET_ATTR_FIXED_Y) = y * 256 + vy * advance;
    ObjectAttr(slot, ATTR_X) = ObjectAttr(slot, BULLET_ATTR_FIXED_X) / 256;
    ObjectAttr(slot, ATTR_Y) = ObjectAttr(slot, BULLET_ATTR_FIXED_Y) / 256;
    ObjectAttr(slot, BULLET_ATTR_HEIGHT) = BULLET_PLAYER_HEIGHT;
    ObjectAttr(slot, ATTR_SPRITE) = sprite;
    ObjectAttr(slot, BULLET_ATTR_ANGLE) = angle;
    ObjectAttr(slot, BULLET_ATTR_SPEED) = speed;
    ObjectAttr(slot, BULLET_ATTR_BEHAVIOUR) = behaviour;
    ObjectAttr(slot, BULLET_ATTR_SCREEN_ANGLE) = FieldAngleToScreen(angle);
    SpawnSpark(ObjectAttr(slot, ATTR_X), ObjectAttr(slot, ATTR_Y), 16, 0, 0, 43, 150);
    return slot;
}
