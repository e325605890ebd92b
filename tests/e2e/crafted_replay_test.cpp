// Replays crafted from real ones. One starts an area at the largest score: the game plays it on
// with the score wrapping around as a 32-bit word, exactly as the same game does from a score of 0.
// Others are cut short, their size word and end marker made to agree, and played through the
// records screen: the playback stops on the end marker, says so once, and the screen comes back
// as after a whole playback.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/wrapping.h"
#include "e2e/game_program_support.h"
#include "frontend/frontend.h"
#include "frontend/menu_test_support.h"
#include "kit/kit_testing.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace fs = std::filesystem;

namespace {

using game_program::kGameDir;
using game_program::WordAt;

void PutWord(std::vector<uint8_t>& bytes, size_t w, int32_t word) {
    for (int b = 0; b < 4; b++) bytes[4 * w + b] = static_cast<uint8_t>(word >> (8 * b));
}

constexpr int DEMO = 1;      // a game of the third area: its start score comes from the header
constexpr int PUMPS = 1500;  // long enough for many hits, short of the demo's end

struct Watch {
    int pumps = 0;
    int lowestScore = INT_MAX;
};

// Watches the score on the play frames and closes the window after a fixed number of pumps.
void WatchHook(int, void* user) {
    Watch& w = *static_cast<Watch*>(user);
    w.pumps++;
    if (GameStateAttr(GS_FRAME) > 0 && GameStateAttr(GS_SCORE) < w.lowestScore)
        w.lowestScore = GameStateAttr(GS_SCORE);
    if (w.pumps == PUMPS) KitTestRequestClose();
}

class CraftedReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kGameDir / "dat/qnddemo1.rpy")) << "the demos have not been made";
        char tmpl[] = "/tmp/quendra_crafted_replay_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        fs::create_directories(dir_ / "dat");
        old_ = fs::current_path();
        fs::current_path(dir_);
        demo_ = game_program::ReadBytes(kGameDir / "dat/qnddemo1.rpy");
        ASSERT_GT(demo_.size(), 4u * REPLAY_HEADER_WORDS);

        KitTestResetSystem();
        KitTestUseVirtualClock(500000);
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
        ASSERT_EQ(InitScreen(), 0);
    }
    void TearDown() override {
        KitTestSetPumpHook(nullptr, nullptr);
        KitTestResetSystem();
        EndKit();
        ClearAllObjects();
        KitTestUseRealClock();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }

    // Plays the demo as the attract demo does, as a replay of a whole game (a practice game
    // starts from 0) whose score at the end of the area before the demo's was `start`.
    Watch PlayFrom(int32_t start) {
        std::vector<uint8_t> bytes = demo_;
        const int area = InfoArea(WordAt(bytes, REPLAY_HDR_INFO));
        PutWord(bytes, REPLAY_HDR_AREA_SCORE + area - 1, start);
        PutWord(bytes, REPLAY_HDR_MODE_FLAGS, MODE_PLAY);
        game_program::WriteBytes(dir_ / "dat/qnddemo1.rpy", bytes);
        KitTestResetSystem();  // the last run's window close is taken back
        ClearAllObjects();     // and its ended game with it
        Watch watch;
        KitTestSetPumpHook(WatchHook, &watch);
        EXPECT_EQ(RunAttractDemo(DEMO), 0);
        KitTestSetPumpHook(nullptr, nullptr);
        return watch;
    }

    fs::path dir_, old_;
    std::vector<uint8_t> demo_;
};

TEST_F(CraftedReplayTest, AnAreaStartedAtTheLargestScoreWrapsOnItsFirstPointsAndPlaysOnAsFromZero) {
    PlayFrom(0);
    const int32_t plainScore = GameStateAttr(GS_SCORE);
    const int32_t plainFrame = GameStateAttr(GS_FRAME);
    ASSERT_GT(plainScore, 0) << "the demo scores";

    const Watch crafted = PlayFrom(INT32_MAX);
    EXPECT_EQ(GameStateAttr(GS_SCORE), AddWrapping(INT32_MAX, plainScore));
    EXPECT_LT(crafted.lowestScore, 0) << "the score wrapped past the largest word";
    EXPECT_EQ(GameStateAttr(GS_FRAME), plainFrame) << "the score changed how the game went";
}

