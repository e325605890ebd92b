// The stage-script interpreter over small scripts of its own: wait timing, loops, the boss wait,
// the scroll, checkpoints, the spawn instruction and its random coordinates, the ambient
// scenery of each area with its draws, the time limit with its warnings, and the tally.
#include "world/stage_script.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "base/kit.h"
#include "base/sound.h"
#include "data/enemy_kind_table.h"
#include "data/stage_scripts.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

// SetUp gives effect n the handle SOUND_HANDLE_BASE + n. TakeLog subtracts the base again and
// keeps only handles in (base, base + SE_COUNT], so any other PlaySoundHandle call stays out of
// the sound log.
constexpr int SOUND_HANDLE_BASE = 7000;  // fake handles, so the log tells the effects apart
// Marker spawns this kind at axes point (100, 100). The frame at which TakeSpawns finds it is the
// frame in which that instruction ran.
constexpr int MARKER = 3;                // a kind that only records when an instruction ran
// A second marker, so the instruction after a wait, loop or boss wait can be told apart from the
// one before it.
constexpr int OTHER_MARKER = 40;
// The ambient-scenery test expects no draws and no spawn in area 2. The fixture picks it so that
// idle frames add nothing to the draw log or the object table.
constexpr int NO_SCENERY_AREA = 2;

// The first outputs of the generator seeded with 4357, and the draw a bound makes of them.
constexpr uint32_t SEEDED_OUTPUTS[] = {0xd13c8af5, 0xffc27482, 0x82a6958b, 0x21ac240a};
// Scales the k-th seeded output into 0..bound by multiplying it by bound + 1 and keeping the upper
// 32 bits. For example, an output of 0x80000000 with bound 224 gives 225 * 2^31 >> 32 = 112. The
// result never passes bound because the output is below 2^32.
constexpr int SeededDraw(int k, int bound) {
    return static_cast<int>((static_cast<uint64_t>(SEEDED_OUTPUTS[k]) * (bound + 1)) >> 32);
}

// The script that Load builds is read from here through gStageScript. It is zero-filled first, so
// every word past the last instruction reads as 0.
std::array<int32_t, STAGE_SCRIPT_WORDS> gTestWords;

using Words = std::vector<int32_t>;
// Each helper is one instruction as its opcode followed by its operands. The word counts (WAIT 2,
// SET and LABEL 3, LOOP 4, SPAWN 9) decide the positions that labels and the position tests rely
// on.
Words Wait(int n) { return {SCRIPT_OP_WAIT, n}; }
Words Set(int attr, int value) { return {SCRIPT_OP_SET, attr, value}; }
Words Label(int counter, int label) { return {SCRIPT_OP_LABEL, counter, label}; }
Words Loop(int counter, int n, int label) { return {SCRIPT_OP_LOOP, counter, n, label}; }
// The three trailing words go to the enemy's ENEMY_ATTR_WORK16..18, as the spawn test reads them
// back.
Words Spawn(int kindWord, int u, int v, int vx = 0, int vy = 0, int w16 = 0, int w17 = 0,
            int w18 = 0) {
    return {SCRIPT_OP_SPAWN_ENEMY, kindWord, u, v, vx, vy, w16, w17, w18};
}
Words Marker(int kind = MARKER) { return Spawn(KIND_ENEMY + kind, 100, 100); }
Words Op(int code) { return {code}; }
Words End() { return {SCRIPT_OP_END}; }

// Concatenates the instructions from word 0, so the first one sits at position 0. The total has to
// stay within STAGE_SCRIPT_WORDS. TearDown points gStageScript back at StageScriptTable.
void Load(std::initializer_list<Words> instructions) {
    gTestWords.fill(0);
    int pos = 0;
    for (const Words& instruction : instructions)
        for (int32_t word : instruction) gTestWords[pos++] = word;
    gStageScript = gTestWords.data();
}

// G and P return references, so one call both sets an attribute before a run and reads it after.
int32_t& G(int attr) { return GameStateAttr(attr); }
int32_t& P(int attr) { return ObjectAttr(PLAYER_SLOT, attr); }

// One enemy as TakeSpawns found it. frame is GS_FRAME at that moment and kind has KIND_ENEMY taken
// off.
struct Spawned {
    int frame, kind, x, y, velX, velY, w16, w17, w18, height, dropSpeed, sprite;
};

