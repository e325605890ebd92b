// The fourth area's squadrons (kinds 43 and 44) and mid-boss 45, which share one behaviour, and
// the fifth area's boss chain 47, 48, 49 ending in the explosion 50 that brings on the finale.
#pragma once

#include "enemies/enemy_kinds.h"

// Kinds 43 to 45, as the stage script sets them.
constexpr int SQUADRON_ATTR_COLOUR = ENEMY_ATTR_WORK16;   // colour row of body and bullets
constexpr int SQUADRON_ATTR_PATTERN = ENEMY_ATTR_WORK17;  // SQUADRON_PATTERN_
constexpr int SQUADRON_ATTR_PHASE = ENEMY_ATTR_WORK18;    // its timing runs 8 frames per unit ahead
constexpr int SQUADRON_ATTR_AIM = ENEMY_ATTR_WORK19;      // kind 43: the heading of its volleys
constexpr int SQUADRON_PATTERN_AIMED_VOLLEYS = 0;         // kind 43
constexpr int SQUADRON_PATTERN_RINGS = 1;                 // kind 44
constexpr int SQUADRON_PATTERN_SPIRAL_ARMS = 2;           // kind 45

// Kinds 47, 48 and 49: how far the side part has slid out, and kind 49's upper part has lifted;
// the sprite composition shows both.
constexpr int BOSS47_ATTR_SIDE_SLIDE = ENEMY_ATTR_WORK19;
constexpr int BOSS47_ATTR_LIFT = ENEMY_ATTR_WORK20;

// What kind 47 becomes at a = 64, when shots start to hit it.
constexpr int BOSS47_FIGHT_LIFE = 1200;
constexpr int BOSS47_FIGHT_RADIUS = 120;

void UpdateEnemyKind43To45(int slot);
void UpdateEnemyKind47(int slot);
void UpdateEnemyKind48(int slot);
void UpdateEnemyKind49(int slot);
void UpdateEnemyKind50(int slot);