// --- Replays cut short, played in the records screen ---------------------------------------------

constexpr int NO_STAGE_FRAME = -12345;
constexpr int MAX_PLAY_FRAMES = 20000;  // far beyond any game here: one that runs on has hung
// YES to the results screen's replay offer and a confirm, round and round.
const std::vector<int> SAVE_THE_REPLAY = {0, RAW_INPUT_LEFT, 0, menu_test::RAW_SHOT, 0, 0};
const std::string ENDS_EARLY =
    "QUENDRA: replay/qndrpy00.rpy ends before its game did: the playback stops at its end marker\n";

// A game, recorded or played back, and the screens around it, through the pump hook. A play frame
// (the stage's frame count moved) is traced, the game's events act on it, and the next frame gets
// playInput. The pumps of a playback's area seek (the replay cursor moved
// on without a play frame) take nothing; every other pump is a screen's and takes the next menu
// word, round again with `cycle`. The kit calls logged up to each play frame are dropped, so that
// the log ends up holding the game's last frame and what followed it.
struct Session {
    std::vector<int> menu;
    bool cycle = false;
    int playInput = 0;
    void (*events)() = nullptr;  // acts on the game at each play frame
    std::vector<KitCall> beforePlay;
    size_t next = 0;
    int lastStageFrame = NO_STAGE_FRAME;
    int lastCursor = 0;
    std::vector<std::array<int, 3>> trace;  // area, stage frame and score of every play frame
};

// The game played: the first three areas brought to their tally at stage frame 300, the ship
// shot down at frame 200 of the fourth.
void GameEvents() {
    const int area = GameStateAttr(GS_AREA);
    const int frame = GameStateAttr(GS_FRAME);
    int32_t& life = ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE);
    if (life > 0) life = PLAYER_FULL_LIFE;
    if (area < 3 && frame == 300 && GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_PLAYING)
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_TALLY;
    if (area == 3 && frame == 200) life = 0;
}

void SessionHook(int, void* user) {
    Session& s = *static_cast<Session*>(user);
    const int stageFrame = GameStateAttr(GS_FRAME);
    const bool playFrame = stageFrame != s.lastStageFrame && stageFrame > 0;
    const bool seeking =
        !playFrame && gReplayCursor != s.lastCursor && gReplayCursor > REPLAY_HEADER_WORDS;
    s.lastStageFrame = stageFrame;
    s.lastCursor = gReplayCursor;
    if (playFrame) {
        if (s.trace.empty())
            s.beforePlay = KitTestTakeCalls();
        else
            KitTestTakeCalls();
        s.trace.push_back({GameStateAttr(GS_AREA), stageFrame, GameStateAttr(GS_SCORE)});
        if (s.events) s.events();
        KitTestSetInput(s.playInput);
        if (s.trace.size() > MAX_PLAY_FRAMES) KitTestRequestClose();
        return;
    }
    if (seeking) return;
    if (s.cycle && s.next == s.menu.size()) s.next = 0;
    KitTestSetInput(s.next < s.menu.size() ? s.menu[s.next++] : 0);
    if (s.next == s.menu.size() + 200) KitTestRequestClose();  // a screen that never leaves
}

// The play frames that a playback from the block at word `from` reads up to word `last`: every
// word after the block's zero word but the words of later blocks after their markers (a block's
// marker stands over the last frame word of the area before it).
int FramesUntil(const std::vector<uint8_t>& replay, int from, int last) {
    int frames = 0;
    for (int w = from + REPLAY_AREA_BLOCK_WORDS + 1; w <= last; w++) {
        frames++;
        if (WordAt(replay, w) == REPLAY_AREA_MARKER) w += REPLAY_AREA_BLOCK_WORDS;
    }
    return frames;
}

