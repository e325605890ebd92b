// The nine music tracks dat/kqbgm0.ogg .. kqbgm8.ogg: a small step sequencer of our own (bass,
// arpeggio, pad, a seeded lead melody and drums made of noise) renders each track as a seamless
// loop, and libvorbisenc encodes it with a fixed stream serial so the files never change.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "tools/make_game_data/audio.h"
#include "tools/make_game_data/synth.h"

namespace {

// Moderate quality keeps all nine tracks well under 6 MB together.
constexpr float VORBIS_QUALITY = 0.2f;
// Each track's Ogg stream serial is this base plus the track's index (see MakeMusic), so every run
// writes the same serial into the same file.
constexpr long OGG_SERIAL_BASE = 0x51450000;

// DIM has no case of its own in ChordTones; it falls to the default, the diminished triad 0, 3, 6.
enum ChordType { MAJ, MIN, DOM7, MIN7, MAJ7, SUS4, DIM };

struct Chord {
    int root;  // semitones above the key note
    ChordType type;
};

// Returns the chord's tones as semitones above its root, lowest first. RenderTrack reads tones[1]
// as the bass '3' and cycles through the whole list for the arpeggio.
std::vector<int> ChordTones(const Chord& c) {
    switch (c.type) {
        case MAJ:
            return {0, 4, 7};
        case MIN:
            return {0, 3, 7};
        case DOM7:
            return {0, 4, 7, 10};
        case MIN7:
            return {0, 3, 7, 10};
        case MAJ7:
            return {0, 4, 7, 11};
        case SUS4:
            return {0, 5, 7};
        default:
            return {0, 3, 6};
    }
}

enum class Scale { Major, Minor, HarmonicMinor };

// Seven semitone offsets per scale, held in static arrays so the returned pointer stays valid for
// the whole program; any Scale other than Major or Minor gets the harmonic minor steps.
const int* ScaleSteps(Scale s) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    static const int harmonic[7] = {0, 2, 3, 5, 7, 8, 11};
    return s == Scale::Major ? major : s == Scale::Minor ? minor : harmonic;
}

// One track: its tempo, harmony and the patterns of each voice, one character per step of a
// bar. Drums: 'x' hit, 'o' accent (an open hat); bass: 'x' root, 'o' octave, '5' fifth, '3'
// third, '-' holds the note before; arpeggio: 'x' the next chord tone.
struct TrackPlan {
    // Tempo in beats per minute; RenderTrack counts four beats to a bar.
    double bpm;
    // Every drum, bass and arpeggio pattern string must have at least this many characters, since
    // each is read at steps 0 to stepsPerBar - 1.
    int stepsPerBar;  // 16 for sixteenths, 12 for triplet eighths
    int bars;
    int key;  // MIDI note of the key's tonic in the bass octave
    Scale scale;
    // Read as chords[bar % size]: with eight chords and 20 bars, bars 16 to 19 reuse chords 0 to
    // 3.
    std::vector<Chord> chords;  // one per bar, repeated
    const char* kick;
    const char* snare;
    const char* hat;
    const char* bass;
    const char* arp;
    Wave bassWave;
    Wave arpWave;
    Wave leadWave;
    double bassLevel, arpLevel, padLevel, leadLevel, drumLevel;
    int leadFromBar;  // the melody enters here (bars beyond the loop: none)
    // Drums start at this bar; the quiet track sets 99, more than its 10 bars, so it has no drums
    // at all.
    int drumsFromBar;
    double leadDensity;  // 0..1: how many steps of a bar may start a melody note
    // Seeds both the drum noise and the melody's random choices.
    uint32_t seed;
};

// --- Mixing into a loop ------------------------------------------------------------------------

