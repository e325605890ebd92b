// The last boss's last two forms: 57, which cannot be shot and is worn down through the minions
// (kind 61) it sends round the field's middle, and the final form 58 with its cycle of volleys,
// dashes and hopping rings. Both drop the area's scenery away.
#pragma once

#include "enemies/enemy_kinds.h"

// The middle of the field, which kind 57's fire and its minions' orbit turn about.
constexpr int FIELD_CENTRE_X = 320, FIELD_CENTRE_Y = 560;

// Kind 57: how many minions it wants, and how many it counted this frame plus those it sent.
constexpr int BOSS57_ATTR_MINIONS_WANTED = ENEMY_ATTR_WORK17;
constexpr int BOSS57_ATTR_MINIONS = ENEMY_ATTR_WORK18;
constexpr int BOSS57_MAX_MINIONS = 12;

// Kind 61, the minion.
constexpr int MINION_ATTR_COLOUR = ENEMY_ATTR_WORK16;   // its bullets' colour group, 0..3
constexpr int MINION_ATTR_HEADING = ENEMY_ATTR_WORK19;  // on its orbit about the field's middle
constexpr int MINION_ATTR_RADIUS = ENEMY_ATTR_WORK20;   // 240 at its spawn, 176 from frame 64

// Kind 58: its state, the frames it has spent in it, and the heading of the state's volleys.
constexpr int BOSS58_ATTR_STATE = ENEMY_ATTR_WORK19;
constexpr int BOSS58_ATTR_STATE_FRAME = ENEMY_ATTR_WORK20;
constexpr int BOSS58_ATTR_AIM = ENEMY_ATTR_WORK21;
constexpr int BOSS58_STATE_ENTRY = 0;
constexpr int BOSS58_STATE_HOPPING_RINGS = 16;
constexpr int BOSS58_STATE_TWIN_BURSTS = 29;
constexpr int BOSS58_STATE_CYCLE_END = 30;  // back to state 1
constexpr int BOSS58_POST_X = 480, BOSS58_POST_Y = 400;

// How fast the last area's scenery falls at most.
constexpr int MAX_SCENERY_FALL_SPEED = 4;

void UpdateEnemyKind57(int slot);
void UpdateEnemyKind61(int slot);
void UpdateEnemyKind58(int slot);
