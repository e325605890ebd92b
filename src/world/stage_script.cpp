// The stage-script interpreter and the game state's own per-frame timers: scroll, script run,
// ambient scenery, life cap, break drain, text timers, time limit and tally.
#include "world/stage_script.h"

#include "base/kit.h"
#include "base/sound.h"
#include "base/wrapping.h"
#include "data/enemy_kind_table.h"
#include "data/stage_scripts.h"
#include "enemies/enemy_kinds.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

const int32_t StageOpLengthTable[SCRIPT_OPCODES] = {1, 2, 3, 3, 2, 2, 3, 4, 9, 1,
                                                    2, 1, 1, 2, 2, 1, 9, 9, 1, 1};

const int32_t* gStageScript = StageScriptTable;

static constexpr int LABEL_LENGTH = 3;  // a taken loop goes on just after its label

static constexpr int CHECKPOINT_TEXT_FRAMES = 30;
static constexpr int SCRIPT_SPRITE_SCALE_STEP = 2;

static constexpr int RANDOM_U_BASE = 16, RANDOM_U_RANGE = 224;
static constexpr int RANDOM_V_BASE = 16, RANDOM_V_RANGE = 352;
static constexpr int RANDOM_SPRITE_X_BASE = 40, RANDOM_SPRITE_X_RANGE = 560;
static constexpr int RANDOM_SPRITE_Y_BASE = 80, RANDOM_SPRITE_Y_RANGE = 800;

// Ambient scenery enters just beyond the upper-right edge.
static constexpr int AMBIENT_V = -48;
static constexpr int AMBIENT_PERIOD_AREA0 = 12;
static constexpr int AMBIENT_PERIOD_AREA1 = 16;
static constexpr int AMBIENT_PERIOD_AREA3 = 12;
static constexpr int AMBIENT_PERIOD_AREA4 = 8;
static constexpr int AMBIENT_KIND_AREA0 = 3;
static constexpr int AMBIENT_KIND_AREA1 = 18;
static constexpr int AMBIENT_KIND_AREA3 = 40;
static constexpr int AMBIENT_KIND_AREA4 = 46;
static constexpr int AREA1_SCENERY_SPRITE = 2121;
static constexpr int AREA1_SCENERY_LOOKS = 2;
static constexpr int FALLING_SCENERY_SPRITE = 1600;  // looks 4 sprites apart
static constexpr int FALLING_SCENERY_LOOKS = 8;
static constexpr int FALLING_SCENERY_SPRITE_STEP = 4;
static constexpr int DROPPED_SCENERY_HEIGHT = 256;
static constexpr int DROPPED_SCENERY_U_RANGE = 256;
static constexpr int DROPPED_SCENERY_V_RANGE = 384;
static constexpr int DROPPED_SCENERY_MIN_SPEED = 2;
static constexpr int DRIFTING_SCENERY_U_RANGE = 256;
static constexpr int DRIFTING_SCENERY_SIDEWAYS_MIN = -2;  // velocity -2..1 across the field
static constexpr int DRIFTING_SCENERY_SIDEWAYS_SPAN = 3;
static constexpr int DRIFTING_SCENERY_HEIGHT_RANGE = 80;

static constexpr int TIME_WARNING_PERIOD = 60;
static constexpr int TIME_WARNING_FROM = 600;  // the last ten seconds, and the end itself

static constexpr int LAST_AREA = 4;  // no extra life in its tally, and a longer one
static constexpr int TALLY_FRAMES = 480;
static constexpr int LAST_AREA_TALLY_FRAMES = 640;
static constexpr int MAX_STOCKS = 9;
static constexpr int EASY_MAX_STOCKS = 3;
static constexpr int EASY_LAST_EXTEND_SCORE = 3000000;

static int32_t& PlayerLife() { return ObjectAttr(gPlayerSlot, PLAYER_ATTR_LIFE); }

static void ScrollFloor(int s, int f) {
    if (s > 0 && f % s == 0) GameStateAttr(GS_SCROLL_POS) += 1;
    if (s < 0) GameStateAttr(GS_SCROLL_POS) += -s;
}

