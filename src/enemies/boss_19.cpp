// The third area's closing boss: the body 19 that hands its damage to its parts 20 and 21 and,
// once both are gone, runs its scripted destruction to the next form; and the gauge tracker 22.
#include "enemies/boss_19.h"

#include <cstdint>

#include "base/kit.h"
#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_step.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

// Where the parts hang from the body.
static constexpr int PART20_DX = 32, PART20_DY = 32;
static constexpr int PART21_DX = -80, PART21_DY = -32;

static constexpr int OPENING_FULL =
    16;  // the body's opening runs from -16 (part 21) to 16 (part 20)

static bool HoldsEnemy(int slot, int enemyKind) {
    return SlotHoldsKind(slot, KIND_ENEMY + enemyKind);
}

static int StepTowards(int v, int target) { return v < target ? v + 1 : (v > target ? v - 1 : v); }

// --- Body, kind 19 -------------------------------------------------------------------------------

static void SpawnPartsAndTracker(const EnemyStep& b) {
    int slot = b.slot;
    int tracker = SpawnEnemy(0, 0, KIND_GAUGE_TRACKER);
    if (tracker != -1) Attr(tracker, TRACKER_ATTR_BODY) = slot;
    // A failed spawn leaves -1 in the body's attribute: no slot holds it, so the part counts as
    // destroyed.
    int part20 = SpawnEnemy(b.x + PART20_DX, b.y + PART20_DY, KIND_PART20);
    Attr(slot, BOSS19_ATTR_PART20) = part20;
    if (part20 != -1) Attr(part20, ENEMY_ATTR_PARENT_SLOT) = slot;
    if (tracker != -1) Attr(tracker, TRACKER_ATTR_PART20) = part20;
    int part21 = SpawnEnemy(b.x + PART21_DX, b.y + PART21_DY, KIND_PART21);
    Attr(slot, BOSS19_ATTR_PART21) = part21;
    if (part21 != -1) Attr(part21, ENEMY_ATTR_PARENT_SLOT) = slot;
    if (tracker != -1) Attr(tracker, TRACKER_ATTR_PART21) = part21;
}

static void RunEntry(const EnemyStep& b) {
    if (b.a == 40) PlaySoundEffect(SE_EXPLOSION_SMALL);
    if (b.a == 48) PlaySoundEffect(SE_14);
    if (b.a == 64) {
        PlaySoundEffect(SE_27);
        SpawnPartsAndTracker(b);
    }
}

static void PassDamage(int part, int kind, int e) {
    constexpr int FLASH = 8;
    if (!HoldsEnemy(part, kind)) return;
    Attr(part, ENEMY_ATTR_LIFE) -= e;
    Attr(part, ENEMY_ATTR_HIT_FLASH) = FLASH;
}

// The body keeps its life; every part alive takes the whole excess. Damage dealt during the entry
// waits here until the first frame after it.
static void HandDamageToParts(int slot) {
    int e = BOSS19_HELD_LIFE - Attr(slot, ENEMY_ATTR_LIFE);
    if (e <= 0) return;
    PassDamage(Attr(slot, BOSS19_ATTR_PART20), KIND_PART20, e);
    PassDamage(Attr(slot, BOSS19_ATTR_PART21), KIND_PART21, e);
    Attr(slot, ENEMY_ATTR_LIFE) = BOSS19_HELD_LIFE;
}

static void FireVolley(const EnemyStep& b, int heading) {
    int L = b.level;
    for (int i = 0; i <= L / 7 + 1; i++)
        SpawnBulletFan(b.x, b.y, heading + 6 * i, 440 + 32 * L + 16 * i, SPRITE_ORB_RED, 16,
                       BULLET_PLAIN, 24, 43);
    PlaySoundEffect(SE_28);
}

// Headings 384..895 point to the left half of the turn: the player is on the lower-left side.
static bool PlayerToTheLeft(int h) { return h >= 384 && h <= 895; }

static void StartPartRun(int part, int kind) {
    constexpr int RUN_FRAMES = 48;
    if (!HoldsEnemy(part, kind)) return;
    Attr(part, PART_ATTR_RUN_LEFT) = RUN_FRAMES;
    Attr(part, PART_ATTR_RUN_COUNT) = 0;
}

