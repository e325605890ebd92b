// Enemy kinds: the kind table checked against the kinds that carry each flag and the chains of
// next forms, spawning every kind from its row, contact damage, and removal.
#include "enemies/enemy_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "base/kit.h"
#include "data/enemy_kind_table.h"
#include "enemies/enemy_test_support.h"
#include "kit/kit_testing.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

// Each case starts from the same world: game state built at 0, the player set up, and the random
// seed fixed at 4357. Spawns and draw counts therefore repeat from case to case.
void NewWorld() {
    InitGameState(0);
    InitPlayer();
    SeedRandom(4357);
}

using enemy_test::A;

// Both ends are included, so Range(7, 11) gives {7, 8, 9, 10, 11}. A first above last gives an
// empty set.
std::set<int> Range(int first, int last) {
    std::set<int> kinds;
    for (int k = first; k <= last; k++) kinds.insert(k);
    return kinds;
}

// Union of the parts. A kind listed twice collapses to one entry, so overlapping parts do no harm.
std::set<int> Join(std::initializer_list<std::set<int>> parts) {
    std::set<int> kinds;
    for (const auto& p : parts) kinds.insert(p.begin(), p.end());
    return kinds;
}

}  // namespace

// For every listed flag, each kind in the table must carry it exactly when the kind is in that
// flag's set. A kind wrongly having or lacking a flag fails with its number and the flag in hex.
TEST(EnemyKindTable, FlagsAreCarriedByExactlyTheirKinds) {
    struct Case {
        int32_t flag;
        std::set<int> kinds;
    } cases[] = {
        {ENEMY_FLAG_FIELD_COORDS, {30}},
        {ENEMY_FLAG_LINKED_DAMAGE, {5, 7, 8, 15, 24, 44, 45}},
        {ENEMY_FLAG_STARTS_LANDED, Join({{3},
                                         Range(7, 11),
                                         {13, 14, 17, 18, 20, 21, 23, 25, 26, 28, 32},
                                         Range(34, 40),
                                         Range(46, 52),
                                         Range(54, 60)})},
        {ENEMY_FLAG_CANCELS_BULLETS,
         Join({{6, 8, 12, 13, 16, 20, 21, 23, 24, 28, 31, 32, 34, 36, 38, 42, 44, 45},
               Range(47, 49),
               {51, 52},
               Range(54, 58)})},
        {ENEMY_FLAG_NO_EDGE_FADE, Join({{12, 13}, Range(19, 21), {23, 24, 31, 32, 34, 60}})},
        {ENEMY_FLAG_ENDS_AREA, {10, 14, 25, 39, 59}},
        {ENEMY_FLAG_BOSS_GAUGE,
         Join(
             {{6, 8, 13, 16, 24, 28, 31, 34, 36, 38, 45}, Range(47, 49), {51, 52}, Range(54, 58)})},
        {ENEMY_FLAG_LEVEL_UP, {6, 8, 13, 16, 20, 23, 28, 34, 39, 50, 52, 55, 57}},
        {ENEMY_FLAG_ABSORBS_BULLETS, {1, 4, 11, 15, 17, 24, 26, 27, 41, 53}},
    };
    // Collects every flag named in the cases so the last loop can reject any bit on a row that no
    // case accounts for.
    int32_t allFlags = 0;
    for (const Case& c : cases) {
        allFlags |= c.flag;
        for (int k = 0; k < ENEMY_KINDS; k++) {
            bool carries = (EnemyKindTable[k].EnemyFlags & c.flag) != 0;
            EXPECT_EQ(carries, c.kinds.count(k) == 1)
                << "kind " << k << " flag 0x" << std::hex << c.flag;
        }
    }
    for (int k = 0; k < ENEMY_KINDS; k++)
        EXPECT_EQ(EnemyKindTable[k].EnemyFlags & ~allFlags, 0) << "kind " << k << " stray bits";
}

// Every chain links each member to the one after it. The last member of a chain, and every kind in
// no chain, must have NextForm 0.
TEST(EnemyKindTable, NextFormsMakeExactlyTheBossChains) {
    std::vector<std::vector<int>> chains = {
        {6, 8, 10},
        {13, 14},
        {23, 25},
        {31, 34, 35},
        {36, 38, 39},
        {47, 48, 49, 50},
        {51, 52, 54, 55, 56, 57, 58, 59},
    };
    // Zero-filled, so only kinds set by a chain expect a nonzero next form. For {6, 8, 10}:
    // expected[6] = 8, expected[8] = 10, expected[10] stays 0.
    int expected[ENEMY_KINDS] = {};
    for (const auto& chain : chains)
        for (size_t i = 0; i + 1 < chain.size(); i++) expected[chain[i]] = chain[i + 1];
    for (int k = 0; k < ENEMY_KINDS; k++)
        EXPECT_EQ(EnemyKindTable[k].NextForm, expected[k]) << "kind " << k;
}

