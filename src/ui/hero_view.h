#pragma once
#include <QColor>
#include <QGraphicsWidget>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/player.h"

#include <QAbstractAnimation>
class QGraphicsRectItem;
class QVariantAnimation;

namespace quorne {

class AvatarBadge;

// A seat's hero, 200 x 200: the portrait (a 120 x 120 area whose middle is
// 100 px right of and 60 px below the top-left corner) in its frame or the
// look's animated border, the health (or the infinity sign of the Inferno
// hero), the energy crystal, name and title, a bar of ten energy gems, and
// a row with the deck button, the hand size and the graveyard button.
//
// Use:
//   auto* h = (new HeroView(layer))->setup(seat, hero_uid, name, portrait, look);
//   h->set_infinite(inferno && seat == opp);
//   h->sync(state.players[seat]);   // after every refresh
//   h->add_hp(-4);                  // an event's damage before the next sync
//   connect(h, &HeroView::deck_pressed, ...);
//
// Only the portrait takes the pointer (and the two buttons); the rest of
// the widget lets clicks through to what lies below.
class HeroView : public QGraphicsWidget {
  Q_OBJECT
  Q_PROPERTY(QPointF shake_offset READ shake_offset WRITE set_shake_offset)
  Q_PROPERTY(double crystal_scale READ crystal_scale WRITE set_crystal_scale)
 public:
  static constexpr QSizeF SIZE{200.0, 200.0};
  static constexpr QRectF PORTRAIT{40.0, 0.0, 120.0, 120.0};
  static constexpr double RING_SIDE = 132.0;
  static constexpr QRectF DECK_BUTTON{0.0, 177.0, 60.0, 22.0};
  static constexpr QRectF HAND_LABEL{62.0, 177.0, 52.0, 22.0};
  static constexpr QRectF GRAVE_BUTTON{116.0, 177.0, 84.0, 22.0};
  static inline const QColor BELOW_MAX{0xff, 0x6b, 0x6b};
  static inline const QColor ABOVE_MAX{0x7d, 0xff, 0x8a};

  enum class Gem { bright, dimmed, faint };

  explicit HeroView(QGraphicsItem* parent = nullptr);

  // Builds the widget for a seat: the catalogue hero of that seat, its
  // title translated; a non-empty display name replaces the name, the
  // look's cosmetic title the title; the look's "border" rings the portrait
  // (else the hero frame picture). The portrait is `portrait` when given,
  // else the hero's own art. Returns the view.
  HeroView* setup(int index, int hero_uid, const QString& display_name = QString(),
                  const QPixmap& portrait = QPixmap(),
                  const nlohmann::json& look = nlohmann::json::object());
  // The Inferno hero: the infinity sign instead of its health.
  void set_infinite(bool on);
  // Shows the hero's health, the energy and the pile sizes of a player.
  void sync(const Player& player);
  // Adds delta to the health shown (not to the player); red when negative.
  void add_hp(int delta);
  void set_targetable(bool on);
  // Six quick random jolts, then back.
  void shake();

  int uid() const { return _uid; }
  int player_index() const { return _index; }
  bool infinite() const { return _infinite; }
  // The middle of the portrait in the screen's reference space.
  QPointF center() const;

  // What is shown.
  QString name() const { return _name; }
  QString title() const { return _title; }
  QString border() const { return _border; }
  AvatarBadge* badge() const { return _badge; }
  bool uses_frame_picture() const { return _frame_picture; }
  int shown_health() const { return _health; }
  QColor health_color() const { return _health_color; }
  bool health_number_shown() const { return !_infinite; }
  bool infinity_shown() const { return _infinite; }
  int shown_energy() const { return _energy; }
  int energy_font_size() const { return _energy >= 10 ? 14 : 16; }
  bool crystal_greyed() const { return _energy <= 0; }
  bool crystal_glow_shown() const { return _energy > 0; }
  Gem gem(int i) const;
  QString deck_text() const;
  QString hand_text() const;
  QString grave_text() const;
  bool targetable() const { return _targetable; }
  QGraphicsRectItem* deck_button() const { return _deck_button; }
  QGraphicsRectItem* grave_button() const { return _grave_button; }
  QAbstractAnimation* crystal_pop() const { return _pop; }

  // The 49 points of the infinity sign drawn in `rect`.
  static QPolygonF lemniscate(const QRectF& rect);

  QPointF shake_offset() const { return _shake; }
  void set_shake_offset(const QPointF& v);
  double crystal_scale() const { return _crystal_scale; }
  void set_crystal_scale(double v);

  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void pressed(HeroView* view);
  void deck_pressed(HeroView* view);
  void grave_pressed(HeroView* view);

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  bool sceneEventFilter(QGraphicsItem* watched, QEvent* event) override;
  QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

 private:
  QGraphicsRectItem* _make_button(const QRectF& rect, const QString& tooltip);
  void _filter_buttons();
  void _paint_portrait(QPainter* p) const;
  void _paint_crystal(QPainter* p) const;
  void _paint_top(QPainter* p) const;
  void _paint_row(QPainter* p) const;
  void _changed();
  void _paint_button(QPainter* p, const QRectF& r, const QString& text, bool hot) const;

  int _index = 0;
  int _uid = 0;
  bool _infinite = false;
  QString _name, _title, _border = "none";
  QPixmap _portrait;
  AvatarBadge* _badge = nullptr;
  QGraphicsItem* _top = nullptr;  // health and target mark, above the border
  bool _frame_picture = false;
  int _health = 25, _max_health = 25;
  QColor _health_color{Qt::white};
  int _energy = 0, _max_energy = 0;
  std::optional<int> _last_energy;
  int _deck = 0, _hand = 0, _grave = 0;
  bool _targetable = false;
  QPointF _shake;
  double _crystal_scale = 1.0;
  double _breath = 1.0;  // the glow's scale, 1..1.12
  QVariantAnimation* _breathing;
  QPointer<QAbstractAnimation> _pop;
  QPointer<QAbstractAnimation> _shake_anim;
  QGraphicsRectItem* _deck_button;
  QGraphicsRectItem* _grave_button;
  QGraphicsRectItem* _hot = nullptr;      // the button under the pointer
  QGraphicsRectItem* _pressing = nullptr;  // the button pressed, until release
};

}  // namespace quorne
