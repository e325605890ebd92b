// The settings array and its scrambled file: round trips, the first-run question, damaged files,
// whole-file writing that never loses the old file, and the play clocks.
#include "base/settings.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/kit.h"
#include "kit/kit_testing.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> WordsToBytes(const std::vector<int32_t>& words) {
    std::vector<uint8_t> bytes;
    for (int32_t w : words)
        for (int b = 0; b < 4; b++)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(w) >> (8 * b)));
    return bytes;
}

int32_t WordAt(const std::vector<uint8_t>& bytes, int i) {
    uint32_t v = 0;
    for (int b = 0; b < 4; b++) v |= static_cast<uint32_t>(bytes[4 * i + b]) << (8 * b);
    return static_cast<int32_t>(v);
}

std::vector<int32_t> SettingsNow() {
    return std::vector<int32_t>(gSettings, gSettings + SETTINGS_WORDS);
}

// Valid options and progress, and a distinct value with varied top bits in every other slot.
std::vector<int32_t> FullSettings() {
    std::vector<int32_t> s(SETTINGS_WORDS);
    for (int i = 0; i < SETTINGS_WORDS; i++)
        s[i] = static_cast<int32_t>(0x9E3779B9u * static_cast<uint32_t>(i + 1));
    const std::pair<int, int> valid[] = {
        {SETTING_KEY_SHOT, 0x40},
        {SETTING_KEY_BREAK, 0x80},
        {SETTING_KEY_PAUSE, 0x2000},
        {12, 4},
        {13, 2},
        {14, 0},
        {SETTING_PLAYER_STOCKS, 4},
        {SETTING_BULLET_SLOW, 0},
        {SETTING_SCREEN_MODE, 1},
        {SETTING_FRAME_RATE, 1},
        {SETTING_FRAME_CONTROL, 1},
        {SETTING_COLOUR_MODE, 1},
        {SETTING_BGM_VOLUME, 37},
        {SETTING_SE_VOLUME, 0},
        {SETTING_DIFFICULTY, 2},
        {SETTING_CONTINUE_AREA, 3},
    };
    for (auto [slot, value] : valid) s[slot] = value;
    return s;
}

void SetAll(const std::vector<int32_t>& s) { std::copy(s.begin(), s.end(), gSettings); }

// Each test runs in a fresh working folder with the settings array as at program start.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quendra_settings_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = fs::current_path();
        fs::current_path(dir_);
        std::memset(gSettings, 0, sizeof gSettings);
        KitTestSetMessageBoxAnswer(IDNO);
        KitTestTakeCalls();
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
        KitTestUseRealClock();
        KitTestSetClockStep(1);
        KitTestLogCalls(false);
        KitTestResetSystem();  // a cancelled first run posted a quit
    }
    fs::path dir_, old_;
};

TEST_F(SettingsFileTest, SaveThenLoadGivesBackEverySlotAndClearsTheSeed) {
    std::vector<int32_t> saved = FullSettings();
    SetAll(saved);
    ASSERT_EQ(SaveSettings(), 640);
    std::vector<uint8_t> file = ReadBytes("reconfig.cfg");
    ASSERT_EQ(file.size(), 640u);
    EXPECT_GT(WordAt(file, SETTING_SCRAMBLE_SEED), 0);
    // The keystream stays below 2^28: the top four bits of every slot pass through unchanged,
    // so files stay readable whatever bound a later build would choose below that.
    int scrambled = 0;
    for (int i = 0; i < SETTINGS_WORDS; i++) {
        if (i == SETTING_SCRAMBLE_SEED) continue;
        EXPECT_EQ(static_cast<uint32_t>(WordAt(file, i)) >> 28,
                  static_cast<uint32_t>(saved[i]) >> 28)
            << "slot " << i;
        scrambled += WordAt(file, i) != saved[i];
    }
    EXPECT_GT(scrambled, 150) << "the file should not hold the settings in the clear";

    std::memset(gSettings, 0x5A, sizeof gSettings);
    ASSERT_EQ(LoadSettings(), 640);
    std::vector<int32_t> expected = saved;
    expected[SETTING_SCRAMBLE_SEED] = 0;
    for (int i = 0; i < SETTINGS_WORDS; i++) EXPECT_EQ(gSettings[i], expected[i]) << "slot " << i;
}

