#pragma once
#include <vector>

#include <QPointF>
#include <QString>

#include "core/card_db.h"

namespace quorne {

// The pure geometry and order of the board and hands on the 1280 x 720
// reference: no widgets, so the formulas can be checked on their own.
class HandLayout {
 public:
  static constexpr double CARD_W = 160, CARD_H = 224;
  static constexpr double HAND_Y = 476;
  static constexpr double HAND_SCALE = 0.8;
  static constexpr double HAND_HOVER_SCALE = 1.3;
  static constexpr double HAND_WIDTH = 710;
  static constexpr double HAND_GAP = 6;
  static constexpr double SELECTED_Y = 436;
  static constexpr double HOVERED_Y = 464;
  static constexpr double ENEMY_HAND_SCALE = 0.55;
  static constexpr double BOARD_SPACING = 112;

  // One card of the hand as the sort sees it.
  struct Entry {
    CardIndex card = NO_CARD;
    int hand_uid = 0;
  };

  // The hand size rule: up to five cards at 0.8, then smaller so that the
  // row stays HAND_WIDTH wide. n is taken as at least 1.
  static double scale(int n);
  static double spacing(int n);
  // Left x of card i at rest (unscaled width 160: the card scales about its
  // bottom centre, so its visible centre is this + 80).
  static double left_x(int i, int n);
  // Top y at rest: a shallow arc, 4 px lower per step from the middle.
  static double rest_y(int i, int n);
  // Left x of minion i of n on a lane, centred on x = 640.
  static double minion_left_x(int i, int n);
  // Left x of face-down card i of n in the opponent's hand.
  static double enemy_left_x(int i, int n);

  // The four sort orders: "manual", "cost", "health", "attack".
  static bool is_sort_key(const QString& key);
  // True when a goes before b under key (a strict order; "manual" never
  // reorders).
  static bool sort_less(const QString& key, const Entry& a, const Entry& b);
  // Stable sort of a display order (nothing for "manual").
  static void sort(std::vector<Entry>& entries, const QString& key);

  // Visible card backs on a deck pile of n cards (3 above 20, 2 above 5,
  // 1 above 0).
  static int pile_layers(int n);
  // "%d cartes" / "%d carte" (0 reads as the singular form).
  static QString count_text(int n);
  static QString remaining_text(int n);
};

}  // namespace quorne
