#pragma once
// Sound synthesis building blocks and the game's sound recipes. Everything renders into float
// buffers at kSampleRate (nominally -1..1) and becomes a 16-bit clip only at the end.
#include <string>
#include <vector>

#include "platform/audio_clip.h"

namespace art {

constexpr int kSampleRate = 44100;

using Signal = std::vector<float>;

int Samples(float seconds);
float MidiToHz(float note);

// One cycle of a waveform built from harmonic amplitudes, read with linear interpolation.
class Wavetable {
  public:
    explicit Wavetable(const std::vector<float>& harmonics);
    float At(double phaseCycles) const;  // any phase; the fractional part picks the point

  private:
    std::vector<float> table_;
};

// Adds src into dst starting at sample `at`; with wrap set, samples past the end continue at the
// start, which is what makes a loop seamless.
void MixInto(Signal& dst, const Signal& src, long at, float gain, bool wrap = false);
void FadeEdges(Signal& s, float fadeInSec, float fadeOutSec);  // raised-cosine ramps
// Scales so the loudest sample sits at peak (0..1) and converts to 16-bit.
platform::AudioClip ToClip(const std::string& name, Signal s, float peak);

Signal SynthPop();        // "boom1": a bright bubbly pop with a slight pitch drop, ~0.25 s
Signal SynthExplosion();  // "bomb": low thump and noise burst, ~0.8 s
Signal SynthFuse();       // "bombFire": fuse hiss and crackle, ~1 s
Signal SynthShoot();      // "shoot": the launcher's chirp, ~0.2 s
Signal SynthLand();       // "land": a soft knock as a bubble settles, ~0.14 s
Signal SynthDrop();       // "drop": a falling slide for bubbles cut off the board, ~0.5 s
Signal SynthRumble();     // "descent": the board stepping down, ~0.6 s
Signal SynthClick();      // "buttonPress": a soft UI click, ~0.08 s
Signal SynthBonk();       // "tapRefused": a dull knock for a tap that selected nothing, ~0.14 s
Signal SynthMusicLoop();  // "background": a cheerful 16 s loop, seamless end to start

}  // namespace art
