// Replay slots as a player meets them, through the whole game run as an ordinary user in a copy of
// its folder: a practice game played to its end, its replay kept while files come and go in the
// replay folder (a copy, a link, every slot filled while the question waits; no folder; a folder
// of root's), and the records screen's list and delete on replays the player may not touch. Each
// session is this test program started under setpriv as nobody, running WinMain on the kit's
// scripted input and virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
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
constexpr const char* SESSION_TEST = "ReplaySlotsSession.PlaysTheCaseItWasStartedFor";
constexpr const char* CASE_VARIABLE = "QUENDRA_REPLAY_SLOTS_CASE";
constexpr const char* ELSEWHERE_VARIABLE = "QUENDRA_REPLAY_SLOTS_ELSEWHERE";
constexpr const char* BOXES_VARIABLE = "QUENDRA_REPLAY_SLOTS_BOXES";

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

// --- What the player does --------------------------------------------------------------------

// Menu words, one per frame; play frames hold the shot instead and take none.
struct Words {
    std::vector<int> words;
    Words& Idle(int n) {
        words.insert(words.end(), n, 0);
        return *this;
    }
    Words& Press(int raw, int times = 1) {
        for (int i = 0; i < times; i++) words.insert(words.end(), {raw, 0});
        return *this;
    }
};

constexpr int LOGO_AND_FADE = 64 + 32;
constexpr int FADE = 32;
constexpr int SHOT = RAW_INPUT_BUTTON1;

// From the title, practice of the first area at the difficulty as it was (the hardest, one life),
// played with the shot held until the ship is lost; at the results screen YES, then confirm. The
// mark is where the case acts: while the question waits.
Words KeepTheReplay(size_t& mark) {
    Words w;
    w.Idle(LOGO_AND_FADE).Press(RAW_INPUT_DOWN, 2).Press(SHOT, 3).Idle(FADE + 30);
    w.Idle(FADE + 10).Press(RAW_INPUT_LEFT);
    mark = w.words.size();
    w.Press(SHOT).Idle(FADE + FADE + 10);
    return w;
}

// From the title, the records screen's replay tab; the first replay listed deleted (its details,
// DELETE, the question, YES, confirm), the list built again, and out.
Words DeleteTheFirstReplay(size_t& mark) {
    constexpr int LIST_BUILD = 45;
    Words w;
    w.Idle(LOGO_AND_FADE).Press(RAW_INPUT_DOWN, 3).Press(SHOT).Idle(FADE + FADE + 8);
    w.Press(RAW_INPUT_RIGHT, 3).Idle(LIST_BUILD);
    w.Press(SHOT).Press(RAW_INPUT_RIGHT).Press(SHOT).Idle(2).Press(RAW_INPUT_LEFT);
    mark = w.words.size();
    w.Press(SHOT).Idle(LIST_BUILD).Press(RAW_INPUT_BUTTON2).Idle(FADE + FADE + 10);
    return w;
}

// --- The cases -------------------------------------------------------------------------------

struct Folders {
    fs::path game;       // the folder copy, the session's working folder
    fs::path elsewhere;  // outside the game's folders
};

struct SlotCase {
    const char* what;
    Words (*play)(size_t& mark);
    std::function<void(const Folders&)> before;      // as root, before the session
    std::function<void(const Folders&)> whileAsked;  // in the session, as the player, at the mark
    int saved;                                       // the slot the replay is kept in, -1: none
    std::vector<std::string> said;                   // each said exactly once on standard error
    std::vector<std::string> told;                   // the message boxes, in order
    std::function<void(const Folders&)> check;       // what else must hold afterwards
};

fs::path Slot(const fs::path& game, int slot) {
    char name[32];
    std::snprintf(name, sizeof name, REPLAY_FILE_FORMAT, slot);
    return game / name;
}

void Own(const fs::path& path, uid_t user, mode_t mode) {
    lchown(path.c_str(), user, user);
    chmod(path.c_str(), mode);
}

