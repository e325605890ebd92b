// Replay and demo files on real files in a temporary working folder: save, load, delete, slot
// sizes, the end marker and size word, overflow, and files that must be refused.
#include "base/replay_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/replay_stream.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

int32_t WordAt(const Bytes& bytes, size_t w) {
    return static_cast<int32_t>(bytes.at(4 * w) | bytes.at(4 * w + 1) << 8 |
                                bytes.at(4 * w + 2) << 16 |
                                static_cast<uint32_t>(bytes.at(4 * w + 3)) << 24);
}

void PutWord(Bytes& bytes, size_t w, int32_t word) {
    if (bytes.size() < 4 * w + 4) bytes.resize(4 * w + 4);
    for (int b = 0; b < 4; b++)
        bytes[4 * w + b] = static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * b));
}

Bytes Prefix(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + n); }

// A well-formed file of the given number of words: header, one area block, frame words of the shot.
Bytes GoodReplay(size_t words) {
    Bytes bytes;
    for (size_t w = REPLAY_HEADER_WORDS; w < words; w++) PutWord(bytes, w, INPUT_SHOT);
    PutWord(bytes, REPLAY_HDR_MAGIC, REPLAY_MAGIC);
    PutWord(bytes, REPLAY_HDR_MAGIC2, REPLAY_MAGIC2);
    PutWord(bytes, REPLAY_HDR_VERSION, REPLAY_VERSION);
    PutWord(bytes, REPLAY_HDR_SEED, 777);
    PutWord(bytes, REPLAY_HDR_SCORE, 5000);
    PutWord(bytes, REPLAY_HDR_DIFFICULTY, 1);
    PutWord(bytes, REPLAY_HDR_INFO, MakeRecordInfoWord(0, 2, 11, 0));
    PutWord(bytes, REPLAY_HDR_BYTE_SIZE, static_cast<int32_t>(4 * words));
    PutWord(bytes, REPLAY_HDR_MODE_FLAGS, MODE_PLAY);
    const int32_t block[7] = {REPLAY_AREA_MARKER, 1, 1, 2, 11, 1000000, 0};
    for (size_t w = 0; w < 7 && 16 + w < words; w++) PutWord(bytes, 16 + w, block[w]);
    if (words > 23) PutWord(bytes, words - 1, REPLAY_END_MARKER);
    return bytes;
}

class ReplayFiles : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir_ = fs::current_path();
        char pattern[] = "/tmp/quendra_replay_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        fs::create_directory("replay");
        fs::create_directory("dat");
        KitTestUseVirtualClock(4357);
        KitTestSetClockStep(0);
        ResetSettingsToDefaults();
        InitGameState(1);
        SetGameStateAttr(GS_MODE_FLAGS, MODE_PLAY);
    }
    void TearDown() override {
        KitTestSetClockStep(1);
        KitTestUseRealClock();
        fs::current_path(oldDir_);
        fs::remove_all(dir_);
    }

    // A recording of one area with n frames, its header filled as the results screen does.
    static void RecordGame(int frames) {
        ResetReplayBuffer();
        BeginReplayArea(0);
        for (int i = 0; i < frames; i++) {
            KitTestSetInput(i % 2 ? RAW_INPUT_BUTTON1 : RAW_INPUT_LEFT);
            StepReplayInput();
        }
        KitTestClearInput();
        SetReplayWord(REPLAY_HDR_DATE, 20240102);
        SetReplayWord(REPLAY_HDR_SCORE, 5000);
        SetReplayWord(REPLAY_HDR_INFO, MakeRecordInfoWord(0, 2, 11, 0));
        SetReplayWord(REPLAY_HDR_SUSHI, 9);
    }

    // What a refused load must leave: the fresh recording of ResetReplayBuffer, nothing foreign.
    static void ExpectFreshBuffer(const std::string& what) {
        EXPECT_EQ(gReplayBuffer[REPLAY_HDR_MAGIC], REPLAY_MAGIC) << what;
        EXPECT_EQ(gReplayBuffer[REPLAY_HDR_SCORE], 0) << what;
        EXPECT_EQ(gReplayBuffer[REPLAY_HDR_INFO], 0) << what;
        EXPECT_NE(gReplayBuffer[REPLAY_HDR_SEED], 777) << what;
        EXPECT_EQ(gReplayBuffer[16], 0) << what;
    }

    fs::path oldDir_;
    fs::path dir_;
};

