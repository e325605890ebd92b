// The results screen and the record table, driven headless by input words: the record entering
// at each rank, scores that enter nothing, the practice best score, the info word, the delay
// display, the replay saved into the first free slot or, when it cannot be, not saved, and the
// player told when the record or the replay was not kept or the game was too long to record.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"
#include "frontend/menu_test_support.h"
#include "frontend/records.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"

namespace {

using namespace menu_test;

constexpr int FADE_IN_FRAMES = 32;
constexpr const char* TOO_LONG = "GAME TOO LONG TO RECORD";

// --- What the kit was asked to draw, frame by frame ------------------------------------------

// How many of the cells hold a digit.
int DigitCells(const Frame& f, int x, int y, int cells) {
    int n = 0;
    for (int i = 0; i < cells; i++)
        for (int d = 0; d < 10; d++)
            if (FindSpriteAt(f, x + 12 * cells - 8 - 11 * i, y, SPRITE_DIGIT_0 + d)) n++;
    return n;
}

// Closes the window once the script has run out and the screen still has not ended.
constexpr int RESULTS_GRACE_PUMPS = 80;

// --- Files -----------------------------------------------------------------------------------

std::vector<int32_t> ReadWords(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<int32_t> words(bytes.size() / 4);
    for (size_t i = 0; i < words.size(); i++)
        words[i] =
            static_cast<int32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                 static_cast<uint32_t>(bytes[4 * i + 3]) << 24);
    return words;
}

void Touch(const fs::path& name) { std::ofstream(name, std::ios::binary) << "used"; }

int Today() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// --- The fixture -----------------------------------------------------------------------------

struct GameEnd {
    int difficulty = 1;
    int score = 0;
    int phase = 11;
    int sushi = 0;
    int area = 2;
    int mode = MODE_PLAY;
};

class ResultsScreenTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        fs::create_directory("replay");
        gFramesCounted = 0;
        gLateFrames = 0;
    }

    // A game that ended as given, with a short recording of one area in the replay buffer.
    static void EndGame(const GameEnd& e) {
        gSettings[SETTING_DIFFICULTY] = e.difficulty;
        InitGameState(e.difficulty);
        GameStateAttr(GS_MODE_FLAGS) = e.mode;
        ResetReplayBuffer();
        GameStateAttr(GS_AREA) = e.area < AREAS ? e.area : AREAS - 1;
        StartArea(GameStateAttr(GS_AREA));
        BeginReplayArea(GameStateAttr(GS_AREA));
        for (int i = 0; i < 300; i++) StepReplayInput();
        GameStateAttr(GS_AREA) = e.area;
        GameStateAttr(GS_SCORE) = e.score;
        GameStateAttr(GS_PHASE_LEVEL) = e.phase;
        GameStateAttr(GS_SUSHI_COUNT) = e.sushi;
        StoreAreaScore(GameStateAttr(GS_AREA) < AREAS ? e.area : AREAS - 1);
    }

    // The screen run to its end under the script; the window closes at closeAt pumps, or once the
    // script and a grace period have run out.
    int Run(const Script& s, int closeAt = -1) {
        KitTestTakeCalls();
        KitTestSetInputScript(s.words);
        closeAt_ = closeAt >= 0 ? closeAt : static_cast<int>(s.words.size()) + RESULTS_GRACE_PUMPS;
        KitTestSetPumpHook(CloseAt, &closeAt_);
        int result = RunResultsScreen();
        KitTestSetPumpHook(nullptr, nullptr);
        frames_ = SplitFrames(KitTestTakeCalls());
        return result;
    }

    // Only the record entry and the first frame: the window is closed at the first pump.
    int RunOneFrame() { return Run(Script(), 0); }

    static void FillTable(int d, const std::vector<int>& scores) {
        for (int i = 0; i < RECORD_ENTRIES; i++) {
            int slot = RecordEntrySlot(d, i);
            gSettings[slot + RECORD_SCORE] = i < static_cast<int>(scores.size()) ? scores[i] : 0;
            gSettings[slot + RECORD_INFO] = i < static_cast<int>(scores.size()) ? 0x10000 + i : 0;
            gSettings[slot + RECORD_SUSHI_COUNT] =
                i < static_cast<int>(scores.size()) ? 100 + i : 0;
        }
    }
    static std::vector<int32_t> Table(int d) {
        return std::vector<int32_t>(gSettings + RecordEntrySlot(d, 0),
                                    gSettings + RecordEntrySlot(d, 0) + RECORD_TABLE_WORDS);
    }
    static std::vector<int32_t> AllButTable(int d) {
        std::vector<int32_t> rest(gSettings, gSettings + SETTINGS_WORDS);
        rest.erase(rest.begin() + RecordEntrySlot(d, 0),
                   rest.begin() + RecordEntrySlot(d, 0) + RECORD_TABLE_WORDS);
        rest[SETTING_TOTALTIME] = rest[SETTING_PLAYTIME] = 0;  // the clocks run while it shows
        return rest;
    }

    static Script ChooseAndConfirm(int raw) {
        return Script().Idle(FADE_IN_FRAMES + 2).Press(raw).Press(RAW_SHOT).Idle(40);
    }
};

