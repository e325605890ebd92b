// The game driver (a whole game: set-up, replay start, areas, lost lives, retries and the end)
// and the play loop (one stretch from a checkpoint, frame by frame, with fades, pause and the
// bullet slow). The frame order below is the order of every random draw, so replays rely on it.
#include "world/play_loop.h"

#include <algorithm>
#include <cstdlib>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "base/sprite_list.h"
#include "frontend/frontend.h"
#include "world/backdrop.h"
#include "world/effects.h"
#include "world/game_state.h"
#include "world/hud.h"
#include "world/objects.h"
#include "world/player.h"
#include "world/player_shots.h"
#include "world/stage_script.h"

static constexpr int LAST_AREA = AREAS - 1;

// The fade counter runs from FADE_IN_START up through 0 while play goes on, and on from 0 by two
// a frame once play has ended: 32 frames of fade-in, 16 of fade-out. The overlay's alpha is
// |counter| x FADE_ALPHA_STEP.
static constexpr int FADE_IN_START = -32;
static constexpr int FADE_END = 31;  // the stretch runs while the counter is below this
static constexpr int FADE_ALPHA_STEP = 8;

// Bullet slow: with this many shots and bullets listed each frame waits a little longer, and a
// mark in the corner shows it, fading out once the crowd thins.
static constexpr int SLOW_BULLET_COUNT = 100;
static constexpr int SLOW_WAIT_MS = 8;
static constexpr int SLOW_MARK_ALPHA = 240;
static constexpr int SLOW_MARK_FADE_STEP = 4;
static constexpr int SLOW_MARK_X = 536;
static constexpr int SLOW_MARK_Y = 464;

// ---------------------------------------------------------------------------------------------
// Drawing hooks

void DrawFieldBackground() { DrawAreaBackground(); }

void DrawPlayLayers() {
    QueueEffectSprites();
    DrawPlayer();
    DrawSpriteList();
    DrawHud();
}

// ---------------------------------------------------------------------------------------------
// One stretch

static bool PlayEnded() { return GameStateAttr(GS_PLAY_STATE) >= PLAY_STATE_LIFE_LOST; }

// The pause press is the live word's pause bit against the previous frame's game word: while
// recording that is the recorded live word, so a held key pauses once; in playback it is the
// replay's word, and the viewer's press ends the playback. Returns true when play ends here.
static bool HandlePause(int live, int previousWord) {
    if (!(live & INPUT_PAUSE) || (previousWord & INPUT_PAUSE)) return false;
    bool shotAndBreak = (live & INPUT_SHOT) && (live & INPUT_BREAK);
    if (shotAndBreak || (GameStateAttr(GS_MODE_FLAGS) & MODE_PLAYBACK)) {
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
        return true;
    }
    PlaySoundEffect(SE_MENU_DECIDE);
    CaptureScreen();  // the pause menu shows the frame as drawn so far
    switch (RunPauseMenu()) {
        case PAUSE_RETURN_TITLE:
            GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
            return true;
        case PAUSE_RETRY_GAME:
            GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_RETRY;
            return true;
        default:  // continue, or a closed window that this frame's pump will report
            return false;
    }
}

// Drawn on skipped frames too.
static void ShowSlowMark(int& alpha) {
    if (GetSetting(SETTING_BULLET_SLOW) < 1 && GetBulletCount() >= SLOW_BULLET_COUNT) {
        WaitMilliseconds(SLOW_WAIT_MS);  // the kit keeps pumping meanwhile
        alpha = SLOW_MARK_ALPHA;
    } else {
        alpha = std::max(alpha - SLOW_MARK_FADE_STEP, 0);
    }
    if (alpha > 0) {
        SetBlend(BLEND_ALPHA, alpha);
        DrawSprite(SLOW_MARK_X, SLOW_MARK_Y, SPRITE_SLOW_MARK);
    }
}

