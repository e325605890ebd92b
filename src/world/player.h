// The player's ship (slot 1, a PlayerObject) driven by the game input word, and the break
// action: its start, the expanding ring that shows it, and the burst and maximum modes.
#pragma once

#include <cstdint>

constexpr int PLAYER_SLOT = 1;

// PlayerObject attribute numbers beyond the shared Kind, X, Y, VelX, VelY and Age. VelX and
// VelY hold the bank (-8..8) while steering and the velocity while knocked back.
constexpr int PLAYER_ATTR_LIFE = 7;
constexpr int PLAYER_ATTR_INVULN_TIMER = 14;  // enemy bullets and contact hurt only below 1
constexpr int PLAYER_ATTR_DEAD_FRAMES = 16;
constexpr int PLAYER_ATTR_MOTION_FLAGS = 17;  // only PLAYER_KNOCKBACK is ever tested
constexpr int PLAYER_ATTR_SHOT_COOLDOWN = 18;
constexpr int PLAYER_ATTR_BREAK_GAUGE = 19;
constexpr int PLAYER_ATTR_BREAK_GAUGE_MAX = 20;
constexpr int PLAYER_ATTR_BREAK_FRAMES_LEFT = 21;
constexpr int PLAYER_ATTR_DAMAGE_ACCUM = 22;
constexpr int PLAYER_ATTR_HURT_TIMER = 23;
constexpr int PLAYER_ATTR_BURST_COUNT = 24;        // above 0 while a break runs
constexpr int PLAYER_ATTR_FULL_GAUGE_FRAMES = 25;  // towards the next multiplier step
constexpr int PLAYER_ATTR_SHOT_IDLE = 26;          // 0..16, widens the proximity radius
constexpr int PLAYER_ATTR_SCENERY_DROP = 27;       // raised by the last boss's forms
constexpr int PLAYER_ATTR_SCENERY_FALL_SPEED = 28;

constexpr int PLAYER_KNOCKBACK = 0x80;  // bit of PLAYER_ATTR_MOTION_FLAGS

constexpr int PLAYER_START_X = 200;
constexpr int PLAYER_START_Y = 720;
constexpr int PLAYER_FULL_LIFE = 100;
constexpr int BREAK_GAUGE_FULL = 400;   // the BreakGaugeMax every ship starts with
constexpr int BREAK_GAUGE_READY = 280;  // a break needs at least this much gauge
constexpr int BREAK_GAUGE_MILD_START = 200;

// A BreakRingObject (KIND_BREAK_RING) uses only the shared X, Y (its fixed centre) and Age.

extern int32_t gPlayerSlot;     // always PLAYER_SLOT once InitPlayer has run
extern int32_t gPrevInputWord;  // the word of the last alive frame; never reset

bool InitPlayer();  // writes a fresh ship into slot 1; always true
void UpdatePlayer(int word);
bool IsNewlyPressed(int word, int bit);
void DrawPlayer();
int StartBreak(int x, int y);  // the ring's slot, or -1 (then nothing changed)
void UpdateBreakRing(int slot);

// The two player states that shots, items, bullets and the display test.
bool IsBurstMode();    // a break runs
bool IsMaximumMode();  // the gauge is full