// ---------------------------------------------------------------------------------------------

TEST_F(ResultsScreenTest, ANewRecordEntersAtItsRankAndPushesTheLowerEntriesDown) {
    const std::vector<int> full = {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100};
    struct Case {
        const char* what;
        std::vector<int> table;
        int score;
        int rank;  // RECORD_ENTRIES: enters nothing
    };
    std::vector<Case> cases;
    for (int rank = 0; rank < RECORD_ENTRIES; rank++)
        cases.push_back({"between two entries", full, 1050 - 100 * rank, rank});
    cases.push_back({"equal to the rank-3 entry: behind it", full, 700, 4});
    cases.push_back({"equal to the last entry", full, 100, RECORD_ENTRIES});
    cases.push_back({"lower than all ten", full, 99, RECORD_ENTRIES});
    cases.push_back({"into an empty table", {}, 1, 0});
    cases.push_back({"below three entries, into the first empty one", {30, 20, 10}, 5, 3});
    cases.push_back({"a score of 0 into an empty table", {}, 0, RECORD_ENTRIES});

    const int d = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", score " + std::to_string(c.score));
        FillTable(d, c.table);
        EndGame({.difficulty = d, .score = c.score, .phase = 14, .sushi = 77, .area = 3});
        const std::vector<int32_t> before = Table(d);
        const std::vector<int32_t> others = AllButTable(d);

        EXPECT_EQ(RunOneFrame(), -1);

        std::vector<int32_t> expected = before;
        if (c.rank < RECORD_ENTRIES) {
            const int at = RECORD_ENTRY_WORDS * c.rank;
            expected.insert(expected.begin() + at,
                            {c.score, MakeRecordInfoWord(3, 2, 14, 10000), 77});
            expected.erase(expected.begin() + RECORD_ENTRY_WORDS * RECORD_ENTRIES,
                           expected.begin() + RECORD_ENTRY_WORDS * (RECORD_ENTRIES + 1));
        }
        EXPECT_EQ(Table(d), expected);
        EXPECT_EQ(AllButTable(d), others) << "nothing but the game's own table changes";

        ASSERT_EQ(frames_.size(), 1u);
        for (int rank = 0; rank < RECORD_ENTRIES; rank++) {
            const Sprite* g = FindBitmapText(frames_[0], 544, 144 + 24 * rank, "RANK IN");
            EXPECT_EQ(g != nullptr, rank == c.rank) << "RANK IN beside rank " << rank;
            if (g) {
                EXPECT_EQ(g->g, 127) << "in red";
            }
        }
        NextCase();
    }
}

TEST_F(ResultsScreenTest, APracticeGameChangesOnlyItsAreasBestScoreAndOnlyWhenHigher) {
    struct Case {
        int stored;
        int score;
        bool replaced;
    } cases[] = {
        {5000, 5001, true}, {5000, 5000, false}, {5000, 4999, false}, {0, 1, true}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("best " + std::to_string(c.stored) + ", score " + std::to_string(c.score));
        FillTable(0, {10, 5});
        gSettings[PracticeBestSlot(0, 3)] = c.stored;
        EndGame({.difficulty = 0, .score = c.score, .area = 3, .mode = MODE_PLAY | MODE_PRACTICE});
        std::vector<int32_t> expected(gSettings, gSettings + SETTINGS_WORDS);
        if (c.replaced) expected[PracticeBestSlot(0, 3)] = c.score;

        EXPECT_EQ(RunOneFrame(), -1);

        std::vector<int32_t> after(gSettings, gSettings + SETTINGS_WORDS);
        after[SETTING_TOTALTIME] = expected[SETTING_TOTALTIME];
        after[SETTING_PLAYTIME] = expected[SETTING_PLAYTIME];
        EXPECT_EQ(after, expected) << "a practice game enters no record table";
        ASSERT_EQ(frames_.size(), 1u);
        EXPECT_EQ(FindBitmapText(frames_[0], 480, 144, "NEW RECORD") != nullptr, c.replaced);
        EXPECT_EQ(ReadNumber(frames_[0], 400, 128, 8), c.score);
        EXPECT_EQ(ReadNumber(frames_[0], 520, 112, 1), 4) << "the practised area";
        EXPECT_EQ(FindBitmapText(frames_[0], 544, 144, "RANK IN"), nullptr);
        NextCase();
    }
}

