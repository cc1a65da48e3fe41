#pragma once
#include <array>

#include <QGraphicsWidget>

#include "core/loc.h"

namespace quorne {

class CheckMark;
class OutlinedLabel;
class ThemeButton;

// The main menu's choice of the computer's level: a heading, one button per
// level (0 to 4) with a check mark on the levels beaten and the Inferno
// record, and "Retour".
class LevelPicker : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr int LEVELS = 5;
  static constexpr const char* LABELS[LEVELS] = {
      Loc::key("Apprenti (facile)"), Loc::key("Chevalier (normal)"),
      Loc::key("Seigneur de guerre (difficile)"), Loc::key("Challenger (extrême)"),
      Loc::key("Inferno (score)")};

  explicit LevelPicker(double button_width, QGraphicsItem* parent = nullptr);

  // Refreshes the marks and the record, and gives the stored level's button
  // (clamped to 0..4) the keyboard focus.
  void refresh();

  ThemeButton* level_button(int level) const { return _buttons[level]; }
  ThemeButton* back_button() const { return _back; }
  CheckMark* check_mark(int level) const { return level < 4 ? _marks[level] : nullptr; }
  // The record label's text, "" when it is hidden.
  QString record_text() const;
  // The greater of the local and the online Inferno best.
  static int inferno_record();

 signals:
  void level_chosen(int level);
  void back_requested();

 private:
  OutlinedLabel* _heading = nullptr;
  std::array<ThemeButton*, LEVELS> _buttons{};
  std::array<CheckMark*, 4> _marks{};
  OutlinedLabel* _record = nullptr;
  ThemeButton* _back = nullptr;
};

}  // namespace quorne
