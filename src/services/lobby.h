#pragma once
#include <vector>

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <nlohmann/json.hpp>
#ifndef Q_MOC_RUN  // moc cannot parse the C++20 library headers
#include <qcoro/qcorotask.h>
#endif

namespace quorne {

class Notices;
class RewardFx;

// The lobby client. Only its offline side is built so far: it never goes
// online, so a ticket request is empty at once, messages are dropped and
// the live broadcast does nothing; the look, gold and season come from the
// settings' cosmetics cache; results against the computer are counted
// locally (and, with a ticket, queued for the next welcome).
class Lobby : public QObject {
  Q_OBJECT
 public:
  static constexpr int TICKET_TIMEOUT_MS = 4000;

  explicit Lobby(QObject* parent = nullptr);
  ~Lobby() override;

  bool online = false;
  nlohmann::json profile = nlohmann::json::object();
  nlohmann::json room = nlohmann::json::object();
  QString role;
  QString last_error;
  int spectators = 0;
  nlohmann::json unread = nlohmann::json::object();
  QString pending_update;
  // The reward presentation layer, made here; the game window puts it on
  // its topmost layer (and then owns it as part of its scene).
  QPointer<RewardFx> fx;
  // The column of notices (toasts), made here; the game window puts it on
  // the lobby's layer.
  QPointer<Notices> notices;
  // "report_ai" messages waiting for the next welcome, in match order.
  std::vector<nlohmann::json> result_queue;

  bool has_profile() const;
  QString status_text() const;
  // Total of the unread direct messages.
  int unread_count() const;

  // A ticket {"id", "seed", "first"}, or an empty object: at once while
  // offline.
  QCoro::Task<nlohmann::json> request_ticket(QString mode, int difficulty = 0);
  void report_ai_result(bool won, const nlohmann::json& details = nlohmann::json::object());
  void report_pvp_result(const QString& winner, const nlohmann::json& details = nlohmann::json::object());
  void set_status(const QString& status);
  // The name and avatar of Settings changed: sent as "set_profile" when
  // online. (Offline this will start a connection once the client makes
  // them; today there is none to start.)
  void update_profile();
  // A notice in the column: plain text, in `color` (invalid: the light
  // text colour), for `seconds` of real time. Nothing for an empty text.
  void toast(const QString& text, const QColor& color = QColor(), double seconds = 4.0);
  void send(const nlohmann::json& msg);
  void live_start(const nlohmann::json& head);
  void live_act(const nlohmann::json& encoded_action);
  void live_end();

  int gold() const;
  nlohmann::json season() const;
  nlohmann::json claimable_levels() const;
  nlohmann::json my_look() const;

 signals:
  void connection_changed(bool online);
  void profile_changed();
  void reward_received(const nlohmann::json& reward);
  void gold_changed();
  void unread_changed();
  void spectators_changed(int n);
  void spectate_update();
  void pass_claimed(const nlohmann::json& msg);
  void cosmetics_unlocked(const nlohmann::json& items);
};

}  // namespace quorne
