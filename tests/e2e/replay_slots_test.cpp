// Replay slots as a player meets them, through the whole game run as an ordinary user in a copy of
// its folder: a practice game played to its end, its replay kept while files come and go in the
// replay folder (a copy, a link, every slot filled while the question waits; no folder; a folder
// of root's), and the records screen's list and delete on a damaged replay, which it shows as one
// that cannot be played, and on replays the player may not touch. Each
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
#include "e2e/session_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"

namespace {

using namespace game_program;

constexpr const char* SESSION_TEST = "ReplaySlotsSession.PlaysTheCaseItWasStartedFor";
constexpr const char* CASE_VARIABLE = "QUENDRA_REPLAY_SLOTS_CASE";
constexpr const char* ELSEWHERE_VARIABLE = "QUENDRA_REPLAY_SLOTS_ELSEWHERE";
constexpr const char* BOXES_VARIABLE = "QUENDRA_REPLAY_SLOTS_BOXES";

// --- What the player does --------------------------------------------------------------------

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

// From the title, the records screen's replay tab; the first row deleted (its details, DELETE,
// the question, YES, confirm; a row that cannot be played offers DELETE at once, and the right
// does nothing there), the list built again, and out.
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
          "QUENDRA: replay/qndrpy03.rpy could not be deleted: Permission denied\n"},
         {"The replay replay/qndrpy03.rpy could not be deleted (Permission denied)."},
         [](const Folders& f) {
             EXPECT_EQ(ReadBytes(Slot(f.game, 3)), ReadBytes(f.game / "dat/qnddemo0.rpy"));
             EXPECT_EQ(ReadBytes(Slot(f.game, 5)), ReadBytes(f.game / "dat/qnddemo1.rpy"));
         }},
        {"the records screen on the player's damaged replay and a folder under a slot's name",
         DeleteTheFirstReplay,
         [](const Folders& f) {
             std::vector<uint8_t> damaged = ReadBytes(f.game / "dat/qnddemo0.rpy");
             damaged.back() = 0;  // its end marker spoilt
             WriteBytes(Slot(f.game, 2), damaged);
             Own(Slot(f.game, 2), NOBODY, 0644);
             fs::create_directory(Slot(f.game, 1));
             Own(Slot(f.game, 1), NOBODY, 0755);
             fs::copy_file(f.game / "dat/qnddemo1.rpy", Slot(f.game, 4));
             Own(Slot(f.game, 4), NOBODY, 0644);
         },
         nullptr,
         -1,
         {"QUENDRA: replay/qndrpy01.rpy cannot be played: it is a folder\n",
          "QUENDRA: replay/qndrpy02.rpy cannot be played: its end marker is missing\n"},
         {},
         [](const Folders& f) {
             EXPECT_FALSE(fs::exists(fs::symlink_status(Slot(f.game, 2)))) << "not deleted";
             EXPECT_TRUE(fs::is_directory(Slot(f.game, 1)));
             EXPECT_EQ(ReadBytes(Slot(f.game, 4)), ReadBytes(f.game / "dat/qnddemo1.rpy"));
         }},
        {"the records screen on a replay whose save was killed with its name claimed, a whole "
         "copy whose name was taken, and a damaged one under such a name",
         DeleteTheFirstReplay,
         [](const Folders& f) {
             // Just made: a start right after the kill. The first row is the claimed replay,
             // listed as the replay it is and deleted whole.
             const fs::path replays = f.game / "replay";
             WriteBytes(Slot(f.game, 0), {});
             fs::copy_file(f.game / "dat/qnddemo0.rpy", replays / "qndrpy00.rpy.whole-Kil1ed");
             fs::copy_file(f.game / "dat/qnddemo1.rpy", Slot(f.game, 3));
             fs::copy_file(f.game / "dat/qnddemo1.rpy", replays / "qndrpy03.rpy.whole-Tak3n0");
             std::vector<uint8_t> damaged = ReadBytes(f.game / "dat/qnddemo0.rpy");
             damaged.back() = 0;  // its end marker spoilt
             WriteBytes(replays / "qndrpy07.rpy.whole-Dam4ge", damaged);
             for (const auto& e : fs::directory_iterator(replays)) Own(e.path(), NOBODY, 0644);
         },
         nullptr,
         -1,
         {"QUENDRA: replay/qndrpy07.rpy.whole-Dam4ge cannot be played: its end marker is "
          "missing\n"},
         {},
         [](const Folders& f) {
             const std::vector<uint8_t> demo1 = ReadBytes(f.game / "dat/qnddemo1.rpy");
             EXPECT_FALSE(fs::exists(fs::symlink_status(Slot(f.game, 0)))) << "not deleted";
             EXPECT_EQ(ReadBytes(Slot(f.game, 1)), demo1) << "the copy not in the first free slot";
             EXPECT_EQ(ReadBytes(Slot(f.game, 3)), demo1);
             std::vector<std::string> left;
             for (const auto& e : fs::directory_iterator(f.game / "replay"))
                 if (e.path().filename().string().find(".whole-") != std::string::npos)
                     left.push_back(e.path().filename().string());
             EXPECT_EQ(left, std::vector<std::string>{"qndrpy07.rpy.whole-Dam4ge"});
         }},
    };
    return cases;
}

