// Every sound of the package decodes under Qt Multimedia (the GStreamer
// backend, as the game plays them) into audible audio of a fitting length:
// effects short, music tracks long enough to loop or to end a match on.
#include <gtest/gtest.h>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QElapsedTimer>
#include <QMediaFormat>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <vector>

#include "asset_test_support.h"
#include "services/asset_table.h"

using namespace quorne;
using namespace quorne::asset_test;

namespace {

struct Decoded {
  bool finished = false;
  QString error;
  bool no_decoder = false;
  double seconds = 0;
  double peak = 0;
};

Decoded decode(const QString& relative) {
  Decoded out;
  QFile file(in_package(relative));
  if (!file.open(QIODevice::ReadOnly)) {
    out.error = "cannot open";
    return out;
  }
  QAudioDecoder decoder;
  decoder.setSourceDevice(&file);
  QObject::connect(&decoder, &QAudioDecoder::bufferReady, [&] {
    QAudioBuffer buffer = decoder.read();
    const QAudioFormat fmt = buffer.format();
    out.seconds += double(buffer.frameCount()) / std::max(1, fmt.sampleRate());
    // Peak level across the samples, whatever their format.
    for (int i = 0; i < buffer.sampleCount(); ++i) {
      double v = 0;
      switch (fmt.sampleFormat()) {
        case QAudioFormat::Int16: v = buffer.constData<qint16>()[i] / 32768.0; break;
        case QAudioFormat::Int32: v = buffer.constData<qint32>()[i] / 2147483648.0; break;
        case QAudioFormat::Float: v = buffer.constData<float>()[i]; break;
        case QAudioFormat::UInt8: v = (buffer.constData<quint8>()[i] - 128) / 128.0; break;
        default: break;
      }
      out.peak = std::max(out.peak, std::fabs(v));
    }
  });
  QObject::connect(&decoder, &QAudioDecoder::finished, [&] { out.finished = true; });
  QObject::connect(&decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), [&](QAudioDecoder::Error e) {
    out.error = decoder.errorString();
    out.no_decoder = e == QAudioDecoder::NotSupportedError || e == QAudioDecoder::FormatError;
    out.finished = true;
  });
  decoder.start();
  QElapsedTimer clock;
  clock.start();
  while (!out.finished && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (!out.finished && out.error.isEmpty()) out.error = "timed out";
  return out;
}

}  // namespace

TEST(SoundDecoding, EveryEffectAndTrackDecodesToAudibleAudio) {
  ASSERT_TRUE(package()) << "data package missing: " << package_path().toStdString();
  if (!QAudioDecoder().isSupported())
    GTEST_SKIP() << "Qt Multimedia has no audio decoder on this machine (GStreamer backend not loaded)";
  const QStringList paths = AssetTable::sounds();
  std::vector<Decoded> results;
  for (const QString& path : paths) results.push_back(decode(path));
  // Only a machine without an MP3 decoder fails every file that way; one
  // broken file among good ones is a fault, not a missing decoder.
  const bool no_decoder = std::all_of(results.begin(), results.end(),
                                      [](const Decoded& d) { return d.no_decoder && d.seconds == 0; });
  if (no_decoder)
    GTEST_SKIP() << "no MP3 decoder here (install gstreamer1.0-plugins-good): " << results[0].error.toStdString();
  for (int i = 0; i < paths.size(); ++i) {
    const QString& path = paths[i];
    const Decoded& d = results[size_t(i)];
    SCOPED_TRACE(path.toStdString());
    ASSERT_TRUE(d.error.isEmpty()) << d.error.toStdString();
    EXPECT_GT(d.peak, 0.2) << "decodes to near silence";
    EXPECT_LE(d.peak, 1.0);
    if (path.contains("/music/")) {
      // Loops long enough not to tire at once; end-of-match tracks that
      // finish well within a game-over screen.
      const bool loop = path.endsWith("menu.mp3") || path.endsWith("battle.mp3");
      EXPECT_GE(d.seconds, loop ? 20.0 : 6.0);
      EXPECT_LE(d.seconds, loop ? 90.0 : 30.0);
    } else {
      EXPECT_GE(d.seconds, 0.05);
      EXPECT_LE(d.seconds, 2.5) << "an effect must stay short";
    }
  }
}
