// The older boxed store's files are outside input, read at the game's
// start-up: any bytes in a box file open as a box (empty when they are no
// JSON object of a record's size and depth), never a crash or a hang, and a
// box that opens saves and opens again to the same box.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/io/files.h"
#include "shell/preference_store.h"

namespace {
// A folder of this process, in memory where there is /dev/shm (every save
// flushes), removed at the end.
struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
    dir = base / ("fuzz-box-store-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};
const std::filesystem::path& scratch() {
  static const Scratch s;
  return s.dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& dir = scratch();
  if (!engine::io::writeFileAtomic(dir / "player.box",
                                   std::string_view(reinterpret_cast<const char*>(data), size)))
    return 0;
  shell::FileBoxStore boxes(dir);
  const shell::Box box = boxes.open("player");
  if (!boxes.save("again", box)) return 0;
  if (boxes.open("again") != box) std::abort();
  return 0;
}