TEST_F(SettingsFileTest, EverySaveTakesAFreshPositiveSeedFromTheClock) {
    KitTestSetClockStep(0);
    std::vector<int32_t> saved = FullSettings();
    struct Case {
        uint32_t clock;
    };
    const Case cases[] = {{1000}, {1001}, {0}, {0x7FFFFFFF}, {0x80000000u}, {0xFFFFFFFFu}};
    std::vector<std::vector<uint8_t>> files;
    for (const Case& c : cases) {
        KitTestUseVirtualClock(c.clock);
        SetAll(saved);
        ASSERT_EQ(SaveSettings(), 640);
        std::vector<uint8_t> file = ReadBytes("reconfig.cfg");
        EXPECT_GT(WordAt(file, SETTING_SCRAMBLE_SEED), 0) << "clock " << c.clock;
        files.push_back(file);
        std::memset(gSettings, 0, sizeof gSettings);
        ASSERT_EQ(LoadSettings(), 640);
        for (int i = 0; i < SETTINGS_WORDS; i++)
            if (i != SETTING_SCRAMBLE_SEED)
                ASSERT_EQ(gSettings[i], saved[i]) << "clock " << c.clock << " slot " << i;
    }
    EXPECT_NE(WordAt(files[0], SETTING_SCRAMBLE_SEED), WordAt(files[1], SETTING_SCRAMBLE_SEED));
    EXPECT_NE(files[0], files[1]);
}

// The keystream is drawn from the shared generator seeded from the clock, as it always was (the
// same clock reading gives the same file), but a save or a load in the middle of a game leaves
// the game's sequence where it was: the draws after it are those of an untouched generator.
TEST_F(SettingsFileTest, SavingAndLoadingLeaveTheGamesRandomSequenceWhereItWas) {
    KitTestSetClockStep(0);
    KitTestUseVirtualClock(1000);
    SeedRandom(77);
    for (int i = 0; i < 3; i++) GetRandom(-1);
    std::vector<int> untouched;
    for (int i = 0; i < 700; i++) untouched.push_back(GetRandom(-1));

    SeedRandom(77);
    for (int i = 0; i < 3; i++) GetRandom(-1);
    ASSERT_EQ(SaveSettings(), 640);
    const std::vector<uint8_t> file = ReadBytes("reconfig.cfg");
    ASSERT_EQ(LoadSettings(), 640);
    for (int i = 0; i < 700; i++) ASSERT_EQ(GetRandom(-1), untouched[i]) << "draw " << i;

    // All slots 0: the file holds the keystream of seed 1000 itself, and the seed.
    const std::pair<int, uint32_t> words[] = {{0, 0x0a41ed3a},
                                              {1, 0x09e9251f},
                                              {2, 0x02701989},
                                              {3, 0x0927daa5},
                                              {SETTING_SCRAMBLE_SEED, 1000},
                                              {159, 0x0eaaa599}};
    for (auto [slot, value] : words)
        EXPECT_EQ(static_cast<uint32_t>(WordAt(file, slot)), value) << "slot " << slot;
}

TEST_F(SettingsFileTest, FileWithSeedZeroLoadsAsPlainSettingsAndIsSavedScrambled) {
    std::vector<int32_t> plain = FullSettings();
    plain[SETTING_SCRAMBLE_SEED] = 0;
    WriteBytes("reconfig.cfg", WordsToBytes(plain));
    ASSERT_EQ(LoadSettings(), 640);
    EXPECT_EQ(SettingsNow(), plain);
    std::vector<uint8_t> file = ReadBytes("reconfig.cfg");
    ASSERT_EQ(file.size(), 640u);
    EXPECT_GT(WordAt(file, SETTING_SCRAMBLE_SEED), 0);
}