struct Loop {
    // The loop's length in samples; left, right and send each hold this many entries.
    size_t length;
    std::vector<double> left, right, send;  // send: what the echo repeats
    explicit Loop(size_t n) : length(n), left(n), right(n), send(n) {}
    // Equal-power pan: pan -1 gives angle 0, all left; pan 1 gives a quarter turn, all right; pan
    // 0 gives about 0.707 to each side. The index wraps modulo the length, so a note or tail that
    // runs past the end sounds at the start, which is what makes the track loop without a seam.
    void Add(size_t i, double v, double pan, double echo = 0) {
        i %= length;
        double a = (pan + 1) * M_PI / 4;
        left[i] += v * std::cos(a);
        right[i] += v * std::sin(a);
        // echo only scales what goes to the delay line; the dry signal is added in full whatever
        // its value.
        send[i] += v * echo;
    }
};

// A note to render: start is its sample offset in the loop, seconds the held time before the
// release tail that each renderer adds, and midi a pitch that may be fractional.
struct Note {
    size_t start;    // sample
    double seconds;  // held
    double midi;
    double level;
    double pan;
    double echo;
};

// The chosen wave plus a sine one octave down at half level, through a low-pass whose cutoff is
// 250 Hz plus 1400 Hz scaled by Decay(t, 0.08). It renders the held time plus a 40 ms release.
void RenderBass(Loop& loop, const Note& n, Wave wave) {
    Oscillator osc, sub;
    Filter f;
    double release = 0.04, total = n.seconds + release;
    size_t count = static_cast<size_t>(total * SAMPLE_RATE);
    double hz = MidiToHz(n.midi);
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        double env = Adsr(t, n.seconds, 0.004, 0.12, 0.6, release);
        double cutoff = 250 + 1400 * Decay(t, 0.08);
        double v = f.LowPass(osc.Next(wave, hz) + 0.5 * sub.Next(Wave::Sine, hz / 2), cutoff, 0.25);
        loop.Add(n.start + i, n.level * env * v, n.pan);
    }
}

void RenderPluck(Loop& loop, const Note& n, Wave wave) {
    Oscillator osc;
    Filter f;
    double total = n.seconds + 0.25;
    size_t count = static_cast<size_t>(total * SAMPLE_RATE);
    double hz = MidiToHz(n.midi);
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        // A 3 ms linear attack, a decay, and a linear fade over the last 10 ms, so the 0.25 s tail
        // ends at zero.
        double env =
            std::min(1.0, t / 0.003) * Decay(t, 0.09) * (t < total - 0.01 ? 1 : (total - t) / 0.01);
        double v = f.LowPass(osc.Next(wave, hz), 900 + 4000 * Decay(t, 0.05), 0.1);
        loop.Add(n.start + i, n.level * env * v, n.pan, n.echo);
    }
}

void RenderLead(Loop& loop, const Note& n, Wave wave) {
    Oscillator osc, vib;
    Filter f;
    double release = 0.08, total = n.seconds + release;
    size_t count = static_cast<size_t>(total * SAMPLE_RATE);
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        // Vibrato: none for 0.15 s, then its depth ramps linearly to 0.2 semitone over 0.2 s, at
        // 5.5 Hz; at t = 0.25 s the depth is 0.1 semitone.
        double depth = t > 0.15 ? std::min(1.0, (t - 0.15) / 0.2) * 0.2 : 0;  // semitones
        double hz = MidiToHz(n.midi + depth * vib.Next(Wave::Sine, 5.5));
        double env = Adsr(t, n.seconds, 0.012, 0.1, 0.75, release);
        double v = f.LowPass(osc.Next(wave, hz), 3200, 0.1);
        loop.Add(n.start + i, n.level * env * v, n.pan, n.echo);
    }
}

// Two saws detuned 0.4% either way, each through its own low-pass and panned to opposite sides,
// give a wide chord; the 0.35 s attack and 0.5 s release make it swell and linger.
void RenderPad(Loop& loop, const Note& n) {
    Oscillator a, b;
    Filter fa, fb;
    double release = 0.5, total = n.seconds + release;
    size_t count = static_cast<size_t>(total * SAMPLE_RATE);
    double hz = MidiToHz(n.midi);
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        double env = Adsr(t, n.seconds, 0.35, 0.3, 0.8, release);
        double l = fa.LowPass(a.Next(Wave::Saw, hz * 1.004), 1400, 0.05);
        double r = fb.LowPass(b.Next(Wave::Saw, hz * 0.996), 1400, 0.05);
        loop.Add(n.start + i, n.level * env * l, -0.6);
        loop.Add(n.start + i, n.level * env * r, 0.6);
    }
}

