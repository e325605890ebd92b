// Sound effects by number and the streamed music tracks, switched with a short fade-out.
#pragma once

#include <cstdint>

constexpr int SE_COUNT = 31;       // effects 1..31 are loaded
constexpr int SE_FILE_NAMES = 36;  // names exist for 0..35; 0 is empty
constexpr int SE_PLAYER_SHOT = 1;
constexpr int SE_EXPLOSION_SMALL = 2;
constexpr int SE_03 = 3;
constexpr int SE_CHECKPOINT = 4;
constexpr int SE_MENU_MOVE = 5;
constexpr int SE_06 = 6;
constexpr int SE_07 = 7;
constexpr int SE_PLAYER_HIT = 8;
constexpr int SE_MENU_DECIDE = 9;
constexpr int SE_ENEMY_SHOT = 10;
constexpr int SE_11 = 11;
constexpr int SE_12 = 12;
constexpr int SE_13 = 13;
constexpr int SE_14 = 14;
constexpr int SE_EXPLOSION_LARGE = 15;
constexpr int SE_16 = 16;
constexpr int SE_17 = 17;
constexpr int SE_18 = 18;
constexpr int SE_19 = 19;
constexpr int SE_BONUS = 20;
constexpr int SE_BREAK = 21;
constexpr int SE_EXTRA_LIFE = 22;
constexpr int SE_TIME_WARNING = 23;
constexpr int SE_24 = 24;
constexpr int SE_LOGO = 25;
constexpr int SE_BREAK_READY = 26;
constexpr int SE_27 = 27;
constexpr int SE_28 = 28;
constexpr int SE_ENEMY_VOLLEY = 29;
constexpr int SE_SHOT_HIT = 30;
constexpr int SE_31 = 31;

constexpr int MUSIC_TRACKS = 9;
constexpr int MUSIC_NONE = -1;
constexpr int MUSIC_TITLE = 0;
constexpr int MUSIC_AREA1 = 1;
constexpr int MUSIC_BOSS = 2;
constexpr int MUSIC_AREA2 = 3;
constexpr int MUSIC_AREA3 = 4;
constexpr int MUSIC_AREA4 = 5;
constexpr int MUSIC_AREA5 = 6;
constexpr int MUSIC_EXTRA = 7;
constexpr int MUSIC_TRACK_8 = 8;

extern int32_t gSoundEffects[SE_COUNT + 1];  // kit handles; index 0 holds nothing
extern const char* const gSoundEffectFileNames[SE_FILE_NAMES];
extern int32_t gMusicTracks[MUSIC_TRACKS];
extern int32_t gMusicVolume[MUSIC_TRACKS];    // fade volume 0..100
extern int32_t gMusicFadeStep[MUSIC_TRACKS];  // +1 current, -1/-2 fading out, 0 never started
extern int32_t gCurrentMusic;                 // MUSIC_NONE when none
extern const int32_t MusicTrackScale[MUSIC_TRACKS];

void LoadSoundEffects();
void ApplySoundEffectVolume();
void PlaySoundEffect(int n);  // 1..31, heard from its start
void LoadMusic();
void SilenceAllMusic();
void PlayMusic(int n);  // track 0..8, or MUSIC_NONE to fade the current one out
void FadeOutCurrentMusic();
void UpdateMusicFades();  // once per presented frame
