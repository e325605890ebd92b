// Fuzzes the sheet images: the input, PNG or JPEG as its content says, is loaded as a graph, cut
// into views inside, across and outside its edges, and every view is drawn plain, turned and
// stretched onto the back screen.
#include <cstdint>

#include "base/kit.h"
#include "fuzz/fuzz_support.h"

namespace {

constexpr const char* SHEET_FILE = "dat/kq00.dat";

char gWorkDir[] = "/tmp/quendra_graph_fuzz_XXXXXX";

struct Cut {
    int x, y, w, h;
};
constexpr Cut CUTS[] = {{0, 0, 16, 16},     {-8, -8, 64, 32},    {5, 3, 1, 1},
                        {0, 0, 4096, 4096}, {100000, 0, 16, 16}, {0, 0, 0, 0}};

void DrawEveryWay(int handle) {
    DrawGraph(-3, 7, handle, 1);
    DrawMirroredGraph(600, 400, handle, 1);
    DrawRotaGraph(320, 240, 1.5, 0.7, handle, 1, 0);
    DrawModiGraph(10, 10, 300, 20, 280, 400, 30, 380, handle, 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::EnterWorkDir(gWorkDir);
    SetTransparentColor(0, 255, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput(SHEET_FILE, data, size);
    const int sheet = LoadGraphFile(SHEET_FILE);
    fuzz::Check(sheet > 0 || sheet == -1);
    if (sheet <= 0) return 0;
    SetBlendMode(BLEND_ALPHA, 160);
    DrawEveryWay(sheet);
    for (const Cut& c : CUTS) {
        const int view = DeriveGraph(c.x, c.y, c.w, c.h, sheet);
        fuzz::Check(view > 0);
        DrawEveryWay(view);
        ReleaseGraph(view, 0);
    }
    SetBlendMode(BLEND_NONE, 255);
    ReleaseGraph(sheet, 0);
    return 0;
}
