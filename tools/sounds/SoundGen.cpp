// Makes every sound of the game from scratch (no samples): small additive and
// subtractive voices, a plucked string, filtered noise, and three pieces of
// music written as note lists. Writes mono OGG Vorbis files:
//
//   robotablas_soundgen <assets folder>      e.g. build/dev/robotablas_soundgen assets
//
// The output is committed under assets/audio/; run this again only when a
// sound is changed. Everything is deterministic (fixed seeds).
//
// Sections: voices; effects; music; encoding; main.

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
using Buffer = std::vector<float>;

// ---------------------------------------------------------------- voices

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }
// Cuts fractions off: 0.004 s is 176 samples. Negative times become 0, since converting a negative
// double to size_t is undefined.
size_t Samples(double seconds) { return size_t(std::max(0.0, seconds) * kRate); }

// Adds src into dst starting `at` seconds in, growing dst with silence when src reaches past its
// end. Sums may exceed 1, because main normalizes the finished clip. Do not pass the same buffer
// twice with a positive offset: the resize would change the src.size() the loop runs to.
void MixInto(Buffer& dst, const Buffer& src, double at, float gain = 1) {
  const size_t off = Samples(at);
  if (dst.size() < off + src.size()) dst.resize(off + src.size());
  for (size_t i = 0; i < src.size(); ++i) dst[off + i] += gain * src[i];
}

// Attack, then an exponential decay towards `sustain`, then a release.
float Envelope(double t, double dur, double attack, double decay, double sustain, double release) {
  // With an attack of 0 this branch is not taken for t >= 0, so there is no division by zero.
  if (t < attack) return float(t / attack);
  // With the ToneSpec defaults the level is 1 at 0.005 s and 0.4 + 0.6 / e, about 0.62, at 0.155
  // s. The lower limit on decay guards the division.
  double v = sustain + (1 - sustain) * std::exp(-(t - attack) / std::max(1e-4, decay));
  // The release scales whatever level the decay has reached and gets to zero at dur + release,
  // which is where Tone ends its buffer.
  if (t > dur) v *= std::max(0.0, 1 - (t - dur) / release);
  return float(v);
}

enum class Wave { Sine, Triangle, Soft, Square };

// A few harmonics only: bright enough to be cheerful, never buzzy.
double Osc(Wave w, double phase) {
  // Phase is in radians and may grow without limit; each shape is a sum of sines of its whole
  // multiples.
  const double s = std::sin(phase);
  switch (w) {
    case Wave::Sine:
      return s;
    case Wave::Triangle:
      // The first three terms of a triangle's Fourier series: odd harmonics falling with the
      // square of their number, with alternating signs.
      return (8 / (kPi * kPi)) * (s - std::sin(3 * phase) / 9 + std::sin(5 * phase) / 25);
    case Wave::Soft:
      return 0.8 * s + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
    case Wave::Square:
      // Odd harmonics falling as 1/n, cut off after the seventh. A note must stay under 22050 / 7
      // = 3150 Hz for that harmonic to fit below half the sample rate.
      return (4 / kPi) * (s + std::sin(3 * phase) / 3 + std::sin(5 * phase) / 5 + std::sin(7 * phase) / 7) * 0.7;
  }
  // Reached only with a value outside the enum; it gives every path a return value.
  return s;
}

// Times are in seconds. The release comes on top of dur, so the defaults make a buffer of 0.25 s,
// or 11025 samples.
struct ToneSpec {
  double hz = 440, hzEnd = 0;  // hzEnd > 0: glide
  double dur = 0.2;
  Wave wave = Wave::Sine;
  double attack = 0.005, decay = 0.15, sustain = 0.4, release = 0.05;
  double vibrato = 0;  // depth in semitones
  float gain = 0.5f;
};

