// The player's files through the real talsor61, headless in a copy of its folder, as an unlucky
// player meets them: started from elsewhere, a settings file that cannot be read or is a link,
// the program ended by a signal, read-only game data, damaged data files and demos, failed saves,
// a second copy in the same folder, and another copy's save in progress in folders shared through
// links. Ordinary-user cases run as nobody under setpriv.
#include "base/player_files.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/folder_tree.h"
#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/settings.h"
#include "e2e/game_program_support.h"
#include "e2e/game_start_support.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/objects.h"
#include "world/player.h"

namespace {

using namespace game_program;

constexpr int BEST_SCORE = 10;
constexpr int PLAY_TIME = 3600000;

// A settings file as the game writes it: windowed, a best score and an hour of play.
std::vector<uint8_t> SettingsWithARecord() {
    for (int32_t& s : gSettings) s = 0;
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_RECORDS + 32] = BEST_SCORE;
    gSettings[SETTING_PLAYTIME] = PLAY_TIME;
    return SettingsFileBytes();
}

// A case that needs an ordinary user is passed over, and says so, where none can be run.
bool SkippedWithoutNobody(bool asNobody, const char* what) {
    if (!asNobody || CanRunAsNobody()) return false;
    std::cout << "skipped as no ordinary user can be run: " << what << "\n";
    return true;
}

class PlayerFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = CopyGameFolder();
        ASSERT_FALSE(dir_.empty()) << "the game and its data have not been built";
        char tmpl[] = "/tmp/quendra_elsewhere_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        elsewhere_ = tmpl;
        chmod(elsewhere_.c_str(), 0755);
    }
    void TearDown() override {
        KillAll(running_);
        fs::remove_all(dir_);
        fs::remove_all(elsewhere_);
    }

    fs::path Settings() const { return dir_ / "reconfig.cfg"; }
    fs::path ErrorsOf(const std::string& run) const { return elsewhere_ / (run + ".err"); }

    pid_t Launch(const std::string& run, Start how = {}, std::vector<std::string> env = {}) {
        env.insert(env.end(), {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                               "QUENDRA_MESSAGEBOX_ANSWER=no"});
        how.stderrFile = ErrorsOf(run);
        pid_t pid = StartProgram(dir_, env, how);
        running_.push_back(pid);
        return pid;
    }
    RunResult Wait(pid_t pid, int closeAfter, int signal = SIGTERM) {
        return WaitForProgramIn(running_, pid, 90, closeAfter, signal);
    }
    // A run that reaches the title and is closed once it has been up for closeAfter seconds
    // (-1: it ends by itself).
    RunResult Run(const std::string& run, Start how = {}, int closeAfter = 5) {
        GameUpWatch up(dir_);
        const pid_t pid = Launch(run, std::move(how));
        if (closeAfter >= 0) WaitUntilUp(pid, up, closeAfter);
        return Wait(pid, closeAfter < 0 ? -1 : 0);
    }
    // Until the game has been up for so many seconds: a busy machine may take long to start it.
    static void WaitUntilUp(pid_t pid, GameUpWatch& up, int upFor) {
        EXPECT_TRUE(up.WaitUntilUp(pid, 120)) << "the game never came up";
        std::this_thread::sleep_for(std::chrono::seconds(upFor));
    }

    fs::path dir_, elsewhere_;
    std::vector<pid_t> running_;
};

TEST_F(PlayerFilesTest, StartedFromAnotherFolderTheGameWorksInItsOwn) {
    RunResult run = Run("elsewhere", {.workDir = elsewhere_});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::exists(Settings())) << "the settings belong beside the game";
    EXPECT_FALSE(fs::exists(elsewhere_ / "reconfig.cfg")) << "a stray file in the start folder";
    EXPECT_EQ(ReadText(ErrorsOf("elsewhere")), "") << "every data file was found";
}

