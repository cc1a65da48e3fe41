// The game's fonts draw every character its texts use: the French literals
// of the sources (src/), the English translations (data/i18n/en.json) and
// the data files (data/*.json). A character missing from the pixel font
// would show as an empty box or in a fallback font of another look.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QMap>
#include <QRawFont>

#include <nlohmann/json.hpp>

#include "asset_test_support.h"
#include "services/asset_table.h"

using namespace quorne;
using namespace quorne::asset_test;

namespace {

// The contents of the string literals of a C++ source, comments and
// character literals skipped. Escapes are dropped: they stand for ASCII
// control characters, which no font draws.
std::string literals(const std::string& src) {
  std::string out;
  size_t i = 0;
  const size_t n = src.size();
  while (i < n) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      i += 2;
    } else if (src[i] == 'R' && i + 1 < n && src[i + 1] == '"' && (i == 0 || !std::isalnum(uchar(src[i - 1])) || src[i - 1] == '8')) {
      // Raw string R"delim( ... )delim".
      size_t open = src.find('(', i + 2);
      if (open == std::string::npos) break;
      const std::string close = ")" + src.substr(i + 2, open - i - 2) + "\"";
      size_t end = src.find(close, open + 1);
      if (end == std::string::npos) break;
      out += src.substr(open + 1, end - open - 1);
      out += ' ';
      i = end + close.size();
    } else if (src[i] == '"') {
      ++i;
      while (i < n && src[i] != '"') {
        if (src[i] == '\\') i += 2;
        else out += src[i++];
      }
      out += ' ';
      ++i;
    } else if (src[i] == '\'' && (i == 0 || !std::isxdigit(uchar(src[i - 1])))) {
      // A character literal (a digit separator like 1'000 is not one).
      ++i;
      while (i < n && src[i] != '\'') i += src[i] == '\\' ? 2 : 1;
      ++i;
    } else {
      ++i;
    }
  }
  return out;
}

void json_texts(const nlohmann::json& j, std::string& out) {
  if (j.is_string()) {
    out += j.get<std::string>() + " ";
  } else if (j.is_object()) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      out += it.key() + " ";  // translation files are keyed by the French text
      json_texts(it.value(), out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) json_texts(v, out);
  }
}