TEST_F(ReplayFiles, SaveWritesWordsUpToTheEndMarkerAndLoadReadsThemBack) {
    RecordGame(5);  // frame words 23..27; the marker replaces the last one
    const std::vector<int32_t> recorded(gReplayBuffer, gReplayBuffer + 27);
    ASSERT_TRUE(SaveReplay(7));
    const Bytes file = ReadFile("replay/qndrpy07.rpy");
    ASSERT_EQ(file.size(), 28u * 4);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8),
              (Bytes{'K', 'T', 'R', 'A', 0xF5, 0x52, 0x45, 0x50}));
    EXPECT_EQ(Bytes(file.end() - 4, file.end()), (Bytes{'E', 'R', 'E', 'P'}));
    EXPECT_EQ(WordAt(file, REPLAY_HDR_BYTE_SIZE), static_cast<int32_t>(file.size()));
    EXPECT_EQ(GetReplayFileSize(7), static_cast<int>(file.size()));

    for (int32_t& w : gReplayBuffer) w = 0x55;
    ASSERT_EQ(LoadReplay(7), 1);
    for (int w = 0; w < 27; w++)
        if (w != REPLAY_HDR_BYTE_SIZE) EXPECT_EQ(gReplayBuffer[w], recorded[w]) << "word " << w;
    EXPECT_EQ(gReplayBuffer[REPLAY_HDR_BYTE_SIZE], 112);
    EXPECT_EQ(gReplayBuffer[27], REPLAY_END_MARKER);
    EXPECT_EQ(gReplayBuffer[28], 0) << "after the file the buffer holds zeros";

    // Played back, the saved game ends where it ended: no second area, the end marker instead.
    InitGameState(1);
    SetGameStateAttr(GS_MODE_FLAGS, MODE_PLAY | MODE_PLAYBACK);
    BeginReplayPlayback();
    ASSERT_TRUE(BeginReplayArea(0));
    SetGameStateAttr(GS_PLAY_STATE, PLAY_STATE_PLAYING);
    EXPECT_TRUE(BeginReplayArea(1));
    EXPECT_EQ(GetGameStateAttr(GS_PLAY_STATE), PLAY_STATE_QUIT);
}

TEST_F(ReplayFiles, DeleteRemovesTheSlotAndFreesIt) {
    RecordGame(2);
    ASSERT_TRUE(SaveReplay(0));
    EXPECT_TRUE(fs::exists("replay/qndrpy00.rpy"));
    EXPECT_TRUE(DeleteReplay(0));
    EXPECT_FALSE(DeleteReplay(0)) << "a free slot";
    EXPECT_EQ(GetReplayFileSize(0), -1);
    EXPECT_EQ(LoadReplay(0), -1);
    ExpectFreshBuffer("missing file");
}

TEST_F(ReplayFiles, OverflowedRecordingIsNeverSaved) {
    RecordGame(REPLAY_WORDS);  // wraps past the last word
    ASSERT_EQ(gReplayOverflow, 1);
    const int cursor = gReplayCursor;
    EXPECT_FALSE(SaveReplay(3));
    EXPECT_FALSE(fs::exists("replay/qndrpy03.rpy"));
    EXPECT_EQ(gReplayCursor, cursor) << "no marker added";
}

// The marker on the buffer's last word wraps the cursor to 0: the file must be the whole
// buffer, not an empty file reported as written.
TEST_F(ReplayFiles, EndMarkerOnTheLastWordSavesTheWholeBuffer) {
    RecordGame(0);
    gReplayCursor = REPLAY_WORDS - 1;
    ASSERT_TRUE(SaveReplay(99));
    const Bytes file = ReadFile("replay/qndrpy99.rpy");
    ASSERT_EQ(file.size(), static_cast<size_t>(REPLAY_BYTES));
    EXPECT_EQ(WordAt(file, REPLAY_HDR_BYTE_SIZE), REPLAY_BYTES);
    EXPECT_EQ(WordAt(file, REPLAY_WORDS - 1), REPLAY_END_MARKER);
    EXPECT_EQ(LoadReplay(99), 1);
}

TEST_F(ReplayFiles, SaveFailsWithoutTheReplayFolder) {
    fs::remove("replay");
    RecordGame(2);
    EXPECT_FALSE(SaveReplay(1));
}

