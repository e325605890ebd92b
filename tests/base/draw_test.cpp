// Drawing helpers: the blend cache, glyph positions of numbers, times and texts, sprite mirroring,
// the fade overlay and the label table, read from the log of kit calls.
#include "base/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace {

// Every sprite gets a handle that names its id, so the log shows which sprite went where.
constexpr int FAKE_HANDLE_BASE = 1000000;

// One logged draw call, reduced to the fields the tests compare: the call name, its position and
// the sprite id recovered from the handle.
struct Drawn {
    std::string call;
    int x;
    int y;
    int id;  // sprite id, or -1 for a handle that names none
    bool operator==(const Drawn&) const = default;
};

// gtest prints mismatched Drawn values with this, so a failure names the call, the position and
// the sprite.
std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << d.call << "(" << d.x << ", " << d.y << ", sprite " << d.id << ")";
}

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handle table is global, so it is copied here and restored in TearDown; later tests
        // then see it as it was.
        std::memcpy(saved_, gSpriteHandles, sizeof saved_);
        // Ids set below get a handle; every other id keeps handle 0, which Drawings drops.
        std::memset(gSpriteHandles, 0, sizeof gSpriteHandles);
        // The font cells that LoadGraphics fills, and a few plain sprites.
        for (int id = SPRITE_DIGIT_0; id <= GLYPH_BASE + '_'; id++)
            gSpriteHandles[id] = FAKE_HANDLE_BASE + id;
        for (int id = 1; id < 120; id++) gSpriteHandles[id] = FAKE_HANDLE_BASE + id;
        // Drains anything logged before this test, so each test reads only its own calls.
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        // Takes the calls so nothing logged here reaches the next test.
        KitTestTakeCalls();
        std::memcpy(gSpriteHandles, saved_, sizeof saved_);
    }

    // Graph drawings in order; a zero handle draws nothing and is left out.
    static std::vector<Drawn> Drawings() {
        std::vector<Drawn> out;
        for (const KitCall& c : KitTestTakeCalls()) {
            if (c.name != "DrawGraph" && c.name != "DrawMirroredGraph") continue;
            // The handle is the third argument, and at() throws if a call logged fewer.
            long long handle = c.args.at(2);
            if (handle == 0) continue;
            // Handle 1000042 gives id 42; a handle below the base cannot name an id and becomes
            // -1.
            int id = handle >= FAKE_HANDLE_BASE ? static_cast<int>(handle - FAKE_HANDLE_BASE) : -1;
            out.push_back({c.name, static_cast<int>(c.args[0]), static_cast<int>(c.args[1]), id});
        }
        return out;
    }
    // Takes the whole log and keeps only the named calls, so every other call logged so far is
    // dropped too.
    static std::vector<KitCall> CallsNamed(const char* name) {
        std::vector<KitCall> out;
        for (const KitCall& c : KitTestTakeCalls())
            if (c.name == name) out.push_back(c);
        return out;
    }

    int32_t saved_[SPRITE_HANDLES];
};

// The expected drawing of character c at pen x; y defaults to 50, the y every text test draws at.
Drawn Glyph(int x, char c, int y = 50) { return {"DrawGraph", x, y, GLYPH_BASE + c}; }
Drawn Minus(int x, int y = 50) { return {"DrawGraph", x, y, SPRITE_MINUS}; }

TEST_F(DrawTest, SetBlendClampsAndSkipsTheKitWhenThePairIsUnchanged) {
    gBlendMode = 0;
    gBlendValue = 0;
    // When kitCall is false, the pair must match the stored one once clamped, and no SetBlendMode
    // call may be logged.
    struct Step {
        int mode, value;
        bool kitCall;
        int sentValue;
    };
    const Step steps[] = {
        {BLEND_NONE, 0, false, 0},      // the start-up pair
        {BLEND_ALPHA, 300, true, 255},  // clamped
        {BLEND_ALPHA, 256, false, 0},   // the same pair once clamped
        {BLEND_ALPHA, 255, false, 0},  {BLEND_ALPHA, -5, true, 0},
        {BLEND_ADD, 0, true, 0},  // the mode alone differs
        {BLEND_NONE, 255, true, 255},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE("SetBlend(" + std::to_string(s.mode) + ", " + std::to_string(s.value) + ")");
        SetBlend(s.mode, s.value);
        // Taking the log on each step means each step sees only the calls its own SetBlend made.
        std::vector<KitCall> calls = CallsNamed("SetBlendMode");
        if (!s.kitCall) {
            EXPECT_TRUE(calls.empty());
            continue;
        }
        // The globals are checked only on steps that reach the kit; a skipped step must leave them
        // as they were.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (std::vector<long long>{s.mode, s.sentValue}));
        EXPECT_EQ(gBlendMode, s.mode);
        EXPECT_EQ(gBlendValue, s.sentValue);
    }
}