TEST_F(SettingsFileTest, FirstRunAnswersChooseTheScreenModeOrCancel) {
    struct Case {
        int answer;
        int result;
        int screenMode;
    };
    const Case cases[] = {
        {IDYES, 640, SCREEN_MODE_FULL},
        {IDNO, 640, SCREEN_MODE_WINDOW},
        {IDOK, 640, SCREEN_MODE_FULL},  // any other answer
        {IDCANCEL, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("answer " + std::to_string(c.answer));
        std::memset(gSettings, 0, sizeof gSettings);
        fs::remove("reconfig.cfg");
        KitTestSetMessageBoxAnswer(c.answer);
        KitTestLogCalls(true);
        EXPECT_EQ(LoadSettings(), c.result);
        std::vector<KitCall> calls = KitTestTakeCalls();
        KitTestLogCalls(false);

        auto box = std::find_if(calls.begin(), calls.end(),
                                [](const KitCall& k) { return k.name == "MessageBoxA"; });
        ASSERT_NE(box, calls.end());
        EXPECT_NE(box->text.find("ふるすくりーんできどーしまスカ？"), std::string::npos)
            << box->text;
        bool quit = std::any_of(calls.begin(), calls.end(),
                                [](const KitCall& k) { return k.name == "PostQuitMessage"; });
        if (c.result == -1) {
            EXPECT_TRUE(quit);
            EXPECT_FALSE(fs::exists("reconfig.cfg"));
            continue;
        }
        EXPECT_FALSE(quit);
        std::vector<int32_t> expected(SETTINGS_WORDS, 0);
        const std::pair<int, int> defaults[] = {
            {1, 0x1001}, {2, 2},     {3, 0x10},   {4, 0x20},    {5, 0x1000}, {6, 0x80}, {7, 0x100},
            {8, 0x200},  {9, 0x800}, {10, 0x400}, {11, 0x1000}, {16, 2},     {17, 1},   {19, 0},
            {20, 0},     {21, 0},    {22, 100},   {23, 90},     {26, 0},     {27, 1},   {31, 102},
        };
        for (auto [slot, value] : defaults) expected[slot] = value;
        expected[SETTING_SCREEN_MODE] = c.screenMode;
        EXPECT_EQ(SettingsNow(), expected);
        EXPECT_EQ(fs::file_size("reconfig.cfg"), 640u);
    }
}

TEST_F(SettingsFileTest, ResetToDefaultsKeepsProgressRecordsClocksAndScreenMode) {
    std::vector<int32_t> before = FullSettings();
    SetAll(before);
    ResetSettingsToDefaults();
    const int kept[] = {0,
                        12,
                        13,
                        14,
                        15,
                        SETTING_SCREEN_MODE,
                        24,
                        25,
                        SETTING_CONTINUE_AREA,
                        SETTING_PLAYTIME,
                        SETTING_TOTALTIME};
    for (int slot : kept) EXPECT_EQ(gSettings[slot], before[slot]) << "slot " << slot;
    for (int slot = SETTING_RECORDS; slot < SETTINGS_WORDS; slot++)
        EXPECT_EQ(gSettings[slot], before[slot]) << "slot " << slot;
    EXPECT_EQ(gSettings[SETTING_KEY_PAUSE], 0x1000);
    EXPECT_EQ(gSettings[SETTING_DIFFICULTY], 1);
}

// What a load makes of files the game did not write whole: options outside their ranges take
// their defaults, records and clocks are kept, slots a short file does not hold read 0.
TEST_F(SettingsFileTest, DamagedFilesLoadIntoSafeSettingsAndKeepTheRecords) {
    std::vector<int32_t> good = FullSettings();
    good[SETTING_SCRAMBLE_SEED] = 0;

    std::vector<int32_t> wild = good;
    const std::pair<int, int> outOfRange[] = {
        {SETTING_PLAYER_STOCKS, 9},
        {SETTING_BULLET_SLOW, 2},
        {SETTING_SCREEN_MODE, -1},
        {SETTING_FRAME_RATE, 5},
        {SETTING_FRAME_CONTROL, 7},
        {SETTING_COLOUR_MODE, 2},
        {SETTING_BGM_VOLUME, 101},
        {SETTING_SE_VOLUME, -1},
        {SETTING_DIFFICULTY, 3},
        {SETTING_CONTINUE_AREA, 5},
        {12, 7},
        {13, -1},
        {SETTING_KEY_SHOT, 0},
        {SETTING_KEY_BREAK, 0x30},
        {SETTING_KEY_PAUSE, 0x10000},
    };
    for (auto [slot, value] : outOfRange) wild[slot] = value;
    std::vector<int32_t> repaired = good;
    const std::pair<int, int> replacements[] = {
        {SETTING_PLAYER_STOCKS, 2},
        {SETTING_BULLET_SLOW, 1},
        {SETTING_SCREEN_MODE, 1},
        {SETTING_FRAME_RATE, 0},
        {SETTING_FRAME_CONTROL, 0},
        {SETTING_COLOUR_MODE, 0},
        {SETTING_BGM_VOLUME, 100},
        {SETTING_SE_VOLUME, 90},
        {SETTING_DIFFICULTY, 1},
        {SETTING_CONTINUE_AREA, 0},
        {12, 0},
        {13, 0},
        {SETTING_KEY_SHOT, 0x10},
        {SETTING_KEY_BREAK, 0x20},
        {SETTING_KEY_PAUSE, 0x1000},
    };
    for (auto [slot, value] : replacements) repaired[slot] = value;

    // A real scrambled file cut off after 50 slots: those come back, the rest must not turn into
    // keystream noise (invented records).
    SetAll(FullSettings());
    ASSERT_EQ(SaveSettings(), 640);
    std::vector<uint8_t> cut = ReadBytes("reconfig.cfg");
    cut.resize(200);
    std::vector<int32_t> cutExpected(SETTINGS_WORDS, 0);
    std::copy(good.begin(), good.begin() + 50, cutExpected.begin());

    // An empty file reads as a first run answered with a window.
    std::vector<int32_t> emptyExpected(SETTINGS_WORDS, 0);
    std::memset(gSettings, 0, sizeof gSettings);
    ResetSettingsToDefaults();
    std::copy(gSettings, gSettings + SETTINGS_WORDS, emptyExpected.begin());
    emptyExpected[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;

    std::memset(gSettings, 0, sizeof gSettings);
    std::vector<uint8_t> longer = WordsToBytes(good);
    longer.insert(longer.end(), 100, 0xEE);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"out of range values", WordsToBytes(wild), repaired},
        {"cut-off scrambled file", cut, cutExpected},
        {"empty file", {}, emptyExpected},
        {"longer than 640 bytes", longer, good},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes("reconfig.cfg", c.bytes);
        std::memset(gSettings, 0, sizeof gSettings);
        ASSERT_EQ(LoadSettings(), 640);
        EXPECT_EQ(SettingsNow(), c.expected);
        // The file is written again whole and reads back the same.
        EXPECT_EQ(fs::file_size("reconfig.cfg"), 640u);
        std::memset(gSettings, 0, sizeof gSettings);
        ASSERT_EQ(LoadSettings(), 640);
        EXPECT_EQ(SettingsNow(), c.expected);
    }
}

