// The player's ship: its start, its per-frame step from the game input word (steering, volleys,
// knock-back, the maximum-mode score, death), its sprite, and the break with its ring.
#include "world/player.h"

#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "base/wrapping.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player_shots.h"

static constexpr int DIFFICULTY_MILD = 0;
static constexpr int DIFFICULTY_RICH = 1;

static constexpr int STEER_STEP = 4;  // field units per frame on each axis
static constexpr int BANK_LIMIT = 8;

static constexpr int VOLLEY_COOLDOWN = 8;  // with the countdown below: a volley every 7th frame
static constexpr int VOLLEY_HEADING = 895;
static constexpr int VOLLEY_SPEED = 2400;
static constexpr int SHOT_SPRITE_PLAIN = 43;    // spark strip 43..50
static constexpr int SHOT_SPRITE_BOOSTED = 51;  // spark strip 51..58
static constexpr int SHOT_IDLE_MAX = 16;

static constexpr int KNOCKBACK_END = 30;  // the knock-back lasts while InvulnTimer stays at 30+
static constexpr int PUSH_BACK_PASSES = 8;

static constexpr int MULTIPLIER_STEP_FRAMES = 900;
static constexpr int MULTIPLIER_CAP_MILD = 3;
static constexpr int MULTIPLIER_CAP = 9;

static constexpr int DEATH_LEVEL_DROP = 3;
static constexpr int DEAD_FRAMES_WITH_STOCKS = 120;
static constexpr int DEAD_FRAMES_WITHOUT_STOCKS = 300;
static constexpr int DEAD_FRAMES_SHOT_HELD = 30;

static constexpr int PLAYER_DRAW_HEIGHT = 24;
static constexpr int PLAYER_FIRING_FRAMES = 4;  // 1028..1031 follow the idle 1024..1027
static constexpr int SPRITE_PLAYER_DEAD = 1032;
static constexpr int SPRITE_SHADOW = 68;

static constexpr int RING_SPARKS = 128;  // 8 heading steps apart: a full circle
static constexpr int RING_SPARK_SPACING = 8;
static constexpr int RING_GROWTH = 8;  // field units of radius per frame
static constexpr int RING_FADE = 4;    // alpha lost per frame, so it is gone after 64 frames
static constexpr int RING_SPRITE = 51;
static constexpr int RING_SPRITE_VARIANTS = 7;  // 51..58
static constexpr int RING_HEIGHT = 16;
static constexpr int RING_SCALE = 400;

int32_t gPlayerSlot = PLAYER_SLOT;
int32_t gPrevInputWord = 0;

static int32_t& PlayerAttr(int attr) { return ObjectAttr(gPlayerSlot, attr); }

static int TowardsZero(int v) { return v < 0 ? v + 1 : (v > 0 ? v - 1 : 0); }

bool InitPlayer() {
    FreeObject(PLAYER_SLOT);
    gPlayerSlot = PLAYER_SLOT;
    PlayerAttr(ATTR_KIND) = KIND_PLAYER;
    PlayerAttr(ATTR_X) = PLAYER_START_X;
    PlayerAttr(ATTR_Y) = PLAYER_START_Y;
    PlayerAttr(PLAYER_ATTR_LIFE) = PLAYER_FULL_LIFE;
    PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) =
        GameStateAttr(GS_DIFFICULTY) == DIFFICULTY_MILD ? BREAK_GAUGE_MILD_START : 0;
    PlayerAttr(PLAYER_ATTR_BREAK_GAUGE_MAX) = BREAK_GAUGE_FULL;
    return true;
}

bool IsNewlyPressed(int word, int bit) { return (word & bit) && !(gPrevInputWord & bit); }

bool IsBurstMode() { return PlayerAttr(PLAYER_ATTR_BURST_COUNT) > 0; }

// The shots, items and display read a full gauge as above 399, not against BreakGaugeMax.
bool IsMaximumMode() { return PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) > BREAK_GAUGE_FULL - 1; }

// ---------------------------------------------------------------------------------------------
// Death

