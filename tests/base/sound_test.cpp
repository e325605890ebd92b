// Sound effects and music: the effect volume, track switches with their fade steps, a track
// that is asked for again, silent music, and files that are missing or not sound at all.
#include "base/sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/kit.h"
#include "base/settings.h"
#include "kit/kit_testing.h"

namespace fs = std::filesystem;

namespace {

int CountCalls(const std::vector<KitCall>& calls, const char* name, long long handle) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const KitCall& c) {
        return c.name == name && !c.args.empty() && c.args[0] == handle;
    }));
}

// Runs in the game's folder with its real effects and tracks, from a state with no music, with
// the kit started for the test alone.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitKit(), 0);
        old_ = fs::current_path();
        fs::current_path(QUENDRA_GAME_DIR);
        ASSERT_TRUE(fs::exists("se/se25.wav") && fs::exists("dat/kqbgm8.ogg"))
            << "the game data has not been made";
        gSettings[SETTING_BGM_VOLUME] = 100;
        gSettings[SETTING_SE_VOLUME] = 90;
        LoadSoundEffects();
        LoadMusic();
        for (int n = 0; n < MUSIC_TRACKS; n++) {
            ASSERT_GT(gMusicTracks[n], 0) << "track " << n;
            gMusicFadeStep[n] = 0;
        }
        gCurrentMusic = MUSIC_NONE;
        KitTestTakeCalls();
        KitTestLogCalls(true);
    }
    void TearDown() override {
        for (int n = 0; n < MUSIC_TRACKS; n++) StopSoundHandle(gMusicTracks[n]);
        KitTestLogCalls(false);
        KitTestTakeCalls();
        fs::current_path(old_);
        EndKit();  // releases the streams and stops the mixer
    }
    fs::path old_;
};

TEST_F(SoundTest, EveryEffectLoadsAndTakesTheEffectVolume) {
    for (int n = 1; n <= SE_COUNT; n++) EXPECT_GT(gSoundEffects[n], 0) << "effect " << n;
    ApplySoundEffectVolume();
    std::vector<KitCall> calls = KitTestTakeCalls();
    ASSERT_EQ(calls.size(), static_cast<size_t>(SE_COUNT));
    for (int n = 1; n <= SE_COUNT; n++) {
        EXPECT_EQ(calls[n - 1].name, "SetSoundHandleVolume");
        EXPECT_EQ(calls[n - 1].args, (std::vector<long long>{gSoundEffects[n], 9000}))
            << "effect " << n;
    }
    PlaySoundEffect(SE_LOGO);
    calls = KitTestTakeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args,
              (std::vector<long long>{gSoundEffects[SE_LOGO], SOUND_PLAY_BACKGROUND, 1}));
}

// A switch fades the old track out at 2 per presented frame and stops it at silence, while the
// new one plays at full volume from the next frame.
TEST_F(SoundTest, SwitchingTracksFadesTheOldOneOutAndStopsIt) {
    const int title = gMusicTracks[MUSIC_TITLE];
    const int area = gMusicTracks[MUSIC_AREA1];
    PlayMusic(MUSIC_TITLE);
    UpdateMusicFades();
    PlayMusic(MUSIC_TITLE);  // already current: not restarted
    std::vector<KitCall> calls = KitTestTakeCalls();
    EXPECT_EQ(CountCalls(calls, "PlaySoundHandle", title), 1);
    EXPECT_EQ(CountCalls(calls, "SetSoundHandleVolume", title), 1);
    EXPECT_EQ(gMusicVolume[MUSIC_TITLE], 100);

    PlayMusic(MUSIC_AREA1);
    EXPECT_EQ(gCurrentMusic, MUSIC_AREA1);
    for (int frame = 1; frame <= 50; frame++) {
        UpdateMusicFades();
        ASSERT_EQ(gMusicVolume[MUSIC_TITLE], 100 - 2 * frame) << "frame " << frame;
        ASSERT_EQ(gMusicVolume[MUSIC_AREA1], 100) << "frame " << frame;
        calls = KitTestTakeCalls();
        EXPECT_EQ(CountCalls(calls, "StopSoundHandle", title), frame == 50 ? 1 : 0)
            << "frame " << frame;
    }
    EXPECT_EQ(IsSoundHandlePlaying(title), 0);
    EXPECT_EQ(IsSoundHandlePlaying(area), 1);

    // A track still fading out is taken back at once at full volume, from its beginning.
    PlayMusic(MUSIC_BOSS);
    UpdateMusicFades();
    UpdateMusicFades();
    KitTestTakeCalls();
    PlayMusic(MUSIC_AREA1);
    calls = KitTestTakeCalls();
    EXPECT_EQ(CountCalls(calls, "PlaySoundHandle", area), 1);
    EXPECT_EQ(gMusicVolume[MUSIC_AREA1], 100);
    EXPECT_EQ(gMusicFadeStep[MUSIC_AREA1], 1);
    EXPECT_EQ(gMusicFadeStep[MUSIC_BOSS], -2);
}

