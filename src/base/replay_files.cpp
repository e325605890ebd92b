// Replay and demo files: the replay buffer written out up to its end marker as little-endian
// words, and read back, checked, into the buffer.
#include "base/replay_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/kit.h"
#include "base/player_files.h"
#include "base/regular_file.h"
#include "base/replay_stream.h"
#include "base/settings.h"

namespace {

constexpr int WORD_BYTES = 4;

// The file image of the buffer, so that files hold little-endian words whatever the host.
uint8_t gFileImage[REPLAY_BYTES];

// A file is refused when it is empty or shorter than the header, longer than the buffer (no
// recording of this game is), lacks either magic word, or when a header word that the game relies
// on lies outside its range: difficulty 0..2, the stock setting 0..4 and the area reached 0..5,
// which playback, the attract demo and the replay browser take from it. No replay this game saved
// holds such a header. The values inside the area blocks are clamped when playback reaches them
// (replay_stream.cpp); where the blocks stand is checked here (BodyProblem).
constexpr int MIN_FILE_BYTES = REPLAY_HEADER_WORDS * WORD_BYTES;
constexpr int MAX_DIFFICULTY = DIFFICULTIES - 1;
constexpr int MAX_STOCK_SETTING = 4;

int32_t ReadWord(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 |
                                static_cast<uint32_t>(p[3]) << 24);
}

void WriteWord(uint8_t* p, int32_t word) {
    const uint32_t w = static_cast<uint32_t>(word);
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
    p[2] = static_cast<uint8_t>(w >> 16);
    p[3] = static_cast<uint8_t>(w >> 24);
}

bool HeaderAcceptable(const uint8_t* image) {
    const int32_t difficulty = ReadWord(image + WORD_BYTES * REPLAY_HDR_DIFFICULTY);
    const int32_t info = ReadWord(image + WORD_BYTES * REPLAY_HDR_INFO);
    return ReadWord(image + WORD_BYTES * REPLAY_HDR_MAGIC) == REPLAY_MAGIC &&
           ReadWord(image + WORD_BYTES * REPLAY_HDR_MAGIC2) == REPLAY_MAGIC2 && difficulty >= 0 &&
           difficulty <= MAX_DIFFICULTY && InfoStocks(info) <= MAX_STOCK_SETTING &&
           InfoArea(info) <= AREA_ALL_CLEARED;
}

// The last area a replay holds a block for: the one its game ended in, or the last area for a
// game that cleared them all.
int LastPlayedArea(int32_t info) {
    const int endedIn = InfoArea(info);
    return endedIn < AREAS ? endedIn : AREAS - 1;
}

// A replay is only played when it is whole: cut short, it would go on after its last recorded
// word with the ship standing idle; with a block lost, playback would end at that area as if the
// game had. So the body must be laid out as a recording of this game lays it out: its size as the
// header says, the first area's block on the first body word, every later block for the next area,
// the end marker on the last word and nowhere before it, and a block for every area up to the one
// the game ended in (the last area for a game that cleared them all). Frame words never take
// either marker's value, so a marker where none belongs is damage. nullptr when the body is whole,
// else the reason.
const char* BodyProblem(const uint8_t* image, int size) {
    static char reason[REPLAY_REASON_CHARS];
    const int32_t sizeWord = ReadWord(image + WORD_BYTES * REPLAY_HDR_BYTE_SIZE);
    if (sizeWord != size) {
        std::snprintf(reason, sizeof reason,
                      "its size (%d bytes) is not what its header says (%d bytes)", size,
                      static_cast<int>(sizeWord));
        return reason;
    }
    if (size % WORD_BYTES != 0) {
        std::snprintf(reason, sizeof reason,
                      "its size (%d bytes) is not a whole number of %d-byte words", size,
                      WORD_BYTES);
        return reason;
    }
    const int last = size / WORD_BYTES - 1;
    auto word = [image](int w) { return ReadWord(image + WORD_BYTES * w); };
    if (word(last) != REPLAY_END_MARKER) return "its end marker is missing";
    if (last <= REPLAY_HEADER_WORDS || word(REPLAY_HEADER_WORDS) != REPLAY_AREA_MARKER)
        return "its first area block is missing";
    int lastArea = -1;  // the area index of the last block found
    for (int w = REPLAY_HEADER_WORDS; w < last; w++) {
        if (word(w) == REPLAY_END_MARKER) return "it has an end marker before its end";
        if (word(w) != REPLAY_AREA_MARKER) continue;
        // Any word can stand as the area number: the lowest one has no index below it.
        const int32_t number = w + 1 < last ? word(w + 1) : 0;
        const int area = number > 0 ? number - 1 : -1;
        const bool next = lastArea < 0 ? area >= 0 && area < AREAS : area == lastArea + 1;
        // A block ends on its resting word, which playback passes over unread: an end marker
        // standing there would never be seen, and the game would play on without input.
        if (!next || w + REPLAY_AREA_BLOCK_WORDS >= last) return "an area block is damaged";
        lastArea = area;
        w += REPLAY_AREA_BLOCK_WORDS - 1;
    }
    const int lastPlayed = LastPlayedArea(ReadWord(image + WORD_BYTES * REPLAY_HDR_INFO));
    if (lastArea > lastPlayed) return "it holds areas after the one its game ended in";
    if (lastArea < lastPlayed) {
        std::snprintf(reason, sizeof reason, "the block of area %d is missing or damaged",
                      lastArea + 2);
        return reason;
    }
    return nullptr;
}