const std::vector<SlotCase>& Cases() {
    static const std::vector<SlotCase> cases = {
        {"a replay copied into slot 00 while the question waits",
         KeepTheReplay,
         nullptr,
         [](const Folders& f) { fs::copy_file(f.game / "dat/qnddemo0.rpy", Slot(f.game, 0)); },
         1,
         {},
         {},
         [](const Folders& f) {
             EXPECT_EQ(ReadBytes(Slot(f.game, 0)), ReadBytes(f.game / "dat/qnddemo0.rpy"))
                 << "slot 00 was written over";
         }},
        {"a link to a file outside the game's folder put at slot 00 while the question waits",
         KeepTheReplay,
         [](const Folders& f) {
             WriteBytes(f.elsewhere / "kept.bin", {'k', 'e', 'p', 't'});
             Own(f.elsewhere / "kept.bin", NOBODY, 0644);
         },
         [](const Folders& f) { fs::create_symlink(f.elsewhere / "kept.bin", Slot(f.game, 0)); },
         1,
         {},
         {},
         [](const Folders& f) {
             EXPECT_EQ(ReadBytes(f.elsewhere / "kept.bin"),
                       (std::vector<uint8_t>{'k', 'e', 'p', 't'}))
                 << "the file the link names was written through";
             EXPECT_TRUE(fs::is_symlink(Slot(f.game, 0))) << "the link was replaced";
         }},
        {"a link that leads nowhere put at slot 00 while the question waits",
         KeepTheReplay,
         nullptr,
         [](const Folders& f) { fs::create_symlink(f.elsewhere / "gone.rpy", Slot(f.game, 0)); },
         1,
         {},
         {},
         [](const Folders& f) {
             EXPECT_FALSE(fs::exists(f.elsewhere / "gone.rpy")) << "made through the link";
             EXPECT_TRUE(fs::is_symlink(Slot(f.game, 0)));
         }},
        {"no replay folder in the copy of the game",
         KeepTheReplay,
         [](const Folders& f) { fs::remove_all(f.game / "replay"); },
         nullptr,
         0,
         {},
         {},
         nullptr},
        {"every slot filled while the question waits",
         KeepTheReplay,
         nullptr,
         [](const Folders& f) {
             for (int s = 0; s < REPLAY_FILE_SLOTS; s++)
                 WriteBytes(Slot(f.game, s), {'u', 's', 'e', 'd'});
         },
         -1,
         {"QUENDRA: replay/qndrpy00.rpy could not be saved: every replay slot is in use\n"},
         {"The replay of this game was not kept: replay/qndrpy00.rpy could not be saved (every "
          "replay slot is in use)."},
         [](const Folders& f) {
             for (int s = 0; s < REPLAY_FILE_SLOTS; s++)
                 ASSERT_EQ(ReadBytes(Slot(f.game, s)), (std::vector<uint8_t>{'u', 's', 'e', 'd'}));
         }},
        {"a replay folder of root's",
         KeepTheReplay,
         [](const Folders& f) { Own(f.game / "replay", 0, 0755); },
         nullptr,
         -1,
         {"QUENDRA: replay/qndrpy00.rpy could not be saved: Permission denied\n"},
         {"The replay of this game was not kept: replay/qndrpy00.rpy could not be saved "
          "(Permission denied)."},
         [](const Folders& f) { EXPECT_TRUE(fs::is_empty(f.game / "replay")); }},
        {"the records screen on root's private replay and root's folder",
         DeleteTheFirstReplay,
         [](const Folders& f) {
             fs::copy_file(f.game / "dat/qnddemo0.rpy", Slot(f.game, 3));
             fs::copy_file(f.game / "dat/qnddemo1.rpy", Slot(f.game, 5));
             Own(Slot(f.game, 3), 0, 0600);
             Own(Slot(f.game, 5), 0, 0644);
             Own(f.game / "replay", 0, 0755);
         },
         nullptr,
         -1,
         {"QUENDRA: replay/qndrpy03.rpy cannot be played: Permission denied\n",
          "QUENDRA: replay/qndrpy05.rpy could not be deleted: Permission denied\n"},
         {"The replay replay/qndrpy05.rpy could not be deleted (Permission denied)."},
         [](const Folders& f) {
             EXPECT_EQ(ReadBytes(Slot(f.game, 5)), ReadBytes(f.game / "dat/qnddemo1.rpy"));
         }},
    };
    return cases;
}

// --- The session, inside the process started as the player -----------------------------------

struct Session {
    const SlotCase* c;
    Folders folders;
    std::vector<int> words;
    size_t mark = 0;
    size_t next = 0;
    int lastStageFrame = -1;
    bool acted = false;
    std::vector<std::string> boxes;
};

void TakeBoxes(Session& s) {
    for (const KitCall& call : KitTestTakeCalls())
        if (call.name == "MessageBoxA") s.boxes.push_back(call.text);
}

// Play frames (the stage's frame counter moved) hold the shot; every other frame takes the next
// menu word. The window is closed once the words have run out.
void OnPump(int, void* user) {
    Session& s = *static_cast<Session*>(user);
    TakeBoxes(s);
    const int stageFrame = GameStateAttr(GS_FRAME);
    const bool playFrame = stageFrame != s.lastStageFrame && stageFrame > 0;
    s.lastStageFrame = stageFrame;
    if (playFrame) {
        KitTestSetInput(SHOT);
        return;
    }
    if (s.next == s.mark && !s.acted) {
        s.acted = true;
        if (s.c->whileAsked) s.c->whileAsked(s.folders);
    }
    KitTestSetInput(s.next < s.words.size() ? s.words[s.next++] : 0);
    if (s.next >= s.words.size()) KitTestRequestClose();
}

// Runs only inside a session that a case of ReplaySlotsTest starts; on its own it has nothing to
// play.
TEST(ReplaySlotsSession, PlaysTheCaseItWasStartedFor) {
    const char* index = getenv(CASE_VARIABLE);
    if (!index) GTEST_SKIP() << "runs inside the sessions that ReplaySlotsTest starts";
    Session s;
    s.c = &Cases().at(static_cast<size_t>(std::atoi(index)));
    s.folders = {fs::current_path(), getenv(ELSEWHERE_VARIABLE)};
    s.words = s.c->play(s.mark).words;
    KitTestResetSystem();
    KitTestUseVirtualClock(300000);
    KitTestLogCalls(true);
    KitTestSetPumpHook(OnPump, &s);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
    KitTestSetPumpHook(nullptr, nullptr);
    TakeBoxes(s);
    EXPECT_TRUE(s.acted) << "the session never reached its mark";
    std::ofstream boxes(getenv(BOXES_VARIABLE));
    for (const std::string& box : s.boxes) boxes << box << "\n";
}

