/*
 * Builds the effects and a looping piece of music as float signals, one sample at a time, from
 * wavetable tones, filtered noise and envelopes. Effects shape a single signal and fade its edges,
 * while the music renders separate notes and drum hits and adds them into one buffer whose end
 * wraps onto its start. Levels are free to exceed 1 along the way, because ToClip rescales the
 * finished signal before converting it to 16 bits. Noise comes from generators with fixed seeds,
 * so the order of the draws is part of the sound.
 */
#include "app/art/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "app/art/rng.h"

namespace art {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr float kDt = 1.0f / kSampleRate;

// Share of the gap to the input that a one-pole filter closes per sample. For a positive cutoff it
// lies between 0 and 1, so the filter cannot overshoot; 1800 Hz gives about 0.23.
float Coefficient(float cutoffHz) { return 1.0f - std::exp(-static_cast<float>(kTwoPi) * cutoffHz * kDt); }

// Holds the last output, so each noise stream needs its own instance, run once per sample in time
// order.
struct LowPass {
    float y = 0.0f;
    float Run(float x, float cutoffHz) { return y += Coefficient(cutoffHz) * (x - y); }
};

// Whatever the low-pass keeps is subtracted from the input, leaving the part above the cutoff.
struct HighPass {
    LowPass low;
    float Run(float x, float cutoffHz) { return x - low.Run(x, cutoffHz); }
};

// Attack then exponential decay; tau is the time to fall to 1/e.
float Envelope(float t, float attackSec, float tauSec) {
    // Silence before the start lets a caller delay a voice by passing a shifted time, as SynthPop
    // does for its second bubble.
    if (t < 0.0f) return 0.0f;
    if (t < attackSec) return t / attackSec;
    return std::exp(-(t - attackSec) / tauSec);
}

const Wavetable& SineTable() {
    // Never destroyed, as the other tables here: the music may still be made while the program ends.
    static const Wavetable& table = *new Wavetable({1.0f});
    return table;
}

// ---- music ----

constexpr float kBpm = 120.0f;
// The tempo must be a whole number here, and one that divides 60 * kSampleRate evenly, or beats
// drift from the note lengths worked out in seconds.
constexpr int kBeatSamples = kSampleRate * 60 / static_cast<int>(kBpm);  // 22050: whole samples per beat
constexpr int kBars = 8;
constexpr int kBeatsPerBar = 4;

struct Note {
    float beat;    // start, in beats from the loop start
    float length;  // in beats
    int midi;
};

// The first three tones must be set in every chord: the arpeggio plays them without checking for
// 0, and only the pad skips unused voices.
struct Chord {
    int bass;
    int tones[4];  // 0 marks an unused voice
};

constexpr Chord kProgression[kBars] = {
    {36, {55, 60, 64, 0}}, {43, {55, 59, 62, 0}}, {45, {57, 60, 64, 0}}, {41, {57, 60, 65, 0}},
    {36, {55, 60, 64, 0}}, {43, {55, 59, 62, 0}}, {41, {57, 60, 65, 0}}, {43, {55, 59, 62, 65}},
};

// Two phrases over the progression; the last bar walks down to the loop's first note.
const std::vector<Note>& Melody() {
    static const std::vector<Note>& notes = *new std::vector<Note>([] {
        // Pairs of MIDI note and length in beats. A zero length ends the bar early, and the
        // lengths in each bar add up to 4.
        const float bars[kBars][6][2] = {
            {{76, 1}, {79, 0.5f}, {76, 0.5f}, {72, 1}, {74, 0.5f}, {76, 0.5f}},
            {{74, 1}, {71, 0.5f}, {74, 0.5f}, {79, 2}, {0, 0}, {0, 0}},
            {{76, 1}, {72, 0.5f}, {76, 0.5f}, {81, 1}, {79, 1}, {0, 0}},
            {{77, 1.5f}, {76, 0.5f}, {74, 1}, {72, 1}, {0, 0}, {0, 0}},
            {{76, 0.5f}, {76, 0.5f}, {79, 1}, {84, 1}, {83, 0.5f}, {81, 0.5f}},
            {{79, 1.5f}, {74, 0.5f}, {79, 1}, {83, 1}, {0, 0}, {0, 0}},
            {{81, 1}, {77, 0.5f}, {81, 0.5f}, {84, 1}, {81, 1}, {0, 0}},
            {{79, 1}, {77, 0.5f}, {76, 0.5f}, {74, 1}, {71, 1}, {0, 0}},
        };
        std::vector<Note> out;
        for (int bar = 0; bar < kBars; ++bar) {
            // The start is taken from the bar number, so a bar with too few beats would leave a
            // gap and not shift the bars after it.
            float beat = static_cast<float>(bar * kBeatsPerBar);
            for (const auto& n : bars[bar]) {
                if (n[1] <= 0.0f) break;
                out.push_back({beat, n[1], static_cast<int>(n[0])});
                beat += n[1];
            }
        }
        return out;
    }());
    return notes;
}

// Rounds to the nearest sample: half a beat is 11025, and 2.75 beats, 60637.5, becomes 60638.
long BeatToSample(float beat) { return std::lround(beat * kBeatSamples); }

// A soft mallet: the fundamental rings, a bright partial gives the strike.
Signal MalletNote(float hz, float lengthSec) {
    // The extra 0.6 s holds the ring-out. By then the gate has fallen to exp(-7.5), about 0.0006,
    // so the cut at the end needs no fade.
    const float total = lengthSec + 0.6f;
    Signal s(Samples(total));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        const float gate = t < lengthSec ? 1.0f : std::exp(-(t - lengthSec) / 0.08f);
        const float body = Envelope(t, 0.004f, 0.5f) * SineTable().At(hz * t);
        const float strike = 0.3f * Envelope(t, 0.001f, 0.05f) * SineTable().At(4.0 * hz * t);
        // The quarter-cycle offset starts this partial at its crest; the 2 ms attack from zero
        // keeps that from clicking.
        const float shimmer = 0.12f * Envelope(t, 0.002f, 0.18f) * SineTable().At(2.0 * hz * t + 0.25);
        s[i] = gate * (body + strike + shimmer);
    }
    return s;
}

