// Determinism end to end: whole games played headless by a scripted bot while recording, saved
// to a replay file, loaded and played back, with the object table, the effect pool, the game
// state and the count of random draws compared frame by frame: a game of all five areas, the
// same replay watched from its fourth area alone, a game with lost lives and a retry, and a game
// that opens the configuration menu from the pause menu, which saves the settings, mid-area.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "e2e/game_program_support.h"
#include "enemies/enemy_kinds.h"
#include "frontend/frontend.h"
#include "kit/kit_testing.h"
#include "tools/record_demos/word_hasher.h"
#include "world/effects.h"
#include "world/enemy_bullets.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGameDir = QUENDRA_GAME_DIR;

// Far more than any game takes (the five areas run to about an hour of play at most); a game still
// going by then has hung, and the window is closed on it.
constexpr int MAX_FRAMES = 60 * 60 * 60;
constexpr int KEPT_STOCKS = 2;
constexpr int RAM_MARGIN = 48;
constexpr int RAW_PAUSE_KEY = RAW_INPUT_BUTTON9;  // Esc, the default pause key  // how far a heavy
                                                  // rammer may come before the ship is shielded

// What one play frame leaves behind, taken at the frame's own pump.
struct FrameRecord {
    uint64_t objects;  // every slot but the game state's
    uint64_t effects;
    std::array<int32_t, OBJECT_ATTRS> state;
    int64_t draws;  // random draws since the generator was last seeded
    int stretch;    // not compared: where the frame lies in its game
};

uint64_t HashObjectsButGameState() {
    Hasher h;
    for (int attr = 0; attr < OBJECT_ATTRS; attr++) {
        const int32_t* row = &gObjects[attr * OBJECT_SLOTS];
        h.Add(row, gGameStateSlot);
        h.Add(row + gGameStateSlot + 1, OBJECT_SLOTS - gGameStateSlot - 1);
    }
    return h.Result();
}

uint64_t HashEffects() {
    Hasher h;
    h.Add(gEffects, EFFECT_ATTRS * EFFECT_SLOTS);
    return h.Result();
}

// The bot: fires all the time, sweeps the ship about the lower field and breaks now and then.
int BotInput(int frame) {
    static constexpr int MOVES[] = {RAW_INPUT_LEFT | RAW_INPUT_UP,
                                    RAW_INPUT_RIGHT,
                                    RAW_INPUT_DOWN,
                                    RAW_INPUT_LEFT,
                                    RAW_INPUT_UP | RAW_INPUT_RIGHT,
                                    0,
                                    RAW_INPUT_DOWN | RAW_INPUT_LEFT,
                                    RAW_INPUT_RIGHT | RAW_INPUT_DOWN};
    int raw = GetSetting(SETTING_KEY_SHOT) | MOVES[(frame / 45) % 8];
    if (frame % 240 == 120) raw |= GetSetting(SETTING_KEY_BREAK);
    return raw;
}

// Between frames, as a player who never gives up would: the ship's life is topped up, it is
// shielded for a frame when an enemy that rams harder than its full life comes close, and its
// stocks are kept up, so that the bot reaches the end of the game while lives are still lost
// and play restarts at checkpoints now and then.
void KeepTheShipGoing() {
    int32_t& life = ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE);
    if (life <= 0) return;
    life = PLAYER_FULL_LIFE;
    const int px = ObjectAttr(PLAYER_SLOT, ATTR_X);
    const int py = ObjectAttr(PLAYER_SLOT, ATTR_Y);
    for (int slot = 0; slot < OBJECT_SLOTS; slot++) {
        int kind = ObjectAttr(slot, ATTR_KIND) - KIND_ENEMY;
        if (kind < 0 || kind >= ENEMY_KINDS) continue;
        if (EnemyKindTable[kind].ContactDamage < PLAYER_FULL_LIFE) continue;
        int reach = ObjectAttr(slot, ENEMY_ATTR_RADIUS) + RAM_MARGIN;
        if (DistanceSq(px, py, ObjectAttr(slot, ATTR_X), ObjectAttr(slot, ATTR_Y)) <
            reach * reach) {
            int32_t& shield = ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_INVULN_TIMER);
            if (shield < 2) shield = 2;  // counted down once before the enemies move
        }
    }
    if (GameStateAttr(GS_STOCKS) < KEPT_STOCKS) GameStateAttr(GS_STOCKS) = KEPT_STOCKS;
}

