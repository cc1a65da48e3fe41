/*
 * Exercises the updater end to end against an HTTP server in the same process. A test puts a
 * signed or spoiled manifest in the fixture, runs a check over the loopback address, then reads
 * the state, error text and stored manifest that the updater is left with. Server and updater need
 * the event loop to make progress, so nothing is answered until a wait turns it. The last tests
 * make no request: they set fields of the updater or the shared settings directly and look at the
 * state change or the address that comes out.
 */
#include "services/updater.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QHttpServer>
#include <QHttpServerResponder>
#include <QHttpServerResponse>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "qt_app.h"
#include "services/services.h"
#include "services/settings.h"
#include "update_test_support.h"

using nlohmann::json;
using quorne::Updater;
namespace t = quorne::test;

namespace {

// The services with a fresh user data directory and the lobby server set to
// 127.0.0.1 on `lobby_port`, whose update server is the port above it; an
// update server there serving `manifest`.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    t::qt_app();
    ASSERT_TRUE(dir.isValid());
    server.route("/version.json", [this](QHttpServerResponder&& responder) {
      ++requests;
      if (hang) {
        // The responder passed in dies when the handler returns, so it is moved into `held` to
        // keep the request pending for the rest of the test.
        held.push_back(std::make_unique<QHttpServerResponder>(std::move(responder)));
      } else {
        responder.write(manifest, "application/json");
      }
    });
    // Port 0 lets the system pick a free port, and listen() gives 0 on failure. The services can
    // start only afterwards because their own port is derived from it: a server on 45001 gives
    // --port=45000.
    quint16 port = server.listen(QHostAddress::LocalHost, 0);
    ASSERT_NE(port, 0);
    start_services({"--server=127.0.0.1", "--port=" + QString::number(port - 1)});
  }
  // Runs before the members are destroyed, so the services stop while their data directory and the
  // server still exist.
  void TearDown() override { quorne::Services::stop(); }

  void start_services(QStringList flags) {
    // The prepends run back to front: parse() receives "quorne", then "--", then the flags.
    flags.prepend("--");
    flags.prepend("quorne");
    quorne::Services::start({quorne::CommandLine::parse(flags), dir.path()});
  }

  std::unique_ptr<Updater> make_updater() {
    // Signatures are checked with the test key, so what signed_manifest() makes by default is
    // accepted, and the fixed platform keeps results the same on every host. The alias UpdateCheck
    // is declared further down, which member function bodies may rely on.
    UpdateCheck::Options o;
    o.public_key_pem = t::trusted_public_key();
    o.platform = "linux";
    return std::make_unique<Updater>(o);
  }

  // Runs one check to its end; the states it reported.
  QStringList run_check(Updater& u) {
    // The spy is connected before the check starts, so no report can be missed.
    QSignalSpy spy(&u, &Updater::check_finished);
    u.check();
    // Read before the event loop has turned: check() must set the state itself, not leave it to a
    // later callback.
    EXPECT_EQ(u.state, "checking");
    EXPECT_TRUE(t::wait_until([&] { return spy.count() > 0; }));
    QStringList states;
    for (const QList<QVariant>& args : spy) states << args.value(0).toString();
    return states;
  }

  void serve(const json& m) { manifest = QByteArray::fromStdString(m.dump()); }

  using UpdateCheck = quorne::UpdateCheck;
  QTemporaryDir dir;
  QHttpServer server;
  // Read when a request arrives, so a serve() between two checks changes the next answer.
  QByteArray manifest;
  bool hang = false;  // keep the requests open, unanswered
  // Declared after `server`, so the pending responders are destroyed before it.
  std::vector<std::unique_ptr<QHttpServerResponder>> held;
  // Counts held requests too, since the handler adds one before it looks at `hang`.
  int requests = 0;
};

}  // namespace

TEST_F(UpdaterTest, ANewerSignedManifestIsOfferedAndNothingIsInstalled) {
  json m = t::signed_manifest(t::sample_manifest("1.4.2"));
  serve(m);
  auto u = make_updater();
  EXPECT_EQ(run_check(*u), QStringList{"outdated"});
  EXPECT_EQ(u->state, "outdated");
  EXPECT_EQ(u->last_error, "");
  // The whole document is kept, signature included.
  EXPECT_EQ(u->latest, m);
  EXPECT_EQ(requests, 1);
  // The check only reads: the update folder holds the trusted version and
  // no package, no installed record.
  EXPECT_EQ(QDir(u->update_dir()).entryList(QDir::Files), QStringList{"trusted_version.json"});
  EXPECT_EQ(QDir(dir.path()).filePath("updates"), u->update_dir());
}

