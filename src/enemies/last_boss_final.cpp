// The last boss's form 57 with the minions (kind 61) that orbit the field's middle and carry its
// wounds, and the final form 58 running its cycle of thirty states; both drop the scenery away.
#include "enemies/last_boss_final.h"

#include <cmath>
#include <cstdint>

#include "base/kit.h"
#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_sprites.h"
#include "enemies/enemy_step.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

static constexpr int SPARK_HEIGHT = 16;
static constexpr int SPARK_RISING = 767;  // up the screen
static constexpr int SPARK_SPEED = 1600;

static int32_t& PlayerAttr(int attr) { return ObjectAttr(gPlayerSlot, attr); }

static void RaiseSceneryFallSpeed() {
    int32_t& speed = PlayerAttr(PLAYER_ATTR_SCENERY_FALL_SPEED);
    if (speed < MAX_SCENERY_FALL_SPEED) speed += 1;
}

// A rising spark jittered by up to two units, y drawn before x, before the spark's own draws.
static void SparkNear(int x, int y, int sprite, int scale) {
    int g1 = GetRandom(2);
    int g2 = GetRandom(2);
    SpawnSpark(x + g2, y + g1, SPARK_HEIGHT, SPARK_RISING, SPARK_SPEED, sprite, scale);
}

// --- Kind 57 -------------------------------------------------------------------------------------

// A ring of twelve sparks about the field's middle, growing out to 240; from the point the
// phase picks, every 128 frames a minion while fewer fly than it wants.
static void RunRing(const EnemyStep& f) {
    constexpr int RING_POINTS = 12, RING_STEP = 85, FULL_RADIUS = 240, RING_SCALE = 100;
    int slot = f.slot, a = f.a;
    int r = a < 80 ? 2 * a + 80 : FULL_RADIUS;
    for (int i = 0; i < RING_POINTS; i++) {
        int heading = RING_STEP * i + a / 8;
        int dx, dy;
        PolarToXY(heading, r, r, dx, dy);
        // From one unit short of the point, so that the jitter spreads them about it.
        SparkNear(FIELD_CENTRE_X - 1 + dx, FIELD_CENTRE_Y - 1 + dy, SPRITE_SPARK_BLUE, RING_SCALE);
        if (r != FULL_RADIUS || a % 128 != 32 || i != ((a / 32) * 5) % RING_POINTS) continue;
        if (Attr(slot, BOSS57_ATTR_MINIONS_WANTED) <= Attr(slot, BOSS57_ATTR_MINIONS)) continue;
        int m = SpawnEnemy(FIELD_CENTRE_X + dx, FIELD_CENTRE_Y + dy, KIND_MINION);
        int colour = GetRandom(3);  // drawn whether or not the minion came
        if (m != -1) {
            Attr(m, MINION_ATTR_COLOUR) = colour;
            Attr(m, MINION_ATTR_HEADING) = heading % ANGLE_STEPS;
            Attr(m, MINION_ATTR_RADIUS) = r;
            Attr(m, ENEMY_ATTR_PARENT_SLOT) = slot;
        }
        Attr(slot, BOSS57_ATTR_MINIONS) += 1;  // a minion that could not be made counts as sent
    }
}

// Sits beyond the upper-right edge where no shot reaches; it fires from the field's middle and
// loses life only through its minions' hits. It wants more of them as it weakens.
void UpdateEnemyKind57(int slot) {
    constexpr int POST_X = 560, POST_Y = 320, WALK_SPEED = 4, RISEN_HEIGHT = 80;
    constexpr int WANT_LIFE = 1200, WANT_STEP = 120;
    EnemyStep f = BeginStep(slot);
    BrakeOnEighthFrame(f);
    int L = f.level, a = f.a;
    if (a == 12) PlaySoundEffect(SE_BREAK);
    StepTowardsPoint(f.x, f.y, POST_X, POST_Y, WALK_SPEED);
    int minions = CountListedEnemies(KIND_MINION);
    PlayerAttr(PLAYER_ATTR_SCENERY_DROP) += 1;
    GameStateAttr(GS_BOSS_FORMS_LEFT) = (a < 180 && a % 8 < 4) ? 2 : 1;
    Attr(slot, BOSS57_ATTR_MINIONS) = minions;
    int wanted = (WANT_LIFE - Attr(slot, ENEMY_ATTR_LIFE)) / WANT_STEP + L / 3 + 3;
    Attr(slot, BOSS57_ATTR_MINIONS_WANTED) =
        wanted < BOSS57_MAX_MINIONS ? wanted : BOSS57_MAX_MINIONS;
    RunRing(f);
    if (a % 512 == 240) RaiseSceneryFallSpeed();
    if (Attr(slot, ENEMY_ATTR_HEIGHT) < RISEN_HEIGHT) Attr(slot, ENEMY_ATTR_HEIGHT) += 1;
    if (a % 4 == 0)
        SpawnBulletFanNoFlash(FIELD_CENTRE_X, FIELD_CENTRE_Y, 13 * a, 512,
                              SPRITE_LARGE_ORB_CYAN + 4 * ((a / 32) % 4), 112, BULLET_PLAIN, 32,
                              32);
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    MoveStoreAndFinish(f);
}

