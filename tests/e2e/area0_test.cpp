// The first area played headless from its start to its tally by a scripted bot that flies the
// ship into the line of fire of the boss chain: boss 6 behind its turrets and with its arms, its
// second form with the orbiters, and the wreck whose death ends the area before the time runs out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/replay_stream.h"
#include "base/screen.h"
#include "base/settings.h"
#include "base/sound.h"
#include "enemies/boss_first.h"
#include "enemies/enemy_kinds.h"
#include "kit/kit_testing.h"
#include "world/game_state.h"
#include "world/geometry.h"
#include "world/objects.h"
#include "world/play_loop.h"
#include "world/player.h"

namespace {

int32_t& A(int slot, int attr) { return ObjectAttr(slot, attr); }

// Shots leave the ship from (x + 8, y - 24) and (x + 24, y - 8) on heading 895, up and to the
// right along a line on which x + y barely changes: to hit a point, the ship's x + y must be the
// point's plus 16. They cover about 6.6 field units of x per frame.
constexpr int SHOT_LINE_OFFSET = 16;
constexpr int SHOT_X_PER_FRAME_256 = 1686;
constexpr int STANDOFF = 140;  // how far to the lower left of its target the ship holds

struct Seen {
    int firstFrame[ENEMY_KINDS];
    int boss6MaxPhase = -1;
    int tallyFrame = -1;  // frame in which the tally was first found running
    int timeLeftAtTally = -1;
    bool wreckDiedAtTally = false;
    int wreckLastAge = -1;
    bool wreckSeenLastFrame = false;
    int lastFrame = 0;
    int frames = 0;
    std::string screenDir;  // when set, pictures of the fight are saved here
    std::vector<std::string> screens;
    Seen() {
        for (int& f : firstFrame) f = -1;
    }
};

// The living enemy of a kind nearest to the point, or -1.
int Nearest(int kind, int x, int y, bool hittableOnly) {
    int best = -1, bestD = 0;
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++) {
        if (A(s, ATTR_KIND) != KIND_ENEMY + kind) continue;
        if (hittableOnly && A(s, ENEMY_ATTR_LIFE) >= LIFE_INVULNERABLE) continue;
        int d = DistanceSq(x, y, A(s, ATTR_X), A(s, ATTR_Y));
        if (best < 0 || d < bestD) {
            best = s;
            bestD = d;
        }
    }
    return best;
}

// What the bot shoots at: the turrets once they can be hurt, then boss 6 (its arms share its
// damage), then its second form; the small escorts while the boss hides behind its turrets.
int ChooseTarget() {
    int px = A(PLAYER_SLOT, ATTR_X), py = A(PLAYER_SLOT, ATTR_Y);
    int boss6 = Nearest(6, px, py, false);
    if (boss6 >= 0) {
        int turret = Nearest(5, px, py, true);
        if (turret >= 0) return turret;
        if (A(boss6, BOSS6_ATTR_PHASE) >= BOSS6_PHASE_ARMS_OFF) return boss6;
        int escort = Nearest(0, px, py, false);
        return escort >= 0 ? escort : boss6;
    }
    int boss8 = Nearest(8, px, py, false);
    if (boss8 >= 0) return boss8;
    return Nearest(0, px, py, false);
}

// The ship's goal: on the target's shot line, led by the target's motion over the shots' flight,
// STANDOFF to its lower left, slid along the line until it lies inside the field.
void Goal(int target, int& gx, int& gy) {
    int px = A(PLAYER_SLOT, ATTR_X);
    int tx = A(target, ATTR_X), ty = A(target, ATTR_Y);
    int flight = std::abs(tx - px) * 256 / SHOT_X_PER_FRAME_256;
    int sum = tx + ty + (A(target, ATTR_VEL_X) + A(target, ATTR_VEL_Y)) * flight + SHOT_LINE_OFFSET;
    for (int d = STANDOFF; d < 600; d += 8) {
        gx = tx - d;
        gy = sum - gx;
        if (FieldBorderFlags(gx - 16, gy) == 0 && FieldBorderFlags(gx + 16, gy + 16) == 0 &&
            FieldBorderFlags(gx, gy + 32) == 0)
            return;
    }
    gx = PLAYER_START_X;
    gy = PLAYER_START_Y;
}

int Steer(int target) {
    int word = RAW_INPUT_BUTTON1;  // shot, always
    if (target < 0) return word;
    int gx, gy;
    Goal(target, gx, gy);
    int px = A(PLAYER_SLOT, ATTR_X), py = A(PLAYER_SLOT, ATTR_Y);
    if (gx > px + 2) word |= RAW_INPUT_RIGHT;
    if (gx < px - 2) word |= RAW_INPUT_LEFT;
    if (gy > py + 2) word |= RAW_INPUT_DOWN;
    if (gy < py - 2) word |= RAW_INPUT_UP;
    return word;
}

