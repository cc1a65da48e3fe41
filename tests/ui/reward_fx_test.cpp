/*
 * Runs the reward layer inside a real graphics scene and watches its coins, sounds and unlock
 * reveals. The fixture sets up process-wide state (asset root, cosmetics catalogue, theme audio)
 * and undoes it after each test. Unlocks enter a queue through reveal, wait while the match flag
 * is set, and are then shown one at a time, each leaving after a click. Animations and delays run
 * in real time, so the tests spin the event loop with timeouts.
 */
#include "ui/reward_fx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <sstream>

#include "../services/qt_app.h"
#include "core/cosmetics.h"
#include "services/asset_path.h"
#include "services/audio.h"
#include "services/ui_theme.h"
#include "ui/gold_coin.h"
#include "ui/unlock_reveal.h"

using namespace quorne;
using json = nlohmann::json;

namespace {

// The reward layer in a scene, with sounds that exist (they play silently
// without a device, but their starts are seen) and the shipped catalogue.
class RewardFxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // One byte is enough for each file, since the tests look at the start signal and not at the
    // decoded sound.
    for (const char* name : {"coins", "fanfare", "shield", "click"}) {
      const QString path = _assets.filePath(QStringLiteral("assets/audio/sfx/%1.mp3").arg(name));
      QDir().mkpath(QFileInfo(path).path());
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("x");
    }
    AssetPath::set_root(_assets.path());
    std::ifstream in(QUORNE_SOURCE_DIR "/data/cosmetics.json");
    std::stringstream ss;
    ss << in.rdbuf();
    ASSERT_TRUE(Cosmetics::load_text(ss.str()));
    _audio = std::make_unique<Audio>();
    UITheme::set_audio(_audio.get());
    // The scene takes ownership in addItem, so _fx is a plain pointer and must not be deleted
    // here.
    _fx = new RewardFx();
    _scene.addItem(_fx);
    // The callback reads _match anew at each call, so a test can start or end the match by setting
    // the flag.
    _fx->set_match_running([this] { return _match; });
  }
  void TearDown() override {
    // The theme was given a raw pointer, and _audio is destroyed right after this along with the
    // other members, so the pointer is cleared first.
    UITheme::set_audio(nullptr);
    Cosmetics::reset();
    AssetPath::set_root(QString());
  }

  int coins_in_scene() const {
    int n = 0;
    for (QGraphicsItem* item : _scene.items()) n += dynamic_cast<GoldCoin*>(item) != nullptr;
    return n;
  }
  QStringList sounds(const QSignalSpy& spy) const {
    QStringList names;
    // Argument 1 of the signal holds the sound's name.
    for (const QList<QVariant>& call : spy) names << call.at(1).toString();
    return names;
  }
  // Sends the press straight to the reveal item, so no view or mouse position is involved. A
  // reveal must be showing, because current_reveal is passed on unchecked.
  void click_reveal() {
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    _scene.sendEvent(_fx->current_reveal(), &press);
  }

  QApplication& _app = test::qt_app();  // before the scene
  QTemporaryDir _assets;
  QGraphicsScene _scene;
  std::unique_ptr<Audio> _audio;
  RewardFx* _fx = nullptr;
  bool _match = false;
};

}  // namespace

TEST_F(RewardFxTest, CoinBurstsHaveEightToTwentyEightCoins) {
  EXPECT_EQ(RewardFx::coin_count(10), 8);
  EXPECT_EQ(RewardFx::coin_count(60), 15);
  EXPECT_EQ(RewardFx::coin_count(400), 28);
  QSignalSpy played(_audio.get(), &Audio::sfx_started);
  _fx->coins(10, {100, 100}, {1000, 60});
  EXPECT_EQ(coins_in_scene(), 8);
  _fx->coins(400, {100, 100}, {1000, 60});
  // No event loop has run since the first burst, so its 8 coins are still there: 8 + 28 = 36.
  EXPECT_EQ(coins_in_scene(), 36);
  EXPECT_EQ(sounds(played), QStringList({"coins", "coins"}));
  // Every coin reaches the counter and is removed.
  QTRY_COMPARE_WITH_TIMEOUT(_fx->coins_flying(), 0, 5000);
  QTRY_COMPARE_WITH_TIMEOUT(coins_in_scene(), 0, 1000);
}

TEST_F(RewardFxTest, NoCoinsAndNoSoundForNothing) {
  QSignalSpy played(_audio.get(), &Audio::sfx_started);
  _fx->coins(0, {100, 100}, {1000, 60});
  _fx->coins(-20, {100, 100}, {1000, 60});
  EXPECT_EQ(coins_in_scene(), 0);
  EXPECT_EQ(played.count(), 0);
  // Looks for children of any type, which also catches leftovers that are not coins.
  EXPECT_TRUE(_fx->childItems().isEmpty());
}