// --- Kind 61, the minion -------------------------------------------------------------------------

// Its place on the orbit: spread evenly with the minions in higher slots counted before it, and
// turning with the parent's age.
static int OrbitTarget(int slot, int parent, int level) {
    int k = 0;
    for (int i = 0; i < gEnemyCount; i++) {
        int s = gEnemyList[i];
        if (s > slot && ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + KIND_MINION) k++;
    }
    // The parent counts every listed minion each frame, so this is 0 only for a minion that was
    // left out of a full enemy list; it then takes its place as if it were the only one.
    int n = Attr(parent, BOSS57_ATTR_MINIONS);
    if (n < 1) n = 1;
    int age = Attr(parent, ATTR_AGE);
    return ((ANGLE_STEPS * k) / n + (age * level) / 7) % ANGLE_STEPS;
}

// One unit per pass the shorter way round. The heading is kept in 0..1023: a remainder that kept
// the sign would leave a heading below 0 that never meets a target across the half turn and
// circles for good.
static int SteerTowards(int w, int target, int passes) {
    constexpr int HALF_TURN = 511;
    for (int i = 0; i < passes; i++) {
        if (target > w) w += (target - HALF_TURN > w) ? -1 : 1;
        if (target < w) w += (target + HALF_TURN < w) ? 1 : -1;
    }
    return (w % ANGLE_STEPS + ANGLE_STEPS) % ANGLE_STEPS;
}

static void FireSlowAimedShot(int slot, int x, int y, int level) {
    SpawnEnemyBulletFlash(x, y, AngleToPlayer(x, y), 4 * level + 160,
                          SPRITE_RING_AMBER + 4 * Attr(slot, MINION_ATTR_COLOUR), 0, BULLET_PLAIN);
    PlaySoundEffect(SE_28);
}

// Closes in from 240 to 176 over its first 64 frames, keeps its place among the others and fires
// aimed streams. Each frame of its hit flash costs its parent one life; without a parent it dies
// with its rewards.
void UpdateEnemyKind61(int slot) {
    constexpr int CLOSING_FRAMES = 64, FACING_FRAME_TIME = 12, PARENT_FLASH = 8;
    EnemyStep m = BeginStep(slot);
    int x = m.x, y = m.y, a = m.a, L = m.level;
    int w = Attr(slot, MINION_ATTR_HEADING);
    int rd = Attr(slot, MINION_ATTR_RADIUS);
    int parent = Attr(slot, ENEMY_ATTR_PARENT_SLOT);
    if (a == 0) PlaySoundEffect(SE_27);
    if (!SlotHoldsKind(parent, KIND_ENEMY + KIND_BOSS57)) {
        Attr(slot, ENEMY_ATTR_LIFE) = 0;
    } else {
        w = SteerTowards(w, OrbitTarget(slot, parent, L), L / 5 + 3);
        if (Attr(slot, ENEMY_ATTR_HIT_FLASH) > 0) {
            Attr(parent, ENEMY_ATTR_LIFE) -= 1;
            Attr(parent, ENEMY_ATTR_HIT_FLASH) = PARENT_FLASH;
        }
    }
    if (a < CLOSING_FRAMES) rd -= 1;
    int dx, dy;
    PolarToXY(w, rd, rd, dx, dy);
    // Both volleys leave from last frame's place.
    if (a % (96 - 2 * L) == 0 && !FireAimedShotOrBonus(slot, 8 * L + 320, 2, 0, L / 7 + 3))
        FireSlowAimedShot(slot, x, y, L);  // even at close range it fires something
    if (L > 7 && a % 96 == 32) FireSlowAimedShot(slot, x, y, L);
    x = FIELD_CENTRE_X + dx;
    y = FIELD_CENTRE_Y + dy;
    int facing = AngleToPlayer(x, y);
    int frame = (a / FACING_FRAME_TIME) % 4;
    if (frame == 3) frame = 1;
    Attr(slot, ATTR_SPRITE) = SPRITE_MINION_BASE + 8 * frame + ((facing + 320) / 128) % 8;
    Attr(slot, MINION_ATTR_HEADING) = w;
    Attr(slot, MINION_ATTR_RADIUS) = rd;
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    UpdateEnemyCommon(slot);
}