TEST_F(SoundTest, AFadedOutTrackAskedForAgainStaysFaded) {
    PlayMusic(MUSIC_AREA2);
    FadeOutCurrentMusic();
    EXPECT_EQ(gMusicFadeStep[MUSIC_AREA2], -1);
    PlayMusic(MUSIC_AREA2);
    EXPECT_EQ(gMusicFadeStep[MUSIC_AREA2], -1);
    EXPECT_EQ(CountCalls(KitTestTakeCalls(), "PlaySoundHandle", gMusicTracks[MUSIC_AREA2]), 1);
    PlayMusic(MUSIC_NONE);
    EXPECT_EQ(gMusicFadeStep[MUSIC_AREA2], -2);
    EXPECT_EQ(gCurrentMusic, MUSIC_NONE);
}

// Lowering the music volume takes effect at once, on the current track and on one fading out;
// at 0 the current track plays on silently and is never stopped.
TEST_F(SoundTest, TracksFollowALowerMusicVolumeAtOnceAndAreNeverStoppedAtZero) {
    PlayMusic(MUSIC_AREA3);
    UpdateMusicFades();
    PlayMusic(MUSIC_AREA4);
    gSettings[SETTING_BGM_VOLUME] = 40;
    UpdateMusicFades();
    EXPECT_EQ(gMusicVolume[MUSIC_AREA3], 40);
    EXPECT_EQ(gMusicVolume[MUSIC_AREA4], 40);
    UpdateMusicFades();
    EXPECT_EQ(gMusicVolume[MUSIC_AREA3], 38);

    const int track = gMusicTracks[MUSIC_AREA4];
    gSettings[SETTING_BGM_VOLUME] = 0;
    KitTestTakeCalls();
    for (int frame = 0; frame < 30; frame++) UpdateMusicFades();
    std::vector<KitCall> calls = KitTestTakeCalls();
    EXPECT_EQ(CountCalls(calls, "StopSoundHandle", track), 0);
    EXPECT_EQ(gMusicVolume[MUSIC_AREA4], 0);
    EXPECT_EQ(IsSoundHandlePlaying(track), 1);
    // The fading track drops to 0 on the first frame and is stopped on every frame after it.
    EXPECT_EQ(CountCalls(calls, "StopSoundHandle", gMusicTracks[MUSIC_AREA3]), 29);
}

// Missing and broken files leave their handles failed; playing and fading them does nothing.
TEST_F(SoundTest, MissingAndBrokenFilesLeaveOnlyThoseSoundsOut) {
    char tmpl[] = "/tmp/quendra_sound_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    fs::path dir = tmpl;
    fs::create_directories(dir / "se");
    fs::create_directories(dir / "dat");
    fs::copy_file(fs::path(QUENDRA_GAME_DIR) / "se/se09.wav", dir / "se/se09.wav");
    std::ofstream(dir / "se/se25.wav") << "not a sound at all";
    std::ofstream(dir / "dat/kqbgm0.ogg") << "OggS but no stream";
    fs::current_path(dir);

    LoadSoundEffects();
    LoadMusic();
    EXPECT_GT(gSoundEffects[SE_MENU_DECIDE], 0);
    EXPECT_EQ(gSoundEffects[SE_LOGO], -1);
    EXPECT_EQ(gSoundEffects[SE_PLAYER_SHOT], -1);
    for (int n = 0; n < MUSIC_TRACKS; n++) EXPECT_EQ(gMusicTracks[n], -1) << "track " << n;

    gCurrentMusic = MUSIC_NONE;
    KitTestTakeCalls();
    PlaySoundEffect(SE_LOGO);
    PlayMusic(MUSIC_TITLE);
    PlayMusic(MUSIC_AREA1);
    for (int frame = 0; frame < 60; frame++) UpdateMusicFades();
    EXPECT_EQ(CountCalls(KitTestTakeCalls(), "StopSoundHandle", -1), 0);
    EXPECT_EQ(gMusicVolume[MUSIC_TITLE], 0);

    fs::current_path(old_);
    fs::remove_all(dir);
}

}  // namespace
