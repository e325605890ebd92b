// The sprite list: rows give the depth order, full rows pass entries on, shadows come first, and
// each sprite is drawn with its blend, tint, scale and angle. Checked through the kit's call log.
#include "base/sprite_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/screen.h"
#include "kit/kit_testing.h"

namespace {

// One DrawRotaGraph call as the tests read it back: the kit's first four arguments plus the handle
// in its fifth, which SetUp makes equal to the sprite id. The defaulted == lets EXPECT_EQ compare
// whole vectors of them.
struct Draw {
    long long sprite, x, y, scaleMillionths, angleMillionths;
    bool operator==(const Draw&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Draw& d) {
    return os << "{sprite " << d.sprite << " at " << d.x << "," << d.y << " scale "
              << d.scaleMillionths << " angle " << d.angleMillionths << "}";
}

// Scale 1.0 as it reaches the kit, in millionths: Queue passes a scale of 100, which comes out as
// 1000000, just as 150 comes out as 1500000 further down.
constexpr long long UNSCALED = 1000000;

class SpriteListTest : public ::testing::Test {
protected:
    // Saves the real handle table so TearDown can put it back, then starts every test from an
    // empty list.
    void SetUp() override {
        std::copy(std::begin(gSpriteHandles), std::end(gSpriteHandles), savedHandles_);
        // Each sprite's handle is its own id, so the log tells which sprite was drawn.
        for (int id = 0; id < SPRITE_HANDLES; id++) gSpriteHandles[id] = id;
        ClearSpriteList();
    }
    // Restores the saved handles, turns logging off and drains the log so no calls reach the next
    // test, then empties the list.
    void TearDown() override {
        std::copy(std::begin(savedHandles_), std::end(savedHandles_), gSpriteHandles);
        KitTestLogCalls(false);
        KitTestTakeCalls();
        ClearSpriteList();
    }

    // DrawSpriteList's kit calls, one line each: "blend m v", "bright r g b" or "draw ...".
    static std::vector<std::string> Trace() {
        gBlendMode = -1;  // so that the first SetBlend always reaches the kit
        gBlendValue = -1;
        KitTestTakeCalls();
        KitTestLogCalls(true);
        DrawSpriteList();
        KitTestLogCalls(false);
        std::vector<std::string> lines;
        // Only blend, brightness and draw calls are kept and every other kit call is skipped, so
        // expected traces list these three kinds alone.
        for (const KitCall& c : KitTestTakeCalls()) {
            std::string line = c.name == "SetBlendMode"        ? "blend"
                               : c.name == "SetDrawBrightness" ? "bright"
                               : c.name == "DrawRotaGraph"     ? "draw"
                                                               : "";
            if (line.empty()) continue;
            // Draw lines keep the first five arguments, x, y, scale, angle and handle, in the
            // order a Draw prints them.
            const size_t shown = line == "draw" ? 5 : c.args.size();
            for (size_t i = 0; i < shown; i++) line += " " + std::to_string(c.args[i]);
            lines.push_back(line);
        }
        return lines;
    }

    // Only the blend mode is reset here, since this helper keeps the draw calls alone and never
    // compares blend lines.
    static std::vector<Draw> Draws() {
        gBlendMode = -1;
        KitTestTakeCalls();
        KitTestLogCalls(true);
        DrawSpriteList();
        KitTestLogCalls(false);
        std::vector<Draw> draws;
        for (const KitCall& c : KitTestTakeCalls())
            if (c.name == "DrawRotaGraph")
                draws.push_back({c.args[4], c.args[0], c.args[1], c.args[2], c.args[3]});
        return draws;
    }

    // Queues at scale 100, angle 0, no flags and blend value 255, with an optional shadow sprite;
    // false means QueueSprite did not take the entry.
    static bool Queue(int x, int y, int height, int sprite, int shadow = 0) {
        return QueueSprite(x, y, height, 100, 0, sprite, 0, 255, shadow);
    }

