// record_demos: records the two demo replays the idle title plays, by playing a practice game of
// an area headless on a virtual clock with the demo bot at the keys, and checks that each file
// plays back to the very end it was recorded with. They are recorded with the game as built, so
// they always match its stage scripts, kind tables and order of random draws.
//
// usage: record_demos GAME_DIR SCRATCH_DIR    (writes GAME_DIR/dat/qnddemo0.rpy and 1)
//        record_demos --play GAME_DIR [--hashes]
//            plays both back and prints how each ended, so that two builds, or one build on
//            processors whose maths library differs, can be held to the same ends; --hashes adds
//            one hash of every played frame's object table (the game state among it) and effects
//        record_demos --record-long FILE       (a long game by the demo bot, and its end)
//        record_demos --play-file FILE [--hashes]
//            plays a replay file whole from its first area, as the browser does, and prints its end
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "base/angles.h"
#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
#include "tools/record_demos/demo_bot.h"
#include "tools/record_demos/word_hasher.h"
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
// A demo still going after six minutes has hung; a whole game may run as long as a replay holds.
constexpr int GIVE_UP_FRAMES = 60 * 60 * 6;
constexpr int GIVE_UP_WHOLE_GAME_FRAMES = REPLAY_WORDS;

// The long game: continued from area 4 (the bot falls early in areas 2 and 3) on the easiest
// difficulty with every stock and the bot careful throughout, so that it plays the last two areas
// and their bosses, some forty thousand frames through the stage scripts' trigonometry.
constexpr DemoPlan LONG_GAME = {3, 0, 4, REPLAY_WORDS};
constexpr uint32_t LONG_GAME_CLOCK = 2000003;

// The object table (the game state among it) and the effect pool, all but the mode flags, which
// tell a playback from its recording.
void AddTables(Hasher& h) {
    const int flags = GS_MODE_FLAGS * OBJECT_SLOTS + gGameStateSlot;
    h.Add(gObjects, flags);
    h.Add(gObjects + flags + 1, OBJECT_ATTRS * OBJECT_SLOTS - flags - 1);
    h.Add(gEffects, EFFECT_ATTRS * EFFECT_SLOTS);
}

struct Watch {
    bool recording;
    bool wholeGame;  // a game of every area: an area's end is not the game's
    bool hashing;
    int lastFrame;
    int lastArea;     // the area of the last play frame
    int frames;       // play frames
    int aliveFrames;  // play frames with the ship alive
    bool timedOut;
    Hasher frameHash;  // every play frame's tables, in order
};
Watch gWatch;

bool GameHasEnded() {
    int state = GameStateAttr(GS_PLAY_STATE);
    if (state == PLAY_STATE_LIFE_LOST && GameStateAttr(GS_STOCKS) < 1) return true;
    if (state != PLAY_STATE_AREA_DONE) return false;
    // The next area is set up before a pump can see the end of the one before.
    return !gWatch.wholeGame || gWatch.lastArea >= AREAS - 1;
}

// Between frames: a pump in which the play frame count moved is a play frame, and the bot answers
// it; the first pump after the game's end belongs to the results screen, which is closed
// unseen, as is a game that runs on too long.
void WatchHook(int, void*) {
    int frame = GameStateAttr(GS_FRAME);
    if (frame != gWatch.lastFrame) {
        gWatch.lastFrame = frame;
        gWatch.lastArea = GameStateAttr(GS_AREA);
        gWatch.frames++;
        if (ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) >= 1) gWatch.aliveFrames = gWatch.frames;
        if (gWatch.hashing) AddTables(gWatch.frameHash);
        if (gWatch.recording) KitTestSetInput(NextDemoBotInput());
        if (gWatch.frames > (gWatch.wholeGame ? GIVE_UP_WHOLE_GAME_FRAMES : GIVE_UP_FRAMES)) {
            gWatch.timedOut = true;
            KitTestRequestClose();
        }
        return;
    }
    if (GameHasEnded()) KitTestRequestClose();
}

