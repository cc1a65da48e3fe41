#pragma once
#include <string>
#include <vector>

namespace quorne {

class Synth;

// The sound effects, each a short recipe of tones and filtered noise.
class SfxBank {
 public:
  static const std::vector<std::string>& names();
  // The effect of that name; an empty (silent, 0.1 s) sound for an unknown name.
  static Synth render(const std::string& name);
};

}  // namespace quorne
