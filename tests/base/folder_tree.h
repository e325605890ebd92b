// What a folder holds, name by name, for tests that must show that a save left everything of the
// player's as it was: a file replaced by another of the same bytes shows too.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

// Every name under the folder with its inode, mode and bytes (their size and hash), link target,
// or nothing more for a folder.
inline std::map<std::string, std::string> FolderTree(const std::filesystem::path& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        struct stat st;
        if (lstat(e.path().c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_ino) + " " + std::to_string(st.st_mode) + " ";
        if (S_ISLNK(st.st_mode)) {
            what += "link to " + std::filesystem::read_symlink(e.path()).string();
        } else if (S_ISREG(st.st_mode)) {
            std::ifstream in(e.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            what += std::to_string(bytes.size()) + " bytes, hash " +
                    std::to_string(std::hash<std::string>()(bytes));
        }
        tree[e.path().lexically_relative(root).string()] = what;
    }
    return tree;
}
