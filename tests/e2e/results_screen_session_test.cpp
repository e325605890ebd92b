// The results screen as a player meets it at the end of a whole game, run as an ordinary user in
// a copy of the game's folder: a record whose save fails is told once and kept at the end, and a
// game too long for its replay says so where the offer would stand. Each session is this test
// program started under setpriv as nobody, running WinMain on the kit's scripted input. On a
// desktop, the real game tells a player still holding the shot as the ship is lost that the
// record was not kept.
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
#include "e2e/session_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
// Last, for Xlib's macros.
#include "e2e/desktop_support.h"

namespace {

using namespace game_program;

constexpr const char* SESSION_TEST = "ResultsScreenSession.PlaysTheCaseItWasStartedFor";
constexpr const char* CASE_VARIABLE = "QUENDRA_RESULTS_CASE";
constexpr const char* REPORT_VARIABLE = "QUENDRA_RESULTS_REPORT";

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
    Words w;
    w.Idle(LOGO_AND_FADE).Press(RAW_INPUT_DOWN, 2).Press(SHOT, 3).Idle(FADE + 30 + FADE + 10);
    w.Press(RAW_INPUT_LEFT).Press(SHOT).Idle(FADE + FADE + 10);
    mark = w.words.size();
    w.Idle(10);
    return w.words;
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
    SessionPlayer player;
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

void OnPump(int, void* user) {
    Session& s = *static_cast<Session*>(user);
    TakeWhatWasShown(s);
    if (s.player.HoldsTheShot()) {
        if (!s.played && s.c->atPlay) s.c->atPlay();
        s.played = true;
        return;
    }
    if (s.player.AtMark() && s.c->atTitle) s.c->atTitle();
    s.player.GiveNextWord();
}

// Runs only inside a session that a case of ResultsScreenSessionTest starts.
TEST(ResultsScreenSession, PlaysTheCaseItWasStartedFor) {
    const char* index = getenv(CASE_VARIABLE);
    if (!index) GTEST_SKIP() << "runs inside the sessions that ResultsScreenSessionTest starts";
    Session s;
    s.c = &Cases().at(static_cast<size_t>(std::atoi(index)));
    s.player.words = PlayToTheTitle(s.player.mark);
    PlayWinMain(OnPump, &s);
    TakeWhatWasShown(s);
    EXPECT_TRUE(s.played) << "the session never played";
    std::ofstream report(getenv(REPORT_VARIABLE));
    for (const std::string& line : s.seen) report << line << "\n";
}

// --- The cases, run from outside -------------------------------------------------------------

using ResultsScreenSessionTest = NobodySessionTest;

fs::path Report(const Folders& f) { return f.elsewhere / "report.txt"; }

TEST_F(ResultsScreenSessionTest, ARecordNotKeptIsToldOnceAndAGameTooLongToRecordSaysSo) {
    for (size_t i = 0; i < Cases().size(); i++) {
        const ResultsCase& c = Cases()[i];
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PrepareFolders());
        std::string said;
        ASSERT_NO_FATAL_FAILURE(
            RunSession(SESSION_TEST,
                       {std::string(CASE_VARIABLE) + "=" + std::to_string(i),
                        std::string(REPORT_VARIABLE) + "=" + Report(folders_).string()},
                       said));

        EXPECT_EQ(ReadLines(Report(folders_)), c.seen);
        for (const std::string& line : c.said) EXPECT_EQ(Count(said, line), 1) << line << said;
        EXPECT_EQ(Count(said, "QUENDRA: "), static_cast<int>(c.said.size())) << said;

        // The game went on to the title and, at the latest at its end, kept the practice's best
        // score; the replay is in slot 00 when it was offered, and nowhere when it was not.
        const int32_t best =
            DecodeSettingsFile(folders_.game / "reconfig.cfg")[PracticeBestSlot(2, 0)];
        EXPECT_GT(best, 0) << "the record was lost";
        char slot0[32];
        std::snprintf(slot0, sizeof slot0, REPLAY_FILE_FORMAT, 0);
        EXPECT_EQ(fs::exists(folders_.game / slot0), c.replayKept);
        EXPECT_EQ(std::distance(fs::directory_iterator(folders_.game / "replay"),
                                fs::directory_iterator()),
                  c.replayKept ? 1 : 0);
    }
}

