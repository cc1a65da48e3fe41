/*
 * Tones, plucked strings and filtered noise are computed sample by sample and summed into two
 * equally long float buffers through one panning mixer, so sounds may overlap freely. The drums
 * are layers of the same note and noise generators. Reverb, normalising, fading and tail folding
 * rework the whole buffer in place, so they must follow the sounds they are meant to affect. Noise
 * and plucks draw on one running random state, so adding, reordering or lengthening such a call
 * changes the noise of those after it.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorne {

namespace {
const double TAU = 6.283185307179586;

// Phase is counted in cycles and only its fraction matters, so callers can let it grow without
// wrapping it.
double osc(Synth::Wave w, double phase) {
  double p = phase - std::floor(phase);
  switch (w) {
    case Synth::Wave::Sine: return std::sin(TAU * p);
    case Synth::Wave::Triangle: return 4.0 * std::fabs(p - 0.5) - 1.0;
    case Synth::Wave::Square: return p < 0.5 ? 0.8 : -0.8;
    case Synth::Wave::Pulse25: return p < 0.25 ? 0.8 : -0.8;
    case Synth::Wave::Saw: return 2.0 * p - 1.0;
  }
  return 0.0;
}
}  // namespace

// The extra sample covers the rounding down: 0.5 s gives 22051 frames. _right takes its size from
// _left, which works because _left is declared first.
Synth::Synth(double seconds) : _left(size_t(seconds * RATE) + 1, 0.f), _right(_left.size(), 0.f) {}

// A xorshift generator, whose state must never be zero or it would stay there. The top 53 bits
// divided by 2^53 give 0 up to 1, then stretched to -1 up to 1.
double Synth::rnd() {
  _seed ^= _seed << 13;
  _seed ^= _seed >> 7;
  _seed ^= _seed << 17;
  return double(_seed >> 11) / 9007199254740992.0 * 2.0 - 1.0;
}

// Samples past the end are dropped, so generators may run over the buffer without checking its
// length.
void Synth::add(size_t i, double v, double pan) {
  if (i >= _left.size()) return;
  // Constant-power pan.
  double a = (pan + 1.0) * TAU / 8.0;
  // The root-of-two factor makes a centred sound reach both channels at exactly v; panned hard,
  // one side gets about 1.41 v and the other nothing.
  _left[i] += float(v * std::cos(a) * 1.41421356);
  _right[i] += float(v * std::sin(a) * 1.41421356);
}

int Synth::note_number(const std::string& name) {
  if (name.empty() || name[0] == 'r') return -1;
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  int n = base[(name[0] - 'A') % 7];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') n++, i++;
  else if (i < name.size() && name[i] == 'b') n--, i++;
  // With no digits the octave reads as 0. "C#5" gives 0 + 1 + 12 * 6 = 73, and "A4" gives 69.
  int octave = std::atoi(name.c_str() + i);
  return n + 12 * (octave + 1);
}

void Synth::note(double start, double dur, double freq, const Voice& v) {
  const size_t s0 = size_t(start * RATE);
  const double total = dur + v.release;
  const size_t n = size_t(total * RATE);
  double phase = 0, phase2 = 0, lp = 0;
  // With no cutoff the coefficient is 1, so the filter passes each sample unchanged.
  const double lp_k = v.cutoff > 0 ? 1.0 - std::exp(-TAU * v.cutoff / RATE) : 1.0;
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / RATE;
    double env;
    if (t < v.attack) env = t / v.attack;
    else if (t < v.attack + v.decay) env = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
    else env = v.sustain;
    // The release scales whatever the envelope gives at that moment, so a note shorter than its
    // attack still fades to nothing.
    if (t > dur) env *= std::max(0.0, 1.0 - (t - dur) / std::max(1e-4, v.release));
    double f = freq;
    // The slide is even in pitch, not in Hz: from 130 to 45 it passes about 76.5 halfway, then
    // holds 45 through the release.
    if (v.slide_to > 0) f = freq * std::pow(v.slide_to / freq, std::min(1.0, t / std::max(1e-4, dur)));
    if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato / 12.0 * std::sin(TAU * v.vibrato_rate * t) * std::min(1.0, t * 3));
    // Summing the phase step by step keeps the wave continuous while slide and vibrato change the
    // frequency.
    phase += f / RATE;
    double s = osc(v.wave, phase);
    if (v.harmonics > 0)
      s = (s + v.harmonics * (0.5 * std::sin(TAU * 2 * phase) + 0.25 * std::sin(TAU * 3 * phase))) /
          (1 + 0.75 * v.harmonics);
    if (v.detune != 0) {
      phase2 += f * std::pow(2.0, v.detune / 1200.0) / RATE;
      s = 0.5 * (s + osc(v.wave, phase2));
    }
    lp += lp_k * (s - lp);
    add(s0 + k, lp * env * v.amp, v.pan);
  }
}

void Synth::pluck(double start, double freq, double amp, double decay_s, double pan) {
  // The delay is a whole number of samples, so pitch is rounded: 440 Hz gives 100. The minimum of
  // 2 leaves each sample a distinct neighbour to average with.
  const size_t period = std::max<size_t>(2, size_t(RATE / freq));
  std::vector<double> line(period);
  for (auto& x : line) x = rnd();
  // Smooth the excitation twice: a softer, rounder pluck than white noise.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < period; ++i) line[i] = 0.5 * (line[i] + line[(i + 1) % period]);
  const size_t s0 = size_t(start * RATE), n = size_t(decay_s * RATE);
  // Damping per pass so the string fades over about decay_s.
  const double damp = std::pow(0.001, 1.0 / (decay_s * freq));
  double prev = 0, lp = 0;
  for (size_t k = 0; k < n; ++k) {
    size_t i = k % period;
    double cur = line[i];
    // Averaging neighbours drains high frequencies first, which gives the string its mellowing
    // decay.
    double next = 0.5 * (cur + line[(i + 1) % period]) * damp;
    line[i] = next;
    lp += 0.5 * (cur - lp);  // soften the attack's brightness
    // The last 200 samples ramp down so that the cut at n does not click.
    double fade = k + 200 > n ? double(n - k) / 200.0 : 1.0;
    add(s0 + k, lp * amp * fade, pan);
    prev = cur;
  }
  (void)prev;
}

void Synth::noise(double start, double dur, double f0, double f1, double amp, double q, double attack, double pan) {
  const size_t s0 = size_t(start * RATE), n = size_t(dur * RATE);
  // A trapezoidal state-variable filter: stable at any centre and Q.
  double ic1 = 0, ic2 = 0;
  const double k_damp = 1.0 / q;
  for (size_t k = 0; k < n; ++k) {
    double t = double(k) / RATE, x = t / dur;
    // The centre moves by equal ratios, so f0 and f1 must be positive. The cap at 0.45 of the rate
    // keeps the tangent below its pole at half the rate.
    double fc = std::min(f0 * std::pow(f1 / f0, x), RATE * 0.45);
    double g = std::tan(M_PI * fc / RATE);
    double a1 = 1.0 / (1.0 + g * (g + k_damp)), a2 = g * a1, a3 = g * a2;
    double in = rnd();
    double v3 = in - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    double band = v1 * k_damp;  // unity gain at the centre
    double env = std::min(1.0, t / attack) * std::pow(1.0 - x, 1.6);
    add(s0 + k, band * env * amp, pan);
  }
}

void Synth::kick(double start, double amp) {
  // The values follow the field order of Voice, ending at slide_to, so reordering those fields
  // would change the drums. Sustain is 0, so the tone is silent by 0.182 s, before its 0.2 s are
  // up.
  Voice v{Wave::Sine, amp, 0.002, 0.18, 0.0, 0.02, 0.0, 45.0};
  note(start, 0.2, 130.0, v);
  noise(start, 0.02, 2000, 800, amp * 0.3, 0.7);
}

void Synth::snare(double start, double amp) {
  noise(start, 0.18, 3500, 1800, amp, 0.6, 0.001);
  Voice v{Wave::Triangle, amp * 0.5, 0.001, 0.08, 0.0, 0.02, 0.0, 140.0};
  note(start, 0.09, 200.0, v);
}

void Synth::hat(double start, double amp, double pan) { noise(start, 0.05, 9000, 7000, amp, 2.0, 0.001, pan); }

void Synth::tom(double start, double freq, double amp, double decay_s) {
  // The drum's pitch drops to 70% of freq over the decay.
  Voice v{Wave::Sine, amp, 0.002, decay_s, 0.0, 0.05, 0.0, freq * 0.7};
  v.harmonics = 0.3;
  note(start, decay_s, freq, v);
  noise(start, 0.04, 1200, 400, amp * 0.25, 0.8);
}

void Synth::reverb(double mix, double room) {
  // Schroeder: four parallel combs and two allpasses per side, the right
  // side with slightly longer delays for width.
  auto process = [&](std::vector<float>& ch, int spread) {
    const int combs[4] = {1557 + spread, 1617 + spread, 1491 + spread, 1422 + spread};
    const int alls[2] = {225 + spread / 2, 556 + spread / 2};
    std::vector<double> out(ch.size(), 0.0);
    for (int d : combs) {
      std::vector<double> buf(d, 0.0);
      double lp = 0;
      for (size_t i = 0; i < ch.size(); ++i) {
        double y = buf[i % d];
        // The low-pass inside the loop makes high frequencies die sooner. Room is the loop gain
        // and must stay below 1 for the echoes to fade.
        lp = y * 0.6 + lp * 0.4;
        buf[i % d] = ch[i] + lp * room;
        out[i] += y * 0.25;
      }
    }
    for (int d : alls) {
      std::vector<double> buf(d, 0.0);
      for (size_t i = 0; i < ch.size(); ++i) {
        double b = buf[i % d];
        double y = -out[i] + b;
        buf[i % d] = out[i] + b * 0.5;
        out[i] = y;
      }
    }
    // The dry signal falls by only half the mix: 0.2 gives 0.9 dry plus 0.2 wet. The buffer does
    // not grow, so the tail needs room left at its end.
    for (size_t i = 0; i < ch.size(); ++i) ch[i] = float(ch[i] * (1.0 - mix * 0.5) + out[i] * mix);
  };
  process(_left, 0);
  process(_right, 23);
}

void Synth::normalize(double peak) {
  // The floor avoids dividing by zero on a silent buffer. One gain for both channels preserves the
  // stereo balance.
  float m = 1e-6f;
  for (size_t i = 0; i < _left.size(); ++i) m = std::max({m, std::fabs(_left[i]), std::fabs(_right[i])});
  float k = float(peak / m);
  for (size_t i = 0; i < _left.size(); ++i) _left[i] *= k, _right[i] *= k;
}

void Synth::fade(double fade_in, double fade_out) {
  const size_t n = _left.size(), a = size_t(fade_in * RATE), b = size_t(fade_out * RATE);
  for (size_t i = 0; i < std::min(a, n); ++i) _left[i] *= float(i) / a, _right[i] *= float(i) / a;
  for (size_t i = 0; i < std::min(b, n); ++i) {
    float k = float(i) / b;
    _left[n - 1 - i] *= k;
    _right[n - 1 - i] *= k;
  }
}

// Only one length of tail can fold back: anything beyond twice the length lands past n and is cut
// by the resize.
void Synth::wrap_tail(double length) {
  const size_t n = size_t(length * RATE);
  if (n >= _left.size()) return;
  for (size_t i = n; i < _left.size(); ++i) {
    _left[i - n] += _left[i];
    _right[i - n] += _right[i];
  }
  _left.resize(n);
  _right.resize(n);
}

bool Synth::write_wav(const std::string& path, bool mono) const {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const uint16_t channels = mono ? 1 : 2, bits = 16;
  const uint32_t frames = uint32_t(_left.size()), data = frames * channels * 2;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::fwrite("RIFF", 1, 4, f);
  // The sizes are known before any sample is written, so the header needs no patching. Numbers go
  // out in memory order, which matches WAV on a little-endian machine.
  u32(36 + data);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(channels);
  u32(RATE);
  u32(RATE * channels * 2);
  u16(channels * 2);
  u16(bits);
  std::fwrite("data", 1, 4, f);
  u32(data);
  // Clamping comes before the conversion so that loud peaks clip instead of overflowing 16 bits.
  auto pcm = [](float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
  for (uint32_t i = 0; i < frames; ++i) {
    if (mono) {
      int16_t s = pcm(0.5f * (_left[i] + _right[i]));
      std::fwrite(&s, 2, 1, f);
    } else {
      int16_t l = pcm(_left[i]), r = pcm(_right[i]);
      std::fwrite(&l, 2, 1, f);
      std::fwrite(&r, 2, 1, f);
    }
  }
  return std::fclose(f) == 0;
}

}  // namespace quorne