// Over 256 frames it opens towards part 20 and starts its run, closes, then opens towards part 21.
static void RunOpeningCycle(const EnemyStep& b) {
    int slot = b.slot;
    int m = b.a % 256;
    if (m == 96) StartPartRun(Attr(slot, BOSS19_ATTR_PART20), KIND_PART20);
    if (m == 192) StartPartRun(Attr(slot, BOSS19_ATTR_PART21), KIND_PART21);
    int o = Attr(slot, BOSS19_ATTR_OPENING);
    if (m >= 96 && m <= 143) {
        if (o < OPENING_FULL) o += 1;
    } else if (o > 0) {
        o -= 1;
    }
    if (m >= 192) {
        if (o > -OPENING_FULL) o -= 1;
    } else if (o < 0) {
        o += 1;
    }
    Attr(slot, BOSS19_ATTR_OPENING) = o;
    if (m == 0 || m == 96 || m == 144 || m == 192) PlaySoundEffect(SE_14);
}

static void FightWithBothParts(EnemyStep& b) {
    constexpr int REST_FRAMES = 63;
    int slot = b.slot;
    GameStateAttr(GS_SCROLL_SPEED) = 1;
    if (b.a % 64 == 5) FireVolley(b, 7 * b.a);
    // Every 64 frames at rest it steps along the diagonal towards the player's side; the brake
    // stops it again.
    if (b.vx == 0 && b.vy == 0) Attr(slot, BOSS19_ATTR_TIMER) += 1;
    if (Attr(slot, BOSS19_ATTR_TIMER) > REST_FRAMES) {
        int v;
        if (PlayerToTheLeft(AngleToPlayer(b.x, b.y)))
            v = b.x > 440 ? -4 : 5;
        else
            v = b.x < 560 ? 4 : -5;
        b.vx = b.vy = v;
        Attr(slot, BOSS19_ATTR_TIMER) = 0;
    }
    RunOpeningCycle(b);
}

// With one part left it sways continuously towards the player's side and opens towards that part.
static void FightWithOnePart(EnemyStep& b) {
    int slot = b.slot;
    if (b.a % 8 == 0) {
        if (PlayerToTheLeft(AngleToPlayer(b.x, b.y))) {
            if (b.x > 440) {
                if (b.vx > -4) {
                    b.vx -= 1;
                    b.vy -= 1;
                }
            } else {
                b.vx = b.vy = 5;
            }
        } else {
            if (b.x < 560) {
                if (b.vx < 4) {
                    b.vx += 1;
                    b.vy += 1;
                }
            } else {
                b.vx = b.vy = -5;
            }
        }
    }
    int target =
        HoldsEnemy(Attr(slot, BOSS19_ATTR_PART21), KIND_PART21) ? -OPENING_FULL : OPENING_FULL;
    Attr(slot, BOSS19_ATTR_OPENING) = StepTowards(Attr(slot, BOSS19_ATTR_OPENING), target);
    if (b.a % 48 == 5) FireVolley(b, -7 * b.a);
}

// 32 bursts of debris and sparks at random points around the body.
static void LargeExplosion(const EnemyStep& b) {
    for (int i = 0; i < 32; i++) {
        int r = 32 + GetRandom(128);
        int h = GetRandom(ANGLE_STEPS);
        int dx, dy;
        PolarToXY(h, r, r, dx, dy);
        int debrisHeight = 32 + GetRandom(64);
        SpawnDebrisBurst(b.x + dx, b.y + dy, debrisHeight, 16, 800, SPRITE_DEBRIS);
        int sparkHeight = 32 + GetRandom(64);
        SpawnSparkBurst(b.x + dx, b.y + dy, sparkHeight, 16, 800, SPRITE_SPARK_AMBER);
    }
    PlaySoundEffect(SE_EXPLOSION_LARGE);
}

// Pulse down to 23; true once there.
static bool PulseDown(int slot) {
    if (Attr(slot, BOSS19_ATTR_PULSE) > 23) {
        Attr(slot, BOSS19_ATTR_PULSE) -= 1;
        return false;
    }
    return true;
}

// Pulse up to the given value; true once there.
static bool PulseUp(int slot, int top) {
    if (Attr(slot, BOSS19_ATTR_PULSE) < top) {
        Attr(slot, BOSS19_ATTR_PULSE) += 1;
        return false;
    }
    return true;
}

