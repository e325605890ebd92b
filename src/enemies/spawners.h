// The two invisible enemy kinds that only spawn others on a timetable: the time-fill spawner
// (kind 29) and the corridor spawner (kind 30). They are never drawn or hit and free their own
// slot when their time is over.
#pragma once

#include "enemies/enemy_kinds.h"
#include "world/objects.h"

// Kind 29's work values, set by whoever spawns it.
constexpr int FILL_ATTR_PAIR_KIND = ENEMY_ATTR_WORK18;     // kind sent in pairs every 128 frames
constexpr int FILL_ATTR_WATCHED = ENEMY_ATTR_WORK19;       // slot it waits for
constexpr int FILL_ATTR_WATCHED_KIND = ENEMY_ATTR_WORK20;  // kind word that slot must hold
constexpr int FILL_ATTR_LIFETIME = ENEMY_ATTR_WORK21;      // frames from its spawn
constexpr int FILL_ATTR_WATCHED2 = ENEMY_ATTR_WORK22;      // a kind-42 group's other members
constexpr int FILL_ATTR_WATCHED3 = ENEMY_ATTR_WORK23;

// Kind 30's values, set by the stage script; X is the u of the gap's centre.
constexpr int CORRIDOR_ATTR_GAP_MOVE = ATTR_VEL_X;         // VelX: change of the centre per row
constexpr int CORRIDOR_ATTR_ROW_PERIOD = ATTR_VEL_Y;       // VelY: frames between rows
constexpr int CORRIDOR_ATTR_WIDENING = ENEMY_ATTR_WORK16;  // half-width grows 16 per unit
constexpr int CORRIDOR_ATTR_WIDENING_STEP = ENEMY_ATTR_WORK17;  // change of that per row
constexpr int CORRIDOR_ATTR_LAST_ROW = ENEMY_ATTR_WORK18;       // rows made, less one

// Brings a time-fill spawner that waits until the enemy in watchedSlot is gone and then fills the
// rest of its lifetime (frames from now) with waves and pairs of pairKind. When the object table
// is full there is none.
void StartTimeFill(int watchedSlot, int pairKind, int lifetime);
// Once the watched enemies are gone, waves of kind 0 and pairs of the given kind until its
// lifetime is over.
void UpdateTimeFillSpawner(int slot);
// Rows of blocks across the field with a moving gap, and a kind 0 down the gap on odd rows.
void UpdateCorridorSpawner(int slot);
