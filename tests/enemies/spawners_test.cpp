// The invisible spawners: the corridor's rows with their moving, narrowing gap and the enemy sent
// down it; the time-fill spawner's watch, its waves by phase level, its pairs, its lifetime and
// its one draw per wave frame whether or not the wave came.
#include "enemies/spawners.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/kit.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

using namespace enemy_test;

// The v that every spawned enemy must have, where Watch computes v as (y - x + 144) / 2.
constexpr int ENTRY_V = -48;

// An enemy as Watch reports it. kind is its kind word minus KIND_ENEMY: 4 for the corridor's
// blocks, 0 for the enemy sent down the gap or in a wave. u is its place along the entry line.
struct Spawned {
    int kind, u;
    bool operator==(const Spawned&) const = default;
};

// Lets gtest print Spawned values when an EXPECT_EQ on vectors of them fails.
std::ostream& operator<<(std::ostream& os, const Spawned& s) {
    return os << "{kind " << s.kind << ", u " << s.u << "}";
}

// Enemies other than the spawner that appeared since the last call, by slot; each must stand on
// the entry line beyond the upper-right edge.
class Watch {
public:
    // The first Take records, unchecked, everything already in the table, such as a watched boss,
    // so later calls report only what the spawner adds.
    explicit Watch(int spawner) : spawner_(spawner) { Take(false); }
    std::vector<Spawned> Take(bool check = true) {
        std::vector<Spawned> out;
        for (int s = 0; s < OBJECT_SLOTS; s++) {
            int kind = A(s, ATTR_KIND);
            // An enemy is any slot whose kind word has KIND_ENEMY in its high byte; the low byte
            // is the number Spawned keeps.
            bool enemy = (kind & 0xFF00) == KIND_ENEMY;
            // A slot is reported again only when its kind word changes, so an enemy that stays
            // between calls counts once.
            if (!enemy || s == spawner_ || seen_[s] == kind) continue;
            seen_[s] = kind;
            int x = A(s, ATTR_X), y = A(s, ATTR_Y);
            if (check) {
                EXPECT_EQ((y - x + 144) / 2, ENTRY_V);
            }
            // u comes from x + y the way v comes from y - x, so the tests can compare positions
            // along the line whatever the screen x and y.
            out.push_back({kind - KIND_ENEMY, (x + y - 624) / 2});
        }
        return out;
    }

private:
    int spawner_;
    int seen_[OBJECT_SLOTS] = {};
};

class SpawnersTest : public EnemyTest {
protected:
    // The gap's starting u goes in as the first SpawnEnemy argument. gapMove is added to the gap
    // each row, period is the number of frames between rows, widening and wideningStep set the
    // half-width and its growth per row, and lastRow is the index of the final row.
    int Corridor(int gap, int gapMove, int period, int widening, int wideningStep, int lastRow) {
        int slot = SpawnEnemy(gap, 100, 30);
        EXPECT_GT(slot, 0);
        A(slot, ATTR_VEL_X) = gapMove;
        A(slot, ATTR_VEL_Y) = period;
        A(slot, CORRIDOR_ATTR_WIDENING) = widening;
        A(slot, CORRIDOR_ATTR_WIDENING_STEP) = wideningStep;
        A(slot, CORRIDOR_ATTR_LAST_ROW) = lastRow;
        RebuildObjectLists();
        return slot;
    }
    // The spawner waits while the slot in FILL_ATTR_WATCHED holds the kind word 'word', then sends
    // waves, adds a pair of pairKind enemies, and is freed at age 'lifetime'.
    int TimeFill(int watched, int word, int lifetime, int pairKind = 41) {
        int slot = SpawnEnemy(0, 0, 29);
        EXPECT_GT(slot, 0);
        A(slot, FILL_ATTR_PAIR_KIND) = pairKind;
        A(slot, FILL_ATTR_WATCHED) = watched;
        A(slot, FILL_ATTR_WATCHED_KIND) = word;
        A(slot, FILL_ATTR_LIFETIME) = lifetime;
        RebuildObjectLists();
        return slot;
    }
};

