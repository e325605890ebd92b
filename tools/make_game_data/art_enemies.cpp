// Enemies, bosses and their parts.
#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

void DrawEnemyPicture(cairo_t* cr, int, int width, int height) { DrawPlaceholder(cr, width, height); }
