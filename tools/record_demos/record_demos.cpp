// record_demos: records the two demo replays the idle title plays, by playing a practice game of
// an area headless on a virtual clock with the demo bot at the keys, and checks that each file
// plays back to the very end it was recorded with. They are recorded with the game as built, so
// they always match its stage scripts, kind tables and order of random draws.
//
// usage: record_demos GAME_DIR SCRATCH_DIR   (writes GAME_DIR/dat/qnddemo0.rpy and 1)
//        record_demos --play GAME_DIR          (plays both back and prints how each ended, so
//                                               that two builds can be held to the same ends)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
#include "tools/record_demos/demo_bot.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace fs = std::filesystem;

namespace {

struct DemoPlan {
    int area;
    int difficulty;
    int stocks;         // the stock setting: 0 is a single ship, so the game ends with its loss
    int carefulFrames;  // about a minute of good play before the ship stops dodging
};
constexpr DemoPlan PLANS[DEMO_REPLAYS] = {
    {0, 1, 0, 55 * 60},
    {2, 1, 0, 55 * 60},
};

// Each attempt starts the clock elsewhere and so plays with another seed; the first attempt
// whose ship lives a good minute is kept, else the one whose ship lived longest.
constexpr int ATTEMPTS = 12;
constexpr int GOOD_MINUTE_FRAMES = 60 * 60;
constexpr uint32_t CLOCK_START = 1000000;
constexpr uint32_t CLOCK_STEP_PER_DEMO = 100003;
constexpr uint32_t CLOCK_STEP_PER_ATTEMPT = 7919;
// A game still going after six minutes has hung.
constexpr int GIVE_UP_FRAMES = 60 * 60 * 6;

struct Watch {
    bool recording;
    int lastFrame;
    int frames;       // play frames
    int aliveFrames;  // play frames with the ship alive
    bool timedOut;
};
Watch gWatch;

bool GameHasEnded() {
    int state = GameStateAttr(GS_PLAY_STATE);
    return state == PLAY_STATE_AREA_DONE ||
           (state == PLAY_STATE_LIFE_LOST && GameStateAttr(GS_STOCKS) < 1);
}

// Between frames: a pump in which the play frame count moved is a play frame, and the bot answers
// it; the first pump after the game's end belongs to the results screen, which is closed
// unseen, as is a game that runs on too long.
void WatchHook(int, void*) {
    int frame = GameStateAttr(GS_FRAME);
    if (frame != gWatch.lastFrame) {
        gWatch.lastFrame = frame;
        gWatch.frames++;
        if (ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) >= 1) gWatch.aliveFrames = gWatch.frames;
        if (gWatch.recording) KitTestSetInput(NextDemoBotInput());
        if (gWatch.frames > GIVE_UP_FRAMES) {
            gWatch.timedOut = true;
            KitTestRequestClose();
        }
        return;
    }
    if (GameHasEnded()) KitTestRequestClose();
}

void StartRun(bool recording, uint32_t clockStart) {
    KitTestResetSystem();
    KitTestUseVirtualClock(clockStart);
    KitTestSetInput(0);
    gWatch = Watch{recording, 0, 0, 0, false};  // every game starts its frame count at 0
    KitTestSetPumpHook(WatchHook, nullptr);
}

void EndRun() {
    KitTestSetPumpHook(nullptr, nullptr);
    KitTestClearInput();
    KitTestResetSystem();
}

struct Recording {
    int frames;
    int aliveFrames;
    int score;
    int playState;
};

// The header words the results screen would fill in before saving; the date stays 0 so that
// every build writes the same bytes.
void FillHeader(const DemoPlan& plan) {
    SetReplayWord(REPLAY_HDR_SCORE, GameStateAttr(GS_SCORE));
    SetReplayWord(REPLAY_HDR_DIFFICULTY, plan.difficulty);
    SetReplayWord(REPLAY_HDR_INFO, MakeRecordInfoWord(GameStateAttr(GS_AREA), plan.stocks,
                                                      GameStateAttr(GS_PHASE_LEVEL), 0));
    SetReplayWord(REPLAY_HDR_SUSHI, GameStateAttr(GS_SUSHI_COUNT));
}

Recording Record(const DemoPlan& plan, uint32_t clockStart) {
    ResetSettingsToDefaults();
    SetSetting(SETTING_DIFFICULTY, plan.difficulty);
    SetSetting(SETTING_PLAYER_STOCKS, plan.stocks);
    ResetDemoBot({plan.carefulFrames});
    StartRun(true, clockStart);
    RunGame(plan.area, MODE_PLAY | MODE_PRACTICE);
    EndRun();
    Recording r{gWatch.frames, gWatch.aliveFrames, GameStateAttr(GS_SCORE),
                GameStateAttr(GS_PLAY_STATE)};
    if (gWatch.timedOut) r.playState = -1;
    return r;
}

// Plays demo n back as the title does, with the settings it was recorded with.
bool PlayDemoBack(int n, const DemoPlan& plan) {
    if (LoadDemo(n) < 0) {
        std::fprintf(stderr, "record_demos: demo %d does not load\n", n);
        return false;
    }
    ResetSettingsToDefaults();
    SetSetting(SETTING_DIFFICULTY, plan.difficulty);
    SetSetting(SETTING_PLAYER_STOCKS, plan.stocks);
    StartRun(false, CLOCK_START);
    RunGame(plan.area, MODE_PLAY | MODE_SINGLE_AREA | MODE_DEMO | MODE_PLAYBACK);
    EndRun();
    return true;
}

