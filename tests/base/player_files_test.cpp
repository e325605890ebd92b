// Writing the player's files by the settings rule, on real files in a temporary folder: whatever
// of the player's stands beside the target, under any name a temporary file might take, is left
// as it was, and a file made new gets the permissions the player's other files get.
#include "base/player_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// mkstemp makes its files private; a settings file or a replay made for the first time gets what
// the player's umask gives any new file, and a settings file that was there keeps its own mode.
TEST_F(PlayerFilesTest, FilesMadeNewGetThePlayersUsualPermissions) {
    const Bytes data(64, 0x33);
    const mode_t saved = umask(022);
    EXPECT_EQ(WriteWholeFile("new.cfg", data.data(), 64), 64);
    WriteFile("kept.cfg", {1});
    chmod("kept.cfg", 0640);
    EXPECT_EQ(WriteWholeFile("kept.cfg", data.data(), 64), 64);
    const char* names[] = {"first.rpy"};
    EXPECT_EQ(PublishNewFile(names, 1, data.data(), 64), 0);
    umask(saved);
    for (const auto& [name, mode] : {std::pair{"new.cfg", 0644u}, std::pair{"kept.cfg", 0640u},
                                     std::pair{"first.rpy", 0644u}}) {
        struct stat st;
        ASSERT_EQ(stat(name, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode) << name;
        EXPECT_EQ(ReadFile(name), data) << name;
    }
}

}  // namespace
