// The small synthesiser behind the sound effects and the music: oscillators with band-limited
// edges, a state-variable filter, envelopes and seeded noise.
#pragma once

#include <cmath>
#include <cstdint>

constexpr int SAMPLE_RATE = 44100;

inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// Seeded white noise in -1..1: the same sounds on every run.
struct NoiseSource {
    uint32_t state;
    explicit NoiseSource(uint32_t seed) : state(seed * 747796405u + 2891336453u) {}
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) / 8388608.0 - 1.0;
    }
};

// Softens the jump of a saw or square at its edge (polynomial band-limited step), so that high
// notes do not alias into whistles.
inline double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

// An oscillator: call Next with the frequency of this sample.
struct Oscillator {
    double phase = 0;
    double Next(Wave wave, double hz) {
        double dt = hz / SAMPLE_RATE;
        double v;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(2 * M_PI * phase);
                break;
            case Wave::Triangle:
                v = 1.0 - 4.0 * std::fabs(phase - 0.5);
                break;
            case Wave::Saw:
                v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
                break;
            case Wave::Square:
            case Wave::Pulse25: {
                double duty = wave == Wave::Square ? 0.5 : 0.25;
                v = phase < duty ? 1.0 : -1.0;
                v += PolyBlep(phase, dt);
                double t2 = phase - duty;
                if (t2 < 0) t2 += 1.0;
                v -= PolyBlep(t2, dt);
                break;
            }
            default:
                v = 0;
                break;
        }
        phase += dt;
        phase -= std::floor(phase);
        return v;
    }
};

// Chamberlin state-variable filter; cutoff in Hz, resonance 0 (none) .. 0.9.
struct Filter {
    double low = 0, band = 0;
    double high = 0;
    void Step(double in, double cutoff, double resonance) {
        double f = 2.0 * std::sin(M_PI * std::fmin(cutoff, SAMPLE_RATE / 6.0) / SAMPLE_RATE);
        double q = 1.0 - resonance;
        low += f * band;
        high = in - low - q * band;
        band += f * high;
    }
    double LowPass(double in, double cutoff, double resonance = 0.1) {
        Step(in, cutoff, resonance);
        return low;
    }
    double BandPass(double in, double cutoff, double resonance = 0.3) {
        Step(in, cutoff, resonance);
        return band;
    }
    double HighPass(double in, double cutoff, double resonance = 0.1) {
        Step(in, cutoff, resonance);
        return high;
    }
};

// Attack, decay to sustain, release after the held time; all in seconds.
inline double Adsr(double t, double held, double attack, double decay, double sustain,
                   double release) {
    if (t < 0) return 0;
    double level;
    if (t < attack)
        level = t / attack;
    else if (t < attack + decay)
        level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else
        level = sustain;
    if (t > held) {
        double heldLevel = Adsr(held, held + 1, attack, decay, sustain, release);
        double r = (t - held) / release;
        level = r >= 1 ? 0 : heldLevel * (1 - r);
    }
    return level;
}

// Exponential fall from 1 with the given time to fall to about a third.
inline double Decay(double t, double time) { return t < 0 ? 0 : std::exp(-t / time); }
