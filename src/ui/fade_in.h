#pragma once

class QGraphicsObject;

namespace quorne {

// Fades `item` in from transparent over `seconds` of the game clock (property
// animations run on it, so the time scale applies). The fade is drawn by an
// opacity effect rather than the item's own opacity: an item at opacity 0
// gets no mouse events, and the buttons of a panel that fades in must take
// clicks from its first frame.
void fade_in(QGraphicsObject* item, double seconds);

}  // namespace quorne