// --- On a desktop -----------------------------------------------------------------------------

using ResultsScreenDesktopTest = desktop::DesktopTest;

// The ids of the game's shown windows with this title.
std::vector<std::string> ShownWindows(int display, const std::string& title) {
    std::vector<std::string> found;
    std::istringstream ids(
        desktop::OnDisplay(display, "xdotool search --onlyvisible --classname talsor61")
            .value_or(""));
    for (std::string id; std::getline(ids, id);)
        if (desktop::OnDisplay(display, "xdotool getwindowname " + id) == title + "\n")
            found.push_back(id);
    return found;
}

// The player holds the shot until the only life is lost, in a folder made read-only in play: the
// box that says the record was not kept opens on the results screen with the shot still down.
// The shot's autorepeat used to answer it unseen; it stays until the player lets go and answers
// it, and then the screen takes keys again. The record is kept once the folder is writable.
TEST_F(ResultsScreenDesktopTest, ARecordNotKeptIsShownToAPlayerStillHoldingTheShot) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
    ASSERT_NO_FATAL_FAILURE(StartDesktop());
    for (int32_t& slot : gSettings) slot = 0;
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_DIFFICULTY] = 2;
    gSettings[SETTING_PLAYER_STOCKS] = 0;  // one life: the game ends within a minute or so
    WriteBytes(dir_ / "reconfig.cfg", SettingsFileBytes());
    GiveToNobody(dir_);
    StartGame({.asUser = kAsNobody});
    const std::string window = WindowNamed("QUENDRA", 60);
    ASSERT_FALSE(window.empty()) << "the game's window did not open";
    ASSERT_TRUE(WaitForTitle(window)) << "the title did not show";
    for (const char* key : {"Down", "Down", "z", "z", "z"}) {  // practice, difficulty, area, go
        Type(window, key);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    desktop::OnDisplay(display_, "xdotool keydown z");
    std::this_thread::sleep_for(std::chrono::seconds(3));  // in play by now
    chmod(dir_.c_str(), 0555);

    auto shown = [&](const std::string& id) {
        const std::vector<std::string> ids = ShownWindows(display_, "QUENDRA");
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    std::string box;
    desktop::WaitFor(
        [&] {
            for (const std::string& id : ShownWindows(display_, "QUENDRA"))
                if (id != window) box = id;
            return !box.empty();
        },
        150);
    ASSERT_FALSE(box.empty()) << "no box that the record was not kept stayed to be seen; "
                              << GameState();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the shot repeats meanwhile
    EXPECT_TRUE(shown(box)) << "the box was answered by the shot held as it opened";
    desktop::OnDisplay(display_, "xdotool keyup z");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(shown(box)) << "the box was answered by the shot let go";
    if (shown(box)) Type(box, "Return");
    EXPECT_TRUE(desktop::WaitFor([&] { return !shown(box); }, 20)) << "Enter did not answer";
    chmod(dir_.c_str(), 0755);

    EXPECT_TRUE(SaveTheReplay(window, dir_ / "replay/qndrpy00.rpy", 60))
        << "the results screen took no keys after the box";
    std::this_thread::sleep_for(std::chrono::seconds(3));  // the fade to the title
    desktop::OnDisplay(display_,
                       "xdotool windowactivate --sync " + window + " key --clearmodifiers alt+F4");
    RunResult run = WaitForGame(30, -1);
    ASSERT_TRUE(run.finished) << "the program did not end";
    EXPECT_EQ(run.status, 0);
    EXPECT_GT(DecodeSettingsFile(dir_ / "reconfig.cfg")[PracticeBestSlot(2, 0)], 0)
        << "the record was lost";
}

}  // namespace
