// The last boss's fourth and fifth forms: 55, which stands at the field's middle and puts out an
// arm of ten turrets (kind 60) circling it, and 56 with its sweeping stream and dashes.
#pragma once

#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"

// Kind 55: where it stands to fight, and whether its arm has been put out (0 until then, 1 after).
constexpr int BOSS55_POST_X = 400, BOSS55_POST_Y = 480;
constexpr int BOSS55_ATTR_ARM_MADE = ENEMY_ATTR_WORK23;

// Kind 60, the turret: its number along the arm, 0 next to the boss to the tip.
constexpr int TURRET_ATTR_NUMBER = ENEMY_ATTR_WORK16;
constexpr int TURRETS_PER_ARM = 10;
constexpr int TURRET_TIP = 9;  // never drawn, but it sprays and hurts on contact
constexpr int TURRET_SPACING = 40;

void UpdateEnemyKind55(int slot);
void UpdateEnemyKind60(int slot);
void UpdateEnemyKind56(int slot);