Signal PadChord(const Chord& chord, float lengthSec) {
    static const Wavetable& soft = *new Wavetable({1.0f, 0.45f, 0.22f, 0.12f, 0.07f, 0.04f});
    const float attack = 0.35f, release = 0.6f;
    Signal s(Samples(lengthSec + release));
    for (const int midi : chord.tones) {
        if (midi == 0) continue;
        const float hz = MidiToHz(static_cast<float>(midi));
        // Two copies 0.3% below and above the pitch drift in and out of phase. At 220 Hz they are
        // 1.32 Hz apart, a slow beat that thickens the sound.
        for (const float detune : {0.997f, 1.003f}) {
            for (size_t i = 0; i < s.size(); ++i) {
                const float t = i * kDt;
                float env = std::min(1.0f, t / attack);
                // The release runs past the chord's length, so in the music it overlaps the rise
                // of the next chord.
                if (t > lengthSec) env *= std::max(0.0f, 1.0f - (t - lengthSec) / release);
                // Slow tremolo keeps the pad breathing.
                const float tremolo = 0.85f + 0.15f * std::sin(static_cast<float>(kTwoPi) * 0.5f * t);
                s[i] += env * tremolo * soft.At(hz * detune * t);
            }
        }
    }
    return s;
}

Signal BassNote(float hz, float lengthSec) {
    static const Wavetable& warm = *new Wavetable({1.0f, 0.35f, 0.12f});
    Signal s(Samples(lengthSec + 0.05f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // After a 6 ms rise the level settles from full towards 0.55, giving a plucked front on a
        // note that still holds until its release.
        float env = std::min(1.0f, t / 0.006f) * (0.55f + 0.45f * std::exp(-t / 0.15f));
        if (t > lengthSec) env *= std::max(0.0f, 1.0f - (t - lengthSec) / 0.05f);
        s[i] = env * warm.At(hz * t);
    }
    return s;
}

Signal Pluck(float hz) {
    Signal s(Samples(0.35f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        s[i] = Envelope(t, 0.002f, 0.11f) * (SineTable().At(hz * t) + 0.25f * SineTable().At(3.0 * hz * t));
    }
    FadeEdges(s, 0.0f, 0.02f);
    return s;
}

Signal Kick() {
    Signal s(Samples(0.3f));
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // The pitch falls from 140 Hz towards 45 Hz, so phase is summed step by step. Multiplying
        // the current frequency by t would give the wrong pitch during a sweep.
        phase += (45.0f + 95.0f * std::exp(-t / 0.035f)) * kDt;
        s[i] = Envelope(t, 0.002f, 0.12f) * SineTable().At(phase);
    }
    FadeEdges(s, 0.0f, 0.03f);
    return s;
}

Signal NoiseHit(std::uint64_t seed, float lengthSec, float tauSec, float lowCut, float highCut,
                float toneHz) {
    Rng rng(seed);
    HighPass hp;
    LowPass lp;
    Signal s(Samples(lengthSec));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // The two filters keep the band between lowCut and highCut. They carry state, so they must
        // run on every sample.
        const float n = lp.Run(hp.Run(rng.Signed(), lowCut), highCut);
        // A toneHz of 0 leaves pure noise, as the hi-hat style hits need; a positive value adds a
        // short pitched knock.
        const float tone =
            toneHz > 0.0f ? 0.5f * Envelope(t, 0.001f, 0.03f) * SineTable().At(toneHz * t) : 0.0f;
        s[i] = Envelope(t, 0.001f, tauSec) * n + tone;
    }
    FadeEdges(s, 0.0f, 0.01f);
    return s;
}

}  // namespace

