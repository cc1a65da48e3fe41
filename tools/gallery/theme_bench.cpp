// The cost of what the theme draws every frame: the frame of an animated
// border at the sizes the screens use, and one outlined label.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "services/ui_theme.h"
#include "ui/avatar_badge.h"
#include "ui/outlined_label.h"
#include <memory>

namespace {

void BM_BadgeFrame(benchmark::State& state) {
  quorne::AvatarBadge badge;
  badge.setup(0, "champion", double(state.range(0)));
  double t = 0.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(badge.frame_image(t));
    t += 0.033;
  }
}
BENCHMARK(BM_BadgeFrame)->Arg(48)->Arg(96)->Arg(200)->Unit(benchmark::kMicrosecond);

// A text drawn for the first time: layout, glyphs and the outline's
// distance field (each iteration a new text, so that nothing is cached).
void BM_OutlinedTextFirstDraw(benchmark::State& state) {
  QImage img(400, 60, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  const QFont font = quorne::UITheme::font(int(state.range(0)));
  int n = 0;
  for (auto _ : state)
    quorne::UITheme::paint_text(&p, QRectF(0, 0, 400, 60), QStringLiteral("Saison %1").arg(n++), font,
                                quorne::UITheme::LIGHT_TEXT, state.range(0) > 30 ? 10 : 4,
                                quorne::UITheme::DARK, Qt::AlignCenter);
}
BENCHMARK(BM_OutlinedTextFirstDraw)->Arg(18)->Arg(48)->Unit(benchmark::kMicrosecond);

// The same text again, as every repaint draws it.
void BM_OutlinedText(benchmark::State& state) {
  QImage img(400, 60, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  const QFont font = quorne::UITheme::font(18);
  for (auto _ : state)
    quorne::UITheme::paint_text(&p, QRectF(0, 0, 400, 60), "Passe de combat · Saison 4", font,
                                quorne::UITheme::LIGHT_TEXT, 4, quorne::UITheme::DARK,
                                Qt::AlignCenter);
}
BENCHMARK(BM_OutlinedText)->Unit(benchmark::kMicrosecond);

// A label repainted without change, as every frame of an animation does.
void BM_OutlinedLabelRepaint(benchmark::State& state) {
  QImage img(400, 60, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  std::unique_ptr<quorne::OutlinedLabel> label(
      quorne::UITheme::label("Passe de combat · Saison 4", int(state.range(0)), quorne::UITheme::LIGHT_TEXT,
                             state.range(0) > 30 ? 10 : 4));
  for (auto _ : state) label->paint(&p, nullptr, nullptr);
}
BENCHMARK(BM_OutlinedLabelRepaint)->Arg(18)->Arg(48)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