// Raw inputs for the screens' frames: YES to the replay offer, then a shot press and release
// (which also leaves the ending picture); and in the pause menu, down to RETRY GAME.
const std::vector<int> SAVE_THE_REPLAY = {0, RAW_INPUT_LEFT, 0, RAW_INPUT_BUTTON1, 0, 0};
const std::vector<int> CHOOSE_RETRY = {0, RAW_INPUT_DOWN, 0, RAW_INPUT_BUTTON1, 0, 0};
// Down to CONFIG MENU and into it, out by its EXIT, then up to CONTINUE GAME. The word that the
// configuration menu's last frame leaves is never read, so zeros stand around it.
const std::vector<int> CONFIG_AND_BACK = {
    0, RAW_INPUT_DOWN,
    0, RAW_INPUT_DOWN,
    0, RAW_INPUT_BUTTON1,
    0, RAW_INPUT_BUTTON1,
    0, 0,
    0, RAW_INPUT_UP,
    0, RAW_INPUT_UP,
    0, RAW_INPUT_BUTTON1,
    0, 0,
};

// One game's run through the pump hook: it records every play frame, feeds the bot's input and
// lets the test act between frames.
struct Session {
    bool keepAlive = true;  // tops the ship's life up while it lives
    std::function<void(Session&, int frame)> onFrame;
    std::vector<FrameRecord> frames;
    int stretch = 0;
    int lastFrame = 0;
    int64_t draws = 0;
    int64_t drawsAtStateTaken = 0;
    int totalFrames = 0;
    const std::vector<int>* menu = &SAVE_THE_REPLAY;
    int menuPumps = 0;
};

// A state put back brings back the count of when it was taken.
void CountDraws(Session& s) {
    for (const KitCall& c : KitTestTakeCalls()) {
        if (c.name == "SeedRandom") s.draws = 0;
        if (c.name == "GetRandom") s.draws++;
        if (c.name == "GetRandomState") s.drawsAtStateTaken = s.draws;
        if (c.name == "SetRandomState") s.draws = s.drawsAtStateTaken;
    }
}

// The first pump of a play frame is the one that finds the stage script's frame count moved on
// and above 0 (a retry zeroes it before the driver's own pump); it is the pause menu's pump when
// one opens, which changes nothing. Every later pump before the next
// play frame belongs to a screen (pause menu, ending, results) or to the driver itself. Those get
// the session's menu sequence.
void SessionHook(int, void* user) {
    Session& s = *static_cast<Session*>(user);
    CountDraws(s);
    int frame = GameStateAttr(GS_FRAME);
    if (frame == s.lastFrame || frame == 0) {
        KitTestSetInput((*s.menu)[s.menuPumps++ % s.menu->size()]);
        return;
    }
    if (frame < s.lastFrame) s.stretch++;
    s.lastFrame = frame;
    s.frames.push_back(
        FrameRecord{HashObjectsButGameState(), HashEffects(), {}, s.draws, s.stretch});
    for (int n = 0; n < OBJECT_ATTRS; n++) s.frames.back().state[n] = GameStateAttr(n);
    s.totalFrames++;
    if (s.totalFrames > MAX_FRAMES) KitTestRequestClose();

    if (s.keepAlive) KeepTheShipGoing();
    KitTestSetInput(BotInput(s.totalFrames));
    if (s.onFrame) s.onFrame(s, frame);
}

int RunSession(Session& s, int area, int modeFlags) {
    // The ship's last input word and a pending muzzle flash outlive a game. A replay is often
    // watched after other games have left them otherwise than its recording found them, so
    // playback starts here from the opposite of a fresh program's.
    bool playback = (modeFlags & MODE_PLAYBACK) != 0;
    gPrevInputWord = playback ? INPUT_BREAK | INPUT_SHOT : 0;
    gMuzzleFlashPending = playback;
    KitTestSetInput(BotInput(0));
    KitTestTakeCalls();
    KitTestSetPumpHook(SessionHook, &s);
    int result = RunGame(area, modeFlags);
    KitTestSetPumpHook(nullptr, nullptr);
    KitTestResetSystem();  // a game closed for hanging leaves the window closed
    return result;
}

