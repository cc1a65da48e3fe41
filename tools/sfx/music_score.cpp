/*
 * Holds the four tracks as text and turns one into sound. Rendering converts the tempo to seconds
 * per beat, makes a buffer three seconds longer than the bars, and hands it to the arrangement
 * chosen by track name. Each arrangement walks the melody with a running clock, then the chords
 * bar by bar, mixing both into the same Synth before adding reverb. Only then is the buffer looped
 * or faded and its level set.
 */
#include "music_score.h"

#include <sstream>

#include "synth.h"

namespace quorne {

const std::vector<MusicScore::Track>& MusicScore::tracks() {
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid. Each melody must add up to four beats per chord, since melody and chords are laid out
  // separately and nothing checks that they end together: the menu has 16 chords and 64 beats,
  // victory 5 and 20.
  static const std::vector<Track> list = {
      {"menu", 92,
       {"Dm", "C", "Bb", "A", "Dm", "F", "C", "A", "Dm", "C", "Bb", "A", "Dm", "F", "A", "Dm"},
       // A: a rising question and its answer; B: the same shape higher, then home.
       "D5:1 F5:1 A5:1.5 G5:0.5 E5:1 G5:1 E5:1 C5:1 D5:1.5 C5:0.5 Bb4:1 D5:1 C#5:2 E5:1 A4:1 "
       "D5:1 F5:1 A5:1 D6:1 C6:1.5 A5:0.5 F5:2 G5:1 E5:1 C5:1 E5:1 C#5:2 E5:1 C#5:1 "
       "A5:2 F5:1 D5:1 G5:2 E5:1 C5:1 F5:1 D5:1 Bb4:1 D5:1 E5:3 C#5:1 "
       "F5:1 E5:1 D5:1 F5:1 A5:2 G5:1 F5:1 E5:1 G5:1 A5:1 C#5:1 D5:3 r:1",
       true},
      {"battle", 138,
       {"Am", "F", "G", "E", "Am", "F", "G", "E", "Dm", "Am", "F", "E", "Dm", "Am", "E", "E"},
       "A4:0.5 A4:0.5 C5:0.5 E5:0.5 A5:1 G5:0.5 E5:0.5 F5:1 E5:0.5 C5:0.5 A4:1 C5:1 "
       "D5:1 B4:0.5 G4:0.5 D5:1 G5:1 E5:1.5 D5:0.5 B4:1 G#4:1 "
       "A4:0.5 C5:0.5 E5:0.5 A5:0.5 C6:1 B5:0.5 A5:0.5 A5:1 F5:0.5 A5:0.5 C6:1 A5:1 "
       "B5:1 G5:0.5 D5:0.5 G5:1 B5:1 G#5:2 E5:1 B4:1 "
       "D5:1 F5:1 A5:1 F5:1 E5:1 A5:1 C6:1 A5:1 F5:1 A5:0.5 G5:0.5 F5:1 E5:1 E5:1 G#5:1 B5:1 G#5:1 "
       "A5:1.5 F5:0.5 D5:1 F5:1 E5:1.5 C5:0.5 A4:1 C5:1 B4:1 E5:1 G#5:1 B5:1 E6:2 B5:1 G#5:1",
       true},
      {"victory", 116,
       {"C", "F", "G", "C", "C"},
       "G4:0.5 C5:0.5 E5:0.5 G5:1.5 E5:0.5 G5:0.5 A5:1.5 G5:0.5 F5:1 A5:1 "
       "G5:1 F5:0.5 E5:0.5 D5:1 B4:1 C5:0.5 E5:0.5 G5:0.5 C6:2.5 C6:4",
       false},
      {"defeat", 64,
       {"Dm", "Bb", "Gm", "A", "Dm"},
       "A5:2 F5:1 D5:1 F5:2 D5:1 Bb4:1 Bb4:2 G4:1 D5:1 C#5:2 A4:2 D5:4",
       false},
  };
  return list;
}

std::vector<int> MusicScore::chord_notes(const std::string& chord) {
  // The size test comes first so that back() is not called on an empty string.
  bool minor = chord.size() > 1 && chord.back() == 'm';
  std::string root = minor ? chord.substr(0, chord.size() - 1) : chord;
  int r = Synth::note_number(root + "3");
  // A minor third is 3 semitones, a major one 4, and the fifth is 7 in both. "Dm" gives D3, so
  // {50, 53, 57}; "C" gives {48, 52, 55}.
  return {r, r + (minor ? 3 : 4), r + 7};
}

namespace {

// A negative midi is a silence: the arrangements play nothing for it but still move the clock on
// by its beats.
struct Note {
  int midi;
  double beats;
};

std::vector<Note> parse(const std::string& line) {
  std::vector<Note> out;
  std::istringstream in(line);
  std::string token;
  while (in >> token) {
    auto colon = token.find(':');
    // Each token needs its colon and a number after it; std::stod throws on text that is not a
    // number. "A5:1.5" becomes A5 held for 1.5 beats.
    out.push_back({Synth::note_number(token.substr(0, colon)), std::stod(token.substr(colon + 1))});
  }
  return out;
}

void menu_arrangement(Synth& s, const MusicScore::Track& t, double beat) {
  Synth::Voice flute{Synth::Wave::Sine, 0.22, 0.06, 0.2, 0.8, 0.18, 0.25};
  flute.vibrato = 0.12;
  flute.harmonics = 0.25;
  double at = 0;
  for (const Note& n : parse(t.melody)) {
    // The note sounds for 92% of its slot while the clock advances by all of it, which separates
    // repeated notes without drifting from the bars. At 92 bpm a one-beat note lasts 0.60 s and
    // the next starts at 0.65 s.
    if (n.midi >= 0) s.note(at, n.beats * beat * 0.92, Synth::midi(n.midi), flute);
    at += n.beats * beat;
  }
  for (size_t bar = 0; bar < t.chords.size(); ++bar) {
    auto c = MusicScore::chord_notes(t.chords[bar]);
    double b0 = bar * 4 * beat;
    // Lute: an arpeggio in eighths, root - fifth - octave - third.
    const int pattern[8] = {c[0], c[2], c[0] + 12, c[1] + 12, c[2] + 12, c[1] + 12, c[0] + 12, c[2]};
    for (int i = 0; i < 8; ++i) s.pluck(b0 + i * beat / 2, Synth::midi(pattern[i]), 0.16, 1.4, -0.35);
    Synth::Voice bass{Synth::Wave::Triangle, 0.22, 0.01, 0.3, 0.6, 0.2, -0.1};
    s.note(b0, beat * 1.9, Synth::midi(c[0] - 12), bass);
    s.note(b0 + 2 * beat, beat * 1.9, Synth::midi(c[0] - 12), bass);
    // Frame drum: low on one and three, a light tap before three.
    s.tom(b0, 90, 0.22, 0.35);
    s.tom(b0 + 2 * beat, 90, 0.18, 0.35);
    s.tom(b0 + 1.5 * beat, 180, 0.07, 0.12);
    // This tap falls half a beat before the next bar and leads into its first beat.
    s.tom(b0 + 3.5 * beat, 180, 0.07, 0.12);
  }
  s.reverb(0.3, 0.78);
}

void battle_arrangement(Synth& s, const MusicScore::Track& t, double beat) {
  Synth::Voice lead{Synth::Wave::Saw, 0.16, 0.01, 0.15, 0.7, 0.08, 0.2};
  lead.cutoff = 2600;
  lead.detune = 8;
  lead.vibrato = 0.08;
  double at = 0;
  for (const Note& n : parse(t.melody)) {
    if (n.midi >= 0) s.note(at, n.beats * beat * 0.85, Synth::midi(n.midi), lead);
    at += n.beats * beat;
  }
  for (size_t bar = 0; bar < t.chords.size(); ++bar) {
    auto c = MusicScore::chord_notes(t.chords[bar]);
    double b0 = bar * 4 * beat;
    // Driving bass in eighths with an octave jump on the off-beats.
    Synth::Voice bass{Synth::Wave::Square, 0.14, 0.005, 0.1, 0.5, 0.04, -0.05};
    bass.cutoff = 900;
    // For Am the root is 57, so the beats play 45 and the off-beats 57.
    for (int i = 0; i < 8; ++i) s.note(b0 + i * beat / 2, beat * 0.4, Synth::midi(c[0] - 12 + (i % 2 ? 12 : 0)), bass);
    // Strings: the chord held across the bar.
    Synth::Voice pad{Synth::Wave::Saw, 0.05, 0.15, 0.3, 0.8, 0.3, 0.0};
    pad.cutoff = 1400;
    pad.detune = 12;
    for (size_t k = 0; k < c.size(); ++k) {
      // Spreads root, third and fifth across the stereo field at -0.5, 0 and 0.5.
      pad.pan = -0.5 + 0.5 * k;
      s.note(b0, beat * 3.9, Synth::midi(c[k] + 12), pad);
    }
    s.kick(b0, 0.5);
    s.kick(b0 + 1.5 * beat, 0.35);
    s.kick(b0 + 2 * beat, 0.5);
    s.snare(b0 + beat, 0.3);
    s.snare(b0 + 3 * beat, 0.3);
    if (bar % 4 == 3) s.snare(b0 + 3.75 * beat, 0.2);  // a fill leading into the next phrase
    for (int i = 0; i < 8; ++i) s.hat(b0 + i * beat / 2, i % 2 ? 0.05 : 0.08);
  }
  s.reverb(0.18, 0.7);
}

void victory_arrangement(Synth& s, const MusicScore::Track& t, double beat) {
  Synth::Voice brass{Synth::Wave::Saw, 0.2, 0.03, 0.15, 0.8, 0.25, 0.1};
  brass.cutoff = 2200;
  brass.detune = 6;
  brass.vibrato = 0.1;
  double at = 0;
  for (const Note& n : parse(t.melody)) {
    if (n.midi >= 0) s.note(at, n.beats * beat * 0.9, Synth::midi(n.midi), brass);
    at += n.beats * beat;
  }
  for (size_t bar = 0; bar < t.chords.size(); ++bar) {
    auto c = MusicScore::chord_notes(t.chords[bar]);
    double b0 = bar * 4 * beat;
    Synth::Voice horn{Synth::Wave::Square, 0.06, 0.05, 0.2, 0.7, 0.5, 0.0};
    horn.cutoff = 1200;
    for (size_t k = 0; k < c.size(); ++k) {
      horn.pan = -0.4 + 0.4 * k;
      s.note(b0, beat * 3.8, Synth::midi(c[k] + 12), horn);
    }
    Synth::Voice bass{Synth::Wave::Triangle, 0.22, 0.01, 0.2, 0.7, 0.3};
    s.note(b0, beat * 3.8, Synth::midi(c[0] - 12), bass);
    // Timpani on the beats, a roll into the last chord.
    s.tom(b0, 70, 0.3, 0.5);
    s.tom(b0 + 2 * beat, 70, 0.22, 0.5);
    // Bar 3 is the next to last of the five victory bars, so this index must follow any change to
    // the chord list. Eight strokes fill its fourth beat, growing from 0.08 to 0.22.
    if (bar == 3)
      for (int i = 0; i < 8; ++i) s.tom(b0 + 3 * beat + i * beat / 8, 70, 0.08 + 0.02 * i, 0.2);
  }
  s.reverb(0.3, 0.82);
}

void defeat_arrangement(Synth& s, const MusicScore::Track& t, double beat) {
  Synth::Voice oboe{Synth::Wave::Triangle, 0.24, 0.12, 0.3, 0.75, 0.4, 0.1};
  oboe.vibrato = 0.15;
  oboe.vibrato_rate = 4.5;
  oboe.cutoff = 1800;
  double at = 0;
  for (const Note& n : parse(t.melody)) {
    if (n.midi >= 0) s.note(at, n.beats * beat * 0.95, Synth::midi(n.midi), oboe);
    at += n.beats * beat;
  }
  for (size_t bar = 0; bar < t.chords.size(); ++bar) {
    auto c = MusicScore::chord_notes(t.chords[bar]);
    double b0 = bar * 4 * beat;
    Synth::Voice pad{Synth::Wave::Sine, 0.09, 0.6, 0.5, 0.8, 1.0, 0.0};
    pad.harmonics = 0.4;
    for (size_t k = 0; k < c.size(); ++k) {
      pad.pan = -0.4 + 0.4 * k;
      s.note(b0, beat * 3.9, Synth::midi(c[k]), pad);
    }
    // A tolling low bell at the start of each bar.
    Synth::Voice bell{Synth::Wave::Sine, 0.16, 0.002, 2.0, 0.0, 0.5};
    bell.harmonics = 0.8;
    // The bell's length is in seconds, not beats; at 64 bpm a bar lasts 3.75 s, so the 2 s note
    // ends before the next toll.
    s.note(b0, 2.0, Synth::midi(c[0] - 12), bell);
  }
  s.reverb(0.4, 0.85);
}

}  // namespace

Synth MusicScore::render(const Track& t) {
  const double beat = 60.0 / t.bpm;
  const double length = t.chords.size() * 4 * beat;
  // Room for releases and reverb to ring on after the last bar.
  const double tail = 3.0;
  Synth s(length + tail);
  if (t.name == "menu") menu_arrangement(s, t, beat);
  else if (t.name == "battle") battle_arrangement(s, t, beat);
  else if (t.name == "victory") victory_arrangement(s, t, beat);
  else defeat_arrangement(s, t, beat);
  if (t.loop) {
    // The tail is folded back onto the start, so the loop lasts exactly its bars: 64 beats at 92
    // bpm, about 41.7 s. Normalizing has to follow, because the added tail can raise the peaks.
    s.wrap_tail(length);
    s.normalize(0.7);
  } else {
    // A track played once keeps its tail: victory is 10.3 s of bars plus 3 s.
    s.normalize(0.75);
    s.fade(0.005, 1.0);
  }
  return s;
}

}  // namespace quorne
