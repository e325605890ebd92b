// The heads-up display over the playfield (score, bars, stocks, captions, boss gauge) and the
// end-of-area tally, whose rows slide in, turn into bonus points and are added to the score.
#include "world/hud.h"

#include <cstdint>

#include "base/draw.h"
#include "base/screen.h"
#include "base/sound.h"
#include "base/wrapping.h"
#include "data/label_table.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

// Sprites of the display.
static constexpr int SPRITE_BAR_FRAME = 9;  // frame around the life and break-gauge bars
static constexpr int SPRITE_PRACTICE_MARK = 4;
static constexpr int SPRITE_SWATCH_FULL = 69;  // 4 x 8 colour swatches stretched into bars
static constexpr int SPRITE_SWATCH_HIGH = 70;
static constexpr int SPRITE_SWATCH_LOW = 71;
static constexpr int SPRITE_AREA_CAPTION = 72;
static constexpr int SPRITE_BOSS_GAUGE_FRAME = 84;
static constexpr int SPRITE_STOCK = 85;
static constexpr int SPRITE_MULTIPLIER_MARK = 93;
static constexpr int SPRITE_DEMO_MARK = 110;
static constexpr int SPRITE_FORM_ICON = 119;

static constexpr int BOSS_GAUGE_BAR_WIDTH = 100;
static constexpr int LIFE_BAR_WIDTH = 100;
static constexpr int FULL_GAUGE_FRAMES_PER_PIXEL = 9;  // 900 frames fill the 100-pixel bar
static constexpr int FRAMES_PER_SECOND = 60;

// Blinking captions show on 4 frames of every 8.
static bool BlinkOn(int32_t clock) { return clock % 8 < 4; }

// Tally layout and timing: a row is one of seven, moving 4 pixels left a frame.
static constexpr int TALLY_ROWS = 7;
static constexpr int TALLY_ROW_SUSHI = 0;
static constexpr int TALLY_ROW_KILLS = 1;
static constexpr int TALLY_ROW_LIFE = 2;
static constexpr int TALLY_ROW_TIME = 3;
static constexpr int TALLY_ROW_LEVEL = 4;
static constexpr int TALLY_ROW_TOTAL = 5;
static constexpr int TALLY_ROW_PLAYER_LEFT = 6;
static constexpr int TALLY_START_X = 640;
static constexpr int TALLY_ROW_SPACING_X = 128;
static constexpr int TALLY_SPEED = 4;
static constexpr int TALLY_TOP_Y = 120;
static constexpr int TALLY_ROW_SPACING_Y = 32;
static constexpr int TALLY_LANDED_X = 360;   // where a row stops and shows its value
static constexpr int TALLY_SETTLE_X = -200;  // rows 0..4 settle here with a sound, 5 and 6 pay out
static constexpr int TALLY_VALUE_X = 440;
static constexpr int TALLY_NO_BONUS_X = 480;
static constexpr int TALLY_VALUE_CELLS = 10;
static constexpr int LAST_AREA = 4;
static constexpr int FULL_LIFE_BONUS = 50000;
static constexpr int PLAYER_LEFT_BONUS = 100000;
static constexpr int FEW_STOCKS = 3;  // a game begun with fewer stocks earns ten times as much

static int32_t& Player(int attr) { return ObjectAttr(gPlayerSlot, attr); }

static void DrawBar(int x, int y, int width, int sprite) {
    DrawSpriteStretched(x, y, x + width, y + 8, sprite);
}

static void DrawBossGauge() {
    if (GameStateAttr(GS_BOSS_LABEL) <= 0) return;
    DrawSprite(480, 440, SPRITE_BOSS_GAUGE_FRAME);
    int32_t gauge = GameStateAttr(GS_BOSS_GAUGE);
    if (gauge > 0) {
        int g = gauge < BOSS_GAUGE_BAR_WIDTH ? gauge : BOSS_GAUGE_BAR_WIDTH;
        // Each extra layer of a boss's life shows as a full bar of the next colour beneath.
        int colour = SPRITE_SWATCH_LOW - GameStateAttr(GS_BOSS_GAUGE_LAYERS);
        if (colour != SPRITE_SWATCH_LOW) DrawBar(486, 444, BOSS_GAUGE_BAR_WIDTH, colour + 1);
        DrawBar(486, 444, g, colour);
    }
    DrawLabel(432, 424, LABEL_BOSS_NAME - 1 + GameStateAttr(GS_BOSS_LABEL));
    for (int i = 0; i < GameStateAttr(GS_BOSS_FORMS_LEFT); i++)
        DrawSprite(464 - 14 * i, 440, SPRITE_FORM_ICON);
}

