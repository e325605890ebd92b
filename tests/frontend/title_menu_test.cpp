// The title menu driven headless by input words: moving and wrapping cursors, the held-key rule,
// each choice's result with the settings it stores and saves, the practice areas on offer, the
// idle timeout into the demo, a closed window, and where the lists and help lines are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/frontend.h"
#include "frontend/menu_test_support.h"

using namespace menu_test;

namespace {

constexpr int TITLE_RANDOM_BOUND = 1234567;
constexpr int MAIN_ITEMS = 6;

// The menu takes input from its 33rd frame on.
Script Title() { return Script().Idle(MENU_FADE_FRAMES); }

enum class List { Main, Difficulty, Area };

// The highlighted entry of the list shown in the frame, or -1 when none is.
int Highlighted(const Frame& f, List list) {
    for (const Sprite& s : f.sprites) {
        if (s.alpha != 255) continue;
        if (list == List::Main && s.id >= SPRITE_TITLE_ITEM &&
            s.id < SPRITE_TITLE_ITEM + MAIN_ITEMS)
            return s.id - SPRITE_TITLE_ITEM;
        if (list == List::Difficulty && s.id >= SPRITE_DIFFICULTY &&
            s.id < SPRITE_DIFFICULTY + DIFFICULTIES &&
            s.y != 48)  // the area choice's opaque picture stands at y 48
            return s.id - SPRITE_DIFFICULTY;
    }
    if (list == List::Area)
        for (int k = 0; k < AREAS; k++) {
            const Sprite* s =
                FindBitmapText(f, 360 + 16 * k, 80 + 24 * k, "AREA" + std::to_string(k + 1));
            if (s && s->alpha == 255) return k;
        }
    return -1;
}

int AreaRows(const Frame& f) {
    int rows = 0;
    for (int k = 0; k < AREAS; k++)
        rows +=
            FindBitmapText(f, 360 + 16 * k, 80 + 24 * k, "AREA" + std::to_string(k + 1)) != nullptr;
    return rows;
}

class TitleMenuTest : public MenuTest {
protected:
    int RunTitle(const Script& s, int closeAt = -1) { return Run(RunTitleMenu, s, closeAt); }
};

}  // namespace

