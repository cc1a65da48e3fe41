// The settings store: literal syntax, line-by-line reading, atomic owner-only
// writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/pcg32.h"
#include "core/utf8.h"
#include "services/config_file.h"

namespace quorne {
namespace {

using nlohmann::json;

// The literal is compared exactly, so a change in spacing or escapes fails here even if the reader
// would still accept it.
TEST(ConfigFileLiterals, ValuesRoundTripThroughTheirLiteral) {
  struct Case {
    const char* name;
    json value;
    const char* literal;
  };
  const std::vector<Case> cases = {
      {"text", "plain", R"("plain")"},
      {"empty text", "", R"("")"},
      {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
      {"newline and tab", "a\nb\tc\r", R"("a\nb\tc\r")"},
      {"brackets and equals", "[x]={y}", R"("\u005bx\u005d\u003d\u007by\u007d")"},
      {"non-ASCII", "é✉", R"("\u00e9\u2709")"},
      {"outside the BMP", "\xF0\x9F\x90\x89", R"("\ud83d\udc09")"},
      {"true", true, "true"},
      {"false", false, "false"},
      {"integer", -42, "-42"},
      {"large integer", int64_t{9007199254740993}, "9007199254740993"},
      {"real", 0.8, "0.8"},
      {"integral real keeps its kind", 2.0, "2.0"},
      {"tiny real", 1e-300, "1e-300"},
      {"array", json::array({1, 2, 3}), "[1, 2, 3]"},
      {"empty array", json::array(), "[]"},
      {"dictionary", json{{"gold", 12}, {"title", "novice"}}, R"({"gold": 12, "title": "novice"})"},
      {"empty dictionary", json::object(), "{}"},
      {"nesting", json{{"a", json::array({json{{"b", json::array({true, nullptr})}}})}},
       R"({"a": [{"b": [true, null]}]})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ConfigFile::encode(c.value), c.literal) << c.name;
    auto back = ConfigFile::decode(c.literal);
    ASSERT_TRUE(back.has_value()) << c.name;
    EXPECT_EQ(*back, c.value) << c.name;
    // json compares 2 and 2.0 as equal, so the kind of number has to be checked apart from the
    // value.
    EXPECT_EQ(back->type(), c.value.type()) << c.name;
  }
}

TEST(ConfigFileLiterals, ReaderAcceptsSpacingAndRefusesBrokenLiterals) {
  EXPECT_EQ(ConfigFile::decode("  [ 1 ,2 ]  "), json::array({1, 2}));
  EXPECT_EQ(ConfigFile::decode(R"({ "k" : "v" })"), json({{"k", "v"}}));
  EXPECT_EQ(ConfigFile::decode(R"("a\/b")"), json("a/b"));
  const std::vector<std::string> broken = {
      "", "\"open", "[1, 2", "{\"k\" 1}", "{k: 1}", "tru", "1.2.3", "12abc", "[1,]",
      "\"bad \\q escape\"", "\"\\ud800\"", "\"\\udc00\"", "\"\\u12\"", "1e999", "nan",
      "\"a\" \"b\"", std::string(200, '[') + std::string(200, ']'),
  };
  for (const auto& b : broken) EXPECT_FALSE(ConfigFile::decode(b).has_value()) << b;
}

// Hostile texts, as a cosmetics cache that came from a server may hold:
// whatever the writer writes, the reader must read back identically, and
// the written file must stay one value per line.
std::string random_text(Pcg32& rng) {
  // Characters that mean something in the file's syntax, control characters, and code points of
  // two, three and four UTF-8 bytes. 'u' and '0' are there because after a backslash they could
  // pass for an escape.
  static const char32_t SPECIAL[] = {'"', '\\', '\n', '\r', '\t', '[', ']', '{', '}', '=', ',',
                                     ':', ';', '#', ' ', 0, 0x7F, 0xE9, 0x2709, 0xFFFD,
                                     0x1F409, 0x10FFFF, 'u', '0'};
  std::string out;
  int len = static_cast<int>(rng.range(0, 24));
  for (int i = 0; i < len; ++i) {
    char32_t cp;
    switch (rng.range(0, 2)) {
      case 0: cp = SPECIAL[rng.range(0, std::size(SPECIAL) - 1)]; break;
      case 1: cp = static_cast<char32_t>(rng.range(0x20, 0x7E)); break;
      default:
        cp = static_cast<char32_t>(rng.range(0x80, 0x10FFFF));
        // Surrogates are not characters and have no valid UTF-8 form; U+E000 is the first code
        // point after them.
        if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xE000;
    }
    Utf8::append(out, cp);
  }
  return out;
}

json random_value(Pcg32& rng, int depth) {
  // Beyond depth 3 the two container cases are out of reach, which ends the recursion: at most
  // four containers lie around a plain value.
  switch (rng.range(0, depth > 3 ? 3 : 5)) {
    case 0: return random_text(rng);
    // Widened to 64 bits before the subtraction, so small draws become negative instead of
    // wrapping round.
    case 1: return static_cast<int64_t>(rng.next()) - (int64_t{1} << 31);
    case 2: return (rng.real() - 0.5) * 1e6;
    case 3: return rng.range(0, 1) == 1;
    case 4: {
      json a = json::array();
      for (int i = rng.range(0, 4); i > 0; --i) a.push_back(random_value(rng, depth + 1));
      return a;
    }
    default: {
      json d = json::object();
      // A key drawn twice replaces its earlier value, so the object can end up with fewer entries
      // than the loop has turns.
      for (int i = rng.range(0, 4); i > 0; --i) d[random_text(rng)] = random_value(rng, depth + 1);
      return d;
    }
  }
}

TEST(ConfigFileLiterals, HostileValuesRoundTripThroughAWholeFile) {
  // The fixed seed gives the same 300 files on every run, so a failure can be repeated.
  Pcg32 rng(20261230);
  for (int round = 0; round < 300; ++round) {
    ConfigFile out;
    json cosmetics = random_value(rng, 0);
    std::string token = random_text(rng);
    out.set_value("profile", "cosmetics", cosmetics);
    out.set_value("profile", "token", token);
    out.set_value("profile", "name", random_text(rng));
    std::string text = out.text();
    ConfigFile in;
    ASSERT_EQ(in.parse(text), ConfigFile::Status::ok) << text;
    EXPECT_EQ(in.value("profile", "cosmetics"), cosmetics) << text;
    EXPECT_EQ(in.value("profile", "token"), json(token)) << text;
    // Header, blank line, three values.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5) << text;
  }
}

TEST(ConfigFileReading, OneMalformedLineCostsOnlyItsOwnKey) {
  ConfigFile cfg;
  auto status = cfg.parse(
      "; comment\n[audio]\nMaster=0.5\nMusic=\"unterminated\n\n[profile]\r\n"
      "token=\"secret\"\nname=\n  avatar = 3  \n=4\n[bad header\nx=1\n");
  EXPECT_EQ(status, ConfigFile::Status::damaged);
  // The broken header also ends [profile]: x is skipped and not filed under the section before it.
  // The "\r\n" after [profile] and the spaces around "avatar = 3" cost nothing.
  EXPECT_EQ(cfg.skipped_lines(), 5);  // Music, name, "=4", the header, x under it
  EXPECT_EQ(cfg.value("audio", "Master"), json(0.5));
  EXPECT_FALSE(cfg.has("audio", "Music"));
  EXPECT_EQ(cfg.value("profile", "token"), json("secret"));
  EXPECT_EQ(cfg.value("profile", "avatar"), json(3));
  EXPECT_FALSE(cfg.has("bad header", "x"));
}

TEST(ConfigFileReading, FilesThatCannotBeReadAtAll) {
  struct Case {
    const char* name;
    std::string text;
    ConfigFile::Status expected;
  };
  // damaged means that some lines were read and others skipped, unreadable that there was content
  // but none of it could be used. The bad byte is only damage because its [a] header still parses,
  // while k=1 without a section leaves nothing. Empty or comment-only text has nothing to lose and
  // is ok.
  const std::vector<Case> cases = {
      {"empty file", "", ConfigFile::Status::ok},
      {"comments only", "; nothing\n# here\n", ConfigFile::Status::ok},
      {"byte order mark", "\xEF\xBB\xBF[a]\nk=1\n", ConfigFile::Status::ok},
      // A byte that is not UTF-8 costs only its line.
      {"not UTF-8", "[a]\nk=\"\xFF\xFE\"\n", ConfigFile::Status::damaged},
      {"no line parses", "garbage\nmore garbage\n", ConfigFile::Status::unreadable},
      {"key before any section", "k=1\n", ConfigFile::Status::unreadable},
  };
  for (const auto& c : cases) {
    ConfigFile cfg;
    EXPECT_EQ(cfg.parse(c.text), c.expected) << c.name;
  }
}

TEST(ConfigFileReading, LaterKeysReplaceEarlierOnesAndOrderIsKept) {
  ConfigFile cfg;
  ASSERT_EQ(cfg.parse("[b]\nx=1\n[a]\ny=2\n[b]\nx=3\nz=4\n"), ConfigFile::Status::ok);
  // The second [b] goes on with the first: x takes its new value in its old place and z is added
  // after it, so [b] still comes before [a].
  EXPECT_EQ(cfg.text(), "[b]\n\nx=3\nz=4\n\n[a]\n\ny=2\n");
}

class ConfigFileSaving : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath("settings.cfg"); }
  static int mode_of(const QString& p) {
    struct stat st {};
    // -1 equals no permission value, so a missing file fails the comparison with 0600.
    if (stat(p.toLocal8Bit().constData(), &st) != 0) return -1;
    return st.st_mode & 0777;
  }
};

TEST_F(ConfigFileSaving, FileIsOwnerOnlyEvenOverAWiderOne) {
  QFile wide(path());
  ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
  wide.write("[a]\nk=1\n");
  wide.close();
  ::chmod(path().toLocal8Bit().constData(), 0644);
  ConfigFile cfg;
  cfg.set_value("profile", "token", "secret");
  ASSERT_TRUE(cfg.save(path()));
  EXPECT_EQ(mode_of(path()), 0600);
  // An empty store saved where no file was before: the mode must not depend on an older file or on
  // the content.
  ConfigFile fresh;
  ASSERT_TRUE(fresh.save(dir.filePath("new.cfg")));
  EXPECT_EQ(mode_of(dir.filePath("new.cfg")), 0600);
}

TEST_F(ConfigFileSaving, CrashBetweenWriteAndRenameLeavesThePreviousFile) {
  ConfigFile before;
  before.set_value("profile", "token", "old");
  ASSERT_TRUE(before.save(path()));
  // What a crash before the rename leaves: a half-written temporary file
  // beside the real one.
  QFile temp(path() + ".Ab12Cd");
  ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
  temp.write("[profile]\ntoken=\"ne");
  temp.close();
  ConfigFile read;
  // Only the exact path may be read. The leftover beside it holds a token cut off in the middle,
  // which would show in the status or the value.
  ASSERT_EQ(read.load(path()), ConfigFile::Status::ok);
  EXPECT_EQ(read.value("profile", "token"), json("old"));
  // And the next save goes through regardless.
  read.set_value("profile", "token", "new");
  // The leftover is still there, so a save must not depend on its folder being free of old
  // temporary files.
  ASSERT_TRUE(read.save(path()));
  ConfigFile again;
  ASSERT_EQ(again.load(path()), ConfigFile::Status::ok);
  EXPECT_EQ(again.value("profile", "token"), json("new"));
}

TEST_F(ConfigFileSaving, MissingFileAndUnwritableFolder) {
  ConfigFile cfg;
  // A missing file has a status of its own, so a caller can tell it from a damaged one.
  EXPECT_EQ(cfg.load(path()), ConfigFile::Status::missing);
  // save does not create the folders above the file; it returns false.
  EXPECT_FALSE(cfg.save(dir.filePath("no/such/folder/settings.cfg")));
}

}  // namespace
}  // namespace quorne