// --- The cases, run from outside -------------------------------------------------------------

class ReplaySlotsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() != 0 || access(kAsNobody[0].c_str(), X_OK) != 0)
            GTEST_SKIP() << "no ordinary user can be run";
    }
    void TearDown() override {
        if (!folders_.game.empty()) fs::remove_all(folders_.game);
        if (!folders_.elsewhere.empty()) fs::remove_all(folders_.elsewhere);
    }

    // A fresh copy of the game given to nobody, windowed, at the hardest difficulty with one life.
    void PrepareFolders() {
        TearDown();
        folders_.game = CopyGameFolder();
        ASSERT_FALSE(folders_.game.empty()) << "the game and its data have not been built";
        char tmpl[] = "/tmp/quendra_elsewhere_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        folders_.elsewhere = tmpl;
        for (int32_t& slot : gSettings) slot = 0;
        ResetSettingsToDefaults();
        gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
        gSettings[SETTING_DIFFICULTY] = 2;
        gSettings[SETTING_PLAYER_STOCKS] = 0;
        ScrambleSettingsForSave();
        std::vector<uint8_t> bytes;
        for (int32_t word : gSettingsFileImage)
            for (int b = 0; b < 4; b++) bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
        WriteBytes(folders_.game / "reconfig.cfg", bytes);
        for (const auto& e : fs::recursive_directory_iterator(folders_.game))
            lchown(e.path().c_str(), NOBODY, NOBODY);
        Own(folders_.game, NOBODY, 0755);
        Own(folders_.elsewhere, NOBODY, 0755);
        WriteBytes(Boxes(), {});
        Own(Boxes(), NOBODY, 0644);
    }

    fs::path Boxes() const { return folders_.elsewhere / "boxes.txt"; }
    fs::path Errors() const { return folders_.elsewhere / "errors.txt"; }

    Folders folders_;
};

TEST_F(ReplaySlotsTest, AReplayGoesOnlyWhereNothingStandsAndWhatFailsIsTold) {
    for (size_t i = 0; i < Cases().size(); i++) {
        const SlotCase& c = Cases()[i];
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PrepareFolders());
        if (c.before) c.before(folders_);
        const pid_t pid =
            StartTestSession(folders_.game, SESSION_TEST,
                             {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                              std::string(CASE_VARIABLE) + "=" + std::to_string(i),
                              std::string(ELSEWHERE_VARIABLE) + "=" + folders_.elsewhere.string(),
                              std::string(BOXES_VARIABLE) + "=" + Boxes().string()},
                             {.asUser = kAsNobody, .stderrFile = Errors()});
        ASSERT_GT(pid, 0);
        RunResult run = WaitForProgram(pid, 240, -1);
        ASSERT_TRUE(run.finished) << "the session did not end";
        const std::string said = ReadText(Errors());
        EXPECT_EQ(run.status, 0) << "the session failed, or the game did not end well:\n" << said;

        for (const std::string& line : c.said) EXPECT_EQ(Count(said, line), 1) << line << said;
        EXPECT_EQ(Count(said, "QUENDRA: "), static_cast<int>(c.said.size())) << said;
        std::vector<std::string> told;
        std::istringstream boxes(ReadText(Boxes()));
        for (std::string line; std::getline(boxes, line);) told.push_back(line);
        EXPECT_EQ(told, c.told);

        if (c.play == KeepTheReplay) {
            // The game went on to the title and kept the practice's best score at the end; the
            // replay of that game is in the slot the case says, and in no other.
            const int32_t best =
                DecodeSettingsFile(folders_.game / "reconfig.cfg")[PracticeBestSlot(2, 0)];
            EXPECT_GT(best, 0);
            for (int s = 0; s < REPLAY_FILE_SLOTS; s++) {
                const std::vector<uint8_t> bytes =
                    fs::is_regular_file(fs::symlink_status(Slot(folders_.game, s)))
                        ? ReadBytes(Slot(folders_.game, s))
                        : std::vector<uint8_t>{};
                const bool theGames =
                    bytes.size() >= 4 * REPLAY_HEADER_WORDS &&
                    WordAt(bytes, REPLAY_HDR_SCORE) == best &&
                    WordAt(bytes, REPLAY_HDR_DIFFICULTY) == 2 &&
                    WordAt(bytes, REPLAY_HDR_BYTE_SIZE) == static_cast<int32_t>(bytes.size());
                EXPECT_EQ(theGames, s == c.saved) << "slot " << s;
            }
        }
        if (c.check) c.check(folders_);
        std::error_code noFolder;
        for (const auto& e : fs::directory_iterator(folders_.game / "replay", noFolder))
            EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos)
                << "left behind: " << e.path();
    }
}

}  // namespace
