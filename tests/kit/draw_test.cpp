// Pixel probes of the kit's drawing: graphs and their files, primitives, blending, brightness,
// the clip area, and the back screen across presents.
#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "base/kit.h"
#include "kit/kit_internal.h"
#include "kit/kit_testing.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct Rgb {
    int r, g, b;
};

unsigned Code(Rgb c) { return GetColorCode(c.r, c.g, c.b); }
Rgb At(int x, int y) {
    unsigned p = KitTestGetPixel(x, y);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}
std::string Show(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}
bool Near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
uint32_t Argb(Rgb c, int a = 255) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
           (static_cast<uint32_t>(c.g) << 8) | static_cast<uint32_t>(c.b);
}

const Rgb BLACK{0, 0, 0}, WHITE{255, 255, 255}, RED{255, 0, 0}, BLUE{0, 0, 255}, KEY{0, 255, 0},
    NEAR_KEY{0, 254, 0}, DARK_GREEN{0, 200, 0};

// Runs once per process through the static local's lambda, so every file the tests write lands in
// one directory; mkdtemp fills in the X's of the pattern in place, and if it fails the tests fall
// back to writing straight into /tmp.
std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/kit_draw_XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made ? made : "/tmp");
    }();
    return dir;
}

// Encodes the 0xAARRGGBB words as PNG bytes in memory through libpng's simplified API, so tests
// can build graph files of any pixels without keeping images on disk.
std::vector<uint8_t> PngBytes(int w, int h, const std::vector<uint32_t>& argb) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB words on a little-endian machine
    png_alloc_size_t size = 0;
    // First pass with a null buffer only reports in size how many bytes the image needs; the
    // second call then writes into a buffer of that size.
    png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr);
    std::vector<uint8_t> bytes(size);
    png_image_write_to_memory(&image, bytes.data(), &size, 0, argb.data(), 0, nullptr);
    // Trims to the size the second call reports having written.
    bytes.resize(size);
    return bytes;
}

// Encodes a w x h image of one colour as JPEG at quality 100; JPEG is still lossy, so probes of
// such graphs compare with a tolerance instead of exactly.
std::vector<uint8_t> JpegBytes(int w, int h, Rgb colour) {
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer into out and sets size at jpeg_finish_compress; the
    // bytes are copied out before out is freed below.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(w);
    info.image_height = static_cast<JDIMENSION>(h);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * 3);
    for (int x = 0; x < w; x++) {
        row[x * 3] = static_cast<uint8_t>(colour.r);
        row[x * 3 + 1] = static_cast<uint8_t>(colour.g);
        row[x * 3 + 2] = static_cast<uint8_t>(colour.b);
    }
    // The same row is handed over for every scanline, because the image is a single colour.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    free(out);
    return bytes;
}

// Writes the bytes under the temporary directory and returns the full path for LoadGraphFile; an
// empty vector leaves a zero-length file, which one of the damaged-file cases relies on.
std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = TempDir() + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    return path;
}

// Each call writes a fresh file named by a running serial, so later graphs never overwrite the
// file of an earlier one; the .dat name shows the load cannot depend on the extension. Returns
// whatever LoadGraphFile returns, -1 on failure.
int LoadPixels(int w, int h, const std::vector<uint32_t>& argb) {
    static int serial = 0;
    std::string path = WriteFile("g" + std::to_string(serial++) + ".dat", PngBytes(w, h, argb));
    return LoadGraphFile(path.c_str());
}

// A graph of w x h opaque pixels all of colour c.
int SolidGraph(int w, int h, Rgb c) {
    return LoadPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, Argb(c)));
}

// Counts the entries of /proc/self/fd. The count also includes the directory's own descriptor and
// the dot entries, but that bias is the same on every call, so two counts still compare.
int OpenDescriptors() {
    int n = 0;
    DIR* d = opendir("/proc/self/fd");
    while (readdir(d)) n++;
    closedir(d);
    return n;
}

// Copies the visible 640 x 480 words of the back screen; comparing two snapshots with == checks
// every pixel at once.
std::vector<uint32_t> Snapshot() {
    return std::vector<uint32_t>(KitTestBackScreen(), KitTestBackScreen() + 640 * 480);
}

