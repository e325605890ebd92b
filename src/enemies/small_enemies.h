// The common enemies of the stage scripts: kind 0 with its seven patterns, the simple movers and
// scenery that share one behaviour, kind 2 and the three-member group kind 42.
#pragma once

#include <cstdint>

#include "enemies/enemy_kinds.h"

// Kind 0's work values, as the stage script sets them.
constexpr int KIND0_ATTR_COLOUR = ENEMY_ATTR_WORK16;   // colour group of its bullets
constexpr int KIND0_ATTR_PATTERN = ENEMY_ATTR_WORK17;  // KIND0_PATTERN_
constexpr int KIND0_ATTR_TURN = ENEMY_ATTR_WORK18;     // turn direction 0..3
constexpr int KIND0_ATTR_AIM = ENEMY_ATTR_WORK19;      // heading kept through a burst

constexpr int KIND0_PATTERN_STRAIGHT = 0;
constexpr int KIND0_PATTERN_TURN = 1;
constexpr int KIND0_PATTERN_BURST = 2;
constexpr int KIND0_PATTERN_DRIFTING_BURST = 3;
constexpr int KIND0_PATTERN_HOPPING_RINGS = 4;
constexpr int KIND0_PATTERN_HOMING = 5;
constexpr int KIND0_PATTERN_TURN_FANS = 6;

constexpr int KIND2_ATTR_AIM = ENEMY_ATTR_WORK19;  // heading to the player, once per cycle

constexpr int KIND42_ATTR_MEMBER = ENEMY_ATTR_WORK16;      // 0, 1 or 2
constexpr int KIND42_ATTR_LAST_COUNT = ENEMY_ATTR_WORK17;  // kind-42 enemies on the last frame
constexpr int KIND42_FULL_LIFE = 180;

// Kind 0, the basic enemy.
void UpdateEnemyKind00(int slot);
// Kinds 1, 3, 4, 5, 11, 15, 17, 18, 26, 40, 41, 46 and 53: drift with the scroll and move; kind 5
// fires late bursts, kind 46 falls and takes itself away.
void UpdateEnemyDefault(int slot);
// Kind 2: brakes, fires fans and leaves.
void UpdateEnemyKind02(int slot);
// Kind 42: a group of three that heals whenever one falls and fires by how many are left.
void UpdateEnemyKind42(int slot);