// Plays demo n back and compares its end with the recording's.
bool PlaysBackAsRecorded(int n, const DemoPlan& plan, const Recording& r) {
    if (!PlayDemoBack(n, plan)) return false;
    Recording p{gWatch.frames, gWatch.aliveFrames, GameStateAttr(GS_SCORE),
                GameStateAttr(GS_PLAY_STATE)};
    if (gWatch.timedOut || p.frames != r.frames || p.score != r.score ||
        p.playState != r.playState) {
        std::fprintf(stderr,
                     "record_demos: demo %d played back to frame %d with score %d (state %d), "
                     "recorded to frame %d with score %d (state %d)\n",
                     n, p.frames, p.score, p.playState, r.frames, r.score, r.playState);
        return false;
    }
    return true;
}

// FNV-1a over the object table and the effect pool as they stand.
uint64_t HashWorld() {
    uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&h](const int32_t* words, size_t n) {
        for (size_t i = 0; i < n; i++) {
            uint32_t w = static_cast<uint32_t>(words[i]);
            for (int b = 0; b < 4; b++) h = (h ^ ((w >> (8 * b)) & 0xFF)) * 0x100000001B3ull;
        }
    };
    add(gObjects, std::size(gObjects));
    add(gEffects, std::size(gEffects));
    return h;
}

// Plays every demo in GAME_DIR back as the title does and prints where each ended.
int PlayDemos(const fs::path& gameDir) {
    fs::current_path(gameDir);
    for (int n = 0; n < DEMO_REPLAYS; n++) {
        if (!PlayDemoBack(n, PLANS[n])) return 1;
        std::printf("demo %d: %d frames, score %d, state %d, world %016llx\n", n, gWatch.frames,
                    GameStateAttr(GS_SCORE), GameStateAttr(GS_PLAY_STATE),
                    static_cast<unsigned long long>(HashWorld()));
    }
    return 0;
}

bool MakeDemo(int n, const fs::path& gameDir, const fs::path& scratch) {
    const DemoPlan& plan = PLANS[n];
    Recording best{};
    uint32_t bestClock = 0;
    for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
        uint32_t clock = CLOCK_START + CLOCK_STEP_PER_DEMO * n + CLOCK_STEP_PER_ATTEMPT * attempt;
        Recording r = Record(plan, clock);
        if (r.playState < 0) continue;
        if (r.aliveFrames > best.aliveFrames) {
            best = r;
            bestClock = clock;
        }
        if (r.aliveFrames >= GOOD_MINUTE_FRAMES) break;
    }
    if (best.frames == 0) {
        std::fprintf(stderr, "record_demos: no game of area %d ended\n", plan.area + 1);
        return false;
    }
    if (best.aliveFrames < GOOD_MINUTE_FRAMES)
        std::fprintf(stderr, "record_demos: warning: the ship of demo %d lives only %d s\n", n,
                     best.aliveFrames / 60);
    // Recorded again so the buffer holds the chosen game.
    Recording r = Record(plan, bestClock);
    FillHeader(plan);

    fs::current_path(scratch);
    std::error_code error;
    fs::remove(scratch / "replay/qndrpy00.rpy", error);  // a save never replaces the last demo
    int slot = -1;
    if (!SaveReplay(0, &slot) || slot != 0) {
        std::fprintf(stderr, "record_demos: cannot write %s\n", (scratch / "replay").c_str());
        return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, DEMO_FILE_FORMAT, n);
    fs::copy_file(scratch / "replay/qndrpy00.rpy", gameDir / name,
                  fs::copy_options::overwrite_existing, error);
    if (error) {
        std::fprintf(stderr, "record_demos: cannot write %s: %s\n", (gameDir / name).c_str(),
                     error.message().c_str());
        return false;
    }
    fs::current_path(gameDir);  // where the title finds its demos
    bool same = PlaysBackAsRecorded(n, plan, r);
    fs::current_path(scratch);
    if (!same) return false;
    std::printf("record_demos: %s, area %d: %d frames (%d s), score %d, %s\n", name, plan.area + 1,
                r.frames, r.frames / 60, r.score,
                r.playState == PLAY_STATE_AREA_DONE ? "area cleared" : "ship lost");
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: record_demos GAME_DIR SCRATCH_DIR | --play GAME_DIR\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (std::string(argv[1]) == "--play") return PlayDemos(fs::absolute(argv[2]));
    const fs::path gameDir = fs::absolute(argv[1]);
    const fs::path scratch = fs::absolute(argv[2]);
    std::error_code error;
    fs::create_directories(scratch / "replay", error);
    fs::create_directories(gameDir / "dat", error);
    fs::current_path(scratch);  // whatever the game writes while recording lands here
    for (int n = 0; n < DEMO_REPLAYS; n++)
        if (!MakeDemo(n, gameDir, scratch)) return 1;
    KitTestUseRealClock();
    return 0;
}
