// The player of the demo recordings: it reads the object table between frames and answers with
// the raw input word for the next frame, as a player at the keyboard would.
#pragma once

struct DemoBotStyle {
    int carefulFrames;  // frames of careful play; after them the ship stops dodging
};

void ResetDemoBot(const DemoBotStyle& style);
// The raw input word for the next frame, from the table as the last frame left it.
int NextDemoBotInput();
