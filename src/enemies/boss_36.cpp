// The fourth area's last boss: kind 36's fans, bullet freeze and swinging crosses, its next form
// 38 sending rings of satellites, and the satellites that spiral out of it firing as they go.
#include "enemies/boss_36.h"

#include <cmath>
#include <cstdint>

#include "base/sound.h"
#include "enemies/enemy_common.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_sprite_ids.h"
#include "enemies/enemy_step.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"

// Both forms fight from the middle of the field.
static constexpr int POST_X = 400, POST_Y = 480;
static constexpr int ARRIVAL_STEP = 4;

static int PhaseLevel() { return GameStateAttr(GS_PHASE_LEVEL); }

// --- Boss 36 -------------------------------------------------------------------------------------

// Every enemy bullet in the table, listed this frame or not, slows to a drift. Heading, speed and
// behaviour stay, so a bullet that turns later flies on at its old speed.
static void FreezeEnemyBullets() {
    constexpr int BULLET_BITS = KIND_BIT_ENEMY | KIND_BIT_BULLET;
    PlaySoundEffect(SE_27);
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        if ((Attr(s, ATTR_KIND) & BULLET_BITS) != BULLET_BITS) continue;
        Attr(s, ATTR_VEL_X) = FROZEN_BULLET_VEL_X;
        Attr(s, ATTR_VEL_Y) = FROZEN_BULLET_VEL_Y;
        Attr(s, ATTR_SPRITE) = SPRITE_ORB_AMBER;
    }
}

// A 384-frame cycle: turning fans for 192 frames, the freeze, a pause, then twin crosses swung
// by a sine for the last 128.
static void Fight36(int x, int y, int a, int L) {
    constexpr int FREEZE_AT = 192, WARNING_AT = 160;
    int r = a % 384;
    if (r < FREEZE_AT) {
        int m = a % 16;
        if (a % 2 == 0 && m < L / 3 + 5) {
            int h = (a / 16) % 2 == 0 ? -2 * a : 2 * a;
            SpawnBulletFan(x, y, h, 640 + 12 * L + 32 * m, SPRITE_RING_BLUE, 8, BULLET_PLAIN, 8,
                           128);
            if (a % 4 == 0) PlaySoundEffect(SE_ENEMY_SHOT);
        }
        if (r == WARNING_AT) PlaySoundEffect(SE_11);
    }
    if (r == FREEZE_AT) FreezeEnemyBullets();
    if (r > 255) {
        constexpr int CROSS_BASE = 639;
        int w = SinOffset(a, 80, 4 * L + 192) + CROSS_BASE;
        SpawnBulletFan(x, y, w, 640 + 16 * L, SPRITE_ORB_BLUE, 8, BULLET_PLAIN, 4, 16);
        SpawnBulletFan(x, y, w + 512, 640 + 16 * L, SPRITE_ORB_BLUE, 8, BULLET_PLAIN, 4, 16);
        if (L > 10 && a % 2 == 0 && a % 16 < 8)
            SpawnBulletFan(x, y, 3 * a, 800 + 16 * L, SPRITE_ARROW_AMBER, 8, BULLET_PLAIN, 16, 64);
        if (a % 4 == 0) PlaySoundEffect(SE_28);
    }
}

// Walks from where the carrier set it down to the middle of the field and starts its cycle from
// a == 0 on the frame after it arrives.
void UpdateEnemyKind36(int slot) {
    int a = TakeAge(slot);
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 1;
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    int state = Attr(slot, BOSS36_ATTR_STATE);
    if (state < BOSS36_FIGHTING) {
        StepTowardsPoint(x, y, POST_X, POST_Y, ARRIVAL_STEP);
        if (x == POST_X && y == POST_Y) {
            state = BOSS36_FIGHTING;
            Attr(slot, ATTR_AGE) = 0;
        }
    } else {
        Fight36(x, y, a, PhaseLevel());
    }
    Attr(slot, BOSS36_ATTR_STATE) = state;
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    UpdateEnemyCommon(slot);
}

// --- Boss 38 -------------------------------------------------------------------------------------

// n satellites evenly round the turn, each ring turning the other way from the one before.
static void LaunchSatellites(int slot, int x, int y, int a, int L) {
    int n = L / 7 + 3;
    for (int i = 0; i < n; i++) {
        int t = SpawnEnemy(x, y, KIND_SATELLITE);
        if (t == -1) continue;
        Attr(t, SATELLITE_ATTR_START_ANGLE) = a % 1024 + 1024 * i / n;
        Attr(t, SATELLITE_ATTR_LEVEL) = L;
        Attr(t, SATELLITE_ATTR_TURN) = 2 * ((a / 128) % 2) - 1;
        Attr(t, ENEMY_ATTR_PARENT_SLOT) = slot;
    }
    PlaySoundEffect(SE_27);
}

// Keeps the scroll at two steps a frame, sends satellites every 128 frames and adds aimed fans as
// its life runs low.
static void Fight38(int slot, int x, int y, int a, int L) {
    constexpr int SATELLITES_AT = 64, FAST_SCROLL = -2;
    GameStateAttr(GS_SCROLL_SPEED) = FAST_SCROLL;
    if (a % 128 == SATELLITES_AT) LaunchSatellites(slot, x, y, a, L);
    int life = Attr(slot, ENEMY_ATTR_LIFE);
    if (L > 7 && life < 50 * L && a % 2 == 0) {
        // A fan whose spread breathes with a sine.
        SpawnBulletFan(x, y, AngleToPlayer(x, y), 960 + 32 * L, SPRITE_ARROW_RED, 8, BULLET_PLAIN,
                       8, 96 - L + SinOffset(a, 32, 64));
        if (a % 16 == 0) PlaySoundEffect(SE_ENEMY_SHOT);
    }
    if (life < 20 * L && a % 16 == 0)
        SpawnBulletFan(x, y, AngleToPlayer(x, y) + 32, 800 + 24 * L, SPRITE_ARROW_BLUE, 8,
                       BULLET_PLAIN, 16, 64);
}

