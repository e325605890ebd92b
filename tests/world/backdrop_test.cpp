// The area backdrop, read from the kit calls: the floor pieces' positions as the floor scrolls,
// the floor rows and their dark far rows, the falling rows while scrolling, the scenery falling
// away under the last boss, the proximity ring; and one reference picture per area.
#include "world/backdrop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/kit.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
#include "world/display_test_support.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

using namespace display_test;

namespace {

int32_t& P(int attr) { return ObjectAttr(PLAYER_SLOT, attr); }
int32_t& G(int attr) { return GameStateAttr(attr); }

void StartGameInArea(int area) {
    gSettings[SETTING_PLAYER_STOCKS] = 2;
    InitGameState(1);
    InitPlayer();
    G(GS_AREA) = area;
    G(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
    G(GS_SCROLL_SPEED) = -6;
}

class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        KitTestLogCalls(false);
        StartGameInArea(0);
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    static std::vector<std::string> Backdrop() {
        KitTestTakeCalls();
        DrawAreaBackground();
        return TakeTrace();
    }
    FakeHandles handles_;
};

std::vector<std::string> Lines(const std::vector<std::string>& trace, const std::string& prefix,
                               const std::string& suffix = "") {
    std::vector<std::string> out;
    for (const std::string& l : trace)
        if (l.rfind(prefix, 0) == 0 && l.size() >= suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

std::vector<std::string> Tiles(int x, int y, int tile) {
    return TraceOf([&] {
        for (int k = 0; k < 8; k++) DrawSprite(x + 32 * k, y + 16 * k, tile);
    });
}

}  // namespace

TEST_F(BackdropTest, FloorPiecesScrollTwoPixelsAStepAlongTheFarEdge) {
    struct Case {
        int area, scroll, offset;
        std::vector<int> xs;  // the pieces' left edges
    } cases[] = {
        {0, 0, 0, {0, 128, 256, 384, 512}},
        {0, 10, 0, {-20, 108, 236, 364, 492, 620}},
        {0, 10, 40, {-20, 108, 236, 364, 492, 620}},
        {1, 200, 8, {-144, 112, 368, 624}},
        {2, 37, 0, {-10, 54, 118, 182, 246, 310, 374, 438, 502, 566, 630}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "area " << c.area << " scroll " << c.scroll << " offset " << c.offset);
        G(GS_AREA) = c.area;
        G(GS_SCROLL_POS) = c.scroll;
        G(GS_BACKDROP_OFFSET) = c.offset;
        std::vector<std::string> expected = TraceOf([&] {
            for (int x : c.xs) {
                // Halving truncates toward zero: x -20 gives -10.
                if (c.area == 0) {
                    int t = c.offset + 120 - x / 2;
                    DrawSpriteQuad(x, t, x + 128, t - 64, x + 128, t + 128, x, t + 192, 3160);
                } else if (c.area == 1) {
                    int t = c.offset - (x / 2 + 8);
                    DrawSpriteQuad(x, t, x + 256, t - 128, x + 256, t + 192, x, t + 320, 3162);
                } else {
                    int t = c.offset + 184 - x / 2;
                    DrawSpriteQuad(x, t, x + 64, t - 32, x + 64, t + 96, x, t + 128, 3163);
                }
            }
        });
        std::vector<std::string> trace = Backdrop();
        EXPECT_EQ(Lines(trace, "DrawModiGraph"), expected);
        // Clipped to the corner above the field's far-left edge, then the whole screen again.
        long clip = FindRun(trace, {"SetDrawClipArea 0 0 384 320"});
        long open = FindRun(trace, {"SetDrawClipArea 0 0 640 480"});
        long first = FindRun(trace, {expected.front()});
        EXPECT_TRUE(clip >= 0 && clip < first && first < open) << Join(trace);
    }
}

TEST_F(BackdropTest, FloorRowsStartAtTheTopCornerAndDarkenBeyondTheFarEdges) {
    struct Case {
        int area, scroll;
        std::vector<std::string> run;
    } cases[] = {
        {0, 0, Tiles(352, 120, 3072)},   // row 0 just left of the top corner
        {0, 5, Tiles(342, 125, 3072)},   // f = 5
        {1, 21, Tiles(310, 141, 3088)},  // row 1 of area 1 at f = 5
        {3, 3, Tiles(-6, 299, 3123)},    // row 11 uses base + f
        {4, 16, Tiles(352, 120, 3168)},  // f wraps to 0
        // Rows -9 and -8 are drawn with all components at or below 0: black after the kit's clamp.
        {0, 0,
         [] {
             auto r = TraceOf([] { SetDrawBrightness(-64, -96, -32); });
             for (auto& l : Tiles(640, -24, 3072)) r.push_back(l);
             return r;
         }()},
        {0, 0,
         [] {
             auto r = TraceOf([] { SetDrawBrightness(-32, -64, 0); });
             for (auto& l : Tiles(608, -8, 3072)) r.push_back(l);
             return r;
         }()},
        // Row -1 twice: dark partial tiles, then the entering ones at full brightness.
        {0, 3,
         [] {
             auto r = TraceOf([] { SetDrawBrightness(192, 160, 224); });
             for (auto& l : Tiles(378, 107, 3075)) r.push_back(l);
             r.push_back("SetDrawBrightness 255 255 255");
             for (auto& l : Tiles(354, 119, 3084)) r.push_back(l);
             return r;
         }()},
        // After row 11, the leaving row at alpha 191.
        {2, 2,
         [] {
             auto r = TraceOf([] {
                 SetDrawBrightness(255, 255, 255);
                 SetBlendMode(BLEND_ALPHA, 191);
             });
             for (auto& l : Tiles(-32, 312, 3104 + 13)) r.push_back(l);
             return r;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "area " << c.area << " scroll " << c.scroll);
        G(GS_AREA) = c.area;
        G(GS_SCROLL_POS) = c.scroll;
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        EXPECT_TRUE(HasRun(Backdrop(), c.run));
    }
}

TEST_F(BackdropTest, RowsBeyondTheFrontFallAndFadeOnlyWhileTheFloorScrolls) {
    G(GS_SCROLL_POS) = 4;  // f = 4
    // Row 12 drops by (0 + 4)^2 / 8 = 2, row 13 by (16 + 4)^2 / 8 = 50.
    std::vector<std::string> row12 = {"SetBlendMode 1 151"};
    for (auto& l : Tiles(-40, 316 + 2, 3072)) row12.push_back(l);
    std::vector<std::string> row13 = {"SetBlendMode 1 119"};
    for (auto& l : Tiles(-72, 332 + 50, 3072)) row13.push_back(l);

    G(GS_SCROLL_SPEED) = -6;
    std::vector<std::string> scrolling = Backdrop();
    EXPECT_TRUE(HasRun(scrolling, row12));
    EXPECT_TRUE(HasRun(scrolling, row13));

    G(GS_SCROLL_SPEED) = 0;
    std::vector<std::string> still = Backdrop();
    EXPECT_LT(FindRun(still, {row12[1]}), 0);
    EXPECT_LT(FindRun(still, {row13[1]}), 0);
}

TEST_F(BackdropTest, SceneryDropSlidesTheFloorAwayAndFadesTheOutlineIn) {
    auto outline = [](int alpha) {
        return std::vector<std::string>{
            "SetBlendMode 1 " + std::to_string(alpha), "DrawLine 0 312 384 120 16777215",
            "DrawLine 384 120 640 248 16777215",       "DrawLine 0 312 256 440 16777215",
            "DrawLine 256 440 640 248 16777215",       "SetBlendMode 0 255"};
    };
    struct Case {
        int area, drop;
        bool outline;
        int alpha;
        bool floor;  // the rim and the rows
        bool lastAreaTiles;
    } cases[] = {
        {0, 0, false, 0, true, false},    {0, 100, true, 100, true, false},
        {0, 359, true, 191, true, false}, {0, 400, true, 191, false, false},
        {4, 254, true, 191, true, true},  {4, 255, true, 191, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "area " << c.area << " drop " << c.drop);
        G(GS_AREA) = c.area;
        G(GS_SCROLL_POS) = 0;
        P(PLAYER_ATTR_SCENERY_DROP) = c.drop;
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        std::vector<std::string> trace = Backdrop();
        EXPECT_EQ(FindRun(trace, outline(c.alpha)) >= 0, c.outline);
        // The rim's first piece and row 0's first tile, moved down by the drop.
        int base = c.area == 4 ? 3168 : 3072;
        EXPECT_EQ(FindRun(trace, TraceOf([&] { DrawSprite(0, 320 + c.drop, 3136); })) >= 0,
                  c.floor);
        EXPECT_EQ(FindRun(trace, TraceOf([&] { DrawSprite(352, 120 + c.drop, base); })) >= 0,
                  c.floor);
        EXPECT_EQ(FindRun(trace, TraceOf([] { DrawSprite(320, 240, 3167); })) >= 0,
                  c.lastAreaTiles);
    }
}

TEST_F(BackdropTest, LastAreaWashFollowsThePlayersAge) {
    G(GS_AREA) = 4;
    P(PLAYER_ATTR_SCENERY_DROP) = 100;
    struct Case {
        int age, r, g, b;
    } cases[] = {
        {0, 16, 32, 48},
        // The rounded-up pi keeps sin of a quarter turn just below 1 (x 16 gives 15) and the
        // cosines of a third and of four thirds of a half turn just short of 0.5 and -0.5 (11 and
        // -11).
        {64, 31, 27, 35},
        {256, 16, 1, 13},  // cos x 16 = -15.99 truncates toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "age " << c.age);
        P(ATTR_AGE) = c.age;
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        unsigned colour = (static_cast<unsigned>(c.r) << 16) | (c.g << 8) | c.b;
        EXPECT_TRUE(HasRun(Backdrop(), {"SetBlendMode 1 100",
                                        "DrawRect 0 0 640 480 " + std::to_string(colour) + " 1"}));
    }
}

TEST_F(BackdropTest, ProximityRingPulsesAroundTheLivingPlayer) {
    P(ATTR_X) = 300;
    P(ATTR_Y) = 700;
    G(GS_PHASE_LEVEL) = 11;  // radius 135 - 5 x 5 = 110
    struct Case {
        int life, age;
        int strength;  // -1: no ring
    } cases[] = {
        {100, 0, 127},
        {100, 16, 190},  // sin of a quarter turn of the rounded-up pi falls short of 1
        {100, 48, 64},
        {0, 16, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "life " << c.life << " age " << c.age);
        P(PLAYER_ATTR_LIFE) = c.life;
        P(ATTR_AGE) = c.age;
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        std::vector<std::string> trace = Backdrop();
        std::vector<std::string> ring = {"SetBlendMode 2 " + std::to_string(c.strength),
                                         "DrawOval 300 350 110 55 8355839 0", "SetBlendMode 0 255"};
        if (c.strength < 0)
            EXPECT_TRUE(Lines(trace, "DrawOval").empty()) << Join(trace);
        else
            EXPECT_TRUE(HasRun(trace, ring));
    }
}

// With the real sheets: each area's backdrop mid-scroll, the player standing in the field.
TEST(BackdropPicture, EachAreaMatchesItsReference) {
    ASSERT_TRUE(LoadRealSheets());
    struct Case {
        int area, scroll, offset, drop;
    } cases[] = {{0, 37, 24, 0}, {1, 90, 40, 0}, {2, 151, 16, 0}, {3, 9, 0, 0}, {4, 203, 0, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "area " << c.area);
        StartGameInArea(c.area);
        G(GS_SCROLL_POS) = c.scroll;
        G(GS_BACKDROP_OFFSET) = c.offset;
        P(PLAYER_ATTR_SCENERY_DROP) = c.drop;
        P(ATTR_AGE) = 20;
        ClearBackScreen();
        DrawAreaBackground();
        EXPECT_TRUE(MatchesReference("backdrop_area" + std::to_string(c.area + 1)));
    }
}
