// The row paths (one, four and eight pixels at a time) give the same back screen to the bit, and
// keyed draws that skip a graph's transparent rows and margins draw exactly what they cover.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/kit.h"
#include "bench/kit_draw_frame.h"
#include "kit/kit_raster.h"
#include "kit/kit_testing.h"

namespace {

constexpr int W = 640;
constexpr int H = 480;
constexpr uint32_t KEY = 0xFF00FF00u;

std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/kit_rows_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

int Load(const std::string& name, int w, int h, const std::vector<uint32_t>& argb) {
    SetTransparentColor(0, 255, 0);
    return LoadGraphFile(
        heavy_frame::WritePng(TempDir() + "/" + name + ".png", w, h, argb).c_str());
}

void ResetState() {
    SetBlendMode(BLEND_NONE, 255);
    SetDrawBrightness(255, 255, 255);
    SetDrawClipArea(0, 0, W, H);
}

void Fill(uint32_t colour) {
    ResetState();
    DrawRect(0, 0, W, H, colour, 1);
}

std::vector<uint32_t> Snapshot() { return {KitTestBackScreen(), KitTestBackScreen() + W * H}; }

// An odd-sized sprite with a ragged keyed margin, a hole, and coverage from 1 to 254 along its
// rows, so that every group of four or eight mixes the cases the rows treat differently.
std::vector<uint32_t> Ragged(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, KEY);
    for (int y = 0; y < h; y++) {
        for (int x = (y * 3) % 7; x < w - (y % 5); x++) {
            uint32_t alpha =
                (x + y) % 9 == 0 ? 255u : static_cast<uint32_t>(1 + (x * 37 + y * 11) % 254);
            if (x % 6 == 0) alpha = 255;
            uint32_t colour = ((static_cast<uint32_t>(x * 23) & 0xFF) << 16) |
                              ((static_cast<uint32_t>(200 - y * 7) & 0xFF) << 8) |
                              (static_cast<uint32_t>(x * y) & 0xFF);
            px[static_cast<size_t>(y) * w + x] = alpha << 24 | colour;
        }
    }
    for (int y = h / 3; y < h / 2; y++)
        for (int x = w / 3; x < w / 2; x++) px[static_cast<size_t>(y) * w + x] = KEY;
    return px;
}

// What the heavy frame leaves out: coverage between none and full, mirrored and tinted draws,
// draws ignoring the key, views into a sheet, quads, clipping by the screen and by a clip area.
void DrawOddCases(int ragged, int view) {
    const int modes[][2] = {{BLEND_NONE, 255}, {BLEND_ALPHA, 200}, {BLEND_ADD, 180}};
    const int tints[][3] = {{255, 255, 255}, {200, 90, 30}};
    int step = 0;
    for (const auto& tint : tints) {
        for (const auto& mode : modes) {
            for (int trans = 0; trans < 2; trans++, step++) {
                SetBlendMode(mode[0], mode[1]);
                SetDrawBrightness(tint[0], tint[1], tint[2]);
                int x = 20 + step * 50, y = 30 + (step % 3) * 40;
                DrawGraph(x, y, ragged, trans);
                DrawMirroredGraph(x, y + 130, ragged, trans);
                DrawGraph(x + 5, y + 260, view, trans);
                DrawRotaGraph(x + 20, y + 380, 1.7, 0.3 + step * 0.55, ragged, trans, step % 2);
                DrawRotaGraph(x + 10, y + 330, 0.6, -1.1 * step, view, trans, 0);
                DrawModiGraph(x, 440, x + 40, 430 + step, x + 45, 475, x - 3, 470, ragged, trans);
                // Cut by every screen edge.
                DrawGraph(-7, 100 + step * 13, ragged, trans);
                DrawMirroredGraph(W - 19, 90 + step * 17, ragged, trans);
                DrawGraph(200 + step * 29, -9, ragged, trans);
                DrawMirroredGraph(190 + step * 31, H - 11, ragged, trans);
                DrawRotaGraph(-3, 300 + step * 7, 2.3, step * 0.7, ragged, trans, 0);
            }
        }
    }
    // Rectangles of every width up to a few groups, under both blends, cut by the screen.
    for (int w = 1; w <= 27; w++) {
        SetBlendMode(w % 2 ? BLEND_ALPHA : BLEND_ADD, 40 + w * 7);
        DrawRect(3 + w * 23, 200 + w, 3 + w * 24, 230 + w % 5, 0x3080F0u + w * 0x010203u, 1);
        DrawRect(W - w, H - 2 * w, W + 5, H, 0xF04010u, w % 3 != 0);
    }
    SetDrawClipArea(13, 17, 601, 459);
    SetBlendMode(BLEND_ALPHA, 150);
    SetDrawBrightness(255, 255, 255);
    for (int i = 0; i < 12; i++) {
        DrawGraph(5 + i * 53, 10 + i * 37, ragged, 1);
        DrawMirroredGraph(590 + (i % 3), 440 + i, ragged, 1);
        DrawRotaGraph(15 + i * 51, 455, 1.25, i * 0.4, ragged, 1, 0);
    }
    ResetState();
}