// Wait out 60 frames with a beat every 24.
static bool WaitSixtyFrames(int slot) {
    int t = Attr(slot, BOSS19_ATTR_TIMER) + 1;
    Attr(slot, BOSS19_ATTR_TIMER) = t;
    if (t % 24 == 12) PlaySoundEffect(SE_14);
    if (t <= 59) return false;
    Attr(slot, BOSS19_ATTR_TIMER) = 0;
    return true;
}

// One action of the destruction sequence; the result is the next state. Some states act on even
// frames only.
static int RunDestructionState(EnemyStep& b, int state) {
    constexpr int POST_X = 400, POST_Y = 480, NEXT_FORM_DX = -40, NEXT_FORM_DY = 16;
    constexpr int NEXT_FORM_AFTER = 119;
    int slot = b.slot;
    bool even = b.a % 2 == 0;
    switch (state) {
        case 0:
            if (b.x != POST_X || b.y != POST_Y) return 0;
            PlaySoundEffect(SE_14);
            return 1;
        case 1:
        case 3:
            if (!even) return state;
            if (state == 3) PlaySoundEffect(SE_EXPLOSION_SMALL);
            if (!PulseDown(slot)) return state;
            PlaySoundEffect(SE_12);
            PlaySoundEffect(SE_14);
            Attr(slot, BOSS19_ATTR_TIMER) = 0;
            return state + 1;
        case 2:
            if (!even || !PulseUp(slot, 40)) return 2;
            SpawnDebrisBurst(b.x, b.y, 16, 16, 800, SPRITE_DEBRIS);
            SpawnSparkBurst(b.x, b.y, 16, 16, 800, SPRITE_SPARK_AMBER);
            PlaySoundEffect(SE_EXPLOSION_SMALL);
            return 3;
        case 4:
        case 7:
            return WaitSixtyFrames(slot) ? state + 1 : state;
        case 5:
        case 8:
        case 10:
            if (even) PlaySoundEffect(SE_EXPLOSION_SMALL);
            if (!PulseUp(slot, 28)) return state;
            PlaySoundEffect(SE_12);
            return state + 1;
        case 6:
        case 9:
            if (even) PlaySoundEffect(SE_EXPLOSION_SMALL);
            if (!PulseDown(slot)) return state;
            PlaySoundEffect(SE_12);
            return state + 1;
        case 11:
            if (!PulseDown(slot)) return 11;
            LargeExplosion(b);
            return 12;
        case 12: {
            int t = Attr(slot, BOSS19_ATTR_TIMER) + 1;
            Attr(slot, BOSS19_ATTR_TIMER) = t;
            if (t <= NEXT_FORM_AFTER) return 12;
            PlaySoundEffect(SE_CHECKPOINT);
            SpawnEnemy(b.x + NEXT_FORM_DX, b.y + NEXT_FORM_DY, KIND_BOSS23);
            GameStateAttr(GS_SCROLL_SPEED) = 1;
            return BOSS19_STATE_LEAVING;
        }
        default:
            // Drifts off without its edge protection, so the common step takes it away beyond the
            // edge; its held life means it is never shot down.
            b.x -= 2;
            b.y += 2;
            Attr(slot, ENEMY_ATTR_FLAGS) = 0;
            return state;
    }
}

static void RunDestruction(EnemyStep& b) {
    constexpr int POST_X = 400, POST_Y = 480;
    int slot = b.slot;
    if (Attr(slot, BOSS19_ATTR_STATE) < 3) StepTowardsPoint(b.x, b.y, POST_X, POST_Y, 4);
    // First the body closes; nothing else happens until it has.
    int o = Attr(slot, BOSS19_ATTR_OPENING);
    if (o != 0) {
        Attr(slot, BOSS19_ATTR_TIMER) = 0;
        if (o == OPENING_FULL || o == -OPENING_FULL) PlaySoundEffect(SE_14);
        o = StepTowards(o, 0);
        Attr(slot, BOSS19_ATTR_OPENING) = o;
        if (o == 0) {
            PlaySoundEffect(SE_12);
            GameStateAttr(GS_SCROLL_SPEED) = 0;
        }
        return;
    }
    int state = RunDestructionState(b, Attr(slot, BOSS19_ATTR_STATE));
    Attr(slot, BOSS19_ATTR_STATE) = state;
    if ((state > 2 && b.a % 8 == 0) || state > 11) {
        int r1 = RandomSigned(16);
        int r2 = GetRandom(64);
        int r3 = GetRandom(64);
        int r4 = GetRandom(64);
        SpawnDebris(b.x + r4 - 32, b.y + r3 - 32, 32 + r2, 640 + r1, 1200, SPRITE_DEBRIS, 200);
    }
}