// Takes every enemy out of the table, so the table never fills however long a script runs.
std::vector<Spawned> TakeSpawns() {
    std::vector<Spawned> spawned;
    for (int s = 0; s < OBJECT_SLOTS; s++) {
        int kind = ObjectAttr(s, ATTR_KIND);
        // Needs the enemy bit and no bullet bit, so enemy bullets and non-enemy objects stay in
        // the table.
        if ((kind & KIND_BIT_ENEMY) == 0 || (kind & KIND_BIT_BULLET) != 0) continue;
        spawned.push_back({G(GS_FRAME), kind - KIND_ENEMY, ObjectAttr(s, ATTR_X),
                           ObjectAttr(s, ATTR_Y), ObjectAttr(s, ATTR_VEL_X),
                           ObjectAttr(s, ATTR_VEL_Y), ObjectAttr(s, ENEMY_ATTR_WORK16),
                           ObjectAttr(s, ENEMY_ATTR_WORK17), ObjectAttr(s, ENEMY_ATTR_WORK18),
                           ObjectAttr(s, ENEMY_ATTR_HEIGHT), ObjectAttr(s, ENEMY_ATTR_DROP_SPEED),
                           ObjectAttr(s, ATTR_SPRITE)});
        // Freeing each enemy once it is recorded means the next call sees only enemies spawned
        // since.
        FreeObject(s);
    }
    return spawned;
}

// Runs frames until the script has spawned `count` enemies or `limit` frames have passed.
std::vector<Spawned> RunFrames(int limit, size_t count = 1000000) {
    std::vector<Spawned> all;
    // The count is checked only between frames, so a frame that spawns several enemies can take
    // the result past count.
    for (int f = 0; f < limit && all.size() < count; f++) {
        RunStageScript();
        for (const Spawned& s : TakeSpawns()) all.push_back(s);
    }
    return all;
}

std::vector<int> FramesOf(const std::vector<Spawned>& spawned, int kind) {
    std::vector<int> frames;
    for (const Spawned& s : spawned)
        if (s.kind == kind) frames.push_back(s.frame);
    return frames;
}

struct Log {
    std::vector<int> sounds;                    // effect numbers, in order
    std::vector<std::vector<long long>> draws;  // GetRandom (bound, result)
};

Log TakeLog() {
    Log log;
    for (const KitCall& call : KitTestTakeCalls()) {
        // Only handles inside the fake range count as effects; anything else played is ignored.
        if (call.name == "PlaySoundHandle" && call.args[0] > SOUND_HANDLE_BASE &&
            call.args[0] <= SOUND_HANDLE_BASE + SE_COUNT)
            log.sounds.push_back(static_cast<int>(call.args[0] - SOUND_HANDLE_BASE));
        // args holds the bound passed in and the value returned, in that order, matching
        // SeededDraw's (k, bound).
        if (call.name == "GetRandom") log.draws.push_back(call.args);
    }
    return log;
}

int Count(const std::vector<int>& values, int value) {
    int n = 0;
    for (int v : values) n += v == value;
    return n;
}

class StageScriptTest : public ::testing::Test {
protected:
    // Difficulty 1, a living ship, a still floor, and an area without ambient scenery.
    void SetUp() override {
        // Handles are filled from effect number 1 up to SE_COUNT, matching the range TakeLog
        // accepts.
        for (int n = 1; n <= SE_COUNT; n++) gSoundEffects[n] = SOUND_HANDLE_BASE + n;
        gCurrentMusic = MUSIC_NONE;
        InitGameState(1);
        G(GS_AREA) = NO_SCENERY_AREA;
        // This is set before RestartFromCheckpoint, so the restart begins from a zero checkpoint
        // speed.
        G(GS_CHECKPOINT_SCROLL_SPEED) = 0;
        RestartFromCheckpoint();
        // The same seed as SEEDED_OUTPUTS, so SeededDraw(k, bound) predicts the k-th GetRandom of
        // a test.
        SeedRandom(4357);
        // Discards calls made before logging is switched on, so each test's log starts empty.
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        // Restores the game's own script so that nothing after these tests runs a test buffer.
        gStageScript = StageScriptTable;
    }
};

