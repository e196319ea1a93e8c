#pragma once
// vutils' device functions (the module's other groups: modules/common/vutils.h).

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/io/files.h"

namespace engine {
class DisplayObject;
}  // namespace engine

namespace vutils {

// --- device functions ------------------------------------------------------------
std::string getDeviceId();
// The locale's country, or "en" when the platform gives none.
std::string getCountry();
// A TCP connection to the public test host (a setting) on port 80.
bool checkInternetConnection();
struct VersionResult {
  std::string version;
};
// The version live in the store, or GAME_VERSION, reported exactly once
// (2000 ms at most).
void getCurrentVersion(std::function<void(const VersionResult&)> done);
// The version between open and close markers after the start marker; nothing when absent or empty.
std::optional<std::string> VersionFromPage(const std::string& page, bool apple);
// The local-time stamp (s) of "Sat Mar 15 22:57:04 GMT+08:00 2014" (kind
// "ctime") or of an ISO 8601 date and time; the zone is read, not applied.
std::optional<double> makeTimeStamp(const std::string& text, const std::string& kind = "");
// The first run of the text shaped like an e-mail address; nothing without one.
std::optional<std::string> isProperEmailFormat(const std::optional<std::string>& text);
// The lines joined by ";"; nothing for a missing name or file or an empty file.
std::optional<std::string> fileToString(const std::string& name, engine::io::Dir dir = engine::io::Dir::Resource);
// Logs each key on a line (indent blanks, key, ": ", value); objects one level deeper.
void tprint(const nlohmann::json& table, int indent = 0);
// Logs the installed fonts and shows them in a full-screen scroll view.
std::shared_ptr<engine::DisplayObject> fontTest();


}  // namespace vutils
