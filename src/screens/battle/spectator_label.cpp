/*
 * Keeps a caption in step with the lobby's spectator count. The constructor builds it hidden, and
 * from then on each change signal leads to refresh(), which rewrites the text and decides
 * visibility from the count and the controller's broadcast state.
 */
#include "screens/battle/spectator_label.h"

#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "services/lobby.h"
#include "services/services.h"
#include "services/ui_theme.h"
#include "ui/outlined_label.h"

namespace quorne {

SpectatorLabel::SpectatorLabel(const BattleController* controller, QGraphicsItem* parent)
    : QObject(nullptr), _controller(controller) {
  _label = UITheme::label("", 18, QColor(0x9f, 0xd8, 0xff), 4);
  _label->setParentItem(parent);
  _label->set_alignment(Qt::AlignLeft | Qt::AlignVCenter);
  _label->setGeometry(QRectF(X, Y, WIDTH, HEIGHT));
  _label->setToolTip(
      QString::fromStdString(Loc::t("Amis qui regardent votre partie en direct (depuis leur liste d'amis).")));
  _label->hide();
  // Parented to the label, so the screen's teardown frees both together.
  setParent(_label);
  connect(Services::lobby(), &Lobby::spectators_changed, this, [this] { refresh(); });
}

void SpectatorLabel::refresh() {
  const int n = Services::lobby()->spectators;
  // Both are QPointers, which turn null once their objects are destroyed, so a late signal stops
  // here.
  if (!_label || !_controller) return;
  _label->set_text(text(n));
  // Setting the text resizes the label; put its geometry back.
  _label->setGeometry(QRectF(X, Y, WIDTH, HEIGHT));
  // With nobody watching, the text reads "0 spectateur" but stays hidden.
  _label->setVisible(_controller->broadcasting() && n > 0);
}

QString SpectatorLabel::text(int n) {
  return QString::fromStdString(n > 1 ? Loc::tf("%d spectateurs", {n}) : Loc::tf("%d spectateur", {n}));
}

}  // namespace quorne
