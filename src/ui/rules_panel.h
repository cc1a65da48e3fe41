#pragma once
#include <QString>

#include "ui/overlay_panel.h"

namespace quorne {

class RichText;
class ScrollBox;

// The whole game explained in one long text, over the current screen: from
// the main menu, from the collection, and (through rules_bbcode) in the
// options overlay's rules tab.
class RulesPanel : public OverlayPanel {
  Q_OBJECT
 public:
  // The French rules text: fifteen sections, one %s where the keyword list
  // goes. It is translated as a whole.
  static const char* const RULES_TEXT;

  // The keyword list: "• name : explanation" per keyword, in table order,
  // translated line by line.
  static QString keyword_list();
  // The translated rules text with the keyword list in place.
  static QString rules_bbcode();

  explicit RulesPanel(QGraphicsItem* parent = nullptr);
  RichText* text() const { return _text; }
  ScrollBox* scroll() const { return _scroll; }

 private:
  RichText* _text = nullptr;
  ScrollBox* _scroll = nullptr;
};

}  // namespace quorne
