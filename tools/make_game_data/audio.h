// The sound effects and the music tracks, synthesised.
#pragma once

#include <string>

bool MakeSoundEffects(const std::string& seDirectory);  // se01.wav .. se31.wav
bool MakeMusic(const std::string& datDirectory);        // kqbgm0.ogg .. kqbgm8.ogg