// On the rich difficulty a death at a low level costs less of it.
static int DeathLevelDrop() {
    if (GameStateAttr(GS_DIFFICULTY) != DIFFICULTY_RICH) return DEATH_LEVEL_DROP;
    int level = GameStateAttr(GS_PHASE_LEVEL);
    return DEATH_LEVEL_DROP - (level < 17 ? 1 : 0) - (level < 12 ? 1 : 0);
}

// The wreck drifts with the floor until the life is counted lost; holding shot cuts the wait.
// gPrevInputWord is left alone, so a break held through death is not a new press afterwards.
static void UpdateDeadPlayer(int word) {
    if (PlayerAttr(PLAYER_ATTR_DEAD_FRAMES) == 0) {
        PlayMusic(MUSIC_NONE);
        ChangePhaseLevel(-DeathLevelDrop());
    }
    int x = PlayerAttr(ATTR_X);
    int y = PlayerAttr(ATTR_Y);
    DriftWithScroll(x, y);
    PlayerAttr(ATTR_X) = x;
    PlayerAttr(ATTR_Y) = y;
    int dead = PlayerAttr(PLAYER_ATTR_DEAD_FRAMES) += 1;
    // Stocks never go below 0; "< 1" keeps a damaged value from holding the wreck forever.
    bool hasStocks = GameStateAttr(GS_STOCKS) >= 1;
    if ((dead > DEAD_FRAMES_WITH_STOCKS && hasStocks) ||
        (dead > DEAD_FRAMES_WITHOUT_STOCKS && !hasStocks) ||
        (dead > DEAD_FRAMES_SHOT_HELD && (word & INPUT_SHOT))) {
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_LIFE_LOST;
        GameStateAttr(GS_CHECKPOINT_TEXT_TIMER) = 0;
        GameStateAttr(GS_MULTIPLIER) = 1;
    }
}

// ---------------------------------------------------------------------------------------------
// Alive

static void CountDownTimers(int& motionFlags) {
    int& invuln = PlayerAttr(PLAYER_ATTR_INVULN_TIMER);
    if (invuln > 0) invuln -= 1;
    if (invuln < KNOCKBACK_END && (motionFlags & PLAYER_KNOCKBACK)) motionFlags = 1;
    int& hurt = PlayerAttr(PLAYER_ATTR_HURT_TIMER);
    if (hurt > 0)
        hurt -= 1;
    else
        PlayerAttr(PLAYER_ATTR_DAMAGE_ACCUM) = 0;
}

// A full gauge pays 10 x level a frame (not while a time limit runs) and every 900 frames
// steps the multiplier and the level up once; neither during the tally.
static void UpdateMaximumMode() {
    if (GameStateAttr(GS_PLAY_STATE) != PLAY_STATE_PLAYING) return;
    if (PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) < PlayerAttr(PLAYER_ATTR_BREAK_GAUGE_MAX)) return;
    if (GameStateAttr(GS_TIME_LEFT) < 1)
        GameStateAttr(GS_SCORE) =
            AddWrapping(GameStateAttr(GS_SCORE), 10 * GameStateAttr(GS_PHASE_LEVEL));
    int& frames = PlayerAttr(PLAYER_ATTR_FULL_GAUGE_FRAMES);
    frames += 1;
    if (frames > MULTIPLIER_STEP_FRAMES - 1) {
        int cap =
            GameStateAttr(GS_DIFFICULTY) == DIFFICULTY_MILD ? MULTIPLIER_CAP_MILD : MULTIPLIER_CAP;
        if (GameStateAttr(GS_MULTIPLIER) < cap) {
            GameStateAttr(GS_MULTIPLIER) += 1;
            ChangePhaseLevel(+1);
            PlaySoundEffect(SE_BONUS);
        }
        frames = 0;
    }
}

static void UpdateShotIdle(int cooldown) {
    int& idle = PlayerAttr(PLAYER_ATTR_SHOT_IDLE);
    if (cooldown < 1) {
        if (idle < SHOT_IDLE_MAX) idle += 1;
    } else if (idle > 0) {
        idle -= 1;
    }
}