TEST(EnemyKindTable, UnreadColumnsHoldTheirFixedValues) {
    for (int k = 0; k < ENEMY_KINDS; k++) {
        // Kinds 0 and 43 to 45 hold 4 and 8 in these two columns; every other kind holds 1 and 1.
        // Unread15 counts one past the kind (kind 5 holds 6), except the last row, which holds 0.
        bool wide = k == 0 || (k >= 43 && k <= 45);
        EXPECT_EQ(EnemyKindTable[k].Unread3, wide ? 4 : 1) << "kind " << k;
        EXPECT_EQ(EnemyKindTable[k].Unread4, wide ? 8 : 1) << "kind " << k;
        EXPECT_EQ(EnemyKindTable[k].Unread15, k == ENEMY_KINDS - 1 ? 0 : k + 1) << "kind " << k;
    }
}

// Each kind is spawned into a fresh world and checked against its own table row. The radius is
// RadiusBase plus 4. A kind flagged to start landed begins at its LandedHeight with the landed
// mark set; any other kind begins at height 120, unlanded.
TEST(EnemySpawn, EveryKindStartsFromItsRow) {
    for (int k = 0; k < ENEMY_KINDS; k++) {
        NewWorld();
        const EnemyKindRow& row = EnemyKindTable[k];
        int s = SpawnEnemy(300, 500, k);
        ASSERT_GT(s, 0) << "kind " << k;
        EXPECT_EQ(A(s, ATTR_KIND), KIND_ENEMY + k);
        EXPECT_EQ(A(s, ATTR_X), 300);
        EXPECT_EQ(A(s, ATTR_Y), 500);
        EXPECT_EQ(A(s, ENEMY_ATTR_LIFE), row.Life) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_MAX_LIFE), row.Life) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_RADIUS), row.RadiusBase + 4) << "kind " << k;
        EXPECT_EQ(A(s, ATTR_SPRITE), row.Sprite) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_SHADOW_SPRITE), row.ShadowSprite) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_FLAGS), row.EnemyFlags) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_NEXT_FORM), row.NextForm) << "kind " << k;
        bool landed = row.EnemyFlags & ENEMY_FLAG_STARTS_LANDED;
        EXPECT_EQ(A(s, ENEMY_ATTR_HEIGHT), landed ? row.LandedHeight : 120) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_LANDED), landed ? 1 : 0) << "kind " << k;
        EXPECT_EQ(A(s, ENEMY_ATTR_DROP_SPEED), 0);
        EXPECT_EQ(A(s, ATTR_AGE), 0);
        EXPECT_EQ(A(s, ATTR_VEL_X), 0);
        EXPECT_EQ(A(s, ENEMY_ATTR_HIT_FLASH), 0);
        EXPECT_EQ(A(s, ENEMY_ATTR_UNREWARDED), 0);
    }
    // Landed heights of 0 and below are kept as they are.
    struct Case {
        int kind, height;
    } landedCases[] = {{35, 0}, {18, -1}, {47, -32}};
    for (const Case& c : landedCases) {
        NewWorld();
        EXPECT_EQ(A(SpawnEnemy(300, 500, c.kind), ENEMY_ATTR_HEIGHT), c.height);
    }
}

TEST(EnemySpawn, OnAxesPlacesOnTheDiamond) {
    NewWorld();
    // Axis coordinates (10, 20) must come out at field point (374, 270).
    int s = SpawnEnemyOnAxes(10, 20, 0);
    EXPECT_EQ(A(s, ATTR_X), 374);
    EXPECT_EQ(A(s, ATTR_Y), 270);
}

// Each refusal must return -1 and leave the whole object table bit for bit as it was.
TEST(EnemySpawn, RefusesWithoutAFreeSlotOrATableKindAndChangesNothing) {
    struct Case {
        const char* what;
        bool fullTable;
        int kind;
    } cases[] = {
        {"full table", true, 0},
        {"kind past the table", false, ENEMY_KINDS},
        {"negative kind", false, -1},
    };
    for (const Case& c : cases) {
        NewWorld();
        // Every free slot in the allocatable range gets a non-free kind, so no slot is left for
        // the spawn to take.
        if (c.fullTable)
            for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
                if (A(s, ATTR_KIND) == KIND_FREE) A(s, ATTR_KIND) = KIND_BREAK_RING + 1;
        // Copy of every attribute of every slot, compared after the refused spawn.
        std::vector<int32_t> before(gObjects, gObjects + OBJECT_ATTRS * OBJECT_SLOTS);
        EXPECT_EQ(SpawnEnemy(300, 500, c.kind), -1) << c.what;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), gObjects)) << c.what;
    }
}

