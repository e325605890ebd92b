// The results screen as a player meets it at the end of a whole game, run as an ordinary user in
// a copy of the game's folder: a record whose save fails is told once and kept at the end, and a
// game too long for its replay says so where the offer would stand. Each session is this test
// program started under setpriv as nobody, running WinMain on the kit's scripted input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "e2e/game_program_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"

namespace {

using namespace game_program;

const std::vector<std::string> kAsNobody = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                            "--clear-groups"};
constexpr uid_t NOBODY = 65534;
constexpr const char* SESSION_TEST = "ResultsScreenSession.PlaysTheCaseItWasStartedFor";
constexpr const char* CASE_VARIABLE = "QUENDRA_RESULTS_CASE";
constexpr const char* REPORT_VARIABLE = "QUENDRA_RESULTS_REPORT";

constexpr int LOGO_AND_FADE = 64 + 32;
constexpr int FADE = 32;
constexpr int SHOT = RAW_INPUT_BUTTON1;

// What the session saw, one line each, in the order it came: each box, and each line that can
// stand at (400, 400) the first time its first glyph is drawn there.
constexpr const char* SHOWN_OFFER = "shown: RECORD REPLAY";
constexpr const char* SHOWN_TOO_LONG = "shown: GAME TOO LONG TO RECORD";
constexpr const char* BOX = "box: ";
struct LineAt400 {
    const char* report;
    char firstGlyph;
};
constexpr LineAt400 kLinesAt400[] = {{SHOWN_OFFER, 'R'}, {SHOWN_TOO_LONG, 'G'}};

// From the title, practice of the first area at the difficulty as it was (the hardest, one life),
// played with the shot held until the ship is lost; at the results screen YES and confirm (which
// leaves at once where nothing is offered), then a while at the title. The mark is there.
std::vector<int> PlayToTheTitle(size_t& mark) {
    std::vector<int> w;
    auto idle = [&](int n) { w.insert(w.end(), n, 0); };
    auto press = [&](int raw, int times) {
        for (int i = 0; i < times; i++) w.insert(w.end(), {raw, 0});
    };
    idle(LOGO_AND_FADE);
    press(RAW_INPUT_DOWN, 2);
    press(SHOT, 3);
    idle(FADE + 30 + FADE + 10);
    press(RAW_INPUT_LEFT, 1);
    press(SHOT, 1);
    idle(FADE + FADE + 10);
    mark = w.size();
    idle(10);
    return w;
}

struct ResultsCase {
    const char* what;
    std::function<void()> atPlay;   // in the session, as the player, at the first play frame
    std::function<void()> atTitle;  // at the mark, back at the title
    bool replayKept;
    std::vector<std::string> seen;  // the report, in order
    std::vector<std::string> said;  // each said exactly once on standard error, and nothing else
};

const std::string kRecordNotKept =
    std::string(BOX) +
    "The record of this game was not kept: reconfig.cfg could not be saved (Permission denied). "
    "QUENDRA tries again when it closes.";

const std::vector<ResultsCase>& Cases() {
    static const std::vector<ResultsCase> cases = {
        {"a game that fits, its record kept", nullptr, nullptr, true, {SHOWN_OFFER}, {}},
        {"the game's folder made read-only in play, writable again at the title",
         [] { chmod(".", 0555); },
         [] { chmod(".", 0755); },
         true,
         {SHOWN_OFFER, kRecordNotKept},
         {"QUENDRA: reconfig.cfg could not be saved: Permission denied\n"}},
        {"a game longer than its replay can hold",
         [] { gReplayOverflow = 1; },
         nullptr,
         false,
         {SHOWN_TOO_LONG},
         {}},
    };
    return cases;
}

// --- The session, inside the process started as the player -----------------------------------

struct Session {
    const ResultsCase* c;
    std::vector<int> words;
    size_t mark = 0;
    size_t next = 0;
    int lastStageFrame = -1;
    bool played = false;
    std::vector<std::string> seen;
};

void TakeWhatWasShown(Session& s) {
    for (const KitCall& call : KitTestTakeCalls()) {
        if (call.name == "MessageBoxA") s.seen.push_back(BOX + call.text);
        if (call.name != "DrawGraph" || call.args[0] != 400 || call.args[1] != 400) continue;
        for (const LineAt400& line : kLinesAt400)
            if (call.args[2] == gSpriteHandles[GLYPH_BASE + line.firstGlyph] &&
                std::find(s.seen.begin(), s.seen.end(), line.report) == s.seen.end())
                s.seen.push_back(line.report);
    }
}

// Play frames (the stage's frame counter moved) hold the shot; every other frame takes the next
// menu word. The window is closed once the words have run out.
void OnPump(int, void* user) {
    Session& s = *static_cast<Session*>(user);
    TakeWhatWasShown(s);
    const int stageFrame = GameStateAttr(GS_FRAME);
    const bool playFrame = stageFrame != s.lastStageFrame && stageFrame > 0;
    s.lastStageFrame = stageFrame;
    if (playFrame) {
        if (!s.played && s.c->atPlay) s.c->atPlay();
        s.played = true;
        KitTestSetInput(SHOT);
        return;
    }
    if (s.next == s.mark && s.c->atTitle) s.c->atTitle();
    KitTestSetInput(s.next < s.words.size() ? s.words[s.next++] : 0);
    if (s.next >= s.words.size()) KitTestRequestClose();
}