// The area a second into which the five-area game's playback stops; AREAS, the default, plays it
// to its end. The sanitizer build sets 1: there the recording has already run every area's code
// under the sanitizers, and the whole playback would run the same code again at a fraction of the
// speed, so a stretch that starts the playback and crosses into the next area checks what playback
// adds. The other builds compare the whole game frame by frame.
int WholePlaybackEndArea() {
    const char* value = std::getenv("QUENDRA_WHOLE_PLAYBACK_ENDS_IN_AREA");
    const int area = value ? std::atoi(value) : AREAS;
    return area >= 1 && area < AREAS ? area : AREAS;
}

int FirstFreeReplaySlot() {
    for (int slot = 0; slot < REPLAY_FILE_SLOTS; slot++)
        if (GetReplayFileSize(slot) < 0) return slot;
    return -1;
}

// Game-state attributes that a replay watched from a later area cannot know: they carry over
// from the areas before: whole-game counts, the floor's scroll, script variables, boss display
// leftovers and text timers. (The mode flags, which name the playback itself, are never compared.)
bool CarriedOverFromEarlierAreas(int n) {
    return n == GS_BOSS_FORMS_LEFT || n == GS_SUSHI_COUNT || n == GS_SCROLL_POS ||
           (n >= GS_SCRIPT_VAR && n < GS_SCRIPT_VAR + GS_SCRIPT_VARS) || n == GS_BOSS_GAUGE ||
           n == GS_CHECKPOINT_TEXT_TIMER || n == GS_LEVEL_FLASH_TIMER ||
           n == GS_BOSS_GAUGE_LAYERS || n == GS_BOSS_WAIT_COUNT;
}

// The first frame at which two runs differ, described; empty when they agree throughout.
std::string FirstDifference(const std::vector<FrameRecord>& expected,
                            const std::vector<FrameRecord>& actual, bool wholeState) {
    size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; i++) {
        const FrameRecord& e = expected[i];
        const FrameRecord& a = actual[i];
        std::string what;
        if (e.objects != a.objects) what += " objects";
        if (e.effects != a.effects) what += " effects";
        if (e.draws != a.draws)
            what += " draws(" + std::to_string(e.draws) + " vs " + std::to_string(a.draws) + ")";
        for (int k = 0; k < OBJECT_ATTRS; k++)
            if (e.state[k] != a.state[k] && k != GS_MODE_FLAGS &&
                (wholeState || !CarriedOverFromEarlierAreas(k)))
                what += " state[" + std::to_string(k) + "](" + std::to_string(e.state[k]) + " vs " +
                        std::to_string(a.state[k]) + ")";
        if (!what.empty())
            return "frame " + std::to_string(i + 1) + " (area " + std::to_string(e.state[GS_AREA]) +
                   ", stage frame " + std::to_string(e.state[GS_FRAME]) + "):" + what;
    }
    if (expected.size() != actual.size())
        return "lengths differ: " + std::to_string(expected.size()) + " recorded, " +
               std::to_string(actual.size()) + " played back";
    return "";
}

// A copy of the game's data folders to play in, the kit started as the game starts it.
class DeterminismTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(fs::exists(kGameDir / "dat/kq00.dat")) << "the game data has not been made";
        char tmpl[] = "/tmp/quendra_determinism_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* sub : {"dat", "se"})
            fs::copy(kGameDir / sub, dir_ / sub, fs::copy_options::recursive);
        fs::create_directories(dir_ / "replay");
        old_ = fs::current_path();
        fs::current_path(dir_);

        KitTestResetSystem();
        KitTestUseVirtualClock(500000);
        game_program::WindowedTimerSettings();
        ASSERT_EQ(InitScreen(), 0);
        // The sheets are left unloaded: every drawing call of the game is still made, in its
        // place in the frame (the display's tally adds its bonuses only on drawn frames), but
        // no sprite puts pixels on the screen, which no game decision ever reads.
        LoadSoundEffects();
        LoadMusic();
        KitTestLogCalls(true);
    }
    static void TearDownTestSuite() {
        KitTestLogCalls(false);
        KitTestTakeCalls();
        game_program::EndKitAndLeaveGameFolder(dir_, old_);
    }
    void SetUp() override { game_program::WindowedTimerSettings(); }

    // Plays a game while recording; its results screen saves the replay in the first free slot,
    // which is returned (-1 when nothing was saved).
    static int RecordAndSave(Session& s, int area) {
        int slot = FirstFreeReplaySlot();
        EXPECT_EQ(RunSession(s, area, MODE_PLAY), 0);
        if (slot < 0 || GetReplayFileSize(slot) <= 0) {
            ADD_FAILURE() << "the results screen saved no replay";
            return -1;
        }
        return slot;
    }
    static void Load(int slot) {
        for (int32_t& w : gReplayBuffer) w = 0;
        ASSERT_EQ(LoadReplay(slot), 1);
    }

    static inline fs::path dir_;
    static inline fs::path old_;
};