// The input is ignored whole: the ship is carried along and slows every third frame.
static void DriftKnockedBack(int& x, int& y, int& velX, int& velY) {
    x += velX;
    y += velY;
    if (PlayerAttr(PLAYER_ATTR_INVULN_TIMER) % 3 == 2) {
        velX = TowardsZero(velX);
        velY = TowardsZero(velY);
    }
}

// One axis: the bank leans into the held direction and eases back when neither is held.
static void SteerAxis(int word, int plusBit, int minusBit, int& pos, int& bank) {
    if (word & plusBit) {
        if (bank < BANK_LIMIT) bank += 1;
        pos += STEER_STEP;
    }
    if (word & minusBit) {
        if (bank > -BANK_LIMIT) bank -= 1;
        pos -= STEER_STEP;
    }
    if (!(word & (plusBit | minusBit))) bank = TowardsZero(bank);
}

// The volley fires from the steered position; its cooldown and sound happen even when both
// shots are refused.
static void FireAndBreak(int word, int x, int y, int& cooldown) {
    if (cooldown < 2 && (word & INPUT_SHOT)) {
        int sprite = (IsBurstMode() || IsMaximumMode()) ? SHOT_SPRITE_BOOSTED : SHOT_SPRITE_PLAIN;
        SpawnPlayerShot(x + 8, y - 24, VOLLEY_HEADING, VOLLEY_SPEED, sprite);
        SpawnPlayerShot(x + 24, y - 8, VOLLEY_HEADING, VOLLEY_SPEED, sprite);
        cooldown = VOLLEY_COOLDOWN;
        PlaySoundEffect(SE_PLAYER_SHOT);
    }
    if (cooldown > 0) cooldown -= 1;
    if (PlayerAttr(PLAYER_ATTR_BREAK_FRAMES_LEFT) < 1 &&
        PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) >= BREAK_GAUGE_READY &&
        IsNewlyPressed(word, INPUT_BREAK)) {
        StartBreak(x, y);
        PlaySoundEffect(SE_BREAK);  // also when the ring found no slot
    }
}

// Each pass pushes one unit along a diamond axis per edge passed, so a ship outside comes back
// by at most 8 units per axis per frame.
static void PushBackInside(int& x, int& y) {
    for (int pass = 0; pass < PUSH_BACK_PASSES; pass++) {
        int flags = FieldBorderFlags(x, y);
        if (flags & FIELD_BORDER_UPPER_LEFT) x += 1, y += 1;
        if (flags & FIELD_BORDER_UPPER_RIGHT) x -= 1, y += 1;
        if (flags & FIELD_BORDER_LOWER_RIGHT) x -= 1, y -= 1;
        if (flags & FIELD_BORDER_LOWER_LEFT) x += 1, y -= 1;
    }
}