// --- Kind 58, the final form ---------------------------------------------------------------------

enum class Boss58Action {
    Entry,
    SweepA,
    SweepB,
    DashForward,
    DashBack,
    HoppingRings,
    TwinBursts,
    Restart
};

// The states in the order they follow each other; after the last the cycle starts again at 1.
static constexpr Boss58Action STATE_ACTIONS[BOSS58_STATE_CYCLE_END + 1] = {
    Boss58Action::Entry,                                                              // 0
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashForward,  // 1..3
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashBack,     // 4..6
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashBack,     // 7..9
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashForward,  // 10..12
    Boss58Action::SweepA,     Boss58Action::SweepB,                                   // 13, 14
    Boss58Action::SweepA,     Boss58Action::HoppingRings, Boss58Action::DashForward,  // 15..17
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashBack,     // 18..20
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashBack,     // 21..23
    Boss58Action::SweepA,     Boss58Action::SweepB,       Boss58Action::DashForward,  // 24..26
    Boss58Action::SweepA,     Boss58Action::SweepB,                                   // 27, 28
    Boss58Action::TwinBursts, Boss58Action::Restart,                                  // 29, 30
};

struct Boss58State {
    int st;  // state
    int t;   // frames spent in it
};

static void NextState(Boss58State& s) {
    s.st += 1;
    s.t = 0;
}

// Walks to its post, and leaves the entry only once it stands there and has shown itself.
static void RunEntry(EnemyStep& f, Boss58State& s) {
    constexpr int WALK_SPEED = 4, ENTRY_AT_LEAST = 240, SPARKS = 8, SPARK_RING = 32;
    constexpr int SPARK_SCALE = 100;
    StepTowardsPoint(f.x, f.y, BOSS58_POST_X, BOSS58_POST_Y, WALK_SPEED);
    if (f.x == BOSS58_POST_X && f.y == BOSS58_POST_Y && f.a >= ENTRY_AT_LEAST) NextState(s);
    for (int i = 0; i < SPARKS; i++) {
        int h = GetRandom(ANGLE_STEPS);
        int dx, dy;
        PolarToXY(h, SPARK_RING, SPARK_RING, dx, dy);
        SpawnSpark(f.x + dx, f.y + dy, SPARK_HEIGHT, h, SPARK_SPEED, SPRITE_SPARK_AMBER,
                   SPARK_SCALE);
    }
}

// A line of bullets swung through a quarter turn over 32 frames, all along the aim taken on the
// first frame, each frame's line faster; below a life that rises with the level they split.
static void RunSweep(EnemyStep& f, Boss58State& s, bool second) {
    constexpr int SWEEP_FRAMES = 32;
    int slot = f.slot, L = f.level, t = s.t;
    if (t < 1) {
        Attr(slot, BOSS58_ATTR_AIM) = AngleToPlayer(f.x, f.y);
        PlaySoundEffect(SE_03);
    }
    int g = second ? 512 - 23 * t : 23 * t + 256;
    int life = Attr(slot, ENEMY_ATTR_LIFE);
    int code = BULLET_PLAIN;
    if (!second && life < 20 * (L / 4) + 200) code = BULLET_SPLIT_TWO;
    if (second && life < 20 * (L / 4) + 160) code = BULLET_LATE_SPLIT;
    int sprite = second ? SPRITE_SMALL_ORB_VIOLET : SPRITE_SMALL_ORB_AMBER;
    for (int i = 0; i <= L / 3 + 2; i++) {
        int r = 12 * i + 32;
        int dx, dy;
        PolarToXY(g, r, r, dx, dy);
        SpawnEnemyBulletFlash(f.x + dx, f.y + dy, Attr(slot, BOSS58_ATTR_AIM),
                              16 * L + 24 * t + 640, sprite, 0, code);
    }
    s.t += 1;
    if (s.t >= SWEEP_FRAMES) NextState(s);
}