// Contact hurts only at a distance strictly below the radius. Kind 0 hurts at 35 but not at 36, on
// either axis. Kind 23 hurts at 3 but not at 4.
TEST(EnemyContact, HurtsOnlyCloserThanTheRadiusAfterItsSparks) {
    struct Case {
        int kind, dx, dy;
        bool hurt;
    } cases[] = {
        {0, 36, 0, false},                                        // radius 36 exactly
        {0, 35, 0, true},  {0, 0, 36, false}, {15, 0, 35, true},  // contact damage 100
        {23, 3, 0, true},  // radius 4: shots pass, contact still hurts
        {23, 4, 0, false},
    };
    for (const Case& c : cases) {
        NewWorld();
        int p = gPlayerSlot;
        int px = A(p, ATTR_X), py = A(p, ATTR_Y);
        int e = SpawnEnemy(px + c.dx, py + c.dy, c.kind);
        // Calls made while setting up are dropped, and logging is on only around the contact
        // check. The count below therefore sees only the check's own random draws.
        KitTestTakeCalls();
        KitTestLogCalls(true);
        CheckEnemyContact(e);
        KitTestLogCalls(false);
        std::vector<KitCall> calls = KitTestTakeCalls();
        int damage = EnemyKindTable[c.kind].ContactDamage;
        // The ship starts with 100 life, so a hit leaves 100 minus the kind's contact damage and
        // sets the hurt timer to 30.
        EXPECT_EQ(A(p, PLAYER_ATTR_LIFE), c.hurt ? 100 - damage : 100)
            << "kind " << c.kind << " at " << c.dx << "," << c.dy;
        EXPECT_EQ(A(p, PLAYER_ATTR_HURT_TIMER), c.hurt ? 30 : 0);
        int draws = static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [](const KitCall& k) { return k.name == "GetRandom"; }));
        // Sixteen sparks of the hit strip at the ship, each scale, speed, heading and rotation.
        EXPECT_EQ(draws, c.hurt ? 64 : 0);
        // Runs only for a hit. Every spark must use sprite 51, a fixed Y of (py + 1) * 256 and
        // height 16.
        for (int fx = 0; c.hurt && fx < EFFECT_SLOTS; fx++) {
            if (EffectAttr(fx, FX_KIND) != EFFECT_KIND_SPARK) continue;
            EXPECT_EQ(EffectAttr(fx, FX_SPRITE), 51);
            EXPECT_EQ(EffectAttr(fx, FX_FIXED_Y), (py + 1) * 256);
            EXPECT_EQ(EffectAttr(fx, FX_HEIGHT), 16);
        }
    }
}

// Kind 6 carries the boss gauge flag and kind 0 does not. Kind 8, also a gauge kind, stays alive
// in the list. The four boss display values are cleared only when the removed enemy is a gauge
// kind.
TEST(EnemyRemove, GaugeBossClearsTheBossDisplayEvenWithAnotherAlive) {
    for (bool gauge : {true, false}) {
        NewWorld();
        int kind = gauge ? 6 : 0;
        int boss = SpawnEnemy(300, 500, kind);
        int other = SpawnEnemy(320, 500, 8);  // a second gauge boss, still alive
        // The list is built by hand with matching list indices, so removing the boss must zero
        // entry 1 and keep entry 0.
        gEnemyList[0] = other;
        gEnemyList[1] = boss;
        A(other, ATTR_LIST_INDEX) = 0;
        A(boss, ATTR_LIST_INDEX) = 1;
        gEnemyCount = 2;
        // Set to 7 so a clear shows as 0 and an untouched value stays 7.
        for (int n : {GS_BOSS_LABEL, GS_BOSS_GAUGE, GS_BOSS_GAUGE_LAYERS, GS_BOSS_WAIT_COUNT})
            GameStateAttr(n) = 7;
        RemoveEnemy(boss);
        EXPECT_EQ(gEnemyList[1], 0);
        EXPECT_EQ(gEnemyList[0], other);
        for (int a = 0; a < OBJECT_ATTRS; a++) EXPECT_EQ(A(boss, a), 0) << "attribute " << a;
        for (int n : {GS_BOSS_LABEL, GS_BOSS_GAUGE, GS_BOSS_GAUGE_LAYERS, GS_BOSS_WAIT_COUNT})
            EXPECT_EQ(GameStateAttr(n), gauge ? 0 : 7) << "game state " << n;
    }
}

// Slots whose kind lacks the enemy bit are passed to RemoveEnemy: a freshly allocated slot, the
// player, an item, a player shot and the game state slot. Neither the object table nor the enemy
// list may change.
TEST(EnemyRemove, LeavesSlotsWithoutTheEnemyBitAlone) {
    NewWorld();
    int item = AllocObject();
    A(item, ATTR_KIND) = KIND_ITEM + 3;
    int shot = AllocObject();
    A(shot, ATTR_KIND) = KIND_PLAYER_SHOT;
    int freeSlot = AllocObject();
    // Every list entry is filled with 5 and the count set to full, so any write to the list shows
    // up.
    for (int s = 0; s < MAX_ENEMY_LIST; s++) gEnemyList[s] = 5;
    gEnemyCount = MAX_ENEMY_LIST;
    std::vector<int32_t> before(gObjects, gObjects + OBJECT_ATTRS * OBJECT_SLOTS);
    for (int s : {freeSlot, gPlayerSlot, item, shot, gGameStateSlot}) RemoveEnemy(s);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), gObjects));
    EXPECT_TRUE(std::all_of(gEnemyList, gEnemyList + MAX_ENEMY_LIST, [](int e) { return e == 5; }));
}