int Samples(float seconds) { return static_cast<int>(std::lround(seconds * kSampleRate)); }

// Note 69 is 440 Hz and 12 steps double the frequency, so 81 gives 880 Hz.
float MidiToHz(float note) { return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f); }

// The first entry of harmonics is the fundamental. One point beyond the 2048 steps repeats the
// start of the cycle, so At can interpolate to its right-hand neighbour without wrapping. The sum
// is not normalised, so several harmonics can exceed 1.
Wavetable::Wavetable(const std::vector<float>& harmonics) : table_(2048 + 1) {
    for (size_t i = 0; i < table_.size(); ++i) {
        const double x = kTwoPi * static_cast<double>(i) / 2048.0;
        double v = 0.0;
        for (size_t h = 0; h < harmonics.size(); ++h)
            v += harmonics[h] * std::sin(x * static_cast<double>(h + 1));
        table_[i] = static_cast<float>(v);
    }
}

float Wavetable::At(double phaseCycles) const {
    // Takes any phase, including negative ones: 2.25 becomes 0.25, which reads entry 512, the
    // crest of a sine.
    const double frac = phaseCycles - std::floor(phaseCycles);
    const double pos = frac * 2048.0;
    // A tiny negative phase can round to a fraction of exactly 1, giving position 2048. The limit
    // keeps i + 1 inside the table, and f = 1 then reads the last entry.
    const int i = std::min(static_cast<int>(pos), 2047);
    const float f = static_cast<float>(pos - i);
    return table_[i] + (table_[i + 1] - table_[i]) * f;
}

// Adds to dst without resizing it. With wrap, a position past the end continues from the start,
// which is what carries note tails across the loop point; without it, samples outside dst are
// dropped.
void MixInto(Signal& dst, const Signal& src, long at, float gain, bool wrap) {
    const long n = static_cast<long>(dst.size());
    if (n == 0) return;
    for (size_t i = 0; i < src.size(); ++i) {
        long j = at + static_cast<long>(i);
        if (wrap) {
            j %= n;
            // The remainder of a negative number is negative in C++: with n = 10, position -3
            // stays -3 and is moved to 7.
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        dst[j] += gain * src[i];
    }
}

void FadeEdges(Signal& s, float fadeInSec, float fadeOutSec) {
    // Times must not be negative, since the count would turn into a huge size_t and the fade would
    // cover the whole signal. A time of 0 skips that fade, and one longer than the signal is cut
    // to its length.
    const size_t in = std::min(s.size(), static_cast<size_t>(Samples(fadeInSec)));
    const size_t out = std::min(s.size(), static_cast<size_t>(Samples(fadeOutSec)));
    for (size_t i = 0; i < in; ++i) {
        s[i] *= 0.5f - 0.5f * std::cos(static_cast<float>(std::numbers::pi) * i / in);
    }
    for (size_t i = 0; i < out; ++i) {
        // Reaches exactly zero on the last sample.
        const float k = static_cast<float>(i) / std::max<size_t>(1, out - 1);
        s[s.size() - 1 - i] *= 0.5f - 0.5f * std::cos(static_cast<float>(std::numbers::pi) * k);
    }
}

platform::AudioClip ToClip(const std::string& name, Signal s, float peak) {
    float loudest = 0.0f;
    for (const float v : s) loudest = std::max(loudest, std::abs(v));
    // Silence would divide by zero, so it gets a gain of 0. Otherwise a loudest sample of 2.0 with
    // peak 0.6 gives 0.3, and that sample ends at 19660 of 32767.
    const float gain = loudest > 0.0f ? peak / loudest : 0.0f;
    platform::AudioClip clip;
    clip.name = name;
    clip.sampleRate = kSampleRate;
    clip.samples.reserve(s.size());
    for (const float v : s) {
        clip.samples.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(v * gain, -1.0f, 1.0f) * 32767.0f)));
    }
    return clip;
}

