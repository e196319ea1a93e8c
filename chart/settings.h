#pragma once
// The chart's settings record, "settings.json" in the documents directory.
//
// One JSON object, saved whole after every change; its fields are described
// once, in the table of settings.cpp (see foundation/records.h for the
// rules). A key whose value is missing is absent from the object. Reading is
// tolerant: a value of the wrong type, or a `language` other than 1 or 2 or
// a `displayMode` outside 1..3, counts as missing (those two pick the texts
// and the view mode). Keys the chart does not know are kept and written back
// unchanged.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/records.h"

namespace chart {

// The chart's two languages; its settings store them as 1 and 2.
inline constexpr Language ENGLISH = Language::English;
inline constexpr Language THAI = Language::Thai;

struct ChartSettings {
  std::optional<Language> language;   // stored 1 English, 2 Thai
  std::optional<std::string> version; // the version that first wrote the record
  std::optional<int> opened;          // launch count; 1 is the first launch
  std::optional<int> nextAsk;         // launch number of the next rating prompt
  std::optional<bool> isRated;        // true stops the rating prompt for good
  std::optional<std::int64_t> adTimer;  // epoch seconds when the ads were hidden
  std::optional<int> displayMode;     // 1 symbol, 2 photo, 3 hybrid
  records::OtherKeys otherKeys;       // every other key of the file

  // The language for picking texts: English when missing.
  Language lang() const { return language.value_or(ENGLISH); }
  bool operator==(const ChartSettings&) const = default;
};

// The record in a text; nothing when the text is not a JSON object.
std::optional<ChartSettings> parseSettings(std::string_view text);
std::string settingsToJson(const ChartSettings& s);

// Where the record lives and how it is written. Writing is atomic (temporary
// file, flush, rename), so a crash mid-save leaves the old or the new record.
class SettingsFile {
 public:
  explicit SettingsFile(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }
  // Nothing when the file is missing or does not decode.
  std::optional<ChartSettings> read() const;
  // False when the write failed; the file then keeps its old content.
  bool write(const ChartSettings& s) const;

 private:
  std::filesystem::path path_;
};

}  // namespace chart