// The replay ended by an end marker at word `last`, its size word made to agree.
std::vector<uint8_t> CutAt(std::vector<uint8_t> replay, int last) {
    replay.resize(4 * static_cast<size_t>(last + 1));
    PutWord(replay, static_cast<size_t>(last), REPLAY_END_MARKER);
    PutWord(replay, REPLAY_HDR_BYTE_SIZE, 4 * (last + 1));
    return replay;
}

// What a frame showed, for comparing two frames; but the frame rate in the corner, which counts
// time.
constexpr int FRAME_RATE_Y = 464;
std::string Picture(const menu_test::Frame& f) {
    std::string p;
    for (const menu_test::Sprite& g : f.sprites)
        if (g.y != FRAME_RATE_Y)
            p += "sprite " + std::to_string(g.id) + " " + std::to_string(g.x) + "," +
                 std::to_string(g.y) + " " + std::to_string(g.alpha) + "\n";
    for (const menu_test::Rect& r : f.rects)
        p += "rect " + std::to_string(r.x1) + "," + std::to_string(r.y1) + " " +
             std::to_string(r.x2) + "," + std::to_string(r.y2) + " " + std::to_string(r.colour) +
             " " + std::to_string(r.alpha) + "\n";
    return p;
}

// The alpha of the black overlay over the whole screen, -1 for none.
int OverlayAlpha(const menu_test::Frame& f) {
    for (const menu_test::Rect& r : f.rects)
        if (r.x1 == 0 && r.y1 == 0 && r.x2 == 640 && r.y2 == 480 && r.filled) return r.alpha;
    return -1;
}

class CutReplayTest : public menu_test::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fs::create_directory("replay");
    }

    // The records screen: the replay tab, the only row's details, down to the area chosen, play;
    // once back, a while idle, then out with cancel.
    struct Browsed {
        int result;
        std::vector<std::array<int, 3>> trace;
        int lastOverlay;     // over the playback's last frame
        std::string before;  // the screen as it started the playback
        std::string after;   // its first frame once the playback was over
        std::string said;
    };
    Browsed Browse(const std::vector<uint8_t>& replay, int downs, void (*events)()) {
        using namespace menu_test;
        game_program::WriteBytes("replay/qndrpy00.rpy", replay);
        // What outlives a game, as a fresh program has it, so that every playback starts alike.
        gPrevInputWord = 0;
        gMuzzleFlashPending = false;
        InitGameState(1);
        GameStateAttr(GS_FRAME) = NO_STAGE_FRAME;
        Script s = Script().Idle(MENU_FADE_FRAMES + 2).Presses(RAW_INPUT_RIGHT, 3).Idle(40);
        s.Press(RAW_SHOT).Presses(RAW_INPUT_DOWN, downs).Press(RAW_SHOT);
        s.Idle(12).Presses(RAW_BREAK, 2).Idle(40);
        Session session;
        session.menu = s.words;
        session.events = events;
        Browsed b{};
        testing::internal::CaptureStderr();
        b.result = Drive(session, RunReplayBrowser);
        b.said = testing::internal::GetCapturedStderr();
        b.trace = session.trace;
        const std::vector<Frame> before = SplitFrames(session.beforePlay);
        for (size_t i = 1; i < before.size(); i++)
            if (FindBitmapText(before[i], 32, 187, "NOW LOADING"))
                b.before = Picture(before[i - 1]);
        const std::vector<Frame> after = SplitFrames(KitTestTakeCalls());
        if (after.size() >= 2) {
            b.lastOverlay = OverlayAlpha(after[0]);
            b.after = Picture(after[1]);
        }
        return b;
    }

    static int Drive(Session& s, int (*screen)()) {
        s.lastCursor = gReplayCursor;
        KitTestResetSystem();
        KitTestSetInput(0);
        KitTestTakeCalls();
        KitTestSetPumpHook(SessionHook, &s);
        const int result = screen();
        KitTestSetPumpHook(nullptr, nullptr);
        return result;
    }
};

