#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quorne {

// A small additive and subtractive synthesiser writing into a stereo buffer:
// oscillators with envelopes, pitch slides and vibrato, filtered noise, a
// plucked string, drums, a room reverb and a WAV writer. Deterministic: its
// noise comes from a fixed seed.
class Synth {
 public:
  enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

  struct Voice {
    Wave wave = Wave::Sine;
    double amp = 0.3;
    double attack = 0.01, decay = 0.1, sustain = 0.7, release = 0.1;  // seconds, level
    double pan = 0.0;           // -1 left .. 1 right
    double slide_to = 0.0;      // end frequency of a slide over the note (0 = none)
    double vibrato = 0.0;       // depth in semitones
    double vibrato_rate = 5.0;  // Hz
    double cutoff = 0.0;        // one-pole low-pass in Hz (0 = open)
    double detune = 0.0;        // a second oscillator this many cents up (0 = none)
    double harmonics = 0.0;     // amount of the octave and twelfth added to a sine
  };

  static constexpr int RATE = 44100;

  explicit Synth(double seconds);

  // A note of the voice from start for dur seconds (plus its release).
  void note(double start, double dur, double freq, const Voice& v);
  // A plucked string (Karplus-Strong), for lutes and harps.
  void pluck(double start, double freq, double amp, double decay_s, double pan = 0.0);
  // Noise through a band-pass whose centre moves from f0 to f1 Hz.
  void noise(double start, double dur, double f0, double f1, double amp, double q = 1.0, double attack = 0.005,
             double pan = 0.0);
  void kick(double start, double amp);
  void snare(double start, double amp);
  void hat(double start, double amp, double pan = 0.2);
  // Low drum of a frame drum or timpani at the given pitch.
  void tom(double start, double freq, double amp, double decay_s);

  // Adds a stereo room reverb, mix 0..1.
  void reverb(double mix, double room = 0.8);
  // Scales the buffer so its peak is at the given level (0..1).
  void normalize(double peak);
  // Short fades at both ends against clicks (fade_out 0 keeps a loop's tail).
  void fade(double fade_in, double fade_out);
  // Folds the tail past length back onto the start, so a loop's reverb and
  // releases ring into its beginning and the loop has no seam.
  void wrap_tail(double length);

  bool write_wav(const std::string& path, bool mono) const;
  double seconds() const { return double(_left.size()) / RATE; }

  static double midi(int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }
  // A note name such as "C#5" or "Bb3" to a MIDI number; -1 for a rest "r".
  static int note_number(const std::string& name);

 private:
  double rnd();
  void add(size_t i, double v, double pan);
  std::vector<float> _left, _right;
  uint64_t _seed = 0x5eed5eedULL;
};

}  // namespace quorne
