// Synthesised sounds: the looping music and the short effects, all soft sine-based tones.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "catalog.h"

namespace assetgen {

namespace {

constexpr double kRate = 44100;

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A sound being mixed; `wrap` makes notes that run past the end continue at the start (loops).
struct Track {
  std::vector<float> s;
  bool wrap = false;
  explicit Track(double seconds, bool loop = false)
      : s(static_cast<size_t>(std::lround(seconds * kRate)), 0.0f), wrap(loop) {}
  void Add(size_t i, double v) {
    if (wrap)
      s[i % s.size()] += static_cast<float>(v);
    else if (i < s.size())
      s[i] += static_cast<float>(v);
  }
  void Normalise(double peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::abs(v));
    if (m > 0)
      for (float& v : s) v = static_cast<float>(v / m * peak);
  }
  // Short fades so a one-shot effect never starts or stops with a click.
  void Fade(double inSec, double outSec) {
    size_t in = static_cast<size_t>(inSec * kRate), out = static_cast<size_t>(outSec * kRate);
    for (size_t i = 0; i < in && i < s.size(); ++i) s[i] *= static_cast<float>(i) / in;
    for (size_t i = 0; i < out && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / out;
  }
};

struct Voice {
  double hz;          // start pitch
  double hzEnd = 0;   // end pitch for a glide (0: none)
  double attack = 0.005;
  double decay = 0.3;  // exponential decay time constant
  double length = 0.5;
  double gain = 0.5;
  double harmonic2 = 0.15;  // second and third partial, for a bell or music box colour
  double harmonic3 = 0.0;
};

void Play(Track& t, double at, const Voice& v) {
  size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(v.length * kRate);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    double time = i / kRate, k = time / v.length;
    double hz = v.hzEnd > 0 ? v.hz * std::pow(v.hzEnd / v.hz, k) : v.hz;
    phase += 2 * kPi * hz / kRate;
    double env = std::min(1.0, time / v.attack) * std::exp(-time / v.decay);
    env *= std::min(1.0, (v.length - time) / 0.01);  // release to silence at the end
    double x = std::sin(phase) + v.harmonic2 * std::sin(2 * phase) + v.harmonic3 * std::sin(3 * phase);
    t.Add(start + i, x * env * v.gain);
  }
}

void Noise(Track& t, double at, double length, double decay, double gain, uint64_t seed, double smooth) {
  Rng rng(seed);
  size_t start = static_cast<size_t>(at * kRate), n = static_cast<size_t>(length * kRate);
  double lp = 0, prev = 0;
  for (size_t i = 0; i < n; ++i) {
    double time = i / kRate;
    double white = rng.Uniform(-1, 1);
    lp += (white - lp) * smooth;  // one-pole low pass
    double hp = lp - prev;        // then a difference: a soft, airy hiss
    prev = lp;
    double env = std::min(1.0, time / 0.003) * std::exp(-time / decay) * std::min(1.0, (length - time) / 0.005);
    t.Add(start + i, hp * env * gain);
  }
}

void Effects(Output& out) {
  {
    Track t(0.12);  // Btn: a soft pop
    Play(t, 0, {880, 620, 0.002, 0.035, 0.12, 0.8, 0.2});
    t.Normalise(0.7);
    t.Fade(0.001, 0.01);
    out.Wav("Audio/Btn", t.s);
  }
  {
    Track t(0.06);  // Click: a tiny wooden tick
    Play(t, 0, {1750, 1400, 0.001, 0.012, 0.06, 0.7, 0.1});
    Noise(t, 0, 0.02, 0.006, 0.8, 3, 0.5);
    t.Normalise(0.6);
    t.Fade(0.0005, 0.005);
    out.Wav("Audio/Click", t.s);
  }
  {
    Track t(0.32);  // Ball: a glass marble plink
    Play(t, 0, {1318.5, 0, 0.001, 0.09, 0.32, 0.7, 0.0, 0.25});
    Play(t, 0, {2637, 0, 0.001, 0.04, 0.2, 0.25, 0.0});
    Play(t, 0, {330, 250, 0.002, 0.03, 0.08, 0.35, 0.0});
    t.Normalise(0.7);
    t.Fade(0.0005, 0.02);
    out.Wav("Audio/Ball", t.s);
  }
  {
    Track t(0.5);  // Right: two rising chime notes
    Play(t, 0, {NoteHz(84), 0, 0.003, 0.15, 0.3, 0.55, 0.25, 0.1});
    Play(t, 0.09, {NoteHz(91), 0, 0.003, 0.2, 0.41, 0.6, 0.25, 0.1});
    t.Normalise(0.7);
    t.Fade(0.001, 0.03);
    out.Wav("Audio/Right", t.s);
  }
  {
    Track t(0.4);  // Error: a gentle low double bonk
    Play(t, 0, {NoteHz(57), NoteHz(55), 0.004, 0.08, 0.18, 0.7, 0.35, 0.15});
    Play(t, 0.17, {NoteHz(53), NoteHz(51), 0.004, 0.1, 0.23, 0.7, 0.35, 0.15});
    t.Normalise(0.7);
    t.Fade(0.001, 0.03);
    out.Wav("Audio/Error", t.s);
  }
  {
    Track t(1.4);  // Win: a rising arpeggio into a bright chord
    const int notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
      Play(t, i * 0.11, {NoteHz(notes[i]), 0, 0.003, 0.12 + i * 0.05, 0.3 + i * 0.05, 0.4 + i * 0.08, 0.12});
    for (int n : {84, 88, 91, 96})
      Play(t, 0.58, {NoteHz(n), 0, 0.01, 0.35, 0.82, 0.35, 0.1});
    t.Normalise(0.75);
    t.Fade(0.002, 0.08);
    out.Wav("Audio/Win", t.s);
  }
  {
    Track t(1.3);  // Failed: three falling notes and a slow slide down
    const int notes[] = {67, 64, 62};
    for (int i = 0; i < 3; ++i)
      Play(t, i * 0.24, {NoteHz(notes[i]), 0, 0.01, 0.25, 0.26, 0.55, 0.12});
    Play(t, 0.72, {NoteHz(60), NoteHz(52), 0.01, 0.35, 0.58, 0.55, 0.12});
    t.Normalise(0.7);
    t.Fade(0.002, 0.08);
    out.Wav("Audio/Failed", t.s);
  }
}

// The music: four bars of I-vi-IV-V at 96 bpm (10 s), music box melody over a soft pad and bass.
void Music(Output& out) {
  const double beat = 60.0 / 96;
  Track t(16 * beat, true);
  const int roots[4] = {48, 45, 41, 43};  // C, A, F, G
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  // Melody in C major pentatonic, eighth notes; -1 is a rest.
  const int melody[32] = {76, 79, 81, 79, 76, 74, 72, -1, 72, 76, 74, 72, 69, -1, 72, 74,
                          77, 76, 72, 69, 72, -1, 74, 76, 79, 77, 74, 71, 74, -1, 76, -1};
  for (int bar = 0; bar < 4; ++bar) {
    double t0 = bar * 4 * beat;
    for (int n : chords[bar]) Play(t, t0, {NoteHz(n), 0, 0.25, 3.0, 4 * beat + 0.4, 0.16, 0.05});
    Play(t, t0, {NoteHz(roots[bar]), 0, 0.01, 0.5, 2 * beat, 0.45, 0.2});
    Play(t, t0 + 2 * beat, {NoteHz(roots[bar] + 7), 0, 0.01, 0.5, 2 * beat, 0.35, 0.2});
    for (int b = 0; b < 4; ++b) Noise(t, t0 + (b + 0.5) * beat, 0.09, 0.03, 0.12, 100 + bar * 4 + b, 0.7);
  }
  for (int i = 0; i < 32; ++i) {
    if (melody[i] < 0) continue;
    Play(t, i * beat / 2, {NoteHz(melody[i]), 0, 0.004, 0.35, 0.9, 0.32, 0.3, 0.08});
  }
  t.Normalise(0.7);
  out.Wav("Audio/BGM", t.s);
}

}  // namespace

void AddSounds(Jobs& jobs) {
  jobs.push_back({"sound-effects", Effects});
  jobs.push_back({"sound-music", Music});
}

}  // namespace assetgen