// A 0.3 s sine at 45 Hz plus 90 Hz scaled by Decay(t, 0.03); the (1 - t/0.3) factor brings the
// envelope to zero at the end of the hit.
void Kick(Loop& loop, size_t start, double level) {
    Oscillator osc;
    size_t count = SAMPLE_RATE * 3 / 10;
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        double hz = 45 + 90 * Decay(t, 0.03);
        double env = std::min(1.0, t / 0.001) * Decay(t, 0.09) * (1 - t / 0.3);
        loop.Add(start + i, level * env * osc.Next(Wave::Sine, hz), 0);
    }
}

// 0.2 s of noise band-passed around 2200 Hz, mixed with a short 190 Hz triangle tone. It draws
// from the track's shared noise source, so the order of drum calls decides how each hit sounds.
void Snare(Loop& loop, size_t start, double level, NoiseSource& noise) {
    Oscillator osc;
    Filter f;
    size_t count = SAMPLE_RATE / 5;
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        double fade = 1 - t / 0.2;
        double n = f.BandPass(noise.Next(), 2200, 0.2) * Decay(t, 0.05);
        double tone = osc.Next(Wave::Triangle, 190) * Decay(t, 0.03);
        loop.Add(start + i, level * fade * std::min(1.0, t / 0.001) * (1.4 * n + 0.6 * tone), 0.1);
    }
}

void Hat(Loop& loop, size_t start, double level, bool open, NoiseSource& noise) {
    Filter f;
    // An open hat ('o' in the pattern) rings 0.18 s with a slower decay; a closed one lasts 0.05
    // s.
    double length = open ? 0.18 : 0.05;
    size_t count = static_cast<size_t>(length * SAMPLE_RATE);
    for (size_t i = 0; i < count; ++i) {
        double t = i / double(SAMPLE_RATE);
        double env = std::min(1.0, t / 0.001) * Decay(t, open ? 0.06 : 0.015) * (1 - t / length);
        loop.Add(start + i, level * env * f.HighPass(noise.Next(), 7000, 0.1), 0.3);
    }
}

// --- The melody ---------------------------------------------------------------------------------

