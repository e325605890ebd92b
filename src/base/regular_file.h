// Opening a file the game reads (only a regular file opens, and the open never waits), and
// telling the player why one of the game's files could not be used.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// A named pipe in the game's folders would hold an ordinary open (or the first read) until some
// writer came, and a directory or a device holds nothing the game could use: each is refused at
// once, exactly like a file that does not exist. The mode is "rb" or "r+b"; a non-blocking open
// changes nothing for a regular file, so the stream reads and writes as fopen's would.
inline FILE* OpenRegularFile(const char* name, const char* mode) {
    if (!name || !mode) return nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;
    const int fd = open(name, (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, update ? "r+b" : "rb");
    if (!f) close(fd);
    return f;
}

// Whether the name is free: nothing at all stands under it, not even a link that leads nowhere.
// A name that cannot even be looked at (a folder the player may not search) is not free.
inline bool NothingStandsAt(const char* name) {
    struct stat st;
    return lstat(name, &st) != 0 && errno == ENOENT;
}

// Why OpenRegularFile refused the name, in words for the player.
inline const char* WhyNotReadable(const char* name) {
    struct stat st;
    if (stat(name, &st) != 0) return std::strerror(errno);
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::strerror(errno);
    close(fd);
    return "it could not be read";
}

// Why one of the game's data files did not load: the reason it could not be read, or, when it
// reads well, what its content is not.
inline const char* WhyNotLoaded(const char* name, const char* unreadableContent) {
    FILE* f = OpenRegularFile(name, "rb");
    if (!f) return WhyNotReadable(name);
    std::fclose(f);
    return unreadableContent;
}

// Every problem with the game's files goes to standard error in this one form.
inline void SayFileProblem(const char* name, const char* what, const char* why) {
    std::fprintf(stderr, "QUENDRA: %s %s: %s\n", name, what, why);
}
