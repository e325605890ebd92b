// Pixel probes of the default font: crisp glyphs, the one-pixel edge around them, where a text
// box starts, texts in Japanese and in broken UTF-8, and text cut by a clip area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace {

constexpr unsigned GREY = 0x808080u;
constexpr unsigned WHITE = 0xFFFFFFu;
constexpr unsigned BLACK = 0x000000u;

struct Box {
    int x1 = 640, y1 = 480, x2 = -1, y2 = -1;  // inclusive extent of the pixels found
    bool Empty() const { return x2 < 0; }
};

// The extent of the pixels with the given value inside [x1, x2) x [y1, y2).
Box Find(unsigned value, int x1 = 0, int y1 = 0, int x2 = 640, int y2 = 480) {
    Box b;
    for (int y = y1; y < y2; y++) {
        for (int x = x1; x < x2; x++) {
            if (KitTestGetPixel(x, y) != value) continue;
            b.x1 = std::min(b.x1, x);
            b.y1 = std::min(b.y1, y);
            b.x2 = std::max(b.x2, x);
            b.y2 = std::max(b.y2, y);
        }
    }
    return b;
}

bool TouchesValue(int x, int y, unsigned value) {
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if ((dx || dy) && KitTestGetPixel(x + dx, y + dy) == value) return true;
    return false;
}

class Font : public ::testing::Test {
protected:
    void SetUp() override {
        SetBlendMode(BLEND_NONE, 255);
        SetDrawBrightness(255, 255, 255);
        SetDrawClipArea(0, 0, 640, 480);
        DrawRect(0, 0, 640, 480, GREY, 1);
        SetDefaultFontSize(12);
        SetDefaultFontThickness(3);
        SetDefaultFontName("ＭＳ ゴシック", FONT_CHARSET_SHIFT_JIS);
        SetDefaultFontType(FONT_TYPE_EDGED);
    }
};

TEST_F(Font, TextIsCrispAndEdgedAllAround) {
    ASSERT_EQ(DrawStringDefaultFont(100, 100, "QUENDRA ゲーム設定", WHITE, BLACK), 0);
    Box text = Find(WHITE);
    ASSERT_FALSE(text.Empty());
    for (int y = 90; y < 130; y++) {
        for (int x = 90; x < 330; x++) {
            unsigned p = KitTestGetPixel(x, y);
            ASSERT_TRUE(p == WHITE || p == BLACK || p == GREY)
                << "a blended pixel at " << x << "," << y;
            if (p == WHITE) {
                ASSERT_FALSE(TouchesValue(x, y, GREY)) << "no edge at " << x << "," << y;
            }
            if (p == BLACK) {
                ASSERT_TRUE(TouchesValue(x, y, WHITE)) << "a stray edge at " << x << "," << y;
            }
        }
    }
    // The box, edge included, starts at (100, 100) and is one line of 12-pixel glyphs high.
    Box all = Find(BLACK);
    EXPECT_GE(all.x1, 100);
    EXPECT_LE(all.x1, 102);
    EXPECT_GE(all.y1, 100);
    EXPECT_LE(all.y2, 100 + 12 + 2);
    EXPECT_EQ(text.x1, all.x1 + 1);
}

TEST_F(Font, EachPixelIsDrawnOnceUnderAdd) {
    DrawRect(0, 0, 640, 480, BLACK, 1);
    SetBlendMode(BLEND_ADD, 255);
    DrawStringDefaultFont(10, 10, "ふるすくりーんできどーしまスカ？ WWW", 0x00000A, 0x000A00);
    for (int y = 0; y < 40; y++) {
        for (int x = 0; x < 300; x++) {
            unsigned p = KitTestGetPixel(x, y);
            ASSERT_TRUE(p == 0 || p == 0x00000Au || p == 0x000A00u)
                << std::hex << p << " at " << std::dec << x << "," << y;
        }
    }
}

