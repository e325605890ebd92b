// How each enemy kind is put on screen: the sprites, shadows, glows and fades queued into the
// sprite list for one living enemy.
#pragma once

#include <cstdint>

// The last act of the common enemy step for a living enemy, on every update (drawn frame or
// not). x, y: the enemy's field point; h: its height after the drop-in and the sinking at the
// lower edges; t: its tilt; f: SPRITE_FLAG_ bits (alpha while fading at an edge, red while
// flashing); b: blend value (255, less while fading); s: shadow sprite (0 while fading);
// a: its Age; S: its Sprite. The rest (kind, work values, VelX, Height) is read from the slot.
// Kind 19 draws one random number here under its own condition, so this belongs to the update.
void ComposeEnemySprites(int slot, int x, int y, int h, int t, int f, int b, int s, int a, int S);

// The bob of hovering kinds, by (age / 8) & 15 slow or age & 15 fast; behaviours that leave an
// afterimage read it so the image sits where the body was drawn.
extern const int32_t HoverWobbleTable[16];
