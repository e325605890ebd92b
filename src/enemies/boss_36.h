// The fourth area's last boss: kind 36, which the carrier sets down and which can freeze every
// bullet in flight, and its next form 38 with the satellites (kind 37) spiralling out of it.
#pragma once

#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"

// Kinds 36 and 38.
constexpr int BOSS36_ATTR_STATE = ENEMY_ATTR_WORK19;  // BOSS36_
constexpr int BOSS36_ARRIVING = 0;                    // walks to the middle of the field
constexpr int BOSS36_FIGHTING = 1;

// The satellites, kind 37.
constexpr int SATELLITE_ATTR_START_ANGLE = ENEMY_ATTR_WORK19;  // 1024 per turn, not wrapped
constexpr int SATELLITE_ATTR_LEVEL = ENEMY_ATTR_WORK20;        // the phase level at its launch
constexpr int SATELLITE_ATTR_TURN = ENEMY_ATTR_WORK21;         // -1 or +1
// ParentSlot names the boss it circles.

// What the bullet freeze gives every enemy bullet: a quarter unit per frame towards the lower
// left, drawn as an amber orb.
constexpr int FROZEN_BULLET_VEL_X = -64;
constexpr int FROZEN_BULLET_VEL_Y = 64;

void UpdateEnemyKind36(int slot);
void UpdateEnemyKind38(int slot);
void UpdateEnemyKind37(int slot);
