#include "sfx_bank.h"

#include "synth.h"

namespace quorne {

using W = Synth::Wave;
using V = Synth::Voice;

const std::vector<std::string>& SfxBank::names() {
  static const std::vector<std::string> list = {"click", "end_turn", "card_draw", "card_play", "attack", "hero_hit",
                                                "death", "shield", "summon", "fire", "lightning", "frost",
                                                "heal",  "buff",     "coins",     "fanfare"};
  return list;
}

namespace {

V voice(W w, double amp, double attack, double decay, double sustain, double release) {
  V v;
  v.wave = w;
  v.amp = amp;
  v.attack = attack;
  v.decay = decay;
  v.sustain = sustain;
  v.release = release;
  return v;
}

Synth click() {
  Synth s(0.08);
  V v = voice(W::Square, 0.25, 0.001, 0.025, 0.0, 0.01);
  v.slide_to = 700;
  v.cutoff = 4000;
  s.note(0, 0.03, 1300, v);
  s.noise(0, 0.012, 5000, 3000, 0.2, 1.5, 0.0005);
  return s;
}

Synth end_turn() {
  // A two-note bell chime, G5 then C6.
  Synth s(1.4);
  V bell = voice(W::Sine, 0.35, 0.002, 0.9, 0.0, 0.3);
  bell.harmonics = 0.7;
  s.note(0, 0.9, Synth::midi(79), bell);
  s.note(0.14, 1.0, Synth::midi(84), bell);
  V shimmer = voice(W::Sine, 0.06, 0.002, 0.5, 0.0, 0.2);
  s.note(0.14, 0.5, Synth::midi(84) * 2.76, shimmer);  // the bell's inharmonic partial
  s.reverb(0.3);
  return s;
}

Synth card_draw() {
  // A paper swish sweeping upwards.
  Synth s(0.25);
  s.noise(0, 0.18, 1200, 5000, 0.55, 1.2, 0.03);
  return s;
}

Synth card_play() {
  // A card slapped onto the table: a soft thump and a paper snap.
  Synth s(0.35);
  V thump = voice(W::Sine, 0.6, 0.002, 0.16, 0.0, 0.03);
  thump.slide_to = 55;
  s.note(0, 0.18, 150, thump);
  s.noise(0, 0.07, 3000, 1200, 0.45, 0.9, 0.001);
  s.noise(0.02, 0.12, 900, 500, 0.2, 0.7, 0.002);
  return s;
}

Synth attack() {
  // A blade whoosh ending in a hit.
  Synth s(0.45);
  s.noise(0, 0.2, 600, 3500, 0.4, 1.5, 0.12);
  V hit = voice(W::Sine, 0.55, 0.001, 0.15, 0.0, 0.04);
  hit.slide_to = 60;
  s.note(0.18, 0.16, 200, hit);
  s.noise(0.18, 0.1, 2500, 900, 0.4, 0.8, 0.001);
  return s;
}

Synth hero_hit() {
  // Heavier than a minion's hit: a deep boom and a crunch.
  Synth s(0.6);
  V boom = voice(W::Sine, 0.7, 0.001, 0.35, 0.0, 0.08);
  boom.slide_to = 38;
  boom.harmonics = 0.3;
  s.note(0, 0.4, 110, boom);
  s.noise(0, 0.25, 1800, 300, 0.5, 0.6, 0.001);
  return s;
}

Synth death() {
  // A falling wail and a dull collapse.
  Synth s(0.8);
  V fall = voice(W::Square, 0.2, 0.005, 0.5, 0.3, 0.15);
  fall.slide_to = 90;
  fall.vibrato = 0.6;
  fall.vibrato_rate = 11;
  fall.cutoff = 1600;
  s.note(0, 0.55, 440, fall);
  s.noise(0.35, 0.35, 700, 150, 0.35, 0.6, 0.005);
  return s;
}

Synth shield() {
  // Metal and glass: inharmonic partials ringing out.
  Synth s(1.0);
  const double partials[4] = {1180, 1760, 2630, 3510};
  for (int i = 0; i < 4; ++i) {
    V ring = voice(W::Sine, 0.18 / (1 + i * 0.4), 0.001, 0.7 - i * 0.12, 0.0, 0.1);
    ring.pan = -0.3 + 0.2 * i;
    s.note(0, 0.7, partials[i], ring);
  }
  s.noise(0, 0.08, 8000, 5000, 0.3, 2.0, 0.0005);
  s.reverb(0.25);
  return s;
}

Synth summon() {
  // A quick rising arpeggio with a shimmer.
  Synth s(0.9);
  const int notes[5] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    V t = voice(W::Triangle, 0.22, 0.003, 0.3, 0.0, 0.15);
    t.pan = -0.4 + 0.2 * i;
    s.note(i * 0.06, 0.3, Synth::midi(notes[i]), t);
  }
  s.noise(0.05, 0.5, 6000, 9000, 0.12, 3.0, 0.1);
  s.reverb(0.3);
  return s;
}

Synth fire() {
  // A roaring whoosh with crackles.
  Synth s(0.9);
  s.noise(0, 0.75, 300, 1400, 0.6, 0.5, 0.08);
  V rumble = voice(W::Sine, 0.3, 0.05, 0.5, 0.0, 0.2);
  rumble.slide_to = 50;
  s.note(0, 0.6, 90, rumble);
  const double at[6] = {0.1, 0.18, 0.27, 0.4, 0.52, 0.63};
  for (double t : at) s.noise(t, 0.015, 5000, 3000, 0.35, 2.0, 0.0005);
  return s;
}

Synth lightning() {
  // A sharp crack, buzzing zaps and a short rumble.
  Synth s(0.8);
  s.noise(0, 0.06, 7000, 2500, 0.8, 0.6, 0.0005);
  V zap = voice(W::Square, 0.14, 0.001, 0.04, 0.5, 0.02);
  zap.cutoff = 3000;
  const double f[5] = {880, 1320, 660, 1180, 740};
  for (int i = 0; i < 5; ++i) s.note(0.03 + i * 0.045, 0.035, f[i], zap);
  s.noise(0.1, 0.6, 400, 80, 0.45, 0.5, 0.01);
  return s;
}

Synth frost() {
  // Crystals forming: a glassy cluster over an icy hiss.
  Synth s(1.0);
  const int notes[4] = {88, 91, 95, 100};
  for (int i = 0; i < 4; ++i) {
    V c = voice(W::Sine, 0.13, 0.002, 0.5, 0.0, 0.2);
    c.pan = -0.45 + 0.3 * i;
    s.note(i * 0.05, 0.5, Synth::midi(notes[i]), c);
  }
  s.noise(0, 0.7, 9000, 5000, 0.3, 1.5, 0.05);
  s.reverb(0.35);
  return s;
}

Synth heal() {
  // A warm major chord blooming upwards.
  Synth s(1.2);
  const int notes[4] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    V pad = voice(W::Sine, 0.16, 0.12 + i * 0.04, 0.3, 0.6, 0.35);
    pad.harmonics = 0.4;
    pad.pan = -0.3 + 0.2 * i;
    s.note(i * 0.07, 0.55, Synth::midi(notes[i]), pad);
  }
  s.noise(0.1, 0.6, 5000, 8000, 0.06, 3.0, 0.2);
  s.reverb(0.35);
  return s;
}