// --- The session, inside the process started as the player -----------------------------------

struct Session {
    const SlotCase* c;
    Folders folders;
    SessionPlayer player;
    bool acted = false;
    std::vector<std::string> boxes;
};

void TakeBoxes(Session& s) {
    for (const KitCall& call : KitTestTakeCalls())
        if (call.name == "MessageBoxA") s.boxes.push_back(call.text);
}

void OnPump(int, void* user) {
    Session& s = *static_cast<Session*>(user);
    TakeBoxes(s);
    if (s.player.HoldsTheShot()) return;
    if (s.player.AtMark() && !s.acted) {
        s.acted = true;
        if (s.c->whileAsked) s.c->whileAsked(s.folders);
    }
    s.player.GiveNextWord();
}

// Runs only inside a session that a case of ReplaySlotsTest starts; on its own it has nothing to
// play.
TEST(ReplaySlotsSession, PlaysTheCaseItWasStartedFor) {
    const char* index = getenv(CASE_VARIABLE);
    if (!index) GTEST_SKIP() << "runs inside the sessions that ReplaySlotsTest starts";
    Session s;
    s.c = &Cases().at(static_cast<size_t>(std::atoi(index)));
    s.folders = {fs::current_path(), getenv(ELSEWHERE_VARIABLE)};
    s.player.words = s.c->play(s.player.mark).words;
    PlayWinMain(OnPump, &s);
    TakeBoxes(s);
    EXPECT_TRUE(s.acted) << "the session never reached its mark";
    std::ofstream boxes(getenv(BOXES_VARIABLE));
    for (const std::string& box : s.boxes) boxes << box << "\n";
}

// --- The cases, run from outside -------------------------------------------------------------

class ReplaySlotsTest : public NobodySessionTest {
protected:
    void PrepareFolders() {
        ASSERT_NO_FATAL_FAILURE(NobodySessionTest::PrepareFolders());
        WriteBytes(Boxes(), {});
        Own(Boxes(), NOBODY, 0644);
    }

    fs::path Boxes() const { return folders_.elsewhere / "boxes.txt"; }
};

TEST_F(ReplaySlotsTest, AReplayGoesOnlyWhereNothingStandsAndWhatFailsIsTold) {
    for (size_t i = 0; i < Cases().size(); i++) {
        const SlotCase& c = Cases()[i];
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(PrepareFolders());
        if (c.before) c.before(folders_);
        std::string said;
        ASSERT_NO_FATAL_FAILURE(
            RunSession(SESSION_TEST,
                       {std::string(CASE_VARIABLE) + "=" + std::to_string(i),
                        std::string(ELSEWHERE_VARIABLE) + "=" + folders_.elsewhere.string(),
                        std::string(BOXES_VARIABLE) + "=" + Boxes().string()},
                       said));

        for (const std::string& line : c.said) EXPECT_EQ(Count(said, line), 1) << line << said;
        EXPECT_EQ(Count(said, "QUENDRA: "), static_cast<int>(c.said.size())) << said;
        EXPECT_EQ(ReadLines(Boxes()), c.told);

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