TEST_F(ResultsScreenTest, TheInfoWordPacksTheDelayRateSlowMarkPhaseCurrentStockSettingAndArea) {
    struct Case {
        const char* what;
        int area;
        int bulletSlow;
        int expectedDelay;
    } cases[] = {{"bullet slow on", 1, BULLET_SLOW_ON, 11234},
                 {"bullet slow off", 1, BULLET_SLOW_OFF, 1234},
                 {"cleared to the end", AREA_ALL_CLEARED, BULLET_SLOW_OFF, 1234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gSettings[SETTING_PLAYER_STOCKS] = 1;
        EndGame({.difficulty = 1, .score = 4321, .phase = 17, .area = c.area});
        GameStateAttr(GS_START_STOCKS) = 4;  // the game's own stocks are not what is kept
        gSettings[SETTING_PLAYER_STOCKS] = 3;
        gSettings[SETTING_BULLET_SLOW] = c.bulletSlow;
        gFramesCounted = 10000;
        gLateFrames = 1234;

        EXPECT_EQ(RunOneFrame(), -1);

        const int info = gSettings[RecordEntrySlot(1, 0) + RECORD_INFO];
        EXPECT_EQ(info, (c.expectedDelay << 16) | 17 << 8 | 3 << 4 | c.area);
        NextCase();
    }
}

TEST_F(ResultsScreenTest, TheRecordTableShowsEachEntryAndTheDelayAsAPercentage) {
    struct Case {
        const char* what;
        int score;
        int info;
        int scoreX, scoreCells;
        const char* area;  // a number, or "ALL"
        int delayX, delayCells, delayShown;
        bool slowMark;
    } cases[] = {
        {"slow, 12.34 %", 1234567, MakeRecordInfoWord(2, 4, 21, 11234), 92, 7, "3", 476, 4, 1234,
         true},
        {"exactly 10000: 100.00 % without the mark", 10000000, MakeRecordInfoWord(5, 0, 1, 10000),
         80, 8, "ALL", 463, 5, 10000, false},
        {"slow, 0.05 %", 99, MakeRecordInfoWord(0, 2, 9, 10005), 92, 7, "1", 489, 3, 5, true},
        {"fast, 9.99 %", 5, MakeRecordInfoWord(4, 1, 12, 999), 92, 7, "5", 489, 3, 999, false},
    };
    const int rank = 6;
    const int y = 144 + 24 * rank;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillTable(1, {});
        gSettings[RecordEntrySlot(1, rank) + RECORD_SCORE] = c.score;
        gSettings[RecordEntrySlot(1, rank) + RECORD_INFO] = c.info;
        gSettings[RecordEntrySlot(1, rank) + RECORD_SUSHI_COUNT] = 4567;
        KitTestTakeCalls();
        DrawRecordTable(1);
        std::vector<Frame> frames = SplitFrames(KitTestTakeCalls());
        ASSERT_EQ(frames.size(), 1u);
        const Frame& f = frames[0];

        EXPECT_EQ(ReadNumber(f, c.scoreX, y, c.scoreCells), c.score);
        EXPECT_EQ(DigitCells(f, c.scoreX, y, c.scoreCells), c.scoreCells)
            << "leading zeros fill every cell";
        EXPECT_EQ(ReadNumber(f, 224, y, 2), InfoStocks(c.info) + 1);
        if (std::string(c.area) == "ALL")
            EXPECT_NE(FindBitmapText(f, 286, y, "ALL"), nullptr);
        else
            EXPECT_EQ(ReadNumber(f, 292, y, 2), std::stoi(c.area));
        EXPECT_EQ(ReadNumber(f, 320, y, 6), 4567);
        EXPECT_EQ(ReadNumber(f, 436, y, 2), InfoPhaseLevel(c.info));
        EXPECT_EQ(ReadNumber(f, c.delayX, y, c.delayCells), c.delayShown);
        const Sprite* point = FindSpriteAt(f, 502, y + 1, SPRITE_DECIMAL_POINT);
        ASSERT_NE(point, nullptr);
        // Two digits always stand right of the point: the cells at 506 and 517 (or 505 and 516...).
        int rightOfPoint = 0;
        for (const Sprite& g : f.sprites)
            if (g.y == y && g.x > 502 && g.x < 528 && g.id >= SPRITE_DIGIT_0 &&
                g.id < SPRITE_DIGIT_0 + 10)
                rightOfPoint++;
        EXPECT_EQ(rightOfPoint, 2);
        EXPECT_NE(FindSpriteAt(f, 528, y, SPRITE_PERCENT), nullptr);
        EXPECT_EQ(FindSpriteAt(f, 548, y, SPRITE_SLOW_MARK) != nullptr, c.slowMark);
        EXPECT_EQ(point->r * 65536 + point->g * 256 + point->b, 0xFFFF7F) << "in the table's tint";
        for (int other = 0; other < RECORD_ENTRIES; other++) {
            if (other != rank) {
                EXPECT_EQ(ReadNumber(f, 92, 144 + 24 * other, 7), -1) << "empty rank " << other;
            }
        }
    }
}

