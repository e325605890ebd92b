// Headings of 1024 steps a turn and the pi they are converted with, shared by the drawing of the
// sprite list and the world's geometry.
#pragma once

// Headings: 0 along +x, 256 along +y (down on screen).
constexpr int ANGLE_STEPS = 1024;

// Pi rounded to single precision and used as a double: slightly more than pi, which is why a
// quarter turn reads 255 and lands at 2399 of 2400. Replays depend on these exact values.
constexpr double PI_SINGLE = static_cast<double>(3.14159274f);
