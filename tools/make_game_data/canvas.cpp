// Drawing helpers over cairo shared by every picture maker, and the PNG writer of the sheets.
#include "tools/make_game_data/canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// The FreeType handle and the four cairo faces are filled by LoadFaces. UseFace reads gFaces, so
// LoadFaces must succeed before any text is measured or drawn.
static FT_Library gFreeType = nullptr;
static cairo_font_face_t* gFaces[4] = {};

// Blends each channel linearly: t 0 gives a and t 1 gives b. t is not clamped, so values outside
// 0..1 extrapolate.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Hue wraps into 0..1 first, so 1.25 and -0.75 both act as 0.25. That gives sector i 1 and f 0.5,
// and with s and v at 1 the result is (0.5, 1, 0).
Rgb Hsv(double h, double s, double v) {
    h = h - std::floor(h);
    double i = std::floor(h * 6);
    double f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    switch (static_cast<int>(i) % 6) {
        case 0:
            return {v, t, p};
        case 1:
            return {q, v, p};
        case 2:
            return {p, v, t};
        case 3:
            return {p, q, v};
        case 4:
            return {t, p, v};
        default:
            return {v, p, q};
    }
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Faces are stored in this file order, which is the order a Face value indexes in UseFace. A
// missing file stops loading and leaves the later entries null.
bool LoadFaces(const std::string& directory) {
    static const char* const files[4] = {"DejaVuSansMono-Bold.ttf", "DejaVuSans-Bold.ttf",
                                         "DejaVuSansCondensed-Bold.ttf", "DejaVuSerif-Bold.ttf"};
    if (FT_Init_FreeType(&gFreeType) != 0) return false;
    for (int i = 0; i < 4; ++i) {
        FT_Face face;
        std::string path = directory + "/" + files[i];
        if (FT_New_Face(gFreeType, path.c_str(), 0, &face) != 0) {
            std::fprintf(stderr, "make_game_data: cannot open the font %s\n", path.c_str());
            return false;
        }
        gFaces[i] = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    return true;
}

void UseFace(cairo_t* cr, Face face, double pixels) {
    cairo_set_font_face(cr, gFaces[static_cast<int>(face)]);
    cairo_set_font_size(cr, pixels);
    // Fixed options, so that the pictures do not depend on the machine's font configuration.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

double TextWidth(cairo_t* cr, const char* text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e.x_advance;
}

double InkLeft(cairo_t* cr, const char* text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text, &e);
    return e.x_bearing;
}

void DrawText(cairo_t* cr, double x, double y, const char* text, const TextStyle& style) {
    cairo_save(cr);
    UseFace(cr, style.face, style.pixels);
    double width = TextWidth(cr, text);
    // Text wider than maxWidth is squeezed horizontally only. Width 200 with maxWidth 150 gives
    // narrow 0.75 and shown 150, so a centred string at x 100 starts at 25.
    double narrow = 1.0;
    if (style.maxWidth > 0 && width > style.maxWidth) narrow = style.maxWidth / width;
    double shown = width * narrow;
    double left = style.align == Align::Left     ? x
                  : style.align == Align::Centre ? x - shown / 2
                                                 : x - shown;
    cairo_translate(cr, left, y);
    cairo_scale(cr, narrow, 1.0);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, text);
    // The path is built under the narrowing transform, but cairo keeps paths in device space.
    // Restoring here therefore leaves the edge stroke below at its full, unscaled width.
    cairo_restore(cr);

    // The vertical gradient runs from 0.73 of the font size above the baseline down to the
    // baseline, e.g. 85.4 to 100 for pixels 20 at y 100.
    double capTop = y - style.pixels * 0.73;
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, capTop, 0, y);
    cairo_pattern_add_color_stop_rgb(fill, 0, style.top.r, style.top.g, style.top.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, style.bottom.r, style.bottom.g, style.bottom.b);
    // The stroke is twice edgeWidth and the fill is painted over it, so only its outer half,
    // edgeWidth wide, stays visible.
    if (style.edgeWidth > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, style.edgeWidth * 2);
        SetColour(cr, style.edge);
        cairo_stroke_preserve(cr);
    }
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

