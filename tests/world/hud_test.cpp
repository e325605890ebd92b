// The heads-up display and the area tally, read from the kit calls: the bonuses and their sounds
// frame by frame (and lost on frames that are not drawn), the rows' values and colours, the
// gauge clamp and colours, the boss gauge, the captions, and one reference picture.
#include "world/hud.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/draw.h"
#include "base/kit.h"
#include "base/settings.h"
#include "base/sound.h"
#include "kit/kit_testing.h"
#include "world/display_test_support.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

using namespace display_test;

namespace {

// These give writable references, so cases can both set and read player and game-state attributes
// through them.
int32_t& P(int attr) { return ObjectAttr(PLAYER_SLOT, attr); }
int32_t& G(int attr) { return GameStateAttr(attr); }

// A game on difficulty 1 in area 0, playing, the ship fresh.
class HudTest : public ::testing::Test {
protected:
    // Logging is off while the game is set up, and the calls made so far are thrown away. This way
    // each test sees only the kit calls of its own actions.
    void SetUp() override {
        KitTestLogCalls(false);
        gSettings[SETTING_PLAYER_STOCKS] = 2;
        InitGameState(1);
        InitPlayer();
        G(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    // Logging stops and the calls are drained, so no test inherits another's calls.
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
    }
    // Earlier calls are drained first, so the trace holds only what one DrawHud call produced.
    static std::vector<std::string> Hud() {
        KitTestTakeCalls();
        DrawHud();
        return TakeTrace();
    }
    FakeHandles handles_;
};

// The area's results as the tally reads them.
struct Results {
    int area, sushi, kills, life, timeLeft, level, stocks, startStocks;
    // The play state is set to the tally last, so applying a set of results also switches the
    // display into the tally.
    void Apply() const {
        G(GS_AREA) = area;
        G(GS_AREA_SUSHI_COUNT) = sushi;
        G(GS_AREA_KILLS) = kills;
        P(PLAYER_ATTR_LIFE) = life;
        G(GS_TIME_LEFT) = timeLeft;
        G(GS_PHASE_LEVEL) = level;
        G(GS_STOCKS) = stocks;
        G(GS_START_STOCKS) = startStocks;
        G(GS_PLAY_STATE) = PLAY_STATE_TALLY;
    }
};

// The time is 45 seconds plus 59 frames. The no-time case shows that 59 frames alone read as
// nothing, so only whole seconds count.
constexpr Results kTypical = {0, 12, 30, 100, 45 * 60 + 59, 11, 2, 2};

struct Event {
    int frame;
    std::string what;
    // The defaulted equality lets whole event vectors be compared. The stream operator prints each
    // event in a failure message.
    bool operator==(const Event&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << "T" << e.frame << ": " << e.what;
}

}  // namespace

// The bonuses are paid whatever the frame rate; only the sounds wait for a drawn frame.
TEST_F(HudTest, TallyPaysEachBonusOnceAtAnyFrameRateWithItsSoundsOnDrawnFrames) {
    struct Case {
        const char* name;
        Results results;
        int drawnParity;  // -1: every frame drawn; else only frames T with T % 2 == parity
        int total;        // added at T 370
        int playerLeft;   // added at T 402 (last area), -1 for none
    } cases[] = {
        {"12 sushi, 30 kills, full life, 45 s, level 11", kTypical, -1, 106420, -1},
        {"a life of 99 is worth 9900", {0, 12, 30, 99, 45 * 60, 11, 2, 2}, -1, 66320, -1},
        {"no time left: every count reads 0", {0, 12, 30, 100, 59, 11, 2, 2}, -1, 0, -1},
        {"last area, 2 stocks, begun with 2",
         {4, 12, 30, 100, 45 * 60, 11, 2, 2},
         -1,
         106420,
         3000000},
        {"last area, 2 stocks, begun with 3",
         {4, 12, 30, 100, 45 * 60, 11, 2, 3},
         -1,
         106420,
         300000},
        {"every other frame drawn, the paying frames among them", kTypical, 0, 106420, -1},
        {"every other frame drawn, the paying frames skipped",
         {4, 12, 30, 100, 45 * 60, 11, 2, 2},
         1,
         106420,
         3000000},
    };
    // Each case starts a fresh game with a score of 5000. It runs frames 0 to 640, well past the
    // last payout at 402, and records events in frame order: sounds first, then any score change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitGameState(1);
        InitPlayer();
        c.results.Apply();
        G(GS_SCORE) = 5000;
        std::vector<Event> events;
        for (int t = 0; t <= 640; t++) {
            G(GS_TALLY_FRAME) = t;
            int before = G(GS_SCORE);
            // On a skipped frame only UpdateHudOnSkippedFrame runs and no trace is read, so sounds
            // can only be recorded on drawn frames.
            if (c.drawnParity >= 0 && t % 2 != c.drawnParity) {
                UpdateHudOnSkippedFrame();
            } else {
                // Sound calls appear in the trace as lines beginning with "SE ".
                for (const std::string& line : Hud())
                    if (line.rfind("SE ", 0) == 0) events.push_back({t, line});
            }
            // The score is checked on every frame, drawn or not. This is how a bonus paid on a
            // skipped frame still shows up.
            if (G(GS_SCORE) != before)
                events.push_back({t, "score +" + std::to_string(G(GS_SCORE) - before)});
        }
        // The expected list is built in the same order as the recorded one: per frame, the sound
        // before the score.
        std::vector<Event> expected;
        auto drawn = [&](int t) { return c.drawnParity < 0 || t % 2 == c.drawnParity; };
        auto expect = [&](int t, const std::string& what) {
            if (drawn(t)) expected.push_back({t, what});
        };
        auto expectAlways = [&](int t, const std::string& what) { expected.push_back({t, what}); };
        // Seven rows land 32 frames apart, at 70 to 262. Five rows settle at 210 to 338. The total
        // sounds at 370, and in area 4, the last, the player-left bonus sounds at 402.
        for (int t = 0; t <= 640; t++) {
            for (int row = 0; row < 7; row++)
                if (t == 70 + 32 * row) expect(t, "SE 1");  // a row lands
            for (int row = 0; row < 5; row++)
                if (t == 210 + 32 * row) expect(t, "SE 12");  // a row settles
            if (t == 370) {
                expect(t, "SE 9");
                // A total of 0 adds no score event. The no-time case still plays the sound at 370
                // but pays nothing.
                if (c.total > 0) expectAlways(t, "score +" + std::to_string(c.total));
            }
            if (t == 402 && c.results.area == 4) {
                expect(t, "SE 9");
                if (c.playerLeft > 0) expectAlways(t, "score +" + std::to_string(c.playerLeft));
            }
        }
        EXPECT_EQ(events, expected);
    }
}

TEST_F(HudTest, TallyRowsShowTheirCountsThenTheirBonusesInTheirColours) {
    constexpr Results withLife99 = {4, 12, 30, 99, 45 * 60, 11, 2, 2};
    constexpr Results noTime = {0, 12, 30, 100, 59, 11, 2, 2};
    // Each lambda records the trace of the real draw call, so the expected runs follow the drawing
    // code's own output.
    auto number = [](int x, int y, int v) {
        return TraceOf([&] { DrawNumber(x, y, v, 10, false); });
    };
    auto text = [](int x, int y, const char* s) { return TraceOf([&] { DrawText(x, y, s); }); };
    auto label = [](int x, int y, int row) {
        return TraceOf([&] { DrawLabel(x, y, LABEL_TALLY_ROW + row); });
    };
    auto tint = [](int r, int g, int b) {
        return "SetDrawBrightness " + std::to_string(r) + " " + std::to_string(g) + " " +
               std::to_string(b);
    };
    auto then = [](std::string first, std::vector<std::string> rest) {
        rest.insert(rest.begin(), std::move(first));
        return rest;
    };
    const std::string blue = tint(127, 127, 255), yellow = tint(255, 255, 127),
                      white = tint(255, 255, 255);
    // Rows stand 32 pixels apart from y 120, so row 5 is at 280. Numbers are drawn at x 440. A
    // label still sliding is drawn further right, at 624 for row 3, and stops at 360.
    struct Case {
        const char* name;
        Results results;
        int t;
        std::vector<std::string> run;
    } cases[] = {
        {"row 3 still sliding shows its label only", withLife99, 100, label(624, 216, 3)},
        {"row 0 lands in blue", withLife99, 70, then(blue, number(440, 120, 12))},
        {"row 0 settles yellow, still a count", withLife99, 210,
         then("SE 12", then(yellow, number(440, 120, 12)))},
        {"row 0 converts one frame later", withLife99, 211, then(yellow, number(440, 120, 120))},
        {"row 1 before settling", withLife99, 241, then(blue, number(440, 152, 30))},
        {"row 1 settles converted", withLife99, 242,
         then("SE 12", then(yellow, number(440, 152, 300)))},
        {"row 2: a life of 99", withLife99, 274,
         then("SE 12", then(yellow, number(440, 184, 9900)))},
        {"landed label stands at 360", withLife99, 274, then(white, label(360, 184, 2))},
        {"row 5 the total, in white", withLife99, 370, then(white, number(440, 280, 66320))},
        {"row 6 the player-left bonus", withLife99, 403,
         then(white,
              [&] {
                  auto r = text(360, 312, "PLAYER LEFT BONUS");
                  r.push_back(yellow);
                  for (auto& l : number(440, 328, 3000000)) r.push_back(l);
                  return r;
              }())},
        {"no time: NO BONUS after settling", noTime, 211, then(yellow, text(480, 120, "NO BONUS"))},
        {"no time: the total reads NO BONUS", noTime, 370, then(white, text(480, 280, "NO BONUS"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitGameState(1);
        InitPlayer();
        c.results.Apply();
        G(GS_TALLY_FRAME) = c.t;
        // HasRun requires the expected calls to appear one after another somewhere in the trace.
        EXPECT_TRUE(HasRun(Hud(), c.run));
    }
}

// The gauge is clamped to 400 and written back into the player attribute. The bar's width is a
// quarter of the gauge: 276 gives 69, 399 gives 99. Gauges from 280 to 399 use colour 70, lower
// ones 71 and a full one 69. With break frames left, age 1 draws 69 where a gauge of 200 otherwise
// draws 71.
TEST_F(HudTest, BreakGaugeIsClampedIntoThePlayerAndColouredByItsFill) {
    struct Case {
        int gauge, breakFrames, age;
        int expectedGauge, width, colour;
        bool maximumCaption;
    } cases[] = {
        {450, 0, 0, 400, 100, 69, true},   // clamped, full, caption on
        {450, 0, 4, 400, 100, 69, false},  // the caption blinks off
        {276, 0, 0, 276, 69, 71, false},
        {280, 0, 0, 280, 70, 70, false},
        {399, 0, 0, 399, 99, 70, false},
        {200, 30, 1, 200, 50, 69, false},  // a break blinks the bar
        {200, 30, 2, 200, 50, 71, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gauge " << c.gauge << " age " << c.age);
        P(PLAYER_ATTR_BREAK_GAUGE) = c.gauge;
        P(PLAYER_ATTR_BREAK_FRAMES_LEFT) = c.breakFrames;
        P(ATTR_AGE) = c.age;
        std::vector<std::string> trace = Hud();
        EXPECT_EQ(P(PLAYER_ATTR_BREAK_GAUGE), c.expectedGauge);
        // The bar runs from x 40 to 40 plus the width, between y 40 and 48.
        EXPECT_TRUE(HasRun(
            trace, TraceOf([&] { DrawSpriteStretched(40, 40, 40 + c.width, 48, c.colour); })));
        // The MAXIMUM MODE caption shows at age 0 and is gone at age 4.
        bool caption = FindRun(trace, TraceOf([] { DrawText(16, 52, "MAXIMUM MODE"); })) >= 0;
        EXPECT_EQ(caption, c.maximumCaption);
    }
}

TEST_F(HudTest, BossGaugeShowsItsLayersNameAndForms) {
    G(GS_BOSS_LABEL) = 3;
    G(GS_BOSS_GAUGE) = 30;
    G(GS_BOSS_GAUGE_LAYERS) = 1;
    G(GS_BOSS_FORMS_LEFT) = 2;
    // Frame sprite 84 is drawn first, then a full 100-pixel background in 71 and a 30-pixel fill
    // in 70 for a gauge of 30. The name label is one below the boss label (3 gives +2). Two forms
    // left give two 119 sprites, 14 pixels apart.
    std::vector<std::string> expected = TraceOf([] {
        DrawSprite(480, 440, 84);
        DrawSpriteStretched(486, 444, 586, 452, 71);
        DrawSpriteStretched(486, 444, 516, 452, 70);
        DrawLabel(432, 424, LABEL_BOSS_NAME + 2);
        DrawSprite(464, 440, 119);
        DrawSprite(450, 440, 119);
    });
    EXPECT_TRUE(HasRun(Hud(), expected));

    G(GS_BOSS_GAUGE) = 130;  // the bar stops at 100 pixels
    G(GS_BOSS_GAUGE_LAYERS) = 0;
    // Here the run goes straight from the background bar to the name, with no fill drawn between
    // them.
    EXPECT_TRUE(HasRun(Hud(), TraceOf([] {
                           DrawSprite(480, 440, 84);
                           DrawSpriteStretched(486, 444, 586, 452, 71);
                           DrawLabel(432, 424, LABEL_BOSS_NAME + 2);
                       })));
}

TEST_F(HudTest, CaptionsShowUnderTheirConditions) {
    auto text = [](int x, int y, const char* s) { return TraceOf([&] { DrawText(x, y, s); }); };
    // setUp is a plain function pointer, so only captureless lambdas fit. Each case restarts the
    // game in the playing state before applying its setUp.
    struct Case {
        const char* name;
        void (*setUp)();
        std::vector<std::string> run;
        bool shown;
    } cases[] = {
        {"game over while playing",
         [] {
             // GAME OVER needs both no life and no stocks, whether playing or in the tally. One
             // stock left keeps the caption off.
             P(PLAYER_ATTR_LIFE) = 0;
             G(GS_STOCKS) = 0;
         },
         text(260, 240, "GAME OVER"), true},
        {"game over in the tally",
         [] {
             P(PLAYER_ATTR_LIFE) = 0;
             G(GS_STOCKS) = 0;
             G(GS_PLAY_STATE) = PLAY_STATE_TALLY;
         },
         text(260, 240, "GAME OVER"), true},
        {"no game over with a stock left",
         [] {
             P(PLAYER_ATTR_LIFE) = 0;
             G(GS_STOCKS) = 1;
         },
         text(260, 240, "GAME OVER"), false},
        {"59 frames left read TIME 000", [] { G(GS_TIME_LEFT) = 59; },
         [] {
             // 59 frames is less than a second, so the three padded digits read 000.
             auto r = TraceOf([] { DrawText(520, 360, "TIME"); });
             for (auto& l : TraceOf([] { DrawNumber(560, 360, 0, 3, true); })) r.push_back(l);
             return r;
         }(),
         true},
        {"no time limit, no TIME", [] { G(GS_TIME_LEFT) = 0; }, text(520, 360, "TIME"), false},
        {"burst mode blinks on",
         [] {
             P(PLAYER_ATTR_BURST_COUNT) = 3;
             P(ATTR_AGE) = 11;
         },
         text(16, 52, "BURST MODE"), true},
        {"checkpoint on the late frames of 8", [] { G(GS_CHECKPOINT_TEXT_TIMER) = 29; },
         text(16, 411, "CHECKPOINT"), true},
        {"checkpoint off on the early ones", [] { G(GS_CHECKPOINT_TEXT_TIMER) = 27; },
         text(16, 411, "CHECKPOINT"), false},
        {"demo mark and no replay caption",
         [] { G(GS_MODE_FLAGS) = MODE_DEMO | MODE_PLAYBACK | MODE_PLAY; }, TraceOf([] {
             // In demo playback the demo marks appear. The next case shows REPLAY only for
             // playback without the demo flag.
             DrawSprite(16, 66, 110);
             DrawSprite(16, 424, 74);
         }),
         true},
        {"replay caption in playback", [] { G(GS_MODE_FLAGS) = MODE_PLAYBACK | MODE_PLAY; },
         text(16, 98, "REPLAY"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitGameState(1);
        InitPlayer();
        G(GS_PLAY_STATE) = PLAY_STATE_PLAYING;
        c.setUp();
        EXPECT_EQ(FindRun(Hud(), c.run) >= 0, c.shown);
    }
}

// With the real sheets: every element of the display, a boss, and the tally half way.
TEST(HudPicture, DisplayWithBossAndTallyMatchesItsReference) {
    // The real sheets are loaded so the picture can be compared pixel by pixel.
    ASSERT_TRUE(LoadRealSheets());
    gSettings[SETTING_PLAYER_STOCKS] = 2;
    InitGameState(1);
    InitPlayer();
    kTypical.Apply();
    // The area is overridden after Apply. By frame 250 six rows have landed (the sixth at 230) and
    // two have settled (at 210 and 242).
    G(GS_AREA) = 2;
    G(GS_SCORE) = 1234560;
    G(GS_TALLY_FRAME) = 250;
    G(GS_BOSS_LABEL) = 5;
    G(GS_BOSS_GAUGE) = 64;
    G(GS_BOSS_GAUGE_LAYERS) = 1;
    G(GS_BOSS_FORMS_LEFT) = 3;
    G(GS_MULTIPLIER) = 4;
    G(GS_NEXT_SUSHI_KIND) = 3;
    G(GS_CHECKPOINT_TEXT_TIMER) = 7;
    G(GS_MODE_FLAGS) = MODE_PLAY | MODE_PLAYBACK;
    P(PLAYER_ATTR_LIFE) = 73;
    P(PLAYER_ATTR_BREAK_GAUGE) = 300;
    // The back screen is cleared first, so nothing drawn earlier reaches the compared picture.
    ClearBackScreen();
    DrawHud();
    EXPECT_TRUE(MatchesReference("hud_tally"));
}
