// The 31 sound effects se/se01.wav .. se31.wav: short clips of synthesised 16-bit mono PCM, each
// made to fit what the game plays it for. Sounds heard many times a second are kept quiet.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/make_game_data/audio.h"
#include "tools/make_game_data/synth.h"

namespace {

struct Clip {
    std::vector<double> s;
    explicit Clip(double seconds) : s(static_cast<size_t>(seconds * SAMPLE_RATE)) {}
    size_t Index(double t) const { return static_cast<size_t>(t * SAMPLE_RATE); }
};

// A tone gliding exponentially from f0 to f1 over its length, falling with the decay time.
void Tone(Clip& c, double start, double length, Wave wave, double f0, double f1, double amp,
          double decay, double attack = 0.002) {
    Oscillator osc;
    size_t first = c.Index(start), count = static_cast<size_t>(length * SAMPLE_RATE);
    for (size_t i = 0; i < count && first + i < c.s.size(); ++i) {
        double t = i / double(SAMPLE_RATE), u = t / length;
        double hz = f0 * std::pow(f1 / f0, u);
        double env = std::min(1.0, t / attack) * Decay(t, decay);
        c.s[first + i] += amp * env * osc.Next(wave, hz);
    }
}

// Filtered noise whose cutoff glides from c0 to c1.
enum class NoiseFilter { Low, Band, High };
void NoiseBurst(Clip& c, double start, double length, NoiseFilter kind, double c0, double c1,
                double amp, double decay, uint32_t seed, double attack = 0.002) {
    NoiseSource noise(seed);
    Filter f;
    size_t first = c.Index(start), count = static_cast<size_t>(length * SAMPLE_RATE);
    for (size_t i = 0; i < count && first + i < c.s.size(); ++i) {
        double t = i / double(SAMPLE_RATE), u = t / length;
        double cutoff = c0 * std::pow(c1 / c0, u);
        double n = noise.Next();
        double v = kind == NoiseFilter::Low    ? f.LowPass(n, cutoff, 0.2)
                   : kind == NoiseFilter::Band ? f.BandPass(n, cutoff, 0.5)
                                               : f.HighPass(n, cutoff, 0.1);
        double env = std::min(1.0, t / attack) * Decay(t, decay);
        c.s[first + i] += amp * env * v;
    }
}

// Sweeping chords and vibrato are easier written sample by sample.
template <typename Fn>
void Each(Clip& c, Fn fn) {
    for (size_t i = 0; i < c.s.size(); ++i) c.s[i] += fn(i / double(SAMPLE_RATE));
}

// No click at either end, no offset, and the loudest sample at the wanted peak.
std::vector<int16_t> Finish(Clip& c, double peak) {
    Filter dc;
    for (double& v : c.s) v = dc.HighPass(v, 25, 0.0);
    size_t fadeIn = SAMPLE_RATE * 3 / 1000, fadeOut = SAMPLE_RATE * 12 / 1000;
    size_t n = c.s.size();
    for (size_t i = 0; i < fadeIn && i < n; ++i) c.s[i] *= double(i) / fadeIn;
    for (size_t i = 0; i < fadeOut && i < n; ++i) c.s[n - 1 - i] *= double(i) / fadeOut;
    double loudest = 1e-9;
    for (double v : c.s) loudest = std::max(loudest, std::fabs(v));
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        double v = c.s[i] / loudest * peak * 32767.0;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -32767.0, 32767.0)));
    }
    return out;
}