TEST_F(ResultsScreenTest, TheRecordTableBringsThePlayClocksUpToDateAndShowsThem) {
    gSettings[SETTING_TOTALTIME] = 3723000;  // 1:02:03
    gSettings[SETTING_PLAYTIME] = 59000;
    gLastClockTime = GetTimeMilliseconds(0) - 2000;
    gPlayStartTime = GetTimeMilliseconds(0) - 1500;
    KitTestTakeCalls();
    DrawRecordTable(0);
    std::vector<Frame> frames = SplitFrames(KitTestTakeCalls());
    ASSERT_FALSE(frames.empty());
    EXPECT_GE(gSettings[SETTING_TOTALTIME], 3725000);
    EXPECT_GE(gSettings[SETTING_PLAYTIME], 60500);
    EXPECT_EQ(gPlayStartTime, 0);
    const Frame& f = frames[0];
    EXPECT_NE(FindBitmapText(f, 40, 424, "TOTALTIME"), nullptr);
    EXPECT_NE(FindBitmapText(f, 40, 440, "PLAYTIME"), nullptr);
    EXPECT_EQ(ReadNumber(f, 120 + 96, 424, 2), 5) << "seconds of 1:02:05";
    EXPECT_EQ(ReadNumber(f, 120 + 64, 424, 2), 2);
    EXPECT_EQ(ReadNumber(f, 120 + 10, 424, 4), 1);
    EXPECT_EQ(ReadNumber(f, 120 + 64, 440, 2), 1) << "a minute of play";
}

TEST_F(ResultsScreenTest, YesSavesTheReplayIntoTheFirstFreeSlotWithItsHeaderWords) {
    for (int s = 0; s < 3; s++) Touch("replay/qndrpy0" + std::to_string(s) + ".rpy");
    Touch("replay/qndrpy05.rpy");
    gSettings[SETTING_PLAYER_STOCKS] = 4;
    EndGame({.difficulty = 2, .score = 123456, .phase = 19, .sushi = 321, .area = 4});
    gFramesCounted = 200;
    gLateFrames = 3;  // 150, 1.50 %
    const std::vector<int32_t> recorded(gReplayBuffer, gReplayBuffer + gReplayCursor);
    const int today = Today();

    EXPECT_EQ(Run(ChooseAndConfirm(RAW_INPUT_LEFT)), 0);

    const fs::path file = "replay/qndrpy03.rpy";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists("replay/qndrpy04.rpy"));
    std::vector<int32_t> words = ReadWords(file);
    ASSERT_EQ(words.size(), recorded.size() + 1) << "the recording and its end marker";
    EXPECT_EQ(words[REPLAY_HDR_BYTE_SIZE], static_cast<int32_t>(fs::file_size(file)));
    EXPECT_EQ(words.back(), REPLAY_END_MARKER);
    EXPECT_GE(words[REPLAY_HDR_DATE], today);
    EXPECT_LE(words[REPLAY_HDR_DATE], Today());
    EXPECT_EQ(words[REPLAY_HDR_SCORE], 123456);
    EXPECT_EQ(words[REPLAY_HDR_DIFFICULTY], 2);
    EXPECT_EQ(words[REPLAY_HDR_INFO], MakeRecordInfoWord(4, 4, 19, 150));
    EXPECT_EQ(words[REPLAY_HDR_SUSHI], 321);
    EXPECT_EQ(words[REPLAY_HDR_AREA_SCORE + 4], 123456) << "kept as the game stored it";
    for (size_t i = REPLAY_HEADER_WORDS; i < recorded.size(); i++)
        ASSERT_EQ(words[i], recorded[i]) << "body word " << i;

    ASSERT_EQ(LoadReplay(3), 1) << "the saved replay loads again";
    EXPECT_EQ(GetReplayWord(REPLAY_HDR_SCORE), 123456);
    EXPECT_EQ(GetReplayWord(REPLAY_HDR_INFO), MakeRecordInfoWord(4, 4, 19, 150));

    // What the player saw: the slot's name, then the confirmation.
    const Frame& first = frames_.front();
    EXPECT_NE(FindBitmapText(first, 400, 400, "RECORD REPLAY"), nullptr);
    EXPECT_NE(FindBitmapText(first, 432, 420, "> QNDREP    RPY"), nullptr);
    EXPECT_EQ(ReadNumber(first, 510, 420, 2), 3);
    EXPECT_NE(FindSpriteAt(first, 510 + 24 - 8 - 11, 420, SPRITE_DIGIT_0), nullptr)
        << "slot 03, with its zero";
    EXPECT_NE(FindBitmapText(frames_.back(), 440, 440, "COMPLETED"), nullptr);
    EXPECT_EQ(FindBitmapText(frames_.back(), 400, 440, "YES"), nullptr);
    const size_t confirmFrame = FADE_IN_FRAMES + 2 + 2;
    EXPECT_EQ(frames_.size(), confirmFrame + 32) << "32 frames of fade-out from the confirm";
}

