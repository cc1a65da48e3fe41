/*
 * Answers questions about cosmetic items from one JSON catalogue: names, prices, unlock rules,
 * progress, seasons and image paths. The catalogue is read on first need through a reader
 * installed with set_file_reader, or given directly to load_text, and is kept in one shared
 * object. Lookups go through data and member, which turn missing parts into empty objects, so a
 * lookup before loading gives defaults instead of failing. Rules are sorted by rule_kind, and the
 * season arithmetic builds on month_start.
 */
#include "core/cosmetics.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/json_read.h"
#include "core/loc.h"

namespace quorne {

namespace {

using json = nlohmann::json;

// The parsed file and how to fetch it. Main thread only, like every service.
struct Catalogue {
  json doc = json::object();
  bool loaded = false;
  Cosmetics::FileReader read;
};

Catalogue& catalogue() {
  // Built on first use, so it is ready even if another static object asks during start-up.
  static Catalogue c;
  return c;
}

const json& empty_object() {
  static const json e = json::object();
  return e;
}

// Returns a reference into obj, or to a lasting empty object when the key is missing, so calls can
// be nested without checks. The result must not outlive obj: keep a temporary in a variable first.
// A key that is present with null yields that null, not the empty object.
const json& member(const json& obj, std::string_view key) {
  if (!obj.is_object()) return empty_object();
  auto it = obj.find(key);
  return it == obj.end() ? empty_object() : *it;
}

bool has(const json& obj, std::string_view key) {
  return obj.is_object() && obj.contains(key) && !obj.at(std::string(key)).is_null();
}

// A number field as an int (reals truncate); outside int's range or of
// another type it is the fallback.
int int_or(const json& obj, std::string_view key, int fallback) {
  return JsonRead::integer(obj, std::string(key).c_str(), fallback);
}

bool is_leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, as it indexes the table directly.
int days_in_month(int64_t y, int m) {
  static constexpr int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : DAYS[m - 1];
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian), after Howard
// Hinnant's days_from_civil.
int64_t days_from_civil(int64_t y, int m, int d) {
  // The year is counted from March, so the leap day falls at its very end. For 1970-01-01 the year
  // becomes 1969, with era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0,
  // as it should be.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Ymd {
  int y, m, d;
};

// "YYYY-MM-DD"; anything else (or an impossible month or day) is nothing.
std::optional<Ymd> parse_date(const json& v) {
  if (!v.is_string()) return std::nullopt;
  const std::string s = JsonRead::as_text(v);
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c catches trailing text: "2026-09-26x" converts four fields and is refused. Day 31
  // passes the next check for every month, and month_start shortens it later.
  if (std::sscanf(s.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) return std::nullopt;
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  return Ymd{y, m, d};
}

int64_t now_seconds() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The order is the priority: a rule holding both "shop" and "stat" counts as "shop".
constexpr std::string_view RULE_ORDER[] = {"rank", "shop", "pass", "pioneer", "stat"};
constexpr std::string_view AI_BEATEN = "ai_beaten_";
constexpr std::string_view AI_LEVELS[4] = {Loc::key("Apprenti"), Loc::key("Chevalier"),
                                           Loc::key("Seigneur de guerre"),
                                           Loc::key("Challenger")};

std::string stat_key(const json& rule) {
  const json& v = member(rule, "stat");
  return v.is_string() ? JsonRead::as_text(v) : Cosmetics::id_text(v);
}

// The level named by "ai_beaten_N", clamped to 0..3. Anything after the
// prefix that is not a number reads as level 0.
int ai_level(std::string_view key) {
  std::string_view rest = key.substr(AI_BEATEN.size());
  int level = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') break;
    // The cap at 100 keeps a long row of digits from overflowing. "ai_beaten_2" gives 2, while
    // "ai_beaten_12" goes through 1 to 12 and is clamped to 3.
    level = std::min(level * 10 + (c - '0'), 100);
  }
  return std::clamp(level, 0, 3);
}

}  // namespace

// "none" has to stay first, because border_style returns entry 0 for an identifier it does not
// know.
const std::array<BorderStyle, 21> Cosmetics::BORDER_STYLES{{
    {"none", 0x6b5a3c, 0x3a2e1e, 0.0, 0.0},
    {"bronze", 0xcd7f32, 0x7a4418, 0.0, 0.0},
    {"argent", 0xe6ecf2, 0x8a97a6, 0.3, 0.25},
    {"or", 0xffd24a, 0xb07a10, 0.5, 0.5},
    {"arcane", 0xc58bff, 0x4a1f8a, 1.2, 0.6},
    {"flammes", 0xffb030, 0xd0300a, 1.8, 0.7},
    {"givre", 0xbff0ff, 0x3a8fd0, 0.8, 0.6},
    {"champion", 0xfff2a0, 0xff9a1a, 1.5, 1.0},
    {"emeraude", 0x7dffb0, 0x0a7a44, 0.4, 0.35},
    {"rubis", 0xff7a8a, 0x8a0a1e, 0.4, 0.35},
    {"obsidienne", 0x7a6a9a, 0x0a0612, 0.9, 0.5},
    {"aurore", 0xffb0e0, 0x7ad0ff, 1.0, 0.6},
    {"eveil", 0xfff8d0, 0xffb020, 1.6, 0.9},
    {"braises", 0xff8a2a, 0x5a1a08, 1.3, 0.8},
    {"crepuscule", 0xffb060, 0x5a2a9a, 1.5, 1.0},
    {"pionnier", 0x9fe8ff, 0x2a6aa0, 0.8, 0.7},
    {"tenace", 0xc0c0c0, 0x5a3a2a, 0.3, 0.2},
    {"ia_apprenti", 0xb8e07a, 0x6a4a22, 0.0, 0.0},
    {"ia_chevalier", 0xcfe2ff, 0x4a6a9a, 0.4, 0.3},
    {"ia_seigneur", 0xff4a3a, 0x2a0808, 1.1, 0.6},
    {"ia_challenger", 0xe8d0ff, 0x8a3aff, 1.7, 1.0},
}};

std::optional<size_t> Cosmetics::kind_index(std::string_view kind) {
  for (size_t i = 0; i < KINDS.size(); ++i)
    if (KINDS[i] == kind) return i;
  return std::nullopt;
}

Cosmetics::json Cosmetics::default_id(std::string_view kind) {
  auto i = kind_index(kind);
  if (!i) return nullptr;
  if (kind == "avatar") return 1;
  static constexpr std::string_view DEFAULTS[5] = {"novice", "", "none", "default", "default"};
  // Indexed by the position in KINDS, so both lists must keep the same order and a new kind needs
  // an entry here. The avatar is handled above because its default is a number.
  return std::string(DEFAULTS[*i]);
}

std::string Cosmetics::kind_name(std::string_view kind) {
  auto i = kind_index(kind);
  return i ? Loc::t(KIND_NAMES[*i]) : std::string();
}

std::string Cosmetics::kind_singular(std::string_view kind) {
  auto i = kind_index(kind);
  return i ? Loc::t(KIND_SINGULAR[*i]) : std::string();
}

// Drops the loaded data along with the old reader, so the next call to data reads through the new
// one.
void Cosmetics::set_file_reader(FileReader read) {
  Catalogue& c = catalogue();
  c.read = std::move(read);
  c.doc = json::object();
  c.loaded = false;
}

bool Cosmetics::load_text(std::string_view text) {
  Catalogue& c = catalogue();
  // With exceptions off, broken text gives a discarded value, which is not an object and takes the
  // failure branch. That branch also clears the earlier catalogue, so a failed load leaves no old
  // data behind.
  json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) {
    c.doc = json::object();
    c.loaded = false;
    return false;
  }
  c.doc = std::move(doc);
  c.loaded = true;
  return true;
}