TEST_F(RewardFxTest, UnlocksDuringAMatchWaitAndThenShowOneAfterTheOther) {
  _match = true;
  _fx->reveal(json::parse(R"([{"kind": "border", "id": "or"}, {"kind": "title", "id": "duelliste"},
                             {"kind": "avatar", "id": 9}])"));
  // Gives the event loop time to start a reveal wrongly while the match is on.
  QTest::qWait(100);
  EXPECT_FALSE(_fx->revealing());
  EXPECT_EQ(_fx->queued(), 3);

  _match = false;
  QSignalSpy played(_audio.get(), &Audio::sfx_started);
  QTRY_VERIFY_WITH_TIMEOUT(_fx->revealing(), 1000);
  EXPECT_EQ(_fx->current_reveal()->kind(), "border");
  // Three were queued and one is on screen, so the hint counts 2 more.
  EXPECT_EQ(_fx->current_reveal()->hint_text(), "Cliquez pour continuer  (2 de plus)");
  EXPECT_EQ(_fx->current_reveal()->reason_text(), "Obtenu : 100 victoires en ligne.");
  EXPECT_EQ(_fx->queued(), 2);
  EXPECT_EQ(sounds(played).value(0), "fanfare");
  QTRY_VERIFY_WITH_TIMEOUT(sounds(played).contains("shield"), 2000);

  const QStringList expected_kinds = {"title", "avatar"};
  const QStringList expected_hints = {"Cliquez pour continuer  (1 de plus)", "Cliquez pour continuer"};
  for (int i = 0; i < 2; ++i) {
    // Each reveal has its own delay during which presses are ignored, so the wait is repeated
    // before every click.
    QTest::qWait(UnlockReveal::CLICK_DELAY_MS + 50);
    click_reveal();
    // There can be no current reveal between two unlocks, hence the null check. The three kinds
    // differ, so a change of kind proves that the next one is up.
    QTRY_COMPARE_WITH_TIMEOUT(_fx->current_reveal() ? _fx->current_reveal()->kind() : QString(),
                              expected_kinds[i], 2000);
    EXPECT_EQ(_fx->current_reveal()->hint_text(), expected_hints[i]);
  }
  QTest::qWait(UnlockReveal::CLICK_DELAY_MS + 50);
  click_reveal();
  QTRY_VERIFY_WITH_TIMEOUT(!_fx->revealing(), 2000);
  EXPECT_EQ(_fx->queued(), 0);
}

TEST_F(RewardFxTest, AClickInTheFirstMomentsIsIgnored) {
  _fx->reveal(json::parse(R"([{"kind": "card_back", "id": "royal"}])"));
  // Starts the reveal at once instead of waiting for it to begin from the event loop.
  _fx->poll();
  ASSERT_TRUE(_fx->revealing());
  // QPointer turns null when the reveal is deleted, which is how the end of the fade is detected
  // below.
  QPointer<UnlockReveal> reveal = _fx->current_reveal();
  click_reveal();
  QTest::qWait(400);
  click_reveal();
  EXPECT_FALSE(reveal->closing());
  // Together with the 400 ms already waited, this ends 50 ms after the delay. CLICK_DELAY_MS must
  // stay above 400, or the second click would no longer fall inside it.
  QTest::qWait(UnlockReveal::CLICK_DELAY_MS - 400 + 50);
  click_reveal();
  EXPECT_TRUE(reveal->closing());
  click_reveal();  // a second press during the fade does nothing more
  QTRY_VERIFY_WITH_TIMEOUT(reveal.isNull(), 2000);
  EXPECT_FALSE(_fx->revealing());
}

TEST_F(RewardFxTest, AnUnknownKindShowsInGoldWithAnEmptyPicture) {
  UnlockReveal odd("chapeau", "melon", 0, 1);
  EXPECT_EQ(odd.color(), UITheme::GOLD);
  EXPECT_EQ(odd.picture()->size(), QSizeF(0, 0));
  EXPECT_EQ(UnlockReveal::kind_color("board"), QColor(0x8a, 0xff, 0x9a));
  // The picture's final scale: min(3.2, 230 / height, 460 / width).
  UnlockReveal board("board", "crypte", 0, 1);
  // Height decides here: 230 / 110 is about 2.09, below both 460 / 200 = 2.3 and the cap of 3.2.
  EXPECT_DOUBLE_EQ(board.final_scale(), std::min(230.0 / 110.0, 460.0 / 200.0));
  UnlockReveal title("title", "duelliste", 0, 1);
  // Width decides here: 460 / 150 is about 3.07, just under the cap.
  EXPECT_DOUBLE_EQ(title.final_scale(), std::min(3.2, 460.0 / 150.0));
}

TEST_F(RewardFxTest, MalformedUnlockListsAreSkipped) {
  // A lone object is not a list, so it adds nothing even though it has a kind. In the next call
  // the number, string and null are passed over and the one valid entry is still queued.
  _fx->reveal(json::parse(R"({"kind": "border"})"));
  _fx->reveal(json::parse(R"([1, "x", null, {"kind": "border", "id": "or"}])"));
  EXPECT_EQ(_fx->queued(), 1);
}
