// The six stage scripts checked against what the rest of the game counts on: where each starts
// and ends, its instructions, its spawns with the loops run, its waits, checkpoints, bosses,
// time limits and pictures, all by running the real interpreter; the finale and the end of the
// first area word for word; and wave contents that suit the enemy kinds they bring.
#include "data/stage_scripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/sound.h"
#include "data/enemy_kind_table.h"
#include "enemies/enemy_kinds.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/stage_script.h"

namespace {

constexpr int SCRIPTS = 6;
constexpr int FINALE = 5;
constexpr int SCRIPT_START[SCRIPTS] = {0, 1237, 2756, 4564, 5685, 6117};
constexpr int SCRIPT_END[SCRIPTS] = {1236, 2755, 4563, 5684, 6116, 6153};
constexpr int NO_SCENERY_AREA = 2;  // the scripts are run there so that only their spawns count

struct Instr {
    int pos;
    std::vector<int32_t> w;  // opcode and operands
};

// The instructions of script n, walked by the opcode lengths from its start to its end.
std::vector<Instr> Walk(int n) {
    std::vector<Instr> out;
    int p = SCRIPT_START[n];
    for (;;) {
        int op = StageScriptTable[p];
        int length = (op >= 0 && op < SCRIPT_OPCODES) ? StageOpLengthTable[op] : 1;
        out.push_back(
            {p, std::vector<int32_t>(&StageScriptTable[p], &StageScriptTable[p + length])});
        p += length;
        if (op == SCRIPT_OP_END || p > SCRIPT_END[n]) break;
    }
    return out;
}

std::vector<Instr> WalkAll() {
    std::vector<Instr> all;
    for (int n = 0; n < SCRIPTS; n++)
        for (const Instr& i : Walk(n)) all.push_back(i);
    return all;
}

int CountOp(const std::vector<Instr>& instrs, int op, int operand = -1, int value = 0) {
    int n = 0;
    for (const Instr& i : instrs) n += i.w[0] == op && (operand < 0 || i.w[operand] == value);
    return n;
}

int UOf(int x, int y) { return (x + y - 624) / 2; }
int VOf(int x, int y) { return (y - x + 144) / 2; }

struct Spawned {
    int frame, kind, x, y, velX, velY, w16, w17, w18;
};
struct Picture {
    int frame, sprite, x, y;
};

// What a script did when run from its first word until it reached its end, with the ship alive
// all along. Enemies and effects are taken out after every frame, so nothing fills up.
struct ScriptRun {
    std::vector<Spawned> spawns;
    std::vector<Picture> pictures;
    std::vector<std::pair<int, int>> checkpoints;  // frame, word taken
    std::vector<std::pair<int, int>> timeLimits;   // frame, value set
    std::vector<int> scrollSpeed;                  // after each frame, from frame 1
    int endFrame = 0;
};

// Called between frames with the frame just run, so a test can act as an enemy would.
using BetweenFrames = void (*)(int frame, const ScriptRun& run);

ScriptRun RunScript(int n, BetweenFrames between = nullptr) {
    InitGameState(1);
    GameStateAttr(GS_AREA) = NO_SCENERY_AREA;
    GameStateAttr(GS_CHECKPOINT_SCRIPT_POS) = SCRIPT_START[n];
    GameStateAttr(GS_CHECKPOINT_SCROLL_SPEED) = -6;
    RestartFromCheckpoint();
    gStageScript = StageScriptTable;

    ScriptRun run;
    for (int frame = 1; frame <= 20000 && run.endFrame == 0; frame++) {
        int checkpoint = GameStateAttr(GS_CHECKPOINT_SCRIPT_POS);
        int position = GameStateAttr(GS_SCRIPT_POS);
        int timeLeft = GameStateAttr(GS_TIME_LEFT);
        RunStageScript();
        if (GameStateAttr(GS_CHECKPOINT_SCRIPT_POS) != checkpoint)
            run.checkpoints.push_back({frame, GameStateAttr(GS_CHECKPOINT_SCRIPT_POS)});
        // The countdown has already taken this frame off a limit set in it.
        if (GameStateAttr(GS_TIME_LEFT) > 0 && GameStateAttr(GS_TIME_LEFT) >= timeLeft)
            run.timeLimits.push_back({frame, GameStateAttr(GS_TIME_LEFT) + 1});
        run.scrollSpeed.push_back(GameStateAttr(GS_SCROLL_SPEED));
        for (int s = 0; s < OBJECT_SLOTS; s++) {
            int kind = ObjectAttr(s, ATTR_KIND);
            if ((kind & KIND_BIT_ENEMY) == 0 || (kind & KIND_BIT_BULLET) != 0) continue;
            run.spawns.push_back({frame, kind - KIND_ENEMY, ObjectAttr(s, ATTR_X),
                                  ObjectAttr(s, ATTR_Y), ObjectAttr(s, ATTR_VEL_X),
                                  ObjectAttr(s, ATTR_VEL_Y), ObjectAttr(s, ENEMY_ATTR_WORK16),
                                  ObjectAttr(s, ENEMY_ATTR_WORK17),
                                  ObjectAttr(s, ENEMY_ATTR_WORK18)});
            FreeObject(s);
        }
        for (int e = 0; e < EFFECT_SLOTS; e++) {
            if (EffectAttr(e, FX_KIND) == EFFECT_KIND_FREE) continue;
            if (EffectAttr(e, FX_KIND) == EFFECT_KIND_FADING)
                run.pictures.push_back(
                    {frame, EffectAttr(e, FX_SPRITE), EffectAttr(e, FX_X), EffectAttr(e, FX_Y)});
            FreeEffect(e);
        }
        // The end runs in this frame unless a wait just before it ended this frame's run.
        int before = StageScriptTable[position];
        if (StageScriptTable[GameStateAttr(GS_SCRIPT_POS)] == SCRIPT_OP_END &&
            (before == SCRIPT_OP_END ||
             (before != SCRIPT_OP_WAIT && before != SCRIPT_OP_WAIT_BOSS)))
            run.endFrame = frame;
        if (between) between(frame, run);
    }
    return run;
}

const ScriptRun& RunOf(int n) {
    static std::map<int, ScriptRun> runs;
    if (!runs.count(n)) runs[n] = RunScript(n);
    return runs[n];
}

std::vector<std::pair<int, int>> Bosses(const ScriptRun& run) {
    static const std::set<int> bossKinds = {6, 12, 16, 19, 28, 31, 45, 47, 51};
    std::vector<std::pair<int, int>> bosses;
    for (const Spawned& s : run.spawns)
        if (bossKinds.count(s.kind)) bosses.push_back({s.kind, s.frame});
    return bosses;
}

const Spawned* FirstOfKind(const ScriptRun& run, int kind) {
    for (const Spawned& s : run.spawns)
        if (s.kind == kind) return &s;
    return nullptr;
}

using Frames = std::vector<std::pair<int, int>>;

TEST(StageScripts, LayoutOfTheSixScriptsInTheTable) {
    for (int n = 0; n < SCRIPTS; n++) {
        std::vector<Instr> instrs = Walk(n);
        EXPECT_EQ(instrs.back().pos, SCRIPT_END[n]) << "script " << n;
        EXPECT_EQ(instrs.back().w[0], SCRIPT_OP_END) << "script " << n;
        for (size_t i = 0; i + 1 < instrs.size(); i++)
            ASSERT_NE(instrs[i].w[0], SCRIPT_OP_END) << "an early end in script " << n;
    }
    for (int p = SCRIPT_END[FINALE] + 1; p < STAGE_SCRIPT_WORDS; p++)
        ASSERT_EQ(StageScriptTable[p], 0) << "word " << p;
    // The areas start where their neighbours end; the finale is never an area's start.
    for (int area = 0; area < 5; area++) {
        InitGameState(0);
        GameStateAttr(GS_MODE_FLAGS) = MODE_PLAYBACK;
        StartArea(area);
        EXPECT_EQ(GameStateAttr(GS_CHECKPOINT_SCRIPT_POS), SCRIPT_START[area]);
    }
}

TEST(StageScripts, EachScriptsInstructionsSpawnsWaitsCheckpointsAndEnd) {
    struct Case {
        int instrs, spawnInstrs, spawns, waits;
        std::vector<int> checkpoints;
        int endFrame;
    } cases[SCRIPTS] = {
        {221, 94, 508, 76, {558, 983}, 4953},
        {287, 119, 313, 83, {2062, 2374}, 5330},
        {327, 142, 279, 118, {3700, 3962}, 5117},
        {197, 94, 190, 74, {5229, 5350}, 4572},
        {79, 35, 41, 31, {}, 735},
        {9, 1, 1, 3, {6118}, 391},
    };
    for (int n = 0; n < SCRIPTS; n++) {
        const Case& c = cases[n];
        std::vector<Instr> instrs = Walk(n);
        EXPECT_EQ(static_cast<int>(instrs.size()), c.instrs) << "script " << n;
        EXPECT_EQ(CountOp(instrs, SCRIPT_OP_SPAWN_ENEMY), c.spawnInstrs) << "script " << n;
        EXPECT_EQ(CountOp(instrs, SCRIPT_OP_WAIT), c.waits) << "script " << n;
        const ScriptRun& run = RunOf(n);
        EXPECT_EQ(static_cast<int>(run.spawns.size()), c.spawns) << "script " << n;
        std::vector<int> taken;
        for (const auto& cp : run.checkpoints) taken.push_back(cp.second);
        EXPECT_EQ(taken, c.checkpoints) << "script " << n;
        EXPECT_EQ(run.endFrame, c.endFrame) << "script " << n;
    }
}

TEST(StageScripts, BossesAndTimeLimitsFallOnTheirFrames) {
    struct Case {
        Frames bosses;      // kind, frame
        Frames timeLimits;  // frame, value
    } cases[SCRIPTS] = {
        {{{6, 4825}}, {{4825, 5940}}},
        {{{16, 3161}, {12, 5330}, {12, 5330}}, {{5330, 5940}}},
        {{{28, 2675}, {19, 5053}}, {{5117, 5940}}},
        {{{45, 2876}, {31, 4572}}, {{4572, 5940}}},
        {{{47, 735}}, {{735, 17400}}},
        {{{51, 151}}, {}},
    };
    for (int n = 0; n < SCRIPTS; n++) {
        const ScriptRun& run = RunOf(n);
        EXPECT_EQ(Bosses(run), cases[n].bosses) << "script " << n;
        EXPECT_EQ(run.timeLimits, cases[n].timeLimits) << "script " << n;
    }
    // The mid-boss of area 1 is counted, then waited for 1200 frames.
    std::vector<Instr> area1 = Walk(1);
    for (size_t i = 0; i < area1.size(); i++) {
        if (area1[i].w[0] != SCRIPT_OP_SPAWN_ENEMY || area1[i].w[1] != KIND_ENEMY + 16) continue;
        EXPECT_EQ(area1[i - 1].w[0], SCRIPT_OP_BOSS_COUNT);
        EXPECT_EQ(area1[i + 1].w, (std::vector<int32_t>{SCRIPT_OP_WAIT_BOSS, 1200}));
    }
}

TEST(StageScripts, TheMidBossWaitIsTheSameWhetherOrNotTheBossLives) {
    // Counted once, the wait holds its 1201 frames even when the boss is removed at once.
    ScriptRun run = RunScript(1, [](int frame, const ScriptRun&) {
        if (frame != 3161) return;
        int slot = SpawnEnemy(320, 560, 16);  // the one the script made is already taken out
        RemoveEnemy(slot);
    });
    EXPECT_EQ(Bosses(run), (Frames{{16, 3161}, {12, 5330}, {12, 5330}}));
    EXPECT_EQ(run.endFrame, 5330);
}

TEST(StageScripts, OpcodesOfTheWholeTable) {
    std::vector<Instr> all = WalkAll();
    struct Case {
        int op, operand, value, count;
    } cases[] = {
        {SCRIPT_OP_SPAWN_ENEMY, -1, 0, 485},
        {SCRIPT_OP_WAIT, -1, 0, 385},
        {SCRIPT_OP_SET, -1, 0, 29},
        {SCRIPT_OP_SET, 1, GS_SCROLL_SPEED, 24},
        {SCRIPT_OP_SET, 1, GS_TIME_LEFT, 5},
        {SCRIPT_OP_INC, -1, 0, 17},
        {SCRIPT_OP_INC, 1, GS_BACKDROP_OFFSET, 11},
        {SCRIPT_OP_INC, 1, GS_SCROLL_SPEED, 6},
        {SCRIPT_OP_DEC, 1, GS_SCROLL_SPEED, 1},
        {SCRIPT_OP_DEC, -1, 0, 1},
        {SCRIPT_OP_LABEL, -1, 0, 58},
        {SCRIPT_OP_LOOP, -1, 0, 58},
        {SCRIPT_OP_CLEAR_ENEMIES, -1, 0, 4},
        {SCRIPT_OP_MUSIC, -1, 0, 18},
        {SCRIPT_OP_SPRITE, -1, 0, 24},
        {SCRIPT_OP_SPRITE_AXES, 1, SCRIPT_WARNING_MARK_SPRITE, 24},
        {SCRIPT_OP_SPRITE_AXES, -1, 0, 24},
        {SCRIPT_OP_BOSS_COUNT, -1, 0, 1},
        {SCRIPT_OP_WAIT_BOSS, 1, 1200, 1},
        {SCRIPT_OP_WAIT_BOSS, -1, 0, 1},
        {SCRIPT_OP_CHECKPOINT, -1, 0, 9},
        {SCRIPT_OP_END, -1, 0, 6},
        {SCRIPT_OP_NONE, -1, 0, 0},
        {SCRIPT_OP_ADD, -1, 0, 0},
        {SCRIPT_OP_NOP, -1, 0, 0},
        {18, -1, 0, 0},
        {19, -1, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountOp(all, c.op, c.operand, c.value), c.count)
            << "opcode " << c.op << " operand " << c.operand << " = " << c.value;
    EXPECT_EQ(all.size(), 1120u);

    // Loops pair their counters and labels, all three pairs, and nest three deep at most.
    int depth = 0, deepest = 0;
    const std::set<std::pair<int, int>> pairs = {{20, 28}, {21, 29}, {22, 30}};
    std::set<std::pair<int, int>> used;
    for (const Instr& i : all) {
        if (i.w[0] == SCRIPT_OP_LABEL) {
            EXPECT_TRUE(pairs.count({i.w[1], i.w[2]})) << "label at " << i.pos;
            used.insert({i.w[1], i.w[2]});
            deepest = std::max(deepest, ++depth);
        }
        if (i.w[0] == SCRIPT_OP_LOOP) {
            EXPECT_TRUE(pairs.count({i.w[1], i.w[3]})) << "loop at " << i.pos;
            depth--;
        }
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(used, pairs);
    EXPECT_LE(deepest, 3);

    // Random coordinates: nine spawns at a random u, none at a random v or in a picture.
    int randomU = 0;
    for (const Instr& i : all) {
        if (i.w[0] == SCRIPT_OP_SPAWN_ENEMY) {
            randomU += i.w[2] == SCRIPT_RANDOM;
            EXPECT_NE(i.w[3], SCRIPT_RANDOM) << "spawn at " << i.pos;
        }
        if (i.w[0] == SCRIPT_OP_SPRITE) {
            EXPECT_NE(i.w[2], SCRIPT_RANDOM) << "picture at " << i.pos;
            EXPECT_NE(i.w[3], SCRIPT_RANDOM) << "picture at " << i.pos;
        }
    }
    EXPECT_EQ(randomU, 9);
}

TEST(StageScripts, MusicClearsAndMarksStandWhereTheAreasNeedThem) {
    const int areaTrack[5] = {MUSIC_AREA1, MUSIC_AREA2, MUSIC_AREA3, MUSIC_AREA4, MUSIC_AREA5};
    for (int n = 0; n < SCRIPTS; n++) {
        std::vector<Instr> instrs = Walk(n);
        // Music: the area's track first and after every checkpoint, then the boss music.
        std::vector<int> expected, tracks;
        if (n < 5) expected.push_back(areaTrack[n]);
        for (size_t i = 0; i < instrs.size(); i++) {
            if (instrs[i].w[0] == SCRIPT_OP_MUSIC) tracks.push_back(instrs[i].w[1]);
            if (instrs[i].w[0] != SCRIPT_OP_CHECKPOINT) continue;
            EXPECT_EQ(instrs[i + 1].w[0], SCRIPT_OP_MUSIC) << "checkpoint at " << instrs[i].pos;
            expected.push_back(n < 5 ? areaTrack[n] : MUSIC_EXTRA);
        }
        if (n < 4) expected.push_back(MUSIC_BOSS);
        EXPECT_EQ(tracks, expected) << "script " << n;
        EXPECT_EQ(instrs[0].w[0], n == FINALE ? SCRIPT_OP_CHECKPOINT : SCRIPT_OP_MUSIC);

        // The screen is cleared once: before the boss in areas 0 to 2, before the first
        // checkpoint in area 3.
        int clears = 0, clearAt = 0, firstCheckpoint = 0, bossMusic = 0;
        for (const Instr& i : instrs) {
            if (i.w[0] == SCRIPT_OP_CLEAR_ENEMIES) clears++, clearAt = i.pos;
            if (i.w[0] == SCRIPT_OP_CHECKPOINT && !firstCheckpoint) firstCheckpoint = i.pos;
            if (i.w[0] == SCRIPT_OP_MUSIC && i.w[1] == MUSIC_BOSS) bossMusic = i.pos;
        }
        EXPECT_EQ(clears, n < 4 ? 1 : 0) << "script " << n;
        if (n < 3) {
            EXPECT_GT(clearAt, bossMusic) << "script " << n;
        }
        if (n == 3) {
            EXPECT_LT(clearAt, firstCheckpoint);
        }

        EXPECT_EQ(CountOp(instrs, SCRIPT_OP_SPRITE_AXES) > 0, n == 0 || n == 2 || n == 3)
            << "script " << n;
    }
}

TEST(StageScripts, TitlesWarningsAndTheFinalesPictures) {
    const int plain[5] = {98, 100, 101, 102, 103};
    for (int n = 0; n < SCRIPTS; n++) {
        std::vector<int> sprites;
        for (const Picture& p : RunOf(n).pictures)
            if (p.sprite != SCRIPT_WARNING_MARK_SPRITE) sprites.push_back(p.sprite);
        std::vector<int> expected;
        if (n < 5) expected = {0x406F + n, plain[n], 0x4057 + n};
        if (n < 3) expected.insert(expected.end(), {105 + n, 99});
        if (n == 3) expected.push_back(99);
        if (n == FINALE) expected = {104, 109};
        EXPECT_EQ(sprites, expected) << "script " << n;
    }
}

// Each warning mark stands on an edge point where an enemy comes in 30 or 32 frames later from
// beyond that edge.
TEST(StageScripts, WarningMarksPointWhereTheNextEnemiesComeIn) {
    for (int n : {0, 2, 3}) {
        const ScriptRun& run = RunOf(n);
        for (const Picture& mark : run.pictures) {
            if (mark.sprite != SCRIPT_WARNING_MARK_SPRITE) continue;
            int mu = UOf(mark.x, mark.y), mv = VOf(mark.x, mark.y);
            bool left = mu == 0, right = mu == 256, below = mv == 384;
            ASSERT_TRUE(left || right || below) << "a mark off the side edges at " << mark.frame;
            bool found = false;
            for (const Spawned& s : run.spawns) {
                if (s.frame != mark.frame + 30 && s.frame != mark.frame + 32) continue;
                int u = UOf(s.x, s.y), v = VOf(s.x, s.y);
                if (left && u < 0 && v == mv) found = true;
                if (right && u > 256 && v == mv) found = true;
                if (below && v > 384 && u == mu) found = true;
            }
            EXPECT_TRUE(found) << "script " << n << " mark at (" << mu << ", " << mv
                               << ") in frame " << mark.frame;
        }
    }
}

TEST(StageScripts, TheFinaleWordForWord) {
    // clang-format off
    const std::vector<int32_t> finale = {
        SCRIPT_OP_CHECKPOINT,
        SCRIPT_OP_MUSIC, MUSIC_EXTRA,
        SCRIPT_OP_WAIT, 60,
        SCRIPT_OP_SPRITE, 104, 640, 880, 40, 100, 511, 128, 180,
        SCRIPT_OP_WAIT, 90,
        SCRIPT_OP_SPAWN_ENEMY, 0x4033, 128, 64, -3, 3, 0, 0, 0,
        SCRIPT_OP_WAIT, 240,
        SCRIPT_OP_SPRITE, 109, 480, 440, 120, 100, 767, 256, 120,
        SCRIPT_OP_END,
    };
    // clang-format on
    std::vector<int32_t> words(&StageScriptTable[6117], &StageScriptTable[6154]);
    EXPECT_EQ(words, finale);
}

TEST(StageScripts, TheEndOfTheFirstAreaWordForWord) {
    // clang-format off
    std::vector<int32_t> end = {
        SCRIPT_OP_MUSIC, MUSIC_BOSS,
        SCRIPT_OP_SPRITE, 105, 480, 480, 120, 100, 511, 256, 120,
        SCRIPT_OP_SPRITE, 99, 640, 880, 40, 100, 511, 128, 180,
        SCRIPT_OP_WAIT, 80,
        SCRIPT_OP_CLEAR_ENEMIES,
    };
    for (int u : {28, 80, 132, 184, 236})
        end.insert(end.end(), {SCRIPT_OP_SPAWN_ENEMY, 0x4005, u, -32, 0, 0, 0, 0, 0});
    end.insert(end.end(), {
        SCRIPT_OP_WAIT, 72,
        SCRIPT_OP_SET, 46, 5940,
        SCRIPT_OP_SPAWN_ENEMY, 0x4006, 128, 48, 0, 0, 0, 0, 0,
        SCRIPT_OP_SPAWN_ENEMY, 0x4000, 16, 16, 0, 0, 1, 2, 0,
        SCRIPT_OP_SPAWN_ENEMY, 0x4000, 240, 16, 0, 0, 1, 2, 0,
        SCRIPT_OP_SET, 17, 0,
        SCRIPT_OP_WAIT, 128,
        SCRIPT_OP_END,
    });
    // clang-format on
    std::vector<int32_t> words(&StageScriptTable[1131], &StageScriptTable[1237]);
    EXPECT_EQ(words, end);
}

TEST(StageScripts, TheStartOfTheFirstArea) {
    std::vector<Instr> instrs = Walk(0);
    std::vector<std::vector<int32_t>> expected = {
        {SCRIPT_OP_MUSIC, MUSIC_AREA1},
        {SCRIPT_OP_LABEL, 21, 29},
        {SCRIPT_OP_SPAWN_ENEMY, 0x4003, SCRIPT_RANDOM, -32, 0, 0, 0, 0, 0},
        {SCRIPT_OP_WAIT, 1},
        {SCRIPT_OP_LOOP, 21, 134, 29},
        {SCRIPT_OP_LABEL, 20, 28},
        {SCRIPT_OP_INC, GS_SCROLL_SPEED},
        {SCRIPT_OP_LABEL, 21, 29},
        {SCRIPT_OP_SPAWN_ENEMY, 0x4003, SCRIPT_RANDOM, -32, 0, 0, 0, 0, 0},
        {SCRIPT_OP_WAIT, 2},
        {SCRIPT_OP_LOOP, 21, 15, 29},
        {SCRIPT_OP_LOOP, 20, 4, 28},
        {SCRIPT_OP_SET, GS_SCROLL_SPEED, 1},
    };
    std::vector<std::vector<int32_t>> start = {instrs[0].w};
    for (int i = 4; i < 16; i++) start.push_back(instrs[i].w);
    EXPECT_EQ(start, expected);
    for (int i = 1; i <= 3; i++) EXPECT_EQ(instrs[i].w[0], SCRIPT_OP_SPRITE);

    // ScriptRun: rubble every frame up to 134, then every second frame while the scroll comes down
    // a step every 30 frames, and the slow forward scroll from frame 255.
    const ScriptRun& run = RunOf(0);
    std::vector<int> rubble;
    for (const Spawned& s : run.spawns)
        if (s.kind == 3) rubble.push_back(s.frame);
    std::vector<int> expectedRubble;
    for (int f = 1; f <= 134; f++) expectedRubble.push_back(f);
    for (int f = 135; f <= 253; f += 2) expectedRubble.push_back(f);
    EXPECT_EQ(rubble, expectedRubble);
    struct Speed {
        int frame, speed;
    } speeds[] = {{1, -6},   {134, -6}, {135, -5}, {165, -4},
                  {195, -3}, {225, -2}, {254, -2}, {255, 1}};
    for (const Speed& s : speeds)
        EXPECT_EQ(run.scrollSpeed[s.frame - 1], s.speed) << "frame " << s.frame;
}

TEST(StageScripts, TheLastBossChainMovesTheFifthAreaOnIntoTheFinale) {
    // Once the fifth area's script stands on its end, the explosion of its boss chain moves the
    // position one word on: the finale's checkpoint is taken and its boss comes 150 frames on.
    static int handOver;
    handOver = 0;
    ScriptRun run = RunScript(4, [](int frame, const ScriptRun& r) {
        if (r.endFrame && !handOver) {
            handOver = frame;
            GameStateAttr(GS_SCRIPT_POS) += 1;
        }
    });
    ASSERT_EQ(handOver, 735);
    EXPECT_EQ(GameStateAttr(GS_SCRIPT_POS), 6117);
    int checkpoint = 0, lastBoss = 0;
    for (int frame = 736; frame < 1200 && !lastBoss; frame++) {
        RunStageScript();
        if (!checkpoint && GameStateAttr(GS_CHECKPOINT_SCRIPT_POS) == 6118) checkpoint = frame;
        for (int s = 0; s < OBJECT_SLOTS; s++)
            if (ObjectAttr(s, ATTR_KIND) == KIND_ENEMY + 51) lastBoss = frame;
    }
    EXPECT_EQ(checkpoint, 736);
    EXPECT_EQ(lastBoss, 736 + 150);
    EXPECT_EQ(gCurrentMusic, MUSIC_EXTRA);
}

TEST(StageScripts, BossesComeInWhereTheirBehavioursExpectThem) {
    struct Case {
        int script, kind, u, v, velX, velY, w16, w17, w18;
    } cases[] = {
        {0, 6, 128, 48, 0, 0, 0, 0, 0},    {1, 16, 128, -32, -4, 4, 0, 0, 0},
        {1, 12, 128, -16, -5, 5, 0, 0, 0}, {2, 28, 128, -32, -6, 6, 0, 0, 0},
        {2, 19, 144, -48, -5, 5, 0, 0, 0}, {3, 45, 128, -48, -5, 5, 0, 2, 0},
        {3, 31, 128, -48, -5, 5, 0, 0, 0}, {4, 47, 128, 64, -3, 3, 0, 0, 0},
        {5, 51, 128, 64, -3, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const Spawned* s = FirstOfKind(RunOf(c.script), c.kind);
        ASSERT_NE(s, nullptr) << "kind " << c.kind;
        EXPECT_EQ(UOf(s->x, s->y), c.u) << "kind " << c.kind;
        EXPECT_EQ(VOf(s->x, s->y), c.v) << "kind " << c.kind;
        EXPECT_EQ((std::vector<int>{s->velX, s->velY, s->w16, s->w17, s->w18}),
                  (std::vector<int>{c.velX, c.velY, c.w16, c.w17, c.w18}))
            << "kind " << c.kind;
    }
    // The worm's body follows its head, 64 further out.
    std::vector<Spawned> worm;
    for (const Spawned& s : RunOf(1).spawns)
        if (s.kind == 12) worm.push_back(s);
    ASSERT_EQ(worm.size(), 2u);
    EXPECT_EQ(worm[1].w16, 1);
    EXPECT_EQ(VOf(worm[1].x, worm[1].y), -80);
    EXPECT_EQ(worm[1].velX, -5);
}

TEST(StageScripts, WaveContentsSuitTheirKinds) {
    // Which kinds each script brings; the rest come from the behaviours.
    const std::set<int> kindsOf[SCRIPTS] = {
        {0, 1, 2, 3, 4, 5, 6},
        {0, 2, 4, 11, 12, 15, 16, 17},
        {0, 2, 11, 19, 26, 27, 28, 30},
        {0, 2, 31, 40, 41, 42, 43, 44, 45},
        {0, 2, 47},
        {51},
    };
    for (int n = 0; n < SCRIPTS; n++) {
        std::set<int> kinds;
        for (const Spawned& s : RunOf(n).spawns) {
            kinds.insert(s.kind);
            int flags = EnemyKindTable[s.kind].EnemyFlags;
            if (flags & ENEMY_FLAG_FIELD_COORDS) continue;
            // Never so far out that the edge takes it away before it comes in.
            if (!(flags & ENEMY_FLAG_NO_EDGE_FADE)) {
                EXPECT_LE(FieldOvershoot(s.x, s.y), 63)
                    << "kind " << s.kind << " frame " << s.frame;
            }
            if (s.kind == 0) {
                EXPECT_TRUE(s.w16 == 0 || s.w16 == 1 || s.w16 == 2 || s.w16 == 4)
                    << "colour " << s.w16 << " in frame " << s.frame;
                EXPECT_TRUE(s.w17 >= 0 && s.w17 <= 6) << "pattern in frame " << s.frame;
                EXPECT_TRUE(s.w18 >= 0 && s.w18 <= 3) << "turn in frame " << s.frame;
                EXPECT_TRUE(s.velX != 0 || s.w17 == 3 || VOf(s.x, s.y) >= 0)
                    << "a still small enemy outside the field in frame " << s.frame;
            }
            if (s.kind == 2) {
                EXPECT_TRUE((s.velX == -4 && s.velY == 4) || (s.velX == -5 && s.velY == 5))
                    << "gunship in frame " << s.frame;
            }
        }
        EXPECT_EQ(kinds, kindsOf[n]) << "script " << n;
    }

    // The fourth area's warden comes with seven darts and three spinners, in this order.
    std::vector<std::vector<int>> escort;
    for (const Spawned& s : RunOf(3).spawns)
        if (s.kind >= 43 && s.kind <= 45)
            escort.push_back(
                {s.kind, UOf(s.x, s.y), VOf(s.x, s.y), s.velX, s.velY, s.w16, s.w17, s.w18});
    std::vector<std::vector<int>> expectedEscort;
    int dartU[7] = {32, 96, 160, 224, 64, 128, 192};
    for (int i = 0; i < 7; i++) expectedEscort.push_back({43, dartU[i], -48, -5, 5, 1, 0, i});
    for (int i = 0; i < 3; i++) expectedEscort.push_back({44, 64 + 64 * i, -48, -5, 5, 0, 1, i});
    expectedEscort.push_back({45, 128, -48, -5, 5, 0, 2, 0});
    EXPECT_EQ(escort, expectedEscort);

    // Six ring guns along the far edge, still, with their sprite offset.
    int ringGuns = 0;
    for (const Spawned& s : RunOf(2).spawns) {
        if (s.kind != 27) continue;
        ringGuns++;
        int u = UOf(s.x, s.y);
        EXPECT_TRUE(u == 80 || u == 128 || u == 208 || u == 224) << "ring gun at u " << u;
        EXPECT_EQ(VOf(s.x, s.y), -48);
        EXPECT_EQ((std::vector<int>{s.velX, s.velY, s.w16}), (std::vector<int>{0, 0, 1}));
    }
    EXPECT_EQ(ringGuns, 6);

    // Corridors: gap centres on the field, gap moves of a block, rows every 6 frames, and a gap
    // that stays open to the last row.
    for (const Spawned& s : RunOf(2).spawns) {
        if (s.kind != 30) continue;
        EXPECT_TRUE(s.x == 16 || s.x == 128 || s.x == 240) << "centre " << s.x;
        EXPECT_TRUE(s.velX == 0 || s.velX == 16 || s.velX == -16);
        EXPECT_EQ(s.velY, 6);
        EXPECT_TRUE(s.w16 >= 1 && s.w16 <= 7 && s.w17 >= -1 && s.w17 <= 1 && s.w18 >= 2 &&
                    s.w18 <= 14);
        EXPECT_GE(s.w16 + s.w17 * s.w18, 1);
        int lastCentre = s.x + s.velX * s.w18;
        EXPECT_TRUE(lastCentre >= 16 && lastCentre <= 240) << "last centre " << lastCentre;
    }

    // Trios: two members side by side, the middle one eight frames later.
    std::vector<Spawned> trio;
    for (const Spawned& s : RunOf(3).spawns)
        if (s.kind == 42) trio.push_back(s);
    ASSERT_EQ(trio.size() % 3, 0u);
    for (size_t i = 0; i < trio.size(); i += 3) {
        std::vector<int> members = {trio[i].w16, trio[i + 1].w16, trio[i + 2].w16};
        std::sort(members.begin(), members.begin() + 2);
        EXPECT_EQ(members, (std::vector<int>{0, 2, 1}));
        EXPECT_EQ(trio[i].frame, trio[i + 1].frame);
        EXPECT_EQ(trio[i + 2].frame, trio[i].frame + 8);
        for (size_t k = i; k < i + 3; k++)
            EXPECT_EQ((std::pair<int, int>{trio[k].velX, trio[k].velY}),
                      (std::pair<int, int>{-4, 4}));
    }
}

}  // namespace