// Runs an oscillator sample by sample, bending its pitch by glide and vibrato and shaping its
// loudness with Envelope.
Buffer Tone(const ToneSpec& s) {
  Buffer b(Samples(s.dur + s.release));
  double phase = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / kRate;
    // The glide moves by equal ratios, which the ear hears as even: from 130 to 45 Hz the halfway
    // pitch is about 76 Hz. Past dur the exponent stays at 1, so the release holds hzEnd.
    double hz = s.hzEnd > 0 ? s.hz * std::pow(s.hzEnd / s.hz, std::min(1.0, t / s.dur)) : s.hz;
    // Wobbles 5.5 times a second. A depth of 0.5 semitones moves the pitch by up to about 3
    // percent either way.
    if (s.vibrato > 0) hz *= std::pow(2.0, s.vibrato * std::sin(2 * kPi * 5.5 * t) / 12);
    // The phase is summed step by step instead of computed from t, so a changing pitch bends the
    // wave without a jump.
    phase += 2 * kPi * hz / kRate;
    b[i] = s.gain * Envelope(t, s.dur, s.attack, s.decay, s.sustain, s.release) * float(Osc(s.wave, phase));
  }
  return b;
}

// A struck bell: a few inharmonic partials that fade at different speeds.
Buffer Bell(double hz, double dur, float gain = 0.4f) {
  // The highest partial, 5.4 times hz, must stay below 22050 Hz. The highest bell used is note
  // 100, 2637 Hz, whose top partial lies near 14.2 kHz.
  static const double ratio[] = {1.0, 2.0, 2.76, 5.4};
  static const double amp[] = {1.0, 0.45, 0.25, 0.1};
  // Scales each partial's time constant, 0.35 * dur for the first. That one is still at about 6
  // percent when the buffer ends, so a bell used alone relies on Declick for a quiet finish.
  static const double fade[] = {1.0, 0.6, 0.35, 0.2};
  Buffer b(Samples(dur));
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / kRate;
    double v = 0;
    for (int p = 0; p < 4; ++p)
      v += amp[p] * std::exp(-t / (dur * 0.35 * fade[p])) * std::sin(2 * kPi * hz * ratio[p] * t);
    // A 2 ms ramp softens the onset while still sounding like a strike.
    b[i] = gain * float(v * std::min(1.0, t / 0.002));
  }
  return b;
}

// A plucked string (Karplus-Strong), warm and short.
Buffer Pluck(double hz, double dur, float gain = 0.45f, uint32_t seed = 7) {
  // The seed fixes the starting noise, so the same arguments give the same string again.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  // One cycle in whole samples: 440 Hz gives 100.2, cut to 100. At least two are needed so that
  // each sample has a neighbour other than itself.
  const size_t period = std::max<size_t>(2, size_t(kRate / hz));
  std::vector<float> ring(period);
  for (auto& r : ring) r = u(rng);
  Buffer b(Samples(dur));
  size_t idx = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const size_t next = (idx + 1) % period;
    const float v = ring[idx];
    // The sample just played is replaced by its average with the next one, slightly reduced.
    // Averaging wears down high frequencies first, so the noise mellows into a tone. A high note
    // has a shorter ring, goes round more often and so dies away sooner.
    ring[idx] = 0.5f * (ring[idx] + ring[next]) * 0.996f;
    idx = next;
    b[i] = gain * v;
  }
  return b;
}

// Noise through a sweeping band-pass: whooshes, swishes, the tick of a clock.
Buffer Swish(double dur, double hzFrom, double hzTo, float gain = 0.4f, double q = 2.0, uint32_t seed = 3) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(-1, 1);
  Buffer b(Samples(dur));
  double low = 0, band = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    const double t = double(i) / kRate, x = t / dur;
    // Sweeps by equal ratios: 400 to 3000 Hz passes about 1095 Hz halfway.
    const double hz = hzFrom * std::pow(hzTo / hzFrom, x);
    // Tuning coefficient of a state-variable filter. Capping the pitch at a sixth of the rate,
    // 7350 Hz, keeps it at 2 * sin(30 degrees) = 1 or less, since the filter grows unstable when
    // it is tuned too high. Hat, sweeping from 7000 to 8000 Hz, reaches the cap about a third of
    // the way through.
    const double f = 2 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
    const double in = u(rng);
    // The order matters: low takes the previous band, high takes the new low, and band takes the
    // new high. A larger q damps band less, giving a narrower and more tonal noise.
    low += f * band;
    const double high = in - low - band / q;
    band += f * high;
    // Half a sine over the clip: silent at both ends and loudest in the middle.
    const double env = std::sin(kPi * std::min(1.0, x));
    b[i] = gain * float(band * env);
  }
  return b;
}