TEST_F(ReplayFiles, SlotsOutsideTheHundredAreRefused) {
    RecordGame(2);
    EXPECT_FALSE(SaveReplay(100));
    EXPECT_FALSE(SaveReplay(-1));
    EXPECT_FALSE(DeleteReplay(100));
    EXPECT_EQ(GetReplayFileSize(-1), -1);
    EXPECT_EQ(LoadReplay(100), -1);
    EXPECT_EQ(LoadDemo(2), -1);
    EXPECT_TRUE(fs::is_empty("replay"));
}

TEST_F(ReplayFiles, ZeroLengthFileIsRefusedButTheSlotIsUsed) {
    WriteFile("replay/qndrpy05.rpy", {});
    EXPECT_EQ(GetReplayFileSize(5), 0);
    EXPECT_EQ(LoadReplay(5), -1);
}

TEST_F(ReplayFiles, LoadAcceptsWellFormedFilesWhateverTheirVersion) {
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"a whole replay", GoodReplay(40)},
        {"version 101",
         [] {
             Bytes b = GoodReplay(40);
             PutWord(b, REPLAY_HDR_VERSION, 101);
             return b;
         }()},
        {"the header alone", GoodReplay(16)},
        {"a wrong size word",
         [] {
             Bytes b = GoodReplay(40);
             PutWord(b, REPLAY_HDR_BYTE_SIZE, 4);
             return b;
         }()},
        {"no end marker",
         [] {
             Bytes b = GoodReplay(40);
             PutWord(b, 39, 0);
             return b;
         }()},
        {"the largest file", GoodReplay(REPLAY_WORDS)},
        {"all cleared, five stocks",
         [] {
             Bytes b = GoodReplay(40);
             PutWord(b, REPLAY_HDR_INFO, MakeRecordInfoWord(5, 4, 21, 0));
             return b;
         }()},
    };
    for (const Case& c : cases) {
        WriteFile("replay/qndrpy10.rpy", c.bytes);
        EXPECT_EQ(LoadReplay(10), 1) << c.what;
        EXPECT_EQ(gReplayBuffer[REPLAY_HDR_SEED], 777) << c.what;
    }
}

TEST_F(ReplayFiles, PartialLastWordKeepsItsBytes) {
    Bytes b = GoodReplay(20);
    b.push_back(0xAB);
    WriteFile("replay/qndrpy11.rpy", b);
    ASSERT_EQ(LoadReplay(11), 1);
    EXPECT_EQ(gReplayBuffer[20], 0xAB);
}

TEST_F(ReplayFiles, BadFilesAreRefusedAndLeaveAFreshBuffer) {
    auto with = [](size_t w, int32_t word) {
        Bytes b = GoodReplay(40);
        PutWord(b, w, word);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"the magic words alone", Prefix(GoodReplay(16), 8)},
        {"one byte short of the header", Prefix(GoodReplay(16), 63)},
        {"longer than the buffer", GoodReplay(REPLAY_WORDS + 1)},
        {"wrong first magic", with(REPLAY_HDR_MAGIC, 0x41525441)},
        {"wrong second magic", with(REPLAY_HDR_MAGIC2, 0)},
        {"difficulty 3", with(REPLAY_HDR_DIFFICULTY, 3)},
        {"difficulty -1", with(REPLAY_HDR_DIFFICULTY, -1)},
        {"stock setting 5", with(REPLAY_HDR_INFO, MakeRecordInfoWord(0, 5, 11, 0))},
        {"area 6", with(REPLAY_HDR_INFO, MakeRecordInfoWord(6, 2, 11, 0))},
    };
    for (const Case& c : cases) {
        WriteFile("replay/qndrpy12.rpy", c.bytes);
        WriteFile("dat/qnddemo1.rpy", c.bytes);
        EXPECT_EQ(LoadReplay(12), -1) << c.what;
        ExpectFreshBuffer(c.what);
        EXPECT_EQ(LoadDemo(1), -1) << c.what;
        ExpectFreshBuffer(c.what);
    }
}

TEST_F(ReplayFiles, DemosLoadFromTheDataFolder) {
    WriteFile("dat/qnddemo0.rpy", GoodReplay(30));
    EXPECT_EQ(LoadDemo(0), 1);
    EXPECT_EQ(gReplayBuffer[29], REPLAY_END_MARKER);
    EXPECT_EQ(LoadDemo(1), -1) << "missing";
}

}  // namespace