// Every test starts from a black screen in the kit's starting state, with the game's key.
class Draw : public ::testing::Test {
protected:
    // Brightness and the clip area are reset before the fill, so the black fill reaches the whole
    // screen untinted; Fill itself resets the blend mode.
    void SetUp() override {
        SetBlendMode(BLEND_NONE, 255);
        SetDrawBrightness(255, 255, 255);
        SetDrawClipArea(0, 0, 640, 480);
        Fill(BLACK);
        SetTransparentColor(0, 255, 0);
    }
    // Sets BLEND_NONE at full value first so the rectangle overwrites whatever is there, and
    // leaves that mode for the caller. With exclusive edges, 0..640 x 0..480 covers exactly the
    // screen.
    static void Fill(Rgb c) {
        SetBlendMode(BLEND_NONE, 255);
        DrawRect(0, 0, 640, 480, Code(c), 1);
    }
};

// --- Files -------------------------------------------------------------------------------------

TEST_F(Draw, DamagedOrMissingFilesFailAndLeakNoDescriptor) {
    std::vector<uint8_t> png = PngBytes(8, 8, std::vector<uint32_t>(64, Argb(RED)));
    std::vector<uint8_t> jpeg = JpegBytes(16, 16, RED);
    std::vector<uint8_t> garbage(300);
    // A fixed byte pattern, so every run feeds the loader the same garbage; for example i = 1
    // gives 48.
    for (size_t i = 0; i < garbage.size(); i++) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    // The first 8 bytes of a PNG are its signature, so this file looks like a PNG yet holds
    // nothing after it.
    std::vector<uint8_t> pngSignatureOnly(png.begin(), png.begin() + 8);
    std::vector<uint8_t> pngSignatureThenGarbage = pngSignatureOnly;
    pngSignatureThenGarbage.insert(pngSignatureThenGarbage.end(), garbage.begin(), garbage.end());
    std::vector<uint8_t> disguised = png;  // as the game leaves a sheet after loading it
    // The first four bytes overwritten with 0xFF break the signature while the rest of the PNG
    // stays intact.
    std::memset(disguised.data(), 0xFF, 4);
    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"missing file", TempDir() + "/no_such_file.dat"},
        {"directory", TempDir()},
        {"empty file", WriteFile("empty.dat", {})},
        {"garbage", WriteFile("garbage.dat", garbage)},
        {"PNG signature only", WriteFile("sig.dat", pngSignatureOnly)},
        {"PNG signature then garbage", WriteFile("sig_garbage.dat", pngSignatureThenGarbage)},
        {"PNG cut in half", WriteFile("half.png", {png.begin(), png.begin() + png.size() / 2})},
        {"PNG cut before its end chunk", WriteFile("no_end.png", {png.begin(), png.end() - 12})},
        {"disguised PNG", WriteFile("disguised.dat", disguised)},
        {"JPEG cut in half", WriteFile("half.jpg", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2})},
        {"JPEG header only", WriteFile("head.jpg", {jpeg.begin(), jpeg.begin() + 4})},
        {"progressive JPEG claiming 39192 x 10000 pixels (found by fuzzing)",
         std::string(QUENDRA_SOURCE_DIR) +
             "/fuzz/corpus/graph_load_fuzz/progressive_jpeg_too_large"},
    };
    // Counted before any load, so a failed load that leaves a file open changes the count compared
    // below.
    int before = OpenDescriptors();
    for (const Case& c : cases) EXPECT_EQ(LoadGraphFile(c.path.c_str()), -1) << c.what;
    EXPECT_EQ(LoadGraphFile(nullptr), -1);
    EXPECT_EQ(OpenDescriptors(), before);

    // The kit goes on working.
    int good = LoadGraphFile(WriteFile("good.dat", png).c_str());
    // A good file still loads after every one of the failures above.
    ASSERT_GT(good, 0);
    DrawGraph(0, 0, good, 1);
    // (7, 7) is the last pixel of the 8 x 8 graph drawn at the origin.
    EXPECT_EQ(Show(At(7, 7)), Show(RED));
}

TEST_F(Draw, FilesAreDecodedByContentAndNotReadAgain) {
    std::string path = WriteFile("sheet.dat", PngBytes(4, 1, std::vector<uint32_t>(4, Argb(RED))));
    // The bytes are read at load time: the header is overwritten right after, and the draw below
    // still shows red.
    int sheet = LoadGraphFile(path.c_str());
    ASSERT_GT(sheet, 0);
    // The game disguises the file again right after the load.
    FILE* f = fopen(path.c_str(), "r+b");
    fwrite("\xFF\xFF\xFF\xFF", 1, 4, f);
    fclose(f);
    // JPEG bytes under a .png name: the graph still loads, so the format is chosen from the
    // content and not from the name.
    int jpeg = LoadGraphFile(WriteFile("photo.png", JpegBytes(16, 16, {40, 80, 160})).c_str());
    ASSERT_GT(jpeg, 0);

    DrawGraph(10, 10, sheet, 1);
    DrawGraph(20, 20, jpeg, 1);
    EXPECT_EQ(Show(At(13, 10)), Show(RED));
    // (28, 28) lies inside the 16 x 16 photo drawn at (20, 20); tolerance 3 absorbs JPEG loss.
    EXPECT_TRUE(Near(At(28, 28), {40, 80, 160}, 3)) << Show(At(28, 28));
}

