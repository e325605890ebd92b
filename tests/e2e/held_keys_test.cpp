// Keys held from play into the pause, through the real game driver and play loop run headless: each
// combination a player holds while playing (the shot nearly always, a direction often) is held as
// the pause key comes down and then let go, and the in-game configuration is opened with keys held.
// Whatever was held, the pause holds until the shot is pressed in it, and the game then goes on in
// the same stretch.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "e2e/game_program_support.h"
#include "frontend/menu_test_support.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace fs = std::filesystem;

namespace {

constexpr int RAW_SHOT = RAW_INPUT_BUTTON1;   // Z, the default shot key
constexpr int RAW_PAUSE = RAW_INPUT_BUTTON9;  // Esc, the default pause key
constexpr int RAW_UP = RAW_INPUT_UP;
constexpr int RAW_DOWN = RAW_INPUT_DOWN;
constexpr int RAW_LEFT = RAW_INPUT_LEFT;
constexpr int RAW_RIGHT = RAW_INPUT_RIGHT;

constexpr int PAUSE_FRAME = 120;     // the play frame whose pause step opens the menu
constexpr int PLAY_ON = 300;         // play frames after it before the test closes the window
constexpr int MAX_MENU_PUMPS = 300;  // a menu still open by then waits for input it never gets

enum class Phase { BeforePause, Paused, AfterPause };

// One game: `held` is down in play and as the pause key comes down; the menus' frames then read
// `menu`, word by word, and nothing once it has run out.
struct Game {
    int held;
    std::vector<int> menu;
    Phase phase = Phase::BeforePause;
    int lastFrame = 0;
    int stretches = 1;
    int menuPumps = 0;
};

// Nothing the stage sends may end the stretch: only the pause can.
void KeepTheShipWhole() {
    if (ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) <= 0) return;
    ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = PLAYER_FULL_LIFE;
    int32_t& shield = ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_INVULN_TIMER);
    if (shield < 2) shield = 2;  // counted down once before the enemies move
}

// A play frame's first pump is the one that finds the stage's frame count moved on; the pause
// menu opens in the pause step of play frame PAUSE_FRAME, so every pump until the count moves on
// again is one of its frames or of the configuration's (the first of them included).
void RunHook(int, void* user) {
    Game& r = *static_cast<Game*>(user);
    const int frame = GameStateAttr(GS_FRAME);
    if (r.phase == Phase::Paused) {
        if (frame == PAUSE_FRAME) {
            const size_t n = r.menuPumps++;
            KitTestSetInput(n < r.menu.size() ? r.menu[n] : 0);
            if (r.menuPumps > MAX_MENU_PUMPS) KitTestRequestClose();
            return;
        }
        r.phase = Phase::AfterPause;
    }
    if (frame == r.lastFrame || frame == 0) {  // the driver's own pump, or a screen after play
        KitTestSetInput(0);
        return;
    }
    if (frame < r.lastFrame) r.stretches++;
    r.lastFrame = frame;
    KeepTheShipWhole();
    if (r.phase == Phase::BeforePause) {
        const bool pressPause = frame == PAUSE_FRAME - 1;
        KitTestSetInput(pressPause ? r.held | RAW_PAUSE : r.held);
        if (pressPause) r.phase = Phase::Paused;
        return;
    }
    KitTestSetInput(0);
    if (frame >= PAUSE_FRAME + PLAY_ON) KitTestRequestClose();
}

class HeldKeysTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        menu_test::CopyGameFolder("held_keys", dir_);
        old_ = fs::current_path();
        fs::current_path(dir_);
        KitTestResetSystem();
        KitTestUseVirtualClock(500000);
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        ASSERT_EQ(InitScreen(), 0);
        LoadSoundEffects();
        LoadMusic();
    }
    static void TearDownTestSuite() { game_program::EndKitAndLeaveGameFolder(dir_, old_); }
    void SetUp() override { game_program::WindowedTimerSettings(); }

    // A new game from the first area; -1 once the test closed the window on it.
    static int Play(Game& r) {
        KitTestResetSystem();  // the window the last game closed opens again
        KitTestSetInput(r.held);
        KitTestSetPumpHook(RunHook, &r);
        const int result = RunGame(0, MODE_PLAY);
        KitTestSetPumpHook(nullptr, nullptr);
        return result;
    }

    // The game was paused and, once the menu let it go, played on in the same stretch until the
    // test closed the window.
    static void ExpectTheGameWentOn(const Game& r, int result) {
        EXPECT_GE(r.menuPumps, 2) << "the pause menu did not open";
        EXPECT_LT(r.menuPumps, MAX_MENU_PUMPS) << "the menu never let the game go";
        EXPECT_EQ(result, -1) << "the game ended before the test closed it";
        EXPECT_EQ(r.stretches, 1) << "the game started over";
        EXPECT_EQ(r.lastFrame, PAUSE_FRAME + PLAY_ON);
        EXPECT_LT(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
    }

    static inline fs::path dir_;
    static inline fs::path old_;
};

}  // namespace

// Esc comes down on top of the held keys and is let go first, then every other key at once; the
// pause then holds, whatever was let go, until the player presses the shot in it.
TEST_F(HeldKeysTest, KeysHeldFromPlayIntoThePauseMoveNothingAndTheGameGoesOn) {
    struct Case {
        const char* what;
        int held;
    };
    const Case cases[] = {
        {"shot", RAW_SHOT},
        {"shot and left", RAW_SHOT | RAW_LEFT},
        {"shot and right", RAW_SHOT | RAW_RIGHT},
        {"shot and up", RAW_SHOT | RAW_UP},
        {"shot, up and right", RAW_SHOT | RAW_UP | RAW_RIGHT},
        {"shot and down", RAW_SHOT | RAW_DOWN},
        {"up alone", RAW_UP},
        {"down alone", RAW_DOWN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game r{c.held, {c.held | RAW_PAUSE, c.held, c.held, c.held}};
        r.menu.insert(r.menu.end(), 30, 0);  // the player steps away
        r.menu.insert(r.menu.end(), {RAW_SHOT, 0});
        const int result = Play(r);
        ExpectTheGameWentOn(r, result);
        EXPECT_EQ(r.menuPumps, static_cast<int>(r.menu.size()) + 2)
            << "the game went on before the fresh shot's release, read in the menu's last frame "
               "(the pump after it is the paused play frame's own)";
    }
}

// Keys held from play into the pause are let go; then the configuration is opened with down and
// left held, left and the game continued.
TEST_F(HeldKeysTest, TheInGameConfigurationOpenedWithKeysHeldChangesNothingAndTheGameGoesOn) {
    struct Case {
        const char* what;
        int held;
    };
    const Case cases[] = {
        {"nothing held from play", 0},
        {"shot held from play", RAW_SHOT},
        {"shot and down held from play", RAW_SHOT | RAW_DOWN},
    };
    const int dl = RAW_DOWN | RAW_LEFT;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove("reconfig.cfg");  // saved only by a configuration left normally
        game_program::WindowedTimerSettings();
        Game r{c.held, {c.held | RAW_PAUSE, c.held, 0}};
        // Up twice to CONFIG MENU, opened by the shot let go under down and left.
        r.menu.insert(r.menu.end(), {RAW_UP, 0, RAW_UP, 0, RAW_SHOT, RAW_SHOT | dl, dl, dl, 0, 0});
        // Shot on its starting EXIT comes back; up twice to CONTINUE GAME.
        r.menu.insert(r.menu.end(), {RAW_SHOT, 0, 0, RAW_UP, 0, RAW_UP, 0, RAW_SHOT, 0});
        const int result = Play(r);
        ExpectTheGameWentOn(r, result);
        EXPECT_EQ(r.menuPumps, static_cast<int>(r.menu.size()) + 2)
            << "the game went on before CONTINUE GAME was chosen";
        EXPECT_EQ(GetSetting(SETTING_FRAME_CONTROL), FRAME_CONTROL_TIMER);
        const std::vector<int32_t> saved = menu_test::DecodeSettingsFile("reconfig.cfg");
        ASSERT_EQ(saved.size(), static_cast<size_t>(SETTINGS_WORDS))
            << "the configuration was not left normally";
        EXPECT_EQ(saved[SETTING_FRAME_CONTROL], FRAME_CONTROL_TIMER);
    }
}