TEST_F(DeterminismTest, AFiveAreaGamePlaysBackFrameByFrameAndFromTheFourthAreaAlone) {
    Session recording;
    int slot = RecordAndSave(recording, 0);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(GameStateAttr(GS_AREA), AREAS) << "the bot did not clear all five areas";
    for (int area = 0; area < AREAS; area++) {
        bool played = false;
        for (const FrameRecord& f : recording.frames) played |= f.state[GS_AREA] == area;
        EXPECT_TRUE(played) << "area " << area;
    }
    const int score = GameStateAttr(GS_SCORE);
    EXPECT_GT(score, 0);
    EXPECT_GT(GameStateAttr(GS_SUSHI_COUNT), 0) << "the bot picked up nothing";
    Load(slot);
    EXPECT_EQ(GetReplayWord(REPLAY_HDR_SCORE), score);

    Session playback;
    const int endArea = WholePlaybackEndArea();
    if (endArea < AREAS) {
        playback.onFrame = [endArea](Session& s, int) {
            const size_t n = s.frames.size();  // a second into the area: its first spawns
            if (n > 60 && s.frames[n - 61].state[GS_AREA] >= endArea) KitTestRequestClose();
        };
        ASSERT_EQ(RunSession(playback, 0, MODE_PLAY | MODE_PLAYBACK), -1);
        ASSERT_FALSE(playback.frames.empty());
        ASSERT_LT(playback.frames.size(), recording.frames.size());
        const std::vector<FrameRecord> stretch(recording.frames.begin(),
                                               recording.frames.begin() + playback.frames.size());
        EXPECT_EQ(FirstDifference(stretch, playback.frames, true), "");
        EXPECT_EQ(playback.frames.back().state[GS_AREA], endArea);
    } else {
        ASSERT_EQ(RunSession(playback, 0, MODE_PLAY | MODE_PLAYBACK), 0);
        EXPECT_EQ(FirstDifference(recording.frames, playback.frames, true), "");
        EXPECT_EQ(GameStateAttr(GS_SCORE), score);
        EXPECT_EQ(GameStateAttr(GS_AREA), AREAS - 1) << "playback ends without the ending";
    }

    // The same replay watched from the fourth area alone (CTest runs each test in a process of
    // its own, so the recording is checked here rather than shared with another test).
    const std::vector<FrameRecord>& fiveAreas = recording.frames;
    Load(slot);
    Session single;
    ASSERT_EQ(RunSession(single, 3, MODE_PLAY | MODE_SINGLE_AREA | MODE_PLAYBACK), 0);
    std::vector<FrameRecord> area3;
    for (const FrameRecord& f : fiveAreas)
        if (f.state[GS_AREA] == 3) area3.push_back(f);
    ASSERT_FALSE(area3.empty());
    EXPECT_EQ(FirstDifference(area3, single.frames, false), "");
    EXPECT_EQ(GameStateAttr(GS_AREA), 3);
}

