#include "services/audio.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "services/asset_path.h"
#include "qt_app.h"

using quorne::AssetPath;
using quorne::Audio;

namespace {

// An asset folder with a few sound files. On a machine without a sound
// device (CI, offscreen) every player fails at once: these tests run that
// path for real and check that it stays silent and keeps its bookkeeping.
class AudioServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    quorne::test::qt_app();
    ASSERT_TRUE(_dir.isValid());
    for (const char* f : {"assets/audio/music/menu.mp3", "assets/audio/music/battle.mp3",
                          "assets/audio/sfx/click.mp3"})
      write(f);
    AssetPath::set_root(_dir.path());
  }
  void TearDown() override { AssetPath::set_root(QString()); }

  // A real sound when the game's own assets have one, else a file that no
  // decoder accepts (the failure path is the same one).
  void write(const QString& relative) {
    QDir().mkpath(QFileInfo(_dir.filePath(relative)).path());
    const QString shipped = QString(QUORNE_SOURCE_DIR) + "/assets/audio/sfx/click.mp3";
    if (QFile::exists(shipped)) {
      ASSERT_TRUE(QFile::copy(shipped, _dir.filePath(relative)));
      return;
    }
    QFile f(_dir.filePath(relative));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ID3 not really a sound");
  }

  QTemporaryDir _dir;
};

}  // namespace

TEST_F(AudioServiceTest, PlayersAreCreatedOnFirstUseAndNeverWithoutADevice) {
  Audio audio;
  EXPECT_EQ(audio.created_players(), 0);
  audio.play_sfx("click");
  audio.play_music("menu");
  // Without a device no pipeline is ever built (each would try to reach a
  // sound server, about a second per player here).
  EXPECT_EQ(audio.created_players(), audio.has_device() ? 2 : 0);
}

TEST_F(AudioServiceTest, TheSameTrackTwiceDoesNotRestart) {
  Audio audio;
  QSignalSpy started(&audio, &Audio::music_started);
  audio.play_music("menu");
  QTest::qWait(50);  // let a failing device report itself
  audio.play_music("menu");
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(audio.current_track(), "menu");
  EXPECT_TRUE(audio.music_playing(audio.active_music()));
}

TEST_F(AudioServiceTest, AMissingTrackKeepsThePreviousMusic) {
  Audio audio;
  audio.play_music("menu");
  const int active = audio.active_music();
  audio.play_music("absente");
  EXPECT_EQ(audio.current_track(), "absente");  // current even though missing
  EXPECT_EQ(audio.active_music(), active);
  EXPECT_TRUE(audio.music_playing(active));
  // Asking for the previous track again is a change of track: it restarts.
  QSignalSpy started(&audio, &Audio::music_started);
  audio.play_music("menu");
  EXPECT_EQ(started.count(), 1);
}

TEST_F(AudioServiceTest, ACrossFadeSwapsPlayersAndStopsTheOldOne) {
  Audio audio;
  audio.play_music("menu", true, 0.0);
  const int first = audio.active_music();
  EXPECT_EQ(audio.music_level_db(first), 0.0);
  audio.play_music("battle", true, 0.1);
  const int second = audio.active_music();
  EXPECT_NE(first, second);
  EXPECT_FALSE(audio.music_playing(first));
  QTRY_COMPARE_WITH_TIMEOUT(audio.music_level_db(first), Audio::SILENT_DB, 2000);
  QTRY_COMPARE_WITH_TIMEOUT(audio.music_level_db(second), 0.0, 2000);
  audio.stop_music(0.0);
  EXPECT_EQ(audio.current_track(), "");
  EXPECT_FALSE(audio.music_playing(second));
  EXPECT_EQ(audio.music_level_db(second), Audio::SILENT_DB);
}

TEST_F(AudioServiceTest, EffectsTakeThePoolAndTheEleventhTheFirstPlayer) {
  Audio audio;
  QSignalSpy started(&audio, &Audio::sfx_started);
  for (int i = 0; i < 11; ++i) audio.play_sfx("click", 0.0);
  ASSERT_EQ(started.count(), 11);
  if (!audio.has_device()) {
    // Silent sounds hold their player until the frame is over, like real ones.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(started.at(i).at(0).toInt(), i);
    EXPECT_EQ(audio.pool().busy_count(), 10);
  }
  EXPECT_EQ(started.last().at(0).toInt(), 0);
  EXPECT_LE(audio.created_players(), Audio::SFX_POOL_SIZE);
  for (const QList<QVariant>& call : started) EXPECT_EQ(call.at(2).toDouble(), 1.0);
  QTRY_COMPARE_WITH_TIMEOUT(audio.pool().busy_count(), 0, 2000);
  started.clear();
  audio.play_sfx("click", 0.2, -6.0);
  EXPECT_EQ(started.last().at(0).toInt(), 0);
  const double pitch = started.last().at(2).toDouble();
  EXPECT_GE(pitch, 0.8);
  EXPECT_LE(pitch, 1.2);
}

TEST_F(AudioServiceTest, MissingSoundsAreSilentAndLookedUpOnce) {
  Audio audio;
  QSignalSpy started(&audio, &Audio::sfx_started);
  for (int i = 0; i < 3; ++i) audio.play_sfx("absent");
  audio.play_sfx("../../click");
  EXPECT_EQ(started.count(), 0);
  EXPECT_EQ(audio.created_players(), 0);
  EXPECT_EQ(audio.file_lookups(), 2);
  audio.play_sfx("click");
  audio.play_sfx("click");
  EXPECT_EQ(audio.file_lookups(), 3);
}

TEST_F(AudioServiceTest, BusesCombineDecibelsAndMute) {
  Audio audio;
  EXPECT_DOUBLE_EQ(audio.bus_gain("Music"), 1.0);
  audio.set_bus("Music", -20.0, false);
  EXPECT_NEAR(audio.bus_gain("Music"), 0.1, 1e-12);
  audio.set_bus("SFX", 0.0, true);
  EXPECT_EQ(audio.bus_gain("SFX"), 0.0);
  EXPECT_DOUBLE_EQ(audio.bus_gain("Inconnu"), 1.0);
}

TEST_F(AudioServiceTest, WithoutADeviceTheLogSaysItOnce) {
  testing::internal::CaptureStdout();
  {
    Audio audio;
    for (int i = 0; i < 20; ++i) audio.play_sfx("click");
    audio.play_music("menu");
    audio.play_music("battle");
    QTest::qWait(50);
    audio.stop_music();
  }
  const std::string out = testing::internal::GetCapturedStdout();
  size_t lines = 0;
  for (size_t at = out.find("[Audio]"); at != std::string::npos; at = out.find("[Audio]", at + 1))
    ++lines;
  EXPECT_LE(lines, 1u) << out;
}