TEST_F(UpdaterTest, AFakeOldVersionIsOfferedTheUpdate) {
  // SetUp already started the services without a fake version, so they are stopped and started
  // again. The server keeps listening, and the new flags derive the lobby port from it once more.
  quorne::Services::stop();
  start_services({"--server=127.0.0.1",
                  "--port=" + QString::number(server.serverPorts().value(0) - 1),
                  "--fake-version=0.0.1"});
  serve(t::signed_manifest(t::sample_manifest("1.0.0")));
  auto u = make_updater();
  EXPECT_EQ(u->current_version(), "0.0.1");
  EXPECT_EQ(run_check(*u), QStringList{"outdated"});
  EXPECT_EQ(u->latest["version"], "1.0.0");
}

TEST_F(UpdaterTest, ARefusedManifestKeepsTheLastAcceptedOne) {
  json good = t::signed_manifest(t::sample_manifest("1.4.2"));
  serve(good);
  auto u = make_updater();
  // Accepting 1.4.2 here is what makes 1.3.0 a step backwards further down.
  ASSERT_EQ(run_check(*u), QStringList{"outdated"});

  json forged = good;
  // The signature copied from `good` was made over the old file name, so it no longer matches.
  forged["file"] = "x/other.rcc";
  serve(forged);
  EXPECT_EQ(run_check(*u), QStringList{"error"});
  EXPECT_EQ(u->last_error, "Mise à jour refusée : signature invalide.");
  EXPECT_EQ(u->latest, good);

  // The signature itself is valid this time; the version below 1.4.2 causes the refusal, reported
  // with the same text as a bad signature.
  serve(t::signed_manifest(t::sample_manifest("1.3.0")));  // a rollback
  EXPECT_EQ(run_check(*u), QStringList{"error"});
  EXPECT_EQ(u->last_error, "Mise à jour refusée : signature invalide.");
  EXPECT_EQ(u->latest, good);
}

TEST_F(UpdaterTest, TheBuiltInKeyRefusesManifestsSignedByAnyOtherKey) {
  // Correctly signed with the test key, so only the choice of trusted key can make the check fail.
  serve(t::signed_manifest(t::sample_manifest("1.4.2")));
  Updater u;  // the game's own updater, with the compiled-in key
  EXPECT_EQ(run_check(u), QStringList{"error"});
  EXPECT_EQ(u.last_error, "Mise à jour refusée : signature invalide.");
  // Pins the length of the compiled-in key text, so a lost or added character shows up here.
  EXPECT_EQ(QByteArray(Updater::UPDATE_PUBLIC_KEY).size(), 624);
}

TEST_F(UpdaterTest, ACheckWhileOneRunsDoesNothing) {
  serve(t::signed_manifest(t::sample_manifest("0.0.1")));
  auto u = make_updater();
  QSignalSpy spy(u.get(), &Updater::check_finished);
  u->check();
  // No event has been processed since the first call, so that check is certainly still running.
  u->check();
  ASSERT_TRUE(t::wait_until([&] { return spy.count() > 0; }));
  t::wait_until([] { return false; }, 100);  // a second answer would come by now
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(requests, 1);
  // 0.0.1 is not newer than the running version, hence no offer.
  EXPECT_EQ(u->state, "up_to_date");
}

TEST_F(UpdaterTest, AnUpdaterDestroyedMidCheckStopsQuietly) {
  hang = true;
  auto u = make_updater();
  QObject listener;
  int finished = 0;
  QObject::connect(u.get(), &Updater::check_finished, &listener, [&finished] { ++finished; });
  u->check();
  // Waits until the request has reached the server, so the updater is destroyed with an answer
  // outstanding rather than before anything was sent.
  ASSERT_TRUE(t::wait_until([&] { return requests == 1; }));
  // The request dies with the updater; the check must neither report nor
  // resume into freed memory (the sanitizers watch this).
  u.reset();
  // Gives any late callback 100 ms to fire before the count is read.
  t::wait_until([] { return false; }, 100);
  EXPECT_EQ(finished, 0);
}

