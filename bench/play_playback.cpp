// Headless playback of a recorded five-area game: frames per second of the game's logic alone
// (every frame left undrawn) and of logic with drawing, overall and over the slowest second of
// play. The game is first recorded here by a scripted bot. Run from the build folder, or give
// the game's folder as the first argument.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace {

constexpr int FRAMES_PER_SECOND = 60;
constexpr int KEPT_STOCKS = 2;
constexpr int RAM_MARGIN = 48;

using Clock = std::chrono::steady_clock;

// Fires all the time, sweeps the ship about and breaks now and then.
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

// Between frames: the ship's life is topped up, it is shielded when an enemy that rams harder
// than its full life comes close, and its stocks are kept up, so the game reaches its end.
void KeepTheShipGoing() {
    int32_t& life = ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_LIFE);
    if (life <= 0) return;
    life = PLAYER_FULL_LIFE;
    const int px = ObjectAttr(PLAYER_SLOT, ATTR_X);
    const int py = ObjectAttr(PLAYER_SLOT, ATTR_Y);
    for (int slot = 0; slot < OBJECT_SLOTS; slot++) {
        int kind = ObjectAttr(slot, ATTR_KIND) - KIND_ENEMY;
        if (kind < 0 || kind >= ENEMY_KINDS ||
            EnemyKindTable[kind].ContactDamage < PLAYER_FULL_LIFE)
            continue;
        int reach = ObjectAttr(slot, ENEMY_ATTR_RADIUS) + RAM_MARGIN;
        if (DistanceSq(px, py, ObjectAttr(slot, ATTR_X), ObjectAttr(slot, ATTR_Y)) <
                reach * reach &&
            ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_INVULN_TIMER) < 2)
            ObjectAttr(PLAYER_SLOT, PLAYER_ATTR_INVULN_TIMER) = 2;
    }
    if (GameStateAttr(GS_STOCKS) < KEPT_STOCKS) GameStateAttr(GS_STOCKS) = KEPT_STOCKS;
}

struct Run {
    bool drawNothing = false;
    int lastStageFrame = 0;
    int frames = 0;
    int menuPumps = 0;
    Clock::time_point last;
    std::vector<double> frameSeconds;
};

// Called at every pump; a play frame is one in which the stage script moved its frame count on.
// Any other pump is a screen's (ending, results) or the driver's own: a menu sequence leaves
// every screen, declining the replay offer.
void Hook(int, void* user) {
    static constexpr int MENU_SEQUENCE[] = {0, RAW_INPUT_RIGHT, 0, RAW_INPUT_BUTTON1, 0, 0};
    Run& r = *static_cast<Run*>(user);
    int stageFrame = GameStateAttr(GS_FRAME);
    if (stageFrame == r.lastStageFrame || stageFrame == 0) {  // 0: a retry's fresh game state
        KitTestSetInput(MENU_SEQUENCE[r.menuPumps++ % 6]);
        return;
    }
    r.lastStageFrame = stageFrame;
    Clock::time_point now = Clock::now();
    // The first frame of a stretch also carries the set-up before it (in playback the seek of
    // the replay's area block), which is no part of any scene.
    if (r.frames > 0 && stageFrame > 1)
        r.frameSeconds.push_back(std::chrono::duration<double>(now - r.last).count());
    r.last = now;
    r.frames++;
    KeepTheShipGoing();
    KitTestSetInput(BotInput(r.frames));
    // At 30 frames per second a frame is left undrawn when the frame count before it is odd;
    // holding the count at 0 here makes every following frame one of those.
    if (r.drawNothing) gFrameNumber = 0;
}

Run Play(int modeFlags, bool drawNothing) {
    Run r;
    r.drawNothing = drawNothing;
    gSettings[SETTING_FRAME_RATE] = drawNothing ? FRAME_RATE_30FPS : FRAME_RATE_60FPS;
    gPrevInputWord = 0;
    KitTestSetPumpHook(Hook, &r);
    RunGame(0, modeFlags);
    KitTestSetPumpHook(nullptr, nullptr);
    return r;
}

void Report(const char* name, const Run& r) {
    double total = 0;
    for (double s : r.frameSeconds) total += s;
    // The slowest second of play: the window of 60 frames that took longest.
    double window = 0, worst = 0;
    for (size_t i = 0; i < r.frameSeconds.size(); i++) {
        window += r.frameSeconds[i];
        if (i >= FRAMES_PER_SECOND) window -= r.frameSeconds[i - FRAMES_PER_SECOND];
        if (i + 1 >= FRAMES_PER_SECOND && window > worst) worst = window;
    }
    double fps = total > 0 ? r.frameSeconds.size() / total : 0;
    double worstFps = worst > 0 ? FRAMES_PER_SECOND / worst : 0;
    std::printf(
        "%-22s %7d frames  %8.0f fps (%6.1f x real time)  slowest second %8.0f fps (%6.1f x)\n",
        name, r.frames, fps, fps / FRAMES_PER_SECOND, worstFps, worstFps / FRAMES_PER_SECOND);
}

}  // namespace

int main(int argc, char** argv) {
    const char* gameDir = argc > 1 ? argv[1] : "game";
    if (chdir(gameDir) != 0) {
        std::fprintf(stderr, "cannot enter the game's folder %s\n", gameDir);
        return 1;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    KitTestUseVirtualClock(500000);  // pacing and the play clocks cost nothing
    ResetSettingsToDefaults();
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_TIMER;
    if (InitScreen() != 0) return 1;
    LoadGraphics();
    LoadSoundEffects();
    LoadMusic();

    Run recording = Play(MODE_PLAY, false);
    std::printf("recorded: area %d reached, score %d\n", GameStateAttr(GS_AREA),
                GameStateAttr(GS_SCORE));
    SetReplayWord(REPLAY_HDR_INFO,
                  MakeRecordInfoWord(GameStateAttr(GS_AREA), GetSetting(SETTING_PLAYER_STOCKS),
                                     GameStateAttr(GS_PHASE_LEVEL), 0));
    std::vector<int32_t> replay(gReplayBuffer, gReplayBuffer + REPLAY_WORDS);

    Report("recording, drawn", recording);
    std::copy(replay.begin(), replay.end(), gReplayBuffer);
    Report("playback, drawn", Play(MODE_PLAY | MODE_PLAYBACK, false));
    std::copy(replay.begin(), replay.end(), gReplayBuffer);
    Report("playback, logic alone", Play(MODE_PLAY | MODE_PLAYBACK, true));
    EndKit();
    return 0;
}
