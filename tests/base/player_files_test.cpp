// Writing the player's files on real files in a temporary folder: whatever of the player's stands
// beside the target is left as it was, a file made new gets the permissions the player's other
// files get, a replay is published on file systems that refuse rename flags and hard links, a save
// killed at any moment leaves its name whole or free, and the leftovers of killed saves are swept
// by their own names only, once no save can be writing them.
#include "base/player_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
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
#include "base/replay_files.h"
#include "base/replay_stream.h"

// The process's umask as the system keeps it, with every change the code under test makes
// counted: a change, even for a moment, reaches the files other threads (a graphics driver's)
// make in that moment.
std::atomic<bool> gWatchingUmask{false};
std::atomic<int> gUmaskChanges{0};

extern "C" mode_t umask(mode_t mask) noexcept {
    const mode_t old = static_cast<mode_t>(syscall(SYS_umask, mask));
    if (gWatchingUmask && mask != old) gUmaskChanges++;
    return old;
}

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& name, const Bytes& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Dates the file (not what a link leads to) the given seconds back, as a save made that long ago.
void SetAge(const fs::path& name, time_t seconds) {
    const timespec then = {time(nullptr) - seconds, 0};
    const timespec times[2] = {then, then};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
}

void PutWord(Bytes& bytes, int w, int32_t word) {
    for (int b = 0; b < 4; b++)
        bytes[4 * w + b] = static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * b));
}

constexpr int32_t SCORE = 123450;

// A whole replay of the given size, as a save writes one: a game of the first area on the
// easiest difficulty, idle frames, and the score given.
Bytes WholeReplay(int bytes, int32_t score = SCORE) {
    const int words = bytes / 4;
    Bytes b(static_cast<size_t>(bytes), 0);
    PutWord(b, REPLAY_HDR_MAGIC, REPLAY_MAGIC);
    PutWord(b, REPLAY_HDR_MAGIC2, REPLAY_MAGIC2);
    PutWord(b, REPLAY_HDR_VERSION, REPLAY_VERSION);
    PutWord(b, REPLAY_HDR_SCORE, score);
    PutWord(b, REPLAY_HDR_BYTE_SIZE, bytes);
    PutWord(b, REPLAY_HEADER_WORDS, REPLAY_AREA_MARKER);
    PutWord(b, REPLAY_HEADER_WORDS + 1, 1);
    PutWord(b, words - 1, REPLAY_END_MARKER);
    return b;
}

// The score of the replay that LoadReplay takes from the slot, or -1 when it takes none.
int32_t LoadedScore(int slot) {
    return LoadReplay(slot) == 1 ? gReplayBuffer[REPLAY_HDR_SCORE] : -1;
}

// The names in the folder that hold a replay's whole copy waiting for its name.
int WholeCopiesIn(const fs::path& folder) {
    int copies = 0;
    for (const auto& e : fs::directory_iterator(folder))
        copies += e.path().filename().string().find(".whole-") != std::string::npos;
    return copies;
}

constexpr time_t MINUTE = 60;
constexpr time_t HOUR = 60 * MINUTE;
constexpr time_t TWO_DAYS = 48 * HOUR;

// What stands under a save's name, in words.
std::string Holds(const fs::path& name, const Bytes& whole) {
    struct stat st;
    if (lstat(name.c_str(), &st) != 0) return "nothing";
    if (!S_ISREG(st.st_mode)) return "something that is no file";
    if (st.st_size == 0) return "an empty file";
    return ReadFile(name) == whole ? "the whole block" : "other bytes";
}

// The exit of a save's process that a test ended at a moment, as a kill would.
constexpr int KILLED = 100;
SaveMoment gKillAt;

