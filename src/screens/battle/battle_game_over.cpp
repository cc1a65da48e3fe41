/*
 * Builds and paints the screen that closes a match, and carries the rematch exchange with the
 * opponent. A constructor settles the title, lines and colours; later calls (a reward, a rematch
 * state, the opponent leaving) change texts or buttons and then run _layout, which places the
 * buttons and stores _rows_top. paint works back from _rows_top to the title, so its heights and
 * its count of lines must stay in step with _layout. Buttons that a match does not offer stay
 * null. Rematch answers go to Net, while the menu and replay buttons leave as signals.
 */
#include "screens/battle/battle_game_over.h"

#include <cstdio>

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include "core/json_read.h"
#include "core/loc.h"
#include "screens/battle/battle_controller.h"
#include "screens/battle/floating_text.h"
#include "services/audio.h"
#include "services/lobby.h"
#include "services/loc_text.h"
#include "services/net.h"
#include "services/services.h"
#include "services/settings.h"
#include "services/ui_theme.h"
#include "ui/fade_in.h"
#include "ui/markup.h"
#include "ui/reward_fx.h"
#include "ui/theme_button.h"

namespace quorne {

namespace {

QString locf(const char* french, std::initializer_list<FormatArg> args) {
  return QString::fromStdString(Loc::tf(french, args));
}

constexpr double TITLE_H = 110, LINE_H = 40, BUTTON_H = 56, BUTTON_W = 240;

}  // namespace

BattleGameOver::BattleGameOver(BattleController* c, int winner, int stored_best, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(c) {
  setAcceptedMouseButtons(Qt::AllButtons);
  const bool won = winner == c->me();
  const bool draw = winner == 2;
  const std::string opponent = c->display_name(c->opp()).toStdString();
  _title_colour = UITheme::GOLD;
  _line_colour = UITheme::LIGHT_TEXT;
  // Tested before the draw and the win, so an Inferno match shows its score whatever the winner
  // is.
  if (c->gs.inferno >= 0) {
    const int score = c->gs.inferno_damage;
    _title = loc_text("FIN DE L'INFERNO");
    _title_colour = INFERNO;
    _line = locf("Score : %d dégâts infligés", {score});
    _line_colour = UITheme::GOLD;
    // A score of 0 is never a record.
    _new_record = score > stored_best && score > 0;
    if (_new_record) {
      _record = loc_text("Nouveau record personnel !");
      _record_colour = UITheme::GREEN;
    } else {
      // Reached when the score does not beat the stored best: 320 against a stored 500 shows 500.
      _record = locf("Record personnel : %d", {std::max(stored_best, score)});
      _record_colour = UITheme::LIGHT_TEXT;
    }
  } else if (draw) {
    _title = loc_text("ÉGALITÉ");
  } else if (won) {
    _title = loc_text("VICTOIRE !");
    _line = locf("%s a été vaincu.", {opponent});
  } else {
    _title = loc_text("DÉFAITE...");
    _title_colour = UITheme::RED;
    _line = locf("Vous avez été vaincu par %s.", {opponent});
  }
  if (c->mode() == BattleMode::Ai) {
    _replay = UITheme::button(loc_text("Rejouer"), int(BUTTON_W));
    _replay->setParentItem(this);
    connect(_replay, &ThemeButton::clicked, this, &BattleGameOver::replay_pressed);
  } else if (c->snapshot().networked()) {
    Net* net = Services::net();
    if (c->mode() == BattleMode::Guest || c->snapshot().peer_known) {
      _rematch = UITheme::button(loc_text("Revanche"), int(BUTTON_W));
      _rematch->setParentItem(this);
      connect(_rematch, &ThemeButton::clicked, this, &BattleGameOver::press_rematch);
      // The opponent may have asked before this screen existed, so a request that Net already
      // holds is handled now. The menu button is not made yet: _layout skips null buttons and runs
      // again in _add_menu_and_fade.
      if (net->rematch_remote) rematch_changed("ask");
    }
  }
  _add_menu_and_fade();
}

// Leaves _replay and _rematch null, so press_rematch and rematch_changed return at once on this
// screen.
BattleGameOver::BattleGameOver(BattleController* c, const QString& reason, QGraphicsItem* parent)
    : QGraphicsObject(parent), _c(c) {
  setAcceptedMouseButtons(Qt::AllButtons);
  _title = loc_text("PARTIE INTERROMPUE");
  _title_colour = UITheme::RED;
  // Plain text: painted as it is, never read as markup.
  _line = reason;
  _line_colour = UITheme::LIGHT_TEXT;
  _add_menu_and_fade();
}

void BattleGameOver::_add_menu_and_fade() {
  _menu = UITheme::button(loc_text("Menu principal"), int(BUTTON_W));
  _menu->setParentItem(this);
  connect(_menu, &ThemeButton::clicked, this, &BattleGameOver::menu_pressed);
  _layout();
  fade_in(this, FADE_IN);
}

void BattleGameOver::_layout() {
  // Title, then the lines that are there, then the button row, 18 px apart,
  // centred on the screen as one column.
  int lines = (_line.isEmpty() ? 0 : 1) + (_record.isEmpty() ? 0 : 1) + (_reward.isEmpty() ? 0 : 1);
  // The rematch part adds 58 px for its text alone (18 + 40) and 132 px once the two answer
  // buttons stand under it (58 + 18 + 56). The whole column moves up by half of that.
  const double rematch_h = (_rematch_text.isEmpty() && !_accept) ? 0 : GAP + LINE_H + (_accept ? GAP + BUTTON_H : 0);
  const double height = TITLE_H + lines * (GAP + LINE_H) + GAP + BUTTON_H + rematch_h;
  // A win against the computer has one line: the height is 110 + 58 + 18 + 56 = 242, the column
  // starts at 360 - 121 = 239 and the buttons at 239 + 110 + 58 + 18 = 425.
  _rows_top = 360 - height / 2 + TITLE_H + lines * (GAP + LINE_H) + GAP;
  std::vector<ThemeButton*> row;
  for (ThemeButton* b : {_replay, _rematch, _menu})
    if (b) row.push_back(b);
  // Two buttons make a row of 2 * 240 + 20 = 500 px, so they start at x = 390 and x = 650.
  const double row_w = row.size() * BUTTON_W + (row.size() - 1) * BUTTON_GAP;
  double x = 640 - row_w / 2;
  for (ThemeButton* b : row) {
    b->setGeometry(QRectF(x, _rows_top, BUTTON_W, BUTTON_H));
    x += BUTTON_W + BUTTON_GAP;
  }
  const double answers_y = _rows_top + BUTTON_H + GAP + LINE_H + GAP;
  if (_accept) _accept->setGeometry(QRectF(640 - BUTTON_W - BUTTON_GAP / 2, answers_y, BUTTON_W, BUTTON_H));
  if (_decline) _decline->setGeometry(QRectF(640 + BUTTON_GAP / 2, answers_y, BUTTON_W, BUTTON_H));
  update();
}

void BattleGameOver::add_reward(const nlohmann::json& reward) {
  if (!reward.is_object()) return;
  // Each figure bounded, so that their sum is an int too.
  auto num = [&](const char* key) { return JsonRead::integer(reward, key, 0, 0, MAX_REWARD_FIGURE); };
  // "bonus" is the part of "po" that the day's first win brought: adding
  // it again would show more gold than the server granted.
  const int gold = num("po") + num("pass_po");
  // With "po" 50, "bonus" 20 and "pass_po" 10 the line announces 60 gold, then says that 20 of it
  // came from the first win.
  QStringList parts{locf("+%d PO", {gold})};
  if (num("bonus") > 0) parts << locf("dont %d de 1re victoire du jour", {num("bonus")});
  parts << locf("+%d XP de passe (niveau %d)", {num("xp"), num("level")});
  _reward = parts.join(QStringLiteral("  ·  "));
  _layout();
  if (gold > 0)
    if (RewardFx* fx = Services::lobby()->fx) fx->coins(gold, QPointF(640, 560), QPointF(600, 300));
  if (JsonRead::boolean(reward, "level_up"))
    FloatingText::show(parentItem() ? parentItem() : this, locf("Niveau %d du passe !", {num("level")}),
                       QPointF(640, 250), UITheme::GOLD, 30);
}

void BattleGameOver::press_rematch() {
  if (!_rematch) return;
  Services::net()->ask_rematch();
  // The button stays disabled while the request is open; a "decline" in rematch_changed enables it
  // again.
  _rematch->setEnabled(false);
  _rematch->set_text(loc_text("Demande envoyée..."));
  _clear_rematch_row();
  _rematch_text = locf("En attente de la réponse de %s...", {_c->display_name(_c->opp()).toStdString()});
  _rematch_colour = QColor(0xc9, 0xb7, 0x9a);
  _layout();
}

// Empties the row without placing anything, so each caller runs _layout afterwards. The pointers
// are set to null because _layout takes a non-null _accept as a sign that the answer buttons need
// room.
void BattleGameOver::_clear_rematch_row() {
  _rematch_text.clear();
  delete _accept;
  delete _decline;
  _accept = _decline = nullptr;
}

void BattleGameOver::rematch_changed(const QString& state) {
  if (!_rematch) return;  // no rematch is offered here
  const std::string opponent = _c->display_name(_c->opp()).toStdString();
  // Each new state replaces the row left by the one before. A state other than "ask" or "decline"
  // just leaves it empty.
  _clear_rematch_row();
  Settings* settings = Services::settings();
  if (state == "ask") {
    // With automatic acceptance no answer buttons are made: the reply goes out at once and the row
    // stays empty.
    if (settings->auto_accept) {
      std::printf("[%s] revanche demandée par %s : acceptée\n",
                  _c->display_name(_c->me()).toUtf8().constData(), opponent.c_str());
      std::fflush(stdout);
      Services::net()->accept_rematch();
      _layout();
      return;
    }
    Services::audio()->play_sfx("end_turn", 0.0);
    _rematch_text = locf("%s propose une revanche !", {opponent});
    _rematch_colour = UITheme::GOLD;
    _accept = UITheme::button(loc_text("Accepter"), int(BUTTON_W));
    _accept->setParentItem(this);
    connect(_accept, &ThemeButton::clicked, this, [this] {
      _clear_rematch_row();
      _rematch_text = loc_text("Revanche acceptée : lancement...");
      _rematch_colour = UITheme::GREEN;
      // Having accepted, the player must not send a request of their own as well.
      if (_rematch) _rematch->setEnabled(false);
      Services::net()->accept_rematch();
      _layout();
    });
    _decline = UITheme::button(loc_text("Refuser"), int(BUTTON_W));
    _decline->setParentItem(this);
    connect(_decline, &ThemeButton::clicked, this, [this] {
      _clear_rematch_row();
      Services::net()->decline_rematch();
      _layout();
    });
  } else if (state == "decline") {
    _rematch_text = locf("%s a refusé la revanche.", {opponent});
    _rematch_colour = UITheme::RED;
    if (_rematch) {
      _rematch->setEnabled(true);
      _rematch->set_text(loc_text("Revanche"));
    }
  }
  _layout();
}

void BattleGameOver::rematch_withdrawn() {
  // With _rematch null, a late state from Net or a press changes nothing, so the text below stays.
  delete _rematch;
  _rematch = nullptr;
  _clear_rematch_row();
  _rematch_text = locf("%s est parti : pas de revanche possible.", {_c->display_name(_c->opp()).toStdString()});
  _rematch_colour = QColor(0xc9, 0xb7, 0x9a);
  _layout();
}

void BattleGameOver::mousePressEvent(QGraphicsSceneMouseEvent* event) { event->accept(); }

void BattleGameOver::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  p->fillRect(boundingRect(), QColor(0, 0, 0, 153));
  int lines = (_line.isEmpty() ? 0 : 1) + (_record.isEmpty() ? 0 : 1) + (_reward.isEmpty() ? 0 : 1);
  // The reverse of the sum in _layout: for a button row at 425 and one line, 425 - 18 - 58 - 110
  // gives 239, the top of the title.
  double y = _rows_top - GAP - lines * (GAP + LINE_H) - TITLE_H;
  UITheme::paint_text(p, QRectF(0, y, 1280, TITLE_H), _title, UITheme::font_bold(84), _title_colour, 6, Qt::black,
                      Qt::AlignCenter);
  y += TITLE_H + GAP;
  // An empty text takes no height, just as _layout does not count it; otherwise the lines would
  // run into the buttons.
  auto line = [&](const QString& text, const QColor& colour) {
    if (text.isEmpty()) return;
    UITheme::paint_text(p, QRectF(0, y, 1280, LINE_H), text, UITheme::font(26), colour, 4, Qt::black,
                        Qt::AlignCenter);
    y += LINE_H + GAP;
  };
  line(_line, _line_colour);
  // The rewards come third, after the title and the line under it.
  if (!_reward.isEmpty()) {
    const QFont f = UITheme::font(22);
    // The text is centred, so its measured width gives its left end. The coin's centre lies 20 px
    // before that, which leaves 10 px between its edge and the text.
    const double w = QFontMetricsF(f).horizontalAdvance(_reward);
    p->setPen(QPen(QColor(0x6a, 0x48, 0x10), 2));
    p->setBrush(UITheme::GOLD);
    p->drawEllipse(QPointF(640 - w / 2 - 20, y + LINE_H / 2), 10, 10);
    UITheme::paint_text(p, QRectF(0, y, 1280, LINE_H), _reward, f, UITheme::GOLD, 3, Qt::black, Qt::AlignCenter);
    y += LINE_H + GAP;
  }
  line(_record, _record_colour);
  if (!_rematch_text.isEmpty())
    UITheme::paint_text(p, QRectF(0, _rows_top + BUTTON_H + GAP, 1280, LINE_H), _rematch_text, UITheme::font(22),
                        _rematch_colour, 3, Qt::black, Qt::AlignCenter);
}

}  // namespace quorne