void Observe(Seen& seen, int frame) {
    bool wreckNow = false;
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++) {
        int kind = A(s, ATTR_KIND) - KIND_ENEMY;
        if (kind < 0 || kind >= ENEMY_KINDS || (A(s, ATTR_KIND) & 0xFF00) != KIND_ENEMY) continue;
        if (seen.firstFrame[kind] < 0) seen.firstFrame[kind] = frame;
        if (kind == 6 && A(s, BOSS6_ATTR_PHASE) > seen.boss6MaxPhase)
            seen.boss6MaxPhase = A(s, BOSS6_ATTR_PHASE);
        if (kind == 10) {
            wreckNow = true;
            seen.wreckLastAge = A(s, ATTR_AGE);
        }
    }
    if (seen.tallyFrame < 0 && GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_TALLY) {
        seen.tallyFrame = frame;
        seen.timeLeftAtTally = GameStateAttr(GS_TIME_LEFT);
        seen.wreckDiedAtTally = seen.wreckSeenLastFrame && !wreckNow;
    }
    seen.wreckSeenLastFrame = wreckNow;
}

// The back screen as drawn this frame (the pump comes after the play layers), as a PNG through
// a PPM; and the X window as last presented, when there is one.
void SaveScreen(Seen& seen, const char* name) {
    for (const std::string& done : seen.screens)
        if (done == name) return;
    seen.screens.push_back(name);
    std::string base = seen.screenDir + "/" + name;
    FILE* f = std::fopen((base + ".ppm").c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n640 480\n255\n");
    const uint32_t* pixels = KitTestBackScreen();
    for (int i = 0; i < 640 * 480; i++) {
        unsigned char rgb[3] = {static_cast<unsigned char>(pixels[i] >> 16),
                                static_cast<unsigned char>(pixels[i] >> 8),
                                static_cast<unsigned char>(pixels[i])};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
    std::string convert = "convert " + base + ".ppm " + base + ".png && rm " + base + ".ppm";
    if (std::system(convert.c_str()) != 0) std::fprintf(stderr, "could not convert %s\n", name);
    if (std::getenv("DISPLAY")) {
        std::string grab = "import -window root " + base + "_x11.png";
        if (std::system(grab.c_str()) != 0) std::fprintf(stderr, "could not grab %s\n", name);
    }
}

int CountOnField(int kind) {
    int n = 0;
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++)
        if (A(s, ATTR_KIND) == KIND_ENEMY + kind &&
            FieldBorderFlags(A(s, ATTR_X), A(s, ATTR_Y)) == 0)
            n++;
    return n;
}

// The moments worth a picture: a wave, boss 6 behind its turrets and with its arms, its second
// form inside its orbiters, and the wreck.
void TakePictures(Seen& seen, int frame) {
    if (frame > 600 && frame < 4700 && CountOnField(0) >= 6) SaveScreen(seen, "1_wave");
    for (int s = FIRST_ALLOC_SLOT; s <= LAST_ALLOC_SLOT; s++) {
        int kind = A(s, ATTR_KIND) - KIND_ENEMY, age = A(s, ATTR_AGE);
        if (kind == 6 && A(s, BOSS6_ATTR_PHASE) == BOSS6_PHASE_BEHIND_TURRETS && age == 200)
            SaveScreen(seen, "2_boss6_turrets");
        if (kind == 6 && A(s, BOSS6_ATTR_PHASE) == BOSS6_PHASE_WITH_ARMS && age == 150)
            SaveScreen(seen, "3_boss6_arms");
        if (kind == 8 && age == 160) SaveScreen(seen, "4_second_form");
        if (kind == 8 && CountOnField(9) == 0 && A(s, BOSS8_ATTR_PHASE) == 1)
            SaveScreen(seen, "5_shield_down");
        if (kind == 10 && age == 60) SaveScreen(seen, "6_wreck");
    }
}

// Between frames: keep the ship whole and untouchable (no knock-back spoils its aim), note what
// stands on the field, and choose the next frame's input.
void BotHook(int, void* user) {
    Seen& seen = *static_cast<Seen*>(user);
    int frame = GameStateAttr(GS_FRAME);
    if (frame == seen.lastFrame) return;  // a pump that is no play frame
    seen.lastFrame = frame;
    seen.frames++;
    if (A(PLAYER_SLOT, PLAYER_ATTR_LIFE) > 0) {
        A(PLAYER_SLOT, PLAYER_ATTR_LIFE) = PLAYER_FULL_LIFE;
        A(PLAYER_SLOT, PLAYER_ATTR_INVULN_TIMER) = 2;
    }
    Observe(seen, frame);
    if (!seen.screenDir.empty()) TakePictures(seen, frame);
    // The area is over: leave without the next area.
    if (GameStateAttr(GS_PLAY_STATE) == PLAY_STATE_AREA_DONE) {
        GameStateAttr(GS_PLAY_STATE) = PLAY_STATE_QUIT;
        KitTestSetInput(0);
        return;
    }
    KitTestSetInput(Steer(ChooseTarget()));
}

class Area0Test : public ::testing::Test {
protected:
    void SetUp() override {
        KitTestResetSystem();
        KitTestUseVirtualClock(100000);
        ResetSettingsToDefaults();
        gSettings[SETTING_FRAME_CONTROL] = FRAME_CONTROL_VSYNC;
        gSettings[SETTING_DIFFICULTY] = 0;
        gPrevInputWord = 0;
        KitTestSetInput(0);
        KitTestSetPumpHook(BotHook, &seen_);
    }
    void TearDown() override {
        KitTestSetPumpHook(nullptr, nullptr);
        KitTestClearInput();
        KitTestResetSystem();
        KitTestUseRealClock();
    }
    Seen seen_;
};

}  // namespace