// Scales the clip so that its largest absolute sample equals peak, raising quiet clips as well as
// lowering loud ones. Empty or silent input is left alone, since there is nothing to divide by.
void Normalize(Buffer& b, float peak) {
  float m = 0;
  for (float v : b) m = std::max(m, std::abs(v));
  if (m > 0)
    for (float& v : b) v *= peak / m;
}

// Short fades at both ends so no clip clicks.
void Declick(Buffer& b) {
  // 176 samples at each end, or half the clip if it is shorter, so the two fades do not overlap.
  // The outermost samples become exactly zero.
  const size_t n = std::min(b.size() / 2, Samples(0.004));
  for (size_t i = 0; i < n; ++i) {
    const float g = float(i) / float(n);
    b[i] *= g;
    b[b.size() - 1 - i] *= g;
  }
}

// Notes one after another: {midi, seconds}; midi < 0 is a rest.
Buffer Melody(const std::vector<std::pair<int, double>>& notes, const std::function<Buffer(double, double)>& voice) {
  Buffer out;
  double t = 0;
  for (auto [m, d] : notes) {
    // The voice gets pitch and length and may return more than d seconds; the surplus rings on
    // under the next note, as t moves on by d only. A rest moves the time without adding samples,
    // so one at the end does not lengthen the result.
    if (m >= 0) MixInto(out, voice(NoteHz(m), d), t);
    t += d;
  }
  return out;
}

// ---------------------------------------------------------------- effects

struct Effect {
  // Becomes the file name without its extension, so two effects with the same name would overwrite
  // each other.
  std::string name;
  // Called from main after Effects() has returned, so a recipe must own what it captures.
  std::function<Buffer()> make;
};

// A short blip gliding from hzFrom to hzTo, rising or falling by their order. It lasts 0.03 s
// longer than dur because of the release.
Buffer Pop(double hzFrom, double hzTo, double dur) {
  ToneSpec s;
  s.hz = hzFrom;
  s.hzEnd = hzTo;
  s.dur = dur;
  s.wave = Wave::Soft;
  s.decay = dur * 0.5;
  s.sustain = 0.1;
  s.release = 0.03;
  return Tone(s);
}

Buffer Chirp(std::vector<int> notes, double step, Wave w, double vib = 0.0) {
  Buffer out;
  for (size_t i = 0; i < notes.size(); ++i) {
    ToneSpec s;
    s.hz = NoteHz(notes[i]);
    // Each note slides up by 3 percent, about half a semitone, which gives it a voice-like lilt.
    s.hzEnd = NoteHz(notes[i]) * 1.03;
    s.dur = step;
    s.wave = w;
    s.decay = step;
    s.sustain = 0.6;
    s.release = 0.04;
    s.vibrato = vib;
    // Notes start a step apart, but each lasts 0.04 s longer, so its release overlaps the next
    // one.
    MixInto(out, Tone(s), i * step);
  }
  return out;
}

// `step` is the distance between starts and `ring` the length of each note. With 0.07 and 0.5 the
// third note starts at 0.14 s and ends at 0.64 s, so the notes blend into a chord.
Buffer Arp(std::vector<int> notes, double step, double ring, bool bells = true) {
  Buffer out;
  for (size_t i = 0; i < notes.size(); ++i) {
    // A seed of its own for each pluck, so that repeated pitches do not begin with identical
    // noise.
    const Buffer n = bells ? Bell(NoteHz(notes[i]), ring) : Pluck(NoteHz(notes[i]), ring, 0.45f, uint32_t(i + 1));
    MixInto(out, n, i * step);
  }
  return out;
}

Buffer Chord(std::vector<int> notes, double dur, Wave w) {
  Buffer out;
  for (int m : notes) {
    ToneSpec s;
    s.hz = NoteHz(m);
    s.dur = dur;
    s.wave = w;
    s.attack = 0.01;
    s.decay = dur * 0.6;
    s.sustain = 0.3;
    s.release = 0.2;
    s.gain = 0.3f;
    MixInto(out, Tone(s), 0);
  }
  return out;
}

