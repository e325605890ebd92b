// The input mapping and the replay stream: header, area blocks, the cursor rule, recording and
// playback of the same words, the seek, overflow, and the clamping of out-of-range replays.
#include "base/replay_stream.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"

namespace {

// Seed 4357's first output is 0xd13c8af5; drawn with the bound 0x3FFFFFFF it is that >> 2.
constexpr uint32_t CLOCK_AT_RESET = 4357;
constexpr int32_t SEED_FROM_CLOCK = static_cast<int32_t>(0xd13c8af5u >> 2);

// Each test starts on a virtual clock held at CLOCK_AT_RESET with a step of 0, which is why every
// seed the tests expect is SEED_FROM_CLOCK. The game is in MODE_PLAY without MODE_PLAYBACK, so
// input steps record. TearDown turns logging off, drains the call log and input, and goes back to
// the real clock with step 1.
class ReplayStream : public ::testing::Test {
protected:
    void SetUp() override {
        KitTestUseVirtualClock(CLOCK_AT_RESET);
        KitTestSetClockStep(0);
        ResetSettingsToDefaults();
        SetSetting(SETTING_DIFFICULTY, 1);
        InitGameState(1);
        SetGameStateAttr(GS_MODE_FLAGS, MODE_PLAY);
    }
    void TearDown() override {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        KitTestClearInput();
        KitTestResetSystem();
        KitTestSetClockStep(1);
        KitTestUseRealClock();
    }

    // Sets the four values an area block copies after its area number, in the block's order:
    // multiplier, stocks, phase level, next-extend score.
    static void SetAreaValues(int multiplier, int stocks, int phaseLevel, int nextExtend) {
        SetGameStateAttr(GS_MULTIPLIER, multiplier);
        SetGameStateAttr(GS_STOCKS, stocks);
        SetGameStateAttr(GS_PHASE_LEVEL, phaseLevel);
        SetGameStateAttr(GS_NEXT_EXTEND_SCORE, nextExtend);
    }

    // One play frame per raw word, as the play loop records them.
    static void RecordFrames(std::initializer_list<int> raws) {
        for (int raw : raws) {
            KitTestSetInput(raw);
            StepReplayInput();
        }
        // Clearing afterwards keeps the last raw word from reaching later steps, such as playback
        // frames that must ignore live input.
        KitTestClearInput();
    }

    // In playback, GetFrameInput gives the word read from the buffer, not the keyboard.
    static std::vector<int> PlayFrames(int n) {
        std::vector<int> words;
        for (int i = 0; i < n; i++) {
            StepReplayInput();
            words.push_back(GetFrameInput());
        }
        return words;
    }

    // BeginReplayPlayback loads the header's start stocks and difficulty into the freshly started
    // game state, clamped as the range test shows.
    static void StartPlayback(int modeFlags) {
        InitGameState(1);
        SetGameStateAttr(GS_MODE_FLAGS, modeFlags);
        BeginReplayPlayback();
    }

    // The first drain drops calls logged earlier, so the list holds only the seeds passed to
    // SeedRandom during this one call; an empty list means no reseed.
    static std::vector<long long> SeedsDrawnDuring(bool (*step)(int), int area, bool* result) {
        KitTestTakeCalls();
        KitTestLogCalls(true);
        *result = step(area);
        KitTestLogCalls(false);
        std::vector<long long> seeds;
        for (const KitCall& c : KitTestTakeCalls())
            if (c.name == "SeedRandom") seeds.push_back(c.args.at(0));
        return seeds;
    }

