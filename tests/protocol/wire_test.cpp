/*
 * Checks the path a message takes over the connection: bytes arrive in chunks, are cut into lines,
 * each line is parsed as one JSON object, and its fields are then read by type. Each stage is
 * tested alone with tables of cases, and the encoder is tested by parsing its own output again.
 * Bad input is expected to come back as a status, an error value or a default. Both the line
 * reader and the message reader keep state between calls, so the table cases build a new one for
 * each row.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "protocol/line_reader.h"
#include "protocol/message_reader.h"
#include "protocol/wire_json.h"

namespace quorne::protocol {
namespace {

using nlohmann::json;
using Status = LineReader::Status;

// Feeds `chunks` one after the other and collects what comes out: each line,
// or "<oversized>".
std::vector<std::string> drain(LineReader& reader, const std::vector<std::string>& chunks) {
  std::vector<std::string> out;
  std::string line;
  for (const auto& c : chunks) {
    reader.append(c);
    // One chunk can hold several lines, so the reader is asked again until it needs more. The text
    // in line is used only for Status::Line.
    for (Status s; (s = reader.next(line)) != Status::NeedMore;) {
      out.push_back(s == Status::Line ? line : "<oversized>");
    }
  }
  return out;
}

TEST(LineReader, CutsLinesWhereverTheChunksEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"two in one read", {"a\nb\n"}, {"a", "b"}},
      {"one split over reads", {"ab", "c", "d\n"}, {"abcd"}},
      {"a tail waits for its line feed", {"a\nbc"}, {"a"}},
      {"empty lines count", {"\n\nx\n"}, {"", "", "x"}},
      {"byte by byte", {"h", "i", "\n", "y", "o", "\n"}, {"hi", "yo"}},
  };
  for (const auto& c : cases) {
    LineReader reader(16);
    EXPECT_EQ(drain(reader, c.chunks), c.lines) << c.name;
  }
}

TEST(LineReader, AnOversizedLineIsReportedOnceAndSkippedToItsLineFeed) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
  };
  // Twenty bytes against a cap of 16. In the split case the first chunk is already over the cap
  // without a line feed, so it is reported then; the next forty bytes are dropped silently up to
  // the line feed, and "next" comes out whole. The cap counts the text without its line feed, so
  // 16 bytes pass and 17 do not.
  const std::string big(20, 'x');
  const std::vector<Case> cases = {
      {"whole in one read", {"ok\n" + big + "\nnext\n"}, {"ok", "<oversized>", "next"}},
      {"tail arrives later", {big, big, big + "\nnext\n"}, {"<oversized>", "next"}},
      {"exactly the cap passes", {std::string(16, 'y') + "\n"}, {std::string(16, 'y')}},
      {"one past the cap", {std::string(17, 'y') + "\nz\n"}, {"<oversized>", "z"}},
  };
  for (const auto& c : cases) {
    LineReader reader(16);
    EXPECT_EQ(drain(reader, c.chunks), c.lines) << c.name;
  }
}

TEST(LineReader, TheBufferStaysBoundedWhileALineNeverEnds) {
  LineReader reader(1024);
  std::string line;
  const std::string chunk(4096, 'a');
  size_t most = 0;
  int oversized = 0;
  for (int i = 0; i < 1000; ++i) {
    reader.append(chunk);
    for (Status s; (s = reader.next(line)) != Status::NeedMore;) oversized += s == Status::Oversized;
    // Measured after draining, so what remains may be at most one chunk, although about 4 MB went
    // in.
    most = std::max(most, reader.buffered());
  }
  EXPECT_EQ(oversized, 1);
  EXPECT_LE(most, size_t(4096));
  // No line feed ever came, so the reader is still discarding.
  EXPECT_TRUE(reader.skipping());
}

TEST(WireJson, SortsLinesIntoMessagesAndRefusals) {
  using E = WireJson::Error;
  struct Case {
    const char* name;
    std::string line;
    E error;
  };
  // The enclosing object counts as a level: one brace and 63 brackets make 64, the deepest
  // accepted. The unclosed runs of 100,000 must give TooDeep rather than Malformed, so depth is
  // judged before the missing ends are noticed.
  const std::vector<Case> cases = {
      {"object", R"({"t":"hello","n":1})", E::None},
      {"object with blanks", R"(  { "t" : "x" }  )", E::None},
      {"array", "[1,2]", E::NotObject},
      {"number", "12", E::NotObject},
      {"text", R"("hello")", E::NotObject},
      {"broken", R"({"t":)", E::Malformed},
      {"two values", R"({"t":"a"}{"t":"b"})", E::Malformed},
      {"empty", "", E::Malformed},
      {"invalid UTF-8", "{\"t\":\"\xff\xfe\"}", E::Malformed},
      {"infinite number", R"({"t":"x","n":1e400})", E::Malformed},
      {"64 levels", std::string(63, '[').insert(0, "{\"a\":") + std::string(63, ']') + "}", E::None},
      {"65 levels", std::string(64, '[').insert(0, "{\"a\":") + std::string(64, ']') + "}", E::TooDeep},
      {"100,000 brackets", std::string(100000, '['), E::TooDeep},
      {"100,000 braces", [] {
         std::string s;
         for (int i = 0; i < 100000; ++i) s += "{\"a\":";
         return s;
       }(), E::TooDeep},
  };
  for (const auto& c : cases) {
    auto p = WireJson::parse(c.line);
    EXPECT_EQ(p.error, c.error) << c.name;
    // A refused line must not leave a usable object behind, even when it was valid JSON such as an
    // array.
    EXPECT_EQ(p.value.is_object(), c.error == E::None) << c.name;
  }
}

TEST(WireJson, EncodesOneCompactLineThatReadsBackTheSame) {
  const json msg = {{"t", "relay"}, {"kind", "_apply"},
                    {"args", json::array({0, {{"type", "play"}, {"hand_uid", 12}}, 2.5, "Zoé\nx"})}};
  const std::string line = WireJson::encode(msg);
  ASSERT_EQ(line.back(), '\n');
  EXPECT_EQ(line.find('\n'), line.size() - 1) << "a line feed inside a text is escaped";
  // The line feed is cut off first, since LineReader hands lines over without it.
  auto back = WireJson::parse(std::string_view(line).substr(0, line.size() - 1));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value, msg);
}

TEST(WireJson, EncodingInvalidUtf8ReplacesInsteadOfThrowing) {
  // The literal is split because "\xffb" would be read as a single hex escape.
  json msg = {{"t", "info"}, {"msg", std::string("a\xff" "b")}};
  std::string line;
  EXPECT_NO_THROW(line = WireJson::encode(msg));
  EXPECT_TRUE(WireJson::parse(line.substr(0, line.size() - 1)).ok());
}

TEST(MessageReader, NamesTheFirstWrongTypedFieldAndGivesDefaults) {
  const json msg = json::parse(R"({"t":"hello","name":5,"avatar":"3","version":1.0,
    "on":true,"big":1e30,"args":{},"head":[]})");
  MessageReader r(msg);
  EXPECT_EQ(r.type(), "hello");
  // A number written 1.0 has a whole value and is accepted as an integer.
  EXPECT_EQ(r.integer("version"), 1);
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.boolean("on"));
  EXPECT_EQ(r.text("missing", "d"), "d");
  EXPECT_TRUE(r.ok()) << "an absent field is not wrong";
  EXPECT_EQ(r.text("name", "d"), "d");
  // The text "3" is not converted: the default 1 comes back. This is the second wrong field, yet
  // wrong_field() below still names the first.
  EXPECT_EQ(r.integer("avatar", 1), 1);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.wrong_field(), "name");

  struct Case {
    const char* name;
    std::function<void(MessageReader&)> read;
  };
  // The range case reads version, which is 1, with default 0 and bounds 2 to 9, so it falls below
  // the minimum.
  const std::vector<Case> wrong = {
      {"text as number", [](MessageReader& m) { m.text("name"); }},
      {"number as text", [](MessageReader& m) { m.integer("avatar"); }},
      {"number out of range", [](MessageReader& m) { m.integer("big"); }},
      {"range refused", [](MessageReader& m) { m.integer("version", 0, 2, 9); }},
      {"list as object", [](MessageReader& m) { m.array("args"); }},
      {"object as list", [](MessageReader& m) { m.object("head"); }},
      {"boolean as number", [](MessageReader& m) { m.boolean("version"); }},
  };
  for (const auto& c : wrong) {
    // A failure stays set in a reader, so a shared one would let the first row hide the others.
    MessageReader m(msg);
    c.read(m);
    EXPECT_FALSE(m.ok()) << c.name;
  }
}

}  // namespace
}  // namespace quorne::protocol
