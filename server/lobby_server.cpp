/*
 * Accepts connections, spreads them over network threads and routes each client's messages to the
 * service that handles them. A descriptor goes from a Listener to accept, which has its socket and
 * Client made on a network thread; adopt then enters the client in _clients on the main thread and
 * connects its signals. From there on_message checks type, rate and login before running a handler
 * from the table that add_handlers filled. on_finished undoes the bookkeeping when a connection
 * ends, and shutdown warns the clients, waits and closes them.
 */
#include "server/lobby_server.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include "core/loc.h"
#include <sys/socket.h>
#include <unistd.h>

#include "server/database.h"
#include "server/embedded_catalogue.h"
#include "server/listener.h"
#include "server/server_log.h"
#include "server/update_files.h"

namespace quorne::lobby {

using nlohmann::json;
using protocol::MessageReader;

namespace {

// Messages of the catalogue that this server takes without acting on them
// yet: accepted and counted, never answered with an error (the client would
// show it to the player).
const char* const ACCEPTED_SILENTLY[] = {
    "leaderboard", "history", "global_stats", "search_players", "player_profile", "dm_history", "sugg_list",
    "sugg_thread", "sugg_lock", "sugg_unlock", "sugg_close"};
// Chat-like messages: a person types them, so they get the stricter bucket.
const char* const CHAT_LIKE[] = {"dm", "suggest", "sugg_reply"};

// Builds the TLS settings from the two PEM files, taking relative paths from data_dir. out is
// written only once both the chain and the key have been read, so a failure leaves it untouched.
bool load_tls(const LobbyConfig& config, QSslConfiguration& out, QString& error) {
  auto path = [&config](const QString& p) {
    return QDir::isRelativePath(p) ? QDir(config.data_dir).filePath(p) : p;
  };
  QFile cert_file(path(config.tls_cert));
  QFile key_file(path(config.tls_key));
  if (!cert_file.open(QIODevice::ReadOnly) || !key_file.open(QIODevice::ReadOnly)) {
    error = QString("Certificat ou clé TLS illisible : %1, %2").arg(cert_file.fileName(), key_file.fileName());
    return false;
  }
  const QList<QSslCertificate> chain = QSslCertificate::fromData(cert_file.readAll(), QSsl::Pem);
  // QSslKey has to be told the algorithm, so RSA is tried first and EC second; a key of another
  // kind ends in the error below.
  QSslKey key(key_file.readAll(), QSsl::Rsa, QSsl::Pem);
  if (key.isNull()) {
    // The first readAll left the file at its end: without the seek the second try would read
    // nothing.
    key_file.seek(0);
    key = QSslKey(key_file.readAll(), QSsl::Ec, QSsl::Pem);
  }
  if (chain.isEmpty() || key.isNull()) {
    error = "Certificat ou clé TLS invalide (PEM attendu).";
    return false;
  }
  out = QSslConfiguration::defaultConfiguration();
  out.setLocalCertificateChain(chain);
  out.setPrivateKey(key);
  // Clients are not asked for a certificate of their own; the login made by hello is what
  // on_message checks.
  out.setPeerVerifyMode(QSslSocket::VerifyNone);
  return true;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// _results, _friends and _live dereference _rooms, so _rooms must stay declared before them.
LobbyServer::LobbyServer(const LobbyConfig& config, Database& db, QObject* parent)
    : QObject(parent),
      _config(config),
      _db(db),
      _accounts(db),
      _pass(db),
      _profiles(_config, _accounts, _stats, _pass),
      _cosmetics(db, _accounts, _pass, _profiles, _stats),
      _rooms(new RoomService(_config, _stats, this)),
      _results(new ResultService(_config, db, _stats, _profiles, *_rooms, this)),
      _friends(db, _profiles, *_rooms, _stats),
      _live(new LiveService(_config, _stats, *_rooms, this)) {
  // An unreadable catalogue does not stop the server; it is only logged.
  if (!EmbeddedCatalogue::install()) ServerLog::line("Lobby", "catalogue des cosmétiques illisible : ni passe ni boutique");
  // The services are tied together by callbacks set here, before start opens a port, so no client
  // can act while one is unset.
  _rooms->on_status = [this](Client& c) { _friends.presence_changed(c); };
  // Friends watch each other's matches; what a friend record shows of a
  // broadcast follows it.
  _live->may_watch = [this](const Client& viewer, const Client& broadcaster) {
    return _friends.are_friends(viewer.account_id, broadcaster.account_id);
  };
  _live->live_changed = [this](Client& c) { _friends.presence_changed(c); };
  // A signal that crosses threads is queued with copies of its arguments, and Qt can only copy
  // types it knows; these two travel from a Client's thread to this one.
  qRegisterMetaType<nlohmann::json>("nlohmann::json");
  qRegisterMetaType<protocol::WireJson::Error>("quorne::protocol::WireJson::Error");
  add_handlers();
  connect(&_stats_timer, &QTimer::timeout, this, &LobbyServer::write_stats);
  // One thread polling 2,000 sockets spent its time in poll() itself
  // (measured with perf under the load tool): the connections are spread
  // over network threads, and this thread keeps the rooms, accounts and
  // database, fed by queued signals.
  for (int i = 0; i < _config.io_threads; ++i) {
    auto* t = new QThread(this);
    t->setObjectName(QString("net%1").arg(i));
    // Gives accept a target living on t, so that invokeMethod runs code there. It has no parent
    // because moveToThread refuses an object that has one; the finished signal deletes it instead.
    auto* context = new QObject;
    context->moveToThread(t);
    connect(t, &QThread::finished, context, &QObject::deleteLater);
    t->start();
    _io.push_back(t);
    _io_context.push_back(context);
  }
}

LobbyServer::~LobbyServer() {
  // Posted to each client's own thread, and before quit: once the threads have ended, nothing
  // would carry the deletion out.
  for (Client* c : std::as_const(_clients)) c->deleteLater();
  _clients.clear();
  for (QThread* t : _io) {
    t->quit();
    // Waiting here keeps the members alive until no network thread can still use them, such as the
    // settings lent to each Client.
    t->wait();
  }
}

void LobbyServer::add_handlers() {
  using B = Client::Bucket;
  // The defaults are the Other bucket and a required login, so a new message type is closed to
  // clients that have not greeted unless it says otherwise; only hello does.
  auto on = [this](const char* type, auto run, B bucket = B::Other, bool needs_login = true) {
    _handlers[type] = Handler{std::move(run), bucket, needs_login};
  };
  on("hello", [this](Client& c, MessageReader& r) {
    // A hello may fail or be repeated. Comparing before and after makes logged_in run just once,
    // when the connection goes from not greeted to greeted.
    const bool was_greeted = c.greeted;
    _profiles.hello(c, r);
    if (c.greeted && !was_greeted) _friends.logged_in(c);
  }, B::Other, false);
  on("set_profile", [this](Client& c, MessageReader& r) {
    _profiles.set_profile(c, r);
    _friends.presence_changed(c);  // a new name or avatar in their lists
  });
  on("set_lang", [this](Client& c, MessageReader& r) { _profiles.set_lang(c, r); });
  on("status", [this](Client& c, MessageReader& r) {
    // Friends are told only when the stored status really changed, so repeating the same status
    // causes no traffic to them.
    const QString before = c.status;
    _profiles.status(c, r);
    if (c.status != before) _friends.presence_changed(c);
  });
  on("create_room", [this](Client& c, MessageReader& r) { _rooms->create_room(c, r); });
  on("watch_rooms", [this](Client& c, MessageReader& r) { _rooms->watch_rooms(c, r); });
  on("join_room", [this](Client& c, MessageReader& r) { _rooms->join_room(c, r); });
  on("leave_room", [this](Client& c, MessageReader&) { _rooms->leave_room(c); });
  on("relay", [this](Client& c, MessageReader& r) { _rooms->relay(c, r); }, B::Relay);
  on("get_friends", [this](Client& c, MessageReader&) { _friends.get_friends(c); });
  // Typed by a person, so on the stricter bucket.
  on("friend_request", [this](Client& c, MessageReader& r) { _friends.friend_request(c, r); }, B::Chat);
  on("friend_respond", [this](Client& c, MessageReader& r) { _friends.friend_respond(c, r); });
  on("friend_remove", [this](Client& c, MessageReader& r) { _friends.friend_remove(c, r); });
  on("invite", [this](Client& c, MessageReader& r) { _friends.invite(c, r); }, B::Chat);
  on("match_start", [this](Client& c, MessageReader& r) { _results->match_start(c, r); });
  on("report_ai", [this](Client& c, MessageReader& r) { _results->report_ai(c, r); });
  on("report_pvp", [this](Client& c, MessageReader& r) { _results->report_pvp(c, r); });
  on("replay", [this](Client& c, MessageReader& r) { _results->replay(c, r); });
  on("live_start", [this](Client& c, MessageReader& r) { _live->live_start(c, r); });
  // Actions come at the pace of play, like relayed calls.
  on("live_act", [this](Client& c, MessageReader& r) { _live->live_act(c, r); }, B::Relay);
  on("live_end", [this](Client& c, MessageReader&) { _live->live_end(c); });
  on("spectate", [this](Client& c, MessageReader& r) { _live->spectate(c, r); });
  on("spectate_stop", [this](Client& c, MessageReader&) { _live->spectate_stop(c); });
  on("claim_pass", [this](Client& c, MessageReader& r) { _cosmetics.claim_pass(c, r); });
  on("shop_buy", [this](Client& c, MessageReader& r) { _cosmetics.shop_buy(c, r); });
  on("equip", [this](Client& c, MessageReader& r) { _cosmetics.equip(c, r); });
  for (const char* type : ACCEPTED_SILENTLY) on(type, [](Client&, MessageReader&) {});
  for (const char* type : CHAT_LIKE) on(type, [](Client&, MessageReader&) {}, B::Chat);
}

// Opens up to three ports in turn, by default 7778, 7779 for HTTP and 7780 for TLS, and stops at
// the first failure with error set. The stats timer starts only when all of them listen.
bool LobbyServer::start(QString& error) {
  const QHostAddress address(_config.address);
  if (address.isNull()) {
    error = QString("Adresse d'écoute invalide : %1").arg(_config.address);
    return false;
  }
  _plain = new Listener([this](qintptr fd) { accept(fd, false); }, this);
  if (!_plain->listen(address, quint16(_config.port))) {
    error = QString("Port %1 indisponible : %2").arg(_config.port).arg(_plain->errorString());
    return false;
  }

  _http = new UpdateFiles(QDir(_config.data_dir).filePath("updates"), this);
  auto* http_server = new QTcpServer(_http);
  if (!http_server->listen(address, quint16(_config.port + 1))) {
    error = QString("Port HTTP %1 indisponible : %2").arg(_config.port + 1).arg(http_server->errorString());
    return false;
  }
  _http->bind(http_server);

  // One of the two settings is enough to ask for TLS, so a half-filled configuration meets
  // load_tls and its checks instead of passing for a server without TLS.
  if (!_config.tls_cert.isEmpty() || !_config.tls_key.isEmpty()) {
    // Must come before the TLS listener, since accept copies _tls_config for each connection.
    if (!load_tls(_config, _tls_config, error)) return false;
    _tls = new Listener([this](qintptr fd) { accept(fd, true); }, this);
    if (!_tls->listen(address, quint16(_config.port + 2))) {
      error = QString("Port TLS %1 indisponible : %2").arg(_config.port + 2).arg(_tls->errorString());
      return false;
    }
  }
  _stats_timer.start(_config.stats_interval_s * 1000);
  ServerLog::line("Lobby", QString("en écoute sur %1 : port %2, HTTP %3%4")
                               .arg(_config.address)
                               .arg(_config.port)
                               .arg(_config.port + 1)
                               .arg(_tls ? QString(", TLS %1").arg(_config.port + 2) : QString()));
  return true;
}

// Asks the system directly because no socket object exists yet at this point. The text is the key
// of _per_address; it is empty when the peer cannot be read, for instance because it has already
// left, and accept then refuses the connection.
static QString peer_address(qintptr fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getpeername(int(fd), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return {};
  QHostAddress a(reinterpret_cast<sockaddr*>(&addr));
  // An IPv4 peer on a dual-stack socket counts as its IPv4 address.
  bool v4 = false;
  const quint32 ip4 = a.toIPv4Address(&v4);
  return v4 ? QHostAddress(ip4).toString() : a.toString();
}

// Runs on the main thread and owns the bare descriptor: it either closes it or passes it to the
// socket made on a network thread.
void LobbyServer::accept(qintptr fd, bool tls) {
  const QString address = peer_address(fd);
  // With the default limit of 16, the 17th connection open at once from an address is refused. No
  // socket holds the descriptor yet, so it has to be closed by hand.
  if (_stopping || address.isEmpty() || _per_address.value(address) >= _config.max_per_address) {
    _stats.count(_stopping ? "refused.stopping" : "refused.address");
    ::close(int(fd));
    return;
  }
  // Counted now rather than in adopt, so connections still being set up already weigh on the
  // limit. on_finished takes it back.
  _per_address[address] += 1;
  _stats.count(tls ? "connections.tls" : "connections");
  // Deals connections out in turn: with 4 threads, the first six go to threads 0, 1, 2, 3, 0, 1.
  // The modulo needs at least one thread, which the lower bound on io_threads in the configuration
  // gives.
  QObject* context = _io_context[_next_io++ % _io_context.size()];
  // The lambda takes its own copy of the TLS settings, while the other settings are shared by
  // pointer and only read there.
  const QSslConfiguration tls_config = _tls_config;
  const LobbyConfig* config = &_config;
  // The socket and its client are made on the network thread that serves them.
  QMetaObject::invokeMethod(context, [this, fd, tls, tls_config, config, address] {
    QTcpSocket* socket = nullptr;
    if (tls) {
      auto* s = new QSslSocket;
      s->setSslConfiguration(tls_config);
      if (s->setSocketDescriptor(fd)) s->startServerEncryption();
      socket = s;
    } else {
      socket = new QTcpSocket;
      socket->setSocketDescriptor(fd);
    }
    auto* c = new Client(socket, *config, address);
    // Using this as the context brings the call back to the main thread, the only one that touches
    // _clients and the services.
    QMetaObject::invokeMethod(this, [this, c] { adopt(c); });
  });
}

void LobbyServer::adopt(Client* c) {
  // Entered before the signals are connected, because on_finished ignores a client that is not in
  // the set.
  _clients.insert(c);
  connect(c, &Client::message_received, this, &LobbyServer::on_message);
  connect(c, &Client::line_refused, this, &LobbyServer::on_refused);
  connect(c, &Client::line_oversized, this, &LobbyServer::on_oversized);
  connect(c, &Client::finished, this, &LobbyServer::on_finished);
  connect(c, &Client::hello_timed_out, this, [this](Client* c) {
    _stats.count("drop.no_hello");
    c->drop("pas de « hello » à temps");
  });
  // What it did before it was adopted (its first lines, its end) waits for
  // this: the client holds its signals until it is told.
  c->adopted();
}

// Handles one parsed message on the main thread. The checks stop at the first that fails, and the
// services are reached only through the handler table, so a type missing there is counted and
// dropped without an answer.
void LobbyServer::on_message(Client* c, const json& message) {
  MessageReader r(message);
  const std::string type = r.type();
  auto it = _handlers.find(type);
  if (it == _handlers.end()) {
    _stats.count("in.unknown");
    return;
  }
  // Only known types get a counter of their own; the rest share in.unknown, so clients cannot add
  // counters by inventing names.
  _stats.count("in." + type);
  const Handler& h = it->second;
  // Taken before the login check, so messages refused for lack of a login use up the allowance
  // too.
  if (!c->take(h.bucket)) {
    _stats.count("err.rate");
    return c->send_error("rate", Loc::key("Trop de messages : ralentissez."));
  }
  if (h.needs_login && !c->greeted) {
    _stats.count("err.not_logged");
    return c->send_error("not_logged", Loc::key("Connectez-vous d'abord."));
  }
  h.run(*c, r);
}

// The two causes are counted apart but answered alike. The line never became a message, so no
// handler runs and no bucket is charged.
void LobbyServer::on_refused(Client* c, protocol::WireJson::Error error) {
  _stats.count(error == protocol::WireJson::Error::TooDeep ? "err.too_deep" : "err.bad_line");
  c->send_error("bad_message", Loc::key("Message illisible : un objet JSON par ligne est attendu."));
}

void LobbyServer::on_oversized(Client* c) {
  _stats.count("err.line_too_long");
  c->send_error("line_too_long", Loc::key("Message trop long : il a été ignoré."));
}

void LobbyServer::on_finished(Client* c) {
  // Lets the cleanup run once per client: a second signal would otherwise lower the address count
  // twice.
  if (!_clients.remove(c)) return;
  // The broadcast and the watching end first, while the client's account and room are still in
  // place for the calls this sets off.
  _live->client_gone(*c);
  // Copied before the room and profile services let go of the client, because logged_out needs the
  // account it had until now.
  const qint64 account = c->account_id;
  _rooms->client_gone(*c);
  _profiles.client_gone(*c);
  _friends.logged_out(account);
  const QString address = c->address();
  // Dropping an entry at zero keeps the table down to addresses with open connections: from 2 to 1
  // it stays, from 1 to 0 it goes.
  if (--_per_address[address] <= 0) _per_address.remove(address);
  // Nothing here points at it any more; it goes on its own thread.
  c->deleteLater();
  // During a shutdown, the last client to leave reports the end.
  if (_stopping && _clients.isEmpty()) emit stopped();
}

void LobbyServer::write_stats() {
  ServerLog::line("Stats", QString("clients=%1 comptes_en_ligne=%2 salons=%3 %4")
                               .arg(_clients.size())
                               .arg(_profiles.online())
                               .arg(_rooms->count())
                               .arg(_stats.line()));
}

void LobbyServer::shutdown() {
  if (_stopping) return;
  // Set before anything else, so accept refuses connections that still arrive, on_finished watches
  // for the last client, and a second call returns at once.
  _stopping = true;
  ServerLog::line("Lobby", QString("arrêt : %1 clients prévenus").arg(_clients.size()));
  if (_plain) _plain->close();
  if (_tls) _tls->close();
  for (Client* c : std::as_const(_clients)) c->send({{"t", "server_restart"}});
  QTimer::singleShot(_config.shutdown_grace_ms, this, [this] {
    // With nobody connected, on_finished never runs, so the signal has to come from here.
    if (_clients.isEmpty()) return emit stopped();
    // values() makes a copy, so the loop is not disturbed if closing a client takes it out of
    // _clients.
    for (Client* c : _clients.values()) c->close();
  });
}

}  // namespace quorne::lobby
