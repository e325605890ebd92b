// Graphs: the handle table, PNG and JPEG decoding, derived views, empty graphs, screen capture,
// and the calls that draw a graph onto the back screen.
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs FILE and size_t declared before it.
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>

#include "../base/kit.h"
#include "../base/regular_file.h"
#include "kit_internal.h"
#include "kit_raster.h"

namespace {

std::vector<KitGraph> gGraphs;  // handle h lives at index h - 1; handles are never reused

bool gKeyOn = false;
uint32_t gKeyColour = 0;  // 0x00RRGGBB of the colour made transparent at load

// Larger images are refused rather than risking a huge allocation from a damaged header.
constexpr int32_t MAX_GRAPH_SIDE = 16384;
constexpr uint64_t MAX_GRAPH_PIXELS = 32u * 1024u * 1024u;
constexpr long MAX_FILE_BYTES = 256L * 1024L * 1024L;

bool SizeAcceptable(uint64_t w, uint64_t h) {
    return w > 0 && h > 0 && w <= MAX_GRAPH_SIDE && h <= MAX_GRAPH_SIDE &&
           w * h <= MAX_GRAPH_PIXELS;
}

int AddGraph(std::shared_ptr<std::vector<uint32_t>> store, uint32_t* pixels, int32_t w, int32_t h,
             int32_t stride) {
    KitGraph g;
    g.store = std::move(store);
    g.pixels = pixels;
    g.width = w;
    g.height = h;
    g.stride = stride;
    g.live = true;
    gGraphs.push_back(std::move(g));
    return static_cast<int>(gGraphs.size());
}

// --- PNG ---------------------------------------------------------------------------------------

bool IsPng(const std::vector<uint8_t>& data) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data.size() >= 8 && std::memcmp(data.data(), SIGNATURE, 8) == 0;
}

