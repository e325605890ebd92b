// What every enemy behaviour's step shares: the attribute accessor, the copy of the slot taken at
// the start of a step, the brake, the move-store-finish ending, and the small helpers many kinds
// use.
#pragma once

#include <cmath>
#include <cstdint>

#include "enemies/enemy_common.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

// File-local in every behaviour that includes this, so a test's own helper of the same name never
// meets it.
static inline int32_t& Attr(int slot, int attr) { return ObjectAttr(slot, attr); }

// Headings a behaviour passes as they stand, in 1024ths of a turn.
constexpr int HEADING_LOWER_RIGHT = 127;
constexpr int HEADING_LOWER_LEFT = 383;  // the way the scroll carries everything
constexpr int HEADING_UPPER_LEFT = 639;
constexpr int HEADING_UPPER_RIGHT = 895;

// The values a behaviour works on during its step. Everything it changes of these it stores back
// at the end; the rest of the slot it reads and writes directly.
struct EnemyStep {
    int slot;
    int x, y, vx, vy;
    int a;      // Age before this frame's increment
    int level;  // the phase level, read once
};

// The enemy's Age before this frame, stored as Age + 1 at once, so it reads 0 on the enemy's first
// update. Only the invisible spawners count theirs on later, after testing their lifetime.
inline int TakeAge(int slot) {
    int a = ObjectAttr(slot, ATTR_AGE);
    ObjectAttr(slot, ATTR_AGE) = a + 1;
    return a;
}

// Takes the copies and counts the age on.
inline EnemyStep BeginStep(int slot) {
    EnemyStep e;
    e.slot = slot;
    e.x = ObjectAttr(slot, ATTR_X);
    e.y = ObjectAttr(slot, ATTR_Y);
    e.vx = ObjectAttr(slot, ATTR_VEL_X);
    e.vy = ObjectAttr(slot, ATTR_VEL_Y);
    e.level = GameStateAttr(GS_PHASE_LEVEL);
    e.a = TakeAge(slot);
    return e;
}

// One step towards 0: a negative value rises by 1, a positive one falls by 1.
constexpr int StepTowardsZero(int v) { return v < 0 ? v + 1 : (v > 0 ? v - 1 : 0); }

// The brake: on every eighth frame of a both velocity copies step one towards 0. Where in its step
// a behaviour brakes matters, since whatever reads vx and vy before sees them unbraked.
inline void BrakeOnEighthFrame(EnemyStep& e) {
    if (e.a % 8 != 0) return;
    e.vx = StepTowardsZero(e.vx);
    e.vy = StepTowardsZero(e.vy);
}

inline void MoveByVelocity(EnemyStep& e) {
    e.x += e.vx;
    e.y += e.vy;
}

// Stores the four copies and hands over to the common step, the last act of the behaviour: the
// slot may be free afterwards.
inline void StoreAndFinish(const EnemyStep& e) {
    ObjectAttr(e.slot, ATTR_X) = e.x;
    ObjectAttr(e.slot, ATTR_Y) = e.y;
    ObjectAttr(e.slot, ATTR_VEL_X) = e.vx;
    ObjectAttr(e.slot, ATTR_VEL_Y) = e.vy;
    UpdateEnemyCommon(e.slot);
}

inline void MoveStoreAndFinish(EnemyStep& e) {
    MoveByVelocity(e);
    StoreAndFinish(e);
}

// trunc(sin(i x PI_SINGLE / k) x r) and the same with cos, the products in this order: replays
// depend on the truncation and the operand order.
inline int SinOffset(int i, int k, int r) {
    return static_cast<int>(std::sin(i * PI_SINGLE / k) * r);
}
inline int CosOffset(int i, int k, int r) {
    return static_cast<int>(std::cos(i * PI_SINGLE / k) * r);
}

// Entries of this frame's enemy list whose slot now holds an enemy of the kind.
int CountListedEnemies(int enemyKind);
// Whether a slot number from a work value (which may be -1 after a failed spawn) is a real slot
// that now holds the kind word.
bool SlotHoldsKind(int slot, int kindWord);
// An attribute of a slot named by a work value; 0 for a number that is no slot.
int32_t SlotAttrOrZero(int slot, int attr);
