#include "foundation/app_setup.h"

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/fonts.h"
#include "engine/io/data.h"
#include "engine/io/files.h"
#include "foundation/records.h"
#include "engine/widget/theme.h"
#include "foundation/constants.h"

namespace {

constexpr const char* kComfortaaBold = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";

struct FontRow {
  std::string_view name;
  const char* face;  // a TLWG face name or a font file
};

constexpr FontRow kAppFonts[] = {
    // The brand Thai face; Loma is the TLWG school-print face.
    {PRIMARY_FONT, "Loma"},
    // The decorative Thai face: Purisa's rounded hand suits the children's titles.
    {"Tavrin MaHaNiYom V1.5", "Purisa-Bold"},
    {"Tavrin MaHaNiYom V1.5 OT", "Purisa-Bold"},
    // Rounded Latin faces (digits, English texts).
    {ENGLISH_FONT, kComfortaaBold},
    {"Arial Rounded MT", kComfortaaBold},
    {"Arial Rounded MT Bold", kComfortaaBold},
    // Lao (fonts-lao).
    {LAOS_FONT, "/usr/share/fonts/truetype/lao/Phetsarath_OT.ttf"},
    // Numbers and captions set into pictures whose words are bold Loma
    // (the lock popup's count, the result frame's caption).
    {"PSL-Omyim", "Loma-Bold"},
};

}  // namespace

void RegisterAppFonts() {
  for (const FontRow& r : kAppFonts) engine::fonts::registerFont(std::string(r.name), r.face);
}

void RegisterAppTheme() {
  engine::WidgetTheme z;
  z.name = std::string(APP_WIDGET_THEME);
  z.font = std::string(PRIMARY_FONT);
  z.fontSize = 24;
  z.labelColor = {0.39, 0.39, 0.39, 1};  // 636363
  z.labelOverColor = {0.39, 0.39, 0.39, 0.6};
  engine::registerTheme(z);
}

void RegisterAppWithEngine(std::string_view folder) {
  RegisterAppFonts();
  RegisterAppTheme();
  engine::io::setAppName(std::string(folder));
}

bool MoveChartRecordsToItsFolder() {
  namespace fs = std::filesystem;
  const fs::path own = engine::io::documentsDir();
  // Only where the chart's folder is the per-user one beside the game's.
  if (own.filename() != CHART_FOLDER_NAME) return false;
  const fs::path shared = own.parent_path() / APP_FOLDER_NAME;
  const fs::path mark = own / "records-moved.json";
  if (engine::io::fileExists(mark) || engine::io::fileExists(own / "settings.json")) return false;
  auto text = engine::io::readRegularFile(shared / "settings.json", records::kMaxRecordBytes);
  auto j = text ? engine::io::parseJson(*text) : std::nullopt;
  const bool chartWrote = j && j->is_object() && j->contains("opened");
  bool moved = false;
  if (chartWrote && engine::io::writeFileAtomic(own / "settings.json", *text)) {
    moved = true;
    // The game keeps its records there: its settings stay for it.
    if (!engine::io::fileExists(shared / "player.json")) engine::io::removeFile(shared / "settings.json");
  }
  if (!chartWrote || moved)
    engine::io::writeFileAtomic(mark, "{\"from\": " + nlohmann::json(shared.string()).dump() + "}\n");
  return moved;
}
