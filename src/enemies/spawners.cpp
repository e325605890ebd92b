// The invisible spawners: the time-fill spawner that keeps the field busy once a boss or group
// has fallen, and the corridor spawner that lays rows of blocks with a moving gap.
#include "enemies/spawners.h"

#include "base/kit.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_step.h"
#include "world/game_state.h"
#include "world/objects.h"

// Everything they send enters from just beyond the upper-right edge.
static constexpr int ENTRY_V = -48;

void StartTimeFill(int watchedSlot, int pairKind, int lifetime) {
    int t = SpawnEnemy(0, 0, KIND_TIME_FILL_SPAWNER);
    if (t == -1) return;
    Attr(t, FILL_ATTR_PAIR_KIND) = pairKind;
    Attr(t, FILL_ATTR_WATCHED) = watchedSlot;
    Attr(t, FILL_ATTR_WATCHED_KIND) = Attr(watchedSlot, ATTR_KIND);
    Attr(t, FILL_ATTR_LIFETIME) = lifetime;
}

// Active once none of the watched slots holds the watched kind word. A group of kind 42 is
// watched through three slots, anything else through one. The slots may be -1 from a failed
// spawn, so each is range-tested.
static bool WatchedAreGone(int slot) {
    int word = Attr(slot, FILL_ATTR_WATCHED_KIND);
    if (SlotHoldsKind(Attr(slot, FILL_ATTR_WATCHED), word)) return false;
    if (word != KIND_ENEMY + KIND_GROUP) return true;
    return !SlotHoldsKind(Attr(slot, FILL_ATTR_WATCHED2), word) &&
           !SlotHoldsKind(Attr(slot, FILL_ATTR_WATCHED3), word);
}

// The wave's timing counts from the spawner's own spawn, not from the moment it became active.
static void SendWaves(int slot, int a) {
    constexpr int CYCLE = 128, WAVE_FRAMES = 80, PAIR_AT = 64;
    constexpr int WAVE_U = 16, WAVE_U_RANGE = 224, PAIR_U1 = 16, PAIR_U2 = 240;
    constexpr int WAVE_COLOUR = 3;
    int m = a % CYCLE;
    int interval = 5 - GameStateAttr(GS_PHASE_LEVEL) / 7;
    if (m < WAVE_FRAMES && m % interval == 0) {
        int u = WAVE_U + GetRandom(WAVE_U_RANGE);  // drawn even when the spawn then fails
        int s = SpawnEnemyOnAxes(u, ENTRY_V, KIND_BASIC);
        if (s > 0) {
            Attr(s, ATTR_VEL_X) = -5;
            Attr(s, ATTR_VEL_Y) = 5;
            Attr(s, ENEMY_ATTR_WORK16) = WAVE_COLOUR;
        }
    }
    if (m == PAIR_AT) {
        int kind = Attr(slot, FILL_ATTR_PAIR_KIND);
        SpawnEnemyOnAxes(PAIR_U1, ENTRY_V, kind);
        SpawnEnemyOnAxes(PAIR_U2, ENTRY_V, kind);
    }
}

// Frees itself with FreeObject, not RemoveEnemy: its list entry stays for the rest of the frame,
// which is harmless since every count of listed enemies reads the slot's kind.
void UpdateTimeFillSpawner(int slot) {
    int a = Attr(slot, ATTR_AGE);
    if (a >= Attr(slot, FILL_ATTR_LIFETIME)) {
        FreeObject(slot);
        return;
    }
    Attr(slot, ATTR_AGE) = a + 1;
    if (WatchedAreGone(slot)) SendWaves(slot, a);
}

// One row of blocks: eight at u 16..240 on even rows, seven at u 32..224 on odd ones, leaving
// the closed gap g - half .. g + half free. A negative half-width leaves no gap at all.
static void LayRow(int k, int g, int half) {
    constexpr int ROW_STEP = 32, FIELD_U = 256;
    for (int u = 16 + 16 * (k % 2); u < FIELD_U; u += ROW_STEP)
        if (u < g - half || u > g + half) SpawnEnemyOnAxes(u, ENTRY_V, KIND_WALL);
}

// The gap narrows with the phase level: its half-width is 2 (32 - L), at least 0, plus 16 per
// unit of widening.
void UpdateCorridorSpawner(int slot) {
    constexpr int WIDENING_UNIT = 16;
    int period = Attr(slot, CORRIDOR_ATTR_ROW_PERIOD);
    int p = period != 0 ? period : 1;
    int a = Attr(slot, ATTR_AGE);
    // The stored period, so a period of 0 makes one row only.
    if (a > Attr(slot, CORRIDOR_ATTR_LAST_ROW) * period) {
        FreeObject(slot);
        return;
    }
    Attr(slot, ATTR_AGE) = a + 1;
    if (a % p != 0) return;
    int k = a / p;
    int g = Attr(slot, ATTR_X);
    int half = 2 * (32 - GameStateAttr(GS_PHASE_LEVEL));
    if (half < 1) half = 0;
    half += WIDENING_UNIT * Attr(slot, CORRIDOR_ATTR_WIDENING);
    LayRow(k, g, half);
    Attr(slot, ATTR_X) += Attr(slot, CORRIDOR_ATTR_GAP_MOVE);
    Attr(slot, CORRIDOR_ATTR_WIDENING) += Attr(slot, CORRIDOR_ATTR_WIDENING_STEP);
    if (k % 2 == 1) {
        int s = SpawnEnemyOnAxes(g, ENTRY_V, KIND_BASIC);
        if (s > 0) {
            Attr(s, ATTR_VEL_X) = -6;
            Attr(s, ATTR_VEL_Y) = 6;
            Attr(s, ENEMY_ATTR_WORK16) = 1;
            Attr(s, ENEMY_ATTR_WORK17) = 0;
        }
    }
}
