// Writing the player's files: a block goes to a temporary file beside its target first, under a
// name of the target's own with a made-up ending, and takes the target's name only once it was
// written, flushed and closed whole, by replacing it (the settings) or only where nothing stands
// (a replay). What a killed save left under such a name is removed by a later session, once no
// save can still be writing it, except a replay's whole copy, which is given a name.
#include "base/player_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/kit.h"
#include "base/regular_file.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"

namespace {

constexpr int PATH_CHARS = 4096;
// The made-up ending: never the name of a file that is already there (the file is made
// exclusively), so the temporary file can never be one of the player's, and a save neither
// writes over nor removes anything of theirs. A file under the first mark may be anything from
// empty to whole; the second marks a replay's whole copy waiting for the name it claimed (the
// last way of PublishWithoutReplacing), and only ever holds the whole block.
constexpr const char* TEMPORARY_MARK = ".tmp-";
constexpr const char* WHOLE_COPY_MARK = ".whole-";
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

// The file open in fd gets the block, is synced and closed; errno tells why when any of it
// fails (the close too: a network share may report the write's errors only there).
bool FillNewFile(int fd, const void* data, int size) {
    bool whole =
        !FailsAt(SaveMoment::TEMPORARY_MADE) && WriteAll(fd, data, static_cast<size_t>(size));
    whole = whole && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) errno = error != 0 ? error : EIO;
    return whole;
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

// A new file beside path under a temporary name of path's own (with the mark given), open for
// writing; -1 with errno when none could be made. Made with the mode given, which the process's
// umask narrows as it does for any file the player's programs make: nothing changes the umask
// for the process's other threads to learn it.
int MakeTemporaryFile(const char* path, mode_t mode, char* temporary,
                      const char* mark = TEMPORARY_MARK) {
    const int length = snprintf(temporary, TEMPORARY_NAME_CHARS, "%s%s%.*s", path, mark,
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

// A save's temporary file: its name, which may change on the way, and a descriptor that holds
// the file's lock from the moment it is made until the save is over, whatever its name by then.
// The lock is what tells the sweep of another copy sharing the folder that this save is in
// progress (RemoveLeftoversOf).
struct Temporary {
    char name[TEMPORARY_NAME_CHARS];
    int held = -1;
};

void LetGo(Temporary& temporary) {
    if (temporary.held >= 0) close(temporary.held);
    temporary.held = -1;
}

// Removes the temporary file under its present name and lets it go; errno stays as it was.
void Abandon(Temporary& temporary) {
    const int error = errno;
    unlink(temporary.name);
    LetGo(temporary);
    errno = error;
}

// The block in a new file beside path, written, synced and closed whole, and held (Temporary).
// A file that stood under the target keeps its mode (keptMode); a new one gets what the umask
// gives. Nothing is left behind when it fails, and errno tells why.
bool WriteTemporaryFile(const char* path, const void* data, int size, const mode_t* keptMode,
                        Temporary& temporary) {
    // Private until it holds the kept mode, so that no one may open it in between.
    const int fd = MakeTemporaryFile(path, keptMode ? 0600 : 0666, temporary.name);
    if (fd < 0) return false;
    // The lock belongs to the open file, which a second descriptor keeps open past the close
    // that reports the write's last errors. A file system without locks still saves: the
    // sweep's age rule stands in for the lock there.
    flock(fd, LOCK_EX | LOCK_NB);
    temporary.held = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (keptMode) fchmod(fd, *keptMode);  // a file system without permissions keeps its own
    if (FillNewFile(fd, data, size) && !FailsAt(SaveMoment::TEMPORARY_WRITTEN)) return true;
    Abandon(temporary);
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
    Temporary temporary;
    if (!WriteTemporaryFile(path, data, size, kept ? &keptMode : nullptr, temporary)) return false;
    if (rename(temporary.name, path) != 0) {
        Abandon(temporary);
        return false;
    }
    LetGo(temporary);
    return true;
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

// The last way, for a file system that neither renames without replacing nor links (a virtual
// machine's shared folder, many FUSE file systems): the name is claimed by making it
// exclusively, empty, and the whole copy is then renamed over the claim, which such file systems
// allow. Only the claim (never part of the block) can stand under the name, and a kill between the
// two steps leaves it beside the whole copy, which waits under the name's own whole-copy ending:
// a later start gives the copy its name as soon as no save holds it (GiveTheCopyAName). The copy
// takes that ending only once it is whole, and only for the name it is about to claim, so a claim
// and its copy always go together and a whole copy beside an empty file is never a part.
Published PublishByClaim(Temporary& temporary, const char* name) {
    struct stat st;
    if (lstat(name, &st) == 0) {
        errno = EEXIST;
        return Published::NAME_TAKEN;
    }
    if (errno != ENOENT) return Published::NO;
    // The copy's new name is made exclusively first: a plain rename replaces what it meets.
    char whole[TEMPORARY_NAME_CHARS];
    const int made = MakeTemporaryFile(name, 0600, whole, WHOLE_COPY_MARK);
    if (made < 0) return Published::NO;
    close(made);
    if (FailsAt(SaveMoment::WHOLE_NAME_MADE) || rename(temporary.name, whole) != 0) {
        const int error = errno;
        unlink(whole);
        errno = error;
        return Published::NO;
    }
    snprintf(temporary.name, sizeof temporary.name, "%s", whole);
    if (FailsAt(SaveMoment::WHOLE_COPY_NAMED)) return Published::NO;
    const int claim = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (claim < 0) return errno == EEXIST ? Published::NAME_TAKEN : Published::NO;
    struct stat claimed;
    const bool known = fstat(claim, &claimed) == 0;
    close(claim);
    if (!FailsAt(SaveMoment::NAME_CLAIMED) && rename(temporary.name, name) == 0)
        return Published::YES;
    // The claim is freed again, unless something else stands there by now.
    const int error = errno;
    if (known && lstat(name, &st) == 0 && st.st_dev == claimed.st_dev &&
        st.st_ino == claimed.st_ino)
        unlink(name);
    errno = error;
    return Published::NO;
}

// Gives the written block the name only when nothing stands there, by the first way the file
// system allows: renaming the temporary file without replacing; linking it (a network share
// that cannot rename so); or claiming the name (PublishByClaim). None of them replaces anything
// of the player's or goes through a link, and the temporary file is gone once the block has the
// name. NO leaves the reason in errno.
Published PublishWithoutReplacing(Temporary& temporary, const char* name) {
    if (RenameWithoutReplacing(temporary.name, name) == 0) return Published::YES;
    if (errno == EEXIST) return Published::NAME_TAKEN;
    if (!CannotRenameWithoutReplacing(errno)) return Published::NO;
    if (LinkWithoutReplacing(temporary.name, name) == 0) {
        if (!FailsAt(SaveMoment::PUBLISHED)) unlink(temporary.name);
        return Published::YES;
    }
    if (errno == EEXIST) return Published::NAME_TAKEN;
    if (!CannotLink(errno)) return Published::NO;
    return PublishByClaim(temporary, name);
}

// The game's saves, by the folder each is made in and its name ('#' a digit), as the settings
// and the replay files name them, and for those that may claim their name (PublishByClaim), the
// rule that tells their whole copy from anything else (nullptr when the bytes are whole, else
// the reason) and how many names their digits give.
struct SavedFiles {
    const char* folder;
    const char* target;
    const char* (*wholeProblem)(const uint8_t* image, int size);
    int mostBytes;  // of a whole copy: anything larger is judged by its size alone
    int names;
};
constexpr SavedFiles SAVED_FILES[] = {
    {".", "reconfig.cfg", nullptr, 0, 0},
    {REPLAY_FOLDER, "qndrpy##.rpy", ReplayImageProblem, REPLAY_BYTES, REPLAY_FILE_SLOTS}};

// A save holds its temporary file's lock until it is over, but a lock does not reach everywhere:
// not across machines on a file system whose locks are only each machine's own, not where the
// file is another user's private one (it cannot be opened to try), and not in the moment between
// the file's making and its lock. So a leftover must also have been left unwritten for longer
// than any save takes. In a folder that a link leads to, which may be a network share, the
// server's clock dates the file and may be hours off ours: there only a day on can no save be
// writing it. The game's own folder may be shared too (another copy's link leads into it), but
// such a copy is, as a rule, on the same machine, where the locks reach and the clock is ours. A
// leftover that waits costs nothing but its space; a save removed while in progress is a replay
// or the settings lost.
constexpr time_t OWN_LEFTOVER_AGE_SECONDS = 10 * 60;
constexpr time_t SHARED_LEFTOVER_AGE_SECONDS = 24 * 60 * 60;

// Whether name is one that a save of target makes with the mark given.
bool IsTemporaryNameOf(const char* name, const char* target, const char* mark) {
    for (; *target; target++, name++) {
        const bool fits = *target == '#' ? *name >= '0' && *name <= '9' : *name == *target;
        if (!fits) return false;
    }
    const size_t markChars = strlen(mark);
    if (strncmp(name, mark, markChars) != 0) return false;
    name += markChars;
    for (int i = 0; i < TEMPORARY_ENDING_CHARS; i++, name++)
        if (*name == '\0' || !strchr(ENDING_ALPHABET, *name)) return false;
    return *name == '\0';
}

// The target's name for the number given, its digits in place of the '#'s.
void NameNumbered(const char* target, int number, char* name) {
    const int chars = static_cast<int>(strlen(target));
    for (int i = chars - 1; i >= 0; i--) {
        name[i] = target[i];
        if (target[i] != '#') continue;
        name[i] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    name[chars] = '\0';
}

// Whether the folder opened as fd is the one under this name in the game's folder itself, rather
// than one that a link leads to, which another copy of the game may share.
bool OwnFolder(const char* folder, int fd) {
    struct stat here, opened;
    return lstat(folder, &here) == 0 && S_ISDIR(here.st_mode) && fstat(fd, &opened) == 0 &&
           here.st_dev == opened.st_dev && here.st_ino == opened.st_ino;
}

// Whether the regular file under name in the folder (fd), as st shows it, is a save's that no
// one can still be writing: unwritten since oldest and, where it can be tried, its lock free.
bool Abandoned(int folder, const char* name, const struct stat& st, time_t oldest) {
    if (st.st_mtime > oldest) return false;
    const int fd = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return errno == EACCES || errno == EPERM;  // not to be opened: by its age alone
    struct stat opened;
    bool abandoned =
        fstat(fd, &opened) == 0 && opened.st_dev == st.st_dev && opened.st_ino == st.st_ino;
    // A shared lock is all an unwritable file allows; it still meets a save's own.
    if (abandoned && flock(fd, LOCK_SH | LOCK_NB) != 0) abandoned = errno != EWOULDBLOCK;
    close(fd);
    return abandoned;
}

// Whether name in the folder (fd) is a replay's claimed name (PublishByClaim): an empty file.
bool IsClaim(int folder, const char* name) {
    struct stat st;
    return fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_size == 0;
}

void SayLeftoverProblem(const SavedFiles& saved, const char* name, const char* what, int error) {
    char shown[PATH_CHARS];
    if (strcmp(saved.folder, ".") == 0)
        snprintf(shown, sizeof shown, "%s", name);
    else
        snprintf(shown, sizeof shown, "%s/%s", saved.folder, name);
    SayFileProblem(shown, what, strerror(error));
}

// The file open in fd, of the size given, judged by the saved files' rule for a whole copy:
// nullptr when it is one, else the reason.
// Room for the largest whole copy (a replay's), read once at start.
uint8_t gWholeCopyImage[REPLAY_BYTES];

const char* WholeCopyProblem(const SavedFiles& saved, int fd, off_t size) {
    if (size > saved.mostBytes || saved.mostBytes > REPLAY_BYTES)
        return saved.wholeProblem(nullptr, saved.mostBytes + 1);
    off_t read = 0;
    while (read < size) {
        const ssize_t n = pread(fd, gWholeCopyImage + read, static_cast<size_t>(size - read), read);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return strerror(errno);
        if (n == 0) break;
        read += n;
    }
    return saved.wholeProblem(gWholeCopyImage, static_cast<int>(read));
}

// Whether the file (st) also stands under one of the saved files' names: a copy that a sweep
// had linked there, killed before it could remove the copy's own name.
bool AlsoNamed(const SavedFiles& saved, int folder, const struct stat& st) {
    if (st.st_nlink < 2) return false;
    for (int i = 0; i < saved.names; i++) {
        char name[PATH_CHARS];
        NameNumbered(saved.target, i, name);
        struct stat there;
        if (fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 && there.st_dev == st.st_dev &&
            there.st_ino == st.st_ino)
            return true;
    }
    return false;
}

// A whole copy that a kill kept from the name it was made for (PublishByClaim), under copy in the
// folder (fd), as st shows it. It is a replay the player kept, so it is never removed: it takes
// the name it claimed, or its own name where nothing stands, or else the first name where
// nothing stands, by the rule a save follows (PublishWithoutReplacing), which a kill at any
// moment leaves to the next start just as a save's. That is done as soon as no save holds it;
// where its lock cannot be tried (another user's file), only once it was left unwritten long
// enough, and then only into the name it claimed, as a sweep did before. Bytes that are not
// whole are no copy of a save, which only ever gives this ending to a whole one: they are the
// player's, left where they are and said.
void GiveTheCopyAName(const SavedFiles& saved, int folder, const char* copy, const struct stat& st,
                      time_t oldest) {
    char target[NAME_MAX + 1];
    snprintf(target, sizeof target, "%.*s", static_cast<int>(strlen(saved.target)), copy);
    const int fd = openat(folder, copy, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int unreadable = errno;
        if ((unreadable != EACCES && unreadable != EPERM) || st.st_mtime > oldest) return;
        if (!IsClaim(folder, target)) {
            SayLeftoverProblem(saved, copy, "cannot be played", unreadable);
        } else if (renameat(folder, copy, folder, target) != 0 && errno != ENOENT) {
            SayLeftoverProblem(saved, target, "could not be saved", errno);
        }
        return;
    }
    Temporary temporary;
    temporary.held = fd;
    struct stat opened;
    if (fstat(fd, &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino) {
        LetGo(temporary);  // changed since it was listed: the next start sees it anew
        return;
    }
    // Held exclusively while it is moved, so that another copy's start sweeping the same folder
    // leaves it alone meanwhile; a descriptor open for reading may get only a shared lock (a
    // network share's locks), which still meets a save's own.
    bool locked = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno != EWOULDBLOCK) locked = flock(fd, LOCK_SH | LOCK_NB) == 0;
    const bool inProgress = !locked && errno == EWOULDBLOCK;
    if (inProgress || (!locked && st.st_mtime > oldest)) {  // no locks there: by its age alone
        LetGo(temporary);
        return;
    }
    if (AlsoNamed(saved, folder, st)) {
        if (unlinkat(folder, copy, 0) != 0 && errno != ENOENT)
            SayLeftoverProblem(saved, copy, "could not be removed", errno);
        LetGo(temporary);
        return;
    }
    if (const char* problem = WholeCopyProblem(saved, fd, st.st_size)) {
        char shown[PATH_CHARS];
        snprintf(shown, sizeof shown, "%s/%s", saved.folder, copy);
        SayFileProblem(shown, "cannot be played", problem);
        LetGo(temporary);
        return;
    }
    if (IsClaim(folder, target)) {
        if (renameat(folder, copy, folder, target) != 0 && errno != ENOENT)
            SayLeftoverProblem(saved, target, "could not be saved", errno);
        LetGo(temporary);
        return;
    }
    // Its own name first, then the others in order.
    int own = 0;
    for (int i = 0; saved.target[i]; i++)
        if (saved.target[i] == '#') own = own * 10 + (copy[i] - '0');
    snprintf(temporary.name, sizeof temporary.name, "%s/%s", saved.folder, copy);
    char name[PATH_CHARS];
    Published published = Published::NAME_TAKEN;
    for (int i = -1; i < saved.names && published == Published::NAME_TAKEN; i++) {
        if (i == own) continue;
        NameNumbered(saved.target, i < 0 ? own : i, target);
        snprintf(name, sizeof name, "%s/%s", saved.folder, target);
        published = PublishWithoutReplacing(temporary, name);
    }
    if (published == Published::NAME_TAKEN) {
        NameNumbered(saved.target, own, target);
        snprintf(name, sizeof name, "%s/%s", saved.folder, target);
        SayFileProblem(name, "could not be saved", "every replay slot is in use");
    } else if (published == Published::NO && errno != ENOENT) {  // ENOENT: another start took it
        SayFileProblem(name, "could not be saved", strerror(errno));
    }
    LetGo(temporary);
}

// Clears what killed saves of target left in folder: regular files under its temporary names
// only, never a link (nor what it leads to) or a folder, and only those no save can still be
// writing (Abandoned). A whole copy waiting for its name is given one (GiveTheCopyAName); an
// empty file under the whole copy's ending is a name a save made for its copy, and goes with the
// rest.
void RemoveLeftoversOf(const SavedFiles& saved) {
    const int fd = open(saved.folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // no folder, nothing saved there
    const bool shared = !OwnFolder(saved.folder, fd);
    DIR* folder = fdopendir(fd);
    if (!folder) {
        close(fd);
        return;
    }
    const time_t oldest =
        time(nullptr) - (shared ? SHARED_LEFTOVER_AGE_SECONDS : OWN_LEFTOVER_AGE_SECONDS);
    while (const dirent* entry = readdir(folder)) {
        const bool whole =
            saved.wholeProblem && IsTemporaryNameOf(entry->d_name, saved.target, WHOLE_COPY_MARK);
        if (!whole && !IsTemporaryNameOf(entry->d_name, saved.target, TEMPORARY_MARK)) continue;
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (whole && st.st_size > 0) {
            GiveTheCopyAName(saved, fd, entry->d_name, st, oldest);
            continue;
        }
        if (!Abandoned(fd, entry->d_name, st, oldest)) continue;
        if (unlinkat(fd, entry->d_name, 0) == 0 || errno == ENOENT) continue;
        SayLeftoverProblem(saved, entry->d_name, "could not be removed", errno);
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
    Temporary temporary;
    if (!WriteTemporaryFile(names[0], data, size, nullptr, temporary)) return -1;
    for (int i = 0; i < count; i++) {
        const Published published = PublishWithoutReplacing(temporary, names[i]);
        if (published == Published::YES) {
            LetGo(temporary);
            return i;
        }
        if (published == Published::NO) break;
    }
    Abandon(temporary);  // errno EEXIST when every name was taken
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
