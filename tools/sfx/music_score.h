#pragma once
#include <string>
#include <vector>

namespace quorne {

class Synth;

// The four music tracks, written as a chord per bar and a melody line, and
// arranged per mood: a lute and flute for the menu, drums, bass and a lead
// for battle, a brass fanfare for victory and a slow lament for defeat.
class MusicScore {
 public:
  struct Track {
    std::string name;
    double bpm;
    std::vector<std::string> chords;  // one per bar of 4 beats
    std::string melody;               // "D5:1 F5:0.5 r:0.5 ..." (note:beats)
    bool loop;
  };

  static const std::vector<Track>& tracks();
  // Renders a track; a loop is exactly its bars long, its tail wrapped round.
  static Synth render(const Track& track);

  // The chord's notes (root, third, fifth) as MIDI numbers, root in octave 3.
  static std::vector<int> chord_notes(const std::string& chord);
};

}  // namespace quorne