TEST_F(ResultsScreenTest, ConfirmWaitsForAChoiceAndNoLeavesWithoutSaving) {
    EndGame({.score = 500});
    Script s = Script().Idle(FADE_IN_FRAMES + 2).Press(RAW_SHOT).Press(RAW_BREAK).Idle(10);
    s.Press(RAW_INPUT_LEFT).Press(RAW_INPUT_RIGHT).Press(RAW_SHOT).Idle(40);

    EXPECT_EQ(Run(s), 0);

    EXPECT_TRUE(fs::is_empty("replay"));
    std::vector<int> sounds;
    for (const Frame& f : frames_) sounds.insert(sounds.end(), f.sounds.begin(), f.sounds.end());
    EXPECT_EQ(sounds, (std::vector<int>{SE_MENU_MOVE, SE_MENU_MOVE, SE_MENU_DECIDE}))
        << "confirm without a choice and cancel do nothing";
    const Frame& chosen = frames_.back();  // NO, fading out
    const Sprite* no = FindBitmapText(chosen, 480, 440, "NO");
    const Sprite* yes = FindBitmapText(chosen, 400, 440, "YES");
    ASSERT_TRUE(no && yes);
    EXPECT_EQ(no->alpha, 255);
    EXPECT_EQ(yes->alpha, 95);
}

// A replay that cannot be kept is not offered: every slot used, or a recording that overflowed.
TEST_F(ResultsScreenTest, WithNoReplayToKeepThereIsNoOfferAndConfirmOrCancelLeaves) {
    struct Case {
        const char* what;
        bool allSlotsUsed;
        bool overflow;
        int key;
    } cases[] = {{"all 100 slots used, confirm", true, false, RAW_SHOT},
                 {"all 100 slots used, cancel", true, false, RAW_BREAK},
                 {"the recording overflowed, confirm", false, true, RAW_SHOT},
                 {"the recording overflowed, cancel", false, true, RAW_BREAK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.allSlotsUsed) {
            for (int s = 0; s < REPLAY_FILE_SLOTS; s++) {
                char name[32];
                std::snprintf(name, sizeof name, "replay/qndrpy%02d.rpy", s);
                Touch(name);
            }
        }
        FillTable(1, {900});
        EndGame({.difficulty = 1, .score = 1000});
        gReplayOverflow = c.overflow;

        EXPECT_EQ(
            Run(Script().Idle(FADE_IN_FRAMES + 2).Press(RAW_INPUT_LEFT).Press(c.key).Idle(40)), 0);

        EXPECT_EQ(frames_.size(), static_cast<size_t>(FADE_IN_FRAMES + 2 + 2 + 32))
            << "left at the key";
        EXPECT_EQ(CountBitmapText(frames_, 400, 400, "RECORD REPLAY"), 0);
        EXPECT_EQ(CountBitmapText(frames_, 400, 440, "YES"), 0);
        EXPECT_EQ(CountBitmapText(frames_, 400, 400, TOO_LONG), c.overflow ? frames_.size() : 0)
            << "said on every frame for a recording too long, never for full slots";
        EXPECT_EQ(std::distance(fs::directory_iterator("replay"), fs::directory_iterator()),
                  c.allSlotsUsed ? REPLAY_FILE_SLOTS : 0);
        if (c.allSlotsUsed) {
            EXPECT_EQ(fs::file_size("replay/qndrpy00.rpy"), 4u) << "no slot overwritten";
        }
        EXPECT_EQ(gSettings[RecordEntrySlot(1, 0) + RECORD_SCORE], 1000) << "the record stands";
        EXPECT_NE(FindBitmapText(frames_.back(), 544, 144, "RANK IN"), nullptr);
        NextCase();
    }
}

// A copy of the game made by a tool that drops empty folders: the first save makes the folder.
TEST_F(ResultsScreenTest, WithoutAReplayFolderYesMakesItAndSavesIntoTheFirstSlot) {
    fs::remove("replay");
    FillTable(1, {900});
    EndGame({.difficulty = 1, .score = 1000});

    EXPECT_EQ(Run(ChooseAndConfirm(RAW_INPUT_LEFT)), 0);

    EXPECT_EQ(ReadNumber(frames_.front(), 510, 420, 2), 0);
    EXPECT_EQ(LoadReplay(0), 1);
    EXPECT_EQ(GetReplayWord(REPLAY_HDR_SCORE), 1000);
    EXPECT_TRUE(SettingsFileExists()) << "the record is kept";
    EXPECT_EQ(gSettings[RecordEntrySlot(1, 0) + RECORD_SCORE], 1000);
    EXPECT_EQ(gSettings[RecordEntrySlot(1, 1) + RECORD_SCORE], 900);
    EXPECT_NE(FindBitmapText(frames_.back(), 440, 440, "COMPLETED"), nullptr);
    EXPECT_EQ(frames_.size(), static_cast<size_t>(FADE_IN_FRAMES + 2 + 2 + 32));
}

