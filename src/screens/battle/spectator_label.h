#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QGraphicsItem;

namespace quorne {

class BattleController;
class OutlinedLabel;

// How many players watch this match live, at the top of the board: shown
// only while the match is broadcast and at least one spectator watches. It
// follows the lobby's count; the screen refreshes it when the broadcast
// ends.
class SpectatorLabel : public QObject {
  Q_OBJECT
 public:
  // Above the opponent's lane, at its left end: clear of the opponent's
  // hand above and of the centred Inferno score beside it.
  static constexpr double X = 262, Y = 122, WIDTH = 250, HEIGHT = 26;

  SpectatorLabel(const BattleController* controller, QGraphicsItem* parent);

  void refresh();
  OutlinedLabel* label() const { return _label; }
  // "%d spectateurs", or the singular for one (and for none).
  static QString text(int n);

 private:
  QPointer<const BattleController> _controller;
  QPointer<OutlinedLabel> _label;
};

}  // namespace quorne