// The marker runs on frame 1 along with the wait. The instruction after WAIT n runs on frame 1 +
// n, and n of 1, 0 or below all give frame 2. For example, WAIT 12 holds frames 2..12 and resumes
// on 13.
TEST_F(StageScriptTest, WaitsHoldTheScriptForTheirFramesAndAtLeastOne) {
    struct Case {
        int n, nextFrame;
    } cases[] = {{0, 2}, {1, 2}, {2, 3}, {12, 13}, {-5, 2}};
    for (const Case& c : cases) {
        // Calling SetUp again resets the game state, the seed and the log for each case.
        SetUp();
        Load({Marker(), Wait(c.n), Marker(OTHER_MARKER), End()});
        auto spawned = RunFrames(40);
        EXPECT_EQ(FramesOf(spawned, MARKER), std::vector<int>{1}) << "WAIT " << c.n;
        EXPECT_EQ(FramesOf(spawned, OTHER_MARKER), std::vector<int>{c.nextFrame}) << "WAIT " << c.n;
        // Once the script reaches END the wait counter is left at 0, whatever n was.
        EXPECT_EQ(G(GS_SCRIPT_WAIT), 0);
    }
}

TEST_F(StageScriptTest, LoopsRepeatFromAfterTheirLabelAndFallThroughAtTheirCount) {
    // Positions: outer label 0, inner label 3, marker 6, wait 15, inner loop 17, outer loop 21.
    Load({Label(20, 28), Label(21, 29), Marker(), Wait(1), Loop(21, 3, 29), Loop(20, 2, 28),
          Marker(OTHER_MARKER), End()});
    // Trace: the inner loop sends the script back to word 6 twice, for markers 1..3. The outer
    // loop then returns to word 3, where the inner label reruns and the inner count resets, giving
    // markers 4..6. OTHER_MARKER follows on frame 7.
    auto spawned = RunFrames(20);
    // The outer pass reruns the inner label, which starts its count again.
    EXPECT_EQ(FramesOf(spawned, MARKER), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(FramesOf(spawned, OTHER_MARKER), std::vector<int>{7});
    EXPECT_EQ(G(20), 2);
    EXPECT_EQ(G(21), 3);
    // The label variables hold their label's position (0 and 3), while the counters end at their
    // loop's n.
    EXPECT_EQ(G(28), 0);
    EXPECT_EQ(G(29), 3);

    // A loop goes on three words past the position its label variable holds, whatever wrote
    // it, so the three words there never run again.
    SetUp();
    // The counter starts at 5 rather than 0. The loop adds one and jumps back while it stays below
    // 8, so 6 and 7 jump and 8 falls through, which gives two repeats.
    G(21) = 5;
    // With the label variable at 0 the jump lands on word 3, the marker. The SET at words 0..2
    // stays skipped, so G(30) remains at the 0 written below.
    G(29) = 0;
    Load({Set(30, 1), Marker(), Wait(1), Loop(21, 8, 29), End()});
    RunStageScript();
    EXPECT_EQ(FramesOf(TakeSpawns(), MARKER), std::vector<int>{1});
    G(30) = 0;
    spawned = RunFrames(20);
    EXPECT_EQ(FramesOf(spawned, MARKER), (std::vector<int>{2, 3}));
    EXPECT_EQ(G(21), 8);
    EXPECT_EQ(G(30), 0);
}

TEST_F(StageScriptTest, BossWaitLastsItsFramesAndWaitsForAGaugeBossOnlyWhenCountedTwice) {
    struct Case {
        int countBefore;  // left standing by an earlier stretch
        int removeAfter;  // the boss is removed after this frame's run; 0 never
        int nextFrame;    // of the instruction after the boss wait
    } cases[] = {
        {0, 0, 1202},     // F + 1201, the boss still alive
        {0, 100, 1202},   // ... or long gone
        {1, 100, 1202},   // counted twice, removed early: the frames still have to pass
        {1, 1500, 1502},  // counted twice: it holds until the removal
    };
    for (const Case& c : cases) {
        SetUp();
        // BOSS_COUNT adds to this count. Starting at 1 makes the instruction in this script the
        // second count, which the cases call counted twice.
        G(GS_BOSS_WAIT_COUNT) = c.countBefore;
        Load({Op(SCRIPT_OP_BOSS_COUNT),
              Spawn(KIND_ENEMY + 6, 128, 48),
              {SCRIPT_OP_WAIT_BOSS, 1200},
              Marker(OTHER_MARKER),
              End()});
        RunStageScript();
        int boss = -1;
        for (int s = 0; s < OBJECT_SLOTS; s++)
            if (ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + 6) boss = s;
        // Found by kind after frame 1, because only the boss has KIND_ENEMY + 6 here.
        ASSERT_GT(boss, 0);
        int next = 0;
        for (int f = 2; f <= 2000 && next == 0; f++) {
            // Removal happens before frame f runs, that is, after frame f - 1's run. That matches
            // the removeAfter column: removed after 1500, the next instruction runs on 1502.
            if (f - 1 == c.removeAfter) RemoveEnemy(boss);
            RunStageScript();
            for (int s = 0; s < OBJECT_SLOTS; s++)
                if (ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + OTHER_MARKER) next = G(GS_FRAME);
        }
        EXPECT_EQ(next, c.nextFrame)
            << "count " << c.countBefore << " removed after " << c.removeAfter;
        // Every case leaves the boss-wait count back at 0.
        EXPECT_EQ(G(GS_BOSS_WAIT_COUNT), 0);
    }
}

TEST_F(StageScriptTest, ScrollMovesByTheSpeedAndFrameTheFrameBeganWith) {
    struct Case {
        int speed, frames, scrolled;
    } cases[] = {{2, 5, 3}, {3, 7, 3}, {1, 4, 4}, {-3, 4, 12}, {0, 6, 0}};
    for (const Case& c : cases) {
        SetUp();
        G(GS_SCROLL_SPEED) = c.speed;
        Load({End()});
        for (int f = 0; f < c.frames; f++) RunStageScript();
        EXPECT_EQ(G(GS_SCROLL_POS), c.scrolled) << "speed " << c.speed;
        EXPECT_EQ(G(GS_FRAME), c.frames);
    }
    // A speed set by the script counts from the next frame.
    SetUp();
    // The first frame still scrolls by the 6 it began with even though the script sets 0 during
    // it. The second frame then uses 0, leaving the total at 6.
    G(GS_SCROLL_SPEED) = -6;
    Load({Set(GS_SCROLL_SPEED, 0), End()});
    RunStageScript();
    RunStageScript();
    EXPECT_EQ(G(GS_SCROLL_POS), 6);
}

TEST_F(StageScriptTest, CheckpointSavesTheSpeedTheFrameBeganWithAndOnlyForALivingShip) {
    for (bool alive : {true, false}) {
        SetUp();
        G(GS_SCROLL_SPEED) = -6;
        G(GS_BACKDROP_OFFSET) = 17;
        G(GS_CHECKPOINT_SCRIPT_POS) = 0;
        G(GS_CHECKPOINT_SCROLL_SPEED) = 9;
        if (!alive) P(PLAYER_ATTR_LIFE) = 0;
        Load({Set(GS_SCROLL_SPEED, 1),
              Op(SCRIPT_OP_CHECKPOINT),
              {SCRIPT_OP_MUSIC, MUSIC_AREA2},
              Wait(5),
              End()});
        RunStageScript();
        Log log = TakeLog();
        // Position 4 is the word right after the checkpoint: SET takes words 0..2 and CHECKPOINT
        // takes word 3.
        EXPECT_EQ(G(GS_CHECKPOINT_SCRIPT_POS), alive ? 4 : 0);
        // -6 is the speed the frame began with, not the 1 the SET wrote before the checkpoint.
        // With a dead ship the old 9 stays.
        EXPECT_EQ(G(GS_CHECKPOINT_SCROLL_SPEED), alive ? -6 : 9);
        EXPECT_EQ(G(GS_CHECKPOINT_BACKDROP_OFFSET), alive ? 17 : 0);
        EXPECT_EQ(G(GS_CHECKPOINT_TEXT_TIMER), alive ? 29 : 0);  // counted down in its frame
        EXPECT_EQ(log.sounds, alive ? std::vector<int>{SE_CHECKPOINT} : std::vector<int>{});
        // With a dead ship the music instruction after the checkpoint also leaves gCurrentMusic
        // unchanged.
        EXPECT_EQ(gCurrentMusic, alive ? MUSIC_AREA2 : MUSIC_NONE);
        // The SET runs whether or not the ship is alive.
        EXPECT_EQ(G(GS_SCROLL_SPEED), 1);
    }
}

TEST_F(StageScriptTest, AttributeInstructionsAndThePositionWrittenBackLast) {
    G(GS_BACKDROP_OFFSET) = 5;
    // ADD gives 5 + 10 = 15 and INC gives 16. DEC takes the checkpoint offset from 0 to -1. The
    // four single words, including opcodes 18 and 19, change nothing tested here.
    Load({{SCRIPT_OP_ADD, GS_BACKDROP_OFFSET, 10},
          {SCRIPT_OP_INC, GS_BACKDROP_OFFSET},
          {SCRIPT_OP_DEC, GS_CHECKPOINT_BACKDROP_OFFSET},
          Op(SCRIPT_OP_NONE),
          Op(SCRIPT_OP_NOP),
          Op(18),
          Op(19),
          Set(GS_SCRIPT_POS, 77),
          Set(GS_SCRIPT_WAIT, 5),
          Set(30, 4),
          End()});
    RunStageScript();
    EXPECT_EQ(G(GS_BACKDROP_OFFSET), 16);
    EXPECT_EQ(G(GS_CHECKPOINT_BACKDROP_OFFSET), -1);
    EXPECT_EQ(G(30), 4);
    // The script's own position and wait are written back over anything it set there.
    EXPECT_EQ(G(GS_SCRIPT_POS), 20);
    EXPECT_EQ(G(GS_SCRIPT_WAIT), 0);
    RunStageScript();
    // Running again neither advances nor resets the position.
    EXPECT_EQ(G(GS_SCRIPT_POS), 20);  // an end holds for good
}

TEST_F(StageScriptTest, SpawnPlacesByAxesOrFieldAndSetsItsWorkValues) {
    // Only the first two instructions carry the enemy bit in their kind word. The third would also
    // draw random axes if it spawned.
    Load({Spawn(KIND_ENEMY + 0, 40, -32, -4, 4, 2, 6, 3),
          Spawn(KIND_ENEMY + 30, 128, 7, -16, 6, 3, -1, 8), Spawn(5, SCRIPT_RANDOM, SCRIPT_RANDOM),
          Spawn(0x2000 + 3, 10, 10), End()});
    RunStageScript();
    auto spawned = TakeSpawns();
    ASSERT_EQ(spawned.size(), 2u);  // kind words without the enemy bit spawn nothing
    const Spawned& small = spawned[0];
    EXPECT_EQ(small.kind, 0);
    // Kind 0 takes (40, -32) as axes and converts them to field coordinates.
    EXPECT_EQ(small.x, AxesToFieldX(40, -32));
    EXPECT_EQ(small.y, AxesToFieldY(40, -32));
    EXPECT_EQ(small.velX, -4);
    EXPECT_EQ(small.velY, 4);
    EXPECT_EQ(small.w16, 2);
    EXPECT_EQ(small.w17, 6);
    EXPECT_EQ(small.w18, 3);
    const Spawned& corridor = spawned[1];
    EXPECT_EQ(corridor.kind, 30);
    EXPECT_EQ(corridor.x, 128);  // its kind takes the script's point as a field point
    EXPECT_EQ(corridor.y, 7);
    EXPECT_EQ(corridor.velX, -16);
    EXPECT_EQ(corridor.w18, 8);
    EXPECT_TRUE(TakeLog().draws.empty());  // and draw nothing either
}

// The draws come in instruction order: the spawn's u, then v, then the picture's x and y. The
// mark's axes draw nothing.
TEST_F(StageScriptTest, RandomCoordinatesDrawUThenVAndSpritesXThenY) {
    Load({Spawn(KIND_ENEMY + 0, SCRIPT_RANDOM, SCRIPT_RANDOM),
          {SCRIPT_OP_SPRITE, 98, SCRIPT_RANDOM, SCRIPT_RANDOM, 40, 100, 511, 128, 180},
          {SCRIPT_OP_SPRITE_AXES, SCRIPT_WARNING_MARK_SPRITE, SCRIPT_RANDOM, SCRIPT_RANDOM, 16, 100,
           0, 0, 32},
          Wait(2),
          End()});
    RunStageScript();
    Log log = TakeLog();
    std::vector<std::vector<long long>> expected = {{224, SeededDraw(0, 224)},
                                                    {352, SeededDraw(1, 352)},
                                                    {560, SeededDraw(2, 560)},
                                                    {800, SeededDraw(3, 800)}};
    EXPECT_EQ(log.draws, expected);
    auto spawned = TakeSpawns();
    ASSERT_EQ(spawned.size(), 1u);
    // A random u is 16 plus a draw bounded by 224; a random v is 16 plus a draw bounded by 352.
    int u = 16 + SeededDraw(0, 224), v = 16 + SeededDraw(1, 352);
    EXPECT_EQ(spawned[0].x, AxesToFieldX(u, v));
    EXPECT_EQ(spawned[0].y, AxesToFieldY(u, v));

    // The picture at its random point, the mark at the axes point (999, 999) taken literally.
    int picture = -1, mark = -1;
    for (int s = 0; s < EFFECT_SLOTS; s++) {
        if (EffectAttr(s, FX_KIND) != EFFECT_KIND_FADING) continue;
        if (EffectAttr(s, FX_SPRITE) == 98) picture = s;
        if (EffectAttr(s, FX_SPRITE) == SCRIPT_WARNING_MARK_SPRITE) mark = s;
    }
    ASSERT_GE(picture, 0);
    ASSERT_GE(mark, 0);
    EXPECT_EQ(EffectAttr(picture, FX_X), 40 + SeededDraw(2, 560));
    EXPECT_EQ(EffectAttr(picture, FX_Y), 80 + SeededDraw(3, 800));
    // The life is the instruction's last word.
    EXPECT_EQ(EffectAttr(picture, FX_LIFE), 180);
    EXPECT_EQ(EffectAttr(picture, FX_SCALE_STEP), 2);
    EXPECT_EQ(EffectAttr(mark, FX_X), AxesToFieldX(SCRIPT_RANDOM, SCRIPT_RANDOM));
    EXPECT_EQ(EffectAttr(mark, FX_Y), AxesToFieldY(SCRIPT_RANDOM, SCRIPT_RANDOM));
    EXPECT_EQ(log.sounds, std::vector<int>{SE_TIME_WARNING});  // only the mark sounds
}

TEST_F(StageScriptTest, RandomDrawsAreMadeEvenWhenNoSlotIsFree) {
    Load({Spawn(KIND_ENEMY + 0, SCRIPT_RANDOM, 10), Wait(2), End()});
    // Takes every free slot, marking each one with a kind that TakeSpawns ignores, so the spawn
    // finds no room.
    for (int s; (s = AllocObject()) > 0;) ObjectAttr(s, ATTR_KIND) = KIND_BREAK_RING + 1;
    RunStageScript();
    Log log = TakeLog();
    // The random u is still drawn and v is a literal 10, so exactly one draw is made. The random
    // sequence stays the same whether or not a slot was free.
    EXPECT_EQ(log.draws, (std::vector<std::vector<long long>>{{224, SeededDraw(0, 224)}}));
}

TEST_F(StageScriptTest, AmbientSceneryOfEachAreaWithItsDrawsInOrder) {
    struct Case {
        int area, drop;
        std::vector<long long> bounds;
        int kind;  // -1 none
    } cases[] = {
        {0, 0, {224}, 3},
        {1, 0, {224, 1}, 18},
        {2, 0, {}, -1},
        {3, 0, {224}, 40},
        {4, 0, {256, 3, 80, 7}, 46},
        {4, 1, {256, 384, 6, 7}, 46},  // the floor drops: pieces fall all over the field
        {5, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        G(GS_AREA) = c.area;
        G(GS_SCROLL_SPEED) = 1;
        // The drop only changes area 4's placement; the other areas expect the same draws either
        // way.
        P(PLAYER_ATTR_SCENERY_DROP) = c.drop;
        P(PLAYER_ATTR_SCENERY_FALL_SPEED) = c.drop ? 2 : 0;
        Load({End()});
        RunStageScript();
        Log log = TakeLog();
        std::vector<long long> bounds;
        for (const auto& d : log.draws) bounds.push_back(d[0]);
        EXPECT_EQ(bounds, c.bounds) << "area " << c.area << " drop " << c.drop;
        auto spawned = TakeSpawns();
        ASSERT_EQ(spawned.size(), c.kind < 0 ? 0u : 1u) << "area " << c.area;
        if (c.kind < 0) continue;
        const Spawned& s = spawned[0];
        EXPECT_EQ(s.kind, c.kind);
        // r is the first draw, made with the case's first bound.
        int r = SeededDraw(0, c.bounds[0]);
        if (c.area == 4 && c.drop) {
            int b = SeededDraw(1, 384);
            EXPECT_EQ(s.x, AxesToFieldX(r, b));
            EXPECT_EQ(s.y, AxesToFieldY(r, b));
            EXPECT_EQ(s.height, 256);
            // Two 2s are added to the draw, and the fall speed set above for dropping cases is 2.
            EXPECT_EQ(s.dropSpeed, SeededDraw(2, 6) + 2 + 2);
            EXPECT_EQ(s.sprite, 1600 + 4 * SeededDraw(3, 7));
        } else if (c.area == 4) {
            EXPECT_EQ(s.x, AxesToFieldX(r, -48));
            // A draw bounded by 3 minus 2 gives -2..1 for X velocity, and Y velocity is its
            // negation.
            int sideways = SeededDraw(1, 3) - 2;
            EXPECT_EQ(s.velX, sideways);
            EXPECT_EQ(s.velY, -sideways);
            EXPECT_EQ(s.height, SeededDraw(2, 80));
            EXPECT_EQ(s.sprite, 1600 + 4 * SeededDraw(3, 7));
        } else {
            EXPECT_EQ(s.x, AxesToFieldX(16 + r, -48));
            EXPECT_EQ(s.y, AxesToFieldY(16 + r, -48));
            if (c.area == 1) {
                EXPECT_EQ(s.sprite, 2121 + SeededDraw(1, 1));
            }
        }
    }
}

TEST_F(StageScriptTest, AmbientSceneryKeepsItsPeriodNeedsAMovingFloorAndStopsForTheTally) {
    struct Case {
        // Frames are counted from 0 in each case. Area 0 at speed 1 spawns every 12 frames and
        // area 4 every 8, each with the number of draws the previous test lists.
        int area, speed, playState, frames, draws;
    } cases[] = {
        {0, 1, PLAY_STATE_PLAYING, 25, 3},    // frames 0, 12, 24
        {1, -2, PLAY_STATE_PLAYING, 33, 6},   // 0, 16, 32, two draws each
        {3, 2, PLAY_STATE_LIFE_LOST, 13, 2},  // the fade-out of a lost life too
        {4, 1, PLAY_STATE_PLAYING, 9, 8},     // 0 and 8, four draws each
        {0, 0, PLAY_STATE_PLAYING, 25, 0},    // a stopped floor brings none
        {0, 1, PLAY_STATE_TALLY, 25, 0},      // nor the tally
    };
    for (const Case& c : cases) {
        SetUp();
        G(GS_AREA) = c.area;
        G(GS_SCROLL_SPEED) = c.speed;
        G(GS_PLAY_STATE) = c.playState;
        Load({End()});
        for (int f = 0; f < c.frames; f++) {
            RunStageScript();
            // Taking the spawns each frame keeps the table from filling during the longer cases.
            TakeSpawns();
        }
        EXPECT_EQ(TakeLog().draws.size(), static_cast<size_t>(c.draws))
            << "area " << c.area << " speed " << c.speed << " state " << c.playState;
    }
}

TEST_F(StageScriptTest, ClearEnemiesKillsWithoutRewardAndCancelsBullets) {
    int enemy = SpawnEnemy(300, 500, 0);
    // Kind 4 stays at its table life, so the clear passes it over while kind 0 dies.
    int wall = SpawnEnemy(300, 600, 4);
    int bullet = AllocObject();
    ObjectAttr(bullet, ATTR_KIND) = KIND_ENEMY_BULLET;
    Load({Op(SCRIPT_OP_CLEAR_ENEMIES), End()});
    RunStageScript();
    EXPECT_EQ(ObjectAttr(enemy, ENEMY_ATTR_LIFE), 0);
    EXPECT_EQ(ObjectAttr(enemy, ENEMY_ATTR_UNREWARDED), 1);
    EXPECT_EQ(ObjectAttr(wall, ENEMY_ATTR_LIFE), EnemyKindTable[4].Life);
    // Kind 0 means the bullet's slot was freed.
    EXPECT_EQ(ObjectAttr(bullet, ATTR_KIND), 0);
    int items = 0;
    for (int s = 0; s < OBJECT_SLOTS; s++) items += (ObjectAttr(s, ATTR_KIND) & KIND_BIT_ITEM) != 0;
    // Unrewarded kills leave no items anywhere in the table.
    EXPECT_EQ(items, 0);
}

TEST_F(StageScriptTest, ShipLifeCapBreakDrainAndTextTimers) {
    Load({End()});
    P(PLAYER_ATTR_LIFE) = 150;
    P(PLAYER_ATTR_BREAK_GAUGE) = 1;
    P(PLAYER_ATTR_BREAK_FRAMES_LEFT) = 3;
    G(GS_CHECKPOINT_TEXT_TIMER) = 1;
    G(GS_LEVEL_FLASH_TIMER) = 5;
    RunStageScript();
    RunStageScript();
    // After two frames: life is capped from 150 to 100, break frames drop one per frame from 3 to
    // 1, the level flash goes from 5 to 3, and the checkpoint text timer stays at 0 after reaching
    // it.
    EXPECT_EQ(P(PLAYER_ATTR_LIFE), 100);
    EXPECT_EQ(P(PLAYER_ATTR_BREAK_GAUGE), 0);  // never below 0
    EXPECT_EQ(P(PLAYER_ATTR_BREAK_FRAMES_LEFT), 1);
    EXPECT_EQ(G(GS_CHECKPOINT_TEXT_TIMER), 0);
    EXPECT_EQ(G(GS_LEVEL_FLASH_TIMER), 3);
}

TEST_F(StageScriptTest, TimeLimitWarnsElevenTimesAndStartsTheTallyAsItRunsOut) {
    gCurrentMusic = MUSIC_AREA1;
    // A positive fade step beforehand means the first negative value marks the start of the
    // fade-out.
    gMusicFadeStep[MUSIC_AREA1] = 1;
    Load({Set(GS_TIME_LEFT, 5940), End()});
    std::vector<int> warningFrames;
    int fadeFrame = 0, tallyFrame = 0;
    for (int f = 1; f <= 6000; f++) {
        RunStageScript();
        if (Count(TakeLog().sounds, SE_TIME_WARNING)) warningFrames.push_back(f);
        if (!fadeFrame && gMusicFadeStep[MUSIC_AREA1] < 0) fadeFrame = f;
        if (!tallyFrame && G(GS_PLAY_STATE) == PLAY_STATE_TALLY) tallyFrame = f;
    }
    std::vector<int> expected;
    // Warnings fall every 60 frames from 600 frames before the end through 0, which is 11 frames:
    // 5340, 5400 … 5940.
    for (int t = 600; t >= 0; t -= 60) expected.push_back(5940 - t);
    EXPECT_EQ(warningFrames, expected);
    // The tally and the fade start on the same frame the limit runs out.
    EXPECT_EQ(tallyFrame, 5940);
    EXPECT_EQ(fadeFrame, 5940);
    EXPECT_EQ(G(GS_TIME_LEFT), 0);
}

TEST_F(StageScriptTest, TallyPaysOneExtraLifePerFrameWithinTheDifficultysLimits) {
    struct Case {
        int difficulty, area, score, stocks;
        std::vector<int> stocksByFrame;
        int nextExtend, lives, level;
    } cases[] = {
        {1, 0, 3500000, 2, {3, 4, 5, 5, 5}, 4000000, 3, 8},
        {2, 3, 3500000, 8, {9, 9, 9, 9, 9}, 4000000, 3, 21},  // capped at 9, still paid
        {0, 1, 9000000, 2, {3, 3, 3, 3, 3}, 4000000, 3, 8},   // at most 3, none past 3 million
        {1, 4, 3500000, 2, {2, 2, 2, 2, 2}, 1000000, 0, 5},   // none in the last area
    };
    for (const Case& c : cases) {
        SetUp();
        G(GS_DIFFICULTY) = c.difficulty;
        G(GS_PHASE_LEVEL) = 5;
        G(GS_AREA) = c.area;
        G(GS_SCORE) = c.score;
        G(GS_STOCKS) = c.stocks;
        G(GS_NEXT_EXTEND_SCORE) = 1000000;
        G(GS_PLAY_STATE) = PLAY_STATE_TALLY;
        Load({End()});
        std::vector<int> stocks;
        int lives = 0;
        for (int f = 0; f < 5; f++) {
            RunStageScript();
            stocks.push_back(G(GS_STOCKS));
            lives += Count(TakeLog().sounds, SE_EXTRA_LIFE);
        }
        EXPECT_EQ(stocks, c.stocksByFrame) << "difficulty " << c.difficulty << " area " << c.area;
        EXPECT_EQ(G(GS_NEXT_EXTEND_SCORE), c.nextExtend);
        EXPECT_EQ(lives, c.lives);
        EXPECT_EQ(G(GS_PHASE_LEVEL), c.level);  // each extra life raises it
        // The tally frame counts each of the five runs.
        EXPECT_EQ(G(GS_TALLY_FRAME), 5);
    }
}

TEST_F(StageScriptTest, TallyEndsTheAreaAfter480FramesOr640InTheLastArea) {
    for (int area : {0, 3, 4}) {
        SetUp();
        G(GS_AREA) = area;
        G(GS_PLAY_STATE) = PLAY_STATE_TALLY;
        // The limit is set after the state is already the tally, which is what the existing
        // comment means by "after the tally began".
        G(GS_TIME_LEFT) = 33;  // a limit set after the tally began never counts down
        Load({End()});
        int done = 0;
        for (int f = 1; f <= 700 && !done; f++) {
            RunStageScript();
            if (G(GS_PLAY_STATE) == PLAY_STATE_AREA_DONE) done = f;
            if (!done) {
                EXPECT_EQ(G(GS_TIME_LEFT), 33);
            }
        }
        // The state changes on the frame after 480 or 640 tally frames: 481, or 641 in area 4.
        EXPECT_EQ(done, area == 4 ? 641 : 481) << "area " << area;
        // Once the area is done, the held time limit is cleared to 0.
        EXPECT_EQ(G(GS_TIME_LEFT), 0);
    }
}

}  // namespace