// Gains inside a recipe only balance its layers against each other, because main brings every
// finished clip to the same peak. Numbered names are variants of one sound.
std::vector<Effect> Effects() {
  std::vector<Effect> e;
  e.push_back({"buttonForward_1", [] {
                 auto b = Pop(520, 880, 0.07);
                 // The second pop enters at 45 ms, before the first has finished at 100 ms, so the
                 // two are heard as one quick gesture.
                 MixInto(b, Pop(780, 1300, 0.06), 0.045, 0.8f);
                 return b;
               }});
  e.push_back({"buttonForward_2", [] {
                 auto b = Pop(560, 940, 0.07);
                 MixInto(b, Pop(840, 1400, 0.06), 0.045, 0.8f);
                 return b;
               }});
  e.push_back({"buttonBack_1", [] {
                 auto b = Pop(880, 520, 0.07);
                 MixInto(b, Pop(660, 390, 0.07), 0.05, 0.8f);
                 return b;
               }});
  e.push_back({"buttonBack_2", [] {
                 auto b = Pop(820, 490, 0.07);
                 MixInto(b, Pop(620, 370, 0.07), 0.05, 0.8f);
                 return b;
               }});
  for (int i = 0; i < 3; ++i)
    e.push_back({"keyTap_" + std::to_string(i + 1), [i] {
                   // i is captured by value, as the loop is long over when the recipe runs. Each
                   // variant shifts the pitches and takes another noise seed.
                   auto b = Swish(0.035, 1800 + 300 * i, 1200 + 200 * i, 0.5f, 6, 11 + i);
                   MixInto(b, Pop(700 + 60 * i, 500 + 40 * i, 0.04), 0, 0.5f);
                   return b;
                 }});
  // Right: C major, F major and G major arpeggios with a bell on top.
  const int roots[] = {72, 77, 79};
  for (int i = 0; i < 3; ++i)
    e.push_back({"right_" + std::to_string(i + 1), [r = roots[i]] {
                   auto b = Arp({r, r + 4, r + 7}, 0.07, 0.5);
                   // The three notes start at 0, 0.07 and 0.14 s, so the octave bell at 0.21 s
                   // falls on the next step of the same rhythm.
                   MixInto(b, Bell(NoteHz(r + 12), 0.7, 0.5f), 0.21);
                   return b;
                 }});
  // Two notes falling by four semitones, here and in the next one.
  e.push_back({"wrong_1", [] { return Chirp({64, 60}, 0.16, Wave::Triangle, 0.3); }});
  e.push_back({"wrong_2", [] { return Chirp({62, 58}, 0.16, Wave::Triangle, 0.3); }});
  e.push_back({"combo_1", [] { return Arp({76, 79, 84, 88, 91}, 0.045, 0.35); }});
  e.push_back({"combo_2", [] { return Arp({77, 81, 84, 89, 93}, 0.045, 0.35); }});
  e.push_back({"skip", [] { return Swish(0.35, 400, 3000, 0.5f, 3); }});
  e.push_back({"countdownTick", [] {
                 auto b = Swish(0.03, 3500, 2500, 0.6f, 8, 5);
                 MixInto(b, Bell(1760, 0.08, 0.2f), 0);
                 return b;
               }});
  e.push_back({"go", [] {
                 auto b = Chord({72, 76, 79, 84}, 0.45, Wave::Square);
                 MixInto(b, Bell(NoteHz(84), 0.8, 0.4f), 0);
                 return b;
               }});
  // Closing sweeps upwards and opening runs the same range downwards, with different noise seeds.
  e.push_back({"curtainClose", [] { return Swish(0.55, 300, 1500, 0.5f, 1.5, 21); }});
  e.push_back({"curtainOpen", [] { return Swish(0.55, 1500, 300, 0.5f, 1.5, 22); }});
  e.push_back({"panelShow", [] { return Pop(440, 990, 0.12); }});
  e.push_back({"panelHide", [] { return Pop(990, 440, 0.12); }});
  e.push_back({"levelUp", [] {
                 auto b = Arp({67, 72, 76, 79, 84}, 0.08, 0.6);
                 // Five notes at 0.08 s take 0.4 s, so the chord enters just as the run is
                 // complete.
                 MixInto(b, Chord({72, 76, 79}, 0.5, Wave::Soft), 0.4);
                 return b;
               }});
  e.push_back({"segmentFilled", [] { return Bell(NoteHz(88), 0.45, 0.5f); }});
  e.push_back({"newHighScore", [] {
                 return Melody({{72, 0.1}, {72, 0.1}, {72, 0.1}, {79, 0.35}, {76, 0.12}, {79, 0.5}},
                               [](double hz, double d) {
                                 ToneSpec s;
                                 s.hz = hz;
                                 s.dur = d;
                                 s.wave = Wave::Square;
                                 s.decay = 0.2;
                                 s.sustain = 0.6;
                                 s.vibrato = 0.15;
                                 return Tone(s);
                               });
               }});
  e.push_back({"expPour_1", [] { return Pop(1200, 1600, 0.03); }});
  e.push_back({"expPour_2", [] { return Pop(1350, 1800, 0.03); }});
  e.push_back({"batteryFly", [] {
                 auto b = Swish(0.5, 500, 4000, 0.45f, 4, 31);
                 // The rising pop lasts 0.48 s with its release, nearly as long as the swish, and
                 // gives the noise a pitch to follow.
                 MixInto(b, Pop(300, 1200, 0.45), 0, 0.3f);
                 return b;
               }});
  e.push_back({"batteryExplode", [] {
                 auto b = Swish(0.3, 2000, 200, 0.6f, 0.8, 41);
                 MixInto(b, Arp({88, 91, 96, 100}, 0.05, 0.3), 0.05, 0.6f);
                 return b;
               }});
  e.push_back({"unlockSparkle", [] { return Arp({84, 88, 91, 96, 91, 96, 100}, 0.05, 0.5); }});
  // This list is gone once the function returns, which is why each recipe below captures a copy of
  // its notes.
  const std::vector<std::vector<int>> happy = {{72, 79, 84}, {76, 84}, {72, 76, 79, 84}};
  for (size_t i = 0; i < happy.size(); ++i)
    e.push_back({"robotHappy_" + std::to_string(i + 1), [n = happy[i]] { return Chirp(n, 0.07, Wave::Square, 0.5); }});
  e.push_back({"robotSad_1", [] { return Chirp({67, 63}, 0.2, Wave::Square, 0.6); }});
  e.push_back({"robotSad_2", [] { return Chirp({65, 64, 60}, 0.15, Wave::Square, 0.6); }});
  e.push_back({"logoJingle", [] {
                 auto b = Arp({60, 64, 67, 72, 76}, 0.09, 0.9, false);
                 // Five plucks at 0.09 s end their run at 0.45 s, where the bell and the chord
                 // come in together.
                 MixInto(b, Bell(NoteHz(84), 1.2, 0.45f), 0.45);
                 MixInto(b, Chord({60, 64, 67, 72}, 0.9, Wave::Soft), 0.45, 0.6f);
                 return b;
               }});
  e.push_back({"victory", [] {
                 auto b = Melody({{67, 0.12}, {72, 0.12}, {76, 0.12}, {79, 0.24}, {76, 0.12}, {79, 0.6}},
                                 [](double hz, double d) {
                                   ToneSpec s;
                                   s.hz = hz;
                                   s.dur = d;
                                   s.wave = Wave::Square;
                                   s.decay = 0.25;
                                   s.sustain = 0.5;
                                   s.vibrato = 0.1;
                                   return Tone(s);
                                 });
                 // The notes before the last add up to 0.12 * 4 + 0.24 = 0.72 s, so the chord
                 // lands together with the long final note.
                 MixInto(b, Chord({60, 64, 67, 72}, 0.8, Wave::Soft), 0.72, 0.7f);
                 return b;
               }});
  e.push_back({"defeat", [] {
                 return Melody({{72, 0.18}, {71, 0.18}, {69, 0.18}, {67, 0.5}}, [](double hz, double d) {
                   ToneSpec s;
                   s.hz = hz;
                   s.dur = d;
                   s.wave = Wave::Triangle;
                   s.decay = 0.3;
                   s.sustain = 0.5;
                   s.vibrato = 0.2;
                   return Tone(s);
                 });
               }});
  return e;
}