void StartRun(bool recording, uint32_t clockStart, bool wholeGame = false, bool hashing = false) {
    KitTestResetSystem();
    KitTestUseVirtualClock(clockStart);
    KitTestSetInput(0);
    gWatch =
        Watch{recording, wholeGame, hashing, 0, 0, 0, 0, false, {}};  // frame counts start at 0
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
bool PlayDemoBack(int n, const DemoPlan& plan, bool hashing = false) {
    if (LoadDemo(n) < 0) {
        std::fprintf(stderr, "record_demos: demo %d does not load\n", n);
        return false;
    }
    ResetSettingsToDefaults();
    SetSetting(SETTING_DIFFICULTY, plan.difficulty);
    SetSetting(SETTING_PLAYER_STOCKS, plan.stocks);
    StartRun(false, CLOCK_START, false, hashing);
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

// A fingerprint of the last bits the maths library gives over a sweep of arguments, so that a run
// shows which variants of sin, cos and atan2 the processor and GLIBC_TUNABLES put in play.
void PrintMathsVariants() {
    Hasher sines, cosines, arcs;
    for (int a = -20000; a <= 20000; a++) {
        const double angle = a * PI_SINGLE / 512;
        const double s = std::sin(angle), c = std::cos(angle);
        sines.AddDouble(s);
        cosines.AddDouble(c);
    }
    for (int y = -300; y <= 300; y += 3)
        for (int x = -300; x <= 300; x += 3) {
            const double arc = std::atan2(static_cast<double>(y), static_cast<double>(x));
            arcs.AddDouble(arc);
        }
    std::printf("maths: sin %016llx, cos %016llx, atan2 %016llx\n",
                static_cast<unsigned long long>(sines.Result()),
                static_cast<unsigned long long>(cosines.Result()),
                static_cast<unsigned long long>(arcs.Result()));
}

// How the run just watched ended, on one line after the caller's name for the game.
void PrintEnd(const char* name) {
    Hasher world;
    AddTables(world);
    std::printf("%s: %d frames, score %d, state %d, area %d, world %016llx", name, gWatch.frames,
                GameStateAttr(GS_SCORE), GameStateAttr(GS_PLAY_STATE), GameStateAttr(GS_AREA),
                static_cast<unsigned long long>(world.Result()));
    if (gWatch.hashing)
        std::printf(", frames %016llx", static_cast<unsigned long long>(gWatch.frameHash.Result()));
    std::printf("\n");
}

// Plays every demo in GAME_DIR back as the title does and prints where each ended.
int PlayDemos(const fs::path& gameDir, bool hashes) {
    fs::current_path(gameDir);
    if (hashes) PrintMathsVariants();
    for (int n = 0; n < DEMO_REPLAYS; n++) {
        if (!PlayDemoBack(n, PLANS[n], hashes)) return 1;
        PrintEnd(("demo " + std::to_string(n)).c_str());
    }
    return 0;
}

// Runs play with a folder of the run's own as the working folder: whatever the game writes lands
// there, and its replay/ holds the game's slots. The folder is removed afterwards; 1 when there
// is none.
int InScratchFolder(const std::function<int()>& play) {
    std::string pattern = (fs::temp_directory_path() / "record_demos-XXXXXX").string();
    std::error_code error;
    if (!mkdtemp(pattern.data()) ||
        !fs::create_directory(fs::path(pattern) / REPLAY_FOLDER, error)) {
        std::fprintf(stderr, "record_demos: no scratch folder in %s\n",
                     fs::temp_directory_path().c_str());
        return 1;
    }
    const fs::path scratch = pattern;
    const fs::path old = fs::current_path();
    fs::current_path(scratch);
    const int result = play();
    fs::current_path(old);
    fs::remove_all(scratch, error);
    return result;
}

// Plays the replay FILE back whole, as the browser plays a saved game from its first area, and
// prints where it ended. The game reads replays only from its slots, so the file is given one in
// a scratch folder.
int PlayReplayFile(const fs::path& file, bool hashes) {
    return InScratchFolder([&] {
        char slot[FILE_NAME_CHARS];
        NameReplayFile(slot, 0);
        std::error_code error;
        fs::copy_file(file, slot, error);
        if (error || LoadReplay(0) != 1) {
            std::fprintf(stderr, "record_demos: the replay %s does not load\n", file.c_str());
            return 1;
        }
        if (hashes) PrintMathsVariants();
        ResetSettingsToDefaults();
        StartRun(false, CLOCK_START, true, hashes);
        int first = 0, last = 0;
        GetLoadedReplayAreas(&first, &last);
        RunGame(first, MODE_PLAY | MODE_PLAYBACK);
        EndRun();
        PrintEnd(file.filename().c_str());
        return 0;
    });
}

// Records a whole game by the demo bot into FILE and prints its end as --play-file FILE --hashes
// prints it, every frame's hash among it: a playback of the file must print the same line.
int RecordLongGame(const fs::path& file) {
    return InScratchFolder([&] {
        ResetSettingsToDefaults();
        SetSetting(SETTING_DIFFICULTY, LONG_GAME.difficulty);
        SetSetting(SETTING_PLAYER_STOCKS, LONG_GAME.stocks);
        ResetDemoBot({LONG_GAME.carefulFrames});
        StartRun(true, LONG_GAME_CLOCK, true, true);
        RunGame(LONG_GAME.area, MODE_PLAY);
        EndRun();
        const Watch recorded = gWatch;
        FillHeader(LONG_GAME);
        std::error_code error;
        char slot[FILE_NAME_CHARS];
        NameReplayFile(slot, 0);
        const bool saved = !recorded.timedOut && SaveReplay(0);
        if (saved) fs::copy_file(slot, file, fs::copy_options::overwrite_existing, error);
        if (!saved || error) {
            std::fprintf(stderr, "record_demos: the long game was not %s\n",
                         recorded.timedOut ? "ended" : ("written to " + file.string()).c_str());
            return 1;
        }
        gWatch = recorded;
        PrintEnd(file.filename().c_str());
        return 0;
    });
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
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool hashes = argc == 4 && std::string(argv[3]) == "--hashes";
    const bool playing = mode == "--play" || mode == "--play-file";
    if (!(argc == 3 || (playing && hashes))) {
        std::fprintf(stderr,
                     "usage: record_demos GAME_DIR SCRATCH_DIR | --play GAME_DIR [--hashes] |\n"
                     "       --record-long FILE | --play-file FILE [--hashes]\n");
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (mode == "--play") return PlayDemos(fs::absolute(argv[2]), hashes);
    if (mode == "--play-file") return PlayReplayFile(fs::absolute(argv[2]), hashes);
    if (mode == "--record-long") return RecordLongGame(fs::absolute(argv[2]));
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
