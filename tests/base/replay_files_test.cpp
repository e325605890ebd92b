// Replay and demo files on real files in a temporary working folder: save, load, delete, slot
// sizes, the end marker and size word, overflow, files that must be refused, a save that finds its
// slot taken or cannot be made, and the reasons said.
#include "base/replay_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/folder_tree.h"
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

std::string SlotName(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, REPLAY_FILE_FORMAT, slot);
    return name;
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

// A game over two areas, continued from `first` (an area index): 40 words, the second block at
// word 30 over the first area's last frame word, the game ended in the second area.
Bytes TwoAreaReplay(int first = 0) {
    Bytes b = GoodReplay(40);
    PutWord(b, 17, first + 1);
    const int32_t block[6] = {REPLAY_AREA_MARKER, first + 2, 1, 2, 11, 1000000};
    for (int w = 0; w < 6; w++) PutWord(b, 30 + w, block[w]);
    PutWord(b, REPLAY_HDR_INFO, MakeRecordInfoWord(first + 1, 2, 11, 0));
    return b;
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
    for (int w = 0; w < 27; w++) {
        if (w != REPLAY_HDR_BYTE_SIZE) {
            EXPECT_EQ(gReplayBuffer[w], recorded[w]) << "word " << w;
        }
    }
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
        {"the largest file", GoodReplay(REPLAY_WORDS)},
        {"two areas", TwoAreaReplay()},
        {"continued from the fourth area and lost in the fifth", TwoAreaReplay(3)},
        {"all cleared, five stocks: its last block is the fifth area's",
         [] {
             Bytes b = TwoAreaReplay(3);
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

// A replay is played only whole: a body that is not laid out as a recording of this game lays it
// out is refused, as a replay and as a demo, and the reason names what is wrong, once a run.
TEST_F(ReplayFiles, AReplayThatIsNotWholeIsRefusedWithWhatIsWrong) {
    auto with = [](Bytes b, size_t w, int32_t word) {
        PutWord(b, w, word);
        return b;
    };
    Bytes junk = TwoAreaReplay();
    for (uint8_t byte : {0x45, 0x52, 0x45, 0x50, 0x00}) junk.push_back(byte);
    Bytes partial = GoodReplay(20);
    partial.push_back(0xAB);
    const Bytes cut = Prefix(TwoAreaReplay(), 4 * 36);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"the header alone", GoodReplay(16), "its end marker is missing"},
        {"cut short in its second area", cut,
         "its size (144 bytes) is not what its header says (160 bytes)"},
        {"cut short, its size word made to fit", with(cut, REPLAY_HDR_BYTE_SIZE, 4 * 36),
         "its end marker is missing"},
        {"a wrong size word", with(TwoAreaReplay(), REPLAY_HDR_BYTE_SIZE, 4),
         "its size (160 bytes) is not what its header says (4 bytes)"},
        {"junk after the end marker", junk,
         "its size (165 bytes) is not what its header says (160 bytes)"},
        {"a partial last word", partial,
         "its size (81 bytes) is not what its header says (80 bytes)"},
        {"a partial last word, its size word agreeing", with(partial, REPLAY_HDR_BYTE_SIZE, 81),
         "its size (81 bytes) is not a whole number of 4-byte words"},
        {"no end marker", with(TwoAreaReplay(), 39, 0), "its end marker is missing"},
        {"an end marker before the end", with(TwoAreaReplay(), 25, REPLAY_END_MARKER),
         "it has an end marker before its end"},
        {"the first block's marker damaged", with(TwoAreaReplay(), 16, 0),
         "its first area block is missing"},
        {"the second block's marker damaged into a plain input word",
         with(TwoAreaReplay(), 30, INPUT_SHOT), "the block of area 2 is missing or damaged"},
        {"the second block's area number damaged", with(TwoAreaReplay(), 31, 4),
         "an area block is damaged"},
        {"a first block of no area", with(GoodReplay(40), 17, 0), "an area block is damaged"},
        {"a first block of the lowest word", with(GoodReplay(40), 17, INT32_MIN),
         "an area block is damaged"},
        {"a later block of the lowest word", with(TwoAreaReplay(), 31, INT32_MIN),
         "an area block is damaged"},
        {"a block cut off by the end marker", with(GoodReplay(40), 36, REPLAY_AREA_MARKER),
         "an area block is damaged"},
        {"the end marker on the block's resting word: not one frame played",
         with(GoodReplay(23), 22, REPLAY_END_MARKER), "an area block is damaged"},
        {"a game said to end in an area before its last block",
         with(TwoAreaReplay(), REPLAY_HDR_INFO, MakeRecordInfoWord(0, 2, 11, 0)),
         "it holds areas after the one its game ended in"},
    };
    int slot = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(SlotName(slot), c.bytes);
        WriteFile("dat/qnddemo0.rpy", c.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadReplay(slot), -1);
        ExpectFreshBuffer(c.what);
        EXPECT_EQ(LoadReplay(slot), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, "QUENDRA: " + SlotName(slot) + " cannot be played: " + c.reason + "\n");
        EXPECT_EQ(LoadDemo(0), -1);
        ExpectFreshBuffer(c.what);
        slot++;
    }
}

