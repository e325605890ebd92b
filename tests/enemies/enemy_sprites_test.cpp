// Enemy sprite compositions read back from the sprite list: the pieces of the bosses placed by
// their work values, fades and glows, the shadows that survive an edge fade, the kinds drawn at
// their raw height, and the one random draw (kind 19) in its exact conditions.
#include "enemies/enemy_sprites.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/kit.h"
#include "base/sprite_list.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_test_support.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

// Short aliases for the sprite flag bits so each expected row fits on one line; they combine with
// | as in the kind 47 and kind 60 cases.
constexpr int ALPHA = SPRITE_FLAG_ALPHA;
constexpr int ADD = SPRITE_FLAG_ADD;
constexpr int RED = SPRITE_FLAG_RED;

// One queued sprite in QueueSprite's argument order; y is the field row it was filed in.
struct Q {
    // Members follow the order in which Queued reads the columns, and the defaulted == lets
    // EXPECT_EQ compare whole vectors field by field, entry order included.
    int x, y, height, scale, angle, sprite, flags, blend, shadow;
    bool operator==(const Q&) const = default;
};
// Prints each entry on its own line with the flags in hex, so a failed vector comparison shows
// which piece and which field differ; std::dec is restored so the later fields print in decimal.
std::ostream& operator<<(std::ostream& out, const Q& q) {
    return out << "\n    (" << q.x << ", " << q.y << ", h " << q.height << ", scale " << q.scale
               << ", angle " << q.angle << ", sprite " << q.sprite << ", flags 0x" << std::hex
               << q.flags << std::dec << ", blend " << q.blend << ", shadow " << q.shadow << ")";
}

// Searches every row's index list for the entry number and returns the first row that holds it, or
// -1 if the entry was queued but never filed in a row.
int RowOf(int entry) {
    for (int row = 0; row < SPRITE_LIST_ROWS; row++)
        for (int i = 0; i < gSpriteList.rowCount[row]; i++)
            if (gSpriteList.rows[row][i] == entry) return row;
    return -1;
}

// Walks entries from 0 to entryCount - 1, so the expected vectors must list the pieces in that
// index order.
std::vector<Q> Queued() {
    std::vector<Q> out;
    for (int e = 0; e < gSpriteList.entryCount; e++) {
        // The fields are stored column by column, fields[field][entry], so this reads one column
        // at the current entry e.
        auto f = [&](int field) { return gSpriteList.fields[field][e]; };
        out.push_back({f(SPRITE_ENTRY_X), RowOf(e), f(SPRITE_ENTRY_HEIGHT),
                       f(SPRITE_ENTRY_SCALE_PERCENT), f(SPRITE_ENTRY_ANGLE), f(SPRITE_ENTRY_SPRITE),
                       f(SPRITE_ENTRY_FLAGS), f(SPRITE_ENTRY_BLEND_VALUE),
                       f(SPRITE_ENTRY_SHADOW_SPRITE)});
    }
    return out;
}

// What the common step hands over.
struct Pose {
    // A case names only the members it overrides; the rest keep these values, which is why the
    // test's x, y and h constants must equal 300, 600 and 40. The blend 255 and shadow 68 defaults
    // show up unchanged in many expected rows.
    int x = 300, y = 600, h = 40, t = 0, f = 0, b = 255, s = 68, a = 0, S = 0;
};

// The attrs are written after SpawnEnemy, so they override whatever the spawn set for those
// attributes.
struct Enemy {
    int kind;
    std::vector<std::pair<int, int>> attrs;  // (attribute, value) written into the enemy
    // Written into the game state before the spawn; the "floor still" kind 12 case passes 0
    // instead.
    int scrollSpeed = -6;
};

// Passes r as both radii to PolarToXY and returns dy when y is true, else dx, so the ring pieces
// below are placed with the same conversion at a single radius.
int Polar(int angle, int r, bool y) {
    int dx, dy;
    PolarToXY(angle, r, r, dx, dy);
    return y ? dy : dx;
}

