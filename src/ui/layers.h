#pragma once

namespace quorne {

// Drawing layers (z values) of everything above the current screen. Every
// layer is a child of the root canvas, so the canvas transform (the zoom)
// applies to all of them.
struct Layers {
  static constexpr int SCREEN = 0;
  static constexpr int FX_3D = 50;            // battle 3D effects
  static constexpr int BATTLE_OVERLAY = 60;   // targeting arrow, banners, game over
  static constexpr int REPLAY_BAR = 65;
  static constexpr int CARD_CHOICE = 70;
  static constexpr int MODAL = 80;            // overlay panels (shop, friends, rules, ...)
  static constexpr int SUGGESTIONS = 90;
  static constexpr int LOBBY = 95;            // toasts, notices, invitations, update dialog
  static constexpr int OPTIONS = 100;         // the options overlay
  static constexpr int REWARD = 128;          // the reward presentation, above all
};

}  // namespace quorne