// A save renames its file over the slot's name, so only a name under which nothing at all stands
// is free: whatever the player cannot read there (or that is no file) is kept, and the replay
// goes to the next slot.
TEST_F(ResultsScreenTest, YesNeverPutsAReplayOverAnythingThatStandsUnderTheSlotsName) {
    const fs::path slot0 = "replay/qndrpy00.rpy";
    struct Case {
        const char* what;
        std::function<void()> make;
        bool asPlayer;  // looked at by an ordinary user, to whom root's private file is unreadable
    } cases[] = {
        {"a folder", [&] { fs::create_directory(slot0); }, false},
        {"a named pipe", [&] { mkfifo(slot0.c_str(), 0644); }, false},
        {"a link that leads nowhere", [&] { fs::create_symlink("gone.rpy", slot0); }, false},
        {"a file the player cannot read",
         [&] {
             Touch(slot0);
             chmod(slot0.c_str(), 0600);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("replay");
        fs::create_directory("replay");
        c.make();
        struct stat before;
        ASSERT_EQ(lstat(slot0.c_str(), &before), 0);
        EndGame({.score = 700});
        if (c.asPlayer) {
            if (geteuid() != 0) {
                std::cout << "skipped as no ordinary user can be run: " << c.what << "\n";
                continue;
            }
            chmod(".", 0777);
            chmod("replay", 0777);
            ASSERT_EQ(setegid(65534), 0);
            ASSERT_EQ(seteuid(65534), 0);
        }
        const int result = Run(ChooseAndConfirm(RAW_INPUT_LEFT));
        if (c.asPlayer) {
            ASSERT_EQ(seteuid(0), 0);
            ASSERT_EQ(setegid(0), 0);
        }
        EXPECT_EQ(result, 0);
        struct stat after;
        ASSERT_EQ(lstat(slot0.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "something was put in its place";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_TRUE(fs::exists("replay/qndrpy01.rpy")) << "the replay went to the next slot";
    }
}

// ---------------------------------------------------------------------------------------------
// The replay saved into whatever slot is free when YES is confirmed, or the player told why not

// What the screen showed and asked while something else happened to the files.
class ResultsScreenSaveTest : public ResultsScreenTest {
protected:
    struct During {
        int at;  // the pump at which act runs
        std::function<void()> act;
        int closeAt;
    };
    static void OnPump(int pump, void* user) {
        During& d = *static_cast<During*>(user);
        if (pump == d.at && d.act) d.act();
        if (pump >= d.closeAt) KitTestRequestClose();
    }

    // The screen under the script, act run at the pump given; the message boxes it showed are
    // kept in boxes_.
    int RunWhile(const Script& s, int at, std::function<void()> act) {
        KitTestTakeCalls();
        KitTestSetMessageBoxAnswer(IDOK);
        KitTestSetInputScript(s.words);
        During d{at, std::move(act), static_cast<int>(s.words.size()) + RESULTS_GRACE_PUMPS};
        KitTestSetPumpHook(OnPump, &d);
        const int result = RunResultsScreen();
        KitTestSetPumpHook(nullptr, nullptr);
        const std::vector<KitCall> calls = KitTestTakeCalls();
        boxes_.clear();
        boxFrames_.clear();
        int presented = 0;
        for (const KitCall& c : calls) {
            if (c.name == "PresentFrame" || c.name == "WaitVerticalBlanks") presented++;
            if (c.name == "MessageBoxA") {
                boxes_.push_back(c.text);
                boxFrames_.push_back(presented);
            }
        }
        frames_ = SplitFrames(calls);
        return result;
    }

    std::vector<std::string> boxes_;
    std::vector<int> boxFrames_;  // how many frames had been shown when each box came
};

// Slot 00 is offered; between YES and its confirm something comes to stand there, or the folder
// cannot be written. The screen fades to the title as after any save; a replay that was kept
// shows the name it was kept under, one that was not is told in one box with the file and why.
TEST_F(ResultsScreenSaveTest, YesKeepsTheReplayInASlotFreeAtThatMomentOrTellsWhyNot) {
    const fs::path slot0 = "replay/qndrpy00.rpy";
    struct Case {
        const char* what;
        std::function<void()> whileAsked;
        bool asPlayer;     // run as an ordinary user, to whom root's folder is not writable
        int shownAfter;    // the slot shown with "COMPLETED", -1 when the save failed
        const char* told;  // the box, when the save failed
    } cases[] = {
        {"nothing happens", [] {}, false, 0, nullptr},
        {"a file is copied into slot 00", [&] { Touch(slot0); }, false, 1, nullptr},
        {"a link to a file outside is put at slot 00",
         [&] {
             Touch("outside.bin");
             fs::create_symlink("../outside.bin", slot0);
         },
         false, 1, nullptr},
        {"every slot is filled",
         [] {
             for (int s = 0; s < REPLAY_FILE_SLOTS; s++) {
                 char name[32];
                 std::snprintf(name, sizeof name, REPLAY_FILE_FORMAT, s);
                 Touch(name);
             }
         },
         false, -1,
         "The replay of this game was not kept: replay/qndrpy00.rpy could not be saved (every "
         "replay slot is in use)."},
        {"the replay folder is root's", [] {}, true, -1,
         "The replay of this game was not kept: replay/qndrpy00.rpy could not be saved "
         "(Permission denied)."},
    };
    const int confirmPump = FADE_IN_FRAMES + 2 + 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillTable(1, {900});
        EndGame({.difficulty = 1, .score = 1000});
        if (c.asPlayer && geteuid() != 0) {
            std::cout << "skipped as no ordinary user can be run: " << c.what << "\n";
            continue;
        }
        if (c.asPlayer) {
            chmod(".", 0777);  // only the replay folder is root's: the record is kept
            ASSERT_EQ(setegid(65534), 0);
            ASSERT_EQ(seteuid(65534), 0);
        }
        struct stat placed {};
        const int result = RunWhile(ChooseAndConfirm(RAW_INPUT_LEFT), confirmPump - 1, [&] {
            c.whileAsked();
            lstat(slot0.c_str(), &placed);
        });
        if (c.asPlayer) {
            ASSERT_EQ(seteuid(0), 0);
            ASSERT_EQ(setegid(0), 0);
        }

        EXPECT_EQ(result, 0);
        EXPECT_EQ(frames_.size(), static_cast<size_t>(confirmPump + 32))
            << "32 frames of fade-out from the confirm, whatever the save did";
        EXPECT_EQ(ReadNumber(frames_.front(), 510, 420, 2), 0) << "slot 00 is offered";
        EXPECT_EQ(gSettings[RecordEntrySlot(1, 0) + RECORD_SCORE], 1000) << "the record stands";
        if (c.shownAfter >= 0) {
            EXPECT_TRUE(boxes_.empty()) << boxes_.front();
            EXPECT_EQ(ReadNumber(frames_.back(), 510, 420, 2), c.shownAfter);
            EXPECT_NE(FindBitmapText(frames_.back(), 440, 440, "COMPLETED"), nullptr);
            EXPECT_EQ(LoadReplay(c.shownAfter), 1) << "the replay is where the screen says";
            EXPECT_EQ(GetReplayWord(REPLAY_HDR_SCORE), 1000);
        } else {
            EXPECT_EQ(boxes_, std::vector<std::string>{c.told});
            EXPECT_EQ(CountBitmapText(frames_, 440, 440, "COMPLETED"), 0);
            EXPECT_NE(FindBitmapText(frames_.back(), 400, 440, "YES"), nullptr)
                << "the question stays while it fades";
        }
        struct stat after {};
        if (placed.st_ino != 0) {
            EXPECT_EQ(lstat(slot0.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, placed.st_ino) << "slot 00 was replaced";
            EXPECT_EQ(after.st_size, placed.st_size) << "slot 00 was written over";
        }
        if (fs::exists("outside.bin")) {
            EXPECT_EQ(ReadBytes("outside.bin"), (std::vector<uint8_t>{'u', 's', 'e', 'd'}))
                << "the file the link names was written through";
        }
        NextCase();
    }
}

}  // namespace

namespace {

// A record is on disk as soon as the screen shows it entered, with its game's play time: the
// window is closed at the first pump here, and nothing after the entry saves.
TEST_F(ResultsScreenTest, ARecordIsSavedWithItsPlayTimeAsSoonAsItIsEntered) {
    struct Case {
        const char* what;
        int mode;
        int score;
        int slot;  // where the score is kept; -1: nothing is entered
    } cases[] = {
        {"rank in", MODE_PLAY, 950, RecordEntrySlot(1, 1) + RECORD_SCORE},
        {"new practice best", MODE_PLAY | MODE_PRACTICE, 950, PracticeBestSlot(1, 2)},
        {"below the whole table", MODE_PLAY, 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FillTable(1, {1000, 900, 800, 700, 600, 500, 400, 300, 200, 100});
        gSettings[PracticeBestSlot(1, 2)] = 900;
        gSettings[SETTING_PLAYTIME] = 1000;
        EndGame({.difficulty = 1, .score = c.score, .area = 2, .mode = c.mode});
        gPlayStartTime = GetTimeMilliseconds(0) - 4000;  // the game's last stretch

        EXPECT_EQ(RunOneFrame(), -1);

        if (c.slot < 0) {
            EXPECT_FALSE(SettingsFileExists()) << "nothing new to keep";
        } else {
            ASSERT_TRUE(SettingsFileExists()) << "the record waits in memory";
            const std::vector<int32_t> saved = SavedSettings();
            EXPECT_EQ(saved[c.slot], c.score);
            EXPECT_GE(saved[SETTING_PLAYTIME], 5000) << "without its game's play time";
        }
        NextCase();
    }
}

// A game longer than the replay can hold says so in a line of its own where the offer would
// stand, in the offer's tint, in a table game and a practice alike; a game that fits has the offer.
TEST_F(ResultsScreenTest, AGameTooLongToRecordSaysSoWhereTheOfferWouldStand) {
    struct Case {
        const char* what;
        int mode;
        bool overflow;
    } cases[] = {{"a table game that fits", MODE_PLAY, false},
                 {"a table game too long", MODE_PLAY, true},
                 {"a practice that fits", MODE_PLAY | MODE_PRACTICE, false},
                 {"a practice too long", MODE_PLAY | MODE_PRACTICE, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndGame({.difficulty = 1, .score = 1000, .area = 2, .mode = c.mode});
        gReplayOverflow = c.overflow;

        EXPECT_EQ(RunOneFrame(), -1);

        ASSERT_EQ(frames_.size(), 1u);
        const Frame& f = frames_[0];
        const Sprite* offer = FindBitmapText(f, 400, 400, "RECORD REPLAY");
        const Sprite* line = FindBitmapText(f, 400, 400, TOO_LONG);
        EXPECT_EQ(offer != nullptr, !c.overflow);
        EXPECT_EQ(line != nullptr, c.overflow);
        EXPECT_EQ(FindBitmapText(f, 432, 420, "> QNDREP    RPY") != nullptr, !c.overflow);
        const Sprite* shown = offer ? offer : line;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::vector<int>({shown->r, shown->g, shown->b, shown->alpha}),
                  std::vector<int>({255, 255, 255, 255}))
            << "the offer's tint";
        NextCase();
    }
}

// The record's save, made as the screen opens, that fails is told once in a box naming the file
// and why, when the screen has faded in; the screen goes on as ever, and the key that closed the
// box acts only once released.
TEST_F(ResultsScreenSaveTest, ARecordThatCannotBeKeptIsToldOnceWhenTheScreenShowsIt) {
    const std::string notKept =
        "The record of this game was not kept: reconfig.cfg could not be saved (";
    const std::string retried = "). QUENDRA tries again when it closes.";
    struct Case {
        const char* what;
        int mode;
        int score;
        std::function<void()> block;
        bool asPlayer;     // run as an ordinary user, to whom root's folder is not writable
        bool overflow;     // no offer: the shot that closes the box would leave at once
        const char* told;  // the reason in the box, nullptr for no box
    } cases[] = {
        {"rank in, the settings file's name a folder", MODE_PLAY, 1000,
         [] { fs::create_directory("reconfig.cfg"); }, false, false, "Is a directory"},
        {"new practice best, the game's folder the player cannot write", MODE_PLAY | MODE_PRACTICE,
         1000, [] { chmod(".", 0755); }, true, false, "Permission denied"},
        {"rank in, nothing to replay, the settings file's name a folder", MODE_PLAY, 1000,
         [] { fs::create_directory("reconfig.cfg"); }, false, true, "Is a directory"},
        {"rank in, saved", MODE_PLAY, 1000, [] {}, false, false, nullptr},
        {"below the whole table: nothing to keep", MODE_PLAY, 5,
         [] { fs::create_directory("reconfig.cfg"); }, false, false, nullptr},
    };
    // The shot goes down as the box closes and is held; a choice and its confirm then leave.
    const Script script = Script()
                              .Idle(FADE_IN_FRAMES)
                              .Hold(RAW_SHOT, 3)
                              .Idle(3)
                              .Press(RAW_INPUT_RIGHT)
                              .Press(RAW_SHOT)
                              .Idle(40);
    const size_t leaveFrame = FADE_IN_FRAMES + 3 + 3 + 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asPlayer && geteuid() != 0) {
            std::cout << "skipped as no ordinary user can be run: " << c.what << "\n";
            continue;
        }
        FillTable(1, {900, 800, 700, 600, 500, 400, 300, 200, 100, 50});
        gSettings[PracticeBestSlot(1, 2)] = 900;
        EndGame({.difficulty = 1, .score = c.score, .area = 2, .mode = c.mode});
        gReplayOverflow = c.overflow;
        c.block();
        if (c.asPlayer) {
            ASSERT_EQ(setegid(65534), 0);
            ASSERT_EQ(seteuid(65534), 0);
        }
        const int result = RunWhile(script, -1, nullptr);
        if (c.asPlayer) {
            ASSERT_EQ(seteuid(0), 0);
            ASSERT_EQ(setegid(0), 0);
        }

        EXPECT_EQ(result, 0);
        if (c.told) {
            EXPECT_EQ(boxes_, std::vector<std::string>{notKept + c.told + retried});
            EXPECT_EQ(boxFrames_, std::vector<int>{FADE_IN_FRAMES})
                << "told as soon as the screen has faded in";
        } else {
            EXPECT_TRUE(boxes_.empty()) << boxes_.front();
        }
        EXPECT_EQ(frames_.size(), leaveFrame + 32) << "left at the confirm, not at the held shot";
        const bool practice = (c.mode & MODE_PRACTICE) != 0;
        if (c.score > 900) {
            EXPECT_EQ(gSettings[practice ? PracticeBestSlot(1, 2) : RecordEntrySlot(1, 0)], c.score)
                << "the record stands in memory";
            EXPECT_EQ(CountBitmapText(frames_, practice ? 480 : 544, 144,
                                      practice ? "NEW RECORD" : "RANK IN"),
                      static_cast<int>(frames_.size()));
        }
        EXPECT_EQ(SettingsFileExists() && !fs::is_directory(dir_ / "reconfig.cfg"),
                  !c.told && c.score > 900);
        NextCase();
    }
}

}  // namespace
