// The area backdrop.
#include "tools/make_game_data/art.h"
#include "tools/make_game_data/canvas.h"

void DrawBackdropPicture(cairo_t* cr, int, int width, int height) { DrawPlaceholder(cr, width, height); }