// ---------------------------------------------------------------- music

struct Song {
  // Render turns beats into seconds with this; bars are counted as four beats.
  double bpm;
  int bars;
  // Each entry needs three notes, because Render reads index 2 for the bass and the plucks.
  std::vector<std::vector<int>> chords;        // one per bar, repeated; midi of a triad
  // Pairs of midi note and length, negative for a rest. The tune runs on its own clock from the
  // start of the song and is not aligned to the bars, so its lengths alone decide which chord a
  // note meets.
  std::vector<std::pair<int, double>> melody;  // beats
  bool loop;
  int drums;  // 0 none, 1 light, 2 lively
};

// The quick drop from 130 to 45 Hz makes the thump, and a sustain of 0 lets it die away instead of
// humming.
Buffer Kick() {
  ToneSpec s;
  s.hz = 130;
  s.hzEnd = 45;
  s.dur = 0.16;
  s.decay = 0.07;
  s.sustain = 0;
  s.release = 0.04;
  s.gain = 0.8f;
  return Tone(s);
}
Buffer Snare() { return Swish(0.14, 1800, 1200, 0.45f, 0.7, 51); }
Buffer Hat() { return Swish(0.04, 7000, 8000, 0.25f, 4, 61); }

// Lays bass, plucks, pad and drums down bar by bar, then the tune over the whole, all summed into
// one buffer. At 112 bpm a beat is 0.536 s, so 16 bars last about 34.3 s.
Buffer Render(const Song& song) {
  const double beat = 60.0 / song.bpm;
  const double total = song.bars * 4 * beat;
  Buffer out;
  // Rendered once and mixed in at each hit, since the drums do not change with the chord.
  const Buffer kick = Kick(), snare = Snare(), hat = Hat();
  for (int bar = 0; bar < song.bars; ++bar) {
    // Four chords over 16 bars are played four times round.
    const auto& ch = song.chords[size_t(bar) % song.chords.size()];
    const double t0 = bar * 4 * beat;
    // Bass: root and fifth in eighths, a triangle an octave or two down.
    for (int k = 0; k < 8; ++k) {
      // The fourth and eighth eighths take the third chord tone, the others the root. 24 semitones
      // down puts a C at 60 on 36.
      const int m = (k % 4 == 3 ? ch[2] : ch[0]) - 24;
      ToneSpec s;
      s.hz = NoteHz(m);
      s.dur = beat * 0.45;
      s.wave = Wave::Triangle;
      s.decay = 0.15;
      s.sustain = 0.5;
      s.gain = 0.32f;
      MixInto(out, Tone(s), t0 + k * beat / 2);
    }
    // Plucked chord tones going up and down in eighths.
    const int order[8] = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int k = 0; k < 8; ++k)
      MixInto(out, Pluck(NoteHz(ch[size_t(order[k])]), beat * 0.9, 0.18f, uint32_t(bar * 8 + k + 1)),
              t0 + k * beat / 2);
    // A soft pad under everything.
    for (int m : ch) {
      ToneSpec s;
      s.hz = NoteHz(m - 12);
      // The pad fills the bar, and its 0.4 s release overlaps the 0.3 s attack of the next, so the
      // chords melt into each other.
      s.dur = 4 * beat;
      s.wave = Wave::Sine;
      s.attack = 0.3;
      s.decay = 2;
      s.sustain = 0.7;
      s.release = 0.4;
      s.gain = 0.07f;
      MixInto(out, Tone(s), t0);
    }
    if (song.drums > 0) {
      for (int k = 0; k < 4; ++k) {
        // Kick on the first and third beats. Lively songs add a softer one on the second and
        // fourth, under the snare.
        if (k % 2 == 0 || song.drums > 1) MixInto(out, kick, t0 + k * beat, k % 2 == 0 ? 1.0f : 0.6f);
        if (k % 2 == 1) MixInto(out, snare, t0 + k * beat, song.drums > 1 ? 0.8f : 0.5f);
      }
      // Four hats on the beats for light drums, eight in half beats for lively ones.
      for (int k = 0; k < (song.drums > 1 ? 8 : 4); ++k)
        MixInto(out, hat, t0 + k * beat * (song.drums > 1 ? 0.5 : 1), 0.7f);
    }
  }
  // The tune: a bell-and-square lead.
  double t = 0;
  for (auto [m, beats] : song.melody) {
    if (m >= 0) {
      ToneSpec s;
      s.hz = NoteHz(m);
      // Stops at 85 percent of its length, so repeated notes are heard apart.
      s.dur = beats * beat * 0.85;
      s.wave = Wave::Soft;
      s.decay = 0.25;
      s.sustain = 0.55;
      s.vibrato = 0.08;
      s.gain = 0.3f;
      MixInto(out, Tone(s), t);
      // A faint bell an octave higher marks each note's start; its length is limited to one
      // second.
      MixInto(out, Bell(NoteHz(m + 12), std::min(1.0, beats * beat), 0.08f), t);
    }
    t += beats * beat;
  }
  // The length by the bars, which may be less than out.size() because the last notes ring on.
  const size_t n = Samples(total);
  if (song.loop) {
    // Fold the tail that rings past the end back onto the start: a seamless loop.
    for (size_t i = n; i < out.size(); ++i) out[i - n] += out[i];
  }
  // A loop is cut to exactly its bars after the fold, so that the repeat stays in time. Another
  // song keeps its ringing tail, or is filled with silence up to its bars.
  out.resize(song.loop ? n : std::max(n, out.size()));
  return out;
}

