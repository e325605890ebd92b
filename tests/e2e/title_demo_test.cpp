// The program from its entry point, headless in a copy of the game's folder: left idle at the
// title it plays both demo replays to their own ends and comes back to the title each time; and
// a player's round through a practice game, its pause menu and the configuration, back to the
// title and out, with the settings file checked afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/settings.h"
#include "e2e/game_program_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGameDir = QUENDRA_GAME_DIR;
constexpr int LOGO_FRAMES = 64;
constexpr int MENU_FADE_FRAMES = 32;
constexpr int TITLE_IDLE_TIMEOUT_FRAMES = 1218;
constexpr int A_GOOD_MINUTE = 60 * 60;
constexpr int RAW_UP = RAW_INPUT_UP;
constexpr int RAW_DOWN = RAW_INPUT_DOWN;
constexpr int RAW_LEFT = RAW_INPUT_LEFT;
constexpr int RAW_SHOT = RAW_INPUT_BUTTON1;
constexpr int RAW_BREAK = RAW_INPUT_BUTTON2;
constexpr int RAW_PAUSE = RAW_INPUT_BUTTON9;

std::vector<uint8_t> ReadBytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

int32_t WordOfFile(const fs::path& name, int n) {
    std::vector<uint8_t> b = ReadBytes(name);
    if (b.size() < static_cast<size_t>(4 * n + 4)) return 0;
    return static_cast<int32_t>(b[4 * n] | b[4 * n + 1] << 8 | b[4 * n + 2] << 16 |
                                static_cast<uint32_t>(b[4 * n + 3]) << 24);
}

class TitleDemoTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kGameDir / "dat/qnddemo0.rpy"))
            << "the demo replays have not been recorded";
        char tmpl[] = "/tmp/quendra_title_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* sub : {"dat", "se"})
            fs::copy(kGameDir / sub, dir_ / sub, fs::copy_options::recursive);
        fs::create_directories(dir_ / "replay");
        game_program::EnterGameFolder(dir_, old_);
        for (int32_t& s : gSettings) s = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
        ASSERT_EQ(SaveSettings(), SETTINGS_FILE_BYTES);
        settings_.assign(gSettings, gSettings + SETTINGS_WORDS);
    }
    void TearDown() override { game_program::LeaveGameFolder(dir_, old_); }

    std::vector<int32_t> SavedSettings() {
        std::vector<uint8_t> bytes = ReadBytes(dir_ / "reconfig.cfg");
        EXPECT_EQ(bytes.size(), static_cast<size_t>(SETTINGS_FILE_BYTES));
        for (int i = 0; i < SETTINGS_WORDS; i++)
            gSettings[i] = WordOfFile(dir_ / "reconfig.cfg", i);
        UnscrambleSettings();
        return std::vector<int32_t>(gSettings, gSettings + SETTINGS_WORDS);
    }

    fs::path dir_, old_;
    std::vector<int32_t> settings_;
};

// What the idle program showed, pump by pump.
struct DemoSeen {
    int32_t info = 0;
    int frames = 0;
    int aliveFrames = 0;
    int score = 0;
    int endState = 0;
    int titlePumpsBefore = 0;  // pumps without play since the previous demo (logo included)
};
struct Idle {
    int lastFrame = 0;
    int quietPumps = 0;
    std::vector<DemoSeen> demos;
};

// A pump in which the stage frame count moved on belongs to a demo; any other to the title
// (after the second demo: closed once the title is back for a while).
void WatchIdleProgram(int, void* user) {
    Idle& idle = *static_cast<Idle*>(user);
    int frame = GameStateAttr(GS_FRAME);
    bool playFrame = frame != idle.lastFrame && frame > 0;
    idle.lastFrame = frame;
    if (!playFrame) {
        idle.quietPumps++;
        if (idle.demos.size() == 2 && idle.quietPumps > 200) KitTestRequestClose();
        return;
    }
    if (frame == 1) {
        idle.demos.push_back(DemoSeen{});
        idle.demos.back().info = GetReplayWord(REPLAY_HDR_INFO);
        idle.demos.back().titlePumpsBefore = idle.quietPumps;
    }
    idle.quietPumps = 0;
    DemoSeen& d = idle.demos.back();
    d.frames++;
    if (ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) >= 1) d.aliveFrames = d.frames;
    d.score = GameStateAttr(GS_SCORE);
    d.endState = GameStateAttr(GS_PLAY_STATE);
    if (!(GameStateAttr(GS_MODE_FLAGS) & MODE_DEMO)) KitTestRequestClose();  // not a demo at all
}

}  // namespace

