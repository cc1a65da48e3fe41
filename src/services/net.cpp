#include "services/net.h"

#include "core/json_read.h"
#include "core/loc.h"
#include "services/services.h"
#include "services/settings.h"

namespace quorne {

Net::Net(QObject* parent) : QObject(parent) {
  local_name = QString::fromStdString(Loc::t("Joueur"));
  remote_name = QString::fromStdString(Loc::t("Adversaire"));
}

Net::~Net() = default;

int Net::local_index() const {
  if (mode == "replay") {
    return JsonRead::integer(replay, "view", 0, 0, 1);
  }
  return mode == "client" ? 1 : 0;
}

Net::Pending Net::take_pending() {
  Pending out;
  out.swap(pending_actions);
  return out;
}

void Net::send_request(const nlohmann::json& action) { _call("_request", {action}); }

void Net::broadcast_action(int player, const nlohmann::json& action) {
  _call("_apply", {player, action});
}

void Net::reject_request() { _call("_reject", nlohmann::json::array()); }

void Net::send_chat(const QString& text) { _call("_chat", {text.left(CHAT_MAX).toStdString()}); }

void Net::host_relay() {
  close();
  _take_local();
  mode = "host";
  transport = "relay";
}

void Net::join_relay(const QString& host_name) {
  close();
  _take_local();
  remote_name = host_name;
  mode = "client";
  transport = "relay";
  remote_peer_id = 1;
}

void Net::start_match() {}

void Net::_take_local() {
  const Settings* s = Services::settings();
  local_name = s->player_name.trimmed().isEmpty() ? QString::fromStdString(Loc::t("Joueur")) : s->player_name.trimmed();
  local_avatar = s->avatar;
}

void Net::ask_rematch() {
  if (rematch_remote) {
    accept_rematch();
    return;
  }
  rematch_local = true;
  _call("_rematch", {"ask"});
}

void Net::accept_rematch() {
  rematch_remote = false;
  // The host answers by starting the rematch itself (start_match comes
  // with the online match work); the guest says yes.
  if (mode == "client") {
    rematch_local = true;
    _call("_rematch", {"accept"});
  }
}

void Net::decline_rematch() {
  rematch_remote = false;
  _call("_rematch", {"decline"});
}

void Net::close() {
  mode = "ai";
  replay = nlohmann::json::object();
  games_played = 0;
  rematch_local = false;
  rematch_remote = false;
  transport = "direct";
  remote_peer_id = 0;
  remote_look = nlohmann::json::object();
  pending_actions.clear();
}

void Net::_call(const char*, const nlohmann::json&) {
  // No transport is open and no opponent is known (remote_peer_id 0):
  // there is nobody to send to.
}

}  // namespace quorne
