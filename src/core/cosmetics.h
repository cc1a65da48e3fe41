#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/loc.h"

namespace quorne {

// How an avatar frame of a border is drawn: its two colours (0xRRGGBB), the
// speed of its shimmer and the amount of sparkle.
struct BorderStyle {
  std::string_view id;
  uint32_t main = 0;
  uint32_t shade = 0;
  double speed = 0.0;
  double sparkle = 0.0;
};

// The cosmetics catalogue (titles, avatars, borders, card backs, boards),
// their unlock rules and the monthly seasons of the season pass. Stateless
// apart from the parsed file, which is read once through the installed
// reader: the core reads no files itself. Ownership and what is equipped
// are the lobby server's business, not this class's.
class Cosmetics {
 public:
  using json = nlohmann::json;
  using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

  static constexpr std::string_view PATH = "data/cosmetics.json";
  static constexpr std::array<std::string_view, 5> KINDS{"title", "avatar", "border", "card_back",
                                                         "board"};
  static constexpr std::array<std::string_view, 5> KIND_KEYS{"titles", "avatars", "borders",
                                                             "card_backs", "boards"};
  // French; shown through Loc::t.
  static constexpr std::array<std::string_view, 5> KIND_NAMES{
      Loc::key("Titres"), Loc::key("Avatars"), Loc::key("Contours"), Loc::key("Dos de cartes"),
      Loc::key("Plateaux")};
  static constexpr std::array<std::string_view, 5> KIND_SINGULAR{
      Loc::key("Titre"), Loc::key("Avatar"), Loc::key("Contour"), Loc::key("Dos de cartes"),
      Loc::key("Plateau")};
  static const std::array<BorderStyle, 21> BORDER_STYLES;

  // The default item of a kind ("novice", 1, "none", "default", "default");
  // null for an unknown kind.
  static json default_id(std::string_view kind);
  // The index of a kind in KINDS, or nothing.
  static std::optional<size_t> kind_index(std::string_view kind);
  // Translated plural and singular names of a kind; "" for an unknown kind.
  static std::string kind_name(std::string_view kind);
  static std::string kind_singular(std::string_view kind);

  // The reader that `data()` uses to fetch PATH; the game installs one that
  // reads the data package. Installing a reader forgets the parsed file.
  static void set_file_reader(FileReader read);
  // Parses a catalogue text directly (tests, tools). A text that is not a
  // JSON object leaves the catalogue empty and returns false.
  static bool load_text(std::string_view text);
  // Forgets the parsed file and the reader.
  static void reset();

  // The parsed file, read on first use; an empty object while the file is
  // missing or not a JSON object, in which case the next call tries again.
  static const json& data();
  static json items(std::string_view kind);
  // The first item of the kind whose "id" equals `id` as text (3 and "3"
  // are the same item), or an empty object.
  static json item(std::string_view kind, const json& id);
  static std::string item_name(std::string_view kind, const json& id);
  static std::string title_name(const json& id);
  // The shop price of an item, 0 when it is not sold.
  static int price(std::string_view kind, const json& id);

  // The key that decides a rule: "rank", "shop", "pass", "pioneer", "stat",
  // or "" for no rule.
  static std::string rule_kind(const json& rule);
  static std::string rule_text(const json& rule);
  // (current, needed) for a stat rule; (0, 0) for any other rule.
  static std::pair<int, int> progress(const json& rule, const json& stats);
  // A pass item of a season later than the local one. `now` as for
  // local_season.
  static bool is_future_season(const json& item, int64_t now = -1);
  // The season at Unix time `now` (the current time when negative) computed
  // from the file's configuration, or an empty object without one.
  static json local_season(int64_t now = -1);
  // Midnight UTC of day `day` of month `month` (which may exceed 12) of
  // `year`, the day clamped to the month's length, as Unix seconds.
  static int64_t month_start(int year, int month, int day);

  // Asset paths of a card back and a board. "" and "default" give the
  // standard ones; an id that the catalogue does not know gives "" so that
  // no path is ever built from a text that came from outside.
  static std::string card_back_texture(const json& id);
  static std::string board_texture(const json& id);
  // The row of BORDER_STYLES, the "none" row for an unknown id.
  static const BorderStyle& border_style(std::string_view id);

  // An id (text or number) as the text that lookups compare.
  static std::string id_text(const json& id);

 private:
  static std::string cosmetic_texture(std::string_view kind, const json& id,
                                      std::string_view standard, std::string_view prefix);
};

}  // namespace quorne
