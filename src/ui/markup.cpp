#include "ui/markup.h"

#include <QColor>
#include <QList>
#include <QRegularExpression>
#include <QTextDocument>

namespace quorne {

namespace {

struct Open {
  QString tag;    // "b", "i", "u", "s", "color", "url"
  QString html;   // the opening HTML, to reopen after a misnested close
  QString close;  // the closing HTML
};

QString escape_html(const QString& s) {
  QString out;
  out.reserve(s.size());
  for (QChar c : s) {
    switch (c.unicode()) {
      case '&': out += QStringLiteral("&amp;"); break;
      case '<': out += QStringLiteral("&lt;"); break;
      case '>': out += QStringLiteral("&gt;"); break;
      case '"': out += QStringLiteral("&quot;"); break;
      case '\'': out += QStringLiteral("&#39;"); break;
      case '\n': out += QStringLiteral("<br/>"); break;
      case '\t': out += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"); break;
      default: out += c;
    }
  }
  return out;
}

// Keeps runs of spaces, which HTML would fold into one.
QString keep_spaces(const QString& html) {
  QString out = html;
  out.replace(QStringLiteral("  "), QStringLiteral(" &nbsp;"));
  return out;
}

bool valid_color(const QString& v) {
  static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
  static const QRegularExpression name(QStringLiteral("^[a-zA-Z]{3,20}$"));
  if (hex.match(v).hasMatch()) return true;
  return name.match(v).hasMatch() && QColor::isValidColorName(v);
}

// The colour as Qt's rich text reads it: #aarrggbb becomes rgba().
QString css_color(const QString& v) {
  if (v.size() == 9 && v.startsWith('#')) {
    const QColor c = QColor::fromString(v);
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(QString::number(c.alphaF(), 'f', 3));
  }
  return v;
}

// Reads one tag at text[pos] == '['; returns its length, 0 when there is
// none (no closing bracket).
int tag_length(const QString& text, int pos) {
  const int end = text.indexOf(']', pos + 1);
  const int next_open = text.indexOf('[', pos + 1);
  if (end < 0 || (next_open >= 0 && next_open < end)) return 0;
  return end - pos + 1;
}

}  // namespace

QString Markup::escape(const QString& text) {
  QString out = text;
  out.replace('[', QStringLiteral("[lb]"));
  return out;
}

QString Markup::to_html(const QString& text) {
  QString out;
  QList<Open> stack;
  QString pending;  // literal text not yet escaped
  auto flush = [&] {
    out += keep_spaces(escape_html(pending));
    pending.clear();
  };
  auto open = [&](const QString& tag, const QString& html, const QString& close) {
    flush();
    out += html;
    stack.append({tag, html, close});
  };

  for (int i = 0; i < text.size();) {
    if (text[i] != '[') {
      pending += text[i++];
      continue;
    }
    const int len = tag_length(text, i);
    if (len == 0) {
      pending += text[i++];
      continue;
    }
    const QString raw = text.mid(i, len);
    const QString body = raw.mid(1, len - 2);
    i += len;
    if (body == "lb") { pending += '['; continue; }
    if (body == "rb") { pending += ']'; continue; }
    if (body == "b") { open("b", "<b>", "</b>"); continue; }
    if (body == "i") { open("i", "<i>", "</i>"); continue; }
    if (body == "u") { open("u", "<u>", "</u>"); continue; }
    if (body == "s") { open("s", "<s>", "</s>"); continue; }
    if (body.startsWith("color=") && valid_color(body.mid(6))) {
      open("color", QStringLiteral("<span style=\"color:%1;\">").arg(css_color(body.mid(6))),
           "</span>");
      continue;
    }
    if (body == "center") { open("center", "<div align=\"center\">", "</div>"); continue; }
    if (body.startsWith("font_size=")) {
      bool ok = false;
      const int px = body.mid(10).toInt(&ok);
      if (ok && px >= 6 && px <= 128) {
        open("font_size", QStringLiteral("<span style=\"font-size:%1px;\">").arg(px), "</span>");
        continue;
      }
    }
    if (body.startsWith("url=") && body.size() > 4) {
      open("url",
           QStringLiteral("<a href=\"%1\" style=\"text-decoration:none;\">")
               .arg(escape_html(body.mid(4))),
           "</a>");
      continue;
    }
    if (body.startsWith('/')) {
      const QString tag = body.mid(1);
      int at = -1;
      for (int k = stack.size() - 1; k >= 0; --k)
        if (stack[k].tag == tag) { at = k; break; }
      if (at >= 0) {
        flush();
        // Close down to the matching tag, then reopen the inner ones.
        for (int k = stack.size() - 1; k >= at; --k) out += stack[k].close;
        const QList<Open> inner = stack.mid(at + 1);
        stack.resize(at);
        for (const Open& o : inner) {
          out += o.html;
          stack.append(o);
        }
        continue;
      }
    }
    pending += raw;  // unknown or malformed: shown as written
  }
  flush();
  for (int k = stack.size() - 1; k >= 0; --k) out += stack[k].close;
  return out;
}

QString Markup::plain(const QString& text) {
  QTextDocument doc;
  doc.setHtml(to_html(text));
  return doc.toPlainText().replace(QChar::Nbsp, QLatin1Char(' '));
}

}  // namespace quorne