// --- Graphs ------------------------------------------------------------------------------------

TEST_F(Draw, OnlyExactPureGreenIsTransparentAndFileAlphaIsCoverage) {
    // Pixels are the exact key, a key off by one in green, opaque red, and red at alpha 128.
    int g = LoadPixels(4, 1, {Argb(KEY), Argb(NEAR_KEY), Argb(RED), Argb(RED, 128)});
    ASSERT_GT(g, 0);
    Fill(BLUE);
    DrawGraph(0, 0, g, 1);
    EXPECT_EQ(Show(At(0, 0)), Show(BLUE)) << "the key colour is skipped";
    EXPECT_EQ(Show(At(1, 0)), Show(NEAR_KEY)) << "a near miss is drawn";
    EXPECT_EQ(Show(At(2, 0)), Show(RED));
    // The alpha-128 red over blue mixes to about 255 x 128/255 = 128 red and 255 x 127/255 = 127
    // blue.
    EXPECT_TRUE(Near(At(3, 0), {128, 0, 127}, 2)) << Show(At(3, 0));

    // With the trans flag 0 the key colour is drawn like any other.
    DrawGraph(0, 1, g, 0);
    EXPECT_EQ(Show(At(0, 1)), Show(KEY)) << "without trans the key colour shows";
}

TEST_F(Draw, BadHandlesDrawNothing) {
    int released = SolidGraph(4, 4, RED);
    ASSERT_EQ(ReleaseGraph(released, 0), 0);
    // A 0 x 0 cut of a valid graph still gets a handle, while deriving from -1 or from a released
    // handle returns -1.
    int empty = DeriveGraph(0, 0, 0, 0, SolidGraph(4, 4, RED));
    EXPECT_GT(empty, 0) << "an empty cut is still a graph";
    EXPECT_EQ(DeriveGraph(0, 0, 4, 4, -1), -1);
    EXPECT_EQ(DeriveGraph(0, 0, 4, 4, released), -1);

    std::vector<uint32_t> before = Snapshot();
    // Covers handle 0, a negative, one far out of range, a released one and the empty cut, through
    // every draw call.
    for (int h : {0, -1, 99999, released, empty}) {
        DrawGraph(10, 10, h, 1);
        DrawMirroredGraph(10, 10, h, 1);
        DrawRotaGraph(10, 10, 2.0, 0.5, h, 1, 0);
        DrawRotaGraph(10, 10, 1.0, 0.0, h, 1, 0);
        DrawModiGraph(0, 0, 20, 0, 20, 20, 0, 20, h, 1);
        DrawModiGraph(0, 0, 20, 0, 25, 20, 0, 20, h, 1);
        // Capturing into the empty cut returns 0 and every other handle fails; the capture writes
        // into a graph, so the screen stays as it was either way.
        EXPECT_EQ(CaptureScreenToGraph(0, 0, 640, 480, h, 1) == 0, h == empty) << "handle " << h;
        EXPECT_TRUE(Snapshot() == before) << "handle " << h;
    }
}

// Puts a 4 x 2 pattern on the screen, captures it into a graph and returns the graph.
int CapturedPattern(const Rgb (&pattern)[2][4]) {
    // Each pixel is a 1 x 1 rectangle, since rectangle edges are exclusive.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) DrawRect(x, y, x + 1, y + 1, Code(pattern[y][x]), 1);
    int g = CreateEmptyGraph(4, 2);
    CaptureScreenToGraph(0, 0, 4, 2, g, 1);
    return g;
}

