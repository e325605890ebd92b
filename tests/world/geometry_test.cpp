// The playfield geometry and heading conversions give exactly the worked values replays rely on.
#include "world/geometry.h"

#include <gtest/gtest.h>

#include "base/kit.h"
#include "world/objects.h"
#include "world/player.h"

// Each case starts dx and dy at -1, so a call that leaves either output unset fails. The table
// shows that a quarter turn is 256 steps. Some axes come out one short: radius 2400 at angle 256
// gives dy 2399, not 2400.
TEST(Geometry, PolarToXYMatchesWorkedValues) {
    struct Case {
        int angle, radius, dx, dy;
    } cases[] = {
        {0, 2400, 2400, 0},    {256, 2400, 0, 2399},    {512, 2400, -2399, 0},
        {768, 2400, 0, -2399}, {128, 2400, 1697, 1697}, {895, 2400, 1686, -1707},
        {1024, 100, 99, 0},  // not wrapped: a full turn is not the same as 0
    };
    for (const Case& c : cases) {
        int dx = -1, dy = -1;
        // The same radius goes in for both axes, so every case lies on a circle.
        PolarToXY(c.angle, c.radius, c.radius, dx, dy);
        EXPECT_EQ(dx, c.dx) << "angle " << c.angle << " radius " << c.radius;
        EXPECT_EQ(dy, c.dy) << "angle " << c.angle << " radius " << c.radius;
    }
}

// Targets are measured from the origin. In the table, (3, -4) gives 873, and the straight axes
// give 0, 255, 511 and 769. (0, 0) gives 0.
TEST(Geometry, AngleBetweenMatchesWorkedValuesAndStaysInRange) {
    struct Case {
        int x, y, angle;
    } cases[] = {
        {10, 0, 0},     {0, 10, 255},    {-10, 0, 511},  {0, -10, 769}, {10, 10, 127},
        {-10, 10, 383}, {-10, -10, 641}, {10, -10, 897}, {3, -4, 873},  {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AngleBetween(0, 0, c.x, c.y), c.angle) << "to (" << c.x << ", " << c.y << ")";
    // Only from a moved origin: the difference is what counts.
    EXPECT_EQ(AngleBetween(100, 50, 103, 46), 873);
    // A target 1000 away and only -3..3 off the axis sits right at the angle's wrap point. Each
    // result must still land in [0, ANGLE_STEPS).
    for (int dy = -3; dy <= 3; dy++) {
        int a = AngleBetween(0, 0, 1000, dy);
        EXPECT_TRUE(a >= 0 && a < ANGLE_STEPS) << "dy " << dy << " gave " << a;
    }
}

// The overshoot is half the distance past an edge. 2 past gives 1, 40 past gives 20, 60 past gives
// 30. A point on an edge, such as (384, 240), has no flags and no overshoot.
TEST(Geometry, BorderFlagsAndOvershootMatchWorkedValues) {
    struct Case {
        int x, y, flags, overshoot;
    } cases[] =
        {
            {384, 240, 0, 0}, {640, 496, 0, 0},  {256, 880, 0, 0}, {0, 624, 0, 0},
            {320, 560, 0, 0}, {200, 720, 0, 0},  {384, 238, 3, 1}, {384, 200, 3, 20},
            {640, 500, 4, 2}, {256, 882, 12, 1}, {-2, 624, 9, 1},  {700, 496, 6, 30},
            {31, 592, 0, 0},  // (31 - 32) / 2 truncates to 0; rounding down would put it outside
        };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldBorderFlags(c.x, c.y), c.flags) << "(" << c.x << ", " << c.y << ")";
        EXPECT_EQ(FieldOvershoot(c.x, c.y), c.overshoot) << "(" << c.x << ", " << c.y << ")";
    }
}

// PowerIndex returns the exponent i with base^i equal to value, or -1. 2^12 is found but 2^16 is
// not. With base 1, only 1 matches.
TEST(Geometry, SmallHelpersMatchWorkedValues) {
    struct Case {
        int base, value, index;
    } powers[] = {{2, 1, 0}, {2, 4096, 12}, {2, 3, -1}, {2, 65536, -1}, {1, 1, 0}, {1, 2, -1}};
    for (const Case& c : powers)
        EXPECT_EQ(PowerIndex(c.base, c.value), c.index) << c.base << "^i = " << c.value;

    int x = 0, y = 0;
    // Each axis moves by at most the step on its own. From (0, 0) towards (3, -1) with step 2, x
    // goes to 2 and y takes its full 1.
    StepTowardsPoint(x, y, 3, -1, 2);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);
    // A step of 0 leaves both coordinates where they are.
    StepTowardsPoint(x, y, 9, 9, 0);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);

    // 3 squared plus 4 squared is 25.
    EXPECT_EQ(DistanceSq(1, 2, 4, 6), 25);
    // 50000 squared is 2,500,000,000, which is past the largest int32, so the result wraps to a
    // negative value.
    EXPECT_EQ(DistanceSq(0, 0, 50000, 0), static_cast<int32_t>(2500000000u));  // wraps as 32 bits
}

TEST(Geometry, RandomSignedDrawsExactlyOnceEvenForZero) {
    SeedRandom(4357);
    // A bound of 0 still uses up one random output. Without that draw, each value after it would
    // move one output along.
    EXPECT_EQ(RandomSigned(0), 0);
    // The second output 0xffc27482 with bound 2 x 5 gives 10, so 10 - 5.
    EXPECT_EQ(RandomSigned(5), 5);
    // The third output 0x82a6958b with bound 200 gives 102.
    EXPECT_EQ(RandomSigned(100), 2);
}

TEST(Geometry, PlayerRelativeHelpersUseThePlayersPosition) {
    // The player-relative helpers read the position of the slot held in gPlayerSlot, so that slot
    // is set before the position.
    gPlayerSlot = PLAYER_SLOT;
    ObjectAttr(PLAYER_SLOT, ATTR_X) = 203;
    ObjectAttr(PLAYER_SLOT, ATTR_Y) = 716;
    // From (200, 720) the player at (203, 716) lies (3, -4) away: angle 873 and distance squared
    // 25, as in the plain helpers.
    EXPECT_EQ(AngleToPlayer(200, 720), 873);
    EXPECT_EQ(DistanceSqToPlayer(200, 720), 25);
}