static int BreakGaugeColour(int percent, int32_t age) {
    if (Player(PLAYER_ATTR_BREAK_FRAMES_LEFT) > 0)
        return age % 4 < 2 ? SPRITE_SWATCH_FULL : SPRITE_SWATCH_LOW;
    if (percent >= 100) return SPRITE_SWATCH_FULL;
    if (percent >= 70) return SPRITE_SWATCH_HIGH;
    return SPRITE_SWATCH_LOW;
}

// The display writes the clamp back into the player, so the ship never holds more than its
// maximum once a frame has been drawn.
static void ClampBreakGauge() {
    int32_t max = Player(PLAYER_ATTR_BREAK_GAUGE_MAX);
    if (Player(PLAYER_ATTR_BREAK_GAUGE) > max) Player(PLAYER_ATTR_BREAK_GAUGE) = max;
}

static void DrawBreakGauge(int32_t age) {
    ClampBreakGauge();
    int32_t max = Player(PLAYER_ATTR_BREAK_GAUGE_MAX);
    int32_t gauge = Player(PLAYER_ATTR_BREAK_GAUGE);
    // A ship without a maximum (a slot not yet written) shows an empty bar instead of dividing by
    // 0.
    int percent = max > 0 ? gauge * 100 / max : 0;
    int colour = BreakGaugeColour(percent, age);
    if (Player(PLAYER_ATTR_BURST_COUNT) > 0 && BlinkOn(age)) DrawText(16, 52, "BURST MODE");
    DrawBar(40, 40, percent, colour);
    if (gauge >= BREAK_GAUGE_FULL) {
        if (BlinkOn(age)) DrawText(16, 52, "MAXIMUM MODE");
        DrawBar(40, 40, Player(PLAYER_ATTR_FULL_GAUGE_FRAMES) / FULL_GAUGE_FRAMES_PER_PIXEL,
                SPRITE_SWATCH_LOW);
    }
}

static void DrawPlayerStatus(int32_t age) {
    DrawSprite(16, 20, SPRITE_BAR_FRAME);
    int32_t life = Player(PLAYER_ATTR_LIFE);
    if (life > 0) DrawBar(40, 24, life < LIFE_BAR_WIDTH ? life : LIFE_BAR_WIDTH, SPRITE_SWATCH_LOW);
    for (int s = GameStateAttr(GS_STOCKS); s >= 1; s--) DrawSprite(144 + 24 * s, 4, SPRITE_STOCK);
    DrawBreakGauge(age);
    DrawSprite(144, 32, SPRITE_SUSHI + GameStateAttr(GS_NEXT_SUSHI_KIND));
    DrawSprite(16, 437, SPRITE_AREA_CAPTION);
    if (BlinkOn(GameStateAttr(GS_LEVEL_FLASH_TIMER))) DrawText(16, 450, "PHASE LEVEL");
}

static void DrawModeMarks() {
    int32_t mode = GameStateAttr(GS_MODE_FLAGS);
    if (mode & MODE_DEMO) {
        DrawSprite(16, 66, SPRITE_DEMO_MARK);
        return;
    }
    if (mode & MODE_PLAYBACK) DrawText(16, 98, "REPLAY");
    if (mode & MODE_PRACTICE) DrawSprite(16, 66, SPRITE_PRACTICE_MARK);
}