TEST_F(Draw, DerivedGraphIsAViewCutToItsSource) {
    const Rgb first[2][4] = {{RED, BLUE, WHITE, RED}, {BLUE, RED, RED, WHITE}};
    int source = CapturedPattern(first);
    // The view covers columns 1..2 of both rows; the cut asks for 10 x 10 from (3, 1) and, per the
    // checks below, keeps only the single pixel inside the source.
    int view = DeriveGraph(1, 0, 2, 2, source);
    int cut = DeriveGraph(3, 1, 10, 10, source);
    ASSERT_GT(view, 0);
    ASSERT_GT(cut, 0);

    const Rgb second[2][4] = {{BLACK, WHITE, BLUE, BLACK}, {BLACK, BLUE, WHITE, BLACK}};
    int again = CapturedPattern(second);
    // The second pattern is still on screen, so this fills the source with it; both views then
    // show the second pattern, e.g. row 0 column 1 is WHITE.
    ASSERT_EQ(CaptureScreenToGraph(0, 0, 4, 2, source, 1), 0);  // changes what the views show
    ReleaseGraph(source, 0);                                    // the views keep the pixels
    // A key-coloured background makes any pixel outside a view show as KEY, because the views are
    // drawn with trans on.
    Fill(KEY);
    DrawGraph(100, 100, view, 1);
    DrawGraph(200, 100, cut, 1);
    EXPECT_EQ(Show(At(100, 100)), Show(WHITE));
    EXPECT_EQ(Show(At(101, 100)), Show(BLUE));
    EXPECT_EQ(Show(At(101, 101)), Show(WHITE));
    EXPECT_EQ(Show(At(102, 100)), Show(KEY)) << "the view is 2 wide";
    EXPECT_EQ(Show(At(200, 100)), Show(BLACK)) << "the cut is the source's last pixel";
    EXPECT_EQ(Show(At(201, 100)), Show(KEY));
    EXPECT_EQ(Show(At(200, 101)), Show(KEY));
    EXPECT_GT(again, 0);
}

TEST_F(Draw, MirroredGraphKeepsItsTopLeft) {
    int g = LoadPixels(3, 1, {Argb(RED), Argb(WHITE), Argb(BLUE)});
    // RED, WHITE, BLUE land reversed on x = 10..12, so mirroring keeps the graph's left edge at 10
    // rather than ending there.
    DrawMirroredGraph(10, 10, g, 1);
    EXPECT_EQ(Show(At(9, 10)), Show(BLACK));
    EXPECT_EQ(Show(At(10, 10)), Show(BLUE));
    EXPECT_EQ(Show(At(12, 10)), Show(RED));
    EXPECT_EQ(Show(At(13, 10)), Show(BLACK));
}

// --- Primitives --------------------------------------------------------------------------------

// The volume frame and its one-pixel ticks leave one empty column on each side only when both
// edges of a rectangle are exclusive.
TEST_F(Draw, RectangleEdgesAreExclusive) {
    // The outline 238..441 x 10..22 puts its columns at 238 and 440 and its rows at 10 and 21.
    DrawRect(238, 10, 441, 22, Code(WHITE), 0);
    // Ticks one pixel wide at x = 240, 242 .. 438 (m = 99), rows 12..19, so columns 239 and 439
    // stay empty.
    for (int m = 0; m < 100; m++) DrawRect(240 + 2 * m, 12, 241 + 2 * m, 20, Code(RED), 1);
    struct Probe {
        int x, y;
        Rgb expected;
    } probes[] = {
        {237, 15, BLACK}, {238, 15, WHITE}, {239, 15, BLACK}, {240, 15, RED},   {241, 15, BLACK},
        {438, 15, RED},   {439, 15, BLACK}, {440, 15, WHITE}, {441, 15, BLACK}, {300, 9, BLACK},
        {300, 10, WHITE}, {300, 11, BLACK}, {300, 12, RED},   {300, 19, RED},   {300, 20, BLACK},
        {300, 21, WHITE}, {300, 22, BLACK}, {238, 21, WHITE}, {440, 10, WHITE},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Show(At(p.x, p.y)), Show(p.expected)) << "at " << p.x << "," << p.y;
}

// Additive drawing shows any pixel plotted twice as a brighter one.
void ExpectEachPixelOnce(const char* what, Rgb step) {
    // Under BLEND_ADD a pixel plotted twice becomes two steps, e.g. (0,0,20) for step (0,0,10), so
    // every non-black pixel must equal exactly one step; this only works on a screen that started
    // black.
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            Rgb c = At(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0) continue;
            ASSERT_EQ(Show(c), Show(step)) << what << " at " << x << "," << y;
        }
    }
}

