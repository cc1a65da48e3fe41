/*
 * Computes where cards and minions stand, how a hand is ordered and how piles and counts read,
 * from the arguments, the constants and the card database alone. The hand formulas build on each
 * other: the scale gives the spacing, and the spacing gives each left edge. Rows are centred on x
 * = 640.
 */
#include "screens/battle/hand_layout.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "core/loc.h"

namespace quorne {

double HandLayout::scale(int n) {
  n = std::max(1, n);
  // Five cards could take (710 - 24) / 800 = 0.857, so the cap of 0.8 holds; six get (710 - 30) /
  // 960, about 0.708.
  return std::min(HAND_SCALE, (HAND_WIDTH - (n - 1) * HAND_GAP) / (n * CARD_W));
}

double HandLayout::spacing(int n) { return CARD_W * scale(n) + HAND_GAP; }

double HandLayout::left_x(int i, int n) {
  n = std::max(1, n);
  const double sp = spacing(n);
  // The spacing follows the scaled width but the last term takes off half the unscaled one, as the
  // card scales about its centre. With two cards the spacing is 134, giving 493 and 627.
  return 640 - (n - 1) * sp / 2 + i * sp - CARD_W / 2;
}

// Dividing by 2.0 keeps the half steps of an even hand: with four cards the outer ones lie 6 px
// lower and the inner ones 2 px.
double HandLayout::rest_y(int i, int n) { return HAND_Y + std::abs(i - (n - 1) / 2.0) * 4; }

double HandLayout::minion_left_x(int i, int n) { return 640 - (n - 1) * BOARD_SPACING / 2 + i * BOARD_SPACING - 50; }

double HandLayout::enemy_left_x(int i, int n) { return 640 - (n - 1) * 26.0 + i * 52 - 44; }

bool HandLayout::is_sort_key(const QString& key) {
  return key == "manual" || key == "cost" || key == "health" || key == "attack";
}

bool HandLayout::sort_less(const QString& key, const Entry& a, const Entry& b) {
  const Card& ca = CardDB::card(a.card);
  const Card& cb = CardDB::card(b.card);
  // Spells and enchantments go after every minion in the two value orders.
  const int oa = ca.type == CardType::Minion ? 0 : 1;
  const int ob = cb.type == CardType::Minion ? 0 : 1;
  // Equal costs fall back to hand_uid, so two copies of a card keep a fixed order between them.
  if (key == "cost") return std::tie(ca.cost, a.hand_uid) < std::tie(cb.cost, b.hand_uid);
  if (key == "health")
    return std::tie(oa, ca.health, ca.cost, a.hand_uid) < std::tie(ob, cb.health, cb.cost, b.hand_uid);
  if (key == "attack")
    return std::tie(oa, ca.attack, ca.cost, a.hand_uid) < std::tie(ob, cb.attack, cb.cost, b.hand_uid);
  return false;
}

void HandLayout::sort(std::vector<Entry>& entries, const QString& key) {
  // An unknown key leaves the order as it is, like "manual".
  if (key == "manual" || !is_sort_key(key)) return;
  std::stable_sort(entries.begin(), entries.end(),
                   [&key](const Entry& a, const Entry& b) { return sort_less(key, a, b); });
}

int HandLayout::pile_layers(int n) { return n > 20 ? 3 : n > 5 ? 2 : n > 0 ? 1 : 0; }

QString HandLayout::count_text(int n) {
  return QString::fromStdString(n > 1 ? Loc::tf("%d cartes", {n}) : Loc::tf("%d carte", {n}));
}

QString HandLayout::remaining_text(int n) {
  return QString::fromStdString(n > 1 ? Loc::tf("%d cartes restantes", {n}) : Loc::tf("%d carte restante", {n}));
}

}  // namespace quorne
