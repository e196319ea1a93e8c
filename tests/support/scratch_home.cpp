// Linked into every test program: before the first test (before main), the
// folders where a program keeps a user's data point into a scratch folder of
// this process, removed when it ends. A test that never names a documents
// directory, or one that unsets $APP_DOCUMENTS_DIR to try the defaults,
// still writes nowhere near the user's own folders.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScratchHome {
  fs::path dir;
  pid_t owner = ::getpid();

  ScratchHome() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "test-home-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();  // no test may run on the user's folders
    dir = pattern;
    fs::create_directories(dir / "documents", ec);
    ::setenv("APP_DOCUMENTS_DIR", (dir / "documents").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("HOME", dir.c_str(), 1);
  }
  ~ScratchHome() {
    // A forked child that exits normally leaves the folder to its parent.
    if (::getpid() != owner) return;
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

ScratchHome g_scratchHome;

}  // namespace