TEST_F(TitleMenuTest, CursorsWrapAndAKeyHeldFromTheFrameBeforeActsOnce) {
    struct Case {
        const char* what;
        Script script;
        List list;
        int highlighted;
        int moveSounds;
    };
    const std::vector<Case> cases = {
        {"up from the first item", Title().Press(RAW_UP), List::Main, 5, 1},
        {"down from the last item", Title().Press(RAW_UP).Press(RAW_DOWN), List::Main, 0, 2},
        {"seven presses down", Title().Presses(RAW_DOWN, 7), List::Main, 1, 7},
        {"down held for ten frames", Title().Hold(RAW_DOWN, 10), List::Main, 1, 1},
        {"held, let go for a frame, pressed again",
         Title().Hold(RAW_DOWN, 10).Idle(1).Hold(RAW_DOWN, 3), List::Main, 2, 2},
        {"up and down in one frame", Title().Press(RAW_UP | RAW_DOWN), List::Main, 0, 2},
        {"down held through the fade-in", Script().Hold(RAW_DOWN, 40), List::Main, 0, 0},
        {"cancel jumps to the exit item", Title().Press(RAW_DOWN).Press(RAW_BREAK), List::Main, 5,
         2},
        {"difficulty: down from the hardest", Title().Press(RAW_SHOT).Presses(RAW_DOWN, 2),
         List::Difficulty, 0, 2},
        {"difficulty: up from the mildest", Title().Press(RAW_SHOT).Presses(RAW_UP, 2),
         List::Difficulty, 2, 2},
        // The practice path with areas 1..3 reached at the default difficulty.
        {"area: up from the first", Title().Presses(RAW_DOWN, 2).Presses(RAW_SHOT, 2).Press(RAW_UP),
         List::Area, 2, 3},
        {"area: down from the last",
         Title().Presses(RAW_DOWN, 2).Presses(RAW_SHOT, 2).Presses(RAW_DOWN, 3), List::Area, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        gSettings[SETTING_FURTHEST_AREA + 1] = 2;
        EXPECT_EQ(RunTitle(c.script), -1) << "the window closes after the script";
        ASSERT_FALSE(frames_.empty());
        EXPECT_EQ(Highlighted(frames_.back(), c.list), c.highlighted);
        EXPECT_EQ(CountSound(frames_, SE_MENU_MOVE), c.moveSounds);
        EXPECT_FALSE(SettingsFileExists()) << "a closed window saves nothing";
    }
}

TEST_F(TitleMenuTest, EachChoiceReturnsOnThePressStoresItsOwnSlotsAndSaves) {
    struct Case {
        const char* what;
        Script script;
        int result;
        int difficulty;    // SETTING_DIFFICULTY afterwards; it starts at 1
        int continueArea;  // SETTING_CONTINUE_AREA afterwards; it starts at 3
    };
    const std::vector<Case> cases = {
        {"new game, one harder", Title().Press(RAW_SHOT).Press(RAW_DOWN).Press(RAW_SHOT), 0, 2, 3},
        {"continue", Title().Press(RAW_DOWN).Press(RAW_SHOT), 1, 1, 3},
        // Area 2 was the furthest reached at difficulty 0: the remembered area 3 is lowered to it.
        {"practice",
         Title().Presses(RAW_DOWN, 2).Press(RAW_SHOT).Press(RAW_UP).Press(RAW_SHOT).Press(RAW_SHOT),
         2, 0, 1},
        {"records", Title().Presses(RAW_DOWN, 3).Press(RAW_SHOT), 3, 1, 3},
        {"configuration", Title().Presses(RAW_UP, 2).Press(RAW_SHOT), 4, 1, 3},
        {"exit, by cancel", Title().Press(RAW_BREAK).Press(RAW_SHOT), 5, 1, 3},
        {"new game, backed out of once",
         Title().Press(RAW_SHOT).Press(RAW_BREAK).Press(RAW_SHOT).Press(RAW_SHOT), 0, 1, 3},
        // Left to us: a frame with both confirm and cancel acts on confirm alone.
        {"continue, confirm and cancel together",
         Title().Press(RAW_DOWN).Press(RAW_SHOT | RAW_BREAK), 1, 1, 3},
        {"new game, confirm and cancel together in the difficulty choice",
         Title().Press(RAW_SHOT).Press(RAW_SHOT | RAW_BREAK), 0, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        gSettings[SETTING_DIFFICULTY] = 1;
        gSettings[SETTING_CONTINUE_AREA] = 3;
        gSettings[SETTING_FURTHEST_AREA + 0] = 1;
        std::vector<int32_t> expected(gSettings, gSettings + SETTINGS_WORDS);
        expected[SETTING_DIFFICULTY] = c.difficulty;
        expected[SETTING_CONTINUE_AREA] = c.continueArea;

        ASSERT_EQ(RunTitle(c.script), c.result);
        // The last press confirmed, and the fade-out takes 32 frames from that frame on.
        const int confirmFrame = static_cast<int>(c.script.words.size()) - 2;
        EXPECT_EQ(static_cast<int>(frames_.size()), confirmFrame + 32);
        EXPECT_EQ(frames_[confirmFrame].sounds, std::vector<int>{SE_MENU_DECIDE});

        std::vector<int32_t> after(gSettings, gSettings + SETTINGS_WORDS);
        after[SETTING_SCRAMBLE_SEED] = expected[SETTING_SCRAMBLE_SEED];  // saving picks a new seed
        EXPECT_EQ(after, expected) << "only the choice's own slots change";
        std::vector<int32_t> saved = SavedSettings();
        ASSERT_EQ(saved.size(), static_cast<size_t>(SETTINGS_WORDS)) << "the settings were saved";
        EXPECT_EQ(saved[SETTING_DIFFICULTY], c.difficulty);
        EXPECT_EQ(saved[SETTING_CONTINUE_AREA], c.continueArea);
    }
}

TEST_F(TitleMenuTest, PracticeOffersTheAreasReachedAtTheChosenDifficultyWithTheirBestScores) {
    struct Case {
        const char* what;
        int difficultyMoves;  // downs from difficulty 1
        int continueArea;
        int rows;
        int startRow;
    };
    // Furthest areas reached: 0 at difficulty 0, 4 at difficulty 1, 1 at difficulty 2.
    const std::vector<Case> cases = {
        {"nothing beyond the first area", 2, 3, 1, 0},  // down twice wraps to difficulty 0
        {"every area", 0, 3, 5, 3},
        {"the remembered area lowered to the furthest", 1, 3, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NextCase();
        gSettings[SETTING_FURTHEST_AREA + 0] = 0;
        gSettings[SETTING_FURTHEST_AREA + 1] = 4;
        gSettings[SETTING_FURTHEST_AREA + 2] = 1;
        gSettings[SETTING_CONTINUE_AREA] = c.continueArea;
        const int d = (1 + c.difficultyMoves) % DIFFICULTIES;
        for (int k = 0; k < AREAS; k++) gSettings[PracticeBestSlot(d, k)] = 1000 * (k + 1) + 10 * d;

        RunTitle(Title()
                     .Presses(RAW_DOWN, 2)
                     .Press(RAW_SHOT)
                     .Presses(RAW_DOWN, c.difficultyMoves)
                     .Press(RAW_SHOT)
                     .Idle(60));
        const Frame& f = frames_.back();
        EXPECT_EQ(AreaRows(f), c.rows);
        EXPECT_EQ(Highlighted(f, List::Area), c.startRow);
        EXPECT_NE(FindSpriteAt(f, 360, 48, SPRITE_DIFFICULTY + d), nullptr)
            << "the chosen difficulty's picture";
        EXPECT_NE(FindSpriteAt(f, 360, 16, SPRITE_TITLE_ITEM + TITLE_PRACTICE), nullptr)
            << "the heading";
        // Each row's best score in eight cells with leading zeros, in yellow.
        const int last = c.rows - 1;
        const int x = 360 + 16 * last + 96 + 12 * 8 - 8, y = 80 + 24 * last;
        const int score = 1000 * (last + 1) + 10 * d;
        for (int cell = 0, v = score; cell < 8; cell++, v /= 10) {
            const Sprite* digit = FindSpriteAt(f, x - 11 * cell, y, SPRITE_DIGIT_0 + v % 10);
            ASSERT_NE(digit, nullptr) << "cell " << cell << " of " << score;
            EXPECT_EQ(digit->b, 127);
        }
    }
}

TEST_F(TitleMenuTest, CancelBacksOutOfTheAreaChoiceStraightToTheMainList) {
    gSettings[SETTING_FURTHEST_AREA + 1] = 2;
    RunTitle(Title().Presses(RAW_DOWN, 2).Presses(RAW_SHOT, 2).Press(RAW_BREAK).Idle(60));
    const int cancelFrame = MENU_FADE_FRAMES + 8;
    EXPECT_NE(FindSpriteAt(frames_[cancelFrame - 1], 360, 16, SPRITE_TITLE_ITEM + TITLE_PRACTICE),
              nullptr)
        << "the area choice was open";
    EXPECT_EQ(frames_[cancelFrame].sounds, std::vector<int>{SE_MENU_MOVE});
    EXPECT_EQ(Highlighted(frames_.back(), List::Main), TITLE_PRACTICE);
    EXPECT_EQ(AreaRows(frames_.back()), 0);

    // From the difficulty choice, cancel goes back with the decide sound.
    RunTitle(Title().Press(RAW_SHOT).Press(RAW_BREAK).Idle(60));
    EXPECT_EQ(frames_[MENU_FADE_FRAMES + 2].sounds, std::vector<int>{SE_MENU_DECIDE});
    EXPECT_EQ(Highlighted(frames_.back(), List::Main), TITLE_START);
}

TEST_F(TitleMenuTest, LeftIdleItChoosesTheDemoAfter1200FramesWithAFastFadeAndOneDrawAFrame) {
    EXPECT_EQ(RunTitle(Script(), 5000), TITLE_DEMO);
    // The timeout fires on the 1202nd frame; the fade-out then runs two steps a frame.
    ASSERT_EQ(frames_.size(), 1218u);
    for (size_t i = 0; i < frames_.size(); i++) {
        ASSERT_EQ(frames_[i].randomBounds, std::vector<long long>{TITLE_RANDOM_BOUND})
            << "frame " << i;
        bool overlay = false;
        for (const Rect& r : frames_[i].rects)
            overlay |= r.x1 == 0 && r.y1 == 0 && r.x2 == 640 && r.y2 == 480;
        EXPECT_EQ(overlay, i < 31 || i >= 1201) << "frame " << i;
    }
    EXPECT_EQ(Highlighted(frames_[1200], List::Main), TITLE_START);
    EXPECT_EQ(Highlighted(frames_[1201], List::Main), -1) << "no item is the demo";
    EXPECT_TRUE(frames_[1201].texts.empty()) << "nor has a help line";
    EXPECT_TRUE(SettingsFileExists());

    // In the difficulty choice the timeout stores no difficulty, though it still saves.
    gSettings[SETTING_DIFFICULTY] = 1;
    EXPECT_EQ(RunTitle(Title().Press(RAW_SHOT).Press(RAW_DOWN), 5000), TITLE_DEMO);
    EXPECT_EQ(GetSetting(SETTING_DIFFICULTY), 1);
    EXPECT_EQ(SavedSettings()[SETTING_DIFFICULTY], 1);
}

TEST_F(TitleMenuTest, AChoiceWhoseFadeHasBegunIsNotTakenOverByTheDemo) {
    // Cancel does not reset the idle count, so the confirm of "exit" comes 8 frames before the
    // timeout and its fade-out outlasts it.
    EXPECT_EQ(RunTitle(Script().Idle(1193).Press(RAW_BREAK).Press(RAW_SHOT)), TITLE_EXIT);
    // And a confirm in the very frame of the timeout wins as well.
    EXPECT_EQ(RunTitle(Title().Press(RAW_DOWN).Idle(1199).Press(RAW_SHOT)), TITLE_CONTINUE);
    EXPECT_EQ(frames_.size(), 1233u + 32u);
}

TEST_F(TitleMenuTest, AClosedWindowEndsTheMenuAtOnceWithOneDrawPerFrameAndNothingSaved) {
    for (int k : {1, 20, 40}) {
        SCOPED_TRACE("closed at pump " + std::to_string(k));
        gSettings[SETTING_DIFFICULTY] = 1;
        EXPECT_EQ(RunTitle(Title().Press(RAW_SHOT).Press(RAW_DOWN), k - 1), -1);
        int draws = 0;
        for (const Frame& f : frames_) draws += static_cast<int>(f.randomBounds.size());
        EXPECT_EQ(draws, k);
        EXPECT_EQ(GetSetting(SETTING_DIFFICULTY), 1);
        EXPECT_FALSE(SettingsFileExists());
    }
}

TEST_F(TitleMenuTest, ListsSlideInToASlantingColumnWithTheHelpLineBesideTheCursor) {
    gSettings[SETTING_DIFFICULTY] = 2;
    RunTitle(Title()
                 .Idle(20)
                 .Presses(RAW_DOWN, 3)
                 .Idle(10)
                 .Press(RAW_BREAK)
                 .Idle(10)
                 .Press(RAW_UP)
                 .Presses(RAW_DOWN, 2)
                 .Press(RAW_SHOT)
                 .Idle(60));
    struct At {
        int frame, entry, x;
    };
    // Entry k slides in from x 640 - 32 k at 8 a frame and rests at 360 + 16 k.
    for (const At& a : std::vector<At>{{0, 0, 640},
                                       {0, 5, 480},
                                       {20, 0, 480},
                                       {20, 3, 408},
                                       {20, 5, 440},
                                       {50, 0, 360},
                                       {50, 4, 424}}) {
        SCOPED_TRACE("frame " + std::to_string(a.frame) + ", entry " + std::to_string(a.entry));
        EXPECT_NE(
            FindSpriteAt(frames_[a.frame], a.x, 32 + 32 * a.entry, SPRITE_TITLE_ITEM + a.entry),
            nullptr);
    }
    // Three down from item 0: item 3's help line stands beside it.
    const Frame& onRecords = frames_[MENU_FADE_FRAMES + 30];
    const Text* help = FindText(onRecords, LabelTable[LABEL_TITLE_HELP + 3]);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->x, 448);
    EXPECT_EQ(help->y, 148);
    for (int k = 0; k < MAIN_ITEMS; k++)
        EXPECT_EQ(FindSprite(onRecords, SPRITE_TITLE_ITEM + k)->alpha, k == 3 ? 255 : 95)
            << "item " << k;
    // The version, 1.02, in green with its point after the first digit.
    EXPECT_NE(FindBitmapText(onRecords, 4, 464, "VER"), nullptr);
    EXPECT_NE(FindSpriteAt(onRecords, 44, 465, 94), nullptr);
    for (int cell = 0; cell < 3; cell++) {
        const Sprite* digit =
            FindSpriteAt(onRecords, 31 + 28 - 11 * cell, 464, SPRITE_DIGIT_0 + "201"[cell] - '0');
        ASSERT_NE(digit, nullptr) << "version cell " << cell;
        EXPECT_EQ(digit->g, 255);
        EXPECT_EQ(digit->b, 191);
    }

    // The difficulty choice of a new game, opened on the hardest: the heading, a red bar under the
    // hardest entry and its help line.
    const Frame& f = frames_.back();
    EXPECT_EQ(Highlighted(f, List::Difficulty), 2);
    const Sprite* heading = FindSpriteAt(f, 360, 32, 86);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->alpha, 255);
    bool bar = false;
    for (const Rect& r : f.rects)
        if (r.x1 == 424 && r.y1 == 168 && r.x2 == 744 && r.y2 == 172 && r.filled &&
            r.alpha == 127 && r.colour == GetColorCode(255, 63, 63))
            bar = true;
    EXPECT_TRUE(bar);
    const Text* level = FindText(f, LabelTable[LABEL_DIFFICULTY_HELP + 2]);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->x, 472);
    EXPECT_EQ(level->y, 158);
    const Text* prompt = FindText(f, LabelTable[LABEL_DIFFICULTY_PROMPT]);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->x, 440);
    EXPECT_EQ(prompt->y, 56);
}
