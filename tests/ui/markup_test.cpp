/*
 * Compares exact output strings for the conversion of bracket tags to HTML and to plain text. A
 * table of named rows goes through Markup::to_html in one loop, and a second test reads
 * Markup::plain. The rows cover accepted tags as well as input that is refused, which must come
 * out as visible, escaped text instead of being dropped.
 */
#include "ui/markup.h"

#include <gtest/gtest.h>

#include <vector>

#include "../services/qt_app.h"

using quorne::Markup;

TEST(Markup, ConvertsTagsAndEscapesEverythingElse) {
  struct Case {
    const char* name;
    QString input, expected;
  };
  // In the eight-digit colour the alpha comes first: 0x80 is 128, and 128 / 255 rounds to 0.502. A
  // misnested close ends the inner tag first and reopens it afterwards, so the HTML stays properly
  // nested.
  const std::vector<Case> cases = {
      {"plain", "Bonjour", "Bonjour"},
      {"bold and italic", "[b]fort[/b] et [i]penché[/i]", "<b>fort</b> et <i>penché</i>"},
      {"colour", "[color=#f2c14e]or[/color]", "<span style=\"color:#f2c14e;\">or</span>"},
      {"short and named colours", "[color=#fff]a[/color][color=red]b[/color]",
       "<span style=\"color:#fff;\">a</span><span style=\"color:red;\">b</span>"},
      {"colour with alpha", "[color=#80ff0000]x[/color]",
       "<span style=\"color:rgba(255,0,0,0.502);\">x</span>"},
      {"link", "[url=boule_feu]Boule de feu[/url]",
       "<a href=\"boule_feu\" style=\"text-decoration:none;\">Boule de feu</a>"},
      {"html is escaped", "<script>&\"'", "&lt;script&gt;&amp;&quot;&#39;"},
      {"literal brackets", "[lb]b[rb] et [lb]/b]", "[b] et [/b]"},
      {"escaped player text shows literally", Markup::escape("[b]cri[/b]"), "[b]cri[/b]"},
      {"unknown tag kept", "[blink]x[/blink]", "[blink]x[/blink]"},
      {"bad colour kept", "[color=javascript:alert(1)]x[/color]",
       "[color=javascript:alert(1)]x[/color]"},
      {"quote in link target", "[url=a\" onclick=\"x]y[/url]",
       "<a href=\"a&quot; onclick=&quot;x\" style=\"text-decoration:none;\">y</a>"},
      {"open tags closed at the end", "[b][i]x", "<b><i>x</i></b>"},
      {"stray closing tag shown", "x[/b]", "x[/b]"},
      {"misnested tags reopened", "[b]a[i]b[/b]c[/i]", "<b>a<i>b</i></b><i>c</i>"},
      {"unterminated bracket", "a [b x", "a [b x"},
      {"centred block", "[center]x[/center]", "<div align=\"center\">x</div>"},
      {"font size", "[font_size=24]x[/font_size]", "<span style=\"font-size:24px;\">x</span>"},
      {"font size out of range kept", "[font_size=900]x", "[font_size=900]x"},
      {"line breaks and runs of spaces", "a\nb  c", "a<br/>b &nbsp;c"},
  };
  // A mismatch does not stop the loop, and the streamed name tells which row failed.
  for (const Case& c : cases) EXPECT_EQ(Markup::to_html(c.input), c.expected) << c.name;
}

TEST(Markup, PlainTextReadsAsShown) {
  quorne::test::qt_app();
  EXPECT_EQ(Markup::plain("[b]Boule[/b] de [color=#ff0000]feu[/color] [lb]x]"), "Boule de feu [x]");
  // Plain text is not HTML, so angle brackets come back unescaped here, unlike in to_html.
  EXPECT_EQ(Markup::plain("<b>"), "<b>");
}
