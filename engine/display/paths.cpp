/*
 * Keeps absolute paths and joins others, even an empty one, to dir.
 */
#include "engine/display/paths.h"

namespace engine {

std::string resolvePath(const std::string& path, BaseDir dir) {
  if (!path.empty() && path[0] == '/') return path;
  return (io::baseDir(dir) / path).string();
}

}  // namespace engine
