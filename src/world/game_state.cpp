// The game-state object: new game, area and stretch set-up, and the shared operations on score,
// phase level, bullets and enemies that many parts of the game call.
#include "world/game_state.h"

#include "base/kit.h"
#include "base/settings.h"
#include "base/wrapping.h"
#include "data/stage_scripts.h"
#include "enemies/enemy_kinds.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/items.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/stage_script.h"

static constexpr int AREA_START_SCROLL_SPEED = -6;
static constexpr int LEVEL_FLASH_FRAMES = 30;
static constexpr int EASY_MAX_PHASE_LEVEL = 10;
static constexpr int PROXIMITY_RADIUS_BASE = 135;
static constexpr int PROXIMITY_RADIUS_MAX = 240;
static constexpr int PROXIMITY_POPUP_CELLS = 3;
static constexpr int CANCEL_SPARK_HEIGHT = 16;
static constexpr int CANCEL_SPARK_SPRITE = 43;  // first frame of its spark strip
static constexpr int CANCEL_SPARK_SCALE = 160;
static constexpr int CANCELLED_ITEMS_PER_FRAME = 8;

int32_t gGameStateSlot = FIRST_ALLOC_SLOT;

int GetGameStateAttr(int n) {
    if (n < 0 || n >= OBJECT_ATTRS) return 0;
    return GameStateAttr(n);
}

void SetGameStateAttr(int n, int value) {
    if (n < 0 || n >= OBJECT_ATTRS) return;
    GameStateAttr(n) = value;
}

void InitGameState(int difficulty) {
    ClearAllObjects();
    ClearEffects();
    gGameStateSlot = AllocObject();  // the table was just cleared: always slot 2
    GameStateAttr(GS_KIND) = KIND_GAME_STATE;
    GameStateAttr(GS_DIFFICULTY) = difficulty;
    GameStateAttr(GS_PHASE_LEVEL) = 10 * difficulty + 1;
    GameStateAttr(GS_STOCKS) = GetSetting(SETTING_PLAYER_STOCKS);
    GameStateAttr(GS_SCORE) = 0;
    GameStateAttr(GS_NEXT_EXTEND_SCORE) = EXTEND_SCORE_STEP;
    GameStateAttr(GS_MULTIPLIER) = 1;
    GameStateAttr(GS_START_STOCKS) = GetSetting(SETTING_PLAYER_STOCKS);
}

// The word after the next end instruction from p, or -1 when the table ends first.
static int NextScriptStart(int p) {
    while (p < STAGE_SCRIPT_WORDS) {
        int op = StageScriptTable[p];
        p += (op >= 0 && op < SCRIPT_OPCODES) ? StageOpLengthTable[op] : 1;
        if (op == SCRIPT_OP_END) return p;
    }
    return -1;
}

// Area n's script starts after the n-th end instruction. An area index beyond the scripts (only
// a damaged setting or replay could ask for one) starts the last script rather than running off
// the table.
static int AreaScriptStart(int area) {
    int p = 0;
    for (int i = 0; i < area; i++) {
        int next = NextScriptStart(p);
        if (next < 0 || NextScriptStart(next) < 0) break;
        p = next;
    }
    return p;
}

// ScriptPos and BackdropOffset are left alone: the stretch start that follows copies them from
// the checkpoint values written here.
void StartArea(int area) {
    int start = AreaScriptStart(area);
    ClearObjectsExceptGameState();
    ClearEffects();
    GameStateAttr(GS_AREA) = area;
    GameStateAttr(GS_CHECKPOINT_SCRIPT_POS) = start;
    GameStateAttr(GS_SCROLL_SPEED) = AREA_START_SCROLL_SPEED;
    GameStateAttr(GS_CHECKPOINT_SCROLL_SPEED) = AREA_START_SCROLL_SPEED;
    GameStateAttr(GS_CHECKPOINT_BACKDROP_OFFSET) = 0;
    GameStateAttr(GS_AREA_SUSHI_COUNT) = 0;
    GameStateAttr(GS_AREA_KILLS) = 0;
    // A flash left pending by the last area (or the last game) would make the first bullet here
    // draw a random number that a playback begun at this area does not: every area starts clean.
    gMuzzleFlashPending = false;
    if (GameStateAttr(GS_MODE_FLAGS) & MODE_PLAYBACK) return;  // a replay never moves progress
    SetSetting(SETTING_CONTINUE_AREA, area);
    int furthest = SETTING_FURTHEST_AREA + GameStateAttr(GS_DIFFICULTY);
    if (GetSetting(furthest) < area) SetSetting(furthest, area);
}