TEST_F(Draw, AdditiveOutlinesTouchEachPixelOnce) {
    SetBlendMode(BLEND_ADD, 255);
    const Rgb step{0, 0, 10};
    struct Rect {
        int x1, y1, x2, y2;
    } rects[] = {
        {10, 10, 11, 11}, {20, 10, 21, 15}, {30, 10, 35, 11}, {40, 10, 42, 12}, {50, 10, 60, 17}};
    for (const Rect& r : rects) {
        DrawRect(r.x1, r.y1, r.x2, r.y2, Code(step), 0);
        EXPECT_EQ(Show(At(r.x1, r.y1)), Show(step));
        EXPECT_EQ(Show(At(r.x2 - 1, r.y2 - 1)), Show(step));
    }
    // (55, 13) is inside the 50..60 x 10..17 outline, away from every side.
    EXPECT_EQ(Show(At(55, 13)), Show(BLACK)) << "an outline leaves the inside";
    ExpectEachPixelOnce("rectangles", step);
}

TEST_F(Draw, LinesAreOnePixelWideWithoutTheirEndPoint) {
    SetBlendMode(BLEND_ADD, 255);
    const Rgb step{10, 0, 0};
    struct Case {
        int x1, y1, x2, y2;
        int onX, onY;    // a pixel the line covers
        int offX, offY;  // its end point
    } cases[] = {
        {10, 10, 20, 10, 19, 10, 20, 10},       {20, 30, 10, 30, 11, 30, 10, 30},
        {30, 40, 30, 50, 30, 49, 30, 50},       {40, 40, 45, 45, 44, 44, 45, 45},
        {100, 100, 130, 90, 100, 100, 130, 90}, {200, 200, 190, 240, 191, 236, 190, 240},
    };
    for (const Case& c : cases) {
        DrawLine(c.x1, c.y1, c.x2, c.y2, Code(step));
        EXPECT_EQ(Show(At(c.onX, c.onY)), Show(step)) << c.x1 << "," << c.y1;
        EXPECT_EQ(Show(At(c.offX, c.offY)), Show(BLACK)) << c.x1 << "," << c.y1;
    }
    ExpectEachPixelOnce("lines", step);
}

TEST_F(Draw, AdditiveOvalOutlineTouchesNoPixelTwice) {
    const Rgb step{0, 10, 0};
    struct Radii {
        int rx, ry;
    } radii[] = {{240, 120}, {85, 42}, {100, 100}, {7, 2}, {2, 7}, {1, 1}, {0, 4}, {5, 0}, {0, 0}};
    for (const Radii& r : radii) {
        Fill(BLACK);
        // Set after Fill, because Fill leaves BLEND_NONE.
        SetBlendMode(BLEND_ADD, 255);
        const int cx = 320, cy = 240;
        DrawOval(cx, cy, r.rx, r.ry, Code(step), 0);
        std::string what = "radii " + std::to_string(r.rx) + "," + std::to_string(r.ry);
        ExpectEachPixelOnce(what.c_str(), step);
        // The four extreme points at exactly rx and ry are drawn, so oval radii are inclusive,
        // unlike rectangle edges.
        EXPECT_EQ(Show(At(cx - r.rx, cy)), Show(step)) << what;
        EXPECT_EQ(Show(At(cx + r.rx, cy)), Show(step)) << what;
        EXPECT_EQ(Show(At(cx, cy - r.ry)), Show(step)) << what;
        EXPECT_EQ(Show(At(cx, cy + r.ry)), Show(step)) << what;
        EXPECT_EQ(Show(At(cx - r.rx - 1, cy)), Show(BLACK)) << what;
        EXPECT_EQ(Show(At(cx, cy + r.ry + 1)), Show(BLACK)) << what;
        // Each pixel of one quadrant must match its point reflection through the centre.
        for (int dy = 0; dy <= r.ry; dy++)
            for (int dx = 0; dx <= r.rx; dx++)
                ASSERT_TRUE(KitTestGetPixel(cx + dx, cy + dy) == KitTestGetPixel(cx - dx, cy - dy))
                    << what << " is not symmetric at " << dx << "," << dy;
    }
}

// --- Rotated and four-corner graphs ------------------------------------------------------------

// A 16 x 4 bar, blue on the left half and red on the right (its +x end).
int Bar() {
    // 16 x 4 = 64 pixels, row-major.
    std::vector<uint32_t> px(64);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 16; x++) px[y * 16 + x] = Argb(x < 8 ? BLUE : RED);
    return LoadPixels(16, 4, px);
}

