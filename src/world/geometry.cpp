// Playfield edges, headings, distances and the small numeric helpers the whole game shares.
// Headings are converted in double precision on purpose: the demo replays are recorded by this
// project under SSE2 doubles, so there is no single-precision mode to reproduce.
#include "world/geometry.h"

#include <cmath>

#include "base/kit.h"
#include "world/objects.h"
#include "world/player.h"

// The edges in halved units, where the diamond's sides are lines of slope 1.
static constexpr int EDGE_UPPER_LEFT = 296;
static constexpr int EDGE_UPPER_RIGHT = 56;
static constexpr int EDGE_LOWER_LEFT = 328;
static constexpr int EDGE_LOWER_RIGHT = 552;

// Both halvings truncate toward zero (x = 31 gives 0, not -1); the edge tests rely on it.
static int HalvedX(int x) { return (x - 32) / 2; }
static int HalvedY(int y) { return y / 2; }

int FieldBorderFlags(int x, int y) {
    int hx = HalvedX(x);
    int hy = HalvedY(y);
    int flags = 0;
    if (hy < EDGE_UPPER_LEFT - hx) flags |= FIELD_BORDER_UPPER_LEFT;
    if (hy < hx - EDGE_UPPER_RIGHT) flags |= FIELD_BORDER_UPPER_RIGHT;
    if (hy > hx + EDGE_LOWER_LEFT) flags |= FIELD_BORDER_LOWER_LEFT;
    if (hy > EDGE_LOWER_RIGHT - hx) flags |= FIELD_BORDER_LOWER_RIGHT;
    return flags;
}

int FieldOvershoot(int x, int y) {
    int hx = HalvedX(x);
    int hy = HalvedY(y);
    int over = 0;
    int beyond[4] = {EDGE_UPPER_LEFT - hx - hy, hx - EDGE_UPPER_RIGHT - hy,
                     hy - EDGE_LOWER_LEFT - hx, hx + hy - EDGE_LOWER_RIGHT};
    for (int b : beyond)
        if (b > over) over = b;
    return over;
}

// Evaluated exactly in the written order and truncated: a reordered formula changes the last
// bit and with it some headings, and a replay would drift.
int AngleBetween(int x1, int y1, int x2, int y2) {
    int dx = x2 - x1;
    int dy = y2 - y1;
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 512.0 / PI_SINGLE;
    return (static_cast<int>(a) + ANGLE_STEPS) % ANGLE_STEPS;
}

int AngleToPlayer(int x, int y) {
    return AngleBetween(x, y, ObjectAttr(gPlayerSlot, ATTR_X), ObjectAttr(gPlayerSlot, ATTR_Y));
}

void PolarToXY(int angle, int rx, int ry, int& dx, int& dy) {
    double t = static_cast<double>(angle) * PI_SINGLE / 512.0;
    dx = static_cast<int>(std::cos(t) * rx);
    dy = static_cast<int>(std::sin(t) * ry);
}

// Far-apart points overflow; the sum wraps as 32-bit arithmetic does rather than being undefined.
int DistanceSq(int x1, int y1, int x2, int y2) {
    uint32_t dx = static_cast<uint32_t>(x1) - static_cast<uint32_t>(x2);
    uint32_t dy = static_cast<uint32_t>(y1) - static_cast<uint32_t>(y2);
    return static_cast<int32_t>(dx * dx + dy * dy);
}

int DistanceSqToPlayer(int x, int y) {
    return DistanceSq(x, y, ObjectAttr(gPlayerSlot, ATTR_X), ObjectAttr(gPlayerSlot, ATTR_Y));
}

int RandomSigned(int n) { return GetRandom(2 * n) - n; }

void StepTowardsPoint(int& x, int& y, int tx, int ty, int n) {
    for (int i = 0; i < n; i++) {
        if (x < tx) x += 1;
        if (x > tx) x -= 1;
        if (y < ty) y += 1;
        if (y > ty) y -= 1;
    }
}

int PowerIndex(int base, int value) {
    uint32_t product = 1;
    for (int i = 0; i < 16; i++) {
        if (static_cast<int32_t>(product) == value) return i;
        product *= static_cast<uint32_t>(base);
    }
    return -1;
}
