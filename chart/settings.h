#pragma once
// The chart's settings record, "settings.json" in the documents directory.
//
// One JSON object, saved whole after every change; its fields are described
// once, in the table of settings.cpp (see foundation/records.h for the
// rules). A key whose value is missing is absent from the object. Reading is
// tolerant: a value of the wrong type, or a number outside what its field
// means (a `language` other than 1 or 2, a `displayMode` outside 1..3, a
// negative launch count, a time outside 1970..3000), counts as missing.
// Keys the chart does not know are kept and written back unchanged.

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/records.h"

namespace chart {

// The chart's two languages; its settings store them as 1 and 2.
inline constexpr Language ENGLISH = Language::English;
inline constexpr Language THAI = Language::Thai;

// The launch count stops growing here; a launch number past it cannot be
// told apart, so nothing is due on it (no rating prompt).
inline constexpr int kMaxLaunches = std::numeric_limits<int>::max();
// The latest time an ad guard may have begun: 3000-01-01 in epoch seconds.
inline constexpr std::int64_t kLastAdTimer = 32503680000;

struct ChartSettings {
  std::optional<Language> language;   // stored 1 English, 2 Thai
  std::optional<std::string> version; // the version that first wrote the record
  std::optional<int> opened;          // launch count 0..kMaxLaunches; 1 is the first launch
  std::optional<int> nextAsk;         // launch number 1..kMaxLaunches of the next rating prompt
  std::optional<bool> isRated;        // true stops the rating prompt for good
  std::optional<std::int64_t> adTimer;  // epoch seconds 0..kLastAdTimer when the ads were hidden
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
  // Nothing when the file is missing, does not decode (it is then moved
  // aside as "settings.json.corrupt"), or cannot be read (it is then left
  // as it is, and write refuses to replace it for the rest of the run).
  std::optional<ChartSettings> read(records::LoadStatus* status = nullptr) const;
  // False when the write failed or was refused; the file then keeps its old content.
  bool write(const ChartSettings& s) const;

 private:
  std::filesystem::path path_;
};

}  // namespace chart