struct Rng {
    // A linear congruential generator; Next returns the top 24 bits of the state.
    uint32_t s;
    // The seed is multiplied and offset before use, so that nearby seeds, such as those of
    // neighbouring bars, do not start from nearby states.
    explicit Rng(uint32_t seed) : s(seed * 2654435761u + 1013904223u) {}
    uint32_t Next() {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
    // Returns 0 to n - 1; n must be positive.
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // Compares the low 16 bits of the output with p × 65536, so p <= 0 never succeeds and p >= 1
    // always does.
    bool Chance(double p) { return (Next() & 0xFFFF) < p * 65536; }
};

// Turns a scale degree (0 the tonic, 7 the tonic an octave up, negatives below it) into a MIDI
// note two octaves above the bass key.
int ScaleNote(const TrackPlan& plan, int degree) {
    const int* steps = ScaleSteps(plan.scale);
    // Floor division by 7, negatives included: degree -1 gives octave -1 and d = 6, so in a major
    // scale with key 48 it yields 48 + 24 - 12 + 11 = 71, one semitone under the melody's tonic at
    // 72.
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int d = degree - octave * 7;
    return plan.key + 24 + octave * 12 + steps[d];
}

// The scale degree nearest to `degree` whose note is a tone of the chord.
int NearestChordDegree(const TrackPlan& plan, const Chord& chord, int degree) {
    // Tries distance 0 first, then at each distance the degree below before the one above. If no
    // distance up to 6 reaches a chord tone, the degree comes back unchanged.
    std::vector<int> tones = ChordTones(chord);
    for (int distance = 0; distance < 7; ++distance) {
        for (int sign : {-1, 1}) {
            int d = degree + sign * distance;
            // Pitch class relative to the chord root, kept in 0 to 11 by the double modulo. For
            // the title track (key 50, major) on chord {9, MIN7}, degree 2 gives note 78, and (78
            // - 50 - 9) mod 12 = 7, a tone of MIN7, so degree 2 is kept.
            int pc = ((ScaleNote(plan, d) - plan.key - chord.root) % 12 + 12) % 12;
            if (std::find(tones.begin(), tones.end(), pc) != tones.end()) return d;
        }
    }
    return degree;
}

// Bars of the same place in an eight-bar phrase get the same rhythm and contour, so the melody
// repeats the way a tune does; the second half of a 16-bar loop answers the first.
void MakeMelody(const TrackPlan& plan, std::vector<Note>& notes, double stepSeconds,
                size_t loopLength, int totalSteps) {
    // The same step-to-sample mapping as in RenderTrack, so melody notes land on the same samples
    // as the drum and bass onsets.
    auto startOf = [&](int step) {
        return static_cast<size_t>(std::llround(double(step) * loopLength / totalSteps));
    };
    for (int bar = plan.leadFromBar; bar < plan.bars; ++bar) {
        const Chord& chord = plan.chords[bar % plan.chords.size()];
        // The seed depends on the bar's place within eight bars and on whether it lies in an even
        // or odd group of eight. Bars 0 and 16 get the same seed and so the same notes, while the
        // seeds of bars 0 and 8 differ by 1009.
        Rng rng(plan.seed * 131 + (bar % 8) * 17 + ((bar / 8) % 2) * 1009);
        // Each bar starts from degree 2, 3 or 4.
        int degree = 2 + rng.Below(3);
        std::vector<int> onsets;
        for (int s = 0; s < plan.stepsPerBar; ++s) {
            // Beats are the steps divisible by a quarter bar: 0, 4, 8 and 12 in sixteenths, 0, 3,
            // 6 and 9 in triplets.
            bool strong = s % (plan.stepsPerBar / 4) == 0;
            // With density 0.55, a beat starts a note with chance 0.77 and any other step with
            // chance of about 0.19.
            double p = strong ? 0.55 + 0.4 * plan.leadDensity : 0.35 * plan.leadDensity;
            // Step 0 always starts a note; the short-circuit skips its random draw.
            if (s == 0 || rng.Chance(p)) onsets.push_back(s);
        }
        // Every fourth bar (3, 7, 11, ...) keeps at most its first three onsets.
        if (bar % 4 == 3)
            onsets.resize(std::min<size_t>(onsets.size(), 3));  // breathe at phrase ends
        for (size_t k = 0; k < onsets.size(); ++k) {
            int s = onsets[k];
            int next = k + 1 < onsets.size() ? onsets[k + 1] : plan.stepsPerBar;
            bool strong = s % (plan.stepsPerBar / 4) == 0;
            // A move of -2 to 2 scale degrees, with 0 turned into +1 or -1, so the line always
            // moves before the clamp and the snap to the chord.
            int move = rng.Below(5) - 2;
            if (move == 0) move = rng.Chance(0.5) ? 1 : -1;
            // Keeps degrees within -1 to 9, about an octave and a half around the melody's tonic.
            degree = std::clamp(degree + move, -1, 9);
            // On beats the note is pulled to the nearest chord tone; notes between beats may fall
            // outside the chord.
            if (strong) degree = NearestChordDegree(plan, chord, degree);
            // A note lasts until the next onset, capped at half a bar, and sounds for 90% of that:
            // with onsets at 0 and 12 in sixteenths, 12 steps are capped to 8, which is 1.08 s at
            // 100 bpm.
            int lengthSteps = std::min(next - s, plan.stepsPerBar / 2);
            int step = bar * plan.stepsPerBar + s;
            // Lead notes sit slightly right (pan 0.15) and send 0.3 of themselves to the echo.
            notes.push_back({startOf(step), lengthSteps * stepSeconds * 0.9,
                             double(ScaleNote(plan, degree)), plan.leadLevel, 0.15, 0.3});
        }
    }
}

// --- Rendering a track --------------------------------------------------------------------------

std::vector<float> RenderTrack(const TrackPlan& plan) {
    // Four beats per bar: at 100 bpm a bar lasts 2.4 s and a sixteenth step 0.15 s.
    double barSeconds = 4 * 60.0 / plan.bpm;
    double stepSeconds = barSeconds / plan.stepsPerBar;
    int totalSteps = plan.bars * plan.stepsPerBar;
    // The loop length is rounded once for the whole track, and startOf spreads the steps over it,
    // so rounding errors never add up and the last step leads back to sample 0 one step later.
    size_t loopLength = static_cast<size_t>(std::llround(plan.bars * barSeconds * SAMPLE_RATE));
    Loop loop(loopLength);
    auto startOf = [&](int step) {
        return static_cast<size_t>(std::llround(double(step) * loopLength / totalSteps));
    };
    // One noise source per track, seeded from the plan, so drum hits come out the same on every
    // run.
    NoiseSource noise(plan.seed);

    for (int bar = 0; bar < plan.bars; ++bar) {
        const Chord& chord = plan.chords[bar % plan.chords.size()];
        std::vector<int> tones = ChordTones(chord);
        // The chord root in the bass octave; pad and arpeggio notes add 12 or more to it.
        int root = plan.key + chord.root;
        // Pad: the chord held through the bar.
        if (plan.padLevel > 0) {
            // Each chord tone becomes its own pad note one octave above the root, held for 95% of
            // the bar, so its release overlaps the next chord.
            for (int t : tones) {
                RenderPad(loop, {startOf(bar * plan.stepsPerBar), barSeconds * 0.95,
                                 double(root + 12 + t), plan.padLevel, 0, 0});
            }
        }
        // The arpeggio restarts on the chord's lowest tone in every bar.
        int arpIndex = 0;
        // Bars 3, 7, 11, ... end their four bars with a snare roll.
        bool fill = bar % 4 == 3;
        for (int s = 0; s < plan.stepsPerBar; ++s) {
            int step = bar * plan.stepsPerBar + s;
            size_t at = startOf(step);
            // Bass: notes last until the next onset.
            char b = plan.bass[s];
            // '.' is silence and '-' extends the note before it, so only other characters start a
            // bass note.
            if (b != '.' && b != '-') {
                // Counts this step plus any following '-' steps, stopping at the bar's end: in
                // "x-.x", step 0 holds for 2 steps.
                int held = 1;
                while (s + held < plan.stepsPerBar && plan.bass[s + held] == '-') ++held;
                // 'x' and any other character not listed play the root; '3' uses the chord's
                // second tone, 3 or 4 semitones, or 5 for SUS4.
                int offset = b == 'o' ? 12 : b == '5' ? 7 : b == '3' ? tones[1] : 0;
                RenderBass(
                    loop,
                    {at, held * stepSeconds * 0.85, double(root + offset), plan.bassLevel, 0, 0},
                    plan.bassWave);
            }
            if (plan.arp[s] == 'x' && plan.arpLevel > 0) {
                // Cycles the chord tones and moves up an octave on alternate passes: for a
                // four-note chord, indices 0 to 3 sound one octave up, 4 to 7 two octaves up, and
                // 8 starts over. With root + 12 added, arpeggio notes lie two or three octaves
                // above the root.
                int t = tones[arpIndex % tones.size()] + 12 * (1 + (arpIndex / tones.size()) % 2);
                ++arpIndex;
                RenderPluck(
                    loop,
                    {at, stepSeconds * 0.8, double(root + 12 + t), plan.arpLevel, -0.35, 0.35},
                    plan.arpWave);
            }
            // Bars before drumsFromBar, and every bar of a track with no drum level, skip the
            // drums; the bass and arpeggio above still play.
            if (bar < plan.drumsFromBar || plan.drumLevel <= 0) continue;
            if (plan.kick[s] != '.') Kick(loop, at, plan.drumLevel);
            // In fill bars the even steps of the last quarter (12 and 14 in sixteenths) add softer
            // snares.
            bool roll = fill && s >= plan.stepsPerBar * 3 / 4 && s % 2 == 0;
            // A roll step plays at 0.5 of the drum level even where the pattern also has a snare.
            if (plan.snare[s] != '.' || roll)
                Snare(loop, at, plan.drumLevel * (roll ? 0.5 : 0.7), noise);
            // Hats play at 0.35 of the drum level.
            if (plan.hat[s] != '.') Hat(loop, at, plan.drumLevel * 0.35, plan.hat[s] == 'o', noise);
        }
    }
    std::vector<Note> melody;
    MakeMelody(plan, melody, stepSeconds, loopLength, totalSteps);
    for (const Note& n : melody) RenderLead(loop, n, plan.leadWave);

    // Echo of the lead and arpeggio, a dotted eighth later, bouncing between the sides. Going
    // round the loop several times lets the repeats wrap from the end into the start.
    size_t delay = static_cast<size_t>(stepSeconds * 3 * SAMPLE_RATE);
    // Ping-pong feedback: left takes 0.35 of the send plus 0.4 of the delayed right, and right
    // takes 0.4 of the delayed left, so each repeat changes sides and keeps 40% of the level.
    std::vector<double> echoL(loopLength), echoR(loopLength);
    for (int pass = 0; pass < 4; ++pass) {
        for (size_t i = 0; i < loopLength; ++i) {
            // Reads three steps back, wrapping. On the first pass, reads that wrap from the start
            // to the end find zeros, since the end is not yet computed; later passes fill them
            // with the end's repeats. The arrays are updated in place, so a read may see this
            // pass's value or the last one's.
            size_t j = (i + loopLength - delay) % loopLength;
            echoL[i] = 0.35 * loop.send[j] + 0.4 * echoR[j];
            echoR[i] = 0.4 * echoL[j];
        }
    }
    std::vector<float> out(loopLength * 2);
    // A tiny floor keeps the gain finite when the track is silent.
    double loudest = 1e-9;
    for (size_t i = 0; i < loopLength; ++i) {
        loudest = std::max(
            {loudest, std::fabs(loop.left[i] + echoL[i]), std::fabs(loop.right[i] + echoR[i])});
    }
    // Scales the loudest sample of either channel, echo included, to 0.89 of full scale.
    double gain = 0.89 / loudest;
    for (size_t i = 0; i < loopLength; ++i) {
        out[2 * i] = static_cast<float>((loop.left[i] + echoL[i]) * gain);
        out[2 * i + 1] = static_cast<float>((loop.right[i] + echoR[i]) * gain);
    }
    return out;
}

// Writes interleaved stereo floats as an Ogg Vorbis file at VORBIS_QUALITY with the given stream
// serial. Returns false if the file cannot be opened or the encoder rejects the settings;
// otherwise it returns whether the file closed without error.
bool EncodeOgg(const std::vector<float>& stereo, long serial, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, SAMPLE_RATE, VORBIS_QUALITY) != 0) {
        std::fclose(file);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));
    ogg_page page;
    ogg_packet packet;

    // The three Vorbis header packets go in first and are flushed onto pages of their own before
    // any audio, as Vorbis streams require.
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    while (ogg_stream_flush(&os, &page) != 0) {
        std::fwrite(page.header, 1, page.header_len, file);
        std::fwrite(page.body, 1, page.body_len, file);
    }

    size_t frames = stereo.size() / 2, done = 0;
    bool end = false;
    while (!end) {
        // Feeds at most 4096 frames per round; once every frame is in, the next round writes zero
        // frames, which tells the encoder the stream has ended.
        size_t chunk = std::min<size_t>(4096, frames - done);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i) {
                buffer[0][i] = stereo[2 * (done + i)];
                buffer[1][i] = stereo[2 * (done + i) + 1];
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            done += chunk;
        } else {
            vorbis_analysis_wrote(&vd, 0);  // end of stream
        }
        // After each feed, drains every finished block into packets and the packets into full
        // pages.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                // Stops writing once the page that carries the end-of-stream flag is out; the same
                // flag ends the outer loop.
                while (!end && ogg_stream_pageout(&os, &page) != 0) {
                    std::fwrite(page.header, 1, page.header_len, file);
                    std::fwrite(page.body, 1, page.body_len, file);
                    if (ogg_page_eos(&page)) end = true;
                }
            }
        }
    }
    // Frees the encoder state in the reverse order of its setup.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(file) == 0;
}