// Runs save in a process of its own that ends outright at the moment given; KILLED when it came
// there, else what save returned (0..99).
int RunKilledAt(SaveMoment moment, const std::function<int()>& save) {
    gKillAt = moment;
    const pid_t pid = fork();
    if (pid == 0) {
        WatchSavesForTesting([](SaveMoment now) {
            if (now == gKillAt) _exit(KILLED);
            return 0;
        });
        _exit(save());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

class PlayerFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        char pattern[] = "/tmp/quendra_player_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path old_, dir_;
};

// The temporary file of a save once had a fixed name beside the target, and a file, a folder or a
// link of the player's under that name was removed or stopped the save.
TEST_F(PlayerFilesTest, ASettingsSaveLeavesEverythingBesideItsTargetAlone) {
    const Bytes old(640, 0x11);
    const Bytes fresh(640, 0x22);
    struct Case {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a file of the player's",
         [] {
             WriteFile("settings.cfg.tmp", {'m', 'i', 'n', 'e'});
         }},
        {"a folder of the player's",
         [] {
             fs::create_directory("settings.cfg.tmp");
             WriteFile("settings.cfg.tmp/inside", {1});
         }},
        {"a link to a file elsewhere",
         [] {
             WriteFile("elsewhere.bin", {'k', 'e', 'p', 't'});
             fs::create_symlink("elsewhere.bin", "settings.cfg.tmp");
         }},
        {"a link that leads nowhere", [] { fs::create_symlink("gone.bin", "settings.cfg.tmp"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        WriteFile("settings.cfg", old);
        c.make();
        auto expected = FolderTree(".");
        expected.erase("settings.cfg");

        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteWholeFile("settings.cfg", fresh.data(), 640), 640);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        EXPECT_EQ(ReadFile("settings.cfg"), fresh);
        auto after = FolderTree(".");
        after.erase("settings.cfg");
        EXPECT_EQ(after, expected);
    }
}

// A temporary file is made private; a settings file or a replay made for the first time gets
// what the player's umask gives any new file, and a settings file that was there keeps its own
// mode. The umask is only read, never changed for the process, not even for a moment.
TEST_F(PlayerFilesTest, FilesMadeNewGetThePlayersUsualPermissions) {
    const Bytes data(64, 0x33);
    for (const mode_t mask : {022u, 077u, 002u}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        const mode_t made = 0666 & ~mask;
        const mode_t saved = umask(mask);
        gUmaskChanges = 0;
        gWatchingUmask = true;
        EXPECT_EQ(WriteWholeFile("new.cfg", data.data(), 64), 64);
        WriteFile("kept.cfg", {1});
        chmod("kept.cfg", 0640);
        EXPECT_EQ(WriteWholeFile("kept.cfg", data.data(), 64), 64);
        const char* names[] = {"first.rpy"};
        EXPECT_EQ(PublishNewFile(names, 1, data.data(), 64), 0);
        gWatchingUmask = false;
        umask(saved);
        EXPECT_EQ(gUmaskChanges, 0) << "the process's umask was changed";
        for (const auto& [name, mode] : {std::pair{"new.cfg", made}, std::pair{"kept.cfg", 0640u},
                                         std::pair{"first.rpy", made}}) {
            struct stat st;
            ASSERT_EQ(stat(name, &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode) << name;
            EXPECT_EQ(ReadFile(name), data) << name;
        }
    }
}

// A replay takes the first of its names where nothing stands, on any file system: one that
// renames without replacing, one that can only link (a network share), and one that refuses hard
// links too (a virtual machine's shared folder, a FUSE file system), where the name is made
// exclusively. Whatever stands under a name, a file, a folder or a link, is passed over and left
// as it was; a refusal that is no missing feature is a failure, and a step that fails leaves
// nothing.
TEST_F(PlayerFilesTest, AReplayIsPublishedOnlyWhereNothingStandsWhateverTheFileSystemRefuses) {
    const Bytes data(720000, 0x5A);
    const char* names[] = {"replay/slot07.rpy", "replay/slot08.rpy", "replay/slot09.rpy"};
    struct Refusals {
        const char* what;
        int rename, link;
        SaveMoment failAt;  // the step after it fails with failure, unless that is 0
        int failure;
        int taken;  // the index expected when the first name is free, or -1
        int error;  // errno when nothing was published
    } refusals[] = {
        {"renamed without replacing", 0, 0, {}, 0, 0, 0},
        {"no rename flags (EINVAL), linked", EINVAL, 0, {}, 0, 0, 0},
        {"no rename flags (ENOSYS), linked", ENOSYS, 0, {}, 0, 0, 0},
        {"no rename flags (EOPNOTSUPP), linked", EOPNOTSUPP, 0, {}, 0, 0, 0},
        {"no rename flags, no hard links (EPERM)", EINVAL, EPERM, {}, 0, 0, 0},
        {"no rename flags, no hard links (EOPNOTSUPP)", EOPNOTSUPP, EOPNOTSUPP, {}, 0, 0, 0},
        {"no rename flags, no hard links (ENOSYS)", ENOSYS, ENOSYS, {}, 0, 0, 0},
        {"a rename that fails for another reason", EACCES, 0, {}, 0, -1, EACCES},
        {"a link that fails for another reason", EINVAL, EIO, {}, 0, -1, EIO},
        {"no links: the whole copy's new name refused", EINVAL, EPERM, SaveMoment::WHOLE_NAME_MADE,
         EIO, -1, EIO},
        {"no links: the claim refused", EINVAL, EPERM, SaveMoment::WHOLE_COPY_NAMED, EDQUOT, -1,
         EDQUOT},
        {"no links: the rename over the claim refused", EINVAL, EPERM, SaveMoment::NAME_CLAIMED,
         EBUSY, -1, EBUSY},
    };
    struct Obstacle {
        const char* what;
        std::function<void()> make;
    } obstacles[] = {
        {"nothing", [] {}},
        {"a replay saved meanwhile",
         [] {
             WriteFile("replay/slot07.rpy", {'m', 'i', 'n', 'e'});
         }},
        {"a folder", [] { fs::create_directories("replay/slot07.rpy/inside"); }},
        {"a link to a file elsewhere",
         [] {
             WriteFile("elsewhere.rpy", {'k', 'e', 'p', 't'});
             fs::create_symlink("../elsewhere.rpy", "replay/slot07.rpy");
         }},
        {"a link that leads nowhere",
         [] { fs::create_symlink("../gone.rpy", "replay/slot07.rpy"); }},
    };
    const mode_t saved = umask(027);
    for (const Refusals& r : refusals) {
        for (const Obstacle& o : obstacles) {
            SCOPED_TRACE(std::string(r.what) + ", under the first name " + o.what);
            for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
            fs::create_directory("replay");
            o.make();
            const auto before = FolderTree(".");
            const bool firstTaken = std::string(o.what) != "nothing";
            const int expected = r.taken < 0 ? -1 : r.taken + firstTaken;

            RefusePublishingForTesting(r.rename, r.link);
            static const Refusals* failing;
            failing = &r;
            WatchSavesForTesting(
                [](SaveMoment moment) { return moment == failing->failAt ? failing->failure : 0; });
            errno = 0;
            const int taken = PublishNewFile(names, 3, data.data(), 720000);
            const int error = errno;
            WatchSavesForTesting(nullptr);
            RefusePublishingForTesting(0, 0);

            EXPECT_EQ(taken, expected);
            auto after = FolderTree(".");
            if (taken >= 0) {
                ASSERT_EQ(after.count(names[taken]), 1u);
                after.erase(names[taken]);
                EXPECT_TRUE(ReadFile(names[taken]) == data) << "not the replay, whole";
                struct stat st;
                ASSERT_EQ(lstat(names[taken], &st), 0);
                EXPECT_TRUE(S_ISREG(st.st_mode));
                EXPECT_EQ(st.st_mode & 07777, 0640u);
            } else {
                EXPECT_EQ(error, r.error) << strerror(error);
            }
            EXPECT_EQ(after, before) << "something of the player's changed, or was left behind";
        }
    }
    umask(saved);
}

// Every name taken, on each file system: nothing is published, and nothing is left behind.
TEST_F(PlayerFilesTest, AReplayWithEveryNameTakenLeavesNothingBehind) {
    const Bytes data(64, 0x44);
    const char* names[] = {"slot00.rpy", "slot01.rpy"};
    const int refusals[][2] = {{0, 0}, {EINVAL, 0}, {EINVAL, EPERM}};
    for (const auto& [renameError, linkError] : refusals) {
        SCOPED_TRACE(std::to_string(renameError) + " " + std::to_string(linkError));
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        WriteFile("slot00.rpy", {1});
        fs::create_symlink("nowhere", "slot01.rpy");
        const auto before = FolderTree(".");
        RefusePublishingForTesting(renameError, linkError);
        EXPECT_EQ(PublishNewFile(names, 2, data.data(), 64), -1);
        EXPECT_EQ(errno, EEXIST);
        RefusePublishingForTesting(0, 0);
        EXPECT_EQ(FolderTree("."), before);
    }
}

// A save killed at any moment, on any file system: its name holds nothing of it, an empty claim
// beside the whole copy waiting for it, or the whole replay (never part of it), and the settings
// file stays as it was. A start right after the kill gives a whole copy its name, once no save
// holds it, so that the replay plays with its score and DELETE deletes it; what may still be
// written by a save in progress it leaves. Once that is over, it sweeps the rest: every name
// holds the whole block or nothing, and a deleted replay stays deleted.
TEST_F(PlayerFilesTest, ASaveKilledAtAnyMomentLeavesItsNameWholeOrFreeForTheNextStart) {
    const Bytes data = WholeReplay(9884);
    const Bytes settings(640, 0x11);
    const char* names[] = {"replay/qndrpy07.rpy", "replay/qndrpy08.rpy"};
    using M = SaveMoment;
    struct FileSystem {
        const char* what;
        int rename, link;
        std::vector<SaveMoment> passes;  // the moments a replay's save passes there
    } systems[] = {
        {"renames without replacing", 0, 0, {M::TEMPORARY_MADE, M::TEMPORARY_WRITTEN}},
        {"links only", EINVAL, 0, {M::TEMPORARY_MADE, M::TEMPORARY_WRITTEN, M::PUBLISHED}},
        {"neither renames so nor links",
         EINVAL,
         EPERM,
         {M::TEMPORARY_MADE, M::TEMPORARY_WRITTEN, M::WHOLE_NAME_MADE, M::WHOLE_COPY_NAMED,
          M::NAME_CLAIMED}},
    };
    struct Moment {
        const char* what;
        SaveMoment at;
        const char* held;    // what the replay's name holds when the kill came there
        bool wholeCopyLeft;  // a whole copy waits for its name
    } moments[] = {
        {"the temporary file made", SaveMoment::TEMPORARY_MADE, "nothing", false},
        {"the temporary file written", SaveMoment::TEMPORARY_WRITTEN, "nothing", false},
        {"the replay linked under its name", SaveMoment::PUBLISHED, "the whole block", false},
        {"a name made for the whole copy", SaveMoment::WHOLE_NAME_MADE, "nothing", false},
        {"the whole copy under it", SaveMoment::WHOLE_COPY_NAMED, "nothing", true},
        {"the name claimed", SaveMoment::NAME_CLAIMED, "an empty file", true},
    };
    for (const FileSystem& system : systems) {
        for (const bool firstTaken : {false, true}) {
            for (const Moment& moment : moments) {
                for (const bool deleted : {false, true}) {
                    SCOPED_TRACE(std::string(system.what) + ", killed with " + moment.what +
                                 (firstTaken ? ", the first name taken" : "") +
                                 (deleted ? ", then DELETE" : ""));
                    for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
                    fs::create_directory("replay");
                    if (firstTaken) WriteFile(names[0], {'m', 'i', 'n', 'e'});
                    WriteFile("reconfig.cfg", settings);
                    const auto before = FolderTree(".");

                    const int replay = RunKilledAt(moment.at, [&] {
                        RefusePublishingForTesting(system.rename, system.link);
                        const int taken = PublishNewFile(names, 2, data.data(), 9884);
                        return taken < 0 ? 99 : taken;
                    });
                    const int settingsSave = RunKilledAt(moment.at, [&] {
                        return WriteWholeFile("reconfig.cfg", Bytes(640, 0x22).data(), 640) == 640;
                    });
                    const int slot = firstTaken ? 8 : 7;
                    const fs::path name = names[firstTaken ? 1 : 0];
                    const bool killed = replay == KILLED;
                    ASSERT_EQ(killed, std::count(system.passes.begin(), system.passes.end(),
                                                 moment.at) == 1);
                    ASSERT_TRUE(killed || replay == (firstTaken ? 1 : 0)) << replay;
                    EXPECT_EQ(settingsSave == KILLED,
                              moment.at == M::TEMPORARY_MADE || moment.at == M::TEMPORARY_WRITTEN);
                    const std::string held = killed ? moment.held : "the whole block";
                    EXPECT_EQ(Holds(name, data), held);
                    if (settingsSave == KILLED) {
                        EXPECT_EQ(ReadFile("reconfig.cfg"), settings);
                    }

                    // A start right after: a whole copy no save holds takes its name; the rest
                    // may be a save in progress still.
                    auto left = FolderTree(".");
                    testing::internal::CaptureStderr();
                    RemoveLeftoverTemporaryFiles();
                    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
                    const bool whole =
                        held == "the whole block" || (killed && moment.wholeCopyLeft);
                    EXPECT_EQ(Holds(name, data), whole ? "the whole block" : held);
                    EXPECT_EQ(WholeCopiesIn("replay"),
                              moment.at == M::WHOLE_NAME_MADE && killed ? 1 : 0)
                        << "a whole copy waits still";
                    auto now = FolderTree(".");
                    for (auto* tree : {&left, &now}) {
                        tree->erase(name.string());
                        std::erase_if(*tree, [](const auto& entry) {
                            return entry.first.find(".whole-") != std::string::npos &&
                                   entry.second.find(" 0 bytes") == std::string::npos;
                        });
                    }
                    EXPECT_EQ(now, left) << "a save that may be in progress was swept";
                    EXPECT_EQ(LoadedScore(slot), whole ? SCORE : -1);
                    if (deleted) {
                        EXPECT_EQ(DeleteReplay(slot), held != "nothing" || whole);
                    }

                    for (const auto& e : fs::recursive_directory_iterator("."))
                        SetAge(e.path(), TWO_DAYS);
                    testing::internal::CaptureStderr();
                    RemoveLeftoverTemporaryFiles();
                    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
                    const bool kept = whole && !deleted;
                    EXPECT_EQ(Holds(name, data), kept ? "the whole block" : "nothing");
                    auto after = FolderTree(".");
                    if (kept) after.erase(name.string());
                    auto expected = before;
                    after.erase("reconfig.cfg");
                    expected.erase("reconfig.cfg");
                    EXPECT_EQ(after, expected) << "a leftover stayed, or the player's changed";
                }
            }
        }
    }
}

// What killed saves left under the temporary names of the settings (in the game's folder) and
// of the replays (in replay/) is removed once no save can still be writing it: no save holds its
// lock, and it was last written minutes ago; in a replay folder that a link leads to (which
// another copy of the game may share, and another machine's clock date) only once it is a day
// old. Nothing else is removed, however close its name, nor a folder or a link under such a
// name, nor what a link leads to.
TEST_F(PlayerFilesTest, LeftoversOfKilledSavesAreSweptByTheirOwnNamesOnlyOnceNoSaveCanHoldThem) {
    const std::vector<std::string> gameLeftovers = {
        "reconfig.cfg.tmp-Ab3dE9",
        "reconfig.cfg.tmp-000000",
    };
    const std::vector<std::string> replayLeftovers = {
        "replay/qndrpy07.rpy.tmp-xY7z0Q",
        "replay/qndrpy99.rpy.tmp-zzzzzz",
    };
    const std::vector<std::string> others = {
        "reconfig.cfg",
        "reconfig.cfg.tmp",
        "reconfig.cfg.tmp-Ab3dE",
        "reconfig.cfg.tmp-Ab3dE9x",
        "reconfig.cfg.tmp-Ab_dE9",
        "reconfig.cfg.tmp-Ab3dE9.bak",
        "xreconfig.cfg.tmp-Ab3dE9",
        "notes.txt.tmp-Ab3dE9",
        "qndrpy07.rpy.tmp-Ab3dE9",
        "replay/reconfig.cfg.tmp-Ab3dE9",
        "replay/qndrpy07.rpy",
        "replay/qndrpy7.rpy.tmp-Ab3dE9",
        "replay/qndrpy123.rpy.tmp-Ab3dE9",
        "replay/qndrpyAB.rpy.tmp-Ab3dE9",
        "replay/qnddemo0.rpy.tmp-Ab3dE9",
    };
    auto makeAll = [&](const fs::path& replay) {
        fs::create_directory(replay);
        if (replay != "replay") fs::create_directory_symlink(replay, "replay");
        for (const auto* names : {&gameLeftovers, &replayLeftovers})
            for (const std::string& name : *names) WriteFile(name, Bytes(720, 7));
        for (const std::string& name : others) WriteFile(name, Bytes(16, 8));
        fs::create_directories("replay/qndrpy08.rpy.tmp-D1r123/inside");
        WriteFile("kept.cfg", {'k', 'e', 'p', 't'});
        fs::create_symlink("kept.cfg", "reconfig.cfg.tmp-L1nk23");
        fs::create_symlink("../kept.cfg", "replay/qndrpy09.rpy.tmp-L1nk23");
        fs::create_symlink("gone.cfg", "reconfig.cfg.tmp-G0ne00");
    };
    struct Case {
        const char* what;
        fs::path replay;  // the replay folder, reached through a link unless "replay"
        time_t age;       // of every leftover
        bool held;        // every leftover locked by a save in progress
        bool gameRemoved, replayRemoved;
    } cases[] = {
        {"the game's own replay folder, leftovers just made", "replay", 0, false, false, false},
        {"the game's own replay folder, leftovers five minutes old", "replay", 5 * MINUTE, false,
         false, false},
        {"the game's own replay folder, leftovers eleven minutes old", "replay", 11 * MINUTE, false,
         true, true},
        {"the game's own replay folder, leftovers two days old", "replay", TWO_DAYS, false, true,
         true},
        {"the game's own replay folder, leftovers two days old held by saves", "replay", TWO_DAYS,
         true, false, false},
        {"the game's own replay folder, leftovers dated ahead", "replay", -TWO_DAYS, false, false,
         false},
        {"a shared replay folder, leftovers just made", "shared", 0, false, false, false},
        {"a shared replay folder, leftovers an hour old", "shared", HOUR, false, true, false},
        {"a shared replay folder, leftovers dated ahead", "shared", -TWO_DAYS, false, false, false},
        {"a shared replay folder, leftovers two days old", "shared", TWO_DAYS, false, true, true},
        {"a shared replay folder, leftovers two days old held by saves", "shared", TWO_DAYS, true,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        makeAll(c.replay);
        std::vector<int> locks;
        for (const auto* names : {&gameLeftovers, &replayLeftovers}) {
            for (const std::string& name : *names) {
                SetAge(name, c.age);
                if (!c.held) continue;
                locks.push_back(open(name.c_str(), O_WRONLY | O_CLOEXEC));
                ASSERT_EQ(flock(locks.back(), LOCK_EX), 0) << name;
            }
        }
        // The folder the replay link leads to is listed under its own name.
        auto expected = FolderTree(".");
        if (c.gameRemoved)
            for (const std::string& name : gameLeftovers) expected.erase(name);
        if (c.replayRemoved)
            for (const std::string& name : replayLeftovers)
                expected.erase((c.replay / name.substr(7)).string());

        testing::internal::CaptureStderr();
        RemoveLeftoverTemporaryFiles();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        EXPECT_EQ(FolderTree("."), expected);
        for (const int fd : locks) close(fd);
    }
}

// A replay's whole copy that a kill kept from its name is a replay the player kept: the next
// start gives it the name it claimed (an empty file under a replay's name beside it), else its
// own name where nothing stands, else the first name where nothing stands, as soon as no save
// holds it. It is never removed, nor put over anything. Bytes under that ending that are no
// whole replay are the player's: left as they are, and said. What a save in progress may still
// be writing (part of a copy, an empty name made for one) goes only once it is old; what else
// stands beside, the player's, is never taken for a claim.
TEST_F(PlayerFilesTest, AWholeCopyTakesTheNameItClaimedOrAFreeOneAndNothingElseIsTouched) {
    const Bytes whole = WholeReplay(9884);
    Bytes damaged = whole;
    damaged.back() = 0;  // its end marker spoilt
    const Bytes notAReplay(9884, 0x5A);
    const Bytes part(4942, 0x5A);
    const Bytes mine = {'m', 'i', 'n', 'e'};
    const Bytes none;
    const std::string notOurs = "it is not a replay of this game, or it is damaged";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, const Bytes*>> files;  // in replay/
        std::function<void()> make;                               // more, in replay/
        // What the names in replay/ hold after a sweep of old files; every other name stays as it
        // was. The names under waits stay as they were while they are new.
        std::vector<std::pair<std::string, std::string>> after;
        std::vector<std::string> waits = {};
        std::string said = {};
    } cases[] = {
        {"a claim beside its whole copy",
         {{"qndrpy01.rpy", &none}, {"qndrpy01.rpy.whole-Ab3dE9", &whole}},
         [] {},
         {{"qndrpy01.rpy", "the whole block"}, {"qndrpy01.rpy.whole-Ab3dE9", "nothing"}}},
        {"a claim beside two whole copies: the second takes the first free name",
         {{"qndrpy01.rpy", &none},
          {"qndrpy01.rpy.whole-Ab3dE9", &whole},
          {"qndrpy01.rpy.whole-Zz9yX8", &whole}},
         [] {},
         {{"qndrpy01.rpy", "the whole block"},
          {"qndrpy00.rpy", "the whole block"},
          {"qndrpy01.rpy.whole-Ab3dE9", "nothing"},
          {"qndrpy01.rpy.whole-Zz9yX8", "nothing"}}},
        {"a whole copy alone, killed before its claim: it takes its own name",
         {{"qndrpy07.rpy", &none}, {"qndrpy17.rpy.whole-Ab3dE9", &whole}},
         [] {},
         {{"qndrpy17.rpy", "the whole block"}, {"qndrpy17.rpy.whole-Ab3dE9", "nothing"}}},
        {"a replay of the player's under the copy's name and the first: the first free name",
         {{"qndrpy04.rpy", &mine}, {"qndrpy00.rpy", &mine}, {"qndrpy04.rpy.whole-Ab3dE9", &whole}},
         [] {},
         {{"qndrpy01.rpy", "the whole block"}, {"qndrpy04.rpy.whole-Ab3dE9", "nothing"}}},
        {"a link to an empty file under the copy's name: the first free name",
         {{"../empty.rpy", &none}, {"qndrpy05.rpy.whole-Ab3dE9", &whole}},
         [] { fs::create_symlink("../empty.rpy", "qndrpy05.rpy"); },
         {{"qndrpy00.rpy", "the whole block"}, {"qndrpy05.rpy.whole-Ab3dE9", "nothing"}}},
        {"a folder under the copy's name: the first free name",
         {{"qndrpy06.rpy.whole-Ab3dE9", &whole}},
         [] { fs::create_directory("qndrpy06.rpy"); },
         {{"qndrpy00.rpy", "the whole block"}, {"qndrpy06.rpy.whole-Ab3dE9", "nothing"}}},
        {"a copy linked into a free name by a start killed before it removed the copy's own",
         {{"qndrpy04.rpy", &mine}, {"qndrpy00.rpy", &whole}},
         [] { fs::create_hard_link("qndrpy00.rpy", "qndrpy04.rpy.whole-Ab3dE9"); },
         {{"qndrpy04.rpy.whole-Ab3dE9", "nothing"}}},
        {"bytes that are no replay under a copy's name, beside an empty file under its own",
         {{"qndrpy03.rpy", &none}, {"qndrpy03.rpy.whole-Ab3dE9", &notAReplay}},
         [] {},
         {},
         {},
         "QUENDRA: replay/qndrpy03.rpy.whole-Ab3dE9 cannot be played: " + notOurs + "\n"},
        {"a damaged replay under a copy's name, its own name free",
         {{"qndrpy02.rpy.whole-Ab3dE9", &damaged}},
         [] {},
         {},
         {},
         "QUENDRA: replay/qndrpy02.rpy.whole-Ab3dE9 cannot be played: its end marker is "
         "missing\n"},
        {"an empty replay alone", {{"qndrpy02.rpy", &none}}, [] {}, {}},
        {"an empty replay beside part of a copy being written",
         {{"qndrpy03.rpy", &none}, {"qndrpy03.rpy.tmp-Ab3dE9", &part}},
         [] {},
         {{"qndrpy03.rpy.tmp-Ab3dE9", "nothing"}},
         {"qndrpy03.rpy.tmp-Ab3dE9"}},
        {"an empty replay beside an empty copy (a name kept for one)",
         {{"qndrpy08.rpy", &none}, {"qndrpy08.rpy.whole-Ab3dE9", &none}},
         [] {},
         {{"qndrpy08.rpy.whole-Ab3dE9", "nothing"}},
         {"qndrpy08.rpy.whole-Ab3dE9"}},
        {"a claim whose copy a save holds still",
         {{"qndrpy09.rpy", &none}, {"qndrpy09.rpy.whole-Ab3dE9", &whole}},
         [] {},
         {}},
        {"the settings' name with that ending",
         {{"../reconfig.cfg.whole-Ab3dE9", &whole}},
         [] {},
         {}},
    };
    for (const Case& c : cases) {
        for (const bool old : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (old ? ", two days old" : ", just made"));
            for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
            fs::create_directory("replay");
            fs::current_path("replay");
            for (const auto& [name, bytes] : c.files) WriteFile(name, *bytes);
            c.make();
            fs::current_path("..");
            if (old)
                for (const auto& e : fs::recursive_directory_iterator("."))
                    SetAge(e.path(), TWO_DAYS);
            auto before = FolderTree(".");
            const int held = open("replay/qndrpy09.rpy.whole-Ab3dE9", O_WRONLY | O_CLOEXEC);
            if (held >= 0) {
                ASSERT_EQ(flock(held, LOCK_EX), 0);
            }

            testing::internal::CaptureStderr();
            RemoveLeftoverTemporaryFiles();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
            if (held >= 0) close(held);

            auto after = FolderTree(".");
            for (const auto& [name, holds] : c.after) {
                if (!old && std::count(c.waits.begin(), c.waits.end(), name)) continue;
                EXPECT_EQ(Holds("replay/" + name, whole), holds) << name;
                before.erase("replay/" + name);
                after.erase("replay/" + name);
            }
            EXPECT_EQ(after, before) << "something else was touched";
        }
    }
}

// A start killed while it gives a whole copy a free name, on a file system that neither renames
// without replacing nor links, leaves the copy whole under a name of its own, which the next
// start gives a name in turn: the replay ends in one name, and nothing else is left.
TEST_F(PlayerFilesTest, AStartKilledWhileItGivesACopyANameLeavesItForTheNext) {
    const Bytes whole = WholeReplay(9884);
    for (const SaveMoment moment :
         {SaveMoment::WHOLE_NAME_MADE, SaveMoment::WHOLE_COPY_NAMED, SaveMoment::NAME_CLAIMED}) {
        SCOPED_TRACE(static_cast<int>(moment));
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        fs::create_directory("replay");
        WriteFile("replay/qndrpy04.rpy", {'m', 'i', 'n', 'e'});
        WriteFile("replay/qndrpy04.rpy.whole-Ab3dE9", whole);
        const auto before = FolderTree(".");
        EXPECT_EQ(RunKilledAt(moment,
                              [] {
                                  RefusePublishingForTesting(EINVAL, EPERM);
                                  RemoveLeftoverTemporaryFiles();
                                  return 0;
                              }),
                  KILLED);
        testing::internal::CaptureStderr();
        RemoveLeftoverTemporaryFiles();
        for (const auto& e : fs::recursive_directory_iterator(".")) SetAge(e.path(), TWO_DAYS);
        RemoveLeftoverTemporaryFiles();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(Holds("replay/qndrpy00.rpy", whole), "the whole block");
        auto after = FolderTree(".");
        after.erase("replay/qndrpy00.rpy");
        auto expected = before;
        expected.erase("replay/qndrpy04.rpy.whole-Ab3dE9");
        EXPECT_EQ(after, expected);
    }
}

// Neither folder there, or a replay "folder" that is a file: there is nothing to sweep, and
// nothing to say.
TEST_F(PlayerFilesTest, NoReplayFolderIsNothingToSweep) {
    WriteFile("reconfig.cfg.tmp-Ab3dE9", {1});
    SetAge("reconfig.cfg.tmp-Ab3dE9", TWO_DAYS);
    testing::internal::CaptureStderr();
    RemoveLeftoverTemporaryFiles();
    WriteFile("replay", {2});
    RemoveLeftoverTemporaryFiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists("reconfig.cfg.tmp-Ab3dE9"));
    EXPECT_TRUE(fs::is_regular_file("replay"));
}

}  // namespace