// The numbers and marks in yellow, then the checkpoint caption and the multiplier in cyan.
static void DrawCounters() {
    SetDrawBrightness(255, 255, 127);
    DrawModeMarks();
    DrawSprite(16, 424, SPRITE_DIFFICULTY + GameStateAttr(GS_DIFFICULTY));
    if (BlinkOn(GameStateAttr(GS_LEVEL_FLASH_TIMER)))
        DrawNumber(130, 450, GameStateAttr(GS_PHASE_LEVEL), 2, false);
    DrawNumber(56, 437, GameStateAttr(GS_AREA) + 1, 1, false);
    DrawNumber(16, 8, GameStateAttr(GS_SCORE), 10, false);
    DrawNumber(144, 44, GameStateAttr(GS_AREA_SUSHI_COUNT), 5, false);
    if (GameStateAttr(GS_TIME_LEFT) > 0) {
        DrawText(520, 360, "TIME");
        DrawNumber(560, 360, GameStateAttr(GS_TIME_LEFT) / FRAMES_PER_SECOND, 3, true);
    }
    SetDrawBrightness(127, 255, 255);
    if (GameStateAttr(GS_CHECKPOINT_TEXT_TIMER) % 8 > 3) DrawText(16, 411, "CHECKPOINT");
    int32_t multiplier = GameStateAttr(GS_MULTIPLIER);
    if (multiplier > 1) {
        DrawSprite(184, 58, SPRITE_MULTIPLIER_MARK);
        DrawNumber(192, 58, multiplier, 1, false);
    }
    ResetBrightness();
}

// A row's count converts into points once the row has slid far enough. The sushi row converts
// one frame after the others, so on the frame of its sound it still shows the bare count.
static bool TallyRowConverted(int row, int x) {
    if (row == TALLY_ROW_SUSHI) return x < TALLY_SETTLE_X - 1;
    return row < TALLY_ROW_TOTAL && x < TALLY_SETTLE_X + 1;
}

// A row's value as it stands this frame; the counts read 0 when the area ended with no time left.
static int TallyRowValue(int row, int x, int secs, int sum) {
    bool timed = secs != 0;
    bool converted = TallyRowConverted(row, x);
    switch (row) {
        case TALLY_ROW_SUSHI: {
            int count = timed ? GameStateAttr(GS_AREA_SUSHI_COUNT) : 0;
            return converted ? count * 10 : count;
        }
        case TALLY_ROW_KILLS: {
            int kills = timed ? GameStateAttr(GS_AREA_KILLS) : 0;
            return converted ? kills * 10 : kills;
        }
        case TALLY_ROW_LIFE: {
            int life = timed ? Player(PLAYER_ATTR_LIFE) : 0;
            if (!converted) return life;
            return life >= PLAYER_FULL_LIFE ? FULL_LIFE_BONUS : life * 100;
        }
        case TALLY_ROW_TIME:
            return converted ? secs * 1000 : secs;
        case TALLY_ROW_LEVEL: {
            int level = timed ? GameStateAttr(GS_PHASE_LEVEL) : 0;
            return converted ? level * 1000 : level;
        }
        case TALLY_ROW_TOTAL:
            return sum;
        default: {
            if (GameStateAttr(GS_AREA) < LAST_AREA) return 0;
            int bonus = (GameStateAttr(GS_STOCKS) + 1) * PLAYER_LEFT_BONUS;
            return GameStateAttr(GS_START_STOCKS) < FEW_STOCKS ? bonus * 10 : bonus;
        }
    }
}

// A landed row's value: blue while it still counts, yellow from the moment it settles (with its
// sound), the total in white.
static void DrawTallyValue(int row, int x, int y, int value) {
    if (row < TALLY_ROW_TOTAL) {
        if (x == TALLY_SETTLE_X) PlaySoundEffect(SE_12);
        if (x > TALLY_SETTLE_X)
            SetDrawBrightness(127, 127, 255);
        else
            SetDrawBrightness(255, 255, 127);
    } else {
        ResetBrightness();
    }
    if (x <= TALLY_SETTLE_X && value < 1)
        DrawText(TALLY_NO_BONUS_X, y, "NO BONUS");
    else
        DrawNumber(TALLY_VALUE_X, y, value, TALLY_VALUE_CELLS, false);
}