TEST_F(ReplayFiles, DemosLoadFromTheDataFolder) {
    WriteFile("dat/qnddemo0.rpy", GoodReplay(30));
    EXPECT_EQ(LoadDemo(0), 1);
    EXPECT_EQ(gReplayBuffer[29], REPLAY_END_MARKER);
    EXPECT_EQ(LoadDemo(1), -1) << "missing";
}

// ---------------------------------------------------------------------------------------------
// A save that finds its slot taken, a save that cannot be made, and the reasons said

// Acts as an ordinary user for the time of one call, where the test runs as root.
bool AsNobody(const std::function<void()>& act) {
    if (geteuid() != 0) return false;
    if (setegid(65534) != 0 || seteuid(65534) != 0) return false;
    act();
    EXPECT_EQ(seteuid(0), 0);
    EXPECT_EQ(setegid(0), 0);
    return true;
}

// The slot is found free when the results screen opens; what stands under its name by the time
// the player says YES is never replaced or written through, and the replay goes to the next free
// slot (round to the first). A save that cannot be made at all leaves everything as it was and
// says why.
TEST_F(ReplayFiles, ASaveTakesOnlyASlotWhereNothingStandsAtTheMomentOfWriting) {
    const auto fillAllBut = [](int free) {
        for (int s = 0; s < REPLAY_FILE_SLOTS; s++)
            if (s != free) WriteFile(SlotName(s), {'u', 's', 'e', 'd'});
    };
    struct Case {
        const char* what;
        int offered;  // the slot found free, before `after` ran
        std::function<void()> after;
        bool asNobody;
        int saved;        // the slot the replay lands in, -1 for none
        const char* why;  // said for a save that fails
    } cases[] = {
        {"a file copied into the slot after it was picked", 0,
         [] {
             WriteFile(SlotName(0), {'m', 'i', 'n', 'e'});
         },
         false, 1, nullptr},
        {"a link to a file outside the game's folders", 0,
         [] {
             WriteFile("outside.bin", {'k', 'e', 'p', 't'});
             fs::create_symlink("../outside.bin", SlotName(0));
         },
         false, 1, nullptr},
        {"a link that leads nowhere", 0, [] { fs::create_symlink("../gone.rpy", SlotName(0)); },
         false, 1, nullptr},
        {"a folder", 0, [] { fs::create_directory(SlotName(0)); }, false, 1, nullptr},
        {"no replay folder: it is made", 0, [] { fs::remove_all("replay"); }, false, 0, nullptr},
        {"the offered slot and every later one taken: round to the first free", 40,
         [&] { fillAllBut(7); }, false, 7, nullptr},
        {"all 100 slots used", 0, [&] { fillAllBut(-1); }, false, -1,
         "every replay slot is in use"},
        {"a replay folder the player may not write to", 0, [] {}, true, -1, "Permission denied"},
        {"no replay folder, and a game folder the player may not write to", 0,
         [] { fs::remove_all("replay"); }, true, -1, "Permission denied"},
    };
    const mode_t mask = umask(0);
    umask(mask);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("replay");
        fs::remove("outside.bin");
        fs::create_directory("replay");
        chmod(".", 0755);  // root's, as are the game's folders on a shared install
        ASSERT_EQ(GetReplayFileSize(c.offered), -1);
        c.after();
        RecordGame(5);
        const auto before = FolderTree(".");
        int saved = -1;
        const char* why = nullptr;
        bool ok = false;
        testing::internal::CaptureStderr();
        if (c.asNobody) {
            if (!AsNobody([&] { ok = SaveReplay(c.offered, &saved, &why); })) {
                testing::internal::GetCapturedStderr();
                std::cout << "skipped as no ordinary user can be run: " << c.what << "\n";
                continue;
            }
        } else {
            ok = SaveReplay(c.offered, &saved, &why);
        }
        const std::string said = testing::internal::GetCapturedStderr();

        auto expected = before;
        if (c.saved >= 0) {
            EXPECT_TRUE(ok) << said;
            EXPECT_EQ(saved, c.saved);
            EXPECT_EQ(said, "");
            EXPECT_EQ(LoadReplay(c.saved), 1) << "the saved replay loads";
            EXPECT_EQ(gReplayBuffer[REPLAY_HDR_SCORE], 5000);
            auto now = FolderTree(".");
            if (!before.count("replay")) expected["replay"] = now["replay"];
            expected[SlotName(c.saved)] = now[SlotName(c.saved)];
            struct stat st {};
            EXPECT_EQ(lstat(SlotName(c.saved).c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << "made as the player's other files are";
        } else {
            EXPECT_FALSE(ok);
            EXPECT_STREQ(why ? why : "no reason", c.why);
            EXPECT_EQ(said, SlotName(c.offered).insert(0, "QUENDRA: ") +
                                " could not be saved: " + c.why + "\n");
        }
        EXPECT_EQ(FolderTree("."), expected)
            << "something of the player's was changed, or a temporary "
               "file was left";
    }
}

// Deleting: a free slot is nothing to say; a replay the player may not remove is said with why.
TEST_F(ReplayFiles, ADeleteThatFailsSaysWhy) {
    const char* why = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DeleteReplay(4, &why));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(why, nullptr);

    WriteFile(SlotName(4), GoodReplay(30));
    chmod(".", 0755);
    bool deleted = true;
    testing::internal::CaptureStderr();
    if (!AsNobody([&] { deleted = DeleteReplay(4, &why); })) {
        testing::internal::GetCapturedStderr();
        GTEST_SKIP() << "no ordinary user can be run";
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(deleted);
    ASSERT_NE(why, nullptr);
    EXPECT_STREQ(why, "Permission denied");
    EXPECT_EQ(said, "QUENDRA: replay/qndrpy04.rpy could not be deleted: Permission denied\n");
    EXPECT_EQ(ReadFile(SlotName(4)), GoodReplay(30));
}

// What stands in a slot and does not load is the player's: named once a run with the reason, which
// the caller is given each time; a free slot is said nothing of. Only a file or a link is what a
// deletion of the slot could take away.
TEST_F(ReplayFiles, AReplayThatDoesNotLoadIsNamedOnceWithTheReason) {
    struct Case {
        int slot;  // each its own: what was said stays said for the run
        std::function<void(const std::string&)> make;
        const char* reason;  // nullptr: nothing is said
        bool fileOrLink;
    } cases[] = {
        {30, [](const std::string& n) { WriteFile(n, Prefix(GoodReplay(16), 40)); },
         "it is not a replay of this game, or it is damaged", true},
        {31, [](const std::string& n) { fs::create_directory(n); }, "it is a folder", false},
        {32, [](const std::string& n) { fs::create_symlink("../gone.rpy", n); },
         "No such file or directory", true},
        {33, [](const std::string&) {}, nullptr, false},
        {34, [](const std::string& n) { ASSERT_EQ(mkfifo(n.c_str(), 0644), 0); },
         "it is not a regular file", false},
        {35,
         [](const std::string& n) {
             WriteFile("outside.rpy", GoodReplay(20));
             fs::create_symlink("../outside.rpy", n);
         },
         "its end marker is missing", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        c.make(SlotName(c.slot));
        testing::internal::CaptureStderr();
        for (int load = 0; load < 2; load++) {
            const char* why = nullptr;
            EXPECT_EQ(LoadReplay(c.slot, &why), -1);
            EXPECT_STREQ(why, c.reason);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.reason ? "QUENDRA: " + SlotName(c.slot) +
                                       " cannot be played: " + c.reason + "\n"
                                 : "");
        EXPECT_EQ(ReplaySlotHoldsFileOrLink(c.slot), c.fileOrLink);
    }
}

// A deletion takes away the slot's name and nothing else: a link goes and what it leads to stays;
// a folder is never removed, and says why.
TEST_F(ReplayFiles, DeleteRemovesTheNameItselfNeverAFolderNorWhatALinkLeadsTo) {
    WriteFile("outside.rpy", GoodReplay(30));
    fs::create_symlink("../outside.rpy", SlotName(6));
    fs::create_directory(SlotName(7));
    const char* why = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(DeleteReplay(6, &why));
    EXPECT_FALSE(DeleteReplay(7, &why));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(fs::symlink_status(SlotName(6))));
    EXPECT_EQ(ReadFile("outside.rpy"), GoodReplay(30));
    EXPECT_TRUE(fs::is_directory(SlotName(7))) << "an empty folder is still not a replay";
    EXPECT_STREQ(why, "it is a folder");
    EXPECT_EQ(said, "QUENDRA: replay/qndrpy07.rpy could not be deleted: it is a folder\n");
}

}  // namespace
