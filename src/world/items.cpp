// Sushi and bullet items: spawning and removal, the delayed start, the hop, the drift and pull
// towards the ship, the pick-up (score, counters, break gauge, life, sushi order) and the loss.
#include "world/items.h"

#include "base/sound.h"
#include "base/sprite_list.h"
#include "base/wrapping.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

static constexpr int ITEM_START_VEL_X = -2;  // a drift down-left on the screen
static constexpr int ITEM_START_VEL_Y = 2;
static constexpr int HOP_START_HEIGHT = 16;
static constexpr int HOP_START_SPEED = 4;
static constexpr int HOP_LANDED_HEIGHT = 8;

static constexpr int PICK_UP_DISTANCE_SQ = 1200;
static constexpr int PULL_DISTANCE_SQ_IDLE = 51200;   // about 226 units from a ship not firing
static constexpr int PULL_DISTANCE_SQ_FIRING = 6400;  // 80 units from a firing one
static constexpr int PULL_SPEED_LIMIT = 8;
static constexpr int PULL_SCORE = 10;  // per pulled item and frame while the ship holds fire
static constexpr int BULLET_ITEM_INVULN = 30;
static constexpr int ITEM_LOSS_OVERSHOOT = 63;
static constexpr int POPUP_CELLS = 4;
static constexpr int SPRITE_SHADOW = 68;

static int32_t& PlayerAttr(int attr) { return ObjectAttr(gPlayerSlot, attr); }

// A slot is taken before the list is tested, so a refusal for a full list still moves the
// allocation cursor; replays depend on it.
int SpawnItem(int x, int y, int kind) {
    int slot = AllocObject();
    if (slot == -1 || gItemCount >= MAX_ITEM_LIST) return -1;
    ObjectAttr(slot, ATTR_KIND) = KIND_ITEM + kind;
    ObjectAttr(slot, ATTR_X) = x;
    ObjectAttr(slot, ATTR_Y) = y;
    ObjectAttr(slot, ATTR_VEL_X) = ITEM_START_VEL_X;
    ObjectAttr(slot, ATTR_VEL_Y) = ITEM_START_VEL_Y;
    ObjectAttr(slot, ATTR_SPRITE) = ItemKindTable[kind].Sprite;
    ObjectAttr(slot, ITEM_ATTR_VALUE) = ItemKindTable[kind].Value;
    ObjectAttr(slot, ITEM_ATTR_HOP_HEIGHT) = HOP_START_HEIGHT;
    ObjectAttr(slot, ITEM_ATTR_HOP_SPEED) = HOP_START_SPEED;
    return slot;
}

// Items are removed only from their own listed step, so ListIndex is this frame's; the range
// test only keeps a damaged value from writing outside the list.
void RemoveItem(int slot) {
    if (!(ObjectAttr(slot, ATTR_KIND) & KIND_BIT_ITEM)) return;
    int index = ObjectAttr(slot, ATTR_LIST_INDEX);
    if (index >= 0 && index < MAX_ITEM_LIST) gItemList[index] = 0;
    FreeObject(slot);
}

// Sushi fill the gauge only in normal play, less the further along the order they are; the
// bullet item heals a little and shields the ship briefly instead.
static void PickUp(int slot, int kind) {
    int gaugeBefore = PlayerAttr(PLAYER_ATTR_BREAK_GAUGE);
    GameStateAttr(GS_AREA_SUSHI_COUNT) += 1;
    GameStateAttr(GS_SUSHI_COUNT) += 1;
    if (kind != ITEM_KIND_BULLET) {
        if (PlayerAttr(PLAYER_ATTR_BURST_COUNT) < 1 &&
            GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING) {
            int& gauge = PlayerAttr(PLAYER_ATTR_BREAK_GAUGE);
            gauge += ITEM_KIND_BULLET - kind;
            if (gauge > PlayerAttr(PLAYER_ATTR_BREAK_GAUGE_MAX))
                gauge = PlayerAttr(PLAYER_ATTR_BREAK_GAUGE_MAX);
        }
    } else {
        if (PlayerAttr(PLAYER_ATTR_LIFE) < PLAYER_FULL_LIFE) PlayerAttr(PLAYER_ATTR_LIFE) += 1;
        PlayerAttr(PLAYER_ATTR_INVULN_TIMER) = BULLET_ITEM_INVULN;
    }
    int points = ObjectAttr(slot, ITEM_ATTR_VALUE) * GameStateAttr(GS_MULTIPLIER);
    GameStateAttr(GS_SCORE) = AddWrapping(GameStateAttr(GS_SCORE), points);
    if (kind < ITEM_KIND_ORDER_DONE && kind == GameStateAttr(GS_NEXT_SUSHI_KIND))
        GameStateAttr(GS_NEXT_SUSHI_KIND) += 1;
    SpawnScorePopup(ObjectAttr(slot, ATTR_X), ObjectAttr(slot, ATTR_Y), points, POPUP_CELLS);
    RemoveItem(slot);
    bool breakJustReady =
        gaugeBefore < BREAK_GAUGE_READY && PlayerAttr(PLAYER_ATTR_BREAK_GAUGE) >= BREAK_GAUGE_READY;
    PlaySoundEffect(breakJustReady ? SE_BREAK_READY : SE_MENU_DECIDE);
}

