// make_game_data: draws the sheet images, synthesises the sound effects and the music, and lays
// them out in the game's ready-to-run folder (dat/, se/ and an empty replay/).
//
//   make_game_data GAME_DIR [PREVIEW_DIR]
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>

#include "tools/make_game_data/audio.h"
#include "tools/make_game_data/canvas.h"
#include "tools/make_game_data/sheets.h"

#ifndef QUENDRA_FONT_DIR
#define QUENDRA_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

static bool MakeDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_game_data GAME_DIR [PREVIEW_DIR]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::string game = argv[1];
    std::string preview = argc > 2 ? argv[2] : "";
    for (const std::string& dir : {game, game + "/dat", game + "/se", game + "/replay"}) {
        if (!MakeDirectory(dir)) {
            std::fprintf(stderr, "make_game_data: cannot make the folder %s\n", dir.c_str());
            return 1;
        }
    }
    if (!preview.empty() && !MakeDirectory(preview)) {
        std::fprintf(stderr, "make_game_data: cannot make the folder %s\n", preview.c_str());
        return 1;
    }
    if (!LoadFaces(QUENDRA_FONT_DIR)) return 1;

    // Music takes longest: it encodes on its own threads while the sheets are drawn here.
    auto music = std::async(std::launch::async, MakeMusic, game + "/dat");
    auto effects = std::async(std::launch::async, MakeSoundEffects, game + "/se");
    bool ok = MakeSheets(game + "/dat", preview.empty() ? "" : preview + "/sprites.png");
    ok = effects.get() && ok;
    ok = music.get() && ok;

    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("make_game_data: %s in %.1f s\n", ok ? "done" : "FAILED", seconds);
    return ok ? 0 : 1;
}