TEST_F(DeterminismTest, AGameWithLostLivesAndARetryPlaysBackFromTheRetry) {
    gSettings[SETTING_PLAYER_STOCKS] = 2;
    // Before the retry: one life lost at frame 200, then at frame 150 of the next stretch a
    // pause and RETRY GAME from the pause menu. After it the ship is shot down at frame 100 of
    // every stretch until no stock is left. The replay holds the game from the retry on.
    bool afterRetry = false;
    auto events = [&](Session& s, int frame) {
        int32_t& life = ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE);
        if (!afterRetry) {
            if (s.stretch == 0 && frame == 200) life = 0;
            if (s.stretch == 1 && frame == 150) {
                KitTestSetInput(RAW_PAUSE_KEY);
                s.menu = &CHOOSE_RETRY;
                s.menuPumps = 0;
            }
            // The menu's own first frame reads this; no shot may be held as it opens.
            if (s.stretch == 1 && frame == 151) KitTestSetInput(0);
            if (s.stretch == 2) afterRetry = true;
        }
        if (afterRetry) {
            s.menu = &SAVE_THE_REPLAY;
            if (frame == 100 && life > 0) life = 0;
        }
    };
    Session recording;
    recording.keepAlive = false;
    recording.onFrame = events;
    int slot = RecordAndSave(recording, 0);
    ASSERT_GE(slot, 0);
    std::vector<FrameRecord> afterTheRetry;
    for (const FrameRecord& f : recording.frames)
        if (f.stretch >= 2) afterTheRetry.push_back(f);
    EXPECT_EQ(recording.stretch, 4) << "two stretches, the retry, then three lives";
    EXPECT_EQ(GameStateAttr(GS_STOCKS), 0);
    EXPECT_EQ(GameStateAttr(GS_PLAY_STATE), PLAY_STATE_LIFE_LOST);
    Load(slot);

    Session playback;
    playback.keepAlive = false;
    playback.onFrame = events;
    ASSERT_EQ(RunSession(playback, 0, MODE_PLAY | MODE_PLAYBACK), 0);
    EXPECT_EQ(FirstDifference(afterTheRetry, playback.frames, true), "");
}

// The settings are saved as the configuration menu opened from the pause menu is left; the rest
// of the area must still play back from the replay, draw for draw.
TEST_F(DeterminismTest, AGameThatOpensTheConfigurationMidAreaPlaysBackFrameByFrame) {
    constexpr int PAUSE_FRAME = 150;
    constexpr int LAST_FRAME = 1500;  // the ship is lost here and the game ends
    fs::remove("reconfig.cfg");
    bool savedMidArea = false;
    auto events = [&](bool recording) {
        return [&, recording](Session& s, int frame) {
            const bool pausing = recording && s.stretch == 0;
            if (pausing && frame == PAUSE_FRAME) {
                KitTestSetInput(RAW_PAUSE_KEY);
                s.menu = &CONFIG_AND_BACK;
                s.menuPumps = 0;
            }
            // The menu's own first frame reads this; no shot may be held as it opens.
            if (pausing && frame == PAUSE_FRAME + 1) KitTestSetInput(0);
            if (pausing && frame == PAUSE_FRAME + 2) {
                savedMidArea = fs::exists("reconfig.cfg");
                s.menu = &SAVE_THE_REPLAY;
                s.menuPumps = 0;
            }
            if (frame == LAST_FRAME) {
                s.keepAlive = false;
                ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
                GameStateAttr(GS_STOCKS) = 0;
            }
        };
    };
    Session recording;
    recording.onFrame = events(true);
    int slot = RecordAndSave(recording, 0);
    ASSERT_GE(slot, 0);
    EXPECT_TRUE(savedMidArea) << "the configuration menu was not left through its save";
    ASSERT_GE(recording.frames.size(), static_cast<size_t>(LAST_FRAME)) << "the game went on";
    Load(slot);

    Session playback;
    playback.onFrame = events(false);
    ASSERT_EQ(RunSession(playback, 0, MODE_PLAY | MODE_PLAYBACK), 0);
    EXPECT_EQ(FirstDifference(recording.frames, playback.frames, true), "");
}

// A player's own hands: runs of held directions with the shot nearly always down and a break now
// and then, and pauses opened with whatever is held at that moment, let go in the menu, then the
// cursor moved about and brought back to CONTINUE GAME. The keys held into the pause must move
// nothing, and the game recorded this way plays back frame by frame.
class RandomHands {
public:
    explicit RandomHands(uint32_t seed) : random_(seed) {}