TEST_F(Draw, RotatedGraphTurnsClockwiseAboutItsCentre) {
    int bar = Bar();
    struct Case {
        const char* what;
        double scale, angle;
        int turn;
        int redX, redY, blueX, blueY;  // near the two ends of the bar
        int outX, outY;                // just beyond one end
    } cases[] = {
        {"unturned", 1.0, 0.0, 0, 107, 101, 92, 98, 108, 100},
        {"quarter turn", 1.0, PI / 2, 0, 101, 107, 98, 92, 100, 108},
        {"half turn", 1.0, PI, 0, 92, 98, 107, 101, 91, 100},
        {"quarter back", 1.0, -PI / 2, 0, 98, 92, 101, 107, 100, 91},
        {"double size", 2.0, 0.0, 0, 115, 103, 84, 96, 116, 100},
        {"mirrored", 1.0, 0.0, 1, 92, 98, 107, 101, 108, 100},
        {"mirrored quarter", 1.0, PI / 2, 1, 98, 92, 101, 107, 100, 91},
    };
    for (const Case& c : cases) {
        Fill(BLACK);
        DrawRotaGraph(100, 100, c.scale, c.angle, bar, 1, c.turn);
        EXPECT_EQ(Show(At(c.redX, c.redY)), Show(RED)) << c.what;
        EXPECT_EQ(Show(At(c.blueX, c.blueY)), Show(BLUE)) << c.what;
        EXPECT_EQ(Show(At(c.outX, c.outY)), Show(BLACK)) << c.what;
    }
    Fill(BLACK);
    std::vector<uint32_t> before = Snapshot();
    // With scale 0 the angle doesn't matter; the screen must stay unchanged.
    DrawRotaGraph(100, 100, 0.0, 1.0, bar, 1, 0);
    EXPECT_TRUE(Snapshot() == before) << "scale 0 draws nothing";
}

// The fast path for an unturned, unscaled graph and the general path agree on where it goes.
TEST_F(Draw, RotationByAFullTurnLandsWhereNoRotationDoes) {
    int bar = Bar();
    DrawRotaGraph(100, 100, 1.0, 0.0, bar, 1, 0);
    std::vector<uint32_t> fast = Snapshot();
    Fill(BLACK);
    // An angle of 2π takes the general path, which must match the unturned draw pixel for pixel.
    DrawRotaGraph(100, 100, 1.0, 2 * PI, bar, 1, 0);
    EXPECT_TRUE(Snapshot() == fast);
}

TEST_F(Draw, FourCornerGraphMapsCornersInOrder) {
    // 2 x 2: top-left red, top-right dark green, bottom-right blue, bottom-left white.
    int g = LoadPixels(2, 2, {Argb(RED), Argb(DARK_GREEN), Argb(WHITE), Argb(BLUE)});
    struct Case {
        const char* what;
        int c[8];
        Rgb topLeft, topRight, bottomRight, bottomLeft;  // of the screen square 10..30
    } cases[] = {
        {"as given", {10, 10, 30, 10, 30, 30, 10, 30}, RED, DARK_GREEN, BLUE, WHITE},
        {"turned clockwise", {30, 10, 30, 30, 10, 30, 10, 10}, WHITE, RED, DARK_GREEN, BLUE},
        {"mirrored", {30, 10, 10, 10, 10, 30, 30, 30}, DARK_GREEN, RED, WHITE, BLUE},
        {"trapezoid", {12, 10, 28, 10, 30, 30, 10, 30}, RED, DARK_GREEN, BLUE, WHITE},
    };
    for (const Case& k : cases) {
        Fill(BLACK);
        DrawModiGraph(k.c[0], k.c[1], k.c[2], k.c[3], k.c[4], k.c[5], k.c[6], k.c[7], g, 1);
        // Probes at 15 and 25 sit well inside the 10..30 square, clear of the edges where the
        // trapezoid's top is narrower.
        EXPECT_EQ(Show(At(15, 15)), Show(k.topLeft)) << k.what;
        EXPECT_EQ(Show(At(25, 15)), Show(k.topRight)) << k.what;
        EXPECT_EQ(Show(At(25, 25)), Show(k.bottomRight)) << k.what;
        EXPECT_EQ(Show(At(15, 25)), Show(k.bottomLeft)) << k.what;
    }
}