// Compositions read the game only for its level and scroll: a game set up, not playing, and the
// kit's calls logged only where a test asks for them.
class EnemySpritesTest : public enemy_test::EnemyTest {
protected:
    // Replaces EnemyTest's SetUp, so the game is initialised but not set to playing and the object
    // lists are not rebuilt. Logging is switched off and the calls taken so far are thrown away,
    // so a test that turns logging on starts from an empty log.
    void SetUp() override {
        InitGameState(1);
        InitPlayer();
        SeedRandom(4357);
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    // Spawns the kind, writes its attributes, composes it once and returns what was queued.
    static std::vector<Q> Compose(const Enemy& setup, const Pose& p) {
        // Clearing first means Queued returns only the entries of this one composition.
        ClearSpriteList();
        GameStateAttr(GS_SCROLL_SPEED) = setup.scrollSpeed;
        int slot = SpawnEnemy(p.x, p.y, setup.kind);
        // EXPECT rather than ASSERT, so the composition still runs and the case reports its
        // mismatch too; a slot of 0 counts as a failed spawn.
        EXPECT_GT(slot, 0);
        for (auto [attr, value] : setup.attrs) enemy_test::A(slot, attr) = value;
        ComposeEnemySprites(slot, p.x, p.y, p.h, p.t, p.f, p.b, p.s, p.a, p.S);
        // The queued entries are read after the enemy is freed, so the expectations rest on the
        // sprite list alone, and each case gets the slot back for the next one.
        FreeObject(slot);
        return Queued();
    }
};

// Short names for the enemy's work attributes 16 to 23, used as keys in the attrs lists.
constexpr int W16 = ENEMY_ATTR_WORK16, W17 = ENEMY_ATTR_WORK17, W18 = ENEMY_ATTR_WORK18,
              W19 = ENEMY_ATTR_WORK19, W20 = ENEMY_ATTR_WORK20, W21 = ENEMY_ATTR_WORK21,
              W22 = ENEMY_ATTR_WORK22, W23 = ENEMY_ATTR_WORK23;

}  // namespace