std::vector<int16_t> MakeEffect(int n) {
    switch (n) {
        case 1: {  // the player's volley: a short light blip
            Clip c(0.07);
            Tone(c, 0, 0.07, Wave::Square, 1500, 950, 1.0, 0.022);
            NoiseBurst(c, 0, 0.03, NoiseFilter::High, 5000, 5000, 0.3, 0.008, 1);
            return Finish(c, 0.32);
        }
        case 2: {  // small explosion
            Clip c(0.4);
            NoiseBurst(c, 0, 0.4, NoiseFilter::Low, 3500, 300, 1.0, 0.09, 2);
            Tone(c, 0, 0.25, Wave::Sine, 150, 45, 0.8, 0.07);
            return Finish(c, 0.75);
        }
        case 3: {  // an enemy's zap
            Clip c(0.3);
            Tone(c, 0, 0.3, Wave::Saw, 760, 170, 1.0, 0.11);
            Tone(c, 0, 0.3, Wave::Square, 380, 85, 0.4, 0.09);
            return Finish(c, 0.55);
        }
        case 4: {  // checkpoint, a change of phase or a summons: a rising call
            Clip c(0.5);
            double notes[3] = {76, 81, 88};
            for (int i = 0; i < 3; ++i) {
                Tone(c, 0.07 * i, 0.5 - 0.07 * i, Wave::Triangle, MidiToHz(notes[i]),
                     MidiToHz(notes[i]), 1.0, 0.15);
            }
            return Finish(c, 0.62);
        }
        case 5: {  // menu move: a click
            Clip c(0.045);
            Tone(c, 0, 0.045, Wave::Square, 2300, 1900, 1.0, 0.008, 0.0005);
            return Finish(c, 0.42);
        }
        case 6: {  // never played: a pop
            Clip c(0.15);
            Tone(c, 0, 0.15, Wave::Sine, 650, 200, 1.0, 0.04);
            return Finish(c, 0.5);
        }
        case 7: {  // a warp
            Clip c(0.5);
            Oscillator o, lfo;
            Each(c, [&](double t) {
                double hz = 200 * std::pow(6.0, t / 0.5) * (1 + 0.03 * lfo.Next(Wave::Sine, 18));
                return Adsr(t, 0.35, 0.03, 0.1, 0.7, 0.14) * o.Next(Wave::Triangle, hz);
            });
            return Finish(c, 0.55);
        }
        case 8: {  // the player is hit
            Clip c(0.42);
            Tone(c, 0, 0.42, Wave::Square, 320, 70, 0.9, 0.13);
            NoiseBurst(c, 0, 0.3, NoiseFilter::Low, 2500, 600, 0.8, 0.08, 8);
            return Finish(c, 0.88);
        }
        case 9: {  // menu decide, pick-up: a chime
            Clip c(0.38);
            Tone(c, 0, 0.38, Wave::Sine, 1318.5, 1318.5, 1.0, 0.11);
            Tone(c, 0, 0.38, Wave::Sine, 1975.5, 1975.5, 0.6, 0.08);
            Tone(c, 0, 0.2, Wave::Sine, 3951, 3951, 0.2, 0.03);
            return Finish(c, 0.55);
        }
        case 10: {  // an enemy's aimed shot
            Clip c(0.1);
            Tone(c, 0, 0.1, Wave::Square, 950, 420, 1.0, 0.035);
            return Finish(c, 0.36);
        }
        case 11: {  // a heavy gun
            Clip c(0.6);
            NoiseBurst(c, 0, 0.6, NoiseFilter::Low, 900, 150, 1.0, 0.18, 11);
            Tone(c, 0, 0.5, Wave::Sine, 95, 38, 1.0, 0.18);
            return Finish(c, 0.8);
        }
        case 12: {  // a tally row becomes its bonus: a metallic ting
            Clip c(0.22);
            Tone(c, 0, 0.22, Wave::Square, 1760, 1760, 0.7, 0.06);
            Tone(c, 0, 0.22, Wave::Sine, 2637, 2637, 1.0, 0.08);
            return Finish(c, 0.5);
        }
        case 13: {  // a beam
            Clip c(0.6);
            Oscillator a, b;
            Filter f;
            Each(c, [&](double t) {
                double v = a.Next(Wave::Saw, 220) + b.Next(Wave::Saw, 223.5);
                return Adsr(t, 0.45, 0.02, 0.1, 0.8, 0.14) *
                       f.BandPass(v, 400 * std::pow(5.0, t / 0.6), 0.6);
            });
            return Finish(c, 0.6);
        }
        case 14: {  // a mechanical clank
            Clip c(0.25);
            NoiseBurst(c, 0, 0.25, NoiseFilter::Band, 1200, 900, 1.0, 0.04, 14);
            Tone(c, 0, 0.25, Wave::Square, 160, 140, 0.6, 0.06);
            Tone(c, 0.06, 0.15, Wave::Square, 190, 170, 0.4, 0.04);
            return Finish(c, 0.65);
        }
        case 15: {  // large explosion
            Clip c(1.3);
            NoiseBurst(c, 0, 1.3, NoiseFilter::Low, 2800, 160, 1.0, 0.32, 15);
            Tone(c, 0, 0.9, Wave::Sine, 90, 28, 1.0, 0.3);
            NoiseBurst(c, 0.08, 0.5, NoiseFilter::Band, 1800, 700, 0.5, 0.12, 151);
            return Finish(c, 0.92);
        }
        case 16: {  // never played: a blip up
            Clip c(0.2);
            Tone(c, 0, 0.2, Wave::Sine, 1000, 1500, 1.0, 0.06);
            return Finish(c, 0.5);
        }
        case 17: {  // never played: a blip down
            Clip c(0.3);
            Tone(c, 0, 0.3, Wave::Triangle, 800, 300, 1.0, 0.09);
            return Finish(c, 0.5);
        }
        case 18: {  // charging up
            Clip c(0.7);
            Oscillator o, trem;
            Filter f;
            Each(c, [&](double t) {
                double hz = 150 * std::pow(6.0, t / 0.7);
                double amp =
                    Adsr(t, 0.6, 0.05, 0.1, 0.9, 0.09) * (0.75 + 0.25 * trem.Next(Wave::Sine, 22));
                return amp * f.LowPass(o.Next(Wave::Square, hz), 2500, 0.2);
            });
            return Finish(c, 0.55);
        }
        case 19: {  // never played: a short whoosh
            Clip c(0.25);
            NoiseBurst(c, 0, 0.25, NoiseFilter::Band, 600, 3000, 1.0, 0.1, 19, 0.03);
            return Finish(c, 0.5);
        }
        case 20: {  // bonus, multiplier step: two quick rising notes
            Clip c(0.26);
            Tone(c, 0, 0.08, Wave::Square, MidiToHz(84), MidiToHz(84), 0.8, 0.05);
            Tone(c, 0.07, 0.19, Wave::Square, MidiToHz(91), MidiToHz(91), 0.8, 0.07);
            return Finish(c, 0.5);
        }
        case 21: {  // the break: a rising rush
            Clip c(0.8);
            NoiseBurst(c, 0, 0.8, NoiseFilter::Band, 300, 4500, 1.0, 0.35, 21, 0.05);
            Tone(c, 0, 0.8, Wave::Saw, 110, 440, 0.5, 0.3, 0.03);
            Tone(c, 0, 0.5, Wave::Sine, 70, 55, 0.7, 0.2);
            return Finish(c, 0.85);
        }
        case 22: {  // extra life: a rising jingle and a chord
            Clip c(1.0);
            double notes[5] = {72, 76, 79, 84, 88};
            for (int i = 0; i < 5; ++i) {
                Tone(c, 0.09 * i, 0.12, Wave::Pulse25, MidiToHz(notes[i]), MidiToHz(notes[i]), 0.7,
                     0.1);
            }
            for (double note : {84.0, 88.0, 91.0}) {
                Tone(c, 0.45, 0.55, Wave::Triangle, MidiToHz(note), MidiToHz(note), 0.6, 0.2);
            }
            return Finish(c, 0.65);
        }
        case 23: {  // the last seconds of the time limit: a beep
            Clip c(0.16);
            Oscillator o;
            Each(c, [&](double t) {
                return Adsr(t, 0.1, 0.004, 0.01, 0.9, 0.04) * o.Next(Wave::Square, 880);
            });
            return Finish(c, 0.45);
        }
        case 24: {  // never played: a chirp
            Clip c(0.3);
            Tone(c, 0, 0.3, Wave::Sine, 2000, 700, 1.0, 0.1);
            return Finish(c, 0.5);
        }
        case 25: {  // the opening logo: a bright chord with a shimmer
            Clip c(1.3);
            Oscillator o[4];
            Filter f[4];
            double notes[4] = {62, 66, 69, 74};
            Each(c, [&](double t) {
                double v = 0;
                for (int i = 0; i < 4; ++i) {
                    double cutoff = 600 + 5000 * Decay(t, 0.25);
                    v += f[i].LowPass(o[i].Next(Wave::Saw, MidiToHz(notes[i])), cutoff, 0.2);
                }
                return 0.3 * v * Adsr(t, 0.5, 0.005, 0.3, 0.55, 0.75);
            });
            Tone(c, 0.05, 1.2, Wave::Sine, 2349.3, 2349.3, 0.35, 0.35, 0.05);
            Tone(c, 0.12, 1.1, Wave::Sine, 2960, 2960, 0.2, 0.3, 0.05);
            return Finish(c, 0.75);
        }
        case 26: {  // the break gauge is full: a sparkle upwards
            Clip c(0.5);
            double notes[4] = {81, 85, 88, 93};
            for (int i = 0; i < 4; ++i) {
                Tone(c, 0.045 * i, 0.5 - 0.045 * i, Wave::Triangle, MidiToHz(notes[i]),
                     MidiToHz(notes[i]), 0.8, 0.1);
            }
            return Finish(c, 0.55);
        }
        case 27: {  // a whirr
            Clip c(0.5);
            Oscillator carrier, mod;
            Each(c, [&](double t) {
                double hz = 300 + 120 * mod.Next(Wave::Sine, 47);
                return Adsr(t, 0.38, 0.03, 0.1, 0.8, 0.1) * carrier.Next(Wave::Triangle, hz);
            });
            return Finish(c, 0.5);
        }
        case 28: {  // enemy fire heard all the time: a soft tuk
            Clip c(0.07);
            Tone(c, 0, 0.07, Wave::Triangle, 520, 240, 1.0, 0.02);
            return Finish(c, 0.3);
        }
        case 29: {  // a volley of bullets
            Clip c(0.16);
            NoiseBurst(c, 0, 0.16, NoiseFilter::Band, 2600, 1400, 1.0, 0.05, 29);
            Tone(c, 0, 0.16, Wave::Square, 620, 300, 0.5, 0.04);
            return Finish(c, 0.42);
        }
        case 30: {  // a shot hits: the smallest metallic tick
            Clip c(0.04);
            Tone(c, 0, 0.04, Wave::Square, 3100, 2600, 0.6, 0.009, 0.0005);
            NoiseBurst(c, 0, 0.04, NoiseFilter::High, 6000, 6000, 0.6, 0.006, 30, 0.0005);
            return Finish(c, 0.26);
        }
        default: {  // 31, never played: two tones
            Clip c(0.22);
            Tone(c, 0, 0.1, Wave::Sine, 660, 660, 1.0, 0.05);
            Tone(c, 0.1, 0.12, Wave::Sine, 440, 440, 1.0, 0.05);
            return Finish(c, 0.5);
        }
    }
}