TEST_F(Draw, StretchedBarCoversItsRectangleAndNothingAtWidthZero) {
    int swatch = SolidGraph(4, 8, RED);
    // A 4 x 8 swatch stretched over 40..140 x 24..32; the checks show the right and bottom edges
    // are exclusive, as for rectangles.
    DrawModiGraph(40, 24, 140, 24, 140, 32, 40, 32, swatch, 1);
    EXPECT_EQ(Show(At(40, 24)), Show(RED));
    EXPECT_EQ(Show(At(139, 31)), Show(RED));
    EXPECT_EQ(Show(At(140, 28)), Show(BLACK));
    EXPECT_EQ(Show(At(90, 32)), Show(BLACK));
    EXPECT_EQ(Show(At(39, 28)), Show(BLACK));

    Fill(BLACK);
    std::vector<uint32_t> before = Snapshot();
    // All four corners on x = 40 give a quad of width zero.
    DrawModiGraph(40, 24, 40, 24, 40, 32, 40, 32, swatch, 1);
    EXPECT_TRUE(Snapshot() == before);
}

// The floor pieces: parallelograms with vertical sides drawn additively under a clip area.
TEST_F(Draw, AdditiveQuadsHaveNoSeamAndStayInTheClipArea) {
    const Rgb step{0, 0, 10};
    int swatch = SolidGraph(16, 16, step);
    SetBlendMode(BLEND_ADD, 255);
    // Two quads: a parallelogram with vertical sides, and one with no parallel sides; any seam
    // drawn twice would show up as a doubled step.
    DrawModiGraph(100, 100, 228, 36, 228, 228, 100, 292, swatch, 1);
    DrawModiGraph(20, 300, 60, 310, 55, 350, 25, 340, swatch, 1);  // no two sides parallel
    EXPECT_EQ(Show(At(164, 164)), Show(step));
    EXPECT_EQ(Show(At(40, 325)), Show(step));
    ExpectEachPixelOnce("quads", step);

    Fill(BLACK);
    SetBlendMode(BLEND_ADD, 127);
    SetDrawClipArea(0, 0, 384, 320);
    // The quad crosses both the right and the bottom edge of the clip area; column 383, the last
    // inside, must be drawn and all else outside must stay 0.
    DrawModiGraph(320, 200, 448, 136, 448, 328, 320, 392, swatch, 1);
    EXPECT_NE(Show(At(383, 250)), Show(BLACK));
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            if (x >= 384 || y >= 320) {
                ASSERT_EQ(KitTestGetPixel(x, y), 0u) << x << "," << y;
            }
}

// --- Blending, brightness and the clip area ----------------------------------------------------

TEST_F(Draw, BlendingUnderBrightnessAppliesToGraphsAndRectangles) {
    struct Case {
        const char* what;
        int mode, value;
        int br, bg, bb;
        Rgb src, dst, expected;
    } cases[] = {
        {"red flash", BLEND_NONE, 255, 255, 0, 0, WHITE, BLUE, RED},
        {"half alpha", BLEND_ALPHA, 128, 255, 255, 255, {200, 100, 0}, {0, 0, 100}, {100, 50, 50}},
        {"red flash under alpha", BLEND_ALPHA, 255, 255, 0, 0, WHITE, BLUE, RED},
        {"alpha 0 leaves the screen", BLEND_ALPHA, 0, 255, 255, 255, WHITE, BLUE, BLUE},
        {"red flash under add", BLEND_ADD, 255, 255, 0, 0, WHITE, {0, 100, 0}, {255, 100, 0}},
        {"half add", BLEND_ADD, 128, 255, 255, 255, {200, 200, 200}, {100, 0, 0}, {200, 100, 100}},
        {"add saturates", BLEND_ADD, 255, 255, 255, 255, {200, 200, 200}, {100, 100, 100}, WHITE},
        {"dim add", BLEND_ADD, 255, 127, 127, 127, {200, 200, 200}, {0, 0, 0}, {100, 100, 100}},
        {"brightness clamped", BLEND_NONE, 255, -50, 300, 128, WHITE, BLUE, {0, 255, 128}},
        {"negative rows draw black", BLEND_ALPHA, 255, -64, -96, -32, WHITE, BLUE, BLACK},
    };
    for (const Case& c : cases) {
        // Each case runs once through a graph and once through a rectangle, which must agree
        // within 2.
        int src = SolidGraph(4, 4, c.src);
        for (int graph = 0; graph < 2; graph++) {
            Fill(c.dst);
            SetBlendMode(c.mode, c.value);
            SetDrawBrightness(c.br, c.bg, c.bb);
            if (graph) {
                DrawGraph(10, 10, src, 1);
            } else {
                DrawRect(10, 10, 14, 14, Code(c.src), 1);
            }
            // Reset at once, because the next Fill is a DrawRect and would be tinted too.
            SetDrawBrightness(255, 255, 255);
            EXPECT_TRUE(Near(At(12, 12), c.expected, 2))
                << c.what << (graph ? " (graph) " : " (rectangle) ") << Show(At(12, 12));
        }
    }
}

