// The boss at the end of the third area: the body 19 that passes its damage to its two parts 20
// and 21, its scripted destruction, and the invisible tracker 22 that shows the boss gauge.
#pragma once

#include "enemies/enemy_kinds.h"

// The body, kind 19.
constexpr int BOSS19_ATTR_STATE = ENEMY_ATTR_WORK17;    // destruction state 0..13
constexpr int BOSS19_ATTR_TIMER = ENEMY_ATTR_WORK18;    // frames at rest; destruction timers
constexpr int BOSS19_ATTR_PART20 = ENEMY_ATTR_WORK19;   // slot of part 20 (-1 when it failed)
constexpr int BOSS19_ATTR_PART21 = ENEMY_ATTR_WORK20;   // slot of part 21
constexpr int BOSS19_ATTR_UNFOLD = ENEMY_ATTR_WORK21;   // unfolding accumulator 0..96
constexpr int BOSS19_ATTR_PULSE = ENEMY_ATTR_WORK22;    // unfolding 0..48, then the pulse
constexpr int BOSS19_ATTR_OPENING = ENEMY_ATTR_WORK23;  // -16..16: which part is opened
constexpr int BOSS19_HELD_LIFE = 1600;                  // all damage beyond it goes to the parts
constexpr int BOSS19_ENTRY_ENDS_AT = 96;
constexpr int BOSS19_STATE_LEAVING = 13;  // the last destruction state

// The parts, kinds 20 and 21.
constexpr int PART_ATTR_RUN_LEFT = ENEMY_ATTR_WORK19;   // frames of fire left in the run
constexpr int PART_ATTR_RUN_COUNT = ENEMY_ATTR_WORK20;  // frame counter of the run
constexpr int PART_ATTR_ALONE = ENEMY_ATTR_WORK22;      // 1 once the other part is gone
constexpr int PART_ATTR_OPENING = ENEMY_ATTR_WORK23;    // the body's opening, or its own

// The gauge tracker, kind 22.
constexpr int TRACKER_ATTR_BODY = ENEMY_ATTR_WORK16;
constexpr int TRACKER_ATTR_PART20 = ENEMY_ATTR_WORK17;
constexpr int TRACKER_ATTR_PART21 = ENEMY_ATTR_WORK18;

void UpdateEnemyKind19(int slot);
void UpdateEnemyKind20(int slot);
void UpdateEnemyKind21(int slot);
// Never runs the common step: it is not drawn and stays until the object table is cleared.
void UpdateBossGaugeTracker(int slot);
