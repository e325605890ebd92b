// Writing the player's files on real files in a temporary folder: whatever of the player's stands
// beside the target is left as it was, a file made new gets the permissions the player's other
// files get, a replay is published on file systems that refuse rename flags and hard links, and
// the leftovers of killed saves are swept by their own names only.
#include "base/player_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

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
// as it was; a refusal that is no missing feature is a failure, and a write that fails leaves
// nothing.
TEST_F(PlayerFilesTest, AReplayIsPublishedOnlyWhereNothingStandsWhateverTheFileSystemRefuses) {
    const Bytes data(720000, 0x5A);
    const char* names[] = {"replay/slot07.rpy", "replay/slot08.rpy", "replay/slot09.rpy"};
    struct Refusals {
        const char* what;
        int rename, link, write;
        int taken;  // the index expected when the first name is free, or -1
        int error;  // errno when nothing was published
    } refusals[] = {
        {"renamed without replacing", 0, 0, 0, 0, 0},
        {"no rename flags (EINVAL), linked", EINVAL, 0, 0, 0, 0},
        {"no rename flags (ENOSYS), linked", ENOSYS, 0, 0, 0, 0},
        {"no rename flags (EOPNOTSUPP), linked", EOPNOTSUPP, 0, 0, 0, 0},
        {"no rename flags, no hard links (EPERM)", EINVAL, EPERM, 0, 0, 0},
        {"no rename flags, no hard links (EOPNOTSUPP)", EOPNOTSUPP, EOPNOTSUPP, 0, 0, 0},
        {"no rename flags, no hard links (ENOSYS)", ENOSYS, ENOSYS, 0, 0, 0},
        {"the disk fills while the replay is written into its name", EINVAL, EPERM, ENOSPC, -1,
         ENOSPC},
        {"a rename that fails for another reason", EACCES, 0, 0, -1, EACCES},
        {"a link that fails for another reason", EINVAL, EIO, 0, -1, EIO},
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
            static int claimedError;
            claimedError = r.write;
            WatchSavesForTesting([](SaveMoment moment) {
                return moment == SaveMoment::NAME_CLAIMED ? claimedError : 0;
            });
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

// What killed saves left under the temporary names of the settings (in the game's folder) and
// of the replays (in replay/) is removed; nothing else is, however close its name, nor a folder
// or a link under such a name, nor what a link leads to. In a replay folder that a link leads
// to, which another copy of the game may share, only what is too old to be a save in progress.
TEST_F(PlayerFilesTest, LeftoversOfKilledSavesAreSweptByTheirOwnNamesOnly) {
    const std::vector<std::string> leftovers = {
        "reconfig.cfg.tmp-Ab3dE9",
        "reconfig.cfg.tmp-000000",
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
        for (const std::string& name : leftovers) WriteFile(name, Bytes(720, 7));
        for (const std::string& name : others) WriteFile(name, Bytes(16, 8));
        fs::create_directories("replay/qndrpy08.rpy.tmp-D1r123/inside");
        WriteFile("kept.cfg", {'k', 'e', 'p', 't'});
        fs::create_symlink("kept.cfg", "reconfig.cfg.tmp-L1nk23");
        fs::create_symlink("../kept.cfg", "replay/qndrpy09.rpy.tmp-L1nk23");
        fs::create_symlink("gone.cfg", "reconfig.cfg.tmp-G0ne00");
    };
    auto setAge = [](const std::string& name, time_t seconds) {
        struct timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    constexpr time_t HOUR = 60 * 60;
    struct Case {
        const char* what;
        fs::path replay;              // the replay folder, reached through a link unless "replay"
        time_t age;                   // of every leftover
        bool replayLeftoversRemoved;  // those in the game's own folder always are
    } cases[] = {
        {"a replay folder of the game's own, leftovers just made", "replay", 0, true},
        {"a replay folder of the game's own, leftovers two days old", "replay", 48 * HOUR, true},
        {"a shared replay folder, leftovers just made", "shared", 0, false},
        {"a shared replay folder, leftovers an hour old", "shared", HOUR, false},
        {"a shared replay folder, leftovers dated ahead", "shared", -48 * HOUR, false},
        {"a shared replay folder, leftovers two days old", "shared", 48 * HOUR, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
        makeAll(c.replay);
        for (const std::string& name : leftovers) setAge(name, c.age);
        // The folder the replay link leads to is listed under its own name.
        auto expected = FolderTree(".");
        for (const std::string& name : leftovers) {
            const bool inReplay = name.rfind("replay/", 0) == 0;
            if (!inReplay) expected.erase(name);
            if (inReplay && c.replayLeftoversRemoved)
                expected.erase((c.replay / name.substr(7)).string());
        }

        testing::internal::CaptureStderr();
        RemoveLeftoverTemporaryFiles();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

        EXPECT_EQ(FolderTree("."), expected);
    }
}

// Neither folder there, or a replay "folder" that is a file: there is nothing to sweep, and
// nothing to say.
TEST_F(PlayerFilesTest, NoReplayFolderIsNothingToSweep) {
    WriteFile("reconfig.cfg.tmp-Ab3dE9", {1});
    testing::internal::CaptureStderr();
    RemoveLeftoverTemporaryFiles();
    WriteFile("replay", {2});
    RemoveLeftoverTemporaryFiles();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(fs::exists("reconfig.cfg.tmp-Ab3dE9"));
    EXPECT_TRUE(fs::is_regular_file("replay"));
}

}  // namespace
