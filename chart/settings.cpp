#include "chart/settings.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/io/files.h"

namespace chart {

namespace {

using nlohmann::json;

std::optional<std::int64_t> intOf(const json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (d == static_cast<double>(static_cast<std::int64_t>(d))) return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

// displayMode may have been stored as text by older builds ("2").
std::optional<std::int64_t> intOrDigitText(const json& v) {
  if (auto i = intOf(v)) return i;
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s.size() == 1 && s[0] >= '0' && s[0] <= '9') return s[0] - '0';
  }
  return std::nullopt;
}

std::optional<int> inRange(std::optional<std::int64_t> v, int lo, int hi) {
  if (v && *v >= lo && *v <= hi) return static_cast<int>(*v);
  return std::nullopt;
}

std::optional<int> anyInt(std::optional<std::int64_t> v) {
  if (v && *v >= INT32_MIN && *v <= INT32_MAX) return static_cast<int>(*v);
  return std::nullopt;
}

const char* const kKnown[] = {"language", "version", "opened", "nextAsk", "isRated", "adTimer", "displayMode"};

}  // namespace

std::optional<ChartSettings> parseSettings(std::string_view text) {
  json j = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  ChartSettings s;
  json other = json::object();
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "language") {
      s.language = inRange(intOf(v), 1, 2);
    } else if (k == "version") {
      if (v.is_string()) s.version = v.get<std::string>();
    } else if (k == "opened") {
      s.opened = anyInt(intOf(v));
    } else if (k == "nextAsk") {
      s.nextAsk = anyInt(intOf(v));
    } else if (k == "isRated") {
      if (v.is_boolean()) s.isRated = v.get<bool>();
    } else if (k == "adTimer") {
      s.adTimer = intOf(v);
    } else if (k == "displayMode") {
      s.displayMode = inRange(intOrDigitText(v), 1, 3);
    } else {
      other[k] = v;
    }
  }
  s.otherKeys = other.dump();
  return s;
}

std::string settingsToJson(const ChartSettings& s) {
  json j = json::parse(s.otherKeys, nullptr, false);
  if (j.is_discarded() || !j.is_object()) j = json::object();
  for (const char* k : kKnown) j.erase(k);
  if (s.language) j["language"] = *s.language;
  if (s.version) j["version"] = *s.version;
  if (s.opened) j["opened"] = *s.opened;
  if (s.nextAsk) j["nextAsk"] = *s.nextAsk;
  if (s.isRated) j["isRated"] = *s.isRated;
  if (s.adTimer) j["adTimer"] = *s.adTimer;
  if (s.displayMode) j["displayMode"] = *s.displayMode;
  return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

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
