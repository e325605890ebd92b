// The playfield's integer geometry (a diamond seen at an angle) and the heading conversions
// whose truncated results every replay depends on.
#pragma once

#include <cstdint>

#include "base/angles.h"  // ANGLE_STEPS, PI_SINGLE

// Field point (x, y) shows at screen (x, y / 2). The diamond's corners in field units:
constexpr int FIELD_TOP_X = 384, FIELD_TOP_Y = 240;
constexpr int FIELD_RIGHT_X = 640, FIELD_RIGHT_Y = 496;
constexpr int FIELD_BOTTOM_X = 256, FIELD_BOTTOM_Y = 880;
constexpr int FIELD_LEFT_X = 0, FIELD_LEFT_Y = 624;

// Diamond axes: u from the top corner towards the right one (0..256), v towards the left one
// (0..384).
constexpr int AxesToFieldX(int u, int v) { return u - v + 384; }
constexpr int AxesToFieldY(int u, int v) { return u + v + 240; }

// Edge bits of FieldBorderFlags: which edges a point lies beyond.
constexpr int FIELD_BORDER_UPPER_LEFT = 1;   // u below 0
constexpr int FIELD_BORDER_UPPER_RIGHT = 2;  // v below 0
constexpr int FIELD_BORDER_LOWER_RIGHT = 4;  // u above 256
constexpr int FIELD_BORDER_LOWER_LEFT = 8;   // v above 384

int FieldBorderFlags(int x, int y);                // 0 inside or on an edge
int FieldOvershoot(int x, int y);                  // halved units beyond the nearest edge, 0 inside
int AngleBetween(int x1, int y1, int x2, int y2);  // 0..1023 from the first point to the second
int AngleToPlayer(int x, int y);
void PolarToXY(int angle, int rx, int ry, int& dx, int& dy);  // angle is not wrapped
int DistanceSq(int x1, int y1, int x2, int y2);               // wraps as 32-bit arithmetic
int DistanceSqToPlayer(int x, int y);
int RandomSigned(int n);                                       // -n..n, always exactly one draw
void StepTowardsPoint(int& x, int& y, int tx, int ty, int n);  // at most n per axis
int PowerIndex(int base, int value);  // i in 0..15 with base^i == value, else -1
