#pragma once
// Where the display kinds find pictures and fonts given by a relative path.
// The io unit points these at the real directories at start-up; tests point
// them at fixtures.

#include <string>

namespace engine {

enum class BaseDir { Resource, Documents, Temporary };

struct DisplayDirs {
  std::string resource = APP_ASSETS_DIR;
  std::string documents;
  std::string temporary;
};

DisplayDirs& displayDirs();

// An absolute path stays as it is; a relative one is taken from dir.
std::string resolvePath(const std::string& path, BaseDir dir = BaseDir::Resource);

}  // namespace engine