// Lasts until the brake has run the dash down to rest.
static void RunDash(EnemyStep& f, Boss58State& s, int speed) {
    if (s.t < 1) {
        f.vx = speed;
        f.vy = speed;
        PlaySoundEffect(SE_CHECKPOINT);
    }
    s.t += 1;
    if (f.vx == 0 && f.vy == 0) NextState(s);
}

// Three volleys of six concentric rings from beside the body, all along one aim; the outer
// rings hop highest.
static void RunHoppingRings(EnemyStep& f, Boss58State& s) {
    constexpr int SIDE = 32, RINGS = 6, OUTER_POINTS = 32, INNER_POINTS = 8, STATE_FRAMES = 64;
    int slot = f.slot, L = f.level, t = s.t;
    if (t < 1) Attr(slot, BOSS58_ATTR_AIM) = AngleToPlayer(f.x - SIDE, f.y + SIDE);
    if (t % 16 == 0 && t < 48) {
        int h = Attr(slot, BOSS58_ATTR_AIM) + 4 * t - 64;
        for (int j = 0; j < RINGS; j++) {
            int m = j == RINGS - 1 ? OUTER_POINTS : INNER_POINTS;
            int radius = 8 * j + 16;
            for (int i = 0; i < m; i++) {
                int dx, dy;
                PolarToXY((ANGLE_STEPS / m) * i + 7 * j, radius, radius, dx, dy);
                int b = SpawnEnemyBullet(f.x + dx - SIDE, f.y + dy + SIDE, h, 32 * L + 800,
                                         SPRITE_SMALL_ORB_BLUE, 0, BULLET_HOP);
                if (b > 0) Attr(b, BULLET_ATTR_HEIGHT_SPEED) = j + 2;
            }
        }
        PlaySoundEffect(SE_18);
    }
    s.t += 1;
    if (s.t >= STATE_FRAMES) NextState(s);
}

// Two bursts crossing towards the body's front corner, quickening as they go.
static void RunTwinBursts(EnemyStep& f, Boss58State& s) {
    constexpr int BURST_FRAMES = 20, LEAVES_AFTER = 49;
    int slot = f.slot, L = f.level, t = s.t;
    if (t < 1) {
        Attr(slot, BOSS58_ATTR_AIM) = AngleToPlayer(f.x, f.y);
        PlaySoundEffect(SE_12);
    }
    if (t < BURST_FRAMES) {
        for (int k = -1; k <= 1; k += 2)
            SpawnEnemyBulletFlash(f.x + 4 * t - 64, f.y + 64 - 4 * t,
                                  Attr(slot, BOSS58_ATTR_AIM) + 256 * k, 2 * L * t + 64,
                                  SPRITE_NEEDLE_RED, 8, BULLET_BURST_STREAMS);
        if (t % 2 == 0) PlaySoundEffect(SE_28);
    }
    if (t > LEAVES_AFTER) NextState(s);
    // Counted on after the change as well, so the cycle's first sweep starts a frame in: it then
    // keeps the bursts' aim and takes none of its own.
    s.t += 1;
}

static void RunState(EnemyStep& f, Boss58State& s) {
    if (s.st < 0 || s.st > BOSS58_STATE_CYCLE_END) return;
    switch (STATE_ACTIONS[s.st]) {
        case Boss58Action::Entry:
            RunEntry(f, s);
            break;
        case Boss58Action::SweepA:
            RunSweep(f, s, false);
            break;
        case Boss58Action::SweepB:
            RunSweep(f, s, true);
            break;
        case Boss58Action::DashForward:
            RunDash(f, s, 4);
            break;
        case Boss58Action::DashBack:
            RunDash(f, s, -4);
            break;
        case Boss58Action::HoppingRings:
            RunHoppingRings(f, s);
            break;
        case Boss58Action::TwinBursts:
            RunTwinBursts(f, s);
            break;
        case Boss58Action::Restart:
            s.st = 1;
            break;
    }
}