TEST_F(SettingsFileTest, WriteWholeFileReplacesTheTargetOnlyWhenWrittenWhole) {
    const std::vector<uint8_t> old(640, 0x11);
    const std::vector<uint8_t> fresh(640, 0x22);
    WriteBytes("target.bin", old);

    // A read-only target is still replaced, as the attributes are set to normal first.
    fs::permissions("target.bin", fs::perms::owner_read);
    EXPECT_EQ(WriteWholeFile("target.bin", fresh.data(), 640), 640);
    EXPECT_EQ(ReadBytes("target.bin"), fresh);

    // A missing folder: -1 and nothing created.
    EXPECT_EQ(WriteWholeFile("no-such-folder/target.bin", fresh.data(), 640), -1);
    EXPECT_FALSE(fs::exists("no-such-folder"));

    // A write that fails part-way (as on a full disk) leaves the old contents and no temporary
    // file behind.
    WriteBytes("target.bin", old);
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int result = WriteWholeFile("target.bin", fresh.data(), 640);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(ReadBytes("target.bin"), old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(".")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"target.bin"});
}

// A stream that gives the first bytes of a file and then fails, as a dying disk or a network
// share does, or ends there, as a short file does.
struct PartRead {
    std::vector<uint8_t> bytes;
    size_t given;
    bool fails;
    size_t at = 0;
};