static void Unfold(int slot, int a) {
    constexpr int UNFOLDED = 96, PULSE_TOP = 48;
    if (Attr(slot, BOSS19_ATTR_STATE) >= 1) return;
    Attr(slot, BOSS19_ATTR_UNFOLD) += a / 8;
    if (Attr(slot, BOSS19_ATTR_UNFOLD) < UNFOLDED) return;
    Attr(slot, BOSS19_ATTR_UNFOLD) = UNFOLDED;
    if (Attr(slot, BOSS19_ATTR_PULSE) < PULSE_TOP) Attr(slot, BOSS19_ATTR_PULSE) += 1;
}

// It stays on the right half of the field, and on the left edge of it until the destruction.
static void MoveWithinBounds(EnemyStep& b) {
    constexpr int RIGHT_LIMIT = 560, LEFT_LIMIT = 400;
    MoveByVelocity(b);
    if (b.x > RIGHT_LIMIT) {
        int over = b.x - RIGHT_LIMIT;
        b.x -= over;
        b.y -= over;
    }
    if (Attr(b.slot, BOSS19_ATTR_STATE) < 1 && b.x < LEFT_LIMIT) {
        int under = LEFT_LIMIT - b.x;
        b.x += under;
        b.y += under;
    }
}

void UpdateEnemyKind19(int slot) {
    constexpr int WALLS_EVERY = 60, WALLS_AT = 30;
    constexpr int WALL_X = 448, WALL_Y = 208;
    EnemyStep b = BeginStep(slot);
    // Before the parts exist both slots read 0, which never holds an enemy: both count as missing.
    int missing = (HoldsEnemy(Attr(slot, BOSS19_ATTR_PART20), KIND_PART20) ? 0 : 1) +
                  (HoldsEnemy(Attr(slot, BOSS19_ATTR_PART21), KIND_PART21) ? 0 : 1);
    // With one part left it sways without braking.
    if (missing != 1) BrakeOnEighthFrame(b);
    Unfold(slot, b.a);
    if (b.a < BOSS19_ENTRY_ENDS_AT) {
        RunEntry(b);
    } else {
        if (Attr(slot, BOSS19_ATTR_STATE) < 1 && b.a % WALLS_EVERY == WALLS_AT)
            SpawnEnemy(WALL_X, WALL_Y, KIND_FLOATING_WALL);
        HandDamageToParts(slot);
        if (missing == 0)
            FightWithBothParts(b);
        else if (missing == 1)
            FightWithOnePart(b);
        else
            RunDestruction(b);
    }
    MoveWithinBounds(b);
    StoreAndFinish(b);
}

// --- Parts, kinds 20 and 21 ----------------------------------------------------------------------

struct PartKind {
    int kind, otherKind;
    int otherSlotAttr;  // the body's attribute naming the other part
    int dx, dy;
    int fullLife;
    int openingTarget;  // where it opens the body to when alone
    int windowPeriod;   // its firing window when alone is a % windowPeriod < 3L + 64
};

static constexpr PartKind PART20 = {KIND_PART20, KIND_PART21, BOSS19_ATTR_PART21, PART20_DX,
                                    PART20_DY,   480,         OPENING_FULL,       192};
static constexpr PartKind PART21 = {KIND_PART21, KIND_PART20, BOSS19_ATTR_PART20, PART21_DX,
                                    PART21_DY,   800,         -OPENING_FULL,      128};

static bool OpenedTowards(const PartKind& p, int opening) {
    return p.openingTarget > 0 ? opening >= OPENING_FULL : opening <= -OPENING_FULL;
}

// Kind 20 fires on even counts of its run, kind 21 on every ninth.
static bool IsVolleyCount(const PartKind& p, int count) {
    return p.kind == KIND_PART20 ? count % 2 == 0 : count % 9 == 0;
}