// An idle, offline, up_to_date or error state turns to outdated and reports it; the other four
// states are left alone. The stored manifest survives only if it names the required version: with
// 2.0.0 stored, requiring 2.1 leaves just {"version": "2.1"}, while requiring 2.0.0 keeps every
// field.
TEST_F(UpdaterTest, MarkOutdatedFollowsTheState) {
  struct Case {
    const char* state;
    json latest;
    const char* required;
    bool changes;
    json latest_after;
  };
  const json full = t::sample_manifest("2.0.0");
  const Case cases[] = {
      {"idle", json::object(), "2.0.0", true, {{"version", "2.0.0"}}},
      {"offline", full, "2.1", true, {{"version", "2.1"}}},
      {"up_to_date", full, "2.0.0", true, full},  // the manifest already names it
      {"error", json::object(), "2.0.0", true, {{"version", "2.0.0"}}},
      {"checking", json::object(), "2.0.0", false, json::object()},
      {"downloading", full, "3", false, full},
      {"ready", full, "3", false, full},
      {"outdated", full, "3", false, full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    auto u = make_updater();
    u->state = c.state;
    u->latest = c.latest;
    QSignalSpy spy(u.get(), &Updater::check_finished);
    u->mark_outdated(c.required);
    // Counted without turning the event loop, so the signal has to be emitted inside
    // mark_outdated().
    EXPECT_EQ(spy.count(), c.changes ? 1 : 0);
    EXPECT_EQ(u->state, c.changes ? QString("outdated") : QString(c.state));
    EXPECT_EQ(u->latest, c.latest_after);
  }
}

TEST_F(UpdaterTest, UpdateAddressesFollowTheLobbyServer) {
  auto u = make_updater();
  QString local = QString("http://127.0.0.1:%1/").arg(server.serverPorts().value(0));
  EXPECT_EQ(u->update_url("version.json").toString(), local + "version.json");
  EXPECT_EQ(u->update_url("").toString(), local);

  struct Case {
    QString address;
    int port;
    QString path;
    QString expected;
  };
  // The official server gives https without a port, whatever the lobby port is. Other hosts give
  // plain http on the lobby port plus one, 7000 becoming 7001, and an IPv6 address gains brackets.
  const Case cases[] = {
      {quorne::Settings::OFFICIAL_SERVER, 7778, "version.json", "https://quorne.example/version.json"},
      {quorne::Settings::OFFICIAL_SERVER, 9000, "files/q.rcc", "https://quorne.example/files/q.rcc"},
      {"lobby.test", 7000, "version.json", "http://lobby.test:7001/version.json"},
      {"::1", 7000, "", "http://[::1]:7001/"},
      {"evil.test/x?y=", 7000, "version.json", ""},  // not a host: no address at all
  };
  quorne::Settings* settings = quorne::Services::settings();
  for (const Case& c : cases) {
    // The same updater serves all cases: the address is worked out from the settings at each call.
    settings->server_address = c.address;
    settings->server_port = c.port;
    EXPECT_EQ(u->update_url(c.path).toString(), c.expected) << c.address.toStdString();
  }
}

TEST_F(UpdaterTest, AFullApplicationDownloadIsOnlyEverOverHttps) {
  UpdateCheck::Options o;
  o.platform = "android";
  Updater u(o);
  EXPECT_TRUE(u.needs_app_download());
  // The file name holds a folder, a space, "?" and "#". Only the last path part is used, and its
  // special characters are escaped, so "?x#y" stays in the path instead of becoming a query and a
  // fragment.
  json downloads = {{"android", {{"file", "builds/Quorne 1.4.apk?x#y"}, {"size", 9}}}};
  quorne::Settings* settings = quorne::Services::settings();
  struct Case {
    const char* name;
    QString address;
    json latest;
    QString expected;
  };
  const Case cases[] = {
      {"official server, entry", quorne::Settings::OFFICIAL_SERVER, {{"downloads", downloads}},
       "https://quorne.example/download/Quorne%201.4.apk%3Fx%23y"},
      {"official server, no entry", quorne::Settings::OFFICIAL_SERVER, {{"version", "1"}},
       "https://quorne.example/"},
      {"official server, empty file", quorne::Settings::OFFICIAL_SERVER,
       {{"downloads", {{"android", {{"file", ""}}}}}}, "https://quorne.example/"},
      {"other server: plain http, front page only", "lobby.test", {{"downloads", downloads}},
       "http://lobby.test:7779/"},
  };
  for (const Case& c : cases) {
    settings->server_address = c.address;
    settings->server_port = 7778;
    u.latest = c.latest;
    // FullyEncoded is needed to compare the escapes; the default form would show %20 as a space.
    EXPECT_EQ(u.app_download_url().toString(QUrl::FullyEncoded), c.expected) << c.name;
  }
}