// Only a missing file is a first run: one that is there but cannot be read holds the player's
// records, so the game says so and ends with a failure, and the file stays as it was.
TEST_F(PlayerFilesTest, AnUnreadableSettingsFileIsLeftAsItIsAndSaid) {
    const std::vector<uint8_t> kept = SettingsWithARecord();
    struct Case {
        const char* what;
        bool asNobody;
        std::function<void(const fs::path&)> make;
        const char* reason;
    } cases[] = {
        {"a folder of that name", false, [](const fs::path& p) { fs::create_directory(p); },
         "it is a folder"},
        {"a file of mode 000", true,
         [&](const fs::path& p) {
             WriteBytes(p, kept);
             chown(p.c_str(), 65534, 65534);
             chmod(p.c_str(), 0);
         },
         "Permission denied"},
        {"a root-owned 0600 file left by sudo", true,
         [&](const fs::path& p) {
             WriteBytes(p, kept);
             chmod(p.c_str(), 0600);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (SkippedWithoutNobody(c.asNobody, c.what)) continue;
        fs::remove_all(Settings());
        if (c.asNobody) GiveToNobody(dir_);
        c.make(Settings());
        RunResult run =
            Run(c.what, {.asUser = c.asNobody ? kAsNobody : std::vector<std::string>{}}, -1);
        ASSERT_TRUE(run.finished) << "the game did not end by itself";
        EXPECT_NE(run.status, 0);
        const std::string said = ReadText(ErrorsOf(c.what));
        EXPECT_NE(said.find(std::string("reconfig.cfg cannot be read")), std::string::npos) << said;
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        if (fs::is_directory(Settings())) {
            EXPECT_TRUE(fs::is_empty(Settings()));
        } else {
            chmod(Settings().c_str(), 0600);
            EXPECT_EQ(ReadBytes(Settings()), kept) << "the records were written over";
        }
        EXPECT_EQ(TemporaryFilesBeside(Settings()), 0);
    }
}

// The player keeps the settings elsewhere, private and read-only, and links them into the game's
// folder.
TEST_F(PlayerFilesTest, ALinkedSettingsFileIsWrittenThroughAndKeepsItsPermissions) {
    const fs::path kept = elsewhere_ / "kept.cfg";
    WriteBytes(kept, SettingsWithARecord());
    chmod(kept.c_str(), 0400);
    const std::vector<uint8_t> before = ReadBytes(kept);
    fs::create_symlink(fs::relative(kept, dir_), Settings());  // as ln -s ../kept.cfg would

    RunResult run = Run("link");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::is_symlink(Settings())) << "the link was replaced by a plain file";
    EXPECT_NE(ReadBytes(kept), before) << "the kept file was not saved to";
    const std::vector<int32_t> settings = DecodeSettingsFile(kept);
    EXPECT_EQ(settings[SETTING_RECORDS + 32], BEST_SCORE);
    EXPECT_EQ(settings[SETTING_PLAYTIME], PLAY_TIME);
    struct stat st;
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0400u) << "permissions changed through the link";
    EXPECT_EQ(TemporaryFilesBeside(kept), 0);
    EXPECT_EQ(TemporaryFilesBeside(Settings()), 0);
}

// A log-out, a kill or Ctrl+C ends the program as a closed window does: it ends well and saves
// the settings once more at its end (the file gets a new seed), records kept.
TEST_F(PlayerFilesTest, EndingSignalsCloseTheGameAndItSavesAtTheEnd) {
    struct Case {
        const char* what;
        int signal;
    } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Settings(), SettingsWithARecord());
        GameUpWatch up(dir_);
        pid_t pid = Launch(c.what);
        WaitUntilUp(pid, up, 1);
        // The start-up save has been made by now; the end's save comes on top of it.
        const int32_t startSeed = WordAt(ReadBytes(Settings()), SETTING_SCRAMBLE_SEED);
        RunResult run = Wait(pid, 0, c.signal);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0) << "ended by the signal rather than by the game";
        EXPECT_NE(WordAt(ReadBytes(Settings()), SETTING_SCRAMBLE_SEED), startSeed)
            << "no save at the end";
        EXPECT_EQ(DecodeSettingsFile(Settings())[SETTING_RECORDS + 32], BEST_SCORE);
    }
}

// The time a session spent reaches the clocks that its end saves: a player who only sat at the
// title and logged out still has those seconds in TOTALTIME, once, no more than really passed.
TEST_F(PlayerFilesTest, ASessionEndedByASignalKeepsItsTimeInTheClock) {
    constexpr int AT_THE_TITLE_MS = 3000;
    WriteBytes(Settings(), SettingsWithARecord());
    const int32_t writtenSeed = WordAt(ReadBytes(Settings()), SETTING_SCRAMBLE_SEED);
    Start how;
    if (CanRunAsNobody()) {
        GiveToNobody(dir_);
        how.asUser = kAsNobody;
    }
    const auto started = std::chrono::steady_clock::now();
    GameUpWatch up(dir_);
    const pid_t pid = Launch("at the title", how);
    // The start-up save (a new seed) comes before the clocks start, and the game is up once they
    // run: the time from there on is the session's, however long the start took.
    ASSERT_TRUE(up.WaitUntilUp(pid, 120)) << "the game did not start";
    const std::vector<uint8_t> startup = ReadBytes(Settings());
    EXPECT_TRUE(startup.size() == 640 && WordAt(startup, SETTING_SCRAMBLE_SEED) != writtenSeed)
        << "no start-up save";
    std::this_thread::sleep_for(std::chrono::milliseconds(AT_THE_TITLE_MS));
    RunResult run = Wait(pid, 0);
    const auto ran = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - started)
                         .count();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    const std::vector<int32_t> saved = DecodeSettingsFile(Settings());
    EXPECT_GE(saved[SETTING_TOTALTIME], AT_THE_TITLE_MS) << "the time was lost";
    EXPECT_LE(saved[SETTING_TOTALTIME], ran) << "more time than passed";
    EXPECT_EQ(saved[SETTING_PLAYTIME], PLAY_TIME) << "no game was played";
    EXPECT_EQ(saved[SETTING_RECORDS + 32], BEST_SCORE);
}

