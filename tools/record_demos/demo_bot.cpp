// The player of the demo recordings. Each frame it picks the nearest enemy that shots can hurt,
// steers to the point from which its volleys meet that enemy, and weighs the nine ways to move
// against where the enemy fire will be over the next frames, breaking when there is no way out.
// After its careful spell it stops dodging, so that the recording ends on its own.
#include "tools/record_demos/demo_bot.h"

#include <cstdint>
#include <cstdlib>

#include "base/replay_stream.h"
#include "data/enemy_kind_table.h"
#include "enemies/enemy_kinds.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

constexpr int RAW_SHOT = RAW_INPUT_BUTTON1;  // the default key assignment
constexpr int RAW_BREAK = RAW_INPUT_BUTTON2;

constexpr int STEER_STEP = 4;  // the ship's field units per frame on each axis
constexpr int FIXED_ONE = 256;

// Volleys leave the ship up and to the right along a line on which x + y barely changes: to hit
// a point the ship's x + y must be the point's plus this.
constexpr int SHOT_LINE_OFFSET = 16;
constexpr int SHOT_X_PER_FRAME_256 = 1686;
constexpr int STANDOFF = 150;

constexpr int LOOK_AHEAD = 14;         // frames of enemy fire weighed for each way to move
constexpr int BULLET_CLEARANCE = 15;   // a bullet closer than this counts as a hit
constexpr int CONTACT_CLEARANCE = 14;  // beyond an enemy's own radius
constexpr int OUTSIDE_PENALTY = 1000000;
constexpr int DANGER_WEIGHT = 4000;
constexpr int BREAK_DANGER = 3 * DANGER_WEIGHT * LOOK_AHEAD * LOOK_AHEAD / 4;

struct Move {
    int dx, dy;
};
constexpr Move MOVES[] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                          {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

DemoBotStyle gStyle;
int gFrames;
int gLastWord;

int32_t& A(int slot, int attr) { return ObjectAttr(slot, attr); }

bool IsEnemy(int slot) {
    int kind = A(slot, ATTR_KIND);
    return kind >= KIND_ENEMY && kind < KIND_ENEMY + ENEMY_KINDS;
}

bool Inside(int x, int y) { return FieldBorderFlags(x, y) == 0; }

// The nearest enemy that shots can hurt and that stands on the field, or -1.
int ChooseTarget(int px, int py) {
    int best = -1;
    int bestD = 0;
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++) {
        if (!IsEnemy(s) || A(s, ENEMY_ATTR_LIFE) >= LIFE_INVULNERABLE) continue;
        if (!Inside(A(s, ATTR_X), A(s, ATTR_Y))) continue;
        int d = DistanceSq(px, py, A(s, ATTR_X), A(s, ATTR_Y));
        if (best < 0 || d < bestD) {
            best = s;
            bestD = d;
        }
    }
    return best;
}

// On the target's shot line, led by its motion over the shots' flight, STANDOFF to its lower
// left and slid along the line until it lies inside the field.
void Goal(int target, int px, int& gx, int& gy) {
    gx = PLAYER_START_X;
    gy = PLAYER_START_Y;
    if (target < 0) return;
    int tx = A(target, ATTR_X), ty = A(target, ATTR_Y);
    int flight = std::abs(tx - px) * FIXED_ONE / SHOT_X_PER_FRAME_256;
    int sum = tx + ty + (A(target, ATTR_VEL_X) + A(target, ATTR_VEL_Y)) * flight + SHOT_LINE_OFFSET;
    for (int d = STANDOFF; d < 600; d += 8) {
        int x = tx - d, y = sum - x;
        if (Inside(x - 16, y) && Inside(x + 16, y + 16) && Inside(x, y + 32)) {
            gx = x;
            gy = y;
            return;
        }
    }
}

// The nearest enemy bullet at the ship's height, for the reckless spell.
bool NearestBullet(int px, int py, int& bx, int& by) {
    bool found = false;
    int bestD = 0;
    for (int i = 0; i < gBulletCount; i++) {
        int b = gBulletList[i];
        if (b <= 0 || A(b, ATTR_KIND) != KIND_ENEMY_BULLET) continue;
        int d = DistanceSq(px, py, A(b, ATTR_X), A(b, ATTR_Y));
        if (!found || d < bestD) {
            found = true;
            bestD = d;
            bx = A(b, ATTR_X);
            by = A(b, ATTR_Y);
        }
    }
    return found;
}