Signal SynthPop() {
    Signal s(Samples(0.25f));
    Rng rng(0x909ull);
    HighPass hp;
    double phaseMain = 0.0, phaseSecond = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // The bubble's ring drops from bright to round as the film snaps shut.
        phaseMain += (640.0f + 520.0f * std::exp(-t / 0.02f)) * kDt;
        const float main = Envelope(t, 0.0015f, 0.045f) * SineTable().At(phaseMain);
        // Half the main phase sounds an octave lower and follows the same sweep. This relies on
        // phaseMain being left to grow: wrapping it to 0..1 first would make the halved phase
        // jump.
        const float body = 0.35f * Envelope(t, 0.003f, 0.07f) * SineTable().At(phaseMain * 0.5);
        // A smaller second bubble right after the first makes it sound wet.
        const float t2 = t - 0.032f;
        // The phase stands still until the second bubble starts, 32 ms in. Before that t2 is
        // negative, so the exponential would run to very high frequencies.
        if (t2 > 0.0f) phaseSecond += (1050.0f + 600.0f * std::exp(-t2 / 0.012f)) * kDt;
        const float second = 0.3f * Envelope(t2, 0.001f, 0.022f) * SineTable().At(phaseSecond);
        const float snap = 0.35f * Envelope(t, 0.0003f, 0.0025f) * hp.Run(rng.Signed(), 2500.0f);
        s[i] = main + body + second + snap;
    }
    FadeEdges(s, 0.001f, 0.03f);
    return s;
}

Signal SynthShoot() {
    Signal s(Samples(0.22f));
    Rng rng(0x5400ull);
    LowPass lp;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // A quick rising chirp over a breath of air: the bubble leaving the launcher.
        phase += (300.0f + 1400.0f * (1.0f - std::exp(-t / 0.06f))) * kDt;
        // The chirp climbs from 300 Hz towards 1700 Hz, but its envelope is dying by then; at 50
        // ms it has reached about 1090 Hz.
        const float chirp = Envelope(t, 0.004f, 0.05f) * SineTable().At(phase);
        const float air = 0.4f * Envelope(t, 0.01f, 0.07f) * lp.Run(rng.Signed(), 1800.0f);
        s[i] = chirp + air;
    }
    FadeEdges(s, 0.002f, 0.04f);
    return s;
}

Signal SynthLand() {
    Signal s(Samples(0.14f));
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // A soft knock: the bubble settling into the board.
        phase += (420.0f + 260.0f * std::exp(-t / 0.01f)) * kDt;
        // A ratio of 2.01 sits just off the octave, so the two partials drift against each other
        // and do not fuse into one clean note.
        s[i] = Envelope(t, 0.001f, 0.03f) * (SineTable().At(phase) + 0.4f * SineTable().At(phase * 2.01));
    }
    FadeEdges(s, 0.0005f, 0.03f);
    return s;
}

Signal SynthDrop() {
    Signal s(Samples(0.5f));
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // A falling slide with a wobble: bubbles tumbling off the board.
        phase += (900.0f * std::exp(-t / 0.25f) + 160.0f + 25.0f * std::sin(60.0f * t)) * kDt;
        // The slide starts near 1060 Hz and heads for 160 Hz. The wobble of 25 Hz either way
        // repeats about 9.5 times a second, as 60 * t is in radians.
        s[i] = Envelope(t, 0.01f, 0.2f) * SineTable().At(phase);
    }
    FadeEdges(s, 0.004f, 0.08f);
    return s;
}

