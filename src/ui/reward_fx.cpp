#include "ui/reward_fx.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QRandomGenerator>
#include <QSequentialAnimationGroup>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "core/json_read.h"
#include "core/loc.h"
#include "services/ui_theme.h"
#include "ui/gold_coin.h"
#include "ui/outlined_label.h"
#include "ui/unlock_reveal.h"

namespace quorne {

namespace {

double reward_uniform(double lo, double hi) {
  return lo + QRandomGenerator::global()->generateDouble() * (hi - lo);
}

QPropertyAnimation* anim(QObject* target, const char* property, const QVariant& to, int ms,
                         QEasingCurve::Type easing = QEasingCurve::Linear) {
  auto* a = new QPropertyAnimation(target, property);
  a->setEndValue(to);
  a->setDuration(ms);
  a->setEasingCurve(easing);
  return a;
}

}  // namespace

RewardFx::RewardFx(QGraphicsItem* parent) : QGraphicsObject(parent) {
  // The layer itself takes no mouse; a reveal on screen takes every click.
  setAcceptedMouseButtons(Qt::NoButton);
  setFlag(ItemHasNoContents);
  // A plain timer, not the game clock: the layer runs while paused.
  _frame.setInterval(16);
  connect(&_frame, &QTimer::timeout, this, &RewardFx::poll);
  _frame.start();
}

int RewardFx::coin_count(int amount) { return std::clamp(amount / 4, 8, 28); }

void RewardFx::coins(int amount, const QPointF& from, const QPointF& to) {
  if (amount <= 0) return;
  UITheme::play_sound("coins", 0.05, -2.0);
  const int n = coin_count(amount);
  for (int i = 0; i < n; ++i) _fly_coin(i, from, to);
  _amount_label(amount, from);
}

void RewardFx::_fly_coin(int index, const QPointF& from, const QPointF& to) {
  const double r = reward_uniform(9.0, 14.0);
  auto* coin = new GoldCoin(r, this);
  const QPointF half(r + 1, r + 1);
  coin->setTransformOriginPoint(half);
  coin->setPos(from - half);
  coin->setScale(0.2);
  ++_coins_flying;

  const double angle = reward_uniform(0.0, 2.0 * M_PI);
  const double length = reward_uniform(50.0, 140.0);
  const QPointF burst = from + QPointF(std::cos(angle), std::sin(angle)) * length;

  auto* seq = new QSequentialAnimationGroup(coin);
  auto* out = new QParallelAnimationGroup();
  out->addAnimation(anim(coin, "pos", burst - half, 350, QEasingCurve::OutCubic));
  out->addAnimation(anim(coin, "scale", reward_uniform(0.9, 1.3), 350, QEasingCurve::OutBack));
  out->addAnimation(anim(coin, "rotation", qRadiansToDegrees(reward_uniform(-1.5, 1.5)), 350));
  seq->addAnimation(out);
  seq->addPause(80 + 25 * index);
  auto* in = new QParallelAnimationGroup();
  in->addAnimation(anim(coin, "pos", to - half, 450, QEasingCurve::InQuad));
  in->addAnimation(anim(coin, "scale", 0.5, 450));
  seq->addAnimation(in);
  connect(seq, &QAbstractAnimation::finished, this, [this, coin] {
    --_coins_flying;
    coin->deleteLater();
  });
  seq->start();
}

void RewardFx::_amount_label(int amount, const QPointF& from) {
  OutlinedLabel* label = UITheme::label(QString::fromStdString(Loc::tf("+%d PO", {amount})), 40,
                                        UITheme::GOLD, 8);
  label->set_font(UITheme::font_bold(40));
  label->setParentItem(this);
  const QSizeF s = label->size();
  label->setTransformOriginPoint(s.width() / 2, s.height() / 2);
  const QPointF start = from - QPointF(s.width() / 2, s.height() / 2 + 30);
  label->setPos(start);
  label->setScale(0.3);
  auto* seq = new QSequentialAnimationGroup(label);
  seq->addAnimation(anim(label, "scale", 1.15, 250, QEasingCurve::OutBack));
  seq->addAnimation(anim(label, "scale", 1.0, 120));
  seq->addPause(600);
  auto* away = new QParallelAnimationGroup();
  away->addAnimation(anim(label, "pos", start - QPointF(0, 70), 600));
  away->addAnimation(anim(label, "opacity", 0.0, 600));
  seq->addAnimation(away);
  connect(seq, &QAbstractAnimation::finished, label, &QObject::deleteLater);
  seq->start();
}

void RewardFx::reveal(const nlohmann::json& items) {
  if (!items.is_array()) return;
  for (const nlohmann::json& item : items)
    if (item.is_object()) _queue.push_back(item);
}

void RewardFx::poll() {
  if (_current || _queue.empty()) return;
  if (_match_running && _match_running()) return;
  const nlohmann::json item = _queue.front();
  _queue.pop_front();
  const QString k = QString::fromStdString(JsonRead::text(item, "kind"));
  const nlohmann::json id = JsonRead::member(item, "id");
  _current = new UnlockReveal(k, id, int(_queue.size()), _player_avatar ? _player_avatar() : 1, this);
  connect(_current, &UnlockReveal::closed, this, [this] {
    _current = nullptr;
    emit reveal_closed();
  });
  emit reveal_started(k);
}

}  // namespace quorne
