// Sound: our own mixer on an SDL audio device. Effects are decoded whole; music streams from its
// open Ogg Vorbis file, decoded ahead in the message pump so the audio thread never reads a file.
#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../base/kit.h"
#include "../base/regular_file.h"
#include "kit_internal.h"
#include "kit_testing.h"

namespace {

constexpr int RATE = 44100;
constexpr int CHANNELS = 2;
constexpr int FRAME_BYTES = CHANNELS * static_cast<int>(sizeof(float));
constexpr int VOICES_PER_EFFECT = 4;
constexpr int64_t RING_FRAMES = RATE;                   // about a second of music decoded ahead
constexpr int64_t DECODE_STEP_FRAMES = RATE / 4;        // at most this much per track per pump
constexpr uint64_t SILENT_MIX_LIMIT_FRAMES = 2 * RATE;  // longer gaps all end the same way
constexpr int MIX_CHUNK_FRAMES = 1024;
// A file's rate far from the mixer's makes the converter's buffers enormous or overflows its
// sizes; no effect or track needs less than telephone quality or more than studio rates.
constexpr long MIN_FILE_RATE = 4000;
constexpr long MAX_FILE_RATE = 192000;

bool RateSupported(long rate) { return rate >= MIN_FILE_RATE && rate <= MAX_FILE_RATE; }

struct Voice {
    int64_t position = 0;
    uint64_t started = 0;  // play order: the smallest has played longest
    bool active = false;
    bool loop = false;
};

// A music track: its file stays open for the run. The ring and the flags the audio thread reads
// change only under the audio lock; the decoder's own state belongs to the main thread.
struct Stream {
    FILE* file = nullptr;
    OggVorbis_File vorbis;
    bool vorbisOpen = false;
    SDL_AudioStream* converter = nullptr;
    int channels = 0;
    long rate = 0;
    std::vector<float> ring;
    int64_t ringRead = 0;
    int64_t ringFill = 0;
    bool playing = false;   // also while the ring runs dry: a late pump is silence, not a stop
    bool finished = false;  // a track that does not loop has all its frames in the ring
    bool loop = false;
    bool inputEnded = false;
    bool decodedSinceRewind = false;
};

struct Sound {
    float gain = 1.0f;
    std::vector<float> samples;  // an effect, whole, in the device's format
    std::array<Voice, VOICES_PER_EFFECT> voices;
    std::unique_ptr<Stream> stream;
};

std::vector<std::unique_ptr<Sound>> gSounds;
SDL_AudioDeviceID gDevice = 0;
bool gAudioSubsystem = false;
int gLoadMode = SOUND_LOAD_DECODED;
uint64_t gPlayOrder = 0;

// Without a device the mixer still runs, in the pump, for the time the kit's clock moved: sounds
// end and music drains and refills as if heard.
bool gSilentClockSet = false;
uint64_t gSilentFrame = 0;
bool gCapture = false;
std::vector<float> gCaptured;

std::vector<float> gInterleaved;  // decoder scratch, main thread only
std::vector<float> gDecoded;
std::vector<float> gSilentOut;

struct AudioLock {
    AudioLock() {
        if (gDevice) SDL_LockAudioDevice(gDevice);
    }
    ~AudioLock() {
        if (gDevice) SDL_UnlockAudioDevice(gDevice);
    }
};

Sound* Find(int handle) {
    if (handle <= 0 || handle > static_cast<int>(gSounds.size())) return nullptr;
    return gSounds[handle - 1].get();
}

// (volume - 10000) hundredths of a decibel, as an amplitude factor; 0 and below is silence.
float VolumeGain(int volume) {
    if (volume <= 0) return 0.0f;
    if (volume >= 10000) return 1.0f;
    return static_cast<float>(std::pow(10.0, (volume - 10000) / 2000.0));
}

// ---------------------------------------------------------------------------------------------
// Mixing: runs on the audio thread under its lock, or in the pump when there is no device

void MixEffect(Sound& sound, float* out, int frames) {
    int64_t length = static_cast<int64_t>(sound.samples.size()) / CHANNELS;
    for (Voice& voice : sound.voices) {
        int done = 0;
        while (voice.active && done < frames) {
            int64_t n = std::min<int64_t>(frames - done, length - voice.position);
            const float* src = sound.samples.data() + voice.position * CHANNELS;
            float* dst = out + done * CHANNELS;
            if (sound.gain > 0.0f)
                for (int64_t i = 0; i < n * CHANNELS; i++) dst[i] += src[i] * sound.gain;
            voice.position += n;
            done += static_cast<int>(n);
            if (voice.position >= length) {
                voice.position = 0;
                voice.active = voice.loop;
            }
        }
    }
}

void MixStream(Sound& sound, float* out, int frames) {
    Stream& s = *sound.stream;
    if (!s.playing) return;
    int64_t n = std::min<int64_t>(frames, s.ringFill);
    for (int64_t i = 0; i < n; i++) {
        const float* src = s.ring.data() + ((s.ringRead + i) % RING_FRAMES) * CHANNELS;
        out[i * CHANNELS] += src[0] * sound.gain;
        out[i * CHANNELS + 1] += src[1] * sound.gain;
    }
    s.ringRead = (s.ringRead + n) % RING_FRAMES;
    s.ringFill -= n;
    if (s.ringFill == 0 && s.finished) s.playing = false;
}

void Mix(float* out, int frames) {
    std::fill(out, out + frames * CHANNELS, 0.0f);
    for (auto& sound : gSounds) {
        if (sound->stream)
            MixStream(*sound, out, frames);
        else
            MixEffect(*sound, out, frames);
    }
    for (int i = 0; i < frames * CHANNELS; i++) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioCallback(void*, Uint8* stream, int bytes) {
    Mix(reinterpret_cast<float*>(stream), bytes / FRAME_BYTES);
}

bool AnythingSounds() {
    for (auto& sound : gSounds) {
        if (sound->stream && sound->stream->playing) return true;
        for (const Voice& voice : sound->voices)
            if (voice.active) return true;
    }
    return false;
}

void RunSilentDevice() {
    if (gDevice) return;
    uint64_t frame = KitNowMicros() * RATE / 1000000u;
    if (!gSilentClockSet || frame < gSilentFrame) {
        gSilentClockSet = true;
        gSilentFrame = frame;
        return;
    }
    uint64_t due = std::min(frame - gSilentFrame, SILENT_MIX_LIMIT_FRAMES);
    gSilentFrame = frame;
    if (!gCapture && !AnythingSounds()) return;
    gSilentOut.resize(MIX_CHUNK_FRAMES * CHANNELS);
    while (due > 0) {
        int n = static_cast<int>(std::min<uint64_t>(due, MIX_CHUNK_FRAMES));
        Mix(gSilentOut.data(), n);
        if (gCapture)
            gCaptured.insert(gCaptured.end(), gSilentOut.begin(),
                             gSilentOut.begin() + n * CHANNELS);
        due -= n;
    }
}

// ---------------------------------------------------------------------------------------------
// Decoding

size_t ReadFile(void* buffer, size_t size, size_t count, void* file) {
    return fread(buffer, size, count, static_cast<FILE*>(file));
}
int SeekFile(void* file, ogg_int64_t offset, int whence) {
    return fseeko(static_cast<FILE*>(file), static_cast<off_t>(offset), whence);
}
long TellFile(void* file) { return static_cast<long>(ftello(static_cast<FILE*>(file))); }

// The file is ours to close, so vorbisfile gets no close callback.
constexpr ov_callbacks FILE_CALLBACKS = {ReadFile, SeekFile, nullptr, TellFile};

// Hands the next decoded packet to the converter. False at the end of the file, on an error that
// ends decoding, or where a chained file changes its format (the rest is not played).
bool FeedConverter(Stream& s) {
    for (;;) {
        float** pcm = nullptr;
        int link = 0;
        long n = ov_read_float(&s.vorbis, &pcm, 4096, &link);
        if (n == OV_HOLE) continue;
        if (n <= 0) return false;
        vorbis_info* info = ov_info(&s.vorbis, link);
        if (!info || info->channels != s.channels || info->rate != s.rate) return false;
        gInterleaved.resize(static_cast<size_t>(n) * s.channels);
        for (long i = 0; i < n; i++)
            for (int c = 0; c < s.channels; c++) gInterleaved[i * s.channels + c] = pcm[c][i];
        return SDL_AudioStreamPut(s.converter, gInterleaved.data(),
                                  static_cast<int>(gInterleaved.size() * sizeof(float))) == 0;
    }
}

// Decodes up to `budget` frames into `out` (device format); at the end of the file a looping
// track goes on from its start.
int64_t Decode(Stream& s, int64_t budget, std::vector<float>& out) {
    out.resize(static_cast<size_t>(budget) * CHANNELS);
    int64_t got = 0;
    while (got < budget) {
        int available = SDL_AudioStreamAvailable(s.converter) / FRAME_BYTES;
        if (available > 0) {
            int want = static_cast<int>(std::min<int64_t>(available, budget - got));
            int bytes =
                SDL_AudioStreamGet(s.converter, out.data() + got * CHANNELS, want * FRAME_BYTES);
            if (bytes <= 0) break;
            got += bytes / FRAME_BYTES;
            continue;
        }
        if (s.inputEnded) break;
        if (FeedConverter(s)) {
            s.decodedSinceRewind = true;
            continue;
        }
        // A file that decodes nothing from its start must not loop on the spot.
        if (s.loop && s.decodedSinceRewind && ov_pcm_seek(&s.vorbis, 0) == 0) {
            s.decodedSinceRewind = false;
            continue;
        }
        SDL_AudioStreamFlush(s.converter);
        s.inputEnded = true;
    }
    return got;
}

void DecodeAhead(Stream& s, int64_t budget) {
    int64_t space;
    {
        AudioLock lock;
        space = RING_FRAMES - s.ringFill;
    }
    if (s.finished || space <= 0) return;
    int64_t got = Decode(s, std::min(space, budget), gDecoded);
    bool finished = s.inputEnded && SDL_AudioStreamAvailable(s.converter) == 0;
    AudioLock lock;
    for (int64_t i = 0; i < got; i++) {
        float* dst = s.ring.data() + ((s.ringRead + s.ringFill + i) % RING_FRAMES) * CHANNELS;
        dst[0] = gDecoded[i * CHANNELS];
        dst[1] = gDecoded[i * CHANNELS + 1];
    }
    s.ringFill += got;
    s.finished = finished;
}

void Rewind(Stream& s) {
    {
        AudioLock lock;
        s.playing = false;
        s.ringRead = 0;
        s.ringFill = 0;
        s.finished = false;
    }
    s.decodedSinceRewind = false;
    SDL_AudioStreamClear(s.converter);
    s.inputEnded = ov_pcm_seek(&s.vorbis, 0) != 0;
}

void CloseStream(Stream& s) {
    if (s.vorbisOpen) ov_clear(&s.vorbis);
    if (s.converter) SDL_FreeAudioStream(s.converter);
    if (s.file) fclose(s.file);
    s.vorbisOpen = false;
    s.converter = nullptr;
    s.file = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Loading

enum class Format { UNKNOWN, WAV, OGG };

Format Sniff(const char* name) {
    FILE* file = OpenRegularFile(name, "rb");
    if (!file) return Format::UNKNOWN;
    char magic[4] = {};
    size_t got = fread(magic, 1, sizeof(magic), file);
    fclose(file);
    if (got != sizeof(magic)) return Format::UNKNOWN;
    if (memcmp(magic, "RIFF", 4) == 0) return Format::WAV;
    if (memcmp(magic, "OggS", 4) == 0) return Format::OGG;
    return Format::UNKNOWN;
}

// Opens the track and decodes its first moments, so that a file whose audio does not decode is
// refused at load rather than found silent later.
std::unique_ptr<Stream> OpenStream(const char* name) {
    auto s = std::make_unique<Stream>();
    s->file = OpenRegularFile(name, "rb");
    if (!s->file) return nullptr;
    if (ov_open_callbacks(s->file, &s->vorbis, nullptr, 0, FILE_CALLBACKS) != 0) {
        CloseStream(*s);
        return nullptr;
    }
    s->vorbisOpen = true;
    vorbis_info* info = ov_info(&s->vorbis, -1);
    if (info && RateSupported(info->rate)) {
        s->channels = info->channels;
        s->rate = info->rate;
        s->converter = SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(s->channels),
                                          static_cast<int>(s->rate), AUDIO_F32SYS, CHANNELS, RATE);
    }
    if (!s->converter || Decode(*s, DECODE_STEP_FRAMES, gDecoded) == 0) {
        CloseStream(*s);
        return nullptr;
    }
    s->ring.assign(static_cast<size_t>(RING_FRAMES) * CHANNELS, 0.0f);
    Rewind(*s);
    return s;
}

bool LoadOggWhole(const char* name, std::vector<float>& samples) {
    std::unique_ptr<Stream> s = OpenStream(name);
    if (!s) return false;
    samples.clear();
    for (;;) {
        int64_t got = Decode(*s, RATE, gDecoded);
        if (got == 0) break;
        samples.insert(samples.end(), gDecoded.begin(), gDecoded.begin() + got * CHANNELS);
    }
    CloseStream(*s);
    return true;
}

// SDL takes a chunk's length from its header and allocates that much before it finds the file
// too short, so a few bytes that claim gigabytes would cost gigabytes: every chunk must lie inside
// the file before SDL reads it.
bool ChunksFitTheFile(const std::vector<uint8_t>& data) {
    constexpr size_t RIFF_HEADER = 12, CHUNK_HEADER = 8;
    if (data.size() < RIFF_HEADER) return false;
    size_t at = RIFF_HEADER;
    while (at < data.size() && data.size() - at >= CHUNK_HEADER) {
        const uint8_t* p = &data[at + 4];
        const uint32_t length =
            uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
        if (length > data.size() - at - CHUNK_HEADER) return false;
        at += CHUNK_HEADER + length + (length & 1);  // chunks start on even offsets
    }
    return true;
}

bool LoadWav(const char* name, std::vector<float>& samples) {
    // A data chunk shorter than its header says is a damaged file, not a short sound.
    SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    std::vector<uint8_t> data;
    if (!KitReadWholeFile(name, data) || !ChunksFitTheFile(data)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    if (!rw) return false;
    SDL_AudioSpec spec;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
    if (!RateSupported(spec.freq)) {
        SDL_FreeWAV(buffer);
        return false;
    }
    SDL_AudioStream* converter =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, CHANNELS, RATE);
    bool ok = converter && SDL_AudioStreamPut(converter, buffer, static_cast<int>(length)) == 0 &&
              SDL_AudioStreamFlush(converter) == 0;
    if (ok) {
        int bytes = SDL_AudioStreamAvailable(converter);
        samples.resize(static_cast<size_t>(bytes / FRAME_BYTES) * CHANNELS);
        int got = SDL_AudioStreamGet(converter, samples.data(), bytes / FRAME_BYTES * FRAME_BYTES);
        samples.resize(static_cast<size_t>(std::max(got, 0) / FRAME_BYTES) * CHANNELS);
    }
    if (converter) SDL_FreeAudioStream(converter);
    SDL_FreeWAV(buffer);
    return ok;
}

void PlayEffect(Sound& sound, int playType, int fromStart) {
    AudioLock lock;
    Voice* voice = nullptr;
    for (Voice& v : sound.voices) {
        if (v.active && !fromStart) return;  // already sounding: nothing to start
        if (!v.active && !voice) voice = &v;
    }
    if (!voice) {
        voice = &sound.voices[0];
        for (Voice& v : sound.voices)
            if (v.started < voice->started) voice = &v;
    }
    voice->position = 0;
    voice->started = ++gPlayOrder;
    voice->loop = playType == SOUND_PLAY_LOOP;
    voice->active = true;
}

void PlayStream(Stream& s, int playType, int fromStart) {
    {
        AudioLock lock;
        if (s.playing && !fromStart) return;
    }
    Rewind(s);
    s.loop = playType == SOUND_PLAY_LOOP;
    DecodeAhead(s, DECODE_STEP_FRAMES);
    AudioLock lock;
    s.playing = true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The kit's own calls

// The game plays on without a device, so the player is told once, in the game's words, why
// nothing is heard; the sound library's own lines may come before it.
static void SayNoSoundDevice() {
    const char* why = SDL_GetError();
    fprintf(stderr, "QUENDRA: no sound device: %s; playing without sound\n",
            why && *why ? why : "the sound library gave no reason");
}

// The device is opened in exactly the mixer's format (SDL converts if the hardware differs), so
// sounds can be decoded to it before the device exists or when there is none.
int KitAudioStart() {
    if (gDevice) return 0;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            SayNoSoundDevice();
            return 0;
        }
        gAudioSubsystem = true;
    }
    SDL_AudioSpec want = {};
    want.freq = RATE;
    want.format = AUDIO_F32SYS;
    want.channels = CHANNELS;
    want.samples = 1024;
    want.callback = AudioCallback;
    SDL_AudioSpec have;
    gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!gDevice) {
        SayNoSoundDevice();
        if (gAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        gAudioSubsystem = false;
        return 0;
    }
    SDL_PauseAudioDevice(gDevice, 0);
    // A program that ends without EndKit must still stop the mixer thread before the sound
    // table it reads is destroyed.
    static bool closeAtExit = false;
    if (!closeAtExit) {
        closeAtExit = true;
        std::atexit([] {
            if (gDevice) SDL_CloseAudioDevice(gDevice);
            gDevice = 0;
        });
    }
    return 0;
}

void KitAudioStop() {
    if (gDevice) SDL_CloseAudioDevice(gDevice);
    gDevice = 0;
    if (gAudioSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gAudioSubsystem = false;
    for (auto& sound : gSounds)
        if (sound->stream) CloseStream(*sound->stream);
    gSounds.clear();
    gSilentClockSet = false;
}

void KitRefillMusic() {
    RunSilentDevice();
    for (auto& sound : gSounds) {
        if (!sound->stream) continue;
        bool playing;
        {
            AudioLock lock;
            playing = sound->stream->playing;
        }
        if (playing) DecodeAhead(*sound->stream, DECODE_STEP_FRAMES);
    }
}

void KitTestCaptureAudio(bool on) {
    gCapture = on;
    gCaptured.clear();
    // The capture starts now: earlier time is not owed to it.
    gSilentClockSet = true;
    gSilentFrame = KitNowMicros() * RATE / 1000000u;
}

std::vector<float> KitTestTakeAudio() {
    std::vector<float> out;
    out.swap(gCaptured);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The game's calls

int SetSoundLoadMode(int mode) {
    KitLog("SetSoundLoadMode", {mode});
    gLoadMode = mode;
    return 0;
}

// The file's content decides its format, whatever its name. A streamed load keeps an Ogg file
// open for the run; a WAV is always decoded whole, and a decoded load of an Ogg file decodes it
// whole too.
int LoadSound(const char* name) {
    KitLogText("LoadSound", name, {});
    if (!name) return -1;
    auto sound = std::make_unique<Sound>();
    switch (Sniff(name)) {
        case Format::WAV:
            if (!LoadWav(name, sound->samples)) return -1;
            break;
        case Format::OGG:
            if (gLoadMode == SOUND_LOAD_FILE_STREAM) {
                sound->stream = OpenStream(name);
                if (!sound->stream) return -1;
            } else if (!LoadOggWhole(name, sound->samples)) {
                return -1;
            }
            break;
        case Format::UNKNOWN:
            return -1;
    }
    if (!sound->stream && sound->samples.empty()) return -1;  // nothing to hear
    AudioLock lock;
    gSounds.push_back(std::move(sound));
    return static_cast<int>(gSounds.size());
}

// A looping play repeats the whole sound; any other play type sounds once. With fromStart 0 a
// sound already sounding is left as it is.
int PlaySoundHandle(int handle, int playType, int fromStart) {
    KitLog("PlaySoundHandle", {handle, playType, fromStart});
    Sound* sound = Find(handle);
    if (!sound) return -1;
    if (sound->stream)
        PlayStream(*sound->stream, playType, fromStart);
    else
        PlayEffect(*sound, playType, fromStart);
    return 0;
}

int StopSoundHandle(int handle) {
    KitLog("StopSoundHandle", {handle});
    Sound* sound = Find(handle);
    if (!sound) return -1;
    AudioLock lock;
    if (sound->stream) sound->stream->playing = false;
    for (Voice& voice : sound->voices) voice.active = false;
    return 0;
}

// Without an audio device a sound reports playing for as long as it would be heard, since the
// mixer then runs silently on the kit's clock.
int IsSoundHandlePlaying(int handle) {
    Sound* sound = Find(handle);
    if (!sound) return -1;
    AudioLock lock;
    if (sound->stream) return sound->stream->playing ? 1 : 0;
    for (const Voice& voice : sound->voices)
        if (voice.active) return 1;
    return 0;
}

// The volume belongs to the handle: it holds across stops and plays, and applies at once to
// what is sounding.
int SetSoundHandleVolume(int handle, int volume) {
    KitLog("SetSoundHandleVolume", {handle, volume});
    Sound* sound = Find(handle);
    if (!sound) return -1;
    AudioLock lock;
    sound->gain = VolumeGain(volume);
    return 0;
}
