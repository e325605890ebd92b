// The first area's boss chain (boss 6 with its arms, the second form 8 with its orbiters) and the
// wreck that closes every boss chain with its shaking, smoke and sparks before the area ends.
#pragma once

#include "enemies/enemy_kinds.h"

// Boss 6.
constexpr int BOSS6_ATTR_UPPER_RECOIL =
    ENEMY_ATTR_WORK19;  // 16 on each volley, shown in its sprite
constexpr int BOSS6_ATTR_LOWER_RECOIL = ENEMY_ATTR_WORK20;
constexpr int BOSS6_ATTR_PHASE = ENEMY_ATTR_WORK21;      // BOSS6_PHASE_
constexpr int BOSS6_ATTR_FIRST_ARM = ENEMY_ATTR_WORK22;  // slot of the first arm, or -1
constexpr int BOSS6_PHASE_WAITING = 0;
constexpr int BOSS6_PHASE_BEHIND_TURRETS = 1;
constexpr int BOSS6_PHASE_ARMS_OFF = 2;
constexpr int BOSS6_PHASE_WITH_ARMS = 3;
constexpr int BOSS6_CLOSE_FIGHT_LIFE = 320;  // at or below this it fires ring pairs and minions
constexpr int BOSS6_TURRET_LIFE = 960;       // what the turrets get when the fight starts

// Its arms, kind 7.
constexpr int ARM_ATTR_AIM = ENEMY_ATTR_WORK21;
constexpr int ARM_ATTR_RECOIL = ENEMY_ATTR_WORK22;

// Boss 8.
constexpr int BOSS8_ATTR_PHASE = ENEMY_ATTR_WORK19;  // 0 arriving, 1 shielded
constexpr int BOSS8_ATTR_SALVO_TURN = ENEMY_ATTR_WORK20;
constexpr int BOSS8_SHIELDED_LIFE = 640;

// Its orbiters, kind 9.
constexpr int ORBITER_ATTR_COLOUR = ENEMY_ATTR_WORK16;
constexpr int ORBITER_ATTR_INDEX = ENEMY_ATTR_WORK19;
constexpr int ORBITER_ATTR_BOSS = ENEMY_ATTR_WORK20;
constexpr int ORBITER_ATTR_ANGLE = ENEMY_ATTR_WORK21;
constexpr int ORBITER_ATTR_RADIUS = ENEMY_ATTR_WORK22;
constexpr int ORBITER_ATTR_COUNT = ENEMY_ATTR_WORK23;

// How long a wreck burns before it dies and ends the area.
constexpr int WRECK_DIES_AT = 120;

void UpdateEnemyKind06(int slot);
void UpdateEnemyKind07(int slot);
void UpdateEnemyKind08(int slot);
void UpdateEnemyKind09(int slot);
// Kinds 10, 14, 25, 39 and 59.
void UpdateBossWreck(int slot);