// A four-area game and the first demo, cut inside the last area they played: played from the
// records screen, whole or that area alone, each runs frame for frame as the whole replay does
// up to the frame of the end marker and no further, says so once, and the screen is back as
// after the whole replay.
TEST_F(CutReplayTest, APlaybackStopsAtTheEndMarkerOfAReplayCutShort) {
    gSettings[SETTING_PLAYER_STOCKS] = 0;
    Session game;
    game.menu = SAVE_THE_REPLAY;
    game.cycle = true;
    game.playInput = menu_test::RAW_SHOT;
    game.events = GameEvents;
    ASSERT_EQ(Drive(game, [] { return RunGame(0, MODE_PLAY); }), 0);
    ASSERT_EQ(GameStateAttr(GS_AREA), 3);
    ASSERT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
    const std::vector<uint8_t> fourAreas = game_program::ReadBytes("replay/qndrpy00.rpy");
    ASSERT_GT(fourAreas.size(), 0u) << "the game was saved";
    const std::vector<uint8_t> demo = game_program::ReadBytes(kGameDir / "dat/qnddemo0.rpy");
    const int fourAreasEnd = static_cast<int>(fourAreas.size() / 4) - 1;
    const int demoEnd = static_cast<int>(demo.size() / 4) - 1;
    int lastBlock = REPLAY_HEADER_WORDS;
    for (int w = REPLAY_HEADER_WORDS; w < fourAreasEnd; w++)
        if (WordAt(fourAreas, w) == REPLAY_AREA_MARKER) lastBlock = w;
    ASSERT_EQ(WordAt(fourAreas, lastBlock + 1), 4) << "the fourth area's block";

    struct Case {
        const char* what;
        const std::vector<uint8_t>& whole;
        void (*events)();
        int cut;    // the word the end marker is put on
        int downs;  // the area line chosen in the details
        int from;   // the block the playback starts from
    } cases[] = {
        {"the four-area game cut inside its fourth area, played whole", fourAreas, GameEvents,
         (lastBlock + fourAreasEnd) / 2, 0, REPLAY_HEADER_WORDS},
        {"the four-area game cut inside its fourth area, that area alone", fourAreas, GameEvents,
         (lastBlock + fourAreasEnd) / 2, 3, lastBlock},
        {"the first demo cut in half", demo, nullptr, demoEnd / 2, 0, REPLAY_HEADER_WORDS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Browsed whole = Browse(c.whole, c.downs, c.events);
        const Browsed cut = Browse(CutAt(c.whole, c.cut), c.downs, c.events);

        EXPECT_EQ(whole.result, 0);
        EXPECT_EQ(cut.result, 0) << "left with cancel";
        EXPECT_EQ(whole.said, "");
        const size_t frames = static_cast<size_t>(FramesUntil(c.whole, c.from, c.cut));
        ASSERT_GT(whole.trace.size(), frames);
        EXPECT_EQ(cut.trace.size(), frames) << "played to the end marker and no further";
        const size_t same = std::min(frames, cut.trace.size());
        EXPECT_TRUE(std::equal(cut.trace.begin(), cut.trace.begin() + same, whole.trace.begin()))
            << "played otherwise than the whole replay";
        EXPECT_EQ(cut.said, ENDS_EARLY) << "said once, naming the file";
        // Back as from the whole replay: its last frame faded out, and the screen as it was.
        EXPECT_EQ(cut.lastOverlay, whole.lastOverlay);
        EXPECT_FALSE(whole.before.empty());
        EXPECT_EQ(whole.after, whole.before);
        EXPECT_EQ(cut.after, cut.before);
        NextCase();
    }
}

}  // namespace