// Bounds of each GetRandom call logged since the previous take; a bare call is used to discard
// earlier draws before a measured stretch.
std::vector<int> DrawnBounds() {
    std::vector<int> bounds;
    for (const KitCall& c : KitTestTakeCalls())
        if (c.name == "GetRandom") bounds.push_back(static_cast<int>(c.args[0]));
    return bounds;
}

// Each u in the list becomes one corridor block of kind 4.
std::vector<Spawned> Blocks(std::vector<int> us) {
    std::vector<Spawned> out;
    for (int u : us) out.push_back({4, u});
    return out;
}

}  // namespace

TEST_F(SpawnersTest, CorridorRowsLeaveAClosedGapThatNarrowsWithTheLevel) {
    struct Case {
        const char* what;
        int level, gap, widening;
        std::vector<int> even, odd;  // u of the blocks of row 0 and row 1
    } cases[] = {
        {"level 21: half-width 22",
         21,
         128,
         0,
         {16, 48, 80, 176, 208, 240},
         {32, 64, 96, 160, 192, 224}},
        {"level 1: half-width 62", 1, 128, 0, {16, 48, 208, 240}, {32, 64, 192, 224}},
        {"level 21, widening 2: 54", 21, 128, 2, {16, 48, 208, 240}, {32, 64, 192, 224}},
        {"level 1, widening 2: 94", 1, 128, 2, {16, 240}, {32, 224}},
        {"gap edge at 112 is inside",
         21,
         134,
         0,
         {16, 48, 80, 176, 208, 240},
         {32, 64, 96, 160, 192, 224}},
        {"gap edge at 115 leaves 112",
         21,
         137,
         0,
         {16, 48, 80, 112, 176, 208, 240},
         {32, 64, 96, 160, 192, 224}},
        {"gap at the side",
         21,
         16,
         0,
         {48, 80, 112, 144, 176, 208, 240},
         {64, 96, 128, 160, 192, 224}},
        {"negative half-width: no gap",
         1,
         128,
         -5,
         {16, 48, 80, 112, 144, 176, 208, 240},
         {32, 64, 96, 128, 160, 192, 224}},
    };
    // The half-width falls by 2 per level and rises by 16 per unit of widening: 62 at level 1, 22
    // at level 21, 54 at level 21 with widening 2. A block is left out when |u - gap| <=
    // half-width, so gap 134 (edge 112) drops the block at 112, gap 137 (edge 115) keeps it, and a
    // negative half-width drops none.
    for (const Case& c : cases) {
        StartGame(c.level);
        // Period 6 and last row 1 give two rows, at ages 0 and 6; a gap move of 0 keeps the sent
        // enemy's u equal to the gap.
        int slot = Corridor(c.gap, 0, 6, c.widening, 0, 1);
        Watch watch(slot);
        UpdateCorridorSpawner(slot);
        EXPECT_EQ(watch.Take(), Blocks(c.even)) << c.what;
        // Frames 1 to 5 fall between the rows and must add nothing.
        for (int f = 1; f < 6; f++) UpdateCorridorSpawner(slot);
        EXPECT_TRUE(watch.Take().empty()) << c.what;
        UpdateCorridorSpawner(slot);
        std::vector<Spawned> odd = Blocks(c.odd);
        // Row 0 carries only blocks; row 1 also sends one kind-0 enemy.
        odd.push_back({0, c.gap});  // and one enemy down the gap
        EXPECT_EQ(watch.Take(), odd) << c.what;
    }
    // Corridor rows follow from the attributes alone and make no random draws.
    EXPECT_TRUE(DrawnBounds().empty());
}

