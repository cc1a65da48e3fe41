#include "ui/patch_notes_panel.h"

#include "core/json_read.h"
#include "core/loc.h"
#include "services/data_package.h"
#include "services/services.h"
#include "services/updater.h"
#include "ui/rich_text.h"
#include "ui/scroll_box.h"

namespace quorne {

namespace {

QString notes_tr_text(const nlohmann::json& j) {
  return j.is_string() ? QString::fromStdString(Loc::t(JsonRead::as_text(j))) : QString();
}

QString field(const nlohmann::json& entry, const char* key) {
  return QString::fromStdString(JsonRead::text(entry, key));
}

}  // namespace

nlohmann::json PatchNotesPanel::parse_notes(const std::string& text) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) return nlohmann::json::array();
  // Entries that are not objects are of no use to anyone: left out.
  nlohmann::json out = nlohmann::json::array();
  for (auto& e : doc)
    if (e.is_object()) out.push_back(std::move(e));
  return out;
}

nlohmann::json PatchNotesPanel::load_notes() {
  std::optional<std::string> text = DataPackage::read(PATH);
  return text ? parse_notes(*text) : nlohmann::json::array();
}

QString PatchNotesPanel::format_date(const QString& iso) {
  const QStringList parts = iso.split('-');
  if (parts.size() != 3) return iso;
  return parts[2] + "/" + parts[1] + "/" + parts[0];
}

QString PatchNotesPanel::section_color(const QString& name) {
  for (const auto& [section, color] : SECTION_COLORS)
    if (name == QString::fromUtf8(section)) return color;
  return OTHER_SECTION_COLOR;
}

QString PatchNotesPanel::entry_bbcode(const nlohmann::json& entry) {
  QString out;
  const nlohmann::json* sections = JsonRead::array(entry, "sections");
  if (!sections) return out;
  for (const auto& section : *sections) {
    if (!section.is_array() || section.empty() || !section[0].is_string()) continue;
    const QString name = QString::fromStdString(JsonRead::as_text(section[0]));
    if (!out.isEmpty()) out += "\n";
    out += "[b][color=" + section_color(name) + "]" + notes_tr_text(section[0]) + "[/color][/b]\n";
    if (section.size() < 2 || !section[1].is_array()) continue;
    for (const auto& line : section[1])
      if (line.is_string()) out += QString::fromUtf8("• ") + notes_tr_text(line) + "\n";
  }
  return out;
}

QString PatchNotesPanel::all_bbcode(const nlohmann::json& entries, const QString& running_version) {
  if (!entries.is_array() || entries.empty())
    return QString::fromStdString(Loc::t("Aucune note de mise à jour."));
  QString out;
  for (const auto& entry : entries) {
    const QString version = field(entry, "version");
    const std::string mine =
        Updater::compare(version, running_version) == 0 && !version.isEmpty()
            ? Loc::t("  (votre version)")
            : "";
    out += QString::fromStdString(Loc::tf(
        "[font_size=24][b][color=#f2c14e]Version %s[/color][/b][/font_size]  [color=#c9b79a]%s — %s%s[/color]",
        {version.toStdString(), format_date(field(entry, "date")).toStdString(),
         notes_tr_text(JsonRead::member(entry, "title")).toStdString(), mine}));
    out += "\n" + entry_bbcode(entry) + "\n";
  }
  return out;
}

PatchNotesPanel::PatchNotesPanel(QGraphicsItem* parent)
    : OverlayPanel(QString::fromStdString(Loc::t("Notes de mise à jour")), 38, QSizeF(820, 600),
                   parent) {
  const QRectF area = content_rect();
  _scroll = new ScrollBox(area.size(), this);
  _scroll->setPos(area.topLeft());
  _text = new RichText(all_bbcode(load_notes(), Services::updater()->current_version()),
                       area.width() - 12);
  _scroll->set_content(_text);
}

}  // namespace quorne