// With x 100 and 3 cells, the rightmost cell is 100 + 36 - 8 = 128, and each digit goes 11 left.
// Only the lowest digits that fit are drawn: 12345 shows 5, 4, 3 with no minus. With zeros, -7
// fills all three cells, and its minus goes to a fourth cell at 95. INT_MIN in 2 cells starts at
// 116.
TEST_F(DrawTest, DrawNumberPlacesDigitsRightAlignedInItsCells) {
    struct Case {
        int value, cells;
        bool zeros;
        std::vector<Drawn> glyphs;  // from the rightmost cell at x + 12 cells - 8 leftwards
    };
    const Case cases[] = {
        {0, 3, false, {Glyph(128, '0')}},
        {7, 3, true, {Glyph(128, '7'), Glyph(117, '0'), Glyph(106, '0')}},
        {-45, 3, false, {Glyph(128, '5'), Glyph(117, '4'), Minus(106)}},
        {-7, 3, true, {Glyph(128, '7'), Glyph(117, '0'), Glyph(106, '0'), Minus(95)}},
        {12345, 3, false, {Glyph(128, '5'), Glyph(117, '4'), Glyph(106, '3')}},
        {1020, 6, false, {Glyph(164, '0'), Glyph(153, '2'), Glyph(142, '0'), Glyph(131, '1')}},
        {INT_MIN, 2, false, {Glyph(116, '8'), Glyph(105, '4'), Minus(94)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("DrawNumber of " + std::to_string(c.value) + " in " + std::to_string(c.cells) +
                     " cells");
        DrawNumber(100, 50, c.value, c.cells, c.zeros);
        EXPECT_EQ(Drawings(), c.glyphs);
    }
}

TEST_F(DrawTest, DrawTextAdvancesByGlyphAndDrawsNothingWithoutAGlyph) {
    DrawText(10, 50, "HI I");
    EXPECT_EQ(Drawings(), (std::vector<Drawn>{Glyph(10, 'H'), Glyph(21, 'I'), Glyph(32, 'I')}));

    // Lower case and UTF-8 bytes have no glyph: nothing is drawn, but the pen still moves.
    DrawText(0, 50, "a\xC3\xA9Z");
    // Each of the three bytes before Z moves the pen 11, so Z lands at 3 * 11 = 33.
    EXPECT_EQ(Drawings(), (std::vector<Drawn>{Glyph(33, 'Z')}));
}

// At x 0, the seconds cells are at 112 and 101, then a colon at 90. The minutes are at 80 and 69,
// a colon at 58, and the hours go leftwards from 50.
TEST_F(DrawTest, DrawTimeShowsHoursMinutesAndSecondsWithLeadingZeros) {
    const Drawn colonRight{"DrawGraph", 90, 50, SPRITE_COLON};
    const Drawn colonMiddle{"DrawGraph", 58, 50, SPRITE_COLON};
    struct Case {
        int seconds;
        std::vector<Drawn> glyphs;
    };
    const Case cases[] = {
        // 1:02:05: each field below 10 gets a "0" one pixel left of its tens cell.
        {3725,
         {Glyph(112, '5'), colonRight, Glyph(100, '0'), Glyph(80, '2'), colonMiddle, Glyph(68, '0'),
          Glyph(50, '1')}},
        // 27:46:39
        {99999,
         {Glyph(112, '9'), Glyph(101, '3'), colonRight, Glyph(80, '6'), Glyph(69, '4'), colonMiddle,
          Glyph(50, '7'), Glyph(39, '2')}},
        // hours clamp to 9999
        {INT_MAX,
         {Glyph(112, '7'), colonRight, Glyph(100, '0'), Glyph(80, '4'), Glyph(69, '1'), colonMiddle,
          Glyph(50, '9'), Glyph(39, '9'), Glyph(28, '9'), Glyph(17, '9')}},
        {-1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("DrawTime of " + std::to_string(c.seconds));
        DrawTime(0, 50, c.seconds);
        EXPECT_EQ(Drawings(), c.glyphs);
    }
}

TEST_F(DrawTest, DrawSpriteMirrorsOnBit0x8000AndIgnoresBit0x4000) {
    struct Case {
        int id;
        Drawn expected;
    };
    const Case cases[] = {
        {5, {"DrawGraph", 3, 4, 5}},
        {0x8000 + 5, {"DrawMirroredGraph", 3, 4, 5}},
        {0x4000 + 5, {"DrawGraph", 3, 4, 5}},
        {0xC000 + 5, {"DrawMirroredGraph", 3, 4, 5}},
    };
    for (const Case& c : cases) {
        DrawSprite(3, 4, c.id);
        EXPECT_EQ(Drawings(), std::vector<Drawn>{c.expected}) << "id " << c.id;
    }
    // Ids beyond the table draw nothing instead of reading past it.
    DrawSprite(0, 0, 0x3FFF);
    DrawSpriteRotated(0, 0, 1.0f, 0.0f, 99999);
    DrawSpriteRotated(0, 0, 1.0f, 0.0f, -3);
    for (const KitCall& c : KitTestTakeCalls()) {
        if (c.name == "DrawGraph") EXPECT_EQ(c.args.at(2), 0);
        if (c.name == "DrawRotaGraph") EXPECT_EQ(c.args.at(4), 0);
    }
}

TEST_F(DrawTest, FadeOverlayTakesTheMagnitudeAndDrawsNothingAtZero) {
    gBlendMode = BLEND_NONE;
    gBlendValue = 255;
    // A zero amount must log no call at all, not even a blend change.
    DrawFadeOverlay(0);
    EXPECT_TRUE(KitTestTakeCalls().empty());

    const unsigned darkBlue = GetColorCode(0, 0, 31);
    for (int a : {256, -256, -40}) {
        SCOPED_TRACE("DrawFadeOverlay(" + std::to_string(a) + ")");
        // Starting from a pair different from the expected one keeps SetBlend from skipping its
        // kit call, and the take drops the call GetColorCode may have logged.
        gBlendMode = BLEND_NONE;
        gBlendValue = 255;
        KitTestTakeCalls();
        DrawFadeOverlay(a);
        std::vector<KitCall> calls = KitTestTakeCalls();
        auto blend = std::find_if(calls.begin(), calls.end(),
                                  [](const KitCall& c) { return c.name == "SetBlendMode"; });
        auto rect = std::find_if(calls.begin(), calls.end(),
                                 [](const KitCall& c) { return c.name == "DrawRect"; });
        ASSERT_NE(blend, calls.end());
        ASSERT_NE(rect, calls.end());
        // The blend has to be set before the rectangle is drawn, or the rectangle would be drawn
        // with whatever blend came before.
        EXPECT_LT(blend - calls.begin(), rect - calls.begin());
        // Amounts 256 and -256 both give 255, and -40 gives 40.
        EXPECT_EQ(blend->args, (std::vector<long long>{BLEND_ALPHA, std::min(255, std::abs(a))}));
        EXPECT_EQ(rect->args, (std::vector<long long>{0, 0, 640, 480, darkBlue, 1}));
    }
}

TEST_F(DrawTest, BitmapFontLabelsUseOnlyGlyphsTheFontHas) {
    auto drawable = [](const char* text) {
        for (const char* p = text; *p; p++)
            if (*p != ' ' && (*p < 48 || *p > 95)) return false;
        return true;
    };
    for (int n = 0; n <= 56; n++) {
        ASSERT_NE(LabelTable[n], nullptr) << n;
        EXPECT_GT(std::strlen(LabelTable[n]), 0u) << "entry " << n;
        EXPECT_TRUE(drawable(LabelTable[n])) << "entry " << n << " \"" << LabelTable[n] << "\"";
    }
    EXPECT_TRUE(drawable(LabelTable[LABEL_YES]));
    EXPECT_TRUE(drawable(LabelTable[LABEL_NO]));

    struct Pin {
        int n;
        const char* text;
    };
    const Pin pins[] = {
        {0, "PLAYER STOCKS"},
        {9, "EXIT"},
        {10, "ON"},
        {19, "TIMER"},
        {21, "VESSIK BREAK"},
        {24, "EXIT"},
        {28, "CONFIG MENU"},
        {34, "TOTAL BONUS"},
        {39, "AREA5"},
        {57, ""},
        {63, ""},
        {64, "開始時プレイヤー数を変更します"},
        {73, "このメニューを終了します"},
        {79, "コンフィグ設定を終了します"},
        {89, "ばいばーい"},
        {93, "えらんで！えらんで！"},
        {94, ""},
        {96, "YES"},
        {97, ""},
        {98, "NO"},
        {123, ""},
    };
    for (const Pin& p : pins) {
        ASSERT_NE(LabelTable[p.n], nullptr) << p.n;
        EXPECT_STREQ(LabelTable[p.n], p.text) << "entry " << p.n;
    }
    // Every slot from 124 to the end of the table holds no text.
    for (int n = 124; n < LABELS; n++) EXPECT_EQ(LabelTable[n], nullptr) << n;

    // Entries without text and numbers outside the table draw nothing.
    for (int n : {-1, 124, 127, 128, 4000}) {
        DrawLabel(0, 0, n);
        DrawLabelDefaultFont(0, 0, n);
    }
    EXPECT_TRUE(Drawings().empty());
    EXPECT_TRUE(CallsNamed("DrawStringDefaultFont").empty());
}

TEST_F(DrawTest, DrawLabelDefaultFontDrawsWhiteEdgedInBlack) {
    gColorWhite = 0xFFFFFF;
    gColorBlack = 0;
    // The white colour is the text colour and the black one its edge, passed in that order after
    // the position.
    DrawLabelDefaultFont(128, 112, LABEL_PAUSE_HELP + 1);
    std::vector<KitCall> calls = CallsNamed("DrawStringDefaultFont");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "ゲームに戻ります");
    EXPECT_EQ(calls[0].args, (std::vector<long long>{128, 112, 0xFFFFFF, 0}));
}

}  // namespace
