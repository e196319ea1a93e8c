#include "engine/display/paths.h"

namespace engine {

DisplayDirs& displayDirs() {
  static DisplayDirs dirs;
  return dirs;
}

std::string resolvePath(const std::string& path, BaseDir dir) {
  if (!path.empty() && path[0] == '/') return path;
  const DisplayDirs& d = displayDirs();
  const std::string& base = dir == BaseDir::Documents ? d.documents : dir == BaseDir::Temporary ? d.temporary : d.resource;
  if (base.empty()) return path;
  return base.back() == '/' ? base + path : base + "/" + path;
}

}  // namespace engine
