#include "chart/settings.h"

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
          field("opened", &S::opened, between(0, chart::kMaxLaunches)),
          field("nextAsk", &S::nextAsk, between(1, chart::kMaxLaunches)),
          field("isRated", &S::isRated),
          field("adTimer", &S::adTimer, between(0, chart::kLastAdTimer)),
          // Older builds stored the view mode as a text ("2").
          field("displayMode", &S::displayMode, between(1, 3).alsoAsText()),
      }};
  return t;
}
template struct records::RecordFile<chart::ChartSettings>;

namespace chart {

std::optional<ChartSettings> parseSettings(std::string_view text) { return records::fromJsonText<ChartSettings>(text); }

std::string settingsToJson(const ChartSettings& s) { return records::toJsonText(s); }

// The record follows the records' rules: an undecodable file is moved
// aside, one that cannot be read is left alone and not written over.
std::optional<ChartSettings> SettingsFile::read(records::LoadStatus* status) const {
  return records::RecordFile<ChartSettings>::loadFrom(path_, status);
}

bool SettingsFile::write(const ChartSettings& s) const {
  return records::RecordFile<ChartSettings>::saveTo(s, path_);
}

}  // namespace chart