// The spawn hop: up to 44 and down to 8 over 32 steps; the item neither moves nor is pulled.
static void Hop(int slot, int age) {
    int& height = ObjectAttr(slot, ITEM_ATTR_HOP_HEIGHT);
    int& speed = ObjectAttr(slot, ITEM_ATTR_HOP_SPEED);
    height += speed;
    if (age % 4 == 0) speed -= 1;
    if (height < HOP_LANDED_HEIGHT) {
        height = HOP_LANDED_HEIGHT;
        speed = 0;
    }
}

static int StepTowards(int vel, int pos, int target) {
    if (pos < target && vel < PULL_SPEED_LIMIT) return vel + 1;
    if (pos > target && vel > -PULL_SPEED_LIMIT) return vel - 1;
    return vel;
}

// A ship holding its fire pulls from afar and earns for every item it pulls; during a break it
// pulls every landed item on the field. An item let go keeps its last velocity.
static void DriftAndPull(int d2, int& x, int& y, int& velX, int& velY) {
    bool idle = PlayerAttr(PLAYER_ATTR_SHOT_COOLDOWN) < 1;
    int r2 = idle ? PULL_DISTANCE_SQ_IDLE : PULL_DISTANCE_SQ_FIRING;
    if ((d2 < r2 || PlayerAttr(PLAYER_ATTR_BURST_COUNT) > 0) && PlayerAttr(PLAYER_ATTR_LIFE) > 0) {
        velX = StepTowards(velX, x, PlayerAttr(ATTR_X));
        velY = StepTowards(velY, y, PlayerAttr(ATTR_Y));
        if (GameStateAttr(GS_PLAY_STATE) < 0 && idle)
            GameStateAttr(GS_SCORE) = AddWrapping(GameStateAttr(GS_SCORE), PULL_SCORE);
    }
    x += velX;
    y += velY;
}

void UpdateItem(int slot) {
    int age = ObjectAttr(slot, ATTR_AGE);
    ObjectAttr(slot, ATTR_AGE) = age + 1;
    if (age < 0) return;  // a delayed item is not there yet: not moved, taken or drawn
    int kind = ObjectAttr(slot, ATTR_KIND) - KIND_ITEM;
    int x = ObjectAttr(slot, ATTR_X);
    int y = ObjectAttr(slot, ATTR_Y);
    int velX = ObjectAttr(slot, ATTR_VEL_X);
    int velY = ObjectAttr(slot, ATTR_VEL_Y);

    // Taken at any height, even in mid-hop.
    int d2 = DistanceSq(PlayerAttr(ATTR_X), PlayerAttr(ATTR_Y), x, y);
    if (d2 < PICK_UP_DISTANCE_SQ && PlayerAttr(PLAYER_ATTR_LIFE) > 0) {
        PickUp(slot, kind);
        return;
    }
    if (ObjectAttr(slot, ITEM_ATTR_HOP_HEIGHT) > HOP_LANDED_HEIGHT)
        Hop(slot, age);
    else
        DriftAndPull(d2, x, y, velX, velY);

    int borders = FieldBorderFlags(x, y);
    int o = borders != 0 ? FieldOvershoot(x, y) : 0;
    if (o > ITEM_LOSS_OVERSHOOT) {
        GameStateAttr(GS_NEXT_SUSHI_KIND) = 0;  // whatever was lost, the order starts again
        RemoveItem(slot);
        return;
    }
    ObjectAttr(slot, ATTR_X) = x;
    ObjectAttr(slot, ATTR_Y) = y;
    ObjectAttr(slot, ATTR_VEL_X) = velX;
    ObjectAttr(slot, ATTR_VEL_Y) = velY;

    // Beyond the lower edges the item sinks below the floor as it fades.
    bool lowerEdge = borders & (FIELD_BORDER_LOWER_RIGHT | FIELD_BORDER_LOWER_LEFT);
    int height = ObjectAttr(slot, ITEM_ATTR_HOP_HEIGHT) - (lowerEdge ? o * o / 8 : 0);
    int flags = o > 0 ? SPRITE_FLAG_ALPHA : 0;
    int shadow = o > 0 ? 0 : SPRITE_SHADOW;
    QueueSprite(x, y, height, 100, 0, ObjectAttr(slot, ATTR_SPRITE), flags, 255 - 4 * o, shadow);
}
