#pragma once
#include <vector>

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>

namespace quorne {

class Toast;

// The lobby's column of notices, drawn on its own layer above every screen
// and panel and below the options overlay. Toasts stack downwards from the
// top centre in the order they came; when one goes, those below move up.
//
// Use:
//   Services::lobby()->toast(Loc::t("..."), UITheme::GOLD, 6.0);
// (Lobby owns one Notices; the window puts it on its layer.)
class Notices : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double TOP = 70.0;
  static constexpr double GAP = 8.0;
  static constexpr double DEFAULT_SECONDS = 4.0;

  explicit Notices(QGraphicsItem* parent = nullptr);

  // A plain text (never markup); an empty text shows nothing (null). An
  // invalid colour is the light text colour.
  Toast* toast(const QString& text, const QColor& color = QColor(), double seconds = DEFAULT_SECONDS);
  // The toasts shown, oldest first.
  std::vector<Toast*> toasts() const;

  QRectF boundingRect() const override { return {}; }
  void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

 private:
  void _layout();

  std::vector<QPointer<Toast>> _toasts;
};

}  // namespace quorne
