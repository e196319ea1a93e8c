/*
 * Finds the program's directories, builds checked paths inside them, and reads, replaces and locks
 * files. baseDir picks the root for a Dir, and pathFor and namedPath join a relative path or a
 * single name onto it, or return nothing when the check refuses it. The set functions change
 * file-level variables that are consulted on each lookup, so a change affects later paths but not
 * those already handed out. writeFileAtomic and removeStaleTempFiles depend on one naming scheme:
 * the first puts its pid into the temporary name, the second reads it back to see whether the
 * writer still runs.
 */
#include "engine/io/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace engine::io {

namespace {
fs::path g_resource;
fs::path g_documents;
std::string g_appName = "app";
std::function<bool(const fs::path&, const fs::path&)> g_beforeRename;

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

fs::path executableDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path();
}

// assets/ beside the executable, or empty when there is none. Looked for
// once: the executable does not move while it runs, and resource paths are
// asked for many times a frame.
const fs::path& assetsBesideExecutable() {
  static const fs::path dir = [] {
    const fs::path exe = executableDir();
    std::error_code ec;
    if (!exe.empty() && fs::is_directory(exe / "assets", ec)) return exe / "assets";
    return fs::path();
  }();
  return dir;
}

bool hasDotDot(std::string_view s) {
  // ".." as a whole component or anywhere: refused either way.
  return s.find("..") != std::string_view::npos;
}
}  // namespace

void setResourceDir(const fs::path& p) { g_resource = p; }
void setDocumentsDir(const fs::path& p) { g_documents = p; }
void setAppName(const std::string& name) {
  // The name becomes a directory component in documentsDir, so an unsafe one is ignored and the
  // previous name stays.
  if (isSafeName(name)) g_appName = name;
}

// The first source that gives a path wins: the directory set by the program, the environment,
// assets/ beside the executable, then the built-in fallback. Only the one beside the executable is
// checked for existence.
fs::path resourceDir() {
  if (!g_resource.empty()) return g_resource;
  if (auto e = env("APP_ASSETS_DIR"); !e.empty()) return e;
  if (const auto& beside = assetsBesideExecutable(); !beside.empty()) return beside;
#ifdef APP_ASSETS_DIR
  return fs::path(APP_ASSETS_DIR);
#else
  return executableDir() / "assets";
#endif
}

// The first two sources are used exactly as given; the later ones get g_appName appended, because
// they are shared between programs. The directory is created on the way, and a failure to do so is
// not reported here: it shows when a file in it is opened.
fs::path documentsDir() {
  fs::path d;
  if (!g_documents.empty()) {
    d = g_documents;
  } else if (auto e = env("APP_DOCUMENTS_DIR"); !e.empty()) {
    d = e;
  } else if (auto x = env("XDG_DATA_HOME"); !x.empty() && fs::path(x).is_absolute()) {
    d = fs::path(x) / g_appName;
  } else if (auto h = env("HOME"); !h.empty()) {
    d = fs::path(h) / ".local" / "share" / g_appName;
  } else {
    d = temporaryDir() / g_appName;
  }
  std::error_code ec;
  fs::create_directories(d, ec);
  return d;
}

fs::path temporaryDir() {
  std::error_code ec;
  fs::path t = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : t;
}

fs::path baseDir(Dir d) {
  switch (d) {
    case Dir::Resource: return resourceDir();
    case Dir::Documents: return documentsDir();
    case Dir::Temporary: return temporaryDir();
  }
  return {};
}

// Accepts one path component. A NUL is refused because the system calls stop at it: a name of "a",
// NUL, "b" would pass as three characters but open "a".
bool isSafeName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  if (name.find('\0') != std::string_view::npos) return false;
  return !hasDotDot(name);
}

bool isSafeRelativePath(std::string_view rel) {
  // The leading "/" matters because joining an absolute path with operator/ discards the base
  // directory. Slashes further on are allowed, so "levels/one.json" passes here but not in
  // isSafeName.
  if (rel.empty() || rel.front() == '/') return false;
  if (rel.find('\\') != std::string_view::npos) return false;
  if (rel.find('\0') != std::string_view::npos) return false;
  return !hasDotDot(rel);
}

std::optional<fs::path> pathFor(std::string_view rel, Dir d) {
  if (!isSafeRelativePath(rel)) return std::nullopt;
  return baseDir(d) / fs::path(std::string(rel));
}

std::optional<fs::path> namedPath(std::string_view name, Dir d) {
  if (!isSafeName(name)) return std::nullopt;
  return baseDir(d) / fs::path(std::string(name));
}

std::optional<std::string> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // For an empty file this insertion sets the fail bit on ss, not on in, so testing in.bad() lets
  // an empty file come back as an empty string rather than nothing.
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(ss).str();
}