// Full-width characters advance 12 pixels, half-width ones 6; every Japanese character of a
// help line has a glyph.
TEST_F(Font, CharactersTakeTheirWidths) {
    struct Case {
        const char* one;
        const char* two;
        int advance;
    } cases[] = {{"A", "AA", 6}, {"Ａ", "ＡＡ", 12}, {"画", "画画", 12}};
    for (const Case& c : cases) {
        DrawRect(0, 0, 640, 480, GREY, 1);
        DrawStringDefaultFont(10, 10, c.one, WHITE, BLACK);
        DrawStringDefaultFont(10, 50, c.two, WHITE, BLACK);
        Box one = Find(WHITE, 0, 0, 640, 40);
        Box two = Find(WHITE, 0, 40, 640, 80);
        EXPECT_EQ(two.x2 - one.x2, c.advance) << c.two;
    }
    const std::string line = "画面望度選択できどーしまスカ？";
    DrawRect(0, 0, 640, 480, GREY, 1);
    DrawStringDefaultFont(0, 200, line.c_str(), WHITE, BLACK);
    for (int i = 0; i < 15; i++)
        EXPECT_FALSE(Find(WHITE, 1 + 12 * i, 195, 13 + 12 * i, 220).Empty()) << "character " << i;
}

TEST_F(Font, BrightnessTintsTextAndBrokenUtf8IsSkipped) {
    SetDrawBrightness(255, 0, 0);
    DrawStringDefaultFont(10, 10, "A\xFF\xE3\x81", WHITE, BLACK);
    DrawStringDefaultFont(10, 40, "A", WHITE, BLACK);
    SetDrawBrightness(255, 255, 255);
    EXPECT_TRUE(Find(WHITE).Empty());
    Box broken = Find(0xFF0000u, 0, 0, 640, 30);
    Box plain = Find(0xFF0000u, 0, 30, 640, 60);
    ASSERT_FALSE(plain.Empty());
    EXPECT_EQ(broken.x2 - broken.x1, plain.x2 - plain.x1) << "only the A is drawn";
}

}  // namespace

// A clip area cuts text exactly at its edges, in the middle of glyphs and of the mask's
// 64-pixel words, and text starting off the screen keeps what lies on it: inside the area the
// pixels are those of the text drawn unclipped, outside it the screen is untouched.
TEST_F(Font, ClipAreaCutsTextExactly) {
    struct Case {
        int x, y;
        int clip[4];
    } cases[] = {
        {100, 100, {131, 104, 190, 109}},  // cuts through glyphs and rows
        {-7, 200, {0, 0, 640, 480}},       // starts left of the screen
        {-8, 230, {0, 0, 640, 480}},
        {20, 300, {63, 0, 65, 480}},  // two columns either side of a word boundary
        {20, 350, {64, 0, 66, 480}},
        {560, 470, {0, 0, 640, 480}},  // runs off the right and bottom
    };
    for (const Case& c : cases) {
        std::vector<unsigned> whole;
        for (int clipped = 0; clipped < 2; clipped++) {
            SetDrawClipArea(0, 0, 640, 480);
            SetBlendMode(BLEND_NONE, 255);
            DrawRect(0, 0, 640, 480, GREY, 1);
            if (clipped) SetDrawClipArea(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            SetBlendMode(BLEND_ALPHA, 200);
            DrawStringDefaultFont(c.x, c.y, "QUENDRA ゲーム設定 WWW", WHITE, BLACK);
            int wrong = 0;
            for (int y = 0; y < 480; y++) {
                for (int x = 0; x < 640; x++) {
                    unsigned p = KitTestGetPixel(x, y);
                    if (!clipped) {
                        whole.push_back(p);
                        continue;
                    }
                    bool inside =
                        x >= c.clip[0] && x < c.clip[2] && y >= c.clip[1] && y < c.clip[3];
                    if (p != (inside ? whole[y * 640 + x] : GREY)) wrong++;
                }
            }
            EXPECT_EQ(wrong, 0) << "text at " << c.x << "," << c.y;
        }
    }
    SetDrawClipArea(0, 0, 640, 480);
    SetBlendMode(BLEND_NONE, 255);
}
