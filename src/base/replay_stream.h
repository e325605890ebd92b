// Input words and the replay stream: raw input bits, the key-mapped game input word, and the
// replay buffer that is at once the recording in memory and the image of a replay file.
#pragma once

#include <cstdint>

// Raw input bits as the kit's GetInputBits reports them. Button n (1..24) is 1 << (n + 3).
constexpr int RAW_INPUT_DOWN = 0x1;
constexpr int RAW_INPUT_LEFT = 0x2;
constexpr int RAW_INPUT_RIGHT = 0x4;
constexpr int RAW_INPUT_UP = 0x8;
constexpr int RAW_INPUT_BUTTON1 = 0x10;     // Z
constexpr int RAW_INPUT_BUTTON2 = 0x20;     // X
constexpr int RAW_INPUT_BUTTON3 = 0x40;     // C
constexpr int RAW_INPUT_BUTTON4 = 0x80;     // A
constexpr int RAW_INPUT_BUTTON5 = 0x100;    // S
constexpr int RAW_INPUT_BUTTON6 = 0x200;    // D
constexpr int RAW_INPUT_BUTTON7 = 0x400;    // Q
constexpr int RAW_INPUT_BUTTON8 = 0x800;    // W
constexpr int RAW_INPUT_BUTTON9 = 0x1000;   // Esc
constexpr int RAW_INPUT_BUTTON10 = 0x2000;  // Space
constexpr int RawInputButton(int n) { return 1 << (n + 3); }

// The game input word, one per frame. The six AUX bits are recorded but read by no game logic.
constexpr int INPUT_DOWN = 0x01;
constexpr int INPUT_LEFT = 0x02;
constexpr int INPUT_RIGHT = 0x04;
constexpr int INPUT_UP = 0x08;
constexpr int INPUT_SHOT = 0x10;   // confirm in menus
constexpr int INPUT_BREAK = 0x20;  // cancel in menus
constexpr int INPUT_PAUSE = 0x40;
constexpr int INPUT_AUX1 = 0x80;
constexpr int INPUT_AUX2 = 0x100;
constexpr int INPUT_AUX3 = 0x200;
constexpr int INPUT_AUX5 = 0x400;  // AUX4 and AUX5 swap bits: old replays depend on it
constexpr int INPUT_AUX4 = 0x800;
constexpr int INPUT_AUX6 = 0x1000;

// The replay buffer: 50 minutes of frames at 60 per second.
constexpr int REPLAY_WORDS = 180000;
constexpr int REPLAY_BYTES = REPLAY_WORDS * 4;

// ReplayHeader: words 0..15.
constexpr int REPLAY_HEADER_WORDS = 16;
constexpr int REPLAY_HDR_MAGIC = 0;
constexpr int REPLAY_HDR_MAGIC2 = 1;
constexpr int REPLAY_HDR_VERSION = 2;
constexpr int REPLAY_HDR_DATE = 3;  // year x 10000 + month x 100 + day of saving
constexpr int REPLAY_HDR_SEED = 4;
constexpr int REPLAY_HDR_SCORE = 5;
constexpr int REPLAY_HDR_AREA_SCORE = 6;  // + area index 0..4: score at the end of that area
constexpr int REPLAY_HDR_DIFFICULTY = 11;
constexpr int REPLAY_HDR_INFO = 12;  // RecordInfoWord
constexpr int REPLAY_HDR_SUSHI = 13;
constexpr int REPLAY_HDR_BYTE_SIZE = 14;
constexpr int REPLAY_HDR_MODE_FLAGS = 15;

constexpr int32_t REPLAY_MAGIC = 0x4152544B;   // bytes "KTRA"
constexpr int32_t REPLAY_MAGIC2 = 0x504552F5;  // bytes F5 52 45 50
constexpr int32_t REPLAY_VERSION = 102;
constexpr int32_t REPLAY_SEED_BOUND = 0x3FFFFFFF;

// AreaBlock: the marker, area index + 1, then Multiplier, Stocks, PhaseLevel, NextExtendScore as
// they stand after StartArea; one word 0 follows before the frame words.
constexpr int32_t REPLAY_AREA_MARKER = 0x41455241;  // bytes "AREA"
constexpr int32_t REPLAY_END_MARKER = 0x50455245;   // bytes "EREP"
constexpr int REPLAY_AREA_BLOCK_WORDS = 6;

extern int32_t gReplayBuffer[REPLAY_WORDS];
extern int32_t gReplayCursor;    // 0..179999
extern uint8_t gReplayOverflow;  // set when a recording wrapped past the last word

int ReadRawInput();
int MapInputBits(int raw);
int ReadMappedInput();  // the live word of menus and of the play loop's pause test

void AdvanceReplayCursor();  // wraps to 0 and sets gReplayOverflow past the last word
void AppendReplayWord(int word);
// Direct access to header fields; an index outside the buffer reads 0 and writes nothing.
int GetReplayWord(int n);
void SetReplayWord(int n, int word);

void ResetReplayBuffer();    // a new recording with a new seed
void BeginReplayPlayback();  // takes a loaded replay's header into the game state
// Writes (recording) or seeks (playback) the area's block and reseeds from the replay's seed.
// False when the window was closed during the seek or the seek ran off the buffer's end.
bool BeginReplayArea(int area);
void StoreAreaScore(int area);
void StepReplayInput();  // once per play frame, before GetFrameInput
int GetFrameInput();

// The file the buffer was loaded from, for what is said of it; a new recording has none.
void NameLoadedReplay(const char* name);
// In playback, true when this frame's word is the replay's end marker: no word of it follows.
bool ReplayEndReached();
// Said when a playback stops at an end marker its game would have gone on past.
void SayReplayEndsBeforeItsGame();