std::optional<std::string> readRegularFile(const fs::path& p, std::uintmax_t maxBytes, ReadRefusal* why) {
  auto refuse = [why](ReadRefusal r) -> std::optional<std::string> {
    if (why) *why = r;
    return std::nullopt;
  };
  if (why) *why = ReadRefusal::None;
  // Non-blocking: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return refuse(errno == ENOENT || errno == ENOTDIR ? ReadRefusal::Missing : ReadRefusal::Unreadable);
  // Closes the descriptor on each of the returns below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks about the open descriptor rather than the path, so the kind and size checked belong to
  // the very file that is read, even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return refuse(ReadRefusal::Unreadable);
  if (!S_ISREG(st.st_mode)) return refuse(ReadRefusal::NotPlain);
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return refuse(ReadRefusal::TooLarge);
  // Read to the end, not to the size seen at the open: a file that grows
  // meanwhile is refused as soon as it passes the limit.
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return refuse(ReadRefusal::Unreadable);
    }
    if (n == 0) break;
    // Tested before appending, so out never exceeds maxBytes. With a limit of 100 and 90 bytes
    // held, 10 more are kept and 11 are refused.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return refuse(ReadRefusal::TooLarge);
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Splits at "\n" and drops one "\r" before it. Blank lines are kept, but a final line break adds
// no empty line: "a\r\n\nb\n" gives "a", "", "b". An empty file gives an empty list, a failed read
// nothing.
std::optional<std::vector<std::string>> readLines(const fs::path& p) {
  auto text = readFile(p);
  if (!text) return std::nullopt;
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t nl = text->find('\n', start);
    std::size_t end = nl == std::string::npos ? text->size() : nl;
    std::size_t len = end - start;
    // The length test comes first: on a blank line end - 1 lies before the line's start, and
    // before the text itself on the first line.
    if (len > 0 && (*text)[end - 1] == '\r') --len;
    lines.emplace_back(text->substr(start, len));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

bool fileExists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(p, ec);
}

// The result is about the path being gone, not about this call removing it, so a file that was
// never there counts as success.
bool removeFile(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
  return !fs::exists(p, ec);
}

void setBeforeRenameHook(std::function<bool(const fs::path&, const fs::path&)> hook) {
  g_beforeRename = std::move(hook);
}

// Writes the data to a temporary file, flushes it and renames it over p, so a reader opening p
// finds either the old content or the new, never a part. Until the rename succeeds, the old file
// is untouched.
bool writeFileAtomic(const fs::path& p, std::string_view data) {
  std::error_code ec;
  fs::path dir = p.parent_path();
  if (!dir.empty()) fs::create_directories(dir, ec);
  // A fresh temporary name in the same directory, so the rename never crosses file systems.
  static std::mt19937_64 rng{std::random_device{}()};
  fs::path temp = p;
  temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000007ULL);
  // O_EXCL makes a name clash fail instead of writing into another writer's file. The rename
  // carries the mode along, so the saved file is accessible to its owner only, whatever mode the
  // replaced one had.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const char* buf = data.data();
  std::size_t left = data.size();
  bool ok = true;
  while (left > 0) {
    // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
    ssize_t n = ::write(fd, buf, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    buf += n;
    left -= static_cast<std::size_t>(n);
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // pointing at incomplete content.
  if (ok && ::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  if (ok && g_beforeRename && !g_beforeRename(temp, p)) return false;  // a simulated crash leaves the temp behind
  if (ok && std::rename(temp.c_str(), p.c_str()) != 0) ok = false;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable.
  int dfd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A directory that cannot be opened does not change the result, since the new file is already in
  // place.
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

namespace {
// The pid of a name "<anything>.tmp-<pid>-<n>", or nothing.
std::optional<long> tempFilePid(const std::string& name) {
  // Searches from the end, so a base name that itself contains ".tmp-" still works.
  // "save.json.tmp-4321-77" gives 4321; a name that starts with ".tmp-" has no base and is
  // refused.
  const std::size_t at = name.rfind(".tmp-");
  if (at == std::string::npos || at == 0) return std::nullopt;
  const char* p = name.data() + at + 5;
  const char* end = name.data() + name.size();
  long pid = 0;
  auto r = std::from_chars(p, end, pid);
  // The range check matters to processRuns: kill treats zero and negative numbers as process
  // groups, and a value beyond pid_t would be changed by the cast.
  if (r.ec != std::errc() || pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
  if (r.ptr == end || *r.ptr != '-') return std::nullopt;
  const char* n = r.ptr + 1;
  if (n == end) return std::nullopt;
  for (const char* c = n; c != end; ++c)
    if (*c < '0' || *c > '9') return std::nullopt;
  return pid;
}

bool processRuns(long pid) {
  if (pid == ::getpid()) return true;
  // EPERM: it runs, under another user.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
}  // namespace

int removeStaleTempFiles(const fs::path& dir) {
  int removed = 0;
  std::error_code ec;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  // An error in the walk itself ends it, while trouble with a single entry lands in sec and only
  // skips that entry.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code sec;
    // is_regular_file follows links, so links need their own test to be left alone.
    if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
    auto pid = tempFilePid(it->path().filename().string());
    // If another process has since been given the same pid, the file stays until a later call
    // finds that pid free.
    if (!pid || processRuns(*pid)) continue;
    if (fs::remove(it->path(), sec)) ++removed;
  }
  return removed;
}

DirectoryLock::DirectoryLock(const fs::path& dir, const std::string& fileName) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  fd_ = ::open((dir / fileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  int rc;
  // LOCK_NB makes flock answer at once instead of waiting for the holder; only an interrupted call
  // is repeated.
  while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc == 0) {
    outcome_ = Outcome::Held;
    return;
  }
  // errno is read before close, which may overwrite it. After this the descriptor stays open only
  // when the lock is held, which is what the destructor relies on.
  outcome_ = errno == EWOULDBLOCK ? Outcome::Busy : Outcome::Unavailable;
  ::close(fd_);
  fd_ = -1;
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file releases the lock
}

}  // namespace engine::io
