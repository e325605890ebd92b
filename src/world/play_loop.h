// The game driver and the play loop: one whole game from its first area to its end, and the
// frame-by-frame play stretch from a checkpoint, whose frame order fixes every random draw.
#pragma once

// modeFlags: MODE_ bits. Tests MODE_PLAYBACK, MODE_PRACTICE and MODE_SINGLE_AREA in this
// argument only. 0 when the game ended (results included), -1 when the window was closed or a
// played-back replay had no readable area block where one was needed.
int RunGame(int area, int modeFlags);

// One stretch from RestartFromCheckpoint until the play state has left play and the 16-frame
// fade-out is over. 0, or -1 from the frame in which the window was found closed.
int PlayFromCheckpoint();

// The two drawing hooks of a play frame, left out on skipped frames.
void DrawFieldBackground();
void DrawPlayLayers();
