#pragma once
#include <vector>

#include <QObject>
#include <QPointer>
#include <QString>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

#include "core/event.h"
#include "ui/outlined_label.h"

class QGraphicsItem;
class QGraphicsObject;

namespace quorne {

class BattleController;
class BattleLayout;
class BattleScreen;
class Fx3D;

// Turns the events of one action into what the player sees and hears, in
// list order: cards flying into the hand, played cards shown, minions
// appearing, lunges, floating numbers, deaths, triggers, log lines, sounds
// and 3D effects. The steps the player must see are awaited (one await per
// waited step, in scaled seconds), so the queue that awaits present() never
// applies the next action while this one is still being shown.
//
// When a list is presented the state already holds the end of the whole
// action: each step works from the event's own fields and the widgets on
// screen, and reads the state only where it still holds the entity.
class BattlePresenter : public QObject {
  Q_OBJECT
 public:
  static constexpr double GAME_OVER_WAIT = 0.6;
  static constexpr double TURN_BANNER = 0.8;
  static constexpr double SUMMON_WAIT = 0.25;
  static constexpr double ATTACK_WAIT = 0.26;
  static constexpr double TRIGGER_WAIT = 0.3;
  static constexpr double REMOVAL_WAIT = 0.32;
  static constexpr double PLAY_WAIT = 0.35;
  static constexpr double ENEMY_PLAY_WAIT = 1.15;
  static constexpr double DISCARD_WAIT = 0.25;
  static constexpr double MULLIGAN_WAIT = 0.45;
  static constexpr double RESURRECT_WAIT = 0.2;
  static constexpr double PURGE_WAIT = 0.3;

  BattlePresenter(BattleScreen* screen, QGraphicsItem* overlay);

  // _process_events: presents a list in order and returns when done.
  QCoro::Task<> present(std::vector<Event> events, bool quick);
  // A title across the middle of the screen (y 300 to 380); returns after
  // 0.6 x duration + 0.3 s, while the banner still fades out.
  QCoro::Task<> banner(QString text, double duration = 1.0);

  // Presentation primitives, shared with the other pieces of the screen.
  QPointF entity_position(int uid) const;
  QString entity_name(int uid) const;
  static QString card_link(const QString& card_id);
  OutlinedLabel* floating_text(QPointF at, const QString& text, const QColor& colour, int size = 30);
  void screen_shake(double strength);
  void shown_health_change(int uid, int delta);
  void set_inferno_score(int value = -1);
  OutlinedLabel* inferno_label() const { return _inferno; }
  OutlinedLabel* banner_label() const { return _banner; }

  // Lists presented so far; the events of the current one presented so far.
  int presented() const { return _presented; }
  int events_done() const { return _done; }
  // The list being presented (or the last one).
  const std::vector<Event>& current() const { return _current; }

 signals:
  // Instrumentation: a list starts, each event's presentation has run, the
  // list is over before the closing refresh, and after it.
  void list_started(int events);
  void event_presented(int index, int kind);
  void list_presented();
  void list_finished();

 private:
  QCoro::Task<> _event(const Event& e, bool quick);
  QCoro::Task<> _draw(const Event& e, bool quick);
  QCoro::Task<> _play(const Event& e);
  QCoro::Task<> _summon(const Event& e);
  QCoro::Task<> _enchant(const Event& e);
  QCoro::Task<> _attack(const Event& e);
  void _damage(const Event& e);
  void _heal(const Event& e);
  QCoro::Task<> _death(const Event& e, bool enchantment);
  QCoro::Task<> _discard(const Event& e);
  QCoro::Task<> _mulligan(const Event& e);
  void _fall(QGraphicsObject* card, double seconds);
  void _log(const std::string& line);
  bool _mine(int seat) const;
  QString _name(int seat) const;
  QPointF _hero_center(int seat) const;

  BattleScreen* _screen;
  QGraphicsItem* _overlay;
  QPointer<OutlinedLabel> _banner;
  QPointer<OutlinedLabel> _inferno;
  int _presented = 0;
  int _done = 0;
  std::vector<Event> _current;
};

}  // namespace quorne