Song MenuSong() {
  Song s;
  s.bpm = 112;
  s.bars = 16;
  s.loop = true;
  s.drums = 1;
  s.chords = {{60, 64, 67}, {67, 71, 74}, {69, 72, 76}, {65, 69, 72}};  // C G Am F
  const std::vector<std::pair<int, double>> a = {{72, 1}, {76, 1}, {79, 1.5}, {76, 0.5}, {74, 1}, {71, 1}, {74, 2},
                                                 {72, 1}, {76, 1}, {81, 1.5}, {79, 0.5}, {77, 1}, {76, 1}, {74, 2}};
  const std::vector<std::pair<int, double>> b = {{76, 0.5}, {77, 0.5}, {79, 1}, {84, 1},   {79, 1},   {79, 0.5},
                                                 {77, 0.5}, {74, 1},   {71, 1}, {74, 1},   {72, 1},   {76, 1},
                                                 {77, 1},   {81, 1},   {79, 1}, {77, 0.5}, {76, 0.5}, {72, 2}};
  // Each part is 16 beats long, so the four together fill the 64 beats of 16 bars.
  for (auto* part : {&a, &b, &a, &b}) s.melody.insert(s.melody.end(), part->begin(), part->end());
  return s;
}

Song ActivitySong() {
  Song s;
  s.bpm = 138;
  s.bars = 16;
  s.loop = true;
  s.drums = 2;
  s.chords = {{69, 72, 76}, {65, 69, 72}, {60, 64, 67}, {67, 71, 74}};  // Am F C G
  // The -1 entries are rests of one beat.
  const std::vector<std::pair<int, double>> a = {
      {76, 0.5}, {76, 0.5}, {79, 0.5}, {76, 0.5}, {81, 1}, {79, 1},   {77, 0.5}, {76, 0.5}, {72, 1}, {-1, 1},
      {72, 1},   {76, 0.5}, {79, 0.5}, {84, 1},   {83, 1}, {79, 0.5}, {77, 0.5}, {74, 1},   {-1, 1}, {71, 1}};
  const std::vector<std::pair<int, double>> b = {
      {81, 0.5}, {79, 0.5}, {76, 0.5}, {79, 0.5}, {81, 1}, {84, 1},   {81, 0.5}, {77, 0.5}, {72, 1}, {77, 1},
      {76, 1},   {72, 0.5}, {76, 0.5}, {79, 1},   {84, 1}, {83, 0.5}, {79, 0.5}, {74, 1},   {79, 2}};
  for (auto* part : {&a, &b, &a, &b}) s.melody.insert(s.melody.end(), part->begin(), part->end());
  return s;
}

