// The enemy view of an object slot, and the small operations that create, touch and remove
// enemies: spawning from the kind table, contact damage and removal.
#pragma once

#include <cstdint>

#include "data/enemy_kind_table.h"

// EnemyObject attributes beyond the shared ones (Kind, X, Y, VelX, VelY, Sprite, Age, ListIndex).
// VelX and VelY are whole field units per frame for enemies.
constexpr int ENEMY_ATTR_LIFE = 7;            // below 1 the enemy dies in its common step
constexpr int ENEMY_ATTR_MAX_LIFE = 8;        // boss gauge percentage and death sound
constexpr int ENEMY_ATTR_RADIUS = 12;         // RadiusBase + 4; shots need more than 4
constexpr int ENEMY_ATTR_SHADOW_SPRITE = 13;  // 0 = none
constexpr int ENEMY_ATTR_HIT_FLASH = 14;      // frames of red flash left
constexpr int ENEMY_ATTR_WORK16 = 16;         // per-kind work values 16..23
constexpr int ENEMY_ATTR_WORK17 = 17;
constexpr int ENEMY_ATTR_WORK18 = 18;
constexpr int ENEMY_ATTR_WORK19 = 19;
constexpr int ENEMY_ATTR_WORK20 = 20;
constexpr int ENEMY_ATTR_WORK21 = 21;
constexpr int ENEMY_ATTR_WORK22 = 22;
constexpr int ENEMY_ATTR_WORK23 = 23;
constexpr int ENEMY_ATTR_FLAGS = 24;        // ENEMY_FLAG_ bits
constexpr int ENEMY_ATTR_NEXT_FORM = 25;    // kind spawned in its place at death; 0 = none
constexpr int ENEMY_ATTR_PARENT_SLOT = 26;  // slot of the enemy that spawned this one
constexpr int ENEMY_ATTR_UNREWARDED = 27;   // above 0: dies without any reward
constexpr int ENEMY_ATTR_HEIGHT = 60;       // pixels above the floor
constexpr int ENEMY_ATTR_DROP_SPEED = 61;   // fall speed of the drop-in
constexpr int ENEMY_ATTR_LANDED = 62;       // 0 while dropping in

constexpr int ENEMY_SPAWN_HEIGHT = 120;  // where the drop-in starts

// Slot of the new enemy, or -1 when the object table is full or the kind is not in the table
// (then nothing changes). The enemy is first updated on the next frame.
int SpawnEnemy(int x, int y, int enemyKind);
// The same at the point (u, v) on the playfield's diamond axes.
int SpawnEnemyOnAxes(int u, int v, int enemyKind);
// Hurts the player when it is closer than the enemy's radius. The common step calls it only
// for kinds with contact damage while the player is not invulnerable.
void CheckEnemyContact(int slot);
// Takes an enemy out at once (list entry, boss display, slot); slots without the enemy bit are
// left alone.
void RemoveEnemy(int slot);