// How badly the ship would be hit holding the move for the look-ahead; early hits weigh most.
// The bullets of frame k meet the ship where the moves before that frame left it.
int Danger(int px, int py, const Move& m) {
    int danger = 0;
    for (int k = 1; k <= LOOK_AHEAD; k++) {
        int x = px + STEER_STEP * m.dx * (k - 1);
        int y = py + STEER_STEP * m.dy * (k - 1);
        if (!Inside(x, y)) danger += OUTSIDE_PENALTY;
        int weight = (LOOK_AHEAD + 1 - k) * (LOOK_AHEAD + 1 - k);
        for (int i = 0; i < gBulletCount; i++) {
            int b = gBulletList[i];
            if (b <= 0 || A(b, ATTR_KIND) != KIND_ENEMY_BULLET) continue;
            if (A(b, BULLET_ATTR_HEIGHT) != BULLET_PLAYER_HEIGHT) continue;
            int bx = (A(b, BULLET_ATTR_FIXED_X) + k * A(b, ATTR_VEL_X)) / FIXED_ONE;
            int by = (A(b, BULLET_ATTR_FIXED_Y) + k * A(b, ATTR_VEL_Y)) / FIXED_ONE;
            if (DistanceSq(x, y, bx, by) < BULLET_CLEARANCE * BULLET_CLEARANCE)
                danger += DANGER_WEIGHT * weight;
        }
        for (int i = 0; i < gEnemyCount; i++) {
            int e = gEnemyList[i];
            if (e <= 0 || !IsEnemy(e)) continue;
            if (EnemyKindTable[A(e, ATTR_KIND) - KIND_ENEMY].ContactDamage <= 0) continue;
            int r = A(e, ENEMY_ATTR_RADIUS) + CONTACT_CLEARANCE;
            int ex = A(e, ATTR_X) + k * A(e, ATTR_VEL_X);
            int ey = A(e, ATTR_Y) + k * A(e, ATTR_VEL_Y);
            if (DistanceSq(x, y, ex, ey) < r * r) danger += DANGER_WEIGHT * weight;
        }
    }
    return danger;
}

int DistanceAfter(int px, int py, const Move& m, int gx, int gy) {
    int x = px + STEER_STEP * m.dx * LOOK_AHEAD / 2;
    int y = py + STEER_STEP * m.dy * LOOK_AHEAD / 2;
    return std::abs(x - gx) + std::abs(y - gy);
}

int DirectionBits(const Move& m) {
    int word = 0;
    if (m.dx > 0) word |= RAW_INPUT_RIGHT;
    if (m.dx < 0) word |= RAW_INPUT_LEFT;
    if (m.dy > 0) word |= RAW_INPUT_DOWN;
    if (m.dy < 0) word |= RAW_INPUT_UP;
    return word;
}

// Close enough to the goal: stand still rather than dither around it.
constexpr int GOAL_SLACK = 3;

// After the careful spell the ship still aims but no longer dodges; if it still lives after this
// it flies into the fire.
constexpr int CARELESS_FRAMES = 20 * 60;

int AimingInput(int px, int py, bool dodging) {
    int gx, gy;
    Goal(ChooseTarget(px, py), px, gx, gy);
    int bestScore = 0, bestDanger = 0;
    const Move* best = &MOVES[0];
    for (const Move& m : MOVES) {
        int danger = dodging ? Danger(px, py, m) : 0;
        int distance = DistanceAfter(px, py, m, gx, gy);
        if (m.dx == 0 && m.dy == 0 && std::abs(px - gx) + std::abs(py - gy) <= GOAL_SLACK)
            distance = 0;
        int score = danger + distance;
        if (&m == &MOVES[0] || score < bestScore) {
            best = &m;
            bestScore = score;
            bestDanger = danger;
        }
    }
    int word = RAW_SHOT | DirectionBits(*best);
    bool breakReady = A(PLAYER_SLOT, PLAYER_ATTR_BREAK_GAUGE) >= BREAK_GAUGE_READY &&
                      A(PLAYER_SLOT, PLAYER_ATTR_BREAK_FRAMES_LEFT) < 1;
    if (breakReady && bestDanger >= BREAK_DANGER && !(gLastWord & RAW_BREAK)) word |= RAW_BREAK;
    return word;
}

// Straight for the nearest bullet, or the nearest enemy when no fire is about.
int RecklessInput(int px, int py) {
    int gx, gy;
    if (!NearestBullet(px, py, gx, gy)) {
        int target = ChooseTarget(px, py);
        if (target < 0) return RAW_SHOT;
        gx = A(target, ATTR_X);
        gy = A(target, ATTR_Y);
    }
    Move m{gx > px + 2 ? 1 : (gx < px - 2 ? -1 : 0), gy > py + 2 ? 1 : (gy < py - 2 ? -1 : 0)};
    return RAW_SHOT | DirectionBits(m);
}

}  // namespace

void ResetDemoBot(const DemoBotStyle& style) {
    gStyle = style;
    gFrames = 0;
    gLastWord = 0;
}

int NextDemoBotInput() {
    gFrames++;
    int px = A(PLAYER_SLOT, ATTR_X), py = A(PLAYER_SLOT, ATTR_Y);
    int word = RAW_SHOT;  // holding shot also cuts the wreck's wait short
    if (A(PLAYER_SLOT, PLAYER_ATTR_LIFE) >= 1) {
        if (gFrames <= gStyle.carefulFrames)
            word = AimingInput(px, py, true);
        else if (gFrames <= gStyle.carefulFrames + CARELESS_FRAMES)
            word = AimingInput(px, py, false);
        else
            word = RecklessInput(px, py);
    }
    gLastWord = word;
    return word;
}
