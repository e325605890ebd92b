// The stage-script interpreter: the game state's step of every frame, which scrolls the floor,
// runs the area's script of waves and events, and keeps the ambient scenery, the time limit and
// the area tally going.
#pragma once

#include <cstdint>

// An instruction is its opcode word followed by its operands; StageOpLengthTable gives its
// length in words, opcode included. Attribute operands are game-state attribute numbers.
constexpr int SCRIPT_OPCODES = 20;
constexpr int SCRIPT_OP_NONE = 0;
constexpr int SCRIPT_OP_WAIT = 1;         // n
constexpr int SCRIPT_OP_SET = 2;          // attribute, value
constexpr int SCRIPT_OP_ADD = 3;          // attribute, value
constexpr int SCRIPT_OP_INC = 4;          // attribute
constexpr int SCRIPT_OP_DEC = 5;          // attribute
constexpr int SCRIPT_OP_LABEL = 6;        // counter, label
constexpr int SCRIPT_OP_LOOP = 7;         // counter, n, label
constexpr int SCRIPT_OP_SPAWN_ENEMY = 8;  // kind word, u, v, velX, velY, w16, w17, w18
constexpr int SCRIPT_OP_BOSS_COUNT = 9;
constexpr int SCRIPT_OP_WAIT_BOSS = 10;  // n
constexpr int SCRIPT_OP_CLEAR_ENEMIES = 11;
constexpr int SCRIPT_OP_CHECKPOINT = 12;
constexpr int SCRIPT_OP_NOP = 13;
constexpr int SCRIPT_OP_MUSIC = 14;  // track
constexpr int SCRIPT_OP_END = 15;
constexpr int SCRIPT_OP_SPRITE = 16;       // sprite, x, y, z, scale, heading, speed, life
constexpr int SCRIPT_OP_SPRITE_AXES = 17;  // sprite, u, v, z, scale, heading, speed, life

// In a coordinate of SCRIPT_OP_SPAWN_ENEMY or SCRIPT_OP_SPRITE: a random coordinate.
constexpr int SCRIPT_RANDOM = 999;

// The sprite of the entry-warning mark; showing it also sounds the time warning.
constexpr int SCRIPT_WARNING_MARK_SPRITE = 116;

extern const int32_t StageOpLengthTable[SCRIPT_OPCODES];

// The words the interpreter runs (STAGE_SCRIPT_WORDS of them): StageScriptTable in the game;
// tests point it at small scripts of their own.
extern const int32_t* gStageScript;

// Once per frame, before every object update of the frame.
void RunStageScript();