// The random coordinates are drawn before anything else is decided, so the draws are made even
// when the spawn then finds no slot.
static void RunSpawnEnemy(const int32_t* op) {
    int kindWord = op[1];
    if (!(kindWord & KIND_BIT_ENEMY)) return;
    int u = op[2], v = op[3];
    if (u == SCRIPT_RANDOM) u = RANDOM_U_BASE + GetRandom(RANDOM_U_RANGE);
    if (v == SCRIPT_RANDOM) v = RANDOM_V_BASE + GetRandom(RANDOM_V_RANGE);
    int kind = kindWord - KIND_ENEMY;
    // A kind word beyond the table would read past it; nothing could be spawned for it anyway.
    if (kind < 0 || kind >= ENEMY_KINDS) return;

    int x = AxesToFieldX(u, v), y = AxesToFieldY(u, v);
    if (EnemyKindTable[kind].EnemyFlags & ENEMY_FLAG_FIELD_COORDS) {
        x = u;
        y = v;
    }
    int slot = SpawnEnemy(x, y, kind);
    if (slot <= 0) return;
    ObjectAttr(slot, ATTR_VEL_X) = op[4];
    ObjectAttr(slot, ATTR_VEL_Y) = op[5];
    ObjectAttr(slot, ENEMY_ATTR_WORK16) = op[6];
    ObjectAttr(slot, ENEMY_ATTR_WORK17) = op[7];
    ObjectAttr(slot, ENEMY_ATTR_WORK18) = op[8];
}

static void RunSprite(const int32_t* op) {
    int x = op[2], y = op[3];
    if (x == SCRIPT_RANDOM) x = RANDOM_SPRITE_X_BASE + GetRandom(RANDOM_SPRITE_X_RANGE);
    if (y == SCRIPT_RANDOM) y = RANDOM_SPRITE_Y_BASE + GetRandom(RANDOM_SPRITE_Y_RANGE);
    SpawnFadingSprite(x, y, op[4], op[5], op[6], op[7], op[1], op[8], SCRIPT_SPRITE_SCALE_STEP);
}

// Axes are taken as given: a coordinate of 999 here is a place, not a request for a random one.
static void RunSpriteOnAxes(const int32_t* op) {
    int u = op[2], v = op[3];
    SpawnFadingSprite(AxesToFieldX(u, v), AxesToFieldY(u, v), op[4], op[5], op[6], op[7], op[1],
                      op[8], SCRIPT_SPRITE_SCALE_STEP);
    if (op[1] == SCRIPT_WARNING_MARK_SPRITE) PlaySoundEffect(SE_TIME_WARNING);
}

// A checkpoint saves the scroll speed the frame began with: the speed the stretch resumes at
// is the one that was running when the player passed it.
static void TakeCheckpoint(int pos, int s) {
    if (PlayerLife() <= 0) return;
    GameStateAttr(GS_CHECKPOINT_SCRIPT_POS) = pos + StageOpLengthTable[SCRIPT_OP_CHECKPOINT];
    GameStateAttr(GS_CHECKPOINT_TEXT_TIMER) = CHECKPOINT_TEXT_FRAMES;
    GameStateAttr(GS_CHECKPOINT_SCROLL_SPEED) = s;
    GameStateAttr(GS_CHECKPOINT_BACKDROP_OFFSET) = GameStateAttr(GS_BACKDROP_OFFSET);
    PlaySoundEffect(SE_CHECKPOINT);
}

// Runs instructions from pos until a wait or an end closes this frame's run. Every loop's
// counter only rises while it loops, so a well-formed script always reaches one of them.
static void RunScript(int s, int& pos, int& wait) {
    for (;;) {
        // Only a damaged position could leave the table; it then holds as on an end.
        if (pos < 0 || pos >= STAGE_SCRIPT_WORDS) return;
        const int32_t* op = &gStageScript[pos];
        int code = op[0];
        // Unknown opcodes are skipped a word at a time, as the area start walks them.
        int length = (code >= 0 && code < SCRIPT_OPCODES) ? StageOpLengthTable[code] : 1;
        // An instruction cut off by the table's end cannot be run.
        if (pos + length > STAGE_SCRIPT_WORDS) return;
        switch (code) {
            case SCRIPT_OP_WAIT:
                wait += 1;
                if (wait < op[1]) return;
                wait = 0;
                pos += length;
                return;
            case SCRIPT_OP_SET:
                SetGameStateAttr(op[1], op[2]);
                break;
            case SCRIPT_OP_ADD:
                SetGameStateAttr(op[1], GetGameStateAttr(op[1]) + op[2]);
                break;
            case SCRIPT_OP_INC:
                SetGameStateAttr(op[1], GetGameStateAttr(op[1]) + 1);
                break;
            case SCRIPT_OP_DEC:
                SetGameStateAttr(op[1], GetGameStateAttr(op[1]) - 1);
                break;
            case SCRIPT_OP_LABEL:
                SetGameStateAttr(op[1], 0);
                SetGameStateAttr(op[2], pos);
                break;
            case SCRIPT_OP_LOOP: {
                int count = GetGameStateAttr(op[1]) + 1;
                SetGameStateAttr(op[1], count);
                if (count < op[2]) {
                    pos = GetGameStateAttr(op[3]) + LABEL_LENGTH;
                    continue;
                }
                break;
            }
            case SCRIPT_OP_SPAWN_ENEMY:
                RunSpawnEnemy(op);
                break;
            case SCRIPT_OP_BOSS_COUNT:
                GameStateAttr(GS_BOSS_WAIT_COUNT) += 1;
                wait = 0;
                break;
            case SCRIPT_OP_WAIT_BOSS:
                if (GameStateAttr(GS_BOSS_WAIT_COUNT) > 1 || wait < op[1]) {
                    wait += 1;
                    return;
                }
                wait = 0;
                GameStateAttr(GS_BOSS_WAIT_COUNT) = 0;
                pos += length;
                return;
            case SCRIPT_OP_CLEAR_ENEMIES:
                KillEnemiesWithoutReward();
                CancelEnemyBullets(false);
                break;
            case SCRIPT_OP_CHECKPOINT:
                TakeCheckpoint(pos, s);
                break;
            case SCRIPT_OP_MUSIC:
                if (PlayerLife() > 0) PlayMusic(op[1]);
                break;
            case SCRIPT_OP_END:
                return;
            case SCRIPT_OP_SPRITE:
                RunSprite(op);
                break;
            case SCRIPT_OP_SPRITE_AXES:
                RunSpriteOnAxes(op);
                break;
            default:  // SCRIPT_OP_NONE, SCRIPT_OP_NOP and the unused codes
                break;
        }
        pos += length;
    }
}

