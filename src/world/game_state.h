// The game-state object (score, stocks, phase level, area, play state, script position,
// checkpoint, timers, boss display) kept in one slot of the object table, and the shared game
// operations many parts of the game call.
#pragma once

#include <cstdint>

#include "base/game_state_object.h"
#include "world/objects.h"

// The attribute numbers, play states, mode flags and the access by number live in
// base/game_state_object.h, where the replay stream can reach them too.

constexpr int EXTEND_SCORE_STEP = 1000000;

extern int32_t gGameStateSlot;  // set by InitGameState alone: always slot 2

// For the game's own steps, which name their attributes with the GS_ constants.
inline int32_t& GameStateAttr(int n) { return ObjectAttr(gGameStateSlot, n); }

void InitGameState(int difficulty);  // a new game, and every retry
void StartArea(int area);
int RestartFromCheckpoint();  // every play stretch; always 0

void ChangePhaseLevel(int delta);
int ProximityRadius();
void AwardProximityScore(int x, int y);
void RemoveBullet(int slot);
void CancelEnemyBullets(bool toItems);
void KillEnemiesWithoutReward();
void DriftWithScroll(int& x, int& y);
