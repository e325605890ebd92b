// The player's shots (flight, hits on enemies, the trail), the one way the player takes damage,
// this frame's bullet count and the screen rotation of a field heading.
#pragma once

#include <cstdint>

// PlayerShotObject attribute numbers beyond the shared Kind, X, Y, VelX, VelY (1/256 units per
// frame), Sprite (the trail's spark strip), Age and ListIndex.
constexpr int SHOT_ATTR_FIXED_X = 5;
constexpr int SHOT_ATTR_FIXED_Y = 6;
constexpr int SHOT_ATTR_POWER = 7;
constexpr int SHOT_ATTR_ANGLE = 10;
constexpr int SHOT_ATTR_SPEED = 11;

constexpr int SHOT_POWER = 4;
constexpr int SHOT_POWER_BOOSTED = 6;  // spawned in burst or maximum mode

int GetBulletCount();  // entries of this frame's bullet list, shots and enemy bullets
// Callers test invulnerability themselves; neither InvulnTimer nor Life is looked at here.
void DamagePlayer(int damage);
// The new slot, 0 when the bullet list is full, -1 when no slot is free.
int SpawnPlayerShot(int x, int y, int angle, int speed, int sprite);
void UpdatePlayerShot(int slot);
int FieldAngleToScreen(int angle);  // 0..1023