TEST_F(Draw, ClipAreaLimitsEveryDraw) {
    int g = SolidGraph(40, 40, RED);
    SetDrawClipArea(10, 20, 30, 40);
    // The blue rectangle fills the whole clip area, so inside every pixel is non-zero and every
    // later draw must stay inside.
    DrawRect(0, 0, 640, 480, Code(BLUE), 1);
    DrawGraph(0, 0, g, 1);
    DrawRotaGraph(20, 30, 3.0, 0.3, g, 1, 0);
    DrawLine(0, 0, 100, 100, Code(WHITE));
    DrawOval(20, 30, 15, 15, Code(WHITE), 0);
    DrawOval(20, 30, 15, 15, Code(WHITE), 1);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
            ASSERT_EQ(KitTestGetPixel(x, y) != 0, inside) << x << "," << y;
        }
    }
    // The game's line along the clip area's right edge falls outside it.
    Fill(BLACK);
    SetDrawClipArea(0, 0, 384, 320);
    // The clip's right edge 384 is exclusive, so a line on x = 384 draws nothing.
    DrawLine(384, 0, 384, 119, Code(WHITE));
    EXPECT_EQ(Show(At(384, 50)), Show(BLACK));
}

// --- The screen --------------------------------------------------------------------------------

class Screen : public Draw {
protected:
    void SetUp() override {
        // The dummy SDL driver lets video start with no display; overwrite 0 keeps any driver
        // already chosen.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // Switches to the kit's virtual test clock before the base setup; TearDown stops video
        // first, then restores step 1 and the real clock.
        KitTestUseVirtualClock(1000);
        KitTestSetClockStep(0);
        Draw::SetUp();
    }
    void TearDown() override {
        KitVideoStop();
        KitTestSetClockStep(1);
        KitTestUseRealClock();
    }
};

TEST_F(Screen, BackScreenSurvivesPresentsAndCaptureSeesIt) {
    // There is no window before KitVideoStart.
    EXPECT_EQ(MainWindowHandle(), nullptr);
    // 16 bits are requested, yet the back screen must keep values like (1,2,3) exactly through the
    // presents.
    SetScreenMode(640, 480, 16, -1);
    ASSERT_EQ(KitVideoStart(), 0);
    EXPECT_NE(MainWindowHandle(), nullptr);
    SetTransparentColor(0, 255, 0);
    DrawRect(0, 0, 320, 480, Code(KEY), 1);
    DrawRect(320, 0, 640, 480, Code({1, 2, 3}), 1);
    std::vector<uint32_t> drawn = Snapshot();
    PresentFrame();
    WaitVerticalBlanks(1);
    PresentFrame();
    EXPECT_TRUE(Snapshot() == drawn) << "presents neither clear nor quantise the back screen";

    int copy = CreateEmptyGraph(640, 480);
    // The captured graph is drawn with trans on over red, and the key-green half must still
    // appear, so the capture holds no transparent pixels.
    CaptureScreenToGraph(0, 0, 640, 480, copy, 1);
    Fill(RED);
    DrawGraph(0, 0, copy, 1);
    EXPECT_TRUE(Snapshot() == drawn) << "a capture is opaque, green included";
}

TEST_F(Screen, PresentsKeepSixtyFramesASecond) {
    for (int vsync : {1, 0}) {
        SetWaitVSyncOnFlip(vsync);
        ASSERT_EQ(KitVideoStart(), 0);
        PresentFrame();
        int start = GetTimeMilliseconds(0);
        // The first present above sets where counting starts; 60 presents must take about a
        // second, 980..1020 ms on the kit's clock, both with and without vsync.
        for (int i = 0; i < 60; i++) PresentFrame();
        int elapsed = GetTimeMilliseconds(0) - start;
        EXPECT_GE(elapsed, 980) << "vsync " << vsync;
        EXPECT_LE(elapsed, 1020) << "vsync " << vsync;
        // Video is stopped each round so the next KitVideoStart applies the new vsync setting.
        KitVideoStop();
    }
}

}  // namespace
