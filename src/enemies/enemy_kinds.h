// The enemy view of an object slot, and the small operations that create, touch and remove
// enemies: spawning from the kind table, contact damage and removal.
#pragma once

#include <cstdint>

#include "data/enemy_kind_table.h"

// The enemy kinds that the behaviours spawn, count or watch by name: rows of the kind table, so a
// kind word is KIND_ENEMY plus one of these.
constexpr int KIND_BASIC = 0;           // the basic small enemy
constexpr int KIND_WALL = 4;            // a wall that soaks up enemy bullets
constexpr int KIND_TURRET = 5;          // the ground turret, shielding boss 6 and ending areas
constexpr int KIND_ARM = 7;             // boss 6's arms
constexpr int KIND_ORBITER = 9;         // boss 8's shield
constexpr int KIND_FLOATING_WALL = 11;  // a wall that floats high and soaks up enemy bullets
constexpr int KIND_WORM = 12;           // every part of the worm, head to tail
constexpr int KIND_BOSS13 = 13;         // the worm's second form
constexpr int KIND_BOSS19 = 19;         // boss 19's body
constexpr int KIND_PART20 = 20;         // boss 19's two parts
constexpr int KIND_PART21 = 21;
constexpr int KIND_GAUGE_TRACKER = 22;  // boss 19's invisible gauge keeper
constexpr int KIND_BOSS23 = 23;
constexpr int KIND_POD = 24;      // boss 23's dashing pods
constexpr int KIND_BARRIER = 26;  // a landed barrier that soaks up enemy bullets
constexpr int KIND_TIME_FILL_SPAWNER = 29;
constexpr int KIND_CARRIER = 32;  // carries boss 31's remains off
constexpr int KIND_DRONE = 33;    // boss 31's drones
constexpr int KIND_BOSS36 = 36;
constexpr int KIND_SATELLITE = 37;  // boss 38's satellites
constexpr int KIND_BOSS38 = 38;
constexpr int KIND_OBSTACLE = 41;  // an obstacle that soaks up enemy bullets
constexpr int KIND_GROUP = 42;     // a member of the group of three
constexpr int KIND_FALLING_SCENERY = 46;
constexpr int KIND_CATCHER = 53;  // the last boss's bullet catchers
constexpr int KIND_BOSS55 = 55;
constexpr int KIND_BOSS57 = 57;
constexpr int KIND_BOSS58 = 58;
constexpr int KIND_LAST_WRECK = 59;  // the last boss's wreck
constexpr int KIND_ARM_TURRET = 60;  // the turrets on boss 55's arm
constexpr int KIND_MINION = 61;      // boss 57's minions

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
