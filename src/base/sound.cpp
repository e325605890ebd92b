// Sound effects played by number and the nine streamed music tracks; a switch of track fades
// the old one out over presented frames while the new one plays at once.
#include "base/sound.h"

#include "base/kit.h"
#include "base/regular_file.h"
#include "base/settings.h"

int32_t gSoundEffects[SE_COUNT + 1];
int32_t gMusicTracks[MUSIC_TRACKS];
int32_t gMusicVolume[MUSIC_TRACKS];
int32_t gMusicFadeStep[MUSIC_TRACKS];
int32_t gCurrentMusic = MUSIC_NONE;
const int32_t MusicTrackScale[MUSIC_TRACKS] = {100, 100, 100, 100, 100, 100, 100, 100, 100};

const char* const gSoundEffectFileNames[SE_FILE_NAMES] = {
    "",
    "se/se01.wav",
    "se/se02.wav",
    "se/se03.wav",
    "se/se04.wav",
    "se/se05.wav",
    "se/se06.wav",
    "se/se07.wav",
    "se/se08.wav",
    "se/se09.wav",
    "se/se10.wav",
    "se/se11.wav",
    "se/se12.wav",
    "se/se13.wav",
    "se/se14.wav",
    "se/se15.wav",
    "se/se16.wav",
    "se/se17.wav",
    "se/se18.wav",
    "se/se19.wav",
    "se/se20.wav",
    "se/se21.wav",
    "se/se22.wav",
    "se/se23.wav",
    "se/se24.wav",
    "se/se25.wav",
    "se/se26.wav",
    "se/se27.wav",
    "se/se28.wav",
    "se/se29.wav",
    "se/se30.wav",
    "se/se31.wav",
    "se/se32.wav",
    "se/se33.wav",
    "se/se34.wav",
    "se/se35.wav",
};

static const char* const kMusicFileNames[MUSIC_TRACKS] = {
    "dat/kqbgm0.ogg", "dat/kqbgm1.ogg", "dat/kqbgm2.ogg", "dat/kqbgm3.ogg", "dat/kqbgm4.ogg",
    "dat/kqbgm5.ogg", "dat/kqbgm6.ogg", "dat/kqbgm7.ogg", "dat/kqbgm8.ogg",
};

static constexpr int KIT_VOLUME_PER_PERCENT = 100;  // kit volumes run 0..10000
static constexpr int FADE_STEP_PLAYING = 1;
static constexpr int FADE_STEP_FADE_OUT = -1;
static constexpr int FADE_STEP_SWITCH = -2;

// A sound that does not load plays as silence; the player (or whoever packed the game) learns
// from standard error which file it was and why.
static int32_t LoadSoundSayingWhy(const char* name) {
    const int32_t handle = LoadSound(name);
    if (handle > 0) return handle;
    SayFileProblem(name, "cannot be loaded",
                   WhyNotLoaded(name, "it is not a sound this game can play"));
    return handle;
}

void LoadSoundEffects() {
    SetSoundLoadMode(SOUND_LOAD_DECODED);
    for (int n = 1; n <= SE_COUNT; n++)
        gSoundEffects[n] = LoadSoundSayingWhy(gSoundEffectFileNames[n]);
    ApplySoundEffectVolume();
}

void ApplySoundEffectVolume() {
    for (int n = 1; n <= SE_COUNT; n++)
        SetSoundHandleVolume(gSoundEffects[n],
                             GetSetting(SETTING_SE_VOLUME) * KIT_VOLUME_PER_PERCENT);
}

void PlaySoundEffect(int n) {
    if (n < 1 || n > SE_COUNT) return;
    PlaySoundHandle(gSoundEffects[n], SOUND_PLAY_BACKGROUND, 1);
}

void LoadMusic() {
    SetSoundLoadMode(SOUND_LOAD_FILE_STREAM);
    for (int n = 0; n < MUSIC_TRACKS; n++) gMusicTracks[n] = LoadSoundSayingWhy(kMusicFileNames[n]);
    SilenceAllMusic();
}

void SilenceAllMusic() {
    for (int n = 0; n < MUSIC_TRACKS; n++) {
        SetSoundHandleVolume(gMusicTracks[n], 0);
        gMusicVolume[n] = 0;
    }
}

// Asking for the current track again changes nothing, even when it was faded out: a screen that
// re-requests its music every time it opens must not restart it.
void PlayMusic(int n) {
    if (n == gCurrentMusic) return;
    if (n >= MUSIC_TRACKS) return;
    if (gCurrentMusic >= 0) gMusicFadeStep[gCurrentMusic] = FADE_STEP_SWITCH;
    if (n >= 0) {
        PlaySoundHandle(gMusicTracks[n], SOUND_PLAY_LOOP, 1);
        gMusicVolume[n] = GetSetting(SETTING_BGM_VOLUME);
        gMusicFadeStep[n] = FADE_STEP_PLAYING;
    }
    gCurrentMusic = n < 0 ? MUSIC_NONE : n;
}

void FadeOutCurrentMusic() {
    if (gCurrentMusic >= 0) gMusicFadeStep[gCurrentMusic] = FADE_STEP_FADE_OUT;
}

// The playing test keeps a bad handle (-1) from being stopped; a faded track is stopped again on
// every later frame, which is harmless.
void UpdateMusicFades() {
    int top = GetSetting(SETTING_BGM_VOLUME);
    for (int n = 0; n < MUSIC_TRACKS; n++) {
        if (gMusicFadeStep[n] == 0) continue;
        gMusicVolume[n] += gMusicFadeStep[n];
        if (gMusicVolume[n] < 1) {
            gMusicVolume[n] = 0;
            int playing = IsSoundHandlePlaying(gMusicTracks[n]);
            if (playing == 0 || playing == 1) StopSoundHandle(gMusicTracks[n]);
        }
        if (gMusicVolume[n] > top) gMusicVolume[n] = top;
        SetSoundHandleVolume(gMusicTracks[n], MusicTrackScale[n] * gMusicVolume[n]);
    }
}