// Scenery spawned at a random u along the far edge, every period frames while the floor moves.
static void SpawnScenery(int s, int f, int period, int kind) {
    if (s == 0 || f % period != 0) return;
    int r = GetRandom(RANDOM_U_RANGE);
    SpawnEnemyOnAxes(RANDOM_U_BASE + r, AMBIENT_V, kind);
}

static void SpawnArea1Scenery(int s, int f) {
    if (s == 0 || f % AMBIENT_PERIOD_AREA1 != 0) return;
    int r = GetRandom(RANDOM_U_RANGE);
    int slot = SpawnEnemyOnAxes(RANDOM_U_BASE + r, AMBIENT_V, AMBIENT_KIND_AREA1);
    int look = GetRandom(AREA1_SCENERY_LOOKS - 1);
    if (slot > 0) ObjectAttr(slot, ATTR_SPRITE) = AREA1_SCENERY_SPRITE + look;
}

// In the last area the scenery falls away: while the last boss has the floor dropping, pieces
// rain from above all over the field every frame; otherwise they drift in from the far edge.
static void SpawnArea4Scenery(int s, int f) {
    int fallSpeed = ObjectAttr(gPlayerSlot, PLAYER_ATTR_SCENERY_FALL_SPEED);
    if (ObjectAttr(gPlayerSlot, PLAYER_ATTR_SCENERY_DROP) > 0) {
        int a = GetRandom(DROPPED_SCENERY_U_RANGE);
        int b = GetRandom(DROPPED_SCENERY_V_RANGE);
        int slot = SpawnEnemyOnAxes(a, b, AMBIENT_KIND_AREA4);
        int d = GetRandom(fallSpeed + 4);
        int look = GetRandom(FALLING_SCENERY_LOOKS - 1);
        if (slot <= 0) return;
        ObjectAttr(slot, ENEMY_ATTR_HEIGHT) = DROPPED_SCENERY_HEIGHT;
        ObjectAttr(slot, ENEMY_ATTR_DROP_SPEED) = d + fallSpeed + DROPPED_SCENERY_MIN_SPEED;
        ObjectAttr(slot, ATTR_SPRITE) = FALLING_SCENERY_SPRITE + FALLING_SCENERY_SPRITE_STEP * look;
        return;
    }
    if (s == 0 || f % AMBIENT_PERIOD_AREA4 != 0) return;
    int a = GetRandom(DRIFTING_SCENERY_U_RANGE);
    int slot = SpawnEnemyOnAxes(a, AMBIENT_V, AMBIENT_KIND_AREA4);
    int sideways = GetRandom(DRIFTING_SCENERY_SIDEWAYS_SPAN) + DRIFTING_SCENERY_SIDEWAYS_MIN;
    int height = GetRandom(DRIFTING_SCENERY_HEIGHT_RANGE);
    int look = GetRandom(FALLING_SCENERY_LOOKS - 1);
    if (slot <= 0) return;
    ObjectAttr(slot, ATTR_VEL_X) = sideways;
    ObjectAttr(slot, ATTR_VEL_Y) = -sideways;
    ObjectAttr(slot, ENEMY_ATTR_HEIGHT) = height;
    ObjectAttr(slot, ATTR_SPRITE) = FALLING_SCENERY_SPRITE + FALLING_SCENERY_SPRITE_STEP * look;
}

