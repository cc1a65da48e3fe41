#include "screens/battle/battle_presenter.h"

#include <QPropertyAnimation>

#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_layout.h"
#include "screens/battle/battle_screen.h"
#include "services/scaled_wait.h"
#include "services/ui_theme.h"
#include "ui/outlined_label.h"

namespace quorne {

BattlePresenter::BattlePresenter(BattleScreen* screen, QGraphicsItem* overlay)
    : QObject(screen), _screen(screen), _overlay(overlay) {}

QCoro::Task<> BattlePresenter::present(std::vector<Event> events, bool quick) {
  QPointer<BattlePresenter> self(this);
  ++_presented;
  BattleController* c = _screen->controller();
  for (const Event& e : events) {
    if (e.kind == EventKind::TurnStart) {
      // One displayed turn covers both players' turns.
      const int shown = (e.turn + 1) / 2;
      std::string who = e.player == c->me() ? Loc::t("vous") : c->display_name(e.player).toStdString();
      _screen->log_line(QString::fromStdString(Loc::tf("[color=#f2c14e]— Tour %d : %s —[/color]", {shown, who})));
    }
    if (e.kind == EventKind::GameOver) {
      _screen->layout()->sync();
      c->refresh_controls();
      co_await ScaledWait::seconds(GAME_OVER_WAIT);
      if (!self) co_return;
      _screen->show_game_over(e.winner);
      co_return;
    }
  }
  (void)quick;
  _screen->layout()->sync();
}

QCoro::Task<> BattlePresenter::banner(QString text, double duration) {
  QPointer<BattlePresenter> self(this);
  if (!_banner) {
    _banner = UITheme::title_label("", 54);
    _banner->setParentItem(_overlay);
    _banner->setAcceptedMouseButtons(Qt::NoButton);
  }
  _banner->set_text(text);
  _banner->set_alignment(Qt::AlignCenter);
  _banner->setGeometry(QRectF(0, 300, 1280, 80));
  _banner->setTransformOriginPoint(640, 40);
  _banner->setOpacity(1.0);
  _banner->setScale(1.0);
  _banner->show();
  co_await ScaledWait::seconds(0.6 * duration + 0.3);
  if (!self || !_banner) co_return;
  // The next step begins now; the banner fades on its own.
  auto* fade = new QPropertyAnimation(_banner.data(), "opacity", _banner.data());
  fade->setDuration(250);
  fade->setEndValue(0.0);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace quorne
