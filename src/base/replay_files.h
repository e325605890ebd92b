// Replay and demo files: the replay buffer written into one of 100 slots, slots deleted and sized,
// and replays or the two demos read back into the buffer.
#pragma once

#include <cstdint>

constexpr int REPLAY_FILE_SLOTS = 100;
constexpr int DEMO_REPLAYS = 2;
constexpr const char* REPLAY_FOLDER = "replay";  // made by the first save that finds it missing
constexpr const char* REPLAY_FILE_FORMAT = "replay/qndrpy%02d.rpy";
constexpr const char* DEMO_FILE_FORMAT = "dat/qnddemo%01d.rpy";
constexpr int FILE_NAME_CHARS = 32;       // room for either name
constexpr int REPLAY_REASON_CHARS = 128;  // room for any reason given below, with its end

// The slot's file name, as the player finds it in the game's folder.
void NameReplayFile(char* name, int slot);

// Adds the end marker and writes the recording into the slot, or, when something has come to
// stand under the slot's name since it was found free, into the next free one after it (round to
// the first); nothing standing under a slot's name is ever replaced or written through. True with
// the slot it took in savedSlot; false when it overflowed or was not written, said on standard
// error and the reason in why.
bool SaveReplay(int slot, int* savedSlot = nullptr, const char** why = nullptr);
// Removes the slot's name itself: a link goes, never what it leads to, and a folder is never
// removed. False when nothing was removed: a free slot (why untouched), or a name that could not
// be removed, said on standard error and the reason in why.
bool DeleteReplay(int slot, const char** why = nullptr);
int GetFileLength(const char* name);  // bytes (low 32 bits), or -1 when it cannot be opened
// The slot's file size, or -1 when the file does not open: -1 marks a free slot.
int GetReplayFileSize(int slot);
// 1 when a replay was loaded into the buffer, else -1; a refused file leaves the buffer as
// ResetReplayBuffer made it. Whatever stands in a slot and is refused is said on standard error
// with the reason, once a run for each slot. A replay is refused unless it is
// whole, the reason said names what is wrong: a size other than its header's, a missing end
// marker or a missing or damaged area block. why, when given, gets the reason of whatever stood in
// the slot and was refused (kept until the next reason given here); a free slot leaves it
// untouched.
int LoadReplay(int slot, const char** why = nullptr);
// Whether a file's bytes are a whole replay of this game, as LoadReplay would take them: nullptr,
// else the reason it would refuse them. The size is judged before any byte is read, so a file
// larger than a replay can be needs no room for its bytes.
const char* ReplayImageProblem(const uint8_t* image, int size);
// Whether a file or a link stands under the slot's name: what DeleteReplay can take away without
// touching anything else. A folder, pipe or device there is something else's.
bool ReplaySlotHoldsFileOrLink(int slot);
int LoadDemo(int n);
// The areas a loaded replay holds blocks for, as indices: from the area its recording started in
// to the one its game ended in. Every replay that loads holds at least one.
void GetLoadedReplayAreas(int* first, int* last);
