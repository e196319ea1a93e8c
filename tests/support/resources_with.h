#pragma once
// The app's resources with some files replaced (or left out): a scratch
// resource directory of links to everything else, set as the engine's
// resource directory while the object lives. Its path can also be given to a
// program run as a child process ($APP_ASSETS_DIR).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "engine/io/files.h"
#include "tests/support/harness.h"

namespace testing_support {

class ResourcesWith {
 public:
  // The file at each path replaced by its bytes, or left out where there are none.
  using Files = std::map<std::filesystem::path, std::optional<std::string>>;
  std::filesystem::path dir = makeTempDir("resources");

  ResourcesWith(const std::string& rel, const char* text) : ResourcesWith(Files{{rel, optionalText(text)}}) {}
  explicit ResourcesWith(const std::map<std::filesystem::path, const char*>& files) : ResourcesWith(toFiles(files)) {}
  explicit ResourcesWith(const Files& files) {
    link(engine::io::resourceDir(), dir, files);
    for (const auto& [rel, bytes] : files)
      if (bytes) std::ofstream(dir / rel, std::ios::binary) << *bytes;
    engine::io::setResourceDir(dir);
  }
  ~ResourcesWith() {
    engine::io::setResourceDir({});
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  ResourcesWith(const ResourcesWith&) = delete;
  ResourcesWith& operator=(const ResourcesWith&) = delete;

 private:
  static std::optional<std::string> optionalText(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
  }
  static Files toFiles(const std::map<std::filesystem::path, const char*>& files) {
    Files out;
    for (const auto& [rel, text] : files) out.emplace(rel, optionalText(text));
    return out;
  }
  // Links every entry of from into to, but those on the way to a replaced
  // file, which become folders of links in turn (or are left out, at the
  // end of the way).
  static void link(const std::filesystem::path& from, const std::filesystem::path& to, const Files& files) {
    namespace fs = std::filesystem;
    for (auto& e : fs::directory_iterator(from)) {
      const fs::path name = e.path().filename();
      Files inner;
      bool replaced = false;
      for (const auto& [rel, bytes] : files) {
        if (*rel.begin() != name) continue;
        if (std::distance(rel.begin(), rel.end()) > 1) inner.emplace(rel.lexically_relative(name), bytes);
        else replaced = true;
      }
      if (!inner.empty()) {
        fs::create_directory(to / name);
        link(e.path(), to / name, inner);
      } else if (!replaced) {
        fs::create_symlink(e.path(), to / name);
      }
    }
  }
};

}  // namespace testing_support