// Keys are written as the tonic's MIDI note in the bass octave (45 = A2).
std::vector<TrackPlan> Plans() {
    // Each plan lists its fields in TrackPlan order: bpm, steps per bar, bars, key, scale, chords,
    // then the kick, snare, hat, bass and arpeggio patterns, the three waves, the five levels, the
    // lead and drum start bars, lead density and seed. Track n is written as kqbgm followed by n
    // and ".ogg".
    std::vector<TrackPlan> p(9);
    // 0, the title: calm, major sevenths, soft drums.
    p[0] = {
        100,
        16,
        16,
        50,
        Scale::Major,
        {{0, MAJ7}, {9, MIN7}, {7, MAJ7}, {9, MIN7}, {0, MAJ7}, {4, MIN7}, {7, MAJ7}, {9, SUS4}},
        "x.......x.......",
        "....x.......x...",
        "..x...x...x...x.",
        "x.......x...5...",
        "x.x.x.x.x.x.x.x.",
        Wave::Triangle,
        Wave::Triangle,
        Wave::Triangle,
        0.55,
        0.22,
        0.09,
        0.32,
        0.35,
        4,
        0,
        0.35,
        1};
    // 1, area 1: bright and driving.
    p[1] = {126,
            16,
            16,
            45,
            Scale::Minor,
            {{0, MIN}, {8, MAJ}, {3, MAJ}, {10, MAJ}, {0, MIN}, {8, MAJ}, {10, MAJ}, {7, MIN}},
            "x...x...x...x...",
            "....x.......x...",
            "x.x.x.x.x.x.x.x.",
            "x.xox.xox.xox.xo",
            "x..x..x..x..x.x.",
            Wave::Saw,
            Wave::Square,
            Wave::Square,
            0.5,
            0.16,
            0.05,
            0.26,
            0.6,
            4,
            0,
            0.55,
            2};
    // 2, the bosses of areas 1-4: urgent.
    p[2] = {156,
            16,
            24,
            50,
            Scale::Minor,
            {{0, MIN}, {10, MAJ}, {3, MAJ}, {7, DOM7}, {0, MIN}, {1, MAJ}, {8, MAJ}, {7, DOM7}},
            "x...x...x...x...",
            "....x.......x..x",
            "xxoxxxoxxxoxxxox",
            "xoxoxoxoxoxoxoxo",
            "x.x.x.x.x.x.x.x.",
            Wave::Saw,
            Wave::Square,
            Wave::Saw,
            0.5,
            0.13,
            0.06,
            0.24,
            0.7,
            4,
            0,
            0.7,
            3};
    // 3, area 2.
    p[3] = {130,
            16,
            20,
            52,
            Scale::Minor,
            {{0, MIN}, {8, MAJ}, {10, MAJ}, {7, MIN}, {0, MIN}, {8, MAJ}, {5, MIN}, {7, SUS4}},
            "x.....x.x...x...",
            "....x.......x...",
            "x.x.x.x.x.x.x.x.",
            "x..x..x.x..x..x.",
            "x.xx.xx.x.xx.xx.",
            Wave::Square,
            Wave::Pulse25,
            Wave::Pulse25,
            0.5,
            0.14,
            0.06,
            0.25,
            0.6,
            4,
            0,
            0.55,
            4};
    // 4, area 3.
    p[4] = {134,
            16,
            20,
            42,
            Scale::Minor,
            {{0, MIN}, {8, MAJ}, {10, MAJ}, {7, MIN}, {0, MIN}, {5, MIN}, {8, MAJ}, {7, DOM7}},
            "x..x..x...x.x...",
            "....x.......x...",
            "x.xox.x.x.xox.x.",
            "x-.xx-.x5-.xo-.x",
            "x..x..x..x..x..x",
            Wave::Saw,
            Wave::Triangle,
            Wave::Square,
            0.5,
            0.2,
            0.07,
            0.25,
            0.62,
            4,
            0,
            0.6,
            5};
    // 5, area 4: tenser.
    p[5] = {140,
            16,
            20,
            48,
            Scale::Minor,
            {{0, MIN}, {8, MAJ}, {10, MAJ}, {7, MAJ}, {0, MIN}, {8, MAJ}, {5, MIN}, {7, DOM7}},
            "x...x...x...x...",
            "....x.......x...",
            "xxxoxxxoxxxoxxxo",
            "xxoxxxoxxxoxxxox",
            "x.x.x.x.x.x.x.x.",
            Wave::Saw,
            Wave::Square,
            Wave::Saw,
            0.5,
            0.14,
            0.06,
            0.24,
            0.66,
            4,
            0,
            0.6,
            6};
    // 6, area 5: the most tense of the areas.
    p[6] = {146,
            16,
            20,
            43,
            Scale::HarmonicMinor,
            {{0, MIN}, {1, MAJ}, {0, MIN}, {7, DOM7}, {5, MIN}, {1, MAJ}, {11, DIM}, {7, DOM7}},
            "x..xx...x..xx...",
            "....x.......x.xx",
            "xxxxxxxxxxxxxxxx",
            "xoxoxoxo5o5oxoxo",
            "xx.xx.xx.xx.xx.x",
            Wave::Saw,
            Wave::Square,
            Wave::Pulse25,
            0.5,
            0.13,
            0.05,
            0.24,
            0.7,
            2,
            0,
            0.7,
            7};
    // 7, the last boss: its own theme, triplets in a harmonic minor.
    p[7] = {116,
            12,
            18,
            47,
            Scale::HarmonicMinor,
            {{0, MIN}, {8, MAJ}, {5, MIN}, {7, DOM7}, {0, MIN}, {5, MIN}, {8, MAJ}, {7, DOM7}},
            "x.....x..x..",
            "...x.....x..",
            "x.xx.xx.xx.x",
            "x.xx.xx.xx.o",
            "xxxxxxxxxxxx",
            Wave::Saw,
            Wave::Triangle,
            Wave::Square,
            0.5,
            0.17,
            0.08,
            0.26,
            0.6,
            2,
            0,
            0.6,
            8};
    // 8, quiet: no drums, slow sevenths.
    p[8] = {72,
            16,
            10,
            41,
            Scale::Major,
            {{0, MAJ7}, {4, MIN7}, {2, MIN7}, {7, MAJ}, {5, MAJ7}, {9, MIN7}, {2, MIN7}, {7, SUS4}},
            "................",
            "................",
            "................",
            "x.......x.......",
            "x...x...x...x...",
            Wave::Sine,
            Wave::Triangle,
            Wave::Triangle,
            0.5,
            0.22,
            0.12,
            0.22,
            0,
            2,
            99,
            0.3,
            9};
    return p;
}

}  // namespace

// Renders and encodes all nine tracks at once, one thread each, and returns true only if every
// file was written.
bool MakeMusic(const std::string& datDirectory) {
    std::vector<TrackPlan> plans = Plans();
    std::vector<std::future<bool>> jobs;
    for (int n = 0; n < static_cast<int>(plans.size()); ++n) {
        // plans is captured by reference; it outlives the jobs because every future is waited on
        // before the function returns.
        jobs.push_back(std::async(std::launch::async, [&plans, n, datDirectory] {
            char name[24];
            std::snprintf(name, sizeof name, "/kqbgm%d.ogg", n);
            bool ok = EncodeOgg(RenderTrack(plans[n]), OGG_SERIAL_BASE + n, datDirectory + name);
            if (!ok)
                std::fprintf(stderr, "make_game_data: cannot write %s%s\n", datDirectory.c_str(),
                             name);
            return ok;
        }));
    }
    bool ok = true;
    // get() comes first, so every job is waited for even after one has failed.
    for (auto& job : jobs) ok = job.get() && ok;
    return ok;
}
