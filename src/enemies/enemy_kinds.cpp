// Creating enemies from the kind table, their contact damage to the player, and their removal.
#include "enemies/enemy_kinds.h"

#include "enemies/enemy_sprite_ids.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"

// The player-hit sparks: the strip 51..58, at the ship's level.
static constexpr int CONTACT_SPARK_HEIGHT = 16;
static constexpr int CONTACT_SPARKS = 16;
static constexpr int CONTACT_SPARK_SPEED = 600;

int SpawnEnemy(int x, int y, int enemyKind) {
    // Every caller passes a kind from the table; anything else would read past its end, so it is
    // refused before a slot is taken.
    if (enemyKind < 0 || enemyKind >= ENEMY_KINDS) return -1;
    const EnemyKindRow& row = EnemyKindTable[enemyKind];

    int slot = AllocObject();
    if (slot < 0) return -1;

    ObjectAttr(slot, ATTR_KIND) = KIND_ENEMY + enemyKind;
    ObjectAttr(slot, ATTR_X) = x;
    ObjectAttr(slot, ATTR_Y) = y;
    if (row.EnemyFlags & ENEMY_FLAG_STARTS_LANDED) {
        ObjectAttr(slot, ENEMY_ATTR_HEIGHT) = row.LandedHeight;
        ObjectAttr(slot, ENEMY_ATTR_LANDED) += 1;
    } else {
        ObjectAttr(slot, ENEMY_ATTR_HEIGHT) = ENEMY_SPAWN_HEIGHT;
    }
    ObjectAttr(slot, ATTR_SPRITE) = row.Sprite;
    ObjectAttr(slot, ENEMY_ATTR_SHADOW_SPRITE) = row.ShadowSprite;
    ObjectAttr(slot, ENEMY_ATTR_RADIUS) = row.RadiusBase + 4;
    ObjectAttr(slot, ENEMY_ATTR_LIFE) = row.Life;
    ObjectAttr(slot, ENEMY_ATTR_MAX_LIFE) = row.Life;
    ObjectAttr(slot, ENEMY_ATTR_FLAGS) = row.EnemyFlags;
    ObjectAttr(slot, ENEMY_ATTR_NEXT_FORM) = row.NextForm;
    return slot;
}

int SpawnEnemyOnAxes(int u, int v, int enemyKind) {
    return SpawnEnemy(AxesToFieldX(u, v), AxesToFieldY(u, v), enemyKind);
}

void CheckEnemyContact(int slot) {
    const EnemyKindRow& row = EnemyKindTable[ObjectAttr(slot, ATTR_KIND) - KIND_ENEMY];
    if (row.ContactDamage < 0) return;

    int px = ObjectAttr(gPlayerSlot, ATTR_X);
    int py = ObjectAttr(gPlayerSlot, ATTR_Y);
    int r = ObjectAttr(slot, ENEMY_ATTR_RADIUS);
    if (DistanceSq(px, py, ObjectAttr(slot, ATTR_X), ObjectAttr(slot, ATTR_Y)) >= r * r) return;

    // The sparks come first: their draws precede anything DamagePlayer sets off.
    SpawnSparkBurst(px, py + 1, CONTACT_SPARK_HEIGHT, CONTACT_SPARKS, CONTACT_SPARK_SPEED,
                    SPRITE_SPARK_BLUE);
    DamagePlayer(row.ContactDamage);
}

void RemoveEnemy(int slot) {
    if (!(ObjectAttr(slot, ATTR_KIND) & KIND_BIT_ENEMY)) return;

    // Only a real enemy's index is sure to lie inside the enemy list; the bound keeps any
    // other slot with the enemy bit (a bullet) from writing past its end.
    int index = ObjectAttr(slot, ATTR_LIST_INDEX);
    if (index >= 0 && index < MAX_ENEMY_LIST) gEnemyList[index] = 0;
    // Clearing the display even while another gauge boss lives is harmless: the survivor
    // publishes its label again on its next step.
    if (ObjectAttr(slot, ENEMY_ATTR_FLAGS) & ENEMY_FLAG_BOSS_GAUGE) {
        GameStateAttr(GS_BOSS_LABEL) = 0;
        GameStateAttr(GS_BOSS_GAUGE) = 0;
        GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 0;
        GameStateAttr(GS_BOSS_WAIT_COUNT) = 0;
    }
    FreeObject(slot);
}