Song FanfareSong() {
  Song s;
  s.bpm = 120;
  s.bars = 4;
  // Keeps its last notes ringing past the fourth bar, and gets the fades in main that loops go
  // without.
  s.loop = false;
  s.drums = 1;
  s.chords = {{60, 64, 67}, {65, 69, 72}, {67, 71, 74}, {72, 76, 79}};
  // The lengths add up to 16 beats. The final note starts at beat 12, together with the fourth
  // chord.
  s.melody = {{67, 0.5}, {72, 0.5}, {76, 0.5}, {79, 2.5}, {77, 0.5}, {76, 0.5}, {74, 0.5},
              {72, 0.5}, {74, 2},   {71, 0.5}, {74, 0.5}, {79, 3},   {84, 4}};
  return s;
}

// ---------------------------------------------------------------- encoding

bool WriteOgg(const std::string& path, const Buffer& pcm, float quality) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  vorbis_info vi;
  vorbis_info_init(&vi);
  // One channel with variable bitrate. A nonzero result means that the encoder refused these
  // settings.
  if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
    std::fclose(f);
    return false;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_comment_add_tag(&vc, "ENCODER", "robotablas_soundgen");
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // A fixed serial number, where a random one would make the bytes differ from run to run.
  ogg_stream_init(&os, 20261223);
  ogg_packet h0, h1, h2;
  // Identification, comment and setup headers, which a decoder needs in this order before any
  // audio.
  vorbis_analysis_headerout(&vd, &vc, &h0, &h1, &h2);
  ogg_stream_packetin(&os, &h0);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_page og;
  // Flushing forces the headers out even if their page is not full, so that the audio begins on a
  // fresh page as Vorbis requires.
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    // pos never passes the end, as it grows by at most what is left, so the subtraction cannot
    // wrap. An empty clip goes straight to the end marker.
    const size_t n = std::min<size_t>(1024, pcm.size() - pos);
    if (n == 0) {
      // Zero samples tell the encoder that the input is over, so it can finish and mark the last
      // packet.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i) buf[0][i] = pcm[pos + i];
      vorbis_analysis_wrote(&vd, int(n));
      pos += n;
    }
    // The encoder holds samples back until it has enough for a block, so one chunk may yield no
    // block or several.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // Gives out a page only once enough data has gathered; the rest waits in the stream.
        while (ogg_stream_pageout(&os, &og)) {
          std::fwrite(og.header, 1, og.header_len, f);
          std::fwrite(og.body, 1, og.body_len, f);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    // The end marker has been sent and its blocks drained, so the loop stops even if no closing
    // page came out here. The flush below writes what is left.
    if (n == 0) eos = true;
  }
  while (ogg_stream_flush(&os, &og)) {
    std::fwrite(og.header, 1, og.header_len, f);
    std::fwrite(og.body, 1, og.body_len, f);
  }
  // The block goes before the dsp state it belongs to, and the info goes last because the dsp
  // state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  std::fclose(f);
  return true;
}
}  // namespace