// Keeps kills, stocks, level, multiplier, scroll position, script variables, boss display and
// the text timers: a lost life costs the player only the stretch since the checkpoint.
int RestartFromCheckpoint() {
    ClearObjectsExceptGameState();
    ClearEffects();
    GameStateAttr(GS_FRAME) = 0;
    GameStateAttr(GS_SCRIPT_POS) = GameStateAttr(GS_CHECKPOINT_SCRIPT_POS);
    GameStateAttr(GS_SCROLL_SPEED) = GameStateAttr(GS_CHECKPOINT_SCROLL_SPEED);
    GameStateAttr(GS_BACKDROP_OFFSET) = GameStateAttr(GS_CHECKPOINT_BACKDROP_OFFSET);
    GameStateAttr(GS_SCRIPT_WAIT) = 0;
    GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
    GameStateAttr(GS_TALLY_FRAME) = 0;
    GameStateAttr(GS_TIME_LEFT) = 0;
    GameStateAttr(GS_AREA_SUSHI_COUNT) = 0;
    GameStateAttr(GS_NEXT_SUSHI_KIND) = 0;
    GameStateAttr(GS_BOSS_LABEL) = 0;
    if (GameStateAttr(GS_MODE_FLAGS) & MODE_PRACTICE) GameStateAttr(GS_SCORE) = 0;
    InitPlayer();
    return 0;
}

// The flash runs again even when the level could not move, so a capped level still shows it.
void ChangePhaseLevel(int delta) {
    int level = GameStateAttr(GS_PHASE_LEVEL) + delta;
    if (level < MIN_PHASE_LEVEL) level = MIN_PHASE_LEVEL;
    if (level > MAX_PHASE_LEVEL) level = MAX_PHASE_LEVEL;
    int difficulty = GameStateAttr(GS_DIFFICULTY);
    if (difficulty == 0 && level > EASY_MAX_PHASE_LEVEL) level = EASY_MAX_PHASE_LEVEL;
    if (difficulty == 2) level = MAX_PHASE_LEVEL;
    GameStateAttr(GS_LEVEL_FLASH_TIMER) = LEVEL_FLASH_FRAMES;
    GameStateAttr(GS_PHASE_LEVEL) = level;
}

// Holding fire widens the ring; higher levels narrow it.
int ProximityRadius() {
    int radius = PROXIMITY_RADIUS_BASE + 6 * ObjectAttr(gPlayerSlot, PLAYER_ATTR_SHOT_IDLE) -
                 5 * (GameStateAttr(GS_PHASE_LEVEL) / 2);
    return radius > PROXIMITY_RADIUS_MAX ? PROXIMITY_RADIUS_MAX : radius;
}

void AwardProximityScore(int x, int y) {
    int value = GameStateAttr(GS_PHASE_LEVEL) * 10;
    SpawnScorePopup(x - 16, y, value, PROXIMITY_POPUP_CELLS);
    GameStateAttr(GS_SCORE) = AddWrapping(GameStateAttr(GS_SCORE), value);
}

// The entry is blanked without asking whether the bullet is listed this frame: one spawned this
// frame (ListIndex 0) blanks entry 0, and replays depend on which entries that skips. The range
// test only keeps a damaged ListIndex from writing outside the list.
void RemoveBullet(int slot) {
    if (!(ObjectAttr(slot, ATTR_KIND) & KIND_BIT_BULLET)) return;
    int index = ObjectAttr(slot, ATTR_LIST_INDEX);
    if (index >= 0 && index < MAX_BULLET_LIST) gBulletList[index] = 0;
    FreeObject(slot);
}

// Every enemy bullet in the table, listed or not, in slot order. The scale draw and the item
// count happen for every bullet whether or not the spark or the item could be made.
void CancelEnemyBullets(bool toItems) {
    int n = 0;
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        int kind = ObjectAttr(s, ATTR_KIND);
        if (!(kind & KIND_BIT_ENEMY) || !(kind & KIND_BIT_BULLET)) continue;
        int x = ObjectAttr(s, ATTR_X);
        int y = ObjectAttr(s, ATTR_Y);
        int r = GetRandom(80);
        SpawnSpark(x, y, CANCEL_SPARK_HEIGHT, 0, 0, CANCEL_SPARK_SPRITE, CANCEL_SPARK_SCALE + r);
        if (toItems) {
            int item = SpawnItem(x, y, ITEM_KIND_BULLET);
            // Eight items a frame start at once; the rest wait their turn.
            if (item >= 0) ObjectAttr(item, ATTR_AGE) = -(n / CANCELLED_ITEMS_PER_FRAME);
            n++;
        }
        RemoveBullet(s);
    }
}

// Enemy bullets carry the enemy bit too and get the same two writes, which nothing reads.
void KillEnemiesWithoutReward() {
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        if (!(ObjectAttr(s, ATTR_KIND) & KIND_BIT_ENEMY)) continue;
        if (ObjectAttr(s, ENEMY_ATTR_LIFE) >= LIFE_INVULNERABLE) continue;
        ObjectAttr(s, ENEMY_ATTR_LIFE) = 0;
        ObjectAttr(s, ENEMY_ATTR_UNREWARDED) += 1;
    }
}

// Reads Frame after the stage script has counted this frame.
void DriftWithScroll(int& x, int& y) {
    int speed = GameStateAttr(GS_SCROLL_SPEED);
    if (speed < 0) {
        x += 2 * speed;
        y -= 2 * speed;
    } else if (speed > 0 && GameStateAttr(GS_FRAME) % speed == 0) {
        x -= 2;
        y += 2;
    }
}
