// Things that are not files where the game looks for one (a named pipe, a folder, a device): each
// is refused at once as missing or bad, and nothing waits for a writer or reads for ever.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/screen.h"
#include "base/settings.h"
#include "kit/kit_testing.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Kind { NAMED_PIPE, FOLDER, DEVICE };

const char* KindName(Kind k) {
    switch (k) {
        case Kind::NAMED_PIPE:
            return "a named pipe";
        case Kind::FOLDER:
            return "a folder";
        case Kind::DEVICE:
            return "a device";
    }
    return "";
}

bool MakeThing(const fs::path& at, Kind k) {
    switch (k) {
        case Kind::NAMED_PIPE:
            return mkfifo(at.c_str(), 0600) == 0;
        case Kind::FOLDER:
            return fs::create_directory(at);
        // An endless source of bytes: a loader that reads it as a file never finishes or
        // takes its zeros for data.
        case Kind::DEVICE:
            return symlink("/dev/zero", at.c_str()) == 0;
    }
    return false;
}

// Each place the game reads from, what it is asked and what a refusal looks like.
struct Place {
    const char* path;
    std::function<bool()> refused;
};

class BadFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = fs::current_path();
        char pattern[] = "/tmp/quendra_bad_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        fs::current_path(dir_);
        for (const char* sub : {"dat", "se", "replay"}) fs::create_directory(sub);
        KitTestUseVirtualClock(4357);
        ResetSettingsToDefaults();
    }
    void TearDown() override {
        KitTestSetMessageBoxAnswer(0);
        KitTestUseRealClock();
        KitTestResetSystem();
        fs::current_path(old_);
        fs::remove_all(dir_);
    }
    fs::path dir_, old_;
};

// A loader stuck in open() or read() on the pipe is let go by a writer that comes and leaves at
// once, so a fault fails the test rather than hanging the suite.
bool RefusedWithoutWaiting(const Place& p, bool& waited) {
    auto result = std::async(std::launch::async, p.refused);
    waited = result.wait_for(5s) != std::future_status::ready;
    while (result.wait_for(50ms) != std::future_status::ready) {
        int fd = open(p.path, O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    }
    return result.get();
}

TEST_F(BadFilesTest, EveryPlaceTheGameReadsRefusesAPipeAFolderOrADeviceAtOnce) {
    const Place places[] = {
        // Something stands under the name that cannot be read: the game ends without a save.
        {"reconfig.cfg", [] { return LoadSettings() == -1; }},
        // Not loaded, and yet not a free slot that a save would put a replay over.
        {"replay/qndrpy05.rpy", [] { return GetReplayFileSize(5) >= 0 && LoadReplay(5) == -1; }},
        {"dat/qnddemo1.rpy", [] { return LoadDemo(1) == -1; }},
        {"dat/kq03.dat", [] { return LoadSheetImage(3) == -1; }},
        {"se/se01.wav",
         [] {
             SetSoundLoadMode(SOUND_LOAD_DECODED);
             return LoadSound("se/se01.wav") == -1;
         }},
        {"dat/kqbgm0.ogg",
         [] {
             SetSoundLoadMode(SOUND_LOAD_FILE_STREAM);
             return LoadSound("dat/kqbgm0.ogg") == -1;
         }},
    };
    for (Kind k : {Kind::NAMED_PIPE, Kind::FOLDER, Kind::DEVICE}) {
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(KindName(k)) + " at " + p.path);
            ASSERT_TRUE(MakeThing(p.path, k));
            bool waited = false;
            EXPECT_TRUE(RefusedWithoutWaiting(p, waited));
            EXPECT_FALSE(waited) << "the load waited on it";
            // Left as it was: nothing was written into it or put in its place.
            struct stat st;
            ASSERT_EQ(lstat(p.path, &st), 0);
            EXPECT_EQ(S_ISFIFO(st.st_mode), k == Kind::NAMED_PIPE);
            EXPECT_EQ(S_ISDIR(st.st_mode), k == Kind::FOLDER);
            EXPECT_EQ(S_ISLNK(st.st_mode), k == Kind::DEVICE);
            fs::remove(p.path);
        }
    }
}

}  // namespace
