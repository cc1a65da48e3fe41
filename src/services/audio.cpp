#include "services/audio.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <cstdio>

#include "services/asset_path.h"
#include "services/ui_theme.h"

namespace quorne {

Audio::Audio(QObject* parent) : QObject(parent), _devices(new QMediaDevices(this)) {
  _clock.start();
  _fade_timer.setInterval(20);
  connect(&_fade_timer, &QTimer::timeout, this, &Audio::_fade_tick);
  connect(_devices, &QMediaDevices::audioOutputsChanged, this, &Audio::_update_device);
  _update_device();
  if (!_has_device) _note_failure("aucune sortie son");
  // The theme's buttons play their clicks through the process's audio.
  UITheme::offer_audio(this);
}

Audio::~Audio() {
  // Players are children of this object; stop them first so that no
  // pipeline calls back into a half-destroyed service.
  _fade_timer.stop();
  for (MusicDeck& d : _music)
    if (d.player) d.player->disconnect(this), d.player->stop();
  for (SfxSlot& s : _sfx)
    if (s.player) s.player->disconnect(this), s.player->stop();
}

void Audio::_update_device() {
  _has_device = !QMediaDevices::audioOutputs().isEmpty();
  // Players made for an earlier device follow the new default one.
  for (MusicDeck& d : _music)
    if (d.output) d.output->setDevice(QMediaDevices::defaultAudioOutput());
  for (SfxSlot& s : _sfx)
    if (s.output) s.output->setDevice(QMediaDevices::defaultAudioOutput());
}

double Audio::db_to_gain(double db) { return std::pow(10.0, db / 20.0); }

QUrl Audio::_url(const QString& file) {
  if (file.startsWith(":/")) return QUrl("qrc" + file);
  return QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
}

bool Audio::sound_exists(const QString& relative_path) {
  auto it = _exists.constFind(relative_path);
  if (it != _exists.constEnd()) return it.value();
  ++_file_lookups;
  const bool found = AssetPath::is_safe(relative_path) &&
                     QFileInfo(AssetPath::resolve(relative_path)).isFile();
  _exists.insert(relative_path, found);
  return found;
}

void Audio::set_bus(const QString& bus, double gain_db, bool muted) {
  _bus_db[bus] = gain_db;
  _bus_muted[bus] = muted;
  _apply_all_volumes();
}

double Audio::bus_gain(const QString& bus) const {
  auto muted = _bus_muted.find(bus);
  if (muted != _bus_muted.end() && muted->second) return 0.0;
  auto db = _bus_db.find(bus);
  return db == _bus_db.end() ? 1.0 : db_to_gain(db->second);
}

bool Audio::music_playing(int player) const {
  return player >= 0 && player < 2 && _music[player].playing;
}

double Audio::music_level_db(int player) const {
  return player >= 0 && player < 2 ? _music[player].level_db : SILENT_DB;
}

int Audio::created_players() const {
  int n = 0;
  for (const MusicDeck& d : _music) n += d.player != nullptr;
  for (const SfxSlot& s : _sfx) n += s.player != nullptr;
  return n;
}

void Audio::_note_failure(const QString& what) {
  // Said once per run: without a sound device every sound would fail, and
  // the log must stay readable.
  if (_failure_logged) return;
  _failure_logged = true;
  std::printf("[Audio] lecture muette (%s)\n", qPrintable(what));
  std::fflush(stdout);
}

QMediaPlayer* Audio::_music_player(int i) {
  MusicDeck& d = _music[i];
  if (d.player || !_has_device) return d.player;
  d.player = new QMediaPlayer(this);
  d.output = new QAudioOutput(this);
  d.player->setAudioOutput(d.output);
  connect(d.player, &QMediaPlayer::mediaStatusChanged, this, [this, i](QMediaPlayer::MediaStatus s) {
    if (s == QMediaPlayer::EndOfMedia && !_music[i].looping) _music[i].playing = false;
  });
  connect(d.player, &QMediaPlayer::errorOccurred, this,
          [this](QMediaPlayer::Error, const QString& text) { _note_failure(text); });
  return d.player;
}

QMediaPlayer* Audio::_sfx_player(int i) {
  SfxSlot& s = _sfx[i];
  if (s.player || !_has_device) return s.player;
  s.player = new QMediaPlayer(this);
  s.output = new QAudioOutput(this);
  s.player->setAudioOutput(s.output);
  // Any end of a sound (finished, cut off, failed) frees its lease; the end
  // of a sound that was cut off carries an old token and frees nothing.
  connect(s.player, &QMediaPlayer::playbackStateChanged, this,
          [this, i](QMediaPlayer::PlaybackState st) {
            if (st == QMediaPlayer::StoppedState) _pool.release(_sfx[i].lease);
          });
  connect(s.player, &QMediaPlayer::errorOccurred, this,
          [this, i](QMediaPlayer::Error, const QString& text) {
            _pool.release(_sfx[i].lease);
            _note_failure(text);
          });
  return s.player;
}

void Audio::_apply_music_volume(int i) {
  MusicDeck& d = _music[i];
  if (!d.output) return;
  d.output->setVolume(float(db_to_gain(d.level_db) * bus_gain("Music") * bus_gain("Master")));
}

void Audio::_apply_sfx_volume(int i) {
  SfxSlot& s = _sfx[i];
  if (!s.output) return;
  s.output->setVolume(float(db_to_gain(s.gain_db) * bus_gain("SFX") * bus_gain("Master")));
}

void Audio::_apply_all_volumes() {
  for (int i = 0; i < 2; ++i) _apply_music_volume(i);
  for (int i = 0; i < SFX_POOL_SIZE; ++i) _apply_sfx_volume(i);
}

void Audio::_fade_music(int i, double to_db, double seconds, bool stop_at_end) {
  MusicDeck& d = _music[i];
  d.fading = false;
  if (seconds <= 0.0) {
    d.level_db = to_db;
    _apply_music_volume(i);
    if (stop_at_end && d.player) d.player->stop();
    return;
  }
  d.fading = true;
  d.fade_from = d.level_db;
  d.fade_to = to_db;
  d.fade_start_ms = _clock.elapsed();
  d.fade_ms = std::max<qint64>(1, std::llround(seconds * 1000.0));
  d.stop_at_end = stop_at_end;
  if (!_fade_timer.isActive()) _fade_timer.start();
}

void Audio::_fade_tick() {
  bool any = false;
  const qint64 now = _clock.elapsed();
  for (int i = 0; i < 2; ++i) {
    MusicDeck& d = _music[i];
    if (!d.fading) continue;
    const double t = std::min(1.0, double(now - d.fade_start_ms) / double(d.fade_ms));
    d.level_db = d.fade_from + (d.fade_to - d.fade_from) * t;
    _apply_music_volume(i);
    if (t < 1.0) {
      any = true;
      continue;
    }
    d.fading = false;
    // A new track may have taken this player back during the fade.
    if (d.stop_at_end && !d.playing && d.player) d.player->stop();
  }
  if (!any) _fade_timer.stop();
}

void Audio::play_music(const QString& track, bool loop, double fade, double fade_out) {
  if (track == _current && _music[_active].playing) return;
  _current = track;
  const QString relative = MUSIC_DIR + track + ".mp3";
  // A missing track keeps whatever was playing.
  if (!sound_exists(relative)) return;

  const int old = _active;
  _active = 1 - _active;
  MusicDeck& d = _music[_active];
  d.looping = loop;
  d.playing = true;
  d.level_db = SILENT_DB;
  // Without a device there is no player: the decks keep their state and
  // fades all the same, silently.
  if (QMediaPlayer* player = _music_player(_active)) {
    player->stop();
    player->setLoops(loop ? QMediaPlayer::Infinite : 1);
    player->setSource(_url(AssetPath::resolve(relative)));
    _apply_music_volume(_active);
    player->play();
  }
  _fade_music(_active, 0.0, fade, false);
  emit music_started(track, _active);

  if (_music[old].playing) {
    _music[old].playing = false;
    _fade_music(old, SILENT_DB, fade_out < 0.0 ? fade : fade_out, true);
  }
}

double Audio::music_fade_s(int player) const {
  if (player < 0 || player > 1 || !_music[player].fading) return 0.0;
  return double(_music[player].fade_ms) / 1000.0;
}

void Audio::stop_music(double fade) {
  _current.clear();
  _music[_active].playing = false;
  _fade_music(_active, SILENT_DB, fade, true);
}

void Audio::play_sfx(const QString& sfx_name, double pitch_variation, double volume_db) {
  const QString relative = SFX_DIR + sfx_name + ".mp3";
  if (!sound_exists(relative)) return;
  const AudioPool::Lease lease = _pool.acquire();
  const double pitch = AudioPool::pitch(pitch_variation, *QRandomGenerator::global());
  SfxSlot& s = _sfx[lease.slot];
  QMediaPlayer* player = _sfx_player(lease.slot);
  if (!player) {
    // A silent sound ends once this frame is over, as a sound does on a
    // device that fails.
    s.lease = lease;
    QTimer::singleShot(0, this, [this, lease] { _pool.release(lease); });
    emit sfx_started(lease.slot, sfx_name, pitch);
    return;
  }
  // Cut off the sound it played, if any, before the new lease is stored:
  // the stop notice then carries the old lease and frees nothing.
  player->stop();
  s.lease = lease;
  const QUrl url = _url(AssetPath::resolve(relative));
  if (player->source() != url) player->setSource(url);
  // Pitch through the playback rate: this backend resamples, so the rate
  // changes pitch and length together.
  player->setPlaybackRate(pitch);
  s.gain_db = volume_db;
  _apply_sfx_volume(lease.slot);
  player->play();
  emit sfx_started(lease.slot, sfx_name, pitch);
}

}  // namespace quorne