TEST_F(EnemySpritesTest, CompositionsPlaceEachPieceByItsKindsValues) {
    // Most expected pieces are offsets from these, so they must match Pose's defaults.
    constexpr int x = 300, y = 600, h = 40;
    // Kind 28 at age 20: glow e = 20, body blend b' = 255 - (164 - 80) = 171, wobble 1.
    std::vector<Q> manta = {{x, y - 256, -128, 20, 0, 77 + 5, ADD, 60, 0},
                            {x, y + 32, h + 33, 100, 0, 2143, ALPHA, 171, 68}};
    // Four pieces a quarter turn apart (256 of 1024) at radius 128, each 16 high; i = 1, for
    // example, sits at angle 276.
    for (int i = 0; i < 4; i++)
        manta.push_back({x + Polar(20 + 256 * i, 128, false), y + Polar(20 + 256 * i, 128, true),
                         16, 100, 0, 2050, ALPHA, 171, 68});
    // Kind 51 at age 300 (facing left): eight glows closing in, the body fading in at 175.
    std::vector<Q> lastBoss;
    // Eight glows an eighth of a turn (128) apart at radius 32, each also turned by 3900 + 128 i,
    // all at the pose height and 200 percent scale.
    for (int i = 0; i < 8; i++)
        lastBoss.push_back({x + Polar(6900 + 128 * i, 32, false),
                            y + Polar(6900 + 128 * i, 32, true), h, 200, 3900 + 128 * i, 96, ADD,
                            79, 0});
    // The body is queued last, 3 above the pose height, with no flags and no shadow.
    lastBoss.push_back({x, y, h + 3, 100, 0, 2183, 0, 175, 0});
    // Kind 58 at age 70: n 70, k = trunc(sin(70 pi / 128) x 32), e = 215, b' = 20.
    int k = static_cast<int>(std::sin(70 * PI_SINGLE / 128) * 32);
    // These first five pieces use fixed positions such as (320, 304) and (576, 320), not offsets
    // from the pose, so moving the pose would not move them.
    std::vector<Q> finalForm = {{320, 304, -128, 70, 0, 77 + 5, ADD, 140, 0},
                                {320, 304, -128, 172 + k, 0, 3184, ADD, 255, 0},
                                {576, 320, 66, 100, 0, 2170, ALPHA, 140, 0},
                                {576, 328, 170, 100, 0, 2171, ALPHA, 140, 0},
                                {544, 312, -54 + k, 100, 0, 2172, ALPHA, 140, 0}};
    // Eight glows 128 apart at radius 15, each turned by 910 + 128 i, at blend 215.
    for (int i = 0; i < 8; i++)
        finalForm.push_back({x + Polar(1610 + 128 * i, 15, false),
                             y + Polar(1610 + 128 * i, 15, true), h, 200, 910 + 128 * i, 96, ADD,
                             215, 0});
    finalForm.push_back(
        {x - 32, y - 4, h - 4, 100, 0, 2209, ALPHA, 10, 0});  // the slow wobble is 0 at age 70
    // The body is queued after the offset piece, whose blend of 10 is half the body's 20.
    finalForm.push_back({x, y, h, 100, 0, 2208, ALPHA, 20, 0});

    // An empty expected list means the composition must queue nothing at all.
    struct Case {
        const char* name;
        Enemy setup;
        Pose pose;
        std::vector<Q> expected;
    } cases[] = {
        {"kind 0: colour row W16 and animation frame",
         {0, {{W16, 2}}},
         {.t = -5, .f = RED, .a = 27, .S = 2048},
         {{x, y, h, 100, -5, 2067, RED, 255, 68}}},
        {"kind 6 with its arms folded",
         {6, {{W19, 6}, {W20, 3}, {W21, 1}}},
         {.s = 2102, .S = 2099},
         {{x - 26, y - 43, h - 24, 100, 0, 2100, 0, 255, 0},
          {x + 9, y + 8, h + 52, 100, 0, 2103, 0, 255, 0},
          {x, y, h, 100, 0, 2099, 0, 255, 2102},
          {x + 27, y + 11, h - 24, 100, 0, 2100, 0, 255, 0},
          {x - 24, y - 32, h + 8, 100, 0, 2094, 0, 255, 0},
          {x + 16, y + 8, h + 8, 100, 0, 2094, 0, 255, 0}}},
        {"kind 12 head shaking with one gun open",
         {12, {{W16, 0}, {W19, 5}}},
         {.s = 0, .a = 5, .S = 2116},
         {{x - 32, y - 32, h + 1, 100, 0, 2115, 0, 255, 0},
          {x, y, h + 17, 100, 0, 2099, 0, 255, 0},
          {x + 32, y + 32, h + 1, 100, 0, 2115, 0, 255, 0},
          {x - 53, y - 43, h + 27, 100, 0, 2095, 0, 255, 0},
          {x + 48, y + 48, h + 32, 100, 0, 2094, 0, 255, 0},
          {x - 32, y - 32, h + 48, 100, 0, 2116, 0, 255, 0},
          {x + 32, y + 32, h + 48, 100, 0, 2116, 0, 255, 0}}},
        {"kind 12 even segment past its run of 47, floor still",
         {12, {{W16, 4}, {W19, 6}, {W22, 50}}, 0},
         {.s = 0, .a = 5, .S = 2116},
         {{x - 32, y - 32, h, 100, 0, 2115, 0, 255, 0},
          {x, y, h + 16, 100, 0, 2099, 0, 255, 0},
          {x + 32, y + 32, h, 100, 0, 2115, 0, 255, 0},
          {x - 32, y - 32, h + 48, 100, 0, 2116, 0, 255, 0},
          {x + 29, y + 32, h + 19, 100, 0, 2117, 0, 255, 0}}},
        {"kind 16 beyond an edge keeps its named shadows",
         {16, {{W19, 4}, {W20, 1}}},
         {.h = 32, .f = ALPHA, .b = 215, .s = 0, .a = 16, .S = 2116},
         {{x - 40, y - 56, 37, 100, 0, 2097, ALPHA, 215, 0},
          {x - 40, y - 40, 40, 100, 0, 2099, ALPHA, 215, 2102},
          {x - 16, y - 24, 42, 100, 0, 2100, ALPHA, 215, 0},
          {x, y, 32, 100, 0, 2116, ALPHA, 215, 2092},
          {x + 12, y - 16, 68, 100, 0, 2094, ALPHA, 215, 0},
          {x + 44, y + 16, 68, 100, 0, 2094, ALPHA, 215, 0},
          {x + 24, y + 16, 42, 100, 0, 2100, ALPHA, 215, 0},
          {x + 40, y + 56, 40, 100, 0, 2099, ALPHA, 215, 2102},
          {x + 72, y + 56, 37, 100, 0, 2097, ALPHA, 215, 0}}},
        {"kind 2 beyond an edge loses its own shadow",
         {2, {}},
         {.f = ALPHA, .b = 215, .s = 0, .S = 2089},
         {{x, y, h, 100, 0, 2089, ALPHA, 215, 0}}},
        {"kind 19 with its claw out and flashing",
         {19, {{W17, 3}, {W18, 1}, {W21, 8}, {W22, 60}, {W23, 10}}},
         {.f = RED, .s = 2134, .S = 2125},
         {{x, y, h, 100, 0, 2132, RED, 255, 2134},
          {x + 31, y + 23, h + 108, 100, 0, 2097, RED, 255, 0},
          {x + 27, y + 19, h + 108, 100, 0, 2097, RED, 255, 0},
          {x + 1, y + 21, h + 264, 100, 0, 2125, 0, 255, 0},
          {x - 31, y + 22, h + 296, 100, 0, 2135, 0, 255, 0},
          {x - 15, y + 29, h + 144, 100, 0, 2126, RED, 255, 0},
          {x + 5, y + 5, h + 60, 100, 0, 2116, RED, 255, 0},
          {x - 17, y - 27, h + 101, 100, 0, 2116, RED, 255, 0},
          {x + 27, y + 37, h + 91, 100, 0, 2116, RED, 255, 0}}},
        {"kind 20 fading in at age 10",
         {20, {{W23, -4}}},
         {.s = 0, .a = 10, .S = 2125},
         {{x + 8, y - 4, h + 22, 100, 0, 2130, ALPHA, 80, 0},
          {x - 7, y - 4, h + 2, 100, 0, 2128, ALPHA, 80, 0},
          {x - 7, y - 4, h + 24, 100, 0, 2127, ALPHA, 80, 0},
          {x + 2, y - 4, h + 12, 100, 0, 2129, ALPHA, 80, 0}}},
        {"kind 20 at age 0 is not yet there", {20, {}}, {.s = 0, .a = 0, .S = 2125}, {}},
        {"kind 21 settled",
         {21, {{W23, 3}}},
         {.f = RED, .s = 0, .a = 40, .S = 2131},
         {{x + 6, y, h + 3, 100, 0, 2131, RED, 255, 0}}},
        {"kind 28 rising behind its glow", {28, {}}, {.s = 68, .a = 20, .S = 2143}, manta},
        {"kind 32 carrying its heaviest load",
         {32, {{W19, 3}}},
         {.t = 2, .S = 2148},
         {{x, y, h, 100, 2, 2146, 0, 255, 68},
          {x - 26, y + 1, h - 2, 100, 2, 2147, 0, 255, 0},
          {x - 40, y + 32, h + 4, 100, 2, 2153, 0, 255, 68}}},
        {"kind 8's glow stays full size from age 100",
         {8, {}},
         {.a = 150, .S = 2104},
         {{400, 256, -128, 100, 0, 78, ADD, 100, 0}, {x, y, h + 1, 100, 0, 2104, 0, 255, 68}}},
        {"kind 10 wreck still burning",
         {10, {}},
         {.a = 10, .S = 2113},
         {{x, y, h, 100, 0, 2113, 0, 255, 68}, {x, y + 1, h, 40, 130, 96, ADD, 40, 0}}},
        {"kind 59 wreck gone, its flash three times as wide",
         {59, {}},
         {.a = 100, .S = 2210},
         {{x, y + 1, h, 501, 1300, 96, ADD, 167, 0}}},
        {"kind 46 brightens as it sinks",
         {46, {{ENEMY_ATTR_HEIGHT, -20}}},
         {.S = 2156},
         {{x, y, h, 50, 0, 2156, ADD, 147, 0}}},
        {"kind 47 fades in whatever the flash",
         {47, {{W19, 6}}},
         {.f = RED, .a = 60, .S = 2170},
         {{x, y, h, 100, 0, 2170, ALPHA, 120, 0},
          {x, y + 8, h + 104, 100, 0, 2171, RED | ALPHA, 120, 0},
          {x - 35, y - 8, h - 94, 100, 0, 2172, ALPHA, 120, 0}}},
        {"kind 51 appearing", {51, {{ATTR_VEL_X, -2}}}, {.s = 0, .a = 300, .S = 2173}, lastBoss},
        {"kind 58 at age 70", {58, {}}, {.s = 0, .a = 70, .S = 2208}, finalForm},
        {"kind 60 turret at its raw height, never flashed or faded",
         {60, {{W16, 8}, {ENEMY_ATTR_HEIGHT, 77}}},
         {.t = -9, .f = RED | ALPHA, .b = 100, .s = 68, .S = 2176},
         {{x, y, 77, 100, 0, 2176, 0, 0, 0}}},
        {"kind 60's tenth turret is not shown", {60, {{W16, 9}}}, {.S = 2176}, {}},
        {"kind 61 at its raw height, untilted",
         {61, {{ENEMY_ATTR_HEIGHT, 50}}},
         {.h = 30, .t = -12, .f = RED, .S = 2184},
         {{x, y, 50, 100, 0, 2184, RED, 255, 68}}},
    };
    // All cases share one game; Compose clears the sprite list and frees its slot, so no case sees
    // another's pieces.
    for (const Case& c : cases) {
        // Tags any failure with the case's name, since the loop itself gives no line to tell cases
        // apart.
        SCOPED_TRACE(c.name);
        // A whole-vector comparison, so a missing, extra or reordered piece fails just as a wrong
        // field does.
        EXPECT_EQ(Compose(c.setup, c.pose), c.expected);
    }
}