void Put16(FILE* f, uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void Put32(FILE* f, uint32_t v) {
    Put16(f, static_cast<uint16_t>(v));
    Put16(f, static_cast<uint16_t>(v >> 16));
}

// A canonical RIFF WAVE file, written field by field in little-endian order.
bool WriteWav(const std::string& path, const std::vector<int16_t>& samples) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + dataBytes);
    std::fwrite("WAVE", 1, 4, f);
    std::fwrite("fmt ", 1, 4, f);
    Put32(f, 16);  // size of the format block
    Put16(f, 1);   // PCM
    Put16(f, 1);   // mono
    Put32(f, SAMPLE_RATE);
    Put32(f, SAMPLE_RATE * 2);  // bytes per second
    Put16(f, 2);                // bytes per frame
    Put16(f, 16);               // bits per sample
    std::fwrite("data", 1, 4, f);
    Put32(f, dataBytes);
    for (int16_t s : samples) Put16(f, static_cast<uint16_t>(s));
    return std::fclose(f) == 0;
}

}  // namespace

bool MakeSoundEffects(const std::string& seDirectory) {
    bool ok = true;
    for (int n = 1; n <= 31; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "/se%02d.wav", n);
        if (!WriteWav(seDirectory + name, MakeEffect(n))) {
            std::fprintf(stderr, "make_game_data: cannot write %s%s\n", seDirectory.c_str(), name);
            ok = false;
        }
    }
    return ok;
}