// Comes to the middle of the field if it is not there already; its age runs on through the
// arrival, so the first ring comes at the first a % 128 == 64.
void UpdateEnemyKind38(int slot) {
    constexpr int ARRIVAL_SCROLL = 1;
    int a = TakeAge(slot);
    GameStateAttr(GS_BOSS_GAUGE_LAYERS) = 0;
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    int state = Attr(slot, BOSS36_ATTR_STATE);
    if (state < BOSS36_FIGHTING) {
        GameStateAttr(GS_SCROLL_SPEED) = ARRIVAL_SCROLL;
        if (a == 0) PlaySoundEffect(SE_BREAK);
        StepTowardsPoint(x, y, POST_X, POST_Y, ARRIVAL_STEP);
        if (x == POST_X && y == POST_Y) state = BOSS36_FIGHTING;
    } else {
        Fight38(slot, x, y, a, PhaseLevel());
    }
    Attr(slot, BOSS36_ATTR_STATE) = state;
    Attr(slot, ATTR_X) = x;
    Attr(slot, ATTR_Y) = y;
    UpdateEnemyCommon(slot);
}

// --- Satellite, kind 37 --------------------------------------------------------------------------

// Four bullets that climb at different rates, then six plain ones in a small hexagon.
static void SatelliteVolley(int x, int y, int h, int speed) {
    constexpr int RISERS = 4, HEX_POINTS = 6;
    constexpr int HEX_DX[HEX_POINTS] = {-8, -4, 4, 8, -4, 4};
    constexpr int HEX_DY[HEX_POINTS] = {0, -4, -4, 0, 4, 4};
    for (int j = 0; j < RISERS; j++) {
        int q = RISERS - j;
        int sprite = j == 0 ? SPRITE_LARGE_ORB_AMBER : SPRITE_ORB_VIOLET;
        int b = SpawnEnemyBullet(x, y + 2 * q, h, speed, sprite, 4, BULLET_HEIGHT_RAMP);
        if (b <= 0) continue;
        int height = 2 * q + BULLET_PLAYER_HEIGHT;
        Attr(b, BULLET_ATTR_HEIGHT) = height;
        Attr(b, BULLET_ATTR_FIXED_HEIGHT) = height * 256;
        Attr(b, BULLET_ATTR_HEIGHT_SPEED) = 10 * q;
    }
    for (int i = 0; i < HEX_POINTS; i++)
        SpawnEnemyBullet(x + HEX_DX[i], y + HEX_DY[i], h, speed, SPRITE_SMALL_ORB_AMBER, 4,
                         BULLET_PLAIN);
    PlaySoundEffect(SE_28);
}

// Spirals out of its boss, the radius its age, turning spin steps a frame. Each frame of its hit
// flash costs the boss one life; it dies unrewarded once it has passed a field edge.
void UpdateEnemyKind37(int slot) {
    constexpr int PARENT_HIT_FLASH = 8;
    int parent = Attr(slot, ENEMY_ATTR_PARENT_SLOT);
    int lv = Attr(slot, SATELLITE_ATTR_LEVEL);
    int d = Attr(slot, SATELLITE_ATTR_TURN);
    int k0 = Attr(slot, SATELLITE_ATTR_START_ANGLE);
    int a = TakeAge(slot);
    int spin = lv / 5 + 3;
    int x = Attr(slot, ATTR_X), y = Attr(slot, ATTR_Y);
    if (a % (14 - spin) == 0) SatelliteVolley(x, y, d * (k0 - (spin - 1) * a), 480 + 12 * lv);
    if (FieldBorderFlags(x, y) != 0) {
        Attr(slot, ENEMY_ATTR_LIFE) = 0;
        Attr(slot, ENEMY_ATTR_UNREWARDED) += 1;
    }
    // Once its boss is gone the slot is free or holds something else: it must not be hurt, and
    // the satellite circles the origin a free slot would give, which lies beyond the field, so it
    // is lost unrewarded just as it would be about the empty slot.
    bool parentLives = SlotHoldsKind(parent, KIND_ENEMY + KIND_BOSS38);
    if (parentLives && Attr(slot, ENEMY_ATTR_HIT_FLASH) > 0) {
        Attr(parent, ENEMY_ATTR_LIFE) -= 1;
        Attr(parent, ENEMY_ATTR_HIT_FLASH) = PARENT_HIT_FLASH;
    }
    int cx = parentLives ? Attr(parent, ATTR_X) : 0;
    int cy = parentLives ? Attr(parent, ATTR_Y) : 0;
    int g = d * (spin * a + k0);
    Attr(slot, ATTR_X) = cx + static_cast<int>(std::cos(g * PI_SINGLE / 512) * a);
    Attr(slot, ATTR_Y) = cy + static_cast<int>(std::sin(g * PI_SINGLE / 512) * a);
    UpdateEnemyCommon(slot);
}
