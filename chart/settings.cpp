#include "chart/settings.h"

#include <system_error>

#include "engine/io/files.h"
#include "foundation/record_table.h"

// The chart's record, described once: reading, writing and the kept keys
// all follow from this table.
template <>
const records::Table<chart::ChartSettings>& records::RecordFile<chart::ChartSettings>::table() {
  using S = chart::ChartSettings;
  // The chart numbers its languages the other way round from the game.
  static constexpr NumberCoding<Language, 2> kLanguageNumbers{{{1, chart::ENGLISH}, {2, chart::THAI}}};
  static const Table<S> t{
      &S::otherKeys,
      {
          field("language", &S::language, kLanguageNumbers),
          field("version", &S::version),
          field("opened", &S::opened),
          field("nextAsk", &S::nextAsk),
          field("isRated", &S::isRated),
          field("adTimer", &S::adTimer),
          // Older builds stored the view mode as a text ("2").
          field("displayMode", &S::displayMode, between(1, 3).alsoAsText()),
      }};
  return t;
}
template struct records::RecordFile<chart::ChartSettings>;

namespace chart {

std::optional<ChartSettings> parseSettings(std::string_view text) { return records::fromJsonText<ChartSettings>(text); }

std::string settingsToJson(const ChartSettings& s) { return records::toJsonText(s); }

// The record goes through the engine's file helpers: whole-file read, and
// an atomic save (temporary file, flushed, renamed over the record).
std::optional<ChartSettings> SettingsFile::read() const {
  auto text = engine::io::readFile(path_);
  if (!text) return std::nullopt;
  return parseSettings(*text);
}

bool SettingsFile::write(const ChartSettings& s) const {
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  return engine::io::writeFileAtomic(path_, settingsToJson(s));
}

}  // namespace chart