TEST_F(SpawnersTest, CorridorGapMovesAndWidensPerRowAndTheSpawnerEndsAfterItsLastRow) {
    StartGame(21);
    int slot = Corridor(128, 16, 6, 0, 1, 2);
    Watch watch(slot);
    std::vector<int> rowAges;
    std::vector<std::vector<Spawned>> rows;
    int age = 0;
    // The loop stops once the spawner's slot is freed to kind 0, with a cap of 40 updates in case
    // it never is.
    for (; age < 40 && A(slot, ATTR_KIND) != 0; age++) {
        UpdateCorridorSpawner(slot);
        std::vector<Spawned> s = watch.Take();
        if (!s.empty()) {
            rowAges.push_back(age);
            rows.push_back(s);
        }
    }
    EXPECT_EQ(rowAges, (std::vector<int>{0, 6, 12}));
    EXPECT_EQ(age, 14) << "freed on the update after its last row, a = 13";
    ASSERT_EQ(rows.size(), 3u);
    // Row 1: gap 144, half-width 22 + 16; the enemy goes down the gap as it stood for that row.
    std::vector<Spawned> row1 = Blocks({32, 64, 96, 192, 224});
    row1.push_back({0, 144});
    EXPECT_EQ(rows[1], row1);
    // Row 2: gap 160, half-width 22 + 32.
    EXPECT_EQ(rows[2], Blocks({16, 48, 80, 240}));

    // The enemy sent down the gap.
    int sent = -1;
    // The sent enemy is the only slot whose kind word equals KIND_ENEMY exactly.
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY) sent = s;
    ASSERT_GT(sent, 0);
    EXPECT_EQ(A(sent, ATTR_VEL_X), -6);
    EXPECT_EQ(A(sent, ATTR_VEL_Y), 6);
    EXPECT_EQ(A(sent, ENEMY_ATTR_WORK16), 1);
    EXPECT_EQ(A(sent, ENEMY_ATTR_WORK17), 0);
}

// With a period of 0 the spawner makes its row on the first update and is freed on the second,
// although its last row is 9.
TEST_F(SpawnersTest, CorridorWithRowPeriod0MakesOneRow) {
    int slot = Corridor(128, 0, 0, 0, 0, 9);
    Watch watch(slot);
    UpdateCorridorSpawner(slot);
    EXPECT_EQ(watch.Take().size(), 4u);
    UpdateCorridorSpawner(slot);
    EXPECT_EQ(A(slot, ATTR_KIND), 0);
    EXPECT_TRUE(watch.Take().empty());
}

// The boss stays alive throughout, so no wave comes and nothing is drawn. The spawner is still
// freed, since its age counts from its own spawn while it waits.
TEST_F(SpawnersTest, TimeFillWaitsForItsWatchedEnemyAndStillExpiresOnTime) {
    int boss = SpawnEnemy(300, 500, 16);
    int slot = TimeFill(boss, KIND_ENEMY + 16, 300);
    Watch watch(slot);
    int updates = 0;
    while (A(slot, ATTR_KIND) != 0 && updates < 400) {
        UpdateTimeFillSpawner(slot);
        updates++;
    }
    EXPECT_EQ(updates, 301) << "freed on the update that finds a == lifetime";
    EXPECT_TRUE(watch.Take().empty());
    EXPECT_TRUE(DrawnBounds().empty());
}

TEST_F(SpawnersTest, TimeFillWavesStartOnTheNextMultipleOfTheIntervalCountedFromItsSpawn) {
    struct Case {
        int level, goneAt;
        std::vector<int> firstWaves;  // ages of the first four waves
    } cases[] = {{1, 7, {10, 15, 20, 25}},
                 {6, 0, {0, 5, 10, 15}},
                 {7, 7, {8, 12, 16, 20}},
                 {14, 70, {72, 75, 78, 128}},
                 {21, 79, {128, 130, 132, 134}}};
    // The interval is 5 at levels 1 and 6, 4 at 7, 3 at 14 and 2 at 21. A wave comes on the first
    // multiple of the interval at or after the age at which the boss is gone: gone at 7 gives 10
    // at level 1 but 8 at level 7. No wave comes at ages 80 to 127, so level 14's fourth wave and
    // level 21's first wait for 128.
    for (const Case& c : cases) {
        StartGame(c.level);
        int boss = SpawnEnemy(300, 500, 28);
        int slot = TimeFill(boss, KIND_ENEMY + 28, 1120, 26);
        Watch watch(slot);
        std::vector<int> waves;
        for (int age = 0; waves.size() < 4 && age < 300; age++) {
            // Freeing before the update means the update at age goneAt already finds the watched
            // slot empty.
            if (age == c.goneAt) FreeObject(boss);
            UpdateTimeFillSpawner(slot);
            for (const Spawned& s : watch.Take())
                if (s.kind == 0) waves.push_back(age);
        }
        EXPECT_EQ(waves, c.firstWaves) << "level " << c.level;
    }
}