constexpr const char* NOT_A_REPLAY = "it is not a replay of this game, or it is damaged";

// A last partial word keeps the bytes the file has, its upper bytes 0.
void DecodeIntoBuffer(int bytes) {
    for (int w = 0; w * WORD_BYTES < bytes; w++) {
        uint8_t word[WORD_BYTES] = {0, 0, 0, 0};
        for (int b = 0; b < WORD_BYTES && w * WORD_BYTES + b < bytes; b++)
            word[b] = gFileImage[w * WORD_BYTES + b];
        gReplayBuffer[w] = ReadWord(word);
    }
}

// The buffer is only overwritten once the whole file was read and accepted, so a refused file
// leaves the fresh recording that ResetReplayBuffer made, never a half-taken foreign one. why
// tells a refusal's reason.
int LoadReplayFile(const char* name, const char** why) {
    ResetReplayBuffer();
    FILE* f = OpenRegularFile(name, "rb");
    if (!f) {
        *why = WhyNotReadable(name);
        return -1;
    }
    const int size = GetFileLength(name);
    // The trailing read catches a file longer than its reported size (lengths are cut to 32 bits).
    const bool read = size >= MIN_FILE_BYTES && size <= REPLAY_BYTES &&
                      std::fread(gFileImage, static_cast<size_t>(size), 1, f) == 1 &&
                      std::fgetc(f) == EOF;
    std::fclose(f);
    if (const char* problem = read ? ReplayImageProblem(gFileImage, size) : NOT_A_REPLAY) {
        *why = problem;
        return -1;
    }
    DecodeIntoBuffer(size);
    NameLoadedReplay(name);  // for a playback that has to say it ends early
    return 1;
}

bool SlotInRange(int slot) { return slot >= 0 && slot < REPLAY_FILE_SLOTS; }

// A reason kept past the next strerror, for the caller to show.
char gReason[REPLAY_REASON_CHARS];

const char* KeepReason(const char* why) {
    std::snprintf(gReason, sizeof gReason, "%s", why);
    return gReason;
}

// The file image published into the slot, or into the next slot free at that moment (round to the
// first); nullptr once it is there, else the reason it is not.
const char* PublishReplay(int slot, int bytes, int* savedSlot) {
    if (mkdir(REPLAY_FOLDER, 0777) != 0 && errno != EEXIST) return std::strerror(errno);
    char names[REPLAY_FILE_SLOTS][FILE_NAME_CHARS];
    const char* order[REPLAY_FILE_SLOTS];
    for (int i = 0; i < REPLAY_FILE_SLOTS; i++) {
        NameReplayFile(names[i], (slot + i) % REPLAY_FILE_SLOTS);
        order[i] = names[i];
    }
    const int taken = PublishNewFile(order, REPLAY_FILE_SLOTS, gFileImage, bytes);
    if (taken < 0) return errno == EEXIST ? "every replay slot is in use" : std::strerror(errno);
    if (savedSlot) *savedSlot = (slot + taken) % REPLAY_FILE_SLOTS;
    return nullptr;
}

}  // namespace