    // Fills row y with SPRITE_ROW_CAPACITY entries, so the next entry for that row finds it full.
    static void FillRow(int y, int sprite) {
        for (int i = 0; i < SPRITE_ROW_CAPACITY; i++) ASSERT_TRUE(Queue(0, y, 0, sprite));
    }

private:
    int32_t savedHandles_[SPRITE_HANDLES];
};

TEST_F(SpriteListTest, SpritesAreDrawnBackToFrontByFieldRowThenInQueueOrder) {
    // Screen y is the field y halved minus the height: 100 / 2 - 5 = 45 here, and 99 / 2 = 49 for
    // the next one.
    Queue(10, 100, 5, 1);
    Queue(20, 99, 0, 2);
    Queue(30, 100, 0, 3);
    Queue(40, 99, 0, 4);
    Queue(50, 2000, 16, 5);  // beyond the field: the last row, screen y 1000
    Queue(60, -5, 0, 6);     // before it: the first row, screen y -5 / 2 = -2
    // Rows go from the lowest field y up and each row in queue order: sprite 6 from row -5, then 2
    // and 4 from row 99, 1 and 3 from row 100, and 5 from the last row; the height moves the
    // screen y but not the order.
    EXPECT_EQ(Draws(), (std::vector<Draw>{{6, 60, -2, UNSCALED, 0},
                                          {2, 20, 49, UNSCALED, 0},
                                          {4, 40, 49, UNSCALED, 0},
                                          {1, 10, 45, UNSCALED, 0},
                                          {3, 30, 50, UNSCALED, 0},
                                          {5, 50, 984, UNSCALED, 0}}));
}

TEST_F(SpriteListTest, FullRowPassesNewEntriesToTheRowInFront) {
    FillRow(500, 1);
    EXPECT_TRUE(Queue(0, 501, 0, 3));
    // Row 500 is full, so sprite 2 goes to row 501 behind sprite 3, giving that row a count of 2
    // while row 500 stays at capacity.
    EXPECT_TRUE(Queue(0, 500, 0, 2));
    EXPECT_EQ(gSpriteList.rowCount[500], SPRITE_ROW_CAPACITY);
    EXPECT_EQ(gSpriteList.rowCount[501], 2);
    std::vector<Draw> draws = Draws();
    // 514 draws are one full row plus the two passed on, which puts the capacity at 512; draws 512
    // and 513 show row 501 drawn after row 500.
    ASSERT_EQ(draws.size(), 514u);
    EXPECT_EQ(draws[511].sprite, 1);
    EXPECT_EQ(draws[512].sprite, 3);
    EXPECT_EQ(draws[513].sprite, 2);
}

TEST_F(SpriteListTest, FullLastRowDropsTheSpriteButKeepsItsShadow) {
    FillRow(959, 1);
    // The last row has no row in front to pass to, so the sprite is refused, yet its shadow 40 is
    // still queued and drawn.
    EXPECT_FALSE(Queue(7, 959, 0, 2, 40));
    EXPECT_FALSE(Queue(8, 5000, 0, 3));
    const std::vector<Draw> draws = Draws();
    ASSERT_EQ(draws.size(), 513u);
    // The shadow comes first, at 959 / 2 = 479 with no height; 513 is 512 row entries plus this
    // shadow.
    EXPECT_EQ(draws[0], (Draw{40, 7, 479, UNSCALED, 0})) << "the shadow";
    for (const Draw& d : draws) EXPECT_TRUE(d.sprite == 1 || d.sprite == 40) << d;
}

TEST_F(SpriteListTest, The9601stSpriteIsDroppedWholeAndChangesNothing) {
    // i % 960 spreads the entries ten to a row over rows 0 to 959, so no row fills before the
    // whole list does.
    for (int i = 0; i < SPRITE_LIST_ENTRIES; i++) ASSERT_TRUE(Queue(0, i % 960, 0, 1));
    // With the list full even the shadow is refused, so the count, row 10's count and the drawn
    // sprites stay as they were.
    EXPECT_FALSE(Queue(5, 10, 0, 2, 44));
    EXPECT_EQ(gSpriteList.entryCount, SPRITE_LIST_ENTRIES);
    EXPECT_EQ(gSpriteList.rowCount[10], 10);
    for (const Draw& d : Draws()) ASSERT_EQ(d.sprite, 1) << d;
}

// Shadows first, all of them, in the order queued and whatever the depth, at the floor point,
// half transparent; then the sprites opaque unless their flags say otherwise.
TEST_F(SpriteListTest, ShadowPassComesFirstInQueueOrder) {
    QueueSprite(100, 300, 20, 100, 0, 11, 0, 255, 41);
    QueueSprite(200, 100, 20, 100, 0, 0, 0, 255, 42);  // no sprite: its shadow alone
    QueueSprite(300, 200, 20, 100, 0, 13, 0, 255, 0);
    // Shadows stand at the field point halved, 300 / 2 = 150, whatever the height; the sprites
    // then follow row order, so 13 at field y 200 comes before 11 and stands at 200 / 2 - 20 = 80.
    EXPECT_EQ(Trace(), (std::vector<std::string>{
                           "blend 1 127",
                           "draw 100 150 1000000 0 41",
                           "draw 200 50 1000000 0 42",
                           "blend 0 255",
                           "draw 300 80 1000000 0 13",
                           "draw 100 130 1000000 0 11",
                       }));
}

TEST_F(SpriteListTest, FlagsChooseBlendAndTint) {
    struct Case {
        const char* what;
        int flags;
        int blendValue;
        std::vector<std::string> expected;
    } cases[] = {
        {"no flag: opaque", 0, 90, {"draw 10 20 1000000 0 7"}},
        {"alpha", SPRITE_FLAG_ALPHA, 90, {"blend 1 90", "draw 10 20 1000000 0 7"}},
        {"add, clamped", SPRITE_FLAG_ADD, 300, {"blend 2 255", "draw 10 20 1000000 0 7"}},
        {"alpha and add: additive",
         SPRITE_FLAG_ALPHA | SPRITE_FLAG_ADD,
         60,
         {"blend 1 60", "blend 2 60", "draw 10 20 1000000 0 7"}},
        {"red",
         SPRITE_FLAG_RED,
         0,
         {"bright 255 0 0", "draw 10 20 1000000 0 7", "bright 255 255 255"}},
    };
    // With no flag no blend line follows, since the shadow pass already ended on blend 0 255; with
    // both flags the additive blend is set last; a red tint is put back to white after its draw.
    for (const Case& c : cases) {
        ClearSpriteList();
        QueueSprite(10, 40, 0, 100, 0, 7, c.flags, c.blendValue, 0);
        std::vector<std::string> expected = {"blend 1 127", "blend 0 255"};  // the shadow pass
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Trace(), expected) << c.what;
    }
}

TEST_F(SpriteListTest, ScaleAndAngleReachTheKitInSinglePrecision) {
    // 256 gives a quarter turn and -512 a half turn the other way, so 1024 units make a full turn;
    // screen y is 480 / 2 - 10 = 230.
    QueueSprite(320, 480, 10, 150, 256, 9, 0, 255, 0);
    QueueSprite(320, 480, 10, 33, -512, 9, 0, 255, 0);
    // A quarter turn in radians of the game's pi, rounded to single precision: 1.5707963705...
    EXPECT_EQ(Draws(), (std::vector<Draw>{{9, 320, 230, 1500000, 1570796},
                                          {9, 320, 230, 330000, -3141593}}));
}

TEST_F(SpriteListTest, ClearEmptiesEntriesAndRows) {
    Queue(1, 1, 1, 1, 1);
    FillRow(700, 2);
    ClearSpriteList();
    EXPECT_EQ(gSpriteList.entryCount, 0);
    EXPECT_EQ(gSpriteList.rowCount[700], 0);
    // Clear also zeroes stored fields, here the first entry's shadow sprite, which Queue had set
    // to 1.
    EXPECT_EQ(gSpriteList.fields[SPRITE_ENTRY_SHADOW_SPRITE][0], 0);
    // An empty list still runs the shadow pass and restores the blend, so these two lines remain.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"blend 1 127", "blend 0 255"}));
}

}  // namespace
