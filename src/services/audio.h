#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <map>
#include <memory>

#include "services/audio_pool.h"

#include <QElapsedTimer>
#include <QTimer>

class QAudioOutput;
class QMediaDevices;
class QMediaPlayer;

namespace quorne {

// Music and sound effects. One music track at a time, cross-faded between
// two players on the "Music" bus; short effects on a fixed pool of ten
// players on the "SFX" bus; both under "Master". Media players are created
// on first use rather than at start: each one is a media pipeline, and
// start-up stays fast. Without a sound device everything runs silently.
class Audio : public QObject {
  Q_OBJECT
 public:
  static constexpr int SFX_POOL_SIZE = 10;
  static constexpr double SILENT_DB = -40.0;
  static inline const QString MUSIC_DIR = QStringLiteral("assets/audio/music/");
  static inline const QString SFX_DIR = QStringLiteral("assets/audio/sfx/");

  explicit Audio(QObject* parent = nullptr);
  ~Audio() override;

  // Times in seconds, volumes in decibels.
  // The previous track fades out over fade_out (fade when negative).
  void play_music(const QString& track, bool loop = true, double fade = 0.8, double fade_out = -1.0);
  void stop_music(double fade = 0.8);
  void play_sfx(const QString& sfx_name, double pitch_variation = 0.08, double volume_db = 0.0);

  // A bus's level ("Master", "Music" or "SFX"), as the settings give it.
  void set_bus(const QString& bus, double gain_db, bool muted);
  // The linear gain of a bus, 0 when muted; 1 for an unknown bus.
  double bus_gain(const QString& bus) const;

  QString current_track() const { return _current; }
  // Index (0 or 1) of the music player that plays the current track.
  int active_music() const { return _active; }
  // True from the start of a track until it is stopped or, when it does not
  // loop, until it ends. A device that fails leaves the track "playing"
  // silently, so that asking for it again does not restart it.
  bool music_playing(int player) const;
  // The fade level in decibels of a music player (-40 when silent).
  double music_level_db(int player) const;
  // The length in seconds of a music player's fade under way (0 for none).
  double music_fade_s(int player) const;
  const AudioPool& pool() const { return _pool; }
  // Media players created so far (lazily, at most 12; none without a
  // sound device).
  int created_players() const;
  // Whether the system offers a sound output. Without one no media player is
  // made (each would try to reach a sound server and fail, slowly), and
  // sounds run through the same bookkeeping silently.
  bool has_device() const { return _has_device; }
  // Whether a sound file exists, looked up once per path and remembered.
  bool sound_exists(const QString& relative_path);
  int file_lookups() const { return _file_lookups; }

  static double db_to_gain(double db);

 signals:
  void music_started(const QString& track, int player);
  void sfx_started(int slot, const QString& sfx_name, double pitch);

 private:
  struct MusicDeck {
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
    double level_db = SILENT_DB;
    bool playing = false;
    bool looping = true;
    // The fade under way: from, to, over ms of wall-clock time from start_ms.
    bool fading = false;
    double fade_from = SILENT_DB, fade_to = SILENT_DB;
    qint64 fade_start_ms = 0, fade_ms = 0;
    bool stop_at_end = false;
  };
  struct SfxSlot {
    QMediaPlayer* player = nullptr;
    QAudioOutput* output = nullptr;
    AudioPool::Lease lease;
    double gain_db = 0.0;
  };

  void _fade_tick();
  QMediaPlayer* _music_player(int i);
  QMediaPlayer* _sfx_player(int i);
  void _fade_music(int i, double to_db, double seconds, bool stop_at_end);
  void _apply_music_volume(int i);
  void _apply_sfx_volume(int i);
  void _apply_all_volumes();
  void _note_failure(const QString& what);
  void _update_device();
  static QUrl _url(const QString& file);

  std::array<MusicDeck, 2> _music;
  std::array<SfxSlot, SFX_POOL_SIZE> _sfx;
  AudioPool _pool{SFX_POOL_SIZE};
  int _active = 0;
  QString _current;
  QHash<QString, bool> _exists;
  int _file_lookups = 0;
  std::map<QString, double> _bus_db{{"Master", 0.0}, {"Music", 0.0}, {"SFX", 0.0}};
  std::map<QString, bool> _bus_muted;
  bool _failure_logged = false;
  bool _has_device = false;
  // Fades run on wall-clock time: the game's clock scales and can be driven
  // by hand, and music must not follow it.
  QTimer _fade_timer;
  QElapsedTimer _clock;
  QMediaDevices* _devices = nullptr;
};

}  // namespace quorne