    static std::vector<int> Words(int from, int count) {
        return std::vector<int>(gReplayBuffer + from, gReplayBuffer + from + count);
    }
};

TEST_F(ReplayStream, MapInputBitsFollowsTheKeyAssignment) {
    struct Case {
        const char* what;
        int slot;  // a key slot to change first, or -1
        int mask;
        int raw;
        int expected;
    } cases[] = {
        {"directions pass straight through", -1, 0, 0xF, 0xF},
        {"Z shoots", -1, 0, RAW_INPUT_BUTTON1, INPUT_SHOT},
        {"X breaks", -1, 0, RAW_INPUT_BUTTON2, INPUT_BREAK},
        {"Esc pauses and sets AUX6", -1, 0, RAW_INPUT_BUTTON9, INPUT_PAUSE | INPUT_AUX6},
        {"Space sets no game bit", -1, 0, RAW_INPUT_BUTTON10, 0},
        {"slot 9 gives 0x800", SETTING_KEY_AUX4, 0x10000, 0x10000, 0x800},
        {"slot 10 gives 0x400", SETTING_KEY_AUX5, 0x10000, 0x10000, 0x400},
        {"one raw bit may set several game bits", SETTING_KEY_BREAK, 0x10, 0x10,
         INPUT_SHOT | INPUT_BREAK},
        {"a slot holding 0 never sets its bit", SETTING_KEY_SHOT, 0, ~0xF,
         INPUT_BREAK | INPUT_PAUSE | INPUT_AUX1 | INPUT_AUX2 | INPUT_AUX3 | INPUT_AUX4 |
             INPUT_AUX5 | INPUT_AUX6},
    };
    // A slot of -1 keeps the default keys; otherwise that slot gets the case's mask first. In the
    // last case the shot slot holds 0, so raw ~0xF (every bit but the directions) maps to every
    // game bit except INPUT_SHOT.
    for (const Case& c : cases) {
        ResetSettingsToDefaults();
        if (c.slot >= 0) SetSetting(c.slot, c.mask);
        EXPECT_EQ(MapInputBits(c.raw), c.expected) << c.what;
    }
}

TEST_F(ReplayStream, ReadMappedInputMapsTheLiveKeyboard) {
    KitTestSetInput(RAW_INPUT_UP | RAW_INPUT_BUTTON1);
    EXPECT_EQ(ReadMappedInput(), INPUT_UP | INPUT_SHOT);
}

// Word 500, set to 7 beforehand, reads 0 after the reset, and the overflow flag is cleared. The
// 16-word header holds the seed in word 4 and difficulty 2 in word 11, and the cursor is left on
// word 16.
TEST_F(ReplayStream, ResetWritesTheHeaderAndASeedDrawnFromTheClock) {
    SetSetting(SETTING_DIFFICULTY, 2);
    SetGameStateAttr(GS_MODE_FLAGS, MODE_PLAY | MODE_PRACTICE);
    gReplayBuffer[500] = 7;
    gReplayOverflow = 1;
    ResetReplayBuffer();
    EXPECT_EQ(Words(0, 16), (std::vector<int>{REPLAY_MAGIC, REPLAY_MAGIC2, 102, 0, SEED_FROM_CLOCK,
                                              0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x03}));
    EXPECT_EQ(gReplayCursor, 16);
    EXPECT_EQ(gReplayBuffer[500], 0);
    EXPECT_EQ(gReplayOverflow, 0);
}

// The block takes words 16 to 21: marker, area plus one (area 2 gives 3), multiplier, stocks,
// phase level and next-extend score. The cursor rests on the zero word 22. Each frame goes one
// word past the cursor, so three frames fill 23 to 25.
TEST_F(ReplayStream, RecordedAreaHoldsBlockZeroWordThenFrameWords) {
    ResetReplayBuffer();
    SetAreaValues(3, 2, 11, 1000000);
    bool ok = false;
    EXPECT_EQ(SeedsDrawnDuring(BeginReplayArea, 2, &ok), (std::vector<long long>{SEED_FROM_CLOCK}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(gReplayCursor, 22);
    RecordFrames({RAW_INPUT_LEFT, RAW_INPUT_BUTTON1, 0});
    EXPECT_EQ(Words(16, 10), (std::vector<int>{REPLAY_AREA_MARKER, 3, 3, 2, 11, 1000000, 0,
                                               INPUT_LEFT, INPUT_SHOT, 0}));
    EXPECT_EQ(gReplayCursor, 25);
    EXPECT_EQ(GetFrameInput(), 0);
}

// Two areas recorded, then played back from the start and from the second area.
TEST_F(ReplayStream, TwoAreasPlayBackWordForWord) {
    ResetReplayBuffer();
    SetAreaValues(1, 2, 11, 1000000);
    ASSERT_TRUE(BeginReplayArea(0));
    RecordFrames({RAW_INPUT_DOWN, RAW_INPUT_RIGHT, RAW_INPUT_UP});
    SetGameStateAttr(GS_SCORE, 123450);
    StoreAreaScore(0);
    SetAreaValues(4, 3, 14, 2000000);
    ASSERT_TRUE(BeginReplayArea(1));
    RecordFrames({RAW_INPUT_BUTTON2, RAW_INPUT_LEFT});
    // The cursor still rests on the LEFT word 33, so the end marker overwrites it. In the same
    // way, the second block at 25 overwrote the first area's UP frame.
    AppendReplayWord(REPLAY_END_MARKER);  // as saving does

    // The cursor rule: the second block stands where the first area's last frame word was.
    EXPECT_EQ(Words(23, 12), (std::vector<int>{INPUT_DOWN, INPUT_RIGHT, REPLAY_AREA_MARKER, 2, 4, 3,
                                               14, 2000000, 0, INPUT_BREAK, REPLAY_END_MARKER, 0}));
    EXPECT_EQ(gReplayBuffer[REPLAY_HDR_AREA_SCORE], 123450);
    // The second argument is the start stock count, so stocks read 3 until area 0's block sets
    // them to 2.
    gReplayBuffer[REPLAY_HDR_INFO] = MakeRecordInfoWord(1, 3, 14, 0);

    StartPlayback(MODE_PLAY | MODE_PLAYBACK);
    EXPECT_EQ(GetGameStateAttr(GS_STOCKS), 3);
    EXPECT_EQ(GetGameStateAttr(GS_MODE_FLAGS), MODE_PLAY | MODE_PLAYBACK);
    ASSERT_TRUE(BeginReplayArea(0));
    EXPECT_EQ(gReplayCursor, 22);
    EXPECT_EQ(GetGameStateAttr(GS_STOCKS), 2);
    EXPECT_EQ(PlayFrames(2), (std::vector<int>{INPUT_DOWN, INPUT_RIGHT}));
    bool ok = false;
    // After the seek the cursor sits on word 31, so the next frames read BREAK, the end marker and
    // an untouched 0.
    EXPECT_EQ(SeedsDrawnDuring(BeginReplayArea, 1, &ok), (std::vector<long long>{SEED_FROM_CLOCK}));
    EXPECT_TRUE(ok);
    EXPECT_EQ(PlayFrames(3), (std::vector<int>{INPUT_BREAK, REPLAY_END_MARKER, 0}));

    // With MODE_SINGLE_AREA the seek goes straight to area 1's block at word 25 and loads its
    // values. The score comes from REPLAY_HDR_AREA_SCORE, stored after area 0, and the cursor
    // lands at 25 + 6 = 31.
    StartPlayback(MODE_PLAY | MODE_PLAYBACK | MODE_SINGLE_AREA);
    ASSERT_TRUE(BeginReplayArea(1));
    EXPECT_EQ(GetGameStateAttr(GS_MULTIPLIER), 4);
    EXPECT_EQ(GetGameStateAttr(GS_STOCKS), 3);
    EXPECT_EQ(GetGameStateAttr(GS_PHASE_LEVEL), 14);
    EXPECT_EQ(GetGameStateAttr(GS_NEXT_EXTEND_SCORE), 2000000);
    EXPECT_EQ(GetGameStateAttr(GS_SCORE), 123450);
    EXPECT_EQ(gReplayCursor, 31);
}

// The live DOWN input is ignored: frames read UP from word 23, then the untouched 0 at word 24.
// StoreAreaScore leaves the header score at 0.
TEST_F(ReplayStream, PlaybackNeitherRecordsInputNorStoresScores) {
    ResetReplayBuffer();
    ASSERT_TRUE(BeginReplayArea(0));
    RecordFrames({RAW_INPUT_UP});
    StartPlayback(MODE_PLAY | MODE_PLAYBACK);
    ASSERT_TRUE(BeginReplayArea(0));
    KitTestSetInput(RAW_INPUT_DOWN);
    EXPECT_EQ(PlayFrames(2), (std::vector<int>{INPUT_UP, 0}));
    SetGameStateAttr(GS_SCORE, 999);
    StoreAreaScore(0);
    EXPECT_EQ(gReplayBuffer[REPLAY_HDR_AREA_SCORE], 0);
}

// Area 3 was never recorded. The scan stops on the end marker that overwrote the third frame at
// word 25. It sets the play state to quit and returns true without reseeding.
TEST_F(ReplayStream, SeekForAnAreaNeverReachedStopsAtTheEndMarker) {
    ResetReplayBuffer();
    ASSERT_TRUE(BeginReplayArea(0));
    RecordFrames({0, 0, 0});
    AppendReplayWord(REPLAY_END_MARKER);
    StartPlayback(MODE_PLAY | MODE_PLAYBACK);
    SetGameStateAttr(GS_PLAY_STATE, PLAY_STATE_PLAYING);
    bool ok = false;
    EXPECT_TRUE(SeedsDrawnDuring(BeginReplayArea, 3, &ok).empty()) << "no reseed";
    EXPECT_TRUE(ok);
    EXPECT_EQ(GetGameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
    EXPECT_EQ(gReplayCursor, 25);
}

// The frame that reads the end marker is the playback's last; a replay that ends before its game
// did is said with the name of the file it was loaded from, and a new recording has none.
TEST_F(ReplayStream, APlaybackReachesItsEndOnTheMarkersFrameAndSaysItsFilesName) {
    ResetReplayBuffer();
    ASSERT_TRUE(BeginReplayArea(0));
    RecordFrames({0, 0, 0});
    EXPECT_FALSE(ReplayEndReached()) << "recording";
    AppendReplayWord(REPLAY_END_MARKER);
    StartPlayback(MODE_PLAY | MODE_PLAYBACK);
    ASSERT_TRUE(BeginReplayArea(0));
    std::vector<bool> ends;
    // Steps read words 23 and 24, then the end marker at 25, so only the third step reports the
    // end.
    for (int frame = 0; frame < 3; frame++) {
        StepReplayInput();
        ends.push_back(ReplayEndReached());
    }
    EXPECT_EQ(ends, (std::vector<bool>{false, false, true}));

    NameLoadedReplay("replay/qndrpy07.rpy");
    testing::internal::CaptureStderr();
    SayReplayEndsBeforeItsGame();
    // The reset drops the loaded file's name, so the second message names no file.
    ResetReplayBuffer();
    SayReplayEndsBeforeItsGame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "QUENDRA: replay/qndrpy07.rpy ends before its game did: the playback stops at its "
              "end marker\n"
              "QUENDRA: the replay ends before its game did: the playback stops at its end "
              "marker\n");
}

// A marker in word 0 would let a scan that wrapped past the last word succeed, so each failure
// shows the scan stops at the end. A block plus its zero word needs seven words. Starting at
// REPLAY_WORDS - 6, the zero word would fall at REPLAY_WORDS.
TEST_F(ReplayStream, SeekFailsAtTheBufferEndWithoutWrapping) {
    struct Case {
        const char* what;
        int markerAt;  // -1: no block at all
    } cases[] = {
        {"no block and no end marker", -1},
        {"marker on the last word", REPLAY_WORDS - 1},
        {"block cut off after its area number", REPLAY_WORDS - 2},
        {"block cut off before its zero word", REPLAY_WORDS - 6},
    };
    for (const Case& c : cases) {
        ResetReplayBuffer();
        gReplayBuffer[0] = REPLAY_AREA_MARKER;  // word 0 must never be reached by the scan
        gReplayBuffer[1] = 1;
        if (c.markerAt >= 0) {
            gReplayBuffer[c.markerAt] = REPLAY_AREA_MARKER;
            if (c.markerAt + 1 < REPLAY_WORDS) gReplayBuffer[c.markerAt + 1] = 1;
        }
        StartPlayback(MODE_PLAY | MODE_PLAYBACK);
        EXPECT_FALSE(BeginReplayArea(0)) << c.what;
    }
    // The last block that still fits ends on the last word.
    ResetReplayBuffer();
    gReplayBuffer[REPLAY_WORDS - 7] = REPLAY_AREA_MARKER;
    gReplayBuffer[REPLAY_WORDS - 6] = 1;
    StartPlayback(MODE_PLAY | MODE_PLAYBACK);
    EXPECT_TRUE(BeginReplayArea(0));
    EXPECT_EQ(gReplayCursor, REPLAY_WORDS - 1);
}

TEST_F(ReplayStream, SeekFailsWhenTheWindowIsClosed) {
    ResetReplayBuffer();
    StartPlayback(MODE_PLAY | MODE_PLAYBACK);
    KitTestRequestClose();
    EXPECT_FALSE(BeginReplayArea(0));
    EXPECT_EQ(gReplayCursor, REPLAY_HEADER_WORDS + 1) << "the scan stops at its first step";
}

// Difficulty is held to 0..2, start stocks to at most 4, multiplier to 1..9, stocks to 0..9 and
// phase level to 1..21. So 7 gives 2, 50 gives 9, -3 gives 0 and 99 gives 21; the last two rows
// sit on the bounds and pass unchanged.
TEST_F(ReplayStream, OutOfRangeReplayValuesAreClamped) {
    struct Case {
        int difficulty, infoStocks, multiplier, stocks, phaseLevel;
        int wantDifficulty, wantStartStocks, wantMultiplier, wantStocks, wantPhaseLevel;
    } cases[] = {
        {7, 15, 50, 100, 99, 2, 4, 9, 9, 21},
        {-1, 0, 0, -3, 0, 0, 0, 1, 0, 1},
        {1, 4, 9, 9, 21, 1, 4, 9, 9, 21},
        {0, 0, 1, 0, 1, 0, 0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        ResetReplayBuffer();
        gReplayBuffer[REPLAY_HDR_DIFFICULTY] = c.difficulty;
        gReplayBuffer[REPLAY_HDR_INFO] = MakeRecordInfoWord(0, c.infoStocks, 1, 0);
        // Area number 1 marks area 0 by the area-plus-one rule; the last word, the next-extend
        // score, is not checked.
        const int block[] = {REPLAY_AREA_MARKER, 1, c.multiplier, c.stocks, c.phaseLevel, 5};
        for (int i = 0; i < 6; i++) gReplayBuffer[16 + i] = block[i];
        StartPlayback(MODE_PLAY | MODE_PLAYBACK);
        EXPECT_EQ(GetGameStateAttr(GS_DIFFICULTY), c.wantDifficulty) << c.difficulty;
        EXPECT_EQ(GetGameStateAttr(GS_STOCKS), c.wantStartStocks) << c.infoStocks;
        ASSERT_TRUE(BeginReplayArea(0));
        EXPECT_EQ(GetGameStateAttr(GS_MULTIPLIER), c.wantMultiplier) << c.multiplier;
        EXPECT_EQ(GetGameStateAttr(GS_STOCKS), c.wantStocks) << c.stocks;
        EXPECT_EQ(GetGameStateAttr(GS_PHASE_LEVEL), c.wantPhaseLevel) << c.phaseLevel;
    }
}

// Appending REPLAY_WORDS - 16 words from cursor 16 fills through the last word. The cursor wraps
// to 0 with the overflow flag set, so the next word overwrites header word 0.
TEST_F(ReplayStream, The180001stWordWrapsToWordZero) {
    ResetReplayBuffer();
    for (int i = REPLAY_HEADER_WORDS; i < REPLAY_WORDS; i++) AppendReplayWord(1);
    EXPECT_EQ(gReplayCursor, 0);
    EXPECT_EQ(gReplayOverflow, 1);
    AppendReplayWord(0x1234);
    EXPECT_EQ(gReplayBuffer[0], 0x1234);
    EXPECT_EQ(gReplayCursor, 1);
    ResetReplayBuffer();
    EXPECT_EQ(gReplayOverflow, 0);
}

// Areas -1 and 5 are refused and StoreAreaScore writes nothing for them, so the cursor stays at
// 16.
TEST_F(ReplayStream, AreaOutsideTheFiveIsRefusedWithoutTouchingTheBuffer) {
    ResetReplayBuffer();
    for (int area : {-1, 5}) {
        EXPECT_FALSE(BeginReplayArea(area)) << area;
        SetGameStateAttr(GS_SCORE, 77);
        StoreAreaScore(area);
    }
    EXPECT_EQ(gReplayCursor, 16);
    EXPECT_EQ(gReplayBuffer[REPLAY_HDR_DIFFICULTY], 1) << "area 5 would store into word 11";
    // Reads one below and one past the buffer both return 0.
    EXPECT_EQ(GetReplayWord(-1), 0);
    EXPECT_EQ(GetReplayWord(REPLAY_WORDS), 0);
    SetReplayWord(REPLAY_WORDS, 5);  // must not write past the buffer
}

}  // namespace
