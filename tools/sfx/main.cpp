// quorne-sfx: writes the music tracks and sound effects as WAV files.
//
//   quorne-sfx OUT_DIR
//
// writes OUT_DIR/music/NAME.wav (stereo) and OUT_DIR/sfx/NAME.wav (mono);
// scripts/gen-audio encodes them to MP3 under assets/audio.
#include <cstdio>
#include <filesystem>

#include "music_score.h"
#include "sfx_bank.h"
#include "synth.h"

using namespace quorne;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: quorne-sfx OUT_DIR\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::filesystem::create_directories(out / "music");
  std::filesystem::create_directories(out / "sfx");
  bool ok = true;
  for (const auto& track : MusicScore::tracks()) {
    Synth s = MusicScore::render(track);
    ok &= s.write_wav((out / "music" / (track.name + ".wav")).string(), false);
    std::printf("[sfx] music %s: %.1f s%s\n", track.name.c_str(), s.seconds(), track.loop ? " (loop)" : "");
  }
  for (const auto& name : SfxBank::names()) {
    Synth s = SfxBank::render(name);
    ok &= s.write_wav((out / "sfx" / (name + ".wav")).string(), true);
    std::printf("[sfx] effect %s: %.2f s\n", name.c_str(), s.seconds());
  }
  return ok ? 0 : 1;
}