// Sinks to its fighting height before its twin fans start; from 240 on and above level 4 the
// fans bounce off the top on a beat that slows with the level.
static void SinkOrFireTwinFans(const EnemyStep& f) {
    constexpr int FIGHT_HEIGHT = 32, TWIN_OFFSET = 16, TWIN_SPEED = 2400, BOUNCE_FROM = 240;
    // Down the field from the front corner, up it from the back one.
    constexpr int TWIN_FRONT_HEADING = 64, TWIN_BACK_HEADING = 703;
    int slot = f.slot, L = f.level, a = f.a;
    if (Attr(slot, ENEMY_ATTR_HEIGHT) > FIGHT_HEIGHT) {
        Attr(slot, ENEMY_ATTR_HEIGHT) -= 1;
        return;
    }
    int code =
        (a % (L / 7 + 16) == 0 && L > 4 && a >= BOUNCE_FROM) ? BULLET_BOUNCE_TOP : BULLET_PLAIN;
    int u = static_cast<int>(std::sin(a * PI_SINGLE / 48) * 96);
    SpawnBulletFan(f.x + TWIN_OFFSET, f.y + TWIN_OFFSET, TWIN_FRONT_HEADING + u, TWIN_SPEED,
                   SPRITE_EGG_VIOLET, 3, code, 6, 64);
    SpawnBulletFan(f.x - TWIN_OFFSET, f.y - TWIN_OFFSET, TWIN_BACK_HEADING - u, TWIN_SPEED,
                   SPRITE_EGG_VIOLET, 3, code, 6, 64);
}

// Sparks rising from the field's four corners.
static void SparkCorners() {
    constexpr int CORNERS[4][2] = {{16, 624}, {256, 864}, {384, 256}, {632, 496}};
    constexpr int CORNER_SPARK_SCALE = 150;
    for (const auto& c : CORNERS) SparkNear(c[0], c[1], SPRITE_SPARK_AMBER, CORNER_SPARK_SCALE);
}

// Leaves an afterimage of itself every other frame once it has shown itself.
static void LeaveAfterimage(int slot, int x, int y, int a) {
    constexpr int AFTERIMAGE_FROM = 120, LIFT = 16, SINK = 8;
    if (a < AFTERIMAGE_FROM || a % 2 != 0) return;
    SpawnFadingSprite(x, y - LIFT,
                      Attr(slot, ENEMY_ATTR_HEIGHT) + HoverWobbleTable[(a / 8) & 15] - SINK, 100, 0,
                      0, Attr(slot, ATTR_SPRITE), 0, 0);
}

void UpdateEnemyKind58(int slot) {
    EnemyStep f = BeginStep(slot);
    BrakeOnEighthFrame(f);
    int a = f.a;
    Boss58State s = {Attr(slot, BOSS58_ATTR_STATE), Attr(slot, BOSS58_ATTR_STATE_FRAME)};
    if (a == 0) PlaySoundEffect(SE_BREAK);
    if (a == 40) PlaySoundEffect(SE_CHECKPOINT);
    if (a == 100) PlaySoundEffect(SE_12);
    GameStateAttr(GS_BOSS_FORMS_LEFT) = (a < 180 && a % 8 < 4) ? 1 : 0;
    RunState(f, s);
    SinkOrFireTwinFans(f);
    SparkCorners();
    PlayerAttr(PLAYER_ATTR_SCENERY_DROP) += 1;
    GameStateAttr(GS_SCROLL_SPEED) = 0;
    if (a % 8 == 0) RaiseSceneryFallSpeed();
    Attr(slot, BOSS58_ATTR_STATE) = s.st;
    Attr(slot, BOSS58_ATTR_STATE_FRAME) = s.t;
    MoveStoreAndFinish(f);
    // Only while it lives on: the common step may have freed the slot.
    if (ObjectAttr(slot, ATTR_KIND) == KIND_ENEMY + KIND_BOSS58) LeaveAfterimage(slot, f.x, f.y, a);
}