// A shared install: the game's folders belong to another user and nothing in dat/ or se/ may
// be written; every sheet still loads (a sheet that does not is named, as a dat/ that cannot be
// read at all shows), and no file changes.
TEST_F(PlayerFilesTest, ReadOnlyGameDataLoadsWhole) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
    GiveToNobody(dir_);
    for (const char* sub : {"dat", "se"}) {
        for (const auto& entry : fs::directory_iterator(dir_ / sub))
            lchown(entry.path().c_str(), 0, 0);
        chown((dir_ / sub).c_str(), 0, 0);
    }
    const std::vector<uint8_t> sheet = ReadBytes(dir_ / "dat/kq05.dat");

    RunResult run = Run("read-only", {.asUser = kAsNobody});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(ReadText(ErrorsOf("read-only")), "") << "some data file did not load";
    EXPECT_EQ(ReadBytes(dir_ / "dat/kq05.dat"), sheet);

    chmod((dir_ / "dat").c_str(), 0700);
    run = Run("unreadable", {.asUser = kAsNobody});
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    const std::string said = ReadText(ErrorsOf("unreadable"));
    EXPECT_NE(said.find("dat/kq05.dat cannot be loaded: Permission denied"), std::string::npos)
        << said;
}

// A demo that cannot be loaded is passed over, said once, and the title stays: the program is
// still running well after the first idle timeout (about 21 s of the title's frames, however long
// a busy machine takes to show them), and ends normally when closed.
TEST_F(PlayerFilesTest, AMissingOrDamagedDemoKeepsTheTitle) {
    const fs::path demo = dir_ / "dat/qnddemo0.rpy";
    const std::vector<uint8_t> good = ReadBytes(demo);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;  // empty: no file
        const char* reason;
    } cases[] = {
        {"missing", {}, "No such file or directory"},
        {"cut to 40 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 40), "damaged"},
        {"all 0xFF", std::vector<uint8_t>(good.size(), 0xFF), "damaged"},
    };
    // The three runs share the wait: each runs in its own copy of the folder.
    std::vector<fs::path> dirs;
    std::vector<pid_t> pids;
    const fs::path mine = dir_;
    for (const Case& c : cases) {
        dir_ = CopyGameFolder();
        dirs.push_back(dir_);
        fs::remove(dir_ / "dat/qnddemo0.rpy");
        if (!c.bytes.empty()) WriteBytes(dir_ / "dat/qnddemo0.rpy", c.bytes);
        pids.push_back(Launch(c.what));
    }
    dir_ = mine;
    const std::string line = "dat/qnddemo0.rpy cannot be played";
    for (size_t i = 0; i < pids.size(); i++)
        WaitUntilSaid(pids[i], ErrorsOf(cases[i].what), line, 180);
    std::this_thread::sleep_for(std::chrono::seconds(6));
    for (size_t i = 0; i < pids.size(); i++) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(HasEnded(pids[i])) << "the title did not stay";
        RunResult run = Wait(pids[i], 0);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        const std::string said = ReadText(ErrorsOf(cases[i].what));
        ASSERT_NE(said.find(line), std::string::npos) << "the title never tried the demo";
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once:\n" << said;
        EXPECT_NE(said.find(cases[i].reason), std::string::npos) << said;
        fs::remove_all(dirs[i]);
    }
}

// Every data file that does not load is named once on standard error with the reason, and the
// game goes on.
TEST_F(PlayerFilesTest, MissingAndDamagedDataFilesAreNamed) {
    fs::remove(dir_ / "dat/kq02.dat");
    WriteBytes(dir_ / "dat/kq04.dat", std::vector<uint8_t>(100, 0xFF));
    fs::remove(dir_ / "se/se07.wav");
    WriteBytes(dir_ / "se/se09.wav", {'R', 'I', 'F', 'F'});
    fs::remove(dir_ / "dat/kqbgm3.ogg");
    WriteBytes(dir_ / "dat/kqbgm5.ogg", std::vector<uint8_t>(64, 0));

    RunResult run = Run("damaged data");
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
    const std::string said = ReadText(ErrorsOf("damaged data"));
    const char* lines[] = {
        "dat/kq02.dat cannot be loaded: No such file or directory",
        "dat/kq04.dat cannot be loaded: it is not a picture",
        "se/se07.wav cannot be loaded: No such file or directory",
        "se/se09.wav cannot be loaded: it is not a sound",
        "dat/kqbgm3.ogg cannot be loaded: No such file or directory",
        "dat/kqbgm5.ogg cannot be loaded: it is not a sound",
    };
    for (const char* line : lines) {
        EXPECT_NE(said.find(line), std::string::npos) << line << " in:\n" << said;
        EXPECT_EQ(said.find(line), said.rfind(line)) << "said more than once: " << line;
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 6) << said;
}