std::string read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Every drawable character of the texts, with one place it comes from.
QMap<char32_t, QString> text_characters() {
  QMap<char32_t, QString> found;
  auto collect = [&](const std::string& text, const QString& where) {
    for (char32_t c : QString::fromStdString(text).toUcs4())
      if (c > 0x20 && c != 0x7f && !found.contains(c)) found.insert(c, where);
  };
  QDirIterator sources(source_path("src"), {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
  while (sources.hasNext()) {
    const QString path = sources.next();
    collect(literals(read(path)), path.mid(path.indexOf("/src/") + 1));
  }
  QStringList data = {source_path("data/i18n/en.json")};
  for (const QString& name : QDir(source_path("data")).entryList({"*.json"}, QDir::Files)) data << source_path("data/" + name);
  for (const QString& path : data) {
    std::string text;
    json_texts(nlohmann::json::parse(read(path), nullptr, false), text);
    collect(text, path.mid(path.indexOf("/data/") + 1));
  }
  return found;
}

QString describe(const QMap<char32_t, QString>& missing) {
  QString out;
  for (auto it = missing.begin(); it != missing.end(); ++it)
    out += QString("  U+%1 %2 (from %3)\n")
               .arg(uint(it.key()), 4, 16, QChar('0'))
               .arg(QString::fromUcs4(&it.key(), 1), it.value());
  return out;
}

}  // namespace

TEST(FontCoverage, LiteralScannerKeepsStringsAndSkipsCommentsAndCharacters) {
  const std::string src = "// « comment\nauto a = \"Écuyer\"; /* ● */ char c = '\\''; int n = 1'000;\n"
                          "auto r = R\"x(raw ✉)x\"; auto e = \"a\\\"b\";";
  const std::string got = literals(src);
  EXPECT_NE(got.find("Écuyer"), std::string::npos);
  EXPECT_NE(got.find("raw ✉"), std::string::npos);
  EXPECT_NE(got.find("ab"), std::string::npos) << "an escaped quote does not end the literal";
  EXPECT_EQ(got.find("«"), std::string::npos) << "line comments are skipped";
  EXPECT_EQ(got.find("●"), std::string::npos) << "block comments are skipped";
}

TEST(FontCoverage, PixelFontDrawsEveryCharacterOfTheTexts) {
  ASSERT_TRUE(package());
  const QMap<char32_t, QString> chars = text_characters();
  // The texts are French: if the scan found no accents it read nothing.
  ASSERT_TRUE(chars.contains(U'é')) << "no French text found under " << source_path("src").toStdString();
  for (const char* file : {"VelmoorPixel.ttf", "VelmoorPixel-Bold.ttf"}) {
    QRawFont font(in_package(AssetTable::font(file)), 18);
    ASSERT_TRUE(font.isValid()) << file;
    // The check can fail: a dragon is not in a Latin pixel font.
    EXPECT_FALSE(font.supportsCharacter(0x1F409u)) << file;
    // The French letters the texts lean on, whether or not a text uses them today.
    for (char32_t c : QString::fromUtf8("îêçœéèàùâôûëïüÿæÉÈÀÇŒÎÊ«»").toUcs4())
      EXPECT_TRUE(font.supportsCharacter(uint(c))) << file << " lacks U+" << std::hex << uint(c);
    QMap<char32_t, QString> missing;
    for (auto it = chars.begin(); it != chars.end(); ++it)
      if (!font.supportsCharacter(uint(it.key()))) missing.insert(it.key(), it.value());
    EXPECT_TRUE(missing.isEmpty()) << file << " lacks " << missing.size() << " characters:\n"
                                   << describe(missing).toStdString();
  }
}

TEST(FontCoverage, NumberFontDrawsNumbersAndTheirSigns) {
  ASSERT_TRUE(package());
  QRawFont font(in_package(AssetTable::font("PressStart2P.ttf")), 16);
  ASSERT_TRUE(font.isValid());
  for (char32_t c : QString("0123456789+-/%×x:.,").toUcs4())
    EXPECT_TRUE(font.supportsCharacter(uint(c))) << "U+" << std::hex << uint(c);
}

namespace {

// The feature tags of a font's glyph substitution table (GSUB).
QStringList gsub_features(const QRawFont& font) {
  const QByteArray t = font.fontTable("GSUB");
  QStringList tags;
  auto u16 = [&](int at) { return at + 1 < t.size() ? (uchar(t[at]) << 8) | uchar(t[at + 1]) : 0; };
  const int list = u16(6);  // after the 4-byte version and the script list offset
  const int count = u16(list);
  for (int i = 0; i < count && list + 2 + i * 6 + 4 <= t.size(); ++i) tags << QString::fromLatin1(t.mid(list + 2 + i * 6, 4));
  return tags;
}

}  // namespace

TEST(FontCoverage, PixelFontHasNoLigaturesToSwitchOff) {
  // The theme wants "liga" and "clig" off, which Qt 6.4 cannot ask for:
  // the text font must simply have none.
  ASSERT_TRUE(package());
  for (const char* file : {"VelmoorPixel.ttf", "VelmoorPixel-Bold.ttf"}) {
    QRawFont font(in_package(AssetTable::font(file)), 18);
    const QStringList tags = gsub_features(font);
    ASSERT_FALSE(tags.isEmpty()) << file << ": no substitution features read";
    EXPECT_TRUE(tags.contains("ccmp")) << file;  // the reader finds what is there
    EXPECT_FALSE(tags.contains("liga")) << file;
    EXPECT_FALSE(tags.contains("clig")) << file;
  }
}
