// The heads-up display drawn over the playfield, and the end-of-area tally that turns the
// area's results into bonus points.
#pragma once

// Once per drawn play frame, after the sprite list. Besides drawing it clamps the player's break
// gauge to its maximum and, during the tally, adds the bonuses to the score and plays the
// tally's sounds.
void DrawHud();
// In place of DrawHud on a frame that is not drawn: the same clamp and tally payments, without
// pictures or sounds.
void UpdateHudOnSkippedFrame();
