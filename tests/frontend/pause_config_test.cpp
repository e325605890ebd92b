// The pause menu and the configuration menu driven headless by input words: confirm on the
// release, the held-key rule, wrapping cursors, the in-game variant's reach, values that step
// without wrapping, the settings saved and the restart asked for only by the three options that
// need it, the key-assignment panel, and the sound sample of the effect volume.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/menu_test_support.h"

using namespace menu_test;

namespace {

constexpr int CONFIG_EXIT = 9;

// The configuration menu from the title takes input from its 33rd frame on.
Script Title() { return Script().Idle(MENU_FADE_FRAMES); }
// A menu that opens over play finds on its first frame the keys that were down as it opened
// (nothing pumps in between), and takes them as held: a press counts from its second frame.
Script Opened() { return Script().Idle(1); }

// From the starting cursor on "EXIT", down wraps to item 0 first.
Script& ToItem(Script& s, int item) { return s.Presses(RAW_DOWN, item + 1); }
// Break's release puts the cursor on "EXIT", shot's release there leaves.
Script& Leave(Script& s) { return s.Press(RAW_BREAK).Press(RAW_SHOT); }

// The entry of a list of labels drawn at (x, y + 24 k) that is at full alpha, or -1.
int HighlightedLabel(const Frame& f, int x, int y, int firstLabel, int count) {
    for (int k = 0; k < count; k++) {
        const Sprite* s = FindBitmapText(f, x, y + 24 * k, LabelTable[firstLabel + k]);
        if (s && s->alpha == 255) return k;
    }
    return -1;
}
int PauseCursor(const Frame& f) { return HighlightedLabel(f, 64, 144, LABEL_PAUSE_ITEM, 4); }
int ConfigCursor(const Frame& f) { return HighlightedLabel(f, 48, 128, LABEL_CONFIG_ITEM, 10); }
bool IsConfigFrame(const Frame& f) { return FindBitmapText(f, 16, 80, "GAME CONFIG") != nullptr; }

bool HasAnyFullScreenRect(const Frame& f) {
    for (const Rect& r : f.rects)
        if (r.x1 == 0 && r.y1 == 0 && r.x2 == 640 && r.y2 == 480) return true;
    return false;
}

bool HasFullOverlay(const Frame& f, int alpha) {
    for (const Rect& r : f.rects)
        if (r.x1 == 0 && r.y1 == 0 && r.x2 == 640 && r.y2 == 480 && r.filled && r.alpha == alpha &&
            r.colour == GetColorCode(0, 0, 31) && r.r == 255 && r.g == 255 && r.b == 255)
            return true;
    return false;
}

class PauseConfigTest : public MenuTest {
protected:
    int RunPause(const Script& s) { return Run(RunPauseMenu, s); }
    int RunConfig(bool inGame, const Script& s, int closeAt = -1) {
        return Run([inGame] { return RunConfigMenu(inGame); }, s, closeAt);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pause menu

// A shot down as the pause opens was pressed in play: its release confirms nothing, and only a
// shot pressed in the menu does, whatever else is held.
TEST_F(PauseConfigTest,
       PauseConfirmsOnTheReleaseOfAShotPressedInItAndMovesOnlyAfterAFrameWithoutKeys) {
    struct Case {
        const char* what;
        Script script;
        int result;
        int frames;
    };
    const std::vector<Case> cases = {
        {"shot held into the pause and let go, then a fresh press",
         Script().Hold(RAW_SHOT, 2).Idle(2).Press(RAW_SHOT), PAUSE_CONTINUE_GAME, 6},
        {"shot held into the pause and let go, then down and a shot press",
         Script().Hold(RAW_SHOT, 2).Idle(1).Press(RAW_DOWN).Press(RAW_SHOT), PAUSE_RETRY_GAME, 7},
        {"up to return to the title", Opened().Press(RAW_UP).Press(RAW_SHOT), PAUSE_RETURN_TITLE,
         5},
        {"down to retry", Opened().Press(RAW_DOWN).Press(RAW_SHOT), PAUSE_RETRY_GAME, 5},
        {"down held: one step, and shot let go under it still confirms",
         Opened().Hold(RAW_DOWN, 6).Hold(RAW_DOWN | RAW_SHOT, 2).Hold(RAW_DOWN, 1),
         PAUSE_RETRY_GAME, 10},
        {"a press of shot acts only on its release", Opened().Hold(RAW_SHOT, 5).Idle(3),
         PAUSE_CONTINUE_GAME, 7},
        {"break does nothing", Script().Press(RAW_BREAK).Press(RAW_SHOT), PAUSE_CONTINUE_GAME, 4},
        {"up from the first item wraps to the last, down wraps back",
         Opened().Presses(RAW_UP, 2).Press(RAW_DOWN).Press(RAW_SHOT), PAUSE_RETURN_TITLE, 9},
        // Keys held from play as the pause key comes down move nothing.
        {"shot and up held into the pause, let go together, then a shot press",
         Script()
             .Hold(RAW_SHOT | RAW_UP | RAW_PAUSE, 2)
             .Hold(RAW_SHOT | RAW_UP, 2)
             .Idle(1)
             .Press(RAW_SHOT),
         PAUSE_CONTINUE_GAME, 7},
        {"shot and down held into the pause, shot let go first, then a shot press",
         Script()
             .Hold(RAW_SHOT | RAW_DOWN | RAW_PAUSE, 2)
             .Hold(RAW_DOWN, 3)
             .Idle(1)
             .Press(RAW_SHOT),
         PAUSE_CONTINUE_GAME, 8},
        {"up held into the pause, let go, then a shot press",
         Script().Hold(RAW_UP | RAW_PAUSE, 3).Idle(1).Press(RAW_SHOT), PAUSE_CONTINUE_GAME, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        EXPECT_EQ(RunPause(c.script), c.result);
        ASSERT_EQ(static_cast<int>(frames_.size()), c.frames);
        EXPECT_EQ(frames_.back().sounds, std::vector<int>{SE_MENU_DECIDE})
            << "the confirming frame";
        EXPECT_EQ(CountSound(frames_, SE_MENU_DECIDE), 1);
        EXPECT_EQ(PauseCursor(frames_.back()), c.result);
    }
}

TEST_F(PauseConfigTest, PauseShowsTheDimmedPlayFrameWithTheCursorBoxAndHelpLine) {
    RunPause(Opened().Press(RAW_DOWN).Idle(2).Press(RAW_SHOT));
    const Frame& f = frames_[1];
    const Sprite* copy = FindSpriteAt(f, 0, 0, SPRITE_SCREEN_COPY);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->r, 63);
    EXPECT_EQ(copy->g, 63);
    EXPECT_EQ(copy->b, 95);
    EXPECT_NE(FindBitmapText(f, 48, 96, "PAUSE"), nullptr);
    ASSERT_FALSE(f.rects.empty());
    const Rect& box = f.rects.front();
    EXPECT_EQ(std::vector<int>({box.x1, box.y1, box.x2, box.y2, box.filled}),
              std::vector<int>({48, 192, 240, 208, 0}))
        << "around item 2";
    EXPECT_EQ(box.b, 127) << "tinted like the heading";
    const Text* help = FindText(f, LabelTable[LABEL_PAUSE_HELP + 2]);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->x, 128);
    EXPECT_EQ(help->y, 112);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(FindBitmapText(f, 64, 144 + 24 * i, LabelTable[LABEL_PAUSE_ITEM + i])->alpha,
                  i == 2 ? 255 : 95);
}

TEST_F(PauseConfigTest, ConfigMenuItemRunsTheInGameConfigurationAndComesBackToIt) {
    // Up twice: item 0, then the wrap to "CONFIG MENU". In the configuration, shot's release on
    // its starting item "EXIT" leaves at once; back in the pause, down wraps to item 0.
    Script s = Opened()
                   .Presses(RAW_UP, 2)
                   .Press(RAW_SHOT)
                   .Idle(3)
                   .Press(RAW_SHOT)
                   .Idle(3)
                   .Press(RAW_DOWN)
                   .Press(RAW_SHOT);
    EXPECT_EQ(RunPause(s), PAUSE_RETURN_TITLE);
    int configFrames = 0, firstConfig = -1, lastConfig = -1;
    for (int i = 0; i < static_cast<int>(frames_.size()); i++)
        if (IsConfigFrame(frames_[i])) {
            configFrames++;
            if (firstConfig < 0) firstConfig = i;
            lastConfig = i;
        }
    // Config opened by the release in frame 6 and drew its first frame as the 7th.
    EXPECT_EQ(firstConfig, 6);
    EXPECT_EQ(configFrames, 6) << "no fade-in, and the exit frame is its last";
    EXPECT_TRUE(HasFullOverlay(frames_[lastConfig], 255))
        << "the exit frame under the full overlay";
    EXPECT_FALSE(HasFullOverlay(frames_[firstConfig], 255));
    ASSERT_LT(lastConfig + 1, static_cast<int>(frames_.size()));
    const Frame& back = frames_[lastConfig + 1];
    EXPECT_EQ(PauseCursor(back), 3) << "back on CONFIG MENU";
    EXPECT_EQ(back.sounds, std::vector<int>{SE_MENU_DECIDE})
        << "the decide sound after the configuration";
    EXPECT_TRUE(SettingsFileExists()) << "the configuration saved on its exit";
}

// The in-game configuration opens on the shot's release and closes on the next, with whatever
// else the player still holds; back on the pause's CONFIG MENU, up twice is CONTINUE GAME.
TEST_F(PauseConfigTest, KeysDownAsTheInGameConfigurationOpensOrClosesActOnNothing) {
    struct Case {
        const char* what;
        int heldAtOpening, heldAtClose;
    };
    const Case cases[] = {
        {"opened with down and right held", RAW_DOWN | RAW_RIGHT, 0},
        {"opened with up and left held", RAW_UP | RAW_LEFT, 0},
        {"opened with break held", RAW_BREAK, 0},
        {"left with down held", 0, RAW_DOWN},
        {"left with up held", 0, RAW_UP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        Script s = Opened()
                       .Presses(RAW_UP, 2)
                       .Hold(RAW_SHOT, 1)
                       .Hold(c.heldAtOpening, 3)
                       .Idle(1)
                       .Hold(RAW_SHOT, 1)
                       .Hold(c.heldAtClose, 3)
                       .Idle(1)
                       .Presses(RAW_UP, 2)
                       .Press(RAW_SHOT);
        EXPECT_EQ(RunPause(s), PAUSE_CONTINUE_GAME);
        int configFrames = 0, offExit = 0;
        for (const Frame& f : frames_)
            if (IsConfigFrame(f)) {
                configFrames++;
                offExit += ConfigCursor(f) != CONFIG_EXIT;
            }
        EXPECT_EQ(configFrames, 6) << "opened on the first release, left on the second";
        EXPECT_EQ(offExit, 0) << "configuration frames with the cursor moved off EXIT";
        EXPECT_EQ(GetSetting(SETTING_FRAME_CONTROL), FRAME_CONTROL_VSYNC);
        EXPECT_EQ(CountSound(frames_, SE_MENU_MOVE), 4) << "only the four presses of up";
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration menu

TEST_F(PauseConfigTest,
       ConfigAsksForARestartOnlyWhenScreenModeColourModeOrFrameControlEndsChanged) {
    struct Case {
        const char* what;
        int item;
        std::vector<int> steps;  // raw left or right presses on the item
        int slot;
        int value;  // the slot's value afterwards
        int result;
    };
    const std::vector<Case> cases = {
        {"stocks", 0, {RAW_RIGHT}, SETTING_PLAYER_STOCKS, 3, 0},
        {"bullet slow", 1, {RAW_LEFT}, SETTING_BULLET_SLOW, BULLET_SLOW_ON, 0},
        {"screen mode",
         2,
         {RAW_LEFT},
         SETTING_SCREEN_MODE,
         SCREEN_MODE_FULL,
         CONFIG_RESTART_NEEDED},
        {"screen mode changed and back",
         2,
         {RAW_LEFT, RAW_RIGHT},
         SETTING_SCREEN_MODE,
         SCREEN_MODE_WINDOW,
         0},
        {"colour mode",
         3,
         {RAW_RIGHT},
         SETTING_COLOUR_MODE,
         COLOUR_MODE_16BIT,
         CONFIG_RESTART_NEEDED},
        {"frame rate", 4, {RAW_RIGHT}, SETTING_FRAME_RATE, FRAME_RATE_30FPS, 0},
        {"frame control",
         5,
         {RAW_RIGHT},
         SETTING_FRAME_CONTROL,
         FRAME_CONTROL_TIMER,
         CONFIG_RESTART_NEEDED},
        {"music volume", 6, {RAW_LEFT, RAW_LEFT}, SETTING_BGM_VOLUME, 98, 0},
        {"effect volume", 7, {RAW_LEFT}, SETTING_SE_VOLUME, 89, 0},
        {"nothing", 9, {}, SETTING_PLAYER_STOCKS, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        Script s = Title();
        if (c.item != CONFIG_EXIT) ToItem(s, c.item);
        for (int raw : c.steps) s.Press(raw);
        Leave(s);

        EXPECT_EQ(RunConfig(false, s), c.result);
        EXPECT_EQ(GetSetting(c.slot), c.value);
        std::vector<int32_t> saved = SavedSettings();
        ASSERT_EQ(saved.size(), static_cast<size_t>(SETTINGS_WORDS)) << "saved on the exit";
        EXPECT_EQ(saved[c.slot], c.value);
        // Shot's release on "EXIT" starts the 32-frame fade-out.
        EXPECT_EQ(frames_.size(), s.words.size() - 1 + 32);
        EXPECT_TRUE(HasFullOverlay(frames_.back(), 255));
    }
}

TEST_F(PauseConfigTest, ConfigValuesStepOncePerPressAndStopAtTheirEnds) {
    struct Case {
        const char* what;
        int item, start;
        Script presses;
        int value, moveSounds;
    };
    const std::vector<Case> cases = {
        {"music at 100, right", 6, 100, Script().Press(RAW_RIGHT), 100, 0},
        {"music at 0, left", 6, 0, Script().Press(RAW_LEFT), 0, 0},
        {"music at 50, right held", 6, 50, Script().Hold(RAW_RIGHT, 10), 51, 1},
        {"music at 50, right and left together", 6, 50, Script().Press(RAW_RIGHT | RAW_LEFT), 50,
         2},
        {"stocks at 5 ships, right", 0, 4, Script().Press(RAW_RIGHT), 4, 0},
        {"frame control on the timer, right", 5, FRAME_CONTROL_TIMER, Script().Press(RAW_RIGHT),
         FRAME_CONTROL_TIMER, 0},
        {"shot's release does not act on a value item", 1, 0, Script().Press(RAW_SHOT), 0, 0},
    };
    const int slots[] = {SETTING_PLAYER_STOCKS, SETTING_BULLET_SLOW, SETTING_SCREEN_MODE,
                         SETTING_COLOUR_MODE,   SETTING_FRAME_RATE,  SETTING_FRAME_CONTROL,
                         SETTING_BGM_VOLUME,    SETTING_SE_VOLUME};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        gSettings[slots[c.item]] = c.start;
        Script s = Title();
        ToItem(s, c.item);
        s.words.insert(s.words.end(), c.presses.words.begin(), c.presses.words.end());
        const int movesToItem = c.item + 1;
        EXPECT_EQ(RunConfig(false, s), -1);
        EXPECT_EQ(GetSetting(slots[c.item]), c.value);
        EXPECT_EQ(CountSound(frames_, SE_MENU_MOVE), movesToItem + c.moveSounds);
        EXPECT_EQ(CountSound(frames_, SE_MENU_DECIDE), 0);
        EXPECT_EQ(ConfigCursor(frames_.back()), c.item);
    }
}

TEST_F(PauseConfigTest, ConfigBreakReleaseJumpsToExitAndAClosedWindowLeavesTheFileAsItWas) {
    ASSERT_EQ(SaveSettings(), SETTINGS_FILE_BYTES);
    const std::vector<uint8_t> before = ReadBytes(dir_ / "reconfig.cfg");
    Script s = Title();
    ToItem(s, 0).Press(RAW_RIGHT).Hold(RAW_BREAK, 3).Idle(5);
    EXPECT_EQ(RunConfig(false, s), -1);
    EXPECT_EQ(ConfigCursor(frames_[MENU_FADE_FRAMES + 5]), 0)
        << "still on stocks while break is held";
    EXPECT_EQ(frames_[MENU_FADE_FRAMES + 7].sounds, std::vector<int>{SE_MENU_MOVE})
        << "on break's release";
    EXPECT_EQ(ConfigCursor(frames_.back()), CONFIG_EXIT);
    EXPECT_EQ(GetSetting(SETTING_PLAYER_STOCKS), 3);
    EXPECT_EQ(ReadBytes(dir_ / "reconfig.cfg"), before) << "nothing saved";
}

TEST_F(PauseConfigTest, InGameTheCursorKeepsToItemsFiveToNineAndTheMenuNeitherFadesInNorOut) {
    // Down from "EXIT" skips to "FRAME CONTROL", right switches it, up from there skips back.
    Script s = Opened().Press(RAW_DOWN).Press(RAW_RIGHT).Press(RAW_UP).Press(RAW_SHOT);
    EXPECT_EQ(RunConfig(true, s), CONFIG_RESTART_NEEDED) << "the result the pause menu ignores";
    EXPECT_EQ(GetSetting(SETTING_FRAME_CONTROL), FRAME_CONTROL_TIMER);
    ASSERT_EQ(frames_.size(), 9u);
    EXPECT_EQ(ConfigCursor(frames_[1]), 5) << "input is taken from the first press, no fade";
    EXPECT_EQ(ConfigCursor(frames_[5]), CONFIG_EXIT);
    for (int i = 0; i < 8; i++)
        EXPECT_FALSE(HasAnyFullScreenRect(frames_[i])) << "no fade, frame " << i;
    EXPECT_TRUE(HasFullOverlay(frames_[8], 255));
    const Frame& f = frames_[2];
    EXPECT_EQ(FindSpriteAt(f, 0, 0, SPRITE_SCREEN_COPY)->b, 95) << "over the dimmed play frame";
    for (int k = 0; k < 10; k++) {
        const Sprite* label =
            FindBitmapText(f, 48, 128 + 24 * k, LabelTable[LABEL_CONFIG_ITEM + k]);
        ASSERT_NE(label, nullptr) << "item " << k;
        EXPECT_EQ(label->alpha, k == 5 ? 255 : (k < 5 ? 47 : 95)) << "item " << k;
    }
}

// A button already down as the menu or its key panel opens was pressed for the screen before: its
// release confirms nothing, and once it is up a fresh press does. Each script ends on the fresh
// release of a shot on the list's EXIT.
TEST_F(PauseConfigTest, ConfigTakesNoConfirmFromAButtonDownAsItOrItsKeyPanelOpened) {
    struct Case {
        const char* what;
        bool inGame;
        Script script;
        int frames, panelFrames;
    };
    const std::vector<Case> cases = {
        {"in game, opened with the shot down", true,
         Script().Hold(RAW_SHOT, 3).Idle(2).Press(RAW_SHOT), 7, 0},
        // The title confirms on the press; a shot still down through its fade-out and this
        // menu's fade-in is let go on EXIT, then the 32-frame fade-out follows the fresh release.
        {"from the title, opened with the title's shot down through the fade-in", false,
         Script().Hold(RAW_SHOT, MENU_FADE_FRAMES + 8).Idle(2).Press(RAW_SHOT),
         MENU_FADE_FRAMES + 12 + 31, 0},
        // Up to KEY ASSIGN; its shot let go under a held break opens the panel on EXIT. The
        // break's own release leaves it open, a fresh break press and release closes it, and
        // another moves the list's cursor to EXIT.
        {"in game, the key panel opened with break down", true,
         Opened()
             .Press(RAW_UP)
             .Hold(RAW_SHOT | RAW_BREAK, 1)
             .Hold(RAW_BREAK, 2)
             .Idle(2)
             .Presses(RAW_BREAK, 2)
             .Press(RAW_SHOT),
         14, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        EXPECT_EQ(RunConfig(c.inGame, c.script), 0);
        EXPECT_EQ(static_cast<int>(frames_.size()), c.frames) << "left on the fresh release";
        EXPECT_EQ(CountBitmapText(frames_, 368, 328, "BUTTON"), c.panelFrames)
            << "frames with the key panel open";
        EXPECT_TRUE(HasFullOverlay(frames_.back(), 255));
    }
}

TEST_F(PauseConfigTest, KeyAssignmentTakesOneButtonAloneOnThePress) {
    struct Case {
        const char* what;
        int raw;
        int shotKey;
    };
    const std::vector<Case> cases = {
        {"two buttons at once", 0x30, RAW_SHOT},
        {"a button with a direction", 0x11, RAW_SHOT},
        {"button 13", 0x10000, RAW_SHOT},
        {"button 12", 0x8000, 0x8000},
        {"button 3", 0x40, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        // Up to "KEY ASSIGN", open the panel, down from its "EXIT" to "SHOT".
        Script s = Title().Press(RAW_UP).Press(RAW_SHOT).Press(RAW_DOWN).Idle(2);
        const int pressFrame = static_cast<int>(s.words.size());
        s.Press(c.raw);
        EXPECT_EQ(RunConfig(false, s), -1);
        EXPECT_EQ(GetSetting(SETTING_KEY_SHOT), c.shotKey);
        EXPECT_EQ(CountSound({frames_[pressFrame]}, SE_MENU_DECIDE), c.shotKey == RAW_SHOT ? 0 : 1);
        EXPECT_EQ(GetSetting(SETTING_KEY_BREAK), RAW_BREAK);
        EXPECT_EQ(GetSetting(SETTING_KEY_PAUSE), RAW_PAUSE);
    }
}

TEST_F(PauseConfigTest, KeyPanelRestoresTheDefaultsAndClosesOnTheReleaseOfAnyButton) {
    gSettings[SETTING_KEY_SHOT] = 0x8000;
    gSettings[SETTING_KEY_BREAK] = 0x40;
    gSettings[SETTING_KEY_PAUSE] = 0x1001;  // no single button: shown as -4
    // The keys are button 12 (shot), button 3 (break) and button 9 with button 1 (pause).
    Script s = Title().Press(RAW_UP).Press(0x8000).Idle(2);
    const int panelFrame = static_cast<int>(s.words.size()) - 1;
    s.Press(RAW_UP).Idle(2);  // from the panel's "EXIT" to "DEFAULT SETTING"
    const int defaultsFrame = static_cast<int>(s.words.size()) + 1;
    s.Press(0x40).Idle(2);  // break's release restores the three keys
    s.Press(RAW_DOWN);
    const int closedFrame = static_cast<int>(s.words.size()) + 1;
    s.Press(RAW_PAUSE).Idle(2);  // the pause button's release closes the panel
    Leave(s);
    EXPECT_EQ(RunConfig(false, s), 0);

    const Frame& panel = frames_[panelFrame];
    const int numbers[3][2] = {{SPRITE_DIGIT_0 + 2, SPRITE_DIGIT_0 + 1},
                               {SPRITE_DIGIT_0 + 3, -1},
                               {SPRITE_DIGIT_0 + 4, SPRITE_MINUS}};
    for (int k = 0; k < 3; k++) {
        SCOPED_TRACE("panel row " + std::to_string(k));
        const int y = 328 + 24 * k;
        EXPECT_NE(FindBitmapText(panel, 368, y, "BUTTON"), nullptr);
        const Sprite* ones = FindSpriteAt(panel, 444, y, numbers[k][0]);
        ASSERT_NE(ones, nullptr);
        EXPECT_EQ(ones->g, 255);
        EXPECT_EQ(ones->r, 127) << "in green";
        if (numbers[k][1] >= 0) {
            EXPECT_NE(FindSpriteAt(panel, 433, y, numbers[k][1]), nullptr);
        }
    }
    const Text* help = FindText(panel, LabelTable[LABEL_KEY_ASSIGN_HELP + 4]);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->x, 192);
    EXPECT_EQ(help->y, 456);

    EXPECT_EQ(frames_[defaultsFrame].sounds, std::vector<int>{SE_MENU_DECIDE});
    EXPECT_EQ(frames_[closedFrame].sounds, std::vector<int>{SE_MENU_DECIDE});
    EXPECT_EQ(FindBitmapText(frames_[closedFrame + 1], 368, 328, "BUTTON"), nullptr)
        << "the panel closed";
    EXPECT_EQ(ConfigCursor(frames_[closedFrame + 1]), 8) << "on KEY ASSIGN";
    const std::vector<int32_t> saved = SavedSettings();
    ASSERT_EQ(saved.size(), static_cast<size_t>(SETTINGS_WORDS));
    EXPECT_EQ(saved[SETTING_KEY_SHOT], RAW_SHOT);
    EXPECT_EQ(saved[SETTING_KEY_BREAK], RAW_BREAK);
    EXPECT_EQ(saved[SETTING_KEY_PAUSE], RAW_PAUSE);
}

TEST_F(PauseConfigTest, OnEffectVolumeTheVolumeIsAppliedEachFrameWithASampleEvery30Frames) {
    Script s = Opened().Presses(RAW_UP, 2).Idle(30).Press(RAW_LEFT).Idle(60);
    EXPECT_EQ(RunConfig(true, s, 95), -1);
    ASSERT_EQ(frames_.size(), 96u);
    for (int i = 0; i < 96; i++) {
        const bool onEffects = i >= 3;
        EXPECT_EQ(frames_[i].effectVolumeCalls, onEffects ? 1 : 0) << "frame " << i;
        const bool sample = onEffects && i % 30 == 0;
        int decides = 0;
        for (int n : frames_[i].sounds) decides += n == SE_MENU_DECIDE;
        EXPECT_EQ(decides, sample ? 1 : 0) << "frame " << i;
    }
    EXPECT_EQ(GetSetting(SETTING_SE_VOLUME), 89);
}
