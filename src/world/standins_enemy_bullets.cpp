// TEMPORARY stand-ins for what enemy bullets and enemy contact call before their owners land.
// Each is weak, so the real definition replaces it as soon as it is linked; delete each one
// when its owner has landed.
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

// Stand-in until player damage lands: life, the damage window and the knock-back only.
__attribute__((weak)) void DamagePlayer(int damage) {
    ObjectAttr(gPlayerSlot, PLAYER_ATTR_LIFE) -= damage;
    ObjectAttr(gPlayerSlot, PLAYER_ATTR_DAMAGE_ACCUM) += damage;
    ObjectAttr(gPlayerSlot, PLAYER_ATTR_HURT_TIMER) = 30;
    if (ObjectAttr(gPlayerSlot, PLAYER_ATTR_DAMAGE_ACCUM) >= 20) {
        ObjectAttr(gPlayerSlot, PLAYER_ATTR_INVULN_TIMER) = 60;
        ObjectAttr(gPlayerSlot, PLAYER_ATTR_MOTION_FLAGS) = PLAYER_KNOCKBACK;
        ObjectAttr(gPlayerSlot, ATTR_VEL_X) = -8;
        ObjectAttr(gPlayerSlot, ATTR_VEL_Y) = 8;
    }
}

// Stand-in until player shots land: the field heading with its y halved as the screen shows it.
__attribute__((weak)) int FieldAngleToScreen(int angle) {
    int dx, dy;
    PolarToXY(angle, 1024, 1024, dx, dy);
    return AngleBetween(1024, 1024, 1024 + dx, 1024 + dy / 2);
}
