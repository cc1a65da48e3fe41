#pragma once
#include <QGraphicsWidget>
#include <nlohmann/json.hpp>

namespace quorne {

class RichText;
class ScrollBox;
class ThemeButton;

// The main menu's box of the newest patch notes entry: its version, date
// and title, its sections (scrollable), and the button that opens every
// entry in the full panel.
class PatchNotesBox : public QGraphicsWidget {
  Q_OBJECT
 public:
  static constexpr double WIDTH = 380.0, HEIGHT = 300.0;

  // `newest`: the first entry of the patch notes file.
  explicit PatchNotesBox(const nlohmann::json& newest, QGraphicsItem* parent = nullptr);

  QString heading_markup() const;
  QString body_markup() const;
  ThemeButton* all_button() const { return _all; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void all_requested();

 private:
  RichText* _heading = nullptr;
  RichText* _body = nullptr;
  ScrollBox* _scroll = nullptr;
  ThemeButton* _all = nullptr;
};

}  // namespace quorne