void UpdatePlayer(int word) {
    PlayerAttr(ATTR_AGE) += 1;
    if (PlayerAttr(PLAYER_ATTR_LIFE) < 1) {
        UpdateDeadPlayer(word);
        return;
    }
    // Working copies, written back at the end: the steps in between read the attributes
    // for everything else.
    int x = PlayerAttr(ATTR_X);
    int y = PlayerAttr(ATTR_Y);
    int velX = PlayerAttr(ATTR_VEL_X);
    int velY = PlayerAttr(ATTR_VEL_Y);
    int cooldown = PlayerAttr(PLAYER_ATTR_SHOT_COOLDOWN);
    int motionFlags = PlayerAttr(PLAYER_ATTR_MOTION_FLAGS);

    CountDownTimers(motionFlags);
    UpdateMaximumMode();
    UpdateShotIdle(cooldown);
    if (motionFlags & PLAYER_KNOCKBACK) {
        DriftKnockedBack(x, y, velX, velY);
    } else {
        SteerAxis(word, INPUT_RIGHT, INPUT_LEFT, x, velX);
        SteerAxis(word, INPUT_DOWN, INPUT_UP, y, velY);
        FireAndBreak(word, x, y, cooldown);
    }
    PushBackInside(x, y);

    gPrevInputWord = word;
    PlayerAttr(PLAYER_ATTR_MOTION_FLAGS) = motionFlags;
    PlayerAttr(PLAYER_ATTR_SHOT_COOLDOWN) = cooldown;
    PlayerAttr(ATTR_X) = x;
    PlayerAttr(ATTR_Y) = y;
    PlayerAttr(ATTR_VEL_X) = velX;
    PlayerAttr(ATTR_VEL_Y) = velY;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void DrawPlayer() {
    int x = PlayerAttr(ATTR_X);
    int y = PlayerAttr(ATTR_Y);
    if (PlayerAttr(PLAYER_ATTR_LIFE) < 1) {
        // A wreck that drifted beyond an edge sinks below the floor.
        int o = FieldBorderFlags(x, y) != 0 ? FieldOvershoot(x, y) : 0;
        QueueSprite(x, y, -(o * o / 4), 100, 0, SPRITE_PLAYER_DEAD, 0, 0, SPRITE_SHADOW);
        return;
    }
    int age = PlayerAttr(ATTR_AGE);
    if (PlayerAttr(PLAYER_ATTR_INVULN_TIMER) >= 1 && age % 8 >= 4) return;  // the blink
    int sprite = SPRITE_PLAYER + ((age / 8) & 3) +
                 (PlayerAttr(PLAYER_ATTR_SHOT_COOLDOWN) > 0 ? PLAYER_FIRING_FRAMES : 0);
    int tilt = (PlayerAttr(ATTR_VEL_X) + PlayerAttr(ATTR_VEL_Y)) * 2;
    QueueSprite(x, y, PLAYER_DRAW_HEIGHT, 100, tilt, sprite, 0, 0, SPRITE_SHADOW);
}

// ---------------------------------------------------------------------------------------------
// The break

int StartBreak(int x, int y) {
    int slot = AllocObject();
    if (slot < 0) return -1;
    ObjectAttr(slot, ATTR_KIND) = KIND_BREAK_RING;
    ObjectAttr(slot, ATTR_X) = x;
    ObjectAttr(slot, ATTR_Y) = y;
    PlayerAttr(PLAYER_ATTR_BURST_COUNT) += 1;
    // The stage-script step drains the gauge a unit a frame, so the break lasts as many frames
    // as the gauge held.
    PlayerAttr(PLAYER_ATTR_BREAK_FRAMES_LEFT) = PlayerAttr(PLAYER_ATTR_BREAK_GAUGE);
    if (PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) < PlayerAttr(PLAYER_ATTR_BREAK_GAUGE_MAX))
        ChangePhaseLevel(-1);  // a break from a full gauge costs no level
    PlayerAttr(PLAYER_ATTR_FULL_GAUGE_FRAMES) = 0;
    CancelEnemyBullets(true);
    return slot;
}

// The ring outlives its picture: it stays, invisible, until the gauge has run dry and then
// ends the break. Its 128 draws a frame are game logic, made on skipped frames too.
void UpdateBreakRing(int slot) {
    int a = ObjectAttr(slot, ATTR_AGE);
    ObjectAttr(slot, ATTR_AGE) = a + 1;
    int alpha = 255 - RING_FADE * a;
    int radius = RING_GROWTH * a;
    if (PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) < 1) {
        PlayerAttr(PLAYER_ATTR_BURST_COUNT) = 0;
        GameStateAttr(GS_NEXT_SUSHI_KIND) = 0;  // the sushi order starts again
        FreeObject(slot);
        return;
    }
    if (alpha <= 0) return;
    int cx = ObjectAttr(slot, ATTR_X);
    int cy = ObjectAttr(slot, ATTR_Y);
    for (int i = 0; i < RING_SPARKS; i++) {
        int dx, dy;
        PolarToXY(a + RING_SPARK_SPACING * i, radius, radius, dx, dy);
        int sprite = RING_SPRITE + GetRandom(RING_SPRITE_VARIANTS);
        QueueSprite(cx + dx, cy + dy, RING_HEIGHT, RING_SCALE, 0, sprite, SPRITE_FLAG_ADD, alpha,
                    0);
    }
}