// libpng decodes a file that stops after its last image data; such a file was cut short all
// the same, so the chunks are walked up to the end chunk first.
bool PngComplete(const std::vector<uint8_t>& data) {
    size_t at = 8;
    while (at + 12 <= data.size()) {
        uint32_t length = (uint32_t{data[at]} << 24) | (uint32_t{data[at + 1]} << 16) |
                          (uint32_t{data[at + 2]} << 8) | uint32_t{data[at + 3]};
        if (std::memcmp(&data[at + 4], "IEND", 4) == 0) return true;
        if (length > data.size()) return false;
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

// libpng's simplified reader expands palettes, grey, tRNS and 16-bit samples to 8-bit BGRA,
// which on a little-endian word is 0xAARRGGBB.
bool DecodePng(const std::vector<uint8_t>& data, std::vector<uint32_t>& pixels, int32_t& w,
               int32_t& h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return false;
    if (!SizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    w = static_cast<int32_t>(image.width);
    h = static_cast<int32_t>(image.height);
    return true;
}

// --- JPEG --------------------------------------------------------------------------------------

bool IsJpeg(const std::vector<uint8_t>& data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

struct JpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
};

[[noreturn]] void JpegFail(j_common_ptr info) {
    longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg only warns about a file that ends early and fills the rest with grey; a truncated
// file is a failed load here like any other damage.
void JpegMessage(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) JpegFail(info);
}

void JpegSilent(j_common_ptr) {}

// Everything that outlives a longjmp is declared before setjmp.
bool DecodeJpeg(const std::vector<uint8_t>& data, std::vector<uint32_t>& pixels, int32_t& w,
                int32_t& h) {
    jpeg_decompress_struct info;
    JpegError error;
    std::vector<uint8_t> row;
    info.err = jpeg_std_error(&error.base);
    error.base.error_exit = JpegFail;
    error.base.emit_message = JpegMessage;
    error.base.output_message = JpegSilent;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    // A progressive file gets buffers for the whole picture when decoding starts, so the size it
    // claims is checked before that, not after.
    if (!SizeAcceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (!SizeAcceptable(info.output_width, info.output_height) || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    uint32_t width = info.output_width;
    row.resize(static_cast<size_t>(width) * 3);
    pixels.assign(static_cast<size_t>(width) * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        uint32_t y = info.output_scanline;
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        uint32_t* out = pixels.data() + static_cast<size_t>(y) * width;
        for (uint32_t x = 0; x < width; x++) {
            const uint8_t* p = &row[x * 3];
            out[x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        }
    }
    jpeg_finish_decompress(&info);
    w = static_cast<int32_t>(info.output_width);
    h = static_cast<int32_t>(info.output_height);
    jpeg_destroy_decompress(&info);
    return true;
}

// The key compares the exact 8-bit colour in both colour depths.
void ApplyTransparentColour(std::vector<uint32_t>& pixels) {
    if (!gKeyOn) return;
    for (uint32_t& p : pixels)
        if ((p & 0xFFFFFFu) == gKeyColour) p &= 0xFFFFFFu;
}

bool Finite(double v) { return std::isfinite(v); }

// Millionths, so the log keeps its whole numbers and still tells 1.5 from 1.499.
long long Millionths(double v) { return Finite(v) ? std::llround(v * 1000000.0) : 0; }

}  // namespace

bool KitReadWholeFile(const char* name, std::vector<uint8_t>& out) {
    FILE* f = OpenRegularFile(name, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && size <= MAX_FILE_BYTES && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

const KitGraph* KitFindGraph(int handle) {
    if (handle < 1 || static_cast<size_t>(handle) > gGraphs.size()) return nullptr;
    const KitGraph& g = gGraphs[static_cast<size_t>(handle) - 1];
    return g.live ? &g : nullptr;
}

void KitReleaseAllGraphs() {
    for (KitGraph& g : gGraphs) g = KitGraph{};
    gKeyOn = false;
}

int SetTransparentColor(int r, int g, int b) {
    KitLog("SetTransparentColor", {r, g, b});
    gKeyOn = true;
    gKeyColour = (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
                 static_cast<uint32_t>(b & 0xFF);
    return 0;
}

namespace {

int AddDecodedGraph(const std::vector<uint8_t>& data) {
    auto store = std::make_shared<std::vector<uint32_t>>();
    int32_t w = 0, h = 0;
    bool ok = false;
    if (IsPng(data)) {
        ok = PngComplete(data) && DecodePng(data, *store, w, h);
    } else if (IsJpeg(data)) {
        ok = DecodeJpeg(data, *store, w, h);
    }
    if (!ok) return -1;
    ApplyTransparentColour(*store);
    uint32_t* pixels = store->data();
    return AddGraph(std::move(store), pixels, w, h, w);
}

}  // namespace

// Decodes by content, whatever the name says: the game's sheets are PNG files named .dat.
int LoadGraphFile(const char* name) {
    KitLogText("LoadGraphFile", name ? name : "", {});
    if (!name) return -1;
    std::vector<uint8_t> data;
    if (!KitReadWholeFile(name, data)) return -1;
    return AddDecodedGraph(data);
}

// The head is laid over the bytes read, never written to the file, so a file in a folder the
// player cannot write loads as well as any other.
int LoadGraphFileWithHead(const char* name, const unsigned char* head, int headBytes) {
    KitLogText("LoadGraphFileWithHead", name ? name : "", {headBytes});
    if (!name || (!head && headBytes > 0)) return -1;
    std::vector<uint8_t> data;
    if (!KitReadWholeFile(name, data)) return -1;
    if (headBytes > 0 && static_cast<size_t>(headBytes) <= data.size())
        std::memcpy(data.data(), head, static_cast<size_t>(headBytes));
    return AddDecodedGraph(data);
}

// A view of the source's pixels, cut to the source; an empty rectangle gives a graph that
// draws nothing.
int DeriveGraph(int x, int y, int width, int height, int source) {
    KitLog("DeriveGraph", {x, y, width, height, source});
    const KitGraph* src = KitFindGraph(source);
    if (!src) return -1;
    int64_t x1 = std::max<int64_t>(x, 0);
    int64_t y1 = std::max<int64_t>(y, 0);
    int64_t x2 = std::min<int64_t>(static_cast<int64_t>(x) + std::max(width, 0), src->width);
    int64_t y2 = std::min<int64_t>(static_cast<int64_t>(y) + std::max(height, 0), src->height);
    if (x2 <= x1 || y2 <= y1) return AddGraph(nullptr, nullptr, 0, 0, 0);
    KitGraph view = *src;  // copies before AddGraph may move the table
    uint32_t* pixels = view.pixels + y1 * view.stride + x1;
    return AddGraph(view.store, pixels, static_cast<int32_t>(x2 - x1),
                    static_cast<int32_t>(y2 - y1), view.stride);
}

int ReleaseGraph(int handle, int flag) {
    KitLog("ReleaseGraph", {handle, flag});
    if (!KitFindGraph(handle)) return -1;
    // Views derived from it keep the pixels alive through the shared store.
    gGraphs[static_cast<size_t>(handle) - 1] = KitGraph{};
    return 0;
}

// Opaque black until something is captured into it.
int CreateEmptyGraph(int width, int height) {
    KitLog("CreateEmptyGraph", {width, height});
    if (width <= 0 || height <= 0 ||
        !SizeAcceptable(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
        return -1;
    auto store = std::make_shared<std::vector<uint32_t>>(
        static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    uint32_t* pixels = store->data();
    return AddGraph(std::move(store), pixels, width, height, width);
}

// Copies the screen rectangle to the graph's top-left corner, opaque: the transparent colour
// is a property of loaded files, not of what was drawn. The last argument is not used.
int CaptureScreenToGraph(int x1, int y1, int x2, int y2, int handle, int flag) {
    KitLog("CaptureScreenToGraph", {x1, y1, x2, y2, handle, flag});
    const KitGraph* g = KitFindGraph(handle);
    if (!g) return -1;
    int32_t l = std::clamp(x1, 0, KIT_SCREEN_WIDTH);
    int32_t t = std::clamp(y1, 0, KIT_SCREEN_HEIGHT);
    int32_t r = std::clamp(x2, l, KIT_SCREEN_WIDTH);
    int32_t b = std::clamp(y2, t, KIT_SCREEN_HEIGHT);
    int32_t w = std::min(r - l, g->width);
    int32_t h = std::min(b - t, g->height);
    for (int32_t row = 0; row < h; row++) {
        const uint32_t* s = &gKitBackScreen[(t + row) * KIT_SCREEN_WIDTH + l];
        uint32_t* d = g->pixels + static_cast<int64_t>(row) * g->stride;
        for (int32_t i = 0; i < w; i++) d[i] = s[i] | 0xFF000000u;
    }
    KitGraphPixelsChanged();
    return 0;
}

// --- Drawing -----------------------------------------------------------------------------------

static_assert(MAX_GRAPH_SIDE <= KIT_MAX_GRAPH_SIDE, "the rasteriser's index arithmetic");

int DrawGraph(int x, int y, int handle, int trans) {
    KitLog("DrawGraph", {x, y, handle, trans});
    const KitGraph* g = KitFindGraph(handle);
    if (!g) return -1;
    KitBlitGraph(*g, x, y, false, trans != 0);
    return 0;
}

int DrawMirroredGraph(int x, int y, int handle, int trans) {
    KitLog("DrawMirroredGraph", {x, y, handle, trans});
    const KitGraph* g = KitFindGraph(handle);
    if (!g) return -1;
    KitBlitGraph(*g, x, y, true, trans != 0);
    return 0;
}

// The graph's centre (w/2, h/2) lands on (x, y); turn mirrors it left-right first. Scale and
// angle go to the log in millionths.
int DrawRotaGraph(int x, int y, double scale, double angle, int handle, int trans, int turn) {
    // Tested first, so the rounding for the log is not paid on every draw.
    if (gKitLogOn)
        KitLog("DrawRotaGraph", {x, y, Millionths(scale), Millionths(angle), handle, trans, turn});
    const KitGraph* g = KitFindGraph(handle);
    if (!g) return -1;
    if (scale == 0.0 || !Finite(scale) || !Finite(angle)) return 0;
    if (scale == 1.0 && angle == 0.0) {
        KitBlitGraph(*g, int64_t{x} - g->width / 2, int64_t{y} - g->height / 2, turn != 0,
                     trans != 0);
        return 0;
    }
    double c = std::cos(angle);
    double s = std::sin(angle);
    double cu = g->width / 2.0;
    double cv = g->height / 2.0;
    // Screen = centre + scale * R * (graph - graph centre), R turning +x towards +y (clockwise
    // on a screen whose y runs down); this is its inverse.
    KitAffine m;
    m.ux = c / scale;
    m.uy = s / scale;
    m.u0 = cu - m.ux * x - m.uy * y;
    m.vx = -s / scale;
    m.vy = c / scale;
    m.v0 = cv - m.vx * x - m.vy * y;
    if (turn) {
        m.u0 = g->width - m.u0;
        m.ux = -m.ux;
        m.uy = -m.uy;
    }
    double cornersX[4], cornersY[4];
    const double gx[4] = {-cu, cu, cu, -cu};
    const double gy[4] = {-cv, -cv, cv, cv};
    for (int32_t i = 0; i < 4; i++) {
        cornersX[i] = x + scale * (c * gx[i] - s * gy[i]);
        cornersY[i] = y + scale * (s * gx[i] + c * gy[i]);
    }
    KitDrawAffine(*g, m, cornersX, cornersY, 4, KitCover::WHOLE, trans != 0);
    return 0;
}

namespace {

// The affine map that takes origin to graph (0, 0), origin + uAxis to (w, 0) and
// origin + vAxis to (0, h); false when the axes are parallel (nothing to draw).
bool MapFromAxes(const KitGraph& g, double ox, double oy, double uAxisX, double uAxisY,
                 double vAxisX, double vAxisY, KitAffine& m) {
    double det = uAxisX * vAxisY - uAxisY * vAxisX;
    if (det == 0.0) return false;
    double w = g.width, h = g.height;
    m.ux = w * vAxisY / det;
    m.uy = -w * vAxisX / det;
    m.u0 = -(m.ux * ox + m.uy * oy);
    m.vx = -h * uAxisY / det;
    m.vy = h * uAxisX / det;
    m.v0 = -(m.vx * ox + m.vy * oy);
    return true;
}

}  // namespace

// Two affine triangles, (TL, TR, BR) and (TL, BR, BL). A parallelogram, which is what the game
// draws, is one map for both, so it is drawn in one pass with no seam on the diagonal.
int DrawModiGraph(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int handle,
                  int trans) {
    KitLog("DrawModiGraph", {x1, y1, x2, y2, x3, y3, x4, y4, handle, trans});
    const KitGraph* g = KitFindGraph(handle);
    if (!g) return -1;
    double px[4] = {double(x1), double(x2), double(x3), double(x4)};
    double py[4] = {double(y1), double(y2), double(y3), double(y4)};
    KitAffine m;
    bool parallelogram =
        int64_t{x1} + x3 == int64_t{x2} + x4 && int64_t{y1} + y3 == int64_t{y2} + y4;
    if (parallelogram) {
        if (MapFromAxes(*g, px[0], py[0], px[1] - px[0], py[1] - py[0], px[3] - px[0],
                        py[3] - py[0], m))
            KitDrawAffine(*g, m, px, py, 4, KitCover::WHOLE, trans != 0);
        return 0;
    }
    // (TL, TR, BR): u along TL->TR, v along TR->BR.
    if (MapFromAxes(*g, px[0], py[0], px[1] - px[0], py[1] - py[0], px[2] - px[1], py[2] - py[1],
                    m)) {
        const double tx[3] = {px[0], px[1], px[2]};
        const double ty[3] = {py[0], py[1], py[2]};
        KitDrawAffine(*g, m, tx, ty, 3, KitCover::UPPER_RIGHT, trans != 0);
    }
    // (TL, BR, BL): u along BL->BR, v along TL->BL.
    if (MapFromAxes(*g, px[0], py[0], px[2] - px[3], py[2] - py[3], px[3] - px[0], py[3] - py[0],
                    m)) {
        const double tx[3] = {px[0], px[2], px[3]};
        const double ty[3] = {py[0], py[2], py[3]};
        KitDrawAffine(*g, m, tx, ty, 3, KitCover::LOWER_LEFT, trans != 0);
    }
    return 0;
}