static void DrawPlayerLeftBonus(int x, int y, int value) {
    if (x >= TALLY_SETTLE_X) return;
    ResetBrightness();
    DrawText(TALLY_LANDED_X, y, "PLAYER LEFT BONUS");
    SetDrawBrightness(255, 255, 127);
    DrawNumber(TALLY_VALUE_X, y + 16, value, TALLY_VALUE_CELLS, false);
}

// The total, and in the last area the player-left bonus, reach the score on the one frame their
// row passes its settling point. Returns whether this row paid on this frame.
static bool PayTallyRow(int row, int x, int value, bool lastArea) {
    bool pays = x == TALLY_SETTLE_X &&
                (row == TALLY_ROW_TOTAL || (row == TALLY_ROW_PLAYER_LEFT && lastArea));
    if (pays) GameStateAttr(GS_SCORE) = AddWrapping(GameStateAttr(GS_SCORE), value);
    return pays;
}

static int TallyRowX(int row, int32_t tallyFrame) {
    return TALLY_START_X + TALLY_ROW_SPACING_X * row - TALLY_SPEED * tallyFrame;
}

static void DrawTally(int32_t tallyFrame) {
    int secs = GameStateAttr(GS_TIME_LEFT) / FRAMES_PER_SECOND;
    int sum = 0;
    bool lastArea = GameStateAttr(GS_AREA) >= LAST_AREA;
    for (int row = 0; row < TALLY_ROWS; row++) {
        int x = TallyRowX(row, tallyFrame);
        int y = TALLY_TOP_Y + TALLY_ROW_SPACING_Y * row;
        if (x == TALLY_LANDED_X) PlaySoundEffect(SE_PLAYER_SHOT);
        if (x <= TALLY_LANDED_X) {
            int value = TallyRowValue(row, x, secs, sum);
            if (TallyRowConverted(row, x)) sum += value;
            if (PayTallyRow(row, x, value, lastArea)) PlaySoundEffect(SE_MENU_DECIDE);
            if (row == TALLY_ROW_PLAYER_LEFT) {
                if (lastArea) DrawPlayerLeftBonus(x, y, value);
            } else {
                DrawTallyValue(row, x, y, value);
            }
        }
        ResetBrightness();
        if (row < TALLY_ROW_PLAYER_LEFT)
            DrawLabel(x < TALLY_LANDED_X ? TALLY_LANDED_X : x, y, LABEL_TALLY_ROW + row);
    }
}

void DrawHud() {
    int32_t tallyFrame = GameStateAttr(GS_TALLY_FRAME);
    int32_t age = Player(ATTR_AGE);
    SetBlend(BLEND_NONE, 255);
    ResetBrightness();
    DrawBossGauge();
    DrawPlayerStatus(age);
    DrawCounters();
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_TALLY) DrawTally(tallyFrame);
    if (Player(PLAYER_ATTR_LIFE) < 1 && GameStateAttr(GS_STOCKS) < 1)
        DrawText(260, 240, "GAME OVER");
}

// An undrawn frame changes the game exactly as a drawn one would: the gauge clamp and the tally's
// payments do not depend on the frame rate, so a game at 30 frames per second gets its bonus and
// plays back the same at either rate. Only the pictures and the sounds are left out.
void UpdateHudOnSkippedFrame() {
    ClampBreakGauge();
    if (GameStateAttr(GS_PLAY_STATE) != PLAY_STATE_TALLY) return;
    int32_t tallyFrame = GameStateAttr(GS_TALLY_FRAME);
    int secs = GameStateAttr(GS_TIME_LEFT) / FRAMES_PER_SECOND;
    int sum = 0;
    bool lastArea = GameStateAttr(GS_AREA) >= LAST_AREA;
    for (int row = 0; row < TALLY_ROWS; row++) {
        int x = TallyRowX(row, tallyFrame);
        if (x > TALLY_LANDED_X) continue;
        int value = TallyRowValue(row, x, secs, sum);
        if (TallyRowConverted(row, x)) sum += value;
        PayTallyRow(row, x, value, lastArea);
    }
}
