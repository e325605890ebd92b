// The third area's other bosses and its ring enemy: boss 23 (the second form of boss 19) with its
// two dashing pods 24, the ring-firing enemy 27, and the mid-area boss 28.
#pragma once

#include "enemies/enemy_kinds.h"

// Kind 23.
constexpr int BOSS23_ATTR_STATE = ENEMY_ATTR_WORK19;       // BOSS23_STATE_
constexpr int BOSS23_ATTR_FIGHT_TIME = ENEMY_ATTR_WORK20;  // frames spent in the fight
constexpr int BOSS23_STATE_ARRIVING = 0;
constexpr int BOSS23_STATE_MOVING_IN = 1;
constexpr int BOSS23_STATE_FIGHT = 2;
constexpr int BOSS23_TARGET_LIFE = 1200;  // its life once it can be hit
constexpr int BOSS23_TARGET_RADIUS = 64;

// Its pods, kind 24.
constexpr int POD_ATTR_NUMBER = ENEMY_ATTR_WORK19;  // 0 or 1
constexpr int POD_ATTR_DASHES = ENEMY_ATTR_WORK20;  // picks the next dash's diagonal

// Kind 27.
constexpr int KIND27_ATTR_SPRITE_OFFSET = ENEMY_ATTR_WORK16;  // added once to its sprite

void UpdateEnemyKind23(int slot);
void UpdateEnemyKind24(int slot);
void UpdateEnemyKind27(int slot);
void UpdateEnemyKind28(int slot);