TEST_F(TitleDemoTest, LeftIdleTheTitlePlaysEachDemoToItsOwnEndAndComesBack) {
    Idle idle;
    KitTestSetInput(0);
    KitTestSetPumpHook(WatchIdleProgram, &idle);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);

    ASSERT_EQ(idle.demos.size(), 2u);
    for (int n = 0; n < DEMO_REPLAYS; n++) {
        SCOPED_TRACE("demo " + std::to_string(n));
        const fs::path file = dir_ / "dat" / ("qnddemo" + std::to_string(n) + ".rpy");
        const DemoSeen& d = idle.demos[n];
        EXPECT_EQ(d.info, WordOfFile(file, REPLAY_HDR_INFO)) << "the demos take turns from demo 0";
        // The title came first each time and waited out its idle timeout.
        EXPECT_GE(d.titlePumpsBefore, TITLE_IDLE_TIMEOUT_FRAMES);
        EXPECT_LT(d.titlePumpsBefore, TITLE_IDLE_TIMEOUT_FRAMES + LOGO_FRAMES + 10);
        // Played to the end the recording had, with the recorded score, after a good minute.
        EXPECT_EQ(d.score, WordOfFile(file, REPLAY_HDR_SCORE));
        EXPECT_GT(d.score, 0);
        EXPECT_TRUE(d.endState == PLAY_STATE_LIFE_LOST || d.endState == PLAY_STATE_AREA_DONE)
            << "state " << d.endState;
        EXPECT_GE(d.aliveFrames, A_GOOD_MINUTE);
    }
    EXPECT_NE(InfoArea(idle.demos[0].info), InfoArea(idle.demos[1].info)) << "two different areas";
}

TEST_F(TitleDemoTest, APracticeGamePausedIntoTheConfigurationThenLeftForTheTitleAndTheExit) {
    std::vector<int> words;
    auto idle = [&](int n) { words.insert(words.end(), n, 0); };
    auto press = [&](int raw, int times = 1) {
        for (int i = 0; i < times; i++) words.insert(words.end(), {raw, 0});
    };
    idle(LOGO_FRAMES + MENU_FADE_FRAMES);
    press(RAW_DOWN, 2);            // practice
    press(RAW_SHOT, 3);            // difficulty as it was, the only area reached, go
    idle(MENU_FADE_FRAMES + 120);  // the title's fade-out, the area's fade-in, some play
    press(RAW_PAUSE);
    press(RAW_DOWN, 2);  // "CONFIG MENU"
    press(RAW_SHOT);
    press(RAW_DOWN, 2);  // from "EXIT" to "BGM VOLUME", past the items out of reach
    press(RAW_LEFT, 3);
    press(RAW_UP, 2);  // back up to "EXIT"
    press(RAW_SHOT);
    idle(1);  // the pause menu's frame that opened the configuration ends with its own pump
    press(RAW_UP, 3);  // "RETURN TITLE"
    press(RAW_SHOT);
    idle(16 + MENU_FADE_FRAMES + 10);  // the play's fade-out, the title's fade-in
    press(RAW_BREAK);
    press(RAW_SHOT);
    KitTestSetInputScript(words);
    struct Close {
        int at;
    } close{static_cast<int>(words.size()) + 300};
    KitTestSetPumpHook(
        [](int pump, void* user) {
            if (pump >= static_cast<Close*>(user)->at) KitTestRequestClose();
        },
        &close);

    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
    EXPECT_LT(KitTestPumpCount(), close.at) << "the exit was chosen, the window was not closed";
    EXPECT_FALSE(gRestartRequested);
    // The game that ran was the practice, and the pause menu's "RETURN TITLE" ended it.
    EXPECT_EQ(GameStateAttr(GS_MODE_FLAGS), MODE_PLAY | MODE_PRACTICE);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
    EXPECT_GT(GameStateAttr(GS_FRAME), 100);

    std::vector<int32_t> expected = settings_;
    expected[SETTING_BGM_VOLUME] = 97;
    expected[SETTING_SCRAMBLE_SEED] = 0;
    std::vector<int32_t> saved = SavedSettings();
    // The play clocks ran during the game; everything else is as it was but the music volume.
    saved[SETTING_PLAYTIME] = expected[SETTING_PLAYTIME];
    saved[SETTING_TOTALTIME] = expected[SETTING_TOTALTIME];
    EXPECT_EQ(saved, expected);
}