    // The word for the next play frame; a new run of keys now and then.
    int Next() {
        if (runLeft_-- <= 0) {
            static constexpr int DIRECTIONS[] = {0,
                                                 RAW_INPUT_UP,
                                                 RAW_INPUT_DOWN,
                                                 RAW_INPUT_LEFT,
                                                 RAW_INPUT_RIGHT,
                                                 RAW_INPUT_UP | RAW_INPUT_LEFT,
                                                 RAW_INPUT_UP | RAW_INPUT_RIGHT,
                                                 RAW_INPUT_DOWN | RAW_INPUT_LEFT,
                                                 RAW_INPUT_DOWN | RAW_INPUT_RIGHT};
            held_ = DIRECTIONS[Pick(9)];
            if (Pick(8) != 0) held_ |= GetSetting(SETTING_KEY_SHOT);
            runLeft_ = 5 + Pick(60);
        }
        int word = held_;
        if (Pick(200) == 0) word |= GetSetting(SETTING_KEY_BREAK);
        return word;
    }
    // What is held as the pause key comes down: never the shot with the break, which quits.
    int Held() const { return held_; }

    // The menu's words after its first frame: the keys held into it for a while, then let go (a
    // held shot's release continues the game at once); otherwise moves up and down, back to
    // CONTINUE GAME and a shot.
    std::vector<int> PauseMenuWords() {
        std::vector<int> words(1 + Pick(20), held_);
        words.insert(words.end(), {0, 0});
        int cursor = PAUSE_CONTINUE_GAME;
        for (int moves = Pick(6); moves > 0; moves--) {
            const bool up = Pick(2) == 0;
            words.insert(words.end(), {up ? RAW_INPUT_UP : RAW_INPUT_DOWN, 0});
            cursor = (cursor + (up ? 3 : 1)) % 4;
        }
        for (; cursor != PAUSE_CONTINUE_GAME; cursor = (cursor + 3) % 4)
            words.insert(words.end(), {RAW_INPUT_UP, 0});
        words.insert(words.end(), {RAW_INPUT_BUTTON1, 0, 0});
        return words;
    }
    int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

private:
    std::mt19937 random_;
    int held_ = 0;
    int runLeft_ = 0;
};

TEST_F(DeterminismTest, RandomHandsWithPausesPlayBackFrameByFrame) {
    constexpr int LAST_FRAME = 4000;  // the ship is lost here and the game ends, in both runs
    auto LoseTheGame = [](Session& s) {
        s.keepAlive = false;
        ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE) = 0;
        GameStateAttr(GS_STOCKS) = 0;
    };
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomHands hands(seed);
        std::vector<int> pauseMenu;
        int nextPause = 200 + hands.Pick(400);
        int pauses = 0;
        Session recording;
        recording.onFrame = [&](Session& s, int) {
            if (s.stretch != 0) return;        // a pause that did not continue: it shows below
            if (s.menu != &SAVE_THE_REPLAY) {  // the menu's first frame: the keys stay held
                KitTestSetInput(hands.Held());
                s.menu = &SAVE_THE_REPLAY;
                s.menuPumps = 0;
                return;
            }
            if (s.totalFrames == LAST_FRAME) return LoseTheGame(s);
            const int word = hands.Next();
            if (s.totalFrames < nextPause || (word & GetSetting(SETTING_KEY_BREAK))) {
                KitTestSetInput(word);
                return;
            }
            KitTestSetInput(hands.Held() | RAW_PAUSE_KEY);
            pauseMenu = hands.PauseMenuWords();
            s.menu = &pauseMenu;
            s.menuPumps = 0;
            nextPause = s.totalFrames + 200 + hands.Pick(600);
            pauses++;
        };
        int slot = RecordAndSave(recording, 0);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(recording.frames.back().stretch, 0) << "a pause started the game over";
        ASSERT_GE(pauses, 4) << "a pause left the game";
        ASSERT_GE(recording.frames.size(), static_cast<size_t>(LAST_FRAME))
            << "the game ended early";
        Load(slot);

        Session playback;
        playback.onFrame = [&](Session& s, int) {
            if (s.totalFrames == LAST_FRAME) LoseTheGame(s);
        };
        ASSERT_EQ(RunSession(playback, 0, MODE_PLAY | MODE_PLAYBACK), 0);
        EXPECT_EQ(FirstDifference(recording.frames, playback.frames, true), "");
        EXPECT_EQ(DeleteReplay(slot), true);
    }
}

}  // namespace