void Cosmetics::reset() { set_file_reader(nullptr); }

// References taken from inside the result become invalid when load_text or set_file_reader
// replaces the document.
const Cosmetics::json& Cosmetics::data() {
  Catalogue& c = catalogue();
  if (!c.loaded && c.read) {
    // A missing or broken file is tried again on the next call: the data
    // package may be registered after the first screen asks.
    if (std::optional<std::string> text = c.read(std::string(PATH))) {
      if (!load_text(*text)) std::printf("[Cosmetics] %s n'est pas un objet JSON\n", PATH.data());
    }
  }
  return c.doc;
}

std::string Cosmetics::id_text(const json& id) {
  if (id.is_string()) return JsonRead::as_text(id);
  if (id.is_number()) {
    if (id.is_number_integer()) return id.dump();
    // Integral reals (3.0 from a JSON writer) name the same item as 3.
    const double d = JsonRead::as_real(id, 0.5);
    if (std::abs(d) < 9.0e15 && d == std::floor(d)) return std::to_string(int64_t(d));
    return id.dump();
  }
  return std::string();
}

Cosmetics::json Cosmetics::items(std::string_view kind) {
  auto i = kind_index(kind);
  if (!i) return json::array();
  const json& list = member(data(), KIND_KEYS[*i]);
  return list.is_array() ? list : json::array();
}

