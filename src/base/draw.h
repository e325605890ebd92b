// Drawing helpers over the kit: sprites by id, the cached blend setting, fade overlays, the
// screen copy, numbers and texts in the bitmap font, and labels by number.
#pragma once

#include <cstdint>

#include "base/kit.h"  // BLEND_NONE, BLEND_ALPHA, BLEND_ADD
#include "base/screen.h"
#include "data/label_table.h"

// The last pair handed to the kit's SetBlendMode; the game changes blending only via SetBlend.
extern int32_t gBlendMode;
extern int32_t gBlendValue;

// value is clamped to 0..255; an unchanged pair makes no kit call.
void SetBlend(int mode, int value);
void ResetBrightness();

// Top-left corner at (x, y); bit SPRITE_MIRRORED draws mirrored, bit 0x4000 is ignored.
void DrawSprite(int x, int y, int id);
// Centred at (x, y); angle in radians, positive turns clockwise on screen.
void DrawSpriteRotated(int x, int y, float scale, float angle, int id);
void DrawSpriteStretched(int x1, int y1, int x2, int y2, int id);
// Corners in the order top-left, top-right, bottom-right, bottom-left of the sprite.
void DrawSpriteQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int id);

void CaptureScreen();  // the back screen as drawn so far into SPRITE_SCREEN_COPY
// Full-screen overlays at alpha a; both leave the alpha blend set.
void DrawBlackOverlay(int a);
void DrawFadeOverlay(int a);  // dark blue at |a|; nothing when a is 0

// value right-aligned in cells 11 pixels apart, the rightmost at x + 12 x cells - 8.
void DrawNumber(int x, int y, int value, int cells, bool zeros);
void DrawTime(int x, int y, int seconds);  // hours:minutes:seconds; nothing when negative
void DrawText(int x, int y, const char* text);
void DrawLabel(int x, int y, int n);
void DrawLabelDefaultFont(int x, int y, int n);