TEST_F(SpawnersTest, TimeFillWavesDrawTheirPlaceEvenWhenNoSlotIsFreeAndPairsComeAt64) {
    int slot = TimeFill(-1, KIND_ENEMY + 45, 920);
    Watch watch(slot);
    // The u each wave frame must draw, from a parallel generator.
    SeedRandom(99);
    std::vector<int> us;
    // Each wave draws GetRandom(224) and places its enemy at u = 16 plus the draw; reseeding to 99
    // makes the spawner's draws repeat these.
    for (int i = 0; i < 13; i++) us.push_back(16 + GetRandom(224));
    SeedRandom(99);
    // Discards the draws made here, so the later count covers only the spawner's.
    DrawnBounds();
    std::vector<Spawned> expected;
    for (int age = 0; age <= 64; age++) {
        UpdateTimeFillSpawner(slot);
        // Waves at ages 0, 5, ..., 60 use the 13 draws in order; the pair comes once, at age 64,
        // at u 16 and 240.
        if (age % 5 == 0) expected.push_back({0, us[age / 5]});
        if (age == 64) {
            expected.push_back({41, 16});
            expected.push_back({41, 240});
        }
    }
    EXPECT_EQ(watch.Take(), expected);
    // Every kind-0 enemy gets the wave's velocity and work values, unlike the corridor's enemy
    // with (-6, 6) and 1.
    for (int s = 0; s < OBJECT_SLOTS; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY) {
            EXPECT_EQ(A(s, ATTR_VEL_X), -5);
            EXPECT_EQ(A(s, ATTR_VEL_Y), 5);
            EXPECT_EQ(A(s, ENEMY_ATTR_WORK16), 3);
            EXPECT_EQ(A(s, ENEMY_ATTR_WORK17), 0);
        }
    EXPECT_EQ(DrawnBounds(), std::vector<int>(13, 224));

    // A full table: no wave comes, but each wave frame still draws its u.
    FillObjectTableLeaving();
    // Of ages 65 to 127, only 65, 70 and 75 are wave frames, because ages 80 to 127 bring none;
    // each of the three draws although no slot is free.
    for (int age = 65; age < 128; age++) UpdateTimeFillSpawner(slot);
    EXPECT_EQ(DrawnBounds(), std::vector<int>(3, 224)) << "ages 65, 70 and 75";
    EXPECT_TRUE(watch.Take().empty());
}

TEST_F(SpawnersTest, TimeFillWatchesAllThreeMembersOfAGroupAndSkipsSlotsThatAreNoSlots) {
    const int group = KIND_ENEMY + 42;
    int m0 = SpawnEnemy(300, 500, 42);
    int m1 = SpawnEnemy(300, 500, 42);
    int other = SpawnEnemy(300, 500, 2);
    struct Case {
        const char* what;
        int word, w19, w22, w23;
        bool active;
    } cases[] = {
        {"first member alive", group, m0, -1, -1, false},
        {"third member alive", group, -1, 5000, m1, false},
        {"second member alive", group, 0, m1, 2047, false},
        {"the others hold other kinds", group, other, 2048, -7, true},
        {"one slot watched for other words", KIND_ENEMY + 2, m0, other, other, true},
        {"that slot alive", KIND_ENEMY + 2, other, -1, -1, false},
    };
    for (const Case& c : cases) {
        // With a group word, all three watched attributes are checked and the spawner waits while
        // any of them holds a live member; values such as -1, 5000, 2048 or -7 name no slot and
        // count as absent. With any other word only FILL_ATTR_WATCHED is checked, so 'other' in
        // the second and third fields does not hold it back.
        int slot = TimeFill(c.w19, c.word, 100);
        A(slot, FILL_ATTR_WATCHED2) = c.w22;
        A(slot, FILL_ATTR_WATCHED3) = c.w23;
        // Clears earlier draws so the one update below is measured alone: an active spawner draws
        // once on its age-0 wave frame, and a waiting one not at all.
        DrawnBounds();
        UpdateTimeFillSpawner(slot);
        EXPECT_EQ(DrawnBounds().size(), c.active ? 1u : 0u) << c.what;
        // Frees the spawner so each case starts a new one at age 0.
        FreeObject(slot);
    }
}
