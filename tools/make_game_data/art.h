// The picture makers: each draws the picture of one sprite id with the rectangle's top-left
// corner at the origin, clipped to the rectangle.
#pragma once

#include <cairo.h>

// Which maker draws which id, and how a picture is finished, is decided in sheets.cpp.

// Pictures the game only ever draws additively: made as light on black (see MakeAdditive).
bool IsAdditivePicture(int id);
// Pictures with a soft glow that is blurred after drawing: returns the blur radius, or 0.
int GlowBlurRadius(int id);

void DrawPicture(cairo_t* cr, int id, int width, int height);
void DrawFontCell(cairo_t* cr, int code);
void DrawBulletCell(cairo_t* cr, int row, int column);
void DrawLoadingPicture(cairo_t* cr, int width, int height);

// By group, for DrawPicture.
void DrawPlaceholder(cairo_t* cr, int width, int height);
void DrawSmallPicture(cairo_t* cr, int id, int width, int height);     // 8..119 on sheets 0 and 4
void DrawScreenPicture(cairo_t* cr, int id, int width, int height);    // titles, menus, words
void DrawPlayerOrSushi(cairo_t* cr, int id, int width, int height);    // 1024..1063
void DrawEnemyPicture(cairo_t* cr, int id, int width, int height);     // 2048..2210
void DrawBackdropPicture(cairo_t* cr, int id, int width, int height);  // 3072..3184
