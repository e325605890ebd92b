// The six stage scripts written as the game's level design, with a small assembler that turns
// them into StageScriptTable while the game is compiled.
#include "data/stage_scripts.h"

#include <array>
#include <initializer_list>

#include "base/sound.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/stage_script.h"

namespace {

// --- The assembler -----------------------------------------------------------------------------

// A loop's counter and the variable that holds its label's position, always used in pairs. A
// loop on its own uses B; nested loops use A outside, B inside, then C.
struct LoopVars {
    int counter, label;
};
constexpr LoopVars LOOP_A = {GS_SCRIPT_VAR + 0, GS_SCRIPT_VAR + 8};
constexpr LoopVars LOOP_B = {GS_SCRIPT_VAR + 1, GS_SCRIPT_VAR + 9};
constexpr LoopVars LOOP_C = {GS_SCRIPT_VAR + 2, GS_SCRIPT_VAR + 10};
constexpr int MAX_LOOP_NESTING = 3;

struct Script {
    std::array<int32_t, STAGE_SCRIPT_WORDS> words{};
    int pos = 0;
    int openLoops[MAX_LOOP_NESTING]{};  // counters of the open loops, innermost last
    int depth = 0;
};

// Not constexpr on purpose: a script that breaks a rule of the format reaches this call while
// the table is assembled, and the build stops there with the rule in the call chain.
void ScriptRuleBroken(const char* rule) { (void)rule; }

constexpr void Check(bool ok, const char* rule) {
    if (!ok) ScriptRuleBroken(rule);
}

constexpr void Emit(Script& s, std::initializer_list<int32_t> instruction) {
    Check(s.pos + static_cast<int>(instruction.size()) <= STAGE_SCRIPT_WORDS, "table is full");
    for (int32_t word : instruction) s.words[s.pos++] = word;
}

// Pins a landmark that other parts of the game count on: the next instruction starts here.
constexpr void At(Script& s, int word) { Check(s.pos == word, "a landmark word has moved"); }

constexpr void Wait(Script& s, int frames) { Emit(s, {SCRIPT_OP_WAIT, frames}); }
constexpr void Set(Script& s, int attr, int value) { Emit(s, {SCRIPT_OP_SET, attr, value}); }
constexpr void Inc(Script& s, int attr) { Emit(s, {SCRIPT_OP_INC, attr}); }
constexpr void Dec(Script& s, int attr) { Emit(s, {SCRIPT_OP_DEC, attr}); }
constexpr void BossCount(Script& s) { Emit(s, {SCRIPT_OP_BOSS_COUNT}); }
constexpr void WaitBoss(Script& s, int frames) { Emit(s, {SCRIPT_OP_WAIT_BOSS, frames}); }
constexpr void ClearEnemies(Script& s) { Emit(s, {SCRIPT_OP_CLEAR_ENEMIES}); }
constexpr void Checkpoint(Script& s) { Emit(s, {SCRIPT_OP_CHECKPOINT}); }
constexpr void Music(Script& s, int track) { Emit(s, {SCRIPT_OP_MUSIC, track}); }

constexpr void Label(Script& s, LoopVars loop) {
    Check(s.depth < MAX_LOOP_NESTING, "loops nest three deep at most");
    for (int i = 0; i < s.depth; i++) Check(s.openLoops[i] != loop.counter, "counter in use");
    s.openLoops[s.depth++] = loop.counter;
    Emit(s, {SCRIPT_OP_LABEL, loop.counter, loop.label});
}

// Closes the innermost open loop: the body since its label runs `times` times in all.
constexpr void Loop(Script& s, LoopVars loop, int times) {
    Check(s.depth > 0 && s.openLoops[s.depth - 1] == loop.counter, "loop without its label");
    Check(times > 1, "a loop runs its body at least twice");
    s.depth -= 1;
    Emit(s, {SCRIPT_OP_LOOP, loop.counter, times, loop.label});
}

constexpr void End(Script& s) {
    Check(s.depth == 0, "a loop is left open");
    Emit(s, {SCRIPT_OP_END});
}

constexpr void Spawn(Script& s, int kind, int u, int v, int velX = 0, int velY = 0, int w16 = 0,
                     int w17 = 0, int w18 = 0) {
    Emit(s, {SCRIPT_OP_SPAWN_ENEMY, KIND_ENEMY + kind, u, v, velX, velY, w16, w17, w18});
}

constexpr void Sprite(Script& s, int sprite, int x, int y, int z, int scale, int heading, int speed,
                      int life) {
    Emit(s, {SCRIPT_OP_SPRITE, sprite, x, y, z, scale, heading, speed, life});
}

constexpr void SpriteOnAxes(Script& s, int sprite, int u, int v, int z, int scale, int heading,
                            int speed, int life) {
    Emit(s, {SCRIPT_OP_SPRITE_AXES, sprite, u, v, z, scale, heading, speed, life});
}

// --- The game's words for them -----------------------------------------------------------------

// Enemy kinds the scripts bring, by what they are to the player.
constexpr int SMALL = 0;       // the common small enemy: colour, pattern and turn below
constexpr int PILLAR = 1;      // tall, swallows bullets
constexpr int GUNSHIP = 2;     // brakes, fires fans, leaves with the scroll
constexpr int RUBBLE = 3;      // harmless scenery of the first area
constexpr int BLOCK = 4;       // low, swallows bullets
constexpr int TURRET = 5;      // guards the first boss
constexpr int GATE_BOSS = 6;   // first area's boss
constexpr int TOWER = 11;      // tall, swallows bullets
constexpr int WORM = 12;       // second area's boss: head and body
constexpr int HEAVY_POD = 15;  // can be shot, shares its damage, hurts on contact
constexpr int SLIDER = 16;     // second area's middle boss
constexpr int SPIKE = 17;      // like the tower, but hurts on contact
constexpr int FORTRESS = 19;   // third area's boss
constexpr int MAST = 26;       // swallows bullets
constexpr int RING_GUN = 27;   // fires turning rings as it drifts
constexpr int DIGGER = 28;     // third area's middle boss
constexpr int CORRIDOR = 30;   // lays rows of blocks with a gap that moves
constexpr int HIVE = 31;       // fourth area's boss, which launches drones
constexpr int WRECKAGE = 40;   // harmless scenery of the fourth area
constexpr int BUOY = 41;       // low, swallows bullets
constexpr int TRIO = 42;       // three that fight harder as they fall
constexpr int DART = 43;       // the fourth area's middle boss comes in with its escorts:
constexpr int SPINNER = 44;    //   darts and spinners,
constexpr int WARDEN = 45;     //   then the warden itself
constexpr int CITADEL = 47;    // fifth area's boss
constexpr int LAST_BOSS = 51;

// The small enemy's work values: the colour row of its bullets, its pattern and its turn.
constexpr int RED = 0, BLUE = 1, YELLOW = 2, ORANGE = 4;
constexpr int STRAIGHT = 0;        // flies on; aims one shot at high phase levels
constexpr int TURNING = 1;         // turns twice on its way, fires a stream
constexpr int AIMED = 2;           // bursts of aimed shots
constexpr int AIMED_DRIFTING = 3;  // the same, carried by the scroll like scenery
constexpr int RINGS = 4;           // brakes, throws hopping rings, turns away
constexpr int HOMING = 5;          // steers for the field's centre
constexpr int TURNING_FANS = 6;    // turns and fires aimed fans
constexpr int TURN_BACK = 0;       // back towards the far edge
constexpr int TURN_UP = 1;         // towards the upper-left edge
constexpr int TURN_DOWN = 2;       // towards the lower-right edge
constexpr int TURN_ON = 3;         // on towards the near edges

// Where enemies come from, on the field's axes: just beyond the far (upper-right) edge, beyond
// the upper-left and lower-right sides, and from beyond the near (lower-left) edge.
constexpr int FAR = -32, FAR_OUT = -48;
constexpr int LEFT = -32, RIGHT = 288, NEAR = 416;
constexpr int FIELD_U = 256, FIELD_V = 384;  // the far ends of the axes

constexpr void Small(Script& s, int u, int v, int velX, int velY, int colour, int pattern,
                     int turn = TURN_BACK) {
    Spawn(s, SMALL, u, v, velX, velY, colour, pattern, turn);
}

constexpr void ScrollSpeed(Script& s, int speed) { Set(s, GS_SCROLL_SPEED, speed); }
constexpr void TimeLimit(Script& s, int frames) { Set(s, GS_TIME_LEFT, frames); }
constexpr void EaseScroll(Script& s) { Inc(s, GS_SCROLL_SPEED); }        // one step slower
constexpr void HastenScroll(Script& s) { Dec(s, GS_SCROLL_SPEED); }      // one step faster
constexpr void SlideBackdrop(Script& s) { Inc(s, GS_BACKDROP_OFFSET); }  // a pixel lower

constexpr int BOSS_TIME_LIMIT = 5940;
constexpr int LAST_AREA_TIME_LIMIT = 17400;

// Pictures. The area title is three layers at one place: a glow, the picture, a second glow.
constexpr int TITLE_GLOW = 0x406F;
constexpr int TITLE_SHINE = 0x4057;
constexpr int BOSS_WARNING = 99;
constexpr int LAST_BOSS_WARNING = 104;
constexpr int BOSS_CAPTION = 105;  // one per boss of the first three areas
constexpr int FINALE_CAPTION = 109;

constexpr int AreaTitle(int area) { return area == 0 ? 98 : 99 + area; }

// The big pictures slide in slowly from the lower-right corner, the captions faster from the
// right, both turned just below the leftward heading.
constexpr void BigPicture(Script& s, int sprite) {
    Sprite(s, sprite, 640, 880, 40, 100, 511, 128, 180);
}
constexpr void Caption(Script& s, int sprite) {
    Sprite(s, sprite, 480, 480, 120, 100, 511, 256, 120);
}

constexpr void Title(Script& s, int area) {
    BigPicture(s, TITLE_GLOW + area);
    BigPicture(s, AreaTitle(area));
    BigPicture(s, TITLE_SHINE + area);
}

constexpr void BossWarning(Script& s, int area) {
    Caption(s, BOSS_CAPTION + area);
    BigPicture(s, BOSS_WARNING);
}

// The warning mark on the edge point where an enemy is about to come in; it sounds the warning
// too, and lasts until the enemy arrives.
constexpr int MARK_LEAD = 32;
constexpr void Mark(Script& s, int u, int v) {
    SpriteOnAxes(s, SCRIPT_WARNING_MARK_SPRITE, u, v, 16, 100, 0, 0, MARK_LEAD);
}

// --- Area 0: over the plains --------------------------------------------------------------------
// Teaches the game one thing at a time: straight flyers, then turners, aimed bursts, gunships,
// flank entries behind their warning marks and the two kinds of cover, a rush through rows of
// blocks, hopping rings from below; the boss waits behind five turrets.

constexpr int AREA0_FIRST_CHECKPOINT = 557;
constexpr int AREA0_SECOND_CHECKPOINT = 982;
constexpr int AREA0_BOSS_SECTION = 1131;

constexpr void Area0Script(Script& s) {
    Music(s, MUSIC_AREA1);
    Title(s, 0);
    // Rubble streams past while the scroll comes down from full speed, a step every 30 frames.
    Label(s, LOOP_B);
    Spawn(s, RUBBLE, SCRIPT_RANDOM, FAR);
    Wait(s, 1);
    Loop(s, LOOP_B, 134);
    Label(s, LOOP_A);
    EaseScroll(s);
    Label(s, LOOP_B);
    Spawn(s, RUBBLE, SCRIPT_RANDOM, FAR);
    Wait(s, 2);
    Loop(s, LOOP_B, 15);
    Loop(s, LOOP_A, 4);
    ScrollSpeed(s, 1);

    // Straight flyers down two lanes, one at a time: room to find the shot.
    Label(s, LOOP_B);
    Small(s, 80, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 16);
    Small(s, 176, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 16);
    Loop(s, LOOP_B, 6);
    // A wedge of five.
    Small(s, 128, -16, -4, 4, BLUE, STRAIGHT);
    Small(s, 96, -32, -4, 4, BLUE, STRAIGHT);
    Small(s, 160, -32, -4, 4, BLUE, STRAIGHT);
    Small(s, 64, -48, -4, 4, BLUE, STRAIGHT);
    Small(s, 192, -48, -4, 4, BLUE, STRAIGHT);
    Wait(s, 102);
    // Pairs that come in and peel away to the sides, then one that backs off again.
    Small(s, 64, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 192, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 30);
    Small(s, 96, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 160, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 30);
    Small(s, 128, FAR, -4, 4, YELLOW, TURNING, TURN_BACK);
    Wait(s, 80);
    // The first gunship, with two escorts.
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 24);
    Small(s, 64, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 192, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 120);
    // From the left: three marks on the upper-left edge, each followed by a flyer.
    Mark(s, 0, 96);
    Wait(s, 8);
    Mark(s, 0, 160);
    Wait(s, 8);
    Mark(s, 0, 224);
    Wait(s, MARK_LEAD - 16);
    Small(s, LEFT, 96, 3, 3, RED, STRAIGHT);
    Wait(s, 8);
    Small(s, LEFT, 160, 3, 3, RED, STRAIGHT);
    Wait(s, 8);
    Small(s, LEFT, 224, 3, 3, RED, STRAIGHT);
    Wait(s, 100);
    // The scroll slows between rows of pillars; aimed gunners come down the middle.
    ScrollSpeed(s, 2);
    Label(s, LOOP_B);
    Spawn(s, PILLAR, 32, FAR_OUT);
    Spawn(s, PILLAR, 224, FAR_OUT);
    Small(s, 128, FAR, -2, 2, YELLOW, AIMED);
    Wait(s, 48);
    Loop(s, LOOP_B, 10);
    ScrollSpeed(s, 1);
    // From the right: one mark, and a gunner crosses against the scroll.
    Mark(s, FIELD_U, 160);
    Wait(s, MARK_LEAD);
    Small(s, RIGHT, 160, -3, -3, YELLOW, AIMED);
    Wait(s, 60);
    // Turners from either end of the far edge, crossing over.
    Label(s, LOOP_B);
    Small(s, 48, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Wait(s, 12);
    Small(s, 208, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 12);
    Loop(s, LOOP_B, 10);
    Wait(s, 40);
    // A staggered line of gunners.
    Small(s, 40, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 20);
    Small(s, 96, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 20);
    Small(s, 152, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 20);
    Small(s, 208, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 60);
    // Two gunships, and flyers slipping past them.
    Spawn(s, GUNSHIP, 64, FAR_OUT, -4, 4);
    Wait(s, 10);
    Spawn(s, GUNSHIP, 192, FAR_OUT, -4, 4);
    Wait(s, 30);
    Small(s, 32, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 8);
    Small(s, 224, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 8);
    Small(s, 96, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 8);
    Small(s, 160, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 100);
    // The peeling pairs once more, faster.
    Small(s, 64, FAR, -5, 5, RED, TURNING, TURN_UP);
    Small(s, 192, FAR, -5, 5, RED, TURNING, TURN_DOWN);
    Wait(s, 20);
    Small(s, 96, FAR, -5, 5, RED, TURNING, TURN_UP);
    Small(s, 160, FAR, -5, 5, RED, TURNING, TURN_DOWN);
    Wait(s, 20);
    Small(s, 128, FAR, -5, 5, YELLOW, TURNING, TURN_BACK);
    Wait(s, 90);

    At(s, AREA0_FIRST_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA1);
    // Gunners come in with the floor and settle in the open: shoot them before they do.
    Small(s, 64, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 20);
    Small(s, 192, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 20);
    Small(s, 128, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 100);
    // The rush: the floor races under rows of blocks, and every fifth row moves the gaps.
    Wait(s, 30);
    ScrollSpeed(s, -2);
    Label(s, LOOP_A);
    Label(s, LOOP_B);
    Spawn(s, BLOCK, 16, FAR_OUT);
    Spawn(s, BLOCK, 80, FAR_OUT);
    Spawn(s, BLOCK, 176, FAR_OUT);
    Spawn(s, BLOCK, 240, FAR_OUT);
    Wait(s, 20);
    Loop(s, LOOP_B, 4);
    Spawn(s, BLOCK, 16, FAR_OUT);
    Spawn(s, BLOCK, 112, FAR_OUT);
    Spawn(s, BLOCK, 208, FAR_OUT);
    Wait(s, 20);
    Loop(s, LOOP_A, 6);
    ScrollSpeed(s, 1);
    Wait(s, 60);
    // From below: marks on the near edge, then three that brake inside and throw hopping rings
    // before they turn and leave the way they came.
    Mark(s, 64, FIELD_V);
    Mark(s, 128, FIELD_V);
    Mark(s, 192, FIELD_V);
    Wait(s, MARK_LEAD);
    Small(s, 64, NEAR, 4, -4, RED, RINGS, TURN_ON);
    Small(s, 128, NEAR, 4, -4, BLUE, RINGS, TURN_ON);
    Small(s, 192, NEAR, 4, -4, RED, RINGS, TURN_ON);
    Wait(s, 140);
    // Gunships from both ends of the far edge.
    Spawn(s, GUNSHIP, 48, FAR_OUT, -4, 4);
    Wait(s, 40);
    Spawn(s, GUNSHIP, 208, FAR_OUT, -4, 4);
    Wait(s, 160);
    // A slow homing swarm: they steer for the middle of the field, so keep moving.
    ScrollSpeed(s, 2);
    Small(s, 32, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 224, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 80, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 176, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 32, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 224, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 120);
    // From the right: a gunner against the scroll.
    Mark(s, FIELD_U, 224);
    Wait(s, MARK_LEAD);
    Small(s, RIGHT, 224, -3, -3, YELLOW, AIMED);
    Wait(s, 60);
    // A wall of six straight flyers.
    Small(s, 16, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 61, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 106, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 151, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 196, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 240, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 60);
    // Turning pairs, a gunship behind them.
    Small(s, 48, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 208, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 30);
    Small(s, 80, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 176, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 30);
    Small(s, 112, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 144, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 60);
    Spawn(s, GUNSHIP, 128, FAR_OUT, -5, 5);
    Wait(s, 180);

    At(s, AREA0_SECOND_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA1);
    ScrollSpeed(s, 1);
    Wait(s, 20);
    // Both flanks, one after the other.
    Mark(s, 0, 128);
    Wait(s, 16);
    Mark(s, FIELD_U, 128);
    Wait(s, 16);
    Small(s, LEFT, 128, 3, 3, BLUE, TURNING, TURN_ON);
    Wait(s, 16);
    Small(s, RIGHT, 128, -3, -3, BLUE, TURNING, TURN_ON);
    Wait(s, 50);
    // The gates: a colonnade of pillars, its two sides a little apart, flyers down the middle.
    Label(s, LOOP_B);
    Spawn(s, PILLAR, 24, FAR_OUT);
    Wait(s, 4);
    Spawn(s, PILLAR, 232, FAR_OUT);
    Wait(s, 4);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 8);
    Loop(s, LOOP_B, 21);
    Wait(s, 40);
    // The last line of gunners before the base.
    Small(s, 40, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 216, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 96, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 160, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 128, FAR, -3, 3, ORANGE, AIMED);
    Wait(s, 60);

