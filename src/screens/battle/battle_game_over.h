#pragma once
#include <QGraphicsObject>
#include <QString>
#include <nlohmann/json.hpp>

class QGraphicsWidget;

namespace quorne {

class BattleController;
class ThemeButton;

// The end of the match: a 60 % dim that takes every click and a centred
// column (18 px gaps): the result title, the line under it (the Inferno
// score and record, or who was beaten), the rewards once the server sends
// them, the button row ("Rejouer" against the computer, "Revanche" in a
// networked match, always "Menu principal" last) and the rematch row.
class BattleGameOver : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr double GAP = 18;
  static constexpr double BUTTON_GAP = 20;
  static constexpr double FADE_IN = 0.4;
  // The largest gold, XP or level figure a reward may show; a larger one
  // (or one of another type) reads as 0.
  static constexpr int MAX_REWARD_FIGURE = 1000000;
  static inline const QColor INFERNO{0xff, 0x8a, 0x3a};

  // stored_best: the Inferno best score before this match.
  BattleGameOver(BattleController* controller, int winner, int stored_best, QGraphicsItem* parent = nullptr);
  // A match broken off without a result: the title, the reason under it and
  // only "Menu principal".
  BattleGameOver(BattleController* controller, const QString& reason, QGraphicsItem* parent = nullptr);

  // The column's texts (plain), for the tests.
  const QString& title() const { return _title; }
  const QString& line() const { return _line; }
  const QString& record_line() const { return _record; }
  bool new_record() const { return _new_record; }
  const QString& reward_line() const { return _reward; }
  const QString& rematch_line() const { return _rematch_text; }
  ThemeButton* replay_button() const { return _replay; }
  ThemeButton* rematch_button() const { return _rematch; }
  ThemeButton* menu_button() const { return _menu; }

  // The server's reward for this match ("po", "bonus", "pass_po", "xp",
  // "level", "level_up").
  void add_reward(const nlohmann::json& reward);
  // Net's rematch state: "ask" or "decline".
  void rematch_changed(const QString& state);
  // The opponent left: no rematch any more.
  void rematch_withdrawn();
  void press_rematch();

  QRectF boundingRect() const override { return {0, 0, 1280, 720}; }
  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override;

 signals:
  void replay_pressed();
  void menu_pressed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void _layout();
  void _add_menu_and_fade();
  void _clear_rematch_row();

  BattleController* _c;
  QString _title;
  QColor _title_colour;
  QString _line;
  QColor _line_colour;
  QString _record;
  QColor _record_colour;
  bool _new_record = false;
  QString _reward;
  QString _rematch_text;
  QColor _rematch_colour;
  ThemeButton* _replay = nullptr;
  ThemeButton* _rematch = nullptr;
  ThemeButton* _menu = nullptr;
  ThemeButton* _accept = nullptr;
  ThemeButton* _decline = nullptr;
  double _rows_top = 0;  // y of the button row
};

}  // namespace quorne
