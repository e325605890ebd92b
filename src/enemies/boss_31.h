// The fourth area's first boss chain: boss 31 with its waves of drones (kind 33), its next form
// 34, the burning remains 35 and the carrier 32 that sets down the area's last boss.
#pragma once

#include "enemies/enemy_kinds.h"

// Boss 31.
constexpr int BOSS31_ATTR_STATE = ENEMY_ATTR_WORK19;  // BOSS31_
constexpr int BOSS31_ATTR_WAVES = ENEMY_ATTR_WORK20;  // drone waves launched so far
constexpr int BOSS31_WAITING = 0;                     // hovers until its first hit
constexpr int BOSS31_FIGHTING = 1;

// Its drones, kind 33. A drone is launched with a negative Age and waits, unseen and
// untouchable, until the age reaches 0.
constexpr int DRONE_ATTR_MODE = ENEMY_ATTR_WORK19;  // DRONE_MODE_LAUNCHED once a boss sent it
constexpr int DRONE_ATTR_WAVE = ENEMY_ATTR_WORK20;  // later waves fire as on a higher level
constexpr int DRONE_MODE_LAUNCHED = 1;

// The burning remains, kind 35.
constexpr int REMAINS_ATTR_CARRIER = ENEMY_ATTR_WORK19;  // slot of its carrier, or -1

// The carrier, kind 32; its sprite composition reads the state too.
constexpr int CARRIER_ATTR_STATE = ENEMY_ATTR_WORK19;  // CARRIER_
constexpr int CARRIER_PARKED = 0;                      // drifts until the remains start it
constexpr int CARRIER_STARTED = 1;
constexpr int CARRIER_SIGNALLED = 2;  // the fading picture is up
constexpr int CARRIER_LOWERING = 3;
constexpr int CARRIER_DELIVERED = 4;  // the next boss is down; drifts with the scroll

void UpdateEnemyKind31(int slot);
void UpdateEnemyKind33(int slot);
void UpdateEnemyKind34(int slot);
void UpdateEnemyKind35(int slot);
void UpdateEnemyKind32(int slot);
