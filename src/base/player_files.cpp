// Writing the player's files: a block goes to a temporary file beside its target first, under a
// name mkstemp makes up, and takes the target's name only once it was written, flushed and closed
// whole, by replacing it (the settings) or only where nothing stands (a replay).
#include "base/player_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kit.h"
#include "base/regular_file.h"

namespace {

constexpr int PATH_CHARS = 4096;
// mkstemp fills the Xs, and never opens a file that is already there: the temporary file can never
// be one of the player's, so a save neither writes over nor removes anything of theirs.
constexpr const char* TEMPORARY_SUFFIX = ".tmp-XXXXXX";
constexpr int TEMPORARY_NAME_CHARS = PATH_CHARS + 16;

// What a file made now gets, as any other program of the player's would make it: mkstemp alone
// would make it private. The mask can only be read by setting it; no other thread makes files.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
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

// The block in a new file beside path, written, synced and closed whole; its name in temporary.
// Nothing is left behind when it fails, and errno tells why.
bool WriteTemporaryFile(const char* path, const void* data, int size, mode_t mode,
                        char* temporary) {
    if (snprintf(temporary, TEMPORARY_NAME_CHARS, "%s%s", path, TEMPORARY_SUFFIX) >=
        TEMPORARY_NAME_CHARS) {
        errno = ENAMETOOLONG;
        return false;
    }
    const int fd = mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) return false;
    fchmod(fd, mode);  // a file system without permissions (a memory card's) keeps its own
    bool whole = WriteAll(fd, data, static_cast<size_t>(size));
    whole = whole && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (whole) return true;
    unlink(temporary);
    errno = error != 0 ? error : EIO;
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
    const mode_t mode =
        stat(path, &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : NewFileMode();
    char temporary[TEMPORARY_NAME_CHARS];
    if (!WriteTemporaryFile(path, data, size, mode, temporary)) return false;
    if (rename(temporary, path) == 0) return true;
    const int error = errno;
    unlink(temporary);
    errno = error;
    return false;
}

// Gives the written file the name only when nothing stands there; false with errno EEXIST when
// something does. A file system that cannot rename without replacing (a network share) can still
// link, and a new link never replaces anything or goes through a link either.
bool PublishWithoutReplacing(const char* temporary, const char* name) {
    if (renameat2(AT_FDCWD, temporary, AT_FDCWD, name, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (link(temporary, name) != 0) return false;
    unlink(temporary);
    return true;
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
    if (!WriteTemporaryFile(names[0], data, size, NewFileMode(), temporary)) return -1;
    for (int i = 0; i < count; i++) {
        if (PublishWithoutReplacing(temporary, names[i])) return i;
        if (errno != EEXIST) break;
    }
    const int error = errno;
    unlink(temporary);
    errno = error;
    return -1;
}
