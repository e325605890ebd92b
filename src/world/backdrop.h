// The backdrop of each area: tinted pieces, the scrolling floor of the diamond playfield and its
// rim, the last area's colour wash and falling scenery, and the player's proximity ring.
#pragma once

// At the start of every drawn play frame, straight to the screen, beneath all play sprites.
// Draws no random numbers and keeps no state.
void DrawAreaBackground();
