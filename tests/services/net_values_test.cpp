// What Net makes of values from the other side before anything uses them:
// names, chat lines and relayed numbers.
#include <gtest/gtest.h>

#include <QString>
#include <nlohmann/json.hpp>

#include "services/net.h"

namespace quorne {
namespace {

using nlohmann::json;

TEST(NetValues, CleanName) {
  struct Row {
    QString in, out;
  };
  const std::vector<Row> rows = {
      {"Bob", "Bob"},
      {"[b]Bob[/b]", "bBob/b"},                        // no markup survives
      {QString("\x01\x1f[]][") + "\t", "Adversaire"},  // nothing but controls and brackets
      {"   ", "Adversaire"},
      {"", "Adversaire"},
      {"Abcdefghijklmnopqrstuvwxyz", "Abcdefghijklmnop"},  // 16 characters, then cut
      {"Ab\ncd", "Abcd"},
      // Characters outside the basic plane count as one and are never split.
      {QString::fromUtf8("\xF0\x9F\x98\x80") + QString(20, 'x'), QString::fromUtf8("\xF0\x9F\x98\x80") + QString(15, 'x')},
  };
  for (const Row& r : rows) EXPECT_EQ(Net::clean_name(r.in), r.out) << r.in.toStdString();
}

TEST(NetValues, CleanChat) {
  EXPECT_EQ(Net::clean_chat("a\nb\x01" "c\x7f"), "a b c ");
  EXPECT_EQ(Net::clean_chat("[color=#ff0000]x[/color]"), "[color=#ff0000]x[/color]");  // escaped when shown
  EXPECT_EQ(Net::clean_chat(QString(10000, 'z')).size(), Net::CHAT_MAX);
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  QString long_smiles;
  for (int i = 0; i < 300; ++i) long_smiles += smile;
  const QString cut = Net::clean_chat(long_smiles);
  EXPECT_EQ(cut.toUcs4().size(), Net::CHAT_MAX);
  EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(NetValues, RelayedNumbersAreNormalised) {
  struct Row {
    json in, out;
  };
  const std::vector<Row> rows = {
      {3.0, 3},
      {2.5, 2.5},
      {-0.0, 0},
      {5000000123.0, int64_t(5000000123)},
      {1e300, 1e300},  // no integer holds it: left a real
      {json::array({1.0, "x", json::array({2.0, 0.5})}), json::array({1, "x", json::array({2, 0.5})})},
      {json{{"hand_uid", 12.0}, {"target", -1.0}, {"7.0", 7.0}}, json{{"hand_uid", 12}, {"target", -1}, {"7.0", 7}}},
      {"3.0", "3.0"},
      {true, true},
      {nullptr, nullptr},
  };
  for (const Row& r : rows) {
    const json got = Net::normalised(r.in);
    EXPECT_EQ(got, r.out) << r.in.dump();
    EXPECT_EQ(got.type(), r.out.type()) << r.in.dump();
  }
}

}  // namespace
}  // namespace quorne
