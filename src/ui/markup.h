#pragma once
#include <QString>

namespace quorne {

// The bracket markup of the game's texts, turned into Qt rich text:
// [b]...[/b] bold, [i]...[/i] italic, [u]...[/u] underline, [s]...[/s]
// struck, [center]...[/center] a centred block, [font_size=N]...[/font_size]
// text of N pixels (6 to 128), [color=#rrggbb]...[/color] (also #rgb, #aarrggbb and plain colour
// names), [url=target]...[/url] a link whose href is the target, [lb] and
// [rb] a literal "[" and "]". Everything else, unknown or malformed tags
// included, is shown as written, HTML-escaped; tags left open are closed at
// the end and a closing tag that matches nothing shows as text.
class Markup {
 public:
  static QString to_html(const QString& text);
  // A player's text made safe to embed: every "[" becomes "[lb]".
  static QString escape(const QString& text);
  // The text without its tags, as it reads on screen.
  static QString plain(const QString& text);
};

}  // namespace quorne