// Saves that fail are said with the file and the reason, and the settings file that was there
// survives whole.
TEST_F(PlayerFilesTest, FailedSettingsSavesAreSaid) {
    const std::vector<uint8_t> kept = SettingsWithARecord();
    struct Case {
        const char* what;
        bool asNobody;
        std::function<void()> block;
        const char* reason;
    } cases[] = {
        {"kept elsewhere under a name that leaves no room for a temporary name beside it", false,
         [&] {
             const fs::path longName = elsewhere_ / std::string(250, 'k');
             fs::rename(Settings(), longName);
             fs::create_symlink(longName, Settings());
         },
         "File name too long"},
        {"a read-only game folder", true,
         [&] {
             GiveToNobody(dir_);
             chown(dir_.c_str(), 0, 0);
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (SkippedWithoutNobody(c.asNobody, c.what)) continue;
        WriteBytes(Settings(), kept);
        c.block();
        RunResult run =
            Run(c.what, {.asUser = c.asNobody ? kAsNobody : std::vector<std::string>{}});
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        const std::string said = ReadText(ErrorsOf(c.what));
        EXPECT_NE(said.find(std::string("reconfig.cfg could not be saved: ") + c.reason),
                  std::string::npos)
            << said;
        EXPECT_EQ(ReadBytes(Settings()), kept);
        fs::remove(Settings());
        chown(dir_.c_str(), 0, 0);
    }
}

// One copy per game folder, whatever the environment: the second start is refused at once with
// a word and a failure, and leaves the first copy's files alone; another folder's game runs.
TEST_F(PlayerFilesTest, ASecondCopyInTheSameFolderIsRefused) {
    GameUpWatch up(dir_);
    pid_t first = Launch("first");
    WaitUntilUp(first, up, 0);  // it holds the folder's lock and has made its start-up save
    const std::vector<uint8_t> settings = ReadBytes(Settings());

    const std::string otherRuntime = "XDG_RUNTIME_DIR=" + elsewhere_.string();
    const std::string otherHome = "HOME=" + elsewhere_.string();
    RunResult second = Wait(Launch("second", {}, {otherRuntime, otherHome}), -1);
    ASSERT_TRUE(second.finished) << "the second copy did not end by itself";
    EXPECT_NE(second.status, 0);
    EXPECT_NE(ReadText(ErrorsOf("second")).find("already running"), std::string::npos)
        << ReadText(ErrorsOf("second"));
    EXPECT_EQ(ReadBytes(Settings()), settings) << "the second copy wrote the settings";

    const fs::path mine = dir_;
    dir_ = CopyGameFolder();
    RunResult elsewhere = Run("another folder", {}, 3);
    EXPECT_TRUE(elsewhere.finished && elsewhere.status == 0) << "a game in another folder";
    fs::remove_all(dir_);
    dir_ = mine;

    RunResult run = Wait(first, 0);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.status, 0);
}

// Saves killed half-way leave their temporary files; a later start, as an ordinary user, removes
// those of the game's own names and nothing else: not a file of another name, nor a folder or a
// link under such a name, nor one written a moment ago, which may be a save in progress (one the
// player may not even open to try its lock, root's, is judged by its age alone). What it may not
// remove it names, and plays on. A replay folder that a link leads to may be another copy's:
// there only a leftover a day old goes.
TEST_F(PlayerFilesTest, TheNextStartSweepsWhatKilledSavesLeft) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
    const fs::path shared = elsewhere_ / "shared_replay";
    const auto twoDaysAgo = fs::file_time_type::clock::now() - std::chrono::hours(48);
    const auto anHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    auto rootsPrivate = [&](const fs::path& name, fs::file_time_type written) {
        WriteBytes(name, {8});
        chmod(name.c_str(), 0600);
        lchown(name.c_str(), 0, 0);
        fs::last_write_time(name, written);
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<fs::path> gone, kept;
        std::vector<std::string> said;  // in the order of their names: the folder's is its own
    } cases[] = {
        {"the game's own replay folder",
         [&] {
             WriteBytes(dir_ / "reconfig.cfg.tmp-Ab3dE9", std::vector<uint8_t>(640, 1));
             WriteBytes(dir_ / "replay/qndrpy07.rpy.tmp-xY7z0Q", std::vector<uint8_t>(720000, 2));
             WriteBytes(dir_ / "notes.txt.tmp-Ab3dE9", {3});
             fs::create_directories(dir_ / "replay/qndrpy08.rpy.tmp-D1r123/inside");
             WriteBytes(elsewhere_ / "kept.cfg", {4});
             fs::create_symlink(elsewhere_ / "kept.cfg", dir_ / "reconfig.cfg.tmp-L1nk23");
             GiveToNobody(dir_);
             // Anyone may save into the replay folder, but only its owner remove root's files.
             chown((dir_ / "replay").c_str(), 0, 0);
             chmod((dir_ / "replay").c_str(), 01777);
             WriteBytes(dir_ / "replay/qndrpy09.rpy.tmp-R00t00", {5});
             // A replay of root's, killed with its name claimed: the claim cannot be given it.
             WriteBytes(dir_ / "replay/qndrpy04.rpy", {});
             fs::copy_file(dir_ / "dat/qnddemo0.rpy", dir_ / "replay/qndrpy04.rpy.whole-R00t00");
             for (const char* name :
                  {"reconfig.cfg.tmp-Ab3dE9", "replay/qndrpy07.rpy.tmp-xY7z0Q",
                   "replay/qndrpy09.rpy.tmp-R00t00", "replay/qndrpy04.rpy.whole-R00t00"})
                 fs::last_write_time(dir_ / name, anHourAgo);
             WriteBytes(dir_ / "replay/qndrpy05.rpy.tmp-N0w000", {6});
             rootsPrivate(dir_ / "reconfig.cfg.tmp-R00tPv", anHourAgo);
             rootsPrivate(dir_ / "reconfig.cfg.tmp-R00tNw", fs::file_time_type::clock::now());
             // Whole copies of root's that the player may not read: whole or not, they stay.
             rootsPrivate(dir_ / "replay/qndrpy06.rpy.whole-R00tPv", anHourAgo);
             rootsPrivate(dir_ / "replay/qndrpy02.rpy.whole-R00tNw",
                          fs::file_time_type::clock::now());
         },
         {dir_ / "reconfig.cfg.tmp-Ab3dE9", dir_ / "replay/qndrpy07.rpy.tmp-xY7z0Q",
          dir_ / "reconfig.cfg.tmp-R00tPv"},
         {dir_ / "notes.txt.tmp-Ab3dE9", dir_ / "replay/qndrpy08.rpy.tmp-D1r123/inside",
          dir_ / "reconfig.cfg.tmp-L1nk23", elsewhere_ / "kept.cfg",
          dir_ / "replay/qndrpy09.rpy.tmp-R00t00", dir_ / "replay/qndrpy05.rpy.tmp-N0w000",
          dir_ / "replay/qndrpy04.rpy", dir_ / "replay/qndrpy04.rpy.whole-R00t00",
          dir_ / "reconfig.cfg.tmp-R00tNw", dir_ / "replay/qndrpy06.rpy.whole-R00tPv",
          dir_ / "replay/qndrpy02.rpy.whole-R00tNw"},
         {"QUENDRA: replay/qndrpy04.rpy could not be saved: Operation not permitted",
          "QUENDRA: replay/qndrpy06.rpy.whole-R00tPv cannot be played: Permission denied",
          "QUENDRA: replay/qndrpy09.rpy.tmp-R00t00 could not be removed: Operation not permitted"}},
        {"a replay folder shared through a link",
         [&] {
             fs::remove_all(dir_ / "replay");
             fs::create_directory(shared);
             fs::create_directory_symlink(shared, dir_ / "replay");
             WriteBytes(shared / "qndrpy01.rpy.tmp-Fresh1", {6});
             WriteBytes(shared / "qndrpy02.rpy.tmp-Old123", {7});
             fs::last_write_time(shared / "qndrpy02.rpy.tmp-Old123", twoDaysAgo);
             GiveToNobody(dir_);
             GiveToNobody(shared);
         },
         {shared / "qndrpy02.rpy.tmp-Old123"},
         {shared / "qndrpy01.rpy.tmp-Fresh1"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        RunResult run = Run(c.what, {.asUser = kAsNobody}, 3);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.status, 0);
        std::vector<std::string> said = ReadLines(ErrorsOf(c.what));
        std::sort(said.begin(), said.end());
        EXPECT_EQ(said, c.said);
        for (const fs::path& name : c.gone) EXPECT_FALSE(fs::exists(name)) << name;
        for (const fs::path& name : c.kept)
            EXPECT_TRUE(fs::exists(fs::symlink_status(name))) << name;
    }
}

// A save of the game's own code, in a process of its own as nobody, that waits at one moment
// until the test lets it go on: the test hears "held" through one pipe and answers through the
// other.
SaveMoment gHoldAt;
int gHeldPipe = -1, gGoPipe = -1;

int HoldTheSave(SaveMoment moment) {
    if (moment != gHoldAt) return 0;
    char word = 'h';
    if (write(gHeldPipe, &word, 1) != 1 || read(gGoPipe, &word, 1) != 1) _exit(4);
    return 0;
}

// Whether a word came through fd within the seconds given.
bool WordCame(int fd, int seconds) {
    pollfd p = {fd, POLLIN, 0};
    char word;
    return poll(&p, 1, seconds * 1000) == 1 && read(fd, &word, 1) == 1;
}

// Two copies of the game share files through links: folder B's replay/ (or its settings file)
// leads into folder A's, so B's saves make their temporary files in A's own folders. A starts
// while one of B's saves is still in progress, held at the moment its files stand there (and
// dated two days back, as a server whose clock is behind would date them): A's start leaves
// them alone, and B's save then ends well. Both run as nobody.
TEST_F(PlayerFilesTest, AStartLeavesASaveInProgressOfACopySharingItsFoldersAlone) {
    if (!CanRunAsNobody()) GTEST_SKIP() << "no ordinary user can be run";
    struct Case {
        const char* what;
        const char* shared;  // the name in B's folder that links to A's
        int rename, link;    // the file system's refusals
        SaveMoment holdAt;
        const char* savedName;  // in A's folder
    } cases[] = {
        {"a replay, its temporary file written", "replay", 0, 0, SaveMoment::TEMPORARY_WRITTEN,
         "replay/qndrpy00.rpy"},
        {"the settings, their temporary file written", "reconfig.cfg", 0, 0,
         SaveMoment::TEMPORARY_WRITTEN, "reconfig.cfg"},
        {"a replay on a file system that refuses rename flags and links, its whole copy made",
         "replay", EINVAL, EPERM, SaveMoment::WHOLE_COPY_NAMED, "replay/qndrpy00.rpy"},
        {"a replay on a file system that refuses rename flags and links, its name claimed",
         "replay", EINVAL, EPERM, SaveMoment::NAME_CLAIMED, "replay/qndrpy00.rpy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_ / "replay");
        fs::create_directory(dir_ / "replay");
        WriteBytes(Settings(), SettingsWithARecord());
        const fs::path b = elsewhere_ / "b";
        fs::remove_all(b);
        fs::create_directory(b);
        fs::create_symlink(dir_ / c.shared, b / c.shared);
        GiveToNobody(dir_);
        GiveToNobody(b);

        int held[2], go[2];
        ASSERT_EQ(pipe2(held, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(go, O_CLOEXEC), 0);
        gHoldAt = c.holdAt;
        gHeldPipe = held[1];
        gGoPipe = go[0];
        const fs::path saidByB = ErrorsOf("b");
        const pid_t saver = fork();
        if (saver == 0) {
            FILE* err = fopen(saidByB.c_str(), "w");
            if (!err || dup2(fileno(err), 2) < 0 || chdir(b.c_str()) != 0 ||
                setgroups(0, nullptr) != 0 || setgid(NOBODY) != 0 || setuid(NOBODY) != 0)
                _exit(3);
            RefusePublishingForTesting(c.rename, c.link);
            WatchSavesForTesting(HoldTheSave);
            bool saved = false;
            if (std::string(c.shared) == "replay") {
                ResetReplayBuffer();
                saved = SaveReplay(0);
            } else {
                SettingsWithARecord();
                saved = SaveSettings() != -1;
            }
            _exit(saved ? 0 : 1);
        }
        ASSERT_GT(saver, 0);
        close(held[1]);
        close(go[0]);
        const bool heldThere = WordCame(held[0], 30);
        EXPECT_TRUE(heldThere) << "the save never came to the moment";

        // B's files in A's folder: everything under the saved name, its ending included.
        const fs::path saved = dir_ / c.savedName;
        std::map<std::string, std::string> bFiles;
        for (const auto& [name, what] : FolderTree(saved.parent_path())) {
            if (name.rfind(saved.filename().string() + ".", 0) != 0 &&
                !(name == saved.filename() && std::string(c.shared) == "replay"))
                continue;
            fs::last_write_time(saved.parent_path() / name,
                                fs::file_time_type::clock::now() - std::chrono::hours(48));
            bFiles[name] = what;
        }
        EXPECT_FALSE(bFiles.empty()) << "the save made nothing in A's folder";

        RunResult a = Run(std::string("a, ") + c.what, {.asUser = kAsNobody}, 3);
        EXPECT_TRUE(a.finished && a.status == 0);
        const auto after = FolderTree(saved.parent_path());
        for (const auto& [name, what] : bFiles) {
            const auto there = after.find(name);
            EXPECT_TRUE(there != after.end() && there->second == what)
                << name << " of the save in progress was touched";
        }

        if (write(go[1], "g", 1) != 1) ADD_FAILURE() << "the save could not be let go";
        close(go[1]);
        close(held[0]);
        int status = 0;
        EXPECT_EQ(waitpid(saver, &status, 0), saver);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "B's save failed: " << ReadText(saidByB);
        EXPECT_EQ(ReadText(saidByB), "");
        for (const auto& e : fs::directory_iterator(saved.parent_path()))
            EXPECT_NE(e.path().filename().string().rfind(saved.filename().string() + ".", 0), 0u)
                << e.path() << " left behind";
        if (std::string(c.shared) == "replay") {
            EXPECT_GT(ReadBytes(saved).size(), 60u) << "no replay under its name";
        } else {
            EXPECT_EQ(DecodeSettingsFile(saved)[SETTING_RECORDS + 32], BEST_SCORE);
        }
    }
}

// The game itself, in the test's process on the virtual clock: a practice game played and left
// for the title, and then the window closed at the title. The play time of the game was only in
// memory; the end of the program keeps it, as the exit would have.
class SessionEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = CopyGameFolder();
        ASSERT_FALSE(dir_.empty()) << "the game and its data have not been built";
        EnterGameFolder(dir_, old_);
        WriteBytes(Settings(), SettingsWithARecord());
    }
    void TearDown() override { LeaveGameFolder(dir_, old_); }
    fs::path Settings() const { return dir_ / "reconfig.cfg"; }
    fs::path dir_, old_;
};

TEST_F(SessionEndTest, AGamesPlayTimeIsKeptWhenTheWindowIsClosedAtTheTitle) {
    constexpr int LOGO_FRAMES = 64;
    constexpr int FADE_FRAMES = 32;
    std::vector<int> words;
    auto idle = [&](int n) { words.insert(words.end(), n, 0); };
    auto press = [&](int raw, int times = 1) {
        for (int i = 0; i < times; i++) words.insert(words.end(), {raw, 0});
    };
    idle(LOGO_FRAMES + FADE_FRAMES);
    press(RAW_INPUT_DOWN, 2);     // practice
    press(RAW_INPUT_BUTTON1, 3);  // the difficulty as it was, the only area reached, go
    idle(FADE_FRAMES + 600);      // ten seconds of play
    press(RAW_INPUT_BUTTON9);     // pause
    press(RAW_INPUT_DOWN, 2);
    press(RAW_INPUT_UP, 3);  // "RETURN TITLE"
    press(RAW_INPUT_BUTTON1);
    idle(16 + FADE_FRAMES + 10);  // the play's fade-out, the title's fade-in
    KitTestSetInputScript(words);
    struct Close {
        int at;
        int32_t playTimeSavedBefore = -1;
    } close{static_cast<int>(words.size())};
    KitTestSetPumpHook(
        [](int pump, void* user) {
            Close& c = *static_cast<Close*>(user);
            if (pump != c.at) return;
            // The decoding goes through gSettings: the game's own are put back.
            const std::vector<int32_t> game(gSettings, gSettings + SETTINGS_WORDS);
            c.playTimeSavedBefore = DecodeSettingsFile("reconfig.cfg")[SETTING_PLAYTIME];
            std::copy(game.begin(), game.end(), gSettings);
            KitTestRequestClose();
        },
        &close);
    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
    EXPECT_EQ(GameStateAttr(GS_MODE_FLAGS), MODE_PLAY | MODE_PRACTICE) << "a practice was played";
    EXPECT_EQ(close.playTimeSavedBefore, PLAY_TIME) << "the file before the close";
    const int32_t playTime = gSettings[SETTING_PLAYTIME];
    EXPECT_GE(playTime, PLAY_TIME + 10000) << "the game's ten seconds in memory";
    const std::vector<int32_t> saved = DecodeSettingsFile(Settings());
    EXPECT_EQ(saved[SETTING_PLAYTIME], playTime) << "the play time was lost";
    EXPECT_EQ(saved[SETTING_RECORDS + 32], BEST_SCORE);
}

// A save at the end that fails tells the player, once, that this session's records were not kept.
TEST_F(SessionEndTest, ASettingsSaveThatFailsAtTheEndIsToldOnce) {
    // Kept under a name that leaves no room for a temporary name beside it.
    fs::rename("reconfig.cfg", std::string(250, 'k'));
    fs::create_symlink(std::string(250, 'k'), "reconfig.cfg");
    KitTestSetInputScript(std::vector<int>(200, 0));
    struct Close {
        int at;
    } close{150};
    KitTestSetPumpHook(
        [](int pump, void* user) {
            if (pump == static_cast<Close*>(user)->at) KitTestRequestClose();
        },
        &close);
    KitTestTakeCalls();
    KitTestLogCalls(true);

    EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);

    KitTestLogCalls(false);
    std::vector<std::string> boxes;
    for (const KitCall& c : KitTestTakeCalls())
        if (c.name == "MessageBoxA") boxes.push_back(c.text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("were not kept"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("File name too long"), std::string::npos) << boxes[0];
}

// Every end saves the clocks brought up to its own moment: the time since the game started
// (since its screen started, on the virtual clock) is in TOTALTIME exactly once, and a game that
// was still being played has its time in PLAYTIME.
TEST_F(SessionEndTest, EveryEndSavesTheClocksUpToItsMoment) {
    constexpr int LOGO_AND_FADE = 64 + 32;
    constexpr uint32_t CLOCK_START = 300000;
    auto title = [](int idle) { return std::vector<int>(LOGO_AND_FADE + idle, 0); };
    auto press = [](std::vector<int> words, int raw, int times = 1) {
        for (int i = 0; i < times; i++) words.insert(words.end(), {raw, 0});
        return words;
    };
    std::vector<int> exitChosen = press(press(title(300), RAW_INPUT_BUTTON2), RAW_INPUT_BUTTON1);
    exitChosen.insert(exitChosen.end(), 200, 0);
    std::vector<int> practice = press(press(title(10), RAW_INPUT_DOWN, 2), RAW_INPUT_BUTTON1, 3);
    practice.insert(practice.end(), 32 + 600 + 200, 0);
    struct Case {
        const char* what;
        std::vector<int> words;
        int closeAt;        // the pump at which the window is closed; -1: never
        int playedAtLeast;  // milliseconds of play
    } cases[] = {
        {"the exit chosen after five seconds at the title", exitChosen, -1, 0},
        {"the window closed ten seconds into a practice", practice,
         static_cast<int>(practice.size()) - 200, 9000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Settings(), SettingsWithARecord());
        KitTestResetSystem();
        KitTestUseVirtualClock(CLOCK_START);
        KitTestSetInputScript(c.words);
        int closeAt = c.closeAt;
        KitTestSetPumpHook(
            [](int pump, void* user) {
                if (pump == *static_cast<int*>(user)) KitTestRequestClose();
            },
            &closeAt);
        EXPECT_EQ(WinMain(nullptr, nullptr, const_cast<char*>(""), 0), 0);
        const int32_t ran = static_cast<int32_t>(GetTimeMilliseconds(0) - CLOCK_START);
        KitTestSetPumpHook(nullptr, nullptr);
        const std::vector<int32_t> saved = DecodeSettingsFile(Settings());
        EXPECT_LE(saved[SETTING_TOTALTIME], ran) << "counted twice";
        EXPECT_GE(saved[SETTING_TOTALTIME], ran - 100) << "the end's time was lost";
        EXPECT_GE(saved[SETTING_PLAYTIME], PLAY_TIME + c.playedAtLeast);
        EXPECT_EQ(saved[SETTING_RECORDS + 32], BEST_SCORE);
    }
}

// The game's own WinMain in a process of its own (as nobody where the test can switch), played
// by scripted input on the virtual clock until its results screen shows a record as entered, then
// killed outright: what the player saw entered is in the file, with the game's play time.
TEST_F(SessionEndTest, ARecordShownAsEnteredOutlivesAKill) {
    constexpr int RECORD_SCORE_PLAYED = 777777;
    constexpr int PLAY_FRAMES = 300;
    const bool asNobody = geteuid() == 0;
    if (asNobody) GiveToNobody(dir_);
    std::vector<int> words(64 + 32, 0);
    for (int i = 0; i < 2; i++) words.insert(words.end(), {RAW_INPUT_BUTTON1, 0});  // start, go
    KitTestSetInputScript(words);

    struct Play {
        int pumpsSinceEntered = -1;
    } play;
    pid_t pid = fork();
    if (pid == 0) {
        if (asNobody && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        KitTestSetPumpHook(
            [](int, void* user) {
                Play& p = *static_cast<Play*>(user);
                if (GameStateAttr(GS_FRAME) == PLAY_FRAMES && p.pumpsSinceEntered < 0) {
                    GameStateAttr(GS_SCORE) = RECORD_SCORE_PLAYED;
                    GameStateAttr(GS_STOCKS) = 0;
                    ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
                }
                if (gSettings[RecordEntrySlot(1, 0)] >= RECORD_SCORE_PLAYED) p.pumpsSinceEntered++;
                if (p.pumpsSinceEntered == 3) kill(getpid(), SIGKILL);  // shown for a few frames
            },
            &play);
        WinMain(nullptr, nullptr, const_cast<char*>(""), 0);
        _exit(0);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    ASSERT_EQ(ended, pid) << "the game hung";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the game never showed the record (status " << status << ")";
    const std::vector<int32_t> saved = DecodeSettingsFile(Settings());
    EXPECT_GE(saved[RecordEntrySlot(1, 0)], RECORD_SCORE_PLAYED) << "the record was lost";
    EXPECT_EQ(saved[RecordEntrySlot(1, 1)], BEST_SCORE);
    EXPECT_GE(saved[SETTING_PLAYTIME], PLAY_TIME + PLAY_FRAMES * 1000 / 60 - 100);
}

}  // namespace
