// The real game broadcasts a match against the computer through the real
// quorne-lobby. Watchers join and leave and the label tracks the server's
// count; leaving the screen, even before the coin toss is over, tells the
// watchers the match is over.
#include <QDir>
#include <QElapsedTimer>

#include "../server/lobby_fixture.h"
#include "app/game/navigator.h"
#include "screen_fixture.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/battle_screen.h"
#include "screens/battle/spectator_label.h"
#include "services/lobby.h"
#include "ui/outlined_label.h"

namespace quorne::test {
namespace {

class SpectatorLabelTest : public GameFixture {
 protected:
  // Real time for the network, and game time in small steps.
  static bool wait(const std::function<bool()>& pred, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
      QTest::qWait(5);
      flush();
    }
    return pred();
  }
  static bool play_until(const std::function<bool()>& pred, int ms = 20000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms) {
      advance(20);
      QTest::qWait(2);
    }
    return pred();
  }
  // A battle against the computer, broadcast from its set-up on.
  BattleScreen* broadcasting_battle() {
    BattleConfig config;
    config.autoplay = 0;  // nobody plays: the match waits at its first choice
    Navigator::open_battle(config);
    auto* s = qobject_cast<BattleScreen*>(Services::screens()->current());
    EXPECT_NE(s, nullptr);
    if (!s) return nullptr;
    EXPECT_TRUE(play_until([s] { return s->controller()->broadcasting(); }));
    return s;
  }
  void online(LobbyProcess& lobby) {
    ASSERT_TRUE(lobby.start());
    launch({"--port=" + QString::number(lobby.port), "--name=Hote", "--auto-accept"});
    ASSERT_TRUE(check_done());
    ASSERT_TRUE(wait([] { return Services::lobby()->online; })) << lobby.log().toStdString();
  }
  // The spectator hears "spectate_end" while the game's events run.
  static bool ended(WireClient& w) {
    bool seen = false;
    wait([&] {
      auto m = seen ? std::nullopt : w.next(20);
      seen = seen || (m && JsonRead::text(*m, "t") == "spectate_end");
      return seen;
    });
    return seen;
  }
  // A spectator of "Hote"; it asks again until the game's broadcast has
  // reached the server (the game writes on its own event loop).
  static std::unique_ptr<WireClient> spectator(LobbyProcess& lobby, const std::string& name) {
    auto w = std::make_unique<WireClient>();
    EXPECT_TRUE(w->connect(lobby.port));
    EXPECT_EQ(JsonRead::text(w->hello(name), "t"), "welcome");
    // Friends only: the game accepts the request by itself (--auto-accept).
    w->send({{"t", "friend_request"}, {"name", "Hote"}});
    bool watching = false;
    QElapsedTimer since;
    since.start();
    wait([&] {
      if (watching) return true;
      if (since.elapsed() >= 100) {
        w->send({{"t", "spectate"}, {"name", "Hote"}});
        since.restart();
      }
      auto m = w->next(20);
      watching = m && JsonRead::text(*m, "t") == "spectate";
      return watching;
    });
    EXPECT_TRUE(watching) << name;
    return w;
  }
};

TEST_F(SpectatorLabelTest, TheLabelFollowsTheCountWhileTheMatchIsBroadcast) {
  LobbyProcess lobby;
  online(lobby);
  BattleScreen* s = broadcasting_battle();
  ASSERT_NE(s, nullptr);
  OutlinedLabel* label = s->spectator_label()->label();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(label->isVisible()) << "nobody watches yet";
  EXPECT_EQ(label->toolTip(), "Amis qui regardent votre partie en direct (depuis leur liste d'amis).");

  struct Step {
    const char* what;
    std::function<void()> act;
    bool shown;
    const char* text;
  };
  std::unique_ptr<WireClient> first, second;
  const std::vector<Step> steps = {
      {"a first spectator", [&] { first = spectator(lobby, "Regard"); }, true, "1 spectateur"},
      {"a second one", [&] { second = spectator(lobby, "Coucou"); }, true, "2 spectateurs"},
      {"the second stops", [&] { second->send({{"t", "spectate_stop"}}); }, true, "1 spectateur"},
      {"the first one's connection ends", [&] { first->socket().abort(); }, false, "0 spectateur"},
  };
  for (const Step& k : steps) {
    k.act();
    EXPECT_TRUE(wait([&] { return label->isVisible() == k.shown && label->text() == k.text; }))
        << k.what << ": " << label->text().toStdString() << " shown " << label->isVisible();
    if (k.shown && label->text() == "1 spectateur" && !second) {
      QDir().mkpath(QUORNE_BINARY_DIR "/tests/screens");
      app->window()->render_image().save(QUORNE_BINARY_DIR "/tests/screens/spectator_label.png");
    }
  }
  // The count comes back, then the broadcast ends with the match: the label goes.
  first = spectator(lobby, "Retour");
  ASSERT_TRUE(wait([&] { return label->isVisible(); }));
  ASSERT_TRUE(play_until([&] { return s->controller()->started(); }));
  EXPECT_TRUE(label->isVisible());
  app->window()->render_image().save(QUORNE_BINARY_DIR "/tests/screens/spectator_label_board.png");
  s->controller()->concede();
  ASSERT_TRUE(play_until([&] { return s->game_over() != nullptr; }));
  EXPECT_FALSE(s->controller()->broadcasting());
  EXPECT_FALSE(label->isVisible());
  EXPECT_TRUE(ended(*first));
}

TEST_F(SpectatorLabelTest, ClosingTheScreenDuringTheOpeningEndsTheBroadcast) {
  LobbyProcess lobby;
  online(lobby);
  BattleScreen* s = broadcasting_battle();
  ASSERT_NE(s, nullptr);
  // Still in the coin toss: the game clock has not run it to its end.
  ASSERT_FALSE(s->controller()->started());
  auto w = spectator(lobby, "Regard");
  Navigator::open_menu();
  flush();
  EXPECT_TRUE(ended(*w)) << "the spectator is told the match is over";
  // Nobody broadcasts under that name any more.
  w->send({{"t", "spectate"}, {"name", "Hote"}});
  auto m = w->next_of("error");
  ASSERT_TRUE(m);
  EXPECT_EQ(JsonRead::text(*m, "code"), "not_live");
}

}  // namespace
}  // namespace quorne::test
