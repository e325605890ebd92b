// The ending picture after the last area of a played game, and the attract demo that the idle
// title plays from one of the two demo replays.
#include <algorithm>

#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/replay_files.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "frontend/frontend.h"
#include "world/game_state.h"
#include "world/play_loop.h"

// The step counter runs from ENDING_FADE_IN up to 0 (fully shown), waits there for the shot
// release and then runs on to ENDING_FADE_OUT_END; the overlay is 8 x |step|.
static constexpr int ENDING_FADE_IN = -32;
static constexpr int ENDING_FADE_OUT_END = 32;
static constexpr int FADE_ALPHA_STEP = 8;

static constexpr int DEMO_MODE_FLAGS = MODE_PLAY | MODE_SINGLE_AREA | MODE_DEMO | MODE_PLAYBACK;
static constexpr int LAST_AREA = AREAS - 1;

// The release is looked for only once the picture is fully shown, so a shot button held since
// the last area's end must be let go once to leave.
int ShowEndingPicture() {
    int step = ENDING_FADE_IN;
    int current = 0;
    while (step < ENDING_FADE_OUT_END) {
        int previous = current;
        current = ReadMappedInput();
        if (step != 0) {
            step += 1;
        } else if ((previous & INPUT_SHOT) && !(current & INPUT_SHOT)) {
            step = 1;
            PlaySoundEffect(SE_MENU_DECIDE);
        }
        SetBlend(BLEND_NONE, 255);
        ResetBrightness();
        DrawSprite(0, 0, SPRITE_ENDING);
        DrawFadeOverlay(FADE_ALPHA_STEP * step);
        if (ProcessWindowMessages() == -1) return -1;
        EndFrame();
    }
    return 0;
}

// A window closed during the demo is left for the title menu's next pump to find. A demo that
// cannot be loaded (LoadDemo has said why) is passed over: the title stays, and its next idle
// timeout tries the other demo.
int RunAttractDemo(int n) {
    if (LoadDemo(n) < 0) return 0;
    // A demo of a game that cleared every area names the all-cleared value: its last area.
    int area = std::min(InfoArea(GetReplayWord(REPLAY_HDR_INFO)), LAST_AREA);
    RunGame(area, DEMO_MODE_FLAGS);
    return 0;
}
