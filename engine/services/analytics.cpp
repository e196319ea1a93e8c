#include "engine/services/analytics.h"

#include <fstream>

#include "engine/io/files.h"

namespace engine::services {

Analytics::Analytics(std::filesystem::path logFile) : file_(std::move(logFile)) {}

void Analytics::init(const std::string& key) {
  key_ = key;
  initialised_ = !key.empty();
}

void Analytics::logEvent(const std::string& name) {
  if (!enabled_ || !initialised_ || name.empty()) return;
  // One name a line: a line break inside a name would forge a second event.
  std::string clean;
  for (char c : name) clean += (c == '\n' || c == '\r') ? ' ' : c;
  recorded_.push_back(clean);
  if (file_.empty()) file_ = io::documentsDir() / "analytics.log";
  std::ofstream out(file_, std::ios::app | std::ios::binary);
  if (out) out << clean << '\n';  // a failing log never stops the app
}

}  // namespace engine::services