const char* ReplayImageProblem(const uint8_t* image, int size) {
    if (size < MIN_FILE_BYTES || size > REPLAY_BYTES || !HeaderAcceptable(image))
        return NOT_A_REPLAY;
    return BodyProblem(image, size);
}

void NameReplayFile(char* name, int slot) {
    std::snprintf(name, FILE_NAME_CHARS, REPLAY_FILE_FORMAT, slot);
}

bool SaveReplay(int slot, int* savedSlot, const char** why) {
    if (!SlotInRange(slot)) return false;
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    const char* problem = nullptr;
    if (gReplayOverflow) {
        problem = "the game was longer than a replay can hold";
    } else {
        // Counted before the append: a marker on the buffer's last word wraps the cursor to 0, and
        // the file is then the whole buffer rather than nothing.
        const int words = gReplayCursor + 1;
        AppendReplayWord(REPLAY_END_MARKER);  // over the game's last frame word, a fade frame
        gReplayBuffer[REPLAY_HDR_BYTE_SIZE] = words * WORD_BYTES;
        for (int w = 0; w < words; w++) WriteWord(gFileImage + w * WORD_BYTES, gReplayBuffer[w]);
        problem = PublishReplay(slot, words * WORD_BYTES, savedSlot);
        if (!problem) return true;
    }
    problem = KeepReason(problem);
    SayFileProblem(name, "could not be saved", problem);
    if (why) *why = problem;
    return false;
}

bool DeleteReplay(int slot, const char** why) {
    if (!SlotInRange(slot)) return false;
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    if (unlink(name) == 0) return true;
    if (errno == ENOENT) return false;  // nothing there to keep
    const char* problem = KeepReason(errno == EISDIR ? "it is a folder" : std::strerror(errno));
    SayFileProblem(name, "could not be deleted", problem);
    if (why) *why = problem;
    return false;
}

int GetFileLength(const char* name) {
    HANDLE h = CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    const DWORD size = GetFileSize(h, nullptr);
    CloseHandle(h);
    return static_cast<int>(size);
}

int GetReplayFileSize(int slot) {
    if (!SlotInRange(slot)) return -1;
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    // Only a name under which nothing at all stands is free: a save renames its file over the
    // name, so a file the player cannot read, a folder, a pipe or a link is a used slot, as is a
    // file whose size cannot be told (or reads negative past 2 GiB).
    if (FILE* f = OpenRegularFile(name, "rb"))
        std::fclose(f);
    else if (NothingStandsAt(name))
        return -1;
    const int size = GetFileLength(name);
    return size < 0 ? 0 : size;
}

int LoadReplay(int slot, const char** why) {
    if (!SlotInRange(slot)) {
        ResetReplayBuffer();
        return -1;
    }
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    const char* problem = nullptr;
    const int loaded = LoadReplayFile(name, &problem);
    // A free slot is no problem. Anything else under a slot's name is the player's, and the list
    // that shows it is built again after each deletion: its fault is said once a run.
    if (loaded > 0 || NothingStandsAt(name)) return loaded;
    static bool said[REPLAY_FILE_SLOTS];
    if (!said[slot]) {
        said[slot] = true;
        SayFileProblem(name, "cannot be played", problem);
    }
    if (why) *why = KeepReason(problem);
    return loaded;
}

bool ReplaySlotHoldsFileOrLink(int slot) {
    if (!SlotInRange(slot)) return false;
    char name[FILE_NAME_CHARS];
    NameReplayFile(name, slot);
    struct stat st;
    return lstat(name, &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

void GetLoadedReplayAreas(int* first, int* last) {
    *first = gReplayBuffer[REPLAY_HEADER_WORDS + 1] - 1;
    *last = LastPlayedArea(gReplayBuffer[REPLAY_HDR_INFO]);
}

int LoadDemo(int n) {
    if (n < 0 || n >= DEMO_REPLAYS) {
        ResetReplayBuffer();
        return -1;
    }
    char name[FILE_NAME_CHARS];
    std::snprintf(name, FILE_NAME_CHARS, DEMO_FILE_FORMAT, n);
    const char* why = nullptr;
    const int loaded = LoadReplayFile(name, &why);
    // The idle title tries the demos again and again; each one's fault is said once a run.
    static bool said[DEMO_REPLAYS];
    if (loaded < 0 && !said[n]) {
        said[n] = true;
        SayFileProblem(name, "cannot be played", why);
    }
    return loaded;
}
