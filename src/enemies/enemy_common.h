// The step every visible enemy ends its frame with (drop-in, boss gauge, death with its rewards,
// and for the living the hit flash, contact, edge fade, sinking and sprites), and the aimed shot
// that several kinds share.
#pragma once

// The behaviour's last act each frame, after it stored everything it changed (position, Age,
// Life, Sprite, flags, NextForm, work values). The slot may be free when this returns: the
// caller must not touch it again.
void UpdateEnemyCommon(int slot);

// An aimed shot from the enemy's point in the bullet grid's row spriteRow, coloured by its
// Work16; a stream of count bullets when count is 1 or more. Inside the proximity ring it pays
// the proximity bonus instead and returns false.
bool FireAimedShotOrBonus(int slot, int speed, int spriteRow, int advance, int count);

// Whether (x, y) lies inside the proximity ring of the given radius about the player.
bool InsideProximityRing(int x, int y, int radius);
// The close-range reward that replaces a volley: paid at (x, y), pictured at the enemy's own
// height whatever the point.
void PayProximityBonus(int slot, int x, int y);