// Kind 19 shudders by 0..2 pixels while W17 is above 8 and W22 is odd and positive: one draw of
// the shared generator per update, drawn frame or not, which every replay depends on.
TEST_F(EnemySpritesTest, Kind19DrawsOneRandomNumberOnlyUnderItsCondition) {
    // The cases sit on both sides of each boundary: W17 of 8 against 9, W22 even, negative or odd,
    // and W17 of 0 with W22 odd.
    struct Case {
        int w17, w22;
        bool draws;
    } cases[] = {{9, 5, true},  {13, 7, true},  {9, 4, false},
                 {8, 5, false}, {9, -3, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "W17 " << c.w17 << " W22 " << c.w22);
        // Four compositions per case check the draw count on every call, not only the first; the
        // generator moves on between them, so the shudder may differ each time.
        for (int update = 0; update < 4; update++) {
            // Drops any leftover calls before logging is turned on, so only this composition's
            // calls are counted.
            KitTestTakeCalls();
            KitTestLogCalls(true);
            std::vector<Q> queued = Compose({19, {{W17, c.w17}, {W22, c.w22}}}, {.S = 2125});
            // Logging is off again before the log is taken, then only the GetRandom calls are
            // kept.
            KitTestLogCalls(false);
            std::vector<KitCall> draws;
            for (const KitCall& call : KitTestTakeCalls())
                if (call.name == "GetRandom") draws.push_back(call);
            // ASSERT ends the case before draws[0] is read when the count is wrong.
            ASSERT_EQ(draws.size(), c.draws ? 1u : 0u);
            // A logged draw carries (bound, result), so args[1] is the number drawn; with no draw
            // the shudder counts as 0.
            int shudder = c.draws ? static_cast<int>(draws[0].args.at(1)) : 0;
            if (c.draws) {
                EXPECT_EQ(draws[0].args.at(0), 2);
            }
            // The body keeps its height; every other piece moves with the shudder.
            ASSERT_GE(queued.size(), 2u);
            // The body is queued first and stays at the pose height of 40.
            EXPECT_EQ(queued[0].height, 40);
            // With W22 5 and a drawn 1, the second piece must sit at 40 + 1 + 5 + 48 = 94; with no
            // draw and W22 -3 it sits at 85.
            EXPECT_EQ(queued[1].height, 40 + shudder + c.w22 + 48);
        }
    }
}
