// Writing the player's files: a block goes to a temporary file beside its target first, under a
// name of the target's own with a made-up ending, and takes the target's name only once it was
// written, flushed and closed whole, by replacing it (the settings) or only where nothing stands
// (a replay). What a killed save left under such a name is removed by the next session.
#include "base/player_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kit.h"
#include "base/regular_file.h"
#include "base/replay_files.h"

namespace {

constexpr int PATH_CHARS = 4096;
// The made-up ending: never the name of a file that is already there (the file is made
// exclusively), so the temporary file can never be one of the player's, and a save neither
// writes over nor removes anything of theirs.
constexpr const char* TEMPORARY_MARK = ".tmp-";
constexpr int TEMPORARY_MARK_CHARS = 5;
constexpr int TEMPORARY_ENDING_CHARS = 6;
constexpr int TEMPORARY_NAME_CHARS = PATH_CHARS + 16;
constexpr const char ENDING_ALPHABET[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int ENDING_ALPHABET_CHARS = sizeof ENDING_ALPHABET - 1;

// A file system's refusals, put in place by a test (0: the call does what the system does).
int gRefusedRename;
int gRefusedLink;
int (*gWatcher)(SaveMoment);

// A test's word at a moment of a save: 0, or the error the next step fails with (set in errno).
bool FailsAt(SaveMoment moment) {
    const int error = gWatcher ? gWatcher(moment) : 0;
    if (error != 0) errno = error;
    return error != 0;
}

bool WriteAll(int fd, const void* data, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The file open in fd (named name) gets the block, is synced and closed; when any of it fails
// the file is removed again, and errno tells why.
bool FillNewFile(int fd, const char* name, const void* data, int size, SaveMoment moment) {
    bool whole = !FailsAt(moment) && WriteAll(fd, data, static_cast<size_t>(size));
    whole = whole && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (whole) return true;
    unlink(name);
    errno = error != 0 ? error : EIO;
    return false;
}

// Six characters for a temporary name. They come from the system, never from the game's own
// generator, which a save must not move (a replay recorded after it would not play back).
void MakeUpEnding(char* ending) {
    uint8_t bytes[TEMPORARY_ENDING_CHARS];
    if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        static uint64_t calls;
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        uint64_t mix = static_cast<uint64_t>(now.tv_nsec) ^
                       static_cast<uint64_t>(now.tv_sec) * 0x9E3779B97F4A7C15u ^
                       static_cast<uint64_t>(getpid()) << 32 ^ ++calls * 0xBF58476D1CE4E5B9u;
        for (uint8_t& b : bytes) {
            mix = mix * 6364136223846793005u + 1442695040888963407u;
            b = static_cast<uint8_t>(mix >> 56);
        }
    }
    for (int i = 0; i < TEMPORARY_ENDING_CHARS; i++)
        ending[i] = ENDING_ALPHABET[bytes[i] % ENDING_ALPHABET_CHARS];
}

// A new file beside path under a temporary name of path's own, open for writing; -1 with errno
// when none could be made. Made with the mode given, which the process's umask narrows as it
// does for any file the player's programs make: nothing changes the umask for the process's
// other threads to learn it.
int MakeTemporaryFile(const char* path, mode_t mode, char* temporary) {
    const int length = snprintf(temporary, TEMPORARY_NAME_CHARS, "%s%s%.*s", path, TEMPORARY_MARK,
                                TEMPORARY_ENDING_CHARS, "XXXXXXXX");
    if (length >= TEMPORARY_NAME_CHARS) {
        errno = ENAMETOOLONG;
        return -1;
    }
    constexpr int ATTEMPTS = 100;
    for (int attempt = 0; attempt < ATTEMPTS; attempt++) {
        MakeUpEnding(temporary + length - TEMPORARY_ENDING_CHARS);
        const int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // EEXIST
}

// The block in a new file beside path, written, synced and closed whole; its name in temporary.
// A file that stood under the target keeps its mode (keptMode); a new one gets what the umask
// gives. Nothing is left behind when it fails, and errno tells why.
bool WriteTemporaryFile(const char* path, const void* data, int size, const mode_t* keptMode,
                        char* temporary) {
    // Private until it holds the kept mode, so that no one may open it in between.
    const int fd = MakeTemporaryFile(path, keptMode ? 0600 : 0666, temporary);
    if (fd < 0) return false;
    if (keptMode) fchmod(fd, *keptMode);  // a file system without permissions keeps its own
    if (!FillNewFile(fd, temporary, data, size, SaveMoment::TEMPORARY_MADE)) return false;
    if (!FailsAt(SaveMoment::TEMPORARY_WRITTEN)) return true;
    const int error = errno;
    unlink(temporary);
    errno = error;
    return false;
}

// Follows a chain of links from name to the file they lead to, so that a settings file kept
// elsewhere through a link is replaced there and the link stays. A name that is no link (or that
// does not exist) is its own end.
bool FollowLinks(const char* name, char* path, size_t size) {
    constexpr int MAX_LINKS = 40;
    if (snprintf(path, size, "%s", name) >= static_cast<int>(size)) return false;
    for (int hop = 0; hop < MAX_LINKS; hop++) {
        char target[PATH_CHARS];
        const ssize_t n = readlink(path, target, sizeof target - 1);
        if (n < 0) return true;
        target[n] = '\0';
        const char* slash = strrchr(path, '/');
        const int folder = target[0] == '/' || !slash ? 0 : static_cast<int>(slash - path) + 1;
        char joined[PATH_CHARS];
        if (snprintf(joined, sizeof joined, "%.*s%s", folder, path, target) >=
                static_cast<int>(sizeof joined) ||
            snprintf(path, size, "%s", joined) >= static_cast<int>(size))
            return false;
    }
    errno = ELOOP;
    return false;
}

// Writes the block into a temporary file beside path and renames it over path; errno tells why
// when it fails. The file keeps the permissions it had: a file kept private stays private.
bool ReplaceWhole(const char* path, const void* data, int size) {
    struct stat old;
    const bool kept = stat(path, &old) == 0 && S_ISREG(old.st_mode);
    const mode_t keptMode = kept ? old.st_mode & 07777 : 0;
    char temporary[TEMPORARY_NAME_CHARS];
    if (!WriteTemporaryFile(path, data, size, kept ? &keptMode : nullptr, temporary)) return false;
    if (rename(temporary, path) == 0) return true;
    const int error = errno;
    unlink(temporary);
    errno = error;
    return false;
}

int RenameWithoutReplacing(const char* from, const char* to) {
    if (gRefusedRename != 0) {
        errno = gRefusedRename;
        return -1;
    }
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

int LinkWithoutReplacing(const char* from, const char* to) {
    if (gRefusedLink != 0) {
        errno = gRefusedLink;
        return -1;
    }
    return link(from, to);
}

// What a file system says when it cannot do the call at all, whatever the names.
bool CannotRenameWithoutReplacing(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}
bool CannotLink(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

enum class Published { YES, NAME_TAKEN, NO };

// Gives the written block the name only when nothing stands there, by the first way the file
// system allows: renaming the temporary file without replacing; linking it (a network share
// that cannot rename so); or, where hard links are refused too (a virtual machine's shared
// folder, many FUSE file systems), making the name exclusively and writing the block into it
// again. None of them replaces anything or goes through a link, and the temporary file is gone
// once the block has the name. NO leaves the reason in errno.
Published PublishWithoutReplacing(const char* temporary, const char* name, const void* data,
                                  int size) {
    if (RenameWithoutReplacing(temporary, name) == 0) return Published::YES;
    if (errno == EEXIST) return Published::NAME_TAKEN;
    if (!CannotRenameWithoutReplacing(errno)) return Published::NO;
    if (LinkWithoutReplacing(temporary, name) == 0) {
        if (!FailsAt(SaveMoment::PUBLISHED)) unlink(temporary);
        return Published::YES;
    }
    if (errno == EEXIST) return Published::NAME_TAKEN;
    if (!CannotLink(errno)) return Published::NO;
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? Published::NAME_TAKEN : Published::NO;
    if (!FillNewFile(fd, name, data, size, SaveMoment::NAME_CLAIMED)) return Published::NO;
    unlink(temporary);
    return Published::YES;
}

// The game's saves, by the folder each is made in and its name ('#' a digit), as the settings
// and the replay files name them.
struct SavedFiles {
    const char* folder;
    const char* target;
};
constexpr SavedFiles SAVED_FILES[] = {{".", "reconfig.cfg"}, {REPLAY_FOLDER, "qndrpy##.rpy"}};

// A temporary file lives only for the seconds its save takes, but the clock of a shared folder's
// file system (a network share's server) may be hours off ours: a day on, no save of another
// copy can still be writing it, and a leftover that waits so long costs nothing but its space.
constexpr time_t SHARED_LEFTOVER_AGE_SECONDS = 24 * 60 * 60;

// Whether name is one that a save of target makes for its temporary file.
bool IsTemporaryNameOf(const char* name, const char* target) {
    for (; *target; target++, name++) {
        const bool fits = *target == '#' ? *name >= '0' && *name <= '9' : *name == *target;
        if (!fits) return false;
    }
    if (strncmp(name, TEMPORARY_MARK, TEMPORARY_MARK_CHARS) != 0) return false;
    name += TEMPORARY_MARK_CHARS;
    for (int i = 0; i < TEMPORARY_ENDING_CHARS; i++, name++)
        if (*name == '\0' || !strchr(ENDING_ALPHABET, *name)) return false;
    return *name == '\0';
}

// Whether the folder opened as fd is the one under this name in the game's folder itself, rather
// than one that a link leads to, which another copy of the game may share.
bool OwnFolder(const char* folder, int fd) {
    struct stat here, opened;
    return lstat(folder, &here) == 0 && S_ISDIR(here.st_mode) && fstat(fd, &opened) == 0 &&
           here.st_dev == opened.st_dev && here.st_ino == opened.st_ino;
}

// Removes what killed saves of target left in folder: regular files under its temporary names
// only, never a link (nor what it leads to) or a folder; in a shared folder only those too old
// to be another copy's save in progress.
void RemoveLeftoversOf(const SavedFiles& saved) {
    const int fd = open(saved.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // no folder, nothing saved there
    const bool shared = !OwnFolder(saved.folder, fd);
    DIR* folder = fdopendir(fd);
    if (!folder) {
        close(fd);
        return;
    }
    const time_t oldest = time(nullptr) - SHARED_LEFTOVER_AGE_SECONDS;
    while (const dirent* entry = readdir(folder)) {
        if (!IsTemporaryNameOf(entry->d_name, saved.target)) continue;
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (shared && st.st_mtime > oldest) continue;
        if (unlinkat(fd, entry->d_name, 0) == 0 || errno == ENOENT) continue;
        const int error = errno;
        char shown[PATH_CHARS];
        if (strcmp(saved.folder, ".") == 0)
            snprintf(shown, sizeof shown, "%s", entry->d_name);
        else
            snprintf(shown, sizeof shown, "%s/%s", saved.folder, entry->d_name);
        SayFileProblem(shown, "could not be removed", strerror(error));
    }
    closedir(folder);
}

}  // namespace

// The block goes to a temporary file beside the target, which replaces the target only once it
// was written, flushed and closed whole: a full disk or a failed write leaves the old file (the
// settings with every record) as it was. A failure is said with its reason.
int WriteWholeFile(const char* name, const void* data, int size) {
    if (!name || !data || size < 0) return -1;
    SetFileAttributesA(name, FILE_ATTRIBUTE_NORMAL);
    char path[PATH_CHARS];
    errno = 0;
    if (FollowLinks(name, path, sizeof path) && ReplaceWhole(path, data, size)) return size;
    const int error = errno != 0 ? errno : EIO;
    SayFileProblem(name, "could not be saved", strerror(error));
    errno = error;
    return -1;
}

int PublishNewFile(const char* const* names, int count, const void* data, int size) {
    if (!names || count < 1 || !data || size < 0) {
        errno = EINVAL;
        return -1;
    }
    char temporary[TEMPORARY_NAME_CHARS];
    if (!WriteTemporaryFile(names[0], data, size, nullptr, temporary)) return -1;
    for (int i = 0; i < count; i++) {
        const Published published = PublishWithoutReplacing(temporary, names[i], data, size);
        if (published == Published::YES) return i;
        if (published == Published::NO) break;
    }
    const int error = errno;  // EEXIST when every name was taken
    unlink(temporary);
    errno = error;
    return -1;
}

void RemoveLeftoverTemporaryFiles() {
    for (const SavedFiles& saved : SAVED_FILES) RemoveLeftoversOf(saved);
}

void RefusePublishingForTesting(int renameError, int linkError) {
    gRefusedRename = renameError;
    gRefusedLink = linkError;
}

void WatchSavesForTesting(int (*watcher)(SaveMoment moment)) { gWatcher = watcher; }