// Returns 2 for wrong usage, 1 if any file could not be written and 0 otherwise. A failed file is
// reported and counted, and the remaining ones are still made.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <assets folder>\n", argv[0]);
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path root = argv[1];
  // Existing folders are fine, so the tool can be run again over its own output.
  fs::create_directories(root / "audio/fx");
  fs::create_directories(root / "audio/music");
  int failures = 0;
  for (auto& e : Effects()) {
    Buffer b = e.make();
    // Scaling comes first: the fades can only lower samples, so the peak stays at 0.8 or below.
    Normalize(b, 0.8f);
    Declick(b);
    const std::string path = (root / "audio/fx" / (e.name + ".ogg")).string();
    if (!WriteOgg(path, b, 0.2f)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  const std::pair<const char*, Song> songs[] = {
      {"menu", MenuSong()}, {"activity", ActivitySong()}, {"fanfare", FanfareSong()}};
  for (auto& [name, song] : songs) {
    Buffer b = Render(song);
    Normalize(b, 0.7f);
    // Fading a loop would put a short dip at every repeat and undo the seam that Render has folded
    // together.
    if (!song.loop) Declick(b);
    const std::string path = (root / "audio/music" / (std::string(name) + ".ogg")).string();
    if (!WriteOgg(path, b, 0.1f)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
