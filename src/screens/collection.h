#pragma once
#include <vector>

#include <QPixmap>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "app/game/screen.h"

class QGraphicsProxyWidget;
class QLineEdit;

namespace quorne {

class CardView;
class Fx3D;
class OutlinedLabel;
class RichText;
class ScrollBox;
class ThemeButton;

// Every card of the game, filtered by type and searched by name, effect or
// keyword, with the selected card explained on the right: its stats, copies
// in the deck, effect, keyword tips and flavour text.
class Collection : public Screen {
  Q_OBJECT
 public:
  // Four columns at full size: the cards' texts read at 1280 x 720.
  static constexpr int COLUMNS = 4;
  static constexpr double GRID_SCALE = 1.0;
  static constexpr double DETAIL_SCALE = 1.2;
  static constexpr const char* FILTERS[] = {"all", "minion", "spell", "enchantment"};

  explicit Collection(QGraphicsItem* parent = nullptr);
  ~Collection() override;

  // Search rules (pure, for tests): lower case, then the accent folding.
  static QString fold(const QString& text);
  // Shown name, rules text, type name and tip titles, folded.
  static QString haystack(const QString& id);
  static bool matches(const QString& id, const QString& search);
  // Identifiers shown for a filter and a search, in collection order.
  static std::vector<QString> listed(const QString& filter, const QString& search);
  // The visual effect the preview would play, "" for none.
  static QString visual_effect(const QString& id);
  static QString type_name(const QString& id);
  static QString stats_text(const QString& id);
  static QString deck_text(const QString& id);
  static QString details_markup(const QString& id);

  void set_filter(const QString& filter);
  void set_search(const QString& text);
  void select(const QString& id);

  QString filter() const { return _filter; }
  QString selected() const { return _selected; }
  const std::vector<QString>& shown() const { return _shown; }
  bool no_result_shown() const;
  std::vector<CardView*> grid_cards() const { return _cards; }
  ThemeButton* filter_button(int index) const { return _filter_buttons[index]; }
  ThemeButton* rules_button() const { return _rules; }
  ThemeButton* back_button() const { return _back; }
  ThemeButton* preview_button() const { return _preview; }
  QLineEdit* search_field() const { return _search; }
  QString detail_name() const;
  QString detail_stats() const;
  QString detail_deck() const;
  QString detail_markup() const;
  Fx3D* fx() const { return _fx; }
  // Plays the selected card's visual effect on the screen's effects layer;
  // the button stays disabled until it is over.
  QCoro::Task<> play_preview();

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  void _build();
  void _refill();
  void _show_detail();

  QString _filter = "all";
  QString _selected = "ecuyer";
  std::vector<QString> _shown;
  QPixmap _background;
  std::vector<ThemeButton*> _filter_buttons;
  ThemeButton* _rules = nullptr;
  ThemeButton* _back = nullptr;
  ThemeButton* _preview = nullptr;
  QLineEdit* _search = nullptr;
  QGraphicsProxyWidget* _search_proxy = nullptr;
  ScrollBox* _grid = nullptr;
  std::vector<CardView*> _cards;
  OutlinedLabel* _empty = nullptr;
  CardView* _big = nullptr;
  OutlinedLabel* _name = nullptr;
  OutlinedLabel* _stats = nullptr;
  OutlinedLabel* _deck = nullptr;
  RichText* _details = nullptr;
  ScrollBox* _details_scroll = nullptr;
  Fx3D* _fx = nullptr;
};

}  // namespace quorne
