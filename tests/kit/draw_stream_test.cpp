// The kit's fast drawing against its reference: random streams of drawing calls, played through
// the reference (no shortcuts, one pixel at a time) and through each row path with every
// shortcut, must leave the same back screen to the bit after every batch of calls; and calls at
// the integer limits touch nothing.
#include "kit/draw_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_raster.h"
#include "kit/kit_testing.h"

namespace {

using draw_stream::H;
using draw_stream::INT_MAX32;
using draw_stream::INT_MIN32;
using draw_stream::KEY;
using draw_stream::W;

constexpr int CALLS_PER_SEED = 60;
constexpr int CALLS_PER_BATCH = 6;

std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/kit_stream_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

void ResetState() {
    SetBlendMode(BLEND_NONE, 255);
    SetDrawBrightness(255, 255, 255);
    SetDrawClipArea(0, 0, W, H);
}

// The back screen and the slack past its end, which rows may read and write back unchanged.
constexpr size_t SCREEN_WORDS = KIT_SCREEN_WIDTH * KIT_SCREEN_HEIGHT + KIT_SCREEN_SLACK;

std::vector<uint32_t> Snapshot() { return {gKitBackScreen, gKitBackScreen + SCREEN_WORDS}; }

// Seeds 1 .. QUENDRA_DRAW_STREAM_SEEDS (300 unless set), for a longer search by hand.
uint32_t SeedCount() {
    const char* set = std::getenv("QUENDRA_DRAW_STREAM_SEEDS");
    return set ? static_cast<uint32_t>(std::strtoul(set, nullptr, 10)) : 300u;
}

std::vector<KitRowPath> OfferedPaths() {
    std::vector<KitRowPath> paths;
    for (KitRowPath path : {KitRowPath::PLAIN, KitRowPath::SSE2, KitRowPath::AVX2}) {
        if (path <= KitWidestRowPath()) {
            paths.push_back(path);
        } else {
            std::printf("row path %d not offered by this processor\n", static_cast<int>(path));
        }
    }
    return paths;
}

TEST(DrawStream, EveryRowPathDrawsWhatTheReferenceDraws) {
    draw_stream::Graphs graphs = draw_stream::MakeGraphs(TempDir());
    for (int h : graphs.handles) ASSERT_NE(h, -1);
    const std::vector<KitRowPath> paths = OfferedPaths();
    const KitRowPath widest = KitWidestRowPath();
    long long compared = 0;
    // Kept from seed to seed: screens are large, and the sanitizers make each allocation dear.
    std::vector<std::vector<uint32_t>> reference(CALLS_PER_SEED / CALLS_PER_BATCH,
                                                 std::vector<uint32_t>(SCREEN_WORDS));
    int failures = 0;
    for (uint32_t seed = 1; seed <= SeedCount() && failures < 5; seed++) {
        const std::vector<draw_stream::Call> calls = draw_stream::MakeCalls(seed, CALLS_PER_SEED);
        KitUseReferenceDrawing(true);
        draw_stream::Start(seed, graphs);
        for (int i = 0; i < CALLS_PER_SEED; i++) {
            draw_stream::Play(calls[static_cast<size_t>(i)], graphs);
            if ((i + 1) % CALLS_PER_BATCH == 0)
                std::copy(gKitBackScreen, gKitBackScreen + SCREEN_WORDS,
                          reference[static_cast<size_t>(i / CALLS_PER_BATCH)].begin());
        }
        KitUseReferenceDrawing(false);
        for (KitRowPath path : paths) {
            KitUseRowPath(path);
            draw_stream::Start(seed, graphs);
            for (int i = 0; i < CALLS_PER_SEED; i++) {
                draw_stream::Play(calls[static_cast<size_t>(i)], graphs);
                if ((i + 1) % CALLS_PER_BATCH != 0) continue;
                const std::vector<uint32_t>& want =
                    reference[static_cast<size_t>(i / CALLS_PER_BATCH)];
                if (std::equal(want.begin(), want.end(), gKitBackScreen)) continue;
                int differing = 0, first = -1;
                for (size_t p = 0; p < want.size(); p++) {
                    if (gKitBackScreen[p] == want[p]) continue;
                    if (first < 0) first = static_cast<int>(p);
                    differing++;
                }
                ADD_FAILURE() << "seed " << seed << ", path " << static_cast<int>(path)
                              << ": calls " << i + 1 - CALLS_PER_BATCH << ".." << i << " leave "
                              << differing << " pixels unlike the reference, first at ("
                              << first % W << ", " << first / W << ")";
                failures++;
                break;
            }
            compared += CALLS_PER_SEED;
        }
    }
    KitUseRowPath(widest);
    ResetState();
    std::printf("%lld calls compared with the reference\n", compared);
}

// A keyed affine draw steps through the graph from where the whole graph's row would start, so
// transparent margins change no sample: this one pixel lands on (275, 334) on every path.
TEST(DrawStream, KeyedQuadSamplesAsIfTheWholeGraphWereDrawn) {
    draw_stream::Graphs graphs = draw_stream::MakeGraphs(TempDir());
    const int dot = graphs.handles[1];
    std::vector<KitRowPath> paths = OfferedPaths();
    for (int reference = 1; reference >= 0; reference--) {
        for (KitRowPath path : paths) {
            KitUseReferenceDrawing(reference != 0);
            if (!reference) KitUseRowPath(path);
            ResetState();
            DrawRect(0, 0, W, H, 0x203040, 1);
            DrawModiGraph(219, 359, 379, 419, 239, 259, 79, 199, dot, 1);
            EXPECT_EQ(KitTestGetPixel(275, 334), 0x7E9B0Eu)
                << "path " << static_cast<int>(path) << " reference " << reference;
            KitUseReferenceDrawing(false);
            if (reference) break;
        }
    }
    KitUseRowPath(KitWidestRowPath());
}

// Draws whose graph, oval or text lies wholly beyond the integer limits' side of the screen
// leave it as it is (and under the sanitizers report nothing).
TEST(DrawStream, DrawsNearTheIntegerLimitsLeaveTheScreenAlone) {
    std::vector<uint32_t> px(9 * 12, KEY);
    for (int y = 5; y < 12; y++)  // the top rows are transparent
        for (int x = 0; x < 9; x++) px[static_cast<size_t>(y) * 9 + x] = 0xFF8090A0u;
    const int g = draw_stream::Load(TempDir(), "top_clear", 9, 12, px);
    ASSERT_GT(g, 0);
    SetDefaultFontSize(12);
    SetDefaultFontType(FONT_TYPE_EDGED);
    for (KitRowPath path : OfferedPaths()) {
        KitUseRowPath(path);
        ResetState();
        DrawRect(0, 0, W, H, 0x102030, 1);
        const std::vector<uint32_t> before = Snapshot();
        DrawGraph(639, INT_MAX32 - 1, g, 1);
        DrawMirroredGraph(INT_MAX32 - 3, 5, g, 1);
        DrawGraph(INT_MIN32, INT_MIN32 + 2, g, 1);
        for (int k = 0; k < 8; k++) {
            DrawRotaGraph(300, INT_MIN32 + k, 1.0, 0.0, g, 1, k % 2);
            DrawRotaGraph(INT_MIN32 + k, 200, 1.0, 0.0, g, 1, 0);
            DrawRotaGraph(INT_MAX32 - k, INT_MAX32 - k, 1.0, 0.0, g, 0, 0);
        }
        for (int filled = 0; filled < 2; filled++) {
            for (int mode : {BLEND_NONE, BLEND_ADD}) {
                SetBlendMode(mode, 200);
                DrawOval(INT_MAX32 - 5, 100, 300, 20, 0xFFFFFF, filled);
                DrawOval(100, INT_MIN32 + 5, 30, 300, 0xFFFFFF, filled);
                DrawOval(INT_MIN32, INT_MAX32, 32767, 32767, 0xFFFFFF, filled);
                DrawOval(INT_MAX32, 10, 0, 40, 0xFFFFFF, filled);
                DrawOval(10, INT_MIN32 + 1, 40, 0, 0xFFFFFF, filled);
            }
        }
        DrawStringDefaultFont(INT_MAX32, 100, "QUENDRA", 0xFFFFFF, 0x000000);
        DrawStringDefaultFont(INT_MAX32 - 2, INT_MIN32, "A\nB", 0xFFFFFF, 0x000000);
        DrawStringDefaultFont(100, INT_MAX32, "A\nB", 0xFFFFFF, 0x000000);
        DrawStringDefaultFont(INT_MIN32, INT_MIN32, "QUENDRA", 0xFFFFFF, 0x000000);
        EXPECT_TRUE(Snapshot() == before) << "path " << static_cast<int>(path);
        // A line 2^32 long is drawn where it crosses the screen.
        SetBlendMode(BLEND_NONE, 255);
        DrawLine(INT_MIN32, INT_MIN32, INT_MAX32, INT_MAX32, 0xFFFFFF);
        EXPECT_EQ(KitTestGetPixel(5, 5), 0xFFFFFFu);
        EXPECT_EQ(KitTestGetPixel(5, 6), 0x102030u);
    }
    SetBlendMode(BLEND_NONE, 255);
    SetDefaultFontType(FONT_TYPE_NORMAL);
    KitUseRowPath(KitWidestRowPath());
}

}  // namespace
