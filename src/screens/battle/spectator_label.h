#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QGraphicsItem;

namespace quorne {

class BattleController;
class OutlinedLabel;

// The count of friends watching this player's match live. It stays hidden
// until someone watches a broadcast match, tracks the lobby's count as it
// changes, and the battle screen calls refresh() once the broadcast stops.
class SpectatorLabel : public QObject {
  Q_OBJECT
 public:
  // Above the opponent's lane, at its left end: clear of the opponent's
  // hand above and of the centred Inferno score beside it.
  static constexpr double X = 262, Y = 122, WIDTH = 250, HEIGHT = 26;

  SpectatorLabel(const BattleController* controller, QGraphicsItem* parent);

  void refresh();
  OutlinedLabel* label() const { return _label; }
  // The plural form above one watcher, the singular form otherwise.
  static QString text(int n);

 private:
  QPointer<const BattleController> _controller;
  QPointer<OutlinedLabel> _label;
};

}  // namespace quorne
