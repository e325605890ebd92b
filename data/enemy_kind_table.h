// The constant row of every enemy kind: life, pictures, flags, size, contact damage, rewards,
// boss gauge label, death reaction and next form, copied into an enemy when it spawns.
#pragma once

#include <cstdint>

constexpr int ENEMY_KINDS = 62;

// Bits of an enemy's flags word; no other bit is ever set.
constexpr int32_t ENEMY_FLAG_FIELD_COORDS = 0x80;       // the script places it by field point
constexpr int32_t ENEMY_FLAG_LINKED_DAMAGE = 0x100;     // a shot on one hurts every listed one
constexpr int32_t ENEMY_FLAG_STARTS_LANDED = 0x200;     // no drop-in from the sky
constexpr int32_t ENEMY_FLAG_CANCELS_BULLETS = 0x400;   // its death clears the enemy fire
constexpr int32_t ENEMY_FLAG_NO_EDGE_FADE = 0x800;      // never faded or removed at the edges
constexpr int32_t ENEMY_FLAG_ENDS_AREA = 0x1000;        // its death starts the area tally
constexpr int32_t ENEMY_FLAG_BOSS_GAUGE = 0x2000;       // shows the boss gauge while it lives
constexpr int32_t ENEMY_FLAG_LEVEL_UP = 0x4000;         // a rewarded death raises the phase level
constexpr int32_t ENEMY_FLAG_ABSORBS_BULLETS = 0x8000;  // enemy bullets vanish near it

// Life at or above this takes no damage from shots (the table uses 99998 and 99999).
constexpr int32_t LIFE_INVULNERABLE = 99998;

// Sixteen columns in their stored order. Columns 3, 4 and 15 travel with the rows but nothing
// reads them.
struct EnemyKindRow {
    int32_t Life;
    int32_t Sprite;
    int32_t EnemyFlags;
    int32_t Unread3;
    int32_t Unread4;
    int32_t LandedHeight;
    int32_t RadiusBase;
    int32_t ContactDamage;
    int32_t ScoreValue;
    int32_t ItemCount;
    int32_t ShadowSprite;
    int32_t GaugeLabel;
    int32_t ReactionLevel;
    int32_t DeathReaction;
    int32_t NextForm;
    int32_t Unread15;
};

extern const EnemyKindRow EnemyKindTable[ENEMY_KINDS];
