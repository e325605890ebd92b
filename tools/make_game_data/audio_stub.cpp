/*
 * Both audio makers do nothing and report success, so no sound effects or music files are written.
 */
#include "tools/make_game_data/audio.h"
bool MakeSoundEffects(const std::string&) { return true; }
bool MakeMusic(const std::string&) { return true; }