Signal SynthRumble() {
    Signal s(Samples(0.6f));
    Rng rng(0x40bull);
    LowPass lp, lp2;
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // The board's step down: a low thud with grinding underneath.
        phase += (70.0f + 40.0f * std::exp(-t / 0.08f)) * kDt;
        const float thud = Envelope(t, 0.006f, 0.16f) * SineTable().At(phase);
        // Two low-passes in a row cut the highs more steeply than one. Each needs its own state,
        // hence lp and lp2.
        const float grind = 0.6f * Envelope(t, 0.02f, 0.2f) * lp2.Run(lp.Run(rng.Signed(), 400.0f), 300.0f);
        s[i] = thud + grind;
    }
    FadeEdges(s, 0.004f, 0.1f);
    return s;
}

Signal SynthExplosion() {
    Signal s(Samples(0.8f));
    Rng rng(0xB0Bull);
    LowPass roar, rumble, crackleTone;
    double phase = 0.0;
    float crackle = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        phase += (38.0f + 80.0f * std::exp(-t / 0.08f)) * kDt;
        // Driving tanh with up to 2.2 flattens the wave's crests near 0.98, which adds overtones
        // to a very low tone.
        const float thump = std::tanh(2.2f * Envelope(t, 0.002f, 0.2f) * SineTable().At(phase));
        // The burst darkens as it spreads: the low-pass closes over half a second.
        const float cutoff = 300.0f + 4200.0f * std::exp(-t / 0.12f);
        const float noise = Envelope(t, 0.003f, 0.22f) * roar.Run(rng.Signed(), cutoff);
        // A 120 Hz low-pass lets through little of the noise, so the gain of 4 brings it back to a
        // useful level.
        const float low = 4.0f * Envelope(t, 0.01f, 0.35f) * rumble.Run(rng.Signed(), 120.0f);
        // Debris: sparse clicks that thin out.
        if (t > 0.04f && rng.Unit() < 0.004f * std::exp(-t / 0.25f)) crackle = rng.Range(0.4f, 1.0f);
        // Each click fades to 1/e in about 66 samples, or 1.5 ms. A new click replaces what is
        // left of the previous one.
        crackle *= 0.985f;
        const float debris = 0.25f * crackleTone.Run(crackle * rng.Signed(), 3000.0f);
        // Gentle saturation glues the layers and adds grit without hard clipping.
        s[i] = std::tanh(1.3f * (0.8f * thump + 1.9f * noise + low + debris));
    }
    FadeEdges(s, 0.001f, 0.2f);
    return s;
}

Signal SynthFuse() {
    Signal s(Samples(1.0f));
    Rng rng(0xF05Eull);
    HighPass hiss;
    LowPass soften, flutter, crackleBand;
    float crack = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        // Flutter: slowly wandering loudness, like a fuse burning unevenly.
        const float wobble = 0.6f + 0.4f * std::clamp(flutter.Run(rng.Signed() * 6.0f, 12.0f), -1.0f, 1.0f);
        const float h = soften.Run(hiss.Run(rng.Signed(), 2800.0f), 9000.0f);
        // The chance per sample is scaled by the sample time, which averages 28 cracks a second at
        // any sample rate.
        if (rng.Unit() < 28.0f * kDt) crack = rng.Range(0.5f, 1.2f);
        crack *= 0.93f;
        const float pop = crackleBand.Run(crack * rng.Signed(), 5000.0f);
        s[i] = 0.55f * wobble * h + 0.9f * pop;
    }
    FadeEdges(s, 0.03f, 0.08f);
    return s;
}

Signal SynthClick() {
    Signal s(Samples(0.08f));
    Rng rng(0xC11Cull);
    HighPass hp;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        const float tick = Envelope(t, 0.0005f, 0.006f) * SineTable().At(1900.0 * t);
        const float tock = 0.6f * Envelope(t, 0.001f, 0.016f) * SineTable().At(720.0 * t);
        const float grit = 0.15f * Envelope(t, 0.0002f, 0.0012f) * hp.Run(rng.Signed(), 4000.0f);
        s[i] = tick + tock + grit;
    }
    FadeEdges(s, 0.0005f, 0.015f);
    return s;
}

Signal SynthBonk() {
    Signal s(Samples(0.14f));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = i * kDt;
        // A soft, dull knock falling in pitch: heard, but plainly not a pop.
        const double phase = 260.0 * t - 400.0 * t * t;
        // The phase is the integral of a falling pitch, 260 - 800 * t Hz, so it needs no running
        // sum. It ends near 148 Hz at 0.14 s; a much longer sound would take the pitch below zero.
        const float body = Envelope(t, 0.002f, 0.05f) * SineTable().At(phase);
        const float knock = 0.35f * Envelope(t, 0.001f, 0.012f) * SineTable().At(2.0 * phase);
        s[i] = body + knock;
    }
    FadeEdges(s, 0.001f, 0.03f);
    return s;
}

