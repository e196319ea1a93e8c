#pragma once
// Where the display kinds find pictures and fonts given by a relative path:
// the io unit's resource, documents and temporary directories.

#include <string>

#include "engine/io/files.h"

namespace engine {

using BaseDir = io::Dir;

// An absolute path stays as it is; a relative one is taken from dir.
std::string resolvePath(const std::string& path, BaseDir dir = BaseDir::Resource);

}  // namespace engine
