#pragma once
#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

class QGraphicsObject;
class QKeyEvent;

namespace quorne {

class OptionsOverlay;

// The options overlay, process-wide: built once on the options layer when
// the window exists (attach), hidden until needed, above every screen,
// panel and notice, and working while the game is paused. In a match it is
// the pause menu ("PAUSE", "Reprendre", "Abandonner"); elsewhere the options
// screen. It owns the Escape key's rule (on_pause_key) and the key capture
// of the key tab, and switches the language.
//
// It never reaches into the screens: the app gives it the current screen's
// tag and Escape handler (set_screen), and turns its requests (concede,
// main menu, reload in the new language) into screen calls.
class PauseMenu : public QObject {
  Q_OBJECT
 public:
  static constexpr double FADE_SECONDS = 0.15;

  struct ScreenHooks {
    std::function<QString()> tag;         // "main_menu", "battle", ... ("" when none)
    std::function<bool()> on_escape;      // true when the screen used the press
  };

  explicit PauseMenu(QObject* parent = nullptr);
  ~PauseMenu() override;

  void set_screen(ScreenHooks hooks) { _screen = std::move(hooks); }
  // Builds the overlay on `layer` (the window's options layer); nullptr
  // forgets it (the window goes, and its scene deletes it).
  void attach(QGraphicsObject* layer);

  void open();
  void open_profile();
  void open_rules();
  void close();
  bool is_open() const { return _open; }
  // Closes the last modal overlay still shown (the screen's before the
  // services'), with the sound "click"; false when there is none.
  bool close_top_modal();
  // Escape that nothing consumed: close the overlay, else the last modal
  // overlay, else the screen's own use, else open.
  void on_pause_key();
  // A key press before any widget: taken while a key is being captured.
  bool take_key(const QKeyEvent& event);
  // The language list's choice: switch, tell the server, then the notice in
  // a match or the screen's reload elsewhere, and two frames later a
  // rebuild of the overlay in the new language.
  void choose_language(const QString& code);

  OptionsOverlay* overlay() const;
  int current_tab() const;

 signals:
  void opened();
  void closed();
  // The overlay was built anew (after a language change).
  void rebuilt();
  // For the app: concede the match, open the main menu, rebuild the
  // current screen in the new language.
  void concede_requested();
  void menu_requested();
  void reload_requested();

 private:
  void _open_on(int tab);
  void _build();
  void _rebuild();
  void _refresh_header();
  QString _tag() const;

  ScreenHooks _screen;
  QPointer<QGraphicsObject> _layer;
  QPointer<OptionsOverlay> _overlay;
  bool _open = false;
};

}  // namespace quorne
