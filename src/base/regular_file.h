// Opening a file the game reads: only a regular file opens, and the open never waits.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
