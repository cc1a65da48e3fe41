#pragma once
#include <QString>
#include <nlohmann/json.hpp>

#include "ui/overlay_panel.h"

namespace quorne {

class RichText;
class ScrollBox;

// The patch notes: reading data/patchnotes.json (an array of entries,
// newest first) and turning entries into rich text, for the main menu's
// box and for this full panel, which lists every entry.
class PatchNotesPanel : public OverlayPanel {
  Q_OBJECT
 public:
  static constexpr const char* PATH = "data/patchnotes.json";
  // Section name -> heading colour; any other name is headed in f2c14e.
  static constexpr std::pair<const char*, const char*> SECTION_COLORS[] = {
      {"Nouveautés", "#5fd068"}, {"Améliorations", "#5ab4f0"}, {"Corrections", "#ff9a7a"}};
  static constexpr const char* OTHER_SECTION_COLOR = "#f2c14e";

  // The entries, or an empty array when the file is missing or is not a
  // JSON array.
  static nlohmann::json load_notes();
  // The same from a text (tests).
  static nlohmann::json parse_notes(const std::string& text);
  // 2026-10-03 -> 03/10/2026; a text that is not three parts joined by
  // hyphens comes back unchanged.
  static QString format_date(const QString& iso);
  static QString section_color(const QString& name);
  // One entry's sections: the name bold in its colour, then a "• " line
  // per change, all translated.
  static QString entry_bbcode(const nlohmann::json& entry);
  // Every entry for the full panel, the running version's marked.
  static QString all_bbcode(const nlohmann::json& entries, const QString& running_version);

  explicit PatchNotesPanel(QGraphicsItem* parent = nullptr);
  RichText* text() const { return _text; }

 private:
  RichText* _text = nullptr;
  ScrollBox* _scroll = nullptr;
};

}  // namespace quorne