Cosmetics::json Cosmetics::item(std::string_view kind, const json& id) {
  auto i = kind_index(kind);
  if (!i) return json::object();
  const json& list = member(data(), KIND_KEYS[*i]);
  if (!list.is_array()) return json::object();
  const std::string wanted = id_text(id);
  // Without this check an empty id would match the first entry that has no id, whose text is empty
  // too.
  if (wanted.empty()) return json::object();
  for (const json& it : list)
    if (it.is_object() && id_text(member(it, "id")) == wanted) return it;
  return json::object();
}

std::string Cosmetics::item_name(std::string_view kind, const json& id) {
  // Kept in a variable because name refers into it; calling member on the temporary would leave a
  // dangling reference.
  const json found = item(kind, id);
  const json& name = member(found, "name");
  return Loc::t(JsonRead::as_text(name));
}

std::string Cosmetics::title_name(const json& id) { return item_name("title", id); }

// 0 stands for an unknown item as well as for one without a shop price.
int Cosmetics::price(std::string_view kind, const json& id) {
  // A negative price sells nothing rather than paying the buyer.
  return std::max(0, int_or(member(item(kind, id), "rule"), "shop", 0));
}

std::string Cosmetics::rule_kind(const json& rule) {
  for (std::string_view k : RULE_ORDER)
    if (has(rule, k)) return std::string(k);
  return std::string();
}

std::string Cosmetics::rule_text(const json& rule) {
  const std::string kind = rule_kind(rule);
  if (kind == "rank") return Loc::t("Être n°1 du classement (tant que vous l'êtes).");
  if (kind == "shop")
    return Loc::tf("En vente dans la boutique : %d PO.", {int_or(rule, "shop", 0)});
  if (kind == "pass")
    return Loc::tf("Passe de combat de la saison %d : niveau %d.",
                   {int_or(rule, "season", 1), int_or(rule, "pass", 0)});
  if (kind == "pioneer")
    return Loc::t("Avoir joué pendant la saison 1 (attribué à la fin de la saison).");
  if (kind == "stat") {
    const std::string key = stat_key(rule);
    if (key.rfind(AI_BEATEN, 0) == 0)
      return Loc::tf("Battre l'IA %s.", {Loc::t(AI_LEVELS[ai_level(key)])});
    const json& label = member(member(data(), "stats"), key);
    // A statistic without a label in the catalogue is shown under its raw key.
    const std::string shown = label.is_string() ? Loc::t(JsonRead::as_text(label)) : key;
    return Loc::tf("%d %s.", {int_or(rule, "min", 0), shown});
  }
  return Loc::t("Débloqué d'office.");
}

std::pair<int, int> Cosmetics::progress(const json& rule, const json& stats) {
  if (rule_kind(rule) != "stat") return {0, 0};
  // Keeping this at 0 or more also keeps the bounds of the clamp below in order. With a minimum of
  // 10, a value of 14 gives {10, 10}; a true flag counts as 1.
  const int needed = std::max(0, int_or(rule, "min", 0));
  const json& value = member(stats, stat_key(rule));
  int current = 0;
  if (value.is_boolean()) current = JsonRead::as_boolean(value) ? 1 : 0;
  else current = JsonRead::as_int(value, 0);
  return {std::clamp(current, 0, needed), needed};
}

