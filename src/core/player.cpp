/*
 * Finds a player's cards and entities by scanning its lists from the front for a uid, the first
 * match winning; returned pointers refer to the list's own element, so use them before that list
 * changes.
 */
#include "core/player.h"

namespace quorne {

const HandCard* Player::find_hand(int hand_uid) const {
  for (const HandCard& h : hand)
    if (h.uid == hand_uid) return &h;
  return nullptr;
}

int Player::hand_position(int hand_uid) const {
  for (std::size_t i = 0; i < hand.size(); ++i)
    if (hand[i].uid == hand_uid) return int(i);
  return -1;
}

Entity* Player::find_minion(int uid) {
  for (Entity& m : board)
    if (m.uid == uid) return &m;
  return nullptr;
}

const Entity* Player::find_minion(int uid) const {
  // Casting const away is sound because the other overload only reads, and the result becomes
  // const again on return.
  return const_cast<Player*>(this)->find_minion(uid);
}

int Player::board_position(int uid) const {
  for (std::size_t i = 0; i < board.size(); ++i)
    if (board[i].uid == uid) return int(i);
  return -1;
}

Entity* Player::find_enchant(int uid) {
  for (Entity& e : enchants)
    if (e.uid == uid) return &e;
  return nullptr;
}

const Entity* Player::find_enchant(int uid) const {
  return const_cast<Player*>(this)->find_enchant(uid);
}

}  // namespace quorne