int PlayFromCheckpoint() {
    RestartFromCheckpoint();
    int fade = FADE_IN_START;
    int word = 0;  // so the first frame of every stretch takes the previous word as 0
    int slowMarkAlpha = 0;
    while (fade < FADE_END) {
        ClearSpriteList();
        RunStageScript();
        if (!IsSkippedFrame()) DrawFieldBackground();
        UpdateAllObjects();
        UpdateEffects();

        int previousWord = word;
        int live = ReadMappedInput();
        StepReplayInput();
        word = GetFrameInput();
        const bool replayEnds = ReplayEndReached();
        if (!PlayEnded()) UpdatePlayer(word);
        if (!IsSkippedFrame())
            DrawPlayLayers();
        else
            UpdateHudOnSkippedFrame();  // the game moves on alike at 30 and 60 frames a second

        // Read again: the state may have moved back below 2 during the fade-out, and play (and
        // pausing) then goes on while the fade runs to its end.
        if (PlayEnded())
            fade += 1;
        else if (HandlePause(live, previousWord))
            fade += 1;

        if (ProcessWindowMessages() == -1) return -1;

        // A replay's end marker stands in place of the word of its game's last frame, on which
        // the fade-out ends. A replay cut short ends its stretch on the marker's frame all the
        // same, faded out: what lies past the marker was never recorded.
        if (replayEnds && fade < FADE_END - 1) fade = FADE_END;
        if (fade != 0) {
            fade += 1;
            if (!IsSkippedFrame()) DrawBlackOverlay(std::abs(fade) * FADE_ALPHA_STEP);
        }
        ShowSlowMark(slowMarkAlpha);
        EndFrame();
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// The whole game

struct Game {
    int area;
    int modeFlags;
    int difficulty;
    bool goOn;
};

static bool InPlayback(const Game& g) { return (g.modeFlags & MODE_PLAYBACK) != 0; }

// Area and replay block; false when a played-back replay could not be sought.
static bool BeginArea(int area) {
    GameStateAttr(GS_AREA) = area;
    StartArea(area);
    return BeginReplayArea(area);
}

static void EndGameWithResults(Game& g) {
    g.goOn = false;
    if (!InPlayback(g)) RunResultsScreen();
}

// A life lost with stocks left restarts at the checkpoint in the same replay block, without a
// reseed: the replay simply goes on.
static void LoseLife(Game& g) {
    if (GameStateAttr(GS_STOCKS) >= 1)
        GameStateAttr(GS_STOCKS) -= 1;
    else
        EndGameWithResults(g);
}

static bool FinishArea(Game& g) {
    g.area += 1;
    if (g.modeFlags & (MODE_PRACTICE | MODE_SINGLE_AREA)) {
        EndGameWithResults(g);  // Area keeps the area just played
        return true;
    }
    if (g.area <= LAST_AREA) return BeginArea(g.area);
    g.goOn = false;
    if (!InPlayback(g)) {
        GameStateAttr(GS_AREA) = AREAS;  // every area cleared
        ShowEndingPicture();
        RunResultsScreen();
    }
    return true;
}

// Everything starts over with a new recording; practice retries its own area.
static bool Retry(Game& g) {
    InitGameState(g.difficulty);
    GameStateAttr(GS_MODE_FLAGS) = g.modeFlags;
    ResetReplayBuffer();
    if (!(g.modeFlags & MODE_PRACTICE)) g.area = 0;
    StartArea(g.area);
    if (!BeginReplayArea(g.area)) return false;
    ResetFrameCounters();
    return true;
}

// False when the game must end with -1.
static bool ActOnPlayState(Game& g, int state) {
    switch (state) {
        case PLAY_STATE_LIFE_LOST:
            LoseLife(g);
            return true;
        case PLAY_STATE_AREA_DONE:
            return FinishArea(g);
        case PLAY_STATE_RETRY:
            return Retry(g);
        case PLAY_STATE_QUIT:
            g.goOn = false;
            return true;
        default:  // still playing after a closed window, or the tally: another stretch
            return true;
    }
}

// Order matters: the new recording copies ModeFlags into its header, and in playback the start
// stocks are taken before the replay's header widens the mode flags.
static bool SetUpGame(Game& g) {
    InitGameState(g.difficulty);
    GameStateAttr(GS_MODE_FLAGS) = g.modeFlags;
    if (InPlayback(g)) {
        GameStateAttr(GS_START_STOCKS) = InfoStocks(GetReplayWord(REPLAY_HDR_INFO));
        BeginReplayPlayback();
    } else {
        ResetReplayBuffer();
    }
    if (!BeginArea(g.area)) return false;
    ResetFrameCounters();
    return true;
}

int RunGame(int area, int modeFlags) {
    Game g{area, modeFlags, GetSetting(SETTING_DIFFICULTY), true};
    if (!SetUpGame(g)) return -1;
    // A played-back replay that holds no block for its first area (only a damaged file can)
    // would otherwise play a stretch from whatever words follow its end marker.
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_QUIT) return 0;
    while (g.goOn) {
        StartPlayClock();
        PlayFromCheckpoint();  // a closed window is found by this pass's own pump
        int state = GameStateAttr(GS_PLAY_STATE);
        StoreAreaScore(g.area);
        PlayMusic(MUSIC_NONE);  // every stretch ends by fading its music out
        if (!ActOnPlayState(g, state)) return -1;
        // A playback seek that met the replay's end marker ends the game here.
        if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_QUIT) g.goOn = false;
        // The stretch ended on the replay's end marker and yet its game would go on: the replay
        // was cut short, and nothing of it is left to play.
        if (g.goOn && ReplayEndReached()) {
            g.goOn = false;
            SayReplayEndsBeforeItsGame();
        }
        if (ProcessWindowMessages() == -1) return -1;
        UpdatePlayClocks();
    }
    return 0;
}
