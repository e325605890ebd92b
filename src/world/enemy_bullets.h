// Enemy bullets: the spawners through which everything fires at the player, the bullet
// behaviour codes, and the per-frame step that moves, hurts, gets absorbed and fades out.
#pragma once

#include <cstdint>

// EnemyBulletObject attributes beyond the shared ones (Kind, X, Y, VelX, VelY, Sprite, Age,
// ListIndex). VelX and VelY are 1/256 field units per frame for bullets.
constexpr int BULLET_ATTR_FIXED_X = 5;  // X x 256
constexpr int BULLET_ATTR_FIXED_Y = 6;
constexpr int BULLET_ATTR_ANGLE = 10;         // heading; not wrapped into 0..1023
constexpr int BULLET_ATTR_SPEED = 11;         // 1/256 field units per frame
constexpr int BULLET_ATTR_BEHAVIOUR = 16;     // BULLET_ code
constexpr int BULLET_ATTR_SCREEN_ANGLE = 17;  // sprite rotation on the screen
constexpr int BULLET_ATTR_FIXED_HEIGHT = 59;  // Height x 256, for BULLET_HEIGHT_RAMP
constexpr int BULLET_ATTR_HEIGHT = 60;        // only a bullet at exactly 16 hits the player
constexpr int BULLET_ATTR_HEIGHT_SPEED = 61;  // whole pixels (hop) or 1/256 pixel (ramp)

constexpr int BULLET_PLAYER_HEIGHT = 16;  // the player's level, and every bullet's start height

// Behaviour codes; a turn or a landing turns the bullet plain.
constexpr int BULLET_PLAIN = 0;
constexpr int BULLET_BOUNCE_SIDES = 1;
constexpr int BULLET_SPLIT_TWO = 2;
constexpr int BULLET_BURST_STREAMS = 3;
constexpr int BULLET_BOUNCE_ALL = 4;
constexpr int BULLET_AIMED_STREAMS = 5;
constexpr int BULLET_AIMED_FAN_EMITTER = 6;
constexpr int BULLET_HOP = 7;          // the caller sets HeightSpeed (and may raise Height)
constexpr int BULLET_HEIGHT_RAMP = 8;  // the caller sets Height, FixedHeight and HeightSpeed
constexpr int BULLET_BOUNCE_TOP = 9;
constexpr int BULLET_LATE_SPLIT = 10;

// While set, the next bullet actually created shows a muzzle flash and clears it; a refused
// spawn leaves it for whoever creates the next bullet.
extern bool gMuzzleFlashPending;

// The family's common arguments: spawn point in whole field units, heading (any integer),
// speed in 1/256 units per frame, sprite, advance (frames of flight the bullet starts ahead of
// the point) and behaviour code.
// Returns the new slot; 0 when the point is outside the field or the bullet list is full; -1
// without a free slot. Set attributes of the new bullet only when the result is above 0.
int SpawnEnemyBullet(int x, int y, int angle, int speed, int sprite, int advance, int behaviour);
int SpawnEnemyBulletFlash(int x, int y, int angle, int speed, int sprite, int advance,
                          int behaviour);
// count bullets on one heading, each 11/10 as fast as the one before; one flash.
void SpawnBulletStream(int x, int y, int angle, int speed, int sprite, int advance, int behaviour,
                       int count);
// count bullets step apart centred on angle, each with its own flash.
void SpawnBulletFan(int x, int y, int angle, int speed, int sprite, int advance, int behaviour,
                    int count, int step);
// The same headings without any flash, a pending one included.
void SpawnBulletFanNoFlash(int x, int y, int angle, int speed, int sprite, int advance,
                           int behaviour, int count, int step);
// count bullets of random speed and heading inside a cone of width spread; one flash.
void SpawnBulletSpray(int x, int y, int angle, int speed, int sprite, int advance, int behaviour,
                      int count, int spread);

void UpdateEnemyBullet(int slot);
