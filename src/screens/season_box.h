#pragma once
#include <QGraphicsWidget>
#include <nlohmann/json.hpp>

class QGraphicsRectItem;
class QVariantAnimation;

namespace quorne {

class OutlinedLabel;
class ThemeButton;
class GoldCoin;
class TintEffect;

// The main menu's view of the season pass: heading, time left, level and
// experience bar, gold, and the next reward (or how many wait to be
// claimed). It follows the profile and the connection.
class SeasonBox : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double WIDTH = 380.0, HEIGHT = 176.0, BAR_WIDTH = 240.0;

  explicit SeasonBox(QGraphicsItem* parent = nullptr);

  // Pure texts and figures of a season record, for tests.
  static QString heading(const nlohmann::json& season);
  static QString days_left_text(const nlohmann::json& season, int64_t now);
  static QString reward_text(const nlohmann::json& reward);
  // The next-reward line: the waiting rewards, the next one, or the end.
  static QString next_line(const nlohmann::json& season, int claimable);
  // The bar's fill, 0..1: experience within the level, full at the last one.
  static double bar_fill(const nlohmann::json& season);

  void refresh();
  QString heading_text() const;
  QString next_text() const;
  QString connect_text() const;
  double fill() const { return _fill_value; }
  ThemeButton* pass_button() const { return _pass; }
  // Whether the pass button pulses (rewards wait to be claimed).
  bool pulsing() const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  OutlinedLabel* _heading = nullptr;
  OutlinedLabel* _left = nullptr;
  OutlinedLabel* _level = nullptr;
  OutlinedLabel* _gold = nullptr;
  OutlinedLabel* _next = nullptr;
  OutlinedLabel* _connect = nullptr;
  GoldCoin* _coin = nullptr;
  QGraphicsRectItem* _bar = nullptr;
  QGraphicsRectItem* _bar_fill = nullptr;
  ThemeButton* _pass = nullptr;
  TintEffect* _pulse_tint = nullptr;
  QVariantAnimation* _pulse = nullptr;
  double _fill_value = 0.0;
};

}  // namespace quorne
