#pragma once
// Analytics: event names only, no parameters. Off by default; when switched
// on (and given a key by init), each logged name is appended as one line to a
// local log file and kept in an in-memory recorder that tests read. The key
// is kept only to know that init ran; it is never written anywhere.

#include <filesystem>
#include <string>
#include <vector>

namespace engine::services {

class Analytics {
 public:
  // logFile empty: "analytics.log" in the documents directory.
  explicit Analytics(std::filesystem::path logFile = {});

  void init(const std::string& key);
  bool isInitialised() const { return initialised_; }
  // The service key given to init (tests tell the builds' keys apart by it).
  const std::string& key() const { return key_; }
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  // Ignored while off or before init.
  void logEvent(const std::string& name);

  const std::vector<std::string>& recorded() const { return recorded_; }
  const std::filesystem::path& logFile() const { return file_; }

 private:
  std::filesystem::path file_;
  bool enabled_ = false;
  bool initialised_ = false;
  std::string key_;
  std::vector<std::string> recorded_;
};

}  // namespace engine::services