// Draws on a filled screen through each row path this processor offers and expects the screens
// of the wider paths to equal the plain path's to the bit.
template <class Draw>
void ExpectTheSameOnEveryPath(Draw draw) {
    const KitRowPath widest = KitWidestRowPath();
    std::vector<uint32_t> reference;
    for (KitRowPath path : {KitRowPath::PLAIN, KitRowPath::SSE2, KitRowPath::AVX2}) {
        if (path > widest) {
            std::printf("row path %d not offered by this processor\n", static_cast<int>(path));
            continue;
        }
        KitUseRowPath(path);
        ASSERT_EQ(KitCurrentRowPath(), path);
        Fill(0x203040);
        draw();
        std::vector<uint32_t> screen = Snapshot();
        if (reference.empty()) {
            reference = screen;
            continue;
        }
        int differing = 0, first = -1;
        for (int i = 0; i < W * H; i++) {
            if (screen[i] == reference[i]) continue;
            if (first < 0) first = i;
            differing++;
        }
        EXPECT_EQ(differing, 0) << "path " << static_cast<int>(path) << " differs from the plain "
                                << "path first at (" << first % W << ", " << first / W << ")";
    }
    KitUseRowPath(widest);
}

TEST(RowPaths, HeavyFrameAndOddCasesAreTheSameOnEveryPath) {
    using heavy_frame::DrawKitFrame;
    heavy_frame::Frame frame = heavy_frame::MakeFrame();
    heavy_frame::KitPictures pictures = heavy_frame::LoadKitPictures(TempDir());
    int ragged = Load("ragged", 37, 29, Ragged(37, 29));
    int sheet = Load("sheet", 61, 45, Ragged(61, 45));
    int view = DeriveGraph(9, 7, 33, 26, sheet);
    ASSERT_GT(ragged, 0);
    ASSERT_GT(view, 0);

    ExpectTheSameOnEveryPath([&] {
        DrawKitFrame(frame, pictures);
        DrawOddCases(ragged, view);
    });
}

