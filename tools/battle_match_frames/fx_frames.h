#pragma once
#include <QString>

namespace quorne {

// The effects layer's share of the frame (run after the game has started,
// so the pictures and the theme are loaded):
// - fx_layer_bench: the layer alone with 1,500 live particles, six rings and
//   three flashes, painted over a 1280 x 720 image, `frames` times;
// - fx_dragon_bench: the whole full-board battle frame (the mock board of
//   quorne-battle-frame-bench) while "dragon_fire" hits the six enemy
//   minions again and again;
// - fx_contact_sheet: every effect at its start, peak and tail over that
//   board, and two boards at the moment a fireball and frost shards land.
// The benches print median, 90th percentile and worst in milliseconds.
void fx_layer_bench(int frames);
void fx_dragon_bench(int frames);
bool fx_contact_sheet(const QString& path);

}  // namespace quorne