ssize_t ReadPart(void* cookie, char* out, size_t size) {
    PartRead& r = *static_cast<PartRead*>(cookie);
    if (r.at >= r.given) {
        if (!r.fails) return 0;
        errno = EIO;
        return -1;
    }
    const size_t n = std::min(size, r.given - r.at);
    std::memcpy(out, r.bytes.data() + r.at, n);
    r.at += n;
    return static_cast<ssize_t>(n);
}

// A read that fails part-way is not a short file: the part read must not be taken for the
// whole and saved over the records. It is said with the reason and the file is left.
TEST_F(SettingsFileTest, AReadThatFailsPartWayLeavesTheFileAsItIsAndSaysWhy) {
    SetAll(FullSettings());
    gSettings[SETTING_RECORDS] = 12345;
    gSettings[SETTING_PLAYTIME] = 3600000;
    ASSERT_EQ(SaveSettings(), 640);
    const std::vector<uint8_t> kept = ReadBytes("reconfig.cfg");
    struct Case {
        const char* what;
        bool fails;
        int result;
    } cases[] = {{"the read fails after 64 bytes", true, -1},
                 {"the file ends after 64 bytes", false, 640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes("reconfig.cfg", kept);
        std::memset(gSettings, 0, sizeof gSettings);
        PartRead part{kept, 64, c.fails};
        FILE* f = fopencookie(&part, "rb", {ReadPart, nullptr, nullptr, nullptr});
        ASSERT_NE(f, nullptr);
        KitTestLogCalls(true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadSettingsFrom(f), c.result);
        const std::string said = testing::internal::GetCapturedStderr();
        std::vector<std::string> boxes;
        for (const KitCall& k : KitTestTakeCalls())
            if (k.name == "MessageBoxA") boxes.push_back(k.text);
        KitTestLogCalls(false);
        if (!c.fails) {
            EXPECT_EQ(said, "");
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        EXPECT_NE(said.find("reconfig.cfg cannot be read"), std::string::npos) << said;
        EXPECT_NE(said.find("Input/output error"), std::string::npos) << said;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("Input/output error"), std::string::npos) << boxes[0];
        EXPECT_EQ(ReadBytes("reconfig.cfg"), kept) << "the records were written over";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("."))
            names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"reconfig.cfg"});
    }
}

// The working folder vanished under the game: the save fails, the settings stay in memory and
// the start-up goes on.
TEST_F(SettingsFileTest, LoadSettingsRunsOnWithoutAWritableFolder) {
    fs::remove_all(dir_);
    KitTestSetMessageBoxAnswer(IDNO);
    EXPECT_EQ(LoadSettings(), 640);
    EXPECT_EQ(gSettings[SETTING_SCREEN_MODE], SCREEN_MODE_WINDOW);
    EXPECT_EQ(gSettings[SETTING_BGM_VOLUME], 100);
    EXPECT_EQ(SaveSettings(), -1);
}

TEST_F(SettingsFileTest, PlayClocksAddElapsedTimeOnceAndAcrossTheClockWrap) {
    KitTestSetClockStep(0);
    KitTestUseVirtualClock(0xFFFFFF00u);
    gLastClockTime = GetTimeMilliseconds(0);
    gPlayStartTime = 0;
    gSettings[SETTING_PLAYTIME] = 1000;
    gSettings[SETTING_TOTALTIME] = 5000;

    KitTestAdvanceClock(0x100);  // the clock wraps to exactly 0, which also means "no stretch"
    StartPlayClock();
    KitTestAdvanceClock(300);
    UpdatePlayClocks();
    EXPECT_EQ(gSettings[SETTING_TOTALTIME], 5000 + 0x100 + 300);
    EXPECT_EQ(gSettings[SETTING_PLAYTIME], 1000 + 299);
    EXPECT_EQ(gPlayStartTime, 0);

    KitTestAdvanceClock(50);
    UpdatePlayClocks();  // no play stretch since the last update
    EXPECT_EQ(gSettings[SETTING_TOTALTIME], 5000 + 0x100 + 350);
    EXPECT_EQ(gSettings[SETTING_PLAYTIME], 1299);
}

}  // namespace