// Each pixel of a keyed blit against the graph itself: the skipped rows and margins of the
// graph must be exactly its transparent ones, plain and mirrored, cut by any screen edge.
TEST(RowPaths, KeyedBlitsDrawExactlyTheCoveredPixels) {
    constexpr int GW = 23, GH = 17;
    std::vector<uint32_t> px(GW * GH, KEY);
    for (int y = 2; y < GH - 3; y++)  // rows 0, 1 and the last three stay transparent
        for (int x = y % 4; x < GW - 1 - (y % 3) * 4; x++)
            px[y * GW + x] = 0xFF000000u | (x * 11 << 16) | (y * 15 << 8) | 7;
    const int g = Load("spans", GW, GH, px);
    ASSERT_GT(g, 0);
    const struct {
        int x, y;
    } places[] = {{100, 100}, {-5, 40}, {-20, 40}, {W - 9, 60}, {300, -4}, {300, H - 6}, {-3, -3}};
    for (const auto& at : places) {
        for (int mirrored = 0; mirrored < 2; mirrored++) {
            Fill(0x000000);
            if (mirrored) {
                DrawMirroredGraph(at.x, at.y, g, 1);
            } else {
                DrawGraph(at.x, at.y, g, 1);
            }
            int wrong = 0;
            for (int sy = std::max(0, at.y - 1); sy < std::min(H, at.y + GH + 1); sy++) {
                for (int sx = std::max(0, at.x - 1); sx < std::min(W, at.x + GW + 1); sx++) {
                    int gx = mirrored ? at.x + GW - 1 - sx : sx - at.x;
                    int gy = sy - at.y;
                    uint32_t want = 0;
                    if (gx >= 0 && gx < GW && gy >= 0 && gy < GH && px[gy * GW + gx] != KEY)
                        want = px[gy * GW + gx] & 0xFFFFFFu;
                    if (KitTestGetPixel(sx, sy) != want) wrong++;
                }
            }
            EXPECT_EQ(wrong, 0) << "at (" << at.x << ", " << at.y << ") mirrored " << mirrored;
        }
    }
}

// A graph that was wholly transparent when first drawn and then had the screen captured into
// it draws the captured pixels, blitted and turned.
TEST(RowPaths, CaptureIntoAKeyedGraphIsDrawnAfterwards) {
    const int g = Load("all_key", 8, 8, std::vector<uint32_t>(64, KEY));
    ASSERT_GT(g, 0);
    Fill(0x000000);
    DrawGraph(0, 0, g, 1);
    DrawRotaGraph(50, 50, 1.5, 0.5, g, 1, 0);
    EXPECT_EQ(KitTestGetPixel(3, 3), 0u);
    Fill(0xC01020);
    ASSERT_EQ(CaptureScreenToGraph(0, 0, 8, 8, g, 1), 0);
    Fill(0x000000);
    DrawGraph(100, 100, g, 1);
    DrawRotaGraph(200, 200, 1.5, 0.5, g, 1, 0);
    EXPECT_EQ(KitTestGetPixel(103, 104), 0xC01020u);
    EXPECT_EQ(KitTestGetPixel(200, 200), 0xC01020u);
}

// Affine draws of every kind the row set-up tells apart: turned any way and by exact right
// angles (bounds parallel to the rows), shrunk to a pixel and grown past the screen, tall enough
// for several batches of rows, placed across every edge and far off it; quads as parallelograms
// and not. Each path must leave the same screen.
TEST(RowPaths, AffineDrawsOfEveryShapeAreTheSameOnEveryPath) {
    int ragged = Load("ragged_affine", 37, 29, Ragged(37, 29));
    ASSERT_GT(ragged, 0);
    auto drawAll = [&] {
        uint32_t seed = 99;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<uint32_t>(n));
        };
        const double scales[] = {0.03, 0.5, 1.0, 1.37, 2.0, 9.5, 40.0};
        const double quarter = 1.5707963267948966;
        for (int i = 0; i < 600; i++) {
            SetBlendMode(i % 3 == 0 ? BLEND_NONE : i % 3 == 1 ? BLEND_ALPHA : BLEND_ADD, 200);
            int x = next(900) - 130, y = next(740) - 130;
            double scale = scales[next(7)];
            double angle = i % 4 == 0 ? next(8) * quarter : next(4096) * 0.00153398;
            DrawRotaGraph(x, y, scale, angle, ragged, i % 5 != 0, i % 2);
            if (i % 6 == 0) {
                int w = next(200) - 40, h = next(160) - 30;
                int sx = next(60) - 30, sy = next(60) - 30;
                // A parallelogram, then a quad that is not one.
                DrawModiGraph(x, y, x + w, y + sy, x + w + sx, y + sy + h, x + sx, y + h, ragged,
                              1);
                DrawModiGraph(x, y, x + w, y + sy, x + w + 7, y + h, x + sx, y + h + 5, ragged, 1);
            }
        }
        ResetState();
    };
    ExpectTheSameOnEveryPath(drawAll);
}

}  // namespace
