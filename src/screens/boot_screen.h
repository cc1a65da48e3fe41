#pragma once
#include <QPixmap>
#include <QPointer>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include "app/game/screen.h"
#include "ui/theme_button.h"

class QGraphicsRectItem;

namespace quorne {

class OutlinedLabel;
class RichText;
class ScrollBox;
class ThemeButton;

// The first screen of every run: the title, the running version and the
// update check's outcome. Up to date or offline, it goes on to the main
// menu after a short wait; a newer version is offered (or, with
// "--auto-update", downloaded at once; in autoplay, skipped); a downloaded
// one is applied by a relaunch.
class BootScreen : public Screen {
  Q_OBJECT
 public:
  // Waits in game seconds (they stop while the game is paused).
  static constexpr double UP_TO_DATE_WAIT = 0.6;
  static constexpr double OFFLINE_WAIT = 1.4;
  static constexpr double RESTART_WAIT = 1.2;
  static constexpr double MIB = 1048576.0;
  // The offer's text shows at most this tall and scrolls beyond it.
  static constexpr double OFFER_MAX_HEIGHT = 230.0;

  explicit BootScreen(QGraphicsItem* parent = nullptr);
  ~BootScreen() override;

  // The offer's rich text for a manifest and the running version. The
  // notes are outside the manifest's signature: they are escaped by the
  // markup converter like any text, only their bracket markup shows.
  static QString offer_markup(const nlohmann::json& latest, const QString& running,
                              bool app_download);

  // What is shown, for tests and the log.
  QString status_text() const;
  QColor status_color() const;
  bool offer_shown() const;
  QString offer_text() const;
  bool progress_shown() const;
  double progress() const { return _progress_value; }
  ThemeButton* update_button() const { return _update_button; }
  ScrollBox* offer_box() const { return _offer_box; }
  ThemeButton* offline_button() const { return _offline_button; }
  ThemeButton* continue_button() const { return _continue_button; }

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _build();
  void _open();
  void _handle(const QString& state);
  void _show_offer();
  double _offer_shown_height() const;
  void _set_status(const QString& text, const QColor& color);
  void _set_progress(bool shown, double value);
  void _clear_buttons();
  QCoro::Task<> _menu_after(double seconds);
  QCoro::Task<> _start_download();
  void _on_progress(qint64 done, qint64 total);
  void _on_download_finished(bool ok, const QString& message);
  void _ready_step();
  QCoro::Task<> _restart_after(double seconds);
  void _go_to_menu();
  // The boot is over: it went to the menu, or another screen replaced it
  // (a watched replay that opened from the lobby meanwhile).
  bool _over() const { return _leaving || replaced(); }
  // A started step threw: an error line and the way on to the menu.
  void _step_failed();
  QString _new_version() const;

  QPixmap _background;
  OutlinedLabel* _title = nullptr;
  OutlinedLabel* _version = nullptr;
  OutlinedLabel* _status = nullptr;
  QGraphicsRectItem* _bar_back = nullptr;
  QGraphicsRectItem* _bar_fill = nullptr;
  RichText* _offer = nullptr;
  ScrollBox* _offer_box = nullptr;
  QPointer<ThemeButton> _update_button;
  QPointer<ThemeButton> _offline_button;
  QPointer<ThemeButton> _continue_button;
  double _progress_value = 0.0;
  bool _leaving = false;
  bool _first_frame = true;
};

}  // namespace quorne
