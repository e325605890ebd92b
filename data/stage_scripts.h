// The six stage scripts, back to back in one table of words: the five areas' waves, pictures,
// checkpoints, music and time limits, and the finale that follows the fifth area.
#pragma once

#include <cstdint>

constexpr int STAGE_SCRIPT_WORDS = 8192;

// Positions are absolute word indices: area n starts after the n-th end instruction, and the
// finale directly after the fifth area's end, where the last boss chain moves the script on.
extern const int32_t StageScriptTable[STAGE_SCRIPT_WORDS];
