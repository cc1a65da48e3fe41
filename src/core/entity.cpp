/*
 * Decides from an entity's own fields whether it could attack now.
 */
#include "core/entity.h"

namespace quorne {

bool Entity::can_attack() const {
  if (is_hero || is_enchant) return false;
  if (attack <= 0 || attacks_left <= 0) return false;
  return !sleeping || charge;
}

}  // namespace quorne