// Scales a unit circle so a single arc makes the ellipse. The new sub-path stops it joining any
// current point, and save/restore undoes only the transform, not the path.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void RoundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Radius is capped at half the shorter side: w 40, h 10 and r 8 give r 5, which turns the ends
    // into semicircles.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Starts a new sub-path so the first point begins the shape instead of being linked from an
// earlier current point.
void PolygonPath(cairo_t* cr, const Point* points, int count) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < count; ++i) cairo_line_to(cr, points[i].x, points[i].y);
    cairo_close_path(cr);
}

void PolygonPath(cairo_t* cr, std::initializer_list<Point> points) {
    PolygonPath(cr, points.begin(), static_cast<int>(points.size()));
}

// Fills the current path with a gradient that is light at (x0, y0), base halfway and dark at (x1,
// y1), then strokes it in INK. Both branches consume the path, so the next shape starts empty.
void ShadeAndOutline(cairo_t* cr, Rgb base, double x0, double y0, double x1, double y1,
                     double outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    Rgb hi = Lighter(base, 0.45), lo = Darker(base, 0.45);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.5, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (outline > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, outline);
        SetColour(cr, INK);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// Uses the same path handling as ShadeAndOutline, but with a flat fill and a caller-chosen edge
// colour.
void FillAndOutline(cairo_t* cr, Rgb fill, double outline, Rgb edge) {
    SetColour(cr, fill);
    cairo_fill_preserve(cr);
    if (outline > 0) {
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(cr, outline);
        SetColour(cr, edge);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

void Ball(cairo_t* cr, double cx, double cy, double r, Rgb base, double outline) {
    // The gradient's inner circle sits up and left of the centre, which puts the highlight there
    // while the rim darkens.
    cairo_pattern_t* p =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    Rgb hi = Lighter(base, 0.6), lo = Darker(base, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 0.55, base.r, base.g, base.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    EllipsePath(cr, cx, cy, r, r);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    if (outline > 0) {
        cairo_set_line_width(cr, outline);
        SetColour(cr, INK);
        cairo_stroke(cr);
    } else {
        cairo_new_path(cr);
    }
}

// Alpha falls from strength at the centre to 0 at r, so the glow has fully faded by its edge.
void Glow(cairo_t* cr, double cx, double cy, double r, Rgb c, double strength) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    Rgb core = Lighter(c, 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, core.r, core.g, core.b, strength);
    cairo_pattern_add_color_stop_rgba(p, 0.25, c.r, c.g, c.b, strength * 0.75);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    EllipsePath(cr, cx, cy, r, r);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Runs one box-blur pass along count pixels spaced stride apart. The line is copied to tmp first
// because results are written back in place. Each of the four bytes is averaged with its own
// running sum, and pixels beyond the line count as 0, so edges fade toward transparent.
static void BlurLine(uint32_t* first, int count, int stride, int radius,
                     std::vector<uint32_t>& tmp) {
    tmp.resize(count);
    for (int i = 0; i < count; ++i) tmp[i] = first[i * stride];
    int window = 2 * radius + 1;
    uint32_t sum[4] = {0, 0, 0, 0};
    auto channel = [](uint32_t v, int c) { return (v >> (8 * c)) & 0xFF; };
    for (int i = -radius; i <= radius; ++i) {
        uint32_t v = (i >= 0 && i < count) ? tmp[i] : 0;
        for (int c = 0; c < 4; ++c) sum[c] += channel(v, c);
    }
    for (int i = 0; i < count; ++i) {
        uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= (sum[c] / window) << (8 * c);
        first[i * stride] = out;
        int leave = i - radius, enter = i + radius + 1;
        uint32_t vl = (leave >= 0 && leave < count) ? tmp[leave] : 0;
        uint32_t ve = (enter >= 0 && enter < count) ? tmp[enter] : 0;
        // Unsigned wrap-around cancels out here, because each true sum never drops below zero.
        for (int c = 0; c < 4; ++c) sum[c] += channel(ve, c) - channel(vl, c);
    }
}

// Three box passes, each over rows then columns, approximate a Gaussian. Offsets use the stride in
// 32-bit words, and the rectangle must lie inside the surface. Flushing before reading and marking
// dirty afterwards keeps cairo in step with the direct writes.
void BlurRect(cairo_surface_t* surface, int x, int y, int w, int h, int radius) {
    cairo_surface_flush(surface);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    std::vector<uint32_t> tmp;
    for (int pass = 0; pass < 3; ++pass) {
        for (int row = y; row < y + h; ++row) BlurLine(data + row * stride + x, w, 1, radius, tmp);
        for (int col = x; col < x + w; ++col)
            BlurLine(data + y * stride + col, h, stride, radius, tmp);
    }
    cairo_surface_mark_dirty(surface);
}

// Raises every pixel with any coverage to alpha 255: 0x80800000 becomes 0xFF800000, and fully
// transparent pixels stay 0.
void MakeAdditive(cairo_surface_t* surface, int x, int y, int w, int h) {
    cairo_surface_flush(surface);
    uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) {
            uint32_t& p = data[row * stride + col];
            // Premultiplied colour kept as it is: with full coverage it is the darkened colour.
            if ((p >> 24) != 0) p |= 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
}

bool WritePng(cairo_surface_t* surface, const std::string& path, bool disguise) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface);
    int h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);

    // cairo holds premultiplied ARGB in native 32-bit words. This converts it row by row into
    // straight RGBA bytes, reading each row at the cairo stride, which may exceed w*4.
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + row * stride);
        unsigned char* dst = rgba.data() + static_cast<size_t>(row) * w * 4;
        for (int col = 0; col < w; ++col) {
            uint32_t p = src[col];
            unsigned a = p >> 24;
            unsigned r = 0, g = 0, b = 0;
            if (a != 0) {
                // Un-premultiplies with rounding: red 64 at alpha 128 gives (64*255+64)/128 = 128.
                // The min caps any result above 255. Pixels with alpha 0 are written as all zero.
                r = std::min(255u, (((p >> 16) & 0xFF) * 255 + a / 2) / a);
                g = std::min(255u, (((p >> 8) & 0xFF) * 255 + a / 2) / a);
                b = std::min(255u, ((p & 0xFF) * 255 + a / 2) / a);
                // An exact (0, 255, 0) result is nudged to (0, 254, 0), so no drawn pixel ever
                // equals it.
                if (r == 0 && g == 255 && b == 0) g = 254;  // the game's transparent colour
            }
            dst[col * 4 + 0] = static_cast<unsigned char>(r);
            dst[col * 4 + 1] = static_cast<unsigned char>(g);
            dst[col * 4 + 2] = static_cast<unsigned char>(b);
            dst[col * 4 + 3] = static_cast<unsigned char>(a);
        }
    }

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp back to this setjmp, which then frees both structs, closes
    // the file and fails.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int row = 0; row < h; ++row)
        png_write_row(png, rgba.data() + static_cast<size_t>(row) * w * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Once libpng has written the whole file, its first four bytes are overwritten with 0xFF, so
    // the file no longer begins with the PNG signature.
    if (disguise) {
        std::fseek(file, 0, SEEK_SET);
        const unsigned char mask[4] = {0xFF, 0xFF, 0xFF, 0xFF};
        std::fwrite(mask, 1, 4, file);
    }
    // Success also depends on fclose, which flushes the buffered data.
    return std::fclose(file) == 0;
}
