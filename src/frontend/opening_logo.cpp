// The opening logo: 64 frames that fade the logo in from dark blue, hold it for a frame and
// fade it out again, with the logo's sound on the 8th frame.
#include "base/draw.h"
#include "base/frame_pacing.h"
#include "base/kit.h"
#include "base/sound.h"
#include "frontend/frontend.h"

static constexpr int LOGO_X = 288;
static constexpr int LOGO_Y = 80;
static constexpr int LOGO_FIRST_STEP = -31;  // the overlay is 8 x step: clear only at step 0
static constexpr int LOGO_LAST_STEP = 32;
static constexpr int LOGO_SOUND_STEP = -24;

int ShowOpeningLogo() {
    unsigned black = GetColorCode(0, 0, 0);
    for (int i = LOGO_FIRST_STEP; i <= LOGO_LAST_STEP; i++) {
        SetBlend(BLEND_NONE, 255);
        ResetBrightness();
        DrawRect(0, 0, 640, 480, black, 1);
        DrawSprite(LOGO_X, LOGO_Y, SPRITE_LOGO);
        if (i == LOGO_SOUND_STEP) PlaySoundEffect(SE_LOGO);
        DrawFadeOverlay(8 * i);
        if (ProcessWindowMessages() == -1) return -1;
        EndFrame();
    }
    return 0;
}
