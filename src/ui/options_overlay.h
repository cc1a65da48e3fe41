#pragma once
#include <QGraphicsObject>

class QGraphicsProxyWidget;

namespace quorne {

class OptionsTabs;
class OutlinedLabel;
class ThemeButton;

// What the options overlay draws: a screen-wide dimming that takes every
// click, a centred panel with the header ("PAUSE" in a match, else
// "OPTIONS"), the six tabs (OptionsTabs, real widgets in one proxy) and the
// button row: "Reprendre"/"Fermer", "Abandonner" (a match that is not a
// replay), "Menu principal" (everywhere but the main menu). The pause menu
// service owns it and decides what the buttons do.
class OptionsOverlay : public QGraphicsObject {
  Q_OBJECT
 public:
  static constexpr QRectF PANEL{100.0, 20.0, 1080.0, 680.0};
  static constexpr double DIM_OPACITY = 0.7;

  explicit OptionsOverlay(QGraphicsItem* parent = nullptr);

  void set_header(bool in_match, bool can_concede, bool show_menu);
  QString title_text() const;
  OptionsTabs* tabs() const { return _tabs; }
  ThemeButton* resume_button() const { return _resume; }
  ThemeButton* concede_button() const { return _concede; }
  ThemeButton* menu_button() const { return _menu; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void resume_pressed();
  void concede_pressed();
  void menu_pressed();

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void wheelEvent(QGraphicsSceneWheelEvent* event) override;

 private:
  void _place_buttons();

  OutlinedLabel* _title = nullptr;
  OptionsTabs* _tabs = nullptr;
  QGraphicsProxyWidget* _proxy = nullptr;
  ThemeButton* _resume = nullptr;
  ThemeButton* _concede = nullptr;
  ThemeButton* _menu = nullptr;
};

}  // namespace quorne
