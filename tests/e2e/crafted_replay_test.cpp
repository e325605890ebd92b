// A replay crafted to start an area at the largest score: the game plays it on with the score
// wrapping around as a 32-bit word, exactly as the same game does from a score of 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/wrapping.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/objects.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGameDir = QUENDRA_GAME_DIR;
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
        std::ifstream in(kGameDir / "dat/qnddemo1.rpy", std::ios::binary);
        demo_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        std::vector<char> bytes = demo_;
        const int area = InfoArea(ReadWord(bytes, REPLAY_HDR_INFO));
        PutWord(bytes, REPLAY_HDR_AREA_SCORE + area - 1, start);
        PutWord(bytes, REPLAY_HDR_MODE_FLAGS, MODE_PLAY);
        std::ofstream(dir_ / "dat/qnddemo1.rpy", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        KitTestResetSystem();  // the last run's window close is taken back
        ClearAllObjects();     // and its ended game with it
        Watch watch;
        KitTestSetPumpHook(WatchHook, &watch);
        EXPECT_EQ(RunAttractDemo(DEMO), 0);
        KitTestSetPumpHook(nullptr, nullptr);
        return watch;
    }
    static void PutWord(std::vector<char>& bytes, size_t w, int32_t word) {
        for (int b = 0; b < 4; b++)
            bytes[4 * w + b] = static_cast<char>(static_cast<uint32_t>(word) >> (8 * b));
    }
    static int32_t ReadWord(const std::vector<char>& bytes, size_t w) {
        uint32_t v = 0;
        for (int b = 0; b < 4; b++)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[4 * w + b])) << (8 * b);
        return static_cast<int32_t>(v);
    }

    fs::path dir_, old_;
    std::vector<char> demo_;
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

}  // namespace