// Not a check but a way to look: the menus as the player sees them, saved as pictures under the
// build folder (the back screen, and the X window as presented when there is one). Run it alone
// on a display, for instance under xvfb-run with SDL_VIDEODRIVER=x11 and
// --gtest_also_run_disabled_tests --gtest_filter=TitleDemoTest.DISABLED_*.
TEST_F(TitleDemoTest, DISABLED_PicturesOfTheMenus) {
    const fs::path out = fs::path(QUENDRA_BINARY_DIR) / "menu_pictures";
    fs::create_directories(out);
    gSettings[SETTING_FURTHEST_AREA + 1] = 2;
    gSettings[PracticeBestSlot(1, 0)] = 1234560;
    gSettings[PracticeBestSlot(1, 1)] = 98760;
    gSettings[SETTING_CONTINUE_AREA] = 1;
    ASSERT_EQ(SaveSettings(), SETTINGS_FILE_BYTES);

    struct Shots {
        std::vector<int> words;
        std::vector<std::pair<int, std::string>> at;
        std::string dir;
    } shots;
    shots.dir = out.string();
    auto idle = [&](int n) { shots.words.insert(shots.words.end(), n, 0); };
    auto press = [&](int raw, int times = 1) {
        for (int i = 0; i < times; i++) shots.words.insert(shots.words.end(), {raw, 0});
    };
    auto shot = [&](const char* name) {
        shots.at.push_back({static_cast<int>(shots.words.size()), name});
    };
    idle(LOGO_FRAMES + MENU_FADE_FRAMES + 60);
    shot("1_title");
    press(RAW_DOWN, 2);
    press(RAW_SHOT);
    idle(60);
    shot("2_difficulty");
    press(RAW_SHOT);
    idle(60);
    shot("3_area");
    press(RAW_SHOT);
    idle(MENU_FADE_FRAMES + 200);
    press(RAW_PAUSE);
    idle(10);
    shot("4_pause");
    press(RAW_DOWN, 2);
    press(RAW_SHOT);
    press(RAW_DOWN, 2);
    idle(10);
    shot("5_config_in_game");
    press(RAW_UP, 2);
    press(RAW_SHOT);
    idle(1);
    press(RAW_UP, 3);
    press(RAW_SHOT);
    idle(16 + MENU_FADE_FRAMES + 10);
    press(RAW_UP, 2);
    press(RAW_SHOT);
    idle(2 * MENU_FADE_FRAMES + 10);
    shot("6_config_title");
    press(RAW_UP);
    press(RAW_SHOT);
    press(RAW_DOWN);
    idle(10);
    shot("7_key_assign");
    press(RAW_UP);
    press(RAW_SHOT);
    press(RAW_BREAK);
    press(RAW_SHOT);
    idle(2 * MENU_FADE_FRAMES + TITLE_IDLE_TIMEOUT_FRAMES + 1500);
    shot("8_demo");
    idle(1500);
    shot("9_demo_later");
    KitTestSetInputScript(shots.words);
    KitTestSetPumpHook(
        [](int pump, void* user) {
            Shots& s = *static_cast<Shots*>(user);
            if (pump >= static_cast<int>(s.words.size())) KitTestRequestClose();
            for (const auto& [at, name] : s.at) {
                if (at != pump) continue;
                std::string base = s.dir + "/" + name;
                FILE* f = std::fopen((base + ".ppm").c_str(), "wb");
                if (!f) return;
                std::fprintf(f, "P6\n640 480\n255\n");
                const uint32_t* pixels = KitTestBackScreen();
                for (int i = 0; i < 640 * 480; i++) {
                    unsigned char rgb[3] = {static_cast<unsigned char>(pixels[i] >> 16),
                                            static_cast<unsigned char>(pixels[i] >> 8),
                                            static_cast<unsigned char>(pixels[i])};
                    std::fwrite(rgb, 1, 3, f);
                }
                std::fclose(f);
                std::string convert =
                    "convert " + base + ".ppm " + base + ".png && rm " + base + ".ppm";
                if (std::system(convert.c_str()) != 0)
                    std::fprintf(stderr, "could not convert %s\n", name.c_str());
                if (std::getenv("DISPLAY")) {
                    std::string grab = "import -window root " + base + "_x11.png";
                    if (std::system(grab.c_str()) != 0)
                        std::fprintf(stderr, "could not grab %s\n", name.c_str());
                }
                std::printf("%s.png\n", base.c_str());
            }
        },
        &shots);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
}
