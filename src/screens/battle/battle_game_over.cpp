#include "screens/battle/battle_game_over.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "services/ui_theme.h"
#include "ui/theme_button.h"

namespace quorne {

BattleGameOver::BattleGameOver(BattleController* c, int winner, QGraphicsItem* parent)
    : QGraphicsObject(parent) {
  setAcceptedMouseButtons(Qt::AllButtons);
  const bool won = winner == c->me();
  const bool draw = winner == 2;
  const std::string opponent = c->display_name(c->opp()).toStdString();
  _colour = UITheme::GOLD;
  if (c->gs.inferno >= 0) {
    _title = QString::fromStdString(Loc::t("FIN DE L'INFERNO"));
    _colour = QColor(0xff, 0x8a, 0x3a);
    _line = QString::fromStdString(Loc::tf("Score : %d dégâts infligés", {c->gs.inferno_damage}));
  } else if (draw) {
    _title = QString::fromStdString(Loc::t("ÉGALITÉ"));
  } else if (won) {
    _title = QString::fromStdString(Loc::t("VICTOIRE !"));
    _line = QString::fromStdString(Loc::tf("%s a été vaincu.", {opponent}));
  } else {
    _title = QString::fromStdString(Loc::t("DÉFAITE..."));
    _colour = UITheme::RED;
    _line = QString::fromStdString(Loc::tf("Vous avez été vaincu par %s.", {opponent}));
  }
  if (c->mode() == "ai") {
    _replay = UITheme::button(QString::fromStdString(Loc::t("Rejouer")), 240);
    _replay->setParentItem(this);
    _replay->setGeometry(QRectF(520, 440, 240, 56));
    connect(_replay, &ThemeButton::clicked, this, &BattleGameOver::replay_pressed);
  }
}

void BattleGameOver::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

void BattleGameOver::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->fillRect(boundingRect(), QColor(0, 0, 0, 153));
  UITheme::paint_text(p, QRectF(0, 220, 1280, 110), _title, UITheme::font_bold(84), _colour, 6, Qt::black,
                      Qt::AlignCenter);
  UITheme::paint_text(p, QRectF(0, 340, 1280, 50), _line, UITheme::font(26), UITheme::LIGHT_TEXT, 4, Qt::black,
                      Qt::AlignCenter);
}

}  // namespace quorne
