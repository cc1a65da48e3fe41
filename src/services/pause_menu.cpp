#include "services/pause_menu.h"

#include "services/net.h"
#include "services/services.h"
#include "services/time_scale.h"
#include "ui/overlay_stack.h"

namespace quorne {

PauseMenu::PauseMenu(QObject* parent) : QObject(parent) {}

void PauseMenu::open() {
  _open = true;
  // A networked match goes on behind the overlay: the other side's actions
  // keep arriving.
  if (!Services::net()->is_online()) Services::time_scale()->set_paused(true);
  emit opened();
}

void PauseMenu::open_profile() { open(); }

void PauseMenu::open_rules() { open(); }

void PauseMenu::close() {
  _open = false;
  Services::time_scale()->set_paused(false);
  emit closed();
}

bool PauseMenu::close_top_modal() {
  OverlayStack* overlays = Services::overlays();
  return overlays && overlays->close_top();
}

void PauseMenu::on_pause_key() {
  if (_open) close();
  else if (!close_top_modal()) open();
}

}  // namespace quorne