static void FireVolley(const PartKind& p, int slot, int a, int level, int count) {
    int L = level;
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);  // where it was placed last frame
    if (p.kind == KIND_PART20) {
        // Two bullets that burst into streams, to the lower-right and the upper-left, moving out
        // along the run.
        int w = count;
        for (int i = -1; i <= 1; i += 2)
            SpawnEnemyBulletFlash(x + 2 * w - 64, y + 64 - 2 * w, 383 + 256 * i, L * w + 64,
                                  SPRITE_NEEDLE_VIOLET, 8, BULLET_BURST_STREAMS);
        PlaySoundEffect(SE_28);
        return;
    }
    int last = L / 3 + 1;
    for (int i = 0; i <= last; i++)
        SpawnBulletFan(x, y, 7 * a, 640 + 32 * L + 48 * i,
                       i == last ? SPRITE_NEEDLE_CYAN : SPRITE_EGG_VIOLET, 4, BULLET_PLAIN, 12, 85);
    PlaySoundEffect(SE_ENEMY_SHOT);
}

static void FireRunStep(const PartKind& p, int slot, int a, int level, int& count) {
    if (count < 1) PlaySoundEffect(SE_12);
    if (IsVolleyCount(p, count)) FireVolley(p, slot, a, level, count);
    count += 1;
}

// While the other part lives it fires the runs the body starts, opened by the body; alone it opens
// the body itself and fires inside its own window.
static void UpdatePart(int slot, const PartKind& p) {
    int a = TakeAge(slot);
    int L = GameStateAttr(GS_PHASE_LEVEL);
    int body = Attr(slot, ENEMY_ATTR_PARENT_SLOT);
    int left = Attr(slot, PART_ATTR_RUN_LEFT);
    int count = Attr(slot, PART_ATTR_RUN_COUNT);
    if (Attr(slot, PART_ATTR_ALONE) < 1) {
        // The opening copied last frame decides this frame's fire.
        if (OpenedTowards(p, Attr(slot, PART_ATTR_OPENING)) && left > 0) {
            FireRunStep(p, slot, a, L, count);
            left -= 1;
        }
        Attr(slot, PART_ATTR_OPENING) = SlotAttrOrZero(body, BOSS19_ATTR_OPENING);
        if (!HoldsEnemy(SlotAttrOrZero(body, p.otherSlotAttr), p.otherKind)) {
            Attr(slot, ENEMY_ATTR_LIFE) = p.fullLife;
            Attr(slot, PART_ATTR_ALONE) = 1;
        }
    } else {
        int o = Attr(slot, PART_ATTR_OPENING);
        if (o != p.openingTarget)
            Attr(slot, PART_ATTR_OPENING) = StepTowards(o, p.openingTarget);
        else if (a % p.windowPeriod < 3 * L + 64)
            FireRunStep(p, slot, a, L, count);
        else
            count = 0;
    }
    // It hangs from the body wherever the body stands now, whatever its own velocity.
    Attr(slot, ATTR_X) = SlotAttrOrZero(body, ATTR_X) + p.dx;
    Attr(slot, ATTR_Y) = SlotAttrOrZero(body, ATTR_Y) + p.dy;
    Attr(slot, PART_ATTR_RUN_LEFT) = left;
    Attr(slot, PART_ATTR_RUN_COUNT) = count;
    UpdateEnemyCommon(slot);
}

void UpdateEnemyKind20(int slot) { UpdatePart(slot, PART20); }
void UpdateEnemyKind21(int slot) { UpdatePart(slot, PART21); }

// --- Gauge tracker, kind 22 ----------------------------------------------------------------------

// Shows part 20 while it lives, then part 21, then the body, with one layer under the bar for each
// living part. Once the body is gone it writes nothing at all.
void UpdateBossGaugeTracker(int slot) {
    int body = Attr(slot, TRACKER_ATTR_BODY);
    if (!HoldsEnemy(body, KIND_BOSS19)) return;
    int target = body, count = 0;
    int part21 = Attr(slot, TRACKER_ATTR_PART21);
    if (HoldsEnemy(part21, KIND_PART21)) {
        target = part21;
        count++;
    }
    int part20 = Attr(slot, TRACKER_ATTR_PART20);
    if (HoldsEnemy(part20, KIND_PART20)) {
        target = part20;
        count++;
    }
    GameStateAttr(GS_BOSS_LABEL) = EnemyKindTable[Attr(target, ATTR_KIND) - KIND_ENEMY].GaugeLabel;
    int p = Attr(target, ENEMY_ATTR_LIFE) * 100 / Attr(target, ENEMY_ATTR_MAX_LIFE);
    int gauge = GameStateAttr(GS_BOSS_GAUGE);
    if (gauge < p) gauge += 1;
    if (gauge > p) gauge -= 1;
    GameStateAttr(GS_BOSS_GAUGE) = gauge;
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = count;
}
