// The real game on a desktop, its records screen opened by keys: replays that are not whole (cut
// short, only a header, a wrong size word, a damaged block marker, no end marker, junk after the
// end) are each named once on standard error with what is wrong, and a whole one is not.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/replay_stream.h"
#include "base/settings.h"
#include "kit/kit_testing.h"
// Last, for Xlib's macros.
#include "e2e/desktop_support.h"

namespace {

using namespace desktop;

std::vector<uint8_t> WithWord(std::vector<uint8_t> bytes, size_t w, int32_t word) {
    for (int b = 0; b < 4; b++)
        bytes[4 * w + b] = static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * b));
    return bytes;
}

std::string SlotFile(int slot) {
    char name[32];
    std::snprintf(name, sizeof name, "replay/qndrpy%02d.rpy", slot);
    return name;
}

TEST_F(DesktopTest, ReplaysThatAreNotWholeAreNamedOnceInTheRecordsScreen) {
    // The game's own demo is a replay this game recorded.
    const std::vector<uint8_t> whole = ReadBytes(dir_ / "dat/qnddemo0.rpy");
    ASSERT_GT(whole.size(), 4u * REPLAY_HEADER_WORDS + 400);
    ASSERT_EQ(WordAt(whole, REPLAY_HEADER_WORDS), REPLAY_AREA_MARKER);
    const int size = static_cast<int>(whole.size());
    std::vector<uint8_t> junk = whole;
    junk.insert(junk.end(), {'J', 'U', 'N', 'K'});
    const std::string sizes = "its size (";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string reason;
    } cases[] = {
        {"cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + size / 8 * 4),
         sizes + std::to_string(size / 8 * 4) + " bytes) is not what its header says (" +
             std::to_string(size) + " bytes)"},
        {"the header alone", std::vector<uint8_t>(whole.begin(), whole.begin() + 64),
         sizes + "64 bytes) is not what its header says (" + std::to_string(size) + " bytes)"},
        {"a wrong size word", WithWord(whole, REPLAY_HDR_BYTE_SIZE, size + 400),
         sizes + std::to_string(size) + " bytes) is not what its header says (" +
             std::to_string(size + 400) + " bytes)"},
        {"the block marker damaged", WithWord(whole, REPLAY_HEADER_WORDS, 0),
         "its first area block is missing"},
        {"the end marker missing", WithWord(whole, whole.size() / 4 - 1, 0),
         "its end marker is missing"},
        {"junk after the end", junk,
         sizes + std::to_string(size + 4) + " bytes) is not what its header says (" +
             std::to_string(size) + " bytes)"},
    };
    fs::create_directories(dir_ / "replay");
    WriteBytes(dir_ / SlotFile(0), whole);
    int slot = 1;
    for (const Case& c : cases) WriteBytes(dir_ / SlotFile(slot++), c.bytes);

    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    WriteWindowedSettings();
    const fs::path errors = dir_ / "errors.txt";
    game_ = StartProgram(dir_, {"DISPLAY=:" + std::to_string(display_), "SDL_AUDIODRIVER=dummy"},
                         {.stderrFile = errors});
    std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    // Twice: down to the records, into them, right to the replay tab, whose list is built, and
    // back to the title with cancel.
    for (int visit = 0; visit < 2; visit++) {
        for (const char* key : {"Down", "Down", "Down", "z"}) Type(window, key);
        std::this_thread::sleep_for(std::chrono::seconds(1));  // the records screen's fade-in
        for (int tab = 0; tab < 3; tab++) Type(window, "Right");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        Type(window, "x");
        std::this_thread::sleep_for(std::chrono::seconds(3));  // the fades to the title
    }
    OnDisplay(display_, "xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");

    RunResult run = WaitForGame(30, -1);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, 0);
    const std::string said = ReadText(errors);
    EXPECT_EQ(said.find(SlotFile(0)), std::string::npos) << "the whole replay is not named";
    slot = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string line =
            "QUENDRA: " + SlotFile(slot++) + " cannot be played: " + c.reason + "\n";
        EXPECT_NE(said.find(line), std::string::npos) << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once:\n" << said;
    }
}

}  // namespace