Signal SynthMusicLoop() {
    // 8 bars of 4 beats at 22050 samples make 705600 samples, or 16 s.
    const long total = static_cast<long>(kBars) * kBeatsPerBar * kBeatSamples;
    Signal mix(total, 0.0f);
    const float barSec = kBeatsPerBar * 60.0f / kBpm;

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = kProgression[bar];
        const long barStart = BeatToSample(static_cast<float>(bar * kBeatsPerBar));
        // The chord lasts 2 s plus a 0.6 s release, so the last bar's release lands on the first
        // bar.
        MixInto(mix, PadChord(chord, barSec), barStart, 0.035f, true);

        // Bass: root, a syncopated root, fifth, octave bounce.
        const float root = MidiToHz(static_cast<float>(chord.bass));
        struct Step {
            float beat, length;
            int semitones;
        };
        const Step bass[] = {
            {0.0f, 0.9f, 0}, {1.5f, 0.4f, 0}, {2.0f, 0.9f, 7}, {3.0f, 0.4f, 12}, {3.5f, 0.4f, 7}};
        for (const Step& n : bass) {
            // The factor 0.5 turns beats into seconds at 120 beats a minute and must change with
            // kBpm. Seven semitones multiply the root by about 1.5, a fifth.
            MixInto(mix, BassNote(root * std::pow(2.0f, n.semitones / 12.0f), n.length * 0.5f),
                    barStart + BeatToSample(n.beat), 0.2f, true);
        }
        // Arpeggio sparkle on eighths, an octave above the pad.
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        // The pattern uses tones 0 to 2 only, because the fourth is 0 in most chords and would
        // sound as note 12.
        for (int e = 0; e < 8; ++e) {
            MixInto(mix, Pluck(MidiToHz(static_cast<float>(chord.tones[pattern[e]] + 12))),
                    barStart + BeatToSample(e * 0.5f), 0.05f, true);
        }
        // Drums.
        const Signal kick = Kick();
        for (const float b : {0.0f, 2.0f, 2.75f}) {
            // The extra kick falls in every second bar. Comparing floats is exact here, as 2.75
            // has an exact binary form.
            if (b == 2.75f && bar % 2 == 0) continue;
            MixInto(mix, kick, barStart + BeatToSample(b), 0.38f, true);
        }
        for (const float b : {1.0f, 3.0f}) {
            MixInto(
                mix,
                NoiseHit(0xC1A9ull + bar * 7 + static_cast<int>(b), 0.25f, 0.07f, 900.0f, 6000.0f, 210.0f),
                barStart + BeatToSample(b), 0.16f, true);
        }
        for (int e = 0; e < 8; ++e) {
            // The offbeat eighths are the loud ones. The seed differs for each hit, so the noise
            // does not repeat audibly from one to the next.
            const float accent = e % 2 == 1 ? 1.0f : 0.55f;
            MixInto(mix, NoiseHit(0x4A7ull + bar * 16 + e, 0.08f, 0.018f, 7000.0f, 14000.0f, 0.0f),
                    barStart + BeatToSample(e * 0.5f), 0.09f * accent, true);
        }
        if (bar == kBars - 1) {
            // A little snare lead-in back to the top.
            for (const float b : {3.5f, 3.75f}) {
                // Multiplying by 4 gives seeds 14 and 15 apart from the base; truncating 3.5 and
                // 3.75 directly would give both hits the same noise.
                MixInto(mix,
                        NoiseHit(0xF111ull + static_cast<int>(b * 4), 0.2f, 0.05f, 900.0f, 6000.0f, 230.0f),
                        barStart + BeatToSample(b), 0.11f, true);
            }
        }
    }
    for (const Note& n : Melody()) {
        // Notes are held for 90% of their length, so a one-beat note holds for 0.45 s before its
        // gate starts to close and repeated notes stay distinct.
        const float lengthSec = n.length * 60.0f / kBpm * 0.9f;
        MixInto(mix, MalletNote(MidiToHz(static_cast<float>(n.midi)), lengthSec), BeatToSample(n.beat), 0.2f,
                true);
    }
    // No edge fade here: it would put a dip in the sound at each repeat, while the wrapped tails
    // already join the end to the start.
    return mix;
}

}  // namespace art