static void SpawnAmbientScenery(int s, int f) {
    switch (GameStateAttr(GS_AREA)) {
        case 0:
            SpawnScenery(s, f, AMBIENT_PERIOD_AREA0, AMBIENT_KIND_AREA0);
            break;
        case 1:
            SpawnArea1Scenery(s, f);
            break;
        case 3:
            SpawnScenery(s, f, AMBIENT_PERIOD_AREA3, AMBIENT_KIND_AREA3);
            break;
        case 4:
            SpawnArea4Scenery(s, f);
            break;
        default:  // area 2 has none
            break;
    }
}

static void DrainBreakGauge() {
    int32_t& framesLeft = ObjectAttr(gPlayerSlot, PLAYER_ATTR_BREAK_FRAMES_LEFT);
    if (framesLeft <= 0) return;
    int32_t& gauge = ObjectAttr(gPlayerSlot, PLAYER_ATTR_BREAK_GAUGE);
    if (gauge > 0) gauge -= 1;
    framesLeft -= 1;
}

static void CountDown(int n) {
    if (GameStateAttr(n) > 0) GameStateAttr(n) -= 1;
}

// The warning sounds once a second through the last ten seconds, and once more as time runs out.
static void CountDownTimeLimit() {
    if (GameStateAttr(GS_TIME_LEFT) <= 0) return;
    int t = GameStateAttr(GS_TIME_LEFT) -= 1;
    if (t == 0) {
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_TALLY;
        FadeOutCurrentMusic();
    }
    if (t % TIME_WARNING_PERIOD == 0 && t <= TIME_WARNING_FROM) PlaySoundEffect(SE_TIME_WARNING);
}

// One extra life per tally frame at most, so a big score pays its lives out a frame apart. The
// easy difficulty stops paying after the third million and never holds more than three.
static void AwardTallyExtraLife() {
    if (GameStateAttr(GS_AREA) >= LAST_AREA) return;
    if (GameStateAttr(GS_SCORE) < GameStateAttr(GS_NEXT_EXTEND_SCORE)) return;
    bool easy = GameStateAttr(GS_DIFFICULTY) <= 0;
    if (easy && GameStateAttr(GS_NEXT_EXTEND_SCORE) > EASY_LAST_EXTEND_SCORE) return;
    int cap = easy ? EASY_MAX_STOCKS : MAX_STOCKS;
    if (GameStateAttr(GS_STOCKS) < cap) GameStateAttr(GS_STOCKS) += 1;
    GameStateAttr(GS_NEXT_EXTEND_SCORE) =
        AddWrapping(GameStateAttr(GS_NEXT_EXTEND_SCORE), EXTEND_SCORE_STEP);
    ChangePhaseLevel(+1);
    PlaySoundEffect(SE_EXTRA_LIFE);
}

static void StepTally() {
    AwardTallyExtraLife();
    int length = GameStateAttr(GS_AREA) == LAST_AREA ? LAST_AREA_TALLY_FRAMES : TALLY_FRAMES;
    GameStateAttr(GS_TALLY_FRAME) += 1;
    if (GameStateAttr(GS_TALLY_FRAME) > length) {
        GameStateAttr(GS_TIME_LEFT) = 0;
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_AREA_DONE;
    }
}

void RunStageScript() {
    // The scroll, the checkpoint and the ambient scenery all use the speed and frame count the
    // frame began with, whatever the script changes on the way.
    int s = GameStateAttr(GS_SCROLL_SPEED);
    int f = GameStateAttr(GS_FRAME);
    GameStateAttr(GS_FRAME) = f + 1;
    int pos = GameStateAttr(GS_SCRIPT_POS);
    int wait = GameStateAttr(GS_SCRIPT_WAIT);

    ScrollFloor(s, f);
    RunScript(s, pos, wait);
    // The scenery keeps coming through the fade-out of a lost life, but not into the tally.
    if (GameStateAttr(GS_PLAY_STATE) != PLAY_STATE_TALLY) SpawnAmbientScenery(s, f);
    if (PlayerLife() > PLAYER_FULL_LIFE) PlayerLife() = PLAYER_FULL_LIFE;
    DrainBreakGauge();
    CountDown(GS_CHECKPOINT_TEXT_TIMER);
    CountDown(GS_LEVEL_FLASH_TIMER);
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING)
        CountDownTimeLimit();
    else if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_TALLY)
        StepTally();

    // Written back last: the script's own position and wait are never script variables.
    GameStateAttr(GS_SCRIPT_POS) = pos;
    GameStateAttr(GS_SCRIPT_WAIT) = wait;
}