// Runs only inside a session that a case of ResultsScreenSessionTest starts.
TEST(ResultsScreenSession, PlaysTheCaseItWasStartedFor) {
    const char* index = getenv(CASE_VARIABLE);
    if (!index) GTEST_SKIP() << "runs inside the sessions that ResultsScreenSessionTest starts";
    Session s;
    s.c = &Cases().at(static_cast<size_t>(std::atoi(index)));
    s.words = PlayToTheTitle(s.mark);
    KitTestResetSystem();
    KitTestUseVirtualClock(300000);
    KitTestLogCalls(true);
    KitTestSetPumpHook(OnPump, &s);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
    KitTestSetPumpHook(nullptr, nullptr);
    TakeWhatWasShown(s);
    EXPECT_TRUE(s.played) << "the session never played";
    std::ofstream report(getenv(REPORT_VARIABLE));
    for (const std::string& line : s.seen) report << line << "\n";
}

// --- The cases, run from outside -------------------------------------------------------------

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

class ResultsScreenSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || access(kAsNobody[0].c_str(), X_OK) != 0)
            GTEST_SKIP() << "no ordinary user can be run";
    }
    void TearDown() override {
        if (!game_.empty()) fs::remove_all(game_);
        if (!elsewhere_.empty()) fs::remove_all(elsewhere_);
    }

    // A fresh copy of the game given to nobody, windowed, at the hardest difficulty with one life.
    void PrepareFolders() {
        TearDown();
        game_ = CopyGameFolder();
        ASSERT_FALSE(game_.empty()) << "the game and its data have not been built";
        char tmpl[] = "/tmp/quendra_elsewhere_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        elsewhere_ = tmpl;
        for (int32_t& slot : gSettings) slot = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_DIFFICULTY] = 2;
        gSettings[SETTING_PLAYER_STOCKS] = 0;
        ScrambleSettingsForSave();
        std::vector<uint8_t> bytes;
        for (int32_t word : gSettingsFileImage)
            for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
        WriteBytes(game_ / "reconfig.cfg", bytes);
        for (const auto& e : fs::recursive_directory_iterator(game_))
            lchown(e.path().c_str(), NOBODY, NOBODY);
        for (const fs::path& dir : {game_, elsewhere_}) {
            lchown(dir.c_str(), NOBODY, NOBODY);
            chmod(dir.c_str(), 0755);
        }
    }

    fs::path Report() const { return elsewhere_ / "report.txt"; }
    fs::path Errors() const { return elsewhere_ / "errors.txt"; }

    fs::path game_, elsewhere_;
};

TEST_F(ResultsScreenSessionTest, ARecordNotKeptIsToldOnceAndAGameTooLongToRecordSaysSo) {
    for (size_t i = 0; i < Cases().size(); i++) {
        const ResultsCase& c = Cases()[i];
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PrepareFolders());
        const pid_t pid = StartTestSession(game_, SESSION_TEST,
                                           {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                            std::string(CASE_VARIABLE) + "=" + std::to_string(i),
                                            std::string(REPORT_VARIABLE) + "=" + Report().string()},
                                           {.asUser = kAsNobody, .stderrFile = Errors()});
        ASSERT_GT(pid, 0);
        RunResult run = WaitForProgram(pid, 240, -1);
        ASSERT_TRUE(run.finished) << "the session did not end";
        const std::string said = ReadText(Errors());
        EXPECT_EQ(run.status, 0) << "the session failed, or the game did not end well:\n" << said;

        std::vector<std::string> seen;
        std::istringstream report(ReadText(Report()));
        for (std::string line; std::getline(report, line);) seen.push_back(line);
        EXPECT_EQ(seen, c.seen);
        for (const std::string& line : c.said) EXPECT_EQ(Count(said, line), 1) << line << said;
        EXPECT_EQ(Count(said, "QUENDRA: "), static_cast<int>(c.said.size())) << said;

        // The game went on to the title and, at the latest at its end, kept the practice's best
        // score; the replay is in slot 00 when it was offered, and nowhere when it was not.
        const int32_t best = DecodeSettingsFile(game_ / "reconfig.cfg")[PracticeBestSlot(2, 0)];
        EXPECT_GT(best, 0) << "the record was lost";
        char slot0[32];
        std::snprintf(slot0, sizeof slot0, REPLAY_FILE_FORMAT, 0);
        EXPECT_EQ(fs::exists(game_ / slot0), c.replayKept);
        EXPECT_EQ(std::distance(fs::directory_iterator(game_ / "replay"), fs::directory_iterator()),
                  c.replayKept ? 1 : 0);
    }
}

}  // namespace