bool Cosmetics::is_future_season(const json& item, int64_t now) {
  const json& rule = member(item, "rule");
  if (rule_kind(rule) != "pass") return false;
  const json season = local_season(now);
  // Without season data the current season counts as 1, so a pass item of season 2 is still in the
  // future.
  const int current = int_or(season, "n", 1);
  return int_or(rule, "season", 1) > current;
}

int64_t Cosmetics::month_start(int year, int month, int day) {
  // Months past 12 roll into later years: month 14 of 2026 is February 2027. The day is cut to the
  // month's length, so day 31 becomes 28 there. The month must be at least 1.
  const int64_t y = year + (month - 1) / 12;
  const int m = (month - 1) % 12 + 1;
  const int d = std::clamp(day, 1, days_in_month(y, m));
  return days_from_civil(y, m, d) * 86400;
}

Cosmetics::json Cosmetics::local_season(int64_t now) {
  const json& doc = data();
  if (!has(doc, "seasons") || !doc.at("seasons").is_object()) return json::object();
  const json& config = doc.at("seasons");
  // A negative time asks for the system clock.
  if (now < 0) now = now_seconds();
  const Ymd epoch = parse_date(member(config, "epoch")).value_or(Ymd{2026, 9, 26});

  // Season n runs from the start of month m + n - 1 to that of month m + n.
  int n = 1;
  while (n < 1200 && month_start(epoch.y, epoch.m + n, epoch.d) <= now) ++n;

  // The loop moves on while the next season has already begun. With an epoch on day 26 of month 9
  // and a time early in month 11, the start in month 10 has passed and the one in month 11 has
  // not, so n is 2. A time before the epoch stays in season 1, and 1200 bounds the search.
  const std::string key = std::to_string(n);
  const json& own = member(member(config, "rewards"), key);
  const json& fallback = member(config, "default_rewards");
  // A season's own list wins even when it is empty; the default applies only when there is no
  // array for that season.
  json rewards = own.is_array() ? own : fallback.is_array() ? fallback : json::array();
  const json& name = member(member(config, "names"), key);

  return json{{"n", n},
              {"start", month_start(epoch.y, epoch.m + n - 1, epoch.d)},
              {"end", month_start(epoch.y, epoch.m + n, epoch.d)},
              {"xp", 0},
              {"level", 0},
              {"levels", int_or(config, "levels", 30)},
              {"xp_per_level", int_or(config, "xp_per_level", 250)},
              {"name", JsonRead::as_text(name)},
              {"rewards", std::move(rewards)},
              {"games", 0},
              {"offline", true}};
}

std::string Cosmetics::cosmetic_texture(std::string_view kind, const json& id,
                                        std::string_view standard, std::string_view prefix) {
  // Normalised first, so that 3 and 3.0 lead to the same file name.
  const std::string text = id_text(id);
  // No id and "default" give the standard image, while an id the catalogue lacks gives an empty
  // path, so callers can tell the two apart.
  if (text.empty() || text == "default") return std::string(standard);
  // Only ids of the catalogue become paths: a look record from a peer may
  // hold anything, "../../x" included.
  if (item(kind, text).empty()) return std::string();
  return std::string(prefix) + text + ".png";
}

std::string Cosmetics::card_back_texture(const json& id) {
  return cosmetic_texture("card_back", id, "assets/ui/card_back.png", "assets/cosmetics/back_");
}

std::string Cosmetics::board_texture(const json& id) {
  return cosmetic_texture("board", id, "assets/bg/board.png", "assets/cosmetics/board_");
}

const BorderStyle& Cosmetics::border_style(std::string_view id) {
  for (const BorderStyle& s : BORDER_STYLES)
    if (s.id == id) return s;
  return BORDER_STYLES[0];
}

}  // namespace quorne