Synth buff() {
  // A rising power-up sweep crowned by a chime.
  Synth s(0.8);
  V rise = voice(W::Pulse25, 0.16, 0.01, 0.3, 0.6, 0.05);
  rise.slide_to = 1000;
  rise.cutoff = 3000;
  s.note(0, 0.3, 300, rise);
  V chime = voice(W::Sine, 0.25, 0.002, 0.4, 0.0, 0.15);
  chime.harmonics = 0.6;
  s.note(0.28, 0.4, Synth::midi(88), chime);
  s.reverb(0.25);
  return s;
}

Synth coins() {
  // A handful of coins: bright pings scattered over half a second.
  Synth s(0.9);
  const double at[7] = {0.0, 0.06, 0.11, 0.19, 0.26, 0.34, 0.45};
  const double f[7] = {2093, 2637, 2349, 3136, 2794, 2489, 3520};
  for (int i = 0; i < 7; ++i) {
    V ping = voice(W::Sine, 0.2, 0.001, 0.18, 0.0, 0.05);
    ping.harmonics = 0.5;
    ping.pan = (i % 3 - 1) * 0.4;
    s.note(at[i], 0.2, f[i], ping);
    s.noise(at[i], 0.01, 8000, 6000, 0.1, 2.0, 0.0005);
  }
  s.reverb(0.2);
  return s;
}

Synth fanfare() {
  // A short brass call: C E G, then a held high C over the chord.
  Synth s(2.2);
  V brass = voice(W::Saw, 0.2, 0.02, 0.1, 0.8, 0.2);
  brass.cutoff = 2400;
  brass.detune = 7;
  brass.vibrato = 0.1;
  const int notes[4] = {72, 76, 79, 84};
  const double at[4] = {0.0, 0.14, 0.28, 0.45};
  const double len[4] = {0.12, 0.12, 0.15, 1.1};
  for (int i = 0; i < 4; ++i) s.note(at[i], len[i], Synth::midi(notes[i]), brass);
  V horn = voice(W::Square, 0.07, 0.05, 0.2, 0.7, 0.3);
  horn.cutoff = 1300;
  for (int n : {60, 64, 67}) s.note(0.45, 1.1, Synth::midi(n), horn);
  s.tom(0.45, 75, 0.3, 0.6);
  s.reverb(0.3, 0.82);
  return s;
}

}  // namespace

Synth SfxBank::render(const std::string& name) {
  Synth s = name == "click"       ? click()
            : name == "end_turn"  ? end_turn()
            : name == "card_draw" ? card_draw()
            : name == "card_play" ? card_play()
            : name == "attack"    ? attack()
            : name == "hero_hit"  ? hero_hit()
            : name == "death"     ? death()
            : name == "shield"    ? shield()
            : name == "summon"    ? summon()
            : name == "fire"      ? fire()
            : name == "lightning" ? lightning()
            : name == "frost"     ? frost()
            : name == "heal"      ? heal()
            : name == "buff"      ? buff()
            : name == "coins"     ? coins()
            : name == "fanfare"   ? fanfare()
                                  : Synth(0.1);
  s.normalize(0.8);
  s.fade(0.001, 0.01);
  return s;
}

}  // namespace quorne
