#pragma once
#include <QColor>
#include <QElapsedTimer>
#include <QGraphicsObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <nlohmann/json.hpp>

class QGraphicsWidget;

namespace quorne {

class OutlinedLabel;
class Particles;

// The full-screen presentation of one newly unlocked cosmetic item: a dark
// veil, turning rays in the kind's colour, the item's large picture that
// bursts in, then its kind, name and the reason it was earned. It takes
// every click; one from 0.9 seconds after it began closes it.
class UnlockReveal : public QGraphicsObject {
  Q_OBJECT
  Q_PROPERTY(double veil READ veil WRITE set_veil)
  Q_PROPERTY(double ray_scale READ ray_scale WRITE set_ray_scale)
 public:
  static constexpr double CENTRE_X = 640.0, CENTRE_Y = 330.0;
  static constexpr int CLICK_DELAY_MS = 900;

  // `waiting`: how many more items wait after this one.
  UnlockReveal(const QString& kind, const nlohmann::json& id, int waiting, int player_avatar,
               QGraphicsItem* parent = nullptr);

  // The accent colour of a kind, GOLD for any other.
  static QColor kind_color(const QString& kind);

  QString kind() const { return _kind; }
  QColor color() const { return _color; }
  // The texts as shown, for the log and tests.
  QString heading_text() const;
  QString hint_text() const;
  QString reason_text() const;
  QGraphicsWidget* picture() const { return _picture; }
  double final_scale() const { return _k; }
  bool closing() const { return _closing; }

  double veil() const { return _veil; }
  void set_veil(double v);
  double ray_scale() const { return _ray_scale; }
  void set_ray_scale(double v);

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  // Emitted once the fade-out is over, just before the item deletes itself.
  void closed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _build_texts(const QString& kind, const nlohmann::json& id, int waiting);
  void _start();
  void _burst();
  void _close();

  QString _kind;
  QColor _color;
  double _veil = 0.0;
  double _ray_scale = 0.0;
  double _k = 1.0;
  bool _closing = false;
  QElapsedTimer _since;
  QTimer _frame;
  QGraphicsWidget* _picture = nullptr;
  OutlinedLabel* _heading = nullptr;
  OutlinedLabel* _kind_label = nullptr;
  OutlinedLabel* _name = nullptr;
  OutlinedLabel* _reason = nullptr;
  OutlinedLabel* _hint = nullptr;
  QGraphicsObject* _flash = nullptr;
  Particles* _sparkles = nullptr;
};

}  // namespace quorne
