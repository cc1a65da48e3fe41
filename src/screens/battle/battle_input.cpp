#include "screens/battle/battle_input.h"

#include <algorithm>

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "services/ui_theme.h"
#include "ui/theme_button.h"

namespace quorne {

using nlohmann::json;

BattleInput::BattleInput(BattleController* controller, BattleLayout* layout, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(controller), _layout(layout) {
  setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
  _end_turn = UITheme::button(QString::fromStdString(Loc::t("Fin du tour")), 200);
  _end_turn->setParentItem(parentItem());
  _end_turn->setGeometry(QRectF(1054, 320, 200, 52));
  _end_turn->setZValue(zValue() + 1);
  connect(_end_turn, &ThemeButton::clicked, this, &BattleInput::end_turn_pressed);
  refresh();
}

void BattleInput::refresh() {
  if (!_c->can_act()) cancel_targeting();
  _end_turn->setEnabled(_c->can_act());
  const bool mine = _c->gs.is_set_up() && _c->gs.current == _c->me();
  _end_turn->set_text(QString::fromStdString(Loc::t(mine ? "Fin du tour" : "Tour adverse")));
  _end_turn->setVisible(_c->mode() != "replay");
  update();
}

void BattleInput::cancel_targeting() {
  _aim = Aim::None;
  _source = -1;
  _valid.clear();
  update();
}

void BattleInput::end_turn_pressed() {
  if (!_c->can_act()) return;
  cancel_targeting();
  _c->submit(json{{"type", "end_turn"}});
}

void BattleInput::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  event->accept();
  board_clicked(event->pos(), event->button());
}

void BattleInput::board_clicked(QPointF at, Qt::MouseButton button) {
  if (button == Qt::RightButton) {
    cancel_targeting();
    return;
  }
  const BattleHit hit = _layout->hit(at);
  GameState& gs = _c->gs;
  const int me = _c->me();
  if (hit.kind == BattleHit::Option) {
    if (_c->can_choose()) _c->submit(json{{"type", "choose"}, {"index", hit.index}});
    return;
  }
  if (hit.kind == BattleHit::Keep || hit.kind == BattleHit::Mulligan) {
    if (_c->can_decide_hand())
      _c->submit(json{{"type", hit.kind == BattleHit::Keep ? "keep" : "mulligan"}});
    return;
  }
  if (!_c->can_act()) return;
  if (_aim != Aim::None) {
    const bool valid = std::find(_valid.begin(), _valid.end(), hit.uid) != _valid.end() &&
                       (hit.kind == BattleHit::Hero || hit.kind == BattleHit::Minion ||
                        hit.kind == BattleHit::Enchant);
    const Aim aim = _aim;
    const int source = _source;
    cancel_targeting();
    if (!valid) return;
    if (aim == Aim::Attack) _c->submit(json{{"type", "attack"}, {"attacker", source}, {"defender", hit.uid}});
    else _c->submit(json{{"type", "play"}, {"hand_uid", source}, {"target", hit.uid}});
    return;
  }
  if (hit.kind == BattleHit::HandCard) {
    if (!gs.can_play(me, hit.uid)) return;
    CardIndex card = gs.hand_card(me, hit.uid).card;
    if (GameState::needs_target(card)) {
      UidList targets = gs.valid_spell_targets(me, card);
      _aim = Aim::Spell;
      _source = hit.uid;
      _valid.assign(targets.begin(), targets.end());
      update();
      return;
    }
    _c->submit(json{{"type", "play"}, {"hand_uid", hit.uid}, {"target", -1}});
    return;
  }
  if (hit.kind == BattleHit::Minion && hit.seat == me) {
    const Entity* m = gs.get_entity(hit.uid);
    if (!m || !m->can_attack()) return;
    UidList targets = gs.valid_attack_targets(hit.uid);
    _aim = Aim::Attack;
    _source = hit.uid;
    _valid.assign(targets.begin(), targets.end());
    update();
  }
}

void BattleInput::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  // The valid targets of the aim in progress, framed in red.
  if (_aim == Aim::None) return;
  p->setPen(QPen(QColor(255, 80, 60), 3));
  p->setBrush(QColor(255, 60, 40, 30));
  for (int uid : _valid) {
    QPointF c = _layout->entity_center(uid);
    p->drawRoundedRect(QRectF(c - QPointF(58, 66), QSizeF(116, 132)), 8, 8);
  }
}

}  // namespace quorne
