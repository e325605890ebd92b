// Replay and demo files: the replay buffer written into one of 100 slots, slots deleted and sized,
// and replays or the two demos read back into the buffer.
#pragma once

constexpr int REPLAY_FILE_SLOTS = 100;
constexpr int DEMO_REPLAYS = 2;
constexpr const char* REPLAY_FILE_FORMAT = "replay/qndrpy%02d.rpy";  // the folder must exist
constexpr const char* DEMO_FILE_FORMAT = "dat/qnddemo%01d.rpy";

// Adds the end marker and writes the recording; false when it overflowed or was not written.
bool SaveReplay(int slot);
bool DeleteReplay(int slot);          // false when there was nothing to remove
int GetFileLength(const char* name);  // bytes (low 32 bits), or -1 when it cannot be opened
// The slot's file size, or -1 when the file does not open: -1 marks a free slot.
int GetReplayFileSize(int slot);
// 1 when a replay was loaded into the buffer, else -1; a refused file leaves the buffer as
// ResetReplayBuffer made it.
int LoadReplay(int slot);
int LoadDemo(int n);
