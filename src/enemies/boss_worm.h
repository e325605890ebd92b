// The bosses of the second area: the mid-boss 16 with its sliding guns, the worm 12 (head, body,
// segments and tail, all of one kind) and the worm's second form 13.
#pragma once

#include "enemies/enemy_kinds.h"

// Kind 16, the mid-boss.
constexpr int BOSS16_ATTR_SLIDE =
    ENEMY_ATTR_WORK19;  // how far the guns are slid out; may go below 0
constexpr int BOSS16_ATTR_RECOIL = ENEMY_ATTR_WORK20;  // 4 on each volley, falling by 1 a frame
constexpr int BOSS16_ATTR_SWEEP = ENEMY_ATTR_WORK21;   // heading of its sweeping fans
constexpr int BOSS16_FIGHT_ENDS_AT = 1024;             // age from which it pulls its guns in
constexpr int BOSS16_LEAVES_AT = 1120;                 // and from which it flies off

// Kind 12, the worm. Every part of it is a kind-12 enemy; its segment state tells them apart.
constexpr int WORM_ATTR_SEGMENT = ENEMY_ATTR_WORK16;    // WORM_HEAD .. WORM_TAIL
constexpr int WORM_ATTR_SPAWNED = ENEMY_ATTR_WORK17;    // 1 once it spawned its successor
constexpr int WORM_ATTR_GUN_UPPER = ENEMY_ATTR_WORK19;  // the head's guns open while above 0;
constexpr int WORM_ATTR_GUN_LOWER = ENEMY_ATTR_WORK20;  // a segment's recoil in the first one
constexpr int WORM_ATTR_BOUND = ENEMY_ATTR_WORK21;      // the tail: 1 once it bound the worm
constexpr int WORM_ATTR_RUN = ENEMY_ATTR_WORK22;        // segments' run counter, 0 = waiting
constexpr int WORM_ATTR_LEAD_TIME = ENEMY_ATTR_WORK23;  // frames since the body or segment 2 led
constexpr int WORM_HEAD = 0;
constexpr int WORM_BODY = 1;
constexpr int WORM_FIRST_SEGMENT = 2;  // 2..7 are segments
constexpr int WORM_TAIL = 8;
constexpr int WORM_BODY_HELD_LIFE = 640;  // the body's life while the head lives

// Kind 13, the worm's second form.
constexpr int BOSS13_ATTR_PHASE = ENEMY_ATTR_WORK19;       // BOSS13_PHASE_
constexpr int BOSS13_ATTR_PHASE_TIME = ENEMY_ATTR_WORK20;  // frames in the current phase
constexpr int BOSS13_PHASE_ARRIVING = 0;
constexpr int BOSS13_PHASE_FANS = 1;
constexpr int BOSS13_PHASE_DASHED = 2;

void UpdateEnemyKind12(int slot);
void UpdateEnemyKind13(int slot);
void UpdateEnemyKind16(int slot);
