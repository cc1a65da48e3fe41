/*
 * Feeds the JsonRead helpers parsed json whose fields have wrong types, odd numbers or no value,
 * and checks what comes back. Readers such as text and integer take an object, a key and a
 * default, while the as_ readers take a value already picked out, such as a list element. The
 * lookups object, array and field give a pointer that is null when nothing fits, so a caller tests
 * it before following it.
 */
#include "core/json_read.h"

#include <gtest/gtest.h>

namespace quorne {
namespace {

using nlohmann::json;

// Wrong types, absent fields and out-of-range numbers all give the field's
// default; none of them throws (nlohmann's value()/get<T>() would).
TEST(JsonRead, EveryWrongTypeGivesTheDefault) {
  const json j = json::parse(R"({
    "name": 5, "ok": "yes", "n": "12", "big": 1e300, "neg": -3, "real": 7.9,
    "huge": 18446744073709551615, "obj": [1], "arr": {"a": 1}, "txt": "Zoé",
    "flag": true, "nan": null
  })");
  EXPECT_EQ(JsonRead::text(j, "name", "d"), "d");
  EXPECT_EQ(JsonRead::text(j, "txt", "d"), "Zoé");
  EXPECT_EQ(JsonRead::text(j, "missing", "d"), "d");
  // Read with both defaults, "yes" gives each one back, so the text is never converted to a
  // boolean.
  EXPECT_TRUE(JsonRead::boolean(j, "ok", true));
  EXPECT_FALSE(JsonRead::boolean(j, "ok", false));
  EXPECT_TRUE(JsonRead::boolean(j, "flag", false));
  EXPECT_EQ(JsonRead::integer(j, "n", 4), 4);
  EXPECT_EQ(JsonRead::integer(j, "big", 4), 4);
  // This is 2^64 - 1, which fits only an unsigned 64-bit integer; a plain cast would give -1.
  EXPECT_EQ(JsonRead::int64(j, "huge", 4), 4);
  // Fractions are cut, not rounded: 7.9 reads as 7.
  EXPECT_EQ(JsonRead::integer(j, "real", 4), 7);
  EXPECT_EQ(JsonRead::integer(j, "neg", 4), -3);
  // Outside the range 0 to 10 the default comes back; -3 is not clamped to 0.
  EXPECT_EQ(JsonRead::integer(j, "neg", 4, 0, 10), 4);
  EXPECT_EQ(JsonRead::integer(j, "nan", 4), 4);
  EXPECT_DOUBLE_EQ(JsonRead::real(j, "real", 1.5), 7.9);
  EXPECT_DOUBLE_EQ(JsonRead::real(j, "txt", 1.5), 1.5);
  // The names are crossed on purpose: "obj" holds a list and "arr" holds an object.
  EXPECT_EQ(JsonRead::object(j, "obj"), nullptr);
  EXPECT_EQ(JsonRead::array(j, "arr"), nullptr);
  EXPECT_NE(JsonRead::object(j, "arr"), nullptr);
  EXPECT_TRUE(JsonRead::object_or_empty(j, "obj").is_object());
  EXPECT_TRUE(JsonRead::array_or_empty(j, "arr").empty());
}

TEST(JsonRead, ANonObjectReadsAsEmpty) {
  for (const json& j : {json(nullptr), json(3), json("x"), json::array({1, 2})}) {
    EXPECT_EQ(JsonRead::text(j, "a", "d"), "d");
    EXPECT_EQ(JsonRead::integer(j, "a", 9), 9);
    EXPECT_EQ(JsonRead::field(j, "a"), nullptr);
    EXPECT_TRUE(JsonRead::member(j, "a").is_null());
  }
}

TEST(JsonRead, MemberHandsOnTheFieldOrNull) {
  const json j = json::parse(R"({"rule": {"type": "wins"}, "n": 3})");
  // Comparing addresses shows that member refers into j itself, so the reference must not outlive
  // the document.
  EXPECT_EQ(&JsonRead::member(j, "rule"), &j["rule"]);
  EXPECT_EQ(JsonRead::member(j, "n"), 3);
  EXPECT_TRUE(JsonRead::member(j, "missing").is_null());
}

TEST(JsonRead, ElementReadersTakeOnlyTheirType) {
  const json list = json::parse(R"([true, 2.5, "x", null, 1e300, 7])");
  EXPECT_TRUE(JsonRead::as_boolean(list[0], false));
  EXPECT_TRUE(JsonRead::as_boolean(list[2], true));
  EXPECT_FALSE(JsonRead::as_boolean(list[5], false));
  EXPECT_DOUBLE_EQ(JsonRead::as_real(list[1], -1), 2.5);
  EXPECT_DOUBLE_EQ(JsonRead::as_real(list[5], -1), 7.0);
  // A boolean does not count as a number: true gives -1 here, not 1.
  EXPECT_DOUBLE_EQ(JsonRead::as_real(list[0], -1), -1);
  EXPECT_DOUBLE_EQ(JsonRead::as_real(list[3], -1), -1);
  EXPECT_EQ(JsonRead::as_text(list[2], "d"), "x");
  EXPECT_EQ(JsonRead::as_text(list[1], "d"), "d");
  EXPECT_EQ(JsonRead::as_int(list[4], 9), 9);
  EXPECT_EQ(JsonRead::as_int(list[1], 9), 2);
}

TEST(JsonRead, OrderedJsonReadsTheSame) {
  const auto j = nlohmann::ordered_json::parse(R"({"n": 2.0, "s": "x", "o": {"k": 1}})");
  EXPECT_EQ(JsonRead::integer(j, "n"), 2);
  EXPECT_EQ(JsonRead::text(j, "s"), "x");
  ASSERT_NE(JsonRead::object(j, "o"), nullptr);
  EXPECT_EQ(JsonRead::integer(*JsonRead::object(j, "o"), "k"), 1);
  // 2.0 is a valid integer but lies above the maximum of 1, so the default 0 comes back.
  EXPECT_EQ(JsonRead::as_int(j["n"], 0, 0, 1), 0);
}

}  // namespace
}  // namespace quorne