    At(s, AREA0_BOSS_SECTION);
    Music(s, MUSIC_BOSS);
    BossWarning(s, 0);
    Wait(s, 80);
    ClearEnemies(s);
    for (int u : {28, 80, 132, 184, 236}) Spawn(s, TURRET, u, FAR);
    Wait(s, 72);
    TimeLimit(s, BOSS_TIME_LIMIT);
    Spawn(s, GATE_BOSS, 128, 48);
    // Two gunners stand guard at the boss's sides.
    Small(s, 16, 16, 0, 0, BLUE, AIMED);
    Small(s, 240, 16, 0, 0, BLUE, AIMED);
    ScrollSpeed(s, 0);
    Wait(s, 128);
    End(s);
}

// --- Area 1: the sunken city -------------------------------------------------------------------
// Towers and spikes to steer between, heavy pods that share their damage, flyers weaving through
// them; the floor sinks a little with every stretch. A mid-boss halfway, the worm at the end.

constexpr int AREA1_FIRST_CHECKPOINT = 2061;
constexpr int AREA1_SECOND_CHECKPOINT = 2373;
constexpr int SLIDER_WAIT = 1200;

constexpr void Area1Script(Script& s) {
    Music(s, MUSIC_AREA2);
    Title(s, 1);
    // Flyers scatter in from anywhere along the far edge while the scroll comes down.
    Label(s, LOOP_A);
    EaseScroll(s);
    Label(s, LOOP_B);
    Small(s, SCRIPT_RANDOM, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 10);
    Loop(s, LOOP_B, 3);
    Loop(s, LOOP_A, 4);
    ScrollSpeed(s, 1);
    // Three down the middle, one after another.
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 12);
    Small(s, 112, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 12);
    Small(s, 144, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 40);

    // Two lanes of towers, a flyer down the middle of every row.
    Label(s, LOOP_B);
    Spawn(s, TOWER, 48, FAR_OUT);
    Spawn(s, TOWER, 208, FAR_OUT);
    SlideBackdrop(s);
    Wait(s, 24);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 24);
    Loop(s, LOOP_B, 5);
    // Turners crossing the lanes from either side.
    Label(s, LOOP_B);
    Small(s, 64, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Wait(s, 16);
    Small(s, 192, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 16);
    Loop(s, LOOP_B, 4);
    // Then a zig-zag of them close together.
    Label(s, LOOP_B);
    Small(s, 96, FAR, -4, 4, RED, TURNING, TURN_UP);
    Wait(s, 8);
    Small(s, 160, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 8);
    Loop(s, LOOP_B, 4);
    Wait(s, 40);
    // A column of spikes down the middle, gunners beside it.
    Label(s, LOOP_B);
    Spawn(s, SPIKE, 128, FAR_OUT);
    Small(s, 40, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 40);
    Loop(s, LOOP_B, 5);
    // A gunship with escorts in pairs.
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 30);
    Label(s, LOOP_B);
    Small(s, 32, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 5);
    Small(s, 224, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 5);
    Loop(s, LOOP_B, 3);
    Wait(s, 60);
    // Gunners from both ends of the far edge, their leader in the middle.
    Small(s, 16, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 20);
    Small(s, 240, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 20);
    Small(s, 128, FAR, -3, 3, ORANGE, AIMED);
    Wait(s, 60);
    // The scroll eases: three heavy pods drift in together. A shot at one hurts all three, and
    // touching one hurts a lot.
    EaseScroll(s);
    Spawn(s, HEAVY_POD, 96, FAR_OUT);
    Wait(s, 10);
    Spawn(s, HEAVY_POD, 160, FAR_OUT);
    Wait(s, 10);
    Spawn(s, HEAVY_POD, 128, FAR_OUT);
    Wait(s, 40);
    Label(s, LOOP_B);
    Small(s, 16, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Small(s, 240, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    SlideBackdrop(s);
    Wait(s, 20);
    Loop(s, LOOP_B, 6);
    // More pods in single file.
    Label(s, LOOP_B);
    Spawn(s, HEAVY_POD, 128, FAR_OUT);
    SlideBackdrop(s);
    Wait(s, 30);
    Loop(s, LOOP_B, 4);
    Wait(s, 60);
    HastenScroll(s);
    Wait(s, 30);
    // Walls of blocks with a gap that moves each row; a flyer comes through each gap.
    Label(s, LOOP_B);
    Spawn(s, BLOCK, 16, FAR_OUT);
    Spawn(s, BLOCK, 48, FAR_OUT);
    Spawn(s, BLOCK, 208, FAR_OUT);
    Spawn(s, BLOCK, 240, FAR_OUT);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 30);
    Spawn(s, BLOCK, 16, FAR_OUT);
    Spawn(s, BLOCK, 144, FAR_OUT);
    Spawn(s, BLOCK, 176, FAR_OUT);
    Spawn(s, BLOCK, 240, FAR_OUT);
    Small(s, 80, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 30);
    Loop(s, LOOP_B, 3);
    Wait(s, 30);
    // Gunners that come in with the floor, between spikes.
    Label(s, LOOP_B);
    Spawn(s, SPIKE, 64, FAR_OUT);
    Small(s, 128, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Spawn(s, SPIKE, 192, FAR_OUT);
    SlideBackdrop(s);
    Wait(s, 48);
    Loop(s, LOOP_B, 4);
    // Two that brake at the far edge and throw rings, then turn back.
    Small(s, 80, FAR, -4, 4, BLUE, RINGS, TURN_BACK);
    Wait(s, 20);
    Small(s, 176, FAR, -4, 4, BLUE, RINGS, TURN_BACK);
    Wait(s, 100);
    // Crossfire: turners from both ends at once, twice.
    Small(s, 16, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Small(s, 240, FAR, -4, 4, RED, TURNING, TURN_UP);
    Wait(s, 24);
    Small(s, 16, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Small(s, 240, FAR, -4, 4, RED, TURNING, TURN_UP);
    Wait(s, 60);
    // Two rounds of fast streams: a gunner leads each round in, then a burst of three from the
    // left corner of the far edge answered by one from the right, twice over.
    Label(s, LOOP_A);
    Small(s, 200, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 24);
    Label(s, LOOP_B);
    Label(s, LOOP_C);
    Small(s, 24, FAR, -5, 5, RED, TURNING, TURN_DOWN);
    Wait(s, 6);
    Loop(s, LOOP_C, 3);
    Small(s, 232, FAR, -5, 5, RED, TURNING, TURN_UP);
    Wait(s, 20);
    Loop(s, LOOP_B, 2);
    Wait(s, 40);
    Loop(s, LOOP_A, 2);
    Wait(s, 40);
    // Towers close in on the middle lane, gunships behind them.
    Label(s, LOOP_B);
    Spawn(s, TOWER, 80, FAR_OUT);
    Spawn(s, TOWER, 176, FAR_OUT);
    SlideBackdrop(s);
    Wait(s, 28);
    Loop(s, LOOP_B, 5);
    Spawn(s, GUNSHIP, 64, FAR_OUT, -5, 5);
    Wait(s, 20);
    Spawn(s, GUNSHIP, 192, FAR_OUT, -5, 5);
    Wait(s, 100);
    // Homing flyers in threes.
    Label(s, LOOP_B);
    Small(s, 48, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 8);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 8);
    Small(s, 208, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 34);
    Loop(s, LOOP_B, 2);
    // A quiet moment among the towers, then flyers across every lane.
    Spawn(s, TOWER, 96, FAR_OUT);
    Wait(s, 20);
    Spawn(s, TOWER, 160, FAR_OUT);
    Wait(s, 20);
    Small(s, 48, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 80, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 112, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 144, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 176, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 208, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 60);

    At(s, AREA1_FIRST_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA2);
    // The approach to the mid-boss: spikes in pairs, the scroll easing off.
    EaseScroll(s);
    Label(s, LOOP_B);
    Spawn(s, SPIKE, 32, FAR_OUT);
    Wait(s, 10);
    Spawn(s, SPIKE, 224, FAR_OUT);
    Wait(s, 10);
    Small(s, 128, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 20);
    Loop(s, LOOP_B, 4);
    Label(s, LOOP_B);
    Small(s, 96, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 5);
    Small(s, 160, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 5);
    Loop(s, LOOP_B, 3);
    Wait(s, 68);
    // It slides in from the far edge and stays until it is shot down or the wait is over.
    BossCount(s);
    Spawn(s, SLIDER, 128, FAR, -4, 4);
    WaitBoss(s, SLIDER_WAIT);
    ScrollSpeed(s, 1);
    // Flyers again, to welcome the player back.
    Small(s, 64, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Small(s, 192, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 30);
    Label(s, LOOP_B);
    Small(s, 48, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Small(s, 208, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 8);
    Small(s, 96, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Small(s, 160, FAR, -4, 4, RED, TURNING, TURN_UP);
    Wait(s, 8);
    SlideBackdrop(s);
    Wait(s, 14);
    Loop(s, LOOP_B, 2);
    // Pods and flyers again, now with the floor falling away faster.
    Label(s, LOOP_B);
    Spawn(s, HEAVY_POD, 64, FAR_OUT);
    Wait(s, 10);
    Spawn(s, HEAVY_POD, 192, FAR_OUT);
    SlideBackdrop(s);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, BLUE, TURNING, TURN_ON);
    Wait(s, 20);
    Loop(s, LOOP_B, 3);
    Label(s, LOOP_B);
    Small(s, 40, FAR, -4, 4, YELLOW, AIMED);
    Wait(s, 8);
    Small(s, 216, FAR, -4, 4, YELLOW, AIMED);
    Wait(s, 8);
    Loop(s, LOOP_B, 4);
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 20);
    Small(s, 48, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 208, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 30);
    Small(s, 64, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 8);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 8);
    Small(s, 192, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 44);

    At(s, AREA1_SECOND_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA2);
    // The last stretch: a field of towers and spikes, flyers weaving through.
    Label(s, LOOP_A);
    Spawn(s, TOWER, 32, FAR_OUT);
    Spawn(s, SPIKE, 224, FAR_OUT);
    Label(s, LOOP_B);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Loop(s, LOOP_B, 3);
    Spawn(s, SPIKE, 32, FAR_OUT);
    Spawn(s, TOWER, 224, FAR_OUT);
    SlideBackdrop(s);
    Wait(s, 14);
    Loop(s, LOOP_A, 4);
    // Pods in pairs with a flyer that comes in and backs away between them.
    Label(s, LOOP_B);
    Spawn(s, HEAVY_POD, 48, FAR_OUT);
    Spawn(s, HEAVY_POD, 208, FAR_OUT);
    Small(s, 128, FAR, -4, 4, BLUE, TURNING, TURN_BACK);
    SlideBackdrop(s);
    Wait(s, 20);
    Loop(s, LOOP_B, 3);
    Small(s, 32, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 80, -40, -4, 4, RED, STRAIGHT);
    Small(s, 128, -48, -4, 4, RED, STRAIGHT);
    Small(s, 176, -40, -4, 4, RED, STRAIGHT);
    Small(s, 224, FAR, -4, 4, RED, STRAIGHT);
    Label(s, LOOP_B);
    Small(s, 16, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 240, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 12);
    Loop(s, LOOP_B, 4);
    Spawn(s, GUNSHIP, 64, FAR_OUT, -4, 4);
    Spawn(s, GUNSHIP, 192, FAR_OUT, -4, 4);
    // A last wall of blocks, twice, with the gap in the middle.
    Label(s, LOOP_B);
    Spawn(s, BLOCK, 16, FAR_OUT);
    Spawn(s, BLOCK, 48, FAR_OUT);
    Spawn(s, BLOCK, 80, FAR_OUT);
    Spawn(s, BLOCK, 176, FAR_OUT);
    Spawn(s, BLOCK, 208, FAR_OUT);
    Spawn(s, BLOCK, 240, FAR_OUT);
    Wait(s, 16);
    Loop(s, LOOP_B, 3);
    Small(s, 64, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Small(s, 128, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Small(s, 192, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Small(s, 48, FAR, -4, 4, ORANGE, HOMING);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Small(s, 208, FAR, -4, 4, ORANGE, HOMING);
    EaseScroll(s);
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 102);

    Music(s, MUSIC_BOSS);
    BossWarning(s, 1);
    Wait(s, 120);
    ClearEnemies(s);
    // The worm's head leads its body in from the far edge with the scroll stopped.
    ScrollSpeed(s, 0);
    TimeLimit(s, BOSS_TIME_LIMIT);
    Spawn(s, WORM, 128, -16, -5, 5, 0);
    Spawn(s, WORM, 128, -80, -5, 5, 1);
    End(s);
}

// --- Area 2: the canal works --------------------------------------------------------------------
// Corridors of blocks to thread, masts and towers for cover, ring guns that drift in with the
// floor, and flyers from every edge behind their warning marks. A digger in the middle; the
// fortress at the end, whose time limit starts once it has settled in.

constexpr int AREA2_FIRST_CHECKPOINT = 3699;
constexpr int AREA2_SECOND_CHECKPOINT = 3961;
constexpr int FORTRESS_SETTLING = 64;

// A corridor spawner: rows of blocks every few frames, with a gap of the given centre and
// half-width (16 units a step) that moves and widens or narrows by the given steps per row.
constexpr void Corridor(Script& s, int centre, int move, int width, int widen, int rows) {
    Spawn(s, CORRIDOR, centre, 0, move, 6, width, widen, rows - 1);
}

constexpr void Area2Script(Script& s) {
    Music(s, MUSIC_AREA3);
    Title(s, 2);
    // Flyers scatter in from anywhere along the far edge while the scroll comes down.
    Label(s, LOOP_A);
    EaseScroll(s);
    Label(s, LOOP_B);
    Small(s, SCRIPT_RANDOM, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 10);
    Loop(s, LOOP_B, 3);
    Loop(s, LOOP_A, 4);
    ScrollSpeed(s, 1);

    // Masts on both banks; flyers come down the canal between them.
    Label(s, LOOP_B);
    Spawn(s, MAST, 24, FAR_OUT);
    Spawn(s, MAST, 232, FAR_OUT);
    Wait(s, 20);
    Small(s, 112, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 10);
    Small(s, 144, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 20);
    Loop(s, LOOP_B, 5);
    // A quick line of five, one after another across the canal.
    Small(s, 48, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 88, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 168, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 208, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 40);
    // From the left bank.
    Mark(s, 0, 96);
    Mark(s, 0, 176);
    Wait(s, MARK_LEAD);
    Small(s, LEFT, 96, 3, 3, RED, STRAIGHT);
    Small(s, LEFT, 176, 3, 3, RED, STRAIGHT);
    Wait(s, 60);
    // A ring gun drifts in; flyers keep coming past it.
    Spawn(s, RING_GUN, 80, FAR_OUT, 0, 0, 1);
    Wait(s, 20);
    Spawn(s, MAST, 32, FAR_OUT);
    Wait(s, 20);
    Label(s, LOOP_B);
    Small(s, 176, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 16);
    Loop(s, LOOP_B, 5);
    Wait(s, 60);
    // The first corridor: straight down the middle.
    Corridor(s, 128, 0, 3, 0, 9);
    Wait(s, 40);
    Label(s, LOOP_B);
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 12);
    Loop(s, LOOP_B, 8);
    Wait(s, 40);
    // From the right bank, then both.
    Mark(s, FIELD_U, 128);
    Wait(s, MARK_LEAD);
    Small(s, RIGHT, 128, -3, -3, YELLOW, AIMED);
    Wait(s, 30);
    Mark(s, 0, 224);
    Wait(s, 8);
    Mark(s, FIELD_U, 224);
    Wait(s, MARK_LEAD - 8);
    Small(s, LEFT, 224, 3, 3, BLUE, TURNING, TURN_ON);
    Wait(s, 8);
    Small(s, RIGHT, 224, -3, -3, BLUE, TURNING, TURN_ON);
    Wait(s, 52);
    // Towers in the canal, gunners drifting between them.
    Label(s, LOOP_B);
    Spawn(s, TOWER, 64, FAR_OUT);
    Wait(s, 16);
    Small(s, 128, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 16);
    Spawn(s, TOWER, 192, FAR_OUT);
    Wait(s, 32);
    Loop(s, LOOP_B, 3);
    // A gunship with an escort, and a second a little behind.
    Spawn(s, GUNSHIP, 96, FAR_OUT, -4, 4);
    Small(s, 64, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 40);
    Spawn(s, GUNSHIP, 160, FAR_OUT, -4, 4);
    Wait(s, 20);
    Small(s, 192, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 100);
    // Turning pairs in quick succession.
    Label(s, LOOP_B);
    Small(s, 48, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Wait(s, 7);
    Small(s, 208, FAR, -4, 4, RED, TURNING, TURN_UP);
    Wait(s, 7);
    Loop(s, LOOP_B, 5);
    Wait(s, 40);
    // The second corridor winds from the left bank to the right.
    Corridor(s, 16, 16, 4, 0, 15);
    Wait(s, 30);
    Label(s, LOOP_B);
    Small(s, 16, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 15);
    Small(s, 240, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 15);
    Loop(s, LOOP_B, 3);
    Wait(s, 30);
    // A second ring gun, with masts around it.
    Spawn(s, RING_GUN, 208, FAR_OUT, 0, 0, 1);
    Spawn(s, MAST, 160, FAR_OUT);
    Wait(s, 30);
    Spawn(s, MAST, 96, FAR_OUT);
    Wait(s, 60);
    // Homing flyers from the far corners.
    Label(s, LOOP_B);
    Small(s, 16, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 240, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 30);
    Loop(s, LOOP_B, 3);
    // A line of gunners, one by one.
    Small(s, 32, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 80, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 128, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 176, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 224, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 128, FAR, -3, 3, ORANGE, AIMED);
    Wait(s, 60);
    // Gunners carried in by the floor along a diagonal.
    Small(s, 48, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 12);
    Small(s, 96, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 12);
    Small(s, 144, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 12);
    Small(s, 192, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 40);
    // Fast threes down the lanes.
    Small(s, 64, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 64, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 64, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 10);
    Small(s, 192, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 192, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 192, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 10);
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 4);
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 4);
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 40);
    // A slalom between masts on alternate banks.
    Spawn(s, MAST, 32, FAR_OUT);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Spawn(s, MAST, 224, FAR_OUT);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Spawn(s, MAST, 32, FAR_OUT);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Spawn(s, MAST, 224, FAR_OUT);
    Wait(s, 30);
    // Flyers scatter in once more, with a gunship.
    Label(s, LOOP_B);
    Small(s, SCRIPT_RANDOM, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 8);
    Loop(s, LOOP_B, 8);
    Spawn(s, GUNSHIP, 128, FAR_OUT, -5, 5);
    Wait(s, 16);
    Small(s, 96, FAR, -5, 5, BLUE, STRAIGHT);
    Small(s, 160, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 16);
    Small(s, 64, FAR, -5, 5, BLUE, STRAIGHT);
    Small(s, 192, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 16);
    Small(s, 32, FAR, -5, 5, BLUE, STRAIGHT);
    Small(s, 224, FAR, -5, 5, BLUE, STRAIGHT);
    Small(s, 128, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 64);
    SlideBackdrop(s);

    At(s, AREA2_FIRST_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA3);
    // Towers line the way to the digger.
    Label(s, LOOP_B);
    Spawn(s, TOWER, 48, FAR_OUT);
    Spawn(s, TOWER, 208, FAR_OUT);
    Wait(s, 24);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 24);
    Loop(s, LOOP_B, 3);
    Label(s, LOOP_B);
    Small(s, 64, FAR, -5, 5, RED, TURNING, TURN_DOWN);
    Small(s, 192, FAR, -5, 5, RED, TURNING, TURN_UP);
    Wait(s, 16);
    Loop(s, LOOP_B, 3);
    Wait(s, 58);
    // It ploughs in from the far edge and works the canal for a while, then leaves on its own.
    ScrollSpeed(s, 2);
    Spawn(s, DIGGER, 128, FAR, -6, 6);
    Wait(s, 240);
    // Flyers, a ringer from below behind its mark, and a ring gun join it.
    Small(s, 128, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 100);
    Mark(s, 96, FIELD_V);
    Wait(s, MARK_LEAD);
    Small(s, 96, NEAR, 4, -4, RED, RINGS, TURN_ON);
    Wait(s, 120);
    Small(s, 96, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 160, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Small(s, 128, FAR, -4, 4, RED, TURNING, TURN_BACK);
    Wait(s, 200);
    Spawn(s, RING_GUN, 224, FAR_OUT, 0, 0, 1);
    Wait(s, 100);
    Spawn(s, MAST, 64, FAR_OUT);
    Spawn(s, MAST, 192, FAR_OUT);
    Wait(s, 100);
    Label(s, LOOP_B);
    Small(s, 64, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 12);
    Small(s, 192, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 12);
    Loop(s, LOOP_B, 4);
    Small(s, 48, FAR, -4, 4, ORANGE, HOMING);
    Small(s, 208, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 20);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Small(s, 128, FAR_OUT, -4, 4, ORANGE, HOMING);
    Wait(s, 170);
    ScrollSpeed(s, 1);
    SlideBackdrop(s);
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 60);

    At(s, AREA2_SECOND_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA3);
    // The third corridor comes in from the right bank and narrows as it goes.
    Corridor(s, 240, -16, 7, -1, 7);
    Wait(s, 30);
    Label(s, LOOP_B);
    Small(s, 48, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 208, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 20);
    Loop(s, LOOP_B, 4);
    // Flank attacks from both banks at once.
    Mark(s, 0, 128);
    Mark(s, FIELD_U, 192);
    Wait(s, MARK_LEAD);
    Small(s, LEFT, 128, 3, 3, BLUE, AIMED);
    Small(s, RIGHT, 192, -3, -3, BLUE, AIMED);
    Wait(s, 40);
    // Ring guns in a row, masts beside them.
    Spawn(s, RING_GUN, 80, FAR_OUT, 0, 0, 1);
    Spawn(s, RING_GUN, 208, FAR_OUT, 0, 0, 1);
    Wait(s, 20);
    Spawn(s, RING_GUN, 128, FAR_OUT, 0, 0, 1);
    Spawn(s, MAST, 32, FAR_OUT);
    Wait(s, 30);
    Label(s, LOOP_B);
    Small(s, 24, FAR, -4, 4, RED, TURNING, TURN_DOWN);
    Small(s, 232, FAR, -4, 4, RED, TURNING, TURN_UP);
    Small(s, 128, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 12);
    Loop(s, LOOP_B, 6);
    // The last corridor opens up as it comes.
    Corridor(s, 128, 0, 1, 1, 6);
    Wait(s, 30);
    Spawn(s, GUNSHIP, 64, FAR_OUT, -4, 4);
    Wait(s, 5);
    Small(s, 32, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 96, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 5);
    Spawn(s, GUNSHIP, 192, FAR_OUT, -4, 4);
    Wait(s, 5);
    Small(s, 160, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 224, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 65);
    // From below, two ringers; then homing flyers.
    Mark(s, 64, FIELD_V);
    Mark(s, 192, FIELD_V);
    Wait(s, MARK_LEAD);
    Small(s, 64, NEAR, 4, -4, BLUE, RINGS, TURN_ON);
    Small(s, 192, NEAR, 4, -4, BLUE, RINGS, TURN_ON);
    Wait(s, 90);
    Label(s, LOOP_B);
    Small(s, 48, FAR, -4, 4, ORANGE, HOMING);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Small(s, 208, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 30);
    Loop(s, LOOP_B, 3);
    // Towers and gunners in the last stretch of the canal.
    Label(s, LOOP_B);
    Spawn(s, TOWER, 32, FAR_OUT);
    Spawn(s, TOWER, 224, FAR_OUT);
    Small(s, 64, FAR, -3, 3, YELLOW, AIMED);
    Small(s, 128, FAR, -3, 3, ORANGE, AIMED);
    Small(s, 192, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 30);
    Loop(s, LOOP_B, 4);
    Label(s, LOOP_B);
    Small(s, 96, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Small(s, 160, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 10);
    Loop(s, LOOP_B, 5);
    Wait(s, 30);
    // A wall of eight closing in from both ends, a wedge of five, and three gunners to close.
    Small(s, 16, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 240, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 48, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 208, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 80, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 176, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, 112, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 144, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 40);
    Small(s, 128, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 4);
    Small(s, 96, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 160, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 4);
    Small(s, 64, FAR, -4, 4, BLUE, STRAIGHT);
    Small(s, 192, FAR, -4, 4, BLUE, STRAIGHT);
    Wait(s, 40);
    Small(s, 128, FAR, -3, 3, ORANGE, AIMED);
    Wait(s, 10);
    Small(s, 80, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 10);
    Small(s, 176, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 68);

    Music(s, MUSIC_BOSS);
    BossWarning(s, 2);
    Wait(s, 120);
    ClearEnemies(s);
    // The fortress comes in from the far edge and settles; then its time limit starts.
    ScrollSpeed(s, 0);
    Spawn(s, FORTRESS, 144, FAR_OUT, -5, 5);
    Wait(s, FORTRESS_SETTLING);
    TimeLimit(s, BOSS_TIME_LIMIT);
    End(s);
}

// --- Area 3: the wreck field ------------------------------------------------------------------
// Wreckage tumbling past, buoys that swallow shots, trios that fight harder as they fall, and
// flyers from the flanks. The field is cleared for the warden and its escort of darts and
// spinners; after it, a last stretch and the hive.

constexpr int AREA3_FIRST_CHECKPOINT = 5228;
constexpr int AREA3_SECOND_CHECKPOINT = 5349;
constexpr int WARDEN_STAY = 1000;  // it leaves on its own after about this long

// A trio comes as two members side by side and the third a moment later between them.
constexpr int TRIO_LAG = 8;
constexpr void Trio(Script& s, int u, int spread) {
    Spawn(s, TRIO, u - spread, FAR, -4, 4, 0);
    Spawn(s, TRIO, u + spread, FAR, -4, 4, 2);
    Wait(s, TRIO_LAG);
    Spawn(s, TRIO, u, FAR, -4, 4, 1);
}

constexpr void Area3Script(Script& s) {
    Music(s, MUSIC_AREA4);
    Title(s, 3);
    // Wreckage tumbles past while the scroll comes down in two steps.
    Label(s, LOOP_B);
    Spawn(s, WRECKAGE, SCRIPT_RANDOM, FAR);
    Wait(s, 2);
    Loop(s, LOOP_B, 30);
    ScrollSpeed(s, -3);
    Label(s, LOOP_B);
    Spawn(s, WRECKAGE, SCRIPT_RANDOM, FAR);
    Wait(s, 3);
    Loop(s, LOOP_B, 20);
    ScrollSpeed(s, 1);

    // Two buoys, a flyer between them.
    Spawn(s, BUOY, 64, FAR_OUT);
    Spawn(s, BUOY, 192, FAR_OUT);
    Wait(s, 30);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 30);
    // The first trio.
    Trio(s, 128, 64);
    Wait(s, 250);
    // Turners, one by one from alternate sides.
    Small(s, 48, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Wait(s, 12);
    Small(s, 208, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 12);
    Small(s, 96, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Wait(s, 12);
    Small(s, 160, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 60);
    // A gunship with two escorts.
    Spawn(s, GUNSHIP, 128, FAR_OUT, -5, 5);
    Wait(s, 30);
    Small(s, 64, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 192, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 170);
    // From the left: one that turns in and fans its shots at the player.
    Mark(s, 0, 128);
    Wait(s, MARK_LEAD);
    Small(s, LEFT, 128, 3, 3, ORANGE, TURNING_FANS, TURN_ON);
    Wait(s, 80);
    // Homing flyers.
    Small(s, 32, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 224, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 60);
    // Buoys on both sides, flyers in pairs between them.
    Label(s, LOOP_B);
    Spawn(s, BUOY, 32, FAR_OUT);
    Small(s, 96, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 160, FAR, -4, 4, RED, STRAIGHT);
    Spawn(s, BUOY, 224, FAR_OUT);
    Wait(s, 30);
    Loop(s, LOOP_B, 7);
    // Two that brake at the far edge, ring, and back away.
    Small(s, 80, FAR, -4, 4, BLUE, RINGS, TURN_BACK);
    Wait(s, 20);
    Small(s, 176, FAR, -4, 4, BLUE, RINGS, TURN_BACK);
    Wait(s, 120);
    // A line of gunners.
    Small(s, 32, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 80, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 128, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 176, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 16);
    Small(s, 224, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 60);
    // The second trio, nearer the right.
    Trio(s, 160, 48);
    Wait(s, 250);
    // From the right: another fan-thrower.
    Mark(s, FIELD_U, 192);
    Wait(s, MARK_LEAD);
    Small(s, RIGHT, 192, -3, -3, ORANGE, TURNING_FANS, TURN_ON);
    Wait(s, 80);
    // Gunners carried in by the floor.
    Small(s, 64, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 16);
    Small(s, 128, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 16);
    Small(s, 192, FAR, 0, 0, YELLOW, AIMED_DRIFTING);
    Wait(s, 60);
    // A buoy slalom.
    Spawn(s, BUOY, 48, FAR_OUT);
    Wait(s, 10);
    Small(s, 160, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Spawn(s, BUOY, 208, FAR_OUT);
    Wait(s, 10);
    Small(s, 96, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Spawn(s, BUOY, 48, FAR_OUT);
    Wait(s, 10);
    Small(s, 160, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 10);
    Spawn(s, BUOY, 208, FAR_OUT);
    Wait(s, 30);
    // Two gunships, one behind the other.
    Spawn(s, GUNSHIP, 80, FAR_OUT, -4, 4);
    Wait(s, 40);
    Spawn(s, GUNSHIP, 176, FAR_OUT, -4, 4);
    Wait(s, 150);
    // A wedge of three, a wall of four, and two fan-throwers to close.
    Small(s, 128, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 6);
    Small(s, 104, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 6);
    Small(s, 152, FAR, -5, 5, BLUE, STRAIGHT);
    Wait(s, 40);
    Small(s, 32, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 96, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 160, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 224, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 60);
    Small(s, 64, FAR, -4, 4, ORANGE, TURNING_FANS, TURN_UP);
    Wait(s, 20);
    Small(s, 192, FAR, -4, 4, ORANGE, TURNING_FANS, TURN_DOWN);
    Wait(s, 211);
    ClearEnemies(s);

    At(s, AREA3_FIRST_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA4);
    // The warden's escort: darts in pairs, each with its own phase, then the spinners.
    Spawn(s, DART, 32, FAR_OUT, -5, 5, 1, 0, 0);
    Spawn(s, DART, 96, FAR_OUT, -5, 5, 1, 0, 1);
    Wait(s, 40);
    Spawn(s, DART, 160, FAR_OUT, -5, 5, 1, 0, 2);
    Spawn(s, DART, 224, FAR_OUT, -5, 5, 1, 0, 3);
    Wait(s, 40);
    Spawn(s, DART, 64, FAR_OUT, -5, 5, 1, 0, 4);
    Spawn(s, DART, 128, FAR_OUT, -5, 5, 1, 0, 5);
    Wait(s, 40);
    Spawn(s, DART, 192, FAR_OUT, -5, 5, 1, 0, 6);
    Wait(s, 60);
    Spawn(s, SPINNER, 64, FAR_OUT, -5, 5, 0, 1, 0);
    Wait(s, 60);
    Spawn(s, SPINNER, 128, FAR_OUT, -5, 5, 0, 1, 1);
    Wait(s, 60);
    Spawn(s, SPINNER, 192, FAR_OUT, -5, 5, 0, 1, 2);
    Wait(s, 90);
    // The scroll slows for the warden, which holds the middle of the field.
    ScrollSpeed(s, 2);
    Spawn(s, WARDEN, 128, FAR_OUT, -5, 5, 0, 2, 0);
    Wait(s, WARDEN_STAY);

    At(s, AREA3_SECOND_CHECKPOINT);
    Checkpoint(s);
    Music(s, MUSIC_AREA4);
    // Buoys and flyers down the middle.
    Label(s, LOOP_B);
    Spawn(s, BUOY, 48, FAR_OUT);
    Small(s, 128, FAR, -4, 4, RED, STRAIGHT);
    Spawn(s, BUOY, 208, FAR_OUT);
    Wait(s, 16);
    Loop(s, LOOP_B, 9);
    // The last trio.
    Trio(s, 128, 80);
    Wait(s, 60);
    // Both flanks.
    Mark(s, 0, 96);
    Mark(s, FIELD_U, 96);
    Wait(s, MARK_LEAD);
    Small(s, LEFT, 96, 3, 3, BLUE, TURNING, TURN_ON);
    Small(s, RIGHT, 96, -3, -3, BLUE, TURNING, TURN_ON);
    Wait(s, 40);
    // Then everything once more before the hive: a gunship, homing flyers, turners, gunners and
    // a last wall.
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 20);
    Small(s, 48, FAR, -4, 4, RED, STRAIGHT);
    Small(s, 208, FAR, -4, 4, RED, STRAIGHT);
    Wait(s, 40);
    Small(s, 32, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 224, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 30);
    Small(s, 48, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Wait(s, 10);
    Small(s, 208, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 10);
    Small(s, 96, FAR, -4, 4, BLUE, TURNING, TURN_DOWN);
    Wait(s, 10);
    Small(s, 160, FAR, -4, 4, BLUE, TURNING, TURN_UP);
    Wait(s, 30);
    Small(s, 64, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 192, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 128, FAR, -3, 3, ORANGE, AIMED);
    Wait(s, 30);
    Small(s, 16, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 61, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 106, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 151, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 196, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 240, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 60);

    Music(s, MUSIC_BOSS);
    BigPicture(s, BOSS_WARNING);
    Wait(s, 128);
    TimeLimit(s, BOSS_TIME_LIMIT);
    Spawn(s, HIVE, 128, FAR_OUT, -5, 5);
    // Stopped for its arrival; it starts the floor again itself.
    ScrollSpeed(s, 0);
    End(s);
}

// --- Area 4: the last approach ------------------------------------------------------------------
// Short and fast: everything the player has learned, at speed, without a checkpoint. The boss
// rises out of the floor and the script waits on its end until the boss chain moves it on.

constexpr void Area4Script(Script& s) {
    Music(s, MUSIC_AREA5);
    Title(s, 4);
    // Flyers streak in from anywhere along the far edge at full speed.
    Label(s, LOOP_B);
    Small(s, SCRIPT_RANDOM, FAR, -6, 6, RED, STRAIGHT);
    Wait(s, 6);
    Small(s, SCRIPT_RANDOM, FAR, -6, 6, BLUE, STRAIGHT);
    Wait(s, 6);
    Loop(s, LOOP_B, 4);
    // Peeling pairs as the floor slows a little.
    ScrollSpeed(s, -4);
    Small(s, 64, FAR, -5, 5, RED, TURNING, TURN_DOWN);
    Small(s, 192, FAR, -5, 5, RED, TURNING, TURN_UP);
    Wait(s, 16);
    Small(s, 96, FAR, -5, 5, RED, TURNING, TURN_DOWN);
    Small(s, 160, FAR, -5, 5, RED, TURNING, TURN_UP);
    Wait(s, 16);
    Small(s, 128, FAR, -5, 5, YELLOW, TURNING, TURN_BACK);
    Wait(s, 30);
    // Two gunships, homing flyers behind them.
    ScrollSpeed(s, -2);
    Spawn(s, GUNSHIP, 80, FAR_OUT, -5, 5);
    Wait(s, 10);
    Spawn(s, GUNSHIP, 176, FAR_OUT, -5, 5);
    Wait(s, 40);
    Small(s, 32, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 8);
    Small(s, 224, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 8);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 40);
    // The floor slows right down: fan-throwers, ringers and a line of gunners.
    ScrollSpeed(s, 1);
    Small(s, 64, FAR, -4, 4, ORANGE, TURNING_FANS, TURN_DOWN);
    Wait(s, 20);
    Small(s, 192, FAR, -4, 4, ORANGE, TURNING_FANS, TURN_UP);
    Wait(s, 40);
    Small(s, 80, FAR, -4, 4, BLUE, RINGS, TURN_BACK);
    Wait(s, 20);
    Small(s, 176, FAR, -4, 4, BLUE, RINGS, TURN_BACK);
    Wait(s, 60);
    Small(s, 40, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 88, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 136, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 184, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 12);
    Small(s, 232, FAR, -3, 3, YELLOW, AIMED);
    Wait(s, 40);
    // A gunship and a wall closing in from both ends, homing flyers, and three gunners last.
    ScrollSpeed(s, 2);
    Spawn(s, GUNSHIP, 128, FAR_OUT, -4, 4);
    Wait(s, 20);
    Small(s, 16, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 240, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 48, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 208, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 4);
    Small(s, 80, FAR, -5, 5, RED, STRAIGHT);
    Small(s, 176, FAR, -5, 5, RED, STRAIGHT);
    Wait(s, 40);
    Small(s, 128, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 64, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 10);
    Small(s, 192, FAR, -4, 4, ORANGE, HOMING);
    Wait(s, 60);
    Small(s, 96, FAR, -4, 4, YELLOW, AIMED);
    Wait(s, 10);
    Small(s, 160, FAR, -4, 4, YELLOW, AIMED);
    Wait(s, 10);
    Small(s, 128, FAR, -4, 4, ORANGE, AIMED);
    Wait(s, 114);
    // The boss rises out of the floor; the limit runs on into the finale.
    ScrollSpeed(s, -2);
    Spawn(s, CITADEL, 128, 64, -3, 3);
    TimeLimit(s, LAST_AREA_TIME_LIMIT);
    End(s);
}

// --- The finale ---------------------------------------------------------------------------------
// Reached only when the fifth area's boss chain has exploded: it moves the script on from the
// fifth area's end to this checkpoint, so a life lost to the last boss comes back here.
constexpr void FinaleScript(Script& s) {
    Checkpoint(s);
    Music(s, MUSIC_EXTRA);
    Wait(s, 60);
    BigPicture(s, LAST_BOSS_WARNING);
    Wait(s, 90);
    Spawn(s, LAST_BOSS, 128, 64, -3, 3);
    Wait(s, 240);
    Sprite(s, FINALE_CAPTION, 480, 440, 120, 100, 767, 256, 120);
    End(s);
}

// Where each script starts: an area starts after the previous one's end, and the finale is
// entered by stepping one word past the fifth area's end.
constexpr int AREA_SCRIPT_STARTS[] = {0, 1237, 2756, 4564, 5685};
constexpr int FINALE_SCRIPT_START = 6117;
constexpr int SCRIPTS_END = 6154;

constexpr std::array<int32_t, STAGE_SCRIPT_WORDS> AssembleScripts() {
    Script s;
    At(s, AREA_SCRIPT_STARTS[0]);
    Area0Script(s);
    At(s, AREA_SCRIPT_STARTS[1]);
    Area1Script(s);
    At(s, AREA_SCRIPT_STARTS[2]);
    Area2Script(s);
    At(s, AREA_SCRIPT_STARTS[3]);
    Area3Script(s);
    At(s, AREA_SCRIPT_STARTS[4]);
    Area4Script(s);
    At(s, FINALE_SCRIPT_START);
    FinaleScript(s);
    At(s, SCRIPTS_END);
    return s.words;
}

}  // namespace

// The table itself must be a plain array, which a std::array cannot initialize, so its words
// are copied over one by one at compile time by these local macros.
static constexpr std::array<int32_t, STAGE_SCRIPT_WORDS> ASSEMBLED_SCRIPTS = AssembleScripts();
#define SCRIPT_WORDS_4(i)                                                     \
    ASSEMBLED_SCRIPTS[i], ASSEMBLED_SCRIPTS[i + 1], ASSEMBLED_SCRIPTS[i + 2], \
        ASSEMBLED_SCRIPTS[i + 3]
#define SCRIPT_WORDS_16(i) \
    SCRIPT_WORDS_4(i), SCRIPT_WORDS_4(i + 4), SCRIPT_WORDS_4(i + 8), SCRIPT_WORDS_4(i + 12)
#define SCRIPT_WORDS_64(i) \
    SCRIPT_WORDS_16(i), SCRIPT_WORDS_16(i + 16), SCRIPT_WORDS_16(i + 32), SCRIPT_WORDS_16(i + 48)
#define SCRIPT_WORDS_256(i) \
    SCRIPT_WORDS_64(i), SCRIPT_WORDS_64(i + 64), SCRIPT_WORDS_64(i + 128), SCRIPT_WORDS_64(i + 192)
#define SCRIPT_WORDS_1024(i)                                                   \
    SCRIPT_WORDS_256(i), SCRIPT_WORDS_256(i + 256), SCRIPT_WORDS_256(i + 512), \
        SCRIPT_WORDS_256(i + 768)
#define SCRIPT_WORDS_4096(i)                                                        \
    SCRIPT_WORDS_1024(i), SCRIPT_WORDS_1024(i + 1024), SCRIPT_WORDS_1024(i + 2048), \
        SCRIPT_WORDS_1024(i + 3072)
static_assert(STAGE_SCRIPT_WORDS == 2 * 4096);
extern const int32_t StageScriptTable[STAGE_SCRIPT_WORDS] = {SCRIPT_WORDS_4096(0),
                                                             SCRIPT_WORDS_4096(4096)};
#undef SCRIPT_WORDS_4096
#undef SCRIPT_WORDS_1024
#undef SCRIPT_WORDS_256
#undef SCRIPT_WORDS_64
#undef SCRIPT_WORDS_16
#undef SCRIPT_WORDS_4