TEST_F(Area0Test, TheBossChainFallsAndItsWreckEndsTheAreaBeforeTheTimeLimit) {
    ASSERT_EQ(RunGame(0, MODE_PLAY), 0);
    EXPECT_EQ(GameStateAttr(GS_AREA), 0);
    const int* first = seen_.firstFrame;
    std::string story = "first frames: boss 6 " + std::to_string(first[6]) + ", arms " +
                        std::to_string(first[7]) + ", form 8 " + std::to_string(first[8]) +
                        ", orbiters " + std::to_string(first[9]) + ", wreck " +
                        std::to_string(first[10]) + "; tally " + std::to_string(seen_.tallyFrame);
    // The chain in its order: boss 6 with its arms, its second form with the orbiters, the wreck.
    ASSERT_GE(first[6], 0) << "boss 6 never came";
    EXPECT_EQ(seen_.boss6MaxPhase, BOSS6_PHASE_WITH_ARMS) << story;
    ASSERT_GE(first[7], 0) << "its arms never came off; " << story;
    ASSERT_GE(first[8], 0) << "its second form never came; " << story;
    ASSERT_GE(first[9], 0) << "the orbiters never came; " << story;
    ASSERT_GE(first[10], 0) << "the wreck never came; " << story;
    EXPECT_LT(first[6], first[7]) << story;
    EXPECT_LT(first[7], first[8]) << story;
    EXPECT_LT(first[8], first[9]) << story;
    EXPECT_LT(first[9], first[10]) << story;
    // The area ended through the wreck's death on its 121st step, not through the time limit.
    ASSERT_GE(seen_.tallyFrame, 0) << "the tally never began; " << story;
    EXPECT_TRUE(seen_.wreckDiedAtTally) << story;
    EXPECT_EQ(seen_.wreckLastAge, WRECK_DIES_AT) << story;
    EXPECT_GT(seen_.timeLeftAtTally, 0) << story;
    EXPECT_GT(GameStateAttr(GS_SCORE), 5000) << "the wreck's score alone is 5000";
}

// Not a check but a way to look: the same game with the kit started for real (a window, the
// game's sheets) and pictures of the fight saved under the build folder. Run it alone on a
// display, for instance under xvfb-run with SDL_VIDEODRIVER=x11 and
// --gtest_also_run_disabled_tests --gtest_filter=Area0Test.DISABLED_*.
TEST_F(Area0Test, DISABLED_PicturesOfAWaveBossSixAndItsSecondForm) {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(QUENDRA_BINARY_DIR) / "area0_pictures";
    fs::create_directories(dir);
    seen_.screenDir = dir.string();
    fs::path previous = fs::current_path();
    fs::current_path(QUENDRA_GAME_DIR);  // the sheets, sounds and music
    gSettings[SETTING_SCREEN_MODE] = SCREEN_MODE_WINDOW;
    ASSERT_EQ(InitScreen(), 0);
    LoadGraphics();
    LoadSoundEffects();
    LoadMusic();
    EXPECT_EQ(RunGame(0, MODE_PLAY), 0);
    EndKit();
    fs::current_path(previous);
    EXPECT_EQ(seen_.screens.size(), 6u);
    for (const std::string& name : seen_.screens)
        std::printf("%s/%s.png\n", dir.c_str(), name.c_str());
}
