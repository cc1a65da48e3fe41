#pragma once
#include <QObject>

namespace quorne {

// The options overlay. The panel itself is built by its own work; what is
// here is its place in the game: open/close with the pause that goes with
// them (never during a networked match), and the pause key's rule.
class PauseMenu : public QObject {
  Q_OBJECT
 public:
  explicit PauseMenu(QObject* parent = nullptr);

  void open();
  void open_profile();
  void open_rules();
  void close();
  bool is_open() const { return _open; }
  // Closes the topmost modal overlay; false when none is shown.
  bool close_top_modal();
  // The pause key: close the overlay when shown, else close the topmost
  // modal overlay, else open.
  void on_pause_key();

 signals:
  void opened();
  void closed();

 private:
  bool _open = false;
};

}  // namespace quorne
