// The last boss's first three forms: 51 waking up invulnerable and sweeping twin fans, 52 with its
// bullet catchers, and 54 with its breathing twin streams and dashes.
#pragma once

#include "enemies/enemy_kinds.h"

// Kind 51 turns into a target only once it has woken up.
constexpr int BOSS51_WAKES_AT = 256;
constexpr int BOSS51_FIGHT_LIFE = 960;
constexpr int BOSS51_FIGHT_RADIUS = 64;
// The finale's own time limit, started only when none runs (after a restart at its checkpoint).
constexpr int FINALE_TIME_LIMIT = 13800;

// Kind 54: half the gap between its twin streams, opened to 441 and then breathing to 377.
constexpr int BOSS54_ATTR_STREAM_SPREAD = ENEMY_ATTR_WORK19;

void UpdateEnemyKind51(int slot);
void UpdateEnemyKind52(int slot);
void UpdateEnemyKind54(int slot);
